// Clan replies (915) and clan lists (916): the clan actions, the profiles, the lists, the
// league slots and perks, and the whole path against the local backend peer.
#include "net/backend/clans.h"

#include "backendpeer/backendpeer.h"
#include "backendpeer/replies_clans.h"
#include "engine/doc.h"
#include "engine/plat.h"
#include "engine/sys.h"
#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "game/data/loadtables.h"
#include "game/data/matchplayer.h"
#include "gui/file.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "net/backend/replypoll.h"
#include "net/backend/startup.h"
#include "pollerkit.h"

#include <chrono>
#include <functional>

namespace {

using backendpeer::ClanActionReply;
using backendpeer::ClanFacts;
using backendpeer::ClanLeagueFacts;
using backendpeer::ClanLeagueReply;
using backendpeer::ClanProfileReply;
using backendpeer::ClanSearchReply;

std::string FileText(const char* name) {
  void* block = tvFile_LoadToBlock(name);
  if (!block) return "<none>";
  std::string text(static_cast<const char*>(block));
  tvBlk_Free(block);
  return text;
}

// Failed calls are answered with an empty body, so the pollers take the reason from this message.
// It stays set until the next call of this helper, and a text too long for the field is cut.
void SetLastError(const char* text) {
  snprintf(tvBackend.server.Error.message, sizeof tvBackend.server.Error.message, "%s", text);
}

// The user in a clan, as a user-data read that carries the clan leaves it.
void PutUserInClan(const char* clanId, int32_t divisionId = 1) {
  tvStr_Assign(&tvUserClan.clanId, clanId);
  tvUserClan.inClan = 1;
  tvUserClan.divisionId = divisionId;
}

// Facts not set here keep the defaults of ClanFacts, and a test overrides the ones it is about.
ClanFacts Clan(const std::string& id, int points = 0) {
  ClanFacts c;
  c.id = id;
  c.name = "Clan " + id;
  c.points = points;
  return c;
}

// The tests drive two pollers. Clan replies hold one action at a time, and clan lists hold several
// pending calls. Action and ListCall start a call, plant its answer and poll once, after which the
// test reads the shared globals. Most results live in globals, so a test that runs several cases
// has to reset what it compares.
class Clans : public pollerkit::PollerTest {
 protected:
  std::vector<std::pair<int32_t, uint32_t>> OtherBlocks() const override {
    return {{kPopupContainerStateId, 16}, {1936, 16}, {2034, 16}, {2090, 16}, {kClanModelId, sizeof(ClanModelState) / 4}};
  }
  // The badge counters and the clock offset are globals, and a value left by another test would
  // shift the badge runs and the server time.
  void SetUp() override {
    PollerTest::SetUp();
    tvClan_ResetBadges();
    tvServerClockOffset = 0;
  }
  // Document slot 0 is shared by the readers. Closing it here keeps a test that stopped halfway
  // from leaving it open for the next one.
  void TearDown() override {
    tvDoc_Close(0);
    PollerTest::TearDown();
  }
  static ClanReplyState& Replies() { return *ClanReplies(); }
  static ClanListState& Lists() { return *ClanLists(); }
  // A clan action answered in one frame of the poller.
  static void Action(int32_t kind, int32_t status, const std::string& reply, const char* service = "Clan/X") {
    int32_t id = Queue(service);
    ASSERT_TRUE(StartClanAction(id, kind));
    Answer(id, status, reply);
    PollClanReplies();
  }
  // Unlike an action, a list call is added to a set of pending calls, and it must be gone from
  // that set after the poll whether it succeeded or failed.
  static void ListCall(int32_t kind, int32_t status, const std::string& reply) {
    int32_t id = Queue("Clan/List");
    ASSERT_TRUE(AddClanListCall(id, kind));
    Answer(id, status, reply);
    PollClanListReplies();
  }
  // The requested panel stays in its word after a poll, so a test must zero it before each case to
  // see whether a new request was made.
  static int32_t Popup() { return Word(kPopupContainerStateId, kHostRequestedPanel); }
  // The tables are read from document slot 0, so it must be loaded first. It is closed afterwards
  // because the readers under test use the same slot.
  static void LoadClanDivisions(const char* json) {
    ASSERT_TRUE(tvDoc_LoadText(0, json));
    LoadClanTables();
    tvDoc_Close(0);
  }
};

TEST_F(Clans, CreateAndJoinIntoAClanClearTheSnapshotFilesAndAskForTheProfile) {
  // Create comes first because it leaves no list call pending, while join leaves its league call
  // in the list when the loop ends.
  for (int32_t kind : {kClanCreate, kClanJoin}) {
    SCOPED_TRACE(kind);
    tvBackend_Reset();
    // The length of 4 includes the terminating zero, which FileText relies on.
    tvFile_Save("clanLeagueSnapshots.txt", "old", 4);
    tvFile_Save("clanMemberSnapshots.txt", "old", 4);
    // The reply to a create does not supply these values. They are copied from the form, quotes
    // included, into the user's clan.
    tvStr_Assign(&tvClanScreens.form.name, "New \"Clan\"");
    tvStr_Assign(&tvClanScreens.form.description, "From the form");
    tvClanScreens.form.bg = 5;
    tvClanScreens.form.joinType = 2;
    tvClanScreens.form.minimumRequiredPlayerLevel = 9;
    // The season must be set before the join, since the league request that follows sends it as
    // the text "12".
    Lists().season = 12;
    // An id with a quote, a backslash and a control character reaches the body escaped.
    // A created clan is the user's before the reply; a joined one comes with it ("Clan").
    const ClanFacts clan = Clan("clan-\"q\\\x01z");
    ClanActionReply reply = ClanActionReply().InClan(clan);
    if (kind == kClanCreate) PutUserInClan(clan.id.c_str());
    else reply.Member("Clan", backendpeer::ClanObjectJson(clan));
    Action(kind, 200, reply.Json());
    EXPECT_EQ(tvUserClan.inClan, 1);
    EXPECT_STREQ(tvStr_Text(&tvUserClan.clanId), clan.id.c_str());
    EXPECT_EQ(FileText("clanLeagueSnapshots.txt"), "{}");
    EXPECT_EQ(FileText("clanMemberSnapshots.txt"), "{}");
    // The follow-up profile request takes the slot the finished action has just left, so the kind
    // changes and a new call id is in flight.
    EXPECT_EQ(Replies().kind, kClanProfile);
    EXPECT_NE(Replies().callId, 0);
    EXPECT_EQ(Replies().failed, 0);
    std::string calls = Calls();
    EXPECT_EQ(Count(calls, "Clan/GetProfile"), 1) << calls;
    EXPECT_EQ(Count(calls, "\"ClanId\":\"clan-\\\"q\\\\\\u0001z\""), 1) << calls;
    if (kind == kClanCreate) {
      EXPECT_EQ(tvClanScreens.created, 1);
      EXPECT_STREQ(tvStr_Text(&tvUserClan.name), "New \"Clan\"");
      EXPECT_STREQ(tvStr_Text(&tvUserClan.description), "From the form");
      EXPECT_EQ(tvUserClan.bg, 5);
      EXPECT_EQ(tvUserClan.joinType, 2);
      EXPECT_EQ(tvUserClan.minimumRequiredPlayerLevel, 9);
      EXPECT_EQ(tvUserClan.divisionId, 1);
      // A clan that was just created does not ask for its league; only a join does.
      EXPECT_EQ(Count(calls, "Clan/GetLeagueSnapshot"), 0);
    } else {
      EXPECT_EQ(Count(calls, "\"Service\":\"Clan/GetLeagueSnapshot\",\"Data\":{\"Season\":\"12\"}"), 1) << calls;
      ASSERT_EQ(Lists().pendingCount, 1);
      EXPECT_EQ(Lists().kinds[0], kClanLeague);
    }
    // The profile call is failed on purpose to free the action slot. Otherwise the create or join
    // of the next pass would be refused.
    Answer(Replies().callId, 500);
    PollClanReplies();
    ClearUserClanInfo();
  }
}

// A 200 alone is not enough: the follow-up requests depend on the user being in a clan once the
// reply is read.
TEST_F(Clans, ReplyThatLeavesTheUserOutsideAClanAsksForNothing) {
  for (int32_t kind : {kClanCreate, kClanJoin}) {
    Action(kind, 200, ClanActionReply().Member("IsClanNameValid", "true").Json());
    EXPECT_EQ(Replies().callId, 0);
    EXPECT_EQ(Lists().pendingCount, 0);
    EXPECT_EQ(tvClanScreens.created, 0);
  }
  // The validity flag is read even when the reply carries no clan.
  EXPECT_EQ(Replies().nameClean, 1);
  EXPECT_EQ(Count(Calls(), "Clan/Get"), 0) << Calls();
}

TEST_F(Clans, FailedActionsRequestTheirPopupsByKindAndText) {
  // A popup of 0 means none is requested. Each case starts with nameClean 0 and nameFree 1, so an
  // expected value that differs from these was written by the poller.
  struct Case {
    int32_t kind;
    const char* text;
    int32_t popup, nameClean, nameFree;
  };
  // The same text can act differently by kind, and the place of the text matters too: "No more
  // join requests can be made." opens 2066, but with "join request failed: " in front it opens
  // nothing. For a name check, "already exists" means clean but taken, the profanity text means
  // free but not clean, and any other failure leaves both flags at 1.
  const Case cases[] = {
      {kClanCreate, "Clan with name Eagles already exists", 2048, 0, 0},
      {kClanCreate, "Something else", 0, 0, 1},
      {kClanJoin, "This clan is already full.", 2063, 0, 1},
      {kClanJoinRequest, "No more join requests can be made.", 2066, 0, 1},
      {kClanJoinRequest, "No more join requests can be received.", 2067, 0, 1},
      {kClanJoinRequest, "approve request failed", 2082, 0, 1},
      {kClanMessageAction, "approve request failed", 2082, 0, 1},  // the inbox's approve
      {kClanMessageAction, "User is already in a clan", 2059, 0, 1},
      {kClanJoinRequest, "join request failed: No more join requests can be made.", 0, 0, 1},
      {kClanValidateName, "Clan name already exists", 0, 1, 0},
      {kClanValidateName, "Clan name failed the profanity check.", 0, 0, 1},
      {kClanValidateName, "anything", 0, 1, 1},
      {kClanLeave, "Clan is now full. Preventing leave and join.", 2063, 0, 1},
      {kClanSettings, "User is already in a clan", 2059, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // These words are changed only by the cases that match, so a value left by the case before
    // would pass for a result of this one.
    Block(kPopupContainerStateId)[kHostRequestedPanel] = 0;
    Replies().nameClean = 0;
    Replies().nameFree = 1;
    // The popup for a user already in a clan needs the clan area open. The mode is put back to 0
    // further down to show the other side.
    tvClanScreens.mode = 2;
    // The text has to be in place before the call is polled, because the poll looks at it when it
    // sees the failure.
    SetLastError(c.text);
    Action(c.kind, 500, "");
    EXPECT_EQ(Replies().failed, 1);
    // A failed action frees its slot as well, or no later action could start.
    EXPECT_EQ(Replies().callId, 0);
    EXPECT_EQ(Popup(), c.popup);
    EXPECT_EQ(Replies().nameClean, c.nameClean);
    EXPECT_EQ(Replies().nameFree, c.nameFree);
  }
  // The clan area closed: "already in a clan" asks for nothing.
  Block(kPopupContainerStateId)[kHostRequestedPanel] = 0;
  tvClanScreens.mode = 0;
  // The last error is still that of the table's last case, "User is already in a clan", so only
  // the mode differs from it.
  Action(kClanSettings, 500, "");
  EXPECT_EQ(Popup(), 0);
  // A 200 that does not parse is a failed call, whatever the last error said.
  SetLastError("Clan with name X");
  Replies().nameFree = 1;
  // The three bodies are a web page, valid JSON that is an array and not an object, and an object
  // cut off after its key.
  for (const char* garbage : {"<html>", "[1,2]", "{\"Clan\":"}) {
    Action(kClanCreate, 200, garbage);
    EXPECT_EQ(Replies().failed, 1) << garbage;
    // A name flag still at 1 and no popup show that the stored error text was not used to explain
    // a reply that could not be read.
    EXPECT_EQ(Replies().nameFree, 1) << garbage;
    EXPECT_EQ(Popup(), 0) << garbage;
  }
  EXPECT_EQ(Count(Calls(), "Clan/Get"), 0);
}

TEST_F(Clans, RepliesThatReadNothingSetTheirFlagsAndAskForTheInbox) {
  int32_t id = Queue("Clan/MessageAction");
  // The last argument is the message the action is about. It is kept with the call and comes back
  // as the marked message.
  ASSERT_TRUE(StartClanAction(id, kClanMessageAction, 6));
  // The body is not JSON and the action still succeeds, because for this kind the status alone
  // decides.
  Answer(id, 200, "not read");
  PollClanReplies();
  EXPECT_EQ(tvClanScreens.markedMessage, 6);
  EXPECT_EQ(tvClanScreens.markedMessageState, 10);
  EXPECT_EQ(tvClanScreens.messagesChanged, 1);
  EXPECT_EQ(Count(Calls(), "Clan/GetInboxMessages"), 0);
  Action(kClanJoinRequest, 200, "");
  EXPECT_EQ(tvClanScreens.joinRequestSent, 1);
  EXPECT_EQ(tvClanScreens.joinScreenWord, 7);
  tvClanScreens.unbanRequested = 1;
  // The local seat picks which match player is cleared by the unban, so it must point at the entry
  // filled in the next line.
  tvMatch.localSeat = 0;
  tvMatchPlayers[0].clanCip = 5;
  Action(kClanUnban, 200, "");
  EXPECT_EQ(tvMatchPlayers[0].clanCip, 0);
  EXPECT_EQ(tvClanScreens.memberListFlags[1], 1);
  // One request comes from the join request and one from the unban. The message action added none,
  // as the zero count before showed.
  EXPECT_EQ(Count(Calls(), "\"Service\":\"Clan/GetInboxMessages\""), 2) << Calls();
  // A second action while one is in flight is refused.
  int32_t first = Queue("Clan/Leave");
  ASSERT_TRUE(StartClanAction(first, kClanLeave));
  // The refusal must leave the slot untouched: the first call's id has to stay there, or its
  // answer would never be picked up.
  EXPECT_FALSE(StartClanAction(Queue("Clan/Join"), kClanJoin));
  EXPECT_EQ(Replies().callId, first);
  // The seat and the match players are globals shared with other tests, so they are put back.
  tvMatch.localSeat = 0;
  tvMatchPlayers[0].clanCip = 0;
}

TEST_F(Clans, OwnProfileFillsTheClanMembersAndBadges) {
  // The user's own row is found by this id, so it must be set before the profile is read.
  Startup_SetUserId("user-1");
  PutUserInClan("clan-000777");
  tvServerClockOffset = 0;
  const int32_t now = GetServerTime();
  // The 9000 points are the clan's own figure. They differ on purpose from the members' sum of
  // 600, so the two cannot be mixed up below.
  ClanFacts clan = Clan("clan-000777", 9000);
  clan.divisionId = 0;
  clan.description = "We \"putt\"";
  // The user is the second of three members, so a reader that just took the first row would give
  // 300 points and not 200. The chat suspension is added in 64 bits, so the sum cannot overflow.
  Action(kClanProfile, 200,
         ClanProfileReply(clan)
             .Member("user-2", "Two", 300, 1)
             .Member("user-1", "Me", 200, 4, "fb-1")
             .Member("user-3", "Three", 100, 1)
             .Badge(11, 2, 1, 3)
             .Badge(12, 2, 5, 1)
             .ChatSuspendedUntil(static_cast<int64_t>(now) + 15552000 + 100)
             .RetainedPointsOnExit(44)
             .BannedFromClan(true)
             .Json());
  const UserClanInfo& c = tvUserClan;
  EXPECT_EQ(c.divisionId, 1);  // none below 1
  EXPECT_STREQ(tvStr_Text(&c.description), "We \"putt\"");
  ASSERT_EQ(c.memberDetailCount, 3);
  EXPECT_STREQ(tvStr_Text(&UserClanMembers()[1].member.facebookId), "fb-1");
  // The position is the index in the reply, counted from 0.
  EXPECT_EQ(UserClanMembers()[2].member.position, 2);
  EXPECT_EQ(c.ownPoints, 200);
  // The members are summed, 300 + 200 + 100, and the 9000 of the clan object goes to the viewed
  // clan only.
  EXPECT_EQ(c.clanPoints, 600);
  ASSERT_EQ(c.badgeCount, 2);
  EXPECT_EQ(UserClanBadges()[1].rank, 5);
  EXPECT_EQ(UserClanBadges()[0].style, 3);
  EXPECT_EQ(tvClan_LastBadge().object, 27961);
  EXPECT_EQ(tvClan_LastBadge().shown, 1);
  EXPECT_EQ(Replies().chatBanned, 1);
  EXPECT_EQ(Replies().retainedPointsOnExit, 44);
  EXPECT_EQ(Replies().bannedFromClan, 1);
  EXPECT_STREQ(tvStr_Text(&tvViewedClan.name), "Clan clan-000777");
  EXPECT_EQ(tvViewedClan.memberRowCount, 3);
  EXPECT_EQ(tvViewedClan.points, 9000);

  // Another clan: only the viewed clan changes; a reply without "Clan" changes nothing.
  tvClanScreens.watchViewedClan = 1;
  Action(kClanProfile, 200, ClanProfileReply(Clan("clan-000888")).Member("user-9", "Nine", 5, 1).Json());
  // The clan id differs from the user's, so the three own members must survive while the viewed
  // clan drops to one row.
  EXPECT_EQ(c.memberDetailCount, 3);
  EXPECT_EQ(tvViewedClan.memberRowCount, 1);
  EXPECT_EQ(tvClanScreens.viewedIsOwn, 0);
  // The reply does not name the retained points, and they go to 0; the 44 of the earlier profile
  // must not remain.
  EXPECT_EQ(Replies().retainedPointsOnExit, 0);
  // A marker value: the next reply does carry 99 retained points, but without a clan object it is
  // ignored as a whole.
  Replies().retainedPointsOnExit = 7;
  Action(kClanProfile, 200, "{\"RetainedClanPointsOnExit\":99,\"Members\":[]}");
  EXPECT_EQ(Replies().retainedPointsOnExit, 7);
  EXPECT_EQ(tvViewedClan.memberRowCount, 1);
}

TEST_F(Clans, SearchKeepsFiftyRowsAndFlagsMore) {
  struct Case {
    int clans;
    bool listKey;
    int32_t rows, more;
  };
  // The 51st clan is not stored and only raises the flag, while exactly 50 must not raise it. The
  // key of the list in the reply varies between cases, and both forms are read.
  const Case cases[] = {{51, false, 50, 1}, {50, true, 50, 0}, {0, false, 0, 0}, {3, true, 3, 0}};
  // The screen's total is a running sum over searches, not the size of the last one: 50, 100, 100,
  // 103.
  int32_t total = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clans);
    ListCall(kClanSearch, 200, ClanSearchReply().AddNumbered(c.clans).UseListKey(c.listKey).Json());
    EXPECT_EQ(Lists().rowCount, c.rows);
    EXPECT_EQ(Lists().moreThan50, c.more);
    // The list keeps room for at least one row even after a search that found none.
    EXPECT_GE(ListCapacity<ClanListRow>(static_cast<uint32_t>(Lists().rows)), 1);
    total += c.rows;
    EXPECT_EQ(tvClanScreens.searchTotal, total);
    EXPECT_EQ(tvClanScreens.searchDone, 1);
    EXPECT_EQ(Lists().pendingCount, 0);
  }
  ListCall(kClanSearch, 200, ClanSearchReply().AddNumbered(51).Json());
  // Row 49 is the clan numbered 50, because rows count from 0 and the numbering from 1.
  const ClanListRow& last = ClanRows(Lists().rows)[49];
  EXPECT_STREQ(tvStr_Text(&last.clanId), "clan-000050");
  EXPECT_STREQ(tvStr_Text(&last.description), "A clan for \"friendly\" golfers #50");
  EXPECT_EQ(last.position, 49);
  // No snapshot is cached for this clan, and -1 says so, since 0 would be a valid index.
  EXPECT_EQ(last.snapshotIndex, -1);
}

