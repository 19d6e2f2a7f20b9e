#pragma once
#include "BrassfellNotif/system.h"
#include "BrassfellNotif/urlsession.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The notification service extension: attaches one image to an incoming push, either
// downloaded from "mediaUrl" or the game's own, named by "gameImage", copied inside the
// shared container. Delivers the content exactly once.
namespace notif {

inline constexpr const char* kAppGroupIdentifier = "group.dovetane.brassfell";
// What the system allows an extension before it calls serviceExtensionTimeWillExpire.
inline constexpr int64_t kDefaultTimeLimitMs = 30000;
// Each of "/%s.png" and "/%s2.png" is formatted into a buffer of this size.
inline constexpr size_t kImageNameBufferSize = 512;
inline constexpr int64_t kMediaMaxBytes = 10 * 1024 * 1024;

using ContentHandler = std::function<void(const NotificationContent&)>;
using AttachmentCompletion = std::function<void(std::optional<NotificationAttachment>)>;

// A "gameImage" that names a file in the container's root and fits both name buffers.
bool IsBareImageName(std::string_view name);
// An absolute https URL with a host, without blanks or control characters.
bool IsHttpsMediaUrl(std::string_view url);

class NotificationService {
 public:
  // timeLimitMs: the system's allowance; a download must end well within it.
  explicit NotificationService(int64_t timeLimitMs = kDefaultTimeLimitMs);
  // Waits for its downloads, whose completions use this object.
  ~NotificationService();
  NotificationService(const NotificationService&) = delete;
  NotificationService& operator=(const NotificationService&) = delete;

  void didReceiveNotificationRequest(const NotificationRequest& request, ContentHandler contentHandler);
  void serviceExtensionTimeWillExpire();
  // Hands bestAttemptContent to the content handler, the first time only.
  void contentComplete();
  static std::string fileExtensionForMediaType(std::string_view type);
  // The completion runs exactly once, on the download's thread, or at once when the
  // URL is refused.
  void loadAttachmentForUrlString(const std::string& urlString, const std::string& type,
                                  AttachmentCompletion completionHandler);

  ContentHandler contentHandler() const;
  void setContentHandler(ContentHandler handler);
  NotificationContent bestAttemptContent() const;
  void setBestAttemptContent(NotificationContent content);

  // Blocks until every download's completion has returned.
  void waitForDownloads();
  int64_t downloadTimeoutMs() const;

 private:
  void AttachGameImage(const std::string& name);
  // Sets the attachment unless the content has gone already.
  void Attach(const NotificationAttachment& attachment);

  mutable std::mutex mutex_;
  ContentHandler _contentHandler;
  NotificationContent _bestAttemptContent;
  bool delivered_ = false;
  int64_t timeLimitMs_;
  std::vector<std::unique_ptr<UrlSession>> sessions_;
};

}  // namespace notif
