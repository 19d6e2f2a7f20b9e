// The model loading service's request counts over a writer-built bundle of two models.
#include "render/mdlservice.h"

#include "engine/mem.h"
#include "engine/xfile.h"
#include "gui/gui.h"
#include "guiwriter/guiwriter.h"
#include "modelwriter/modelwriter.h"
#include "render/mdlbuild.h"
#include "render/mdlfile.h"
#include "render/mdlformat.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"
#include "render/xfiletex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Fixture that packs two model folders, coin and gem, into a container and loads a definition
// naming both models. TearDown compares the model pool's free bytes with the figure SetUp took
// before loading anything, so a test that leaves memory behind fails there even when its own
// checks pass.
class MdlService : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!tvMem_MainPool()) testkit::InitEngineServices(64u << 20);
  }
  void SetUp() override {
    tvMdlSettings = MdlSettings{};
    free_ = tvMem_PoolStats(tvMdl_Pool()).freeBytes;
    tvXFile_Init();
    modelwriter::Model coin;
    coin.nodes = {{"root", "", -1, modelwriter::kIdentity, {}, {}},
                  {"coin", "coin_coin.msh", -1, modelwriter::kIdentity, {}, {{"fx_incremental", 1.0f}}},
                  {"rim", "", 0, modelwriter::kIdentity, {}, {}}};
    modelwriter::Anim spin = modelwriter::SampleAnim(4);
    // The copy keeps the sample's node name while channel 0 becomes "rim", so the file holds rim
    // before coin. SetUpJoinsTheFolder expects coin first, which shows that set-up reorders the
    // channels.
    spin.channels.push_back(spin.channels[0]);
    spin.channels[0].node = "rim";
    // One name for each outcome: "frown" is a target of the face mesh, "bad" lacks the word
    // "morph", and "wink" is well formed but names no target of that mesh.
    spin.morphs = {{"coin_face",
                    {{"face_morph_frown", {0, 1, 0, 1}}, {"bad", {0, 0, 0, 0}}, {"face_morph_wink", {0, 0, 0, 0}}}}};
    modelwriter::Anim wave = modelwriter::SampleAnim(4);
    // With a channel for rim alone, wave has one fewer than the two (nodes - 1) that set-up pads
    // to.
    wave.channels[0].node = "rim";
    modelwriter::Mesh textured = modelwriter::SampleMesh();
    // Each path ends at a different step of the texture search: the first is found as written,
    // "gold.png" in the shared folder, "x/own.png" in the mesh's folder once its directory is
    // dropped, and "nope.png" nowhere, which gives the blank.
    textured.groups[0].textures = {"tex/coin.png", "gold.png", "x/own.png", "nope.png"};
    modelwriter::Mesh face = modelwriter::SampleMesh();
    face.morphTargets = {"smile", "frown"};
    modelwriter::Model gem;
    gem.nodes = {{"root", "", -1, modelwriter::kIdentity, {}, {}}};
    tcfwriter::Container c;
    const modelwriter::Bytes mesh = modelwriter::SampleMesh().Build();
    c.AddFile("files/mdl/coin/coin.bdl", coin.Build());
    c.AddFile("files/mdl/coin/coin_coin.bsh", textured.Build());
    c.AddFile("files/mdl/coin/coin_coinlod1_.bsh", mesh);
    c.AddFile("files/mdl/coin/coin_face.bsh", face.Build());
    c.AddFile("files/mdl/coin/coin_spin.bnm", spin.Build());
    c.AddFile("files/mdl/coin/coin_wave.bnm", wave.Build());
    for (const char* t : {"files/tex/coin.png", "files/mdl/textures/gold.png", "files/mdl/coin/own.png",
                          "files/tex/a_blank.tga"})
      c.AddStored(t, modelwriter::Bytes(16, 0));
    c.AddFile("files/mdl/coin/coin_p.bpn", modelwriter::Bpn({1}));
    c.AddFile("files/mdl/gem/gem.bdl", gem.Build());
    c.AddFile("files/mdl/gem/gem_bad.bsh", modelwriter::Bytes(50, 1));  // refused, never kept
    modelwriter::Mesh green = modelwriter::SampleMesh();
    green.groups[0].material = "Green";
    c.AddFile("files/mdl/gem/gem_green.bsh", green.Build());
    image_ = c.Build();
    ASSERT_TRUE(testkit::MountContainer(image_));
    tvXFile_BuildTextureIndex();
    guiwriter::Definition g;
    g.Add(1, -1);
    g.AddModel("mdl/coin/coin.bdl");
    g.AddModel("mdl/gem/gem.bdl");
    ASSERT_TRUE(testkit::LoadGui(g.Build()));
    // The container has to be mounted by now, since the model names are looked up in the file
    // table. Coin was added first, so it is model 0 and gem is model 1.
    tvGui_ResolveFileIndices();
  }
  void TearDown() override {
    // Releases the models while the definition is still loaded, because the request counts live in
    // its model records, and before the file table that holds the loaded files' handles is
    // initialised again.
    tvMdl_Service("KILL", 0);
    tvGui_Unload();
    tvXFile_Init();
    EXPECT_EQ(tvMem_PoolStats(tvMdl_Pool()).freeBytes, free_);
  }
  // The request count is the byte at offset 4 of the model's record, read raw here.
  static int Count(int model) { return reinterpret_cast<uint8_t*>(&tvGuiDefinition->models[model])[4]; }
  // A name that isn't in the file table gives false, just like a listed file with no loaded data,
  // so a false result doesn't prove that the file exists.
  static bool Loaded(const char* name) {
    int32_t i = tvXFile_FindIndex(name);
    return i >= 0 && tvFileTable.entries[i].loadedData != 0;
  }
  std::vector<uint8_t> image_;
  uint32_t free_ = 0;
};

