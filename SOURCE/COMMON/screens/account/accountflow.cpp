/*
 * Gives the account pop-ups one way to reach words that live in other states' blocks: an accessor
 * asks for the block at the size it needs and does nothing, or returns an empty result, when that
 * fails. Notices, closing, button blocking and the stored strings go through the same small
 * helpers. The panel table describes how the pop-ups' panels open, with a step function of its own
 * for the sliding ones. AccountFlow_Decls then registers the panels first and the states of each
 * part after them.
 */
#include "screens/account/accountflow.h"

#include "engine/input.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/button.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/startup.h"

#include <cstring>
#include <iterator>

namespace accountflow {

int32_t Mode() { return Word(kSecurityDialog, kAccountFlowModeWord); }
void SetMode(int32_t mode) { SetWord(kSecurityDialog, kAccountFlowModeWord, mode); }

namespace {
// The string object lies inside the block of 1938, so the block must reach two words past
// kFoundPlayerIdWord before the cast is made.
DynString* FoundIdString() {
  int32_t* b = tvHandler_StateAtLeast(kSecurityDialog, kFoundPlayerIdWord + 2);
  return b ? reinterpret_cast<DynString*>(b + kFoundPlayerIdWord) : nullptr;
}
// The span is a view into the state's block and not a copy, so writing through it changes the
// stored text. It covers kTextBufferWords * 4 bytes, the last of which is taken by the terminator.
std::span<char> TextBuffer(int32_t state, int32_t word) {
  int32_t* b = tvHandler_StateAtLeast(state, static_cast<uint32_t>(word + kTextBufferWords));
  if (!b) return {};
  std::span<char> text(reinterpret_cast<char*>(b + word), kTextBufferWords * 4);
  text.back() = 0;  // always terminated, whatever the block held
  return text;
}
}  // namespace

const char* FoundPlayerId() {
  const DynString* s = FoundIdString();
  return s ? tvStr_Text(s) : "";
}
void SetFoundPlayerId(const char* id) {
  if (DynString* s = FoundIdString()) (void)tvStr_Assign(s, id);
}
std::span<char> MediumText() { return TextBuffer(kMediumEntry, kMediumTextWord); }
std::span<char> CodeText() { return TextBuffer(kCodeEntry, kCodeTextWord); }

// strnlen keeps the scan within the field even when an id fills it without a terminator. An id of
// 3 characters counts as not linked, one of 4 as linked.
bool FacebookLinked() { return strnlen(tvUser.facebookId, sizeof tvUser.facebookId) > 3; }
bool Protected() { return FacebookLinked() || tvUser.emailVerified != 0 || tvUser.phoneVerified != 0; }
const char* UserId() { return Startup_UserId(); }
bool SameId(const char* a, const char* b) { return tvStr_SafeCmpNoCase(a, b) == 0; }

// The kind goes into the notice's own block before the pop-up is requested, so it is in place when
// the notice opens.
void RequestNotice(int32_t kind) {
  SetWord(kAccountNotice, kNoticeKindWord, kind);
  stateblock::RequestPopup(kAccountNotice);
}
void Close(int32_t levels) { LowerScreenTransitionCounts(kPopupContainerStateId, levels); }
void Restart() { Startup_Restart(); }
// Writes both words alike, so unblocking clears whichever of the two was set. A missing or short
// block leaves the button as it was.
void SetBlocked(int32_t button, bool blocked) {
  if (int32_t* b = tvHandler_StateAtLeast(button, kButtonStateWords)) b[kBtnDisabled] = b[kBtnBlocked] = blocked ? 1 : 0;
}
// Depends on the order of the tween states: whatever ranks above kTweenClosed counts as shown.
bool PanelShown(int32_t panel) { return tvPanel_Transition(panel).state > kTweenClosed; }
bool PanelOpen(int32_t panel) { return tvPanel_Transition(panel).state == kTweenOpen; }

// The flag carries the start of a touch over to the frame in which it ends, so the caller keeps it
// between updates and calls this on each of them; a skipped update could miss the start.
bool TapOutside(int32_t touchArea, int32_t blockArea, int32_t* flag, int32_t panel) {
  if (!flag) return false;
  const int32_t* area = tvHandler_StateAtLeast(touchArea, kButtonStateWords);
  const int32_t* block = tvHandler_StateAtLeast(blockArea, kButtonStateWords);
  // Comes before the test for an ended touch, so a touch that begins and ends within one frame is
  // still known to have begun on the area.
  if (area && area[kBtnTreeBegan] != 0) *flag = 1;
  if (tvTouch.ended == 0.0f) return false;
  // A touch that starts on the area and is released beside it finds *flag at 1 and does not count.
  // One that both starts and ends beside it finds 0 and counts, provided the panel is shown and
  // blockArea is not disabled.
  const bool outside = block && block[kBtnEffDisabled] == 0 && *flag == 0 && area && area[kBtnTreeHits] == 0 &&
                       PanelShown(panel);
  *flag = 0;
  return outside;
}

void AttachNotices(int32_t parent) {
  tvState_AttachToParent(kLeaveNoticePanel, parent);
  tvState_AttachToParent(kNoticePanel, parent);
}

// A failed read comes back as an empty string, so callers judge the content or its length and get
// no separate error.
std::string Stored(const char* key) {
  char value[1024];
  return Plat_GetStoredString(key, value, sizeof value) ? std::string(value) : std::string();
}
void Store(const char* key, const char* value) { Plat_SetStoredString(key, value ? value : ""); }

}  // namespace accountflow

