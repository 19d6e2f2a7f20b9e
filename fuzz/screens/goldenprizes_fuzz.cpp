// Fuzzes the golden-shot prize screen (1876) in the tests' pop-up layer fixture: any ladder
// (ring count, prize rows, prizes left out), GoldenShot, BoxType, Box and Tour rows, the
// user's credits, the shot type and difficulty, the globals and event words it reads, the
// store's price texts and the purchase outcome; then its enter and 120 frames with a
// button pressed now and then.
// Input: a header (ring count, ten prize rows, the left-out count and ten ids, credits,
// free credits, shot type, difficulty, outcome, hub words 15 and 16, five globals), the
// row counts (a byte each), the rows, two price texts (length byte and bytes), then one
// byte per frame naming the button pressed (0 none).
#include "goldenfixture.h"

#include "HOST/store.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/boxes.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/payments.h"
#include "game/data/purchaseflow.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "testkit/bytecursor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {
namespace gp = goldenprizes;
using testkit::Take;

struct Header {
  int32_t rings, prizeRows[10], excluded, excludedIds[10];
  int32_t credits, freeCredits, shotType, difficulty, outcome, hubEnd, hubGrace;
  float globals[5];  // 68, 148, 149, 253, 19
};

class Fixture : public popupfixture::PopupFixture {
 public:
  void TestBody() override {}
  void Open() {
    goldenfixture::AddObjects();
    SetUp();
    tvStr_CreateHeap();
  }
  using PopupFixture::RequestPopup;
  using PopupFixture::Step;
  using PopupFixture::Word;
};
Fixture* g_fixture = nullptr;

std::string TakeText(const uint8_t*& data, size_t& size) {
  uint8_t n = 0;
  if (!Take(data, size, n)) return "";
  n = static_cast<uint8_t>(std::min<size_t>(n, size));
  std::string s(reinterpret_cast<const char*>(data), n);
  data += n, size -= n;
  return s;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_fixture = new Fixture();
  g_fixture->Open();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Header h{};
  uint8_t counts[4] = {};  // GoldenShot, BoxType, Box, Tour rows
  if (!Take(data, size, h) || !Take(data, size, counts)) return 0;
  tvMatch.ringCount = h.rings;
  for (int32_t j = 0; j < 10; ++j) tvMatch.ringPrizeRows[j] = h.prizeRows[j];
  tvMatch.shotType = h.shotType;
  tvMatch.difficulty = h.difficulty;
  tvGoldenExcluded.lists[0].count = h.excluded;
  tvGoldenExcluded.lists[1].count = h.excluded;
  for (int32_t j = 0; j < 10; ++j) tvGoldenExcluded.lists[0].ids[j] = tvGoldenExcluded.lists[1].ids[j] = h.excludedIds[j];
  tvUser.goldenShotCredits = h.credits;
  tvUser.goldenShotFreePremiumCredits = h.freeCredits;
  const int32_t globals[5] = {68, 148, 149, 253, 19};
  for (int32_t i = 0; i < 5; ++i) tvGlobalValue_Set(globals[i], h.globals[i]);
  Fixture::Word(1124, 15) = h.hubEnd;
  Fixture::Word(1124, 16) = h.hubGrace;

  auto& rings = tvGameData.goldenShotRings;
  rings.rows.assign(counts[0] % 16 + 1u, GoldenShotRingRow{});
  rings.count = static_cast<int32_t>(rings.rows.size());
  for (size_t i = 1; i < rings.rows.size(); ++i)
    if (!Take(data, size, rings.rows[i])) break;
  tvBoxes.boxTypes.rows.assign(counts[1] % 8 + 1u, BoxTypeRow{});
  tvBoxes.boxTypes.count = static_cast<int32_t>(tvBoxes.boxTypes.rows.size());
  for (size_t i = 1; i < tvBoxes.boxTypes.rows.size(); ++i) {
    BoxTypeRow& t = tvBoxes.boxTypes.rows[i];
    if (!Take(data, size, t.id) || !Take(data, size, t.textId)) break;
  }
  tvBoxes.boxes.rows.assign(counts[2] % 16 + 1u, BoxRow{});
  tvBoxes.boxes.count = static_cast<int32_t>(tvBoxes.boxes.rows.size());
  for (size_t i = 1; i < tvBoxes.boxes.rows.size(); ++i) {
    BoxRow& b = tvBoxes.boxes.rows[i];
    if (!Take(data, size, b.boxType) || !Take(data, size, b.wageringTier)) break;
  }
  tvTours.tours.rows.assign(counts[3] % 6 + 1u, TourRow{});
  tvTours.tours.count = static_cast<int32_t>(tvTours.tours.rows.size());
  tvTours.offeredTours.clear();
  for (size_t i = 1; i < tvTours.tours.rows.size(); ++i) {
    TourRow& t = tvTours.tours.rows[i];
    uint8_t unlocked = 0;
    if (!Take(data, size, t.trophiesMax) || !Take(data, size, t.wageringTier) || !Take(data, size, unlocked)) break;
    tvTours.offeredTours.push_back(static_cast<int32_t>(i));
    tvUser.tourTrophies[i].unlocked = unlocked & 1;
  }
  tvPayments.payments.rows.assign(44, PaymentRow{});
  tvPayments.payments.count = 44;
  tvStr_Assign(&tvPayments.payments.rows[42].productId, "fz.a");
  tvStr_Assign(&tvPayments.payments.rows[43].productId, "fz.b");
  host::Store::Reset();
  Plat_StoreInit(nullptr);
  Plat_StoreAddProduct(nullptr, "fz.a");
  Plat_StoreAddProduct(nullptr, "fz.b");
  Plat_StoreRequestProducts(nullptr);
  host::Store::Product a, b;
  a.identifier = "fz.a", a.price = TakeText(data, size);
  b.identifier = "fz.b", b.price = TakeText(data, size);
  host::Store::AnswerProducts({a, b});

  g_fixture->RequestPopup(kGoldenShotPrizesId, 1);
  constexpr int32_t kButtons[] = {0, gp::kMarkers, gp::kLeave, gp::kHelp, gp::kPlay, gp::kBuyA, gp::kBuyB, gp::kInfo};
  for (int32_t frame = 0; frame < 120; ++frame) {
    uint8_t press = 0;
    (void)Take(data, size, press);
    const int32_t button = kButtons[press % std::size(kButtons)];
    if (button != 0) {
      Fixture::Word(button, kBtnClicked) = 1;
      Fixture::Word(button, kBtnClickedValue) = press >> 3;
    }
    Fixture::Word(kPurchaseStateId, kPurchaseResultWord) = (press & 0x40) ? h.outcome : 0;
    g_fixture->Step();
    if (button != 0) Fixture::Word(button, kBtnClicked) = 0;
    if (!tvState_IsActive(kGoldenShotPrizesId)) break;
  }
  g_fixture->RequestPopup(0, 40);
  for (PaymentRow& r : tvPayments.payments.rows) tvStr_Free(&r.productId);
  tvPayments.payments = {};
  tvTours.offeredTours.clear();
  for (auto& t : tvUser.tourTrophies) t.unlocked = 0;
  return 0;
}
