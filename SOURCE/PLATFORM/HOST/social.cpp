/*
 * Imitates a social network package with global state and no network traffic. Login answers at
 * once from what SetLoginAnswer prepared, filling the token, permissions and profile that the
 * query calls read. Graph requests and the request dialog instead hold their completion until
 * AnswerGraph or AnswerDialog is called. Requests queue up, while the dialog has a single slot.
 * Nothing is locked, so calls must not overlap between threads.
 */
#include "HOST/social.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "HOST/url.h"

#include <algorithm>
#include <deque>

namespace host::SocialNetwork {
namespace {
std::optional<std::string> g_snToken;
std::vector<std::string> g_snPermissions;
std::optional<Profile> g_snProfile;
struct LoginAnswer {
  std::optional<std::string> token;
  std::vector<std::string> permissions;
  Profile profile;
};
// Login reads this without using it up, so the same answer serves later logins until it is
// replaced or Reset clears it.
std::optional<LoginAnswer> g_snLoginAnswer;
std::vector<std::function<void()>> g_snProfileHandlers;
std::deque<std::function<void(const GraphReply&)>> g_snGraphPending;
std::function<void(const DialogResult&)> g_snDialogPending;

std::string JoinSnList(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& item : list) out += (out.empty() ? "" : ",") + item;
  return out;
}
}  // namespace

void DidFinishLaunching(const LaunchOptions&) { Record("SocialNetwork.didFinishLaunching()"); }

bool OpenUrl(const std::string& url, const std::string&) {
  // The scheme is read on each call, so a changed setting applies to the next URL.
  bool taken = Url_HasScheme(url, Settings_Get("social.url_scheme"));
  Record(std::string("SocialNetwork.openUrl(") + url + ") -> " + (taken ? "YES" : "NO"));
  return taken;
}

void ActivateApp() { Record("SocialNetwork.activateApp()"); }

std::optional<std::string> AccessToken() { return g_snToken; }

bool HasPermission(const std::string& permission) {
  // Permissions count only while there is a token.
  return g_snToken && std::find(g_snPermissions.begin(), g_snPermissions.end(), permission) != g_snPermissions.end();
}

std::optional<Profile> CurrentProfile() { return g_snProfile; }

void SetLoginAnswer(std::optional<std::string> token, std::vector<std::string> permissions, Profile profile) {
  g_snLoginAnswer = LoginAnswer{std::move(token), std::move(permissions), std::move(profile)};
}

void Login(const std::vector<std::string>& permissions, bool publish,
           std::function<void(const std::string& error, bool cancelled)> completion) {
  Record("SocialNetwork.login(" + JoinSnList(permissions) + (publish ? ", publish" : "") + ")");
  // With no prepared answer, or one without a token, the login counts as cancelled: the error is
  // empty, and a token, permissions and profile from an earlier login stay as they were.
  if (!g_snLoginAnswer || !g_snLoginAnswer->token) {
    if (completion) completion("", true);
    return;
  }
  g_snToken = g_snLoginAnswer->token;
  // Adds to the permissions already held instead of replacing them, skipping duplicates: holding
  // "a" and being granted "a" and "b" leaves "a", "b". What was granted is stored, which can
  // differ from what was asked for.
  for (const std::string& p : g_snLoginAnswer->permissions)
    if (std::find(g_snPermissions.begin(), g_snPermissions.end(), p) == g_snPermissions.end()) g_snPermissions.push_back(p);
  g_snProfile = g_snLoginAnswer->profile;
  // Called last, so the completion can already read the new token, permissions and profile.
  if (completion) completion("", false);
}

void Logout() {
  Record("SocialNetwork.logout()");
  g_snToken.reset();
  g_snPermissions.clear();
  g_snProfile.reset();
}

void RefreshToken() { Record("SocialNetwork.refreshToken()"); }
void SetProfileUpdatesWithToken(bool on) { Record(std::string("SocialNetwork.profileUpdates(") + (on ? "YES" : "NO") + ")"); }

// Handlers run only from ChangeProfile; Login and Logout set the profile without calling them.
// There is no way to remove a single one, only Reset, which clears them all.
void AddProfileChangedHandler(std::function<void()> handler) { g_snProfileHandlers.push_back(std::move(handler)); }
size_t ProfileChangedHandlerCount() { return g_snProfileHandlers.size(); }

void ChangeProfile(Profile profile) {
  g_snProfile = std::move(profile);
  // Walks a copy, so a handler may add another or call Reset without disturbing the loop. One
  // added during the loop first runs at the next change.
  for (auto& handler : std::vector<std::function<void()>>(g_snProfileHandlers)) handler();
}

void GraphRequest(const std::string& method, const std::string& path, const GraphParams& params,
                  std::function<void(const GraphReply&)> completion) {
  std::string call = "SocialNetwork.graph(" + method + " " + path;
  for (const auto& [key, value] : params) call += ", " + key + "=" + value;
  Record(call + ")");
  // Stored even when the completion is empty, so each request takes one place and the answers stay
  // in step with the requests.
  g_snGraphPending.push_back(std::move(completion));
}

bool AnswerGraph(const GraphReply& reply) {
  if (g_snGraphPending.empty()) return false;
  // Answers go to the oldest request first. It leaves the queue before its completion runs, so a
  // follow-up request made there goes to the back and the pending count is already right.
  auto completion = std::move(g_snGraphPending.front());
  g_snGraphPending.pop_front();
  if (completion) completion(reply);
  return true;
}

size_t PendingGraphRequests() { return g_snGraphPending.size(); }

bool CanShowRequestDialog() { return Settings_GetInt("social.can_show_dialog", 1) != 0; }

void ShowRequestDialog(const std::string& message, const std::string& title, const std::vector<std::string>& recipients,
                       const std::string& data, bool nonUsersOnly, std::function<void(const DialogResult&)> completion) {
  Record("SocialNetwork.requestDialog(" + message + ", " + title + ", [" + JoinSnList(recipients) + "], " + data +
         (nonUsersOnly ? ", non-users" : "") + ")");
  // A new dialog replaces one still waiting, whose completion is then not called.
  g_snDialogPending = std::move(completion);
}

bool AnswerDialog(const DialogResult& result) {
  if (!g_snDialogPending) return false;
  // Emptied before the call so that the completion can show another dialog and have it kept.
  auto completion = std::move(g_snDialogPending);
  g_snDialogPending = nullptr;
  completion(result);
  return true;
}

void LogEvent(const std::string& name) { Record("SocialNetwork.logEvent(" + name + ")"); }
// Creation and release are both recorded, so tests can see how long the control lived.
LikeControl::LikeControl() : View({}, "LikeControl") { Record("SocialNetwork.likeControl()"); }
LikeControl::~LikeControl() { Record("SocialNetwork.likeControl.release()"); }

// Waiting completions are dropped without being called, so code that waits for one gets no answer
// after this.
void Reset() {
  g_snToken.reset();
  g_snPermissions.clear();
  g_snProfile.reset();
  g_snLoginAnswer.reset();
  g_snProfileHandlers.clear();
  g_snGraphPending.clear();
  g_snDialogPending = nullptr;
}

}  // namespace host::SocialNetwork
