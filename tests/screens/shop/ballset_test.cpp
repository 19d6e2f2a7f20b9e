// The ball set pop-ups in the pop-up fixture: 1849 out of a match (packs, purchase rows,
// the shortfall, PurchaseBall and SelectBallSet) and 1851 in one (buying with "InMatch"
// into the player's record and putting the balls in play).
#include "../popupfixture.h"

#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/ids.h"
#include "game/data/matchrecords.h"
#include "game/data/rootstate.h"
#include "game/data/user.h"
#include "game/match/ballgrid.h"
#include "game/match/matchstates.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "screens/shop/ballset.h"
#include "testkit/callanswer.h"

#include <array>
#include <bit>
#include <string>
#include <vector>

namespace {
using namespace popupfixture;

constexpr int32_t kSelect = kBallSetSelectId, kInMatch = kBallSetInMatchId;
// Balls: 1 the starter, 2 coins (100 a pack of 10), 4 gems (20 a pack of 5, 3 a ball),
// 5 both (20 gems and 100 coins a pack of 5), 6 a pack of no balls, 33 the golden-shot ball.
constexpr int32_t kStarter = 1, kCoinBall = 2, kGemBall = 4, kBothBall = 5, kNoPack = 6, kGolden = 33;

// The out-of-match pop-up's objects (1849) and the in-match one's (1851).
struct Objects {
  int32_t panel, sizer, purchaseArea, packs, count, progress, frame, fill, select, list, firstRow, countFx, close;
};
// The braces fill Objects by position, so a field added or moved in the struct shifts the ids
// behind it in both kOut and kIn without a compile error.
constexpr Objects kOut{32752, 32753, 32767, 32890, 32891, 32889, 32882, 32884, 32893, 32776, 32777, 32880, 32759};
constexpr Objects kIn{32924, 32925, 32947, 33060, 33061, 33059, 33052, 33054, 33063, 32949, 32950, 33050, 32940};
constexpr int32_t kRowParts = 5;  // background, pack, quantity, price, icon
constexpr int32_t kUseGroup = 32930, kUseButton = 32931;
// The three row objects take the ids from firstRow, and the parts follow, five to a row. For kOut,
// row 1's price is 32777 + 3 + 1 * 5 + 3 = 32788.
int32_t RowPart(const Objects& o, int32_t row, int32_t part) { return o.firstRow + 3 + row * kRowParts + part; }

void AddPopupObjects(const Objects& o, bool inMatch) {
  auto add = [](int32_t id, uint8_t type, int32_t parent = 0) { pfExtraObjects.push_back({id, type, parent}); };
  for (int32_t id : {o.panel, o.countFx}) add(id, kObjTransform);
  for (int32_t id : {o.sizer, o.frame, o.fill}) add(id, kObjImage);
  for (int32_t id : {o.packs, o.count, o.progress}) add(id, kObjText);
  add(o.list, 1);
  for (int32_t row = 0; row < 3; ++row) {
    add(o.firstRow + row, 1, o.list);
    // Eight words of 4 bytes for the row's own state. SetUp stores the ids of the row's five parts
    // in words 1 to 5, so the block can't be smaller than six words.
    pfStandIns.push_back({o.firstRow + row, nullptr, nullptr, 8 * 4});
    pfStandIns.push_back({RowPart(o, row, 0), nullptr, nullptr, 8 * 4});  // the background's disable word
    add(RowPart(o, row, 0), kObjImage);
    for (int32_t part = 1; part < 4; ++part) add(RowPart(o, row, part), kObjText);
    add(RowPart(o, row, 4), kObjImage);
  }
  // The list is registered both as an object and as a button: the rows hang below it, and PressRow
  // reports a click through its button words.
  for (int32_t button : {o.select, o.list, o.close}) pfExtraButtons.push_back(button);
  pfExtraButtons.push_back(inMatch ? 33019 : 32846);  // the attribute list
  for (int32_t id : inMatch ? std::vector<int32_t>{32929, 33070, 33071, 33092}
                            : std::vector<int32_t>{32757, 32772, 32900, 32901, 32915})
    add(id, kObjText);
  for (int32_t id : inMatch ? std::vector<int32_t>{33041, 33047, 33048, 33081}
                            : std::vector<int32_t>{32868, 32875, 32876, 32878, 32904})
    add(id, kObjTransform);
  add(inMatch ? 33042 : 32869, kObjMaterial);
  add(inMatch ? 33073 : 32903, kObjImage);
  if (inMatch) {
    add(kUseGroup, 1);
    pfExtraButtons.push_back(kUseButton);
  }
}

// Other states' words the pop-ups write.
const std::vector<std::pair<int32_t, int32_t>> kOtherBlocks = {
    {matchid::kTurn, 18}, {459, 40},  {852, 20},  {2258, 32}, {2259, 8},  {2261, 10}, {2262, 32},
    {2263, 8},            {2266, 12}, {2267, 69}, {2268, 24}, {1936, 10}, {1528, 20}, {1934, 4}, {2288, 62}};

// The out-of-match and in-match pop-ups run against a small ball table, a text table that names
// its own indexes, and one owned ball row. A test sets the wallet and the owned balls, opens a
// pop-up with OpenSelect or OpenInMatch, presses a row or button for one step, then reads back the
// texts, the state words and the bodies of the calls sent.
class BallSetTest : public PopupFixture {
 protected:
  static void SetUpTestSuite() {
    AddPopupObjects(kOut, false);
    AddPopupObjects(kIn, true);
    for (const auto& [id, words] : kOtherBlocks) pfStandIns.push_back({id, nullptr, nullptr, static_cast<uint32_t>(words * 4)});
    std::sort(pfExtraObjects.begin(), pfExtraObjects.end(), [](const PfObject& a, const PfObject& b) { return a.id < b.id; });
  }
  // The lists are shared state that outlives this suite, so they are emptied for whichever suite
  // runs next in the same program.
  static void TearDownTestSuite() {
    pfExtraObjects.clear();
    pfExtraButtons.clear();
    pfStandIns.clear();
  }
  void SetUp() override {
    PopupFixture::SetUp();
    tvStr_CreateHeap();
    // Each text is its own index, so an expectation such as "T943" says which entry the screen
    // picked. The entries replaced below carry a format, to show the number put into them.
    for (int32_t i = 0; i < 1400; ++i) texts[static_cast<size_t>(i)] = "T" + std::to_string(i);
    texts[736] = "%i balls";
    texts[737] = "x%i";
    texts[944] = "%i packs";
    // The pointers are taken after the last text is replaced: assigning to a std::string can move
    // its buffer, which would leave an earlier c_str() dangling.
    for (int32_t i = 0; i < 1400; ++i) pointers[static_cast<size_t>(i)] = texts[static_cast<size_t>(i)].c_str();
    tvLocalizedTexts = {pointers.data(), 1400};
    // The inline icons' state is read as an array of strings, coin first and gem second. Prices
    // end in these marks, so a test sees the currency in the text.
    auto* icons = reinterpret_cast<DynString*>(tvHandler_StateById(kInlineIconsId));
    tvStr_Assign(&icons[0], "<coin>");
    tvStr_Assign(&icons[1], "<gem>");
    // The two reference texts get their own id as colour, so a price's colour tells which one it
    // was taken from: 220 for a price the wallet can pay, 227 for one it can't.
    for (int32_t text : {220, 227})
      tvObj_SetField<uint32_t>(tvGui_Object(text), objfield::kTextColour, 0xFF000000u | static_cast<uint32_t>(text));
    // Rows are indexed by ball id, so 34 rows are needed to reach the golden-shot ball at 33. Ids
    // not filled in below stay zeroed.
    tvGameData.balls.rows.assign(34, BallRow{});
    tvGameData.balls.count = 34;
    auto ball = [](int32_t id, int32_t pack, int32_t soft, int32_t hard, int32_t single) {
      BallRow& b = tvGameData.balls.rows[static_cast<size_t>(id)];
      b.textId = 1000 + id, b.enabled = 1, b.ballPackQuantity = pack;
      b.costSoftCurrency = soft, b.costHardCurrency = hard, b.cost1Ball = single;
    };
    ball(kStarter, 10, 0, 0, 0);
    ball(kCoinBall, 10, 100, 0, 0);
    ball(kGemBall, 5, 0, 20, 3);
    ball(kBothBall, 5, 100, 20, 3);
    ball(kNoPack, 0, 100, 0, 0);
    ball(kGolden, 1, 0, 0, 0);
    // Sixteen rows, because SetPacks writes the rows at indexes 13, 14 and 15.
    tvGameData.settings.rows.assign(16, SettingsRow{});
    tvGameData.settings.count = 16;
    SetPacks(1, 3, 10);
    tvGlobalValue_Set(41, static_cast<float>(kStarter));
    // A frame 200 wide makes the fill easy to check: 2 balls of a pack of 5 give 200 * 2 / 5 = 80.
    for (int32_t frame : {kOut.frame, kIn.frame}) tvPlace_SetWidth(frame, 200.0f);
    // Links each row to its parts: word 1 holds the background's id, then pack, quantity, price
    // and icon up to word 5.
    for (const Objects* o : {&kOut, &kIn})
      for (int32_t row = 0; row < 3; ++row)
        for (int32_t part = 0; part < kRowParts; ++part) Word(o->firstRow + row, 1 + part) = RowPart(*o, row, part);
    tvMatchPlayers_Reset();
    tvActiveBag = {};
  }
  void TearDown() override {
    // The pop-up is closed first, while the tables, texts and owned balls it may still read are in
    // place.
    RequestPopup(0, 60);
    tvGameData_Reset();
    tvGlobalValue_Clear();
    tvMatchPlayers_Reset();
    // This points into the fixture's own member, which dies with the test, so it must not be left
    // behind. The same holds for tvLocalizedTexts below.
    tvUser.ownedBalls = nullptr;
    tvUser.ownedBallCount = 0;
    tvUser.gems = tvUser.coins = 0;
    tvUser.goldenShotCredits = tvUser.goldenShotFreePremiumCredits = 0;
    tvUser.selectedLocker = 0;
    tvUserPoll = {};
    tvPollers.equipmentCount = 0;
    tvMatchHud = {};
    tvActiveBag = {};
    // Stored strings outlast a test, and the in-match purchase writes both of these.
    Plat_SetStoredString("boughtball", "");
    Plat_SetStoredString("selectedBall", "");
    tvLocalizedTexts = {nullptr, 0};
    tvStr_ResetHeap();
    PopupFixture::TearDown();
  }
  // Sets the pack counts the rows sell. Out of a match they belong to rows 0, 1 and 2; in a match
  // row 0 is the single ball and the first two counts move to rows 1 and 2.
  static void SetPacks(int32_t a, int32_t b, int32_t c) {
    for (int32_t i = 0; i < 3; ++i) tvGameData.settings.rows[static_cast<size_t>(13 + i)] = {13 + i, static_cast<float>(i == 0 ? a : i == 1 ? b : c)};
  }
  // Makes this the user's one owned ball. The user holds a pointer to the member, so a test can
  // change owned.quantity later to play the effect of a server reply.
  void Own(int32_t ball, int32_t quantity) {
    owned = {ball, quantity};
    tvUser.ownedBalls = &owned;
    tvUser.ownedBallCount = 1;
  }
  // The words are written before the request, so the pop-up finds its ball and permissions when it
  // opens.
  void OpenSelect(int32_t ball, int32_t selectAllowed = 1, int32_t purchaseAllowed = 1) {
    Word(kSelect, ballsetselect::kBall) = ball;
    Word(kSelect, ballsetselect::kSelectAllowed) = selectAllowed;
    Word(kSelect, ballsetselect::kPurchaseAllowed) = purchaseAllowed;
    RequestPopup(kSelect, 40);
  }
  // The pair goes in slot 3 rather than slot 0, so a test can tell that the pop-up looked the ball
  // up in the player's inventory.
  void OpenInMatch(int32_t ball, int32_t inventory) {
    tvMatchPlayers[0].inventory[3] = {ball, inventory};
    Word(kInMatch, ballsetmatch::kBall) = ball;
    Word(kInMatch, ballsetmatch::kSelectAllowed) = 0;
    RequestPopup(kInMatch, 40);
  }
  // The row index is set along with the click flag and both are cleared after one step. Left up,
  // the flag would press the row again on the next step. The value goes back to -1 because 0 is a
  // real row.
  void PressRow(const Objects& o, int32_t row) {
    Word(o.list, kBtnClickedValue) = row;
    Word(o.list, kBtnClicked) = 1;
    Step(1);
    Word(o.list, kBtnClicked) = 0;
    Word(o.list, kBtnClickedValue) = -1;
  }
  void Press(int32_t button) {
    Word(button, kBtnClicked) = 1;
    Step(1);
    Word(button, kBtnClicked) = 0;
  }
  static std::string TextOf(int32_t id) {
    DynString s{};
    tvObj_GetTextStr(&s, id);
    return tvStr_Text(&s);
  }
  static bool Shown(int32_t id) { return tvGui_Object(id)->visible != 0; }
  static uint32_t Colour(int32_t id) { return tvObj_Field<uint32_t>(tvGui_Object(id), objfield::kTextColour); }
  // The count is a float kept in an integer word, so its bits are reinterpreted rather than
  // converted. The two pop-ups keep it at different word indexes.
  static float ShownCount(int32_t popup) {
    return std::bit_cast<float>(Word(popup, popup == kSelect ? ballsetselect::kShownCount : ballsetmatch::kShownCount));
  }
  // The data objects of the calls of one service, oldest first.
  static std::vector<std::string> Bodies(const std::string& service) {
    std::vector<std::string> out;
    const std::string all = Calls(), head = "\"Service\":\"" + service + "\",\"Data\":{";
    for (size_t at = all.find(head); at != std::string::npos; at = all.find(head, at + 1)) {
      // The body ends at the first closing brace, so this works for flat data objects; a nested
      // object would be cut short.
      const size_t from = at + head.size(), end = all.find('}', from);
      out.push_back(all.substr(from, end - from));
    }
    return out;
  }

