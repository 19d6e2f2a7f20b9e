/*
 * Gives each test its own bundle and documents folders, a main pool and an empty file table, with
 * helpers that write files into those folders and read them back. A test can build a container, or
 * take the one from Sample, and pass it to MountAsStartUp, which writes it to the bundle, mounts
 * it and enters it in the table. The folders belong to a member, so they exist before SetUp and go
 * only after TearDown has reset the table.
 */
#pragma once
// The file table's fixture (tests of the file table, the texture index and start-up).
#include "engine/frame.h"
#include "engine/settings.h"
#include "engine/xfile.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "testkit/sandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testkit {

// A bundle and a documents folder of their own, the main pool and an empty file table.
class XFileFixture : public ::testing::Test {
 protected:
  static inline const std::string kMainFile = R"({"Settings": [{"id": 0, "Value": "1"}, {"id": 1, "Value": "2"}]})";
  static inline const std::string kLanguage = R"({"Texts": [{"id": 0, "Text": "OK"}, {"id": 1, "Text": "Cancel"}]})";
  static inline const tcfwriter::Bytes kIcon = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

  static std::string AsText(const void* p, uint32_t n) { return std::string(static_cast<const char*>(p), n); }

  void SetUp() override {
    testkit::InitEngineServices();
    tvXFile_Init();
    tvSettings.fileCheck = 1.0f;
  }
  void TearDown() override {
    tvXFile_ResetTable();
  }

  void WriteBundle(const std::string& name, const tcfwriter::Bytes& bytes) {
    // A failed ASSERT_TRUE returns from this helper only; the calling test is marked failed but
    // runs on.
    ASSERT_TRUE(tcfwriter::WriteFile((root / "bundle" / name).string(), bytes));
  }
  void WriteDocuments(const std::string& name, const tcfwriter::Bytes& bytes) {
    ASSERT_TRUE(tcfwriter::WriteFile((root / "documents" / name).string(), bytes));
  }
  tcfwriter::Bytes ReadDocuments(const std::string& name) {
    // A file that cannot be opened reads as empty bytes.
    std::ifstream in(root / "documents" / name, std::ios::binary);
    return tcfwriter::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The container as data.tcf in the bundle, mounted and entered as start-up does.
  TcfContainer* MountAsStartUp(const tcfwriter::Container& c) {
    WriteBundle("data.tcf", c.Build());
    tvFileTable.mounted[0] = tvXFile_MountContainer("data.tcf");
    // With five entries in the container and the default extraEntries of 8, the table is allocated
    // for 13; a test that needs more changes extraEntries before this call.
    tvXFile_AllocTable(tvTcf_EntryCount(tvFileTable.mounted[0]) + extraEntries);
    tvXFile_AddContainer(tvFileTable.mounted[0]);
    return tvFileTable.mounted[0];
  }

  static tcfwriter::Container Sample() {
    tcfwriter::Container c;
    c.AddText("mainFile.txt", kMainFile);
    c.AddText("language.txt", kLanguage, tcfwriter::Packing::Lzma);
    c.AddFile("files/tex/a.png", kIcon);
    c.AddFile("files/tex/cache/icons/b.tga", tcfwriter::Bytes(300, 0xAB));
    c.AddText("files/gui/main.t3g", "gui definition bytes");
    return c;
  }

  // Must stay declared before root, which is a reference into it.
  testkit::SandboxFolders sandbox;
  const std::filesystem::path& root = sandbox.root;
  int32_t extraEntries = 8;
};

}  // namespace testkit
