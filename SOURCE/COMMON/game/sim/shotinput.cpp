/*
 * Turns a shot into the inputs of the flight simulation, and keeps the live shot as a text line
 * from which it can be flown again. LaunchShot picks one of three shot records, completes it and
 * simulates it; a live shot that counts goes through SentShotData first. ReplaySentShotData parses
 * that line, flies it and calls BuildShotResultSync, which sums up the flight for a realtime
 * match. Many helpers treat ShotInput as numbered 4-byte words, so its layout, the list of float
 * words, the writer and the parser must change together.
 */
#include "game/sim/shotinput.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/user.h"
#include "game/data/wind.h"
#include "game/match/holeviewblock.h"
#include "gui/calc.h"
#include "game/sim/flight.h"
#include "game/sim/shotphysics.h"
#include "game/sim/shotresult.h"
#include "game/sim/surfacephysics.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// LaunchShot fills tvLiveShot anew from the current player; the previous and received records keep
// their own target and spin and are corrected only in part.
ShotInput tvLiveShot, tvPreviousShot, tvReceivedShot;
ShotResultRecord tvShotResult;

namespace {

constexpr const char* kSiSentShotKey = "SentShotData";
// Far above the longest line: 48 fields and the float bits.
constexpr size_t kSiSentLineBytes = 8192;

// The float words of a ShotInput, in record order: the ones whose bits the stored line
// carries after its fields.
constexpr int32_t kSiFloatWords[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14,
                                   16, 17, 25, 28, 31, 34, 37, 40, 41, 42, 43, 44, 45, 46};
// 28 words. Those from 28 to 40 in steps of three are the third words of the five attributes,
// which begin at word 26.
constexpr int32_t kSiFloatWordCount = static_cast<int32_t>(sizeof kSiFloatWords / sizeof kSiFloatWords[0]);

// Word w lies at byte 4 * w, so w must stay within 0 to 47. Copying the bytes with memcpy avoids
// reading a float member through an integer pointer.
uint32_t SiWord(const ShotInput& s, int32_t w) {
  uint32_t v;
  memcpy(&v, reinterpret_cast<const char*>(&s) + 4 * w, 4);
  return v;
}
void SiSetWord(ShotInput& s, int32_t w, uint32_t v) { memcpy(reinterpret_cast<char*>(&s) + 4 * w, &v, 4); }
float SiFloatWord(const ShotInput& s, int32_t w) {
  float f;
  uint32_t v = SiWord(s, w);
  memcpy(&f, &v, 4);
  return f;
}
void SiSetFloatWord(ShotInput& s, int32_t w, float f) {
  uint32_t v;
  memcpy(&v, &f, 4);
  SiSetWord(s, w, v);
}

// Received and stored shots come from outside: a float that is not finite reads 0.
void SiZeroNonFinite(ShotInput& s) {
  // Whole-number words are not in the list and keep their bits, since a valid integer could look
  // like a NaN.
  for (int32_t w : kSiFloatWords)
    if (!std::isfinite(SiFloatWord(s, w))) SiSetFloatWord(s, w, 0.0f);
}

int32_t SiWhole(float f) { return tvCalc_Truncate(f); }

MatchPlayerRecord* SiCurrentPlayer() {
  MatchPlayerRecord* p = tvMatch_CurrentRecord();
  if (!p) tvLog_Printf("error - current player %d outside the match records", static_cast<int>(tvMatch.currentPlayer));
  return p;
}

// The first slot that holds the club, or -1; the callers choose their own fallback row.
int32_t SiSlotOfClub(const MatchPlayerRecord& p, int32_t club) {
  for (int32_t s = 0; s < kMatchBagSlots; ++s)
    if (p.clubs[s] == club) return s;
  return -1;
}

// A selected slot outside the bag gives row 0.
int32_t SiSlotClubDataRow(const MatchPlayerRecord& p) {
  return p.currentSlot >= 0 && p.currentSlot < kMatchBagSlots ? p.clubData[p.currentSlot] : 0;
}

// A ball id of a received or stored shot outside the Ball table is no ball, like 0.
int32_t SiCheckedBall(int32_t ball, const char* source) {
  // The count is an exclusive limit: with 40 balls, ids 1 to 39 pass. The replay branch of
  // LaunchShot uses the count itself as its ball id, which this check would turn into 0.
  if (ball == 0 || (ball >= 1 && ball < tvGameData.balls.count)) return ball;
  tvLog_Printf("error - %s shot names ball %d outside the Ball table, played without a ball", source,
               static_cast<int>(ball));
  return 0;
}

// Words 18-47: the club data row's values, the match's marker, the attributes of the ball,
// the wind and the frame rates.
void SiFillEquipmentWords(ShotInput& s, int32_t clubDataRow, int32_t ballId) {
  const GameDataTables& g = tvGameData;
  static const ClubDataRow kNoClub{};
  const ClubDataRow* club = g.clubData.Get(clubDataRow);
  if (!club) {
    tvLog_Printf("error - club data row %d outside the ClubData table", static_cast<int>(clubDataRow));
    // An empty row stands in for the missing one, so the equipment values read 0 and the shot can
    // still be flown.
    club = &kNoClub;
  }
  s.accuracy = club->accuracy;
  // These values become whole numbers in the record, so a fraction in the table is lost.
  s.maxSpin = SiWhole(club->maxSpin);
  s.minSpin = SiWhole(club->minSpin);
  s.curve = SiWhole(club->curve);
  s.maxRange = SiWhole(club->maxRange);
  s.defaultArcAngle = SiWhole(club->defaultArcAngle);
  s.shotMarker = tvMatch.shotMarker;
  s.needleSpeedMod = club->needleSpeedMod;
  const BallRow* ball = ballId != 0 ? g.balls.Get(ballId) : nullptr;
  if (ballId != 0 && !ball) tvLog_Printf("error - ball %d outside the Ball table", static_cast<int>(ballId));
  for (int32_t i = 0; i < 5; ++i) {
    SecondaryAttributeRef& a = s.attributes[i];
    // Cleared first, so that attributes of the shot's former ball do not survive when the new ball
    // has fewer or none.
    a = {};
    if (!ball) continue;
    // Entries 0 to 2 come from the ball's secondary attributes, 3 and 4 from the hidden ones: i =
    // 4 reads hidden attribute 1.
    a.id = i < 3 ? ball->secondaryAttributes[i] : ball->hiddenAttributes[i - 3];
    if (a.id == 0) continue;
    const SecondaryAttributeRow* row = g.secondaryAttributes.Get(a.id);
    if (!row) {
      tvLog_Printf("error - ball %d names attribute %d outside the SecondaryAttribute table", static_cast<int>(ballId),
                   static_cast<int>(a.id));
      // An unknown attribute keeps its id, with effect and rating at 0.
      continue;
    }
    a.effect = row->attributeEffect;
    a.rating = row->attributeRating;
  }
  s.pathBounceLength = club->pathBounceLength;
  s.wind[0] = tvWind.direction[0];
  s.wind[1] = tvWind.direction[1];
  const HoleFrameRates rates = HoleViewFrameRates();
  s.frameRateLow = rates.low;
  s.frameRateHigh = rates.high;
  s.frameRateAverage = rates.average;
  // Locker indices start at 0, bag numbers at 1.
  s.bagNumber = tvUser.selectedLocker + 1;
  // Comes last so that it covers the record as a whole, including the target and spin filled in
  // before this call.
  SiZeroNonFinite(s);
}

// The spin chosen on the spin panel, kept in its container's block: 0 without the block
// or when the word is not finite.
float SiChosenSpin(int32_t word) {
  const int32_t* spin = tvHandler_StateAtLeast(hud::kSpinContainer, hud::kSpinContainerWords);
  float v = 0.0f;
  if (spin) memcpy(&v, &spin[word], 4);
  return std::isfinite(v) ? v : 0.0f;
}

// Takes the position, lie and selected club from the player's record and the spin from the panel
// and the shot physics. The equipment words are left to SiFillEquipmentWords, which needs the ball
// id set here.
void SiFillLiveShot(ShotInput& s, const MatchPlayerRecord& p, float x, float y, float z) {
  s.target[0] = x, s.target[1] = y, s.target[2] = z;
  for (int32_t i = 0; i < 3; ++i) s.ball[i] = p.position[i];
  s.lieSurface = p.lieSurface;
  // The copy takes its size from one array and reads from the other, so the build stops if they
  // ever differ.
  static_assert(sizeof s.lieWords == sizeof p.reserved);
  memcpy(s.lieWords, p.reserved, sizeof s.lieWords);  // carried as they are
  const bool slot = p.currentSlot >= 0 && p.currentSlot < kMatchBagSlots;
  s.clubId = slot ? p.clubs[p.currentSlot] : -1;
  s.spinAngle = tvShotPhysics.spinAngle;
  s.swing = tvMatch.aimSwing;
  s.userSpin = SiChosenSpin(hud::kSpinVerticalWord);
  s.spinScale = tvShotPhysics.spinScale;
  s.ballId = p.selectedBall;
  s.unused = 0.0f;
  s.sideSpin = SiChosenSpin(hud::kSpinSideWord);
}

// ---- The stored line ----

// Fields of the stored line, each starting after the next ';'.
struct SiFieldReader {
  // Points into the caller's text, which must outlive the reader.
  const char* at;
  bool ok = true;
  // Moves to the next field; false (and stays false) when there is no further ';'.
  bool Next() {
    // Failure sticks, so a long run of reads can go unchecked and a single look at ok afterwards
    // tells whether a field was missing.
    if (!ok) return false;
    const char* semi = strchr(at, ';');
    if (!semi) return ok = false;
    at = semi + 1;
    return true;
  }
  float Float() const {
    // The conversion stops at the ';' by itself; a field that holds no number reads 0.
    float f = strtof(at, nullptr);
    return std::isfinite(f) ? f : 0.0f;
  }
  int32_t Int() const {
    // strtol sets errno on overflow but does not clear it on success, so an old value has to go
    // first.
    errno = 0;
    long v = strtol(at, nullptr, 10);
    // Where long has 64 bits the conversion can succeed with a value too large for the word, hence
    // the two comparisons. Such a value reads 0.
    if (errno == ERANGE || v > INT32_MAX || v < INT32_MIN) return 0;
    return static_cast<int32_t>(v);
  }
  // Exactly eight hexadecimal digits ending the field.
  bool Bits(uint32_t* out) const {
    uint32_t v = 0;
    for (int32_t i = 0; i < 8; ++i) {
      char c = at[i];
      int32_t d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      // The end of the text is no hexadecimal digit either, so a short field stops here before
      // anything past the end is read.
      if (d < 0) return false;
      v = v << 4 | static_cast<uint32_t>(d);
    }
    // A ninth digit makes the field invalid; \"3f800000\" passes and gives the bits of 1.0f.
    if (at[8] != ';' && at[8] != '\0') return false;
    *out = v;
    return true;
  }
};

// The fields of the line into s and the club data row; false when a field is missing.
bool SiParseSentLine(const char* text, ShotInput& s, int32_t* clubDataRow) {
  // Reads the fields in the order SentShotData writes them: 48 record words with the club data row
  // between words 17 and 18, then the float bits. On failure s is left partly overwritten, so the
  // caller passes a copy.
  SiFieldReader r{text};
  // Both ends are included. Word 0 is read without a step because no ';' stands before the first
  // field.
  auto floats = [&](int32_t from, int32_t to) {
    for (int32_t w = from; w <= to; ++w)
      if (w == 0 || r.Next()) SiSetFloatWord(s, w, r.Float());
  };
  auto whole = [&](int32_t w) {
    if (r.Next()) SiSetWord(s, w, static_cast<uint32_t>(r.Int()));
  };
  floats(0, 9);
  whole(10);
  floats(11, 14);
  whole(15);
  floats(16, 17);
  // The row is not a word of the record, so it goes out through its own pointer.
  if (r.Next()) *clubDataRow = r.Int();
  whole(18);
  // Written as floats; read back into the whole words they came from.
  for (int32_t w = 19; w <= 23; ++w)
    if (r.Next()) SiSetWord(s, w, static_cast<uint32_t>(SiWhole(r.Float())));
  whole(24);
  floats(25, 25);
  for (int32_t a = 0; a < 5; ++a) {
    whole(26 + 3 * a);
    whole(27 + 3 * a);
    floats(28 + 3 * a, 28 + 3 * a);
  }
  floats(41, 46);
  whole(47);
  if (!r.ok) return false;
  // The float bits that follow, when all are there, replace the six-decimal values: a shot
  // re-created after a reconnection then replays exactly.
  uint32_t bits[kSiFloatWordCount];
  // Counts the good bit fields and stops at the first that is missing or malformed.
  int32_t n = 0;
  while (n < kSiFloatWordCount && r.Next() && r.Bits(&bits[n])) ++n;
  // It is all or none: with 27 good fields of 28 the decimals stand, so exact and rounded values
  // are not mixed in one shot.
  if (n == kSiFloatWordCount) {
    for (int32_t i = 0; i < n; ++i) SiSetWord(s, kSiFloatWords[i], bits[i]);
  } else if (n > 0) {
    tvLog_Printf("error - SentShotData holds %d of %d float bit fields, the decimals are used", static_cast<int>(n),
                 static_cast<int>(kSiFloatWordCount));
  }
  // The bit fields can spell a NaN, which the checks on the decimals would not have caught.
  SiZeroNonFinite(s);
  return true;
}

// Target, ball and spin come from the record. Surface, row and wind are passed in, because the
// callers get them from different places and the record holds just two wind components.
void SiSimulate(const ShotInput& s, int32_t surface, int32_t clubDataRow, int32_t kind, float windX, float windY,
              float windZ, int32_t saveFlag) {
  SimulateBallFlight(s.target[0], s.target[1], s.target[2], s.ball[0], s.ball[1], s.ball[2], surface, s.spinAngle,
                     s.userSpin, s.ballId, clubDataRow, kind, windX, windY, windZ, s.sideSpin, saveFlag);
}

}  // namespace

