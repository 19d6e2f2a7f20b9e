// Animation channels and track sampling over writer-built animations: sampled matrices
// against goldens, the blend, channel timing, and the poses of absolute and relative tracks.
#include "render/anim.h"

#include "engine/frame.h"
#include "engine/mem.h"
#include "engine/xfile.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "modelwriter/modelwriter.h"
#include "render/mdlfile.h"
#include "render/mdlformat.h"
#include "render/mdlnode.h"
#include "render/mdlservice.h"
#include "tcfwriter/tcfwriter.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace mw = modelwriter;
namespace fmt = mdlfmt;

constexpr float kHalfPi = 1.5707963f;

using mw::At;

// Rows 0-3 of a matrix, the fourth column left out.
using Rows = std::array<float, 12>;
void ExpectRows(const Mat44& m, const Rows& rows, float tolerance, const std::string& what) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(m.m[4 * r + c], rows[3 * r + c], tolerance) << what << " [" << r << "][" << c << "]";
}

mw::Track Constant(float x, float y, float z) {
  mw::Track t;
  t.posMode = fmt::kKeyConstant;
  t.positions = {{0, 0, 0}};
  t.base = {x, y, z};
  t.range = {1, 1, 1};
  return t;
}

void StartSuite() {
  if (!tvMem_MainPool()) testkit::InitEngineServices(64u << 20);
}

// An animation file read by the reader from an "mdl" block, as the service reads it.
AnimFile* ReadAnim(const mw::Bytes& bytes) {
  auto* block = static_cast<uint8_t*>(tvMem_Alloc(tvMdl_Pool(), static_cast<uint32_t>(bytes.size() + 4)));
  memcpy(block, bytes.data(), bytes.size());
  return tvAnimFile_FromBlock(block, static_cast<uint32_t>(bytes.size()), "test.bnm", 0);
}

uint32_t TrackOf(const AnimFile* a, uint32_t channel) {
  return tvMdl_U32(a->block + tvMdl_U32(a->block, fmt::kAnimChannelRef) + channel * fmt::kChannelBytes, fmt::kChanTrackRef);
}

