// The clan area root (1634): drives the clan pollers every frame, sends the first search
// of a player without a clan, refreshes the inbox, turns the area away while clans are
// disabled and serves the back button; with the season countdown (1704), the season-end
// snapshot refresh (1708) and the two panels that frame the clan screens (1635, 1636).
#include "screens/clan/clanscreens.h"

#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "game/data/numberformat.h"
#include "game/data/schedule.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/check.h"
#include "gui/objrecord.h"
#include "gui/ids.h"
#include "gui/motion.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/clan/clanchat.h"
#include "net/clan/clanmessages.h"
#include "net/clan/clanmodel.h"
#include "net/clan/clanpollers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace clanarea {
namespace {
namespace sb = stateblock;
namespace cs = clanscreens;

// Words of the root's block after the state header.
enum AreaWord : int32_t {
  // Set to 0 when the area exits, so no sub-screen is carried into the next visit.
  kCurrentSub = 8,
  // Update lays a ScreenSizeRecord over the words from here, so the words up to kRequested belong
  // to that record.
  kScreenSize = 10,
  // A screen id left here is requested by the next Update and then cleared; 0 means nothing is
  // waiting.
  kRequested = 13,
  kInboxTimer = 14,
  kInboxInterval = 15,
  kCyclePhase = 16,
  kCyclePeriod = 17,
  kCycleFraction = 18,
  kReturnScreen = 19,
  kAreaWords = 24,
};
constexpr int32_t kHomeScreen = 1118;
constexpr int32_t kInboxIntervalGlobal = 239;
constexpr float kCycleSeconds = 32.0f;

// Other states' words that the root moves.
constexpr int32_t kFrontEnd = 1114, kFrontEndWord = 14;
constexpr int32_t kSearchResults = 1667, kAdvancedFiltersWord = 12;
constexpr int32_t kClanScreen = 1679, kClanNoticeWord = 24;
// kBarCoveredWord is a count, raised on Enter and lowered on Exit, so several owners can cover a
// bar at once. kBarDisplayedWord starts a 64-bit amount that also takes the word after it.
constexpr int32_t kCurrencyBar = 1715, kTabBar = 1716, kBarCoveredWord = 31, kBarDisplayedWord = 32;
constexpr int32_t kAreaPanel = 1633;
constexpr int32_t kBackBar = 2349, kBackBarWantedWord = 27, kBackBarSuppressWord = 28;
constexpr int32_t kInboxPopup = 2034, kMessageEditorPopup = 2036;

// Objects.
constexpr int32_t kAreaRootButton = 22665, kAreaFrame = 22667, kInboxBubble = 22695, kInboxCount = 22698;
constexpr int32_t kTitleText = 22726, kSubtitleText = 22714;
constexpr int32_t kBackButton = 27597, kInboxButton = 22687;
constexpr int32_t kTitleTextId = 2469, kSubtitleTextId = 1920;

// Zero or a negative id means that no return screen was set, and the home screen is used.
int32_t ReturnScreen(const int32_t* w) { return w[kReturnScreen] > 0 ? w[kReturnScreen] : kHomeScreen; }

// The search a player without a clan sees first: division 1, qualified clans, from the top.
void SendDefaultSearch() {
  sb::SetWord(kSearchResults, kAdvancedFiltersWord, 0);
  SendDefaultClanSearch();
}

void Enter(int32_t* w) {
  sb::SetWord(kFrontEnd, kFrontEndWord, 0);
  if (tvUserClan.inClan == 0) SendDefaultSearch();
  tvObj_Show(kAreaRootButton, 1.0f);
  tvObj_Show(kAreaFrame, 1.0f);
  const ClanInboxState* inbox = ClanInbox();
  const int32_t unread = inbox ? inbox->unreadCount : 0;
  // The bubble appears from one unread message up; a missing inbox state counts as none, and the
  // number is then left as it was.
  tvObj_Show(kInboxBubble, unread >= 1 ? 1.0f : 0.0f);
  if (unread >= 1) SetObjectTextInt(kInboxCount, unread);
  sb::Text(kTitleText, kTitleTextId);
  sb::Text(kSubtitleText, kSubtitleTextId);
  // Exit takes these two additions back; a path that skips one of them would leave the bars
  // counted wrongly for the other screens.
  sb::AddWord(kCurrencyBar, kBarCoveredWord, 1);
  sb::AddWord(kTabBar, kBarCoveredWord, 1);
  const float interval = sb::Global(kInboxIntervalGlobal);
  // The timer starts full instead of at zero, so the first Update can ask for the inbox at once
  // instead of waiting a whole interval.
  sb::SetF(w, kInboxTimer, interval);
  sb::SetF(w, kInboxInterval, interval);
  // Arms the clans-disabled notice for this visit; ShowClanNotice disarms it.
  sb::SetWord(kClanScreen, kClanNoticeWord, 1);
  sb::RequestPopup(0);
}

void StepInbox(int32_t* w) {
  const ClanInboxState* inbox = ClanInbox();
  const StateRecord* editor = tvState_Record(kMessageEditorPopup);
  // While an inbox call is out or the message editor is open the timer is held at zero, so a full
  // interval passes after they end before the next request.
  if ((inbox && inbox->callId != 0) || (editor && editor->active == kPhaseUpdate)) {
    sb::SetF(w, kInboxTimer, 0.0f);
    return;
  }
  const float interval = sb::F(w, kInboxInterval);
  const float timer = StepToward(sb::F(w, kInboxTimer), interval);
  sb::SetF(w, kInboxTimer, timer);
  if (timer < interval) return;
  sb::SetF(w, kInboxTimer, 0.0f);
  RequestClanInbox();
}

void ShowClanNotice(const int32_t* w) {
  // Cleared first because Update tests this word every frame: left set, the popup would be raised
  // again on each pass until the area closes.
  sb::SetWord(kClanScreen, kClanNoticeWord, 0);
  ShowClanNoticePopup();
  UpdateClanUnreadBadge();
  sb::RequestScreen(ReturnScreen(w));
}

void Update(int32_t* w) {
  tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + kScreenSize));
  if (w[kRequested] != 0) {
    sb::RequestScreen(w[kRequested]);
    w[kRequested] = 0;
  }
  // A back tap counts only while the host's target level is exactly one above the area panel's.
  // Otherwise the tap is ignored here and the inbox button is still looked at.
  if (sb::Clicked(kBackButton) &&
      sb::Word(kScreenHostId, kHostTargetLevel) == tvPanel_Transition(kAreaPanel).level + 1) {
    Plat_CloseTextEntry();
    UpdateClanUnreadBadge();
    sb::RequestScreen(ReturnScreen(w));
  } else if (sb::Clicked(kInboxButton)) {
    sb::RequestPopup(kInboxPopup);
  }
  StepInbox(w);
  const float phase = GetTimeInCycle(sb::F(w, kCyclePhase), kCycleSeconds);
  sb::SetF(w, kCyclePhase, phase);
  sb::SetF(w, kCyclePeriod, kCycleSeconds);
  // The fraction is the share of the 32-second cycle already run: a phase of 8 gives 0.25.
  sb::SetF(w, kCycleFraction, phase * (1.0f / kCycleSeconds));
  // Tested each frame and not just on entry, so a player already inside is also sent away when
  // clans become disabled.
  if (tvServiceNotices.clanDisabled && sb::Word(kClanScreen, kClanNoticeWord) != 0) ShowClanNotice(w);
}

