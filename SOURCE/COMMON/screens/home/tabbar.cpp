// The front end's tab bar (1716), its curved strip (1718) and the club count badges (1720).
#include "screens/home/home.h"

#include "net/backend/homecalls.h"

#include "engine/doc.h"
#include "engine/maths.h"

#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/meshbuild.h"
#include "game/data/globalvalues.h"
#include "game/data/meshbuild.h"
#include "game/data/numberformat.h"
#include "game/data/payments.h"
#include "game/data/schedule.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/match/rewardburst.h"
#include "engine/input.h"
#include "gui/anim.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/shots.h"
#include "net/backend/wallet.h"
#include "render/mesh.h"
#include "screens/account/account.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Its own namespace: the library builds in unity batches beside the menu root's names.
namespace tabbar {
using namespace homeblock;
namespace {

// Runs the row of five tabs at the bottom of the front end. TabBar_Decls registers three states
// that talk through their words: the bar reacts to clicks and notices and runs the strip as its
// child, the strip animates tab widths and picks its notice text, and the badge state merely
// stores a flag. A pass updates the bar before the strip, so the bar reads the strip's notice word
// as the previous pass left it. The club notice, set by ShowBadges, outranks the strip's notice in
// both. Screens are changed by writing a request word in the screen host.
constexpr uint32_t kTabBarBytes = 96 * 4;

// ---- Tab bar (1716) words after the shared bar words ----
enum TabBarWord : int32_t {
  // Runs between 0 and kNoticeSeconds; the bubble's scale is derived from it in TabBarUpdate.
  kNoticePosition = 34,  // float
  kNoticeDuration = 35,  // float
  kNoticeWindow = 36,    // TimeWindow, 9 words
  // Zero means that no event has gone out yet, which lets the first one through without waiting.
  kLastClanEvent = 46,   // server time of the last clan-lock event
  kBubbleScale = 47,     // float: the notice bubble's scale as last set
};
// The window takes words 36 to 44, so the burst word may start at 45 at the earliest.
static_assert(kNoticeWindow + 9 <= kTabBarBurstWord);

// ---- Tab strip (1718) words; 0-9 are the state's own record, word 1 the selected tab ----
enum TabStripWord : int32_t {
  // As -1 matches no tab index, the first update with a tab selected counts as a change and lays
  // the tabs out.
  kStripLast = 10,        // last selected tab, -1 at the start
  kStripWidths = 11,      // 11-15 floats
  // The widths an animation starts from, copied from the current widths while the window's
  // progress is 0.
  kStripPrevWidths = 16,  // 16-20 floats
  kStripMarker = 21,      // float
  kStripPrevMarker = 22,  // float
  kStripWindow = 24,      // TimeWindow, 9 words
  kStripPosition = 33,    // float
  // Set by BuildArc and cleared by LayOutTabs: it forces a layout after a resize even when no
  // selection animation is moving.
  kStripRebuild = 34,
  kStripScreenSize = 35,  // ScreenSizeRecord, 3 words
  kStripQrAllowed = 38,
  kStripQrComputed = 39,
  kStripNoticeDelay = 40,  // float
  kStripNoticeShown = 41,
  kStripNoticeTimer = 42,  // float
  kStripLastSecond = 43,
  // 44: kTabStripInviteDueWord
};

constexpr int32_t kTabs = 5, kSeparators = 4;
// Strip geometry is computed in a space 1080 units wide and centred on 0, whatever the canvas
// width; W / kUnits converts to the canvas.
constexpr float kUnits = 1080.0f, kHalfUnits = 540.0f;
// One wide and four narrow tabs must fill the strip exactly: 305.1 + 4 * 193.725 = 1080. Change
// one width and the other has to follow.
constexpr float kWideTab = 305.1f, kNarrowTab = 193.725f;
// The marker is five cells of 102.4, so 512 wide. With tab 0 selected it starts at -643.45 and its
// middle is at -387.45, which is the middle of a wide first tab: -540 + 305.1 / 2.
constexpr float kMarkerOrigin = 643.45f, kMarkerStep = 102.4f;
// 25 steps of 43.2 cover the full 1080 units.
constexpr float kArcStep = 43.2f, kArcRowHeight = 256.0f;
// The squares of the radius, 5000, and of the circle's height at the strip's edge: 5000 * 5000 -
// 540 * 540 = 24708400.
constexpr float kArcRadiusSquared = 25000000.0f, kArcEdgeSquared = 24708400.0f;
constexpr float kOpenDuration = 0.375f, kNoticeSeconds = 0.25f, kSelectDuration = 0.375f;
constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlack = 0xFF000000u, kSeparatorColour = 0x40FFFFFFu;
constexpr uint32_t kClear = 0x00FFFFFFu;

// Objects.
constexpr int32_t kBarGroup = 27850, kBarRoot = 27851, kBarSlide = 27853, kStripScale = 27854, kStripBand = 27855;
constexpr int32_t kArcMesh = 27856, kMarkerMesh = 27858, kTabShapes = 27859, kSeparatorMeshes = 27870;
constexpr int32_t kTabHolders = 27882;
constexpr int32_t kSocialTab = 27884, kBagTab = 27905, kHomeTab = 27934, kShopTab = 27939, kClanTab = 27956;
constexpr int32_t kRequestBadge = 27888, kRequestCount = 27891, kStripNotice = 27892, kStripNoticeText = 27903;
constexpr int32_t kNewCardBadge = 27909, kNewCardCount = 27912, kUpgradeBadge = 27913, kUpgradeCount = 27916;
constexpr int32_t kMaxLevelBadge = 27917, kMaxLevelCount = 27920, kClubNotice = 27921, kClubNoticeText = 27932;
constexpr int32_t kShopDot = 27943, kShopLabel = 27954;
constexpr int32_t kClanPlaceholder = 27959, kClanBadge = 27961, kClanLock = 27962, kNoticeBubble = 27968;
constexpr int32_t kClanMarker = 27976, kClanNoticeText = 27979;
constexpr int32_t kClanPanelObject = 7800, kSmallBadgePanel = 7810;

// Texts.
constexpr int32_t kTextShop = 925, kTextOffer = 1280, kTextClanIntro = 2408, kTextClanLocked = 2371;
constexpr int32_t kTextDesk = 2699, kTextQrGifting = 1464, kTextReplays = 2700, kTextRewards = 1465;

// Screens, settings, globals.
constexpr int32_t kSocialScreen = 1366, kBagScreen = 1376, kClanScreenSmall = 1558, kLoginFlowState = 1007;
constexpr int32_t kSettingClanDivision = 59, kSettingClanLevel = 52, kSettingGiftHubAge = 39, kSettingQrAge = 40;
constexpr int32_t kGlobalSocial = 57, kGlobalBag = 65, kGlobalShop = 64, kGlobalClan = 56, kGlobalInviteGap = 83;
constexpr int32_t kGlobalQrCode1 = 164, kGlobalQrCode2 = 173;
// The engine's platform code on this platform (2 and 4 are others).
constexpr int32_t kClanEventGap = 60;
constexpr int32_t kShotsPoller = 896;


// Word 2 of a state's block holds its phase, so this tells whether that state is in its update
// phase.
bool Updating(int32_t state) { return Word(state, 2) == kPhaseUpdate; }
// Writes the wanted screen into the host's request word; the switch itself doesn't happen in this
// call.
void RequestScreen(int32_t id) { SetWord(kScreenHostId, kHostRequestedPanel, id); }
void Show(int32_t id, bool on) { tvObj_Show(id, on ? 1.0f : 0.0f); }
void SetTextId(int32_t object, int32_t text) { tvObj_SetText(object, tvGameText(text), 0); }
// The blend factor comes last and isn't clamped. The Lerp call in topbar.cpp passes its factor
// first, so calls can't be copied between the two files.
float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// A stored or remote integer text: its leading integer saturated at the int32 range; a
// text without one reads 0.
int32_t ParseSaturated(const char* text) {
  // A null text also reads 0, and its length isn't taken.
  return text ? tvDoc_TextToIntGeneral(text, static_cast<int32_t>(tvStr_SafeLen(text))) : 0;
}

// Without a row for tour 2 the threshold drops to 0, so the trophy tests built on it pass for a
// user with 0 trophies.
int32_t TourTwoTrophies() {
  const TourRow* row = tvTours.tours.Get(2);
  return row ? row->trophiesToUnlock : 0;
}
bool ClanDivisionReached() {
  return static_cast<float>(tvUser.maxAchievedDivisionId) >= tvSetting(kSettingClanDivision);
}
bool InClan() { return tvUserClan.inClan == 1; }
bool ClansDisabled() { return tvServiceNotices.clanDisabled != 0; }

// ---- Tab bar ----

bool ClanIntroDue() { return tvClientData.SCI == 0 && ClanDivisionReached() && !InClan() && !ClansDisabled(); }

// Callers set the bubble's text first. Resetting the position makes the bubble grow from nothing
// again even when it is already open.
void PopNotice(int32_t* w) {
  w[kTabBarNoticeWord] = 1;
  SetF(w, kNoticePosition, 0.0f);
}

// Resets the notice to closed before the introduction test, since that test may open it again.
// Panel, badge and lock visibility is decided here and not in the update, so a change of clan
// membership shows after the next enter.
void TabBarEnter(int32_t* w) {
  FrontBar_Enter(w, kOpenDuration);
  SetTextId(kShopLabel, kTextShop);
  SetF(w, kNoticePosition, 0.0f);
  w[kTabBarNoticeWord] = 0;
  SetF(w, kNoticeDuration, kNoticeSeconds);
  Window(w, kNoticeWindow)->force = 1;
  // The scale is zeroed on the object as well as in the words, so the bubble isn't drawn at an old
  // size before the first update.
  tvObj_SetScaleX(kNoticeBubble, 0.0f);
  tvObj_SetScaleY(kNoticeBubble, 0.0f);
  SetF(w, kBubbleScale, 0.0f);
  // Opening the hint doesn't mark it as seen; TabBarUpdate does that once the user touches the
  // screen with the clan marker shown.
  if (ClanIntroDue()) {
    SetTextId(kClanNoticeText, kTextClanIntro);
    w[kTabBarNoticeWord] = 1;
  }
  const bool m = w[kTabBarClanModeWord] != 0, c = InClan();
  Show(kClanPanelObject, m);
  Show(kSmallBadgePanel, !m);
  Show(kClanPlaceholder, !m);
  // In clan mode exactly one of badge and lock is visible, depending on membership; outside it
  // both are hidden together with the bubble.
  Show(kClanBadge, c && m);
  Show(kClanLock, m && !c);
  Show(kNoticeBubble, m);
}

// Seconds until the shop's next refresh (+60); -60 while the newest offer the user saw runs.
int64_t ShopTimeLeft(int32_t now) {
  int64_t next = tvPollers.thisDayEnds;
  // Without a known day end, the end of the UTC day of the last shop update is used: an update at
  // 100000 gives (1 + 1) * 86400 = 172800.
  if (next <= 0) next = (static_cast<int64_t>(tvUserPoll.shopUpdatedAt) / 86400 + 1) * 86400;
  // Stays positive until a minute after the refresh: with next at 172800 and now at 172000 it is
  // 860, and it reaches 0 at 172860.
  int64_t left = next - now + 60;
  const int32_t seen = tvClientData.newestOfferSeen;
  // The stored count is limited to the array's size, so a bad value can't lead the loop out of
  // bounds.
  const int32_t count = std::clamp(tvClientData.activeBundleCount, 0, kMaxActiveBundles);
  bool offer = false;
  for (int32_t i = 0; seen > 0 && i < count && !offer; ++i) {
    const ActiveBundle& a = tvClientData.ActiveBundles[i];
    // The row is looked up for the bundle last seen and no other; the rest leave a null row and
    // are skipped below.
    const BundleRow* row = a.bundleId == seen ? tvPayments.bundles.Get(seen) : nullptr;
    // An end of 0 means that the offer has no end date. The end second itself no longer belongs to
    // the offer.
    if (!row || row->start > now || (row->end != 0 && row->end <= now)) continue;
    int64_t end = row->end != 0 ? row->end : INT64_MAX;
    // The earlier of the row's end and the user's own display time wins. A stamp of 1000 with a
    // duration of 3600 ends at 4600, but a row end of 4000 cuts it to 4000. The sum is made in 64
    // bits so that it can't overflow.
    if (row->displayDuration > 0) end = std::min<int64_t>(end, static_cast<int64_t>(a.bundleTimeStamp) + row->displayDuration);
    offer = now < end;
  }
  // The label follows the offer both ways, so that it goes back once the offer ends.
  SetTextId(kShopLabel, offer ? kTextOffer : kTextShop);
  // A negative result makes the caller's test for left <= 0 hold during an offer, just as it does
  // once the refresh time has passed.
  return offer ? -60 : left;
}

// Ties a tab's button to the global value that gates it: 1 opens the tab, 2 disables and blocks
// it, and other values just disable it.
struct TabGate {
  int32_t tab, global;
};
// The home tab has no entry, so no global value can lock the user out of the home screen.
constexpr TabGate kTabGates[] = {{kSocialTab, kGlobalSocial}, {kBagTab, kGlobalBag}, {kShopTab, kGlobalShop},
                                 {kClanTab, kGlobalClan}};

void GateTabs(const int32_t* w) {
  // Before the global values load the tabs keep what they hold.
  if (tvGlobalValue_Count() <= 0) return;
  for (const TabGate& g : kTabGates) {
    int32_t* b = tvButton_Words(g.tab);
    if (!b) continue;
    const float v = Global(g.global);
    // In clan mode the clan tab stays clickable whatever its global says, because ClanTabClicked
    // makes its own checks and explains a refusal in the bubble.
    const bool free = g.tab == kClanTab && w[kTabBarClanModeWord] != 0;
    b[kBtnDisabled] = free ? 0 : v != 1.0f;
    b[kBtnBlocked] = free ? 0 : v == 2.0f;
  }
}

// Checks run from the most general refusal to the most specific: clans switched off, then division
// too low. Both end in the notice bubble; a click that passes them requests the clan snapshots and
// no screen.
void ClanTabClicked(int32_t* w) {
  if (ClansDisabled()) {
    tvObj_SetText(kClanNoticeText, FormatClanNoticeText(), 0);
    PopNotice(w);
    return;
  }
  if (!ClanDivisionReached()) {
    // Settings rows are outside input: whole numbers saturated, never a plain cast.
    const int32_t division = tvMath_Truncate(tvSetting(kSettingClanDivision));
    const DivisionRow* row = tvDivisions.divisions.Get(division);
    const char* name = row ? tvGameText(row->name) : "";
    char text[512];
    tvStr_Format(text, tvGameText(kTextClanLocked), name ? name : "",
                 tvMath_Truncate(tvSetting(kSettingClanLevel)));
    tvObj_SetText(kClanNoticeText, text, 0);
    PopNotice(w);
    const int32_t now = GetServerTime();
    // Limits the event to one a minute however often the tab is tapped: after one at 1000, a click
    // at 1059 sends nothing and one at 1060 does. The subtraction is done in 64 bits.
    if (static_cast<int64_t>(now) - w[kLastClanEvent] >= kClanEventGap || w[kLastClanEvent] == 0) {
      w[kLastClanEvent] = now;
      char body[96];
      std::snprintf(body, sizeof body, "{\"userDivisionId\":%i,\"userClanStatus\":4}", DivisionForAnalytics());
      SendAnalyticsEvent(297, "desc", body);
    }
    return;
  }
  RequestClanSnapshots();
}

// Handles at most one click per update. The globals are tested again here, so a click on a gated
// tab has no effect even if the button's flags haven't caught up.
void TabClicks(int32_t* w) {
  if (Clicked(kSocialTab) && Global(kGlobalSocial) == 1.0f) {
    RequestScreen(kSocialScreen);
  } else if (Clicked(kBagTab) && Global(kGlobalBag) == 1.0f) {
    RequestScreen(kBagScreen);
  } else if (Clicked(kHomeTab)) {
    RequestScreen(kHomeScreenId);
  } else if (Clicked(kShopTab) && Global(kGlobalShop) == 1.0f) {
    // The shop's words are written before the screen is requested. Clearing the jump drops a
    // section left by the top bar's add buttons, and trigger 1 tells this entry from their 12. If
    // the shop's state isn't available, the screen is still requested.
    if (int32_t* shop = tvHandler_StateAtLeast(matchoptions::kShopScreen, matchoptions::kShopJump + 1)) {
      shop[matchoptions::kShopJump] = 0;
      shop[matchoptions::kShopTrigger] = 1;
    }
    RequestScreen(matchoptions::kShopScreen);
  } else if (Clicked(kClanTab)) {
    if (w[kTabBarClanModeWord] != 0)
      ClanTabClicked(w);
    else if (Global(kGlobalClan) == 1.0f)
      RequestScreen(kClanScreenSmall);
  }
}

// True for a hit on the button's own area or on something in its tree; a missing button counts as
// not touched.
bool TouchOnClanTab() {
  const int32_t* b = tvButton_Words(kClanTab);
  return b && (b[kBtnAreaHit] != 0 || b[kBtnTreeHits] != 0);
}

// The order matters: the gates are refreshed before clicks are read, and clicks are handled before
// the bubble is stepped, so a notice popped by a click starts at scale 0 in the same update. The
// open flag is taken before FrontBar_Step and holds for the whole update.
void TabBarUpdate(int32_t* w) {
  const bool open = w[kBarShown] != 0 && w[kBarCovered] <= 0;
  const bool home = Updating(kHomeScreenId);
  const float W = tvSettings.canvasWidth, H = tvSettings.canvasHeight;
  // 1. Coin burst towards the clan badge.
  if (w[kTabBarBurstWord] != 0 && open) {
    // An amount set while the bar is closed or covered waits in the word until it is open. A
    // negative amount is then dropped without a burst.
    if (w[kTabBarBurstWord] > 0)
      SpawnCoinBurst(W * 0.5f, H * 0.75f, 0.0f, kClanBadge, w[kTabBarBurstWord], 0, rewardid::kEffectsLayer, 0, 2528, 0);
    w[kTabBarBurstWord] = 0;
  }
  // 2, 3. Shop timer and the shop tab's dot.
  const int32_t now = GetServerTime();
  const int64_t left = ShopTimeLeft(now);
  // The dot also waits until the notice bubble has shrunk to exactly 0. The bubble is stepped
  // further down, so this reads the scale from the previous update.
  Show(kShopDot, left <= 0 && tvPollers.offers[0].rarityTypeId == 0 && tvUser.totalTrophies >= TourTwoTrophies() &&
                     home && F(w, kBubbleScale) == 0.0f);
  // 4. Notices on the tabs.
  const bool strip = Word(kTabStripId, kStripNoticeShown) != 0;
  const bool club = Word(kClubBadgesId, kClubBadgesNoticeWord) != 0;
  // The two notices exclude each other: a club notice suppresses the strip's.
  Show(kStripNotice, strip && !club && home);
  Show(kClubNotice, club && home);
  // The count badges give way while the club notice is up. ShowBadges may turn one on again, so
  // they are hidden anew in each such update.
  if (club && home)
    for (int32_t badge : {kNewCardBadge, kUpgradeBadge, kMaxLevelBadge}) Show(badge, false);
  // 5, 6. Open and close, the tabs' gates, the layout.
  const int32_t changed = FrontBar_Step(w, kBarGroup);
  if (open) GateTabs(w);
  if (tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + kBarScreenSize))) {
    const int32_t* safe = tvHandler_StateAtLeast(kSafeAreaId, kSafeInsetBottom + 1);
    // Without a safe-area record the inset is 0 and the bar sits on the canvas's bottom edge.
    const float inset = safe ? static_cast<float>(safe[kSafeInsetBottom]) : 0.0f;
    tvObj_SetPosition(kBarRoot, W * 0.5f, H - inset, 0.0f);
  }
  Show(kBarRoot, w[kBarClosed] == 0);
  // The bar slides up from 256 units below its resting place; the object is moved just in updates
  // where the step reports a change.
  if (changed) tvObj_SetPosY(kBarSlide, Lerp(256.0f, 0.0f, tvObj_EvalAnim(43, FrontBar_Progress(w))));
  // 7. Clicks.
  if (open) TabClicks(w);
  // 8. The clan introduction hint.
  if (tvClientData.SCI == 0 && ClanDivisionReached() && !ClansDisabled() && tvTouch.began != 0.0f) {
    // A touch while the clan marker is visible completes the introduction for good. Otherwise a
    // touch away from the clan tab closes the bubble but leaves the hint due for the next enter.
    if (tvObj_IsShown(kClanMarker) != 0.0f) {
      w[kTabBarNoticeWord] = 0;
      tvClientData.SCI = 1;
      // Saved at once, since an unsaved flag would bring the hint back in a later session.
      SaveClientData();
    } else if (!TouchOnClanTab()) {
      w[kTabBarNoticeWord] = 0;
    }
  }
  // 9. The notice bubble.
  TimeWindow* notice = Window(w, kNoticeWindow);
  if (tvTween_UpdateWindow(notice, F(w, kNoticePosition), 0.0f, F(w, kNoticeDuration))) {
    const float s = tvObj_EvalAnim(36, notice->progress);
    tvObj_SetScaleX(kNoticeBubble, s);
    tvObj_SetScaleY(kNoticeBubble, s);
    SetF(w, kBubbleScale, s);
  }
  // The notice word picks the target: 0.25 when set, 0 when not. Stepping after the window update
  // lets a freshly reset position be drawn at 0 first.
  SetF(w, kNoticePosition, StepToward(F(w, kNoticePosition), kNoticeSeconds * static_cast<float>(w[kTabBarNoticeWord] != 0)));
}