TEST_F(Clans, ListCallsRefuseAnEleventh) {
  for (int32_t i = 0; i < kClanListCalls; ++i) EXPECT_TRUE(AddClanListCall(Queue("Clan/Search"), kClanSearch));
  EXPECT_FALSE(AddClanListCall(Queue("Clan/Search"), kClanSearch));
  const std::string before = Calls();
  // The room is checked before sending, so a full list costs no request. The result 0 stands for
  // no call.
  EXPECT_EQ(RequestClanLeagueSnapshot(3), 0);
  EXPECT_EQ(Calls(), before);  // refused before anything was sent
}

// Calls that no one will poll keep nothing in their slots once answered: an inbox request
// still waiting for the inbox poller when a clan reply asks for a newer one, and the
// area's default search when the list of clan calls is full.
TEST_F(Clans, ReplacedAndRefusedCallsKeepNoReply) {
  // With an inbox call already recorded, the first request below would count as a replacement
  // itself.
  tvClanScreens.inboxCallId = 0;
  const int32_t first = SendClanInboxRequest();
  const int32_t second = SendClanInboxRequest();
  ASSERT_GT(first, 0);
  ASSERT_GT(second, first);
  // Only one inbox call is followed, so the second request takes the place of the first.
  EXPECT_EQ(tvClanScreens.inboxCallId, second);
  testkit::PumpAnswer(first, 200, "{\"Messages\":[]}");
  // Nobody will ask for this reply, so keeping it would hold its slot for good.
  EXPECT_EQ(GetCallReply(first), nullptr);
  testkit::PumpAnswer(second, 200, "{\"Messages\":[]}");
  EXPECT_NE(GetCallReply(second), nullptr) << "the one followed keeps its reply";

  for (int32_t i = 0; i < kClanListCalls; ++i) ASSERT_TRUE(AddClanListCall(Queue("Clan/Search"), kClanSearch));
  // This search is sent even when the list has no room for it. Its id can only be found as the
  // last call made, and its reply must be dropped on arrival.
  SendDefaultClanSearch();
  const int32_t refused = tvBackend.lastCallId;
  EXPECT_EQ(Lists().pendingCount, kClanListCalls);
  testkit::PumpAnswer(refused, 200, "{\"Clans\":[]}");
  EXPECT_EQ(GetCallReply(refused), nullptr);
  tvClanScreens.inboxCallId = 0;
}

