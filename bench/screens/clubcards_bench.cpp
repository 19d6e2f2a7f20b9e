// A club collection rebuilt: 150 cards filled (each club's stats, then its card) against
// the 150 stats lookups alone (aim: within 4x). The clubs have five levels of club data
// each over four rarities; the player owns them at every level, some boosted, and every
// card is a card subtree of its own with its frame, as the collection shows them.
#include "screens/shop/clubcard.h"

#include "blockfix/driver.h"
#include "blockfix/minigui.h"
#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/cardframe.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using blockfix::ObjectRow;
using blockfix::Role;
namespace dw = datawriter;

// Card k owns the ids from 4000 + 50k, so the second card starts at 4050 and the last at 11450.
// The stride must stay above the highest element offset, 36, or neighbouring cards would share
// ids.
constexpr int32_t kClubs = 150, kLevels = 5, kCardStride = 50, kFirstCard = 4000;
constexpr uint8_t kNode = 1, kImage = 3, kText = 4, kTouch = 5, kEmitter = 10;

// One card's elements by their offset from its root, and the record words naming them.
enum Off : int32_t {
  // The values count up from 0 and are added to a card's base, so the order fixes the ids. kText_
  // and kEmitter_ carry an underscore because kText and kEmitter are already element kinds.
  kRoot, kButton, kActionA, kActionB, kLabelA, kLabelB, kCover, kFace, kFaceHolder, kFaceImage, kGloss, kSpacer,
  kMarker, kName, kType, kTour, kStatus, kRarityB, kRarityC, kIcon, kProgress, kBackground, kFill, kShade, kStripe,
  kBar, kText_, kOverlay, kArrow, kFrame, kEmitter_, kFrameImage, kShine, kTile, kBadge, kLevelText, kGlow,
};

// Builds one card's subtree, each row giving its id, kind and parent, with parents listed before
// their children. The root has parent 0, so the cards are not linked to each other. Only the
// button and the progress background get a rectangle here.
std::vector<ObjectRow> CardRows(int32_t base) {
  auto at = [base](int32_t off) { return base + off; };
  return {{at(kRoot), kNode, 0},
          {at(kButton), kTouch, at(kRoot), Role::kPlain, {0, 0, 238, 300}},
          {at(kActionA), kTouch, at(kRoot)},
          {at(kActionB), kTouch, at(kRoot)},
          {at(kLabelA), kText, at(kRoot)},
          {at(kLabelB), kText, at(kRoot)},
          {at(kCover), kImage, at(kRoot)},
          {at(kFace), kNode, at(kRoot)},
          {at(kFaceHolder), kNode, at(kFace)},
          {at(kFaceImage), kImage, at(kFaceHolder)},
          {at(kGloss), kImage, at(kFaceHolder)},
          {at(kSpacer), kImage, at(kFaceHolder)},
          {at(kMarker), kImage, at(kFaceHolder)},
          {at(kName), kText, at(kRoot)},
          {at(kType), kText, at(kRoot)},
          {at(kTour), kText, at(kRoot)},
          {at(kStatus), kText, at(kRoot)},
          {at(kRarityB), kImage, at(kRoot)},
          {at(kRarityC), kImage, at(kRoot)},
          {at(kIcon), kImage, at(kRoot)},
          {at(kProgress), kNode, at(kRoot)},
          {at(kBackground), kImage, at(kProgress), Role::kPlain, {0, 0, 200, 20}},
          {at(kFill), kImage, at(kProgress)},
          {at(kShade), kImage, at(kProgress)},
          {at(kStripe), kImage, at(kProgress)},
          {at(kBar), kImage, at(kProgress)},
          {at(kText_), kText, at(kProgress)},
          {at(kOverlay), kImage, at(kRoot)},
          {at(kArrow), kImage, at(kRoot)},
          {at(kFrame), kNode, at(kRoot)},
          {at(kEmitter_), kEmitter, at(kFrame)},
          {at(kFrameImage), kImage, at(kFrame)},
          {at(kShine), kImage, at(kFrameImage)},
          {at(kTile), kImage, at(kFrame)},
          {at(kBadge), kImage, at(kFrame)},
          {at(kLevelText), kText, at(kFrame)},
          {at(kGlow), kImage, at(kFrame)}};
}

