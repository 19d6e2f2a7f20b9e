// End to end: a clan member, started cold against the local backend peer (the chat's clan
// calls answered) and the local relay's chat with a scripted second member of the clan,
// opens the clan screen and its chat; the member's history of every kind arrives in the
// chat list, and a line typed through the native text entry reaches the member as kind-0
// JSON that parses back to the typed text. Cases over screens that are not drawn yet skip,
// naming what they need.
#include "coldstart/coldstart.h"
#include "../shop/shope2e.h"

#include "backendpeer/replies_clanchat.h"
#include "backendpeer/replies_clans.h"
#include "chat.h"
#include "chatmember.h"
#include "engine/doc.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/user.h"
#include "gui/obj.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "net/backend/startup.h"
#include "net/clan/clanchat.h"
#include "net/clan/clanmessages.h"
#include "screens/clan/clanscreens.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace bp = backendpeer;
namespace cs = clanscreens;

constexpr int32_t kAreaPanel = 1633, kMenuRoot = 1114, kClanTab = 27956, kChatButton = 23332, kConsent = 1977,
                  kConsentContinue = 37456;
constexpr int kShowKeyboard = 16;

// Cases over screens still being built: each skips, before the cold start, naming what it
// needs; a case is enabled by taking its row out.
struct Pending {
  const char* test;
  const char* needs;
};
constexpr Pending kPending[] = {
    {"TheHistoryIsDrawnAsBubblesWithTheDivider", "needs the chat panel 1681's bubbles and divider"},
    {"TheBubbleMenuReportsTheMessage", "needs the chat panel 1681's report menu"},
    {"AScorecardSharedFromTheCardPostsKind8", "needs the tournament member card 1904"},
    {"TheHudChatInAMatchSendsALine", "needs the HUD chat 2275 in MATCH"},
};

class ClanChatEndToEnd : public ::testing::Test {
 protected:
  // The user in the peer's fixture clan (the login's user data for the game, the top level
  // for the chat token); the relay's chat with the scripted member, whose history is on
  // the channel before the game connects.
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (const Pending& p : kPending)
      if (name == p.test) GTEST_SKIP() << p.needs;
    LocalRelay::ChatOptions options;
    options.backendKey = std::vector<uint8_t>(32, 0x5A);  // the rig's relay key
    relay = std::make_unique<LocalRelay::Chat>(options);
    ASSERT_TRUE(relay->start());
    rig.extraSettings.push_back({"chat.name_server", relay->nameServerAddress(LocalRelay::Transport::UDP)});
    rig.bundleFonts = true;
    ASSERT_TRUE(shope2e::StartAtMenus(rig, log, [&](coldstart::Rig& r) {
      chatAnswers = bp::ServeClanChat(r.peer, static_cast<int64_t>(::time(nullptr)));
      const bp::ClanFacts clan = bp::FixtureClan();
      const std::string member = "\"Clan\":{\"id\":" + bp::JsonQuoted(clan.id) + ",\"n\":" + bp::JsonQuoted(clan.name) +
                                 ",\"r\":2,\"jt\":1,\"p\":1500},";
      std::string user = r.peer.UserJson();
      const std::string data = "\"UserData\":{";
      const size_t at = user.find(data);
      if (at != std::string::npos) user.insert(at + data.size(), member);
      user.insert(1, member);
      r.peer.SetUserJson(user);
    }));
    ASSERT_EQ(tvUserClan.inClan, 1);
    ASSERT_EQ(std::string(tvStr_Text(&tvUserClan.clanId)), bp::FixtureClan().id);
    LocalRelay::ChatMemberOptions m;
    m.clanId = bp::FixtureClan().id;
    other = std::make_unique<LocalRelay::ChatMember>(*relay, m, std::vector<LocalRelay::ChatMemberStep>{});
    ASSERT_TRUE(other->start());
    ASSERT_TRUE(Run([&] { return other->finished() && relay->channelSenders(m.clanId).size() == HistorySize(); }))
        << "member finished " << other->finished() << ", subscribed " << other->subscribed() << ", on the channel "
        << relay->channelSenders(m.clanId).size() << "; " << [&] {
             std::string lines;
             for (const std::string& line : other->takeLogLines()) lines += line + "; ";
             return lines;
           }();
  }
  void TearDown() override {
    if (!relay) return;
    tvStr_Free(&tvUser.name);
    Plat_CloseTextEntry();
    DisconnectClanChat();
    ClearClanChatList();
    other.reset();
    relay.reset();
    tvStr_Free(&tvUserClan.clanId);
    tvUserClan.inClan = 0;
  }
  // Frames until done, the relay and the member serviced between them.
  bool Run(const std::function<bool()>& done) {
    return rig.RunUntil(
        [&] {
          relay->service(0);
          other->service();
          return done();
        },
        shope2e::kBudgetMs);
  }
  static size_t HistorySize() { return LocalRelay::ChatMember::historyTexts({}, 0).size(); }
  // Placed in the GUI's state tree (a declared handler alone has a block but no parent).
  static bool InGui(int32_t id) {
    const StateRecord* r = tvState_Record(id);
    return r && r->parent > 0;
  }
  static std::string Text(const DynString& s) { return tvStr_Text(&s); }

  // As a player: the clan tab, the clan screen, its chat button (through the consent when
  // it shows) to the chat.
  void OpenChatAsAPlayer() {
    // The area's panel goes under the menu root as the game's tree has it.
    tvState_AttachToParent(kAreaPanel, kMenuRoot);
    ASSERT_TRUE(rig.Tap(kClanTab));
    ASSERT_TRUE(Run([] { return tvState_IsActive(cs::kClanScreen); })) << "no clan screen";
    ASSERT_TRUE(Run([] { return tvObj_IsShown(kChatButton) != 0.0f; })) << "no chat button drawn";
    ASSERT_TRUE(rig.Tap(kChatButton));
    ASSERT_TRUE(Run([] { return tvState_IsActive(kConsent) || tvState_IsActive(cs::kClanChatScreen); }));
    if (tvState_IsActive(kConsent)) {
      for (int i = 0; i < 40; ++i) rig.Frame();  // the pop-up's opening
      ASSERT_TRUE(rig.Tap(kConsentContinue));
    }
    ASSERT_TRUE(Run([] { return tvState_IsActive(cs::kClanChatScreen); })) << "no chat screen";
  }

  testkit::LogCapture log;
  coldstart::Rig rig;
  std::shared_ptr<bp::ClanChatStore> chatAnswers;
  std::unique_ptr<LocalRelay::Chat> relay;
  std::unique_ptr<LocalRelay::ChatMember> other;
};