  std::array<std::string, 1400> texts;
  std::array<const char*, 1400> pointers{};
  OwnedBallList owned{};
};

// The pack line counts the full packs before the one in the bar, which is (count - 1) / pack size
// for a count above 0. With packs of 5, 7 balls give 1 pack and 2/5, and 10 give 1 pack and 5/5
// rather than 2 packs and 0/5. T943 and T735 are the texts for exactly one pack and one ball; zero
// takes the plural.
TEST_F(BallSetTest, PacksShowFullPacksBeforeTheCurrentOneAndAnExactMultipleAsAFullPack) {
  struct Case {
    int32_t ball, count;
    const char* packs;
    const char* progress;
    float fill;
    const char* countText;
  } cases[] = {
      {kGemBall, 10, "T943", "5/5", 200.0f, "10 balls"},  // an exact multiple: one full pack before a full one
      {kGemBall, 15, "2 packs", "5/5", 200.0f, "15 balls"},
      {kGemBall, 7, "T943", "2/5", 80.0f, "7 balls"},
      {kGemBall, 5, "0 packs", "5/5", 200.0f, "5 balls"},
      {kGemBall, 1, "0 packs", "1/5", 40.0f, "T735"},
      {kGemBall, 0, "0 packs", "0/5", 0.0f, "0 balls"},
      {kCoinBall, 0, "0 packs", "0/10", 0.0f, "0 balls"},  // not owned
      {kNoPack, 4, "0 packs", "0/0", 0.0f, "4 balls"},     // a pack of no balls divides nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ball) + " x " + std::to_string(c.count));
    if (c.count > 0) Own(c.ball, c.count);
    OpenSelect(c.ball);
    ASSERT_TRUE(Active(kSelect));
    EXPECT_EQ(Word(kSelect, ballsetselect::kCount), c.count);
    EXPECT_EQ(TextOf(kOut.packs), c.packs);
    EXPECT_EQ(TextOf(kOut.progress), c.progress);
    EXPECT_FLOAT_EQ(tvPlace_Width(kOut.fill), c.fill);
    EXPECT_EQ(TextOf(kOut.count), c.countText);
    EXPECT_TRUE(Shown(kOut.packs));
    RequestPopup(0, 60);
    // Drops the ownership again, so that a following case with count 0 really starts with a ball
    // the user doesn't own.
    tvUser.ownedBallCount = 0;
  }
}

TEST_F(BallSetTest, TheStarterSellsNothingAndTheGoldenBallCountsItsCredits) {
  OpenSelect(kStarter);
  EXPECT_EQ(TextOf(kOut.packs), "T975");
  EXPECT_FALSE(Shown(kOut.purchaseArea));
  EXPECT_FLOAT_EQ(tvPlace_Height(kOut.sizer), 1070.0f);
  // The panel moves with its height: -535 is minus half of 1070. The shown purchase area adds 600,
  // which gives the 1670 below.
  EXPECT_FLOAT_EQ(tvObj_Field<float>(tvGui_Object(kOut.panel), objfield::kXformPosition + 4), -535.0f);
  RequestPopup(0, 60);
  OpenSelect(kGemBall);
  EXPECT_TRUE(Shown(kOut.purchaseArea));
  EXPECT_FLOAT_EQ(tvPlace_Height(kOut.sizer), 1670.0f);
  RequestPopup(0, 60);

  // Not owned: the credits, else the free premium credits; the pack texts hidden.
  for (const auto& [credits, free, count] : {std::tuple{4, 9, 4}, std::tuple{0, 9, 9}}) {
    // The two credits are not added together: 4 and 9 count as 4, and the free premium ones stand
    // in when the first is 0.
    tvUser.goldenShotCredits = credits;
    tvUser.goldenShotFreePremiumCredits = free;
    OpenSelect(kGolden);
    EXPECT_EQ(Word(kSelect, ballsetselect::kCount), count);
    EXPECT_FALSE(Shown(kOut.packs));
    EXPECT_FALSE(Shown(kOut.count));
    EXPECT_FLOAT_EQ(tvObj_Field<float>(tvGui_Object(kOut.countFx), objfield::kXformPosition), 0.0f);
    RequestPopup(0, 60);
  }
}

TEST_F(BallSetTest, PurchaseRowsPriceTheirPacksInTheBallsCurrencyAndColourWhatTheWalletCannotPay) {
  struct Case {
    int32_t ball;
    int64_t gems, coins;
    const char* packs[3];
    const char* quantity[3];
    const char* price[3];
    uint32_t colour[3];
  } cases[] = {
      // Equal gems are enough.
      {kGemBall, 60, 0, {"T943", "3 packs", "10 packs"}, {"x5", "x15", "x50"}, {"20<gem>", "60<gem>", "200<gem>"}, {220, 220, 227}},
      {kCoinBall, 0, 150, {"T943", "3 packs", "10 packs"}, {"x10", "x30", "x100"}, {"100<coin>", "300<coin>", "1,000<coin>"}, {220, 227, 227}},
      // Beyond 32 bits the wallet still pays.
      {kGemBall, int64_t{1} << 40, 0, {"T943", "3 packs", "10 packs"}, {"x5", "x15", "x50"}, {"20<gem>", "60<gem>", "200<gem>"}, {220, 220, 220}},
  };
  // A row sells packs times pack size at packs times the pack price: 3 packs of ball 4 are 15
  // balls for 60 gems, which a wallet of 60 just pays, while 200 for 10 packs takes colour 227.
  // The wallet of 2^40 has its low 32 bits clear, so cutting it to 32 bits would read 0 and turn
  // each price to 227.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ball);
    tvUser.gems = c.gems;
    tvUser.coins = c.coins;
    OpenSelect(c.ball);
    for (int32_t row = 0; row < 3; ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(TextOf(RowPart(kOut, row, 1)), c.packs[row]);
      EXPECT_EQ(TextOf(RowPart(kOut, row, 2)), c.quantity[row]);
      EXPECT_EQ(TextOf(RowPart(kOut, row, 3)), c.price[row]);
      EXPECT_EQ(Colour(RowPart(kOut, row, 3)), 0xFF000000u | c.colour[row]);
      EXPECT_FLOAT_EQ(tvPlace_Height(RowPart(kOut, row, 0)), 480.0f);
    }
    RequestPopup(0, 60);
  }
}

