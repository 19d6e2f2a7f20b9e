#include "screens/clan/share.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/schedule.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "game/match/matchstates.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/panel.h"
#include "gui/state.h"
#include "net/backend/clans.h"
#include "net/backend/share.h"
#include "screens/clan/boxes.h"
#include "screens/clan/clanscreens.h"

namespace clanshare {
namespace {
namespace sb = stateblock;
namespace cs = clanscreens;

void Close() { LowerScreenTransitionCounts(kPopupContainerStateId, 1); }
void SetDisabled(int32_t button, bool on) { sb::SetWord(button, kBtnDisabled, on ? 1 : 0); }
bool Disabled(int32_t button) { return sb::Word(button, kBtnDisabled) != 0; }

void HubEnter(int32_t id, const int32_t* w) {
  tvState_AttachToParent(kShareBoxPanel, id);
  tvState_AttachToParent(cs::kBoxPanel2053, id);
  tvObj_Show(kHubRoot, 1.0f);
  sb::TextIfText(kHubTitle, kTextHubTitle);
  sb::TextIfText(kRecordLabel, kTextRecord);
  sb::TextIfText(kChatLabel, w[share::kHubLabelWord] ? kTextShared : kTextShare);
  RequestChatEligibility(tvStr_Text(&tvUserClan.clanId));
}

// The recording: refused while the platform cannot record (the notice says why), else
// through the sign-in, else the replay screen's recording flow.
void Record() {
  if (Disabled(kRecordButton)) {
    sb::RequestPopup(clanboxes::kRecordingNotice);
  } else if (!Plat_IsGameCenterLoggedIn()) {
    sb::RequestPopup(kSignInPrompt);
  } else {
    sb::SetWord(matchid::kTurnSetUp, kRecordRequestWord, 1);
    sb::SetWord(share::kScreen, share::kShareVideo, 0);
    sb::SetWord(share::kSidePanel, share::kPanelOpen, 0);
    sb::SetWord(share::kScreen, share::kNext, share::kReplay);  // the share screen goes on to the replay
    Close();
  }
}

// Into the clan chat: a barred or spent button explains the ban (nothing more once the
// replay went); the switched-off clans and chat show their notices.
void ShareToChat(int32_t now) {
  if (ClanChatShareStopped(Disabled(kChatButton), now)) return;
  sb::SetWord(kShareBox, kShareKindWord, kShareReplay);
  sb::RequestPopup(kShareBox);
}

void HubUpdate(int32_t* w) {
  const bool available = Plat_IsScreenRecordingAvailable() != 0;
  if (sb::Clicked(kHubClose)) Close();
  SetDisabled(kRecordButton, !available);
  const int32_t now = GetServerTime();
  SetDisabled(kChatButton, ClanChatBanHolds(now) || w[share::kHubSharedWord] == share::kHubShared);
  if (w[share::kHubSharedWord] == share::kHubShared && w[share::kHubLabelWord] == 0) {
    w[share::kHubLabelWord] = 1;
    sb::TextIfText(kChatLabel, kTextShared);
  }
  if (sb::Clicked(kRecordButton)) {
    Record();
  } else if (sb::Clicked(kChatButton)) {
    ShareToChat(now);
  }
}

void RunShareHub(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  // The hub also opens outside the clan area, whose root polls the clan replies.
  PollClanReplies();
  int32_t* w = tvHandler_StateAtLeast(id, kHubWords);
  if (w && HandlerPhase == kPhaseEnter) HubEnter(id, w);
  if (w && HandlerPhase == kPhaseUpdate) HubUpdate(w);
  tvState_RunChildren(id);
  if (HandlerPhase == kPhaseExit) {
    tvState_AttachToParent(kShareBoxPanel, cs::kPopupHolder);
    tvState_AttachToParent(cs::kBoxPanel2053, cs::kPopupHolder);
    tvObj_Show(kHubRoot, 0.0f);
  }
}

constexpr PanelRow kPanels[] = {
    PopupScalePanel(kShareBoxPanel, kShareBoxBody, kShareBoxRoot, PanelDim::kNone),
    PopupScalePanel(kHubPanel, kHubBody, kHubRoot, PanelDim::kFirstChild),
};
}  // namespace
}  // namespace clanshare

void ClanShare_Decls(std::vector<HandlerDecl>& out) {
  using namespace clanshare;
  out.push_back({share::kShareHub, RunShareHub, nullptr, kHubWords * 4});
  if (!tvPanel_BuildDecls("clan share", kPanels, out)) tvLog_Printf("clan: share panels refused");
}