// May stay null; LaunchShot tests it and calls it after the simulation.
LaunchObserver tvLaunchObserver = nullptr;

void tvShot_ZeroNonFinite(ShotInput& shot) { SiZeroNonFinite(shot); }

// Writes the two words that SiChosenSpin reads. They are stored unchecked, as non-finite values
// are turned into 0 on reading; without the panel's block the choice is dropped.
void ChooseSpin(float side, float vertical) {
  int32_t* spin = tvHandler_StateAtLeast(hud::kSpinContainer, hud::kSpinContainerWords);
  if (!spin) return;
  memcpy(&spin[hud::kSpinSideWord], &side, 4);
  memcpy(&spin[hud::kSpinVerticalWord], &vertical, 4);
}

// The first matching case wins: a previous shot, then a real shot in a replay, then the other
// player's shot in a realtime match, and otherwise a live one. The target arguments shape the
// flight in the live case alone; the others use the target in their record, though the observer is
// given the arguments each time.
void LaunchShot(float targetX, float targetY, float targetZ, int32_t kind) {
  HandlerScope scope(kLaunchShotId);
  MatchPlayerRecord* player = SiCurrentPlayer();
  if (!player) return;
  MatchPlayerRecord& p = *player;
  MatchValues& m = tvMatch;
  const GameDataTables& g = tvGameData;
  const bool real = tvShot_IsReal(kind);
  ShotInput* shot;
  int32_t clubDataRow = 0;
  bool live = false;
  if (m.previousShot) {
    shot = &tvPreviousShot;
    SiZeroNonFinite(*shot);
    int32_t slot = SiSlotOfClub(p, shot->clubId);
    if (slot >= 0) {
      clubDataRow = p.clubData[slot];
    } else {
      tvLog_Printf("clubDataId = -1 for clubID %i", static_cast<int>(shot->clubId));
      char text[256];
      snprintf(text, sizeof text, "Don't have clubdata for clubId %i in IsPrevious - bag is %i %i %i %i %i %i %i %i",
               static_cast<int>(shot->clubId), p.clubs[0], p.clubs[1], p.clubs[2], p.clubs[3], p.clubs[4], p.clubs[5],
               p.clubs[6], p.clubs[7]);
      Plat_LogRemote(text, 2, nullptr, 87);
      // Without the club in the bag the previous shot is flown with row 1.
      clubDataRow = 1;
    }
    shot->ballId = SiCheckedBall(shot->ballId, "previous");
    SiFillEquipmentWords(*shot, clubDataRow, p.selectedBall);
  } else if (real && m.replayActive) {
    // The replay loader put the shot's own club data and ball into the tables' spare rows.
    shot = &tvReceivedShot;
    SiZeroNonFinite(*shot);
    // The index just past the regular balls, set for the player as well as the shot. It bypasses
    // SiCheckedBall, which would reject it.
    shot->ballId = p.selectedBall = g.balls.count;
    clubDataRow = g.clubData.count;
  } else if (m.realtimeMatch && real && m.localSeat != m.currentPlayer) {
    shot = &tvReceivedShot;
    SiZeroNonFinite(*shot);
    shot->ballId = SiCheckedBall(shot->ballId, "received");
    // The player's record takes over the ball the shot came with; an id of 0 leaves the selection
    // as it was.
    if (shot->ballId != 0) p.selectedBall = shot->ballId;
    int32_t slot = SiSlotOfClub(p, shot->clubId);
    if (slot >= 0) {
      // Selects the club the other player used, so that later readers of the current slot see it
      // too.
      p.currentSlot = slot;
      clubDataRow = p.clubData[slot];
    } else {
      tvLog_Printf("error - received shot's club %d is not in the bag, club data row 0", static_cast<int>(shot->clubId));
    }
    m.receivedShot = 1;
    // The received shot flies: 843's give-up count holds until its shot end.
    m.netHoldWord = 1;
  } else {
    live = true;
    shot = &tvLiveShot;
    // Must run before the equipment is filled in, since the ball id passed there is read from the
    // record this call writes.
    SiFillLiveShot(*shot, p, targetX, targetY, targetZ);
    clubDataRow = SiSlotClubDataRow(p);
    SiFillEquipmentWords(*shot, clubDataRow, shot->ballId);
  }

  // Set for real shots, and for any kind while a replay is being saved.
  const int32_t saveFlag = real || m.replaySave ? 1 : 0;
  // Stored once the record is complete and before the flight. Previous, replayed and received
  // shots do not replace the line.
  if (live && saveFlag) SentShotData();
  // Marks the cached physics as not loaded, so what was kept for an earlier shot does not count
  // for this one.
  if (saveFlag) tvSurfacePhysicsCache.surface = -1;
  SiSimulate(*shot, SiWhole(shot->lieSurface), clubDataRow, kind, tvWind.direction[0], tvWind.direction[1],
           tvWind.direction[2], saveFlag);
  if (tvLaunchObserver) tvLaunchObserver(kind, *shot, targetX, targetY, targetZ);
  if (saveFlag && tvSettings.releaseFlag == 0.0f) {
    SaveShotText("shotsaved.txt");
    WriteShotPathText({});
  }
}

