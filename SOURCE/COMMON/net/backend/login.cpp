// Identity and login: where the identity comes from, the login call member by member,
// its reply, the rejoin of an interrupted match, and the new player's first-time login.
// Every outside text (ids, codes, tokens, names, device strings) enters the call data
// through the JSON escaper; identity and recovery codes live only in the stored strings.
#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/manifest.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/doc.h"
#include "engine/update.h"
#include "game/match/netphase.h"
#include "game/data/globalvalues.h"
#include "game/data/ids.h"
#include "game/data/loadtables.h"
#include "game/data/particledefs.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/builtins.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/layercolour.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "render/profilepic.h"

#include <bit>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace {

// The highest word StateLogin uses is kIdentityPending at 146, so 160 words cover the enum below;
// a word past 159 needs this raised.
constexpr uint32_t kLoginStateBytes = 160 * 4;
constexpr int32_t kAppUrlBytes = 1024;
constexpr int32_t kReferUrlBytes = 8192;

// StateLogin's words.
enum LoginWord : int32_t {
  // While 1, StateLoginUpdate looks at the status of tvUserPoll.callId; every outcome but "still
  // waiting" sets it back to 0.
  kLoginSent = 10,
  // Set after a social wait ran out or the server reported an OAuth error: a further window in
  // which the social session may become active again.
  kSocialRetry = 11,
  kWaitingForSocial = 140,
  // Shared by the social wait and the retry. Only one of the two flags is set at a time, and
  // whoever sets one also restarts this count.
  kFrameCounter = 141,
  // Remembers that one social wait has already run out, so the next one to run out forgets the
  // identity instead of retrying.
  kGaveUp = 142,
  kLoginStartTime = 143,
  kFadeTimer = 144,
  kFadeDuration = 145,
  kIdentityPending = 146,
};
// The counter is compared before it is raised: values 0 to 598 keep waiting and the 600th frame
// ends the window, about ten seconds at 60 frames a second.
constexpr int32_t kSocialWindowFrames = 599;
constexpr int32_t kTestIdentityFlagWord = 11, kTestIdentityWord = 12;  // of 1006; the text from word 12
// 256 bytes are 64 words, so the text fills words 12 to 75 and a reader must ask for a block of at
// least 76 words.
constexpr int32_t kTestIdentityBytes = 256;
constexpr int32_t kRejoinSeconds = 1200;
constexpr int32_t kRoomStampAt = 42;  // "roomname" carries its time stamp from character 42
// The friend screen's link sends the App URL through the messaging app.
constexpr const char* kFriendSendLink = "whatsapp://send?source=friend";

struct LoginTexts {
  char appUrl[kAppUrlBytes];
  char referUrl[kReferUrlBytes];  // already escaped
  int32_t friendLink;             // the launch link asked for the friend screen
};
LoginTexts g_login;

// The identity call (User/GetCognitoId) waits in the identity poller's block (903); without
// the block the flow goes on as if it had been answered.
int32_t IdentityCallId() {
  const IdentityPollState* s = IdentityState();
  return s ? s->callId : 0;
}
int32_t IdentityIsNew() {
  const IdentityPollState* s = IdentityState();
  return s ? s->isNew : 0;
}

// Times sit in the integer state words as the float's bits, not as converted numbers: 1.0f is
// stored as 0x3F800000. Zeroing the word as an integer still gives 0.0f.
float LoginFloat(const int32_t* w, int32_t word) { return std::bit_cast<float>(w[word]); }
void SetLoginFloat(int32_t* w, int32_t word, float v) { w[word] = std::bit_cast<int32_t>(v); }
float FrameSeconds() { return tvFrame.stepTime * tvSettings.frameTime; }

std::string LoginStored(const char* key) {
  char buffer[1024];
  Plat_GetStoredString(key, buffer, sizeof buffer);
  return buffer;
}

std::string LoginSetting(const char* key) {
  char buffer[1024];
  Plat_GetSetting(key, buffer, sizeof buffer);
  return buffer;
}

bool TestIdentityChosen() {
  const int32_t* b = tvHandler_StateAtLeast(kStateIdentitySource, kTestIdentityWord + kTestIdentityBytes / 4);
  return b && b[kTestIdentityFlagWord] != 0;
}
std::string TestIdentity() {
  const int32_t* b = tvHandler_StateAtLeast(kStateIdentitySource, kTestIdentityWord + kTestIdentityBytes / 4);
  if (!b) return "";
  const char* text = reinterpret_cast<const char*>(b + kTestIdentityWord);
  // The length stops at 255 bytes, so a text without a terminator still ends inside its field.
  return std::string(text, strnlen(text, kTestIdentityBytes - 1));
}

// The types used here are 0 for "dMod", 1 for "dModv", 2 for "osV" and 3 for the language. A
// string the platform leaves empty is replaced by the caller's default, and the last byte is
// forced to zero before the text is read.
std::string DeviceString(int32_t type, const char* empty) {
  char buffer[512] = {};
  tvSys_GetDeviceString(type, buffer);
  buffer[sizeof buffer - 1] = 0;
  return buffer[0] ? buffer : empty;
}

std::string DeviceId() {
  const std::string stored = LoginStored("StoredDevId");
  // A stored id under four characters counts as none, and the install id takes its place.
  return stored.size() >= 4 ? stored : Plat_GetInstallId();
}

// The debug logins' fixed device id when one is set, else the account's.
std::string LoginDeviceId() {
  const std::string test = TestIdentityChosen() ? LoginSetting("login.debug_device_id") : "";
  return test.empty() ? DeviceId() : test;
}