TEST_F(Clans, BusyLeagueIsAskedForAgainThreeTimes) {
  Lists().season = 4;
  // The message stays in place for all rounds, so each 500 below is read as a league still being
  // computed.
  SetLastError("Processing is in-progress.");
  int32_t id = RequestClanLeagueSnapshot(4);
  ASSERT_NE(id, 0);
  for (int32_t round = 1; round <= 4; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(Lists().pendingCount, 1);
    // The id is read anew each round because every retry is a new call. Three failures lead to a
    // retry, and the fourth sets the failed flag and empties the list.
    Answer(Lists().ids[0], 500);
    PollClanListReplies();
    EXPECT_EQ(Lists().retryCount, round <= 3 ? round : 3);
    EXPECT_EQ(Lists().failed, round <= 3 ? 0 : 1);
    if (round == 4) {
      EXPECT_EQ(Lists().pendingCount, 0);
    }
  }
  // One first request and three retries.
  EXPECT_EQ(Count(Calls(), "\"Service\":\"Clan/GetLeagueSnapshot\",\"Data\":{\"Season\":\"4\"}"), 4);
  // Not a clan member any more: the clan is forgotten.
  PutUserInClan("clan-000123");
  SetLastError("User doesn't belong to any clan.");
  // With this text the failure is not retried. It drops the user's clan instead, and the own
  // league row becomes -1.
  ListCall(kClanLeague, 500, "");
  EXPECT_EQ(tvUserClan.inClan, 0);
  EXPECT_EQ(Lists().ownLeagueRow, -1);
}

