// Local relay peer: the service's side of the reliable UDP layer.
#include "udp_session.h"

#include <cstring>

#include "EGTime.h"
#include "Internal/EnetWire.h"
#include "Internal/WireBytes.h"
#include "relay_server.h"

namespace LocalRelay
{
	namespace EnetWire = RelayKit::Relay::Internal::EnetWire;
	namespace Type = EnetWire::CommandType;
	namespace Wire = RelayKit::Relay::Internal::Wire;

	namespace
	{
		// Channel ids 0-254 each get a record; 255, the internal channel, the last one.
		constexpr int CHANNEL_RECORDS = 256;
	}

	// There is one record for every value an nByte can take, so channel() needs no range check.
	// The receive time starts at now, or a new session would look as if it had been silent for
	// long.
	UdpSession::UdpSession(Server& server, int id, const sockaddr_storage& address, socklen_t addressLength, short peerId, int challenge, bool crc)
		: Session(server, id, Transport::UDP), mAddress(address), mAddressLength(addressLength), mPeerId(peerId), mChallenge(challenge), mCrc(crc), mChannels(CHANNEL_RECORDS)
	{
		mLastReceive = RelayKit::Common::getTimeMilliseconds();
	}

	void UdpSession::setAddress(const sockaddr_storage& address, socklen_t length)
	{
		mAddress = address;
		mAddressLength = length;
	}

	bool UdpSession::matches(const sockaddr_storage& address, socklen_t length) const
	{
		// The lengths are compared first, so memcmp looks only at the bytes both addresses use.
		return length == mAddressLength && std::memcmp(&address, &mAddress, length) == 0;
	}

	UdpSession::Channel& UdpSession::channel(nByte id)
	{
		return mChannels[id];
	}

	void UdpSession::queueReliable(EnetCommand&& command)
	{
		// Counting up before use makes the first number on a channel 1, the counterpart of the
		// receiving side, which starts at 0 and expects the next one. The number is fixed when the
		// command is queued, so a resend repeats it.
		command.reliableSequenceNumber = ++channel(command.channelId).outgoingReliable;
		mOutgoing.push_back(std::move(command));
	}

	void UdpSession::queueUnreliable(EnetCommand&& command)
	{
		Channel& c = channel(command.channelId);
		// The command carries the number of the last reliable one queued on its channel and does
		// not advance it. That tells the receiver which reliable command must come first, the rule
		// dispatchReady applies to incoming traffic.
		command.reliableSequenceNumber = c.outgoingReliable;
		command.unreliableSequenceNumber = ++c.outgoingUnreliable;
		mOutgoing.push_back(std::move(command));
	}

	void UdpSession::transmit(const nByte* message, int length, bool reliable, nByte channelId)
	{
		constexpr int SIZE = EnetWire::FRAGMENT_PAYLOAD_BYTES;
		// A message too long for one command goes out as reliable fragments even if unreliable
		// delivery was asked for, since one lost piece would spoil the whole.
		if(length > SIZE)
		{
			// Rounds up: were SIZE 1000, 2500 bytes would make 3 fragments at offsets 0, 1000 and
			// 2000, the last of 500 bytes.
			const int count = (length + SIZE - 1) / SIZE;
			// This is the number queueReliable is about to give the first fragment. After reliable
			// command 4, three fragments get 5, 6 and 7 and all name 5 as their start, so nothing
			// else may be queued on the channel inside the loop.
			const int start = channel(channelId).outgoingReliable + 1;
			for(int i = 0; i < count; ++i)
			{
				const int offset = i * SIZE;
				EnetCommand fragment(Type::SEND_FRAGMENT, message + offset, length - offset < SIZE ? length - offset : SIZE, channelId);
				fragment.startSequenceNumber = start;
				fragment.fragmentCount = count;
				fragment.fragmentNumber = i;
				fragment.totalLength = length;
				fragment.fragmentOffset = offset;
				queueReliable(std::move(fragment));
			}
			return;
		}
		if(reliable)
			queueReliable(EnetCommand(Type::SEND_RELIABLE, message, length, channelId));
		else
			queueUnreliable(EnetCommand(Type::SEND_UNRELIABLE, message, length, channelId));
	}

