/*
 * Reports free space and keeps the set of files marked as left out of backups. The marks live in
 * this process only, under g_diskMutex, and are not written to the files.
 */
#include "HOST/disk.h"

#include "HOST/settings.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <mutex>
#include <set>

namespace host {
namespace {
std::mutex g_diskMutex;
std::set<std::string> g_excluded;
}  // namespace

bool Disk_FreeBytes(const std::string& path, uint64_t* bytes) {
  // A scripted value of 0 or more answers before path is looked at, so even an empty path
  // succeeds.
  if (int64_t scripted = Settings_GetInt("disk.free_bytes", -1); scripted >= 0) {
    if (bytes) *bytes = static_cast<uint64_t>(scripted);
    return true;
  }
  struct statvfs st {};
  if (path.empty() || statvfs(path.c_str(), &st) != 0) return false;
  // Both factors are widened before multiplying: 1000 blocks of 4096 bytes give 4096000.
  if (bytes) *bytes = static_cast<uint64_t>(st.f_bavail) * static_cast<uint64_t>(st.f_frsize);
  return true;
}

bool Backup_Exclude(const std::string& path, std::string* error) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    if (error) *error = "no such file";
    return false;
  }
  if (Settings_GetInt("files.backup_mark_fails", 0) != 0) {
    if (error) *error = "the backup mark cannot be set";
    return false;
  }
  std::lock_guard<std::mutex> lock(g_diskMutex);
  // Keyed by the exact text, so another spelling of the same path does not count as marked.
  g_excluded.insert(path);
  return true;
}

bool Backup_IsExcluded(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_diskMutex);
  return g_excluded.count(path) != 0;
}

}  // namespace host
