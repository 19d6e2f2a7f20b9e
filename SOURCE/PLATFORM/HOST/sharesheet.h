#pragma once
#include "HOST/screen.h"

#include <functional>
#include <string>
#include <vector>

// The system share sheet (activity view). The game hands it items; when the user picks
// an activity, the sheet asks the text item for that activity's text.
namespace host {

// Activity types of the system and of share extensions.
constexpr const char* kActivityPostToFacebook = "activity.PostToFacebook";
constexpr const char* kActivityPostToTwitter = "activity.PostToTwitter";
constexpr const char* kActivityPostToWeibo = "activity.PostToWeibo";
constexpr const char* kActivityPostToTencentWeibo = "activity.PostToTencentWeibo";
constexpr const char* kActivityMessage = "activity.Message";
constexpr const char* kActivityMail = "activity.Mail";
constexpr const char* kActivityPrint = "activity.Print";
constexpr const char* kActivityAssignToContact = "activity.AssignToContact";
constexpr const char* kActivityCopyToPasteboard = "activity.CopyToPasteboard";
constexpr const char* kActivitySaveToCameraRoll = "activity.SaveToCameraRoll";
constexpr const char* kActivityAirDrop = "activity.AirDrop";
constexpr const char* kActivityOpenInIBooks = "activity.OpenInIBooks";
constexpr const char* kActivityAddToReadingList = "activity.AddToReadingList";
constexpr const char* kActivityMarkupAsPdf = "activity.MarkupAsPDF";

struct ShareSheetSpec {
  // Asked for the text of the chosen activity.
  std::function<std::string(const std::string& activityType)> textForActivity;
  std::string imagePath;   // a bundle picture, sent as JPEG; empty: none
  float imageQuality = 0;  // JPEG quality 0..1
  std::string url;         // empty: none
  std::string subject;
  std::vector<std::string> excludedActivities;
  bool popover = false;  // shown in a popover pointing at anchor (points, root view)
  Rect anchor;
};

void ShareSheet_Present(const ShareSheetSpec& spec);
bool ShareSheet_Showing();
ShareSheetSpec ShareSheet_Current();
// The user picks an activity: the text the sheet hands it; the sheet closes.
std::string ShareSheet_Choose(const std::string& activityType);

}  // namespace host
