// The club overview: the action each kind of club offers and where the action leads, a
// level without club data, and a club that is not in the table.
#include "popupfixture.h"

#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/clubupgrades.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "screens/shop/statrows.h"
#include "testkit/logcapture.h"

#include <array>
#include <cmath>
#include <string>

namespace {
using namespace popupfixture;

// Drives the club overview popup through the shared popup fixture. Open plants one owned club and
// a coin balance, writes the club id into the popup's word 10 and requests it. The tests then read
// texts, visibility and raw state words, or set a button's clicked word and step frames to see
// which popup becomes active. Tables, user data and popup state are global, so cases run in a loop
// close the popup before the next one starts, and TearDown clears what SetUp and Open planted.
// MapBounceToBar is checked on its own, without the fixture.
constexpr int32_t kOverview = 1845, kAction = 32628, kStatus = 32626, kFace = 32624, kValue = 32666,
                  kDelta = 32667, kCompactPart = 32554, kCost = 32635;

// Clubs: 1 common (upgrade to level 2 for 4 cards and 100 coins, maximum level 3, boost level
// 4 for 5 cards), 2 a starter, 3 of tier 4, 73 compact, 5 without club data at level 2.
constexpr const char* kTables = R"({"ClubType":[{"id":1,"BagSlot":0,"TextId":10}],
  "Club":[{"id":1,"ClubType":1,"Rarity":1,"WageringTier":1,"TextId":11},
          {"id":2,"ClubType":1,"Rarity":1,"WageringTier":1,"Default":1},
          {"id":3,"ClubType":1,"Rarity":1,"WageringTier":4},
          {"id":5,"ClubType":1,"Rarity":1,"WageringTier":1},
          {"id":73,"ClubType":1,"Rarity":1,"WageringTier":1}],
  "Rarity":[{"id":1,"MaxUpgradeLevel":3,"BoostClubsQuantity":5,"BoostDuration":600}],
  "ClubUpgradeLevel":[{"id":1,"LevelNumber":2,"WageringTier":1,"QuantityToUpgrade":4,"Rarity":1,"UpgradeCost":100}],
  "ClubData":[{"id":1,"Club":1,"ClubUpgradeLevel":1,"Accuracy":40},{"id":2,"Club":1,"ClubUpgradeLevel":2,"Accuracy":50},
              {"id":7,"Club":1,"ClubUpgradeLevel":3,"Accuracy":70},{"id":8,"Club":1,"ClubUpgradeLevel":4,"Accuracy":80},
              {"id":3,"Club":2,"ClubUpgradeLevel":1},{"id":4,"Club":3,"ClubUpgradeLevel":1},
              {"id":5,"Club":5,"ClubUpgradeLevel":1},{"id":6,"Club":73,"ClubUpgradeLevel":1}]})";

// The global text table and tvUser.ownedClubs point into this object's members, so TearDown has to
// detach both before the fixture is destroyed.
class ClubViewTest : public PopupFixture {
 protected:
  void SetUp() override {
    PopupFixture::SetUp();
    // The string heap comes first because later steps, such as the icon text below, assign
    // DynStrings.
    tvStr_CreateHeap();
    // Each text spells its own index, so an expected "T280" says directly which text id the popup
    // chose.
    for (int32_t i = 0; i < 3000; ++i) texts[static_cast<size_t>(i)] = "T" + std::to_string(i);
    texts[662] = "tier %i";
    // The pointers are taken only after the last text is assigned, since assigning to a
    // std::string can invalidate an earlier c_str().
    for (int32_t i = 0; i < 3000; ++i) pointers[static_cast<size_t>(i)] = texts[static_cast<size_t>(i)].c_str();
    tvLocalizedTexts = {pointers.data(), 3000};
    ASSERT_EQ(tvDoc_LoadText(0, kTables), 1);
    LoadEquipmentTables();
    tvUser.selectedLocker = 0;
    // The block is treated as a DynString at its start. Its text ends up behind the cost, which is
    // why the cases expect "100<coin>".
    tvStr_Assign(reinterpret_cast<DynString*>(tvHandler_StateById(kInlineIconsId)), "<coin>");
  }
  void TearDown() override {
    // The popup is closed while its tables, owned club and texts still exist; the data it may read
    // goes afterwards.
    RequestPopup(0, 60);
    tvDoc_Close(0);
    tvGameData_Reset();
    tvUser.ownedClubs = nullptr;
    tvUser.ownedClubCount = 0;
    tvUser.coins = 0;
    tvUserPoll.callId = 0;
    // -1 in both fields means that no reward is waiting, the same state the popup leaves after
    // spending a notice.
    tvRewardNotice = {-1, -1};
    tvLocalizedTexts = {nullptr, 0};
    tvStr_ResetHeap();
    PopupFixture::TearDown();
  }
  // Level 0 stands for a club that is not owned: the list pointer is still set, but the count is
  // 0.
  void Open(int32_t club, int32_t level, int32_t quantity, int64_t coins, int32_t boostEnds = 0) {
    owned = {club, level, quantity, boostEnds};
    tvUser.ownedClubs = &owned;
    tvUser.ownedClubCount = level > 0 ? 1 : 0;
    tvUser.coins = coins;
    // The id has to be in word 10 before the request, because the popup picks its club from there.
    Word(kOverview, 10) = club;
    RequestPopup(kOverview, 40);
  }
  static std::string TextOf(int32_t id) {
    DynString s{};
    tvObj_GetTextStr(&s, id);
    return tvStr_Text(&s);
  }
  static bool Shown(int32_t id) { return tvGui_Object(id)->visible != 0; }

