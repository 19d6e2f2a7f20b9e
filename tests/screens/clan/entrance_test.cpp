// The clan entrance: its routing table and news test on member lists, the nudge test, and
// in the menu rig the timing of the route, the spinner, the 10 s time-out and a poller's
// failure, and the shutter step worked by hand on an even curve.
#include "screens/clan/entrance.h"

#include "HOST/alerts.h"
#include "engine/mem.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "gui/state.h"
#include "net/backend/clans.h"
#include "net/backend/clans.h"
#include "screenrig/screenrig.h"
#include "testkit/engineinit.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/overlaysteps.h"
#include "screens/clan/timeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace clentrance;
namespace cs = clanscreens;

void StringHeap() {
  if (!tvMem_MainPool()) testkit::InitEngineServices(64u << 20);
  if (!tvStringHeap) tvStr_CreateHeap();
}

// Member rows whose ids live as long as the list.
struct Members {
  std::vector<ClanMemberEntry> rows;
  Members(std::initializer_list<std::pair<const char*, int32_t>> list) {
    StringHeap();
    for (const auto& [id, points] : list) {
      ClanMemberEntry e{};
      tvStr_Assign(&e.userId, id);
      e.points = points;
      rows.push_back(e);
    }
  }
  ~Members() {
    for (ClanMemberEntry& e : rows) tvStr_Free(&e.userId);
  }
  Members(const Members&) = delete;
};
struct ExMembers {
  std::vector<ClanExMemberEntry> rows;
  ExMembers(std::initializer_list<const char*> ids) {
    StringHeap();
    for (const char* id : ids) {
      ClanExMemberEntry e{};
      tvStr_Assign(&e.userId, id);
      rows.push_back(e);
    }
  }
  ~ExMembers() {
    for (ClanExMemberEntry& e : rows) tvStr_Free(&e.userId);
  }
};

TEST(ClanEntranceNews, TheClanChangedSinceTheSnapshot) {
  const Members snapshot{{"a", 10}, {"b", 5}};
  const struct Case {
    const char* name;
    Members members;
    ExMembers ex;
    Members requested;
    int32_t current, stored;
    bool news;
  } cases[] = {
      {"nothing moved", {{"a", 10}, {"b", 5}}, {}, {}, 3, 3, false},
      {"points up", {{"a", 10}, {"b", 6}}, {}, {}, 3, 3, true},
      {"points dropped", {{"a", 9}, {"b", 5}}, {}, {}, 3, 3, false},
      {"new member, 1 point", {{"a", 10}, {"c", 1}}, {}, {}, 3, 3, true},
      {"new member, 0 points", {{"a", 10}, {"c", 0}}, {}, {}, 3, 3, false},
      {"former member in the snapshot", {{"a", 10}}, {"b"}, {}, 3, 3, true},
      {"former member never snapshot", {{"a", 10}}, {"z"}, {}, 3, 3, false},
      // An empty id matches nobody: a new member with points, an empty former member nothing.
      {"empty id, points", {{"", 4}}, {""}, {}, 3, 3, true},
      {"empty id, no points", {{"", 0}}, {""}, {}, 3, 3, false},
      {"previous season gained", {{"a", 0}}, {}, {{"a", 12}}, 4, 3, true},
      {"previous season, same season", {{"a", 0}}, {}, {{"a", 12}}, 3, 3, false},
      {"previous season flat", {{"a", 0}}, {}, {{"a", 10}}, 4, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClanNews({c.members.rows, snapshot.rows, c.ex.rows, c.requested.rows, c.current, c.stored}), c.news);
  }
  // No snapshot at all: every member with a point is news.
  const Members one{{"a", 1}};
  EXPECT_TRUE(ClanNews({one.rows, {}, {}, {}, 1, 1}));
}

TEST(ClanEntranceNews, SeasonOverNeedsAStoredSeason) {
  EXPECT_TRUE(SeasonOver(5, 4));
  EXPECT_FALSE(SeasonOver(5, 5));
  EXPECT_FALSE(SeasonOver(5, 0));
  EXPECT_FALSE(SeasonOver(5, -3));
}