// The block is fetched with a size check because the words are addressed by fixed index; without a
// large enough block the pass is skipped, the children included.
void RunTabBar(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kTabBarBytes / 4);
  if (!w) return;
  // A group, so that the strip runs in every pass beside the bar.
  if (HandlerPhase == kPhaseCreate) {
    w[0] = kStateGroup;
    return;
  }
  if (HandlerPhase == kPhaseEnter) TabBarEnter(w);
  if (HandlerPhase == kPhaseUpdate) TabBarUpdate(w);
  // 10. The strip runs every pass.
  tvState_RunChildren(id);
}

// ---- Tab strip ----

bool IsMesh(int32_t id) {
  // A missing object counts as not a mesh, so callers can skip it without a test of their own.
  const GuiObject* o = tvGui_Object(id);
  return o && o->type == kObjMesh;
}

// The first count children of parent (fewer when it has fewer); the rest shown or hidden.
int32_t Children(int32_t parent, int32_t* out, int32_t count, bool hideRest) {
  // The array needs room for count ids, and entries past the returned number stay unset, so
  // callers loop up to the result and not up to count.
  int32_t n = 0;
  for (int32_t c = tvObj_GetFirstChild(parent); c > 0; c = tvObj_GetNextSibling(c)) {
    if (n < count) {
      out[n++] = c;
      if (hideRest) Show(c, true);
    } else if (hideRest) {
      Show(c, false);
    } else {
      // With nothing to hide, there is no reason to walk the remaining siblings.
      break;
    }
  }
  return n;
}

