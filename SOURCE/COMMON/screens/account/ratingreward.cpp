/*
 * Shows two variants of a pop-up that asks the player to rate the game for a reward. On enter a
 * global value picks the layout, and it can also dismiss the pop-up or, for the first variant,
 * pass on to the second. The rate button of both goes through CollectReward, which opens the store
 * page, sends the reward call and closes the pop-up without waiting; the reply is found later
 * through the call id left in tvUserPoll. The other button just clears the pop-up request.
 */
#include "engine/plat.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/state.h"
#include "net/backend/backend.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

// The two rate-the-game pop-ups (1894, and 1896 that tells the server "Android"); their
// body panels 1893 and 1895 are the shop's.
namespace ratingscreens {
namespace {
using stateblock::Clicked;
using stateblock::RequestPopup;
constexpr int32_t kRating = 1894, kRatingAlt = 1896, kStorePlatform = 3;

// A layout global read only when the table holds it; a bad value counts as 0.
int32_t LayoutGlobal(int32_t id, int32_t needed) {
  float v = 0.0f;
  // A short table, a missing id or a value that is not finite gives 0, the default layout. A value
  // of 2e9 or beyond, either way, gives 5, which no caller has a case for, and so never reaches
  // the integer cast, where it might not fit. Fractions are cut: 2.9 gives 2.
  if (tvGlobalValue_Count() < needed || !tvGlobalValue_Find(id, &v) || !std::isfinite(v)) return 0;
  if (v >= 2.0e9f || v <= -2.0e9f) return 5;
  return static_cast<int32_t>(v);
}

// The rate button: the store page, then the reward call whose reply the user poller reads.
void CollectReward(bool android) {
  Plat_OpenStorePage(kStorePlatform);
  // The data has to be set before the call that carries it, and the call's third argument is 1
  // just when there is data.
  if (android) SetCallData("\"Platform\":\"Android\"");
  const int32_t call = SendServiceCall("User", "CollectRatingReward", android ? 1 : 0, 1);
  // A result of 0 or less leaves the poller's previous id alone. The pop-up closes either way.
  if (call > 0) tvUserPoll.callId = call;
  RequestPopup(0);
}

void RunRatingReward(int32_t id, const void*) {
  tvHandler_Enter(id);
  bool stop = false;
  if (HandlerPhase == kPhaseEnter) {
    // Layout 0 shows 35183 and 35202, while 1 and 2 show 35186 and differ in 35191. Layouts 3 and
    // 4 leave at once, and another value keeps the objects as they stand.
    switch (const int32_t layout = LayoutGlobal(116, 117)) {
      case 0:
      case 1:
      case 2:
        tvObj_Show(35183, layout == 0 ? 1.0f : 0.0f);
        tvObj_Show(35202, layout == 0 ? 1.0f : 0.0f);
        tvObj_Show(35186, layout == 0 ? 0.0f : 1.0f);
        if (layout != 0) tvObj_Show(35191, layout == 1 ? 1.0f : 0.0f);
        tvPlace_SetY(35197, layout == 0 ? -10.0f : 80.0f);
        tvPlace_SetY(35208, layout == 0 ? -409.0f : -319.0f);
        break;
      case 3:
      case 4:
        RequestPopup(layout == 3 ? 0 : kRatingAlt);
        // Keeps the rest of this enter from showing the root, and the children from running, for a
        // pop-up that is already being left.
        stop = true;
        break;
      default:
        break;
    }
    if (!stop) {
      tvObj_Show(35178, 1.0f);
      stateblock::TextIfText(35185, 772);
      stateblock::TextIfText(35190, 772);
      stateblock::TextIfText(35218, 773);
      stateblock::TextIfText(35209, 774);
      // The coin line is built just when its object exists and is a text. A setting that is not
      // finite shows as 0, since casting it to an integer would be undefined; snprintf cuts the
      // line to fit the buffer.
      if (const GuiObject* o = tvGui_Object(35201); o && o->type == kObjText) {
        const float coins = tvSetting(6);
        char text[160];
        snprintf(text, sizeof text, "%s%s",
                 FormatNumberWithSeparators(std::isfinite(coins) ? static_cast<int64_t>(coins) : 0),
                 InlineIconText(0));
        tvObj_SetText(35201, text, 0);
      }
    }
  }
  if (HandlerPhase == kPhaseUpdate) {
    if (Clicked(35211)) CollectReward(false);
    else if (Clicked(35220)) RequestPopup(0);
  }
  if (HandlerPhase == kPhaseExit) tvObj_Show(35178, 0.0f);
  if (HandlerPhase != kPhaseCreate && !stop) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

void RunRatingRewardAlt(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseEnter) {
    // A table this short is treated like layout 0.
    if (tvGlobalValue_Count() < 120) {
      tvObj_Show(35238, 1.0f);
    } else {
      const int32_t layout = LayoutGlobal(120, 120);
      if (layout == 0 || layout == 1) tvObj_Show(35238, layout == 0 ? 1.0f : 0.0f);
      if (layout == 2) RequestPopup(0);
    }
    tvObj_Show(35228, 1.0f);
    stateblock::TextIfText(35237, 772);
    stateblock::TextIfText(35254, 773);
    stateblock::TextIfText(35263, 606);
    stateblock::TextIfText(35245, 1005);
  }
  if (HandlerPhase == kPhaseUpdate) {
    if (Clicked(35247)) CollectReward(true);
    else if (Clicked(35256)) RequestPopup(0);
  }
  if (HandlerPhase == kPhaseExit) tvObj_Show(35228, 0.0f);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

// 40 bytes are ten words; neither handler keeps anything of its own there.
const HandlerDecl kRatingStates[] = {
    {kRating, RunRatingReward, nullptr, 40},
    {kRatingAlt, RunRatingRewardAlt, nullptr, 40},
};
}  // namespace
}  // namespace ratingscreens

void RatingReward_Decls(std::vector<HandlerDecl>& out) {
  out.insert(out.end(), std::begin(ratingscreens::kRatingStates), std::end(ratingscreens::kRatingStates));
}
