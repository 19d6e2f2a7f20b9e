#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/tcf.h"
#include "engine/strarena.h"
#include "engine/plat.h"

struct MemPool;

// The build's file table: every file of the build is addressed by its path name (lower
// case, '/' separators, looked up without regard to case) and resolves to one stored copy,
// inside a mounted container or inside an update pack in the documents folder. Plain files
// of the bundle or the documents folder (manifests, settings) go through tvXFile_Alloc.

// Where an entry's bytes are stored.
enum : int32_t {
  kFileInContainer = 1,
  kFileInPack = 2,
  kFileStaged = 4,  // only known to the local-name rule
};

// Error codes of the last whole-file load that failed every attempt.
enum : int32_t {
  kFileErrChecksum = 4,  // stored bytes do not match the entry's checksum
  kFileErrUnpack = 5,    // a packed file did not unpack to its stated size
  kFileErrRead = 6,      // the bytes could not be read whole (pack not opened, short read)
};

struct FileEntry {
  const char* name;         // normal form; in the container's name block or the table's arena
  TcfContainer* container;  // null for a file in an update pack
  uint32_t hash;            // tvHash_Name of the name
  int32_t next;             // next entry of the bucket chain, -1 at the end
  int32_t textureSlot;      // -1 when not a texture
  int32_t kind;             // kFileInContainer, kFileInPack
  uint32_t size;            // stored bytes (packed types: with their 8-byte head)
  uint32_t checksum;        // expected engine CRC-32 of the stored bytes; 0 = none
  int32_t containerIndex;   // -1 for an entry made from a manifest
  uint32_t loadedData;      // the loading subsystem's handle, 0 while not loaded
  uint16_t width;           // texture size hints of the manifest
  uint16_t height;
  uint16_t hValue;
  int32_t packNumber;       // the update pack holding a kind-2 file, and its place in it
  int32_t packIndex;
  uint32_t packOffset;
};

constexpr int32_t kFileBuckets = 256;
// The longest name the table takes and looks up (without its NUL).
constexpr size_t kFileNameMax = 511;
// A packed file's head: 4 unused bytes, the unpacked size (32-bit little-endian).
constexpr uint32_t kPackedHeadSize = 8;

struct FileTable {
  FileEntry* entries;
  int32_t capacity;
  int32_t count;
  // Written by any thread's lookup without a lock; every use re-checks the entry.
  std::atomic<int32_t> cache{-1};
  int32_t buckets[kFileBuckets];
  StringArena names;  // names of entries that are not in a container
  // The engine's first ("data.tcf") and second mounted container; null when none.
  TcfContainer* mounted[2];
  // The content differs from what was last unpacked; the updater's thread sets it too.
  std::atomic<int32_t> contentChanged{0};
  // The last whole-file load that failed every attempt: its entry index and error code.
  std::atomic<float> failedIndex{0};
  std::atomic<float> failedError{0};
  // Per-frame counts, cleared by the frame step.
  std::atomic<uint32_t> frameOpens{0};
  std::atomic<uint32_t> frameBytes{0};
};
extern FileTable tvFileTable;

// A file opened for reading; owned by the caller.
struct FileHandle {
  TcfContainer* container;  // null for a file in an update pack
  int32_t entry;            // in the file table
  int32_t containerIndex;   // -1 once closed
  uint32_t position;        // from the start of the file
  uint32_t packOffset;      // where the file starts in its update pack
  PlatFileHandle packFile;  // the open update pack
};

void tvXFile_Init();
// Empties the table and frees its entries and names.
void tvXFile_ResetTable();
// Room for n entries (any earlier ones are dropped).
void tvXFile_AllocTable(int32_t n);
// Adds every entry of the container; returns how many the container holds.
int32_t tvXFile_AddContainer(TcfContainer* container);
// Empties the table when it refers to the container, forgets it as a mounted container and
// unmounts it. Null is ignored.
void tvXFile_UnmountContainer(TcfContainer* container);
// Index of the new entry, -1 when it is not added (logged).
int32_t tvXFile_AddEntry(int32_t kind, TcfContainer* container, int32_t containerIndex, const char* name,
                         uint32_t size);

int32_t tvXFile_FindIndex(const char* name);
FileEntry* tvXFile_FindEntry(const char* name);
// Name of entry index; null outside the table.
const char* tvXFile_EntryName(int32_t index);
bool tvXFile_Exists(const char* name);
uint32_t tvXFile_Size(const char* name);