TEST_F(BallSetTest, AShortWalletOpensTheShortfallGemsFirstAndEnoughSendsThePurchase) {
  struct Case {
    const char* name;
    int32_t ball, row;
    int64_t gems, coins;
    int32_t missing, inGems;  // -1: no shortfall
    const char* body;
  } cases[] = {
      {"gems short", kGemBall, 1, 59, 0, 1, 1, nullptr},
      {"both prices: the gems it shows", kBothBall, 1, 10, 1000, 50, 1, nullptr},
      {"coins short", kCoinBall, 1, 1000, 299, 1, 0, nullptr},
      // A set with both prices is bought with its gems alone.
      {"both prices, no coins", kBothBall, 1, 60, 0, -1, 0, "\"Id\":5,\"Quantity\":3,\"BallPurchaseType\":2"},
      {"equal gems", kGemBall, 1, 60, 0, -1, 0, "\"Id\":4,\"Quantity\":3,\"BallPurchaseType\":2"},
      {"coins", kCoinBall, 2, 0, 1000, -1, 0, "\"Id\":2,\"Quantity\":10,\"BallPurchaseType\":2"},
  };
  // The shortfall is the row's price less the wallet in the currency shown. Ball 5 at 3 packs
  // needs 60 gems, so 10 gems leave 50 missing even though 1000 coins would cover its 300. In the
  // sent body Quantity is the number of packs, not balls, with BallPurchaseType 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both resets matter between cases: old calls would show up in Bodies, and a call id still
    // waiting for its reply would keep the row from sending.
    tvBackend_Reset();
    tvUserPoll = {};
    tvUser.gems = c.gems;
    tvUser.coins = c.coins;
    // Cleared so that the 1 checked after a purchase comes from this case.
    Word(1936, 7) = Word(1528, 19) = 0;
    OpenSelect(c.ball);
    PressRow(kOut, c.row);
    Step(40);
    if (c.missing >= 0) {
      EXPECT_TRUE(Active(matchoptions::kCurrency));
      EXPECT_EQ(Word(matchoptions::kCurrency, matchoptions::kMissing), c.missing);
      EXPECT_EQ(Word(matchoptions::kCurrency, matchoptions::kGems), c.inGems);
      EXPECT_TRUE(Bodies("User/PurchaseBall").empty());
    } else {
      ASSERT_EQ(Bodies("User/PurchaseBall"), std::vector<std::string>{c.body});
      EXPECT_GT(tvUserPoll.callId, 0);
      EXPECT_EQ(Word(1936, 7), 1);
      EXPECT_EQ(Word(1528, 19), 1);
      EXPECT_TRUE(Active(kSelect));  // a purchase keeps the pop-up open
      // Another row while the reply is out sends nothing.
      PressRow(kOut, 0);
      EXPECT_EQ(Bodies("User/PurchaseBall").size(), 1u);
    }
    RequestPopup(0, 60);
  }
}

