/*
 * Turns support-desk calls into recorded text and keeps the little state needed to answer them:
 * two listener slots, the last FAQ options and an in-memory inbox. Unread counts come from
 * settings or from a direct ReportUnreadCounts call and go straight to the listeners. The inbox is
 * filled by SetInboxMessages or, on a fetch, by the sample messages, and deletions change that
 * same list. The state has no lock, and the listeners are not owned.
 */
#include "HOST/supportdesk.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"

#include <string>

namespace host::SupportDesk {
namespace {
// The two slots are independent, and one listener may sit in both.
Listener* g_campaign = nullptr;
Listener* g_conversation = nullptr;
FaqOptions g_lastFaq;

// Shared by the three FAQ entry points. The record holds only the sizes of the lists, while the
// full options are kept for LastFaqOptions.
void RecordFaq(const std::string& what, const FaqOptions& options) {
  g_lastFaq = options;
  Record("SupportDesk." + what + "(metadata=" + std::to_string(options.metadata.size()) +
         ", tags=" + std::to_string(options.tags.size()) + ", fields=" + std::to_string(options.customIssueFields.size()) +
         ", search=" + (options.showSearchOnNewConversation ? "YES" : "NO") +
         ", contactUs=" + std::to_string(options.contactUs) + ")");
}
}  // namespace

// The key and the app id go into the record through SecretMark; the domain and the options are
// written as given.
void Install(std::string_view apiKey, std::string_view domain, std::string_view appId, const Payload& options) {
  std::string call = std::string("SupportDesk.install(apiKey=") + SecretMark(apiKey) + ", domain=" +
                     std::string(domain) + ", appId=" + SecretMark(appId);
  for (const auto& [key, value] : options) call += ", " + key + "=" + value;
  Record(call + ")");
}

bool IsDeskPayload(const Payload& payload) {
  std::string origin = Settings_Get("support_desk.push_origin");
  auto it = payload.find("origin");
  // An unset origin setting matches nothing, so a payload with an empty "origin" is not taken for
  // the desk's.
  return !origin.empty() && it != payload.end() && it->second == origin;
}

void HandleRemoteNotification(const Payload& payload, bool isLaunch, std::string_view actionIdentifier) {
  std::string call = std::string("SupportDesk.handleRemoteNotification(launch=") + (isLaunch ? "YES" : "NO");
  if (!actionIdentifier.empty()) call += ", action=" + std::string(actionIdentifier);
  Record(call + ")");
}

void HandleLocalNotification(const Payload&) { Record("SupportDesk.handleLocalNotification()"); }

void RegisterDeviceToken(const std::vector<uint8_t>& token) {
  // Only whether the token has bytes is recorded, not the bytes themselves.
  Record(std::string("SupportDesk.registerDeviceToken(") + (token.empty() ? "<empty>" : "<set>") + ")");
}

void SetCampaignListener(Listener* listener) { g_campaign = listener; }
void SetConversationListener(Listener* listener) { g_conversation = listener; }

// Both slots are checked because the same listener may hold both. Call this before the listener is
// destroyed, since the slots are raw pointers that ReportUnreadCounts calls through.
void ForgetListener(Listener* listener) {
  if (g_campaign == listener) g_campaign = nullptr;
  if (g_conversation == listener) g_conversation = nullptr;
}

void Logout() { Record("SupportDesk.logout()"); }

// The campaign count goes first. The second slot is read only after that callback returns, so a
// listener that forgets itself there gets no conversation call.
void ReportUnreadCounts(int campaign, int conversation) {
  if (g_campaign) g_campaign->campaignUnreadCount(campaign);
  if (g_conversation) g_conversation->conversationUnreadCount(conversation);
}

void Login(const User& user) {
  Record("SupportDesk.login(id=" + user.identifier + ", name=" + user.name + ", email=" + user.email + ")");
}

void ShowFaqs(const FaqOptions& options) { RecordFaq("showFaqs", options); }
void ShowFaqSection(std::string_view sectionId, const FaqOptions& options) {
  RecordFaq("showFaqSection[" + std::string(sectionId) + "]", options);
}
void ShowSingleFaq(std::string_view faqId, const FaqOptions& options) {
  RecordFaq("showSingleFaq[" + std::string(faqId) + "]", options);
}

// The listeners are called before this returns, so a caller must be ready for the counts when it
// asks for a refresh. Settings that are absent count as 0.
void RefreshCampaigns() {
  Record("SupportDesk.refreshCampaigns()");
  ReportUnreadCounts(static_cast<int>(Settings_GetInt("support_desk.campaign_unread", 0)),
                     static_cast<int>(Settings_GetInt("support_desk.conversation_unread", 0)));
}

void SetCampaignProperty(std::string_view name, int64_t value) {
  Record("SupportDesk.setProperty(" + std::string(name) + ", " + std::to_string(value) + ")");
}

void SetCampaignProperty(std::string_view name, std::string_view value) {
  Record("SupportDesk.setProperty(" + std::string(name) + ", \"" + std::string(value) + "\")");
}

FaqOptions LastFaqOptions() { return g_lastFaq; }

namespace {
std::vector<InboxMessage> g_inboxMessages;

// Set once the inbox has content of its own, even an empty list, and from then on the samples are
// not loaded.
bool g_inboxSet = false;
}

// Some literals are split in the middle of a word because a hex escape takes in all hex digits
// after it: "\xa9" followed directly by "f" or "e" would be read as one longer escape. Keep the
// splits when editing the text.
std::vector<InboxMessage> SampleInboxMessages() {
  return {
      {"welcome-1", "Welcome to the club!",
       "Thanks for playing. Tee off every day this week and a chest of balls waits for you in the gift hub."},
      {"season-2", "La saison d\xc3\xa9marre \xe2\x9b\xb3",
       "Les tournois d\xc3\xa9marrent vendredi\xc2\xa0: pr\xc3\xa9parez vos clubs, \xc3\xa9quipez vos balles "
       "pr\xc3\xa9" "f\xc3\xa9r\xc3\xa9" "es et visez le drapeau \xf0\x9f\x8f\x86"},
      {"news-3", "\xd0\x9d\xd0\xbe\xd0\xb2\xd0\xbe\xd1\x81\xd1\x82\xd0\xb8",
       "\xd0\x9d\xd0\xbe\xd0\xb2\xd1\x8b\xd0\xb5 \xd0\xbf\xd0\xbe\xd0\xbb\xd1\x8f \xd1\x83\xd0\xb6\xd0\xb5 "
       "\xd0\xb6\xd0\xb4\xd1\x83\xd1\x82 \xd0\xb2\xd0\xb0\xd1\x81 \xd0\xb2 \xd1\x82\xd1\x83\xd1\x80\xd0\xb0\xd1\x85 "
       "\xe2\x80\x94 \xd1\x83\xd0\xb4\xd0\xb0\xd1\x87\xd0\xb8 \xd0\xbd\xd0\xb0 \xd0\xbf\xd0\xb5\xd1\x80\xd0\xb2\xd0\xbe\xd0\xb9 "
       "\xd0\xbb\xd1\x83\xd0\xbd\xd0\xba\xd0\xb5!"},
  };
}

namespace {
void SeedSampleInbox() {
  if (g_inboxSet || Settings_GetInt("support_desk.sample_inbox", 0) == 0) return;
  // The flag makes seeding happen once, so a sample message that was deleted does not come back
  // with the next fetch.
  g_inboxSet = true;
  g_inboxMessages = SampleInboxMessages();
}
}  // namespace

void SetInboxMessages(std::vector<InboxMessage> messages) {
  // Marking the inbox as set also for an empty list lets a test have an empty inbox while the
  // sample setting is 1.
  g_inboxSet = true;
  g_inboxMessages = std::move(messages);
}
std::vector<InboxMessage> FetchInboxMessages() {
  Record("SupportDesk.fetchInbox()");
  SeedSampleInbox();
  // The caller gets a copy, so changing it leaves the stored inbox as it was.
  return g_inboxMessages;
}
void ShowInbox() { Record("SupportDesk.showInbox()"); }
void ShowInboxMessage(const std::string& identifier) { Record("SupportDesk.showInboxMessage(" + identifier + ")"); }
void DeleteInboxMessage(const std::string& identifier) {
  Record("SupportDesk.deleteInboxMessage(" + identifier + ")");
  // Removes all messages with this identifier; an unknown one changes nothing but is still
  // recorded.
  std::erase_if(g_inboxMessages, [&](const InboxMessage& m) { return m.identifier == identifier; });
}

}  // namespace host::SupportDesk
