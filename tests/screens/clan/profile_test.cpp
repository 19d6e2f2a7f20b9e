// The clan profile pop-up: the join rules and the boxes they open, the members' order,
// and in the menu rig the closing row, the analytics event and the join's two outcomes.
#include "screens/clan/profile.h"
#include "testkit/callanswer.h"

#include "datawriter/datawriter.h"
#include "engine/blk.h"
#include "engine/doc.h"
#include "game/data/clantables.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/panel.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/clan/clanmessages.h"
#include "screenrig/screenrig.h"
#include "screens/clan/clanscreens.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace clanprofile;

// A foreign clan the player could join: every limit met, no messages.
JoinFacts Joinable(int32_t joinType) {
  JoinFacts f;
  f.joinType = joinType;
  f.userDivision = 3;
  f.highestDivision = 3;
  f.minimumDivision = 2;
  f.memberCount = 10;
  f.maxMembers = 50;
  f.maxOpenRequests = 5;
  f.requestsAllowed = 1;
  f.joinDivision = 2;
  return f;
}

// Each blocking rule in the order it is checked, with the box it opens.
TEST(ClanProfileRules, ReasonsOfOpenAndRequestClansOpenTheirBoxes) {
  struct Case {
    const char* name;
    int32_t joinType;
    void (*set)(JoinFacts&);
    int32_t reason, box;
    bool disabled;
  } cases[] = {
      {"banned open", 1, [](JoinFacts& f) { f.banned = true, f.inClan = true; }, 11, 2085, true},
      {"below the minimum", 1, [](JoinFacts& f) { f.userDivision = 1, f.memberCount = 50; }, 2, 2061, true},
      {"full", 1, [](JoinFacts& f) { f.memberCount = 50, f.kind13 = true; }, 3, 2063, true},
      {"invited", 1, [](JoinFacts& f) { f.kind13 = true, f.kind9 = true; }, 10, 2083, true},
      {"cooling", 1, [](JoinFacts& f) { f.kind9 = true, f.inClan = true; }, 4, 2065, true},
      {"in a clan: switch", 1, [](JoinFacts& f) { f.inClan = true; }, 9, 2060, false},
      {"open, free", 1, [](JoinFacts&) {}, 0, 0, false},
      {"banned request", 2, [](JoinFacts& f) { f.banned = true, f.kind10 = true; }, 11, 2085, true},
      {"asked already", 2, [](JoinFacts& f) { f.kind10 = true, f.inClan = true; }, 7, 2068, true},
      {"request in a clan", 2, [](JoinFacts& f) { f.inClan = true, f.userDivision = 1; }, 1, 2058, true},
      {"request below", 2, [](JoinFacts& f) { f.userDivision = 1, f.ownRequests = 9; }, 2, 2061, true},
      {"too many asked", 2, [](JoinFacts& f) { f.ownRequests = 5, f.kind13 = true; }, 5, 2066, true},
      {"request invited", 2, [](JoinFacts& f) { f.kind13 = true, f.kind7 = true; }, 10, 2083, true},
      {"rejected", 2, [](JoinFacts& f) { f.kind7 = true, f.requestsAllowed = 0; }, 8, 2069, true},
      {"requests off", 2, [](JoinFacts& f) { f.requestsAllowed = 0; }, 6, 2067, true},
      // A request clan ignores the member count.
      {"request to a full clan", 2, [](JoinFacts& f) { f.memberCount = 50; }, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JoinFacts f = Joinable(c.joinType);
    c.set(f);
    const JoinDecision d = DecideJoin(f);
    EXPECT_EQ(c.joinType == 1 ? d.joinReason : d.requestReason, c.reason);
    EXPECT_EQ(c.joinType == 1 ? d.requestReason : d.joinReason, 0);
    EXPECT_EQ(ReasonBox(c.reason), c.box);
    EXPECT_EQ(d.disabled, c.disabled);
    EXPECT_TRUE(d.shown);
    EXPECT_EQ(d.labelText, c.joinType == 1 ? 1920 : c.reason == 7 ? 2268 : 2267);  // asked: "request sent"
    EXPECT_EQ(d.typeText, c.joinType == 1 ? 2274 : 2275);
  }
  EXPECT_EQ(ReasonBox(0), 0);
  EXPECT_EQ(ReasonBox(12), 0);
  EXPECT_EQ(ReasonBox(-1), 0);
}

// The enter pass judges reason 8 by kind-8 messages and leaves out reason 6; the button
// waits for the inbox there; below Settings 59, during a match or for a closed clan there
// is no button; the own clan's button is never enabled.
TEST(ClanProfileRules, EnterPassOwnClanAndHiddenButtons) {
  JoinFacts f = Joinable(2);
  f.enter = true;
  f.kind7 = true;
  f.requestsAllowed = 0;
  EXPECT_EQ(DecideJoin(f).requestReason, 0);
  EXPECT_TRUE(DecideJoin(f).disabled);
  f.inboxPending = true;
  EXPECT_FALSE(DecideJoin(f).disabled);
  f.kind8 = true;
  EXPECT_EQ(DecideJoin(f).requestReason, 8);

  for (int32_t type : {1, 2}) {
    JoinFacts low = Joinable(type);
    low.highestDivision = 1;
    EXPECT_FALSE(DecideJoin(low).shown) << type;
  }
  JoinFacts match = Joinable(1);
  match.matchRunning = true;
  EXPECT_FALSE(DecideJoin(match).shown);
  const JoinDecision closed = DecideJoin(Joinable(3));
  EXPECT_FALSE(closed.shown);
  EXPECT_TRUE(closed.disabled);
  EXPECT_EQ(closed.typeText, 2276);
  for (int32_t type : {1, 2, 3}) {
    JoinFacts own = Joinable(type);
    own.ownClan = true;
    const JoinDecision d = DecideJoin(own);
    EXPECT_FALSE(d.shown);
    EXPECT_TRUE(d.disabled);
    EXPECT_EQ(d.typeText, 2273 + type);
  }
}

TEST(ClanProfileRules, MembersByPointsThenRoleWithNegativePointsAsZero) {
  struct M {
    int32_t points, role;
  } members[] = {{10, 3}, {30, 4}, {10, 1}, {-5, 1}, {0, 2}, {30, 2}};
  std::vector<ClanMemberRow> rows;
  for (const M& m : members) {
    ClanMemberRow r{};
    r.points = m.points;
    r.role = m.role;
    rows.push_back(r);
  }
  int32_t order[8] = {};
  ASSERT_EQ(OrderMembers(rows, order, 8), 6);
  EXPECT_EQ(std::vector<int32_t>(order, order + 6), (std::vector<int32_t>{5, 1, 2, 0, 3, 4}));
  EXPECT_EQ(OrderMembers(rows, order, 2), 2);  // never past the room given
}

// ---- In the menu rig ----
constexpr int32_t kPopupHost = 1732, kPopupRequested = 13;

class ClanProfilePopup : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    const std::string main = datawriter::ClanMainFile();
    ASSERT_TRUE(tvDoc_LoadText(0, main.c_str()));
    LoadClanTables();
    LoadSettingsTable();
    tvDoc_Close(0);
    tvUser.maxAchievedDivisionId = 9;
  }
  void TearDown() override {
    rig_.SetWord(kPopupHost, kPopupRequested, 0);
    rig_.Frames(30);
    tvClanTables_Reset();
    tvGameData.settings = {};
    tvUser.maxAchievedDivisionId = 0;
    ResetViewedClan();
    ClearUserClanInfo();
    ResetClanScreenWords();
  }
  static void Answer(int32_t id, int32_t status, const std::string& reply) {
    ASSERT_GT(id, 0);
    testkit::AnswerCall(id, status, reply);
  }
  // The clan's profile read through the reply poller, the pop-up opened and its inbox
  // answered empty.
  void Open(const std::string& clan, int32_t retained, int32_t own = 0, int32_t members = 2) {
    ASSERT_GT(RequestClanProfile("clan-000777"), 0);
    std::string list;
    for (int32_t i = 0; i < members; ++i)
      list += (i ? "," : "") + std::string("{\"uId\":\"user-00000") + std::to_string(i) + "\",\"n\":\"M\",\"p\":" +
              std::to_string(40 + 20 * i) + ",\"r\":" + std::to_string(i == 0 ? 1 : 4) + "}";
    Answer(ClanReplies()->callId, 200,
           "{\"Clan\":{" + clan + "},\"ExMembersRetainedPointsTotal\":" + std::to_string(retained) +
               ",\"Members\":[" + list + "]}");
    PollClanReplies();
    rig_.SetWord(clanscreens::kClanProfile, kOwnClanWord, own);
    rig_.SetWord(clanscreens::kClanProfile, kTriggerWord, 46);
    ClanInbox()->callId = 0;  // the front end's own inbox request is not followed here
    rig_.ClearCalls();
    rig_.SetWord(kPopupHost, kPopupRequested, clanscreens::kClanProfile);
    for (int32_t i = 0; i < 30 && !rig_.Active(clanscreens::kClanProfile); ++i) rig_.Frame();
    ASSERT_TRUE(rig_.Active(clanscreens::kClanProfile));
    ASSERT_EQ(rig_.CallsOf("Clan/GetInboxMessages").size(), 1u);
    Answer(ClanInbox()->callId, 200, "{\"Messages\":[]}");
    UpdateClanMessages();
    ASSERT_EQ(ClanInbox()->callId, 0);
    rig_.Frames(30);  // the panel has opened
  }
  void Click(int32_t button) {
    rig_.SetWord(button, kBtnClicked, 1);
    rig_.Frame();
    rig_.SetWord(button, kBtnClicked, 0);
  }
  screenrig::Rig rig_;
};

