/*
 * Runs two ball set pop-ups, one out of a match and one during it, through the same steps. A View
 * joins a pop-up's object ids and word numbers with the inMatch flag. Run drives it: Enter and
 * SetUp fill the panel, Update handles clicks and animation, and the exit releases the model. A
 * purchase sets the refresh word, and SetUp runs again once no user-data call is pending. In a
 * match the balls are added at the click, so a refusal makes that second SetUp take them back.
 */
#include "screens/shop/ballset.h"

#include "engine/handler.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/random.h"
#include "engine/str.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "game/match/ballgrid.h"
#include "game/match/balllists.h"
#include "game/match/matchstates.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/motion.h"
#include "gui/obj.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/ballcalls.h"
#include "render/mdlobj.h"
#include "render/mdlservice.h"
#include "screens/account/account.h"
#include "screens/shop/shopblock.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <span>

// A pack size below 1 cannot divide a count, so it gives no packs and no progress. The size is
// passed through unchanged, and ShowPacks tests it again before dividing by it.
BallSetPacks BallSetPackView(int32_t count, int32_t packSize) {
  if (packSize < 1) return {0, 0, packSize};
  const BallStock s = BallGrid_Stock(count, packSize, false);
  return {s.packs, s.rest, packSize};
}

namespace {
constexpr int32_t kFirstPackSetting = 13;
// A missing row, or a value that is not finite, negative or above one million, gives 0, which
// BallSetRowOffer turns into a single-ball offer. Fractions are cut: 2.9 gives 2 and 0.5 gives 0.
int32_t PackSetting(int32_t row) {
  const SettingsRow* s = tvGameData.settings.Get(row);
  if (!s || !std::isfinite(s->value) || s->value < 0.0f || s->value > 1.0e6f) return 0;
  return static_cast<int32_t>(s->value);
}
}  // namespace

// Out of a match rows 0, 1 and 2 read settings 13, 14 and 15. In a match row 0 is the single ball,
// and rows 1 and 2 read settings 13 and 14. With a setting of 3, a pack of 12 balls and a pack
// price of 100 coins, the offer is 3 packs, 36 balls and 300 coins.
BallSetOffer BallSetRowOffer(const BallRow& ball, int32_t row, bool inMatch) {
  BallSetOffer o{};
  const int32_t packs = inMatch && row == 0 ? 0 : PackSetting(kFirstPackSetting + (inMatch ? row - 1 : row));
  o.single = packs < 1;
  // A single ball is priced in gems from its own field, whatever currency the packs use.
  if (o.single) {
    o.balls = 1;
    o.priceInGems = true;
    o.price = ball.cost1Ball;
    return o;
  }
  o.packs = packs;
  // Widened before multiplying, since a pack setting may be as high as one million and the product
  // could pass the int32_t limit.
  o.balls = int64_t{packs} * std::max<int64_t>(ball.ballPackQuantity, 0);
  // A gem price wins when the row carries both prices.
  o.priceInGems = ball.costHardCurrency >= 1;
  o.price = int64_t{packs} * (o.priceInGems ? ball.costHardCurrency : ball.costSoftCurrency);
  return o;
}

// The ball grids open 1851 with the ball and select allowed in these words.
static_assert(ballsetmatch::kBall == ballgridid::kPopupBallWord);
static_assert(ballsetmatch::kSelectAllowed == ballgridid::kPopupModeWord);
static_assert(kBallSetInMatchId == ballgridid::kBallSetPopup);

