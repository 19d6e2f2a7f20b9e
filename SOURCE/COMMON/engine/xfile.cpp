/*
 * Keeps one table that maps normalised file names to data in mounted containers or update packs,
 * and loads, lists and saves files through it. Rows are added after the table has been given its
 * room, and each goes to the front of a hash chain, so a lookup meets the newest entry of a name
 * first. A lookup yields a row index; opening turns it into a handle, and whole-file loads also
 * verify, unpack and retry. Plain reads skip the table and go to the bundle or the documents
 * folder. Resetting the table invalidates the indices, entry pointers and names handed out before.
 */
#include "engine/xfile.h"

#include "engine/settings.h"
#include "engine/loader.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/pack.h"
#include "engine/sys.h"
#include "engine/util.h"
#include "engine/blk.h"
#include "engine/update.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <strings.h>

FileTable tvFileTable;

namespace {

// Called by tvXFile_UnmountContainer just before the table is dropped; null means there is nothing
// to flush.
void (*g_loaderFlush)() = nullptr;

// Used only while checking is on. Three attempts have two pauses between them, so a file that
// keeps failing adds 2 x 20 = 40 ms of sleep.
constexpr int kLoadAttempts = 3;
constexpr int kRetrySleepMs = 20;
// Fixed row size of a file listing, terminator included: row 2 starts at byte 1024, and a longer
// name is cut to 511 characters.
constexpr size_t kListRowBytes = 512;
// A packed file stating more than this is taken as damaged rather than allocated for:
// past the main pool the block is a system allocation, whose failure ends the process.
// The largest build files (the GUI definition, meshes) are a few MiB.
constexpr uint32_t kMaxUnpackedSize = 64u << 20;
// Passing this count only logs a message; the entry is still added and its index returned.
constexpr uint32_t kEntryLimit = 65535;

// Changes only the ASCII letters, so bytes of multi-byte UTF-8 characters pass through untouched
// and no locale can alter a hash.
inline char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// The extension runs from the first '.', so "a.xml" counts as packed while "a.b.xml" gives
// ".b.xml" and does not. A type listed here must start with the packed head, or LoadOnce fails it.
bool IsPackedType(const char* name) {
  static constexpr const char* kPacked[] = {".t3g", ".mdl", ".bnm", ".bpn", ".bsh", ".bs2", ".bdl", ".txt", ".xml"};
  const char* ext = tvPath_Extension(name);
  for (const char* p : kPacked)
    if (strcasecmp(ext, p) == 0) return true;
  return false;
}

// The GUI definition is never checked against a checksum or its stated size.
bool IsGuiFile(const char* name) { return strcasecmp(tvPath_Extension(name), ".t3g") == 0; }

// Empties the index without freeing anything: entries, capacity and the name arena are left to the
// caller. The cached index is dropped too, as it refers to a row that is no longer counted.
void EmptyChains() {
  FileTable& t = tvFileTable;
  t.count = 0;
  t.cache.store(-1, std::memory_order_relaxed);
  for (int32_t& head : t.buckets) head = -1;
}

// Pack 7 with index 12 gives "update__x007-012.bin". Three digits are a minimum width, so larger
// numbers simply print longer.
void PackFileName(char* out, size_t capacity, const FileEntry& e) {
  snprintf(out, capacity, "update__x%03d-%03d.bin", e.packNumber, e.packIndex);
}

// A block taker (XFileBlockFn) of the main pool; user holds the block given, for the
// caller to free when the read fails.
void* TakeMainPoolBlock(void* user, uint32_t bytes) {
  // The pointer is stored for the caller and returned to the reader in one step, so the caller can
  // still free it when the reader returns null.
  return *static_cast<void**>(user) = tvMem_Alloc(tvMem_MainPool(), bytes);
}

// The bound is the count, not the capacity: rows past the count are not filled in, and after a
// reset no index passes.
bool ValidEntry(int32_t index) { return index >= 0 && index < tvFileTable.count; }

// Fills the handle for entry index; 1 when it can be read.
int32_t OpenEntry(int32_t index, FileHandle* h) {
  *h = FileHandle{nullptr, index, -1, 0, 0, 0};
  // The index is not checked here; both callers pass one that tvXFile_FindIndex has just found.
  const FileEntry& e = tvFileTable.entries[index];
  tvFileTable.frameOpens.fetch_add(1, std::memory_order_relaxed);
  if (e.kind == kFileInContainer) {
    if (!e.container) return 0;
    h->container = e.container;
    h->containerIndex = e.containerIndex;
    return 1;
  }
  char pack[64];
  PackFileName(pack, sizeof pack, e);
  h->packOffset = e.packOffset;
  if (!Plat_FileOpenRead(pack, &h->packFile)) {
    h->packFile = 0;
    tvLog_Printf("Update pack %s of %s cannot be opened", pack, e.name);
    return 0;
  }
  // The manifest places the file; the pack on disk must hold all of it.
  int64_t packSize = Plat_FileSize(pack);
  // The sum is made in 64 bits because offset and size are 32-bit values: 0xFFFFFFF0 + 0x20 must
  // compare as 0x100000010, not wrap to 0x10. A file ending exactly at the pack's end is accepted.
  if (static_cast<int64_t>(e.packOffset) + e.size > packSize) {
    tvLog_Printf("Update pack %s of %" PRId64 " bytes does not hold %s (%u bytes at %u)", pack, packSize, e.name,
                 e.size, e.packOffset);
    // Callers do not close a handle whose opening returned 0, so the pack has to be closed here.
    Plat_FileClose(&h->packFile);
    return 0;
  }
  return 1;
}

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: 10 00 01 00
// (hex) reads as 0x00010010 = 65552.
uint32_t ReadLittle32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// One object serves all attempts of a load, so after the last one it describes the most recent
// failure.
struct LoadFailure {
  int32_t error = 0;
  char reason[160] = {};
};

// One attempt at loading entry index whole; null with the failure filled in.
void* LoadOnce(MemPool* pool, int32_t index, bool checking, uint32_t* sizeOut, LoadFailure* fail) {
  const FileEntry e = tvFileTable.entries[index];
  // Shared exit for failures: the caller has already written the reason, and this frees up to two
  // blocks, either of which may be null, and records the error code.
  auto failWith = [&](int32_t error, void* a, void* b) -> void* {
    tvMem_Free(a);
    tvMem_Free(b);
    fail->error = error;
    return nullptr;
  };
  uint32_t stored = e.size;
  // Four spare bytes are added to the allocation below. A stored size of 0xFFFFFFFC would wrap to
  // 0 there and the read would overrun the block.
  if (stored > UINT32_MAX - 4) {
    snprintf(fail->reason, sizeof fail->reason, "stored size %u too large", stored);
    return failWith(kFileErrRead, nullptr, nullptr);
  }
  // Opened first: a pack file's stated size is checked against the pack before it is
  // allocated for.
  FileHandle h;
  if (!OpenEntry(index, &h)) {
    snprintf(fail->reason, sizeof fail->reason, "cannot be opened");
    return failWith(kFileErrRead, nullptr, nullptr);
  }
  auto* block = static_cast<uint8_t*>(tvMem_Alloc(pool, stored + 4));
  if (!block) {
    tvXFile_Close(&h);
    snprintf(fail->reason, sizeof fail->reason, "no memory for %u bytes", stored);
    return failWith(kFileErrRead, nullptr, nullptr);
  }
  uint32_t got = tvXFile_ReadAt(&h, block, stored);
  tvXFile_Close(&h);
  if (got != stored) {
    snprintf(fail->reason, sizeof fail->reason, "read %u of %u bytes", got, stored);
    return failWith(kFileErrRead, block, nullptr);
  }
  bool gui = IsGuiFile(e.name);
  // A checksum of 0 means the entry has none. The sum covers the stored bytes, so a packed file is
  // verified before it is unpacked.
  if (checking && e.checksum != 0 && !gui) {
    uint32_t crc = tvUtil_Crc32(block, stored);
    if (crc != e.checksum) {
      snprintf(fail->reason, sizeof fail->reason, "checksum %08x, expected %08x", crc, e.checksum);
      return failWith(kFileErrChecksum, block, nullptr);
    }
  }
  if (!IsPackedType(e.name)) {
    *sizeOut = stored;
    return block;
  }
  if (stored < kPackedHeadSize) {
    snprintf(fail->reason, sizeof fail->reason, "packed file of %u bytes is shorter than its head", stored);
    return failWith(kFileErrUnpack, block, nullptr);
  }
  // The unpacked size is a little-endian word at offset 4 of the head; the compressed data begins
  // at kPackedHeadSize. The size comes from the file itself, hence the limit before the
  // allocation.
  uint32_t stated = ReadLittle32(block + 4);
  if (stated > kMaxUnpackedSize) {
    snprintf(fail->reason, sizeof fail->reason, "packed file states %u bytes unpacked", stated);
    return failWith(kFileErrUnpack, block, nullptr);
  }
  auto* out = static_cast<uint8_t*>(tvMem_Alloc(pool, stated + 4));
  if (!out) {
    snprintf(fail->reason, sizeof fail->reason, "no memory for %u unpacked bytes", stated);
    return failWith(kFileErrUnpack, block, nullptr);
  }
  // Goes in as the stated size and is read afterwards as the number of bytes unpacked, which is
  // what the caller gets as the size.
  uint64_t produced = stated;
  int32_t status = tvPack_Decompress(out, &produced, block + kPackedHeadSize, stored - kPackedHeadSize);
  // The packed bytes are no longer needed whatever the outcome, so the failure path below has only
  // the output block to free.
  tvMem_Free(block);
  // A failed unpack is never handed on; a short one only when nothing asks for the size.
  if (status != kPackOk || (checking && !gui && produced != stated)) {
    snprintf(fail->reason, sizeof fail->reason, "unpacked %" PRIu64 " of %u bytes (status %d)", produced, stated,
             status);
    return failWith(kFileErrUnpack, out, nullptr);
  }
  *sizeOut = static_cast<uint32_t>(produced);
  return out;
}

// Appends the whole text or nothing. The >= keeps a byte for the terminator: with capacity 8 and 5
// characters present, 2 more fit and 3 do not.
bool AppendText(char* out, size_t capacity, size_t* at, const char* text) {
  size_t n = strlen(text);
  if (*at + n >= capacity) return false;
  memcpy(out + *at, text, n);
  *at += n;
  out[*at] = 0;
  return true;
}

// prefix + name with every '/' as "___", lower-cased when asked.
bool FlatName(char* out, size_t capacity, const char* prefix, const char* name, bool lower) {
  if (!out || capacity == 0) return false;
  out[0] = 0;
  if (!name) return false;
  // With prefix "update___" and lower set, "files/Tex/a.png" becomes
  // "update___files___tex___a.png". When the result does not fit, the output is left empty rather
  // than cut, so a partial name cannot be taken for another file.
  size_t at = 0;
  if (!AppendText(out, capacity, &at, prefix)) return false;
  for (const char* p = name; *p; ++p) {
    char one[2] = {lower ? LowerAscii(*p) : *p, 0};
    if (!AppendText(out, capacity, &at, *p == '/' ? "___" : one)) {
      out[0] = 0;
      return false;
    }
  }
  return true;
}

}  // namespace

