// The home screen (1118): its enter pass, buttons and exit; the chests' update pass and the
// won boxes run inside it.
#include "screens/home/home.h"

#include "engine/doc.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/divisions.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/globalvalues.h"
#include "game/data/payments.h"
#include "game/data/scriptfns.h"
#include "game/data/user.h"
#include "game/match/hudbars.h"
#include "gui/anim.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/homecalls.h"
#include "net/backend/startup.h"
#include "net/backend/wallet.h"
#include "net/clan/clanmessages.h"
#include "net/clan/clanmodel.h"
#include "net/clan/clanpollers.h"
#include "render/mdlobj.h"
#include "render/mdlservice.h"

#include <bit>
#include <cstdio>

namespace homescreen {
using namespace homeblock;
// Objects.
constexpr int32_t kHomeLayer = 7394, kLargeLabel = 7752, kGoldenLabel = 7703, kPinHint = 7673;
constexpr int32_t kClanPrompt = 7830, kClanPromptText = 7841, kClanPromptTouch = 7838;
constexpr int32_t kLeagueButtonLook = 7627, kRankBadge = 7639, kBallModel = 7743;
constexpr int32_t kHelpCount = 7808, kHelpBadge = 7805, kDebugButton = 27816;
// Buttons.
constexpr int32_t kEventsButton = 7745, kLeagueButton = 7628, kHelpButton = 7801, kClanButton = 7811;
constexpr int32_t kTouchedWord = 14, kSecondTouchWord = 37;
// Screens and pop-ups.
constexpr int32_t kInviteScreen = 1352, kInboxScreen = 1366, kGoldenShotScreen = 1341, kEventsScreen = 1124;
constexpr int32_t kLeagueScreen = 1297, kBuyBackScreen = 1335, kAccountScreen = 1938;
constexpr int32_t kOfferPopup = 1865, kFeedbackPopup = 2001, kRenamePopup = 1748, kRenameState = 1747;
constexpr int32_t kPopupBackdrop = 1734, kConsentPopup = 1975, kMaintenancePopup = 1793;
constexpr int32_t kRatingPopup = 1894, kRatingPopupOther = 1896;
constexpr int32_t kBoxTutorial = 1088, kBoxTutorialFirstStep = 1090;
constexpr int32_t kFriendMatchState = 972, kNextGoldenShotState = 1274;
// This platform's code: 2 and 4 are other platforms' (their rating pop-up, a pressed help button).
constexpr const char* kBasicBall = "MDL/balls/Basic/Basic.bdl";

// Takes the index of the word wanted and asks for one word more, so that index is inside the
// block.
int32_t* Block(int32_t id, int32_t word) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1); }

// A missing block reads as 0, which the callers take as not pressed.
int32_t ButtonWord(int32_t id, int32_t word) {
  const int32_t* b = Block(id, word);
  return b ? b[word] : 0;
}

// Only writes the host's request word, so a later request before the host acts replaces this one.
void RequestScreen(int32_t id) { SetWord(kScreenHostId, kHostRequestedPanel, id); }
void RequestPopup(int32_t id) { SetWord(kPopupContainerStateId, kHostRequestedPanel, id); }
// Gives -1 without a block; callers test for 0 or below, so that counts as nothing requested.
int32_t Requested(int32_t host) {
  const int32_t* b = Block(host, kHostRequestedPanel);
  return b ? b[kHostRequestedPanel] : -1;
}
void SwitchTo(int32_t id) { tvState_RequestSwitch(0, id); }
// The interlude reads both words on its enter pass, so they are written before the switch is asked
// for. Home is named as the screen to open once the pop-up is done.
void OpenThroughInterlude(int32_t popup) {
  SetWord(kInterludeId, 10, popup);
  SetWord(kInterludeId, 11, kHomeScreenId);
  SwitchTo(kInterludeId);
}

// Id 0 is never a bundle, which lets the offer words use 0 for no offer. The range is tested
// before the row is fetched.
bool IsBundleRow(int32_t id) { return id >= 1 && id < tvPayments.bundles.count && tvPayments.bundles.Get(id); }
bool ClanDivisionReached() { return static_cast<float>(tvUser.maxAchievedDivisionId) >= tvSetting(59); }

// The format must take exactly one int. The text goes through the shared buffer, so it is sent
// straight after it is built.
void SendEvent(int32_t code, const char* format, int32_t value) {
  SharedText_Format(format, value);
  SendAnalyticsEvent(code, "desc", SharedText());
}

