// 1854: one box of the Box table in the purchase frame, what it holds and, from the store's
// chest list, its purchase in the currency its price shows.
#include "screens/shop/boxcontents.h"

#include "engine/log.h"
#include "engine/str.h"
#include "game/data/boxes.h"
#include "game/data/divisions.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/place.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/wallet.h"
#include "screens/account/account.h"
#include "screens/shop/shopblock.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <span>

namespace boxpurchase {
namespace {
using namespace boxcontents;
constexpr int32_t kContents = 33255, kBoxImage = 33256, kTitle = 33267, kTypeName = 33270, kHeader = 33266,
                  kSubHeader = 33269, kTierLine = 33268;
// Objects whose text colours are copied onto the price, depending on whether the player holds
// enough of the currency.
constexpr int32_t kPriceShort = 227, kPriceEnough = 220;
constexpr int32_t kPurchaseState = 1540, kPurchaseResult = 3, kBoxOpening = 1809, kBoxOpeningBox = 10,
                  kBoxOpeningPopup = 1810;
// Layout A's rows.
constexpr int32_t kRandomText = 33165, kRandomBonus = 33166, kRarityGroupA = 33106, kRarityQuestion = 33174,
                  kRandomInfoRow = 33149, kEpicRowA = 33109, kEpicTextA = 33120, kEpicBonusA = 33121,
                  kEpicQuestion = 33128, kRareRowA = 33129, kRareTextA = 33140, kRareBonusA = 33141,
                  kRareQuestion = 33148, kBallRowA = 33175, kBallIconA = 33177, kBallNameA = 33178,
                  kBallCountA = 33179, kBallPlainA = 33187, kBallQuestion = 33186, kBall2RowA = 33188,
                  kBall2IconA = 33190, kBall2NameA = 33191, kBall2Question = 33198, kBall2HiddenA = 33199;
constexpr const char* kBasicBallIcon = "tex/cache/icons/balls/basic.tga";
// Rarity rows stand 180 apart from a first y of -45, so the second one is at 135. The group adds
// its rows plus a pad to the frame: 440 for two rows.
constexpr float kRarityRowStep = 180.0f, kRarityGroupPad = 80.0f, kRowY = -45.0f, kBallRowY = -25.0f;
constexpr boxcontents::RarityLayout kLayoutB = {33216, 33217, 33219, 33234, 33244, 33245, 33222, 33232, 33233,
                                                33246, 33249, 33248, 33250, 33253, 33252, 590.0f, 260.0f};
// The information rows 1..5: row object, category and frame offset.
struct InfoRow {
  int32_t row, category;
  float offset;
};
// Information row n is entry n - 1, in the same order as kInfoButtons. The categories are the
// values the contents pop-up switches on, so the two sets must stay equal.
constexpr InfoRow kInfoRows[5] = {
    {kEpicRowA, 3, 160.0f}, {kRareRowA, 2, 160.0f}, {kRandomInfoRow, 0, 160.0f}, {kBallRowA, -1, 140.0f}, {kBall2RowA, -2, 140.0f}};

void Format(int32_t object, int32_t textId, int32_t a) {
  char line[256];
  tvStr_Format(std::span<char>(line), tvGameText(textId), a);
  tvObj_SetText(object, line, 1);
}
void Format2(int32_t object, int32_t textId, int32_t a, int32_t b) {
  char line[256];
  tvStr_Format(std::span<char>(line), tvGameText(textId), a, b);
  tvObj_SetText(object, line, 1);
}

// Layout A's ball row: the guaranteed ball, and the count of the random ones.
void BallRowA(const BoxRow& box, int64_t ballSum) {
  // Both a ball type and a quantity are needed; a type with quantity 0 is treated as no guaranteed
  // ball.
  const bool guaranteed = box.guaranteedBallTypeId >= 1 && box.guaranteedBallQuantity >= 1;
  if (guaranteed) {
    shopblock::Show(kBallPlainA, false);
    ShowBallName(kBallNameA, kBallIconA, box.guaranteedBallTypeId, box.guaranteedBallQuantity);
  } else {
    SetObjectTextureByName(kBallIconA, kDefaultBallIcon, kDefaultBallIcon, 1, 0.75f);
  }
  // Without odds for random balls there is no count to show, and the row keeps only what was set
  // above.
  if (ballSum == 0) {
    shopblock::Show(kBallCountA, false);
    return;
  }
  char count[256] = "";
  // An infinite or NaN total becomes 0 and leaves the count text empty.
  const float total = std::isfinite(box.totalBalls) ? box.totalBalls : 0.0f;
  // Only whole balls are named, so 3.7 reads as 3. The cap of 2e9 keeps the cast within 32 bits. A
  // total between 0 and 1 gets a fixed text without a number.
  if (total >= 1.0f)
    tvStr_Format(std::span<char>(count), tvGameText(1741), static_cast<int32_t>(std::min(std::floor(total), 2e9f)));
  else if (total > 0.0f)
    std::snprintf(count, sizeof count, "%s", tvGameText(1742));
  // Next to a guaranteed ball the random count has its own line; alone it takes the place of the
  // ball's name and brings its own icon.
  if (guaranteed) {
    tvObj_SetText(kBallCountA, count, 1);
    shopblock::Show(kBallCountA, true);
  } else {
    tvObj_SetText(kBallNameA, count, 1);
    shopblock::Show(kBallPlainA, true);
    SetObjectTextureByName(kBallIconA, kBasicBallIcon, kDefaultBallIcon, 1, 0.75f);
  }
}

// Returns the height that the shown rows add to the base height. Each row's visibility is set both
// ways, so nothing depends on which box was shown before.
float LayoutA(const BoxRow& box, float f) {
  shopblock::Show(kGroupA, true);
  tvPlace_SetY(kSubHeader, 360.0f);
  shopblock::Show(kTierLine, true);
  // A box for a single tier gets a text with one number instead of a range.
  if (box.minWageringTier == box.wageringTier)
    Format(kTierLine, 1744, box.minWageringTier);
  else
    Format2(kTierLine, 1727, box.minWageringTier, box.wageringTier);
  stateblock::Text(33167, 664);
  stateblock::Text(33108, 1248);
  Format(kRandomText, 1743, box.randomClubs);
  ShowBonus(kRandomBonus, f, box.randomClubs);

  float height = 0.0f;
  const bool epic = box.epicClubs >= 1, rare = box.rareClubs >= 1, group = epic || rare;
  // The number of rarity rows shown, which decides how far the rows below them move down.
  const int32_t m = (epic ? 1 : 0) + (rare ? 1 : 0);
  shopblock::Show(kRarityGroupA, group);
  shopblock::Show(kEpicRowA, epic);
  shopblock::Show(kRareRowA, rare);
  if (group) {
    shopblock::Text(kRarityQuestion, "?");
    // The random row goes under the rarity rows: y 135 after one of them and 315 after two.
    tvPlace_SetY(kRandomInfoRow, kRarityRowStep * static_cast<float>(m) + kRowY);
    height += kRarityRowStep * static_cast<float>(m) + kRarityGroupPad;
  }
  if (epic) {
    Format(kEpicTextA, 667, box.epicClubs);
    ShowBonus(kEpicBonusA, f, box.epicClubs);
    shopblock::Text(kEpicQuestion, "?");
    tvPlace_SetY(kEpicRowA, kRowY);
  }
  if (rare) {
    Format(kRareTextA, 668, box.rareClubs);
    ShowBonus(kRareBonusA, f, box.rareClubs);
    shopblock::Text(kRareQuestion, "?");
    // The rare row takes the first place when there is no epic row, so no gap is left.
    tvPlace_SetY(kRareRowA, kRarityRowStep * (epic ? 1.0f : 0.0f) + kRowY);
  }
  // Summed in 64 bits, as five 32-bit odds can overflow an int.
  const int64_t ballSum = int64_t{box.commonBalls} + box.rareBalls + box.epicBalls + box.legendaryBalls + box.masterBalls;
  // The row appears for a guaranteed ball, for random ones or for both. A ball type with quantity
  // 0 does not show it unless there are odds.
  const bool balls = box.guaranteedBallTypeId >= 1 ? (box.guaranteedBallQuantity >= 1 || ballSum != 0) : ballSum != 0;
  shopblock::Show(kBallRowA, balls);
  if (balls) {
    BallRowA(box, ballSum);
    shopblock::Text(kBallQuestion, "?");
    // One step further down than the random row: with two rarity rows 180 * 3 - 25 = 515, and -25
    // when there are none.
    tvPlace_SetY(kBallRowA, group ? kRarityRowStep * static_cast<float>(m + 1) + kBallRowY : kBallRowY);
    height += kBallRowHeight;
  }
  const bool ball2 = box.guaranteedBallTypeId2 >= 1 && box.guaranteedBallQuantity2 >= 1;
  shopblock::Show(kBall2RowA, ball2);
  if (ball2) {
    ShowBallName(kBall2NameA, kBall2IconA, box.guaranteedBallTypeId2, box.guaranteedBallQuantity2);
    shopblock::Show(kBall2HiddenA, false);
    shopblock::Text(kBall2Question, "?");
    height += kBallRowHeight;
  }
  return height;
}

// The simpler layout: the rarity rows are built by shared code from kLayoutB, and that code
// returns the height they add.
float LayoutB(const BoxRow& box, float f) {
  shopblock::Show(kGroupB, true);
  tvPlace_SetY(kSubHeader, 330.0f);
  stateblock::Text(33218, 664);
  stateblock::Text(33221, 665);
  return BuildRarityRows(kLayoutB, box, f);
}

bool Enter(int32_t* w) {
  const BoxRow* box = CheckedBox(w[kBox]);
  // False makes the handler close the pop-up instead of showing a frame without a box.
  if (!box) {
    tvLog_Printf("box purchase: no box %d in the Box table", w[kBox]);
    return false;
  }
  // The flag is set by whoever opens the pop-up to buy. Without it the box can only be looked at,
  // and the frame gets no room for the button.
  shopblock::Show(kBuyButton, w[kBuyFlag] != 0);
  const float f = DivisionBonusFactor();
  tvPlace_SetY(kHeader, 190.0f);
  tvObj_SetText(kTitle, tvGameText(GetTourTextIdByTier(box->wageringTier)), 1);
  const BoxTypeRow* type = tvBox_TypeOf(w[kBox]);
  tvObj_SetText(kTypeName, type ? tvGameText(type->textId) : "", 1);
  float height = kBaseHeight;
  // A global switches between the two layouts. Each returns its added height, so the panel can
  // only be sized after one of them has run.
  height += stateblock::Global(215) != 0.0f ? LayoutA(*box, f) : LayoutB(*box, f);
  if (w[kBuyFlag] != 0) height += kBuyRoom;
  tvPlace_SetHeight(kPanel, height);
  ShowBoxIcon(kBoxImage, w[kBox]);
  shopblock::Show(kContents, true);

  const BoxPrice price = BoxPriceOf(*box);
  char line[96];
  std::snprintf(line, sizeof line, "%s%s", FormatNumberWithSeparators(price.price),
                price.gems ? GemIconMarkup() : CoinIconMarkup());
  tvObj_SetText(kPriceText, line, 1);
  const int64_t held = price.gems ? tvUser.gems : tvUser.coins;
  // Holding exactly the price counts as enough.
  tvObj_CopyTextColours(kPriceText, held < price.price ? kPriceShort : kPriceEnough);
  return true;
}

// True when the purchase went out.
bool Buy(int32_t boxId) {
  const BoxRow* box = CheckedBox(boxId);
  if (!box) return false;
  const BoxPrice price = BoxPriceOf(*box);
  // With too little currency the missing amount, capped to 32 bits, and the kind of currency are
  // written before that pop-up is requested. Returning false leaves the buy flag set, so the
  // player can try again from the same opening.
  if (const int64_t missing = BoxShortfall(*box, tvUser.coins, tvUser.gems); missing > 0) {
    stateblock::SetWord(matchoptions::kCurrency, matchoptions::kMissing, static_cast<int32_t>(std::min<int64_t>(missing, INT32_MAX)));
    stateblock::SetWord(matchoptions::kCurrency, matchoptions::kGems, price.gems ? 1 : 0);
    stateblock::RequestPopup(matchoptions::kCurrency);
    return false;
  }
  // The service is only called when its data could be set; otherwise the call number is -1.
  const int32_t call = SetCallData("\"Id\":%i", boxId) ? SendServiceCall("User", "PurchaseBox", 1, 1) : -1;
  if (!tvBackend_CallQueued(call)) {
    tvLog_Printf("box purchase: the purchase of box %d was not queued; nothing is charged", boxId);
    return false;
  }
  // The reply is tied to this call, with the amount charged in one currency and 0 in the other.
  // This happens only once the call is queued, so a failed request records no charge.
  SetWalletReplyCall(call);
  SetWalletReplyCharge(call, price.gems ? price.price : 0, price.gems ? 0 : price.price);
  // The result is reset and the box written before the opening pop-up is requested, so that it
  // does not begin with those of an earlier purchase.
  stateblock::SetWord(kPurchaseState, kPurchaseResult, -1);
  stateblock::SetWord(kBoxOpening, kBoxOpeningBox, boxId);
  stateblock::RequestPopup(kBoxOpeningPopup);
  return true;
}

// A placed object's y; a transform's is its position's.
float PlacedY(int32_t id) {
  const GuiObject* o = tvGui_Object(id);
  // The position starts with x, so y is one float, 4 bytes, further on.
  if (o && o->type == kObjTransform) return tvObj_Field<float>(o, objfield::kXformPosition + 4);
  return tvPlace_Y(id);
}

void OpenInfo(int32_t* w, int32_t number) {
  // The number must be 1..5, as it is not checked here.
  const InfoRow& r = kInfoRows[number - 1];
  // Cleared so that a chosen row opens once; left set, Update would open it again each time the
  // information panel closed.
  w[kInfoRow] = -1;
  // The frame is not a child of the row, so its y is the sum of the offsets down to the row plus
  // the row's own offset from the table.
  tvPlace_SetY(kInfoFrame, PlacedY(kHolder) + PlacedY(kGroupA) + PlacedY(r.row) + r.offset);
  // Category and box have to be in place before the request, because the contents pop-up reads
  // them when it enters.
  stateblock::SetWord(kInfoPopup, kInfoCategory, r.category);
  stateblock::SetWord(kInfoPopup, kInfoBox, w[kBox]);
  stateblock::RequestPopup(kInfoPopup);
}

void Update(int32_t* w) {
  // One purchase an opening: the pop-up is on its way out, a second tap buys nothing.
  if (w[kBuyFlag] != 0 && stateblock::Clicked(kBuyButton) && Buy(w[kBox])) {
    w[kBuyFlag] = 0;
    shopblock::Show(kBuyButton, false);
  }
  const bool panelClosed = stateblock::Word(kInfoPanel, kInfoPanelOpen) == 0;
  for (int32_t n = 1; n <= 5; ++n) {
    // A click opens its row at once. A row picked through the open information pop-up waits until
    // that panel is closed, since both use the same one.
    if (stateblock::Clicked(kInfoButtons[n - 1]) || (w[kInfoRow] == n && panelClosed)) {
      OpenInfo(w, n);
      break;
    }
  }
}

void BoxPurchase(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) {
    if (!Enter(w)) {
      // Leaves without running the children, which would otherwise work on a pop-up that was not
      // filled.
      LowerScreenTransitionCounts(kPopupContainerStateId, 1);
      return;
    }
  } else if (phase == kPhaseUpdate) {
    // The box is checked again in each frame, because the word can be changed from outside between
    // updates.
    if (CheckedBox(w[kBox])) Update(w);
  } else if (phase == kPhaseExit) {
    // The next opening may use the other layout, and each layout only shows its own parts, so both
    // are hidden here.
    for (int32_t part : {kGroupB, kGroupA, kTierLine}) shopblock::Show(part, false);
    // The permission to buy holds for one opening and has to be set again for the next.
    w[kBuyFlag] = 0;
  }
  tvState_RunChildren(id);
}

// No row is numbered -1, so none opens by itself before one has been picked.
void BoxPurchaseDefaults(int32_t* w) { w[kInfoRow] = -1; }
}  // namespace
}  // namespace boxpurchase

namespace wonboxpopup {
void WonBox(int32_t id, const void*);
}

void BoxPopups_Decls(std::vector<HandlerDecl>& out) {
  // The last argument sets the block's starting values; the sizes are in bytes, four to a word.
  out.push_back({kBoxPurchaseId, boxpurchase::BoxPurchase, nullptr, boxpurchase::kWords * 4u, boxpurchase::BoxPurchaseDefaults});
  out.push_back({kWonBoxPopupId, wonboxpopup::WonBox, nullptr, wonboxpopup::kWords * 4u});
  out.push_back({kEmptyPopupId, tvState_RunCurrentChildren, nullptr, 10 * 4u});
}