// Counts move by one per request; the files load at 0 -> 1 and go at 1 -> 0.
TEST_F(MdlService, CountsLoadAndReleaseTheFolders) {
  // The steps build on each other, so the counts are running totals and the order matters. Coin
  // goes 1, 2, 3 when it is named by file, by folder in another letter case and by the shared
  // prefix. One release takes it to 2, "KILL" drops it straight to 0, and the last row shows that
  // loading works again afterwards.
  struct Step {
    const char* name;
    int keep;
    int coin, gem;
    bool coinLoaded, gemLoaded;
  } steps[] = {
      {"MDL/coin/coin.bdl", 1, 1, 0, true, false},
      {"mdl/COIN", 1, 2, 0, true, false},
      {"mdl/", 1, 3, 1, true, true},  // a folder prefix covers both
      {"SKIP", 1, 3, 1, true, true},
      {"mdl/gem/gem.bdl", 0, 3, 0, true, false},
      {"mdl/gem/gem.bdl", 0, 3, 0, true, false},  // never below 0
      {"mdl/coin/coin.bdl", 0, 2, 0, true, false},
      {"KILL", 0, 0, 0, false, false},
      {"mdl/coin", 1, 1, 0, true, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.name) + " keep " + std::to_string(s.keep));
    tvMdl_Request(s.name, s.keep);
    EXPECT_EQ(Count(0), s.coin);
    EXPECT_EQ(Count(1), s.gem);
    for (const char* f : {"files/mdl/coin/coin.bdl", "files/mdl/coin/coin_coin.bsh", "files/mdl/coin/coin_spin.bnm",
                          "files/mdl/coin/coin_wave.bnm", "files/mdl/coin/coin_p.bpn"})
      EXPECT_EQ(Loaded(f), s.coinLoaded) << f;
    EXPECT_EQ(Loaded("files/mdl/gem/gem.bdl"), s.gemLoaded);
    EXPECT_FALSE(Loaded("files/mdl/gem/gem_bad.bsh"));
    EXPECT_FALSE(Loaded("files/mdl/coin/coin_coinlod1_.bsh"));  // attached to its mesh instead
  }
}

