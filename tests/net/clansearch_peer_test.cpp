// The local peer's clan search store: searches filtered and recorded as sent, profiles,
// joins and join requests with their refusals, the inbox of kinds 7-13 and invites, read
// back through the client's clan pollers.
#include "backendpeer/backendpeer.h"
#include "backendpeer/replies_clansearch.h"
#include "game/data/clansummary.h"
#include "gui/ids.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/startup.h"
#include "net/clan/clanmessages.h"
#include "pollerkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace {

namespace bp = backendpeer;
namespace fix = backendpeer::clansearchfix;
// This id is the session's user, the peer's user and the caller in Direct. The self-invite case in
// the last test spells the same text out by hand, so the two must change together.
constexpr const char* kMe = "us-east-1:clan-seeker";

// Tests reach the store by two routes: real client calls that travel through the peer and come
// back through Poll, and Direct, which calls a store method with no client in between. Both routes
// use the same store, so what one changes the other sees.
class ClanSearchPeer : public pollerkit::WithPeer<pollerkit::PollerTest> {
 protected:
  // Each pair is a state block's id and its size in 32-bit words, which is why the size of
  // ClanModelState in bytes is divided by 4.
  std::vector<std::pair<int32_t, uint32_t>> OtherBlocks() const override {
    return {{kPopupContainerStateId, 16}, {1936, 16}, {2034, 32}, {2037, 32}, {2090, 16}, {1634, 32},
            {1679, 32},                   {1680, 32}, {1757, 32}, {kClanModelId, sizeof(ClanModelState) / 4}};
  }
  std::vector<HandlerDecl> MoreDecls() const override {
    int32_t n = 0;
    const HandlerDecl* d = ClanMessages_Decls(&n);
    return {d, d + n};
  }
  const char* PeerUserId() const override { return kMe; }
  // The base set-up comes first because the store is attached to the peer it prepares. The
  // fixture's times are based on the current time, and the client's clock offset is set to zero so
  // that both sides start from the same clock.
  void SetUp() override {
    WithPeer::SetUp();
    Startup_SetUserId(kMe);
    tvServerClockOffset = 0;
    store = bp::ServeClanSearchFixture(peer, static_cast<int64_t>(std::time(nullptr)));
  }
  // The user's clan and the viewed clan are globals that outlive a test, so they are cleared here;
  // otherwise a join in one test would show up in the next.
  void TearDown() override {
    ClearUserClanInfo();
    ResetViewedClan();
    WithPeer::TearDown();
  }
  // Requests are pumped before the pollers look for replies. Tests don't count rounds: they wait
  // with Frames until a call id or a pending count is back to zero.
  void Poll() override {
    PumpServerRequests();
    PollClanReplies();
    PollClanListReplies();
    UpdateClanMessages();
  }
  // The store's answer to one call of data (the data object's text).
  static std::pair<int, std::string> Direct(std::string (bp::ClanSearchStore::*answer)(const bp::Call&, int*, std::string*),
                                            bp::ClanSearchStore& s, const std::string& data) {
    bp::Call call;
    call.userId = kMe;
    // No braces are added on this route, so the caller passes the complete JSON object. Text given
    // to Queue or SetCallData holds just the members, without the outer braces.
    call.data = call.rawData = data;
    int code = 200;
    std::string message;
    std::string out = (s.*answer)(call, &code, &message);
    // The second value is the answer's body on 200 and the refusal's message on any other code, so
    // check the code before reading it as JSON.
    return {code, code == 200 ? out : message};
  }
  // Gives the clan ids in the order answered. A refusal becomes a single made-up entry such as
  // "code 400", which lets the table of cases compare refusals and results in the same way.
  std::vector<std::string> SearchIds(const std::string& data) {
    auto [code, json] = Direct(&bp::ClanSearchStore::Search, *store, data);
    std::vector<std::string> ids;
    if (code != 200) return {"code " + std::to_string(code)};
    // The pattern is six characters long, so the id starts at at + 6 and runs to the next quote.
    // For "Id":"ab" found at 0, the closing quote is at 8 and the length is 8 - 6 - 0 = 2. The
    // opening quote in the pattern keeps longer names such as ClanId from matching.
    for (size_t at = json.find("\"Id\":\""); at != std::string::npos; at = json.find("\"Id\":\"", at + 1))
      ids.push_back(json.substr(at + 6, json.find('"', at + 6) - at - 6));
    return ids;
  }
  // A clan action through the reply poller: its failure flag.
  int32_t Action(const char* service, const char* clanId, int32_t kind) {
    const std::string data = std::string("\"ClanId\":\"") + clanId + "\"";
    const int32_t id = Queue(service, data.c_str());
    EXPECT_TRUE(StartClanAction(id, kind));
    // A join goes on to the profile: wait for that too.
    EXPECT_TRUE(Frames([] { return ClanReplies()->callId == 0; }));
    return ClanReplies()->failed;
  }
  // A failed ASSERT leaves just this helper, not the test that called it, so the test body still
  // goes on to its own checks.
  void ReadInbox() {
    ASSERT_NE(RequestClanInbox(), 0);
    ASSERT_TRUE(Frames([] { return ClanInbox()->callId == 0; }));
  }
  // Made anew in each SetUp, so recorded searches, joins and invites don't carry over between
  // tests.
  std::shared_ptr<bp::ClanSearchStore> store;
};

