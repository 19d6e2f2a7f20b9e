// Realtime kit, common layer: the binary value writer.
#include "Helpers/SerializerImplementation.h"

#include <climits>
#include <cstring>

#include "CustomType.h"
#include "Dictionary.h"
#include "Hashtable.h"
#include "Helpers/UTF.h"
#include "Helpers/ValueHelpers.h"
#include "MemoryManagement.h"

namespace RelayKit::Common::Helpers
{
	using namespace MemoryManagement;
	namespace V = Values;

	namespace
	{
		// Counts and lengths are sent as signed 16-bit numbers, and the reader refuses negative
		// ones.
		constexpr std::size_t MAX_SHORT = 32767;

		bool isHeaderKeyType(nByte t)
		{
			return t == TypeCode::OBJECT || t == TypeCode::STRING || t == TypeCode::HASHTABLE || V::isInlineType(t);
		}

		bool isHeaderValueType(nByte t)
		{
			return isHeaderKeyType(t) || t == TypeCode::DICTIONARY;
		}

		// Compares key types, value types and dimensions over all nesting levels. It is needed for
		// dictionary arrays, where one header speaks for all elements.
		bool sameTypes(const DictionaryBase& a, const DictionaryBase& b)
		{
			const nByte* ka = a.getKeyTypes();
			const nByte* kb = b.getKeyTypes();
			const unsigned int n = getArrayCount(ka);
			if(!ka || !kb || n != getArrayCount(kb))
				return false;
			return std::memcmp(ka, kb, n) == 0 && std::memcmp(a.getValueTypes(), b.getValueTypes(), n) == 0 && std::memcmp(a.getValueDimensions(), b.getValueDimensions(), n * sizeof(unsigned int)) == 0;
		}

		// Walks a value once; with no output buffer it only counts, with one it writes.
		// Every write is bounds-checked against the end of the reserved room.
		class Writer
		{
		public:
			// The output pointer is where this value starts, not where the whole buffer does;
			// positions and the limit count from there.
			Writer(nByte* out, std::size_t limit) : mOut(out), mLimit(limit) {}

			std::size_t size() const { return mPos; }

			// The withType flag matters for single values and one-dimensional byte arrays. Null,
			// Object arrays and other arrays write their type byte either way. On false, part of
			// the value may already be written, so the caller must discard it.
			bool value(const Object& o, bool withType, unsigned int depth)
			{
				const nByte type = o.getType();
				if(type == TypeCode::EG_NULL)
					return byte(TypeCode::EG_NULL);
				if(depth > SerializerImplementation::MAX_DEPTH)
					return false;
				const int dimensions = o.getDimensions();
				if(dimensions == 0)
				{
					if(type == TypeCode::OBJECT || !V::isKnownType(type) || !o.getData())
						return false;
					if(withType && !byte(type))
						return false;
					if(type == TypeCode::CUSTOM)
						return customScalar(o.getCustomType(), o.getData());
					return element(type, o.getData(), depth);
				}
				// An array without data is accepted only when its first size is 0.
				if(!o.getData())
					return o.getElementCount(0) == 0 && emptyWithoutData(o, withType);
				if(static_cast<unsigned int>(dimensions) > SerializerImplementation::MAX_DIMENSIONS)
					return false;
				// One-dimensional byte arrays use a 4-byte length and a single copy. Those with
				// more dimensions take the general array path below.
				if(type == TypeCode::BYTE && dimensions == 1)
				{
					const unsigned int n = o.getElementCount(0);
					if(n > static_cast<unsigned int>(INT_MAX))
						return false;
					return (!withType || byte(TypeCode::BYTEARRAY)) && int32(static_cast<int>(n)) && bytes(o.getData(), n);
				}
				if(type == TypeCode::OBJECT)
				{
					if(dimensions != 1)
						return false; // the reader cannot read Object arrays of more dimensions
					const unsigned int n = o.getElementCount(0);
					if(!byte(TypeCode::OBJECT) || !count(n))
						return false;
					const Object* elements = static_cast<const Object*>(o.getData());
					for(unsigned int i = 0; i < n; ++i)
						if(!value(elements[i], true, depth + 1))
							return false;
					return true;
				}
				for(int d = 0; d + 1 < dimensions; ++d)
					if(!o.getElementCount(static_cast<unsigned int>(d)))
						return false; // an empty level before the last cannot be read back with its dimensions
				// A 2 by 3 SHORT array takes 22 bytes: the type byte, a 2-byte count and an ARRAY
				// byte, then twice a count, a SHORT byte and 6 bytes of data.
				return byte(TypeCode::ARRAY) && arrayBody(o, o.getData(), 0, depth);
			}

