// The clan welcome reveal (2110) and its exit (2111) in their own small tree: badge layers
// by the icons' range, texts by role, the members screen and the overlay's close counted in
// frames, the once-sounds, and step values at chosen times worked by hand.
#include "revealfixture.h"

#include "engine/sound.h"
#include "game/data/colouranim.h"
#include "gui/appear.h"
#include "gui/objxform.h"
#include "render/element.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {
using namespace revealfix;

// What the sound recorder heard: the rig has no sound files, so a play is told by its frame.
struct Play {
  float delay, volume, pitch;
  int32_t frame;
};
std::vector<Play> g_plays;
int32_t g_frame = 0;

class Reveal : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    ASSERT_TRUE(Rig::LoadIcons(kIcons));
    ASSERT_EQ(ClanIconRowCount(), 4);
    ClearUserClanInfo();
    tvUserClan.inClan = 1;
    tvStr_Assign(&tvUserClan.name, "Fore \"Ever\"");
    Look(1, 3, 1, 3, 0);
    tvUserClan.ownRole = 1;
    g_plays.clear();
    g_frame = 0;
    tvSound_SetPlayObserver([](int32_t, int32_t, float delay, float volume, float pitch) {
      g_plays.push_back({delay, volume, pitch, g_frame});
    });
  }
  void TearDown() override {
    tvSound_SetPlayObserver(nullptr);
    rig_.Stop();
  }

  static void Look(int32_t bg, int32_t fg, int32_t bgc, int32_t fgc, int32_t style) {
    Rig::Look(bg, fg, bgc, fgc, style);
  }
  static void Frame(int32_t n = 1) {
    for (int32_t i = 0; i < n; ++i) {
      ++g_frame;
      Rig::Frame();
    }
  }
  static void Open() {
    ++g_frame;
    ASSERT_TRUE(Rig::Open());
  }
  static void Close() { Rig::Close(); }
  static void At(float time) {
    ++g_frame;
    Rig::At(time);
  }
  static bool Active(int32_t id) { return Rig::Active(id); }
  static bool Shown(int32_t id) { return tvObj_IsVisible(id) != 0.0f; }
  static std::string Text(int32_t id) { return tvObj_Text(tvGui_Object(id)); }
  template <class T>
  static T Field(int32_t id, uint32_t offset) {
    const GuiObject* o = tvGui_Object(id);
    return o ? tvObj_Field<T>(o, offset) : T{};
  }
  static float X(int32_t id) { return Field<float>(id, objfield::kXformPosition); }
  static float Y(int32_t id) { return Field<float>(id, objfield::kXformPosition + 4); }
  static float Sx(int32_t id) { return Field<float>(id, objfield::kXformScale); }
  static float Sy(int32_t id) { return Field<float>(id, objfield::kXformScale + 4); }
  static float Rz(int32_t id) { return Field<float>(id, objfield::kXformRotation + 8); }
  static uint32_t Colour(int32_t id, uint32_t word) { return Field<uint32_t>(id, word); }
  static int32_t AlphaOf(uint32_t colour) { return static_cast<int32_t>(colour >> 24); }

  Rig rig_;
};

// An icon of 0 or not below the row count hides its layers; the detail keeps its state.
// A stroke style other than 0 or 1 tints both outlines opaque white.
TEST_F(Reveal, BadgeLayersByIconRange) {
  struct Case {
    int32_t bg, fg, style;
    bool bgShown, fgShown;
  } cases[] = {
      {1, 3, 0, true, true}, {0, 3, 1, false, true}, {4, 1, 2, false, true},
      {1, 0, 7, true, false}, {3, 4, -1, true, false}, {2, 2, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bg << " " << c.fg << " " << c.style);
    for (int32_t id : {kBgStroke, kBgElement, kFgStroke, kFgElement, kFgDetail}) tvObj_Show(id, 1.0f);
    for (int32_t id : {kBgStroke, kFgStroke}) SetImageColours(id, 0xFF000000u, 0, 0, 0);
    Look(c.bg, c.fg, 1, 3, c.style);
    Open();
    EXPECT_EQ(Shown(kBgStroke), c.bgShown);
    EXPECT_EQ(Shown(kBgElement), c.bgShown);
    EXPECT_EQ(Shown(kFgStroke), c.fgShown);
    EXPECT_EQ(Shown(kFgElement), c.fgShown);
    EXPECT_TRUE(Shown(kFgDetail));
    if (c.style != 0 && c.style != 1) {
      if (c.bgShown) EXPECT_EQ(Colour(kBgStroke, imgfield::kColour), 0xFFFFFFFFu);
      if (c.fgShown) EXPECT_EQ(Colour(kFgStroke, imgfield::kColour), 0xFFFFFFFFu);
    } else {
      // Style 0 and 1 take a swatch toward white: the landed tint of the same look.
      if (c.bgShown) EXPECT_EQ(Colour(kBgStroke, imgfield::kColour), GetClanBadgeStrokeColour(1, 3, c.style));
    }
    Close();
  }
}