// The two pop-ups share their steps over a table of their objects and word numbers.
namespace ballset {
namespace {
using stateblock::F;
using stateblock::SetF;
using stateblock::Window;

constexpr int32_t kTextStarter = 975, kTextOnePack = 943, kTextPacks = 944, kTextOneBall = 735, kTextBalls = 736,
                  kTextInUse = 309, kTextSelect = 310, kTextQuantity = 737, kTextSingle = 1399;
constexpr int32_t kPriceShort = 227, kPriceEnough = 220;
constexpr int32_t kGoldenBall = 33;
constexpr const char* kFallbackIcon = "tex/cache/icons/balls/amateur.tga";
constexpr const char* kRowFallbackIcon = "tex/cache/icons/clubs/ui_golfiron.tga";
constexpr float kTallPanel = 1670.0f, kShortPanel = 1070.0f;
constexpr float kBubbleSeconds = 0.25f, kCountSeconds = 0.75f, kCycleSeconds = 30.0f;
constexpr int32_t kCurveBubble = 36, kCurveCountScale = 50, kCurveCountTurn = 44;
// The ball models the match shows: never released by a pop-up.
constexpr int32_t kPlayerBallModels[] = {2667, 2672};
// Other states' words: the gem display switch, the purchase flags, the turn's ball
// refresh, the match settings' bought-ball flag.
constexpr int32_t kGemDisplay = 1934, kGemDisplayWord = 2;
constexpr int32_t kPurchaseFlagA = 1936, kPurchaseFlagAWord = 7, kPurchaseFlagB = 1528, kPurchaseFlagBWord = 19;
constexpr int32_t kMatchSettings = 459, kBoughtBallWord = 35;
constexpr int32_t kRowWords = 6;  // a purchase row's block: words 1-5 name its parts

// Filled by position in kOut and kIn, so a new field needs its id at the same place in both. The
// three-element arrays run in parallel: index i is the same attribute slot in each.
struct Ids {
  int32_t root, panel, sizer, purchaseArea, name, icon, model, packsText, countText, progressText, frame, fill;
  int32_t select, selectInUse, selectLabel, selectGroup, purchaseList;
  int32_t attrGroup[3], attrName[3], attrDesc[3], attrIcon[3];
  int32_t attrList, bubble, bubbleText, countFx, countLayer, countTurn, close;
};
constexpr Ids kOut{32750, 32752, 32753, 32767, 32757, 32903, 32879, 32890, 32891, 32889, 32882, 32884,
                   32893, 32900, 32901, 32868, 32776,
                   {32847, 32854, 32861}, {32852, 32859, 32866}, {32853, 32860, 32867}, {32851, 32858, 32865},
                   32846, 32904, 32915, 32880, 32869, 32878, 32759};
constexpr Ids kIn{32922, 32924, 32925, 32947, 32929, 33073, 33049, 33060, 33061, 33059, 33052, 33054,
                  33063, 33070, 33071, 33041, 32949,
                  {33020, 33027, 33034}, {33025, 33032, 33039}, {33026, 33033, 33040}, {33024, 33031, 33038},
                  33019, 33081, 33092, 33050, 33042, 33048, 32940};
constexpr int32_t kSpinA = 32875, kSpinB = 32876, kGemIcon = 32769, kGemText = 32772;
constexpr int32_t kUseGroup = 32930, kUseButton = 32931, kModelHolder = 33047;

// Where each pop-up keeps the words its shared steps use.
struct Words {
  // These are word numbers within a pop-up's state block, not the values themselves: w[v.k.count]
  // is the count. Both tables below are filled by position and must keep this order.
  int32_t ball, count, refresh, bubbleOpen, bubbleTime, bubbleLength, bubbleWindow, selectAllowed, countWindow,
      countTime, countLength, shown, modelPath;
};
constexpr Words kOutWords{ballsetselect::kBall,         ballsetselect::kCount,         ballsetselect::kRefresh,
                          ballsetselect::kBubbleOpen,   ballsetselect::kBubbleTime,    ballsetselect::kBubbleLength,
                          ballsetselect::kBubbleWindow, ballsetselect::kSelectAllowed, ballsetselect::kCountWindow,
                          ballsetselect::kCountTime,    ballsetselect::kCountLength,   ballsetselect::kShownCount,
                          ballsetselect::kModelPath};
constexpr Words kInWords{ballsetmatch::kBall,          ballsetmatch::kCount,         ballsetmatch::kRefresh,
                         ballsetmatch::kBubbleOpen,    ballsetmatch::kBubbleTime,    ballsetmatch::kBubbleLength,
                         ballsetmatch::kBubbleWindow,  ballsetmatch::kSelectAllowed, ballsetmatch::kCountWindow,
                         ballsetmatch::kCountTime,     ballsetmatch::kCountLength,   ballsetmatch::kShownCount,
                         ballsetmatch::kModelPath};

// The references point at constant tables that live as long as the program. inMatch must agree
// with k, because the branches on it use the ballsetmatch or ballsetselect words directly on the
// same block.
struct View {
  const Ids& o;
  const Words& k;
  bool inMatch;
};

using shopblock::Show;
using shopblock::Text;
void GameText(int32_t object, int32_t text) { Text(object, tvGameText(text)); }
// A game text is the format: the checked formatter takes it.
void FormattedText(int32_t object, int32_t text, int64_t value) {
  char out[256];
  // The format receives a 32-bit integer, so a larger value is held at the limit: 3000000000 is
  // shown as 2147483647.
  tvStr_Format(std::span<char>(out), tvGameText(text),
               static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)));
  Text(object, out);
}
bool Clicked(int32_t button) { return stateblock::Clicked(button); }
// Acts on the pop-up container and does not leave the caller, so code after it in the same pass
// still runs. The match buttons rely on this to put the ball in play after closing.
void Close() { LowerScreenTransitionCounts(kPopupContainerStateId, 1); }
// The string object itself lies inside the state block from this word on. ShowModel assigns it and
// ReleaseModel frees it.
DynString* PathOf(int32_t* w, const View& v) { return reinterpret_cast<DynString*>(w + v.k.modelPath); }

// Panels, groups and the bubble may be transform nodes or placed elements.
bool IsNode(int32_t id) { return id > 0 && tvObj_Exists(id) && tvObj_GetType(id) == kObjTransform; }
void PlaceX(int32_t id, float x) {
  if (IsNode(id)) tvObj_SetPosX(id, x);
  else if (id > 0) tvPlace_SetX(id, x);
}
void PlaceY(int32_t id, float y) {
  if (IsNode(id)) tvObj_SetPosY(id, y);
  else if (id > 0) tvPlace_SetY(id, y);
}
// Axis 0 is x and axis 1 is y, stored as neighbouring four-byte floats. An object without a
// transform record reads as 0.
float NodeField(int32_t id, int32_t axis) {
  const GuiObject* o = tvObj_RecordOfType(id, kObjTransform, "ball set");
  return o ? tvObj_Field<float>(o, objfield::kXformPosition + 4u * static_cast<uint32_t>(axis)) : 0.0f;
}
float PlacedX(int32_t id) { return IsNode(id) ? NodeField(id, 0) : tvPlace_X(id); }
float PlacedY(int32_t id) { return IsNode(id) ? NodeField(id, 1) : tvPlace_Y(id); }

// Id 0 means no ball and gives null, as does an id past the table. SetUp closes the pop-up on
// null, and Update does nothing.
const BallRow* Ball(int32_t id) {
  return id >= 1 && id < tvGameData.balls.count ? tvGameData.balls.Get(id) : nullptr;
}
int32_t PackOf(const BallRow* b) { return b ? b->ballPackQuantity : 0; }

