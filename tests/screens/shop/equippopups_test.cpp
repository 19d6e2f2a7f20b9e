// The club info (1874) and featured equipment (1880) pop-ups in the pop-up fixture: the
// boost rule of the club's rarity, the title's sweep, and where each button leads.
#include "../popupfixture.h"

#include "engine/doc.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "render/element.h"
#include "screens/shop/ballset.h"
#include "screens/shop/clubcard.h"
#include "screens/shop/equippopups.h"
#include "scripts/shop/shop.h"

#include <array>
#include <cmath>
#include <string>

namespace {
using namespace popupfixture;

// Club 1 of rarity 1 (5 cards, a day, an hour, a minute and a second), club 2 of rarity
// 2 (a row without boost values), club 3 of rarity 9 (no row); the featured clubs 73-77;
// ball 33.
constexpr const char* kTables = R"({"ClubType":[{"id":1,"BagSlot":0,"TextId":10}],
  "Club":[{"id":1,"ClubType":1,"Rarity":1,"WageringTier":1,"TextId":11},
          {"id":2,"ClubType":1,"Rarity":2,"WageringTier":1,"TextId":12},
          {"id":3,"ClubType":1,"Rarity":9,"WageringTier":1,"TextId":13},
          {"id":73,"ClubType":1,"Rarity":1,"WageringTier":1,"TextId":73},
          {"id":74,"ClubType":1,"Rarity":1,"WageringTier":1,"TextId":74},
          {"id":75,"ClubType":1,"Rarity":1,"WageringTier":1,"TextId":75},
          {"id":76,"ClubType":1,"Rarity":1,"WageringTier":1,"TextId":76},
          {"id":77,"ClubType":1,"Rarity":1,"WageringTier":1,"TextId":77}],
  "Rarity":[{"id":1,"MaxUpgradeLevel":3,"BoostClubsQuantity":5,"BoostDuration":90061},
            {"id":2,"MaxUpgradeLevel":3}],
  "Ball":[{"id":33,"TextId":33,"Enabled":1,"BallPackQuantity":1}]})";

// The objects the two pop-ups address, in id order; a card's parts under its card object.
std::vector<PfObject> Objects() {
  // Each entry holds an id, an object type and a parent id. Nothing sorts the list afterwards, so
  // a new object has to go in where its id belongs.
  std::vector<PfObject> o = {{featured::kRoot, 1, 0},  {31016, kObjTransform, 0},
                             {31017, kObjMaterial, 0}, {featured::kTitle, kObjText, 0},
                             {featured::kClose, 1, 0}, {featured::kCardParent, kObjTransform, 0}};
  // Appends one card object and its parts, ids first + 1 up to but not including first + span, all
  // directly under the card. A part's type follows from its offset: four offsets are texts, kFace
  // to kRarityC are images, and the rest get type 1.
  auto card = [&o](int32_t first, int32_t span, int32_t parent) {
    o.push_back({first, 1, parent});
    for (int32_t id = first + 1; id < first + span; ++id) {
      const int32_t part = id - first;
      const uint8_t type = part == equipcard::kName || part == equipcard::kTypeName || part == equipcard::kStatus ||
                                   part == equipcard::kRarityName
                               ? kObjText
                           : part >= equipcard::kFace && part <= equipcard::kRarityC ? kObjImage
                                                                                     : uint8_t{1};
      o.push_back({id, type, first});
    }
  };
  // A featured card as its element table shapes it: the button at +3, images where the
  // record names a look part.
  for (int32_t c : featured::kCards) {
    o.push_back({c, 1, featured::kCardParent});
    for (int32_t id = c + 1; id < c + featured::kCardSpan; ++id) {
      const int32_t part = id - c;
      bool image = false;
      // The listed offsets are relative to the card, so offset 13 makes object c + 13 an image. An
      // offset left out of this list becomes a plain type 1 object.
      for (int32_t look : {6, 13, 14, 16, 20, 25, 30, 33, 34, 35, 37, 39, 41}) image = image || part == look;
      o.push_back({id, static_cast<uint8_t>(image ? kObjImage : 1), c});
    }
  }
  for (const PfObject& b : std::initializer_list<PfObject>{{featured::kBallButton, 1, 0},
                                                           {featured::kBallTitle, kObjText, 0},
                                                           {featured::kBallColourA, kObjImage, 0},
                                                           {featured::kBallColourB, kObjImage, 0},
                                                           {featured::kBallIcon, kObjImage, 0},
                                                           {featured::kBallName, kObjText, 0},
                                                           {featured::kBallNameShadow, kObjText, 0},
                                                           {clubinfo::kTitle, kObjText, 0},
                                                           {clubinfo::kTitleShadow, kObjText, 0},
                                                           {clubinfo::kClose, 1, 0},
                                                           {clubinfo::kSweep, kObjImage, 0}})
    o.push_back(b);
  card(clubinfo::kCard, equipcard::kParts, 0);
  for (int32_t t :
       {clubinfo::kRuleTitle, clubinfo::kRuleCount, clubinfo::kRuleLead, clubinfo::kRuleDuration, clubinfo::kName})
    o.push_back({t, kObjText, 0});
  o.push_back({clubinfo::kUpgrade, 1, 0});
  o.push_back({clubinfo::kUpgradeLabel, kObjText, 0});
  return o;
}