// The strip's arc: row 1 runs along a circle of radius 5000 through x = +-540, rows 256 apart.
float ArcY(float x, int32_t row) {
  // The sag is 0 at x = +-540 and about 29.2 at x = 0 (5000 - 4970.75), so row 1 has y = 0 at the
  // edges and about -29.2 in the middle. The clamp keeps the root's argument from going negative
  // beyond the radius.
  const float sag = std::sqrt(std::max(0.0f, kArcRadiusSquared - x * x)) - std::sqrt(kArcEdgeSquared);
  return static_cast<float>(row) * kArcRowHeight - 2.0f * kArcRowHeight - sag + kArcRowHeight;
}

// Index buffers are built here once per visit, while vertices are rewritten later by BuildArc and
// LayOutTabs.
void StripEnter(int32_t* w) {
  SetF(w, kStripPosition, 0.0f);
  w[kStripLast] = -1;
  w[kStripQrComputed] = 0;  // the QR allowance is worked out once a visit
  Window(w, kStripWindow)->force = 1;
  // Arguments count cells, not vertices: 25 by 2 cells need the 26 by 3 vertices that BuildArc
  // writes. The other grids must match their ArcPatch calls in the same way: 5 by 2 goes with 6
  // columns and 3 rows.
  BuildQuadGridIndices(kArcMesh, 25, 2);
  BuildQuadGridIndices(kMarkerMesh, 5, 2);
  int32_t ids[kTabs];
  const int32_t shapes = Children(kTabShapes, ids, kTabs, true);
  for (int32_t i = 0; i < shapes; ++i) BuildQuadGridIndices(ids[i], 5, 1);
  // Called for its side effect alone: the first five holders are shown and further ones hidden.
  Children(kTabHolders, ids, kTabs, true);
  const int32_t separators = Children(kSeparatorMeshes, ids, kSeparators, true);
  for (int32_t i = 0; i < separators; ++i) BuildQuadGridIndices(ids[i], 2, 1);
}