	void UdpSession::disconnect(nByte reason)
	{
		EnetCommand command(Type::DISCONNECT, nullptr, 0, EnetWire::INTERNAL_CHANNEL);
		command.reservedByte = reason;
		queueReliable(std::move(command));
		// The session stays open for now, because the command still has to be sent and
		// acknowledged; flush closes it when mSent is empty.
		mClosing = true;
	}

	void UdpSession::onDatagram(const EnetWire::DatagramHeader& header, const nByte* data, int length, int now)
	{
		mLastReceive = now;
		int at = 0;
		for(int n = 0; n < header.commandCount; ++n)
		{
			EnetCommand command;
			const int used = EnetCommand::parse(data + at, length - at, command);
			// A command that cannot be parsed gives no length to step over, so the rest of the
			// datagram is dropped. Those before it still count.
			if(!used)
				break;
			at += used;
			command.sentTime = header.sentTime;
			// Acknowledging comes before accept looks for duplicates. A repeated command is
			// therefore acknowledged again, which it needs when the first acknowledgement was
			// lost.
			if(command.isReliable())
				mAcks.push_back(EnetCommand::makeAck(command, header.sentTime));
			switch(command.commandType)
			{
			case Type::ACK:
				// Recorded even if nothing in mSent matches, so that acknowledged() can answer for
				// commands that were never tracked there.
				mAcksReceived.emplace_back(command.channelId, command.ackReceivedReliableSequenceNumber);
				for(std::size_t i = 0; i < mSent.size(); ++i)
					if(mSent[i].command.reliableSequenceNumber == command.ackReceivedReliableSequenceNumber && mSent[i].command.channelId == command.channelId)
					{
						// Both times come from the server's clock: a command stamped 5000 whose
						// acknowledgement arrives at 5040 gives 40.
						mRoundTripTime = mServer.serverTime() - command.ackReceivedSentTime;
						mSent.erase(mSent.begin() + static_cast<long>(i));
						break;
					}
				break;
			case Type::CONNECT:
				// A repeated connect must not queue a second answer; the first one is resent by
				// flush until it is acknowledged.
				if(!mVerified)
				{
					mVerified = true;
					nByte payload[EnetWire::VERIFY_CONNECT_BYTES - EnetWire::COMMAND_HEADER_BYTES] = {};
					Wire::putShort(payload, mPeerId);
					queueReliable(EnetCommand(Type::VERIFY_CONNECT, payload, sizeof(payload), EnetWire::INTERNAL_CHANNEL));
				}
				break;
			case Type::DISCONNECT:
				// Closing is left to flush, which sends the pending acknowledgements first, the
				// one for this disconnect among them.
				mClientGone = true;
				break;
			case Type::SEND_RELIABLE:
			case Type::SEND_UNRELIABLE:
			case Type::SEND_FRAGMENT:
				accept(std::move(command));
				break;
			default:
				break;
			}
		}
		// Runs after the whole datagram is stored, so the order of the commands inside it does not
		// matter.
		dispatchReady();
	}

