// Realtime kit, peer layer: transport traffic statistics.
#pragma once

#include "Base.h"

namespace RelayKit::Relay
{
	// One direction of transport traffic; only Internal::TrafficStatsCounter changes it.
	class TrafficStats : public Common::Base
	{
	public:
		using Common::ToString::toString;

		explicit TrafficStats(int packageHeaderSize);

		int getPackageHeaderSize() const { return mPackageHeaderSize; }
		int getReliableCommandCount() const { return mReliableCommandCount; }
		int getUnreliableCommandCount() const { return mUnreliableCommandCount; }
		int getFragmentCommandCount() const { return mFragmentCommandCount; }
		int getControlCommandCount() const { return mControlCommandCount; }
		int getTotalPacketCount() const { return mTotalPacketCount; }
		int getTotalCommandsInPackets() const { return mTotalCommandsInPackets; }
		int getReliableCommandBytes() const { return mReliableCommandBytes; }
		int getUnreliableCommandBytes() const { return mUnreliableCommandBytes; }
		int getFragmentCommandBytes() const { return mFragmentCommandBytes; }
		int getControlCommandBytes() const { return mControlCommandBytes; }
		int getTimestampOfLastAck() const { return mTimestampOfLastAck; }
		int getTimestampOfLastReliableCommand() const { return mTimestampOfLastReliableCommand; }

		// The four command byte fields.
		int getTotalCommandBytes() const;
		// The command bytes plus one transport header per packet.
		int getTotalPacketBytes() const;
		// The four command counts.
		int getTotalCommandCount() const;

		// "TotalPacketBytes: .. TotalCommandBytes: .. TotalPacketCount: .. TotalCommandsInPackets: .."
		Common::JString& toString(Common::JString& out, bool withTypes = false) const override;
	protected:
		int mPackageHeaderSize;
		int mReliableCommandCount = 0;
		int mUnreliableCommandCount = 0;
		int mFragmentCommandCount = 0;
		int mControlCommandCount = 0;
		int mTotalPacketCount = 0;
		int mTotalCommandsInPackets = 0;
		int mReliableCommandBytes = 0;
		int mUnreliableCommandBytes = 0;
		int mFragmentCommandBytes = 0;
		int mControlCommandBytes = 0;
		int mTimestampOfLastAck = 0;
		int mTimestampOfLastReliableCommand = 0;
	};
}
