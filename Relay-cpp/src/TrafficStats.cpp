// Realtime kit, peer layer: traffic statistics.
#include "EGTime.h"
#include "Internal/TrafficStatsCounter.h"
#include "Internal/TrafficStatsGameLevelCounter.h"
#include "JString.h"

namespace RelayKit::Relay
{
	using Common::JString;

	// Only the header size needs passing in, since the in-class initialisers start the counters at
	// zero. getTotalPacketBytes later multiplies this size by the packet count.
	TrafficStats::TrafficStats(int packageHeaderSize) : mPackageHeaderSize(packageHeaderSize) {}

	int TrafficStats::getTotalCommandBytes() const
	{
		return mReliableCommandBytes + mUnreliableCommandBytes + mFragmentCommandBytes + mControlCommandBytes;
	}

	int TrafficStats::getTotalPacketBytes() const
	{
		// The header is charged once per packet, however many commands share it: with 12-byte
		// headers, 10 packets carrying 500 command bytes give 500 + 10 * 12 = 620.
		return getTotalCommandBytes() + mTotalPacketCount * mPackageHeaderSize;
	}

	int TrafficStats::getTotalCommandCount() const
	{
		// Adds the four per-kind counts and does not read mTotalCommandsInPackets, which is a
		// separate counter.
		return mReliableCommandCount + mUnreliableCommandCount + mFragmentCommandCount + mControlCommandCount;
	}

	JString& TrafficStats::toString(JString& out, bool) const
	{
		// Appends to out, so text already in it stays in front. The first literal is wrapped in
		// JString because a bare wide literal plus an int would be pointer arithmetic, not
		// concatenation.
		return out += JString(L"TotalPacketBytes: ") + getTotalPacketBytes() + L" TotalCommandBytes: " + getTotalCommandBytes()
			+ L" TotalPacketCount: " + mTotalPacketCount + L" TotalCommandsInPackets: " + mTotalCommandsInPackets;
	}

	JString& TrafficStatsGameLevel::toString(JString& out, bool) const
	{
		return out += JString(L"OperationByteCount: ") + mOperationByteCount + L" ResultByteCount: " + mResultByteCount
			+ L" EventByteCount: " + mEventByteCount;
	}

	JString TrafficStatsGameLevel::vitalStatsToString() const
	{
		// Each longest callback is printed as code=milliseconds, the pair that the two timeFor
		// methods below store together.
		return JString(L"Longest delta between Send: ") + mLongestDeltaBetweenSending + L"ms Dispatch: " + mLongestDeltaBetweenDispatching
			+ L"ms. Longest callback OnEv: " + mLongestEventCallbackCode + L"=" + mLongestEventCallback
			+ L"ms OnResp: " + mLongestOpResponseCallbackOpCode + L"=" + mLongestOpResponseCallback
			+ L"ms. Calls of Send: " + mSendOutgoingCommandsCalls + L" Dispatch: " + mDispatchIncomingCommandsCalls + L".";
	}

	namespace Internal
	{
		void TrafficStatsGameLevelCounter::timeForResponseCallback(Common::nByte operationCode, int ms)
		{
			// The strict comparison keeps the first code on a tie: 5 ms, then 9 ms for code A,
			// then 9 ms for code B leaves 9 ms with A. A callback of 0 ms is not recorded, because
			// the maximum starts at 0.
			if(ms > mLongestOpResponseCallback)
			{
				mLongestOpResponseCallback = ms;
				mLongestOpResponseCallbackOpCode = operationCode;
			}
		}

		void TrafficStatsGameLevelCounter::timeForEventCallback(Common::nByte eventCode, int ms)
		{
			if(ms > mLongestEventCallback)
			{
				// Time and code change together, so the reported code belongs to the reported
				// duration.
				mLongestEventCallback = ms;
				mLongestEventCallbackCode = eventCode;
			}
		}

		void TrafficStatsGameLevelCounter::dispatchIncomingCommandsCalled()
		{
			// Reads the clock and leaves the work to the overload below, which takes the time as
			// an argument.
			dispatchIncomingCommandsCalled(Common::getTimeMilliseconds());
		}

		void TrafficStatsGameLevelCounter::dispatchIncomingCommandsCalled(int nowMs)
		{
			// Zero stands for no earlier call, so the first call after construction or
			// resetMaximumCounters only stores its time and measures no pause.
			if(mTimeOfLastDispatchCall != 0)
			{
				// The millisecond clock wraps; the difference is taken modulo 2^32.
				const int delta = static_cast<int>(static_cast<unsigned int>(nowMs) - static_cast<unsigned int>(mTimeOfLastDispatchCall));
				// A last call at 0x7FFFFFF0 and one now at 0x80000010 give a delta of 32 ms,
				// although the signed value has turned negative in between. A gap of 2^31 ms or
				// more comes out negative and does not raise the maximum.
				if(delta > mLongestDeltaBetweenDispatching)
					mLongestDeltaBetweenDispatching = delta;
			}
			// Counts the first call too, so n calls since construction yield n - 1 measured
			// pauses.
			++mDispatchIncomingCommandsCalls;
			mTimeOfLastDispatchCall = nowMs;
		}

		void TrafficStatsGameLevelCounter::sendOutgoingCommandsCalled()
		{
			sendOutgoingCommandsCalled(Common::getTimeMilliseconds());
		}

		void TrafficStatsGameLevelCounter::sendOutgoingCommandsCalled(int nowMs)
		{
			// Works as in the dispatch counterpart, with its own last-call time, so the send and
			// dispatch pauses are measured independently.
			if(mTimeOfLastSendCall != 0)
			{
				// The millisecond clock wraps; the difference is taken modulo 2^32.
				const int delta = static_cast<int>(static_cast<unsigned int>(nowMs) - static_cast<unsigned int>(mTimeOfLastSendCall));
				if(delta > mLongestDeltaBetweenSending)
					mLongestDeltaBetweenSending = delta;
			}
			++mSendOutgoingCommandsCalls;
			mTimeOfLastSendCall = nowMs;
		}

		// Clears the maxima with their codes, but keeps the byte totals, the message counts and
		// the numbers of send and dispatch calls.
		void TrafficStatsGameLevelCounter::resetMaximumCounters()
		{
			mLongestDeltaBetweenDispatching = 0;
			mLongestDeltaBetweenSending = 0;
			mLongestEventCallback = 0;
			mLongestEventCallbackCode = 0;
			mLongestOpResponseCallback = 0;
			mLongestOpResponseCallbackOpCode = 0;
			// Clearing the last-call times keeps the pause that spans the reset out of the new
			// maxima.
			mTimeOfLastDispatchCall = 0;
			mTimeOfLastSendCall = 0;
		}
	}
}
