// The start-up flow's states driven pass by pass on the host platform: the gates of the
// start-up checks, the login call's data, its reply, the rejoin window, the content
// download and the session's end.
#include "net/backend/backend.h"
#include "net/backend/startup.h"

#include "HOST/alerts.h"
#include "HOST/application.h"
#include "HOST/clock.h"
#include "HOST/localnotifications.h"
#include "HOST/paths.h"
#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "HOST/social.h"
#include "HOST/userdefaults.h"
#include "IPH/IOSClasses/FacebookFuncs.h"
#include "IPH/IOSClasses/TovrinAppDelegate.h"
#include "app/platdoor.h"
#include "engine/blk.h"
#include "engine/frame.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/update.h"
#include "game/data/globalvalues.h"
#include "game/data/trackedsound.h"
#include "game/data/tours.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/place.h"
#include "gui/state.h"
#include "gui/texdim.h"
#include "guiwriter/guiwriter.h"
#include "tcfwriter/tcfwriter.h"
#include "engine/xfile.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The fake wall clock's time in every case, and also the "Time" of the replies built here, so the
// game and its server agree on the hour. It is a multiple of 128, the gap between neighbouring
// floats of this size, so a float holds it exactly; a time such as kNow - 600 is not and would be
// rounded.
constexpr int32_t kNow = 1'700'000'000;

// Does nothing: the extra blocks need a handler in the catalogue only so that the flow can find
// and write their words.
void NoState(int32_t, const void*) {}
// Blocks of the objects the flow writes into besides its own states.
const HandlerDecl kExtraDecls[] = {
    {1732, NoState, nullptr, 64 * 4},  {2132, NoState, nullptr, 64 * 4}, {37915, NoState, nullptr, 64 * 4},
    {38064, NoState, nullptr, 64 * 4}, {1789, NoState, nullptr, 64 * 4}, {33526, NoState, nullptr, 64 * 4},
    {1112, NoState, nullptr, 64 * 4},  {1114, NoState, nullptr, 64 * 4},  // the menus' hosts
    {1118, NoState, nullptr, 128 * 4},  // the home screen: the deep links' words
};

// Stands in for the engine's frame loop. A test puts settings, stored strings and globals in
// place, runs one handler for one phase with Run, and reads the outcome from the pending state
// switches, the newest server call, the alert on show and the host's recorded calls. Server
// answers are fed in through Reply. Much of what the flow touches is global, so SetUp and TearDown
// both put it back.
class Flow : public ::testing::Test {
 protected:
  // The order matters. Settings are loaded before the launch that may read them, the documents
  // folder is set before the user defaults are opened from it, and both clocks are faked before
  // any handler runs. The recorded calls are cleared last of the host steps, so a test does not
  // find those of the launch itself.
  void SetUp() override {
    testkit::InitEngineServices(64u * 1024u * 1024u);
    tvPlatDoor_Install();
    host::Settings_Reset();
    ASSERT_TRUE(host::Settings_LoadFile(TV_SAMPLE_SETTINGS));
    host::Settings_Set("login.app_url", "https://app.example.com/x");
    char dir[] = "/tmp/startup-flow-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    documents_ = dir;
    host::Paths_SetDocuments(documents_);
    ASSERT_TRUE(host::Defaults_Open(documents_));
    host::Clock_UseFake(1'000'000);
    host::WallClock_UseFake(kNow);
    delegate_ = std::make_unique<TovrinAppDelegate>();
    host::Application_SetDelegate(delegate_.get());
    host::App_Launch({});
    Plat_RecordDeviceInfo();
    host::ClearRecordedCalls();

    // The flow's own declarations come first and the extra blocks after them. The vector is
    // complete before its address goes to the catalogue, since a later insert could move its
    // storage.
    int32_t n = 0;
    const HandlerDecl* flow = tvBackend_StateDecls(&n);
    decls_.assign(flow, flow + n);
    decls_.insert(decls_.end(), std::begin(kExtraDecls), std::end(kExtraDecls));
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvState_Reset();
    Clear();
    tvUpdate_ClearEnvValues();
    tvUpdate_SetState(0);
    // The tests read a restart from this word turning 1, so it has to start at 0.
    tvFrame.reloadRequest = 0;
    // One step per pass at a frame time of 1/60 s: 600 passes stand for ten seconds.
    tvFrame.stepTime = 1;
    tvSettings.frameTime = 1.0f / 60.0f;
  }
  // Also runs in the middle of a test, through Fresh, so it must leave a state from which SetUp
  // can start again. An alert still on show is dismissed first, or the next case would find it and
  // take it for its own. The catalogue is taken away here, before the next SetUp refills the
  // vector behind it.
  void TearDown() override {
    if (host::Alerts_Showing()) host::Alerts_Dismiss(false);
    tvXFile_ResetTable();
    tvLocalizedTexts = {};
    Clear();
    tvState_Reset();
    tvGlobals_Reset();
    tvBlk_FreeAll();
    tvHandler_RemoveTables();
    tvHandler_SetCatalogue(nullptr, 0);
    Facebook_ResetShared();
    host::SocialNetwork::Reset();
    delegate_.reset();
    std::filesystem::remove_all(documents_);
  }

