// The settings menu (1769), the language pop-up (1771 with its list 1774) and the settings
// toggles (1776) in the menu-screen rig.
#include "screenrig/screenrig.h"
#include "testkit/logcapture.h"

#include "HOST/gamecenter.h"
#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "HOST/thread.h"
#include "engine/frame.h"
#include "engine/input.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/achievements.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/ids.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"
#include "net/backend/startup.h"
#include "screens/profile/language.h"
#include "screens/profile/profile.h"
#include "screens/profile/settingsmenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using screenrig::Rig;

constexpr int32_t kUserIdText = 29705, kLinkFirst = 29685, kAdminPage = 29707, kResetOffers = 29714;
constexpr int32_t kSound = 29740, kInvites = 29777, kDasr = 29794, kTogglesClose = 29768;
constexpr int32_t kOk = 30218, kFirstRow = 30145, kRowStride = 5, kListRows = 8, kScrollPanel = 30143;

int32_t RowButton(int32_t listPosition) { return kFirstRow + kRowStride * (listPosition % kListRows) + 2; }
int32_t Calls(const Rig& rig, const char* service) { return static_cast<int32_t>(rig.CallsOf(service).size()); }

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    tvClientData_Reset();
    tvStrLanguageIndex = 1.0f;
    ASSERT_TRUE(rig.Start());
    rig.Frames(5);
  }
  void TearDown() override {
    tvFrame.reloadRequest = 0.0f;
    tvSettings.debugFlag = 0.0f;
    tvStrLanguageIndex = 0.0f;
    std::memset(tvUser.facebookId, 0, sizeof tvUser.facebookId);
    tvUser.emailVerified = tvUser.phoneVerified = tvUser.aibFlag = 0;
    host::Settings_Reset();
  }
  void Open(int32_t popup) {
    Rig::SetWord(kPopupContainerStateId, kHostRequestedPanel, popup);
    for (int32_t f = 0; f < 60 && !Rig::Active(popup); ++f) rig.Frame();
    ASSERT_TRUE(Rig::Active(popup)) << popup;
    rig.Frames(40);  // the panel has opened
  }
  void Close() {
    LowerScreenTransitionCounts(kPopupContainerStateId, 1);
    rig.Frames(60);
  }
  // One frame with the button clicked, as the button runtime leaves it for the logic.
  void Click(int32_t button) {
    Rig::SetWord(button, kBtnClicked, 1);
    rig.Frame();
    Rig::SetWord(button, kBtnClicked, 0);
  }
  void SetSwitch(int32_t button, bool on) { Rig::SetWord(button, kBtnSelected, on ? 1 : 0); }
  // The closed batches go out, as the peer would take them.
  static void DrainQueue() {
    while (tvBackend.server.NumMessages > 0) tvBackend_DropHeadBatch();
  }
  Rig rig;
};

// ---- The toggles ----

// Each switch saves what it stands for; the invites switch sends one call per click.
TEST_F(Settings, TogglesSaveTheirValues) {
  tvClientData.sfx = 1;
  tvSettings.volumeFactors[0] = 1.0f;
  Open(kSettingsToggles);
  EXPECT_EQ(Rig::Word(kSound, kBtnSelected), 1);
  EXPECT_EQ(Rig::Word(kInvites, kBtnSelected), 1);  // invites not blocked
  EXPECT_EQ(Rig::Word(kDasr, kBtnSelected), 1);     // "dASR" 0 shows on
  rig.ClearCalls();

  SetSwitch(kSound, false);
  rig.Frame();
  EXPECT_EQ(tvClientData.sfx, 0);
  EXPECT_EQ(tvSettings.volumeFactors[0], 0.0f);
  // The client data travels as an escaped text.
  ASSERT_EQ(Calls(rig, "User/Update"), 1);
  EXPECT_NE(rig.CallsOf("User/Update")[0].data.find(R"(\"sfx\":0)"), std::string::npos);

  rig.ClearCalls();
  SetSwitch(kInvites, false);
  Click(kInvites);
  SetSwitch(kInvites, true);
  Click(kInvites);
  const std::vector<screenrig::Call> invites = rig.CallsOf("Clan/SetInvitesBlocked");
  ASSERT_EQ(invites.size(), 2u);
  EXPECT_EQ(invites[0].data, "\"AreInvitesBlocked\":true");
  EXPECT_EQ(invites[1].data, "\"AreInvitesBlocked\":false");
  EXPECT_EQ(tvUser.aibFlag, 0);

  rig.ClearCalls();
  SetSwitch(kDasr, false);
  rig.Frame();
  EXPECT_EQ(tvClientData.dASR, 1);
  EXPECT_EQ(Calls(rig, "User/Update"), 1);
  rig.Frames(3);  // in step again: no further save
  EXPECT_EQ(Calls(rig, "User/Update"), 1);
}