// Runs the two pop-ups on the pop-up fixture with tables and texts made up here. The suite set-up
// fills the fixture's shared pf lists once; each test then loads its own texts, document and
// string heap and releases them again.
class EquipPopupsTest : public PopupFixture {
 protected:
  static void SetUpTestSuite() {
    pfExtraStates = {{kClubInfoId, kShopSlidePanel}, {1879, kInputLock}, {kFeaturedEquipmentId, 1879}};
    // The states above and these objects are in place before the first test's SetUp runs, since
    // gtest calls this function ahead of it.
    pfExtraObjects = Objects();
    // The featured equipment's buttons and card records from its element tables.
    for (const TplTable& t : ShopClubSetTables()) ASSERT_TRUE(tvTpl_BuildDecls(t, pfStandIns));
  }
  // The pf lists are globals, so they are emptied here; otherwise a later suite in the same
  // program would inherit these states and objects.
  static void TearDownTestSuite() {
    pfExtraStates.clear();
    pfExtraObjects.clear();
    pfStandIns.clear();
  }
  void SetUp() override {
    PopupFixture::SetUp();
    tvStr_CreateHeap();
    // Every text spells its own id, so an expected "T2905" means that text 2905 was shown, and a
    // wrong id shows up in the failure message.
    for (int32_t i = 0; i < 3000; ++i) texts[static_cast<size_t>(i)] = "T" + std::to_string(i);
    texts[2948] = "%i cards";
    // The pointers are taken only after the last change to a string. Assigning to a text after
    // this, as done for 2948 above, could leave its pointer dangling.
    for (int32_t i = 0; i < 3000; ++i) pointers[static_cast<size_t>(i)] = texts[static_cast<size_t>(i)].c_str();
    tvLocalizedTexts = {pointers.data(), 3000};
    ASSERT_EQ(tvDoc_LoadText(0, kTables), 1);
    LoadEquipmentTables();
    tvUser.selectedLocker = 0;
    // The inline icon of object 85 is the fourth.
    tvStr_Assign(reinterpret_cast<DynString*>(tvHandler_StateById(kInlineIconsId)) + 3, "<clock>");
  }
  void TearDown() override {
    // The open pop-up is closed first and given 60 frames, while the tables, texts and string heap
    // it may use still exist. Only then are they released, and the base fixture goes last.
    RequestPopup(0, 60);
    tvDoc_Close(0);
    tvGameData_Reset();
    tvLocalizedTexts = {nullptr, 0};
    tvStr_ResetHeap();
    PopupFixture::TearDown();
  }
  // Returns a std::string, so that comparing it with a literal compares the characters and not two
  // pointers.
  static std::string TextOf(int32_t id) {
    DynString s{};
    tvObj_GetTextStr(&s, id);
    return tvStr_Text(&s);
  }
  // The pop-ups' buttons have no button runtime here: a click lasts one pass.
  void ClickOnce(std::initializer_list<int32_t> buttons, int32_t frames) {
    // All clicks are set before the single step, so the pop-up sees them in the same pass. They
    // are cleared by hand afterwards, or the next passes would read them as new clicks. The total
    // is the given number of frames: 60 is 1 with the click and 59 without, so frames must be at
    // least 1.
    for (int32_t b : buttons) Word(b, kBtnClicked) = 1;
    Step(1);
    for (int32_t b : buttons) Word(b, kBtnClicked) = 0;
    Step(frames - 1);
  }
  void OpenClubInfo(int32_t club) {
    // The club is written before the pop-up is requested, so it is already there when the pop-up
    // enters. A failed assertion below ends only this helper, and the calling test runs on.
    Word(kClubInfoId, clubinfo::kWClub) = club;
    RequestPopup(kClubInfoId, 40);
    ASSERT_TRUE(Active(kClubInfoId));
  }
  // The word stores the bits of a float, so it is reinterpreted; a numeric conversion would give a
  // meaningless large integer value.
  static float Sweep() { return std::bit_cast<float>(Word(kClubInfoId, clubinfo::kWSweep)); }
  static float SweepU(uint32_t field) {
    return tvObj_Field<float>(tvGui_Object(clubinfo::kSweep), imgfield::kUv + field);
  }

