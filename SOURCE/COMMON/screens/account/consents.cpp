/*
 * Runs each consent pop-up as a state handler driven by phases: enter shows the root object, fills
 * the texts and reports the opening, update reacts to taps, and exit hides the root again.
 * Accepting changes a field of tvClientData and saves it, while declining is only reported and
 * saves nothing. The ads pop-up may lead on to another screen when it exits, and the social one
 * opens whatever its follow-up word asks for. The panels and handlers are tables at the end,
 * handed over by Consents_Decls.
 */
#include "engine/log.h"
#include "engine/plat.h"
#include "game/data/gamedata.h"
#include "game/data/ids.h"
#include "net/backend/rewardedvideo.h"
#include "game/data/stateblock.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/state.h"
#include "gui/text.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "net/backend/startup.h"
#include "screens/account/accountflow.h"

#include <cmath>
#include <iterator>
#include <vector>

// The three consent pop-ups: terms (1975), personalised ads (1973) and social data (1977).
// Answers go to the client data stored on the server and to analytics.
namespace consentscreens {
namespace {
using stateblock::Clicked;
constexpr int32_t kAds = 1973, kTerms = 1975, kSocial = 1977;
// The same index in two different blocks: the tick belongs to 1973, the follow-up to 1977.
constexpr int32_t kTickWord = 10, kFollowUpWord = 10;

constexpr char kNotNow[] = "{\"acceptedPerms\":false,\"buttonLabel\":\"Not Now\"}";
constexpr char kContinue[] = "{\"acceptedPerms\":true,\"buttonLabel\":\"Continue\"}";
constexpr char kOk[] = "{\"acceptedPerms\":true,\"buttonLabel\":\"OK\"}";
// The three link payloads carry acceptedPerms false, since opening a document gives no consent.
constexpr char kEula[] = "{\"acceptedPerms\":false,\"buttonLabel\":\"EULA\"}";
constexpr char kTos[] = "{\"acceptedPerms\":false,\"buttonLabel\":\"TOS\"}";
constexpr char kPrivPol[] = "{\"acceptedPerms\":false,\"buttonLabel\":\"PrivPol\"}";

void Close() { accountflow::Close(1); }
// A touch area that the pick hit this frame.
bool Tapped(int32_t area) {
  // The type is checked before the read because kTouchState0 is a field of touch objects. A
  // missing object counts as not tapped.
  const GuiObject* o = tvGui_Object(area);
  return o && o->type == kObjTouch && tvObj_Field<int32_t>(o, objfield::kTouchState0) != 0;
}
// The document links, the first tapped one acting.
struct Link {
  int32_t object;
  const char* data;
  int32_t faq;
  const char* name;
};

// Continue works only while the tick word is 1. Without the state's block there is no tick to set,
// so the pop-up can then only be declined.
void RunAdsConsent(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_StateAtLeast(tvHandler_CurrentId(), kTickWord + 1);
  if (HandlerPhase == kPhaseEnter) {
    tvObj_Show(35148, 1.0f);
    // The wrap mode is a byte written straight into the object, so kObjChanged has to be raised by
    // hand; both are skipped when the mode is already 0.
    if (GuiObject* o = tvGui_Object(35162); o && o->type == kObjText && tvGui_Bytes(o)[objfield::kTextWrapMode] != 0) {
      tvGui_Bytes(o)[objfield::kTextWrapMode] = 0;
      o->flags |= kObjChanged;
    }
    stateblock::TextIfText(35161, 2208);
    stateblock::TextIfText(35162, 2209);
    stateblock::TextIfText(35163, 2210);
    stateblock::TextIfText(35170, 606);
    stateblock::TextIfText(35177, 910);
    // Consent is an act: the tick starts off and continue waits for it.
    if (w) w[kTickWord] = 0;
    tvObj_Show(35159, 0.0f);
    accountflow::SetBlocked(35172, true);
    SendAnalyticsEvent(280, "desc", nullptr);
  }
  if (HandlerPhase == kPhaseUpdate) {
    // Taken before the taps are handled, so a tick set in this update lets continue act from the
    // next one on.
    const bool ticked = w && w[kTickWord] == 1;
    if (Clicked(35165)) {
      SendAnalyticsEvent(281, "desc", kNotNow);
      Close();
    } else if (ticked && Clicked(35172)) {
      SendAnalyticsEvent(281, "desc", kContinue);
      Close();
      // Accepting the terms sets GAdA to 1 and this consent adds 2, so 0 becomes 2 and 1 becomes
      // 3. A value above 1 already holds the ads consent: adding again would spoil it, and the ad
      // set-up below is not repeated.
      if (tvClientData.GAdA <= 1) {
        tvClientData.GAdA += 2;
        SaveClientData();
        // The two ad set-ups have a setting each, so both, one or neither may start.
        if (tvSetting(72) > 0.0f) Plat_InitAds(Startup_UserId());
        if (tvSetting(73) > 0.0f) Plat_InitAltAds(Startup_UserId());
      }
    } else if (w && Tapped(35158)) {
      // Any value other than 1 counts as off. The tick mark and the button's block are derived
      // from the new value right away, so the three stay in step.
      w[kTickWord] = w[kTickWord] == 1 ? 0 : 1;
      tvObj_Show(35159, w[kTickWord] == 1 ? 1.0f : 0.0f);
      accountflow::SetBlocked(35172, w[kTickWord] != 1);
    }
  }
  if (HandlerPhase == kPhaseExit) {
    tvObj_Show(35148, 0.0f);
    // Looks at the stored consent and not at the button used, so it covers every way out: after a
    // decline with GAdA at 0 or 1 nothing opens, after an accept the value is 2 or more and the
    // screen follows if a video can be shown.
    if (tvClientData.GAdA > 1 && CanShowRewardedVideo()) stateblock::RequestScreen(1553);
  }
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

// Offers no decline: OK is the one button here that closes the pop-up. The document links report
// the tap and leave it open, so the terms can still be accepted afterwards.
void RunTermsConsent(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseEnter) {
    stateblock::TextIfText(35273, 2237);
    stateblock::TextIfText(35274, 2238);
    stateblock::TextIfText(35278, 2239);
    stateblock::TextIfText(35282, 2240);
    stateblock::TextIfText(35286, 2241);
    stateblock::TextIfText(35293, 265);
    tvObj_Show(35264, 1.0f);
    SendAnalyticsEvent(282, "desc", nullptr);
  }
  if (HandlerPhase == kPhaseUpdate) {
    if (Clicked(35288)) {
      tvClientData.GAdA = 1;
      SaveClientData();
      SendAnalyticsEvent(283, "desc", kOk);
      Close();
    }
    static constexpr Link kLinks[] = {{35276, kEula, 1033, "end-user-licence-agreement"},
                                      {35280, kTos, 434, "terms-of-service"},
                                      {35284, kPrivPol, 433, "privacy-policy"}};
    for (const Link& l : kLinks) {
      if (!Tapped(l.object)) continue;
      SendAnalyticsEvent(283, "desc", l.data);
      OpenSupportFaq(l.faq, l.name, 1);
      break;
    }
  }
  if (HandlerPhase == kPhaseExit) tvObj_Show(35264, 0.0f);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

// What the social-data consent opens once given.
void OpenFollowUp(int32_t what) {
  // Values outside 1 to 3, including 0, open nothing and leave the word of 2037 untouched.
  if (what == 3) {
    stateblock::RequestPopup(2036);
  } else if (what == 1) {
    stateblock::RequestScreen(1680);
  } else if (what == 2) {
    // The open word is set in any case, but the switch to 2275 is requested only while word 9 is
    // 0, so an inner state that is already there is not replaced.
    stateblock::SetWord(hud::kClanChatContainer, hud::kOpenWord, 1);
    // The chat body is the container's inner state.
    if (stateblock::Word(hud::kClanChatContainer, 9) == 0) tvState_RequestSwitch(hud::kClanChatContainer, 2275);
  }
  if (what >= 1 && what <= 3) stateblock::SetWord(2037, 10, 1);
}

// The answers and the document links are tested in separate chains, and only an answer closes the
// pop-up. Consent is saved before the follow-up is requested.
void RunSocialDataConsent(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseEnter) {
    tvObj_Show(37429, 1.0f);
    stateblock::TextIfText(37438, 2666);
    stateblock::TextIfText(37439, 2687);
    stateblock::TextIfText(37443, 2688);
    stateblock::TextIfText(37447, 2689);
    stateblock::TextIfText(37454, 606);
    stateblock::TextIfText(37461, 910);
    // The body's laid-out height places the rest; without a layout it counts as 0.
    float h = 0.0f;
    TextElement e;
    // The chain stops at the first step that fails. A height that is not finite is refused as
    // well, because it would spread into each of the positions below.
    if (tvTextSys && tvText_ReadElement(37439, &e) && tvText_LayoutElement(tvTextSys, &e) && std::isfinite(e.height))
      h = e.height;
    // With h = 200 the rows land at 440, 530, 710 and 710, the box becomes 810 high and its y is
    // -405. That y is minus half the height, so both lines must change together if the 610 does.
    tvPlace_SetY(37440, h + 240.0f);
    tvPlace_SetY(37444, h + 330.0f);
    tvPlace_SetY(37448, h + 510.0f);
    tvPlace_SetY(37455, h + 510.0f);
    tvPlace_SetHeight(37433, h + 610.0f);
    tvPlace_SetY(37432, (-h - 610.0f) / 2.0f);
    SendAnalyticsEvent(306, "desc", nullptr);
  }
  if (HandlerPhase == kPhaseUpdate) {
    if (Clicked(37449)) {
      SendAnalyticsEvent(307, "desc", kNotNow);
      Close();
    } else if (Clicked(37456)) {
      SendAnalyticsEvent(307, "desc", kContinue);
      tvClientData.sCD = 1;
      SaveClientData();
      Close();
      // Nothing in this handler sets or clears the word, so the choice of what opens next lies
      // with whoever opened the pop-up.
      OpenFollowUp(stateblock::Word(tvHandler_CurrentId(), kFollowUpWord));
    }
    if (Clicked(37441)) {
      SendAnalyticsEvent(307, "desc", kTos);
      OpenSupportFaq(434, "terms-of-service", 1);
    } else if (Clicked(37445)) {
      SendAnalyticsEvent(307, "desc", kPrivPol);
      OpenSupportFaq(433, "privacy-policy", 1);
    }
  }
  if (HandlerPhase == kPhaseExit) tvObj_Show(37429, 0.0f);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  tvHandler_Leave();
}

// Each panel's id is one below that of its pop-up, as 1972 for 1973. The rows differ only in the
// panel, the object that is scaled and dimmed behind, and the root that is blocked while the panel
// is hidden or covered.
constexpr PanelRow kConsentPanels[] = {
    {1972, kPopupContainerStateId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {35149}, 0, 0, 0,
     PanelDim::kLayer0, 35149, {{35148, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords},
    {1974, kPopupContainerStateId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {35265}, 0, 0, 0,
     PanelDim::kLayer0, 35265, {{35264, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords},
    {1976, kPopupContainerStateId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {37430}, 0, 0, 0,
     PanelDim::kLayer0, 37430, {{37429, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords},
};
// The last number is the block's size in bytes. 44 bytes hold words 0 to 10, just enough for word
// 10 of the ads and social pop-ups; the terms pop-up keeps no word of its own and takes 40.
const HandlerDecl kConsentStates[] = {
    {kAds, RunAdsConsent, nullptr, 44},
    {kTerms, RunTermsConsent, nullptr, 40},
    {kSocial, RunSocialDataConsent, nullptr, 44},
};
}  // namespace
}  // namespace consentscreens

// The states are appended before the panels are built, so a refused panel table is logged without
// losing them.
void Consents_Decls(std::vector<HandlerDecl>& out) {
  out.insert(out.end(), std::begin(consentscreens::kConsentStates), std::end(consentscreens::kConsentStates));
  if (!tvPanel_BuildDecls("consents", consentscreens::kConsentPanels, out)) tvLog_Printf("account: consent panels refused");
}
