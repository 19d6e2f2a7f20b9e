// Realtime kit, peer layer: TPeer.
#include "Internal/TPeer.h"

#include <cstring>
#include <utility>

#include "EGTime.h"
#include "Internal/TConnect.h"
#include "Internal/WireBytes.h"
#include "Internal/WrapTime.h"
#include "MemoryManagement.h"

namespace RelayKit::Relay::Internal
{
	using namespace Common;

	TPeer::TPeer(std::shared_ptr<PeerSettings> settings, DebugLogger& logger, nByte connectionProtocol)
		: PeerBase(std::move(settings), logger, connectionProtocol, 0)
	{
		// Done in the body, once PeerBase is built, because createConnection reads the message
		// limit from mpSettings.
		mpConnection = createConnection(this);
	}

	TPeer::~TPeer()
	{
		cleanup();
	}

	RelayConnect* TPeer::createConnection(RelayConnectListener* listener)
	{
		return MemoryManagement::allocate<TConnect>(listener, mpSettings->maxIncomingMessageBytes);
	}

	bool TPeer::serializeOperation(const OperationRequest& request, ByteBuffer& out, bool encrypt, nByte messageType)
	{
		ByteBuffer message;
		if(!PeerBase::serializeOperation(request, message, encrypt, messageType))
		{
			mByteCountLastOperation = 0;
			return false;
		}
		// Leaves room for the TCP header in front of the message. Only the magic byte is set here;
		// send() fills in the length and the two bytes after it.
		out.allocate(HEADER_BYTES + message.size());
		out.data()[0] = MESSAGE_MAGIC;
		std::memcpy(out.data() + HEADER_BYTES, message.data(), static_cast<std::size_t>(message.size()));
		// The count includes the header, as do the statistics below.
		mByteCountLastOperation = out.size();
		if(statsOn())
		{
			mTrafficStatsOutgoing.countReliableCommand(out.size());
			mTrafficStatsGameLevel.countOperation(out.size());
		}
		return true;
	}

	void TPeer::send(nByte commandType, const nByte* data, int length, nByte)
	{
		RELAYKIT_PEER_LOG(DebugLevel::ALL, L"cType: %d payloadSize: %d", static_cast<int>(commandType), length);
		// The caller must already have left header room at the front; anything shorter is dropped
		// without a report.
		if(!data || length < HEADER_BYTES)
			return;
		Operation message(data, length);
		// The length covers the header too: a 100-byte block carries 100 in bytes 1 to 4. The
		// message is only queued here; sendOutgoingCommands hands it to the connection.
		Wire::putInt(message.getData() + 1, length);
		message.getData()[5] = 0x00;
		message.getData()[6] = 0x01;
		mOutgoingMessages.addElement(std::move(message));
		// Compared with == so the warning comes once as the queue grows past the limit, with the
		// default at the 100th message, and not again for the 101st.
		if(mOutgoingMessages.getSize() == mpSettings->warningSizeOutgoingReliable)
			reportStatus(StatusCode::QUEUE_OUTGOING_RELIABLE_WARNING);
	}

	void TPeer::sendPing()
	{
		nByte ping[PING_BYTES];
		ping[0] = PING_MAGIC;
		// The ping carries the local clock. The server's answer brings it back, which lets
		// readPingAnswer compute the round trip without remembering the ping.
		Wire::putInt(ping + 1, getTimeMilliseconds());
		mBusySending = true;
		mpConnection->send(ping, PING_BYTES);
		updateBusySending();
		if(statsOn())
			mTrafficStatsOutgoing.countControlCommand(PING_BYTES);
	}

	bool TPeer::sendOutgoingCommands()
	{
		if(statsOn())
			mTrafficStatsGameLevel.sendOutgoingCommandsCalled();
		// While an earlier send is still marked busy, messages stay queued for a later call.
		if(mPeerState == PeerState::DISCONNECTED || mBusySending)
			return false;
		const int now = getTimeMilliseconds();
		// Queued messages keep the connection alive by themselves, so a ping is added only when
		// there are none. With the default interval of 2000, it goes out from 2001 ms after the
		// last send; an interval of 0 or less turns it off here.
		if(mPeerState == PeerState::CONNECTED && mOutgoingMessages.isEmpty() && mpSettings->timePingInterval > 0 && WrapTime::diff(now, mTimeOfLastSend) > mpSettings->timePingInterval)
		{
			RELAYKIT_PEER_LOG(DebugLevel::ALL, L"adding PING");
			sendPing();
			mTimeOfLastSend = now;
		}
		if(mOutgoingMessages.isEmpty())
			return false;
		mBusySending = true;
		mTimeOfLastSend = now;
		int handed = 0;
		while(!mOutgoingMessages.isEmpty())
		{
			const Operation& message = mOutgoingMessages[0];
			// WOULD_BLOCK means the connection took nothing, so the message stays at the front and
			// the order is kept. Any other result removes it; on 1 the connection holds the unsent
			// rest itself.
			if(mpConnection->send(message.getData(), message.getLength()) == ConnectError::WOULD_BLOCK)
				break;
			mOutgoingMessages.removeElementAt(0);
			++handed;
		}
		updateBusySending();
		if(handed && statsOn())
		{
			mTrafficStatsOutgoing.countPacket();
			mTrafficStatsOutgoing.countCommandsInPacket(handed);
		}
		return false;
	}