// Every rotation kind, both map widths, scales and quantised positions, against goldens.
TEST(AnimSample, TracksGiveTheirMatrices) {
  StartSuite();
  mw::Anim anim;
  anim.name = "goldens";
  anim.frames = 300;
  auto channel = [&](mw::Track t) { anim.channels.push_back({"n" + std::to_string(anim.channels.size()), {}, t}); };
  const float s45 = std::sin(kHalfPi / 2), c45 = std::cos(kHalfPi / 2);
  {  // 0: quaternions per frame; a constant scale; position base + range x q
    mw::Track t;
    t.frames = 2;
    t.rotMode = fmt::kKeyPerFrame;
    t.rotKind = fmt::kRotQuat;
    t.rotations = {{0, 0, s45, c45}, {0, 0, 0, 1}};
    t.scaleMode = fmt::kKeyConstant;
    t.scales = {{2, 3, 4}};
    t.posMode = fmt::kKeyConstant;
    t.positions = {{2, 4, 6}};
    t.base = {1, 2, 3};
    t.range = {0.5f, 0.5f, 0.5f};
    channel(t);
  }
  {  // 1: 3 x 3 matrices through an 8-bit map
    mw::Track t;
    t.frames = 3;
    t.rotMode = fmt::kKeyMapped;
    t.rotKind = fmt::kRotMatrix;
    t.rotations = {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 1, 0, 1, 0, -1, 0, 0}};
    t.rotMap = {1, 0, 1};
    channel(t);
  }
  {  // 2: one quantised quaternion, half a turn about x
    mw::Track t;
    t.rotMode = fmt::kKeyConstant;
    t.rotKind = fmt::kRotQuat16;
    t.rotations = {{1, 0, 0, 0}};
    channel(t);
  }
  {  // 3: one quantised Euler angle, a quarter turn about x
    mw::Track t;
    t.rotMode = fmt::kKeyConstant;
    t.rotKind = fmt::kRotEuler16;
    t.rotations = {{kHalfPi, 0, 0}};
    channel(t);
  }
  {  // 4: 290 position keys: 16-bit map entries
    mw::Track t;
    t.frames = 300;
    t.posMode = fmt::kKeyMapped;
    t.range = {1, 1, 1};
    for (uint16_t k = 0; k < 290; ++k) t.positions.push_back({k, 0, 0});
    for (uint32_t f = 0; f < 300; ++f) t.posMap.push_back(static_cast<uint16_t>(f * 7 % 290));
    channel(t);
  }
  {  // 5: exactly 256 keys: 8-bit map entries
    mw::Track t;
    t.frames = 300;
    t.posMode = fmt::kKeyMapped;
    t.range = {1, 1, 1};
    for (uint16_t k = 0; k < 256; ++k) t.positions.push_back({k, 0, 0});
    for (uint32_t f = 0; f < 300; ++f) t.posMap.push_back(static_cast<uint16_t>(255 - f % 256));
    channel(t);
  }
  {  // 6: no rotation data (kind 5) and no position (mode 7): the identity
    mw::Track t;
    t.rotMode = fmt::kKeyConstant;
    t.rotKind = 5;
    t.posMode = 7;
    channel(t);
  }
  AnimFile* a = ReadAnim(anim.Build());
  ASSERT_NE(a, nullptr);
  struct Golden {
    uint32_t channel;
    int32_t frame;
    Rows rows;
    float tolerance;
  } goldens[] = {
      {0, 0, {0, -2, 0, 3, 0, 0, 0, 0, 4, 2, 4, 6}, 1e-6f},
      {0, 1, {2, 0, 0, 0, 3, 0, 0, 0, 4, 2, 4, 6}, 1e-6f},
      {0, 9, {2, 0, 0, 0, 3, 0, 0, 0, 4, 2, 4, 6}, 1e-6f},  // past the track: its last frame
      {0, -3, {0, -2, 0, 3, 0, 0, 0, 0, 4, 2, 4, 6}, 1e-6f},
      {1, 0, {0, 0, 1, 0, 1, 0, -1, 0, 0, 0, 0, 0}, 0},
      {1, 1, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, 0},
      {2, 0, {1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0}, 1e-3f},
      {3, 0, {1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0}, 1e-6f},
      {4, 299, {1, 0, 0, 0, 1, 0, 0, 0, 1, 63, 0, 0}, 0},
      {4, 41, {1, 0, 0, 0, 1, 0, 0, 0, 1, 287, 0, 0}, 0},
      {5, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1, 255, 0, 0}, 0},
      {5, 257, {1, 0, 0, 0, 1, 0, 0, 0, 1, 254, 0, 0}, 0},
      {6, 0, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, 0},
  };
  for (const Golden& g : goldens) {
    Mat44 m;
    tvAnim_SampleTrack(a, TrackOf(a, g.channel), g.frame, &m);
    ExpectRows(m, g.rows, g.tolerance, "channel " + std::to_string(g.channel) + " frame " + std::to_string(g.frame));
  }
  // A track offset outside the file samples nothing.
  Mat44 m;
  tvAnim_SampleTrack(a, a->size - 8, 0, &m);
  ExpectRows(m, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}, 0, "outside");
  tvAnimFile_Free(a);
}

