// The share screen after a match, the game started cold against the local backend peer:
// the featured shot of the round comes with the user data, the result's leave button goes
// through the flash to the share screen, which reports the offer (event 263, its names
// escaped), then on a recorded video's preview event 76 and achievement 33.
#include "coldstart/coldstart.h"

#include "HOST/application.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/settings.h"
#include "game/match/leave.h"
#include "game/match/matchstates.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "engine/plat.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/data/tours.h"
#include "game/sim/holescene.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "net/backend/share.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kContainer = 2132, kHome = 1118, kResult = 2215;
constexpr int32_t kEventTitle = 2149, kTurn = 2153;
constexpr int kBudgetMs = 60'000;

class ShareE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.extraSettings.emplace_back("http.max_timeout_ms", "1500");
    rig.sceneHole = true;
    std::string why;
    ASSERT_TRUE(rig.Up(&why)) << why;
    ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kHome); }, kBudgetMs)) << EventText();
    rig.ClearEvents();
  }
  void TearDown() override { Plat_SetStoredString("SentShotData", ""); }
  std::string EventText() const {
    const StateRecord* container = tvState_Record(kContainer);
    std::string out = "match state " + std::to_string(container ? container->current : -1) + "; events: ";
    for (const std::string& e : rig.Events()) out += e + "; ";
    const std::vector<std::string> lines = log.Lines();
    out += "\nlog:\n";
    for (size_t i = lines.size() > 30 ? lines.size() - 30 : 0; i < lines.size(); ++i) out += lines[i] + "\n";
    return out;
  }
  // The data of the analytics events of a code, as the peer received them.
  std::vector<std::string> EventData(int code) const {
    std::vector<std::string> out;
    const std::string tag = "\"EventCode\":" + std::to_string(code) + ",";
    for (const backendpeer::Call& c : rig.peer.CallsOf("Analytics/Event"))
      if (c.rawData.find(tag) != std::string::npos) out.push_back(c.rawData);
    return out;
  }
  // The match container's sub-states as they change, noted by the waits below.
  void NotePath() {
    const StateRecord* c = tvState_Record(kContainer);
    const int32_t now = c ? c->current : -1;
    if (path.empty() || path.back() != now) path.push_back(now);
  }
  bool PathHas(const std::vector<int32_t>& expected) const {
    size_t at = 0;
    for (int32_t id : path)
      if (at < expected.size() && id == expected[at]) ++at;
    return at == expected.size();
  }
  std::string PathText() const {
    std::string out;
    for (int32_t id : path) out += std::to_string(id) + " ";
    return out;
  }
  std::vector<int32_t> path;
  testkit::LogCapture log;
  coldstart::Rig rig;
};

