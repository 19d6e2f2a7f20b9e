#include "gui/anim.h"

#include "engine/handler.h"
#include "gui/check.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "guiwriter/guiwriter.h"
#include "render/anim.h"
#include "testkit/engineinit.h"
#include "testkit/errorcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// 1 a curve with keys, 2 a straight path whose points are unevenly spaced, 3 an L-shaped
// path, 4 the same points smoothed, 5 a path of one point, 6 a transform node moved
// along path 3, 7 a model element.
enum : int32_t { kCurve = 1, kLine = 2, kBend = 3, kBendSmooth = 4, kOnePoint = 5, kMover = 6, kModel = 7 };

std::vector<uint8_t> Key(int32_t a, int32_t b) {
  std::vector<uint8_t> k(28, 0xEE);
  memcpy(k.data(), &a, 4);
  memcpy(k.data() + 4, &b, 4);
  return k;
}

float Dist(Vec3 a, Vec3 b) { return std::hypot(b.x - a.x, b.y - a.y, b.z - a.z); }

class Anim : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    guiwriter::Definition d;
    d.Add(kObjNode, -1);
    d.Add(kObjCurve, 0);
    d.SetCurve(kCurve, {0.0f, 10.0f, 20.0f}, {Key(1, 2), Key(3, 4), Key(5, 6)});
    d.Add(kObjPath, 0);
    d.SetPath(kLine, {{0, 0, 0, 0}, {1, 0, 0, 0}, {5, 0, 0, 0}});
    const std::vector<guiwriter::Point> bend = {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {10, 30, 0, 0}};
    d.Add(kObjPath, 0);
    d.SetPath(kBend, bend);
    d.Add(kObjPath, 0);
    d.SetPath(kBendSmooth, bend, true);
    d.Add(kObjPath, 0);
    d.SetPath(kOnePoint, {{7, 8, 9, 0}});
    d.Add(kObjTransform, 0);
    d.Add(kObjModel, 0);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
  }
  void TearDown() override { tvAnim_SetService({}); }
};

TEST_F(Anim, CurveValuesAndKeys) {
  testkit::ErrorCapture errors;
  EXPECT_FLOAT_EQ(tvObj_EvalAnim(kCurve, 1.5f), 15.0f);
  EXPECT_FLOAT_EQ(tvObj_EvalAnim(kCurve, 2.0f), 20.0f);
  EXPECT_EQ(tvObj_GetAnimKeyCount(kCurve), 3);
  EXPECT_TRUE(errors.Codes().empty());

  int32_t out[3] = {9, 9, 9};
  tvObj_GetAnimKey(out, kCurve, 2);
  EXPECT_EQ(std::vector<int32_t>(out, out + 3), (std::vector<int32_t>{5, 6, 0}));
  // One past the last key, and below 0: reported, zeros.
  for (int32_t index : {3, -1}) {
    errors.Clear();
    out[0] = out[1] = out[2] = 9;
    tvObj_GetAnimKey(out, kCurve, index);
    EXPECT_EQ(errors.Last(), static_cast<int32_t>(RuntimeError::BadSlot)) << index;
    EXPECT_EQ(std::vector<int32_t>(out, out + 3), (std::vector<int32_t>{0, 0, 0})) << index;
  }

  // Not a curve: neutral values, each reported.
  errors.Clear();
  EXPECT_EQ(tvObj_EvalAnim(kLine, 1.0f), 0.0f);
  EXPECT_EQ(tvObj_GetAnimKeyCount(kLine), 0);
  EXPECT_EQ(tvObj_GetAnimKeyCount(9999), 0);
  tvObj_GetAnimKey(out, kMover, 0);
  EXPECT_EQ(errors.Codes().size(), 4u);
}

TEST_F(Anim, ManyTimesReadAsOneAtATime) {
  testkit::ErrorCapture errors;
  // In order, back and forth, outside the keys and NaN: each as the single read gives it.
  const std::vector<float> times = {0.0f, 0.5f, 1.5f, 2.0f, 0.25f, 1.75f, -1.0f, 3.0f, NAN, 1.0f};
  std::vector<float> many(times.size(), -7.0f);
  tvObj_EvalAnimMany(kCurve, times.data(), many.data(), static_cast<int32_t>(times.size()));
  for (size_t i = 0; i < times.size(); ++i) {
    const float one = tvObj_EvalAnim(kCurve, times[i]);
    if (std::isnan(one)) EXPECT_TRUE(std::isnan(many[i])) << i;
    else EXPECT_EQ(many[i], one) << i;
  }
  EXPECT_TRUE(errors.Codes().empty());
  // Not a curve: zeros, reported once.
  std::fill(many.begin(), many.end(), -7.0f);
  tvObj_EvalAnimMany(kLine, times.data(), many.data(), static_cast<int32_t>(times.size()));
  EXPECT_EQ(many, std::vector<float>(times.size(), 0.0f));
  EXPECT_EQ(errors.Codes().size(), 1u);
}

