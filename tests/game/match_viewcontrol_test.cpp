// The putt settings file and table (no GUI needed), then the view control state and the
// tuning panel on the match rig. The developer tools' own cases exist only in builds with
// TV_DEBUG_TOOLS; one case reads the tools as the build has them, present or absent.
#include "matchrig/matchrig.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/xfile.h"
#include "game/data/aim.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/match/matchstates.h"
#include "game/match/puttsettings.h"
#include "game/sim/cameras.h"
#include "game/match/netphase.h"
#include "gui/button.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"
#include "testkit/sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace {

#ifdef TV_DEBUG_TOOLS
class PuttFile : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    tvXFile_Init();
    int32_t n = 0;
    const HandlerDecl* d = PuttSettings_Decls(&n);
    decls_.assign(d, d + n);
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    tvSettings.debugFlag = 1.0f;
  }
  void TearDown() override {
    tvSettings.debugFlag = 0.0f;
    tvHandler_RemoveTables();
    tvMem_FreeTracked();
    tvXFile_ResetTable();
  }
  void WriteFile(const std::string& text) {
    std::ofstream(sandbox_.documents / puttid::kFileName, std::ios::binary) << text;
  }
  std::string ReadFile() {
    std::ifstream in(sandbox_.documents / puttid::kFileName, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static PuttSettingsTable& Table() { return *PuttTable(); }
  static std::string Text(const DynString& s) { return tvStr_Text(&s); }
  // A file of n records whose pathFadeRad is the record's position.
  static std::string Records(int32_t n, const char* key = "PuttSettings") {
    std::string s = "{\"index\":0,\"" + std::string(key) + "\":[";
    for (int32_t i = 0; i < n; ++i) s += (i ? "," : "") + std::string("{\"pathFadeRad\":") + std::to_string(i) + "}";
    return s + "]}";
  }

  testkit::SandboxFolders sandbox_;
  std::vector<HandlerDecl> decls_;
};

TEST_F(PuttFile, WithTheDebugFlagAtZeroNeitherFileNorTableIsTouched) {
  WriteFile(Records(3));
  tvSettings.debugFlag = 0.0f;
  LoadPuttSettings(1);
  EXPECT_EQ(Table().count, 0);
  EXPECT_EQ(Table().loaded, 0);
  SavePuttSettings();
  EXPECT_EQ(ReadFile(), Records(3));
  tvSettings.debugFlag = 1.0f;
  LoadPuttSettings(0);
  EXPECT_EQ(Table().count, 3);
  WriteFile(Records(5));
  LoadPuttSettings(0);
  EXPECT_EQ(Table().count, 3) << "force 0 reads once";
}

TEST_F(PuttFile, ReaderTakesWhatTheFileHoldsAndKeepsRecordsWithoutAny) {
  struct Case {
    const char* name;
    std::string file;  // empty: no file
    int32_t count, index;
    float fadeRad1;  // pathFadeRad of record 1 (0 when it has none)
  } cases[] = {
      {"array key in lower case", Records(2, "puttsettings"), 2, 0, 1.0f},
      {"array key in capitals", Records(2, "PUTTSETTINGS"), 2, 0, 1.0f},
      {"an empty array keeps the records, takes the index", "{\"index\":1,\"PuttSettings\":[]}", 2, 1, 1.0f},
      {"no array keeps them too", "{\"INDEX\":4}", 2, 4, 1.0f},
      {"no file keeps them, index 0", "", 2, 0, 1.0f},
      {"a file that does not parse", "{\"index\":3,\"PuttSettings\":[", 2, 0, 1.0f},
      {"three records replace two", Records(3), 3, 0, 1.0f},
      {"one record replaces three", Records(1), 1, 0, 0.0f},
      {"at most 256 records", Records(300), 256, 0, 1.0f},
  };
  WriteFile(Records(2));
  LoadPuttSettings(1);
  ASSERT_EQ(Table().count, 2);
  for (const Case& c : cases) {
    testkit::LogCapture log;
    std::filesystem::remove(sandbox_.documents / puttid::kFileName);
    if (!c.file.empty()) WriteFile(c.file);
    LoadPuttSettings(1);
    EXPECT_EQ(Table().count, c.count) << c.name;
    EXPECT_EQ(Table().index, c.index) << c.name;
    EXPECT_EQ(Table().loaded, 1) << c.name;
    const PuttSettingsRecord* r = PuttPreset(1);
    EXPECT_EQ(r ? r->pathFadeRad : 0.0f, c.fadeRad1) << c.name;
    if (c.count == 256) {
      EXPECT_EQ(PuttPreset(255)->pathFadeRad, 255.0f);
      EXPECT_TRUE(log.Contains("300 presets")) << "the cut is logged";
    }
  }
}

TEST_F(PuttFile, MembersAreMatchedWithoutCaseAndBadValuesReadZero) {
  WriteFile(
      R"({"index":0,"PuttSettings":[{ "ENABLEPATH":1, "pathfademode":2.000000, "pathFadeRad":1e999, )"
      R"("pathFadeLen":nan, "pathFadeLenMin":-0.5, "enablePlume":"7", "fresnelBias":{"x":1}, )"
      R"("enablePath":0, "texPathPowerRing":TEX/tileable/)" "\xEF\xBB\xBF" R"(bare.tga, )"
      R"("ProjectionTexPathA":"TEX\/tileable\/q\"uote.tga", "ProjectionTexPathB":"x)" "\xEF\xBB\xEF\xBB\xBF\xBF" R"(y", "unknown":5 }]})");
  LoadPuttSettings(1);
  ASSERT_EQ(Table().count, 1);
  const PuttSettingsRecord& r = *PuttPreset(0);
  EXPECT_EQ(r.enablePath, 1) << "the first of two members counts";
  EXPECT_EQ(r.pathFadeMode, 2);
  EXPECT_EQ(r.pathFadeRad, 0.0f) << "infinite";
  EXPECT_EQ(r.pathFadeLen, 0.0f) << "not a number";
  EXPECT_EQ(r.pathFadeLenMin, -0.5f);
  EXPECT_EQ(r.enablePlume, 7);
  EXPECT_EQ(r.fresnelBias, 0.0f) << "an object reads 0";
  // Older files hold bare paths. A byte-order mark drops out of every text, as the quoted
  // form's unescaping drops it, so a text reads the same after the writer has quoted it.
  EXPECT_EQ(Text(r.texPathPowerRing), "TEX/tileable/bare.tga");
  EXPECT_EQ(Text(r.ProjectionTexPathA), "TEX/tileable/q\"uote.tga");
  EXPECT_EQ(Text(r.ProjectionTexPathB), "xy") << "a quoted text without escapes drops its marks too, nested ones as well";
}