constexpr const char* kOpenClan =
    "\"id\":\"clan-000777\",\"n\":\"Open \\\"Seven\\\"\",\"jt\":1,\"mrpl\":1,\"dId\":1,\"mc\":2,\"l\":0,\"r\":1";

// The closing row shows only with former members' points; the event reports the clan
// (escaped) and whether the player could join at that moment.
TEST_F(ClanProfilePopup, ClosingRowAndAnalytics) {
  for (int32_t retained : {0, 350}) {
    SCOPED_TRACE(retained);
    Open(kOpenClan, retained);
    EXPECT_EQ(rig_.Shown(29016), retained > 0);
    const auto events = rig_.Events(295);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], "{\"clanId\":\"clan-000777\",\"userDivisionId\":1,\"clanMinUserDivisionId\":1,\"clanType\":1,"
                         "\"clanMemberCount\":2,\"canJoinClan\":false,\"triggerTypeCode\":46}");
    rig_.SetWord(kPopupHost, kPopupRequested, 0);
    rig_.Frames(30);
  }
  // The player's own clan: never joinable.
  tvStr_Assign(&tvUserClan.clanId, "clan-000777");
  tvStr_Assign(&tvUserClan.name, "Mine");
  tvUserClan.inClan = 1;
  tvUserClan.joinType = 1;
  Open(kOpenClan, 0, 1);
  const auto events = rig_.Events(295);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_NE(events[0].find("\"canJoinClan\":false"), std::string::npos) << events[0];
  EXPECT_FALSE(rig_.Shown(kJoinButton));
}