// ---- Enter ----

void RestartWindow(int32_t* w, int32_t word) { Window(w, word)->force = 1; }

// Both bubbles, the pin hint and the clan prompt, start unwanted, at position 0 and at scale 0.
// Without the explicit scale they could keep the size of the last visit until their windows next
// change.
void ResetVisit(int32_t* w) {
  w[kHomeHelpOpened] = 0;
  w[kHomeDropIn] = 1;
  tvObj_Show(kHomeLayer, 1.0f);
  w[kHomeDownloadFailed] = 0;
  tvObj_SetText(kLargeLabel, tvGameText(688), 1);
  tvObj_SetText(kGoldenLabel, tvGameText(963), 1);
  SetF(w, kHomeBounceClock, 0.0f);
  SetF(w, kHomeBouncePeriod, 4.0f);
  for (int32_t window : {kHomeBounceWindowA, kHomeBounceWindowB, kHomeBounceWindowC}) RestartWindow(w, window);
  w[kHomeBoxState] = w[kHomePinsShown] = w[kHomePinFlagShown] = -1;
  w[kHomePinHintWanted] = 0;
  SetF(w, kHomePinHintPosition, 0.0f);
  SetF(w, kHomePinHintSpeed, 0.25f);
  RestartWindow(w, kHomePinHintWindow);
  tvObj_SetScale(kPinHint, 0, 0, 1);
  w[kHomeClanPromptWanted] = 0;
  SetF(w, kHomeClanPromptPosition, 0.0f);
  SetF(w, kHomeClanPromptSpeed, 0.25f);
  RestartWindow(w, kHomeClanPromptWindow);
  SetF(w, kHomeIdleClock, 0.0f);
  SetF(w, kHomeIdlePeriod, 8.0f);
  tvObj_SetScale(kClanPrompt, 0, 0, 1);
}

void OfferClanPrompt(int32_t* w) {
  // SCI is set to 1 once the clan intro has been seen, so the prompt comes only to players who
  // have reached the division, are in no clan and have not seen it yet.
  if (tvClientData.SCI != 0 || !ClanDivisionReached() || tvUserClan.inClan != 0) return;
  tvObj_SetText(kClanPromptText, tvGameText(2408), 1);
  w[kHomeClanPromptWanted] = 1;
}

// A purchase the store held back opens its offer; true when the handler leaves at once.
bool TakePromotedPurchase(int32_t* w) {
  if (w[kHomePromotedTaken] != 0) return false;
  char product[64] = {};
  if (!Plat_StoreGetPromotedPayment(nullptr, product)) return false;
  // The taken flag is set only after the purchase was handled. A negative result lets the normal
  // enter go on and leaves the flag clear, so a later enter can try again.
  if (HandlePromotedPurchase() < 0) return false;
  w[kHomePromotedTaken] = 1;
  SaveClientData();
  return true;
}

// A block that asks for no time stamps gets 0 in place of the server's time.
int32_t ServerStamp(const int32_t* w) { return w[kHomeNoTimeStamps] != 0 ? 0 : GetServerTime(); }

void TakeRequestedOffer(int32_t* w) {
  // While another offer is waiting to open, the request keeps its word and is looked at on a later
  // enter.
  if (w[kHomeOfferRequested] <= 0 || w[kHomeOfferNow] != 0) return;
  const int32_t bundle = w[kHomeOfferRequested];
  w[kHomeOfferRequested] = 0;
  if (!IsBundleRow(bundle)) return;  // not a bundle: dropped
  AddActiveBundle(bundle, ServerStamp(w));
  w[kHomeOfferNow] = bundle;
}

// A threshold of 0 or below switches this off without using up the chance. Otherwise the done flag
// is set before the player is tested, so the test is made once, whether or not an offer comes of
// it. With a threshold of 10, a non-payer with 10 games qualifies.
void OfferOneTimeBundle(int32_t* w) {
  if (w[kHomeOneTimeOfferDone] != 0 || w[kHomeOfferNow] != 0 || Global(197) <= 0) return;
  w[kHomeOneTimeOfferDone] = 1;
  const int32_t bundle = tvMath_Truncate(Global(198));
  if (Global(197) <= static_cast<float>(tvUser.stats.totalGames) && tvUser.isPayer == 0 && IsBundleRow(bundle)) {
    AddActiveBundle(bundle, ServerStamp(w));
    w[kHomeOfferNow] = bundle;
  }
  SaveClientData();
}