void tvXFile_Init() {
  tvTcf_Init();
  Plat_FileSystemInit();
  EmptyChains();
  tvStrArena_Free(&tvFileTable.names);
}

// Frees the rows and the names copied into the arena. Names borrowed from a container are left
// alone, since that memory belongs to the container.
void tvXFile_ResetTable() {
  FileTable& t = tvFileTable;
  tvMem_Free(t.entries);
  t.entries = nullptr;
  t.capacity = 0;
  EmptyChains();
  tvStrArena_Free(&t.names);
}

// The table never grows: n is the most it will hold until the next call. Old contents go first,
// even when n is 0 or memory runs out, and with a capacity of 0 tvXFile_AddEntry refuses each
// file.
void tvXFile_AllocTable(int32_t n) {
  tvXFile_ResetTable();
  if (n <= 0) return;
  // Multiplied in 64 bits so that a product too large for the allocator's 32-bit size is refused
  // instead of wrapping to a small block.
  uint64_t bytes = static_cast<uint64_t>(n) * sizeof(FileEntry);
  void* block = bytes <= UINT32_MAX ? tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(bytes)) : nullptr;
  if (!block) {
    tvLog_Printf("File table: no memory for %d entries", n);
    return;
  }
  tvFileTable.entries = static_cast<FileEntry*>(block);
  tvFileTable.capacity = n;
}

