/*
 * Handles a set of pop-up notices, one phase-driven handler per state, declared in a table that
 * AccountNotices_Decls appends to the caller's list. On enter a handler fills its texts by game
 * text id, on update it reads its buttons and closes, requests another pop-up or restarts, and
 * those that show a root on enter hide it on exit. The account notices choose their wording from
 * state kept elsewhere: the medium flags of the medium entry, the shared medium text, the flow's
 * mode. That state has to be in place before a notice enters, because the texts are filled just
 * once.
 */
#include "screens/account/accountflow.h"

#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/popup.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"

#include <iterator>

// The account flow's notices (1950 same medium, 1965 leave the flow, 1967 numbered notices)
// and two general message pop-ups (1969 restart, 1971 tour message).
namespace accountnotices {
namespace {
using namespace accountflow;
using stateblock::Clicked;
using stateblock::Text;

// Sizes in 32-bit words. The table at the end multiplies them by 4 for bytes, and the handlers
// that use their block ask for the same number, so a new word means raising the constant, not just
// one of its uses.
constexpr int32_t kAccountNoticeWords = 16, kNoticeWords = 12;
constexpr int32_t kTapBeganWord = 10;  // of 1965 and 1967

// With neither flag set the notices use a third wording. Where the wording depends on both flags
// Facebook is tested first, so it wins if both are set.
bool FacebookMedium() { return Word(kMediumEntry, kFacebookMediumWord) != 0; }
bool EmailMedium() { return Word(kMediumEntry, kEmailMediumWord) != 0; }
// Returns a pointer into the span's own buffer, not a copy, and an empty literal when there is no
// buffer, so callers can pass the result on without a null test.
const char* Medium() {
  const std::span<char> text = MediumText();
  return text.empty() ? "" : text.data();
}

// 1950: the medium entered already protects this account.
void RunSameAccountNotice(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseEnter) {
    Text(34962, 1831);
    Text(34964, FacebookMedium() ? 1888 : EmailMedium() ? 1810 : 1809);
    tvObj_SetText(34966, Medium(), 0);  // for Facebook, the player's name
    Text(34968, 1811);
    Text(34975, 593);
    Text(34982, 1779);
  }
  if (HandlerPhase == kPhaseUpdate) {
    // The argument is the number of pop-up levels to leave: 2 takes the pop-up beneath along, 1
    // returns to it.
    if (Clicked(34970)) Close(2);
    else if (Clicked(34977)) Close(1);
  }
  tvHandler_Leave();
}

// 1965: leave the account flow; its second button closes the whole pop-up layer.
void RunLeaveAccountFlowNotice(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_StateAtLeast(tvHandler_CurrentId(), kNoticeWords);
  if (HandlerPhase == kPhaseEnter) {
    tvObj_Show(35062, 1.0f);
    tvObj_Show(35071, 1.0f);
    // Mode 2 is tested before protection: a player who is loading an account reads 1834 even when
    // the current one is protected. In the other modes Protected() picks between 1861 and 1836.
    Text(35071, Mode() == 2 ? 1834 : Protected() ? 1861 : 1836);
    Text(35085, 996);
    Text(35078, 1856);
  }
  if (HandlerPhase == kPhaseUpdate && w) {
    // The tap test comes first in the chain, so it runs on every update and can keep its
    // start-of-tap word current. The chain also limits an update to one action. A click on 35073
    // is ignored while PanelOpen says the panel is not open.
    if (TapOutside(kSlideBackground, kSlideBackground, &w[kTapBeganWord], kLeaveNoticePanel)) Close(1);
    else if (Clicked(35080)) stateblock::RequestPopup(0);
    else if (Clicked(35073) && PanelOpen(kLeaveNoticePanel)) Close(1);
  }
  if (HandlerPhase == kPhaseExit) tvObj_Show(35062, 0.0f);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

// The body's text colour is the prototype's first text colour.
void CopyBodyColour(int32_t prototype) {
  const GuiObject* from = tvObj_RecordOfType(prototype, kObjText, "notice colour");
  GuiObject* to = tvObj_RecordOfType(35094, kObjText, "notice colour");
  // If either object is missing or is not a text, the body keeps the colour it had. The field is
  // written straight into the record, so the object has to be marked as changed by hand
  // afterwards.
  if (!from || !to) return;
  tvObj_SetField(to, objfield::kTextColour, tvObj_Field<uint32_t>(from, objfield::kTextColour));
  tvObj_MarkChanged(35094);
}

// kLight and kWarning are ids of text objects whose colour is borrowed, not colour values. An
// unknown kind blanks all three texts, so no wording of an earlier notice stays on screen.
void FillAccountNotice(int32_t kind) {
  constexpr int32_t kTitle = 35093, kBody = 35094, kExtra = 35095, kLight = 235, kWarning = 227;
  switch (kind) {
    case kNoticeNoAccount:
      Text(kTitle, FacebookMedium() ? 1865 : EmailMedium() ? 1827 : 1828);
      tvObj_SetText(kBody, Medium(), 0);
      CopyBodyColour(kLight);
      break;
    case kNoticeBadEmail:
    case kNoticeBadPhone:
      Text(kTitle, kind == kNoticeBadEmail ? 1866 : 1867);
      tvObj_SetText(kBody, Medium(), 0);
      CopyBodyColour(kWarning);
      if (kind == kNoticeBadEmail) Text(kExtra, 1873);
      else tvObj_SetText(kExtra, "", 0);
      break;
    case kNoticeBadCode:
    case kNoticeUnprotectedNewGame:
    case kNoticeDailyLimit:
      tvObj_SetText(kTitle, "", 0);
      // The last two lines belong to kNoticeDailyLimit, the one kind left at that point: 1890 for
      // e-mail, 1889 otherwise.
      Text(kBody, kind == kNoticeBadCode              ? 1782
                  : kind == kNoticeUnprotectedNewGame ? 1878
                  : EmailMedium()                     ? 1890
                                                      : 1889);
      CopyBodyColour(kLight);
      tvObj_SetText(kExtra, "", 0);
      break;
    default:
      for (int32_t text : {kTitle, kBody, kExtra}) tvObj_SetText(text, "", 0);
      break;
  }
}

// 1967: a numbered notice; kind 1 through Facebook also logs the player out of Facebook
// and leaves the Facebook pop-up with it.
void RunAccountNotice(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_StateAtLeast(tvHandler_CurrentId(), kAccountNoticeWords);
  if (HandlerPhase == kPhaseEnter && w) {
    tvObj_Show(35086, 1.0f);
    tvObj_Show(35093, 1.0f);
    // The opener must have written the kind before this phase. The word is read again when the
    // button is pressed, so it has to keep its value while the notice is up.
    FillAccountNotice(w[kNoticeKindWord]);
    Text(35102, 30);
  }
  if (HandlerPhase == kPhaseUpdate && w) {
    // A tap outside leaves by one level whatever the kind; the Facebook logout and the second
    // level belong to the button.
    if (TapOutside(35090, 35090, &w[kTapBeganWord], kNoticePanel)) {
      Close(1);
    } else if (Clicked(35097)) {
      if (FacebookMedium() && w[kNoticeKindWord] == kNoticeNoAccount) {
        Plat_LogoutFacebook(nullptr);
        Close(2);
      } else {
        Close(1);
      }
    }
  }
  if (HandlerPhase == kPhaseExit) tvObj_Show(35086, 0.0f);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

// 1969: the second button restarts the game.
void RunRestartPrompt(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseEnter) {
    tvObj_Show(35103, 1.0f);
    Text(35112, 2218);
    Text(35114, 2192);
    Text(35128, 2193);
    Text(35121, 30);
  }
  if (HandlerPhase == kPhaseUpdate) {
    if (Clicked(35116)) Close(1);
    else if (Clicked(35123)) Restart();
  }
  if (HandlerPhase == kPhaseExit) tvObj_Show(35103, 0.0f);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

// 1971: a message about the tour of word 10; the tour's name is data, so the game text
// that frames it goes through the checked formatter.
void RunTourMessage(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseEnter) {
    tvObj_Show(35129, 1.0f);
    Text(35138, 2217);
    const int32_t tour = Word(kTourMessage, kTourMessageTourWord);
    // An unknown tour is logged and the message is still shown, with an empty name in the frame
    // text.
    const TourRow* row = tvTours.tours.Get(tour);
    if (!row) tvLog_Printf("tour message: no tour %d", tour);
    char body[1024];
    (void)tvStr_Format(std::span<char>(body), tvGameText(2891), row ? tvStr_Text(&row->name) : "");
    tvObj_SetText(35140, body, 0);
    Text(35147, 265);
  }
  if (HandlerPhase == kPhaseUpdate && Clicked(35142)) Close(1);
  if (HandlerPhase == kPhaseExit) tvObj_Show(35129, 0.0f);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

const HandlerDecl kNoticeStates[] = {
    {kSameAccountNotice, RunSameAccountNotice, nullptr, kNoticeWords * 4},
    {kLeaveFlowNotice, RunLeaveAccountFlowNotice, nullptr, kNoticeWords * 4},
    {kAccountNotice, RunAccountNotice, nullptr, kAccountNoticeWords * 4},
    {kRestartPrompt, RunRestartPrompt, nullptr, kNoticeWords * 4},
    {kTourMessage, RunTourMessage, nullptr, kNoticeWords * 4},
};
}  // namespace
}  // namespace accountnotices

// The entries are copied to the end of the list, and those already in it keep their order.
void AccountNotices_Decls(std::vector<HandlerDecl>& out) {
  out.insert(out.end(), std::begin(accountnotices::kNoticeStates), std::end(accountnotices::kNoticeStates));
}
