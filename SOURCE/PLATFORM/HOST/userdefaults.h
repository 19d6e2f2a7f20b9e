#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// User defaults: a persistent map of text keys to text values ("PAUSE_TIME",
// "INSTALL_ID" and the game's stored settings). Kept in the documents directory and
// rewritten whole on every change (temporary file, then rename; mode 0600), so a
// process killed at any moment leaves either the old or the new file.
namespace host {

constexpr const char* kDefaultsFileName = "userdefaults.txt";
constexpr size_t kDefaultsMaxFileBytes = 4 * 1024 * 1024;
constexpr size_t kDefaultsMaxLineBytes = 256 * 1024;
constexpr size_t kDefaultsMaxEntries = 10000;

// Loads the file of the directory (none yet is an empty store); later calls reload.
bool Defaults_Open(const std::string& directory);
bool Defaults_Get(std::string_view key, std::string* value);
void Defaults_Set(std::string_view key, std::string_view value);
// 0 when absent or not a whole number, as the system's integer read answers.
int64_t Defaults_GetInt(std::string_view key);
void Defaults_SetInt(std::string_view key, int64_t value);
void Defaults_Remove(std::string_view key);
std::string Defaults_Path();
std::vector<std::string> Defaults_TakeErrors();

// The file's reader, on its own for tests and fuzzing: bad lines are reported and skipped.
void Defaults_Parse(std::string_view text, std::map<std::string, std::string>* out,
                    std::vector<std::string>* errors);
std::string Defaults_Format(const std::map<std::string, std::string>& values);

}  // namespace host
