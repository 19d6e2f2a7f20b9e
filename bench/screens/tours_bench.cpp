// The tours road's two busy frames in the menu-screen rig.
//
// BM_ToursScrollFrame: the tours screen (1231) with 10 tours, its scroll view (12649)
// moving every frame across the whole list so that the four rows recycle, against the
// 16,667 us tick (aim: under 0.5 %, 83 us). frame_us is the frame's CPU on the thread's
// clock, tick_% its share of the tick.
//
// BM_RoomPotCountFrame: the match start room (1257) after both players are in, the two
// fees' coin bursts flying into the pot, against the two bursts' own update alone (aim:
// within 1.2x). Both are timed in the same iteration, by turns, on the thread's CPU clock,
// so that load beside the run weighs on both sides alike; ratio is room over bursts. The
// room frame is the whole rig frame with the reward chain run after the screens' pass, as
// the main state runs it in the game. While measured, the bursts' step goes forward and
// back by turns (as in the burst's own bench), so every frame moves every piece and none
// arrives: the pot keeps counting and the room stays in the state measured.
//
// Each fails (an error, so the program exits non-zero) when its set-up does not reach the
// state it measures.
#include "screenrig/screenrig.h"

#include "engine/handler.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/match/netphase.h"
#include "game/match/rewardburst.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/place.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "render/actor.h"
#include "screens/tours/room.h"
#include "screens/tours/toursscreen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

namespace {

using screenrig::Rig;

constexpr double kTickMicros = 16'667.0;
constexpr int32_t kTours = 10, kScroll = 12649, kListView = 12648;
constexpr float kPitch = 752.0f;

double ThreadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// The game texts the two screens format, and the settings row the tours screen reads.
struct Texts {
  Texts() {
    texts.assign(3000, "");
    texts[48] = "Play";
    texts[294] = "Par %i";
    texts[697] = "Need %i %s";
    texts[829] = "Maintenance in %s";
    texts[1443] = "Hole %i";
    texts[1676] = "%i - %i";
    texts[1677] = "Band %i";
    texts[1924] = "+%i %s";
    texts[1925] = "%i %s";
    texts[2421] = "Wind %i-%i";
    saved = tvLocalizedTexts;
    tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};
    savedSettings = tvGameData.settings;
    tvGameData.settings.rows.assign(80, SettingsRow{});
    tvGameData.settings.count = 80;
    tvGameData.settings.rows[9] = {9, 60.0f};
  }
  ~Texts() {
    tvLocalizedTexts = saved;
    tvGameData.settings = savedSettings;
    tvGlobalValue_Clear();
    tvTour_Reset();
    tvMatchNetValues = MatchNetValues{};
    tvRewardCounters_Reset();
  }
  std::vector<const char*> texts;
  LocalizedTextTable saved{};
  GameTable<SettingsRow> savedSettings;
};

ScrollState* Scroll() {
  int32_t* b = tvHandler_StateAtLeast(kScroll, 3 + kScrollStateWords);
  return b ? reinterpret_cast<ScrollState*>(b + 3) : nullptr;
}

// Tours 1..10 in order, the first six unlocked and remembered so (nothing to celebrate),
// their rules varied so that rows show from two to five icons.
void MakeTours() {
  tvTour_Reset();
  tvTours.tours.rows.assign(kTours + 1, TourRow{});
  tvTours.tours.count = kTours + 1;
  tvTours.offeredTours.clear();
  tvTours.unlockShown.assign(kTours + 1, 0);
  for (int32_t t = 1; t <= kTours; ++t) {
    TourRow& row = tvTours.tours.rows[static_cast<size_t>(t)];
    row.entryFee = 100 * t, row.prize = 200 * t, row.trophiesMax = 10 * t, row.trophiesToUnlock = 20 * t;
    row.minWind = 1, row.maxWind = 10 + t;
    row.puttingGuideOnOff = row.puttingGuideMaxPower = 1;
    row.puttingGuidePlume = t % 2;
    row.needleSpeedModifier = t % 3 == 0 ? 30 : 0;
    row.hiddenSpin = t % 4 == 0 ? 2 : 0;
    tvTours.offeredTours.push_back(t);
    const int32_t unlocked = t <= 6 ? 1 : 0;
    tvUser.tourTrophies[t].unlocked = unlocked;
    tvUser.tourTrophies[t].count = unlocked ? 3 * t : 0;
    tvTours.unlockShown[static_cast<size_t>(t)] = unlocked;
  }
  tvUser.coins = 5000;
  tvUser.totalTrophies = 60;
  tvUser.stats.totalGames = 0;
}

