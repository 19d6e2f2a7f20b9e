// Local relay peer, chat roles.
#include "chat.h"

#include "Helpers/Redact.h"

#include <openssl/rand.h>

#include <algorithm>
#include <ctime>

#include "BaseCharString.h"
#include "lobby_token.h"
#include "ValueObject.h"

namespace LocalRelay
{
	using RelayKit::Common::Dictionary;
	using RelayKit::Common::Hashtable;
	using RelayKit::Common::JString;
	using RelayKit::Common::Object;
	using RelayKit::Common::ValueObject;
	using RelayKit::Relay::EventData;
	using RelayKit::Relay::OperationResponse;
	using ChatParams = Dictionary<nByte, Object>;

	namespace
	{
		// The chat protocol's numbers, as the service sees them.
		namespace ChatOp
		{
			constexpr nByte SUBSCRIBE = 0, UNSUBSCRIBE = 1, PUBLISH = 2, SEND_PRIVATE = 3, SET_STATUS = 5, ADD_FRIENDS = 6, REMOVE_FRIENDS = 7,
							AUTHENTICATE = 230;
		}
		namespace ChatParam
		{
			constexpr nByte CHANNELS = 0, CHANNEL = 1, MESSAGES = 2, MESSAGE = 3, SENDERS = 4, SENDER = 5, STATUS = 10, FRIENDS = 11, SKIP_MESSAGE = 12,
							HISTORY_LENGTH = 14, SUBSCRIBE_RESULTS = 15, AUTH_DATA = 214, AUTH_PARAMETERS = 216, AUTH_TYPE = 217, SECRET = 221,
							USER_ID = 225, ADDRESS = 230;
		}
		namespace ChatEvent
		{
			constexpr nByte MESSAGES = 0, PRIVATE_MESSAGE = 2, STATUS_UPDATE = 4, SUBSCRIBE = 5, UNSUBSCRIBE = 6;
		}
		namespace ChatCode
		{
			constexpr short NOT_ALLOWED = -3, INVALID_OPERATION = -2, INVALID_AUTHENTICATION = 32767;
		}
		constexpr nByte CHAT_CUSTOM_AUTHENTICATION = 0;
		// Also the value nameServer starts from before it reads the request's type, so that type 0
		// has to come from the request.
		constexpr nByte CHAT_AUTHENTICATION_NONE = 255;

		std::string chatNarrow(const JString& text)
		{
			return text.toUTF8().cstr();
		}

		// An absent key and a value without array data both give an empty list, so callers cannot
		// tell them from an empty array.
		std::vector<std::string> chatReadTexts(const ReceivedOperation& operation, nByte key)
		{
			std::vector<std::string> out;
			const Object* value = operation.parameters.getValue(key);
			if(!value)
				return out;
			ValueObject<JString*> view(*value);
			if(!view.getDataAddress() || !*view.getDataAddress())
				return out;
			const unsigned int count = value->getElementCount();
			for(unsigned int i = 0; i < count; ++i)
				out.push_back(chatNarrow((*view.getDataAddress())[i]));
			return out;
		}

		// An array value; an empty one still travels as an array of its type.
		template<typename T>
		ValueObject<T*> chatArray(const std::vector<T>& items)
		{
			// An empty vector's data() may be null and C++ has no arrays of length zero, so one
			// static element supplies the address while the count passed is 0.
			static const T none[1] = {};
			return ValueObject<T*>(items.empty() ? none : items.data(), static_cast<int>(items.size()));
		}

		ValueObject<JString*> chatTexts(const std::vector<std::string>& texts)
		{
			std::vector<JString> items;
			for(const std::string& t : texts)
				items.emplace_back(t.c_str());
			return chatArray(items);
		}

		ValueObject<JString> chatText(const std::string& text)
		{
			return ValueObject<JString>(JString(text.c_str()));
		}

		// Returns 0 to 15, or -1 for anything that is not a hex digit; 'b' and 'B' both give 11.
		int chatHexDigit(char c)
		{
			return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
		}