			// Pass withHeader as false only when an equal header was just written for the same
			// array, since the reader then applies that one to this dictionary too.
			bool dictionary(const DictionaryBase& d, bool withHeader, unsigned int depth)
			{
				if(depth > SerializerImplementation::MAX_DEPTH)
					return false;
				const nByte* keyTypes = d.getKeyTypes();
				const nByte* valueTypes = d.getValueTypes();
				const unsigned int* valueDimensions = d.getValueDimensions();
				const unsigned int available = getArrayCount(keyTypes);
				if(!keyTypes || !valueTypes || !valueDimensions || !available)
					return false;
				if(withHeader)
				{
					// Writes one key and value pair per level until a value type is not
					// DICTIONARY. If the types run out while the last value is still DICTIONARY,
					// the header would have no end, so it is refused.
					for(unsigned int level = 0;; ++level)
					{
						if(level >= available || level > SerializerImplementation::MAX_DEPTH)
							return false;
						const nByte k = keyTypes[level];
						const nByte v = valueTypes[level];
						const unsigned int dims = valueDimensions[level];
						if(!isHeaderKeyType(k) || !isHeaderValueType(v) || dims > SerializerImplementation::MAX_DIMENSIONS)
							return false;
						// OBJECT keys are sent as 0, and so are OBJECT values without dimensions;
						// the reader turns both back into OBJECT.
						if(!byte(k == TypeCode::OBJECT ? 0 : k))
							return false;
						// One ARRAY byte per dimension precedes the value type, so two-dimensional
						// int values give ARRAY, ARRAY, INTEGER.
						if(v != TypeCode::OBJECT)
							for(unsigned int y = 0; y < dims; ++y)
								if(!byte(TypeCode::ARRAY))
									return false;
						if(!byte(v == TypeCode::OBJECT && dims == 0 ? 0 : v))
							return false;
						if(v != TypeCode::DICTIONARY)
							break;
					}
				}
				const nByte keyType = keyTypes[0];
				const nByte valueType = valueTypes[0];
				const unsigned int valueDims = valueDimensions[0];
				const Hashtable& table = d.getHashtable();
				const unsigned int n = table.getSize();
				if(!count(n))
					return false;
				const Object* keys = table.getKeys().getCArray();
				const Object* values = table.getValues().getCArray();
				for(unsigned int i = 0; i < n; ++i)
				{
					const Object& key = keys[i];
					// Only OBJECT keys get a type byte of their own. A key of a fixed type must
					// match the header exactly, because the reader would decode its bytes by the
					// declared type.
					if(keyType == TypeCode::OBJECT)
					{
						if(!value(key, true, depth + 1))
							return false;
					}
					else if(key.getType() != keyType || key.getDimensions() != 0 || !element(keyType, key.getData(), depth + 1))
						return false;

					const Object& v = values[i];
					if(valueType == TypeCode::OBJECT)
					{
						if(!value(v, true, depth + 1))
							return false;
					}
					else if(valueDims)
					{
						// Array values carry a type byte, so null is allowed here. In the branch
						// below a null is refused, as there is no byte that could say so.
						if(v.getType() != TypeCode::EG_NULL && (v.getType() != valueType || static_cast<unsigned int>(v.getDimensions()) != valueDims))
							return false;
						if(!value(v, true, depth + 1))
							return false;
					}
					else if(v.getType() != valueType || v.getDimensions() != 0 || !element(valueType, v.getData(), depth + 1))
						return false;
				}
				return true;
			}
		private:
			bool room(std::size_t n)
			{
				if(mPos + n > mLimit)
					return false;
				return true;
			}

			// The position advances in the counting pass too, which is how the size comes about.
			// Data is copied only when there is an output buffer.
			bool bytes(const void* data, std::size_t n)
			{
				if(!room(n))
					return false;
				if(mOut && n)
					std::memcpy(mOut + mPos, data, n);
				mPos += n;
				return true;
			}

			bool byte(nByte b) { return bytes(&b, 1); }

