/*
 * Drives three purchase pop-ups through one handler template. Enter looks up the row the opener
 * named and fills in title, price and picture; update looks it up again and waits for the buy
 * button. For the two offers priced in game currency, a short wallet leads to the currency pop-up
 * with the missing amount, and otherwise the purchase call goes out. The gem pack hands over to
 * the platform's store. The store item also leaves its call id and coin amount in its block, which
 * the reply poll later turns into a coin burst, after the pop-up has closed.
 */
#include "screens/shop/itempopups.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/numberformat.h"
#include "game/data/payments.h"
#include "game/data/purchaseflow.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "game/data/vecproj.h"
#include "game/match/rewardburst.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objhelp.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/ballcalls.h"
#include "net/backend/purchases.h"
#include "screens/account/account.h"

#include <climits>
#include <cstdio>

namespace itempopup {
// Codes outside the three cases, 0 included, become "Store". ReportOffer pastes the name into JSON
// unescaped, so a new name must hold no quotes or backslashes.
const char* TriggerName(int32_t triggerCode) {
  switch (triggerCode) {
    case 1: return "MainMenuButton";
    case 13: return "NotEnoughMoneyError";
    case 12: return "CurrencyBar";
    default: return "Store";
  }
}

// A price of 50 gems against 30 gives {20, true}, and the coins are then not looked at. A wallet
// that holds exactly the price is enough.
Shortfall BallPackShortfall(int32_t costHard, int32_t costSoft, int64_t gems, int64_t coins) {
  if (gems < int64_t{costHard}) return {int64_t{costHard} - gems, true};
  if (coins < int64_t{costSoft}) return {int64_t{costSoft} - coins, false};
  return {0, false};
}

// The gems flag is true even when nothing is missing, so callers test the amount.
Shortfall StoreItemShortfall(int32_t gemCost, int64_t gems) {
  return gems < int64_t{gemCost} ? Shortfall{int64_t{gemCost} - gems, true} : Shortfall{0, true};
}
}  // namespace itempopup

