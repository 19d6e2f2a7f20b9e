/*
 * Builds GUI definition files in memory with guiwriter, feeds them to the loader and checks the
 * global state it leaves: tvGuiDefinition, tvObjectTable and the count of handles in use. Good
 * files must give the tables, payloads and reset run-time fields; damaged ones must be refused
 * with a log line, leaving both globals null and the handle count as it was. Some tests edit the
 * loaded definition in place to reach the linear name search or the registration of pack assets,
 * so those steps depend on their order.
 */
#include "engine/handler.h"
#include "engine/util.h"
#include "engine/xfile.h"
#include "gui/check.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "render/mdlservice.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The loaded definition is global, so each test unloads it afterwards. Tests that have already
// unloaded, or whose load was refused, reach TearDown with nothing loaded, and the unload has to
// cope with that.
class GuiLoadTest : public ::testing::Test {
 protected:
  void SetUp() override { testkit::InitEngineServices(); }
  void TearDown() override { tvGui_Unload(); }
};

// Follows one complete load and unload. The handle count is taken before the load, must be higher
// while the texts and payloads are held, and must return to the same figure after the unload,
// which shows a leak without knowing how many handles the sample needs.
TEST_F(GuiLoadTest, SampleLoadsWithTablesPayloadsAndTexts) {
  guiwriter::Definition d = guiwriter::SampleDefinition();
  int32_t handlesBefore = tvGui_HandlesInUse();
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  const GuiDefinition* g = tvGuiDefinition;
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->objectCount, d.Count());
  EXPECT_EQ(g->instanceSlots, 16);
  EXPECT_EQ(g->textureCount, 2);
  EXPECT_EQ(g->fontCount, 1);
  EXPECT_EQ(g->modelCount, 1);
  EXPECT_STREQ(g->textures[0].name, "gui/logo.png");
  EXPECT_STREQ(g->textures[1].name, "gui/button.png");
  EXPECT_STREQ(g->fonts[0].name, "fnt/main.t3t");
  EXPECT_STREQ(g->models[0].name, "mdl/flag.mdl");
  EXPECT_EQ(g->textures[0].fileIndex, -1);  // no file table in this test
  for (int32_t id = 0; id < d.Count(); ++id) {
    // This has to be an ASSERT, because the next line dereferences the entry.
    ASSERT_NE(tvObjectTable[id], nullptr) << id;
    EXPECT_EQ(tvObjectTable[id]->type, d.Record(id)[0]) << id;
  }
  // The 16 instance slots follow the definition's own objects in the same table and stay null
  // until something is instanced into them.
  for (int32_t id = d.Count(); id < d.Count() + 16; ++id) EXPECT_EQ(tvObjectTable[id], nullptr) << id;
  EXPECT_EQ(g->inverseSlots, 512);
  // A tag of -1 marks a slot as empty; 0 would not do, since it is a valid object id.
  for (int32_t i = 0; i < 512; ++i) ASSERT_EQ(g->inverseTags[i], -1);

  EXPECT_STREQ(tvObj_Text(tvObjectTable[3]), "[#ffffffff]Tee off");
  const float* values = tvObj_CurveValues(tvObjectTable[5]);
  ASSERT_NE(values, nullptr);
  EXPECT_EQ(values[1], 0.5f);
  EXPECT_NE(tvObj_CurveKeys(tvObjectTable[5]), nullptr);
  PathCurve path = tvObj_PathCurve(tvObjectTable[6]);
  ASSERT_EQ(path.pointCount, 3);
  EXPECT_EQ(path.points[1].x, 100.0f);
  EXPECT_NE(path.lengthTable, nullptr);
  // The exact length depends on how the curve is sampled, so only a lower bound is checked.
  EXPECT_GT(path.totalLength, 200.0f);
  EXPECT_GT(tvGui_HandlesInUse(), handlesBefore);

  tvGui_Unload();
  EXPECT_EQ(tvGuiDefinition, nullptr);
  EXPECT_EQ(tvObjectTable, nullptr);
  EXPECT_EQ(tvGui_HandlesInUse(), handlesBefore);  // texts and payload copies freed
}

