#include "screens/account/accountflow.h"
#include "screens/account/recoverytext.h"

#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/badges.h"
#include "game/data/divisions.h"
#include "game/data/numberformat.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/shots.h"
#include "render/profilepic.h"

#include <cstring>
#include <iterator>

// The pop-ups that end the account flow: another account's card (1946), the Facebook
// switch (1948), the new game (1952), the linked-medium card (1954) and the found
// account's card (1956). A change of identity writes the stored login keys and restarts.
namespace accountswitch {
namespace {
using namespace accountflow;
using stateblock::Clicked;
using stateblock::Text;

constexpr int32_t kRowWord = 10;                   // 1946, 1954, 1956: the badge row
constexpr int32_t kTapWord = 10, kWaitGuidWord = 11;  // 1948, 1952
constexpr int32_t kCardWords = 12;
// The profile card of 1946 and 1956.
constexpr int32_t kCardTitle = 34917, kCardBadges = 34925, kCardPicture = 34926, kCardRibbon = 34929,
                  kCardTrophies = 34930, kCardEmpty = 34934, kCardName = 34936, kCardCancel = 34940,
                  kCardConfirm = 34947;
constexpr int32_t kOtherCardPictureSlot = 13;
// The own card of 1954.
constexpr int32_t kOwnPicture = 34892, kOwnBadges = 34891, kOwnRibbon = 34895, kOwnTrophies = 34896,
                  kOwnName = 34900, kOwnButton = 34902;
// The two-button panel of 1948 and 1952.
constexpr int32_t kTwoRoot = 35062, kTwoBody = 35071, kTwoFirst = 35073, kTwoFirstLabel = 35078, kTwoSecond = 35080,
                  kTwoSecondLabel = 35085;
// Names are shown cut to this many bytes, at a whole character.
constexpr size_t kNameBytes = 128;

bool FacebookMedium() { return Word(kMediumEntry, kFacebookMediumWord) != 0; }
bool EmailMedium() { return Word(kMediumEntry, kEmailMediumWord) != 0; }

void ShowName(int32_t object, const char* name, int32_t formatText) {
  char text[kNameBytes + 256];
  char cut[kNameBytes];
  tvStr_Format(std::span<char>(cut), "%s", name ? name : "");
  if (formatText > 0)
    tvStr_Format(std::span<char>(text), tvGameText(formatText), cut);
  else
    tvStr_Format(std::span<char>(text), "%s", cut);
  tvObj_SetText(object, text, 1);
}

// An unknown division would draw another division's ribbon: none then.
void ShowRibbon(int32_t object, int32_t division) {
  const bool known = division > 0 && GetDivisionOrderIndex(division) < static_cast<int32_t>(tvDivisions.order.size());
  if (known) SetDivisionRibbon(object, division);
  tvObj_Show(object, known ? 1.0f : 0.0f);
}

void DeleteRow(int32_t* w) {
  if (w[kRowWord] > 0) tvObj_Delete(w[kRowWord]);
  w[kRowWord] = -1;
}

// A code is kept only by the load that presents it; every other way out forgets it.
void ForgetStoredCodes() {
  Store("StoredEmailCode", "");
  Store("StoredSMSCode", "");
}

void LeaveAccount(const char* trigger) {
  Store("PrevCog", UserId());
  Store("PrevTrigger", trigger);
}

// 1946 and 1956: the found account's card.
void EnterProfileCard(int32_t* w, int32_t title, int32_t nameFormat, int32_t text945, int32_t text952) {
  const ViewedProfile* p = ViewedProfileState();
  w[kRowWord] = BuildViewedProfileBadgeRow(kCardBadges);
  ShowRibbon(kCardRibbon, p ? p->divisionId : 0);
  SetObjectTextInt(kCardTrophies, p ? p->trophies : 0);
  LoadProfilePicture(kOtherCardPictureSlot, p ? tvStr_Text(&p->facebookId) : "", kCardPicture);
  Text(kCardTitle, title);
  tvObj_SetText(kCardEmpty, "", 1);
  ShowName(kCardName, p ? tvStr_Text(&p->name) : "", nameFormat);
  Text(34938, 1808);
  Text(34945, text945);
  Text(34952, text952);
  SetBlocked(kCardConfirm, false);
}

void RunOtherAccountCard(int32_t id, const void*) {
  tvHandler_Enter(id);
  const int32_t self = tvHandler_CurrentId();
  int32_t* w = tvHandler_StateAtLeast(self, kCardWords);
  if (w && HandlerPhase == kPhaseEnter) {
    EnterProfileCard(w, FacebookMedium() ? 1772 : (EmailMedium() ? 1771 : 1770), 0, 30, 1780);
  } else if (w && HandlerPhase == kPhaseUpdate) {
    if (Clicked(kCardCancel)) {
      if (FacebookMedium()) Plat_LogoutFacebook(nullptr);
      Close(1);
    } else if (Clicked(kCardConfirm)) {
      if (FacebookMedium()) {
        stateblock::RequestPopup(kFacebookSwitchConfirm);
      } else {
        // The other account loads by proving the same medium.
        SetMode(2);
        stateblock::RequestPopup(kMediumEntry);
      }
    }
  } else if (w && HandlerPhase == kPhaseExit) {
    DeleteRow(w);
  }
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(self);
  tvHandler_Leave();
}

void EnterTwoButtons() {
  tvObj_Show(kTwoRoot, 1.0f);
  tvObj_Show(kTwoBody, 1.0f);
  Text(kTwoBody, 822);
  Text(kTwoSecondLabel, 1881);
  Text(kTwoFirstLabel, 1880);
}

void RunFacebookSwitchConfirm(int32_t id, const void*) {
  tvHandler_Enter(id);
  const int32_t self = tvHandler_CurrentId();
  int32_t* w = tvHandler_StateAtLeast(self, kCardWords);
  if (w && HandlerPhase == kPhaseEnter) {
    w[kTapWord] = 0;
    EnterTwoButtons();
  } else if (w && HandlerPhase == kPhaseUpdate) {
    if (TapOutside(kSlideBackground, kSlideBackground, &w[kTapWord], kFacebookSwitchPanel)) {
      Plat_LogoutFacebook(nullptr);
      Close(2);
    } else if (Clicked(kTwoFirst)) {
      // The login then uses the Facebook login that is still active.
      LeaveAccount("38");
      ForgetStoredCodes();
      Restart();
    } else if (Clicked(kTwoSecond) && PanelOpen(kFacebookSwitchPanel)) {
      Plat_LogoutFacebook(nullptr);
      Close(2);
    }
  } else if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kTwoRoot, 0.0f);
  }
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(self);
  tvHandler_Leave();
}

