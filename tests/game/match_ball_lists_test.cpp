// The HUD's ball lists on the match rig: the owned balls each panel keeps (rebuilt on every
// enter), the ball drawer's taps as the player sees them (the ball on the course changes,
// or the ball set pop-up is asked for), and the strip of owned balls over recycled slots.
#include "matchrig/matchrig.h"

#include "engine/handler.h"
#include "engine/trackedlist.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/match/ballgrid.h"
#include "game/match/balllists.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "guiwriter/guiwriter.h"
#include "render/mdlservice.h"
#include "testkit/handlerpass.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <utility>
#include <vector>

namespace {

using matchrig::Rig;
using namespace balllistid;

constexpr int32_t kHoldWord = 31;

int32_t ModelOf(int32_t object) {
  const GuiObject* o = tvGui_Object(object);
  return o && o->type == kObjModel ? tvObj_Field<int16_t>(o, 64) : -2;
}

float PosX(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), 80); }
float PosY(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), 84); }
// A transform node's y is its position's; other objects' their placed y.
float PlacedY(int32_t id) {
  const GuiObject* o = tvGui_Object(id);
  return o && o->type == kObjTransform ? PosY(id) : tvPlace_Y(id);
}

std::vector<std::pair<int32_t, int32_t>> Owned(int32_t panel) {
  int32_t n = 0;
  const OwnedBall* owned = BallPanel_Owned(panel, &n);
  std::vector<std::pair<int32_t, int32_t>> out;
  for (int32_t i = 0; i < n; ++i) out.emplace_back(owned[i].ballId, owned[i].count);
  return out;
}

class BallLists : public ::testing::Test {
 protected:
  void SetUp() override {
    // The blocks a tap writes beyond the grid: the local aim sent to the opponent and the
    // spin panel's side-spin limit.
    rig_.extraDecls.push_back({ballgridid::kNetAimState, nullptr, nullptr, 37 * 4});
    rig_.extraDecls.push_back({ballgridid::kSpinBody, nullptr, nullptr, 80 * 4});
    // The ball set pop-up's block (the shop's pop-up is not built here).
    rig_.extraDecls.push_back({ballgridid::kBallSetPopup, nullptr, nullptr, (ballgridid::kPopupModeWord + 1) * 4});
    ASSERT_TRUE(rig_.Start());
    tvBallGrid_SetTutorialDoneQuery([] { return 1; });
  }
  void TearDown() override { tvBallGrid_SetTutorialDoneQuery(nullptr); }
  static void Inventory(const std::vector<BallInventoryEntry>& pairs) {
    MatchPlayerRecord& p = tvMatchPlayers[tvMatch.currentPlayer];
    for (BallInventoryEntry& e : p.inventory) e = {};
    for (size_t i = 0; i < pairs.size(); ++i) p.inventory[i] = pairs[i];
  }
  Rig rig_;
};

// Each panel lists the pairs with balls in inventory order on every enter, holds the HUD
// panels it covers while it runs, and leaves out a ball id that is no Ball row.
TEST_F(BallLists, OwnedBallsAreRebuiltOnEveryEnter) {
  struct Panel {
    int32_t id, frame;
    std::vector<int32_t> held, free;
  } panels[] = {
      {kListPanel, kListFrame, {2256, 2257, 2274, 2276, 2277, 2278, 2350}, {}},
      {kDrawerPanel, kStripGroup, {2350, 2276, 2257}, {2256, 2274, 2277, 2278}},
  };
  const int32_t rows = tvGameData.balls.count;
  ASSERT_GT(rows, 6);
  for (const Panel& panel : panels) {
    SCOPED_TRACE(panel.id);
    Inventory({{3, 4}, {2, 0}, {rows, 5}, {5, 7}, {-2, 1}, {0, 3}, {4, 1}, {3, 2}});
    rig_.ClearLog();
    testkit::RunPass(panel.id, kPhaseEnter);
    using List = std::vector<std::pair<int32_t, int32_t>>;
    EXPECT_EQ(Owned(panel.id), (List{{3, 4}, {5, 7}, {4, 1}, {3, 2}}));
    int32_t told = 0;
    for (const std::string& line : rig_.Log()) told += line.find("2 inventory pairs name no Ball row") != std::string::npos;
    EXPECT_EQ(told, 1) << "ids " << rows << " and -2, in one line; 0 is a free entry";
    for (int32_t id : panel.held) EXPECT_EQ(Rig::Word(id, kHoldWord), 1) << id;
    for (int32_t id : panel.free) EXPECT_EQ(Rig::Word(id, kHoldWord), 0) << id;
    EXPECT_NE(tvObj_IsVisible(panel.frame), 0.0f);
    // The first update lays the panel out on the 1920 x 1080 canvas.
    testkit::RunPass(panel.id, kPhaseUpdate);
    if (panel.id == kListPanel) {
      EXPECT_FLOAT_EQ(PosX(kListFrame), 960.0f);
      EXPECT_FLOAT_EQ(PosY(kListFrame), 540.0f);
    } else {
      EXPECT_FLOAT_EQ(tvPlace_Width(kStripArea), 1920.0f);
      EXPECT_FLOAT_EQ(PosX(kStripHolder), -960.0f);
    }
    testkit::RunPass(panel.id, kPhaseExit);
    for (int32_t id : panel.held) EXPECT_EQ(Rig::Word(id, kHoldWord), 0) << id;
    EXPECT_EQ(tvObj_IsVisible(panel.frame), 0.0f);

    // A ball used up and one bought while the panel was closed show at the next enter.
    Inventory({{3, 0}, {5, 7}, {4, 1}, {6, 10}});
    testkit::RunPass(panel.id, kPhaseEnter);
    EXPECT_EQ(Owned(panel.id), (List{{5, 7}, {4, 1}, {6, 10}}));
    testkit::RunPass(panel.id, kPhaseExit);
  }
}

