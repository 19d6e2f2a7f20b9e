#include "engine/thread.h"

#include "engine/log.h"
#include "engine/sys.h"
#include "engine/plat.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

struct LockHandle {
  void* section = nullptr;  // the platform's critical section
};

namespace {

struct ThreadTable {
  ThreadRecord main;
  std::atomic<int32_t> count{1};
  // Written under the table lock before count is raised; readers load count first.
  ThreadRecord* entries[kThreadTableSize] = {&main};
  // Engine threads' records, taken again once their thread has ended; never freed, so a
  // handle a caller keeps stays a valid address.
  ThreadRecord records[kThreadTableSize - 1];
  bool taken[kThreadTableSize - 1] = {};
  // When each record was let go (0: never used); the oldest free one is taken next.
  uint64_t releasedAt[kThreadTableSize - 1] = {};
  uint64_t releases = 0;
};

ThreadTable g_table;

// Engine threads point this at their table record before their entry runs.
thread_local ThreadRecord* t_record = nullptr;
// The record of a thread the engine did not start (a platform queue, a test).
thread_local ThreadRecord t_own;

// The table lock exists from the first use on, so threads created before
// tvThread_InitMain are counted safely too.
void** TableLock() {
  static void* section = nullptr;
  static std::once_flag made;
  std::call_once(made, [] { Plat_CreateCriticalSection(&section); });
  return &section;
}

struct TableGuard {
  TableGuard() { Plat_EnterCriticalSection(TableLock()); }
  ~TableGuard() { Plat_LeaveCriticalSection(TableLock()); }
  TableGuard(const TableGuard&) = delete;
  TableGuard& operator=(const TableGuard&) = delete;
};

struct StartArgs {
  ThreadEntry entry;
  void* argument;
  ThreadRecord* record;
};

// An ended thread leaves the table, so long runs that start workers again never fill it.
void ThreadRelease(ThreadRecord* record) {
  TableGuard guard;
  int32_t n = g_table.count.load(std::memory_order_relaxed);
  for (int32_t i = 1; i < n; ++i) {
    if (g_table.entries[i] != record) continue;
    for (int32_t k = i; k + 1 < n; ++k) g_table.entries[k] = g_table.entries[k + 1];
    g_table.entries[n - 1] = nullptr;
    g_table.count.store(n - 1, std::memory_order_release);
    break;
  }
  const auto slot = record - g_table.records;
  g_table.taken[slot] = false;
  g_table.releasedAt[slot] = ++g_table.releases;
}

void ThreadBody(void* p) {
  StartArgs args = *static_cast<StartArgs*>(p);
  delete static_cast<StartArgs*>(p);
  t_record = args.record;
  args.entry(args.argument);
  t_record = nullptr;
  ThreadRelease(args.record);
}

}  // namespace

void tvThread_InitMain() {
  TableLock();
  TableGuard guard;
  g_table.main.platformId = Plat_GetCurrentThreadId();
  g_table.entries[0] = &g_table.main;
  g_table.count.store(1, std::memory_order_release);
  t_record = &g_table.main;
}

LockHandle* tvThread_CreateLock() {
  // Not a main-pool block: the pool lock is one of these, and a lock must not live in
  // memory that it guards.
  auto* lock = new LockHandle;
  Plat_CreateCriticalSection(&lock->section);
  return lock;
}

void tvThread_Lock(LockHandle* lock) {
  if (lock) Plat_EnterCriticalSection(&lock->section);
}

void tvThread_Unlock(LockHandle* lock) {
  if (lock) Plat_LeaveCriticalSection(&lock->section);
}

ThreadRecord* tvThread_Create(ThreadEntry entry, void* argument) {
  ThreadRecord* record = nullptr;
  bool full = false;
  {
    TableGuard guard;
    int32_t n = g_table.count.load(std::memory_order_relaxed);
    int32_t slot = kThreadTableSize - 1;
    for (int32_t i = 0; i < kThreadTableSize - 1; ++i)
      if (!g_table.taken[i] && (slot == kThreadTableSize - 1 || g_table.releasedAt[i] < g_table.releasedAt[slot]))
        slot = i;
    if (n >= kThreadTableSize || slot == kThreadTableSize - 1) {
      full = true;
    } else {
      g_table.taken[slot] = true;
      record = &g_table.records[slot];
      // Written once: a record taken again may be read by others meanwhile.
      if (record->platformId != 1) record->platformId = 1;
      record->scratchCount.store(0, std::memory_order_relaxed);
      auto* args = new StartArgs{entry, argument, record};
      // The table lock is held: an entry that returns at once waits here to leave it.
      record->platformThread.store(Plat_CreateThread(ThreadBody, args));
      if (record->platformThread.load()) {
        g_table.entries[n] = record;
        g_table.count.store(n + 1, std::memory_order_release);
      } else {
        // The platform made no thread (and said so): nothing will run or signal.
        delete args;
        g_table.taken[slot] = false;
        record = nullptr;
      }
    }
  }
  if (full) tvLog_Printf("Thread table full, %d threads", static_cast<int>(kThreadTableSize));
  return record;
}

ThreadRecord* tvThread_CreateAndWaitStarted(ThreadEntry entry, void* argument,
                                            std::atomic<int32_t>* startFlag) {
  ThreadRecord* record = tvThread_Create(entry, argument);
  // No thread was made when the table is full: nothing will ever set the flag.
  if (record && startFlag)
    while (startFlag->load(std::memory_order_acquire) == 0) tvSys_SleepMs(10);
  return record;
}

namespace {
// Never destroyed: workers may still doze on it while the process exits, and destroying a
// condition variable with waiters blocks.
struct Bell {
  std::mutex mutex;
  std::condition_variable rung;
  std::atomic<uint32_t> rings{0};
};
Bell& TheBell() {
  static Bell* bell = new Bell;
  return *bell;
}
}  // namespace

uint32_t tvThread_RingCount() { return TheBell().rings.load(); }

void tvThread_Doze(int32_t ms, uint32_t seen) {
  Bell& b = TheBell();
  std::unique_lock<std::mutex> lock(b.mutex);
  b.rung.wait_for(lock, std::chrono::milliseconds(ms), [&b, seen] { return b.rings.load() != seen; });
}

void tvThread_Ring() {
  Bell& b = TheBell();
  {
    std::lock_guard<std::mutex> lock(b.mutex);
    b.rings.fetch_add(1);
  }
  b.rung.notify_all();
}

void tvThread_SignalStarted(std::atomic<int32_t>* startFlag) {
  if (startFlag) startFlag->store(1, std::memory_order_release);
}

ThreadRecord* tvThread_Current() {
  ThreadRecord* record = t_record;
  if (!record) {
    record = &t_own;
    record->platformId = Plat_GetCurrentThreadId();
    t_record = record;
  }
  return record;
}

void tvThread_OnStart(ThreadRecord*) {}

int32_t tvThread_Count() { return g_table.count.load(std::memory_order_acquire); }

ThreadRecord* tvThread_Entry(int32_t index) {
  TableGuard guard;
  if (index < 0 || index >= g_table.count.load(std::memory_order_relaxed)) return nullptr;
  return g_table.entries[index];
}
