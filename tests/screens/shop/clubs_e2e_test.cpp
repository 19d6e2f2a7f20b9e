// End to end: the clubs fixture's player over the club sort fixture's tables opens the
// clubs screen from the menus; the driver's section shows its fourteen clubs in their
// worked order, the first twelve; the player selects the card of an owned club outside the
// bag and taps its equip button, both where they are drawn, and the peer gets exactly its
// set and bag, once.
#include "shope2e.h"

#include "backendpeer/replies_clubs.h"
#include "datawriter/datawriter.h"
#include "engine/handler.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "screens/shop/clubcard.h"
#include "screens/shop/clubs.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

using shope2e::kBudgetMs;
namespace sortfix = datawriter::clubsortfix;
namespace fix = datawriter::clubfix;

class ClubsE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shope2e::StartAtMenus(rig, log, [](coldstart::Rig& r) {
      backendpeer::ServeClubSortFixture(r.peer, static_cast<int64_t>(::time(nullptr)));
    }));
    stateblock::RequestScreen(kClubsScreenId);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kClubsScreenId); }, kBudgetMs));
    for (int i = 0; i < 30; ++i) rig.Frame();
  }
  static int32_t Word(int32_t id, int32_t word) {
    const int32_t* b = tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1);
    return b ? b[word] : -1;
  }
  static const int32_t* Screen() { return tvHandler_StateAtLeast(kClubsScreenId, clubs::kWords); }
  static const int32_t* SectionOf(int32_t type) {
    const int32_t* w = Screen();
    for (int32_t s = 0; w && s < w[clubs::kSectionCount]; ++s)
      if (w[clubs::kSections + s * clubs::kSecWords + clubs::kSecType] == type) return w + clubs::kSections + s * clubs::kSecWords;
    return nullptr;
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
};

TEST_F(ClubsE2e, TheDriversSectionSortsAndATappedEquipSendsExactlyTheSetAndTheBag) {
  const int32_t* driver = SectionOf(sortfix::kType);
  ASSERT_NE(driver, nullptr);
  std::vector<int32_t> shown(driver + clubs::kSecClubs, driver + clubs::kSecClubs + driver[clubs::kSecCount]);
  const std::vector<int32_t> want(std::begin(sortfix::kSortOrder), std::begin(sortfix::kSortOrder) + 12);
  EXPECT_EQ(shown, want) << "the default, then tier, then rarity, ties in table order; twelve of fourteen";
  for (int32_t i = 0; i < 12; ++i) {
    const int32_t card = driver[clubs::kSecCards + i];
    ASSERT_GT(card, 0) << i;
    EXPECT_EQ(Word(card, clubcard::kClubId), want[static_cast<size_t>(i)]) << "card " << i << " shows its club";
  }

  // Club 10 is owned and outside the bag (slot 0 holds the starter putter).
  const int32_t* putters = SectionOf(1);
  ASSERT_NE(putters, nullptr);
  int32_t card = 0;
  for (int32_t i = 0; i < putters[clubs::kSecCount]; ++i)
    if (putters[clubs::kSecClubs + i] == fix::kUpgradable) card = putters[clubs::kSecCards + i];
  ASSERT_GT(card, 0);
  const int32_t* c = tvHandler_StateAtLeast(card, clubcard::kWords);
  ASSERT_NE(c, nullptr);
  const int32_t equip = c[clubcard::kActionB];
  ASSERT_GT(equip, 0);
  const int32_t* b = tvButton_Words(equip);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b[kBtnBlocked], 0);
  // The player's finger on the card where it is drawn: it grows and its buttons pop in.
  EXPECT_TRUE(rig.peer.CallsOf("User/SelectClubSet").empty());
  ASSERT_TRUE(rig.Tap(c[clubcard::kButton]));
  for (int i = 0; i < 40; ++i) rig.Frame();
  EXPECT_EQ(Screen()[clubs::kSelectedClub], fix::kUpgradable);
  EXPECT_TRUE(coldstart::WritePicture("clubs_screen.png"));
  EXPECT_TRUE(rig.peer.CallsOf("User/SelectClubSet").empty()) << "selecting a card sends nothing";
  // Then on its popped equip button.
  ASSERT_TRUE(rig.Tap(equip));
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.peer.CallsOf("User/SelectClubSet").empty(); }, kBudgetMs))
      << "no call after the tap on the equip button";
  EXPECT_EQ(rig.peer.CallsOf("User/SelectClubSet")[0].data,
            "{\"ClubSetId\":" + std::to_string(fix::kUpgradable) + ",\"BagId\":1}");
  ASSERT_TRUE(rig.RunUntil([] { return tvPollers.equipmentCount == 0; }, kBudgetMs));
  EXPECT_EQ(tvUser.lockers[tvUser.selectedLocker].clubSetIds[0], fix::kUpgradable);
  for (int i = 0; i < 30; ++i) rig.Frame();
  EXPECT_EQ(rig.peer.CallsOf("User/SelectClubSet").size(), 1u);
}

}  // namespace
