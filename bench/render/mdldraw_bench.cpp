// One model object of 200 parts drawn through the model draw (frustum test, pass key,
// queue, material into the render state, commit and draw on Mesa), all in view and all
// culled; CPU time per draw against the 16,667 us tick.
#include "app/afterload.h"
#include "engine/mem.h"
#include "engine/xfile.h"
#include "gui/gui.h"
#include "render/mesh.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "modelwriter/modelwriter.h"
#include "render/gl.h"
#include "render/mdldraw.h"
#include "render/mdlfile.h"
#include "render/mdlformat.h"
#include "render/mdlservice.h"
#include "render/rstate.h"
#include "render/view.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include "benchgl.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Measures the CPU cost of tvModel_DrawObject on one object whose mesh has 200 separately drawable
// groups. Set-up runs once for both benchmarks: it mounts a container built in memory, loads a GUI
// and the model, then installs draw services that answer from g_benchNodes and g_benchBuffers.
// Each frame sets the matrices and draws the object, and only the camera position differs between
// the two cases. An untimed frame must give the expected draw count before timing starts.
constexpr int kMdrawBenchParts = 200;
constexpr int32_t kMdrawBenchObject = 2;

// Stand-ins for the node table and the mesh builder: one mesh node, position-only buffers.
ModelDrawNode g_benchNodes[2];
std::map<std::pair<const MeshFile*, uint32_t>, MeshBuffer*> g_benchBuffers;

// Returns the cached buffer for a mesh and sub-mesh, where subMesh is a byte offset into the mesh
// block. The map's operator[] inserts a null pointer for a new key, and b refers to that slot, so
// assigning b fills the cache. Later frames then pay only for the lookup.
MeshBuffer* MdrawBenchBuffer(const MeshFile* mesh, uint32_t subMesh) {
  MeshBuffer*& b = g_benchBuffers[{mesh, subMesh}];
  if (b) return b;
  const uint8_t* sub = mesh->block + subMesh;
  const uint32_t v = tvMdl_U16(sub, mdlfmt::kSubVertexCount), t = tvMdl_U16(sub, mdlfmt::kSubTriangleCount);
  b = new MeshBuffer{};
  tvMeshBuf_SetFormat(b, kVtxPosition);
  b->vertexCount = static_cast<int32_t>(v);
  b->indexCount = b->endIndex = static_cast<int32_t>(3 * t);
  // A position is three floats (12 bytes) and a triangle three 16-bit indices (6 bytes), so one
  // quad takes 48 and 12 bytes.
  b->vertices = tvMem_Alloc(tvMem_MainPool(), 12 * v);
  b->indices = static_cast<uint16_t*>(tvMem_Alloc(tvMem_MainPool(), 6 * t));
  memcpy(b->vertices, mesh->block + tvMdl_U32(sub, mdlfmt::kSubPositions), 12 * v);
  memcpy(b->indices, mesh->block + tvMdl_U32(sub, mdlfmt::kSubTriangles), 6 * t);
  tvGpu_CreateMeshBuffers(b);
  tvGpu_UploadMeshBuffers(b);
  return b;
}

const ModelDrawServices kMdrawBenchDoor = {
    [](int32_t instance, ModelDrawNode* out) {
      // Only the two entries of g_benchNodes exist; the object's model instance is set to 0, the
      // root, whose first child is 1.
      if (instance < 0 || instance > 1) return false;
      *out = g_benchNodes[instance];
      return true;
    },
    [](int32_t, int32_t) -> const float* { return nullptr; },
    [](int32_t, int32_t) { return 0; },
    MdrawBenchBuffer,
};

