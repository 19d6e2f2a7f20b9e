// The reward reveals: won balls one card at a time with their pack counts, and a bought
// club card whose purchase goes out on entry and whose tap hands back to the offer.
#include "popupfixture.h"

#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/place.h"
#include "net/backend/wallet.h"
#include "testkit/logcapture.h"

#include <array>
#include <bit>
#include <string>

namespace {
using namespace popupfixture;
using namespace reveals;

constexpr int32_t kCountText = 30577, kPacksText = 30603, kBarFrame = 30569, kBarFill = 30572, kPanelCounter = 30555;
constexpr int32_t kMatchReward = 1809;

// Ball 1 comes in packs of 5, ball 2 in packs of 0 (a bad table). Club 1 is common tier 1
// with a level 2 of 4 cards, club 2 of tier 2 has a level 2 of 0 cards, club 3 of tier 3
// has no next level.
constexpr const char* kTables = R"({"ClubType":[{"id":1,"BagSlot":0,"TextId":10}],
  "Club":[{"id":1,"ClubType":1,"Rarity":1,"WageringTier":1,"TextId":11},
          {"id":2,"ClubType":1,"Rarity":1,"WageringTier":2},
          {"id":3,"ClubType":1,"Rarity":1,"WageringTier":3}],
  "Rarity":[{"id":1,"MaxUpgradeLevel":3,"BoostClubsQuantity":5,"BoostDuration":600}],
  "ClubUpgradeLevel":[{"id":1,"LevelNumber":2,"WageringTier":1,"QuantityToUpgrade":4,"Rarity":1,"UpgradeCost":100},
                      {"id":2,"LevelNumber":2,"WageringTier":2,"QuantityToUpgrade":0,"Rarity":1,"UpgradeCost":100},
                      {"id":3,"LevelNumber":3,"WageringTier":1,"QuantityToUpgrade":9,"Rarity":1,"UpgradeCost":100}],
  "Ball":[{"id":1,"TextId":20,"BallPackQuantity":5},{"id":2,"TextId":21,"BallPackQuantity":0}]})";

class RevealsTest : public PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    tvStr_CreateHeap();
    for (int32_t i = 0; i < 1000; ++i) texts[static_cast<size_t>(i)] = "T" + std::to_string(i);
    texts[944] = "%i packs";
    for (int32_t i = 0; i < 1000; ++i) pointers[static_cast<size_t>(i)] = texts[static_cast<size_t>(i)].c_str();
    tvLocalizedTexts = {pointers.data(), 1000};
    ASSERT_EQ(tvDoc_LoadText(0, kTables), 1);
    LoadEquipmentTables();
    tvState_AttachToParent(kWonBallsId, 1820);  // both reveals run in the frame panel
    tvPlace_SetWidth(kBarFrame, 100.0f);
    tvClientData.FTUEDone = 0;
    tvAnalyticsEnabled = 1.0f;
  }
  void TearDown() override {
    RequestPopup(0, 60);
    tvDoc_Close(0);
    tvGameData_Reset();
    tvPollers.offers[0] = {};
    tvPollers.offerCount = 0;
    tvUser.ownedBalls = nullptr;
    tvUser.ownedBallCount = 0;
    tvUser.ownedClubs = nullptr;
    tvUser.ownedClubCount = 0;
    tvUserPoll.callId = 0;
    tvClientData.FTUEDone = 0;
    tvLocalizedTexts = {nullptr, 0};
    tvStr_ResetHeap();
    PopupFixture::TearDown();
  }
  static WalletReplyState& Gains() { return *reinterpret_cast<WalletReplyState*>(tvHandler_StateById(kWalletReplyId)); }
  // Balls gained: (ball id, gained, owned total now), the owned rows in the same order.
  void Gain(std::initializer_list<std::array<int32_t, 3>> gains) {
    WalletReplyState& g = Gains();
    g.gainedBallCount = 0;
    balls.clear();
    for (const auto& b : gains) {
      g.gainedBallIds[g.gainedBallCount] = b[0];
      g.gainedBallQuantities[g.gainedBallCount] = b[1];
      g.gainedBallRows[g.gainedBallCount] = g.gainedBallCount;
      ++g.gainedBallCount;
      balls.push_back({b[0], b[2]});
    }
    tvUser.ownedBalls = balls.data();
    tvUser.ownedBallCount = static_cast<int32_t>(balls.size());
  }
  static std::string TextOf(int32_t id) {
    DynString s{};
    tvObj_GetTextStr(&s, id);
    return tvStr_Text(&s);
  }
  static float Time(int32_t state, int32_t word) { return std::bit_cast<float>(Word(state, word)); }
  static std::string Calls() {
    std::string all = tvBackend.server.OpenBatch;
    for (int32_t i = 0; i < tvBackend.server.NumMessages; ++i) all += tvBackend.server.BatchQueue[i];
    return all;
  }
  static int32_t Occurrences(const std::string& text, const std::string& part) {
    int32_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }

  std::array<std::string, 1000> texts;
  std::array<const char*, 1000> pointers{};
  std::vector<OwnedBallList> balls;
  OwnedClubList owned{};
};

