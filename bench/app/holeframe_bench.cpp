// The hole scene's frame as the hole run shows it (the sample scene hole framed from its
// tee, the course environment on, a landscape 568 x 320 screen), the game started cold on
// the rig: the game's own CPU for one tick with nothing touched, and one with the aim
// moving (the aim point swept across the fairway and the aiming view framing it again each
// tick), against the 16,667 us tick. Own CPU is the main thread's CPU time for the tick
// less what it spends inside the GL driver: its present and finish (the swap, where the
// software rasteriser runs), and the driver's side of the draws, clears and uploads (the
// software vertex stage), each timed through the link's wrappers; issuing the calls stays
// in. Both figures are printed. Run it under callgrind with
// --toggle-collect='*MeasuredTick*' to profile the measured ticks alone.
#include "coldstart/coldstart.h"

#include "game/data/aim.h"
#include "game/data/holesetup.h"
#include "game/sim/cameras.h"
#include "game/sim/ground.h"
#include "game/sim/holerun.h"
#include "gui/objxform.h"

#include <benchmark/benchmark.h>

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kSceneHole = 2;  // the Hole row the run's "debug.hole_scene" names
constexpr int kBlock = 60;         // ticks of one kind back to back

double ThreadMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// CPU the main thread spent in the driver's present and finish (the link wraps them).
double g_driverWaitUs = 0;

double WallMicros() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Time inside a wrapped driver call: the thread's CPU for the few presents and finishes;
// for the thousands of draws the clock the vDSO reads, as a thread-CPU read is a system
// call that would cost more than many a draw (on the pinned core the two agree).
template <double (*Now)()>
struct DriverScope {
  double start = Now();
  double* into;
  explicit DriverScope(double* sum) : into(sum) {}
  ~DriverScope() { *into += Now() - start; }
};
using WaitScope = DriverScope<ThreadMicros>;
using DrawScope = DriverScope<WallMicros>;
double g_drawUs = 0;
int64_t g_wrappedCalls = 0;

}  // namespace

extern "C" {
EGLBoolean __real_eglSwapBuffers(EGLDisplay display, EGLSurface surface);
void __real_glFinish();
void __real_glFlush();
void __real_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);
void __real_glClear(GLbitfield mask);
void __real_glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage);
void __real_glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data);
void __real_glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
                         GLenum format, GLenum type, const void* pixels);
void __real_glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                            GLenum type, const void* pixels);

EGLBoolean __wrap_eglSwapBuffers(EGLDisplay display, EGLSurface surface) {
  WaitScope s(&g_driverWaitUs);
  return __real_eglSwapBuffers(display, surface);
}
void __wrap_glFinish() {
  WaitScope s(&g_driverWaitUs);
  __real_glFinish();
}
void __wrap_glFlush() {
  WaitScope s(&g_driverWaitUs);
  __real_glFlush();
}
void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  ++g_wrappedCalls;
  DrawScope s(&g_drawUs);
  __real_glDrawElements(mode, count, type, indices);
}
void __wrap_glClear(GLbitfield mask) {
  ++g_wrappedCalls;
  DrawScope s(&g_drawUs);
  __real_glClear(mask);
}
void __wrap_glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
  ++g_wrappedCalls;
  DrawScope s(&g_drawUs);
  __real_glBufferData(target, size, data, usage);
}
void __wrap_glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
  ++g_wrappedCalls;
  DrawScope s(&g_drawUs);
  __real_glBufferSubData(target, offset, size, data);
}
void __wrap_glTexImage2D(GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
                         GLenum format, GLenum type, const void* pixels) {
  ++g_wrappedCalls;
  DrawScope s(&g_drawUs);
  __real_glTexImage2D(target, level, internal, w, h, border, format, type, pixels);
}
void __wrap_glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
                            GLenum type, const void* pixels) {
  ++g_wrappedCalls;
  DrawScope s(&g_drawUs);
  __real_glTexSubImage2D(target, level, x, y, w, h, format, type, pixels);
}
}

namespace {

struct TickCost {
  double ownUs, threadUs, driverUs, wallUs, calls;
};

// Out of line so that a profiler can collect these calls alone.
[[gnu::noinline]] TickCost MeasuredTick(coldstart::Rig& rig) {
  const double waits0 = g_driverWaitUs, draws0 = g_drawUs;
  const int64_t calls0 = g_wrappedCalls;
  const Clock::time_point start = Clock::now();
  const double cpu = ThreadMicros();
  rig.Frame();
  const double total = ThreadMicros() - cpu;
  const double waits = g_driverWaitUs - waits0, draws = g_drawUs - draws0;
  return {std::max(0.0, total - waits - draws), total - waits, waits + draws,
          std::chrono::duration<double, std::micro>(Clock::now() - start).count(),
          static_cast<double>(g_wrappedCalls - calls0)};
}

bool HoleUp() { return tvHoleScene.holeIndex == kSceneHole && tvHoleScene.effectActor > 0 && tvHoleScene.setUps > 0; }

// The aim point swept across the fairway around the pin, on the ground, and the aiming
// view framed on ball and aim again, as the hole run frames it.
void MoveAim(int64_t step, const float pin[3]) {
  const float a = 0.07f * static_cast<float>(step);
  float ground[3];
  DropPointToGround(ground, pin[0] + 25.0f * std::sin(a), pin[1] - 20.0f + 15.0f * std::cos(0.7f * a), pin[2], 0);
  SetAimTarget(ground[0], ground[1], ground[2]);
  SetupAimCameraFixed();
  const ObjectTransform& pose = tvShotCamera.aimPose;
  tvObj_SetTransform(kShotCameraNode, pose.rotation[0], pose.rotation[1], pose.rotation[2], pose.scale[0],
                     pose.scale[1], pose.scale[2], pose.position[0], pose.position[1], pose.position[2]);
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Percentile95(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, v.size() * 95 / 100)];
}