// A join the server accepts (its reply carries the clan) closes the pop-up layer and asks
// for the welcome reveal; a refused one gives the busy count back and stays.
TEST_F(ClanProfilePopup, JoinOutcomes) {
  for (bool accepted : {false, true}) {
    SCOPED_TRACE(accepted);
    Open(kOpenClan, 0);
    ASSERT_EQ(rig_.Word(kJoinButton, kBtnDisabled), 0);
    const int32_t busy = rig_.Word(kPopupRoot, kButtonBlockWord);
    Click(kJoinButton);
    const auto joins = rig_.CallsOf("Clan/Join");
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0].data, "\"ClanId\":\"clan-000777\"");
    EXPECT_EQ(rig_.Word(kPopupRoot, kButtonBlockWord), busy + 1);
    EXPECT_EQ(rig_.Word(clanscreens::kClanProfile, kJoinProgressWord), 1);
    if (accepted)
      Answer(ClanReplies()->callId, 200, std::string("{\"User\":{},\"Clan\":{") + kOpenClan + "}}");
    else
      Answer(ClanReplies()->callId, 500, "");
    rig_.Frame();
    if (accepted) {
      // The joined clan's profile follows; the join completes once it is answered.
      EXPECT_EQ(rig_.Word(clanscreens::kClanProfile, kJoinProgressWord), 1);
      ASSERT_EQ(ClanReplies()->kind, kClanProfile);
      Answer(ClanReplies()->callId, 200, std::string("{\"Clan\":{") + kOpenClan + "}}");
      rig_.Frame();
      EXPECT_EQ(tvUserClan.inClan, 1);
      EXPECT_EQ(rig_.Word(clanscreens::kClanProfile, kJoinProgressWord), 2);
      rig_.Frames(30);
      EXPECT_FALSE(rig_.Active(clanscreens::kClanProfile));
      EXPECT_TRUE(rig_.Active(clanscreens::kWelcomeReveal));
    } else {
      EXPECT_EQ(tvUserClan.inClan, 0);
      EXPECT_EQ(rig_.Word(clanscreens::kClanProfile, kJoinProgressWord), 0);
      EXPECT_EQ(rig_.Word(kPopupRoot, kButtonBlockWord), busy);
      rig_.Frames(5);
      EXPECT_TRUE(rig_.Active(clanscreens::kClanProfile));
      rig_.SetWord(kPopupHost, kPopupRequested, 0);
      rig_.Frames(30);
    }
  }
}
// A blocked join opens the box of its reason (the switch box with the clan id); a request
// goes out with the clan id escaped and no busy count.
TEST_F(ClanProfilePopup, BlockedJoinOpensItsBoxAndARequestIsSent) {
  struct Case {
    const char* clan;
    int32_t members;
    bool inClan;
    int32_t box;
  } cases[] = {
      {kOpenClan, 50, false, 2063},
      {kOpenClan, 2, true, 2060},
      {"\"id\":\"clan-\\\"777\",\"n\":\"Ask\",\"jt\":2,\"mrpl\":1,\"dId\":1,\"l\":0,\"r\":1", 2, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    tvUserClan.inClan = c.inClan ? 1 : 0;
    Open(c.clan, 0, 0, c.members);
    const int32_t busy = rig_.Word(kPopupRoot, kButtonBlockWord);
    Click(kJoinButton);
    if (c.box) {
      EXPECT_EQ(rig_.Word(kPopupHost, kPopupRequested), c.box);
      EXPECT_TRUE(rig_.CallsOf("Clan/Join").empty());
    } else {
      const auto asks = rig_.CallsOf("Clan/SendJoinRequest");
      ASSERT_EQ(asks.size(), 1u);
      EXPECT_EQ(asks[0].data, "\"ClanId\":\"clan-\\\"777\"");
      EXPECT_EQ(ClanReplies()->kind, kClanJoinRequest);
      EXPECT_EQ(rig_.Word(kPopupRoot, kButtonBlockWord), busy);
    }
    if (c.box == 2060) {
      const auto* id = reinterpret_cast<const DynString*>(blockfix::Driver::Words(2060) + 10);
      EXPECT_STREQ(tvStr_Text(id), "clan-000777");
    }
    ClanReplies()->callId = 0;
    rig_.SetWord(kPopupHost, kPopupRequested, 0);
    rig_.Frames(30);
  }
}
}  // namespace