TEST(ClanEntranceRouting, TheTableChoosesScreenAndStage) {
  const struct Case {
    const char* name;
    RouteInput in;
    int32_t screen, stage, panel0, panel1;
    bool medal;
  } cases[] = {
      {"no clan, whatever else", {false, true, true, true, true}, 1638, 2099, 0, 0, false},
      {"news", {true, true, true, true, true}, 1670, 2096, 1669, 0, false},
      {"season over with a medal", {true, false, true, true, true}, 1676, 2096, 0, 0, true},
      {"season over", {true, false, true, false, true}, 1697, 2099, 1690, 1678, false},
      {"medal without the season over", {true, false, false, true, false}, 1686, 2099, 1678, 0, false},
      {"nudge", {true, false, false, false, true}, 1683, 2099, 1678, 0, false},
      {"league", {true, false, false, false, false}, 1686, 2099, 1678, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Route r = RouteEntrance(c.in);
    EXPECT_EQ(r.screen, c.screen);
    EXPECT_EQ(r.stage, c.stage);
    EXPECT_EQ(r.panels[0], c.panel0);
    EXPECT_EQ(r.panels[1], c.panel1);
    EXPECT_EQ(r.handsMedal, c.medal);
  }
}

TEST(ClanEntranceNudge, WhoCanBeNudged) {
  constexpr int32_t kNow = 100000;
  const NudgeLimits limits{/*grace*/ 600, /*65*/ 3600, /*66*/ 7200, /*67*/ 1800, /*68*/ 5400, /*69*/ 86400};
  // Stage 0 began 2 h ago, one round: past 65 and 66.
  const NudgeEntry stage0{kNow - 10000, kNow + 10000, 0, kNow - 7300, 1, 1};
  const struct Case {
    const char* name;
    NudgeEntry entry;
    NudgeMember member;
    bool can;
  } cases[] = {
      {"state 0, one round, past 65", stage0, {0, 0, 0}, true},
      {"state 1, one round", stage0, {0, 1, 0}, true},
      {"state 0, two rounds", {kNow - 10000, kNow + 10000, 0, kNow - 7300, 2, 1}, {0, 0, 0}, false},
      {"state 0, before 65", {kNow - 10000, kNow + 10000, 0, kNow - 3000, 1, 1}, {0, 0, 0}, false},
      {"state 2, past 65", {kNow - 10000, kNow + 10000, 0, kNow - 3700, 1, 1}, {0, 2, 0}, true},
      {"state 2, stage 1 before 67", {kNow - 10000, kNow + 10000, 1, kNow - 1000, 1, 1}, {0, 2, 0}, false},
      {"state 2, stage 1 past 67", {kNow - 10000, kNow + 10000, 1, kNow - 1900, 1, 1}, {0, 2, 0}, true},
      {"state 2, stage 3 started", {kNow - 10000, kNow + 10000, 3, kNow - 1, 1, 1}, {0, 2, 0}, true},
      {"state 3 never", stage0, {0, 3, 0}, false},
      {"the user", stage0, {1, 0, 0}, false},
      {"nudged a day ago less a second", stage0, {0, 0, kNow - 86399}, false},
      {"not taking part", {kNow - 10000, kNow + 10000, 0, kNow - 7300, 1, 0}, {0, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CanNudge(c.entry, limits, c.member, kNow), c.can);
  }
  const NudgeMember nudgeable{0, 0, 0};
  const NudgeEntry entries[] = {stage0};
  EXPECT_TRUE(AnyNudge(entries, limits, {&nudgeable, 1}, kNow, true));
  EXPECT_FALSE(AnyNudge(entries, limits, {&nudgeable, 1}, kNow, false));  // the role may not nudge
  // No clan tournament entry at all: nobody, and nothing is read.
  EXPECT_EQ(RunningEntry({}, kNow, 600), -1);
  EXPECT_FALSE(AnyNudge({}, limits, {&nudgeable, 1}, kNow, true));
}

TEST(ClanEntranceNudge, TheRunningEntryEndsLatest) {
  constexpr int32_t kNow = 5000;
  const NudgeEntry entries[] = {
      {1000, 4000, 0, 0, 1, 1},  // ended, but within the grace of 2000
      {1000, 9000, 0, 0, 1, 1},  // running, ends latest
      {6000, 9999, 0, 0, 1, 1},  // not started
      {1000, 8000, 0, 0, 1, 1},
  };
  EXPECT_EQ(RunningEntry(entries, kNow, 2000), 1);
  // Nothing running: the first entry stands in.
  EXPECT_EQ(RunningEntry(std::span(entries).subspan(2, 1), kNow, 0), 0);
}

// ---- In the menu rig ----

constexpr int32_t kScreenHost = 1112, kRequestedWord = 13;
constexpr int32_t kSpinner = 37500, kRoot = 37487;

struct SoundPlay {
  int32_t sound;
  float volume, pitch;
};
std::vector<SoundPlay> g_plays;

class ClanEntrance : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    // The main state hangs the overlay beside the pop-up layer, whose closing would end it.
    tvState_AttachToParent(cs::kClanOverlay, 1031);
    tvSettings.canvasWidth = 1136.0f;
    tvSettings.canvasHeight = 640.0f;
    if (host::Alerts_Showing()) host::Alerts_Dismiss(false);
    g_plays.clear();
    tvSound_SetPlayObserver([](int32_t sound, int32_t, float, float volume, float pitch) {
      g_plays.push_back({sound, volume, pitch});
    });
  }
  void TearDown() override {
    tvSound_SetPlayObserver(nullptr);
    if (host::Alerts_Showing()) host::Alerts_Dismiss(false);
    tvUserClan.inClan = 0;
  }
  // The user in a clan, the data of the last visit cached and nothing asked for.
  void EnterCached() {
    tvUserClan.inClan = 1;
    tvStr_Assign(&tvUserClan.name, "Fairway Foxes");
    tvState_RequestSwitch(0, cs::kClanEntrance);
    rig_.Frame();
    ASSERT_TRUE(rig_.Active(cs::kClanEntrance));
  }
  float Time() { return rig_.Float(cs::kClanEntrance, kTime); }
  int32_t Requested() { return rig_.Word(kScreenHost, kRequestedWord); }
  bool OverlayOpen() { return rig_.Current(cs::kClanOverlay) != 0; }

  screenrig::Rig rig_;
};

