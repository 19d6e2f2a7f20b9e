// The menu root, the screen host and the clan refresh in the menu-screen rig.
#include "screenrig/screenrig.h"

#include "engine/frame.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/globalvalues.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/leaderboards.h"
#include "net/backend/startup.h"
#include "net/backend/tournaments.h"
#include "screens/home/home.h"
#include "testkit/callanswer.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using screenrig::Rig;

// Starts from a zeroed entry, so fields not given here stay 0. Body relies on that when it writes
// altTextUsed as false and segmentId as 0.
PushEntry MakePush(int32_t job, int32_t action, const char* source, const char* target, int32_t gift = 0) {
  PushEntry p{};
  p.jobId = job;
  p.action = action;
  p.giftContext = gift;
  tvStr_SafeCopy(p.source, source);
  tvStr_SafeCopy(p.target, target);
  return p;
}

// Builds the whole event text, so field order and spacing count in the comparison. The message
// goes in as it is and must already be escaped by the caller. The job is text because a job id of
// 0 is reported as -0, which std::to_string cannot produce from an integer.
std::string Body(const std::string& message, const std::string& job, int32_t action, bool gift) {
  return "{\"altTextUsed\":false,\"messageText\":\"" + message + "\",\"jobId\":" + job +
         ",\"segmentId\":0,\"source\":\"quillmar\",\"action\":" + std::to_string(action) +
         ",\"giftContext\":" + (gift ? "true" : "false") + "}";
}

// Most tests here call a handler directly or write state words and then run single frames, reading
// the result from request words and recorded calls.
class MenuRoot : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(rig.Start()); }
  void TearDown() override {
    tvGlobalValue_Clear();
    tvTour_Reset();
    ClearUserClanInfo();
    tvUser.tournamentCount = 0;
    tvClientData.SCI = 0;
  }
  // Uses -1 for no request, which differs from the 0 that a handler writes to close a pop-up.
  // Without it, a request or deferral left by one case would pass for the result of the next.
  void ClearRequests() {
    Rig::SetWord(kScreenHostId, kHostRequestedPanel, -1);
    Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, -1);
    for (int32_t w : {kDeferInvite, kDeferInbox, kDeferGolden, kDeferTournaments, kDeferHub, kDeferAccount,
                      kDeferClanArea})
      Rig::SetWord(kHomeScreenId, w, 0);
    rig.ClearCalls();
  }
  // Declared before the rig: members are built in order and destroyed in reverse, so the capture
  // is there for the whole life of the rig.
  testkit::LogCapture log;
  Rig rig;
};

