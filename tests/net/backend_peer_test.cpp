// The backend client against the local backend peer, driven frame by frame as the main
// state drives it: worker threads, packing, replies, the user record.
#include "net/backend/backend.h"

#include "HOST/settings.h"
#include "datawriter/datawriter.h"
#include "backendpeer/backendpeer.h"
#include "backendpeer/replies_realtime.h"
#include "backendpeer/replies_tours.h"
#include "backendpeer/replies_wallet.h"
#include "engine/plat.h"
#include "game/match/matchdoor.h"
#include "relaypeer/lobby_token.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "engine/net.h"
#include "engine/sys.h"
#include "game/data/globalvalues.h"
#include "game/data/payments.h"
#include "engine/blk.h"
#include "gui/state.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"
#include "testkit/sandbox.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr const char* kKey = "k3y-of-12chr";

void NoState(int32_t, const void*) {}
// The login flow's states whose words the pump raises.
const HandlerDecl kPeerDecls[] = {
    {1028, NoState, nullptr, 64}, {1114, NoState, nullptr, 64}, {1732, NoState, nullptr, 64},
    {1257, NoState, nullptr, 64}, {2241, NoState, nullptr, 64}, {910, NoState, nullptr, 8},
};

class Backend : public ::testing::Test {
 protected:
  // The engine keeps a record of every thread for the process: the workers are started
  // once for all cases.
  static void SetUpTestSuite() {
    testkit::InitEngineServices(64u * 1024u * 1024u);
    StartWebThreads();
  }
  static void TearDownTestSuite() { tvBackend_StopWorkers(); }
  void SetUp() override {
    testkit::InitEngineServices(64u * 1024u * 1024u);
    host::Settings_Reset();
    host::Settings_Set("backend.scramble_key", kKey);
    host::Settings_Set("backend.allow_loopback_http", "1");
    host::Settings_Set("http.max_timeout_ms", "3000");
    tvHandler_SetCatalogue(kPeerDecls, static_cast<int32_t>(std::size(kPeerDecls)));
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvState_Reset();
    tvBackend_Reset();
    tvUser_Reset();
    tvClientData_Reset();
    tvGlobalValue_Clear();
    tvGameTable_SetRows(10, 20, 50);
    ASSERT_TRUE(peer.Start());
    host::Settings_Set("backend.env.GAMETARGET_LIVE.WEBG", peer.BaseUrl());
    BuildEnvironmentIndex();
    InitWebRequest(&tvMainChannel, 1);
    InitWebRequest(&tvSecondChannel, 1);
    tvMainChannel.packed = tvSecondChannel.packed = 1;
    ASSERT_TRUE(SelectEnvironment("GAMETARGET_LIVE"));
    SetRequestPath(&tvMainChannel, "/Client/Home");
    ASSERT_TRUE(SetBackendUserId("user-1"));
    snprintf(tvUser.sessionId, sizeof tvUser.sessionId, "session-1");
  }
  void TearDown() override {
    FreeWebRequest(&tvMainChannel);
    FreeWebRequest(&tvSecondChannel);
    peer.Stop();
    tvBackend_Reset();
    tvUser_Reset();
    tvClientData_Reset();
    tvGlobalValue_Clear();
    tvState_Reset();
    tvGlobals_Reset();
    tvBlk_FreeAll();
    tvHandler_RemoveTables();
  }
  // Frames of the main state: pump, then the pollers; stops when done() says so or the
  // time is up. Returns the pump results in order.
  std::vector<int32_t> Frames(const std::function<bool()>& done, int limitMs = 5000) {
    std::vector<int32_t> results;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (std::chrono::steady_clock::now() < end) {
      results.push_back(PumpServerRequests());
      PollUserDataReply();
      PollEquipmentSelectionReplies();
      if (done()) break;
      tvSys_SleepMs(2);
    }
    return results;
  }
  bool Settled(int32_t id) {
    Frames([&] { return GetCallStatus(id) != 0; });
    return GetCallStatus(id) != 0;
  }
  static int32_t Word(int32_t id, int32_t word) { return tvStateTable->blocks[id][word]; }

  testkit::SandboxFolders folders;
  backendpeer::Peer peer{{kKey}};
};