MatchPlayerRecord* Player(int32_t index) { return index >= 0 && index < 3 ? &tvMatchPlayers[index] : nullptr; }
int32_t LocalPlayer() { return tvMatch.realtimeMatch ? tvMatch.localSeat : 0; }
// Returns the first pair holding the ball, or -1. BuyIn also passes ball 0 to find a free pair.
int32_t FindPair(const MatchPlayerRecord& p, int32_t ball) {
  for (int32_t i = 0; i < kMatchBallEntries; ++i)
    if (p.inventory[i].ballId == ball) return i;
  return -1;
}

// Step 1: the owned count and where it lives.
int32_t OwnedCount(int32_t* w, const View& v) {
  // Besides returning the count, this stores the place where the ball was found, or -1, in the
  // block. Negative quantities count as 0.
  const int32_t ball = w[v.k.ball];
  if (v.inMatch) {
    const MatchPlayerRecord* p = Player(w[ballsetmatch::kPlayer]);
    const int32_t i = p && ball > 0 ? FindPair(*p, ball) : -1;
    w[ballsetmatch::kInventoryIndex] = i;
    return i >= 0 ? std::max(p->inventory[i].quantity, 0) : 0;
  }
  const int32_t i = FindOwnedBallIndex(ball);
  w[ballsetselect::kOwnedIndex] = i;
  if (i >= 0) return std::max(tvUser.ownedBalls[i].quantity, 0);
  // Reached when the golden ball has no owned entry. The two credit counts are not added together:
  // 2 credits and 5 free ones give 2, while 0 and 5 give 5.
  if (ball == kGoldenBall)
    return std::max(tvUser.goldenShotCredits != 0 ? tvUser.goldenShotCredits : tvUser.goldenShotFreePremiumCredits, 0);
  return 0;
}

// Step 4 over a count: the packs, the progress and its fill.
void ShowPacks(const View& v, int32_t ball, int32_t count) {
  // Called with the real count by SetUp and with the moving count by Animate, so it must depend on
  // nothing but its arguments and the ball row.
  const BallSetPacks p = BallSetPackView(count, PackOf(Ball(ball)));
  if (ball == tvMatch_DefaultBall())
    GameText(v.o.packsText, kTextStarter);
  else if (p.full == 1)
    GameText(v.o.packsText, kTextOnePack);
  else
    FormattedText(v.o.packsText, kTextPacks, p.full);
  char text[48];
  snprintf(text, sizeof text, "%d/%d", p.current, p.pack);
  Text(v.o.progressText, text);
  const float fw = tvPlace_Width(v.o.frame), fh = tvPlace_Height(v.o.frame);
  tvPlace_SetX(v.o.fill, -fw / 2.0f);
  tvPlace_SetY(v.o.fill, -fh / 2.0f);
  // The fill covers the current pack's share of the frame: a frame 200 wide with 3 balls of a pack
  // of 12 gives 50. The minimum below keeps it from running past the frame.
  const float share = p.pack >= 1 ? fw / static_cast<float>(p.pack) * static_cast<float>(p.current) : 0.0f;
  tvPlace_SetWidth(v.o.fill, std::min(fw, share));
  stateblock::SetWord(v.o.root, 10, 1);
}
// The singular text serves a count of exactly 1; a count of 0 takes the plural format.
void ShowCount(const View& v, int32_t count) {
  if (count == 1)
    GameText(v.o.countText, kTextOneBall);
  else
    FormattedText(v.o.countText, kTextBalls, count);
}

void ShowAttributes(const View& v, const BallRow& b) {
  for (int32_t i = 0; i < 3; ++i) {
    const SecondaryAttributeRow* a =
        b.secondaryAttributes[i] > 0 ? tvGameData.secondaryAttributes.Get(b.secondaryAttributes[i]) : nullptr;
    // An empty slot, or an id with no table row, hides its group. The texts and icon are left as
    // they were, since they are filled again before the group is next shown.
    Show(v.o.attrGroup[i], a != nullptr);
    if (!a) continue;
    GameText(v.o.attrName[i], a->textId);
    GameText(v.o.attrDesc[i], a->descriptionTextId);
    const char* icon = tvStr_Text(&a->icon);
    if (v.inMatch)
      SetObjectTextureByName(v.o.attrIcon[i], icon, kFallbackIcon, 1, 1.0f);
    else
      SetObjectTextureByName(v.o.attrIcon[i], icon, nullptr, 0, 1.0f);
  }
}

// Runs at the first set-up and not on a refresh, so one opening requests the model once. The path
// is kept because ReleaseModel needs it at the exit. A row without a path leaves the object's
// model alone.
void ShowModel(int32_t* w, const View& v, const BallRow& b) {
  const char* path = tvStr_Text(&b.modelPath);
  DynString* kept = PathOf(w, v);
  if (path && *path) {
    tvMdl_Request(path, 1);
    tvStr_Assign(kept, path);
    const int32_t model = tvMdl_FindByName(path);
    tvObj_SetModel(v.o.model, model);
    if (v.inMatch) w[ballsetmatch::kModel] = model;
  }
}

