// The model file readers over writer-built folders: what they lay out, the files they
// pick (companions, levels of detail, shared trees) and the damaged files they refuse.
#include "render/mdlfile.h"

#include "engine/mem.h"
#include "engine/xfile.h"
#include "modelwriter/modelwriter.h"
#include "render/mdlformat.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace {

using modelwriter::Bytes;
namespace fmt = mdlfmt;

// Fixture that measures the "mdl" pool around each case. A case has to free the files it read
// before it ends, and a reader that refuses a block has to give that block back as well, because
// the cases over damaged data never free it themselves.
class MdlFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The pools outlive a suite, so they are set up only when nothing in this process has done so
    // yet.
    if (!tvMem_MainPool()) testkit::InitEngineServices(64u << 20);
  }
  void SetUp() override {
    tvMdlSettings = MdlSettings{};
    // Taken before the case allocates, so it is the level TearDown expects to find again.
    start_ = tvMem_PoolStats(tvMdl_Pool()).freeBytes;
  }
  void TearDown() override {
    // Every block a case read was given back.
    EXPECT_EQ(tvMem_PoolStats(tvMdl_Pool()).freeBytes, start_);
    // Resets the file table while image_ is still alive; members are destroyed after TearDown.
    tvXFile_Init();
  }
  // Mounts the files (packed, as a build stores them) as the build's file table.
  void Mount(const std::map<std::string, Bytes>& files) {
    // Starting from a fresh table lets a case mount more than once, as the animation case does for
    // each key count.
    tvXFile_Init();
    tcfwriter::Container c;
    for (const auto& [name, bytes] : files) c.AddFile(name, bytes);
    image_ = c.Build();
    // A fatal assertion leaves only this helper. The calling case runs on and then fails at its
    // first read.
    ASSERT_TRUE(testkit::MountContainer(image_));
  }
  // A copy of the bytes in an "mdl" block, as the file loader leaves them.
  static uint8_t* Block(const Bytes& b) {
    // The 4 spare bytes keep the request above zero for an empty file (cut 0 of the truncation
    // case). They are not part of the size the callers pass to the readers.
    auto* block = static_cast<uint8_t*>(tvMem_Alloc(tvMdl_Pool(), static_cast<uint32_t>(b.size() + 4)));
    // An empty vector may hold a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!b.empty()) memcpy(block, b.data(), b.size());
    return block;
  }
  // Kept in the fixture, not in Mount, so the container's bytes live as long as the case that
  // reads from it.
  Bytes image_;
  uint32_t start_ = 0;
};

// Three nodes: root is node 0, coin node 1, rim node 2. Parent and bone numbers count from the
// node after the root, so rim's parent 0 is coin, and the bones 0 and 1 are coin and rim. Several
// damage cases below rely on this numbering.
modelwriter::Model CoinModel() {
  modelwriter::Model m;
  modelwriter::Node root{"root", "", -1, modelwriter::kIdentity, {}, {}};
  modelwriter::Node coin{"coin", "coin_coin.msh", -1, modelwriter::kIdentity, {{7, 70}, {9, 90}}, {}};
  // Element 12 is the x translation. It is the one value that differs from the identity, and it is
  // read back at byte 12 * 4 = 48 of the node's matrix.
  coin.matrix[12] = 5;
  // Key 9 is also on coin, with another value, so a lookup that strays into the wrong node's pairs
  // shows up as 90 instead of 91.
  modelwriter::Node rim{"rim", "", 0, modelwriter::kIdentity, {{9, 91}}, {{"fx_incremental", 1.0f}}};
  m.nodes = {root, coin, rim};
  m.bones = {0, 1};
  return m;
}

// Copies the value out with memcpy, so the offset needs no alignment and the bytes are not read
// through a pointer of a foreign type. The offset is not checked against the block's size.
template <typename T>
T At(const uint8_t* block, uint32_t at) {
  T v;
  memcpy(&v, block + at, sizeof v);
  return v;
}