	// Stores a command under its sequence number and delivers nothing itself. Numbers already
	// passed are dropped here, and emplace keeps the first copy when a number is still waiting.
	void UdpSession::accept(EnetCommand&& command)
	{
		Channel& c = channel(command.channelId);
		if(command.commandType == Type::SEND_UNRELIABLE)
		{
			if(command.unreliableSequenceNumber > c.incomingUnreliable && command.reliableSequenceNumber >= c.incomingReliable)
				c.unreliable.emplace(command.unreliableSequenceNumber, std::move(command));
			return;
		}
		if(command.commandType == Type::SEND_FRAGMENT)
		{
			// These bounds let dispatchReliable allocate totalLength bytes and copy each payload
			// to its offset without leaving the buffer. The offset is compared with a difference
			// because offset plus size could overflow.
			const bool valid = command.fragmentCount > 0 && command.fragmentNumber >= 0 && command.fragmentNumber < command.fragmentCount
				&& command.totalLength > 0 && command.totalLength <= mServer.options().maxMessageBytes && command.fragmentOffset >= 0
				&& command.fragmentOffset <= command.totalLength - command.payload.size();
			if(!valid)
				return;
		}
		if(command.reliableSequenceNumber > c.incomingReliable)
			c.reliable.emplace(command.reliableSequenceNumber, std::move(command));
	}

	// Delivers at most one message, the one that starts at the next expected number, and returns
	// false when it is missing or incomplete. Stored fragments then stay in the map for a later
	// attempt.
	bool UdpSession::dispatchReliable(Channel& c, nByte id)
	{
		auto next = c.reliable.find(c.incomingReliable + 1);
		if(next == c.reliable.end())
			return false;
		const EnetCommand& first = next->second;
		if(first.commandType != Type::SEND_FRAGMENT)
		{
			// Moved out before the erase, which destroys the entry that first refers to.
			const EnetCommand command = std::move(next->second);
			c.reliable.erase(next);
			c.incomingReliable = command.reliableSequenceNumber;
			onMessage(command.payload.data(), command.payload.size(), true, id);
			return true;
		}
		const int start = first.startSequenceNumber, count = first.fragmentCount, total = first.totalLength;
		if(start != first.reliableSequenceNumber)
			return false;
		std::vector<std::uint8_t> assembled(static_cast<std::size_t>(total));
		for(int k = 0; k < count; ++k)
		{
			auto fragment = c.reliable.find(start + k);
			if(fragment == c.reliable.end())
				return false;
			const EnetCommand& f = fragment->second;
			// Fragments must agree on start, count and total length, since the buffer was sized
			// from the first one alone.
			if(f.commandType != Type::SEND_FRAGMENT || f.startSequenceNumber != start || f.fragmentCount != count || f.totalLength != total)
				return false;
			if(!f.payload.empty())
				std::memcpy(assembled.data() + f.fragmentOffset, f.payload.data(), static_cast<std::size_t>(f.payload.size()));
		}
		// Erased only once the set is known to be complete. With start 5 and count 3, numbers 5 to
		// 7 go and incomingReliable becomes 7.
		for(int k = 0; k < count; ++k)
			c.reliable.erase(start + k);
		c.incomingReliable = start + count - 1;
		onMessage(assembled.data(), total, true, id);
		return true;
	}

	// On each channel, alternates between the unreliable commands that may go now and one reliable
	// message. The order matters: an unreliable command sent after reliable 1 must be delivered
	// before reliable 2, because once incomingReliable is 2 it counts as outdated and is dropped.
	void UdpSession::dispatchReady()
	{
		for(int id = 0; id < CHANNEL_RECORDS; ++id)
		{
			Channel& c = mChannels[static_cast<std::size_t>(id)];
			if(c.reliable.empty() && c.unreliable.empty())
				continue;
			for(;;)
			{
				// Unreliable commands wait for the reliable one they were sent after.
				while(!c.unreliable.empty())
				{
					auto first = c.unreliable.begin();
					if(first->second.reliableSequenceNumber > c.incomingReliable)
						break;
					const EnetCommand command = std::move(first->second);
					c.unreliable.erase(first);
					if(command.unreliableSequenceNumber <= c.incomingUnreliable || command.reliableSequenceNumber < c.incomingReliable)
						continue;
					c.incomingUnreliable = command.unreliableSequenceNumber;
					onMessage(command.payload.data(), command.payload.size(), false, static_cast<nByte>(id));
				}
				if(!dispatchReliable(c, static_cast<nByte>(id)))
					break;
			}
		}
	}

