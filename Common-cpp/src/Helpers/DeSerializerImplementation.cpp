// Realtime kit, common layer: the binary value reader, bounded by the
// message length.
#include "Helpers/DeSerializerImplementation.h"

#include <cstring>
#include <vector>

#include "CustomType.h"
#include "DictionaryBase.h"
#include "Hashtable.h"
#include "Helpers/ValueHelpers.h"
#include "MemoryManagement.h"

namespace RelayKit::Common::Helpers
{
	using namespace MemoryManagement;
	namespace V = Values;

	namespace
	{
		constexpr const wchar_t* FILE_NAME = L"Common-cpp/src/Helpers/DeSerializerImplementation";

		// Key types a dictionary header may name. OBJECT means the keys are mixed, so each key
		// then carries its own type byte.
		bool isKeyType(nByte t)
		{
			return t == TypeCode::OBJECT || t == TypeCode::STRING || t == TypeCode::HASHTABLE || V::isInlineType(t);
		}

		// A DICTIONARY value makes dictionaryHeader read a further key and value pair for the
		// nested level.
		bool isValueType(nByte t)
		{
			return isKeyType(t) || t == TypeCode::DICTIONARY;
		}

		// Leaf types an array may name after its count. ARRAY is not among them because arrayBody
		// handles it first, as a further dimension, and Object arrays have their own type byte and
		// go through objectArray.
		bool isArrayDescriptor(nByte t)
		{
			return V::isInlineType(t) || t == TypeCode::STRING || t == TypeCode::HASHTABLE || t == TypeCode::DICTIONARY || t == TypeCode::CUSTOM;
		}

		// Fewest encoded bytes of one array element of the type (without type byte).
		std::size_t minimumSize(nByte t)
		{
			// For numbers this is the exact encoded width, and value and leaf take that many
			// bytes. For the other types it is a lower bound: an empty string still sends its
			// 2-byte length.
			switch(t)
			{
			case TypeCode::BYTE: case TypeCode::BOOLEAN: return 1;
			case TypeCode::SHORT: return 2;
			case TypeCode::INTEGER: case TypeCode::FLOAT: return 4;
			case TypeCode::LONG: case TypeCode::DOUBLE: return 8;
			default: return 2; // string length, table or dictionary count, custom length
			}
		}

		// Types of a dictionary, one entry per nesting level with the outermost at index 0; the
		// three vectors stay equally long. String keys holding dictionaries from int to string[]
		// give keys {STRING, INTEGER}, values {DICTIONARY, STRING} and dimensions {0, 1}.
		struct Header
		{
			std::vector<nByte> keys;
			std::vector<nByte> values;
			std::vector<unsigned int> dimensions;
		};

		// One array level read from the wire, not yet handed to an Object.
		struct ArrayPart
		{
			nByte type = 0;
			nByte customType = 0;
			// Element counts per dimension, outermost first; a 2 by 3 array holds {2, 3}.
			std::vector<unsigned int> sizes;
			// Owned through a plain pointer with no destructor behind it, so whoever holds the
			// part must hand the block on or call release. Copying a part copies only the pointer.
			void* block = nullptr;
			// Set when the bytes were consumed correctly but yield no array, so the caller gets a
			// null value and reading goes on.
			bool isNull = false;

			void release()
			{
				if(block)
					V::releaseTree(type, customType, block, static_cast<unsigned int>(sizes.size()), 0);
				block = nullptr;
			}
		};
	}

	// The reading functions, as a friend working on the reader's state.
	class DeSerializerReader
	{
	public:
		explicit DeSerializerReader(DeSerializerImplementation& d) : mD(d) {}

		// mPosition is the index of the last consumed byte and starts at -1, so with a length of 5
		// the first call gives 5 - 1 + 1 = 5.
		std::size_t remaining() const { return static_cast<std::size_t>(mD.mLength - 1 - mD.mPosition); }

