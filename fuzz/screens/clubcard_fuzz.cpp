// Fuzzes the club card on the element tables' card records (the reward tile 30617 and the
// five club set cards 31033 + 49k, their subtrees shaped from the tables, so part words name
// the tables' ids, some of them absent) with raw club stats records (any club, rarity,
// counts, levels and boost times) through the fill and ten frames of updates with the boost
// end moving, a part word now and then overwritten with any id; the compact row with any
// club id and owned entry; and the club pop-ups' two action areas and stat rows (built,
// then ten frames of bars and shimmer). Each record: a flag byte, the 26 stats words, an
// owned entry (level, quantity, boost end) and a step word (boost end step in its low 16
// bits, the card in bits 16-22, a part to overwrite in bits 24-31 when bit 23 is set).
#include "blockfix/driver.h"
#include "blockfix/minigui.h"
#include "blockfix/shaper.h"
#include "engine/doc.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/cardframe.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/tween.h"
#include "screens/shop/clubcard.h"
#include "screens/shop/clubpanel.h"
#include "scripts/shop/shop.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
using blockfix::ObjectRow;
using blockfix::Role;

constexpr int32_t kRow = 3000, kHolder = 30000;
constexpr uint8_t kNode = 1, kImage = 3, kText = 4;
blockfix::Driver* g_driver = nullptr;
std::vector<int32_t> g_cards;  // the tables' card records
ClubPanelIds g_panels[2]{};    // the details' two cards; the first also stands for the overview

// The compact row's parts in word order from 3001 (the loader wants ids in tree order),
// then the two club panels; the row's words take the part ids.
std::vector<ObjectRow> RowRows(std::array<int32_t, clubcard::kRowWords>& row) {
  std::vector<ObjectRow> rows = {{kRow, kNode, 0}};
  int32_t next = kRow + 1;
  auto add = [&](uint8_t type, int32_t parent) {
    rows.push_back({next, type, parent});
    return next++;
  };
  using namespace clubcard;
  for (int32_t word = kRowMarker; word < kRowWords; ++word) {
    const bool text = word == kRowName || word == kRowTypeName || word == kRowStatus || word == kRowBarText ||
                      word == kRowLevelText;
    row[static_cast<size_t>(word)] = add(word == kRowProgress ? kNode : text ? kText : kImage, kRow);
    if (word == kRowBackground) rows.back().rect = {0, 0, 200, 20};
  }
  // Two club panels sharing one shimmer, each row's delta after its value.
  const int32_t shimmer = add(kImage, kRow);
  for (ClubPanelIds& p : g_panels) {
    const int32_t group = add(kNode, kRow);
    p.face = add(kText, group);
    p.faceCopy = add(kText, group);
    p.status = add(kText, group);
    p.costGroup = add(kNode, group);
    p.costText = add(kText, p.costGroup);
    p.boostGroup = add(kNode, group);
    p.boostLabel = add(kText, p.boostGroup);
    p.boostFrame = add(kImage, p.boostGroup);
    p.boostFill = add(kImage, p.boostGroup);
    p.boostText = add(kText, p.boostGroup);
    for (int32_t i = 0; i < clubstats::kRows; ++i) {
      p.value[i] = add(kText, group);
      add(kText, group);
      p.bar[i] = add(kNode, group);
    }
    p.shimmer = shimmer;
  }
  g_panels[1].boostCountStatus = true;
  return rows;
}

constexpr const char* kTables = R"({"ClubType":[{"id":1,"BagSlot":0,"TextId":10}],
  "Club":[{"id":1,"ClubType":1,"Rarity":1,"WageringTier":1},{"id":2,"ClubType":1,"Rarity":6,"Default":1},
          {"id":74,"ClubType":1,"Rarity":6}],
  "Rarity":[{"id":1,"MaxUpgradeLevel":3,"BoostClubsQuantity":5,"BoostDuration":600},{"id":6,"MaxUpgradeLevel":3}],
  "ClubUpgradeLevel":[{"id":1,"LevelNumber":2,"WageringTier":1,"QuantityToUpgrade":4,"Rarity":1},
                      {"id":2,"LevelNumber":3,"WageringTier":1,"QuantityToUpgrade":0,"Rarity":1}],
  "ClubData":[{"id":1,"Club":1,"ClubUpgradeLevel":1},{"id":2,"Club":1,"ClubUpgradeLevel":4}]})";

