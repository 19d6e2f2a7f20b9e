#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Host settings: "key = value" lines with '#' comments. They stand for what the device
// reports and for the keys and tokens of the outside packages. Built-in values cover
// the device; package keys exist only when a settings file gives them.
namespace host {

constexpr size_t kSettingsMaxFileBytes = 256 * 1024;
constexpr size_t kSettingsMaxLineBytes = 1024;
constexpr size_t kSettingsMaxKeyBytes = 64;
constexpr size_t kSettingsMaxEntries = 512;

// False when the file cannot be read or is too large; bad lines are skipped and reported.
bool Settings_LoadFile(const std::string& path);
void Settings_LoadText(std::string_view text, std::string_view origin);
// Back to the built-in values only.
void Settings_Reset();
void Settings_Set(std::string_view key, std::string_view value);
std::string Settings_Get(std::string_view key, std::string_view fallback = "");
// A value that is not a whole number (or number) answers the fallback and is reported.
int64_t Settings_GetInt(std::string_view key, int64_t fallback);
double Settings_GetFloat(std::string_view key, double fallback);
// Problems found since the last call, one clear line each.
std::vector<std::string> Settings_TakeErrors();

}  // namespace host
