// Program entry: starts log shipping, runs the delegate's launch with the host's
// stand-ins, then ticks the game view as the display link would.
#include "IPH/IOSClasses/EAGLView.h"
#include "IPH/IOSClasses/TovrinAppDelegate.h"

#include "HOST/application.h"
#include "HOST/displaylink.h"
#include "HOST/egl.h"
#include "HOST/image.h"
#include "HOST/logshipping.h"
#include "HOST/paths.h"
#include "HOST/settings.h"
#include "HOST/userdefaults.h"
#include "app/platdoor.h"
#include "engine/audio.h"
#include "engine/frameprof.h"
#include "engine/log.h"
#include "engine/sound.h"
#include "engine/startprof.h"
#include "render/render.h"
#include "screens/sample/samplescreen.h"

#include <GLES2/gl2.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// Goes to stdout for --help and to stderr after a bad command line.
constexpr const char* kUsage =
    "usage: brassfell [BUNDLE_DIR] [--documents DIR] [--settings FILE] [--frames N] [--screenshot FILE.png]\n"
    "                 [--screenshot-at FRAME:FILE.png]... [--shot-after TEXT TICKS:FILE.png]...\n"
    "                 [--mark TEXT]... [--profile-startup] [--profile-floor] [--profile-frames]\n"
    "  BUNDLE_DIR     where data.tcf lives (default .)\n"
    "  --documents    the documents directory (default BUNDLE_DIR/Documents)\n"
    "  --settings     host settings (default BUNDLE_DIR/host-settings.ini, else built in)\n"
    "  --frames N     run N ticks as fast as possible, then exit\n"
    "  --paced        with --frames: at the display's rate (network replies arrive in time)\n"
    "  --screenshot   after the last tick, write the screen framebuffer as a PNG\n"
    "  --screenshot-at  after tick FRAME (1 the first), write it as a PNG; repeatable\n"
    "  --shot-after   TICKS ticks after the tick that first logs a line holding TEXT, write\n"
    "                 the frame as a PNG, and log that tick (\"run mark: ... at tick N\"); repeatable\n"
    "  --mark TEXT    log the tick that first logs a line holding TEXT; repeatable\n"
    "  --profile-startup  log the wall time from the start to the first drawn frame, by stage\n"
    "  --profile-floor    the same for a GL context and one frame with nothing drawn, then exit\n"
    "  --profile-frames   at the end, log the game's own CPU per tick by stage, and the GL driver's\n"
    "                 wall time apart: median and 95th percentile\n";

struct Options {
  std::string bundle = ".";
  std::string documents;
  std::string settings;
  // Stays -1 without --frames, which main passes on as the tick limit and takes as a sign to run
  // at the display's rate.
  long long frames = -1;
  bool paced = false;
  std::string screenshot;
  std::vector<std::pair<long long, std::string>> screenshotsAt;
  // The text a log line must hold, the ticks after its tick, the file (none for --mark).
  struct ShotAfter {
    std::string text;
    long long ticks = 0;
    std::string path;
  };
  std::vector<ShotAfter> shotsAfter;
  bool profileStartup = false;
  bool profileFloor = false;
  bool profileFrames = false;
};

// Accepts a whole decimal number from 0 to 1000000000 and leaves *out untouched on failure. Empty
// text stops strtoll at its start, "12x" stops it at the x, and a number too large for the type
// comes back as the type's limit, which the range test refuses.
bool ParseFrames(const char* text, long long* out) {
  char* end = nullptr;
  long long v = strtoll(text, &end, 10);
  if (end == text || *end != 0 || v < 0 || v > 1000000000LL) return false;
  *out = v;
  return true;
}

