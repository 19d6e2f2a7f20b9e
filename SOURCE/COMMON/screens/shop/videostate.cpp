/*
 * Plays one rewarded video and leads back to the home screen. On enter, the ad sources switched on
 * in the settings are tried in order of weight, and the one that starts is kept in the handler's
 * state word. Each update polls that source, or waits for the click on the pop-up when no source
 * had a video. The state word then goes to finished, so that a result or click is acted on once.
 * The reward depends on the backend call made in the update.
 */
#include "screens/shop/videostate.h"

#include "engine/handler.h"
#include "engine/plat.h"
#include "game/data/gamedata.h"
#include "game/data/stateblock.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/rewardedvideo.h"
#include "screens/account/messages.h"

#include <string>

namespace videostate {
namespace {

// The settings that weigh the two ad sources (0 off).
constexpr int32_t kFirstWeight = 72, kSecondWeight = 73;
// Left without its closing brace: each sender appends the provider field and the brace, or the
// brace alone.
constexpr const char* kTrigger = "{\"triggerTypeCode\":1,\"triggerTypeDescription\":\"MainMenuButton\"";

struct Source {
  int32_t state;
  const char* provider;  // in the analytics events
  const char* category;  // the backend's "CreditSourceCategory"
};
constexpr Source kFirst{kFirstSource, "Supersonic", "SuperSonicAds"};
constexpr Source kSecond{kSecondSource, "UnityAds", "UnityAds"};

void SendEvent(int32_t code, const std::string& data) { SendAnalyticsEvent(code, "desc", data.c_str()); }

// Returns false before anything is shown, sent or stored, so that Enter can go on to the next
// source.
bool TryShow(const Source& s, int32_t* w) {
  if (s.state == kFirstSource) {
    if (Plat_IsRewardedVideoAvailable() <= 0) return false;
    Plat_ShowRewardedVideo(0);
    // The cap is reported once a shown video may have reached it.
    stateblock::SetWord(kCanShowRewardedVideoId, videocount::kCapReport, 1);
  } else {
    if (Plat_IsAltVideoAvailable() <= 0) return false;
    Plat_ShowAltVideo(0);
  }
  SendEvent(96, std::string(kTrigger) + ",\"adProvider\":\"" + s.provider + "\"}");
  w[kState] = s.state;
  return true;
}

void Enter(int32_t* w) {
  tvObj_Show(kHiddenObject, 0.0f);
  w[kOpen] = 1;
  const float first = tvSetting(kFirstWeight), second = tvSetting(kSecondWeight);
  const Source* order[2] = {nullptr, nullptr};
  int32_t n = 0;
  // The heavier source goes first and a tie keeps the first one ahead: weights 30 and 70 try the
  // second then the first, 50 and 50 the first then the second. A weight of 0 or less leaves its
  // source out.
  if (first > 0.0f && second > 0.0f && first < second) {
    order[n++] = &kSecond;
    order[n++] = &kFirst;
  } else {
    if (first > 0.0f) order[n++] = &kFirst;
    if (second > 0.0f) order[n++] = &kSecond;
  }
  for (int32_t i = 0; i < n; ++i)
    if (TryShow(*order[i], w)) return;
  // Reached when both sources are off as well as when neither has a video ready.
  w[kState] = kNoVideo;
  stateblock::RequestPopup(kNoVideoPopup);
  SendEvent(139, std::string(kTrigger) + "}");
}

void Update(int32_t* w) {
  if (w[kState] == kFirstSource || w[kState] == kSecondSource) {
    const Source& s = w[kState] == kFirstSource ? kFirst : kSecond;
    const int32_t result = s.state == kFirstSource ? Plat_GetRewardedVideoResult() : Plat_GetAltVideoResult();
    // 0 means no result yet, so the poll goes on; any other value ends the state, but only a
    // positive one earns the reward.
    if (result == 0) return;
    // Closed before the end: no reward, nothing sent.
    if (result > 0) {
      SendEvent(227, std::string(kTrigger) + ",\"adProvider\":\"" + s.provider + "\"}");
      SendRegisterVideoAdImpression(s.category);
    }
    stateblock::RequestScreen(kHome);
    w[kState] = kFinished;
  } else if (w[kState] == kNoVideo && stateblock::Clicked(messagebox::kMainButton)) {
    stateblock::RequestScreen(kHome);
    stateblock::RequestPopup(0);
    w[kState] = kFinished;
  }
}

void Exit(int32_t* w) {
  tvObj_Show(kHiddenObject, 0.0f);
  w[kOpen] = 0;
}

void RunVideoState(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) Enter(w);
  if (HandlerPhase == kPhaseUpdate) Update(w);
  if (HandlerPhase == kPhaseExit) Exit(w);
  tvState_RunChildren(id);
}

}  // namespace
}  // namespace videostate

void VideoState_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({kVideoStateId, videostate::RunVideoState, nullptr, videostate::kWords * 4});
}