TEST_F(Backend, UserPropertiesTravelAsTheEnvelopeAndFillTheUserRecord) {
  RequestUserProperties();
  int32_t id = tvUserPoll.callId;
  ASSERT_EQ(id, 2);
  Frames([] { return tvUserPoll.callId == 0; });
  ASSERT_EQ(peer.HomeRequests().size(), 1u);
  EXPECT_EQ(peer.HomeRequests()[0].text,
            "{\"UserId\":\"user-1\",\"Version\":1,\"SessionId\":\"session-1\",\"Calls\":[{\"Id\":\"2\",\"Service\":"
            "\"User/Get\",\"Data\":{\"Properties\":[\"Wallet\",\"BallSets\",\"Locker\",\"ClubSets\",\"Stats\","
            "\"WonBoxes\",\"UpdatedAt\",\"PinChest\",\"TourTrophies\",\"Achievements\",\"UserData\"]}}]}");
  EXPECT_EQ(peer.Requests()[0].Header("content-type"), "application/octet-stream");
  EXPECT_EQ(tvUserPoll.failed, 0);
  EXPECT_EQ(tvUser.coins, 123456789012);
  EXPECT_EQ(tvUser.gems, 345);
  EXPECT_STREQ(tvUser.sessionId, "fixture-session-0001");
  EXPECT_STREQ(tvStr_Text(&tvUser.name), "Fixture Player");
  ASSERT_EQ(tvUser.friendCount, 2);
  EXPECT_STREQ(tvUser.friends[0].id, "friend-a");
  EXPECT_EQ(tvUser.friends[0].facebookId, nullptr);  // "null"
  EXPECT_EQ(tvUser.friends[0].bg, -1);               // no clan
  EXPECT_EQ(tvUser.friends[1].st, 5);
  EXPECT_EQ(FindFriendIndex("FRIEND-B"), 1);
  ASSERT_EQ(tvUser.ownedClubCount, 2);
  EXPECT_EQ(tvUser.ownedClubs[0].level, 3);
  EXPECT_EQ(tvUser.ownedClubs[1].level, 2);  // "l" and "q" when "Level" is absent
  EXPECT_EQ(tvUser.ownedClubs[1].quantity, 5);
  EXPECT_EQ(tvUser.selectedLocker, 1);
  EXPECT_EQ(tvUser.lockers[0].clubSetIds[1], 12);
  EXPECT_EQ(tvUser.lockers[1].clubSetIds[7], 8);  // "csIds" past 8 are left out
  EXPECT_EQ(tvUser.currentLeague, 1);
  EXPECT_EQ(tvUser.previousLeague, 2);
  EXPECT_EQ(tvUserPoll.uncollectedLeaguePrizes, 2);
  EXPECT_EQ(tvUser.wonBoxes[0].boxId, 5);
  EXPECT_EQ(tvUser.wonBoxes[1].boxId, 0);
  EXPECT_EQ(tvUser.wonBoxes[3].boxId, 7);
  EXPECT_EQ(tvUser.stats.totalGames, 42);
  EXPECT_EQ(tvUser.stats.wonLast, 1);
  EXPECT_NE(tvServerClockOffset + 0, INT32_MIN);
  EXPECT_EQ(GetCallStatus(id), 200);
  EXPECT_EQ(GetCallReply(id), nullptr);  // released by the poller
  // The next batch carries the session that reply named (a server ends a session that is
  // sent empty or stale).
  RequestUserProperties();
  Frames([] { return tvUserPoll.callId == 0; });
  ASSERT_EQ(peer.HomeRequests().size(), 2u);
  EXPECT_EQ(peer.HomeRequests()[1].sessionId, "fixture-session-0001");
  EXPECT_EQ(peer.HomeRequests()[1].userId, "user-1");
}

// The tours road's player: trophies in tours 1-4, each unlocked, and the buy-back offer of
// the client data, open for the customisation model's day.
TEST_F(Backend, TheToursRoadPlayerHoldsTourTrophiesAndABuyBackOffer) {
  namespace tr = datawriter::tourroad;
  const int64_t now = static_cast<int64_t>(std::time(nullptr));
  peer.SetUserJson(backendpeer::TourRoadUser(now, now));
  RequestUserProperties();
  Frames([] { return tvUserPoll.callId == 0; });
  ASSERT_EQ(tvUserPoll.failed, 0);
  for (int t = 1; t <= 4; ++t) {
    EXPECT_EQ(tvUser.tourTrophies[t].count, tr::kTrophies[t - 1]) << t;
    EXPECT_EQ(tvUser.tourTrophies[t].unlocked, 1) << t;
  }
  EXPECT_EQ(tvUser.tourTrophies[tr::kFirstLockedTour].unlocked, 0);
  EXPECT_EQ(tvUser.totalTrophies, 30 + 25 + 12 + 4);
  EXPECT_EQ(tvUser.buyBackTour, tr::kBuyBackTour);
  EXPECT_EQ(tvClientData.bbEp, now - 60);
}