// Two records as the writer puts them: members in the table's order, the two fade values
// as "%f" of their integers, the paths quoted and escaped.
std::string WrittenRecord(const char* fresnel, const char* fadeMode, const char* texA) {
  return std::string("{ \"enableFresnel\":") + fresnel +
         ", \"enablePlume\":0, \"enablePowerWarning\":1, \"pinLiftRadius\":0.250000, \"pathFadeMode\":" + fadeMode +
         ", \"pathFadeRad\":0.000000, \"pathFadeLen\":0.000000, \"pathFadeLenMin\":0.000000, "
         "\"enablePathFadeRing\":1.000000, \"enablePath\":0, \"enablePathProjection\":0, \"enablePathMarkers\":0, "
         "\"enablePowerRing\":0, \"texPathPowerRing\":\"\", \"enablePowerSonar\":0, "
         "\"ProjectionScrollClampA\":0.000000, \"ProjectionScrollClampB\":0.000000, "
         "\"ProjectionScrollSpeedA\":0.000000, \"ProjectionScrollSpeedB\":0.000000, "
         "\"ProjectionWidthPerMeterA\":0.000000, \"ProjectionWidthPerMeterB\":0.000000, "
         "\"ProjectionTilesPerMeterA\":0.000000, \"ProjectionTilesPerMeterB\":0.000000, "
         "\"ProjectionAlphaA\":0.000000, \"ProjectionAlphaB\":0.000000, \"ProjectionTexPathA\":\"" +
         texA +
         "\", \"ProjectionTexPathB\":\"\", \"fresnelBias\":0.000000, \"fresnelPower\":-3.500000, "
         "\"fresnelRed\":0.000000, \"fresnelGrn\":0.000000, \"fresnelBlu\":0.000000, "
         "\"dragTargetScaleValue\":0.000000 }";
}