// The content reset rebuilds the file table, where the loaded files' handles live: the
// requested models go before it and load again after it, with their counts; nothing leaks
// (the pool check of TearDown).
TEST_F(MdlService, RequestedModelsComeBackAfterTheTableIsRebuilt) {
  tvMdl_Request("mdl/coin/coin.bdl", 1);
  ASSERT_TRUE(Loaded("files/mdl/coin/coin.bdl"));
  tvMdl_UnloadForReset();
  EXPECT_FALSE(Loaded("files/mdl/coin/coin.bdl"));
  // Fetched while the old table still stands, as the lookup goes through the entries that the
  // reset is about to discard.
  TcfContainer* mounted = tvXFile_FindEntry("files/mdl/coin/coin.bdl")->container;
  tvXFile_ResetTable();
  tvXFile_AllocTable(tvTcf_EntryCount(mounted));
  tvXFile_AddContainer(mounted);
  // File indices belong to one build of the table, so the model records are resolved against the
  // new one before the reload uses them.
  tvGui_ResolveFileIndices();
  tvMdl_ReloadAfterReset();
  EXPECT_EQ(Count(0), 1);
  EXPECT_EQ(Count(1), 0);
  EXPECT_NE(tvMdl_LoadedModel(tvGuiDefinition->models[0].fileIndex), nullptr);
  EXPECT_TRUE(Loaded("files/mdl/coin/coin_coin.bsh"));
  EXPECT_FALSE(Loaded("files/mdl/gem/gem.bdl"));
  // Still one request: the next release lets the files go.
  tvMdl_Request("mdl/coin/coin.bdl", 0);
  EXPECT_FALSE(Loaded("files/mdl/coin/coin.bdl"));
}

// A loaded mesh carries its level of detail; the description is reachable by file index.
TEST_F(MdlService, LoadedMeshesCarryTheirLevels) {
  tvMdl_Request("mdl/coin/coin.bdl", 1);
  MeshFile* mesh = tvMdl_LoadedMesh(tvXFile_FindIndex("files/mdl/coin/coin_coin.bsh"));
  ASSERT_NE(mesh, nullptr);
  EXPECT_NE(mesh->lod[0], nullptr);
  ModelFile* model = tvMdl_LoadedModel(tvXFile_FindIndex("files/mdl/coin/coin.bdl"));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(tvModelFile_NodeCount(model), 3u);
}

namespace fmt = mdlfmt;

// Channel records start at the offset stored in the header and lie kChannelBytes apart, each
// opening with its zero-terminated name. The caller must keep c below the channel count, as
// nothing is checked here.
const char* ChannelName(const uint8_t* anim, uint32_t c) {
  return reinterpret_cast<const char*>(anim + tvMdl_U32(anim, fmt::kAnimChannelRef) + c * fmt::kChannelBytes);
}
// Here at is a byte offset within channel c; memcpy reads the word without needing it to be
// aligned in the block.
int16_t ChannelWord(const uint8_t* anim, uint32_t c, uint32_t at) {
  int16_t v;
  memcpy(&v, anim + tvMdl_U32(anim, fmt::kAnimChannelRef) + c * fmt::kChannelBytes + at, 2);
  return v;
}

