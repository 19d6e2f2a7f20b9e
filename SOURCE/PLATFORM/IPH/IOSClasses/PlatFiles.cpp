// The engine's file bridges over cMacFile. Reading looks a name up as an absolute path
// inside the app's folders, then in the bundle, then in Documents; writing, deleting,
// folders and listings work in Documents only.
#include "cMacFile.h"

#include "engine/plat.h"
#include "engine/log.h"
#include "engine/mem.h"

#include <strings.h>
#include <cstring>

namespace {
constexpr size_t kListRowBytes = 512;
constexpr size_t kListPrefixChars = 8;
}  // namespace

void Plat_FileSystemInit() {}

int Plat_FileOpenRead(const char* name, PlatFileHandle* handle) {
  if (!handle) return 0;
  *handle = cMacFile::openFile(name);
  return *handle ? 1 : 0;
}

int Plat_FileOpenReadWritable(const char* name, PlatFileHandle* handle) {
  if (!handle) return 0;
  *handle = cMacFile::openDocumentsFile(name);
  return *handle ? 1 : 0;
}

int Plat_FileOpenWrite(const char* name, PlatFileHandle* handle) {
  if (!handle) return 0;
  *handle = cMacFile::openWriteFile(name);
  return *handle ? 1 : 0;
}

int64_t Plat_FileRead(PlatFileHandle* handle, void* buffer, int64_t length) {
  return handle ? cMacFile::readFile(buffer, length, *handle) : 0;
}

int64_t Plat_FileWrite(PlatFileHandle* handle, const void* buffer, int64_t length) {
  return handle ? cMacFile::writeFile(buffer, length, *handle) : 0;
}

int Plat_FileSeek(PlatFileHandle* handle, int64_t offset) {
  return handle ? static_cast<int>(cMacFile::seekFile(*handle, offset, 0)) : 0;
}

void Plat_FileClose(PlatFileHandle* handle) {
  if (!handle || !*handle) return;
  cMacFile::closeFile(*handle);
  *handle = 0;
}

int Plat_FileExists(const char* name) {
  cMacFile::Handle handle = cMacFile::openFile(name);
  if (!handle) return 0;
  cMacFile::closeFile(handle);
  return 1;
}

int64_t Plat_FileSize(const char* name) { return cMacFile::sizeFile(name); }
int64_t Plat_FileSizeWritable(const char* name) { return cMacFile::sizeDocumentsFile(name); }
void Plat_FileDelete(const char* name) { cMacFile::deleteFile(name); }
void Plat_FileMakeDir(const char* path) { cMacFile::makeDirectory(path); }

// A name matches when its first 8 characters equal the prefix's in any case, the end of
// a text counting as a character: a shorter prefix matches only the name equal to it.
int Plat_FileListWritable(char** list, const char* prefix) {
  if (!list) return 0;
  *list = nullptr;
  const char* wanted = prefix ? prefix : "";
  std::vector<std::string> matches;
  for (const std::string& name : cMacFile::Mac_GetNumFilesWritable()) {
    if (strncasecmp(name.c_str(), wanted, kListPrefixChars) != 0) continue;
    if (name.size() >= kListRowBytes) {
      tvLog_Printf("Plat_FileListWritable: a name of %zu bytes does not fit a row, skipped", name.size());
      continue;
    }
    matches.push_back(name);
  }
  if (matches.size() > UINT32_MAX / kListRowBytes) matches.resize(UINT32_MAX / kListRowBytes);
  // Also for no match: callers free whatever block they get.
  auto* block =
      static_cast<char*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(matches.size() * kListRowBytes)));
  if (!block) return 0;
  for (size_t i = 0; i < matches.size(); ++i)
    memcpy(block + i * kListRowBytes, matches[i].c_str(), matches[i].size() + 1);
  *list = block;
  return static_cast<int>(matches.size());
}

int Plat_FileListLocal(char** list) { return Plat_FileListWritable(list, "localf__"); }

int Plat_FileFind(const char* name) { return cMacFile::findFile(name); }

int Plat_FileGetFullPath(const char* name, char* buffer, size_t capacity) {
  return cMacFile::getFullPathFile(name, buffer, capacity);
}

// The engine's save-and-verify writes through the bridges above and reads the file back.
int Plat_SaveFile(const char* name, const void* data, int64_t length) {
  return tvXFile_SaveVerified(name, data, length);
}