void BuildArc(int32_t* w) {
  const float W = tvSettings.canvasWidth;
  // Fits the 1080-unit strip to the canvas: a canvas 1440 wide gives a scale of 1.333.
  tvObj_SetScaleX(kStripScale, W / kUnits);
  const int32_t* safe = tvHandler_StateAtLeast(kSafeAreaId, kSafeInsetBottom + 1);
  const float inset = safe ? static_cast<float>(safe[kSafeInsetBottom]) : 0.0f;
  tvPlace_SetY(kStripBand, inset);
  tvPlace_SetHeight(kStripBand, 242.0f);
  if (IsMesh(kArcMesh)) {
    for (int32_t c = 0; c <= 25; ++c) {
      // Column 0 lies at -540 and column 25 at -540 + 25 * 43.2 = 540, so the arc spans the strip
      // exactly.
      const float x = -kHalfUnits + kArcStep * static_cast<float>(c);
      for (int32_t r = 0; r <= 2; ++r)
        tvObj_MeshSetVertex(kArcMesh, c * 3 + r, static_cast<float>(c) * 0.04f, static_cast<float>(r) * 0.5f, x,
                            ArcY(x, r), 0.0f, r == 2 ? kBlack : kWhite);
    }
    tvObj_MeshCommit(kArcMesh);
  }
  // Tab positions and button widths depend on the canvas width, so they must be laid out again
  // although the selection hasn't changed.
  w[kStripRebuild] = 1;
}