TEST_F(MenuRoot, PushesReportTheirEventAndServerPushesRequestScreens) {
  // For popup, 0 means that the handler asked for the pop-up to close and -1 that it left the
  // container alone. A push that is only deferred leaves both requests at -1 and sets one home
  // screen word instead.
  struct Case {
    const char* name;
    PushEntry push;
    bool busy;            // a tournament result screen runs
    int32_t preset;       // RequestedScreen before the push
    int32_t screen, popup;
    int32_t deferred;     // the home screen's word set, 0 none
    const char* job;      // "" when no event goes out
  };
  // A deep link needs job id 0, action 1 or 2 and the source Server in any letter case. The target
  // is searched for words, also in any case: go/hub/INVITE holds both hub and invite, and invite
  // wins. The same tournament push opens 1124 while the player is free, but while a result screen
  // runs it only sets kDeferTournaments.
  const Case cases[] = {
      {"job above 0: an event only", MakePush(5, 1, "Server", "tourn", 1), false, -1, -1, -1, 0, "5"},
      {"tournaments while free", MakePush(0, 1, "server", "tourn"), false, -1, 1124, 0, 0, "-0"},
      {"tournaments while not free", MakePush(0, 1, "SERVER", "tourn"), true, -1, -1, -1, kDeferTournaments, "-0"},
      {"invite beats hub", MakePush(0, 2, "Server", "go/hub/INVITE"), false, -1, 1352, 0, 0, "-0"},
      {"hub", MakePush(0, 2, "Server", "hub"), false, -1, 1366, 0, 0, "-0"},
      {"empty target: the inbox, pop-up alone", MakePush(0, 1, "Server", ""), false, -1, 1366, -1, 0, "-0"},
      {"empty target keeps the friend screen", MakePush(0, 1, "Server", ""), false, 1266, 1266, -1, 0, "-0"},
      {"action 3 is no deep link", MakePush(0, 3, "Server", "tourn"), false, -1, -1, -1, 0, "-0"},
      {"another source is no deep link", MakePush(0, 1, "Promo", "tourn"), false, -1, -1, -1, 0, "-0"},
      {"negative job id stays a number", MakePush(-7, 1, "Server", "main"), false, -1, -1, -1, 0, "-7"},
      {"empty queue", MakePush(0, 0, "", "tourn"), false, -1, -1, -1, 0, ""},
      {"clan area while not free", MakePush(0, 1, "Server", "clanarea"), true, -1, -1, -1, kDeferClanArea, "-0"},
      {"account through the interlude", MakePush(0, 1, "Server", "authflow"), false, -1, kInterludeId, 0, 0, "-0"},
  };
  tvGlobalValue_Set(57, 1);
  for (const Case& c : cases) {
    ClearRequests();
    Rig::SetWord(kScreenHostId, kHostRequestedPanel, c.preset);
    // The result screen counts as running only during the call. No frame runs in this loop, so the
    // host cannot consume the request before it is read.
    Rig::SetWord(1620, 2, c.busy ? 2 : 0);
    MenuRoot_HandlePush(c.push);
    Rig::SetWord(1620, 2, 0);
    EXPECT_EQ(Rig::Word(kScreenHostId, kHostRequestedPanel), c.screen) << c.name;
    EXPECT_EQ(Rig::Word(kPopupContainerStateId, kHostRequestedPanel), c.popup) << c.name;
    for (int32_t w : {kDeferInvite, kDeferTournaments, kDeferClanArea})
      EXPECT_EQ(Rig::Word(kHomeScreenId, w), w == c.deferred ? 1 : 0) << c.name << " word " << w;
    const std::vector<std::string> events = rig.Events(154);
    // The event goes out for pushes that open nothing as well; only the empty queue entry sends
    // none. The size is asserted first because the next line indexes the list.
    if (c.job[0]) {
      ASSERT_EQ(events.size(), 1u) << c.name;
      EXPECT_EQ(events[0], Body(c.push.source, c.job, c.push.action, c.push.giftContext != 0)) << c.name;
    } else {
      EXPECT_TRUE(events.empty()) << c.name;
    }
  }
  // These words come from the account case: the interlude gets the pop-up to show and then the
  // screen to return to. ClearRequests does not touch them, so they can be read after the loop.
  EXPECT_EQ(Rig::Word(kInterludeId, 10), 1938);
  EXPECT_EQ(Rig::Word(kInterludeId, 11), kHomeScreenId);
  EXPECT_EQ(Rig::Word(1938, 10), 1);
}

TEST_F(MenuRoot, APushTakenByTheRootEscapesItsTextAndCutsItAtAWholeCharacter) {
  ClearRequests();
  // Goes through the queue and a frame, so it is the root that takes the push. The percent sign
  // must come out unchanged, which shows that the text is not used as a format; the quotes, the
  // backslash and the line break each gain a backslash.
  rig.Push(MakePush(3, 1, "say \"hi\" \\ %s\n", "x"));
  rig.Frame();
  std::vector<std::string> events = rig.Events(154);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], Body("say \\\"hi\\\" \\\\ %s\\n", "3", 1, false));
  // 126 bytes and a two-byte character: the character does not fit the 127 bytes.
  PushEntry longText = MakePush(0, 1, "", "tourn");
  // The two bytes at 126 and 127 are one UTF-8 character. Cutting at 127 bytes would keep 0xC3
  // alone and make the text invalid, so the whole character goes and 126 letters remain.
  std::memset(longText.source, 'a', 126);
  longText.source[126] = static_cast<char>(0xC3);
  longText.source[127] = static_cast<char>(0xA9);
  rig.ClearCalls();
  MenuRoot_HandlePush(longText);
  events = rig.Events(154);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0], Body(std::string(126, 'a'), "-0", 1, false));
  EXPECT_EQ(Rig::Word(kScreenHostId, kHostRequestedPanel), -1);  // not "Server"
}