// Writes the record as decimals and then repeats its float words as exact bits. Six decimals can
// round a value, so the bits are what makes an identical replay possible.
void SentShotData() {
  HandlerScope scope(kSentShotDataId);
  const ShotInput& s = tvLiveShot;
  const MatchPlayerRecord* p = SiCurrentPlayer();
  const int32_t row = p ? SiSlotClubDataRow(*p) : 0;
  char line[kSiSentLineBytes];
  size_t at = 0;
  auto put = [&](const char* format, auto... args) {
    if (at >= sizeof line) return;
    int n = snprintf(line + at, sizeof line - at, format, args...);
    // snprintf returns the length it wanted: at 8190, ten more characters move the position to
    // 8200. Later calls then do nothing, and the check at the end sees that the line was cut.
    at = n < 0 ? sizeof line : at + static_cast<size_t>(n);
  };
  auto f = [&](int32_t w) { return static_cast<double>(SiFloatWord(s, w)); };
  auto i = [&](int32_t w) { return static_cast<int>(SiWord(s, w)); };
  // Whole words written in float form: 42 becomes 42.000000 and is made whole again by the parser.
  // This is exact up to 16777216.
  auto whole = [&](int32_t w) { return static_cast<double>(static_cast<float>(i(w))); };
  put("%f;%f;%f", f(0), f(1), f(2));
  put(";%f;%f;%f", f(3), f(4), f(5));
  put(";%f;%f;%f;%f", f(6), f(7), f(8), f(9));
  put(";%i", i(10));
  put(";%f;%f;%f;%f", f(11), f(12), f(13), f(14));
  put(";%i", i(15));
  put(";%f;%f", f(16), f(17));
  // The club data row goes between words 17 and 18, where the parser expects it.
  put(";%i", static_cast<int>(row));
  put(";%i;%f;%f;%f", i(18), whole(19), whole(20), whole(21));
  put(";%f;%f;%i;%f", whole(22), whole(23), i(24), f(25));
  for (int32_t a = 0; a < 5; ++a) put(";%i;%i;%f", i(26 + 3 * a), i(27 + 3 * a), f(28 + 3 * a));
  put(";%f;%f;%f", f(41), f(42), f(43));
  put(";%f;%f;%f", f(44), f(45), f(46));
  put(";%i", i(47));
  // Eight digits with leading zeros, the exact width the parser demands.
  for (int32_t w : kSiFloatWords) put(";%08x", static_cast<unsigned>(SiWord(s, w)));
  // A cut line is not stored, and the line stored before stays in place.
  if (at >= sizeof line) {
    tvLog_Printf("error - SentShotData line does not fit %zu bytes, not stored", sizeof line);
    return;
  }
  Plat_SetStoredString(kSiSentShotKey, line);
}

