// Local relay peer, chat roles: a chat name server and a chat front end, each a Server of
// its own on 127.0.0.1 (UDP and TCP), so that a client's move is a real reconnect.
//   Name server: the encrypted authenticate with a backend-issued chat token; answers a
//   token of its own (user, channel = the clan id, expiry) and the front end's address.
//   Front end: the encrypted authenticate with that token alone; then subscribe (the
//   token's channel only) with history, unsubscribe, publish, private messages, online
//   status and friends.
// Every request is kept (secrets redacted) for tests; a hook fails the next request of
// a code with a chosen return code.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "relay_server.h"

namespace LocalRelay
{
	enum class ChatRole
	{
		NAME_SERVER,
		FRONT_END
	};

	struct ChatOptions
	{
		// Verifies the backend's chat tokens (the --key-file key).
		std::vector<std::uint8_t> backendKey;
		int tokenLifetimeSec = 3600;
		// Messages kept per channel, the most a subscribe's history returns.
		int historyLimit = 100;
		// Unix seconds; tests move it to expire tokens.
		std::function<long long()> clock;
	};

	struct ChatRequest
	{
		ChatRole role;
		Transport transport;
		nByte code;
		bool encrypted;
		// The parameters, with the secret, authentication parameters and data redacted.
		RelayKit::Common::Dictionary<nByte, RelayKit::Common::Object> parameters;
	};

	class Chat
	{
	public:
		explicit Chat(const ChatOptions& options);
		~Chat();
		Chat(const Chat&) = delete;
		Chat& operator=(const Chat&) = delete;

		// Opens both servers; false when a socket could not be opened.
		bool start();
		// Services both servers once, waiting at most waitMs on the first.
		void service(int waitMs = 0);

		std::string nameServerAddress(Transport transport) const;
		std::string frontEndAddress(Transport transport) const;
		// One line per server: role, UDP and TCP addresses.
		std::vector<std::string> addressLines() const;

		// The next request of code to role is answered with returnCode and text.
		void failNext(ChatRole role, nByte code, short returnCode, const std::string& text);
		const std::vector<ChatRequest>& requests() const { return mRequests; }
		std::vector<ChatRequest> requestsOf(ChatRole role, nByte code) const;
		// A backend chat token for userId in clanId valid for lifetimeSec (negative: already expired).
		std::string backendToken(const std::string& userId, const std::string& clanId, int lifetimeSec) const;
		// The senders of the messages a channel keeps, oldest first.
		std::vector<std::string> channelSenders(const std::string& channel) const;
		long long now() const;
	private:
		struct Failure
		{
			ChatRole role;
			nByte code;
			short returnCode;
			std::string text;
		};
		struct Member
		{
			int sessionId = 0;
			std::string userId;
			std::string channel;  // the one the token allows
			bool subscribed = false;
			std::set<std::string> friends;
		};
		struct Stored
		{
			std::string sender;
			RelayKit::Common::Object message;
		};

		void onOperation(ChatRole role, Session& session, const ReceivedOperation& operation);
		void nameServer(Session& session, const ReceivedOperation& operation);
		void frontEnd(Session& session, const ReceivedOperation& operation);
		void subscribe(Session& session, Member& member, const ReceivedOperation& operation);
		void publish(Session& session, const Member& member, const ReceivedOperation& operation);
		void sendPrivate(Session& session, const Member& member, const ReceivedOperation& operation);
		void setStatus(const Member& member, const ReceivedOperation& operation);
		void answer(Session& session, const ReceivedOperation& operation, short returnCode, const std::string& text,
			const RelayKit::Common::Dictionary<nByte, RelayKit::Common::Object>& parameters = {});
		Member* memberOf(int sessionId);
		Session* sessionOf(int sessionId) const;
		void dropClosedMembers();

		ChatOptions mOptions;
		std::vector<std::uint8_t> mRelayKey;
		std::unique_ptr<Server> mNameServer;
		std::unique_ptr<Server> mFrontEnd;
		std::vector<ChatRequest> mRequests;
		std::vector<Failure> mFailures;
		std::vector<Member> mMembers;
		std::vector<std::pair<std::string, std::deque<Stored>>> mChannels;
	};
}