bool OpenOfferNow(int32_t* w) {
  const int32_t bundle = w[kHomeOfferNow];
  if (bundle == 0) return false;
  // Cleared before the id is checked, so an id that is no bundle is not tried again on the next
  // visit.
  w[kHomeOfferNow] = 0;
  if (!IsBundleRow(bundle)) return false;
  tvClientData.newestOfferSeen = bundle;
  OpenThroughInterlude(kOfferPopup);
  return true;
}

// The loop is bounded by the array size as well as the count, so too large a count cannot read
// past the array.
const ActiveBundle* FindActive(int32_t bundle) {
  const ClientData& c = tvClientData;
  for (int32_t i = 0; i < c.activeBundleCount && i < kMaxActiveBundles; ++i)
    if (c.ActiveBundles[i].bundleId == bundle) return &c.ActiveBundles[i];
  return nullptr;
}

// The special offer of this visit (0 none); word 74 says whether it is due.
int32_t CheckSpecialOffer(int32_t* w) {
  // Cleared first, so that the early returns below leave no offer due from an earlier visit.
  w[kHomeSpecialOfferDue] = 0;
  if (Global(133) == 0) return 0;
  const int32_t bundle = ActivateSpecialOffers();
  if (!IsBundleRow(bundle)) return 0;
  const BundleRow* row = tvPayments.bundles.Get(bundle);
  const ActiveBundle* active = FindActive(bundle);
  const int32_t now = GetServerTime();
  // The start belongs to the window and the end does not: from 100 to 200, second 100 is inside
  // and 200 is outside. An end of 0 or below means no end.
  const bool inWindow = now >= row->start && (row->end <= 0 || now < row->end);
  // Due from the fourth game on, and only while the bundle has no active entry with a positive
  // time stamp.
  if (tvUser.stats.totalGames >= 4 && (!active || active->bundleTimeStamp <= 0) && inWindow)
    w[kHomeSpecialOfferDue] = 1;
  // The id is returned even when the offer is not due; ServeDeferred uses it only if the due word
  // is set.
  return bundle;
}

enum class Served { kNone, kSwitched };

// One deferred request, first match wins; kNone goes on to the set-up.
Served ServeDeferred(int32_t* w, int32_t offer) {
  // Reads and clears a request in one step, so each is served once. Requests further down keep
  // their words for a later enter when an earlier one returns first.
  auto take = [w](int32_t word) {
    if (w[word] == 0) return false;
    w[word] = 0;
    return true;
  };
  if (take(kDeferInvite)) {
    SetWord(kInviteScreen, 10, 1);
    SwitchTo(kInviteScreen);
    return Served::kSwitched;
  }
  if (take(kDeferInbox)) {
    SwitchTo(kInboxScreen);
    return Served::kSwitched;
  }
  if (take(kDeferGolden)) {
    // While the golden shot is locked the request is used up, and the set-up follows without
    // looking at the requests below.
    if (!GoldenShotUnlocked()) return Served::kNone;
    GoldenShotTimer();
    SetWord(kGoldenShotScreen, 18, 1);
    SwitchTo(kGoldenShotScreen);
    return Served::kSwitched;
  }
  if (take(kDeferTournaments)) {
    SwitchTo(kEventsScreen);
    return Served::kSwitched;
  }
  if (take(kDeferHub)) {
    SwitchTo(kInboxScreen);
    return Served::kSwitched;
  }
  if (take(kHomeSpecialOfferDue)) {
    // The due word is set only for a valid bundle, by CheckSpecialOffer earlier in the same enter
    // pass, so the id needs no second check here.
    AddActiveBundle(offer, GetServerTime());
    tvClientData.newestOfferSeen = offer;
    SaveClientData();
    OpenThroughInterlude(kOfferPopup);
    return Served::kSwitched;
  }
  if (take(kDeferAccount)) {
    // A player with a connected or verified account is not asked; the request is dropped and the
    // home screen is set up as usual.
    if (tvUser.facebookConnected != 0 || tvUser.emailVerified != 0 || tvUser.phoneVerified != 0) return Served::kNone;
    SetWord(kAccountScreen, 10, 1);
    OpenThroughInterlude(kAccountScreen);
    return Served::kSwitched;
  }
  // Not counted as a switch: the snapshots are requested and the home screen is still set up.
  if (take(kDeferClanArea)) RequestClanSnapshots();
  return Served::kNone;
}