		// The URL-decoded value of "name=" in a query text; false when absent or badly encoded.
		bool chatQueryValue(const std::string& query, const std::string& name, std::string& out)
		{
			// With "a=1&token=x%2By" and the name "token", the first field ends at 3 and does not
			// match, so the search goes on at 4. There "token=" matches, the value starts at 10,
			// and "%2B" becomes 2 * 16 + 11 = 43, a '+', which gives "x+y".
			std::size_t at = 0;
			while(at <= query.size())
			{
				// For the last field find returns npos, which min turns into the query's length.
				// The step to end + 1 then goes past the length and ends the loop before compare
				// could throw on its position.
				const std::size_t end = std::min(query.find('&', at), query.size());
				// The '=' is part of the comparison, so "tokens=" is not taken for "token". The
				// first field that matches decides the result, even if the name occurs again.
				if(query.compare(at, name.size() + 1, name + "=") == 0)
				{
					out.clear();
					for(std::size_t i = at + name.size() + 1; i < end; ++i)
					{
						// A '%' needs both hex digits inside this field, so a value ending in "%2"
						// fails. On such a failure out may already hold the part decoded so far.
						if(query[i] == '+')
							out += ' ';
						else if(query[i] != '%')
							out += query[i];
						else if(i + 2 < end && chatHexDigit(query[i + 1]) >= 0 && chatHexDigit(query[i + 2]) >= 0)
						{
							out += static_cast<char>(chatHexDigit(query[i + 1]) * 16 + chatHexDigit(query[i + 2]));
							// Skips the two digits; the loop's own increment then steps over the
							// last of the three characters.
							i += 2;
						}
						else
							return false;
					}
					return true;
				}
				at = end + 1;
			}
			return false;
		}

		// A copy fit to keep: no secret, authentication parameters or data.
		ChatParams chatRedacted(const ChatParams& parameters)
		{
			return RelayKit::Common::Helpers::redacted(parameters, {ChatParam::SECRET, ChatParam::AUTH_PARAMETERS, ChatParam::AUTH_DATA});
		}
	}

	Chat::Chat(const ChatOptions& options) : mOptions(options)
	{
		mRelayKey.resize(32);
		// Each Chat draws its own key, so front end tokens are bound to the instance that issued
		// them. If no random bytes can be had, the key is left empty, which start() reports as
		// failure.
		if(RAND_bytes(mRelayKey.data(), static_cast<int>(mRelayKey.size())) != 1)
			mRelayKey.clear();
	}

	Chat::~Chat() = default;

	// Token expiry is set and checked against this one time source, so moving the clock affects
	// both sides alike.
	long long Chat::now() const
	{
		return mOptions.clock ? mOptions.clock() : static_cast<long long>(std::time(nullptr));
	}

	// Uses the key that nameServer verifies with. At time 1000 a lifetime of -5 gives an expiry of
	// 995, which already lies in the past.
	std::string Chat::backendToken(const std::string& userId, const std::string& clanId, int lifetimeSec) const
	{
		return LobbyToken::makeChat(mOptions.backendKey, userId, clanId, now() + lifetimeSec);
	}

	bool Chat::start()
	{
		if(mRelayKey.empty())
			return false;
		Options serverOptions;
		// Chat keeps its own record of requests in mRequests, with the secret values redacted.
		serverOptions.recordOperations = false;
		mNameServer = std::make_unique<Server>(serverOptions);
		mFrontEnd = std::make_unique<Server>(serverOptions);
		// The handlers are in place before either server starts. They capture this, so the object
		// has to stay at its address while the servers can call them.
		mNameServer->setOperationHandler([this](Session& s, const ReceivedOperation& o) { onOperation(ChatRole::NAME_SERVER, s, o); });
		mFrontEnd->setOperationHandler([this](Session& s, const ReceivedOperation& o) { onOperation(ChatRole::FRONT_END, s, o); });
		// The front end is not started when the name server fails to start.
		return mNameServer->start() && mFrontEnd->start();
	}