// The ball list and the ball drawer: a tap on an owned ball puts it on the course (the
// player's ball shows its model), shows the balls left in its pack, sends it to the
// opponent and closes the panel; a tap on a ball the player lacks asks for the ball set
// pop-up with it instead.
TEST_F(BallLists, ATapEquipsAnOwnedBallOrAsksForTheBallSetPopup) {
  struct Panel {
    const char* name;
    int32_t panel, grid, container, cards, close;
  } panels[] = {
      {"ball list", kListPanel, ballgridid::kGridB, ballgridid::kContainerB, 16, kListContainer},
      {"ball drawer", kDrawerPanel, ballgridid::kGridA, ballgridid::kContainerA, 24, kDrawerContainer},
  };
  const int32_t amateur = tvMdl_FindByName("mdl/balls/amateur/amateur.bdl");
  const int32_t red = tvMdl_FindByName("mdl/balls/red/red.bdl");
  ASSERT_GE(red, 0);
  MatchPlayerRecord& p = tvMatchPlayers[0];
  ASSERT_EQ(tvMatch.currentPlayer, 0);
  ASSERT_NE(tvHandler_StateAtLeast(ballgridid::kBallSetPopup, ballgridid::kPopupModeWord + 1), nullptr);
  for (const Panel& c : panels) {
    SCOPED_TRACE(c.name);
    EquipBallForPlayer(0, 1);
    ASSERT_EQ(ModelOf(p.ballModel), amateur);
    // 13 red balls: a pack of 10 and 3 left in the next one. The gold ball (4) is not owned.
    Inventory({{1, 5}, {2, 13}});
    Rig::SetWord(c.close, kDrawerOpen, 1);
    Rig::SetWord(ballgridid::kSpinBody, ballgridid::kSpinSideLimitWord, -1);
    Rig::SetWord(ballgridid::kNetAimState, ballgridid::kNetAimBallWord, 0);
    Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, -1);
    testkit::RunPass(c.panel, kPhaseEnter);

    // The card that shows ball b in the panel's grid.
    auto tap = [&c](int32_t b) {
      const int32_t* grid = tvHandler_StateAtLeast(c.grid, kGridWordsB);
      ASSERT_NE(grid, nullptr);
      const int32_t* listed = ListRows<int32_t>(grid[kGridListed]);
      int32_t t = 0;
      while (t < grid[kGridListedCount] && listed[t] != b) ++t;
      ASSERT_LT(t, grid[kGridListedCount]) << "ball " << b << " is listed";
      ASSERT_LT(t, c.cards);
      const int32_t root = c.container + 1 + 36 * (c.cards - 1 - t);
      int32_t* button = tvButton_Words(tvHandler_StateById(root)[kCardButton]);
      ASSERT_NE(button, nullptr);
      button[kBtnClicked] = 1;
      testkit::RunPass(c.panel, kPhaseUpdate);
      button[kBtnClicked] = 0;
    };

    tap(4);
    EXPECT_EQ(p.selectedBall, 1);
    EXPECT_EQ(ModelOf(p.ballModel), amateur);
    EXPECT_EQ(Rig::Word(kPopupContainerStateId, kHostRequestedPanel), ballgridid::kBallSetPopup);
    EXPECT_EQ(Rig::Word(ballgridid::kBallSetPopup, ballgridid::kPopupBallWord), 4);
    EXPECT_EQ(Rig::Word(c.close, kDrawerOpen), 1) << "the panel stays open";
    EXPECT_EQ(Rig::Word(ballgridid::kNetAimState, ballgridid::kNetAimBallWord), 0);

    Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, -1);
    Rig::SetWord(2288, 39, 0);
    Rig::SetWord(2288, 61, 0);
    tap(2);
    EXPECT_EQ(p.selectedBall, 2);
    EXPECT_EQ(ModelOf(p.ballModel), red);
    EXPECT_EQ(Rig::Word(2288, 39), 3) << "the basket brings the pack's balls";
    EXPECT_EQ(Rig::Word(2288, 61), 1);
    EXPECT_EQ(Rig::Word(ballgridid::kNetAimState, ballgridid::kNetAimBallWord), 2);
    EXPECT_EQ(Rig::Word(ballgridid::kSpinBody, ballgridid::kSpinSideLimitWord),
              std::bit_cast<int32_t>(tvEquipmentAttributes.word4));
    EXPECT_EQ(Rig::Word(c.close, kDrawerOpen), 0) << "the panel closes";
    EXPECT_EQ(Rig::Word(kPopupContainerStateId, kHostRequestedPanel), -1);
    testkit::RunPass(c.panel, kPhaseExit);
  }
}