TEST_F(ClanSearchPeer, DefaultSearchGivesFiftyOneOfWhichTheClientKeepsFiftyAndTheBodyIsRecorded) {
  // The %i is filled from the last argument, so the member sent is "TriggerTypeCode":1, as the
  // recorded body below confirms.
  ASSERT_TRUE(SetCallData("\"DivisionId\":1,\"Start\":0,\"QualifiedClans\":1,\"TriggerTypeCode\":%i", 1));
  ASSERT_TRUE(AddClanListCall(SendServiceCall("Clan", "Search", 1, 1), kClanSearch));
  ASSERT_TRUE(Frames([] { return ClanLists()->pendingCount == 0; }));
  ClanListState& lists = *ClanLists();
  EXPECT_EQ(lists.failed, 0);
  // This stops the test on a wrong count because the checks below read rows 0 to 49 without
  // looking at the count again.
  ASSERT_EQ(lists.rowCount, 50);
  // The 51st clan is not kept as a row; its presence in the answer is what the client reports
  // through this flag.
  EXPECT_EQ(lists.moreThan50, 1);
  const ClanListRow* rows = ClanRows(lists.rows);
  EXPECT_STREQ(tvStr_Text(&rows[0].clanId), fix::kOpen);
  EXPECT_TRUE(std::none_of(rows, rows + 50, [](const ClanListRow& r) { return tvStr_Text(&r.clanId) == std::string(fix::kBeyondPage); }));
  ASSERT_EQ(store->Searches().size(), 1u);
  const bp::ClanSearchQuery q = store->Searches()[0];
  // The names are compared in the order sent, so a change in how the client orders the body fails
  // here.
  EXPECT_EQ(q.members, (std::vector<std::string>{"DivisionId", "Start", "QualifiedClans", "TriggerTypeCode"}));
  EXPECT_EQ(q.raw, "{\"DivisionId\":1,\"Start\":0,\"QualifiedClans\":1,\"TriggerTypeCode\":1}");
  EXPECT_EQ(q.triggerTypeCode, 1);
  // A member missing from the body is recorded as -1, which keeps it apart from one sent as 0.
  EXPECT_EQ(q.includeFullClans, -1);
}

TEST_F(ClanSearchPeer, SearchFiltersAndRefusesBadBodies) {
  const std::vector<std::string> none;
  // A refused body counts as one id, the "code 400" entry, so those rows expect a count of 1. The
  // second page also gives 1: 51 clans match and Start 50 skips the first 50.
  struct Case {
    const char* what;
    std::string data;
    std::vector<std::string> ids;  // the first ids answered (all when fewer than 3)
    size_t count;
  } cases[] = {
      {"default", R"({"DivisionId":1,"Start":0,"QualifiedClans":1})", {fix::kOpen, fix::kFull, fix::kRequest}, 51},
      {"second page", R"({"DivisionId":1,"Start":50,"QualifiedClans":1})", {fix::kBeyondPage}, 1},
      {"past the end", R"({"DivisionId":1,"Start":900,"QualifiedClans":1})", none, 0},
      {"unqualified too", R"({"DivisionId":1,"Start":0})", {fix::kOpen, fix::kFull, fix::kRequest}, 51},
      {"name, any case", R"({"Name":"oPEN fair","Start":0})", {fix::kOpen}, 1},
      {"location with region", R"({"Location":225,"Region":1,"Start":0})", {fix::kLocated}, 1},
      {"closed needs invite-only", R"({"DivisionId":2,"Start":0})", none, 0},
      {"invite-only", R"({"DivisionId":2,"IncludeInviteOnly":1,"Start":0})", {fix::kClosed}, 1},
      {"unknown members ignored", R"({"Name":"Full House","Colour":[1,{"x":null}],"Start":0})", {fix::kFull}, 1},
      {"no data", "", {fix::kOpen, fix::kFull, fix::kRequest}, 51},
      {"name not a text", R"({"Name":7})", {"code 400"}, 1},
      {"negative start", R"({"Start":-1})", {"code 400"}, 1},
      {"fractional division", R"({"DivisionId":1.5})", {"code 400"}, 1},
      {"huge region", R"({"Region":99999999999})", {"code 400"}, 1},
      {"long name", "{\"Name\":\"" + std::string(300, 'a') + "\"}", {"code 400"}, 1},
      {"not an object", R"([1,2])", {"code 400"}, 1},
      {"broken", R"({"Name":"x)", {"code 400"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> ids = SearchIds(c.data);
    EXPECT_EQ(ids.size(), c.count);
    // Cuts a long answer to the ids the row names, for example 51 down to 3. Taking the smaller
    // size means a short answer is never padded with empty ids; it stays short and fails the
    // comparison.
    ids.resize(std::min(ids.size(), c.ids.size()));
    EXPECT_EQ(ids, c.ids);
  }
  // Every body is kept as it came, the refused ones too.
  ASSERT_EQ(store->Searches().size(), std::size(cases));
  // The last row has to stay a refused one for this check to hold.
  EXPECT_FALSE(store->Searches().back().ok);
  // Index 5 is the "location with region" row, so a row added above it shifts this index.
  EXPECT_EQ(store->Searches()[5].members, (std::vector<std::string>{"Location", "Region", "Start"}));
}

