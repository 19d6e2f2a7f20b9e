/*
 * Runs two measurements over the hole table and saves their results as text. The physics test does
 * all its work in one call: it loads each hole, flies seeded random shots and logs a checksum of
 * the end positions. The frame-rate test is a state machine that advances one state or one
 * measured step a call, so its progress, clock readings and text handle live in its handler block.
 * Both start when their setting is nonzero and clear it at once, share the hole and model helpers,
 * and save through TtSaveUnder.
 */
#include "game/sim/testtools.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "engine/blk.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/util.h"
#include "engine/xfile.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/holesetup.h"
#include "game/data/matchplayer.h"
#include "game/sim/collide.h"
#include "game/sim/collision.h"
#include "game/sim/flight.h"
#include "game/sim/holescene.h"
#include "game/sim/shotinput.h"
#include "game/sim/shotphysics.h"
#include "game/sim/surfacephysics.h"
#include "gui/appear.h"
#include "gui/builtins.h"
#include "gui/calc.h"
#include "gui/file.h"
#include "gui/objxform.h"
#include "render/mdlnode.h"
#include "render/mdlobj.h"
#include "render/mdlservice.h"

namespace {

constexpr const char* kTtDefaultFolder = "tests/";
constexpr int32_t kTtShotsPerHole = 50;
constexpr int32_t kTtEveryClass = -1;  // a class mask with every bit set
constexpr int32_t kTtSettleSteps = 5, kTtMeasuredSteps = 100;
// Shown while a hole is timed: the sky and world roots, the world's views and the match HUD;
// 7366 (the menus) is hidden and 2935 stays hidden.
constexpr int32_t kTtMenus = 7366, kTtSceneShown[] = {2612, 2624, 2876, 2888, 3105}, kTtHidden = 2935;
constexpr int32_t kTtFogLayer = 2625, kTtShotCamera = 2833, kTtSkyTurn = 2613;

void TtPhysicsHandler(int32_t, const void*) { RunPhysicsTest(); }
void TtFrameRateHandler(int32_t, const void*) { RunFrameRateTest(); }

// The physics test keeps nothing between steps and has no block; the frame-rate test asks for 519
// words, 2076 bytes.
const HandlerDecl kTestToolDecls[] = {
    {kRunPhysicsTestId, TtPhysicsHandler, nullptr, 0},
    {kRunFrameRateTestId, TtFrameRateHandler, nullptr, kFrtWords * 4},
};

// A text in a memory block with its own write position: the engine's append cursor is
// shared, and the shot path text resets it for every shot.
struct TtText {
  char* block;
  // size is the whole block, length the characters written without the closing zero, so length
  // stays below size.
  size_t size, length;
  // Once set, later lines are dropped too, so the text ends at a whole line and has no gap.
  bool cut;
  template <class... A>
  void Append(const char* format, A... args) {
    if (cut) return;
    const int n = snprintf(block + length, size - length, format, args...);
    // snprintf returns the length it wanted: with 10 bytes left, a line of 10 characters would
    // lose its last one to the closing zero, so it counts as not fitting.
    if (n < 0 || static_cast<size_t>(n) >= size - length) {
      // Takes back the part of the line that was written.
      block[length] = 0;
      cut = true;
      tvLog_Printf("test tools: the result text is full at %zu bytes, the rest is left out", length);
      return;
    }
    length += static_cast<size_t>(n);
  }
};

void TtSaveUnder(const char* name, const void* data, int32_t length) {
  char path[kFileNameMax + 1];
  if (!TestTools_OutputPath(path, sizeof path, name)) {
    tvLog_Printf("test tools: the output folder is too long for %s, not saved", name);
    return;
  }
  if (tvFile_Save(path, data, length) == 0) tvLog_Printf("test tools: %s not saved", path);
}

// The debug print of the hole a tool works on.
void TtSetCurrentHole(int32_t hole) {
  tvMatch.holeId = hole;
  tvHoleScene.course = FindCourseOfHole(hole);
  const HoleRow* row = tvGameData.holes.Get(hole);
  const char* name = row ? tvStr_Text(&row->name) : nullptr;
  char line[256];
  snprintf(line, sizeof line, "hole %i - %s", hole, name ? name : "");
  tvSys_DebugPrint(line);
}

// Requests the hole's model into the hole object and counts its nodes.
int32_t TtRequestHoleModel(int32_t hole) {
  const HoleRow* row = tvGameData.holes.Get(hole);
  // 0 nodes makes both tests pass over the hole.
  if (!row) return 0;
  if (const char* path = tvStr_Text(&row->libraryPath)) tvMdl_Request(path, 1);
  // Looked up after the request, by the same path text, so the object gets the model just asked
  // for.
  tvObj_SetModel(kHoleSceneModelObject, tvMdl_FindByStr(&row->libraryPath));
  return tvModel_CountNodes(kHoleSceneModelObject);
}

// The course under (x, y), or the last hit's height when there is none.
float TtGroundZ(float x, float y) {
  // A vertical segment from 1000 down to -1000; ground outside that span is not met.
  CollideSegmentWithCourse(x, y, 1000.0f, x, y, -1000.0f, kTtEveryClass);
  return CollisionHit.pz;
}

// Keeps the path of the shot just flown under its own number, 57 giving shots/00057.txt. TtShot
// calls it straight after WriteShotPathText, before another shot can replace the text.
void TtCopyShotPath(int32_t number) {
  uint32_t size = 0;
  auto* text = static_cast<char*>(tvXFile_LoadAny("shotvalid.txt", &size));
  if (!text) {
    tvLog_Printf("physics test: shotvalid.txt not read back, shot %d not kept", number);
    return;
  }
  char name[32];
  snprintf(name, sizeof name, "shots/%05d.txt", number);
  TtSaveUnder(name, text, static_cast<int32_t>(strnlen(text, size) + 1));
  tvBlk_Free(text);
}

void TtShot(TtText& out, int32_t hole, int32_t shot, int32_t number) {
  // The order of the draws is part of the test: the generator is seeded once a hole, so a draw
  // added, removed or moved changes the shots after it and the checksum. They are separate
  // declarations because C++ leaves the evaluation order of call arguments open.
  const float targetX = tvCalc_RandomFloat(20) - 10, targetY = tvCalc_RandomFloat(50) + 50;
  const float targetZ = TtGroundZ(targetX, targetY);
  const float ballX = tvCalc_RandomFloat(20) - 10, ballY = tvCalc_RandomFloat(20) - 10;
  const float ballZ = TtGroundZ(ballX, ballY);
  // Row 0 is left out: with 20 rows a draw of 0 gives row 1 and a draw of 18.9 gives row 19.
  const int32_t clubDataRow =
      tvCalc_Truncate(tvCalc_RandomFloat(static_cast<float>(tvGameData.clubData.count - 1)) + 1);
  const float spinAngle = tvCalc_RandomFloat(1) - 0.5f;
  const float userSpin = tvCalc_RandomFloat(1) - 0.5f;
  const float windX = tvCalc_RandomFloat(10) - 5;
  const float windY = tvCalc_RandomFloat(10) - 5;
  const float sideSpin = tvCalc_RandomFloat(1) - 0.5f;
  // LoadSurfacePhysics gets past its checks with positive surfaces, so -1 matches none of them and
  // the first load of this shot is a full one, even with the last shot's club and ball.
  tvSurfacePhysicsCache.surface = -1;
  // A real shot's once-only flag, left by the game (the shot replay), would stop every
  // test shot before it flies; test shots do not set it.
  tvFlight_ClearOnceOnly();
  SimulateBallFlight(targetX, targetY, targetZ, ballX, ballY, ballZ, 2, spinAngle, userSpin, 1, clubDataRow, 0x71,
                     windX, windY, 0.0f, sideSpin, 0);
  WriteShotPathText({});
  TtCopyShotPath(number);
  const ShotPhysics& p = tvShotPhysics;
  float end[3] = {0, 0, 0};
  // Frame n is stored at n - 1; a count outside the array leaves the end at 0, 0, 0.
  if (p.frameCount >= 1 && p.frameCount <= kFlightMaxFrames) memcpy(end, p.frames[p.frameCount - 1].start, sizeof end);
  // The raw bits show differences that the six decimals of %f hide; an end of (1, 0, 0) gives
  // 3f800000.
  const uint32_t bits = static_cast<uint32_t>(tvCalc_FloatBits(end[0]) ^ tvCalc_FloatBits(end[1]) ^
                                              tvCalc_FloatBits(end[2]));
  out.Append("%d %d %08x %f %f %f\r\n", hole, shot, bits, static_cast<double>(end[0]), static_cast<double>(end[1]),
             static_cast<double>(end[2]));
  tvMdl_Request("", 0);
}

// The frame-rate test's text lives across steps: its block is named by a 32-bit handle.
char* TtBlock(int32_t handle) { return static_cast<char*>(tvBlk_OfHandle(static_cast<uint32_t>(handle))); }

void TtShowScene(bool on) {
  tvObj_Show(kTtMenus, on ? 0.0f : 1.0f);
  for (int32_t id : kTtSceneShown) tvObj_Show(id, on ? 1.0f : 0.0f);
}

}  // namespace

