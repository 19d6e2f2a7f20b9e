// the allocation service, the pools and the spin lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "EGTime.h"
#include "JString.h"
#include "MemoryManagement.h"

using namespace RelayKit::Common;
using namespace RelayKit::Common::MemoryManagement;

// Checks how blocks are handed out, from size-to-pool mapping and pool growth up to typed objects
// and arrays, then the lock, the concurrent use of the pools and the time helpers. Tests that
// count blocks or chunks build their own MemoryPoolManager, because the shared one also serves
// other allocations and its numbers would not be predictable. The threading tests rely on short
// sleeps to give the other thread a chance to run.
TEST(Memory, PoolIndexIsBitLengthMinusOne)
{
	using Internal::MemoryPoolManager;
	EXPECT_EQ(MemoryPoolManager::poolIndexFor(1), 0u);
	EXPECT_EQ(MemoryPoolManager::poolIndexFor(2), 1u);
	EXPECT_EQ(MemoryPoolManager::poolIndexFor(3), 2u);
	EXPECT_EQ(MemoryPoolManager::poolIndexFor(4), 2u);
	EXPECT_EQ(MemoryPoolManager::poolIndexFor(5), 3u);
	EXPECT_EQ(MemoryPoolManager::poolIndexFor(8), 3u);
	// Pool i holds elements of 2^i bytes and a size is rounded up to the next power of two: 5
	// needs 8 bytes, so pool 3, and 32768 is exactly 2^15.
	EXPECT_EQ(MemoryPoolManager::poolIndexFor(32768), 15u);
}

TEST(Memory, AllocatorChoiceFollowsTheThreshold)
{
	if(Internal::poolsBypassed())
		GTEST_SKIP() << "this build routes every block to the system heap";
	void* zero = allocateBytes(0);
	// 32,760 is the largest request the pools still take; one byte more goes to the direct
	// allocator.
	void* edge = allocateBytes(32760);
	void* above = allocateBytes(32761);
	ASSERT_NE(zero, nullptr);
	EXPECT_EQ(Internal::getAllocatorOf(zero), &Internal::getPoolManager());
	EXPECT_EQ(Internal::getAllocatorOf(edge), &Internal::getPoolManager());
	EXPECT_EQ(Internal::getAllocatorOf(above), &Internal::getDirectAllocator());
	EXPECT_EQ(Internal::getSizeOf(edge), 32760u);
	std::memset(edge, 0xAB, 32760);
	std::memset(above, 0xCD, 32761);
	deallocateBytes(zero);
	deallocateBytes(edge);
	deallocateBytes(above);
	deallocateBytes(nullptr);
}

TEST(Memory, PoolGrowsByDoubling)
{
	Internal::MemoryPoolManager manager;
	const unsigned pool = 3; // 8-byte elements, 128 blocks at first use
	EXPECT_EQ(manager.getPool(pool).blockCount, 128u);
	std::vector<void*> blocks;
	for(int i = 0; i < 127; ++i)
		blocks.push_back(manager.alloc(8));
	// 127 of the 128 blocks are out, so one is left and nothing has grown yet.
	EXPECT_EQ(manager.countChunks(pool), 1u);
	EXPECT_EQ(manager.countFreeBlocks(pool), 1u);
	blocks.push_back(manager.alloc(8)); // the 128th grows the pool before returning
	EXPECT_EQ(manager.countChunks(pool), 2u);
	EXPECT_EQ(manager.getPool(pool).blockCount, 256u);
	EXPECT_EQ(manager.countFreeBlocks(pool), 128u);
	// These use up the 128 free blocks, and handing out the last one triggers the next growth: 256
	// + 256 = 512.
	for(int i = 0; i < 128; ++i)
		blocks.push_back(manager.alloc(8));
	EXPECT_EQ(manager.countChunks(pool), 3u);
	EXPECT_EQ(manager.getPool(pool).blockCount, 512u); // the next growth added 256
	for(void* b : blocks)
		manager.dealloc(b);
	EXPECT_EQ(manager.countFreeBlocks(pool), 512u);
	// The manager itself answers a zero size with null, whereas allocateBytes(0) returns a real
	// pool block.
	EXPECT_EQ(manager.alloc(0), nullptr);
}