// Curve, path and curve payloads lie in the file in id order, not grouped by type. A loader that
// read both curves before the path would take the path's bytes for b's values, so b's 3.0 and its
// last key byte, 9 at index 27, prove that the read position is right after each payload. The text
// object was given no string and must still yield an empty one.
TEST_F(GuiLoadTest, PayloadsInterleaveInIdOrderAndEmptyTextIsNotNull) {
  guiwriter::Definition d;
  d.Add(1, -1);
  int32_t a = d.Add(13, 0);
  int32_t p = d.Add(14, 0);
  int32_t b = d.Add(13, 0);
  int32_t t = d.Add(4, 0);
  d.SetCurve(a, {1.0f}, {});
  d.SetPath(p, {{7, 0, 0, 0}, {8, 0, 0, 0}});
  d.SetCurve(b, {2.0f, 3.0f}, {std::vector<uint8_t>(28, 9)});
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  EXPECT_EQ(tvObj_CurveValues(tvObjectTable[a])[0], 1.0f);
  EXPECT_EQ(tvObj_PathCurve(tvObjectTable[p]).points[0].x, 7.0f);
  EXPECT_EQ(tvObj_CurveValues(tvObjectTable[b])[1], 3.0f);
  EXPECT_EQ(tvObj_CurveKeys(tvObjectTable[b])[27], 9);
  ASSERT_NE(tvObj_Text(tvObjectTable[t]), nullptr);
  EXPECT_STREQ(tvObj_Text(tvObjectTable[t]), "");
}

// Each run-time field is filled with junk in the file, and the load must overwrite it with its
// starting value. Most go to 0, but the image's halfword at 56 and the model's word at 72 go to
// -1, and the emitter's float at 64 goes to 1.0. The mesh words at 112 and 116 are the control:
// they must keep the 9 from the file.
TEST_F(GuiLoadTest, LoadResetsRunTimeFields) {
  guiwriter::Definition d;
  d.Add(1, -1);
  int32_t img = d.Add(3, 0), txt = d.Add(4, 0), touch = d.Add(5, 0), em = d.Add(10, 0), mesh = d.Add(11, 0),
          mdl = d.Add(16, 0);
  d.Put16(img, 56, 7);
  d.Put16(txt, 56, 7);
  d.Put32(txt, 216, 1234);  // a stale handle from the packing tool
  d.Put32(touch, 56, 5);
  d.Put32(touch, 60, 5);
  for (uint32_t off : {72u, 76u, 152u, 376u, 384u, 392u}) d.Put32(em, off, 9);
  d.PutFloat(em, 64, 3.0f);
  for (uint32_t off : {104u, 108u, 112u, 116u, 160u, 164u, 168u, 172u, 176u, 180u}) d.Put32(mesh, off, 9);
  d.Put32(mdl, 72, 9);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  struct Case {
    int32_t id;
    uint32_t offset;
    int32_t expected;
  };
  float one = 1.0f;
  int32_t oneBits;
  // The table compares raw 32-bit words, so the float 1.0 is expected as its bit pattern.
  memcpy(&oneBits, &one, 4);
  const Case cases[] = {
      {img, 56, 0xFFFF}, {txt, 216, 0},     {touch, 56, 0}, {touch, 60, 0},   {em, 72, 0},    {em, 76, 0},
      {em, 152, 0},      {em, 376, 0},      {em, 384, 0},   {em, 392, 0},     {em, 64, oneBits},
      {mdl, 72, -1},
      // Mesh counts go with the arrays and the GL objects (pointer words of 8 bytes); the
      // draw range at +112 is the definition's own.
      {mesh, 104, 0},    {mesh, 108, 0},    {mesh, 160, 0}, {mesh, 164, 0},   {mesh, 168, 0}, {mesh, 172, 0},
      {mesh, 176, 0},    {mesh, 180, 0},    {mesh, 112, 9}, {mesh, 116, 9},
  };
  for (const Case& c : cases) {
    int32_t v = tvObj_Field<int32_t>(tvObjectTable[c.id], c.offset);
    // Offset 56 holds a 16-bit field in the image but a 32-bit one in the touch area. Reading 32
    // bits from the image would mix in the two bytes after the field, so it is read as a halfword
    // and widened without sign, turning -1 into 0xFFFF.
    if (c.offset == 56 && c.id != touch) v = static_cast<uint16_t>(tvObj_Field<int16_t>(tvObjectTable[c.id], 56));
    EXPECT_EQ(v, c.expected) << "object " << c.id << " +" << c.offset;
  }
  EXPECT_EQ(tvObj_Field<int16_t>(tvObjectTable[txt], 56), -1);
}

