/*
 * Reads manifest texts into records, picks which manifest is current and writes its items into the
 * file table. The current manifest comes from the bundle when that is newer, or from a staged
 * update whose packs are moved into place first. tvManifest_Apply reads the current manifest from
 * its file, so either change reaches the table only through an Apply that follows. The version
 * numbers are shared in tvManifestVersions, and tvFileTable.contentChanged is raised when the
 * current manifest is replaced. Dropping the downloads rebuilds the table from the mounted
 * containers and goes back to the bundle's manifest.
 */
#include "engine/manifest.h"

#include "engine/blk.h"
#include "engine/doc.h"
#include "engine/loader.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/mem.h"
#include "engine/plat.h"
#include "engine/sound.h"
#include "engine/util.h"
#include "engine/xfile.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <strings.h>

ManifestVersions tvManifestVersions;

namespace {

constexpr const char* kCurrent = "currmanifest.xml";
constexpr const char* kBundle = "origmanifest.xml";
constexpr const char* kStaged = "toinstmanifest.xml";
constexpr char kChkman[] = "chkman=\"";
// Without the terminating zero: 8 characters, the quote included.
constexpr size_t kChkmanLength = sizeof kChkman - 1;
// Both version attributes must lie within this many bytes of a file's start, or
// tvManifest_ReadVersions reports 0 for them.
constexpr size_t kHeadBytes = 127;
// Distance in bytes between two names in the block that Plat_FileListWritable hands back.
constexpr size_t kListRow = 512;
constexpr int32_t kMaxPack = 255;

// Document slot 8 is the manifests' own; the updater's thread parses beside the main thread.
std::mutex g_slotLock;

// Each hook may be null; tvXFile_DeleteDownloads tests it before the call.
ContentResetHooks g_hooks;

// The 8 digits after "chkman=\"", or null.
char* ChkmanDigits(char* text) {
  // The result points into text itself, so callers can overwrite the digits there. Fewer than 8
  // characters may follow when the text is cut.
  char* at = strstr(text, kChkman);
  return at ? at + kChkmanLength : nullptr;
}

// The digits' value (a text cut inside them reads what it has).
uint32_t StoredChecksum(const char* digits) {
  uint32_t v = 0;
  for (int i = 0; i < 8 && digits[i]; ++i) {
    char c = digits[i];
    // Setting bit 0x20 folds A-F onto a-f. The value 16 marks a character that is not a hex digit
    // and ends the number, so "2b\"" reads as 43.
    uint32_t d = c >= '0' && c <= '9' ? c - '0' : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10 : 16;
    if (d > 15) break;
    v = v << 4 | d;
  }
  return v;
}

// The checksum of a writable text: its digits read as zeros while the CRC runs.
uint32_t ChecksumInPlace(char* text, size_t length) {
  // A checksum cannot cover its own digits, so they count as '0' characters. They are put back
  // before the return, which leaves the text as it was for the caller.
  char* digits = ChkmanDigits(text);
  if (!digits) return 0;
  char saved[8];
  // n is below 8 when the text ends inside the digits; the terminator is then never overwritten.
  size_t n = strnlen(digits, 8);
  memcpy(saved, digits, n);
  memset(digits, '0', n);
  uint32_t crc = tvUtil_Crc32(text, static_cast<uint32_t>(length));
  memcpy(digits, saved, n);
  return crc;
}

// The decimal number after key and its quote; 0 when absent.
int32_t HeadNumber(const char* text, const char* key) {
  if (!text) return 0;
  const char* at = strstr(text, key);
  if (!at) return 0;
  at += strlen(key);
  // The keys end in '=', so the quote must follow at once: dataversion="12" gives 12, while a
  // space before the quote gives 0.
  if (*at != '"') return 0;
  ++at;
  bool negative = *at == '-';
  if (negative) ++at;
  int64_t v = 0;
  // Digits stop being added once v has reached INT32_MAX, so a long run cannot overflow the 64-bit
  // v. 99999999999 stops at 9999999999 and is then clamped to 2147483647.
  for (; *at >= '0' && *at <= '9'; ++at)
    if (v < INT32_MAX) v = v * 10 + (*at - '0');
  if (v > INT32_MAX) v = INT32_MAX;
  return static_cast<int32_t>(negative ? -v : v);
}

// Callers count on zeroed memory: CopyText does not write its terminator, and tvManifest_Parse
// does not set its counts or pointers. A size beyond 32 bits is refused because the cast below
// would shorten it.
void* AllocZeroed(size_t bytes) {
  if (bytes == 0 || bytes > UINT32_MAX) return nullptr;
  return tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(bytes));
}

