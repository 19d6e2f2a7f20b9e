// The clan screen on the sample bundle against the local backend peer: a member opens it
// and it asks for the division counts and the achievement; its chat button reads the unread
// count ("99+" from 99 on), its holders line up from the right, an expired ban bars nothing
// while a live one opens the ban box and asks again, and failing activity reports are
// retried the configured number of times before one alert whose button goes home.
#include "coldstart/coldstart.h"

#include "backendpeer/replies_clans.h"
#include "backendpeer/replies_clansearch.h"
#include "blockfix/probes.h"
#include "datawriter/datawriter.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/clan/clanchat.h"
#include "screens/clan/clanhome.h"
#include "screens/clan/clanscreens.h"
#include "testkit/logcapture.h"
#include "HOST/recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>

namespace {
namespace cs = clanscreens;
namespace ch = clanhome;
namespace bp = backendpeer;

constexpr int kBudgetMs = 60'000;
constexpr int32_t kAreaPanel = 1633, kMenuRoot = 1114, kHome = 1118, kChatBanBox = 2081, kConsent = 1977;
constexpr int32_t kBackHolder = 22686, kProfileHolder = 22677, kSettingsHolder = 22668;
constexpr int32_t kChatButton = 23332, kChatBubble = 23343, kChatCount = 23346, kClanName = 23283;

int32_t Word(int32_t id, int32_t word) {
  const int32_t* b = tvHandler_StateAtLeast(id, word + 1);
  return b ? b[word] : 0;
}
void SetWord(int32_t id, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(id, word + 1)) b[word] = value;
}
// A holder's x from the corner frame that holds them.
float X(int32_t object) {
  float x = 0, y = 0, corner = 0;
  blockfix::Probes::Position(object, &x, &y);
  blockfix::Probes::Position(22667, &corner, &y);
  return x - corner;
}

class ClanScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    rig.bundleFonts = true;
    ASSERT_TRUE(rig.Up(&why)) << why;
    // The clan tables and texts (Settings 49 and 71 among them).
    bp::ServeClanSearchFixture(rig.peer, static_cast<int64_t>(::time(nullptr)));
    // A leader (role 1, who may change the settings) of the peer's fixture clan.
    std::string user = rig.peer.UserJson();
    const std::string data = "\"UserData\":{";
    const size_t at = user.find(data);
    ASSERT_NE(at, std::string::npos) << user;
    clanId = bp::FixtureClan().id;
    user.insert(at + data.size(), "\"Clan\":{\"id\":\"" + clanId + "\",\"n\":\"Fixture\",\"r\":1,\"jt\":1,\"p\":500},");
    rig.peer.SetUserJson(user);
    rig.Restart();
    ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); },
                             kBudgetMs))
        << "no menu root; frames " << rig.Frames();
    ASSERT_EQ(rig.AlertMessage(), "");
    ASSERT_EQ(tvUserClan.inClan, 1);
    tvState_AttachToParent(kAreaPanel, kMenuRoot);
  }
  void TearDown() override {
    tvStr_Free(&tvUserClan.clanId);
    tvUserClan.inClan = 0;
  }
  // The clan screen asked for as the entrance does, then its panel's opening.
  void Open(int32_t screen = cs::kClanScreen) {
    SetWord(kScreenHostId, kHostRequestedPanel, screen);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(screen); }, kBudgetMs)) << "no screen " << screen;
    for (int i = 0; i < 45; ++i) rig.Frame();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rig.Frame();
  }
  // The ban box asked of the pop-up layer, or already up.
  bool BanBoxAsked() const {
    return Word(kPopupContainerStateId, kHostRequestedPanel) == kChatBanBox || rig.StateActive(kChatBanBox);
  }
  size_t Calls(const std::string& service) const { return rig.peer.CallsOf(service).size(); }
  bool WaitCalls(const std::string& service, size_t n) {
    return rig.RunUntil([&] { return Calls(service) >= n; }, kBudgetMs);
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
  std::string clanId;
};

TEST_F(ClanScreen, EntryAsksCountsAndAchievementAndShowsTheClan) {
  tvUser.achievements[30].status = 1;
  Open();
  // (A picture from the first rig of the program: later ones do not draw the menus.)
  ClanChat()->unreadCount = 12;
  Frames(2);
  EXPECT_TRUE(coldstart::WritePicture("clan_home.png"));
  ASSERT_TRUE(WaitCalls("User/UnlockAchievement", 1));
  EXPECT_EQ(rig.peer.CallsOf("User/UnlockAchievement").back().data, "{\"Id\":38}");
  ASSERT_TRUE(WaitCalls("Clan/GetClanDivisionClanCountsAndLeagueCounts", 1));
  EXPECT_EQ(rig.peer.CallsOf("Clan/GetClanDivisionClanCountsAndLeagueCounts").back().data,
            "{\"DivisionId\":" + std::to_string(tvUserClan.divisionId) + "}");
  EXPECT_EQ(coldstart::ObjectText(kClanName), "Fixture");
  EXPECT_EQ(coldstart::ObjectText(23302),
            std::to_string(tvUserClan.memberDetailCount) + "/" + std::to_string(datawriter::clanfix::kMaxMembers));

  // Every entry asks again while the row's status stays at 1 or below; above it, none.
  const struct {
    int32_t status;
    size_t more;
  } entries[] = {{0, 1}, {2, 0}};
  for (const auto& e : entries) {
    SCOPED_TRACE(e.status);
    Open(cs::kMembersScreen);
    tvUser.achievements[30].status = e.status;
    const size_t before = Calls("User/UnlockAchievement");
    Open();
    Frames(30);
    EXPECT_EQ(Calls("User/UnlockAchievement"), before + e.more);
  }
}

