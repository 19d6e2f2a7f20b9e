// The "ParticleDefinitions" table and the definition objects made from its files: rows
// by id, reloads that keep rows and objects, missing files, and paths that would leave
// the "FILES/" folder.
#include "game/data/particledefs.h"

#include "datawriter/datawriter.h"
#include "engine/blk.h"
#include "engine/doc.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/loadtables.h"
#include "gui/file.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/particle.h"
#include "guiwriter/guiwriter.h"
#include "particlewriter/particlewriter.h"
#include "testkit/logcapture.h"
#include "testkit/xfilefixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using datawriter::MakeRow;
using datawriter::Text;

constexpr int32_t kParent = kParticleDefinitionParent;
constexpr int32_t kAuthoredDef = kParent + 1;  // a definition of the GUI itself
// Kept small so that a reload which made new objects would soon run out of slots, and so that a
// freed slot can be won back within a few allocations.
constexpr int32_t kSlots = 16;

// Gives each test a GUI whose nodes fill the ids up to the parent, with one authored definition
// right behind it. Tests load table rows first and the files second, because the file step works
// from the paths held in the rows.
class ParticleDefs : public testkit::XFileFixture {
 protected:
  void SetUp() override {
    XFileFixture::SetUp();
    tvStr_CreateHeap();
    guiwriter::Definition d;
    d.SetInstanceSlots(kSlots);
    d.Add(kObjNode, -1);
    while (d.Count() <= kParent) d.Add(kObjNode, 0);
    // The padding loop stops once the parent exists, so the next id handed out must be kParent +
    // 1.
    ASSERT_EQ(d.Add(kObjParticleDef, 0), kAuthoredDef);
    // A texture placed ahead of the sparkle gives the sparkle index 1, so a definition left at
    // index 0 cannot pass for a correct one.
    d.AddTexture("tex/other.png");
    d.AddTexture(particlewriter::kSparkleTexture);
    gui = d.Build();
    ASSERT_TRUE(testkit::LoadGui(gui));
    tvSettings.debugFlag = 0;
  }
  void TearDown() override {
    tvDoc_Close(0);
    tvObj_FreeAllInstances();
    tvGui_Unload();
    tvParticleDefinitions_Reset();
    tvStr_ResetHeap();
    tvBlk_FreeAll();
    tvSettings.debugFlag = 0;
    XFileFixture::TearDown();
  }

  // Reads a main file holding the table into slot 0 and runs the table's step.
  static void LoadTable(const std::vector<datawriter::Row>& rows) {
    ASSERT_EQ(tvDoc_LoadText(0, datawriter::Write({{"ParticleDefinitions", rows}}).c_str()), 1);
    LoadParticleDefinitions();
    // The document is closed before a test looks at the rows, so names and paths have to outlive
    // it.
    tvDoc_Close(0);
  }
  static datawriter::Row DefRow(int64_t id, const std::string& name, const std::string& path) {
    return MakeRow(id, {{"Name", Text(name)}, {"Path", Text(path)}});
  }
  // The id is not checked against the row count, so callers must pass one that the table holds.
  static ParticleDefinitionRow& Row(int32_t id) { return tvParticleDefinitions.rows[static_cast<size_t>(id)]; }
  static std::string Name(int32_t id) { return tvStr_Text(&Row(id).name); }
  static std::string Path(int32_t id) { return tvStr_Text(&Row(id).path); }

  // Runtime objects under the parent.
  static std::vector<int32_t> Children() {
    std::vector<int32_t> out;
    // An id of 0 or below ends the sibling chain.
    for (int32_t c = tvGui_Object(kParent)->firstChild; c > 0; c = tvGui_Object(c)->nextSibling) out.push_back(c);
    return out;
  }

  // Files of the container mounted as the build's data.
  void MountFiles(const std::vector<std::pair<std::string, std::string>>& files) {
    tcfwriter::Container c;
    for (const auto& [name, text] : files) c.AddText(name, text);
    ASSERT_NE(MountAsStartUp(c), nullptr);
  }

  std::vector<uint8_t> gui;
};

