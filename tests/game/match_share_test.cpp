// The share screen after a match (2246-2249) on the match rig: the flash, the way the shot
// is found and shown, the analytics events with their JSON, the achievement and the buttons.
#include "net/backend/share.h"

#include "HOST/screenrecorder.h"
#include "HOST/settings.h"
#include "engine/doc.h"
#include "engine/plat.h"
#include "engine/trackedlist.h"
#include "game/data/clansummary.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/match/leave.h"
#include "game/match/matchdoor.h"
#include "game/match/matchstates.h"
#include "game/match/replay.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/query.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "matchrig/matchrig.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using namespace share;

constexpr const char* kMe = "us-east-1:me";

int32_t g_status = -1, g_unlocks = 0;

// The cursor of a replay of shot row `row` whose shot has flown, as the share screen finds
// it (-1: none loaded).
void SetReplayed(int32_t row) {
  ReplayCursor* c = tvReplay_Cursor();
  ASSERT_NE(c, nullptr);
  c->cursor = row < 0 ? -1 : 1;
  c->row = row < 0 ? 0 : row;
  tvMatch.replayActive = row < 0 ? 0 : 1;
  tvMatch.shotFired = row < 0 ? 0 : 1;
}

class ShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    matchrig::Rig::SetUpLocalMatch();
    Startup_SetUserId(kMe);
    tvGlobalValue_Set(kSharingGlobal, 1.0f);
    SetReplayed(-1);
    tvUser.shotCount = 0;
    tvStr_Assign(&tvMatchPlayers[0].name, "Ann");
    tvStr_Assign(&tvMatchPlayers[1].name, "Ben");
    g_status = -1;
    g_unlocks = 0;
    MatchBackendDoor door = tvMatch_BackendDoor();
    door.achievementStatus = [](int32_t id) { return id == kShareAchievement ? g_status : 3; };
    door.unlockAchievement = [](int32_t id) { g_unlocks += id == kShareAchievement ? 1 : 100; };
    tvMatch_SetBackendDoor(door);
  }
  void TearDown() override { tvUser.shotCount = 0; }

  // The hole's best shot: the shot just played.
  static void PlayedShot(int32_t kind, int32_t taker, int32_t strokes) {
    tvMatch.bestShot = {taker, taker == 0 ? 1 : 0, strokes, matchrig::kHole, kind, 10.0f};
  }
  // One compact row of the shot just played (player 0, 2 strokes on the rig's hole).
  static void CompactRow(const char* id, int32_t taker, int32_t score) {
    CompactShots* c = CompactShotsState();
    ASSERT_NE(c, nullptr);
    ShotRow* rows = GrowList<ShotRow>(&c->rows, c->rowCount + 1, "test compact shots");
    ASSERT_NE(rows, nullptr);
    ShotRow& r = rows[c->rowCount++];
    tvStr_Assign(&r.shotId, id);
    r.holeId = matchrig::kHole;
    r.shotTaker = taker;
    r.players[taker].score = score;
    tvStr_Assign(&r.players[0].userId, kMe);
    tvStr_Assign(&r.players[1].userId, "other");
  }
  // count stored shots of the user.
  static void StoredShots(int32_t count) {
    int32_t rows = count + 1;
    ASSERT_TRUE(tvBackend_GrowList(&tvUser.shots, &tvUser.shotCapacity, &rows, "test shots"));
    for (int32_t i = 0; i < count; ++i) {
      ShotRow& r = tvUser.shots[i];
      r.holeId = matchrig::kHole;
      r.tierId = tvMatch.tour;
      tvStr_Assign(&r.shotId, ("s" + std::to_string(i)).c_str());
      tvStr_Assign(&r.players[0].userId, kMe);
      tvStr_Assign(&r.players[0].name, "Ann");
      r.players[0].score = 2;
    }
    tvUser.shotCount = count;
  }
  int32_t Current() const { return rig_.Current(matchid::kMatchContainer); }
  static std::string Calls() {
    std::string all;
    for (int32_t i = 0; i < tvBackend.server.NumMessages; ++i) all += tvBackend.server.BatchQueue[i];
    return all + tvBackend.server.OpenBatch;
  }
  static int32_t Count(const std::string& text, const std::string& part) {
    int32_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  // A local match whose best shot is the player's own stored one, the screen to leave for
  // 1680 (the chat).
  void OwnShotMatch() {
    ASSERT_TRUE(rig_.Start());
    matchrig::Rig::SetUpLocalMatch();
    tvGlobalValue_Set(kSharingGlobal, 1.0f);
    StoredShots(1);
    SetReplayed(0);
    PlayedShot(0, 0, 2);
    rig_.SetWord(kScreen, kLeaveScreen, 1680);
  }
  // Runs until the side panel has opened.
  void OpenScreen() {
    rig_.Enter(kScreen);
    rig_.Frames(40);
    ASSERT_EQ(Current(), kScreen);
  }
  matchrig::Rig rig_;
};

