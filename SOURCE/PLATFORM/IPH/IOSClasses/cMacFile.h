#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The platform's file access: class methods only. Reading finds a name as an absolute
// path inside the app's folders, else in the bundle, else in Documents; writing,
// deleting and listing work in Documents only (see FileNames.h for which names are
// taken). A handle is an opaque word, 0 meaning none.
class cMacFile {
 public:
  using Handle = intptr_t;

  static int64_t sizeFile(const char* name);  // 0 when none
  static int64_t sizeDocumentsFile(const char* name);  // Documents/name only; 0 when none
  static Handle openFile(const char* name);   // 0 when none
  // Documents/name for reading, never the bundle (reading back what was written).
  static Handle openDocumentsFile(const char* name);
  // The found file's full path with its NUL into buffer and 1; an empty buffer and 0
  // when there is none or the path does not fit capacity (a cut path is another path).
  static int getFullPathFile(const char* name, char* buffer, size_t capacity);
  // 1 when the name exists in the bundle or in Documents (the name is not tried as a path).
  static int findFile(const char* name);
  // The whole file from the bundle, else Documents. Not found: *length = -1 and null.
  // Unreadable, or larger than a given buffer's capacity: *length = 0 and the buffer as
  // passed. Without a buffer one of the file's size is taken with malloc (the caller
  // frees it with free).
  static void* loadFile(const char* name, void* buffer, size_t capacity, int64_t* length);
  // Documents/name, created when missing, marked as left out of backups, truncated.
  static Handle openWriteFile(const char* name);
  static int64_t writeFile(const void* buffer, int64_t length, Handle handle);  // length, or 0 on error
  static int64_t readFile(void* buffer, int64_t length, Handle handle);         // count read
  // Origin 0: to the absolute offset, answers 0. Origin 2: to the end, answers the new
  // position. Other origins do nothing and answer 0.
  static int64_t seekFile(Handle handle, int64_t offset, int origin);
  static void closeFile(Handle handle);
  // Removes Documents/name (a folder with its contents) when it exists.
  static void deleteFile(const char* name);
  // Creates or replaces Documents/name with the bytes, all or nothing; 1 on success.
  static int saveFile(const char* name, const void* bytes, int64_t length);
  // The names in Documents, sorted; each call makes its own list.
  static std::vector<std::string> Mac_GetNumFilesWritable();
  // Documents/path with every missing parent; false (logged) when it cannot be made.
  static bool makeDirectory(const char* path);

 private:
  static std::string findForRead(const char* name, bool nameAsPath, const char* where);
  static std::string documentsPath(const char* name, const char* where);
};