// Models the match shows stay; any other the pop-up asked for goes.
void ReleaseModel(int32_t* w, const View& v) {
  DynString* kept = PathOf(w, v);
  const char* path = tvStr_Text(kept);
  // Nothing was kept if the ball was not in the table or its row has no model path.
  if (!path || !*path) return;
  const int32_t model = tvMdl_FindByName(path);
  for (int32_t shown : kPlayerBallModels) {
    const GuiObject* o = tvObj_Exists(shown) && tvObj_GetType(shown) == kObjModel
                             ? tvObj_RecordOfType(shown, kObjModel, "ball set")
                             : nullptr;
    // The test for model >= 0 keeps a name that was not found from matching an object whose own
    // index is negative. On a match the path is freed but the model request is left standing.
    if (o && model >= 0 && tvObj_Field<int16_t>(o, objfield::kModelIndex) == model) {
      tvStr_Free(kept);
      return;
    }
  }
  tvMdl_Request(path, 0);
  tvStr_Free(kept);
}

// A balance equal to the price is enough.
bool CanPay(const BallSetOffer& o) {
  return o.priceInGems ? tvUser.gems >= o.price : tvUser.coins >= o.price;
}

// A row's place among the list's children is its offer number, and BuyOut and BuyIn use the
// clicked value as that same number. The order of the children therefore decides what a tap buys.
void ShowRows(const View& v, const BallRow& b) {
  int32_t n = 0;
  for (int32_t row = tvObj_GetFirstChild(v.o.purchaseList); row > 0 && n < 3; row = tvObj_GetNextSibling(row), ++n) {
    const int32_t* parts = tvHandler_StateAtLeast(row, static_cast<uint32_t>(kRowWords));
    // A row without its block is skipped but still counted, so the rows after it keep their
    // offers.
    if (!parts) continue;
    const int32_t background = parts[1], pack = parts[2], quantity = parts[3], price = parts[4], icon = parts[5];
    const BallSetOffer o = BallSetRowOffer(b, n, v.inMatch);
    tvPlace_SetWidth(background, 256.0f);
    tvPlace_SetHeight(background, v.inMatch ? 380.0f : 480.0f);
    // A single ball has no pack count to show.
    if (o.single)
      Text(pack, "");
    else if (o.packs == 1)
      GameText(pack, kTextOnePack);
    else
      FormattedText(pack, kTextPacks, o.packs);
    if (o.single)
      GameText(quantity, kTextSingle);
    else
      FormattedText(quantity, kTextQuantity, o.balls);
    if (price > 0) {
      SetObjectTextNumberSuffix(o.priceInGems ? GemIconMarkup() : CoinIconMarkup(), price, o.price);
      tvObj_CopyTextColours(price, CanPay(o) ? kPriceEnough : kPriceShort);
    }
    // In a match a row the player cannot pay for is blocked. Out of a match it is left open to
    // taps, because BuyOut answers one with the shortfall pop-up.
    if (v.inMatch)
      stateblock::SetWord(background, kBtnBlocked, CanPay(o) ? 0 : 1);
    else
      SetObjectTextureByName(icon, tvStr_Text(&b.icon), kRowFallbackIcon, 0, 1.0f);
  }
}

// A purchase the server refused gave nothing: the balls added at the click go and the
// use-now offer with them.
void TakeBack(int32_t* w) {
  MatchPlayerRecord* p = Player(w[ballsetmatch::kPlayer]);
  const int32_t pair = p ? FindPair(*p, w[ballsetmatch::kBall]) : -1;
  // With 12 balls owned and 24 just bought, 36 goes back to 12. The floor of 0 covers a count that
  // has dropped since the click.
  if (pair >= 0) p->inventory[pair].quantity = std::max(p->inventory[pair].quantity - w[ballsetmatch::kJustBought], 0);
  w[ballsetmatch::kJustBought] = 0;
  w[ballsetmatch::kBought] = 0;
  Show(kUseGroup, false);
}