TEST_F(Clans, LeagueFillsTheCurrentLeagueAndSavesItsSnapshot) {
  Startup_SetUserId("user-1");
  PutUserInClan("clan-000002", 2);
  // These cached rows stand for an earlier league. The user's clan sits at index 1, which the new
  // row must find by clan id.
  ClanSnapshotRow* cached = GrowList<ClanSnapshotRow>(&tvClanSnapshots.rows, 2, "test");
  tvStr_Assign(&cached[0].clanId, "clan-000009");
  tvStr_Assign(&cached[1].clanId, "clan-000002");
  tvClanSnapshots.count = 2;
  ClanLeagueFacts league;
  league.id = 31;
  league.season = 7;
  league.index = 2;
  league.c = 3;
  league.x1 = 1;
  league.r = 2;
  // The points are not in order, so the expected ranks 1, 2, 3 in the saved file can only come
  // from the order of the reply.
  league.clans = {Clan("clan-000001", 500), Clan("clan-000002", -5), Clan("clan-000\"3", 100)};
  ListCall(kClanLeague, 200, ClanLeagueReply().Current(league, 1900000000).Json());
  const ClanListState& l = Lists();
  EXPECT_EQ(l.leagueId, 31);
  EXPECT_EQ(tvUserClan.leagueId, 31);
  EXPECT_EQ(l.season, 7);
  EXPECT_EQ(l.leagueIndex, 2);
  EXPECT_EQ(l.c, 3);
  EXPECT_EQ(l.r, 2);
  EXPECT_EQ(l.slots[0].season, 7);
  EXPECT_EQ(l.slotRowCounts[0], 3);
  ASSERT_EQ(l.rowCount, 3);
  EXPECT_EQ(l.ownLeagueRow, 1);
  EXPECT_EQ(ClanRows(l.rows)[1].points, 0);  // negative points count as none
  EXPECT_EQ(ClanRows(l.rows)[1].snapshotIndex, 1);
  EXPECT_EQ(l.ownSnapshotRow, 1);
  // The season end goes both to the list state and to the client data. A changed value starts the
  // unread badge run, so the count is 1 here and does not grow when the same end arrives again.
  EXPECT_EQ(l.seasonEndsAt, 1900000000);
  EXPECT_EQ(tvClientData.ClnLI, 1900000000);
  EXPECT_EQ(tvClan_UnreadBadgeRuns(), 1);
  EXPECT_EQ(tvClanScreens.leagueChanged[0], 1);
  // The file holds the values as cleaned by the reader: -5 is saved as 0 and the quote in the
  // third id is escaped. The user id is stored so that a later read can tell whose file it is.
  EXPECT_EQ(FileText("clanLeagueSnapshots.txt"),
            "{\"ClanLeagueSnapshots\":[{\"id\":\"clan-000001\",\"p\":500,\"r\":1},{\"id\":\"clan-000002\",\"p\":0,\"r\":2},"
            "{\"id\":\"clan-000\\\"3\",\"p\":100,\"r\":3}],\"UserId\":\"user-1\",\"dId\":2,\"s\":7}");
  // The same season end again refreshes nothing.
  ListCall(kClanLeague, 200, ClanLeagueReply().Current(league, 1900000000).Json());
  EXPECT_EQ(tvClan_UnreadBadgeRuns(), 1);
}