bool TestTools_OutputPath(char* out, size_t capacity, const char* name) {
  char folder[kFileNameMax + 1] = {};
  Plat_GetSetting("debug.test_output", folder, sizeof folder);
  if (!folder[0]) snprintf(folder, sizeof folder, "%s", kTtDefaultFolder);
  const size_t n = strlen(folder);
  // The default has filled an empty folder by now, so n is at least 1. "out" and "out/" both lead
  // to "out/name".
  const char* slash = folder[n - 1] == '/' ? "" : "/";
  const int written = snprintf(out, capacity, "%s%s%s", folder, slash, name ? name : "");
  // A shortened path would name another file, so it is refused and out is emptied.
  if (written < 0 || static_cast<size_t>(written) >= capacity) {
    if (capacity > 0) out[0] = 0;
    return false;
  }
  return true;
}

void RunPhysicsTest() {
  HandlerScope scope(kRunPhysicsTestId);
  EngineSettings& settings = tvSettings;
  if (settings.physicsTestSetting == 0.0f || tvGameData.holes.count == 0) return;
  // Cleared before the allocation, so a failed one ends the request instead of trying again each
  // step.
  settings.physicsTestSetting = 0.0f;
  auto* block = static_cast<char*>(tvBlk_Alloc(kTestToolTextBytes));
  if (!block) {
    tvLog_Printf("physics test: no block for the result text");
    return;
  }
  TtText text{block, kTestToolTextBytes, 0, false};
  int32_t tested = 0;
  for (int32_t hole = 1; hole < tvGameData.holes.count; ++hole) {
    // Seeding for each hole keeps its shots independent of how many holes were tested before it.
    tvCalc_SeedRandom(123);
    TtSetCurrentHole(hole);
    // Skipped holes do not raise tested, so file numbers have no gaps: shot 7 of the third tested
    // hole is 50 * 2 + 7 = 107.
    if (TtRequestHoleModel(hole) <= 0) continue;
    LoadHoleCollisionScene(hole);
    for (int32_t shot = 0; shot < kTtShotsPerHole; ++shot) TtShot(text, hole, shot, kTtShotsPerHole * tested + shot);
    ++tested;
  }
  // The saved length includes the closing zero; the checksum in the log leaves it out.
  TtSaveUnder("physicstest221.txt", block, static_cast<int32_t>(text.length + 1));
  tvLog_Printf("physics test: %d shots on %d holes, physicstest221.txt checksum %08x", kTtShotsPerHole * tested,
               tested, tvUtil_Crc32(block, static_cast<uint32_t>(text.length)));
  tvBlk_Free(block);
}

