// The channels' schedule records, the stage timer and the hole choice in the menu-screen rig.
#include "screenrig/screenrig.h"

#include "engine/update.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/numberformat.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "screens/home/home.h"
#include "screens/tournament/schedule.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using screenrig::Rig;

// One channel of two stages (ids 1 and 2, ten-minute rounds, three rounds each) on
// tournament 1 of type 1, tour 1; the user's entry sits on stage 0, round 0.
class Schedule : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.Start());
    // Entry closes with the round's end.
    hadLead_ = tvGlobalValue_Find(126, &lead_);
    tvGlobalValue_Set(126, 0.0f);
    savedCourses_ = tvGameData.courses;
    tvTours.tournaments.rows.resize(2);
    tvTours.types.rows.resize(2);
    tvTours.stages.rows.resize(3);
    tvTours.tours.rows.resize(2);
    tvTours.tournaments.rows[1].tournamentType = 1;
    tvTours.tournaments.rows[1].tour = 1;
    start_ = Rig::Now() + 1000;
    tvTours.types.rows[1].startTime = start_;
    for (int32_t s = 1; s <= 2; ++s) {
      tvTours.stages.rows[static_cast<size_t>(s)].roundDuration = 600;
      tvTours.stages.rows[static_cast<size_t>(s)].numberOfRounds = 3;
      tvTours.stages.rows[static_cast<size_t>(s)].numberOfGames = 8;
    }
    TournamentChannelRecord ch{};
    ch.tournaments[0] = 1, ch.slotCount = 1, ch.stageCount = 2;  // the user's slot 0
    ch.stages[0][0] = 1, ch.stages[0][1] = 0, ch.stages[0][2] = 1800;
    ch.stages[1][0] = 2, ch.stages[1][1] = 1800, ch.stages[1][2] = 3600;
    tvTours.channels.push_back(ch);
    tvTour_AllocScheduleRecords();
    entries_ = std::make_unique<TournamentEntry[]>(1);
    entries_[0].tournamentId = 1;
    tvUser.tournaments = entries_.get();
    tvUser.tournamentCount = 1;
    slots_[0] = {0, 1, 0, 0, -1, -1};
    tvUser.tournamentTypes = slots_;
    tvUser.tournamentTypeCount = 2;
  }
  void TearDown() override {
    tvTour_Reset();
    if (hadLead_) tvGlobalValue_Set(126, lead_);
    tvGameData.courses = savedCourses_;
    tvUser.tournamentTypes = nullptr;
    tvUser.tournamentTypeCount = 0;
    tvUser.tournaments = nullptr;
    tvUser.tournamentCount = 0;
    tvUpdate_SetState(0);
  }
  // The countdowns at second `at` with a computed stage and round, then one refresh.
  const TournamentScheduleRecord& RefreshAt(int32_t at, int32_t stage, int32_t round, int32_t received = 1) {
    TournamentCountdownState* s = TournamentCountdownRecord();
    EXPECT_NE(s, nullptr);
    s->lastSecond = at;
    s->channels[0].stageComputed = stage;
    s->channels[0].roundComputed = round;
    s->channels[0].received = received;
    UpdateTournamentScheduleRecord(1, 0);
    return *tvTour_ScheduleRecord(0);
  }
  Rig rig;
  int32_t start_ = 0;
  bool hadLead_ = false;
  float lead_ = 0;
  TournamentTypeSlot slots_[2] = {};
  std::unique_ptr<TournamentEntry[]> entries_;
  GameTable<CourseRow> savedCourses_;
};

TEST_F(Schedule, SecondsLeftRoundUpToMinutesAndEntryStaysOpenAfterTheStart) {
  const struct {
    int32_t at, round, left, toClose;
  } cases[] = {
      {-61, 0, 120, 420},  // before the start: entry closes 300 s after it
      {-1, 0, 60, 360},
      {539, 0, 120, 120},  // 61 s left in round 0
      {600, 1, 600, 600},
      {1799, 2, 60, 60},
  };
  for (const auto& c : cases) {
    const TournamentScheduleRecord& r = RefreshAt(start_ + c.at, 0, c.round);
    EXPECT_EQ(r.left, c.left) << c.at;
    EXPECT_EQ(r.toClose, c.toClose) << c.at;
    EXPECT_EQ(r.closingSoon, c.toClose < 1800 ? 1 : 0) << c.at;
    EXPECT_EQ(r.end, start_ + 3600);
    EXPECT_EQ(r.stageId, 1);
  }
  // No time left stops the pulse.
  RefreshAt(start_ + 1790, 0, 2);
  tvTour_ScheduleRecord(0)->pulsePhase = 3.0f;
  const TournamentScheduleRecord& r = RefreshAt(start_ + 1800, 0, 2);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.pulsePhase, 3.0f);
}

TEST_F(Schedule, TheTextChangesOnlyPerMinuteOrRound) {
  RefreshAt(start_ + 100, 0, 0);
  const struct {
    int32_t at, round, changed;
  } steps[] = {{101, 0, 0}, {119, 0, 0}, {120, 0, 1}, {121, 0, 0}, {121, 0, 0}, {600, 1, 1}};
  for (const auto& s : steps) EXPECT_EQ(RefreshAt(start_ + s.at, 0, s.round).textChanged, s.changed) << s.at;
  // While user data is awaited the times stay; the flags clear.
  const TournamentScheduleRecord& r = RefreshAt(start_ + 1300, 0, 2, 0);
  EXPECT_EQ(r.round, 1);
  EXPECT_EQ(r.textChanged, 0);
}

