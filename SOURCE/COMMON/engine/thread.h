#pragma once
#include <atomic>
#include <cstdint>

// Engine threads and locks over the platform's threads and critical sections.

// One thread's engine record; the scratch count belongs to the memory pools. Every
// thread has its own record, so scratch sections never cross threads.
struct ThreadRecord {
  // The platform's thread object (null for the main thread); written again when the
  // record serves a later thread while others may read it.
  std::atomic<void*> platformThread{nullptr};
  int32_t platformId = 0;  // the platform's thread id: 0 main, 1 any other
  std::atomic<int32_t> scratchCount{0};
};

struct LockHandle;  // holds a platform critical section; null means "no lock"

using ThreadEntry = void (*)(void* argument);

// Entries of the thread table, the main thread's included.
inline constexpr int32_t kThreadTableSize = 32;

// Registers the calling thread as the main thread (entry 0 of the table).
void tvThread_InitMain();
// Locks live for the process and are never deleted.
LockHandle* tvThread_CreateLock();
// A plain mutex: a thread must not enter a lock it holds. Null locks are no locks.
void tvThread_Lock(LockHandle* lock);
void tvThread_Unlock(LockHandle* lock);
// Starts entry(argument) on a new thread with its own record; null (with a log line)
// when the thread table is full or the platform makes no thread. When entry returns the
// record leaves the table and may serve a later thread: the one that ended longest ago
// is taken first, so a handle just let go is not handed out again at once.
ThreadRecord* tvThread_Create(ThreadEntry entry, void* argument);
// Creates a thread and waits (10 ms sleeps) until it has called tvThread_SignalStarted
// on startFlag, which must be 0 on entry and is left set.
ThreadRecord* tvThread_CreateAndWaitStarted(ThreadEntry entry, void* argument, std::atomic<int32_t>* startFlag);
void tvThread_SignalStarted(std::atomic<int32_t>* startFlag);
// The calling thread's record: the main record on the main thread, the record made by
// tvThread_Create on an engine thread, a record of its own on any other thread.
ThreadRecord* tvThread_Current();
void tvThread_OnStart(ThreadRecord* thread);
// Entries in the thread table, the main thread included.
int32_t tvThread_Count();
// Entry index of the table (0 the main thread), null outside 0 .. count - 1; read under
// the table's lock, as threads that end move the later entries down.
ThreadRecord* tvThread_Entry(int32_t index);

// The workers' bell. A worker that polls for requests dozes between its polls instead of
// sleeping; whoever posts it a request rings, so the request is taken at once and the poll
// period only bounds the wait. seen: the ring count read before the worker last looked
// for work; a ring after that ends the doze at once.
uint32_t tvThread_RingCount();
void tvThread_Doze(int32_t ms, uint32_t seen);
void tvThread_Ring();

// RAII guard; a null lock is no lock.
struct LockGuard {
  explicit LockGuard(LockHandle* l) : lock(l) { tvThread_Lock(lock); }
  ~LockGuard() { tvThread_Unlock(lock); }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;
  LockHandle* lock;
};