// Returns the new row's index, or -1 when the file is refused. Each check runs before the table is
// changed, so a refusal leaves rows and chains as they were.
int32_t tvXFile_AddEntry(int32_t kind, TcfContainer* container, int32_t containerIndex, const char* name,
                         uint32_t size) {
  FileTable& t = tvFileTable;
  if (!name) return -1;
  char normal[kFileNameMax + 1];
  if (!tvXFile_NormaliseName(normal, sizeof normal, name)) {
    tvLog_Printf("File name too long for the table: %.64s...", name);
    return -1;
  }
  // Compared after normalising, so "Files\Tex\#User1" is skipped as well. The 15 characters make
  // this a prefix test.
  if (strncmp(normal, "files/tex/#user", 15) == 0) return -1;
  if (t.count >= t.capacity) {
    tvLog_Printf("Too many files");
    return -1;
  }
  if (!tvXFile_IsSafeName(normal)) return -1;
  int32_t existing = tvXFile_FindIndex(normal);
  // A container entry may be shadowed by a later one; any other entry stays unique.
  if (existing >= 0 && !t.entries[existing].container) {
    tvLog_Printf("File duplicated, error !");
    return -1;
  }
  // A container's name that is already in normal form is used in place, which ties the entry to
  // the container's lifetime. Any other name is copied into the arena, because the caller's text
  // or the local buffer may not last.
  const char* stored = name;
  if (kind != kFileInContainer || strcmp(name, normal) != 0) {
    stored = tvStrArena_AddString(&t.names, normal);
    if (!stored) return -1;
  }
  // Hashed from the normalised name, exactly as tvXFile_FindIndex does it; if the two ever
  // differed, entries would sit in chains the lookup does not search.
  uint32_t hash = tvHash_Name(normal);
  uint32_t bucket = tvHash_Byte(hash);
  int32_t index = t.count;
  FileEntry& e = t.entries[index];
  memset(&e, 0, sizeof e);
  e.name = stored;
  e.container = container;
  e.hash = hash;
  // Linking in front of the old head is what makes a later container override an earlier one.
  e.next = t.buckets[bucket];
  e.textureSlot = -1;
  e.kind = kind;
  e.size = size;
  e.containerIndex = containerIndex;
  t.buckets[bucket] = index;
  t.count = index + 1;
  // The cache may hold the entry this one shadows.
  t.cache.store(-1, std::memory_order_relaxed);
  if (static_cast<uint32_t>(t.count) > kEntryLimit) tvLog_Printf("Too many fies");
  return index;
}

