// Fuzzes what a hole's end takes from the other side and the tables: the tour's courses
// and holes (the playoff's hole list), the opponent's phase, turn counters and playoff
// hole, the server's winner index and the room name, through the next turn (2204), the
// hole finished (2212), the next hole (2213) and the result's rematch rule (2215). The
// input is a FuzzResultInput, then the room name's bytes.
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/match/matchstates.h"
#include "game/match/netphase.h"
#include "game/match/turnend.h"
#include "gui/calc.h"
#include "matchfuzzinit.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Row 0 of every table stays a plain row: tours and courses take their input in rows 1 and 2, so
// input index 0 lands in row 1. Holes get a par in all eight rows, yet only ids 1 to 7 may come
// back as playoff candidates.
constexpr int32_t kHoles = 8, kCourses = 3, kTours = 3;

// The input bytes are copied over this struct as they are, so it must stay trivially copyable, and
// moving or resizing a field changes what every saved input means. A short input leaves the
// remaining fields zero.
struct FuzzResultInput {
  int32_t tourCourses[2][6];  // tours 1 and 2
  int32_t courseHoles[2][9];  // courses 1 and 2
  int32_t pars[kHoles];
  int32_t tour, holeId, holeCount, holesPlayed;
  int32_t realtime, distanceMode, matchType, tutorial, turnPlayer, currentPlayer, playerCount, forfeit, localSeat;
  float playMode;
  int32_t opponentPhase;
  int32_t storedView, companion, turnSent, turnReceived, playoffHole, winnerIndex, answered, resend;
  int32_t strokes[2], holed[2];
  float positions[2][3];
  float pin[3];
  int32_t updatedAt, rematch[2], closing, seed;
  // Goes only to RematchOffered, whose answer is dropped, so these bytes test just that the call
  // returns for any view.
  RematchView view;
};

std::vector<HandlerDecl> g_decls;

// A state's handler in one phase, called as the tree would (there is no GUI to call it by id).
void Run(int32_t id, int32_t phase) {
  // The call passes only the id and a null pointer, so the phase has to be in the global before
  // the handler runs.
  HandlerPhase = phase;
  for (const HandlerDecl& d : g_decls)
    if (d.id == id && d.fn) {
      d.fn(id, nullptr);
      return;
    }
  __builtin_trap();  // the state is not declared
}

