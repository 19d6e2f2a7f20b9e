/*
 * Checks the form of link text and decides whether the system would open it. Url_SystemCanOpen
 * builds on the other two checks, first validity and then the scheme, and reads the setting on
 * each call that gets past http and https. Opening a link only records it.
 */
#include "HOST/url.h"
#include <string>
#include "HOST/settings.h"
#include "HOST/recorder.h"

#include <cctype>
#include <cstring>

namespace host {

bool Url_IsValid(std::string_view text) {
  if (text.empty() || text.size() > kUrlMaxBytes) return false;
  size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  if (!isalpha(static_cast<unsigned char>(text[0]))) return false;
  // The first character must be a letter, so the loop starts at 1; digits and + - . may follow up
  // to the colon.
  for (size_t i = 1; i < colon; ++i) {
    char c = text[i];
    if (!isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
  }
  // Unreserved, reserved and '%': anything else (spaces, quotes, braces, controls,
  // raw non-ASCII) makes no URL.
  static const char kAllowed[] = "-._~:/?#[]@!$&'()*+,;=%";
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (isalnum(u)) continue;
    // The test for 0 is needed because strchr also finds the string's terminator.
    if (u == 0 || !strchr(kAllowed, c)) return false;
  }
  return true;
}

bool Url_HasScheme(std::string_view url, std::string_view scheme) {
  if (scheme.empty() || url.size() <= scheme.size() || url[scheme.size()] != ':') return false;
  for (size_t i = 0; i < scheme.size(); ++i)
    if (tolower(static_cast<unsigned char>(url[i])) != tolower(static_cast<unsigned char>(scheme[i]))) return false;
  return true;
}

bool Url_SystemCanOpen(std::string_view url) {
  if (!Url_IsValid(url)) return false;
  if (Url_HasScheme(url, "http") || Url_HasScheme(url, "https")) return true;
  std::string schemes = Settings_Get("url.openable_schemes");
  size_t start = 0;
  // For "a,b" start goes 0, 2, 4 and the loop ends after "b". Empty entries are skipped.
  while (start <= schemes.size()) {
    size_t end = schemes.find(',', start);
    if (end == std::string::npos) end = schemes.size();
    std::string scheme = schemes.substr(start, end - start);
    if (!scheme.empty() && Url_HasScheme(url, scheme)) return true;
    start = end + 1;
  }
  return false;
}

void Url_SystemOpen(std::string_view url) { Record("System.openURL(" + std::string(url) + ")"); }

}  // namespace host
