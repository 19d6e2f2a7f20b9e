#pragma once
#include "HOST/application.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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

struct User {
  std::string identifier, email, name;
};
void Login(const User& user);

// A custom issue field: its type ("date", "boolean", "number") and value text.
struct CustomIssueField {
  std::string key, type, value;
};

// What a FAQ screen carries into a conversation the player starts from it.
struct FaqOptions {
  std::vector<std::pair<std::string, std::string>> metadata;
  std::vector<std::string> tags;
  std::vector<CustomIssueField> customIssueFields;
  bool showSearchOnNewConversation = false;
  int contactUs = 0;
};
void ShowFaqs(const FaqOptions& options);
void ShowFaqSection(std::string_view sectionId, const FaqOptions& options);
void ShowSingleFaq(std::string_view faqId, const FaqOptions& options);
// Fetches campaign messages again, then reports both unread counts (settings
// "support_desk.campaign_unread" and "support_desk.conversation_unread").
void RefreshCampaigns();
void SetCampaignProperty(std::string_view name, int64_t value);
void SetCampaignProperty(std::string_view name, std::string_view value);
// The options of the last FAQ screen shown (tests).
FaqOptions LastFaqOptions();

// Campaign inbox: the messages the package holds (tests set them).
struct InboxMessage {
  std::string identifier, title, body;
};
void SetInboxMessages(std::vector<InboxMessage> messages);
// Three messages with long UTF-8 bodies (accents, Cyrillic, emoji): what the desk holds
// when the setting "support_desk.sample_inbox" is 1 and nothing was set.
std::vector<InboxMessage> SampleInboxMessages();
std::vector<InboxMessage> FetchInboxMessages();
void ShowInbox();
void ShowInboxMessage(const std::string& identifier);
void DeleteInboxMessage(const std::string& identifier);

}  // namespace host::SupportDesk