// Title, the leader's or a member's subtitle, the clan's name as typed.
TEST_F(Reveal, TextsByRole) {
  for (int32_t role : {1, 2, 4}) {
    SCOPED_TRACE(role);
    tvUserClan.ownRole = role;
    Open();
    EXPECT_EQ(Text(kTitle), "Welcome");
    EXPECT_EQ(Text(kSubtitle), role == 1 ? "You lead" : "You joined");
    EXPECT_EQ(Text(kName), "Fore \"Ever\"");
    Close();
  }
}

// The members screen comes 3.125 s after the first update, the overlay closes 0.375 s
// later; frames of 1/60 s counted. The reveal's first update (time 0) is in the frame it
// enters, frame k after it updates at k/60, and a switch asked for is taken in the next
// frame: 3.125 s = 187.5 frames, so the update at 188/60 asks and frame 189 switches. The
// exit: 0.375 s = 22.5 frames, its update at 23/60 asks, frame 24 closes the overlay.
TEST_F(Reveal, MembersScreenAfterTheRevealAndTheExit) {
  Open();
  int32_t frames = 0;
  while (!Active(kMembers) && frames < 400) {
    EXPECT_TRUE(Active(cs::kWelcomeReveal));
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 189);
  EXPECT_FALSE(Active(cs::kWelcomeReveal));
  EXPECT_TRUE(Active(cs::kRevealExit));
  EXPECT_EQ(tvHandler_StateById(kClanScreenPanel)[kPanelTweenStateWord], 2);
  int32_t exitFrames = 0;
  while (tvState_Record(cs::kClanOverlay)->current != 0 && exitFrames < 100) {
    Frame();
    ++exitFrames;
  }
  EXPECT_EQ(exitFrames, 24);
  EXPECT_FALSE(Active(cs::kRevealExit));
  EXPECT_TRUE(Active(kMembers));
  // The exit faded the reveal layer out over its first 0.2 s.
  EXPECT_FLOAT_EQ(tvObj_GetLayerD(kRevealLayer, 0), 0.0f);
}

// Each once-sound plays once per start, "clanStab01" twice (at once and 0.375 s later, both
// at the unchanged pitch), at the volumes and pitches of the steps.
TEST_F(Reveal, SoundsPlayOnce) {
  Open();
  Frame(200);
  // "clanSweep00" in the first update (frame 1, time 0); then each step's sound in the first
  // update whose time reaches its start, frame f at (f - 1)/60: "clanStab00" (2125, 0.375 s),
  // "upgrade" (2123, 0.5 s), "clanStab01" twice (2124, 1.6 s).
  struct Expected {
    int32_t frame;
    float delay, volume, pitch;
  } expected[] = {{1, 0, 1.0f, 1.0f}, {24, 0, 1.0f, 1.0f}, {31, 0, 0.25f, 0.75f}, {97, 0, 1.0f, 1.0f},
                  {97, 0.375f, 0.5f, 1.0f}};
  ASSERT_EQ(g_plays.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(g_plays[i].frame, expected[i].frame, 1);
    EXPECT_FLOAT_EQ(g_plays[i].delay, expected[i].delay);
    EXPECT_FLOAT_EQ(g_plays[i].volume, expected[i].volume);
    EXPECT_FLOAT_EQ(g_plays[i].pitch, expected[i].pitch);
  }
}