// Analytics 299 goes out on exit only for a change that is still there.
TEST_F(Settings, TogglesReportOnlyARealChangeOnExit) {
  struct Case {
    const char* name;
    bool soundOff, soundOnAgain, blockInvites;
    const char* event;  // nullptr: none
  };
  const Case cases[] = {
      {"off and on again", true, true, false, nullptr},
      {"sound off", true, false, false, "{\"sfxOn\":false,\"canReceiveClanInvites\":true}"},
      {"invites blocked", false, false, true, "{\"sfxOn\":true,\"canReceiveClanInvites\":false}"},
      {"nothing touched", false, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvClientData.sfx = 1;
    tvUser.aibFlag = 0;
    Open(kSettingsToggles);
    rig.ClearCalls();
    if (c.soundOff) {
      SetSwitch(kSound, false);
      rig.Frame();
    }
    if (c.soundOnAgain) {
      SetSwitch(kSound, true);
      rig.Frame();
    }
    if (c.blockInvites) {
      SetSwitch(kInvites, false);
      Click(kInvites);
    }
    Click(kTogglesClose);
    rig.Frames(60);
    ASSERT_FALSE(Rig::Active(kSettingsToggles));
    const std::vector<std::string> events = rig.Events(299);
    if (!c.event) {
      EXPECT_TRUE(events.empty());
    } else {
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0], c.event);
    }
  }
}

// Signed in, the Game Center switch reports each collected achievement that has a store
// id longer than 2 characters; signed out, it signs in.
TEST_F(Settings, GameCenterReportsCollectedAchievementsOrSignsIn) {
  host::Settings_Set("game_center.authenticated", "1");
  GameTable<AchievementRow>& table = tvAchievements.achievements;
  table.rows.assign(4, AchievementRow{});
  table.count = 4;
  tvStr_Assign(&table.rows[1].gcId, "ach.one");
  tvStr_Assign(&table.rows[2].gcId, "ab");
  tvStr_Assign(&table.rows[3].gcId, "ach.three");
  const UserAchievementRow own[] = {{1, 0, 3, 0}, {2, 0, 3, 0}, {3, 0, 1, 0}, {99, 0, 3, 0}};
  std::copy(std::begin(own), std::end(own), tvUser.achievements);
  Open(kSettingsToggles);
  EXPECT_EQ(Rig::Word(29757, kBtnSelected), 1);
  host::ClearRecordedCalls();
  Click(29757);
  // The platform loads the earned list on its worker, then reports from the main queue.
  for (int32_t k = 0; k < 4; ++k) {
    host::GameCenter::WaitIdle();
    host::MainQueue_Drain();
  }
  std::vector<std::string> reports;
  for (const std::string& call : host::RecordedCalls())
    if (call.rfind("GameCenter.report(", 0) == 0) reports.push_back(call);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0], "GameCenter.report(ach.one, 100)");
  std::fill(std::begin(tvUser.achievements), std::end(tvUser.achievements), UserAchievementRow{});
  for (AchievementRow& row : table.rows) {
    tvStr_Free(&row.gcId);
  }
  table.rows.clear();
  table.count = 0;
}

// ---- The settings menu ----

TEST_F(Settings, MenuShowsTheUserIdAndTheBackup) {
  struct Case {
    const char* name;
    const char* backup;
    const char* shown;
  };
  const Case cases[] = {
      {"no backup", "", "eu-west-1:aaaa"},
      {"the same id in other case", "EU-WEST-1:AAAA", "eu-west-1:aaaa"},
      {"a previous id", "eu-west-1:bbbb", "eu-west-1:bbbb\neu-west-1:aaaa"},
  };
  Startup_SetUserId("eu-west-1:aaaa");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Plat_SetStoredString("cogBackup", c.backup);
    Open(kSettingsMenu);
    EXPECT_EQ(Rig::Text(kUserIdText), c.shown);
    Close();
  }
}

// Leaving the menu after the support FAQ asks for the rewards list once; without the FAQ
// nothing is sent.
TEST_F(Settings, ExitAfterTheFaqAsksForRewards) {
  for (const bool faq : {false, true}) {
    SCOPED_TRACE(faq ? "FAQ opened" : "FAQ not opened");
    Open(kSettingsMenu);
    rig.ClearCalls();
    if (faq) Click(29666);
    Close();
    ASSERT_FALSE(Rig::Active(kSettingsMenu));
    EXPECT_EQ(Calls(rig, "User/GetRewards"), faq ? 1 : 0);
    EXPECT_EQ(Rig::Word(kSettingsMenu, 8), 0);
    DrainQueue();
  }
}