// Fills the options from left to right: a repeated single option overwrites the earlier value,
// while the screenshot and mark options add to their lists. Returns false after printing the
// reason; --help exits the program from here.
bool ParseOptions(int argc, char** argv, Options* o) {
  bool bundleGiven = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it as an option. A value that begins with a dash is accepted as it is.
    auto value = [&](const char* name) -> const char* {
      if (i + 1 >= argc) {
        fprintf(stderr, "brassfell: %s needs a value\n", name);
        return nullptr;
      }
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      fputs(kUsage, stdout);
      exit(0);
    } else if (arg == "--documents") {
      const char* v = value("--documents");
      if (!v) return false;
      o->documents = v;
    } else if (arg == "--settings") {
      const char* v = value("--settings");
      if (!v) return false;
      o->settings = v;
    } else if (arg == "--frames") {
      const char* v = value("--frames");
      if (!v) return false;
      if (!ParseFrames(v, &o->frames)) {
        fprintf(stderr, "brassfell: --frames wants a whole number from 0 to 1000000000\n");
        return false;
      }
    } else if (arg == "--paced") {
      o->paced = true;
    } else if (arg == "--profile-startup") {
      o->profileStartup = true;
    } else if (arg == "--profile-floor") {
      o->profileFloor = true;
    } else if (arg == "--profile-frames") {
      o->profileFrames = true;
    } else if (arg == "--screenshot") {
      const char* v = value("--screenshot");
      if (!v) return false;
      o->screenshot = v;
    } else if (arg == "--screenshot-at") {
      const char* v = value("--screenshot-at");
      if (!v) return false;
      // The first colon splits the value, so the file name may hold more of them: "10:a:b.png"
      // means tick 10 and the file a:b.png. Tick 0 is refused because ticks are counted from 1.
      const char* colon = strchr(v, ':');
      long long frame = 0;
      if (!colon || colon[1] == 0 || !ParseFrames(std::string(v, colon).c_str(), &frame) || frame < 1) {
        fprintf(stderr, "brassfell: --screenshot-at wants FRAME:FILE with FRAME from 1\n");
        return false;
      }
      o->screenshotsAt.emplace_back(frame, colon + 1);
    } else if (arg == "--shot-after") {
      const char* text = value("--shot-after");
      // The second value is asked for just when the first was there, so a missing pair prints one
      // message. TICKS may be 0, which takes the shot on the tick that logs the text.
      const char* v = text ? value("--shot-after") : nullptr;
      if (!v) return false;
      const char* colon = strchr(v, ':');
      long long ticks = 0;
      if (!text[0] || !colon || colon[1] == 0 || !ParseFrames(std::string(v, colon).c_str(), &ticks)) {
        fprintf(stderr, "brassfell: --shot-after wants TEXT and TICKS:FILE, TEXT not empty\n");
        return false;
      }
      o->shotsAfter.push_back({text, ticks, colon + 1});
    } else if (arg == "--mark") {
      const char* text = value("--mark");
      if (!text) return false;
      if (!text[0]) {
        fprintf(stderr, "brassfell: --mark wants a text that is not empty\n");
        return false;
      }
      // A mark is kept as a shot without a path: the tick callback logs its tick and writes no
      // file.
      o->shotsAfter.push_back({text, 0, ""});
    } else if (!arg.empty() && arg[0] == '-') {
      fprintf(stderr, "brassfell: unknown option %s\n", arg.c_str());
      return false;
    } else if (!bundleGiven) {
      o->bundle = arg;
      bundleGiven = true;
    } else {
      fprintf(stderr, "brassfell: more than one bundle directory\n");
      return false;
    }
  }
  // Worked out after the loop because the bundle directory may come after other options.
  if (o->documents.empty()) o->documents = host::Paths_Join(o->bundle, "Documents");
  return true;
}

void LogLines(const std::vector<std::string>& lines) {
  // Passed through "%s" so that a percent sign in a line is not read as a format.
  for (const std::string& line : lines) tvLog_Printf("%s", line.c_str());
}

// Just asks the loop to stop. The final screenshot and the closing of the audio device are then
// done by main, outside the signal handler.
void OnSignal(int) { host::RunLoop_Stop(); }

