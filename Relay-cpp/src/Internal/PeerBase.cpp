// Realtime kit, peer layer: PeerBase.
#include "Internal/PeerBase.h"

#include <cstdlib>
#include <cstring>

#include <openssl/crypto.h>

#include "BaseCharString.h"
#include "Dictionary.h"
#include "EGTime.h"
#include "Internal/InitRequest.h"
#include "Internal/KeyExchange.h"
#include "Internal/MessageBody.h"
#include "Internal/PayloadCipher.h"
#include "Internal/WrapTime.h"
#include "Serializer.h"

namespace RelayKit::Relay::Internal
{
	using namespace Common;

	// Drives the connection life cycle and the message framing that the derived peers share. A
	// started connection leads through onConnect to the init request, and the init response then
	// triggers the server-time fetch and the CONNECT status. Outgoing operations are checked,
	// serialised, encrypted on request and handed to the derived send; incoming payloads go by
	// message type to the listener or to the key exchange. The settings object is shared state
	// holding the payload key, the listener and the init bytes. The connection pointer starts null
	// and must be set before connect or service is called.
	PeerBase::PeerBase(std::shared_ptr<PeerSettings> settings, DebugLogger& logger, nByte connectionProtocol, int packageHeaderSize)
		: mpSettings(static_cast<std::shared_ptr<PeerSettings>&&>(settings)), mLogger(logger),
		  mTrafficStatsIncoming(packageHeaderSize), mTrafficStatsOutgoing(packageHeaderSize),
		  mpPingResults(std::make_shared<PingResults>()), mConnectionProtocol(connectionProtocol)
	{
		mTimeBase = mChallenge = getTimeMilliseconds();
	}

	PeerBase::~PeerBase()
	{
		if(mpConnection)
		{
			// The derived part is already destroyed here, so the listener is detached before the
			// stop to keep callbacks away from it.
			mpConnection->setListener(nullptr);
			mpConnection->stopConnection();
			mpConnection->release();
		}
		mPrivateKey.wipe();
	}

	void PeerBase::reportStatus(int statusCode)
	{
		if(mpSettings->listener)
			mpSettings->listener->onStatusChanged(statusCode);
	}

	void PeerBase::updateBusySending()
	{
		mBusySending = mpConnection->isSendCompletionPending();
	}

