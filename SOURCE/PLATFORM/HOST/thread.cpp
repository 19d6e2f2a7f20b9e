#include "HOST/thread.h"

#include <pthread.h>
#include <cstdint>
#include <deque>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace host {
namespace {
// What a thread whose system id reads 0 is given instead, so that it still reads as made.
char g_madeToken;

void* Body(void* p) {
  auto* body = static_cast<std::function<void()>*>(p);
  (*body)();
  delete body;
  return nullptr;
}
}  // namespace

// On Linux the main thread's task id is the process id.
bool IsMainThread() { return static_cast<pid_t>(syscall(SYS_gettid)) == getpid(); }

void* Thread_Start(std::function<void()> body) {
  auto* fn = new std::function<void()>(std::move(body));
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t id{};
  int rc = pthread_create(&id, &attr, Body, fn);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete fn;
    return nullptr;
  }
  // No record per thread: a detached thread is never joined, so one would never be freed.
  static_assert(sizeof(pthread_t) <= sizeof(void*));
  return id != 0 ? reinterpret_cast<void*>(static_cast<uintptr_t>(id)) : &g_madeToken;
}

namespace {
std::mutex g_mainQueueMutex;
std::deque<std::function<void()>> g_mainQueue;
}  // namespace

void MainQueue_Post(std::function<void()> block) {
  std::lock_guard<std::mutex> lock(g_mainQueueMutex);
  g_mainQueue.push_back(std::move(block));
}

int MainQueue_Drain() {
  int run = 0;
  for (;;) {
    std::function<void()> block;
    {
      std::lock_guard<std::mutex> lock(g_mainQueueMutex);
      if (g_mainQueue.empty()) return run;
      block = std::move(g_mainQueue.front());
      g_mainQueue.pop_front();
    }
    block();
    run++;
  }
}

}  // namespace host