void Exit(int32_t* w) {
  tvObj_Show(kAreaRootButton, 0.0f);
  tvObj_Show(kAreaFrame, 0.0f);
  ForgetClanSnapshotReads();
  sb::AddWord(kCurrencyBar, kBarCoveredWord, -1);
  sb::AddWord(kTabBar, kBarCoveredWord, -1);
  w[kCurrentSub] = 0;
  WriteClanMemberHistory();
}

// The pollers run on enter, update and exit, ahead of the phase's own work, so that work sees what
// they changed in the same frame. Nothing runs on create.
void RunClanArea(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_State();
  const int32_t phase = HandlerPhase;
  if (phase != kPhaseCreate) {
    PollClanLeagueHistory();
    PollClanMemberModel();
    UpdateClanMessages();
    PollClanReplies();
    PollClanListReplies();
    UpdateClanSeasonCountdown();
    PollChatReports();
    if (phase == kPhaseEnter) Enter(w);
    else if (phase == kPhaseUpdate) Update(w);
    // Children run after Enter but before Exit, so their own exit happens while the area's frame
    // is still shown and its snapshot reads are still held.
    tvState_RunChildren(id);
    if (phase == kPhaseExit) Exit(w);
  }
  tvHandler_Leave();
}

// ---- Season countdown (1704) and the season-end refresh (1708) ----