	void UdpSession::writeHeader(nByte* out, nByte commandCount, bool crc) const
	{
		EnetWire::DatagramHeader header;
		header.peerId = mPeerId;
		header.flags = crc ? EnetWire::FLAGS_CRC : EnetWire::FLAGS_NONE;
		header.commandCount = commandCount;
		// The same clock the round trip is measured with when the acknowledgement returns.
		header.sentTime = mServer.serverTime();
		header.challenge = mChallenge;
		EnetWire::writeHeader(out, header);
	}

	// Packs commands from position at onward into one datagram and moves at past them, so callers
	// loop until the batch is used up. The count stops at 255 because the header holds it in one
	// byte.
	void UdpSession::sendDatagram(std::vector<EnetCommand>& commands, std::size_t& at, bool)
	{
		nByte buffer[EnetWire::DATAGRAM_LIMIT];
		const int headerBytes = mCrc ? EnetWire::CRC_HEADER_BYTES : EnetWire::HEADER_BYTES;
		int length = headerBytes;
		int count = 0;
		while(at < commands.size() && count < 255 && length + commands[at].commandLength < EnetWire::DATAGRAM_LIMIT)
		{
			commands[at].serialize(buffer + length);
			length += commands[at].commandLength;
			++count;
			++at;
		}
		if(!count)
		{
			++at; // a command larger than a datagram is dropped
			return;
		}
		writeHeader(buffer, static_cast<nByte>(count), mCrc);
		// The checksum goes in last, when the header and all commands are in place.
		if(mCrc)
			EnetWire::stampCrc(buffer, length);
		mServer.sendDatagram(mAddress, mAddressLength, buffer, length);
	}

	// Acknowledgements go first, then overdue resends, then new commands as far as the window
	// allows.
	void UdpSession::flush(int now)
	{
		std::vector<EnetCommand> batch;
		batch.reserve(mAcks.size() + mOutgoing.size());
		for(EnetCommand& ack : mAcks)
			batch.push_back(std::move(ack));
		mAcks.clear();
		const int interval = mServer.options().resendIntervalMs;
		for(Sent& sent : mSent)
			if(now - sent.lastSent >= interval)
			{
				sent.lastSent = now;
				++mResent;
				batch.push_back(sent.command);
			}
		const std::size_t window = static_cast<std::size_t>(mServer.options().sendWindow);
		while(!mOutgoing.empty())
		{
			EnetCommand& next = mOutgoing.front();
			if(next.isReliable())
			{
				// Stops instead of skipping ahead, so unreliable commands behind a blocked
				// reliable one wait too and the queue order holds.
				if(mSent.size() >= window)
					break;
				// A copy is kept for resending; it has to be taken before next is moved into the
				// batch.
				mSent.push_back(Sent {next, now});
			}
			batch.push_back(std::move(next));
			mOutgoing.pop_front();
		}
		std::size_t at = 0;
		while(at < batch.size())
			sendDatagram(batch, at, false);
		if(mClientGone || (mClosing && mSent.empty()))
			close();
	}

	bool UdpSession::acknowledged(nByte channel, int sequence) const
	{
		for(const auto& ack : mAcksReceived)
			if(ack.first == channel && ack.second == sequence)
				return true;
		return false;
	}

	// These commands bypass mOutgoing and mSent, so they are neither numbered nor resent.
	void UdpSession::sendCommands(const std::vector<EnetCommand>& commands)
	{
		std::vector<EnetCommand> batch(commands);
		std::size_t at = 0;
		while(at < batch.size())
			sendDatagram(batch, at, false);
	}

	void UdpSession::sendRawDatagram(const nByte* data, int length)
	{
		mServer.sendDatagram(mAddress, mAddressLength, data, length);
	}
}
