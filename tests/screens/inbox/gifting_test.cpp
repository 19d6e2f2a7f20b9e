// Coin requests between friends in the menu-screen rig: sends in calls of 15 friends, each
// in a batch of its own; cooling friends left out of the picker; accept all with and
// without social rewards; friend ids escaped and the reward list cut on its escaped length;
// an accepted request reads answered only after a good reply; leaving the screen or the hub
// stamps the inbox visit and asks for the lists only while the queue has room.
#include "screenrig/screenrig.h"

#include "HOST/settings.h"

#include "engine/str.h"
#include "game/data/coinrequests.h"
#include "game/data/globalvalues.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/ids.h"
#include "engine/handler.h"
#include "net/backend/backend.h"
#include "net/backend/replypoll.h"
#include "net/backend/purchases.h"
#include "screens/inbox/coinrequests.h"
#include "screens/inbox/gifthub.h"
#include "screens/inbox/gifting.h"
#include "testkit/callanswer.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using screenrig::Rig;
namespace cr = coinrequests;

// Drives the coin-request functions directly and judges them by what they leave behind: the call
// bodies and events the rig recorded, the reply queue, and the rows of the global tvUser. The
// Gifting fixture lends tvUser arrays that it owns itself. A test fills those rows, calls the
// function and compares whole strings built by the helpers below, so a changed field, order or
// escape shows up. Requests and rewards name a friend by index into the friend table, while bodies
// carry the id text. SetUp clears the recorded calls last, so each test sees just its own.
constexpr int32_t kFriends = 31;

// The index counts from 0 and the id from 1, padded to two digits: index 0 gives gift-01 and index
// 30 gives gift-31.
std::string FriendId(int32_t f) {
  char id[16];
  snprintf(id, sizeof id, "gift-%02d", f + 1);
  return id;
}

// Both ends are included. The quotes between ids are part of the result but the outermost two are
// not, because SendBody and the reward bodies add them: Ids(29, 30) is gift-30","gift-31.
std::string Ids(int32_t first, int32_t last) {
  std::string out;
  for (int32_t f = first; f <= last; ++f) out += (f > first ? "\",\"" : "") + FriendId(f);
  return out;
}

// Takes ids already escaped and joined. The result has no outer braces, since it is compared with
// the call data as the rig records it.
std::string SendBody(const std::string& ids, int32_t code, const char* description) {
  return "\"ForUserIds\":[\"" + ids + "\"],\"TriggerTypeCode\":" + std::to_string(code) +
         ",\"TriggerTypeDescription\":\"" + description + "\"";
}

// The two user id lists are expected empty even when recipients is above zero; the event carries
// the friends as a count alone.
std::string GiftEvent(int32_t recipients, bool acceptAndSend, int32_t code, const char* description) {
  char body[512];
  snprintf(body, sizeof body,
           "{\"requestTypeCode\":2,\"requestTypeDescription\":\"LoopableCoinRequest\",\"fbRecipientCount\":%d,"
           "\"appRecipientCount\":0,\"fbRecipientUserIdList\":[],\"appRecipientUserIdList\":[],\"acceptAndSend\":%s,"
           "\"triggerTypeCode\":%d,\"triggerTypeDescription\":\"%s\"}",
           recipients, acceptAndSend ? "true" : "false", code, description);
  return body;
}

