// Particle quads: corners, orientation, modulation, twins and textures of the quads an
// emitter builds, and the quads drawn through a view pass on the headless GL context.
#include "glfixture.h"

#include "app/afterload.h"
#include "engine/maths.h"
#include "engine/mem.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/particle.h"
#include "guiwriter/guiwriter.h"
#include "render/draw.h"
#include "render/dyntex.h"
#include "render/gl.h"
#include "render/mesh.h"
#include "render/particles.h"
#include "render/rstate.h"
#include "render/tex.h"
#include "render/view.h"
#include "testkit/engineinit.h"

#include <GLES2/gl2.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace rendertest {
namespace {

// 0 root, 1 transform node (a direct matrix: the emitter's frame and space object),
// 2 emitter under it, 3 particle definition, 4 curve (0.5 everywhere); three textures.
constexpr int32_t kNode = 1, kEmitter = 2, kDef = 3, kCurve = 4;
constexpr int32_t kTextureCount = 3;
// The node's world matrix W: a quarter turn about z, scaled by 2, placed at (5, 5, 5).
constexpr float kNodeMatrix[12] = {0, 2, 0, -2, 0, 0, 0, 0, 2, 5, 5, 5};

struct Vertex {
  float x, y, z;
  uint8_t rgba[4];
  float u, v;
};
static_assert(sizeof(Vertex) == kParticleVertexBytes);

Vertex QuadVertex(int32_t quad, int32_t vertex) {
  Vertex v;
  memcpy(&v, tvParticles.quadVertices + quad * kParticleQuadBytes + vertex * kParticleVertexBytes, sizeof v);
  return v;
}

Mat44 Rows(const float r0[3], const float r1[3], const float r2[3]) {
  Mat44 m;
  tvMat44_Identity(&m);
  for (int c = 0; c < 3; ++c) m.m[c] = r0[c], m.m[4 + c] = r1[c], m.m[8 + c] = r2[c];
  return m;
}

class Particles : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    guiwriter::Definition d;
    d.Add(kObjNode, -1);
    d.Add(kObjTransform, 0);
    d.Put8(kNode, 110, 1);
    for (uint32_t i = 0; i < 12; ++i) d.PutFloat(kNode, 56 + 4 * i, kNodeMatrix[i]);
    d.Add(kObjEmitter, kNode);
    d.Add(kObjParticleDef, 0);
    d.Add(kObjCurve, 0);
    d.SetCurve(kCurve, {0.5f, 0.5f}, {});
    for (int32_t t = 0; t < kTextureCount; ++t) d.AddTexture("tex/p" + std::to_string(t) + ".png");
    d.SetInstanceSlots(2);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    tvObj_CreateTreePool();
    tvGui_AfterLoad();
    tvRender_InitState();
    if (!tvParticles.pool) tvParticle_Init();
    ASSERT_NE(tvParticles.quadVertices, nullptr);
    tvParticle_ResetPool();
    Emitter()[emitterfield::kAlive] = 1;
    tvObj_SetField<int32_t>(tvGui_Object(kEmitter), emitterfield::kDefinition, kDef);
    SetMatrix(emitterfield::kMatrix, kIdentity43);
    particles_.fill(Particle{});
    SetCameraFacing(Mat44Identity(), Mat44Identity());
  }
  void TearDown() override {
    // The particles are the test's: the emitter's list lets go of them first.
    memset(Emitter() + emitterfield::kParticles, 0, sizeof(ListLink));
    tvObj_SetField<int32_t>(tvGui_Object(kEmitter), emitterfield::kLiveCount, 0);
    tvMesh_ForgetArrays(tvEmitter_MeshBuffer(tvGui_Object(kEmitter)));
    tvTextureOverride = TextureOverride{};
    tvView_ResetAll();
    tvObj_FreeAllInstances();
    tvGui_Unload();
    GlTest::TearDown();
  }

  static constexpr float kIdentity43[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  static Mat44 Mat44Identity() {
    Mat44 m;
    tvMat44_Identity(&m);
    return m;
  }
  static uint8_t* Emitter() { return tvGui_Bytes(tvGui_Object(kEmitter)); }
  static uint8_t* Def() { return tvGui_Bytes(tvGui_Object(kDef)); }
  static void SetMatrix(uint32_t at, const float m[12]) { memcpy(Emitter() + at, m, 12 * sizeof(float)); }
  static void SetCameraFacing(const Mat44& camera, const Mat44& heading) {
    tvCameraFacing.camera = camera;
    if (!tvMat44_Invert(&tvCameraFacing.inverse, &camera)) tvMat44_Identity(&tvCameraFacing.inverse);
    tvCameraFacing.heading = heading;
    tvCameraFacing.view = 0;
  }
  // A white square particle of half-size 1 at the origin, linked as the newest.
  Particle& Add() {
    Particle& p = particles_[count_++];
    p.colour[0] = p.colour[1] = p.colour[2] = p.colour[3] = 255.0f;
    p.size[0] = p.size[1] = 1.0f;
    p.lifetime = 2.0f;
    p.age = 1.0f;
    tvList_AddHead(reinterpret_cast<ListLink*>(Emitter() + emitterfield::kParticles), &p.emitterLink, &p);
    tvObj_SetField<int32_t>(tvGui_Object(kEmitter), emitterfield::kLiveCount, count_);
    return p;
  }
  static void ExpectNear(const Vertex& v, float x, float y, float z, const std::string& what) {
    EXPECT_NEAR(v.x, x, 1e-4) << what;
    EXPECT_NEAR(v.y, y, 1e-4) << what;
    EXPECT_NEAR(v.z, z, 1e-4) << what;
  }

  std::array<Particle, 8> particles_{};
  int32_t count_ = 0;
};