	bool PeerBase::connect(const JString& address, const JString& applicationId, const Object& customData)
	{
		RELAYKIT_PEER_LOG(DebugLevel::INFO, L"address: %ls", address.cstr());
		// This tests the stored state, so a peer that is still FAILING is refused too until it has
		// been disconnected.
		if(mPeerState != PeerState::DISCONNECTED)
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"failed: Peer is already connected!");
			return false;
		}
		reset();
		mServerAddress = address;

		const ANSIString id(applicationId.length() ? applicationId : JString(L"Lite"));
		// The id takes at most 32 bytes from offset 9; a 40-byte id is cut to its first 32.
		std::memcpy(mpSettings->initBytes + 9, id.cstr(), id.size() < 32 ? id.size() : 32);
		// The id is kept as given, so the "Lite" default goes only into the binary init bytes and
		// an empty id reaches the text request empty.
		mApplicationId = applicationId;
		mCustomInitData = customData;
		mIPv6 = false;

		if(customData.getType() != TypeCode::EG_NULL)
		{
			// The text request must leave in one piece; measured with the longest (IPv6) form.
			ByteBuffer probe;
			if(!InitRequest::buildText(applicationId, address, true, mpSettings->initBytes[4], customData, probe))
			{
				RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"failed: the custom init data cannot be serialised");
				return false;
			}
			// With a limit of 1200, a probe of 1200 bytes passes and one of 1201 is refused; a
			// negative limit skips the test.
			if(maxInitRequestBytes() >= 0 && probe.size() > maxInitRequestBytes())
			{
				RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"failed: the init request of %d bytes does not fit one datagram (at most %d bytes)", probe.size(), maxInitRequestBytes());
				return false;
			}
		}

		if(!mpConnection->startConnection(address, applicationId))
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"failed: RelayConnect::startConnection() failed.");
			return false;
		}
		// Success means only that the transport has started; this method does not move the peer
		// state on.
		return true;
	}

	// The init request is built here because the address family is known only once the transport
	// has connected. An error is logged but does not stop the request from being built.
	void PeerBase::onConnect(int error)
	{
		if(error)
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"%u", static_cast<unsigned int>(error));
		mIPv6 = mpConnection->isIPv6();
		// The top bit of byte 5 carries the address family and the other seven are kept: 0x41
		// becomes 0xC1 for IPv6 and returns to 0x41 for IPv4. Both branches are needed because the
		// settings keep the bit from the previous connection.
		if(mIPv6)
			mpSettings->initBytes[5] |= 0x80;
		else
			mpSettings->initBytes[5] &= 0x7F;
		if(mCustomInitData.getType() == TypeCode::EG_NULL)
			mInitRequest.assign(mpSettings->initBytes, PeerSettings::INIT_BYTES);
		else if(!InitRequest::buildText(mApplicationId, mServerAddress, mIPv6, mpSettings->initBytes[4], mCustomInitData, mInitRequest))
			mInitRequest.release();
	}

	void PeerBase::onSendComplete(int error)
	{
		mBusySending = false;
		if(!error)
			return;
		const bool closed = error == ConnectError::NETWORK_DOWN || error == ConnectError::CONNECTION_CLOSED;
		// Any send error ends an attempt that is still connecting, while an established peer fails
		// only when the socket is gone. The state changes before the report, so a listener asking
		// for it in the callback sees DISCONNECTING.
		if(mPeerState == PeerState::CONNECTING || closed)
			mPeerState = PeerState::FAILING;
		reportStatus(closed ? StatusCode::SEND_ERROR_CLOSED : StatusCode::SEND_ERROR);
		// The teardown follows the report, so the listener hears SEND_ERROR_CLOSED first and
		// DISCONNECT second.
		if(closed)
			onDisconnected();
	}

	void PeerBase::onDisconnected()
	{
		RELAYKIT_PEER_LOG(DebugLevel::ALL, L"");
		// Stopping comes before the report, so the listener already finds the peer DISCONNECTED
		// when the status arrives.
		stopConnection();
		reportStatus(StatusCode::DISCONNECT);
	}

	void PeerBase::stopConnection()
	{
		mpConnection->stopConnection();
		cleanup();
		mTimeBase = mChallenge = getTimeMilliseconds();
		// The stopped socket reports no completion for what it had taken.
		mBusySending = false;
	}

	void PeerBase::cleanup()
	{
		mPeerState = PeerState::DISCONNECTED;
		// A key from the exchange belongs to one connection and goes with it, whereas a key given
		// through setEncryptionKey stays for the next one.
		if(mpSettings->keyFromExchange)
			mpSettings->clearEncryptionKey();
		mPrivateKey.wipe();
	}

	void PeerBase::reset()
	{
		RELAYKIT_PEER_LOG(DebugLevel::ALL, L"");
		cleanup();
		mPeerId = -1;
		mTimeBase = mChallenge = getTimeMilliseconds();
		mRoundTripTime = 300;
		mBusySending = false;
		mServerTimeOffset = 0;
		mServerTimeAvailable = false;
		// A new connection is not initialised until its own init response arrives.
		mInitialised = false;
	}

	// The socket is polled first, so what it delivers can be dispatched in the same call. Sending
	// comes last, so operations that the listener queues during dispatch can leave at once. Both
	// loops end only when the derived method returns false, which it must do once it has no more
	// work.
	void PeerBase::service(bool dispatch)
	{
		serviceBasic();
		RELAYKIT_PEER_LOG(DebugLevel::ALL, dispatch ? L"dispatch == true" : L"dispatch == false");
		if(dispatch)
			while(dispatchIncomingCommands())
				;
		while(sendOutgoingCommands())
			;
	}

	void PeerBase::serviceBasic()
	{
		mpConnection->service();
		// Taken out under the lock, reported outside it: a listener may ping again.
		JVector<JString> addresses;
		JVector<int> times;
		{
			std::lock_guard<std::mutex> lock(mpPingResults->mutex);
			if(mpPingResults->times.isEmpty())
				return;
			// Both lists are taken in the same locked section because an address and its time are
			// paired by index.
			addresses = static_cast<JVector<JString>&&>(mpPingResults->addresses);
			times = static_cast<JVector<int>&&>(mpPingResults->times);
			// The code does not rely on a moved-from vector being empty; leftovers would be
			// reported a second time.
			mpPingResults->addresses = JVector<JString>();
			mpPingResults->times = JVector<int>();
		}
		// Bounding the index by both sizes skips an unpaired entry, and the listener is tested for
		// each result because a callback may change it.
		for(unsigned int i = 0; i < times.getSize() && i < addresses.getSize(); ++i)
			if(mpSettings->listener)
				mpSettings->listener->onPingResult(addresses[i], static_cast<unsigned int>(times[i]));
	}

	// The checks come before any serialising, so a refused operation leaves nothing behind. True
	// means the message was handed to send, which returns nothing, and not that it has gone out.
	bool PeerBase::opCustom(const OperationRequest& request, bool sendReliable, nByte channelId, bool encrypt, nByte messageType)
	{
		RELAYKIT_PEER_LOG(DebugLevel::ALL, L"");
		if(encrypt && !mpSettings->encryptionAvailable)
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"failed - exchange keys first to enable encryption!");
			return false;
		}
		// The stored state counts here, so a peer that getPeerState still reports as INITIALISING
		// is let through.
		if(mPeerState != PeerState::CONNECTED)
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"failed - call Connect() first!");
			return false;
		}
		// Channels count from 0: with a channelCount of 2, ids 0 and 1 pass and 2 is refused.
		if(channelId >= mpSettings->channelCount)
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"failed - channelId %d is out of channel-count bounds %d-%d)", static_cast<int>(channelId), 0, mpSettings->channelCount - 1);
			return false;
		}
		ByteBuffer bytes;
		if(!serializeOperation(request, bytes, encrypt, messageType))
			return false;
		// A serializeOperation override that succeeds without producing bytes sends nothing, and
		// the call still returns true.
		if(!bytes.empty())
			send(sendReliable ? SEND_RELIABLE : SEND_UNRELIABLE, bytes.data(), bytes.size(), channelId);
		return true;
	}

	bool PeerBase::serializeOperation(const OperationRequest& request, ByteBuffer& out, bool encrypt, nByte messageType)
	{
		RELAYKIT_PEER_LOG(DebugLevel::ALL, L"");
		Serializer body;
		if(!MessageBody::writeOperationRequest(request, body))
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"failed due to a data type, not supported by protocol");
			return false;
		}
		if(encrypt && mpSettings->encryptionAvailable && mpSettings->encryptionKey)
		{
			ByteBuffer cipher;
			if(!PayloadCipher::encrypt(mpSettings->encryptionKey, body.getData(), body.getSize(), cipher))
			{
				RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"failed: the operation could not be encrypted");
				return false;
			}
			// The two framing bytes stay unencrypted because the reader needs the flag before it
			// can decrypt. A 20-byte body pads to 32 and gives a 34-byte message.
			out.allocate(2 + cipher.size());
			// Bit 7 is added to the type, so OPERATION (2) goes out as 0x82.
			out.data()[1] = static_cast<nByte>(messageType | MessageType::ENCRYPTED);
			std::memcpy(out.data() + 2, cipher.data(), static_cast<std::size_t>(cipher.size()));
		}
		else
		{
			out.allocate(2 + body.getSize());
			out.data()[1] = messageType;
			if(body.getSize())
				std::memcpy(out.data() + 2, body.getData(), static_cast<std::size_t>(body.getSize()));
		}
		out.data()[0] = MessageType::MAGIC;
		return true;
	}

	// False is returned only for a frame that is too short or has the wrong first byte. A body
	// dropped further down, or an unknown message type, still yields true.
	bool PeerBase::deserializeOperation(const nByte* data, int length)
	{
		if(!data || length <= 1)
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"failed: UDP/TCP data too short! %d", length);
			return false;
		}
		if(data[0] != MessageType::MAGIC)
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"failed: MagicNumber should be 0xF3, but it is %X ", static_cast<unsigned int>(data[0]));
			return false;
		}
		// The second byte is split into type and flag: 0x83 is an OPERATION_RESPONSE with an
		// encrypted body.
		const nByte type = data[1] & 0x7F;
		const bool encrypted = (data[1] & MessageType::ENCRYPTED) != 0;
		RELAYKIT_PEER_LOG(DebugLevel::ALL, L"bodyBuff: %d, msgType: %d (event = %d)", length, static_cast<int>(type), static_cast<int>(MessageType::EVENT));
		switch(type)
		{
		case MessageType::INIT_RESPONSE:
			initCallback();
			break;
		// Both kinds share one body layout, so one reader serves them and the type decides
		// afterwards who gets the result.
		case MessageType::OPERATION_RESPONSE:
		case MessageType::INTERNAL_OPERATION_RESPONSE:
			deserializeOperationResponse(data, encrypted, length - 2, type);
			break;
		case MessageType::EVENT:
			deserializeEvent(data, encrypted, length - 2);
			break;
		default:
			break;
		}
		return true;
	}

	namespace
	{
		// The body of a message (after its two framing bytes), decrypted when it is
		// encrypted; null when it cannot be read.
		const nByte* openBody(const nByte* data, bool encrypted, int& length, const PeerSettings& settings, ByteBuffer& plain, DebugLogger& mLogger)
		{
			if(!encrypted)
				return data + 2;
			if(!settings.encryptionAvailable || !settings.encryptionKey)
			{
				RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"dropped an encrypted message of %d bytes: no payload key is in place", length);
				return nullptr;
			}
			if(!PayloadCipher::decrypt(settings.encryptionKey, data + 2, length, plain))
			{
				RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"dropped an encrypted message of %d bytes: it does not decrypt with the payload key", length);
				return nullptr;
			}
			// The padding is gone, so the caller's length must shrink as well: 32 encrypted bytes
			// may hold a 20-byte body.
			length = plain.size();
			return plain.data();
		}
	}

	void PeerBase::deserializeOperationResponse(const nByte* data, bool encrypted, int length, nByte messageType)
	{
		// This buffer owns the decrypted bytes that body may point into, so it must live until
		// parsing is done.
		ByteBuffer plain;
		const nByte* body = openBody(data, encrypted, length, *mpSettings, plain, mLogger);
		if(!body && encrypted)
			return;
		OperationResponse response(0, 0);
		if(!MessageBody::readOperationResponse(body, length, response))
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"dropped a malformed operation response of %d bytes", length);
			return;
		}
		// This class never sets the byte count, so the dispatching code must store it before
		// handing over the payload.
		if(statsOn())
			mTrafficStatsGameLevel.countResult(mByteCountCurrentDispatch);
		// Internal responses serve the engine itself: they are counted above but reach neither the
		// game's listener nor the callback timing.
		if(messageType == MessageType::INTERNAL_OPERATION_RESPONSE)
		{
			// Code 0 answers the request sent by establishEncryption; code 1 goes to a hook that
			// does nothing unless overridden.
			if(response.getOperationCode() == 0)
				deriveSharedKey(response);
			else if(response.getOperationCode() == 1)
				onInternalResponseOne(response);
			return;
		}
		// The start is taken even with statistics off, because the callback may switch them on
		// before the second test.
		const int start = getTimeMilliseconds();
		if(mpSettings->listener)
			mpSettings->listener->onOperationResponse(response);
		if(statsOn())
			mTrafficStatsGameLevel.timeForResponseCallback(response.getOperationCode(), WrapTime::diff(getTimeMilliseconds(), start));
	}

	void PeerBase::deserializeEvent(const nByte* data, bool encrypted, int length)
	{
		ByteBuffer plain;
		const nByte* body = openBody(data, encrypted, length, *mpSettings, plain, mLogger);
		if(!body && encrypted)
			return;
		EventData event(0);
		if(!MessageBody::readEvent(body, length, event))
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"dropped a malformed event of %d bytes", length);
			return;
		}
		// Counting comes before the callback, so a listener that reads the statistics finds this
		// event included.
		if(statsOn())
			mTrafficStatsGameLevel.countEvent(mByteCountCurrentDispatch);
		const int start = getTimeMilliseconds();
		if(mpSettings->listener)
			mpSettings->listener->onEvent(event);
		if(statsOn())
			mTrafficStatsGameLevel.timeForEventCallback(event.getCode(), WrapTime::diff(getTimeMilliseconds(), start));
	}

	void PeerBase::initCallback()
	{
		RELAYKIT_PEER_LOG(DebugLevel::ALL, L"< read init");
		// This is set before the report, so getPeerState no longer answers INITIALISING inside the
		// CONNECT callback.
		mInitialised = true;
		fetchServerTimestamp();
		reportStatus(StatusCode::CONNECT);
	}

	// Moves the average an eighth of the way towards the sample: from 300, a sample of 100 gives
	// 275. The division truncates, so a difference below 8 changes nothing, and negative samples
	// are ignored.
	void PeerBase::updateRoundTripTimeAndVariance(int sample)
	{
		if(sample < 0)
			return;
		// 64-bit intermediates: a sample can be any non-negative int.
		mRoundTripTime = static_cast<int>(mRoundTripTime + (static_cast<long long>(sample) - mRoundTripTime) / 8);
		// The deviation is measured against the average just updated: with 275, a sample of 100
		// and an old variance of 0, it is 175 / 4 = 43. Three quarters of the old variance are
		// kept.
		mRoundTripTimeVariance = static_cast<int>(std::llabs(static_cast<long long>(sample) - mRoundTripTime) / 4 + (static_cast<long long>(mRoundTripTimeVariance) * 3) / 4);
	}

	// Does the first half of the key exchange: the public value goes out as parameter 1 of
	// internal operation 0, and the private value waits in mPrivateKey for deriveSharedKey. True
	// means only that the request was accepted; the outcome arrives later as a status.
	bool PeerBase::establishEncryption()
	{
		RELAYKIT_PEER_LOG(DebugLevel::ALL, L"");
		ByteBuffer publicKey;
		if(!KeyExchange::generate(mPrivateKey, publicKey))
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"establishing encryption keys failed: no private value could be drawn");
			return false;
		}
		// From here until a new key is set, encrypted operations are refused and encrypted
		// messages dropped, although the old key bytes stay in place.
		mpSettings->encryptionAvailable = 0;
		Dictionary<nByte, Object> parameters;
		parameters.put(1, ValueObject<nByte*>(publicKey.data(), publicKey.size()));
		// The request goes reliably and unencrypted, since the exchange depends on its arrival and
		// no new key is agreed yet.
		if(opCustom(OperationRequest(0, parameters), true, 0, false, MessageType::INTERNAL_OPERATION))
			return true;
		mPrivateKey.wipe();
		return false;
	}

	// Does the second half of the exchange. Each path reports exactly one status, and the private
	// value is wiped whether or not a key results, so a retry has to start again with
	// establishEncryption.
	void PeerBase::deriveSharedKey(const OperationResponse& response)
	{
		if(response.getReturnCode() != 0)
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"establishing encryption keys failed. The server answered with return code %d", static_cast<int>(response.getReturnCode()));
			mPrivateKey.wipe();
			reportStatus(StatusCode::ENCRYPTION_FAILED);
			return;
		}
		const Object key = response.getParameterByKey(1);
		// The type is settled before the size is read and the data cast, because the parameter can
		// hold any value or be missing.
		const bool isBytes = key.getType() == TypeCode::BYTE && key.getDimensions() == 1 && key.getData();
		const int size = isBytes ? static_cast<int>(key.getElementCount(0)) : 0;
		// Lengths from 1 to PRIME_BYTES pass here; whether the number itself is in range is left
		// to deriveKey.
		if(!isBytes || size <= 0 || size > KeyExchange::PRIME_BYTES)
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"establishing encryption keys failed. Server's public key is NULL or has an unexpected size. Keysize is %d", size);
			mPrivateKey.wipe();
			reportStatus(StatusCode::ENCRYPTION_FAILED);
			return;
		}
		if(mPrivateKey.empty())
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"establishing encryption keys failed. No key exchange was under way");
			reportStatus(StatusCode::ENCRYPTION_FAILED);
			return;
		}
		nByte digest[KeyExchange::KEY_BYTES];
		const KeyExchange::Result result = KeyExchange::deriveKey(mPrivateKey, static_cast<const nByte*>(key.getData()), size, digest);
		mPrivateKey.wipe();
		if(result != KeyExchange::Result::OK)
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, result == KeyExchange::Result::OUT_OF_RANGE ? L"establishing encryption keys failed. Server's public key is out of range" : L"establishing encryption keys failed. The shared secret could not be computed");
			reportStatus(StatusCode::ENCRYPTION_FAILED);
			return;
		}
		// The true marks the key as exchanged, so cleanup removes it together with the connection.
		mpSettings->setEncryptionKey(digest, true);
		// The settings hold their own copy by now. OPENSSL_cleanse is used because a compiler may
		// drop a plain memset on a buffer that is not read again.
		OPENSSL_cleanse(digest, sizeof(digest));
		reportStatus(StatusCode::ENCRYPTION_ESTABLISHED);
	}

	// Results come back through mpPingResults, so the listener hears of them only when the peer is
	// next serviced.
	void PeerBase::pingServer(const JString& address, unsigned int pingAttempts)
	{
		RELAYKIT_PEER_LOG(DebugLevel::ALL, L"");
		if(!PingWorker::start(mpPingResults, address, pingAttempts, mConnectionProtocol == ConnectionProtocol::TCP ? ConnectionProtocol::TCP : ConnectionProtocol::UDP, mpSettings->maxIncomingMessageBytes))
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"failed: no ping worker could be started");
	}

	int PeerBase::getPeerState() const
	{
		if(mPeerState == PeerState::CONNECTED && !mInitialised)
			return PeerState::INITIALISING;
		if(mPeerState == PeerState::FAILING)
			return PeerState::DISCONNECTING;
		return mPeerState;
	}

	bool PeerBase::setEncryptionKey(const nByte* secret, int length)
	{
		if(!secret || length < PeerSettings::KEY_BYTES)
		{
			RELAYKIT_PEER_LOG(DebugLevel::ERRORS, L"failed: a payload key needs %d bytes, got %d", PeerSettings::KEY_BYTES, length);
			return false;
		}
		// Marked as not exchanged, the key survives the cleanup in connect and can therefore be
		// set beforehand.
		mpSettings->setEncryptionKey(secret, false);
		return true;
	}

	void PeerBase::resetTrafficStats()
	{
		// The package header size is read from the old counter and carried over, as it is fixed
		// per transport and not a statistic.
		mTrafficStatsIncoming = TrafficStatsCounter(mTrafficStatsIncoming.getPackageHeaderSize());
		mTrafficStatsOutgoing = TrafficStatsCounter(mTrafficStatsOutgoing.getPackageHeaderSize());
		mTrafficStatsGameLevel = TrafficStatsGameLevelCounter();
		mpSettings->trafficStatsElapsedMs = 0;
		// A zero start time also stops the clock, so the elapsed time stays 0 until statistics are
		// enabled again.
		mpSettings->trafficStatsEnabledSince = 0;
	}

	void PeerBase::resetTrafficStatsMaximumCounters()
	{
		mTrafficStatsGameLevel.resetMaximumCounters();
	}
}