  // Empties what the flow keeps between passes: the calls under way, the player, the pollers, the
  // login and the global values. A test that needs a global value must therefore set it again
  // after Fresh.
  static void Clear() {
    tvBackend_Reset();
    tvUser_Reset();
    tvClientData_Reset();
    tvPollers = {};
    Startup_ResetLogin();
    tvGlobalValue_Clear();
  }
  // A fresh start for the next case of a table.
  void Fresh() {
    TearDown();
    SetUp();
  }
  // One pass of a state's handler (no GUI is loaded, so not through the GUI's table).
  static void Run(int32_t id, int32_t phase) {
    // Finds the handler by a plain search of the catalogue and sets the phase in two places, the
    // global and the state's own record, before calling it. The global goes back to update
    // afterwards, so code called directly by a test does not run under enter or exit. An unknown
    // id fails the test but does not stop it.
    const HandlerCatalogue& c = tvHandler_Catalogue();
    for (int32_t i = 0; i < c.count; ++i)
      if (c.decls[i].id == id) {
        HandlerPhase = phase;
        if (int32_t* b = Block(id)) reinterpret_cast<StateRecord*>(b)->active = phase;
        c.decls[i].fn(id, c.decls[i].params);
        HandlerPhase = kPhaseUpdate;
        return;
      }
    ADD_FAILURE() << "no handler " << id;
  }
  // Copies the targets in the order they were queued, so a test can compare the whole list and
  // also notice a switch it did not expect.
  static std::vector<int32_t> PendingTo() {
    std::vector<int32_t> to;
    for (int32_t i = 0; i < tvStateTree.pendingCount; ++i) to.push_back(tvStateTree.pendingTo[i]);
    return to;
  }
  // Looks for the exact pair. A 0 on either side is a value to match, not a wildcard: Pending(0,
  // x) does not find a switch from another state to x.
  static bool Pending(int32_t from, int32_t to) {
    for (int32_t i = 0; i < tvStateTree.pendingCount; ++i)
      if (tvStateTree.pendingFrom[i] == from && tvStateTree.pendingTo[i] == to) return true;
    return false;
  }
  // The state's words are 32 bits wide, so Block(id)[11] is the word at byte 44. Block itself
  // checks no index: the words a test reads must lie within the size the state declares.
  static int32_t* Block(int32_t id) { return tvHandler_StateAtLeast(id, 16); }
  static std::string Stored(const char* key) {
    char text[1024];
    Plat_GetStoredString(key, text, sizeof text);
    return text;
  }
  // The service and data object of the newest call (the open batch's, else the last closed one's).
  static std::string LastCall(std::string* service = nullptr) {
    const ServerUpdate& s = tvBackend.server;
    if (s.NumCalls <= 0 && s.NumMessages <= 0) return "<none>";
    const std::string batch = s.NumCalls > 0 ? s.OpenBatch : s.BatchQueue[s.NumMessages - 1];
    // Calls are read as {"Id":7,"Service":"User/Login","Data":{...}}, and the last "Id" opening
    // marks the newest one. A search that starts at npos finds nothing, so the single test below
    // covers all three pieces.
    size_t call = batch.rfind("{\"Id\":");
    size_t at = batch.find("\"Service\":\"", call);
    size_t data = batch.find(",\"Data\":{", call);
    if (call == std::string::npos || at == std::string::npos || data == std::string::npos) return "<bad>";
    // Skips the 11 characters of "Service":" and stops one short of the comma before "Data", which
    // leaves out the closing quote. In the same way the data begins 9 characters on, after
    // ,"Data":{.
    if (service) *service = batch.substr(at + 11, data - 1 - (at + 11));
    std::string d = batch.substr(data + 9);
    return d.substr(0, d.size() - 2);  // the data's and the call's closing braces
  }
  // The reply of the batch on its way, as the pump hands it over.
  static void Reply(const std::string& items) {
    // Wraps one or more items, separated by commas, in the reply's outer object. The caller has to
    // put the id of a call already made into each item, as the reply is matched to its call by
    // that id.
    const std::string text = "{\"Data\":[" + items + "],\"Time\":" + std::to_string(kNow) + "}";
    HandleServiceReply(text.c_str());
  }
  // A "Global" table of rows values (ids 1 to rows - 1: the table counts from id 0).
  static std::string Globals(int32_t rows, double g68 = 0, double g69 = 0) {
    std::string t = "{\"Global\":[";
    for (int32_t id = 1; id < rows; ++id) {
      // Each value equals its id except 68 and 69, the start and the length of the maintenance in
      // seconds. With 80 rows ids 1 to 79 are written; with 19 rows the ids end at 18, so g68 and
      // g69 do not appear at all.
      double v = id == 68 ? g68 : id == 69 ? g69 : id;
      t += (id > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(id) + ",\"Value\":" + std::to_string(v) + "}";
    }
    return t + "]}";
  }
  // Word 4 holds the bits of a float in an integer block, so the bits are reinterpreted. A
  // conversion would turn the stored pattern of 0.25 into a number near one billion.
  static float LoadingProgress() { return std::bit_cast<float>(Block(38064)[4]); }
  std::string AlertMessage() { return host::Alerts_Showing() ? host::Alerts_Current().message : "<none>"; }

  // Mounts a container of the given files as the bundle's.
  void Mount(const std::vector<std::pair<std::string, std::string>>& files) {
    // The built image is kept in the fixture, not in a local, so its bytes are still there when a
    // handler opens a file later in the test.
    tcfwriter::Container c;
    for (const auto& f : files) c.AddText(f.first, f.second);
    image_ = c.Build();
    ASSERT_TRUE(testkit::MountContainer(image_));
  }
  // The start-up texts file with the same texts in every language (index 0 to 12).
  static std::string CommonXml(const std::vector<std::string>& texts) {
    // A text's index is its place in the list: in the checks' test "Try again" is 3 and "Back in
    // %i minutes" is 7. Repeating the list for 16 languages makes the result independent of the
    // language chosen. The texts go in without escaping, so they must not contain < or &.
    std::string xml = "<common>";
    for (int32_t l = 0; l < 16; ++l) {
      xml += "<language><name>L</name>";
      for (const std::string& t : texts) xml += "<text>" + t + "</text>";
      xml += "</language>";
    }
    return xml + "</common>";
  }

  std::vector<uint8_t> image_;
  std::string documents_;
  std::unique_ptr<TovrinAppDelegate> delegate_;
  std::vector<HandlerDecl> decls_;
};

// ---- The login's data, byte for byte ----

TEST_F(Flow, LoginDataTextsAreExactAndEscapeEveryOutsideText) {
  const std::string install = Plat_GetInstallId();
  auto text = [](const char* t) { return std::string(t ? t : ""); };
  const std::string idfa = text(Plat_GetAdvertisingId()), idfv = text(Plat_GetVendorId());
  // Built before the settings change, but already with the values they will lead to: language FR
  // from the stored "Lang" and device language de-AT. The install id appears as "dId" because the
  // stored device id of 3 characters is too short to replace it.
  const std::string client =
      "\"Client\":{\"platformCode\":\"211\",\"bv\":\"0.000000\",\"lc\":\"FR\",\"fbConnected\":false,"
      "\"dMan\":\"\",\"dMod\":\"iPhone\",\"dModv\":\"iPhone10,4\",\"dId\":\"" +
      install + "\",\"idfa\":\"" + idfa + "\",\"idfv\":\"" + idfv +
      "\",\"os\":\"iOS\",\"osV\":\"16.4\",\"dLan\":\"de-AT\",\"AppStoreLocale\":\"w\"}";
  host::Settings_Set("device.language", "de-AT");
  Plat_RecordDeviceInfo();
  Plat_SetStoredString("Lang", "FR");
  Plat_SetStoredString("StoredDevId", "abc");  // 3 characters: the install id goes
  Plat_SetStoredString("StoredCog", "us-east-1:0b\"c");
  Plat_SetStoredString("StoredEmailCode", "e\\1");
  Plat_SetStoredString("StoredSMSCode", "s-22");
  Startup_SetUserId("us-east-1:before");
  SendLogin(0);
  std::string service;
  // The locale joins the stored language and the device's region, FR and AT. Both codes are
  // stored, and the email code is the one sent, with medium type 1; the SMS code is sent as type 2
  // further down, once the email code is empty.
  EXPECT_EQ(LastCall(&service),
            "\"User\":{\"Locale\":\"FR-AT\",\"DeviceId\":\"" + install +
                "\",\"FacebookAccessToken\":null,\"CognitoId\":\"us-east-1:0b\\\"c\",\"RecoveryMediumType\":1,"
                "\"Code\":\"e\\\\1\"}," +
                client + ",\"AppUrl\":\"https://app.example.com/x\",\"ReferUrl\":\"\"");
  EXPECT_EQ(service, "User/Login");
  EXPECT_EQ(tvUserPoll.callId, tvBackend.lastCallId);
  EXPECT_STREQ(Startup_UserId(), "0");  // until the reply names the player

  // Device language without a region; only the SMS code; a short identity; a device id of
  // four characters; the stage-1 event of a returning player keeps the user id.
  host::Settings_Set("device.language", "de");
  Plat_RecordDeviceInfo();
  Plat_SetStoredString("StoredEmailCode", "");
  Plat_SetStoredString("StoredCog", "short");
  Plat_SetStoredString("StoredDevId", "dev4");
  Startup_SetUserId("us-east-1:kept");
  // Marks a returning player, for whom the stage event leaves the user id alone. The plain login
  // above put "0" in its place.
  tvUserPoll.isNew = 0;
  SendLogin(1);
  std::string client2 = client;
  // Each find takes the first match, which for the install id is "dId" and for de-AT is "dLan";
  // the rest of the client text must stay the same.
  client2.replace(client2.find(install), install.size(), "dev4");
  client2.replace(client2.find("de-AT"), 5, "de");
  // The stage event has the same user and client as a login but puts an event code in front and
  // moves the two addresses, together with the stage, into an inner "Data". The identity "short",
  // of 5 characters, is left out altogether, and a device language without a region gives the
  // locale FR alone.
  EXPECT_EQ(LastCall(&service),
            "\"EventCode\":-2,\"User\":{\"Locale\":\"FR\",\"DeviceId\":\"dev4\",\"FacebookAccessToken\":null,"
            "\"RecoveryMediumType\":2,\"Code\":\"s-22\"}," +
                client2 + ",\"Data\":{\"appUrl\":\"https://app.example.com/x\",\"referUrl\":\"\",\"stage\":1}");
  EXPECT_EQ(service, "Analytics/PreDownloadEvent");
  EXPECT_STREQ(Startup_UserId(), "us-east-1:kept");

  // A push token over three characters goes as "DeviceToken" after the locale.
  delegate_->didRegisterForRemoteNotifications({0xab, 0xcd});
  SendLogin(0);
  EXPECT_NE(LastCall().find("\"Locale\":\"FR\",\"DeviceToken\":\"<abcd>\",\"DeviceId\":\"dev4\""), std::string::npos)
      << LastCall();
}

TEST_F(Flow, FacebookLoginMembersAreEscaped) {
  host::SocialNetwork::SetLoginAnswer("tok\"en", {"public_profile"}, {"Jo \"Q\" Ann", "Jo \"Q\" Ann", "fb\\1"});
  Plat_LoginFacebook(nullptr);
  // Fatal on failure, because without an active social login the call would contain none of the
  // members checked below.
  ASSERT_EQ(Plat_IsFacebookActive(nullptr), 1);
  Plat_LoadFacebookDetails(nullptr);
  Startup_SetFacebookId("fb\\1");
  SendLogin(0);
  const std::string data = LastCall();
  // rfind from position 0 can match only at the start, so this is a test of the prefix: name,
  // token and id must come first and in this order. What follows "Locale" is left open.
  EXPECT_EQ(
      data.rfind("\"User\":{\"Name\":\"Jo \\\"Q\\\" Ann\",\"AccessToken\":\"tok\\\"en\",\"FacebookId\":\"fb\\\\1\","
                 "\"Locale\":\"",
                 0),
      0u)
      << data;
  // The platform code tells the two kinds of login apart: 111 with the social login active, 211
  // without it, as in the tests around this one.
  EXPECT_NE(data.find("\"platformCode\":\"111\""), std::string::npos);
  EXPECT_NE(data.find("\"fbConnected\":true"), std::string::npos);
}

TEST_F(Flow, FirstTimeLoginEventsUseTheFixedClient) {
  const std::string install = Plat_GetInstallId();
  Plat_SetStoredString("FTUECog", "us-east-1:ftue");
  SendFirstTimeLogin(2);
  std::string service;
  // Only the install id and the kept tutorial identity vary here. Locale, model, system version
  // and language are fixed texts such as "en" and "na", whatever the device reports.
  EXPECT_EQ(
      LastCall(&service),
      "\"EventCode\":282,\"User\":{\"Locale\":\"en\",\"DeviceId\":\"" + install +
          "\",\"FacebookAccessToken\":null,\"CognitoId\":\"us-east-1:ftue\"},\"Client\":{\"platformCode\":\"211\","
          "\"bv\":\"0.000000\",\"lc\":\"\",\"fbConnected\":false,\"dMan\":\"\",\"dMod\":\"na\",\"dModv\":\"na\","
          "\"dId\":\"" +
          install +
          "\",\"idfa\":\"\",\"idfv\":\"\",\"os\":\"iOS\",\"osV\":\"na\",\"dLan\":\"na\",\"AppStoreLocale\":\"w\"}");
  EXPECT_EQ(service, "Analytics/PreDownloadEvent");
  SendFirstTimeLogin(3);
  EXPECT_NE(LastCall().find(",\"Data\":{\"acceptedPerms\":true,\"buttonLabel\":\"Start\"}"), std::string::npos);
}

// ---- The start-up checks' gates ----

TEST_F(Flow, MaintenanceMinutesRoundUpToFive) {
  // 300 and 301 are the two sides of a step: 300 s are exactly 5 minutes and stay 5, while one
  // second more goes up to 10. A full multiple is not raised, so 1500 s give 25.
  struct Case {
    int32_t seconds, minutes;
  } cases[] = {{121, 5}, {1, 5}, {300, 5}, {301, 10}, {1500, 25}};
  for (const Case& c : cases) EXPECT_EQ(Startup_MaintenanceMinutes(c.seconds), c.minutes) << c.seconds;
}

TEST_F(Flow, StartupChecksGateOnGlobalsAndMaintenance) {
  // The time left is start + length - now. A start 640 s ago with a length of 761 s leaves 121 s,
  // shown as 5 minutes; a length of 540 s ended 100 s ago, yet the start is still held by an
  // alert, with the "Closed" text. Only a start and length of 0 let it go on. 19 values are too
  // few for the table to be accepted, and that case alone is reported.
  struct Case {
    const char* name;
    int32_t count;
    double g68, g69;
    const char* suffix;  // of the alert's message; null: no alert, the start goes on
    bool report;
    const char* message;  // the whole message when given
  } cases[] = {
      {"19 values", 19, 0, 0, " (#103)", true, "Try again (#103)"},
      {"maintenance with 121 s left", 80, kNow - 640.0, 761, "", false, "Back in 5 minutes"},
      {"maintenance with 1 s left", 80, kNow - 640.0, 641, "", false, "Back in 5 minutes"},
      {"maintenance over", 80, kNow - 640.0, 540, "", false, "Closed"},
      // A start the float table would move by 40 s: 301 s are left, not 261.
      {"maintenance with 301 s left", 80, kNow - 600.0, 901, "", false, "Back in 10 minutes"},
      {"no maintenance", 80, 0, 0, nullptr, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Mount({{"files/xml/common.xml",
            CommonXml({"", "Maintenance", "", "Try again", "OK", "", "Problem", "Back in %i minutes", "Closed"})}});
    host::ClearRecordedCalls();
    Run(kStateStartupChecks, kPhaseEnter);
    EXPECT_EQ(tvUpdate_GetState(), 20);  // the environment check asked for
    // Answers the request that enter has just made: with the updater back at 0 the next pass goes
    // on to ask for the global data.
    tvUpdate_SetState(0);
    Run(kStateStartupChecks, kPhaseUpdate);
    std::string service;
    LastCall(&service);
    ASSERT_EQ(service, "Lookup/GetGlobalData");
    ASSERT_NE(tvBackend.pendingGlobalCall, 0);
    CloseCallBatch();  // on its way
    // The item must name the call the checks are waiting for, so its id is read from the backend
    // and not assumed.
    Reply("{\"Id\":" + std::to_string(tvBackend.pendingGlobalCall) +
          ",\"Code\":200,\"data\":" + Globals(c.count, c.g68, c.g69) + "}");
    Run(kStateStartupChecks, kPhaseUpdate);
    EXPECT_EQ(tvGlobalValue_Count(), c.count);
    if (c.suffix) {
      ASSERT_TRUE(host::Alerts_Showing());
      const std::string message = AlertMessage();
      // For an empty suffix substr starts at the very end and gives an empty text, so this line
      // passes and the comparison of the whole message below does the work.
      EXPECT_EQ(message.substr(message.size() - std::strlen(c.suffix)), c.suffix);
      EXPECT_EQ(message, c.message);
      EXPECT_EQ(host::Alerts_Current().title, c.report ? "Problem" : "Maintenance");
      EXPECT_EQ(Startup_AlertShown(), 1);
      EXPECT_TRUE(PendingTo().empty());
    } else {
      EXPECT_FALSE(host::Alerts_Showing());
      EXPECT_EQ(PendingTo(), std::vector<int32_t>{kStateIdentitySource});
    }
    // The report is a call to the host, not part of the alert. The record was cleared after this
    // case's set-up, so what is found comes from the checks.
    bool reported = false;
    for (const std::string& call : host::RecordedCalls())
      reported |= call.find("Message=Globals not loaded correctly") != std::string::npos;
    EXPECT_EQ(reported, c.report);
    // The button restarts the game.
    if (c.suffix) {
      // Pressing only notes the answer: the restart is requested by the handler in its next update
      // pass.
      host::Alerts_Press(0);
      Run(kStateStartupChecks, kPhaseUpdate);
      EXPECT_EQ(tvFrame.reloadRequest, 1.0f);
    }
  }
}

TEST_F(Flow, StartupChecksGateOnTheEnvironmentAndTheUpdater) {
  // Every case ends in an alert and a restart. They differ in the code at the message's end, in
  // whether a report is sent and in whether the button also opens the store page, which only the
  // need for a newer build does.
  struct Case {
    const char* name;
    int32_t updater;
    const char* block;
    bool network;
    const char* suffix;
    bool storePage;
    const char* report;
  } cases[] = {
      {"no network", 0, "", false, "", false, nullptr},
      {"blocked", 0, "YES", true, "", false, nullptr},
      {"newer build needed", -1, "", true, "", true, nullptr},
      {"updater -4", -4, "", true, " (#106)", false, "Message=CDN failed on loading -4"},
      {"updater -13", -13, "", true, " (#106)", false, "Message=CDN failed on loading -13"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    host::Settings_Set("network.reachable", c.network ? "1" : "0");
    tvUpdate_SetEnvValue("block", c.block);
    // The environment's values are the content updater's; its least form keeps none.
    if (std::string(tvUpdate_GetEnvValue("block")) != c.block) continue;
    // The %s is there on purpose: the text comes from outside and must be shown as it stands, not
    // used as a format.
    tvUpdate_SetEnvValue("message", "back at %s 5pm");
    Run(kStateStartupChecks, kPhaseEnter);
    // Set after enter, because enter puts the updater into its own request state and would
    // overwrite a result set earlier.
    tvUpdate_SetState(c.updater);
    Run(kStateStartupChecks, kPhaseUpdate);
    ASSERT_TRUE(host::Alerts_Showing());
    const std::string message = AlertMessage();
    EXPECT_EQ(message.substr(message.size() - std::strlen(c.suffix)), c.suffix);
    if (c.block[0]) {
      EXPECT_EQ(message, "\n\nback at %s 5pm");  // the environment's text as it stands
    }
    EXPECT_EQ(tvBackend.pendingGlobalCall, 0);  // nothing asked of the server
    bool reported = false;
    for (const std::string& call : host::RecordedCalls())
      if (c.report && call.find(c.report) != std::string::npos) reported = true;
    EXPECT_EQ(reported, c.report != nullptr);
    // Cleared before the press, so a store page found below was opened by the button and not by
    // the checks before it.
    host::ClearRecordedCalls();
    host::Alerts_Press(0);
    Run(kStateStartupChecks, kPhaseUpdate);
    EXPECT_EQ(tvFrame.reloadRequest, 1.0f);
    bool store = false;
    for (const std::string& call : host::RecordedCalls()) store |= call.find("/app/id") != std::string::npos;
    EXPECT_EQ(store, c.storePage);
  }
}

// ---- The login's reply ----

TEST_F(Flow, LoginReplyStoresTheIdentityOrFailsWith108) {
  // An identity of 2 characters is too short and one of 300 too long; the long one is refused
  // whole, not cut to fit. An expired social login is a failure without an alert, since the flow
  // starts that login again instead of stopping.
  struct Case {
    const char* name;
    std::string item;  // the reply item; "ID" stands for the call id
    bool success, alert;
  } cases[] = {
      {"success",
       "{\"Id\":ID,\"Code\":200,\"data\":{\"IsNew\":\"TRUE\",\"CognitoId\":\"us-east-1:fresh\","
       "\"User\":{\"UserData\":{\"Name\":\"Ann\"}}}}",
       true, false},
      {"short identity", "{\"Id\":ID,\"Code\":200,\"data\":{\"CognitoId\":\"ab\"}}", false, true},
      {"identity over its field", "{\"Id\":ID,\"Code\":200,\"data\":{\"CognitoId\":\"" + std::string(300, 'c') + "\"}}",
       false, true},
      {"server error", "{\"Id\":ID,\"Code\":500,\"message\":\"broken\"}", false, true},
      {"social login expired", "{\"Id\":ID,\"Code\":500,\"message\":\"(OAuthException - #190) expired\"}", false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    Plat_SetStoredString("StoredCog", "us-east-1:stored");
    Plat_SetStoredString("StoredEmailCode", "123456");
    Run(kStateLogin, kPhaseEnter);
    const int32_t id = tvUserPoll.callId;
    ASSERT_GT(id, 0);
    std::string item = c.item;
    // The search is case-sensitive, so it passes over the key "Id" and replaces the placeholder ID
    // after it.
    item.replace(item.find("ID"), 2, std::to_string(id));
    Reply(item);
    Run(kStateLogin, kPhaseUpdate);
    // A failed login must cost the player nothing: the stored identity and the recovery code are
    // both still there for the next try.
    EXPECT_EQ(Stored("StoredCog"), c.success ? "us-east-1:fresh" : "us-east-1:stored");
    EXPECT_EQ(Stored("StoredEmailCode"), c.success ? "" : "123456");  // a used code is gone
    EXPECT_EQ(Pending(0, kStateAfterLogin), c.success);
    EXPECT_EQ(host::Alerts_Showing(), c.alert);
    if (c.alert) {
      const std::string message = AlertMessage();
      // The suffix is 7 characters long, its leading space included.
      EXPECT_EQ(message.substr(message.size() - 7), " (#108)");
    }
    if (c.success) {
      EXPECT_EQ(tvUserPoll.isNew, 1);
      EXPECT_STREQ(Startup_UserId(), "us-east-1:fresh");
      std::string service;
      // A successful login is followed at once by an event of its own, with code -1, which is then
      // the newest call.
      EXPECT_NE(LastCall(&service).find("\"EventCode\":-1,"), std::string::npos);
      EXPECT_EQ(service, "Analytics/PreDownloadEvent");
    }
    if (std::strstr(c.name, "social")) {
      EXPECT_EQ(Block(kStateLogin)[11], 1);  // the social login again
    }
  }
}

TEST_F(Flow, AFirstStartWithNothingStoredGoesToTheNewPlayer) {
  // Set in both halves of the test, so the stored code alone makes the difference between them.
  tvGlobalValue_Set(227, 1);
  Run(kStateLogin, kPhaseEnter);
  EXPECT_TRUE(Pending(0, kStateNewPlayer));
  EXPECT_EQ(LastCall(), "<none>");
  // Any stored identity or code logs in instead.
  Fresh();
  tvGlobalValue_Set(227, 1);
  Plat_SetStoredString("StoredSMSCode", "987");
  Run(kStateLogin, kPhaseEnter);
  EXPECT_FALSE(Pending(0, kStateNewPlayer));
  std::string service;
  LastCall(&service);
  EXPECT_EQ(service, "User/Login");
}

TEST_F(Flow, ASocialLoginThatNeverNamesThePlayerForgetsTheIdentityAfterTwoWindows) {
  // The social login succeeds but its third detail, the player's id, is empty, so the wait for it
  // cannot end by itself.
  host::SocialNetwork::SetLoginAnswer("token", {"public_profile"}, {"Ann", "Ann", ""});
  Plat_LoginFacebook(nullptr);
  ASSERT_EQ(Plat_IsFacebookActive(nullptr), 1);
  Plat_SetStoredString("StoredCog", "us-east-1:stored");
  Run(kStateLogin, kPhaseEnter);
  EXPECT_EQ(Block(kStateLogin)[140], 1);  // waiting for the social login
  int32_t frames = 0;
  // The bound only stops the test from hanging when no restart is asked for; the exact count is
  // checked below.
  while (tvFrame.reloadRequest == 0 && frames < 5000) {
    Run(kStateLogin, kPhaseUpdate);
    ++frames;
  }
  // Two windows of 600 passes, about 20 seconds at the fixture's frame time. The first running out
  // is not yet enough to forget the identity.
  EXPECT_EQ(frames, 2 * 600);
  EXPECT_EQ(Stored("StoredCog"), "");
  EXPECT_EQ(LastCall(), "<none>");  // no login was sent without the player's social id
}

TEST_F(Flow, RemoteReportsCarryTheUserIdsDigestOnly) {
  Startup_SetUserId("us-east-1:someone");
  Startup_ShowFailure(6, 3, " (#108)", "Cognito call failed. I don't know who I am!", 72);
  bool sent = false;
  for (const std::string& call : host::RecordedCalls())
    if (call.find("ErrorCode=72") != std::string::npos) {
      // Without this flag the test would also pass when no report was sent, as the search for the
      // name would then have nothing to look at.
      sent = true;
      EXPECT_EQ(call.find("someone"), std::string::npos) << call;
    }
  EXPECT_TRUE(sent);
}

TEST_F(Flow, ANewPlayerAsksForAnIdentityAndKeepsItForTheTutorial) {
  host::Settings_Set("device.language", "en");
  Plat_SetStoredString("StoredDevId", "dev\"9");
  Run(kStateNewPlayer, kPhaseEnter);
  Run(kStateNewPlayer, kPhaseUpdate);
  std::string service;
  // No identity exists yet, so it is sent as null, while the device id, whose quote is escaped,
  // lets the server recognise the device.
  EXPECT_EQ(LastCall(&service), "\"DeviceId\":\"dev\\\"9\",\"FacebookAccessToken\":null,\"CognitoId\":null");
  EXPECT_EQ(service, "User/GetCognitoId");
  // The stage word follows the call: 1 while the answer is awaited, 2 once an identity has been
  // stored.
  EXPECT_EQ(Block(kStateNewPlayer)[kNewPlayerStageWord], 1);
  CloseCallBatch();
  Reply("{\"Id\":" + std::to_string(tvBackend.lastCallId) +
        ",\"Code\":200,\"data\":{\"CognitoId\":\"us-east-1:ftue\",\"IsNew\":\"true\"}}");
  Run(kStateNewPlayer, kPhaseUpdate);
  EXPECT_EQ(Stored("FTUECog"), "us-east-1:ftue");
  EXPECT_EQ(Block(kStateNewPlayer)[kNewPlayerStageWord], 2);

  // A failed identity call keeps the user id text ("0"), which the next start does not take.
  Fresh();
  Startup_SetUserId("0");
  Run(kStateNewPlayer, kPhaseEnter);
  Run(kStateNewPlayer, kPhaseUpdate);
  CloseCallBatch();
  Reply("{\"Id\":" + std::to_string(tvBackend.lastCallId) + ",\"Code\":500,\"message\":\"down\"}");
  Run(kStateNewPlayer, kPhaseUpdate);
  EXPECT_EQ(Stored("FTUECog"), "0");
  // With a kept identity of 6 or more characters no call is made.
  Fresh();
  Plat_SetStoredString("FTUECog", "us-east-1:kept");
  Run(kStateNewPlayer, kPhaseEnter);
  Run(kStateNewPlayer, kPhaseUpdate);
  EXPECT_STREQ(Startup_UserId(), "us-east-1:kept");
  EXPECT_EQ(LastCall(), "<none>");
}

// ---- The identity source: launch links, gateway, debug identity ----

TEST_F(Flow, TheLaunchLinkSetsItsRequestWord) {
  // Keys are read whatever their case, as TARGET shows, and a number ends at its first other
  // character, so 42abc gives 42. In the second link the source has no effect beside the target.
  // The friend link sets no word; it changes the addresses sent with the login.
  struct Case {
    const char* link;
    int32_t word, value;  // of the home screen state; 0: none
    bool friendLink;
  } cases[] = {
      {"game://open?target=friend_screen", 0, 0, true},
      {"game://open?TARGET=HsInbox&source=hub", 73, 1, false},
      {"game://open?source=tourn", 87, 1, false},
      {"game://open?bundle=42abc", 84, 42, false},
      {"game://open?nothing", 0, 0, false},
      {"a=b", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link);
    Fresh();
    host::LaunchOptions options;
    options.url = c.link;
    // SetUp has already launched the application without a link, so a new delegate and a second
    // launch bring in this case's one.
    delegate_ = std::make_unique<TovrinAppDelegate>();
    host::Application_SetDelegate(delegate_.get());
    host::App_Launch(options);
    Run(kStateIdentitySource, kPhaseEnter);
    EXPECT_TRUE(Pending(0, kStateLogin));
    // Goes through all the words a link may set, so a link that sets its own word and another one
    // as well also fails.
    for (int32_t word : {11, 73, 84, 86, 87, 88, 89, 90})
      EXPECT_EQ(Block(kStateHome)[word], word == c.word ? c.value : 0) << word;
    SendLogin(0);
    const std::string send = "whatsapp://send?source=friend";
    EXPECT_EQ(LastCall().find("\"AppUrl\":\"" + send + "\",\"ReferUrl\":\"" + send + "\"") != std::string::npos,
              c.friendLink)
        << LastCall();
  }
}

TEST_F(Flow, TheGatewayShareAndTheDebugIdentityActOnlyWhenSet) {
  tvGlobalValue_Set(212, 100);
  Run(kStateIdentitySource, kPhaseEnter);
  EXPECT_EQ(Block(kStateIdentitySource)[kGatewayModeWord], 1);
  EXPECT_EQ(Block(kStateIdentitySource)[11], 0);

  // A test identity from the settings, only with the engine's debug flag.
  host::Settings_Set("login.debug_identity", "us-east-1:test");
  host::Settings_Set("login.debug_device_id", "dev-test");
  // The same settings are tried with the flag off and on. With it off the stored identity must
  // stay in use even though a test identity is present.
  for (float debug : {0.0f, 1.0f}) {
    SCOPED_TRACE(debug);
    tvSettings.debugFlag = debug;
    Plat_SetStoredString("StoredCog", "us-east-1:stored");
    Run(kStateIdentitySource, kPhaseEnter);
    SendLogin(0);
    const std::string data = LastCall();
    EXPECT_EQ(data.find("\"CognitoId\":\"us-east-1:test\"") != std::string::npos, debug != 0) << data;
    EXPECT_EQ(data.find("\"DeviceId\":\"dev-test\"") != std::string::npos, debug != 0) << data;
  }
  // Put back by hand, since the fixture's own steps do not name this flag.
  tvSettings.debugFlag = 0;
}

// ---- After the login: the rejoin window ----

TEST_F(Flow, AnInterruptedMatchIsRejoinedWithin1200Seconds) {
  // A stored room name is 42 characters followed by the time it was stored. An age of exactly 1200
  // s still rejoins and 1201 s does not. The last name is 42 characters in all, so nothing is left
  // for a time and the room is dropped.
  struct Case {
    std::string room;
    bool rejoin;
  } cases[] = {
      {std::string(42, 'r') + std::to_string(kNow - 1200), true},
      {std::string(42, 'r') + std::to_string(kNow - 1201), false},
      {std::string(40, 'r') + "99", false},  // no time stamp
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.room);
    Fresh();
    testkit::LogCapture log;
    Plat_SetStoredString("roomname", c.room.c_str());
    Run(kStateAfterLogin, kPhaseEnter);
    // The name is used up in either case, so a rejoin that fails is not tried again at the next
    // start.
    EXPECT_EQ(Stored("roomname"), "");
    // A rejoin shows as the loading screen being closed.
    EXPECT_EQ(Pending(kStateLoadingScreen, 0), c.rejoin);
    EXPECT_EQ(log.Contains("stored room dropped"), !c.rejoin);
    // Without a rejoin the fade leads on to the post-login loading.
    if (!c.rejoin) {
      Run(kStateAfterLogin, kPhaseUpdate);
      EXPECT_TRUE(Pending(0, kStatePostLoginLoad));
    }
  }
}

// ---- Content download, the session's end ----

TEST_F(Flow, ContentDownloadFollowsTheUpdatersStates) {
  Run(kStateContentDownload, kPhaseEnter);
  tvUpdate_Progress().progress.store(0.5f);
  // The updater's own progress is one half each time, yet the bar stands at 0.25, 0.7 and 0.95:
  // each updater state fills its own stretch of one bar.
  struct Case {
    int32_t state;
    float progress;
  } cases[] = {{5, 0.25f}, {2, 0.7f}, {3, 0.95f}};
  for (const Case& c : cases) {
    tvUpdate_SetState(c.state);
    tvUpdate_Progress().progress.store(0.5f);
    Run(kStateContentDownload, kPhaseUpdate);
    EXPECT_FLOAT_EQ(LoadingProgress(), c.progress) << c.state;
  }
  tvUser.tutorialStage = -1;  // past the tutorial, as the post-login loading leaves it
  tvUpdate_SetState(kUpdateStaged);
  Run(kStateContentDownload, kPhaseUpdate);
  EXPECT_FLOAT_EQ(LoadingProgress(), 1.0f);
  // The whole list is compared, so the order of the two switches and the absence of a third are
  // part of the test.
  EXPECT_EQ(PendingTo(), (std::vector<int32_t>{kStateLoadingFadeOut, kStateMatchNetwork}));
  // Gives the exit pass two rows to stamp. The rows are cleared again below, as the fixture does
  // not reset the tours.
  tvTours.tours.rows.resize(2);
  Run(kStateContentDownload, kPhaseExit);
  for (const TourRow& row : tvTours.tours.rows) EXPECT_EQ(row.localDataTime, kNow);  // word 41: the data copy's time
  tvTours.tours.rows.clear();

  Fresh();
  Run(kStateContentDownload, kPhaseEnter);
  // A negative updater state is a failure: it ends in an alert and a restart, not in a switch to
  // another state.
  tvUpdate_SetState(-7);
  Run(kStateContentDownload, kPhaseUpdate);
  const std::string message = AlertMessage();
  EXPECT_EQ(message.substr(message.size() - 7), " (#107)");
  host::Alerts_Press(0);
  Run(kStateContentDownload, kPhaseUpdate);
  EXPECT_EQ(tvFrame.reloadRequest, 1.0f);
}

TEST_F(Flow, ALostSessionLeavesTheFrontEndForConnectionLost) {
  for (int32_t kind : {0, static_cast<int32_t>(kStateTransition)}) {
    SCOPED_TRACE(kind);
    Fresh();
    // Set again in the last part, where the pump still works and nothing closes, so this word
    // alone does not end the session.
    Block(1114)[kFrontEndLeaveWord] = 1;
    Block(kStateConnectionLost)[0] = kind;
    // The pump gives up after its tenth pass over three failed calls: it returns 0.
    tvBackend.server.FailedCalls = 3;
    // Nine passes are already counted, so the single update below is the tenth, the one on which
    // the pump gives up.
    tvBackend.server.GiveUpPasses = 9;
    Run(kStateMain, kPhaseUpdate);
    EXPECT_TRUE(Pending(1114, 0));
    EXPECT_TRUE(Pending(1732, 0));
    EXPECT_TRUE(Pending(2132, 0));
    // A transition state 1028 is the definition's to reach: no switch.
    EXPECT_EQ(Pending(0, kStateConnectionLost), kind != kStateTransition);
  }
  // The pump still working: nothing closes.
  Fresh();
  Block(1114)[kFrontEndLeaveWord] = 1;
  Run(kStateMain, kPhaseUpdate);
  EXPECT_TRUE(PendingTo().empty());
}

// The main state clears the tracked sounds on enter and passes over them each update: an
// entry whose voice has ended goes.
TEST_F(Flow, MainStateClearsAndUpdatesTheTrackedSounds) {
  // Builds a linked pair: entry 3 points to entry 4, which is marked as linked. Freeing the first
  // must also clear the mark on the second, or entry 4 would stay tied to a sound that is gone.
  auto fill = [] {
    TrackedSoundEntry& e = tvTrackedSounds.entries[3];
    e.handle = 987654;  // no voice plays under it
    e.link = 4;
    tvTrackedSounds.entries[4].linked = 1;
    tvTrackedSounds.active = 1;
  };
  fill();
  Run(kStateMain, kPhaseUpdate);
  EXPECT_EQ(tvTrackedSounds.active, 0);
  EXPECT_EQ(tvTrackedSounds.entries[3].handle, -1);
  EXPECT_EQ(tvTrackedSounds.entries[4].linked, 0);
  // Filled anew because the update pass has just emptied the table; otherwise enter would have
  // nothing to clear.
  fill();
  Run(kStateMain, kPhaseEnter);
  EXPECT_EQ(tvTrackedSounds.active, 0);
  EXPECT_EQ(tvTrackedSounds.entries[3].handle, -1);
  EXPECT_EQ(tvTrackedSounds.entries[4].linked, 0);
  ResetTrackedSounds();
}

TEST_F(Flow, ConnectionLostShowsItsAlerts) {
  // Before the game texts: #115.
  Run(kStateConnectionLost, kPhaseEnter);
  std::string message = AlertMessage();
  EXPECT_EQ(message.substr(message.size() - 7), " (#115)");
  host::Alerts_Dismiss(false);

  // Filled with empty texts so that any index the handler reads is valid, and declared outside the
  // loop so that the pointers hold for all cases.
  std::vector<const char*> texts(800, "");
  texts[290] = "Lost";
  texts[777] = "Update the game";
  texts[778] = "Try later";
  texts[764] = "OK";
  texts[769] = "Back in %d minutes %s";  // a format that asks for more than it gets: plain text
  tvLocalizedTexts = {texts.data(), 800};
  struct Case {
    const char* name;
    int32_t word;  // 11: 401, 12: 403, 0: maintenance
    int32_t left;
    const char* message;
    bool store;
  } cases[] = {
      {"401", 11, 0, "Update the game", true},
      {"403", 12, 0, "Try later", false},
      {"maintenance", 0, 121, "Back in %d minutes %s", false},
      {"maintenance over", 0, 0, "Try later", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    // Fresh has emptied the text table, and without it the alert would be the one with #115 from
    // the first part.
    tvLocalizedTexts = {texts.data(), 800};
    tvGlobalValue_Set(100, 1);
    // Floats near this size are 128 apart, and 1,699,999,360 is 128 times 13,281,245, so the start
    // survives the float table unchanged. With a length of 640 + 121 s exactly 121 s are left.
    tvGlobalValue_Set(68, static_cast<float>(kNow - 640));  // held exactly as a float
    tvGlobalValue_Set(69, static_cast<float>(640 + c.left));
    // The words 11 and 12 select the two refusals. With neither set the handler goes by the
    // maintenance values, and with no time left it falls back to the same text as 403.
    if (c.word) Block(kStateConnectionLost)[c.word] = 1;
    Run(kStateConnectionLost, kPhaseEnter);
    ASSERT_TRUE(host::Alerts_Showing());
    EXPECT_EQ(host::Alerts_Current().title, "Lost");
    EXPECT_EQ(AlertMessage(), c.message);
    host::ClearRecordedCalls();
    host::Alerts_Press(0);
    Run(kStateConnectionLost, kPhaseUpdate);
    EXPECT_EQ(tvFrame.reloadRequest, 1.0f);
    bool store = false;
    for (const std::string& call : host::RecordedCalls()) store |= call.find("/app/id") != std::string::npos;
    EXPECT_EQ(store, c.store);
  }
}

TEST_F(Flow, FitImageToScreenCoversTheScreenKeepingTheAspect) {
  guiwriter::Definition d;
  d.Add(1, -1);
  const int32_t image = d.Add(3, 0);
  d.SetInt(image, "texture", 7);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  // Reports one size for any texture, so the 4:3 shape of 2048 by 1536 is the only one in play.
  tvGui_SetTextureSizeQuery([](float* out, int32_t) {
    out[0] = 2048;
    out[1] = 1536;
  });
  // The image must cover the canvas, so the side that would fall short sets the scale. On 1136 by
  // 640 the full width gives a height of 1136 * 1536 / 2048 = 852, 212 more than the canvas, and
  // that excess moves the image by 212 / -3.0390625. On 640 by 1136 the height decides, the width
  // becomes about 1514.7 and y stays 0.
  struct Case {
    float W, H, width, height, y;
  } cases[] = {
      {1136, 640, 1136, 852, (852 - 640) / -3.0390625f},
      {640, 1136, 1136 * (2048.0f / 1536.0f), 1136, 0},
  };
  for (const Case& c : cases) {
    tvSettings.canvasWidth = c.W;
    tvSettings.canvasHeight = c.H;
    FitImageToScreen(image);
    EXPECT_FLOAT_EQ(tvPlace_Width(image), c.width);
    EXPECT_FLOAT_EQ(tvPlace_Height(image), c.height);
    EXPECT_NEAR(tvPlace_Y(image), c.y, 1e-3);
  }
  EXPECT_NEAR((852 - 640) / -3.0390625f, -69.76f, 0.01f);
  // The query is global and would otherwise answer for the tests that follow.
  tvGui_SetTextureSizeQuery(nullptr);
}

TEST_F(Flow, TidyUpCancelsTheListedNotificationsOnce) {
  // A new player has nothing to tidy.
  tvUserPoll.isNew = 1;
  TidyUpNotifications();
  EXPECT_EQ(Stored("tidyup"), "1");
  // Stored already: nothing is read.
  tvUserPoll.isNew = 0;
  testkit::LogCapture log;
  TidyUpNotifications();
  EXPECT_FALSE(log.Contains("tidyup.xml"));
  // Not stored, the file missing: logged and stored all the same.
  Plat_SetStoredString("tidyup", "");
  TidyUpNotifications();
  EXPECT_TRUE(log.Contains("xml/tidyup.xml not readable"));
  EXPECT_EQ(Stored("tidyup"), "1");
  // The listed texts go, whatever their case; others stay.
  Mount({{"files/xml/tidyup.xml", "<tidyup><n>Your box is READY</n><n>Play now!</n></tidyup>"}});
  for (const char* text : {"your box is ready", "Keep me", "Play now!"}) Plat_ScheduleLocalNotification(text, 60, 0);
  // A stored "0" counts as not yet done, just as the empty text did above.
  Plat_SetStoredString("tidyup", "0");
  TidyUpNotifications();
  std::vector<std::string> left;
  for (const host::LocalNotification& n : host::LocalNotifications_Scheduled()) left.push_back(n.body);
  EXPECT_EQ(left, std::vector<std::string>{"Keep me"});
  EXPECT_EQ(Stored("tidyup"), "1");
  for (const char* text : {"Keep me"}) Plat_ScheduleLocalNotification(text, 0, 1);
}

}  // namespace