// The marks of --shot-after: the log sink (any thread, under the log's lock, so it must not
// log) flags a mark whose text a line holds; the tick loop reads the flag after the tick.
struct Mark {
  std::string text;
  // Set by the sink on whichever thread logs and read by the tick loop, hence atomic. It is not
  // set back, so the first matching line decides.
  std::atomic<bool> seen{false};
  // -1 until the tick loop finds the flag set; written by that loop alone.
  long long tick = -1;
};

// One line can flag several marks. The test of seen comes first so that a mark already found costs
// no text search. The texts are read without a lock because main fills them in before it installs
// the sink.
void MarkSink(const char* line, void* user) {
  for (Mark& m : *static_cast<std::vector<Mark>*>(user))
    if (!m.seen.load(std::memory_order_relaxed) && strstr(line, m.text.c_str())) m.seen.store(true);
}

// Reads back the view's framebuffer, so it needs the GL context current and that framebuffer bound
// first. Failures are logged and returned; main turns them into exit status 1 without ending the
// run.
bool WriteScreenshot(TovrinAppDelegate& delegate, const std::string& path) {
  EAGLView* view = delegate.glView.get();
  if (!view || !host::Gl_MakeCurrent(view->context)) {
    tvLog_Printf("screenshot: no GL view");
    return false;
  }
  view->rebindFramebuffer();
  std::vector<uint8_t> pixels;
  if (!host::Image_ReadFramebuffer(view->backingWidth, view->backingHeight, &pixels) ||
      !host::Image_WriteOpaquePng(path, view->backingWidth, view->backingHeight, pixels.data(), true)) {
    tvLog_Printf("screenshot: cannot write %s", path.c_str());
    return false;
  }
  tvLog_Printf("screenshot: %s (%dx%d)", path.c_str(), view->backingWidth, view->backingHeight);
  return true;
}

// What software GL costs before any of the game's own: the context, the screen's
// framebuffer and one frame through the frame's begin, bind and present with nothing drawn.
int DrawEmptyFrame() {
  std::unique_ptr<EAGLView> view = EAGLView::Create(host::Screen_Bounds());
  if (!view) return 1;
  {
    StartStageScope stage(StartStage::kFirstFrame);
    view->LayoutSubviews();
    tvRender_BeginFrame();
    tvRender_BindScreen();
    tvRender_Present();
    // Waits until GL has carried out the frame, so that its cost falls inside the first-frame
    // stage.
    glFinish();
  }
  tvStartProf_FrameDrawn();
  return 0;
}

}  // namespace