// The device's preferred language ("en-GB" when none), or the stored game language with the
// device's region.
std::string LoginLocale() {
  const std::string device = DeviceString(3, "");
  const std::string lang = LoginStored("Lang");
  if (lang.empty()) return device.empty() ? "en-GB" : device;
  // Everything from the first separator on is kept, separator included: "fr" on an "en-US" device
  // gives "fr-US", and on a "de_DE" device "fr_DE". A device language without a region leaves the
  // stored language alone.
  size_t cut = device.find('-');
  if (cut == std::string::npos) cut = device.find('_');
  return cut == std::string::npos ? lang : lang + device.substr(cut);
}

std::string DefaultAppUrl() {
  std::string url = LoginSetting("login.app_url");
  return url;
}

void SetAppUrl(const std::string& url) { tvStr_SafeCopy(g_login.appUrl, url.c_str()); }

// The "Client" object, or the fixed one of a first-time login.
std::string ClientObject(bool firstTime, bool fbConnected) {
  char bv[64];
  // "%f" writes six decimals, so a build number of 2.5 goes out as "2.500000".
  std::snprintf(bv, sizeof bv, "%f", static_cast<double>(tvManifestVersions.currentBuildF.load()));
  const std::string lang = LoginStored("Lang");
  char platform[16];
  std::snprintf(platform, sizeof platform, "%i",
                static_cast<int32_t>(Plat_GetPlatformCode(firstTime ? 0 : fbConnected)));
  // The object is put together as text, so each part brings its own quotes and commas. The
  // platform code is sent as a string, while fbConnected is a bare true or false.
  std::string c = "\"Client\":{\"platformCode\":\"" + std::string(platform) + "\",\"bv\":\"" + bv + "\",\"lc\":\"" +
                  tvBackend_JsonEscaped(lang.c_str()) +
                  "\",\"fbConnected\":" + (fbConnected && !firstTime ? "true" : "false") + ",\"dMan\":\"\"";
  if (firstTime) {
    // This uses DeviceId() and not LoginDeviceId(), so the debug device id never enters a
    // first-time login.
    c += ",\"dMod\":\"na\",\"dModv\":\"na\",\"dId\":\"" + tvBackend_JsonEscaped(DeviceId().c_str()) +
         "\",\"idfa\":\"\",\"idfv\":\"\",\"os\":\"iOS\",\"osV\":\"na\",\"dLan\":\"na\"";
  } else {
    const char* idfa = Plat_GetAdvertisingId();
    const char* idfv = Plat_GetVendorId();
    const std::string deviceId = LoginDeviceId();
    c += ",\"dMod\":\"" + tvBackend_JsonEscaped(DeviceString(0, "na").c_str()) + "\",\"dModv\":\"" +
         tvBackend_JsonEscaped(DeviceString(1, "na").c_str()) + "\",\"dId\":\"" +
         tvBackend_JsonEscaped(deviceId.c_str()) + "\",\"idfa\":\"" + tvBackend_JsonEscaped(idfa) + "\",\"idfv\":\"" +
         tvBackend_JsonEscaped(idfv) + "\",\"os\":\"iOS\",\"osV\":\"" +
         tvBackend_JsonEscaped(DeviceString(2, "na").c_str()) + "\",\"dLan\":\"" +
         tvBackend_JsonEscaped(DeviceString(3, "na").c_str()) + "\"";
  }
  c += ",\"AppStoreLocale\":\"w\"}";
  // This size is only logged and the object still goes on whole; the limit that stops a call is
  // the one in PutCallData.
  if (c.size() >= 4096) tvLog_Printf("login: client object of %zu bytes", c.size());
  return c;
}

// Writes the call data from the parts; false (logged, nothing sent) when over the limit.
bool PutCallData(const std::string& data) {
  // The limit counts the text without its terminator, while the copy below writes one byte more,
  // so the buffer has to hold kCallDataMax + 1 bytes.
  if (data.size() > static_cast<size_t>(kCallDataMax)) {
    tvLog_Printf("error - login data of %zu bytes, not sent", data.size());
    // Emptied so that the data of an earlier call does not stay behind in the shared buffer.
    tvBackend.CallDataBuffer[0] = 0;
    return false;
  }
  std::memcpy(tvBackend.CallDataBuffer, data.c_str(), data.size() + 1);
  return true;
}

void SendLoginCall(const std::string& user, const std::string& client) {
  // The refer URL goes in as it stands because it was escaped when it was stored; a second pass
  // would double its backslashes. The App URL is kept raw and is escaped here.
  const std::string data = user + "," + client + ",\"AppUrl\":\"" + tvBackend_JsonEscaped(g_login.appUrl) +
                           "\",\"ReferUrl\":\"" + g_login.referUrl + "\"";
  if (!PutCallData(data)) return;
  // StateLoginUpdate and StateTutorialLogin find the reply through this id, so a new login
  // replaces whichever one was being watched.
  tvUserPoll.callId = SendServiceCall("User", "Login", 1, 1);
  // The login's reply carries the won boxes: read them like a User/Get's.
  tvUserPoll.wonBoxesWanted = 1;
  CloseCallBatch();
}

void SendPreDownload(const std::string& data) {
  if (!PutCallData(data)) return;
  // The call id is dropped: nothing in the login flow waits for this event's answer.
  SendServiceCall("Analytics", "PreDownloadEvent", 1, 0);
  CloseCallBatch();
}