// A mesh of columns x rows vertices along the arc from x0 in steps of dx.
void ArcPatch(int32_t mesh, int32_t columns, int32_t rows, float x0, float dx, uint32_t (*colour)(int32_t row, uint32_t),
              uint32_t base) {
  if (!IsMesh(mesh)) return;
  // Both counts must be at least 2, because the texture coordinates divide by the count minus one;
  // the callers pass 3 or 6 columns and 2 or 3 rows.
  for (int32_t c = 0; c < columns; ++c) {
    const float x = x0 + dx * static_cast<float>(c);
    for (int32_t r = 0; r < rows; ++r)
      tvObj_MeshSetVertex(mesh, c * rows + r, static_cast<float>(c) / static_cast<float>(columns - 1),
                          static_cast<float>(r) / static_cast<float>(rows - 1), x, ArcY(x, r), 0.0f, colour(r, base));
  }
  tvObj_MeshCommit(mesh);
}
uint32_t Plain(int32_t, uint32_t base) { return base; }
// Gives the marker's first row zero alpha with the same white, so that it fades in towards the
// second row without a dark fringe.
uint32_t ClearTop(int32_t row, uint32_t base) { return row == 0 ? kClear : base; }

void LayOutTabs(int32_t* w) {
  TimeWindow* window = Window(w, kStripWindow);
  // At the start of an animation the present layout becomes the starting point. A selection made
  // in mid-animation therefore continues from the widths on screen instead of jumping.
  if (window->progress <= 0.0f) {
    for (int32_t i = 0; i < kTabs; ++i) w[kStripPrevWidths + i] = w[kStripWidths + i];
    w[kStripPrevMarker] = w[kStripMarker];
  }
  const float e = tvObj_EvalAnim(43, window->progress);
  // A selection outside 0 to 4, such as the initial -1, is laid out as tab 0.
  const int32_t selected = w[kStripLast] >= 0 && w[kStripLast] < kTabs ? w[kStripLast] : 0;
  // For tab 2 the target is 2 * 193.725 - 643.45 = -256, so the 512-wide marker is centred on 0,
  // the middle of the strip. The formula works because the tabs before the selected one are narrow
  // at rest.
  SetF(w, kStripMarker, Lerp(F(w, kStripPrevMarker), static_cast<float>(selected) * kNarrowTab - kMarkerOrigin, e));
  // One more entry than there are tabs: start[i] and start[i + 1] are the two edges of tab i, and
  // the last entry is the strip's right edge.
  float start[kTabs + 1];
  start[0] = -kHalfUnits;
  for (int32_t i = 0; i < kTabs; ++i) {
    SetF(w, kStripWidths + i, Lerp(F(w, kStripPrevWidths + i), i == selected ? kWideTab : kNarrowTab, e));
    start[i + 1] = start[i] + F(w, kStripWidths + i);
  }
  const float scale = tvSettings.canvasWidth / kUnits;
  int32_t ids[kTabs];
  const int32_t holders = Children(kTabHolders, ids, kTabs, false);
  for (int32_t i = 0; i < holders; ++i) {
    const float width = F(w, kStripWidths + i);
    // Holders are placed in canvas units, so positions and widths are multiplied by the scale; the
    // meshes below take the unscaled strip units.
    tvObj_SetPosX(ids[i], scale * (start[i] + width * 0.5f));
    if (const int32_t button = tvObj_GetFirstChild(ids[i]); button > 0) tvPlace_SetWidth(button, scale * width);
  }
  const int32_t shapes = Children(kTabShapes, ids, kTabs, false);
  for (int32_t i = 0; i < shapes; ++i) {
    // Gives the tabs growing grey levels of 0, 40, 80, 120 and 160; tab 2 becomes 0xFF505050.
    const uint32_t grey = static_cast<uint32_t>(40 * i);
    ArcPatch(ids[i], 6, 2, start[i], F(w, kStripWidths + i) / 5.0f, Plain, 0xFF000000u | grey << 16 | grey << 8 | grey);
  }
  const int32_t separators = Children(kSeparatorMeshes, ids, kSeparators, false);
  // Separator i straddles the border between tabs i and i + 1, from 10 units before it to 10 after
  // it.
  for (int32_t i = 0; i < separators; ++i) ArcPatch(ids[i], 3, 2, start[i + 1] - 10.0f, 10.0f, Plain, kSeparatorColour);
  ArcPatch(kMarkerMesh, 6, 3, F(w, kStripMarker), kMarkerStep, ClearTop, kWhite);
  w[kStripRebuild] = 0;
}