class Gifting : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig.Start());
    for (int32_t f = 0; f < kFriends; ++f) ids.push_back(FriendId(f));
    SetFriends(ids);
    // All 64 rows exist before tvUser gets the pointer. Growing the vector later could move the
    // rows and leave tvUser pointing at freed memory.
    received.assign(64, CoinRequestRow{});
    tvUser.receivedRequests = received.data();
    tvUser.receivedRequestCapacity = static_cast<int32_t>(received.size());
    tvUser.receivedRequestCount = 0;
    rewards.assign(64, 0);
    tvUser.receivedSocialRewards = rewards.data();
    tvUser.receivedSocialRewardCapacity = static_cast<int32_t>(rewards.size());
    tvUser.receivedSocialRewardCount = 0;
    // The ages the tests give their requests, 60, 120 and 7200 seconds, fall on both sides of
    // 3600.
    tvGlobalValue_Set(33, 3600.0f);
    tvGlobalValue_Set(37, 3600.0f);
    tvCoinNotify_Reset();
    // With reason 0 a send carries code 4 and GiftingScreenSend. The first test walks this word
    // through 1, 2 and 3, so it is set again here for the tests that expect the plain trigger.
    Rig::SetWord(cr::kGiftingScreen, cr::kOpenReasonWord, 0);
    rig.ClearCalls();
  }
  // tvUser outlives the fixture but the vectors do not, so every pointer into them is cleared
  // here, with its count and capacity. The id strings of the request rows are released first;
  // those of the friend rows are borrowed and must not be.
  void TearDown() override {
    for (CoinRequestRow& r : received) {
      tvStr_Free(&r.byUserId);
      tvStr_Free(&r.forUserId);
    }
    tvUser.receivedRequests = nullptr;
    tvUser.receivedRequestCount = tvUser.receivedRequestCapacity = 0;
    tvUser.receivedSocialRewards = nullptr;
    tvUser.receivedSocialRewardCount = tvUser.receivedSocialRewardCapacity = 0;
    tvUser.friends = nullptr;
    tvUser.friendCount = tvUser.friendCapacity = 0;
  }
  // The rows borrow the characters of list, so list must stay alive and unchanged while the code
  // under test reads the friends. Name and id are the same text, which lets the picker test filter
  // by name with an id. The pointer is set anew each time because assign may move the rows.
  void SetFriends(const std::vector<std::string>& list) {
    friends.assign(list.size(), FriendRow{});
    for (size_t f = 0; f < list.size(); ++f) {
      friends[f].id = list[f].c_str();
      friends[f].name = list[f].c_str();
    }
    tvUser.friends = friends.data();
    tvUser.friendCount = tvUser.friendCapacity = static_cast<int32_t>(friends.size());
  }
  // Appends a row without checking the room, so a test may add at most 64. Status 1 is a request
  // still waiting and 2 an answered one; age is in seconds before the rig's present time.
  void Receive(int64_t id, int32_t f, int32_t status, int32_t age) {
    CoinRequestRow& r = received[static_cast<size_t>(tvUser.receivedRequestCount++)];
    r.requestId = id;
    r.friendIndex = f;
    r.requestStatus = status;
    r.timestamp = Rig::Now() - age;
    r.amount = 10;
  }
  // The batches closed so far, each holding at most one send: the sends' count.
  static int32_t SendsInSeparateBatches() {
    int32_t sends = 0;
    for (int32_t i = 0; i < tvBackend.server.NumMessages; ++i) {
      const std::string b = tvBackend.server.BatchQueue[i] ? tvBackend.server.BatchQueue[i] : "";
      int32_t here = 0;
      // Each search restarts one character past the last hit, so two sends in one batch count as 2
      // and fail the check, with the batch number in the message.
      for (size_t at = b.find("CoinRequest/Send"); at != std::string::npos; at = b.find("CoinRequest/Send", at + 1)) ++here;
      EXPECT_LE(here, 1) << "batch " << i;
      sends += here;
    }
    return sends;
  }
  // Keeps the recorded order, so comparing the result with a vector checks the number of calls and
  // their order as well as the text.
  std::vector<std::string> Bodies(const char* service) const {
    std::vector<std::string> out;
    for (const screenrig::Call& c : rig.CallsOf(service)) out.push_back(c.data);
    return out;
  }

  Rig rig;
  testkit::LogCapture log;
  // Held as a member because the default friend rows point into these strings for the whole test.
  std::vector<std::string> ids;
  std::vector<FriendRow> friends;
  std::vector<CoinRequestRow> received;
  // Each entry is a friend index, not a reward id.
  std::vector<int32_t> rewards;
};