std::string StageOneEvent(const std::string& user, const std::string& client) {
  // The code is -1 for a new player and -2 for a returning one. After a login, isNew comes from
  // the reply just read, so the event has to be built after TakeLoginReply.
  return "\"EventCode\":" + std::to_string(tvUserPoll.isNew ? -1 : -2) + "," + user + "," + client +
         ",\"Data\":{\"appUrl\":\"" + tvBackend_JsonEscaped(g_login.appUrl) + "\",\"referUrl\":\"" + g_login.referUrl +
         "\",\"stage\":1}";
}

// The same switch the post-login loading reads: any non-zero number.
bool LoginOfflineDemo() { return std::atoi(LoginSetting("engine.offline_demo").c_str()) != 0; }

// ---- StateIdentitySource (1006) ----

// The launch link's targets: the first link text found (any case, anywhere) sets its
// request word; the friend screen's is also kept for the login's App URL. False when a link
// of 7 or more characters named nothing.
struct LinkTarget {
  const char* name;  // after "target=" or "source="
  // The word set to 1 in that object's state; object 0 marks a link that is recognised but
  // requests nothing.
  int32_t object, word;
};
constexpr int32_t kFriendScreenObject = 1116, kFriendScreenWord = 14;
// No name here begins with another, so the order matters only for a link that holds several
// targets.
constexpr LinkTarget kLinkTargets[] = {
    {"friend_screen", kFriendScreenObject, kFriendScreenWord},
    {"invite", kStateHome, 11},
    {"hub", kStateHome, 88},
    {"hsinbox", kStateHome, 73},
    {"golden", kStateHome, 86},
    {"tourn", kStateHome, 87},
    {"authflow", kStateHome, 89},
    {"clanarea", kStateHome, 90},
    {"main", 0, 0},
};
constexpr int32_t kBundleRequestWord = 84;

bool ReadLaunchLink(std::string* link) {
  char buffer[1024] = {};
  Plat_GetLaunchUrl(buffer, sizeof buffer);
  buffer[sizeof buffer - 1] = 0;
  *link = buffer;
  // Reset on every read, so a friend link from an earlier start does not carry over into this
  // login.
  g_login.friendLink = 0;
  // Seven characters is the length of "target=" and "bundle=", so a shorter link can name nothing.
  // It counts as matched, which keeps an ordinary start without a link from being taken for an
  // invite.
  if (link->size() < 7) return true;
  // All names are tried with "target=" before any with "source=", so "source=hub&target=invite"
  // requests the invite and not the hub.
  for (const char* prefix : {"target=", "source="})
    for (const LinkTarget& t : kLinkTargets) {
      const std::string text = std::string(prefix) + t.name;
      if (!tvStr_SafeFindNoCase(buffer, text.c_str())) continue;
      if (t.object) tvBackend_SetStateWord(t.object, t.word, 1);
      if (t.object == kFriendScreenObject) g_login.friendLink = 1;
      return true;
    }
  if (tvStr_SafeFindNoCase(buffer, "source=fblike")) {
    tvLog_Printf("launch link: the social page is not opened at start-up");
    return true;
  }
  if (const char* bundle = tvStr_SafeFindNoCase(buffer, "bundle=")) {
    // Skips the seven characters of "bundle=" and reads the number after it: "bundle=42" stores
    // 42, and a value that does not start with a number stores 0.
    tvBackend_SetStateWord(kStateHome, kBundleRequestWord, std::atoi(bundle + 7));
    return true;
  }
  return false;
}

void StateIdentitySource(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    tvObj_Show(38041, 0.0f);
    w[kTestIdentityFlagWord] = 0;
    float share = 0;
    // One draw per entry decides whether the second channel changes its base. The higher global
    // value 212 is, the more often that happens; a missing or zero value leaves the channel as it
    // was.
    if (tvGlobalValue_Find(212, &share) && share > 0 && static_cast<float>(tvCalc_RandomInt(100)) < share) {
      w[kGatewayModeWord] = 1;
      SelectSecondChannelBase(1);
      SetRequestPacked(&tvSecondChannel, 0);
      SetRequestPath(&tvSecondChannel, "");
    }
    std::string link;
    // Read before the social part, which needs to know whether the link was recognised. It also
    // sets friendLink, which SendLogin uses later.
    const bool matched = ReadLaunchLink(&link);
    if (Plat_IsFacebookActive(nullptr) && tvSettings.debugFlag == 0) {
      char notifications[128];
      Plat_CheckFacebookNotifications(nullptr, notifications);
      char refer[1028] = {};
      Plat_GetFacebookRefUrl(nullptr, refer);
      refer[sizeof refer - 1] = 0;
      if (refer[0]) {
        (void)tvStr_JsonEscape(g_login.referUrl, refer);
        // Word 11 is the same one the "invite" target sets, so both ways end in the same request
        // on the home screen.
        if (!matched) tvBackend_SetStateWord(kStateHome, 11, 1);  // an unrecognised link: an invite
      }
    }
    // Debug-option runs may log in as a test identity from the settings (none by default).
    const std::string test = tvSettings.debugFlag != 0 ? LoginSetting("login.debug_identity") : "";
    // The strict comparison leaves room for the terminator: 255 characters fit, and a longer
    // identity is ignored, not cut.
    if (!test.empty() && test.size() < static_cast<size_t>(kTestIdentityBytes)) {
      std::memcpy(w + kTestIdentityWord, test.c_str(), test.size() + 1);
      w[kTestIdentityFlagWord] = 1;
    }
    // Requested last, when the test identity, the link and the refer URL are in place, because
    // StateLogin's first SendLogin reads all three.
    tvState_RequestSwitch(0, kStateLogin);
  }
  tvState_RunChildren(id);
}