// Returns the number of entries in the container, including those that tvXFile_AddEntry refused.
int32_t tvXFile_AddContainer(TcfContainer* container) {
  int32_t n = tvTcf_EntryCount(container);
  for (int32_t i = 0; i < n; ++i)
    tvXFile_AddEntry(kFileInContainer, container, i, tvTcf_EntryName(container, i), tvTcf_Entry(container, i)->size);
  return n;
}

void tvXFile_SetLoaderFlush(void (*flush)()) { g_loaderFlush = flush; }

// If even one entry uses the container, the whole table is dropped, entries of other containers
// and packs included, and has to be filled again. The flush runs while the entries still exist,
// and the container is unmounted last.
void tvXFile_UnmountContainer(TcfContainer* container) {
  if (!container) return;
  FileTable& t = tvFileTable;
  bool referenced = false;
  for (int32_t i = 0; i < t.count && !referenced; ++i) referenced = t.entries[i].container == container;
  // Entries point into the container's name block: they go first.
  if (referenced) {
    if (g_loaderFlush) g_loaderFlush();
    tvXFile_ResetTable();
  }
  for (TcfContainer*& slot : t.mounted)
    if (slot == container) slot = nullptr;
  tvTcf_Unmount(container);
}

// Accepts either slash and any ASCII case. Returns -1 for a null, overlong or unknown name, as
// well as for an empty table.
int32_t tvXFile_FindIndex(const char* name) {
  const FileTable& t = tvFileTable;
  if (!name || !t.entries || t.count <= 0) return -1;
  char query[kFileNameMax + 1];
  if (!tvXFile_NormaliseName(query, sizeof query, name)) return -1;
  uint32_t hash = tvHash_Name(query);
  // The cached index is only a hint: range, hash and name are checked again before it is used, so
  // a stale value costs just a chain walk and relaxed ordering is enough.
  int32_t cached = t.cache.load(std::memory_order_relaxed);
  if (cached >= 0 && cached < t.count && t.entries[cached].hash == hash && tvStr_EqualNoCase(t.entries[cached].name, query))
    return cached;
  int32_t i = t.buckets[tvHash_Byte(hash)];
  // The step count bounds the walk, so even a chain that loops back on itself ends after at most
  // count steps.
  for (int32_t steps = 0; i >= 0 && i < t.count && steps < t.count; ++steps) {
    const FileEntry& e = t.entries[i];
    if (e.hash == hash && tvStr_EqualNoCase(e.name, query)) {
      tvFileTable.cache.store(i, std::memory_order_relaxed);
      return i;
    }
    i = e.next;
  }
  return -1;
}

// The pointer leads into the table itself and is good only until the table is reset or
// reallocated.
FileEntry* tvXFile_FindEntry(const char* name) {
  int32_t i = tvXFile_FindIndex(name);
  return i >= 0 ? &tvFileTable.entries[i] : nullptr;
}

const char* tvXFile_EntryName(int32_t index) { return ValidEntry(index) ? tvFileTable.entries[index].name : nullptr; }

bool tvXFile_Exists(const char* name) { return tvFileTable.entries && tvXFile_FindIndex(name) >= 0; }

