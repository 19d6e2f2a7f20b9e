// Tournament entries and event data: the user data's tournament members, the current
// entry, stage and round of each tournament type, and the entry, other-user and
// golden-shot wind pollers.
#include "net/backend/tournaments.h"

#include "backendpeer/backendpeer.h"
#include "backendpeer/replies_tournaments.h"
#include "engine/sys.h"
#include "game/data/clansummary.h"
#include "game/data/tours.h"
#include "game/data/wind.h"
#include "net/backend/homecalls.h"
#include "net/backend/replypoll.h"
#include "pollerkit.h"

#include <algorithm>
#include <chrono>
#include <functional>

namespace {

using backendpeer::FullTournamentEntry;
using backendpeer::TournamentEntrySpec;
using backendpeer::TournamentUserDataBuilder;

// Start times that double as instance numbers: an entry belongs to the running instance when its
// index equals its type's start time. Both fit in 32 bits, as SetType's cast requires.
constexpr int64_t kWeekly = 1700000000, kWeekend = 1800000000;

// Fixture with a small set of tour tables. Read turns a built user node into text, loads it into
// document slot 0 and applies it to tvUser; the tests then look at the entries and, through Slot,
// at what was chosen for each type.
class Tournaments : public pollerkit::PollerTest {
 protected:
  // Asks for the message popup's block as well, because the failed-entry test clears and reads its
  // kind word.
  std::vector<std::pair<int32_t, uint32_t>> OtherBlocks() const override { return {{kMatchMessagePopupId, 16}}; }

