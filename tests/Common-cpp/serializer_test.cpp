// every type code written to the exact bytes and read back equal.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>

#include "Dictionary.h"
#include "Hashtable.h"
#include "Serializer.h"
#include "TestSupport.h"

using namespace RelayKit::Common;
using RelayKitTest::Bytes;
using RelayKitTest::hex;
using RelayKitTest::toHex;

namespace
{
	// Holds the wire format to literal bytes in both directions. written() turns a value into hex
	// text and readBack() turns bytes into an Object, and both carry their own checks, so each
	// test that uses them also verifies the size prediction and that the input is used up. The
	// table in cases() feeds the main round trip, and the later tests cover typeless bodies,
	// run-time dictionary types, refused values, buffer growth and raw writes. A refused push must
	// leave the serializer as it was, which is why those tests share one instance.
	std::string written(const Object& value, bool withType = true)
	{
		Serializer s;
		EXPECT_TRUE(s.push(value, withType));
		// The size is computed separately from the writing, so the two must agree for every value
		// and for both settings of withType.
		EXPECT_EQ(Helpers::SerializerImplementation::getEncodedSize(value, withType), s.getSize());
		return toHex(s.getData(), static_cast<std::size_t>(s.getSize()));
	}

	// Reads exactly one value. Bytes left over fail the check just as a failed pop does, which
	// catches a reader that stops too early.
	Object readBack(const Bytes& bytes)
	{
		DeSerializer d(bytes.data(), static_cast<int>(bytes.size()));
		Object out;
		EXPECT_TRUE(d.pop(out)) << toHex(bytes.data(), bytes.size());
		EXPECT_TRUE(d.isAtEnd());
		return out;
	}

	struct Case
	{
		const char* name;
		// Builds a fresh value on each call, so the table itself holds no Objects.
		std::function<Object()> make;
		// Hex text of the whole encoding, type code first.
		const char* bytes;
		bool comparable = true; // false where Object equality cannot hold (null values)
	};

	// Builds a one-dimensional array value. The buffer is freed on return, so the ValueObject has
	// to hold its own copy of the elements. A std::vector would not do here, since vector<bool>
	// has no array of bool to point at. An empty list still gets a one-element buffer, but the
	// count passed on is 0.
	template<typename T> Object array1(std::initializer_list<T> values)
	{
		std::unique_ptr<T[]> v(new T[values.size() ? values.size() : 1]);
		std::size_t i = 0;
		for(const T& x : values)
			v[i++] = x;
		return ValueObject<T*>(v.get(), static_cast<int>(values.size()));
	}