// A new player on this device: with deviceId a fresh device id, else the one stored.
void StartNewGame(const char* deviceId) {
  Plat_LogoutFacebook(nullptr);
  LeaveAccount("41");
  if (deviceId) Store("StoredDevId", deviceId);
  Store("StoredCog", "");
  ForgetStoredCodes();
  Plat_LogRemote("Facebook Logout", 1, UserId(), 0);
  Restart();
}

void NewGameUpdate(int32_t* w) {
  if (w[kWaitGuidWord] != 0) {
    const TextCallState* call = NewGuidCall();
    if (call && call->callId != 0) return;
    w[kWaitGuidWord] = 0;
    // A failed call leaves the button blocked; the poller fails a reply without a proper guid.
    if (call && call->state == 0) {
      StartNewGame(tvStr_Text(&call->text));
      SetBlocked(kTwoFirst, false);
    }
    return;
  }
  if (TapOutside(kSlideBackground, kSlideBackground, &w[kTapWord], kNewGamePanel)) {
    Plat_LogoutFacebook(nullptr);
    Close(2);
  } else if (Clicked(kTwoFirst)) {
    if (Stored("StoredDevId").size() < 4) {
      TextCallState* call = NewGuidCall();
      if (!call || !SetCallData("\"Format\":\"N\"")) return;
      call->state = 1;  // a call refused on sending reads as failed
      call->callId = SendServiceCall("Utility", "GetNewGuid", 1, 1);
      w[kWaitGuidWord] = 1;
      SetBlocked(kTwoFirst, true);
    } else {
      // The device keeps its stored id and logs in as a new player on it.
      StartNewGame(nullptr);
    }
  } else if (Clicked(kTwoSecond) && PanelOpen(kNewGamePanel)) {
    Close(1);
  }
}