// ---- StateLogin (1008) ----
void LoginFailure() {
  // An alert already on screen is kept, so a later failure does not put this message over the
  // first one.
  if (!Startup_AlertShown()) Startup_ShowFailure(6, 3, " (#108)", "Cognito call failed. I don't know who I am!", 72);
}

// Has to follow a TakeLoginReply that returned 1: it stores the user id that reply set. That
// stored identity is what SendLogin offers as "CognitoId" from then on.
void LoginSucceeded() {
  const char* user = Startup_UserId();
  Plat_SetStoredString("StoredCog", user);
  // A recovery code has done its work once its login went through.
  Plat_SetStoredString("StoredEmailCode", "");
  Plat_SetStoredString("StoredSMSCode", "");
  Plat_RegisterUserId(user);
  Plat_InitAttribution(user, Startup_FacebookId());
  Plat_SetAdTrackingUser(user);
  // Not the identity itself: the log may leave the device.
  tvLog_Printf("login: logged in (%s player)", tvUserPoll.isNew ? "new" : "returning");
}

// Reads the login reply of call id; 1 when it gave a usable identity.
int32_t TakeLoginReply(int32_t id) {
  const char* reply = GetCallReply(id);
  return Startup_ReadLoginReply(reply ? reply : "");
}

// Runs on entry and again whenever the retry finds the session active. kGaveUp is left alone on
// purpose of the count: a wait restarted after one expiry still remembers that expiry.
void StartSocialWait(int32_t* w) {
  Plat_LoadFacebookDetails(nullptr);
  w[kFrameCounter] = 0;
  w[kWaitingForSocial] = 1;
  w[kSocialRetry] = 0;
}

// With StoredCog emptied, the next SendLogin has no stored identity to offer. The callers return
// straight after this, so the rest of the frame's update does not run on the cleared state.
void ForgetIdentityAndRestart(int32_t* w) {
  Plat_LogoutFacebook(nullptr);
  Plat_SetStoredString("StoredCog", "");
  w[kSocialRetry] = w[kLoginSent] = w[kWaitingForSocial] = w[kGaveUp] = 0;
  Startup_Restart();
}

void StateLoginEnter(int32_t* w) {
  Startup_SetFacebookId("");
  tvObj_Show(37916, 0.0f);
  for (int32_t word :
       {kLoginSent, kSocialRetry, kWaitingForSocial, kGaveUp, kIdentityPending, kFadeTimer, kFadeDuration})
    w[word] = 0;
  SetChildLayerColourARGB(38052, 0xFFFFFFFFu);
  Plat_RegisterPushNotifications();
  SelectGameLanguage();
  ShowLanguageLogo();
  // With a social session active no login goes out yet: it needs the Facebook id, so
  // StateLoginUpdate sends it once the id has arrived.
  if (Plat_IsFacebookActive(nullptr)) {
    StartSocialWait(w);
    tvObj_Show(37916, 0.0f);
    return;
  }
  float newPlayers = 0;
  tvGlobalValue_Find(227, &newPlayers);
  // All four have to be empty. A single stored identity, recovery code or device id may lead to an
  // existing account, and then the normal login is tried instead of creating a player.
  const bool nothingStored = LoginStored("StoredCog").empty() && LoginStored("StoredEmailCode").empty() &&
                             LoginStored("StoredSMSCode").empty() && LoginStored("StoredDevId").empty();
  // A missing global value 227 leaves newPlayers at 0 and so takes the normal login. A test
  // identity of six or more characters does the same, matching the length SendLogin asks for.
  if (newPlayers > 0 && TestIdentity().size() < 6 && nothingStored) {
    tvState_RequestSwitch(0, kStateNewPlayer);
    return;
  }
  SendLogin(0);
  w[kLoginSent] = 1;
  w[kLoginStartTime] = Plat_GetUnixTime();
}