// The history, every kind in the member's order, comes whole into the chat list; a line
// typed through the native text entry goes out as kind 0 and reaches the member as JSON that
// parses back to the typed text. (Until the chat screen's field lands, the test opens the
// entry and posts its sent text as that field does.)
TEST_F(ClanChatEndToEnd, TheHistoryArrivesAndATypedLineReachesTheMember) {
  if (InGui(cs::kClanScreen) && InGui(cs::kClanChatScreen)) {
    OpenChatAsAPlayer();
  } else {
    OpenClanChatIfAllowed();  // as the clan screen does when it opens
  }
  ASSERT_TRUE(Run([] { return GetChatClientState() == 3; })) << "chat state " << GetChatClientState();
  const size_t historySize = HistorySize();
  ASSERT_TRUE(Run([&] { return ClanChat()->entryCount == static_cast<int32_t>(historySize); }))
      << "entries " << ClanChat()->entryCount;
  const int32_t kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 7, 7, 8, 9, 0};
  ASSERT_EQ(historySize, std::size(kinds));
  const ClanChatEntry* e = ClanChat()->entries + kClanChatEntries - historySize;
  for (size_t i = 0; i < historySize; ++i) {
    EXPECT_EQ(e[i].mType, kinds[i]) << i;
    EXPECT_EQ(Text(e[i].id), "member-2") << i;
  }
  EXPECT_EQ(e[10].holeCount, 18);

  // The entry keeps no quote, backslash or bracket (the game strips them from every typed
  // text); the player's name, the server's text, carries them into the JSON instead.
  const std::string typed = "Say \"hi\" \\ to the caf\xc3\xa9";
  const std::string kept = "Say hi  to the caf\xc3\xa9";
  const std::string name = "Fixture \"Q\" \\ Player";
  tvStr_Assign(&tvUser.name, name.c_str());
  Plat_OpenTextEntry("", 200, 0, 0, 0, 16.0f, kShowKeyboard, "");
  ASSERT_TRUE(rig.Type(typed, true));
  char sent[kChatMessageBytes] = {};
  ASSERT_EQ(Plat_ReadTextEntry(sent, sizeof sent), 1);
  ASSERT_EQ(std::string(sent), kept);
  ASSERT_EQ(PostClanMessage(sent, 0), 1);
  ASSERT_TRUE(Run([&] { return !other->received().empty(); }));
  ASSERT_EQ(other->received().size(), 1u);
  EXPECT_EQ(other->received()[0].sender, Startup_UserId());
  const std::string& got = other->received()[0].text;
  EXPECT_NE(got.find("Fixture \\\"Q\\\" \\\\ Player"), std::string::npos) << got;
  ASSERT_EQ(tvDoc_LoadText(0, got.c_str()), 1) << got;
  DynString msg{}, sName{};
  tvDoc_ChildTextInto(0, 0, "msg", &msg);
  tvDoc_ChildTextInto(0, 0, "sName", &sName);
  EXPECT_EQ(Text(msg), kept);
  EXPECT_EQ(Text(sName), name);
  EXPECT_EQ(tvDoc_GetChildInt(0, 0, "mType"), 0);
  tvStr_Free(&msg);
  tvStr_Free(&sName);
  tvDoc_Close(0);
  // The relay's echo: the game's own list ends with its line.
  ASSERT_TRUE(Run([&] { return Text(ClanChat()->entries[kClanChatEntries - 1].msg) == kept; }))
      << "entries " << ClanChat()->entryCount << ", the last \"" << Text(ClanChat()->entries[kClanChatEntries - 1].msg)
      << "\" from " << Text(ClanChat()->entries[kClanChatEntries - 1].id) << ", chat state " << GetChatClientState()
      << ", waiting " << IncomingChatMessageCount();
  EXPECT_TRUE(coldstart::WritePicture("clanchat_history.png"));
}