// At most one of the prompts other screens deferred.
void ServeDeferredPrompt(int32_t* w) {
  // One prompt per visit: the others keep their words and come up on later visits, in this order.
  if (w[kHomeDeferBuyBack] != 0) {
    w[kHomeDeferBuyBack] = 0;
    RequestScreen(kBuyBackScreen);
  } else if (w[kHomeDeferFeedback] != 0) {
    w[kHomeDeferFeedback] = 0;
    RequestPopup(kFeedbackPopup);
    SendEvent(270, "{\"triggerType\":%i}", tvFeedbackTriggerType);
  } else if (w[kHomeDeferRename] != 0) {
    w[kHomeDeferRename] = 0;
    // The rename request is already cleared at this point, so it is dropped when the player has a
    // profile or the global value is 0.
    if (tvUser.profilePresent == 0 && Global(202) != 0) {
      SetWord(kRenameState, 44, 1);
      tvState_NameParent(kRenameState, kPopupBackdrop);
      RequestPopup(kRenamePopup);
    }
  }
}

// The choice falls back in steps: the selected locker's ball if the player owns at least one, then
// the ball named by global value 41, then the basic model. The path is kept in the block because
// Exit needs it to give the model back.
void ShowBall(int32_t* w) {
  DynString* path = reinterpret_cast<DynString*>(w + kHomeBallPath);
  const int32_t locker = tvUser.selectedLocker;
  int32_t ball = locker >= 0 && locker < 5 ? tvUser.lockers[locker].ballSetId : -1;
  const int32_t owned = FindOwnedBallIndex(ball);
  if (owned < 0 || !tvUser.ownedBalls || tvUser.ownedBalls[owned].quantity == 0) ball = tvMath_Truncate(Global(41));
  const BallRow* row = ball >= 0 ? tvGameData.balls.Get(ball) : nullptr;
  const char* model = row ? tvStr_Text(&row->modelPath) : nullptr;
  tvStr_Assign(path, model && *model ? model : kBasicBall);
  w[kHomeBallModel] = tvMdl_FindByStr(path);
  // A negative index means that no model was requested, and Exit tests the same word before it
  // releases one.
  if (w[kHomeBallModel] < 0) return;
  tvMdl_Request(tvStr_Text(path), 1);
  tvObj_SetModel(kBallModel, w[kHomeBallModel]);
}

void StartAds(int32_t* w) {
  char value[kPlatRemoteConfigBytes] = {};
  Plat_GetRemoteConfigString("OutsideEU", value);
  SharedText_Format("%s", static_cast<const char*>(value));
  // Ads count as withheld until the end of this function, so the early return below leaves them
  // off.
  w[kHomeAdsWithheld] = 1;
  // An empty value and one that reads as 0 both keep ads withheld; a value of "1" goes on.
  if (!value[0] || tvDoc_TextToIntGeneral(value, static_cast<int32_t>(tvStr_SafeLen(value))) == 0) return;
  // The ad services are started once for the life of this block; later visits only clear the
  // withheld word.
  if (w[kHomeAdsInitialised] == 0) {
    const char* user = Startup_UserId();
    if (tvSetting(72) > 0) Plat_InitAds(user);
    if (tvSetting(73) > 0) Plat_InitAltAds(user);
    w[kHomeAdsInitialised] = 1;
  }
  w[kHomeAdsWithheld] = 0;
}

