// Realtime kit, peer layer: the UDP datagram layout shared by the peer and local test peers.
#pragma once

#include <cstdint>

#include "defines.h"

namespace RelayKit::Relay::Internal::EnetWire
{
	// A datagram is complete when the next command would make it 1,200 bytes or more.
	inline constexpr int DATAGRAM_LIMIT = 1200;
	inline constexpr int HEADER_BYTES = 12;
	inline constexpr int CRC_HEADER_BYTES = 16;
	// 1,200 - 16 (header with CRC) - 32 (fragment command header) - 1.
	inline constexpr int FRAGMENT_PAYLOAD_BYTES = DATAGRAM_LIMIT - 49;

	inline constexpr Common::nByte FLAGS_NONE = 0;
	inline constexpr Common::nByte FLAGS_ENCRYPTED = 1;
	inline constexpr Common::nByte FLAGS_CRC = 0xCC;

	// The channel of the protocol's own commands.
	inline constexpr Common::nByte INTERNAL_CHANNEL = 255;

	namespace CommandType
	{
		inline constexpr Common::nByte ACK = 1;
		inline constexpr Common::nByte CONNECT = 2;
		inline constexpr Common::nByte VERIFY_CONNECT = 3;
		inline constexpr Common::nByte DISCONNECT = 4;
		inline constexpr Common::nByte PING = 5;
		inline constexpr Common::nByte SEND_RELIABLE = 6;
		inline constexpr Common::nByte SEND_UNRELIABLE = 7;
		inline constexpr Common::nByte SEND_FRAGMENT = 8;
		inline constexpr Common::nByte SERVER_TIME = 12;
	}

	inline constexpr int COMMAND_HEADER_BYTES = 12;
	inline constexpr int UNRELIABLE_HEADER_BYTES = 16;
	inline constexpr int FRAGMENT_HEADER_BYTES = 32;
	inline constexpr int ACK_BYTES = 20;
	inline constexpr int CONNECT_BYTES = 44;
	inline constexpr int VERIFY_CONNECT_BYTES = 44;
	inline constexpr int CONNECT_PAYLOAD_BYTES = 32;

	// Disconnect reasons in the reserved byte.
	inline constexpr Common::nByte DISCONNECT_REASON_DEFAULT = 4;
	inline constexpr Common::nByte DISCONNECT_REASON_FAILING = 2;

	// Region pings: twelve 0x7D and one 0x00, answered by an echo.
	inline constexpr int PING_PAYLOAD_BYTES = 13;

	struct DatagramHeader
	{
		short peerId = 0;
		Common::nByte flags = 0;
		Common::nByte commandCount = 0;
		int sentTime = 0;
		int challenge = 0;
		std::uint32_t crc = 0;
	};

	// The header's size for its flags: 16 with a CRC, else 12.
	inline int headerBytes(Common::nByte flags) { return flags == FLAGS_CRC ? CRC_HEADER_BYTES : HEADER_BYTES; }

	// False when the datagram is shorter than its header.
	bool readHeader(const Common::nByte* data, int length, DatagramHeader& out);
	// Writes the 12 header bytes (and zeroes bytes 12-15 when flags carry a CRC).
	void writeHeader(Common::nByte* data, const DatagramHeader& header);
	// The CRC over the datagram with bytes 12-15 taken as zero.
	std::uint32_t computeCrc(const Common::nByte* data, int length);
	// Computes the CRC and stores it big-endian in bytes 12-15.
	void stampCrc(Common::nByte* data, int length);

	// The 32-byte connect payload for a channel count.
	void writeConnectPayload(Common::nByte* out, int channelCount);
	bool isPingPayload(const Common::nByte* data, int length);
	void writePingPayload(Common::nByte* out);
}