TEST_F(Clans, SnapshotFilesAreReadForTheirOwnUserOnly) {
  Startup_SetUserId("user-000001");
  PutUserInClan("clan-000002", 2);
  // The division 3 in the file differs from the 2 the user has now, so the check further down
  // shows that the value came from the file.
  const std::string ownLeague =
      "{\"ClanLeagueSnapshots\":[{\"id\":\"clan-000001\",\"p\":500,\"r\":1},{\"id\":\"clan-000002\",\"p\":40,"
      "\"r\":2}],\"UserId\":\"user-000001\",\"dId\":3,\"s\":9}";
  const std::string ownMembers =
      "{\"ClanMemberSnapshots\":[{\"id\":\"user-000001\",\"p\":12},{\"id\":\"m2\",\"p\":7},{\"id\":\"m3\",\"p\":0}],"
      "\"UserId\":\"user-000001\"}";
  // One "loaded" value serves both files, so in each case the league and member files must be
  // accepted or rejected together. The other user's id differs only in its last digit, and the
  // short id is a mere prefix of the right one.
  const struct {
    const char* what;
    std::string league, members;
    int32_t loaded, count, own, season;
  } cases[] = {
      {"own", ownLeague, ownMembers, 1, 2, 1, 9},
      {"another user", "{\"ClanLeagueSnapshots\":[],\"UserId\":\"user-000009\",\"s\":4}",
       "{\"ClanMemberSnapshots\":[],\"UserId\":\"user-000009\"}", 0, 0, -1, 0},
      {"short id", "{\"ClanLeagueSnapshots\":[],\"UserId\":\"user\",\"s\":4}", "{\"UserId\":\"user\"}", 0, 0, -1, 0},
      {"no snapshot", "{}", "{}", 0, 0, -1, 0},
      {"not JSON", "{\"ClanLeagueSnapshots\":[{", "\x01\x02", 0, 0, -1, 0},
  };
  for (const auto& c : cases) {
    // Besides the read flags, the counts and the season are cleared, so any value found afterwards
    // was written by this read.
    ForgetClanSnapshotReads();
    tvClanSnapshots.count = 0;
    ClanModel()->memberSnapshotCount = 0;
    Lists().season = 0;
    // The league text is saved with its terminating zero and the member text without it. The
    // member reader must still find all three rows.
    tvFile_Save("clanLeagueSnapshots.txt", c.league.c_str(), static_cast<int32_t>(c.league.size() + 1));
    tvFile_Save("clanMemberSnapshots.txt", c.members.c_str(), static_cast<int32_t>(c.members.size()));
    ReadClanLeagueSnapshots();
    ReadClanMemberSnapshots();
    EXPECT_EQ(Word(kReadClanLeagueSnapshotsId, 0), c.loaded) << c.what;
    EXPECT_EQ(Word(kReadClanMemberSnapshotsId, 0), c.loaded) << c.what;
    EXPECT_EQ(tvClanSnapshots.count, c.count) << c.what;
    EXPECT_EQ(tvClanSnapshots.ownIndex, c.own) << c.what;
    EXPECT_EQ(Lists().season, c.season) << c.what;
    // The member with 0 points counts too, which makes three.
    EXPECT_EQ(ClanModel()->memberSnapshotCount, c.loaded ? 3 : 0) << c.what;
    EXPECT_EQ(tvDoc_NodeCount(0), 0) << c.what;  // the slot is closed again
  }
  // The own files in full.
  ForgetClanSnapshotReads();
  tvFile_Save("clanLeagueSnapshots.txt", ownLeague.c_str(), static_cast<int32_t>(ownLeague.size() + 1));
  tvFile_Save("clanMemberSnapshots.txt", ownMembers.c_str(), static_cast<int32_t>(ownMembers.size() + 1));
  ReadClanLeagueSnapshots();
  ReadClanMemberSnapshots();
  ASSERT_EQ(tvClanSnapshots.count, 2);
  EXPECT_STREQ(tvStr_Text(&ClanSnapshotRows()[1].clanId), "clan-000002");
  EXPECT_EQ(ClanSnapshotRows()[1].points, 40);
  EXPECT_EQ(ClanSnapshotRows()[1].rank, 2);
  EXPECT_EQ(tvClanSnapshots.divisionId, 3);
  ASSERT_GE(ClanModel()->memberSnapshotCount, 1);
  EXPECT_STREQ(tvStr_Text(&ClanModelMemberSnapshots()[0].userId), "user-000001");
  EXPECT_EQ(ClanModelMemberSnapshots()[0].points, 12);
  // Once read, a clan refresh leaves the files alone until the flags are forgotten.
  tvFile_Save("clanLeagueSnapshots.txt", "{}", 2);
  // The file now holds an empty object. Had it been read again, the two rows would not have stayed
  // untouched by choice of the read flag.
  RequestClanSnapshots();
  EXPECT_EQ(tvClanSnapshots.count, 2);
  ForgetClanSnapshotReads();
  tvFile_Save("clanLeagueSnapshots.txt", ownLeague.c_str(), static_cast<int32_t>(ownLeague.size() + 1));
  // The count is zeroed so that finding 2 again proves a fresh read and not leftover rows.
  tvClanSnapshots.count = 0;
  RequestClanSnapshots();
  EXPECT_EQ(tvClanSnapshots.count, 2);
}

