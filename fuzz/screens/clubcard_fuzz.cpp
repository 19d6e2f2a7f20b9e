// Fuzzes the club card with raw club stats records (any club, rarity, counts, levels and
// boost times) through the fill and ten frames of updates with the boost end moving, the
// compact row with any club id and owned entry, and the club pop-ups' two action areas
// and stat rows (built, then ten frames of bars and shimmer). Each record: a flag byte, the 26
// stats words, an owned entry (level, quantity, boost end) and a boost end step.
#include "blockfix/driver.h"
#include "blockfix/minigui.h"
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
#include "testkit/engineinit.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {
using blockfix::ObjectRow;
using blockfix::Role;

constexpr int32_t kCard = 3000;
constexpr uint8_t kNode = 1, kImage = 3, kText = 4, kEmitter = 10;
blockfix::Driver* g_driver = nullptr;
std::array<int32_t, clubcard::kWords> g_card{};
ClubPanelIds g_panels[2]{};  // the details' two cards; the first also stands for the overview

bool IsText(int32_t word) {
  for (int32_t w : {39, 40, 41, 42, 52, 53, 59, 66})
    if (w == word) return true;
  return false;
}

// The card's elements in word order, numbered depth-first from 3001 (the loader wants ids
// in tree order); the frame and the face get their subtrees. g_card takes each word's id.
std::vector<ObjectRow> Rows() {
  std::vector<ObjectRow> rows = {{kCard, kNode, 0}};
  int32_t next = kCard + 1;
  auto add = [&](uint8_t type, int32_t parent) {
    rows.push_back({next, type, parent});
    return next++;
  };
  for (int32_t word = 29; word < 68; ++word) {
    const uint8_t type = word == clubcard::kFrame || word == clubcard::kFace ? kNode : IsText(word) ? kText : kImage;
    const int32_t id = add(type, kCard);
    g_card[static_cast<size_t>(word)] = id;
    if (word == clubcard::kBackground) rows.back().rect = {0, 0, 200, 20};
    if (word == clubcard::kFace) {
      const int32_t holder = add(kNode, id);
      for (int32_t k = 0; k < 4; ++k) add(kImage, holder);  // face, gloss, spare, marker
    }
    if (word == clubcard::kFrame) {
      add(kEmitter, id);
      add(kImage, add(kImage, id));  // the frame and its shine
      add(kImage, id);
      add(kImage, id);
      add(kText, id);
      add(kImage, id);
    }
  }
  // Two club panels sharing one shimmer, each row's delta after its value.
  const int32_t shimmer = add(kImage, kCard);
  for (ClubPanelIds& p : g_panels) {
    const int32_t group = add(kNode, kCard);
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
  decls.push_back({kCard, nullptr, nullptr, clubcard::kRowWords * 4});
  const std::vector<ObjectRow> rows = Rows();
  for (int32_t word : {clubcard::kButton, clubcard::kActionA, clubcard::kActionB})
    decls.push_back({g_card[static_cast<size_t>(word)], nullptr, nullptr, kButtonStateWords * 4});
  for (const ClubPanelIds& p : g_panels)
    for (int32_t bar : p.bar) decls.push_back({bar, nullptr, nullptr, (clubstats::kBarWritten + 1) * 4});
  if (!g_driver->LoadBlock(rows, decls, 3200)) __builtin_trap();
  tvStr_CreateHeap();
  if (tvDoc_LoadText(0, kTables) != 1) __builtin_trap();
  LoadEquipmentTables();
  if (int32_t* row = tvHandler_StateAtLeast(kCard, clubcard::kRowWords))
    for (int32_t word = 10; word < clubcard::kRowWords; ++word) row[word] = g_card[static_cast<size_t>(word + 29)];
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
    FillClubCard(g_card.data(), stats, flags & 1);
    UpdatePulseAnimation(1);
    for (int32_t frame = 0; frame < 10; ++frame) {
      g_driver->Frame();
      tvFrame.lastClock += 16667;
      UpdatePulseAnimation(0);
      UpdateClubCard(g_card.data());
      g_card[clubcard::kBoostEnd] =
          static_cast<int32_t>(static_cast<int64_t>(g_card[clubcard::kBoostEnd]) - (step & 0xffff));
      if (g_card[clubcard::kRefresh]) {
        FillClubCard(g_card.data(), stats, flags & 1);
        g_card[clubcard::kRefresh] = 0;
      }
    }
    FillClubRow(kCard, stats.clubId);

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