	bool TPeer::sendAcksOnly()
	{
		if(statsOn())
			mTrafficStatsGameLevel.sendOutgoingCommandsCalled();
		// Leaves the message queue alone and at most sends a keep-alive ping, and that only once
		// connected.
		if(mPeerState != PeerState::CONNECTED || mBusySending)
			return false;
		const int now = getTimeMilliseconds();
		if(mpSettings->timePingInterval > 0 && WrapTime::diff(now, mTimeOfLastSend) > mpSettings->timePingInterval)
		{
			RELAYKIT_PEER_LOG(DebugLevel::ALL, L"adding PING");
			sendPing();
			mTimeOfLastSend = now;
		}
		return false;
	}

	void TPeer::serviceBasic()
	{
		PeerBase::serviceBasic();
		// onConnect set mTimeOfLastAck when it sent the init request, so the difference is the
		// time spent waiting for the answer.
		if(mPeerState == PeerState::CONNECTING && mInitSent && mpSettings->disconnectTimeout < WrapTime::diff(getTimeMilliseconds(), mTimeOfLastAck))
		{
			// A server that takes the connection but never answers the init request.
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"no answer to the init request within the disconnect timeout");
			// Cleared before the report, so this timeout is handled once.
			mInitSent = false;
			stopConnection();
			reportStatus(StatusCode::CONNECT_FAILED);
			return;
		}
		// Read after the base class has serviced the connection, since its callbacks may have
		// changed the state.
		if(mPeerState != PeerState::CONNECTED)
			return;
		const int now = getTimeMilliseconds();
		// Measures the server's silence, because received data moves mTimeOfLastAck. With the
		// defaults, more than 2000 ms of silence sends a ping and more than 10000 ms disconnects.
		const int elapsed = WrapTime::diff(now, mTimeOfLastAck);
		if(mpSettings->disconnectTimeout < elapsed)
		{
			RELAYKIT_PEER_LOG(DebugLevel::INFO, L"disconnect due to a timeout - time: %d   time of last receive: %d", now, mTimeOfLastAck);
			mPeerState = PeerState::FAILING;
			reportStatus(StatusCode::TIMEOUT_DISCONNECT);
			onDisconnected();
		}
		else if(mpSettings->timePingInterval < elapsed)
			sendPing();
	}

	bool TPeer::dispatchIncomingCommands()
	{
		if(statsOn())
			mTrafficStatsGameLevel.dispatchIncomingCommandsCalled();
		if(mIncomingMessages.isEmpty())
			return false;
		// Takes one message per call, and takes it out of the queue before it is handled: a
		// callback that calls disconnect clears the queue, but not the message being read.
		const Operation message(std::move(mIncomingMessages[0]));
		mIncomingMessages.removeElementAt(0);
		mByteCountCurrentDispatch = message.getLength();
		return deserializeOperation(message.getData(), message.getLength());
	}

	void TPeer::onReceiveData(const nByte* data, int length, int error)
	{
		RELAYKIT_PEER_LOG(DebugLevel::ALL, L"length = %d, error = %d", length, error);
		if(error)
		{
			if(error == ConnectError::BAD_MESSAGE_LENGTH)
			{
				// The refused length is known only to the TCP class; for another connection type
				// the log shows -1.
				const TConnect* tcp = dynamic_cast<const TConnect*>(mpConnection);
				RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"closing the connection: a message header announced %lld bytes, outside %d..%d", tcp ? tcp->getBadMessageLength() : -1LL, HEADER_BYTES, mpSettings->maxIncomingMessageBytes + HEADER_BYTES);
			}
			// Every error that arrives here ends the connection, a close by the server included. A
			// read that merely found nothing is filtered out earlier, in connectedStep.
			mPeerState = PeerState::FAILING;
			reportStatus(StatusCode::RECEIVE_ERROR);
			onDisconnected();
			return;
		}
		if(!data || length <= 0)
			return;
		const int now = getTimeMilliseconds();
		mTimestampOfLastReceive = now;
		if(statsOn())
		{
			mTrafficStatsIncoming.countPacket();
			mTrafficStatsIncoming.countCommandsInPacket(1);
			mTrafficStatsIncoming.countReliableCommand(length);
		}
		// Messages wait in the queue for dispatchIncomingCommands. Ping answers are handled at
		// once, since time spent in the queue would be counted as round trip.
		if(data[0] == MessageType::MAGIC)
		{
			mIncomingMessages.addElement(Operation(data, length));
			if(mIncomingMessages.getSize() == mpSettings->warningSizeIncomingReliable)
				reportStatus(StatusCode::QUEUE_INCOMING_RELIABLE_WARNING);
		}
		else if(data[0] == PING_MAGIC && length >= PING_ANSWER_BYTES)
		{
			// Bytes 1 to 4 hold the server's time, and bytes 5 to 8 the local clock that the ping
			// carried.
			readPingAnswer(Wire::getInt(data + 1), Wire::getInt(data + 5));
			if(statsOn())
				mTrafficStatsIncoming.countControlCommand(PING_ANSWER_BYTES);
		}
		else
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"Magic number should be 0xF0 or 0xF3, but it is: 0x%X", static_cast<unsigned int>(data[0]));
		// Data with an unknown first byte gets here too, so it also counts as a sign of life for
		// the timeouts.
		mTimeOfLastAck = now;
	}

	void TPeer::readPingAnswer(int serverTime, int sentClock)
	{
		const int now = getTimeMilliseconds();
		const int sample = WrapTime::diff(now, sentClock);
		// The returned clock lies ahead of the local one, so no round trip can be derived from it.
		if(sample < 0)
			return;
		// The first sample sets the value directly, so the averaging starts from a measured time.
		if(!mServerTimeAvailable)
			mRoundTripTime = sample;
		updateRoundTripTimeAndVariance(sample);
		if(!mServerTimeAvailable)
		{
			// Assumes the answer travelled for half the round trip. With a server time of 50000, a
			// sample of 80 and a local clock of 20000, the offset is 50040 - 20000 = 30040.
			mServerTimeOffset = WrapTime::diff(WrapTime::add(serverTime, sample >> 1), now);
			mServerTimeAvailable = true;
		}
	}

	void TPeer::onInternalResponseOne(const OperationResponse& response)
	{
		const Object sent = response.getParameterByKey(1);
		const Object server = response.getParameterByKey(2);
		// Both values must be single integers before the casts below may read them as int; any
		// other type or an array is ignored.
		if(sent.getType() != TypeCode::INTEGER || server.getType() != TypeCode::INTEGER || sent.getDimensions() || server.getDimensions())
			return;
		readPingAnswer(*static_cast<const int*>(server.getData()), *static_cast<const int*>(sent.getData()));
	}

	void TPeer::fetchServerTimestamp()
	{
		if(mPeerState == PeerState::DISCONNECTED || mPeerState == PeerState::DISCONNECTING)
		{
			RELAYKIT_PEER_LOG(DebugLevel::WARNINGS, L"called in a disconnected state. Relay can't fetch the servertime while disconnected and will ignore this call. Please repeat it, when you are connected.");
			reportStatus(StatusCode::SEND_ERROR);
			return;
		}
		// Only sends the request; the answer arrives later through onReceiveData.
		sendPing();
	}

	void TPeer::onConnect(int error)
	{
		PeerBase::onConnect(error);
		if(error)
		{
			reportStatus(StatusCode::CONNECT_FAILED);
			return;
		}
		// A peer that is already connected must not send the init request again.
		if(mPeerState == PeerState::CONNECTED)
			return;
		// The init request goes through the same queue and header as any other message, so it
		// needs header room in front.
		ByteBuffer message(HEADER_BYTES + mInitRequest.size());
		message.data()[0] = MESSAGE_MAGIC;
		if(!mInitRequest.empty())
			std::memcpy(message.data() + HEADER_BYTES, mInitRequest.data(), static_cast<std::size_t>(mInitRequest.size()));
		send(0, message.data(), message.size(), 0);
		if(statsOn())
			mTrafficStatsOutgoing.countControlCommand(message.size());
		sendOutgoingCommands();
		mPeerState = PeerState::CONNECTING;
		mInitSent = true;
		// Starts the wait that serviceBasic checks; an old value from an earlier connection could
		// time out at once.
		mTimeOfLastAck = getTimeMilliseconds();
	}

	void TPeer::initCallback()
	{
		mInitSent = false;
		// Only a peer still connecting moves on, so a late answer does not revive one that is
		// disconnecting.
		if(mPeerState == PeerState::CONNECTING)
			mPeerState = PeerState::CONNECTED;
		PeerBase::initCallback();
	}

	void TPeer::disconnect()
	{
		RELAYKIT_PEER_LOG(DebugLevel::ALL, L"");
		if(mPeerState == PeerState::DISCONNECTED || mPeerState == PeerState::DISCONNECTING)
			return;
		// Messages still queued are dropped in both directions: unsent ones are not flushed, and
		// received ones are not dispatched.
		clearAllQueues();
		stopConnection();
		reportStatus(StatusCode::DISCONNECT);
	}

	void TPeer::clearAllQueues()
	{
		mOutgoingMessages.removeAllElements();
		mIncomingMessages.removeAllElements();
	}

	void TPeer::cleanup()
	{
		// Also runs from the destructor, and clears this class's own state before the base class
		// cleans up.
		mInitSent = false;
		clearAllQueues();
		PeerBase::cleanup();
	}

	void TPeer::reset()
	{
		PeerBase::reset();
		// The connection took its limit when it was created, so a limit changed in the settings
		// since then has to be passed on here.
		if(TConnect* tcp = dynamic_cast<TConnect*>(mpConnection))
			tcp->setMaxMessageBytes(mpSettings->maxIncomingMessageBytes);
	}
}
