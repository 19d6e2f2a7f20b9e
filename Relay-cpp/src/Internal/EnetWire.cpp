// Realtime kit, peer layer: the UDP datagram layout.
#include "Internal/EnetWire.h"

#include <cstring>

#include "Internal/Crc32.h"
#include "Internal/WireBytes.h"

namespace RelayKit::Relay::Internal::EnetWire
{
	using Common::nByte;

	// Converts the fixed part of a UDP datagram between raw bytes and DatagramHeader, computes its
	// checksum and builds the connect and ping payloads. With FLAGS_CRC, writeHeader leaves the
	// checksum field zeroed, and stampCrc must run last because its value covers the whole length.
	// On arrival, readHeader yields the stored checksum that the result of computeCrc can be
	// compared with. The writers expect a buffer that is already large enough.
	bool readHeader(const nByte* data, int length, DatagramHeader& out)
	{
		if(!data || length < HEADER_BYTES)
			return false;
		out.peerId = Wire::getShort(data);
		out.flags = data[2];
		out.commandCount = data[3];
		out.sentTime = Wire::getInt(data + 4);
		out.challenge = Wire::getInt(data + 8);
		out.crc = 0;
		if(out.flags == FLAGS_CRC)
		{
			// With the CRC flag the header is four bytes longer, so 14 bytes pass the first test
			// but fail here.
			if(length < CRC_HEADER_BYTES)
				return false;
			out.crc = Wire::getUInt(data + 12);
		}
		return true;
	}

	void writeHeader(nByte* data, const DatagramHeader& header)
	{
		Wire::putShort(data, header.peerId);
		data[2] = header.flags;
		data[3] = header.commandCount;
		Wire::putInt(data + 4, header.sentTime);
		Wire::putInt(data + 8, header.challenge);
		if(header.flags == FLAGS_CRC)
			std::memset(data + 12, 0, 4);
	}

	std::uint32_t computeCrc(const nByte* data, int length)
	{
		if(length < CRC_HEADER_BYTES)
			return crc32(data, length);
		nByte head[CRC_HEADER_BYTES];
		std::memcpy(head, data, CRC_HEADER_BYTES);
		// The stored value was computed while this field was zero; zeroing a copy gives the same
		// input and leaves the datagram itself unchanged.
		std::memset(head + 12, 0, 4);
		// The reflected CRC runs on from the header's value over the rest.
		std::uint32_t crc = crc32(head, CRC_HEADER_BYTES);
		return crc32Continue(crc, data + CRC_HEADER_BYTES, length - CRC_HEADER_BYTES);
	}

	void stampCrc(nByte* data, int length)
	{
		std::memset(data + 12, 0, 4);
		Wire::putInt(data + 12, static_cast<int>(crc32(data, length)));
	}

	void writeConnectPayload(nByte* out, int channelCount)
	{
		// Bytes 0-1 and 12-19 are not written below and go out as zero.
		std::memset(out, 0, CONNECT_PAYLOAD_BYTES);
		Wire::putShort(out + 2, DATAGRAM_LIMIT);
		Wire::putInt(out + 4, 32768);
		Wire::putInt(out + 8, channelCount);
		Wire::putInt(out + 20, 0x202);
		Wire::putInt(out + 24, 0x88);
		Wire::putInt(out + 28, 0x13);
	}

	bool isPingPayload(const nByte* data, int length)
	{
		if(!data || length != PING_PAYLOAD_BYTES || data[PING_PAYLOAD_BYTES - 1] != 0)
			return false;
		for(int i = 0; i < PING_PAYLOAD_BYTES - 1; ++i)
			if(data[i] != 0x7D)
				return false;
		return true;
	}

	void writePingPayload(nByte* out)
	{
		std::memset(out, 0x7D, PING_PAYLOAD_BYTES - 1);
		out[PING_PAYLOAD_BYTES - 1] = 0;
	}
}
