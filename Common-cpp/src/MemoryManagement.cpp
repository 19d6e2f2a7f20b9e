// Realtime kit, common layer: the allocation service and its allocators.
#include "MemoryManagement.h"

#include <cstring>

namespace RelayKit::Common::MemoryManagement
{
	namespace Internal
	{
		namespace
		{
			// Stands directly before each payload handed out by allocateBytes. deallocateBytes
			// reads it to find the allocator, so it must stay intact for the life of the block.
			struct AllocationHeader
			{
				std::uint32_t size;
				std::uint32_t allocator; // 1 = DirectAllocator, 2 = MemoryPoolManager
			};
			// The code steps between header and payload by HEADER_SIZE, so padding or a new field
			// must not change the struct's size unnoticed.
			static_assert(sizeof(AllocationHeader) == HEADER_SIZE);

			enum : std::uint32_t { ALLOCATOR_DIRECT = 1, ALLOCATOR_POOL = 2 };

			// Precedes each pool element. owner lets dealloc and resize find the pool from the
			// pointer alone; nextFree is meaningful while the block is in the free list.
			struct BlockHeader
			{
				void* nextFree;
				MemoryPool* owner;
			};
			static_assert(sizeof(BlockHeader) == MemoryPoolManager::BLOCK_HEADER_SIZE);

			// Each running thread has its own copy, so its address serves as a thread identity. It
			// is never 0, which SpinLock uses for "not held".
			thread_local char threadIdentityAnchor;

#if defined(RELAYKIT_MEMORY_DIRECT_ONLY)
			constexpr bool BYPASS_POOLS = true;
#else
			constexpr bool BYPASS_POOLS = false;
#endif
		}

		std::uintptr_t currentThreadIdentity()
		{
			return reinterpret_cast<std::uintptr_t>(&threadIdentityAnchor);
		}

		void SpinLock::lock()
		{
			const std::uintptr_t self = currentThreadIdentity();
			// The lock is recursive: a thread that already holds it just raises depth. No other
			// thread can store this thread's identity, so the answer cannot change between the
			// test and its use.
			if(owner.load(std::memory_order_acquire) != self)
			{
				std::uintptr_t expected = 0;
				while(!owner.compare_exchange_weak(expected, self, std::memory_order_acquire, std::memory_order_relaxed))
					expected = 0;
			}
			++depth;
		}

		void SpinLock::unlock()
		{
			// Must be called by the holder, once per lock(). depth is changed only under the lock,
			// so it needs no atomic type; the store to owner publishes it to the next thread.
			if(--depth == 0)
				owner.store(0, std::memory_order_seq_cst);
		}

		// ---- DirectAllocator ----

		void DirectAllocator::setGrowthCap(std::size_t) {}

		void* DirectAllocator::alloc(std::size_t size)
		{
			return new unsigned char[size];
		}

		void DirectAllocator::dealloc(void* block)
		{
			delete[] static_cast<unsigned char*>(block);
		}

		void* DirectAllocator::resize(void* block, std::size_t size)
		{
			void* fresh = alloc(size);
			if(block)
			{
				// block starts with its AllocationHeader, so the header's own bytes are added to
				// the payload size and copied along. The copied size field still has the old
				// value.
				const std::size_t oldSize = static_cast<AllocationHeader*>(block)->size + HEADER_SIZE;
				std::memcpy(fresh, block, oldSize < size ? oldSize : size);
				dealloc(block);
			}
			return fresh;
		}

		// ---- MemoryPoolManager ----

		MemoryPoolManager::MemoryPoolManager()
		{
			for(unsigned i = 0; i < POOL_COUNT; ++i)
			{
				// Pool i serves elements of 2^i bytes. Up to i = 9 the first chunk holds 1024
				// bytes of elements, such as 32 blocks of 32 bytes for i = 5; larger pools start
				// with one block. A growthCap of 0 means no cap.
				mPools[i].elementSize = static_cast<std::uint32_t>(std::uint64_t(1) << i);
				mPools[i].blockCount = i < 10 ? (1024u >> i) : 1u;
				mPools[i].growthCap = 0;
			}
		}