  void SetUp() override {
    PollerTest::SetUp();
    // Tournaments 1, 2 of the weekly type (slot 0) and 3 of the weekend type (slot 1).
    TourTables& t = tvTours;
    // Rows are addressed by id and ids start at 1, so row 0 is filler: three tournaments need four
    // rows and two types need three.
    t.tournaments.rows.resize(4);
    t.tournaments.count = 4;
    t.tournaments.rows[1].tournamentType = 1;
    t.tournaments.rows[2].tournamentType = 1;
    t.tournaments.rows[3].tournamentType = 2;
    t.types.rows.resize(3);
    t.types.count = 3;
    SetType(1, 1, 0, kWeekly);
    SetType(2, 1, 1, kWeekend);
  }
  // Undone in the reverse order of SetUp: the tour tables first, then the base fixture.
  void TearDown() override {
    tvTour_Reset();
    PollerTest::TearDown();
  }
  static void SetType(int32_t id, int32_t enabled, int32_t channel, int64_t instance) {
    // Indexes without a check, so the type table must have been resized before.
    TournamentTypeRow& r = tvTours.types.rows[static_cast<size_t>(id)];
    r.enabled = enabled;
    r.channel = channel;
    r.startTime = static_cast<int32_t>(instance);
  }
  // Reads a user data node as every user-data read does.
  static void Read(const TournamentUserDataBuilder& user) {
    // Members() gives bare members; the braces make them an object. A failed load returns from
    // Read only, and the calling test goes on with its own checks.
    const std::string text = "{" + user.Members() + "}";
    ASSERT_TRUE(tvDoc_LoadText(0, text.c_str()));
    ApplyUserTournamentData(0);
    // Slot 0 is freed for the next Read, as several tests read more than one node.
    tvDoc_Close(0);
  }
  // Slot k belongs to type k + 1: slot 0 is the weekly type, slot 1 the weekend type.
  static const TournamentTypeSlot& Slot(int32_t k) { return tvUser.tournamentTypes[k]; }
};

TEST_F(Tournaments, AUserDataReadFillsTheEntriesWithinTheirCapacities) {
  TournamentEntrySpec full = FullTournamentEntry(1, kWeekly, kWeekly);
  // One above each capacity: 6 stages against 5, 11 rounds against 10, 51 holes against 50.
  TournamentEntrySpec over = FullTournamentEntry(3, kWeekend, kWeekend, 6, 11, 51);
  TournamentEntrySpec few = FullTournamentEntry(2, kWeekly, kWeekly, 1, 2, 3);
  // A round without holes between filled data must read as hole count 0.
  few.stages[0].rounds[1].holes.clear();
  // A collection time other than 0 marks the entry as collected, which matters for the slot checks
  // further down.
  few.collectedAt = 5;
  Read(TournamentUserDataBuilder().Entry(full).Entry(over).Entry(few));
  ASSERT_EQ(tvUser.tournamentCount, 3);
  const TournamentEntry& a = tvUser.tournaments[0];
  EXPECT_EQ(a.tournamentId, 1);
  EXPECT_EQ(a.index, kWeekly);
  EXPECT_EQ(a.clanPoints, 40);
  EXPECT_EQ(a.boxId, 3);
  EXPECT_EQ(a.stages[4].stageId, 5);
  // The last round of the last stage, the far corner of the entry's fixed arrays.
  EXPECT_EQ(a.stages[4].rounds[9].roundId, 510);
  EXPECT_EQ(a.stages[4].rounds[9].startedAt, full.stages[4].rounds[9].startedAt);
  // Fifty holes: the last is a real hole, no {0, 0} pair.
  EXPECT_EQ(a.stages[2].rounds[3].holeCount, 50);
  EXPECT_EQ(a.stages[2].rounds[3].holes[49].holeId, 50);
  EXPECT_EQ(a.stages[2].rounds[3].holes[49].score, full.stages[2].rounds[3].holes[49].score);
  // A sixth stage, an eleventh round and a fifty-first hole are dropped.
  const TournamentEntry& b = tvUser.tournaments[1];
  EXPECT_EQ(b.stages[4].stageId, 5);
  EXPECT_EQ(b.stages[4].rounds[9].roundId, 510);
  EXPECT_EQ(b.stages[0].rounds[0].holeCount, 50);
  // The next round still begins with its own hole 1, so the dropped 51st hole was not written past
  // its array into this one.
  EXPECT_EQ(b.stages[0].rounds[1].holes[0].holeId, 1);
  const TournamentEntry& c = tvUser.tournaments[2];
  EXPECT_EQ(c.collectedAt, 5);
  EXPECT_EQ(c.stages[0].rounds[0].holeCount, 3);
  EXPECT_EQ(c.stages[0].rounds[0].holes[2].holeId, 3);
  EXPECT_EQ(c.stages[0].rounds[0].holes[3].holeId, 0);  // the pair after the last hole
  EXPECT_EQ(c.stages[0].rounds[0].holes[3].score, 0);
  EXPECT_EQ(c.stages[0].rounds[1].holeCount, 0);
  // The entry had one stage; the places after it read as id 0.
  EXPECT_EQ(c.stages[1].stageId, 0);
  // The collected entry of the weekly instance ends the first and, its type enabled,
  // becomes current itself.
  EXPECT_EQ(Slot(0).entryIndex, 2);
  EXPECT_EQ(Slot(1).entryIndex, 1);
  // An empty array keeps the entries and recomputes the slots; a node without
  // "Tournaments" keeps both.
  tvTours.types.rows[1].enabled = 0;
  // The type is disabled first, so the recomputed slot 0 loses its collected entry and falls to -1
  // while all three entries stay stored.
  Read(TournamentUserDataBuilder().EmptyTournaments());
  EXPECT_EQ(tvUser.tournamentCount, 3);
  EXPECT_EQ(Slot(0).entryIndex, -1);
  EXPECT_EQ(Slot(1).entryIndex, 1);
  tvTours.types.rows[1].enabled = 1;
  // The type is enabled again, so a recomputation here would bring entry 2 back; slot 0 staying at
  // -1 shows that none took place.
  Read(TournamentUserDataBuilder().ChatSuspendedUntil(0));
  EXPECT_EQ(Slot(0).entryIndex, -1);
}

// One stage with rounds started at the given times (0: not started; round ids from 1).
TournamentEntrySpec Entry(int id, int64_t index, std::vector<int64_t> stageStarts,
                          std::vector<std::vector<int64_t>> roundStarts, int64_t collectedAt = 0) {
  // roundStarts is indexed by the stage number, so it needs at least one list for every element of
  // stageStarts.
  TournamentEntrySpec e;
  e.id = id;
  e.index = index;
  e.startedAt = index;
  e.collectedAt = collectedAt;
  for (size_t s = 0; s < stageStarts.size(); ++s) {
    backendpeer::TournamentStageSpec st{static_cast<int>(s) + 1, stageStarts[s], {}};
    for (size_t r = 0; r < roundStarts[s].size(); ++r)
      st.rounds.push_back({static_cast<int>(r) + 1, static_cast<int>(r), roundStarts[s][r], 0, {{1, 3}}});
    e.stages.push_back(st);
  }
  return e;
}

// Within an entry the stage and round with the latest start win, and the previous pair is the
// latest among the other stages. The first case traced: entry 1 has stages at 20 and 30, so stage
// 1 with round 0 is current; stage 0 is the previous one, and there round 1, started at 25, beats
// round 0 at 20.
TEST_F(Tournaments, EachTypeTakesItsCurrentEntryStageAndRound) {
  const struct Case {
    const char* name;
    std::vector<TournamentEntrySpec> entries;
    int32_t enabled;
    // -1 stands for none. The slot can be partly filled: when a collected entry ends an
    // uncollected one of a disabled type, the entry is -1 and the state 0, but stage 0 and round 0
    // remain. Between two entries the round's start decides: 45 is older than the 50 already held,
    // so stage 1 and round 1 are kept while the entry index moves on; 55 is newer and gives stage
    // 0, round 0.
    TournamentTypeSlot want;  // slot 0
  } cases[] = {
      {"two uncollected entries of the current instance: the second",
       {Entry(1, kWeekly, {10}, {{10}}), Entry(2, kWeekly, {20, 30}, {{20, 25}, {30}})},
       1,
       {1, 1, 1, 0, 0, 1}},
      {"an entry of another instance is not current", {Entry(1, kWeekly - 1, {10}, {{10}})}, 1, {-1, 0, -1, -1, -1, -1}},
      {"the collected entry of the current instance, type enabled",
       {Entry(1, kWeekly, {10, 40}, {{10, 20}, {40}}, 99)},
       1,
       {0, 1, 1, 0, 0, 1}},
      {"the collected entry of a disabled type", {Entry(1, kWeekly, {10}, {{10}}, 99)}, 0, {-1, 0, -1, -1, -1, -1}},
      {"a collected entry ends an uncollected one of the same instance",
       {Entry(1, kWeekly, {10}, {{10}}), Entry(2, kWeekly, {10}, {{10}}, 99)},
       0,
       {-1, 0, 0, 0, -1, -1}},
      {"rounds six to ten are never current",
       {Entry(1, kWeekly, {10}, {{0, 0, 0, 0, 0, 50, 60, 70, 80, 90}})},
       1,
       {0, 1, 0, -1, -1, -1}},
      {"equal times take the first", {Entry(1, kWeekly, {10, 10}, {{5, 5}, {7}})}, 1, {0, 1, 0, 0, 1, 0}},
      {"a start of 0 or below is never current", {Entry(1, kWeekly, {0, -5, 3}, {{9}, {9}, {0, -1, 2}})}, 1,
       {0, 1, 2, 2, -1, -1}},
      {"a later entry of the same instance keeps the earlier round unless its round started later",
       {Entry(1, kWeekly, {10, 40}, {{10}, {40, 50}}), Entry(2, kWeekly, {60}, {{45}})},
       1,
       {1, 1, 1, 1, -1, -1}},
      {"... and takes its own when it did",
       {Entry(1, kWeekly, {10, 40}, {{10}, {40, 50}}), Entry(2, kWeekly, {60}, {{55}})},
       1,
       {1, 1, 0, 0, -1, -1}},
      {"a tournament outside the table takes no slot", {Entry(7, kWeekly, {10}, {{10}})}, 1, {-1, 0, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    // Entries and slots of the case before would otherwise carry over, and a kept round could win
    // against this case's.
    tvUser_Reset();
    // Set before Read, because the slots are computed while the node is applied.
    tvTours.types.rows[1].enabled = c.enabled;
    TournamentUserDataBuilder user;
    for (const TournamentEntrySpec& e : c.entries) user.Entry(e);
    Read(user);
    // One slot for each row of the type table, the unused row 0 included.
    ASSERT_EQ(tvUser.tournamentTypeCount, 3) << c.name;
    const TournamentTypeSlot& s = Slot(0);
    EXPECT_EQ(s.entryIndex, c.want.entryIndex) << c.name;
    EXPECT_EQ(s.state, c.want.state) << c.name;
    EXPECT_EQ(s.stage, c.want.stage) << c.name;
    EXPECT_EQ(s.round, c.want.round) << c.name;
    EXPECT_EQ(s.previousStage, c.want.previousStage) << c.name;
    EXPECT_EQ(s.previousRound, c.want.previousRound) << c.name;
    // No case has a tournament of the weekend type, so its slot must stay untouched by the weekly
    // entries.
    EXPECT_EQ(Slot(1).entryIndex, -1) << c.name;
  }
}

TEST_F(Tournaments, ARoundTheTypeMustNotContinueGivesStateMinusOne) {
  // The round started at 20 is the current one, so the -1 has to be put on rounds[1] to have an
  // effect. The entry and round are still chosen; only the state reports it.
  TournamentEntrySpec e = Entry(3, kWeekend, {10}, {{10, 20}});
  e.stages[0].rounds[1].roundState = -1;
  Read(TournamentUserDataBuilder().Entry(e));
  EXPECT_EQ(Slot(1).entryIndex, 0);
  EXPECT_EQ(Slot(1).round, 1);
  EXPECT_EQ(Slot(1).state, -1);
}

TEST_F(Tournaments, PostLoginShrinksTheSlotsAndFindsThePopupType) {
  EXPECT_EQ(FindTournamentPopupEntry(), -1);
  Read(TournamentUserDataBuilder().Entry(Entry(3, kWeekend, {10}, {{10}})));
  // The result is the weekend type's id, 2, and neither its slot (1) nor the entry's place (0).
  // Disabling that type is enough to get -1, with the entry still stored.
  EXPECT_EQ(FindTournamentPopupEntry(), 2);
  tvTours.types.rows[2].enabled = 0;
  EXPECT_EQ(FindTournamentPopupEntry(), -1);
  // With no current entry left to show, the slot count drops from 3 to 1; the next read of
  // tournaments below brings it back to 3.
  ShrinkUserTournamentSlots();
  EXPECT_EQ(tvUser.tournamentTypeCount, 1);
  EXPECT_EQ(Slot(0).entryIndex, -1);
  Read(TournamentUserDataBuilder().Entry(Entry(1, kWeekly, {10}, {{10}})));
  EXPECT_EQ(tvUser.tournamentTypeCount, 3);
  EXPECT_EQ(Slot(0).entryIndex, 0);
  EXPECT_EQ(Slot(2).entryIndex, -1);
}

TEST_F(Tournaments, BundlesChestsGoldenShotClanAndChatSuspension) {
  // The suspension ends are given relative to the server's time, so the test does not depend on
  // the day it runs.
  const int32_t now = GetServerTime();
  TournamentUserDataBuilder user;
  // The last number of a bundle is its collection time. The second has 1234 there and is left out,
  // so the third, claim 3, lands at index 1.
  user.Bundle({1, 44, 900, 0})
      .Bundle({2, 45, 901, 1234})
      .Bundle({3, 46, 902, 0})
      .Chest({7, 8, 903, 0})
      .GoldenShot(3, 4, 5, 6, 7)
      .ChestsWon({12, 15}, {30})
      .History({1700000100, 50, 2, 1, 17, -2.5f, 1.0f})
      .ClanJson("{\"id\":\"clan-9\",\"n\":\"Nine\"}")
      .ChatSuspendedUntil(int64_t{now} + 100 * 86400);
  Read(user);
  ASSERT_EQ(tvUser.bundleCount, 2);  // the collected bundle is not stored
  EXPECT_EQ(tvUser.bundles[0].bundleId, 44);
  EXPECT_EQ(tvUser.bundles[1].claimId, 3);
  EXPECT_EQ(tvUser.bundles[1].textId, 902);
  ASSERT_EQ(tvUser.chestCount, 1);
  EXPECT_EQ(tvUser.chests[0].chestId, 8);
  EXPECT_EQ(tvUser.goldenShotCredits, 3);
  EXPECT_EQ(tvUser.freeChestsSinceGoldenShot, 4);
  EXPECT_EQ(tvUser.goldenShotFreePremiumCredits, 7);
  ASSERT_EQ(tvUser.classicChestsWonCount, 2);
  EXPECT_EQ(tvUser.classicChestsWon[1], 15);
  ASSERT_EQ(tvUser.goldenChestsWonCount, 1);
  ASSERT_EQ(tvUser.goldenShotHistoryCount, 1);
  EXPECT_EQ(tvUser.goldenShotHistory[0].timestamp, 1700000100);
  EXPECT_EQ(tvUser.goldenShotHistory[0].holeId, 17);
  EXPECT_FLOAT_EQ(tvUser.goldenShotHistory[0].windX, -2.5f);
  EXPECT_STREQ(tvStr_Text(&tvUserClan.clanId), "clan-9");
  // The long flag depends on the distance from now, not on being suspended: 100 days ahead leaves
  // it 0, 200 days sets it.
  EXPECT_EQ(tvUser.chatSuspendedLong, 0);  // 100 days ahead
  Read(TournamentUserDataBuilder().EmptyChests().ChatSuspendedUntil(int64_t{now} + 200 * 86400));
  EXPECT_EQ(tvUser.chatSuspendedUntil, now + 200 * 86400);
  EXPECT_EQ(tvUser.chatSuspendedLong, 1);
  // An empty chest array clears the chests, unlike an empty tournament array, which keeps the
  // entries.
  EXPECT_EQ(tvUser.chestCount, 0);
  EXPECT_EQ(tvUser.bundleCount, 2);  // no "Bundles": kept
}

// Members of the wrong shape read as what they hold: nothing beyond the items present.
TEST_F(Tournaments, MembersOfTheWrongShapeReadAsNothing) {
  // Numbers, texts and objects where arrays belong, arrays where objects belong, and ids given as
  // text. The reader has to cope with each at several depths.
  const char* const nodes[] = {
      R"({"Tournaments":7,"Bundles":"x","Chests":{},"GoldenShotData":[1,2],"csu":"abc","Clan":5})",
      R"({"Tournaments":[{"Id":"1","Index":-4,"Stages":{"s":{"Rounds":3}}}],"GoldenShotData":{"GoldenShotHistory":{}}})",
      R"({"Tournaments":[[],[[[]]]],"Bundles":[1,[2]],"GoldenShotData":{"GoldenShotChestsWon":[]}})",
  };
  // tvUser is not reset between the nodes. The bound of 2 is the length of the longest array of
  // tournaments or bundles in them, so nothing may be stored beyond the items present.
  for (const char* node : nodes) {
    ASSERT_TRUE(tvDoc_LoadText(0, node)) << node;
    ApplyUserTournamentData(0);
    tvDoc_Close(0);
    EXPECT_LE(tvUser.tournamentCount, 2) << node;
    EXPECT_LE(tvUser.bundleCount, 2) << node;
    EXPECT_EQ(tvUser.tournamentTypeCount, 3) << node;
  }
}

TEST_F(Tournaments, AnEnteredTournamentReadsTheUserAndSendsItsEvents) {
  // Run without and with an attribution token: the social network event is sent both times, the
  // attribution event only when a token is set.
  for (const char* token : {"", "tentry"}) {
    host::Settings_Set("attribution.tournament_entry_token", token);
    host::ClearRecordedCalls();
    TournamentEntryPollState* p = PollerState<TournamentEntryPollState>(kTournamentEntryPollerId);
    ASSERT_NE(p, nullptr);
    p->callId = Queue("User/EnterTournament", "\"Id\":1");
    p->kind = 0;
    // Preset to 1, so that the 0 expected later must have been written by the poll.
    p->failed = 1;
    TournamentEntrySpec entry = FullTournamentEntry(1, kWeekly, kWeekly, 1, 1, 2);
    backendpeer::TournamentEntryReplyBuilder reply;
    reply.User(TournamentUserDataBuilder().Entry(entry)).BoundaryCount(1).Row("u", "Me", 1, 5, entry);
    const int32_t id = p->callId;
    Answer(id, 200, reply.Json());
    PollTournamentEntryReply();
    EXPECT_EQ(p->callId, 0);
    EXPECT_EQ(p->failed, 0);
    // Still 1 on the second pass, since a read replaces the stored entries and does not append to
    // them.
    EXPECT_EQ(tvUser.tournamentCount, 1);
    EXPECT_EQ(Slot(0).entryIndex, 0);
    const std::vector<std::string> calls = host::RecordedCalls();
    const int events = static_cast<int>(std::count(calls.begin(), calls.end(), "SocialNetwork.logEvent(TournamentEntered)"));
    EXPECT_EQ(events, 1);
    int attribution = 0;
    // rfind with start 0 can match only at the beginning, so this counts the calls starting with
    // the prefix, whatever their arguments.
    for (const std::string& call : calls) attribution += call.rfind("Attribution.trackEvent(", 0) == 0;
    EXPECT_EQ(attribution, token[0] ? 1 : 0) << "token \"" << token << "\"";
  }
}

TEST_F(Tournaments, AFailedEntryTellsTheMessagePopupWhatToShow) {
  // The two cases with status 500 differ only in the server's message, which decides between kinds
  // 2 and 1. A call that failed without a message gives 3.
  const struct {
    int32_t status;
    const char* error;
    int32_t kind;
  } cases[] = {{-1, "", 3},
               {500, "Enter stage had timed out.", 2},
               {500, "Not enough gems", 1},
               {200, "", 3}};  // a 200 that is no JSON object is a failed call
  for (const auto& c : cases) {
    TournamentEntryPollState* p = PollerState<TournamentEntryPollState>(kTournamentEntryPollerId);
    p->callId = Queue("User/EnterTournament", "\"Id\":1");
    // Must be in place before the poll, which chooses the kind from it.
    snprintf(tvBackend.server.Error.message, sizeof tvBackend.server.Error.message, "%s", c.error);
    // Cleared so that the kind left by the case before cannot satisfy the check.
    Block(kMatchMessagePopupId)[kMatchMessageKindWord] = 0;
    Answer(p->callId, c.status, c.status == 200 ? "<html>" : "");
    testkit::LogCapture log;
    PollTournamentEntryReply();
    EXPECT_EQ(p->callId, 0) << c.status;
    EXPECT_EQ(p->failed, 1) << c.status;
    EXPECT_EQ(Word(kMatchMessagePopupId, kMatchMessageKindWord), c.kind) << c.status << " " << c.error;
  }
}

TEST_F(Tournaments, AnotherUsersLatestTournamentFillsTheImagesStages) {
  OtherTournamentsPollState* p = PollerState<OtherTournamentsPollState>(kOtherTournamentsPollerId);
  ASSERT_NE(p, nullptr);
  // Queues the call and leaves its id in the poll state, which the poller then watches.
  RequestOtherUserData("friend-1");
  ASSERT_NE(p->callId, 0);
  EXPECT_EQ(Count(Calls(), "\"Service\":\"User/GetUserData\",\"Data\":{\"Id\":\"friend-1\"}"), 1) << Calls();
  TournamentUserDataBuilder user;
  // The latest entry, at +90, stands in the middle, so taking simply the first or the last would
  // fail. It also exceeds the limits with 6 stages and 51 holes, and is cut to 5 and 50 like the
  // player's own entries.
  user.Entry(FullTournamentEntry(1, kWeekly, kWeekly + 50, 2, 2, 2))
      .Entry(FullTournamentEntry(2, kWeekly, kWeekly + 90, 6, 1, 51))
      .Entry(FullTournamentEntry(3, kWeekly, kWeekly + 70, 1, 1, 1));
  Answer(p->callId, 200, user.UserDataReply());
  PollTournamentsReply();
  EXPECT_EQ(p->callId, 0);
  EXPECT_EQ(p->failed, 0);
  EXPECT_EQ(p->entry.tournamentId, 0);  // only the stages are filled
  EXPECT_EQ(p->entry.stages[4].stageId, 5);
  EXPECT_EQ(p->entry.stages[0].rounds[0].holeCount, 50);
  // The chosen entry has one round per stage. The others here have two or one, so an id at this
  // place would come from the first entry.
  EXPECT_EQ(p->entry.stages[0].rounds[1].roundId, 0);
  // Failures, garbage included, set the flag and free the call.
  for (int32_t status : {-3, 404, 200}) {
    RequestOtherUserData("friend-1");
    Answer(p->callId, status, "[1,2");
    PollTournamentsReply();
    EXPECT_EQ(p->callId, 0) << status;
    EXPECT_EQ(p->failed, 1) << status;
  }
}

TEST_F(Tournaments, TheGoldenShotWindCallOfThePumpIsPolled) {
  GoldenWindPollState* p = PollerState<GoldenWindPollState>(kGoldenWindPollerId);
  ASSERT_NE(p, nullptr);
  // The id is put into the poll state by hand, in place of the pump that normally starts this
  // call.
  p->callId = Queue("User/GetGoldenShotWind");
  Answer(p->callId, 200, backendpeer::GoldenShotWindReply(3.5f, -1.25f));
  PollGoldenShotWindReply();
  EXPECT_EQ(p->callId, 0);
  EXPECT_EQ(p->failed, 0);
  EXPECT_FLOAT_EQ(tvGoldenShotWind[0], 3.5f);
  EXPECT_FLOAT_EQ(tvGoldenShotWind[1], -1.25f);
  p->callId = Queue("User/GetGoldenShotWind");
  Answer(p->callId, 500);
  PollGoldenShotWindReply();
  EXPECT_EQ(p->failed, 1);
  // A failed call sets the flag but leaves the wind of the last good reply.
  EXPECT_FLOAT_EQ(tvGoldenShotWind[0], 3.5f);
}

// Against the local peer, frame by frame.
class TournamentsPeer : public pollerkit::WithPeer<Tournaments> {
 protected:
  // The login flow's states whose words the pump raises.
  std::vector<std::pair<int32_t, uint32_t>> OtherBlocks() const override {
    // Replaces the base fixture's list instead of adding to it, so the message popup has to be
    // named again.
    return {{kMatchMessagePopupId, 16}, {1028, 16}, {1114, 16}, {1732, 16}, {1257, 16}, {2241, 16}};
  }
  // All three pollers run together, so a test can wait for several calls at once; each sets its
  // callId to 0 when its reply has been handled.
  void Poll() override {
    PollTournamentsReply();
    PollTournamentEntryReply();
    PollGoldenShotWindReply();
  }
};

TEST_F(TournamentsPeer, AnIdOfAnyBytesReachesThePeerAsValidJsonAndReadsBack) {
  OtherTournamentsPollState* p = PollerState<OtherTournamentsPollState>(kOtherTournamentsPollerId);
  ASSERT_NE(p, nullptr);
  // A quote, a backslash, a control byte and a byte that is not valid UTF-8. The literal is split
  // because a \x escape takes every hex digit that follows: "\x01d" would be read as a single
  // escape.
  RequestOtherUserData("a\"b\\c\x01" "d\xff" "e");
  Frames([&] { return p->callId == 0; });
  const std::vector<backendpeer::Call> calls = peer.CallsOf("User/GetUserData");
  // Fatal on purpose, as calls[0] is read next.
  ASSERT_EQ(calls.size(), 1u);
  // The quote, backslash and control byte come back unchanged. Only \xff does not: it arrives as
  // EF BF BD, the UTF-8 form of the replacement character U+FFFD.
  EXPECT_EQ(backendpeer::RequestedUserId(calls[0]), "a\"b\\c\x01" "d\xEF\xBF\xBD" "e");
  EXPECT_EQ(p->failed, 0);
  // The fixture's latest entry (3 stages of 4 rounds) fills the image.
  EXPECT_EQ(p->entry.stages[2].stageId, 3);
  EXPECT_EQ(p->entry.stages[2].rounds[3].holeCount, 9);
  EXPECT_EQ(p->entry.stages[3].stageId, 0);
}

TEST_F(TournamentsPeer, TheFixtureAnswersTheEntryAndTheWind) {
  TournamentEntryPollState* entry = PollerState<TournamentEntryPollState>(kTournamentEntryPollerId);
  GoldenWindPollState* wind = PollerState<GoldenWindPollState>(kGoldenWindPollerId);
  // Prepares the data members for the call sent right after it; the wind call needs none.
  ASSERT_TRUE(SetCallData("\"Id\":%i", 1));
  entry->callId = SendServiceCall("User", "EnterTournament", 1, 1);
  wind->callId = SendServiceCall("User", "GetGoldenShotWind", 0, 1);
  // Waits for both replies, which may arrive in either order.
  Frames([&] { return entry->callId == 0 && wind->callId == 0; });
  EXPECT_EQ(entry->failed, 0);
  ASSERT_EQ(tvUser.tournamentCount, 1);
  // The peer's reply carries user data with the new entry, so the poll alone makes it current,
  // without a separate read of the user.
  EXPECT_EQ(Slot(0).entryIndex, 0);
  EXPECT_EQ(Slot(0).state, 1);
  EXPECT_EQ(wind->failed, 0);
  EXPECT_FLOAT_EQ(tvGoldenShotWind[1], -1.25f);
}

}  // namespace
