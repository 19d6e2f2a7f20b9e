// The support-desk package: log-in, FAQ screens with the conversation fields, unread
// counts and campaign properties.
#include "HelpDeskFields.h"
#include "TovrinAppDelegate.h"
#include "ViewController.h"

#include "HOST/supportdesk.h"
#include "engine/plat.h"

#include <cstdio>
#include <string>

namespace {

// Builds the options shared by the three FAQ screens; null metadata or tags count as empty text.
// The install time is expected in seconds and gains three zeros as text, so 1700000000 is sent as
// "1700000000000" with no multiplication that could overflow.
host::SupportDesk::FaqOptions Options(const char* metadata, const char* tags, float lifetimeValue, int payerLevel,
                                      int totalGames, int64_t installTime) {
  host::SupportDesk::FaqOptions options;
  options.metadata = HelpDesk_ParseMetadata(metadata ? metadata : "");
  options.tags = HelpDesk_SplitTags(tags ? tags : "");
  char number[64];
  // The desk reads dates in milliseconds.
  options.customIssueFields.push_back({"install_date", "date", std::to_string(installTime) + "000"});
  options.customIssueFields.push_back({"paying_customer", "boolean", payerLevel > 0 ? "true" : "false"});
  // Sent only for payers: at level 0 or below the field is absent, and "paying_customer" alone
  // says "false".
  if (payerLevel > 0) options.customIssueFields.push_back({"payer_level", "number", std::to_string(payerLevel)});
  // "%g" keeps six significant digits: 49.99 is sent as "49.99" without the float's rounding
  // noise, but 1234567 becomes "1.23457e+06".
  snprintf(number, sizeof number, "%g", static_cast<double>(lifetimeValue));
  options.customIssueFields.push_back({"player_ltv", "number", number});
  options.customIssueFields.push_back({"total_games", "number", std::to_string(totalGames)});
  options.showSearchOnNewConversation = true;
  options.contactUs = payerLevel > 0 ? 0 : 1;
  return options;
}

}  // namespace

// Registers the listeners before logging in, so they are in place for whatever the log-in brings.
// Conversation news goes to the view controller and campaign news to the delegate; if either is
// absent its listener is skipped and the log-in still goes ahead.
void Plat_HelpDeskLogin(const char* userId, const char* name, const char* email) {
  if (ViewController* controller = Plat_RootViewController()) host::SupportDesk::SetConversationListener(controller);
  if (TovrinAppDelegate* delegate = TovrinAppDelegate::Shared()) host::SupportDesk::SetCampaignListener(delegate);
  // The order here is id, email, name, unlike this function's own parameters. All are texts, so a
  // swap would compile unnoticed.
  host::SupportDesk::Login({userId ? userId : "", email ? email : "", name ? name : ""});
}

void Plat_ShowHelpFaqs(const char* metadata, const char* tags, float lifetimeValue, int payerLevel, int totalGames,
                       int64_t installTime) {
  host::SupportDesk::ShowFaqs(Options(metadata, tags, lifetimeValue, payerLevel, totalGames, installTime));
}

// As Plat_ShowHelpFaqs, but opens one section; the desk takes its id as decimal text, so 12 is
// passed as "12".
void Plat_ShowHelpFaqSection(const char* metadata, const char* tags, int sectionId, float lifetimeValue, int payerLevel,
                             int totalGames, int64_t installTime) {
  host::SupportDesk::ShowFaqSection(std::to_string(sectionId),
                                    Options(metadata, tags, lifetimeValue, payerLevel, totalGames, installTime));
}

void Plat_ShowHelpFaq(const char* metadata, const char* tags, int faqId, float lifetimeValue, int payerLevel,
                      int totalGames, int64_t installTime) {
  host::SupportDesk::ShowSingleFaq(std::to_string(faqId),
                                   Options(metadata, tags, lifetimeValue, payerLevel, totalGames, installTime));
}

void Plat_RefreshHelpMessages() { host::SupportDesk::RefreshCampaigns(); }

void Plat_SetHelpPropertyInt(const char* name, int value) {
  if (name) host::SupportDesk::SetCampaignProperty(name, static_cast<int64_t>(value));
}

// A null value is sent as an empty text, whereas a null name drops the call.
void Plat_SetHelpPropertyString(const char* name, const char* value) {
  if (name) host::SupportDesk::SetCampaignProperty(name, std::string_view(value ? value : ""));
}
