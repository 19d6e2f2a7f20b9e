/*
 * Checks how start-up loads a GUI definition out of the bundle's data.tcf. A test writes the
 * container it needs, or none, and opens a log capture before calling Start, because the one frame
 * run there has to find the file and its messages have to be caught. The test then reads the log
 * and the global file table and GUI pointer, which teardown clears up through the app's shutdown.
 */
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
#include "testkit/xfilefixture.h"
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

class XFile : public testkit::XFileFixture {};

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
    // ASSERT_EQ needs a void function, and a failure returns from Start only, so the calling test
    // still runs its own checks.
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
  // Added as mainFile.txt and found as MainFile.txt: the lookup ignores case.
  EXPECT_GE(tvXFile_FindIndex("MainFile.txt"), 0);
  EXPECT_EQ(tvGuiDefinition, nullptr);
}

TEST_F(XFileStartUp, TheFirstGuiDefinitionOfTheTableIsLoaded) {
  tcfwriter::Container c;
  c.AddText("language.txt", kLanguage);
  c.AddFile("files/gui/Main.t3g", Gui());
  // The upper-case extension and the Lzma packing still count as a GUI: this second definition
  // triggers the single message expected below.
  c.AddFile("files/gui/spare.T3G", Gui(), tcfwriter::Packing::Lzma);
  WriteBundle("data.tcf", c.Build());
  testkit::LogCapture log;
  Start();
  EXPECT_EQ(log.Count("More than one gui in packfile"), 1);
  EXPECT_FALSE(log.Contains("Cant find"));
  // Main.t3g was added with a capital; the stored name is lower case.
  EXPECT_STREQ(tvAppState.guiName, "files/gui/main.t3g");
  EXPECT_NE(tvGuiDefinition, nullptr);
  EXPECT_EQ(tvGui_StateTable(), tvStateTable);
}

}  // namespace
