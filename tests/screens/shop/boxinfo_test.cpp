// The box contents information pop-up over the box purchase pop-up: the chance of a club
// the player does not own yet, the balls a box gives and their odds, and the touches that
// close it (on an information button of the box pop-up, choosing that row next).
#include "../popupfixture.h"

#include "game/data/boxes.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "screens/shop/boxinfo.h"
#include "screens/shop/boxcontents.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {
using namespace popupfixture;
namespace bi = boxinfo;

// Box 1 draws from tiers 2-3 with a guaranteed ball (1 x1) and a second one (4 x2); box 2
// has no guaranteed ball and no balls at all; box 3 gives balls without a guaranteed one.
constexpr int32_t kBox = 1, kBareBox = 2, kOddsBox = 3;
// Balls: two common, one rare, one epic; no ball is of rarity 5.
constexpr int32_t kRed = 1, kBlue = 2, kGold = 3, kFrost = 4;

// Builds the box, ball, club and text tables the pop-up reads, with numbers small enough to work
// out by hand. Several game globals point straight into this fixture's vectors, so the vectors
// must outlive each test body and TearDown must detach the globals.
class BoxInfo : public PopupFixture {
 protected:
  void SetUp() override {
    // The extra buttons and objects are listed before PopupFixture::SetUp runs, so that the base
    // set-up can take them in. The tables further down are filled after it.
    pfExtraButtons = {boxpurchase::kInfoButtons[0], boxpurchase::kInfoButtons[1], boxpurchase::kInfoButtons[2], boxpurchase::kInfoButtons[3]};
    pfExtraObjects.clear();
    for (int32_t text : {bi::kChanceText, bi::kChanceTitle, bi::kNewClubTitle, bi::kRandomCount, bi::kRandomTitle,
                         bi::kRandomShares, bi::kBallHeaderTitle, bi::kBallName, bi::kBallCount, bi::kOddsTitle,
                         bi::kOddsList})
      pfExtraObjects.push_back({text, kObjText, 0});
    // These two are transform nodes rather than texts because the pop-up moves them: the tests set
    // and read back their y.
    for (int32_t moved : {bi::kBallHeader, bi::kOdds}) pfExtraObjects.push_back({moved, kObjTransform, 0});
    pfExtraObjects.push_back({bi::kFrame, kObjImage, 0});
    pfExtraObjects.push_back({bi::kBallIcon, kObjImage, 0});
    PopupFixture::SetUp();

    // The real table is kept here and put back in TearDown, since the replacement points into a
    // member vector that dies with the fixture.
    saved = tvLocalizedTexts;
    // Indexed directly by text id, so the size has to stay above the highest id used below, 1740.
    // Ids without a word stay null.
    texts.assign(2000, nullptr);
    const std::pair<int32_t, const char*> words[] = {
        {1728, "Possible balls"}, {1729, "%i balls"}, {1730, "+%i more"}, {1731, "%i and %i%%"}, {1732, "%i%% of one"},
        {1733, "Guaranteed"}, {1734, "C%i R%i E%i"}, {1735, "Random"}, {1736, "%i clubs"}, {1737, "Chance"},
        {1738, "New club"}, {1739, "%i%% epic"}, {1740, "%i%% rare"}, {901, "Red"}, {902, "Blue"}, {903, "Gold"},
        {904, "Frost"}, {905, "%i Frost balls"}};
    for (const auto& [id, text] : words) texts[static_cast<size_t>(id)] = text;
    tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};

    // Row 0 is a blank filler, so that a box's id is also its index. Ids past 3, such as the 77
    // and 42 used below, have no row.
    tvBoxes.boxes.rows.assign(4, BoxRow{});
    tvBoxes.boxes.count = 4;
    BoxRow& box = tvBoxes.boxes.rows[kBox];
    box = BoxRow{};
    box.id = kBox;
    box.minWageringTier = 2;
    box.wageringTier = 3;
    box.randomClubs = 4;
    box.rareClubs = 1;
    box.epicClubs = 1;
    box.guaranteedBallTypeId = kRed;
    box.guaranteedBallQuantity = 1;
    box.guaranteedBallTypeId2 = kFrost;
    box.guaranteedBallQuantity2 = 2;
    box.totalBalls = 2.5f;
    box.commonBalls = 60;
    box.rareBalls = 40;
    box.masterBalls = 50;  // no ball of that rarity: no line
    tvBoxes.boxes.rows[kBareBox].id = kBareBox;
    // A copy of box 1 that keeps the guaranteed ball's type and zeroes only its quantity, so it is
    // the quantity that decides whether the header shows. No rows are added after this, which
    // keeps both references valid.
    BoxRow& odds = tvBoxes.boxes.rows[kOddsBox];
    odds = box;
    odds.id = kOddsBox;
    odds.guaranteedBallQuantity = 0;