// Both ways of finding a name must agree, including on case, and both must answer -1 for an empty,
// null or unknown name.
TEST_F(GuiLoadTest, FindTextureByNameIgnoresCaseAndWorksWithoutIndex) {
  guiwriter::Definition d;
  d.Add(1, -1);
  for (const char* n : {"a.png", "gui/Bar.TGA", "c.jpg"}) d.AddTexture(n);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  ASSERT_NE(tvGuiDefinition->textureIndex, nullptr);
  struct Case {
    const char* name;
    int32_t expected;
  };
  const Case cases[] = {{"gui/bar.tga", 1}, {"A.PNG", 0}, {"c.jpg", 2}, {"", -1}, {nullptr, -1}, {"missing.png", -1}};
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases)
      EXPECT_EQ(tvGui_FindTexture(tvGuiDefinition, c.name), c.expected) << (c.name ? c.name : "null") << pass;
    tvHash_FreeIndex(tvGuiDefinition->textureIndex);  // second pass: the linear search
    // The pointer would dangle after the free; null is what sends the next lookups to the linear
    // search. The second time round, the free above is therefore called with null.
    tvGuiDefinition->textureIndex = nullptr;
  }
}

// A definition without names has null tables, not empty allocations, so code that walks them must
// go by the counts. Lookup and index building have to accept that state too.
TEST_F(GuiLoadTest, NoNamesGiveNullTables) {
  guiwriter::Definition d;
  d.Add(1, -1);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  EXPECT_EQ(tvGuiDefinition->textures, nullptr);
  EXPECT_EQ(tvGuiDefinition->fonts, nullptr);
  EXPECT_EQ(tvGuiDefinition->models, nullptr);
  EXPECT_EQ(tvGuiDefinition->textureIndex, nullptr);
  EXPECT_EQ(tvGui_FindTexture(tvGuiDefinition, "a.png"), -1);
  EXPECT_EQ(tvGui_BuildTextureIndex(), nullptr);
}

// Orders that leave the links a tree are logged and the load goes on.
TEST_F(GuiLoadTest, TreeOrderDamageIsLoggedAndLoadGoesOn) {
  struct Case {
    const char* name;
    std::function<void(guiwriter::Definition&)> damage;
    int lines;
    int32_t outside;  // an object the root does not reach, -1 none
  };
  const Case cases[] = {
      {"first child skips a record", [](guiwriter::Definition& d) { d.Put32(5, 52, 7); }, 1, 6},
      {"siblings out of id order",
       [](guiwriter::Definition& d) {
         d.Put32(5, 52, 7);
         d.Put32(7, 48, 6);
         d.Put32(6, 48, -1);
       },
       1, -1},
      {"an object outside the tree has a child in it",
       [](guiwriter::Definition& d) {
         d.Put32(5, 52, 7);
         d.Put32(6, 52, 1);
       },
       2, 6},
  };
  for (const Case& c : cases) {
    guiwriter::Definition d;
    // The tree before damage: root 0 has children 1 to 4, 4 has child 5, and 5 has children 6 and
    // 7. Offset 48 is the next sibling and 52 the first child. Pointing 5 at 7 leaves 6 unreached;
    // linking 7 on to 6 as well reaches everything again, but out of id order.
    d.Add(1, -1);
    for (int i = 0; i < 4; ++i) d.Add(1, 0);
    d.Add(1, 4);
    d.Add(1, 5);
    d.Add(1, 5);
    c.damage(d);
    testkit::LogCapture log;
    ASSERT_TRUE(testkit::LoadGui(d.Build())) << c.name;
    EXPECT_EQ(log.Count("Error in GUI - file corrupt"), c.lines) << c.name;
    // Comparing the total as well as the matching lines shows that nothing else was logged.
    EXPECT_EQ(static_cast<int>(log.Lines().size()), c.lines) << c.name;
    // Cut loose, so that a walk from it (a copy, say) cannot meet the tree's objects.
    if (const GuiObject* o = tvGui_Object(c.outside)) {
      EXPECT_EQ(o->parent, -1) << c.name;
      EXPECT_EQ(o->nextSibling, -1) << c.name;
      EXPECT_EQ(o->firstChild, -1) << c.name;
    }
    tvGui_Unload();
  }
}

