/*
 * Plays a real sound from a container built in memory and checks how tracked sounds follow their
 * objects. A play takes a table entry and starts a silent voice; each update then sets the voice's
 * volume and pitch from the object and camera positions, and frees entries whose voice has ended.
 * Links add further objects to a playing entry, each in an entry of its own. The table, the sound
 * bank and the camera are global, so the fixture sets them up and takes them down around every
 * test.
 */
#include "game/data/trackedsound.h"

#include "camerafixture.h"
#include "engine/audio.h"
#include "engine/sound.h"
#include "engine/tcf.h"
#include "engine/xfile.h"
#include "game/data/soundpath.h"
#include "game/data/vecproj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/logcapture.h"
#include "wavwriter/wavwriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using cameratest::CameraFixture;

// Two plain transform nodes under the root: world position = their position.
constexpr int32_t kNear = 20000, kFar = 20001;
// The volume curve: 0.8 at the camera falling linearly to 0.2 at the range.
constexpr float kCurveAt0 = 0.8f, kCurveAt1 = 0.2f;

// Counts the voices started, through the play observer, so a test can tell a refused play from one
// that merely returned -1.
int32_t g_plays = 0;
void CountPlay(int32_t, int32_t, float, float, float) { ++g_plays; }

class TrackedSoundTest : public CameraFixture {
 protected:
  void SetUp() override {
    // The curve's two samples are its ends, so a positional volume at distance d is 0.8 - 0.6 * d
    // / 600 up to the range of 600.
    Load([](guiwriter::Definition& d) {
      d.SetType(kTrackedVolumeCurve, kObjCurve);
      d.SetSampledCurve(kTrackedVolumeCurve, {kCurveAt0, kCurveAt1});
      d.SetType(kNear, kObjTransform);
      d.SetType(kFar, kObjTransform);
    });
    tvSettings.soundEnabled = 1;
    tvSettings.soundChannels = 4;
    tvSettings.soundBudget = 4 * 1024 * 1024;
    tvSettings.volumeFactors[0] = tvSettings.volumeFactors[1] = 1.0f;
    tvPlatformWords.adPaused = 0;
    tvXFile_Init();
    tvAudio_Setup();
    tvSound_Init();
    tcfwriter::Container c;
    // Static, so the tone is encoded once and shared by all tests.
    static const wavwriter::Encoded kHum = wavwriter::Encode(wavwriter::Sine(1000, 440, 22050, 8000), 22050);
    c.AddFile("files/wav/hum.wav", kHum.file);
    // The image is a member, so its bytes outlive the mounted container, which TearDown unmounts.
    image_ = c.Build();
    container_ = tvXFile_MountContainerBytes(image_.data(), image_.size(), "data.tcf");
    ASSERT_NE(container_, nullptr);
    // The table is sized from the container's entry count before the container is added, and the
    // bank loads after that, because hum is looked up in it.
    tvXFile_AllocTable(tvTcf_EntryCount(container_));
    tvXFile_AddContainer(container_);
    tvSound_ClearLoadedBytes();
    tvSound_LoadBank();
    hum_ = FindWavSound("hum");
    ASSERT_GE(hum_, 0);
    ResetTrackedSounds();
    g_plays = 0;
    tvSound_SetPlayObserver(CountPlay);
  }
  // Undoes the setup from the top down: the observer and the tracked entries first, then voices,
  // bank and device, and the container last, before the base fixture.
  void TearDown() override {
    tvSound_SetPlayObserver(nullptr);
    ResetTrackedSounds();
    tvSound_StopAll();
    tvSound_FreeBank();
    tvAudio_CloseDevice();
    tvXFile_ResetTable();
    tvTcf_Unmount(container_);
    CameraFixture::TearDown();
  }
  // Places the camera and returns its world position.
  static Vec3 Camera(float x, float y, float z) {
    tvObj_SetPosition(GameCamera_Get().node, x, y, z);
    Vec3 c{};
    GetObjectWorldPosition(&c, GameCamera_Get().node);
    return c;
  }
  static void Place(int32_t object, Vec3 p) { tvObj_SetPosition(object, p.x, p.y, p.z); }
  int32_t Play(float volume, float pitch, int32_t mode, int32_t object) {
    return PlayTrackedSound(hum_, 1.0f, 0, volume, pitch, mode, object);
  }
  // Finds the voice by the entry's handle among the active ones. Without a match it records a
  // failure and returns an empty static record, so the reference stays valid and the test goes on;
  // ASSERT macros cannot be used in a function that returns a value.
  static const VoiceRecord& Voice(int32_t entry) {
    const int32_t handle = tvTrackedSounds.entries[entry].handle;
    for (const VoiceRecord& v : tvSoundContext.voices)
      if (v.active && v.handle == handle) return v;
    static const VoiceRecord kNone{};
    ADD_FAILURE() << "entry " << entry << " has no voice";
    return kNone;
  }

