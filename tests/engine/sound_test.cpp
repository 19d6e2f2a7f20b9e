/*
 * Runs the sound and music code on a real OpenAL device with a null output, using a small
 * container of generated files. The fixture mounts the container, fills the file table and loads
 * the bank before each test, then undoes this in TearDown. Tests start voices by sound index and
 * follow them by handle, while Frames plays the part of the game loop. Settings, frame counters,
 * platform words and the sound context are globals, so SetUp resets the values that tests change.
 * Music calls are checked through the host's recorded calls.
 */
#include "engine/sound.h"

#include "HOST/recorder.h"
#include "engine/settings.h"
#include "engine/audio.h"
#include "engine/frame.h"
#include "engine/mem.h"
#include "engine/music.h"
#include "engine/tcf.h"
#include "engine/xfile.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"
#include "wavwriter/wavwriter.h"

#include <AL/al.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using wavwriter::Bytes;

// Sounds of the test build: a..e are 1,000-sample sines (2,000 bytes decoded), "long"
// is one second at 44,100 Hz, "bad" has a step index beyond the table.
const wavwriter::Encoded& Short() {
  static const wavwriter::Encoded e = wavwriter::Encode(wavwriter::Sine(1000, 440, 22050, 8000), 22050);
  return e;
}

// The first block is valid and the fault sits in the second, so the check has to cover more than
// the start of the file. Index 177 is one past the last table row, 176.
Bytes BadIndexFile() {
  std::vector<wavwriter::Block> blocks(2);
  blocks[1].step = 177;
  return wavwriter::Write(22050, 128, blocks);
}

// Gives each test a fresh bank of seven sounds and one music file, with 32 voices to play them on.
class Sound : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be set before the device is opened, since OpenAL Soft reads it to choose its backend.
    // The null backend needs no audio hardware.
    setenv("ALSOFT_DRIVERS", "null", 1);
    testkit::InitEngineServices();
    tvXFile_Init();
    tvSettings.soundEnabled = 1;
    tvSettings.soundChannels = 4;
    // Far above the roughly 100 KB of all the test sounds, so nothing is unloaded unless a test
    // lowers it.
    tvSettings.soundBudget = 4 * 1024 * 1024;
    tvSettings.frameTime = 1.0f / 60.0f;
    // Factor 0 scales effects and factor 1 scales music.
    tvSettings.volumeFactors[0] = tvSettings.volumeFactors[1] = 1.0f;
    tvFrame.renderFrame = 1;
    tvFrame.tickAccumulator = 0;
    tvFrame.stepTime = 1.0f;
    tvPlatformWords.adPaused = 0;
    tvPlatformWords.otherAudio = 0;
    tvAudio_Setup();
    tvSound_Init();
    tcfwriter::Container c;
    for (const char* n : {"a", "b", "c", "d", "e"}) c.AddFile(std::string("files/") + n + ".wav", Short().file);
    // Static because SetUp runs for each test and encoding a full second every time would be
    // wasted work.
    static const Bytes kLong = wavwriter::Encode(wavwriter::Sine(44100, 220, 44100, 8000), 44100).file;
    c.AddFile("files/long.wav", kLong);
    c.AddFile("files/bad.wav", BadIndexFile());
    c.AddFile("files/theme.mp3", tcfwriter::AsBytes("ID3 not decoded"));
    // Kept in a member so that the bytes exist for as long as the container is mounted.
    image_ = c.Build();
    container_ = tvXFile_MountContainerBytes(image_.data(), image_.size(), "data.tcf");
    ASSERT_NE(container_, nullptr);
    tvXFile_AllocTable(tvTcf_EntryCount(container_));
    tvXFile_AddContainer(container_);
    tvSound_ClearLoadedBytes();
    tvSound_LoadBank();
    // Eight files went in, but the mp3 belongs to the music list. The index limits used in the
    // tests rest on this count.
    ASSERT_EQ(tvSoundContext.soundCount, 7);
  }

  // Voices stop first because OpenAL refuses to delete a buffer that a source still uses. The file
  // table is reset before the container it refers to is unmounted.
  void TearDown() override {
    tvSound_StopAll();
    tvSound_FreeBank();
    tvAudio_CloseDevice();
    tvXFile_ResetTable();
    tvTcf_Unmount(container_);
  }

  static int32_t S(const char* name) { return tvSound_FindByName(name); }
  // Finds the live voice for a handle, or null once it has ended. The active test matters because
  // a finished slot may still hold its old handle.
  static VoiceRecord* Voice(int32_t handle) {
    for (VoiceRecord& v : tvSoundContext.voices)
      if (v.active && v.handle == handle) return &v;
    return nullptr;
  }
  // Updates first and then advances the clock, so the first update sees the frame in which the
  // sound was started.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      tvSound_Update();
      ++tvFrame.renderFrame;
      tvFrame.tickAccumulator += 1;
    }
  }

  Bytes image_;
  TcfContainer* container_ = nullptr;
};

