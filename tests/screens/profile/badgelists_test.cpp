// The profiles' badge lists in the menu rig: rows by set priority then rank, recycled while
// scrolling, a tap opening the viewer with the badge; the viewer's placement line.
#include "screens/profile/badgelists.h"

#include "engine/doc.h"
#include "engine/handler.h"
#include "game/data/badges.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/check.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/query.h"
#include "gui/scroll.h"
#include "gui/ids.h"
#include "screenrig/homefixture.h"
#include "screenrig/screenrig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {
using namespace badgelists;

// Set 1 (priority 5) and set 2 (priority 9); badge k shows logo k. Badge 13 names no set.
std::string Tables() {
  std::string badges;
  for (int k = 1; k <= screenrig::kFixtureBadgeLogos; ++k)
    badges += "{\"id\": " + std::to_string(k) + ", \"LogoPath\": \"tex/rig/badge/logo" + std::to_string(k) +
              ".png\", \"BadgeSet\": " + (k == 1 ? "2" : "1") + "},";
  badges += "{\"id\": 13, \"LogoPath\": \"tex/rig/badge/logo1.png\", \"BadgeSet\": 8}";
  return R"({"BadgeSet": [
    {"id": 1, "PriorityOrder": 5, "TextId": 11, "RibbonPath": "tex/rig/badge/ribbon1.png"},
    {"id": 2, "PriorityOrder": 9, "TextId": 12, "RibbonPath": "tex/rig/badge/ribbon2.png"}],
   "Badges": [)" + badges + "]}";
}

constexpr float kRowHeight = 122.4f, kTopMargin = 133.6f;

class BadgeListRig : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    // Copies of objects take blocks of their class, as in the game.
    tvGui_SetStateTable(tvStateTable);
    ASSERT_EQ(tvDoc_LoadText(0, Tables().c_str()), 1);
    LoadBadgeTables();
    tvDoc_Close(0);
  }
  void TearDown() override {
    tvGui_SetStateTable(nullptr);
    tvBadges_Reset();
    tvUser.badges = nullptr;
    tvUser.badgeCount = tvUser.badgeCapacity = 0;
  }
  void SetUserBadges(std::vector<UserBadge> list) {
    user_ = std::move(list);
    tvUser.badges = user_.data();
    tvUser.badgeCount = tvUser.badgeCapacity = static_cast<int32_t>(user_.size());
  }
  // One pass of a list, as its profile pop-up runs it.
  static void Pass(int32_t list, int32_t phase) {
    const int32_t saved = HandlerPhase;
    HandlerPhase = phase;
    tvHandler_CallById(list);
    HandlerPhase = saved;
  }
  static void ScrollTo(float y) {
    ScrollState* s = tvScroll_OfPanel(kScrollView);
    ASSERT_NE(s, nullptr);
    tvScroll_Init(s, 0.0f, y, 0.0f);
  }
  // The shown rows: their sort position (from y) and the logo texture they show.
  struct Row {
    int32_t object, position;
    int32_t logo;
  };
  static std::vector<Row> ShownRows() {
    std::vector<Row> out;
    for (int32_t c = tvObj_GetFirstChild(kRowParent); c > 0 && tvGui_Object(c); c = tvObj_GetNextSibling(c)) {
      if (!tvGui_Object(c)->visible) continue;
      const float y = tvObj_Field<float>(tvGui_Object(c), objfield::kXformPosition + 4);
      const int32_t logo = tvObj_FindInCopy(kBadgeIconTemplate, kBadgeIconPartIds[kBadgePartLogo], c);
      out.push_back({c, static_cast<int32_t>(std::lround(y / kRowHeight)), tvObj_GetImage(logo)});
      EXPECT_NEAR(y, kRowHeight * static_cast<float>(out.back().position), 1e-3f);
    }
    return out;
  }
  static int32_t Logo(int32_t badge) {
    return tvTex_FindByName(("tex/rig/badge/logo" + std::to_string(badge) + ".png").c_str());
  }

  screenrig::Rig rig_;
  std::vector<UserBadge> user_;
};

UserBadge Badge(int32_t id, int32_t rank) { return {id, 1, rank, 40, 7, 0}; }

TEST_F(BadgeListRig, NoBadgesNoRowsNoHint) {
  Pass(kOwnBadgeList, kPhaseEnter);
  Pass(kOwnBadgeList, kPhaseUpdate);
  EXPECT_EQ(rig_.Word(kOwnBadgeList, kListCount), 0);
  EXPECT_LE(tvObj_GetFirstChild(kRowParent), 0);
  EXPECT_FALSE(rig_.Shown(kScrollHint));
}

// The priority-9 badge first, then the two of set 1 by rank, first place first; the badge
// without a set is left out.
TEST_F(BadgeListRig, RowsBySetPriorityThenRank) {
  SetUserBadges({Badge(2, 3), Badge(13, 1), Badge(3, 1), Badge(1, 7)});
  Pass(kOwnBadgeList, kPhaseEnter);
  Pass(kOwnBadgeList, kPhaseUpdate);
  EXPECT_EQ(rig_.Word(kOwnBadgeList, kListCount), 3);
  std::vector<std::pair<int32_t, int32_t>> shown;
  for (const Row& r : ShownRows()) shown.push_back({r.position, r.logo});
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::pair<int32_t, int32_t>>{{0, Logo(1)}, {1, Logo(3)}, {2, Logo(2)}}));
  Pass(kOwnBadgeList, kPhaseExit);
  EXPECT_LE(tvObj_GetFirstChild(kRowParent), 0);
}