// Opened from a list row the pop-up comes up before its profile: it shows the clan once
// the reply is in, and reports it once.
TEST_F(ClanProfilePopup, AProfileThatArrivesLateIsShown) {
  ASSERT_GT(RequestClanProfile("clan-000777"), 0);
  rig_.SetWord(clanscreens::kClanProfile, kTriggerWord, 46);
  ClanInbox()->callId = 0;
  rig_.SetWord(kPopupHost, kPopupRequested, clanscreens::kClanProfile);
  for (int32_t i = 0; i < 30 && !rig_.Active(clanscreens::kClanProfile); ++i) rig_.Frame();
  ASSERT_TRUE(rig_.Active(clanscreens::kClanProfile));
  rig_.Frames(5);
  EXPECT_EQ(rig_.Word(clanscreens::kClanProfile, kJoinTypeWord), 0);
  EXPECT_TRUE(rig_.Events(295).empty());
  Answer(ClanReplies()->callId, 200, std::string("{\"Clan\":{") + kOpenClan + "},\"Members\":[]}");
  rig_.Frames(3);
  EXPECT_EQ(rig_.Word(clanscreens::kClanProfile, kJoinTypeWord), 1);  // the clan taken
  EXPECT_EQ(rig_.Events(295).size(), 1u);
}

// An inbox request already in flight when the pop-up opens stays the one followed; the
// pop-up's own request comes after it instead of dropping it unreleased.
TEST_F(ClanProfilePopup, AnInboxRequestInFlightIsNotDropped) {
  ASSERT_GT(RequestClanProfile("clan-000777"), 0);
  Answer(ClanReplies()->callId, 200, std::string("{\"Clan\":{") + kOpenClan + "},\"Members\":[]}");
  PollClanReplies();
  ClanInbox()->callId = 0;
  const int32_t first = RequestClanInbox();
  ASSERT_GT(first, 0);
  ASSERT_EQ(ClanInbox()->callId, first);
  rig_.SetWord(kPopupHost, kPopupRequested, clanscreens::kClanProfile);
  for (int32_t i = 0; i < 30 && !rig_.Active(clanscreens::kClanProfile); ++i) rig_.Frame();
  ASSERT_TRUE(rig_.Active(clanscreens::kClanProfile));
  EXPECT_EQ(ClanInbox()->callId, first);
  Answer(first, 200, "{\"Messages\":[]}");
  UpdateClanMessages();
  UpdateClanMessages();
  const int32_t second = ClanInbox()->callId;
  EXPECT_GT(second, 0);
  EXPECT_NE(second, first);
  if (second > 0) Answer(second, 200, "{\"Messages\":[]}");
  UpdateClanMessages();
  EXPECT_EQ(ClanInbox()->callId, 0);
}
