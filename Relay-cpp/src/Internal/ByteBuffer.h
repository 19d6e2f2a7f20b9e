// Realtime kit, peer layer: an owned block of bytes from the kit's allocator.
#pragma once

#include <cstring>
#include <utility>

#include "MemoryManagement.h"
#include "defines.h"

namespace RelayKit::Relay::Internal
{
	// Copies are deep; a moved-from buffer is empty. wipe() clears the bytes before
	// freeing them, for keys and other secrets.
	class ByteBuffer
	{
	public:
		ByteBuffer() = default;
		explicit ByteBuffer(int size) { allocate(size); }
		ByteBuffer(const Common::nByte* data, int size) { assign(data, size); }
		ByteBuffer(const ByteBuffer& toCopy) { assign(toCopy.mpData, toCopy.mSize); }
		ByteBuffer(ByteBuffer&& toMove) noexcept : mpData(toMove.mpData), mSize(toMove.mSize)
		{
			toMove.mpData = nullptr;
			toMove.mSize = 0;
		}
		~ByteBuffer() { release(); }

		ByteBuffer& operator=(const ByteBuffer& toCopy)
		{
			if(this != &toCopy)
				assign(toCopy.mpData, toCopy.mSize);
			return *this;
		}
		ByteBuffer& operator=(ByteBuffer&& toMove) noexcept
		{
			if(this != &toMove)
			{
				release();
				std::swap(mpData, toMove.mpData);
				std::swap(mSize, toMove.mSize);
			}
			return *this;
		}

		// size bytes, zeroed; a size of 0 or less leaves the buffer empty.
		void allocate(int size)
		{
			release();
			if(size > 0)
			{
				mpData = static_cast<Common::nByte*>(Common::MemoryManagement::allocateBytes(static_cast<std::size_t>(size)));
				std::memset(mpData, 0, static_cast<std::size_t>(size));
				mSize = size;
			}
		}
		void assign(const Common::nByte* data, int size)
		{
			if(size <= 0 || !data)
			{
				release();
				return;
			}
			Common::nByte* block = static_cast<Common::nByte*>(Common::MemoryManagement::allocateBytes(static_cast<std::size_t>(size)));
			std::memcpy(block, data, static_cast<std::size_t>(size));
			release();
			mpData = block;
			mSize = size;
		}
		void release()
		{
			Common::MemoryManagement::deallocateBytes(mpData);
			mpData = nullptr;
			mSize = 0;
		}
		void wipe();

		Common::nByte* data() { return mpData; }
		const Common::nByte* data() const { return mpData; }
		int size() const { return mSize; }
		bool empty() const { return mSize == 0; }
	private:
		Common::nByte* mpData = nullptr;
		int mSize = 0;
	};
}
