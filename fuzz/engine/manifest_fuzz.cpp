// Fuzzes the manifest reader: the input is parsed as a manifest text with and without
// verification, then written as "currmanifest.xml" and applied to a file table made from a
// small container; every entry is then opened and loaded, and read as a data file (its
// newest copy: a pack of the test lies beside, a pack the input lists may be absent, and
// one container file has a documents copy too).
#include "engine/manifest.h"
#include "engine/blk.h"
#include "engine/doc.h"
#include "engine/mem.h"
#include "engine/settings.h"
#include "engine/tcf.h"
#include "engine/xfile.h"
#include "tcfwriter/cdnwriter.h"
#include "testkit/engineinit.h"
#include "testkit/sandbox.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

std::unique_ptr<testkit::SandboxFolders> g_folders;
tcfwriter::Bytes g_container;

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void WriteDocuments(const char* name, const void* data, size_t size) {
  std::filesystem::create_directories((g_folders->documents / name).parent_path());
  std::ofstream(g_folders->documents / name, std::ios::binary | std::ios::trunc)
      .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void CheckRecord(const ManifestRecord* r, bool verified) {
  Check(r != nullptr && r->itemCount >= 0 && r->binCount >= 0);
  if (verified && r->computedChecksum != r->storedChecksum) Check(r->itemCount == 0 && r->binCount == 0);
  for (int32_t i = 0; i < r->binCount; ++i) Check(r->bins[i].bun >= 0 && r->bins[i].bun <= 255 && r->bins[i].ind >= 0);
  for (int32_t i = 0; i < r->itemCount; ++i) {
    const ManifestItem& m = r->items[i];
    Check(m.bun >= 0 && m.bun <= 255 && m.ind >= 0);
    Check(m.name != nullptr && m.nameLength > 0 && strlen(m.name) == static_cast<size_t>(m.nameLength));
    Check(static_cast<uint64_t>(m.off) + m.siz <= UINT32_MAX);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(16u << 20);
  tvXFile_Init();
  // Failed loads are not retried (retries sleep 20 ms); checksums are still tested.
  tvSettings.fileCheck = 0.0f;
  g_folders = std::make_unique<testkit::SandboxFolders>();
  tcfwriter::Container c;
  c.AddText("files/data/a.txt", "container text");
  c.AddFile("files/tex/a.png", tcfwriter::AsBytes("PNGBYTES"));
  c.AddText("files/gui/main.t3g", "gui");
  g_container = c.Build();
  // The packs the seeds name, so that applied items are read from them too.
  std::vector<tcfwriter::PackFile> files = {{"files/tex/a.png", tcfwriter::AsBytes("changed texture bytes")}};
  for (auto [bun, ind] : {std::pair{1, 0}, std::pair{20, 3}}) {
    tcfwriter::Pack p = tcfwriter::BuildPack(bun, ind, files);
    std::string name = "update__" + p.FileName();
    WriteDocuments(name.c_str(), p.bytes.data(), p.bytes.size());
  }
  // What the server sent in place of a container file.
  const char sent[] = R"({"sent": 1})";
  WriteDocuments("files/data/a.txt", sent, sizeof sent - 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  std::string text(reinterpret_cast<const char*>(data), size);
  for (int verify = 0; verify <= 1; ++verify) {
    ManifestRecord* r = tvManifest_Parse(text.c_str(), verify);
    CheckRecord(r, verify);
    tvManifest_Free(r);
  }

  TcfContainer* c = tvXFile_MountContainerBytes(g_container.data(), g_container.size(), "fuzz");
  Check(c != nullptr);
  tvXFile_AllocTable(tvTcf_EntryCount(c));
  tvXFile_AddContainer(c);
  WriteDocuments("currmanifest.xml", data, size);
  tvManifest_Apply();
  const FileTable& t = tvFileTable;
  Check(t.count >= tvTcf_EntryCount(c) && t.count <= t.capacity);
  for (int32_t i = 0; i < t.count && i < 64; ++i) {
    const FileEntry& e = t.entries[i];
    Check(e.kind == kFileInContainer || e.kind == kFileInPack);
    Check(e.kind != kFileInContainer || e.container == c);
    uint32_t loaded = 0;
    void* block = tvXFile_NewAlloc(e.name, &loaded);
    if (block) tvMem_Free(block);
    else Check(loaded == 0);
    // The data file readers: a documents copy wins over the container's, an absent pack
    // fails its file (or gives way to the documents copy) with a log line.
    void* newest = tvXFile_LoadAny(e.name, &loaded);
    if (newest) tvBlk_Free(newest);
    else Check(loaded == 0);
    int32_t parsed = tvDoc_LoadAny(0, e.name, 1u << 16);
    Check(parsed >= -1 && parsed <= 1 && (parsed == -1) == (tvDoc_GetText(0) == nullptr));
    tvDoc_Close(0);
  }
  // The documents copy is read whatever the input did to the container's entry, unless an
  // installed pack holds the file and can be read.
  const FileEntry* sent = tvXFile_FindEntry("files/data/a.txt");
  uint32_t sentSize = 0;
  void* sentBlock = tvXFile_LoadAny("files/data/a.txt", &sentSize);
  Check(sent != nullptr && sentBlock != nullptr && (sent->kind != kFileInContainer || sentSize == 11));
  tvBlk_Free(sentBlock);
  tvXFile_UnmountContainer(c);
  tvXFile_ResetTable();
  return 0;
}
