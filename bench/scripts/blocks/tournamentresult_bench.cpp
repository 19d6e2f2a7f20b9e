// The tournament screens' element blocks of the stage list, the round result, the tournament
// screen elements and the other tournament ranges (18145-18372, 18401-18897, 22223-22664,
// 28013-28096, 34550-34625) as the game catalogue installs them, shaped with every object
// shown: the input and the update pass of (a) a still frame (aim under 1 % of the 16,667 us
// tick), (b) a re-show frame with every gate open (under 3 %) and (c) a frame that scrolls the
// round standings by one row while its list (1624) refills that row and its marker between the
// passes (under 2 %). The ratios are printed once at the end.
#include "blockbench.h"

#include "blockfix/probes.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "engine/trackedlist.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "screens/catalogue/catalogue.h"
#include "screens/tournament/lists.h"
#include "screens/tournament/result.h"
#include "screens/tournament/tournament.h"
#include "testkit/engineinit.h"
#include "scripts/tournament/tourrecords.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include <unistd.h>

namespace {

constexpr int32_t kTrHolder = 16000;  // below every range; no table uses it
constexpr blockfix::ShapeRange kTrRanges[] = {{18145, 18372, kTrHolder},
                                              {18401, 18897, kTrHolder},
                                              {22223, 22664, kTrHolder},
                                              {28013, 28096, kTrHolder},
                                              {34550, 34625, kTrHolder}};
namespace st = tourrecord::standings;
constexpr int32_t kTrModule = st::kResultModule, kTrModuleLast = kTrModule + st::kFirstMarker + 6 * st::kMarkers - 1;
constexpr int32_t kTrPan = kTrModule + st::kPanView, kTrView = kTrModule + st::kViewFrame;
constexpr int32_t kTrPlayers = 200, kTrOwnRow = 40, kTrBoundary = 30;
constexpr float kTrPitch = 160.0f, kTrViewHeight = 700.0f;

// The list's objects that no table declares (texts, bodies, the cut line, the pop-up's root),
// each under the parent of the next shaped object so that every subtree stays whole.
void AddListObjects(blockfix::ShapedBlocks& s) {
  std::map<int32_t, blockfix::ObjectRow> rows;
  for (const blockfix::ObjectRow& r : s.rows) rows[r.id] = r;
  std::set<int32_t> transforms = {kTrModule + 17, kTrModule + st::kTiePopup};  // cut line, pop-up root
  for (int32_t k = 0; k < st::kRows; ++k) {
    transforms.insert(kTrModule + st::kFirstRow + st::kRowStride * k + st::kBodyPart);
    transforms.insert(kTrModule + st::kFirstMarker + st::kMarkerStride * k);
  }
  for (int32_t id = kTrModule; id <= kTrModuleLast; ++id) {
    if (rows.count(id)) continue;
    auto next = rows.upper_bound(id);
    const int32_t parent = next != rows.end() ? next->second.parent : kTrHolder;
    const uint8_t type = transforms.count(id) ? kObjTransform : kObjText;
    rows[id] = blockfix::ObjectRow{id, type, parent, blockfix::Role::kPlain, blockfix::Rect{0, 0, 40, 20}};
  }
  // The rows' name and matches texts, which the shaper takes for images (no text look).
  for (int32_t k = 0; k < st::kRows; ++k)
    for (int32_t part : {st::kNamePart, st::kMatchesPart})
      rows[kTrModule + st::kFirstRow + st::kRowStride * k + part].type = kObjText;
  s.rows.clear();
  for (const auto& [id, r] : rows) s.rows.push_back(r);
  // The holders first, as the shaper gives them.
  std::stable_partition(s.rows.begin(), s.rows.end(), [](const blockfix::ObjectRow& r) { return r.id == kTrHolder; });
}

// The round result's board on channel 0: every tenth player tied with the one above.
struct Board {
  std::vector<std::string> texts;
  std::vector<const char*> pointers;
  TournamentEntry entry{};
  TournamentTypeSlot slot{};
  void SetUp() {
    for (int32_t i = 0; i < 2000; ++i) texts.push_back("text " + std::to_string(i));
    for (const std::string& t : texts) pointers.push_back(t.c_str());
    tvLocalizedTexts = {pointers.data(), static_cast<int32_t>(pointers.size())};
    tvTours.tournaments.rows.resize(2);
    tvTours.tournaments.rows[1].tour = 1;
    tvTours.tours.rows.resize(2);
    tvTours.stages.rows.resize(4);
    for (size_t s = 1; s <= 3; ++s) tvTours.stages.rows[s].numberOfGames = 4;
    TournamentChannelRecord ch{};
    ch.tournaments[0] = 1, ch.slotCount = 1, ch.stageCount = 3;
    for (int32_t s = 0; s < 3; ++s) ch.stages[s][0] = s + 1, ch.stages[s][2] = (s + 1) * 86400;
    tvTours.channels.assign(1, ch);
    tvTour_AllocScheduleRecords();
    entry.tournamentId = 1;
    for (int32_t s = 0; s < 3; ++s) entry.stages[s].stageId = s + 1;
    slot = {0, 1, 0, 0, -1, -1};
    tvUser.tournaments = &entry;
    tvUser.tournamentCount = 1;
    tvUser.tournamentTypes = &slot;
    tvUser.tournamentTypeCount = 1;
    blockfix::Probes::SetWord(kTournamentBannerId, kContextSelectedChannel, 0);
    blockfix::Probes::SetWord(kRoundResult, kResultStageId, 1);
    blockfix::Probes::SetWord(kRoundResult, kResultStageIndex, 0);
    auto* b = PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
    TournamentLeaderboardRow* rows =
        b ? GrowList<TournamentLeaderboardRow>(&b->lists[0], kTrPlayers, "bench board") : nullptr;
    if (!rows) return;
    int64_t winnings = 1000000;
    for (int32_t i = 0; i < kTrPlayers; ++i) {
      if (i % 10 != 9) winnings -= 10;
      rows[i].rank = i + 1;
      rows[i].winnings = winnings;
      tvStr_Assign(&rows[i].name, ("player " + std::to_string(i)).c_str());
      if (i % 3 == 0) tvStr_Assign(&rows[i].clanName, ("clan " + std::to_string(i)).c_str());
      for (LeaderboardStageResult& r : rows[i].stages) r.matchesPlayed = 2;
    }
    b->rowCount[0] = kTrPlayers;
    b->ownRow[0] = kTrOwnRow;
    b->boundaryCount[0] = kTrBoundary;
    b->pendingCount = 0;
  }
};

void TrList(int32_t phase) {
  const int32_t saved = HandlerPhase;
  HandlerPhase = phase;
  RunTournamentList(kRoundStandingsList);
  HandlerPhase = saved;
}
PanZoomState& TrPan() {
  return *reinterpret_cast<PanZoomState*>(tvHandler_StateAtLeast(kTrPan, tourrecord::kPanWords) + 3);
}

struct Result {
  std::unique_ptr<blockbench::Run> run;
  std::vector<HandlerDecl> decls;
  Board board;
  bool listFilled = false;
};

// Built in place: the user's records point into it.
void Build(Result& out) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  auto run = std::make_unique<blockbench::Run>();
  run->blocks = static_cast<int32_t>(std::size(kTrRanges));
  run->shaped = blockfix::ShapeDecls(all, kTrRanges);
  AddListObjects(run->shaped);
  // The list state and the states it reads (the catalogue's below the blocks), beside the
  // shaped blocks.
  std::vector<HandlerDecl> decls = run->shaped.decls;
  for (const HandlerDecl& d : all)
    if (d.id < kTrHolder) decls.push_back(d);
  for (int32_t id : std::initializer_list<int32_t>{kPopupContainerStateId, kScreenHostId, kTournamentBannerId,
                                                  kTournamentCard, kRoundResult, 1854, kPlayerProfilePopup})
    if (std::none_of(decls.begin(), decls.end(), [id](const HandlerDecl& d) { return d.id == id; }))
      decls.push_back({id, nullptr, nullptr, std::max<uint32_t>(64, kProfileSlotWord + 1) * 4});
  out.decls = decls;
  run->driver = std::make_unique<blockfix::Driver>();
  testkit::ErrorCapture errors;
  if (!run->driver->LoadBlock(run->shaped.rows, out.decls)) {
    std::fprintf(stderr, "tournament result bench: the shaped blocks do not load\n");
    std::exit(1);
  }
  tvPlace_SetHeight(kTrView, kTrViewHeight);
  out.board.SetUp();
  run->driver->Create();
  run->driver->Frames(2);
  TrList(kPhaseEnter);
  TrList(kPhaseUpdate);
  run->errors = static_cast<int32_t>(errors.Codes().size());
  for (int32_t code : errors.Codes()) std::fprintf(stderr, "tournament result bench: runtime error %d at set-up\n", code);
  out.listFilled = blockfix::Probes::Word(kRoundStandingsList, kListRows) == kTrPlayers;
  out.run = std::move(run);
}
Result& Shared() {
  static Result r;
  static const bool built = (Build(r), true);
  (void)built;
  return r;
}

