// The club card and its frame on the bag's first club slot card as its installed table
// lays it out: the status, bar, text, cover and frame each kind of club shows, the boost
// countdown refilling the card once, and the shared pulse stepping once per frame whatever
// the number of cards.
#include "screens/shop/clubcard.h"

#include "blockfix/driver.h"
#include "blockfix/minigui.h"
#include "blockfix/shaper.h"
#include "engine/doc.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/cardframe.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/numberformat.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/query.h"
#include "scripts/social/social.h"
#include "scripts/templates/bagforms.h"
#include "testkit/logcapture.h"
#include "testkit/wallclock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <vector>

namespace {
using blockfix::ObjectRow;
using blockfix::Role;
using namespace clubcard;

// Type codes for the rows the test adds or retypes: a node only groups children, and the other
// three are the drawn or emitting parts the card routines write to.
constexpr uint8_t kNode = 1, kImage = 3, kText = 4, kEmitter = 10;

// The bag's first club slot card as its installed table has it: the ids come from the
// table's record, the handler objects from the shaped block; the test adds only the plain
// objects the card routines write and the trees they walk.
constexpr int32_t kRoot = kClubSlotCardBase, kHolder = 3000;

// The id the table's record puts in a word (0 where it has none).
constexpr int32_t Part(int32_t word) {
  // Entries marked relative are offsets from the card's own root, the others are absolute ids. The
  // first entry for a word wins. Being constexpr, the lookup lets the layout checks below fail the
  // build instead of a test run.
  for (const TplDefault& d : bagform::kClubCardRecord)
    if (d.word == word) return d.relative ? kRoot + d.value : d.value;
  return 0;
}
// Taken from the record rather than written as numbers, so the ids follow the table if it is laid
// out anew. A word dropped from the record would turn its id into 0 here.
constexpr int32_t kButtonId = Part(kButton), kActionAId = Part(kActionA), kLabelAId = Part(kLabelA),
                  kLabelBId = Part(kLabelB), kCoverId = Part(kCover), kFaceCard = Part(kFace), kNameId = Part(kName),
                  kTypeId = Part(kTypeName), kStatusId = Part(kStatus), kRarityBId = Part(kRarityB),
                  kRarityCId = Part(kRarityC), kIconId = Part(kIcon), kProgressId = Part(kProgress),
                  kBackgroundId = Part(kBackground), kFillId = Part(kFill), kShadeId = Part(kShade),
                  kOverlayId = Part(kBoostOverlay), kBarId = Part(kBoostBar), kTextId = Part(kProgressText),
                  kFrameId = Part(kFrame);
// The highlight's holder and its face, gloss, spacer and marker follow the highlight part;
// the frame's emitter, face (with its shine), tile, badge, level text and glow follow the
// frame part, in the order the frame routine takes its children.
constexpr int32_t kFaceHolder = kFaceCard + 1, kMarker = kFaceCard + 5;
constexpr int32_t kFrameImage = kFrameId + 2, kShine = kFrameId + 3, kTile = kFrameId + 4, kBadge = kFrameId + 5,
                  kLevelText = kFrameId + 6;
// Objects() makes every id strictly between the background and the text an image, which is eight
// ids (group + 2 to group + 9). If the table moved either end, that loop would retype the wrong
// objects, so the build stops here.
static_assert(kProgressId + 10 == kTextId && kBackgroundId == kProgressId + 1, "the count bar's parts follow its group");
// Ids frame + 1 to frame + 7 are seven objects, but the shine at + 3 hangs under the image at + 2,
// which leaves six direct children. An eighth id would overwrite the status text.
static_assert(kFrameId + 8 == kStatusId, "the frame's six children fit before the status text");

// The match HUD's current club card: its frame subtree (2921) and boosted image (2918).
constexpr int32_t kHudImage = 2918, kHudFrame = 2921, kHudBadge = 2926, kHudLevel = 2927;

// What the driver needs to load the scene: the object rows in id order and the handler
// declarations that came with the card's block.
struct CardObjects {
  std::vector<ObjectRow> rows;
  std::vector<HandlerDecl> decls;
};

// Builds the scene in three parts: the card's block as shaped by the fixture, the match HUD's
// frame added by hand, and the plain parts below the card's button. If no block starts at kRoot
// the result is empty, which SetUp turns into a failure.
CardObjects Objects() {
  const TplBlock* slots = nullptr;
  for (const TplBlock& b : SocialBlocks())
    if (b.first == kRoot) slots = &b;
  if (!slots) return {};
  const TplBlock one[] = {*slots};
  const int32_t holders[] = {kHolder};
  blockfix::ShapedBlocks shaped = blockfix::ShapeBlocks(one, holders);
  // Only the declarations are moved out here; shaped.rows is still edited by the calls below and
  // copied at the end.
  CardObjects out{{}, std::move(shaped.decls)};
  // The HUD frame repeats the card frame's order of children, with the shine under the image, so
  // the badge is at frame + 5 (2926) and the level text at frame + 6 (2927). Only the match club
  // test looks at these rows.
  std::vector<ObjectRow> rows = {{kHudImage, kImage, 0},
                                 {kHudFrame, kNode, 0},
                                 {kHudFrame + 1, kEmitter, kHudFrame},
                                 {kHudFrame + 2, kImage, kHudFrame},
                                 {kHudFrame + 3, kImage, kHudFrame + 2},
                                 {kHudFrame + 4, kImage, kHudFrame},
                                 {kHudBadge, kImage, kHudFrame},
                                 {kHudLevel, kText, kHudFrame},
                                 {kHudFrame + 7, kImage, kHudFrame}};
  // Card 0's objects below its button's spring, typed as the card routines write them.
  const int32_t spring = kButtonId + 1;
  // Updates the row if the id is already there and appends it otherwise, so no id appears twice.
  // An existing row keeps its role, and keeps its rectangle too unless one with a positive width
  // is given.
  auto put = [&](int32_t id, uint8_t type, int32_t parent, blockfix::Rect rect = {}) {
    for (ObjectRow& r : shaped.rows)
      if (r.id == id) {
        r.type = type;
        r.parent = parent;
        if (rect.w > 0) r.rect = rect;
        return;
      }
    shaped.rows.push_back({id, type, parent, Role::kPlain, rect});
  };
  for (int32_t id : {kCoverId, kRarityBId, kRarityCId, kIconId, Part(kArrow)}) put(id, kImage, spring);
  for (int32_t id : {kNameId, kTypeId, Part(kTourName), kStatusId}) put(id, kText, spring);
  put(kProgressId, kNode, spring);
  // The width of 200 is the full bar, and every expected fill width in the tests is a share of it:
  // 2 of 4 cards gives 100.
  put(kBackgroundId, kImage, kProgressId, {0, 0, 200, 20});
  for (int32_t id = kBackgroundId + 1; id < kTextId; ++id) put(id, kImage, kProgressId);
  put(kTextId, kText, kProgressId);
  put(kFrameId, kNode, spring);
  put(kFrameId + 1, kEmitter, kFrameId);
  put(kFrameImage, kImage, kFrameId);
  put(kShine, kImage, kFrameImage);
  for (int32_t id : {kTile, kBadge}) put(id, kImage, kFrameId);
  put(kLevelText, kText, kFrameId);
  put(kLevelText + 1, kImage, kFrameId);
  put(kFaceCard, kNode, spring);
  put(kFaceHolder, kNode, kFaceCard);
  for (int32_t id = kFaceHolder + 1; id <= kMarker; ++id) put(id, kImage, kFaceHolder);
  for (const ObjectRow& r : shaped.rows) rows.push_back(r);
  // The HUD rows and the rows appended by put are not in id order, so the joined list is sorted
  // before it goes to the driver.
  std::sort(rows.begin(), rows.end(), [](const ObjectRow& a, const ObjectRow& b) { return a.id < b.id; });
  out.rows = std::move(rows);
  return out;
}

using Card = std::array<int32_t, kWords>;
// The card's record as the installed table's reset leaves it.
Card Record() {
  // The result is a copy, so a test can change its words without touching the handler's own state.
  // When the handler is absent or has too few words the card stays all zero, which the kButton
  // check in SetUp catches.
  Card c{};
  if (const int32_t* w = tvHandler_StateAtLeast(kRoot, kWords)) std::copy(w, w + kWords, c.begin());
  return c;
}

// Clubs: 1 common with a boost level (4), 2 a starter, 3 and 73 special (rarity 6), 4 a
// common without a boost level, 5 of an unknown rarity 9.
constexpr const char* kTables = R"({"ClubType":[{"id":1,"BagSlot":0,"TextId":10}],
  "Club":[{"id":1,"ClubType":1,"Rarity":1,"WageringTier":1,"TextId":11},
          {"id":2,"ClubType":1,"Rarity":1,"WageringTier":1,"Default":1},
          {"id":3,"ClubType":1,"Rarity":6,"WageringTier":1},{"id":4,"ClubType":1,"Rarity":1,"WageringTier":1},
          {"id":73,"ClubType":1,"Rarity":6,"WageringTier":1}],
  "Rarity":[{"id":1,"MaxUpgradeLevel":3,"BoostClubsQuantity":5,"BoostDuration":600},
            {"id":6,"MaxUpgradeLevel":3,"BoostClubsQuantity":5,"BoostDuration":600}],
  "ClubUpgradeLevel":[{"id":1,"LevelNumber":2,"WageringTier":1,"QuantityToUpgrade":4,"Rarity":1,"UpgradeCost":100},
                      {"id":2,"LevelNumber":3,"WageringTier":1,"QuantityToUpgrade":0,"Rarity":1,"UpgradeCost":100}],
  "ClubData":[{"id":1,"Club":1,"ClubUpgradeLevel":1},{"id":2,"Club":1,"ClubUpgradeLevel":2},
              {"id":3,"Club":1,"ClubUpgradeLevel":3},{"id":4,"Club":1,"ClubUpgradeLevel":4},
              {"id":5,"Club":2,"ClubUpgradeLevel":1},{"id":6,"Club":3,"ClubUpgradeLevel":1},
              {"id":7,"Club":3,"ClubUpgradeLevel":2},{"id":8,"Club":3,"ClubUpgradeLevel":3},
              {"id":9,"Club":4,"ClubUpgradeLevel":3},{"id":10,"Club":73,"ClubUpgradeLevel":1}]})";