TEST_F(MdlFile, DescriptionIsLaidOutAndMdlNamesReadTheBdl) {
  Mount({{"files/mdl/coin/coin.bdl", CoinModel().Build()}});
  testkit::LogCapture log;
  // The build holds only the ".bdl"; the ".mdl" name has to lead to it.
  ModelFile* m = tvModelFile_Read("files/mdl/coin/coin.mdl");
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(log.Lines().empty());
  ASSERT_EQ(tvModelFile_NodeCount(m), 3u);
  EXPECT_STREQ(tvModelFile_NodeName(m, 1), "coin");
  EXPECT_STREQ(tvModelFile_NodeMeshName(m, 1), "coin_coin.msh");
  // A node without a mesh gives an empty string, not null.
  EXPECT_STREQ(tvModelFile_NodeMeshName(m, 2), "");
  EXPECT_STREQ(tvModelFile_NodeName(m, 2), "rim");
  EXPECT_EQ(tvModelFile_NodeValue(m, 1, 9), 90);
  EXPECT_EQ(tvModelFile_NodeValue(m, 2, 9), 91);
  EXPECT_EQ(tvModelFile_NodeValue(m, 2, 7), 0);  // absent key
  EXPECT_EQ(At<float>(m->block, tvModelFile_NodeAt(m, 1) + fmt::kNodeMatrix + 48), 5.0f);
  EXPECT_EQ(tvMdl_U32(m->block, fmt::kMdlIncremental), 1u);  // from the "fx_incremental" property
  // The index kept is that of the file really read, not of the ".mdl" name that was asked for.
  EXPECT_EQ(tvMdl_I32(m->block, fmt::kMdlFileIndex), tvXFile_FindIndex("files/mdl/coin/coin.bdl"));
  MemPoolStats pool = tvMem_PoolStats(tvMdl_Pool());
  // The block must lie inside the pool's own memory, end excluded. This is also what gives the
  // free-bytes check in TearDown its meaning.
  EXPECT_TRUE(m->block >= pool.data && m->block < pool.data + pool.dataSize);
  tvModelFile_Free(m);
}

// The sample bundle's burst pieces (one node below the root) read without a refusal: their
// bone list names that node only.
TEST_F(MdlFile, SamplePieceFoldersRead) {
  std::map<std::string, Bytes> files;
  // The writer's names start at "mdl/", while the file table is searched with the "files/" prefix.
  for (auto& [name, bytes] : modelwriter::PieceFolder("gem", 6, "tex/gem.png")) files["files/" + name] = bytes;
  for (auto& [name, bytes] : modelwriter::PieceFolder("clanbackground", modelwriter::kClanBackgroundSegments,
                                                      modelwriter::kClanBackgroundTexture.name))
    files["files/" + name] = bytes;
  Mount(files);
  for (const char* path : {"files/mdl/gem/gem.bdl", "files/mdl/clanbackground/clanbackground.bdl"}) {
    SCOPED_TRACE(path);
    testkit::LogCapture log;
    ModelFile* m = tvModelFile_Read(path);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(log.Lines().empty());
    // The root and the one piece below it.
    EXPECT_EQ(tvModelFile_NodeCount(m), 2u);
    tvModelFile_Free(m);
  }
}