// The blend takes the shorter arc, and blends scales and positions linearly.
TEST(AnimSample, BlendTakesTheShorterArc) {
  auto turnZ = [](float angle, float scale, float x) {
    Mat44 m{};
    Quat q = {0, 0, std::sin(angle / 2), std::cos(angle / 2)};
    tvQuat_ToMat44(&q, &m);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) m.m[4 * r + c] *= scale;
    m.m[12] = x;
    m.m[15] = 1;
    return m;
  };
  const float deg = 3.14159265f / 180.0f;
  struct BlendCase {
    float a, b, t;
    Rows rows;
  } cases[] = {
      // 170 and -170 degrees meet at 180 (the long way would pass through 0).
      {170 * deg, -170 * deg, 0.5f, {-3, 0, 0, 0, -3, 0, 0, 0, 3, 5, 0, 0}},
      {0, 90 * deg, 0.5f, {3 * 0.7071068f, -3 * 0.7071068f, 0, 3 * 0.7071068f, 3 * 0.7071068f, 0, 0, 0, 3, 5, 0, 0}},
      {0, 90 * deg, 0.0f, {2, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}},
  };
  for (const BlendCase& c : cases) {
    Mat44 a = turnZ(c.a, 2, 0), b = turnZ(c.b, 4, 10), out;
    tvAnim_BlendMatrices(&out, &a, &b, c.t);
    ExpectRows(out, c.rows, 1e-5f, "blend " + std::to_string(c.t));
  }
}

// Two models with a hip and an arm below it, each with an animation that places the hip
// at (0, 2, 0) and the arm at (1, 0, 0); "rel" is incremental (relative tracks).
class AnimChannels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartSuite(); }
  void SetUp() override {
    tvMdlSettings = MdlSettings{};
    tvModel_InitTables();
    tvXFile_Init();
    tcfwriter::Container c;
    for (const char* name : {"bot", "rel", "none"}) {
      mw::Model m;
      m.nodes = {{"root", "", -1, mw::kIdentity, {}, {}},
                 {"hip", "", -1, At(0, 1, 0), {}, {}},
                 {"arm", "", 0, At(1, 1, 0), {}, {}}};
      m.bones = {0, 1};
      if (std::string(name) == "none") {  // a description without nodes
        m.nodes.clear();
        m.bones.clear();
      }
      m.incremental = std::string(name) == "rel";
      mw::Anim walk;
      walk.name = "walk";
      walk.frames = 4;
      walk.rate = 60;
      walk.channels = {{"arm", {}, Constant(1, 0, 0)}, {"hip", {}, Constant(0, 2, 0)}};
      // A frame count past the int range over a hip track of two frames: (0, 0, 0), (0, 5, 0).
      mw::Anim longer;
      longer.name = "long";
      longer.frames = 3000000000u;
      longer.rate = 60;
      mw::Track two;
      two.frames = 2;
      two.posMode = fmt::kKeyPerFrame;
      two.positions = {{0, 0, 0}, {0, 5, 0}};
      two.range = {1, 1, 1};
      longer.channels = {{"hip", {}, two}};
      const std::string folder = std::string("files/mdl/") + name + "/" + name;
      c.AddFile(folder + ".bdl", m.Build());
      c.AddFile(folder + "_walk.bnm", walk.Build());
      c.AddFile(folder + "_long.bnm", longer.Build());
    }
    image_ = c.Build();
    ASSERT_TRUE(testkit::MountContainer(image_));
    guiwriter::Definition g;
    g.Add(kObjNode, -1);
    bot_ = g.Add(kObjModel, 0);
    g.Put16(bot_, mdlobj::kModel, 0);
    rel_ = g.Add(kObjModel, 0);
    g.Put16(rel_, mdlobj::kModel, 1);
    none_ = g.Add(kObjModel, 0);
    g.Put16(none_, mdlobj::kModel, 2);
    text_ = g.Add(kObjText, 0);
    g.AddModel("mdl/bot/bot.bdl");
    g.AddModel("mdl/rel/rel.bdl");
    g.AddModel("mdl/none/none.bdl");
    ASSERT_TRUE(testkit::LoadGui(g.Build()));
    tvGui_ResolveFileIndices();
    tvMdl_Request("mdl/", 1);
    tvFrame.stepTime = 1.0f;  // one engine step: one frame at 60 frames per second
  }
  void TearDown() override {
    tvMdl_Service("KILL", 0);
    tvGui_Unload();
    tvXFile_Init();
    EXPECT_EQ(tvAnim_InUse(), 0);
  }
  std::vector<uint8_t> image_;
  int32_t bot_ = 0, rel_ = 0, none_ = 0, text_ = 0;
};