TEST_F(ParticleDefs, RowsLandAtTheirIdsAndUnnamedRowsKeepWhatTheyHeld) {
  LoadTable({DefRow(0, "zero", "z.txt"), DefRow(3, "three", "t.txt"), DefRow(4, "four", "f.txt")});
  ASSERT_EQ(tvParticleDefinitions.count, 5);
  // 77 is a marker and no object the test created. Row 3 is absent from the second table, so its
  // name, path and definition must all survive that load.
  Row(3).definition = 77;
  LoadTable({DefRow(1, "one", "PRT/one.txt"), DefRow(2, "two", "PRT/sub/two.txt"),
             MakeRow(5, {{"Name", Text("no path")}})});
  // The count is the highest id plus one: the second load names ids 1, 2 and 5, which makes 6 and
  // leaves rows 0, 3 and 4 as they were.
  ASSERT_EQ(tvParticleDefinitions.count, 6);
  ASSERT_EQ(tvParticleDefinitions.rows.size(), 6u);
  struct Case {
    int32_t id;
    const char* name;
    const char* path;
    int32_t definition;
  } cases[] = {
      {0, "zero", "FILES/z.txt", 0},   {1, "one", "FILES/PRT/one.txt", 0}, {2, "two", "FILES/PRT/sub/two.txt", 0},
      {3, "three", "FILES/t.txt", 77}, {4, "four", "FILES/f.txt", 0},      {5, "no path", "FILES/", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Name(c.id), c.name);
    EXPECT_EQ(Path(c.id), c.path);
    EXPECT_EQ(Row(c.id).definition, c.definition);
    EXPECT_EQ(ParticleDefinitionObject(c.id), c.definition);
  }
  // Ids on either side of the table give 0, the same answer as a row without an object.
  EXPECT_EQ(ParticleDefinitionObject(6), 0);
  EXPECT_EQ(ParticleDefinitionObject(-1), 0);
}

TEST_F(ParticleDefs, OnlyRowZeroOrNoTableKeepsTheRowsAndLoadsNothing) {
  // A table whose highest id is 0 does not count as filled, so the file step has no row to work on
  // even though the file exists.
  LoadTable({DefRow(0, "zero", "PRT/a.txt")});
  EXPECT_EQ(tvParticleDefinitions.count, 0);
  MountFiles({{"files/prt/a.txt", "<emitrate>3</emitrate>"}});
  LoadParticleDefinitionFiles();
  EXPECT_TRUE(Children().empty());

  LoadTable({DefRow(1, "one", "PRT/a.txt")});
  LoadTable({DefRow(0, "zero", "PRT/b.txt")});
  // A document that lacks the table altogether must leave the two rows alone, just like the load
  // of row 0 before it.
  ASSERT_EQ(tvDoc_LoadText(0, R"({"Other": [{"id": 4}]})"), 1);
  LoadParticleDefinitions();
  EXPECT_EQ(tvParticleDefinitions.count, 2);
  EXPECT_EQ(Name(1), "one");
}

TEST_F(ParticleDefs, FilesFillDefinitionsAndAReloadReadsIntoTheSameObjects) {
  MountFiles({{"files/prt/a.txt", "<emitrate>3</emitrate><startsizex><min>1</min><max>2</max></startsizex>"},
              {"files/prt/b.txt", "<emitrate>7</emitrate><blendmode>Additive</blendmode>"}});
  // The container's names are lower case while the rows mix cases, so finding both files shows
  // that lookup ignores case.
  LoadTable({DefRow(1, "a", "PRT/a.txt"), DefRow(2, "b", "prt/B.TXT")});
  LoadParticleDefinitionFiles();
  const int32_t a = ParticleDefinitionObject(1), b = ParticleDefinitionObject(2);
  ASSERT_GT(a, kAuthoredDef);
  ASSERT_GT(b, kAuthoredDef);
  EXPECT_NE(a, b);
  // Objects are appended in row order under the shared parent.
  EXPECT_EQ(Children(), (std::vector<int32_t>{a, b}));
  EXPECT_EQ(tvGui_Object(a)->type, kObjParticleDef);
  // Parameter 2 is the emit rate and parameter 27 the maximum of startsizex; byte 87 below holds
  // the blend mode, where "Additive" is stored as 2.
  EXPECT_EQ(tvObj_GetParticleParam(a, 2), 3.0f);
  EXPECT_EQ(tvObj_GetParticleParam(a, 27), 2.0f);
  EXPECT_EQ(tvObj_GetParticleParam(b, 2), 7.0f);
  EXPECT_EQ(tvGui_Bytes(tvGui_Object(b))[87], 2);

  // Each login and resume runs it again: the rows keep their objects, read afresh, and
  // the table's step in between keeps them too.
  tvObj_SetParticleParam(a, 2, 99.0f);
  LoadTable({DefRow(1, "a", "PRT/a.txt"), DefRow(2, "b", "prt/B.TXT")});
  LoadParticleDefinitionFiles();
  EXPECT_EQ(ParticleDefinitionObject(1), a);
  EXPECT_EQ(ParticleDefinitionObject(2), b);
  EXPECT_EQ(tvObj_GetParticleParam(a, 2), 3.0f);
  EXPECT_EQ(Children(), (std::vector<int32_t>{a, b}));
  // 48 more loads against 16 slots: one new object per load would exhaust the pool and show up as
  // extra children.
  for (int i = 0; i < 3 * kSlots; ++i) LoadParticleDefinitionFiles();
  EXPECT_EQ(Children().size(), 2u);
}

