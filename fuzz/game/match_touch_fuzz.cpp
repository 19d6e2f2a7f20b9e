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
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/matchplayer.h"
#include "game/match/matchstates.h"
#include "game/sim/cameras.h"
#include "game/sim/defaultclub.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "matchrig/matchrig.h"
#include "render/glrec.h"
#include "testkit/bytecursor.h"
#include "testkit/engineinit.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void TouchFuzzCheck(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr int32_t kTouchFuzzFrames = 120;
constexpr float kTouchFuzzMargin = 200;
matchrig::Rig* g_touchRig = nullptr;
// What a turn leaves behind and the next input must not see: player 0's record, the aim,
// the shot camera node's transform and the aim HUD's own words.
MatchPlayerRecord g_touchPlayer;
float g_touchAim[3];
float g_touchCamera[9];
int32_t g_touchHud[aimhud::kWords - aimhud::kReticle];

float* TouchCameraFloats() {
  GuiObject* o = tvGui_Object(kShotCameraNode);
  return o ? reinterpret_cast<float*>(tvGui_Bytes(o) + objfield::kXformRotation) : nullptr;
}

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
  g_touchPlayer = tvMatchPlayers[0];
  for (int32_t i = 0; i < 3; ++i) g_touchAim[i] = tvAimTarget.geometry.point[i];
  const float* camera = TouchCameraFloats();
  const int32_t* hud = tvHandler_StateAtLeast(aimhud::kStateId, aimhud::kWords);
  TouchFuzzCheck(camera && hud);
  std::memcpy(g_touchCamera, camera, sizeof g_touchCamera);
  std::memcpy(g_touchHud, hud + aimhud::kReticle, sizeof g_touchHud);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  matchrig::Rig& rig = *g_touchRig;
  testkit::ByteCursor in{data, size};
  rig.ClearLog();
  // A fresh turn, so that a crash reproduces from its own input: the last input's states
  // closed, player 0, the camera and the aim HUD as the start left them, the driver in hand.
  rig.Fingers({});
  tvState_RequestSwitch(matchid::kMatchContainer, 0);
  rig.Frame();
  tvMatchPlayers[0] = g_touchPlayer;
  SetAimTarget(g_touchAim[0], g_touchAim[1], g_touchAim[2]);
  const float* c = g_touchCamera;
  tvObj_SetTransform(kShotCameraNode, c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]);
  if (int32_t* hud = tvHandler_StateAtLeast(aimhud::kStateId, aimhud::kWords))
    std::memcpy(hud + aimhud::kReticle, g_touchHud, sizeof g_touchHud);
  SelectClubSlot(matchrig::kDriverSlot);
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
