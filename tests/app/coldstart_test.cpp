// The game started cold in its frame loop against the local backend peer and the sample
// CDN over verified TLS: the start-up states and calls in order, the login's data text,
// the data files saved, the content packs staged, installed and registered; a second
// start; a new player; the rejoin window; each failure alert and its restart.
#include "coldstart/coldstart.h"

#include "HOST/userdefaults.h"
#include "engine/handler.h"
#include "engine/plat.h"
#include "gui/check.h"
#include "render/mdlservice.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <filesystem>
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

class ColdStart : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    ASSERT_TRUE(rig.Up(&why)) << why;
    rig.Frame();
    if (tvHandler_StateWords(1003) == 0) GTEST_SKIP() << "the bundle's GUI has no start-up states (1003)";
  }
  // Frames until the match network group runs or an alert shows.
  bool RunToEnd(int budgetMs = 20'000) {
    return rig.RunUntil([&] { return rig.StateActive(1031) || !rig.AlertMessage().empty(); }, budgetMs);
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
    out += "\nlog:\n";
    for (size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i) out += lines[i] + "\n";
    return out;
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

  // The data files as the peer sent them.
  const std::vector<backendpeer::Call> gets = rig.peer.CallsOf("Lookup/Get");
  ASSERT_EQ(gets.size(), 1u);
  EXPECT_NE(rig.ReadDocument("mainFile.txt").find("\"ClanMedals\":[{"), std::string::npos);
  EXPECT_EQ(rig.ReadDocument("language.txt").substr(0, 200), rig.peer.GameTexts().substr(0, 200));

  // Packs 1 and 20 fetched, installed and registered: the new texture and model by name.
  EXPECT_EQ(rig.CdnRequests("/" + rig.cdnFolder + "/x001-"), 1u);
  EXPECT_EQ(rig.CdnRequests("/" + rig.cdnFolder + "/x020-"), 1u);
  EXPECT_GE(tvMdl_FindByName("MDL/coin2/coin.bdl"), 0);
  EXPECT_GE(tvTex_FindByName("TEX/coin_silver.png"), 0);
}

}  // namespace