TEST_F(PuttFile, WriterTextIsExactAndReadsBackAsTheSameTable) {
  ASSERT_TRUE(AddPuttPreset());
  ASSERT_TRUE(AddPuttPreset());
  Table().index = 1;
  for (int32_t i = 0; i < 2; ++i) {
    PuttSettingsRecord* r = PuttPreset(i);
    r->enableFresnel = i;
    r->enablePowerWarning = 1;
    r->pinLiftRadius = 0.25f;
    r->pathFadeMode = 2 - i;
    r->enablePathFadeRing = 1;
    r->fresnelPower = -3.5f;
  }
  tvStr_Assign(&PuttPreset(1)->ProjectionTexPathA, "TEX/a\"b\\c.tga");
  SavePuttSettings();
  const std::string written = ReadFile();
  EXPECT_EQ(written, "{ \"index\":1,\"PuttSettings\":[" + WrittenRecord("0", "2.000000", "") + "," +
                         WrittenRecord("1", "1.000000", "TEX/a\\\"b\\\\c.tga") + "]}");

  // Load, save, load: the same table and the same text.
  PuttPreset(0)->pathFadeMode = 0;
  tvStr_Assign(&PuttPreset(1)->ProjectionTexPathA, "");
  Table().index = 0;
  LoadPuttSettings(1);
  ASSERT_EQ(Table().count, 2);
  EXPECT_EQ(Table().index, 1);
  EXPECT_EQ(PuttPreset(0)->pathFadeMode, 2);
  EXPECT_EQ(Text(PuttPreset(1)->ProjectionTexPathA), "TEX/a\"b\\c.tga");
  // Every number word of both records, texts aside (their handles differ).
  const auto numbers = [] {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < 2; ++i)
      for (int32_t k = 0; k < 36; ++k)
        if (k != 13 && k != 14 && (k < 26 || k > 29)) out.push_back(reinterpret_cast<const int32_t*>(PuttPreset(i))[k]);
    return out;
  };
  const std::vector<int32_t> first = numbers();
  SavePuttSettings();
  EXPECT_EQ(ReadFile(), written);
  LoadPuttSettings(1);
  EXPECT_EQ(numbers(), first);
  EXPECT_EQ(Text(PuttPreset(1)->ProjectionTexPathA), "TEX/a\"b\\c.tga");
  SavePuttSettings();
  EXPECT_EQ(ReadFile(), written);
}

TEST_F(PuttFile, CopiedRecordsKeepTextsOfTheirOwn) {
  ASSERT_TRUE(AddPuttPreset());
  PuttSettingsRecord* live = LivePuttSettings();
  ASSERT_NE(live, nullptr);
  tvStr_Assign(&PuttPreset(0)->texPathPowerRing, "TEX/one.tga");
  CopyPuttRecord(live, *PuttPreset(0));
  tvStr_Assign(&live->texPathPowerRing, "TEX/two.tga");  // same length: written in place
  EXPECT_EQ(Text(PuttPreset(0)->texPathPowerRing), "TEX/one.tga");
  EXPECT_EQ(Text(live->texPathPowerRing), "TEX/two.tga");
}
#endif

}  // namespace

// ---- On the match rig ----