// 31 friends is the smallest count that gives two full calls and a remainder: 15, 15 and 1.
TEST_F(Gifting, ThirtyOneFriendsGoInCallsOfFifteenEachInABatchOfItsOwn) {
  std::vector<int32_t> chosen = {-1, kFriends};  // outside the table: skipped
  for (int32_t f = 0; f < kFriends; ++f) chosen.push_back(f);
  // The result is the number of calls. 33 entries go in, -1 and 31 are dropped, and the other 31
  // need 3 calls.
  EXPECT_EQ(SendCoinsToFriends(chosen.data(), static_cast<int32_t>(chosen.size())), 3);
  const std::vector<std::string> expected = {SendBody(Ids(0, 14), 4, "GiftingScreenSend"),
                                             SendBody(Ids(15, 29), 4, "GiftingScreenSend"),
                                             SendBody(Ids(30, 30), 4, "GiftingScreenSend")};
  EXPECT_EQ(Bodies("CoinRequest/Send"), expected);
  EXPECT_EQ(SendsInSeparateBatches(), 3);
  // One event covers the whole send, not one per call, and its count leaves out the two skipped
  // entries.
  EXPECT_EQ(rig.Events(72), std::vector<std::string>{GiftEvent(31, false, 4, "GiftingScreenSend")});
  EXPECT_EQ(rig.CallsOf("CoinRequest/GetReceived").size(), 1u);
  EXPECT_EQ(Rig::Word(kPopupContainerStateId, kHostRequestedPanel), cr::kSentPopup);
  EXPECT_EQ(tvCoinNotify.count, kFriends) << "the selected friends become the notify list";

  // The open reason names the trigger whatever the action.
  struct Case {
    int32_t reason, code;
    const char* description;
  } cases[] = {{1, 24, "ForcedInbox"}, {2, 25, "MFSFlow"}, {3, 26, "FBNag"}};
  for (const Case& c : cases) {
    Rig::SetWord(cr::kGiftingScreen, cr::kOpenReasonWord, c.reason);
    rig.ClearCalls();
    const int32_t one = 3;
    EXPECT_EQ(SendCoinsToFriends(&one, 1), 1);
    EXPECT_EQ(Bodies("CoinRequest/Send"), std::vector<std::string>{SendBody(FriendId(3), c.code, c.description)});
  }
}

TEST_F(Gifting, ThePickerLeavesOutCoolingFriendsAndFiltersByName) {
  Receive(701, 0, 1, 7200);  // waits from friend 1, long ago: still not offered
  Receive(804, 3, 2, 60);    // friend 4 answered a minute ago
  CoinRequestRow sent{};
  // A local row, lent to tvUser only until the end of this test.
  sent.friendIndex = 5;
  sent.timestamp = Rig::Now() - 60;  // sent to friend 6 a minute ago
  tvUser.sentRequests = &sent;
  tvUser.sentRequestCount = tvUser.sentRequestCapacity = 1;
  std::vector<int32_t> out(kFriends);
  const int32_t n = gifting::BuildPickerFriends("", out.data(), kFriends);
  out.resize(static_cast<size_t>(n));
  // Indexes 0, 3 and 5 drop out, one for each kind of row set up above, so 28 of 31 remain.
  EXPECT_EQ(n, kFriends - 3);
  for (int32_t cooling : {0, 3, 5}) EXPECT_EQ(std::count(out.begin(), out.end(), cooling), 0) << cooling;
  // "GIFT-1" is in gift-10 ... gift-19, whatever the case.
  out.assign(kFriends, 0);
  // The ten matches are indexes 9 to 18, none of them cooling, so the filter alone decides this
  // count.
  EXPECT_EQ(gifting::BuildPickerFriends("GIFT-1", out.data(), kFriends), 10);
  // TearDown does not touch the sent list, so the pointer to the local row has to be cleared
  // before that row goes out of scope.
  tvUser.sentRequests = nullptr;
  tvUser.sentRequestCount = tvUser.sentRequestCapacity = 0;
}

