#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Stand-ins for what the phone's system gives a notification service extension: the
// notification content and its attachments, the system log and the settings that the
// system (here the harness or a test) decides: containers, temporary folder, trust.
namespace notif {

// A user-info value: its text, or only that a value of another JSON kind is there.
struct UserInfoValue {
  bool isText = false;
  std::string text;
};

struct NotificationAttachment {
  std::string identifier;
  std::string url;  // path of the attached file
};

struct NotificationContent {
  std::string title;
  std::string subtitle;
  std::string body;
  bool hasUserInfo = false;
  std::map<std::string, UserInfoValue> userInfo;
  std::vector<NotificationAttachment> attachments;
};

struct NotificationRequest {
  std::string identifier;
  NotificationContent content;
};

// The system's checks before it accepts an attachment: a regular file whose extension
// names a known image, sound or video type, not empty, within that type's size cap, and
// for images the bytes of that format. nullopt with *error's description otherwise.
std::optional<NotificationAttachment> NotificationAttachment_Create(const std::string& identifier,
                                                                    const std::string& fileUrl, std::string* error);

struct SystemSettings {
  std::map<std::string, std::string> containers;  // application group -> folder
  std::string temporaryDirectory;                 // empty: the process's temporary folder
  std::string caFile;                             // empty: the system's trusted roots
};
SystemSettings& System_Settings();
void System_ResetSettings();

// The system log: one line each, kept for tests (the newest 1,000) and written to stderr.
void System_Log(std::string_view line);
std::vector<std::string> System_LogLines();
void System_ClearLog();

}  // namespace notif