			bool number(std::uint64_t v, unsigned int n)
			{
				if(!room(n))
					return false;
				if(mOut)
					V::writeBigEndian(mOut + mPos, v, n);
				mPos += n;
				return true;
			}

			bool int16(short v) { return number(static_cast<std::uint16_t>(v), 2); }
			bool int32(int v) { return number(static_cast<std::uint32_t>(v), 4); }
			// Refuses anything above 32767 before the cast, which would otherwise turn 40000 into
			// a negative count.
			bool count(std::size_t n) { return n <= MAX_SHORT && int16(static_cast<short>(n)); }

			// The limit applies to the encoded bytes, not the characters: 20000 characters of two
			// bytes each make 40000 and are refused.
			bool string(const JString& s)
			{
				const std::size_t n = UTF::utf8Length(s.cstr(), s.length());
				if(n > MAX_SHORT || !int16(static_cast<short>(n)) || !room(n))
					return false;
				if(mOut)
					UTF::encodeUTF8(s.cstr(), s.length(), mOut + mPos);
				mPos += n;
				return true;
			}

			// Keys and values are both written with their type bytes, and the count comes first.
			// The two lists are parallel, so index i gives one entry.
			bool hashtable(const Hashtable& table, unsigned int depth)
			{
				if(depth > SerializerImplementation::MAX_DEPTH)
					return false;
				const unsigned int n = table.getSize();
				if(!count(n))
					return false;
				const Object* keys = table.getKeys().getCArray();
				const Object* values = table.getValues().getCArray();
				for(unsigned int i = 0; i < n; ++i)
					if(!value(keys[i], true, depth + 1) || !value(values[i], true, depth + 1))
						return false;
				return true;
			}

			// The body of one element without its type byte ('c' has its own path).
			bool element(nByte type, const void* p, unsigned int depth)
			{
				switch(type)
				{
				case TypeCode::BYTE: return byte(*static_cast<const nByte*>(p));
				case TypeCode::BOOLEAN: return byte(*static_cast<const bool*>(p) ? 1 : 0);
				case TypeCode::SHORT: return number(static_cast<std::uint16_t>(*static_cast<const short*>(p)), 2);
				case TypeCode::INTEGER: return number(static_cast<std::uint32_t>(*static_cast<const int*>(p)), 4);
				case TypeCode::LONG: return number(static_cast<std::uint64_t>(*static_cast<const int64*>(p)), 8);
				case TypeCode::FLOAT:
				{
					// The bit pattern is copied out so that it can be sent big-endian without
					// changing the number; DOUBLE does the same with 8 bytes.
					std::uint32_t bits;
					std::memcpy(&bits, p, 4);
					return number(bits, 4);
				}
				case TypeCode::DOUBLE:
				{
					std::uint64_t bits;
					std::memcpy(&bits, p, 8);
					return number(bits, 8);
				}
				case TypeCode::STRING: return string(*static_cast<const JString*>(p));
				case TypeCode::HASHTABLE: return hashtable(*static_cast<const Hashtable*>(p), depth);
				// A nested dictionary writes its own header, although the outer header already
				// named its types; the reader expects both.
				case TypeCode::DICTIONARY: return dictionary(*static_cast<const DictionaryBase*>(p), true, depth);
				default: return false;
				}
			}

			bool customElement(const CustomTypeFactoryBase& factory, const void* block, unsigned int i)
			{
				const CustomTypeBase& v = *factory.at(block, i);
				// Called without a buffer, serialize only reports its size; a negative result
				// counts as failure. The length goes out ahead of the bytes, so it must be known
				// first.
				const short n = factory.serialize(v, nullptr);
				if(n < 0 || !int16(n) || !room(static_cast<std::size_t>(n)))
					return false;
				if(mOut && n)
				{
					// The value may only write the bytes it announced.
					nByte* scratch = allocateArray<nByte>(static_cast<std::size_t>(n));
					const short written = factory.serialize(v, scratch);
					// A value that writes a different number of bytes than announced would shift
					// everything after it, so the whole write fails.
					if(written == n)
						std::memcpy(mOut + mPos, scratch, static_cast<std::size_t>(n));
					deallocateArray(scratch);
					if(written != n)
						return false;
				}
				mPos += static_cast<std::size_t>(n);
				return true;
			}

