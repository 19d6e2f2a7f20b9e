// The chat request layer's dictionaries and flags, channel records and authentication
// values, with the secrets kept out of every text form.
#include <functional>

#include <gtest/gtest.h>

#include "ChatTestSupport.h"

using namespace ChatTest;

namespace
{
	// Builds the values through the chained setters. The vector is copied element by element
	// because the data setter is given a JVector. Empty strings and an empty vector stand for
	// fields that are not set.
	AuthenticationValues values(nByte type, const char* parameters, std::vector<nByte> data, const char* secret, const char* user)
	{
		AuthenticationValues v;
		JVector<nByte> bytes;
		for(nByte b : data)
			bytes.addElement(b);
		v.setType(type).setParameters(JString(parameters)).setData(bytes).setSecret(JString(secret)).setUserID(JString(user));
		return v;
	}
}

// Each row makes one call on the peer of a new FakeClient and compares the request recorded last.
// Keys are compared as a sequence, so sending the right parameters in another order fails as well.
TEST(ChatPeer, RequestsCarryTheirParametersInOrderWithTheirFlags)
{
	struct Case
	{
		const char* what;
		std::function<bool(Peer&)> call;
		nByte code;
		std::vector<int> keys;
		// Expected encryption flag. Authentication rows expect true, and the two private message
		// rows differ in nothing but this flag, which follows the last argument.
		bool encrypt;
	};
	// The lambdas below capture this by reference, so it has to live as long as the table that
	// holds them.
	const Object message = text("hi");
	// With type 255, the parameters, data and secret are left out and just the user adds key 225.
	// With type 0, key 217 follows, then a single credential key: 221 for a secret, 216 for
	// parameters, 214 for data. A secret suppresses the other two, as the row with "a=1", {1} and
	// "s" shows by ending in 221. An empty user drops 225. A history of 0 drops key 14 from a
	// subscribe, and a status without a message sends 12 in place of 3.
	const std::vector<Case> cases = {
		{"name server, no type", [](Peer& p) { return p.opAuthenticateOnNameServer(JString(L"app"), JString(L"1.0"), JString(L"EU"), values(255, "a=1", {1}, "s", "u")); },
			230, {224, 220, 210, 225}, true},
		{"name server, no user", [](Peer& p) { return p.opAuthenticateOnNameServer(JString(), JString(), JString(), AuthenticationValues()); }, 230, {224, 220, 210}, true},
		{"name server, type 0 parameters", [](Peer& p) { return p.opAuthenticateOnNameServer(JString(L"app"), JString(L"1.0"), JString(L"EU"), values(0, "a=1", {}, "", "u")); },
			230, {224, 220, 210, 225, 217, 216}, true},
		{"name server, type 0 data", [](Peer& p) { return p.opAuthenticateOnNameServer(JString(L"app"), JString(L"1.0"), JString(L"EU"), values(0, "", {1, 2}, "", "")); },
			230, {224, 220, 210, 217, 214}, true},
		{"name server, type 0 secret wins", [](Peer& p) { return p.opAuthenticateOnNameServer(JString(L"app"), JString(L"1.0"), JString(L"EU"), values(0, "a=1", {1}, "s", "u")); },
			230, {224, 220, 210, 225, 217, 221}, true},
		{"front end", [](Peer& p) { return p.opAuthenticateOnFrontEnd(JString(L"s")); }, 230, {221}, true},
		{"subscribe, no history", [](Peer& p) { return p.opSubscribe(names({"a", "b"}), 0); }, 0, {0}, false},
		{"subscribe, history", [](Peer& p) { return p.opSubscribe(names({"a"}), 100); }, 0, {0, 14}, false},
		{"unsubscribe", [](Peer& p) { return p.opUnsubscribe(names({"a"})); }, 1, {0}, false},
		{"unsubscribe, empty list", [](Peer& p) { return p.opUnsubscribe(JVector<JString>()); }, 1, {0}, false},
		{"publish", [&](Peer& p) { return p.opPublishMessage(JString(L"c"), message); }, 2, {1, 3}, false},
		{"private, plain", [&](Peer& p) { return p.opSendPrivateMessage(JString(L"u"), message, false); }, 3, {225, 3}, false},
		{"private, encrypted", [&](Peer& p) { return p.opSendPrivateMessage(JString(L"u"), message, true); }, 3, {225, 3}, true},
		{"status, skip", [](Peer& p) { return p.opSetOnlineStatus(2); }, 5, {10, 12}, false},
		{"status, message", [&](Peer& p) { return p.opSetOnlineStatus(2, message, false); }, 5, {10, 3}, false},
		{"add friends", [](Peer& p) { return p.opAddFriends(names({"f"})); }, 6, {11}, false},
		{"remove friends", [](Peer& p) { return p.opRemoveFriends(names({"f"})); }, 7, {11}, false},
	};
	for(const Case& c : cases)
	{
		// A new client per row keeps last() from returning a request of an earlier row.
		FakeClient f;
		// A refused call ends the whole test here, because last() would then have no request of
		// this row to check.
		ASSERT_TRUE(c.call(*f.peer)) << c.what;
		const SentRequest& r = f.peer->last();
		EXPECT_EQ(r.code, c.code) << c.what;
		EXPECT_EQ(r.keys(), c.keys) << c.what;
		EXPECT_TRUE(r.reliable) << c.what;
		EXPECT_EQ(r.channel, 0) << c.what;
		EXPECT_EQ(r.encrypt, c.encrypt) << c.what;
	}
}

