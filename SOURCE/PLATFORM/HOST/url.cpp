#include "HOST/url.h"

#include <cctype>
#include <cstring>

namespace host {

bool Url_IsValid(std::string_view text) {
  if (text.empty() || text.size() > kUrlMaxBytes) return false;
  size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  if (!isalpha(static_cast<unsigned char>(text[0]))) return false;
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

}  // namespace host
