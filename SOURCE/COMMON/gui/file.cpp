/*
 * Gives the GUI its file access: loads and lookups go to the tvXFile functions, saves to the
 * platform layer.
 */
#include "gui/file.h"

#include "engine/plat.h"
#include "engine/xfile.h"
#include "gui/check.h"

void* tvFile_LoadToBlock(const char* name) { return tvXFile_LoadAny(name, nullptr); }

int32_t tvFile_Save(const char* name, const void* data, int32_t length) {
  if (!name || length < 0) return 0;
  return Plat_SaveFile(name, data, length);
}

void tvFile_ListFiles(const char*, const char*) {}

// The null test comes first, so a null name counts as a missing file.
int32_t tvFile_Exists(const char* name) { return name && tvXFile_FindIndex(name) != -1 ? 1 : 0; }

const char* tvFile_NameByIndex(int32_t index) {
  if (const char* name = tvXFile_EntryName(index)) return name;
  // An unknown index raises the error and still yields printable text, not a null pointer.
  tvCheck_Raise(RuntimeError::BadSlot);
  return "null";
}