// Reads the same mesh twice, once split over a ".bsh" and its ".bs2" and once whole, and expects
// equal contents and a silent log both times.
TEST_F(MdlFile, MeshArraysHoldTheWrittenDataWithOrWithoutCompanion) {
  modelwriter::Mesh mesh = modelwriter::SampleMesh();
  mesh.morphTargets = {"smile", "frown"};
  for (auto& s : mesh.groups[0].subMeshes) {
    s.morphBase = s.positions;
    // Two targets, each with three floats per vertex, laid one after the other.
    s.morphTargets.assign(s.positions.size() * 2, 0.25f);
  }
  auto [head, tail] = mesh.BuildSplit();
  Bytes whole = mesh.Build();
  // With the flag set and no companion to be found, the reader has to fall back on the data in the
  // file itself without logging anything.
  whole[fmt::kMeshHasCompanion] = 1;  // flagged, but no ".bs2" in the build
  Mount({{"files/mdl/coin/coin_a.bsh", head}, {"files/mdl/coin/coin_a.bs2", tail}, {"files/mdl/coin/coin_b.bsh", whole}});
  testkit::LogCapture log;
  for (const char* name : {"files/mdl/coin/coin_a.bsh", "files/mdl/coin/coin_b.bsh"}) {
    SCOPED_TRACE(name);
    MeshFile* f = tvMeshFile_Read(name, modelwriter::kIdentity.data(), 0);
    ASSERT_NE(f, nullptr);
    const uint8_t* b = f->block;
    // References are byte offsets from the start of the block. The group records come straight
    // after the header.
    uint32_t group = tvMdl_U32(b, fmt::kMeshGroupRef);
    ASSERT_EQ(group, fmt::kMeshHeaderBytes);
    EXPECT_EQ(tvMdl_U16(b, group + fmt::kGroupTextureUnits + 2) & fmt::kUnitFilterMask, 1u << fmt::kUnitFilterShift);
    uint32_t subs = tvMdl_U32(b, group + fmt::kGroupSubMeshRef);
    for (uint32_t s = 0; s < 2; ++s) {
      const modelwriter::SubMesh& w = mesh.groups[0].subMeshes[s];
      // Only the record is addressed through sub. The references inside it still count from b,
      // which is why the arrays below are read at b plus the reference.
      const uint8_t* sub = b + subs + s * fmt::kSubMeshBytes;
      uint32_t n = w.Vertices();
      EXPECT_EQ(memcmp(b + tvMdl_U32(sub, fmt::kSubPositions), w.positions.data(), 12 * n), 0);
      EXPECT_EQ(memcmp(b + tvMdl_U32(sub, fmt::kSubTriangles), w.triangles.data(), 2 * w.triangles.size()), 0);
      // Byte 16 is float 4, the u of vertex 2, as a set holds two floats per vertex.
      EXPECT_EQ(At<float>(b, tvMdl_U32(sub, fmt::kSubUv0) + 4 * 4), 1.0f);
      EXPECT_EQ(tvMdl_U32(sub, fmt::kSubUv0 + 8), 0u);  // one set only
      // The last float of the second target: with n = 4 the two targets take 12 * 4 * 2 = 96
      // bytes, so it sits at byte 92. A target that was lost or cut short would miss it.
      EXPECT_EQ(At<float>(b, tvMdl_U32(sub, fmt::kSubMorphTargets) + 12 * n * 2 - 4), 0.25f);
      if (w.skinned) {
        EXPECT_EQ(At<uint32_t>(b, tvMdl_U32(sub, fmt::kSubColours) + 4), 0xFFFF0000u);
        EXPECT_EQ(At<float>(b, tvMdl_U32(sub, fmt::kSubWeights) + 32), 0.5f);
        EXPECT_EQ(At<int32_t>(b, tvMdl_U32(sub, fmt::kSubBoneIndices) + 36), 1);
      } else {
        // Reference 0 marks an array that is absent. No real array can have it, since the header
        // is at offset 0.
        EXPECT_EQ(tvMdl_U32(sub, fmt::kSubWeights), 0u);
      }
    }
    // Names sit in slots of 64 bytes, so the second one starts at 64.
    EXPECT_STREQ(reinterpret_cast<const char*>(b + tvMdl_U32(b, fmt::kMeshMorphNameRef) + 64), "frown");
    tvMeshFile_Free(f);
  }
  EXPECT_TRUE(log.Lines().empty());
}

// Tangents follow texture set 0 across the surface; a triangle without texture-space area
// adds nothing, so its shared corner keeps the good direction and no value is lost to NaN.
TEST_F(MdlFile, TangentsFollowTheTextureAndSkipDegenerateTriangles) {
  modelwriter::Mesh mesh;
  modelwriter::Group g;
  g.uvSets = 1;
  g.normals = true;
  g.tangents = 1;
  modelwriter::SubMesh s;
  // A square of side 2 (vertices 0 to 3) and an extra vertex 4 below it. In triangle 0, 1, 2 the
  // edges are (2, 0, 0) and (2, 2, 0) with texture edges (1, 0) and (1, 1), which gives tangent x
  // and bitangent y once normalised.
  s.positions = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0, 0, -2, 0};
  s.normals = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
  s.uv[0] = {0, 0, 1, 0, 1, 1, 0, 1, 1, 0};  // vertex 4 repeats vertex 1's coordinates
  // In the last triangle both texture edges are (1, 0), so the texture area is 1 * 0 - 1 * 0 = 0
  // and dividing by it would give no finite direction. Vertex 0 is shared with the good triangles;
  // vertex 4 is in this one alone.
  s.triangles = {0, 1, 2, 0, 2, 3, 0, 1, 4};
  g.subMeshes = {s};
  mesh.groups = {g};
  Bytes bytes = mesh.Build();
  MeshFile* f = tvMeshFile_FromBlock(Block(bytes), static_cast<uint32_t>(bytes.size()), "t.bsh");
  ASSERT_NE(f, nullptr);
  // Skips the group reference, because group 0 starts right after the header.
  const uint8_t* sub = f->block + tvMdl_U32(f->block, fmt::kMeshHeaderBytes + fmt::kGroupSubMeshRef);
  // Vertex 0 lies in good and degenerate triangles, vertex 2 only in good ones. Nothing is summed
  // for vertex 4, and it is expected to hold (0, 0, 1) in both arrays.
  struct Case {
    uint32_t vertex;
    float tangent[3], bitangent[3];
  } cases[] = {{0, {1, 0, 0}, {0, 1, 0}}, {2, {1, 0, 0}, {0, 1, 0}}, {4, {0, 0, 1}, {0, 0, 1}}};
  for (const Case& c : cases) {
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(At<float>(f->block, tvMdl_U32(sub, fmt::kSubTangents) + 12 * c.vertex + 4 * k), c.tangent[k], 1e-6)
          << "vertex " << c.vertex << " axis " << k;
      EXPECT_NEAR(At<float>(f->block, tvMdl_U32(sub, fmt::kSubBitangents) + 12 * c.vertex + 4 * k), c.bitangent[k],
                  1e-6)
          << "vertex " << c.vertex << " axis " << k;
    }
  }
  tvMeshFile_Free(f);
}