TEST_F(ShareE2e, AFeaturedShotIsOfferedAndShared) {
  // The featured shot of the round: the user's own hole in one on the scene hole.
  const std::string me = Startup_UserId();
  rig.peer.SetAnswer("User/GetUserData",
                     R"({"UserData":{"CompactShots":[{"Id":"sotr-1","HoleId":2,"ShotTaker":0,"Player0UserId":")" + me +
                         R"(","Player0Score":1,"Player1UserId":"rival","Player1Score":3}]}})");
  // Into a match on the scene hole, as the golden-shot event starts one.
  RequestGoldenShotHole(2, 1);
  ASSERT_TRUE(rig.RunUntil([&] { return tvState_IsActive(kEventTitle) || tvState_IsActive(kTurn); }, kBudgetMs))
      << EventText();
  // The title opened the golden-shot prize screen over the hole: put away, as the player's
  // choice would, so that the screens below take the taps.
  tvHandler_StateAtLeast(kPopupContainerStateId, kPendRequested + 1)[kPendRequested] = 0;
  ASSERT_TRUE(rig.RunUntil([] { return !tvState_IsActive(1876); }, kBudgetMs)) << EventText();
  SendCompactShotsRequest();
  ASSERT_TRUE(rig.RunUntil(
      [&] {
        tvHandler_CallById(kCompactShotsPollerId);
        return CompactShotsState() && CompactShotsState()->rowCount == 1;
      },
      kBudgetMs))
      << EventText();
  // Outside names with quotes and backslashes in the tour, course and hole the shot names.
  tvMatch.tour = 1;
  TourRow* tour = tvTours.tours.Get(1);
  HoleRow* hole = tvGameData.holes.Get(2);
  const int32_t course = FindCourseOfHole(2);
  CourseRow* courseRow = tvGameData.courses.Get(course);
  ASSERT_TRUE(tour && hole && courseRow);
  tvStr_Assign(&tour->name, "The \"Old\" Tour");
  tvStr_Assign(&courseRow->name, "C:\\Links\\");
  tvStr_Assign(&hole->name, "Hole \"7\" \\ end");
  tvGlobalValue_Set(share::kSharingGlobal, 1.0f);
  tvMatch.bestShot = {0, 1, 1, 2, 8, 100.0f};  // a hole in one: shot of the round kind 8
  tvMatchPlayers[0].holed = 1;
  int32_t* screen = tvHandler_StateAtLeast(share::kScreen, share::kScreenWords);
  ASSERT_NE(screen, nullptr);
  screen[share::kShareOffered] = 1;  // a match ended before in this session
  rig.ClearEvents();
  tvState_RequestSwitch(0, kResult);
  ASSERT_TRUE(rig.RunUntil([&] { NotePath(); return rig.StateActive(kResult); }, kBudgetMs)) << EventText();
  NotePath();
  // The result's way out (its leave button asks the same switch).
  tvState_RequestSwitch(0, 2246);
  ASSERT_TRUE(rig.RunUntil([&] { NotePath(); return !EventData(share::kEventOffered).empty(); }, kBudgetMs))
      << EventText();
  EXPECT_TRUE(PathHas({kResult, share::kFlash, share::kScreen})) << PathText();
  EXPECT_EQ(screen[share::kLeaveScreen], share::kFlashLeaveScreen);
  const std::string expected =
      R"({"contentTypeCategory":"Shot","contentType":"ShotOfTheRound","isShootout":)" +
      std::string(hole->par <= 3 ? "true" : "false") + R"(,"shotNumber":1,"par":)" + std::to_string(hole->par) +
      R"(,"tourId":1,"tourName":"The \"Old\" Tour","courseId":)" + std::to_string(course) +
      R"(,"courseName":"C:\\Links\\","holeId":2,"holeName":"Hole \"7\" \\ end","shareMethod":"unknowable",)"
      R"("triggerTypeCode":23,"triggerTypeDescription":"ShotOfTheRound","gameMode":0,"gotBallInHole":false})";
  const std::vector<std::string> offered = EventData(share::kEventOffered);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_NE(offered[0].find("\"Data\":" + expected), std::string::npos) << offered[0];
  EXPECT_TRUE(rig.peer.CallsOf("User/UnlockAchievement").empty());
  // The replay was recorded: once its preview exists, event 76 and achievement 33.
  Plat_StartScreenRecording();
  Plat_StopScreenRecording();
  screen[share::kShareVideo] = 1;
  ASSERT_TRUE(rig.RunUntil(
      [&] { return !EventData(share::kEventShared).empty() && !rig.peer.CallsOf("User/UnlockAchievement").empty(); },
      kBudgetMs))
      << EventText();
  EXPECT_NE(EventData(share::kEventShared)[0].find("\"gotBallInHole\":true"), std::string::npos);
  EXPECT_EQ(rig.peer.CallsOf("User/UnlockAchievement")[0].data, "{\"Id\":33}");
  // The player taps the close button: the panel closes and the match leaves through
  // 2251 for the screen the flash chose.
  // Nothing leaves on its own: the tap does it.
  for (int i = 0; i < 30; ++i) rig.Frame();
  ASSERT_TRUE(coldstart::WritePicture("share_screen.png"));
  ASSERT_FALSE(rig.StateActive(matchid::kLeaveMatch));
  ASSERT_TRUE(rig.Tap(share::kCloseButton));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(matchid::kLeaveMatch); }, kBudgetMs)) << EventText();
  const int32_t* leave = tvHandler_StateById(matchid::kLeaveMatch);
  ASSERT_NE(leave, nullptr);
  EXPECT_EQ(leave[leaveword::kScreen], share::kFlashLeaveScreen);
}

}  // namespace