		// Returns false so that callers can write return fail(...). Only the first failure is
		// logged, because the flag it sets silences later ones, and every read that checks the
		// flag then stops.
		bool fail(const char* function, const wchar_t* reason)
		{
			if(!mD.mFailed && !mD.mQuiet)
				Base::getLogger().log(DebugLevel::ERRORS, FILE_NAME, function, true, 0, L"Deserialization error: %ls (after byte %d of %d)", reason, mD.mPosition + 1, mD.mLength);
			mD.mFailed = true;
			return false;
		}

		// Must succeed before take, which does no checking of its own. An earlier failure returns
		// false here without a second log entry.
		bool need(std::size_t n, const char* function)
		{
			if(mD.mFailed)
				return false;
			if(n > remaining())
				return fail(function, L"truncated data");
			return true;
		}

		// Returns a pointer into the message itself, not a copy, and moves the position past the n
		// bytes.
		const nByte* take(std::size_t n)
		{
			const nByte* p = mD.mpData + mD.mPosition + 1;
			mD.mPosition += static_cast<int>(n);
			return p;
		}

		bool readByte(nByte& out, const char* function)
		{
			if(!need(1, function))
				return false;
			out = *take(1);
			return true;
		}

		// Counts and lengths travel as signed 16-bit big-endian numbers: 00 05 gives 5, while 80
		// 00 gives -32768 and fails. A successful result lies between 0 and 32767, so callers may
		// cast it to an unsigned type or back to short.
		bool readCount(int& out, const char* function)
		{
			if(!need(2, function))
				return false;
			out = static_cast<short>(V::readBigEndian(take(2), 2));
			if(out < 0)
				return fail(function, L"negative count or length");
			return true;
		}

		// A value with its type byte.
		// topLevel: running out of bytes here is a clean end of data (not logged; the
		// caller decides); inside a container it is a truncation.
		bool typed(Object& out, unsigned int depth, bool topLevel = false)
		{
			out = Object();
			if(mD.mFailed)
				return false;
			if(remaining() == 0)
			{
				if(!topLevel)
					return fail("pop", L"truncated data");
				// The flag is set even at a clean end, so further reads fail until rewind is
				// called.
				mD.mFailed = true;
				return false;
			}
			const nByte type = *take(1);
			return value(type, out, depth);
		}

		// Decodes the body that follows a type byte. The output starts as a null Object and is set
		// only after the whole value was read, so a failure leaves no half-built value in it.
		bool value(nByte type, Object& out, unsigned int depth)
		{
			out = Object();
			if(mD.mFailed)
				return false;
			// Containers pass depth + 1 to their contents, so this check bounds the recursion, and
			// with it the stack, whatever the message holds.
			if(depth > DeSerializerImplementation::MAX_DEPTH)
				return fail("pop", L"values nested too deeply");
			switch(type)
			{
			case TypeCode::EG_NULL:
				return true;
			case TypeCode::BYTE: case TypeCode::BOOLEAN: case TypeCode::SHORT: case TypeCode::INTEGER:
			case TypeCode::LONG: case TypeCode::FLOAT: case TypeCode::DOUBLE:
			{
				if(!need(minimumSize(type), "pop"))
					return false;
				unsigned char scratch[8];
				number(type, take(minimumSize(type)), scratch);
				out.set(scratch, type, 0, false);
				return true;
			}
			case TypeCode::STRING:
			{
				// Strings, tables and dictionaries are built in a one-element block which set
				// receives on success; on failure it is released here instead.
				JString* block = allocateArray<JString>(1);
				if(!string(block[0]))
				{
					deallocateArray(block);
					return false;
				}
				out.set(block, TypeCode::STRING, 0, false);
				return true;
			}
			case TypeCode::HASHTABLE:
			{
				Hashtable* block = allocateArray<Hashtable>(1);
				if(!hashtable(block[0], depth))
				{
					deallocateArray(block);
					return false;
				}
				out.set(block, TypeCode::HASHTABLE, 0, false);
				return true;
			}
			case TypeCode::DICTIONARY:
			{
				Header header;
				if(!dictionaryHeader(header))
					return false;
				DictionaryBase* block = newDictionaries(header, 1);
				if(!dictionaryBody(block[0], header, depth))
				{
					deallocateArray(block);
					return false;
				}
				out.set(block, TypeCode::DICTIONARY, 0, false);
				return true;
			}
			case TypeCode::CUSTOM:
				return customScalar(out);
			case TypeCode::BYTEARRAY:
				return byteArray(out);
			case TypeCode::ARRAY:
				return array(out, depth);
			case TypeCode::OBJECT:
				return objectArray(out, depth);
			default:
				return fail("pop", L"unknown type byte");
			}
		}

