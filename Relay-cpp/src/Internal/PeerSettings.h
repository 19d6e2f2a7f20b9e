// Realtime kit, peer layer: one peer's tunables, payload key and connection-request bytes.
#pragma once

#include <cstdint>

#include "defines.h"

namespace RelayKit::Relay
{
	class RelayListener;
}

namespace RelayKit::Relay::Internal
{
	// Shared by the facade and its protocol peer. A plain record: the peer layer reads
	// and writes the fields directly.
	struct PeerSettings
	{
		static constexpr int INIT_BYTES = 41;
		static constexpr int KEY_BYTES = 32;
		static constexpr int DEFAULT_MAX_INCOMING_MESSAGE_BYTES = 4 * 1024 * 1024;

		explicit PeerSettings(RelayListener* listener, Common::nByte protocolFlag = 0);
		~PeerSettings();
		PeerSettings(const PeerSettings&) = delete;
		PeerSettings& operator=(const PeerSettings&) = delete;

		// Copies 32 bytes into a fresh key block (the old one is cleared and freed).
		void setEncryptionKey(const Common::nByte* key, bool fromExchange);
		// Clears and frees the key; encryption becomes unavailable.
		void clearEncryptionKey();

		// With the kit's clock, or with a given clock time.
		void setTrafficStatsEnabled(bool on);
		void setTrafficStatsEnabled(bool on, int nowMs);
		bool isTrafficStatsEnabled() const { return trafficStatsEnabledSince != 0; }
		int getTrafficStatsElapsedMs() const;
		int getTrafficStatsElapsedMs(int nowMs) const;

		// The process-wide protocol byte of the init request: fixed by the first
		// request, 5 when that passed a set flag, else 3.
		static Common::nByte protocolByte(bool flag = false);

		RelayListener* listener;
		int channelCount = 20;
		int disconnectTimeout = 10000;          // ms
		int sentCountAllowance = 5;
		int timePingInterval = 2000;            // ms
		Common::nByte* encryptionKey = nullptr; // KEY_BYTES, owned
		Common::nByte keyFromExchange = 0;
		Common::nByte encryptionAvailable = 0;
		std::uint16_t warningSizeOutgoingReliable = 100;
		std::uint16_t warningSizeOutgoingUnreliable = 100;
		std::uint16_t warningSizeOutgoingAcks = 100;
		std::uint16_t warningSizeIncomingReliable = 100;
		std::uint16_t warningSizeIncomingUnreliable = 100;
		std::uint16_t warningSizeSentReliable = 100;
		Common::nByte crcEnabled = 0;
		int trafficStatsElapsedMs = 0;
		int trafficStatsEnabledSince = 0;       // ms clock; 0 = off
		int limitOfUnreliableCommands = 0;      // per channel; 0 = none
		Common::nByte initBytes[INIT_BYTES];
		Common::nByte quickResendAttempts = 0;
		Common::nByte protocolFlag;
		// Largest message accepted from the server, reassembled fragments and TCP
		// messages alike; a larger one is refused before anything is allocated.
		int maxIncomingMessageBytes = DEFAULT_MAX_INCOMING_MESSAGE_BYTES;
	};
}
