// Realtime kit, chat client: authenticates on the chat name server, moves to the front
// end it names, and there subscribes, publishes and sends private messages, reporting
// everything to one Listener.
#pragma once

#include <functional>
#include <memory>

#include "AuthenticationValues.h"
#include "Channel.h"
#include "Codes.h"
#include "DebugLogger.h"
#include "Listener.h"
#include "Peer.h"
#include "RelayListener.h"

namespace RelayKit::Chat
{
	class Client : private Relay::RelayListener
	{
	public:
		// Makes the client's peer; the seam through which tests give the client a scripted peer.
		using PeerFactory = std::function<std::unique_ptr<Peer>(Relay::RelayListener& listener, nByte connectionProtocol)>;

		// The built-in host of the chat name server, without a port.
		static constexpr const wchar_t* defaultNameServerAddress = L"localhost";
		// The "chat.name_server" setting when set, else defaultNameServerAddress.
		static Common::JString getDefaultNameServerAddress();

		Client(Listener& listener, const Common::JString& applicationID, const Common::JString& appVersion,
			nByte connectionProtocol = Relay::ConnectionProtocol::UDP);
		Client(Listener& listener, const Common::JString& applicationID, const Common::JString& appVersion, const PeerFactory& makePeer,
			nByte connectionProtocol = Relay::ConnectionProtocol::UDP);
		~Client() override;
		Client(const Client&) = delete;
		Client& operator=(const Client&) = delete;

		// address: host, or host:port (used unchanged); the protocol's default port is
		// appended to a host alone.
		virtual bool connect(const AuthenticationValues& authenticationValues, const Common::JString& nameServerAddress);
		virtual void disconnect();
		virtual void service(bool dispatchIncomingCommands = true);
		virtual void serviceBasic();
		virtual bool sendOutgoingCommands();
		virtual bool sendAcksOnly();
		virtual bool dispatchIncomingCommands();
		virtual void fetchServerTimestamp();
		virtual void resetTrafficStatistics();
		virtual void resetTrafficMaxima();
		virtual Common::JString trafficStatisticsText(bool all) const;

		// Chat operations: sent only in state 7 (connected to the front end); else the
		// wrong-state line at level 1 and false.
		virtual bool opSubscribe(const Common::JVector<Common::JString>& channels, int messagesFromHistory = 0);
		virtual bool opUnsubscribe(const Common::JVector<Common::JString>& channels);
		virtual bool opSetOnlineStatus(int status);
		virtual bool opAddFriends(const Common::JVector<Common::JString>& userIds);
		virtual bool opRemoveFriends(const Common::JVector<Common::JString>& userIds);
		virtual bool opPublishMessage(const Common::JString& channelName, const Common::Object& message);
		virtual bool opSendPrivateMessage(const Common::JString& userId, const Common::Object& message, bool encrypt = false);
		virtual bool opSetOnlineStatus(int status, const Common::Object& message, bool skipMessage = false);

		void setRegion(const Common::JString& region) { mRegion = region; }
		// The client's and the peer's log level (0-4).
		bool setLogLevel(int debugLevel);

		// Readers.
		int getState() const { return mState; }
		const Common::JString& getRegion() const { return mRegion; }
		const Common::JString& getUserID() const { return mAuthenticationValues.getUserID(); }
		const Common::JString& getFrontEndAddress() const { return mFrontEndAddress; }
		const Common::JVector<Channel*>& getPublicChannels() const { return mPublicChannels; }
		const Common::JVector<Channel*>& getPrivateChannels() const { return mPrivateChannels; }
		// The first record of that name, or null.
		const Channel* getPublicChannel(const Common::JString& name) const;
		const Channel* getPrivateChannel(const Common::JString& userId) const;
		Peer& getPeer() { return *mPeer; }

		// The address with the protocol's default port (5058 UDP, 4533 TCP) when it has none.
		Common::JString withDefaultPort(const Common::JString& address) const;
	private:
		// RelayListener
		void debugReturn(int debugLevel, const Common::JString& string) override;
		void onOperationResponse(const Relay::OperationResponse& operationResponse) override;
		void onStatusChanged(int statusCode) override;
		void onEvent(const Relay::EventData& eventData) override;
		void onPingResult(const Common::JString& address, unsigned int pingResult) override {}

		void logChat(int level, const char* function, const wchar_t* format, ...) const;
		void setState(int state);
		bool wrongState(const char* function, const wchar_t* format) const;
		void handleAuthResponse(const Relay::OperationResponse& response);
		void handleConnectionError(int statusCode);
		void failFrontEndConnect();
		void clearChannels();
		Channel* findChannel(const Common::JVector<Channel*>& channels, const Common::JString& name) const;

		void handleChannelMessages(const Relay::EventData& event);
		void handlePrivateMessage(const Relay::EventData& event);
		void handleStatusUpdate(const Relay::EventData& event);
		void handleSubscribeResults(const Relay::EventData& event);
		void handleUnsubscribeResults(const Relay::EventData& event);

		std::unique_ptr<Peer> mPeer;
		Listener* mListener;
		Common::DebugLogger mLogger;
		Common::JString mAppVersion;
		Common::JString mAppID;
		Common::JString mAppIDForPeer;
		Common::JString mFrontEndAddress;
		int mState;
		AuthenticationValues mAuthenticationValues;
		bool mAuthenticationSent;
		Common::JString mRegion;
		Common::JVector<Channel*> mPublicChannels;
		Common::JVector<Channel*> mPrivateChannels;
		nByte mConnectionProtocol;
	};
}