using Card = std::array<int32_t, clubcard::kWords>;
// Makes the record that FillClubCard receives: its words hold the ids of the elements CardRows
// creates, so both must be given the same base. Of the frame's subtree only the root, kFrame, is
// named.
Card Record(int32_t base) {
  namespace cc = clubcard;
  // Words without a pair in the table below stay 0.
  Card c{};
  const std::pair<int32_t, int32_t> words[] = {
      {cc::kButton, kButton},     {cc::kActionA, kActionA},     {cc::kActionB, kActionB},
      {cc::kLabelA, kLabelA},     {cc::kLabelB, kLabelB},       {cc::kCover, kCover},
      {cc::kFace, kFace},         {cc::kName, kName},           {cc::kTypeName, kType},
      {cc::kTourName, kTour},     {cc::kStatus, kStatus},       {cc::kRarityB, kRarityB},
      {cc::kRarityC, kRarityC},   {cc::kIcon, kIcon},           {cc::kFill, kFill},
      {cc::kShade, kShade},       {cc::kProgress, kProgress},   {cc::kBackground, kBackground},
      {cc::kBoostOverlay, kOverlay}, {cc::kBoostStripe, kStripe}, {cc::kBoostBar, kBar},
      {cc::kProgressText, kText_}, {cc::kFrame, kFrame},        {cc::kArrow, kArrow}};
  // For the second card, base 4050, the word for the name becomes 4050 + 13 = 4063.
  for (auto [word, off] : words) c[static_cast<size_t>(word)] = base + off;
  return c;
}

// 150 clubs over rarities 1, 2, 3 and 6 with five levels of club data each.
std::string Tables() {
  // The code below reaches the tables by position: 1 is Club, 2 ClubData, 3 Rarity and 4
  // ClubUpgradeLevel. Reordering this list would send rows to the wrong table.
  std::vector<dw::Table> t = {{"ClubType", {dw::MakeRow(1, {{"BagSlot", dw::Int(0)}, {"TextId", dw::Int(10)}})}},
                              {"Club", {}}, {"ClubData", {}}, {"Rarity", {}}, {"ClubUpgradeLevel", {}}};
  const int64_t rarities[] = {1, 2, 3, 6};
  // Data ids run on across clubs: club 1 takes 1 to 5, club 2 starts at 6, and 150 clubs end at
  // 750.
  int64_t dataId = 1;
  for (int64_t id = 1; id <= kClubs; ++id) {
    // The rarity comes from id % 4 as an index: club 1 gets rarity 2, club 3 gets 6 and club 4
    // gets 1.
    t[1].rows.push_back(dw::MakeRow(id, {{"TextId", dw::Int(100 + id)}, {"ClubType", dw::Int(1)},
                                         {"Enabled", dw::Int(1)}, {"Rarity", dw::Int(rarities[id % 4])},
                                         {"WageringTier", dw::Int(1)}, {"Icon", dw::Text("tex/clubs/c.tga")}}));
    for (int64_t level = 1; level <= kLevels; ++level)
      t[2].rows.push_back(dw::MakeRow(dataId++, {{"Club", dw::Int(id)}, {"ClubUpgradeLevel", dw::Int(level)},
                                                 {"Accuracy", dw::Int(40 + level)}, {"ClubPower", dw::Float(60)}}));
  }
  int64_t upgradeId = 1;
  for (int64_t r : rarities) {
    // The maximum is 4 although every club has data for level 5, which makes level 5 the one above
    // the maximum that the player's boosted clubs use.
    t[3].rows.push_back(dw::MakeRow(r, {{"TextId", dw::Int(20 + r)}, {"MaxUpgradeLevel", dw::Int(kLevels - 1)},
                                        {"BoostClubsQuantity", dw::Int(5)}, {"BoostDuration", dw::Int(600)}}));
    // Only levels 2 to 4 get an upgrade row, three for each rarity, asking for 4, 6 and 8 cards'
    // quantity at costs of 200, 300 and 400.
    for (int64_t level = 2; level < kLevels; ++level)
      t[4].rows.push_back(dw::MakeRow(upgradeId++, {{"LevelNumber", dw::Int(level)}, {"WageringTier", dw::Int(1)},
                                                    {"QuantityToUpgrade", dw::Int(2 * level)}, {"Rarity", dw::Int(r)},
                                                    {"UpgradeCost", dw::Int(100 * level)}}));
  }
  return dw::Write(t);
}