// False only when the text stops inside a multi-byte character. For "a" followed by E2 82, the
// lead byte at index 1 asks for 3 bytes, and 1 + 3 exceeds the size of 3. A wrong continuation
// byte gives true instead, because such text was never valid and says nothing about where it was
// cut.
bool WholeUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<uint8_t>(s[i]);
    // The lead byte's top bits give the length: C3 >> 5 is 6, so 2 bytes; E2 >> 4 is 14, so 3; F0
    // >> 3 is 30, so 4. A stray continuation byte counts as 1, which keeps the loop moving.
    const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
    if (n > 1) {
      if (i + n > s.size()) return false;
      for (size_t k = 1; k < n; ++k)
        if ((static_cast<uint8_t>(s[i + k]) & 0xC0) != 0x80) return true;  // not UTF-8 to begin with
    }
    i += n;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InitMatchStatesForFuzz(g_decls);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 12)) return 0;
  FuzzResultInput in{};
  // Whatever follows the struct is the room name; an input no longer than the struct gives an
  // empty name.
  const size_t used = std::min(size, sizeof in);
  std::memcpy(&in, data, used);
  const std::string name(reinterpret_cast<const char*>(data + used), size - used);

  // The tables.
  tvGameData.holes.rows.assign(kHoles, HoleRow{});
  // No document is loaded here, so the count must be set by hand to agree with the rows.
  tvGameData.holes.count = kHoles;
  for (int32_t h = 0; h < kHoles; ++h) tvGameData.holes.rows[static_cast<size_t>(h)].par = in.pars[h];
  tvGameData.courses.rows.assign(kCourses, CourseRow{});
  tvGameData.courses.count = kCourses;
  for (int32_t c = 0; c < 2; ++c) std::copy(std::begin(in.courseHoles[c]), std::end(in.courseHoles[c]), tvGameData.courses.rows[static_cast<size_t>(c + 1)].holes);
  tvTours.tours.rows.assign(kTours, TourRow{});
  tvTours.tours.count = kTours;
  for (int32_t t = 0; t < 2; ++t) std::copy(std::begin(in.tourCourses[t]), std::end(in.tourCourses[t]), tvTours.tours.rows[static_cast<size_t>(t + 1)].courses);

  // The match.
  tvMatchPlayers_Reset();
  // The state handlers below change these globals, so they are rebuilt before each input;
  // otherwise a result could depend on the input before it.
  tvMatchNet_Reset();
  tvMatch = MatchValues{};
  MatchValues& m = tvMatch;
  m.tour = in.tour;
  m.holeId = in.holeId;
  m.holeListCount = in.holeCount;
  m.holesPlayed = in.holesPlayed;
  m.realtimeMatch = in.realtime;
  m.distanceMode = in.distanceMode;
  m.matchType = in.matchType;
  m.tutorialStage = in.tutorial;
  m.turnPlayer = in.turnPlayer;
  m.currentPlayer = in.currentPlayer;
  m.forfeit = in.forfeit;
  m.localSeat = in.localSeat;
  tvMatchNetValues.localStatus = in.playMode;  // the local phase code
  m.storedView = in.storedView;
  m.storedViewCompanion = in.companion;
  tvMatchPlayers[0].playerCount = in.playerCount;
  for (int32_t p = 0; p < 2; ++p) {
    tvMatchPlayers[p].holeStrokes = in.strokes[p];
    tvMatchPlayers[p].holed = in.holed[p];
    std::copy(std::begin(in.positions[p]), std::end(in.positions[p]), tvMatchPlayers[p].position);
  }
  std::copy(std::begin(in.pin), std::end(in.pin), tvPinTarget.geometry.point);
  tvRoomResume.opponentPhase = in.opponentPhase;
  MatchNetExchange& x = tvMatchNetExchange;
  x.turnSent = in.turnSent;
  x.turnReceived = in.turnReceived;
  x.playoffHole = in.playoffHole;
  x.winnerIndex = in.winnerIndex;
  x.userDataAnswered = in.answered;
  x.resend = in.resend;
  x.rematch[0] = in.rematch[0];
  x.rematch[1] = in.rematch[1];
  x.rematchClosing = in.closing;
  tvStr_SafeCopy(std::span<char>(x.roomName), name.c_str());
  tvUser.updatedAt = in.updatedAt;
  // Seeding from the input makes draws from this generator repeat when the same input is replayed.
  tvCalc_SeedRandom(in.seed);

  // The rules.
  const int32_t next = NextTurnState(m.distanceMode, tvMatchPlayers[0], tvMatchPlayers[1]);
  // The rules are checked before any handler runs, while the match still holds exactly what the
  // input gave.
  if (next != 2139 && next != 2212) __builtin_trap();
  const int32_t rule = RealtimeTurnRule({static_cast<float>(in.opponentPhase), in.playMode, in.storedView, in.companion, in.turnSent,
                                         in.turnReceived, in.playoffHole, in.holeId});
  if (rule < 0 || rule > 5) __builtin_trap();
  const float pin[3] = {in.pin[0], in.pin[1], in.pin[2]};
  const int32_t winner = LocalHoleWinner(std::span<const MatchPlayerRecord>(tvMatchPlayers, 2), in.currentPlayer,
                                         in.forfeit, in.distanceMode, pin);
  if (winner < -1 || winner > 1) __builtin_trap();
  const int32_t server = RealtimeHoleWinner(in.winnerIndex);
  if (server < -1 || server > 1) __builtin_trap();
  int32_t candidates[kMatchHoleList];
  const int32_t n = PlayoffCandidates(in.tour, candidates);
  if (n < 0 || n > 9) __builtin_trap();
  // Each candidate must be a real row other than 0 and belong to the tour: with eight hole rows,
  // id 7 can pass and id 8 traps.
  for (int32_t k = 0; k < n; ++k)
    if (candidates[k] < 1 || candidates[k] >= kHoles || !TourHasHole(in.tour, candidates[k])) __builtin_trap();
  const int32_t pick = PickPlayoffHole(in.tour, in.holeId);
  // With candidates the pick must be one of them; with none the current hole has to come back
  // unchanged, even if its id is outside the table.
  if (n > 0 && std::find(candidates, candidates + n, pick) == candidates + n) __builtin_trap();
  if (n == 0 && pick != in.holeId) __builtin_trap();
  const std::string room = RematchRoomName(x.roomName, RematchCounter(x.roomName), in.updatedAt);
  // The upper limit leaves one byte for the closing NUL in a buffer of kRoomNameBytes.
  if (room.size() > kRoomNameBytes - 1 || room.size() < 6) __builtin_trap();
  // Shortening the name to fit the counter must not split a character that was whole in the input.
  // Names already cut at their end are exempt.
  if (WholeUtf8(name) && !WholeUtf8(room)) __builtin_trap();
  (void)RematchOffered(in.view);
  const int32_t decimals = DistanceDecimals(in.positions[0][0], in.positions[1][0]);
  if (decimals < 2 || decimals > 6) __builtin_trap();

  // The states, as far as they run without their tree.
  Run(matchid::kNextTurn, kPhaseEnter);
  Run(matchid::kNextTurn, kPhaseUpdate);
  Run(matchid::kHoleFinished, kPhaseEnter);
  for (int32_t i = 0; i < 4; ++i) Run(matchid::kHoleFinished, kPhaseUpdate);
  // Taken after the hole-finished updates, so the checks below measure only what the next-hole
  // state adds.
  const int32_t before = m.holeListCount;
  Run(matchid::kNextHole, kPhaseEnter);
  Run(matchid::kNextHole, kPhaseUpdate);
  Run(matchid::kNextHole, kPhaseExit);
  // A local match always gets its playoff hole while the list has room.
  if (!in.realtime && before >= 0 && before < kMatchHoleList && m.holeListCount != before + 1) __builtin_trap();
  // A list that grew must leave holesPlayed on its last entry: going from 3 holes to 4 requires
  // holesPlayed to be 3. An out-of-range count such as -5 must still be -5.
  if (m.holeListCount < 0 || m.holeListCount > kMatchHoleList) {
    if (m.holeListCount != before) __builtin_trap();  // a count out of range is left alone
  } else if (m.holeListCount > before && m.holesPlayed != m.holeListCount - 1) {
    __builtin_trap();
  }
  Run(matchid::kMatchResult, kPhaseEnter);
  for (int32_t i = 0; i < 3; ++i) Run(matchid::kMatchResult, kPhaseUpdate);
  Run(matchid::kMatchResult, kPhaseExit);
  // Asking for kWinnerWord + 1 words makes the winner the last word requested. A null block is
  // accepted here and skips the check.
  const int32_t* result = tvHandler_StateAtLeast(matchid::kMatchResult, turnend::kWinnerWord + 1);
  if (result && (result[turnend::kWinnerWord] < -1 || result[turnend::kWinnerWord] > 1)) __builtin_trap();
  // strnlen returns the full array size when it finds no NUL, so this traps if the handlers left
  // the name unterminated.
  if (strnlen(x.roomName, sizeof x.roomName) >= sizeof x.roomName) __builtin_trap();
  return 0;
}