// A pack count below 1 is a single ball: shown, priced at Cost1Ball gems, checked and
// bought as one; the pack line stays empty.
TEST_F(BallSetTest, APackCountBelowOneIsASingleBallShownCheckedAndBoughtAsOne) {
  for (int32_t packs : {0, -4}) {
    SCOPED_TRACE(packs);
    tvBackend_Reset();
    tvUserPoll = {};
    SetPacks(packs, 3, 10);
    // Two gems against a price of 3 leave 1 missing; the 1000 coins don't help, as a single ball
    // is paid in gems.
    tvUser.gems = 2;
    tvUser.coins = 1000;
    OpenSelect(kBothBall);
    EXPECT_EQ(TextOf(RowPart(kOut, 0, 1)), "");
    EXPECT_EQ(TextOf(RowPart(kOut, 0, 2)), "T1399");
    EXPECT_EQ(TextOf(RowPart(kOut, 0, 3)), "3<gem>");
    // 0xE3 is 227, the colour of a price the wallet can't pay.
    EXPECT_EQ(Colour(RowPart(kOut, 0, 3)), 0xFF0000E3u);  // 2 gems cannot pay it
    PressRow(kOut, 0);
    Step(40);
    EXPECT_TRUE(Active(matchoptions::kCurrency));
    EXPECT_EQ(Word(matchoptions::kCurrency, matchoptions::kMissing), 1);
    EXPECT_EQ(Word(matchoptions::kCurrency, matchoptions::kGems), 1);
    EXPECT_TRUE(Bodies("User/PurchaseBall").empty());
    RequestPopup(0, 60);
    tvUser.gems = 3;
    OpenSelect(kBothBall);
    PressRow(kOut, 0);
    EXPECT_EQ(Bodies("User/PurchaseBall"), std::vector<std::string>{"\"Id\":5,\"Quantity\":1,\"BallPurchaseType\":1"});
    RequestPopup(0, 60);
  }
}

