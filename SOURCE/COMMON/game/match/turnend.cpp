/*
 * Holds the decisions taken after a shot and after a hole: who plays next, who won, where a
 * playoff goes and whether and under what name a rematch follows. Apart from LeaveMatchFor, which
 * requests a state switch, the functions return their answer and leave acting on it to the caller.
 * The turn and winner rules work from their arguments alone, while the playoff functions read the
 * tour, course and hole tables. The rematch counter and room name share one suffix test, so a name
 * built here can be read back.
 */
#include "game/match/turnend.h"

#include "engine/str.h"
#include "engine/utf8.h"
#include "game/data/gamedata.h"
#include "game/data/tours.h"
#include "game/match/matchwords.h"
#include "game/match/netphase.h"
#include "gui/calc.h"
#include "gui/state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

void LeaveMatchFor(int32_t screen) {
  // The screen is stored before the switch is requested, so it is already there when the leave
  // state runs.
  MatchSetWord(turnend::kLeave, turnend::kLeaveParamWord, screen);
  tvState_RequestSwitch(0, turnend::kLeave);
}

// In stroke play o still gets a shot while a tie is possible: p holed in 4 with o at 3 strokes
// goes on, with o at 4 it ends. If o had already holed, the shot p just played was the last one.
int32_t NextTurnState(int32_t distanceMode, const MatchPlayerRecord& p, const MatchPlayerRecord& o) {
  if (distanceMode) return o.holeStrokes >= 1 ? turnend::kHoleFinished : turnend::kTeeOff;
  if (o.holed) return turnend::kHoleFinished;
  if (p.holed) return o.holeStrokes >= p.holeStrokes ? turnend::kHoleFinished : turnend::kTeeOff;
  return turnend::kTeeOff;
}

// The first matching rule wins, so playback or unequal counters hide rules 3 to 5. With code 206,
// a local status of 104 gives 3, while 110 is kept out of rule 3 and gives 5.
int32_t RealtimeTurnRule(const RealtimeTurnView& v) {
  const float code = MatchFinite(v.opponentCode), local = MatchFinite(v.playMode);
  if (code == 203.0f && local > 52.0f) return 1;
  if (v.playback != 0 || v.companion != 0 || v.turnSent != v.turnReceived) return 2;
  // A turn phase of the room (205-207) is the next turn only once this turn's shot is through
  // the exchange: while the local status is 105-110 the room still plays this turn.
  if (code >= 205.0f && code <= 207.0f && (local < 105.0f || local > 110.0f)) return 3;
  if (code == 212.0f || code == 213.0f || local >= 112.0f) return 4;
  if (local == 110.0f) return 5;
  return 0;
}

int32_t LocalHoleWinner(std::span<const MatchPlayerRecord> players, int32_t current, int32_t forfeit,
                        int32_t distanceMode, const float pin[3]) {
  if (forfeit) return current == 0 ? 1 : 0;
  // shared counts the players level with the best so far and returns to 1 with each new best.
  // Strokes of 4, 3 and 3, all holed, end with shared at 2 and so give -1.
  int32_t best = -1, shared = 0;
  float bestDistance = 0.0f;
  for (int32_t i = 0; i < static_cast<int32_t>(players.size()); ++i) {
    const MatchPlayerRecord& p = players[static_cast<size_t>(i)];
    if (distanceMode) {
      float d = 0.0f;
      if (!p.holed) {
        d = tvCalc_VecLength(MatchFinite(p.position[0]) - pin[0], MatchFinite(p.position[1]) - pin[1],
                             MatchFinite(p.position[2]) - pin[2]);
        // An unusable position becomes a very large distance, since a NaN would fail every
        // comparison and could stay best once it had been taken.
        if (!std::isfinite(d)) d = 9999999.0f;
      }
      if (best < 0 || d < bestDistance) best = i, bestDistance = d, shared = 1;
      else if (d == bestDistance) ++shared;
      continue;
    }
    // Stroke play: holed before not holed, then fewer strokes.
    if (best < 0) {
      best = i, shared = 1;
      continue;
    }
    const MatchPlayerRecord& b = players[static_cast<size_t>(best)];
    const bool holed = p.holed != 0, bestHoled = b.holed != 0;
    if (holed != bestHoled) {
      if (holed) best = i, shared = 1;
    } else if (p.holeStrokes < b.holeStrokes) {
      best = i, shared = 1;
    } else if (p.holeStrokes == b.holeStrokes) {
      ++shared;
    }
  }
  return shared == 1 ? best : -1;
}

int32_t RealtimeHoleWinner(int32_t index) { return index == 0 || index == 1 ? index : -1; }

namespace {

// Stops at the first id of 1 or more; if that course has no row, later slots are not tried and
// there are no candidates.
const CourseRow* FirstCourse(const TourRow& tour) {
  for (int32_t c : tour.courses)
    if (c >= 1) return tvGameData.courses.Get(c);
  return nullptr;
}

}  // namespace

int32_t PlayoffCandidates(int32_t tour, std::span<int32_t> out) {
  const TourRow* row = tour >= 1 ? tvTours.tours.Get(tour) : nullptr;
  const CourseRow* course = row ? FirstCourse(*row) : nullptr;
  if (!course) return 0;
  const size_t room = std::min<size_t>(out.size(), kMatchHoleList);
  size_t n = 0;
  for (int32_t h : course->holes) {
    if (n >= room) break;
    const HoleRow* hole = h >= 1 ? tvGameData.holes.Get(h) : nullptr;
    if (hole && hole->par <= 3) out[n++] = h;
  }
  return static_cast<int32_t>(n);
}

