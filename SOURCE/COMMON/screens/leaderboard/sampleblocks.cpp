// Blocks of the leaderboards screen's objects where the game's element tables declare none
// yet: each row (leaderboard and ladder) names its parts, the buttons the screens read,
// the list views' height words and the two pan views.
#include "screens/leaderboard/leaderboard.h"
#include "screens/leaderboard/objects.h"

#include "gui/button.h"
#include "gui/panzoom.h"

#include <algorithm>

namespace {
namespace lo = lbobjects;

constexpr uint32_t kPanViewWords = lo::kPanWord + sizeof(PanZoomState) / 4;

// A row's block names its parts; no data index shown yet, drawn on first use.
void RowDefaults(int32_t* block, int32_t id, const void*) {
  block[lo::kRowIndexWord] = -1;
  for (const lo::WordPart& p : lo::kRowWordParts) block[p.word] = id + p.part;
  block[lo::kRowDirtyWord] = 1;
}
void LadderRowDefaults(int32_t* block, int32_t id, const void*) {
  block[0] = -1;
  for (const lo::WordPart& p : lo::kLadderWordParts) block[p.word] = id + p.part;
  block[lo::kLadderDirtyWord] = 1;
}
}  // namespace

void Leaderboards_StandInDecls(std::vector<HandlerDecl>& all) {
  auto declared = [&all](int32_t id) {
    return std::any_of(all.begin(), all.end(), [id](const HandlerDecl& d) { return d.id == id; });
  };
  auto block = [&](int32_t id, uint32_t words, void (*defaults)(int32_t*, int32_t, const void*) = nullptr) {
    if (declared(id)) return;
    HandlerDecl d{id, nullptr, nullptr, words * 4u};
    d.defaultsAt = defaults;
    all.push_back(d);
  };
  for (int32_t k = 0; k < lo::kRows; ++k) {
    const int32_t row = lo::kFirstRow + k * lo::kRowStride;
    block(row, lo::kRowWords, RowDefaults);
    block(row + lo::kRowButton, kButtonStateWords);
    block(row + lo::kPrizeButton, kButtonStateWords);
  }
  for (int32_t k = 0; k < lo::kLadderRows; ++k) {
    const int32_t row = lo::kFirstLadderRow + k * lo::kLadderStride;
    block(row, lo::kLadderRowWords, LadderRowDefaults);
    block(row + lo::kLadderButton, kButtonStateWords);
  }
  for (int32_t id : lo::kButtons) block(id, kButtonStateWords);
  block(lo::kListView, lo::kViewHeightWord + 1);
  block(lo::kLadderView, lo::kViewHeightWord + 1);
  block(lo::kViewHeightHolder, lo::kHolderHeightWord + 1);
  block(lo::kScrollPanel, kPanViewWords);
  block(lo::kLadderScroll, kPanViewWords);
}