// Step values at chosen times, worked by hand with every curve linear (curve at p = p).
TEST_F(Reveal, StepValuesAtChosenTimes) {
  Open();
  // 2114 at p = 0.5 (t 0.1875): k = 0.5, halves at +-175 and scale 0.5, turned -+10 degrees.
  At(0.1875f);
  EXPECT_FLOAT_EQ(X(kHalfA), 175.0f);
  EXPECT_FLOAT_EQ(X(kHalfB), -175.0f);
  EXPECT_FLOAT_EQ(Sx(kHalfA), 0.5f);
  EXPECT_FLOAT_EQ(Sy(kHalfB), 0.5f);
  EXPECT_FLOAT_EQ(Rz(kHalfB), 10.0f);
  EXPECT_FLOAT_EQ(Rz(kHalfA), -10.0f);
  EXPECT_TRUE(Shown(kHalfA));
  EXPECT_FLOAT_EQ(Sx(kGroup), 1.5f);
  // 2117 at t 0.4: l = 0.025, p = 1/15, x = (14/15) 5 sin(quarter turn), y = (14/15) 5 cos.
  At(0.4f);
  EXPECT_NEAR(X(kGroup), 14.0f / 15.0f * 5.0f, 1e-4f);
  EXPECT_NEAR(Y(kGroup), 0.0f, 1e-4f);
  // At t 0.625: 2115 p = 0.5 (the mark half way through two turns); 2125 p = 0.5 (star at
  // 0.5, its image at alpha 64); 2118 p = 0.25 (group at 1.5 + 0.125).
  At(0.625f);
  EXPECT_NEAR(Rz(kSpin), 360.0f, 1e-3f);
  EXPECT_TRUE(Shown(kSpin));
  EXPECT_FLOAT_EQ(Sx(kStar), 0.5f);
  EXPECT_TRUE(Shown(kStar));
  EXPECT_EQ(AlphaOf(Colour(kStarImage, imgfield::kColour)), 64);
  EXPECT_FLOAT_EQ(Sx(kGroup), 1.625f);
  // 2116 at t 0.65 (p = 0.5): a = 255 - 63.5, D pushed to 250, even rays stretched 0.75,
  // odd 0.5; U's range from 250 / 512 x 0.25 + 0.3 i. The bare ray is skipped, the one
  // without V still turned and stretched.
  At(0.65f);
  EXPECT_FLOAT_EQ(Rz(kG1), 45.0f);
  EXPECT_FLOAT_EQ(Rz(kG2), 90.0f);
  EXPECT_FLOAT_EQ(Rz(kG3), 135.0f);
  EXPECT_FLOAT_EQ(Y(kD0), 250.0f);
  EXPECT_FLOAT_EQ(Sy(kD0), 0.75f);
  EXPECT_FLOAT_EQ(Sy(kD1), 0.5f);
  EXPECT_FLOAT_EQ(Sy(kD3), 0.5f);
  const float base1 = 250.0f / 512.0f * 0.25f + 0.3f;
  EXPECT_NEAR(Field<float>(kU1, imgfield::kUv + 4), base1, 1e-5f);
  EXPECT_NEAR(Field<float>(kU1, imgfield::kUv + 12), base1 + 0.125f, 1e-5f);
  EXPECT_NEAR(Field<float>(kU3, imgfield::kUv + 12), 250.0f / 512.0f * 0.25f + 0.9f + 0.125f, 1e-5f);
  EXPECT_EQ(AlphaOf(Colour(kU0, imgfield::kColourBL)), 191);
  EXPECT_EQ(AlphaOf(Colour(kV0, imgfield::kColour)), 191);
  EXPECT_NEAR(Field<float>(kV0, imgfield::kUv + 4), 250.0f / 512.0f * 0.25f + 0.1875f, 1e-5f);
  // 2122 at t 1.875 (p = 0.5): flare at 6 - 2.5, the name's colours at alpha 127.
  At(1.875f);
  EXPECT_FLOAT_EQ(Sx(kFlare), 3.5f);
  EXPECT_TRUE(Shown(kFlare));
  EXPECT_EQ(AlphaOf(Colour(kName, objfield::kTextColour)), 127);
  EXPECT_EQ(AlphaOf(Colour(kName, objfield::kTextColour + 4)), 127);
  // 2121 at t 1.5 (p = 0.5): its own element scaled and shown.
  At(1.5f);
  EXPECT_FLOAT_EQ(Sx(kPopB), 0.5f);
  EXPECT_TRUE(Shown(kPopB));
}

}  // namespace
