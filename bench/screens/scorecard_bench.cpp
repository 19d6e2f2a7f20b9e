// A clan round's scorecard (18 holes, all played) built and freed, against cloning and
// making the same objects under the same parent and freeing them (aim: within 1.3x).
#include "screens/tournament/scorecards.h"

#include "blockfix/driver.h"
#include "blockfix/minigui.h"
#include "blockfix/scorecard.h"
#include "engine/str.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Times two ways of filling the same parent object: a hand-written sequence of creates and clones,
// and the real scorecard builder. Both go through one lazily built fixture, which loads the
// templates and points the global tables at its own data, and both report an error if that load
// failed. Each iteration deletes what it made, so the next starts from the same object tree.
constexpr int32_t kParent = blockfix::kScorecardParent;

// Owns the strings, pointer array and entry that the globals refer to, so it must outlive every
// benchmark run.
struct Card {
  blockfix::Driver driver;
  std::vector<std::string> texts;
  std::vector<const char*> pointers;
  std::unique_ptr<TournamentEntry> entry = std::make_unique<TournamentEntry>();
  bool ok = false;
  Card() {
    guiwriter::Definition gui = blockfix::Write(blockfix::ScorecardTemplateRows(), 0);
    gui.SetInstanceSlots(2000);
    if (!driver.Load(gui.Build(), {}, {})) return;
    tvStr_CreateHeap();
    for (int32_t i = 0; i < 1500; ++i) texts.push_back("Text " + std::to_string(i));
    // Pointers are taken only once texts is full, as a growing vector would move its strings and
    // leave earlier pointers dangling.
    for (const std::string& s : texts) pointers.push_back(s.c_str());
    tvLocalizedTexts = {pointers.data(), static_cast<int32_t>(pointers.size())};
    tvTours.stages.rows.assign(2, TournamentStageRow{});
    tvTours.stages.rows[1].numberOfGames = 18;
    tvTours.stages.count = 2;
    TournamentRound& r = entry->stages[0].rounds[0];
    r.roundState = 1;
    r.startedAt = 1;
    // The second value cycles through -1, 0 and 1: k = 0 gives {1, -1}, k = 4 gives {5, 0}.
    for (int32_t k = 0; k < 18; ++k) r.holes[k] = {k + 1, k % 3 - 1};
    r.holeCount = 18;
    tvUser.tournaments = entry.get();
    tvUser.tournamentCount = 1;
    tvClanTournamentScoreViews = {{0, 0, {}, {1, 0, 0, 0, 0}}};
    ok = true;
  }
};

Card& Shared() {
  static Card c;
  return c;
}

// Counts from zero and does not check for the end of the sibling chain, so the parent needs more
// than n children.
int32_t ChildAt(int32_t parent, int32_t n) {
  int32_t c = tvGui_Object(parent)->firstChild;
  while (n-- > 0) c = tvGui_Object(c)->nextSibling;
  return c;
}

void ClonesAlone(benchmark::State& state) {
  if (!Shared().ok) return state.SkipWithError("the templates did not load");
  for (auto _ : state) {
    const int32_t container = tvObj_New(kObjNode, kParent);
    for (int32_t row = 0; row < 2; ++row) {
      const int32_t ro = tvObj_CloneUnder(1912, container, 1);
      for (int32_t strip : {2, 3}) {
        const int32_t s = ChildAt(ro, strip);
        // Each strip makes 11 × 3 = 33 objects directly, a material and two nested clones per
        // column.
        for (int32_t col = 0; col < 11; ++col) {
          const int32_t m = tvObj_New(kObjMaterial, s);
          tvObj_CloneUnder(strip == 2 ? 1908 : 1909, tvObj_CloneUnder(1907, m, 1), 1);
        }
      }
      for (int32_t col = 1; col < 11; ++col) tvObj_CloneUnder(1910, ro, 1);
      tvObj_CloneUnder(1911, ro, 1);
    }
    tvObj_Delete(container);
  }
}
BENCHMARK(ClonesAlone)->Unit(benchmark::kMicrosecond);

void RoundScorecard(benchmark::State& state) {
  if (!Shared().ok) return state.SkipWithError("the templates did not load");
  for (auto _ : state) tvObj_Delete(BuildRoundScorecard(1, 0, kParent, 0));
}
BENCHMARK(RoundScorecard)->Unit(benchmark::kMicrosecond);

}  // namespace