// A tab whose button was clicked is the selected one.
void SelectClickedTab() {
  int32_t ids[kTabs];
  const int32_t holders = Children(kTabHolders, ids, kTabs, false);
  for (int32_t i = 0; i < holders; ++i) {
    const int32_t button = tvObj_GetFirstChild(ids[i]);
    if (button > 0 && Clicked(button)) tvButton_SetSelectedExclusive(button, 1);
  }
}

// A missing or too small reply state counts as no call in flight.
bool RewardsCallPending() {
  const auto* r = reinterpret_cast<const RewardsReplyState*>(
      tvHandler_StateAtLeast(kRewardsReplyId, sizeof(RewardsReplyState) / 4));
  return r && r->callId != 0;
}

// Home qualifies while it runs with no other screen requested, or as soon as it is itself the
// requested screen, so the notice is ready on arrival.
bool StripNoticeAllowed() {
  const int32_t requested = Word(kScreenHostId, kHostRequestedPanel);
  const bool place = (Updating(kHomeScreenId) && requested <= 0) || requested == kHomeScreenId ||
                     Updating(kLoginFlowState);
  return place && tvUser.maxAchievedTrophies >= TourTwoTrophies();
}

// Platform 4 is ruled out, 1 and 2 depend on a global value each, and other codes are allowed.
bool QrPlatform() {
  if (kFrontEndPlatformCode == 4) return false;
  if (kFrontEndPlatformCode == 1) return Global(kGlobalQrCode1) != 0.0f;
  if (kFrontEndPlatformCode == 2) return Global(kGlobalQrCode2) != 0.0f;
  return true;
}

