/*
 * Judges names and paths before they are used, without opening what they name. Relative names are
 * decided on their text alone. Absolute paths are compared with the bundle and Documents folders,
 * each folder tried first as the host spells it and then with its symbolic links resolved.
 */
#include "FileNames.h"

#include "HOST/paths.h"
#include "engine/log.h"

#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

// Compares whole components, so "a/../b" is caught while "a..b" and "..." pass.
bool HasDotDot(std::string_view path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

// The folder as an absolute path without a trailing '/' (lexically; "." parts dropped).
std::string Absolute(const std::string& folder) {
  if (folder.empty()) return "";
  std::string path = folder;
  if (path[0] != '/') {
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd)) return "";
    path = std::string(cwd) + "/" + path;
  }
  std::string out;
  size_t start = 0;
  while (start < path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string_view part(path.data() + start, end - start);
    if (!part.empty() && part != ".") {
      out += '/';
      out += part;
    }
    start = end + 1;
  }
  return out.empty() ? "/" : out;
}

bool Within(std::string_view path, const std::string& root) {
  if (root.empty() || root == "/") return false;  // a root of "/" would admit everything
  // The + 1 demands something after the slash: with root "/a/b", "/a/b/c" passes but "/a/b" and
  // "/a/b/" do not.
  if (path.size() <= root.size() + 1 || path.compare(0, root.size(), root) != 0) return false;
  // Without this check a sibling such as "/a/bcd" would pass on its prefix.
  return path[root.size()] == '/';
}

bool WithinFolder(std::string_view path, const std::string& folder) {
  if (folder.empty()) return false;
  if (Within(path, Absolute(folder))) return true;
  char resolved[PATH_MAX];
  // realpath fails for a folder that does not exist, and the answer is then no.
  return realpath(folder.c_str(), resolved) && Within(path, resolved);
}

}  // namespace

bool FileNames_IsRelativeSafe(std::string_view name) {
  if (name.empty() || name[0] == '/' || name.find('\0') != std::string_view::npos) return false;
  return !HasDotDot(name);
}

bool FileNames_IsPlainComponent(std::string_view name) {
  return FileNames_IsRelativeSafe(name) && name.find('/') == std::string_view::npos && name != ".";
}

bool FileNames_IsInsideAppFolders(std::string_view path) {
  // ".." has to be ruled out first, because Within compares only the leading text.
  if (path.empty() || path[0] != '/' || HasDotDot(path)) return false;
  return WithinFolder(path, host::Paths_Bundle()) || WithinFolder(path, host::Paths_Documents());
}

void FileNames_LogRefused(const char* where, std::string_view name) {
  // The view need not end in NUL, hence the explicit length.
  tvLog_Printf("%s: name refused, it would lead outside the app's folders: %.*s", where,
               static_cast<int>(name.size() > 256 ? 256 : name.size()), name.data());
}
