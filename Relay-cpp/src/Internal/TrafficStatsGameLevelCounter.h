// Realtime kit, peer layer: the counting side of TrafficStatsGameLevel.
#pragma once

#include "TrafficStatsGameLevel.h"

namespace RelayKit::Relay::Internal
{
	class TrafficStatsGameLevelCounter : public TrafficStatsGameLevel
	{
	public:
		void countOperation(int bytes) { mOperationByteCount += bytes; ++mOperationCount; }
		void countResult(int bytes) { mResultByteCount += bytes; ++mResultCount; }
		void countEvent(int bytes) { mEventByteCount += bytes; ++mEventCount; }

		// Keeps ms and the code when ms exceeds the stored longest callback.
		void timeForResponseCallback(Common::nByte operationCode, int ms);
		void timeForEventCallback(Common::nByte eventCode, int ms);

		// With the kit's clock (getTimeMilliseconds), or with a given time.
		void dispatchIncomingCommandsCalled();
		void dispatchIncomingCommandsCalled(int nowMs);
		void sendOutgoingCommandsCalled();
		void sendOutgoingCommandsCalled(int nowMs);

		// Clears both longest deltas, both longest callbacks with their codes and both
		// last-call times; the byte counts and call counts stay.
		void resetMaximumCounters();
	};
}