void RunFrameRateTest() {
  HandlerScope scope(kRunFrameRateTestId);
  int32_t* w = tvHandler_StateAtLeast(kRunFrameRateTestId, kFrtWords);
  if (!w) return;
  EngineSettings& settings = tvSettings;
  const int32_t holes = tvGameData.holes.count;
  switch (w[kFrtState]) {
    case 0: {
      if (settings.frameRateTestSetting == 0.0f || holes == 0) return;
      settings.frameRateTestSetting = 0.0f;
      w[kFrtHole] = 0;
      w[kFrtState] = 1;
      char* block = static_cast<char*>(tvBlk_Alloc(kTestToolTextBytes));
      if (block) snprintf(block, kTestToolTextBytes, "\r\nFrame rate test\r\n");
      // A pointer may not fit a 32-bit word, so the block is kept by handle and looked up again in
      // later steps.
      w[kFrtText] = static_cast<int32_t>(tvBlk_Handle(block));
      settings.volumeFactors[0] = 1.0f;
      settings.fixedInterval = 1;  // every step drawn at the display's full rate
      return;
    }
    case 1: {
      const int32_t hole = w[kFrtHole];
      TtSetCurrentHole(hole);
      const int32_t nodes = TtRequestHoleModel(hole);
      TtShowScene(true);
      tvObj_SetLayerTex(kTtFogLayer, 0, 0.0f);
      tvObj_Show(kTtHidden, 0.0f);
      // A hole without nodes goes straight to unloading: it gets no line, and its result word is
      // not written.
      if (nodes > 0) {
        LoadHoleCollisionScene(hole);
        w[kFrtState] = 2;
      } else {
        w[kFrtState] = 4;
      }
      w[kFrtSettle] = 0;
      return;
    }
    case 2:
      // The fifth call here reads the clock, and measuring begins with the call after it.
      if (++w[kFrtSettle] >= kTtSettleSteps) {
        w[kFrtState] = 3;
        w[kFrtFrames] = 0;
        w[kFrtStart] = tvSys_ElapsedMs();
      }
      return;
    case 3: {
      const int32_t g = w[kFrtFrames];
      // Seeded from the step number, so step g starts from the same random state on each hole.
      tvCalc_SeedRandom(g + 123);
      const float* pin = tvPinTarget.geometry.point;
      // Runs from 0 to 0.99, moving the camera in a straight line from the origin towards the pin;
      // step 50 is halfway.
      const float f = static_cast<float>(g) / 100.0f;
      const float x = pin[0] * f, y = pin[1] * f, z = pin[2] * f;
      // Searches 100 above and below that line for the course, so the camera can stand 1 above the
      // ground it finds.
      CollideSegmentWithCourse(x, y, z + 100.0f, x, y, z - 100.0f, kTtEveryClass);
      const CollisionHitRecord& hit = CollisionHit;
      tvObj_SetPosition(kTtShotCamera, hit.px, hit.py, hit.pz + 1.0f);
      tvObj_SetRotation(kTtShotCamera, -90.0f, 0.0f, 0.0f);
      tvObj_SetPosition(kTtSkyTurn, hit.px, hit.py, hit.pz + 1.0f);
      if (++w[kFrtFrames] < kTtMeasuredSteps) return;
      w[kFrtEnd] = tvSys_ElapsedMs();
      // The clock is microseconds: the measured time of 100 steps over their time at 60 Hz
      // (100 / 60 s), so 1.0 is the full rate and 2.0 half of it. The words wrap, their
      // difference does not.
      const uint32_t micros = static_cast<uint32_t>(w[kFrtEnd]) - static_cast<uint32_t>(w[kFrtStart]);
      // 0.6 is 60 / 100: 2500000 microseconds give 2.5 * 0.6 = 1.5.
      const float value = static_cast<float>(micros) / 1000000.0f * 0.6f;
      const int32_t hole = w[kFrtHole];
      if (char* block = TtBlock(w[kFrtText])) {
        // The TtText is rebuilt for each hole, its write position found from the closing zero in
        // the block.
        TtText text{block, kTestToolTextBytes, strnlen(block, kTestToolTextBytes - 1), false};
        const HoleRow* row = tvGameData.holes.Get(hole);
        const char* name = row ? tvStr_Text(&row->name) : nullptr;
        text.Append("%.2f : %s\r\n", static_cast<double>(value), name ? name : "");
      }
      // The float's bits go into an integer word. Holes from 512 on still get their text line, but
      // a word for them would run into kFrtSettle.
      if (hole >= 0 && hole < kFrameRateTestHoles) w[kFrtResults + hole] = std::bit_cast<int32_t>(value);
      w[kFrtFrames] = 0;
      w[kFrtState] = 4;
      return;
    }
    case 4: {
      TtShowScene(false);
      tvMdl_Request("", 0);
      // With 3 holes, 0 and 1 lead on to the next hole and 2 makes the count 3, which ends the
      // run.
      if (++w[kFrtHole] < holes) {
        w[kFrtState] = 1;
        return;
      }
      if (char* block = TtBlock(w[kFrtText])) {
        // A nonzero release flag skips the file alone; the block is freed either way.
        if (settings.releaseFlag == 0.0f)
          TtSaveUnder("frameratetest.txt", block, static_cast<int32_t>(strnlen(block, kTestToolTextBytes - 1) + 1));
        tvBlk_Free(block);
      }
      w[kFrtText] = 0;
      w[kFrtState] = 0;
      // Undoes the 1 set at the start, once the last hole is unloaded.
      settings.fixedInterval = 0;
      return;
    }
    default:
      // A state no step writes: back to idle.
      w[kFrtState] = 0;
      return;
  }
}

// The table is static, so the returned pointer stays valid for the whole run.
const HandlerDecl* TestTools_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kTestToolDecls));
  return kTestToolDecls;
}