// Set-up, on entry and on a refresh once the user data is read.
void SetUp(int32_t* w, const View& v, bool refresh) {
  const int32_t ballId = w[v.k.ball];
  const BallRow* b = Ball(ballId);
  // Stops before anything is filled in. The root is shown at the very end of a set-up, so a bad
  // ball does not reveal a half-filled panel.
  if (!b) {
    tvLog_Printf("ball set: ball %d is not in the Ball table", ballId);
    Close();
    return;
  }
  // Must come before OwnedCount, or the count on show would still include the refused balls.
  if (refresh && v.inMatch && w[ballsetmatch::kRefused] != 0) TakeBack(w);
  const int32_t count = OwnedCount(w, v);
  w[v.k.count] = count;
  // Starts the count effect from the beginning. Enter leaves its length at 0, so it stands still
  // until a refresh gives it a length here.
  if (refresh) {
    Window(w, v.k.countWindow)->force = 1;
    SetF(w, v.k.countTime, 0.0f);
    SetF(w, v.k.countLength, kCountSeconds);
  }
  // The panel: the starter ball sells nothing.
  const bool starter = ballId == tvMatch_DefaultBall();
  const bool priced = b->costHardCurrency > 0 || b->costSoftCurrency > 0;
  // Out of a match the opener must also allow purchases through kPurchaseAllowed; in a match the
  // ball's price alone decides.
  const bool purchase =
      !starter && priced && (v.inMatch || w[ballsetselect::kPurchaseAllowed] != 0);
  const float height = purchase ? kTallPanel : kShortPanel;
  tvPlace_SetHeight(v.o.sizer, height);
  // The panel is moved up by half its height: -835 for the tall form and -535 for the short one.
  PlaceY(v.o.panel, -height / 2.0f);
  Show(v.o.purchaseArea, purchase);
  PlaceX(v.o.selectGroup, starter ? 0.0f : -150.0f);
  if (!v.inMatch) {
    const bool golden = ballId == kGoldenBall;
    PlaceX(v.o.countFx, golden ? 0.0f : -82.0f);
    Show(v.o.packsText, !golden);
    Show(v.o.countText, !golden);
  }
  ShowPacks(v, ballId, count);
  ShowCount(v, count);
  // The select area.
  const bool allowed = w[v.k.selectAllowed] != 0;
  // In a match the player's record tells which ball is in use; out of one it is the active bag.
  // The golden ball counts as in use there, so its select button stays hidden.
  bool inUse;
  if (v.inMatch) {
    const MatchPlayerRecord* p = Player(w[ballsetmatch::kPlayer]);
    inUse = p && p->selectedBall == ballId;
  } else {
    inUse = ballId == kGoldenBall || tvActiveBag.selectedBall == ballId;
  }
  if (inUse) {
    GameText(v.o.selectInUse, kTextInUse);
    Show(v.o.selectInUse, allowed);
    Show(v.o.select, false);
  } else {
    GameText(v.o.selectLabel, kTextSelect);
    Show(v.o.selectInUse, false);
    Show(v.o.select, allowed);
  }
  PlaceY(v.o.selectGroup, allowed ? 0.0f : 60.0f);
  ShowAttributes(v, *b);
  GameText(v.o.name, b->textId);
  SetObjectTextureByName(v.o.icon, tvStr_Text(&b->icon), kFallbackIcon, 0, 1.0f);
  if (!refresh) ShowModel(w, v, *b);
  if (!v.inMatch) {
    const bool gems = stateblock::Word(kGemDisplay, kGemDisplayWord) != 0;
    Show(kGemIcon, gems);
    if (gems) Text(kGemText, FormatNumberWithSeparators(tvUser.gems));
    // The rows move down by 20 under the gem count, once however often the pop-up sets up.
    const int32_t shift = gems ? 20 : 0;
    // Moves the list by the difference from the shift already applied. With gems shown the first
    // set-up adds 20 and the next adds 20 - 20 = 0; if the gem display goes off, it adds -20.
    PlaceY(v.o.purchaseList, PlacedY(v.o.purchaseList) + static_cast<float>(shift - w[ballsetselect::kRowShift]));
    w[ballsetselect::kRowShift] = shift;
  }
  ShowRows(v, *b);
  if (refresh) {
    // Picks where the shown count starts climbing. Out of a match that is one pack below the new
    // count, however many packs were bought: 36 balls in packs of 12 start at 24. In a match a
    // single bought ball starts one below, at 35. A refused purchase starts at the count itself,
    // so nothing moves.
    const int32_t pack = std::max(PackOf(b), 0);
    float from = static_cast<float>(count - pack);
    if (v.inMatch) from = static_cast<float>(count - std::min(w[ballsetmatch::kJustBought], pack));
    if (v.inMatch && w[ballsetmatch::kRefused] != 0) from = static_cast<float>(count);
    SetF(w, v.k.shown, std::max(from, 0.0f));
  }
  Show(v.o.root, true);
}

// The words outlast a closed pop-up, so leftovers of the last opening are cleared before SetUp
// reads them. The player in particular must be set first, because SetUp looks up the inventory
// through it.
void Enter(int32_t* w, const View& v) {
  if (v.inMatch) {
    w[ballsetmatch::kPlayer] = LocalPlayer();
    SetF(w, ballsetmatch::kCycleLength, kCycleSeconds);
    SetF(w, ballsetmatch::kCycleTime, 0.0f);
    w[ballsetmatch::kBought] = 0;
    w[ballsetmatch::kJustBought] = 0;
    w[ballsetmatch::kCall] = w[ballsetmatch::kRefused] = 0;
    Show(kUseGroup, false);
  }
  w[v.k.refresh] = 0;
  w[v.k.bubbleOpen] = 0;
  SetF(w, v.k.bubbleTime, 0.0f);
  SetF(w, v.k.bubbleLength, kBubbleSeconds);
  Window(w, v.k.bubbleWindow)->force = 1;
  Window(w, v.k.countWindow)->force = 1;
  SetF(w, v.k.countTime, 0.0f);
  SetF(w, v.k.countLength, 0.0f);
  SetUp(w, v, false);
  // Follows SetUp, which works out the count. Starting at the target means that opening the pop-up
  // does not set the number running.
  SetF(w, v.k.shown, static_cast<float>(w[v.k.count]));
}

// Fills in the amount and the currency before asking for the pop-up that shows them.
void Shortfall(int64_t missing, bool gems) {
  stateblock::SetWord(matchoptions::kCurrency, matchoptions::kMissing,
                      static_cast<int32_t>(std::clamp<int64_t>(missing, 0, INT32_MAX)));
  stateblock::SetWord(matchoptions::kCurrency, matchoptions::kGems, gems ? 1 : 0);
  stateblock::RequestPopup(matchoptions::kCurrency);
}

// Step 3 out of a match: the shortfall in the row's currency, or the purchase.
void BuyOut(int32_t* w, const BallRow& b, int32_t row) {
  // The offer is worked out again from the row, so the charge checked here is the one ShowRows
  // displayed. With a price of 300 coins and 120 in hand, the shortfall is 180.
  const BallSetOffer o = BallSetRowOffer(b, row, false);
  if (!CanPay(o)) return Shortfall(o.price - (o.priceInGems ? tvUser.gems : tvUser.coins), o.priceInGems);
  // The amount sent counts packs, not balls, with 2 as the argument after it; a single ball goes
  // out as 1 and 1. A result of 0 or less means no call to wait for, so no refresh is requested.
  if (SendPurchaseBall(w[ballsetselect::kBall], o.single ? 1 : o.packs, o.single ? 1 : 2, false) <= 0) return;
  w[ballsetselect::kRefresh] = 1;
  stateblock::SetWord(kPurchaseFlagA, kPurchaseFlagAWord, 1);
  // This word is the balls screen's own refresh request, so its list is rebuilt after the reply as
  // well.
  stateblock::SetWord(kPurchaseFlagB, kPurchaseFlagBWord, 1);
}

