// Writes seeds of templates_block_fuzz: per screen block with handlers, its objects shaped
// from its rows as the benchmarks shape them (buttons as touch areas, elements under
// their button), once with every look object and curve and once with none; and the fixed
// table's block as an empty input. Usage: templates_block_seeds DIRECTORY
#include "blockfix/shaper.h"
#include "blockinput.h"

#include "guiwriter/guiwriter.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

std::string g_seedDirectory;

void SaveSeed(const std::string& name, const std::vector<uint8_t>& bytes) {
  guiwriter::WriteFile(g_seedDirectory + "/" + name + ".seed", bytes);
}

void PutFloat(std::vector<uint8_t>& out, float v) {
  uint32_t u = std::bit_cast<uint32_t>(v);
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(u >> shift));
}

// The input that rebuilds the shaped block: object k of the block at screen base + k.
std::vector<uint8_t> BlockSeed(uint8_t selector, const fzblock::ScreenBlock& block, uint16_t keep) {
  using namespace fzblock;
  constexpr int32_t kHolder = 1;  // any id outside the block; it stands for the root
  constexpr int32_t kOtherHolder = 2;  // the blocks whose copy groups declare some of its ids
  // Shape the block alone: its tables through the library, as the fuzz target installs them,
  // and the tables of other blocks that declare ids of its range, under a holder of their
  // own so that the block's objects start afresh under kHolder.
  std::vector<TplBlock> source;
  std::vector<int32_t> holders;
  for (std::span<const TplBlock> list : BlockLists())
    for (const TplBlock& b : list) {
      std::vector<HandlerDecl> decls;
      if (b.first != block.first)
        for (const TplTable& t : b.tables()) tvTpl_BuildDecls(t, decls);
      const bool declares = std::any_of(decls.begin(), decls.end(), [&block](const HandlerDecl& d) {
        return d.id >= block.first && d.id <= block.last;
      });
      if (b.first != block.first && !declares) continue;
      source.push_back(b);
      holders.push_back(b.first == block.first ? kHolder : kOtherHolder);
    }
  blockfix::ShapedBlocks shaped = blockfix::ShapeBlocks(source, holders);
  std::map<int32_t, const blockfix::ObjectRow*> rows;
  for (const blockfix::ObjectRow& r : shaped.rows)
    if (r.id >= block.first && r.id <= block.last) rows[r.id] = &r;
  auto moved = [&block](int32_t id) { return id == kHolder || id < block.first ? 0 : id - block.first + kFzScreenBase; };

  std::vector<uint8_t> out = {selector, static_cast<uint8_t>(keep & 0xFF), static_cast<uint8_t>(keep >> 8)};
  std::vector<int32_t> path = {0};
  for (int32_t id = block.first; id <= block.last; ++id) {
    auto it = rows.find(id);
    int32_t parent = 0;
    if (it != rows.end()) {
      parent = moved(it->second->parent);
    } else {
      // A gap: under the next shaped object's parent, so that one still fits.
      auto next = rows.upper_bound(id);
      if (next != rows.end()) parent = moved(next->second->parent);
    }
    auto at = std::find(path.rbegin(), path.rend(), parent);
    size_t pops = at == path.rend() ? 3 : static_cast<size_t>(at - path.rbegin());
    pops = std::min<size_t>({pops, 3, path.size() - 1});
    path.resize(path.size() - pops);
    path.push_back(id - block.first + kFzScreenBase);
    uint8_t type = it != rows.end() ? it->second->type : static_cast<uint8_t>(kObjScript);
    out.push_back(TypeIndex(type));
    out.push_back(static_cast<uint8_t>(pops));
    out.push_back(it != rows.end() ? 0 : 4);  // gaps hidden
    if (HasRect(type)) {
      const blockfix::Rect r = it->second->rect;
      for (float v : {r.x, r.y, r.w, r.h}) PutFloat(out, v);
    }
  }
  out.push_back(0);  // one engine step
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  g_seedDirectory = argv[1];
  SaveSeed("fixed", {0});
  std::vector<fzblock::ScreenBlock> blocks = fzblock::ScreenBlocks();
  for (size_t k = 0; k < blocks.size(); ++k) {
    auto selector = static_cast<uint8_t>(k + 1);
    std::string stem = "block" + std::to_string(blocks[k].first);
    SaveSeed(stem, BlockSeed(selector, blocks[k], 0xFFFF));
    SaveSeed(stem + "-nolooks", BlockSeed(selector, blocks[k], 0));
  }
  std::printf("%zu screen blocks\n", blocks.size());
  return 0;
}