// The set-up joins the folder: lists, node meshes, channel order with padding, relative
// links, morph targets and the texture fallbacks.
TEST_F(MdlService, SetUpJoinsTheFolder) {
  // Has to be in place before the request, because the morph messages checked at the end are
  // logged during set-up.
  testkit::LogCapture log;
  tvMdl_Request("mdl/coin/coin.bdl", 1);
  ModelFile* model = tvMdl_LoadedModel(tvXFile_FindIndex("files/mdl/coin/coin.bdl"));
  ASSERT_NE(model, nullptr);
  const uint8_t* b = model->block;
  EXPECT_EQ(tvMdl_U32(b, fmt::kMdlAnimCount), 2u);
  EXPECT_EQ(tvMdl_U32(b, fmt::kMdlMeshCount), 3u);  // the level file is listed, never read alone
  EXPECT_EQ(tvMdl_U32(b, fmt::kMdlBpnCount), 1u);
  EXPECT_EQ(tvMdl_I32(b, tvModelFile_NodeAt(model, 0) + fmt::kNodeMeshFile), -1);
  // The node names coin_coin.msh while the container holds coin_coin.bsh, so the link has to cross
  // the two extensions.
  EXPECT_EQ(tvMdl_I32(b, tvModelFile_NodeAt(model, 1) + fmt::kNodeMeshFile),
            tvXFile_FindIndex("files/mdl/coin/coin_coin.bsh"));
  EXPECT_EQ(tvMdl_I32(b, tvModelFile_NodeAt(model, 2) + fmt::kNodeMeshFile), -1);
  // Textures: own path, the shared textures folder, the mesh's folder, then the blank.
  std::vector<int32_t> expected;
  for (const char* t : {"files/tex/coin.png", "files/mdl/textures/gold.png", "files/mdl/coin/own.png",
                        "files/tex/a_blank.tga"})
    expected.push_back(tvFileTable.entries[tvXFile_FindIndex(t)].textureSlot);
  ASSERT_EQ(tvMdl_U32(b, fmt::kMdlTextureCount), 4u);
  // The list holds texture slots in the order of the mesh's texture paths. The count asserted
  // above keeps this read of four entries in range.
  EXPECT_EQ(std::vector<int32_t>(static_cast<int32_t*>(model->lists[0]), static_cast<int32_t*>(model->lists[0]) + 4),
            expected);
  // Expected links after the reorder. In spin, rim is channel 1 with parent 0 and node 2. In wave,
  // coin has no channel, so slot 0 is nameless padding with both links at -1, and rim's parent
  // becomes -1 too.
  struct AnimCase {
    const char* file;
    const char* names[2];
    int16_t parent[2], node[2];
  } anims[] = {
      {"files/mdl/coin/coin_spin.bnm", {"coin", "rim"}, {-1, 0}, {1, 2}},
      {"files/mdl/coin/coin_wave.bnm", {"", "rim"}, {-1, -1}, {-1, 2}},  // padded to nodes - 1
  };
  for (const AnimCase& c : anims) {
    SCOPED_TRACE(c.file);
    int32_t index = tvXFile_FindIndex(c.file);
    ASSERT_GE(index, 0);
    // Reach the animation through the model's list: its file index is listed.
    const int32_t* list = static_cast<int32_t*>(model->lists[1]);
    EXPECT_TRUE(list[0] == index || list[1] == index);
    AnimFile* a = tvMdl_LoadedAnim(index);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(tvMdl_U32(a->block, fmt::kAnimChannelCount), 2u);
    for (uint32_t ch = 0; ch < 2; ++ch) {
      EXPECT_STREQ(ChannelName(a->block, ch), c.names[ch]);
      EXPECT_EQ(ChannelWord(a->block, ch, fmt::kChanParent), c.parent[ch]) << ch;
      EXPECT_EQ(ChannelWord(a->block, ch, fmt::kChanNode), c.node[ch]) << ch;
    }
  }
  AnimFile* spin = tvMdl_LoadedAnim(tvXFile_FindIndex("files/mdl/coin/coin_spin.bnm"));
  uint32_t record = tvMdl_U32(spin->block, fmt::kAnimMorphRef);
  // Follows the offsets from the morph record to its first channel and reads the target there:
  // "frown" is second in {"smile", "frown"}, hence 1.
  EXPECT_EQ(tvMdl_U32(spin->block, tvMdl_U32(spin->block, record + fmt::kMorphChannelRef) + fmt::kMorphTarget), 1u);
  EXPECT_TRUE(log.Contains("Cant find 'morph' in channelname"));
  // Morph channels count from 0, so wink, the third, is reported as 2.
  EXPECT_TRUE(log.Contains("cant find morph name wink in mesh files/mdl/coin/coin_face.bsh chan 2"));
}

// A pass reads the meshes with their buffers and ends by smoothing and building the green
// groups it queued.
TEST_F(MdlService, PassBuildsBuffersAndFinishesTheGreenQueue) {
  tvMdl_Request("mdl/", 1);
  // An empty queue straight after the request shows that the green group was finished within the
  // same pass and not left for a later one.
  EXPECT_EQ(tvMesh_QueuedCount(), 0);
  for (const char* name : {"files/mdl/gem/gem_green.bsh", "files/mdl/coin/coin_face.bsh"}) {
    SCOPED_TRACE(name);
    MeshFile* m = tvMdl_LoadedMesh(tvXFile_FindIndex(name));
    ASSERT_NE(m, nullptr);
    const uint32_t group = tvMdl_U32(m->block, mdlfmt::kMeshGroupRef);
    // The face mesh goes through the same pass and keeps 0, so smoothing is tied to the green
    // group.
    EXPECT_EQ(m->block[group + mdlfmt::kGroupSmoothed], strstr(name, "green") ? 1 : 0);
    const uint32_t subs = tvMdl_U32(m->block, group + mdlfmt::kGroupSubMeshRef);
    for (uint32_t s = 0; s < 2; ++s) EXPECT_NE(tvMesh_SubMeshBuffer(m, subs + s * mdlfmt::kSubMeshBytes), nullptr);
  }
}

}  // namespace