		MemoryPoolManager::~MemoryPoolManager()
		{
			for(MemoryPool& pool : mPools)
			{
				void* chunk = pool.chunkListHead;
				while(chunk)
				{
					// The link to the previous chunk lies in the chunk itself, so it has to be
					// read before the chunk is deleted.
					void* previous = *static_cast<void**>(chunk);
					delete[] static_cast<unsigned char*>(chunk);
					chunk = previous;
				}
				pool.chunkListHead = nullptr;
				pool.freeListHead = nullptr;
			}
		}

		unsigned MemoryPoolManager::poolIndexFor(std::size_t total)
		{
			// Finds the smallest power of two that holds total: 32 gives index 5, 33 gives 6.
			// total must not exceed the largest pool's element size.
			unsigned i = 0;
			while((std::size_t(1) << i) < total)
				++i;
			return i;
		}

		void MemoryPoolManager::grow(MemoryPool& pool, std::uint32_t blocks)
		{
			const std::size_t stride = pool.elementSize + BLOCK_HEADER_SIZE;
			unsigned char* chunk = new unsigned char[blocks * stride + CHUNK_HEADER_SIZE];
			*reinterpret_cast<void**>(chunk) = pool.chunkListHead;
			pool.chunkListHead = chunk;
			unsigned char* first = chunk + CHUNK_HEADER_SIZE;
			for(std::uint32_t b = 0; b < blocks; ++b)
			{
				BlockHeader* header = reinterpret_cast<BlockHeader*>(first + b * stride);
				header->owner = &pool;
				// The last new block links to the old free list, so blocks that were still free
				// stay reachable behind the new ones.
				header->nextFree = b + 1 < blocks ? first + (b + 1) * stride : pool.freeListHead;
			}
			pool.freeListHead = first;
		}

		void MemoryPoolManager::setGrowthCap(std::size_t bytes)
		{
			SpinLockGuard guard(mLock);
			for(MemoryPool& pool : mPools)
			{
				const std::size_t cap = bytes / pool.elementSize;
				// Converts the byte limit to blocks: 4096 bytes allow 64 blocks in the pool of
				// 64-byte elements. The minimum of 1 matters, as 0 would stand for no cap.
				pool.growthCap = cap ? static_cast<std::uint32_t>(cap) : 1u;
			}
		}

		void* MemoryPoolManager::alloc(std::size_t total)
		{
			if(!total)
				return nullptr;
			SpinLockGuard guard(mLock);
			MemoryPool& pool = mPools[poolIndexFor(total)];
			if(!pool.freeListHead)
				grow(pool, pool.blockCount);
			BlockHeader* header = static_cast<BlockHeader*>(pool.freeListHead);
			pool.freeListHead = header->nextFree;
			// Refills as soon as the last free block is taken. Without a cap the step equals
			// blockCount, so the pool doubles: from 32 blocks to 64, then 128. A lower growthCap
			// makes the steps constant.
			if(!pool.freeListHead)
			{
				const std::uint32_t step = pool.growthCap && pool.growthCap < pool.blockCount ? pool.growthCap : pool.blockCount;
				grow(pool, step);
				pool.blockCount += step;
			}
			header->nextFree = nullptr;
			return reinterpret_cast<unsigned char*>(header) + BLOCK_HEADER_SIZE;
		}

		void MemoryPoolManager::dealloc(void* element)
		{
			if(!element)
				return;
			SpinLockGuard guard(mLock);
			BlockHeader* header = reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(element) - BLOCK_HEADER_SIZE);
			MemoryPool* pool = header->owner;
			// The block goes to the front of its pool's list and is the next one handed out.
			// Chunks are kept until the manager is destroyed.
			header->nextFree = pool->freeListHead;
			pool->freeListHead = header;
		}