// Gives the stored size: for a packed type that is the compressed length, not what
// tvXFile_NewAlloc reports after unpacking.
uint32_t tvXFile_Size(const char* name) {
  int32_t i = tvXFile_FindIndex(name);
  if (i < 0) {
    tvLog_Printf("Asking for filesize of %s, not in build", name ? name : "(null)");
    return 0;
  }
  const FileEntry& e = tvFileTable.entries[i];
  if (e.kind == kFileInContainer) {
    const TcfDirEntry* d = tvTcf_Entry(e.container, e.containerIndex);
    return d ? d->size : 0;
  }
  // A size of 0 means it is not recorded, so the file is looked for under its flattened local name
  // and measured there. A size that does not fit 32 bits is reported as 0.
  if (e.size != 0) return e.size;
  char local[kFileNameMax + 32];
  if (!tvXFile_LocalName(local, sizeof local, e.name, e.kind)) return 0;
  int64_t size = Plat_FileSize(local);
  return size > 0 && size <= UINT32_MAX ? static_cast<uint32_t>(size) : 0;
}

int32_t tvXFile_OpenRead(const char* name, FileHandle* handle) {
  if (!handle) return 0;
  *handle = FileHandle{nullptr, -1, -1, 0, 0, 0};
  int32_t i = tvXFile_FindIndex(name);
  if (i < 0) {
    tvLog_Printf("BUILDOPENREAD Asking for file %s, not in build", name ? name : "(null)");
    return 0;
  }
  return OpenEntry(i, handle);
}

// Reads from the handle's position and advances it by the bytes actually delivered, so repeated
// calls walk through the file and 0 means the end or a failure.
uint32_t tvXFile_ReadAt(FileHandle* h, void* buffer, uint32_t length) {
  if (!h || !buffer || !ValidEntry(h->entry)) return 0;
  uint32_t n = 0;
  if (h->container) {
    n = tvTcf_Read(h->container, h->containerIndex, h->position, buffer, length);
  } else if (h->packFile) {
    // The pack holds other files behind this one: stop at its stored size when known.
    uint32_t size = tvFileTable.entries[h->entry].size;
    if (size != 0) {
      // At position 90 of a 100-byte file a request for 64 bytes is cut to 10, and the next call
      // returns 0.
      if (h->position >= size) return 0;
      if (length > size - h->position) length = size - h->position;
    }
    // Seeks before each read, so the handle's own position decides where reading starts, not the
    // state of the pack file.
    Plat_FileSeek(&h->packFile, static_cast<int64_t>(h->packOffset) + h->position);
    int64_t got = Plat_FileRead(&h->packFile, buffer, length);
    n = got > 0 ? static_cast<uint32_t>(got) : 0;
  }
  h->position += n;
  tvFileTable.frameBytes.fetch_add(n, std::memory_order_relaxed);
  return n;
}

// The offset is not checked against the size; in a pack entry of known size, a read past the end
// then gives 0 bytes. For a container only the position is stored, and the result is 0.
int32_t tvXFile_Seek(FileHandle* h, uint32_t offset) {
  if (!h) return 0;
  h->position = offset;
  if (h->container || !h->packFile) return 0;
  return Plat_FileSeek(&h->packFile, static_cast<int64_t>(h->packOffset) + offset);
}

// Clearing the fields makes a second call harmless. The container is only forgotten, not
// unmounted, because the handle does not own it.
void tvXFile_Close(FileHandle* h) {
  if (!h) return;
  if (!h->container && h->packFile) Plat_FileClose(&h->packFile);
  h->container = nullptr;
  h->containerIndex = -1;
  h->position = 0;
  h->packFile = 0;
}

void* tvXFile_NewAlloc(const char* name, uint32_t* size) { return tvXFile_NewAllocIn(tvMem_MainPool(), name, size); }

// Returns a block from the given pool that the caller frees, or null with the size set to 0. Files
// of a packed type arrive unpacked.
void* tvXFile_NewAllocIn(MemPool* pool, const char* name, uint32_t* size) {
  if (size) *size = 0;
  int32_t index = tvXFile_FindIndex(name);
  if (index < 0) {
    tvLog_Printf("NEWFILEALLOC Asking for file %s, not in build", name ? name : "(null)");
    return nullptr;
  }
  // Without checking a load is neither verified nor retried.
  bool checking = tvSettings.fileCheck != 0.0f;
  int attempts = checking ? kLoadAttempts : 1;
  LoadFailure fail;
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (attempt > 0) tvSys_SleepMs(kRetrySleepMs);
    uint32_t loaded = 0;
    void* block = LoadOnce(pool, index, checking, &loaded, &fail);
    if (block) {
      if (size) *size = loaded;
      return block;
    }
  }
  tvLog_Printf("NEWFILEALLOC %s: %s (%d attempts)", tvFileTable.entries[index].name, fail.reason, attempts);
  // Records which entry failed and why only when checking is on; without it the failure is just
  // logged.
  if (checking) {
    tvFileTable.failedIndex.store(static_cast<float>(index));
    tvFileTable.failedError.store(static_cast<float>(fail.error));
  }
  return nullptr;
}