// Runs only when no offer or deferred request has taken the player elsewhere. The rating and the
// deferred prompts come before the consent and maintenance checks, which ask for their pop-ups
// only if nothing is requested yet.
void SetUpScreen(int32_t* w) {
  SetWord(kFriendMatchState, 0, 1);
  SetWord(hudid::kRealtimeMatch, hudid::kRealtimeMarkersOff, 0);
  if (Global(55) != 3) tvObj_Show(kLeagueButtonLook, 1.0f);
  if (tvUser.tutorialBoxStage > 0 && tvUser.wonBoxes[0].boxId > 0)
    tvState_RequestSwitch(kBoxTutorial, kBoxTutorialFirstStep);
  if (w[kHomeDeferRating] != 0) {
    w[kHomeDeferRating] = 0;
    RequestPopup(kFrontEndPlatformCode == 2 ? kRatingPopupOther : kRatingPopup);
  }
  ServeDeferredPrompt(w);
  w[kHomeRankLastVisit] = tvClientData.leagueRankPrevious;
  tvObj_Show(kRankBadge, 0.0f);
  ShowBall(w);
  // The last hole's result is of the match before; a new one sets it again.
  tvMatch.lastHoleResult = -1;

  const int32_t unread = Plat_GetHelpUnreadCount();
  // Large enough for any 32-bit count: at most 11 characters and the terminator.
  char count[16];
  std::snprintf(count, sizeof count, "%d", unread);
  tvObj_SetText(kHelpCount, count, 1);
  tvObj_Show(kHelpBadge, unread != 0 ? 1.0f : 0.0f);
  tvObj_Show(kDebugButton, tvSettings.debugFlag != 0 && Global(183) != 0 ? 1.0f : 0.0f);

  SetF(w, kHomeBannerPeriod, tvSetting(67));
  tvMatch.difficulty = 0;  // of the next golden shot
  SetWord(kNextGoldenShotState, 10, -1);

  const bool nothingRequested = [] {
    const int32_t screen = Requested(kScreenHostId), popup = Requested(kPopupContainerStateId);
    return screen <= 0 && popup <= 0;
  }();
  if (Global(227) > 0 && tvClientData.GAdA < 1 && nothingRequested) RequestPopup(kConsentPopup);
  // Tested anew because the consent pop-up may just have been requested; the maintenance pop-up
  // would overwrite it in the same word.
  const bool stillNothing = Requested(kScreenHostId) <= 0 && Requested(kPopupContainerStateId) <= 0;
  if (Global(68) > 0 && stillNothing) RequestPopup(kMaintenancePopup);

  // The 10 s wait starts only when the request returned a value above 0, so one that did not go
  // out does not hold back the next.
  if (ClanInboxState* inbox = ClanInbox(); inbox && inbox->refreshTimer <= 0.0f && RequestClanInbox() > 0)
    inbox->refreshTimer = 10.0f;
  StartAds(w);
  ShowHomeCountBadges();
}

// False when the handler leaves at once.
bool Enter(int32_t* w) {
  // Must come first: the steps below set words that this clears, such as the wanted flag of the
  // clan prompt.
  ResetVisit(w);
  OfferClanPrompt(w);
  if (TakePromotedPurchase(w)) return false;
  // Goes before the one-time bundle, which steps aside when an offer is already waiting. It has
  // not set its done flag by then, so its chance is kept for another visit.
  TakeRequestedOffer(w);
  OfferOneTimeBundle(w);
  if (OpenOfferNow(w)) return true;
  // Not set when an offer opened above, as the rest of the pass is then skipped.
  w[kHomeSetUpReached] = 1;
  const int32_t offer = CheckSpecialOffer(w);
  if (ServeDeferred(w, offer) == Served::kNone) SetUpScreen(w);
  return true;
}

// ---- Buttons ----

void SetClanIntroSeen(int32_t* w) {
  w[kHomeClanPromptWanted] = 0;
  tvClientData.SCI = 1;
  SaveClientData();
}

void ExplainClanRequirement(int32_t* w) {
  const int32_t division = tvMath_Truncate(tvSetting(59));
  const DivisionRow* row = tvDivisions.divisions.Get(division);
  const char* name = row ? tvGameText(row->name) : "";
  char text[512];
  // Both a missing row and a missing text end up as an empty name, so the format never gets a null
  // string.
  tvStr_Format(std::span<char>(text), tvGameText(2371), name ? name : "", 52);
  tvObj_SetText(kClanPromptText, text, 1);
  w[kHomeClanPromptWanted] = 1;
  // Starting again from 0 makes the bubble grow anew, even if it was already open.
  SetF(w, kHomeClanPromptPosition, 0.0f);
  SendEvent(297, "{\"userDivisionId\":%i,\"userClanStatus\":4}", DivisionForAnalytics());
}