// The collection's GUI, tables, texts and player, once for both benchmarks.
struct Collection {
  blockfix::Driver driver;
  std::vector<std::string> texts;
  // Points into texts and is itself what tvLocalizedTexts refers to, so neither vector may change
  // once that is set.
  std::vector<const char*> pointers;
  // tvUser.ownedClubs points straight at this storage, so it has to outlive the benchmarks and
  // must not grow after the constructor.
  std::vector<OwnedClubList> owned;
  // Club id's record sits at index id - 1.
  std::vector<Card> cards;
  // Becomes true only at the constructor's end, so an early return on a failed load makes both
  // benchmarks skip with an error.
  bool ok = false;

  Collection() {
    std::vector<ObjectRow> rows;
    std::vector<HandlerDecl> decls;
    int32_t n = 0;
    const HandlerDecl* frame = CardFrame_Decls(&n);
    // The assignment replaces the vector's contents, so the frame's declarations must go in before
    // any others are added.
    decls.assign(frame, frame + n);
    ClubCard_Decls(decls);
    for (int32_t k = 0; k < kClubs; ++k) {
      const int32_t base = kFirstCard + k * kCardStride;
      for (const ObjectRow& r : CardRows(base)) rows.push_back(r);
      // The three touch elements of each card have no handler functions but get a button state,
      // its size given in bytes at four a word.
      for (int32_t off : {kButton, kActionA, kActionB})
        decls.push_back({base + off, nullptr, nullptr, kButtonStateWords * 4});
      cards.push_back(Record(base));
    }
    const std::vector<std::string> textures = {"t0", "t1", "t2", "t3"};
    // The bound is one past the last card's stride: 4000 + 150 * 50 = 11500.
    if (!driver.LoadBlock(rows, decls, kFirstCard + kClubs * kCardStride, textures)) return;
    tvStr_CreateHeap();
    for (int32_t i = 0; i < 3000; ++i) texts.push_back("Text " + std::to_string(i));
    // A loop of its own, run once texts is complete: growing the vector moves its strings, and
    // short ones keep their characters inside the string object, so pointers taken earlier would
    // dangle.
    for (const std::string& s : texts) pointers.push_back(s.c_str());
    tvLocalizedTexts = {pointers.data(), static_cast<int32_t>(pointers.size())};
    if (tvDoc_LoadText(0, Tables().c_str()) != 1) return;
    LoadEquipmentTables();
    // Every level, the level above the maximum boosted for a day.
    const int32_t now = GetServerTime();
    for (int32_t id = 1; id <= kClubs; ++id) {
      // Levels cycle through 1 to 5, thirty clubs at each: club 1 has level 2, club 4 level 5 and
      // club 5 level 1. Level 5 clubs alone get an end time, 86400 seconds after the server's now;
      // the rest get 0.
      const int32_t level = 1 + id % kLevels;
      owned.push_back({id, level, id % 7, level == kLevels ? now + 86400 : 0});
    }
    tvUser.ownedClubs = owned.data();
    tvUser.ownedClubCount = static_cast<int32_t>(owned.size());
    tvUser.selectedLocker = 0;
    // Club 3 is put in the first place of locker 0, the selected one.
    tvUser.lockers[0].clubSetIds[0] = 3;
    ok = true;
  }
};

// Built on the first call and then kept for the whole process, so the loading falls outside the
// timed loops and the pointers held by tvUser and tvLocalizedTexts stay valid.
Collection& Shared() {
  static Collection c;
  return c;
}

// The baseline: one iteration looks up all 150 clubs, so its time compares directly with an
// iteration of FillCards.
void StatsAlone(benchmark::State& state) {
  Collection& c = Shared();
  if (!c.ok) return state.SkipWithError("the collection did not load");
  ClubStats s;
  for (auto _ : state)
    for (int32_t id = 1; id <= kClubs; ++id) {
      GetClubStatsAtLevel(&s, id);
      // Without this the compiler could drop lookups whose result is overwritten by the next one.
      benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(StatsAlone)->Unit(benchmark::kMicrosecond);

// Repeats the baseline's lookups and passes each result on to its card, so the time beyond
// StatsAlone is the filling. The records and elements persist between iterations, so from the
// second one on each card is refilled with the club it already shows.
void FillCards(benchmark::State& state) {
  Collection& c = Shared();
  if (!c.ok) return state.SkipWithError("the collection did not load");
  ClubStats s;
  for (auto _ : state)
    for (int32_t id = 1; id <= kClubs; ++id) {
      GetClubStatsAtLevel(&s, id);
      FillClubCard(c.cards[static_cast<size_t>(id - 1)].data(), s, 1);
    }
  benchmark::ClobberMemory();
}
BENCHMARK(FillCards)->Unit(benchmark::kMicrosecond);

}  // namespace