	void Chat::service(int waitMs)
	{
		if(!mNameServer)
			return;
		mNameServer->service(waitMs);
		// No second wait here, so waitMs bounds the waiting of the whole call; front end traffic
		// that arrives during the first wait is handled after it.
		mFrontEnd->service(0);
		// Members are removed only at this point, after both servers have been serviced, because
		// the front end's handlers work on references into mMembers.
		dropClosedMembers();
	}

	std::string Chat::nameServerAddress(Transport transport) const
	{
		return !mNameServer ? std::string() : transport == Transport::TCP ? mNameServer->tcpAddress() : mNameServer->udpAddress();
	}

	std::string Chat::frontEndAddress(Transport transport) const
	{
		return !mFrontEnd ? std::string() : transport == Transport::TCP ? mFrontEnd->tcpAddress() : mFrontEnd->udpAddress();
	}

	std::vector<std::string> Chat::addressLines() const
	{
		// Checking one pointer is enough, as start() creates both servers together.
		if(!mNameServer)
			return {};
		return {"chat name server: udp " + mNameServer->udpAddress() + " tcp " + mNameServer->tcpAddress(),
			"chat front end: udp " + mFrontEnd->udpAddress() + " tcp " + mFrontEnd->tcpAddress()};
	}

	void Chat::failNext(ChatRole role, nByte code, short returnCode, const std::string& text)
	{
		mFailures.push_back({role, code, returnCode, text});
	}

	std::vector<ChatRequest> Chat::requestsOf(ChatRole role, nByte code) const
	{
		std::vector<ChatRequest> out;
		for(const ChatRequest& r : mRequests)
			if(r.role == role && r.code == code)
				out.push_back(r);
		return out;
	}

	std::vector<std::string> Chat::channelSenders(const std::string& channel) const
	{
		std::vector<std::string> out;
		for(const auto& [name, messages] : mChannels)
			if(name == channel)
				for(const Stored& m : messages)
					out.push_back(m.sender);
		return out;
	}

	// The pointer leads into a vector, so it is good only until a member is added or dropped. Null
	// means the session has not authenticated at the front end.
	Chat::Member* Chat::memberOf(int sessionId)
	{
		for(Member& m : mMembers)
			if(m.sessionId == sessionId)
				return &m;
		return nullptr;
	}

	// Searches the front end's sessions only, and a closed session counts as none. Needs start()
	// to have created the front end.
	Session* Chat::sessionOf(int sessionId) const
	{
		for(Session* s : mFrontEnd->sessions())
			if(s->id() == sessionId && !s->isClosed())
				return s;
		return nullptr;
	}

	// Copies the parameters one by one into the response, unwrapping each key to its byte. The
	// reply is encrypted only if the request was and the session has a key, so a refused plain
	// request gets a plain answer.
	void Chat::answer(Session& session, const ReceivedOperation& operation, short returnCode, const std::string& text, const ChatParams& parameters)
	{
		OperationResponse response(operation.code, returnCode);
		response.setDebugMessage(text.c_str());
		const Hashtable& table = parameters.getHashtable();
		for(unsigned int i = 0; i < table.getSize(); ++i)
			response.addParameter(ValueObject<nByte>(table.getKeyAt(i)).getDataCopy(), table.getValueAt(i));
		session.sendResponse(response, operation.encrypted && session.hasKey());
	}

	void Chat::onOperation(ChatRole role, Session& session, const ReceivedOperation& operation)
	{
		// Recorded before any check, so requests that are refused or made to fail are kept as
		// well.
		mRequests.push_back({role, session.transport(), operation.code, operation.encrypted, chatRedacted(operation.parameters)});
		// The first entry matching both role and code is used up by one request; several entries
		// for the same code therefore take effect in the order they were added.
		for(auto failure = mFailures.begin(); failure != mFailures.end(); ++failure)
			if(failure->role == role && failure->code == operation.code)
			{
				// Copied because the erase destroys the entry and invalidates the iterator;
				// returning right after also keeps the loop from advancing it.
				const Failure chosen = *failure;
				mFailures.erase(failure);
				answer(session, operation, chosen.returnCode, chosen.text);
				return;
			}
		if(role == ChatRole::NAME_SERVER)
			nameServer(session, operation);
		else
			frontEnd(session, operation);
	}

