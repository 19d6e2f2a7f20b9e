// The putting guide (2291) on the match rig: synthetic putts along the aim fed as the
// aiming's simulated flight, and what the guide draws of them: the warning level and its
// colours, the distance markers, the ribbon and its clamp, the path reset, and what a club
// that is not a putter leaves alone.
#include "game/match/puttguide.h"

#include "game/data/aim.h"
#include "game/data/matchplayer.h"
#include "game/match/matchstates.h"
#include "game/match/puttsettings.h"
#include "game/sim/shotphysics.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "matchrig/matchrig.h"
#include "render/mesh.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <algorithm>
#include <string>
#include <vector>

namespace {

using matchrig::Rig;
using namespace guideid;

constexpr float kAimDistance = 4.0f;
constexpr uint32_t kRgbMask = 0x00FFFFFFu, kCyanRgb = 0x0000FFFFu, kRedRgb = 0x00FF0000u;

struct GuideRig {
  Rig rig;
  float ball[3] = {};
  float dir[2] = {0.0f, 1.0f};
};

// Starts the rig with the current player on the putter, aimed kAimDistance up the hole, the
// guide's switches on and its open request set.
bool StartGuide(GuideRig& g, int32_t slot = matchrig::kPutterSlot) {
  if (!g.rig.Start()) return false;
  SelectClubSlot(slot);
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  if (!p) return false;
  for (int32_t i = 0; i < 3; ++i) g.ball[i] = p->position[i];
  SetAimTarget(g.ball[0], g.ball[1] + kAimDistance, g.ball[2]);
  PuttSettingsRecord* live = LivePuttSettings();
  if (!live) return false;
  live->enablePowerWarning = 1, live->enablePath = 1, live->enablePowerRing = 1, live->enablePowerSonar = 1;
  Rig::SetFloat(kGuide, kGuideFade, 1.0f);
  Rig::SetWord(kGuide, kGuideWarning, 1);
  Rig::SetWord(kGuide, kGuideOpen, 1);
  // The preview passes the pin closely: the far warning's power factor is whole.
  Rig::SetFloat(matchid::kAiming, 83, 0.1f);
  return true;
}

// A straight putt along the aim that rolls `reach` metres in n frames.
void FeedPutt(const GuideRig& g, float reach, int32_t n = 120) {
  ShotPhysics& s = tvShotPhysics;
  s.frameCount = n;
  s.bounceCount = 1;
  s.bounceList[0] = 0;
  for (int32_t i = 0; i < std::min(n, kFlightMaxFrames); ++i) {
    const float t = n > 1 ? reach * static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    FlightFrame& f = s.frames[i];
    f = {};
    f.start[0] = g.ball[0] + g.dir[0] * t, f.start[1] = g.ball[1] + g.dir[1] * t, f.start[2] = g.ball[2];
    for (int32_t k = 0; k < 3; ++k) f.end[k] = f.start[k];
    f.pathLength = t;
    f.state = kBallRolling;
  }
  s.duration = static_cast<float>(std::max(n - 1, 0)) / 60.0f;
}

const PowerWarningBlock& Warning() {
  return *reinterpret_cast<const PowerWarningBlock*>(tvHandler_StateAtLeast(kPowerWarning, 4));
}

uint32_t VertexColour(int32_t mesh, int32_t vertex) {
  MeshVertexWords v{};
  tvObj_MeshGetVertex(&v, mesh, vertex);
  return v.colour;
}

int32_t RangeEnd(int32_t mesh) {
  const GuiObject* o = tvGui_Object(mesh);
  return o ? tvObj_Field<int32_t>(o, objfield::kMeshRangeEnd) - tvObj_Field<int32_t>(o, objfield::kMeshRangeFirst) : -1;
}

// The n-th distance marker under 2845 (n from 1) and its digit image.
int32_t Marker(int32_t n) { return guiwriter::matchtree::kGuideMarkers + 1 + 3 * (n - 1); }
int32_t MarkerDigit(int32_t n) { return Marker(n) + 2; }
uint32_t ImageColour(int32_t id) {
  const GuiObject* o = tvGui_Object(id);
  return o ? tvObj_Field<uint32_t>(o, 108) : 0u;
}

// Enough frames for the slow warning follower (2.5 % a step) to settle.
constexpr int32_t kSettleFrames = 400;

// Putts past the target by a share of the aim distance (the target stands at kAimDistance):
// the warning's targets, the level it settles at and the colour the ring and meter take.
TEST(PuttGuide, WarningFollowsHowFarThePuttRunsPast) {
  struct Case {
    const char* name;
    float reach;     // metres rolled from the ball
    float nearest;   // the preview's nearest pass by the pin (the far value's power factor)
    float nearTarget, farTarget;
    uint32_t ringRgb;
  } cases[] = {
      {"short of the target", 0.8f * kAimDistance, 0.1f, 0.0f, 0.0f, kCyanRgb},
      {"0.65 x the aim past", 1.65f * kAimDistance, 0.1f, 1.0f, 0.0f, kRedRgb},
      {"1.16 x the aim past", 2.16f * kAimDistance, 0.1f, 1.0f, 1.0f, kRedRgb},
      {"1.16 x past, far from the pin", 2.16f * kAimDistance, 0.3f, 1.0f, 0.0f, kRedRgb},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GuideRig g;
    ASSERT_TRUE(StartGuide(g));
    Rig::SetFloat(matchid::kAiming, 83, c.nearest);
    FeedPutt(g, c.reach);
    g.rig.Frames(kSettleFrames);
    ASSERT_TRUE(Rig::Active(kGuide));
    EXPECT_NEAR(Warning().nearTarget, c.nearTarget, 1e-4f);
    EXPECT_NEAR(Warning().farTarget, c.farTarget, 1e-4f);
    EXPECT_NEAR(GuideWarningLevel(), c.nearTarget, 0.011f);
    EXPECT_NEAR(Warning().farLevel, c.farTarget, 0.011f);
    EXPECT_TRUE(Rig::Shown(kWarningGlow));
    // The power ring's arc and the meter's line take the warning's colour.
    EXPECT_EQ(VertexColour(kRingMesh, 0) & kRgbMask, c.ringRgb);
    EXPECT_EQ(ImageColour(kMeterLine) & kRgbMask, c.ringRgb);
  }
}

TEST(PuttGuide, MarkersEveryFifthOfTheAimFifthHiddenLastFaded) {
  struct Case {
    const char* name;
    float reach;  // in fifths of the aim distance
    std::vector<int32_t> shown;
    int32_t faded;     // the marker that fades with how far past it the putt rolls; 0 none
    float fadedAlpha;
  } cases[] = {
      {"three and a half fifths", 3.5f, {1, 2, 3}, 3, 0.5f},
      {"twelve fifths: ten placed", 12.0f, {1, 2, 3, 4, 6, 7, 8, 9, 10}, 0, 1.0f},
      {"no roll", 0.0f, {}, 0, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GuideRig g;
    ASSERT_TRUE(StartGuide(g));
    FeedPutt(g, c.reach * kAimDistance / 5.0f);
    g.rig.Frames(10);
    for (int32_t n = 1; n <= guiwriter::matchtree::kGuideMarkerCount; ++n) {
      const bool want = std::find(c.shown.begin(), c.shown.end(), n) != c.shown.end();
      EXPECT_EQ(Rig::Shown(Marker(n)), want) << "marker " << n;
      if (!want) continue;
      float x = 0, y = 0;
      Rig::Position(Marker(n), &x, &y);
      EXPECT_NEAR(y - g.ball[1], kAimDistance / 5.0f * static_cast<float>(n), 0.05f) << "marker " << n;
      const uint32_t colour = ImageColour(MarkerDigit(n));
      EXPECT_EQ(colour & kRgbMask, kCyanRgb) << "marker " << n;
      const float alpha = static_cast<float>(colour >> 24) / 255.0f;
      EXPECT_NEAR(alpha, n == c.faded ? c.fadedAlpha : 1.0f, 0.01f) << "marker " << n;
    }
  }
}

TEST(PuttGuide, NoFramesHidesTheMarkersAndThePathResetEmptiesTheRibbon) {
  GuideRig g;
  ASSERT_TRUE(StartGuide(g));
  FeedPutt(g, 3.0f);
  g.rig.Frames(5);
  EXPECT_EQ(RangeEnd(kRibbonMesh), (120 - 1) * 6);
  EXPECT_TRUE(Rig::Shown(Marker(1)));
  tvShotPhysics.frameCount = 0;
  g.rig.Frames(2);
  for (int32_t n = 1; n <= guiwriter::matchtree::kGuideMarkerCount; ++n) EXPECT_FALSE(Rig::Shown(Marker(n))) << n;
  // Without frames the ribbon is not rebuilt: it keeps its path until the reset.
  EXPECT_EQ(RangeEnd(kRibbonMesh), (120 - 1) * 6);
  // The reset empties the ribbon each time it is asked for, whatever came between.
  for (int32_t round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    tvState_RequestSwitch(kGuide, kPathReset);
    g.rig.Frame();
    EXPECT_EQ(RangeEnd(kRibbonMesh), 0);
    EXPECT_EQ(Rig::Word(kPathRibbon, 0), 0);
    g.rig.Frames(2);
    EXPECT_EQ(Rig::Current(kGuide), 0);
    EXPECT_EQ(RangeEnd(kRibbonMesh), 0);
    FeedPutt(g, 3.0f);
    g.rig.Frames(2);
    EXPECT_EQ(RangeEnd(kRibbonMesh), (120 - 1) * 6);
    tvShotPhysics.frameCount = 0;
  }
}

TEST(PuttGuide, ARecordOverTheFrameLimitIsClampedToTheStrip) {
  GuideRig g;
  ASSERT_TRUE(StartGuide(g));
  g.rig.Frames(2);  // the enter sized the strip
  const GuiObject* o = tvGui_Object(kRibbonMesh);
  ASSERT_TRUE(o);
  ASSERT_EQ(tvObj_Field<int32_t>(o, objfield::kMeshVertexCount), kRibbonVertices);
  // The pairs past the last frame's: nothing of the record may reach them.
  constexpr uint32_t kGuard = 0x12345678u;
  for (int32_t v = 2 * kFlightMaxFrames; v < kRibbonVertices; ++v)
    tvObj_MeshSetPosColourUV(kRibbonMesh, v, 1.0f, 2.0f, 3.0f, kGuard, 0.25f, 0.5f);
  FeedPutt(g, 30.0f, kFlightMaxFrames);
  tvShotPhysics.frameCount = 5000;
  g.rig.Frames(3);
  EXPECT_EQ(Rig::Word(kPathRibbon, 0), kFlightMaxFrames);
  EXPECT_EQ(RangeEnd(kRibbonMesh), (kFlightMaxFrames - 1) * 6);
  EXPECT_LE(RangeEnd(kRibbonMesh), kRibbonIndices);
  for (int32_t v = 2 * kFlightMaxFrames; v < kRibbonVertices; ++v) {
    MeshVertexWords w{};
    tvObj_MeshGetVertex(&w, kRibbonMesh, v);
    EXPECT_EQ(w.colour, kGuard) << v;
    EXPECT_EQ(w.x, 1.0f) << v;
  }
  // The last frame's pair was written.
  EXPECT_NE(VertexColour(kRibbonMesh, 2 * kFlightMaxFrames - 1), 0u);
}

TEST(PuttGuide, AClubNotAPutterLeavesMeterRingsAndSonarAlone) {
  GuideRig g;
  ASSERT_TRUE(StartGuide(g, matchrig::kDriverSlot));
  g.rig.Frames(2);
  constexpr uint32_t kGuard = 0x11223344u;
  tvObj_MeshSetSize(kRingMesh, 8, 12);
  tvObj_MeshSetSize(kSonarMesh, 8, 12);
  tvObj_MeshSetColour(kRingMesh, 0, kGuard);
  tvObj_MeshSetColour(kSonarMesh, 0, kGuard);
  float mx = 0, my = 0;
  Rig::Position(kMeterMarker, &mx, &my);
  FeedPutt(g, 2.16f * kAimDistance);
  g.rig.Frames(60);
  EXPECT_EQ(VertexColour(kRingMesh, 0), kGuard);
  EXPECT_EQ(VertexColour(kSonarMesh, 0), kGuard);
  float x = 0, y = 0;
  Rig::Position(kMeterMarker, &x, &y);
  EXPECT_EQ(x, mx);
  EXPECT_EQ(y, my);
  EXPECT_EQ(Warning().nearTarget, 0.0f);
  EXPECT_EQ(GuideWarningLevel(), 0.0f);
  EXPECT_FALSE(Rig::Shown(kWarningGlow));
  // The ribbon is built all the same.
  EXPECT_EQ(RangeEnd(kRibbonMesh), (120 - 1) * 6);
}

TEST(PuttGuide, HeldGuideStaysClosedAndReopensWhenTheHoldEnds) {
  GuideRig g;
  ASSERT_TRUE(StartGuide(g));
  FeedPutt(g, 3.0f);
  g.rig.Frames(60);
  EXPECT_TRUE(Rig::Shown(kRibbonMesh));
  EXPECT_TRUE(Rig::Shown(Marker(1)));
  Rig::SetWord(kGuide, kGuideHold, 1);
  g.rig.Frames(60);
  EXPECT_FALSE(Rig::Shown(kRibbonMesh));
  // Closing restarts the pulses and takes the markers off the course.
  EXPECT_EQ(Rig::Word(kMeterPulse, 0), 1);
  EXPECT_FALSE(Rig::Shown(Marker(1)));
  Rig::SetWord(kGuide, kGuideHold, 0);
  g.rig.Frame();
  EXPECT_TRUE(Rig::Shown(kRibbonMesh));
}

}  // namespace
