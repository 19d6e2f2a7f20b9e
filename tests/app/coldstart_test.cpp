// The game started cold in its frame loop against the local backend peer and the sample
// CDN over verified TLS: the start-up states and calls in order, the login's data text,
// the data files saved, the content packs staged, installed and registered; a second
// start; a new player; the rejoin window; each failure alert and its restart.
#include "coldstart/coldstart.h"

#include "datawriter/datawriter.h"

#include "HOST/clock.h"
#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "HOST/userdefaults.h"
#include "engine/handler.h"
#include "engine/plat.h"
#include "engine/manifest.h"
#include "engine/update.h"
#include "gui/check.h"
#include "gui/state.h"
#include "net/backend/startup.h"
#include "render/mdlservice.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// The login's data text of a first start without a social login: the install id as the
// device id, no identity, the device strings of the rig's settings.
std::string ExpectedLogin(const std::string& install, const std::string& lang, const std::string& bv) {
  const std::string locale = lang.empty() ? "en-GB" : lang + "-GB";
  return "\"User\":{\"Locale\":\"" + locale + "\",\"DeviceId\":\"" + install +
         "\",\"FacebookAccessToken\":null},\"Client\":{\"platformCode\":\"211\",\"bv\":\"" + bv + "\",\"lc\":\"" + lang +
         "\",\"fbConnected\":false,\"dMan\":\"\",\"dMod\":\"iPhone\",\"dModv\":\"iPhone10,4\",\"dId\":\"" + install +
         "\",\"idfa\":\"\",\"idfv\":\"\",\"os\":\"iOS\",\"osV\":\"16.4\",\"dLan\":\"en-GB\",\"AppStoreLocale\":\"w\"},"
         "\"AppUrl\":\"https://app.example.com/\",\"ReferUrl\":\"\"";
}

struct FailureCase {
  const char* name;
  std::function<void(coldstart::Rig&)> set;
  const char* ending;  // of the alert's message; "" for the alerts without a number
  const char* noCall;  // a call the failure stops before, or null
  bool store;          // the button opens the store page before the restart
};