TEST_F(Sound, DecodesWhatTheEncoderWroteAndKeepsUnclampedSums) {
  DecodedSound d{};
  ASSERT_TRUE(tvSound_Decode("files/a.wav", Short().file.data(), static_cast<uint32_t>(Short().file.size()), &d));
  EXPECT_EQ(d.rate, 22050u);
  EXPECT_EQ(d.byteLength, 2000u);
  // Must match the encoder's own reconstruction exactly; the sine below only needs to be near
  // because the encoding loses detail.
  EXPECT_EQ(std::vector<int16_t>(d.samples, d.samples + 1000), Short().decoded);
  // Close to the sine it came from.
  std::vector<int16_t> sine = wavwriter::Sine(1000, 440, 22050, 8000);
  for (size_t i = 0; i < sine.size(); ++i) ASSERT_NEAR(d.samples[i], sine[i], 400) << i;
  // The decoder hands over an allocated buffer, so the caller frees it; the cast only removes the
  // const of the field.
  tvMem_Free(const_cast<int16_t*>(d.samples));

  // Past 32,767 the sample is clamped but the running value is not.
  std::vector<wavwriter::Block> blocks(1);
  blocks[0].start = 32700;
  blocks[0].step = 176;
  blocks[0].codes[0] = 15;  // +30,719
  blocks[0].codes[1] = 0;   // -2,047: still above the top from the unclamped sum
  for (int i = 2; i < 64; ++i) blocks[0].codes[i] = 8;  // -> small steps up
  Bytes f = wavwriter::Write(22050, 64, blocks);
  ASSERT_TRUE(tvSound_Decode("clamp", f.data(), static_cast<uint32_t>(f.size()), &d));
  EXPECT_EQ(d.samples[0], 32767);
  // The running value is 32700 + 30719 = 63419, then 63419 - 2047 = 61372, still clamped to 32767.
  // Had the running value been clamped too, this sample would be 32767 - 2047 = 30720.
  EXPECT_EQ(d.samples[1], 32767);
  tvMem_Free(const_cast<int16_t*>(d.samples));
  // Compares the engine's table with the encoder's formula at the first, second and last rows.
  EXPECT_EQ(wavwriter::Delta(176, 15), tvSoundContext.delta[176][15]);
  EXPECT_EQ(wavwriter::Delta(0, 0), tvSoundContext.delta[0][0]);
  EXPECT_EQ(wavwriter::Delta(1, 7), tvSoundContext.delta[1][7]);
}

