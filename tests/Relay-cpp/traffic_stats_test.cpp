// traffic statistics.
#include <gtest/gtest.h>

#include "Internal/TrafficStatsCounter.h"
#include "Internal/TrafficStatsGameLevelCounter.h"
#include "JString.h"

using namespace RelayKit::Common;
using namespace RelayKit::Relay;

namespace
{
	// Feeds known packets, commands, callback times and call times into the traffic counters and
	// compares the totals, maxima and texts with sums worked by hand. One shared sample runs
	// through two counters that differ only in header size, so the gap between their packet bytes
	// is the header cost alone. The game-level tests pass explicit millisecond times, which makes
	// the deltas exact, and reset the maxima midway to separate what is cleared from what is kept.
	void countSample(Internal::TrafficStatsCounter& stats)
	{
		stats.countPacket();
		stats.countPacket();
		stats.countPacket();
		stats.countReliableCommand(25);
		stats.countReliableCommand(15);
		stats.countControlCommand(12);
	}
}

TEST(TrafficStats, UdpCountsIncludeTheHeaderPerPacket)
{
	Internal::TrafficStatsCounter udp(12);
	countSample(udp);
	// Three packets of 12 header bytes make 36, plus 52 command bytes (25 + 15 + 12) makes 88.
	EXPECT_EQ(udp.getTotalPacketBytes(), 88);
	EXPECT_EQ(udp.getTotalCommandBytes(), 52);
	EXPECT_EQ(udp.getReliableCommandCount(), 2);
	EXPECT_EQ(udp.getControlCommandCount(), 1);
	EXPECT_EQ(udp.getTotalCommandCount(), 3);
	// Commands in packets still reads 0 after three commands: only countCommandsInPacket raises
	// it, not the counting of single commands.
	EXPECT_EQ(udp.toString(), L"TotalPacketBytes: 88 TotalCommandBytes: 52 TotalPacketCount: 3 TotalCommandsInPackets: 0");
	udp.countCommandsInPacket(4);
	udp.countUnreliableCommand(10);
	udp.countFragmentCommand(100);
	EXPECT_EQ(udp.getTotalCommandsInPackets(), 4);
	EXPECT_EQ(udp.getUnreliableCommandBytes(), 10);
	EXPECT_EQ(udp.getFragmentCommandCount(), 1);
	// The earlier 52 plus 10 unreliable and 100 fragment bytes; the 4 commands counted per packet
	// add no bytes.
	EXPECT_EQ(udp.getTotalCommandBytes(), 162);
	udp.setTimestampOfLastAck(1000);
	udp.setTimestampOfLastReliableCommand(2000);
	EXPECT_EQ(udp.getTimestampOfLastAck(), 1000);
	EXPECT_EQ(udp.getTimestampOfLastReliableCommand(), 2000);
}

TEST(TrafficStats, TcpHasNoHeader)
{
	Internal::TrafficStatsCounter tcp(0);
	countSample(tcp);
	EXPECT_EQ(tcp.getPackageHeaderSize(), 0);
	// The same sample as for UDP, but 3 * 0 header bytes leave just the 52 command bytes.
	EXPECT_EQ(tcp.getTotalPacketBytes(), 52);
	const TrafficStats fresh(12);
	EXPECT_EQ(fresh.getTotalPacketBytes(), 0);
	EXPECT_EQ(fresh.getPackageHeaderSize(), 12);
}

TEST(TrafficStatsGameLevel, CountsAndText)
{
	Internal::TrafficStatsGameLevelCounter stats;
	stats.countOperation(100);
	stats.countOperation(20);
	stats.countResult(30);
	stats.countEvent(40);
	stats.countEvent(2);
	EXPECT_EQ(stats.getOperationCount(), 2);
	EXPECT_EQ(stats.getOperationByteCount(), 120);
	EXPECT_EQ(stats.getResultCount(), 1);
	EXPECT_EQ(stats.getEventCount(), 2);
	// 120 operation, 30 result and 42 event bytes; the message count below is 2 + 1 + 2.
	EXPECT_EQ(stats.getTotalByteCount(), 192);
	EXPECT_EQ(stats.getTotalMessageCount(), 5);
	EXPECT_EQ(stats.toString(), L"OperationByteCount: 120 ResultByteCount: 30 EventByteCount: 42");
}

