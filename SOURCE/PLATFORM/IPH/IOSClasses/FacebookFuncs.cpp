/*
 * Connects the game's plain calls to the host's social network service. Most requests answer
 * through callbacks that write into one shared FacebookFuncs object or the file-level friend
 * table, and the game polls getters for the outcome. Friends load page by page, and their count is
 * published only when the last page is in. The text helpers take request ids and feed data out of
 * the URL the app was opened with. Several callbacks capture the shared object's pointer, so it
 * has to outlive the requests it started.
 */
#include "FacebookFuncs.h"

#include "HOST/settings.h"
#include "HOST/social.h"
#include "engine/plat.h"
#include "TovrinAppDelegate.h"
#include "ViewController.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/str.h"

#include <strings.h>

#include <cstring>
#include <memory>

// Doubles as a status: -1 while a load is under way, -999 after a failure, otherwise the number of
// readable entries. Both negative values make the index check in Plat_GetFacebookFriendField fail.
int32_t facebookFriendCount = 0;
FacebookFriendEntry* facebookFriendTable = nullptr;

namespace {
std::unique_ptr<FacebookFuncs> g_facebook;
std::string g_facebookText;  // the last text handed to the game
constexpr size_t kFacebookRefUrlChars = 512;
constexpr int32_t kFacebookMaxFriends = 5000;  // the invitable list's sane ceiling
constexpr float kFacebookLikeSide = 93;       // points

namespace sn = host::SocialNetwork;

// Keeps empty pieces and returns at least one part: "a,,b" gives "a", "" and "b", and an empty
// text gives one empty string. The separator must not be empty, or the search would never advance.
std::vector<std::string> SplitFacebookText(std::string_view text, std::string_view separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.emplace_back(text.substr(start));
      return parts;
    }
    parts.emplace_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

// key=value pairs; pairs without the separator are skipped; values unescaped.
std::vector<std::pair<std::string, std::string>> FacebookPairs(std::string_view text, std::string_view between,
                                                               std::string_view inside) {
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const std::string& piece : SplitFacebookText(text, between)) {
    // Splits at the first separator only, so a value may contain further ones: "a=b=c" gives key
    // "a" and value "b=c".
    size_t at = piece.find(inside);
    if (at == std::string::npos) continue;
    pairs.emplace_back(piece.substr(0, at), FB_PercentUnescape(piece.substr(at + inside.size())));
  }
  return pairs;
}

// With duplicate keys the first wins. The result points into pairs, so the vector must outlive it.
const char* FacebookFirst(const std::vector<std::pair<std::string, std::string>>& pairs, const char* key) {
  for (const auto& [k, v] : pairs)
    if (k == key) return v.c_str();
  return nullptr;
}

// Null means there is no value, as opposed to an empty one. Name, id and token share one buffer,
// so a returned pointer holds only until the next of these getters delivers a text.
const char* FacebookGiveText(const std::optional<std::string>& text) {
  if (!text) return nullptr;
  g_facebookText = *text;
  return g_facebookText.c_str();
}

void CopyFriendField(char* field, size_t size, const std::string& text) {
  tvStr_SafeCopy(std::span<char>(field, size), text.c_str());
}
}  // namespace