// The node's name equals name ignoring case.
bool IsNamed(int32_t node, const char* name) {
  const DocNode* n = tvDoc_Node(kDocManifestSlot, node);
  const char* text = tvDoc_GetText(kDocManifestSlot);
  size_t length = strlen(name);
  // The length is compared first, so "bin" does not match a node named "bins".
  return n && text && n->nameLength == length && strncasecmp(text + n->nameOffset, name, length) == 0;
}

// The next sibling from i on (i included) named name; -1 when none. Other siblings
// (attributes, other elements) are passed over.
int32_t NextNamed(int32_t i, const char* name) {
  for (; i >= 0; i = tvDoc_GetNextSibling(kDocManifestSlot, i))
    if (IsNamed(i, name)) return i;
  return -1;
}

// Walks the same chain with the same test as the readers' loops, so its result is enough room for
// every element they can store.
int32_t CountNamed(int32_t first, const char* name) {
  int32_t n = 0;
  for (int32_t i = NextNamed(first, name); i >= 0; i = NextNamed(tvDoc_GetNextSibling(kDocManifestSlot, i), name)) ++n;
  return n;
}

// The named value as a decimal number; 0 when absent.
int64_t Decimal(int32_t node, const char* name) {
  int32_t child = tvDoc_FindChild(kDocManifestSlot, node, name);
  const DocNode* n = child >= 0 ? tvDoc_Node(kDocManifestSlot, child) : nullptr;
  if (!n || !n->hasContent) return 0;
  const char* p = tvDoc_GetText(kDocManifestSlot) + n->contentOffset;
  // The content is bounded by its length, not by a terminator, hence the checks against end.
  const char* end = p + n->contentLength;
  bool negative = p < end && *p == '-';
  if (negative) ++p;
  int64_t v = 0;
  // Digits are ignored once v exceeds UINT32_MAX, so the result stays too large for the callers'
  // range checks instead of wrapping: 42949672960 gives 4294967296.
  for (; p < end && *p >= '0' && *p <= '9'; ++p)
    if (v <= UINT32_MAX) v = v * 10 + (*p - '0');
  return negative ? -v : v;
}

uint32_t Hex(int32_t node, const char* name) {
  // An absent value gives 0 without asking the document for it.
  return tvDoc_FindChild(kDocManifestSlot, node, name) >= 0 ? tvDoc_GetChildHex(kDocManifestSlot, node, name) : 0;
}

bool PackNumberOk(int64_t bun, const char* what) {
  if (bun >= 0 && bun <= kMaxPack) return true;
  tvLog_Printf("Manifest %s with pack number %lld skipped", what, static_cast<long long>(bun));
  return false;
}

// Clamps instead of wrapping: -5 gives 0 and 5000000000 gives 4294967295.
uint32_t Unsigned(int64_t v) { return v < 0 ? 0 : v > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(v); }

// Counts first, allocates once, then fills. Skipped bins leave unused room at the end of the
// array, so binCount, not the allocated size, says how many are valid.
void ReadBins(ManifestRecord* r, int32_t root) {
  int32_t bins = tvDoc_FindChild(kDocManifestSlot, root, "bins");
  if (bins < 0) return;
  int32_t first = tvDoc_GetFirstChild(kDocManifestSlot, bins);
  int32_t count = CountNamed(first, "bin");
  if (count <= 0) return;
  r->bins = static_cast<ManifestBin*>(AllocZeroed(sizeof(ManifestBin) * static_cast<size_t>(count)));
  if (!r->bins) {
    tvLog_Printf("Manifest: no memory for %d bins", count);
    return;
  }
  for (int32_t i = NextNamed(first, "bin"); i >= 0 && r->binCount < count;
       i = NextNamed(tvDoc_GetNextSibling(kDocManifestSlot, i), "bin")) {
    int64_t bun = Decimal(i, "bun");
    int64_t ind = Decimal(i, "ind");
    if (!PackNumberOk(bun, "bin")) continue;
    if (ind < 0 || ind > INT32_MAX) {
      tvLog_Printf("Manifest bin %lld with pack index %lld skipped", static_cast<long long>(bun), static_cast<long long>(ind));
      continue;
    }
    // The count rises only after all checks have passed, which keeps the accepted bins next to
    // each other.
    ManifestBin& b = r->bins[r->binCount++];
    b.chk = Hex(i, "chk");
    // An out-of-range size is clamped here, whereas an item's size gets the item skipped.
    b.siz = Unsigned(Decimal(i, "siz"));
    b.bun = static_cast<int32_t>(bun);
    b.ind = static_cast<int32_t>(ind);
  }
}