TEST_F(ParticleDefs, ARowsObjectThatIsNoLongerItsOwnIsReplaced) {
  MountFiles({{"files/prt/a.txt", "<emitrate>3</emitrate>"}, {"files/prt/b.txt", "<emitrate>7</emitrate>"}});
  // Rows 1 and 3 share a file on purpose: objects belong to rows, not to paths.
  LoadTable({DefRow(1, "a", "PRT/a.txt"), DefRow(2, "b", "PRT/b.txt"), DefRow(3, "c", "PRT/a.txt")});
  LoadParticleDefinitionFiles();
  const int32_t a = ParticleDefinitionObject(1), b = ParticleDefinitionObject(2), c = ParticleDefinitionObject(3);
  // Row 1's object freed and its slot taken by another type; row 2 names the GUI's own
  // definition; row 3 names row 1's object, as after a GUI reload hands ids out again.
  tvObj_Delete(a);
  std::vector<int32_t> others;
  int32_t reused = 0;
  // Allocates until the freed slot of row 1 comes round again. Misses are held in others so the
  // same slot is not offered twice, and are deleted once the slot is won.
  for (int i = 0; i < kSlots && reused != a; ++i) {
    reused = tvObj_New(kObjNode, kParent);
    if (reused != a) others.push_back(reused);
  }
  ASSERT_EQ(reused, a);
  for (int32_t id : others) tvObj_Delete(id);
  // Both ids name real definition objects, so a check of the type alone would accept them.
  Row(2).definition = kAuthoredDef;
  Row(3).definition = b;
  // Remembered so that the test can show row 2's file was not read into the GUI's own definition.
  const float authored = tvObj_GetParticleParam(kAuthoredDef, 2);
  LoadParticleDefinitionFiles();
  std::vector<int32_t> ids = {ParticleDefinitionObject(1), ParticleDefinitionObject(2), ParticleDefinitionObject(3)};
  for (int32_t id : ids) ASSERT_GT(id, 0);
  EXPECT_NE(ids[0], a);
  EXPECT_NE(ids[1], kAuthoredDef);
  EXPECT_EQ(ids[2], b) << "row 3 keeps the object it names";
  EXPECT_NE(ids[1], b) << "an earlier row took it";
  EXPECT_EQ(tvObj_GetParticleParam(ids[0], 2), 3.0f);
  EXPECT_EQ(tvObj_GetParticleParam(ids[1], 2), 7.0f);
  // Object b held 7 from row 2's file; it now belongs to row 3 and must have been filled again
  // from a.txt.
  EXPECT_EQ(tvObj_GetParticleParam(ids[2], 2), 3.0f);
  EXPECT_EQ(tvObj_GetParticleParam(kAuthoredDef, 2), authored);
  // Row 1's old id now belongs to a plain node, which the load must leave as it is.
  EXPECT_EQ(tvGui_Object(a)->type, kObjNode);
  (void)c;
}

