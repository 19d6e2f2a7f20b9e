// The clan screen (1679), a member's clan home: the clan's name, badge, division and medals,
// the member count, the chat button with its unread count and the way to the profile, the
// settings, the members and the league. While it is open it keeps the chat connected and
// asks for the members' activity on a timer. Its panel (1678) opens the screen's body.
#include "screens/clan/clanhome.h"

#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/badges.h"
#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/schedule.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/behaviour.h"
#include "gui/button.h"
#include "gui/check.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/clan/clanchat.h"
#include "net/clan/clanpollers.h"
#include "screens/clan/clanscreens.h"
#include "screens/home/home.h"
#include "scripts/templates/templates.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace clanhome {
namespace {
namespace sb = stateblock;
namespace cs = clanscreens;

// Other states and their words.
constexpr int32_t kBackBar = 2349, kBackBarWantedWord = 27, kBackBarSuppressWord = 28;
constexpr int32_t kHomeScreen = 1118, kChatBanBox = kClanChatBanBox, kSettingsEditor = 2040;
constexpr int32_t kProfileContextWord = 21, kProfileOwnClanWord = 15, kOwnClanContext = 50;
constexpr int32_t kConsentPopup = 1977, kConsentModeWord = 10, kConsentForChat = 1;

// Objects.
constexpr int32_t kCornerLeft = 27594, kAreaFrame = 22667, kCornerRight = 35582;
constexpr int32_t kMemberCount = 23302, kMembersLabel = 23303, kDivisionName = 23285, kClanName = 23283;
constexpr int32_t kHeader = 23296, kDivisionIcon = 23372, kBadge = 23300, kRibbon = 23292, kMedalParent = 23288;
constexpr int32_t kBackHolder = 22686, kChatHolder = 22677, kSettingsHolder = 22668;
constexpr int32_t kProfileButton = 22678, kBadgeButton = 23297, kSettingsButton = 22669;
constexpr int32_t kChatBubble = 23343, kChatCount = 23346, kChatButton = 23332;
constexpr int32_t kMembersButton = 23348, kLeagueButton = 23360;
constexpr int32_t kBounceOut = 23301, kBounceIn = 23304;
// Each label object is paired with its game text id; Layout writes them all.
constexpr struct {
  int32_t object, text;
} kLabels[] = {{23342, 2279}, {23358, 2280}, {23373, 2281}, {23327, 2626}};
constexpr int32_t kMembersLabelText = 2313;
constexpr const char* kBeginnerIcon = "tex/cache/icons/clandivisions/beginner.png";

// Configuration.
constexpr int32_t kMemberLimitSetting = 49, kStatusRetriesSetting = 71;
constexpr int32_t kAchievementRow = 30, kAchievementSent = 38;
constexpr int32_t kAlertTitle = 2712, kAlertBody = 763, kAlertButton = 265;
constexpr int32_t kBounceCurve = 37;
constexpr float kBounceRate = 0.5f, kHolderStep = 112.0f, kFirstHolderX = -64.0f;

bool Active(int32_t state) { return tvState_IsActive(state); }
using cs::SetPosX, cs::SetPosY;
// Ids below 1 or past the last row give null, so callers must have a fallback: Layout uses text 0
// and the beginner icon.
const ClanDivisionRow* Division(int32_t id) {
  const auto rows = ClanDivisionRows();
  return id >= 1 && id < static_cast<int32_t>(rows.size()) ? &rows[static_cast<size_t>(id)] : nullptr;
}
const char* OwnClanId() { return tvStr_Text(&tvUserClan.clanId); }

// Runs in each phase after create, but moves nothing unless the screen size differs from the one
// recorded in the block.
void PlaceCorners(int32_t* w) {
  constexpr cs::CornerObject kCorners[] = {{kCornerLeft, -1.0f}, {kAreaFrame, 1.0f}, {kCornerRight, 1.0f}};
  cs::PlaceTopCorners(w + kScreenSizeWord, kCorners);
}

// Called before a row is rebuilt and again on exit. Writing -1 afterwards makes a repeated call
// harmless, and the existence check covers a row that is already gone.
void DeleteMedalRow(int32_t* w) {
  if (w[kMedalRowWord] > 0 && tvObj_Exists(w[kMedalRowWord])) tvObj_Delete(w[kMedalRowWord]);
  w[kMedalRowWord] = -1;
}

// Fills the whole screen from the user's clan. The entering part resets the visit's counters and
// sends the one-time requests; a refresh skips it, so the retry count and the alert mark survive a
// refresh.
void Layout(int32_t* w, bool entering) {
  if (entering) {
    w[kChatSecondsWord] = w[kChatSecondsWord + 1] = w[kChatLinesWord] = 0;
    w[kStatusRetriesWord] = w[kAlertShownWord] = 0;
    RequestClanDivisionCounts(tvUserClan.divisionId);
    // An alert answer left from earlier would otherwise be read by Update as soon as this visit
    // shows its own alert.
    Plat_ClearAlertButton();
    // Row 30 is checked locally, while the call sends id 38. The call goes out only if its data
    // could be set, and the poll's call id is replaced only by a positive one.
    if (tvUser.achievements[kAchievementRow].status <= 1 && SetCallData("\"Id\":%i", kAchievementSent)) {
      const int32_t call = SendServiceCall("User", "UnlockAchievement", 1, 1);
      if (call > 0) tvUserPoll.callId = call;
    }
  }
  char text[64];
  // With 12 member details and a limit of 50 this reads "12/50".
  tvStr_Format(text, "%i/%i", tvUserClan.memberDetailCount, tvSettingInt(kMemberLimitSetting));
  sb::SetTextIfText(kMemberCount, text);
  sb::TextIfText(kMembersLabel, kMembersLabelText);
  sb::SetWord(kBackBar, kBackBarWantedWord, 1);
  tvObj_Show(kBackHolder, 1.0f);
  for (const auto& l : kLabels) sb::TextIfText(l.object, l.text);
  const ClanDivisionRow* division = Division(tvUserClan.divisionId);
  sb::TextIfText(kDivisionName, division ? division->textIdName : 0);
  sb::SetTextIfText(kClanName, tvStr_Text(&tvUserClan.name));
  // Both refresh marks are cleared here because Update lays the screen out again for as long as
  // either is set.
  w[kRefreshLayoutWord] = 0;
  tvClanScreens.clanChanged = 0;
  tvObj_Show(kHeader, 1.0f);
  SetObjectTextureByName(kDivisionIcon, division ? tvStr_Text(&division->iconPath) : nullptr, kBeginnerIcon, 1, 1.0f);
  const ClanLook look{tvUserClan.divisionId, tvUserClan.bg, tvUserClan.fg, tvUserClan.fgc, tvUserClan.bgc, tvUserClan.st};
  ShowClanBadge(kBadge, &look, 1.0f, 0);
  SetClanDivisionRibbon(kRibbon, tvUserClan.divisionId);
  // The old row goes first: building overwrites the only word that holds its object id.
  DeleteMedalRow(w);
  w[kMedalRowWord] = BuildClanMedalRow(kMedalParent);
  OpenClanChatIfAllowed();
  // No real count equals -1, so the next positive unread count is written to the bubble even if it
  // hasn't changed.
  w[kShownChatCountWord] = -1;
  // A refresh restarts the activity timer too, not just an entry.
  sb::SetF(w, kActivityTimerWord, 0.0f);
  if (ClanChatState* chat = ClanChat()) chat->suspended = 0;
}

bool ChatDisabled() { return tvServiceNotices.chatDisabled != 0; }
// A ban in force (a past end time bars nothing).
bool ChatBanned() { return ClanChatBanHolds(GetServerTime()); }

// A failing activity report is retried quietly a few times; then one alert leads home.
void WatchActivityReports(int32_t* w) {
  // Everything below, including the reconnection attempt, happens only while the chat client's
  // state is 0.
  if (GetChatClientState() != 0) return;
  RetryClanChatConnection();
  if (!ActivityReportFailed() || w[kAlertShownWord] != 0) return;
  // The count is reset only on entry. With a setting of 3, the first three failures of a visit are
  // cleared and retried, and the fourth raises the alert.
  if (w[kStatusRetriesWord] < tvSettingInt(kStatusRetriesSetting)) {
    ++w[kStatusRetriesWord];
    ClearActivityReportFailure();
    return;
  }
  // Keeps the alert from being raised again each frame, and tells Update to start watching for its
  // answer.
  w[kAlertShownWord] = 1;
  Plat_ShowAlert(tvGameText(kAlertTitle), tvGameText(kAlertBody), tvGameText(kAlertButton), nullptr);
}

// Gives the shown holders consecutive slots at x -64, -176 and -288. A hidden holder takes no
// slot: with chat hidden, settings moves up from -288 to -176.
void LineUpHolders() {
  int32_t shown = 0;
  for (int32_t holder : {kBackHolder, kChatHolder, kSettingsHolder})
    if (tvObj_IsShown(holder) != 0.0f) SetPosX(holder, kFirstHolderX - kHolderStep * static_cast<float>(shown++));
}

// The timer lives in the block as a float between frames, so it is copied out, stepped by the
// elapsed time and written back.
void AskActivity(int32_t* w) {
  float timer = sb::F(w, kActivityTimerWord);
  StepMemberActivityAsk(&timer, tvTween_ElapsedTime());
  sb::SetF(w, kActivityTimerWord, timer);
}

// A missing chat state counts as no unread messages. The bubble is hidden for a count below 1 or
// while chat is disabled.
void ShowChatCount(int32_t* w) {
  const ClanChatState* chat = ClanChat();
  const int32_t count = chat ? chat->unreadCount : 0;
  if (count < 1 || ChatDisabled()) {
    tvObj_Show(kChatBubble, 0.0f);
    return;
  }
  tvObj_Show(kChatBubble, 1.0f);
  // The text is rewritten only when the count differs from the last one written; hiding the bubble
  // leaves that record as it was.
  if (count == w[kShownChatCountWord]) return;
  w[kShownChatCountWord] = count;
  char text[16];
  // The chat's own badge reads "99+" from 99 on (the clan button's only above 99).
  if (count > 98) std::strcpy(text, "99+");
  else tvStr_Format(text, "%i", count);
  sb::SetTextIfText(kChatCount, text);
}

// Handles the chat, members and league buttons in one chain, so at most one of them is acted on
// per update.
void ChatButton() {
  const bool disabled = ChatDisabled(), banned = ChatBanned();
  // The blocked mark follows the current notices and ban each update. A click that still registers
  // is answered below with the notice or the ban box.
  sb::SetWord(kChatButton, kBtnBlocked, disabled || banned ? 1 : 0);
  // While the chat screen is open, a click on its button is ignored and the other two tabs are
  // tested instead.
  if (!sb::Clicked(kChatButton) || Active(cs::kClanChatScreen)) {
    if (sb::Clicked(kMembersButton)) {
      if (!Active(cs::kMembersScreen)) sb::RequestScreen(cs::kMembersScreen);
    } else if (sb::Clicked(kLeagueButton)) {
      if (!Active(cs::kLeagueScreen)) sb::RequestScreen(cs::kLeagueScreen);
    }
    return;
  }
  // The order decides which answer wins: a general shutdown comes before a personal ban, and
  // consent is asked only when neither applies.
  if (disabled) {
    ShowChatNoticePopup();
  } else if (banned) {
    sb::RequestPopup(kChatBanBox);
    RequestChatEligibility(OwnClanId());
  } else if (tvClientData.sCD != 0) {
    sb::RequestScreen(cs::kClanChatScreen);
  } else {
    // The mode is written before the popup is requested, so it is already in place when the popup
    // opens.
    sb::SetWord(kConsentPopup, kConsentModeWord, kConsentForChat);
    sb::RequestPopup(kConsentPopup);
  }
}

// The frame's work before the children run. A pending refresh comes first, so the later steps act
// on the new layout: the count record it resets is filled again by ShowChatCount in the same
// frame.
void Update(int32_t* w) {
  if (w[kRefreshLayoutWord] != 0 || tvClanScreens.clanChanged != 0) Layout(w, false);
  // Any answer to the alert leads home, and only once this visit has raised it.
  if (w[kAlertShownWord] != 0 && Plat_GetAlertButton() != 0) sb::RequestScreen(kHomeScreen);
  WatchActivityReports(w);
  LineUpHolders();
  if (sb::Clicked(kProfileButton) || sb::Clicked(kBadgeButton)) {
    // The profile's context and own-clan words are set before its popup is requested.
    sb::SetWord(cs::kClanProfile, kProfileContextWord, kOwnClanContext);
    sb::SetWord(cs::kClanProfile, kProfileOwnClanWord, 1);
    sb::RequestPopup(cs::kClanProfile);
    RequestClanProfile(OwnClanId());
  } else if (sb::Clicked(kSettingsButton)) {
    RequestClanProfile(OwnClanId());
    sb::RequestPopup(kSettingsEditor);
  }
  AskActivity(w);
  ShowChatCount(w);
  ChatButton();
}

// The badge's bounce: the old face shrinks away over the first quarter, the new one grows
// over the second.
void Bounce(int32_t* w) {
  const float speed = sb::F(w, kBounceSpeedWord), rate = sb::F(w, kBounceRateWord);
  float t = sb::F(w, kBounceTimeWord);
  // The goal is half the speed word: 0.5 for a speed of 1, 0 for a speed of 0. At a rate of 0.5
  // the way between them takes one second, and min and max stop the time from overshooting.
  const float goal = 0.5f * speed, step = rate * tvTween_ElapsedTime();
  t = t < goal ? std::min(goal, t + step) : std::max(goal, t - step);
  sb::SetF(w, kBounceTimeWord, t);
  // At time 0.125 the old face is halfway and the new one has not begun; at 0.25 a is 1 and b
  // still 0; at 0.5 both are 1.
  const float a = std::clamp(4.0f * t, 0.0f, 1.0f), b = std::clamp(4.0f * t - 1.0f, 0.0f, 1.0f);
  for (const auto& [object, at] : {std::pair{kBounceOut, 1.0f - a}, std::pair{kBounceIn, b}}) {
    const float s = tvObj_EvalAnim(kBounceCurve, at);
    tvObj_SetScale(object, s, s, 1.0f);
    // A face scaled to nothing is hidden as well.
    tvObj_Show(object, s > 0.0f ? 1.0f : 0.0f);
  }
}

// The screen's own step runs first, then its children, then the work that must follow them.
// Nothing happens in the create phase or while the block is null.
void RunClanScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kClanScreenWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  UpdateTournamentCountdowns();
  PlaceCorners(w);
  if (phase == kPhaseEnter) {
    Layout(w, true);
  } else if (phase == kPhaseUpdate) {
    Update(w);
  } else if (phase == kPhaseExit) {
    // Undoes what Layout set up: the back bar request, the back holder and the medal row.
    sb::SetWord(kBackBar, kBackBarWantedWord, 0);
    tvObj_Show(kBackHolder, 0.0f);
    DeleteMedalRow(w);
  }
  tvState_RunChildren(id);
  if (phase == kPhaseUpdate) {
    Bounce(w);
    // The league and search screens may send at once. (Only the cool-downs: the words
    // after them hold the calls in flight and the rows.)
    if (ClanListState* lists = ClanLists()) std::fill(std::begin(lists->countdowns), std::end(lists->countdowns), 0.0f);
  } else if (phase == kPhaseEnter) {
    sb::SetF(w, kBounceRateWord, kBounceRate);
    // Puts the time at the goal Bounce computes from the speed word, so the badge starts at rest
    // instead of bouncing on entry.
    sb::SetF(w, kBounceTimeWord, sb::F(w, kBounceSpeedWord) * 0.5f);
  } else if (phase == kPhaseExit) {
    CloseClanChatIfNotAllowed();
    SendClanChatAnalytics(1, 0);
  }
}