TEST_F(MenuRoot, ALongPauseRestartsFromTheLogin) {
  // The platform reports only pauses over 600 s, so the 300 s rule acts from 601 s.
  const struct {
    int32_t seconds;
    bool restart;
  } cases[] = {{700, true}, {400, false}, {0, false}};
  for (const auto& c : cases) {
    // The first case leaves the request set; without this the two cases that expect no restart
    // would read it.
    tvFrame.reloadRequest = 0;
    rig.LongPause(c.seconds);
    rig.Frame();
    EXPECT_EQ(tvFrame.reloadRequest != 0, c.restart) << c.seconds;
  }
  tvFrame.reloadRequest = 0;
}

TEST_F(MenuRoot, TheLeagueCountdownShowsWholeMinutesAndStopsAtZero) {
  // The state is requested by its size in 32-bit words, hence the division by 4.
  auto* board = reinterpret_cast<LeaderboardPollState*>(tvHandler_StateAtLeast(888, sizeof(LeaderboardPollState) / 4));
  ASSERT_NE(board, nullptr);
  board->leagueIntervalEnds = Rig::Now() + 90;
  rig.AdvanceSeconds(1);
  // Set again after the clock moved, so that exactly 90 seconds are left when the frame runs. They
  // are rounded up to two whole minutes, 120.
  board->leagueIntervalEnds = Rig::Now() + 90;
  rig.Frame();
  const LeagueCountdownState* s = LeagueCountdownRecord();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->remaining, 120);
  EXPECT_EQ(s->lastShown, 120);
  EXPECT_EQ(s->changed, 1);
  EXPECT_EQ(s->under12Hours, 1);
  EXPECT_EQ(s->cycleClock, 0.0f);  // reset and rounded on the change
  // The clock has not moved to a new value to show, so changed falls back to 0 after one frame and
  // the cycle clock starts to run.
  rig.Frame();
  EXPECT_EQ(s->changed, 0);
  EXPECT_GT(s->cycleClock, 0.0f);
  // Ended: shown once as 0, the cycle clock stops.
  board->leagueIntervalEnds = Rig::Now() + 1;
  rig.AdvanceSeconds(1);
  // Taken before the frame that reaches zero. Both frames after it must leave the cycle clock at
  // this value, the one that reports the change and the one that does not.
  const float clock = s->cycleClock;
  rig.Frame();
  EXPECT_EQ(s->remaining, 0);
  EXPECT_EQ(s->changed, 1);
  EXPECT_EQ(s->cycleClock, clock);
  rig.Frame();
  EXPECT_EQ(s->changed, 0);
  EXPECT_EQ(s->cycleClock, clock);
  // No board: -1 and -2.
  board->leagueIntervalEnds = 0;
  // An end time of 0 means that there is no interval, which is kept apart from an ended one:
  // remaining is -1 here and 0 above.
  rig.Frame();
  EXPECT_EQ(s->remaining, -1);
  EXPECT_EQ(s->lastShown, -2);
}