// User/BuyBackTourFee takes exactly {"Id": a tour with a price} and charges the gems: a
// balance equal to the price buys, one below it is refused and keeps the wallet; a
// failure on cue fails that call alone.
TEST_F(Backend, TheBuyBackChargesGemsForATourAndRefusesTheRest) {
  namespace tr = datawriter::tourroad;
  const int64_t price = tr::kTourRows[tr::kBuyBackTour - 1].buyBackPrice;
  peer.SetUserJson(backendpeer::WalletUserBuilder().Coins(7).Gems(2 * price).UserJson());
  peer.SetServerTime(1800000000);
  const std::string tour = "\"Id\":" + std::to_string(tr::kBuyBackTour);
  struct Case {
    const char* name;
    std::string data;
    int status;
    int64_t gemsAfter;  // -1: no reply to read
  } cases[] = {
      {"a tour", tour, 200, price},
      {"a second member", tour + ",\"Extra\":1", 400, -1},
      {"the id as a text", "\"Id\":\"3\"", 400, -1},
      {"a tour outside the table", "\"Id\":99", 400, -1},
      {"the tour with the gems it costs", tour, 200, 0},
      {"no gems left", tour, 400, -1},
  };
  for (const Case& c : cases) {
    int32_t id = QueueServiceCall("User/BuyBackTourFee", c.data.c_str(), 1);
    ASSERT_TRUE(Settled(id)) << c.name;
    EXPECT_EQ(GetCallStatus(id), c.status) << c.name;
    if (c.gemsAfter < 0) continue;
    const std::string reply = GetCallReply(id);
    EXPECT_NE(reply.find("\"Gems\":{\"Total\":" + std::to_string(c.gemsAfter) + "}"), std::string::npos) << reply;
    EXPECT_NE(reply.find("\"TourFeePurchasedAt\":1800000000"), std::string::npos) << reply;
  }
  peer.SetUserJson(backendpeer::WalletUserBuilder().Gems(price).UserJson());
  peer.PushFor("User/BuyBackTourFee", {backendpeer::Script::Kind::CallCode, 500, backendpeer::kBuyBackRefused, {}, ""});
  int32_t refused = QueueServiceCall("User/BuyBackTourFee", tour.c_str(), 1);
  ASSERT_TRUE(Settled(refused));
  EXPECT_EQ(GetCallStatus(refused), 500);
  int32_t bought = QueueServiceCall("User/BuyBackTourFee", tour.c_str(), 1);
  ASSERT_TRUE(Settled(bought));
  EXPECT_EQ(GetCallStatus(bought), 200);
  EXPECT_EQ(peer.CallsOf("User/BuyBackTourFee").back().data, "{" + tour + "}");
}

// The envelope's version is global value 4 truncated; a value past the int range (the
// server's data) saturates instead of wrapping to a negative version.
TEST_F(Backend, EnvelopeVersionIsGlobalFourTruncated) {
  const struct {
    float global;
    const char* version;
  } cases[] = {{2.9f, "\"Version\":2,"}, {5e9f, "\"Version\":2147483647,"}};
  for (const auto& c : cases) {
    tvGlobalValue_Set(4, c.global);
    const size_t before = peer.HomeRequests().size();
    RequestUserProperties();
    Frames([] { return tvUserPoll.callId == 0; });
    ASSERT_EQ(peer.HomeRequests().size(), before + 1) << c.global;
    EXPECT_NE(peer.HomeRequests().back().text.find(c.version), std::string::npos) << peer.HomeRequests().back().text;
  }
}

TEST_F(Backend, LzmaRepliesAndAGlobalStampChangeReloadTheGlobals) {
  peer.SetPacking(backendpeer::Packing::Lzma);
  peer.SetGlobalData("{\"Global\":[{\"Id\":4,\"Value\":3},{\"Id\":68,\"Value\":0}]}");
  ASSERT_TRUE(Settled(QueueServiceCall("User/Get", "", 1)));
  EXPECT_EQ(tvBackend.server.GlobalTimestamp, 1000);
  peer.SetGlobalTimestamp(2000);
  int32_t id = QueueServiceCall("User/Get", "", 1);
  ASSERT_TRUE(Settled(id));
  EXPECT_EQ(GetCallStatus(id), 200);
  EXPECT_NE(tvBackend.pendingGlobalCall, 0);
  Frames([] { return tvBackend.pendingGlobalCall == 0; });
  EXPECT_EQ(tvBackend.server.GlobalTimestamp, 2000);
  std::ifstream saved(folders.documents / "globals.txt");
  std::string text((std::istreambuf_iterator<char>(saved)), {});
  EXPECT_EQ(text.substr(0, 12), "{\"Global\":[{");
  float version = 0;
  EXPECT_TRUE(tvGlobalValue_Find(4, &version));
  EXPECT_EQ(version, 3.0f);
  EXPECT_EQ(tvGlobalValue_ReloadCount(), 1);
  ASSERT_TRUE(Settled(QueueServiceCall("User/Get", "", 1)));
  EXPECT_EQ(peer.HomeRequests().back().version, 3);
}

// The peer's own global data, unset by the test, is a table the client loads.
TEST_F(Backend, ThePeersDefaultGlobalDataLoads) {
  ASSERT_TRUE(Settled(QueueServiceCall("User/Get", "", 1)));
  peer.SetGlobalTimestamp(tvBackend.server.GlobalTimestamp + 1000);
  const int32_t reloads = tvGlobalValue_ReloadCount();
  testkit::LogCapture log;
  ASSERT_TRUE(Settled(QueueServiceCall("User/Get", "", 1)));
  Frames([] { return tvBackend.pendingGlobalCall == 0; });
  EXPECT_FALSE(log.Contains("globals.txt kept"));
  EXPECT_EQ(tvGlobalValue_ReloadCount(), reloads + 1);
  // The sample's global values: more than the start-up checks want, id 4 holding 4.
  EXPECT_GT(tvGlobalValue_Count(), 19);
  float version = 0;
  EXPECT_TRUE(tvGlobalValue_Find(4, &version));
  EXPECT_EQ(version, 4.0f);
}