  int32_t hum_ = -1;
  std::vector<uint8_t> image_;
  TcfContainer* container_ = nullptr;
};

// Mode 1 reads the curve at the distance to the object: 300 of 600 gives 0.5. Mode 0 ignores the
// object, which may be 900 away at full volume, and fades with the camera's height: 300 gives 0.5,
// and 600 or -900 gives 0.
TEST_F(TrackedSoundTest, VolumeFollowsDistanceOrCameraHeight) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    int32_t mode;
    float cameraZ;
    Vec3 offset;  // the object from the camera
    float want;   // x base volume
  } cases[] = {
      {"positional at the camera", 1, 0, {0, 0, 0}, kCurveAt0},
      {"positional half way", 1, 0, {0, 300, 0}, 0.5f * (kCurveAt0 + kCurveAt1)},
      {"positional at the range", 1, 0, {600, 0, 0}, kCurveAt1},
      {"positional beyond", 1, 0, {0, 0, 5000}, kCurveAt1},
      {"ambient at height 0", 0, 0, {900, 0, 0}, 1.0f},
      {"ambient half way up", 0, 300, {0, 0, 0}, 0.5f},
      {"ambient at the range height", 0, 600, {0, 0, 0}, 0.0f},
      {"ambient below the ground", 0, -900, {0, 0, 0}, 0.0f},
      {"non-finite object reads 0", 1, 0, {nan, nan, nan}, kCurveAt0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetTrackedSounds();
    const Vec3 cam = Camera(0, 0, c.cameraZ);
    // The expected ambient volumes hold only if the camera really stands at this height.
    ASSERT_FLOAT_EQ(cam.z, c.cameraZ);
    Place(kNear, {cam.x + c.offset.x, cam.y + c.offset.y, cam.z + c.offset.z});
    const int32_t e = Play(0.5f, 1.0f, c.mode, kNear);
    ASSERT_GE(e, 0);
    EXPECT_EQ(Voice(e).volume, 0.0f);  // silent until its first update
    UpdateTrackedSounds();
    // The factor is scaled by the base volume of 0.5 passed to Play, so half way the voice ends up
    // at 0.25.
    EXPECT_NEAR(Voice(e).volume, c.want * 0.5f, 1e-5f);
    EXPECT_EQ(tvTrackedSounds.entries[e].started, 1);
    EXPECT_EQ(tvTrackedSounds.entries[e].updating, 0);
    tvSound_StopAll();
  }
}

TEST_F(TrackedSoundTest, PitchShiftsFromTheSecondUpdateAndTheNearestLinkCounts) {
  const Vec3 cam = Camera(0, 0, 0);
  Place(kNear, {cam.x + 100, cam.y, cam.z});
  Place(kFar, {cam.x + 400, cam.y, cam.z});
  // The sound starts on the farther object, so a volume for 100 rather than 400 can only come from
  // the link.
  const int32_t e = Play(1.0f, 2.0f, 1, kFar);
  ASSERT_GE(LinkTrackedSound(e, 1, kNear), 0);
  UpdateTrackedSounds();
  EXPECT_FLOAT_EQ(Voice(e).pitch, 2.0f);  // first update: no shift, though the last position was 0
  // 0.8 - 0.6 * 100 / 600 = 0.7.
  EXPECT_NEAR(Voice(e).volume, kCurveAt0 + (kCurveAt1 - kCurveAt0) * 100.0f / 600.0f, 1e-5f);

  // The chain's last object (the linked one) comes 2 closer: h - d = 2.
  Place(kNear, {cam.x + 98, cam.y, cam.z});
  UpdateTrackedSounds();
  // Coming 2 closer raises the pitch by a quarter per unit: 2 * (1 + 2 * 0.25) = 3.
  EXPECT_FLOAT_EQ(Voice(e).pitch, 2.0f * (1.0f + 2.0f * 0.25f));
  // Standing still: no shift.
  UpdateTrackedSounds();
  EXPECT_FLOAT_EQ(Voice(e).pitch, 2.0f);
}