TEST_F(ClanSearchPeer, ProfilesCarryMembersBadgesRetainedPointsAndTheBan) {
  ASSERT_NE(RequestClanProfile(fix::kOpen), 0);
  ASSERT_TRUE(Frames([] { return ClanReplies()->callId == 0; }));
  EXPECT_EQ(ClanReplies()->failed, 0);
  EXPECT_STREQ(tvStr_Text(&tvViewedClan.clanId), fix::kOpen);
  // memberRowCount is the number of members listed and memberCount the clan's own total. They
  // agree for this clan but differ for the full one below, 5 against 50.
  EXPECT_EQ(tvViewedClan.memberRowCount, 3);
  EXPECT_EQ(tvViewedClan.memberCount, 3);
  EXPECT_EQ(tvViewedClan.badgeCount, 2);
  EXPECT_EQ(ClanReplies()->retainedPointsOnExit, fix::kRetainedPoints);
  EXPECT_EQ(tvViewedClan.exMembersRetainedPointsTotal, fix::kRetainedPoints);
  EXPECT_EQ(ClanReplies()->bannedFromClan, 0);
  // The full clan lists five of its fifty members.
  ASSERT_NE(RequestClanProfile(fix::kFull), 0);
  ASSERT_TRUE(Frames([] { return ClanReplies()->callId == 0; }));
  EXPECT_EQ(tvViewedClan.memberCount, 50);
  EXPECT_EQ(tvViewedClan.memberRowCount, 5);
  ASSERT_NE(RequestClanProfile(fix::kBanned), 0);
  ASSERT_TRUE(Frames([] { return ClanReplies()->callId == 0; }));
  EXPECT_EQ(ClanReplies()->bannedFromClan, 1);
  ASSERT_NE(RequestClanProfile("no-such-clan"), 0);
  ASSERT_TRUE(Frames([] { return ClanReplies()->callId == 0; }));
  EXPECT_EQ(ClanReplies()->failed, 1);
}

