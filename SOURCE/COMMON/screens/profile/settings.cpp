// The settings menu (1769, the cog pop-up) in its panel 1768: the user id, the account
// links, the version line and the support desk's unread count, the buttons to the toggles,
// the language list, the FAQ, the account pop-ups and the tutorial replay, the corner
// gesture that throws the downloaded content away, and the developer entries.
#include "screens/profile/profile.h"
#include "screens/profile/settingsmenu.h"

#include "engine/input.h"
#include "engine/log.h"
#include "engine/manifest.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/ids.h"
#include "game/data/popup.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/env.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "net/backend/startup.h"
#include "net/backend/wallet.h"
#include "screens/account/accountflow.h"
#include "screens/home/eventcards.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <span>
#include <string>

namespace settingsmenu {

// Runs the settings menu: it fills the texts and badges on entering, turns button presses into
// pop-up requests while open and restores shared objects on exit. RunSettingsMenu picks Enter,
// Update or Exit by the handler phase and runs the child states in between. Update tests the
// two-corner touch before the buttons, since that gesture deletes the downloads and restarts. A
// word in the menu's block remembers that the help pages were opened, and Exit then asks for fresh
// rewards and messages. The link buttons pass their kind to the account dialog through that
// dialog's own state block.
bool CornerGesture(const TouchFrameRecord& touches, float width, float height) {
  // The reported count is capped at the slots the record has. The test itself looks at the first
  // two slots alone, so a pair of corner touches in later slots does not count.
  const int32_t count = std::min(touches.count, kTouchSlots);
  if (count < 2) return false;
  auto topLeft = [](const TouchSlot& t) { return t.x < kCorner && t.y < kCorner; };
  auto bottomRight = [&](const TouchSlot& t) { return t.x > width - kCorner && t.y > height - kCorner; };
  const TouchSlot& a = touches.snapshot[0];
  const TouchSlot& b = touches.snapshot[1];
  if (!a.active || !b.active) return false;
  // The fingers may land in either order. Two touches in the same corner do not match.
  return (topLeft(a) && bottomRight(b)) || (bottomRight(a) && topLeft(b));
}

std::string AdminHostSetting(const char* environment) {
  // An environment that matches none of the names below uses the live key. The comparison ignores
  // case.
  const char* key = kAdminHostLive;
  if (tvStr_SafeCmpNoCase(environment, "QA") == 0) key = kAdminHostQa;
  else if (tvStr_SafeCmpNoCase(environment, "DEV") == 0 || tvStr_SafeCmpNoCase(environment, "LOCAL") == 0) key = kAdminHostDev;
  else if (tvStr_SafeCmpNoCase(environment, "STAGING") == 0) key = kAdminHostStaging;
  else if (tvStr_SafeCmpNoCase(environment, "UAT") == 0) key = kAdminHostUat;
  // Zeroed first, so a lookup that writes nothing yields an empty host, which AdminUserUrl treats
  // as not configured.
  char host[256] = {};
  Plat_GetSetting(key, host, sizeof host);
  host[sizeof host - 1] = 0;
  return host;
}

std::string AdminUserUrl(const char* environment, const char* userId) {
  const std::string host = AdminHostSetting(environment);
  // An empty result tells the caller that there is no page to open.
  if (host.empty()) return {};
  // The user id goes into the query percent-encoded: any byte but the unreserved ones.
  std::string id;
  // The loop variable is unsigned so that bytes above 127 give valid table indices: 0xC3 splits
  // into 12 and 3 and becomes "%C3". A space, 0x20, becomes "%20".
  for (const unsigned char c : std::string_view(userId ? userId : "")) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      id += static_cast<char>(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      id += '%';
      id += kHex[c >> 4];
      id += kHex[c & 15];
    }
  }
  const bool qa = tvStr_SafeCmpNoCase(environment, "QA") == 0;
  return "https://" + host + (qa ? ":8443" : "") + "/Utility/User?User.Id=" + id;
}

}  // namespace settingsmenu

