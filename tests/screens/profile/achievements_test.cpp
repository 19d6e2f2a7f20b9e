// The achievements pop-up in the menu-screen rig: which rows a group chain lists, their
// progress and the counter, the opening scroll to the first ready row, and a collect: one
// call, the blocked button, the burst and recount when the user data is back, nothing when
// the call fails.
#include "screenrig/screenrig.h"

#include "HOST/gamecenter.h"
#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "HOST/thread.h"
#include "IPH/IOSClasses/GameCenterManager.h"

#include "engine/str.h"
#include "game/data/achievements.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "net/backend/backend.h"
#include "screens/profile/achievements.h"
#include "screens/profile/profile.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

namespace {

using screenrig::Rig;
namespace ac = achievements;

struct TableRow {
  int32_t id, group, shown, requirements, rewards;
  const char* gcId;
};
struct Progress {
  int32_t id, quantity, status;
};

int32_t RowObject(int32_t slot) { return ac::kFirstRow + slot * ac::kRowStride; }
int32_t Collect(int32_t slot) { return RowObject(slot) + ac::kRowCollect; }
float ListFloat(int32_t word) { return std::bit_cast<float>(Rig::Word(kAchievementList, word)); }

class Achievements : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = tvLocalizedTexts;
    texts.assign(1200, nullptr);
    texts[174] = "In progress";
    texts[317] = "Reward";
    texts[319] = "Collected";
    texts[411] = "Achievements";
    for (int32_t t = 1000; t < 1100; ++t) texts[static_cast<size_t>(t)] = "title";
    tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
    ASSERT_TRUE(rig.Start());
  }
  void TearDown() override {
    for (AchievementRow& r : tvAchievements.achievements.rows) {
      tvStr_Free(&r.gcId);
      tvStr_Free(&r.icon);
    }
    tvAchievements.achievements = {};
    for (UserAchievementRow& r : tvUser.achievements) r = {};
    tvLocalizedTexts = saved;
    host::Settings_Set("game_center.authenticated", "0");
    GameCenter_ResetShared();
  }
  // Rows at their ids (the table is dense), texts 1000 + id.
  static void Table(std::initializer_list<TableRow> rows, int32_t count = 0) {
    auto& t = tvAchievements.achievements;
    int32_t top = count;
    for (const TableRow& r : rows) top = std::max(top, r.id + 1);
    t.rows.assign(static_cast<size_t>(top), AchievementRow{});
    t.count = top;
    for (const TableRow& r : rows) {
      AchievementRow& row = t.rows[static_cast<size_t>(r.id)];
      row.id = r.id;
      row.groupId = r.group;
      row.displayedByDefault = r.shown;
      row.requirements = r.requirements;
      row.rewards = r.rewards;
      row.textId = 1000 + (r.id % 100);
      row.descriptionTextId = 1000 + (r.id % 100);
      if (r.gcId) tvStr_Assign(&row.gcId, r.gcId);
    }
  }
  static void User(std::initializer_list<Progress> progress) {
    for (const Progress& p : progress) tvUser.achievements[p.id] = {p.id, p.quantity, p.status, 0};
  }
  void Open() {
    stateblock::RequestPopup(kAchievements);
    for (int32_t f = 0; f < 60 && !Rig::Active(kAchievements); ++f) rig.Frame();
    ASSERT_TRUE(Rig::Active(kAchievements));
    rig.Frames(40);  // the panel's opening
  }
  // The table positions listed, in order.
  static std::vector<int32_t> Listed() {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < Rig::Word(kAchievementList, ac::kListed); ++i)
      out.push_back(Rig::Word(kAchievementList, ac::kItems + i));
    return out;
  }
  void Click(int32_t button) {
    Rig::SetWord(button, kBtnClicked, 1);
    rig.Frame();
    Rig::SetWord(button, kBtnClicked, 0);
  }

  LocalizedTextTable saved{};
  std::vector<const char*> texts;
  Rig rig;
};

