#pragma once
#include <cstddef>
#include <string_view>

// What the system accepts as a URL: a scheme, ':' and only characters a URL may carry.
namespace host {

constexpr size_t kUrlMaxBytes = 4096;

bool Url_IsValid(std::string_view text);
// The scheme in lower case is compared; "scheme" without ':'.
bool Url_HasScheme(std::string_view url, std::string_view scheme);
// The system's answer for links of other applications: schemes listed in the setting
// "url.openable_schemes" (comma-separated), and http and https.
bool Url_SystemCanOpen(std::string_view url);
// The system opens the link (recorded).
void Url_SystemOpen(std::string_view url);

}  // namespace host