	// In the multi-dimensional cases the code 79 of the rows is written once, while each row
	// repeats its count and element code. The int 2x2 value is 79 00 02 79, then 00 02 69 with 1
	// and 2, then 00 02 69 with 3 and 4. A 2x0 array keeps both empty rows as 00 00 69.
	const std::vector<Case>& cases()
	{
		// Numbers are big-endian. Strings have a two-byte length that counts UTF-8 bytes, not
		// characters: the two characters of "string utf8" take 2 + 4 = 6. Byte arrays have a
		// four-byte count, other arrays a two-byte count followed by one element code for all
		// elements. Hashtable entries carry a code for each key and value. A dictionary names its
		// types once in front, and 00 there means that each entry brings its own code.
		static const std::vector<Case> all = {
			{"null", [] { return Object(); }, "2A", false},
			{"byte", [] { return ValueObject<nByte>(0x7F); }, "62 7F"},
			{"bool true", [] { return ValueObject<bool>(true); }, "6F 01"},
			{"bool false", [] { return ValueObject<bool>(false); }, "6F 00"},
			{"short", [] { return ValueObject<short>(-2); }, "6B FF FE"},
			{"int", [] { return ValueObject<int>(5); }, "69 00 00 00 05"},
			{"int negative", [] { return ValueObject<int>(-2); }, "69 FF FF FF FE"},
			{"long", [] { return ValueObject<long long>(0x0102030405060708ll); }, "6C 01 02 03 04 05 06 07 08"},
			{"float", [] { return ValueObject<float>(1.5f); }, "66 3F C0 00 00"},
			{"double", [] { return ValueObject<double>(-2.0); }, "64 C0 00 00 00 00 00 00 00"},
			{"string", [] { return ValueObject<JString>(JString(L"a")); }, "73 00 01 61"},
			{"empty string", [] { return ValueObject<JString>(JString()); }, "73 00 00"},
			{"string utf8", [] { return ValueObject<JString>(JString(L"\u00E9\U0001F600")); }, "73 00 06 C3 A9 F0 9F 98 80"},
			{"hashtable", [] { Hashtable h; h.put(JString(L"a"), true); return ValueObject<Hashtable>(h); }, "68 00 01 73 00 01 61 6F 01"},
			{"empty hashtable", [] { return ValueObject<Hashtable>(Hashtable()); }, "68 00 00"},
			{"nested hashtable", [] { Hashtable in; in.put(1, 2); Hashtable h; h.put(nByte(9), in); return ValueObject<Hashtable>(h); },
			 "68 00 01 62 09 68 00 01 69 00 00 00 01 69 00 00 00 02"},
			{"dictionary uchar-object", [] { Dictionary<nByte, Object> d; d.put(7, ValueObject<int>(5)); return ValueObject<Dictionary<nByte, Object>>(d); },
			 "44 62 00 00 01 07 69 00 00 00 05"},
			{"dictionary null value", [] { Dictionary<nByte, Object> d; d.put(7, Object()); return ValueObject<Dictionary<nByte, Object>>(d); },
			 "44 62 00 00 01 07 2A", false},
			{"dictionary object-object", [] { Dictionary<Object, Object> d; d.put(ValueObject<JString>(JString(L"k")), ValueObject<short>(1)); return ValueObject<Dictionary<Object, Object>>(d); },
			 "44 00 00 00 01 73 00 01 6B 6B 00 01"},
			{"dictionary string-int", [] { Dictionary<JString, int> d; d.put(JString(L"x"), 2); return ValueObject<Dictionary<JString, int>>(d); },
			 "44 73 69 00 01 00 01 78 00 00 00 02"},
			{"dictionary uchar-int array", [] { Dictionary<nByte, int*> d; const int v[] = {1, 2}; d.put(3, v, 2); return ValueObject<Dictionary<nByte, int*>>(d); },
			 "44 62 79 69 00 01 03 79 00 02 69 00 00 00 01 00 00 00 02"},
			{"dictionary uchar-byte array", [] { Dictionary<nByte, nByte*> d; const nByte v[] = {0xAA}; d.put(3, v, 1); return ValueObject<Dictionary<nByte, nByte*>>(d); },
			 "44 62 79 62 00 01 03 78 00 00 00 01 AA"},
			{"dictionary uchar-object array", [] { Dictionary<nByte, Object*> d; const Object v[] = {ValueObject<bool>(true)}; d.put(3, v, 1); return ValueObject<Dictionary<nByte, Object*>>(d); },
			 "44 62 7A 00 01 03 7A 00 01 6F 01"},
			{"dictionary nested", [] {
				 // After the outer header 44 62 44 73 69, the inner dictionary repeats its key and
				 // value codes 73 69 before its count, but not the 44.
				 Dictionary<JString, int> in; in.put(JString(L"b"), 1);
				 Dictionary<nByte, Dictionary<JString, int>> d; d.put(4, in);
				 return ValueObject<Dictionary<nByte, Dictionary<JString, int>>>(d); },
			 "44 62 44 73 69 00 01 04 73 69 00 01 00 01 62 00 00 00 01"},
			{"byte array", [] { return array1<nByte>({1, 2, 3}); }, "78 00 00 00 03 01 02 03"},
			{"empty byte array", [] { return array1<nByte>({}); }, "78 00 00 00 00"},
			{"bool array", [] { return array1<bool>({true, false}); }, "79 00 02 6F 01 00"},
			{"short array", [] { return array1<short>({1, -1}); }, "79 00 02 6B 00 01 FF FF"},
			{"int array", [] { return array1<int>({1, 2}); }, "79 00 02 69 00 00 00 01 00 00 00 02"},
			{"empty int array", [] { return array1<int>({}); }, "79 00 00 69"},
			{"long array", [] { return array1<long long>({-1}); }, "79 00 01 6C FF FF FF FF FF FF FF FF"},
			{"float array", [] { return array1<float>({-1.0f}); }, "79 00 01 66 BF 80 00 00"},
			{"double array", [] { return array1<double>({0.5}); }, "79 00 01 64 3F E0 00 00 00 00 00 00"},
			{"string array", [] { return array1<JString>({JString(L"a"), JString(L"bc")}); }, "79 00 02 73 00 01 61 00 02 62 63"},
			{"hashtable array", [] { Hashtable h; h.put(nByte(1), nByte(2)); return array1<Hashtable>({h, Hashtable()}); },
			 "79 00 02 68 00 01 62 01 62 02 00 00"},
			{"object array", [] { return array1<Object>({ValueObject<int>(1), Object(), ValueObject<JString>(JString(L"s"))}); },
			 "7A 00 03 69 00 00 00 01 2A 73 00 01 73", false},
			{"empty object array", [] { return array1<Object>({}); }, "7A 00 00"},
			{"dictionary array", [] {
				 // In an array of dictionaries the types stand once in front of all elements. Each
				 // element is then only a count and its entries, so the empty b is just 00 00.
				 Dictionary<nByte, Object> a, b; a.put(1, ValueObject<int>(2));
				 return array1<Dictionary<nByte, Object>>({a, b}); },
			 "79 00 02 44 62 00 00 01 01 69 00 00 00 02 00 00"},
			{"int 2x2", [] { int r0[] = {1, 2}, r1[] = {3, 4}; int* rows[] = {r0, r1}; const short s[] = {2, 2}; return ValueObject<int**>(rows, s); },
			 "79 00 02 79 00 02 69 00 00 00 01 00 00 00 02 00 02 69 00 00 00 03 00 00 00 04"},
			{"int 2x0", [] { int* rows[] = {nullptr, nullptr}; int empty[1]; rows[0] = rows[1] = empty; const short s[] = {2, 0}; return ValueObject<int**>(rows, s); },
			 "79 00 02 79 00 00 69 00 00 69"},
			{"byte 1x2x1", [] { nByte a[] = {7}, b[] = {8}; nByte* mid[] = {a, b}; nByte** top[] = {mid}; const short s[] = {1, 2, 1}; return ValueObject<nByte***>(top, s); },
			 "79 00 01 79 00 02 79 00 01 62 07 00 01 62 08"},
			{"string 1x1", [] { JString a[] = {JString(L"q")}; JString* rows[] = {a}; const short s[] = {1, 1}; return ValueObject<JString**>(rows, s); },
			 "79 00 01 79 00 01 73 00 01 71"},
		};
		return all;
	}
}

