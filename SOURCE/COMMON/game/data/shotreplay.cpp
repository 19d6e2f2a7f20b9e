/*
 * Checks that the flight simulation still reproduces a recorded shot. tvShotReplay_Run reads the
 * record, simulates it through the shared match and shot physics state, saves the new shot text
 * and compares the last frame with the record. The simulation writes the current match player's
 * position and replaces the loaded hole scene, so it is not free of side effects on a running
 * match.
 */
#include "game/data/shotreplay.h"

#include "engine/blk.h"
#include "engine/doc.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/xfile.h"
#include "game/data/matchplayer.h"
#include "game/sim/contacts.h"
#include "game/sim/flight.h"
#include "game/sim/ground.h"
#include "game/sim/holescene.h"
#include "game/sim/shotphysics.h"
#include "game/sim/surfacephysics.h"

#include <bit>
#include <cstring>
#include <iterator>

namespace {

constexpr const char* kShotSavedFile = "shotsaved.txt";
constexpr const char* kShotValidatedFile = "shotvalidated.txt";
// A stored record is a few hundred bytes; the debug lines after it are not read.
constexpr uint32_t kShotSavedMaxBytes = 1u << 20;
constexpr int32_t kReplayShotKind = 51;

// Stored as hexadecimal bits so that no rounding creeps in: 3f800000 becomes exactly 1.0.
float ReplayHexFloat(int32_t d, int32_t node, const char* name) {
  return std::bit_cast<float>(tvDoc_GetChildHex(d, node, name));
}

}  // namespace

// The output is zeroed first, so after a false return it holds only zeros.
bool tvShotReplay_Read(SavedShot* out) {
  *out = {};
  // Without a stored shot the test has nothing to do: no file, no log line.
  if (!tvXFile_Exists(kShotSavedFile) && !Plat_FileExists(kShotSavedFile)) return false;
  uint32_t size = 0;
  // The block belongs to this function from here on; every later path reaches the tvBlk_Free at
  // the end.
  auto* text = static_cast<char*>(tvXFile_LoadAny(kShotSavedFile, &size));
  if (!text) return false;
  bool ok = false;
  if (size > kShotSavedMaxBytes) {
    tvLog_Printf("shot replay: %s is %u bytes, too long", kShotSavedFile, size);
  } else {
    text[size] = 0;
    // The record ends at its second closing brace; the debug lines after it are not JSON.
    int32_t braces = 0;
    // In {"validata":{...}} the first closing brace ends the record and the second the outer
    // object. This relies on the record holding no nested object and no brace inside a string.
    for (uint32_t i = 0; i < size; ++i) {
      if (text[i] == '}' && ++braces == 2) {
        text[i + 1] = 0;  // the block has four spare bytes past the data
        break;
      }
    }
    const int32_t d = 0;
    const int32_t node = tvDoc_LoadText(d, text) ? tvDoc_FindChild(d, 0, "validata") : -1;
    if (node < 0) {
      tvLog_Printf("shot replay: %s holds no validata record", kShotSavedFile);
    } else {
      SavedShot& s = *out;
      s.holeId = tvDoc_GetChildInt(d, node, "holeID");
      s.surface = tvDoc_GetChildInt(d, node, "surface");
      s.ballId = tvDoc_GetChildInt(d, node, "ballID");
      s.clubDataRow = tvDoc_GetChildInt(d, node, "clubDataID");
      s.frameCount = tvDoc_GetChildInt(d, node, "numFrames");
      s.finalState = tvDoc_GetChildInt(d, node, "finalState");
      // Names and slots pair up by position: entry 6, "windDirX", fills wind[0]. A change to one
      // list needs the same change in the other. "targetPosz" is looked up with its small z.
      const char* const keys[] = {"targetPosX", "targetPosY", "targetPosz", "playerPosX", "playerPosY",
                                  "playerPosZ", "windDirX",   "windDirY",   "windDirZ",   "finalPosX",
                                  "finalPosY",  "finalPosZ"};
      float* const slots[] = {&s.target[0], &s.target[1], &s.target[2], &s.player[0],
                              &s.player[1], &s.player[2], &s.wind[0],   &s.wind[1],
                              &s.wind[2],   &s.finalPosition[0], &s.finalPosition[1], &s.finalPosition[2]};
      for (size_t k = 0; k < std::size(keys); ++k) *slots[k] = ReplayHexFloat(d, node, keys[k]);
      s.spinAngle = ReplayHexFloat(d, node, "spinAngle");
      s.userSpin = ReplayHexFloat(d, node, "userSpin");
      ok = true;
    }
    // Reached after a failed load too, so document slot 0 is closed in either case.
    tvDoc_Close(d);
  }
  tvBlk_Free(text);
  return ok;
}