  // tvLocalizedTexts points into these two members, so TearDown has to clear it before the fixture
  // is destroyed. The size must stay above the highest text id in use; 2948 is the highest named
  // here.
  std::array<std::string, 3000> texts;
  std::array<const char*, 3000> pointers{};
};

TEST_F(EquipPopupsTest, ClubInfoShowsTheBoostRuleOfTheClubsRarity) {
  struct Case {
    const char* name;
    int32_t club;
    const char* clubName;
    const char* cards;
    const char* duration;
  };
  // 90,061 s is 1 day, 1 hour, 1 minute and 1 second: the first two parts, units 2881
  // and 2882.
  const Case cases[] = {
      {"boosts for 5 cards, a day and more", 1, "T11", "5 cards", "<clock>1 T2881, 1 T2882"},
      {"a rarity row without boost values", 2, "T12", "0 cards", "<clock>"},
      {"a rarity the table does not hold", 3, "T13", "0 cards", "<clock>"},
      {"a club the table does not hold", 99, "", "0 cards", "<clock>"},
  };
  // The cases share one fixture and run in order, so text left over from the case before is
  // caught: club 2 must replace "5 cards" with "0 cards", and the unknown club 99 must blank the
  // name "T13".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenClubInfo(c.club);
    EXPECT_TRUE(tvGui_Object(clubinfo::kRoot)->visible);
    EXPECT_EQ(TextOf(clubinfo::kName), c.clubName);
    // Text 2948 is the format "%i cards", filled with the rarity's BoostClubsQuantity; a missing
    // value or row counts as 0.
    EXPECT_EQ(TextOf(clubinfo::kRuleCount), c.cards);
    EXPECT_EQ(TextOf(clubinfo::kRuleDuration), c.duration);
    EXPECT_EQ(TextOf(clubinfo::kTitle), "T2905");
    EXPECT_EQ(TextOf(clubinfo::kRuleTitle), "T2919");
    EXPECT_EQ(TextOf(clubinfo::kRuleLead), "T2920");
    EXPECT_EQ(TextOf(clubinfo::kUpgradeLabel), "T2867");
    // The club id is passed on as given, even for 99, which has no row in the Club table.
    EXPECT_EQ(Word(clubinfo::kCard, clubcard::kClubId), c.club) << "the card shows the club";
    EXPECT_EQ(Word(kClubInfoId, clubinfo::kWStats), c.club) << "its stats are kept";
    RequestPopup(0, 60);
    EXPECT_FALSE(Active(kClubInfoId));
    EXPECT_FALSE(tvGui_Object(clubinfo::kRoot)->visible);
  }
}