TEST_F(BallSetTest, TheReadPurchaseRefreshesAndTheCountRunsUpFromAPackBelow) {
  tvUser.gems = 100;
  Own(kGemBall, 7);
  OpenSelect(kGemBall);
  EXPECT_FLOAT_EQ(ShownCount(kSelect), 7.0f);  // no count animation on the first show
  PressRow(kOut, 0);
  ASSERT_GT(tvUserPoll.callId, 0);
  Step(5);
  EXPECT_EQ(Word(kSelect, ballsetselect::kRefresh), 1);  // waits for the reply
  // Plays the reply by hand: the owned row changes and the call id drops to 0, which is what the
  // pending refresh waits for.
  owned.quantity = 12;
  tvUserPoll.callId = 0;
  Step(1);
  EXPECT_EQ(Word(kSelect, ballsetselect::kCount), 12);
  // From count - P = 7 toward 12 at a pack (5 balls) a second.
  EXPECT_NEAR(ShownCount(kSelect), 7.0f + 5.0f * kDt, 1e-4f);
  EXPECT_EQ(TextOf(kOut.progress), "2/5");
  Step(30);
  EXPECT_NEAR(ShownCount(kSelect), 7.0f + 5.0f * 31.0f * kDt, 1e-3f);
  EXPECT_EQ(TextOf(kOut.count), "12 balls");  // the count itself is shown at once
  Step(9);  // past 10: a full pack in the bar
  // The shown count has passed 10, an exact multiple of 5, so the bar is full with one pack before
  // it. It ends at 12: two packs and 2/5.
  EXPECT_EQ(TextOf(kOut.progress), "5/5");
  EXPECT_EQ(TextOf(kOut.packs), "T943");
  Step(30);
  EXPECT_FLOAT_EQ(ShownCount(kSelect), 12.0f);
  EXPECT_EQ(TextOf(kOut.progress), "2/5");
  EXPECT_EQ(TextOf(kOut.packs), "2 packs");
}

