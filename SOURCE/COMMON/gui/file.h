#pragma once
#include <cstdint>

// File built-ins of the handlers. Names come from handlers and data: a name that is
// absolute or has a ".." part is refused with a log line (the engine's file layer checks
// every name), so that a handler reads and writes only inside the bundle and documents.

// The whole file in a new memory block (tvBlk_Free releases it); null when unreadable.
void* tvFile_LoadToBlock(const char* name);
// 1 when the data was written to the documents folder and read back equal.
int32_t tvFile_Save(const char* name, const void* data, int32_t length);
// 1 when the build's file table knows the name.
int32_t tvFile_Exists(const char* name);
// Asks the platform's file chooser for a file of the folder with the extension; its answer
// would come in the shared text. This build has no chooser: nothing is written.
void tvFile_ListFiles(const char* folder, const char* extension);
// The name of file-table entry index; "null" with RuntimeError 34 outside the table.
const char* tvFile_NameByIndex(int32_t index);