TEST_F(EquipPopupsTest, TheSweepCrossesTheTitleEveryFourSecondsAndRestartsAtEachOpening) {
  // The second opening proves the restart. The first run ends about 0.65 + 10 - 8 = 2.65 s into
  // its cycle, so a time carried over would miss the expected 39 frames.
  for (int32_t opening = 0; opening < 2; ++opening) {
    SCOPED_TRACE(opening);
    OpenClubInfo(1);
    // Open for 40 frames: the sweep has run all but the enter pass.
    EXPECT_NEAR(Sweep(), 39 * kDt, 1e-4f) << "from 0 at the opening";
    int32_t wraps = 0, lastWrap = -1, period = 0;
    // Read ahead of the first step, because each pass draws with the time it had before advancing.
    float before = Sweep();
    // At 240 frames a cycle and about 39 already run, the time wraps near frames 201 and 441. The
    // next wrap would come near 681, after the loop, hence two wraps.
    for (int32_t f = 1; f <= 600; ++f) {
      Step(1);
      const float t = Sweep();
      // The band drawn this pass is the one of the time before the step.
      EXPECT_NEAR(SweepU(0), 1.0f - 0.25f * before, 1e-4f);
      // This coordinate stays 0.5 above the first: at 2 s they are 1.0 and 0.5. The one below does
      // not move with time.
      EXPECT_NEAR(SweepU(8), 1.5f - 0.25f * before, 1e-4f);
      EXPECT_FLOAT_EQ(SweepU(12), 0.25f);
      ASSERT_GE(t, 0.0f);
      ASSERT_LT(t, 4.0f);
      // The time only falls when it wraps, so a smaller value than last pass marks a new crossing.
      if (t < before) {
        ++wraps;
        // A period needs two wraps; lastWrap is -1 until the first one, which therefore sets none.
        if (lastWrap >= 0) period = f - lastWrap;
        lastWrap = f;
      }
      before = t;
    }
    EXPECT_EQ(wraps, 2) << "ten seconds open";
    EXPECT_NEAR(period, 240, 1) << "one crossing every 4 s";
    RequestPopup(0, 60);
  }
}

TEST_F(EquipPopupsTest, ClubInfoClosesAndItsButtonOpensTheUpgradeForTheClub) {
  OpenClubInfo(1);
  ClickOnce({clubinfo::kClose}, 60);
  EXPECT_FALSE(Active(kClubInfoId)) << "close lowers the layer's count";

  OpenClubInfo(73);
  // Cleared first, so the 73 found afterwards can only have been written by the button's click.
  Word(1823, 10) = 0;
  ClickOnce({clubinfo::kUpgrade}, 40);
  EXPECT_EQ(Word(1823, 10), 73);
  EXPECT_TRUE(Active(1823));
  EXPECT_FALSE(Active(kClubInfoId));
}

TEST_F(EquipPopupsTest, FeaturedEquipmentShowsFiveClubsAndTheBall) {
  RequestPopup(kFeaturedEquipmentId, 40);
  ASSERT_TRUE(Active(kFeaturedEquipmentId));
  EXPECT_TRUE(tvGui_Object(featured::kRoot)->visible);
  EXPECT_EQ(TextOf(featured::kTitle), "T1494");
  // Card k shows club 73 + k, so the last of the five shows club 77.
  for (int32_t k = 0; k < 5; ++k) {
    const int32_t card = featured::kCards[k];
    EXPECT_EQ(Word(card, clubcard::kClubId), 73 + k);
    EXPECT_EQ(Word(card, clubcard::kButton), card + 3) << "the parts stay the table's";
    EXPECT_EQ(tvObj_IsShown(card + 41), 0.0f) << "the special clubs show uncovered";
  }
  EXPECT_EQ(TextOf(featured::kBallTitle), "T1493");
  EXPECT_EQ(TextOf(featured::kBallName), "T33");
  EXPECT_EQ(TextOf(featured::kBallNameShadow), "T33");
  // These two parent links change at run time: they point to this pop-up only while it is open.
  EXPECT_EQ(tvState_Record(1844)->parent, kFeaturedEquipmentId) << "the club pop-up opens over it";
  EXPECT_EQ(tvState_Record(1848)->parent, kFeaturedEquipmentId) << "the ball pop-up opens over it";
  ClickOnce({featured::kClose}, 60);
  EXPECT_FALSE(Active(kFeaturedEquipmentId));
  EXPECT_FALSE(tvGui_Object(featured::kRoot)->visible);
  // Closing must put both links back under the input lock, or the two states would stay attached
  // to a closed pop-up.
  EXPECT_EQ(tvState_Record(1844)->parent, kInputLock);
  EXPECT_EQ(tvState_Record(1848)->parent, kInputLock);
}

