#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/state.h"

#include <iterator>
#include <vector>

// The Game Center sign-in prompt (2004) and the yes/no prompt (1999) whose answer its
// opener reads after it has closed.
namespace promptscreens {
namespace {
using stateblock::Clicked;
constexpr int32_t kChoice = 1999, kGameCenter = 2004;
constexpr int32_t kAnswerWord = 10, kResultWord = 11, kSignInWord = 10;

void FText(int32_t object, int32_t text) {
  const GuiObject* o = tvGui_Object(object);
  if (o && o->type == kObjText) tvObj_SetText(object, tvGameText(text), 0);
}
void Close() { LowerScreenTransitionCounts(kPopupContainerStateId, 1); }

void RunGameCenterPrompt(int32_t id, const void*) {
  tvHandler_Enter(id);
  const int32_t self = tvHandler_CurrentId();
  if (HandlerPhase == kPhaseEnter) {
    const bool debug = tvSettings.debugFlag != 0.0f;
    FText(35376, 1718);
    FText(35391, debug ? 760 : 759);
    SetObjectTextureByName(35390, debug ? "tex/cache/icons/playstoreicon.tga" : "tex/cache/icons/gamecenter128.tga",
                           nullptr, 0, 1.0f);
    if (int32_t* b = tvHandler_StateAtLeast(35382, kButtonStateWords)) b[kBtnSelected] = 0;
    FText(35380, 1719);
    stateblock::SetWord(self, kSignInWord, 0);
  }
  if (HandlerPhase == kPhaseUpdate) {
    if (Clicked(35393)) {
      Close();
    } else if (Clicked(35382)) {
      Plat_GameCenterLogin();
      stateblock::SetWord(self, kSignInWord, 1);
    }
    if (stateblock::Word(self, kSignInWord) != 0 && Plat_IsGameCenterLoggedIn()) {
      Close();
      stateblock::SetWord(self, kSignInWord, 0);
    }
  }
  tvHandler_Leave();
}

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
    FText(29887, 822);
    FText(29898, 30);
    FText(29907, 976);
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

constexpr PanelRow kPromptPanels[] = {
    {2003, kPopupContainerStateId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {35371}, 0, 0, 0,
     PanelDim::kNone, 0, {{35370, kButtonBlockWord, kPanelHiddenCovered}}, 35370, 35370, nullptr, kPanelWords},
    {1998, kPopupContainerStateId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {29882}, 0, 0, 0,
     PanelDim::kLayer0, 29882, {{29881, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords},
};
const HandlerDecl kPromptStates[] = {
    {kGameCenter, RunGameCenterPrompt, nullptr, 44},
    {kChoice, RunChoicePrompt, nullptr, 48},
};
}  // namespace
}  // namespace promptscreens

void Prompts_Decls(std::vector<HandlerDecl>& out) {
  out.insert(out.end(), std::begin(promptscreens::kPromptStates), std::end(promptscreens::kPromptStates));
  if (!tvPanel_BuildDecls("prompts", promptscreens::kPromptPanels, out)) tvLog_Printf("account: prompt panels refused");
}