  std::array<std::string, 3000> texts;
  std::array<const char*, 3000> pointers{};
  OwnedClubList owned{};
};

// Club 1 at level 1 needs 4 cards and 100 coins. With both, the action leads to 1823; with the
// cards but too few coins, to 1782; with too few cards it stays on the overview. Club 73 goes to
// 1782 although its face is hidden.
TEST_F(ClubViewTest, EachKindOfClubOffersItsActionAndTheActionLeadsOn) {
  struct Case {
    const char* name;
    int32_t club, level, quantity;
    int64_t coins;
    const char* status;  // null: hidden
    bool face;
    int32_t leadsTo;  // after a click on the action (any click counts); 1845: stays
    const char* cost;  // null: unchecked
  };
  // The pair 100 and 99 coins pins the boundary of the cost. The balance 1 << 40 has 32 zero low
  // bits, so code that cut it to 32 bits would see no coins and lead to 1782 instead of 1823.
  const Case cases[] = {
      {"default", 2, 1, 9, 1000, "T280", false, 1845, "T274"},
      {"not owned, with its tier", 3, 0, 0, 1000, "tier 4", false, 1845, nullptr},
      {"coins equal to the cost are enough", 1, 1, 4, 100, nullptr, true, 1823, "100<coin>"},
      {"a coin short", 1, 1, 4, 99, nullptr, true, 1782, "100<coin>"},
      {"coins beyond 32 bits", 1, 1, 4, int64_t{1} << 40, nullptr, true, 1823, nullptr},
      {"not enough cards", 1, 1, 1, 1000, "T663", false, 1845, nullptr},
      {"club 73, no coins: the click still counts", 73, 1, 0, 0, "T663", false, 1782, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.club, c.level, c.quantity, c.coins);
    ASSERT_TRUE(Active(kOverview));
    EXPECT_EQ(Shown(kStatus), c.status != nullptr);
    if (c.status) {
      EXPECT_EQ(TextOf(kStatus), c.status);
    }
    EXPECT_EQ(Shown(kFace), c.face);
    // The status moves down under a shown face.
    EXPECT_EQ(tvObj_Field<float>(tvGui_Object(kStatus), 124), c.face ? 90.0f : 0.0f);
    if (c.cost) {
      EXPECT_EQ(TextOf(kCost), c.cost);
    }
    // The clicked word is set directly, without a pointer hit, so the click arrives even where the
    // face is hidden.
    Word(kAction, kBtnClicked) = 1;
    Step(40);
    EXPECT_TRUE(Active(c.leadsTo));
    if (c.leadsTo == 1823) {
      EXPECT_EQ(Word(1823, 10), c.club);
    }
    if (c.leadsTo == 1782) {
      // Word 11 carries the missing coins: 100 - 99 = 1 for the club a coin short, and 100 - 0 =
      // 100 for club 73.
      EXPECT_EQ(Word(1782, 11), 100 - c.coins);  // the cost is 100
    }
    // Closes whichever popup the click led to, so that the next case opens from an empty state.
    RequestPopup(0, 60);
  }
}

