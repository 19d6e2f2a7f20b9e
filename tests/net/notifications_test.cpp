// Local notifications: what each kind hands the platform (text, delay, cancel), read from
// the host's record of requests.
#include "HOST/clock.h"
#include "HOST/localnotifications.h"
#include "game/data/boxes.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/tournamentreminders.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "net/backend/homecalls.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "pollerkit.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Each case puts the game tables and the user's state into a known form, asks for a notification
// and compares the host's record of requests with an expected list. The clock is set to kNow, so a
// delay is counted from there to a time derived from the tables. The base fixture owns the strings
// that the global text table points to, and the tournament fixture adds one channel, one entry and
// one league. In the case tables the order is reset, the case's own set-up, clearing the record,
// the call, then the comparison.
constexpr int64_t kNow = 1'700'000'000;
// The type is a row index in the box types; the two names are indexes into the text table.
constexpr int32_t kGoldType = 2, kGoldName = 150, kWeeklyName = 160;

// The delay is a range because some kinds spread their time. Equal bounds ask for an exact delay,
// and the cancel requests expected here carry a delay of 10.
struct Expected {
  std::string text;
  float minDelay, maxDelay;
  bool cancel;
};

class Notifications : public pollerkit::PollerTest {
 protected:
  void SetUp() override {
    PollerTest::SetUp();
    // With a fake clock and no offset to the server's, expected delays can be written as plain
    // differences from kNow.
    host::WallClock_UseFake(kNow);
    tvServerClockOffset = 0;
    kept_ = tvLocalizedTexts;
    texts_.assign(2000, "");
    // Each text names its own index, so a wrong lookup shows in the failure: "t141" can only have
    // come from entry 141. The few entries set below need a name or a format instead.
    for (size_t i = 0; i < texts_.size(); ++i) texts_[i] = "t" + std::to_string(i);
    texts_[140] = "Your %s is unlocked!";
    texts_[kGoldName] = "Gold Chest";
    texts_[kWeeklyName] = "Weekly";
    texts_[1929] = "%s starts now";
    texts_[1930] = "%s ends soon";
    UseTexts();
    tvUser.freeBoxTimestamp = 0;
    tvUser.pinChestAvailableAt = 0;
    for (WonBoxSlot& s : tvUser.wonBoxes) s = {};
    tvBoxes.boxTypes.rows.assign(3, BoxTypeRow{});
    tvBoxes.boxTypes.count = 3;
    // The 7200 is the delay that the unlock reminder of kind 12 must hand over, and kGoldName
    // fills the %s of text 140.
    tvBoxes.boxTypes.rows[kGoldType] = {kGoldType, 7200, 0, {}, {}, kGoldName};
    tvGameData.settings.rows.assign(3, SettingsRow{});
    tvGameData.settings.count = 3;
    tvGameData.settings.rows[1] = {1, 900.0f};
    tvGameData.settings.rows[2] = {2, 3e9f};  // beyond 2^31 s
    tvGlobalValue_SetExact(19, 3600);
    // Seconds from the free-box stamp to the reminder: a stamp of kNow - 100 leaves 3600 - 100 =
    // 3500.
    tvGlobalValue_SetExact(84, 3);
    tvGlobalValue_SetExact(161, kNow + 1000);
    // The end of the event, from which the end reminders count back: a day before it is 700000 -
    // 86400 = 613600 seconds away, a week before it 95200.
    tvGlobalValue_SetExact(162, kNow + 700000);
    tvGlobalValue_SetExact(253, 0.75);
    // The league reminders count back from this end. Mode 3 takes off a day and up to 899 seconds
    // more, giving 112701 to 113600; mode 1 takes off 120 seconds, giving 199880.
    PollerState<LeaderboardPollState>(kPollLeaderboardId)->leagueIntervalEnds = static_cast<int32_t>(kNow + 200000);
    host::LocalNotifications_CancelAll();
    host::LocalNotifications_ClearRequests();
  }
  void TearDown() override {
    // The table must stop pointing at this fixture's strings before they are destroyed.
    tvLocalizedTexts = kept_;
    tvBox_Reset();
    tvGameData.settings = {};
    tvTour_Reset();
    tvDivision_Reset();
    // The tournament fixture points these globals at its own members, so they are cleared here
    // while the members still exist.
    tvUser.leagues = nullptr;
    tvUser.leagueCount = 0;
    tvUser.tournaments = nullptr;
    tvUser.tournamentCount = 0;
    tvUser.tournamentTypes = nullptr;
    tvUser.tournamentTypeCount = 0;
    host::LocalNotifications_CancelAll();
    host::LocalNotifications_ClearRequests();
    PollerTest::TearDown();
  }
  // Call this after any change to texts_: assigning to a string can move its characters and leave
  // the old pointer invalid. The table holds pointers only, so texts_ has to outlive its use.
  void UseTexts() {
    pointers_.clear();
    for (const std::string& t : texts_) pointers_.push_back(t.c_str());
    tvLocalizedTexts = {pointers_.data(), static_cast<int32_t>(pointers_.size())};
  }
  // Order matters as well as content, since some kinds cancel one reminder before they schedule
  // another. The size is asserted first so that the loop cannot run past the shorter list.
  static void ExpectRequests(const std::vector<Expected>& expected) {
    const std::vector<host::NotificationRequest> got = host::LocalNotifications_Requests();
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, expected[i].text) << i;
      EXPECT_GE(got[i].delay, expected[i].minDelay) << i;
      EXPECT_LE(got[i].delay, expected[i].maxDelay) << i;
      EXPECT_EQ(got[i].cancel, expected[i].cancel) << i;
    }
  }
  std::vector<std::string> texts_;
  std::vector<const char*> pointers_;
  LocalizedTextTable kept_{};
};