// Looping channels wrap, others stop on the last frame; a negative start is random.
TEST_F(AnimChannels, ChannelsAdvanceLoopAndStop) {
  struct Step {
    int32_t loop;
    float start, speed;
    float frame;
    bool playing;
  } steps[] = {
      {1, 3.5f, 1, 0.5f, true},   // frame count - 0.5 wraps to 0.5
      {0, 1.0f, 1, 2.0f, true},
      {0, 2.5f, 1, 3.0f, false},  // stops exactly on the last frame
      {1, 0.0f, -1, 0.0f, true},  // negative frames count as 0
      {0, 0.0f, 2, 2.0f, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.loop) + " from " + std::to_string(s.start));
    tvAnim_StopAll(bot_);
    int32_t ch = tvAnim_Play(bot_, "WALK", s.loop, s.start, 0);
    ASSERT_GE(ch, 0);
    tvAnim_SetSpeed(bot_, ch, s.speed);
    tvAnim_UpdateObject(bot_);
    const AnimChannel* c = tvAnim_Channel(bot_, ch);
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->frame, s.frame, 1e-4f);
    EXPECT_EQ(c->playing != 0, s.playing);
    EXPECT_EQ(tvAnim_CountPlaying(bot_), s.playing ? 1 : 0);
  }
  tvAnim_StopAll(bot_);
  for (int i = 0; i < 20; ++i) {
    const AnimChannel* c = tvAnim_Channel(bot_, tvAnim_Play(bot_, "walk", 1, -1, 0));
    ASSERT_NE(c, nullptr);
    EXPECT_GE(c->frame, 0.0f);
    EXPECT_LT(c->frame, 4.0f);
  }
  EXPECT_EQ(tvAnim_InUse(), 20);
  tvAnim_StopAll(bot_);
  EXPECT_EQ(tvAnim_InUse(), 0);
}

// Channel operations by number, and the failures.
TEST_F(AnimChannels, ChannelOperationsAndFailures) {
  testkit::ErrorCapture errors;
  EXPECT_EQ(tvAnim_Play(bot_, "walk", 1, 0, 0), 0);
  EXPECT_EQ(tvAnim_Play(bot_, "walk", 1, 0, 1), 1);  // numbered by the object's count
  tvAnim_SetFrame(bot_, 0, 10.0f);
  EXPECT_EQ(tvAnim_Channel(bot_, 0)->frame, 3.0f);
  EXPECT_EQ(tvAnim_Channel(bot_, 0)->playing, 0);
  EXPECT_FLOAT_EQ(tvAnim_Channel(bot_, 0)->time, 3.0f / 60.0f);
  EXPECT_EQ(tvAnim_CountPlaying(bot_), 1);
  tvAnim_SetFrame(bot_, 7, 1.0f);  // no such channel: nothing
  // Frames far outside the animation sample inside it.
  tvAnim_SetFrame(bot_, 1, -1e30f);
  tvAnim_UpdateObject(bot_);
  EXPECT_EQ(tvModel_AnimRecords(tvGui_Object(bot_))[0].active, 1);
  tvAnim_SetPaused(bot_, 0);
  EXPECT_EQ(tvAnim_CountPlaying(bot_), 2);
  tvAnim_SetPaused(bot_, 1);
  EXPECT_EQ(tvAnim_CountPlaying(bot_), 0);
  EXPECT_TRUE(errors.Codes().empty());
  struct Failure {
    int32_t object;
    const char* name;
    int32_t code;
  } failures[] = {{bot_, "run", 62}, {bot_, nullptr, 62}, {text_, "walk", 12}};
  for (const Failure& f : failures) {
    errors.Clear();
    EXPECT_EQ(tvAnim_Play(f.object, f.name, 1, 0, 0), -1);
    EXPECT_EQ(errors.Codes(), (std::vector<int32_t>{f.code}));
  }
  // A frame beyond the int range samples the track's last frame.
  tvAnim_StopAll(bot_);
  const int32_t held = tvAnim_Play(bot_, "long", 0, 0, 0);
  tvAnim_SetFrame(bot_, held, 2.5e9f);
  tvAnim_UpdateObject(bot_);
  ExpectRows(tvModel_AnimRecords(tvGui_Object(bot_))[0].full, {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 0}, 0, "far frame");
  // Releasing the object's nodes returns its channels.
  tvModel_FreeInstance(tvGui_Object(bot_));
  EXPECT_EQ(tvAnim_InUse(), 0);
  EXPECT_EQ(tvAnim_Channel(bot_, 0), nullptr);
  // A model without nodes still plays; releasing the model returns the channel.
  EXPECT_EQ(tvModel_CountNodes(none_), 0);
  EXPECT_GE(tvAnim_Play(none_, "walk", 1, 0, 0), 0);
  tvAnim_UpdateObject(none_);
  tvMdl_Request("mdl/none", 0);
  EXPECT_EQ(tvAnim_InUse(), 0);
}

