#pragma once
#include <string>
#include <string_view>

// The application bundle's information entries and resources. Entries come from
// settings "bundle.<entry>" (CFBundleVersion, CFBundleShortVersionString, FacebookAppID).
namespace host {

std::string Bundle_InfoString(std::string_view entry);
// The path of the regular file name.type in the bundle directory; empty when none.
std::string Bundle_ResourcePath(std::string_view name, std::string_view type);

}  // namespace host
