// End to end: the equipment fixture's player (three bags once its clan reaches a division
// that grants them) opens the balls screen, where every owned ball set shows its full packs
// and the current pack's fill, then the bag screen, which announces the gained bag, and
// taps the second bag's tab: "SelectBag" goes out once with its number.
#include "coldstart/coldstart.h"
#include "shope2e.h"

#include "backendpeer/replies_equipment.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "game/match/ballgrid.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objxform.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "render/pick.h"
#include "screens/shop/bagselect.h"
#include "screens/shop/ballscreen.h"
#include "screens/shop/balllist.h"
#include "scripts/templates/templates.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {
namespace ef = backendpeer::equipfix;

constexpr int32_t kCard = 9835, kCardStride = 31, kCards = 28, kTab = 9761, kTabStride = 10;

class EquipmentEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.bundleFonts = true;
    rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
    ASSERT_TRUE(shope2e::StartAtMenus(rig, log, [](coldstart::Rig& r) {
      backendpeer::ServeEquipmentFixture(r.peer, static_cast<int64_t>(::time(nullptr)));
    }));
  }
  bool Open(int32_t screen) {
    stateblock::RequestScreen(screen);
    if (!rig.RunUntil([&] { return rig.StateActive(screen); }, shope2e::kBudgetMs)) return false;
    for (int32_t f = 0; f < 30; ++f) rig.Frame();
    return true;
  }
  static int32_t CellOf(int32_t ball) {
    for (size_t t = 0; t < tvBallList.balls.size(); ++t)
      if (tvBallList.balls[t] == ball) return kCard + kCardStride * (kCards - 1 - static_cast<int32_t>(t) % kCards);
    return -1;
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
};

TEST_F(EquipmentEndToEnd, BallsShowPacksAndFillAndABagTapSendsSelectBagOnce) {
  // The clan reaches division 4, which grants three golf bags: the third is announced.
  tvUserClan.inClan = 1;
  ASSERT_TRUE(ApplyClanDivisionPerks(4));
  ASSERT_EQ(tvClientData.MaxBagLoad, ef::kBags);

  // The player plays the full-pack set.
  ASSERT_GE(tvUser.selectedLocker, 0);
  tvUser.lockers[static_cast<size_t>(tvUser.selectedLocker)].ballSetId = ef::kFullPackBall;
  ASSERT_TRUE(Open(kBallsScreenId));
  struct Case {
    int32_t ball;
    const char *packs, *fill;
  } cases[] = {{ef::kFullPackBall, "+0 packs", "10/10"},  // q = w: no full pack beyond, a full bar
               {ef::kPlusOneBall, "+1 pack", "1/5"},       // w + 1: a new bar at 1/w
               {ef::kTwoPackBall, "+1 pack", "10/10"}};    // 2w
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ball);
    const int32_t cell = CellOf(c.ball);
    ASSERT_GT(cell, 0) << "listed";
    EXPECT_NE(tvObj_IsShown(cell), 0.0f);
    EXPECT_EQ(coldstart::ObjectText(cell + 30), c.packs);
    EXPECT_EQ(coldstart::ObjectText(cell + 29), c.fill);
  }
  // Only the set in play is marked (its card's word 1 and its button's selected word, which
  // the tag slides in on); every other card keeps its tag, with the caption "In play", hidden.
  ASSERT_EQ(EquippedBallSet(), ef::kFullPackBall);
  for (int32_t ball : tvBallList.balls) {
    SCOPED_TRACE(ball);
    const int32_t cell = CellOf(ball);
    if (tvObj_IsShown(cell) == 0.0f) continue;
    const int32_t* card = tvTpl_Words(cell, kCardWords);
    const int32_t* button = card ? tvButton_Words(card[kCardButton]) : nullptr;
    ASSERT_NE(button, nullptr);
    const int32_t inPlay = ball == ef::kFullPackBall ? 1 : 0;
    EXPECT_EQ(card[kCardInPlay], inPlay);
    EXPECT_EQ(button[kBtnSelected], inPlay);
    if (!inPlay) EXPECT_EQ(tvObj_IsShown(cell + 7), 0.0f);
  }
  EXPECT_TRUE(coldstart::WritePicture("balls.png"));

  ASSERT_TRUE(Open(kBagSelectId));
  EXPECT_EQ(coldstart::ObjectText(bagselect::kTipText), "Bag 3 unlocked!");
  EXPECT_TRUE(coldstart::WritePicture("bags.png"));
  const size_t before = rig.peer.CallsOf("User/SelectBag").size();
  // No finger on the screen: the frames run no pick walk, and the tap after them presses.
  const int64_t walks = tvPick_WalkCount();
  for (int32_t f = 0; f < 10; ++f) rig.Frame();
  EXPECT_EQ(tvPick_WalkCount(), walks);
  // The player's finger on the second bag's tab where it is drawn.
  ASSERT_TRUE(rig.Tap(kTab + kTabStride + 2));
  EXPECT_GE(tvPick_WalkCount(), walks + 3) << "down, held, lifted";
  ASSERT_TRUE(rig.RunUntil([&] { return rig.peer.CallsOf("User/SelectBag").size() > before; }, shope2e::kBudgetMs));
  for (int32_t f = 0; f < 30; ++f) rig.Frame();
  const auto calls = rig.peer.CallsOf("User/SelectBag");
  ASSERT_EQ(calls.size(), before + 1);
  EXPECT_EQ(calls.back().data, "{\"BagId\":2}");
  EXPECT_EQ(tvUser.selectedLocker, 1);
  EXPECT_EQ(tvClientData.tFMB, 0) << "the tap cleared the note";
  EXPECT_EQ(tvObj_IsShown(bagselect::kTipNode), 0.0f) << "and closed it";
  EXPECT_TRUE(coldstart::WritePicture("bags-selected.png"));
}

}  // namespace