TEST_F(Sound, BadBlocksAreRefusedWithOneLogLineAndPlaySilence) {
  std::vector<wavwriter::Block> two(2);
  // A block holds 64 samples, so two hold exactly 128 and a count of 129 is the smallest that is
  // too many. The huge count guards the rounding: 0xFFFFFFFF + 63 would wrap to 62 in 32 bits and
  // appear to need no blocks.
  Bytes good = wavwriter::Write(22050, 128, two);
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {
      {"short header", Bytes(good.begin(), good.begin() + 6)},
      {"rate 0", wavwriter::Write(0, 128, two)},
      {"rate too high", wavwriter::Write(1000000, 128, two)},
      {"no samples", wavwriter::Write(22050, 0, two)},
      {"more samples than blocks", wavwriter::Write(22050, 129, two)},
      {"huge count", wavwriter::Write(22050, 0xFFFFFFFFu, two)},
      {"cut block", Bytes(good.begin(), good.end() - 1)},
      {"step index 177", BadIndexFile()},
  };
  for (const Case& c : cases) {
    testkit::LogCapture log;
    DecodedSound d{};
    EXPECT_FALSE(tvSound_Decode(c.what, c.file.data(), static_cast<uint32_t>(c.file.size()), &d)) << c.what;
    EXPECT_EQ(d.samples, nullptr) << c.what;
    EXPECT_EQ(log.Lines().size(), 1u) << c.what;
    // The name passed to the decoder has to appear in the line, so that a log reader can tell
    // which file was refused.
    EXPECT_EQ(log.Count(c.what), 1) << c.what;
  }
  testkit::LogCapture log;
  int32_t h = tvSound_Play(S("bad.wav"));
  // A refused file still yields a live voice, so callers need no special case for it.
  EXPECT_TRUE(tvSound_IsPlaying(h));
  EXPECT_EQ(tvSoundContext.sounds[S("bad.wav")].byteLength, 128u);  // silence in its place
  EXPECT_EQ(log.Count("step index 177"), 1);
}