TEST(Memory, PoolResizeKeepsOrMovesTheBlock)
{
	Internal::MemoryPoolManager manager;
	void* b = manager.alloc(20); // pool 5 (32 bytes)
	std::memset(b, 7, 20);
	// 30 bytes still fit the 32-byte element, so the pointer stays the same.
	EXPECT_EQ(manager.resize(b, 30), b);
	// 100 bytes need a 128-byte element, so the content is copied to another block. From here on
	// only the new pointer is released.
	void* moved = manager.resize(b, 100);
	EXPECT_NE(moved, b);
	EXPECT_EQ(static_cast<unsigned char*>(moved)[19], 7);
	manager.dealloc(moved);
	manager.setGrowthCap(64);
	// The cap is given in bytes and kept in blocks: 64 / 8 = 8, while 64 / 1024 would be 0 and is
	// raised to 1.
	EXPECT_EQ(manager.getPool(3).growthCap, 8u);
	EXPECT_EQ(manager.getPool(10).growthCap, 1u);
}

TEST(Memory, ArraysKeepTheirCountInTheWordBefore)
{
	int* ints = allocateArray<int>(5);
	EXPECT_EQ(getArrayCount(ints), 5u);
	for(int i = 0; i < 5; ++i)
		EXPECT_EQ(ints[i], 0);
	// The count in front must not upset the 8-byte alignment of the elements.
	EXPECT_EQ(reinterpret_cast<std::uintptr_t>(ints) % 8, 0u);
	deallocateArray(ints);

	JString* strings = allocateArray<JString>(3);
	// Assigning needs a constructed element, so allocateArray must already have run the JString
	// constructor.
	strings[2] = L"x";
	EXPECT_EQ(getArrayCount(strings), 3u);
	deallocateArray(strings);
	deallocateArray<int>(nullptr);

	JString* single = allocate<JString>(L"abc");
	EXPECT_EQ(single->length(), 3u);
	deallocate(single);
	deallocate<JString>(nullptr);
}

TEST(Memory, SpinLockIsRecursiveAndExcludesOtherThreads)
{
	Internal::SpinLock lock;
	lock.lock();
	lock.lock(); // the same thread again
	EXPECT_EQ(lock.depth, 2);
	std::atomic<bool> acquired {false};
	std::thread other([&] {
		lock.lock();
		acquired = true;
		lock.unlock();
	});
	std::this_thread::sleep_for(std::chrono::milliseconds(30));
	EXPECT_FALSE(acquired);
	// Depth falls from 2 to 1, so the lock is still held and the other thread must keep waiting.
	lock.unlock();
	std::this_thread::sleep_for(std::chrono::milliseconds(10));
	EXPECT_FALSE(acquired);
	lock.unlock();
	other.join();
	EXPECT_TRUE(acquired);
	EXPECT_EQ(lock.owner.load(), 0u);
}

TEST(Memory, ThreadsShareThePools)
{
	std::vector<std::thread> threads;
	for(int t = 0; t < 4; ++t)
		threads.emplace_back([] {
			for(int i = 0; i < 2000; ++i)
			{
				// Growing strings and sizes from 0 to 299 make the four threads compete for
				// several pools at once.
				JString s(L"thread text ");
				s += i;
				void* b = allocateBytes(static_cast<std::size_t>(i % 300));
				deallocateBytes(b);
			}
		});
	for(std::thread& t : threads)
		t.join();
	SUCCEED();
}

TEST(EGTime, ComparesAcrossTheWrap)
{
	EXPECT_TRUE(EGTime(5) < EGTime(10));
	EXPECT_FALSE(EGTime(10) < EGTime(5));
	// 2^32 - 2 is two ticks before the wrap and becomes -2 as an int. Time 2 is then four ticks
	// later, although its unsigned value is smaller.
	const EGTime nearWrap(static_cast<int>(4294967294u));
	EXPECT_TRUE(nearWrap < EGTime(2));
	EXPECT_FALSE(EGTime(2) < nearWrap);
	EXPECT_EQ((EGTime(2) - nearWrap).getTime(), 4);
	EXPECT_EQ(EGTime(1234).toString(), JString(L"1234"));
	EGTime t;
	t = 77;
	EXPECT_EQ(t.getTime(), 77);
}

TEST(EGTime, ClockAndDetachedThread)
{
	const int a = getTimeMilliseconds();
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	const int b = getTimeMilliseconds();
	EXPECT_GE(b - a, 15);
	EXPECT_FALSE(startDetachedThread(nullptr, nullptr));
	// Static, because the detached thread may outlive this test body, and because the lambda must
	// capture nothing to convert to a function pointer.
	static std::atomic<int> ran {0};
	static int argument = 42;
	EXPECT_TRUE(startDetachedThread([](void* p) { ran = *static_cast<int*>(p); }, &argument));
	// A detached thread cannot be joined, so this polls for up to 200 * 5 ms, about one second.
	for(int i = 0; i < 200 && ran.load() != 42; ++i)
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	EXPECT_EQ(ran.load(), 42);
}