TEST_F(MenuRoot, TheLeagueWidgetShowsTheTimeLeftAndTurnsRedUnderTwelveHours) {
  // Every id up to 903 gets an empty text, so that a lookup finds a string; only the two the
  // widget uses have words.
  std::vector<const char*> texts(904, "");
  texts[902] = "ended";
  texts[903] = "ends in ";
  // The replacement table points into a vector local to this test, so the saved one has to be back
  // before the test returns.
  const LocalizedTextTable saved = tvLocalizedTexts;
  tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
  Rig::SetWord(Rig::kLeagueWidget, kLeagueWidgetRing, 0);
  Rig::SetWord(Rig::kLeagueWidget, kLeagueWidgetText, Rig::kLeagueWidgetText);
  Rig::SetWord(Rig::kLeagueWidget, kLeagueWidgetIcon, Rig::kLeagueWidgetIcon);
  // Layer floats lie kLayerStride apart, while the texture words read by the next helper lie 8
  // bytes apart. Mixing the two up would read another field.
  auto layer = [](uint32_t n, uint32_t field) {
    return tvObj_Field<float>(tvGui_Object(Rig::kLeagueWidgetIcon), field + appearfield::kLayerStride * n);
  };
  auto word = [](uint32_t n, uint32_t field) {
    return tvObj_Field<int32_t>(tvGui_Object(Rig::kLeagueWidgetIcon), field + 8 * n);
  };
  // The record is filled by hand and no frame runs in this test, so the countdown's own update
  // cannot overwrite the case.
  LeagueCountdownState* s = LeagueCountdownRecord();
  ASSERT_NE(s, nullptr);
  struct Case {
    int32_t remaining, changed, under12;
    bool shown;
    const char* text;
    int32_t secondTexture;
  };
  const Case cases[] = {
      {-1, 0, 0, false, "", 0},                       // no board: hidden, nothing written
      {2 * 86400, 1, 0, true, "ends in ", 0},         // days left: plain icon
      {3600, 1, 1, true, "ends in ", 1},              // under 12 hours: red
      {3540, 0, 1, true, "ends in ", 1},              // unchanged: the text stays
      {0, 1, 0, true, "ended", 0},
  };
  std::string last;
  for (const Case& c : cases) {
    s->remaining = c.remaining;
    s->changed = c.changed;
    s->under12Hours = c.under12;
    ShowLeagueCountdown(Rig::kLeagueWidget);
    EXPECT_EQ(Rig::Shown(Rig::kLeagueWidget), c.shown) << c.remaining;
    const std::string text = Rig::Text(Rig::kLeagueWidgetText);
    // rfind with position 0 tests whether the text starts with the prefix. The time after it is
    // not compared, only that something follows while time is left.
    EXPECT_EQ(text.rfind(c.text, 0), 0u) << c.remaining << " " << text;
    if (c.remaining > 0 && c.changed) EXPECT_GT(text.size(), std::strlen(c.text)) << c.remaining;
    // With changed at 0 the widget must not write its text: the case with 3540 seconds still shows
    // what 3600 produced.
    if (!c.changed) EXPECT_EQ(text, last) << c.remaining;
    last = text;
    // A hidden widget has its icon left alone, so there is nothing more to compare.
    if (c.remaining < 0) continue;
    EXPECT_EQ(word(1, appearfield::kLayerTex2), 1) << c.remaining;
    EXPECT_EQ(word(2, appearfield::kLayerTex2), 5) << c.remaining;
    EXPECT_EQ(word(1, appearfield::kLayerTex), c.secondTexture) << c.remaining;
    EXPECT_EQ(word(2, appearfield::kLayerTex), c.secondTexture) << c.remaining;
    if (c.under12) EXPECT_EQ(layer(1, appearfield::kLayerFloats), 2.0f) << c.remaining;
  }
  tvLocalizedTexts = saved;
}