void ReadItems(ManifestRecord* r, int32_t root, int32_t textLength) {
  int32_t items = tvDoc_FindChild(kDocManifestSlot, root, "items");
  // Items may stand inside an "items" element or directly under the root.
  int32_t parent = items >= 0 ? items : root;
  int32_t first = tvDoc_GetFirstChild(kDocManifestSlot, parent);
  int32_t count = CountNamed(first, "itm");
  if (count <= 0) return;
  r->items = static_cast<ManifestItem*>(AllocZeroed(sizeof(ManifestItem) * static_cast<size_t>(count)));
  if (!r->items) {
    tvLog_Printf("Manifest: no memory for %d items", count);
    return;
  }
  for (int32_t i = NextNamed(first, "itm"); i >= 0 && r->itemCount < count;
       i = NextNamed(tvDoc_GetNextSibling(kDocManifestSlot, i), "itm")) {
    int32_t nam = tvDoc_FindChild(kDocManifestSlot, i, "nam");
    const DocNode* n = nam >= 0 ? tvDoc_Node(kDocManifestSlot, nam) : nullptr;
    // The name must end before the text's last byte, because a zero is written just behind it
    // below.
    if (!n || !n->hasContent || n->contentLength <= 0 || n->contentOffset < 0 ||
        static_cast<int64_t>(n->contentOffset) + n->contentLength >= textLength) {
      tvLog_Printf("Manifest item without a name skipped");
      continue;
    }
    int64_t bun = Decimal(i, "bun");
    int64_t ind = Decimal(i, "ind");
    int64_t off = Decimal(i, "off");
    int64_t siz = Decimal(i, "siz");
    // Names are not copied: they point into the record's text and live exactly as long as it does.
    char* name = r->text + n->contentOffset;
    if (!PackNumberOk(bun, "item")) continue;
    // The file must lie in its pack's 32-bit range; where the pack ends is checked when
    // the file is opened.
    if (ind < 0 || ind > INT32_MAX || off < 0 || siz < 0 || off + siz > UINT32_MAX) {
      // The name has no terminator yet, so the length is given, at most 128 characters.
      tvLog_Printf("Manifest item %.*s: pack index %lld, offset %lld and size %lld out of range, skipped",
                   static_cast<int>(n->contentLength < 128 ? n->contentLength : 128), name,
                   static_cast<long long>(ind), static_cast<long long>(off), static_cast<long long>(siz));
      continue;
    }
    ManifestItem& m = r->items[r->itemCount++];
    m.chk = Hex(i, "chk");
    m.bun = static_cast<int32_t>(bun);
    m.name = name;
    m.nameLength = n->contentLength;
    // Overwrites the delimiter behind the name. The nodes are already built and values are read
    // through their offsets and lengths, so the later reads of this item are not disturbed.
    name[n->contentLength] = 0;
    // Hashes the name's bytes as written, with no case folding.
    m.nameHash = tvUtil_Crc32(name, static_cast<uint32_t>(n->contentLength));
    m.siz = static_cast<uint32_t>(siz);
    m.ind = static_cast<int32_t>(ind);
    m.off = static_cast<uint32_t>(off);
    // x and y are held in 16 bits and h in 8, so larger numbers wrap: an x of 65537 is stored as
    // 1.
    m.x = static_cast<uint16_t>(Decimal(i, "x"));
    m.y = static_cast<uint16_t>(Decimal(i, "y"));
    m.h = static_cast<uint8_t>(Decimal(i, "h"));
  }
}