// The flags drive separate blocks, run in a fixed order so that a later block sees what an earlier
// one changed. A social wait that runs out, for example, has its retry counted from the same frame
// on.
void StateLoginUpdate(int32_t* w) {
  if (w[kLoginSent]) {
    const int32_t id = tvUserPoll.callId;
    const int32_t status = id > 0 ? GetCallStatus(id) : -1;  // a refused call failed
    if (status == 200) {
      if (TakeLoginReply(id)) {
        LoginSucceeded();
        tvState_RequestSwitch(0, kStateAfterLogin);
        // Sends the stage-one event, not a second login. It comes after LoginSucceeded so that it
        // carries the identity just stored.
        SendLogin(1);
        w[kLoginSent] = 0;
        return;
      }
    }
    // Status 0 means still waiting. A 200 whose reply held no usable identity also arrives here
    // and is handled as a failure.
    if (status != 0) {
      // The social network refused the access token, so repeating the same login would not help.
      // The call is released, the player is logged out and in again, and the retry window waits
      // for the new session.
      if (tvStr_SafeFind(tvBackend.server.Error.message, "(OAuthException - #")) {
        ReleaseCallSlot(id);
        tvUserPoll.callId = 0;
        Plat_HideSplash();
        Plat_LogoutFacebook(nullptr);
        Plat_LoginFacebook(nullptr);
        w[kFrameCounter] = 0;
        w[kSocialRetry] = 1;
        w[kLoginSent] = 0;
      } else {
        w[kLoginSent] = 0;
        LoginFailure();
      }
    }
  }
  if (w[kIdentityPending]) {
    PollIdentityReply();
    if (IdentityCallId() == 0) {
      w[kIdentityPending] = 0;
      if (IdentityIsNew() == 0) {
        w[kLoginSent] = 1;
        SendLogin(0);
      } else {
        tvState_RequestSwitch(0, kStateNewPlayer);
      }
    }
  }
  if (w[kWaitingForSocial]) {
    // The old value is compared, so the first frame after a restart counts as 0.
    const int32_t before = w[kFrameCounter]++;
    if (before < kSocialWindowFrames) {
      const char* fbId = Plat_GetFacebookId(nullptr);
      if (fbId && fbId[0]) {
        w[kWaitingForSocial] = 0;
        // Has to come before SendLogin, which puts Startup_FacebookId() into the user object.
        Startup_SetFacebookId(fbId);
        w[kLoginStartTime] = Plat_GetUnixTime();
        w[kLoginSent] = 1;
        SendLogin(0);
      }
    } else if (!w[kGaveUp]) {
      // The first wait to run out only moves on to the retry, with a fresh count. If a later wait
      // runs out as well, kGaveUp is already set and the identity is forgotten.
      w[kWaitingForSocial] = 0;
      w[kGaveUp] = 1;
      w[kSocialRetry] = 1;
      w[kFrameCounter] = 0;
    } else {
      ForgetIdentityAndRestart(w);
      return;
    }
  }
  if (w[kSocialRetry]) {
    const int32_t before = w[kFrameCounter]++;
    if (before < kSocialWindowFrames) {
      // No login is sent from here: an active session goes back to waiting for its id, and the
      // login follows from there. A retry that sees no session in its whole window forgets the
      // identity.
      if (Plat_IsFacebookActive(nullptr)) StartSocialWait(w);
    } else {
      ForgetIdentityAndRestart(w);
      return;
    }
  }
  const float timer = LoginFloat(w, kFadeTimer), duration = LoginFloat(w, kFadeDuration);
  // The division runs only while timer is below duration, so a duration of 0 gives full opacity
  // and is never divided by. With timer 0.5 and duration 2 the alpha is 63.75, cut to 63, and the
  // colour becomes 0x3FFFFFFF.
  const float alpha = timer < duration ? timer / duration * 255.0f : 255.0f;
  SetChildLayerColourARGB(38052, (static_cast<uint32_t>(alpha) << 24) | 0xFFFFFFu);
  SetLoginFloat(w, kFadeTimer, timer + FrameSeconds());
}

void StateLogin(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) StateLoginEnter(w);
  if (HandlerPhase == kPhaseUpdate) StateLoginUpdate(w);
  if (HandlerPhase == kPhaseExit) Startup_SetLoadingProgress(0.55f);
  tvState_RunChildren(id);
}

// ---- StateAfterLogin (1009) ----
constexpr int32_t kAfterFadeTimer = 10, kAfterFadeDuration = 11;

// True when the match was rejoined (the game data is there to play it).
bool RejoinMatch(const std::string& room) {
  Plat_TakeLongPauseSeconds();
  tvState_RequestSwitch(kStateLoadingScreen, 0);
  if (std::strlen(Startup_FacebookId()) > 2) LoadProfilePicture(0, Startup_FacebookId(), 7611);
  LoadGameDataTables();
  LoadParticleDefinitionFiles();
  // Nearly empty tables mean the game data did not load, and a match cannot run on them. The
  // caller then stays in StateAfterLogin, whose fade leads to the normal loading.
  if (tvGlobalValue_Count() <= 20 || tvLocalizedTexts.count <= 20 || tvTours.tours.count <= 3) return false;
  PollUserDataReply();
  tvUserPoll.changedBoxSlot = -1;
  tvClientData.ftueStage = -1;
  tvState_RequestSwitch(0, kStateMatchNetwork);
  tvState_RequestSwitch(0, 2137);
  tvBackend_SetStateWord(1732, 13, 1902);
  if (std::strlen(Startup_FacebookId()) > 3) tvStr_SafeCopy(tvUser.facebookId, Startup_FacebookId());
  LoadStoredBundles();
  // The match network rejoins the stored room (phase 53) with its actor and region.
  if (MatchNetState* net = tvMatchNet_State()) {
    // The name comes from the caller's copy, because the stored "roomname" has been emptied by
    // now.
    tvStr_SafeCopy(std::span<char>(net->roomName), room.c_str());
    tvStr_SafeCopy(std::span<char>(net->rejoinRegion), LoginStored("roomregion").c_str());
    const std::string actor = LoginStored("roomactor");
    const long a = std::strtol(actor.c_str(), nullptr, 10);
    // Only 0 and 1 are accepted. Anything else falls back to 0: "7" does, and so does text without
    // a number.
    net->rejoinActor = a == 0 || a == 1 ? static_cast<int32_t>(a) : 0;
    net->resumeFlag = 1;
  }
  tvLog_Printf("login: rejoining the interrupted match");
  return true;
}

