#include "engine/mem.h"
#include "engine/thread.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(Thread, NullLocksAreNoLocks) {
  tvThread_Lock(nullptr);
  tvThread_Lock(nullptr);  // no mutex behind it, so no self-deadlock either
  tvThread_Unlock(nullptr);
  tvThread_Unlock(nullptr);
  LockGuard guard(nullptr);
}

TEST(Thread, LockExcludesOtherThreads) {
  static LockHandle* const lock = tvThread_CreateLock();  // locks live for the process
  ASSERT_NE(lock, nullptr);
  int64_t counter = 0;  // a plain word: only the lock keeps the increments whole
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 50000; ++i) {
        LockGuard guard(lock);
        counter = counter + 1;
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(counter, 4 * 50000);
}

struct Probe {
  std::atomic<int32_t> started{0};
  std::atomic<ThreadRecord*> seen{nullptr};
  std::atomic<int32_t> scratch{-1};
  std::atomic<bool> release{false};
  std::atomic<bool> finished{false};
};

void ProbeBody(void* argument) {
  auto* probe = static_cast<Probe*>(argument);
  ThreadRecord* self = tvThread_Current();
  tvThread_OnStart(self);
  tvMem_BeginScratch();
  probe->seen.store(self);
  probe->scratch.store(self->scratchCount.load());
  tvThread_SignalStarted(&probe->started);
  // Hold the section open while the others start.
  while (!probe->release.load()) std::this_thread::yield();
  tvMem_EndScratch();
  probe->finished.store(true);  // the last touch of the probe
}

TEST(Thread, EveryThreadSeesItsOwnRecord) {
  tvThread_InitMain();
  ThreadRecord* main = tvThread_Current();
  EXPECT_EQ(main, tvThread_Entry(0));
  EXPECT_EQ(tvThread_Count(), 1);

  std::array<Probe, 3> probes;
  std::vector<ThreadRecord*> handles;
  for (Probe& probe : probes) {
    handles.push_back(tvThread_CreateAndWaitStarted(ProbeBody, &probe, &probe.started));
    ASSERT_NE(handles.back(), nullptr);
    // The handshake returns only after the thread has started.
    EXPECT_EQ(probe.started.load(), 1);
  }
  EXPECT_EQ(tvThread_Count(), 4);
  std::set<ThreadRecord*> distinct{main};
  for (size_t i = 0; i < probes.size(); ++i) {
    EXPECT_EQ(probes[i].seen.load(), handles[i]) << i;
    EXPECT_EQ(tvThread_Entry(static_cast<int32_t>(i) + 1), handles[i]) << i;
    EXPECT_EQ(handles[i]->platformId, 1) << i;
    // Each worker's open section counts once, in its own record only.
    EXPECT_EQ(probes[i].scratch.load(), 1) << i;
    distinct.insert(handles[i]);
  }
  EXPECT_EQ(distinct.size(), 4u);
  EXPECT_EQ(tvThread_Current(), main);
  EXPECT_EQ(main->scratchCount.load(), 0);
  EXPECT_EQ(main->platformId, 0);

  // A thread the engine did not start gets a record of its own, outside the table.
  ThreadRecord* foreign = nullptr;
  std::thread([&] { foreign = tvThread_Current(); }).join();
  EXPECT_EQ(distinct.count(foreign), 0u);
  EXPECT_EQ(tvThread_Count(), 4);

  for (Probe& probe : probes) probe.release.store(true);
  for (Probe& probe : probes)
    while (!probe.finished.load()) std::this_thread::yield();
}

void ReturnAtOnce(void* argument) { tvThread_SignalStarted(static_cast<std::atomic<int32_t>*>(argument)); }

