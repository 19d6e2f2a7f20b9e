#pragma once
#include "HOST/social.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The social-network bridge: login, invitable friends, game requests, notification
// links, app events, profile pictures and the like button.

struct FacebookFriendEntry {
  char id[256];
  char firstName[64];
  char unused2[64];
  char pictureUrl[256];
  char unused4[256];
};
static_assert(sizeof(FacebookFriendEntry) == 896, "the game reads 896-byte entries");

extern int32_t facebookFriendCount;              // -1 loading, -999 failed
extern FacebookFriendEntry* facebookFriendTable;  // main-pool block, or null

class FacebookFuncs {
 public:
  void loginFacebook();
  void logoutFacebook();
  void loadFacebookDetails();
  bool isFacebookActive() const;
  void getInvitableFriendsList();
  void facebookMakeRequest(const char* message, const char* data, const char* recipients);
  void sendInvite(const char* message, const char* title);
  void clearRequests();
  int facebookCheckForNotifications(char* buffer128);

  int friendCount = 0;
  std::vector<std::string> notificationArray;
  std::optional<std::string> requestID;
  std::optional<std::string> facebookName;
  std::optional<std::string> facebookID;
  std::optional<std::string> refURL;
  bool profileHandlerAdded = false;
  std::unique_ptr<host::SocialNetwork::LikeControl> likeButton;  // over the root view while shown

 private:
  void requestFriendsPage(const std::string& after);
};

FacebookFuncs& Facebook_Shared();
void Facebook_ResetShared();

// Notification links. Percent escapes are decoded as UTF-8 bytes; a bad escape stays.
std::string FB_PercentUnescape(std::string_view text);
// The request ids of a link's "target_url" query ("request_ids", comma-separated).
std::vector<std::string> FB_ProcessIncomingRequest(std::string_view url);
// The "ut" value of a feed link's escaped pairs ("%26" between pairs, "%3D" inside).
std::string FB_ProcessIncomingFeed(std::string_view url);
// An id as a URL path segment: everything but unreserved characters percent-encoded,
// and "." or ".." escaped whole, so an id can reach no other path, query or host.
std::string FB_PercentEncodeSegment(std::string_view text);
