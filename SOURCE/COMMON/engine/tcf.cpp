/*
 * Mounts packed containers from a platform file or a memory image and serves clipped reads of
 * their entries. Both mount calls zero a record and pass it to the directory reader, which checks
 * the header against the container's size, loads directory and names into main-pool blocks and
 * keeps the usable entries. Header, directory and entry data all come through the same raw read.
 * File reads take the shared lock, so tvTcf_Init must run before threads share a container: a null
 * lock guards nothing.
 */
#include "engine/tcf.h"

#include "engine/cursor.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/thread.h"

#include <cinttypes>
#include <cstring>
#include <mutex>

namespace {

LockHandle* g_readLock = nullptr;
std::once_flag g_readLockMade;

TcfContainer* NewContainer() {
  auto* c = static_cast<TcfContainer*>(tvMem_Alloc(tvMem_MainPool(), sizeof(TcfContainer)));
  if (!c) {
    tvLog_Printf("tcf: no memory for a container record");
    return nullptr;
  }
  // Zeroed fields already describe an empty container, so a mount that stops early can return the
  // record as it is.
  memset(c, 0, sizeof *c);
  return c;
}

void CloseFile(TcfContainer* c) {
  // The handle block may exist with a word of 0, which means nothing is open, so both are tested.
  if (c->file && *c->file) Plat_FileClose(c->file);
  tvMem_Free(c->file);
  c->file = nullptr;
}

// Leaves the container mounted with no entries and no file.
void MakeEmpty(TcfContainer* c) {
  CloseFile(c);
  tvMem_Free(c->directory);
  tvMem_Free(c->names);
  c->directory = nullptr;
  c->names = nullptr;
  c->count = 0;
  c->dataStart = c->nameBlockSize = c->tableBytes = 0;
}

// Count read at an absolute offset, clipped to the container's size.
uint64_t ReadRaw(const TcfContainer* c, uint64_t offset, void* buffer, uint64_t length) {
  if (offset >= c->fileSize || length == 0) return 0;
  // Written as a subtraction so that offset + length cannot overflow; the check above keeps the
  // difference positive.
  if (length > c->fileSize - offset) length = c->fileSize - offset;
  if (c->image) {
    memcpy(buffer, c->image + offset, length);
    return length;
  }
  if (!c->file || !*c->file) return 0;
  // Seek and read stay under one lock, since another reader of the same file would move the
  // position between them.
  LockGuard guard(g_readLock);
  // A failed seek shows as a short read below.
  Plat_FileSeek(c->file, static_cast<int64_t>(offset));
  int64_t n = Plat_FileRead(c->file, buffer, static_cast<int64_t>(length));
  return n > 0 ? static_cast<uint64_t>(n) : 0;
}

inline char NormalChar(char ch) {
  if (ch == '\\') return '/';
  // ASCII only: 'A' (65) becomes 'a' (97).
  if (ch >= 'A' && ch <= 'Z') return static_cast<char>(ch + 32);
  return ch;
}

void ReadDirectory(TcfContainer* c, const char* label) {
  uint8_t head[kTcfHeaderSize];
  uint64_t got = ReadRaw(c, 0, head, sizeof head);
  if (got == 0) {
    tvLog_Printf("Cant open tcf %s", label);
    MakeEmpty(c);
    return;
  }
  if (got < sizeof head) {
    tvLog_Printf("tcf %s: header cut short, %" PRIu64 " of 16 bytes", label, got);
    MakeEmpty(c);
    return;
  }
  ByteCursor h{head, head + sizeof head};
  h.U32();
  uint32_t n = h.U32();
  uint32_t nameBytes = h.U32();
  // Computed in 64 bits: n x 16 would wrap in 32 bits from 2^28 entries on and let a false count
  // pass the check below.
  uint64_t table = static_cast<uint64_t>(n) * kTcfDirEntrySize + nameBytes;
  // The second test keeps dataStart and tableBytes within their 32-bit fields.
  if (kTcfHeaderSize + table > c->fileSize || kTcfHeaderSize + table > UINT32_MAX) {
    tvLog_Printf("tcf %s: %u entries and %u name bytes run past the end of its %" PRIu64 " bytes", label, n,
                 nameBytes, c->fileSize);
    MakeEmpty(c);
    return;
  }
  uint32_t dirBytes = n * kTcfDirEntrySize;
  auto* dir = static_cast<uint8_t*>(tvMem_Alloc(tvMem_MainPool(), dirBytes));
  auto* names = static_cast<char*>(tvMem_Alloc(tvMem_MainPool(), nameBytes + 1));
  // Stored before the null check, so that MakeEmpty frees whichever of the two blocks was
  // obtained.
  c->directory = reinterpret_cast<TcfDirEntry*>(dir);
  c->names = names;
  if (!dir || !names) {
    tvLog_Printf("tcf %s: no memory for %u entries and %u name bytes", label, n, nameBytes);
    MakeEmpty(c);
    return;
  }
  if (ReadRaw(c, kTcfHeaderSize, dir, dirBytes) != dirBytes ||
      ReadRaw(c, kTcfHeaderSize + dirBytes, names, nameBytes) != nameBytes) {
    tvLog_Printf("tcf %s: directory or names cut short", label);
    MakeEmpty(c);
    return;
  }
  names[nameBytes] = 0;  // the last name may lack its NUL
  for (uint32_t i = 0; i < nameBytes; ++i) names[i] = NormalChar(names[i]);

  c->nameBlockSize = nameBytes;
  c->tableBytes = static_cast<uint32_t>(table);
  c->dataStart = static_cast<uint32_t>(kTcfHeaderSize + table);
  uint64_t dataBytes = c->fileSize - c->dataStart;

  // Decoded in place: entry i is read whole before slot kept <= i is written.
  ByteCursor d{dir, dir + dirBytes};
  int32_t kept = 0, bad = 0, firstBad = -1;
  for (uint32_t i = 0; i < n; ++i) {
    TcfDirEntry e;
    e.nameOffset = d.U32();
    e.dataOffset = d.U32();
    e.size = d.U32();
    e.checksum = d.U32();
    // The sum is 64-bit so it cannot wrap. With 100 data bytes, offset 90 and size 10 fit, size 11
    // does not. An empty name block rejects every entry.
    bool ok = !d.error && e.nameOffset < nameBytes &&
              static_cast<uint64_t>(e.dataOffset) + e.size <= dataBytes;
    if (!ok) {
      if (bad++ == 0) firstBad = static_cast<int32_t>(i);
      continue;
    }
    // Later entries move down over rejected ones, so an index counts kept entries and may differ
    // from the position in the stored directory.
    c->directory[kept++] = e;
  }
  c->count = kept;
  if (bad > 0)
    tvLog_Printf("tcf %s: %d of %u entries point outside the file and are left out (first: %d)", label, bad, n,
                 firstBad);
}

}  // namespace

