// Realtime kit, peer layer: EnetPeer.
#include "Internal/EnetPeer.h"

#include <utility>

#include "Internal/EnetConnect.h"
#include "Internal/WireBytes.h"
#include "Internal/WrapTime.h"
#include "MemoryManagement.h"

namespace RelayKit::Relay::Internal
{
	using namespace Common;
	namespace Type = EnetWire::CommandType;

	namespace
	{
		// First index whose key is not below the given one, in a queue kept ascending by key.
		template<typename Key>
		unsigned int lowerBound(const JVector<EnetCommand>& queue, int value, Key key)
		{
			// Halves the range [low, high) until it is empty. For keys 3, 5, 9 and the value 6 it
			// tries 5, then 9, and returns 2. An empty queue, or a value above the last key, gives
			// getSize(), so callers test the index before using it.
			unsigned int low = 0, high = queue.getSize();
			const EnetCommand* data = queue.getCArray();
			while(low < high)
			{
				const unsigned int mid = (low + high) / 2;
				if(key(data[mid]) < value)
					low = mid + 1;
				else
					high = mid;
			}
			return low;
		}
		int byReliable(const EnetCommand& c) { return c.reliableSequenceNumber; }
		int byUnreliable(const EnetCommand& c) { return c.unreliableSequenceNumber; }

		// Appends the command and swaps it backwards into place: putting 5 at position 1 of 3, 7,
		// 9 passes 9, then 7. A position equal to the old size leaves it at the end. The caller
		// gets the position from lowerBound(), which keeps the queue ascending.
		void insertAt(JVector<EnetCommand>& queue, unsigned int position, const EnetCommand& command)
		{
			queue.addElement(command);
			for(unsigned int i = queue.getSize() - 1; i > position; --i)
				std::swap(queue[i], queue[i - 1]);
		}

		// Moves the survivors into a new vector of the same capacity, one pass however many are
		// dropped. Their order is kept, since the binary searches depend on it. References into
		// the queue are invalid afterwards.
		void removeFront(JVector<EnetCommand>& queue, unsigned int count)
		{
			if(!count)
				return;
			if(count >= queue.getSize())
			{
				queue.removeAllElements();
				return;
			}
			JVector<EnetCommand> rest(queue.getCapacity(), queue.getCapacityIncrement());
			for(unsigned int i = count; i < queue.getSize(); ++i)
				rest.addElement(std::move(queue[i]));
			queue = std::move(rest);
		}

		// Moves the command out before its slot is removed, so the caller owns it whatever happens
		// to the queue later. The index must be valid.
		EnetCommand takeAt(JVector<EnetCommand>& queue, unsigned int index)
		{
			EnetCommand taken(std::move(queue[index]));
			queue.removeElementAt(index);
			return taken;
		}
	}

	EnetPeer::EnetPeer(std::shared_ptr<PeerSettings> settings, DebugLogger& logger, nByte connectionProtocol)
		: PeerBase(std::move(settings), logger, connectionProtocol, EnetWire::HEADER_BYTES)
	{
		mpConnection = createConnection(this);
		// Backdated by a whole disconnect timeout, so that the first socket error gets a reopening
		// in onReceiveData(). With a timeout of 10000 and the clock at 50000 this is 40000; an
		// error at once has an age of 10000, which is not below the timeout.
		mLastSocketRestart = WrapTime::diff(getTimeMilliseconds(), mpSettings->disconnectTimeout);
	}

	EnetPeer::~EnetPeer()
	{
		cleanup();
	}

	RelayConnect* EnetPeer::createConnection(RelayConnectListener* listener)
	{
		return MemoryManagement::allocate<EnetConnect>(listener);
	}

	int EnetPeer::maxInitRequestBytes() const
	{
		// The init request is queued as one command and not split, so it has to fit a datagram
		// beside both headers. The extra 1 is there because serializeToBuffer() refuses a command
		// that would reach the limit exactly.
		return EnetWire::DATAGRAM_LIMIT - 1 - EnetWire::headerBytes(mpSettings->crcEnabled ? EnetWire::FLAGS_CRC : 0) - EnetWire::COMMAND_HEADER_BYTES;
	}