// Decodes one level: "%41" becomes "A" and "%253D" becomes "%3D". An incomplete or malformed
// escape, such as a "%" at the end, is copied as it stands, and "+" is not turned into a space.
std::string FB_PercentUnescape(std::string_view text) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string FB_PercentEncodeSegment(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Works on bytes, so a two-byte character becomes two escapes and "/" becomes "%2F". The
  // unsigned type matters: a negative char would be invalid for isalnum and would index outside
  // kHex.
  for (unsigned char c : text) {
    if (isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  // "." and ".." are path steps even unescaped.
  if (out == "." || out == "..") out = out == "." ? "%2E" : "%2E%2E";
  return out;
}

// Unwraps two nested queries. After the marker, "target_url=p%3Frequest_ids%3D11%2C22" is split
// while still escaped, which keeps the inner separators out of the way; the decoded
// "p?request_ids=11,22" is then split again and yields "11" and "22". A missing part gives an
// empty list.
std::vector<std::string> FB_ProcessIncomingRequest(std::string_view url) {
  std::vector<std::string> parts = SplitFacebookText(url, "//authorize#");
  if (parts.size() < 2) return {};
  auto pairs = FacebookPairs(parts[1], "&", "=");
  const char* target = FacebookFirst(pairs, "target_url");
  if (!target) return {};
  // Taking the last piece also covers a target without "?", which is then searched as a whole.
  std::vector<std::string> query = SplitFacebookText(target, "?");
  auto inner = FacebookPairs(query.back(), "&", "=");
  const char* ids = FacebookFirst(inner, "request_ids");
  if (!ids) return {};
  return SplitFacebookText(ids, ",");
}

// Searches for separators that are still escaped, because the url is passed in undecoded:
// "action%3Dstream%26ut%3Dabc" gives "abc". Without a matching pair the result is empty.
std::string FB_ProcessIncomingFeed(std::string_view url) {
  const char* ut = nullptr;
  auto pairs = FacebookPairs(url, "%26", "%3D");
  ut = FacebookFirst(pairs, "ut");
  return ut ? ut : "";
}

// ---- The bridge ----

bool FacebookFuncs::isFacebookActive() const { return sn::AccessToken().has_value(); }

void FacebookFuncs::loginFacebook() {
  sn::SetProfileUpdatesWithToken(true);
  sn::Login({"public_profile", "user_friends"}, false, [](const std::string& error, bool cancelled) {
    tvLog_Printf("%s", !error.empty() ? "Process error" : cancelled ? "Cancelled" : "Logged in");
  });
  // One handler for the process: a handler per login would run once per login made.
  if (!profileHandlerAdded) {
    profileHandlerAdded = true;
    sn::AddProfileChangedHandler([this] {
      std::optional<sn::Profile> profile = sn::CurrentProfile();
      // A change without a token or profile leaves the old values alone; logoutFacebook is what
      // clears them.
      if (!sn::AccessToken() || !profile) return;
      // Stores the full name, while loadFacebookDetails stores the first name, so facebookName
      // depends on which ran last.
      facebookName = profile->name;
      facebookID = profile->userId;
    });
  }
}

void FacebookFuncs::logoutFacebook() {
  sn::Logout();
  facebookName.reset();
  facebookID.reset();
  // The table stays allocated, but a count of 0 makes its entries unreadable. The next load frees
  // it.
  facebookFriendCount = 0;
}

void FacebookFuncs::loadFacebookDetails() {
  // Cleared even when nobody is logged in; the name and id, in contrast, keep their values in that
  // case.
  refURL.reset();
  tvLog_Printf("loadFacebookDetails started");
  std::optional<sn::Profile> profile = sn::CurrentProfile();
  if (!sn::AccessToken() || !profile) return;
  facebookName = profile->firstName;
  facebookID = profile->userId;
}

// Fetches one page and, from its reply, the next. friendCount is the running total, while
// facebookFriendCount changes only at the end or on failure, so the getter refuses reads while the
// table may still move in memory.
void FacebookFuncs::requestFriendsPage(const std::string& after) {
  sn::GraphParams params;
  if (!after.empty()) params.emplace_back("after", after);
  params.emplace_back("fields", "id, first_name, picture.width(128).height(128)");
  sn::GraphRequest("GET", "/me/invitable_friends", params, [this](const sn::GraphReply& reply) {
    tvLog_Printf("Error: %s", reply.error.empty() ? "(null)" : reply.error.c_str());
    if (!reply.error.empty()) {
      facebookFriendCount = -999;
      return;
    }
    size_t size = reply.data.size();
    tvLog_Printf("got friend list %zu", size);
    // Tested before the allocation size is worked out. The whole load fails instead of being cut
    // short: 4900 entries plus a page of 200 exceeds 5000 and gives -999.
    if (static_cast<size_t>(friendCount) + size > static_cast<size_t>(kFacebookMaxFriends)) {
      tvLog_Printf("friend list of more than %d entries refused", kFacebookMaxFriends);
      facebookFriendCount = -999;
      return;
    }
    if (size > 0) {
      uint32_t bytes = static_cast<uint32_t>((friendCount + size) * sizeof(FacebookFriendEntry));
      void* grown = facebookFriendTable ? tvMem_Realloc(tvMem_MainPool(), facebookFriendTable, bytes)
                                        : tvMem_Alloc(tvMem_MainPool(), bytes);
      // The table pointer is replaced only after this test, so a failed allocation does not lose
      // the existing block.
      if (!grown) {
        tvLog_Printf("no memory for %zu friends", friendCount + size);
        facebookFriendCount = -999;
        return;
      }
      facebookFriendTable = static_cast<FacebookFriendEntry*>(grown);
      for (size_t i = 0; i < size; i++) {
        FacebookFriendEntry& entry = facebookFriendTable[friendCount + i];
        // The new memory is not assumed to be zero; clearing it makes fields that the reply lacks
        // read as empty strings.
        memset(&entry, 0, sizeof entry);
        for (const auto& [key, value] : reply.data[i]) {
          if (key == "id") CopyFriendField(entry.id, sizeof entry.id, value);
          if (key == "first_name") CopyFriendField(entry.firstName, sizeof entry.firstName, value);
          if (key == "picture.data.url") CopyFriendField(entry.pictureUrl, sizeof entry.pictureUrl, value);
        }
      }
      friendCount += static_cast<int>(size);
    }
    // An empty cursor marks the last page. If the token has gone in the meantime, paging stops as
    // well and the entries collected so far are published.
    if (!reply.afterCursor.empty() && sn::AccessToken()) {
      requestFriendsPage(reply.afterCursor);
      return;
    }
    facebookFriendCount = friendCount;
  });
}

void FacebookFuncs::getInvitableFriendsList() {
  friendCount = 0;
  if (!sn::AccessToken()) return;
  requestFriendsPage("");
}

void FacebookFuncs::facebookMakeRequest(const char* message, const char* data, const char* recipients) {
  // An unset id reads as empty text in Plat_GetFacebookRequestResult, so the game can tell "no
  // answer yet" from "FAIL", which stands for an error or a cancelled dialog, and from a real id.
  requestID.reset();
  if (!sn::CanShowRequestDialog()) return;
  sn::ShowRequestDialog(message ? message : "", "", SplitFacebookText(recipients ? recipients : "", ","),
                        data ? data : "", false, [this](const sn::DialogResult& result) {
                          if (!result.error.empty()) tvLog_Printf("game request error : %s", result.error.c_str());
                          requestID = result.error.empty() && !result.cancelled ? result.requestId : "FAIL";
                        });
}

// Unlike facebookMakeRequest it puts nothing in place of null texts; Plat_SendFacebookInvite
// filters them out beforehand.
void FacebookFuncs::sendInvite(const char* message, const char* title) {
  sn::ShowRequestDialog(message, title, {}, "", true, [this](const sn::DialogResult& result) {
    if (!result.error.empty()) tvLog_Printf("game request error : %s", result.error.c_str());
    requestID = result.error.empty() && !result.cancelled ? result.requestId : "FAIL";
  });
}

void FacebookFuncs::clearRequests() {
  if (!sn::AccessToken()) return;
  sn::GraphRequest("GET", "/me/apprequests", {{"fields", "id, name"}}, [](const sn::GraphReply& reply) {
    tvLog_Printf("Error: %s", reply.error.empty() ? "(null)" : reply.error.c_str());
    if (!reply.error.empty()) return;
    tvLog_Printf("got request list %zu", reply.data.size());
    // Each id gets its own DELETE, and a failed one is only logged. Encoding keeps the id within
    // one path segment ("a/b" becomes "a%2Fb"), and skipping empty ids avoids a DELETE on the bare
    // "/".
    for (const auto& entry : reply.data)
      for (const auto& [key, value] : entry)
        if (key == "id" && !value.empty())
          sn::GraphRequest("DELETE", "/" + FB_PercentEncodeSegment(value), {}, [](const sn::GraphReply& deleted) {
            if (!deleted.error.empty()) tvLog_Printf("Error2: %s", deleted.error.c_str());
          });
  });
}

// Returns the number of request ids found. The buffer is written only when there is no opened URL,
// or when the URL carries feed data, so a caller should clear it first. The URL is not consumed:
// calling again gives the same answer.
int FacebookFuncs::facebookCheckForNotifications(char* buffer) {
  notificationArray.clear();
  refURL.reset();
  TovrinAppDelegate* delegate = TovrinAppDelegate::Shared();
  if (!delegate || delegate->openedURL.empty()) {
    if (buffer) buffer[0] = 0;
    return 0;
  }
  const std::string& text = delegate->openedURL;
  size_t at = text.find("target_url=");
  if (at != std::string::npos) {
    // 11 is the length of "target_url=". Everything up to the end of the URL is taken, later
    // parameters included.
    std::string unescaped = FB_PercentUnescape(std::string_view(text).substr(at + 11));
    // 512 characters, counted as whole UTF-8 characters.
    size_t chars = 0, cut = 0;
    // Each round takes a first byte and then its continuation bytes (binary 10xxxxxx), so the cut
    // cannot split a character: for "a" followed by a two-byte letter, cut goes from 1 to 3.
    while (cut < unescaped.size() && chars < kFacebookRefUrlChars) {
      cut++;
      while (cut < unescaped.size() && (static_cast<unsigned char>(unescaped[cut]) & 0xC0) == 0x80) cut++;
      chars++;
    }
    refURL = unescaped.substr(0, cut);
  } else {
    refURL = host::Settings_Get("social.dummy_ref_url", "https://www.example.com/");
  }
  int result = 0;
  // The two markers are looked for independently and without regard to case, so one URL can give
  // both ids and feed text.
  if (strcasestr(text.c_str(), "notif")) {
    tvLog_Printf("Found notification");
    notificationArray = FB_ProcessIncomingRequest(text);
    result = static_cast<int>(notificationArray.size());
  }
  if (strcasestr(text.c_str(), "action%3Dstream")) {
    tvLog_Printf("Found feed data");
    if (buffer) tvStr_SafeCopy(std::span<char>(buffer, kPlatNotificationBytes), FB_ProcessIncomingFeed(text).c_str());
  }
  return result;
}

FacebookFuncs& Facebook_Shared() {
  if (!g_facebook) g_facebook = std::make_unique<FacebookFuncs>();
  return *g_facebook;
}

void Facebook_ResetShared() {
  g_facebook.reset();
  // The table is a file-level block from the memory pool, so destroying the shared object does not
  // release it.
  if (facebookFriendTable) tvMem_Free(facebookFriendTable);
  facebookFriendTable = nullptr;
  facebookFriendCount = 0;
}

// ---- Forwarders ----

void Plat_LoginFacebook(void*) { Facebook_Shared().loginFacebook(); }
void Plat_LogoutFacebook(void*) {
  facebookFriendCount = 0;
  Facebook_Shared().logoutFacebook();
}
int Plat_IsFacebookActive(void*) { return Facebook_Shared().isFacebookActive() ? 1 : 0; }
void Plat_LoadFacebookDetails(void*) { Facebook_Shared().loadFacebookDetails(); }
const char* Plat_GetFacebookName(void*) { return FacebookGiveText(Facebook_Shared().facebookName); }
const char* Plat_GetFacebookId(void*) { return FacebookGiveText(Facebook_Shared().facebookID); }
const char* Plat_GetFacebookAccessToken(void*) { return FacebookGiveText(sn::AccessToken()); }

// A null or empty permission answers 0 without asking the service.
int Plat_CheckFacebookPermission(void*, const char* permission) {
  return permission && *permission && sn::HasPermission(permission) ? 1 : 0;
}

void Plat_RequestFacebookPermission(void*, const char* permission) {
  if (!permission || !*permission || sn::HasPermission(permission)) return;
  // A name containing "user_friends" passes false, as loginFacebook does; other names pass true.
  // No callback is given, so the outcome is found by polling Plat_CheckFacebookPermission.
  sn::Login({permission}, strstr(permission, "user_friends") == nullptr, nullptr);
}

void Plat_RefreshFacebookPermissions(void*) { sn::RefreshToken(); }

void Plat_LoadFacebookFriends(void*) {
  // All of this comes before the request: the reply appends from entry 0 of a fresh table, and
  // setting -1 afterwards could overwrite a result that had already arrived.
  if (facebookFriendTable) tvMem_Free(facebookFriendTable);
  facebookFriendTable = nullptr;
  facebookFriendCount = -1;
  Facebook_Shared().getInvitableFriendsList();
}

int Plat_GetFacebookFriendCount(void*) { return facebookFriendCount; }

void Plat_GetFacebookFriendField(void*, int index, int field, char* destination) {
  if (!destination) return;
  // Emptied first, so each error path leaves a valid empty string.
  destination[0] = 0;
  if (index < 0 || index >= facebookFriendCount || !facebookFriendTable) {
    tvHandler_RaiseError(34, index, field);
    return;
  }
  const FacebookFriendEntry& entry = facebookFriendTable[index];
  switch (field) {
    // No size is passed, so destination must be as large as the entry's field. strnlen stops one
    // byte short of the array, which leaves room for the terminator: "Ann" copies 4 bytes.
    case 0: memcpy(destination, entry.id, strnlen(entry.id, sizeof entry.id - 1) + 1); break;
    case 1: memcpy(destination, entry.firstName, strnlen(entry.firstName, sizeof entry.firstName - 1) + 1); break;
    case 2: memcpy(destination, entry.unused2, strnlen(entry.unused2, sizeof entry.unused2 - 1) + 1); break;
    case 3: memcpy(destination, entry.pictureUrl, strnlen(entry.pictureUrl, sizeof entry.pictureUrl - 1) + 1); break;
    // Accepted without data: destination stays empty and no error is raised, unlike an unknown
    // field number.
    case 4: break;
    default: tvHandler_RaiseError(35, index, field); break;
  }
}

// Takes recipients before data, while facebookMakeRequest wants them the other way round. The 0
// says nothing about success; that comes from Plat_GetFacebookRequestResult.
int Plat_SendFacebookRequest(void*, const char* message, const char* recipients, const char* data) {
  Facebook_Shared().facebookMakeRequest(message, data, recipients);
  return 0;
}

void Plat_GetFacebookRequestResult(void*, char* destination) {
  if (!destination) return;
  const auto& id = Facebook_Shared().requestID;
  strcpy(destination, "");
  // destination must hold at least 256 bytes.
  if (id) tvStr_SafeCopy(std::span<char>(destination, 256), id->c_str());
}

void Plat_SendFacebookInvite(void*, const char* title, const char* message) {
  if (title && message) Facebook_Shared().sendInvite(message, title);
}

void Plat_ClearFacebookRequests(void*) { Facebook_Shared().clearRequests(); }
int Plat_CheckFacebookNotifications(void*, char* destination) {
  return Facebook_Shared().facebookCheckForNotifications(destination);
}

void Plat_GetFacebookRefUrl(void*, char* destination) {
  if (!destination) return;
  const auto& ref = Facebook_Shared().refURL;
  // An unset URL gives an empty string. destination must hold kPlatRefUrlBytes.
  tvStr_SafeCopy(std::span<char>(destination, kPlatRefUrlBytes), ref ? ref->c_str() : "");
}

void Plat_TrackFacebookEvent(void*, const char* name) {
  if (name) sn::LogEvent(name);
}

// Placed every frame over the object that asks for it, so it follows the object.
void Plat_ShowLikeButton(float x, float y, const char* objectId) {
  FacebookFuncs& fb = Facebook_Shared();
  if (!fb.likeButton) {
    fb.likeButton = std::make_unique<sn::LikeControl>();
    fb.likeButton->likeControlHorizontalAlignment = sn::LikeControlAlignment::Left;
    fb.likeButton->likeControlStyle = sn::LikeControlStyle::BoxCount;
  }
  fb.likeButton->objectID = objectId ? objectId : "";
  fb.likeButton->SetFrame({x, y, kFacebookLikeSide, kFacebookLikeSide});
  ViewController* root = Plat_RootViewController();
  // The superview test avoids adding the button again on every frame, yet still moves it over if
  // the root view has changed.
  if (root && fb.likeButton->Superview() != &root->view) root->view.AddSubview(fb.likeButton.get());
}

// Destroys the control, so the next Plat_ShowLikeButton builds and configures a new one.
void Plat_RemoveLikeButton() { Facebook_Shared().likeButton.reset(); }

// The one picture fetch of the platform, in a block of the caller's.
uint8_t* Plat_FetchProfilePicture(const char* idOrUrl, int width, int height) {
  // The limits also keep the size product within int: 1024 * 1024 * 4 is 4194304 bytes.
  if (width <= 0 || height <= 0 || width > 1024 || height > 1024) return nullptr;
  auto* pixels = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(width * height * 4)));
  // The block passes to the caller, who has to release it with tvMem_Free. A non-null result shows
  // that the memory was allocated, not that a picture arrived.
  if (pixels) FetchProfilePicturePixels(idOrUrl, width, height, pixels);
  return pixels;
}