void tvShotReplay_Simulate(const SavedShot& s) {
  // The scene comes first because the drop needs the hole's ground to land on.
  LoadHoleCollisionScene(s.holeId);
  // The mask keeps the index at 0 or 1.
  MatchPlayerRecord& p = tvMatchPlayers[tvMatch.currentPlayer & 1];
  DropPointToGround(p.position, s.player[0], s.player[1], s.player[2], tvShotPhysics.ballRadius);
  // The lie is found again from the dropped ball; the record's own surface field is not used, so a
  // changed course can alter the outcome.
  const int32_t surface = GetBallLieSurface();
  LoadSurfacePhysics(surface, s.clubDataRow, s.ballId);
  SimulateBallFlight(s.target[0], s.target[1], s.target[2], p.position[0], p.position[1], p.position[2], surface,
                     s.spinAngle, s.userSpin, s.ballId, s.clubDataRow, kReplayShotKind, s.wind[0], s.wind[1],
                     s.wind[2], 0.0f, 1);
}

bool tvShotReplay_Run(ShotReplayResult* result) {
  *result = {};
  SavedShot s;
  if (!tvShotReplay_Read(&s)) return false;
  tvShotReplay_Simulate(s);
  SaveShotText(kShotValidatedFile);

  const ShotPhysics& f = tvShotPhysics;
  ShotReplayResult& r = *result;
  r.frameCount = f.frameCount;
  // Guards the index below. With a frame count out of range the end state and position stay 0 and
  // are compared as such.
  if (f.frameCount >= 1 && f.frameCount <= kFlightMaxFrames) {
    const FlightFrame& last = f.frames[f.frameCount - 1];
    r.finalState = last.state;
    for (int32_t i = 0; i < 3; ++i) r.finalPosition[i] = last.start[i];
  }
  // Exactly: the same steps give the same bits on every build.
  r.matched = r.finalState == s.finalState && std::memcmp(r.finalPosition, s.finalPosition, sizeof r.finalPosition) == 0;
  // The frame counts are logged for comparison but do not decide the match. The bytewise
  // comparison of positions is stricter than ==: 0.0 and -0.0 count as different.
  tvLog_Printf("shot replay: hole %d, %d frames (recorded %d), end state %d (recorded %d)", s.holeId, r.frameCount,
               s.frameCount, r.finalState, s.finalState);
  // The bits are printed beside the decimals because a difference in the last bit would not show
  // in six decimal places.
  tvLog_Printf("shot replay: final position %08x %08x %08x (%.6f %.6f %.6f) - %s",
               std::bit_cast<uint32_t>(r.finalPosition[0]), std::bit_cast<uint32_t>(r.finalPosition[1]),
               std::bit_cast<uint32_t>(r.finalPosition[2]), static_cast<double>(r.finalPosition[0]),
               static_cast<double>(r.finalPosition[1]), static_cast<double>(r.finalPosition[2]),
               r.matched ? "matched" : "DID NOT MATCH the recorded shot");
  // True means that a shot was replayed, not that it matched; the caller finds that in
  // result->matched.
  return true;
}
