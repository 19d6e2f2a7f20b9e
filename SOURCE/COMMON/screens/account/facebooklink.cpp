#include "screens/account/accountflow.h"
#include "screens/account/recoverytext.h"

#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/shots.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

// 1940: logs in to Facebook and ties the login to a game identity: links it to this
// account, offers the account that already owns it, or finds the account to load.
namespace facebooklink {
namespace {
using namespace accountflow;
using stateblock::Clicked;
using stateblock::Text;

enum Words : int32_t {
  kWaitLogin = 10,
  kWaitFacebookId = 11,
  kFrameCount = 12,
  kRetried = 13,
  kWaitCognito = 14,
  kFailed = 15,
  kWaitRecovery = 16,
  kWasActive = 17,
  kWaitProfile = 18,  // 1 a recovery, 2 an account that already owns this login
  kWaitConnect = 19,
  kWords = 20,
};
constexpr int32_t kRoot = 34698, kSpinner = 34708, kWaitingFace = 34710, kErrorFaceA = 34717, kErrorFaceB = 34724;
constexpr int32_t kMessage = 34707, kCancelA = 34711, kCancelB = 34725, kRetry = 34718;
constexpr int32_t kLoginFrames = 1200, kFacebookIdFrames = 599;
constexpr int32_t kProfileRecovery = 1, kProfileOwner = 2;
constexpr size_t kNameBytes = 256;  // a name taken from the social network is cut here

const char* OrEmpty(const char* text) { return text ? text : ""; }
// The access token as it goes into call data, escaped; it enters nothing else.
std::string Token() { return tvBackend_JsonEscaped(Plat_GetFacebookAccessToken(nullptr)); }

void ShowWaitingFace(bool waiting) {
  tvObj_Show(kWaitingFace, waiting ? 1.0f : 0.0f);
  tvObj_Show(kSpinner, waiting ? 1.0f : 0.0f);
  tvObj_Show(kErrorFaceA, waiting ? 0.0f : 1.0f);
  tvObj_Show(kErrorFaceB, waiting ? 0.0f : 1.0f);
}

// Frames counted in a wait; held at the top so that a wait left open never wraps.
int32_t Tick(int32_t* w) {
  const int32_t before = w[kFrameCount];
  if (before < INT32_MAX) w[kFrameCount] = before + 1;
  return before;
}

void Fail(int32_t* w) {
  Plat_LogoutFacebook(nullptr);
  w[kFailed] = 1;
}

// The call data is already written (false when it did not fit); the id goes to the
// record. A call that could not be sent fails at once: no reply would end the wait.
bool Send(bool dataWritten, const char* method, int32_t* callId) {
  const int32_t id = dataWritten && callId ? SendServiceCall("User", method, 1, 1) : 0;
  if (id <= 0) {
    tvBackend.CallDataBuffer[0] = 0;
    return false;
  }
  if (*callId > 0) ReleaseCallSlot(*callId);  // a call left waiting in the record keeps no reply
  *callId = id;
  return true;
}

// A recovery code stored by an earlier step, when one usable as a code is there.
std::string StoredCode(const char* key) {
  std::string code = Stored(key);
  return code.size() >= 3 && recoverytext::ValidCode(code.c_str()) ? code : std::string();
}

void RequestIdentity(int32_t* w) {
  IdentityPollState* s = IdentityState();
  const std::string devId = Stored("StoredDevId");
  const char* device = devId.size() >= 4 ? devId.c_str() : OrEmpty(Plat_GetInstallId());
  const bool data = SetCallData("\"DeviceId\":\"%s\",\"FacebookAccessToken\":\"%s\",\"CognitoId\":\"%s\"",
                                tvBackend_JsonEscaped(device).c_str(), Token().c_str(),
                                tvBackend_JsonEscaped(UserId()).c_str());
  if (Send(data, "GetCognitoId", s ? &s->callId : nullptr)) w[kWaitCognito] = 1;
  else Fail(w);
}

void RequestProfile(int32_t* w, const char* playerId, int32_t kind) {
  ViewedProfile* p = ViewedProfileState();
  const bool data = SetCallData("\"Id\":\"%s\"", tvBackend_JsonEscaped(playerId).c_str());
  if (Send(data, "GetProfile", p ? &p->callId : nullptr)) w[kWaitProfile] = kind;
  else Fail(w);
}

// The current account is now the Facebook account: the next start logs in as it. An id
// that is no player id names no account: nothing is stored and nothing reads as linked.
void Adopt(int32_t* w) {
  if (!recoverytext::ValidPlayerId(UserId())) {
    Fail(w);
    return;
  }
  Store("StoredCog", UserId());
  for (const char* key : {"StoredDevId", "StoredSMSCode", "StoredEmailCode", "datafiles"}) Store(key, "");
  const char* facebookName = OrEmpty(Plat_GetFacebookName(nullptr));
  if (tvStr_SafeFind(tvStr_Text(&tvUser.name), "Guest") && *facebookName) {
    char name[kNameBytes];
    tvStr_SafeCopy(name, facebookName);
    tvStr_Assign(&tvUser.name, name);
  }
  stateblock::RequestPopup(kAccountLinkedCard);
}

// A finished RecoverUsingMedium with medium type 3.
void RecoveryFinished(int32_t* w, const TextCallState& reply) {
  if (reply.state == 2) {  // the server does not know this login as a recovery medium
    if (Mode() == 2) {
      RequestNotice(kNoticeNoAccount);
      return;
    }
    int32_t type = kMediumEmail;
    std::string code = StoredCode("StoredEmailCode");
    if (code.empty()) {
      type = kMediumPhone;
      code = StoredCode("StoredSMSCode");
    }
    if (code.empty()) {
      RequestIdentity(w);
      return;
    }
    TextCallState* call = PlayerIdCall();
    const bool data = SetCallData("\"AccessToken\":\"%s\",\"RecoveryMediumType\":%i,\"Code\":\"%s\"",
                                  Token().c_str(), type, tvBackend_JsonEscaped(code.c_str()).c_str());
    if (Send(data, "ConnectRecoveredAccountWithFacebook", call ? &call->callId : nullptr)) w[kWaitConnect] = 1;
    else Fail(w);
    return;
  }
  if (reply.state != 0) {
    Plat_LogRemote("2Auth call failed From facebook login. I don't know who I am!", 2, "", 73);
    Fail(w);
    return;
  }
  const char* playerId = tvStr_Text(&reply.text);
  const bool shortId = strlen(playerId) <= 2;
  if (!shortId && !recoverytext::ValidPlayerId(playerId)) {  // not an id: a failed call
    Fail(w);
    return;
  }
  const bool own = SameId(playerId, UserId());
  if (Mode() == 2) {
    if (shortId) {
      Fail(w);
    } else if (!own) {
      SetFoundPlayerId(playerId);
      RequestProfile(w, playerId, kProfileRecovery);
    } else if (w[kWasActive]) {
      tvStr_SafeCopy(MediumText(), tvStr_Text(&tvUser.name));
      stateblock::RequestPopup(kSameAccountNotice);
    } else {
      Restart();
    }
    return;
  }
  if (shortId) RequestIdentity(w);
  else if (own) Restart();
  else RequestProfile(w, playerId, kProfileOwner);
}

void Update(int32_t* w) {
  tvObj_SetRotZ(kSpinner, static_cast<float>((static_cast<int64_t>(w[kFrameCount]) * 6) % 360));
  if (w[kWaitCognito]) {
    Tick(w);
    PollIdentityReply();
    const IdentityPollState* s = IdentityState();
    if (!s || s->callId == 0) {
      w[kWaitCognito] = 0;
      if (!s || s->failed) {
        Plat_LogRemote("Cognito call failed From facebook login. I don't know who I am!", 2, "", 73);
        Fail(w);
      } else {
        Adopt(w);
      }
    }
  }
  if (w[kWaitProfile]) {
    PollUserProfileReply();
    const ViewedProfile* p = ViewedProfileState();
    if (!p || p->callId == 0) {
      const int32_t kind = w[kWaitProfile];
      w[kWaitProfile] = 0;
      // A failed profile would show a card of some other player's leftover data.
      if (!p || p->failed) Fail(w);
      else stateblock::RequestPopup(kind == kProfileOwner ? kOtherAccountCard : kAccountSwitchConfirm);
    }
  }
  if (w[kWaitConnect]) {
    PollPlayerIdReply();
    const TextCallState* c = PlayerIdCall();
    if (!c || c->callId == 0) {
      w[kWaitConnect] = 0;
      if (c && c->state == 0 && SameId(tvStr_Text(&c->text), UserId())) Adopt(w);
      else Fail(w);
    }
  }
  if (w[kWaitRecovery]) {
    PollPlayerIdReply();
    const TextCallState* c = PlayerIdCall();
    if (!c || c->callId == 0) {
      w[kWaitRecovery] = 0;
      if (c) RecoveryFinished(w, *c);
      else Fail(w);
    }
  }
  if (w[kWaitFacebookId]) {
    const int32_t frames = Tick(w);
    if (frames < kFacebookIdFrames) {
      if (*OrEmpty(Plat_GetFacebookId(nullptr))) {
        w[kWaitFacebookId] = 0;
        Plat_LogRemote("cognito - FB login screen", 1, "", 0);
        TextCallState* call = PlayerIdCall();
        const bool data = SetCallData("\"RecoveryMediumType\":%i,\"Medium\":\"%s\"", kMediumFacebook,
                                      Token().c_str());
        if (Send(data, "RecoverUsingMedium", call ? &call->callId : nullptr)) w[kWaitRecovery] = 1;
        else Fail(w);
      }
    } else if (w[kRetried]) {
      w[kWaitLogin] = w[kWaitFacebookId] = w[kRetried] = 0;
      Fail(w);
    } else {  // wait for the login again, once
      w[kWaitLogin] = 1;
      w[kWaitFacebookId] = w[kFrameCount] = 0;
      w[kRetried] = 1;
    }
  }
  if (w[kWaitLogin]) {
    if (Plat_IsFacebookActive(nullptr)) {
      w[kWaitFacebookId] = 1;
      w[kWaitLogin] = w[kFrameCount] = 0;
      Plat_LoadFacebookDetails(nullptr);
    } else if (Tick(w) >= kLoginFrames) {
      w[kFailed] = 1;
    }
  }
  if (w[kFailed] && tvObj_IsVisible(kWaitingFace) != 0.0f) {
    ShowWaitingFace(false);
    Text(kMessage, 1505);
  }
  if (Clicked(kCancelA) || Clicked(kCancelB)) {
    w[kWaitLogin] = w[kWaitFacebookId] = w[kWaitCognito] = 0;
    Plat_LogoutFacebook(nullptr);
    Close(2);
  } else if (Clicked(kRetry)) {
    w[kWaitCognito] = 0;
    w[kWaitLogin] = 1;
    w[kWaitFacebookId] = w[kFrameCount] = w[kRetried] = 0;
    w[kFailed] = 0;
    ShowWaitingFace(true);
    Plat_LogoutFacebook(nullptr);
    Plat_LoginFacebook(nullptr);
  }
}

void RunFacebookLink(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_StateAtLeast(tvHandler_CurrentId(), kWords);
  if (w && HandlerPhase == kPhaseEnter) {
    tvObj_Show(kRoot, 1.0f);
    Text(34706, 1503);
    Text(kMessage, 1504);
    Text(34716, 593);
    Text(34723, 764);
    Text(34730, 910);
    w[kWasActive] = Plat_IsFacebookActive(nullptr) ? 1 : 0;
    // Every opening starts a fresh login.
    Plat_LogoutFacebook(nullptr);
    Plat_RefreshFacebookPermissions(nullptr);
    Plat_LoginFacebook(nullptr);
    w[kWaitLogin] = 1;
    w[kWaitFacebookId] = w[kFrameCount] = w[kRetried] = 0;
    w[kWaitCognito] = w[kFailed] = w[kWaitRecovery] = w[kWaitProfile] = w[kWaitConnect] = 0;
    ShowWaitingFace(true);
    tvState_AttachToParent(kNoticePanel, tvHandler_CurrentId());
  }
  if (w && HandlerPhase == kPhaseUpdate) Update(w);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(tvHandler_CurrentId());
  if (HandlerPhase == kPhaseExit) {
    // After the children's exit: a notice parked while still entered would stay shown.
    tvObj_Show(kRoot, 0.0f);
    tvState_AttachToParent(kNoticePanel, kInputLock);
  }
  tvHandler_Leave();
}

const HandlerDecl kFacebookLinkStates[] = {
    {kFacebookLink, RunFacebookLink, nullptr, kWords * 4},
};
}  // namespace
}  // namespace facebooklink

void FacebookLink_Decls(std::vector<HandlerDecl>& out) {
  out.insert(out.end(), std::begin(facebooklink::kFacebookLinkStates), std::end(facebooklink::kFacebookLinkStates));
}