TEST_F(RevealsTest, AnEmptyGainListClosesAtOnce) {
  Gain({});
  Word(kMatchReward, 10) = 3;
  RequestPopup(kWonBallsId, 30);
  EXPECT_FALSE(Active(kWonBallsId));
  EXPECT_EQ(Word(kMatchReward, 10), -1);
  EXPECT_EQ(tvClientData.FTUEDone, 1);
}

// Opened in ball-gift mode (word 76 of the chest screen 1809, which the catalogue lays out
// that far): each card lowers the rewards left, and the end closes the view through the
// pop-up layer's levels and leaves the mode.
TEST_F(RevealsTest, TheGiftModeEndLowersThePopupLayerAndLeavesTheMode) {
  ASSERT_GE(tvHandler_StateWords(kMatchReward), 79u);
  Gain({{1, 2, 2}});
  Word(kMatchReward, 15) = 1;
  Word(kMatchReward, 76) = 1;
  RequestPopup(kWonBallsId, 40);
  ASSERT_TRUE(Active(kWonBallsId));
  EXPECT_EQ(Word(kMatchReward, 15), 0);
  Tap(1);
  Tap(60);
  EXPECT_FALSE(Active(kWonBallsId));
  EXPECT_EQ(Word(kMatchReward, 76), 0);
  EXPECT_EQ(Word(kMatchReward, 10), -1);
}

// The count before and after the gain: packs filled exactly show P/P, not 0/P; a pack
// size below 1 is read as 1 and never divides.
struct CountCase {
  const char* name;
  int32_t ball, gained, total;
  const char *first, *last, *packs;
};
TEST_F(RevealsTest, CountsShowTheLastPackFull) {
  const CountCase cases[] = {
      {"nothing before", 1, 5, 5, "0/5", "5/5", nullptr},
      {"two packs exactly before", 1, 3, 13, "5/5", "3/5", "2 packs"},
      {"one pack after", 1, 2, 7, "5/5", "2/5", "T943"},
      {"gain above the owned total", 1, 9, 4, "0/5", "4/5", "T943"},
      {"pack of 0", 2, 2, 3, "1/1", "1/1", "2 packs"},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.name);
    Gain({{c.ball, c.gained, c.total}});
    testkit::LogCapture log;
    RequestPopup(kWonBallsId, 2);
    ASSERT_TRUE(Active(kWonBallsId));
    EXPECT_EQ(TextOf(kCountText), c.first);
    Step(200);
    EXPECT_EQ(TextOf(kCountText), c.last);
    EXPECT_LE(tvPlace_Width(kBarFill), 100.0f);
    if (c.packs) EXPECT_EQ(TextOf(kPacksText), c.packs);
    RequestPopup(0, 60);
  }
}