namespace rigcase {

using matchrig::Rig;

// One update of the view control, as the turn runs it.
void RunViewControl() {
  const int32_t phase = HandlerPhase;
  HandlerPhase = kPhaseUpdate;
  tvHandler_CallById(matchid::kViewControl);
  HandlerPhase = phase;
}
// One update with the button's clicked word set.
void Click(int32_t button) {
  Rig::SetWord(button, kBtnClicked, 1);
  RunViewControl();
  Rig::SetWord(button, kBtnClicked, 0);
}

class ViewRig : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    tvSettings.debugFlag = 1.0f;
  }
  void TearDown() override {
    tvSettings.debugFlag = 0.0f;
    tvMatchNetValues.localStatus = 0.0f;
    tvReplay = ReplayRecord{};
  }
  static void OpenPanel() {
    tvObj_Show(5734, 1.0f);
    tvObj_Show(5746, 1.0f);
  }
  Rig rig_;
};

// With the debug flag set and the panel open, the tools act only in a build that has them:
// the hole load reads the file once, and the panel's buttons step through the presets.
TEST_F(ViewRig, OurStatesAreDeclaredOnceAndTheToolsFollowTheBuild) {
  for (const std::string& line : rig_.Log()) EXPECT_EQ(line.find("declared twice"), std::string::npos) << line;
  rig_.Enter(matchid::kPlayerSetUp);
  EXPECT_EQ(PuttTable()->loaded, kPuttDebugTools ? 1 : 0) << "no file: nothing read, but read once";
  EXPECT_EQ(PuttTools_Active(), kPuttDebugTools);
  OpenPanel();
  for (int32_t i = 0; i < 2; ++i) ASSERT_TRUE(AddPuttPreset());
  PuttPreset(1)->pathFadeRad = 3.0f;
  Click(puttbtn::kNext);
  EXPECT_EQ(PuttTable()->index, kPuttDebugTools ? 1 : 0);
  EXPECT_EQ(LivePuttSettings()->pathFadeRad, kPuttDebugTools ? 3.0f : 0.0f) << "the live record";
}

#ifdef TV_DEBUG_TOOLS
TEST_F(ViewRig, PracticeBallLandsOnTheGreenOrLeavesTheBall) {
  OpenPanel();
  MatchPlayerRecord& p = *tvMatch_CurrentRecord();
  const float start[3] = {p.position[0], p.position[1], p.position[2]};
  // A pin far off the course: no drop finds the green, the last hit's surface included.
  const float pin[3] = {tvPinTarget.geometry.point[0], tvPinTarget.geometry.point[1], tvPinTarget.geometry.point[2]};
  tvPinTarget.geometry.point[0] = 90000.0f;
  Click(puttbtn::kPracticeBall);
  EXPECT_EQ(p.position[0], start[0]);
  EXPECT_EQ(p.position[1], start[1]);
  EXPECT_TRUE(rig_.Launches().empty());
  // The real pin: a spot on the green within 21 of it, a putt preview, the flight to the ball.
  std::copy(pin, pin + 3, tvPinTarget.geometry.point);
  Click(puttbtn::kPracticeBall);
  const float dx = p.position[0] - pin[0], dy = p.position[1] - pin[1];
  EXPECT_LE(std::sqrt(dx * dx + dy * dy), 21.0f);
  EXPECT_TRUE(p.position[0] != start[0] || p.position[1] != start[1]);
  EXPECT_EQ(p.lieSurface, 5.0f);
  EXPECT_EQ(p.currentSlot, matchrig::kPutterSlot);
  ASSERT_EQ(rig_.Launches().size(), 1u);
  EXPECT_EQ(rig_.Launches()[0].kind, 8);
  rig_.Frame();
  EXPECT_TRUE(Rig::Active(matchid::kCameraToBall));
}

