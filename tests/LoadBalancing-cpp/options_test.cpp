// Option records, their copies and texts, friend entries and authentication values.
#include <gtest/gtest.h>

#include "HOST/settings.h"
#include "LbTestSupport.h"

using namespace LbTest;

TEST(Options, WebFlagsBitsAndText)
{
	// The cookie flag is the bit worth 2. Clearing it in 3 leaves 1, and setting it in 0 gives 2,
	// so the other bits stay as they were.
	EXPECT_EQ(WebFlags(3).setSendAuthCookie(false).getFlags(), 1);
	EXPECT_EQ(WebFlags(0).setSendAuthCookie(true).getFlags(), 2);
	EXPECT_EQ(narrow(WebFlags().toString()), "0 {httpForward: false, SendAuthCookie: false, sendSync: false, sendState: false}");
}

TEST(Options, RoomOptionsCopiesOwnTheirPlugins)
{
	JVector<JString> plugins;
	plugins.addElement(JString(L"a"));
	RoomOptions original(true, true, 0, Hashtable(), JVector<JString>(), JString(), 0, 0, 0, false, &plugins);
	RoomOptions copy(original);
	// Different addresses show that the copy has a plugin list of its own. Assigning default
	// options then resets the copy to null while the original keeps its one entry.
	EXPECT_NE(copy.getPlugins(), original.getPlugins());
	copy = RoomOptions();
	EXPECT_EQ(copy.getPlugins(), nullptr);
	EXPECT_EQ(original.getPlugins()->getSize(), 1u);
	EXPECT_EQ(RoomOptions().setMaxPlayers(2).getMaxPlayers(), 2);
	Hashtable a, b;
	a.put(L"x", 1);
	b.put(L"y", 2);
	// Setting the properties a second time replaces the first table and does not merge into it, so
	// x is gone.
	EXPECT_FALSE(RoomOptions().setCustomRoomProperties(a).setCustomRoomProperties(b).getCustomRoomProperties().contains(JString(L"x")));
	// No plugin list reads NULL, an empty one [].
	const std::string none = narrow(RoomOptions().toString());
	EXPECT_NE(none.find(", plugins=NULL, publishUserID=false}"), std::string::npos) << none;
	EXPECT_NE(none.find(", lobbyType0,"), std::string::npos) << none;
	JVector<JString> empty;
	const std::string set = narrow(RoomOptions(true, true, 0, Hashtable(), JVector<JString>(), JString(), 0, 0, 0, false, &empty).toString());
	EXPECT_NE(set.find(", plugins=[],"), std::string::npos) << set;
}

TEST(Options, Texts)
{
	// The texts are compared whole, so a change of order, spacing or spelling in any of these
	// toString methods shows up here.
	EXPECT_EQ(narrow(RaiseEventOptions().toString()), "{channelID=0, eventCaching=0, targetPlayers=[], receiverGroup=0, interestGroup0, webFlags=0 {httpForward: false, SendAuthCookie: false, sendSync: false, sendState: false}, cacheSliceIndex0}");
	EXPECT_EQ(narrow(LobbyStatsRequest(JString(L"l"), 2).toString()), "{name=l, type=2}");
	EXPECT_EQ(narrow(LobbyStatsResponse(JString(L"l"), 2, 3, 4).toString()), "{name=\"l\", type=2, peerCount=3, roomCount=4}");
	EXPECT_EQ(narrow(FriendInfo(JString(L"u1"), true, JString(L"r7")).toString()), "{u1 on, in room r7}");
	EXPECT_EQ(narrow(FriendInfo(JString(L"u1"), false).toString()), "{u1 off}");
	EXPECT_EQ(narrow(FriendInfo(JString(L"u1"), true).toString()), "{u1 on, not in a room}");
}

TEST(Options, AuthenticationValuesNeverShowSecrets)
{
	JVector<nByte> data;
	data.addElement(77);
	AuthenticationValues values;
	values.setType(0).setParameters(JString(L"token=hush")).setData(data).setUserID(JString(L"u1"));
	const std::string shown = narrow(values.toString());
	// Parameters and data are hidden once they are set, while type and user ID stay readable.
	// Values that were never set print as empty, as the next check shows.
	EXPECT_EQ(shown, "{0 \"<redacted>\" \"<redacted>\" \"\" \"u1\"}");
	EXPECT_EQ(narrow(AuthenticationValues().toString()), "{255 \"\" [] \"\" \"\"}");
}

TEST(Options, NameServerAddressFromTheHostSettings)
{
	// The settings are shared by the whole process. Resetting before and after keeps other tests
	// from changing this result and this address from reaching them.
	host::Settings_Reset();
	EXPECT_EQ(narrow(getDefaultNameServerAddress()), "localhost");
	host::Settings_Set("relay.name_server", "127.0.0.1:7000");
	EXPECT_EQ(narrow(getDefaultNameServerAddress()), "127.0.0.1:7000");
	host::Settings_Reset();
}
