// The clan member model (919): its replies by kind, its failures, the user's clan reset
// and the member snapshot and history files.
#include "net/clan/clanmodel.h"

#include "engine/trackedlist.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/user.h"
#include "gui/file.h"
#include "gui/ids.h"
#include "gui/state.h"
#include "net/backend/clans.h"
#include "net/backend/startup.h"
#include "pollerkit.h"

#include <string>

namespace {

constexpr const char* kUser = "user-000001";

std::string FileText(const char* name) {
  void* block = tvFile_LoadToBlock(name);
  if (!block) return "<none>";
  std::string text(static_cast<const char*>(block));
  tvBlk_Free(block);
  return text;
}

// The id goes into the JSON as it is, so one with quotes must be passed already escaped. The extra
// text has to begin with a comma.
std::string Member(const char* id, int32_t points, int32_t role, const char* extra = "") {
  return std::string("{\"uId\":\"") + id + "\",\"n\":\"N " + id + "\",\"fbId\":\"\",\"p\":" + std::to_string(points) +
         ",\"r\":" + std::to_string(role) + extra + "}";
}

// Most tests put a request in the model's list, answer its backend call and run the poller for one
// frame. The poller matches a reply to its request by call id and uses the request's fields to
// decide where the data goes. The user starts each test as a member of clan-000002.
class ClanModelTest : public pollerkit::PollerTest {
 protected:
  std::vector<std::pair<int32_t, uint32_t>> OtherBlocks() const override {
    return {{kPopupContainerStateId, 16}, {1112, 16}, {1634, 16}, {1679, 16}, {1683, 16}, {1684, 64}, {2022, 16}, {2026, 16}};
  }
  std::vector<HandlerDecl> MoreDecls() const override {
    int32_t n = 0;
    const HandlerDecl* d = ClanModel_Decls(&n);
    return {d, d + n};
  }
  void SetUp() override {
    PollerTest::SetUp();
    Startup_SetUserId(kUser);
    tvServerClockOffset = 0;
    // These tables supply the limits used below: roles 1 to 4 exist, and division 2 gives three
    // bags and a gem bonus of 0.5. Document 0 is closed after loading, since the tables keep their
    // own values.
    ASSERT_TRUE(tvDoc_LoadText(0,
                               "{\"ClanRoles\":[{\"id\":1,\"Settings\":0},{\"id\":2,\"Settings\":0},{\"id\":3,"
                               "\"Settings\":1},{\"id\":4,\"Settings\":1}],\"ClanDivisions\":[{\"id\":1,"
                               "\"PerkGolfBags\":1},{\"id\":2,\"PerkGolfBags\":3,\"PerkGemBonus\":0.5}]}"));
    LoadClanTables();
    tvDoc_Close(0);
    tvStr_Assign(&tvUserClan.clanId, "clan-000002");
    tvUserClan.inClan = 1;
  }
  void TearDown() override {
    tvDoc_Close(0);
    tvClanTables_Reset();
    PollerTest::TearDown();
  }
  static ClanModelState& Model() { return *ClanModel(); }
  // A request sent and answered, then one frame of the poller.
  static void Reply(ClanModelRequest r, int32_t status, const std::string& text) {
    r.callId = Queue("Clan/X");
    ASSERT_TRUE(QueueClanModelRequest(r));
    Answer(r.callId, status, status == 200 ? text : "");
    if (status != 200) snprintf(tvBackend.server.Error.message, sizeof tvBackend.server.Error.message, "%s", text.c_str());
    PollClanMemberModel();
  }
  // Sets word 2 of a state's block, by which the model tells whether that screen is running.
  static void Activate(int32_t state, int32_t pass) { Block(state)[2] = pass; }
};

TEST_F(ClanModelTest, MembersAreReadFromTheModelNodeOrTheRoot) {
  const std::string members = "\"Members\":[" + Member(kUser, 10, 2) + "," + Member("user-000002", 5, 1) +
                              "],\"ExMembers\":[{\"uId\":\"user-000003\",\"p\":7,\"ea\":4},{\"p\":1}]";
  // The member lists may sit at the root or under either of two named nodes, and the three forms
  // must give the same result.
  for (const std::string& reply : {"{" + members + "}", "{\"ClanMemberModel\":{" + members + "}}",
                                   "{\"AllMembers\":{" + members + "}}"}) {
    SCOPED_TRACE(reply);
    // Cleared in each round, so that the 15 below is the sum of 10 and 5 from this reply and not a
    // leftover.
    tvUserClan.clanPoints = 0;
    Reply({0, kClanRequestMemberActivity, 1, 0, 0, -1}, 200, reply);
    ASSERT_EQ(Model().memberCount, 2);
    EXPECT_STREQ(tvStr_Text(&ClanModelMembers()[1].userId), "user-000002");
    EXPECT_EQ(ClanModelMembers()[1].position, 1);
    ASSERT_EQ(tvUserClan.memberDetailCount, 2);
    EXPECT_EQ(tvUserClan.clanPoints, 15);
    EXPECT_EQ(Model().exMemberCount, 2);  // the array's count; the item without "uId" is not stored
    EXPECT_EQ(ClanModelExMembers()[0].ea, 4);
    EXPECT_EQ(Model().error, 0);
    EXPECT_EQ(Model().requestCount, 0);
  }
  // An empty list keeps one row allocated.
  Reply({0, kClanRequestMemberActivity, 1, 0, 0, -1}, 200, "{\"Members\":[]}");
  EXPECT_EQ(Model().memberCount, 0);
  EXPECT_NE(ClanModelMembers(), nullptr);
}

// A detailed snapshot reply without "CurrentSnapshot" means that the user is no longer in a clan,
// even though it lists members. The clan data is reset, the bag goes back to the first one and the
// open popups are closed down to level 1.
TEST_F(ClanModelTest, SnapshotWithoutCurrentSnapshotResetsTheClanAndSearches) {
  Activate(1679, 2);
  Block(kPopupContainerStateId)[kHostOpenLevel] = 3;
  Block(kPopupContainerStateId)[kHostReadyLevel] = 3;
  tvClientData.MaxBagLoad = 3;
  tvFile_Save("clanLeagueSnapshots.txt", "old", 4);
  Reply({0, kClanRequestSnapshot, 1, 0, -1, -1}, 200, "{\"Members\":[" + Member("user-000002", 5, 4) + "]}");
  EXPECT_EQ(tvUserClan.inClan, 0);
  EXPECT_EQ(tvUserClan.bg, -1);
  const std::string calls = Calls();
  // The clan search is started because 1679 was set as running above.
  // LeavingResetsTheClanBagAndFiles covers the case where it is not.
  EXPECT_EQ(Count(calls, "\"Service\":\"Clan/Search\",\"Data\":{\"DivisionId\":1,\"Start\":0,\"QualifiedClans\":1,"
                         "\"TriggerTypeCode\":1}"), 1) << calls;
  EXPECT_EQ(Count(calls, "\"Service\":\"User/SelectBag\",\"Data\":{\"BagId\":1}"), 1) << calls;
  EXPECT_EQ(Word(1112, kPendRequested), 1638);
  EXPECT_EQ(Word(kPopupContainerStateId, kHostOpenLevel), 1);
  // The file is emptied to a valid JSON object and not deleted.
  EXPECT_EQ(FileText("clanLeagueSnapshots.txt"), "{}");
}

TEST_F(ClanModelTest, SnapshotFillsMembersCurveAndMemberFile) {
  // The current season names slot 0 of the clan history, into which the snapshot's points go.
  ClanLists()->season = 7;
  const std::string reply =
      "{\"CurrentSnapshot\":{\"Clan\":{\"id\":\"clan-000002\",\"n\":\"Ours\",\"r\":3,\"p\":9},\"ClanMemberModel\":{"
      "\"Members\":[" + Member("user-\\\"q\\\"", 40, 1, ",\"tt\":2,\"tna\":99") + "," + Member(kUser, 20, 3) +
      "]},\"ClanPointHistoryItems\":[{\"s\":3,\"p\":30,\"mc\":3},{\"s\":10,\"p\":60,\"mc\":3}]}}";
  Reply({0, kClanRequestSnapshot, 1, 0, -1, -1}, 200, reply);
  EXPECT_EQ(tvUserClan.inClan, 1);
  EXPECT_EQ(Model().ownPosition, 1);
  EXPECT_EQ(tvUserClan.ownRole, 3);
  ASSERT_EQ(tvUserClan.memberDetailCount, 2);
  EXPECT_EQ(UserClanMembers()[0].tt, 2);
  EXPECT_EQ(UserClanMembers()[0].tna, 99);
  const SeasonScoreSlot& h = Model().clanHistory[0];
  EXPECT_EQ(h.season, 7);
  // Each item adds its points divided by the member count from its day onwards: 30 / 3 is 10 from
  // day 3, and 60 / 3 adds 20 on day 10, which makes 30. The last value is carried on to day 28.
  for (int32_t d = 1; d <= 28; ++d) EXPECT_EQ(h.days[d - 1], d < 3 ? 0 : d < 10 ? 10 : 30) << d;
  // The day is kept as an index from zero, so day 10 is stored as 9.
  EXPECT_EQ(Model().clanCurrentDay, 9);
  EXPECT_EQ(Model().clanHighest, 30);
  EXPECT_EQ(FileText("clanMemberSnapshots.txt"),
            "{\"ClanMemberSnapshots\":[{\"id\":\"user-\\\"q\\\"\",\"p\":40},{\"id\":\"user-000001\",\"p\":20}],"
            "\"UserId\":\"user-000001\"}");
  // Read back for this user; another user's file is ignored.
  ForgetClanSnapshotReads();
  ReadClanMemberSnapshots();
  ASSERT_EQ(Model().memberSnapshotCount, 2);
  EXPECT_STREQ(tvStr_Text(&ClanModelMemberSnapshots()[0].userId), "user-\"q\"");
  Startup_SetUserId("user-000009");
  ForgetClanSnapshotReads();
  // Set to 0 by hand, so that a count above 0 afterwards could come just from the other user's
  // file.
  Model().memberSnapshotCount = 0;
  ReadClanMemberSnapshots();
  EXPECT_EQ(Model().memberSnapshotCount, 0);
  EXPECT_EQ(Word(kReadClanMemberSnapshotsId, 0), 0);
}

TEST_F(ClanModelTest, MemberActivityKeepsThreeSeasonsAndOlderClanCurves) {
  ClanLists()->season = 9;
  // Slot 0 holds the current season, and the older seasons are placed by their distance from it: 8
  // goes to slot 1, while 5 is too old for the three slots and is dropped.
  Model().clanHistory[0].season = 9;
  // Growing the list does not change the count, so the two are set together. The fifth field of
  // the request below is 1 and sends the scores to the second row.
  ASSERT_TRUE(GrowList<OwnClanMemberRow>(&tvUserClan.memberDetails, 2, "test"));
  tvUserClan.memberDetailCount = 2;
  std::string seasons;
  for (int32_t se : {9, 8, 7, 6}) {
    if (!seasons.empty()) seasons += ",";
    // The second value is 4294967297, which is 2^32 + 1. Its low 32 bits are 1, so the running
    // total goes from 5 on day 2 to 6 on day 4.
    seasons += "{\"se\":" + std::to_string(se) + ",\"ms\":[{\"s\":2,\"p\":5},{\"s\":4,\"p\":4294967297}]}";
  }
  const std::string reply = "{\"StartEpoch\":1000,\"SeasonMemberScores\":[" + seasons +
                            "],\"SeasonClanScores\":[{\"se\":8,\"cp\":[{\"s\":1,\"p\":12,\"mc\":4},{\"s\":2,\"p\":4,\"mc\":0}]},{\"se\":5,"
                            "\"cp\":[{\"s\":1,\"p\":1,\"mc\":1}]}]}";
  Reply({0, kClanRequestMemberActivity, 0, 0, 1, -1}, 200, reply);
  const OwnClanMemberRow& d = UserClanMembers()[1];
  EXPECT_EQ(d.seasons[0].season, 9);
  EXPECT_EQ(d.seasons[2].season, 7);
  // Four seasons are sent, but a member row has room for three, so season 6 is left out.
  EXPECT_EQ(Model().shownSeasonCount, 3);
  EXPECT_EQ(d.seasons[0].days[0], 0);
  EXPECT_EQ(d.seasons[0].days[1], 5);
  EXPECT_EQ(d.seasons[0].days[3], 6);  // the 64-bit value kept as its low 32 bits
  EXPECT_EQ(d.seasons[0].days[27], 6);
  EXPECT_EQ(Model().memberCurrentDay, 3);
  EXPECT_EQ(Model().leagueStart, 1000);
  EXPECT_EQ(Model().clanHistory[1].season, 8);
  // Day 1 gives 12 / 4 = 3. On day 2 the member count is 0, so the 4 points are divided by the
  // earlier count of 4 and the total becomes 4.
  EXPECT_EQ(Model().clanHistory[1].days[0], 3);
  EXPECT_EQ(Model().clanHistory[1].days[27], 4);  // a member count of 0 keeps the divisor
  EXPECT_EQ(Model().clanHistory[2].season, 0);
  EXPECT_EQ(Word(2026, 10), 1);
}

// The backend may still be working out the snapshot. The first three such answers set a wait and
// raise no error; the fourth sets the error and leaves the count at 3. The user stays in the clan
// throughout.
TEST_F(ClanModelTest, ProcessingInProgressIsTakenThreeTimes) {
  for (int32_t round = 1; round <= 4; ++round) {
    Reply({0, kClanRequestSnapshot, 1, 0, -1, -1}, 500, "Error: Processing is in-progress.");
    EXPECT_EQ(Model().error, round < 4 ? 0 : 1) << round;
    EXPECT_EQ(Model().retryCount, round < 4 ? round : 3) << round;
    if (round < 4) {
      EXPECT_FLOAT_EQ(Model().holdOff, 5.0f);
    }
  }
  EXPECT_EQ(tvUserClan.inClan, 1);
  EXPECT_EQ(Count(Calls(), "Clan/GetSnapshot"), 0);  // held off
  // A snapshot that comes through takes the busy answers again.
  Reply({0, kClanRequestSnapshot, 0, 0, -1, -1}, 200, "{}");
  EXPECT_EQ(Model().retryCount, 0);
}

// A confirmed leave undoes what membership gave: the extra bags, the gem bonus, the kick time and
// both snapshot files. The selected locker returns to 0, which is sent to the backend as BagId 1.
TEST_F(ClanModelTest, LeavingResetsTheClanBagAndFiles) {
  Activate(1634, 2);
  tvClientData.MaxBagLoad = 3;
  tvClientData.clanGB = 0.5f;
  tvClientData.kickAt = 77;
  tvUser.selectedLocker = 2;
  tvFile_Save("clanLeagueSnapshots.txt", "old", 4);
  tvFile_Save("clanMemberSnapshots.txt", "old", 4);
  Model().leaveFlag = 1;
  Reply({0, kClanRequestMemberAction, 0, kMemberLeave, -1, -1}, 200, "{}");
  EXPECT_EQ(Model().leaveFlag, 0);
  EXPECT_EQ(tvUserClan.inClan, 0);
  EXPECT_EQ(tvUser.selectedLocker, 0);
  EXPECT_EQ(tvClientData.MaxBagLoad, 1);
  EXPECT_EQ(tvClientData.tFMB, -2);
  EXPECT_EQ(tvClientData.clanGB, 0.0f);
  EXPECT_EQ(tvClientData.kickAt, 0);
  EXPECT_EQ(Count(Calls(), "\"BagId\":1"), 1);
  EXPECT_EQ(Count(Calls(), "Clan/Search"), 0);  // 1679 not running
  EXPECT_EQ(FileText("clanLeagueSnapshots.txt"), "{}");
  EXPECT_EQ(FileText("clanMemberSnapshots.txt"), "{}");
}

TEST_F(ClanModelTest, NinthPendingRequestIsRefused) {
  testkit::LogCapture log;
  // The call ids are made up and will get no answer, so the requests stay in the list until it is
  // full at eight.
  for (int32_t i = 1; i <= 8; ++i) EXPECT_TRUE(QueueClanModelRequest({100 + i, kClanRequestNudge, 0, 0, -1, 0}));
  EXPECT_FALSE(QueueClanModelRequest({200, kClanRequestSnapshot, 1, 0, -1, -1}));
  EXPECT_EQ(Model().requestCount, 8);
  EXPECT_EQ(log.Count("clan model requests wait"), 1);
  // Clears the made-up requests, so that none is left waiting at teardown.
  Model().requestCount = 0;
}

// Two nudges are under way, for rows 0 and 2, and the later one is answered first. The reply must
// follow its own request's row, so 55 goes to row 2 while the first request stays in the list.
TEST_F(ClanModelTest, EachReplyIsAppliedWithItsOwnRequest) {
  ASSERT_TRUE(GrowList<OwnClanMemberRow>(&tvUserClan.memberDetails, 3, "test"));
  tvUserClan.memberDetailCount = 3;
  const int32_t first = Queue("Clan/TournamentNudge"), second = Queue("Clan/TournamentNudge");
  ASSERT_TRUE(QueueClanModelRequest({first, kClanRequestNudge, 0, 0, -1, 0}));
  ASSERT_TRUE(QueueClanModelRequest({second, kClanRequestNudge, 0, 0, -1, 2}));
  Answer(second, 200, "{\"LastNudgedAt\":55}");
  PollClanMemberModel();
  EXPECT_EQ(UserClanMembers()[2].tna, 55);
  EXPECT_EQ(Model().requestCount, 1);
  Answer(first, 200, "{\"LastNudgedAt\":44}");
  PollClanMemberModel();
  EXPECT_EQ(UserClanMembers()[0].tna, 44);
  EXPECT_EQ(UserClanMembers()[2].tna, 55);
  EXPECT_EQ(Model().requestCount, 0);
}

// The roles loaded in SetUp are 1 to 4, so 0, 5 and -1 change nothing. A known role goes both to
// the user's own field and to the member row with the same user id; row 0 has no id and must stay
// at 0.
TEST_F(ClanModelTest, OwnRoleOnlyForKnownRoles) {
  ASSERT_TRUE(GrowList<OwnClanMemberRow>(&tvUserClan.memberDetails, 2, "test"));
  tvUserClan.memberDetailCount = 2;
  tvStr_Assign(&UserClanMembers()[1].member.userId, kUser);
  const struct {
    int32_t role, expected;
  } cases[] = {{0, 2}, {5, 2}, {-1, 2}, {3, 3}};
  for (const auto& c : cases) {
    // Both values go back to 2 before each case, so the cases do not depend on their order.
    tvUserClan.ownRole = 2;
    UserClanMembers()[1].member.role = 2;
    SetOwnClanRole(c.role, kUser);
    EXPECT_EQ(tvUserClan.ownRole, c.expected) << c.role;
    EXPECT_EQ(UserClanMembers()[1].member.role, c.expected) << c.role;
    EXPECT_EQ(UserClanMembers()[0].member.role, 0) << c.role;
  }
}

// The new clan is filled from the creation form and not from a backend reply. Its creator gets
// role 4, and the division's row in the tables supplies three bags and the 0.5 bonus.
TEST_F(ClanModelTest, AdoptedClanTakesTheFormAndTheDivisionPerks) {
  tvStr_Assign(&tvClanScreens.form.name, "Made");
  tvClanScreens.form.bg = 4;
  tvUserClan.inClan = 0;
  tvUserClan.divisionId = 2;
  // An old file would compare the new clan with members of an earlier one, so adopting a clan must
  // empty it.
  tvFile_Save("clanMemberSnapshots.txt", "old", 4);
  AdoptCreatedClan();
  EXPECT_EQ(tvUserClan.inClan, 1);
  EXPECT_EQ(tvUserClan.ownRole, 4);
  EXPECT_STREQ(tvStr_Text(&tvUserClan.name), "Made");
  EXPECT_EQ(tvUserClan.bg, 4);
  EXPECT_EQ(tvClientData.MaxBagLoad, 3);
  EXPECT_EQ(tvClientData.tFMB, 3);
  EXPECT_FLOAT_EQ(tvClientData.clanGB, 0.5f);
  EXPECT_EQ(FileText("clanMemberSnapshots.txt"), "{}");
}

TEST_F(ClanModelTest, SnapshotFilesAreByteExact) {
  // The backslash in the id has to be doubled in the file. The last two arguments of the save
  // become "dId" and "s".
  const ClanStanding one[] = {{"clan-\\1", 12, 1}};
  ASSERT_TRUE(SaveClanLeagueSnapshot(kUser, one, 3, 6));
  EXPECT_EQ(FileText("clanLeagueSnapshots.txt"),
            "{\"ClanLeagueSnapshots\":[{\"id\":\"clan-\\\\1\",\"p\":12,\"r\":1}],\"UserId\":\"user-000001\",\"dId\":3,"
            "\"s\":6}");
  // History: slot 1 flat from day 5, slot 2 empty of points, slot 0 at season 9.
  ClanModelState& m = Model();
  m.clanHistory[0].season = 9;
  for (int32_t d = 0; d < 28; ++d) m.clanHistory[0].days[d] = 2;
  m.clanHistory[1].season = 8;
  // A day is written when its value differs from the day before. This curve runs 1, 2, 3, 4, 5 and
  // then stays at 5, so five items are enough for 28 days. A flat curve of 2 needs one item, and a
  // curve of zeros none.
  for (int32_t d = 0; d < 28; ++d) m.clanHistory[1].days[d] = d < 4 ? d + 1 : 5;
  m.clanHistory[2].season = 7;
  ASSERT_TRUE(WriteClanMemberHistory());
  EXPECT_EQ(FileText("clanMemberHistory.txt"),
            "{\"sAs\":[{\"se\":9,\"cp\":[{\"s\":1,\"p\":2}]},{\"se\":8,\"cp\":[{\"s\":1,\"p\":1},{\"s\":2,\"p\":2},"
            "{\"s\":3,\"p\":3},{\"s\":4,\"p\":4},{\"s\":5,\"p\":5}]},{\"se\":7,\"cp\":[]}]}");
  const SeasonScoreSlot written = m.clanHistory[1];
  // Slot 1 is wiped and slot 2 gets a stray 99, so the checks below can pass just when the file
  // has been read back over both.
  m.clanHistory[1] = {};
  m.clanHistory[2].days[3] = 99;
  ReadClanMemberHistory();
  EXPECT_EQ(m.clanHistory[1].season, 8);
  // Reading has to carry each value forward over the days without an item to give back the full
  // curve.
  for (int32_t d = 0; d < 28; ++d) EXPECT_EQ(m.clanHistory[1].days[d], written.days[d]) << d;
  EXPECT_EQ(m.clanHistory[2].season, 7);
  EXPECT_EQ(m.clanHistory[2].days[3], 0);
  EXPECT_EQ(m.clanHistory[0].days[5], 2);  // slot 0 is the server's
}

}  // namespace

namespace {

// Here the game's own function makes the call and queues the request, so the test takes the call
// id from the model's list. The members sit directly under "CurrentSnapshot", without the
// "ClanMemberModel" node used in the other snapshot test.
TEST_F(ClanModelTest, ClanAreaSnapshotIsReadByTheModel) {
  RequestClanSnapshots();
  ASSERT_EQ(Model().requestCount, 1);
  EXPECT_EQ(Model().requests[0].kind, kClanRequestSnapshot);
  EXPECT_EQ(Model().requests[0].detailFlag, 1);
  Answer(Model().requests[0].callId, 200,
         "{\"CurrentSnapshot\":{\"Clan\":{\"id\":\"clan-000002\",\"n\":\"Ours\"},\"Members\":[" + Member(kUser, 3, 1) +
             "]}}");
  PollClanMemberModel();
  EXPECT_EQ(Model().requestCount, 0);
  EXPECT_STREQ(tvStr_Text(&tvUserClan.name), "Ours");
  EXPECT_EQ(tvUserClan.memberDetailCount, 1);
  EXPECT_EQ(tvUserClan.inClan, 1);
}

}  // namespace
