/*
 * Starts threads for the engine and gives it locks. A start writes the entry and argument into one
 * slot, either the delegate's Callback or a file-level one when there is no delegate, then waits
 * until the new thread has copied them out in RunThreadFromSlot. Locks are heap-allocated pthread
 * mutexes whose pointer lives in the caller's storage, so a lock has to be created before it is
 * entered.
 */
#include "PlatThreads.h"

#include "HOST/thread.h"
#include "engine/plat.h"
#include "engine/log.h"

#include <condition_variable>
#include <mutex>
#include <pthread.h>

namespace {
std::mutex g_startMutex;  // one pending start at a time
// Guards the slot's contents and g_taken. The new thread takes only this mutex and not
// g_startMutex, which the starter still holds while it waits; needing both would deadlock.
std::mutex g_takenMutex;
std::condition_variable g_takenCv;
bool g_taken = false;
ThreadCallback g_slotWithoutDelegate;
}  // namespace

void* StartThreadThroughSlot(ThreadCallback* slot, void (*entry)(void*), void* argument,
                             std::function<void()> threadBody) {
  std::lock_guard<std::mutex> start(g_startMutex);
  {
    std::lock_guard<std::mutex> lock(g_takenMutex);
    slot->entry = entry;
    slot->argument = argument;
    // Must be reset before the thread starts: a true left from the previous start would end the
    // wait below at once and free the slot too early.
    g_taken = false;
  }
  void* thread = host::Thread_Start(std::move(threadBody));
  // Leaves before the wait, since no thread exists that could set g_taken.
  if (!thread) {
    tvLog_Printf("cannot start a thread");
    return nullptr;
  }
  std::unique_lock<std::mutex> lock(g_takenMutex);
  // The predicate covers a thread that took the slot before this wait began, as well as spurious
  // wakeups.
  g_takenCv.wait(lock, [] { return g_taken; });
  return thread;
}

void RunThreadFromSlot(ThreadCallback* slot) {
  ThreadCallback callback;
  {
    std::lock_guard<std::mutex> lock(g_takenMutex);
    callback = *slot;
    g_taken = true;
  }
  g_takenCv.notify_all();
  // Runs from the local copy with no lock held, so the entry may run for long or start further
  // threads itself.
  if (callback.entry) callback.entry(callback.argument);
}

// Not a unique id: the main thread is 0 and all others share 1, so two workers cannot be told
// apart by it.
int TovrinAppDelegate::GetCurrentThreadId() { return host::IsMainThread() ? 0 : 1; }

void TovrinAppDelegate::ThreadTest() { RunThreadFromSlot(&Callback); }

void* TovrinAppDelegate::CreateThread(void (*entry)(void*), void* argument) {
  return StartThreadThroughSlot(&Callback, entry, argument, [this] { ThreadTest(); });
}

void TovrinAppDelegate::createCriticalSection(void** lock) {
  if (!lock) return;
  auto* mutex = new pthread_mutex_t;
  // Default attributes do not make the mutex recursive, so a thread must leave it before entering
  // again.
  pthread_mutex_init(mutex, nullptr);
  *lock = mutex;
}

void TovrinAppDelegate::enterCriticalSection(void** lock) {
  // With null storage or no mutex in it the call returns without locking anything.
  if (lock && *lock) pthread_mutex_lock(static_cast<pthread_mutex_t*>(*lock));
}

void TovrinAppDelegate::leaveCriticalSection(void** lock) {
  if (lock && *lock) pthread_mutex_unlock(static_cast<pthread_mutex_t*>(*lock));
}

// Engine tests and tools run without a delegate; threads and locks still work for them.
int Plat_GetCurrentThreadId() { return TovrinAppDelegate::GetCurrentThreadId(); }

void* Plat_CreateThread(void (*entry)(void*), void* argument) {
  if (TovrinAppDelegate* delegate = TovrinAppDelegate::Shared()) return delegate->CreateThread(entry, argument);
  return StartThreadThroughSlot(&g_slotWithoutDelegate, entry, argument,
                                [] { RunThreadFromSlot(&g_slotWithoutDelegate); });
}

void Plat_CreateCriticalSection(void** storage) { TovrinAppDelegate::createCriticalSection(storage); }
void Plat_EnterCriticalSection(void** storage) { TovrinAppDelegate::enterCriticalSection(storage); }
void Plat_LeaveCriticalSection(void** storage) { TovrinAppDelegate::leaveCriticalSection(storage); }
