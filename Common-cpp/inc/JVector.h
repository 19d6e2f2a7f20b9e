// Realtime kit, common layer: the growable array.
#pragma once

#include <new>
#include <type_traits>
#include <utility>

#include "Base.h"
#include "JString.h"
#include "MemoryManagement.h"

namespace RelayKit::Common
{
	namespace Helpers
	{
		// Logs "JVector: Index Out Of Bounds" (error level, "Common-cpp/inc/JVector", "verifyIndex", line 566).
		void logIndexOutOfBounds();
		// Numbers go through JString's assignment, so a char reads as a character and a bool as
		// true or false, and withTypes has no effect on them. Other types without a toString read
		// as "?".
		template<typename T> JString elementText(const T& element, bool withTypes)
		{
			JString out;
			if constexpr(std::is_base_of_v<ToString, T>)
				element.toString(out, withTypes);
			else if constexpr(std::is_arithmetic_v<T>)
				out = element;
			else
				out = L"?";
			return out;
		}
	}

	// Size, capacity, capacity increment and a block of capacity elements of which the
	// first size are constructed. An index at or past the size is logged by verifyIndex
	// and never read or written: getElementAt and operator[] then return a default
	// element that belongs to no vector.
	template<typename Etype>
	class JVector : public Base
	{
	public:
		using ToString::toString;

		explicit JVector(unsigned int initialCapacity = 40, unsigned int capacityIncrement = 10)
			: mSize(0), mCapacity(initialCapacity), mIncrement(capacityIncrement), mpData(allocateBlock(initialCapacity)) {}

		JVector(const Etype* carray, unsigned int elementCount, unsigned int initialCapacity = 40, unsigned int capacityIncrement = 10)
			: mSize(0), mCapacity(initialCapacity > elementCount ? initialCapacity : elementCount), mIncrement(capacityIncrement), mpData(allocateBlock(mCapacity))
		{
			for(unsigned int i = 0; i < elementCount; ++i)
				new(mpData + i) Etype(carray[i]);
			mSize = elementCount;
		}

		// Takes over the capacity as well as the elements: 3 elements in a block of 40 give
		// another block of 40.
		JVector(const JVector& toCopy) : mSize(0), mCapacity(toCopy.mCapacity), mIncrement(toCopy.mIncrement), mpData(allocateBlock(toCopy.mCapacity))
		{
			for(unsigned int i = 0; i < toCopy.mSize; ++i)
				new(mpData + i) Etype(toCopy.mpData[i]);
			mSize = toCopy.mSize;
		}

		JVector(JVector&& toMove) noexcept : mSize(toMove.mSize), mCapacity(toMove.mCapacity), mIncrement(toMove.mIncrement), mpData(toMove.mpData)
		{
			// The block now belongs to this vector, so the source must forget it or both
			// destructors would free it. With a capacity of 0, the source grows on its next add.
			toMove.mSize = toMove.mCapacity = 0;
			toMove.mpData = nullptr;
		}

		~JVector() override
		{
			removeAllElements();
			MemoryManagement::deallocateBytes(mpData);
		}

		JVector& operator=(const JVector& toCopy)
		{
			if(this == &toCopy)
				return *this;
			// An empty vector with enough room keeps its block. Otherwise it gets a block of the
			// source's capacity, which may be smaller: one element in 100 slots, assigned from a
			// vector of capacity 40, ends with 40.
			if(mSize || mCapacity < toCopy.mCapacity)
			{
				removeAllElements();
				MemoryManagement::deallocateBytes(mpData);
				mpData = allocateBlock(toCopy.mCapacity);
				mCapacity = toCopy.mCapacity;
			}
			mIncrement = toCopy.mIncrement;
			for(unsigned int i = 0; i < toCopy.mSize; ++i)
				new(mpData + i) Etype(toCopy.mpData[i]);
			mSize = toCopy.mSize;
			return *this;
		}

		JVector& operator=(JVector&& toMove) noexcept
		{
			if(this != &toMove)
			{
				removeAllElements();
				MemoryManagement::deallocateBytes(mpData);
				mSize = toMove.mSize;
				mCapacity = toMove.mCapacity;
				mIncrement = toMove.mIncrement;
				mpData = toMove.mpData;
				toMove.mSize = toMove.mCapacity = 0;
				toMove.mpData = nullptr;
			}
			return *this;
		}

		void addElement(const Etype& element)
		{
			if(mSize == mCapacity)
			{
				// The element may lie in this vector's own block, which grow frees, so it is
				// copied first. With size and capacity 40, adding element 0 copies it, grows to 50
				// and stores it at index 40.
				if(&element >= mpData && &element < mpData + mSize)
				{
					Etype copy(element);
					grow();
					new(mpData + mSize) Etype(std::move(copy));
					++mSize;
					return;
				}
				grow();
			}
			new(mpData + mSize) Etype(element);
			++mSize;
		}

		void addElement(Etype&& element)
		{
			if(mSize == mCapacity)
				grow();
			new(mpData + mSize) Etype(std::move(element));
			++mSize;
		}