// 1 when the handle is open.
int32_t tvXFile_OpenRead(const char* name, FileHandle* handle);
// Reads up to length bytes at the handle's position, never past the file's end, and
// advances the position by the count read, which it returns.
uint32_t tvXFile_ReadAt(FileHandle* handle, void* buffer, uint32_t length);
// Sets the position; a pack handle also seeks its file (the platform's result is returned).
int32_t tvXFile_Seek(FileHandle* handle, uint32_t offset);
void tvXFile_Close(FileHandle* handle);

// The whole file in a new main-pool block (4 zero bytes beyond its end), checked against
// its checksum and unpacked when its type is packed; null (size 0) on failure.
void* tvXFile_NewAlloc(const char* name, uint32_t* size);
// As tvXFile_NewAlloc, in a block of the given pool.
void* tvXFile_NewAllocIn(MemPool* pool, const char* name, uint32_t* size);

// Entries whose directory starts with prefix and whose extension (after the first '.')
// is extension: a new main-pool block of 512-byte rows, each a name without the prefix.
int32_t tvXFile_ListFiles(const char* prefix, const char* extension, char** list);

// Copies the name in normal form ('\' to '/', A-Z to a-z); false when it does not fit.
bool tvXFile_NormaliseName(char* destination, size_t capacity, const char* name);
// The documents-folder name of a build file: "update___" (kind 2) or "toinst___" (kind 4)
// + the name lower-cased with each '/' as "___"; other kinds copy the name.
bool tvXFile_LocalName(char* destination, size_t capacity, const char* name, int32_t kind);
// "localf___" + name with each '/' as "___" (case kept): a file copied out of the build.
bool tvXFile_LocalCopyName(char* destination, size_t capacity, const char* name);
// Creates the documents directory of every prefix of path ending in '/' or '\'.
void tvXFile_MakeDirs(const char* path);
// False (with a log line) for an absolute name or one with a ".." component: such names
// would reach outside the bundle and documents folders.
bool tvXFile_IsSafeName(const char* name);

// Whoever decodes from the table's entries in the background (the renderer's texture
// loader) stops and lets go before a container's entries are dropped; installed when the
// renderer builds its texture table. Until then nothing reads them in the background.
void tvXFile_SetLoaderFlush(void (*flush)());
// Copies the build's ".mp3" files to their local names when the content changed.
void tvXFile_ExtractMusic();
void tvXFile_ClearFrameCounters();

// A whole bundle or documents file (not one of the build's) in a new main-pool block four
// bytes longer than the file; null when it is missing, empty or cannot be read whole.
void* tvXFile_Alloc(const char* name, uint32_t* size);
// As tvXFile_Alloc, read into the block take(user, bytes) gives (bytes: the file's size + 4),
// whose last four bytes are then zeroed; the block stays the giver's, also on failure.
using XFileBlockFn = void* (*)(void* user, uint32_t bytes);
void* tvXFile_AllocWith(const char* name, uint32_t* size, XFileBlockFn take, void* user);
// As tvXFile_Alloc, from the documents folder only; null, and no log line, when it holds
// no such file (an empty one counts as none).
void* tvXFile_AllocDocuments(const char* name, uint32_t* size);
// A data file whole, the newest copy first: the build's file when an installed update
// pack holds it, else the documents folder's file of that name (one the server sent or
// the game wrote), else the build's file in its container, else a bundle file. A build
// file comes checked and unpacked in a new main-pool block (*fromBuild set); any other
// is read into the block take gives, which stays the giver's, also on failure. Null on
// failure (a build file whose pack is missing is not read from the container instead).
void* tvXFile_LoadNewest(const char* name, uint32_t* size, XFileBlockFn take, void* user, bool* fromBuild);
// tvXFile_LoadNewest copied into a new memory block of the built-ins' table (tvBlk_Alloc)
// four bytes longer than the data; the caller frees it with tvBlk_Free. Null on failure.
void* tvXFile_LoadAny(const char* name, uint32_t* size);
// Writes the file to the documents folder (making its directories) and reads it back;
// 1 when the read-back equals the data.
int tvXFile_SaveVerified(const char* name, const void* data, int64_t length);