    // Ball ids are row indices too, with row 0 as filler. The count of 5 covers ids 0 to 4; the
    // sixth row lies beyond it.
    tvGameData.balls.rows.assign(6, BallRow{});
    tvGameData.balls.count = 5;
    const int32_t rarity[] = {0, 1, 1, 2, 3};
    for (int32_t id = 1; id <= 4; ++id) {
      BallRow& b = tvGameData.balls.rows[static_cast<size_t>(id)];
      b.rarity = rarity[id];
      b.textId = 900 + id;
    }
    // Only this ball has a plural text. Its pattern takes the number itself, so two of them read
    // "x2 Frost balls", while a single Red reads "x1 Red" from the plain name.
    tvGameData.balls.rows[kFrost].textIdPlural = 905;

    // Rarity 2 within tiers 2-3: clubs 1 and 2 owned, 3 and 4 not; 5 (tier 1) and 6
    // (tier 4) outside. Rarity 3: 7 and 8 owned. Rarity 4: 9 and 10, neither owned.
    tvGameData.clubs.rows.assign(11, ClubRow{});
    tvGameData.clubs.count = 11;
    // Each pair is rarity, then wagering tier, at the club's id; the first pair is the filler row.
    const int32_t clubs[][2] = {{0, 0}, {2, 2}, {2, 3}, {2, 3}, {2, 2}, {2, 1}, {2, 4}, {3, 2}, {3, 3}, {4, 3}, {4, 2}};
    for (int32_t id = 1; id <= 10; ++id) {
      tvGameData.clubs.rows[static_cast<size_t>(id)].rarity = clubs[id][0];
      tvGameData.clubs.rows[static_cast<size_t>(id)].wageringTier = clubs[id][1];
    }
    // The first value of each entry is the club id. The user record only points at this vector, so
    // a test that grows it must set the pointer and the count again.
    owned = {{1, 1, 0, 0}, {2, 1, 0, 0}, {7, 1, 0, 0}, {8, 1, 0, 0}};
    tvUser.ownedClubs = owned.data();
    tvUser.ownedClubCount = static_cast<int32_t>(owned.size());
    // The weight that NewClubChancePercent multiplies its result by; 1 leaves the chance as it is.
    tvGlobalValue_Set(72, 1.0f);
    // Values 15 to 17 are running totals, not separate shares: 70, 95 and 100 give common 70, rare
    // 95 - 70 = 25 and epic 100 - 95 = 5, shown as "C70 R25 E5".
    tvGlobalValue_Set(15, 70.0f);
    tvGlobalValue_Set(16, 95.0f);
    tvGlobalValue_Set(17, 100.0f);
    // The starting height for the frame checks: the pop-up adds its kAdded word to this 500 and
    // takes it off again on exit.
    tvPlace_SetHeight(bi::kFrame, 500.0f);
  }
  // The pointers into this fixture's vectors are cleared or restored here, before the members are
  // destroyed, so no global is left pointing at freed memory for the next test.
  void TearDown() override {
    tvUser.ownedClubs = nullptr;
    tvUser.ownedClubCount = 0;
    tvBox_Reset();
    tvGameData_Reset();
    tvDivision_Reset();
    tvGlobalValue_Clear();
    tvLocalizedTexts = saved;
    pfExtraButtons.clear();
    pfExtraObjects.clear();
    PopupFixture::TearDown();
  }
  // The box and the row go into the state words before the request, because the pop-up builds its
  // contents from them as it opens.
  void Open(int32_t box, int32_t category) {
    Word(kBoxContentsInfoId, bi::kBox) = box;
    Word(kBoxContentsInfoId, bi::kCategory) = category;
    RequestPopup(kBoxContentsInfoId, 30);  // the panel's 0.25 s and more
  }
  static std::string Text(int32_t id) { return tvObj_Text(tvGui_Object(id)); }
  static bool Visible(int32_t id) { return tvGui_Object(id)->visible != 0; }
  // A transform node's y is its position's.
  static float Y(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformPosition + 4); }

  LocalizedTextTable saved{};
  std::vector<const char*> texts;
  std::vector<OwnedClubList> owned;
};