void RunNewGameConfirm(int32_t id, const void*) {
  tvHandler_Enter(id);
  const int32_t self = tvHandler_CurrentId();
  if (HandlerPhase != kPhaseCreate) PollNewGuidReply();
  int32_t* w = tvHandler_StateAtLeast(self, kCardWords);
  if (w && HandlerPhase == kPhaseEnter) {
    w[kWaitGuidWord] = w[kTapWord] = 0;
    EnterTwoButtons();
  } else if (w && HandlerPhase == kPhaseUpdate) {
    NewGameUpdate(w);
  } else if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kTwoRoot, 0.0f);
    SetBlocked(kTwoFirst, false);
  }
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(self);
  tvHandler_Leave();
}

void RunAccountLinkedCard(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_StateAtLeast(tvHandler_CurrentId(), kCardWords);
  if (w && HandlerPhase == kPhaseEnter) {
    if (strnlen(tvUser.facebookId, sizeof tvUser.facebookId) >= 3)
      ShowProfilePictureSlot(0, kOwnPicture);
    else
      ShowDefaultProfilePicture(kOwnPicture);
    SetObjectTextInt(kOwnTrophies, tvUser.totalTrophies);
    w[kRowWord] = BuildUserBadgeRow(kOwnBadges);
    const int32_t league = tvUser.currentLeague;
    if (tvUser.leagues && league >= 0 && league < tvUser.leagueCount)
      ShowRibbon(kOwnRibbon, tvUser.leagues[league].divisionId);
    Text(34883, 1786);
    ShowName(kOwnName, tvStr_Text(&tvUser.name), 1787);
    Text(34907, 910);
  } else if (w && HandlerPhase == kPhaseUpdate) {
    if (Clicked(kOwnButton)) {
      if (FacebookMedium()) {
        ForgetStoredCodes();
        Restart();  // the Facebook account now logs in
      } else {
        Close(2);
      }
    }
  } else if (w && HandlerPhase == kPhaseExit) {
    DeleteRow(w);
  }
  tvHandler_Leave();
}

// Stores the keys that log in as the found account and restarts. The found id and the
// code are outside texts: a bad one stores nothing.
void LoadFoundAccount() {
  const bool facebook = FacebookMedium();
  std::span<char> codeText = CodeText();
  const char* code = codeText.empty() ? "" : codeText.data();
  if (!recoverytext::ValidPlayerId(FoundPlayerId()) || (!facebook && !recoverytext::ValidCode(code))) {
    RequestNotice(kNoticeBadCode);
    return;
  }
  const bool email = EmailMedium();
  LeaveAccount(facebook ? "38" : email ? "39" : "40");
  if (!facebook) Plat_LogoutFacebook(nullptr);
  Store("datafiles", "");
  Store("StoredCog", FoundPlayerId());
  if (facebook) {
    ForgetStoredCodes();
  } else {
    Store(email ? "StoredEmailCode" : "StoredSMSCode", code);
    Store(email ? "StoredSMSCode" : "StoredEmailCode", "");
  }
  Restart();
}

void RunAccountSwitchConfirm(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_StateAtLeast(tvHandler_CurrentId(), kCardWords);
  if (w && HandlerPhase == kPhaseEnter) {
    EnterProfileCard(w, 1806, 1807, 593, 1832);
  } else if (w && HandlerPhase == kPhaseUpdate) {
    if (Clicked(kCardCancel)) {
      Close(2);
      if (FacebookMedium()) Plat_LogoutFacebook(nullptr);
      ForgetStoredCodes();
      std::span<char> code = CodeText();
      if (!code.empty()) std::memset(code.data(), 0, code.size());
    } else if (Clicked(kCardConfirm)) {
      LoadFoundAccount();
    }
  } else if (w && HandlerPhase == kPhaseExit) {
    DeleteRow(w);
  }
  tvHandler_Leave();
}

const HandlerDecl kSwitchStates[] = {
    {kOtherAccountCard, RunOtherAccountCard, nullptr, kCardWords * 4},
    {kFacebookSwitchConfirm, RunFacebookSwitchConfirm, nullptr, kCardWords * 4},
    {kNewGameConfirm, RunNewGameConfirm, nullptr, kCardWords * 4},
    {kAccountLinkedCard, RunAccountLinkedCard, nullptr, kCardWords * 4},
    {kAccountSwitchConfirm, RunAccountSwitchConfirm, nullptr, kCardWords * 4},
};
}  // namespace
}  // namespace accountswitch

void AccountSwitch_Decls(std::vector<HandlerDecl>& out) {
  using namespace accountflow;
  using namespace accountswitch;
  out.insert(out.end(), std::begin(kSwitchStates), std::end(kSwitchStates));
}