TEST_F(ViewRig, PresetsWrapAndShortTextureNamesTakeTheDefault) {
  OpenPanel();
  for (int32_t i = 0; i < 3; ++i) ASSERT_TRUE(AddPuttPreset());
  for (int32_t i = 0; i < 3; ++i) PuttPreset(i)->pathFadeRad = static_cast<float>(i);
  tvStr_Assign(&PuttPreset(2)->texPathPowerRing, "a/b");
  tvStr_Assign(&PuttPreset(2)->ProjectionTexPathA, "TEX/tileable/mine.tga");
  PuttSettingsTable& t = *PuttTable();
  RunViewControl();
  EXPECT_EQ(t.applied, 0);
  LivePuttSettings()->pathFadeRad = 7.0f;
  // With the debug flag at 0 the panel does nothing.
  tvSettings.debugFlag = 0.0f;
  Click(puttbtn::kPrevious);
  EXPECT_EQ(t.index, 0);
  tvSettings.debugFlag = 1.0f;
  Click(puttbtn::kPrevious);
  EXPECT_EQ(t.index, 2) << "from the first down to the last";
  EXPECT_EQ(PuttPreset(0)->pathFadeRad, 7.0f) << "the live record was stored first";
  EXPECT_EQ(t.applied, 2);
  const PuttSettingsRecord& live = *LivePuttSettings();
  EXPECT_EQ(live.pathFadeRad, 2.0f);
  EXPECT_EQ(std::string(tvStr_Text(&live.texPathPowerRing)), puttid::kDefaultTexture);
  EXPECT_EQ(std::string(tvStr_Text(&live.ProjectionTexPathA)), "TEX/tileable/mine.tga");
  EXPECT_EQ(std::string(tvStr_Text(&live.ProjectionTexPathB)), puttid::kDefaultTextureB);
  EXPECT_EQ(Rig::Text(5850), "puttingpath.tga");
  EXPECT_EQ(Rig::Text(6037), "mine.tga");
  EXPECT_EQ(std::string(tvStr_Text(&PuttPreset(2)->texPathPowerRing)), "a/b") << "the preset keeps its own";
  Click(puttbtn::kNext);
  EXPECT_EQ(t.index, 0) << "from the last up to the first";
  // The file's index may be any int: the step counts on from it without overflowing.
  t.index = std::numeric_limits<int32_t>::max();
  Click(puttbtn::kNext);
  EXPECT_EQ(t.index, 2) << "2^31 modulo 3";
  // A step down stops at 0, the alpha at 1.
  LivePuttSettings()->pathFadeRad = 0.3f;
  for (int32_t i = 0; i < 3; ++i) Click(puttbtn::kStepFadeRad + puttbtn::kStepDown);
  EXPECT_EQ(LivePuttSettings()->pathFadeRad, 0.0f);
  for (int32_t i = 0; i < 30; ++i) Click(puttbtn::kStepAlphaA);
  EXPECT_EQ(LivePuttSettings()->ProjectionAlphaA, 1.0f);
}
#endif

TEST_F(ViewRig, StripButtonsToggleTheGuideAndTheViewLockAndRestart) {
  rig_.Enter(matchid::kCameraIdle);
  Click(puttbtn::kPanelSwitch);
  EXPECT_TRUE(Rig::Shown(5734));
  EXPECT_EQ(tvMatchHud.guideShown, 1);
  EXPECT_EQ(Rig::Word(puttbtn::kPanelSwitch, kBtnSelected), 1);
  Click(puttbtn::kDebugSwitch);
  EXPECT_EQ(tvMatch.viewLock, 1);
  EXPECT_EQ(tvMatchHud.viewLockShown, 1);
  Click(puttbtn::kPanelSwitch);
  EXPECT_FALSE(Rig::Shown(5734));
  EXPECT_EQ(tvMatch.viewLock, 1) << "one button a pass";
  Click(puttbtn::kRestart);
  EXPECT_EQ(tvFrame.reloadRequest, 1.0f);
  tvFrame.reloadRequest = 0.0f;
  tvMatch.viewLock = 0;
}

