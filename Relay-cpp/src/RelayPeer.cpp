// Realtime kit, peer layer: RelayPeer.
#include "RelayPeer.h"

#include "EGTime.h"
#include "Internal/EnetPeer.h"
#include "Internal/TPeer.h"
#include "Internal/WrapTime.h"
#include "MemoryManagement.h"

namespace RelayKit::Relay
{
	using namespace Common;

	namespace
	{
		// Chooses and holds the protocol peer and passes the public calls on to it. The
		// constructor wires the listener into the logger and the settings, then builds a TPeer or
		// an EnetPeer; connect() builds another when the protocol has changed. Tunables go into
		// the one settings object handed to each peer, while live values such as the round-trip
		// time come from the current peer. After connect(), the owner has to keep calling
		// service() to move the connection and its callbacks along.
		template<typename T, typename... Args>
		std::shared_ptr<T> makeKitShared(Args&&... args)
		{
			// The custom deleter pairs deallocate with the kit's allocate; the default one would
			// call delete on memory that did not come from a plain new.
			return std::shared_ptr<T>(MemoryManagement::allocate<T>(std::forward<Args>(args)...), [](T* p) { MemoryManagement::deallocate(p); });
		}
	}

	RelayPeer::RelayPeer(RelayListener& listener, nByte connectionProtocol)
		: mLogger(DebugLevel::WARNINGS), mpSettings(makeKitShared<Internal::PeerSettings>(&listener, nByte(0))), mConnectionProtocol(connectionProtocol)
	{
		mLogger.setListener(&listener);
		// Runs in the body because it reads mConnectionProtocol, which is declared last and so
		// initialised after the other members.
		createPeerBase();
	}

	RelayPeer::~RelayPeer()
	{
		// The peer was built with the settings and a reference to mLogger, so it is let go first;
		// mLogger itself is destroyed after this body.
		mpPeer.reset();
		mpSettings.reset();
	}

	void RelayPeer::createPeerBase()
	{
		// With an unchanged protocol the existing peer is kept, along with its state and counters.
		if(mpPeer && mpPeer->getConnectionProtocol() == mConnectionProtocol)
			return;
		// Each branch has to leave mpPeer set, since the forwarding methods use it without a null
		// check.
		if(mConnectionProtocol == ConnectionProtocol::TCP)
			mpPeer = makeKitShared<Internal::TPeer>(mpSettings, mLogger, mConnectionProtocol);
		else
		{
			if(mConnectionProtocol != ConnectionProtocol::UDP)
				RELAYKIT_LOG(mLogger, DebugLevel::ERRORS, L"RelayPeer: Unknown ConnectionProtocol: %u. Falling back to UDP.", static_cast<unsigned int>(mConnectionProtocol));
			mpPeer = makeKitShared<Internal::EnetPeer>(mpSettings, mLogger, mConnectionProtocol);
		}
	}

	bool RelayPeer::connect(const JString& address, const JString& applicationId)
	{
		// The null Object selects the binary init request.
		return connect(address, applicationId, Object());
	}

	bool RelayPeer::connect(const JString& address, const JString& applicationId, const Object& customData)
	{
		// mConnectionProtocol is protected, so a derived class may have changed it since the last
		// connect; the peer is matched to it before use.
		createPeerBase();
		return mpPeer->connect(address, applicationId, customData);
	}

	void RelayPeer::disconnect()
	{
		if(mLogger.getLogLevel() >= DebugLevel::ALL)
			mLogger.log(DebugLevel::ALL, RELAYKIT_WIDEN(__FILE__), "disconnect", true, __LINE__, L"");
		mpPeer->disconnect();
	}

	void RelayPeer::service(bool dispatchIncomingCommands)
	{
		// A listener callback may replace the protocol peer; the running one stays alive.
		const std::shared_ptr<Internal::PeerBase> running = mpPeer;
		running->service(dispatchIncomingCommands);
	}

	void RelayPeer::serviceBasic()
	{
		// The local copy keeps the peer alive if a callback replaces mpPeer during the call.
		const std::shared_ptr<Internal::PeerBase> running = mpPeer;
		running->serviceBasic();
	}

	bool RelayPeer::opCustom(const OperationRequest& operationRequest, bool sendReliable, nByte channelId, bool encrypt)
	{
		return mpPeer->opCustom(operationRequest, sendReliable, channelId, encrypt, Internal::MessageType::OPERATION);
	}

	bool RelayPeer::sendOutgoingCommands() { return mpPeer->sendOutgoingCommands(); }
	bool RelayPeer::sendAcksOnly() { return mpPeer->sendAcksOnly(); }
	bool RelayPeer::dispatchIncomingCommands() { return mpPeer->dispatchIncomingCommands(); }
	bool RelayPeer::establishEncryption() { return mpPeer->establishEncryption(); }
	void RelayPeer::fetchServerTimestamp() { mpPeer->fetchServerTimestamp(); }

	void RelayPeer::resetTrafficStats()
	{
		mpPeer->resetTrafficStats();
		// A reset also switches the counting on, even if it was disabled before.
		mpSettings->setTrafficStatsEnabled(true);
	}

	void RelayPeer::resetTrafficStatsMaximumCounters()
	{
		mpPeer->resetTrafficStatsMaximumCounters();
	}