// Links that are not a tree from the root would send the tree's walks round a loop or
// through an object many times: the file is refused with one line naming the object,
// and nothing stays loaded.
TEST_F(GuiLoadTest, LinksThatAreNotATreeAreRefusedWithOneLine) {
  // Each damaged file comes with the id of the object that the log line must name. The handle
  // count is compared per file, so a refusal that kept even one payload copy would show up under
  // that file's name.
  for (const guiwriter::DamagedTree& t : guiwriter::DamagedTrees(kHandlerSlots)) {
    SCOPED_TRACE(t.name);
    testkit::LogCapture log;
    int32_t handles = tvGui_HandlesInUse();
    EXPECT_FALSE(testkit::LoadGui(t.bytes));
    std::vector<std::string> lines = log.Lines();
    EXPECT_EQ(lines.size(), 1u);
    // The size check above does not stop the test, so an empty log must not be indexed here.
    const std::string line = lines.empty() ? "" : lines[0];
    // The space after the number matters: without it, object 1 would also match a line about
    // object 12.
    EXPECT_NE(line.find("GUI definition rejected: object " + std::to_string(t.object) + " "), std::string::npos)
        << line;
    EXPECT_EQ(tvGuiDefinition, nullptr);
    EXPECT_EQ(tvObjectTable, nullptr);
    EXPECT_EQ(tvGui_HandlesInUse(), handles);
  }
}

// Depth is no reason to refuse: the walks are iterative (see tree_walk_test).
TEST_F(GuiLoadTest, TheDeepestChainTheIdsAllowLoads) {
  // The chain has as many objects as there are handler slots, the highest count the loader takes;
  // the rejection table shows one more being refused.
  testkit::LogCapture log;
  EXPECT_TRUE(testkit::LoadGui(guiwriter::Chain(kHandlerSlots).Build()));
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GuiLoadTest, RejectionTable) {
  using Bytes = std::vector<uint8_t>;
  guiwriter::Definition base = guiwriter::SampleDefinition();
  const Bytes good = base.Build();
  // Objects 5, 6 and 3 of the sample are its curve, path and text. Patches are written relative to
  // these record offsets, so they stay on the right fields if earlier records change size.
  const uint32_t curve = base.RecordOffset(5), path = base.RecordOffset(6), text = base.RecordOffset(3);
  const uint32_t strings = base.StringBlockOffset();
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    // A fragment of the expected log line, enough to show that the intended check refused the file
    // and not a different one that happened to fail first.
    const char* logged;
  };
  // Some numbers are picked to defeat careless size sums: 0x3FFFFFFF values of 4 bytes make
  // 0xFFFFFFFC, which is -4 as a signed 32-bit number and would pass a naive comparison with the
  // file size. The last row raises the model count from 1 to 2, so the string block ends one name
  // short.
  const Case cases[] = {
      {"empty file", [](Bytes& b) { b.clear(); }, "file shorter than its header"},
      {"short header", [](Bytes& b) { b.resize(100); }, "file shorter than its header"},
      {"header size", [](Bytes& b) { guiwriter::Patch32(b, 0, 164); }, "header size is not 168"},
      {"no objects", [](Bytes& b) { guiwriter::Patch32(b, 4, 0); }, "object count out of range"},
      {"negative count", [](Bytes& b) { guiwriter::Patch32(b, 4, -3); }, "object count out of range"},
      {"count above table", [](Bytes& b) { guiwriter::Patch32(b, 4, kHandlerSlots + 1); }, "object count out of range"},
      {"count past file", [](Bytes& b) { guiwriter::Patch32(b, 4, 400); }, "object record"},
      {"negative instances", [](Bytes& b) { guiwriter::Patch32(b, 48, -1); }, "instance slot count"},
      {"too many instances", [](Bytes& b) { guiwriter::Patch32(b, 48, kStateSlots); }, "instance slot count"},
      {"negative per-frame", [](Bytes& b) { guiwriter::Patch32(b, 40, -1); }, "per-frame list capacity"},
      {"negative textures", [](Bytes& b) { guiwriter::Patch32(b, 28, -1); }, "texture, font or model count"},
      {"huge fonts", [](Bytes& b) { guiwriter::Patch32(b, 32, 0x7FFFFFFF); }, "texture, font or model count"},
      {"unknown type", [&](Bytes& b) { b[text] = 21; }, "object record of unknown type"},
      {"type zero", [&](Bytes& b) { b[text] = 0; }, "object record of unknown type"},
      {"records cut", [&](Bytes& b) { b.resize(path + 40); }, "object records run past"},
      {"parent out of range", [&](Bytes& b) { guiwriter::Patch32(b, text + 44, 999); }, "object link out of range"},
      {"sibling below -1", [&](Bytes& b) { guiwriter::Patch32(b, text + 48, -2); }, "object link out of range"},
      {"child out of range", [&](Bytes& b) { guiwriter::Patch32(b, text + 52, 9); }, "object link out of range"},
      {"negative values", [&](Bytes& b) { guiwriter::Patch32(b, curve + 56, -1); }, "curve value or key count"},
      {"negative keys", [&](Bytes& b) { guiwriter::Patch32(b, curve + 88, -1); }, "curve value or key count"},
      {"values past file", [&](Bytes& b) { guiwriter::Patch32(b, curve + 56, 0x3FFFFFFF); }, "payloads run past"},
      {"negative points", [&](Bytes& b) { guiwriter::Patch32(b, path + 56, -5); }, "path point count"},
      {"points past file", [&](Bytes& b) { guiwriter::Patch32(b, path + 56, 1000); }, "payloads run past"},
      {"strings cut", [&](Bytes& b) { b.resize(strings + 5); }, "string block runs past"},
      {"last NUL missing", [](Bytes& b) { b.back() = 'x'; }, "string block runs past"},
      {"one name too many", [](Bytes& b) { guiwriter::Patch32(b, 36, 2); }, "string block runs past"},
  };
  for (const Case& c : cases) {
    // Damage goes into a fresh copy, so rows do not add up and good stays intact for the final
    // load.
    Bytes b = good;
    c.damage(b);
    testkit::LogCapture log;
    int32_t handles = tvGui_HandlesInUse();
    EXPECT_FALSE(testkit::LoadGui(b)) << c.name;
    EXPECT_TRUE(log.Contains("GUI definition rejected")) << c.name;
    EXPECT_TRUE(log.Contains(c.logged)) << c.name << ": " << (log.Lines().empty() ? "" : log.Lines().back());
    EXPECT_EQ(tvGuiDefinition, nullptr) << c.name;
    EXPECT_EQ(tvObjectTable, nullptr) << c.name;
    EXPECT_EQ(tvGui_HandlesInUse(), handles) << c.name;
  }
  // The undamaged file still loads after all that.
  EXPECT_TRUE(testkit::LoadGui(good));
}