void StateAfterLogin(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    // The fade goes on where StateLogin left it. The words are copied as raw integers, which keeps
    // the float bits; the request for kFadeDuration + 1 words makes sure both lie inside the
    // block.
    if (const int32_t* login = tvHandler_StateAtLeast(kStateLogin, kFadeDuration + 1)) {
      w[kAfterFadeTimer] = login[kFadeTimer];
      w[kAfterFadeDuration] = login[kFadeDuration];
    }
    Plat_HideSplash();
    const std::string room = LoginStored("roomname");
    if (room.size() > 2) {
      // Emptied before the rejoin is tried, so a rejoin that fails is not attempted again at every
      // start.
      Plat_SetStoredString("roomname", "");
      // The time stamp stands after the room's fixed part; a shorter name has none.
      if (room.size() > static_cast<size_t>(kRoomStampAt)) {
        // A tail that is not a number reads as 0, which is long past, so the room is dropped. The
        // 64-bit value keeps the addition below from overflowing for ordinary stamps.
        const int64_t stamp = std::strtoll(room.c_str() + kRoomStampAt, nullptr, 10);
        // A room stamped 1000 can be rejoined up to and including server time 2200, twenty minutes
        // later.
        if (stamp + kRejoinSeconds >= GetServerTime()) {
          if (RejoinMatch(room)) return;  // this frame's children wait
          tvState_RunChildren(id);
          return;
        }
      }
      tvLog_Printf("login: stored room dropped");
    }
  }
  if (HandlerPhase == kPhaseUpdate) {
    // Below the duration the logo keeps fading in; once the timer reaches it, the post-login
    // loading is requested. A duration of 0 therefore moves on at the first update.
    const float timer = LoginFloat(w, kAfterFadeTimer), duration = LoginFloat(w, kAfterFadeDuration);
    float alpha = 255.0f;
    if (timer < duration)
      alpha = timer / duration * 255.0f;
    else
      tvState_RequestSwitch(0, kStatePostLoginLoad);
    SetChildLayerColourARGB(38052, (static_cast<uint32_t>(alpha) << 24) | 0xFFFFFFu);
    SetLoginFloat(w, kAfterFadeTimer, timer + FrameSeconds());
  }
  tvState_RunChildren(id);
}

// ---- StateNewPlayer (1022) ----
void StateNewPlayer(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  // Stage 0 finds or requests an identity, 1 waits for the answer, and from 2 on
  // RunFirstTimeLoading takes over. It gets this word by address and so can advance the stage
  // itself.
  int32_t& stage = w[kNewPlayerStageWord];
  if (HandlerPhase == kPhaseEnter) {
    Plat_HideSplash();
    stage = 0;
    tvPollers.dataFileResult = 0;
  }
  // While an alert is up the stages stand still, so nothing more is sent behind a failure message.
  if (HandlerPhase == kPhaseUpdate && !Startup_AlertShown()) {
    if (stage == 0) {
      tvUserPoll.isNew = 1;
      const std::string ftue = LoginStored("FTUECog");
      // An identity of six or more characters is left from a first run that was broken off. It is
      // used again, so the player goes on as the same one and no second identity is requested.
      if (ftue.size() < 6) {
        PutCallData("\"DeviceId\":\"" + tvBackend_JsonEscaped(DeviceId().c_str()) +
                    "\",\"FacebookAccessToken\":null,\"CognitoId\":null");
        int32_t call = SendServiceCall("User", "GetCognitoId", 1, 1);
        if (IdentityPollState* identity = IdentityState()) identity->callId = call;
        stage = 1;
      } else {
        Startup_SetUserId(ftue.c_str());
        stage = 2;
      }
    } else if (stage == 1) {
      PollIdentityReply();
      if (IdentityCallId() <= 0) {
        // Stored at once, so that a restart during the first-time loading finds it in stage 0. It
        // lasts until the tutorial login turns it into StoredCog.
        Plat_SetStoredString("FTUECog", Startup_UserId());
        stage = 2;
      }
    } else {
      RunFirstTimeLoading(&stage);
    }
  }
  tvState_RunChildren(id);
}

// ---- StateTutorialLogin (1034) ----
constexpr int32_t kHudHolds[][2] = {{hud::kTopBar, hud::kTopBarHoldWord}, {hud::kPanel2350, hud::kHoldWord},
                                    {hud::kViewShiftPanel, hud::kHoldWord},  {hud::kChatButtonPanel, hud::kHoldWord},
                                    {hud::kShotViewPanel, hud::kHoldWord},  {hud::kRecordPanel, hud::kHoldWord},
                                    {hud::kPlayerMarkers, hud::kMarkersHoldWord}};

// The words are counters, not flags: the tutorial login adds 1 on entry and takes 1 away on exit,
// which leaves holds placed by others intact. Panels without a large enough state block are passed
// over.
void AddHolds(int32_t delta) {
  for (const auto& h : kHudHolds)
    if (int32_t* b = tvHandler_StateAtLeast(h[0], static_cast<uint32_t>(h[1]) + 1)) b[h[1]] += delta;
}

void StateTutorialLogin(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_State();
  if (!w || HandlerPhase == kPhaseCreate) return;
  // No branch below leaves stage 0, so the login starts only when this state word is set to 1.
  // From there 1 sends, 2 waits for the reply, 3 runs the set-up once, and 4 is the end.
  int32_t& stage = w[kTutorialLoginStageWord];
  if (HandlerPhase == kPhaseEnter) {
    AddHolds(1);
    tvObj_Show(2935, 0.0f);
    tvObj_Show(2902, 0.0f);
    stage = 0;
  }
  if (HandlerPhase == kPhaseUpdate && !Startup_AlertShown()) {
    if (stage == 1) {
      // The first-time identity becomes the permanent one before the login goes out, because
      // SendLogin takes "CognitoId" from StoredCog.
      Plat_SetStoredString("StoredCog", Startup_UserId());
      Plat_SetStoredString("FTUECog", "");
      SendLogin(0);
      stage = 2;
    } else if (stage == 2) {
      // Without a valid call id the status is -1, so a login that was never queued ends in the
      // failure alert and does not wait for ever.
      const int32_t status = tvUserPoll.callId > 0 ? GetCallStatus(tvUserPoll.callId) : -1;
      if (status == 200 && TakeLoginReply(tvUserPoll.callId)) {
        LoginSucceeded();
        stage = 3;
      } else if (status != 0) {
        // The stage stays at 2; the alert is what stops the polling while it is shown.
        LoginFailure();
      }
    } else if (stage == 3) {
      // Moved on before the call, so the set-up runs once even if it takes this handler through
      // another update.
      stage = 4;
      RunTutorialLoginSetUp();
    }
  }
  if (HandlerPhase == kPhaseExit) {
    AddHolds(-1);
    tvObj_Show(2935, 1.0f);
    tvObj_Show(2902, 1.0f);
    tvClientData.ftueStage = -1;
    SaveClientData();
    char now[16];
    std::snprintf(now, sizeof now, "%i", GetServerTime());
    Plat_SetStoredString("MFSFlow", now);
    Plat_SetStoredString("MFSNotif", "1000");
    Plat_TrackCampaignEvent(Startup_UserId(), "user", "tutorial");
    const std::string token = LoginSetting("attribution.tutorial_token");
    if (!token.empty()) Plat_TrackAttributionEvent(token.c_str());
  }
  tvState_RunChildren(id);
}

