#include "engine/log.h"
#include "engine/sys.h"
#include "engine/util.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {
// A sink is only set by tests and the host program; the flag keeps the lock off the
// path of every other line, and the lock keeps a sink from being removed mid-call.
std::atomic<bool> g_hasSink{false};
std::mutex g_sinkMutex;
LogSink g_sink = nullptr;
void* g_sinkUser = nullptr;

constexpr size_t kLineBuffer = 4096;
constexpr size_t kFormatLimit = 4088;  // at most 4,087 bytes of text
static_assert(kFormatLimit + 2 <= kLineBuffer, "room for \"\\r\\n\" after the text");
}  // namespace

void tvLog_SetSink(LogSink sink, void* user) {
  std::lock_guard<std::mutex> lock(g_sinkMutex);
  g_sink = sink;
  g_sinkUser = user;
  g_hasSink.store(sink != nullptr);
}

void tvLog_Init() {}

void tvLog_Printf(const char* format, ...) {
  char buf[kLineBuffer];
  va_list ap;
  va_start(ap, format);
  int n = vsnprintf(buf, kFormatLimit, format, ap);
  va_end(ap);
  if (n < 0) buf[0] = 0;
  // A character cut by the limit must not reach the console half-written.
  tvStr_CutTrailingUtf8(buf);
  size_t len = strlen(buf);
  memcpy(buf + len, "\r\n", 3);
  if (g_hasSink.load()) {
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    if (g_sink) g_sink(buf, g_sinkUser);
  }
  // One console write per line, so lines from different threads do not mix.
  tvSys_PrintText(buf);
}