// On a first start no snapshot or history file has been saved yet: the readers say so in a
// plain line, load nothing and log no read error.
TEST_F(Clans, AbsentSnapshotFilesAreNoError) {
  // Other tests save files under these names, so they are deleted first to get the state of a
  // first start.
  for (const char* name : {"clanLeagueSnapshots.txt", "clanMemberSnapshots.txt", "clanMemberHistory.txt"})
    Plat_FileDelete(name);
  ForgetClanSnapshotReads();
  tvClanSnapshots.count = 0;
  testkit::LogCapture log;
  ReadClanLeagueSnapshots();
  ReadClanMemberSnapshots();
  // The history reader has no flag to reset here. Slot 2 is checked below along with slot 0, so
  // that no document is left open.
  ReadClanMemberHistory();
  EXPECT_EQ(log.Count("error"), 0);
  for (const char* name : {"clanLeagueSnapshots.txt", "clanMemberSnapshots.txt", "clanMemberHistory.txt"})
    EXPECT_TRUE(log.Contains(std::string("clan: no ") + name + " saved yet")) << name;
  EXPECT_EQ(tvClanSnapshots.count, 0);
  EXPECT_EQ(tvDoc_NodeCount(0), 0);
  EXPECT_EQ(tvDoc_NodeCount(2), 0);
  // A saved file is read as before, with no such line.
  tvFile_Save("clanLeagueSnapshots.txt", "{}", 2);
  // The captured lines already contain the text looked for below, so they have to go before the
  // second read.
  log.Clear();
  ForgetClanSnapshotReads();
  ReadClanLeagueSnapshots();
  EXPECT_FALSE(log.Contains("clan: no clanLeagueSnapshots.txt"));
}

TEST_F(Clans, DivisionWithMoreGolfBagsRaisesTheNewItemsOnce) {
  // Division 1 gives one bag and no bonus, division 2 three bags and 0.25. The client below starts
  // with the figures of division 1.
  LoadClanDivisions(
      "{\"ClanDivisions\":[{\"id\":1,\"PerkGolfBags\":1,\"PerkGemBonus\":0},{\"id\":2,\"PerkGolfBags\":3,"
      "\"PerkGemBonus\":0.25}]}");
  ASSERT_EQ(ClanDivisionGolfBags(2), 3);
  PutUserInClan("clan-000002", 1);
  tvClientData.MaxBagLoad = 1;
  tvUser.newItemCount = 4;
  tvUser.selectedLocker = 2;
  ClanLeagueFacts league;
  league.divisionId = 2;
  league.season = 3;
  // The first reply raises the bag count from 1 to 3 and the new items from 4 to 5. The second
  // finds 3 already in place and must not count the item again.
  for (int32_t round = 0; round < 2; ++round) {
    ListCall(kClanLeague, 200, ClanLeagueReply().Current(league, 100).Json());
    EXPECT_EQ(tvUser.newItemCount, 5);
    // On a rise the new count, 3, is stored as it is. On the fall below the old count is stored
    // negated, so the sign tells the direction: 3 to 1 gives -3.
    EXPECT_EQ(tvClientData.tFMB, 3);
    EXPECT_EQ(tvClientData.MaxBagLoad, 3);
    EXPECT_FLOAT_EQ(tvClientData.clanGB, 0.25f);
    // Index 2 is the third bag and still exists with three bags. After the fall to one bag it does
    // not, and the selection goes back to 0.
    EXPECT_EQ(tvUser.selectedLocker, 2);
  }
  league.divisionId = 1;
  ListCall(kClanLeague, 200, ClanLeagueReply().Current(league, 100).Json());
  EXPECT_EQ(tvUser.newItemCount, 5);
  EXPECT_EQ(tvClientData.tFMB, -3);
  EXPECT_EQ(tvClientData.MaxBagLoad, 1);
  EXPECT_EQ(tvUser.selectedLocker, 0);
  EXPECT_FLOAT_EQ(tvClientData.clanGB, 0.0f);
  // A division outside the table changes nothing.
  league.divisionId = 9;
  tvUserClan.divisionId = 9;
  ListCall(kClanLeague, 200, ClanLeagueReply().Current(league, 100).Json());
  EXPECT_EQ(tvClientData.MaxBagLoad, 1);
}