char* CopyText(const char* text, size_t length) {
  // The extra byte is the terminator, already zero from the allocation.
  auto* copy = static_cast<char*>(AllocZeroed(length + 1));
  if (copy) memcpy(copy, text, length);
  return copy;
}

// Refreshes only the data version, as integer and float; the build numbers keep their values.
void ReadCurrentData() {
  int32_t data = 0;
  tvManifest_ReadVersions(kCurrent, nullptr, &data);
  tvManifestVersions.currentData = data;
  tvManifestVersions.currentDataF = static_cast<float>(data);
}

bool HasExtension(const char* name, const char* extension) { return strcasecmp(tvPath_Extension(name), extension) == 0; }

// The documents files whose first 8 characters are prefix (any case).
void DeletePrefixed(const char* prefix) {
  char* list = nullptr;
  int count = Plat_FileListWritable(&list, prefix);
  for (int i = 0; list && i < count; ++i) {
    char* row = list + static_cast<size_t>(i) * kListRow;
    // Ends the row within its 512 bytes whatever it holds, so the name cannot run on into the next
    // row.
    row[kListRow - 1] = 0;
    Plat_FileDelete(row);
  }
  // The list belongs to the caller and is freed even when the count is 0.
  if (list) tvMem_Free(list);
}

}  // namespace

uint32_t tvManifest_Checksum(const char* text) {
  if (!text || !strstr(text, kChkman)) return 0;
  size_t length = strlen(text);
  // The checksum writes into the text while it runs, so a constant text needs a copy. Having no
  // memory for it gives 0, the same as a text without a checksum.
  char* copy = CopyText(text, length);
  if (!copy) return 0;
  uint32_t crc = ChecksumInPlace(copy, length);
  tvMem_Free(copy);
  return crc;
}

int32_t tvManifest_TextDataVersion(const char* text) { return HeadNumber(text, "dataversion="); }
int32_t tvManifest_TextBuildVersion(const char* text) { return HeadNumber(text, "buildversionreq="); }

// Null comes back only when the record itself cannot be allocated. After any other failure the
// caller gets a record with no items or bins, and must still pass it to tvManifest_Free.
ManifestRecord* tvManifest_Parse(const char* text, int32_t verify) {
  auto* r = static_cast<ManifestRecord*>(AllocZeroed(sizeof(ManifestRecord)));
  if (!r) {
    tvLog_Printf("Manifest: no memory for its record");
    return nullptr;
  }
  // tvManifest_Apply relies on this when the current manifest cannot be loaded: it then gets an
  // empty record.
  if (!text) return r;
  size_t length = strlen(text);
  if (length > INT32_MAX - 16) {
    tvLog_Printf("Manifest of %zu bytes is too long", length);
    return r;
  }
  r->text = CopyText(text, length);
  if (!r->text) {
    tvLog_Printf("Manifest: no memory for its %zu bytes", length);
    return r;
  }
  // Must run before the document store parses the text, since parsing changes bytes in place and
  // the checksum covers the text as it was delivered.
  r->computedChecksum = ChecksumInPlace(r->text, length);
  char* digits = ChkmanDigits(r->text);
  r->storedChecksum = digits ? StoredChecksum(digits) : 0;
  // On a mismatch both checksums stay in the record, so the caller can still compare them.
  if (verify && r->computedChecksum != r->storedChecksum) {
    tvMem_Free(r->text);
    r->text = nullptr;
    return r;
  }
  // Held until the function returns, past every path that closes the slot, so two threads never
  // share it.
  std::lock_guard<std::mutex> hold(g_slotLock);
  // The record's text outlives the slot (closed below), so the store parses it where it
  // stands: the byte-order mark and "&gt;" "&lt;" go in place and the node offsets are the
  // record's own, so that names point at the right bytes.
  if (!tvDoc_LoadInPlace(kDocManifestSlot, r->text, length)) {
    tvLog_Printf("Not enough nodes for manifest");
    tvDoc_Close(kDocManifestSlot);
    return r;
  }
  // Taken while the slot is open; parsing in place can leave the text shorter than length, and
  // names must lie within what remains.
  const int32_t parsedLength = tvDocSlots[kDocManifestSlot].textLength;
  // Node 0 is the document's own node, and its first child is taken as the root element.
  int32_t root = tvDoc_NodeCount(kDocManifestSlot) > 0 ? tvDoc_GetFirstChild(kDocManifestSlot, 0) : -1;
  if (root >= 0) {
    r->dataVersion = tvMath_Truncate(tvDoc_GetChildFloat(kDocManifestSlot, root, "dataversion"));
    r->buildVersion = tvMath_Truncate(tvDoc_GetChildFloat(kDocManifestSlot, root, "buildversionreq"));
    ReadBins(r, root);
    ReadItems(r, root, parsedLength);
  }
  tvDoc_Close(kDocManifestSlot);
  return r;
}