// Absolute tracks give model-space matrices, relative ones are placed by their parent
// channel's result; the world update then puts each node at its full matrix, and
// skinning uses inverse bind x full.
TEST_F(AnimChannels, PosesOfAbsoluteAndRelativeTracks) {
  struct PoseCase {
    int32_t* object;
    float hip[3], arm[3];
  } cases[] = {
      {&bot_, {0, 2, 0}, {1, 0, 0}},
      {&rel_, {0, 2, 0}, {1, 2, 0}},
  };
  for (const PoseCase& c : cases) {
    const int32_t id = *c.object;
    SCOPED_TRACE(id);
    ASSERT_GE(tvAnim_Play(id, "walk", 1, 0, 0), 0);
    tvAnim_UpdateObject(id);
    const AnimNodeRecord* records = tvModel_AnimRecords(tvGui_Object(id));
    ASSERT_NE(records, nullptr);
    const int32_t hip = tvModel_FindNode(id, "hip"), arm = tvModel_FindNode(id, "arm");
    const float* expected[2] = {c.hip, c.arm};
    const int32_t instances[2] = {hip, arm};
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(records[k].active, 1);
      Rows rows = {1, 0, 0, 0, 1, 0, 0, 0, 1, expected[k][0], expected[k][1], expected[k][2]};
      ExpectRows(records[k].full, rows, 1e-6f, "full " + std::to_string(k));
      Mat44 m;
      tvModelNode_GetWorldMatrix(&m, id, instances[k]);
      ExpectRows(m, rows, 1e-6f, "reported " + std::to_string(k));
      // The world update alone (the drawn matrix) places the node there too.
      tvGui_Bytes(tvGui_Object(id))[mdlobj::kNodesReady] = 0;
      tvModel_UpdateWorldMatrices(id);
      ExpectRows(tvModel_Node(instances[k])->world, rows, 1e-5f, "world " + std::to_string(k));
    }
    Mat44 skin;
    tvModel_SkinMatrix(&skin, tvGui_Object(id), 2);  // arm bind at (1, 1, 0)
    ExpectRows(skin, {1, 0, 0, 0, 1, 0, 0, 0, 1, c.arm[0] - 1, c.arm[1] - 1, 0}, 1e-6f, "skin");
  }
  // Without channels every node is back at its bind pose.
  tvAnim_StopAll(rel_);
  tvAnim_UpdateObject(rel_);
  const AnimNodeRecord* records = tvModel_AnimRecords(tvGui_Object(rel_));
  EXPECT_EQ(records[1].active, 0);
  EXPECT_FLOAT_EQ(records[1].full.m[12], 1.0f);
}

}  // namespace
