/*
 * Checks how texture slots are built from the file table and tied to the GUI's texture list. One
 * test mounts a container, edits some entries and checks the slots' order, flags and copied
 * fields; the other adds a pack file after the first build and checks the table that registration
 * rebuilds. File entries, slots and list ids are separate numberings, joined by fileIndex,
 * textureSlot and guiIndex.
 */
#include "render/xfiletex.h"

#include "engine/xfile.h"

#include "engine/doc.h"
#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/loader.h"
#include "engine/mem.h"
#include "engine/settings.h"
#include "engine/sys.h"
#include "gui/check.h"
#include "gui/gui.h"
#include "guiwriter/guiwriter.h"
#include "HOST/paths.h"
#include "render/tex.h"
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

// The renderer's texture table is built from the file table.
TEST_F(XFile, TextureIndexGivesImageEntriesSlotsInTableOrder) {
  tcfwriter::Container c;
  const char* names[] = {"files/tex/cache/icons/a.png", "files/readme.txt",       "files/tex/A_BLANK.TGA",
                         "files/tex/system7/b.jpg",     "files/tex/cache/big.bmp", "files/tex/a_purple.tga",
                         "files/tex/other.png",         "files/tex/c.webp"};
  for (const char* name : names) c.AddFile(name, Bytes{1, 2, 3});
  MountAsStartUp(c);
  // These fields must be set before the build, which reads them: height 256 and hValue 3 turn up
  // in slot 4, and big.bmp loses its cached flag although it lies in the cache folder.
  tvXFile_FindEntry("files/tex/cache/big.bmp")->width = 512;  // too large to keep
  tvXFile_FindEntry("files/tex/a_purple.tga")->height = 256;
  tvXFile_FindEntry("files/tex/a_purple.tga")->hValue = 3;
  tvXFile_BuildTextureIndex();
  // Skipped files leave no gap: readme.txt is second in the container, so A_BLANK.TGA, the third,
  // gets slot 1. Names are expected in lower case though the container was given capitals.
  struct Slot {
    const char* name;
    uint8_t plain, cached;
  } slots[] = {{"files/tex/cache/icons/a.png", 1, 1}, {"files/tex/a_blank.tga", 1, 1},
               {"files/tex/system7/b.jpg", 0, 0},     {"files/tex/cache/big.bmp", 1, 0},
               {"files/tex/a_purple.tga", 1, 1},      {"files/tex/other.png", 1, 0}};
  ASSERT_EQ(tvTextures.count, static_cast<int32_t>(std::size(slots)));
  for (int32_t i = 0; i < tvTextures.count; ++i) {
    SCOPED_TRACE(slots[i].name);
    const TextureSlot* s = tvTex_SlotRecord(i);
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(tvXFile_EntryName(s->fileIndex), slots[i].name);
    // The link must hold both ways: the slot names its file entry and that entry names the slot.
    EXPECT_EQ(tvFileTable.entries[s->fileIndex].textureSlot, i);
    EXPECT_EQ(s->plainFlag, slots[i].plain);
    EXPECT_EQ(s->cachedFlag, slots[i].cached);
    EXPECT_EQ(s->flagC, 32);
    EXPECT_EQ(s->flagD, 0);
  }
  EXPECT_EQ(tvTex_SlotRecord(4)->height, 256);
  EXPECT_EQ(tvTex_SlotRecord(4)->hValue, 3);
  // No slot is -1, because 0 is a valid slot.
  EXPECT_EQ(tvXFile_FindEntry("files/readme.txt")->textureSlot, -1);
  EXPECT_EQ(tvXFile_FindEntry("files/tex/c.webp")->textureSlot, -1);
  EXPECT_EQ(tvTex_SlotRecord(tvTextures.count), nullptr);
}

// A pack registration gives the new texture a slot of the rebuilt table, linked to its new
// list entry, and lets preloading start again.
TEST_F(XFile, PackRegistrationRebuildsAndLinksTheSlots) {
  tvXFile_AllocTable(4);
  ASSERT_GE(tvXFile_AddEntry(kFileInContainer, nullptr, -1, "files/tex/a.png", 0), 0);
  tvXFile_BuildTextureIndex();  // installs drawing's side of the registration
  guiwriter::Definition d;
  d.Add(1, -1);
  d.AddTexture("tex/a.png");
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  ASSERT_EQ(tvTextures.count, 1);
  // A mark on the old slot, to tell a rebuilt table from one extended in place.
  tvTex_SlotRecord(0)->halve = 1;
  const int32_t pack = tvXFile_AddEntry(kFileInPack, nullptr, -1, "files/tex/new.png", 0);
  ASSERT_GE(pack, 0);
  // Cleared first, so that reading 1 afterwards shows the registration set it.
  tvLoader.enable.store(0.0f);

  tvGui_RegisterPackAssets();
  ASSERT_EQ(tvTextures.count, 2);
  EXPECT_EQ(tvTex_SlotRecord(0)->halve, 0);  // a fresh table: the game marks its preloads again
  // List names lack the file table's files/ prefix. The definition's tex/a.png holds id 0, so the
  // new texture follows as 1.
  const int32_t id = tvTex_FindByName("tex/new.png");
  ASSERT_EQ(id, 1);
  const TextureSlot* s = tvTex_RecordForId(id);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->fileIndex, pack);
  EXPECT_EQ(s->guiIndex, id);
  EXPECT_EQ(tvTex_RecordForId(0)->guiIndex, 0);
  EXPECT_EQ(tvLoader.enable.load(), 1.0f);
  tvLoader.enable.store(0.0f);
  tvGui_Unload();
}

}  // namespace
