#include "screens/shop/shoppanels.h"
#include "screens/shop/ballset.h"
#include "screens/shop/boxinfo.h"
#include "screens/shop/itempopups.h"
#include "screens/shop/equippopups.h"
#include "screens/shop/goldenprizes.h"

#include "engine/handler.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"

// 1870: a message and a turning wheel while the coin request screens wait for a reply; they
// open and close it, the pop-up only animates. The wheel's count is not reset on enter, so
// the wheel goes on from the angle it had.
namespace {
constexpr int32_t kSpinnerRoot = 34698, kSpinnerText = 34706, kSpinnerWheel = 34708;
constexpr int32_t kSpinnerHidden[] = {34710, 34717, 34724};
constexpr int32_t kSpinnerTextId = 323;
constexpr int32_t kSpinnerDegreesPerUpdate = 6;
// The coin request screens' refresh words, set when the spinner closes.
constexpr int32_t kCoinRefreshA = 1361, kCoinRefreshAWord = 10, kCoinRefreshB = 1369, kCoinRefreshBWord = 2;

void SpinnerSet(int32_t id, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1u)) b[word] = value;
}

void WaitSpinner(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kWaitSpinnerWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) {
    tvObj_Show(kSpinnerRoot, 1.0f);
    tvObj_SetText(kSpinnerText, tvGameText(kSpinnerTextId), 1);
    for (int32_t hidden : kSpinnerHidden) tvObj_Show(hidden, 0.0f);
    tvObj_Show(kSpinnerWheel, 1.0f);
  } else if (phase == kPhaseUpdate) {
    // The count wraps as an unsigned word instead of overflowing (after years of updates).
    const uint32_t count = static_cast<uint32_t>(w[kWaitSpinnerCount]) + 1u;
    w[kWaitSpinnerCount] = static_cast<int32_t>(count);
    const uint64_t degrees = (uint64_t{kSpinnerDegreesPerUpdate} * count) % 360u;
    tvObj_SetRotZ(kSpinnerWheel, static_cast<float>(degrees));
  } else if (phase == kPhaseExit) {
    tvObj_Show(kSpinnerRoot, 0.0f);
    SpinnerSet(kCoinRefreshA, kCoinRefreshAWord, 1);
    SpinnerSet(kCoinRefreshB, kCoinRefreshBWord, 1);
  }
  tvState_RunChildren(id);
}
}  // namespace

void ShopPopups_Decls(std::vector<HandlerDecl>& out) {
  Reveals_Decls(out);
  Chest_Decls(out);
  ChestReveal_Decls(out);
  out.push_back({kWaitSpinnerId, WaitSpinner, nullptr, kWaitSpinnerWords * 4u});
  ClubView_Decls(out);
  ClubDetails_Decls(out);
  ClubUpgrade_Decls(out);
  PurchaseFrame_Decls(out);
  BallSet_Decls(out);
  EquipPopups_Decls(out);
  BoxInfo_Decls(out);
  ItemPopups_Decls(out);
  GoldenPrizes_Decls(out);
}
