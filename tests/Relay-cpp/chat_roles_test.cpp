// The local relay's chat roles with bare peers: chat tokens, the name server's refusals,
// the front end's subscribe, history, publish, private messages and status, the channel
// cap, redaction and the failure hook.
#include <gtest/gtest.h>

#include <memory>

#include "PeerTestSupport.h"
#include "chat.h"
#include "lobby_token.h"
#include "StatusCode.h"
#include "ValueObject.h"

using namespace RelayKitTest;
using LocalRelay::ChatRole;
using LocalRelay::Transport;
using RelayKit::Common::Dictionary;
using RelayKit::Common::Object;
using RelayKit::Common::ValueObject;
using RelayKit::Relay::EventData;
using RelayKit::Relay::OperationRequest;
using RelayKit::Relay::OperationResponse;
namespace LobbyToken = LocalRelay::LobbyToken;

namespace
{
	using Params = Dictionary<nByte, Object>;
	namespace StatusCode = RelayKit::Relay::StatusCode;

	// The fixture hands this key to the chat service, and the tests sign tokens with it directly,
	// so a token built here is judged by the service as one of its own.
	const std::vector<std::uint8_t> kBackendKey(32, 'k');
	// Token expiry is measured against this fixed time through the injected clock, so a test can
	// let a token run out without waiting.
	constexpr long long kNow = 1700000000;

	// The text goes in through c_str(), so it would end at an embedded NUL.
	Object text(const std::string& s) { return ValueObject<JString>(JString(s.c_str())); }
	// An empty list still gives a string array, of length zero. The subscribe call for eve relies
	// on that to send a typed but empty channel list.
	Object texts(const std::vector<std::string>& items)
	{
		std::vector<JString> out;
		for(const std::string& s : items)
			out.emplace_back(s.c_str());
		return ValueObject<JString*>(out.data(), static_cast<int>(out.size()));
	}
	std::string textOf(const Object& o)
	{
		ValueObject<JString> v(o);
		return v.getDataAddress() ? narrowText(*v.getDataAddress()) : "<none>";
	}
	// A wrong type and an empty array both give an empty vector here. Where the difference
	// matters, check the object's type as well.
	std::vector<std::string> textsOf(const Object& o)
	{
		ValueObject<JString*> v(o);
		std::vector<std::string> out;
		if(v.getDataAddress() && *v.getDataAddress())
			for(unsigned int i = 0; i < o.getElementCount(); ++i)
				out.push_back(narrowText((*v.getDataAddress())[i]));
		return out;
	}
	std::vector<std::string> messageTextsOf(const Object& o)
	{
		ValueObject<Object*> v(o);
		std::vector<std::string> out;
		if(v.getDataAddress() && *v.getDataAddress())
			for(unsigned int i = 0; i < o.getElementCount(); ++i)
				out.push_back(textOf((*v.getDataAddress())[i]));
		return out;
	}

	// The recorder must stay declared before the peer: the peer is constructed with a reference to
	// it, and members are destroyed in reverse order, so the listener outlives the peer.
	struct User
	{
		explicit User(nByte protocol) : peer(recorder, protocol) {}
		Recorder recorder;
		RelayKit::Relay::RelayPeer peer;
		// Returns copies in the order of arrival, so the result stays valid while later pumping
		// adds to the recorder.
		std::vector<EventData> eventsOf(nByte code) const
		{
			std::vector<EventData> out;
			for(const EventData& e : recorder.events)
				if(e.getCode() == code)
					out.push_back(e);
			return out;
		}
	};

	// The parameter is both the transport choice and the protocol byte given to each peer: 0 runs
	// the test over UDP, 1 over TCP.
	class ChatRoles : public ::testing::TestWithParam<int>
	{
	protected:
		void SetUp() override
		{
			LocalRelay::ChatOptions options;
			options.backendKey = kBackendKey;
			// The lambda reads clockNow at each call, so a test that changes the field moves the
			// service's time at once.
			options.clock = [this] { return clockNow; };
			chat = std::make_unique<LocalRelay::Chat>(options);
			ASSERT_TRUE(chat->start());
		}

