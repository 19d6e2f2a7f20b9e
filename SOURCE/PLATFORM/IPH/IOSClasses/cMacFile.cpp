/*
 * Gives the game file access through opaque handles and whole-file helpers, using POSIX calls
 * underneath. Names pass through one of two resolvers first: findForRead searches the bundle and
 * then Documents, while documentsPath yields a path in Documents alone, and an empty string from
 * either means refused or not found. Handles from the open methods go to the read, write and seek
 * methods and must end in closeFile, which frees them.
 */
#include "cMacFile.h"

#include "FileNames.h"

#include "HOST/disk.h"
#include "HOST/paths.h"
#include "engine/log.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// The descriptor sits in a heap object because 0 is a valid descriptor but means "none" as a
// handle; a pointer from new is never 0.
struct FileHandle {
  int fd;
};

FileHandle* FromHandle(cMacFile::Handle handle) { return reinterpret_cast<FileHandle*>(handle); }

// Folders and devices fail as well as missing names. The stat result is copied out only on
// success, so the caller's struct otherwise keeps its zeros.
bool IsRegularFile(const std::string& path, struct stat* out = nullptr) {
  struct stat st {};
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (out) *out = st;
  return true;
}

cMacFile::Handle OpenFd(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  // A signal can interrupt open before it finishes; only that error is retried.
  do fd = open(path.c_str(), flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return 0;
  return reinterpret_cast<cMacFile::Handle>(new FileHandle{fd});
}

// write may take fewer bytes than asked, so the loop advances and continues: of 100 bytes, a first
// write of 60 leaves 40 for the next round.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    // A count of zero is treated as failure, since retrying it could loop forever.
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::string cMacFile::findForRead(const char* name, bool nameAsPath, const char* where) {
  if (!name || !*name) return "";
  std::string given(name);
  if (given[0] == '/') {
    // An absolute path needs both the caller's permission and a place inside the app's folders;
    // findFile and loadFile do not give that permission.
    if (!nameAsPath || !FileNames_IsInsideAppFolders(given)) {
      FileNames_LogRefused(where, given);
      return "";
    }
    return IsRegularFile(given) ? given : "";
  }
  if (!FileNames_IsRelativeSafe(given)) {
    FileNames_LogRefused(where, given);
    return "";
  }
  // The bundle comes first, so a file in Documents cannot replace a bundled one of the same name.
  for (const std::string& folder : {host::Paths_Bundle(), host::Paths_Documents()}) {
    if (folder.empty()) continue;
    std::string path = host::Paths_Join(folder, given);
    if (IsRegularFile(path)) return path;
  }
  return "";
}

// Only builds the path and does not check that anything exists there, since writers need names
// that are still new.
std::string cMacFile::documentsPath(const char* name, const char* where) {
  std::string documents = host::Paths_Documents();
  if (!name || documents.empty()) return "";
  if (!FileNames_IsRelativeSafe(name)) {
    FileNames_LogRefused(where, name);
    return "";
  }
  return host::Paths_Join(documents, name);
}

int64_t cMacFile::sizeFile(const char* name) {
  struct stat st {};
  std::string path = findForRead(name, true, "sizeFile");
  return IsRegularFile(path, &st) ? static_cast<int64_t>(st.st_size) : 0;
}

int64_t cMacFile::sizeDocumentsFile(const char* name) {
  if (!name || !*name) return 0;
  struct stat st {};
  std::string path = documentsPath(name, "sizeDocumentsFile");
  return IsRegularFile(path, &st) ? static_cast<int64_t>(st.st_size) : 0;
}

cMacFile::Handle cMacFile::openFile(const char* name) {
  std::string path = findForRead(name, true, "openFile");
  return path.empty() ? 0 : OpenFd(path, O_RDONLY);
}

int cMacFile::getFullPathFile(const char* name, char* buffer, size_t capacity) {
  if (!buffer || capacity == 0) return 0;
  // Set before the search, so every later failure leaves an empty string.
  buffer[0] = 0;
  std::string path = findForRead(name, true, "getFullPathFile");
  if (path.empty()) return 0;
  // The NUL needs a byte too: a path of 100 characters requires a capacity of 101.
  if (path.size() + 1 > capacity) {
    tvLog_Printf("getFullPathFile: the path of %s needs %zu bytes, the buffer has %zu", name, path.size() + 1,
                 capacity);
    return 0;
  }
  memcpy(buffer, path.c_str(), path.size() + 1);
  return 1;
}

int cMacFile::findFile(const char* name) { return findForRead(name, false, "findFile").empty() ? 0 : 1; }

void* cMacFile::loadFile(const char* name, void* buffer, size_t capacity, int64_t* length) {
  std::string path = findForRead(name, false, "loadFile");
  if (path.empty()) {
    if (length) *length = -1;
    return nullptr;
  }
  // From here the file is known to exist, so failures answer 0 instead of -1; the real size is
  // written only after a complete read.
  if (length) *length = 0;
  Handle handle = OpenFd(path, O_RDONLY);
  if (!handle) return buffer;
  struct stat st {};
  int fd = FromHandle(handle)->fd;
  void* out = buffer;
  if (fstat(fd, &st) == 0 && st.st_size >= 0 && static_cast<uint64_t>(st.st_size) < SIZE_MAX / 2) {
    auto size = static_cast<size_t>(st.st_size);
    bool own = buffer == nullptr;
    if (!own && size > capacity) {
      tvLog_Printf("loadFile: %s has %zu bytes, the buffer %zu", name, size, capacity);
    } else {
      // An empty file still asks for one byte, because malloc(0) may return null and would look
      // like a failure.
      void* target = own ? malloc(size ? size : 1) : buffer;
      // A short read counts as failure, so a partly filled buffer is never reported as loaded. For
      // an empty file readFile answers 0, which equals the size and succeeds.
      if (target && readFile(target, static_cast<int64_t>(size), handle) == static_cast<int64_t>(size)) {
        if (length) *length = static_cast<int64_t>(size);
        out = target;
      } else if (own) {
        free(target);
      }
    }
  }
  closeFile(handle);
  return out;
}

cMacFile::Handle cMacFile::openDocumentsFile(const char* name) {
  std::string path = documentsPath(name, "openDocumentsFile");
  return path.empty() ? 0 : OpenFd(path, O_RDONLY);
}

cMacFile::Handle cMacFile::openWriteFile(const char* name) {
  std::string path = documentsPath(name, "openWriteFile");
  if (path.empty()) return 0;
  // Truncated as it opens: truncating a new, empty file afterwards would make the file
  // system write it out at close, as it does for a file rewritten in place.
  Handle handle = OpenFd(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!handle) return 0;
  std::string error;
  if (!host::Backup_Exclude(path, &error)) tvLog_Printf("Error excluding %s from backup %s", name, error.c_str());
  return handle;
}

// A result of 0 does not mean that nothing was written: some bytes may have reached the file
// before the error.
int64_t cMacFile::writeFile(const void* buffer, int64_t length, Handle handle) {
  if (!handle || length <= 0 || !buffer) return 0;
  return WriteAll(FromHandle(handle)->fd, static_cast<const uint8_t*>(buffer), static_cast<size_t>(length)) ? length
                                                                                                            : 0;
}

int64_t cMacFile::readFile(void* buffer, int64_t length, Handle handle) {
  if (!handle || length <= 0 || !buffer) return 0;
  int fd = FromHandle(handle)->fd;
  auto* out = static_cast<uint8_t*>(buffer);
  int64_t done = 0;
  // read may return less than asked before the end, so it is repeated. A result below length means
  // the end of the file or an error, and the caller cannot tell which.
  while (done < length) {
    ssize_t n = read(fd, out + done, static_cast<size_t>(length - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

int64_t cMacFile::seekFile(Handle handle, int64_t offset, int origin) {
  if (!handle) return 0;
  int fd = FromHandle(handle)->fd;
  if (origin == 0) {
    lseek(fd, offset, SEEK_SET);
    return 0;
  }
  if (origin == 2) {
    off_t end = lseek(fd, 0, SEEK_END);
    return end < 0 ? 0 : static_cast<int64_t>(end);
  }
  return 0;
}

// Frees the handle's memory as well as the descriptor, so a handle must not be used or closed a
// second time.
void cMacFile::closeFile(Handle handle) {
  if (!handle) return;
  FileHandle* file = FromHandle(handle);
  close(file->fd);
  delete file;
}

void cMacFile::deleteFile(const char* name) {
  std::string path = documentsPath(name, "deleteFile");
  if (path.empty()) return;
  std::error_code error;
  // "." or "./" name Documents itself, which stays.
  if (std::filesystem::equivalent(path, host::Paths_Documents(), error)) return;
  // The error_code overload does not throw on file system errors; a missing name or a failed
  // removal passes silently.
  std::filesystem::remove_all(path, error);
}

// A null pointer is accepted with length 0 and creates an empty file.
int cMacFile::saveFile(const char* name, const void* bytes, int64_t length) {
  std::string path = documentsPath(name, "saveFile");
  if (path.empty() || length < 0 || (length > 0 && !bytes)) return 0;
  // A temporary beside the file, renamed over it: the file is the old or the new one,
  // never half of one.
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return 0;
  // mkstemp creates the file readable by its owner alone; this gives it the same mode as
  // openWriteFile.
  fchmod(fd, 0644);
  // The data is flushed before the rename, so the final name does not come to stand for contents
  // still unwritten.
  bool ok = WriteAll(fd, static_cast<const uint8_t*>(bytes), static_cast<size_t>(length)) && fsync(fd) == 0;
  // close comes first in the expression so that it runs even when the write has failed.
  ok = close(fd) == 0 && ok;
  if (ok && rename(temp.c_str(), path.c_str()) == 0) return 1;
  unlink(temp.c_str());
  return 0;
}

std::vector<std::string> cMacFile::Mac_GetNumFilesWritable() {
  std::vector<std::string> names;
  std::string documents = host::Paths_Documents();
  if (documents.empty()) return names;
  DIR* dir = opendir(documents.c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
    names.emplace_back(entry->d_name);
  }
  closedir(dir);
  // readdir promises no order; sorting gives the same list for the same contents.
  std::sort(names.begin(), names.end());
  return names;
}

bool cMacFile::makeDirectory(const char* path) {
  if (!path) return false;
  std::string relative(path);
  // Backslash paths are accepted: "save\a\" becomes "save/a".
  std::replace(relative.begin(), relative.end(), '\\', '/');
  while (!relative.empty() && relative.back() == '/') relative.pop_back();
  std::string documents = host::Paths_Documents();
  if (documents.empty()) return false;
  // Nothing left after trimming, as with "" or "/", means Documents itself.
  if (relative.empty()) return host::Paths_EnsureDirectory(documents);
  std::string full = documentsPath(relative.c_str(), "makeDirectory");
  if (full.empty()) return false;
  if (!host::Paths_EnsureDirectory(full)) {
    tvLog_Printf("Failed to create directory at %s", full.c_str());
    return false;
  }
  return true;
}