// Step 3 in a match: nothing without the funds; the bought balls join the buyer's pairs at once.
void BuyIn(int32_t* w, const BallRow& b, int32_t row) {
  const BallSetOffer o = BallSetRowOffer(b, row, true);
  if (!CanPay(o)) return;
  const bool single = o.single;
  // The player and a pair for the ball are found before the purchase is sent, so the player is not
  // charged for balls that have nowhere to go.
  MatchPlayerRecord* p = Player(w[ballsetmatch::kPlayer]);
  if (!p) {
    tvLog_Printf("ball set: no player %d to buy for", w[ballsetmatch::kPlayer]);
    return;
  }
  const int32_t ball = w[ballsetmatch::kBall];
  int32_t pair = FindPair(*p, ball);
  // A pair that already holds the ball is preferred, which keeps one ball from filling two pairs.
  // A free pair is the second choice.
  if (pair < 0) pair = FindPair(*p, 0);
  if (pair < 0) {
    tvLog_Printf("ball set: player %d has no free ball pair for ball %d", w[ballsetmatch::kPlayer], ball);
    return;
  }
  const int32_t call = SendPurchaseBall(ball, single ? 1 : o.packs, single ? 1 : 2, true);
  if (call <= 0) return;
  // Run compares this id with the pending call to learn when the reply has been read. The old
  // refusal is cleared so that it cannot be taken for the new answer.
  w[ballsetmatch::kCall] = call;
  w[ballsetmatch::kRefused] = 0;
  const int64_t bought = o.balls;
  w[ballsetmatch::kJustBought] = static_cast<int32_t>(std::min<int64_t>(bought, INT32_MAX));
  Plat_SetStoredString("boughtball", "true");
  Show(kUseGroup, true);
  p->inventory[pair].ballId = ball;
  // Added in 64 bits and then capped, so a large purchase cannot overflow the quantity.
  p->inventory[pair].quantity =
      static_cast<int32_t>(std::min<int64_t>(int64_t{std::max(p->inventory[pair].quantity, 0)} + bought, INT32_MAX));
  w[ballsetmatch::kRefresh] = 1;
  // From here on UpdateInMatchButtons treats a close as a wish to play the bought ball.
  w[ballsetmatch::kBought] = 1;
  stateblock::SetWord(kMatchSettings, kBoughtBallWord, 1);
}

// The drawer (2262/2266) unless the list panel runs without it.
bool DrawerSide() {
  // False in one case: the list panel's word is 2 and the drawer panel's is not. If both are 2, or
  // the list panel's is something else, the drawer side is used.
  return stateblock::Word(balllistid::kListPanel, 2) != 2 || stateblock::Word(balllistid::kDrawerPanel, 2) == 2;
}

void PutInPlay(int32_t* w) {
  const int32_t ball = w[ballsetmatch::kBall];
  // Equips first and then reads the record back, so the aim state receives the ball the player
  // really has selected, even if the equip did not change it.
  EquipBallForPlayer(tvMatch.currentPlayer, ball);
  if (const MatchPlayerRecord* p = tvMatch_CurrentRecord()) {
    stateblock::SetWord(ballgridid::kNetAimState, ballgridid::kNetAimBallWord, p->selectedBall);
    const int32_t pair = FindPair(*p, ball);
    if (pair >= 0) StartBallBasket(ball, p->inventory[pair].quantity, 1);
  }
  // Ends the offer, so a later click on close no longer equips anything.
  w[ballsetmatch::kBought] = 0;
  char text[16];
  snprintf(text, sizeof text, "%d", ball);
  Plat_SetStoredString("selectedBall", text);
}

// Until something is bought, close merely closes and has the grid rebuilt. After a purchase both
// buttons put the ball in play; they differ in which panels they close or rebuild. A refused
// purchase clears kBought in TakeBack, which brings back the plain close.
void UpdateInMatchButtons(int32_t* w) {
  const bool use = Clicked(kUseButton), close = Clicked(kIn.close);
  if (w[ballsetmatch::kBought] == 0) {
    if (close) {
      Close();
      stateblock::SetWord(ballgridid::kGridA, kGridRebuild, 1);
    }
    return;
  }
  if (use) {
    Show(kUseGroup, false);
    Close();
    if (DrawerSide()) {
      stateblock::SetWord(hud::kBallDrawerContainer, hud::kContainerOpenWord, 0);
      stateblock::SetWord(hud::kSpinContainer, hud::kOpenWord, 0);
    } else {
      stateblock::SetWord(hud::kBallListContainer, hud::kContainerOpenWord, 0);
    }
    PutInPlay(w);
  } else if (close) {
    Close();
    PutInPlay(w);
    if (DrawerSide()) {
      stateblock::SetWord(ballgridid::kGridA, kGridRebuild, 1);
      stateblock::SetWord(hud::kBallDrawerContainer, hud::kContainerOpenWord, 0);
    } else {
      stateblock::SetWord(ballgridid::kGridB, kGridRebuild, 1);
      // The block holds integers, so the attribute's bits are stored unchanged and not converted
      // to a whole number.
      stateblock::SetWord(ballgridid::kSpinBody, ballgridid::kSpinSideLimitWord,
                          std::bit_cast<int32_t>(tvEquipmentAttributes.word4));
      Show(kUseGroup, false);
    }
  }
}