		Transport transport() const { return GetParam() ? Transport::TCP : Transport::UDP; }

		// Users are held by pointer, so a reference returned earlier stays valid when a later call
		// makes the vector grow. Registering them here is also what gets them serviced by pump.
		User& user()
		{
			users.push_back(std::make_unique<User>(static_cast<nByte>(GetParam())));
			return *users.back();
		}

		// Drives both ends: each round services every user's peer and then the chat. The condition
		// is tested first, so one that already holds returns true without any servicing. The limit
		// counts real milliseconds and has nothing to do with clockNow.
		bool pump(const std::function<bool()>& done, int limitMs = 5000)
		{
			const int start = RelayKit::Common::getTimeMilliseconds();
			while(!done())
			{
				if(RelayKit::Common::getTimeMilliseconds() - start > limitMs)
					return false;
				for(auto& u : users)
					u->peer.service();
				chat->service(1);
			}
			return true;
		}
		// Lets whatever is in flight arrive.
		void settle() { pump([] { return false; }, 150); }

		// Connected with encryption established.
		bool open(User& u, const std::string& where)
		{
			// Counts are taken before connecting because login opens the same user twice. Waiting
			// for more than the old count keeps the first connection's status from passing for the
			// second's.
			const int connects = u.recorder.count(StatusCode::CONNECT);
			const int keys = u.recorder.count(StatusCode::ENCRYPTION_ESTABLISHED);
			// Each step starts only if the one before succeeded: the connect call, its status, the
			// key exchange, its status. The first failure makes the whole call return false.
			return u.peer.connect(JString(where.c_str()), JString(L"chatapp")) && pump([&] { return u.recorder.count(StatusCode::CONNECT) > connects; })
				&& u.peer.establishEncryption() && pump([&] { return u.recorder.count(StatusCode::ENCRYPTION_ESTABLISHED) > keys; });
		}
		// Waits for the disconnect status because the same peer is usually opened again right
		// after, and a connect is refused while it is still connected. A time-out is not reported
		// here.
		void close(User& u)
		{
			const int ends = u.recorder.count(StatusCode::DISCONNECT);
			u.peer.disconnect();
			pump([&] { return u.recorder.count(StatusCode::DISCONNECT) > ends; });
		}

		// Only checks that the peer accepted the operation, sent reliably on channel 0. What the
		// service makes of it has to be awaited separately.
		void send(User& u, nByte code, const Params& parameters, bool encrypt = false)
		{
			EXPECT_TRUE(u.peer.opCustom(OperationRequest(code, parameters), true, 0, encrypt));
		}
		// The response to a request.
		OperationResponse ask(User& u, nByte code, const Params& parameters, bool encrypt = false)
		{
			// Any new response ends the wait and the newest one is returned, without comparing
			// operation codes, so no other request of this user may still be waiting for its
			// answer. On a time-out the result carries 9999, a return code no test here expects,
			// so the caller's comparison fails.
			const std::size_t before = u.recorder.responses.size();
			send(u, code, parameters, encrypt);
			if(!pump([&] { return u.recorder.responses.size() > before; }))
				return OperationResponse(code, 9999);
			return u.recorder.responses.back();
		}
		// The count is the total since the user was made, not the number still to come: a second
		// message on a channel is awaited with 2, a third with 3.
		bool waitEvents(User& u, nByte code, std::size_t count)
		{
			return pump([&] { return u.eventsOf(code).size() >= count; });
		}