	// Trades a backend token for one signed with mRelayKey. The session gains no state here: the
	// user and clan travel to the front end inside the new token alone.
	void Chat::nameServer(Session& session, const ReceivedOperation& operation)
	{
		if(operation.code != ChatOp::AUTHENTICATE)
		{
			answer(session, operation, ChatCode::INVALID_OPERATION, "unknown operation");
			return;
		}
		if(!operation.encrypted)
		{
			answer(session, operation, ChatCode::INVALID_OPERATION, "authenticate must be encrypted");
			return;
		}
		// Only a token issued by the backend says who the player is and which clan's
		// channel is theirs; a bare user id (type none) could be anyone's.
		nByte type = CHAT_AUTHENTICATION_NONE;
		JString parametersText;
		std::string token;
		std::string userId;
		std::string clanId;
		readParameter(operation, ChatParam::AUTH_TYPE, type);
		readParameter(operation, ChatParam::AUTH_PARAMETERS, parametersText);
		// The checks run from left to right, and verifyChat fills in userId and clanId for the
		// answer below. A wrong type, a missing token and a failed verification all get the same
		// reply.
		if(type != CHAT_CUSTOM_AUTHENTICATION || !chatQueryValue(chatNarrow(parametersText), "token", token)
			|| !LobbyToken::verifyChat(mOptions.backendKey, token, now(), userId, clanId))
		{
			answer(session, operation, ChatCode::INVALID_AUTHENTICATION, "invalid authentication");
			return;
		}
		ChatParams parameters;
		// The clan id put in here is what frontEnd reads back as the member's channel. With the
		// default lifetime, a token made at 1000 expires at 4600.
		parameters.put(ChatParam::SECRET, chatText(LobbyToken::makeChat(mRelayKey, userId, clanId, now() + mOptions.tokenLifetimeSec)));
		// The address matches the transport the client came in on, so a TCP client is sent to the
		// TCP port.
		parameters.put(ChatParam::ADDRESS, chatText(frontEndAddress(session.transport())));
		answer(session, operation, 0, "", parameters);
	}

	// Authenticate is handled first because it creates the member that the other operations
	// require. Successful subscribe, unsubscribe, publish and private messages are answered by
	// events, while status and friend changes send the caller no response.
	void Chat::frontEnd(Session& session, const ReceivedOperation& operation)
	{
		if(operation.code == ChatOp::AUTHENTICATE)
		{
			JString secret;
			std::string userId;
			std::string channel;
			if(!operation.encrypted)
				answer(session, operation, ChatCode::INVALID_OPERATION, "authenticate must be encrypted");
			else if(!readParameter(operation, ChatParam::SECRET, secret) || !LobbyToken::verifyChat(mRelayKey, chatNarrow(secret), now(), userId, channel))
				answer(session, operation, ChatCode::INVALID_AUTHENTICATION, "invalid authentication");
			else
			{
				// Authenticating again on the same session reuses its entry, but the reset below
				// clears subscription and friends, so nothing carries over from the earlier user.
				Member* member = memberOf(session.id());
				if(!member)
					member = &mMembers.emplace_back();
				*member = Member();
				member->sessionId = session.id();
				member->userId = userId;
				member->channel = channel;
				answer(session, operation, 0, "");
			}
			return;
		}
		Member* member = memberOf(session.id());
		if(!member)
		{
			answer(session, operation, ChatCode::NOT_ALLOWED, "authenticate first");
			return;
		}
		switch(operation.code)
		{
		case ChatOp::SUBSCRIBE:
			subscribe(session, *member, operation);
			return;
		case ChatOp::UNSUBSCRIBE:
		{
			const std::vector<std::string> names = chatReadTexts(operation, ChatParam::CHANNELS);
			// A member can be subscribed to its token's channel only, so one flag is enough. The
			// event below still echoes the names asked for, whether or not they were subscribed.
			if(std::find(names.begin(), names.end(), member->channel) != names.end())
				member->subscribed = false;
			ChatParams event;
			event.put(ChatParam::CHANNELS, chatTexts(names));
			session.sendEvent(EventData(ChatEvent::UNSUBSCRIBE, event));
			return;
		}
		case ChatOp::PUBLISH:
			publish(session, *member, operation);
			return;
		case ChatOp::SEND_PRIVATE:
			sendPrivate(session, *member, operation);
			return;
		case ChatOp::SET_STATUS:
			setStatus(*member, operation);
			return;
		case ChatOp::ADD_FRIENDS:
		case ChatOp::REMOVE_FRIENDS:
			// Friends are a set of user ids, so adding one twice or removing an unknown one
			// changes nothing.
			for(const std::string& id : chatReadTexts(operation, ChatParam::FRIENDS))
			{
				if(operation.code == ChatOp::ADD_FRIENDS)
					member->friends.insert(id);
				else
					member->friends.erase(id);
			}
			return;
		default:
			answer(session, operation, ChatCode::INVALID_OPERATION, "unknown operation");
			return;
		}
	}