TEST_F(ClanEntrance, CachedDataRoutesWhenTheTimeReachesOne) {
  EnterCached();
  int32_t decidedAt = -1;
  for (int32_t frame = 0; frame < 90 && rig_.Word(cs::kClanEntrance, kStep) < 2; ++frame) {
    const float before = Time();
    rig_.Frame();
    if (decidedAt < 0 && rig_.Word(cs::kClanEntrance, kStep) >= 1) {
      decidedAt = frame;
      EXPECT_GE(before, 0.3f);
    }
    if (rig_.Word(cs::kClanEntrance, kStep) < 2) EXPECT_NE(Requested(), 1686);
  }
  ASSERT_EQ(rig_.Word(cs::kClanEntrance, kStep), 2);
  EXPECT_FLOAT_EQ(Time(), 1.0f);
  EXPECT_EQ(Requested(), 1686);  // no news, no season over, nobody to nudge: the league
  rig_.Frame();
  EXPECT_EQ(rig_.Current(cs::kOverlayBackdrop), cs::kEntranceOpenFade);
  EXPECT_FALSE(rig_.Shown(kSpinner));
  // The shutters open over 0.375 s and the overlay closes.
  rig_.Frames(30);
  EXPECT_FALSE(OverlayOpen());
  EXPECT_FALSE(host::Alerts_Showing());
}

TEST_F(ClanEntrance, WithoutAClanTheSearchEvenWithCallsPending) {
  EnterCached();
  tvUserClan.inClan = 0;
  if (ClanListState* l = ClanLists()) l->pendingCount = 1;
  rig_.Frame();
  EXPECT_EQ(Requested(), cs::kClanSearch);
  rig_.Frame();
  EXPECT_EQ(rig_.Current(cs::kOverlayBackdrop), cs::kEntranceOpenFade);
  if (ClanListState* l = ClanLists()) l->pendingCount = 0;
}