class ColdStart : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Up(&why)) << why;
  }
  // Frames until the match network group runs or an alert shows; real time as the other
  // end-to-end programs give an instrumented build on two loaded cores.
  bool RunToEnd(int budgetMs = 60'000) {
    return rig.RunUntil([&] { return rig.Find("state 1031") >= 0 || !rig.AlertMessage().empty(); }, budgetMs);
  }
  bool RunToAlert(int budgetMs = 60'000) {
    return rig.RunUntil([&] { return !rig.AlertMessage().empty(); }, budgetMs) ;
  }
  // The events in this order (others may come between); names the first one missing.
  std::string MissingInOrder(const std::vector<std::string>& expected) const {
    int at = 0;
    for (const std::string& e : expected) {
      int found = rig.Find(e, at);
      if (found < 0) return e;
      at = found + 1;
    }
    return "";
  }
  // The events and the log's last lines, for a failure's message.
  std::string EventText() const {
    std::string out = "events: ";
    for (const std::string& e : rig.Events()) out += e + "; ";
    const std::vector<std::string> lines = log.Lines();
    out += "\nupdater state " + std::to_string(tvUpdate_GetState()) + ", CDN requests " +
           std::to_string(rig.CdnRequests()) + ", peer requests " + std::to_string(rig.peer.Requests().size()) +
           ", frames " + std::to_string(rig.Frames());
    out += "\nversions: bundle " + std::to_string(tvManifestVersions.bundleBuild.load()) + "/" +
           std::to_string(tvManifestVersions.bundleData.load()) + ", current " +
           std::to_string(tvManifestVersions.currentBuild.load()) + "/" +
           std::to_string(tvManifestVersions.currentData.load());
    out += "\nlog:\n";
    for (size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i) out += lines[i] + "\n";
    return out;
  }
  // Each case on a fresh start (its documents emptied): the alert, then the restart.
  void RunFailures(const FailureCase* cases, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      const FailureCase& c = cases[i];
      SCOPED_TRACE(c.name);
      rig.Reset();
      c.set(rig);
      rig.Restart();
      ASSERT_TRUE(RunToAlert(20'000)) << EventText();
      const std::string message = rig.AlertMessage();
      if (c.ending[0]) {
        ASSERT_GE(message.size(), strlen(c.ending)) << message;
        EXPECT_EQ(message.substr(message.size() - strlen(c.ending)), c.ending) << EventText();
      } else {
        EXPECT_EQ(message.find(" (#"), std::string::npos) << message;
      }
      if (c.noCall) EXPECT_EQ(rig.Find("call " + std::string(c.noCall)), -1) << EventText();
      host::ClearRecordedCalls();
      // Nothing moves on while the alert shows; its button restarts from the root state.
      const int starts = log.Count("root state:");
      for (int f = 0; f < 30; ++f) rig.Frame();
      EXPECT_EQ(log.Count("root state:"), starts);
      ASSERT_TRUE(rig.PressAlert());
      EXPECT_TRUE(rig.RunUntil([&] { return log.Count("root state:") > starts; }, 5'000)) << EventText();
      bool storeOpened = false;
      for (const std::string& call : host::RecordedCalls())
        storeOpened = storeOpened || call.rfind("System.openURL(https://store.", 0) == 0;
      EXPECT_EQ(storeOpened, c.store);
    }
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
};

TEST_F(ColdStart, FirstStartLogsInLoadsTheDataAndInstallsThePacks) {
  ASSERT_TRUE(RunToEnd()) << EventText();
  ASSERT_EQ(rig.AlertMessage(), "") << EventText();
  EXPECT_EQ(MissingInOrder({"state 1003", "call Lookup/GetGlobalData", "state 1006", "state 1008", "call User/Login",
                            "state 1009", "state 1014", "call Lookup/Get", "call Lookup/GetGameText", "state 1024",
                            "state 1031"}),
            "")
      << EventText();

  // The login's data text as the client wrote it.
  const std::vector<backendpeer::Call> logins = rig.peer.CallsOf("User/Login");
  ASSERT_EQ(logins.size(), 1u);
  const std::string install = Plat_GetInstallId();
  std::string lang;
  host::Defaults_Get("Lang", &lang);
  EXPECT_EQ(logins[0].rawData, "{" + ExpectedLogin(install, lang, "1.000000") + "}");
  // The identity the peer gave is stored.
  std::string stored;
  EXPECT_TRUE(host::Defaults_Get("StoredCog", &stored));
  EXPECT_EQ(stored.rfind("us-east-1:", 0), 0u) << stored;
  // Every batch after the login's names that identity and carries the session the login's
  // user data gave (the fixture user's); a server answers an empty one "Invalid SessionId".
  const std::vector<backendpeer::Envelope> batches = rig.peer.HomeRequests();
  size_t login = batches.size();
  for (size_t i = 0; i < batches.size() && login == batches.size(); ++i)
    for (const backendpeer::Call& call : batches[i].calls)
      if (call.service == "User/Login") login = i;
  ASSERT_LT(login + 1, batches.size()) << EventText();
  for (size_t i = login + 1; i < batches.size(); ++i) {
    EXPECT_EQ(batches[i].sessionId, "fixture-session-0001") << batches[i].text;
    EXPECT_EQ(batches[i].userId, stored) << batches[i].text;
  }

  // The data files as the peer sent them.
  const std::vector<backendpeer::Call> gets = rig.peer.CallsOf("Lookup/Get");
  ASSERT_EQ(gets.size(), 1u);
  // Saved as the peer sent them (with the terminating zero the client writes too).
  std::string names = gets[0].data.substr(gets[0].data.find('[') + 1);
  names = names.substr(0, names.find(']'));
  std::vector<std::string> asked;
  for (size_t at = names.find('"'); at != std::string::npos; at = names.find('"', names.find('"', at + 1) + 1))
    asked.push_back(names.substr(at + 1, names.find('"', at + 1) - at - 1));
  EXPECT_EQ(asked.size(), 49u);
  EXPECT_EQ(rig.ReadDocument("mainFile.txt"), rig.peer.MainData(asked) + '\0');
  EXPECT_NE(rig.ReadDocument("mainFile.txt").find("\"ClanDivisions\":[{"), std::string::npos);
  EXPECT_EQ(rig.ReadDocument("language.txt"), rig.peer.GameTexts() + '\0');

  // Packs 1 and 20 fetched, installed and registered: the new texture and model by name.
  EXPECT_EQ(rig.CdnRequests("/" + rig.cdnFolder + "/x001-"), 1u);
  EXPECT_EQ(rig.CdnRequests("/" + rig.cdnFolder + "/x020-"), 1u);
  EXPECT_GE(tvMdl_FindByName("MDL/coin2/coin.bdl"), 0);
  // What a run's log shows of it.
  EXPECT_EQ(log.Count("login: logged in (new player)"), 1);  // no identity was sent
  EXPECT_EQ(log.Count("content: packs 1,20 installed, data version 101"), 1);
  EXPECT_EQ(log.Count("state 1031: the match network runs"), 1);
  EXPECT_GE(tvTex_FindByName("TEX/coin_silver.png"), 0);
}

TEST_F(ColdStart, ASecondStartDownloadsNothing) {
  ASSERT_TRUE(RunToEnd()) << EventText();
  ASSERT_EQ(rig.AlertMessage(), "") << EventText();
  const size_t packs = rig.CdnRequests("/" + rig.cdnFolder + "/x");
  const size_t gets = rig.peer.CallsOf("Lookup/Get").size(), texts = rig.peer.CallsOf("Lookup/GetGameText").size();
  rig.Restart();
  ASSERT_TRUE(RunToEnd()) << EventText();
  ASSERT_EQ(rig.AlertMessage(), "") << EventText();
  EXPECT_EQ(MissingInOrder({"call User/Login", "state 1009", "state 1014", "state 1024", "state 1031"}), "")
      << EventText();
  EXPECT_EQ(rig.CdnRequests("/" + rig.cdnFolder + "/x"), packs);
  EXPECT_EQ(rig.peer.CallsOf("Lookup/Get").size(), gets);
  EXPECT_EQ(rig.peer.CallsOf("Lookup/GetGameText").size(), texts);
  // The second login names the identity the first one stored.
  const std::vector<backendpeer::Call> logins = rig.peer.CallsOf("User/Login");
  ASSERT_EQ(logins.size(), 2u);
  std::string stored;
  ASSERT_TRUE(host::Defaults_Get("StoredCog", &stored));
  EXPECT_NE(logins[1].rawData.find("\"CognitoId\":\"" + stored + "\""), std::string::npos) << logins[1].rawData;
}

// The sample globals with more values (id, number) added.
std::string GlobalsWith(const std::vector<std::pair<int, std::string>>& values) {
  std::string text = datawriter::SampleGlobals();
  std::string rows;
  for (const auto& [id, value] : values) rows += ",\n    {\"id\": " + std::to_string(id) + ", \"Value\": " + value + "}";
  const size_t end = text.rfind("\n  ]");
  return text.insert(end, rows);
}

TEST_F(ColdStart, ANewPlayerGetsAnIdentityAndLoadsTheDataWithoutLoggingIn) {
  rig.peer.SetGlobalData(GlobalsWith({{227, "1"}}));
  const std::string identity = rig.peer.NextIdentity();
  ASSERT_TRUE(RunToEnd()) << EventText();
  ASSERT_EQ(rig.AlertMessage(), "") << EventText();
  EXPECT_EQ(MissingInOrder({"state 1008", "state 1022", "call User/GetCognitoId", "call Lookup/Get",
                            "call Lookup/GetGameText", "state 1024", "state 1031"}),
            "")
      << EventText();
  EXPECT_EQ(rig.peer.CallsOf("User/Login").size(), 0u);
  std::string ftue;
  EXPECT_TRUE(host::Defaults_Get("FTUECog", &ftue));
  EXPECT_EQ(ftue, identity);
}

// A room interrupted 1,200 seconds before the server's time is rejoined; at 1,201 it is
// dropped and the loading goes on. Either way the stored room is emptied.
TEST_F(ColdStart, AnInterruptedMatchIsRejoinedWithinTwentyMinutes) {
  // The device clock stands still: the ages sit on the limit, and a second ticking over
  // between the server's time and the check would move 1,200 to 1,201.
  host::WallClock_UseFake(1'700'000'000);
  struct RealClockAfter {
    ~RealClockAfter() { host::WallClock_UseReal(); }
  } realClockAfter;
  // The rejoin wants more than three tours: a first start saves the peer's data.
  std::string tours = "[";
  for (int id = 1; id <= 4; ++id)
    tours += std::string(id > 1 ? "," : "") + "{\"id\":" + std::to_string(id) +
             ",\"Name\":\"Tour\",\"TextId\":2,\"Course1\":1,\"EntryFee\":50,\"Prize\":100,\"ProductionEnabled\":1}";
  rig.peer.SetDataTable("Tour", tours + "]");
  const int64_t now = 1'800'000'000;
  rig.peer.SetServerTime(now);
  ASSERT_TRUE(RunToEnd()) << EventText();
  ASSERT_EQ(rig.AlertMessage(), "") << EventText();
  for (const int64_t age : {1200, 1201}) {
    SCOPED_TRACE(age);
    host::Defaults_Set("roomname", std::string(42, 'r') + std::to_string(now - age));
    host::Defaults_Set("roomactor", "2");
    host::Defaults_Set("roomregion", "eu");
    rig.Restart();
    rig.ClearEvents();
    ASSERT_TRUE(RunToEnd()) << EventText();
    ASSERT_EQ(rig.AlertMessage(), "") << EventText();
    const int afterLogin = rig.Find("state 1009");
    ASSERT_GE(afterLogin, 0) << EventText();
    const int loading = rig.Find("state 1014", afterLogin), network = rig.Find("state 1031", afterLogin);
    if (age == 1200) {
      EXPECT_EQ(loading, -1) << EventText();
      EXPECT_GE(network, 0) << EventText();
    } else {
      EXPECT_GE(loading, 0) << EventText();
      EXPECT_GT(network, loading) << EventText();
    }
    std::string room;
    host::Defaults_Get("roomname", &room);
    EXPECT_EQ(room, "");
  }
}


// A new player starts the tutorial's first match at the end of the start-up, and the match
// keeps running; with the host's tutorial skip the start-up ends in the menus instead.
TEST_F(ColdStart, ANewPlayersFirstMatchRunsUnlessTheTutorialIsSkipped) {
  for (const bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skipped" : "tutorial");
    rig.Reset();
    rig.peer.SetGlobalData(GlobalsWith({{227, "1"}}));
    if (skip) rig.extraSettings.emplace_back("engine.tutorial_skip", "1");
    rig.Restart();
    ASSERT_TRUE(RunToEnd()) << EventText();
    ASSERT_EQ(rig.AlertMessage(), "") << EventText();
    for (int f = 0; f < 240; ++f) rig.Frame();
    EXPECT_EQ(rig.Find("state 1036") >= 0, !skip) << EventText();
    EXPECT_TRUE(rig.StateActive(1031)) << EventText();
    const StateRecord* container = tvState_Record(2132);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(rig.StateActive(kStateHome), skip);
    if (skip) {
      EXPECT_EQ(container->current, 0) << "no match";
      continue;
    }
    // On the road into the first hole: its content (2137), its load (2138) or its tee-off.
    EXPECT_GE(container->current, 2137) << "the first hole loads";
    EXPECT_LE(container->current, 2139) << "the first hole loads";
    // Once the tee-off state 2139 runs its update (its phase word, which 1036 reads, as its
    // pass writes it) 1036 starts the turn and ends: a later hole's tee-off finds no 1036
    // to close the turn again, and the match network stays.
    tvHandler_StateById(2139)[2] = kPhaseUpdate;
    rig.Frame();
    rig.Frame();
    EXPECT_FALSE(rig.StateActive(kStateFirstMatchStart));
    EXPECT_EQ(tvState_Record(kStateActivityStatus)->current, 0);
    EXPECT_TRUE(rig.StateActive(1031));
  }
}

// Each failure shows its alert, stops the start where it stands and restarts on the button.
TEST_F(ColdStart, EachFailureShowsItsAlertAndRestartsOnTheButton) {
  using Kind = backendpeer::Script::Kind;
  const int64_t now = 1'800'000'000;
  const FailureCase cases[] = {
      {"globals too few", [](coldstart::Rig& r) { r.peer.SetGlobalData("{\"Global\":[{\"id\":4,\"Value\":1}]}"); },
       " (#103)", "User/Login", false},
      {"main data call fails",
       [](coldstart::Rig& r) { r.peer.PushFor("Lookup/Get", {Kind::CallCode, 500, "down", {}, ""}); }, " (#105)",
       "Lookup/GetGameText", false},
      {"login fails", [](coldstart::Rig& r) { r.peer.PushFor("User/Login", {Kind::CallCode, 500, "no", {}, ""}); },
       " (#108)", "Lookup/Get", false},
      {"identity too long",
       [](coldstart::Rig& r) {
         r.peer.PushFor("User/Login", {Kind::CallCode, 200, "", {}, "{\"CognitoId\":\"" + std::string(300, 'x') + "\"}"});
       },
       " (#108)", "Lookup/Get", false},
      {"main data not saved",
       [](coldstart::Rig& r) {
         // A folder where the file goes: the save fails.
         std::filesystem::remove(r.folders.documents / "mainFile.txt");
         std::filesystem::create_directories(r.folders.documents / "mainFile.txt");
       },
       " (#114)",
       "Lookup/GetGameText", false},
      {"session lost before the texts",
       [](coldstart::Rig& r) {
         // A first start: no game texts yet.
         std::filesystem::remove(r.folders.documents / "language.txt");
         r.peer.PushFor("Lookup/GetGlobalData", {Kind::RequestCode, 401, "", {}, ""});
       },
       " (#115)", "Lookup/Get", true},
      {"maintenance",
       [now](coldstart::Rig& r) {
         r.peer.SetServerTime(now);
         r.peer.SetGlobalData(GlobalsWith({{68, std::to_string(now - 600)}, {69, "721"}}));
       },
       "Please come back in 5 minutes.", "User/Login", false},
      {"blocked",
       [](coldstart::Rig& r) {
         // The environment's message is plain text after the fixed one, marks and all.
         r.WriteCdn(
             [](tcfwriter::CdnTree& t) {
               t.env.push_back({"block", "YES"});
               t.env.push_back({"message", "Back soon %s %n"});
             },
             tcfwriter::Damage::None);
       },
       "Thank you for playing.\n\nBack soon %s %n", "Lookup/GetGlobalData", false},
      {"update required",
       [](coldstart::Rig& r) {
         r.WriteCdn([](tcfwriter::CdnTree& t) { t.manifest.buildVersionReq = 99; }, tcfwriter::Damage::None);
       },
       "Please update it to keep playing.", "Lookup/GetGlobalData", true},
  };
  RunFailures(cases, std::size(cases));
}

// The updater's failures: in the start-up's quick check " (#106)", in the pack download
// " (#107)".
TEST_F(ColdStart, UpdaterFailuresShowAsCdnAlerts) {
  const FailureCase cases[] = {
      {"-4 network gone before the download",
       [](coldstart::Rig& r) {
         r.onEvent = [&r](const std::string& e) {
           if (e == "state 1014") host::Settings_Set("network.reachable", "0");
         };
       },
       " (#107)", nullptr, false},
      {"-5 no folder line", [](coldstart::Rig& r) { r.WriteCdn([](tcfwriter::CdnTree&) {}, tcfwriter::Damage::NoFolderLine); },
       " (#106)", "Lookup/GetGlobalData", false},
      {"-7 pack checksum", [](coldstart::Rig& r) { r.WriteCdn([](tcfwriter::CdnTree&) {}, tcfwriter::Damage::PackBadCrc); },
       " (#107)", nullptr, false},
      {"-13 manifest checksum",
       [](coldstart::Rig& r) { r.WriteCdn([](tcfwriter::CdnTree&) {}, tcfwriter::Damage::WrongChkman); }, " (#107)",
       nullptr, false},
  };
  RunFailures(cases, std::size(cases));
}

}  // namespace
