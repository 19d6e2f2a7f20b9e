/*
 * Turns one push request into one delivery of its content, with a picture attached when one can be
 * had. didReceiveNotificationRequest stores the handler and the content, then follows "mediaUrl",
 * "gameImage" or neither, and each branch ends in contentComplete. A download finishes on a
 * UrlSession thread, possibly while the expiry call runs, so mutex_ guards the handler, the
 * content, delivered_ and the session list. An attachment has to be set before contentComplete,
 * because Attach changes nothing once delivered_ is true. A picture that fails leaves the content
 * to go out without it.
 */
#include "BrassfellNotif/NotificationService.h"

#include "BrassfellNotif/filemanager.h"

#include <cctype>
#include <cstdio>
#include <string>

namespace notif {
namespace {

// The formatted piece must fit its buffer whole: a cut name would name another file.
bool FormatImageNamePiece(char (&buffer)[kImageNameBufferSize], const char* format, const std::string& name) {
  // snprintf returns the length the whole text needs without the terminating zero, so a result of
  // 512 already means a cut character; hence the strict comparison.
  int written = snprintf(buffer, sizeof buffer, format, name.c_str());
  return written >= 0 && static_cast<size_t>(written) < sizeof buffer;
}

}  // namespace

bool IsBareImageName(std::string_view name) {
  // A zero byte would end the name early in the "%s" formatting, giving another file's name. By
  // the sum below, 505 characters still pass (505 + 7 = 512) and 506 do not.
  if (name.empty() || name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos ||
      name.find("..") != std::string_view::npos)
    return false;
  // "/" + name + "2.png" and the terminating zero.
  return name.size() + 7 <= kImageNameBufferSize;
}

bool IsHttpsMediaUrl(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (url.size() <= kScheme.size() || url.size() > 8192) return false;
  for (size_t i = 0; i < kScheme.size(); ++i)
    if (tolower(static_cast<unsigned char>(url[i])) != kScheme[i]) return false;
  // Where char is signed, bytes from 0x80 up are negative and would be refused as blanks without
  // the cast.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
  std::string_view rest = url.substr(kScheme.size());
  size_t hostEnd = rest.find_first_of("/?#");
  std::string_view authority = rest.substr(0, hostEnd);
  size_t at = authority.rfind('@');
  std::string_view host = at == std::string_view::npos ? authority : authority.substr(at + 1);
  return !host.empty() && host[0] != ':';
}

NotificationService::NotificationService(int64_t timeLimitMs) : timeLimitMs_(timeLimitMs > 0 ? timeLimitMs : 1) {}

// A cancelled download still runs its completion, which can deliver the content during this wait,
// so whatever the handler uses must outlive this object.
NotificationService::~NotificationService() {
  std::vector<std::unique_ptr<UrlSession>> sessions;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    sessions.swap(sessions_);
  }
  // Cancels what still runs; the completions lock this object, so not under its lock.
  sessions.clear();
}

int64_t NotificationService::downloadTimeoutMs() const {
  // The download gives up at four fifths of the allowance, so its own failure, not the
  // expiry, delivers the content in time.
  int64_t timeout = timeLimitMs_ * 4 / 5;
  // A limit of 1 ms gives 1 * 4 / 5 = 0, and curl takes a timeout of 0 as no limit at all. The
  // default 30000 gives 24000, leaving 6 seconds.
  return timeout > 0 ? timeout : 1;
}

void NotificationService::didReceiveNotificationRequest(const NotificationRequest& request,
                                                         ContentHandler contentHandler) {
  // Both are stored before any branch, since contentComplete may run on the download's thread
  // before this method returns. One object serves one request: delivered_ is not reset here.
  setContentHandler(std::move(contentHandler));
  setBestAttemptContent(request.content);

  const NotificationContent& content = request.content;
  if (!content.hasUserInfo) {
    contentComplete();
    return;
  }
  auto mediaUrl = content.userInfo.find("mediaUrl");
  auto gameImage = content.userInfo.find("gameImage");
  // "mediaUrl" wins when both keys are present; "gameImage" is then not tried, even if the
  // download fails.
  if (mediaUrl != content.userInfo.end()) {
    if (!mediaUrl->second.isText) {
      System_Log("mediaUrl is not text; delivered unchanged");
      contentComplete();
      return;
    }
    loadAttachmentForUrlString(mediaUrl->second.text, "JPG", [this](std::optional<NotificationAttachment> attachment) {
      if (attachment) Attach(*attachment);
      contentComplete();
    });
    return;
  }
  if (gameImage != content.userInfo.end()) {
    if (!gameImage->second.isText || !IsBareImageName(gameImage->second.text)) {
      System_Log("gameImage is not a bare image name; delivered unchanged");
    } else {
      AttachGameImage(gameImage->second.text);
    }
    contentComplete();
    return;
  }
  contentComplete();
}

