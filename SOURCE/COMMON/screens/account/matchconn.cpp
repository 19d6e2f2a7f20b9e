// The match connection pop-ups: 1898 retries the lost match connection, 1900 waits while
// the match container changes, 1902 retries after the game came back from a cold start.
#include "screens/account/messages.h"

#include "Relay/matchnet.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/sys.h"
#include "game/data/ids.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "game/match/matchstates.h"
#include "game/match/matchwords.h"
#include "game/match/netphase.h"
#include "game/match/road.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "screens/account/accountflow.h"

#include <cmath>
#include <cstring>

namespace matchconn {
namespace {
constexpr int32_t kCountdownState = 2360, kCountdownOpenWord = 30;
constexpr int32_t kSubStateWord = 8;                     // of the match container: its current sub-state
constexpr int32_t kGvFirstRetry = 82, kGvWaitThreshold = 121;
constexpr int32_t kStatusNoNews = 0, kStatusReconnecting = 56, kStatusRestored = 57, kStatusFailed = 10;
constexpr int32_t kHoldOffReconnect = 15, kHoldOffWait = 5, kHoldOffCold = 35;
// Delays before the first retry when the resume flag was up on enter: 2.0 for 1898 and 0.5 for
// 1902. Otherwise both take global value 82.
constexpr float kColdFirstRetry = 2.0f, kColdStartRetry = 0.5f;

// The flag the rejoin sets when the game comes back to a stored room after a cold start.
bool ResumeFlag() {
  const MatchNetState* st = tvMatchNet_State();
  return st && st->resumeFlag != 0;
}
// Each retry clears the resume flag: what the pop-up saw on enter says whether this is
// still the cold start's connection.
bool ColdStart(const int32_t* w) { return w[kColdStartWord] != 0 || ResumeFlag(); }

// Copies the current status into word 0 of the reset handler's block. Both retry pop-ups do this
// on enter, before their first call of that handler.
void KeepPhaseForRejoin() {
  stateblock::SetWord(realtime::kResetMatchNetPhase, 0, StatusCode());
}

void ClearFriendWords() {
  if (!tvUser.friends) return;
  for (int32_t i = 0; i < tvUser.friendCount; ++i) tvUser.friends[i].words[1] = 0;
}

void ShowSpinnerView(bool spinning) {
  tvObj_Show(kMessage, spinning ? 1.0f : 0.0f);
  tvObj_Show(kSpinner, spinning ? 1.0f : 0.0f);
  tvObj_Show(kFailureText, spinning ? 0.0f : 1.0f);
  tvObj_Show(kFailureButton, spinning ? 0.0f : 1.0f);
}

void PlaceBody() {
  tvObj_SetPosition(kRoot, 0.5f * tvSettings.canvasWidth, 0.5f * tvSettings.canvasHeight, 0.0f);
  if (tvGui_Object(kFrame)) {
    tvPlace_SetWidth(kFrame, tvSettings.canvasWidth);
    tvPlace_SetHeight(kFrame, tvSettings.canvasHeight);
  }
}

// The turn is kept as an update count in the body panel's block, six degrees a step, so 60 updates
// make a full circle: count 61 gives 366 % 360 = 6. The block must reach kSpinnerWord, else the
// step is skipped.
void StepSpinner() {
  int32_t* panel = tvHandler_StateAtLeast(kBodyPanel, kSpinnerWord + 1);
  if (!panel) return;
  const int32_t count = ++panel[kSpinnerWord];
  tvObj_SetRotZ(kSpinner, static_cast<float>((6 * count) % 360));
}

// Also zeroes the prompt word that the message boxes set to 1 or -1, so an old notice value does
// not outlive the pop-up.
void Close() {
  stateblock::RequestPopup(0);
  stateblock::SetWord(matchid::kRoundPrompt, roadword::kPromptOffer, 0);
}

void Leave() { tvHandler_CallById(realtime::kLeaveMatchRoom); }

float Timer(const int32_t* w) { return stateblock::F(w, kTimerWord); }
void SetTimer(int32_t* w, float seconds) { stateblock::SetF(w, kTimerWord, seconds); }

// The body's x scale (1 when it is not a transform: nothing to wait for).
float BodyScaleX() {
  GuiObject* o = tvGui_Object(kBody);
  if (!o || o->type != kObjTransform) return 1.0f;
  float x;
  // Copied as bytes because the scale is a float inside a raw byte record, where reading through a
  // cast pointer would break the aliasing rules.
  std::memcpy(&x, tvGui_Bytes(o) + objfield::kXformScale, sizeof x);
  return x;
}

// ---- 1898 ----
void FailureView() {
  ShowSpinnerView(false);
  stateblock::TextIfText(kTitle, 824);
}

// Gives up: after the cold start the game starts again, else the failure view stays.
void GiveUp(int32_t* w) {
  Leave();
  if (ColdStart(w)) {
    accountflow::Restart();
    return;
  }
  SetTimer(w, kGivenUp);
  FailureView();
}

void ReconnectEnter(int32_t* w) {
  // The saved word picks the first delay here and, later, the ending in GiveUp.
  w[kColdStartWord] = ResumeFlag() ? 1 : 0;
  w[kAttemptsWord] = 0;
  SetTimer(w, w[kColdStartWord] ? kColdFirstRetry : stateblock::Global(kGvFirstRetry));
  MatchNet_SetHoldOff(kHoldOffWait);
  KeepPhaseForRejoin();
  tvObj_Show(kRoot, 1.0f);
  PlaceBody();
  ClearFriendWords();
  stateblock::TextIfText(kTitle, 1594);
  stateblock::TextIfText(kMessage, 1843);
  stateblock::TextIfText(kFailureText, 1845);
  stateblock::TextIfText(kCaption, 1618);
  ShowSpinnerView(true);
  stateblock::SetWord(kCountdownState, kCountdownOpenWord, 0);
}

void ReconnectUpdate(int32_t* w) {
  tvObj_Show(kRoot, 1.0f);
  const ChildTransition panel = tvPanel_Transition(kBodyPanel);
  // Position equal to duration means the opening has run its full length. A body scale of exactly
  // 0 at that point would leave the pop-up unseen, so the relay gets this pop-up as its target
  // before the switch, and the return skips the countdown for this update.
  if (panel.duration > 0.0f && panel.position == panel.duration && BodyScaleX() == 0.0f) {
    // Opened but never scaled in: open again through the relay.
    stateblock::SetWord(accountflow::kPopupRelay, accountflow::kRelayTargetWord, kReconnect);
    tvState_SwitchNow(kPopupContainerStateId, accountflow::kPopupRelay);
    return;
  }
  StepSpinner();
  MatchNet_SetHoldOff(kHoldOffReconnect);
  const float timer = Timer(w) - MatchFrameTime();
  SetTimer(w, timer);
  // The status matters only once the timer has run out. A status with no case, such as 56, does
  // not rearm the timer, so it is looked at again on every update until it changes.
  if (timer <= 0.0f) {
    switch (StatusCode()) {
      case kStatusNoNews: {
        SetTimer(w, kRetryDelay);
        // The count before this attempt decides: 0 to kRetries - 1 retry, and kRetries gives up. A
        // value of 7 marks the eighth retry, which changes the message to text 1844.
        const int32_t before = w[kAttemptsWord]++;
        if (before < kRetries) {
          tvHandler_CallById(realtime::kResetMatchNetPhase);
          // Written after the reset call, so the status reads 56 and the switch falls to its
          // default: no further retry goes out while it stays there.
          tvMatchNetValues.netPhase = static_cast<float>(kStatusReconnecting);
          if (before + 1 == 8) stateblock::TextIfText(kMessage, 1844);
        } else {
          GiveUp(w);
        }
        break;
      }
      case kStatusRestored: Close(); break;
      case kStatusFailed:
        // GiveUp sets the timer only on the path that keeps the pop-up open. Setting it here
        // covers the cold start too, where GiveUp returns right after the restart.
        SetTimer(w, kGivenUp);
        GiveUp(w);
        break;
      default: break;
    }
  }
  // The front end is being left for the connection-lost state. (Not its running: the match
  // start room opens this pop-up within the menus.)
  if (stateblock::Word(kFrontEndStateId, kFrontEndLeaveWord) != 0) Close();
}

// ---- 1900 ----
void WaitEnter(int32_t*) {
  MatchNet_SetHoldOff(kHoldOffWait);
  PlaceBody();
  ClearFriendWords();
  stateblock::TextIfText(kTitle, 1594);
  stateblock::TextIfText(kMessage, 1843);
  ShowSpinnerView(true);
  stateblock::SetWord(kBodyPanel, kSpinnerWord, 0);
}

int32_t MatchSubState() { return stateblock::Word(matchid::kMatchContainer, kSubStateWord); }

void WaitUpdate(int32_t*) {
  tvObj_Show(kRoot, 1.0f);
  StepSpinner();
  MatchNet_SetHoldOff(kHoldOffWait);
  // The engine clock counts from its first reading.
  const double seconds = static_cast<double>(tvSys_Clock()) / 1'000'000.0;
  // Closes in two cases: the clock is still below global value 121, or the match container's
  // sub-state is 0. The clock counts microseconds, so a reading of 4,000,000 is 4.0 seconds and
  // would close against a threshold of 10.
  if (seconds < stateblock::Global(kGvWaitThreshold) || MatchSubState() == 0) stateblock::RequestPopup(0);
}

// ---- 1902 ----
void ColdEnter(int32_t* w) {
  tvObj_Show(kColdRoot, 1.0f);
  stateblock::TextIfText(kColdTitle, 827);
  stateblock::TextIfText(kColdMessage, 828);
  w[kColdStartWord] = ResumeFlag() ? 1 : 0;
  w[kAttemptsWord] = 0;
  SetTimer(w, w[kColdStartWord] ? kColdStartRetry : stateblock::Global(kGvFirstRetry));
  KeepPhaseForRejoin();
  tvObj_SetPosition(kColdRoot, 0.5f * tvSettings.canvasWidth, 0.5f * tvSettings.canvasHeight, 0.0f);
}

void ColdUpdate(int32_t* w) {
  MatchNet_SetHoldOff(kHoldOffCold);
  const float timer = Timer(w) - MatchFrameTime();
  SetTimer(w, timer);
  if (timer > 0.0f) return;
  // Rearmed before the status is read, so every status waits kRetryDelay for its next look, even
  // one with no case. 1898 does not rearm for those.
  SetTimer(w, kRetryDelay);
  switch (StatusCode()) {
    case kStatusNoNews: {
      // Counts 1 to kRetries call the reset handler and kRetries + 1 gives up. Higher counts match
      // neither branch, so the alert comes up once for each opening of the pop-up.
      const int32_t attempts = ++w[kAttemptsWord];
      if (attempts == kRetries + 1) {
        Leave();
        if (ColdStart(w)) {
          accountflow::Restart();
        } else {
          Plat_ShowAlert("Connection Lost", "Please check your connection", "Main Menu", nullptr);
          RequestUserProperties();
        }
      } else if (attempts <= kRetries) {
        tvHandler_CallById(realtime::kResetMatchNetPhase);
      }
      break;
    }
    case kStatusRestored: Close(); break;
    // A reported failure restarts the game without asking ColdStart, unlike running out of
    // retries.
    case kStatusFailed:
      Leave();
      accountflow::Restart();
      break;
    default: break;
  }
}

// One pop-up's behaviour, handed to RunPopup as its params. The declarations keep a pointer to the
// row, so rows need static storage.
struct PopupRow {
  int32_t id;
  void (*enter)(int32_t*);
  void (*update)(int32_t*);
  int32_t root;
  int32_t exitHoldOff;  // -1 leaves the hold-off alone
};
constexpr PopupRow kPopups[] = {
    {kReconnect, ReconnectEnter, ReconnectUpdate, kRoot, -1},
    {kWait, WaitEnter, WaitUpdate, kRoot, -1},
    {kColdReconnect, ColdEnter, ColdUpdate, kColdRoot, kHoldOffCold},
};

void RunPopup(int32_t id, const void* params) {
  tvHandler_Enter(id);
  const auto& row = *static_cast<const PopupRow*>(params);
  int32_t* w = tvHandler_StateAtLeast(tvHandler_CurrentId(), kStateWords);
  // Enter and update work on the block, so they need all kStateWords of it. Exit uses the row
  // alone and hides the root even without a block.
  if (w && HandlerPhase == kPhaseEnter) row.enter(w);
  if (w && HandlerPhase == kPhaseUpdate) row.update(w);
  if (HandlerPhase == kPhaseExit) {
    tvObj_Show(row.root, 0.0f);
    if (row.exitHoldOff >= 0) MatchNet_SetHoldOff(row.exitHoldOff);
  }
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}
}  // namespace

int32_t StatusCode() { return tvMatchNet_Whole(tvMatchNetValues.netPhase); }
}  // namespace matchconn

void MatchConnection_Decls(std::vector<HandlerDecl>& out) {
  for (const matchconn::PopupRow& row : matchconn::kPopups)
    out.push_back({row.id, matchconn::RunPopup, &row, matchconn::kStateWords * 4});
}