// The figures, kept in plain globals: the printer runs at exit, after the function-local
// statics are gone.
struct Figure {
  const char* name;
  double aim;
  double us;
};
Figure g_trFigures[] = {{"still frame", 1.0, -1}, {"re-show frame", 3.0, -1}, {"one-row scroll", 2.0, -1}};
size_t g_trObjects = 0;
int32_t g_trErrors = 0;

template <class Step>
void Measured(benchmark::State& state, Figure& figure, Step step) {
  Result& r = Shared();
  if (!r.listFilled) return state.SkipWithError("the round standings did not fill");
  // The list's log lines (a badge root without its parts in the shaped objects) are formatted
  // but not written to the terminal while measured.
  std::fflush(stdout);
  const int terminal = dup(STDOUT_FILENO);
  testkit::QuietStdout();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) step(*r.run);
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  std::fflush(stdout);
  if (terminal >= 0) dup2(terminal, STDOUT_FILENO), close(terminal);
  blockbench::Counters(state, *r.run);
  figure.us = us;
  g_trObjects = r.run->shaped.rows.size();
  g_trErrors = r.run->errors;
}

// (a) Nothing moves: every fit's gate stays shut.
void BM_TournamentResultStillFrame(benchmark::State& state) {
  Measured(state, g_trFigures[0], [](const blockbench::Run& run) { blockbench::Passes(run); });
}
BENCHMARK(BM_TournamentResultStillFrame)->Unit(benchmark::kMicrosecond);

