// The club details: the shown club beside the bag's club, each card's action with its own
// cost, the equip button's rule and what equipping sends.
#include "popupfixture.h"

#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "testkit/logcapture.h"

#include <array>
#include <cstring>
#include <string>

namespace {
using namespace popupfixture;
using namespace clubdetails;

constexpr int32_t kStatusShown = 33848;

// Clubs of one type (bag slot 2): 1 and 2 owned and upgradeable for 100 and 300 coins, 3 not
// owned, of tier 4.
constexpr const char* kTables = R"({"ClubType":[{"id":1,"BagSlot":2,"TextId":10}],
  "Club":[{"id":1,"ClubType":1,"Rarity":1,"WageringTier":1},{"id":2,"ClubType":1,"Rarity":1,"WageringTier":2},
          {"id":3,"ClubType":1,"Rarity":1,"WageringTier":4}],
  "Rarity":[{"id":1,"MaxUpgradeLevel":3,"BoostClubsQuantity":5,"BoostDuration":600}],
  "ClubUpgradeLevel":[{"id":1,"LevelNumber":2,"WageringTier":1,"QuantityToUpgrade":4,"Rarity":1,"UpgradeCost":100},
                      {"id":2,"LevelNumber":2,"WageringTier":2,"QuantityToUpgrade":4,"Rarity":1,"UpgradeCost":300}],
  "ClubData":[{"id":1,"Club":1,"ClubUpgradeLevel":1},{"id":2,"Club":1,"ClubUpgradeLevel":2},
              {"id":3,"Club":2,"ClubUpgradeLevel":1},{"id":4,"Club":2,"ClubUpgradeLevel":2},
              {"id":5,"Club":3,"ClubUpgradeLevel":1}]})";

class ClubDetailsTest : public PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    tvStr_CreateHeap();
    for (int32_t i = 0; i < 1000; ++i) texts[static_cast<size_t>(i)] = "T" + std::to_string(i);
    texts[662] = "tier %i";
    for (int32_t i = 0; i < 1000; ++i) pointers[static_cast<size_t>(i)] = texts[static_cast<size_t>(i)].c_str();
    tvLocalizedTexts = {pointers.data(), 1000};
    ASSERT_EQ(tvDoc_LoadText(0, kTables), 1);
    LoadEquipmentTables();
    tvUser.ownedClubs = owned.data();
    tvUser.ownedClubCount = 2;
    tvUser.selectedLocker = 1;
  }
  void TearDown() override {
    RequestPopup(0, 60);
    tvDoc_Close(0);
    tvGameData_Reset();
    tvUser.ownedClubs = nullptr;
    tvUser.ownedClubCount = 0;
    tvUser.coins = 0;
    tvUser.selectedLocker = 0;
    tvUser.lockers[1] = {};
    tvUserPoll.callId = 0;
    tvLocalizedTexts = {nullptr, 0};
    tvStr_ResetHeap();
    PopupFixture::TearDown();
  }
  void Open(int32_t shown, int32_t inBag, int64_t coins) {
    tvUser.lockers[1].clubSetIds[2] = inBag;
    tvUser.coins = coins;
    Word(kClubDetailsId, kWClub) = shown;
    RequestPopup(kClubDetailsId, 40);
  }
  static std::string TextOf(int32_t id) {
    DynString s{};
    tvObj_GetTextStr(&s, id);
    return tvStr_Text(&s);
  }

  std::array<std::string, 1000> texts;
  std::array<const char*, 1000> pointers{};
  std::array<OwnedClubList, 2> owned{{{1, 1, 4, 0}, {2, 1, 4, 0}}};
};