	private:
		// Turns the big-endian wire form into the native one. FF FE as a SHORT becomes -2; FLOAT
		// and DOUBLE are moved as bit patterns, so no numeric conversion takes place.
		static void number(nByte type, const nByte* p, unsigned char* out)
		{
			switch(type)
			{
			case TypeCode::BYTE: out[0] = p[0]; break;
			// Goes through a real bool so that any non-zero byte is stored as a proper true.
			case TypeCode::BOOLEAN: { const bool b = p[0] != 0; std::memcpy(out, &b, sizeof(bool)); break; }
			case TypeCode::SHORT: { const short v = static_cast<short>(V::readBigEndian(p, 2)); std::memcpy(out, &v, 2); break; }
			case TypeCode::INTEGER: case TypeCode::FLOAT: { const std::uint32_t v = static_cast<std::uint32_t>(V::readBigEndian(p, 4)); std::memcpy(out, &v, 4); break; }
			default: { const std::uint64_t v = V::readBigEndian(p, 8); std::memcpy(out, &v, 8); break; }
			}
		}

		// The length counts UTF-8 bytes, not characters. A length of 0 is valid and gives an empty
		// string.
		bool string(JString& out)
		{
			int n;
			if(!readCount(n, "popString") || !need(static_cast<std::size_t>(n), "popString"))
				return false;
			out = JString::fromUTF8(reinterpret_cast<const char*>(take(static_cast<std::size_t>(n))), static_cast<std::size_t>(n));
			return true;
		}

		bool hashtable(Hashtable& out, unsigned int depth)
		{
			int n;
			// Each entry needs at least a type byte for the key and one for the value, so a count
			// of 100 with fewer than 200 bytes left is refused before the loop starts.
			if(!readCount(n, "popHashTable") || !need(static_cast<std::size_t>(n) * 2, "popHashTable"))
				return false;
			for(int i = 0; i < n; ++i)
			{
				Object key, v;
				if(!typed(key, depth + 1) || !typed(v, depth + 1))
					return false;
				out.put(static_cast<Object&&>(key), static_cast<Object&&>(v));
			}
			return true;
		}

		// Reads one key and value pair per level and stops at the first value type that is not
		// DICTIONARY, so a successful header has at least one level. The bytes STRING, ARRAY,
		// ARRAY, INTEGER describe string keys with two-dimensional int values.
		bool dictionaryHeader(Header& header)
		{
			for(;;)
			{
				if(header.keys.size() > DeSerializerImplementation::MAX_DEPTH)
					return fail("popDictionaryType", L"dictionary types nested too deeply");
				nByte key, v;
				if(!readByte(key, "popDictionaryType"))
					return false;
				// A zero byte stands for OBJECT, that is, entries that carry their own type.
				if(!key)
					key = TypeCode::OBJECT;
				unsigned int dimensions = 0;
				if(!readByte(v, "popDictionaryType"))
					return false;
				// Each ARRAY byte ahead of the value type adds one dimension.
				while(v == TypeCode::ARRAY)
				{
					if(++dimensions > DeSerializerImplementation::MAX_DIMENSIONS)
						return fail("popDictionaryType", L"too many value dimensions");
					if(!readByte(v, "popDictionaryType"))
						return false;
				}
				if(!v)
					v = TypeCode::OBJECT;
				else if(v == TypeCode::OBJECT && !dimensions)
					dimensions = 1; // an explicit 'z' stands for Object values with dimensions (their count is not sent)
				if(!isKeyType(key) || !isValueType(v))
					return fail("popDictionaryType", L"key or value type not allowed in a dictionary");
				header.keys.push_back(key);
				header.values.push_back(v);
				header.dimensions.push_back(dimensions);
				if(v != TypeCode::DICTIONARY)
					return true;
			}
		}