// The return value counts calls, not requests or rewards. The first pass makes two accepts; the
// later one makes one reward accept and one send, again 2.
TEST_F(Gifting, AcceptAllAnswersWaitingRequestsAndSocialRewards) {
  Receive(701, 0, 1, 7200);
  Receive(702, 1, 1, 7200);
  Receive(704, 3, 1, 120);  // cooling: friend 4 answered another a minute ago
  Receive(804, 3, 2, 60);
  // Used as a printf format, with %d standing for the request id.
  const std::string accept = "\"Id\":%d,\"TriggerTypeCode\":10,\"TriggerTypeDescription\":\"ReplyAll\"";
  auto acceptBody = [&](int id) {
    char b[128];
    snprintf(b, sizeof b, accept.c_str(), id);
    return std::string(b);
  };
  EXPECT_EQ(AcceptAllCoinRequests(), 2);
  EXPECT_EQ(Bodies("CoinRequest/AcceptAndReply"), (std::vector<std::string>{acceptBody(701), acceptBody(702)}));
  EXPECT_TRUE(rig.CallsOf("User/AcceptSocialReward").empty());
  EXPECT_TRUE(rig.CallsOf("CoinRequest/Send").empty());
  EXPECT_TRUE(rig.Events(72).empty()) << "no social rewards, no event";
  EXPECT_EQ(AcceptAllCoinRequests(), 0) << "the accepts still wait";

  // With two rewards: accepted, coins back with the sign-up code, one event.
  rig.ClearCalls();
  rewards[0] = 29, rewards[1] = 30;
  tvUser.receivedSocialRewardCount = 2;
  EXPECT_EQ(AcceptAllCoinRequests(), 2);
  EXPECT_EQ(Bodies("User/AcceptSocialReward"), std::vector<std::string>{"\"Ids\":[\"" + Ids(29, 30) + "\"]"});
  // The coins sent back carry code 16, while the event below keeps code 10 of the accept-all
  // action.
  EXPECT_EQ(Bodies("CoinRequest/Send"), std::vector<std::string>{SendBody(Ids(29, 30), 16, "GiftingScreenSignupBonus")});
  EXPECT_EQ(rig.Events(72), std::vector<std::string>{GiftEvent(2, true, 10, "ReplyAll")});
  EXPECT_EQ(tvUser.receivedSocialRewardCount, 0);
}

TEST_F(Gifting, FriendIdsAreEscapedAndTheRewardListCutOnItsEscapedLength) {
  // Ids of 100 characters with a quote: 101 escaped, 104 with the separator. Escaped, 38
  // fit in 4,032 characters; counted raw, 39 would.
  std::vector<std::string> list;
  // Each id is two digits, a quote, a backslash and 96 x. The quote and the backslash both double,
  // so 38 ids of 102 characters and 37 separators of 3 make 3987; a 39th id would bring 4092.
  for (int32_t f = 0; f < 45; ++f) {
    char head[16];
    snprintf(head, sizeof head, "%02d\"\\", f);
    list.push_back(head + std::string(96, 'x'));
  }
  SetFriends(list);
  for (int32_t f = 0; f < 45; ++f) rewards[static_cast<size_t>(f)] = f;
  tvUser.receivedSocialRewardCount = 45;
  int32_t listed = 0;
  const std::string joined = cr::JoinFriendIds(rewards.data(), 45, cr::kMaxAcceptListChars, &listed);
  EXPECT_EQ(listed, 38);
  EXPECT_LE(joined.size(), 4032u);
  EXPECT_EQ(joined.substr(0, 8), "00\\\"\\\\xx");

  // Still 2 with 45 rewards: one accept and one send, both with the same cut list. This send is
  // not split into calls of 15; all 38 ids go out together.
  EXPECT_EQ(AcceptAllCoinRequests(), 2);
  const std::vector<std::string> accepted = Bodies("User/AcceptSocialReward");
  ASSERT_EQ(accepted.size(), 1u);
  EXPECT_EQ(accepted[0], "\"Ids\":[\"" + joined + "\"]");
  const std::vector<std::string> sent = Bodies("CoinRequest/Send");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], SendBody(joined, 16, "GiftingScreenSignupBonus"));
  EXPECT_EQ(rig.Events(72), std::vector<std::string>{GiftEvent(38, true, 10, "ReplyAll")});
}