TEST_F(MenuRoot, TheTabsFollowTheRootAndTheTabHost) {
  // Root 1115 selects its tab whatever the host is; under root 1350 the host decides. Tab 27956
  // belongs to host 1633 when the layout is 1 and to host 1556 when it is 0, and the other host of
  // the pair then selects none, written as 0.
  const struct {
    int32_t root, host, layout, selected;
  } cases[] = {
      {1115, 1374, 1, 27934}, {1350, 1351, 1, 27884}, {1350, 1374, 1, 27905}, {1350, 1533, 1, 27939},
      {1350, 1633, 1, 27956}, {1350, 1556, 1, 0},     {1350, 1556, 0, 27956}, {1350, 1633, 0, 0},
  };
  EXPECT_EQ(Rig::Word(1716, 32), 1);  // the reset's value, which nothing changes
  for (const auto& c : cases) {
    Rig::SetWord(kMenuRootId, 9, c.root);
    Rig::SetWord(1350, 9, c.host);
    Rig::SetWord(1716, 32, c.layout);
    rig.Frame();
    // Checks all five tabs, so a tab still selected from the case before is noticed.
    for (int32_t tab : {27934, 27884, 27905, 27939, 27956})
      EXPECT_EQ(Rig::Word(tab, 5), tab == c.selected ? 1 : 0) << c.root << "/" << c.host << "/" << c.layout << " tab " << tab;
  }
  Rig::SetWord(1716, 32, 1);
}

TEST_F(MenuRoot, TheClanChatIsHeldForItsCountThenClosed) {
  Rig::SetWord(kMenuRootId, kClanChatKeepAliveWord, 3);
  rig.Frame();
  EXPECT_EQ(Rig::Word(kMenuRootId, kClanChatKeepAliveWord), 2);
  rig.Frame();
  EXPECT_EQ(Rig::Word(kMenuRootId, kClanChatKeepAliveWord), 1);
  rig.Frame();
  EXPECT_EQ(Rig::Word(kMenuRootId, kClanChatKeepAliveWord), 0);  // ran out: closed
  // Far above 1, so that a single frame can only bring it to 0 through the chat ban and not by
  // counting down.
  Rig::SetWord(kMenuRootId, kClanChatKeepAliveWord, 50);
  ClanReplies()->chatBanned = 1;
  rig.Frame();
  EXPECT_EQ(Rig::Word(kMenuRootId, kClanChatKeepAliveWord), 0);
  ClanReplies()->chatBanned = 0;
}

TEST_F(MenuRoot, ARequestForAStateTheDefinitionLacksIsIgnored) {
  // 7380 is the id of a GUI object, as the entry test below shows, but not of a state, so an id
  // that exists is not enough.
  for (int32_t missing : {4242, 7380, 99999}) {
    log.Clear();
    Rig::SetWord(kScreenHostId, kHostRequestedPanel, missing);
    rig.Frame();
    // One message and a request back at -1 mean that the request is dropped instead of being tried
    // again on each frame, and the current screen stays.
    EXPECT_EQ(log.Count("request ignored"), 1) << missing;
    EXPECT_EQ(Rig::Word(kScreenHostId, kHostRequestedPanel), -1) << missing;
    EXPECT_TRUE(Rig::Active(kHomeScreenId)) << missing;
  }
}