			bool customScalar(nByte code, const void* block)
			{
				// The reader can skip an unregistered type, but the writer cannot produce one
				// without its factory, so this fails.
				const CustomTypeFactoryBase* factory = CustomTypeBase::checkType(code);
				return factory && byte(code) && customElement(*factory, block, 0);
			}

			// count, then the descriptor and the elements, or 'y' and the sub-arrays.
			bool arrayBody(const Object& o, const void* block, unsigned int level, unsigned int depth)
			{
				const unsigned int n = o.getElementCount(level);
				const nByte type = o.getType();
				if(!count(n))
					return false;
				// Outer levels hold pointers to their sub-arrays, and only the last level holds
				// elements. The sizes come from the Object, so each sub-array of a level has the
				// same count.
				if(level + 1 < static_cast<unsigned int>(o.getDimensions()))
				{
					if(!byte(TypeCode::ARRAY))
						return false;
					for(unsigned int i = 0; i < n; ++i)
						if(!arrayBody(o, static_cast<const void* const*>(block)[i], level + 1, depth))
							return false;
					return true;
				}
				// An empty custom array is refused because the reader turns it into null, not back
				// into an array.
				if(n == 0)
					return type != TypeCode::CUSTOM && byte(type); // the reader stops after the descriptor
				if(!byte(type))
					return false;
				switch(type)
				{
				case TypeCode::CUSTOM:
				{
					const CustomTypeFactoryBase* factory = CustomTypeBase::checkType(o.getCustomType());
					// The custom code is written once for the array; the elements then send only
					// length and bytes.
					if(!factory || !byte(o.getCustomType()))
						return false;
					for(unsigned int i = 0; i < n; ++i)
						if(!customElement(*factory, block, i))
							return false;
					return true;
				}
				case TypeCode::DICTIONARY:
				{
					const DictionaryBase* dictionaries = static_cast<const DictionaryBase*>(block);
					for(unsigned int i = 0; i < n; ++i)
					{
						// The header goes out with element 0 alone, so any later dictionary with
						// other types could not be read back.
						if(i && !sameTypes(dictionaries[0], dictionaries[i]))
							return false;
						if(!dictionary(dictionaries[i], i == 0, depth + 1))
							return false;
					}
					return true;
				}
				case TypeCode::STRING:
				case TypeCode::HASHTABLE:
				{
					const std::size_t stride = V::elementSize(type, 0);
					for(unsigned int i = 0; i < n; ++i)
						if(!element(type, static_cast<const unsigned char*>(block) + i * stride, depth + 1))
							return false;
					return true;
				}
				default:
				{
					const std::size_t stride = V::elementSize(type, 0);
					if(!stride)
						return false;
					// Single bytes have no byte order, so they are copied in one piece instead of
					// element by element.
					if(type == TypeCode::BYTE)
						return bytes(block, n);
					for(unsigned int i = 0; i < n; ++i)
						if(!element(type, static_cast<const unsigned char*>(block) + i * stride, depth))
							return false;
					return true;
				}
				}
			}

			// An array Object with size 0 and no data: written as an empty array.
			bool emptyWithoutData(const Object& o, bool withType)
			{
				const nByte type = o.getType();
				if(o.getDimensions() != 1)
					return false;
				if(type == TypeCode::BYTE)
					return (!withType || byte(TypeCode::BYTEARRAY)) && int32(0);
				if(type == TypeCode::OBJECT)
					return byte(TypeCode::OBJECT) && count(0);
				if(type == TypeCode::CUSTOM)
					return false;
				return byte(TypeCode::ARRAY) && count(0) && byte(type);
			}

			nByte* mOut;
			// The size found by the counting pass, or INT_MAX while counting, which keeps the
			// total within an int.
			std::size_t mLimit;
			std::size_t mPos = 0;
		};
	}

	SerializerImplementation::SerializerImplementation() : mCapacity(0), mSize(0), mpBuffer(nullptr) {}

	SerializerImplementation::~SerializerImplementation()
	{
		deallocateArray(mpBuffer);
	}