// The strip shows the drawer's owned balls item by item, 272 apart from 184, over slots it
// reuses in turn as the view pans; the card roots of the drawer's grid (24 slots, 36 ids
// apart, their records naming button, name, icon and count) stand in as its slots.
TEST_F(BallLists, TheStripsSlotsFollowTheOwnedList) {
  constexpr int32_t kParent = ballgridid::kContainerA, kSlots = 24, kStride = 36;
  constexpr int32_t kSize = ballgridid::kFrameA;
  std::vector<BallInventoryEntry> pairs;
  for (int32_t i = 0; i < 30; ++i) pairs.push_back({1 + i % 6, i + 1});
  Inventory(pairs);
  testkit::RunPass(kDrawerPanel, kPhaseEnter);
  ASSERT_EQ(Owned(kDrawerPanel).size(), 30u);
  tvObj_Show(guiwriter::balldrawer::kPanel, 1.0f);  // the club and ball panel, as the spin panel shows it
  int32_t* size = tvButton_Words(kSize);
  size[kBtnSavedWidth] = 1600;
  size[kBtnSavedHeight] = 300;
  PanZoomState pan{};
  testkit::UnderPhase(kPhaseEnter, [&] { BallStrip(&pan, kSize, kParent); });
  for (int32_t j = 0; j < kSlots; ++j) EXPECT_EQ(tvHandler_StateById(kParent + 1 + kStride * j)[kStripSlotItem], -1000);

  struct Case {
    const char* name;
    float appliedX;
    int32_t first;  // the first item the slots cover
  } cases[] = {
      {"at rest: item -1 has no ball", 0.0f, -1},
      {"one pitch on", -184.0f - 272.0f, 1},
      {"past the end", -184.0f - 272.0f * 20, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pan.applied[0] = c.appliedX;
    testkit::UnderPhase(kPhaseUpdate, [&] { BallStrip(&pan, kSize, kParent); });
    EXPECT_FLOAT_EQ(pan.viewW, 1600.0f);
    EXPECT_FLOAT_EQ(pan.viewH, 300.0f);
    EXPECT_FLOAT_EQ(pan.contentH, 300.0f);
    EXPECT_FLOAT_EQ(pan.contentW, 184.0f * 2 + 272.0f * 29);
    for (int32_t item = c.first; item < c.first + kSlots; ++item) {
      const int32_t root = kParent + 1 + kStride * (((item % kSlots) + kSlots) % kSlots);
      const int32_t* slot = tvHandler_StateById(root);
      if (item < 0 || item >= 30) {
        EXPECT_FALSE(Rig::Shown(root)) << "item " << item;
        continue;
      }
      const int32_t ball = 1 + item % 6;
      EXPECT_TRUE(Rig::Shown(root)) << "item " << item;
      EXPECT_EQ(slot[kStripSlotItem], item);
      EXPECT_EQ(Rig::Text(slot[kStripSlotName]), tvGameText(tvGameData.balls.rows[static_cast<size_t>(ball)].textId));
      EXPECT_EQ(Rig::Text(slot[kStripSlotCount]), std::to_string(item + 1));
      EXPECT_NE(tvObj_IsVisible(slot[kStripSlotCount]), 0.0f) << "the count, its own flag";
      EXPECT_EQ(tvButton_Words(slot[kStripSlotButton])[kBtnRadioValue], item);
      const GuiObject* place = tvGui_Object(tvObj_GetFirstChild(root));
      ASSERT_NE(place, nullptr);
      EXPECT_FLOAT_EQ(tvObj_Field<float>(place, 80), 184.0f + 272.0f * static_cast<float>(item));
      EXPECT_FLOAT_EQ(tvObj_Field<float>(place, 84), 150.0f);
    }
  }
  testkit::RunPass(kDrawerPanel, kPhaseExit);
}

// The drawer container's own step: its labels on enter, on a refresh and as its target
// turns, and its layout by the layout switch, opening along curve 43 (the sample's ease,
// 0 and 1 at its ends) on the 1,080-high canvas without safe-area insets.
TEST_F(BallLists, TheDrawerContainerSetsItsLabelsAndLaysItselfOut) {
  int32_t* w = tvHandler_StateAtLeast(kDrawerContainer, kDrawerRefresh + 1);
  ASSERT_NE(w, nullptr);
  auto labels = [](bool closed) {
    EXPECT_EQ(Rig::Shown(kDrawerLabel), closed);
    EXPECT_EQ(Rig::Shown(kDrawerLabelOpen), !closed);
    EXPECT_EQ(Rig::Shown(kDrawerLabelClosed), closed);
    if (closed) EXPECT_EQ(Rig::Text(kDrawerLabel), tvGameText(kDrawerLabelText));
  };
  tvObj_Show(guiwriter::balldrawer::kPanel, 1.0f);
  tvObj_Show(guiwriter::balldrawer::kStrip, 1.0f);
  tvObj_SetTextC(kDrawerLabel, "");
  tvObj_Show(kDrawerLabel, 0.0f);
  w[kDrawerRefresh] = 1;
  BallDrawerContainer_Step(w, kPhaseEnter, 0);
  labels(true);
  EXPECT_EQ(w[kDrawerRefresh], 0);
  w[kDrawerTween] = 1;  // the target turned to open
  BallDrawerContainer_Step(w, kPhaseUpdate, 0);
  labels(false);
  w[kDrawerRefresh] = 1;
  BallDrawerContainer_Step(w, kPhaseUpdate, 1);
  labels(true);
  EXPECT_EQ(w[kDrawerRefresh], 0);
  BallDrawerContainer_Step(w, kPhaseUpdate, 1);
  labels(true);  // a refresh sets the closed labels until the target turns again
  w[kDrawerTween] = 0;
  BallDrawerContainer_Step(w, kPhaseUpdate, 1);
  labels(true);

  struct Case {
    const char* name;
    int32_t layoutSwitch;
    float progress;
    float body, back, foot, catcher, clip;
  } cases[] = {
      {"layout 0", 0, 1.0f, -531, -371, 16, 742, -1},
      {"layout 1, closed", 1, 0.0f, -451, -435, 136, 136 + 742, 0},
      // Open: the back rises to -(1080 - 720) and the list takes 1080 - 128 - 270.
      {"layout 1, open", 1, 1.0f, -451, -360, 682 + 136, 682 + 136 + 742, 682},
      {"layout 1, half open", 1, 0.5f, -451, -397.5f, 341 + 136, 341 + 136 + 742, 341},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig::SetWord(459, 38, c.layoutSwitch);
    w[kDrawerWindow + 8] = std::bit_cast<int32_t>(c.progress);
    BallDrawerContainer_Step(w, kPhaseUpdate, w[kDrawerTween]);
    EXPECT_FLOAT_EQ(PlacedY(kDrawerBody), c.body);
    EXPECT_FLOAT_EQ(PlacedY(kDrawerBack), c.back);
    EXPECT_FLOAT_EQ(PlacedY(kDrawerFoot), c.foot);
    EXPECT_FLOAT_EQ(tvPlace_Height(kDrawerCatcher), c.catcher);
    if (c.clip < 0) continue;
    EXPECT_FLOAT_EQ(PlacedY(kDrawerStrip), 128.0f);
    EXPECT_FLOAT_EQ(tvObj_Field<float>(tvGui_Object(kDrawerClip), appearfield::kClipRect + 12), c.clip);
    EXPECT_FLOAT_EQ(tvPlace_Height(kDrawerListArea), c.clip);
    EXPECT_FLOAT_EQ(tvPlace_Width(kDrawerSpacer), c.clip);
  }
}

}  // namespace