constexpr int32_t kSecondsPerMinute = 60, kHalfDaySeconds = 43200;
constexpr float kPulseSeconds = 8.0f;
// The state block is viewed directly as this struct, so its size must stay at eight words.
static_assert(sizeof(ClanSeasonCountdown) == 8 * 4);

ClanSeasonCountdown* Countdown() {
  return reinterpret_cast<ClanSeasonCountdown*>(
      tvHandler_StateAtLeast(cs::kClanSeasonCountdown, sizeof(ClanSeasonCountdown) / 4));
}

// A NaN differs from every number, itself included, and would mark the countdown as changed on
// every frame.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

void StepCountdown(ClanSeasonCountdown& c) {
  c.changed = 0;
  const int32_t now = GetServerTime();
  // The time left is worked out again only when the server's second moves; the frames between
  // reuse the stored value.
  if (now != c.lastSecond) {
    c.lastSecond = now;
    const ClanListState* lists = ClanLists();
    // The season end is a reply's number: the difference is taken in 64 bits.
    const int64_t left = lists ? static_cast<int64_t>(lists->seasonEndsAt) - now : 0;
    c.secondsLeft = static_cast<float>(std::max<int64_t>(0, left));
  }
  const ClanListState* lists = ClanLists();
  float value = Finite(c.secondsLeft);
  if (lists && lists->pendingCount > 0) {
    // Shown again once the reply has come.
    c.shownSeconds = value - 1.0f;
  } else if (value != c.shownSeconds) {
    if (value > 0.0f) {
      // Rounds up to whole minutes, so 125 seconds left shows as 180. Writing the result back to
      // secondsLeft makes the frames until the next second compare equal to shownSeconds, so
      // changed lasts one frame.
      value = std::ceil(value / kSecondsPerMinute) * kSecondsPerMinute;
      c.secondsLeft = value;
      c.spare = 0;
    }
    c.changed = 1;
    // This tests the rounded value: 43141 seconds left rounds up to 43200 and is not yet under
    // half a day, while 43140 is.
    c.underHalfDay = value < static_cast<float>(kHalfDaySeconds) ? 1 : 0;
    c.shownSeconds = value;
  }
  if (c.shownSeconds != 0.0f) {
    float pulse = GetTimeInCycle(Finite(c.pulsePhase), kPulseSeconds);
    // A change snaps the phase to a whole second, which keeps the pulse in step with the
    // countdown: 3.4 becomes 3 and the pulse 6.
    if (c.changed) pulse = std::round(pulse);
    c.pulsePhase = pulse;
    c.pulse = pulse * 2.0f;
  }
}

struct RefreshBlock {
  int32_t lastSecond;
};

int32_t RefreshAtSeasonEnd(RefreshBlock& r) {
  const int32_t now = GetServerTime();
  // At least two seconds must lie between checks: after a stamp of 100, 101 is turned away and 102
  // passes. The stamp is written before the other tests, so a check that finds nothing to do also
  // starts the wait again. The result is 1 only when a refresh was requested.
  if (static_cast<int64_t>(now) - r.lastSecond <= 1) return 0;
  r.lastSecond = now;
  const ClanSeasonCountdown* c = Countdown();
  if (!c || c->secondsLeft > 0.0f || tvClanSnapshots.season == 0) return 0;
  // The refresh points the return screen at the menu screen shown now: the area keeps its own.
  const int32_t back = sb::Word(cs::kClanArea, kReturnScreen);
  RequestClanSnapshots();
  sb::SetWord(cs::kClanArea, kReturnScreen, back);
  return 1;
}

// ---- Panels ----

constexpr int32_t kPanelCoin = 27607, kPanelBackHolder = 22686, kPanelCoinHolder = 27605, kPanelBody = 22699;
constexpr int32_t kPanelButton2 = 27781;
constexpr float kBarHiddenY = -100.0f, kBarShownY = 64.0f, kBackHolderX = -64.0f;

using clanscreens::SetPosX, clanscreens::SetPosY;

void TopBarStep(const PanelRow&, int32_t* w, int32_t phase) {
  if (phase == kPhaseEnter) {
    int64_t amount = 0;
    // Asks for two words past the start because the amount is 64 bits wide; without such a block
    // the text shows 0.
    if (const int32_t* bar = tvHandler_StateAtLeast(kCurrencyBar, kBarDisplayedWord + 2))
      std::memcpy(&amount, bar + kBarDisplayedWord, sizeof amount);
    SetObjectTextGrouped(kPanelCoin, amount);
    SetPosX(kPanelBackHolder, kBackHolderX);
  }
  const auto* open = reinterpret_cast<const TimeWindow*>(w + kPanelOpenWindow);
  if (phase == kPhaseUpdate && open->changed) {
    // Both holders slide together between the hidden and shown heights: a curve value of 0.5 puts
    // them at -18.
    const float y = Lerp(tvObj_EvalAnim(kPanelCurveFade, open->progress), kBarHiddenY, kBarShownY);
    SetPosY(kPanelBackHolder, y);
    SetPosY(kPanelCoinHolder, y);
  }
}