// Plays fill the entries in order from 0. A link needs a free entry as well, so in a full table it
// fails just like another play.
TEST_F(TrackedSoundTest, TableFillsAt256AndAMissingSoundPlaysNothing) {
  for (int32_t i = 0; i < kTrackedSounds; ++i) ASSERT_EQ(Play(1.0f, 1.0f, 1, kNear), i);
  EXPECT_EQ(Play(1.0f, 1.0f, 1, kNear), -1);
  EXPECT_EQ(LinkTrackedSound(0, 1, kFar), -1);
  EXPECT_EQ(g_plays, kTrackedSounds);  // the 257th started no voice
  EXPECT_EQ(tvTrackedSounds.active, kTrackedSounds);

  ResetTrackedSounds();
  g_plays = 0;
  testkit::LogCapture log;
  const int32_t missing = FindWavSound("no_such_sound");
  EXPECT_EQ(missing, -1);
  EXPECT_EQ(log.Count("WAV NOT FOUND"), 1);
  EXPECT_TRUE(log.Contains("no_such_sound"));
  // The failed lookup's -1 can be passed straight on: nothing plays, and the lookup's log line
  // stays the only one.
  EXPECT_EQ(PlayTrackedSound(missing, 0.0f, 0, 1.0f, 1.0f, 1, kNear), -1);
  EXPECT_EQ(g_plays, 0);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(TrackedSoundTest, LinkedEntriesAreNeverReusedAndGoWithTheirChain) {
  Camera(0, 0, 0);
  const int32_t a = Play(1.0f, 1.0f, 1, kNear);
  const int32_t la = LinkTrackedSound(a, 1, kFar);
  const int32_t b = Play(1.0f, 1.0f, 1, kNear);
  const int32_t lb = LinkTrackedSound(b, 1, kFar);
  const int32_t lb2 = LinkTrackedSound(lb, 1, kNear);  // linking onto a linked entry extends the chain
  EXPECT_EQ((std::vector<int32_t>{a, la, b, lb, lb2}), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  // A linked entry has no voice of its own and holds -1, as a free entry does. Only its linked
  // mark keeps a new play from taking it.
  EXPECT_EQ(tvTrackedSounds.entries[la].handle, -1);
  // Five entries are in use, but active counts just the two that own a voice.
  EXPECT_EQ(tvTrackedSounds.active, 2);
  EXPECT_EQ(LinkTrackedSound(7, 1, kNear), -1);  // nothing plays there

  // a's voice ends: a and its link are freed, b's chain stays.
  tvSound_Stop(tvTrackedSounds.entries[a].handle);
  UpdateTrackedSounds();
  EXPECT_EQ(tvTrackedSounds.active, 1);
  EXPECT_EQ(Play(1.0f, 1.0f, 1, kNear), 0);
  EXPECT_EQ(Play(1.0f, 1.0f, 1, kNear), 1);
  // Entries 0 and 1 were free again, and 2 to 4 still belong to b's chain, so the third play lands
  // on 5.
  EXPECT_EQ(Play(1.0f, 1.0f, 1, kNear), 5);

  ResetTrackedSounds();
  EXPECT_EQ(tvTrackedSounds.active, 0);
  // A reset has to clear the linked marks too, or those entries would stay taken.
  for (const TrackedSoundEntry& e : tvTrackedSounds.entries) {
    EXPECT_EQ(e.handle, -1);
    EXPECT_EQ(e.link, -1);
    EXPECT_EQ(e.linked, 0);
  }
  EXPECT_EQ(Play(1.0f, 1.0f, 1, kNear), 0);
  EXPECT_EQ(LinkTrackedSound(0, 1, kNear), 1);
}

}  // namespace