	// User channel ids index the records directly and the internal channel is the last record: two
	// user channels make three records, with the internal one at index 2. Null means no channels
	// exist or the id is out of range; the callers then drop their command.
	EnetChannelState* EnetPeer::outgoingChannel(nByte channelId)
	{
		if(!mChannels)
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"channels are NULL");
			return nullptr;
		}
		const int index = channelId == EnetWire::INTERNAL_CHANNEL ? mChannelRecords - 1 : channelId;
		if(index >= mChannelRecords)
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"command for non-existing channel %d not queued", static_cast<int>(channelId));
			return nullptr;
		}
		return mChannels + index;
	}

	void EnetPeer::queueOutgoingReliableCommand(EnetCommand&& command)
	{
		EnetChannelState* channel = outgoingChannel(command.channelId);
		if(!channel)
			return;
		// Zero marks a command that has no number yet. A resent command comes back here with its
		// old number, which lets the receiver recognise a duplicate and lets the acknowledgement
		// match.
		if(command.reliableSequenceNumber == 0)
			command.reliableSequenceNumber = ++channel->outgoingReliableSequenceNumber;
		channel->outgoingReliableCommands.addElement(std::move(command));
		// Testing for equality warns when the queue reaches the size, not for each command beyond
		// it. The listener may end the connection and free the channels, so the channel must not
		// be touched after the report.
		if(channel->outgoingReliableCommands.getSize() == mpSettings->warningSizeOutgoingReliable)
		{
			RELAYKIT_PEER_LOG(DebugLevel::WARNINGS, L"WARNING! There are %d outgoing messages waiting in the local sendQueue (RelayPeer reliable commands)!", static_cast<int>(channel->outgoingReliableCommands.getSize()));
			reportStatus(StatusCode::QUEUE_OUTGOING_RELIABLE_WARNING);
		}
	}

	void EnetPeer::queueOutgoingUnreliableCommand(EnetCommand&& command)
	{
		EnetChannelState* channel = outgoingChannel(command.channelId);
		if(!channel)
			return;
		// An unreliable command carries the number of the last reliable one queued before it, plus
		// a count of its own. After reliable command 4 the next ones are (4, n), (4, n + 1); the
		// receiving side uses the pair to keep them behind command 4, as
		// dispatchIncomingCommands() does here.
		command.reliableSequenceNumber = channel->outgoingReliableSequenceNumber;
		command.unreliableSequenceNumber = ++channel->outgoingUnreliableSequenceNumber;
		channel->outgoingUnreliableCommands.addElement(std::move(command));
		if(channel->outgoingUnreliableCommands.getSize() == mpSettings->warningSizeOutgoingUnreliable)
		{
			RELAYKIT_PEER_LOG(DebugLevel::WARNINGS, L"WARNING! There are %d outgoing messages waiting in the local sendQueue (RelayPeer unreliable commands)!", static_cast<int>(channel->outgoingUnreliableCommands.getSize()));
			reportStatus(StatusCode::QUEUE_OUTGOING_UNRELIABLE_WARNING);
		}
	}

	// Acknowledgements take no sequence number and belong to no channel queue. One queue serves
	// the whole peer, and both send methods write it into the datagram first.
	void EnetPeer::queueOutgoingAcknowledgement(EnetCommand&& command)
	{
		mOutgoingAcknowledgements.addElement(std::move(command));
		if(mOutgoingAcknowledgements.getSize() == mpSettings->warningSizeOutgoingAcks)
		{
			RELAYKIT_PEER_LOG(DebugLevel::WARNINGS, L"WARNING! There are %d outgoing acknowledgements waiting in the queue!", static_cast<int>(mOutgoingAcknowledgements.getSize()));
			reportStatus(StatusCode::QUEUE_OUTGOING_ACKS_WARNING);
		}
	}

	void EnetPeer::queueSentReliableCommand(EnetCommand&& command)
	{
		// Doubling the storage keeps reallocations rare when a large fragmented message puts many
		// commands in flight.
		if(mSentReliableCommands.getSize() == mSentReliableCommands.getCapacity())
			mSentReliableCommands.ensureCapacity(mSentReliableCommands.getCapacity() * 2);
		mSentReliableCommands.addElement(std::move(command));
		if(mSentReliableCommands.getSize() == mpSettings->warningSizeSentReliable)
		{
			RELAYKIT_PEER_LOG(DebugLevel::WARNINGS, L"WARNING! There are %d sent reliable messages waiting for their acknowledgement!", static_cast<int>(mSentReliableCommands.getSize()));
			reportStatus(StatusCode::QUEUE_SENT_WARNING);
		}
	}

	// Only queues the payload; the bytes leave with a later sendOutgoingCommands(). The
	// constructor derives the flags from the type, and the flags choose the reliable or the
	// unreliable queue.
	void EnetPeer::send(nByte commandType, const nByte* data, int length, nByte channelId)
	{
		RELAYKIT_PEER_LOG(DebugLevel::ALL, L"cType: %d payloadSize: %d", static_cast<int>(commandType), length);
		// Cleared first, because sendInFragments() adds to it fragment by fragment.
		mByteCountLastOperation = 0;
		// A payload too long for one fragment is sent reliably even if the type asked for is
		// unreliable, since the fragments have a type of their own.
		if(sendInFragments(data, length, channelId))
			return;
		EnetCommand command(commandType, data, length, channelId);
		mByteCountLastOperation = command.commandLength;
		if(statsOn())
			mTrafficStatsGameLevel.countOperation(command.commandLength);
		if(command.flags == EnetCommand::FLAG_RELIABLE)
		{
			if(statsOn())
				mTrafficStatsOutgoing.countReliableCommand(command.commandLength);
			queueOutgoingReliableCommand(std::move(command));
		}
		else
		{
			if(statsOn())
				mTrafficStatsOutgoing.countUnreliableCommand(command.commandLength);
			queueOutgoingUnreliableCommand(std::move(command));
		}
	}

	// Returns true when the payload was dealt with here, which includes dropping it for a missing
	// channel; false tells send() to build a single command.
	bool EnetPeer::sendInFragments(const nByte* data, int length, nByte channelId)
	{
		constexpr int SIZE = EnetWire::FRAGMENT_PAYLOAD_BYTES;
		if(length <= SIZE)
			return false;
		// Rounds up. If SIZE were 1000, a payload of 2500 would give 3499 / 1000 = 3 fragments at
		// offsets 0, 1000 and 2000, the last one holding 500 bytes.
		const int count = (length + SIZE - 1) / SIZE;
		RELAYKIT_PEER_LOG(DebugLevel::ALL, L"payload will be sent in %d fragments", count);
		EnetChannelState* channel = outgoingChannel(channelId);
		if(!channel)
			return true;
		// The number the first fragment is about to get, as queueOutgoingReliableCommand()
		// increments the same counter before using it. Fragment i must end up as start + i,
		// because the receiver finds the parts by consecutive numbers; nothing else may number a
		// reliable command on this channel during the loop.
		const int start = channel->outgoingReliableSequenceNumber + 1;
		for(int i = 0; i < count; ++i)
		{
			const int offset = i * SIZE;
			EnetCommand fragment(Type::SEND_FRAGMENT, data + offset, length - offset < SIZE ? length - offset : SIZE, channelId);
			fragment.startSequenceNumber = start;
			fragment.fragmentCount = count;
			fragment.fragmentNumber = i;
			fragment.totalLength = length;
			fragment.fragmentOffset = offset;
			mByteCountLastOperation += fragment.commandLength;
			if(statsOn())
			{
				mTrafficStatsOutgoing.countFragmentCommand(fragment.commandLength);
				mTrafficStatsGameLevel.countOperation(fragment.commandLength);
			}
			queueOutgoingReliableCommand(std::move(fragment));
		}
		return true;
	}

	void EnetPeer::startDatagram()
	{
		if(mDatagram.empty())
			mDatagram.allocate(EnetWire::DATAGRAM_LIMIT);
		// Leaves a gap at the front for the header, which finishDatagram() fills in once the
		// number of commands is known. A CRC makes the gap larger.
		mDatagramLength = EnetWire::headerBytes(mpSettings->crcEnabled ? EnetWire::FLAGS_CRC : 0);
		mCommandsInDatagram = 0;
		// One time, in ms since the time base, serves the whole datagram: it goes into the header
		// and into the sent time of its reliable commands, and the timeout checks measure against
		// it.
		mCurrentTime = WrapTime::diff(getTimeMilliseconds(), mTimeBase);
	}

	void EnetPeer::finishDatagram()
	{
		// A datagram without commands is not sent. The buffer is empty if cleanup() released it in
		// the meantime.
		if(!mCommandsInDatagram || mDatagram.empty())
			return;
		EnetWire::DatagramHeader header;
		header.peerId = mPeerId;
		header.flags = mpSettings->crcEnabled ? EnetWire::FLAGS_CRC : EnetWire::FLAGS_NONE;
		header.commandCount = mCommandsInDatagram;
		header.sentTime = mCurrentTime;
		header.challenge = mChallenge;
		EnetWire::writeHeader(mDatagram.data(), header);
		// Stamped after the header is written, since the receiver computes the CRC over the
		// complete datagram.
		if(mpSettings->crcEnabled)
			EnetWire::stampCrc(mDatagram.data(), mDatagramLength);
		// Set before the send, so that sendOutgoingCommands() and sendAcksOnly() refuse to start
		// another datagram while this one is pending.
		mBusySending = true;
		mpConnection->send(mDatagram.data(), mDatagramLength);
		updateBusySending();
		if(statsOn())
		{
			mTrafficStatsOutgoing.countPacket();
			mTrafficStatsOutgoing.countCommandsInPacket(mCommandsInDatagram);
		}
	}

	// Writes commands from the front of the queue into the datagram until one does not fit, and
	// returns how many stay behind. Reliable commands move on to the sent list to await their
	// acknowledgement; the others are gone once written.
	int EnetPeer::serializeToBuffer(EnetCommandQueue& queue)
	{
		unsigned int taken = 0;
		for(; taken < queue.getSize(); ++taken)
		{
			EnetCommand& command = queue[taken];
			// The datagram has to stay below the limit, so a command that would fill it exactly
			// waits for the next one. The same goes for a command after the 255th.
			if(mDatagramLength + command.commandLength >= EnetWire::DATAGRAM_LIMIT || mCommandsInDatagram == 255)
			{
				if(!mCommandsInDatagram && taken == 0)
				{
					// Would never fit any datagram; dropping it keeps the queue moving.
					RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"dropped a command of %d bytes: larger than a datagram", command.commandLength);
					queue.removeFront(1);
					return static_cast<int>(queue.getSize());
				}
				RELAYKIT_PEER_LOG(DebugLevel::ALL, L"udp package is full. Commands in Package: %d . Commands left in queue: %d", static_cast<int>(mCommandsInDatagram), static_cast<int>(queue.getSize() - taken));
				break;
			}
			command.serialize(mDatagram.data() + mDatagramLength);
			mDatagramLength += command.commandLength;
			++mCommandsInDatagram;
			if(command.isReliable())
			{
				command.sentTime = mCurrentTime;
				++command.sentCount;
				// The first send derives the timeout: a round trip of 100 and a variance of 20
				// give 180 ms. Resends keep firstSentTime, which the disconnect timeout is
				// measured from. Doubling starts after the quick resends: with quickResendAttempts
				// 2, sends two and three keep 180 and the fourth waits 360.
				if(command.sentCount == 1)
				{
					command.firstSentTime = mCurrentTime;
					// At least 1 ms, so that the doubling below backs off on a 0 ms estimate.
					const long long timeout = static_cast<long long>(mRoundTripTime) + 4LL * mRoundTripTimeVariance;
					command.roundTripTimeout = timeout < 1 ? 1 : timeout > MAX_RESEND_TIMEOUT ? MAX_RESEND_TIMEOUT : static_cast<int>(timeout);
				}
				else if(command.sentCount > mpSettings->quickResendAttempts + 1 && command.roundTripTimeout < MAX_RESEND_TIMEOUT)
					command.roundTripTimeout *= 2;
				// The resend check follows the first entry of the sent list, so it is set here
				// only when this command becomes that entry. removeSentReliableCommand() moves it
				// on afterwards.
				if(mSentReliableCommands.isEmpty())
					mResendCheckTime = WrapTime::add(command.sentTime, command.roundTripTimeout);
				queueSentReliableCommand(std::move(command));
			}
		}
		// Removal waits until after the loop so that the indices stay valid in it. The reliable
		// commands dropped here are emptied shells, their contents having moved to the sent list.
		queue.removeFront(taken);
		return static_cast<int>(queue.getSize());
	}

	// Returns false once it has ended the connection, and the caller must then stop. One pass
	// compares the age of the unacknowledged commands with the disconnect timeout; a second, run
	// only when the resend check is due, resends one overdue command or gives up on it.
	bool EnetPeer::checkTimeouts()
	{
		for(unsigned int i = 0; i < mSentReliableCommands.getSize(); ++i)
		{
			const EnetCommand& command = mSentReliableCommands[i];
			if(mpSettings->disconnectTimeout < WrapTime::diff(mCurrentTime, command.firstSentTime))
			{
				RELAYKIT_PEER_LOG(DebugLevel::INFO, L"disconnect due to retry timeout (max retry time) time: %d   originalSentTime: %d", mCurrentTime, command.firstSentTime);
				// FAILING has to be set before disconnect(): it selects the failing reason and
				// closes the socket at once, where a connected peer would wait for an
				// acknowledgement that is not coming. The call also clears the sent list, so the
				// command reference is dead afterwards.
				mPeerState = PeerState::FAILING;
				reportStatus(StatusCode::TIMEOUT_DISCONNECT);
				disconnect();
				return false;
			}
		}
		// The check time belongs to the oldest entry in the list. A later entry with a shorter
		// timeout is therefore not looked at before that time has passed.
		if(mSentReliableCommands.isEmpty() || !(WrapTime::diff(mCurrentTime, mResendCheckTime) > 0))
			return true;
		RELAYKIT_PEER_LOG(DebugLevel::ALL, L"checkTimeouts() sentReliableCommandsIndex: %d", static_cast<int>(mSentReliableCommands.getSize()));
		for(unsigned int i = 0; i < mSentReliableCommands.getSize(); ++i)
		{
			const EnetCommand& command = mSentReliableCommands[i];
			// Overdue means strictly later than the timeout: sent at 1000 with 180 ms, a command
			// is still in time at 1180 and overdue at 1181.
			if(!(command.roundTripTimeout < WrapTime::diff(mCurrentTime, command.sentTime)))
				continue;
			// With an allowance of 5 a command is sent up to six times; when the sixth send is
			// overdue as well, the connection ends.
			if(command.sentCount > mpSettings->sentCountAllowance)
			{
				RELAYKIT_PEER_LOG(DebugLevel::INFO, L"disconnect due to retry timeout (max retry count)");
				mPeerState = PeerState::FAILING;
				reportStatus(StatusCode::TIMEOUT_DISCONNECT);
				disconnect();
				return false;
			}
			++mResentCount;
			RELAYKIT_PEER_LOG(DebugLevel::ALL, L"going to resend command: time: %d = %d sentCount: %d, original mSentTime: %d", mCurrentTime, mResendCheckTime, static_cast<int>(command.sentCount), command.firstSentTime);
			EnetCommand resend;
			// The command returns to the end of its channel's outgoing queue with its number, sent
			// count and first sent time intact. The removal shifts the list under the loop, so the
			// loop ends here and a call resends one command at most.
			if(removeSentReliableCommand(command.reliableSequenceNumber, command.channelId, resend))
				queueOutgoingReliableCommand(std::move(resend));
			break;
		}
		return true;
	}

	// Builds and sends one datagram from acknowledgements, then resends and channel queues. True
	// means commands were left behind for lack of room and another call is worthwhile; false also
	// covers a disconnected or busy peer.
	bool EnetPeer::sendOutgoingCommands()
	{
		if(statsOn())
			mTrafficStatsGameLevel.sendOutgoingCommandsCalled();
		if(mPeerState == PeerState::DISCONNECTED || mBusySending)
			return false;
		startDatagram();
		bool left = serializeToBuffer(mOutgoingAcknowledgements) > 0;
		// Runs before the channel queues are written, so a command queued for resending can leave
		// in this same datagram. On false, disconnect() has already run a nested send over the
		// same buffer, so nothing more may be written to it.
		if(!checkTimeouts() || !mChannels)
			return false;
		for(int n = 0; n < mChannelRecords; ++n)
		{
			// The internal channel first, then the user channels in order.
			EnetChannelState& channel = mChannels[n == 0 ? mChannelRecords - 1 : n - 1];
			if(!channel.outgoingReliableCommands.isEmpty())
			{
				// The call stands before the "|| left", since the other way round a true left
				// would skip writing this queue.
				left = serializeToBuffer(channel.outgoingReliableCommands) > 0 || left;
				RELAYKIT_PEER_LOG(DebugLevel::ALL, L"written/used bytes: %d", mDatagramLength);
			}
			if(!channel.outgoingUnreliableCommands.isEmpty())
			{
				left = serializeToBuffer(channel.outgoingUnreliableCommands) > 0 || left;
				RELAYKIT_PEER_LOG(DebugLevel::ALL, L"written/used bytes: %d", mDatagramLength);
			}
			// A listener called from a queue warning may have ended the connection.
			if(!mChannels)
				return false;
		}
		// An unacknowledged reliable command already probes the link, so a ping is queued only
		// when there is none and the last acknowledgement is older than the interval. The channels
		// have been written by now: the ping leaves with the next datagram and does not count in
		// the result.
		if(mPeerState == PeerState::CONNECTED && mSentReliableCommands.isEmpty() && mpSettings->timePingInterval > 0 && WrapTime::diff(mCurrentTime, mTimeOfLastAck) > mpSettings->timePingInterval)
		{
			RELAYKIT_PEER_LOG(DebugLevel::ALL, L"adding PING");
			EnetCommand ping(Type::PING, nullptr, 0, EnetWire::INTERNAL_CHANNEL);
			if(statsOn())
				mTrafficStatsOutgoing.countControlCommand(ping.commandLength);
			queueOutgoingReliableCommand(std::move(ping));
		}
		finishDatagram();
		return left;
	}

	// Sends waiting acknowledgements and nothing else. An overdue command is only logged: there is
	// no resend and no timeout disconnect, so sendOutgoingCommands() must still be called for
	// those.
	bool EnetPeer::sendAcksOnly()
	{
		if(statsOn())
			mTrafficStatsGameLevel.sendOutgoingCommandsCalled();
		if(mPeerState == PeerState::DISCONNECTED || mBusySending)
			return false;
		startDatagram();
		const int left = serializeToBuffer(mOutgoingAcknowledgements);
		if(!mSentReliableCommands.isEmpty() && WrapTime::diff(mCurrentTime, mResendCheckTime) > 0)
			RELAYKIT_PEER_LOG(DebugLevel::ALL, L"checkTimeouts() sentReliableCommandsIndex: %d", static_cast<int>(mSentReliableCommands.getSize()));
		finishDatagram();
		return left > 0;
	}

	// Finds a sent command by number and channel together, because channels number their commands
	// independently. The command is handed over through removed, which stays untouched on false; a
	// second acknowledgement of the same command ends that way.
	bool EnetPeer::removeSentReliableCommand(int sequenceNumber, int channelId, EnetCommand& removed)
	{
		RELAYKIT_PEER_LOG(DebugLevel::ALL, L"removeSentReliableCommand(%d, %d)", sequenceNumber, channelId);
		for(unsigned int i = 0; i < mSentReliableCommands.getSize(); ++i)
		{
			const EnetCommand& command = mSentReliableCommands[i];
			if(command.reliableSequenceNumber != sequenceNumber || command.channelId != channelId)
				continue;
			removed = takeAt(mSentReliableCommands, i);
			// The check moves to the new first entry. For an emptied list it may go stale, as
			// serializeToBuffer() sets it again with the next reliable send.
			if(!mSentReliableCommands.isEmpty())
				mResendCheckTime = WrapTime::add(mSentReliableCommands[0].sentTime, mSentReliableCommands[0].roundTripTimeout);
			return true;
		}
		if(mPeerState == PeerState::CONNECTED)
			RELAYKIT_PEER_LOG(DebugLevel::ALL, L"ACK w/o command! ackReceivedReliableSequenceNumber=%d  ackReceivedChannel=%d", sequenceNumber, channelId);
		return false;
	}

	// Checks one datagram, parses its commands, runs them in order and queues an acknowledgement
	// for each reliable one. The acknowledgements go out with the next send call. A socket error
	// takes the separate path at the top.
	void EnetPeer::onReceiveData(const nByte* data, int length, int error)
	{
		RELAYKIT_PEER_LOG(DebugLevel::ALL, L"length = %d, error = %d", length, error);
		const int now = getTimeMilliseconds();
		if(error)
		{
			// One error is answered with a new socket, a second one within the disconnect timeout
			// ends the connection. With a restart at 40000 and a timeout of 10000, an error at
			// 45000 fails the peer and one at 50000 reopens the socket again.
			if(EGTime(now) - mLastSocketRestart < EGTime(mpSettings->disconnectTimeout))
			{
				mPeerState = PeerState::FAILING;
				reportStatus(StatusCode::RECEIVE_ERROR);
				onDisconnected();
			}
			else
			{
				// One reopening of the socket; state, sequence numbers and queues stay.
				mpConnection->stopConnection();
				mpConnection->startConnection(mServerAddress, JString());
				mLastSocketRestart = now;
				// A send pending on the old socket will not complete; a flag left set would make
				// both send methods return at once.
				mBusySending = false;
			}
			return;
		}
		if(!data || length <= 0)
			return;
		mTimestampOfLastReceive = now;
		// The flags byte is read directly below, so the basic header must be there first.
		// readHeader() checks the length again because the header size depends on the flags.
		if(length < EnetWire::HEADER_BYTES)
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"dropped a datagram of %d bytes: shorter than its header", length);
			return;
		}
		if(data[2] == EnetWire::FLAGS_ENCRYPTED)
		{
			RELAYKIT_PEER_LOG(DebugLevel::WARNINGS, L"Received an encrypted UDP package on a client that does not support UDP package encryption.");
			return;
		}
		EnetWire::DatagramHeader header;
		if(!EnetWire::readHeader(data, length, header))
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"dropped a datagram of %d bytes: shorter than its header", length);
			return;
		}
		if(header.flags == EnetWire::FLAGS_CRC)
		{
			const std::uint32_t local = EnetWire::computeCrc(data, length);
			if(local != header.crc)
			{
				++mCrcErrorCount;
				RELAYKIT_PEER_LOG(DebugLevel::WARNINGS, L"Ignored package due to wrong CRC. Incoming: %d Local: %d", static_cast<int>(header.crc), static_cast<int>(local));
				return;
			}
		}
		RELAYKIT_PEER_LOG(DebugLevel::ALL, L"peerID=%d flags=%d commandCount=%d sentTime=%d mChallenge=0x%X", static_cast<int>(header.peerId), static_cast<int>(header.flags), static_cast<int>(header.commandCount), header.sentTime, static_cast<unsigned int>(header.challenge));
		if(statsOn())
		{
			mTrafficStatsIncoming.countPacket();
			mTrafficStatsIncoming.countCommandsInPacket(header.commandCount);
		}
		mCurrentTime = WrapTime::diff(now, mTimeBase);
		mServerSentTime = header.sentTime;
		// The datagram must carry the same challenge that finishDatagram() writes into outgoing
		// headers. Otherwise it is dropped whole, with nothing executed or acknowledged.
		if(header.challenge != mChallenge)
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"rejected incoming. mChallenge does not fit: %d", mChallenge);
			return;
		}
		if(header.commandCount >= 2)
			RELAYKIT_PEER_LOG(DebugLevel::ALL, L"+++ commandCount: %d", static_cast<int>(header.commandCount));

		// Commands are parsed into a local vector before the first one runs, so they survive a
		// listener that ends the connection and frees the peer's queues. If one is malformed, its
		// length cannot be relied on to find the next, so parsing stops there; the ones before it
		// still run.
		JVector<EnetCommand> commands(header.commandCount ? header.commandCount : 1, 10);
		int at = EnetWire::headerBytes(header.flags);
		for(int n = 0; n < header.commandCount; ++n)
		{
			EnetCommand command;
			const int used = EnetCommand::parse(data + at, length - at, command);
			if(!used)
			{
				RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"dropped the rest of a datagram: command %d of %d does not fit its %d remaining bytes", n + 1, static_cast<int>(header.commandCount), length - at);
				break;
			}
			at += used;
			// The server assigns the peer id in the first two payload bytes. It is taken only
			// while the id is still -1, so a repeated verify-connect does not change it; later
			// outgoing headers carry it.
			if(command.commandType == Type::VERIFY_CONNECT && mPeerId == -1)
				mPeerId = Wire::getShort(command.payload.data());
			command.sentTime = header.sentTime;
			commands.addElement(std::move(command));
		}

		for(unsigned int i = 0; i < commands.getSize(); ++i)
		{
			EnetCommand& command = commands[i];
			const bool payloadType = command.commandType == Type::SEND_RELIABLE || command.commandType == Type::SEND_UNRELIABLE || command.commandType == Type::SEND_FRAGMENT;
			// A command for a channel this peer does not have is dropped, but a reliable one is
			// still acknowledged below, or the server would resend it for ever.
			if(payloadType && command.channelId >= mChannelRecords)
				RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"dropped a command for channel %d: out of range", static_cast<int>(command.channelId));
			else
				execute(command);
			// A disconnect inside execute stops the peer; nothing is left to acknowledge.
			if(mPeerState == PeerState::DISCONNECTED || !mChannels)
				break;
			if(command.isReliable())
			{
				// Duplicates and outdated commands are acknowledged too. The server repeats a
				// command because an acknowledgement went missing, and would go on doing so
				// without a new one.
				queueOutgoingAcknowledgement(EnetCommand::makeAck(command, header.sentTime));
				if(statsOn())
				{
					mTrafficStatsOutgoing.countControlCommand(EnetWire::ACK_BYTES);
					mTrafficStatsIncoming.setTimestampOfLastReliableCommand(now);
				}
			}
		}
	}

	// Connection commands take effect at once, while payloads are only stored until
	// dispatchIncomingCommands() delivers them. Several cases can end the connection, so the
	// caller must check the state and the channels afterwards.
	void EnetPeer::execute(EnetCommand& command)
	{
		switch(command.commandType)
		{
		case Type::ACK:
		{
			RELAYKIT_PEER_LOG(DebugLevel::ALL, L"CT_ACK");
			if(statsOn())
				mTrafficStatsIncoming.countControlCommand(command.commandLength);
			mTrafficStatsIncoming.setTimestampOfLastAck(getTimeMilliseconds());
			mTimeOfLastAck = mCurrentTime;
			mCurrentTime = WrapTime::diff(getTimeMilliseconds(), mTimeBase);
			EnetCommand removed;
			// A repeated acknowledgement finds no command and yields no round trip sample.
			if(!removeSentReliableCommand(command.ackReceivedReliableSequenceNumber, command.channelId, removed))
				break;
			// The acknowledgement echoes the sent time of the datagram it answers, so a resend
			// does not distort the sample: sent at 1000 and again at 1300, an echo of 1300
			// arriving at 1380 gives 80, not 380.
			const int sample = WrapTime::diff(mCurrentTime, command.ackReceivedSentTime);
			if(removed.commandType == Type::SERVER_TIME)
			{
				// A sample slower than the estimate would make the server time less exact, so the
				// request is repeated. After SERVER_TIME_RETRIES repeats the next sample is taken
				// whatever its length.
				if(mRoundTripTime < sample && mServerTimeRetries < SERVER_TIME_RETRIES)
				{
					++mServerTimeRetries;
					fetchServerTimestamp();
				}
				else
				{
					// Assumes the server's datagram travelled for half the round trip. A server
					// time of 50000 and a sample of 80 make it 50040 now; with the local clock at
					// 20000 the offset is 30040.
					mServerTimeOffset = WrapTime::diff(WrapTime::add(mServerSentTime, sample >> 1), getTimeMilliseconds());
					mServerTimeAvailable = true;
					mServerTimeRetries = 0;
				}
				// Server time samples set the offset only and do not enter the round trip
				// estimate.
				break;
			}
			// For a connect the sample then replaces the estimate outright, so that the first
			// measurement is not blended with the starting value.
			updateRoundTripTimeAndVariance(sample);
			// The peer's own disconnect has been acknowledged, so the socket that disconnect()
			// kept open can be closed and the end reported.
			if(mPeerState == PeerState::DISCONNECTING && removed.commandType == Type::DISCONNECT)
			{
				RELAYKIT_PEER_LOG(DebugLevel::ALL, L"DISCONNECT COMPLETE");
				stopConnection();
				reportStatus(StatusCode::DISCONNECT);
			}
			else if(removed.commandType == Type::CONNECT)
				mRoundTripTime = sample;
			break;
		}
		case Type::CONNECT:
		case Type::PING:
			if(statsOn())
				mTrafficStatsIncoming.countControlCommand(command.commandLength);
			break;
		case Type::VERIFY_CONNECT:
			RELAYKIT_PEER_LOG(DebugLevel::ALL, L"CT_VERIFYCONNECT");
			if(statsOn())
				mTrafficStatsIncoming.countControlCommand(command.commandLength);
			// The state test keeps a repeated verify-connect from sending the init request twice.
			// The request is queued directly and not through send(), so it is not split into
			// fragments; maxInitRequestBytes() gives the room it has.
			if(mPeerState == PeerState::CONNECTING)
			{
				EnetCommand init(Type::SEND_RELIABLE, mInitRequest.data(), mInitRequest.size(), 0);
				if(statsOn())
					mTrafficStatsOutgoing.countControlCommand(init.commandLength);
				queueOutgoingReliableCommand(std::move(init));
				mPeerState = PeerState::CONNECTED;
			}
			break;
		case Type::DISCONNECT:
		{
			if(statsOn())
				mTrafficStatsIncoming.countControlCommand(command.commandLength);
			int status = StatusCode::DISCONNECT_BY_SERVER;
			if(command.reservedByte == 1)
				status = StatusCode::DISCONNECT_BY_SERVER_REASON_1;
			else if(command.reservedByte == 3)
				status = StatusCode::DISCONNECT_BY_SERVER_REASON_3;
			else
				RELAYKIT_PEER_LOG(DebugLevel::INFO, L"Info: Server sent disconnect because of a timeout. PeerId: %d   RTT/Variance: %d/%d", static_cast<int>(mPeerId), mRoundTripTime, mRoundTripTimeVariance);
			// FAILING makes disconnect() send one last unreliable command and close at once. It
			// also lifts the peer out of DISCONNECTING, a state in which disconnect() would return
			// without doing anything.
			mPeerState = PeerState::FAILING;
			reportStatus(status);
			disconnect();
			break;
		}
		case Type::SEND_RELIABLE:
			RELAYKIT_PEER_LOG(DebugLevel::ALL, L"CT_SENDRELIABLE");
			if(statsOn())
				mTrafficStatsIncoming.countReliableCommand(command.commandLength);
			queueIncomingCommand(command);
			break;
		case Type::SEND_UNRELIABLE:
			RELAYKIT_PEER_LOG(DebugLevel::ALL, L"CT_SENDUNRELIABLE");
			if(statsOn())
				mTrafficStatsIncoming.countUnreliableCommand(command.commandLength);
			queueIncomingCommand(command);
			break;
		case Type::SEND_FRAGMENT:
			if(statsOn())
				mTrafficStatsIncoming.countFragmentCommand(command.commandLength);
			if(mPeerState == PeerState::CONNECTED)
				acceptFragment(command);
			break;
		// Unknown types have no effect, though the caller still acknowledges them if they are
		// flagged reliable.
		default:
			break;
		}
	}

	// Stores a fragment and keeps the count of outstanding ones on the first fragment, the one
	// whose number is startSequenceNumber. When that count reaches 0, dispatchIncomingCommands()
	// lets the payload be assembled.
	void EnetPeer::acceptFragment(const EnetCommand& command)
	{
		// The fragment must lie inside a payload of a bounded total length, and its
		// number inside its count.
		const bool valid = command.fragmentCount > 0 && command.fragmentNumber >= 0 && command.fragmentNumber < command.fragmentCount
			&& command.totalLength > 0 && command.totalLength <= mpSettings->maxIncomingMessageBytes && command.fragmentCount <= command.totalLength
			&& command.fragmentOffset >= 0 && command.fragmentOffset < command.totalLength
			&& command.payload.size() <= command.totalLength - command.fragmentOffset;
		if(!valid)
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"Error: Received fragment has bad size");
			return;
		}
		// A refused fragment is outdated or a duplicate; counting it would bring the counter to 0
		// while parts are still missing.
		if(!queueIncomingCommand(command))
			return;
		JVector<EnetCommand>& queue = mChannels[command.channelId].incomingReliableCommands;
		const int start = command.startSequenceNumber;
		const unsigned int firstIndex = lowerBound(queue, start, byReliable);
		// Until the first fragment is here there is no counter to lower. The others simply wait in
		// the queue and are counted when it arrives.
		if(firstIndex >= queue.getSize() || queue[firstIndex].reliableSequenceNumber != start || queue[firstIndex].commandType != Type::SEND_FRAGMENT)
			return;
		EnetCommand& first = queue[firstIndex];
		if(first.startSequenceNumber != start)
			return;
		// Computed in 64 bits, since a start number and a count taken from the wire could overflow
		// an int.
		const long long last = static_cast<long long>(start) + first.fragmentCount - 1;
		// The first fragment counts itself and those that came before it. With start 10 and a
		// counter of 3, the arrival order 11, 12, 10 leaves the first two uncounted, then 10 takes
		// the counter to 2, and the stored 11 and 12 take it to 0. In the order 10, 12, 11 each
		// arrival lowers it by one.
		if(command.reliableSequenceNumber == start)
		{
			--first.fragmentsRemaining;
			for(unsigned int i = firstIndex + 1; i < queue.getSize() && first.fragmentsRemaining > 0; ++i)
			{
				const EnetCommand& stored = queue[i];
				if(stored.reliableSequenceNumber > last)
					break;
				if(stored.commandType == Type::SEND_FRAGMENT && stored.startSequenceNumber == start)
					--first.fragmentsRemaining;
			}
		}
		else if(command.reliableSequenceNumber > start && command.reliableSequenceNumber <= last)
			--first.fragmentsRemaining;
	}

	// Sorts a payload command into its channel's queue: reliable ones by reliable number,
	// unreliable ones by unreliable number. Gaps are allowed and left to the dispatcher. The
	// result matters to acceptFragment(), which counts a fragment only on true.
	bool EnetPeer::queueIncomingCommand(const EnetCommand& command)
	{
		if(!mChannels)
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"channels are NULL");
			return false;
		}
		if(command.channelId >= mChannelRecords)
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"received command for non-existing channel!");
			return false;
		}
		EnetChannelState& channel = mChannels[command.channelId];
		if(command.flags == EnetCommand::FLAG_RELIABLE)
		{
			if(command.reliableSequenceNumber < channel.incomingReliableSequenceNumber)
			{
				RELAYKIT_PEER_LOG(DebugLevel::ALL, L"old pCommand. not saved. incomingReliableSequenceNumber: %d", channel.incomingReliableSequenceNumber);
				return false;
			}
			JVector<EnetCommand>& queue = channel.incomingReliableCommands;
			// Datagrams may arrive out of order, so the search yields both the place to insert and
			// the one spot where a duplicate would sit.
			const unsigned int position = lowerBound(queue, command.reliableSequenceNumber, byReliable);
			if(position < queue.getSize() && queue[position].reliableSequenceNumber == command.reliableSequenceNumber)
			{
				RELAYKIT_PEER_LOG(DebugLevel::ALL, L"Info: pCommand was received before. not saved.");
				return false;
			}
			if(queue.getSize() == mpSettings->warningSizeIncomingReliable)
			{
				RELAYKIT_PEER_LOG(DebugLevel::WARNINGS, L"WARNING! There are %d incoming messages waiting in the local incoming reliable message queue of channel %d!", static_cast<int>(queue.getSize()), static_cast<int>(channel.channelNumber));
				reportStatus(StatusCode::QUEUE_INCOMING_RELIABLE_WARNING);
			}
			insertAt(queue, position, command);
			return true;
		}
		if(command.flags == EnetCommand::FLAG_UNRELIABLE)
		{
			// Belongs before a reliable command that was already delivered: with 5 dispatched, an
			// unreliable command carrying 4 comes too late and is dropped.
			if(command.reliableSequenceNumber < channel.incomingReliableSequenceNumber)
			{
				RELAYKIT_PEER_LOG(DebugLevel::ALL, L"Info: incoming reliable-seq# < dispatched-rel-seq#. not saved.");
				return true;
			}
			if(command.unreliableSequenceNumber <= channel.incomingUnreliableSequenceNumber)
			{
				RELAYKIT_PEER_LOG(DebugLevel::ALL, L"incoming unreliable-seq# < dispatched-unrel-seq#. not saved.");
				return true;
			}
			JVector<EnetCommand>& queue = channel.incomingUnreliableCommands;
			const unsigned int position = lowerBound(queue, command.unreliableSequenceNumber, byUnreliable);
			if(position < queue.getSize() && queue[position].unreliableSequenceNumber == command.unreliableSequenceNumber)
			{
				RELAYKIT_PEER_LOG(DebugLevel::ALL, L"unreliable pCommand was received before. not saved.");
				return false;
			}
			if(queue.getSize() == mpSettings->warningSizeIncomingUnreliable)
			{
				RELAYKIT_PEER_LOG(DebugLevel::WARNINGS, L"There are %d incoming messages waiting in the local incoming unreliable message queue of channel %d!", static_cast<int>(queue.getSize()), static_cast<int>(channel.channelNumber));
				reportStatus(StatusCode::QUEUE_INCOMING_UNRELIABLE_WARNING);
			}
			insertAt(queue, position, command);
			return true;
		}
		return false;
	}

	// Delivers at most one message per call and returns what deserializeOperation() makes of it,
	// or false when nothing is ready. Lower channels go first, and within a channel unreliable
	// messages go before reliable ones. A caller that wants the queues drained has to repeat the
	// call.
	bool EnetPeer::dispatchIncomingCommands()
	{
		if(statsOn())
			mTrafficStatsGameLevel.dispatchIncomingCommandsCalled();
		if(!mChannels)
			return false;
		for(int index = 0; index < mChannelRecords; ++index)
		{
			EnetChannelState& channel = mChannels[index];
			JVector<EnetCommand>& unreliable = channel.incomingUnreliableCommands;
			if(!unreliable.isEmpty())
			{
				const int limit = mpSettings->limitOfUnreliableCommands;
				// Drops the lowest numbers and keeps the newest: with a limit of 20 and 50
				// waiting, the first 30 go. A limit of 0 or below keeps everything.
				if(limit > 0 && unreliable.getSize() > static_cast<unsigned int>(limit))
					removeFront(unreliable, unreliable.getSize() - static_cast<unsigned int>(limit));
				for(unsigned int i = 0; i < unreliable.getSize();)
				{
					const EnetCommand& command = unreliable[i];
					// With reliable number 5 dispatched last, a command carrying 4 is removed, one
					// carrying 6 stays until 6 is delivered, and one carrying 5 goes out now. The
					// index is not advanced after a removal, as the next command slides into the
					// same place.
					if(command.unreliableSequenceNumber < channel.incomingUnreliableSequenceNumber || command.reliableSequenceNumber < channel.incomingReliableSequenceNumber)
					{
						unreliable.removeElementAt(i);
						continue;
					}
					if(command.reliableSequenceNumber > channel.incomingReliableSequenceNumber)
					{
						RELAYKIT_PEER_LOG(DebugLevel::ALL, L"command to dispatch not yet needed");
						++i;
						continue;
					}
					// The channel is brought up to date before the listener runs, since it may not
					// exist afterwards. Lower unreliable numbers arriving from now on are refused
					// by queueIncomingCommand().
					channel.incomingUnreliableSequenceNumber = command.unreliableSequenceNumber;
					mByteCountCurrentDispatch = command.commandLength;
					// Taken out first: the listener may end the connection and free the channels.
					const EnetCommand taken = takeAt(unreliable, i);
					return deserializeOperation(taken.payload.data(), taken.payload.size());
				}
			}

			JVector<EnetCommand>& reliable = channel.incomingReliableCommands;
			while(!reliable.isEmpty())
			{
				const EnetCommand& command = reliable[0];
				// Includes the number dispatched last, which queueIncomingCommand() still lets in.
				if(command.reliableSequenceNumber <= channel.incomingReliableSequenceNumber)
				{
					RELAYKIT_PEER_LOG(DebugLevel::ALL, L"skipped dispatching of old command");
					reliable.removeElementAt(0);
					continue;
				}
				// Reliable messages are delivered without gaps: after 5, a waiting 7 stays until 6
				// has come. Only this channel is held up; the loop goes on to the next one.
				if(command.reliableSequenceNumber != channel.incomingReliableSequenceNumber + 1)
				{
					RELAYKIT_PEER_LOG(DebugLevel::ALL, L"do not dispatch if that command is not the very next one available (this is reliable)");
					break;
				}
				if(command.commandType != Type::SEND_FRAGMENT)
				{
					channel.incomingReliableSequenceNumber = command.reliableSequenceNumber;
					mByteCountCurrentDispatch = command.commandLength;
					const EnetCommand taken = takeAt(reliable, 0);
					return deserializeOperation(taken.payload.data(), taken.payload.size());
				}
				// The ascending order puts a payload's first fragment at the front, and that one
				// holds the counter. While parts are missing, later reliable messages of this
				// channel wait too.
				if(command.fragmentsRemaining > 0)
					break;
				return dispatchFragments(channel);
			}
		}
		return false;
	}

	// Joins the fragments at the front of the queue and delivers the payload. It expects the
	// counter of the first one to be 0, but verifies the whole set before copying; on a mismatch
	// the queue stays as it is and false is returned.
	bool EnetPeer::dispatchFragments(EnetChannelState& channel)
	{
		JVector<EnetCommand>& queue = channel.incomingReliableCommands;
		const EnetCommand& first = queue[0];
		RELAYKIT_PEER_LOG(DebugLevel::ALL, L"\n\n all fragments received, starting to assemble...");
		RELAYKIT_PEER_LOG(DebugLevel::ALL, L"fragmentSequenceNr: %d", first.startSequenceNumber);
		// Copied into locals because first refers into the queue, which removeFront() rebuilds
		// below.
		const int start = first.startSequenceNumber;
		const int count = first.fragmentCount;
		const int total = first.totalLength;
		// The fragments are the first count commands of the ascending queue, each a
		// slice of the same payload.
		bool complete = count > 0 && static_cast<unsigned int>(count) <= queue.getSize();
		for(int k = 0; complete && k < count; ++k)
		{
			const EnetCommand& fragment = queue[static_cast<unsigned int>(k)];
			// acceptFragment() checked each fragment only against its own fields. Here they must
			// agree with the first one on count and total length, since the buffer is sized by
			// that total and the copy below relies on each slice lying inside it.
			complete = fragment.commandType == Type::SEND_FRAGMENT && fragment.reliableSequenceNumber == start + k && fragment.startSequenceNumber == start
				&& fragment.fragmentCount == count && fragment.totalLength == total && fragment.fragmentOffset >= 0
				&& fragment.fragmentOffset <= total - fragment.payload.size();
		}
		if(!complete)
		{
			RELAYKIT_PEER_LOG(DebugLevel::FATAL, L"command.fragmentsRemaining was 0, but not all fragments are found to be combined!");
			return false;
		}
		ByteBuffer assembled(total);
		for(int k = 0; k < count; ++k)
		{
			const EnetCommand& fragment = queue[static_cast<unsigned int>(k)];
			if(!fragment.payload.empty())
				std::memcpy(assembled.data() + fragment.fragmentOffset, fragment.payload.data(), static_cast<std::size_t>(fragment.payload.size()));
		}
		removeFront(queue, static_cast<unsigned int>(count));
		RELAYKIT_PEER_LOG(DebugLevel::ALL, L"assembled fragmented payload. Dispatching Now.");
		// The payload used up one number per fragment: start 10 and count 3 set this to 12, and 13
		// is awaited next. This happens before delivery, as the listener may free the channel.
		channel.incomingReliableSequenceNumber = start + count - 1;
		mByteCountCurrentDispatch = total + EnetWire::COMMAND_HEADER_BYTES * count;
		return deserializeOperation(assembled.data(), assembled.size());
	}

	// A connected peer sends a reliable disconnect and stays in DISCONNECTING until execute() sees
	// its acknowledgement. In other states the command is sent once, unconnected and without
	// waiting, and the socket is closed. Repeated calls do nothing.
	void EnetPeer::disconnect()
	{
		RELAYKIT_PEER_LOG(DebugLevel::ALL, L"");
		if(mPeerState == PeerState::DISCONNECTED || mPeerState == PeerState::DISCONNECTING)
			return;
		// Waiting data is discarded, so the disconnect does not queue behind it and old
		// unacknowledged commands cannot time out during the shutdown.
		clearAllQueues();
		const bool connected = mPeerState == PeerState::CONNECTED;
		EnetCommand command(Type::DISCONNECT, nullptr, 0, EnetWire::INTERNAL_CHANNEL);
		command.flags = connected ? EnetCommand::FLAG_RELIABLE : EnetCommand::FLAG_UNCONNECTED;
		if(mPeerState == PeerState::FAILING)
			command.reservedByte = EnetWire::DISCONNECT_REASON_FAILING;
		if(statsOn())
			mTrafficStatsOutgoing.countControlCommand(command.commandLength);
		if(connected)
			queueOutgoingReliableCommand(std::move(command));
		else
			queueOutgoingUnreliableCommand(std::move(command));
		// Sent right here because the socket may be closed a few lines further on.
		sendOutgoingCommands();
		// The state is read again, since a listener called while sending may have ended the
		// connection. If it is already DISCONNECTED, nothing is closed or reported a second time.
		if(connected && mPeerState == PeerState::CONNECTED)
			mPeerState = PeerState::DISCONNECTING;
		else if(mPeerState != PeerState::DISCONNECTED)
		{
			stopConnection();
			reportStatus(StatusCode::DISCONNECT);
		}
	}

	void EnetPeer::onConnect(int error)
	{
		PeerBase::onConnect(error);
		if(error)
		{
			reportStatus(StatusCode::CONNECT_FAILED);
			return;
		}
		// A reopened socket of a running connection sends no new connect.
		if(mPeerState != PeerState::DISCONNECTED)
			return;
		nByte payload[EnetWire::CONNECT_PAYLOAD_BYTES];
		EnetWire::writeConnectPayload(payload, mpSettings->channelCount);
		EnetCommand connect(Type::CONNECT, payload, sizeof(payload), EnetWire::INTERNAL_CHANNEL);
		if(statsOn())
			mTrafficStatsOutgoing.countControlCommand(connect.commandLength);
		// Starts the handshake. Being reliable, the connect is resent until acknowledged; the
		// server's verify-connect then makes execute() queue the init request.
		queueOutgoingReliableCommand(std::move(connect));
		// Has to leave DISCONNECTED, as sendOutgoingCommands() sends nothing in that state and the
		// connect would stay queued.
		mPeerState = PeerState::CONNECTING;
	}

	void EnetPeer::fetchServerTimestamp()
	{
		if(mPeerState == PeerState::DISCONNECTED || mPeerState == PeerState::DISCONNECTING)
		{
			RELAYKIT_PEER_LOG(DebugLevel::WARNINGS, L"called in a disconnected state. Relay can't fetch the servertime while disconnected and will ignore this call. Please repeat it, when you are connected.");
			reportStatus(StatusCode::SEND_ERROR);
			return;
		}
		// An empty reliable command on the last record, the internal channel. The answer is its
		// acknowledgement, from which execute() works out the clock offset.
		send(Type::SERVER_TIME, nullptr, 0, static_cast<nByte>(mChannelRecords - 1));
	}

	// Counts the user channels and leaves out the internal record at the end. -1 means that no
	// channels exist, as opposed to 0 for empty queues. Fragments count one by one.
	int EnetPeer::getQueuedIncomingReliableCount() const
	{
		if(!mChannels)
			return -1;
		int n = 0;
		for(int i = 0; i < mChannelRecords - 1; ++i)
			n += static_cast<int>(mChannels[i].incomingReliableCommands.getSize());
		return n;
	}

	int EnetPeer::getQueuedIncomingCount() const
	{
		if(!mChannels)
			return -1;
		int n = getQueuedIncomingReliableCount();
		for(int i = 0; i < mChannelRecords - 1; ++i)
			n += static_cast<int>(mChannels[i].incomingUnreliableCommands.getSize());
		return n;
	}

	// Covers commands not yet written to a datagram. Acknowledgements and sent commands still
	// awaiting theirs are left out.
	int EnetPeer::getQueuedOutgoingCount() const
	{
		if(!mChannels)
			return -1;
		int n = 0;
		for(int i = 0; i < mChannelRecords - 1; ++i)
			n += static_cast<int>(mChannels[i].outgoingReliableCommands.getSize() + mChannels[i].outgoingUnreliableCommands.getSize());
		return n;
	}

	// Keeps the channel records, unlike cleanup(), so that disconnect() can still queue its own
	// command afterwards.
	void EnetPeer::clearAllQueues()
	{
		mOutgoingAcknowledgements.removeAllElements();
		mSentReliableCommands.removeAllElements();
		for(int i = 0; i < mChannelRecords && mChannels; ++i)
			mChannels[i].clearQueues();
	}

	void EnetPeer::cleanup()
	{
		mDatagram.release();
		MemoryManagement::deallocateArray(mChannels);
		// The null pointer is how the other methods notice that a listener has ended the
		// connection under them, so it must be set together with the deallocation.
		mChannels = nullptr;
		mChannelRecords = 0;
		mOutgoingAcknowledgements.removeAllElements();
		mSentReliableCommands.removeAllElements();
		PeerBase::cleanup();
	}

	void EnetPeer::reset()
	{
		PeerBase::reset();
		// A channel count outside 1 to 254 falls back to 20. One record is added for the internal
		// channel, so 254 user channels make 255 records and the numbers given out below still fit
		// a byte.
		const int count = mpSettings->channelCount > 0 && mpSettings->channelCount < 255 ? mpSettings->channelCount : 20;
		mChannelRecords = count + 1;
		mChannels = MemoryManagement::allocateArray<EnetChannelState>(static_cast<std::size_t>(mChannelRecords));
		for(int i = 0; i < mChannelRecords; ++i)
			mChannels[i].channelNumber = static_cast<nByte>(i);
		mResentCount = 0;
		mServerTimeRetries = 0;
	}
}
