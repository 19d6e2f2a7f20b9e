// Fuzzes the container reader: the input is mounted as a container from memory and
// entered into the file table; every entry it keeps is then looked up, opened and read
// at a few positions into exactly sized buffers, and loaded whole (checked and unpacked).
#include "engine/settings.h"
#include "engine/mem.h"
#include "engine/tcf.h"
#include "engine/xfile.h"
#include "testkit/engineinit.h"
#include "render/xfiletex.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  // A small pool: a packed head stating a huge size fails its allocation at once.
  testkit::InitEngineServices(4u << 20);
  tvXFile_Init();
  // Failed loads are not retried (retries sleep 20 ms); checksums are still tested.
  tvSettings.fileCheck = 0.0f;
  return 0;
}

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Keeps a slow input (many entries) from running long; the reader itself is not bounded.
constexpr int32_t kEntriesRead = 64;

void ReadEntry(int32_t index, const TcfContainer* c) {
  const char* name = tvXFile_EntryName(index);
  Check(name != nullptr && strlen(name) <= kFileNameMax);
  const FileEntry& e = tvFileTable.entries[index];
  Check(e.container == c && e.containerIndex >= 0 && e.containerIndex < c->count);
  const TcfDirEntry* d = tvTcf_Entry(c, e.containerIndex);
  Check(d != nullptr && static_cast<uint64_t>(c->dataStart) + d->dataOffset + d->size <= c->fileSize);
  int32_t found = tvXFile_FindIndex(name);
  Check(found >= 0 && strcmp(tvXFile_EntryName(found), name) == 0);

  FileHandle h;
  if (tvXFile_OpenRead(name, &h)) {
    const TcfDirEntry* opened = tvTcf_Entry(h.container, h.containerIndex);
    Check(opened != nullptr);
    uint32_t size = opened->size;
    const uint32_t starts[] = {0, size / 2, size > 3 ? size - 3 : 0, size, size + 5};
    for (uint32_t start : starts) {
      uint32_t want = 7;
      std::unique_ptr<uint8_t[]> buffer(new uint8_t[want]);
      tvXFile_Seek(&h, start);
      uint32_t got = tvXFile_ReadAt(&h, buffer.get(), want);
      Check(got <= want && (start >= size ? got == 0 : got == (size - start < want ? size - start : want)));
      Check(h.position == start + got);
    }
    tvXFile_Close(&h);
  }

  uint32_t loaded = 0;
  void* block = tvXFile_NewAlloc(name, &loaded);
  if (block) {
    Check(tvMem_BlockSize(block) >= loaded + 4);
    tvMem_Free(block);
  } else {
    Check(loaded == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exactly sized copy, so a stray read past the image trips the address sanitizer.
  std::unique_ptr<uint8_t[]> image(new uint8_t[size ? size : 1]);
  if (size) memcpy(image.get(), data, size);
  TcfContainer* c = tvXFile_MountContainerBytes(image.get(), size, "fuzz");
  Check(c != nullptr);
  int32_t n = tvTcf_EntryCount(c);
  Check(n >= 0 && (n == 0 || static_cast<uint64_t>(c->dataStart) <= size));
  tvXFile_AllocTable(n);
  int32_t added = tvXFile_AddContainer(c);
  Check(added == n && tvFileTable.count <= n);
  tvXFile_BuildTextureIndex();
  for (int32_t i = 0; i < tvFileTable.count && i < kEntriesRead; ++i) ReadEntry(i, c);
  char* list = nullptr;
  int32_t listed = tvXFile_ListFiles("files/", "txt", &list);
  Check(listed >= 0 && listed <= tvFileTable.count && (listed == 0) == (list == nullptr));
  tvMem_Free(list);
  // Every entry came from the container, so unmounting it empties the table.
  tvXFile_UnmountContainer(c);
  Check(tvFileTable.count == 0);
  tvXFile_ResetTable();
  return 0;
}