constexpr PanelRow kClanPanels[] = {
    {cs::kClanTopBarPanel, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kPanelBody}, 0, 0, 0,
     PanelDim::kNone, 0,
     {{kAreaRootButton, kButtonBlockWord, kPanelHiddenCovered},
      {kPanelButton2, kButtonBlockWord, kPanelHidden},
      {kBackBar, kBackBarSuppressWord, kPanelHidden}},
     kPanelBody, kPanelBody, TopBarStep, kPanelWords, nullptr, true},
};

// 1636: the corner buttons, placed by the screen size and the safe-area top.
constexpr int32_t kCornerButton = 27604, kCornerLeft = 27594, kCornerHidden1 = 22677, kCornerHidden2 = 22668;
enum CornerWord : int32_t { kCornerScreenSize = 10, kCornerWords = 16 };

void RunClanCornerPanel(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_State();
  const int32_t phase = HandlerPhase;
  if (phase == kPhaseEnter) {
    // A plain flag, unlike the bars' covered count: the exit below sets it to 0 whatever its value
    // was before.
    sb::SetWord(kBackBar, kBackBarWantedWord, 1);
    tvObj_Show(kCornerButton, 1.0f);
    tvObj_Show(kPanelBackHolder, 1.0f);
    tvObj_Show(kCornerHidden1, 0.0f);
    tvObj_Show(kCornerHidden2, 0.0f);
  } else if (phase == kPhaseUpdate) {
    // Placed again on every update, so the corners follow a change of screen size. The area frame
    // is placed here too, although the root shows and hides it.
    constexpr clanscreens::CornerObject kCorners[] = {{kCornerButton, 1.0f}, {kCornerLeft, -1.0f}, {kAreaFrame, 1.0f}};
    clanscreens::PlaceTopCorners(w + kCornerScreenSize, kCorners);
  } else if (phase == kPhaseExit) {
    sb::SetWord(kBackBar, kBackBarWantedWord, 0);
    tvObj_Show(kCornerButton, 0.0f);
    tvObj_Show(kPanelBackHolder, 0.0f);
  }
  if (phase != kPhaseCreate) tvState_RunChildren(id);
  tvHandler_Leave();
}
}  // namespace
}  // namespace clanarea

void UpdateClanSeasonCountdown() {
  // The root calls this in the middle of its own run, so the scope switches to the countdown's id
  // for the step and ends with the function.
  HandlerScope scope(clanscreens::kClanSeasonCountdown);
  if (ClanSeasonCountdown* c = clanarea::Countdown()) clanarea::StepCountdown(*c);
}

const ClanSeasonCountdown* ClanCountdown() { return clanarea::Countdown(); }

int32_t RefreshClanSnapshotsAtSeasonEnd() {
  HandlerScope scope(clanscreens::kClanSnapshotRefresh);
  auto* r = reinterpret_cast<clanarea::RefreshBlock*>(
      tvHandler_StateAtLeast(clanscreens::kClanSnapshotRefresh, sizeof(clanarea::RefreshBlock) / 4));
  return r ? clanarea::RefreshAtSeasonEnd(*r) : 0;
}

void ClanArea_Decls(std::vector<HandlerDecl>& out) {
  using namespace clanscreens;
  out.push_back({kClanArea, clanarea::RunClanArea, nullptr, clanarea::kAreaWords * 4});
  out.push_back({kClanCornerPanel, clanarea::RunClanCornerPanel, nullptr, clanarea::kCornerWords * 4});
  // This entry and the next have no run function: they only reserve state, which the functions
  // above step when called.
  out.push_back({kClanSeasonCountdown, nullptr, nullptr, sizeof(ClanSeasonCountdown)});
  out.push_back({kClanSnapshotRefresh, nullptr, nullptr, 4 * 4});
  // A refusal is only logged, and the four entries pushed above stay in the list.
  if (!tvPanel_BuildDecls("clan area", clanarea::kClanPanels, out)) tvLog_Printf("clan: area panels refused");
}