TEST_F(MenuRoot, ClanSnapshotsAskForTheClanDataOrTheSearch) {
  // Outside a clan: the search, and any requested pop-up closed.
  ClearRequests();
  // A pop-up waiting in the interlude, so that the 0 expected below shows that it was withdrawn.
  Rig::SetWord(kInterludeId, 10, 1777);
  RequestClanSnapshots();
  EXPECT_EQ(rig.Events(297), std::vector<std::string>{"{\"userDivisionId\":1,\"userClanStatus\":2}"});
  EXPECT_EQ(Rig::Word(kScreenHostId, kHostRequestedPanel), 1638);
  EXPECT_EQ(Rig::Word(kPopupContainerStateId, kHostRequestedPanel), 0);
  EXPECT_EQ(Rig::Word(kInterludeId, 10), 0);
  EXPECT_EQ(Rig::Word(1634, 19), kHomeScreenId);  // the innermost menu state to return to
  EXPECT_EQ(tvClientData.SCI, 1);

  // In a clan, without and with tournament entries; the schedule's latest-ending started
  // channel names the type.
  tvUserClan.inClan = 1;
  // The quote in the id checks the escaping: it has to arrive as a backslash and a quote in the
  // profile call.
  tvStr_AssignIfChanged(&tvUserClan.clanId, "c\"1");
  ClanLists()->season = 7;
  tvTours.tournaments.rows.resize(4);
  tvTours.types.rows.resize(4);
  tvTours.stages.rows.resize(2);
  tvTours.tournaments.rows[1].tournamentType = 2;
  tvTours.tournaments.rows[3].tournamentType = 3;
  tvTours.types.rows[2].startTime = Rig::Now() - 100;
  tvTours.types.rows[3].startTime = Rig::Now() + 100;  // not started: left out
  TournamentChannelRecord a{}, b{};
  // Channel a leads through tournament 1 to type 2, which started 100 seconds ago. Channel b leads
  // through tournament 3 to type 3 and has the larger stage value, so it would win on its end
  // time, but it starts only in 100 seconds. The expected type is therefore 2.
  a.tournaments[0] = 1, a.slotCount = 1, a.stageCount = 1, a.stages[0][2] = 3600;
  b.tournaments[0] = 3, b.slotCount = 1, b.stageCount = 1, b.stages[0][2] = 99999;
  tvTours.channels = {a, b};
  const struct {
    // Without tournament entries the snapshot call leaves the type out, even though the schedule
    // has a running channel.
    int32_t entries;
    const char* snapshot;
  } cases[] = {{0, "\"Season\":7"}, {1, "\"Season\":7,\"TournamentType\":2"}};
  for (const auto& c : cases) {
    ClearRequests();
    // Puts the call id and the pending count back to 0, so that the second round starts like the
    // first.
    ClanReplies()->callId = 0;
    ClanLists()->pendingCount = 0;
    tvUser.tournamentCount = c.entries;
    RequestClanSnapshots();
    ASSERT_EQ(rig.CallsOf("Clan/GetSnapshot").size(), 1u) << c.entries;
    EXPECT_EQ(rig.CallsOf("Clan/GetSnapshot")[0].data, c.snapshot);
    ASSERT_EQ(rig.CallsOf("Clan/GetLeagueSnapshot").size(), 1u);
    // The season is sent as a string here, but as a number in the snapshot call above.
    EXPECT_EQ(rig.CallsOf("Clan/GetLeagueSnapshot")[0].data, "\"Season\":\"7\"");
    ASSERT_EQ(rig.CallsOf("Clan/GetProfile").size(), 1u);
    EXPECT_EQ(rig.CallsOf("Clan/GetProfile")[0].data, "\"ClanId\":\"c\\\"1\"");
    EXPECT_EQ(rig.Events(297), std::vector<std::string>{"{\"userDivisionId\":1,\"userClanStatus\":3}"});
    EXPECT_EQ(Rig::Word(kPopupContainerStateId, kHostRequestedPanel), 0);
  }
  tvUser.tournamentCount = 0;
}

TEST_F(MenuRoot, TheRootRunsItsPollersEveryUpdateAndCountsItsEntry) {
  // The entry already happened in SetUp, when the rig started, so these lines read what it left
  // behind.
  EXPECT_TRUE(Rig::Shown(7380));
  EXPECT_TRUE(Rig::Shown(7391));
  EXPECT_EQ(Rig::Text(27705), tvGameText(30));
  EXPECT_EQ(Rig::Text(27849), "");
  EXPECT_EQ(Rig::Scale(7392), 1.0f);
  EXPECT_EQ(Rig::Word(3106, 2), 1);
  for (int32_t bar : {1715, 1716, 1721}) EXPECT_EQ(Rig::Word(bar, 30), 1) << bar;
  // Each update polls: the league countdown sees every new second.
  for (int i = 0; i < 3; ++i) {
    rig.AdvanceSeconds(1);
    rig.Frame();
    EXPECT_EQ(LeagueCountdownRecord()->lastSecond, Rig::Now()) << i;
  }
  // Leaving the menus undoes the entry.
  tvState_RequestSwitch(kScreenHostId, 0);
  rig.Frame();
  EXPECT_FALSE(Rig::Active(kMenuRootId));
  EXPECT_FALSE(Rig::Shown(7380));
  EXPECT_EQ(Rig::Word(3106, 2), 0);
  for (int32_t bar : {1715, 1716, 1721}) EXPECT_EQ(Rig::Word(bar, 30), 0) << bar;
}