// A folder "mdl/parts/" whose one mesh has 200 groups, each a small quad in a 20 x 10 grid.
bool MdrawBenchSetUp() {
  // Set only at the very end, so after a failure the next benchmark goes through the set-up again.
  static bool ready = false;
  if (ready) return true;
  if (!RenderBenchGlSetUp(128u << 20)) return false;
  modelwriter::Model model;
  model.nodes = {{"root", "", -1, modelwriter::kIdentity, {}, {}},
                 {"grid", "parts_grid.msh", -1, modelwriter::kIdentity, {}, {}}};
  modelwriter::Mesh mesh;
  for (int p = 0; p < kMdrawBenchParts; ++p) {
    modelwriter::Group g;
    g.material = "Part";
    modelwriter::SubMesh quad;
    // Part 23 is column 3, row 1, so its corner is at (-7, -4). The 0.8 side leaves a gap of 0.2
    // between neighbours.
    const float x = static_cast<float>(p % 20) - 10, y = static_cast<float>(p / 20) - 5;
    quad.positions = {x, y, 0, x + 0.8f, y, 0, x + 0.8f, y + 0.8f, 0, x, y + 0.8f, 0};
    quad.triangles = {0, 1, 2, 0, 2, 3};
    g.subMeshes = {quad};
    mesh.groups.push_back(g);
  }
  // Static, so that the bytes handed to the mount outlive this function.
  static std::vector<uint8_t> image;
  tcfwriter::Container c;
  c.AddFile("files/mdl/parts/parts.bdl", model.Build());
  c.AddFile("files/mdl/parts/parts_grid.bsh", mesh.Build());
  image = c.Build();
  tvXFile_Init();
  TcfContainer* mounted = tvXFile_MountContainerBytes(image.data(), image.size());
  if (!mounted) return false;
  tvXFile_AllocTable(tvTcf_EntryCount(mounted));
  tvXFile_AddContainer(mounted);
  guiwriter::Definition d;
  // Ids follow the order of these calls, starting at 0: the third object is the model object,
  // which kMdrawBenchObject names as 2.
  d.Add(1, -1);
  d.Add(2, 0);
  d.Add(16, 1);
  d.Put16(kMdrawBenchObject, objfield::kModelIndex, static_cast<int16_t>(d.AddModel("mdl/parts/parts.bdl")));
  if (!testkit::LoadGui(d.Build())) return false;
  // Must come before models[0].fileIndex is used below to check that the model loaded.
  tvGui_ResolveFileIndices();
  tvGui_AfterLoad();
  tvMdl_Request("mdl/parts/", 1);
  if (!tvMdl_LoadedModel(tvGuiDefinition->models[0].fileIndex)) return false;
  tvObj_SetField<int16_t>(tvGui_Object(kMdrawBenchObject), objfield::kModelInstance, 0);
  const Mat44 identity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
  for (int i = 0; i < 2; ++i) {
    g_benchNodes[i] = ModelDrawNode{};
    g_benchNodes[i].node = i;
    g_benchNodes[i].world = identity;
    // Node 0 links to node 1, the mesh node; -1 ends both the child and the sibling chain.
    g_benchNodes[i].firstChild = i == 0 ? 1 : -1;
    g_benchNodes[i].nextSibling = -1;
    g_benchNodes[i].kind = i == 1 ? 1 : 0;
  }
  tvModel_SetDrawServices(&kMdrawBenchDoor);
  // A camera 30 units before the grid (distance below the first reduced level), looking +z.
  tvView_ResetAll();
  tvViews[0].nearZ = 1, tvViews[0].farZ = 1000;
  tvViews[0].extentX = tvViews[0].extentY = 1;
  tvView_UpdateProjection(0);
  ready = true;
  return true;
}

// The two matrices are inverses: view subtracts cameraZ from z and camera adds it. The grid lies
// at z = 0, so cameraZ = -30 puts it at view depth 30, between the near and far planes, and
// cameraZ = 30 puts it at -30, behind the viewer. View 0 is current only during the draw.
void MdrawBenchFrame(float cameraZ) {
  const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -cameraZ, 1};
  const float camera[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, cameraZ, 1};
  tvRender_SetViewMatrices(view, camera);
  tvRender_SetProjectionMatrix(tvViews[0].projection);
  tvViewCurrent = 0;
  tvModel_DrawObject(kMdrawBenchObject);
  tvViewCurrent = -1;
}

void MdrawBenchRun(benchmark::State& state, float cameraZ, int32_t expectedDraws) {
  if (!MdrawBenchSetUp()) {
    state.SkipWithError("no GL or model");
    return;
  }
  MdrawBenchFrame(cameraZ);  // programs and buffers are made on the first draw
  // Waits for the first frame's GL work, so that it does not run on into the timed loop.
  glFinish();
  // A wrong count means the culling or the loading differs from what the case claims to measure,
  // so it is skipped with the count as its message.
  if (tvModel_LastDrawCount() != expectedDraws) {
    state.SkipWithError(("drew " + std::to_string(tvModel_LastDrawCount())).c_str());
    return;
  }
  for (auto _ : state) MdrawBenchFrame(cameraZ);
  glFinish();
  state.counters["parts"] = kMdrawBenchParts;
  state.counters["draws"] = tvModel_LastDrawCount();
}

// One draw is expected for each group, so all 200 must pass the frustum test.
void BM_ModelDraw200PartsInView(benchmark::State& state) { MdrawBenchRun(state, -30.0f, kMdrawBenchParts); }
// The camera faces away: every part fails the frustum test.
void BM_ModelDraw200PartsCulled(benchmark::State& state) { MdrawBenchRun(state, 30.0f, 0); }

BENCHMARK(BM_ModelDraw200PartsInView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelDraw200PartsCulled)->Unit(benchmark::kMicrosecond);

}  // namespace