// The names go through the escaper: the data parses back to the same texts.
TEST_F(ShareTest, TheShareJsonKeepsQuotedNamesAndParsesBack) {
  ShareJsonValues v;
  v.featuredKind = 4;
  v.shootout = true;
  v.shotNumber = 1;
  v.par = 3;
  v.tourId = 7;
  v.tourName = "The \"Old\" Tour";
  v.courseId = 2;
  v.courseName = "C:\\Links\\";
  v.holeId = 12;
  v.holeName = "Hole \"7\" \\ \n end";
  v.fromCompactShots = true;
  v.gameMode = 3;
  v.ballInHole = false;
  const std::string json = ShareJson_Build(v);
  EXPECT_EQ(json,
            R"({"contentTypeCategory":"Shot","contentType":"ShotOfTheRound","isShootout":true,"shotNumber":1,)"
            R"("par":3,"tourId":7,"tourName":"The \"Old\" Tour","courseId":2,"courseName":"C:\\Links\\",)"
            R"("holeId":12,"holeName":"Hole \"7\" \\ \n end","shareMethod":"unknowable","triggerTypeCode":23,)"
            R"("triggerTypeDescription":"ShotOfTheRound","gameMode":3,"gotBallInHole":false})");
  ASSERT_TRUE(tvDoc_LoadText(0, json.c_str()));
  DynString s{};
  const std::pair<const char*, std::string> names[] = {
      {"tourName", v.tourName}, {"courseName", v.courseName}, {"holeName", v.holeName}};
  for (const auto& [member, text] : names) {
    tvDoc_ChildTextInto(0, 0, member, &s);
    EXPECT_EQ(tvStr_Text(&s), text) << member;
  }
  tvStr_Free(&s);
  tvDoc_Close(0);
}