	// Makes room for n more bytes and leaves mSize alone. A request of 0 succeeds and a negative
	// one fails; on failure the old buffer and its contents stay as they were.
	bool SerializerImplementation::reserve(int n)
	{
		if(n <= 0)
			return n == 0;
		if(mCapacity - mSize >= n)
			return true;
		unsigned int k = 0;
		// Finds the largest k with 2 to the k not above n, and the buffer then grows by twice that
		// power. For n = 5, k is 2 and 8 bytes are added; for n = 8, 16 are added. The growth
		// therefore exceeds n, while requests from 2 to the 30 upwards reach INT_MAX and are
		// refused below.
		while(k < 30 && (1u << (k + 1)) <= static_cast<unsigned int>(n))
			++k;
		// Computed in 64 bits so that the sum cannot overflow before it is compared with INT_MAX.
		const long long grown = static_cast<long long>(mCapacity) + (2ll << k);
		if(grown > INT_MAX)
			return false;
		nByte* buffer = allocateArray<nByte>(static_cast<std::size_t>(grown)); // zeroed
		// The written bytes are copied before the old block is released.
		if(mSize)
			std::memcpy(buffer, mpBuffer, static_cast<std::size_t>(mSize));
		deallocateArray(mpBuffer);
		mpBuffer = buffer;
		mCapacity = static_cast<int>(grown);
		return mCapacity - mSize >= n || reserve(n);
	}

	// Appends the bytes last to first, so a little-endian int 1, held as 01 00 00 00, goes out as
	// 00 00 00 01. If no room can be made nothing is written, and the caller is not told;
	// writeBytes behaves the same way.
	void SerializerImplementation::writeReversed(const void* bytes, int n)
	{
		if(n <= 0 || !reserve(n))
			return;
		const nByte* source = static_cast<const nByte*>(bytes);
		for(int i = 0; i < n; ++i)
			mpBuffer[mSize + i] = source[n - 1 - i];
		mSize += n;
	}

	void SerializerImplementation::writeBytes(const void* bytes, int n)
	{
		if(n <= 0 || !reserve(n))
			return;
		std::memcpy(mpBuffer + mSize, bytes, static_cast<std::size_t>(n));
		mSize += n;
	}

	void SerializerImplementation::writeByte(nByte value)
	{
		writeBytes(&value, 1);
	}

	// Appends the bare number in big-endian order without a type byte, as popShort reads it;
	// writeInt pairs with popInt in the same way.
	void SerializerImplementation::writeShort(short value)
	{
		nByte b[2];
		Values::writeBigEndian(b, static_cast<std::uint16_t>(value), 2);
		writeBytes(b, 2);
	}

	void SerializerImplementation::writeInt(int value)
	{
		nByte b[4];
		Values::writeBigEndian(b, static_cast<std::uint32_t>(value), 4);
		writeBytes(b, 4);
	}

	// Runs the writer without a buffer, so the value passes the same checks as in a real write.
	// The result is -1 if it cannot be encoded.
	int SerializerImplementation::getEncodedSize(const Object& value, bool withType)
	{
		Writer counter(nullptr, static_cast<std::size_t>(INT_MAX));
		if(!counter.value(value, withType, 0))
			return -1;
		return static_cast<int>(counter.size());
	}

	// Measures, reserves exactly that much and then writes. The size moves on only after the
	// second pass succeeds, so a refused value leaves the earlier contents unchanged.
	bool SerializerImplementation::push(const Object& value, bool withType)
	{
		const int n = getEncodedSize(value, withType);
		// The comparison is arranged as a subtraction because mSize + n could overflow an int.
		if(n < 0 || n > INT_MAX - mSize || !reserve(n))
			return false;
		Writer writer(mpBuffer + mSize, static_cast<std::size_t>(n));
		// Custom values are asked to serialize again in this pass and may answer differently, so
		// the written size is compared with the measured one.
		if(!writer.value(value, withType, 0) || writer.size() != static_cast<std::size_t>(n))
		{
			// Clears what the failed pass left behind the end, so the unused room reads as zeros
			// again.
			std::memset(mpBuffer + mSize, 0, static_cast<std::size_t>(n));
			return false;
		}
		mSize += n;
		return true;
	}

	// Shows the encoded bytes as a byte array, not the values they stand for.
	JString& SerializerImplementation::toString(JString& out, bool withTypes) const
	{
		// Gives the Object a valid address when nothing has been allocated yet; the size is then
		// 0.
		const nByte empty = 0;
		return Object(mpBuffer ? mpBuffer : &empty, TypeCode::BYTE, 0, mSize, true).toString(out, withTypes);
	}
}