TEST(TrafficStatsGameLevel, LongestCallbacksKeepTheFirstOfEqualLength)
{
	Internal::TrafficStatsGameLevelCounter stats;
	stats.timeForEventCallback(1, 5);
	stats.timeForEventCallback(2, 5); // exactly as long: not replaced
	stats.timeForEventCallback(3, 4);
	EXPECT_EQ(stats.getLongestEventCallback(), 5);
	EXPECT_EQ(stats.getLongestEventCallbackCode(), 1);
	stats.timeForResponseCallback(230, 9);
	// 10 is longer than 9, so the length and the operation code are replaced together.
	stats.timeForResponseCallback(226, 10);
	EXPECT_EQ(stats.getLongestOpResponseCallback(), 10);
	EXPECT_EQ(stats.getLongestOpResponseCallbackOpCode(), 226);
}

TEST(TrafficStatsGameLevel, DeltasBetweenCalls)
{
	Internal::TrafficStatsGameLevelCounter stats;
	stats.sendOutgoingCommandsCalled(1000); // the first records no delta
	EXPECT_EQ(stats.getLongestDeltaBetweenSending(), 0);
	stats.sendOutgoingCommandsCalled(1050);
	EXPECT_EQ(stats.getLongestDeltaBetweenSending(), 50);
	// This delta is only 10, so the longest stays 50.
	stats.sendOutgoingCommandsCalled(1060);
	EXPECT_EQ(stats.getLongestDeltaBetweenSending(), 50);
	// Dispatching keeps its own last call time, so 500 is not measured against the send at 1060.
	stats.dispatchIncomingCommandsCalled(500);
	stats.dispatchIncomingCommandsCalled(533);
	EXPECT_EQ(stats.getLongestDeltaBetweenDispatching(), 33);
	EXPECT_EQ(stats.getSendOutgoingCommandsCalls(), 3);
	EXPECT_EQ(stats.getDispatchIncomingCommandsCalls(), 2);
	stats.timeForEventCallback(64, 7);
	stats.timeForResponseCallback(230, 3);
	EXPECT_EQ(stats.vitalStatsToString(), L"Longest delta between Send: 50ms Dispatch: 33ms. Longest callback OnEv: 64=7ms OnResp: 230=3ms. Calls of Send: 3 Dispatch: 2.");

	stats.countOperation(10);
	// The reset clears the longest values, their codes and the last call times; without the last
	// part the next send would be measured from 1060.
	stats.resetMaximumCounters();
	EXPECT_EQ(stats.getLongestDeltaBetweenSending(), 0);
	EXPECT_EQ(stats.getLongestDeltaBetweenDispatching(), 0);
	EXPECT_EQ(stats.getLongestEventCallback(), 0);
	EXPECT_EQ(stats.getLongestEventCallbackCode(), 0);
	EXPECT_EQ(stats.getLongestOpResponseCallbackOpCode(), 0);
	EXPECT_EQ(stats.getTimeOfLastSendCall(), 0);
	EXPECT_EQ(stats.getOperationByteCount(), 10); // counts stay
	EXPECT_EQ(stats.getSendOutgoingCommandsCalls(), 3);
	stats.sendOutgoingCommandsCalled(5000); // again the first after the reset
	EXPECT_EQ(stats.getLongestDeltaBetweenSending(), 0);
	stats.sendOutgoingCommandsCalled(5010);
	EXPECT_EQ(stats.getLongestDeltaBetweenSending(), 10);
	stats.dispatchIncomingCommandsCalled(); // with the clock
	// The clock's value is not known here, so the test can only ask that some time was recorded.
	EXPECT_NE(stats.getTimeOfLastDispatchCall(), 0);
}