int32_t Word(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_driver = new blockfix::Driver();
  std::vector<HandlerDecl> decls;
  int32_t n = 0;
  const HandlerDecl* frame = CardFrame_Decls(&n);
  decls.assign(frame, frame + n);
  ClubCard_Decls(decls);
  std::array<int32_t, clubcard::kRowWords> row{};
  std::vector<ObjectRow> rows = RowRows(row);
  decls.push_back({kRow, nullptr, nullptr, clubcard::kRowWords * 4});
  for (const ClubPanelIds& p : g_panels)
    for (int32_t bar : p.bar) decls.push_back({bar, nullptr, nullptr, (clubstats::kBarWritten + 1) * 4});
  // The cards as the tables shape them, their records as the reset leaves them.
  std::vector<TplBlock> blocks;
  for (const TplBlock& b : ShopBlocks())
    if (b.first == 30555 || b.first == 31015) blocks.push_back(b);
  const int32_t holders[] = {kHolder, kHolder};
  blockfix::ShapedBlocks shaped = blockfix::ShapeBlocks(blocks, holders);
  if (blocks.size() != 2 || shaped.refused != 0) __builtin_trap();
  rows.insert(rows.end(), shaped.rows.begin(), shaped.rows.end());
  decls.insert(decls.end(), shaped.decls.begin(), shaped.decls.end());
  for (const HandlerDecl& d : shaped.decls)
    if (!d.fn && d.stateBytes == clubcard::kWords * 4u) g_cards.push_back(d.id);
  if (g_cards.size() != 6 || !g_driver->LoadBlock(rows, decls, 31300)) __builtin_trap();
  g_driver->Create();
  tvStr_CreateHeap();
  if (tvDoc_LoadText(0, kTables) != 1) __builtin_trap();
  LoadEquipmentTables();
  if (int32_t* r = tvHandler_StateAtLeast(kRow, clubcard::kRowWords))
    std::copy(row.begin() + clubcard::kRowMarker, row.end(), r + clubcard::kRowMarker);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kRecord = 1 + 4 * (26 + 3 + 1);
  OwnedClubList owned{};
  for (size_t at = 0; at + kRecord <= size && at < 8 * kRecord; at += kRecord) {
    const uint8_t flags = data[at];
    const uint8_t* p = data + at + 1;
    ClubStats stats;
    std::memcpy(&stats, p, sizeof stats);
    p += sizeof stats;
    owned = {stats.clubId, Word(p), Word(p + 4), Word(p + 8)};
    const int32_t step = Word(p + 12);
    tvUser.ownedClubs = &owned;
    tvUser.ownedClubCount = (flags & 2) ? 1 : 0;
    tvUser.selectedLocker = (flags >> 2) & 7;  // 5..7 name no locker
    const uint32_t pick = static_cast<uint32_t>(step);
    int32_t* card = tvHandler_StateAtLeast(g_cards[((pick >> 16) & 0x7F) % g_cards.size()], clubcard::kWords);
    if (!card) __builtin_trap();
    std::array<int32_t, clubcard::kWords> kept;
    std::copy_n(card, clubcard::kWords, kept.begin());
    if (pick & (1u << 23)) card[clubcard::kButton + static_cast<int32_t>((pick >> 24) % 38)] = Word(p);
    FillClubCard(card, stats, flags & 1);
    UpdatePulseAnimation(1);
    for (int32_t frame = 0; frame < 10; ++frame) {
      g_driver->Frame();
      tvFrame.lastClock += 16667;
      UpdatePulseAnimation(0);
      UpdateClubCard(card);
      const int64_t end = static_cast<int64_t>(card[clubcard::kBoostEnd]) - (step & 0xffff);
      card[clubcard::kBoostEnd] = static_cast<int32_t>(end);
      if (card[clubcard::kRefresh]) {
        FillClubCard(card, stats, flags & 1);
        card[clubcard::kRefresh] = 0;
      }
    }
    std::copy(kept.begin(), kept.end(), card);  // the next record finds the reset's parts
    FillClubRow(kRow, stats.clubId);

    // The pop-ups' panels: the record as it is beside the record with its three action
    // flags from the flag byte.
    ClubStats other = stats;
    other.canUpgrade = (flags >> 5) & 1, other.canBoost = (flags >> 6) & 1, other.boosted = flags >> 7;
    const ClubStats* records[2] = {&stats, &other};
    float fills[2 * kClubPanelFills];
    TimeWindow windows[clubstats::kRows]{};
    float time = 0.0f, phase = 0.0f;
    ResetClubBars(windows, fills, 2);
    for (int32_t k = 0; k < 2; ++k) {
      BuildClubAction(g_panels[k], *records[k], int64_t{Word(p)} * owned.quantity);
      BuildClubRows(g_panels[k], *records[k], fills + k * kClubPanelFills);
    }
    const ClubPanelView views[2] = {{&g_panels[0], &stats, fills}, {&g_panels[1], &other, fills + kClubPanelFills}};
    for (int32_t frame = 0; frame < 10; ++frame) {
      g_driver->Frame();
      AnimateClubPanels(windows, time, phase, views);
    }
  }
  tvUser.ownedClubs = nullptr;
  tvUser.ownedClubCount = 0;
  tvUser.selectedLocker = 0;
  return 0;
}
