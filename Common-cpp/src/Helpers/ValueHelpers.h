// Realtime kit, common layer (private): element-level operations on value blocks,
// shared by Object and the serialisers.
#pragma once

#include <cstdint>
#include <cstring>

#include "CustomType.h"
#include "DictionaryBase.h"
#include "Hashtable.h"
#include "JString.h"
#include "MemoryManagement.h"
#include "Object.h"

namespace RelayKit::Common::Helpers::Values
{
	template<typename T> struct Tag { using type = T; };

	inline bool isInlineType(nByte t)
	{
		switch(t)
		{
		case TypeCode::BYTE: case TypeCode::BOOLEAN: case TypeCode::SHORT: case TypeCode::INTEGER:
		case TypeCode::LONG: case TypeCode::FLOAT: case TypeCode::DOUBLE:
			return true;
		default:
			return false;
		}
	}

	inline bool isOwnedType(nByte t)
	{
		return t == TypeCode::STRING || t == TypeCode::HASHTABLE || t == TypeCode::DICTIONARY || t == TypeCode::OBJECT || t == TypeCode::CUSTOM;
	}

	inline bool isKnownType(nByte t)
	{
		return isInlineType(t) || isOwnedType(t);
	}

	// Calls f(Tag<T>{}) with the element class of type t (not for 'c' or unknown types).
	template<typename F>
	decltype(auto) dispatch(nByte t, F&& f)
	{
		switch(t)
		{
		case TypeCode::BYTE: return f(Tag<nByte> {});
		case TypeCode::BOOLEAN: return f(Tag<bool> {});
		case TypeCode::SHORT: return f(Tag<short> {});
		case TypeCode::INTEGER: return f(Tag<int> {});
		case TypeCode::LONG: return f(Tag<int64> {});
		case TypeCode::FLOAT: return f(Tag<float> {});
		case TypeCode::DOUBLE: return f(Tag<double> {});
		case TypeCode::STRING: return f(Tag<JString> {});
		case TypeCode::HASHTABLE: return f(Tag<Hashtable> {});
		case TypeCode::DICTIONARY: return f(Tag<DictionaryBase> {});
		default: return f(Tag<Object> {});
		}
	}

	// Element stride of a leaf block (0 for an unregistered custom type or an unknown type).
	std::size_t elementSize(nByte type, nByte customType);
	// A leaf block of n default elements (null for an unregistered custom type).
	void* allocateLeaf(nByte type, nByte customType, unsigned int n);
	// A leaf block holding copies of the n contiguous elements at src (null on failure).
	void* copyLeaf(nByte type, nByte customType, const void* src, unsigned int n);
	// Destroys the elements of a leaf block and frees it.
	void destroyLeaf(nByte type, nByte customType, void* block);

	// Releases a tree of blocks of the given shape (level = 0 for the root).
	void releaseTree(nByte type, nByte customType, void* block, unsigned int levels, unsigned int level);

	inline void writeBigEndian(unsigned char* out, std::uint64_t v, unsigned int bytes)
	{
		for(unsigned int i = 0; i < bytes; ++i)
			out[i] = static_cast<unsigned char>(v >> (8 * (bytes - 1 - i)));
	}

	inline std::uint64_t readBigEndian(const unsigned char* in, unsigned int bytes)
	{
		std::uint64_t v = 0;
		for(unsigned int i = 0; i < bytes; ++i)
			v = (v << 8) | in[i];
		return v;
	}
}
