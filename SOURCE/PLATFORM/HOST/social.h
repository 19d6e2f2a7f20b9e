#pragma once
#include "HOST/application.h"
#include "HOST/view.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Social-network package stand-in: its application-delegate hooks, login with the access
// token and profile, Graph requests answered by tests, the request dialog, app events
// and the like button. Tokens never enter the call record.
namespace host::SocialNetwork {

void DidFinishLaunching(const LaunchOptions& options);
// Takes links of its own scheme (setting "social.url_scheme").
bool OpenUrl(const std::string& url, const std::string& sourceApplication);
void ActivateApp();

struct Profile {
  std::string name, firstName, userId;
};

// The session: a token with its granted permissions (no token: logged out).
std::optional<std::string> AccessToken();
bool HasPermission(const std::string& permission);
std::optional<Profile> CurrentProfile();
// What the next login grants (tests); without it a login is cancelled.
void SetLoginAnswer(std::optional<std::string> token, std::vector<std::string> permissions, Profile profile);
// error, cancelled: as the package reports them.
void Login(const std::vector<std::string>& permissions, bool publish,
           std::function<void(const std::string& error, bool cancelled)> completion);
void Logout();
void RefreshToken();
void SetProfileUpdatesWithToken(bool on);
// Handlers of the profile-changed notification; ChangeProfile tells each (tests).
void AddProfileChangedHandler(std::function<void()> handler);
size_t ProfileChangedHandlerCount();
void ChangeProfile(Profile profile);

// A Graph reply as the package hands it over: parsed "data" entries with their fields
// flattened ("picture.data.url"), and the next page's cursor when there is one.
struct GraphReply {
  std::string error;  // empty: none
  std::vector<std::vector<std::pair<std::string, std::string>>> data;
  std::string afterCursor;
};
using GraphParams = std::vector<std::pair<std::string, std::string>>;
void GraphRequest(const std::string& method, const std::string& path, const GraphParams& params,
                  std::function<void(const GraphReply&)> completion);
// Answers the oldest pending Graph request (tests); false when none waits.
bool AnswerGraph(const GraphReply& reply);
size_t PendingGraphRequests();

// The game-request dialog; the answer comes from AnswerDialog (tests).
struct DialogResult {
  std::string requestId;
  std::string error;
  bool cancelled = false;
};
bool CanShowRequestDialog();
void ShowRequestDialog(const std::string& message, const std::string& title, const std::vector<std::string>& recipients,
                       const std::string& data, bool nonUsersOnly, std::function<void(const DialogResult&)> completion);
bool AnswerDialog(const DialogResult& result);

void LogEvent(const std::string& name);
// The package's like button, a view the app places itself.
enum class LikeControlStyle { Standard = 0, BoxCount = 1 };
enum class LikeControlAlignment { Left = 0, Center = 1, Right = 2 };
class LikeControl : public View {
 public:
  LikeControl();
  ~LikeControl() override;
  bool TakesTouches() const override { return true; }
  std::string objectID;
  LikeControlStyle likeControlStyle = LikeControlStyle::Standard;
  LikeControlAlignment likeControlHorizontalAlignment = LikeControlAlignment::Center;
};
void Reset();

}  // namespace host::SocialNetwork