// Loads one card with small tables and gives each test the globals the card reads: texts, user,
// locker and clock. Those globals point into members of the fixture, so TearDown has to detach
// them before the members are destroyed.
class ClubCardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CardObjects card = Objects();
    ASSERT_FALSE(card.rows.empty()) << "the bag's club slot block";
    int32_t n = 0;
    const HandlerDecl* frame = CardFrame_Decls(&n);
    std::vector<HandlerDecl> decls(frame, frame + n);
    ClubCard_Decls(decls);
    decls.insert(decls.end(), card.decls.begin(), card.decls.end());
    const std::vector<std::string> textures = {"t0", "t1", "t2", "t3"};
    ASSERT_TRUE(driver.LoadBlock(card.rows, decls, 0, textures));
    ASSERT_EQ(Record()[kButton], kButtonId) << "the reset leaves the table's record";
    tvStr_CreateHeap();
    // Texts read back as "T<entry>"; the frame textures tell the maxed look apart.
    for (int32_t i = 0; i < 3000; ++i) texts[static_cast<size_t>(i)] = "T" + std::to_string(i);
    // Pointers are taken only once every string has its final value, since assigning to a string
    // can move its characters. The array itself never moves while the fixture lives.
    for (int32_t i = 0; i < 3000; ++i) pointers[static_cast<size_t>(i)] = texts[static_cast<size_t>(i)].c_str();
    tvLocalizedTexts = {pointers.data(), 3000};
    // Gives each look its own texture: 0 and 2 are the ordinary frame and tile, 1 and 3 the maxed
    // ones. The tests then tell the looks apart by the image number on the card.
    tvObj_SetImage(200, 0);
    tvObj_SetImage(203, 1);
    tvObj_SetImage(201, 2);
    tvObj_SetImage(204, 3);
    // The tables are read from document 0, so it has to be parsed before LoadEquipmentTables runs;
    // TearDown closes it.
    ASSERT_EQ(tvDoc_LoadText(0, kTables), 1);
    LoadEquipmentTables();
    tvUser.selectedLocker = 0;
  }
  void TearDown() override {
    tvDoc_Close(0);
    tvGameData_Reset();
    // The pointer refers to the fixture's own entry, which is about to be destroyed.
    tvUser.ownedClubs = nullptr;
    tvUser.ownedClubCount = 0;
    tvUser.lockers[0] = {};
    tvLocalizedTexts = {nullptr, 0};
    tvMatchPlayers_Reset();
    tvFrame.lastClock = 0;
    tvStr_ResetHeap();
  }
  // Fills the card for the club with the owned entry (none when level is 0).
  void Fill(Card& c, int32_t club, int32_t level, int32_t quantity, int32_t boostEnd) {
    // The entry goes into the user's data before the stats are fetched, because the level is not
    // passed on: GetClubStatsAtLevel gets only the club. At level 0 the pointer is still set, but
    // a count of 0 makes the club unowned.
    owned = {club, level, quantity, boostEnd};
    tvUser.ownedClubs = &owned;
    tvUser.ownedClubCount = level > 0 ? 1 : 0;
    ClubStats s;
    GetClubStatsAtLevel(&s, club);
    FillClubCard(c.data(), s, 1);
    c[kRefresh] = 0;  // the screen clears the reset's refill request once it has filled the card
  }
  static std::string TextOf(int32_t id) {
    DynString s{};
    tvObj_GetTextStr(&s, id);
    return tvStr_Text(&s);
  }
  static bool Shown(int32_t id) { return tvObj_IsShown(id) != 0.0f; }

  // The boost times left are read against the card's own "now".
  testkit::HeldWallClock wall;
  blockfix::Driver driver;
  std::array<std::string, 3000> texts;
  std::array<const char*, 3000> pointers{};
  OwnedClubList owned{};
};