// The loads follow one another without an unload, so each must release what the previous one held.
// Otherwise the single unload at the end would leave two definitions' worth of handles in use.
TEST_F(GuiLoadTest, ReloadReplacesTheDefinition) {
  guiwriter::Definition d = guiwriter::SampleDefinition();
  int32_t handles = tvGui_HandlesInUse();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(testkit::LoadGui(d.Build()));
  tvGui_Unload();
  EXPECT_EQ(tvGui_HandlesInUse(), handles);
}

// Types 1 to 20 have a size; 0 and 21 are the values just outside and must give 0 and a log line.
// The writer's own size table is held to the same figures, since the test files are only valid
// while both agree. The t <= 20 guard keeps the lookup inside the array.
TEST_F(GuiLoadTest, RecordSizeByType) {
  const int32_t sizes[21] = {0, 56, 168, 208, 232, 104, 112, 56, 56, 400, 400, 200, 56, 112, 88, 368, 112, 88, 104, 376, 440};
  for (int t = 0; t <= 21; ++t) {
    uint8_t record[1] = {static_cast<uint8_t>(t)};
    testkit::LogCapture log;
    EXPECT_EQ(tvGui_RecordSize(record), t <= 20 ? sizes[t] : 0) << t;
    EXPECT_EQ(log.Contains("Missing obj type in get tight size"), t == 0 || t == 21) << t;
    EXPECT_EQ(guiwriter::RecordSize(static_cast<uint8_t>(t)), t <= 20 ? sizes[t] : 0) << t;
  }
}

namespace pack {
// The hooks are plain functions without a context argument, so they leave their trace in this
// global. Each entry records the texture count at the moment of the call, which shows both the
// order and the state the hook saw.
std::vector<std::string> g_steps;
void Before() { g_steps.push_back("before:" + std::to_string(tvGuiDefinition->textureCount)); }
void After() {
  // Drawing's rebuild sees the grown lists with their file indices already resolved.
  const GuiDefinition* g = tvGuiDefinition;
  g_steps.push_back("after:" + std::to_string(g->textureCount) + ":" +
                    std::to_string(g->textures[g->textureCount - 1].fileIndex));
}
}  // namespace pack

