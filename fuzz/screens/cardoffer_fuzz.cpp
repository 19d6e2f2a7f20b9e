// Fuzzes the club card offer's build with raw offers (any rarity, tier, price and club)
// and any offer index, rarity tier counts and gems, then a few frames of the pop-up.
// Input: three tier counts, the gems, the offer index, then up to six offers.
#include "game/data/payments.h"
#include "game/data/user.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "screenrig/screenrig.h"
#include "screens/shop/cardoffer.h"
#include "testkit/bytecursor.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstring>

namespace {
screenrig::Rig* g_rig = nullptr;

using testkit::Take;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t tiers[3] = {}, offer = 0;
  int64_t gems = 0;
  if (!Take(data, size, tiers) || !Take(data, size, gems) || !Take(data, size, offer)) return 0;
  tvPayments.lastCommonId = tiers[0];
  tvPayments.lastRareId = tiers[1];
  tvPayments.lastEpicId = tiers[2];
  tvUser.gems = gems;
  tvPollers.offerCount = 0;
  ShopClubCardOffer o;
  while (tvPollers.offerCount < 6 && Take(data, size, o)) tvPollers.offers[tvPollers.offerCount++] = o;
  screenrig::Rig::SetWord(kClubCardOfferId, cardoffer::kOffer, offer);
  tvState_RequestSwitch(0, kClubCardOfferId);
  g_rig->Frames(4);
  tvState_RequestSwitch(0, 0);
  g_rig->Frames(2);
  tvBackend_Reset();
  return 0;
}