// ---- StateDebugLogin (1027): a login under a test name from the settings, only with the
// engine's debug flag; otherwise it goes straight on as a normal login.
void StateDebugLogin(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    const std::string name = LoginSetting("login.debug_name");
    if (tvSettings.debugFlag == 0 || name.empty()) {
      tvState_RequestSwitch(0, kStateLogin);
    } else {
      tvObj_Show(37911, 1.0f);
      tvObj_Show(38104, 1.0f);
      tvObj_Show(38107, 0.0f);
      // This login carries the name and, with a social session, the access token at the top level;
      // it has no "User" or "Client" object like the one SendLogin builds.
      std::string data = "\"Name\":\"" + tvBackend_JsonEscaped(name.c_str()) + "\"";
      if (Plat_IsFacebookActive(nullptr))
        data += ",\"AccessToken\":\"" + tvBackend_JsonEscaped(Plat_GetFacebookAccessToken(nullptr)) + "\"";
      if (PutCallData(data)) {
        tvUserPoll.callId = SendServiceCall("User", "Login", 1, 1);
        tvUserPoll.wonBoxesWanted = 1;
      }
    }
  }
  if (HandlerPhase == kPhaseExit) tvObj_Show(37911, 0.0f);
  tvState_RunChildren(id);
}

// Sizes are in bytes. The identity source gets 12 + 64 + 4 = 80 words, or 320 bytes; below 76
// words the test identity's readers would ask for more than the block has.
const HandlerDecl kLoginDecls[] = {
    {kStateIdentitySource, StateIdentitySource, nullptr, (kTestIdentityWord + kTestIdentityBytes / 4 + 4) * 4},
    {kStateLogin, StateLogin, nullptr, kLoginStateBytes},
    {kStateAfterLogin, StateAfterLogin, nullptr, 64 * 4},
    {kStateNewPlayer, StateNewPlayer, nullptr, 64 * 4},
    {kStateDebugLogin, StateDebugLogin, nullptr, 64 * 4},
    {kStateTutorialLogin, StateTutorialLogin, nullptr, 64 * 4},
};

}  // namespace

// Works in document slot 0 and closes it on both ways out. The result is 1 only for an identity of
// at least three characters; without one no session is applied, even if the reply has a user
// object.
int32_t Startup_ReadLoginReply(const char* reply) {
  if (!reply || !tvDoc_LoadText(0, reply)) {
    tvDoc_Close(0);
    tvLog_Printf("login: reply does not parse");
    return 0;
  }
  // One byte more than the id field, so an id that is too long shows as kUserIdBytes characters or
  // more and is refused. With a buffer of the field's size it would be cut to a length that looks
  // valid.
  char text[kUserIdBytes + 1];
  // Emptied first, so a reply without "IsNew" compares as not "true" and the player counts as
  // returning.
  text[0] = 0;
  tvDoc_GetChildText(0, 0, "IsNew", std::span<char>(text, 16));
  tvUserPoll.isNew = tvStr_SafeCmpNoCase(text, "true") == 0;
  // Cleared before the reply's identity is read, so a reply without one does not leave the
  // previous player's id in use.
  Startup_SetUserId("");
  bool usable = false;
  if (tvDoc_FindChild(0, 0, "CognitoId") >= 0) {
    // An identity longer than its field is no identity: a cut one would name someone else.
    if (tvDoc_GetChildText(0, 0, "CognitoId", text) && std::strlen(text) < static_cast<size_t>(kUserIdBytes)) {
      Startup_SetUserId(text);
      usable = std::strlen(text) >= 3;
    } else {
      tvLog_Printf("login: identity over %d bytes refused", kUserIdBytes - 1);
    }
  }
  const int32_t user = tvDoc_FindChild(0, 0, "User");
  if (user >= 0) {
    int32_t data = tvDoc_FindChild(0, user, "UserData");
    // A user object without "UserData" is read directly for the name.
    if (data < 0) data = user;
    tvDoc_ChildTextInto(0, data, "Name", &tvUser.name);
    // The loading's calls go before the user data is applied; a server refuses them
    // without the session this reply opened.
    if (usable) ApplyUserSession(user);
  }
  // The child indexes above refer to this document, so it is closed only after the last of them
  // has been used.
  tvDoc_Close(0);
  return usable ? 1 : 0;
}