TEST_F(Sound, AMissingFilePlaysSilenceWithOneLogLine) {
  // Listed in the bank, gone from the file table: the voice plays 128 bytes of silence.
  int32_t s = S("c.wav");
  ASSERT_GE(s, 0);
  tvSoundContext.sounds[s].fileIndex = -1;
  testkit::LogCapture log;
  int32_t h = tvSound_Play(s);
  EXPECT_TRUE(tvSound_IsPlaying(h));
  EXPECT_EQ(tvSoundContext.sounds[s].loaded, 1);
  EXPECT_EQ(tvSoundContext.sounds[s].byteLength, 128u);
  EXPECT_EQ(log.Count("wav not found"), 1);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(Sound, BankListsSoundsAndMusicByName) {
  EXPECT_GE(S("a.wav"), 0);
  // Lookup ignores case and takes the name without its "files/" folder.
  EXPECT_EQ(S("A.WAV"), S("a.wav"));
  EXPECT_EQ(S("nope.wav"), -1);
  EXPECT_EQ(S(nullptr), -1);
  const char* name = "long.wav";
  EXPECT_EQ(tvSound_FindByNamePtr(&name), S("long.wav"));
  // The pointer to the name is valid but the name is null, which must also give -1.
  const char* none = nullptr;
  EXPECT_EQ(tvSound_FindByNamePtr(&none), -1);
  EXPECT_EQ(tvSoundContext.musicCount, 1);
  EXPECT_EQ(tvMusic_FindByName("theme.mp3"), 0);
}

TEST_F(Sound, VoicesAreAllocatedAndStolenOldestFirst) {
  int32_t a = S("a.wav");
  int32_t h1 = tvSound_Play(a);
  int32_t h2 = tvSound_Play(a);
  EXPECT_NE(h1, h2);
  // Stopping one handle must not touch the other voice of the same sound, and the sound's voice
  // count has to follow.
  EXPECT_TRUE(tvSound_Stop(h1));
  EXPECT_FALSE(tvSound_IsPlaying(h1));
  EXPECT_TRUE(tvSound_IsPlaying(h2));
  EXPECT_EQ(tvSoundContext.sounds[a].activeVoices, 1);
  tvSound_StopAll();

  // 31 looping voices and one plain one, each on its own frame: the 33rd takes the plain one.
  int32_t loops[31];
  for (int32_t& h : loops) {
    // After the sound index come loop, delay in seconds, volume and pitch.
    h = tvSound_PlayEx(a, 1, 0, 1, 1);
    // Stealing goes by age, so each voice needs its own frame to make the oldest one unambiguous.
    ++tvFrame.renderFrame;
  }
  int32_t plain = tvSound_Play(a);
  ++tvFrame.renderFrame;
  int32_t extra = tvSound_Play(a);
  EXPECT_FALSE(tvSound_IsPlaying(plain));
  EXPECT_TRUE(tvSound_IsPlaying(extra));
  for (int32_t h : loops) EXPECT_TRUE(tvSound_IsPlaying(h));

  // All 32 looping: the oldest loop goes.
  tvSound_Stop(extra);
  int32_t last = tvSound_PlayEx(a, 1, 0, 1, 1);
  ++tvFrame.renderFrame;
  int32_t over = tvSound_PlayEx(a, 1, 0, 1, 1);
  EXPECT_FALSE(tvSound_IsPlaying(loops[0]));
  EXPECT_TRUE(tvSound_IsPlaying(last));
  EXPECT_TRUE(tvSound_IsPlaying(over));
  // 30 of the first loops plus last and over: the evicted loop must have been taken off the count.
  EXPECT_EQ(tvSoundContext.sounds[a].loopingVoices, 32);

  testkit::ErrorCapture errors;
  EXPECT_EQ(tvSound_Play(-1), -1);
  EXPECT_EQ(tvSound_Play(tvSoundContext.soundCount), -1);
  // An index below 0 and one equal to the count are both refused, each with its own error 34.
  EXPECT_EQ(errors.Codes(), (std::vector<int32_t>{34, 34}));
}

TEST_F(Sound, UpdateStartsAfterTheDelayAppliesVolumeAndPitchAndEndsTheVoice) {
  int32_t h = tvSound_PlayEx(S("a.wav"), 0, 0.5f, 0.5f, 2.0f);
  tvSettings.volumeFactors[0] = 0.5f;
  // 0.5 s is 30 frames of 1/60 s. Looking after 29 and again after 31 avoids depending on rounding
  // in the countdown.
  Frames(29);
  ASSERT_NE(Voice(h), nullptr);
  EXPECT_EQ(Voice(h)->startPending, 1);
  // A waiting voice has no OpenAL source yet.
  EXPECT_EQ(Voice(h)->source.sourceId, 0u);
  Frames(2);
  VoiceRecord* v = Voice(h);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->startPending, 0);
  ASSERT_NE(v->source.sourceId, 0u);
  // 2,000 bytes at the table's 22,050 Hz, at pitch 2, plus 0.1 s.
  EXPECT_NEAR(v->remaining, 2000.0f / 2 / 22050 / 2 + 0.1f - 1.0f / 60, 1e-4);
  ALfloat gain = 0, pitch = 0;
  alGetSourcef(v->source.sourceId, AL_GAIN, &gain);
  alGetSourcef(v->source.sourceId, AL_PITCH, &pitch);
  // Voice volume 0.5 times effects factor 0.5. The factor was changed after the play call, so it
  // is applied at update time.
  EXPECT_FLOAT_EQ(gain, 0.25f);
  EXPECT_FLOAT_EQ(pitch, 2.0f);
  EXPECT_TRUE(tvSound_SetVolume(h, 1.0f));
  EXPECT_TRUE(tvSound_SetPitch(h, 0.5f));
  Frames(1);
  alGetSourcef(v->source.sourceId, AL_GAIN, &gain);
  alGetSourcef(v->source.sourceId, AL_PITCH, &pitch);
  EXPECT_FLOAT_EQ(gain, 0.5f);
  EXPECT_FLOAT_EQ(pitch, 0.5f);
  tvSettings.soundEnabled = 0;
  // While sound is disabled, calls on a live handle are refused, and the volume and voice stay as
  // they were.
  EXPECT_FALSE(tvSound_SetVolume(h, 0.1f));
  EXPECT_FALSE(tvSound_Stop(h));
  tvSettings.soundEnabled = 1;
  // Together with the frame above this covers 11 / 60 = 0.183 s of game time, more than the 0.106
  // s that were left.
  Frames(10);
  EXPECT_FALSE(tvSound_IsPlaying(h));
  EXPECT_EQ(tvSoundContext.activeVoices, 0);
  EXPECT_FALSE(tvSound_SetVolume(h, 0.1f));
}

TEST_F(Sound, NegativeDelayStartsIntoTheSound) {
  int32_t h = tvSound_PlayEx(S("long.wav"), 0, -0.5f, 1, 1);
  Frames(1);
  ALint offset = 0;
  alGetSourcei(Voice(h)->source.sourceId, AL_SAMPLE_OFFSET, &offset);
  // 0.5 s at 44100 Hz is 22050 samples. Playback may move on before the read, hence a range
  // instead of an exact offset.
  EXPECT_GE(offset, 22050);
  EXPECT_LT(offset, 44100);
}

