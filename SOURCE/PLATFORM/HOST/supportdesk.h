#pragma once
#include "HOST/application.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Support-desk package stand-in: conversations, campaign messages and their unread
// counts, and the desk's own push messages.
namespace host::SupportDesk {

class Listener {
 public:
  virtual ~Listener() = default;
  virtual void campaignUnreadCount(int count) {}
  virtual void conversationUnreadCount(int count) {}
};

void Install(std::string_view apiKey, std::string_view domain, std::string_view appId, const Payload& options);
// A payload whose "origin" is the desk's (setting "support_desk.push_origin").
bool IsDeskPayload(const Payload& payload);
void HandleRemoteNotification(const Payload& payload, bool isLaunch, std::string_view actionIdentifier = "");
void HandleLocalNotification(const Payload& payload);
void RegisterDeviceToken(const std::vector<uint8_t>& token);
void SetCampaignListener(Listener* listener);
void SetConversationListener(Listener* listener);
// A listener that goes away leaves the package.
void ForgetListener(Listener* listener);
void Logout();
// The package's report of both unread counts.
void ReportUnreadCounts(int campaign, int conversation);

}  // namespace host::SupportDesk