TEST_F(ClanEntrance, LateDataShowsTheSpinnerThenAlertsAfterTenSeconds) {
  // The clan area's own request: the profile, snapshot and league calls go out and stay
  // unanswered in the rig.
  tvUserClan.inClan = 1;
  tvStr_Assign(&tvUserClan.clanId, "clan-000001");
  RequestClanSnapshots();
  rig_.Frame();
  ASSERT_TRUE(rig_.Active(cs::kClanEntrance));
  EXPECT_EQ(rig_.CallsOf("Clan/GetSnapshot").size(), 1u);
  for (int32_t frame = 0; frame < 120 && Time() < 1.0f; ++frame) {
    EXPECT_FALSE(rig_.Shown(kSpinner)) << Time();
    rig_.Frame();
    ASSERT_TRUE(rig_.Active(cs::kClanEntrance)) << frame;
  }
  rig_.Frame();
  EXPECT_TRUE(rig_.Shown(kSpinner));
  EXPECT_EQ(rig_.Word(cs::kClanEntrance, kStep), 0);
  rig_.Frames(590);  // 10 s of spinner less a few frames
  EXPECT_FALSE(host::Alerts_Showing());
  EXPECT_TRUE(OverlayOpen());
  rig_.Frames(15);
  ASSERT_TRUE(host::Alerts_Showing());
  EXPECT_EQ(host::Alerts_Current().buttons.size(), 1u);
  rig_.Frame();
  EXPECT_FALSE(OverlayOpen());
  EXPECT_NE(Requested(), 1686);
}

TEST_F(ClanEntrance, APollerErrorWithNothingPendingAlerts) {
  EnterCached();
  rig_.Frames(5);
  ClanReplyState* replies = ClanReplies();
  ASSERT_NE(replies, nullptr);
  replies->failed = 1;
  replies->callId = 0;
  rig_.Frame();
  EXPECT_TRUE(host::Alerts_Showing());
  rig_.Frame();
  EXPECT_FALSE(OverlayOpen());
  replies->failed = 0;
}

// The close step on the even fixture curve: x = (1 - p) W, the swipe once at the start,
// the impact at p = 1.
TEST_F(ClanEntrance, ShuttersCloseFromTheScreenEdges) {
  const float width = tvSettings.canvasWidth;
  ASSERT_GT(width, 0.0f);
  const cltimeline::Step& close = OverlayStep(cs::kShuttersClose);
  ASSERT_EQ(close.id, cs::kShuttersClose);
  EXPECT_EQ(OverlayStep(1234).effect, nullptr);
  cltimeline::ForceStep(cs::kShuttersClose);
  const auto offset = [](int32_t shutter) {
    float cx, cy, x, y;
    screenrig::Rig::Position(37463, &cx, &cy);
    screenrig::Rig::Position(shutter, &x, &y);
    return x - cx;
  };
  EXPECT_FLOAT_EQ(cltimeline::RunStep(close, 0.0f), 0.375f);
  EXPECT_NEAR(offset(37476), -width, 0.01f);
  EXPECT_NEAR(offset(37480), width, 0.01f);
  ASSERT_EQ(g_plays.size(), 1u);
  EXPECT_FLOAT_EQ(g_plays[0].volume, 0.5f);
  EXPECT_FLOAT_EQ(g_plays[0].pitch, 2.0f);
  cltimeline::RunStep(close, 0.1875f);
  EXPECT_NEAR(offset(37476), -0.5f * width, 0.01f);
  EXPECT_EQ(g_plays.size(), 1u);
  cltimeline::RunStep(close, 0.375f);
  EXPECT_NEAR(offset(37476), 0.0f, 0.01f);
  EXPECT_NEAR(offset(37480), 0.0f, 0.01f);
  ASSERT_EQ(g_plays.size(), 2u);
  EXPECT_FLOAT_EQ(g_plays[1].volume, 1.0f);
  cltimeline::RunStep(close, 0.5f);  // past the end: no change, no second impact
  EXPECT_EQ(g_plays.size(), 2u);
}

}  // namespace
