/*
 * Plays the phone's side of the extension: it checks files offered as attachments, holds the
 * settings and keeps the log. NotificationAttachment_Create goes from the cheapest test to the
 * dearest, first the name, then the file's type and size, and opens only images to read their
 * first bytes. The log may be written from several threads and has a mutex; the settings have none
 * and must be set before downloads start.
 */
#include "BrassfellNotif/system.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>

namespace notif {
namespace {

enum class MediaKind { Image, Audio, Video };

struct AttachmentType {
  const char* extension;
  MediaKind kind;
};

// The types the system accepts, by extension, and its size cap for each kind.
constexpr AttachmentType kAttachmentTypes[] = {
    {"png", MediaKind::Image},  {"jpg", MediaKind::Image},  {"jpeg", MediaKind::Image}, {"gif", MediaKind::Image},
    {"mp3", MediaKind::Audio},  {"m4a", MediaKind::Audio},  {"wav", MediaKind::Audio},  {"aiff", MediaKind::Audio},
    {"mp4", MediaKind::Video},  {"mpeg", MediaKind::Video}, {"mpg", MediaKind::Video},  {"avi", MediaKind::Video},
};

int64_t AttachmentCapBytes(MediaKind kind) {
  switch (kind) {
    case MediaKind::Image:
      return 10'000'000;
    case MediaKind::Audio:
      return 5'000'000;
    case MediaKind::Video:
      return 50'000'000;
  }
  // A kind outside the enum gets a cap of 0, so no file would pass it.
  return 0;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Recognizes PNG, JPEG and GIF by their first bytes. Each comparison first checks how much was
// read, so a shorter file is not matched against bytes it lacks.
bool LooksLikeImage(const std::string& path) {
  unsigned char head[8] = {};
  FILE* file = fopen(path.c_str(), "rb");
  if (!file) return false;
  size_t got = fread(head, 1, sizeof head, file);
  fclose(file);
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (got >= 8 && memcmp(head, kPng, 8) == 0) return true;
  if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return true;
  return got >= 6 && (memcmp(head, "GIF87a", 6) == 0 || memcmp(head, "GIF89a", 6) == 0);
}

// Guards gLogLines only; gSettings is handed out by reference without it.
std::mutex gSystemMutex;
SystemSettings gSettings;
std::deque<std::string> gLogLines;
constexpr size_t kLogLinesKept = 1000;

}  // namespace

std::optional<NotificationAttachment> NotificationAttachment_Create(const std::string& identifier,
                                                                    const std::string& fileUrl, std::string* error) {
  auto fail = [error](const char* why) -> std::optional<NotificationAttachment> {
    if (error) *error = why;
    return std::nullopt;
  };
  size_t slash = fileUrl.rfind('/');
  // The last dot must come after the last slash: in "/tmp/a.b/file" the dot belongs to the folder,
  // so the file has no extension.
  size_t dot = fileUrl.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return fail("Unrecognized attachment file type");
  std::string_view extension = std::string_view(fileUrl).substr(dot + 1);
  const AttachmentType* type = nullptr;
  for (const AttachmentType& t : kAttachmentTypes)
    if (SameTextIgnoringCase(extension, t.extension)) type = &t;
  if (!type) return fail("Unrecognized attachment file type");
  struct stat info{};
  if (stat(fileUrl.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return fail("Invalid attachment file URL");
  // The cap itself is allowed: an image of 10,000,000 bytes passes. The service's download cap is
  // 10,485,760, so an image between the two is downloaded and then refused here.
  if (info.st_size == 0 || info.st_size > AttachmentCapBytes(type->kind)) return fail("Invalid attachment file size");
  if (type->kind == MediaKind::Image && !LooksLikeImage(fileUrl)) return fail("Unrecognized attachment file type");
  return NotificationAttachment{identifier, fileUrl};
}

SystemSettings& System_Settings() { return gSettings; }

void System_ResetSettings() { gSettings = SystemSettings{}; }

void System_Log(std::string_view line) {
  std::string text(line);
  {
    std::lock_guard<std::mutex> lock(gSystemMutex);
    gLogLines.push_back(text);
    // The 1,001st line pushes out the oldest one.
    if (gLogLines.size() > kLogLinesKept) gLogLines.pop_front();
  }
  // The line is built whole and written by one call outside the lock, so a slow stderr does not
  // hold up other threads at the mutex.
  text = "BrassfellNotif: " + text + "\n";
  fputs(text.c_str(), stderr);
}

std::vector<std::string> System_LogLines() {
  std::lock_guard<std::mutex> lock(gSystemMutex);
  return {gLogLines.begin(), gLogLines.end()};
}

void System_ClearLog() {
  std::lock_guard<std::mutex> lock(gSystemMutex);
  gLogLines.clear();
}

}  // namespace notif