TEST_F(Gifting, AnAcceptedRequestReadsAnsweredOnlyAfterAGoodReply) {
  Receive(701, 0, 1, 7200);
  struct Case {
    int32_t status;
    int32_t after;
  } cases[] = {{500, 1}, {-1, 1}, {200, 2}};
  // The failures must come first. They leave the request waiting, so the next pass can accept it
  // again, whereas the good reply sets it to 2 and ends that.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    ASSERT_TRUE(cr::AcceptAndReply(0, 1));
    EXPECT_EQ(received[0].requestStatus, 1) << "not before the reply";
    EXPECT_TRUE(CoinAcceptPending(701));
    EXPECT_FALSE(cr::CoinRequestAcceptable(0));
    EXPECT_FALSE(cr::AcceptAndReply(0, 1)) << "the button is blocked while the accept waits";
    // Word 1 is read as the call id of the first queue entry. That is the accept just made only
    // because each pass starts with an empty queue.
    const int32_t call = Rig::Word(kCoinRequestRepliesId, 1);
    ASSERT_GT(call, 0);
    testkit::AnswerCall(call, c.status,
                        c.status == 200 ? "{\"CoinRequests\":[{\"Amount\":10,\"Id\":701,\"RequestStatus\":2,"
                                          "\"ByUserId\":\"gift-01\",\"ForUserId\":\"me\",\"Timestamp\":1}]}"
                                        : "");
    PollCoinRequestReplies();
    EXPECT_FALSE(CoinAcceptPending(701));
    EXPECT_EQ(received[0].requestStatus, c.after);
    // A failure's refresh calls are not this test's: the queue starts empty again.
    Rig::SetWord(kCoinRequestRepliesId, 0, 0);
  }
  // A single accept carries code 9 and Reply, unlike the 10 and ReplyAll of accept all.
  EXPECT_EQ(Bodies("CoinRequest/AcceptAndReply").front(),
            "\"Id\":701,\"TriggerTypeCode\":9,\"TriggerTypeDescription\":\"Reply\"");
  // Three tries for the same friend, one of them good, leave one notify entry.
  EXPECT_EQ(tvCoinNotify.count, 1);
  EXPECT_EQ(tvCoinNotify.pending, 1);
}

TEST_F(Gifting, ARewardRowCutsALongNameOnAWholeCharacter) {
  tvGlobalValue_Set(75, 50.0f);
  // "a" and 81 two-byte characters: 160 bytes would end inside the 80th, so 159 stay.
  std::string name = "a";
  for (int32_t i = 0; i < 81; ++i) name += "\xC3\xA9";
  std::vector<std::string> list = {name, "x"};
  SetFriends(list);
  // The name is 163 bytes long: 1 for the a and 2 for each of 81 characters. 79 whole characters
  // after the a end at byte 159, and the next would need bytes 160 and 161.
  const std::string line = gifting::SocialRewardLine(0);
  // rfind with position 0 can match only at the start, so this is a prefix test; the text after
  // the 50 is left open.
  EXPECT_EQ(line.rfind(name.substr(0, 159) + " - 50", 0), 0u) << line.substr(150);
  EXPECT_EQ(gifting::SocialRewardLine(1).rfind("x - 50", 0), 0u);
  EXPECT_NE(gifting::SocialRewardLine(7).find(" - 50"), std::string::npos) << "outside the table: the unknown name";
}