TEST_F(RevealsTest, TapsJumpToTheEndThenAdvanceAndWaitForThePanel) {
  Gain({{1, 1, 1}, {1, 2, 3}});
  Word(kMatchReward, 15) = 2;
  RequestPopup(kWonBallsId, 40);
  ASSERT_TRUE(Active(kWonBallsId));
  EXPECT_EQ(Word(kWonBallsId, kBShown), 0);
  EXPECT_EQ(Word(kMatchReward, 15), 1);
  Tap(1);
  EXPECT_EQ(Time(kWonBallsId, kBTime), 2.5f);  // jumped to the end, same card
  EXPECT_EQ(Word(kWonBallsId, kBShown), 0);
  Word(kPanelCounter, 2) = 1;  // a panel transition runs
  Tap(1);
  EXPECT_EQ(Word(kWonBallsId, kBShown), 0);
  Word(kPanelCounter, 2) = 0;
  Tap(2);  // the next card comes on the pass after the tap
  EXPECT_EQ(Word(kWonBallsId, kBShown), 1);
  EXPECT_EQ(Word(kMatchReward, 15), 0);
  EXPECT_LT(Time(kWonBallsId, kBTime), 0.1f);
  Step(200);
  EXPECT_EQ(TextOf(kCountText), "3/5");
  Tap(40);  // the last card: the view closes, and the first-time step is done once
  EXPECT_FALSE(Active(kWonBallsId));
  EXPECT_EQ(tvClientData.FTUEDone, 1);
  const std::string calls = Calls();
  EXPECT_EQ(Occurrences(calls, "\"EventCode\":-3"), 1) << calls;
  EXPECT_NE(calls.find(R"("Data":{"stage":16,"complete":true,"order":20.5})"), std::string::npos) << calls;
  Gain({{1, 1, 1}});
  RequestPopup(kWonBallsId, 40);
  Tap(1);
  Tap(40);
  EXPECT_FALSE(Active(kWonBallsId));
  EXPECT_EQ(Occurrences(Calls(), "\"EventCode\":-3"), 1);
}

// The purchase counts one card whatever the owned count; a need below 1 shows text 691.
struct PurchaseCase {
  const char* name;
  int32_t club, level, quantity;
  const char *first, *last;
  float fill;
};
TEST_F(RevealsTest, APurchaseCountsOneCardAndGoesBackToTheOffer) {
  const PurchaseCase cases[] = {
      {"not owned", 1, 0, 0, "0/4", "1/4", 25.0f},
      {"owned with cards", 1, 1, 3, "0/4", "1/4", 25.0f},
      {"owned at level 2", 1, 2, 7, "0/9", "1/9", 100.0f / 9.0f},
      {"a need of 0", 2, 1, 0, "T691", "T691", 100.0f},
      {"no next level", 3, 1, 0, "T691", "T691", 100.0f},
  };
  for (const PurchaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    owned = {c.club, c.level, c.quantity, 0};
    tvUser.ownedClubs = &owned;
    tvUser.ownedClubCount = c.level > 0 ? 1 : 0;
    tvBackend_Reset();
    tvUserPoll.callId = 0;
    tvPollers.offers[0] = {1, 1, 10, c.club};  // the offer the tap goes back to
    tvPollers.offerCount = 1;
    Word(kCardPurchaseId, kPClub) = c.club;
    RequestPopup(kCardPurchaseId, 2);
    ASSERT_TRUE(Active(kCardPurchaseId));
    EXPECT_EQ(TextOf(kCountText), c.first);
    EXPECT_GT(tvUserPoll.callId, 0);
    const std::string calls = Calls();
    EXPECT_EQ(Occurrences(calls, "User/PurchaseClubCard"), 1) << calls;
    EXPECT_NE(calls.find("\"Data\":{\"Id\":" + std::to_string(c.club) + "}"), std::string::npos) << calls;
    Tap(1);  // before the end: only jumps there
    EXPECT_EQ(Word(kHost, kHostRequestedPanel), -1);
    Step(3);
    EXPECT_EQ(TextOf(kCountText), c.last);
    EXPECT_NEAR(tvPlace_Width(kBarFill), c.fill, 0.01f);
    Tap(40);
    EXPECT_TRUE(Active(1863));
    EXPECT_FALSE(Active(kCardPurchaseId));
    EXPECT_EQ(Occurrences(Calls(), "User/PurchaseClubCard"), 1);
    RequestPopup(0, 60);
  }
}

TEST_F(RevealsTest, AClubOutsideTheTableClosesAtOnceWithALogLine) {
  for (int32_t club : {-1, 9999}) {
    SCOPED_TRACE(club);
    testkit::LogCapture log;
    tvBackend_Reset();
    Word(kCardPurchaseId, kPClub) = club;
    RequestPopup(kCardPurchaseId, 40);
    EXPECT_FALSE(Active(kCardPurchaseId));
    EXPECT_TRUE(log.Contains("not in the Club table"));
    EXPECT_EQ(Occurrences(Calls(), "PurchaseClubCard"), 0);
  }
}
}  // namespace
