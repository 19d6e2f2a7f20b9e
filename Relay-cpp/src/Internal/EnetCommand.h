// Realtime kit, peer layer: one command of a UDP datagram.
#pragma once

#include "Internal/ByteBuffer.h"
#include "Internal/EnetWire.h"
#include "JString.h"

namespace RelayKit::Relay::Internal
{
	// A plain record, deep-copied when vectors grow or commands move between queues.
	//
	// Wire layout (big-endian): type, channel id, flags, reserved byte, command length
	// (header, extra fields and payload), reliable sequence number; then type 1: the
	// acknowledged sequence number and sent time; type 7: the unreliable sequence
	// number; type 8: start sequence number, fragment count, fragment number, total
	// length, fragment offset; then the payload.
	struct EnetCommand
	{
		static constexpr Common::nByte FLAG_UNRELIABLE = 0;
		static constexpr Common::nByte FLAG_RELIABLE = 1;
		static constexpr Common::nByte FLAG_UNCONNECTED = 2;  // only on a disconnect sent while not connected

		EnetCommand() = default;
		// A command of the type with a copy of the payload; flags 1 for the reliable
		// types (everything but acknowledgements and unreliable sends).
		EnetCommand(Common::nByte type, const Common::nByte* payload, int payloadLength, Common::nByte channelId);
		// An acknowledgement of a reliable command received in a datagram sent at sentTime.
		static EnetCommand makeAck(const EnetCommand& acknowledged, int datagramSentTime);

		// The header bytes for a command type: 12, 16 (unreliable), 20 (acknowledgement) or 32 (fragment).
		static int headerBytes(Common::nByte type);
		bool isReliable() const { return (flags & FLAG_RELIABLE) != 0; }

		// Writes the command's length bytes.
		void serialize(Common::nByte* out) const;
		// Reads one command from the front of remaining bytes; the number of bytes it
		// occupies, or 0 when the command is malformed: a declared length below its
		// type's header or running past the received bytes. Acknowledgements occupy
		// 20 bytes and verify-connects 44, whatever they declare.
		static int parse(const Common::nByte* data, int remaining, EnetCommand& out);

		Common::JString& toString(Common::JString& out) const { return out += L"{}"; }

		Common::nByte flags = FLAG_UNRELIABLE;
		Common::nByte commandType = 0;
		int commandLength = 0;
		Common::nByte channelId = 0;
		int startSequenceNumber = 0;
		int fragmentCount = 0;
		int fragmentNumber = 0;
		int totalLength = 0;
		int fragmentOffset = 0;
		int fragmentsRemaining = 0;       // on the first stored fragment of a payload
		int reliableSequenceNumber = 0;
		int unreliableSequenceNumber = 0;
		Common::nByte reservedByte = EnetWire::DISCONNECT_REASON_DEFAULT;
		ByteBuffer payload;
		int sentTime = 0;                 // ms since the time base; received: the datagram's sent time
		int firstSentTime = 0;
		Common::nByte sentCount = 0;
		int roundTripTimeout = 0;         // ms, 0 until first sent
		int ackReceivedReliableSequenceNumber = 0;
		int ackReceivedSentTime = 0;
	};
}