TEST_F(ClubViewTest, ALevelWithoutClubDataShowsADashAndNoDelta) {
  Open(5, 2, 0, 0);  // level 2 has no row, level 1 has
  ASSERT_TRUE(Active(kOverview));
  EXPECT_EQ(TextOf(kValue), "-");
  EXPECT_FALSE(Shown(kDelta));
  // Word gives the raw bits as an integer. 0.0f has all bits zero, so comparing with 0 works for
  // the float fills as well as for the integers.
  for (int32_t word = 95; word < 95 + 24; ++word) EXPECT_EQ(Word(kOverview, word), 0) << word;  // fills and marks
  // The overview is not closed in between, so a dash left over from club 5 would show here.
  Open(1, 1, 4, 1000);  // the next level's accuracy adds to row 2; row 1 has a value
  EXPECT_NE(TextOf(kValue), "-");
}

// Open passes level 1, so the club counts as owned and only the table lookup can reject it. The
// capture is made anew for each id and before Open, so each id has to produce its own log line.
TEST_F(ClubViewTest, AClubNotInTheTableClosesAtOnceWithALogLine) {
  for (int32_t club : {-1, 9999}) {
    SCOPED_TRACE(club);
    testkit::LogCapture log;
    Open(club, 1, 0, 0);
    EXPECT_FALSE(Active(kOverview));
    EXPECT_TRUE(log.Contains("not in the Club table"));
  }
}
}  // namespace

namespace {
// The notice names club 1, whose type has TextId 10, hence "T10". Opening resets both fields to
// -1, so the second opening of the same club shows the ordinary text 669.
TEST_F(ClubViewTest, APendingRewardNamesTheClubTypeOnceAndIsSpent) {
  tvRewardNotice = {1, 1097};
  Open(1, 3, 5, 0);
  EXPECT_EQ(TextOf(32544), "T10");  // the club type's name alone
  EXPECT_EQ(tvRewardNotice.club, -1);
  EXPECT_EQ(tvRewardNotice.message, -1);
  RequestPopup(0, 60);
  Open(1, 3, 5, 0);
  EXPECT_EQ(TextOf(32544), "T669");
}
}  // namespace

// Text objects 220 and 227 act as colour samples. Each gets a colour that contains its own id, so
// the colour found on the cost tells which one was copied: 220 at exactly 100 coins, 227 at 99.
TEST_F(ClubViewTest, TheCostTakesTheShortColoursOnlyWhenTheCoinsDoNotCoverIt) {
  for (int32_t text : {220, 227})
    tvObj_SetField<uint32_t>(tvGui_Object(text), objfield::kTextColour, 0xFF000000u | static_cast<uint32_t>(text));
  for (const auto& [coins, colour] : {std::pair{int64_t{100}, 220u}, std::pair{int64_t{99}, 227u}}) {
    SCOPED_TRACE(coins);
    Open(1, 1, 4, coins);
    EXPECT_EQ(tvObj_Field<uint32_t>(tvGui_Object(kCost), objfield::kTextColour), 0xFF000000u | colour);
    RequestPopup(0, 60);
  }
}

TEST(ClubStatRows, BounceLengthMapsPiecewiseToTheBar) {
  struct Case {
    float x, fill;
  } cases[] = {{0.0f, 42.0f}, {0.99f, 42.0f}, {1.0f, 42.0f},    {1.5f, 99.0f},   {2.0f, 156.0f},
               {2.5f, 202.0f}, {3.0f, 248.0f}, {3.25f, 264.0f}, {4.0f, 312.0f}, {9.0f, 312.0f}};
  for (const Case& c : cases) EXPECT_NEAR(MapBounceToBar(c.x), c.fill / 320.0f, 1e-5f) << c.x;
  // Ordered comparisons with NaN are false, so a range check can let it through; the expected
  // result is the lowest fill.
  EXPECT_NEAR(MapBounceToBar(std::nanf("")), 42.0f / 320.0f, 1e-6f);
}