// Item names point into the text, so none may be used afterwards. Null is accepted, as are records
// whose parse stopped early.
void tvManifest_Free(ManifestRecord* r) {
  if (!r) return;
  if (r->text) tvMem_Free(r->text);
  if (r->items) tvMem_Free(r->items);
  if (r->bins) tvMem_Free(r->bins);
  tvMem_Free(r);
}

void tvManifest_ReadVersions(const char* fileName, int32_t* build, int32_t* data) {
  // Zeroed before anything can fail, so a missing or unreadable file counts as version 0. Either
  // output may be null.
  if (build) *build = 0;
  if (data) *data = 0;
  if (!fileName || !Plat_FileExists(fileName)) return;
  PlatFileHandle h = 0;
  if (!Plat_FileOpenRead(fileName, &h)) return;
  // One byte more than is read leaves room for the terminator set below.
  char head[kHeadBytes + 1] = {};
  int64_t got = Plat_FileRead(&h, head, kHeadBytes);
  Plat_FileClose(&h);
  head[got > 0 ? got : 0] = 0;
  if (build) *build = tvManifest_TextBuildVersion(head);
  if (data) *data = tvManifest_TextDataVersion(head);
}

void tvManifest_CheckVersions() {
  ManifestVersions& v = tvManifestVersions;
  int32_t currentBuild = 0, currentData = 0, bundleBuild = 0, bundleData = 0;
  tvManifest_ReadVersions(kCurrent, &currentBuild, &currentData);
  tvManifest_ReadVersions(kBundle, &bundleBuild, &bundleData);
  v.bundleBuild = bundleBuild;
  v.bundleData = bundleData;
  v.bundleDataF = static_cast<float>(bundleData);
  v.bundleDataF2 = static_cast<float>(bundleData);
  // Either number being higher is enough, and both are then replaced. Bundle build 6, data 10
  // replaces current build 5, data 12, so the data version can go down. Equal numbers keep the
  // current manifest.
  if (bundleBuild > currentBuild || bundleData > currentData) {
    tvFileTable.contentChanged = 1;
    uint32_t size = 0;
    void* text = tvXFile_Alloc(kBundle, &size);
    if (!text || !tvXFile_SaveVerified(kCurrent, text, size))
      tvLog_Printf("Cannot copy the bundle's %s to %s", kBundle, kCurrent);
    if (text) tvMem_Free(text);
    currentBuild = bundleBuild;
    currentData = bundleData;
  }
  v.currentBuild = currentBuild;
  v.currentData = currentData;
  v.currentDataF = static_cast<float>(currentData);
  v.currentBuildF = static_cast<float>(currentBuild);
}

void tvManifest_StoreDataVersion() {
  int32_t bundle = 0, current = 0;
  tvManifest_ReadVersions(kBundle, nullptr, &bundle);
  tvManifest_ReadVersions(kCurrent, nullptr, &current);
  // Only the float is updated, to the higher of the two; currentData stays as it is.
  tvManifestVersions.currentDataF = static_cast<float>(bundle > current ? bundle : current);
}