// Takes each table entry through writing, reading and writing again.
TEST(Serializer, EveryTypeCodeToTheExactBytes)
{
	for(const Case& c : cases())
	{
		SCOPED_TRACE(c.name);
		const Object value = c.make();
		// Passing the expected text through hex and toHex gives both sides the same spacing.
		EXPECT_EQ(written(value), toHex(hex(c.bytes).data(), hex(c.bytes).size()));
		// Reads the expected bytes rather than the ones just written, so a mistake made alike in
		// writer and reader cannot hide.
		const Object back = readBack(hex(c.bytes));
		// Entries with null values skip the equality check, but the type, the dimensions and the
		// second writing still cover them.
		if(c.comparable)
		{
			EXPECT_TRUE(back == value) << RelayKitTest::narrow(back.toString(true)) << " vs " << RelayKitTest::narrow(value.toString(true));
		}
		EXPECT_EQ(back.getType(), value.getType());
		EXPECT_EQ(back.getDimensions(), value.getDimensions());
		// Writing what was read gives the same bytes again.
		EXPECT_EQ(written(back), toHex(hex(c.bytes).data(), hex(c.bytes).size()));
	}
}

TEST(Serializer, WithoutTypeWritesTheBodyOnly)
{
	EXPECT_EQ(written(ValueObject<int>(5), false), "00 00 00 05");
	EXPECT_EQ(written(ValueObject<JString>(JString(L"a")), false), "00 01 61");
	// Null has no body, so its code is written even without a type.
	EXPECT_EQ(written(Object(), false), "2A");
	// A byte array does drop its code 78 and starts with the four-byte count.
	EXPECT_EQ(written(array1<nByte>({9}), false), "00 00 00 01 09");
	EXPECT_EQ(written(array1<int>({9}), false), "79 00 01 69 00 00 00 09"); // arrays keep 'y'
	const Bytes body = hex("00 00 00 05");
	DeSerializer d(body.data(), static_cast<int>(body.size()));
	Object out;
	// The body does not say what it is, so the caller has to name the type.
	ASSERT_TRUE(d.popType(TypeCode::INTEGER, out));
	EXPECT_TRUE(out == ValueObject<int>(5));
}