TEST_F(Achievements, GroupChainsListTheirNextTierAndTheCounterCountsGroups) {
  Table({// Group 1: two tiers collected, the third ready, the fourth behind it.
         {1, 1, 1, 10, 5, "gc.first"}, {2, 1, 0, 20, 10, "ab"}, {3, 1, 0, 30, 15, nullptr}, {4, 1, 0, 40, 20, nullptr},
         // Group 2: nothing yet, a target of 0 measured against 1.
         {5, 2, 1, 0, 7, nullptr},
         // Group 3: shown only once there is some progress.
         {6, 3, 2, 5, 1, nullptr}, {7, 3, 2, 1000, 2, nullptr},
         // No group: listed, not counted.
         {8, 0, 1, 3, 3, nullptr},
         // A tier shown when its predecessor of ANOTHER group was collected: not listed.
         {9, 4, 0, 1, 1, nullptr},
         // Past the user's 256 rows: cut.
         {299, 5, 1, 1, 1, nullptr}});
  User({{1, 10, 3}, {2, 20, 3}, {3, 30, 2}, {5, 0, 0}, {7, 1234, 1}, {8, 3, 3}});
  host::Settings_Set("game_center.authenticated", "1");
  host::ClearRecordedCalls();
  Open();
  do host::GameCenter::WaitIdle();
  while (host::MainQueue_Drain() > 0);
  std::vector<std::string> reports;
  for (const std::string& call : host::RecordedCalls())
    if (call.rfind("GameCenter.report", 0) == 0) reports.push_back(call);
  EXPECT_EQ(reports, (std::vector<std::string>{"GameCenter.report(gc.first, 100)"}))
      << "collected rows with a store id longer than 2 are reported whole; 8 has none, 2 too short a one";
  EXPECT_EQ(Listed(), (std::vector<int32_t>{3, 5, 7}))
      << "8 is collected (a collected candidate leaves the list), 9 follows a collected row of group 0";
  EXPECT_EQ(Rig::Text(ac::kCounter), "02/08") << "groups above 0: ids 1-7 and 9, of which 1 and 2 are collected";
  EXPECT_EQ(Rig::Text(ac::kTitle), "Achievements");

  struct Case {
    int32_t slot;
    const char* progress;
    float fill;
    bool button;
    const char* status;
  } cases[] = {{0, "30/30", 1.0f, true, ""}, {1, "0/1", 0.0f, false, "In progress"},
               {2, "1,234/1,000", 1.0f, false, "In progress"}};
  for (const Case& c : cases) {
    const int32_t o = RowObject(c.slot);
    EXPECT_TRUE(Rig::Shown(o)) << c.slot;
    EXPECT_EQ(Rig::Text(o + ac::kRowProgress), c.progress) << c.slot;
    EXPECT_FLOAT_EQ(Rig::Scale(o + ac::kRowBar), c.fill) << c.slot;
    EXPECT_EQ(Rig::Shown(o + ac::kRowCollect), c.button) << c.slot;
    EXPECT_EQ(Rig::Shown(o + ac::kRowStatus), !c.button) << c.slot;
    if (!c.button) EXPECT_EQ(Rig::Text(o + ac::kRowStatus), c.status) << c.slot;
    EXPECT_EQ(Rig::Text(o + ac::kRowLabel), "Reward") << c.slot;
  }
  EXPECT_EQ(Rig::Text(RowObject(0) + ac::kRowReward), "15");
  for (int32_t slot = 3; slot < ac::kSampleRows; ++slot) EXPECT_FALSE(Rig::Shown(RowObject(slot))) << slot;
}

TEST_F(Achievements, OpeningScrollsTheFirstReadyRowToTheMiddleWithinTheList) {
  // Ten rows shown; the view is 700 high, a row 252 and the top margin 32: content
  // 32 + 2520 + 10 = 2562, so the scroll runs from 0 down to -(2562 - 700) = -1862.
  struct Case {
    int32_t ready;  // listed position of the first ready row, -1 none
    float scroll;
    int32_t first;  // first visible row
  } cases[] = {
      {-1, 0.0f, 0},
      {0, 0.0f, 0},                                       // (700 - 252) / 2 - 32 = 192: above 0
      {5, (700.0f - 252.0f) / 2 - (32 + 252 * 5), 4},     // -1068: row 4 (1040..1292) is the first in view
      {9, -1862.0f, 7},                                   // -2076 held at the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ready);
    Table({{1, 1, 1, 1, 1, nullptr}, {2, 1, 1, 1, 1, nullptr}, {3, 1, 1, 1, 1, nullptr}, {4, 1, 1, 1, 1, nullptr},
           {5, 1, 1, 1, 1, nullptr}, {6, 1, 1, 1, 1, nullptr}, {7, 1, 1, 1, 1, nullptr}, {8, 1, 1, 1, 1, nullptr},
           {9, 1, 1, 1, 1, nullptr}, {10, 1, 1, 1, 1, nullptr}});
    for (UserAchievementRow& r : tvUser.achievements) r = {};
    if (c.ready >= 0) User({{c.ready + 1, 1, 2}, {10, 1, 2}});
    Open();
    EXPECT_EQ(Rig::Word(kAchievementList, ac::kFirstReady), c.ready);
    EXPECT_FLOAT_EQ(ListFloat(ac::kContent), 2562.0f);
    EXPECT_FLOAT_EQ(ListFloat(ac::kScroll), c.scroll);
    EXPECT_EQ(Rig::Word(kAchievementList, ac::kFirstVisible), c.first);
    // A shown row object holds the ready one, with its collect button.
    if (c.ready >= 0) {
      int32_t holder = 0;
      for (int32_t k = 0; k < ac::kSampleRows; ++k)
        if (Rig::Shown(RowObject(k)) && Rig::Word(RowObject(k), ac::kRowItemWord) == c.ready) holder = RowObject(k);
      ASSERT_NE(holder, 0);
      EXPECT_TRUE(Rig::Shown(holder + ac::kRowCollect));
    }
    Click(ac::kCloseButton);
    rig.Frames(60);
    ASSERT_FALSE(Rig::Active(kAchievements));
  }
}

