// End to end: a clan member, started cold against the local backend peer (the chat's clan
// calls answered) and the local relay's chat with a scripted second member of the clan,
// opens the clan screen and its chat; the member's history of every kind arrives in the
// chat list, and a line typed into the chat screen's field reaches the member as kind-0
// JSON that parses back to the typed text. (The match HUD's chat is played in a match: the
// tours road's end-to-end test.)
#include "coldstart/coldstart.h"
#include "../shop/shope2e.h"

#include "IPH/IOSClasses/EditWindowViewController.h"
#include "backendpeer/replies_clanchat.h"
#include "backendpeer/replies_clans.h"
#include "backendpeer/replies_tournaments.h"
#include "chat.h"
#include "chatmember.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/startup.h"
#include "net/clan/clanchat.h"
#include "net/clan/clanmessages.h"
#include "screens/clan/chatpanel.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/sharebox.h"
#include "screens/tournament/lists.h"
#include "screens/tournament/membercard.h"
#include "screens/tournament/scorecards.h"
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
namespace cp = clanchatpanel;
namespace mc = membercard;

constexpr int32_t kClanTab = 27956, kChatButton = 23332;
constexpr int32_t kSeasonContinue = 26595;
// The user's clan tournament entry in the login's user data: one round of 18 holes.
constexpr int kTournamentId = 12;
constexpr int kScorecardHoles = 18;
constexpr const char* kScorecardCase = "AScorecardSharedFromTheCardPostsKind8";