int32_t PickPlayoffHole(int32_t tour, int32_t lastHole) {
  int32_t holes[kMatchHoleList];
  const int32_t n = PlayoffCandidates(tour, holes);
  if (n <= 0) return lastHole;
  const int32_t k = tvCalc_RandomInt(n);
  // The index is checked before use, so a random value outside the list falls back to the first
  // candidate.
  return holes[k >= 0 && k < n ? k : 0];
}

bool TourHasHole(int32_t tour, int32_t hole) {
  const TourRow* row = tour >= 1 ? tvTours.tours.Get(tour) : nullptr;
  if (!row || hole < 1 || !tvGameData.holes.Get(hole)) return false;
  // Searches all the tour's courses, unlike the playoff candidates, which come from the first one
  // only.
  for (int32_t c : row->courses) {
    const CourseRow* course = c >= 1 ? tvGameData.courses.Get(c) : nullptr;
    if (course && std::find(std::begin(course->holes), std::end(course->holes), hole) != std::end(course->holes))
      return true;
  }
  return false;
}

namespace {

constexpr char kRematchMark[] = "REM";
constexpr size_t kSuffixBytes = 6;  // "REM" and three digits

// The name ends in "REM" and three digits; their value in *number.
bool EndsInRematchSuffix(const char* name, size_t length, int32_t* number) {
  // Must come first, because the pointer below would otherwise lie before the start of a short
  // name.
  if (length < kSuffixBytes) return false;
  const char* s = name + length - kSuffixBytes;
  if (std::memcmp(s, kRematchMark, 3) != 0) return false;
  int32_t value = 0;
  for (size_t i = 3; i < kSuffixBytes; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    // For "REM042" the value goes 0, 4, 42.
    value = value * 10 + (s[i] - '0');
  }
  *number = value;
  return true;
}

}  // namespace

int32_t RematchCounter(const char* name) {
  if (!name) return 1;
  const size_t length = strnlen(name, kRoomNameBytes - 1);
  int32_t number = 0;
  return EndsInRematchSuffix(name, length, &number) ? number + 1 : 1;
}

std::string RematchRoomName(const char* name, int32_t counter, int32_t updatedAt) {
  constexpr size_t kMaxBytes = kRoomNameBytes - 1;
  const char* text = name ? name : "";
  // A name from the other side: read no further than the room-name text holds.
  const size_t length = strnlen(text, kMaxBytes);
  // The byte limit may fall inside a character, so the text is cut back to the last complete one.
  const std::string whole = std::string(text, tvUtf8_WholePrefix(text, length));
  char suffix[32];
  std::string base;
  if (tvStr_CountChars(whole.c_str()) < 2) {
    std::snprintf(suffix, sizeof suffix, "REM001");
    base = std::to_string(updatedAt);
  } else {
    int32_t number = 0;
    if (EndsInRematchSuffix(whole.c_str(), whole.size(), &number)) {
      base = whole.substr(0, whole.size() - kSuffixBytes);
      // A negative counter would print a minus sign and the suffix would no longer be recognised,
      // so it is held to 0.
      std::snprintf(suffix, sizeof suffix, "REM%03d", static_cast<int>(std::max(counter, 0)));
    } else {
      base = whole;
      std::snprintf(suffix, sizeof suffix, "REM001");
    }
  }
  const size_t suffixBytes = std::strlen(suffix);
  // Only the base is shortened; the suffix stays complete so that RematchCounter can find it next
  // time.
  if (base.size() + suffixBytes > kMaxBytes) base.resize(tvUtf8_WholePrefix(base.c_str(), kMaxBytes - suffixBytes));
  return base + suffix;
}

bool RematchOffered(const RematchView& v) {
  if (!(MatchFinite(v.clock) > MatchFinite(v.lastStart) + 0.25f)) return false;
  if (v.closed != 0 || v.localAsked != 0 || v.realtime == 0 || v.friendAccepted != 0) return false;
  if (v.resumedRoom != 0 || v.forfeit != 0 || v.matchType == 5) return false;
  const float stop = MatchFinite(v.stopTime);
  // With a stop at 1000, the time at 950 and a minimum of 60, the 50 seconds left are too few. A
  // stop time of 0 skips the test.
  if (stop > 0.0f && stop - static_cast<float>(v.now) < MatchFinite(v.minSecondsLeft)) return false;
  if (v.tourFound == 0 || v.localDataTime < v.contentChangedAt || !(v.maintenance < v.now)) return false;
  // Match type 3 has no limit. Otherwise a limit of 3 allows counter 2 and refuses counter 3.
  if (v.matchType != 3 && !(MatchFinite(v.rematchLimit) > static_cast<float>(v.counter))) return false;
  return v.lookupPending == 0;
}

// Compares the printed texts, since rounding decides what is seen: 1.2341 and 1.2344 match at 2
// and 3 decimals and differ at 4.
int32_t DistanceDecimals(float a, float b) {
  if (a == b) return 2;
  for (int32_t n = 2; n <= 6; ++n) {
    char format[8], x[64], y[64];
    // The doubled percent sign survives as one, so n = 3 builds "%.3f".
    std::snprintf(format, sizeof format, "%%.%if", n);
    tvStr_Format(std::span<char>(x), format, a);
    tvStr_Format(std::span<char>(y), format, b);
    if (std::strcmp(x, y) != 0) return n;
  }
  return 6;
}
