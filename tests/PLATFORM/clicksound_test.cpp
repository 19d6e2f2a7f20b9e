// The whole program path of a button press: a bundle with a screen and the click sounds,
// the host's launch and run loop, touches injected as the system delivers them, the
// engine's frame step, the button runtime and the sound effects down to OpenAL.
#include "platformfixture.h"

#include "HOST/displaylink.h"
#include "HOST/paths.h"
#include "app/app.h"
#include "engine/audio.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/sound.h"
#include "gui/behaviour.h"
#include "gui/button.h"
#include "gui/clicksound.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "render/view.h"
#include "tcfwriter/tcfwriter.h"
#include "wavwriter/wavwriter.h"

#include <AL/al.h>

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace platformtest {
namespace {

// 1 the stand-in root state (per frame), 2 the screen button, 3 a touch-area button with
// the standard behaviour, 4 its click-sound controller; script objects fill the ids up to
// the behaviour and click-sound scripts.
enum : int32_t { kClickRoot = 1, kClickScreen, kClickArea, kClickCtl };
constexpr int32_t kClickObjects = 2460;

struct ClickButtonParams {
  int32_t behaviour;
};
constexpr ClickButtonParams kClickScreenParams{kBhvNone}, kClickAreaParams{kBhvStandard};

int g_clickCount = 0;  // clicks of the area seen between the passes

void ClickElement(int32_t id, const void* p) {
  HandlerScope scope(id);
  if (ElementEvent == -1) {
    tvHandler_State()[kBtnBehaviour] = static_cast<const ClickButtonParams*>(p)->behaviour;
    return;
  }
  tvButton_RunEvent(id, ElementEvent);
}

// What the game's root state does for one button tree: the elapsed time, the tree made
// and view 0 pointed at the screen on the first frame, then the two passes. The area's
// hit word comes from the engine's own touch pick through view 0.
void ClickRootState(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  w[1] = std::bit_cast<int32_t>(tvFrame.stepTime * tvSettings.frameTime);
  if (!w[2]) {
    tvButton_CreateTree(kClickScreen, 0, 0, 0, 0, 0);
    tvView_SetRoot(0, 0, kClickScreen);
    w[2] = 1;
  }
  tvButton_RunEvent(kClickScreen, 0);
  const int32_t* area = tvHandler_StateById(kClickArea);
  if (area && area[kBtnClicked] == 1) ++g_clickCount;
  tvButton_RunEvent(kClickScreen, 1);
}

std::vector<HandlerDecl> ClickDecls() {
  constexpr uint32_t kButtonBytes = kButtonStateWords * 4;
  std::vector<HandlerDecl> d = {
      {kClickRoot, ClickRootState, nullptr, 16},
      {kClickScreen, ClickElement, &kClickScreenParams, kButtonBytes},
      {kClickArea, ClickElement, &kClickAreaParams, kButtonBytes},
      {kClickCtl, tvClickSound_Run, tvClickSound_Params(2450), 32},
  };
  int32_t n = 0;
  const HandlerDecl* b = tvBehaviour_Decls(&n);
  d.insert(d.end(), b, b + n);
  return d;
}

void WriteBundle(const std::string& dir) {
  guiwriter::Definition d;
  d.Add(kObjNode, -1);
  d.Add(kObjScript, 0, kObjPerFrame);
  d.SetScriptClass(d.Add(kObjNode, 0), kScriptClassButton);
  d.SetScriptClass(d.Add(kObjTouch, kClickScreen), kScriptClassButton);
  d.Set(kClickArea, "x", 0.0f);
  d.Set(kClickArea, "y", 0.0f);
  d.Set(kClickArea, "width", 100000.0f);
  d.Set(kClickArea, "height", 100000.0f);
  d.SetScriptClass(d.Add(kObjScript, kClickArea), kScriptClassController);
  while (d.Count() < kClickObjects) d.Add(kObjScript, 0);
  tcfwriter::Container c;
  c.AddFile("files/screen.t3g", d.Build());
  wavwriter::Encoded tone = wavwriter::Encode(wavwriter::Sine(4410, 440, 22050, 8000), 22050);
  for (const char* n : {"files/buttonPress.wav", "files/buttonRelease.wav", "files/button_select_00.wav"})
    c.AddFile(n, tone.file);
  tcfwriter::Bytes image = c.Build();
  // The shader templates, as the sample bundle carries them.
  namespace fs = std::filesystem;
  fs::path root = fs::path(TV_SAMPLE_SETTINGS).parent_path().parent_path().parent_path().parent_path();
  for (const char* shader : {"vert.txt", "frag.txt"})
    fs::copy_file(root / "SOURCE/COMMON/render/shd" / shader, fs::path(dir) / shader);
  std::ofstream(dir + "/data.tcf", std::ios::binary).write(reinterpret_cast<const char*>(image.data()),
                                                            static_cast<std::streamsize>(image.size()));
}

class PlatformClickSound : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    setenv("ALSOFT_DRIVERS", "null", 1);
    bundle = documents + "/bundle";
    std::filesystem::create_directories(bundle);
    WriteBundle(bundle);
    host::Paths_SetBundle(bundle);
    decls = ClickDecls();
    g_clickCount = 0;
    tvHandler_SetCatalogue(decls.data(), static_cast<int32_t>(decls.size()));
  }
  void TearDown() override {
    Kill();
    tvSound_StopAll();
    tvAudio_CloseDevice();
    tvApp_Shutdown();
    tvHandler_SetCatalogue(nullptr, 0);
    host::Paths_SetBundle("");
    PlatformTest::TearDown();
  }
  // Voices playing the sound, as the sound effects keep them.
  static std::vector<const VoiceRecord*> Voices(int32_t sound) {
    std::vector<const VoiceRecord*> v;
    for (const VoiceRecord& r : tvSoundContext.voices)
      if (r.active && r.sound == sound) v.push_back(&r);
    return v;
  }
  std::string bundle;
  std::vector<HandlerDecl> decls;
};

