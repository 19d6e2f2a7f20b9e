// End to end: the player opens the settings menu from the top bar's cog and blocks clan
// invites in the toggles, then opens the language pop-up, picks French and confirms. The
// client data with the new language goes to the backend peer first; then the game restarts,
// logs in again with the stored "Lang" and reads its texts in French.
#include "coldstart/coldstart.h"
#include "../shop/shope2e.h"

#include "HOST/application.h"
#include "HOST/egl.h"
#include "HOST/image.h"
#include "IPH/IOSClasses/EAGLView.h"
#include "IPH/IOSClasses/TovrinAppDelegate.h"

#include "backendpeer/backendpeer.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/globalvalues.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/ids.h"
#include "net/backend/backend.h"
#include "screens/profile/profile.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int32_t kCog = 27826, kCogGlobal = 66, kTogglesButton = 29632, kLanguageButton = 29643, kOk = 30218;
constexpr int32_t kInvites = 29777, kTogglesClose = 29768, kMenuTitle = 29641;
constexpr int32_t kFirstRow = 30145, kRowStride = 5, kRows = 8, kFrench = 3;
constexpr uint32_t kBlockBytes = 96 * 4;  // a button's 66 words and room

// The sample's settings objects that no element of the game declares a block for yet: the
// roots the panels count on, the buttons, the list's scroll panel and rows.
std::vector<HandlerDecl> SettingsBlocks() {
  std::vector<HandlerDecl> decls;
  auto add = [&decls](int32_t id) { decls.push_back({id, nullptr, nullptr, kBlockBytes}); };
  for (int32_t id : {29611, 29622, 29632, kLanguageButton, 29655, 29666, 29685, 29694, 29726, 29740, 29757, 29768,
                     kInvites, 29794, 30118, 30131, 30143, kOk})
    add(id);
  for (int32_t k = 0; k < kRows; ++k) {
    add(kFirstRow + kRowStride * k);
    add(kFirstRow + kRowStride * k + 2);
  }
  return decls;
}