// A global data reply without the "Global" table (null, a text) leaves the saved
// "globals.txt" and its values in place.
TEST_F(Backend, GlobalDataReplyThatIsNoDocumentKeepsTheSavedFile) {
  const std::string good = "{\"Global\":[{\"Id\":4,\"Value\":3}]}";
  ASSERT_TRUE(Settled(QueueServiceCall("User/Get", "", 1)));  // learns the first stamp
  int64_t stamp = tvBackend.server.GlobalTimestamp;
  for (const std::string& reply : {good, std::string("null"), std::string("\"Service busy {soon}\"")}) {
    SCOPED_TRACE(reply);
    peer.SetGlobalData(reply);
    peer.SetGlobalTimestamp(stamp += 1000);
    testkit::LogCapture log;
    ASSERT_TRUE(Settled(QueueServiceCall("User/Get", "", 1)));  // a new stamp: the data is asked for
    Frames([] { return tvBackend.pendingGlobalCall == 0; });
    std::ifstream saved(folders.documents / "globals.txt");
    std::string text((std::istreambuf_iterator<char>(saved)), {});
    EXPECT_EQ(text.substr(0, good.size()), good);
    float version = 0;
    EXPECT_TRUE(tvGlobalValue_Find(4, &version));
    EXPECT_EQ(version, 3.0f);
    EXPECT_EQ(log.Contains("globals.txt kept"), reply != good);
  }
}

