// The support desk's campaign inbox: screen 1322 and its list 1324.
#include "screens/inbox/support.h"

#include "engine/utf8.h"
#include "screens/inbox/inbox.h"
#include "screens/inbox/rewards.h"

#include <cstring>

std::string SupportInboxPreview(const char* body) {
  if (!body) return {};
  const size_t bytes = strlen(body);
  if (bytes <= static_cast<size_t>(kSupportPreviewChars)) return body;
  size_t at = 0;
  int32_t length = 0;
  for (int32_t chars = 0; chars < kSupportPreviewChars && tvUtf8_Next(body + at, &length) != 0; ++chars) at += length;
  if (at >= bytes) return body;
  return std::string(body, at) + " ...";
}

void SupportInbox_Decls(std::vector<HandlerDecl>& out) { (void)out; }

void RewardsAndSupport_Decls(std::vector<HandlerDecl>& out) {
  RewardsSection_Decls(out);
  SupportInbox_Decls(out);
}