TEST_F(BallSetTest, SelectSendsTheBallSetForTheCurrentBagAndCloses) {
  Own(kGemBall, 3);
  // The locker index counts from 0 and the sent BagId from 1, so locker 2 goes out as bag 3.
  tvUser.selectedLocker = 2;
  OpenSelect(kGemBall);
  EXPECT_TRUE(Shown(kOut.select));
  Press(kOut.select);
  Step(40);
  EXPECT_EQ(Bodies("User/SelectBallSet"), std::vector<std::string>{"\"BallSetId\":4,\"BagId\":3"});
  EXPECT_EQ(tvPollers.equipmentCount, 1);
  EXPECT_FALSE(Active(kSelect));
  EXPECT_EQ(Word(matchid::kTurn, matchword::kBallRefresh), 1);

  // No balls: the select button is disabled; select not allowed: hidden.
  tvUser.ownedBallCount = 0;
  OpenSelect(kGemBall);
  EXPECT_EQ(Word(kOut.select, kBtnDisabled), 1);
  RequestPopup(0, 60);
  OpenSelect(kGemBall, 0);
  EXPECT_FALSE(Shown(kOut.select));
}

TEST_F(BallSetTest, InAMatchTheBoughtBallsJoinThePlayersPairAndGoInPlay) {
  tvUser.gems = 50;
  // Both words start at 1 so that the zeros checked at the end show that putting the ball in play
  // cleared them.
  Word(2262, 27) = 1;
  Word(2267, 30) = 1;
  OpenInMatch(kGemBall, 3);
  ASSERT_TRUE(Active(kInMatch));
  EXPECT_EQ(Word(kInMatch, ballsetmatch::kInventoryIndex), 3);
  EXPECT_EQ(Word(kInMatch, ballsetmatch::kCount), 3);
  EXPECT_EQ(TextOf(RowPart(kIn, 0, 2)), "T1399");
  EXPECT_EQ(TextOf(RowPart(kIn, 0, 3)), "3<gem>");  // the single ball costs Cost1Ball gems
  EXPECT_EQ(TextOf(RowPart(kIn, 1, 3)), "20<gem>");
  EXPECT_EQ(Word(RowPart(kIn, 1, 0), kBtnBlocked), 0);
  // In a match a row that costs too much is blocked, where the other pop-up would open the
  // shortfall.
  EXPECT_EQ(Word(RowPart(kIn, 2, 0), kBtnBlocked), 1);  // 3 packs, 60 gems: more than the wallet
  EXPECT_FALSE(Shown(kUseGroup));

  PressRow(kIn, 1);
  ASSERT_EQ(Bodies("User/PurchaseBall"),
            std::vector<std::string>{"\"Id\":4,\"Quantity\":1,\"BallPurchaseType\":2,\"InMatch\":true"});
  // One pack of 5 joins the 3 balls at once, before the server has answered. The refused purchase
  // test covers taking them back.
  EXPECT_EQ(tvMatchPlayers[0].inventory[3].quantity, 8);
  EXPECT_EQ(Word(kInMatch, ballsetmatch::kBought), 1);
  EXPECT_EQ(Word(459, 35), 1);
  EXPECT_TRUE(Shown(kUseGroup));
  char stored[16];
  EXPECT_STREQ(Plat_GetStoredString("boughtball", stored, sizeof stored), "true");
  // The pop-up reads the reply itself; the count runs up from count - P.
  testkit::AnswerCall(tvUserPoll.callId, 200, R"({"User":{"Wallet":{"Gems":{"Total":80}}}})");
  Step(1);
  EXPECT_EQ(tvUserPoll.callId, 0);
  EXPECT_NEAR(ShownCount(kInMatch), 3.0f, 0.2f);
  // The run from 3 to 8 is one pack, which takes a second; 70 steps outlast it.
  Step(70);
  EXPECT_FLOAT_EQ(ShownCount(kInMatch), 8.0f);

  Press(kUseButton);
  Step(40);
  EXPECT_FALSE(Active(kInMatch));
  EXPECT_FALSE(Shown(kUseGroup));
  EXPECT_EQ(tvMatchPlayers[0].selectedBall, kGemBall);
  EXPECT_EQ(Word(852, 16), kGemBall);
  EXPECT_EQ(Word(2288, 39), 3);  // the basket: 8 balls, one full pack and 3 in play
  EXPECT_EQ(Word(2262, 27), 0);
  EXPECT_EQ(Word(2267, 30), 0);
  EXPECT_STREQ(Plat_GetStoredString("selectedBall", stored, sizeof stored), "4");
}