// (b) Every element's parent shown again (its word 1 cleared, so the runtime raises word 2) and
// every button marked changed between the passes: every gate open.
void BM_TournamentResultReshowFrame(benchmark::State& state) {
  std::vector<int32_t> elements, buttons;
  for (const blockfix::ObjectRow& row : Shared().run->shaped.rows) {
    if (row.role == blockfix::Role::kElement) elements.push_back(row.id);
    if (row.role == blockfix::Role::kButton) buttons.push_back(row.id);
  }
  Measured(state, g_trFigures[1], [&](const blockbench::Run& run) {
    for (int32_t id : elements) blockfix::Driver::Words(id)[1] = 0;
    for (int32_t top : run.driver->Tops()) tvButton_RunEvent(top, 0);
    for (int32_t id : buttons) blockfix::Driver::Words(id)[kBtnChanged] = 1;
    for (int32_t top : run.driver->Tops()) tvButton_RunEvent(top, 1);
  });
}
BENCHMARK(BM_TournamentResultReshowFrame)->Unit(benchmark::kMicrosecond);

// (c) The round standings one row further on and back, alternately: each frame rebinds one row
// (and its marker) and the list refills it between the passes.
void BM_TournamentResultOneRowScroll(benchmark::State& state) {
  const float y = TrPan().position[1];
  bool down = true;
  auto frame = [&](const blockbench::Run& run) {
    for (int32_t top : run.driver->Tops()) tvButton_RunEvent(top, 0);
    TrPan() = SetScrollPosition(TrPan(), 0, down ? y - kTrPitch : y, 0);
    down = !down;
    TrList(kPhaseUpdate);
    for (int32_t top : run.driver->Tops()) tvButton_RunEvent(top, 1);
  };
  // The rows a frame rebinds: one is the point.
  auto bound = [] {
    std::vector<int32_t> w;
    for (int32_t k = 0; k < st::kRows; ++k)
      w.push_back(blockfix::Probes::Word(kTrModule + st::kFirstRow + st::kRowStride * k, 0));
    return w;
  };
  int32_t rebound = 0;
  if (Shared().run) {
    const std::vector<int32_t> before = bound();
    frame(*Shared().run);
    const std::vector<int32_t> after = bound();
    for (size_t k = 0; k < before.size(); ++k) rebound += before[k] != after[k];
    frame(*Shared().run);
  }
  Measured(state, g_trFigures[2], frame);
  state.counters["rows_rebound"] = rebound;
}
BENCHMARK(BM_TournamentResultOneRowScroll)->Unit(benchmark::kMicrosecond);

// The ratios, once, after every benchmark ran.
struct Printer {
  ~Printer() {
    std::printf(
        "\ntournament result blocks (%zu objects, %d runtime errors at "
        "set-up), per frame:\n",
        g_trObjects, g_trErrors);
    for (const Figure& f : g_trFigures)
      if (f.us >= 0)
        std::printf(
            "  %-16s %8.2f us  %6.3f %% of the 16,667 us tick (aim < "
            "%.0f %%)\n",
            f.name, f.us, 100.0 * f.us / blockbench::kTickMicros, f.aim);
  }
} g_trPrinter;

}  // namespace