void BM_ToursScrollFrame(benchmark::State& state) {
  Texts texts;
  Rig rig;
  if (!rig.Start()) {
    state.SkipWithError("the rig did not reach the menu root");
    return;
  }
  MakeTours();
  stateblock::RequestScreen(kToursScreenId);
  for (int32_t f = 0; f < 120 && !Rig::Active(kToursScreenId); ++f) rig.Frame();
  rig.Frames(30);  // the bars slide in
  ScrollState* scroll = Scroll();
  const float range = kPitch * (kTours - 1);
  if (!Rig::Active(kToursScreenId) || !scroll || Rig::Word(kTourListId, kListTourCount) != kTours ||
      Rig::Word(kTourListId, kListRowCount) < 2 || std::abs(scroll->content[0] - tvPlace_Width(kListView) - range) > 1.0f) {
    state.SkipWithError("the tours screen is not up with its 10 tours and their scroll content");
    return;
  }
  // Across the list and back at an eighth of a row a frame: a row leaves and another takes
  // its place every eight frames.
  float x = 0.0f, speed = -kPitch / 8.0f;
  int32_t recycled = 0;
  std::set<int32_t> firsts;
  const auto frame = [&] {
    x += speed;
    if (x <= -range || x >= 0.0f) speed = -speed, x = std::clamp(x, -range, 0.0f);
    scroll->position[0] = scroll->target[0] = scroll->applied[0] = x;
    scroll->velocity[0] = 0.0f;
    const int32_t before = Rig::Word(kTourListId, kListFirst);
    rig.Frame();
    const int32_t first = Rig::Word(kTourListId, kListFirst);
    recycled += first != before;
    firsts.insert(first);
  };
  // Once across and back before measuring: every first position must come up.
  for (int32_t f = 0; f < 2 * kTours * 8; ++f) frame();
  if (!Rig::Active(kToursScreenId) || static_cast<int32_t>(firsts.size()) < kTours - 1) {
    state.SkipWithError(("the rows did not recycle across the list: " + std::to_string(firsts.size()) +
                         " first positions seen")
                            .c_str());
    return;
  }
  recycled = 0;
  const double start = ThreadMicros();
  for (auto _ : state) frame();
  const double micros = (ThreadMicros() - start) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
  if (!Rig::Active(kToursScreenId) || (state.iterations() >= 16 && recycled == 0)) {
    state.SkipWithError("the tours screen left or its rows stopped recycling while measured");
    return;
  }
  state.counters["recycles_per_frame"] = benchmark::Counter(recycled, benchmark::Counter::kAvgIterations);
  state.counters["frame_us"] = micros;
  state.counters["tick_%"] = micros / kTickMicros * 100.0;
}
BENCHMARK(BM_ToursScrollFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The bursts under the reward chain's root, and their pieces.
int32_t Bursts() {
  const int32_t* root = tvActor_Words(kRewardActorRoot);
  return root ? root[actorword::kChildCount] : 0;
}
int32_t Pieces() {
  const int32_t* root = tvActor_Words(kRewardActorRoot);
  int32_t pieces = 0, guard = 0;
  for (int32_t b = root ? root[actorword::kFirstChild] : -1; b > 0 && ++guard < 64;) {
    const int32_t* w = tvActor_Words(b);
    if (!w) break;
    pieces += w[actorword::kChildCount];
    b = w[actorword::kNext];
  }
  return pieces;
}

void BM_RoomPotCountFrame(benchmark::State& state) {
  using namespace matchroom;
  constexpr int32_t kTour = 1, kFee = 500, kPrize = 1000, kShot = 459;
  Texts texts;
  tvTour_Reset();
  tvTours.tours.rows.assign(3, TourRow{});
  tvTours.tours.count = 3;
  tvTours.tours.rows[kTour].entryFee = kFee;
  tvTours.tours.rows[kTour].prize = kPrize;
  Rig rig;
  rig.effectObjects = true;
  if (!rig.Start()) {
    state.SkipWithError("the rig did not reach the menu root");
    return;
  }
  // Copies take blocks of their own (the bursts' and pieces' actor records) once the GUI
  // knows the state table, as the program's load gives it.
  const bool ownTable = tvGui_StateTable() == nullptr;
  if (ownTable) tvGui_SetStateTable(tvStateTable);
  struct TableBack {
    bool own;
    ~TableBack() {
      if (own) tvGui_SetStateTable(nullptr);
    }
  } tableBack{ownTable};
  tvUser.coins = 10'000;
  tvUser.stats.totalGames = 5;
  Plat_SetStoredString("roomname", "");
  // The reward chain runs after the screens' pass, as the main state runs it; its step is
  // the frame's unless the bench turns it.
  float burstStep = 0.0f;  // 0: the frame's own
  int32_t* root = tvHandler_StateById(kRootStateId);
  auto runBursts = [&] {
    if (burstStep != 0.0f) {
      const int32_t kept = root[kRootStepTime];
      root[kRootStepTime] = std::bit_cast<int32_t>(burstStep);
      tvActor_RunChildren(kRewardActorRoot);
      root[kRootStepTime] = kept;
      burstStep = -burstStep;
    } else {
      tvActor_RunChildren(kRewardActorRoot);
    }
  };
  rig.Driver().SetBetween([&] {
    tvState_RunFrame(1001);
    runBursts();
  });
  // A tour match searching (connection 51, room state 100), then both players in.
  Rig::SetWord(kShot, 23, 2);
  Rig::SetWord(kShot, 3, kTour);
  tvMatchNetValues.netPhase = 51.0f;
  tvMatchNetValues.localStatus = 100.0f;
  stateblock::RequestScreen(kRoom);
  for (int32_t f = 0; f < 60 && !Rig::Active(kRoom); ++f) rig.Frame();
  MatchNetState* net = tvMatchNet_State();
  if (!root || !Rig::Active(kRoom) || !net) {
    state.SkipWithError("the match start room did not open");
    return;
  }
  tvMatchNetValues.netPhase = 57.0f;
  tvMatchNetValues.localStatus = 105.0f;
  tvMatchNetValues.localPlayerIndex = 0.0f;
  std::strcpy(net->players[1].profile.name, "Rival");
  net->players[1].profile.totalTrophies = 321;
  std::memset(net->roomName, 0, sizeof net->roomName);
  std::strncpy(net->roomName, "bench-room", sizeof net->roomName - 1);
  // The roll stops, the pot opens and both fees take off.
  for (int32_t f = 0; f < 600 && Rig::Word(kRoom, kPotCounting) == 0; ++f) rig.Frame();
  rig.Frames(30);  // half a second in: every piece out and past its set-up, none arrived
  const auto flying = [&] {
    return Rig::Active(kRoom) && Rig::Word(kRoom, kPotCounting) == 1 && Bursts() == 2 &&
           tvRewardCounters.coinsInFlight > 0 && Rig::Word(kRoom, kPotCounter) < kPrize;
  };
  if (!flying()) {
    state.SkipWithError(("the room is not counting the pot with two bursts in flight: bursts " +
                         std::to_string(Bursts()) + ", coins in flight " +
                         std::to_string(tvRewardCounters.coinsInFlight) + ", counting " +
                         std::to_string(Rig::Word(kRoom, kPotCounting)))
                            .c_str());
    return;
  }
  burstStep = 1.0f / 60.0f;
  constexpr int kBatch = 8;  // even: the bursts end each batch where they began
  double roomMicros = 0.0, burstMicros = 0.0;
  for (auto _ : state) {
    const double a = ThreadMicros();
    for (int k = 0; k < kBatch; ++k) rig.Frame();
    const double b = ThreadMicros();
    for (int k = 0; k < kBatch; ++k) runBursts();
    const double c = ThreadMicros();
    roomMicros += b - a;
    burstMicros += c - b;
  }
  if (!flying()) {
    state.SkipWithError("the bursts landed or the room left while measured");
    return;
  }
  const double frames = static_cast<double>(state.iterations()) * kBatch;
  state.counters["room_frame_us"] = roomMicros / frames;
  state.counters["bursts_us"] = burstMicros / frames;
  state.counters["ratio"] = burstMicros > 0.0 ? roomMicros / burstMicros : 0.0;
  state.counters["room_tick_%"] = roomMicros / frames / kTickMicros * 100.0;
  state.counters["pieces"] = Pieces();
}
BENCHMARK(BM_RoomPotCountFrame)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