		void* MemoryPoolManager::resize(void* element, std::size_t size)
		{
			SpinLockGuard guard(mLock);
			std::size_t e = 0;
			if(element)
			{
				e = reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(element) - BLOCK_HEADER_SIZE)->owner->elementSize;
				// The element stays in place if size fits and needs more than half of it: a
				// 64-byte element serves sizes 33 to 64. Otherwise alloc and dealloc take the lock
				// again, which works because it is recursive.
				if(e >= size && e / 2 < size)
					return element;
			}
			void* fresh = alloc(size);
			if(element)
			{
				if(fresh)
					std::memcpy(fresh, element, size < e ? size : e);
				dealloc(element);
			}
			return fresh;
		}

		unsigned MemoryPoolManager::countChunks(unsigned index) const
		{
			unsigned n = 0;
			for(void* chunk = mPools[index].chunkListHead; chunk; chunk = *static_cast<void**>(chunk))
				++n;
			return n;
		}

		unsigned MemoryPoolManager::countFreeBlocks(unsigned index) const
		{
			unsigned n = 0;
			for(void* block = mPools[index].freeListHead; block; block = static_cast<BlockHeader*>(block)->nextFree)
				++n;
			return n;
		}

		// Both singletons are built on first use (thread-safe one-time initialisation)
		// and never destroyed: kit objects with static storage may still free blocks
		// while the process exits, so the chunks are left to the operating system.
		DirectAllocator& getDirectAllocator()
		{
			alignas(DirectAllocator) static unsigned char storage[sizeof(DirectAllocator)];
			// Just the pointer is a static object with an initialiser, so the placement new runs
			// once and no destructor is registered for exit.
			static DirectAllocator* instance = new(storage) DirectAllocator();
			return *instance;
		}

		MemoryPoolManager& getPoolManager()
		{
			alignas(MemoryPoolManager) static unsigned char storage[sizeof(MemoryPoolManager)];
			static MemoryPoolManager* instance = new(storage) MemoryPoolManager();
			return *instance;
		}

		bool poolsBypassed()
		{
			return BYPASS_POOLS;
		}

		AllocatorInterface* getAllocatorOf(const void* payload)
		{
			if(!payload)
				return nullptr;
			const AllocationHeader* header = reinterpret_cast<const AllocationHeader*>(static_cast<const unsigned char*>(payload) - HEADER_SIZE);
			if(header->allocator == ALLOCATOR_POOL)
				return &getPoolManager();
			return &getDirectAllocator();
		}

		std::uint32_t getSizeOf(const void* payload)
		{
			return payload ? reinterpret_cast<const AllocationHeader*>(static_cast<const unsigned char*>(payload) - HEADER_SIZE)->size : 0;
		}
	}

	void* allocateBytes(std::size_t size)
	{
		using namespace Internal;
		// The header is part of the request, so size 0 still gives a usable, non-null payload, and
		// the threshold applies to the sum.
		const std::size_t total = size + HEADER_SIZE;
		const bool pooled = !BYPASS_POOLS && total <= POOL_THRESHOLD;
		AllocatorInterface& allocator = pooled ? static_cast<AllocatorInterface&>(getPoolManager()) : static_cast<AllocatorInterface&>(getDirectAllocator());
		AllocationHeader* header = static_cast<AllocationHeader*>(allocator.alloc(total));
		header->size = static_cast<std::uint32_t>(size);
		header->allocator = pooled ? ALLOCATOR_POOL : ALLOCATOR_DIRECT;
		return reinterpret_cast<unsigned char*>(header) + HEADER_SIZE;
	}

	void deallocateBytes(void* payload)
	{
		using namespace Internal;
		if(!payload)
			return;
		unsigned char* header = static_cast<unsigned char*>(payload) - HEADER_SIZE;
		// The allocator was given the header's address, not the payload's, so that address has to
		// go back to it.
		getAllocatorOf(payload)->dealloc(header);
	}
}