// The slot rule as written: scan up to the first slot of the requested season, take the
// last empty slot met before it, else the slot kept (slot 2 after a current snapshot).
TEST_F(Clans, RequestedLeagueSnapshotSlotRule) {
  // The last word is the slot kept from the previous reply plus one, so that 0 can mean nothing
  // was kept.
  struct Case {
    int32_t seasons[3];
    int32_t requested, lastWord;
    int32_t slot;
  };
  const Case cases[] = {
      {{10, 0, 0}, 9, 3, 2},   // two empty slots: the last one
      {{10, 0, 9}, 8, 3, 1},   // the empty slot before none matching
      {{10, 8, 9}, 9, 3, 2},   // slot 2 holds 9 already: not reused, none met -> slot 2
      {{10, 8, 9}, 8, 3, 2},   // slot 1 holds 8: scan stops there -> slot 2
      {{10, 0, 8}, 8, 3, 1},   // the empty slot before the matching one
      {{10, 8, 9}, 10, 3, 2},  // the current season lands in slot 2
      {{10, 8, 9}, 7, 2, 1},   // no current snapshot: the slot kept from the previous reply
      {{0, 8, 9}, 7, 2, 0},    // an empty slot 0 is met first
      {{10, 8, 9}, 7, 0, 2},   // nothing kept yet
  };
  for (const Case& c : cases) {
    LeagueSnapshotSlot slots[3] = {};
    for (int32_t i = 0; i < 3; ++i) slots[i].season = c.seasons[i];
    int32_t word = c.lastWord;
    // For seasons 10, 0, 9 and a request for 8, slot 1 is noted as empty, slot 2 does not match
    // and the scan ends, giving slot 1. For 10, 8, 9 and a request for 7 there is no empty slot,
    // so a last word of 2 gives slot 1 and a last word of 0 gives slot 2.
    EXPECT_EQ(ChooseLeagueSnapshotSlot(slots, c.requested, &word), c.slot)
        << c.seasons[0] << "," << c.seasons[1] << "," << c.seasons[2] << " asked " << c.requested;
    // The choice is written back in the same plus-one form for the next request.
    EXPECT_EQ(word, c.slot + 1);
  }
  // Through the poller: a current and a requested snapshot, then a requested one alone.
  ClanLeagueFacts current, previous, older;
  current.season = 10;
  previous.season = 9;
  previous.id = 77;
  previous.clans = {Clan("clan-000005")};
  older.season = 8;
  // The current league fills slot 0. Slots 1 and 2 are both empty, so the requested season 9 goes
  // to the last of them.
  ListCall(kClanLeague, 200, ClanLeagueReply().Current(current, 1).Requested(previous).Json());
  EXPECT_EQ(Lists().slots[2].season, 9);
  EXPECT_EQ(Lists().slots[2].leagueId, 77);
  EXPECT_EQ(Lists().slotRowCounts[2], 1);
  // The slots now hold 10, nothing and 9, so season 8 takes the empty slot 1 and the current
  // league in slot 0 is left alone.
  ListCall(kClanLeague, 200, ClanLeagueReply().Requested(older).Json());
  EXPECT_EQ(Lists().slots[1].season, 8);
  EXPECT_EQ(Lists().slots[0].season, 10);
}

TEST_F(Clans, ChampionsAndDivisionCounts) {
  // The user's clan is the second champion added, so its row must be 1. A row of 0 could be
  // mistaken for a default.
  PutUserInClan("champion-clan-1");
  backendpeer::ClanChampionsReply champions;
  for (const char* id : {"champion-clan-0", "champion-clan-1"}) champions.Add(Clan(id));
  ListCall(kClanChampions, 200, champions.Json());
  EXPECT_EQ(Lists().championsCount, 2);
  EXPECT_EQ(Lists().ownChampionsRow, 1);
  EXPECT_EQ(tvClanScreens.championsDone, 1);
  // The count arrives as a fraction and is cut, not rounded: 40.7 becomes 40.
  ListCall(kClanDivisionCounts, 200, backendpeer::ClanDivisionCountsJson(40.7, 3));
  EXPECT_EQ(Lists().divisionClanCount, 40);
  EXPECT_EQ(Lists().leagueCount, 3);
  ListCall(kClanDivisionCounts, 200, "{}");
  // A missing number becomes -1, which keeps it apart from a real count of 0.
  EXPECT_EQ(Lists().divisionClanCount, -1);
  EXPECT_EQ(Lists().leagueCount, -1);
  // Failures and garbage of any kind leave the lists and are released.
  for (int32_t status : {500, -1, 200})
    for (int32_t kind : {0, 1, 4, 5, 3}) {
      // With status 200 the body is broken JSON, so a failed transport, a server error and an
      // unreadable reply all have to end the same way.
      ListCall(kind, status, status == 200 ? "]]" : "");
      EXPECT_EQ(Lists().failed, 1);
      EXPECT_EQ(Lists().pendingCount, 0);
    }
  // The two champions read before the failures are still there.
  EXPECT_EQ(Lists().championsCount, 2);
}

