// End to end: the shop fixture's player, logged in against the local backend peer, opens
// the box contents information of the fixture's gem chest as the box pop-up does (the box
// and the row into 1856's words, then the pop-up layer asked for it). The chest's rows, the
// ball names and the box texts all come from what the peer served: the guaranteed ball,
// the count of balls and the odds shared among the epic balls; the rare clubs' chance with
// the only rare club in its tiers owned.
#include "coldstart/coldstart.h"
#include "shope2e.h"

#include "backendpeer/replies_shop.h"
#include "datawriter/datawriter.h"
#include "engine/handler.h"
#include "game/data/boxes.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "net/backend/backend.h"
#include "screens/shop/boxinfo.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {
namespace shop = datawriter::shopfix;
namespace bi = boxinfo;

class BoxInfoEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shope2e::StartAtMenus(rig, log));
  }
  static int32_t& Word(int32_t id, int32_t word) {
    return tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1u)[word];
  }
  void Open(int32_t box, int32_t category) {
    Word(kBoxContentsInfoId, bi::kBox) = box;
    Word(kBoxContentsInfoId, bi::kCategory) = category;
    coldstart::Rig::OpenPopup(kBoxContentsInfoId);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kBoxContentsInfoId); }, shope2e::kBudgetMs));
    rig.Frame();
  }
  void Close() {
    coldstart::Rig::OpenPopup(0);
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.StateActive(kBoxContentsInfoId); }, shope2e::kBudgetMs));
  }
  static std::string Text(int32_t id) { return tvObj_Text(tvGui_Object(id)); }
  static bool Visible(int32_t id) { return tvGui_Object(id)->visible != 0; }

  testkit::LogCapture log;
  coldstart::Rig rig;
};

TEST_F(BoxInfoEndToEnd, TheGemChestsBallsAndClubsFromWhatThePeerServed) {
  const BoxRow* box = tvBox_Row(static_cast<int32_t>(shop::kGemBox));
  ASSERT_NE(box, nullptr);
  ASSERT_FLOAT_EQ(box->totalBalls, 0.25f) << "the chest's odds came with the peer's Box table";
  Open(static_cast<int32_t>(shop::kGemBox), bi::kBalls);
  EXPECT_TRUE(Visible(bi::kRoot));
  EXPECT_TRUE(Visible(bi::kBallSection));
  EXPECT_EQ(Text(bi::kBallHeaderTitle), "Guaranteed");
  EXPECT_EQ(Text(bi::kBallName), "x1 Tempest");
  EXPECT_EQ(Text(bi::kBallCount), "25% chance of a ball");
  // Epic odds 100 among the sample's two epic balls (4 and 21).
  EXPECT_EQ(Text(bi::kOddsList), "50.0% Tempest\n50.0% Marsh");
  Close();
  EXPECT_FALSE(Visible(bi::kRoot));
  Open(static_cast<int32_t>(shop::kGemBox), bi::kSecondBall);
  EXPECT_EQ(Text(bi::kBallName), "x2 Frost balls");
  EXPECT_FALSE(Visible(bi::kOdds));
  Close();
  // The clubs fixture's only rare club within tiers 1-2 is owned.
  Open(static_cast<int32_t>(shop::kGemBox), bi::kRareClubs);
  EXPECT_TRUE(Visible(bi::kClubGroup));
  EXPECT_EQ(Text(bi::kChanceText), "0% chance of a new rare club");
  Close();
}

}  // namespace