// The chance is the expected count times the weight times the unowned part of the pool, rounded up
// and held within 0 to 100. With 2 of 4 clubs new, 1.01 expected gives 50.5 and so 51. A pool with
// nothing owned gives 100 even when only 0.1 of a club is expected.
TEST_F(BoxInfo, NewClubChanceByRarityWithinTheBoxsTiers) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    float expected;
    int32_t rarity, box;
    float weight;
    int32_t percent;
  } cases[] = {
      {"2 of 4 new, one club expected", 1.0f, 2, kBox, 1.0f, 50},
      {"half the weight", 1.0f, 2, kBox, 0.5f, 25},
      {"rounded up", 1.01f, 2, kBox, 1.0f, 51},
      {"the pool all owned", 1.0f, 3, kBox, 1.0f, 0},
      {"the pool all new", 0.1f, 4, kBox, 1.0f, 100},
      {"no club expected", 0.0f, 2, kBox, 1.0f, 0},
      {"a negative count", -2.0f, 2, kBox, 1.0f, 0},
      {"a count that is no number", kNaN, 2, kBox, 1.0f, 0},
      {"a huge count is at most certain", 1e30f, 2, kBox, 1.0f, 100},
      {"a rarity no club has", 1.0f, 5, kBox, 1.0f, 0},
      {"no such box", 1.0f, 2, 77, 1.0f, 0},
      {"a negative weight", 1.0f, 2, kBox, -3.0f, 0},
  };
  for (const Case& c : cases) {
    tvGlobalValue_Set(72, c.weight);
    EXPECT_EQ(NewClubChancePercent(c.expected, c.rarity, c.box), c.percent) << c.name;
  }
  // A tier outside the box's: club 5 (tier 1) owned changes nothing.
  owned.push_back({5, 1, 0, 0});
  // The push may have moved the vector's storage, so the pointer is taken again along with the
  // count.
  tvUser.ownedClubs = owned.data();
  tvUser.ownedClubCount = static_cast<int32_t>(owned.size());
  // The last case left the weight at -3, which would turn any chance into 0.
  tvGlobalValue_Set(72, 1.0f);
  EXPECT_EQ(NewClubChancePercent(1.0f, 2, kBox), 50);
}

// Up to 1 the total is a percentage (1732). Above 1, a fraction gives the whole part and a
// percentage (1731): 3.7 becomes 3 and 70. A whole total gives "more" (1730) with a guaranteed
// ball and a plain count (1729) without. Huge totals stop at INT32_MAX, and a total that is no
// number counts as 0.
TEST_F(BoxInfo, BallCountTextsByTotalBalls) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    float total;
    bool guaranteed;
    bi::BallCountText want;
  } cases[] = {
      {0.25f, false, {1732, 25, 0}}, {1.0f, true, {1732, 100, 0}}, {0.125f, false, {1732, 13, 0}},  // halves up
      {2.5f, false, {1731, 2, 50}},  {3.7f, true, {1731, 3, 70}},  {3.0f, true, {1730, 3, 0}},
      {3.0f, false, {1729, 3, 0}},   {1e20f, false, {1729, INT32_MAX, 0}}, {kInf, true, {1730, INT32_MAX, 0}},
      {std::nanf(""), false, {1732, 0, 0}},  {-3.0f, false, {1732, -300, 0}},
  };
  for (const Case& c : cases) {
    const bi::BallCountText t = bi::BallCount(c.total, c.guaranteed);
    EXPECT_EQ(t.textId, c.want.textId) << c.total;
    EXPECT_EQ(t.first, c.want.first) << c.total;
    EXPECT_EQ(t.second, c.want.second) << c.total;
  }
}

// The common odds of 60 are split between Red and Blue, 30 each, and Gold takes the rare 40 alone.
// Frost gets no line as the box has no epic odds. The return value is the number of lines written.
TEST_F(BoxInfo, BallOddsShareEachRaritysOddsAmongItsBallsInTableOrder) {
  char lines[256];
  EXPECT_EQ(bi::BallOddsLines(tvBoxes.boxes.rows[kBox], lines), 3);
  EXPECT_STREQ(lines, "30.0% Red\n30.0% Blue\n40.0% Gold");
  // Negative odds give no line; a buffer too small keeps the lines that fit whole.
  BoxRow bad = tvBoxes.boxes.rows[kBox];
  bad.commonBalls = -60;
  EXPECT_EQ(bi::BallOddsLines(bad, lines), 1);
  EXPECT_STREQ(lines, "40.0% Gold");
  // "30.0% Red" takes 10 bytes with its terminator. Adding a line break and "30.0% Blue" would
  // need 21, more than the 16 here, so the second line is dropped whole and not counted.
  char small[16];
  EXPECT_EQ(bi::BallOddsLines(tvBoxes.boxes.rows[kBox], small), 1);
  EXPECT_STREQ(small, "30.0% Red");
}