// A dictionary read back is put together from the type codes in the stream, so its declared types
// must survive without any template arguments.
TEST(Serializer, ReadDictionariesKeepTheirTypes)
{
	Dictionary<nByte, Dictionary<JString, int>> d;
	Dictionary<JString, int> in;
	in.put(JString(L"b"), 1);
	d.put(4, in);
	Serializer s;
	ASSERT_TRUE(s.push(ValueObject<Dictionary<nByte, Dictionary<JString, int>>>(d)));
	const Object back = readBack(Bytes(s.getData(), s.getData() + s.getSize()));
	// The cast is valid only because the value read is a dictionary.
	const DictionaryBase* read = static_cast<const DictionaryBase*>(back.getData());
	EXPECT_EQ(read->typeText(), L"(Dictionary<uchar, Dictionary<JString, int>>)");
	// Two levels: the outer dictionary and the one that is its value type.
	EXPECT_EQ(read->getLevels(), 2u);
	EXPECT_EQ(back.toString(true), L"(Dictionary<uchar, Dictionary<JString, int>>){4={\"b\"=1}}");
	// Converting to the fully typed ValueObject gives a usable address here because the types read
	// match the template arguments.
	const ValueObject<Dictionary<nByte, Dictionary<JString, int>>> typed(back);
	ASSERT_NE(typed.getDataAddress(), nullptr);
	EXPECT_EQ(*typed.getDataAddress()->getValue(4)->getValue(JString(L"b")), 1);
}

// Mixes the containers: a Hashtable holds an Object array, whose elements are a dictionary
// containing another Hashtable and a string array.
TEST(Serializer, NestedArraysOfContainers)
{
	Hashtable h;
	const int ints[] = {1, 2, 3};
	// A raw pointer carries no length, so the count is passed beside it.
	h.put(JString(L"ints"), ints, 3);
	Dictionary<Object, Object> d;
	d.put(ValueObject<int>(1), ValueObject<Hashtable>(h));
	Object elements[] = {ValueObject<Dictionary<Object, Object>>(d), array1<JString>({JString(L"x")})};
	Hashtable outer;
	outer.put(nByte(1), ValueObject<Object*>(elements, 2));
	const ValueObject<Hashtable> value(outer);
	Serializer s;
	ASSERT_TRUE(s.push(value));
	const Object back = readBack(Bytes(s.getData(), s.getData() + s.getSize()));
	EXPECT_TRUE(back == value) << RelayKitTest::narrow(back.toString(true));
}