// Twelve badges in a view of 300: five rows recycled; wherever the list stands, every
// shown row sits at its sort position and shows that position's badge.
TEST_F(BadgeListRig, RowsRecycleWhileScrolling) {
  std::vector<UserBadge> list;
  // Ranks reverse the ids, so sort position v shows badge 12 - v (badge 1 is the
  // priority-9 one and comes first).
  for (int32_t id = 2; id <= 12; ++id) list.push_back(Badge(id, 20 - id));
  list.push_back(Badge(1, 50));
  SetUserBadges(list);
  Pass(kOwnBadgeList, kPhaseEnter);
  const int32_t rows = rig_.Word(kOwnBadgeList, kListPoolCount);
  EXPECT_EQ(rows, 4);  // ceil(300 / 122.4) + 1
  EXPECT_TRUE(rig_.Shown(kScrollHint));
  auto badgeAt = [](int32_t v) { return v == 0 ? 1 : 13 - v; };
  for (int32_t first : {0, 1, 3, 8, 5, 0}) {
    SCOPED_TRACE(first);
    ScrollTo(-(kTopMargin + kRowHeight * static_cast<float>(first)) - 1.0f);
    Pass(kOwnBadgeList, kPhaseUpdate);
    EXPECT_EQ(rig_.Word(kOwnBadgeList, kListFirst), first);
    const std::vector<Row> shown = ShownRows();
    EXPECT_EQ(static_cast<int32_t>(shown.size()), std::min(rows, 12 - first));
    for (const Row& r : shown) {
      EXPECT_GE(r.position, first);
      EXPECT_LT(r.position, first + rows);
      EXPECT_EQ(r.logo, Logo(badgeAt(r.position))) << r.position;
    }
  }
}

// A tap on a row opens the viewer with that badge; the own list marks it the user's own.
TEST_F(BadgeListRig, RowTapOpensTheViewerWithItsBadge) {
  SetUserBadges({Badge(4, 2), UserBadge{5, 2, 1, 64, 9, 33}});
  Pass(kOwnBadgeList, kPhaseEnter);
  Pass(kOwnBadgeList, kPhaseUpdate);
  const std::vector<Row> shown = ShownRows();
  ASSERT_EQ(shown.size(), 2u);
  const Row& top = shown[0].position == 0 ? shown[0] : shown[1];
  const int32_t button = rig_.Word(top.object, kBadgeIconButtonWord);
  ASSERT_GT(button, 0);
  rig_.SetWord(button, kBtnClicked, 1);
  Pass(kOwnBadgeList, kPhaseUpdate);
  EXPECT_EQ(rig_.Word(kPopupContainerStateId, kHostRequestedPanel), kBadgeViewer);
  const std::vector<int32_t> record = {5, 2, 1, 64, 9, 33, 1};
  for (int32_t k = 0; k < 7; ++k) EXPECT_EQ(rig_.Word(kBadgeViewer, kViewerBadge + k), record[static_cast<size_t>(k)]) << k;
  rig_.Frames(3);
  EXPECT_TRUE(rig_.Active(kBadgeViewer));
  EXPECT_TRUE(rig_.Shown(kViewerRoot));
  rig_.SetWord(29511, kBtnClicked, 1);
  rig_.Frames(40);
  EXPECT_FALSE(rig_.Active(kBadgeViewer));
  EXPECT_FALSE(rig_.Shown(kViewerRoot));
}

TEST(BadgePlacement, TextsByStageRankAndOwner) {
  std::vector<std::string> texts(1400);
  texts[1317] = "In a round";
  texts[1341] = "%s reached a round";
  texts[1340] = "You won";
  texts[1339] = "You were second";
  texts[1338] = "You were third";
  texts[1337] = "You were %i.";
  texts[1346] = "%s won";
  texts[1345] = "%s was second";
  texts[1344] = "%s was third";
  texts[1343] = "%s was %i.";
  std::vector<const char*> pointers;
  for (const std::string& t : texts) pointers.push_back(t.c_str());
  const LocalizedTextTable saved = tvLocalizedTexts;
  tvLocalizedTexts = {pointers.data(), static_cast<int32_t>(pointers.size())};
  const auto savedStages = tvTours.stages;
  tvTours.stages.rows.assign(8, TournamentStageRow{});
  tvTours.stages.count = 8;
  tvTours.stages.rows[5].parentRoundId = 3;
  struct Case {
    int32_t rank, stage;
    bool own;
    const char* name;
    std::string text;
  } cases[] = {
      {1, 5, true, "Ann", "In a round"},  // a stage inside a round: no rank
      {4, 5, false, "Ann", "Ann reached a round"},
      {1, 2, true, "Ann", "You won"},
      {3, 2, true, "Ann", "You were third"},
      {7, 2, true, "Ann", "You were 7."},
      {2, 2, false, "Ann", "Ann was second"},
      {9, 2, false, "%n%s", "%n%s was 9."},  // a name is never a format
      {0, 2, true, "Ann", ""},                // rank 0: nothing
      {2, 0, false, "Ann", ""},               // no stage: nothing
  };
  for (const Case& c : cases) {
    char out[128];
    BadgePlacementText(out, c.rank, c.stage, c.own, c.name);
    EXPECT_EQ(std::string(out), c.text) << c.rank << " " << c.stage << " " << c.own;
  }
  tvTours.stages = savedStages;
  tvLocalizedTexts = saved;
}

}  // namespace
