/*
 * Keeps string settings in a map and mirrors them to a text file with one key=value line per
 * entry. Defaults_Open picks the file and loads it; after that each Defaults_Set, and each removal
 * of an existing key, rewrites the whole file before returning. One mutex guards the map, path and
 * error list. Problems are gathered as messages that Defaults_TakeErrors hands over. Until a path
 * is set, values live in memory only.
 */
#include "HOST/userdefaults.h"

#include "HOST/paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

// Not recursive: code that holds it must not call the public functions that lock, such as
// Defaults_Get.
std::mutex g_defaultsMutex;
std::map<std::string, std::string> g_values;
std::string g_path;
std::vector<std::string> g_errors;

// Bytes that would break a line or the split at '=' are written as %XX.
bool NeedsEscape(unsigned char c) { return c < 0x20 || c == 0x7F || c == '%' || c == '=' || c == '#'; }

// Appends to out without clearing it. For '=' (0x3D) the high half 3 and the low half 13 give
// "%3D". Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable in the file.
void Escape(std::string_view in, std::string* out) {
  static const char kHex[] = "0123456789ABCDEF";
  for (unsigned char c : in) {
    if (NeedsEscape(c)) {
      out->push_back('%');
      out->push_back(kHex[c >> 4]);
      out->push_back(kHex[c & 15]);
    } else {
      out->push_back(static_cast<char>(c));
    }
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The reverse of Escape, which also accepts lower-case digits. On false, out may hold the part
// decoded so far.
bool Unescape(std::string_view in, std::string* out) {
  out->clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out->push_back(in[i]);
      continue;
    }
    // Two digits must follow the '%': in "a%4" i is 1 and i + 2 equals the size 3, so the text is
    // refused.
    if (i + 2 >= in.size()) return false;
    int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return true;
}

// The caller must hold g_defaultsMutex. The text goes to a temporary file that is then renamed
// over the old one, so a failed write leaves the previous file whole. The map keeps the new value
// even when saving fails.
void SaveLocked() {
  if (g_path.empty()) return;
  std::string text = Defaults_Format(g_values);
  // Placed beside the target because rename cannot cross file systems. mkstemp replaces the X's in
  // this buffer, so temp then holds the real name.
  std::string temp = g_path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    g_errors.push_back("user defaults: cannot create " + temp + ": " + strerror(errno));
    return;
  }
  fchmod(fd, 0600);
  bool ok = true;
  size_t done = 0;
  // write may take only part of the text, so done marks where the next call goes on; an
  // interrupted call is repeated.
  while (ok && done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  ok = ok && fsync(fd) == 0;
  // close comes first in the expression so that the descriptor is released even after an earlier
  // failure.
  ok = (close(fd) == 0) && ok;
  if (ok && rename(temp.c_str(), g_path.c_str()) != 0) ok = false;
  if (!ok) {
    g_errors.push_back("user defaults: cannot write " + g_path + ": " + strerror(errno));
    unlink(temp.c_str());
  }
}

}  // namespace

// Adds to out rather than replacing it; a key that appears twice keeps its last value. A bad line
// is reported and skipped, and the rest is still read. errors may be null.
void Defaults_Parse(std::string_view text, std::map<std::string, std::string>* out,
                    std::vector<std::string>* errors) {
  size_t lineNo = 0;
  auto error = [&](const char* reason) {
    if (errors) errors->push_back("user defaults line " + std::to_string(lineNo) + ": " + reason);
  };
  while (!text.empty()) {
    ++lineNo;
    size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (line.empty() || line[0] == '#') continue;
    if (line.size() > kDefaultsMaxLineBytes) {
      error("too long, skipped");
      continue;
    }
    size_t eq = line.find('=');
    std::string key, value;
    if (eq == std::string_view::npos || eq == 0) {
      error("no key, skipped");
      continue;
    }
    if (!Unescape(line.substr(0, eq), &key) || !Unescape(line.substr(eq + 1), &value)) {
      error("bad %-escape, skipped");
      continue;
    }
    // At the limit, a key already in the map can still get a new value; only new keys are refused.
    if (out->size() >= kDefaultsMaxEntries && out->find(key) == out->end()) {
      error("too many entries, skipped");
      continue;
    }
    (*out)[key] = value;
  }
}

// The header line starts with '#', which Defaults_Parse skips. A key's own '#' is escaped, so no
// entry can be mistaken for a comment.
std::string Defaults_Format(const std::map<std::string, std::string>& values) {
  std::string text = "# user defaults: key=value, %XX escapes\n";
  for (const auto& [key, value] : values) {
    Escape(key, &text);
    text.push_back('=');
    Escape(value, &text);
    text.push_back('\n');
  }
  return text;
}

bool Defaults_Open(const std::string& directory) {
  std::lock_guard<std::mutex> lock(g_defaultsMutex);
  g_values.clear();
  g_path = Paths_Join(directory, kDefaultsFileName);
  FILE* f = fopen(g_path.c_str(), "rb");
  if (!f) {
    // A file that does not exist yet is a normal first start: the map is empty and the first save
    // creates the file.
    if (errno == ENOENT) return true;
    g_errors.push_back("user defaults: cannot open " + g_path + ": " + strerror(errno));
    return false;
  }
  std::string text;
  char buf[8192];
  size_t n;
  bool tooBig = false;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) {
    // Checked before appending, so text never grows past the limit.
    if (text.size() + n > kDefaultsMaxFileBytes) {
      tooBig = true;
      break;
    }
    text.append(buf, n);
  }
  fclose(f);
  if (tooBig) {
    g_errors.push_back("user defaults: " + g_path + " is larger than " + std::to_string(kDefaultsMaxFileBytes) +
                       " bytes, starting empty");
    return false;
  }
  Defaults_Parse(text, &g_values, &g_errors);
  return true;
}

bool Defaults_Get(std::string_view key, std::string* value) {
  std::lock_guard<std::mutex> lock(g_defaultsMutex);
  auto it = g_values.find(std::string(key));
  if (it == g_values.end()) return false;
  // A null value pointer just asks whether the key exists.
  if (value) *value = it->second;
  return true;
}

void Defaults_Set(std::string_view key, std::string_view value) {
  std::lock_guard<std::mutex> lock(g_defaultsMutex);
  g_values[std::string(key)] = std::string(value);
  SaveLocked();
}

int64_t Defaults_GetInt(std::string_view key) {
  std::string text;
  if (!Defaults_Get(key, &text)) return 0;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would
  // otherwise spoil a good number.
  errno = 0;
  char* end = nullptr;
  long long v = strtoll(text.c_str(), &end, 10);
  // The whole text must be a number in range: "12" gives 12, while "12x", an empty string and an
  // overflow give 0, the same as a missing key.
  if (errno != 0 || end == text.c_str() || *end != 0) return 0;
  return v;
}

void Defaults_SetInt(std::string_view key, int64_t value) { Defaults_Set(key, std::to_string(value)); }

void Defaults_Remove(std::string_view key) {
  std::lock_guard<std::mutex> lock(g_defaultsMutex);
  // The file is rewritten only if the key was there.
  if (g_values.erase(std::string(key)) > 0) SaveLocked();
}

std::string Defaults_Path() {
  std::lock_guard<std::mutex> lock(g_defaultsMutex);
  return g_path;
}

std::vector<std::string> Defaults_TakeErrors() {
  std::lock_guard<std::mutex> lock(g_defaultsMutex);
  std::vector<std::string> out;
  // The swap empties the list, so each message is handed out once.
  out.swap(g_errors);
  return out;
}

}  // namespace host
