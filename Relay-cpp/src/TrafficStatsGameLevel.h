// Realtime kit, peer layer: game-level traffic statistics.
#pragma once

#include "Base.h"

namespace RelayKit::Relay
{
	// Operations, results and events with their bytes, the longest listener callbacks
	// and the longest pauses between service calls; only
	// Internal::TrafficStatsGameLevelCounter changes it.
	class TrafficStatsGameLevel : public Common::Base
	{
	public:
		using Common::ToString::toString;

		TrafficStatsGameLevel() = default;

		int getTimeOfLastDispatchCall() const { return mTimeOfLastDispatchCall; }
		int getTimeOfLastSendCall() const { return mTimeOfLastSendCall; }
		int getOperationByteCount() const { return mOperationByteCount; }
		int getOperationCount() const { return mOperationCount; }
		int getResultByteCount() const { return mResultByteCount; }
		int getResultCount() const { return mResultCount; }
		int getEventByteCount() const { return mEventByteCount; }
		int getEventCount() const { return mEventCount; }
		int getLongestOpResponseCallback() const { return mLongestOpResponseCallback; }
		Common::nByte getLongestOpResponseCallbackOpCode() const { return mLongestOpResponseCallbackOpCode; }
		int getLongestEventCallback() const { return mLongestEventCallback; }
		Common::nByte getLongestEventCallbackCode() const { return mLongestEventCallbackCode; }
		int getLongestDeltaBetweenDispatching() const { return mLongestDeltaBetweenDispatching; }
		int getLongestDeltaBetweenSending() const { return mLongestDeltaBetweenSending; }
		int getDispatchIncomingCommandsCalls() const { return mDispatchIncomingCommandsCalls; }
		int getSendOutgoingCommandsCalls() const { return mSendOutgoingCommandsCalls; }

		int getTotalByteCount() const { return mOperationByteCount + mResultByteCount + mEventByteCount; }
		int getTotalMessageCount() const { return mOperationCount + mResultCount + mEventCount; }

		// "OperationByteCount: .. ResultByteCount: .. EventByteCount: .."
		Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
		// "Longest delta between Send: ..ms Dispatch: ..ms. Longest callback OnEv: c=..ms OnResp: c=..ms. Calls of Send: .. Dispatch: .."
		virtual Common::JString vitalStatsToString() const;
	protected:
		int mTimeOfLastDispatchCall = 0;
		int mTimeOfLastSendCall = 0;
		int mOperationByteCount = 0;
		int mOperationCount = 0;
		int mResultByteCount = 0;
		int mResultCount = 0;
		int mEventByteCount = 0;
		int mEventCount = 0;
		int mLongestOpResponseCallback = 0;
		Common::nByte mLongestOpResponseCallbackOpCode = 0;
		int mLongestEventCallback = 0;
		Common::nByte mLongestEventCallbackCode = 0;
		int mLongestDeltaBetweenDispatching = 0;
		int mLongestDeltaBetweenSending = 0;
		int mDispatchIncomingCommandsCalls = 0;
		int mSendOutgoingCommandsCalls = 0;
	};
}