// Complements the key table above by checking what is stored under the keys: the type of the
// value, its element count and its content.
TEST(ChatPeer, ValuesTheirTypesAndEmptyArrays)
{
	FakeClient f;
	// An empty channel list still goes out as a string array with zero elements. Its element type
	// has to survive even though there is no element to take it from.
	f.peer->opSubscribe(JVector<JString>(), 100);
	EXPECT_EQ(f.peer->last().at(0).getType(), TypeCode::STRING);
	EXPECT_EQ(f.peer->last().at(0).getElementCount(), 0u);
	EXPECT_EQ(ValueObject<int>(f.peer->last().at(14)).getDataCopy(), 100);

	f.peer->opAuthenticateOnNameServer(JString(L"a"), JString(L"v"), JString(L"EU"), values(0, "", {7, 8}, "", ""));
	// The authentication type is read back as an nByte, while the history length above is read as
	// an int. The width matters because the value carries its type with it.
	EXPECT_EQ(ValueObject<nByte>(f.peer->last().at(217)).getDataCopy(), 0);
	// The data bytes travel as a byte array, here two elements for {7, 8}, not as an array of
	// objects.
	EXPECT_EQ(f.peer->last().at(214).getType(), TypeCode::BYTE);
	EXPECT_EQ(f.peer->last().at(214).getElementCount(), 2u);

	// The overload without a message sets key 12 to true, which tells a skipped message apart from
	// one that is sent under key 3.
	f.peer->opSetOnlineStatus(3);
	EXPECT_TRUE(ValueObject<bool>(f.peer->last().at(12)).getDataCopy());

	// A message of any type goes unchanged.
	f.peer->opPublishMessage(JString(L"c"), value(42));
	EXPECT_EQ(ValueObject<int>(f.peer->last().at(3)).getDataCopy(), 42);
}

// The text lists type, parameters, data, secret and user in that order. An empty field prints as
// empty, so a log still shows which fields were set, while a filled one of the middle three prints
// as a fixed marker. The type and the user stay readable.
TEST(ChatRecords, AuthenticationValuesTextFormsHideSecrets)
{
	EXPECT_EQ(narrow(AuthenticationValues().toString()), "{255 \"\" [] \"\" \"\"}");
	EXPECT_EQ(narrow(values(0, "", {}, "", "u1").toString()), "{0 \"\" [] \"\" \"u1\"}");
	// Filled data changes from brackets to the quoted marker, so not even the number of bytes
	// shows.
	EXPECT_EQ(narrow(values(0, "token=abc", {1, 2}, "sec", "u1").toString()), "{0 \"<redacted>\" \"<redacted>\" \"<redacted>\" \"u1\"}");

	// The same rule for a raw parameter dictionary: credentials sit under keys 221, 216 and 214,
	// and 224 is an ordinary value that has to stay visible.
	Params p;
	p.put(221, text("sec"));
	p.put(216, text("token=abc"));
	p.put(214, value(nByte(1)));
	p.put(224, text("app"));
	// The result is a separate dictionary that is used for text, so the one to be sent can keep
	// its real values.
	const Params hidden = RelayKit::Chat::Internal::redactSecrets(p);
	const std::string shown = narrow(OperationRequest(230, hidden).toString(true));
	// The closing quote in the search ties it to the end of a string value, so the letters "sec"
	// elsewhere in the text do not count as a leak.
	EXPECT_EQ(shown.find("sec\""), std::string::npos) << shown;
	EXPECT_EQ(shown.find("abc"), std::string::npos) << shown;
	// Guards against a redaction that passes the two checks above by hiding everything.
	EXPECT_NE(shown.find("app"), std::string::npos) << shown;
}