namespace accountflowpanels {
namespace {
using namespace accountflow;
constexpr PanelChanges kHC = kPanelHiddenCovered;
constexpr int16_t kB = kButtonBlockWord;

// 1947, 1951 and 1964: the two-button panel slides up from the bottom edge instead of
// scaling.
void SlideStep(const PanelRow&, int32_t* w, int32_t phase) {
  auto* screen = reinterpret_cast<ScreenSizeRecord*>(w + kPanelScreenSize);
  // The holder rests at half the canvas height, which has to be set again only when the screen
  // size differs from the one recorded in the panel's words.
  if (phase != kPhaseCreate && tvGui_ScreenSizeChanged(screen))
    tvPlace_SetY(kSlideHolder, 0.5f * tvSettings.canvasHeight);
  const auto* open = reinterpret_cast<const TimeWindow*>(w + kPanelOpenWindow);
  if (phase == kPhaseUpdate && open->changed) {
    // Starts at zero, so an inset the platform leaves unwritten adds nothing to the travel.
    float insets[4] = {};
    Plat_GetSafeAreaInsets(insets);
    // With a background 800 high and insets[2] at 34, travel is 800 - 350 + 34 = 484; a curve
    // value of 0.5 then puts the body at -242.
    const float travel = tvPlace_Height(kSlideBackground) - 350.0f + insets[2];
    tvPlace_SetY(kSlideBody, -tvObj_EvalAnim(kPanelCurveScale, open->progress) * travel);
  }
}

constexpr int32_t kPop = kPopupContainerStateId;
constexpr auto kScale = PanelMotion::kScale;
// For the three rows that use SlideStep, which moves the body itself; a scale motion would act on
// top of it. These rows also take kPanelWordsWithLayout in place of kPanelWords.
constexpr auto kNoMotion = PanelMotion::kNone;
constexpr auto kDim = PanelDim::kFirstChild;
// Used by the linked card's row alone, which accordingly names 0 as its dim object.
constexpr auto kNoDim = PanelDim::kNone;

// Panel, host, open and cover seconds, motion, curve, moved objects, slide, dim, counts,
// shown on enter, hidden on exit, own step, block words.
constexpr PanelRow kAccountPanels[] = {
    {kFacebookPanel, kPop, 0.5f, 0.25f, kScale, kPanelCurveScale, {34699}, 0, 0, 0, kDim, 34699, {}, 0, 0, nullptr, kPanelWords},
    {kMediumPanel, kPop, 0.5f, 0.25f, kScale, kPanelCurveScale, {34733}, 0, 0, 0, kDim, 34733, {{34731, kB, kHC}}, 34731, 34731, nullptr, kPanelWords},
    {kCodePanel, kPop, 0.5f, 0.25f, kScale, kPanelCurveScale, {34828}, 0, 0, 0, kDim, 34828, {{34826, kB, kHC}}, 34826, 34826, nullptr, kPanelWords},
    {kOtherCardPanel, kPop, 0.5f, 0.25f, kScale, kPanelCurveScale, {34909}, 0, 0, 0, kDim, 34909, {{34908, kB, kHC}}, 34908, 34908, nullptr, kPanelWords},
    {kFacebookSwitchPanel, kPop, 0.5f, 0.25f, kNoMotion, kPanelCurveScale, {}, 0, 0, 0, kDim, kSlideBody, {{35062, kB, kHC}}, 0, 0, SlideStep, kPanelWordsWithLayout},
    {kSameAccountPanel, kPop, 0.5f, 0.25f, kScale, kPanelCurveScale, {34954}, 0, 0, 0, kDim, 34954, {{34953, kB, kHC}}, 34953, 34953, nullptr, kPanelWords},
    {kNewGamePanel, kPop, 0.5f, 0.25f, kNoMotion, kPanelCurveScale, {}, 0, 0, 0, kDim, kSlideBody, {{35062, kB, kHC}}, 0, 0, SlideStep, kPanelWordsWithLayout},
    {kLinkedCardPanel, kPop, 0.5f, 0.25f, kScale, kPanelCurveScale, {34876}, 0, 0, 0, kNoDim, 0, {{34875, kB, kHC}}, 34875, 34875, nullptr, kPanelWords},
    {kSwitchPanel, kPop, 0.5f, 0.25f, kScale, kPanelCurveScale, {34909}, 0, 0, 0, kDim, 34909, {{34908, kB, kHC}}, 34908, 34908, nullptr, kPanelWords},
    {kLeaveNoticePanel, kPop, 0.5f, 0.25f, kNoMotion, kPanelCurveScale, {}, 0, 0, 0, kDim, kSlideBody, {{35062, kB, kHC}}, 0, 0, SlideStep, kPanelWordsWithLayout},
    {kNoticePanel, kPop, 0.5f, 0.25f, kScale, kPanelCurveScale, {35088}, 0, 0, 0, kDim, 35088, {{35086, kB, kHC}}, 0, 0, nullptr, kPanelWords},
    {kRestartPanel, kPop, 0.5f, 0.25f, kScale, kPanelCurveScale, {35104}, 0, 0, 0, kDim, 35104, {{35103, kB, kHC}}, 0, 0, nullptr, kPanelWords},
    {kTourMessagePanel, kPop, 0.5f, 0.25f, kScale, kPanelCurveScale, {35130}, 0, 0, 0, kDim, 35130, {{35129, kB, kHC}}, 0, 0, nullptr, kPanelWords},
};
}  // namespace
}  // namespace accountflowpanels

void AccountFlow_Decls(std::vector<HandlerDecl>& out) {
  // A refused panel table is only logged; the states below are declared either way.
  if (!tvPanel_BuildDecls("account flow", accountflowpanels::kAccountPanels, out)) tvLog_Printf("account: account flow panels refused");
  SecurityDialog_Decls(out);
  AccountNotices_Decls(out);
  FacebookLink_Decls(out);
  RecoveryMedium_Decls(out);
  RecoveryCode_Decls(out);
  AccountSwitch_Decls(out);
}