TEST_F(Notifications, EachGeneralKindHandsItsTextAndDelay) {
  // These helpers return functions instead of acting at once, because the loop resets the state
  // before each case and would undo a change made while the table is built.
  const auto chestIn = [](int32_t slot) { return [slot] { tvUser.wonBoxes[slot].boxId = 7; }; };
  const auto mode = [](double m) { return [m] { tvGlobalValue_SetExact(84, m); }; };
  struct Case {
    const char* name;
    int32_t kind, cancel;
    std::function<void()> setUp;
    std::vector<Expected> expected;
  } cases[] = {
      {"chests waiting, none won", 1, 0, nullptr, {}},
      {"chests waiting, one in the last slot", 1, 0, chestIn(3), {{"t141", 300, 300, false}}},
      {"chests waiting cancelled", 1, 1, nullptr, {{"t141", 10, 10, true}}},
      {"gold chest unlocked: the waiting reminder goes first", 12, 0, nullptr,
       {{"t141", 10, 10, true}, {"Your Gold Chest is unlocked!", 7200, 7200, false}}},
      {"a chest type without a row", 13, 0, nullptr, {}},
      {"free box without a stamp", 2, 0, nullptr, {}},
      {"free box cancelled without a stamp", 2, 1, nullptr, {{"t139", 10, 10, true}}},
      {"free box an hour after its stamp", 2, 0, [] { tvUser.freeBoxTimestamp = static_cast<int32_t>(kNow - 100); },
       {{"t139", 3500, 3500, false}}},
      {"pin chest without a free-box stamp", 3, 0, [] { tvUser.pinChestAvailableAt = static_cast<int32_t>(kNow + 50); }, {}},
      {"pin chest", 3, 0,
       [] {
         // Any stamp other than 0 will do: without one the pin chest hands over nothing, as the
         // case before shows.
         tvUser.freeBoxTimestamp = 1;
         tvUser.pinChestAvailableAt = static_cast<int32_t>(kNow + 50);
       },
       {{"t138", 50, 50, false}}},
      {"settings reminder", 31, 0, nullptr, {{"t793", 900, 900, false}}},
      {"settings reminder beyond 2^31 s", 32, 0, nullptr, {}},
      {"settings reminder without a row", 35, 0, nullptr, {}},
      {"league, mode 3: a day and up to 899 s before the end", 38, 0, nullptr,
       {{"t967", 200000 - 86400 - 899, 200000 - 86400, false}}},
      {"league, mode 1", 40, 0, mode(1), {{"t973", 200000 - 120, 200000 - 120, false}}},
      {"league, an unknown mode", 36, 0, mode(5), {}},
      {"league cancelled, an unknown mode", 36, 1, mode(5), {{"t962", 10, 10, true}}},
      {"event start", 48, 0, nullptr, {{"t1451", 1000, 1000, false}}},
      {"event end, a day before", 49, 0, nullptr, {{"t1452", 700000 - 86400, 700000 - 86400, false}}},
      {"event end with its length, a week before", 50, 0, nullptr, {{"t1453", 700000 - 604800, 700000 - 604800, false}}},
      {"event passed", 52, 0, [] { tvGlobalValue_SetExact(162, kNow - 5); }, {}},
      {"kind 4", 4, 0, nullptr, {}},
      {"kind 30", 30, 1, nullptr, {}},
      {"tournament kind 41", 41, 0, nullptr, {}},
      {"kind 53", 53, 1, nullptr, {}},
      {"kind -1", -1, 1, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts back what the set-up functions change, so a chest, stamp, mode or event end from one
    // case does not reach the next.
    for (WonBoxSlot& s : tvUser.wonBoxes) s = {};
    tvUser.freeBoxTimestamp = 0;
    tvUser.pinChestAvailableAt = 0;
    tvGlobalValue_SetExact(84, 3);
    tvGlobalValue_SetExact(162, kNow + 700000);
    if (c.setUp) c.setUp();
    // Cleared after the set-up, so the record holds just what the call below hands over. For kinds
    // outside this function's range it must stay empty, even when cancelling.
    host::LocalNotifications_ClearRequests();
    ScheduleLocalNotification(c.kind, c.cancel);
    ExpectRequests(c.expected);
  }
}

// A format is filled in when its placeholders match the one name given, here a single %s.
// Otherwise the text goes out untouched, so a %d or a second %s never reads an argument that is
// not there. In the filled text "%%" becomes "%".
TEST_F(Notifications, NamedTextsThroughTheCheckedFormatter) {
  struct Case {
    const char* format;
    std::string expected;
  } cases[] = {
      {"Your %s is unlocked!", "Your Gold Chest is unlocked!"},
      {"%d chests are unlocked", "%d chests are unlocked"},  // no match: as it stands
      {"%s%s", "%s%s"},
      {"100%% %s", "100% Gold Chest"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    texts_[140] = c.format;
    // The changed format may sit at a new address, so the pointers are taken again.
    UseTexts();
    host::LocalNotifications_ClearRequests();
    ScheduleLocalNotification(12, 0);
    ExpectRequests({{"t141", 10, 10, true}, {c.expected, 7200, 7200, false}});
  }
}

// What a caller below the backend runs by id (the handler table, without a GUI here: the
// slot's own function).
TEST_F(Notifications, TheSlotTakesKindAndCancelFromItsBlock) {
  const HandlerDecl* slot = nullptr;
  for (const HandlerDecl& d : decls)
    if (d.id == kScheduleLocalNotificationId) slot = &d;
  // The search leaves null when no declaration has the id, and a declaration may lack a function,
  // so both are checked before the call.
  ASSERT_TRUE(slot && slot->fn);
  tvUser.wonBoxes[0].boxId = 3;
  int32_t* w = tvHandler_StateAtLeast(kScheduleLocalNotificationId, kNotifyWords);
  ASSERT_NE(w, nullptr);
  w[kNotifyKindWord] = 1;
  w[kNotifyCancelWord] = 0;
  slot->fn(slot->id, slot->params);
  ExpectRequests({{"t141", 300, 300, false}});
  ASSERT_EQ(host::LocalNotifications_Scheduled().size(), 1u);
  // The schedule holds an absolute time, kNow + 300, where the request held the delay of 300.
  EXPECT_EQ(host::LocalNotifications_Scheduled()[0].fireDate, static_cast<double>(kNow + 300));
  // The kind word still holds 1, so the second run cancels the very reminder that the first one
  // scheduled.
  w[kNotifyCancelWord] = 1;
  slot->fn(slot->id, slot->params);
  EXPECT_TRUE(host::LocalNotifications_Scheduled().empty());
}

// One channel: the weekly type's tournament, entered by the player at a stage; its
// schedule record's start drives the start reminder.
class TournamentNotifications : public Notifications {
 protected:
  // The base set-up comes first because it makes the texts and the clock that the tournament data
  // below relies on.
  void SetUp() override {
    Notifications::SetUp();
    tvTours.types.rows.assign(2, TournamentTypeRow{});
    tvTours.types.count = 2;
    // The name is reached in steps: schedule record 0 holds tournament 3, row 3 has type 1, and
    // type 1 has the text index of "Weekly".
    tvTours.types.rows[1].tournamentTextId = kWeeklyName;
    tvTours.tournaments.rows.assign(4, TournamentRow{});
    tvTours.tournaments.count = 4;
    tvTours.tournaments.rows[3].tournamentType = 1;
    TournamentChannelRecord channel{};
    // Three stages of a day each, end to end: stage index s runs from s * 86400 to (s + 1) *
    // 86400, so the last ends at 259200.
    channel.stageCount = 3;
    for (int32_t s = 0; s < 3; ++s) {
      channel.stages[s][0] = s + 1;
      channel.stages[s][1] = s * 86400;
      channel.stages[s][2] = (s + 1) * 86400;
    }
    tvTours.channels = {channel};
    // The channel list is filled before the records are allocated, and record 0 is written only
    // after that.
    tvTour_AllocScheduleRecords();
    tvTour_ScheduleRecord(0)->tournamentId = 3;
    tvTour_ScheduleRecord(0)->start = static_cast<int32_t>(kNow + 600);
    entry_.tournamentId = 3;
    // The player started 1000 seconds ago, so 259200 - 1000 = 258200 remain to the end of the last
    // stage. Kind 45 fires then, and kind 42 fires 43200 seconds earlier, at 215000.
    entry_.startedAt = static_cast<int32_t>(kNow - 1000);
    slot_ = {0, 1, 1, 0, -1, -1};
    tvUser.tournaments = &entry_;
    tvUser.tournamentCount = 1;
    tvUser.tournamentTypes = &slot_;
    tvUser.tournamentTypeCount = 1;
    tvDivisions.divisions.rows.assign(3, DivisionRow{});
    tvDivisions.divisions.count = 3;
    // A league names its division by row index, and the order stored in that row decides: division
    // 2 gets the start reminder of kind 47, division 1 does not.
    tvDivisions.divisions.rows[1].divisionOrder = 1;
    tvDivisions.divisions.rows[2].divisionOrder = 2;
    league_ = {};
    league_.divisionId = 2;
    tvUser.leagues = &league_;
    tvUser.leagueCount = 1;
    tvUser.currentLeague = 0;
  }
  TournamentEntry entry_{};
  TournamentTypeSlot slot_{};
  LeagueRow league_{};
};

// Kind 47 depends on the schedule record and the division, so it is scheduled even without an
// entry. Its time is spread from 600 to 899 seconds. A name index of 5000 lies outside the 2000
// texts, so text 1450 stands in for the name.
TEST_F(TournamentNotifications, KindsByEntryStateAndDivision) {
  struct Case {
    const char* name;
    int32_t kind, cancel, stage, division;
    std::function<void()> setUp;
    std::vector<Expected> expected;
  } cases[] = {
      {"42 at entry state 1: no text", 42, 0, 1, 2, nullptr, {}},
      {"42 at entry state 2", 42, 0, 2, 2, nullptr, {{"t1074", 3 * 86400 - 1000 - 43200, 3 * 86400 - 1000 - 43200, false}}},
      {"45 at entry state 2 names the type", 45, 0, 2, 2, nullptr, {{"Weekly ends soon", 258200, 258200, false}}},
      {"46 cancelled at entry state 1 takes the first stage's text too", 46, 1, 1, 2, nullptr,
       {{"t1065", 10, 10, true}, {"t1071", 10, 10, true}}},
      {"46 cancelled at entry state 1 when the first stage's text is empty", 46, 1, 1, 2,
       [this] {
         // With this text empty, the cancel for the first stage drops out and the other one
         // remains.
         texts_[1065].clear();
         UseTexts();
       },
       {{"t1071", 10, 10, true}}},
      {"47 from division order 2, up to 299 s late", 47, 0, 0, 2, nullptr, {{"Weekly starts now", 600, 899, false}}},
      {"47 below division order 2", 47, 0, 0, 1, nullptr, {}},
      {"47 cancelled", 47, 1, 0, 2, nullptr, {{"Weekly starts now", 10, 10, true}}},
      {"47 once started", 47, 0, 0, 2, [] { tvTour_ScheduleRecord(0)->start = static_cast<int32_t>(kNow - 60); }, {}},
      {"47 of a type without a name", 47, 0, 0, 2, [] { tvTours.types.rows[1].tournamentTextId = 5000; },
       {{"t1450 starts now", 600, 899, false}}},
      {"47 without an entry", 47, 0, 0, 2, [] { tvUser.tournamentTypes[0].state = 0; },
       {{"Weekly starts now", 600, 899, false}}},
      {"48 is no tournament kind", 48, 0, 0, 2, nullptr, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The globals point at slot_ and league_, so writing the members changes what the scheduler
    // reads.
    slot_.stage = c.stage;
    slot_.state = 1;
    league_.divisionId = c.division;
    tvTours.types.rows[1].tournamentTextId = kWeeklyName;
    tvTour_ScheduleRecord(0)->start = static_cast<int32_t>(kNow + 600);
    // One case empties this text, so it is restored for the next and the pointers are rebuilt.
    texts_[1065] = "t1065";
    UseTexts();
    if (c.setUp) c.setUp();
    host::LocalNotifications_ClearRequests();
    ScheduleTournamentNotification(c.kind, c.cancel, 0);
    ExpectRequests(c.expected);
  }
}

}  // namespace