int32_t ReplaySentShotData() {
  HandlerScope scope(kReplaySentShotDataId);
  char text[kSiSentLineBytes];
  // Fewer than two characters means that no shot is stored. The result 0 tells the caller that
  // nothing was flown.
  if (!Plat_GetStoredString(kSiSentShotKey, text, sizeof text) || strlen(text) < 2) return 0;
  // Parsed into a copy, so a line that ends early leaves tvLiveShot untouched.
  ShotInput s = tvLiveShot;
  int32_t clubDataRow = 0;
  if (!SiParseSentLine(text, s, &clubDataRow)) {
    tvLog_Printf("SentShotData ends early, not replayed");
    return 0;
  }
  tvLiveShot = s;
  // A row equal to the count is not reported: it is the spare row LaunchShot uses for replays.
  if (clubDataRow < 0 || clubDataRow > tvGameData.clubData.count)
    tvLog_Printf("error - SentShotData names club data row %d outside the ClubData table", static_cast<int>(clubDataRow));
  s.ballId = SiCheckedBall(s.ballId, "stored");
  tvFlight_ClearOnceOnly();

  const int32_t surface = SiWhole(s.lieSurface);
  int32_t kind = kShotRealValidated;
  if (surface == 5) {
    tvSurfacePhysicsCache.surface = -1;
    // A trial flight on surface 5, whose frames show whether the ball comes near the pin. That
    // settles the flagstick and the shot kind before the final flight.
    SiSimulate(s, 5, clubDataRow, kShotPreview, s.wind[0], s.wind[1], 0.0f, 0);
    tvMatch.flagstickOut = 0;
    const ShotPhysics& ph = tvShotPhysics;
    const float* pin = tvPinTarget.geometry.point;
    if (ph.frameCount >= 2) {
      // The last recorded frame, kept within the array. The loop runs down to 1, so the starting
      // position in frame 0 is not tested.
      const int32_t last = ph.frameCount < kFlightMaxFrames ? ph.frameCount - 1 : kFlightMaxFrames - 1;
      for (int32_t i = last; i >= 1; --i) {
        const float* at = ph.frames[i].start;
        // The distance counts in three dimensions: 0.3 off on two axes is about 0.42 and passes,
        // 0.4 on two is about 0.57 and does not.
        if (tvCalc_VecLength(at[0] - pin[0], at[1] - pin[1], at[2] - pin[2]) <= 0.5f) {
          // The putt passes the pin: played with the flagstick out.
          tvMatch.flagstickOut = 1;
          kind = kShotReal;
          break;
        }
      }
    }
  }
  // Reset again, as the trial flight may have filled the cache.
  tvSurfacePhysicsCache.surface = -1;
  SiSimulate(s, surface, clubDataRow, kind, s.wind[0], s.wind[1], 0.0f, 0);
  // Reads the frames of the flight just simulated, so it has to follow it.
  BuildShotResultSync();
  return 1;
}

