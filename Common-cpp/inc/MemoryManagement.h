// Realtime kit, common layer: the allocation service.
//
// Every kit object, string buffer and array is allocated through these functions.
// Blocks of up to 32,760 payload bytes come from power-of-two pools
// (Internal::MemoryPoolManager), larger ones straight from the system heap
// (Internal::DirectAllocator). Both sit on the system allocator (array new).
//
// Layout on every build (64-bit included):
//  - allocation header: 8 bytes before the payload: uint32 payload size, then a
//    uint32 naming the allocator that supplied the block (an index rather than a
//    pointer, so that the header stays 8 bytes on 64-bit builds and the thresholds
//    hold unchanged: allocateBytes(32760) is pooled, 32761 is not).
//  - array prefix: allocateArray<T>(n) reserves n * sizeof(T) + 8 bytes; the element
//    count (uint32) is the 4-byte word right before the first element (so it is
//    always recoverable from the word before it), preceded by 4 bytes of padding
//    that keep the elements 8-byte aligned.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace RelayKit::Common::MemoryManagement
{
	class AllocatorInterface
	{
	public:
		virtual ~AllocatorInterface() = default;
		virtual void setGrowthCap(std::size_t bytes) = 0;
		virtual void* alloc(std::size_t size) = 0;
		virtual void dealloc(void* block) = 0;
		virtual void* resize(void* block, std::size_t size) = 0;
	};

	namespace Internal
	{
		inline constexpr std::size_t HEADER_SIZE = 8;          // allocation header
		inline constexpr std::size_t ARRAY_PREFIX_SIZE = 8;    // padding + count word
		inline constexpr std::size_t POOL_THRESHOLD = 32768;   // total (size + header) served by the pools
		inline constexpr unsigned POOL_COUNT = 32;

		// Thread identity for the spin lock: unique per live thread, never 0.
		std::uintptr_t currentThreadIdentity();

		// Recursive spin lock: owner and depth.
		struct SpinLock
		{
			std::atomic<std::uintptr_t> owner {0};
			std::uint8_t depth = 0;

			void lock();
			void unlock();
		};

		class SpinLockGuard
		{
		public:
			explicit SpinLockGuard(SpinLock& lock) : mLock(lock) { mLock.lock(); }
			~SpinLockGuard() { mLock.unlock(); }
			SpinLockGuard(const SpinLockGuard&) = delete;
			SpinLockGuard& operator=(const SpinLockGuard&) = delete;
		private:
			SpinLock& mLock;
		};

		class DirectAllocator final : public AllocatorInterface
		{
		public:
			void setGrowthCap(std::size_t bytes) override;
			void* alloc(std::size_t size) override;
			void dealloc(void* block) override;
			void* resize(void* block, std::size_t size) override;
		};

		// One pool per power of two. A block inside a chunk is a block
		// header (next-free pointer, owning pool pointer: two pointers, 16 bytes on
		// 64-bit builds) followed by the element; a chunk starts with one link word
		// (padded to 16 bytes) to the previously taken chunk.
		struct MemoryPool
		{
			void* freeListHead = nullptr;
			std::uint32_t elementSize = 0;
			std::uint32_t blockCount = 0;
			std::uint32_t growthCap = 0;
			void* chunkListHead = nullptr;
		};

		class MemoryPoolManager final : public AllocatorInterface
		{
		public:
			static constexpr std::size_t BLOCK_HEADER_SIZE = 2 * sizeof(void*);
			static constexpr std::size_t CHUNK_HEADER_SIZE = 16;

			MemoryPoolManager();
			~MemoryPoolManager() override;
			MemoryPoolManager(const MemoryPoolManager&) = delete;
			MemoryPoolManager& operator=(const MemoryPoolManager&) = delete;

			void setGrowthCap(std::size_t bytes) override;
			void* alloc(std::size_t size) override;
			void dealloc(void* block) override;
			void* resize(void* block, std::size_t size) override;

			// Smallest i with 2^i >= total (total >= 1).
			static unsigned poolIndexFor(std::size_t total);

			// Inspection, for tests and diagnostics.
			const MemoryPool& getPool(unsigned index) const { return mPools[index]; }
			unsigned countChunks(unsigned index) const;
			unsigned countFreeBlocks(unsigned index) const;
			SpinLock& getLock() { return mLock; }
		private:
			void grow(MemoryPool& pool, std::uint32_t blocks);

			MemoryPool mPools[POOL_COUNT];
			SpinLock mLock;
		};

		DirectAllocator& getDirectAllocator();
		MemoryPoolManager& getPoolManager();

		// The allocator recorded in the header of a payload from allocateBytes.
		AllocatorInterface* getAllocatorOf(const void* payload);
		// The payload size recorded in the header of a payload from allocateBytes.
		std::uint32_t getSizeOf(const void* payload);
		// True when this build routes every allocation to the DirectAllocator
		// (sanitizer and fuzzing builds, so that AddressSanitizer sees every block).
		bool poolsBypassed();

		inline std::uint32_t& arrayCountWord(const void* firstElement)
		{
			return *reinterpret_cast<std::uint32_t*>(const_cast<unsigned char*>(static_cast<const unsigned char*>(firstElement)) - 4);
		}
	}

	// Payload of size bytes (never null); freed with deallocateBytes.
	void* allocateBytes(std::size_t size);
	void deallocateBytes(void* payload);

	// The element count stored in the word before an array's first element.
	inline std::uint32_t getArrayCount(const void* firstElement)
	{
		return firstElement ? Internal::arrayCountWord(firstElement) : 0;
	}

	template<typename T>
	T* allocateArray(std::size_t count)
	{
		static_assert(alignof(T) <= 8, "kit blocks are 8-byte aligned");
		unsigned char* payload = static_cast<unsigned char*>(allocateBytes(count * sizeof(T) + Internal::ARRAY_PREFIX_SIZE));
		T* first = reinterpret_cast<T*>(payload + Internal::ARRAY_PREFIX_SIZE);
		Internal::arrayCountWord(first) = static_cast<std::uint32_t>(count);
		if constexpr(std::is_class_v<T>)
		{
			for(std::size_t i = 0; i < count; ++i)
				new(first + i) T();
		}
		else if(count)
			std::memset(static_cast<void*>(first), 0, count * sizeof(T));
		return first;
	}

	template<typename T>
	void deallocateArray(const T* first)
	{
		if(!first)
			return;
		if constexpr(std::is_class_v<T>)
		{
			for(std::uint32_t i = Internal::arrayCountWord(first); i > 0; --i)
				first[i - 1].~T();
		}
		deallocateBytes(const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(first)) - Internal::ARRAY_PREFIX_SIZE);
	}

	template<typename T, typename... Args>
	T* allocate(Args&&... args)
	{
		static_assert(alignof(T) <= 8, "kit blocks are 8-byte aligned");
		return new(allocateBytes(sizeof(T))) T(std::forward<Args>(args)...);
	}

	template<typename T>
	void deallocate(const T* object)
	{
		if(!object)
			return;
		object->~T();
		deallocateBytes(const_cast<void*>(static_cast<const void*>(object)));
	}
}
