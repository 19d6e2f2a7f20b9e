// Fuzzes the event cards screen with outside schedules: the tournament types, their
// channels' stages and the schedule's display states, and the events' globals (52-54 the
// feature cards, 68 the maintenance start, 151 the golden shot), all from the input, while
// the screen opens, runs some frames and closes. The cards made match the hub's list, each
// shows a type that is on offer, the list runs live, then coming, then ended, and nothing
// is left behind on exit. Input: five global bytes, then per type 8 bytes (enabled,
// channel, display state, start offset in minutes as two bytes, stage count, two stage
// lengths in hours).
#include "game/data/globalvalues.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/gui.h"
#include "screenrig/screenrig.h"
#include "screens/home/eventcards.h"
#include "screens/home/home.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {
screenrig::Rig* g_rig = nullptr;
constexpr size_t kGlobalBytes = 5, kTypeBytes = 8, kMaxTypes = 12;

int32_t CardStart(int32_t type) {
  const TournamentTypeRow* row = tvTours.types.Get(type);
  return row ? row->startTime : 0;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  tvGui_SetStateTable(tvStateTable);  // copies of the card template take their blocks
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kGlobalBytes || size > kGlobalBytes + kTypeBytes * kMaxTypes) return 0;
  const int32_t now = screenrig::Rig::Now();
  for (int32_t g = 0; g < 3; ++g) tvGlobalValue_Set(52 + g, static_cast<float>(data[g] % 5));
  tvGlobalValue_SetExact(68, data[3] == 0 ? 0.0 : static_cast<double>(now) + (data[3] - 128) * 10.0);
  tvGlobalValue_Set(151, static_cast<float>(data[4] % 2));
  const auto n = static_cast<int32_t>((size - kGlobalBytes) / kTypeBytes);
  tvTour_Reset();
  tvTours.types.rows.assign(static_cast<size_t>(n), TournamentTypeRow{});
  tvTours.types.count = n;
  tvTours.tournaments.rows.assign(static_cast<size_t>(n + 1), TournamentRow{});
  tvTours.tournaments.count = n + 1;
  tvTours.channels.assign(static_cast<size_t>(n), TournamentChannelRecord{});
  for (int32_t t = 0; t < n; ++t) {
    const uint8_t* b = data + kGlobalBytes + kTypeBytes * static_cast<size_t>(t);
    TournamentTypeRow& row = tvTours.types.rows[static_cast<size_t>(t)];
    row.enabled = b[0] % 2;
    row.channel = b[1] % (n + 1);  // one past the channels: a type without a channel
    row.startTime = now + static_cast<int16_t>((b[3] << 8) | b[4]) * 60;
    EventCards_SetDisplayState(t, 1 + b[2] % 3);
    tvTours.tournaments.rows[static_cast<size_t>(t + 1)].tournamentType = t;
    TournamentChannelRecord& c = tvTours.channels[static_cast<size_t>(t)];
    c.slotCount = 1, c.tournaments[0] = t + 1;
    c.stageCount = b[5] % 4;
    int32_t end = 0;
    for (int32_t s = 0; s < std::min(c.stageCount, kChannelStages); ++s) {
      c.stages[s][1] = end;
      end += b[6 + s % 2] * 3600;
      c.stages[s][2] = end;
    }
  }
  tvTour_AllocScheduleRecords();
  stateblock::RequestScreen(kEventCardsId);
  for (int32_t f = 0; f < 60 && !g_rig->Active(kEventCardsId); ++f) g_rig->Frame();
  for (int32_t f = 0; f < 6 && g_rig->Active(kEventCardsId); ++f) {
    g_rig->Frame();
    const int32_t cards = g_rig->Word(kCardBuilderId, kBuilderCount);
    if (cards < 0 || cards > kHubMaxCards || cards != g_rig->Word(kEventCardsId, kHubCardCount)) __builtin_trap();
    // Every card a type on offer; live, then coming, then ended (at the second the list was
    // made, which the frames since may have passed).
    auto inOrder = [&](int32_t at) {
      int32_t rank = 0;
      for (int32_t i = 0; i < cards; ++i) {
        const int32_t type = g_rig->Word(kEventCardsId, kHubCards + i);
        const TournamentTypeRow* row = tvTours.types.Get(type);
        const TournamentChannelRecord* c = row ? tvTour_Channel(row->channel) : nullptr;
        if (!c || row->enabled == 0 || EventCards_DisplayState(type) == 3) __builtin_trap();
        const int32_t stages = std::clamp(c->stageCount, 0, kChannelStages);
        const int64_t end = int64_t{CardStart(type)} + (stages > 0 ? c->stages[stages - 1][2] : 0);
        const int32_t r = end < at ? 2 : CardStart(type) > at ? 1 : 0;
        if (r < rank) return false;
        rank = r;
      }
      return true;
    };
    const int32_t at = GetServerTime();
    if (f == 0 && !inOrder(at) && !inOrder(at - 1) && !inOrder(at - 2)) __builtin_trap();
  }
  stateblock::RequestScreen(kHomeScreenId);
  for (int32_t f = 0; f < 60 && g_rig->Active(kEventCardsId); ++f) g_rig->Frame();
  if (!g_rig->Active(kEventCardsId) && g_rig->Word(kCardBuilderId, kBuilderCount) != 0) __builtin_trap();
  g_rig->ClearCalls();
  return 0;
}