TEST_F(Anim, PathPointGoesByLengthNotParameter) {
  // On a line the table is exact, so the point at fraction t lies at t x the length,
  // although the curve's parameter runs faster on the long segment.
  for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.7f, 0.95f}) {
    Vec3 p;
    tvObj_PathPoint(&p, kLine, t);
    EXPECT_NEAR(p.x, 5.0f * t, 1e-4f) << t;
    EXPECT_EQ(p.y, 0.0f);
  }
  Vec3 end;
  tvObj_PathPoint(&end, kLine, 1.0f);
  EXPECT_EQ(end.x, 5.0f);
  tvObj_PathPoint(&end, kLine, 3.0f);
  EXPECT_EQ(end.x, 5.0f);
}

TEST_F(Anim, ElementMovedAlongABendKeepsAnEvenPace) {
  // A node moved along the bend in equal steps of fraction covers equal lengths of the
  // curve: what the length table is for.
  constexpr int kTicks = 40;
  const float total = tvObj_Field<float>(tvGui_Object(kBend), objfield::kPathLength);
  std::vector<Vec3> placed;
  for (int tick = 0; tick <= kTicks; ++tick) {
    Vec3 p;
    tvObj_PathPoint(&p, kBend, static_cast<float>(tick) / kTicks);
    tvObj_SetPosition(kMover, p.x, p.y, p.z);
    const GuiObject* o = tvGui_Object(kMover);
    placed.push_back({tvObj_Field<float>(o, 80), tvObj_Field<float>(o, 84), tvObj_Field<float>(o, 88)});
  }
  EXPECT_EQ(placed.front().x, 0.0f);
  EXPECT_EQ(placed.back().y, 30.0f);
  // Chords of a short stretch of curve are nearly its length: each near total / ticks.
  for (int k = 1; k <= kTicks; ++k) EXPECT_NEAR(Dist(placed[k - 1], placed[k]), total / kTicks, 0.02f * total / kTicks) << k;
}

TEST_F(Anim, PathEndsAndOddPaths) {
  testkit::ErrorCapture errors;
  struct Case {
    const char* what;
    int32_t path;
    float t;
    Vec3 want;
  } cases[] = {
      {"Bezier start", kBend, 0.0f, {0, 0, 0}},
      {"Bezier end", kBend, 1.0f, {10, 30, 0}},
      {"smooth start", kBendSmooth, 0.0f, {0, 0, 0}},
      {"smooth end", kBendSmooth, 1.0f, {10, 30, 0}},
      {"smooth beyond the end", kBendSmooth, 1.5f, {10, 30, 0}},
      {"smooth middle: Catmull-Rom at (n - 1) t", kBendSmooth, 1.0f / 3.0f, {10, 0, 0}},
      {"one point", kOnePoint, 0.5f, {7, 8, 9}},
      {"NaN fraction: the last point", kBend, std::nanf(""), {10, 30, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Vec3 p{-1, -1, -1};
    tvObj_PathPoint(&p, c.path, c.t);
    EXPECT_NEAR(p.x, c.want.x, 1e-4f);
    EXPECT_NEAR(p.y, c.want.y, 1e-4f);
    EXPECT_NEAR(p.z, c.want.z, 1e-4f);
  }
  EXPECT_TRUE(errors.Codes().empty());
  Vec3 p{1, 1, 1};
  tvObj_PathPoint(&p, kCurve, 0.5f);
  EXPECT_EQ(p.x + p.y + p.z, 0.0f);
  EXPECT_EQ(errors.Codes().size(), 1u);
}

struct AnimCalls {
  std::vector<std::string> log;
  int32_t channel = 0;
};
AnimCalls g_calls;

int32_t FakePlay(int32_t object, const char* name, int32_t mode, float start, int32_t parameter) {
  g_calls.log.push_back("play " + std::to_string(object) + " " + name + " " + std::to_string(mode) + " " +
                        std::to_string(start) + " " + std::to_string(parameter));
  if (std::string(name) != "swing") {
    tvHandler_RaiseError(62, 0, 0);
    return -1;
  }
  return g_calls.channel;
}
void FakeStopAll(int32_t object) { g_calls.log.push_back("stop " + std::to_string(object)); }

TEST_F(Anim, PlayElementAnimationStopsThenStarts) {
  testkit::ErrorCapture errors;
  g_calls = {};
  g_calls.channel = 5;
  tvAnim_SetService({FakePlay, FakeStopAll});
  EXPECT_EQ(PlayElementAnimation(kModel, "swing", 2, 3), 5);
  EXPECT_EQ(PlayElementAnimation(kModel, "wave", 0, -1), -1);
  EXPECT_EQ(g_calls.log, (std::vector<std::string>{"stop 7", "play 7 swing 2 3.000000 0", "stop 7",
                                                   "play 7 wave 0 -1.000000 0"}));
  EXPECT_EQ(errors.Codes(), (std::vector<int32_t>{62}));

  // Without an animation system nothing plays.
  tvAnim_SetService({});
  errors.Clear();
  EXPECT_EQ(PlayElementAnimation(kModel, "swing", 0, 0), -1);
  EXPECT_EQ(errors.Codes(), (std::vector<int32_t>{62}));
}

}  // namespace