// Values that could not be read back must be rejected as a whole, not written in part.
TEST(Serializer, RefusesWhatTheReaderCannotRead)
{
	Serializer s;
	// A marker byte in front makes the serializer non-empty, so going back after a failure has to
	// restore the old size rather than simply clear everything.
	s.writeByte(0xF3);
	// A refusal shows in three ways: push returns false, the size is unchanged and the size
	// prediction is -1.
	const auto refused = [&s](const Object& value) {
		const int before = s.getSize();
		EXPECT_FALSE(s.push(value));
		EXPECT_EQ(s.getSize(), before);
		EXPECT_EQ(Helpers::SerializerImplementation::getEncodedSize(value), -1);
	};
	// strings past 32,767 UTF-8 bytes
	EXPECT_TRUE(s.push(ValueObject<JString>(JString(std::wstring(32767, L'a').c_str()))));
	// One byte past the limit that the line above just reaches.
	refused(ValueObject<JString>(JString(std::wstring(32768, L'a').c_str())));
	refused(ValueObject<JString>(JString(std::wstring(16384, L'\u00E9').c_str()))); // 32,768 bytes
	// multi-dimensional Object arrays
	Object r0[] = {ValueObject<int>(1)}, r1[] = {ValueObject<int>(2)};
	Object* rows[] = {r0, r1};
	const short sizes[] = {2, 1};
	refused(ValueObject<Object**>(rows, sizes));
	// an empty level before the last
	int* none[1] = {nullptr};
	// Compare the 2x0 case in the table, which is accepted because its zero is in the last
	// dimension.
	const short zeroFirst[] = {0, 3};
	refused(ValueObject<int**>(none, zeroFirst));
	// a scalar Object inside an Object
	const Object inner = ValueObject<int>(1);
	refused(Object(&inner, TypeCode::OBJECT, 0, true));
	// a value that does not match its dictionary's declared type
	const nByte keys[] = {'b'}, values[] = {'i'};
	const unsigned int dims[] = {0};
	// Declares a byte-to-int dictionary by its codes at run time. The base class takes any Object
	// in put, so the mismatch only comes to light on writing.
	DictionaryBase typed(keys, values, dims, 1);
	typed.put(ValueObject<nByte>(1), ValueObject<JString>(JString(L"not an int")));
	refused(Object(&typed, TypeCode::DICTIONARY, 0, true));
	DictionaryBase typedNull(keys, values, dims, 1);
	// A declared int value has no code of its own in the stream, so there is no place to mark it
	// as null.
	typedNull.put(ValueObject<nByte>(1), Object());
	refused(Object(&typedNull, TypeCode::DICTIONARY, 0, true));
	// a failing entry deep inside a table leaves nothing behind
	Hashtable h;
	h.put(1, 2);
	// The other entry is fine by itself. Whatever has been written before this one fails must be
	// taken back.
	h.put(2, Object(&inner, TypeCode::OBJECT, 0, true));
	refused(ValueObject<Hashtable>(h));
	// nesting deeper than the reader accepts
	Object deep = ValueObject<int>(1);
	// Each turn wraps the previous value in another Hashtable, so the int ends up 70 tables deep.
	for(int i = 0; i < 70; ++i)
	{
		Hashtable level;
		level.put(1, deep);
		deep = ValueObject<Hashtable>(level);
	}
	refused(deep);
	// The marker is still in place after all the refusals.
	EXPECT_EQ(s.getData()[0], 0xF3);
}

// A request that does not fit adds twice the largest power of two not above it: for 5 that power
// is 4, so 8 bytes are added.
TEST(Serializer, BufferGrowthRule)
{
	// Uses the implementation class directly to look at the capacity.
	Helpers::SerializerImplementation s;
	EXPECT_EQ(s.getCapacity(), 0);
	s.reserve(5); // 2^2 <= 5: grows by 8
	EXPECT_EQ(s.getCapacity(), 8);
	s.reserve(8); // fits
	EXPECT_EQ(s.getCapacity(), 8);
	s.writeBytes("abcdefgh", 8);
	// The eight bytes written fill the buffer, so even one more byte needs growth: 8 + 2 = 10.
	s.reserve(1); // grows by 2
	EXPECT_EQ(s.getCapacity(), 10);
	// 8 bytes in use plus 9 exceed 10, so the capacity becomes 10 + 16 = 26.
	s.reserve(9); // 2^3 <= 9: grows by 16
	EXPECT_EQ(s.getCapacity(), 26);
	EXPECT_EQ(s.getSize(), 8);
	// Growth must carry the existing content over.
	EXPECT_EQ(std::memcmp(s.getData(), "abcdefgh", 8), 0);
	EXPECT_EQ(s.getData()[8], 0); // the rest is zeroed
}

TEST(Serializer, RawWritesAndText)
{
	Serializer s;
	const int v = 0x01020304;
	// Room for writeReversed is reserved by hand here; the writes after it are called without
	// that.
	s.reserve(4);
	s.writeReversed(&v, 4); // little-endian in memory, written big-endian
	s.writeShort(-2);
	s.writeInt(7);
	s.writeByte(0xAB);
	EXPECT_EQ(toHex(s.getData(), static_cast<std::size_t>(s.getSize())), "01 02 03 04 FF FE 00 00 00 07 AB");
	Serializer t;
	t.push(ValueObject<short>(1));
	// The text lists the bytes in decimal, so the short's code 6B appears as 107.
	EXPECT_EQ(t.toString(), L"[107, 0, 1]");
	EXPECT_EQ(t.toString(true), L"(uchar)[107, 0, 1]");
	t.reset();
	EXPECT_EQ(t.getSize(), 0);
}