		// Builds a request with parts left out at will: type 255 omits key 217, and an empty
		// string omits key 216 or 225. Omitting differs from sending an empty value, and the
		// refusal cases depend on it.
		static Params nameServerAuth(nByte type, const std::string& parameters, const std::string& userId = "")
		{
			Params p;
			p.put(224, text("chatapp"));
			p.put(220, text("1.0"));
			p.put(210, text("EU"));
			if(!userId.empty())
				p.put(225, text(userId));
			if(type != 255)
				p.put(217, ValueObject<nByte>(type));
			if(!parameters.empty())
				p.put(216, text(parameters));
			return p;
		}
		// Key 221 carries the token in both directions: the name server's answer returns it there
		// and the front end expects it there.
		static Params secret(const std::string& token)
		{
			Params p;
			p.put(221, text(token));
			return p;
		}

		// The whole walk: name server, front end; the front end's token.
		std::string login(User& u, const std::string& userId, const std::string& clanId)
		{
			// An empty result means that one of the two connections could not be opened. A refused
			// authentication shows through the EXPECT lines instead.
			if(!open(u, chat->nameServerAddress(transport())))
				return "";
			// The backend token is valid for 600 from the service's clock. It is sent encrypted,
			// since the name server answers one in the clear with -2.
			const OperationResponse named = ask(u, 230, nameServerAuth(0, "token=" + chat->backendToken(userId, clanId, 600)), true);
			EXPECT_EQ(named.getReturnCode(), 0) << narrowText(named.getDebugMessage());
			const std::string token = textOf(named.getParameterByKey(221));
			EXPECT_EQ(textOf(named.getParameterByKey(230)), chat->frontEndAddress(transport()));
			// One peer serves both legs, so the name server connection has to end before the front
			// end can be opened.
			close(u);
			if(!open(u, chat->frontEndAddress(transport())))
				return "";
			// The token accepted here is the one the name server issued, not the backend's. It is
			// returned so that a test can present it again.
			EXPECT_EQ(ask(u, 230, secret(token), true).getReturnCode(), 0);
			return token;
		}
		void subscribe(User& u, const std::vector<std::string>& channels, int history)
		{
			Params p;
			p.put(0, texts(channels));
			// A history of 0 leaves key 14 out of the request altogether.
			if(history)
				p.put(14, ValueObject<int>(history));
			// The result of a subscription comes as event 5, so the wait is for one more than were
			// there before. After this call the newest event 5 is the answer to this request.
			const std::size_t before = u.eventsOf(5).size();
			send(u, 0, p);
			EXPECT_TRUE(waitEvents(u, 5, before + 1));
		}
		// Does not wait for delivery; callers wait for event 0 on whichever user should receive
		// it.
		void publish(User& u, const std::string& channel, const std::string& message)
		{
			Params p;
			p.put(1, text(channel));
			p.put(3, text(message));
			send(u, 2, p);
		}

		long long clockNow = kNow;
		// Declared before the users, so at the end of a test the peers are destroyed while the
		// service still exists.
		std::unique_ptr<LocalRelay::Chat> chat;
		std::vector<std::unique_ptr<User>> users;
	};

	// googletest builds the test names from this, so each result must be unique and made of plain
	// letters or digits.
	std::string transportName(const ::testing::TestParamInfo<int>& info)
	{
		return info.param ? "Tcp" : "Udp";
	}
}

