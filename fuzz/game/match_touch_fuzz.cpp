// Fuzzes a turn's touches: on the match rig (the sample hole, the match tree), each input
// opens a turn at the camera's return with the pre-aim beside it and plays 120 frames of
// fingers, under the recording GL layer. Fingers may land anywhere, off the canvas
// included, come and go in any number up to three and jump between frames. After the
// frames the ball and the aim point must still be finite, and the match container must
// still run with the turn's holders in one piece.
//
// Input (testkit::ByteCursor): per frame a byte whose value modulo 4 is the finger count,
// then per finger two 16-bit values (big-endian) spread over 200 canvas units beyond each
// edge. Past its end the input reads zeros: no fingers.
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/matchplayer.h"
#include "game/match/matchstates.h"
#include "gui/state.h"
#include "matchrig/matchrig.h"
#include "render/glrec.h"
#include "testkit/bytecursor.h"
#include "testkit/engineinit.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

void TouchFuzzCheck(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr int32_t kTouchFuzzFrames = 120;
constexpr float kTouchFuzzMargin = 200;
matchrig::Rig* g_touchRig = nullptr;
float g_touchBall[3], g_touchAim[3];

float TouchFuzzAxis(testkit::ByteCursor& in, float extent) {
  const uint32_t v = static_cast<uint32_t>(in.Byte()) << 8 | in.Byte();
  return static_cast<float>(v) / 65535.0f * (extent + 2 * kTouchFuzzMargin) - kTouchFuzzMargin;
}

bool Finite3(const float* v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_touchRig = new matchrig::Rig();
  TouchFuzzCheck(g_touchRig->Start());
  for (int32_t i = 0; i < 3; ++i) {
    g_touchBall[i] = tvMatchPlayers[0].position[i];
    g_touchAim[i] = tvAimTarget.geometry.point[i];
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  matchrig::Rig& rig = *g_touchRig;
  testkit::ByteCursor in{data, size};
  rig.ClearLog();
  // A fresh turn: the last input's states closed, the ball on the tee, the aim on the pin.
  rig.Fingers({});
  tvState_RequestSwitch(matchid::kMatchContainer, 0);
  rig.Frame();
  for (int32_t i = 0; i < 3; ++i) tvMatchPlayers[0].position[i] = g_touchBall[i];
  SetAimTarget(g_touchAim[0], g_touchAim[1], g_touchAim[2]);
  tvState_RequestSwitch(0, matchid::kCameraReturn);
  tvState_RequestSwitch(0, matchid::kPreAim);
  rig.Frame();

  GlRecorder recorder;
  recorder.filter = {"glBufferData"};
  tvGLRec_Install(&recorder);
  for (int32_t frame = 0; frame < kTouchFuzzFrames; ++frame) {
    std::vector<matchrig::Touch> fingers(in.Byte() % 4);
    for (matchrig::Touch& f : fingers) {
      f.x = TouchFuzzAxis(in, matchrig::kCanvasWidth);
      f.y = TouchFuzzAxis(in, matchrig::kCanvasHeight);
    }
    rig.Fingers(fingers);
    rig.Frame();
  }
  tvGLRec_Install(nullptr);

  TouchFuzzCheck(Finite3(tvMatchPlayers[0].position));
  TouchFuzzCheck(Finite3(tvAimTarget.geometry.point));
  TouchFuzzCheck(matchrig::Rig::Active(matchid::kMatchContainer));
  // While the turn runs, its holder runs beside the view control and the aim input.
  if (matchrig::Rig::Active(matchid::kTurn))
    TouchFuzzCheck(matchrig::Rig::Active(matchid::kTurnHolder) && matchrig::Rig::Active(matchid::kAimInput));
  return 0;
}