// Counts the matches first, then fills one block of that many rows, which the caller frees as a
// whole. A name present in two containers is listed twice, since rows are scanned rather than
// chains.
int32_t tvXFile_ListFiles(const char* prefix, const char* extension, char** list) {
  if (list) *list = nullptr;
  if (!prefix || !extension || !list) return 0;
  const FileTable& t = tvFileTable;
  size_t prefixLength = strlen(prefix);
  auto matches = [&](const char* name) {
    char directory[kFileNameMax + 1];
    snprintf(directory, sizeof directory, "%s", name);
    tvPath_DirectoryPart(directory);
    // Only the directory part is compared, so "files/te" does not match "files/test.png". A match
    // also proves the name is at least as long as the prefix, which keeps name + prefixLength
    // inside the text.
    if (strncasecmp(directory, prefix, prefixLength) != 0) return false;
    const char* dot = strchr(name, '.');
    return dot && strcasecmp(dot + 1, extension) == 0;
  };
  int32_t count = 0;
  for (int32_t i = 0; i < t.count; ++i) count += matches(t.entries[i].name) ? 1 : 0;
  if (count == 0) return 0;
  auto* rows = static_cast<char*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(count * kListRowBytes)));
  if (!rows) return 0;
  int32_t row = 0;
  for (int32_t i = 0; i < t.count && row < count; ++i) {
    const char* name = t.entries[i].name;
    if (!matches(name)) continue;
    // The prefix is dropped but subdirectories stay: with "files/", the name "files/tex/a.png" is
    // listed as "tex/a.png".
    snprintf(rows + static_cast<size_t>(row) * kListRowBytes, kListRowBytes, "%s", name + prefixLength);
    ++row;
  }
  *list = rows;
  return count;
}

// "Files\Tex\A.PNG" becomes "files/tex/a.png". A name that does not fit gives false and an empty
// text, because a shortened one could match a different file.
bool tvXFile_NormaliseName(char* destination, size_t capacity, const char* name) {
  if (!destination || capacity == 0) return false;
  destination[0] = 0;
  if (!name) return false;
  size_t i = 0;
  for (; name[i]; ++i) {
    if (i + 1 >= capacity) {
      destination[0] = 0;
      return false;
    }
    char c = name[i] == '\\' ? '/' : name[i];
    destination[i] = LowerAscii(c);
  }
  destination[i] = 0;
  return true;
}

// Flattens names of pack and staged files into a single file name; any other kind keeps its path
// as it is. In that last case a false result may leave a cut name in the destination, so the
// return value must be checked.
bool tvXFile_LocalName(char* destination, size_t capacity, const char* name, int32_t kind) {
  if (kind == kFileInPack) return FlatName(destination, capacity, "update___", name, true);
  if (kind == kFileStaged) return FlatName(destination, capacity, "toinst___", name, true);
  if (!destination || capacity == 0) return false;
  int n = snprintf(destination, capacity, "%s", name ? name : "");
  return name && n >= 0 && static_cast<size_t>(n) < capacity;
}

bool tvXFile_LocalCopyName(char* destination, size_t capacity, const char* name) {
  return FlatName(destination, capacity, "localf___", name, false);
}

// Refuses a leading slash, a drive such as "C:", and any path component that is exactly "..". So
// "a/../b" and "a/.." are refused, while "a..b/c" passes.
bool tvXFile_IsSafeName(const char* name) {
  if (!name) return false;
  bool absolute = name[0] == '/' || name[0] == '\\' ||
                  (((name[0] | 0x20) >= 'a' && (name[0] | 0x20) <= 'z') && name[1] == ':');
  bool parent = false;
  for (const char* p = name; *p && !parent;) {
    const char* end = p;
    while (*end && *end != '/' && *end != '\\') ++end;
    parent = end - p == 2 && p[0] == '.' && p[1] == '.';
    p = *end ? end + 1 : end;
  }
  if (absolute || parent) {
    tvLog_Printf("Refused file name %s: it reaches outside the bundle and documents", name);
    return false;
  }
  return true;
}