	void Chat::subscribe(Session& session, Member& member, const ReceivedOperation& operation)
	{
		const std::vector<std::string> names = chatReadTexts(operation, ChatParam::CHANNELS);
		int history = 0;
		readParameter(operation, ChatParam::HISTORY_LENGTH, history);
		// One result per name, in the same order: asking for "a" and "b" with a token for "b"
		// gives false, true.
		std::vector<bool> results;
		for(const std::string& name : names)
			results.push_back(name == member.channel);
		const bool granted = std::find(results.begin(), results.end(), true) != results.end();
		// An earlier subscription survives a later request that names only other channels.
		member.subscribed = member.subscribed || granted;
		// A std::vector<bool> may pack its bits and offers no bool array to point at, hence this
		// copy. The extra element keeps the array non-empty when no names were sent.
		std::unique_ptr<bool[]> flags(new bool[names.size() + 1]);
		for(std::size_t i = 0; i < results.size(); ++i)
			flags[i] = results[i];
		ChatParams event;
		event.put(ChatParam::CHANNELS, chatTexts(names));
		event.put(ChatParam::SUBSCRIBE_RESULTS, ValueObject<bool*>(flags.get(), static_cast<int>(names.size())));
		// The subscribe result goes out before the history, and also when nothing was granted.
		session.sendEvent(EventData(ChatEvent::SUBSCRIBE, event));
		if(!granted || history <= 0)
			return;
		// The newest messages up to the asked history, oldest first, in one event.
		for(const auto& [name, messages] : mChannels)
		{
			if(name != member.channel || messages.empty())
				continue;
			// With 5 messages kept, a history of 3 and a limit of 100, count is 3 and the loop
			// sends indices 2 to 4. A limit of zero or less cannot reach the cast, because publish
			// then keeps no messages and the check above skips the channel.
			const std::size_t count = std::min<std::size_t>(messages.size(), static_cast<std::size_t>(std::min(history, mOptions.historyLimit)));
			std::vector<std::string> senders;
			std::vector<Object> bodies;
			for(std::size_t i = messages.size() - count; i < messages.size(); ++i)
			{
				senders.push_back(messages[i].sender);
				bodies.push_back(messages[i].message);
			}
			ChatParams past;
			past.put(ChatParam::CHANNEL, chatText(name));
			past.put(ChatParam::SENDERS, chatTexts(senders));
			past.put(ChatParam::MESSAGES, chatArray(bodies));
			session.sendEvent(EventData(ChatEvent::MESSAGES, past));
		}
	}