// Both kinds of call share the user and client objects: 0 sends the login itself, any other value
// the stage-one event.
void SendLogin(int32_t preDownload) {
  HandlerScope scope(kSendLoginId);
  const std::string locale = LoginLocale();
  // 2. Device id and identity.
  const bool test = TestIdentityChosen();
  const std::string deviceId = LoginDeviceId();
  const std::string identity = test ? TestIdentity() : LoginStored("StoredCog");
  // 3. The user object.
  const bool fb = Plat_IsFacebookActive(nullptr) != 0;
  std::string user;
  if (fb) {
    user = "\"Name\":\"" + tvBackend_JsonEscaped(Plat_GetFacebookName(nullptr)) + "\",\"AccessToken\":\"" +
           tvBackend_JsonEscaped(Plat_GetFacebookAccessToken(nullptr)) + "\",\"FacebookId\":\"" +
           tvBackend_JsonEscaped(Startup_FacebookId()) + "\",\"Locale\":\"" + tvBackend_JsonEscaped(locale.c_str()) +
           "\"";
    char refer[1028] = {};
    Plat_GetFacebookRefUrl(nullptr, refer);
    refer[sizeof refer - 1] = 0;
    // Only a refer URL that is present replaces the stored one, so one found by
    // StateIdentitySource survives an empty answer here.
    if (refer[0]) (void)tvStr_JsonEscape(g_login.referUrl, refer);
  } else {
    user = "\"Locale\":\"" + tvBackend_JsonEscaped(locale.c_str()) + "\"";
  }
  const char* token = Plat_GetPushToken();
  if (token && std::strlen(token) > 3) user += ",\"DeviceToken\":\"" + tvBackend_JsonEscaped(token) + "\"";
  user += ",\"DeviceId\":\"" + tvBackend_JsonEscaped(deviceId.c_str()) + "\",\"FacebookAccessToken\":null";
  // Six characters are the least that count as an identity; with a shorter one the member is left
  // out altogether.
  if (identity.size() > 5) user += ",\"CognitoId\":\"" + tvBackend_JsonEscaped(identity.c_str()) + "\"";
  const std::string email = LoginStored("StoredEmailCode"), sms = LoginStored("StoredSMSCode");
  // At most one recovery code is sent, and the e-mail code goes first when both are stored.
  // LoginSucceeded empties both.
  if (email.size() >= 3)
    user += ",\"RecoveryMediumType\":1,\"Code\":\"" + tvBackend_JsonEscaped(email.c_str()) + "\"";
  else if (sms.size() >= 3)
    user += ",\"RecoveryMediumType\":2,\"Code\":\"" + tvBackend_JsonEscaped(sms.c_str()) + "\"";
  user = "\"User\":{" + user + "}";
  // 4. Until the reply names the player, the pump sends "0".
  const StateRecord* tutorial = tvHandler_StateAtLeast(kStateTutorialLogin, 10)
                                    ? reinterpret_cast<const StateRecord*>(tvHandler_StateById(kStateTutorialLogin))
                                    : nullptr;
  // Skipped for the stage-one event, which follows a reply that has already named the player, and
  // while the tutorial login is updating, which has its identity already.
  if (!preDownload && !(tutorial && tutorial->active == kPhaseUpdate)) Startup_SetUserId("0");
  // 5. The client object.
  const std::string client = ClientObject(false, fb);
  // 6. The App URL.
  SetAppUrl(DefaultAppUrl());
  // Comes after the default App URL because it replaces it. It also replaces a refer URL taken
  // from the social session above.
  if (g_login.friendLink == 1) {
    SetAppUrl(kFriendSendLink);
    (void)tvStr_JsonEscape(g_login.referUrl, kFriendSendLink);
  }
  // The offline demo switch holds back only the event; the login call is sent either way.
  if (preDownload == 0)
    SendLoginCall(user, client);
  else if (!LoginOfflineDemo())
    SendPreDownload(StageOneEvent(user, client));
}

void SendFirstTimeLogin(int32_t mode) {
  HandlerScope scope(kSendFirstTimeLoginId);
  const std::string locale = LoginLocale();
  std::string user = "\"Locale\":\"" + tvBackend_JsonEscaped(locale.c_str()) + "\",\"DeviceId\":\"" +
                     tvBackend_JsonEscaped(DeviceId().c_str()) + "\",\"FacebookAccessToken\":null";
  const std::string ftue = LoginStored("FTUECog");
  // Any stored text is sent here, without the six-character minimum that SendLogin applies to
  // StoredCog.
  if (!ftue.empty()) user += ",\"CognitoId\":\"" + tvBackend_JsonEscaped(ftue.c_str()) + "\"";
  user = "\"User\":{" + user + "}";
  const std::string client = ClientObject(true, false);
  SetAppUrl(DefaultAppUrl());
  // Only mode 0 sets tvUserPoll.callId and so has a reply to wait for. Modes 1 to 3 are events
  // whose answers are not followed, and an unknown mode sends nothing.
  switch (mode) {
    case 0:
      SendLoginCall(user, client);
      break;
    case 1:
      SendPreDownload(StageOneEvent(user, client));
      break;
    case 2:
      SendPreDownload("\"EventCode\":282," + user + "," + client);
      break;
    case 3:
      SendPreDownload("\"EventCode\":283," + user + "," + client +
                      ",\"Data\":{\"acceptedPerms\":true,\"buttonLabel\":\"Start\"}");
      break;
    default:
      tvLog_Printf("first-time login: mode %d unknown", mode);
  }
}

// This text is already escaped for JSON while the App URL below is raw, so only the latter needs
// escaping before it goes into call data. Both pointers lead into g_login and change with the next
// login.
const char* Startup_ReferUrl() { return g_login.referUrl; }
const char* Startup_AppUrl() { return g_login.appUrl; }

// Clearing the identity block also drops a waiting call: IdentityCallId() then reads 0, which the
// flow takes as answered.
void Startup_ResetLogin() {
  g_login = {};
  if (IdentityPollState* identity = IdentityState()) *identity = {};
}

const HandlerDecl* Startup_LoginDecls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kLoginDecls));
  return kLoginDecls;
}