namespace settingsmenustates {
namespace {
using namespace settingsmenu;
using stateblock::Clicked;
using stateblock::Text;

constexpr int32_t kDialogBackdrop = 1937, kInputLock = 1734, kTutorialStart = 1036;
constexpr int32_t kRoot = 29611, kBody = 29612, kUserIdText = 29705, kVersionText = 29703;
constexpr int32_t kLinkStatusImage = 29682, kLinkStatusText = 29683, kLinkedImage = 1958, kUnlinkedImage = 1959;
constexpr int32_t kUnreadText = 29679, kUnreadBadge = 29676;
constexpr int32_t kDevAdmin = 29712, kDevReset = 29706, kDevInbox = 29719;
constexpr int32_t kClose = 29622, kToggles = 29632, kLanguage = 29643, kTutorial = 29655, kFaq = 29666,
                  kLinkFirst = 29685, kLinkSecond = 29694, kAdminPage = 29707, kResetOffers = 29714,
                  kCampaignInbox = 29721;
constexpr int32_t kFaqOpenedWord = 8, kMenuWords = 16;

using accountflow::FacebookLinked;
using accountflow::SetBlocked;
using accountflow::Stored;

void Show(int32_t id, bool on) { tvObj_Show(id, on ? 1.0f : 0.0f); }
// Reads the button's pressed word directly and does not wait for a click. Update uses it for the
// FAQ button on platform code 4.
bool Pressed(int32_t button) {
  const int32_t* b = tvHandler_StateAtLeast(button, kButtonStateWords);
  return b && b[kBtnPressed] != 0;
}

void FillUserId() {
  const char* user = accountflow::UserId();
  const std::string backup = Stored("cogBackup");
  // A stored id that differs from the current one is shown on its own line above it. When they
  // match or none is stored, one id is enough.
  if (!backup.empty() && !accountflow::SameId(backup.c_str(), user)) {
    const std::string both = backup + "\n" + user;
    tvObj_SetText(kUserIdText, both.c_str(), 0);
  } else {
    tvObj_SetText(kUserIdText, user, 0);
  }
}

void FillVersion() {
  char content[128] = {}, line[192] = {};
  // Text 87 is the game's own format; the checked formatter keeps a bad one as plain text.
  const char* format = tvGameText(87);
  tvStr_Format(std::span<char>(content), format && *format ? format : "%i",
               static_cast<int32_t>(tvManifestVersions.currentDataF.load()));
  // A stored value that does not start with a number counts as 0.
  const int32_t files = static_cast<int32_t>(std::strtol(Stored("datafiles").c_str(), nullptr, 10));
  // The formatted version goes in as an argument, so a percent sign in it is not read as a format.
  // With the fallback format, version 1204 and a stored "17" give "1204 17".
  tvStr_Format(std::span<char>(line), "%s %i", static_cast<const char*>(content), files);
  tvObj_SetText(kVersionText, line, 0);
}

void Enter(int32_t* w) {
  // The backdrop is one shared object. It hangs under this menu while the menu is open, and Exit
  // returns it to the input lock state.
  tvState_AttachToParent(kDialogBackdrop, tvHandler_CurrentId());
  Show(kRoot, true);
  FillUserId();
  constexpr struct {
    int32_t object, text;
  } kTexts[] = {{29641, 1823}, {29692, 1781}, {29701, 1754}, {29653, 42},  {29755, 683}, {29746, 35},
                {29783, 35},   {29800, 35},   {29747, 36},   {29784, 36},  {29801, 36},  {29630, 38},
                {29675, 283},  {29664, 694}};
  for (const auto& t : kTexts) stateblock::TextIfText(t.object, t.text);
  const bool email = tvUser.emailVerified != 0, phone = tvUser.phoneVerified != 0;
  // The first link button is blocked once all three links exist. With one missing it stays usable,
  // even though the status below already reads as linked.
  SetBlocked(kLinkFirst, FacebookLinked() && email && phone);
  SetBlocked(kLinkSecond, kFrontEndPlatformCode == 4);
  const bool any = accountflow::Protected();
  Text(kLinkStatusText, any ? 1750 : 1749);
  // The two status pictures are taken from other objects, so changing the image of those objects
  // changes it here too.
  tvObj_SetImage(kLinkStatusImage, tvObj_GetImage(any ? kLinkedImage : kUnlinkedImage));
  FillVersion();
  for (int32_t dev : {kDevAdmin, kDevReset, kDevInbox}) Show(dev, false);
  const int32_t unread = Plat_GetHelpUnreadCount();
  char count[16];
  tvStr_Format(std::span<char>(count), "%i", unread);
  tvObj_SetText(kUnreadText, count, 0);
  // The badge is hidden at zero, though the count text is written either way.
  Show(kUnreadBadge, unread != 0);
  // Starts each visit with the help pages unopened, so Exit does not refresh for an earlier visit.
  w[kFaqOpenedWord] = 0;
}

#ifdef TV_DEBUG_TOOLS
// Developer entries: declared only in builds with the tools, acting only with the flag.
bool DeveloperActing() { return tvSettings.debugFlag != 0.0f; }

void OpenAdminPage() {
  char environment[64] = {};
  tvEnv_GetName(environment, sizeof environment);
  const std::string url = AdminUserUrl(environment, Startup_UserId());
  // Without a configured host the environment name is logged and nothing is opened.
  if (url.empty()) {
    tvLog_Printf("settings: no admin host set for environment \"%s\"", environment);
    return;
  }
  Plat_OpenUrl(url.c_str());
}

void ResetOfferKeys() {
  ClientData& c = tvClientData;
  c.pastMedal = c.newestOfferSeen = 0;
  c.activeBundleCount = 0;
  c.ActiveBundles[0] = {};
  c.CSATDue = c.CSATDueUpdate = c.GAdA = c.seenMGT = c.sCD = 0;
  // The reset is saved at once, so it survives a restart.
  SaveClientData();
}

bool DeveloperButtons() {
  // With the flag off no entry is examined, even in a build that has the tools.
  if (!DeveloperActing()) return false;
  if (Clicked(kAdminPage)) {
    OpenAdminPage();
  } else if (Clicked(kResetOffers)) {
    ResetOfferKeys();
  } else if (Clicked(kCampaignInbox)) {
    Plat_ShowHelpInbox();
  } else {
    return false;
  }
  return true;
}
#else
bool DeveloperButtons() { return false; }
#endif

void RequestAccountLink(int32_t kind) {
  // The account flow's mode: 1 and 2 are the two link kinds.
  stateblock::SetWord(accountflow::kSecurityDialog, accountflow::kAccountFlowModeWord, kind);
  stateblock::RequestPopup(accountflow::kSecurityDialog);
}

void Update(int32_t* w) {
  if (CornerGesture(tvTouchFrame, tvSettings.canvasWidth, tvSettings.canvasHeight)) {
    // The order matters: the stored count and the downloads go first, and the restart then begins
    // without them. The return keeps the same touches from also pressing a button.
    Plat_SetStoredString("datafiles", "");
    // The content reset's own step lives in the engine; the app's name for it only forwards.
    tvXFile_DeleteDownloads();
    Startup_Restart();
    return;
  }
  // One chain of tests, so at most one button acts in an update.
  if (Clicked(kClose)) {
    accountflow::Close(1);
  } else if (Clicked(kToggles)) {
    stateblock::RequestPopup(kSettingsToggles);
  } else if (Clicked(kLanguage)) {
    stateblock::RequestPopup(kLanguagePopup);
  } else if (Clicked(kTutorial)) {
    // The online match word is cleared and the open pop-up dismissed before the switch to the
    // tutorial state is requested.
    stateblock::SetWord(kEventCardsId, kHubOnlineMatch, 0);
    stateblock::RequestPopup(0);
    tvState_RequestSwitch(0, kTutorialStart);
  } else if (kFrontEndPlatformCode == 4 ? Pressed(kFaq) : Clicked(kFaq)) {
    OpenSupportFaq(-1, "", 0);
    // Remembered for Exit, because the player may have read messages or earned something while in
    // the help pages.
    w[kFaqOpenedWord] = 1;
  } else if (Clicked(kLinkFirst)) {
    RequestAccountLink(1);
  } else if (Clicked(kLinkSecond)) {
    RequestAccountLink(2);
  } else {
    DeveloperButtons();
  }
}

void Exit(int32_t* w) {
  Show(kRoot, false);
  // Undoes the attachment made in Enter. Without it the backdrop would stay under a closed menu.
  tvState_AttachToParent(kDialogBackdrop, kInputLock);
  if (w[kFaqOpenedWord] != 0) {
    // A rewards call already on its way brings the list too.
    RequestRewardsList();
    Plat_RefreshHelpMessages();
  }
  w[kFaqOpenedWord] = 0;
}

void RunSettingsMenu(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(tvHandler_CurrentId(), kMenuWords);
  // Nothing runs in the create phase or without a block of at least 16 words, and that includes
  // the children.
  if (HandlerPhase == kPhaseCreate || !w) return;
  if (HandlerPhase == kPhaseEnter) Enter(w);
  if (HandlerPhase == kPhaseUpdate) Update(w);
  // Children run after the menu's own enter or update step but before Exit, so their exit step
  // still finds the root shown and the backdrop attached.
  tvState_RunChildren(tvHandler_CurrentId());
  if (HandlerPhase == kPhaseExit) Exit(w);
}

constexpr PanelRow kSettingsPanels[] = {
    PopupScalePanel(kSettingsPanel, kBody, kRoot),
};
const HandlerDecl kMenuStates[] = {
    {kSettingsMenu, RunSettingsMenu, nullptr, kMenuWords * 4},
};
}  // namespace
}  // namespace settingsmenustates

void SettingsMenu_Decls(std::vector<HandlerDecl>& out) {
  // A refused panel is logged and the menu state is still declared below.
  if (!tvPanel_BuildDecls("settings menu", settingsmenustates::kSettingsPanels, out))
    tvLog_Printf("settings: settings menu panel refused");
  out.insert(out.end(), std::begin(settingsmenustates::kMenuStates), std::end(settingsmenustates::kMenuStates));
}
