// Fuzzes the putting guide (2291) and its distance markers (2302) with flight records as a
// damaged preview or a peer's replay could leave them: on the match rig each input writes
// tvShotPhysics (a frame count that may lie far outside 0..2,048, bounce marks anywhere,
// positions of any value including NaN and infinities, any contact state and surface), the
// club (putter or not), the aim, the guide's words and the live putt settings, and plays a
// few updates with the guide open. After each the ribbons must stay inside their strip,
// the warning within 0..1 and the markers at most ten.
//
// Input (testkit::ByteCursor; zeros past its end): a control byte, the aim, the record's
// header and marks, the settings, then per frame a position (mostly a walk, sometimes any
// float), a contact state and a surface.
#include "engine/handler.h"
#include "game/data/aim.h"
#include "game/data/matchplayer.h"
#include "game/match/puttguide.h"
#include "game/match/puttsettings.h"
#include "game/sim/shotphysics.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "matchrig/matchrig.h"
#include "testkit/bytecursor.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

using namespace guideid;

void GuideFuzzCheck(bool ok) {
  if (!ok) __builtin_trap();
}

constexpr int32_t kGuideFuzzUpdates = 4;
matchrig::Rig* g_guideRig = nullptr;
MatchPlayerRecord g_guidePlayers[2];

// Mostly a frame count within or just outside a 2,048-frame record, sometimes any word.
int32_t GuideFuzzCount(testkit::ByteCursor& in) {
  const uint8_t mode = in.Byte();
  if (mode == 255) return in.Word();
  const int32_t v = static_cast<int32_t>(in.Byte()) << 8 | in.Byte();
  return mode & 1 ? v % 2200 - 20 : v % 300;
}

// A coordinate: mostly a small step, sometimes any float (NaN and infinities included).
float GuideFuzzStep(testkit::ByteCursor& in) {
  const uint8_t b = in.Byte();
  if (b == 255) return in.Float();
  return static_cast<float>(static_cast<int8_t>(b)) * 0.02f;
}

void ReadGuideRecord(testkit::ByteCursor& in) {
  ShotPhysics& s = tvShotPhysics;
  s.frameCount = GuideFuzzCount(in);
  s.bounceCount = in.Byte() == 255 ? in.Word() : in.Small();
  for (int32_t& b : s.bounceList) b = in.Byte() == 255 ? in.Word() : static_cast<int32_t>(in.Byte()) * 9;
  s.previewBounceLimit = in.Small();
  s.ballRadius = in.Byte() & 1 ? in.Float() : 0.03f;
  const float* tee = g_guidePlayers[0].position;
  float x = tee[0], y = tee[1], z = tee[2], length = 0.0f;
  const int32_t n = std::clamp(s.frameCount, 0, kFlightMaxFrames);
  for (int32_t i = 0; i < n; ++i) {
    FlightFrame& f = s.frames[i];
    f = {};
    f.start[0] = x, f.start[1] = y, f.start[2] = z;
    const float dx = GuideFuzzStep(in), dy = GuideFuzzStep(in), dz = GuideFuzzStep(in);
    x += dx, y += dy, z += dz;
    length += std::fabs(dx) + std::fabs(dy);
    f.end[0] = x, f.end[1] = y, f.end[2] = z;
    f.pathLength = in.Byte() == 255 ? in.Float() : length;
    f.state = in.Small();
    f.surface = in.Small();
  }
}

void ReadGuideSettings(testkit::ByteCursor& in) {
  PuttSettingsRecord* live = LivePuttSettings();
  if (!live) return;
  const uint8_t on = in.Byte();
  live->enablePowerWarning = on & 1, live->enablePath = on >> 1 & 1, live->enablePathProjection = on >> 2 & 1;
  live->enablePowerRing = on >> 3 & 1, live->enablePowerSonar = on >> 4 & 1;
  live->pathFadeMode = in.Small() % 4;
  live->pathFadeRad = in.Byte() == 255 ? in.Float() : static_cast<float>(in.Byte()) * 0.05f;
  live->pathFadeLen = in.Byte() == 255 ? in.Float() : static_cast<float>(in.Byte()) * 0.05f;
  live->ProjectionWidthPerMeterA = in.Float(), live->ProjectionWidthPerMeterB = in.Float();
  live->ProjectionTilesPerMeterA = in.Float(), live->ProjectionTilesPerMeterB = in.Float();
  live->ProjectionScrollSpeedA = in.Float(), live->ProjectionScrollSpeedB = in.Float();
}

int32_t RibbonRangeEnd(int32_t mesh) {
  const GuiObject* o = tvGui_Object(mesh);
  return o ? tvObj_Field<int32_t>(o, objfield::kMeshRangeEnd) : 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  g_guideRig = new matchrig::Rig();
  GuideFuzzCheck(g_guideRig->Start());
  g_guidePlayers[0] = tvMatchPlayers[0];
  g_guidePlayers[1] = tvMatchPlayers[1];
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  matchrig::Rig& rig = *g_guideRig;
  testkit::ByteCursor in{data, size};
  rig.ClearLog();
  tvMatchPlayers[0] = g_guidePlayers[0];
  tvMatchPlayers[1] = g_guidePlayers[1];
  const uint8_t control = in.Byte();
  SelectClubSlot(control & 1 ? matchrig::kPutterSlot : matchrig::kDriverSlot);
  const float* tee = g_guidePlayers[0].position;
  SetAimTarget(tee[0] + GuideFuzzStep(in) * 50.0f, tee[1] + GuideFuzzStep(in) * 50.0f, tee[2]);
  ReadGuideRecord(in);
  ReadGuideSettings(in);
  matchrig::Rig::SetFloat(kGuide, kGuideFade, in.Byte() == 255 ? in.Float() : 1.0f);
  matchrig::Rig::SetWord(kGuide, kGuideWarning, control >> 1 & 1);
  matchrig::Rig::SetWord(kGuide, kGuideBuild, control >> 2 & 1);
  matchrig::Rig::SetWord(kGuide, kGuideOpen, 1);
  if (control & 8) tvState_RequestSwitch(kGuide, kPathReset);
  for (int32_t update = 0; update < kGuideFuzzUpdates; ++update) {
    rig.Frame();
    for (int32_t mesh : {kRibbonMesh, kProjectionMeshA, kProjectionMeshB}) {
      const int32_t end = RibbonRangeEnd(mesh);
      GuideFuzzCheck(end >= 0 && end <= (kFlightMaxFrames - 1) * 6);
    }
    GuideFuzzCheck(matchrig::Rig::Word(kPathRibbon, 0) >= 0 && matchrig::Rig::Word(kPathRibbon, 0) <= kFlightMaxFrames);
    const float level = GuideWarningLevel();
    GuideFuzzCheck(level >= 0.0f && level <= 1.0f);
    int32_t shown = 0;
    for (int32_t n = 0; n < guiwriter::matchtree::kGuideMarkerCount; ++n)
      shown += matchrig::Rig::Shown(guiwriter::matchtree::kGuideMarkers + 1 + 3 * n) ? 1 : 0;
    GuideFuzzCheck(shown <= 9);
  }
  // The next input starts from a closed guide.
  matchrig::Rig::SetWord(kGuide, kGuideOpen, 0);
  tvState_RequestSwitch(kGuide, 0);
  rig.Frames(2);
  return 0;
}