TEST_F(ViewRig, CameraButtonsAskForTheFlightsWithTheSavedPose) {
  rig_.Enter(matchid::kCameraReturn);
  tvObj_SetPosition(kShotCameraNode, 11.0f, 12.0f, 13.0f);
  tvObj_SetRotation(kShotCameraNode, 21.0f, 22.0f, 23.0f);
  Click(3126);
  const float pose[6] = {11, 12, 13, 21, 22, 23};
  for (int32_t k = 0; k < 6; ++k) {
    EXPECT_EQ(Rig::Float(matchid::kCameraToPreset, matchword::kPresetTarget + k), pose[k]) << k;
    EXPECT_EQ(tvReplay.cameraPose[k], pose[k]) << k;
  }
  EXPECT_EQ(tvReplay.cameraMode, 2);
  rig_.Frame();
  EXPECT_TRUE(Rig::Active(matchid::kCameraToBall));
  Click(3136);
  EXPECT_EQ(tvReplay.cameraMode, 1);
  rig_.Frame();
  EXPECT_TRUE(Rig::Active(matchid::kCameraToPreset));
}

// The view control runs beside the aim input 2155 all turn, so a replay's mode 1 never
// leaves the camera state it finds and mode 5 flies to the ball as modes 2 and 4 do.
TEST(ViewReplay, TheRecordedCameraModeDrivesTheCameraStates) {
  struct Case {
    int32_t start;  // the camera state the turn starts in
    int32_t mode, presetSwitch, replayActive;
    int32_t active;  // the camera state after two frames
    int32_t viewReady;
  } cases[] = {
      {matchid::kCameraIdle, 2, 0, 1, matchid::kCameraToBall, 0},
      {matchid::kCameraIdle, 4, 0, 0, matchid::kCameraToBall, 0},
      {matchid::kCameraIdle, 5, 0, 0, matchid::kCameraToBall, 0},
      {matchid::kCameraIdle, 1, 1, 1, matchid::kCameraIdle, 0},
      {matchid::kCameraIdle, 3, 1, 1, matchid::kCameraIdle, 1},
      {matchid::kCameraReturn, 3, 1, 1, matchid::kCameraReturn, 0},
      {matchid::kCameraIdle, 7, 1, 0, matchid::kDragCamera, 0},  // the aim input plays the drag back
  };
  const float pose[6] = {1, 2, 3, 4, 5, 6};
  for (const Case& c : cases) {
    Rig rig;
    ASSERT_TRUE(rig.Start());
    tvMatchNetValues.localStatus = 106.0f;
    tvMatch.replayActive = c.replayActive;
    tvReplay.recordedCameraMode = c.mode;
    tvReplay.presetSwitch = c.presetSwitch;
    std::copy(pose, pose + 6, tvReplay.recordedPose);
    rig.Enter(matchid::kTurnSetUp);  // the turn set up: the camera on the aiming view
    tvObj_SetPosition(kShotCameraNode, 0.0f, 0.0f, 50.0f);  // a return flight has a way to go
    rig.Enter(c.start);
    rig.Frame();
    for (int32_t id : {matchid::kCameraIdle, matchid::kCameraToBall, matchid::kCameraReturn, matchid::kDragCamera})
      EXPECT_EQ(Rig::Active(id), id == c.active) << "mode " << c.mode << " state " << id;
    EXPECT_EQ(tvMatch.replayViewReady, c.viewReady) << "mode " << c.mode;
    if (c.active == matchid::kCameraToBall)
      for (int32_t k = 0; k < 6; ++k) EXPECT_EQ(Rig::Float(matchid::kCameraToPreset, matchword::kPresetTarget + k), pose[k]);
    tvMatchNetValues.localStatus = 0.0f;
    tvMatch.replayActive = tvMatch.replayViewReady = 0;
    tvReplay = ReplayRecord{};
  }
}

}  // namespace rigcase
