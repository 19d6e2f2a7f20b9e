// The clubs screen (1376) in the menu-screen rig: the sections' order and their twelve
// cards, the bag slots selecting a section, and equipping from a card: owned clubs only,
// never the bag's own club, with exactly the club set and the bag sent.
#include "screenrig/screenrig.h"

#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "net/backend/backend.h"
#include "screens/shop/clubcard.h"
#include "screens/shop/clubs.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using screenrig::Rig;
using namespace clubs;

struct ClubSpec {
  int32_t id, type, tier, rarity, isDefault;
};
// Type 1 (bag slot 0): fourteen clubs with ties in tier and rarity; club 5, the default,
// has a high tier. Type 2 (bag slot 1): three clubs. Type 3's slot is outside the bag; row
// 0, all zero, is no type.
constexpr ClubSpec kClubs[] = {
    {1, 1, 2, 1, 0},  {2, 1, 1, 2, 0},  {3, 1, 1, 1, 0},  {4, 1, 1, 2, 0},  {5, 1, 3, 3, 1},
    {6, 1, 0, 4, 0},  {7, 1, 2, 0, 0},  {8, 1, 1, 1, 0},  {9, 1, 3, 1, 0},  {10, 1, 2, 1, 0},
    {11, 1, 0, 1, 0}, {12, 1, 4, 0, 0}, {13, 1, 3, 0, 0}, {14, 1, 5, 5, 0}, {15, 2, 0, 0, 1},
    {16, 2, 1, 0, 0}, {17, 2, 2, 0, 0}, {18, 3, 0, 0, 0},
};
// Worked by hand: the default, then tier 0 (11 r1, 6 r4), tier 1 (3, 8 r1; 2, 4 r2),
// tier 2 (7 r0; 1, 10 r1), tier 3 (13 r0, 9 r1); 12 and 14 fall past the twelfth card.
const std::vector<int32_t> kTypeOneOrder = {5, 11, 6, 3, 8, 2, 4, 7, 1, 10, 13, 9};

void LoadTables() {
  tvGameData.clubTypes.rows.assign(4, ClubTypeRow{});
  tvGameData.clubTypes.count = 4;
  tvGameData.clubTypes.rows[1].bagSlot = 0;
  tvGameData.clubTypes.rows[2].bagSlot = 1;
  tvGameData.clubTypes.rows[3].bagSlot = 9;
  tvGameData.clubs.rows.assign(20, ClubRow{});
  tvGameData.clubs.count = 20;
  for (const ClubSpec& c : kClubs) {
    ClubRow& r = tvGameData.clubs.rows[static_cast<size_t>(c.id)];
    r.clubType = c.type;
    r.enabled = 1;
    r.wageringTier = c.tier;
    r.rarity = c.rarity;
    r.isDefault = c.isDefault;
  }
}

TEST(ClubSort, DefaultFirstThenTierThenRarityTiesInTableOrder) {
  LoadTables();
  const struct {
    const char* name;
    std::vector<int32_t> in, out;
  } cases[] = {
      {"tiers", {1, 2, 6}, {6, 2, 1}},
      {"rarity within a tier", {2, 3}, {3, 2}},
      {"ties keep table order", {2, 4, 3, 8}, {3, 8, 2, 4}},
      {"the default passes a lower tier", {6, 11, 5}, {5, 11, 6}},
      {"nothing passes the default", {5, 11, 6}, {5, 11, 6}},
      {"empty", {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SortSection(c.in), c.out) << c.name;
  tvGameData.clubTypes = {};
  tvGameData.clubs = {};
}

class Clubs : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadTables();
    // Owned: the default 5, clubs 3 and 11, type 2's 15 and 16, and a club the table lacks.
    owned = {{5, 1, 1, 0}, {3, 1, 1, 0}, {11, 1, 1, 0}, {15, 1, 1, 0}, {16, 1, 1, 0}, {999, 1, 1, 0}};
    tvUser.ownedClubs = owned.data();
    tvUser.ownedClubCount = tvUser.ownedClubCapacity = static_cast<int32_t>(owned.size());
    tvUser.selectedLocker = 0;
    tvUser.lockers[0] = Locker{};
    tvUser.lockers[0].clubSetIds[0] = 5;
    tvUser.lockers[0].clubSetIds[1] = 15;
    ASSERT_TRUE(rig.Start());
    tvGui_SetStateTable(tvStateTable);  // copies of the templates take blocks
  }
  void TearDown() override {
    tvGui_SetStateTable(nullptr);
    tvUser.ownedClubs = nullptr;
    tvUser.ownedClubCount = tvUser.ownedClubCapacity = 0;
    tvUser.lockers[0] = Locker{};
    tvGameData.clubTypes = {};
    tvGameData.clubs = {};
  }
  void Open() {
    stateblock::RequestScreen(kClubsScreenId);
    for (int32_t f = 0; f < 120 && !Rig::Active(kClubsScreenId); ++f) rig.Frame();
    ASSERT_TRUE(Rig::Active(kClubsScreenId));
    rig.Frames(2);
  }
  static int32_t SectionWord(int32_t s, int32_t word) { return Rig::Word(kClubsScreenId, kSections + s * kSecWords + word); }
  static std::vector<int32_t> SectionClubs(int32_t s) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < SectionWord(s, kSecCount); ++i) ids.push_back(SectionWord(s, kSecClubs + i));
    return ids;
  }
  // The card of a section showing a club, 0 none.
  static int32_t CardOf(int32_t s, int32_t club) {
    for (int32_t i = 0; i < SectionWord(s, kSecCount); ++i)
      if (SectionWord(s, kSecClubs + i) == club) return SectionWord(s, kSecCards + i);
    return 0;
  }
  static int32_t EquipButton(int32_t s, int32_t club) { return Rig::Word(CardOf(s, club), clubcard::kActionB); }
  void Click(int32_t button) {
    Rig::SetWord(button, kBtnClicked, 1);
    rig.Frame();
    Rig::SetWord(button, kBtnClicked, 0);
    rig.Frames(2);
  }
  std::vector<int32_t> Order() const {
    return {Rig::Word(kClubsScreenId, kOrder), Rig::Word(kClubsScreenId, kOrder + 1)};
  }
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const screenrig::Call& c : rig.CallsOf("User/SelectClubSet")) out.push_back(c.data);
    return out;
  }

  std::vector<OwnedClubList> owned;
  Rig rig;
};

