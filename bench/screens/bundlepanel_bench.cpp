// The store's bundle panel filling its pages for ten bundles of four items each (texts,
// cards, icons, price) against ten club cards filled (aim: within 2x). Both run over block
// fixtures of their objects: the panel's three pages (the rig's bundle objects) and ten
// club card subtrees.
#include "screens/shop/bundles.h"
#include "screens/shop/clubcard.h"
#include "screens/shop/store.h"

#include "blockfix/driver.h"
#include "blockfix/minigui.h"
#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/cardframe.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/payments.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "net/backend/backend.h"
#include "screenrig/homefixture.h"
#include "scripts/shop/shop.h"
#include "scripts/templates/templates.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <vector>

namespace {

using blockfix::ObjectRow;
namespace dw = datawriter;

// Each card takes a block of 30 ids from 31000, one for its parent node and 24 for its parts, so
// the stride must stay above the number of parts or neighbouring cards would share ids.
constexpr int32_t kCount = 10, kItems = 4, kFirstCard = 31000, kCardStride = 30;
constexpr uint8_t kNode = 1, kImage = 3, kText = 4, kTouch = 5;

// A club card's parts by offset: each record word names its own object.
using Card = std::array<int32_t, clubcard::kWords>;
// The position in this list picks the object id and the value picks the record word: kActionA is
// at index 1, so in the first card its word holds 31000 + 1 + 1 = 31002.
constexpr int32_t kCardWords[] = {clubcard::kButton,   clubcard::kActionA,      clubcard::kActionB,
                                  clubcard::kLabelA,   clubcard::kLabelB,       clubcard::kCover,
                                  clubcard::kFace,     clubcard::kName,         clubcard::kTypeName,
                                  clubcard::kTourName, clubcard::kStatus,       clubcard::kRarityB,
                                  clubcard::kRarityC,  clubcard::kIcon,         clubcard::kFill,
                                  clubcard::kShade,    clubcard::kProgress,     clubcard::kBackground,
                                  clubcard::kBoostOverlay, clubcard::kBoostStripe, clubcard::kBoostBar,
                                  clubcard::kProgressText, clubcard::kFrame,    clubcard::kArrow};
// Read in step with kCardWords, index by index. The assert below compares only the lengths, so a
// reordering in one list must be repeated in the other.
constexpr uint8_t kCardTypes[] = {kTouch, kTouch, kTouch, kText,  kText,  kImage, kNode,  kText,
                                  kText,  kText,  kText,  kImage, kImage, kImage, kImage, kImage,
                                  kNode,  kImage, kImage, kImage, kImage, kText,  kNode,  kImage};
static_assert(std::size(kCardWords) == std::size(kCardTypes));

// Later code fills these tables by position, t[0] to t[4], so their order in the initializer
// matters.
std::string ClubTables() {
  std::vector<dw::Table> t = {{"ClubType", {dw::MakeRow(1, {{"BagSlot", dw::Int(0)}, {"TextId", dw::Int(10)}})}},
                              {"Club", {}}, {"ClubData", {}}, {"Rarity", {}}, {"ClubUpgradeLevel", {}}};
  for (int64_t id = 1; id <= kCount; ++id) {
    // Rarity cycles through 1 to 3 (club 1 gets 2, club 3 gets 1), which keeps it within the three
    // Rarity rows written below.
    t[1].rows.push_back(dw::MakeRow(id, {{"TextId", dw::Int(100 + id)}, {"ClubType", dw::Int(1)}, {"Enabled", dw::Int(1)},
                                         {"Rarity", dw::Int(1 + id % 3)}, {"WageringTier", dw::Int(1)},
                                         {"Icon", dw::Text("tex/clubs/c.tga")}}));
    // Three rows per club with ids that run on without gaps: club 1 has 1 to 3, club 10 has 28 to
    // 30.
    for (int64_t level = 1; level <= 3; ++level)
      t[2].rows.push_back(dw::MakeRow((id - 1) * 3 + level, {{"Club", dw::Int(id)}, {"ClubUpgradeLevel", dw::Int(level)},
                                                            {"Accuracy", dw::Int(40 + level)}}));
  }
  for (int64_t r = 1; r <= 3; ++r) {
    t[3].rows.push_back(dw::MakeRow(r, {{"TextId", dw::Int(20 + r)}, {"MaxUpgradeLevel", dw::Int(2)}}));
    t[4].rows.push_back(dw::MakeRow(r, {{"LevelNumber", dw::Int(2)}, {"WageringTier", dw::Int(1)},
                                        {"QuantityToUpgrade", dw::Int(4)}, {"Rarity", dw::Int(r)},
                                        {"UpgradeCost", dw::Int(200)}}));
  }
  return dw::Write(t);
}

// Engine globals are left pointing into these vectors, so the fixture must outlive every benchmark
// that uses it. Each early return in the constructor leaves ok false, which the benchmarks check
// before they time anything.
struct Fixture {
  blockfix::Driver driver;
  std::vector<std::string> texts;
  std::vector<const char*> pointers;
  std::vector<OwnedClubList> owned;
  std::vector<Card> cards;
  std::vector<ClubStats> stats;
  bool ok = false;