TEST(ChatToken, VerifiesOnlyUnderItsKeyBeforeExpiryAsIssued)
{
	const std::string token = LobbyToken::makeChat(kBackendKey, "alice", "clan-1", kNow + 60);
	std::string user;
	std::string clan;
	ASSERT_TRUE(LobbyToken::verifyChat(kBackendKey, token, kNow, user, clan));
	EXPECT_EQ(user, "alice");
	EXPECT_EQ(clan, "clan-1");
	// Searching backwards from position 0 is a "starts with" test. The token begins with the
	// expiry in decimal, then user and clan in lower-case hex, each closed by a dot: "alice"
	// becomes 616c696365 and "clan-1" becomes 636c616e2d31. The MAC follows.
	EXPECT_EQ(token.rfind(std::to_string(kNow + 60) + ".616c696365.636c616e2d31.", 0), 0u) << token;

	// Alice's MAC on Bob's clan part, and the other way round.
	const std::string other = LobbyToken::makeChat(kBackendKey, "bob", "clan-2", kNow + 60);
	// Returns the dot-separated part with the given index by stepping past that many dots. Index 2
	// of the token above is 636c616e2d31, the clan.
	const auto part = [](const std::string& t, int index) {
		std::size_t at = 0;
		for(int i = 0; i < index; ++i)
			at = t.find('.', at) + 1;
		return t.substr(at, t.find('.', at) - at);
	};
	std::string swapped = token;
	// Only the clan changes, from 636c616e2d31 to 636c616e2d32, while expiry, user and MAC stay.
	// The token is well formed, so it can be refused only because the MAC covers the clan too.
	swapped.replace(swapped.find(part(token, 2)), part(token, 2).size(), part(other, 2));
	std::string flipped = token;
	// Picks a different digit whatever the last one was, so the MAC is certain to be wrong while
	// its length stays the same.
	flipped.back() = flipped.back() == '0' ? '1' : '0';
	const std::vector<std::uint8_t> wrongKey(32, 'x');
	// Each row spoils one thing. The expired row asks at exactly kNow + 60, so a token is already
	// dead at the second it names. The empty clan is signed with the right key, so its refusal
	// must come from the check on the field and not from the MAC.
	struct Case
	{
		const char* what;
		std::vector<std::uint8_t> key;
		std::string token;
		long long now;
	} cases[] = {
		{"wrong key", wrongKey, token, kNow},
		{"expired", kBackendKey, token, kNow + 60},
		{"forged MAC", kBackendKey, flipped, kNow},
		{"another user's clan", kBackendKey, swapped, kNow},
		{"lobby form", kBackendKey, LobbyToken::make(kBackendKey, "alice", kNow + 60), kNow},
		{"no MAC", kBackendKey, token.substr(0, token.rfind('.')), kNow},
		{"empty clan", kBackendKey, LobbyToken::makeFields(kBackendKey, kNow + 60, {"alice", ""}), kNow},
		{"empty key", {}, token, kNow},
	};
	for(const Case& c : cases)
		EXPECT_FALSE(LobbyToken::verifyChat(c.key, c.token, c.now, user, clan)) << c.what;
	// The lobby form stays as it was, and is no chat token.
	ASSERT_TRUE(LobbyToken::verify(kBackendKey, LobbyToken::make(kBackendKey, "alice", kNow + 60), kNow, user));
	EXPECT_EQ(user, "alice");
	// The separation holds in both directions under one shared key: a lobby token is no chat
	// token, and a chat token is no lobby token.
	EXPECT_FALSE(LobbyToken::verify(kBackendKey, token, kNow, user));
}

