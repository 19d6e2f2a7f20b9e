#pragma once
#include <cstdint>

// The build's file table and the packed containers mounted into it.

void tvXFile_Init();
// Mounts a packed container as container slot 0 or 1; false when it cannot be opened.
bool tvXFile_MountContainer(const char* name, int32_t slot);
void tvXFile_UnmountContainer(int32_t slot);
int32_t tvXFile_ContainerEntryCount(int32_t slot);
void tvXFile_AllocTable(int32_t entries);
void tvXFile_AddContainer(int32_t slot);
void tvXFile_ClearContentChanged();
void tvXFile_BuildTextureIndex();
void tvXFile_ExtractMusic();
void tvXFile_ResetTable();
void tvXFile_ClearFrameCounters();

int32_t tvXFile_Count();
// Name of file-table entry i, null when out of range.
const char* tvXFile_Name(int32_t index);
// Loads a build file whole into a new main-pool block; null (with a log line) on failure.
void* tvXFile_NewAlloc(const char* name, uint32_t* size);