TEST_F(ClubCardTest, EachKindOfClubShowsItsStatusBarCoverAndFrame) {
  // The wall clock is held for the whole test, so a boost ending at now + 300 has exactly 300
  // seconds left whenever the card reads it.
  const int32_t now = GetServerTime();
  struct Case {
    const char* name;
    int32_t club, level, quantity, boostEnd;
    const char* status;  // null: the status is hidden
    const char* text;    // null: the progress group is hidden
    float fill;
    bool cover, maxedFrame, boosted;
    const char* label;
  };
  // Kept in a named string because the case table stores only a pointer to its characters.
  const std::string boostText = FormatDurationText(300, 2);
  // The fill is the share of a 200-wide bar, capped when full. Level 1 needs 4 cards, so 2 gives
  // 100 and 6 gives 200. At the maximum level 3, club 1 has a fourth ClubData row and counts
  // towards its boost need of 5, so 2 gives 80; club 4 has no such row and shows a full bar. While
  // boosted, 300 of 600 seconds gives 100.
  const Case cases[] = {
      {"not owned (in the bag all the same)", 1, 0, 0, 0, "T281", nullptr, 0, true, false, false, "T282"},
      {"not owned, rarity 6", 3, 0, 0, 0, "", nullptr, 0, true, false, false, "T660"},
      {"club 73 not owned: no cover", 73, 0, 0, 0, "T1508", nullptr, 0, false, false, false, "T660"},
      {"starter club", 2, 1, 9, 0, "T280", nullptr, 0, false, false, false, "T282"},
      {"owned with cards", 1, 1, 2, 0, nullptr, "2/4", 100, false, false, false, "T282"},
      {"owned without cards", 1, 1, 0, 0, nullptr, "0/4", 0, false, false, false, "T282"},
      {"enough to upgrade", 1, 1, 6, 0, nullptr, "6/4", 200, false, false, false, "T274"},
      {"a need of 0 is full", 1, 2, 1, 0, nullptr, "T691", 200, false, false, false, "T282"},
      {"maxed without a boost level", 4, 3, 2, 0, nullptr, "T691", 200, false, true, false, "T660"},
      {"maxed with a boost level", 1, 3, 2, 0, nullptr, "2/5", 80, false, true, false, "T282"},
      {"maxed, enough to boost", 1, 3, 5, 0, nullptr, "5/5", 200, false, true, false, "T2867"},
      {"boosted with its countdown", 1, 4, 0, now + 300, nullptr, boostText.c_str(), 100, false, true, true, "T282"},
      {"rarity 6 at its maximum is never maxed", 3, 3, 0, 0, nullptr, "T691", 200, true, false, false, "T660"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    tvUser.lockers[0].clubSetIds[0] = 1;  // club 1 is in the bag
    if (k.club == 2) tvUser.lockers[0].clubSetIds[0] = 2;
    // The words start afresh for each case, but the objects keep what the previous case left on
    // them. The fill therefore has to hide and reset parts as well as show them, and the order of
    // the cases exercises that.
    Card c = Record();
    Fill(c, k.club, k.level, k.quantity, k.boostEnd);
    EXPECT_EQ(Shown(kStatusId), k.status != nullptr);
    if (k.status) {
      EXPECT_EQ(TextOf(kStatusId), k.status);
    }
    EXPECT_EQ(Shown(kProgressId), k.text != nullptr);
    // With the group hidden, its text and width may be left from an earlier case, so they are
    // compared only when it shows.
    if (k.text) {
      EXPECT_EQ(TextOf(kTextId), k.text);
      EXPECT_FLOAT_EQ(tvPlace_Width(kFillId), k.fill);
    }
    EXPECT_EQ(Shown(kCoverId), k.cover);
    EXPECT_EQ(tvObj_GetImage(kFrameImage), k.maxedFrame ? 1 : 0);
    EXPECT_EQ(tvObj_GetImage(kTile), k.maxedFrame ? 3 : 2);
    for (int32_t id : {kBarId, kOverlayId, kBadge}) EXPECT_EQ(Shown(id), k.boosted) << id;
    // The badge takes the level text's place while boosted, so exactly one of the two is visible.
    EXPECT_EQ(Shown(kLevelText), !k.boosted);
    if (!k.boosted) {
      // A club that is not owned has level 0 but its card reads 1.
      EXPECT_EQ(TextOf(kLevelText), std::to_string(k.level < 1 ? 1 : k.level));
    }
    EXPECT_EQ(TextOf(kLabelAId), k.label);
    EXPECT_EQ(TextOf(kLabelBId), "T275");
    // The highlight goes with the two labels that offer an action: T274 with enough cards to
    // upgrade (6 of 4) and T2867 with enough to boost (5 of 5). The label is wrapped in a string
    // so that the characters are compared, not the pointers.
    EXPECT_EQ(Shown(kFaceCard), std::string(k.label) == "T274" || std::string(k.label) == "T2867");
    EXPECT_EQ(tvHandler_StateAtLeast(kButtonId, kButtonStateWords)[kBtnChanged], 1);
    EXPECT_EQ(TextOf(kTypeId), "T10");
  }
}

TEST_F(ClubCardTest, ARunningOutBoostRefillsTheCardOnceAfterReachingZero) {
  const int32_t now = GetServerTime();
  Card c = Record();
  Fill(c, 1, 4, 0, now + 300);
  int32_t refills = 0, frame = 0, zeroAt = -1;
  // The boost end moves closer each frame as time would: 300, 100, 0, then past.
  for (int32_t end : {300, 300, 100, 0, -5, -10}) {
    ++frame;
    // Time stands still, so the end moves instead. The card's word drives the countdown and the
    // owned entry feeds the refill; if they disagreed, the refill could bring back a boost the
    // countdown had ended.
    c[kBoostEnd] = now + end;
    owned.boostEndsAt = now + end;
    UpdateClubCard(c.data());
    if (end == 100) {
      EXPECT_FLOAT_EQ(tvPlace_Width(kFillId), 200.0f / 600.0f * 100.0f);
      EXPECT_EQ(TextOf(kTextId), FormatDurationText(100, 2));
    }
    // The ends run 300, 300, 100, 0, so this is frame 4. The two later frames, already past the
    // end, must not ask for another refill.
    if (end <= 0 && zeroAt < 0) zeroAt = frame;
    if (c[kRefresh]) {
      EXPECT_EQ(frame, zeroAt) << "the refresh comes with the countdown's 0";
      ++refills;
      // Does what the screen does on a request: fetch the stats again, refill and clear the word.
      // Left set, the word would be counted again in frames 5 and 6.
      ClubStats s;
      GetClubStatsAtLevel(&s, 1);
      FillClubCard(c.data(), s, 1);
      c[kRefresh] = 0;
    }
  }
  EXPECT_EQ(refills, 1);
  EXPECT_EQ(c[kBoosted], 0);
  // With the boost over, the card is back to collecting for the next one: no cards held out of the
  // 5 needed.
  EXPECT_EQ(TextOf(kTextId), "0/5");
  EXPECT_FALSE(Shown(kBarId));
}

TEST_F(ClubCardTest, TwoPulseCallersInAFrameAdvanceItOnce) {
  tvFrame.lastClock = 1000;
  // An argument of 1 restarts the pulse at time 0, while 0 asks for a step.
  UpdatePulseAnimation(1);
  const int32_t* w = tvHandler_StateAtLeast(kUpdatePulseAnimationId, kPulseWords);
  ASSERT_NE(w, nullptr);
  for (int32_t frame = 1; frame <= 3; ++frame) {
    driver.Frame();
    // The clock differs from frame to frame but is the same for both calls below. After frame n
    // the pulse must therefore stand at n frame times, not 2n.
    tvFrame.lastClock += 16667;
    UpdatePulseAnimation(0);
    UpdatePulseAnimation(0);
    // The handler's state is made of 32-bit integers, and this word holds the bits of a float.
    EXPECT_FLOAT_EQ(std::bit_cast<float>(w[kPulseTime]), driver.FrameTime() * static_cast<float>(frame));
  }
  UpdatePulseAnimation(1);
  EXPECT_EQ(std::bit_cast<float>(w[kPulseTime]), 0.0f);
}

TEST_F(ClubCardTest, RowsShowTheirNeedAndAFullBarWithoutOne) {
  // Unlike the card tests, this one needs the handler's live words: FillClubRow is given the
  // handler's id, not a record, so a copy would never reach it.
  int32_t* r = tvHandler_StateAtLeast(kRoot, kRowWords);
  ASSERT_NE(r, nullptr);
  const std::pair<int32_t, int32_t> ids[] = {
      {kRowMarker, kMarker},   {kRowName, kNameId},       {kRowTypeName, kTypeId},      {kRowStatus, kStatusId},
      {kRowRarityB, kRarityBId}, {kRowRarityC, kRarityCId}, {kRowIcon, kIconId},         {kRowFill, kFillId},
      {kRowPlate, kCoverId},   {kRowProgress, kProgressId}, {kRowBackground, kBackgroundId}, {kRowBar, kBarId},
      {kRowBarText, kTextId},  {kRowLevelText, kLevelText}};
  // Overwrites the card's record with a row's layout, pointing the row's words at objects the
  // scene already has. The bar measured below is kBarId, not the card's fill.
  for (auto [word, id] : ids) r[word] = id;
  struct Case {
    const char* name;
    int32_t club, level, quantity;
    const char* status;
    const char* text;  // null: the progress group is hidden
    float bar;
    bool marker;
  };
  // A row knows nothing of the boost count: at level 3 club 1 has no upgrade row left and shows
  // the full text, where its card would count towards 5. Rows of clubs in progress show an empty
  // status instead of hiding it.
  const Case cases[] = {
      {"not owned", 1, 0, 0, "T924", nullptr, 0, false},
      {"starter club", 2, 1, 3, "T280", nullptr, 0, false},
      {"short of the need", 1, 1, 2, "", "2/4", 100, false},
      {"enough for the need", 1, 1, 5, "", "5/4", 200, true},
      {"a need of 0 is full", 1, 2, 1, "", "T691", 200, false},
      {"no next level", 1, 3, 1, "", "T691", 200, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    owned = {k.club, k.level, k.quantity, 0};
    tvUser.ownedClubs = &owned;
    tvUser.ownedClubCount = k.level > 0 ? 1 : 0;
    FillClubRow(kRoot, k.club);
    EXPECT_EQ(TextOf(kStatusId), k.status);
    EXPECT_EQ(Shown(kProgressId), k.text != nullptr);
    if (k.text) {
      EXPECT_EQ(TextOf(kTextId), k.text);
      EXPECT_FLOAT_EQ(tvPlace_Width(kBarId), k.bar);
      EXPECT_EQ(TextOf(kLevelText), std::to_string(k.level));
    }
    // A full bar alone does not light the marker. It needs a real requirement that is met, such as
    // 5 cards of 4; a need of 0 or a missing next level leaves it off.
    EXPECT_EQ(Shown(kMarker), k.marker);
  }
  // Capturing starts after the cases above, so only the unknown club can supply the message. No
  // club 999 exists in kTables.
  testkit::LogCapture log;
  FillClubRow(kRoot, 999);
  EXPECT_TRUE(log.Contains("club 999 is not in the Club table"));
}

TEST_F(ClubCardTest, TheMatchClubCardPlaysBoostedAboveTheMaximumBelowRarity6) {
  struct Case {
    int32_t club, level;
    bool boosted;
  } cases[] = {{1, 3, false}, {1, 4, true}, {3, 4, false}};
  // Both rarities have a maximum of 3. Club 1 at level 4 is above it and plays boosted, while club
  // 3 at level 4 has rarity 6 and simply shows a 4.
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "club " << k.club << " level " << k.level);
    tvMatchPlayers_Reset();
    MatchPlayerRecord& p = tvMatchPlayers[0];
    p.clubs[0] = k.club;
    p.levels[0] = k.level;
    // Set to something other than slot 0, so that selecting slot 0 is a change of slot.
    p.currentSlot = -1;
    SelectClubSlot(0);
    EXPECT_EQ(Shown(kHudBadge), k.boosted);
    EXPECT_EQ(Shown(kHudLevel), !k.boosted);
    if (!k.boosted) {
      EXPECT_EQ(TextOf(kHudLevel), std::to_string(k.level));
    }
  }
}

}  // namespace
