// Realtime kit, common layer: the tagged value.
#pragma once

#include <cstdint>

#include "Base.h"
#include "JString.h"
#include "defines.h"

namespace RelayKit::Common
{
	// A value with a one-character type code ('*' null, 'b', 'o', 'k', 'i', 'l', 'f',
	// 'd', 's', 'h', 'D', 'z', 'c'), a custom type code (for 'c'), a number of array
	// dimensions with their sizes, and the value, which it owns and deep-copies.
	//
	// Storage: scalars of 'b', 'o', 'k', 'i', 'l', 'f', 'd' live inline; a scalar of an
	// owned type is a one-element array block; an array of d dimensions is a tree of
	// blocks: levels 0..d-2 are arrays of pointers, the last level holds the elements.
	// Arrays of any type but 'b' hold at most 32,767 elements per dimension (the
	// protocol's counts are signed 16-bit); one-dimensional byte arrays use the full
	// 32-bit size word.
	class Object : public Base
	{
	public:
		using ToString::toString;

		static constexpr unsigned int MAX_SHORT_COUNT = 32767;

		Object();
		// A scalar: data points to the value (for owned types, to one T).
		Object(const void* data, nByte type, nByte customType, bool makeCopy);
		// A one-dimensional array of size elements.
		Object(const void* data, nByte type, nByte customType, int size, bool makeCopy);
		// Any shape: dimensions sizes (a scalar when dimensions is 0).
		Object(const void* data, nByte type, nByte customType, unsigned int dimensions, const short* sizes, bool makeCopy);
		Object(const Object& toCopy);
		Object(Object&& toMove) noexcept;
		~Object() override;

		virtual Object& operator=(const Object& toCopy);
		virtual Object& assign(const Object& toCopy);
		Object& operator=(Object&& toMove) noexcept;

		// Free the old value, then fill as the matching constructor would. Without
		// makeCopy, an owned block (from MemoryManagement::allocateArray, or a custom
		// type's factory) is adopted.
		void set(const void* data, nByte type, nByte customType, bool makeCopy);
		void set(const void* data, nByte type, nByte customType, int size, bool makeCopy);
		void set(const void* data, nByte type, nByte customType, unsigned int dimensions, const short* sizes, bool makeCopy);

		nByte getType() const { return mType; }
		nByte getCustomType() const { return mType == TypeCode::CUSTOM ? mCustomType : 0; }
		int getDimensions() const { return mDimensions; }
		// The sizes array (two or more dimensions), else the address of the size word,
		// read as a signed 16-bit count (for a 1-dimensional byte array use getElementCount).
		const short* getSizes() const;
		// The element count of one dimension (full 32 bits for one-dimensional byte arrays).
		unsigned int getElementCount(unsigned int dimension = 0) const;
		// The owned block; for an inline scalar the inline value; null for a null Object
		// or an array without data.
		const void* getData() const;
		// For arrays the address of the data field, else as getData.
		const void* getDataPointer() const;

		// Symmetric non-members, so that views (ValueObject, KeyObject) compare without
		// C++20 reversed-operand ambiguity.
		friend bool operator==(const Object& a, const Object& b) { return a.equals(b); }
		friend bool operator!=(const Object& a, const Object& b) { return !a.equals(b); }
		// The equality rule (a null Object or an array without data equals nothing).
		bool equals(const Object& other) const;
		// A scalar int or float takes a new value in place; false, unchanged, for any other.
		bool setInline(int value)
		{
			if(mType != TypeCode::INTEGER || mDimensions != 0)
				return false;
			mInline.i = value;
			return true;
		}
		bool setInline(float value)
		{
			if(mType != TypeCode::FLOAT || mDimensions != 0)
				return false;
			mInline.f = value;
			return true;
		}

		JString& toString(JString& out, bool withTypes = false) const override;

		// The text name of a type code ("int", "uchar", ...; "unknown type" for others).
		static const wchar_t* getTypeName(nByte type);
	protected:
		// A deep copy of this Object's data blocks (null when there are none).
		void* duplicateData() const;
		// Releases the value and makes this Object null.
		void clear();
		// Replaces the block at the data field (same shape), for the typed views.
		void replaceData(void* data) { mData = data; }
		void* getMutableData() const { return mData; }
		const void* getInline() const { return &mInline; }
	private:
		void setValue(const void* data, nByte type, nByte customType, unsigned int dimensions, const unsigned int* sizes, bool makeCopy);
		void copyFrom(const Object& other);
		JString& payloadTypeToString(JString& out) const;

		union Inline
		{
			nByte b;
			bool o;
			short k;
			int i;
			int64 l;
			float f;
			double d;
		} mInline;
		void* mData;
		union
		{
			std::uint32_t mSize;
			short mSizeAsShort;
		};
		short* mSizes;
		nByte mType;
		nByte mCustomType;
		int mDimensions;
	};
}