// Corner k of the quad's plane before it is turned: (-1, -1), (1, -1), (-1, 1), (1, 1).
constexpr float kCorner[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

TEST_F(Particles, FlipRotationPutsEachCornerAtItsVertex) {
  Def()[particledef::kDontFace] = 1;  // corners as built: the table alone moves them
  Add();
  const struct {
    uint8_t flip;
    int32_t vertexOf[4];  // the vertex that corner k lands in
  } cases[] = {
      {0, {0, 1, 2, 3}}, {1, {2, 0, 3, 1}}, {2, {3, 2, 1, 0}}, {3, {1, 3, 0, 2}}, {4, {1, 0, 3, 2}},
      {5, {0, 2, 1, 3}}, {6, {2, 3, 0, 1}}, {7, {3, 1, 2, 0}}, {8, {0, 1, 2, 3}}, {255, {0, 1, 2, 3}},
  };
  for (const auto& c : cases) {
    Def()[particledef::kFlipRotation] = c.flip;
    ASSERT_EQ(tvEmitter_BuildQuads(kEmitter), 1);
    for (int32_t k = 0; k < 4; ++k) {
      std::string what = "flip " + std::to_string(c.flip) + " corner " + std::to_string(k);
      Vertex v = QuadVertex(0, c.vertexOf[k]);
      ExpectNear(v, kCorner[k][0], kCorner[k][1], 0, what);
      // Texture coordinates stay with the vertex: the picture turns with the corners.
      const int32_t vertex = c.vertexOf[k];
      EXPECT_EQ(v.u, static_cast<float>(vertex & 1)) << what;
      EXPECT_EQ(v.v, static_cast<float>(vertex >> 1)) << what;
    }
  }
}

// Each mode against matrices built here. The particle (half-size 2 x 3) sits at P; the
// camera C maps (x, y, 0) to (x, 0, y); the heading H is a quarter turn about z; the
// emitter's matrix E has rows of lengths 2, 3 and 4; the node W is kNodeMatrix.
TEST_F(Particles, OrientationModesTurnTheCornersByTheirMatrices) {
  const float c0[3] = {1, 0, 0}, c1[3] = {0, 0, 1}, c2[3] = {0, -1, 0};
  const float h0[3] = {0, 1, 0}, h1[3] = {-1, 0, 0}, h2[3] = {0, 0, 1};
  SetCameraFacing(Rows(c0, c1, c2), Rows(h0, h1, h2));
  const float e[12] = {2, 0, 0, 0, 0, 3, 0, -4, 0, 1, 2, 3};
  SetMatrix(emitterfield::kMatrix, e);
  Particle& p = Add();
  p.position[0] = 10, p.position[1] = 20, p.position[2] = 30;
  p.size[0] = 2, p.size[1] = 3;
  // P through W and through E.
  const float pw[3] = {-35, 25, 65}, pe[3] = {21, -118, 63}, p0[3] = {10, 20, 30};
  using Fn = void (*)(float x, float y, float out[3]);
  const struct {
    const char* what;
    uint8_t attached, dontFace;
    bool space, ortho;
    const float* at;
    Fn corner;
  } cases[] = {
      {"facing", 0, 0, false, false, p0, [](float x, float y, float o[3]) { o[0] = x, o[1] = 0, o[2] = y; }},
      {"facing in space", 0, 0, true, false, pw,
       [](float x, float y, float o[3]) { o[0] = 2 * x, o[1] = 0, o[2] = 2 * y; }},
      {"flat by heading", 0, 2, false, false, p0, [](float x, float y, float o[3]) { o[0] = 0, o[1] = x, o[2] = -y; }},
      {"flat by heading in space", 0, 2, true, false, pw,
       [](float x, float y, float o[3]) { o[0] = -2 * x, o[1] = 0, o[2] = -2 * y; }},
      {"unturned", 0, 1, false, false, p0, [](float x, float y, float o[3]) { o[0] = x, o[1] = y, o[2] = 0; }},
      {"turned by space", 0, 1, true, false, pw,
       [](float x, float y, float o[3]) { o[0] = -2 * y, o[1] = 2 * x, o[2] = 0; }},
      {"attached facing", 1, 0, false, false, pe,
       [](float x, float y, float o[3]) { o[0] = 2 * x, o[1] = 0, o[2] = 3 * y; }},
      {"attached by the emitter", 1, 1, false, false, pe,
       [](float x, float y, float o[3]) { o[0] = 2 * x, o[1] = 0, o[2] = 3 * y; }},
      {"attached by the frame, orthographic", 1, 1, false, true, pe,
       [](float x, float y, float o[3]) { o[0] = -2 * y, o[1] = 2 * x, o[2] = 0; }},
      {"attached flat by heading", 1, 2, false, false, pe,
       [](float x, float y, float o[3]) { o[0] = 0, o[1] = 2 * x, o[2] = -4 * y; }},
  };
  for (const auto& c : cases) {
    p.attached = c.attached;
    Def()[particledef::kDontFace] = c.dontFace;
    tvObj_SetField<int32_t>(tvGui_Object(kEmitter), emitterfield::kSpace, c.space ? kNode : 0);
    tvViews[0].ortho = c.ortho;
    ASSERT_EQ(tvEmitter_BuildQuads(kEmitter), 1) << c.what;
    for (int32_t k = 0; k < 4; ++k) {
      float o[3];
      c.corner(2 * kCorner[k][0], 3 * kCorner[k][1], o);
      ExpectNear(QuadVertex(0, k), c.at[0] + o[0], c.at[1] + o[1], c.at[2] + o[2],
                 std::string(c.what) + " corner " + std::to_string(k));
    }
  }
}

// Rotation, the quad's offset ("translatex", "translatey") and the rotation per camera.
TEST_F(Particles, RotationTurnsTheCornersInTheirPlane) {
  Def()[particledef::kDontFace] = 1;
  tvObj_SetField<float>(Def(), particledef::kTranslateX, 0.5f);
  Particle& p = Add();
  p.rotation = 0.125f;
  p.startRotation = 0.125f;  // a quarter turn together: (x, y) -> (-y, x)
  ASSERT_EQ(tvEmitter_BuildQuads(kEmitter), 1);
  for (int32_t k = 0; k < 4; ++k) {
    float x = kCorner[k][0] - 1.0f, y = kCorner[k][1];
    ExpectNear(QuadVertex(0, k), -y, x, 0, "quarter turn, corner " + std::to_string(k));
  }
  // Per camera: -(rotation x factor x X), X the start direction's x through the frame W
  // and the inverse camera (the identity); W takes a start direction along -y to x = 2,
  // so the turn is -(0.25 x 0.5 x 2) + 0.125 = -1/8.
  tvObj_SetField<float>(Def(), particledef::kTranslateX, 0.0f);
  p.rotation = 0.25f;
  p.rotationPerCamera = 0.5f;
  p.startDirection[1] = -1.0f;
  ASSERT_EQ(tvEmitter_BuildQuads(kEmitter), 1);
  float a = -0.125f * 6.28318548f;
  ExpectNear(QuadVertex(0, 0), -std::cos(a) + std::sin(a), -std::sin(a) - std::cos(a), 0, "per camera");
}

// Channels: base + amplitude x the curve (0.5) for colour, size, rotation and position;
// colours clamp to 0..255 and reach the vertex as bytes red, green, blue, alpha.
TEST_F(Particles, ModulationChannelsShapeColourSizeRotationAndPosition) {
  Def()[particledef::kDontFace] = 1;
  for (int32_t k = 0; k < kParticleChannelCount; ++k)
    tvObj_SetField<int32_t>(tvGui_Object(kEmitter), emitterfield::kChannels + 12u * k, kCurve);
  Particle& p = Add();
  p.colour[0] = 250.0f, p.colour[1] = 100.9f, p.colour[2] = 10.0f, p.colour[3] = 20.0f;
  p.position[0] = 1, p.position[1] = 2, p.position[2] = 3;
  p.emitDirection[2] = 1.0f;
  const float amplitude[kParticleChannelCount] = {-60, 20, 0, 30, 2, 4, 6, 10, 2, 4, 1};
  memcpy(p.amplitude, amplitude, sizeof amplitude);
  ASSERT_EQ(tvEmitter_BuildQuads(kEmitter), 1);
  Vertex v = QuadVertex(0, 0);
  // Red 260 clamps to 255, green truncates to 100, blue 25, alpha -10 clamps to 0.
  EXPECT_EQ(std::vector<uint8_t>(v.rgba, v.rgba + 4), (std::vector<uint8_t>{255, 100, 25, 0}));
  // Size (2, 3), half a turn: corner 0 (-2, -3) becomes (2, 3); centre (2, 4, 3 + 3 + 5).
  ExpectNear(v, 2 + 2, 4 + 3, 11, "corner 0");
  ExpectNear(QuadVertex(0, 3), 2 - 2, 4 - 3, 11, "corner 3");

  // Without curves the amplitudes change nothing.
  for (int32_t k = 0; k < kParticleChannelCount; ++k)
    tvObj_SetField<int32_t>(tvGui_Object(kEmitter), emitterfield::kChannels + 12u * k, 0);
  ASSERT_EQ(tvEmitter_BuildQuads(kEmitter), 1);
  v = QuadVertex(0, 0);
  EXPECT_EQ(std::vector<uint8_t>(v.rgba, v.rgba + 4), (std::vector<uint8_t>{250, 100, 10, 20}));
  ExpectNear(v, 0, 1, 3, "no channels");
}

TEST_F(Particles, TwinsMoveByTheirOffsetAndTakeTheTwinColour) {
  Def()[particledef::kDontFace] = 1;
  for (uint32_t i = 0; i < 3; ++i) tvObj_SetField<float>(Def(), particledef::kTwinOffset + 4 * i, 1.0f + i);
  tvObj_SetField<uint32_t>(Def(), particledef::kTwinColour, 0x80FF4000u);
  Add();
  Particle& twin = Add();
  twin.twin = 1;
  ASSERT_EQ(tvEmitter_BuildQuads(kEmitter), 2);
  // Oldest first: the source, then its twin.
  Vertex source = QuadVertex(0, 0), copy = QuadVertex(1, 0);
  ExpectNear(source, -1, -1, 0, "source");
  ExpectNear(copy, 0, 1, 3, "twin");
  EXPECT_EQ(std::vector<uint8_t>(source.rgba, source.rgba + 4), (std::vector<uint8_t>{255, 255, 255, 255}));
  EXPECT_EQ(std::vector<uint8_t>(copy.rgba, copy.rgba + 4), (std::vector<uint8_t>{255, 64, 0, 128}));
}

// The texture of a quad: "texturename" plus the whole frames; outside the list (or an
// unknown name) it is -1, which binds the blank texture: drawn untextured.
TEST_F(Particles, TextureIndexIsTheNamePlusTheFrameInsideTheList) {
  const struct {
    int16_t name;
    float frame;
    int32_t texture;
  } cases[] = {
      {0, 0.0f, 0},  {0, 1.7f, 1},       {1, 1.0f, 2},       {2, 1.0f, -1},    {-1, 1.0f, -1},
      {0, -0.5f, 0}, {0, -1.0f, -1},     {0, 1e30f, -1},     {0, NAN, 0},
  };
  Particle& p = Add();
  for (const auto& c : cases) {
    tvObj_SetField<int16_t>(Def(), particledef::kTexture, c.name);
    p.textureFrame = c.frame;
    ASSERT_EQ(tvEmitter_BuildQuads(kEmitter), 1);
    EXPECT_EQ(tvParticles.quadTextures[0], c.texture) << c.name << " + " << c.frame;
  }
  EXPECT_EQ(tvParticle_TextureIndex(0, 2.0f), 2);
  EXPECT_EQ(tvParticle_TextureIndex(0, 3.0f), -1);
}

TEST_F(Particles, QuadsGoOldestFirstIntoTheEmittersBuffer) {
  for (int32_t i = 0; i < 3; ++i) Add().position[0] = 10.0f * i;
  EXPECT_EQ(tvEmitter_BuildQuads(kEmitter), 3);
  for (int32_t q = 0; q < 3; ++q) EXPECT_NEAR(QuadVertex(q, 0).x, 10.0f * q - 1.0f, 1e-5) << q;
  const MeshBuffer* b = tvEmitter_MeshBuffer(tvGui_Object(kEmitter));
  EXPECT_EQ(b->flags, 0x111);
  EXPECT_EQ(b->stride, 24);
  EXPECT_EQ(b->vertexCount, 12);
  EXPECT_EQ(b->indexCount, 18);
  EXPECT_EQ(b->sharedQuadIndices, 1);
  EXPECT_EQ(b->vertices, tvParticles.quadVertices);
  EXPECT_NE(b->gl, nullptr);
  // Without a definition nothing is built.
  tvObj_SetField<int32_t>(tvGui_Object(kEmitter), emitterfield::kDefinition, 0);
  EXPECT_EQ(tvEmitter_BuildQuads(kEmitter), 0);
  EXPECT_EQ(tvEmitter_BuildQuads(kDef), 0);
}

// The quads' GL objects go with a freed emitter and before a GUI reload; the vertices
// are the shared quad array, which stays.
TEST_F(Particles, FreedEmittersGiveBackTheirGlObjectsNotTheSharedArray) {
  auto blocks = [] { return tvMem_PoolStats(tvMem_MainPool()).headersInUse; };
  uint8_t* shared = tvParticles.quadVertices;
  const uint32_t before = blocks();
  int32_t copy = tvObj_CloneUnder(kEmitter, 0, 1);
  ASSERT_GT(copy, kCurve);
  tvObj_SetParticleDef(copy, kDef);
  tvObj_EmitterStart(copy);
  ASSERT_NE(tvParticle_Spawn(copy, 0.0f), nullptr);
  ASSERT_EQ(tvEmitter_BuildQuads(copy), 1);
  EXPECT_NE(tvEmitter_MeshBuffer(tvGui_Object(copy))->gl, nullptr);
  EXPECT_GT(blocks(), before);
  tvObj_Delete(copy);
  EXPECT_EQ(blocks(), before);
  EXPECT_EQ(tvParticles.liveCount, 0);

  Add();
  ASSERT_EQ(tvEmitter_BuildQuads(kEmitter), 1);
  tvGui_ReleaseMeshBuffers();
  const MeshBuffer* b = tvEmitter_MeshBuffer(tvGui_Object(kEmitter));
  EXPECT_EQ(b->gl, nullptr);
  EXPECT_EQ(b->vertices, nullptr);
  EXPECT_EQ(b->vertexCount, 0);
  EXPECT_EQ(tvParticles.quadVertices, shared);
  EXPECT_EQ(blocks(), before);
  EXPECT_EQ(tvEmitter_BuildQuads(kEmitter), 1);
}

// ---- Drawn on the headless context through view 0 (the default 2D camera: canvas
// pixels are world units) ----

constexpr int32_t kPicture = 5, kWhite = 6;
// The picture's 2 x 2 texels: red, green on its first row, blue, white on its second.
constexpr uint8_t kPictureTexels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};