  Fixture() {
    std::vector<ObjectRow> rows(screenrig::Fixture_Bundles().begin(), screenrig::Fixture_Bundles().end());
    std::vector<HandlerDecl> decls;
    int32_t n = 0;
    const HandlerDecl* frame = CardFrame_Decls(&n);
    // assign replaces the whole content, so it has to come before the other declarations are
    // added.
    decls.assign(frame, frame + n);
    ClubCard_Decls(decls);
    BundlePanel_Decls(decls);
    // The fixture holds the pop-up's objects too: its state and the blocks its tables declare.
    BundleOffer_Decls(decls);
    for (const TplTable& t : ShopBundleOfferTables()) tvTpl_BuildDecls(t, decls);
    for (int32_t k = 0; k < kCount; ++k) {
      const int32_t base = kFirstCard + k * kCardStride;
      // Words that kCardWords does not list stay 0.
      Card c{};
      rows.push_back({base, kNode, 0});
      for (size_t i = 0; i < std::size(kCardWords); ++i) {
        const int32_t id = base + 1 + static_cast<int32_t>(i);
        rows.push_back({.id = id, .type = kCardTypes[i], .parent = base, .rect = {0, 0, 200, 40}});
        c[static_cast<size_t>(kCardWords[i])] = id;
        // Only touch parts get a state block here, sized in bytes from the button's word count.
        if (kCardTypes[i] == kTouch) decls.push_back({id, nullptr, nullptr, kButtonStateWords * 4});
      }
      cards.push_back(c);
    }
    const std::vector<std::string> textures = {"tex/cache/icons/clubs/ui_golfPutter.tga", "tex/clubs/c.tga"};
    // The bound passed is 31300, above the highest card object, 31000 + 9 * 30 + 24 = 31294.
    if (!driver.LoadBlock(rows, decls, kFirstCard + kCount * kCardStride, textures)) return;
    tvStr_CreateHeap();
    for (int32_t i = 0; i < 3000; ++i) texts.push_back("Text " + std::to_string(i));
    texts[1418] = "%i/%i";
    // Pointers are taken only once texts is complete: a push_back that reallocates, or the
    // assignment to entry 1418, could leave an earlier c_str() dangling.
    for (const std::string& s : texts) pointers.push_back(s.c_str());
    tvLocalizedTexts = {pointers.data(), static_cast<int32_t>(pointers.size())};
    if (tvDoc_LoadText(0, ClubTables().c_str()) != 1) return;
    LoadEquipmentTables();
    for (int32_t id = 1; id <= kCount; ++id) owned.push_back({id, 1 + id % 3, id % 5, 0});
    tvUser.ownedClubs = owned.data();
    tvUser.ownedClubCount = kCount;
    stats.resize(kCount);
    // Worked out here, after the tables and owned clubs are in place, so the timed loop measures
    // the card fill without this step. Club id lands at index id - 1, matching the card order.
    for (int32_t id = 1; id <= kCount; ++id) GetClubStatsAtLevel(&stats[static_cast<size_t>(id - 1)], id);

    // Ten bundles of a box, gems, coins and a ball, each with its product.
    const int32_t now = GetServerTime();
    // Bundle ids start at 1, so row 0 stays blank and ten bundles need eleven rows. The item and
    // payment tables start with a blank row too.
    tvPayments.bundles.rows.assign(kCount + 1, BundleRow{});
    tvPayments.bundles.count = kCount + 1;
    tvPayments.bundleItems.rows.assign(1, BundleItemRow{});
    tvPayments.payments.rows.assign(1, PaymentRow{});
    for (int32_t b = 1; b <= kCount; ++b) {
      BundleRow& r = tvPayments.bundles.rows[static_cast<size_t>(b)];
      r.displayDuration = 86400;
      r.end = now + 86400;
      r.textIdTitle = 100 + b;
      r.textIdInfo = 200 + b;
      r.valueTextId = 300 + b;
      for (int32_t i = 0; i < kItems; ++i) {
        BundleItemRow item{};
        item.bundleId = b;
        // The item index picks the kind: 0 a box, 1 gems, 2 coins, 3 a ball. The other amounts
        // stay 0, though ballQuantity is set on all four.
        item.boxId = item.boxIdMax = i == 0 ? 1 : 0;
        item.gems = i == 1 ? 500 : 0;
        item.coins = i == 2 ? 12000 : 0;
        item.ball = i == 3 ? 2 : 0;
        item.ballQuantity = 3;
        tvPayments.bundleItems.rows.push_back(item);
      }
      PaymentRow p{};
      p.bundleId = b;
      tvPayments.payments.rows.push_back(p);
      // Active slots count from 0 while bundle ids count from 1, so bundle 1 goes in slot 0.
      tvClientData.ActiveBundles[b - 1] = {b, now - b, 0};
    }
    tvPayments.bundleItems.count = static_cast<int32_t>(tvPayments.bundleItems.rows.size());
    tvPayments.payments.count = static_cast<int32_t>(tvPayments.payments.rows.size());
    tvClientData.activeBundleCount = kCount;
    // The refresh word is set before the single update, and the fixture counts as ready only if
    // the panel then reports all ten bundles.
    if (int32_t* w = tvHandler_StateAtLeast(kStoreBundlePanelId, bundlepanel::kWords)) w[bundlepanel::kRefresh] = 1;
    UpdateStoreBundlePanel(0.0f);
    const int32_t* w = tvHandler_StateAtLeast(kStoreBundlePanelId, bundlepanel::kWords);
    ok = w && w[bundlepanel::kCount] == kCount;
  }
};

// Built on the first call, by whichever benchmark runs first and before its timed loop. A failed
// build is not tried again, so both benchmarks then skip.
Fixture& Shared() {
  static Fixture f;
  return f;
}

// One iteration fills all ten cards, so the reported time is for ten fills, as in FillBundlePages,
// and the two figures compare directly.
void FillClubCards(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.ok) return state.SkipWithError("the fixture did not load");
  for (auto _ : state)
    for (int32_t k = 0; k < kCount; ++k)
      FillClubCard(f.cards[static_cast<size_t>(k)].data(), f.stats[static_cast<size_t>(k)], 1);
  benchmark::ClobberMemory();
}
BENCHMARK(FillClubCards)->Unit(benchmark::kMicrosecond);

// Ten bundles share three pages: 0, 3, 6 and 9 go to the first, 1, 4 and 7 to the second, 2, 5 and
// 8 to the third. A page therefore gets a different bundle at each fill, even from one iteration
// to the next on the first page, where 9 is followed by 0.
void FillBundlePages(benchmark::State& state) {
  Fixture& f = Shared();
  if (!f.ok) return state.SkipWithError("the fixture did not load");
  for (auto _ : state)
    for (int32_t k = 0; k < kCount; ++k)
      FillBundleCard(bundlepanel::kPageBase + bundlepanel::kPageStride * (k % bundlepanel::kPageCount), k);
  benchmark::ClobberMemory();
}
BENCHMARK(FillBundlePages)->Unit(benchmark::kMicrosecond);

}  // namespace