// Replies that only the root's pollers read: the customisation order of the bundles on
// offer (the special-offer panel 1864 waits for it) and another player's tournaments.
// Each is read by the root's own update, once.
TEST_F(MenuRoot, TheRootReadsTheBundleOrderAndAnotherPlayersTournaments) {
  // Five bundle indexes, their count, and the group 3 that is stored with the order.
  tvCustomBundles = {{5, 6, 7, 8, 9}, 5, 3};
  tvCustomBundleCallId = SendServiceCall("Analytics", "ProcessCustomizationEngineApi", 0, 1);
  ASSERT_GT(tvCustomBundleCallId, 0);
  // Kept because the poller sets the global id to 0 once it has read the reply, and the slot check
  // below still needs the number.
  const int32_t order = tvCustomBundleCallId;
  testkit::AnswerCall(order, 200, "{\"Response\":[9,8,7]}");
  RequestOtherUserData("someone");
  auto* other = reinterpret_cast<OtherTournamentsPollState*>(
      tvHandler_StateAtLeast(kOtherTournamentsPollerId, sizeof(OtherTournamentsPollState) / 4));
  ASSERT_NE(other, nullptr);
  ASSERT_GT(other->callId, 0);
  // Two tournaments, started at 10 and 20. The later one is used, so the entry must hold stage 72
  // with round 3 and not stage 71.
  testkit::AnswerCall(other->callId, 200,
                      "{\"UserData\":{\"Tournaments\":[{\"Id\":4,\"StartedAt\":10,\"Stages\":[{\"Id\":71,"
                      "\"StartedAt\":10}]},{\"Id\":5,\"StartedAt\":20,\"Stages\":[{\"Id\":72,\"StartedAt\":20,"
                      "\"Rounds\":[{\"Id\":3,\"Index\":1,\"StartedAt\":21,\"RoundState\":1}]}]}]}}");
  rig.Frame();
  // The first three places take the order; the last two keep what was collected.
  EXPECT_EQ(tvCustomBundleCallId, 0) << "the offer panel no longer waits";
  // Bundle 8 appears twice: the reply overwrites places from the front and does not remove
  // duplicates from the rest.
  const int32_t expected[] = {9, 8, 7, 8, 9};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(tvCustomBundles.indexes[i], expected[i]) << i;
  EXPECT_EQ(tvCustomBundles.count, 5);
  EXPECT_EQ(Rig::Stored("CustBundlesParams"), "9,8,7,8,9");
  EXPECT_EQ(Rig::Stored("CustBundlesGroup"), "3");
  EXPECT_EQ(tvBackend.callSlots.slots[order].reply, nullptr) << "the reply's slot is released";
  // The latest tournament's stages.
  EXPECT_EQ(other->callId, 0);
  EXPECT_EQ(other->failed, 0);
  EXPECT_EQ(other->entry.stages[0].stageId, 72);
  EXPECT_EQ(other->entry.stages[0].rounds[0].roundId, 3);
  EXPECT_EQ(other->entry.stages[0].rounds[0].roundState, 1);
  // Read once: a later frame leaves the list and the stored order alone.
  tvCustomBundles.indexes[0] = 5;
  rig.Frame();
  EXPECT_EQ(tvCustomBundles.indexes[0], 5);
  EXPECT_EQ(Rig::Stored("CustBundlesParams"), "9,8,7,8,9");
}

}  // namespace