		// Gives each dictionary of the block its types through a prototype, so that even one with
		// no entries knows them. The header must hold at least one level.
		static DictionaryBase* newDictionaries(const Header& header, unsigned int n)
		{
			DictionaryBase* block = allocateArray<DictionaryBase>(n);
			if(n)
			{
				const DictionaryBase prototype(header.keys.data(), header.values.data(), header.dimensions.data(), static_cast<unsigned int>(header.keys.size()));
				for(unsigned int i = 0; i < n; ++i)
					block[i].assign(prototype);
			}
			return block;
		}

		// Reads the count and entries of a dictionary whose header was already read. Only level 0
		// of the header matters here, as a nested dictionary sends its own header again.
		bool dictionaryBody(DictionaryBase& out, const Header& header, unsigned int depth)
		{
			int n;
			if(!readCount(n, "popDictionary") || !need(static_cast<std::size_t>(n) * 2, "popDictionary"))
				return false;
			const nByte keyType = header.keys[0];
			const nByte valueType = header.values[0];
			const unsigned int valueDimensions = header.dimensions[0];
			for(int i = 0; i < n; ++i)
			{
				Object key, v;
				// With a fixed key type no type byte is sent per key, so the type comes from the
				// header.
				const bool keyRead = keyType == TypeCode::OBJECT ? typed(key, depth + 1) : value(keyType, key, depth + 1);
				if(!keyRead)
					return false;
				// Array values keep their own type byte even under a fixed type, which is also
				// what allows a null in their place.
				const bool withType = valueType == TypeCode::OBJECT || valueDimensions > 0;
				if(!(withType ? typed(v, depth + 1) : value(valueType, v, depth + 1)))
					return false;
				// The type byte of an array value can disagree with the header, so type and
				// dimension count are compared; null passes.
				if(valueType != TypeCode::OBJECT && valueDimensions > 0 && v.getType() != TypeCode::EG_NULL
				   && (v.getType() != valueType || static_cast<unsigned int>(v.getDimensions()) != valueDimensions))
					return fail("popDictionary", L"value does not match the dictionary's type");
				out.put(static_cast<Object&&>(key), static_cast<Object&&>(v));
			}
			return true;
		}

		bool customScalar(Object& out)
		{
			nByte code;
			int n;
			if(!readByte(code, "popCustom"))
				return false;
			const CustomTypeFactoryBase* factory = CustomTypeBase::checkType(code); // the array
			if(!readCount(n, "popCustom") || !need(static_cast<std::size_t>(n), "popCustom"))
				return false;
			const nByte* bytes = take(static_cast<std::size_t>(n));
			// For an unregistered code the announced bytes are already skipped and the output
			// stays null. Returning true keeps the values after it readable.
			if(!factory)
			{
				CustomTypeBase::checkType(code); // and its element
				return true;
			}
			void* block = factory->create(1);
			// The cast to short loses nothing, since readCount gives at most 32767.
			if(!factory->deserialize(*factory->at(block, 0), bytes, static_cast<short>(n)))
			{
				factory->destroy(block);
				return fail("popCustom", L"custom value rejected its bytes");
			}
			out.set(block, TypeCode::CUSTOM, code, false);
			return true;
		}

		// Unlike other arrays this one has a 4-byte length, so it can hold more than 32767
		// elements.
		bool byteArray(Object& out)
		{
			if(!need(4, "popByteArray"))
				return false;
			const int n = static_cast<int>(static_cast<std::uint32_t>(V::readBigEndian(take(4), 4)));
			if(n < 0)
				return fail("popByteArray", L"negative byte array length");
			// Checked before allocating, so a false length cannot cause a large allocation.
			if(!need(static_cast<std::size_t>(n), "popByteArray"))
				return false;
			nByte* block = allocateArray<nByte>(static_cast<std::size_t>(n));
			if(n)
				std::memcpy(block, take(static_cast<std::size_t>(n)), static_cast<std::size_t>(n));
			out.set(block, TypeCode::BYTE, 0, n, false);
			return true;
		}