TEST_F(BallSetTest, InAMatchTheSingleBallBuysOneAndAShortWalletDoesNothing) {
  tvUser.gems = 3;
  OpenInMatch(kGemBall, 0);
  PressRow(kIn, 1);  // 20 gems: ignored
  EXPECT_TRUE(Bodies("User/PurchaseBall").empty());
  EXPECT_FALSE(Active(matchoptions::kCurrency));
  PressRow(kIn, 0);
  EXPECT_EQ(Bodies("User/PurchaseBall"),
            std::vector<std::string>{"\"Id\":4,\"Quantity\":1,\"BallPurchaseType\":1,\"InMatch\":true"});
  EXPECT_EQ(tvMatchPlayers[0].inventory[3].quantity, 1);
  EXPECT_EQ(Word(kInMatch, ballsetmatch::kJustBought), 1);

  // The close button with the offer up still puts the ball in play, on the drawer's side.
  Press(kIn.close);
  Step(40);
  EXPECT_FALSE(Active(kInMatch));
  EXPECT_EQ(tvMatchPlayers[0].selectedBall, kGemBall);
  EXPECT_EQ(Word(2266, 6), 1);
}

// In a match too a row charges only the currency it shows, and a pack count below 1 sells
// a single ball.
TEST_F(BallSetTest, InAMatchARowNeedsOnlyItsOwnCurrencyAndNoPacksIsASingleBall) {
  // 20 gems pay one pack of ball 5 and there are no coins, so a row that also asked for the 100
  // coin price would be blocked here.
  tvUser.gems = 20;
  tvUser.coins = 0;
  OpenInMatch(kBothBall, 0);
  EXPECT_EQ(TextOf(RowPart(kIn, 1, 3)), "20<gem>");
  EXPECT_EQ(Word(RowPart(kIn, 1, 0), kBtnBlocked), 0);
  PressRow(kIn, 1);
  EXPECT_EQ(Bodies("User/PurchaseBall"),
            std::vector<std::string>{"\"Id\":5,\"Quantity\":1,\"BallPurchaseType\":2,\"InMatch\":true"});
  EXPECT_EQ(tvMatchPlayers[0].inventory[3].quantity, 5);
  RequestPopup(0, 60);

  tvBackend_Reset();
  tvUserPoll = {};
  // The first count belongs to row 1 in a match, so 0 turns that row into a second single ball, at
  // 3 gems instead of 20.
  SetPacks(0, 3, 10);
  tvUser.gems = 3;
  OpenInMatch(kBothBall, 0);
  EXPECT_EQ(TextOf(RowPart(kIn, 1, 2)), "T1399");
  EXPECT_EQ(TextOf(RowPart(kIn, 1, 3)), "3<gem>");
  PressRow(kIn, 1);
  EXPECT_EQ(Bodies("User/PurchaseBall"),
            std::vector<std::string>{"\"Id\":5,\"Quantity\":1,\"BallPurchaseType\":1,\"InMatch\":true"});
  EXPECT_EQ(tvMatchPlayers[0].inventory[3].quantity, 1);
}