TEST_F(ParticleDefs, AMissingFileKeepsTheRowAndLogsOnlyWithTheDebugFlag) {
  MountFiles({{"files/prt/a.txt", "<emitrate>3</emitrate>"}});
  LoadTable({DefRow(1, "a", "PRT/a.txt"), DefRow(2, "gone", "PRT/none.txt")});
  // A nonzero value shows that a missing file leaves the field alone instead of clearing it.
  Row(2).definition = 5;
  for (float debug : {0.0f, 1.0f}) {
    SCOPED_TRACE(debug);
    tvSettings.debugFlag = debug;
    // Created inside the loop, so each pass counts its own messages from zero.
    testkit::LogCapture log;
    LoadParticleDefinitionFiles();
    EXPECT_EQ(log.Count("particle definition file missing : FILES/PRT/none.txt"), debug != 0 ? 1 : 0);
    // The shorter text matches any file, so a count of 1 shows that just the one missing file was
    // reported.
    EXPECT_EQ(log.Count("particle definition file missing"), debug != 0 ? 1 : 0);
    EXPECT_EQ(Row(2).definition, 5);
    EXPECT_GT(ParticleDefinitionObject(1), 0);
  }
}

TEST_F(ParticleDefs, PathsOutsideTheFilesFolderAreRefused) {
  // Files that a path climbing out of "FILES/" would reach.
  WriteBundle("secret.txt", tcfwriter::AsBytes("<emitrate>66</emitrate>"));
  // The folder has to exist on disk, otherwise "FILES/../secret.txt" could fail merely because its
  // first part is missing and the refusal would go untested.
  std::filesystem::create_directories(root / "bundle" / "FILES");
  MountFiles({{"files/prt/a.txt", "<emitrate>3</emitrate>"}});
  // Three ways up: a slash, a backslash, and a climb that first goes down into a subfolder. Row 4
  // shows that refused rows do not stop the ones after them.
  LoadTable({DefRow(1, "up", "../secret.txt"), DefRow(2, "back", "..\\secret.txt"),
             DefRow(3, "deeper", "PRT/../../secret.txt"), DefRow(4, "fine", "PRT/a.txt")});
  LoadParticleDefinitionFiles();
  for (int32_t id : {1, 2, 3}) EXPECT_EQ(ParticleDefinitionObject(id), 0) << id;
  ASSERT_GT(ParticleDefinitionObject(4), 0);
  EXPECT_EQ(tvObj_GetParticleParam(ParticleDefinitionObject(4), 2), 3.0f);
  EXPECT_EQ(Children().size(), 1u);
  // An absolute name is refused on the same path.
  const std::string absolute = (root / "bundle" / "secret.txt").string();
  EXPECT_EQ(tvFile_LoadToBlock(absolute.c_str()), nullptr);
}

TEST_F(ParticleDefs, SampleBundleRowsLoadTheSampleFiles) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const particlewriter::File& f : particlewriter::SampleFiles()) files.emplace_back("files/" + f.name, f.text);
  MountFiles(files);
  ASSERT_EQ(tvDoc_LoadText(0, datawriter::SampleMainFile().c_str()), 1);
  LoadParticleDefinitions();
  tvDoc_Close(0);
  // The sample's highest id is 2, so the count of 3 includes the unused row 0.
  ASSERT_EQ(tvParticleDefinitions.count, 3);
  LoadParticleDefinitionFiles();
  const int32_t sparkle = ParticleDefinitionObject(1), trail = ParticleDefinitionObject(2);
  ASSERT_GT(sparkle, 0);
  ASSERT_GT(trail, 0);
  for (int32_t id : {sparkle, trail}) {
    const GuiObject* o = tvGui_Object(id);
    // The 16-bit field at offset 56 is the texture's index, 1 because SetUp adds the sparkle
    // second.
    EXPECT_EQ(tvObj_Field<int16_t>(o, 56), 1) << "the sparkle texture";
    EXPECT_GT(tvObj_GetParticleParam(id, 2), 0.0f) << "emits";
  }
  EXPECT_EQ(tvGui_Bytes(tvGui_Object(sparkle))[87], 2);  // "Additive"
  EXPECT_EQ(tvGui_Bytes(tvGui_Object(trail))[87], 1);    // 1
  EXPECT_EQ(tvGui_Bytes(tvGui_Object(sparkle))[90], 1);  // filter "On"
}

}  // namespace