// Doubles hold 32-bit times exactly, whereas a float would round present-day server times by a
// minute or so, and an integer subtraction could overflow. The comparison is strict: with stamp
// 1000 and 600 seconds, 1600 isn't older yet but 1601 is.
bool Older(int32_t stamp, int32_t now, float seconds) {
  return static_cast<double>(now) - static_cast<double>(stamp) > static_cast<double>(seconds);
}

// The strip notice's text, or 0 for none.
int32_t ChooseStripNotice(int32_t* w, int32_t now) {
  // The returns set the priority: help messages first, then waiting rewards, the gifting hint and
  // finally new favourites.
  if (Plat_GetHelpCampaignUnreadCount() > 0) return kTextDesk;
  const auto* rewards = reinterpret_cast<const RewardsReplyState*>(
      tvHandler_StateAtLeast(kRewardsReplyId, sizeof(RewardsReplyState) / 4));
  const bool waiting = tvUser.socialRewardAvailable != 0 || tvUser.receivedRequestCount != 0 ||
                       tvUserPoll.collectableAchievements != 0 || tvUserPoll.uncollectedLeaguePrizes != 0 ||
                       (rewards && rewards->rewardCount != 0);
  if (waiting) return kTextRewards;
  ClientData& cd = tvClientData;
  if (Older(cd.giftHubVisited, now, tvSetting(kSettingGiftHubAge)) && QrPlatform() && w[kStripQrAllowed] != 0) {
    char value[kPlatRemoteConfigBytes];
    Plat_GetRemoteConfigString("QRBallGifting", value);
    if (ParseSaturated(value) != 0 || tvSettings.debugFlag != 0.0f) {
      const int32_t was = cd.ballGiftsNotifSeen;
      cd.ballGiftsNotifSeen = now;
      // The stamp moves in memory in each update that picks this text, but it is saved just when
      // the old one was unset or expired. That avoids a save per update.
      if (was == 0 || Older(was, now, tvSetting(kSettingQrAge))) SaveClientData();
      return kTextQrGifting;
    }
    // Marked seen once: the allowance ends with it, so the client data is saved once.
    cd.ballGiftsNotifSeen = now;
    SaveClientData();
    w[kStripQrAllowed] = 0;
  }
  const auto* shots = reinterpret_cast<const ShotsPollState*>(tvHandler_StateAtLeast(kShotsPoller, sizeof(ShotsPollState) / 4));
  // The gate is a count of at least 1; StripNotice reads the same count again to fill in the text.
  return shots && shots->newFavourites >= 1 ? kTextReplays : 0;
}

void StripNotice(int32_t* w) {
  const int32_t now = GetServerTime();
  // Must happen before ChooseStripNotice, which sets the seen stamp to now; recomputing the
  // allowance afterwards would end the hint after a single update.
  if (w[kStripQrComputed] == 0) {
    w[kStripQrComputed] = 1;
    const int32_t seen = tvClientData.ballGiftsNotifSeen;
    w[kStripQrAllowed] = seen == 0 || Older(seen, now, tvSetting(kSettingQrAge));
  }
  const int32_t text = StripNoticeAllowed() ? ChooseStripNotice(w, now) : 0;
  // Read by NoticeDisplay later in this update and by the tab bar in its next one.
  w[kStripNoticeShown] = text != 0;
  // This text takes the number of new favourites as a format argument; the others are set as they
  // are.
  if (text == kTextReplays) {
    const auto* shots = reinterpret_cast<const ShotsPollState*>(tvHandler_StateAtLeast(kShotsPoller, sizeof(ShotsPollState) / 4));
    char buffer[512];
    tvStr_Format(buffer, tvGameText(kTextReplays), shots ? shots->newFavourites : 0);
    tvObj_SetText(kStripNoticeText, buffer, 0);
  } else if (text != 0) {
    SetTextId(kStripNoticeText, text);
  }
}

void FriendInviteCheck(int32_t* w) {
  const int32_t now = GetServerTime();
  // Server time counts whole seconds, so this limits the stored-string read below to once a
  // second.
  if (now == w[kStripLastSecond]) return;
  w[kStripLastSecond] = now;
  // Skipped while friend requests are on show, when an invite is already marked due, and for users
  // with a connected Facebook account.
  if (tvObj_IsShown(kRequestCount) != 0.0f || w[kTabStripInviteDueWord] != 0 || tvUser.facebookConnected != 0) return;
  char stored[64];
  Plat_GetStoredString("MFSNotif", stored, sizeof stored);
  // Added in 64 bits, as two values near the int32 limit would overflow. A stored text without a
  // number reads 0, which leaves just the gap and so a due time long past.
  const int64_t due = static_cast<int64_t>(ParseSaturated(stored)) + tvMath_Truncate(Global(kGlobalInviteGap));
  if (due < now) w[kTabStripInviteDueWord] = 1;
}