TEST_F(BallSetTest, InAMatchARefusedPurchaseTakesTheBallsBackAndWithdrawsTheOffer) {
  tvUser.gems = 50;
  OpenInMatch(kGemBall, 3);
  PressRow(kIn, 1);
  ASSERT_EQ(tvMatchPlayers[0].inventory[3].quantity, 8);
  ASSERT_TRUE(Shown(kUseGroup));
  // The refusal takes two replies to settle. The failed purchase sets kRefused and sends a new
  // request for the user; the balls are taken back, 8 - 5 = 3, when that second request is
  // answered.
  testkit::AnswerCall(tvUserPoll.callId, 500, "");
  Step(1);
  // The user is asked for again; the refresh waits for that.
  ASSERT_GT(tvUserPoll.callId, 0);
  EXPECT_EQ(Word(kInMatch, ballsetmatch::kRefused), 1);
  testkit::AnswerCall(tvUserPoll.callId, 200, R"({"User":{"Wallet":{"Gems":{"Total":50}}}})");
  Step(1);
  EXPECT_EQ(tvMatchPlayers[0].inventory[3].quantity, 3);
  EXPECT_EQ(Word(kInMatch, ballsetmatch::kCount), 3);
  // A refresh after a purchase would start the count a pack lower and run it up; after a refusal
  // it goes straight to the true count.
  EXPECT_FLOAT_EQ(ShownCount(kInMatch), 3.0f);  // no count runs up
  EXPECT_EQ(Word(kInMatch, ballsetmatch::kBought), 0);
  EXPECT_FALSE(Shown(kUseGroup));
  Press(kIn.close);
  Step(40);
  EXPECT_EQ(tvMatchPlayers[0].selectedBall, 0);  // nothing was put in play
}

TEST_F(BallSetTest, ABallOutsideTheTableClosesAtOnce) {
  // The table has 34 rows, so 99 is past its end and -3 below its start. The -3 is also in the
  // player's inventory, so finding the ball there isn't enough to keep the pop-up open.
  OpenSelect(99);
  EXPECT_FALSE(Active(kSelect));
  OpenInMatch(-3, 1);
  EXPECT_FALSE(Active(kInMatch));
  EXPECT_TRUE(Bodies("User/PurchaseBall").empty());
}

}  // namespace
