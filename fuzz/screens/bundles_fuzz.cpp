// Fuzzes the bundles: bundle tables (Bundle, BundleItem, Payments, LayoutMods, as the game
// data's JSON) and user data (the client data's active bundles), with a custom order and
// the offer asked for, through the store's bundle panel and the bundle offer pop-up 1865
// for 30 frames. Input: tables JSON, NUL, client data JSON, NUL, then the offer's bundle id
// and up to 20 custom-order ids (int32 each).
#include "engine/doc.h"
#include "game/data/layoutmods.h"
#include "game/data/payments.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/startup.h"
#include "screenrig/screenrig.h"
#include "screens/shop/bundles.h"
#include "screens/shop/store.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {
screenrig::Rig* g_rig = nullptr;

// The text up to the next NUL (or the end), consumed with its NUL.
std::string Part(const uint8_t*& data, size_t& size) {
  const uint8_t* end = static_cast<const uint8_t*>(memchr(data, 0, size));
  const size_t n = end ? static_cast<size_t>(end - data) : size;
  std::string out(reinterpret_cast<const char*>(data), n);
  data += end ? n + 1 : n;
  size -= end ? n + 1 : n;
  return out;
}

bool TakeInt(const uint8_t*& data, size_t& size, int32_t& out) {
  if (size < sizeof out) return false;
  std::memcpy(&out, data, sizeof out);
  data += sizeof out;
  size -= sizeof out;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string tables = Part(data, size);
  const std::string client = Part(data, size);
  if (tvDoc_LoadText(0, tables.c_str())) {
    LoadPaymentTables();
    LoadLayoutMods();
  }
  tvDoc_Close(0);
  tvClientData.activeBundleCount = 0;
  LoadClientData(client.c_str());
  int32_t offer = 0;
  TakeInt(data, size, offer);
  tvCustomBundles = {};
  while (tvCustomBundles.count < kCustomBundleMax && TakeInt(data, size, tvCustomBundles.indexes[tvCustomBundles.count]))
    ++tvCustomBundles.count;
  tvCustomBundles.group = offer & 7;

  screenrig::Rig::SetWord(kStoreBundlePanelId, bundlepanel::kRefresh, 1);
  screenrig::Rig::SetWord(kStoreBundlePanelId, bundlepanel::kSkipSameGroup, offer & 1);
  screenrig::Rig::SetWord(kBundleOfferId, bundleoffer::kBundle, offer);
  screenrig::Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, kBundleOfferId);
  for (int32_t f = 0; f < 30; ++f) {
    g_rig->Frame();
    UpdateStoreBundlePanel(100.0f);
    if (f % 10 == 9) g_rig->AdvanceSeconds(900);
  }
  screenrig::Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
  g_rig->Frames(2);
  tvPayment_Reset();
  tvLayoutMod_Reset();
  tvClientData.activeBundleCount = 0;
  tvCustomBundles = {};
  tvBackend_Reset();
  return 0;
}