void tvTcf_Init() {
  std::call_once(g_readLockMade, [] { g_readLock = tvThread_CreateLock(); });
}

TcfContainer* tvXFile_MountContainer(const char* name) {
  TcfContainer* c = NewContainer();
  if (!c || !name || !*name) return c;
  c->file = static_cast<PlatFileHandle*>(tvMem_Alloc(tvMem_MainPool(), sizeof(PlatFileHandle)));
  if (!c->file) {
    tvLog_Printf("tcf %s: no memory for its file handle", name);
    return c;
  }
  *c->file = 0;
  if (!Plat_FileOpenRead(name, c->file)) {
    tvLog_Printf("Cant open tcf %s", name);
    MakeEmpty(c);
    return c;
  }
  int64_t size = Plat_FileSize(name);
  // A size of 0 or less becomes 0; the header read then gets nothing and the container ends up
  // empty.
  c->fileSize = size > 0 ? static_cast<uint64_t>(size) : 0;
  ReadDirectory(c, name);
  return c;
}

TcfContainer* tvXFile_MountContainerBytes(const void* bytes, uint64_t size, const char* label) {
  TcfContainer* c = NewContainer();
  if (!c) return nullptr;
  c->image = static_cast<const uint8_t*>(bytes);
  // With a null image the size is 0, so ReadRaw returns before it looks at the pointer.
  c->fileSize = bytes ? size : 0;
  ReadDirectory(c, label ? label : "memory");
  return c;
}

void tvTcf_Unmount(TcfContainer* c) {
  if (!c) return;
  MakeEmpty(c);
  tvMem_Free(c);
}

int32_t tvTcf_EntryCount(const TcfContainer* c) { return c ? c->count : 0; }

const TcfDirEntry* tvTcf_Entry(const TcfContainer* c, int32_t index) {
  if (!c || index < 0 || index >= c->count) return nullptr;
  return &c->directory[index];
}

const char* tvTcf_EntryName(const TcfContainer* c, int32_t index) {
  const TcfDirEntry* e = tvTcf_Entry(c, index);
  return e ? c->names + e->nameOffset : nullptr;
}

uint32_t tvTcf_Read(const TcfContainer* c, int32_t index, uint32_t position, void* buffer, uint32_t length) {
  const TcfDirEntry* e = tvTcf_Entry(c, index);
  if (!e || !buffer || position >= e->size) return 0;
  // Position is already below the size, so the subtraction cannot wrap; size 100, position 90 and
  // length 20 give 10.
  uint32_t n = e->size - position < length ? e->size - position : length;
  uint64_t offset = static_cast<uint64_t>(c->dataStart) + e->dataOffset + position;
  return static_cast<uint32_t>(ReadRaw(c, offset, buffer, n));
}