TEST_F(Sound, BudgetUnloadsLeastRecentlyUsedAndCountsTheNewSoundOnce) {
  tvSettings.soundBudget = 4000;  // two short sounds
  int32_t a = S("a.wav"), b = S("b.wav"), c = S("c.wav");
  // Stopped but still loaded, which makes a the first choice for unloading.
  tvSound_Stop(tvSound_Play(a));
  ++tvFrame.renderFrame;
  int32_t hb = tvSound_Play(b);
  ++tvFrame.renderFrame;
  EXPECT_TRUE(tvSoundContext.sounds[a].loaded);  // exactly at the budget: both stay
  EXPECT_EQ(tvSoundContext.loadedBytes, 4000u);
  // A third sound would make 6000 bytes, so 2000 must go. The total returns to 4000, which also
  // shows that c is counted once.
  tvSound_Play(c);
  EXPECT_FALSE(tvSoundContext.sounds[a].loaded);  // oldest without voices
  EXPECT_TRUE(tvSoundContext.sounds[b].loaded);
  EXPECT_TRUE(tvSound_IsPlaying(hb));
  EXPECT_EQ(tvSoundContext.loadedBytes, 4000u);
  EXPECT_EQ(tvAudio_BuffersInUse(), 2);

  // Every loaded sound busy: the one with the oldest last play goes with its voices.
  ++tvFrame.renderFrame;
  // Both b and c are still playing, so no idle sound is left to unload and b, played earlier, is
  // chosen.
  int32_t hd = tvSound_Play(S("d.wav"));
  EXPECT_FALSE(tvSoundContext.sounds[b].loaded);
  EXPECT_FALSE(tvSound_IsPlaying(hb));
  EXPECT_TRUE(tvSound_IsPlaying(hd));
  EXPECT_EQ(tvSoundContext.sounds[b].activeVoices, 0);

  // A sound bigger than the budget is never unloaded for its own room.
  tvSettings.soundBudget = 100;
  int32_t hl = tvSound_Play(S("long.wav"));
  EXPECT_TRUE(tvSoundContext.sounds[S("long.wav")].loaded);
  EXPECT_TRUE(tvSound_IsPlaying(hl));
  // 44100 samples of 2 bytes: everything else was unloaded, and the total may stay above the
  // budget of 100.
  EXPECT_EQ(tvSoundContext.loadedBytes, 88200u);

  // The restart: voices stopped, buffers released, nothing counted.
  tvSound_StopAll();
  tvSound_UnloadAll();
  EXPECT_EQ(tvSoundContext.loadedBytes, 0u);
  EXPECT_EQ(tvAudio_BuffersInUse(), 0);
}

TEST_F(Sound, AdPauseCountsHandlesAndPlaysNothing) {
  tvPlatformWords.adPaused = 1;
  int32_t before = tvSoundContext.handleCounter;
  int32_t h = tvSound_Play(S("a.wav"));
  // The handle counter advances during an ad pause, so the caller gets a fresh handle, but no
  // voice is made and no file is loaded.
  EXPECT_EQ(h, before + 1);
  EXPECT_FALSE(tvSound_IsPlaying(h));
  EXPECT_FALSE(tvSoundContext.sounds[S("a.wav")].loaded);
  tvPlatformWords.adPaused = 0;
}

TEST_F(Sound, SecondsSincePlayedCountsTicks) {
  int32_t a = S("a.wav");
  EXPECT_FLOAT_EQ(tvSound_SecondsSincePlayed(a), 0.0f);
  tvFrame.tickAccumulator = 100;
  tvSound_PlayEx(a, 1, 0, 1, 1);
  tvFrame.tickAccumulator = 220;
  // 120 ticks at 60 a second are 2 s. A sound that has not been played yet reports 0.
  EXPECT_FLOAT_EQ(tvSound_SecondsSincePlayed(a), 2.0f);
}