// This test uses no fixture. It installs a small handler catalogue of its own, with one block of
// 64 words and one of 40, and removes the tables at the end.
TEST(ClanTransitions, LowerScreenTransitionCountsClosesTopPanels) {
  testkit::InitEngineServices(16u * 1024u * 1024u);
  const HandlerDecl decls[] = {{1732, pollerkit::NoState, nullptr, 64}, {1733, pollerkit::NoState, nullptr, 40}};
  tvHandler_SetCatalogue(decls, 2);
  tvHandler_InstallTables();
  struct Case {
    int32_t open, ready, n, want;
  };
  // The open level drops by the smaller of n and the ready level and stops at 0. With open 3,
  // ready 1 and n 2 only one is taken, which leaves 2; with open 1, ready 3 and n 5 the result is
  // 0. A negative n or ready level takes nothing.
  const Case cases[] = {{3, 3, 1, 2}, {3, 3, 2, 1}, {3, 1, 2, 2}, {1, 3, 5, 0}, {3, 3, -2, 3}, {3, -1, 1, 3}};
  for (const Case& c : cases) {
    int32_t* host = tvStateTable->blocks[1732];
    host[kHostOpenLevel] = c.open;
    host[kHostReadyLevel] = c.ready;
    // The marker 99 shows that the target is written even when the open level does not change.
    host[kHostTargetLevel] = 99;
    LowerScreenTransitionCounts(1732, c.n);
    EXPECT_EQ(host[kHostOpenLevel], c.want) << c.open << " " << c.ready << " " << c.n;
    EXPECT_EQ(host[kHostTargetLevel], c.want);
  }
  LowerScreenTransitionCounts(1733, 1);  // no host words: left alone
  // No handler with this id is declared, so the call must return without touching a block.
  LowerScreenTransitionCounts(5, 1);
  tvHandler_RemoveTables();
}

// The clan services against the local backend peer, frame by frame.
class ClanPeer : public pollerkit::WithPeer<Clans> {
 protected:
  // The id is set after the base setup and must match a member of the fixture clan, or the user's
  // own points would not be found.
  void SetUp() override {
    pollerkit::WithPeer<Clans>::SetUp();
    Startup_SetUserId("user-1");
  }
};

TEST_F(ClanPeer, ProfileSearchLeagueAndBusyRetryInAFrameLoop) {
  const ClanFacts fixture = backendpeer::FixtureClan();
  PutUserInClan(fixture.id.c_str(), 2);
  // The profile, the search and the league are all in flight together. The first uses the action
  // slot and the other two the list of pending calls.
  ASSERT_NE(RequestClanProfile(fixture.id.c_str()), 0);
  // The data has to be set before the call that sends it.
  ASSERT_TRUE(SetCallData("\"DivisionId\":1,\"Start\":0"));
  ASSERT_TRUE(AddClanListCall(SendServiceCall("Clan", "Search", 1, 1), kClanSearch));
  ASSERT_NE(RequestClanLeagueSnapshot(7), 0);
  // Waiting on both the action slot and the pending list ensures that nothing below is read before
  // all three answers are in.
  Frames([] { return Replies().callId == 0 && Lists().pendingCount == 0; });
  EXPECT_EQ(Replies().failed, 0);
  EXPECT_EQ(tvUserClan.memberDetailCount, 3);
  EXPECT_EQ(tvUserClan.ownPoints, 1500);
  EXPECT_EQ(tvUserClan.clanPoints, 4200);
  EXPECT_STREQ(tvStr_Text(&tvUserClan.name), fixture.name.c_str());
  EXPECT_STREQ(tvStr_Text(&tvUserClan.description), fixture.description.c_str());
  EXPECT_EQ(Replies().retainedPointsOnExit, 25);
  // Search and league write the same rows, so the later answer wins: 8 league clans remain. The
  // total of 12 below is the trace the search leaves.
  EXPECT_EQ(Lists().rowCount, 8);  // the league came after the search
  EXPECT_EQ(Lists().ownLeagueRow, 2);
  EXPECT_EQ(Lists().leagueId, 31);
  EXPECT_EQ(tvClanScreens.searchTotal, 12);
  ASSERT_EQ(peer.CallsOf("Clan/GetProfile").size(), 1u);
  EXPECT_EQ(peer.CallsOf("Clan/GetProfile")[0].data, "{\"ClanId\":\"fixture-clan-0001\"}");

  // An id with a quote, a backslash, a control character and an invalid byte travels as
  // valid JSON: the peer reads it back, the invalid byte as U+FFFD.
  ASSERT_NE(RequestClanProfile("clan-\"q\\\x01\xff"), 0);
  Frames([] { return Replies().callId == 0; });
  ASSERT_EQ(peer.CallsOf("Clan/GetProfile").size(), 2u);
  EXPECT_EQ(peer.CallsOf("Clan/GetProfile")[1].data, "{\"ClanId\":\"clan-\\\"q\\\\\\u0001\xEF\xBF\xBD\"}");

  // The server still computing the league: asked again, then answered.
  peer.PushFor("Clan/GetLeagueSnapshot",
               {backendpeer::Script::Kind::CallCode, 500, "Processing is in-progress.", {}, ""});
  ASSERT_NE(RequestClanLeagueSnapshot(7), 0);
  // The three calls are the one from the first part of the test, the one refused as busy and its
  // retry. Waiting for an empty list alone could not tell whether the retry had been sent.
  Frames([this] { return peer.CallsOf("Clan/GetLeagueSnapshot").size() >= 3 && Lists().pendingCount == 0; });
  EXPECT_EQ(peer.CallsOf("Clan/GetLeagueSnapshot").size(), 3u);
  EXPECT_EQ(Lists().failed, 0);
  // A success clears the retry count, so the next busy league has its full three retries again.
  EXPECT_EQ(Lists().retryCount, 0);
}

}  // namespace