// Named apart: the shop builds in unity batches, where an unnamed namespace's using
// directive would reach the files after this one.
namespace itempopupimpl {
namespace {
using namespace itempopup;
constexpr const char* kFallbackImage = "tex/cache/icons/clubs/ui_golfiron.tga";
// The coin burst's effects layer and the reward chain's root, as every coin burst takes them.
constexpr int32_t kBurstLayer = 37871, kBurstRoot = 2528;
constexpr int32_t kCurrencyGems = 10, kCurrencyCoins = 3;

void Close() { stateblock::RequestPopup(0); }

void OpenShortfall(const Shortfall& s) {
  // Block words hold 32 bits while the shortfall has 64, so a larger amount is shown as INT32_MAX
  // instead of wrapping. Both words are written before the request, so they are in place when the
  // pop-up enters.
  stateblock::SetWord(matchoptions::kCurrency, matchoptions::kMissing,
                      static_cast<int32_t>(s.amount > INT32_MAX ? INT32_MAX : s.amount));
  stateblock::SetWord(matchoptions::kCurrency, matchoptions::kGems, s.gems ? 1 : 0);
  stateblock::RequestPopup(matchoptions::kCurrency);
}

void SetPrice(int64_t amount, const char* icon) {
  char text[128];
  std::snprintf(text, sizeof text, "%s%s", FormatNumberWithSeparators(amount), icon);
  tvObj_SetTextC(kPrice, text);
}

void ReportOffer(int32_t currency, int32_t quantity) {
  // The trigger code comes from the store screen's own block, so the report tells how the player
  // reached the store and not which pop-up is open.
  const int32_t trigger = stateblock::Word(matchoptions::kShopScreen, matchoptions::kShopTrigger);
  char data[320];
  std::snprintf(data, sizeof data,
                "{\"currencyTypeCode\":%d,\"itemQty\":%d,\"screenVariant\":\"MainMenuButton\",\"triggerTypeCode\":%d,"
                "\"triggerTypeDescription\":\"%s\"}",
                currency, quantity, trigger, TriggerName(trigger));
  SendAnalyticsEvent(kAnalyticsEvent, "desc", data);
}

// Row 0 and ids past the table give null, which the callers take as an offer that does not exist.
const BallRow* Ball(int32_t id) { return id >= 1 && id < tvGameData.balls.count ? tvGameData.balls.Get(id) : nullptr; }
const PaymentRow* Payment(int32_t row) {
  const PaymentRow* p = row >= 1 && row < tvPayments.payments.count ? tvPayments.payments.Get(row) : nullptr;
  // The row must also carry its own number as id, so a gap in the payments table counts as no
  // offer.
  return p && p->id == row ? p : nullptr;
}
const StoreItemRow* StoreItem(int32_t row) {
  return row >= 1 && row < tvPayments.storeItems.count ? tvPayments.storeItems.Get(row) : nullptr;
}

// The enter pass the three share; false (the pop-up closes) when the offer names no row.
bool EnterCommon(bool found, int32_t id, int32_t offer) {
  tvObj_Show(kBuyButton, 1.0f);
  tvObj_Show(kContents, 0.0f);
  // The frame 1853 reads this height after its children's enter pass: 600 puts its holder at -300
  // and its footer at 500.
  tvPlace_SetHeight(kContentPanel, kContentHeight);
  if (!found) tvLog_Printf("item pop-up %d: no offer %d", id, offer);
  return found;
}

// The buy button belongs to the shared frame, so the three offers all read the same click.
bool BuyClicked() { return stateblock::Clicked(kBuyButton); }

void BallPackEnter(int32_t offer) {
  const BallRow* ball = Ball(offer);
  if (!EnterCommon(ball != nullptr, kBallPackPurchaseId, offer)) return Close();
  stateblock::Text(kTitle, ball->textId);
  char price[128];
  // A gem cost of 1 or more decides the currency shown; a ball with 0 gems and 500 coins shows 500
  // with the coin icon.
  const bool gems = ball->costHardCurrency >= 1;
  const int32_t cost = gems ? ball->costHardCurrency : ball->costSoftCurrency;
  std::snprintf(price, sizeof price, "%d%s", static_cast<int>(cost), gems ? GemIconMarkup() : CoinIconMarkup());
  tvObj_SetTextC(kPrice, price);
  SetObjectTextureByName(kImage, tvStr_Text(&ball->icon), kFallbackImage, 1, 1.0f);
}

void BallPackUpdate(int32_t offer) {
  const BallRow* ball = Ball(offer);
  if (!ball || !BuyClicked()) return;
  // The wallet is read at the click and not on enter, so gems or coins that arrived while the
  // pop-up was open count.
  const Shortfall s = BallPackShortfall(ball->costHardCurrency, ball->costSoftCurrency, tvUser.gems, tvUser.coins);
  if (s.amount > 0) return OpenShortfall(s);
  // The wallet comes with the reply; nothing is taken here.
  if (SendPurchaseBallPack(offer) > 0) Close();
}

void GemPackEnter(int32_t offer) {
  const PaymentRow* pack = Payment(offer);
  if (!EnterCommon(pack != nullptr, kGemPackPurchaseId, offer)) return Close();
  // The price text is shared with the store item, which may have left it in the colour for a short
  // wallet.
  tvObj_CopyTextColours(kPrice, kPriceEnough);
  const char* product = tvStr_Text(&pack->productId);
  // The store's own texts, shown as they come; none leaves the frame's empty text.
  if (const char* title = Plat_StoreGetTitle(nullptr, product)) tvObj_SetTextC(kTitle, title);
  if (const char* price = Plat_StoreGetPrice(nullptr, product)) tvObj_SetTextC(kPrice, price);
  char amount[128];
  std::snprintf(amount, sizeof amount, "%s%s", FormatNumberWithSeparators(pack->gems), GemIconMarkup());
  tvObj_SetTextC(kAmount, amount);
  SetObjectTextureByName(kImage, tvStr_Text(&pack->icon), kFallbackImage, 1, 0.75f);
  ReportOffer(kCurrencyGems, pack->gems);
}

// There is no wallet check, as the platform's store takes real money. The pop-up closes at once
// and does not wait for the outcome.
void GemPackUpdate(int32_t offer) {
  if (!Payment(offer) || !BuyClicked()) return;
  StartStorePurchase(offer, 0, 0);
  Close();
}

void StoreItemEnter(int32_t offer) {
  const StoreItemRow* item = StoreItem(offer);
  if (!EnterCommon(item != nullptr, kStoreItemPurchaseId, offer)) return Close();
  stateblock::Text(kTitle, item->textId);
  char amount[128];
  std::snprintf(amount, sizeof amount, "%s%s", FormatNumberWithSeparators(item->coinsGiven), CoinIconMarkup());
  tvObj_SetTextC(kAmount, amount);
  SetPrice(item->gemCost, GemIconMarkup());
  // With a cost of 100, 99 gems give the short colour and 100 the normal one, the same comparison
  // the click makes. The colour is set on enter only.
  tvObj_CopyTextColours(kPrice, tvUser.gems < int64_t{item->gemCost} ? kPriceShort : kPriceEnough);
  SetObjectTextureByName(kImage, tvStr_Text(&item->icon), kFallbackImage, 1, 0.75f);
  ReportOffer(kCurrencyCoins, item->coinsGiven);
}

void StoreItemUpdate(int32_t offer) {
  const StoreItemRow* item = StoreItem(offer);
  if (!item || !BuyClicked()) return;
  const Shortfall s = StoreItemShortfall(item->gemCost, tvUser.gems);
  if (s.amount > 0) return OpenShortfall(s);
  // The reply's user data settles the wallet, and the burst waits for it.
  const int32_t call = SendPurchaseStoreItem(offer);
  // Without a call id the pop-up stays open and records no burst, so the player can press again.
  if (call <= 0) return;
  // The call and its coins go into the block because the reply comes after this pop-up has closed;
  // PollStoreItemReply reads them from there.
  stateblock::SetWord(kStoreItemPurchaseId, kBurstCall, call);
  stateblock::SetWord(kStoreItemPurchaseId, kBurstCoins, item->coinsGiven);
  Close();
}

// Enter and Update are template arguments, so each pop-up becomes a plain function that fits a
// HandlerDecl without extra data.
template <void (*Enter)(int32_t), void (*Update)(int32_t)>
void ItemPopup(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, itempopup::kWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter)
    Enter(w[kOffer]);
  else if (phase == kPhaseUpdate)
    Update(w[kOffer]);
  tvState_RunChildren(id);
}
}  // namespace

