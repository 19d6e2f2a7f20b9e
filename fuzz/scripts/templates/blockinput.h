#pragma once
// The screen blocks the block fuzz target runs and the layout of its input, shared with
// the program that writes a seed per screen.
//
// Input: byte 0 chooses the fixed table (0) or screen block k (k of 1..count, modulo);
// for a screen block two bytes follow whose bits keep curve 36 (bit 0), curve 43 (bit 1)
// and each of 14 runs of the prototypes 90-237 (bits 2-15); then per object of the block,
// in id order, a type byte, an up byte (how many levels to climb from the last object
// before adding it), a flags byte (bit 2 hidden, bits 3-4 class code) and, for images,
// touch areas, clips and texts, four big-endian floats (x, y, width, height); then the
// step time and per frame one byte for each of the first top buttons.
//
// A block's ids are moved down to start at kFzScreenBase so that a definition holds only
// the block and the look objects, not every id below it: 37,000 objects per input would
// make an iteration slow. A fixed reference of a record (an object named by id) then names
// another object or none, which the templates' checks must bear as well.
#include "engine/handler.h"
#include "gui/objrecord.h"
#include "scripts/dialogs/dialogs.h"
#include "scripts/match/matchblocks.h"
#include "scripts/menus/menus.h"
#include "scripts/replays_divisions_clansearch/rdcblocks.h"
#include "scripts/shop/shop.h"
#include "scripts/social/social.h"
#include "scripts/store/store.h"
#include "scripts/templates/templates.h"
#include "scripts/tournament/tourblocks.h"

#include <array>
#include <cstdint>
#include <iterator>
#include <vector>

namespace fzblock {

constexpr int32_t kFzScreenBase = 240;  // after the prototypes 90-237
constexpr int32_t kFzFirstPrototype = 90, kFzLastPrototype = 237, kFzFirstTextPrototype = 208;
constexpr int32_t kFzPrototypeRuns = 14;
constexpr int32_t kFzCurveA = 36, kFzCurveB = 43;
constexpr int32_t kFzTopsRun = 8;  // top buttons whose words the input sets between the passes
constexpr uint8_t kFzTypes[] = {kObjNode, kObjTransform, kObjImage, kObjText, kObjTouch,
                                kObjClip, kObjScript, kObjCurve, kObjMaterial, kObjEmitter};

inline int32_t PrototypeRun(int32_t id) {
  return (id - kFzFirstPrototype) * kFzPrototypeRuns / (kFzLastPrototype - kFzFirstPrototype + 1);
}
inline bool HasRect(uint8_t type) {
  return type == kObjImage || type == kObjTouch || type == kObjClip || type == kObjText;
}
inline uint8_t TypeIndex(uint8_t type) {
  for (uint8_t i = 0; i < std::size(kFzTypes); ++i)
    if (kFzTypes[i] == type) return i;
  return 6;  // a script object
}

struct ScreenBlock {
  const char* name;
  int32_t first, last;
  std::vector<HandlerDecl> decls;  // at the block's own ids
};

inline std::array<std::span<const TplBlock>, 8> BlockLists() {
  return {MatchBlocks(), DialogBlocks(), SocialBlocks(), MenuBlocks(),
          ShopBlocks(), StoreBlocks(), TournamentBlocks(), ReplaysDivisionsBlocks()};
}

// Every screen block with at least one handler, in the order the lists give them. A block's
// declarations are its range's among its whole list's: a copy group of one block may
// declare another's ids.
inline std::vector<ScreenBlock> ScreenBlocks() {
  std::vector<ScreenBlock> out;
  for (std::span<const TplBlock> list : BlockLists()) {
    std::vector<HandlerDecl> all;
    tvTpl_BuildBlocks(list, all);
    for (const TplBlock& b : list) {
      ScreenBlock s{b.name, b.first, b.last, {}};
      for (const HandlerDecl& d : all)
        if (d.id >= b.first && d.id <= b.last) s.decls.push_back(d);
      if (!s.decls.empty()) out.push_back(std::move(s));
    }
  }
  return out;
}

}  // namespace fzblock