void RunButtons(int32_t* w) {
  // One chain, so at most one button acts in a pass and the earlier one wins.
  if (Clicked(kEventsButton)) {
    RequestScreen(kEventsScreen);
    w[kHomeDropIn] = 0;
  } else if (Clicked(kLeagueButton)) {
    if (Global(55) == 1) RequestScreen(kLeagueScreen);
  } else if (ButtonWord(kHelpButton, kFrontEndPlatformCode == 4 ? kBtnPressed : kBtnClicked) != 0) {
    OpenSupportFaq(-1, "", 0);
    w[kHomeHelpOpened] = 1;
  } else if (Clicked(kClanButton)) {
    if (!ClanDivisionReached()) {
      ExplainClanRequirement(w);
    } else {
      const bool unseen = tvClientData.SCI == 0;  // the refresh marks it seen too
      RequestClanSnapshots();
      if (unseen) SetClanIntroSeen(w);
    }
  }
}

// A new touch can close the bubble in two ways. While the intro is unseen and the division is
// reached, only a touch on the bubble does it, and that also marks the intro as seen. Otherwise a
// touch anywhere but on the clan button does, since that button may be about to open the bubble.
void RunClanPrompt(int32_t* w) {
  if (tvTouch.began != 0) {
    if (tvClientData.SCI == 0 && ClanDivisionReached()) {
      if (ButtonWord(kClanPromptTouch, kTouchedWord) != 0) SetClanIntroSeen(w);
    } else if (ButtonWord(kClanButton, kSecondTouchWord) == 0) {
      w[kHomeClanPromptWanted] = 0;
    }
  }
  float position = F(w, kHomeClanPromptPosition);
  // The target is 0.25 when wanted and 0 when not, the same as the window's length, so the bubble
  // is full size at one end and gone at the other.
  position = StepToward(position, 0.25f * static_cast<float>(w[kHomeClanPromptWanted]));
  SetF(w, kHomeClanPromptPosition, position);
  TimeWindow* window = Window(w, kHomeClanPromptWindow);
  if (tvTween_UpdateWindow(window, position, 0.0f, 0.25f)) {
    const float s = tvObj_EvalAnim(36, window->progress);
    tvObj_SetScale(kClanPrompt, s, s, 1.0f);
  }
}

// ---- Exit ----

void Exit(int32_t* w) {
  // Gives back the model requested in ShowBall, using the path kept since then. The index is set
  // to -1 so that a second exit without a new set-up releases nothing.
  if (w[kHomeBallModel] >= 0) {
    tvMdl_Request(tvStr_Text(reinterpret_cast<DynString*>(w + kHomeBallPath)), 0);
    w[kHomeBallModel] = -1;
  }
  tvObj_Show(kHomeLayer, 0.0f);
  for (int32_t panel : {kVideoOfferPanel, kEventsPanel, kBuyBackPanel, kBundleOfferPanel}) SetWord(panel, kBarShown, 0);
  // Messages and rewards are fetched again only if the help was opened during this visit.
  if (w[kHomeHelpOpened] != 0) {
    Plat_RefreshHelpMessages();
    RequestRewardsList();
  }
  SetF(w, kHomeBannerClock, 0.0f);
}

// The clan polls run in every phase after create, so replies are taken on enter and exit too. In
// an update the chests run in two parts, one before the buttons and the clan prompt and one after
// them.
void HomeScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kHomeScreenWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  UpdateClanMessages();
  PollClanLeagueHistory();
  PollClanListReplies();
  PollClanMemberModel();
  // When a promoted purchase was taken, the won boxes and the child states are skipped for this
  // pass as well.
  if (HandlerPhase == kPhaseEnter && !Enter(w)) return;
  if (HandlerPhase == kPhaseUpdate) {
    HomeChests_Update(w, 1);
    RunButtons(w);
    RunClanPrompt(w);
    HomeChests_Update(w, 2);
  }
  if (HandlerPhase == kPhaseExit) Exit(w);
  UpdateWonBoxRow(kWonBoxRow, kWonBoxMarker);
  tvState_RunChildren(id);
}

// The ball model is none until the first set-up.
void HomeScreenDefaults(int32_t* block) { block[kHomeBallModel] = -1; }
}  // namespace homescreen

void ChooseScreenAfterMatchSlot(int32_t id, const void*);

void HomeScreen_Decls(std::vector<HandlerDecl>& out) {
  // The size is in bytes, four for each word. The defaults matter because Exit takes any ball
  // model index from 0 up as one to release.
  out.push_back({kHomeScreenId, homescreen::HomeScreen, nullptr, static_cast<uint32_t>(kHomeScreenWords) * 4u,
                 homescreen::HomeScreenDefaults});
  out.push_back({kChooseScreenAfterMatchId, ChooseScreenAfterMatchSlot, nullptr, 4});
}