void tvManifest_Apply() {
  FileTable& t = tvFileTable;
  uint32_t size = 0;
  auto* text = static_cast<char*>(tvXFile_Alloc(kCurrent, &size));
  // The checksum is not compared here. The record has its own copy of the text, so the loaded one
  // can be freed at once.
  ManifestRecord* m = tvManifest_Parse(text, 0);
  if (text) tvMem_Free(text);
  if (!m) return;

  int32_t missing = 0;
  // Counting first lets the table grow in one step. A new name listed twice counts twice, which at
  // most leaves spare room.
  for (int32_t i = 0; i < m->itemCount; ++i)
    if (tvXFile_FindIndex(m->items[i].name) < 0) ++missing;
  if (missing > 0) {
    int64_t capacity = static_cast<int64_t>(t.count) + missing;
    uint64_t bytes = static_cast<uint64_t>(capacity) * sizeof(FileEntry);
    void* grown = bytes <= UINT32_MAX && capacity <= INT32_MAX
                      ? tvMem_Realloc(tvMem_MainPool(), t.entries, static_cast<uint32_t>(bytes))
                      : nullptr;
    if (grown) {
      // The entries may have moved, so a FileEntry pointer taken earlier no longer holds.
      t.entries = static_cast<FileEntry*>(grown);
      // Clears only the entries that are new: with 100 files, a capacity of 110 and 20 missing,
      // the capacity becomes 120 and entries 110 to 119 are zeroed.
      if (capacity > t.capacity)
        memset(t.entries + t.capacity, 0, sizeof(FileEntry) * static_cast<size_t>(capacity - t.capacity));
      t.capacity = static_cast<int32_t>(capacity);
    } else {
      // The table keeps its size and the loop below still updates the entries it finds.
      tvLog_Printf("Manifest: no memory for %d more files", missing);
    }
  }

  for (int32_t k = 0; k < m->itemCount; ++k) {
    const ManifestItem& item = m->items[k];
    int32_t index = tvXFile_FindIndex(item.name);
    if (index < 0) {
      index = tvXFile_AddEntry(kFileInPack, nullptr, 0, item.name, 0);
      if (index < 0) continue;
      FileEntry& e = t.entries[index];
      e.size = item.siz;
      // -1 marks a file with no copy in a mounted container, so a later Apply sends it to its pack
      // again.
      e.containerIndex = -1;
      e.width = item.x;
      e.height = item.y;
      e.hValue = item.h;
      e.checksum = item.chk;
      e.packNumber = item.bun;
      e.packIndex = item.ind;
      e.packOffset = item.off;
      continue;
    }
    FileEntry& e = t.entries[index];
    // A .t3g file keeps the pack location it has. If it also has a container copy, its size and
    // kind stay too, and only dimensions, h and checksum change.
    bool gui = HasExtension(e.name, ".t3g");
    e.width = item.x;
    e.height = item.y;
    e.hValue = item.h;
    e.checksum = item.chk;
    if (!gui) {
      e.size = item.siz;
      e.packNumber = item.bun;
      e.packIndex = item.ind;
      e.packOffset = item.off;
    }
    if (e.containerIndex == -1) {
      e.kind = kFileInPack;
      e.size = item.siz;
      continue;
    }
    if (gui) continue;
    // Without a container or directory entry d is null, and the file is read from its pack.
    const TcfDirEntry* d = e.container ? tvTcf_Entry(e.container, e.containerIndex) : nullptr;
    if (d && d->checksum == item.chk) {
      // The container's copy is the listed one: it is read there, whole.
      e.kind = kFileInContainer;
      // Undoes the pack location written above; the size is the one in the container's directory.
      e.size = d->size;
      e.packNumber = 0;
      e.packIndex = 0;
      e.packOffset = 0;
    } else {
      e.kind = kFileInPack;
    }
  }
  tvManifest_Free(m);
  // The bank is freed and loaded again only after the entries have their final places.
  tvSound_FreeBank();
  tvSound_LoadBank();
}