TEST(SettingsE2e, TogglesThenALanguageSwitchRestartingOnceTheClientDataHasGoneOut) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  rig.bundleFonts = true;
  rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
  rig.extraDecls = SettingsBlocks();
  ASSERT_TRUE(shope2e::StartAtMenus(rig, log));
  // The peer's texts for French: its English ones with the menu's title and the pop-up's
  // title in French (the client asks by the language's name key).
  const std::string english = rig.peer.GameTexts();
  std::string french = english;
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"\"Settings\"", "\"Param\xC3\xA8tres\""},
                                 {"\"Language\"", "\"Langue\""}}) {
    const size_t at = french.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    french.replace(at, from.size(), to);
  }
  rig.peer.SetAnswerFn("Lookup/GetGameText", [english, french](const backendpeer::Call& call) {
    return call.data.find("\"NameFR\"") != std::string::npos ? french : english;
  });
  const std::string langBefore = coldstart::Rig::Stored("Lang");
  ASSERT_NE(langBefore, "FR");

  // The cog is on while the settings global says so.
  tvGlobalValue_Set(kCogGlobal, 1.0f);
  ASSERT_TRUE(rig.Click(kCog));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kSettingsMenu); }, shope2e::kBudgetMs));
  for (int32_t f = 0; f < 40; ++f) rig.Frame();
  EXPECT_TRUE(coldstart::WritePicture("settings_menu.png"));

  // The toggles: the invites switch reaches the peer at once, in the form the peer takes.
  ASSERT_TRUE(rig.Click(kTogglesButton));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kSettingsToggles); }, shope2e::kBudgetMs));
  for (int32_t f = 0; f < 40; ++f) rig.Frame();
  EXPECT_TRUE(coldstart::WritePicture("settings_toggles.png"));
  int32_t* invites = tvHandler_StateAtLeast(kInvites, kButtonStateWords);
  ASSERT_NE(invites, nullptr);
  ASSERT_EQ(invites[kBtnSelected], 1);  // the fixture player takes invites
  invites[kBtnSelected] = 0;
  ASSERT_TRUE(rig.Click(kInvites));
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.peer.CallsOf("Clan/SetInvitesBlocked").empty(); }, shope2e::kBudgetMs));
  const auto blocks = rig.peer.CallsOf("Clan/SetInvitesBlocked");
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].data, "{\"AreInvitesBlocked\":true}");
  ASSERT_TRUE(rig.Click(kTogglesClose));
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.StateActive(kSettingsToggles); }, shope2e::kBudgetMs));

  // The language pop-up, from the menu again.
  ASSERT_TRUE(rig.Click(kCog));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kSettingsMenu); }, shope2e::kBudgetMs));
  for (int32_t f = 0; f < 40; ++f) rig.Frame();
  ASSERT_TRUE(rig.Click(kLanguageButton));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kLanguagePopup); }, shope2e::kBudgetMs));
  for (int32_t f = 0; f < 40; ++f) rig.Frame();
  const int32_t* ok = tvHandler_StateAtLeast(kOk, kButtonStateWords);
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(ok[kBtnBlocked], 1);  // the language in use
  ASSERT_TRUE(rig.Click(kFirstRow + kRowStride * kFrench + 2));
  rig.Frame();
  EXPECT_EQ(ok[kBtnBlocked], 0);
  EXPECT_TRUE(coldstart::WritePicture("settings_language.png"));

  rig.ClearEvents();
  const size_t updatesBefore = rig.peer.CallsOf("User/Update").size();
  ASSERT_TRUE(rig.Click(kOk));
  ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") >= 2 || !rig.AlertMessage().empty(); },
                           shope2e::kBudgetMs))
      << "no restart; frames " << rig.Frames();
  ASSERT_TRUE(rig.AlertMessage().empty()) << rig.AlertMessage();

  // The client data with the new language reached the peer before the new login.
  const auto updates = rig.peer.CallsOf("User/Update");
  ASSERT_GT(updates.size(), updatesBefore);
  EXPECT_NE(updates[updatesBefore].data.find(R"(\"Lang\":\"FR\")"), std::string::npos);
  const int update = rig.Find("call User/Update");
  const int login = rig.Find("call User/Login");
  ASSERT_GE(update, 0);
  ASSERT_GE(login, 0);
  EXPECT_LT(update, login);
  EXPECT_EQ(log.Count("restarting without them"), 0);
  // The game came back in French.
  EXPECT_EQ(coldstart::Rig::Stored("Lang"), "FR");
  EXPECT_EQ(coldstart::Rig::Stored("datafiles").empty(), false);  // fetched again at the new login
  EXPECT_EQ(tvStrLanguageIndex, 2.0f);
  const auto logins = rig.peer.CallsOf("User/Login");
  ASSERT_FALSE(logins.empty());
  EXPECT_NE(logins.back().data.find("\"lc\":\"FR"), std::string::npos) << logins.back().data;
  const auto texts = rig.peer.CallsOf("Lookup/GetGameText");
  ASSERT_FALSE(texts.empty());
  EXPECT_NE(texts.back().data.find("\"NameFR\""), std::string::npos) << texts.back().data;

  // The menu now reads in French.
  ASSERT_TRUE(rig.RunUntil([] { return tvUserPoll.callId == 0; }, shope2e::kBudgetMs));
  coldstart::Rig::OpenPopup(kSettingsMenu);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kSettingsMenu); }, shope2e::kBudgetMs));
  for (int32_t f = 0; f < 40; ++f) rig.Frame();
  EXPECT_EQ(coldstart::ObjectText(kMenuTitle), "Param\xC3\xA8tres");
  EXPECT_TRUE(coldstart::WritePicture("settings_french.png"));
}

}  // namespace