// The rows share one store and depend on their order: an accepted request or join changes what
// later rows are answered.
TEST_F(ClanSearchPeer, JoinsAndJoinRequestsAnswerWithTheTextsTheClientKnows) {
  struct Case {
    const char* service;
    const char* clan;
    int32_t kind;
    int32_t failed;
    int32_t popup;  // requested on the pop-up layer; -1 none
  } cases[] = {
      {"Clan/Join", fix::kFull, kClanJoin, 1, 2063},
      {"Clan/Join", fix::kBanned, kClanJoin, 1, -1},
      {"Clan/Join", fix::kRequest, kClanJoin, 1, -1},          // on request: not joined
      {"Clan/SendJoinRequest", fix::kAsked, kClanJoinRequest, 1, -1},  // asked already
      {"Clan/SendJoinRequest", fix::kOpen, kClanJoinRequest, 1, -1},   // open: no requests
      {"Clan/SendJoinRequest", fix::kRequest, kClanJoinRequest, 0, -1},
      {"Clan/SendJoinRequest", fix::kRejected, kClanJoinRequest, 1, 2066},  // two open now
      {"Clan/Join", fix::kOpen, kClanJoin, 0, -1},
      {"Clan/Join", fix::kCooling, kClanJoin, 1, -1},  // in a clan now
  };
  // The 2 is the number of join requests that may be open at once. The fixture starts with one,
  // for kAsked; the accepted one for kRequest makes two, so the one for kRejected is turned down
  // with pop-up 2066.
  store->SetLimits(50, 2, true, 86400);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.service) + " " + c.clan);
    // Cleared before each row so that a panel requested by an earlier one is not taken for this
    // row's.
    Block(kPopupContainerStateId)[kHostRequestedPanel] = -1;
    EXPECT_EQ(Action(c.service, c.clan, c.kind), c.failed);
    EXPECT_EQ(Word(kPopupContainerStateId, kHostRequestedPanel), c.popup);
  }
  EXPECT_EQ(store->UserClan(), fix::kOpen);
  bp::StoredClan joined;
  ASSERT_TRUE(store->FindClan(fix::kOpen, &joined));
  // Three members before the join and one after it, with the new member added at the end of the
  // list.
  EXPECT_EQ(joined.facts.memberCount, 4);
  EXPECT_EQ(joined.members.back().userId, kMe);
  // The join answer names the clan joined: in the user's summary and at the root.
  auto fresh = bp::ClanSearchFixtureStore(static_cast<int64_t>(std::time(nullptr)));
  auto [code, answer] = Direct(&bp::ClanSearchStore::Join, *fresh, std::string("{\"ClanId\":\"") + fix::kOpen + "\"}");
  EXPECT_EQ(code, 200);
  EXPECT_NE(answer.find("\"Clan\":{\"id\":\"search-open\",\"n\":\"Open Fairways\",\"r\":4"), std::string::npos) << answer;
  // The leading brace and comma demand a Clan member that follows a closed object. The check above
  // would be met by the first Clan member alone.
  EXPECT_NE(answer.find("},\"Clan\":{\"id\":\"search-open\",\"n\""), std::string::npos) << answer;
  // The request sent is a live kind-10 message about that clan.
  ReadInbox();
  EXPECT_GE(FindActiveInboxMessageForClan(10, "Request Rovers"), 0);
  // One request from the fixture and one sent above. The three refused ones left no message, and
  // joining another clan did not end these two.
  EXPECT_EQ(CountActiveInboxRequests(10), 2);
}

TEST_F(ClanSearchPeer, InboxSortsKindsSevenToThirteenAndAnInviteAddsAKindTwelve) {
  ReadInbox();
  ClanInboxState& inbox = *ClanInbox();
  EXPECT_EQ(inbox.failed, 0);
  EXPECT_EQ(inbox.noticeCount, 2);   // kinds 7 and 11
  EXPECT_EQ(inbox.requestCount, 5);  // kinds 8, 9, 10, 12, 13
  EXPECT_GE(FindActiveInboxMessageForUser(12, fix::kInvitedPlayer), 0);
  for (auto [kind, name] : {std::pair{9, "Cooling Caddies"}, {13, "Invited Irons"}, {8, "Rejected Rough"}})
    EXPECT_GE(FindActiveInboxMessageForClan(kind, name), 0) << kind;
  // Quotes and a backslash at the very end of the body show that JSON escapes are undone on the
  // way to the client.
  EXPECT_STREQ(tvStr_Text(&ClanInboxNotices()[0].body), "Kind 7 \"notice\"\\");

  // Sends an invite and returns its status and reply. No poller is given the call, so the lambda
  // waits for the status itself, copies the reply text while the slot still holds it, and then
  // releases the slot.
  auto invite = [this](const char* data) {
    const int32_t id = Queue("Clan/SendInvite", data);
    EXPECT_TRUE(Frames([id] { return GetCallStatus(id) != 0; }));
    const char* reply = GetCallReply(id);
    std::pair<int32_t, std::string> out{GetCallStatus(id), reply ? reply : ""};
    ReleaseCallSlot(id);
    return out;
  };
  const char* friendInvite = "\"InvitedUserId\":\"friend-\\\"2\",\"TriggerTypeCode\":58";
  EXPECT_NE(invite(friendInvite).first, 200);  // not in a clan yet
  // Puts the user in a clan directly, without a join. The bad bodies below are sent after this, so
  // they are refused for their content and not for want of a clan.
  store->SetUserClan(fix::kOpen);
  auto [status, reply] = invite(friendInvite);
  EXPECT_EQ(status, 200);
  EXPECT_NE(reply.find("\"ClanMessageSent\":\"true\""), std::string::npos) << reply;
  EXPECT_NE(invite(friendInvite).first, 200);  // one live invite per player
  for (const char* bad : {"\"InvitedUserId\":7", "\"InvitedUserId\":\"\"", "\"TriggerTypeCode\":1",
                          "\"InvitedUserId\":\"us-east-1:clan-seeker\""})
    EXPECT_NE(invite(bad).first, 200) << bad;
  ReadInbox();
  // The five requests from before plus the one accepted invite; none of the refused ones added a
  // message.
  EXPECT_EQ(ClanInbox()->requestCount, 6);
  EXPECT_GE(FindActiveInboxMessageForUser(12, "friend-\"2"), 0);
}

}  // namespace