// Levels of detail fill their own slots; the switch off reads none. Tree meshes take the
// shared "trees" folder's copy when it exists.
TEST_F(MdlFile, LevelsAndSharedTreesPickTheirFiles) {
  Bytes one = modelwriter::SampleMesh().Build();
  modelwriter::Mesh two = modelwriter::SampleMesh();
  // A second group makes the shared tree differ from the folder's own copy, so the group count
  // tells which file was loaded.
  two.groups.push_back(two.groups[0]);
  Bytes shared = two.Build();
  // Level 2 is left out on purpose of the rock's files: level 3 must still land in slot 2 and not
  // move up into the gap. For the shared copy both the folder and the name's prefix change, from
  // park/park_tree to trees/trees_tree.
  Mount({{"files/mdl/park/park_rock.bsh", one},
         {"files/mdl/park/park_rocklod1_.bsh", one},
         {"files/mdl/park/park_rocklod3_.bsh", one},
         {"files/mdl/park/park_tree.bsh", one},
         {"files/mdl/park/park_palmtree.bsh", one},
         {"files/mdl/trees/trees_tree.bsh", shared}});
  struct Case {
    const char* name;
    float lod, trees;
    // Entry k stands for level k + 1, which is the number in the file name.
    bool levels[3];
    uint8_t groups;
  } cases[] = {
      {"files/mdl/park/park_rock.bsh", 1, 0, {true, false, true}, 1},
      {"files/mdl/park/park_rock.bsh", 0, 0, {false, false, false}, 1},
      {"files/mdl/park/park_tree.bsh", 1, 1, {false, false, false}, 2},
      {"files/mdl/park/park_tree.bsh", 1, 0, {false, false, false}, 1},
      {"files/mdl/park/park_palmtree.bsh", 1, 1, {false, false, false}, 1},  // no shared copy
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.lod != 0 ? " lod" : "") + (c.trees != 0 ? " trees" : ""));
    tvMdlSettings.levelsOfDetail = c.lod;
    tvMdlSettings.sharedTrees = c.trees;
    // The levels and the shared folder are tested through Load; the other cases use Read for a
    // single mesh.
    MeshFile* f = tvMeshFile_Load(c.name, modelwriter::kIdentity.data(), 0);
    ASSERT_NE(f, nullptr);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(f->lod[k] != nullptr, c.levels[k]) << "level " << k + 1;
    EXPECT_EQ(f->block[fmt::kMeshGroupCount], c.groups);
    tvMeshFile_Free(f);
  }
}