// Leaving the gifting screen, as leaving the gift hub, stamps the inbox visit and saves it,
// and asks for the sent and received lists only while the coin-request queue has room.
TEST_F(Gifting, LeavingStampsTheVisitAndAsksForTheListsWhileTheQueueHasRoom) {
  // Points at the live queue, so the test can fill it beforehand and read the count afterwards.
  CoinRequestState* queue = PollerState<CoinRequestState>(kCoinRequestRepliesId);
  ASSERT_NE(queue, nullptr);
  struct Case {
    int32_t screen;
    int32_t waiting;  // calls already in the queue
    size_t sent, received;
  };
  // With one place left the sent list takes it and the received list is not asked for. With none
  // left neither is, yet the visit is still stamped and saved.
  const Case cases[] = {
      {cr::kGiftingScreen, 0, 1, 1},
      {cr::kGiftingScreen, kMaxPendingCoinRequests - 1, 1, 0},
      {gifthub::kHubScreen, kMaxPendingCoinRequests - 1, 1, 0},
      {gifthub::kHubScreen, kMaxPendingCoinRequests, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen << " with " << c.waiting << " waiting");
    queue->pendingCount = 0;
    // Made-up call ids that only take up room in the queue.
    for (int32_t k = 0; k < c.waiting; ++k) ASSERT_TRUE(AddCoinRequestCall(100000 + k, kCoinSend));
    tvClientData.giftHubVisited = 0;
    rig.ClearCalls();
    // HandlerPhase is global, so the exit phase is set for this one call and then put back.
    const int32_t saved = HandlerPhase;
    HandlerPhase = kPhaseExit;
    tvHandler_CallById(c.screen);
    HandlerPhase = saved;
    EXPECT_EQ(rig.CallsOf("CoinRequest/GetSent").size(), c.sent);
    EXPECT_EQ(rig.CallsOf("CoinRequest/GetReceived").size(), c.received);
    EXPECT_EQ(queue->pendingCount, c.waiting + static_cast<int32_t>(c.sent + c.received));
    EXPECT_GT(tvClientData.giftHubVisited, 0);
    const auto saves = rig.CallsOf("User/Update");
    ASSERT_EQ(saves.size(), 1u);
    // The backslash before the quote is expected because the field sits in JSON text carried as a
    // string inside the request body.
    EXPECT_NE(saves[0].data.find("giftHubVisited\\\":" + std::to_string(tvClientData.giftHubVisited)),
              std::string::npos)
        << saves[0].data;
  }
  // The made-up calls would otherwise still be waiting when a later test starts, as SetUp does not
  // empty this queue.
  queue->pendingCount = 0;
}

TEST(GiftingLinks, OnlyAllowedSchemesAndHostsOpen) {
  // As the host settings ship it; a link must start with a whole entry.
  host::Settings_Set("links.allowed_prefixes", "whatsapp://send, https://share.example.test");
  // Two refusals are near misses: sender begins with the letters of a listed entry but runs on
  // past its end, and the evil.example link holds an entry in its middle rather than at its start.
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {{"whatsapp://send?text=hello", true}, {"whatsapp://send", true},
               {"whatsapp://sender?x", false},        {"https://evil.example/whatsapp://send", false},
               {"javascript:alert(1)", false},        {"", false}};
  for (const Case& c : cases) EXPECT_EQ(gifting::LinkAllowed(c.url), c.allowed) << c.url;
  // Shows that the second entry is read correctly behind the comma and blank, and that a slash may
  // follow an entry just as a question mark may.
  EXPECT_TRUE(gifting::LinkAllowed("https://share.example.test/x"));
  host::Settings_Set("links.allowed_prefixes", "");
  EXPECT_FALSE(gifting::LinkAllowed("whatsapp://send?text=hello")) << "nothing listed, nothing opens";
}

}  // namespace
