/*
 * Runs three small prompts, each a handler state that sets up its objects on enter, reads clicks
 * on update and closes itself through the account flow. In the feedback prompt a chosen answer
 * starts a play time that fades the question out and raises the follow-up buttons, and a follow-up
 * click closes the prompt and reports the answer to analytics. The Game Center prompt starts a
 * sign-in and then polls until it succeeds. The yes/no prompt holds its answer until exit, then
 * publishes it in its own block. The states and their panels are registered together at the end.
 */
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "game/data/feedbacktrigger.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "gui/anim.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/state.h"
#include "gui/style.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "screens/account/accountflow.h"

#include <algorithm>
#include <cstdio>

#include <iterator>
#include <vector>

// The customer feedback prompt (2001), the Game Center sign-in prompt (2004) and the
// yes/no prompt (1999) whose answer its opener reads after it has closed.
namespace promptscreens {
namespace {
using stateblock::Clicked;
constexpr int32_t kChoice = 1999, kGameCenter = 2004;
// Answer and sign-in are both word 10, but of different blocks: 1999 and 2004.
constexpr int32_t kAnswerWord = 10, kResultWord = 11, kSignInWord = 10;

void Close() { accountflow::Close(1); }

// Feedback words; word 10 (the answer row list) stays unused: the rows are read from the
// GUI tree each pass.
enum FeedbackWord : int32_t {
  // The three windows take nine words each: fade 14 to 22, rise 23 to 31, highlight 35 to 43. A
  // new word must not fall inside them.
  kQuestionWord = 11, kRowCountWord = 12, kLastWord = 13, kFadeWindow = 14, kRiseWindow = 23, kPlayTime = 32,
  kPlayTarget = 33, kChosenWord = 34, kHighlightWindow = 35, kHighlightTarget = 44, kHighlightTime = 45,
  kHighlightLength = 47, kFeedbackWords = 48
};
// An answer row's own block.
enum RowWord : int32_t { kRowButton = 2, kRowColour = 3, kRowBright = 4, kRowWords = 5 };
constexpr int32_t kFeedback = 2001, kRowParent = 29923, kMaxRows = 16, kFeedbackCurve = 39, kHighlightCurve = 43;

// The answer rows: the children of 29923 with a block for their words (at most kMaxRows,
// so a looped sibling chain ends).
int32_t FeedbackRows(int32_t* out) {
  int32_t n = 0;
  const GuiObject* parent = tvGui_Object(kRowParent);
  // Only children with a row block raise n, so the guard is what ends a looped chain of other
  // children, after 64 steps.
  for (int32_t c = parent ? parent->firstChild : -1, guard = 0; c > 0 && n < kMaxRows && guard < 4 * kMaxRows; ++guard) {
    if (tvHandler_StateAtLeast(c, kRowWords)) out[n++] = c;
    const GuiObject* o = tvGui_Object(c);
    c = o ? o->nextSibling : -1;
  }
  return n;
}
// Null when the row names no button or the button's block is too small, so callers test the
// result.
int32_t* ButtonOf(int32_t button) { return button > 0 ? tvHandler_StateAtLeast(button, kButtonStateWords) : nullptr; }

// Text 1592 for the two lowest answers, 1591 for the others.
void FollowUpTitle(int32_t chosen) { stateblock::TextIfText(29920, chosen == 0 || chosen == 1 ? 1592 : 1591); }

// The response is the row index plus 2, and 1 when the prompt was closed without an answer: the
// third row, index 2, is sent as 4. The text is about 100 characters at its longest, so it fits
// the buffer.
void SendFeedback(const int32_t* w, int32_t action) {
  char data[160];
  const int32_t chosen = w[kChosenWord];
  std::snprintf(data, sizeof data, "{\"customerFeedbackResponse\":%i ,\"triggerType\":%i,\"postFeedbackAction\":%i}",
                chosen >= 0 ? chosen + 2 : 1, tvFeedbackTriggerType, action);
  SendAnalyticsEvent(271, "desc", data);
}

// A text's colour: its own RGB with a new alpha, or a whole colour.
void TextColour(int32_t id, uint32_t alpha, const uint32_t* rgb) {
  GuiObject* o = tvGui_Object(id);
  // The colour field belongs to text objects, so an object of another type is left untouched.
  if (!o || o->type != kObjText) return;
  const uint32_t old = tvObj_Field<uint32_t>(o, objfield::kTextColour);
  tvObj_SetField<uint32_t>(o, objfield::kTextColour, (alpha << 24) | ((rgb ? *rgb : old) & 0x00FFFFFFu));
  // The colour was written straight into the record, so the change has to be flagged here.
  o->flags |= kObjChanged;
}

// Lands exactly on the target instead of passing it: from 0.95 toward 1 with a step of 0.1 gives
// 1. The step must not be negative.
float StepToward(float value, float target, float step) {
  return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

void FeedbackEnter(int32_t* w) {
  tvObj_Show(29908, 1.0f);
  tvObj_Show(29949, 1.0f);
  tvObj_Show(29966, 1.0f);
  tvObj_Show(29919, 0.0f);
  tvObj_Show(29954, 0.0f);
  tvObj_Show(29960, 0.0f);
  stateblock::TextIfText(29951, w[kQuestionWord]);
  stateblock::TextIfText(29920, 1591);
  stateblock::TextIfText(29969, 920);
  stateblock::TextIfText(29959, 283);
  stateblock::TextIfText(29965, 910);
  int32_t rows[kMaxRows];
  w[kRowCountWord] = FeedbackRows(rows);
  for (int32_t n = 0; n < w[kRowCountWord]; ++n) {
    // Rows stand 220 apart from -331 on, so four rows land at -331, -111, 109 and 329.
    tvPlace_SetX(rows[n], static_cast<float>(n * 220 - 331));
    tvObj_SetScale(rows[n], 1.0f, 1.0f, 1.0f);
    // Not null: FeedbackRows returns only children that have a block of this size.
    int32_t* row = tvHandler_StateAtLeast(rows[n], kRowWords);
    // The last answer blocked the rows: a new opening takes answers again.
    if (int32_t* b = ButtonOf(row[kRowButton])) b[kBtnSelected] = b[kButtonBlockWord] = 0;
    stateblock::SetF(row, kRowBright, 1.0f);
  }
  w[kRiseWindow] = w[kFadeWindow] = 1;
  // With time and target both 0 the play time stands still until an answer raises the target.
  stateblock::SetF(w, kPlayTime, 0.0f);
  w[kPlayTarget] = 0;
  // -1 stands for no answer. Clearing the last word as well makes the first choice count as new,
  // even if it is the row chosen last time.
  w[kLastWord] = w[kChosenWord] = -1;
  stateblock::SetF(w, kHighlightLength, 0.2f);
  stateblock::SetF(w, kHighlightTarget, 0.2f);
}

void FeedbackUpdate(int32_t* w) {
  const float dt = tvTween_ElapsedTime();
  // 1. The follow-up actions close the prompt and report.
  int32_t action = -1;
  if (Clicked(29961)) {
    action = 2;
  } else if (Clicked(29967)) {
    action = 0;
  } else if (Clicked(29955)) {
    OpenSupportFaq(-1, "", 0);
    action = 1;
  }
  // The pass goes on after closing, so the animation steps below still run once more.
  if (action >= 0) {
    Close();
    SendFeedback(w, action);
  }
  // 2. The answers: once one is chosen the others are blocked.
  int32_t rows[kMaxRows];
  const int32_t count = FeedbackRows(rows);
  // Selections are gathered before the rows are handled, so rows ahead of the selected one dim in
  // the same pass. After a fresh click, rows already passed in the loop start to dim on the next
  // pass.
  bool anySelected = false;
  for (int32_t n = 0; n < count; ++n) {
    const int32_t* b = ButtonOf(tvHandler_StateAtLeast(rows[n], kRowWords)[kRowButton]);
    anySelected = anySelected || (b && b[kBtnSelected] != 0);
  }
  for (int32_t n = 0; n < count; ++n) {
    int32_t* row = tvHandler_StateAtLeast(rows[n], kRowWords);
    int32_t* b = ButtonOf(row[kRowButton]);
    float bright = stateblock::F(row, kRowBright);
    if (b) {
      // The block goes on each row that has a button, the chosen one included, so an answer cannot
      // be changed while the prompt stays open.
      if (w[kChosenWord] >= 0) b[kButtonBlockWord] = 1;
      if (b[kBtnClicked] != 0 && w[kChosenWord] < 0) {
        tvButton_SetSelectedExclusive(row[kRowButton], 1);
        anySelected = true;
      }
    }
    if (b && (b[kBtnSelected] != 0 || b[kBtnPressed] != 0)) {
      bright = 1.0f;
      if (b[kBtnSelected] != 0) {
        // The 1 set here is doubled to 2 in step 3 of the same pass, where 0 stays 0 and 2 is
        // capped. Play time therefore runs to 2, beyond the ends of both windows at 0.8 and 1.
        if (w[kPlayTarget] == 0) w[kPlayTarget] = 1;
        w[kChosenWord] = n;
        // A selected button stays selected, so this test restarts the highlight once for a new
        // choice rather than on each pass.
        if (w[kLastWord] != n) {
          stateblock::SetF(w, kHighlightTime, 0.0f);
          w[kLastWord] = n;
        }
      }
    } else if (anySelected) {
      // With an elapsed time of 0.02 the brightness drops by 0.12 a pass. A row that is pressed or
      // selected goes back to full brightness above.
      bright = std::max(0.0f, bright - 6.0f * dt);
    }
    stateblock::SetF(row, kRowBright, bright);
    // Maps brightness 0 to 1 onto alpha 127 to 255, so a dimmed row stays half visible: 0.5 gives
    // 191.
    const uint32_t alpha = static_cast<uint32_t>(127.0f + std::clamp(bright, 0.0f, 1.0f) * 128.0f);
    if (row[kRowColour] > 0) tvObj_SetImageColour(row[kRowColour], (alpha << 24) | 0x00FFFFFFu);
  }
  // 3. The question and close mark shrink and fade over [0, 0.8] of the play time.
  w[kPlayTarget] = std::min(w[kPlayTarget] * 2, 2);
  // Read once, before step 5 advances it, so the fade and the rise work from the same moment.
  const float play = stateblock::F(w, kPlayTime);
  TimeWindow* fade = stateblock::Window(w, kFadeWindow);
  if (tvTween_UpdateWindow(fade, play, 0.0f, 0.8f)) {
    const float s = 1.0f - tvObj_EvalAnim(kFeedbackCurve, fade->progress);
    // The clamp keeps the alpha within a byte even where the curve leaves 0 to 1, while the scale
    // takes the curve's value as it is. A curve value of 0.25 gives a scale of 0.75 and alpha 191.
    const uint32_t a = static_cast<uint32_t>(255.0f * std::clamp(s, 0.0f, 1.0f));
    tvObj_SetScale(29949, s, s, 1.0f);
    tvObj_SetScale(29966, s, s, 1.0f);
    constexpr uint32_t kCloseRgb = 0x0080A0A0u;
    TextColour(29951, a, nullptr);
    TextColour(29969, a, &kCloseRgb);
    tvObj_Show(29949, fade->progress < 1.0f ? 1.0f : 0.0f);
    tvObj_Show(29966, fade->progress < 1.0f ? 1.0f : 0.0f);
  }
  // 4. The follow-up buttons rise in over [0, 1].
  TimeWindow* rise = stateblock::Window(w, kRiseWindow);
  if (tvTween_UpdateWindow(rise, play, 0.0f, 1.0f)) {
    const float c = tvObj_EvalAnim(kFeedbackCurve, rise->progress);
    for (int32_t id : {29919, 29954, 29960}) {
      tvObj_Show(id, rise->progress > 0.0f ? 1.0f : 0.0f);
      tvObj_SetScale(id, c, c, 1.0f);
    }
    FollowUpTitle(w[kChosenWord]);
    // At curve 0 the object sits at -250, at 0.5 at -75 and at 1 at its resting place, 100.
    tvPlace_SetY(29921, 100.0f - 350.0f * (1.0f - c));
    tvPlace_SetY(29916, 100.0f - 350.0f * (1.0f - c));
  }
  // 5. Play time and the highlight of a newly chosen answer.
  stateblock::SetF(w, kPlayTime, StepToward(play, static_cast<float>(w[kPlayTarget]), dt));
  TimeWindow* highlight = stateblock::Window(w, kHighlightWindow);
  const float hTime = stateblock::F(w, kHighlightTime);
  if (tvTween_UpdateWindow(highlight, hTime, 0.0f, stateblock::F(w, kHighlightLength))) {
    const float c = tvObj_EvalAnim(kHighlightCurve, highlight->progress);
    // The rise above scales 29919 too. When both windows update in one pass, this later call
    // decides its size.
    tvObj_SetScale(29919, c, c, 1.0f);
    // The choice above resets the highlight time before it is read here, so a new answer is seen
    // at time 0 and the title can change as its highlight begins.
    if (hTime <= 0.0f) {
      FollowUpTitle(w[kChosenWord]);
      stateblock::SetF(w, kHighlightTarget, 0.2f);
    }
  }
  stateblock::SetF(w, kHighlightTime, StepToward(hTime, stateblock::F(w, kHighlightTarget), dt));
}

void RunFeedbackPrompt(int32_t id, const void*) {
  tvHandler_Enter(id);
  // Without a large enough block the prompt's own work is skipped, but the children still run and
  // the exit still hides the root.
  int32_t* w = tvHandler_StateAtLeast(tvHandler_CurrentId(), kFeedbackWords);
  if (w && HandlerPhase == kPhaseEnter) FeedbackEnter(w);
  if (w && HandlerPhase == kPhaseUpdate) FeedbackUpdate(w);
  if (HandlerPhase == kPhaseExit) tvObj_Show(29908, 0.0f);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

void RunGameCenterPrompt(int32_t id, const void*) {
  tvHandler_Enter(id);
  const int32_t self = tvHandler_CurrentId();
  if (HandlerPhase == kPhaseEnter) {
    const bool debug = tvSettings.debugFlag != 0.0f;
    stateblock::TextIfText(35376, 1718);
    stateblock::TextIfText(35391, debug ? 760 : 759);
    SetObjectTextureByName(35390, debug ? "tex/cache/icons/playstoreicon.tga" : "tex/cache/icons/gamecenter128.tga",
                           nullptr, 0, 1.0f);
    // Clears a selection left from an earlier opening.
    if (int32_t* b = tvHandler_StateAtLeast(35382, kButtonStateWords)) b[kBtnSelected] = 0;
    stateblock::TextIfText(35380, 1719);
    stateblock::SetWord(self, kSignInWord, 0);
  }
  if (HandlerPhase == kPhaseUpdate) {
    if (Clicked(35393)) {
      Close();
    } else if (Clicked(35382)) {
      Plat_GameCenterLogin();
      stateblock::SetWord(self, kSignInWord, 1);
    }
    // The word is tested first, so a player who is already signed in does not see the prompt close
    // before pressing the button. The login result is polled on each update pass after the click.
    if (stateblock::Word(self, kSignInWord) != 0 && Plat_IsGameCenterLoggedIn()) {
      Close();
      stateblock::SetWord(self, kSignInWord, 0);
    }
  }
  tvHandler_Leave();
}

// The click is kept in the answer word and copied to the result word on exit, so the result reads
// 0 while the prompt is open. A 0 afterwards means either the 29891 button or a close without a
// choice. Entering clears both words, so the opener has to read the result before the next
// opening.
void RunChoicePrompt(int32_t id, const void*) {
  tvHandler_Enter(id);
  const int32_t self = tvHandler_CurrentId();
  if (HandlerPhase == kPhaseEnter) {
    tvObj_Show(29881, 1.0f);
    stateblock::SetWord(self, kAnswerWord, 0);
    stateblock::SetWord(self, kResultWord, 0);
    tvObj_Show(29887, 1.0f);
    tvObj_Show(29888, 0.0f);
    tvObj_Show(29889, 0.0f);
    stateblock::TextIfText(29887, 822);
    stateblock::TextIfText(29898, 30);
    stateblock::TextIfText(29907, 976);
  }
  if (HandlerPhase == kPhaseUpdate) {
    if (Clicked(29891)) {
      stateblock::SetWord(self, kAnswerWord, 0);
      Close();
    } else if (Clicked(29900)) {
      stateblock::SetWord(self, kAnswerWord, 1);
      Close();
    }
  }
  if (HandlerPhase == kPhaseExit) {
    stateblock::SetWord(self, kResultWord, stateblock::Word(self, kAnswerWord));
    tvObj_Show(29881, 0.0f);
  }
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(self);
  tvHandler_Leave();
}

// The 2000 and 1998 rows name 29908 and 29881, the same objects the feedback and yes/no handlers
// show on enter and hide on exit.
constexpr PanelRow kPromptPanels[] = {
    {2000, kPopupContainerStateId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {29909}, 0, 0, 0,
     PanelDim::kLayer0, 29909, {{29908, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords},
    {2003, kPopupContainerStateId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {35371}, 0, 0, 0,
     PanelDim::kNone, 0, {{35370, kButtonBlockWord, kPanelHiddenCovered}}, 35370, 35370, nullptr, kPanelWords},
    {1998, kPopupContainerStateId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {29882}, 0, 0, 0,
     PanelDim::kLayer0, 29882, {{29881, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords},
};
// The last number is the block size in bytes: 44 is 11 words, just enough for word 10, and 48 is
// 12 words, for words 10 and 11. A new word needs a larger size here.
const HandlerDecl kPromptStates[] = {
    {kFeedback, RunFeedbackPrompt, nullptr, kFeedbackWords * 4},
    {kGameCenter, RunGameCenterPrompt, nullptr, 44},
    {kChoice, RunChoicePrompt, nullptr, 48},
};
}  // namespace
}  // namespace promptscreens

void Prompts_Decls(std::vector<HandlerDecl>& out) {
  out.insert(out.end(), std::begin(promptscreens::kPromptStates), std::end(promptscreens::kPromptStates));
  // The states are already added at this point, so refused panels are logged and the handlers stay
  // registered without them.
  if (!tvPanel_BuildDecls("prompts", promptscreens::kPromptPanels, out)) tvLog_Printf("account: prompt panels refused");
}