TEST_F(Clubs, SectionsShowTheirOrderAndFourteenClubsShowTwelve) {
  testkit::LogCapture log;
  Open();
  ASSERT_EQ(Rig::Word(kClubsScreenId, kSectionCount), 2) << "type 3's slot is outside the bag";
  EXPECT_EQ(SectionClubs(0), kTypeOneOrder);
  EXPECT_EQ(SectionClubs(1), (std::vector<int32_t>{15, 16, 17}));
  EXPECT_TRUE(log.Contains("owned club 999 is not in the Club table"));
  EXPECT_EQ(Rig::Word(kClubsScreenId, kOwnedIndex + 16), 4);
  EXPECT_EQ(Rig::Word(kClubsScreenId, kOwnedIndex + 1), -1);
  // Twelve cards a section, each with its club's record; the second section shows three.
  int32_t shown = 0;
  for (int32_t i = 0; i < kCardsPerSection; ++i) {
    const int32_t card = SectionWord(0, kSecCards + i);
    ASSERT_GT(card, 0) << i;
    EXPECT_EQ(Rig::Word(card, clubcard::kClubId), kTypeOneOrder[static_cast<size_t>(i)]) << i;
    EXPECT_GT(Rig::Word(card, clubcard::kActionB), 0) << "the copy's equip button " << i;
    shown += Rig::Shown(SectionWord(1, kSecCards + i)) ? 1 : 0;
  }
  EXPECT_EQ(shown, 3);
  EXPECT_FLOAT_EQ(std::bit_cast<float>(SectionWord(0, kSecHeight)), 96 + 52 + 300 * 3 + 56 * 2);
}

TEST_F(Clubs, TappingTheSelectedSlotAgainClearsTheSelectionAndKeepsTheOrder) {
  Open();
  EXPECT_EQ(Order(), (std::vector<int32_t>{0, 1}));
  const int32_t slotTwo = Rig::Word(9182 + 72, clubcard::kButton);
  Click(slotTwo);
  EXPECT_EQ(Rig::Word(kClubsScreenId, kSelected), 1);
  EXPECT_EQ(Order(), (std::vector<int32_t>{1, 0})) << "the selected section moves to the top";
  Click(slotTwo);
  EXPECT_EQ(Rig::Word(kClubsScreenId, kSelected), -1);
  EXPECT_EQ(Order(), (std::vector<int32_t>{1, 0})) << "clearing leaves the order";
}

TEST_F(Clubs, ASlotTheLockerLeavesEmptyShowsItsDefaultClubAndAnUntakenSlotNoCard) {
  tvUser.lockers[0].clubSetIds[1] = 0;
  // The bag the screen builds on enter: slot 1 plays type 2's default, 15.
  tvGameData.enabledClubTypesBySlot = {1, 2};
  Open();
  const int32_t slot = 9182;  // slot cards 72 ids apart
  EXPECT_EQ(Rig::Word(slot, clubcard::kClubId), 5);
  EXPECT_EQ(Rig::Word(slot + 72, clubcard::kClubId), 15) << "the default the bag plays, not a blank card";
  EXPECT_NE(tvObj_IsShown(slot + 72), 0.0f);
  EXPECT_EQ(tvObj_IsShown(slot + 2 * 72), 0.0f) << "no club type takes slot 2";
  tvActiveBag = ActiveBag{};
  tvGameData.enabledClubTypesBySlot.clear();
}

TEST_F(Clubs, OnlyAnOwnedClubOutsideTheBagCanBeEquipped) {
  Open();
  // Club, whether its equip button is blocked.
  const struct {
    int32_t club;
    bool blocked;
  } cases[] = {{1, true}, {5, true}, {3, false}, {11, false}};
  for (const auto& c : cases) {
    const int32_t button = EquipButton(0, c.club);
    ASSERT_GT(button, 0) << c.club;
    EXPECT_EQ(Rig::Word(button, kBtnBlocked), c.blocked ? 1 : 0) << c.club;
    EXPECT_EQ(Rig::Word(button, kBtnDisabled), c.blocked ? 1 : 0) << c.club;
  }
  // Taps on the unowned club and on the bag's own club send nothing.
  Click(EquipButton(0, 1));
  Click(EquipButton(0, 5));
  EXPECT_TRUE(Sent().empty());
  Click(EquipButton(0, 3));
  EXPECT_EQ(Sent(), (std::vector<std::string>{"\"ClubSetId\":3,\"BagId\":1"}));
}

}  // namespace