// The bubble goes to the attribute row: its offsets summed up to the panel.
void OpenBubble(int32_t* w, const View& v, const BallRow& b, int32_t row) {
  const SecondaryAttributeRow* a =
      b.secondaryAttributes[row] > 0 ? tvGameData.secondaryAttributes.Get(b.secondaryAttributes[row]) : nullptr;
  if (!a) return;
  float x = 0.0f, y = 0.0f;
  int32_t depth = 0;
  // The walk stops below the panel, whose own offset is not added: a group at y 40 in a list at y
  // 300 gives 340. The depth limit ends the loop if the parent chain is broken.
  for (int32_t id = v.o.attrGroup[row]; id > 0 && id != v.o.panel && depth < 64; id = tvObj_GetParent(id), ++depth) {
    x += PlacedX(id);
    y += PlacedY(id);
  }
  PlaceX(v.o.bubble, x);
  PlaceY(v.o.bubble, y);
  GameText(v.o.bubbleText, a->descriptionTextId);
  // Restarts the growth even if the bubble already stands open at another row.
  SetF(w, v.k.bubbleTime, 0.0f);
  w[v.k.bubbleOpen] = 1;
}

void Animate(int32_t* w, const View& v, const BallRow& b) {
  // The attribute bubble.
  if (const int32_t* list = tvHandler_StateAtLeast(v.o.attrList, kButtonStateWords)) {
    // A click on a row opens the bubble there. A new touch closes it if nothing in the list's
    // button tree is armed, so pressing another row does not close it first.
    const int32_t row = list[kBtnClickedValue];
    if (list[kBtnClicked] != 0 && row >= 0 && row < 3)
      OpenBubble(w, v, b, row);
    else if (tvTouch.began != 0.0f && list[kBtnTreeArmed] == 0)
      w[v.k.bubbleOpen] = 0;
  }
  TimeWindow* bubble = Window(w, v.k.bubbleWindow);
  const float bubbleLength = F(w, v.k.bubbleLength);
  if (tvTween_UpdateWindow(bubble, F(w, v.k.bubbleTime), 0.0f, bubbleLength)) {
    const float s = tvObj_EvalAnim(kCurveBubble, bubble->progress);
    tvObj_SetScale(v.o.bubble, s, s, s);
  }
  // The time heads for the full length while the bubble is open and for 0 once it is closed, so
  // the same curve serves for growing and shrinking.
  SetF(w, v.k.bubbleTime, StepToward(F(w, v.k.bubbleTime), bubbleLength * static_cast<float>(w[v.k.bubbleOpen] != 0)));
  // The count effect.
  TimeWindow* count = Window(w, v.k.countWindow);
  if (tvTween_UpdateWindow(count, F(w, v.k.countTime), 0.0f, F(w, v.k.countLength))) {
    const float p = count->progress;
    const float s = 1.0f + 0.5f * tvObj_EvalAnim(kCurveCountScale, p);
    tvObj_SetScale(v.o.countFx, s, s, s);
    // The tint fades from just under a half to nothing as the effect runs: progress 0.2 gives 0.4.
    // At progress 0 it is off, so an effect that has not begun leaves no tint.
    const float grey = p > 0.0f ? (1.0f - p) * 0.5f : 0.0f;
    tvObj_SetLayerA(v.o.countLayer, 1, grey);
    tvObj_SetLayerB(v.o.countLayer, 1, grey);
    tvObj_SetLayerC(v.o.countLayer, 1, grey);
    tvObj_SetLayerD(v.o.countLayer, 1, 0.0f);
    tvObj_SetRotY(v.o.countTurn, tvObj_EvalAnim(kCurveCountTurn, p) * 360.0f);
  }
  SetF(w, v.k.countTime, StepToward(F(w, v.k.countTime), F(w, v.k.countLength)));
  // The shown count moves toward the count by a pack a second.
  const float target = static_cast<float>(w[v.k.count]), shown = F(w, v.k.shown);
  if (shown != target) {
    // A pack of 12 and a pass of 0.05 seconds give a step of 0.6 balls. A pack size below 1 counts
    // as 1, so the number still reaches its target.
    const float step = static_cast<float>(std::max(PackOf(&b), 1)) * tvTween_ElapsedTime();
    // Stopping exactly on the target is what lets the inequality test above end the movement, in
    // either direction.
    const float next = shown < target ? std::min(target, shown + step) : std::max(target, shown - step);
    SetF(w, v.k.shown, next);
    // Redraws when the whole number changes or the target is reached: going from 24.2 to 24.8
    // draws nothing, while going on to 25.4 draws 25.
    if (static_cast<int32_t>(next) != static_cast<int32_t>(shown) || next == target)
      ShowPacks(v, w[v.k.ball], static_cast<int32_t>(next));
  }
}