void NoticeDisplay(int32_t* w) {
  const bool club = Word(kClubBadgesId, kClubBadgesNoticeWord) != 0;
  // The invite check runs just in updates without a strip notice to show, so the two prompts don't
  // compete.
  if (w[kStripNoticeShown] == 0 || club) {
    Show(kStripNotice, false);
    FriendInviteCheck(w);
    return;
  }
  SetF(w, kStripNoticeTimer, F(w, kStripNoticeTimer) + tvTween_ElapsedTime());
  // The timer keeps growing away from the home screen, so a delay that ran out elsewhere is
  // already over on the return.
  if (F(w, kStripNoticeTimer) >= F(w, kStripNoticeDelay) && Updating(kHomeScreenId)) {
    Show(kStripNotice, true);
    SetF(w, kStripNoticeTimer, 0.0f);
  }
  // The request badge gives way for as long as a strip notice is due, even during the delay.
  Show(kRequestBadge, false);
}

// BuildArc comes first so that the rebuild flag it sets is honoured by the layout at the end of
// the same update.
void StripUpdate(int32_t* w) {
  if (tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + kStripScreenSize))) BuildArc(w);
  // 3. The selection: every change restarts the window from the widths it left.
  const int32_t selected = w[kTabStripSelectedWord];
  // While a rewards call is running the change isn't recorded in kStripLast, so it is noticed
  // again and animated once the call ends.
  if (selected != w[kStripLast] && !RewardsCallPending()) {
    w[kStripLast] = selected;
    SetF(w, kStripPosition, 0.0f);
    Window(w, kStripWindow)->force = 1;
  }
  StripNotice(w);
  NoticeDisplay(w);
  // 5. Marker and tabs.
  SelectClickedTab();
  // The window update stands first in the condition on purpose: with the operands swapped, a
  // pending rebuild would skip it for that update.
  if (tvTween_UpdateWindow(Window(w, kStripWindow), F(w, kStripPosition), 0.0f, kSelectDuration) || w[kStripRebuild])
    LayOutTabs(w);
  // Advancing after the layout gives a restarted animation one pass at position 0, the moment at
  // which LayOutTabs captures its starting widths.
  SetF(w, kStripPosition, StepToward(F(w, kStripPosition), kSelectDuration));
}

void RunTabStrip(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kTabBarBytes / 4);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) StripEnter(w);
  if (HandlerPhase == kPhaseUpdate) StripUpdate(w);
}

// The layout switch of 1716 (word 32) is 1 after the reset and nothing changes it.
void TabBarDefaults(int32_t* block) { block[kTabBarClanModeWord] = 1; }
// A zeroed word would claim that tab 0 had already been handled, so the reset block starts at -1
// as StripEnter does.
void TabStripDefaults(int32_t* block) { block[kStripLast] = -1; }

}  // namespace

void ShowBadges(const ClubUpgradeCounts& counts, int32_t newCards, int32_t boostStage) {
  // The state may be missing: the badges are then still set, and just the shared notice word is
  // left out.
  int32_t* w = tvHandler_StateAtLeast(kClubBadgesId, kClubBadgesNoticeWord + 1);
  const int32_t r = counts.upgradeable, m = counts.maxLevel, x = counts.boostable, n = counts.locked;
  const int32_t b = boostStage;
  int32_t notice = 0;
  // The three cases exclude each other. With nothing locked and 2 clubs at the top level, stage 0
  // gives 2912 and stage 1 gives 2918; with none at the top level, 3 boostable clubs and stage 0
  // it is 2921. From stage 2 on there is no notice.
  if (n == 0 && m >= 1 && b == 0)
    notice = 2912;
  else if (b == 0 && m <= 0 && x >= 1)
    notice = 2921;
  else if (n == 0 && m >= 1 && b == 1)
    notice = 2918;
  if (notice != 0) SetTextId(kClubNoticeText, notice);
  // Written for both outcomes, so a notice that no longer applies is cleared for the bar and the
  // strip.
  if (w) w[kClubBadgesNoticeWord] = notice != 0;
  // One count badge at most: new cards, then upgradeable clubs, then clubs at the top level.
  struct Badge {
    int32_t badge, text, count;
  };
  const Badge badges[] = {{kNewCardBadge, kNewCardCount, newCards}, {kUpgradeBadge, kUpgradeCount, r},
                          {kMaxLevelBadge, kMaxLevelCount, m}};
  bool shown = false;
  // Runs through the whole list even after a hit, because the remaining badges must be hidden.
  // With 0 new cards, 3 upgradeable and 2 at the top level, just the upgrade badge shows, reading
  // 3.
  for (const Badge& k : badges) {
    const bool on = !shown && k.count >= 1;
    if (on) SetObjectTextInt(k.text, k.count);
    Show(k.badge, on);
    shown = shown || on;
  }
}

}  // namespace tabbar

void ShowClubBadges(const ClubUpgradeCounts& counts, int32_t newCards, int32_t boostStage) {
  tabbar::ShowBadges(counts, newCards, boostStage);
}

// The counts are refreshed before ShowBadges reads them from the shared record, and this runs
// under the badge state's scope.
void ShowHomeCountBadges() {
  HandlerScope scope(kClubBadgesId);
  CountClubUpgrades();
  tabbar::ShowBadges(tvClubUpgradeCounts, tvUser.newItemCount, tvClientData.ftueStageBoosts);
}

void TabBar_Decls(std::vector<HandlerDecl>& out) {
  using namespace tabbar;
  out.push_back({kTabBarId, RunTabBar, nullptr, kTabBarBytes, TabBarDefaults});
  out.push_back({kTabStripId, RunTabStrip, nullptr, kTabBarBytes, TabStripDefaults});
  // Has no run function: the state exists as storage for the notice word that ShowBadges writes
  // and the other two states read.
  out.push_back({kClubBadgesId, nullptr, nullptr, 8 * 4});
}