// Order matters here: profiling is enabled before the work it measures, settings are loaded before
// log shipping asks for its token, and the documents directory exists before the defaults are
// opened in it. Returns 2 for bad options, settings or directories, 1 when a screenshot or the
// empty frame failed, and 0 otherwise.
int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    fputs(kUsage, stderr);
    return 2;
  }
  if (options.profileStartup || options.profileFloor) tvStartProf_Enable();
  if (options.profileFrames) tvFrameProf_Enable();

  // A settings file named on the command line has to load, or the program ends with 2. The
  // bundle's own file is optional: if it is absent nothing happens, and if it fails to load the
  // errors are logged and the run goes on.
  if (!options.settings.empty()) {
    if (!host::Settings_LoadFile(options.settings)) {
      LogLines(host::Settings_TakeErrors());
      return 2;
    }
  } else {
    std::string sample = host::Paths_Join(options.bundle, "host-settings.ini");
    struct stat st {};
    if (stat(sample.c_str(), &st) == 0) host::Settings_LoadFile(sample);
  }
  LogLines(host::Settings_TakeErrors());

  host::Paths_SetBundle(options.bundle);
  if (!host::Paths_EnsureDirectory(options.documents)) {
    fprintf(stderr, "brassfell: cannot make the documents directory %s\n", options.documents.c_str());
    return 2;
  }
  host::Paths_SetDocuments(options.documents);
  host::Defaults_Open(options.documents);
  LogLines(host::Defaults_TakeErrors());

  host::LogShipping::Start(host::Settings_Get("log_shipping.access_token"));

  // Until the game hands the engine its handlers, the sample bundle's screen has its own.
  if (options.profileFloor) return DrawEmptyFrame();
  tvSampleScreen_Register();
  tvPlatDoor_Install();
  // One mark per distinct text; sized before the sink sees it, never resized after.
  std::vector<Mark> marks;
  // For each entry of shotsAfter, the index of its mark. Entries with the texts "ready", "saved",
  // "ready" share two marks and give 0, 1, 0.
  std::vector<size_t> markOf;
  {
    std::vector<std::string> texts;
    for (const auto& shot : options.shotsAfter) {
      size_t k = 0;
      while (k < texts.size() && texts[k] != shot.text) ++k;
      if (k == texts.size()) texts.push_back(shot.text);
      markOf.push_back(k);
    }
    // Built at full size in one go, since the atomic member means a Mark can be neither copied nor
    // moved. Moving the whole vector leaves its elements where they are.
    marks = std::vector<Mark>(texts.size());
    for (size_t k = 0; k < texts.size(); ++k) marks[k].text = texts[k];
  }
  // From the launch on: a line logged before the first tick counts for it.
  if (!marks.empty()) tvLog_SetSink(MarkSink, &marks);
  TovrinAppDelegate delegate;
  host::Application_SetDelegate(&delegate);
  host::App_Launch(host::LaunchOptions{});

  signal(SIGINT, OnSignal);
  signal(SIGTERM, OnSignal);
  host::RunOptions run;
  run.maxTicks = options.frames;
  // Without --frames the run is paced; with it, just when --paced is given too.
  run.paced = options.frames < 0 || options.paced;
  int status = 0;
  if (!options.screenshotsAt.empty() || !marks.empty()) {
    // After a tick, the shots with a fixed tick come first, then new marks get their tick, then
    // the shots that depend on marks. That order lets a shot with TICKS 0 fire on the very tick
    // its text was logged.
    run.afterTick = [&](int64_t ticks) {
      for (const auto& [frame, path] : options.screenshotsAt)
        if (frame == ticks && !WriteScreenshot(delegate, path)) status = 1;
      for (Mark& m : marks)
        if (m.tick < 0 && m.seen.load()) {
          // The tick in which the flag was noticed stands for the line. Text noticed after tick 40
          // with TICKS 5 gives a shot after tick 45.
          m.tick = ticks;
          tvLog_Printf("run mark: \"%s\" at tick %lld", m.text.c_str(), m.tick);
        }
      for (size_t i = 0; i < options.shotsAfter.size(); ++i) {
        const Mark& m = marks[markOf[i]];
        // Compared for equality, so a shot is taken once. If the run ends before that tick, no
        // file is written.
        if (m.tick >= 0 && m.tick + options.shotsAfter[i].ticks == ticks && !options.shotsAfter[i].path.empty() &&
            !WriteScreenshot(delegate, options.shotsAfter[i].path))
          status = 1;
      }
    };
  }
  host::RunLoop_Run(run);
  // The sink holds a pointer to marks, a local of main, so it is removed before the vector can go
  // out of scope.
  tvLog_SetSink(nullptr, nullptr);
  tvFrameProf_Log();

  // Taken while the delegate still owns the view, after the last tick of the loop.
  if (!options.screenshot.empty() && !WriteScreenshot(delegate, options.screenshot)) status = 1;
  LogLines(host::Defaults_TakeErrors());
  // The audio library reports a device left open at exit as an error.
  tvSound_StopAll();
  tvAudio_CloseDevice();
  // The delegate is a local too, so the application's pointer to it is cleared before main
  // returns.
  host::Application_SetDelegate(nullptr);
  fflush(stdout);
  return status;
}
