/*
 * Holds the two application directories behind one mutex and hands out copies, and offers two path
 * helpers that use no shared state.
 */
#include "HOST/paths.h"

#include <cerrno>
#include <mutex>
#include <sys/stat.h>

namespace host {
namespace {
std::mutex g_pathsMutex;
std::string g_bundle;
std::string g_documents;
}  // namespace

void Paths_SetBundle(const std::string& directory) {
  std::lock_guard<std::mutex> lock(g_pathsMutex);
  g_bundle = directory;
}

void Paths_SetDocuments(const std::string& directory) {
  std::lock_guard<std::mutex> lock(g_pathsMutex);
  g_documents = directory;
}

std::string Paths_Bundle() {
  std::lock_guard<std::mutex> lock(g_pathsMutex);
  return g_bundle;
}

std::string Paths_Documents() {
  std::lock_guard<std::mutex> lock(g_pathsMutex);
  return g_documents;
}

bool Paths_EnsureDirectory(const std::string& directory) {
  if (directory.empty()) return false;
  // Makes each parent in turn, since mkdir creates one level only. For "/a/b" it makes "/a" at i =
  // 2 and "/a/b" at i = 4; starting at 1 skips the leading slash.
  for (size_t i = 1; i <= directory.size(); ++i) {
    if (i < directory.size() && directory[i] != '/') continue;
    std::string part = directory.substr(0, i);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  // EEXIST is also what mkdir gives for a plain file, so the final check is that the path is a
  // directory.
  struct stat st {};
  return stat(directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string Paths_Join(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

}  // namespace host