// Covers the log lines written while sending. The first call carries its credentials as
// parameters, the second as a secret, and the third is the front end call with its token-like
// argument, so different paths into the log are exercised.
TEST(ChatRecords, AuthenticateLogsShowNoSecret)
{
	FakeClient f;
	f.peer->opAuthenticateOnNameServer(JString(L"app"), JString(L"1.0"), JString(L"EU"), values(0, "token=tok123", {9}, "", "u1"));
	f.peer->opAuthenticateOnNameServer(JString(L"app"), JString(L"1.0"), JString(L"EU"), values(0, "", {}, "sec456", "u1"));
	f.peer->opAuthenticateOnFrontEnd(JString(L"sec789"));
	// One line per call is expected. The count also proves that logging took place, without which
	// the absence checks below would pass on an empty log.
	ASSERT_EQ(f.listener.logs.size(), 3u);
	EXPECT_TRUE(f.listener.logged("opAuthenticateOnNameServer"));
	EXPECT_TRUE(f.listener.logged("opAuthenticateOnFrontEnd"));
	EXPECT_TRUE(f.listener.logged("<redacted>"));
	for(const char* secret : {"tok123", "sec456", "sec789"})
		EXPECT_FALSE(f.listener.logged(secret)) << secret;
}

// Senders and messages are parallel lists: the same index in both belongs to one entry, and
// trimming has to remove from both together.
TEST(ChatRecords, ChannelKeepsOrderTextAndItsLimit)
{
	Channel channel(JString(L"clan 7"));
	channel.add(names({"a", "b"}), JVector<Object>());
	EXPECT_EQ(channel.getMessageCount(), 0u) << "a sender without a message is not kept";
	JVector<Object> two;
	two.addElement(text("m1"));
	two.addElement(text("m2"));
	// Three senders meet two messages, so two pairs are kept and "c" is dropped.
	channel.add(names({"a", "b", "c"}), two);
	ASSERT_EQ(channel.getMessageCount(), 2u);
	EXPECT_EQ(narrow(channel.getSenders()[1]), "b");
	EXPECT_EQ(channel.getMessages()[1], text("m2"));
	EXPECT_EQ(narrow(channel.toString()), "ChatChannel clan 7");

	// One at a time and in one batch beyond the limit: the newest 100 stay, in order.
	for(int i = 0; i < 150; ++i)
		channel.add(JString(std::to_string(i).c_str()), value(i));
	// The two earlier messages and the 150 new ones make 152. Dropping the oldest 52 removes m1,
	// m2 and 0 to 49, so index 0 holds 50 and index 99 holds 149.
	ASSERT_EQ(channel.getMessageCount(), CHANNEL_HISTORY_LENGTH);
	EXPECT_EQ(narrow(channel.getSenders()[0]), "50");
	EXPECT_EQ(channel.getMessages()[99], value(149));

	// A single batch larger than the limit: of 130 entries the first 30 go, which leaves 30 at
	// index 0 and 129 at index 99.
	JVector<JString> senders;
	JVector<Object> messages;
	for(int i = 0; i < 130; ++i)
	{
		senders.addElement(JString(std::to_string(i).c_str()));
		messages.addElement(value(i));
	}
	Channel batch(JString(L"b"));
	batch.add(senders, messages);
	ASSERT_EQ(batch.getMessageCount(), 100u);
	EXPECT_EQ(batch.getMessages()[0], value(30));
	EXPECT_EQ(narrow(batch.getSenders()[99]), "129");
}
