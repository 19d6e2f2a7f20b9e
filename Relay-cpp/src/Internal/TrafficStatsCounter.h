// Realtime kit, peer layer: the counting side of TrafficStats.
#pragma once

#include "TrafficStats.h"

namespace RelayKit::Relay::Internal
{
	// Adds the writing calls for the counters inherited from TrafficStats. Each command call adds
	// its bytes and one command to a single category. Packets and the commands inside them are
	// counted apart, so a packet of 3 commands needs countPacket() and countCommandsInPacket(3) as
	// well.
	class TrafficStatsCounter : public TrafficStats
	{
	public:
		using TrafficStats::TrafficStats;

		void countReliableCommand(int bytes) { mReliableCommandBytes += bytes; ++mReliableCommandCount; }
		void countUnreliableCommand(int bytes) { mUnreliableCommandBytes += bytes; ++mUnreliableCommandCount; }
		void countFragmentCommand(int bytes) { mFragmentCommandBytes += bytes; ++mFragmentCommandCount; }
		void countControlCommand(int bytes) { mControlCommandBytes += bytes; ++mControlCommandCount; }
		void countPacket() { ++mTotalPacketCount; }
		void countCommandsInPacket(int commands) { mTotalCommandsInPackets += commands; }
		void setTimestampOfLastAck(int ms) { mTimestampOfLastAck = ms; }
		void setTimestampOfLastReliableCommand(int ms) { mTimestampOfLastReliableCommand = ms; }
	};
}