namespace {
TEST_F(ClubViewTest, ARefreshWaitsForTheUserDataCallThenFocusesTheStoreOnTheClub) {
  Open(1, 1, 1, 1000);  // too few cards to upgrade
  ASSERT_TRUE(Active(kOverview));
  tvUserPoll.callId = 7;
  Word(kOverview, 11) = 1;
  // tvUser points at this very entry, so the popup could see 4 cards at once. The face still stays
  // hidden until the refresh has run.
  owned.quantity = 4;  // the reply brought the cards
  Step(3);
  EXPECT_EQ(Word(kOverview, 11), 1);
  EXPECT_EQ(Word(1376, 877), 0);
  EXPECT_FALSE(Shown(kFace));
  // With no call pending, one frame is enough to clear the request, hand the club to the store's
  // words and rebuild the overview.
  tvUserPoll.callId = 0;
  Step(1);
  EXPECT_EQ(Word(kOverview, 11), 0);
  EXPECT_EQ(Word(1376, 877), 1);
  EXPECT_EQ(Word(1376, 852), 1);
  EXPECT_EQ(Word(1376, 853), 1);
  EXPECT_TRUE(Shown(kFace));  // rebuilt with the fresh data
}

// Accuracy (row 2) by level: 40, 50, maximum 70, boost 80.
TEST_F(ClubViewTest, TheBoostViewComparesWithTheBoostLevelAndShimmers) {
  constexpr int32_t kShimmer = 32557, kValue2 = 32682, kDelta2 = 32683, kBar2 = 32670;
  // Fills are accuracy / 100. Level 1 compares 40 with 50, level 3 is the maximum and compares 70
  // with the boost level's 80. A running boost keeps 0.7 as the base, drops the next fill and puts
  // 0.8 into the boost fill.
  const struct {
    const char* name;
    int32_t level, quantity, boostEnds;
    bool tutorial;
    const char* value;
    const char* delta;  // null: hidden
    float base, next, boost;
    int32_t faceImage, valueImage, boostFlag;
    bool shimmers, confirmsBoost;
  } cases[] = {
      {"upgradable", 1, 4, 0, false, "40", "+ 10", 0.4f, 0.5f, 0.0f, -1, -1, 0, false, false},
      {"boostable", 3, 5, 0, false, "70", "+ 10", 0.7f, 0.8f, 0.0f, kShimmer, -1, 0, true, true},
      {"boosted", 4, 0, INT32_MAX, false, "80", nullptr, 0.7f, 0.0f, 0.8f, kShimmer, kShimmer, 1, true, false},
      // The tutorial's request comes after the action area: the face still offers the upgrade.
      {"upgradable, the tutorial asks for the boost view", 1, 4, 0, true, "40", "+ 10", 0.7f, 0.8f, 0.0f, -1, -1, 0,
       true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The tutorial's request is consumed by opening, so it is written before Open and has to read
    // 0 afterwards.
    Word(kOverview, 120) = c.tutorial ? 1 : 0;
    Word(1874, 10) = 0;
    Open(1, c.level, c.quantity, 1000, c.boostEnds);
    ASSERT_TRUE(Active(kOverview));
    EXPECT_EQ(Word(kOverview, 120), 0);
    EXPECT_EQ(TextOf(kValue2), c.value);
    EXPECT_EQ(Shown(kDelta2), c.delta != nullptr);
    if (c.delta) {
      EXPECT_EQ(TextOf(kDelta2), c.delta);
    }
    // Words 99 to 101 hold row 2's base, next and boost fills as floats, so they are read through
    // a float pointer.
    const float* fills = reinterpret_cast<const float*>(&Word(kOverview, 95 + 4));
    EXPECT_FLOAT_EQ(fills[0], c.base);
    EXPECT_FLOAT_EQ(fills[1], c.next);
    EXPECT_FLOAT_EQ(fills[2], c.boost);
    EXPECT_EQ(Word(kBar2, 11), c.boostFlag);
    EXPECT_EQ(tvObj_Field<int32_t>(tvGui_Object(kFace), appearfield::kTextImageRef), c.faceImage);
    EXPECT_EQ(tvObj_Field<int32_t>(tvGui_Object(kValue2), appearfield::kTextImageRef), c.valueImage);
    if (c.boostEnds > 0) {
      EXPECT_EQ(tvObj_Field<uint32_t>(tvGui_Object(kFace), objfield::kTextColour), 0xFFFFFFFFu);
    }
    // The shimmer moves by shifting its texture coordinates. Two samples 30 frames apart differ
    // only while it runs, and the window keeps a width of 0.5 as it moves.
    const float u0 = tvObj_Field<float>(tvGui_Object(kShimmer), 128);
    Step(30);
    const float u0Later = tvObj_Field<float>(tvGui_Object(kShimmer), 128);
    EXPECT_EQ(u0Later != u0, c.shimmers);
    EXPECT_FLOAT_EQ(reinterpret_cast<const float*>(&Word(kBar2, 0))[8], c.boost);  // grown in full
    if (c.shimmers) {
      EXPECT_FLOAT_EQ(tvObj_Field<float>(tvGui_Object(kShimmer), 136), u0Later + 0.5f);
      EXPECT_FLOAT_EQ(tvObj_Field<float>(tvGui_Object(kShimmer), 140), 0.25f);
    }
    Word(kAction, kBtnClicked) = 1;
    Step(2);
    EXPECT_EQ(Word(1874, 10), c.confirmsBoost ? 1 : 0);
    RequestPopup(0, 60);
  }
}
}  // namespace
