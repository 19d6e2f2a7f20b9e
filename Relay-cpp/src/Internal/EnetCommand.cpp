// Realtime kit, peer layer: EnetCommand.
#include "Internal/EnetCommand.h"

#include <cstring>

#include "Internal/WireBytes.h"

namespace RelayKit::Relay::Internal
{
	using Common::nByte;
	namespace Type = EnetWire::CommandType;

	// Converts commands between their fields and the byte layout sent in datagrams. The
	// constructor and makeAck prepare outgoing commands, serialize writes one, and parse reads one
	// back and reports how many bytes it used. All multi-byte fields go through the Wire helpers,
	// and the command type decides which extra fields follow the common header. The offsets in
	// serialize and parse must therefore change together, along with the sizes in headerBytes.
	EnetCommand::EnetCommand(nByte type, const nByte* data, int payloadLength, nByte channel)
		: flags(type == Type::ACK || type == Type::SEND_UNRELIABLE ? FLAG_UNRELIABLE : FLAG_RELIABLE),
		  commandType(type), channelId(channel), payload(data, payloadLength)
	{
		// Uses the stored size, not the argument: null data leaves the payload empty, and the
		// length must then count the header alone.
		commandLength = headerBytes(type) + payload.size();
	}

	EnetCommand EnetCommand::makeAck(const EnetCommand& acknowledged, int datagramSentTime)
	{
		EnetCommand ack(Type::ACK, nullptr, 0, acknowledged.channelId);
		// The sequence number and sent time are echoed so that the receiver can match the
		// acknowledgement to its command and datagram.
		ack.ackReceivedReliableSequenceNumber = acknowledged.reliableSequenceNumber;
		ack.ackReceivedSentTime = datagramSentTime;
		return ack;
	}

	int EnetCommand::headerBytes(nByte type)
	{
		switch(type)
		{
		case Type::ACK:
			return EnetWire::ACK_BYTES;
		case Type::SEND_UNRELIABLE:
			return EnetWire::UNRELIABLE_HEADER_BYTES;
		case Type::SEND_FRAGMENT:
			return EnetWire::FRAGMENT_HEADER_BYTES;
		default:
			return EnetWire::COMMAND_HEADER_BYTES;
		}
	}

	void EnetCommand::serialize(nByte* out) const
	{
		// There is no bounds check, so the caller must provide room for the header and the whole
		// payload.
		out[0] = commandType;
		out[1] = channelId;
		out[2] = flags;
		out[3] = reservedByte;
		Wire::putInt(out + 4, commandLength);
		Wire::putInt(out + 8, reliableSequenceNumber);
		// Marks where the payload starts; types with extra fields move it past them.
		int at = EnetWire::COMMAND_HEADER_BYTES;
		switch(commandType)
		{
		case Type::ACK:
			Wire::putInt(out + 12, ackReceivedReliableSequenceNumber);
			Wire::putInt(out + 16, ackReceivedSentTime);
			at = EnetWire::ACK_BYTES;
			break;
		case Type::SEND_UNRELIABLE:
			Wire::putInt(out + 12, unreliableSequenceNumber);
			at = EnetWire::UNRELIABLE_HEADER_BYTES;
			break;
		case Type::SEND_FRAGMENT:
			Wire::putInt(out + 12, startSequenceNumber);
			Wire::putInt(out + 16, fragmentCount);
			Wire::putInt(out + 20, fragmentNumber);
			Wire::putInt(out + 24, totalLength);
			Wire::putInt(out + 28, fragmentOffset);
			at = EnetWire::FRAGMENT_HEADER_BYTES;
			break;
		default:
			break;
		}
		if(!payload.empty())
			std::memcpy(out + at, payload.data(), static_cast<std::size_t>(payload.size()));
	}

	int EnetCommand::parse(const nByte* data, int remaining, EnetCommand& out)
	{
		// Zero means nothing usable was read, so a caller stepping through a datagram cannot
		// advance by it.
		if(!data || remaining < EnetWire::COMMAND_HEADER_BYTES)
			return 0;
		// Clears fields left from an earlier parse, since each type fills only some of them. A
		// later refusal still leaves the common header fields in the output.
		out = EnetCommand();
		out.commandType = data[0];
		out.channelId = data[1];
		out.flags = data[2];
		out.reservedByte = data[3];
		out.commandLength = Wire::getInt(data + 4);
		out.reliableSequenceNumber = Wire::getInt(data + 8);
		const int length = out.commandLength;
		switch(out.commandType)
		{
		case Type::ACK:
			if(length < EnetWire::ACK_BYTES || remaining < EnetWire::ACK_BYTES)
				return 0;
			out.ackReceivedReliableSequenceNumber = Wire::getInt(data + 12);
			out.ackReceivedSentTime = Wire::getInt(data + 16);
			return EnetWire::ACK_BYTES;
		case Type::VERIFY_CONNECT:
			// The space check and the payload size come from the fixed size of this type, not from
			// the length the command declares.
			if(length < EnetWire::COMMAND_HEADER_BYTES || remaining < EnetWire::VERIFY_CONNECT_BYTES)
				return 0;
			out.payload.assign(data + EnetWire::COMMAND_HEADER_BYTES, EnetWire::VERIFY_CONNECT_BYTES - EnetWire::COMMAND_HEADER_BYTES);
			return EnetWire::VERIFY_CONNECT_BYTES;
		case Type::CONNECT:
		case Type::SEND_RELIABLE:
		case Type::SEND_UNRELIABLE:
		case Type::SEND_FRAGMENT:
		{
			const int header = headerBytes(out.commandType);
			// Keeps the header reads and the payload copy inside the input. A length equal to the
			// header is accepted and gives an empty payload.
			if(length < header || length > remaining)
				return 0;
			if(out.commandType == Type::SEND_UNRELIABLE)
				out.unreliableSequenceNumber = Wire::getInt(data + 12);
			else if(out.commandType == Type::SEND_FRAGMENT)
			{
				out.startSequenceNumber = Wire::getInt(data + 12);
				out.fragmentCount = Wire::getInt(data + 16);
				out.fragmentNumber = Wire::getInt(data + 20);
				out.totalLength = Wire::getInt(data + 24);
				out.fragmentOffset = Wire::getInt(data + 28);
				// Not part of the wire layout, so it is derived here: a command announcing 3
				// fragments starts with 3 remaining.
				out.fragmentsRemaining = out.fragmentCount;
			}
			out.payload.assign(data + header, length - header);
			return length;
		}
		default:
			if(length < EnetWire::COMMAND_HEADER_BYTES)
				return 0;
			return EnetWire::COMMAND_HEADER_BYTES;
		}
	}
}
