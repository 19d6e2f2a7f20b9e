// The standings tab: the board asked for on entry when it has expired, and the play
// button's notice, maintenance warning and match start.
#include "blockfix/probes.h"
#include "engine/globals.h"
#include "engine/plat.h"
#include "engine/handler.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "screens/tournament/schedule.h"
#include "screens/tournament/tournament.h"
#include "testkit/engineinit.h"
#include "testkit/handlerpass.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int32_t kPlay = 18383, kCourse = 1, kHole = 42;

class StandingsTab : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    Tournament_Decls(decls_);
    int32_t n = 0;
    const HandlerDecl* boards = Leaderboard_Decls(&n);
    decls_.insert(decls_.end(), boards, boards + n);
    for (int32_t id : {kRootStateId, kPopupContainerStateId, kScreenHostId, kTournamentBannerId})
      decls_.push_back({id, nullptr, nullptr, 64 * 4});
    for (int32_t b : {kPlay, 17602, 17386}) decls_.push_back({b, nullptr, nullptr, kButtonStateWords * 4});
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvBackend_Reset();
    tvState_Reset();
    guiwriter::Definition d;
    d.Add(1, -1);
    while (d.Count() <= 18400) d.Add(1, 0);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvTour_Reset();
    tvTours.tours.rows.resize(2);
    tvTours.tours.count = 2;
    tvTours.tours.rows[1].courses[0] = kCourse;
    tvTours.tournaments.rows.resize(2);
    tvTours.tournaments.count = 2;
    tvTours.tournaments.rows[1].tour = 1;
    tvTours.stages.rows.resize(3);
    tvTours.stages.count = 3;
    TournamentChannelRecord ch{};
    ch.tournaments[0] = 1, ch.slotCount = 1, ch.stageCount = 2;
    ch.stages[0][0] = 1, ch.stages[1][0] = 2;
    tvTours.channels.assign(1, ch);
    tvTour_AllocScheduleRecords();
    savedCourses_ = tvGameData.courses;
    savedSettings_ = tvGameData.settings;
    tvGameData.courses.rows.assign(2, CourseRow{});
    tvGameData.courses.count = 2;
    tvGameData.courses.rows[kCourse].holes[0] = kHole;
    tvGameData.settings.rows.assign(10, SettingsRow{});
    tvGameData.settings.count = 10;
    tvGameData.settings.rows[9] = {9, 600.0f};
    entry_ = TournamentEntry{};
    entry_.tournamentId = 1;
    entry_.stages[0].stageId = 1;
    entry_.stages[1].stageId = 2;
    slot_ = {0, 1, 0, 0, -1, -1};
    saved_ = {tvUser.tournaments, tvUser.tournamentTypes, tvUser.tournamentCount, tvUser.tournamentTypeCount};
    tvUser.tournaments = &entry_;
    tvUser.tournamentCount = 1;
    tvUser.tournamentTypes = &slot_;
    tvUser.tournamentTypeCount = 1;
    savedOffset_ = tvServerClockOffset;
    // A small server clock: the maintenance time is a float global.
    tvServerClockOffset = 1000 - static_cast<int32_t>(Plat_GetUnixTime());
    W(kTournamentBannerId, kContextSelectedChannel) = 0;
  }
  void TearDown() override {
    tvServerClockOffset = savedOffset_;
    tvUser.tournaments = saved_.entries;
    tvUser.tournamentTypes = saved_.slots;
    tvUser.tournamentCount = saved_.count;
    tvUser.tournamentTypeCount = saved_.typeCount;
    tvGameData.courses = savedCourses_;
    tvGameData.settings = savedSettings_;
    tvGlobalValue_Set(68, 0.0f);
    tvTour_Reset();
    tvBackend_Reset();
    tvGui_Unload();
  }
  // The object's own visibility (the plain fixture objects have no shown parents).
  static bool Visible(int32_t id) {
    const GuiObject* o = tvGui_Object(id);
    return o && o->visible;
  }
  static int32_t& W(int32_t id, int32_t word) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1u)[word]; }
  static void Run(int32_t phase) {
    testkit::RunPass(kStandingsTab, phase);
  }
  // One press of play; the pop-up it asks for (-1 none).
  static int32_t Press() {
    W(kPopupContainerStateId, kHostRequestedPanel) = -1;
    W(kPlay, kBtnClicked) = 1;
    Run(kPhaseUpdate);
    W(kPlay, kBtnClicked) = 0;
    return W(kPopupContainerStateId, kHostRequestedPanel);
  }
  static TournamentLeaderboardPollState& Boards() {
    return *PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
  }

  std::vector<HandlerDecl> decls_;
  TournamentEntry entry_{};
  TournamentTypeSlot slot_{};
  GameTable<CourseRow> savedCourses_;
  GameTable<SettingsRow> savedSettings_;
  int32_t savedOffset_ = 0;
  struct {
    TournamentEntry* entries;
    TournamentTypeSlot* slots;
    int32_t count, typeCount;
  } saved_{};
};