// The clan screen's chat button leads to the chat, and the chat screen keeps the
// connection: the member's later line comes in while it shows.
TEST_F(ClanChatEndToEnd, TheClanScreensChatButtonLeadsToTheChat) {
  if (!InGui(cs::kClanScreen) || !InGui(cs::kClanChatScreen) || !tvGui_Object(kChatButton))
    GTEST_SKIP() << "needs the clan screen 1679 with its chat button 23332 and the chat 1680 in the sample GUI";
  OpenChatAsAPlayer();
  ASSERT_TRUE(Run([] { return GetChatClientState() == 3; })) << "the clan screen did not connect the chat";
  for (int i = 0; i < 180; ++i) rig.Frame();
  EXPECT_TRUE(coldstart::WritePicture("clanchat_screen.png"));
  EXPECT_TRUE(tvState_IsActive(cs::kClanChatScreen));
}

// The history drawn: a bubble per message by kind, the divider above the first unread line
// of others, the newest at the bottom.
TEST_F(ClanChatEndToEnd, TheHistoryIsDrawnAsBubblesWithTheDivider) {
  OpenChatAsAPlayer();
  ASSERT_TRUE(Run([] { return ClanChat()->entryCount == static_cast<int32_t>(HistorySize()); }));
  for (int i = 0; i < 180; ++i) rig.Frame();
  EXPECT_TRUE(coldstart::WritePicture("clanchat_bubbles.png"));
  FAIL() << "to write with the panel: a drawn bubble per entry by kind, the divider above the first unread";
}

// A bubble's menu reports the message: "Clan/ReportChat" carries the reported text and ids
// through the escaper, the body parses back, and a second report of it is refused.
TEST_F(ClanChatEndToEnd, TheBubbleMenuReportsTheMessage) {
  OpenChatAsAPlayer();
  ASSERT_TRUE(Run([] { return ClanChat()->entryCount == static_cast<int32_t>(HistorySize()); }));
  FAIL() << "to write with the panel: open the first text bubble's menu and tap its report";
  ASSERT_TRUE(Run([&] { return rig.peer.CallsOf("Clan/ReportChat").size() == 1; }));
  const std::string body = rig.peer.CallsOf("Clan/ReportChat")[0].data;
  ASSERT_EQ(tvDoc_LoadText(0, body.c_str()), 1) << body;
  tvDoc_Close(0);
  EXPECT_NE(body.find("member-2"), std::string::npos) << body;
}

// A round's scorecard shared from the tournament member card posts kind 8 with its holes,
// which the member receives.
TEST_F(ClanChatEndToEnd, AScorecardSharedFromTheCardPostsKind8) {
  FAIL() << "to write with the card: open 1904 on a member's round and share its scorecard";
  ASSERT_TRUE(Run([&] { return !other->received().empty(); }));
  const std::string& got = other->received().back().text;
  ASSERT_EQ(tvDoc_LoadText(0, got.c_str()), 1) << got;
  EXPECT_EQ(tvDoc_GetChildInt(0, 0, "mType"), 8);
  EXPECT_GT(tvDoc_FindChild(0, 0, "holes"), 0) << got;
  tvDoc_Close(0);
}

// In a match the HUD chat asks for eligibility, opens the field after the reply, and its line
// reaches the member.
TEST_F(ClanChatEndToEnd, TheHudChatInAMatchSendsALine) {
  FAIL() << "to write with the HUD chat: a match on the match rig, the chat container 2274 opened";
  ASSERT_TRUE(Run([&] { return rig.peer.CallsOf("Clan/IsUserEligibleForChat").size() == 1; }));
  ASSERT_TRUE(rig.Type("Nice shot", true));
  ASSERT_TRUE(Run([&] { return !other->received().empty(); }));
  EXPECT_NE(other->received().back().text.find("\"msg\":\"Nice shot\""), std::string::npos);
}

}  // namespace