TEST_F(Backend, FailedRequestsFailTheirCallsAndRaiseTheFlags) {
  using Kind = backendpeer::Script::Kind;
  struct Case {
    const char* name;
    backendpeer::Script script;
    int32_t status, pump;  // the call's status, the pump's last result
    int32_t leave, flag401, popup, halted;
  } cases[] = {
      {"html page", {Kind::Html}, -1, 0, 0, 0, 0, 0},
      {"code 401", {Kind::RequestCode, 401}, 200, 0, 1, 1, 0, 0},
      {"http 500 page with a reply", {Kind::HttpStatus, 500}, 200, 1, 0, 0, 0, 0},
      {"raw garbage", {Kind::Raw, 0, "\x01\x02garbage"}, -1, 0, 0, 0, 0, 0},
      {"invalid session", {Kind::CallCode, 500, "Invalid SessionId given"}, 500, 1, 0, 0, 0, 0},
      {"then code 500", {Kind::RequestCode, 500}, 200, 1, 0, 0, 1787, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvStateTable->blocks[1114][13] = 0;
    tvStateTable->blocks[1028][11] = 0;
    peer.Push(c.script);
    int32_t id = QueueServiceCall("User/Get", "", 1);
    std::vector<int32_t> results = Frames([&] { return GetCallStatus(id) != 0 && tvBackend.server.InFlight == 0; });
    EXPECT_EQ(GetCallStatus(id), c.status);
    EXPECT_EQ(results.back(), c.pump);
    EXPECT_EQ(Word(1114, 13), c.leave);
    EXPECT_EQ(Word(1028, 11), c.flag401);
    EXPECT_EQ(Word(1732, 13), c.popup);
    EXPECT_EQ(tvBackend.server.Halted, c.halted);
  }
  EXPECT_GE(tvStateTree.pendingCount, 3);
  // Halted: nothing more is sent.
  size_t sent = peer.HomeRequests().size();
  QueueServiceCall("User/Get", "", 1);
  Frames([] { return false; }, 100);
  EXPECT_EQ(peer.HomeRequests().size(), sent);
}

// The match states' door: the golden-shot request raised goes out as one batch of the
// validation and the wind call; the door reads the validation's status and the server's
// error text, releases it, asks for the wind again and unlocks an achievement.
TEST_F(Backend, TheGoldenShotRequestThroughTheMatchDoor) {
  using Kind = backendpeer::Script::Kind;
  tvBackend_InstallMatchDoor();
  const MatchBackendDoor& door = tvMatch_BackendDoor();
  Plat_SetStoredString("SentShotData", "12,34");
  struct Case {
    const char* name;
    bool scripted;
    const char* service;  // scripted for this service, or the whole request (null)
    backendpeer::Script script;
    int32_t validation, wind;  // the calls' statuses
    const char* error;
  } cases[] = {
      {"answered", false, nullptr, {}, 200, 200, ""},
      {"not enough credits", true, "User/ValidateGoldenShot", {Kind::CallCode, 700, backendpeer::kNotEnoughCredits},
       700, 200, backendpeer::kNotEnoughCredits},
      {"another error", true, "User/ValidateGoldenShot", {Kind::CallCode, 500, "Hole closed"}, 500, 200, "Hole closed"},
      {"a failed batch (http 500)", true, nullptr, {Kind::HttpStatus, 500, "Internal Server Error"}, -1, -1, ""},
      {"an html page", true, nullptr, {Kind::Html}, -1, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.scripted && c.service) peer.PushFor(c.service, c.script);
    if (c.scripted && !c.service) peer.Push(c.script);
    const size_t before = peer.CallsOf("User/ValidateGoldenShot").size();
    door.raiseGoldenShot(3, 7, 250, 2);
    Frames([&] { return door.validationCall() > 0 && door.callStatus(door.validationCall()) != 0 && !tvBackend.golden.inFlight; });
    const int32_t call = door.validationCall();
    ASSERT_GT(call, 0);
    EXPECT_EQ(door.callStatus(call), c.validation);
    EXPECT_EQ(GetCallStatus(tvBackend.golden.windId), c.wind);
    EXPECT_STREQ(door.callError(call), c.error);
    const std::vector<backendpeer::Call> sent = peer.CallsOf("User/ValidateGoldenShot");
    ASSERT_EQ(sent.size(), before + 1);
    EXPECT_NE(sent.back().data.find("\"HoleId\":7"), std::string::npos) << sent.back().data;
    door.releaseGoldenShot();
    EXPECT_EQ(door.validationCall(), 0);
    tvBackend.server.FailedCalls = 0;
  }
  // A new wind call goes to the wind poller; an achievement is unlocked by its id.
  door.sendGoldenShotWind();
  const int32_t wind = Word(910, 0);
  ASSERT_GT(wind, 0);
  EXPECT_TRUE(Settled(wind));
  EXPECT_EQ(GetCallStatus(wind), 200);
  door.unlockAchievement(5);
  Frames([&] { return peer.CallsOf("User/UnlockAchievement").size() == 1; });
  ASSERT_EQ(peer.CallsOf("User/UnlockAchievement").size(), 1u);
  EXPECT_EQ(peer.CallsOf("User/UnlockAchievement")[0].data, "{\"Id\":5}");
  // The tutorial's events go out as Analytics/Event; the flag is the client data's.
  tvClientData.FTUEDone = 1;
  EXPECT_EQ(door.tutorialDone(), 1);
  tvClientData.FTUEDone = 0;
  EXPECT_EQ(door.tutorialDone(), 0);
  const size_t events = peer.CallsOf("Analytics/Event").size();
  tvMatch_SendTutorialEvent(13);
  Frames([&] { return peer.CallsOf("Analytics/Event").size() == events + 1; });
  ASSERT_EQ(peer.CallsOf("Analytics/Event").size(), events + 1);
  EXPECT_EQ(peer.CallsOf("Analytics/Event").back().data,
            "{\"EventCode\":-3,\"Description\":\"desc\",\"Data\":{\"stage\":13,\"complete\":false,\"order\":13.0}}");
  Plat_SetStoredString("SentShotData", nullptr);
  tvMatch_SetBackendDoor(MatchBackendDoor{});
}

TEST_F(Backend, ThreeFailedCallsSendEvent141AndTheTenthPassGivesUp) {
  peer.Push({backendpeer::Script::Kind::CallCode, 404, "no \"such\" thing"});
  int32_t a = QueueServiceCall("User/A", "", 1), b = QueueServiceCall("User/B", "", 1),
          c = QueueServiceCall("User/C", "", 1);
  ASSERT_TRUE(Settled(c));
  EXPECT_EQ(GetCallStatus(a), 404);
  EXPECT_EQ(GetCallStatus(b), 404);
  ASSERT_EQ(tvBackend.server.FailedCalls, 3);
  std::vector<int32_t> results = Frames([] { return tvBackend.server.FailedCalls == 0; });
  // The pass that found the third failure counted none; the give-up pass is the tenth.
  ASSERT_GE(results.size(), 10u);
  EXPECT_EQ(results.back(), 0);
  Frames([&] { return peer.HomeRequests().size() >= 2; });
  ASSERT_EQ(peer.HomeRequests().size(), 2u);
  const backendpeer::Envelope event = peer.HomeRequests()[1];
  ASSERT_EQ(event.calls.size(), 1u);
  EXPECT_EQ(event.calls[0].service, "Analytics/Event");
  EXPECT_EQ(event.calls[0].data,
            "{\"EventCode\":141,\"Description\":\"desc\",\"Data\":{\"errorId\":" + std::to_string(c) +
                ",\"errorCode\":404,\"errorMessage\":\"no \\\"such\\\" thing\"}}");
}

TEST_F(Backend, ClientDataRoundTripsThroughTheServer) {
  tvStr_Assign(&tvClientData.Lang, "EN");
  tvClientData.ftueStage = 4;
  tvClientData.MaxBagLoad = 3;
  tvClientData.clanGB = 2.5f;
  tvClientData.tourLastRound[0] = 7;
  tvClientData.tourLastRound[2] = 9;
  tvStr_Assign(&tvClientData.tourUnlocksPurchased, "a\"b\\c");
  // A live offer of the shop's table: only those are saved.
  tvPayments.bundles.rows.assign(13, BundleRow{});
  tvPayments.bundles.count = 13;
  tvPayments.bundles.rows[12].end = GetServerTime() + 3600;
  AddActiveBundle(12, 100);
  EXPECT_EQ(AddActiveBundle(12, 200), 0);  // the same id is updated, not added twice
  EXPECT_EQ(tvClientData.activeBundleCount, 1);
  ASSERT_TRUE(SaveClientData());
  CloseCallBatch();
  Frames([&] { return !peer.StoredClientData().empty() && tvBackend.server.InFlight == 0; });
  ASSERT_FALSE(peer.StoredClientData().empty());

  tvClientData_Reset();
  RequestUserProperties();
  Frames([] { return tvUserPoll.callId == 0; });
  EXPECT_STREQ(tvStr_Text(&tvClientData.Lang), "EN");
  EXPECT_EQ(tvClientData.ftueStage, 4);
  EXPECT_EQ(tvClientData.MaxBagLoad, 3);
  EXPECT_FLOAT_EQ(tvClientData.clanGB, 2.5f);
  EXPECT_EQ(tvClientData.tourLastRound[2], 9);
  EXPECT_STREQ(tvStr_Text(&tvClientData.tourUnlocksPurchased), "a\"b\\c");
  ASSERT_EQ(tvClientData.activeBundleCount, 1);
  EXPECT_EQ(tvClientData.ActiveBundles[0].bundleTimeStamp, 200);

  // An object past the data limit is refused whole.
  std::string huge(9000, 'x');
  tvStr_Assign(&tvClientData.tourUnlocksPurchased, huge.c_str());
  testkit::LogCapture log;
  int32_t before = tvBackend.lastCallId;
  EXPECT_FALSE(SaveClientData());
  EXPECT_EQ(tvBackend.lastCallId, before);
  EXPECT_TRUE(log.Contains("over the data limit"));
  tvPayment_Reset();
}

TEST_F(Backend, FileFetchEndsReadyOrFailed) {
  struct Case {
    std::string url;
    int32_t state;
    bool data;
  } cases[] = {{peer.BaseUrl() + "User/Get", kFetchReady, true},
               {"http://127.0.0.1:" + std::to_string(httpserver::UnusedPort()) + "/x", kFetchFailed, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    StartFileFetch(c.url.c_str());
    StartFileFetch("http://127.0.0.1:1/ignored");  // one fetch at a time
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (GetFileFetchState() < kFetchReady && std::chrono::steady_clock::now() < end) tvSys_SleepMs(5);
    EXPECT_EQ(GetFileFetchState(), c.state);
    int64_t length = 0;
    void* data = TakeFetchedFile(&length);
    EXPECT_EQ(data != nullptr, c.data);
    EXPECT_EQ(GetFileFetchState(), kFetchIdle);
    EXPECT_EQ(TakeFetchedFile(), nullptr);
    tvMem_Free(data);
  }
}

// The start-up flow's services: identities, the login (its data kept byte for byte), the
// data files, the recorded calls, and scripts that wait for one service.
TEST_F(Backend, LoginFlowServicesAnswerAndScriptsWaitForTheirService) {
  const std::string login = "\"User\":{\"Locale\":\"en-GB\",\"DeviceId\":\"dev-1\",\"FacebookAccessToken\":null},"
                            "\"Client\":{\"os\":\"iOS\"},\"AppUrl\":\"https://x/\",\"ReferUrl\":\"a\\/b\"";
  const std::string identity = peer.NextIdentity();
  ASSERT_EQ(identity.size(), 10u + 36u);
  int32_t id = QueueServiceCall("User/Login", login.c_str(), 1);
  ASSERT_TRUE(Settled(id));
  ASSERT_EQ(GetCallStatus(id), 200);
  std::string reply = GetCallReply(id);
  EXPECT_NE(reply.find("\"CognitoId\":\"" + identity + "\",\"IsNew\":\"true\""), std::string::npos) << reply;
  EXPECT_NE(reply.find("\"Name\":\"Fixture Player\""), std::string::npos);
  ASSERT_EQ(peer.CallsOf("User/Login").size(), 1u);
  EXPECT_EQ(peer.CallsOf("User/Login")[0].rawData, "{" + login + "}");  // the escape "\/" kept as sent

  // A known identity logs in as itself; the identity call gives the next one.
  const std::string again = "\"User\":{\"CognitoId\":\"" + identity + "\"}";
  id = QueueServiceCall("User/Login", again.c_str(), 1);
  int32_t cognito = QueueServiceCall("User/GetCognitoId", "\"DeviceId\":\"d\",\"CognitoId\":null", 1);
  ASSERT_TRUE(Settled(cognito));
  EXPECT_NE(std::string(GetCallReply(id)).find("\"CognitoId\":\"" + identity + "\",\"IsNew\":\"false\""),
            std::string::npos);
  EXPECT_NE(std::string(GetCallReply(cognito)).find(":00000000-0000-4000-8000-000000000002\",\"IsNew\":\"true\""),
            std::string::npos);
  EXPECT_EQ(tvBackend.server.ExporterTimestamp, 1700000500);

  // Lookup/Get answers the named tables in the asked order, unknown names left out.
  int32_t data = QueueServiceCall("Lookup/Get", "\"Names\":[\"ClanMedals\",\"Nothing\",\"Tour\"]", 1);
  int32_t texts = QueueServiceCall("Lookup/GetGameText", "\"Name\":\"NameFR\"", 1);
  ASSERT_TRUE(Settled(texts));
  std::string main = GetCallReply(data);
  EXPECT_EQ(main.rfind("{\"ClanMedals\":[{", 0), 0u) << main;
  EXPECT_NE(main.find("\"Tour\":[{\"id\":1,"), std::string::npos) << main;
  EXPECT_EQ(main.find("Nothing"), std::string::npos);
  std::string language = GetCallReply(texts);
  EXPECT_NE(language.find("{\"id\":1010,\"Name\":\"Checking for updates\"}"), std::string::npos) << language;
  EXPECT_NE(language.find("{\"id\":1100,"), std::string::npos);

  // Scripted per service: only that call fails; a stall holds the request carrying it.
  peer.PushFor("RichNotification/Send", {backendpeer::Script::Kind::CallCode, 500, "down", {}, ""});
  peer.PushFor("User/GetRewards", {backendpeer::Script::Kind::Stall, 0, "", std::chrono::milliseconds(300), ""});
  int32_t rewards = QueueServiceCall("User/GetRewards", "", 1);
  ASSERT_TRUE(Settled(rewards));
  int32_t note = QueueServiceCall("RichNotification/Send", "\"Body\":\"x\"", 1);
  int32_t spent = QueueServiceCall("User/GetTotalSpentAmount", "", 1);
  ASSERT_TRUE(Settled(spent));
  EXPECT_EQ(GetCallStatus(rewards), 200);
  EXPECT_EQ(GetCallStatus(note), 500);
  EXPECT_EQ(GetCallStatus(spent), 200);
  EXPECT_EQ(peer.CallsOf("RichNotification/Send").size(), 1u);
  peer.PushFor("User/Login", {backendpeer::Script::Kind::CallCode, 200, "", {}, "{\"CognitoId\":\"x\"}"});
  id = QueueServiceCall("User/Login", login.c_str(), 1);
  ASSERT_TRUE(Settled(id));
  EXPECT_STREQ(GetCallReply(id), "{\"CognitoId\":\"x\"}");
}

// Relay tokens name the envelope's user and, for the chat, the fixture user's clan.
TEST_F(Backend, RelayTokensNameTheCallerAndTheirClan) {
  const std::vector<uint8_t> key(32, 'r');
  const std::string user = peer.UserJson();
  const std::string inClan = user.substr(0, user.rfind('}')) + ",\"Clan\":{\"id\":\"clan-7\",\"n\":\"C\"}}";
  peer.SetServerTime(1700000000);
  struct Case {
    const char* data;
    bool keyed, clan;
    const char* form;  // "lobby", "chat" or "" for an error
  } cases[] = {
      {"\"Scope\":\"chat\"", false, true, ""},   {"\"Scope\":\"lobby\"", true, false, "lobby"},
      {"\"Scope\":\"chat\"", true, false, ""},   {"\"Scope\":\"chat\"", true, true, "chat"},
      {"\"Scope\":\"admin\"", true, true, ""},   {"", true, true, ""},
  };
  for (const Case& c : cases) {
    peer.SetRelayKey(c.keyed ? key : std::vector<uint8_t>());
    peer.SetUserJson(c.clan ? inClan : user);
    int32_t id = QueueServiceCall("Relay/GetToken", c.data, 1);
    ASSERT_TRUE(Settled(id));
    const std::string form = c.form;
    SCOPED_TRACE(std::string(c.data) + " " + form);
    if (form.empty()) {
      EXPECT_NE(GetCallStatus(id), 200);
      continue;
    }
    ASSERT_EQ(GetCallStatus(id), 200);
    const std::string reply = GetCallReply(id);
    const size_t at = reply.find("\"Token\":\"");
    ASSERT_NE(at, std::string::npos) << reply;
    const std::string token = reply.substr(at + 9, reply.find('"', at + 9) - at - 9);
    EXPECT_NE(reply.find("\"ExpiresAt\":1700003600"), std::string::npos) << reply;
    std::string userId, clanId;
    if (form == "lobby") {
      EXPECT_TRUE(LocalRelay::LobbyToken::verify(key, token, 1700000000, userId));
    } else {
      EXPECT_TRUE(LocalRelay::LobbyToken::verifyChat(key, token, 1700000000, userId, clanId));
      EXPECT_FALSE(LocalRelay::LobbyToken::verifyChat(key, token, 1700003600, userId, clanId));
      EXPECT_EQ(clanId, "clan-7");
    }
    EXPECT_EQ(userId, "user-1");
  }
}

// The realtime run's players: two new devices log in as two users, each with its own
// identity and name, known again at the next login; each gets a lobby token for itself.
TEST_F(Backend, TheRealtimeUsersLogInApartAndGetTheirOwnTokens) {
  const std::vector<uint8_t> key(32, 'r');
  peer.SetRelayKey(key);
  peer.SetServerTime(1700000000);
  backendpeer::ServeRealtimeUsers(peer);
  const std::string fresh = "\"User\":{\"Locale\":\"en-GB\",\"DeviceId\":\"dev-1\"}";
  const std::string known = std::string("\"User\":{\"CognitoId\":\"") + backendpeer::kRealtimeUserIds[0] + "\"}";
  const struct {
    std::string data;
    int user;
    const char* isNew;
  } logins[] = {{fresh, 0, "true"}, {fresh, 1, "true"}, {known, 0, "false"}};
  for (const auto& login : logins) {
    int32_t id = QueueServiceCall("User/Login", login.data.c_str(), 1);
    ASSERT_TRUE(Settled(id));
    ASSERT_EQ(GetCallStatus(id), 200);
    const std::string reply = GetCallReply(id);
    SCOPED_TRACE(login.data + " " + reply.substr(0, 120));
    EXPECT_NE(reply.find(std::string("\"CognitoId\":\"") + backendpeer::kRealtimeUserIds[login.user] + "\""), std::string::npos);
    EXPECT_NE(reply.find(std::string("\"IsNew\":\"") + login.isNew + "\""), std::string::npos);
    EXPECT_NE(reply.find(std::string("\"Name\":\"") + backendpeer::kRealtimeUserNames[login.user] + "\""), std::string::npos);
    EXPECT_EQ(reply.find("Fixture Player"), std::string::npos);
  }
  for (int user = 0; user < 2; ++user) {
    ASSERT_TRUE(SetBackendUserId(backendpeer::kRealtimeUserIds[user]));
    int32_t get = QueueServiceCall("User/Get", "", 1);
    int32_t token = QueueServiceCall("Relay/GetToken", "\"Scope\":\"lobby\"", 1);
    ASSERT_TRUE(Settled(get) && Settled(token));
    EXPECT_NE(std::string(GetCallReply(get)).find(std::string("\"Name\":\"") + backendpeer::kRealtimeUserNames[user] + "\""), std::string::npos);
    const std::string reply = GetCallReply(token);
    const size_t at = reply.find("\"Token\":\"");
    ASSERT_NE(at, std::string::npos) << reply;
    std::string userId;
    EXPECT_TRUE(LocalRelay::LobbyToken::verify(key, reply.substr(at + 9, reply.find('"', at + 9) - at - 9), 1700000000, userId));
    EXPECT_EQ(userId, backendpeer::kRealtimeUserIds[user]);
  }
}

// A connection to the peer on 127.0.0.1; -1 when it cannot be made.
int ConnectToPeer(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// One whole request on a new connection; the milliseconds until the peer's answer ended
// (it closes the connection), or -1 when none came within the limit.
int64_t TimedPlainRequest(int port, std::chrono::milliseconds limit) {
  const auto start = std::chrono::steady_clock::now();
  int fd = ConnectToPeer(port);
  if (fd < 0) return -1;
  const std::string body = R"({"Version":4})";
  const std::string request = "POST /Status/Get HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
                              "Content-Type: application/json\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body;
  bool sent = send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
  std::string answer;
  for (bool open = sent; open;) {
    auto left = limit - std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char chunk[4096];
    ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n > 0) answer.append(chunk, static_cast<size_t>(n));
    open = n > 0;
    if (n == 0 && answer.rfind("HTTP/1.1 ", 0) == 0) {
      close(fd);
      return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    }
  }
  close(fd);
  return -1;
}

// Clients that open a connection and send half a request hold it until the peer's read
// time-out (5 s); meanwhile another client's whole request is answered at once.
TEST(BackendPeerLoad, AQuickClientIsAnsweredWhileSlowOnesHoldConnections) {
  backendpeer::Peer peer(backendpeer::Options{kKey});
  ASSERT_TRUE(peer.Start());
  // An idle peer answers.
  ASSERT_GE(TimedPlainRequest(peer.Port(), std::chrono::milliseconds(3000)), 0);
  for (int slowCount : {8, 100}) {
    SCOPED_TRACE(slowCount);
    std::vector<int> slow;
    for (int i = 0; i < slowCount; ++i) {
      int fd = ConnectToPeer(peer.Port());
      ASSERT_GE(fd, 0);
      const char partial[] = "POST /Status/Get HTTP/1.1\r\nHost: 127.0.0.1\r\n";
      EXPECT_EQ(send(fd, partial, sizeof partial - 1, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof partial - 1));
      slow.push_back(fd);
    }
    // Every slow connection is taken up before the quick one comes.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    int64_t ms = TimedPlainRequest(peer.Port(), std::chrono::milliseconds(3000));
    EXPECT_GE(ms, 0) << "no answer within 3 s";
    EXPECT_LT(ms, 1000);
    for (int fd : slow) close(fd);
  }
  peer.Stop();
}

}  // namespace
