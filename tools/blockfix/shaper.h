#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "blockfix/minigui.h"
#include "engine/handler.h"
#include "scripts/templates/templates.h"

// Objects for any element blocks, shaped from their rows alone, for benchmarks and fuzz
// seeds over whatever tables a block has: every button a touch area under the holder,
// every element under the last button before it (or under that button's first
// transform, its content, so that parents and grandparents exist), typed by what its
// template acts on; a stat bar's parts are images under its frame, and so is a fixed mask
// an image names. Everything is shown.
namespace blockfix {

// The object type a declaration's template acts on (touch area, transform, face
// material, image, text, clip, node).
uint8_t ShapeType(const HandlerDecl& decl);

struct ShapedBlocks {
  std::vector<ObjectRow> rows;      // the holders first, then every declared id
  std::vector<HandlerDecl> decls;   // the holders', then the blocks' as the library builds them
  int32_t refused = 0;              // tables the library refused (left out)
  int32_t buttons = 0, elements = 0;
};

// holders[k]: the holder of blocks[k], a touch-area button (behaviour none) over the
// canvas at an id below the block that no block uses; blocks may share one. Give blocks
// that live in different layers their own holders: the ids between two blocks go under
// the holder that stays open across them, as the runtime would walk them.
ShapedBlocks ShapeBlocks(std::span<const TplBlock> blocks, std::span<const int32_t> holders);

// The same over declarations already built (an installed catalogue's): those whose ids lie
// in a range, each range under its holder as a block is. refused stays 0.
struct ShapeRange {
  int32_t first, last, holder;
};
ShapedBlocks ShapeDecls(std::span<const HandlerDecl> decls, std::span<const ShapeRange> ranges);

}  // namespace blockfix