// Closing entry gives the notice and picks nothing; maintenance within the configured
// lead warns on the first press of a visit only; otherwise the match start pop-up opens.
TEST_F(StandingsTab, PlayGivesTheNoticeTheWarningOnceOrTheMatchStart) {
  struct Case {
    const char* name;
    int32_t toClose;
    float maintenanceIn;  // seconds from now; 0 none
    int32_t course;       // the tour's course (0: no hole to pick)
    int32_t first, second;
  } cases[] = {
      {"entry closing", 0, 0, kCourse, 1892, 1892},
      {"maintenance soon", 3600, 100, kCourse, 1792, -1},
      {"maintenance later", 3600, 1000, kCourse, kGameStartPopup, kGameStartPopup},
      {"maintenance begun", 3600, -10, kCourse, kGameStartPopup, kGameStartPopup},
      {"no hole", 3600, 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvTour_ScheduleRecord(0)->toClose = c.toClose;
    tvGlobalValue_Set(68, c.maintenanceIn != 0 ? static_cast<float>(GetServerTime()) + c.maintenanceIn : 0.0f);
    tvTours.tours.rows[1].courses[0] = c.course;
    W(kPickTournamentHoleId, kPickFound) = -1;
    W(kPlay, kBtnBlocked) = 0;
    Run(kPhaseEnter);
    EXPECT_EQ(Press(), c.first);
    EXPECT_EQ(Press(), c.second);
    // Closing entry blocks play; otherwise the list unblocks it once the board is in.
    if (c.toClose < 1) {
      EXPECT_EQ(W(kPlay, kBtnBlocked), 1);
      EXPECT_EQ(W(kPickTournamentHoleId, kPickFound), -1);
    }
    if (c.first == kGameStartPopup) {
      EXPECT_EQ(W(kPickTournamentHoleId, kPickHole), kHole);
    }
    Run(kPhaseExit);
    // A new visit warns again.
    Run(kPhaseEnter);
    EXPECT_EQ(Press(), c.first);
    Run(kPhaseExit);
  }
}

// The board is asked for on entry only when its refresh countdown has run out; the first
// stage shows the round markers.
TEST_F(StandingsTab, TheEntryAsksForAnExpiredBoard) {
  struct Case {
    float countdown;
    int32_t stage;
    bool request, markers;
  } cases[] = {{0.0f, 0, true, true}, {4.0f, 1, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stage);
    Boards().refreshCountdown[0] = c.countdown;
    slot_.stage = c.stage;
    const int32_t pending = Boards().pendingCount;
    Run(kPhaseEnter);
    EXPECT_EQ(Boards().pendingCount - pending, c.request ? 1 : 0);
    EXPECT_EQ(Visible(18343), c.markers);
    EXPECT_TRUE(Visible(17429));
    Run(kPhaseExit);
    EXPECT_FALSE(Visible(17429));
  }
}

}  // namespace
