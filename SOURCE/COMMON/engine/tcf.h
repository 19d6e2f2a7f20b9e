#pragma once
#include <cstdint>

#include "engine/plat.h"

// Packed containers ("data.tcf"): a directory of path names with the stored bytes of
// every file behind it. All integers are 32-bit little-endian:
//   header     16 bytes: word 0 unused, word 1 entry count n, word 2 name block size, word 3 unused
//   directory  16 x n bytes: name offset (in the name block), data offset (in the data area),
//              stored size, CRC-32 of the stored bytes (engine checksum)
//   name block NUL-terminated names, lower-case with '/' separators
//   data       from 16 + 16 x n + name block size to the end; no alignment
// A container keeps its platform file open while mounted; reads of every container are
// serialised by one lock, since each container shares its single file among all readers.

struct TcfDirEntry {
  uint32_t nameOffset;
  uint32_t dataOffset;
  uint32_t size;
  uint32_t checksum;
};

struct TcfContainer {
  PlatFileHandle* file;     // one-word handle block; null when there is no open file
  int32_t count;            // usable directory entries
  TcfDirEntry* directory;   // count entries
  char* names;              // the name block, NUL-terminated at its end
  uint32_t dataStart;       // 16 + 16 x n + name block size
  uint32_t nameBlockSize;
  uint32_t tableBytes;      // 16 x n + name block size
  uint64_t fileSize;        // bytes of the container file (or image)
  const uint8_t* image;     // a container mounted from memory reads from here
};

constexpr uint32_t kTcfHeaderSize = 16;
constexpr uint32_t kTcfDirEntrySize = 16;

// Creates the container read lock; tvXFile_Init calls it, later calls do nothing.
void tvTcf_Init();

// Mounts the named container (the platform looks it up as given, in the bundle, then in
// the documents folder). A file that cannot be opened or read gives a container with no
// entries and one log line; so does a header whose directory or names run past the end.
// Entries whose name or data lie outside the file are left out (one log line). Names are
// brought into normal form in place. Null only when memory runs out.
TcfContainer* tvXFile_MountContainer(const char* name);
// The same over bytes in memory, which must outlive the container.
TcfContainer* tvXFile_MountContainerBytes(const void* bytes, uint64_t size, const char* label = "memory");
// Closes the file and frees the container; null is ignored.
void tvTcf_Unmount(TcfContainer* container);

// 0 for a null container.
int32_t tvTcf_EntryCount(const TcfContainer* container);
// Null outside 0 .. count - 1.
const char* tvTcf_EntryName(const TcfContainer* container, int32_t index);
const TcfDirEntry* tvTcf_Entry(const TcfContainer* container, int32_t index);

// Reads up to length bytes of entry index from position on. Never reads past the entry's
// stored size; returns the count actually read (0 for a bad index or past the end).
uint32_t tvTcf_Read(const TcfContainer* container, int32_t index, uint32_t position, void* buffer,
                    uint32_t length);
