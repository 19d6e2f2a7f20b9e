#include "app/app.h"

#include "engine/xfile.h"

#include "engine/doc.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/loader.h"
#include "engine/mem.h"
#include "engine/sys.h"
#include "HOST/clock.h"
#include "HOST/paths.h"
#include "gui/gui.h"
#include "guiwriter/guiwriter.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "testkit/sandbox.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tcfwriter::Bytes;

const std::string kMainFile = R"({"Settings": [{"id": 0, "Value": "1"}, {"id": 1, "Value": "2"}]})";
const std::string kLanguage = R"({"Texts": [{"id": 0, "Text": "OK"}, {"id": 1, "Text": "Cancel"}]})";
const Bytes kIcon = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

std::string AsText(const void* p, uint32_t n) { return std::string(static_cast<const char*>(p), n); }

// A bundle and a documents folder of their own, the main pool and an empty file table.
class XFile : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    tvXFile_Init();
    tvSettings.fileCheck = 1.0f;
  }
  void TearDown() override {
    tvXFile_ResetTable();
  }

  void WriteBundle(const std::string& name, const Bytes& bytes) {
    ASSERT_TRUE(tcfwriter::WriteFile((root / "bundle" / name).string(), bytes));
  }
  void WriteDocuments(const std::string& name, const Bytes& bytes) {
    ASSERT_TRUE(tcfwriter::WriteFile((root / "documents" / name).string(), bytes));
  }
  Bytes ReadDocuments(const std::string& name) {
    std::ifstream in(root / "documents" / name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // The container as data.tcf in the bundle, mounted and entered as start-up does.
  TcfContainer* MountAsStartUp(const tcfwriter::Container& c) {
    WriteBundle("data.tcf", c.Build());
    tvFileTable.mounted[0] = tvXFile_MountContainer("data.tcf");
    tvXFile_AllocTable(tvTcf_EntryCount(tvFileTable.mounted[0]) + extraEntries);
    tvXFile_AddContainer(tvFileTable.mounted[0]);
    return tvFileTable.mounted[0];
  }

  static tcfwriter::Container Sample() {
    tcfwriter::Container c;
    c.AddText("mainFile.txt", kMainFile);
    c.AddText("language.txt", kLanguage, tcfwriter::Packing::Lzma);
    c.AddFile("files/tex/a.png", kIcon);
    c.AddFile("files/tex/cache/icons/b.tga", Bytes(300, 0xAB));
    c.AddText("files/gui/main.t3g", "gui definition bytes");
    return c;
  }

  testkit::SandboxFolders sandbox;
  const fs::path& root = sandbox.root;
  int32_t extraEntries = 8;
};

// Start-up mounts the bundle's data.tcf and takes the first GUI definition of the table.
class XFileStartUp : public XFile {
 protected:
  void TearDown() override {
    tvApp_Shutdown();
    XFile::TearDown();
  }
  void Start() {
    host::Clock_UseFake(1'000'000);
    tvApp_SetScreenSize(640, 1136);
    tvApp_Frame();
    ASSERT_EQ(tvAppState.started, 1);
  }
  static Bytes Gui() {
    guiwriter::Definition d;
    d.Add(1, -1);
    d.Add(1, 0);
    return d.Build();
  }
};

TEST_F(XFileStartUp, WithoutDataTcfTheLoadStopsWithoutAGui) {
  testkit::LogCapture log;
  Start();
  EXPECT_TRUE(log.Contains("Cant open tcf data.tcf"));
  EXPECT_TRUE(log.Contains("No gui in packfile"));
  EXPECT_EQ(tvFileTable.count, 0);
  EXPECT_EQ(tvGuiDefinition, nullptr);
}

TEST_F(XFileStartUp, WithTextsOnlyTheTableIsFilledAndNoGuiLoads) {
  tcfwriter::Container c;
  c.AddText("mainFile.txt", kMainFile);
  c.AddText("language.txt", kLanguage);
  WriteBundle("data.tcf", c.Build());
  testkit::LogCapture log;
  Start();
  EXPECT_TRUE(log.Contains("No gui in packfile"));
  EXPECT_FALSE(log.Contains("Cant open tcf"));
  EXPECT_EQ(tvFileTable.count, 2);
  EXPECT_NE(tvFileTable.mounted[0], nullptr);
  EXPECT_GE(tvXFile_FindIndex("MainFile.txt"), 0);
  EXPECT_EQ(tvGuiDefinition, nullptr);
}

TEST_F(XFileStartUp, TheFirstGuiDefinitionOfTheTableIsLoaded) {
  tcfwriter::Container c;
  c.AddText("language.txt", kLanguage);
  c.AddFile("files/gui/Main.t3g", Gui());
  c.AddFile("files/gui/spare.T3G", Gui(), tcfwriter::Packing::Lzma);
  WriteBundle("data.tcf", c.Build());
  testkit::LogCapture log;
  Start();
  EXPECT_EQ(log.Count("More than one gui in packfile"), 1);
  EXPECT_FALSE(log.Contains("Cant find"));
  EXPECT_STREQ(tvAppState.guiName, "files/gui/main.t3g");
  EXPECT_NE(tvGuiDefinition, nullptr);
  EXPECT_EQ(tvGui_StateTable(), tvStateTable);
}

}  // namespace