// For "a/b/c.txt" this asks for "a/" and then "a/b/", parents first. Results are ignored, so a
// directory that could not be made shows up when the file is opened.
void tvXFile_MakeDirs(const char* path) {
  if (!path || !tvXFile_IsSafeName(path)) return;
  size_t n = strlen(path);
  if (n > kFileNameMax) return;
  char prefix[kFileNameMax + 1];
  for (size_t i = 0; i + 1 < n; ++i) {
    if (path[i] != '/' && path[i] != '\\') continue;
    memcpy(prefix, path, i + 1);
    prefix[i + 1] = 0;
    Plat_FileMakeDir(prefix);
  }
}

// Does its work once per content change: the flag is cleared at the end even if some tracks could
// not be loaded or written.
void tvXFile_ExtractMusic() {
  FileTable& t = tvFileTable;
  if (!t.contentChanged) return;
  for (int32_t i = 0; i < t.count; ++i) {
    const char* name = t.entries[i].name;
    if (strcasecmp(tvPath_Extension(name), ".mp3") != 0) continue;
    tvUpdate_Progress().progress = static_cast<float>(i) / static_cast<float>(t.count);
    // Each '/' grows to three characters, hence the factor 3; the 16 covers the nine characters of
    // "localf___" and the terminator.
    char local[kFileNameMax * 3 + 16];
    if (!tvXFile_LocalCopyName(local, sizeof local, name)) continue;
    uint32_t size = 0;
    void* data = tvXFile_NewAlloc(name, &size);
    if (!data) continue;
    PlatFileHandle out = 0;
    if (Plat_FileOpenWrite(local, &out)) {
      if (Plat_FileWrite(&out, data, size) != static_cast<int64_t>(size))
        tvLog_Printf("Music %s: short write to %s", name, local);
      Plat_FileClose(&out);
    } else {
      tvLog_Printf("Music %s: cannot write %s", name, local);
    }
    tvMem_Free(data);
  }
  t.contentChanged = 0;
}

void tvXFile_ClearFrameCounters() {
  tvFileTable.frameOpens.store(0, std::memory_order_relaxed);
  tvFileTable.frameBytes.store(0, std::memory_order_relaxed);
}

// A failed read returns null although a block may already have been taken, so the block is tracked
// separately in given and freed here.
void* tvXFile_Alloc(const char* name, uint32_t* size) {
  void* given = nullptr;
  void* block = tvXFile_AllocWith(name, size, TakeMainPoolBlock, &given);
  if (!block) tvMem_Free(given);
  return block;
}

namespace {

// A whole plain file (the bundle's, else the documents folder's; with documentsOnly the
// documents folder's alone) into the block take gives.
void* ReadPlainWith(const char* name, uint32_t* size, XFileBlockFn take, void* user, bool documentsOnly) {
  if (size) *size = 0;
  if (!name) {
    tvLog_Printf("Null name passed.");
    return nullptr;
  }
  if (!take || !tvXFile_IsSafeName(name)) return nullptr;
  PlatFileHandle h = 0;
  if (!(documentsOnly ? Plat_FileOpenReadWritable(name, &h) : Plat_FileOpenRead(name, &h))) {
    tvLog_Printf("tvXFile_Alloc: error loading file %s", name);
    return nullptr;
  }
  int64_t length = documentsOnly ? Plat_FileSizeWritable(name) : Plat_FileSize(name);
  // An empty file counts as a failure, as does a size that would wrap when the four extra bytes
  // are added.
  if (length <= 0 || length > static_cast<int64_t>(UINT32_MAX - 4)) {
    if (length > 0) tvLog_Printf("tvXFile_Alloc: %s is too large (%" PRId64 " bytes)", name, length);
    Plat_FileClose(&h);
    return nullptr;
  }
  auto n = static_cast<uint32_t>(length);
  auto* block = static_cast<uint8_t*>(take(user, n + 4));
  // Without a block got stays 0, and since length is above 0 the comparison below catches that
  // case together with a short read.
  int64_t got = block ? Plat_FileRead(&h, block, length) : 0;
  Plat_FileClose(&h);
  if (got != length) {
    if (block) tvLog_Printf("tvXFile_Alloc: %s read %" PRId64 " of %" PRId64 " bytes", name, got, length);
    return nullptr;
  }
  // The giver's block need not be zero-filled.
  memset(block + n, 0, 4);
  if (size) *size = n;
  return block;
}

}  // namespace

void* tvXFile_AllocWith(const char* name, uint32_t* size, XFileBlockFn take, void* user) {
  return ReadPlainWith(name, size, take, user, false);
}

void* tvXFile_AllocDocuments(const char* name, uint32_t* size) {
  if (size) *size = 0;
  // Testing the size first lets a missing documents file return null without the error that
  // opening it would log.
  if (!name || Plat_FileSizeWritable(name) <= 0) return nullptr;
  void* given = nullptr;
  void* block = ReadPlainWith(name, size, TakeMainPoolBlock, &given, true);
  if (!block) tvMem_Free(given);
  return block;
}