void ClearSentShotData() {
  HandlerScope scope(kClearSentShotDataId);
  Plat_SetStoredString(kSiSentShotKey, "");
}

// Condenses the last flight into tvShotResult and does nothing outside a realtime match. The
// current player's entry comes from the flight, the other one's from the match record.
void BuildShotResultSync() {
  HandlerScope scope(kBuildShotResultSyncId);
  if (!tvMatch.realtimeMatch) return;
  ShotResultRecord& r = tvShotResult;
  const ShotPhysics& ph = tvShotPhysics;
  for (int32_t i = 0; i < 3; ++i) r.pin[i] = tvPinTarget.geometry.point[i];
  // The count can exceed the array, so it is limited before it serves as an index.
  const int32_t frames = ph.frameCount < 1 ? 0 : ph.frameCount < kFlightMaxFrames ? ph.frameCount : kFlightMaxFrames;
  const FlightFrame* lastFrame = frames > 0 ? &ph.frames[frames - 1] : nullptr;
  // A ball that hit an object or ended on surface 10 or 11 counts as lost, and its position goes
  // back to the start of the flight.
  const bool lost = ph.objectContact != 0 || (lastFrame && (lastFrame->surface == 10 || lastFrame->surface == 11));
  for (int32_t n = 0; n < 2; ++n) {
    ShotResultPlayer& out = r.players[n];
    const MatchPlayerRecord& rec = tvMatchPlayers[n];
    if (n != tvMatch.currentPlayer) {
      out.holed = rec.holed == 1 ? 1 : 0;
      for (int32_t k = 0; k < 3; ++k) out.position[k] = rec.position[k];
      // The player who did not shoot has no outcome bits.
      out.outcome = 0;
      continue;
    }
    out.holed = ph.cupBottomFrame != -1 ? 1 : 0;
    const FlightFrame* at = lost ? &ph.frames[0] : lastFrame;
    for (int32_t k = 0; k < 3; ++k) out.position[k] = at ? at->start[k] : 0.0f;
    const ShotOutcomeFlags& o = tvShotOutcome;
    const int32_t flags[8] = {o.enteredCup,     o.longPuttHoled, o.endedOnWater, o.endedOnBunker,
                              o.holedNotPutter, o.match[0],      o.match[1],     o.match[2]};
    int32_t bits = lost ? 0x1 : 0;
    // Bit 0 is the lost ball, and flag k goes to bit k + 1: a lost ball that ended on water (k =
    // 2) gives 0x1 | 0x8 = 0x9, and the last flag gives 0x100.
    for (int32_t k = 0; k < 8; ++k)
      if (flags[k] != 0) bits |= 0x2 << k;
    out.outcome = bits;
  }
  // The local player's hole so far goes out with the result (status 110: key 54 the
  // strokes, key 58 holed): the room's winner rule reads them.
  const MatchPlayerRecord& local = tvMatchPlayers[tvMatch.localSeat == 1 ? 1 : 0];
  // The array starts at key 51, so key 54 is element 3 and key 58 element 7.
  tvMatch.netShotResult[54 - 51] = local.holeStrokes;
  tvMatch.netShotResult[58 - 51] = local.holed == 1 ? 1 : 0;
}

// The realtime match network calls the shot functions by id (476, 478, 498, 500).
namespace {
// These wrappers fit the functions to the handler signature. Id, parameters and the replay's
// return value are dropped, so a caller by id does not learn whether a shot was flown.
void RunReplaySentShotData(int32_t, const void*) { ReplaySentShotData(); }
void RunWriteShotPathText(int32_t, const void*) { WriteShotPathText({}); }
void RunBuildShotResultSync(int32_t, const void*) { BuildShotResultSync(); }
void RunApplyFlightResultToPlayer(int32_t, const void*) { ApplyFlightResultToPlayer(); }
const HandlerDecl kShotSyncDecls[] = {
    tvHandler_Decl(kReplaySentShotDataId, RunReplaySentShotData),
    tvHandler_Decl(kWriteShotPathTextId, RunWriteShotPathText),
    tvHandler_Decl(kBuildShotResultSyncId, RunBuildShotResultSync),
    tvHandler_Decl(kApplyFlightResultToPlayerId, RunApplyFlightResultToPlayer),
};
}  // namespace

const HandlerDecl* ShotSync_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kShotSyncDecls));
  // Points to the static table above; the caller does not own it.
  return kShotSyncDecls;
}