// ---- The panel 1678 ----

constexpr int32_t kPanelBody = 23279, kCoinText = 27607, kCoinTextB = 35585;
constexpr int32_t kAreaRootButton = 22665, kPanelButton2 = 27781;
constexpr float kHolderHiddenY = -100.0f, kHolderShownY = 64.0f;

// A role of 0 or one past the role table gets no settings button.
bool SettingsPermitted() {
  const auto roles = ClanRoleRows();
  const int32_t role = tvUserClan.ownRole;
  return role > 0 && role < static_cast<int32_t>(roles.size()) && roles[static_cast<size_t>(role)].settings != 0;
}

// Shows and hides the chat and settings holders and slides all three with the panel's opening. The
// back holder's visibility belongs to Layout and the screen's exit.
void ScreenPanelStep(const PanelRow&, int32_t* w, int32_t phase) {
  if (phase == kPhaseEnter) {
    const int64_t amount = CurrencyBar_DisplayedCoins();
    SetObjectTextGrouped(kCoinText, amount);
    SetObjectTextGrouped(kCoinTextB, amount);
    tvObj_Show(kChatHolder, 1.0f);
    // Without permission the holder is not shown here, and LineUpHolders then gives it no slot.
    if (SettingsPermitted()) tvObj_Show(kSettingsHolder, 1.0f);
  } else if (phase == kPhaseUpdate) {
    const auto* open = reinterpret_cast<const TimeWindow*>(w + kPanelOpenWindow);
    if (open->changed) {
      // The curve's value runs the holders from y -100 to 64; a value of 0.5 puts them at -18.
      const float y = Lerp(tvObj_EvalAnim(kPanelCurveFade, open->progress), kHolderHiddenY, kHolderShownY);
      for (int32_t holder : {kBackHolder, kChatHolder, kSettingsHolder}) SetPosY(holder, y);
    }
  } else if (phase == kPhaseExit) {
    tvObj_Show(kChatHolder, 0.0f);
    tvObj_Show(kSettingsHolder, 0.0f);
  }
}