void PollStoreItemReply() {
  int32_t* w = tvHandler_StateAtLeast(kStoreItemPurchaseId, kWords);
  if (!w || w[kBurstCall] <= 0) return;
  const int32_t call = w[kBurstCall];
  // Waiting first: call ids are reused, so an older read may carry the same id.
  if (tvUserPoll.callId == call) return;
  // Cleared before the outcome is looked at, so one purchase gives at most one burst and a failed
  // or displaced call is not tried again.
  w[kBurstCall] = 0;
  if (tvUserPoll.lastCallId != call) return;  // another call took the poller
  if (tvUserPoll.failed != 0 || w[kBurstCoins] <= 0) return;
  Vec3 at{};
  GetObjectWorldPosition(&at, kBurstFrom);
  tvLog_Printf("store item: coin burst of %d from the purchase %d", w[kBurstCoins], call);
  SpawnCoinBurst(at.x, at.y, at.z, kCoinCounter, w[kBurstCoins], 0, kBurstLayer, 0, kBurstRoot, 0);
}
}  // namespace itempopupimpl

void StoreItemPopup_PollReply() { itempopupimpl::PollStoreItemReply(); }

void ItemPopups_Decls(std::vector<HandlerDecl>& out) {
  using namespace itempopupimpl;
  // The declaration takes the block size in bytes: 16 words of 4 bytes make 64.
  out.push_back({kBallPackPurchaseId, ItemPopup<BallPackEnter, BallPackUpdate>, nullptr, itempopup::kWords * 4u});
  out.push_back({kGemPackPurchaseId, ItemPopup<GemPackEnter, GemPackUpdate>, nullptr, itempopup::kWords * 4u});
  out.push_back({kStoreItemPurchaseId, ItemPopup<StoreItemEnter, StoreItemUpdate>, nullptr, itempopup::kWords * 4u});
}