TEST_F(ClanScreen, ChatCountAndHolders) {
  Open();
  ClanChatState* chat = ClanChat();
  ASSERT_NE(chat, nullptr);
  const struct {
    int32_t unread;
    bool shown;
    const char* text;
  } counts[] = {{99, true, "99+"}, {98, true, "98"}, {250, true, "99+"}, {1, true, "1"}, {0, false, nullptr}};
  for (const auto& c : counts) {
    SCOPED_TRACE(c.unread);
    chat->unreadCount = c.unread;
    Frames(2);
    EXPECT_EQ(tvObj_IsShown(kChatBubble) != 0.0f, c.shown);
    if (c.text) EXPECT_EQ(coldstart::ObjectText(kChatCount), c.text);
  }

  // The leader sees all three holders, from the right; without the back holder the other
  // two take its places.
  EXPECT_EQ(X(kBackHolder), -64.0f);
  EXPECT_EQ(X(kProfileHolder), -176.0f);
  EXPECT_EQ(X(kSettingsHolder), -288.0f);
  tvObj_Show(kBackHolder, 0.0f);
  Frames(1);
  EXPECT_EQ(X(kProfileHolder), -64.0f);
  EXPECT_EQ(X(kSettingsHolder), -176.0f);
}

TEST_F(ClanScreen, OnlyALiveBanBarsTheChat) {
  tvClientData.sCD = 0;
  Open();
  ClanReplyState* replies = ClanReplies();
  ASSERT_NE(replies, nullptr);
  const int32_t now = GetServerTime();

  // Ended a minute ago: the button looks free and leads to the consent, for the chat.
  replies->chatBanned = 0;
  replies->chatSuspendedUntil = now - 60;
  Frames(2);
  EXPECT_EQ(Word(kChatButton, 3), 0);
  // (The sample has no consent pop-up of its own: its mode word is written.)
  SetWord(kConsent, 10, 0);
  ASSERT_TRUE(rig.Tap(kChatButton));
  Frames(10);
  EXPECT_EQ(Word(kConsent, 10), 1);
  EXPECT_FALSE(BanBoxAsked());
  EXPECT_EQ(Calls("Clan/IsUserEligibleForChat"), 0u);

  // A ban still running: the barred look, the ban box, and eligibility asked again.
  const size_t asks = Calls("Clan/IsUserEligibleForChat");
  replies->chatSuspendedUntil = GetServerTime() + 3600;
  Frames(2);
  EXPECT_EQ(Word(kChatButton, 3), 1);
  SetWord(kPopupContainerStateId, kHostRequestedPanel, 0);
  Frames(10);  // the consent pop-up asked for above goes
  SetWord(kConsent, 10, 0);
  ASSERT_TRUE(rig.Tap(kChatButton));
  Frames(2);
  EXPECT_TRUE(BanBoxAsked());
  EXPECT_EQ(Word(kConsent, 10), 0);
  ASSERT_TRUE(WaitCalls("Clan/IsUserEligibleForChat", asks + 1));
  EXPECT_EQ(rig.peer.CallsOf("Clan/IsUserEligibleForChat").back().data, "{\"ClanId\":\"" + clanId + "\"}");
}

// The reports' keeper, as the subsystem that builds them answers the screen's query.
bool gReportFailed = false;
bool ReportFailure(bool clear) {
  if (clear) gReportFailed = false;
  return gReportFailed;
}

TEST_F(ClanScreen, FailingReportsRetryThenOneAlertGoesHome) {
  Open();
  // Without a keeper nothing has failed.
  EXPECT_FALSE(ActivityReportFailed());
  SetActivityReportFailureQuery(ReportFailure);
  struct Unset {
    ~Unset() { SetActivityReportFailureQuery(nullptr); }
  } unset;
  ASSERT_EQ(GetChatClientState(), 0);
  // Each failure is taken and cleared, up to the configured retries.
  for (int64_t i = 1; i <= datawriter::clanfix::kStatusRetries; ++i) {
    gReportFailed = true;
    Frames(1);
    EXPECT_FALSE(gReportFailed);
    EXPECT_EQ(Word(cs::kClanScreen, ch::kStatusRetriesWord), i);
    EXPECT_EQ(rig.AlertMessage(), "");
  }
  // The next shows the alert, once, however long the failure stays.
  host::ClearRecordedCalls();
  gReportFailed = true;
  Frames(5);
  EXPECT_EQ(rig.AlertMessage(), tvGameText(763));
  EXPECT_EQ(Word(cs::kClanScreen, ch::kAlertShownWord), 1);
  const auto calls = host::RecordedCalls();
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.find(".present(") != std::string::npos; }),
            1);
  ASSERT_TRUE(rig.PressAlert());
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kHome); }, kBudgetMs));
  EXPECT_FALSE(rig.StateActive(cs::kClanScreen));
}

}  // namespace