void BM_HoleFrameOwnCpu(benchmark::State& state) {
  coldstart::Rig rig;
  rig.bundleFonts = true;
  rig.sceneHole = true;
  rig.sceneTextures = true;
  rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"},
                       {"debug.hole_scene", std::to_string(kSceneHole)}};
  // The hole run's course environment: terrain detail with the course's grass, the colour
  // map with the backdrop tint, the overview map.
  for (const char* k : {"0", "2", "3", "5"}) rig.extraSettings.emplace_back(std::string("course_env.") + k, "1");
  // The run's player as the peer has it, not the rig's returning one, whose start ends in
  // the menus over the course.
  const std::string player = rig.peer.UserJson();
  std::string why;
  if (!rig.Up(&why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  rig.peer.SetUserJson(player);
  // Each repetition is a new game in this process: the hole run starts over, as in a new
  // process, and the hole counts as up once this game has set it up.
  HoleRun_Reset();
  const int32_t setUps = tvHoleScene.setUps;
  const auto holeUp = [setUps] { return tvHoleScene.setUps > setUps && HoleUp(); };
  rig.Restart();
  if (!rig.RunUntil([&] { return holeUp() || !rig.AlertMessage().empty(); }, 120'000) || !holeUp()) {
    state.SkipWithError(("the hole is not set up: " + rig.AlertMessage()).c_str());
    return;
  }
  rig.frameSleepMicros = 0;
  // The shader warm-up, the textures' residency and the start-up's tail settle.
  for (int k = 0; k < 600; ++k) rig.Frame();
  // With TV_PICTURE_DIR set, the first game's settled frame (the rig's clock is the test
  // clock, so two builds can be compared pixel for pixel).
  static bool pictured = false;
  if (!pictured && !coldstart::WritePicture("holeframe.png")) {
    state.SkipWithError("the picture cannot be written");
    return;
  }
  pictured = true;
  const float pin[3] = {tvPinTarget.geometry.point[0], tvPinTarget.geometry.point[1], tvPinTarget.geometry.point[2]};
  const float aim[3] = {tvAimTarget.geometry.point[0], tvAimTarget.geometry.point[1], tvAimTarget.geometry.point[2]};
  const ObjectTransform framed = tvShotCamera.aimPose;
  std::vector<double> own[2], thread[2], driver[2], wall[2], calls[2];
  int64_t step = 0;
  for (auto _ : state) {
    for (int moving = 0; moving < 2; ++moving) {
      if (!moving) {
        // Framed from the tee as the run left it.
        SetAimTarget(aim[0], aim[1], aim[2]);
        tvObj_SetTransform(kShotCameraNode, framed.rotation[0], framed.rotation[1], framed.rotation[2],
                           framed.scale[0], framed.scale[1], framed.scale[2], framed.position[0], framed.position[1],
                           framed.position[2]);
        rig.Frame();
      }
      for (int k = 0; k < kBlock; ++k) {
        if (moving) MoveAim(++step, pin);
        const TickCost c = MeasuredTick(rig);
        own[moving].push_back(c.ownUs);
        thread[moving].push_back(c.threadUs);
        driver[moving].push_back(c.driverUs);
        calls[moving].push_back(c.calls);
        wall[moving].push_back(c.wallUs);
      }
    }
  }
  const double tick = static_cast<double>(coldstart::kTickMicros);
  const char* names[2] = {"still", "aim"};
  for (int m = 0; m < 2; ++m) {
    const double o = Median(own[m]);
    state.counters[std::string(names[m]) + "_own_us"] = o;
    state.counters[std::string(names[m]) + "_own_p95_us"] = Percentile95(own[m]);
    state.counters[std::string(names[m]) + "_less_swap_us"] = Median(thread[m]);
    state.counters[std::string(names[m]) + "_driver_us"] = Median(driver[m]);
    state.counters[std::string(names[m]) + "_wall_us"] = Median(wall[m]);
    state.counters[std::string(names[m]) + "_of_tick"] = o / tick;
    std::printf("hole frame %s: own CPU %.0f us (p95 %.0f us, %.1f %% of the 16,667 us tick; aim: under 1,000 us); "
                "main thread less present/finish %.0f us; in the driver %.0f us over %.0f timed calls; wall %.0f us\n",
                m ? "aim moving" : "still", o, Percentile95(own[m]), 100.0 * o / tick, Median(thread[m]),
                Median(driver[m]), Median(calls[m]), Median(wall[m]));
  }
}
BENCHMARK(BM_HoleFrameOwnCpu)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