// For the name "dragon" this copies "/dragon.png" to "/dragon2.png" under the container and
// attaches the copy. Each early return leaves the content as it was, and the caller delivers it
// anyway.
void NotificationService::AttachGameImage(const std::string& name) {
  FileManager& files = FileManager::defaultManager();
  std::string container = files.containerPathForSecurityApplicationGroupIdentifier(kAppGroupIdentifier);
  if (container.empty()) return;
  char sourcePiece[kImageNameBufferSize];
  char copyPiece[kImageNameBufferSize];
  if (!FormatImageNamePiece(sourcePiece, "/%s.png", name) || !FormatImageNamePiece(copyPiece, "/%s2.png", name)) return;
  std::string source = container + sourcePiece;
  std::string copy = container + copyPiece;
  // A copy left by an earlier push would make the copy fail and be attached in its
  // place: it goes first, and only a fresh copy is attached.
  if (files.fileExistsAtPath(copy) && !files.removeItemAtPath(copy, nullptr)) return;
  if (!files.copyItemAtPath(source, copy, nullptr)) return;
  if (auto attachment = NotificationAttachment_Create("", copy, nullptr)) Attach(*attachment);
}

// The check and the write share one lock with contentComplete's copy, so a late picture is either
// in the delivered content or dropped. Assigning the list replaces what was there.
void NotificationService::Attach(const NotificationAttachment& attachment) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!delivered_) _bestAttemptContent.attachments = {attachment};
}

void NotificationService::serviceExtensionTimeWillExpire() { contentComplete(); }

void NotificationService::contentComplete() {
  ContentHandler handler;
  NotificationContent content;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // The expiry and a late download both end here; the system takes one delivery.
    if (delivered_) return;
    delivered_ = true;
    // Copies are taken under the lock and the handler is called after it is released, so a handler
    // that calls back into this object does not deadlock.
    handler = _contentHandler;
    content = _bestAttemptContent;
  }
  if (handler) handler(content);
}

// A type other than the three names becomes the extension itself: "JPG" gives ".JPG", which the
// attachment check accepts because it ignores case.
std::string NotificationService::fileExtensionForMediaType(std::string_view type) {
  std::string extension = ".";
  if (type == "image") return extension + "jpg";
  if (type == "video") return extension + "mp4";
  if (type == "audio") return extension + "mp3";
  return extension + std::string(type);
}

void NotificationService::loadAttachmentForUrlString(const std::string& urlString, const std::string& type,
                                                     AttachmentCompletion completionHandler) {
  if (!IsHttpsMediaUrl(urlString)) {
    System_Log("mediaUrl is not an https URL; delivered unchanged");
    completionHandler(std::nullopt);
    return;
  }
  std::string extension = fileExtensionForMediaType(type);
  UrlSessionConfiguration configuration = UrlSessionConfiguration::defaultSessionConfiguration();
  configuration.timeoutMs = downloadTimeoutMs();
  configuration.maxBytes = kMediaMaxBytes;
  configuration.protocols = "https";
  auto session = std::make_unique<UrlSession>(configuration);
  // The raw pointer is taken before the move and stays valid: the list owns the session by
  // pointer, so growing the list does not move it, and only the destructor empties the list.
  UrlSession* started = session.get();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.push_back(std::move(session));
  }
  started->downloadTask(urlString, [extension, completionHandler](const std::string& location,
                                                                  const UrlResponse& response,
                                                                  const std::optional<UrlError>& error) {
    if (error) {
      System_Log(error->localizedDescription);
      completionHandler(std::nullopt);
      return;
    }
    // An error page or a non-image would otherwise be offered as the picture.
    if (response.statusCode < 200 || response.statusCode > 299) {
      System_Log("media download answered HTTP " + std::to_string(response.statusCode) + "; delivered unchanged");
      completionHandler(std::nullopt);
      return;
    }
    // MimeTypeOf has already lowered the case and dropped parameters. A missing type is an empty
    // string, which compares unequal and is refused.
    if (response.mimeType.compare(0, 6, "image/") != 0) {
      System_Log("media download is not an image; delivered unchanged");
      completionHandler(std::nullopt);
      return;
    }
    FileManager& files = FileManager::defaultManager();
    // The session deletes the file at location once this completion returns, so it must be renamed
    // here. The new name also carries the extension that the attachment check reads.
    std::string path = location + extension;
    std::string failure;
    if (!files.moveItemAtPath(location, path, &failure)) {
      System_Log(failure);
      completionHandler(std::nullopt);
      return;
    }
    std::optional<NotificationAttachment> attachment = NotificationAttachment_Create("", path, &failure);
    if (!attachment) {
      System_Log(failure);
      // The session's own cleanup knows only the old name, so a refused file has to be removed
      // here.
      files.removeItemAtPath(path, nullptr);
    }
    completionHandler(attachment);
  });
}

ContentHandler NotificationService::contentHandler() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return _contentHandler;
}

void NotificationService::setContentHandler(ContentHandler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  _contentHandler = std::move(handler);
}

NotificationContent NotificationService::bestAttemptContent() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return _bestAttemptContent;
}

void NotificationService::setBestAttemptContent(NotificationContent content) {
  std::lock_guard<std::mutex> lock(mutex_);
  _bestAttemptContent = std::move(content);
}

// Waits without holding mutex_, which the completions need in order to finish. It must not be
// called from a completion, whose thread would then wait for itself.
void NotificationService::waitForDownloads() {
  std::vector<UrlSession*> sessions;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& s : sessions_) sessions.push_back(s.get());
  }
  for (UrlSession* s : sessions) s->waitForTasks();
}

}  // namespace notif