TEST_P(ChatRoles, TheNameServerTakesOnlyAnEncryptedBackendChatToken)
{
	User& u = user();
	// All cases below use this one connection, so a refusal must also leave it usable for the next
	// request.
	ASSERT_TRUE(open(u, chat->nameServerAddress(transport())));
	const std::string good = chat->backendToken("alice", "clan-1", 600);
	std::string encoded = good;
	// Each dot becomes "%2E", which contains no dot, so searching again from the same position
	// moves on to the next one and the loop ends. The token has three dots to replace.
	for(std::size_t at = encoded.find('.'); at != std::string::npos; at = encoded.find('.', at))
		encoded.replace(at, 1, "%2E");
	// Refused credentials give 32767, a request in the clear gives -2 even with a good token. The
	// forged row swaps the last 64 characters for as many zeros, keeping the token's shape. The
	// bad escape ends in an incomplete "%2". The accepted row also proves that another pair before
	// the token is skipped.
	struct Case
	{
		const char* what;
		Params parameters;
		bool encrypt;
		short code;
	} cases[] = {
		{"type none", nameServerAuth(255, "", "alice"), true, 32767},
		{"bare user id", nameServerAuth(0, "", "alice"), true, 32767},
		{"user id beside parameters", nameServerAuth(0, "userId=alice&clanId=clan-1", "alice"), true, 32767},
		{"forged", nameServerAuth(0, "token=" + good.substr(0, good.size() - 64) + std::string(64, '0')), true, 32767},
		{"expired", nameServerAuth(0, "token=" + chat->backendToken("alice", "clan-1", -1)), true, 32767},
		{"lobby token", nameServerAuth(0, "token=" + LobbyToken::make(kBackendKey, "alice", kNow + 600)), true, 32767},
		{"bad escape", nameServerAuth(0, "token=" + good + "%2"), true, 32767},
		{"in the clear", nameServerAuth(0, "token=" + good), false, -2},
		{"URL-encoded", nameServerAuth(0, "a=b&token=" + encoded), true, 0},
	};
	for(const Case& c : cases)
	{
		const OperationResponse r = ask(u, 230, c.parameters, c.encrypt);
		EXPECT_EQ(r.getReturnCode(), c.code) << c.what;
		if(c.code)
		{
			EXPECT_GT(r.getDebugMessage().length(), 0u) << c.what;
		}
		else
		{
			EXPECT_GT(textOf(r.getParameterByKey(221)).size(), 64u);
			EXPECT_EQ(textOf(r.getParameterByKey(230)), chat->frontEndAddress(transport()));
		}
	}
	// Nothing secret is kept.
	for(const LocalRelay::ChatRequest& r : chat->requestsOf(ChatRole::NAME_SERVER, 230))
	{
		// Requests sent without key 216, such as the one of type none, have nothing to redact and
		// are passed over.
		if(const Object* p = r.parameters.getValue(216))
		{
			EXPECT_EQ(textOf(*p), "<redacted>");
		}
	}
}