	// Stores the message and sends it to the channel's subscribers. The publisher need not be
	// subscribed, but sees its own message only if it is, and gets no other sign of success.
	void Chat::publish(Session& session, const Member& member, const ReceivedOperation& operation)
	{
		JString channel;
		const Object* message = operation.parameters.getValue(ChatParam::MESSAGE);
		if(!readParameter(operation, ChatParam::CHANNEL, channel) || !message)
		{
			answer(session, operation, ChatCode::INVALID_OPERATION, "no channel or message");
			return;
		}
		const std::string name = chatNarrow(channel);
		if(name != member.channel)
		{
			answer(session, operation, ChatCode::NOT_ALLOWED, "not your channel");
			return;
		}
		// A channel's entry is made by its first message, so a channel nobody has published to has
		// no history entry at all.
		auto stored = std::find_if(mChannels.begin(), mChannels.end(), [&](const auto& c) { return c.first == name; });
		if(stored == mChannels.end())
			stored = mChannels.insert(mChannels.end(), {name, {}});
		// The sender is the one the token named, never one the client claims.
		stored->second.push_back({member.userId, *message});
		// The oldest messages go first. Raising a negative limit to 0 matters: an empty deque's
		// size is greater than -1, and the loop would pop from it.
		while(static_cast<int>(stored->second.size()) > std::max(mOptions.historyLimit, 0))
			stored->second.pop_front();
		const std::vector<std::string> senders {member.userId};
		// Taken from the request rather than from the store, since with a limit of 0 the stored
		// copy is already gone.
		const Object bodies[] = {*message};
		ChatParams event;
		event.put(ChatParam::CHANNEL, chatText(name));
		event.put(ChatParam::SENDERS, chatTexts(senders));
		event.put(ChatParam::MESSAGES, ValueObject<Object*>(bodies, 1));
		const EventData data(ChatEvent::MESSAGES, event);
		for(const Member& m : mMembers)
			if(m.subscribed && m.channel == name)
				if(Session* s = sessionOf(m.sessionId))
					s->sendEvent(data);
	}

	// Delivers to sessions that are open now and stores nothing. The sender gets the same echo
	// whether or not the target was found.
	void Chat::sendPrivate(Session& session, const Member& member, const ReceivedOperation& operation)
	{
		JString target;
		const Object* message = operation.parameters.getValue(ChatParam::MESSAGE);
		if(!readParameter(operation, ChatParam::USER_ID, target) || !message)
		{
			answer(session, operation, ChatCode::INVALID_OPERATION, "no user id or message");
			return;
		}
		const std::string to = chatNarrow(target);
		ChatParams event;
		event.put(ChatParam::SENDER, chatText(member.userId));
		event.put(ChatParam::MESSAGE, *message);
		event.put(ChatParam::USER_ID, chatText(to));
		const EventData data(ChatEvent::PRIVATE_MESSAGE, event);
		// To every session of the target, and the echo to the sender's.
		for(const Member& m : mMembers)
			if(m.userId == to && m.sessionId != session.id())
				if(Session* s = sessionOf(m.sessionId))
					s->sendEvent(data, operation.encrypted && s->hasKey());
		session.sendEvent(data, operation.encrypted && session.hasKey());
	}

	// The status goes to members who listed this user as a friend, not to those this user listed.
	// The sender's own list plays no part.
	void Chat::setStatus(const Member& member, const ReceivedOperation& operation)
	{
		int status = 0;
		bool skip = false;
		readParameter(operation, ChatParam::STATUS, status);
		readParameter(operation, ChatParam::SKIP_MESSAGE, skip);
		const Object* message = operation.parameters.getValue(ChatParam::MESSAGE);
		ChatParams event;
		event.put(ChatParam::SENDER, chatText(member.userId));
		event.put(ChatParam::STATUS, ValueObject<int>(status));
		// With the skip flag set, the event carries the status without a message, even if the
		// request had one.
		if(message && !skip)
			event.put(ChatParam::MESSAGE, *message);
		const EventData data(ChatEvent::STATUS_UPDATE, event);
		for(const Member& m : mMembers)
			if(m.friends.count(member.userId))
				if(Session* s = sessionOf(m.sessionId))
					s->sendEvent(data);
	}

	// Subscription and friends go with the member, so a client that reconnects has to set them up
	// again; the messages in mChannels stay.
	void Chat::dropClosedMembers()
	{
		mMembers.erase(std::remove_if(mMembers.begin(), mMembers.end(), [this](const Member& m) { return !sessionOf(m.sessionId); }), mMembers.end());
	}
}