// Ownership depends on the source: build data is a main-pool block and take is not called, while a
// plain file sits in the block that take gave. fromBuild tells the two apart. Only build data is
// unpacked; plain files come as they are on disk.
void* tvXFile_LoadNewest(const char* name, uint32_t* size, XFileBlockFn take, void* user, bool* fromBuild) {
  if (size) *size = 0;
  if (fromBuild) *fromBuild = false;
  if (!name) {
    tvLog_Printf("Null name passed.");
    return nullptr;
  }
  if (!take || !tvXFile_IsSafeName(name)) return nullptr;
  const int32_t index = tvXFile_FindIndex(name);
  const bool inPack = index >= 0 && tvFileTable.entries[index].kind == kFileInPack;
  void* data = nullptr;
  // An installed pack's copy first; one whose pack is missing or damaged is logged there
  // and the documents folder is tried next.
  if (inPack) data = tvXFile_NewAlloc(name, size);
  // Then what the server sent or the game wrote: newer than the bundle's copy.
  if (!data && Plat_FileSizeWritable(name) > 0) return ReadPlainWith(name, size, take, user, true);
  if (!data && index >= 0 && !inPack) data = tvXFile_NewAlloc(name, size);
  if (data) {
    if (fromBuild) *fromBuild = true;
    return data;
  }
  // A pack's file is never replaced by the container's older copy.
  return index >= 0 ? nullptr : ReadPlainWith(name, size, take, user, false);
}

// Needs no fromBuild, because its taker also uses the main pool: one tvMem_Free suits either
// source. The result is a copy in a tvBlk_Alloc block, so the loaded data is freed whether or not
// the copy succeeded.
void* tvXFile_LoadAny(const char* name, uint32_t* size) {
  if (size) *size = 0;
  if (!name) return nullptr;
  uint32_t n = 0;
  void* given = nullptr;
  void* data = tvXFile_LoadNewest(name, &n, TakeMainPoolBlock, &given, nullptr);
  if (!data) {
    tvMem_Free(given);
    return nullptr;
  }
  void* block = n <= UINT32_MAX - 4 ? tvBlk_Alloc(n + 4) : nullptr;  // over 16 MiB: reported there
  if (block) {
    memcpy(block, data, n);
    if (size) *size = n;
  } else {
    tvLog_Printf("tvXFile_LoadAny: no memory block for %s (%u bytes)", name, static_cast<unsigned>(n));
  }
  tvMem_Free(data);
  return block;
}

// Returns 1 only after the file has been closed, reopened and found equal to data byte for byte.
// Null data is accepted for a length of 0, which writes an empty file.
int tvXFile_SaveVerified(const char* name, const void* data, int64_t length) {
  if (!name || length < 0 || (!data && length > 0) || !tvXFile_IsSafeName(name)) return 0;
  tvXFile_MakeDirs(name);
  PlatFileHandle h = 0;
  if (!Plat_FileOpenWrite(name, &h)) {
    tvLog_Printf("Save %s: cannot open for writing", name);
    return 0;
  }
  int64_t wrote = length > 0 ? Plat_FileWrite(&h, data, length) : 0;
  Plat_FileClose(&h);
  if (wrote != length) {
    tvLog_Printf("Save %s: wrote %" PRId64 " of %" PRId64 " bytes", name, wrote, length);
    return 0;
  }
  // Reopened from the writable side, so a bundle file of the same name cannot be compared by
  // mistake.
  if (!Plat_FileOpenReadWritable(name, &h)) {
    tvLog_Printf("Save %s: cannot read it back", name);
    return 0;
  }
  const auto* want = static_cast<const uint8_t*>(data);
  uint8_t chunk[4096];
  bool same = true;
  for (int64_t at = 0; at < length && same;) {
    // Compares in pieces that fit the stack buffer: 10000 bytes are read as 4096, 4096 and 1808. A
    // short read counts as a difference and ends the loop.
    int64_t n = length - at < static_cast<int64_t>(sizeof chunk) ? length - at : static_cast<int64_t>(sizeof chunk);
    same = Plat_FileRead(&h, chunk, n) == n && memcmp(chunk, want + at, static_cast<size_t>(n)) == 0;
    at += n;
  }
  // A longer file than was written is no match either.
  if (same) same = Plat_FileRead(&h, chunk, 1) <= 0;
  Plat_FileClose(&h);
  if (!same) tvLog_Printf("Save %s: the read-back differs", name);
  return same ? 1 : 0;
}