// Sharing off, or nothing to show, leaves at once through 2251 to the screen of word 14.
TEST_F(ShareTest, NoShotOrSharingOffLeavesAtOnce) {
  struct Case {
    float sharing;
    int32_t stored;
    const char* why;
  } const cases[] = {{0.0f, 1, "sharing off"}, {2.0f, 1, "sharing not 1"}, {1.0f, 0, "no shots at all"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ASSERT_TRUE(rig_.Start());
    matchrig::Rig::SetUpLocalMatch();
    tvGlobalValue_Set(kSharingGlobal, c.sharing);
    StoredShots(c.stored);
    SetReplayed(0);
    PlayedShot(0, 0, 2);
    rig_.SetWord(kScreen, kLeaveScreen, 1118);
    rig_.Enter(kScreen);
    rig_.Frame();
    EXPECT_EQ(Current(), matchid::kLeaveMatch);
    EXPECT_EQ(rig_.Word(matchid::kLeaveMatch, leaveword::kScreen), 1118);
  }
}

// A featured shot joins the ShotRow list: entry 0 of an empty list (count 1), else the
// spare entry after the last, with the count left as it was.
TEST_F(ShareTest, AFeaturedShotIsAppendedWithoutRaisingTheCount) {
  struct Case {
    int32_t stored, index, count;
  } const cases[] = {{0, 0, 1}, {3, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ASSERT_TRUE(rig_.Start());
    matchrig::Rig::SetUpLocalMatch();
    tvGlobalValue_Set(kSharingGlobal, 1.0f);
    StoredShots(c.stored);
    CompactRow("other-hole", 0, 2);
    CompactShotsState()->rowCount = 0;  // the list is rebuilt below
    CompactRow("x", 1, 2);              // the other taker
    CompactRow("featured", 0, 2);
    PlayedShot(8, 0, 2);
    // A cursor an earlier replay's match left loaded does not name this match's shot.
    SetReplayed(0);
    tvMatch.replayActive = 0;
    rig_.Enter(kScreen);
    EXPECT_EQ(Current(), kScreen);
    EXPECT_EQ(rig_.Word(kScreen, kCompactIndex), 1);
    EXPECT_EQ(rig_.Word(kScreen, kFeatured), 1);
    EXPECT_EQ(rig_.Word(kScreen, kShotIndex), c.index);
    EXPECT_EQ(tvUser.shotCount, c.count);
    ASSERT_GT(tvUser.shotCapacity, c.index);
    const ShotRow& row = tvUser.shots[c.index];
    EXPECT_STREQ(tvStr_Text(&row.shotId), "featured");
    EXPECT_EQ(row.tierId, tvMatch.tour);
    EXPECT_STREQ(tvStr_Text(&row.players[1].name), "Ben");
    EXPECT_EQ(rig_.Text(kNameText), "Ann");
    EXPECT_EQ(rig_.Text(kDescText), tvGameText(442));  // a hole in one
  }
}

// Event 263 on a shown shot that may be shared, event 76 on the recorded video's preview:
// they differ in isShootout (263 also wants a score of 1 or less) and gotBallInHole (263
// reads the entry, 76 the match).
TEST_F(ShareTest, OfferedAndSharedEventsDifferAsTheirRulesSay) {
  StoredShots(1);
  ShotRow& row = tvUser.shots[0];
  row.players[0].score = 2;
  row.ballInHole = 0;
  tvMatchPlayers[0].holed = 1;
  SetReplayed(0);
  PlayedShot(0, 0, 2);
  rig_.SetWord(kScreen, kShareOffered, 1);
  const HoleRow* hole = tvGameData.holes.Get(matchrig::kHole);
  ASSERT_NE(hole, nullptr);
  const bool par3 = hole->par <= 3;
  ShareJsonValues offered, shared;
  OpenScreen();
  ASSERT_TRUE(ShareJson_Values(kEventOffered, &offered));
  ASSERT_TRUE(ShareJson_Values(kEventShared, &shared));
  EXPECT_FALSE(offered.shootout);  // a score of 2
  EXPECT_EQ(shared.shootout, par3);
  EXPECT_FALSE(offered.ballInHole);
  EXPECT_TRUE(shared.ballInHole);
  EXPECT_FALSE(offered.fromCompactShots);
  EXPECT_EQ(offered.par, hole->par);
  EXPECT_EQ(offered.shotNumber, 2);
  // The screen sent 263 on enter (video sharing is on in the host).
  const std::string calls = Calls();
  EXPECT_EQ(Count(calls, "\"EventCode\":263"), 1) << calls;
  EXPECT_NE(calls.find("\"triggerTypeCode\":14"), std::string::npos);
}

// The preview of a recorded replay: shown, event 76, and achievement 33 while its status
// is 1 or less; the request ends with it.
TEST_F(ShareTest, TheAchievementIsAskedOnlyAtStatusOneOrBelow) {
  StoredShots(1);
  SetReplayed(0);
  PlayedShot(0, 0, 2);
  OpenScreen();
  for (const auto& [status, unlocks] : std::vector<std::pair<int32_t, int32_t>>{{-1, 1}, {0, 1}, {1, 1}, {2, 0}, {3, 0}}) {
    SCOPED_TRACE(status);
    g_status = status;
    g_unlocks = 0;
    const int32_t before = Count(Calls(), "\"EventCode\":76");
    Plat_StartScreenRecording();
    Plat_StopScreenRecording();
    ASSERT_EQ(Plat_HasRecordingPreview(), 1);
    rig_.SetWord(kScreen, kShareVideo, 1);
    rig_.Frame();
    EXPECT_EQ(g_unlocks, unlocks);
    EXPECT_EQ(rig_.Word(kScreen, kShareVideo), 0);
    EXPECT_EQ(Count(Calls(), "\"EventCode\":76"), before + 1);
  }
}

// The flash fades the result panel's first child out in 0.375 s and opens the share screen
// with word 14 = 1327.
TEST_F(ShareTest, TheFlashFadesThenOpensTheShareScreen) {
  StoredShots(1);
  SetReplayed(0);
  PlayedShot(0, 0, 2);
  rig_.Enter(kFlash);
  ASSERT_EQ(Current(), kFlash);
  const int32_t child = tvObj_GetFirstChild(kFlashObject);
  ASSERT_GT(child, 0);
  EXPECT_TRUE(rig_.Shown(kFlashObject));
  float last = rig_.Alpha(child);
  EXPECT_GT(last, 0.9f);
  int32_t frames = 1;
  for (; frames < 60 && Current() == kFlash; ++frames) {
    rig_.Frame();
    if (Current() != kFlash) break;
    EXPECT_LE(rig_.Alpha(child), last);
    last = rig_.Alpha(child);
  }
  EXPECT_NEAR(frames, 23, 2);  // 0.375 s of 60 frames a second
  EXPECT_LT(last, 0.1f);
  rig_.Frame();
  EXPECT_EQ(Current(), kScreen);
  EXPECT_EQ(rig_.Word(kScreen, kLeaveScreen), kFlashLeaveScreen);
  EXPECT_FALSE(rig_.Shown(kFlashObject));
}

// Close leaves through 2251 to word 14's screen; replay and share go to 2249 (share records
// it), each once the side panel has closed; a share-video request without a preview ends
// with the screen.
TEST_F(ShareTest, TheButtonsRouteOnceThePanelHasClosed) {
  struct Case {
    int32_t button, next, record;
  } const cases[] = {{kCloseButton, matchid::kLeaveMatch, 0}, {kReplayButton, kReplay, 0}, {kShareButton, kReplay, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    ASSERT_NO_FATAL_FAILURE(OwnShotMatch());
    OpenScreen();
    EXPECT_EQ(rig_.Word(kSidePanel, kPanelTween + 1), 2);  // open
    rig_.SetWord(matchid::kTurnSetUp, 22, 0);
    // A recorded replay whose preview never came: its request ends with the screen, so a
    // later visit shows no old preview.
    host::ScreenRecorder::SetStopResult({0, "", false});
    Plat_StartScreenRecording();
    Plat_StopScreenRecording();
    ASSERT_EQ(Plat_HasRecordingPreview(), 0);
    rig_.SetWord(kScreen, kShareVideo, 1);
    rig_.SetWord(c.button, kBtnClicked, 1);
    rig_.ClearStatePath();
    rig_.Frame();
    EXPECT_EQ(rig_.Word(kSidePanel, kPanelOpen), 0);
    EXPECT_EQ(Current(), kScreen) << "the panel closes first";
    rig_.Frames(40);
    ASSERT_FALSE(rig_.StatePath().empty());
    EXPECT_EQ(rig_.StatePath()[0], c.next);
    EXPECT_EQ(rig_.Word(matchid::kTurnSetUp, 22), c.record);
    if (c.next == matchid::kLeaveMatch) {
      EXPECT_EQ(rig_.Word(matchid::kLeaveMatch, leaveword::kScreen), 1680);
    }
    EXPECT_EQ(rig_.Word(kScreen, kShareVideo), 0);
    EXPECT_EQ(ClosingPanelCount, 0) << "every closing counted back";
  }
}

// A clan member's own shot: the share button asks for the clan share pop-up 2089 instead of
// recording the replay.
TEST_F(ShareTest, AClanMembersShareAsksForTheClanSharePopup) {
  ASSERT_NO_FATAL_FAILURE(OwnShotMatch());
  tvUserClan.inClan = 1;
  OpenScreen();
  rig_.SetWord(matchid::kTurnSetUp, 22, 0);
  rig_.SetWord(kShareButton, kBtnClicked, 1);
  rig_.Frame();
  EXPECT_EQ(rig_.Word(kPopupContainerStateId, kHostRequestedPanel), kShareHub);
  EXPECT_EQ(rig_.Word(matchid::kTurnSetUp, 22), 0) << "no recording";
  EXPECT_EQ(Current(), kScreen);
  tvUserClan.inClan = 0;
}

// The replay state waits for the transition, then fetches the share screen's shot.
TEST_F(ShareTest, TheReplayStateFetchesTheSharedShot) {
  host::Settings_Set("replay.host", "https://replays.example.test/");
  host::Settings_Set("replay.bucket", "shots");
  StoredShots(2);
  rig_.SetWord(kScreen, kShotIndex, 1);
  // A cursor an earlier replay's match left loaded is not this screen's shot: not restarted.
  SetReplayed(0);
  tvMatch.replayActive = 0;
  tvMatchTransition.level = 0.0f;
  rig_.Enter(kReplay);
  rig_.Frames(60);
  EXPECT_EQ(rig_.Word(kReplay, kReplayStarted), 1);
  ASSERT_NE(ShotDetail(), nullptr);
  EXPECT_EQ(ShotDetail()->replayFile, 2);
  EXPECT_EQ(tvMatch.replayActive, 0);
}

}  // namespace