// The frame grows by 45 for each odds line, less a fixed amount for the parts that are hidden.
// Three lines give 135 - 30 = 105 with the header and 135 - 250 = -115 without it. With both parts
// shown the header sits at -50 and the odds at 200; a part shown alone sits at 0.
TEST_F(BoxInfo, BallRowsShowTheGuaranteedBallTheCountAndTheOddsAndGrowTheFrame) {
  struct Case {
    const char* name;
    int32_t box, category;
    bool header, odds;
    const char* ballName;
    const char* count;
    int32_t added;
    float oddsY, headerY;
  } cases[] = {
      {"guaranteed ball and odds", kBox, bi::kBalls, true, true, "x1 Red", "2 and 50%", 45 * 3 - 30, 200.0f, -50.0f},
      {"odds alone", kOddsBox, bi::kBalls, false, true, nullptr, "2 and 50%", 45 * 3 - 250, 0.0f, 0.0f},
      {"the second guaranteed ball", kBox, bi::kSecondBall, true, false, "x2 Frost balls", nullptr, -80, 0.0f, 0.0f},
      {"no balls at all", kBareBox, bi::kBalls, false, false, nullptr, nullptr, -250, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both start at 7, a value no case expects, so an expected 0 proves that the pop-up placed the
    // part rather than left it where it was.
    tvPlace_SetY(bi::kBallHeader, 7.0f);
    tvPlace_SetY(bi::kOdds, 7.0f);
    Open(c.box, c.category);
    ASSERT_TRUE(Active(kBoxContentsInfoId));
    EXPECT_TRUE(Visible(bi::kBallSection));
    EXPECT_FALSE(Visible(bi::kClubGroup));
    EXPECT_EQ(Visible(bi::kBallHeader), c.header);
    EXPECT_EQ(Visible(bi::kOdds), c.odds);
    if (c.ballName) EXPECT_EQ(Text(bi::kBallName), c.ballName);
    if (c.header) EXPECT_FLOAT_EQ(Y(bi::kBallHeader), c.headerY);
    if (c.odds) {
      EXPECT_EQ(Text(bi::kBallCount), c.count);
      EXPECT_EQ(Text(bi::kOddsTitle), "Possible balls");
      EXPECT_EQ(Text(bi::kOddsList), "30.0% Red\n30.0% Blue\n40.0% Gold");
      EXPECT_FLOAT_EQ(Y(bi::kOdds), c.oddsY);
    }
    EXPECT_EQ(Word(kBoxContentsInfoId, bi::kAdded), c.added);
    EXPECT_FLOAT_EQ(tvPlace_Height(bi::kFrame), 500.0f + static_cast<float>(c.added));
    // Asking for pop-up 0 closes the open one, and the 40 steps let its exit finish before the
    // height is read.
    RequestPopup(0, 40);
    EXPECT_FALSE(Active(kBoxContentsInfoId));
    EXPECT_FLOAT_EQ(tvPlace_Height(bi::kFrame), 500.0f) << "the height goes back on exit";
    EXPECT_EQ(Word(kBoxContentsInfoId, bi::kAdded), 0);
  }
}

TEST_F(BoxInfo, ClubRowsShowTheRarityChanceAndTheRandomDraw) {
  // Rare: one rare club (no division bonus) and a 25% share of 4 random clubs expect 2
  // (100%) and 1 (50%): the smaller, 50.
  Open(kBox, bi::kRareClubs);
  EXPECT_TRUE(Visible(bi::kClubGroup));
  EXPECT_FALSE(Visible(bi::kBallSection));
  EXPECT_EQ(Text(bi::kChanceText), "50% rare");
  EXPECT_EQ(Text(bi::kNewClubTitle), "New club");
  EXPECT_EQ(Text(bi::kChanceTitle), "Chance");
  EXPECT_FLOAT_EQ(tvPlace_Height(bi::kFrame), 500.0f);
  RequestPopup(0, 40);
  // Epic: the pool is all owned.
  Open(kBox, bi::kEpicClubs);
  EXPECT_EQ(Text(bi::kChanceText), "0% epic");
  RequestPopup(0, 40);
  Open(kBox, bi::kRandomClubs);
  EXPECT_TRUE(Visible(bi::kRandomGroup));
  EXPECT_FALSE(Visible(bi::kClubGroup));
  EXPECT_EQ(Text(bi::kRandomCount), "4 clubs");
  EXPECT_EQ(Text(bi::kRandomShares), "C70 R25 E5");
  // The random row takes 50 off the frame, where the rare row above left it at 500.
  EXPECT_FLOAT_EQ(tvPlace_Height(bi::kFrame), 450.0f);
  // A refresh builds again without growing the frame twice.
  Word(kBoxContentsInfoId, bi::kRefresh) = 1;
  Step();
  EXPECT_EQ(Word(kBoxContentsInfoId, bi::kRefresh), 0);
  EXPECT_FLOAT_EQ(tvPlace_Height(bi::kFrame), 450.0f);
  RequestPopup(0, 40);
  EXPECT_FLOAT_EQ(tvPlace_Height(bi::kFrame), 500.0f);
  // A division bonus of 1.5 cards a card in the current league's division: 4 random clubs
  // and 2 more (halves up); without a league record, none.
  tvDivisions.divisions.rows.assign(3, DivisionRow{});
  tvDivisions.divisions.count = 3;
  tvDivisions.divisions.rows[2].bonusCards = 1.5f;
  Open(kBox, bi::kRandomClubs);
  EXPECT_EQ(Text(bi::kRandomCount), "4 clubs");
  RequestPopup(0, 40);
  // This record lives on the stack and the user record only points at it. TearDown does not touch
  // the leagues, so the test itself has to detach them before it returns.
  LeagueRow league{};
  league.divisionId = 2;
  tvUser.leagues = &league;
  tvUser.leagueCount = 1;
  tvUser.currentLeague = 0;
  Open(kBox, bi::kRandomClubs);
  EXPECT_EQ(Text(bi::kRandomCount), "6 clubs");
  RequestPopup(0, 40);
  tvUser.leagues = nullptr;
  tvUser.leagueCount = 0;
  tvUser.currentLeague = -1;
  // A box that is not in the table closes the pop-up.
  Open(42, bi::kBalls);
  EXPECT_FALSE(Active(kBoxContentsInfoId));
}

// The row chosen is the button's index plus one, and a touch elsewhere leaves -1. The row is
// already there right after the tap, while the closing takes further steps.
TEST_F(BoxInfo, ATouchOnAnInformationButtonChoosesItsRowAndAnyTouchCloses) {
  struct Case {
    const char* name;
    int32_t button;  // -1: the touch is elsewhere
    int32_t row;
  } cases[] = {{"epic clubs", 0, 1}, {"rare clubs", 1, 2}, {"random clubs", 2, 3}, {"balls", 3, 4}, {"elsewhere", -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset for each case, so that a row chosen by the case before cannot pass for this one's
    // result.
    Word(kBoxPurchaseId, boxpurchase::kInfoRow) = -1;
    Open(kBox, bi::kBalls);
    ASSERT_TRUE(Active(kBoxContentsInfoId));
    // The hit is written into the button's state by hand, since Tap names no button. It is cleared
    // after the case, or the next one would find two buttons hit.
    if (c.button >= 0) Word(boxpurchase::kInfoButtons[c.button], kBtnAreaHit) = 1;
    Tap(1);
    EXPECT_EQ(Word(kBoxPurchaseId, boxpurchase::kInfoRow), c.row);
    Step(40);
    EXPECT_FALSE(Active(kBoxContentsInfoId));
    if (c.button >= 0) Word(boxpurchase::kInfoButtons[c.button], kBtnAreaHit) = 0;
  }
  // While the panel is still opening a touch does nothing.
  Word(kBoxContentsInfoId, bi::kBox) = kBox;
  // Two steps are too few for the opening to finish, unlike the 30 that Open allows.
  RequestPopup(kBoxContentsInfoId, 2);
  Word(boxpurchase::kInfoButtons[0], kBtnAreaHit) = 1;
  Word(kBoxPurchaseId, boxpurchase::kInfoRow) = -1;
  Tap(1);
  EXPECT_EQ(Word(kBoxPurchaseId, boxpurchase::kInfoRow), -1);
  // Time enough for the pop-up to react, had the early touch been kept for later.
  Step(5);
  EXPECT_TRUE(Active(kBoxContentsInfoId));
  Word(boxpurchase::kInfoButtons[0], kBtnAreaHit) = 0;
  RequestPopup(0, 40);
}

}  // namespace