// Ended threads leave the table: a long run starts far more workers than it holds.
bool WaitForCount(int32_t count) {
  for (int i = 0; i < 5000 && tvThread_Count() != count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return tvThread_Count() == count;
}

TEST(Thread, EndedThreadsLeaveTheTable) {
  tvThread_InitMain();
  std::set<ThreadRecord*> records;
  for (int32_t i = 0; i < 3 * kThreadTableSize; ++i) {
    std::atomic<int32_t> flag{0};
    ThreadRecord* r = tvThread_CreateAndWaitStarted(ReturnAtOnce, &flag, &flag);
    ASSERT_NE(r, nullptr) << i;
    records.insert(r);
    ASSERT_TRUE(WaitForCount(1)) << i;
  }
  // Records are taken again, never freed: a kept handle stays a valid address.
  EXPECT_LT(records.size(), static_cast<size_t>(kThreadTableSize));

  // One ending among live ones leaves the others in start order.
  std::array<Probe, 3> probes;
  std::vector<ThreadRecord*> handles;
  for (Probe& probe : probes) handles.push_back(tvThread_CreateAndWaitStarted(ProbeBody, &probe, &probe.started));
  ASSERT_EQ(tvThread_Count(), 4);
  probes[1].release.store(true);
  ASSERT_TRUE(WaitForCount(3));
  EXPECT_EQ(tvThread_Entry(1), handles[0]);
  EXPECT_EQ(tvThread_Entry(2), handles[2]);
  probes[0].release.store(true);
  probes[2].release.store(true);
  EXPECT_TRUE(WaitForCount(1));
}

// A handle just let go is not the next thread's: a caller that kept it does not find it
// serving another thread at once.
TEST(Thread, AnEndedThreadsRecordIsNotTakenAgainFirst) {
  tvThread_InitMain();
  std::vector<ThreadRecord*> handles;
  for (int32_t i = 0; i < 4; ++i) {
    std::atomic<int32_t> flag{0};
    handles.push_back(tvThread_CreateAndWaitStarted(ReturnAtOnce, &flag, &flag));
    ASSERT_NE(handles.back(), nullptr) << i;
    ASSERT_TRUE(WaitForCount(1)) << i;
  }
  EXPECT_EQ(std::set<ThreadRecord*>(handles.begin(), handles.end()).size(), handles.size());
}

// Threads that end move the table's later entries down while another thread reads them:
// every read is of a whole entry (the ThreadSanitizer build runs this program).
TEST(Thread, EntriesReadWhileThreadsComeAndGo) {
  tvThread_InitMain();
  std::atomic<bool> stop{false};
  std::atomic<int32_t> strangers{0};
  std::thread reader([&] {
    while (!stop.load()) {
      for (int32_t i = 1; i < kThreadTableSize; ++i) {
        ThreadRecord* r = tvThread_Entry(i);
        if (r && r->platformId != 1) strangers.fetch_add(1);
      }
    }
  });
  std::array<Probe, 4> probes;
  for (int32_t round = 0; round < 20; ++round) {
    for (Probe& p : probes) {
      p.started.store(0);
      p.release.store(false);
      p.finished.store(false);
      ASSERT_NE(tvThread_CreateAndWaitStarted(ProbeBody, &p, &p.started), nullptr);
    }
    for (Probe& p : probes) p.release.store(true);
    ASSERT_TRUE(WaitForCount(1)) << round;
    for (Probe& p : probes)
      while (!p.finished.load()) std::this_thread::yield();
  }
  stop.store(true);
  reader.join();
  EXPECT_EQ(strangers.load(), 0);
}

void WaitForRelease(void* argument) {
  auto* p = static_cast<Probe*>(argument);
  tvThread_SignalStarted(&p->started);
  while (!p->release.load()) std::this_thread::yield();
}

TEST(Thread, FullThreadTableRefusesWithALine) {
  tvThread_InitMain();
  static std::array<std::atomic<int32_t>, kThreadTableSize> flags{};
  static std::array<Probe, kThreadTableSize> live;
  for (int32_t i = 1; i < kThreadTableSize; ++i)
    ASSERT_NE(tvThread_CreateAndWaitStarted(WaitForRelease, &live[i], &live[i].started), nullptr) << i;
  EXPECT_EQ(tvThread_Count(), kThreadTableSize);

  testkit::LogCapture log;
  // Would wait forever for the flag if it tried to start a thread that was never made.
  EXPECT_EQ(tvThread_CreateAndWaitStarted(ReturnAtOnce, &flags[0], &flags[0]), nullptr);
  EXPECT_TRUE(log.Contains("Thread table full"));
  EXPECT_EQ(tvThread_Count(), kThreadTableSize);
  EXPECT_EQ(tvThread_Entry(kThreadTableSize), nullptr);
  for (int32_t i = 1; i < kThreadTableSize; ++i) live[i].release.store(true);
  EXPECT_TRUE(WaitForCount(1));
}

}  // namespace