// A pack's new textures and models join the lists once; names already listed, second dots
// and other extensions do not; the name index and the file indices follow.
TEST_F(GuiLoadTest, PackAssetsJoinTheListsOnceAndAreFoundByName) {
  // The table is sized for exactly the seven pack files and the one built-in file added below.
  tvXFile_Init();
  tvXFile_AllocTable(8);
  const char* files[] = {"files/tex/old.png",   "files/tex/New.TGA",  "files/tex/two.dots.png",
                         "files/mdl/coin.mdl",  "files/mdl/Flag.bdl", "files/snd/tone.wav",
                         "files/tex/plain.jpg"};
  for (const char* f : files) ASSERT_GE(tvXFile_AddEntry(kFileInPack, nullptr, -1, f, 0), 0) << f;
  // A built-in file is no pack's.
  ASSERT_GE(tvXFile_AddEntry(kFileInContainer, nullptr, -1, "files/tex/built.png", 0), 0);

  guiwriter::Definition d;
  d.Add(1, -1);
  d.AddTexture("tex/OLD.png");
  d.AddModel("mdl/ball.mdl");
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  // The load already adds what the packs hold; drop it to see the registration do it.
  tvGuiDefinition->textureCount = 1;
  tvGuiDefinition->modelCount = 1;
  // The index still holds the names cut off by the smaller counts, so it is rebuilt before the
  // lookup below can miss them.
  tvGui_BuildTextureIndex();
  ASSERT_EQ(tvTex_FindByName("tex/New.tga"), -1);

  // The list is global, so entries from an earlier run of this test would break the comparison of
  // steps.
  pack::g_steps.clear();
  tvGui_SetPackReloadHooks(pack::Before, pack::After);
  tvGui_RegisterPackAssets();
  tvGui_RegisterPackAssets();  // a second run adds nothing
  tvGui_SetPackReloadHooks(nullptr, nullptr);

  const GuiDefinition* g = tvGuiDefinition;
  // Textures are the listed one plus New.TGA and plain.jpg; models are ball.mdl plus coin.mdl and
  // Flag.bdl. The pack's old.png matches tex/OLD.png without regard to case and so adds no entry.
  ASSERT_EQ(g->textureCount, 3);
  ASSERT_EQ(g->modelCount, 3);
  struct Case {
    const char* name;
    int32_t texture, model;
  };
  const Case cases[] = {{"tex/old.png", 0, -1},       {"TEX/NEW.tga", 1, -1},  {"tex/plain.jpg", 2, -1},
                        {"tex/two.dots.png", -1, -1}, {"mdl/COIN.mdl", -1, 1}, {"mdl/flag.bdl", -1, 2},
                        {"snd/tone.wav", -1, -1},     {"tex/built.png", -1, -1}};
  // Each name is looked up in both lists, so an asset filed under the wrong kind fails as well.
  for (const Case& c : cases) {
    EXPECT_EQ(tvTex_FindByName(c.name), c.texture) << c.name;
    EXPECT_EQ(tvMdl_FindByName(c.name), c.model) << c.name;
  }
  // The listed name gets the pack's file; a new entry names its own.
  ASSERT_GE(tvXFile_FindIndex("files/tex/old.png"), 0);
  EXPECT_EQ(g->textures[0].fileIndex, tvXFile_FindIndex("files/tex/old.png"));
  EXPECT_EQ(g->textures[1].fileIndex, tvXFile_FindIndex("files/tex/New.TGA"));
  EXPECT_EQ(g->models[2].fileIndex, tvXFile_FindIndex("files/mdl/Flag.bdl"));
  const std::string last = "after:3:" + std::to_string(tvXFile_FindIndex("files/tex/plain.jpg"));
  // Both hooks run on the second registration too, although it adds nothing: the count is 3 before
  // and after.
  EXPECT_EQ(pack::g_steps, (std::vector<std::string>{"before:1", last, "before:3", last}));
  // The file table outlives the definition, and the sample test expects a fileIndex of -1, which
  // holds only with no files registered.
  tvXFile_ResetTable();
}

}  // namespace
