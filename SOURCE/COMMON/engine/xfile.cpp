#include "engine/xfile.h"

#include "engine/log.h"
#include "IPH/IOSClasses/Plat.h"

namespace {
int32_t g_tableCapacity = 0;
}

void tvXFile_Init() {}

bool tvXFile_MountContainer(const char* name, int32_t slot) {
  if (!Plat_FileExists(name)) {
    tvLog_Printf("Cant open container %s", name);
    return false;
  }
  // The container reader is not part of this build yet: nothing is mounted.
  tvLog_Printf("Container %s found; no reader for it yet", name);
  return false;
}

void tvXFile_UnmountContainer(int32_t) {}
int32_t tvXFile_ContainerEntryCount(int32_t) { return 0; }
void tvXFile_AllocTable(int32_t entries) { g_tableCapacity = entries; }
void tvXFile_AddContainer(int32_t) {}
void tvXFile_ClearContentChanged() {}
void tvXFile_BuildTextureIndex() {}
void tvXFile_ExtractMusic() {}
void tvXFile_ResetTable() { g_tableCapacity = 0; }
void tvXFile_ClearFrameCounters() {}
int32_t tvXFile_Count() { return 0; }
const char* tvXFile_Name(int32_t) { return nullptr; }

void* tvXFile_NewAlloc(const char* name, uint32_t* size) {
  if (size) *size = 0;
  tvLog_Printf("%s not in build", name ? name : "(null)");
  return nullptr;
}