TEST_F(ClubDetailsTest, EquipIsAllowedOnlyForAnOwnedClubOtherThanTheBags) {
  const struct {
    const char* name;
    int32_t shown, inBag;
    bool allowed;
    const char* status;  // card 1's status; null: hidden
  } cases[] = {
      {"the club already in the slot", 1, 1, false, nullptr},
      {"a club not owned shows its tier", 3, 1, false, "tier 4"},
      {"an owned club beside another", 2, 1, true, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.shown, c.inBag, 1000);
    ASSERT_TRUE(Active(kClubDetailsId));
    EXPECT_EQ(Word(kClubDetailsId, kWBagClub), c.inBag);
    EXPECT_EQ(Word(kEquip, kBtnBlocked), c.allowed ? 0 : 1);
    EXPECT_EQ(tvGui_Object(kStatusShown)->visible != 0, c.status != nullptr);
    if (c.status) {
      EXPECT_EQ(TextOf(kStatusShown), c.status);
    }
    const std::string before = tvBackend.server.OpenBatch;
    Click(kEquip, 40);
    // A refused equip neither sends nor closes.
    EXPECT_EQ(Active(kClubDetailsId), !c.allowed);
    EXPECT_EQ(std::string(tvBackend.server.OpenBatch) != before, c.allowed);
    if (c.allowed) {
      // The shown club's set and the current bag, numbered from 1.
      EXPECT_NE(std::strstr(tvBackend.server.OpenBatch, "SelectClubSet"), nullptr);
      EXPECT_NE(std::strstr(tvBackend.server.OpenBatch, "\"ClubSetId\":2,\"BagId\":2"), nullptr)
          << tvBackend.server.OpenBatch;
    }
    RequestPopup(0, 60);
  }
}

TEST_F(ClubDetailsTest, EachCardsActionTestsItsOwnCost) {
  // Club 1 costs 100, club 2 (in the bag) 300.
  const struct {
    int64_t coins;
    int32_t button, leadsTo, missing;
  } cases[] = {
      {100, kActionShown, 1823, 0},  // coins equal to the cost are enough
      {100, kActionBag, 1782, 200},
      {300, kActionBag, 1823, 0},
      {99, kActionShown, 1782, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.coins << " coins, button " << c.button);
    Open(1, 2, c.coins);
    ASSERT_TRUE(Active(kClubDetailsId));
    EXPECT_EQ(tvGui_Object(33846)->visible != 0, true);  // both faces offer the upgrade
    EXPECT_EQ(tvGui_Object(33760)->visible != 0, true);
    Click(c.button, 40);
    EXPECT_TRUE(Active(c.leadsTo));
    if (c.leadsTo == 1823) {
      EXPECT_EQ(Word(1823, 10), c.button == kActionShown ? 1 : 2);
    } else {
      EXPECT_EQ(Word(1782, 11), c.missing);
    }
    RequestPopup(0, 60);
  }
}

TEST_F(ClubDetailsTest, AClubNotInTheTableClosesAtOnceWithALogLine) {
  // The shown club, then the bag's.
  for (const auto& [shown, inBag] : {std::pair{9999, 1}, std::pair{1, -5}}) {
    SCOPED_TRACE(shown);
    testkit::LogCapture log;
    Open(shown, inBag, 0);
    EXPECT_FALSE(Active(kClubDetailsId));
    EXPECT_TRUE(log.Contains("not in the Club table"));
  }
}
}  // namespace

namespace {
TEST_F(ClubDetailsTest, ARefreshWaitsForTheUserDataCallThenRebuilds) {
  Open(2, 1, 1000);
  ASSERT_TRUE(Active(kClubDetailsId));
  // The card records' refresh flags (1 after the reset) rebuilt the pop-up once on opening.
  Word(1376, 877) = 0;
  tvUserPoll.callId = 7;
  Word(kClubDetailsId, kWRefresh) = 1;
  owned[1].quantity = 0;  // the reply took the cards: no upgrade any more
  Step(3);
  EXPECT_EQ(Word(kClubDetailsId, kWRefresh), 1);
  EXPECT_TRUE(tvGui_Object(33846)->visible != 0);
  EXPECT_EQ(Word(1376, 877), 0);
  tvUserPoll.callId = 0;
  Step(1);
  EXPECT_EQ(Word(kClubDetailsId, kWRefresh), 0);
  // The store refreshes its lists and focuses the shown club.
  EXPECT_EQ(Word(1376, 877), 1);
  EXPECT_EQ(Word(1376, 852), 1);
  EXPECT_EQ(Word(1376, 853), 2);
  EXPECT_FALSE(tvGui_Object(33846)->visible != 0);  // rebuilt with the fresh data
}
}  // namespace