TEST_F(Schedule, AStageWithoutARoundLengthIsRoundZeroThroughout) {
  tvTours.stages.rows[1].roundDuration = 0;
  int32_t stage = -1, round = -1;
  TournamentStageAndRound(0, 1500, &stage, &round);
  EXPECT_EQ(stage, 0);
  EXPECT_EQ(round, 0);
  const TournamentScheduleRecord& r = RefreshAt(start_ + 1500, stage, round);
  EXPECT_EQ(r.roundStart, start_);
  EXPECT_EQ(r.roundEnd, start_);
  // The timer divides nothing: the one round has no time left.
  Rig::SetWord(Rig::kLeagueWidget, 0, 0);
  Rig::SetWord(Rig::kLeagueWidget, 1, Rig::kLeagueWidgetText);
  Rig::SetWord(Rig::kLeagueWidget, 2, 0);
  ShowTournamentStageTimer(Rig::kLeagueWidget, 1, 1, 0);
  EXPECT_EQ(Rig::Text(Rig::kLeagueWidgetText), std::string(tvGameText(1240)) + FormatDurationText(0, 3));
}

TEST_F(Schedule, TheStageTimerTextFollowsTheStage) {
  Rig::SetWord(Rig::kLeagueWidget, 0, 0);
  Rig::SetWord(Rig::kLeagueWidget, 1, Rig::kLeagueWidgetText);
  Rig::SetWord(Rig::kLeagueWidget, 2, Rig::kLeagueWidgetIcon);
  const struct {
    int32_t at, stage, round, stageId, textId, seconds;  // seconds -1: no duration
  } cases[] = {
      {-100, 0, 0, 1, 1199, 120},   // first stage not begun: time to its start
      {-100, 0, 0, 2, 1105, 1920},  // a later stage not begun
      {100, 0, 0, 1, 1106, 540},    // entry closes with the round
      {1300, 0, 2, 1, 1106, 540},   // the stage's last round, a later stage follows
      {3100, 1, 2, 2, 1198, 540},   // the channel's last round
      {1900, 1, 0, 1, 1160, -1},    // stage over, a later one follows
      {3700, 1, 2, 2, 1113, -1},    // all over
  };
  for (const auto& c : cases) {
    RefreshAt(start_ + c.at, c.stage, c.round);
    ShowTournamentStageTimer(Rig::kLeagueWidget, c.stageId, 1, 0);
    std::string want = tvGameText(c.textId);
    if (c.seconds >= 0) want += FormatDurationText(c.seconds, 3);
    EXPECT_EQ(Rig::Text(Rig::kLeagueWidgetText), want) << c.at << " " << c.stageId;
  }
  // A stage absent from the channel draws nothing; without a change nothing is redrawn.
  tvObj_SetText(Rig::kLeagueWidgetText, "kept", 1);
  RefreshAt(start_ + 3700, 1, 2);
  ShowTournamentStageTimer(Rig::kLeagueWidget, 9, 1, 0);
  ShowTournamentStageTimer(Rig::kLeagueWidget, 1, 0, 0);
  EXPECT_EQ(Rig::Text(Rig::kLeagueWidgetText), "kept");
}

TEST_F(Schedule, TheHoleChoiceTakesTheLeastPlayedCandidate) {
  // Tour 1 plays courses 1 and 2; hole 2 is on both.
  tvGameData.courses.rows.resize(3);
  tvGameData.courses.rows[1].holes[0] = 1, tvGameData.courses.rows[1].holes[3] = 2;
  tvGameData.courses.rows[2].holes[0] = 2, tvGameData.courses.rows[2].holes[8] = 3;
  tvTours.tours.rows[1].courses[0] = 1, tvTours.tours.rows[1].courses[3] = 2;
  TournamentRound& round = entries_[0].stages[0].rounds[0];
  for (int32_t want : {1, 2, 3, 1, 2, 3}) {
    PickTournamentHole(0);
    ASSERT_EQ(Rig::Word(kPickTournamentHoleId, kPickFound), 1);
    EXPECT_EQ(Rig::Word(kPickTournamentHoleId, kPickHole), want) << round.holeCount;
    EXPECT_EQ(Rig::Word(kPickTournamentHoleId, kPickChannel), 0);
    round.holes[round.holeCount++] = {want, 4};
  }
  // A hole count past the round's rows reads only its rows.
  round.holeCount = 1 << 20;
  PickTournamentHole(0);
  EXPECT_EQ(Rig::Word(kPickTournamentHoleId, kPickFound), 1);
  round.holeCount = 0;

  // No entry leaves words 0-19; no candidate chooses no hole.
  for (int32_t w = 0; w < 20; ++w) Rig::SetWord(kPickTournamentHoleId, w, 77);
  slots_[0].entryIndex = -1;
  PickTournamentHole(0);
  EXPECT_EQ(Rig::Word(kPickTournamentHoleId, kPickFound), 0);
  EXPECT_EQ(Rig::Word(kPickTournamentHoleId, kPickRecord), -1);
  slots_[0].entryIndex = 0;
  tvTours.tours.rows[1].courses[0] = tvTours.tours.rows[1].courses[3] = 0;
  PickTournamentHole(0);
  EXPECT_EQ(Rig::Word(kPickTournamentHoleId, kPickFound), 0);
  for (int32_t w = 0; w < 20; ++w) EXPECT_EQ(Rig::Word(kPickTournamentHoleId, w), 77) << w;
}

}  // namespace