void Spin(int32_t* w) {
  using namespace ballsetselect;
  // A new touch throws the two nodes to a random angle and sets the speed back to its highest
  // value.
  if (tvTouch.beganCopy != 0.0f) {
    SetF(w, kSpinAngle, tvRand_Float() * 360.0f - 180.0f);
    SetF(w, kSpinSpeed, 10.0f);
  }
  const float angle = F(w, kSpinAngle);
  tvObj_SetRotZ(kSpinA, angle);
  tvObj_SetRotZ(kSpinB, -angle);
  if (GuiObject* o = IsNode(kSpinB) ? tvObj_RecordOfType(kSpinB, kObjTransform, "ball set spin") : nullptr) {
    // This turn has no word of its own; it is read back from the node and wrapped, so 355 with a
    // speed of 10 comes to 5.
    const float y = tvObj_Field<float>(o, objfield::kXformRotation + 4) + F(w, kSpinSpeed);
    tvObj_SetRotY(kSpinB, WrapToRange(y, 0.0f, 360.0f));
  }
  // The decay is defined per sixtieth of a second, so a longer pass repeats it: 0.033 seconds
  // gives 2 steps. The limit of 8 keeps a long stall from using up the motion at once.
  const int32_t steps = std::clamp(static_cast<int32_t>(std::lround(tvTween_ElapsedTime() * 60.0f)), 1, 8);
  float a = angle, s = F(w, kSpinSpeed);
  for (int32_t i = 0; i < steps; ++i) {
    a *= 0.99f;
    // The speed falls to 1 and no further, so the node keeps turning slowly.
    s = std::max(s * 0.99f, 1.0f);
  }
  SetF(w, kSpinAngle, a);
  SetF(w, kSpinSpeed, s);
}

void Update(int32_t* w, const View& v) {
  const BallRow* b = Ball(w[v.k.ball]);
  if (!b) return;  // closing after a bad ball
  // The match pop-up's close is left to UpdateInMatchButtons, because after a purchase it must
  // also equip the ball.
  if (!v.inMatch && Clicked(v.o.close)) {
    Close();
    return;
  }
  if (int32_t* select = tvHandler_StateAtLeast(v.o.select, kButtonStateWords))
    select[kBtnDisabled] = select[kBtnBlocked] = w[v.k.count] < 1 ? 1 : 0;
  if (Clicked(v.o.select)) {
    // The ball goes to the currently selected bag. If the request is not sent, the pop-up stays
    // open and the pass goes on.
    if (SendSelectBallSet(w[v.k.ball], tvUser.selectedLocker)) {
      Close();
      stateblock::SetWord(matchid::kTurn, matchword::kBallRefresh, 1);
      return;
    }
  }
  const int32_t* list = tvHandler_StateAtLeast(v.o.purchaseList, kButtonStateWords);
  // Without a block the row is -1, and the range test that comes first below keeps the null list
  // from being read.
  const int32_t row = list ? list[kBtnClickedValue] : -1;
  // No purchase starts while a user-data call is pending, so a quick second tap is dropped and
  // kCall is not overwritten.
  if (row >= 0 && row < 3 && list[kBtnClicked] != 0 && tvUserPoll.callId == 0) {
    if (v.inMatch)
      BuyIn(w, *b, row);
    else
      BuyOut(w, *b, row);
  }
  if (v.inMatch) {
    UpdateInMatchButtons(w);
    const float cycle = GetTimeInCycle(F(w, ballsetmatch::kCycleTime) + tvTween_ElapsedTime(),
                                       F(w, ballsetmatch::kCycleLength));
    SetF(w, ballsetmatch::kCycleTime, cycle);
    // One cycle is a full turn: 15 of the 30 seconds gives 180 degrees.
    tvObj_SetRotY(kModelHolder, cycle / kCycleSeconds * 360.0f);
  }
  Animate(w, v, *b);
  if (!v.inMatch) Spin(w);
}

// The order within a pass matters. The reply is read first, then the refresh that depends on it
// runs, and then the clicks are handled, so SetUp already knows whether the purchase was refused.
void Run(int32_t id, const View& v, uint32_t words) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, words);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (v.inMatch) {
    PollUserDataReply();
    // The reply to the purchase is read: whether the server took it.
    if (w[ballsetmatch::kCall] != 0 && tvUserPoll.callId != w[ballsetmatch::kCall]) {
      // Reached once the pending id is no longer the purchase's own, so the failure flag is read
      // in the pass where the reply is first noticed.
      w[ballsetmatch::kRefused] = tvUserPoll.failed != 0 ? 1 : 0;
      w[ballsetmatch::kCall] = 0;
    }
  }
  if (phase == kPhaseEnter) {
    Enter(w, v);
  } else if (phase == kPhaseUpdate) {
    // The refresh word stays set while the call runs, which holds the new count back until the
    // reply has been read.
    if (w[v.k.refresh] != 0 && tvUserPoll.callId == 0) {
      w[v.k.refresh] = 0;
      SetUp(w, v, true);
    }
    Update(w, v);
  } else if (phase == kPhaseExit) {
    // Runs even if set-up failed; an empty kept path makes it do nothing.
    ReleaseModel(w, v);
    Show(v.o.root, false);
  }
  tvState_RunChildren(id);
}

constexpr View kOutView{kOut, kOutWords, false};
constexpr View kInView{kIn, kInWords, true};
// The word count passed here must match the one declared below, since it is the block size Run
// asks for.
void BallSetSelect(int32_t id, const void*) { Run(id, kOutView, ballsetselect::kWords); }
void BallSetInMatch(int32_t id, const void*) { Run(id, kInView, ballsetmatch::kWords); }
}  // namespace
}  // namespace ballset

void BallSet_Decls(std::vector<HandlerDecl>& out) {
  // Block sizes are declared in bytes, hence four per word.
  out.push_back({kBallSetSelectId, ballset::BallSetSelect, nullptr, ballsetselect::kWords * 4u});
  out.push_back({kBallSetInMatchId, ballset::BallSetInMatch, nullptr, ballsetmatch::kWords * 4u});
}