// The first link button is blocked and looks disabled only with all three links.
TEST_F(Settings, FirstLinkButtonBlockedWithAllThreeLinks) {
  struct Case {
    const char* name;
    const char* facebook;
    int32_t email, phone, blocked;
  };
  const Case cases[] = {
      {"all three", "fb-12345", 1, 1, 1},
      {"no Facebook", "", 1, 1, 0},
      {"a short Facebook id", "123", 1, 1, 0},
      {"no phone", "fb-12345", 1, 0, 0},
      {"none", "", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::strncpy(tvUser.facebookId, c.facebook, sizeof tvUser.facebookId - 1);
    tvUser.emailVerified = c.email;
    tvUser.phoneVerified = c.phone;
    Open(kSettingsMenu);
    EXPECT_EQ(Rig::Word(kLinkFirst, kBtnBlocked), c.blocked);
    EXPECT_EQ(Rig::Word(kLinkFirst, kBtnDisabled), c.blocked);
    Close();
  }
}

TEST_F(Settings, CornerGestureResetsContentOnlyWithTheMenuOpen) {
  auto twoCorners = [&] {
    const float w = tvSettings.canvasWidth, h = tvSettings.canvasHeight;
    tvInput_RecordTouch(static_cast<int32_t>(tvInput_FromCanvasX(10)), static_cast<int32_t>(tvInput_FromCanvasY(10)), 0);
    tvInput_RecordTouch(static_cast<int32_t>(tvInput_FromCanvasX(w - 10)),
                        static_cast<int32_t>(tvInput_FromCanvasY(h - 10)), 0);
    rig.Frames(2);
    tvInput_ClearTouches();
    rig.Frame();
  };
  Plat_SetStoredString("datafiles", "1234");
  twoCorners();
  EXPECT_EQ(Rig::Stored("datafiles"), "1234");
  EXPECT_EQ(tvFrame.reloadRequest, 0.0f);

  Open(kSettingsMenu);
  twoCorners();
  EXPECT_EQ(Rig::Stored("datafiles"), "");
  EXPECT_EQ(tvFrame.reloadRequest, 1.0f);
}

TEST_F(Settings, CornerGestureGeometry) {
  struct Case {
    const char* name;
    int32_t count;
    int32_t ax, ay, bActive, bx, by;
    bool gesture;
  };
  const Case cases[] = {
      {"top-left then bottom-right", 2, 10, 10, 1, 1910, 1010, true},
      {"bottom-right then top-left", 2, 1900, 1000, 1, 63, 63, true},
      {"one touch", 1, 10, 10, 0, 0, 0, false},
      {"both top-left", 2, 10, 10, 1, 20, 20, false},
      {"just outside the corner", 2, 64, 10, 1, 1910, 1010, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TouchFrameRecord r{};
    r.count = c.count;
    r.snapshot[0].active = 1;
    r.snapshot[0].x = c.ax;
    r.snapshot[0].y = c.ay;
    r.snapshot[1].active = c.bActive;
    r.snapshot[1].x = c.bx;
    r.snapshot[1].y = c.by;
    EXPECT_EQ(settingsmenu::CornerGesture(r, 1920, 1024), c.gesture);
  }
}

// The developer entries: inert without the debug flag; the admin page needs its host.
TEST_F(Settings, DeveloperEntriesActOnlyWithTheDebugFlag) {
  host::Settings_Set(settingsmenu::kAdminHostLive, "admin.example.test");
  testkit::LogCapture log;
  Open(kSettingsMenu);
  EXPECT_FALSE(Rig::Shown(29706));
  tvClientData.pastMedal = 5;
  Click(kResetOffers);
  EXPECT_EQ(tvClientData.pastMedal, 5);
#ifdef TV_DEBUG_TOOLS
  tvSettings.debugFlag = 1.0f;
  host::Settings_Set(settingsmenu::kAdminHostLive, "");
  Click(kAdminPage);
  EXPECT_TRUE(log.Contains("no admin host set"));
  Click(kResetOffers);
  EXPECT_EQ(tvClientData.pastMedal, 0);
#endif
}

TEST_F(Settings, AdminPageAddressPerEnvironment) {
  host::Settings_Set(settingsmenu::kAdminHostQa, "qa.admin.test");
  host::Settings_Set(settingsmenu::kAdminHostDev, "dev.admin.test");
  host::Settings_Set(settingsmenu::kAdminHostLive, "admin.test");
  EXPECT_EQ(settingsmenu::AdminUserUrl("QA", "a b&c"), "https://qa.admin.test:8443/Utility/User?User.Id=a%20b%26c");
  EXPECT_EQ(settingsmenu::AdminUserUrl("LOCAL", "eu:1"), "https://dev.admin.test/Utility/User?User.Id=eu%3A1");
  EXPECT_EQ(settingsmenu::AdminUserUrl("DEV", "x"), "https://dev.admin.test/Utility/User?User.Id=x");
  EXPECT_EQ(settingsmenu::AdminUserUrl("PROD", "x"), "https://admin.test/Utility/User?User.Id=x");
  EXPECT_EQ(settingsmenu::AdminUserUrl("STAGING", "x"), "");  // no host set
}

// ---- The language pop-up ----

TEST_F(Settings, CurrentLanguageLeavesOkBlocked) {
  Plat_SetStoredString("Lang", "EN");
  Open(kLanguagePopup);
  EXPECT_EQ(Rig::Word(kOk, kBtnBlocked), 1);
  Click(RowButton(3));  // French
  EXPECT_EQ(Rig::Word(kOk, kBtnBlocked), 0);
  Click(RowButton(0));  // back to English, the one in use
  EXPECT_EQ(Rig::Word(kOk, kBtnBlocked), 1);
  rig.ClearCalls();
  Click(kOk);
  EXPECT_EQ(Rig::Stored("Lang"), "EN");
  EXPECT_EQ(Calls(rig, "User/Update"), 0);
  EXPECT_EQ(tvStrLanguageIndex, 1.0f);
}

// A switch writes the language everywhere, then restarts once the queue has gone out;
// a second OK in the same visit does nothing more.
TEST_F(Settings, SwitchRestartsAfterTheQueueDrains) {
  Plat_SetStoredString("datafiles", "1234");
  Open(kLanguagePopup);
  rig.ClearCalls();
  Click(RowButton(3));
  Click(kOk);
  EXPECT_EQ(tvStrLanguageIndex, 2.0f);
  EXPECT_EQ(Rig::Stored("Lang"), "FR");
  EXPECT_EQ(Rig::Stored("datafiles"), "");
  EXPECT_STREQ(tvStr_Text(&tvClientData.Lang), "FR");
  const std::vector<screenrig::Call> updates = rig.CallsOf("User/Update");
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_NE(updates[0].data.find(R"(\"Lang\":\"FR\")"), std::string::npos);
  EXPECT_GE(tvBackend.server.NumMessages, 1);
  rig.Frames(30);
  EXPECT_EQ(tvFrame.reloadRequest, 0.0f);  // the update waits in the queue

  Click(RowButton(4));  // German, then OK again: nothing more
  Click(kOk);
  EXPECT_EQ(Rig::Stored("Lang"), "FR");
  EXPECT_EQ(Calls(rig, "User/Update"), 1);

  DrainQueue();
  rig.Frame();
  EXPECT_EQ(tvFrame.reloadRequest, 1.0f);
}

// Batches that never go out hold the restart 10 s at most, with a log line.
TEST_F(Settings, SwitchRestartsAfterTenSecondsWithAStuckQueue) {
  testkit::LogCapture log;
  Open(kLanguagePopup);
  Click(RowButton(3));
  Click(kOk);
  ASSERT_GE(tvBackend.server.NumMessages, 1);
  rig.Frames(60 * 9);  // 9 s of frames
  EXPECT_EQ(tvFrame.reloadRequest, 0.0f);
  rig.Frames(60 * 1 + 2);
  EXPECT_EQ(tvFrame.reloadRequest, 1.0f);
  EXPECT_EQ(log.Count("restarting without them"), 1);
}

// The list opens with the current language's row in the middle of its view, inside the
// content: view 600, rows 142 high, margin 12, sixteen rows (content 2296).
TEST_F(Settings, ListScrollsTheCurrentLanguageToTheMiddle) {
  struct Case {
    const char* name;
    int32_t language;
    float position;
  };
  const Case cases[] = {
      {"English, first: no scroll", 1, 0.0f},
      {"French, fourth: 300 - 71 - (12 + 3 x 142)", 2, -209.0f},
      {"Vietnamese, last: the content's end, 600 - 2296", 17, -1696.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvStrLanguageIndex = static_cast<float>(c.language);
    Open(kLanguagePopup);
    const ScrollState* s = tvScroll_OfPanel(kScrollPanel);
    ASSERT_NE(s, nullptr);
    EXPECT_FLOAT_EQ(s->position[1], c.position);
    EXPECT_FLOAT_EQ(language::InitialScroll(600.0f, language::ListPosition(c.language)), c.position);
    Close();
  }
}

}  // namespace