class ClanChatEndToEnd : public ::testing::Test {
 protected:
  // The user in the peer's fixture clan (the login's user data for the game, the top level
  // for the chat token); the relay's chat with the scripted member, whose history is on
  // the channel before the game connects.
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    LocalRelay::ChatOptions options;
    options.backendKey = std::vector<uint8_t>(32, 0x5A);  // the rig's relay key
    relay = std::make_unique<LocalRelay::Chat>(options);
    ASSERT_TRUE(relay->start());
    rig.extraSettings.push_back({"chat.name_server", relay->nameServerAddress(LocalRelay::Transport::UDP)});
    rig.bundleFonts = true;
    const bool scorecard = name == kScorecardCase;
    // The share box's buttons, whose element blocks nothing generated declares; the card's own
    // buttons and its round tabs are the scorecard table's.
    if (scorecard)
      for (int32_t button : {sharebox::kSend, sharebox::kClose, sharebox::kFieldButton})
        rig.extraDecls.push_back({button, nullptr, nullptr, kButtonStateWords * 4});
    ASSERT_TRUE(shope2e::StartAtMenus(rig, log, [&](coldstart::Rig& r) {
      chatAnswers = bp::ServeClanChat(r.peer, static_cast<int64_t>(::time(nullptr)));
      // A returning member who gave the chat's consent before.
      std::string user = bp::ReturningClanMember(r.peer.UserJson());
      const std::string data = "\"UserData\":{";
      const size_t at = user.find(data);
      if (scorecard && at != std::string::npos) {
        const int64_t day = static_cast<int64_t>(::time(nullptr)) - 86400;
        user.insert(at + data.size(), bp::TournamentUserDataBuilder()
                                          .Entry(bp::FullTournamentEntry(kTournamentId, 1, day, 1, 1, kScorecardHoles))
                                          .Members() +
                                          ",");
      }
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
    tvClanTournamentScoreViews.clear();
    if (int32_t* card = tvHandler_StateById(mc::kCard)) {
      auto* row = reinterpret_cast<TournamentLeaderboardRow*>(card + kProfileRowWord);
      for (DynString* s : {&row->userId, &row->name}) tvStr_Free(s);
    }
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
  // Frames with the relay and the member serviced, for the list to settle.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      relay->service(0);
      other->service();
      rig.Frame();
    }
  }
  static size_t HistorySize() { return LocalRelay::ChatMember::historyTexts({}, 0).size(); }
  static std::string Text(const DynString& s) { return tvStr_Text(&s); }
  static const int32_t* Panel() { return tvHandler_StateAtLeast(kChatPanelId, cp::kPanelWords); }
  static int32_t Word(int32_t id, int32_t word) {
    const int32_t* b = tvHandler_StateAtLeast(id, word + 1);
    return b ? b[word] : 0;
  }
  // The drawn row of the chat screen's list showing an entry slot, 0 when none does.
  static int32_t RowShowing(int32_t slot) {
    const int32_t* w = Panel();
    const cp::PanelObjects* o = cp::ObjectsOf(0);
    for (int32_t k = 0; w && k < o->rowCount; ++k) {
      const int32_t row = o->firstRow + k * o->rowStride;
      const int32_t item = Word(row, cp::kRowItem);
      if (tvObj_IsVisible(row) != 0.0f && item >= 0 && item < w[cp::kItemCount] && w[cp::kItems + item] == slot)
        return row;
    }
    return 0;
  }
  static std::string Diagnosis() {
    const int32_t* w = Panel();
    const cp::PanelObjects* o = cp::ObjectsOf(0);
    std::string out = "chat state " + std::to_string(GetChatClientState()) + ", panel " + std::string(w ? "" : "none ") + "active " + std::to_string(tvState_IsActive(kChatPanelId)) +
                      ", items " + std::to_string(w ? w[cp::kItemCount] : -1) + ", entries " +
                      std::to_string(ClanChat()->entryCount) + ", list visible " +
                      std::to_string(tvObj_IsVisible(o->listView)) + ", rows";
    for (int32_t k = 0; k < o->rowCount; ++k) {
      const int32_t row = o->firstRow + k * o->rowStride;
      out += " " + std::to_string(Word(row, cp::kRowItem)) + "/" + std::to_string(tvObj_IsVisible(row));
    }
    return out;
  }
  // The list's slot of the history's i-th message (the list keeps the newest at its end).
  static int32_t HistorySlot(size_t i) { return static_cast<int32_t>(kClanChatEntries - HistorySize() + i); }

  // As a player: the clan tab (passing the season's results a first visit shows), the clan
  // screen, which connects the chat, and once the history is in, its chat button. readUpTo:
  // the player's last read time before the history came (-1: as the login left it).
  void OpenChatScreen(int32_t readUpTo = -1) {
    if (readUpTo >= 0) tvClientData.lastCM = readUpTo;
    ASSERT_TRUE(rig.Tap(kClanTab)) << "no clan tab drawn";
    ASSERT_TRUE(Run([] { return tvState_IsActive(cs::kClanScreen) || tvObj_IsShown(kSeasonContinue) != 0.0f; }));
    if (!tvState_IsActive(cs::kClanScreen)) {
      for (int i = 0; i < 60; ++i) rig.Frame();  // the results' opening
      ASSERT_TRUE(rig.Tap(kSeasonContinue));
    }
    ASSERT_TRUE(Run([] { return tvState_IsActive(cs::kClanScreen); })) << "no clan screen";
    ASSERT_TRUE(Run([&] { return ClanChat()->entryCount == static_cast<int32_t>(HistorySize()); }))
        << "chat state " << GetChatClientState() << "; " << Diagnosis();
    ASSERT_TRUE(Run([] { return tvObj_IsShown(kChatButton) != 0.0f; })) << "no chat button drawn";
    ASSERT_TRUE(rig.Tap(kChatButton));
    ASSERT_TRUE(Run([] { return tvState_IsActive(cs::kClanChatScreen); })) << "the chat button led nowhere";
  }

  testkit::LogCapture log;
  coldstart::Rig rig;
  std::shared_ptr<bp::ClanChatStore> chatAnswers;
  std::unique_ptr<LocalRelay::Chat> relay;
  std::unique_ptr<LocalRelay::ChatMember> other;
};

// The history, every kind in the member's order, comes whole into the chat list; a line
// typed into the chat screen's field goes out as kind 0 and reaches the member as JSON that
// parses back to the typed text.
TEST_F(ClanChatEndToEnd, TheHistoryArrivesAndATypedLineReachesTheMember) {
  OpenChatScreen();
  ASSERT_FALSE(HasFatalFailure());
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

  // A typed line loses its quotes, backslashes and brackets on the way out (the game strips
  // them from every typed text); the player's name, the server's text, carries them into
  // the JSON instead.
  const std::string typed = "Say \"hi\" \\ to the caf\xc3\xa9";
  const std::string kept = "Say hi  to the caf\xc3\xa9";
  const std::string name = "Fixture \"Q\" \\ Player";
  tvStr_Assign(&tvUser.name, name.c_str());
  // The chat screen's own field, open while it shows: the line goes out on return.
  ASSERT_NE(TextEntry_Window(), nullptr);
  TextEntry_Window()->newTextField->BecomeFirstResponder();  // the player touches the field
  ASSERT_TRUE(rig.Type(typed, true));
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
  OpenChatScreen();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(Run([] { return GetChatClientState() == 3; })) << "the clan screen did not connect the chat";
  for (int i = 0; i < 180; ++i) rig.Frame();
  EXPECT_TRUE(coldstart::WritePicture("clanchat_screen.png"));
  EXPECT_TRUE(tvState_IsActive(cs::kClanChatScreen));
}

// The history drawn: a bubble per message by kind, the divider above the first unread line
// of others, the newest at the bottom. The player read the clan's chat up to its sixth line
// before; the clan screen connects the chat and takes the history in before its chat opens.
TEST_F(ClanChatEndToEnd, TheHistoryIsDrawnAsBubblesWithTheDivider) {
  // The member's history lies a minute apart, its newest a minute before the member wrote it
  // (at the end of the set-up): read up to half a minute after the sixth.
  constexpr size_t kFirstUnread = 6;
  const int32_t now = static_cast<int32_t>(::time(nullptr));
  OpenChatScreen(now - 60 * static_cast<int32_t>(HistorySize() - kFirstUnread) - 30);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(Run([] {
    const int32_t* w = Panel();
    return w && w[cp::kItemCount] == static_cast<int32_t>(HistorySize()) && RowShowing(HistorySlot(HistorySize() - 1));
  })) << Diagnosis();
  Frames(60);
  const int32_t* w = Panel();
  EXPECT_EQ(w[cp::kDividerItem], static_cast<int32_t>(kFirstUnread));
  EXPECT_EQ(w[cp::kItems + kFirstUnread], HistorySlot(kFirstUnread));
  EXPECT_NE(tvObj_IsVisible(cp::ObjectsOf(0)->divider), 0.0f);
  EXPECT_EQ(w[cp::kStickToBottom], 1);
  // The newest rows drawn, each by its kind: the shots' cards, the result's card, the texts.
  const std::vector<std::pair<size_t, int32_t>> shownPart = {
      {7, cp::kRowCard}, {8, cp::kRowCard}, {9, cp::kRowCard}, {10, cp::kRowTourCard}};
  for (const auto& [i, part] : shownPart) {
    const int32_t row = RowShowing(HistorySlot(i));
    if (!row) continue;  // scrolled out of the view
    EXPECT_NE(tvObj_IsShown(Word(row, part)), 0.0f) << i;
    EXPECT_EQ(tvObj_IsShown(Word(row, part == cp::kRowCard ? cp::kRowTourCard : cp::kRowCard)), 0.0f) << i;
  }
  const int32_t newest = RowShowing(HistorySlot(HistorySize() - 1));
  ASSERT_NE(newest, 0);
  EXPECT_EQ(coldstart::ObjectText(Word(newest, cp::kRowText)), "Birdie on this one");
  EXPECT_EQ(tvObj_IsShown(Word(newest, cp::kRowCard)), 0.0f);
  EXPECT_TRUE(coldstart::WritePicture("clanchat_bubbles.png"));
}

// A bubble's menu reports the message: "Clan/ReportChat" carries the reported text and ids
// through the escaper and the body parses back.
TEST_F(ClanChatEndToEnd, TheBubbleMenuReportsTheMessage) {
  OpenChatScreen();
  ASSERT_FALSE(HasFatalFailure());
  // A second member writes a line with quotes and a backslash.
  LocalRelay::ChatMemberOptions m;
  m.clanId = bp::FixtureClan().id;
  m.userId = "member-7";
  const std::string line = "Don't \\\"report\\\" \\\\ me";  // in JSON: Don't "report" \ me
  LocalRelay::ChatMember seventh(*relay, m,
                                 {{LocalRelay::ChatMemberStep::Kind::POST,
                                   "{\"id\":\"$me\",\"sName\":\"Seventh\",\"mType\":0,\"role\":2,\"fbId\":\"\","
                                   "\"epoch\":$now,\"msg\":\"" + line + "\"}"}});
  ASSERT_TRUE(seventh.start());
  const int32_t slot = kClanChatEntries - 1;
  ASSERT_TRUE(Run([&] {
    seventh.service();
    return Text(ClanChat()->entries[slot].id) == "member-7" && RowShowing(slot) != 0;
  })) << "the last from " << Text(ClanChat()->entries[slot].id) << "; " << Diagnosis();
  Frames(60);
  const int32_t row = RowShowing(slot);
  ASSERT_NE(row, 0);
  ASSERT_TRUE(rig.Tap(Word(row, cp::kRowBubble)));
  ASSERT_TRUE(Run([] { return Panel()[cp::kMenuOpen] == 1; })) << "no menu";
  EXPECT_EQ(Panel()[cp::kMenuMessage], slot);
  for (int i = 0; i < 30; ++i) rig.Frame();  // the menu's opening
  EXPECT_TRUE(coldstart::WritePicture("clanchat_menu.png"));
  ASSERT_TRUE(rig.Tap(cp::ObjectsOf(0)->reportButton));
  ASSERT_TRUE(Run([&] { return rig.peer.CallsOf("Clan/ReportChat").size() == 1; }));
  const std::string body = rig.peer.CallsOf("Clan/ReportChat")[0].data;
  EXPECT_NE(body.find(R"("ReportedText":"Don't \"report\" \\ me","ReportedUserId":"member-7")"), std::string::npos)
      << body;
  ASSERT_EQ(tvDoc_LoadText(0, body.c_str()), 1) << body;
  DynString reported{};
  tvDoc_ChildTextInto(0, 0, "ReportedText", &reported);
  EXPECT_EQ(Text(reported), "Don't \"report\" \\ me");
  tvStr_Free(&reported);
  tvDoc_Close(0);
}

// A round's scorecard shared from the user's own clan tournament card posts kind 8 with its
// holes, which the member receives. The clan screen connects the chat; the card is opened
// on the user's own standings row as the standings list opens it.
TEST_F(ClanChatEndToEnd, AScorecardSharedFromTheCardPostsKind8) {
  ASSERT_EQ(tvUser.tournamentCount, 1);
  OpenClanChatIfAllowed();  // as the clan screen does when it opens
  ASSERT_TRUE(Run([] { return GetChatClientState() == 3; })) << "chat state " << GetChatClientState();
  // The clan tournament the clan screens show: the user's entry, its first round.
  tvClanTournamentScoreViews = {{0, 0, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}};
  tvClanTournamentSelected = 0;
  auto* row = reinterpret_cast<TournamentLeaderboardRow*>(tvHandler_StateById(mc::kCard) + kProfileRowWord);
  tvStr_Assign(&row->userId, Startup_UserId());
  tvStr_Assign(&row->name, "Me");
  coldstart::Rig::OpenPopup(mc::kCard);
  ASSERT_TRUE(Run([] { return tvState_IsActive(mc::kCard); }));
  ASSERT_TRUE(Run([&] { return rig.peer.CallsOf("Clan/IsUserEligibleForChat").size() >= 1; }));
  for (int i = 0; i < 40; ++i) rig.Frame();  // the card scales in
  ASSERT_NE(tvObj_IsVisible(mc::kShareRow), 0.0f);
  EXPECT_TRUE(coldstart::WritePicture("clanchat_card.png"));
  // The card's root runs no input pass of its own yet: its buttons are clicked.
  ASSERT_TRUE(rig.Click(mc::kShareButton));
  ASSERT_TRUE(Run([] { return tvState_IsActive(sharebox::kShareBox); })) << "no share box";
  ASSERT_TRUE(Run([] { return Word(sharebox::kShareBox, sharebox::kEditing) == 1; }))
      << "the share box's field did not open";
  ASSERT_TRUE(rig.Type("My \"best\" round", true));
  for (int i = 0; i < 10; ++i) rig.Frame();
  EXPECT_TRUE(coldstart::WritePicture("clanchat_sharebox.png"));
  ASSERT_TRUE(rig.Click(sharebox::kSend));
  ASSERT_TRUE(Run([&] { return !other->received().empty(); }));
  const std::string& got = other->received().back().text;
  EXPECT_EQ(other->received().back().sender, Startup_UserId());
  ASSERT_EQ(tvDoc_LoadText(0, got.c_str()), 1) << got;
  EXPECT_EQ(tvDoc_GetChildInt(0, 0, "mType"), 8);
  EXPECT_EQ(tvDoc_GetChildInt(0, 0, "tournId"), kTournamentId) << got;
  const int32_t holes = tvDoc_FindChild(0, 0, "holes");
  ASSERT_GT(holes, 0) << got;
  int32_t count = 0;
  for (int32_t h = tvDoc_GetFirstChild(0, holes); h >= 0; h = tvDoc_GetNextSibling(0, h)) {
    EXPECT_EQ(tvDoc_GetChildInt(0, h, "hId"), count + 1) << got;
    EXPECT_EQ(tvDoc_GetChildInt(0, h, "scr"), 2 + count % 4) << got;
    ++count;
  }
  EXPECT_EQ(count, kScorecardHoles) << got;
  tvDoc_Close(0);
  // The box closes once the line went out (over the pop-up's closing frames).
  EXPECT_TRUE(Run([] { return !tvState_IsActive(sharebox::kShareBox); }));
}

}  // namespace