TEST_F(PlatformClickSound, InjectedTapPressesTheButtonAndPlaysItsClickOnce) {
  Launch();
  for (int i = 0; i < 3; ++i) host::RunLoop_Tick();
  ASSERT_EQ(tvAppState.started, 1);
  ASSERT_NE(tvGuiDefinition, nullptr);
  int32_t press = tvSound_FindByName("buttonPress.wav");
  ASSERT_GE(press, 0);
  const int32_t* area = tvHandler_StateById(kClickArea);
  ASSERT_NE(area, nullptr);
  EXPECT_TRUE(Voices(press).empty());

  host::App_Touches(host::TouchPhase::Began, {{100, 200}});
  host::RunLoop_Tick();
  EXPECT_EQ(area[kBtnPressed], 1);
  EXPECT_EQ(tvFrame.pickedObject, kClickArea);  // found by the engine's pick
  ASSERT_EQ(Voices(press).size(), 1u);
  host::RunLoop_Tick();  // a started voice reaches its source on the next sound update

  // What OpenAL was asked for: the press sound's buffer, playing at the click's volume
  // and pitch.
  const VoiceRecord* v = Voices(press).at(0);
  ALuint source = v->source.sourceId;
  ASSERT_NE(source, 0u);
  ALint state = 0, buffer = 0;
  ALfloat gain = 0, pitch = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  alGetSourcei(source, AL_BUFFER, &buffer);
  alGetSourcef(source, AL_GAIN, &gain);
  alGetSourcef(source, AL_PITCH, &pitch);
  EXPECT_EQ(state, AL_PLAYING);
  EXPECT_EQ(static_cast<uint32_t>(buffer), v->source.bufferId);
  EXPECT_NE(buffer, 0);
  EXPECT_FLOAT_EQ(gain, 0.5f);
  EXPECT_FLOAT_EQ(pitch, 2.0f);

  // Held, then lifted on the button: it clicks, and the press sound does not come again.
  host::App_Touches(host::TouchPhase::Moved, {{101, 201}});
  host::RunLoop_Tick();
  host::App_Touches(host::TouchPhase::Ended, {{101, 201}});
  EXPECT_EQ(g_clickCount, 0);
  host::RunLoop_Tick();
  host::RunLoop_Tick();
  EXPECT_EQ(g_clickCount, 1);
  EXPECT_EQ(Voices(press).size(), 1u);
}

}  // namespace
}  // namespace platformtest
