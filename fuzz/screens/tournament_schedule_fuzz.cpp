// Fuzzes the channels' schedule records, the stage timer and the hole choice with any
// tables, clock, countdowns and entry: a channel record, three stage rows, the tour's
// courses, the user's slot and round, then refresh, timer (forced) and hole choice run.
// Input: one packed Input record; a short input is padded with zeros.
#include "game/data/gamedata.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "screenrig/screenrig.h"
#include "screens/tournament/schedule.h"
#include "testkit/engineinit.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace {
// Built once at start-up and kept for the whole process, so state left behind by one input would
// reach the next.
screenrig::Rig* g_rig = nullptr;

#pragma pack(push, 1)
// Packed, so the input's bytes map straight onto the fields with no padding; reordering or
// resizing a field changes what stored inputs mean.
struct Input {
  TournamentChannelRecord channel;
  int32_t tournamentId, tournamentType, tour, startTime;
  int32_t roundDuration[3], numberOfRounds[3], numberOfGames[3];
  int32_t lastSecond, stageComputed, roundComputed, received;
  int32_t tourCourses[6];
  int32_t courseHoles[2][9];
  int32_t slotEntry, slotStage, slotRound, holeCount;
  int32_t holes[8];
  int32_t timerStage, force, times;
};
#pragma pack(pop)
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_rig = new screenrig::Rig();
  if (!g_rig->Start()) __builtin_trap();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{};
  std::memcpy(&in, data, size < sizeof in ? size : sizeof in);
  // The table is cut or grown to three rows below, so a full copy is kept and put back at the end.
  const GameTable<CourseRow> savedCourses = tvGameData.courses;
  tvTours.tournaments.rows.resize(3);
  tvTours.types.rows.resize(3);
  tvTours.stages.rows.resize(3);
  tvTours.tours.rows.resize(3);
  tvGameData.courses.rows.resize(3);
  // Stage rows differ, but the tournament, type and tour rows are filled alike, so ids 0 to 2 all
  // reach the same values and other ids fall outside the tables.
  for (int32_t i = 0; i < 3; ++i) {
    TournamentStageRow& s = tvTours.stages.rows[static_cast<size_t>(i)];
    s.roundDuration = in.roundDuration[i], s.numberOfRounds = in.numberOfRounds[i], s.numberOfGames = in.numberOfGames[i];
    tvTours.tournaments.rows[static_cast<size_t>(i)].tournamentType = in.tournamentType;
    tvTours.tournaments.rows[static_cast<size_t>(i)].tour = in.tour;
    tvTours.types.rows[static_cast<size_t>(i)].startTime = in.startTime;
    std::memcpy(tvTours.tours.rows[static_cast<size_t>(i)].courses, in.tourCourses, sizeof in.tourCourses);
  }
  // Row 1 takes courseHoles[0] and row 2 takes courseHoles[1]; 36 is nine 4-byte holes. Row 0 gets
  // none from the input.
  for (int32_t c = 1; c < 3; ++c) std::memcpy(tvGameData.courses.rows[static_cast<size_t>(c)].holes, in.courseHoles[c - 1], 36);
  tvTours.channels.assign(1, in.channel);
  tvTour_AllocScheduleRecords();
  auto entries = std::make_unique<TournamentEntry[]>(1);
  entries[0].tournamentId = in.tournamentId;
  TournamentRound& round = entries[0].stages[0].rounds[0];
  round.holeCount = in.holeCount;
  // All eight holes are written whatever holeCount says, so the count may be negative or exceed
  // them.
  for (int32_t h = 0; h < 8; ++h) round.holes[h].holeId = in.holes[h];
  TournamentTypeSlot slots[3] = {};
  for (TournamentTypeSlot& s : slots) s = {in.slotEntry, 1, in.slotStage, in.slotRound, -1, -1};
  tvUser.tournaments = entries.get();
  tvUser.tournamentCount = 1;
  tvUser.tournamentTypes = slots;
  tvUser.tournamentTypeCount = 3;
  TournamentCountdownState* s = TournamentCountdownRecord();
  const TournamentCountdownState saved = s ? *s : TournamentCountdownState{};
  // The unsigned cast keeps the result within 1 to 4: -1 becomes 4294967295, whose remainder is 3,
  // giving 4 passes, where a signed remainder would give 0.
  const int32_t times = 1 + static_cast<int32_t>(static_cast<uint32_t>(in.times) % 4);
  for (int32_t t = 0; t < times; ++t) {
    if (s) {
      // Wrapping, as a clock read from a reply may be anything.
      s->lastSecond = static_cast<int32_t>(static_cast<uint32_t>(in.lastSecond) + static_cast<uint32_t>(t) * 61u);
      s->channels[0].stageComputed = in.stageComputed;
      // Moves on by one each pass, in unsigned arithmetic because signed overflow is undefined.
      s->channels[0].roundComputed = static_cast<int32_t>(static_cast<uint32_t>(in.roundComputed) + static_cast<uint32_t>(t));
      s->channels[0].received = in.received;
    }
    // Only channel 0 exists; 1 and -1 lie just past either end.
    for (int32_t ch : {0, 1, -1}) {
      UpdateTournamentScheduleRecord(in.tournamentId, ch);
      ShowTournamentStageTimer(screenrig::Rig::kLeagueWidget, in.timerStage, in.force & 1, ch);
      PickTournamentHole(ch);
    }
  }
  if (s) *s = saved;
  // The slots are on the stack and the entry is freed on return, so the global pointers and counts
  // must be cleared first.
  tvUser.tournamentTypes = nullptr;
  tvUser.tournamentTypeCount = 0;
  tvUser.tournaments = nullptr;
  tvUser.tournamentCount = 0;
  tvTour_Reset();
  tvGameData.courses = savedCourses;
  return 0;
}