		bool objectArray(Object& out, unsigned int depth)
		{
			int n;
			if(!readCount(n, "popObjectArray") || !need(static_cast<std::size_t>(n), "popObjectArray"))
				return false;
			Object* block = allocateArray<Object>(static_cast<std::size_t>(n));
			for(int i = 0; i < n; ++i)
			{
				// Looks at the next type byte without consuming it, so an unsuitable element gets
				// its own log entry. Setting the flag makes the typed call below return false at
				// once, which leaves the clean-up in one place.
				if(!mD.mFailed && remaining() && !isElementType(mD.mpData[mD.mPosition + 1]))
				{
					if(!mD.mQuiet)
						Base::getLogger().log(DebugLevel::ERRORS, FILE_NAME, "popObjectArray", true, 456, L"Internal deserialization error! wrong type handle %d", static_cast<int>(mD.mpData[mD.mPosition + 1]));
					mD.mFailed = true;
				}
				if(!typed(block[i], depth + 1))
				{
					deallocateArray(block);
					return false;
				}
			}
			out.set(block, TypeCode::OBJECT, 0, n, false);
			return true;
		}

		static bool isElementType(nByte t)
		{
			return t == TypeCode::EG_NULL || V::isKnownType(t) || t == TypeCode::ARRAY || t == TypeCode::BYTEARRAY;
		}

		bool array(Object& out, unsigned int depth)
		{
			ArrayPart part;
			if(!arrayBody(part, depth, 0))
				return false;
			if(part.isNull)
				return true;
			const std::size_t dimensions = part.sizes.size();
			if(dimensions == 1)
				out.set(part.block, part.type, part.customType, static_cast<int>(part.sizes[0]), false);
			else
			{
				// Narrowing to short is lossless because each size came from readCount.
				std::vector<short> sizes(part.sizes.begin(), part.sizes.end());
				out.set(part.block, part.type, part.customType, static_cast<unsigned int>(dimensions), sizes.data(), false);
			}
			return true;
		}