// Returns 1 when nothing is staged or the update was installed, and 0 when it was dropped or could
// not be completed.
int32_t tvManifest_InstallStaged(int32_t force) {
  if (!Plat_FileExists(kStaged)) return 1;
  // The updater writes the staged manifest whole with its own "chkman": one that does not
  // check (cut short by a crash or a full disk) is dropped, and its packs wait staged for
  // the next run's manifest.
  uint32_t size = 0;
  auto* text = static_cast<char*>(tvXFile_Alloc(kStaged, &size));
  // A zero byte inside the file makes strlen fall short of size and fails the test. The digits are
  // looked up before StoredChecksum, which does not accept null. The two sides may be evaluated in
  // either order, as ChecksumInPlace restores the digits.
  bool intact = text && strlen(text) == size && ChkmanDigits(text) &&
                ChecksumInPlace(text, size) == StoredChecksum(ChkmanDigits(text));
  if (text) tvMem_Free(text);
  if (!intact) {
    tvLog_Printf("Staged %s is damaged or cut short: deleted, packs stay staged", kStaged);
    Plat_FileDelete(kStaged);
    return 0;
  }
  int32_t staged = 0, current = 0;
  tvManifest_ReadVersions(kStaged, nullptr, &staged);
  tvManifest_ReadVersions(kCurrent, nullptr, &current);
  // Without force an equal data version is dropped too: staged 7 over current 7 deletes the staged
  // manifest and leaves the packs alone.
  if (!force && staged <= current) {
    Plat_FileDelete(kStaged);
    ReadCurrentData();
    return 0;
  }
  char* list = nullptr;
  int count = Plat_FileListWritable(&list, "toinst__");
  for (int i = 0; list && i < count; ++i) {
    char* row = list + static_cast<size_t>(i) * kListRow;
    row[kListRow - 1] = 0;
    char destination[kListRow];
    // Skipping 6 characters removes "toinst" and keeps the underscores, so "toinst__3" becomes
    // "update__3".
    snprintf(destination, sizeof destination, "update%s", row + 6);
    // Packs already moved stay moved. The staged manifest is still there, so a later call goes on
    // with the rest.
    if (!tvXFile_MoveFile(row, destination)) {
      tvLog_Printf("Cannot install %s as %s: the update stays staged", row, destination);
      tvMem_Free(list);
      return 0;
    }
  }
  if (list) tvMem_Free(list);
  // The manifest goes last: the current one must not list packs that are still staged, and a stop
  // before this point leaves the staged one to try again.
  int32_t moved = tvXFile_MoveFile(kStaged, kCurrent);
  // Read even after a failed move, so the numbers match the file that is really current.
  ReadCurrentData();
  if (!moved) return 0;
  tvFileTable.contentChanged = 1;
  return 1;
}

int32_t tvXFile_MoveFile(const char* source, const char* destination) {
  uint32_t size = 0;
  void* block = tvXFile_LoadAny(source, &size);
  if (!block) return 0;
  int32_t saved = tvXFile_SaveVerified(destination, block, size);
  // The source is deleted only once the destination is saved, so a failure leaves it in place. The
  // result tells of the save, not of the deletion.
  if (saved) Plat_FileDelete(source);
  tvBlk_Free(block);
  return saved;
}

// The hooks are copied, so the caller's struct need not outlive the call.
void tvXFile_SetContentResetHooks(const ContentResetHooks& hooks) { g_hooks = hooks; }

void tvXFile_DeleteDownloads() {
  DeletePrefixed("update__");
  DeletePrefixed("toinst__");
  DeletePrefixed("localf__");
  Plat_FileDelete("newmanifest.xml");
  // With no current manifest its versions read as 0, which lets tvManifest_CheckVersions below
  // copy the bundle's.
  Plat_FileDelete(kCurrent);
  // Preloading is disallowed before the textures and the table it depends on are taken down.
  tvLoader.enable = 0;
  if (g_hooks.unloadTextures) g_hooks.unloadTextures();
  if (g_hooks.unloadModels) g_hooks.unloadModels();
  FileTable& t = tvFileTable;
  tvXFile_ResetTable();
  // Sized for both mounted containers together, before their entries are added.
  tvXFile_AllocTable(tvTcf_EntryCount(t.mounted[0]) + tvTcf_EntryCount(t.mounted[1]));
  tvXFile_AddContainer(t.mounted[0]);
  if (t.mounted[1]) tvXFile_AddContainer(t.mounted[1]);
  // The content is the bundle's again, and so is the current manifest: without it the
  // updater would read build 0 and refuse every server manifest as needing a newer build.
  tvManifest_CheckVersions();
  // Runs after the table is rebuilt, so that fonts and models load from the restored content.
  if (g_hooks.freeFonts) g_hooks.freeFonts();
  if (g_hooks.registerAssets) g_hooks.registerAssets();
  if (g_hooks.loadFonts) g_hooks.loadFonts();
  if (g_hooks.loadModels) g_hooks.loadModels();
}