// Grass replication: one group becomes the mesh once and a 2 x 2 grid of copies; a
// "detail" mesh or one of two groups stays as it is.
TEST_F(MdlFile, GrassMeshesAreReplicatedIntoAGridAndPartSpheresFollow) {
  modelwriter::Mesh two = modelwriter::SampleMesh();
  two.groups.push_back(two.groups[0]);
  Mount({{"files/mdl/g/g_a.bsh", modelwriter::SampleMesh().Build()},
         {"files/mdl/g/g_detail.bsh", modelwriter::SampleMesh().Build()},
         {"files/mdl/g/g_two.bsh", two.Build()}});
  // Stays on for this case alone, as SetUp restores the default settings.
  tvMdlSettings.replicate = 1;
  struct Case {
    const char* name;
    // What the block holds after reading. The replicated mesh and the mesh written with two groups
    // both end with 2 groups, so only the replicated byte tells them apart.
    uint8_t groups, replicated;
  } cases[] = {{"files/mdl/g/g_a.bsh", 2, 1}, {"files/mdl/g/g_detail.bsh", 1, 0}, {"files/mdl/g/g_two.bsh", 2, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MeshFile* f = tvMeshFile_Read(c.name, modelwriter::kIdentity.data(), 0);
    ASSERT_NE(f, nullptr);
    const uint8_t* b = f->block;
    EXPECT_EQ(b[fmt::kMeshGroupCount], c.groups);
    EXPECT_EQ(b[fmt::kMeshReplicated], c.replicated);
    if (c.replicated) {
      const modelwriter::SubMesh quad = modelwriter::SampleMesh().groups[0].subMeshes[0];
      // The original group comes first and the grid is the record directly after it.
      uint32_t once = tvMdl_U32(b, fmt::kMeshGroupRef), grid = once + fmt::kGroupBytes;
      const uint8_t* sub0 = b + tvMdl_U32(b, once + fmt::kGroupSubMeshRef);
      const uint8_t* sub = b + tvMdl_U32(b, grid + fmt::kGroupSubMeshRef);
      EXPECT_EQ(tvMdl_U16(sub0, fmt::kSubVertexCount), 4);
      // Four copies of the quad: 4 * 4 = 16 vertices and 4 * 2 = 8 triangles.
      EXPECT_EQ(tvMdl_U16(sub, fmt::kSubVertexCount), 16);
      EXPECT_EQ(tvMdl_U16(sub, fmt::kSubTriangleCount), 8);
      EXPECT_EQ(tvMdl_U32(sub, fmt::kSubWeights), 0u);  // not replicated
      // Copy c keeps its vertices together, so vertex v of copy c is at c * 4 + v, and the x of
      // the quad's vertex 2 is float 6 of its positions.
      const uint8_t* pos = b + tvMdl_U32(sub, fmt::kSubPositions);
      // Copy 3 is (1, 1): its vertex 2 is moved by 0.1 in x and y.
      EXPECT_FLOAT_EQ(At<float>(pos, 12 * (12 + 2)), quad.positions[6] + 0.1f);
      EXPECT_FLOAT_EQ(At<float>(pos, 12 * (12 + 2) + 4), quad.positions[7] + 0.1f);
      EXPECT_FLOAT_EQ(At<float>(pos, 12 * (4 + 2)), quad.positions[6] + 0.1f);  // copy 1: x only
      EXPECT_FLOAT_EQ(At<float>(pos, 12 * (4 + 2) + 4), quad.positions[7]);
      const uint8_t* tris = b + tvMdl_U32(sub, fmt::kSubTriangles);
      // A copy has 2 triangles, so 6 indices, and copy 3 starts at index 18. Its third index is
      // the quad's 2 raised by the 3 * 4 = 12 vertices of the copies before it; without that shift
      // every copy would draw the first quad.
      EXPECT_EQ(At<uint16_t>(tris, 2 * (6 * 3 + 2)), 12 + 2);  // last copy's first triangle
      // Vertex 13 is vertex 1 of copy 3, so colours are copied along although weights are not.
      EXPECT_EQ(At<uint32_t>(b + tvMdl_U32(sub, fmt::kSubColours), 4 * 13), 0xFFFF0000u);
    }
    // Each group's sphere holds its positions (x, y -1..1 and z 0..1 once; the grid reaches
    // 1.1 in x and y), also after the rebuild.
    ASSERT_NE(f->spheres, nullptr);
    // The last group is the grid when the mesh was replicated, and otherwise an untouched group.
    const PartSphere& last = f->spheres[c.groups - 1];
    // The grid spans -1 to 1.1 in x and y, so its centre is 0.05 and its half extent 1.05. With a
    // half extent of 0.5 in z the radius is the root of 2 * 1.05 * 1.05 + 0.25, about 1.567;
    // unreplicated it is the root of 2.25, which is 1.5.
    const float shift = c.replicated ? 0.05f : 0.0f, reach = 1.0f + shift;
    EXPECT_FLOAT_EQ(last.x, shift);
    EXPECT_FLOAT_EQ(last.y, shift);
    EXPECT_FLOAT_EQ(last.z, 0.5f);
    EXPECT_FLOAT_EQ(last.radius, std::sqrt(2 * reach * reach + 0.25f));
    EXPECT_FLOAT_EQ(f->spheres[0].radius, 1.5f);
    EXPECT_EQ(f->noCull, 0);
    tvMeshFile_Free(f);
  }
}

// A track's frame map is 8-bit up to 256 keys and 16-bit above; the keys follow it.
TEST_F(MdlFile, AnimationTracksAreLaidOutByKeyCount) {
  Mount({{"files/mdl/coin/coin.bdl", CoinModel().Build()}});
  // Held until after the loop, so the model is loaded while the animations are read.
  ModelFile* model = tvModelFile_Read("files/mdl/coin/coin.bdl");
  ASSERT_NE(model, nullptr);
  // With 256 keys the highest key index is 255 and still fits a byte; 257 is the first count that
  // needs 16-bit entries.
  for (uint32_t keys : {256u, 257u, 300u}) {
    SCOPED_TRACE(keys);
    modelwriter::Anim a = modelwriter::SampleAnim(400);
    modelwriter::Track& t = a.channels[0].track;
    t.rotKind = fmt::kRotEuler16;
    t.rotations.assign(keys, {0, 0, 0});
    // The other keys are zero, so a non-zero value at the last key's place proves that the key
    // reference and the key size are right.
    t.rotations.back() = {0.5f, 0, 0};
    // 400 frames are more than any of the key counts, so every key is used and frame keys - 1 maps
    // to key keys - 1, which is checked below.
    for (uint32_t f = 0; f < 400; ++f) t.rotMap[f] = static_cast<uint16_t>(f % keys);
    // Five bytes, so the track behind the block shows the padding: it starts 8 bytes after the
    // channel header, not 5.
    a.channels[0].block = {9, 9, 9, 9, 9};
    a.morphs = {{"coin_face", {{"face_morph_smile", std::vector<float>(400, 0.5f)}}}};
    Mount({{"files/mdl/coin/coin.bdl", CoinModel().Build()}, {"files/mdl/coin/coin_spin.bnm", a.Build()}});
    AnimFile* f = tvAnimFile_Read("files/mdl/coin/coin_spin.bnm");
    ASSERT_NE(f, nullptr);
    const uint8_t* b = f->block;
    EXPECT_EQ(tvMdl_U32(b, fmt::kAnimIncremental), 1u);
    uint32_t channel = tvMdl_U32(b, fmt::kAnimChannelRef);
    EXPECT_EQ(tvMdl_U32(b, channel + fmt::kChanBlockRef), fmt::kAnimHeaderBytes + fmt::kChannelBytes);
    uint32_t track = tvMdl_U32(b, channel + fmt::kChanTrackRef);
    EXPECT_EQ(track, fmt::kAnimHeaderBytes + fmt::kChannelBytes + 8);
    uint32_t map = tvMdl_U32(b, track + fmt::kTrackRotMapRef);
    uint32_t entry = keys > 256 ? 2 : 1;
    // The map has one entry per frame, not per key: 400 bytes or 800.
    EXPECT_EQ(tvMdl_U32(b, track + fmt::kTrackRotKeyRef), map + 400 * entry);
    uint32_t last = entry == 1 ? b[map + keys - 1] : tvMdl_U16(b, map + 2 * (keys - 1));
    EXPECT_EQ(last, keys - 1);
    // A key of this kind is three 16-bit values, 6 bytes.
    EXPECT_NE(At<int16_t>(b, tvMdl_U32(b, track + fmt::kTrackRotKeyRef) + 6 * (keys - 1)), 0);
    EXPECT_EQ(tvMdl_U32(b, track + fmt::kTrackPosMapRef), 0u);  // per-frame positions have no map
    uint32_t morph = tvMdl_U32(b, fmt::kAnimMorphRef);
    uint32_t chans = tvMdl_U32(b, morph + fmt::kMorphChannelRef);
    EXPECT_EQ(At<float>(b, tvMdl_U32(b, chans + fmt::kMorphWeightRef) + 4 * 399), 0.5f);
    // 400 weights of 4 bytes are the last thing in the file, so their end must equal the size.
    EXPECT_EQ(tvMdl_U32(b, chans + fmt::kMorphWeightRef) + 1600, f->size);
    tvAnimFile_Free(f);
  }
  tvModelFile_Free(model);
}

// Any file cut short is refused with one log line, whatever the cut.
TEST_F(MdlFile, EveryTruncationIsRefused) {
  modelwriter::Mesh mesh = modelwriter::SampleMesh();
  mesh.morphTargets = {"smile"};
  modelwriter::Anim anim = modelwriter::SampleAnim(300);
  anim.morphs = {{"coin_face", {{"face_morph_smile", std::vector<float>(300, 0.5f)}}}};
  struct Kind {
    const char* name;
    Bytes bytes;
  } kinds[] = {{"bdl", CoinModel().Build()}, {"bsh", mesh.Build()}, {"bnm", anim.Build()}};
  testkit::LogCapture log;
  for (const Kind& k : kinds) {
    // Tries every length up to 64 and then takes growing steps, such as 11 bytes at 640, which
    // keeps the number of reads small for long files. The loop stops short of the full size, as
    // the whole file would be accepted.
    for (size_t cut = 0; cut < k.bytes.size(); cut += 1 + cut / 64) {
      SCOPED_TRACE(std::string(k.name) + " cut at " + std::to_string(cut));
      Bytes part(k.bytes.begin(), k.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
      log.Clear();
      void* r = nullptr;
      uint8_t* b = Block(part);
      // The second letter tells the kinds apart: "bdl", "bsh", "bnm".
      if (k.name[1] == 'd')
        r = tvModelFile_FromBlock(b, static_cast<uint32_t>(cut), "t.bdl", 0);
      else if (k.name[1] == 's')
        r = tvMeshFile_FromBlock(b, static_cast<uint32_t>(cut), "t.bsh");
      else
        r = tvAnimFile_FromBlock(b, static_cast<uint32_t>(cut), "t.bnm", 0);
      // A file accepted by mistake ends the case here, since its block would stay allocated and
      // blur the later cuts.
      ASSERT_EQ(r, nullptr);
      EXPECT_EQ(log.Count("refused"), 1);
    }
  }
}

// Damaged counts, offsets and links: each refused with one line naming the fault.
TEST_F(MdlFile, DamagedFilesAreRefusedWithOneLine) {
  const Bytes model = CoinModel().Build();
  const Bytes mesh = modelwriter::SampleMesh().Build();
  const Bytes anim = modelwriter::SampleAnim(8).Build();
  // Records are packed, so a field's place is computed from the sizes before it. Setting node 1's
  // parent to 1 makes it point at node 2, whose parent 0 is node 1 again: a cycle. The same 1 in
  // node 2's record names node 2 itself.
  const uint32_t node1 = fmt::kModelHeaderBytes + fmt::kNodeBytes, node2 = node1 + fmt::kNodeBytes;
  const uint32_t group = fmt::kMeshHeaderBytes, sub = group + fmt::kGroupBytes;
  // The sample's track comes directly after its one channel header, with no channel block between
  // them.
  const uint32_t track = fmt::kAnimHeaderBytes + fmt::kChannelBytes;
  struct Case {
    const char* what;
    char kind;  // d, s, n
    uint32_t at;
    uint32_t value;
    // Bytes to overwrite: 4, 2 or 1. Any other width would leave the file undamaged, and the case
    // would fail because the file is accepted.
    int width;
    // Text that must occur in the single log line, so a file refused for another reason than the
    // intended one fails the case.
    const char* line;
  } cases[] = {
      {"node count", 'd', fmt::kMdlNodeCount, 0x00FFFFFF, 4, "node records"},
      {"pair count", 'd', fmt::kMdlPairCount, 0xFFFFFFFF, 4, "key/value pairs"},
      {"string size", 'd', fmt::kMdlStringBytes, 0x7FFFFFFF, 4, "string block"},
      {"property count", 'd', fmt::kMdlPropertyCount, 2, 4, "property records"},
      {"strings run out", 'd', fmt::kMdlStringBytes, 8, 4, "string block"},
      {"bone count", 'd', fmt::kMdlBoneCount, 257, 4, "bone list count"},
      {"bone entry", 'd', fmt::kMdlBoneList + 2, 2, 2, "bone list entry"},
      {"parent beyond nodes", 'd', node1 + fmt::kNodeParent, 5, 4, "node parent"},
      {"parent at the top of the range", 'd', node1 + fmt::kNodeParent, 0x7FFFFFFF, 4, "node parent"},
      {"parent below -1", 'd', node1 + fmt::kNodeParent, 0xFFFFFFFE, 4, "node parent"},
      {"own parent", 'd', node2 + fmt::kNodeParent, 1, 4, "node parent"},
      {"parent cycle", 'd', node1 + fmt::kNodeParent, 1, 4, "cycle"},
      {"node pairs", 'd', node1 + fmt::kNodeFirstPair, 2, 4, "node key/value pairs"},
      {"node properties", 'd', node2 + fmt::kNodePropertyCount, 2, 4, "node properties"},
      {"texture index", 's', group + fmt::kGroupTextureUnits + 28, 3, 2, "ERROR IN BSH FILE t"},
      {"group reference", 's', group + fmt::kGroupZeroWord, 1, 4, "ERROR IN BSH FILE t"},
      {"sub-mesh reference", 's', sub + fmt::kSubColours, 1, 4, "ERROR IN BSH FILE t"},
      {"group count", 's', fmt::kMeshGroupCount, 200, 1, "group records"},
      {"morph count", 's', fmt::kMeshMorphCount, 0xFF, 1, "morph target count"},
      {"texture sets", 's', group + fmt::kGroupUvSets, 5, 1, "texture set count"},
      {"sub-mesh count", 's', group + fmt::kGroupSubMeshCount, 9, 2, "sub-mesh records"},
      {"vertex count", 's', sub + fmt::kSubVertexCount, 60000, 2, "refused"},
      {"triangle count", 's', sub + fmt::kSubTriangleCount, 3, 2, "refused"},
      {"triangle index", 's', sub + 2 * fmt::kSubMeshBytes + 272 + 2, 4, 2, "triangle index beyond"},
      {"morph deltas without targets", 's', sub + fmt::kSubMorphDeltas, 1, 2, "morph delta count"},
      {"channel count", 'n', fmt::kAnimChannelCount, 1000, 4, "channel headers"},
      {"channel block", 'n', fmt::kAnimHeaderBytes + fmt::kChanBlockBytes, 0xFFFFFFFF, 4, "channel block"},
      {"position keys", 'n', track + fmt::kTrackPosCount, 7, 2, "fewer keys than frames"},
      {"rotation keys", 'n', track + fmt::kTrackRotCount, 5000, 2, "refused"},
      {"frame map", 'n', track + fmt::kTrackBytes + 48, 4, 1, "frame map beyond the keys"},
      {"morph count", 'n', fmt::kAnimMorphCount, 3, 4, "morph records"},
      {"animation name", 'n', 56, 0x41414141, 4, "animation name"},
  };
  testkit::LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so that one damage never hides behind an earlier one.
    Bytes b = c.kind == 'd' ? model : c.kind == 's' ? mesh : anim;
    // A name is unterminated only if no zero byte is left, which a 4-byte patch cannot ensure. The
    // first 60 bytes are filled instead, and the patch below writes the same four letters again.
    if (c.kind == 'n' && strcmp(c.what, "animation name") == 0) memset(b.data(), 'A', 60);
    if (c.width == 4) modelwriter::Patch32(&b, c.at, c.value);
    if (c.width == 2) modelwriter::Patch16(&b, c.at, static_cast<uint16_t>(c.value));
    if (c.width == 1) b[c.at] = static_cast<uint8_t>(c.value);
    log.Clear();
    void* r;
    if (c.kind == 'd')
      r = tvModelFile_FromBlock(Block(b), static_cast<uint32_t>(b.size()), "t", 0);
    else if (c.kind == 's')
      r = tvMeshFile_FromBlock(Block(b), static_cast<uint32_t>(b.size()), "t");
    else
      r = tvAnimFile_FromBlock(Block(b), static_cast<uint32_t>(b.size()), "t", 0);
    EXPECT_EQ(r, nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find(c.line), std::string::npos) << log.Lines()[0];
  }
}

// A version mismatch is told and reading goes on; ".bpn" data follows its header.
TEST_F(MdlFile, VersionMismatchIsLoggedAndReadingGoesOn) {
  modelwriter::Mesh mesh = modelwriter::SampleMesh();
  // One version above the required 110 and, for the ".bpn", one below it, so both directions are
  // covered.
  mesh.version = 111;
  Mount({{"files/mdl/coin/coin_a.bsh", mesh.Build()}, {"files/mdl/coin/coin_p.bpn", modelwriter::Bpn({5, 6}, 109)}});
  testkit::LogCapture log;
  MeshFile* m = tvMeshFile_Read("files/mdl/coin/coin_a.bsh", modelwriter::kIdentity.data(), 0);
  EXPECT_NE(m, nullptr);
  uint8_t* p = tvBpnFile_Read("files/mdl/coin/coin_p.bpn");
  ASSERT_NE(p, nullptr);
  // The second data byte, found through the reference in the header.
  EXPECT_EQ(p[tvMdl_U32(p, fmt::kBpnDataRef) + 1], 6);
  EXPECT_TRUE(log.Contains("files/mdl/coin/coin_a.bsh version (111) does not match required (110)"));
  EXPECT_TRUE(log.Contains("files/mdl/coin/coin_p.bpn version (109) does not match required (110)"));
  tvMeshFile_Free(m);
  // This reader returns the bare block and not a file object, so it goes straight back to the
  // pool.
  tvMem_Free(p);
}

}  // namespace