		// Reads the count and descriptor, then either sub-arrays by recursion or a leaf. The wire
		// repeats count and descriptor in each sub-array, though the result has a single type and
		// one size per level.
		bool arrayBody(ArrayPart& out, unsigned int depth, unsigned int level)
		{
			int n;
			nByte descriptor;
			if(!readCount(n, "popArray") || !readByte(descriptor, "popArray"))
				return false;
			if(descriptor == TypeCode::ARRAY)
			{
				// An ARRAY descriptor at level 0 already means two dimensions, so level + 2 may
				// not exceed MAX_DIMENSIONS.
				if(level + 1 >= DeSerializerImplementation::MAX_DIMENSIONS)
					return fail("popArray", L"too many array dimensions");
				// Without a sub-array nothing would tell the element type or the inner sizes.
				if(n == 0)
					return fail("popArray", L"an empty array of sub-arrays");
				// The shortest sub-array is a 2-byte count plus a descriptor, hence 3 bytes each.
				if(!need(static_cast<std::size_t>(n) * 3, "popArray"))
					return false;
				void** pointers = allocateArray<void*>(static_cast<std::size_t>(n));
				ArrayPart first;
				bool anyNull = false;
				for(int i = 0; i < n; ++i)
				{
					ArrayPart sub;
					bool ok = arrayBody(sub, depth, level + 1);
					// The finished Object stores one size per dimension, so jagged arrays cannot
					// be represented: {2, 3} followed by {2, 4} fails.
					if(ok && i > 0 && (sub.type != first.type || sub.customType != first.customType || sub.sizes != first.sizes))
					{
						sub.release();
						ok = fail("popArray", L"sub-arrays of one level differ");
					}
					if(!ok)
					{
						// Releases the sub-arrays accepted so far, which all share the shape of
						// the first; the one that failed has already cleaned up after itself.
						for(int j = 0; j < i; ++j)
							V::releaseTree(first.type, first.customType, pointers[j], static_cast<unsigned int>(first.sizes.size()), 0);
						deallocateArray(pointers);
						return false;
					}
					// Kept only for its type and sizes. Its block belongs to pointers[0], so first
					// must not be released.
					if(i == 0)
						first = sub;
					anyNull = anyNull || sub.isNull;
					pointers[i] = sub.block;
				}
				out.type = first.type;
				out.customType = first.customType;
				out.sizes.clear();
				out.sizes.push_back(static_cast<unsigned int>(n));
				out.sizes.insert(out.sizes.end(), first.sizes.begin(), first.sizes.end());
				out.block = pointers;
				// One null sub-array turns the whole array into null, after all its bytes were
				// consumed, so the next value is read from the right position.
				if(anyNull)
				{
					out.release();
					out.isNull = true;
				}
				return true;
			}
			if(!isArrayDescriptor(descriptor))
			{
				if(!mD.mFailed && !mD.mQuiet)
					Base::getLogger().log(DebugLevel::ERRORS, FILE_NAME, "popArray", true, 356, L"Internal deserialization error! wrong type handle %d", static_cast<int>(descriptor));
				mD.mFailed = true;
				return false;
			}
			out.type = descriptor;
			out.sizes.assign(1, static_cast<unsigned int>(n));
			if(n == 0)
			{
				if(descriptor == TypeCode::CUSTOM)
					out.isNull = true; // an empty custom array names no custom type
				else
					out.block = V::allocateLeaf(descriptor, 0, 0);
				return true;
			}
			return leaf(out, static_cast<unsigned int>(n), depth);
		}

		// Reads n elements of the innermost dimension, with n at least 1. The block is stored in
		// the part only on success; each failing path frees what it created.
		bool leaf(ArrayPart& out, unsigned int n, unsigned int depth)
		{
			const nByte type = out.type;
			if(type == TypeCode::CUSTOM)
			{
				nByte code;
				if(!readByte(code, "popArray"))
					return false;
				out.customType = code;
				if(!need(std::size_t(n) * 2, "popArray"))
					return false;
				const CustomTypeFactoryBase* factory = CustomTypeBase::checkType(code);
				void* block = factory ? factory->create(n) : nullptr;
				// The loop also runs without a factory, because the length of each element is
				// needed to skip it.
				for(unsigned int i = 0; i < n; ++i)
				{
					int length;
					if(!readCount(length, "popArray") || !need(static_cast<std::size_t>(length), "popArray"))
					{
						if(block)
							factory->destroy(block);
						return false;
					}
					const nByte* bytes = take(static_cast<std::size_t>(length));
					if(!factory)
						CustomTypeBase::checkType(code);
					else if(!factory->deserialize(*factory->at(block, i), bytes, static_cast<short>(length)))
					{
						factory->destroy(block);
						return fail("popArray", L"custom value rejected its bytes");
					}
				}
				out.block = block;
				out.isNull = !factory;
				return true;
			}
			if(!need(std::size_t(n) * minimumSize(type), "popArray"))
				return false;
			switch(type)
			{
			case TypeCode::STRING:
			{
				JString* block = allocateArray<JString>(n);
				for(unsigned int i = 0; i < n; ++i)
					if(!string(block[i]))
					{
						deallocateArray(block);
						return false;
					}
				out.block = block;
				return true;
			}
			case TypeCode::HASHTABLE:
			{
				Hashtable* block = allocateArray<Hashtable>(n);
				for(unsigned int i = 0; i < n; ++i)
					if(!hashtable(block[i], depth + 1))
					{
						deallocateArray(block);
						return false;
					}
				out.block = block;
				return true;
			}
			case TypeCode::DICTIONARY:
			{
				Header header;
				// The header is sent once for the whole array, followed by a count and entries for
				// each dictionary.
				if(!dictionaryHeader(header) || !need(std::size_t(n) * 2, "popArray"))
					return false;
				DictionaryBase* block = newDictionaries(header, n);
				for(unsigned int i = 0; i < n; ++i)
					if(!dictionaryBody(block[i], header, depth + 1))
					{
						deallocateArray(block);
						return false;
					}
				out.block = block;
				return true;
			}
			default:
			{
				const std::size_t size = minimumSize(type);
				void* block = V::allocateLeaf(type, 0, n);
				const nByte* p = take(n * size);
				unsigned char* target = static_cast<unsigned char*>(block);
				// The step in memory is the native element size, while the step in the message is
				// the wire width. For SHORT, element 2 is read from byte offset 4.
				const std::size_t stride = V::elementSize(type, 0);
				for(unsigned int i = 0; i < n; ++i)
					number(type, p + i * size, target + i * stride);
				out.block = block;
				return true;
			}
			}
		}

