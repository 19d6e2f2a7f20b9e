/*
 * Keeps settings as text in one map and converts them to numbers only when they are read. The
 * public calls that read or change values first make sure the built-in ones are loaded, so values
 * from files, text or Settings_Set land on top of them. Problems do not stop a load; they gather
 * in a list that Settings_TakeErrors empties. One mutex guards it all, and the helpers with Locked
 * in their name expect it to be held already.
 */
#include "HOST/settings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

namespace host {
namespace {

// The device of the sample settings file; no package keys.
constexpr std::string_view kBuiltIn = R"(
screen.width_points = 320
screen.height_points = 568
screen.scale = 2
screen.safe_area = 0 0 0 0
device.orientation = 1
device.model = iPhone10,4
device.model_name = iPhone
device.system_version = 16.4
device.language = en
device.physical_memory = 1073741824
audio.other_audio_playing = 0
store.can_make_payments = 1
network.reachable = 1
network.wifi = 1
)";

std::mutex g_settingsMutex;
// std::less<> lets find take a string_view directly, without building a std::string for each
// lookup.
std::map<std::string, std::string, std::less<>> g_values;
std::vector<std::string> g_errors;
bool g_builtInLoaded = false;

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r')) --e;
  return s.substr(b, e - b);
}

bool IsKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
         c == '-';
}

void Error(std::string_view origin, size_t line, const char* reason) {
  std::string text = "settings ";
  text.append(origin);
  text += ":" + std::to_string(line) + ": " + reason;
  g_errors.push_back(std::move(text));
}

// A later line for the same key replaces the earlier value, which is how a file overrides the
// built-in device. A bad line is reported and skipped without stopping the rest.
void ParseLocked(std::string_view text, std::string_view origin) {
  size_t lineNo = 0;
  while (!text.empty()) {
    ++lineNo;
    size_t nl = text.find('\n');
    std::string_view raw = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    // Measured before trimming, so spaces and a carriage return count: 1,024 bytes pass, 1,025 do
    // not.
    if (raw.size() > kSettingsMaxLineBytes) {
      Error(origin, lineNo, "line too long, skipped");
      continue;
    }
    std::string_view line = Trim(raw);
    // A '#' opens a comment only at the start of a line; after a value it belongs to the value.
    if (line.empty() || line[0] == '#') continue;
    // Splits at the first '=', so "a = b = c" gives key "a" and value "b = c".
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      Error(origin, lineNo, "no '=', skipped");
      continue;
    }
    std::string_view key = Trim(line.substr(0, eq));
    std::string_view value = Trim(line.substr(eq + 1));
    bool keyOk = !key.empty() && key.size() <= kSettingsMaxKeyBytes;
    for (char c : key) keyOk = keyOk && IsKeyChar(c);
    if (!keyOk) {
      Error(origin, lineNo, "bad key, skipped");
      continue;
    }
    if (value.find('\0') != std::string_view::npos) {
      Error(origin, lineNo, "NUL in value, skipped");
      continue;
    }
    // Looks for the key before checking the limit, so with 512 entries stored existing keys can
    // still be changed and only new ones are refused.
    auto it = g_values.find(key);
    if (it != g_values.end()) {
      it->second = std::string(value);
    } else if (g_values.size() >= kSettingsMaxEntries) {
      Error(origin, lineNo, "too many entries, skipped");
    } else {
      g_values.emplace(std::string(key), std::string(value));
    }
  }
}

void EnsureBuiltInLocked() {
  if (g_builtInLoaded) return;
  g_builtInLoaded = true;
  ParseLocked(kBuiltIn, "built-in");
}

}  // namespace

bool Settings_LoadFile(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  std::lock_guard<std::mutex> lock(g_settingsMutex);
  EnsureBuiltInLocked();
  if (!f) {
    g_errors.push_back("settings " + path + ": cannot open");
    return false;
  }
  std::string text;
  char buf[4096];
  size_t n;
  bool tooBig = false;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
    // Checked before appending, so the text never grows past the limit. A file that is too big is
    // dropped whole, and none of its lines take effect.
    if (text.size() + n > kSettingsMaxFileBytes) {
      tooBig = true;
      break;
    }
    text.append(buf, n);
  }
  fclose(f);
  if (tooBig) {
    g_errors.push_back("settings " + path + ": larger than " + std::to_string(kSettingsMaxFileBytes) +
                       " bytes, not read");
    return false;
  }
  ParseLocked(text, path);
  return true;
}

void Settings_LoadText(std::string_view text, std::string_view origin) {
  std::lock_guard<std::mutex> lock(g_settingsMutex);
  EnsureBuiltInLocked();
  if (text.size() > kSettingsMaxFileBytes) {
    Error(origin, 0, "text too large, not read");
    return;
  }
  ParseLocked(text, origin);
}

// Also discards errors not yet taken and values given through Settings_Set.
void Settings_Reset() {
  std::lock_guard<std::mutex> lock(g_settingsMutex);
  g_values.clear();
  g_errors.clear();
  g_builtInLoaded = false;
  EnsureBuiltInLocked();
}

void Settings_Set(std::string_view key, std::string_view value) {
  std::lock_guard<std::mutex> lock(g_settingsMutex);
  EnsureBuiltInLocked();
  g_values[std::string(key)] = std::string(value);
}

std::string Settings_Get(std::string_view key, std::string_view fallback) {
  std::lock_guard<std::mutex> lock(g_settingsMutex);
  EnsureBuiltInLocked();
  auto it = g_values.find(key);
  return it == g_values.end() ? std::string(fallback) : it->second;
}

int64_t Settings_GetInt(std::string_view key, int64_t fallback) {
  // Settings_Get takes and releases the mutex itself. It is not recursive, so it must not be held
  // here; the error path locks it again separately.
  std::string text = Settings_Get(key);
  // A missing key and an empty value both give the fallback, with no error reported.
  if (text.empty()) return fallback;
  errno = 0;
  char* end = nullptr;
  long long v = strtoll(text.c_str(), &end, 10);
  // The whole text must be a number within range: "12" gives 12, while "12x" stops at the x and
  // gives the fallback. errno is cleared beforehand because strtoll sets it on overflow but does
  // not reset it on success.
  if (errno != 0 || end == text.c_str() || *end != 0) {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_errors.push_back("settings: " + std::string(key) + " is not a whole number");
    return fallback;
  }
  return v;
}

double Settings_GetFloat(std::string_view key, double fallback) {
  std::string text = Settings_Get(key);
  if (text.empty()) return fallback;
  errno = 0;
  char* end = nullptr;
  double v = strtod(text.c_str(), &end);
  // Same rules as for whole numbers: "16.4" passes, "16.4.1" stops at the second dot, and "1e999"
  // is out of range.
  if (errno != 0 || end == text.c_str() || *end != 0) {
    std::lock_guard<std::mutex> lock(g_settingsMutex);
    g_errors.push_back("settings: " + std::string(key) + " is not a number");
    return fallback;
  }
  return v;
}

std::vector<std::string> Settings_TakeErrors() {
  std::lock_guard<std::mutex> lock(g_settingsMutex);
  std::vector<std::string> out;
  // Swapping under the lock hands over each error once and leaves the list empty.
  out.swap(g_errors);
  return out;
}

}  // namespace host