class ParticlesDrawn : public Particles {
 protected:
  void SetUp() override {
    Particles::SetUp();
    BindScratchTarget(64, 64);
    ASSERT_TRUE(tvDynTex_Create(kPicture, 2, 2, 32, 0));
    tvGL_UpdateTextureRect(&tvGlDevice, kPicture, 0, 0, kPictureTexels, 2, 2);
    ASSERT_TRUE(tvDynTex_Create(kWhite, 1, 1, 32, 0));
    tvGL_UpdateTextureRect(&tvGlDevice, kWhite, 0, 0, kPictureTexels + 12, 1, 1);
    blank_ = tvTexDefaultBlank;
    tvTexDefaultBlank = kDynTexIdBase | kWhite;
    // The emitter's frame places nothing: quads stand where the particles are.
    memset(tvGui_Bytes(tvGui_Object(kNode)) + 56, 0, 48);
    for (int32_t i : {0, 4, 8}) tvObj_SetField<float>(tvGui_Object(kNode), 56 + 4 * i, 1.0f);
    tvGui_Bytes(tvGui_Object(kNode))[160] = 0;
    tvView_ResetAll();
    tvView_SetRoot(0, 0, kNode);
  }
  void TearDown() override {
    tvTexDefaultBlank = blank_;
    tvDynTex_Destroy(kPicture);
    tvDynTex_Destroy(kWhite);
    Particles::TearDown();
  }
  // One frame of view 0 on a cleared target; the pixel at canvas (x, y), y down.
  std::vector<std::vector<uint8_t>> Draw(const std::vector<std::pair<int32_t, int32_t>>& probes) {
    glClearColor(0, 0, 0, 0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    tvView_UpdateAll();
    tvView_DrawViews(0);
    std::vector<std::vector<uint8_t>> out;
    for (auto [x, y] : probes) out.push_back(ReadPixel(x, 63 - y));
    return out;
  }
  int32_t blank_ = -1;
};

const std::vector<uint8_t> kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhitePixel{255, 255, 255, 255}, kNone{0, 0, 0, 0};

TEST_F(ParticlesDrawn, HalfTurnedPictureWithFlipRotationTwo) {
  tvTextureOverride = TextureOverride{1, kDynTexIdBase | kPicture};
  Particle& p = Add();
  p.position[0] = p.position[1] = 32.0f;
  p.size[0] = p.size[1] = 16.0f;
  // Quadrant centres: top left, top right, bottom left, bottom right.
  const std::vector<std::pair<int32_t, int32_t>> probes = {{24, 24}, {40, 24}, {24, 40}, {40, 40}};
  auto upright = Draw(probes);
  EXPECT_EQ(upright, (std::vector<std::vector<uint8_t>>{kRed, kGreen, kBlue, kWhitePixel}));
  Def()[particledef::kFlipRotation] = 2;
  auto turned = Draw(probes);
  EXPECT_EQ(turned, (std::vector<std::vector<uint8_t>>{kWhitePixel, kBlue, kGreen, kRed}));
  // Outside the quad nothing is drawn.
  EXPECT_EQ(Draw({{8, 8}, {56, 56}}), (std::vector<std::vector<uint8_t>>{kNone, kNone}));
}

TEST_F(ParticlesDrawn, AttachedQuadsFollowTheEmittersMatrix) {
  Def()[particledef::kDontFace] = 1;
  Particle& p = Add();
  p.attached = 1;
  p.position[0] = p.position[1] = 10.0f;
  p.size[0] = p.size[1] = 4.0f;
  p.colour[0] = p.colour[2] = 0.0f;  // green
  // E doubles x and moves by (30, 34): the quad covers x 42..58, y 40..48.
  const float e[12] = {2, 0, 0, 0, 1, 0, 0, 0, 1, 30, 34, 0};
  SetMatrix(emitterfield::kMatrix, e);
  EXPECT_EQ(Draw({{44, 44}, {56, 44}, {10, 10}, {62, 44}}),
            (std::vector<std::vector<uint8_t>>{kGreen, kGreen, kNone, kNone}));
}

// A texture index outside the list binds the blank texture: the vertex colour alone.
TEST_F(ParticlesDrawn, TextureOutsideTheListDrawsUntextured) {
  tvObj_SetField<int16_t>(Def(), particledef::kTexture, kTextureCount);
  Particle& p = Add();
  p.position[0] = p.position[1] = 32.0f;
  p.size[0] = p.size[1] = 8.0f;
  p.colour[1] = 0.0f;  // magenta
  EXPECT_EQ(Draw({{32, 32}}), (std::vector<std::vector<uint8_t>>{{255, 0, 255, 255}}));
  EXPECT_EQ(tvParticles.quadTextures[0], -1);
}

// The definition's blend mode draws the quads; one past the modes (a damaged record) is 0.
TEST_F(ParticlesDrawn, BlendModeOutsideTheModesReadsNone) {
  Particle& p = Add();
  p.position[0] = p.position[1] = 32.0f;
  for (auto [mode, applied] : {std::pair{2, 2}, std::pair{8, 8}, std::pair{9, 0}, std::pair{200, 0}}) {
    Def()[particledef::kBlendMode] = static_cast<uint8_t>(mode);
    Draw({});
    EXPECT_EQ(tvRenderState.blend, applied) << mode;
  }
}

// In a queued view each particle waits in the sorted queue with the texture it was built
// with, and draws when the view ends.
TEST_F(ParticlesDrawn, QueuedViewDrawsEachParticleAtTheEnd) {
  tvView_SetDepthMode(0, 1);
  tvTextureOverride = TextureOverride{1, kDynTexIdBase | kPicture};
  for (float x : {16.0f, 48.0f}) {
    Particle& p = Add();
    p.position[0] = x, p.position[1] = 32.0f;
    p.size[0] = p.size[1] = 8.0f;
  }
  std::vector<DrawItem> items;
  static std::vector<DrawItem>* s_items;
  s_items = &items;
  tvDraw_SetItemHook([](const DrawItem& item) { s_items->push_back(item); });
  Draw({});
  tvDraw_SetItemHook(nullptr);
  ASSERT_EQ(items.size(), 2u);
  for (int32_t q = 0; q < 2; ++q) {
    EXPECT_EQ(items[q].kind, kDrawKindParticle);
    EXPECT_EQ(items[q].object, kEmitter);
    EXPECT_EQ(items[q].material, kDef);
    EXPECT_EQ(items[q].texture, -1);  // the override binds the picture; the quad keeps its index
  }
  EXPECT_EQ(items[0].quad + items[1].quad, 1);
  // Drawn for real: both quads show the picture.
  auto pixels = Draw({{12, 28}, {44, 28}});
  EXPECT_EQ(pixels, (std::vector<std::vector<uint8_t>>{kRed, kRed}));
}

}  // namespace
}  // namespace rendertest