class Collecting : public Achievements {
 protected:
  void SetUp() override {
    Achievements::SetUp();
    Table({{1, 1, 1, 10, 25, nullptr}, {2, 1, 0, 20, 40, nullptr}, {3, 2, 1, 5, 5, nullptr}});
    User({{1, 10, 2}, {3, 1, 1}});
    tvUser.gems = 100;
    Open();
    ASSERT_EQ(Listed(), (std::vector<int32_t>{1, 3}));
    ASSERT_EQ(Rig::Text(ac::kCounter), "00/03");
    Click(Collect(0));
  }
  // The user-data poller's end of the call, as it leaves its words.
  void Reply(bool ok) {
    tvUserPoll.callId = 0;
    tvUserPoll.failed = ok ? 0 : 1;
    if (ok) {
      tvUser.gems += 25;
      tvUser.achievements[1].status = 3;
    }
    rig.Frames(3);
  }
};

TEST_F(Collecting, OneCallBlocksTheButtonThenTheReplyBurstsTheGemsAndRebuilds) {
  const auto calls = rig.CallsOf("User/CollectAchievement");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].data, "\"Id\":1");
  EXPECT_EQ(tvUserPoll.callId, Rig::Word(kAchievements, ac::kCollectCall));
  EXPECT_NE(tvUserPoll.callId, 0);
  EXPECT_EQ(Rig::Word(kAchievements, ac::kCollecting), 1);
  EXPECT_EQ(Rig::Word(Collect(0), kBtnDisabled), 1);
  EXPECT_EQ(Rig::Word(Collect(0), kBtnBlocked), 1);
  // A second tap while it is on its way sends nothing.
  Click(Collect(0));
  rig.Frames(5);
  EXPECT_EQ(rig.CallsOf("User/CollectAchievement").size(), 1u);
  EXPECT_EQ(Rig::Word(kAchievements, ac::kBurstGems), 0);

  Reply(true);
  EXPECT_EQ(Rig::Word(kAchievements, ac::kCollecting), 0);
  EXPECT_EQ(Rig::Word(kAchievements, ac::kBurstGems), 25) << "the gem rise since the tap";
  EXPECT_EQ(Rig::Text(ac::kCounter), "01/03");
  // Collected, it leaves the list; its next tier comes in behind it.
  EXPECT_EQ(Listed(), (std::vector<int32_t>{2, 3}));
  EXPECT_FALSE(Rig::Shown(Collect(0)));
  EXPECT_EQ(Rig::Word(Collect(0), kBtnDisabled), 0) << "the row object shows another row: free again";
}

TEST_F(Collecting, AFailedCallChangesNothing) {
  Reply(false);
  rig.Frames(5);
  EXPECT_EQ(Rig::Word(kAchievements, ac::kCollecting), 0);
  EXPECT_EQ(Rig::Word(kAchievements, ac::kBurstGems), 0);
  EXPECT_EQ(Rig::Text(ac::kCounter), "00/03");
  EXPECT_EQ(Listed(), (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(Rig::Word(Collect(0), kBtnDisabled), 1) << "blocked until the list is built again";
  EXPECT_EQ(rig.CallsOf("User/CollectAchievement").size(), 1u);
}

TEST_F(Achievements, TheFrameOnlyVariantShowsTheFrameAndCloses) {
  // The own list drawn once, then closed.
  Table({{1, 1, 1, 1, 1, nullptr}});
  Open();
  ASSERT_TRUE(Rig::Shown(ac::kRowParent));
  Click(ac::kCloseButton);
  rig.Frames(60);
  ASSERT_FALSE(Rig::Active(kAchievements));

  stateblock::RequestPopup(kAchievementsFrame);
  for (int32_t f = 0; f < 60 && !Rig::Active(kAchievementsFrame); ++f) rig.Frame();
  ASSERT_TRUE(Rig::Active(kAchievementsFrame));
  rig.Frames(40);
  EXPECT_TRUE(Rig::Shown(ac::kRoot));
  EXPECT_FALSE(Rig::Shown(ac::kRowParent)) << "no own rows in the frame alone";
  Click(ac::kCloseButton);
  rig.Frames(60);
  EXPECT_FALSE(Rig::Active(kAchievementsFrame));
  EXPECT_FALSE(Rig::Shown(ac::kRoot));
}

}  // namespace