TEST_F(Sound, MusicVolumeIsSentOnTheFirstFrameAndOnChangesOnly) {
  tvSoundContext.channels[0].volume = 0.5f;
  tvMusic_Play("files/theme.mp3", 1);
  // Drops the calls made by starting the music, leaving just those of the volume updates.
  host::ClearRecordedCalls();
  tvMusic_UpdateVolume();
  tvMusic_UpdateVolume();
  tvSettings.volumeFactors[1] = 0.5f;
  tvMusic_UpdateVolume();
  tvMusic_UpdateVolume();
  // 0.5 * 1.0 is sent first and 0.5 * 0.5 after the change; the repeated updates in between send
  // nothing.
  EXPECT_EQ(host::RecordedCalls(),
            (std::vector<std::string>{"MusicPlayer.setVolume(0.500)", "MusicPlayer.setVolume(0.250)"}));
  tvMusic_Stop();
}

TEST_F(Sound, OtherAudioKeepsTheOldMusicAndItsEndReopensTheDevice) {
  tvSoundContext.channels[0].volume = 1.0f;
  tvMusic_Play("files/theme.mp3", 1);
  EXPECT_EQ(tvMusicState.playing, 1);
  tvMusic_Pause();
  EXPECT_EQ(tvMusic_WasPaused(), 1);
  tvMusic_Resume();
  EXPECT_EQ(tvMusic_WasPaused(), 0);

  tvPlatformWords.otherAudio = 1;
  tvMusic_Stop();
  host::ClearRecordedCalls();
  // While other audio plays, this request does not reach the player. Its loop flag is remembered,
  // but the remembered name stays that of the earlier track.
  tvMusic_Play("files/other.mp3", 0);
  EXPECT_TRUE(host::RecordedCalls().empty());
  EXPECT_EQ(tvMusic_RememberedLoop(), 0);
  EXPECT_STREQ(tvMusic_RememberedName(), "files/theme.mp3");

  int32_t h = tvSound_Play(S("a.wav"));
  // Gives the voice a source on the old device, so the restart has something to tear down.
  tvSound_Update();
  tvPlatformWords.otherAudio = 0;
  // A buffer made on the old device only: a new device does not know its name. (The
  // device's address is no proof: the allocator may hand the freed one out again.)
  ALuint marker = 0;
  alGenBuffers(1, &marker);
  ASSERT_TRUE(alIsBuffer(marker));
  tvAudio_RestartAfterOtherAudio();
  EXPECT_NE(tvAudioDevice.context, nullptr);
  EXPECT_NE(tvAudioDevice.device, nullptr);
  EXPECT_FALSE(alIsBuffer(marker));
  EXPECT_FALSE(tvSound_IsPlaying(h));
  EXPECT_EQ(tvMusicState.playing, 1);
  // The restarted music combines the old track name with the loop value 0 of the refused request.
  EXPECT_EQ(tvMusicState.loop, 0);
  auto calls = host::RecordedCalls();
  EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                         [](const std::string& c) { return c.rfind("MusicPlayer.create(", 0) == 0; }),
            calls.end());
  EXPECT_STREQ(tvMusic_RememberedName(), "files/theme.mp3");

  // Effects play again on the new device.
  int32_t again = tvSound_Play(S("a.wav"));
  tvSound_Update();
  ASSERT_NE(Voice(again), nullptr);
  ALuint source = Voice(again)->source.sourceId;
  // A nonzero source in the playing state proves that the sound was made ready again on the new
  // device, not just given a handle.
  ASSERT_NE(source, 0u);
  ALint state = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  EXPECT_EQ(state, AL_PLAYING);
  tvMusic_Stop();
}

TEST_F(Sound, StopChannelStopsMusicOnlyWhenItsFlagIsSet) {
  tvMusic_Play("files/theme.mp3", 1);
  // The channel's flag is still 0, so the music must survive this call.
  tvSound_StopChannel(1);
  EXPECT_EQ(tvMusicState.playing, 1);
  // Volume 0.7 with the flag set; the stop below has to clear both fields as well as end the
  // music.
  tvSoundContext.channels[1] = SoundChannelRecord{0.7f, 1};
  tvSound_StopChannel(1);
  EXPECT_EQ(tvMusicState.playing, 0);
  EXPECT_EQ(tvSoundContext.channels[1].flag, 0);
  EXPECT_EQ(tvSoundContext.channels[1].volume, 0.0f);
  tvSound_StopChannel(99);  // outside the records: nothing
}

}  // namespace