	JString RelayPeer::vitalStatsToString(bool all) const
	{
		// The wrapping difference stays right when the clock passes the int limit: last receive
		// 2147483600 and now -2147483600 give 96 ms. The elapsed time is cut to whole seconds, so
		// 2999 ms prints as 2.
		JString out = JString(L"Rtt(variance): ") + mpPeer->getRoundTripTime() + L"(" + mpPeer->getRoundTripTimeVariance() + L"). Ms since last receive: "
			+ Internal::WrapTime::diff(getTimeMilliseconds(), mpPeer->getTimestampOfLastReceive()) + L". Stats elapsed: " + mpSettings->getTrafficStatsElapsedMs() / 1000 + L"sec. "
			+ mpPeer->getTrafficStatsGameLevel().vitalStatsToString();
		if(all)
		{
			out += L"Incoming: ";
			mpPeer->getTrafficStatsIncoming().toString(out);
			out += L". Outgoing: ";
			mpPeer->getTrafficStatsOutgoing().toString(out);
		}
		return out;
	}

	void RelayPeer::pingServer(const JString& address, unsigned int pingAttempts)
	{
		mpPeer->pingServer(address, pingAttempts);
	}

	void RelayPeer::initUserDataEncryption(const JVector<nByte>& secret)
	{
		mpPeer->setEncryptionKey(secret.getCArray(), static_cast<int>(secret.getSize()));
	}

	int RelayPeer::getPeerState() const { return mpPeer->getPeerState(); }
	// Setters write to the shared settings, not to the peer, so the values outlast a change of
	// protocol peer.
	void RelayPeer::setSentCountAllowance(int sentCountAllowance) { mpSettings->sentCountAllowance = sentCountAllowance; }
	// Larger values are capped, not refused: 7 is stored as 4.
	void RelayPeer::setQuickResendAttempts(nByte attempts) { mpSettings->quickResendAttempts = attempts < 4 ? attempts : 4; }
	bool RelayPeer::setDebugOutputLevel(int debugLevel) { return mLogger.setLogLevel(debugLevel); }
	void RelayPeer::setDisconnectTimeout(int milliseconds) { mpSettings->disconnectTimeout = milliseconds; }
	void RelayPeer::setTimePingInterval(int milliseconds) { mpSettings->timePingInterval = milliseconds; }
	void RelayPeer::setCrcEnabled(bool enabled) { mpSettings->crcEnabled = enabled ? 1 : 0; }
	void RelayPeer::setLimitOfUnreliableCommands(int limit) { mpSettings->limitOfUnreliableCommands = limit; }
	void RelayPeer::setChannelCount(int channelCount) { mpSettings->channelCount = channelCount; }
	void RelayPeer::setMaxIncomingMessageBytes(int bytes) { mpSettings->maxIncomingMessageBytes = bytes; }
	void RelayPeer::setTrafficStatsEnabled(bool enabled) { mpSettings->setTrafficStatsEnabled(enabled); }
	int RelayPeer::getDisconnectTimeout() const { return mpSettings->disconnectTimeout; }
	int RelayPeer::getSentCountAllowance() const { return mpSettings->sentCountAllowance; }
	nByte RelayPeer::getQuickResendAttempts() const { return mpSettings->quickResendAttempts; }
	int RelayPeer::getRoundTripTime() const { return mpPeer->getRoundTripTime(); }
	int RelayPeer::getRoundTripTimeVariance() const { return mpPeer->getRoundTripTimeVariance(); }
	int RelayPeer::getServerTimeOffset() const { return mpPeer->getServerTimeOffset(); }
	bool RelayPeer::isServerTimeOffsetAvailable() const { return mpPeer->isServerTimeOffsetAvailable(); }
	// A wrapping sum, because clock plus offset may leave the int range, and signed overflow would
	// be undefined behaviour.
	int RelayPeer::getServerTime() const { return Internal::WrapTime::add(getTimeMilliseconds(), mpPeer->getServerTimeOffset()); }
	int RelayPeer::getTimestampOfLastReceive() const { return mpPeer->getTimestampOfLastReceive(); }
	short RelayPeer::getPeerId() const { return mpPeer->getPeerId(); }
	int RelayPeer::getCrcErrorCount() const { return mpPeer->getCrcErrorCount(); }
	// Read from the shared settings, unlike the neighbouring getters that ask the peer.
	bool RelayPeer::isEncryptionAvailable() const { return mpSettings->encryptionAvailable != 0; }
	int RelayPeer::getQueuedIncomingCommands() const { return mpPeer->getQueuedIncomingCount(); }
	int RelayPeer::getQueuedOutgoingCommands() const { return mpPeer->getQueuedOutgoingCount(); }
	// Without a connection object the count reads 0, so it may fall back and is no lifetime total.
	int RelayPeer::getBytesIn() const { return mpPeer->getConnection() ? mpPeer->getConnection()->getBytesIn() : 0; }
	int RelayPeer::getBytesOut() const { return mpPeer->getConnection() ? mpPeer->getConnection()->getBytesOut() : 0; }
	// The reference comes from the current peer; fetch it again after a connect() that changes the
	// protocol.
	const TrafficStats& RelayPeer::getTrafficStatsIncoming() const { return mpPeer->getTrafficStatsIncoming(); }
	const TrafficStats& RelayPeer::getTrafficStatsOutgoing() const { return mpPeer->getTrafficStatsOutgoing(); }
	const TrafficStatsGameLevel& RelayPeer::getTrafficStatsGameLevel() const { return mpPeer->getTrafficStatsGameLevel(); }
}