// Each case opens the featured pop-up afresh, clicks its buttons in one pass, checks what opened
// and with which words, then closes the upper pop-up and finally the featured one.
TEST_F(EquipPopupsTest, AFeaturedTapOpensTheClubOrTheBallOverThePopup) {
  struct Case {
    const char* name;
    std::vector<int32_t> cards;  // clicked in one pass, by index
    bool ball;
    int32_t opens, club;
  };
  // The cases with two clicks fix the precedence: cards 1 and 3 together give 73 + 3 = 76, and the
  // ball beats a card clicked in the same pass.
  const Case cases[] = {
      {"the first club", {0}, false, kClubOverviewId, 73},
      {"the last club", {4}, false, kClubOverviewId, 77},
      {"two clubs in one pass: the later card wins", {1, 3}, false, kClubOverviewId, 76},
      {"the ball", {}, true, kBallSetSelectId, 0},
      {"the ball before any club", {2}, true, kBallSetSelectId, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RequestPopup(kFeaturedEquipmentId, 40);
    ASSERT_TRUE(Active(kFeaturedEquipmentId));
    // Neither this -1 nor the 7 below is a value the checks accept, so the words must be written
    // anew in each case and cannot pass on what an earlier case left.
    Word(kClubOverviewId, 10) = -1;
    Word(kBallSetSelectId, ballsetselect::kPurchaseAllowed) = 7;
    std::vector<int32_t> buttons;
    // The button is the card's part at offset 3, as the element tables declare it.
    for (int32_t k : c.cards) buttons.push_back(featured::kCards[k] + 3);
    if (c.ball) buttons.push_back(featured::kBallButton);
    // The same one-pass click as ClickOnce, written out because the buttons are gathered at run
    // time and an initializer_list cannot be built from a vector.
    for (int32_t b : buttons) Word(b, kBtnClicked) = 1;
    Step(1);
    for (int32_t b : buttons) Word(b, kBtnClicked) = 0;
    Step(40);
    EXPECT_TRUE(Active(c.opens));
    EXPECT_TRUE(Active(kFeaturedEquipmentId)) << "it stays open below";
    if (c.ball) {
      EXPECT_EQ(Word(kBallSetSelectId, ballsetselect::kBall), 33);
      EXPECT_EQ(Word(kBallSetSelectId, ballsetselect::kPurchaseAllowed), 0);
      EXPECT_EQ(Word(kBallSetSelectId, ballsetselect::kSelectAllowed), 1);
      // Also holds for the case where card 2 was clicked along with the ball: the club's overview
      // must not open as well.
      EXPECT_FALSE(Active(kClubOverviewId));
    } else {
      EXPECT_EQ(Word(kClubOverviewId, 10), c.club);
    }
    // Closing the top pop-up goes back to the featured equipment.
    LowerScreenTransitionCounts(kPopupContainerStateId, 1);
    Step(60);
    EXPECT_FALSE(Active(c.opens));
    EXPECT_TRUE(Active(kFeaturedEquipmentId));
    // Closes the featured pop-up too, so that the next case starts from none open.
    RequestPopup(0, 60);
  }
}

}  // namespace