TEST_P(ChatRoles, TheFrontEndCarriesTheClanChannel)
{
	User& alice = user();
	User& bob = user();
	User& eve = user();
	ASSERT_TRUE(open(alice, chat->frontEndAddress(transport())));
	// Before authenticating: refused; a backend token or one in the clear is no pass.
	EXPECT_EQ(ask(alice, 0, Params()).getReturnCode(), -3);
	// Tokens of the two roles are not interchangeable: the front end refuses a backend token
	// although it is genuine and encrypted.
	EXPECT_EQ(ask(alice, 230, secret(chat->backendToken("alice", "c1", 600)), true).getReturnCode(), 32767);
	close(alice);
	const std::string aliceToken = login(alice, "alice", "c1");
	ASSERT_FALSE(aliceToken.empty());
	ASSERT_FALSE(login(bob, "bob", "c1").empty());
	ASSERT_FALSE(login(eve, "eve", "c2").empty());
	// A second connection presents alice's own token, so the two refusals that follow are due to
	// missing encryption and to age, not to the token's content.
	User& again = user();
	ASSERT_TRUE(open(again, chat->frontEndAddress(transport())));
	EXPECT_EQ(ask(again, 230, secret(aliceToken), false).getReturnCode(), -2);
	// One second more than an hour is enough to outlast the front end token.
	clockNow += 3601;
	EXPECT_EQ(ask(again, 230, secret(aliceToken), true).getReturnCode(), 32767);
	// Put back so that the rest of the test runs at the time the tokens were issued.
	clockNow = kNow;

	// Only the token's channel subscribes.
	subscribe(alice, {"c1", "c2"}, 100);
	// The answer names every requested channel, and the flags under key 15 follow the same order:
	// true for c1, false for c2, which is not alice's clan.
	const EventData result = alice.eventsOf(5).back();
	EXPECT_EQ(textsOf(result.getParameterByKey(0)), (std::vector<std::string> {"c1", "c2"}));
	ValueObject<bool*> flags(result.getParameterByKey(15));
	ASSERT_TRUE(flags.getDataAddress() && *flags.getDataAddress());
	EXPECT_TRUE((*flags.getDataAddress())[0]);
	EXPECT_FALSE((*flags.getDataAddress())[1]);
	subscribe(bob, {"c1"}, 0);
	subscribe(eve, {}, 0);
	// With no channels asked for, the list in the answer must still be typed as strings.
	EXPECT_EQ(eve.eventsOf(5).back().getParameterByKey(0).getType(), 's');

	// A publish reaches every subscriber, the publisher too, with the token's sender.
	Params claimed;
	claimed.put(1, text("c1"));
	claimed.put(3, text("hello"));
	// A sender name claimed by the client. The event must still say "alice", which comes from her
	// token.
	claimed.put(5, text("mallory"));
	send(alice, 2, claimed);
	ASSERT_TRUE(waitEvents(alice, 0, 1) && waitEvents(bob, 0, 1));
	for(User* u : {&alice, &bob})
	{
		const EventData e = u->eventsOf(0).back();
		EXPECT_EQ(textOf(e.getParameterByKey(1)), "c1");
		EXPECT_EQ(textsOf(e.getParameterByKey(4)), std::vector<std::string> {"alice"});
		EXPECT_EQ(messageTextsOf(e.getParameterByKey(2)), std::vector<std::string> {"hello"});
	}
	Params elsewhere;
	elsewhere.put(1, text("c2"));
	elsewhere.put(3, text("x"));
	// A publish outside the token's channel is answered with -3, the same code as a request before
	// authenticating.
	EXPECT_EQ(ask(alice, 2, elsewhere).getReturnCode(), -3);

	// A private message with its echo.
	Params whisper;
	whisper.put(225, text("bob"));
	whisper.put(3, text("psst"));
	send(alice, 3, whisper, true);
	ASSERT_TRUE(waitEvents(alice, 2, 1) && waitEvents(bob, 2, 1));
	for(User* u : {&alice, &bob})
	{
		const EventData e = u->eventsOf(2).back();
		EXPECT_EQ(textOf(e.getParameterByKey(5)), "alice");
		EXPECT_EQ(textOf(e.getParameterByKey(3)), "psst");
		EXPECT_EQ(textOf(e.getParameterByKey(225)), "bob");
	}

	// Status reaches friends only, the message when given.
	Params friends;
	friends.put(11, texts({"alice"}));
	send(bob, 6, friends);
	// The friend list and the status travel on different connections, so nothing orders them.
	// Without this pause alice's status could be handled before bob's request and never reach him.
	settle();
	Params away;
	away.put(10, ValueObject<int>(2));
	away.put(3, text("away"));
	send(alice, 5, away);
	Params quiet;
	quiet.put(10, ValueObject<int>(3));
	// With this flag the status goes out without a message, and key 3 must then be absent from the
	// event, not merely empty.
	quiet.put(12, ValueObject<bool>(true));
	send(alice, 5, quiet);
	ASSERT_TRUE(waitEvents(bob, 4, 2));
	EXPECT_EQ(textOf(bob.eventsOf(4)[0].getParameterByKey(5)), "alice");
	EXPECT_EQ(ValueObject<int>(bob.eventsOf(4)[0].getParameterByKey(10)).getDataCopy(), 2);
	EXPECT_EQ(textOf(bob.eventsOf(4)[0].getParameterByKey(3)), "away");
	EXPECT_EQ(ValueObject<int>(bob.eventsOf(4)[1].getParameterByKey(10)).getDataCopy(), 3);
	EXPECT_EQ(bob.eventsOf(4)[1].getParameters().getValue(3), nullptr);
	send(bob, 7, friends);
	settle();
	send(alice, 5, away);
	settle();
	// Nothing can be awaited when no event is expected, so the pause before this line gives a
	// wrong one time to show up. The two counted are those from before alice was removed.
	EXPECT_EQ(bob.eventsOf(4).size(), 2u);
	EXPECT_TRUE(eve.eventsOf(4).empty());

	// The failure hook takes the next publish; the one after goes through.
	chat->failNext(ChatRole::FRONT_END, 2, 32000, "held");
	Params second;
	second.put(1, text("c1"));
	second.put(3, text("second"));
	const OperationResponse held = ask(alice, 2, second);
	EXPECT_EQ(held.getReturnCode(), 32000);
	EXPECT_EQ(narrowText(held.getDebugMessage()), "held");
	send(alice, 2, second);
	ASSERT_TRUE(waitEvents(bob, 0, 2));
	// The two are "hello" and "second". Neither the refused publish to c2 nor the one taken by the
	// hook was stored.
	EXPECT_EQ(chat->channelSenders("c1").size(), 2u);

	// Unsubscribed, bob hears no more.
	Params leave;
	leave.put(0, texts({"c1"}));
	send(bob, 1, leave);
	ASSERT_TRUE(waitEvents(bob, 6, 1));
	EXPECT_EQ(textsOf(bob.eventsOf(6)[0].getParameterByKey(0)), std::vector<std::string> {"c1"});
	publish(alice, "c1", "third");
	// Alice's own third copy shows that the message was distributed, so after the pause bob's
	// unchanged count means he was left out.
	ASSERT_TRUE(waitEvents(alice, 0, 3));
	settle();
	EXPECT_EQ(bob.eventsOf(0).size(), 2u);
	EXPECT_TRUE(eve.eventsOf(0).empty());

	// Secrets are kept redacted.
	int secrets = 0;
	for(const LocalRelay::ChatRequest& r : chat->requests())
		for(nByte key : {nByte(221), nByte(216), nByte(214)})
		{
			if(const Object* p = r.parameters.getValue(key))
			{
				EXPECT_EQ(textOf(*p), "<redacted>");
				++secrets;
			}
		}
	// Keeps the loop above from passing because it found nothing. The three logins alone send six:
	// key 216 to the name server and key 221 to the front end, each time.
	EXPECT_GE(secrets, 6);
}