constexpr PanelRow kPanels[] = {
    {kClanScreenPanelId, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kPanelBody}, 0, 0, 0,
     PanelDim::kNone, 0,
     {{kAreaRootButton, kButtonBlockWord, kPanelHiddenCovered},
      {kPanelButton2, kButtonBlockWord, kPanelHidden},
      {kBackBar, kBackBarSuppressWord, kPanelHidden}},
     kPanelBody, kPanelBody, ScreenPanelStep, kPanelWords, nullptr, true},
};
// The screen's own buttons, pressed as standard buttons.
constexpr TplButton kTap{kBhvStandard, -1};
}  // namespace
}  // namespace clanhome

// Block sizes are declared in bytes, hence the factor of 4 on the word counts. A refused panel is
// only logged; the screen and button declarations already added stay.
void ClanHome_Decls(std::vector<HandlerDecl>& out) {
  using namespace clanhome;
  out.push_back({clanscreens::kClanScreen, RunClanScreen, nullptr, kClanScreenWords * 4u});
  // Until the screen's element tables declare them: its own buttons (the members and league
  // tabs are their screens').
  for (int32_t button : {kSettingsButton, kProfileButton, kBadgeButton, kChatButton})
    out.push_back({button, tvTpl_Button, &kTap, kButtonStateWords * 4u});
  if (!tvPanel_BuildDecls("clan screen", kPanels, out)) tvLog_Printf("clan: screen panel refused");
}