		// The element made in place from args: no temporary to move and destroy.
		template<typename... Args>
		void emplaceElement(Args&&... args)
		{
			if(mSize == mCapacity)
				grow();
			new(mpData + mSize) Etype(std::forward<Args>(args)...);
			++mSize;
		}

		void ensureCapacity(unsigned int minCapacity)
		{
			if(mCapacity >= minCapacity)
				return;
			Etype* block = allocateBlock(minCapacity);
			for(unsigned int i = 0; i < mSize; ++i)
			{
				// Moves if that cannot throw or the type cannot be copied, and copies otherwise.
				// Either way the old element still needs its destructor, since the block is freed
				// as raw bytes.
				new(block + i) Etype(std::move_if_noexcept(mpData[i]));
				mpData[i].~Etype();
			}
			MemoryManagement::deallocateBytes(mpData);
			mpData = block;
			mCapacity = minCapacity;
		}

		void removeElementAt(unsigned int index)
		{
			if(!verifyIndex(index))
				return;
			// Each slot is destroyed and rebuilt from its neighbour, so Etype needs no assignment
			// operator. Removing index 1 from a, b, c, d rebuilds slot 1 from c and slot 2 from d,
			// then the last slot is destroyed below.
			for(unsigned int i = index; i + 1 < mSize; ++i)
			{
				mpData[i].~Etype();
				new(mpData + i) Etype(std::move_if_noexcept(mpData[i + 1]));
			}
			mpData[mSize - 1].~Etype();
			--mSize;
		}

		// Drops the first count elements, moving the rest down in place.
		void removeFirstElements(unsigned int count)
		{
			if(count > mSize)
				count = mSize;
			if(!count)
				return;
			// With 5 elements and a count of 2, slots 0 to 2 take over elements 2 to 4, then slots
			// 3 and 4 are destroyed. Moved-from elements are still constructed, so they need that.
			for(unsigned int i = 0; i + count < mSize; ++i)
				mpData[i] = std::move(mpData[i + count]);
			for(unsigned int i = mSize - count; i < mSize; ++i)
				mpData[i].~Etype();
			mSize -= count;
		}

		void removeAllElements()
		{
			for(unsigned int i = mSize; i > 0; --i)
				mpData[i - 1].~Etype();
			mSize = 0;
		}

		unsigned int getSize() const { return mSize; }
		unsigned int getCapacity() const { return mCapacity; }
		unsigned int getCapacityIncrement() const { return mIncrement; }
		bool isEmpty() const { return !mSize; }

		const Etype& getElementAt(unsigned int index) const
		{
			return verifyIndex(index) ? mpData[index] : outOfBounds();
		}
		Etype& getElementAt(unsigned int index)
		{
			return verifyIndex(index) ? mpData[index] : outOfBounds();
		}
		const Etype& operator[](unsigned int index) const { return getElementAt(index); }
		Etype& operator[](unsigned int index) { return getElementAt(index); }

		int getIndexOf(const Etype& element) const
		{
			for(unsigned int i = 0; i < mSize; ++i)
				if(mpData[i] == element)
					return static_cast<int>(i);
			return -1;
		}
		bool contains(const Etype& element) const { return getIndexOf(element) >= 0; }

		// Goes stale when the block is replaced, as growth and assignment can do.
		const Etype* getCArray() const { return mpData; }

		// An index at or past the size is logged; returns whether the index is valid.
		bool verifyIndex(unsigned int index) const
		{
			if(index < mSize)
				return true;
			Helpers::logIndexOutOfBounds();
			return false;
		}

		bool operator==(const JVector& other) const
		{
			if(mSize != other.mSize)
				return false;
			for(unsigned int i = 0; i < mSize; ++i)
				if(!(mpData[i] == other.mpData[i]))
					return false;
			return true;
		}
		bool operator!=(const JVector& other) const { return !(*this == other); }

		JString& toString(JString& out, bool withTypes = false) const override
		{
			out += L"[";
			for(unsigned int i = 0; i < mSize; ++i)
			{
				if(i)
					out += L", ";
				out += Helpers::elementText(mpData[i], withTypes);
			}
			return out += L"]";
		}
	private:
		static Etype* allocateBlock(unsigned int capacity)
		{
			static_assert(alignof(Etype) <= 8, "kit blocks are 8-byte aligned");
			return static_cast<Etype*>(MemoryManagement::allocateBytes(static_cast<std::size_t>(capacity) * sizeof(Etype)));
		}

		void grow()
		{
			// Grows by a fixed step, 40 to 50 to 60, relocating the elements each time, so call
			// ensureCapacity before a large fill. An increment of 0 counts as 1, or a full vector
			// would gain no room for the element being added.
			ensureCapacity(mCapacity + (mIncrement ? mIncrement : 1));
		}

		static Etype& outOfBounds()
		{
			// One element per thread and Etype, shared by the vectors of that type. It is reset on
			// each use so that a value written to it is not read back later; a reference to it is
			// meaningful only until the next bad index.
			thread_local Etype dummy {};
			dummy = Etype {};
			return dummy;
		}

		// The array constructor sizes the block from mCapacity, so mCapacity must stay declared
		// before mpData: members are initialised in declaration order.
		unsigned int mSize;
		unsigned int mCapacity;
		unsigned int mIncrement;
		Etype* mpData;
	};
}