		// A reference, so position and failure flag advance on the owning object and outlive this
		// short-lived reader.
		DeSerializerImplementation& mD;
	};

	// Keeps the pointer and does not copy the bytes, so the buffer must outlive this object. Null
	// data or a length of 0 or less acts as an empty message.
	DeSerializerImplementation::DeSerializerImplementation(const nByte* data, int length)
		: mpData(data), mLength(data && length > 0 ? length : 0), mPosition(-1), mFailed(false), mQuiet(false)
	{
	}

	// Clears the failure flag as well; without that each later read would still be refused.
	void DeSerializerImplementation::rewind()
	{
		mPosition = -1;
		mFailed = false;
	}

	// Reads the next value together with its type byte. Running out of bytes exactly between two
	// values returns false without logging.
	bool DeSerializerImplementation::pop(Object& value)
	{
		DeSerializerReader reader(*this);
		if(!reader.typed(value, 0, true))
		{
			value = Object();
			return false;
		}
		return true;
	}

	// For a value whose type the caller already knows: the first byte read belongs to the body,
	// not to a type.
	bool DeSerializerImplementation::popType(nByte type, Object& value)
	{
		DeSerializerReader reader(*this);
		if(!reader.value(type, value, 0))
		{
			value = Object();
			return false;
		}
		return true;
	}

	// Returns 0 on failure, which looks the same as a 0 that was sent; popShort and popInt do
	// likewise.
	nByte DeSerializerImplementation::popByte()
	{
		DeSerializerReader reader(*this);
		nByte b = 0;
		return reader.readByte(b, "popByte") ? b : 0;
	}

	short DeSerializerImplementation::popShort()
	{
		DeSerializerReader reader(*this);
		if(!reader.need(2, "popShort"))
			return 0;
		return static_cast<short>(Values::readBigEndian(reader.take(2), 2));
	}

	int DeSerializerImplementation::popInt()
	{
		DeSerializerReader reader(*this);
		if(!reader.need(4, "popInt"))
			return 0;
		return static_cast<int>(static_cast<std::uint32_t>(Values::readBigEndian(reader.take(4), 4)));
	}

	bool DeSerializerImplementation::popByteValue(Object& value)
	{
		DeSerializerReader reader(*this);
		nByte b = 0;
		if(!reader.readByte(b, "popByteValue"))
		{
			value = Object();
			return false;
		}
		value.set(&b, TypeCode::BYTE, 0, true);
		return true;
	}

	JString& DeSerializerImplementation::toString(JString& out, bool withTypes) const
	{
		// Works on a reader of its own over the same bytes, so this reader's position
		// is left where it was.
		DeSerializerImplementation copy(mpData, mLength);
		// The loop below ends by failing a read, so logging is turned off on the copy. Malformed
		// bytes simply end the text after the last complete value.
		copy.mQuiet = true;
		Object value;
		bool first = true;
		while(copy.pop(value))
		{
			if(!first)
				out += L", ";
			value.toString(out, withTypes);
			first = false;
		}
		return out;
	}
}