TEST_P(ChatRoles, AChannelKeepsItsLastHundredAndHistoryComesInOneEvent)
{
	User& alice = user();
	ASSERT_FALSE(login(alice, "alice", "c1").empty());
	subscribe(alice, {"c1"}, 0);
	// Sends m0 to m104. With room for 100 the first five fall out, leaving m5 to m104.
	for(int i = 0; i < 105; ++i)
		publish(alice, "c1", "m" + std::to_string(i));
	ASSERT_TRUE(waitEvents(alice, 0, 105));
	EXPECT_EQ(chat->channelSenders("c1").size(), 100u);
	struct Case
	{
		int history;
		std::size_t count;
		// Asking for 500 gives no more than the 100 kept. Asking for 10 gives the newest ten, m95
		// to m104, oldest first.
		const char* first;
	} cases[] = {{100, 100, "m5"}, {500, 100, "m5"}, {10, 10, "m95"}};
	for(const Case& c : cases)
	{
		User& late = user();
		ASSERT_FALSE(login(late, "bob", "c1").empty());
		subscribe(late, {"c1"}, c.history);
		ASSERT_TRUE(waitEvents(late, 0, 1));
		// The wait above ends at the first event, so this pause is needed to notice history that
		// arrives split over several.
		settle();
		ASSERT_EQ(late.eventsOf(0).size(), 1u) << c.history;
		const std::vector<std::string> messages = messageTextsOf(late.eventsOf(0)[0].getParameterByKey(2));
		ASSERT_EQ(messages.size(), c.count);
		EXPECT_EQ(messages.front(), c.first);
		EXPECT_EQ(messages.back(), "m104");
		// The senders run parallel to the messages, one entry for each, even when they are all the
		// same user.
		EXPECT_EQ(textsOf(late.eventsOf(0)[0].getParameterByKey(4)).size(), c.count);
	}
}

INSTANTIATE_TEST_SUITE_P(Transports, ChatRoles, ::testing::Values(0, 1), transportName);
