// Object, ValueObject and KeyObject.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Dictionary.h"
#include "Hashtable.h"
#include "KeyObject.h"
#include "MemoryManagement.h"
#include "Object.h"
#include "TestSupport.h"
#include "ValueObject.h"

using namespace RelayKit::Common;
using RelayKitTest::narrow;

TEST(Object, NullObjects)
{
	const Object a, b;
	// '*' is the code of a null Object. Every refused construction in these tests shows up as this
	// code rather than as an exception.
	EXPECT_EQ(a.getType(), '*');
	EXPECT_EQ(a.getData(), nullptr);
	EXPECT_FALSE(a == b); // a null Object equals nothing, not even another null
	EXPECT_TRUE(a != b);
	EXPECT_EQ(a.toString(), L"NULL");
	EXPECT_EQ(a.toString(true), L"(NULL)NULL");
	// A typed Object with no data and a non-zero size becomes null.
	EXPECT_EQ(Object(nullptr, TypeCode::INTEGER, 0, false).getType(), '*');
	EXPECT_EQ(Object(nullptr, TypeCode::INTEGER, 0, 3, true).getType(), '*');
	// Unknown type codes are refused.
	const int v = 1;
	EXPECT_EQ(Object(&v, 'q', 0, true).getType(), '*');
}

TEST(Object, ScalarsOfEveryInlineType)
{
	EXPECT_EQ(ValueObject<nByte>(200).getDataCopy(), 200);
	EXPECT_EQ(ValueObject<bool>(true).getDataCopy(), true);
	EXPECT_EQ(ValueObject<short>(-5).getDataCopy(), -5);
	EXPECT_EQ(ValueObject<int>(123456).getDataCopy(), 123456);
	// The value needs more than 32 bits: cut down to an int it would read 0, so this catches a
	// narrowing on the way in or out.
	EXPECT_EQ(ValueObject<long long>(-(1ll << 40)).getDataCopy(), -(1ll << 40));
	EXPECT_EQ(ValueObject<float>(2.5f).getDataCopy(), 2.5f);
	EXPECT_EQ(ValueObject<double>(-1e100).getDataCopy(), -1e100);
	const ValueObject<int> i(7);
	EXPECT_EQ(i.getType(), 'i');
	EXPECT_EQ(i.getDimensions(), 0);
	EXPECT_EQ(*static_cast<const int*>(i.getData()), 7);
	EXPECT_EQ(i.getCustomType(), 0);
	EXPECT_EQ(*i.getDataAddress(), 7);
}

TEST(Object, Equality)
{
	// Two Objects are equal only if type code, dimensions, sizes and contents all agree. The cases
	// below break one of these at a time.
	EXPECT_TRUE(ValueObject<int>(5) == ValueObject<int>(5));
	EXPECT_FALSE(ValueObject<int>(5) == ValueObject<short>(5));
	// Numbers are compared by value and not by their bytes. A byte comparison would call these two
	// NaNs equal, and would tell 0.0 and -0.0 apart in the next check.
	EXPECT_FALSE(ValueObject<float>(std::nanf("")) == ValueObject<float>(std::nanf("")));
	EXPECT_TRUE(ValueObject<double>(0.0) == ValueObject<double>(-0.0));
	EXPECT_TRUE(ValueObject<JString>(JString(L"x")) == ValueObject<JString>(JString(L"x")));
	const int a[] = {1, 2, 3}, b[] = {1, 2, 4};
	EXPECT_TRUE(ValueObject<int*>(a, 3) == ValueObject<int*>(a, 3));
	EXPECT_FALSE(ValueObject<int*>(a, 3) == ValueObject<int*>(b, 3));
	// Both arrays start at the same address, so only the element count (3 against 2) can make them
	// differ.
	EXPECT_FALSE(ValueObject<int*>(a, 3) == ValueObject<int*>(a, 2));
	// The single element is 1 on both sides; the number of dimensions, one against none, makes
	// them unequal.
	EXPECT_FALSE(ValueObject<int*>(a, 1) == ValueObject<int>(1));
	const Object arrays[] = {ValueObject<int>(1), Object()};
	// an Object array holding a null element is not equal to itself
	EXPECT_FALSE(ValueObject<Object*>(arrays, 2) == ValueObject<Object*>(arrays, 2));
}

TEST(Object, CopiesAreIndependent)
{
	int row0[] = {1, 2, 3}, row1[] = {4, 5, 6};
	int* rows[] = {row0, row1};
	// One size per dimension, outermost first: 2 rows of 3 ints each.
	const short sizes[] = {2, 3};
	ValueObject<int**> original(rows, sizes);
	EXPECT_EQ(original.getDimensions(), 2);
	EXPECT_EQ(original.getSizes()[0], 2);
	EXPECT_EQ(original.getSizes()[1], 3);
	Object copy(original);
	EXPECT_TRUE(copy == original);
	int** stored = *ValueObject<int**>(&copy).getDataAddress();
	(void)stored;
	// Change the copy's block: the original stays.
	int** copyRows = static_cast<int**>(const_cast<void*>(copy.getData()));
	// Replaces the last element, 6, through the copy's own row pointers. If a copy shared rows
	// with its source, the original would read 60 as well, so copying has to go down to the
	// innermost arrays.
	copyRows[1][2] = 60;
	EXPECT_FALSE(copy == original);
	EXPECT_EQ(static_cast<int* const*>(original.getData())[1][2], 6);
	EXPECT_EQ(copy.toString(true), L"(int)[[1, 2, 3], [4, 5, 60]]");
	Object assigned;
	assigned = original;
	EXPECT_TRUE(assigned == original);
	// The reference turns the next line into a self-assignment. An assignment that released its
	// own block before copying from the source would lose the data here.
	Object& alias = assigned;
	assigned = alias;
	EXPECT_TRUE(assigned == original);
}

TEST(Object, AdoptsBlocksWithoutCopy)
{
	int* block = MemoryManagement::allocateArray<int>(4);
	block[3] = 9;
	// The last argument tells whether to copy. With false the Object keeps the given block itself,
	// as the pointer comparison shows, and the test doesn't deallocate the block afterwards.
	Object adopted(block, TypeCode::INTEGER, 0, 4, false);
	EXPECT_EQ(adopted.getData(), block);
	JString* text = MemoryManagement::allocateArray<JString>(1);
	text[0] = L"owned";
	// The constructor without a size makes a scalar, so even a single JString is handed over as a
	// block of one element.
	Object s(text, TypeCode::STRING, 0, false);
	EXPECT_EQ(s.getData(), text);
	EXPECT_EQ(s.toString(true), L"(JString)\"owned\"");
}

TEST(Object, LargeByteArraysKeepTheirCount)
{
	// 100000 doesn't fit in a signed 16-bit size, where it would wrap to -31072. Byte arrays
	// therefore need their full count kept, and a copy has to carry it along.
	std::vector<nByte> bytes(100000, 0x5A);
	const ValueObject<nByte*> v(bytes.data(), static_cast<int>(bytes.size()));
	EXPECT_EQ(v.getElementCount(0), 100000u);
	EXPECT_EQ(v.getDimensions(), 1);
	const Object copy(v);
	EXPECT_EQ(copy.getElementCount(0), 100000u);
	EXPECT_TRUE(copy == v);
	// Other arrays hold at most 32,767 elements per dimension.
	std::vector<int> ints(40000);
	EXPECT_EQ(ValueObject<int*>(ints.data(), 40000).getType(), '*');
	// 32767 is the largest count accepted here, while the 40000 above gives a null Object instead
	// of a shortened array.
	EXPECT_EQ(ValueObject<int*>(ints.data(), 32767).getElementCount(), 32767u);
}

TEST(Object, TypedViews)
{
	// Storing into a plain Object drops the C++ type but keeps the type code 'i', which the views
	// below check before they give out data.
	const Object i = ValueObject<int>(5);
	EXPECT_EQ(ValueObject<int>(i).getDataCopy(), 5);
	EXPECT_EQ(ValueObject<int>(&i).getDataCopy(), 5);
	// A view of another type or shape is null and reads the default.
	EXPECT_EQ(ValueObject<short>(i).getType(), '*');
	EXPECT_EQ(ValueObject<short>(i).getDataCopy(), 0);
	EXPECT_EQ(ValueObject<short>(i).getDataAddress(), nullptr);
	const int one[] = {1};
	const Object array = ValueObject<int*>(one, 1);
	EXPECT_EQ(ValueObject<int>(array).getType(), '*'); // one dimension: not an int scalar
	EXPECT_EQ(ValueObject<JString>(i).getDataCopy(), JString());
	// assign accepts only its own type code
	ValueObject<int> view(1);
	// The mismatch is ignored without an exception: view keeps its 1, and the caller has to
	// compare values or types to notice.
	view.assign(ValueObject<short>(2));
	EXPECT_EQ(view.getDataCopy(), 1);
	view.assign(ValueObject<int>(3));
	EXPECT_EQ(view.getDataCopy(), 3);
	view = ValueObject<int>(4);
	EXPECT_EQ(view.getDataCopy(), 4);
	// KeyObject checks the type code only
	EXPECT_EQ(KeyObject<int>(array).getType(), 'i');
	// The code 'i' matches although the array has a dimension, so the key isn't null. Reading it
	// as a scalar still gives the default 0 and not the array's element 1.
	EXPECT_EQ(KeyObject<int>(array).getDataCopy(), 0);
	EXPECT_EQ(KeyObject<JString>(JString(L"k")).getDataCopy(), L"k");
}

TEST(Object, ArrayCopiesFromViews)
{
	const JString texts[] = {JString(L"a"), JString(L"b")};
	const ValueObject<JString*> v(texts, 2);
	// For an array view the copy is a new block that belongs to the caller, who must release it
	// with deallocateArray. Its length can be read back from the block with getArrayCount.
	JString* copy = v.getDataCopy();
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(MemoryManagement::getArrayCount(copy), 2u);
	EXPECT_EQ(copy[1], L"b");
	MemoryManagement::deallocateArray(copy);
	// The view's own strings remain readable after the copy is released, so the two share no
	// storage.
	EXPECT_EQ((*v.getDataAddress())[0], L"a");
}

TEST(Object, DictionaryViewsHoldTheirOwnClass)
{
	const nByte keys[] = {'b'}, values[] = {'z'};
	const unsigned int dims[] = {0};
	// Key and value types are given at run time as codes, with zero dimensions for the value. They
	// have to match Dictionary<nByte, Object> for the typed view below to be non-null.
	DictionaryBase wire(keys, values, dims, 1);
	wire.put(ValueObject<nByte>(1), ValueObject<int>(2));
	// Copies, unlike the adopted blocks above, because wire lives on the stack and must not be
	// taken over.
	const Object o(&wire, TypeCode::DICTIONARY, 0, true);
	const ValueObject<Dictionary<nByte, Object>> typed(o);
	ASSERT_EQ(typed.getType(), 'D');
	const Dictionary<nByte, Object>* d = typed.getDataAddress();
	ASSERT_NE(d, nullptr);
	EXPECT_NE((dynamic_cast<const Dictionary<nByte, Object>*>(d)), nullptr);
	EXPECT_EQ(ValueObject<int>(d->getValue(1)).getDataCopy(), 2);
	EXPECT_EQ(typed.getDataCopy().getSize(), 1u);
}

TEST(Object, TextForms)
{
	EXPECT_EQ(ValueObject<nByte>(7).toString(true), L"(uchar)7");
	EXPECT_EQ(ValueObject<bool>(false).toString(), L"false");
	EXPECT_EQ(ValueObject<long long>(-3).toString(true), L"(longlong)-3");
	EXPECT_EQ(ValueObject<float>(0.5f).toString(), L"0.500000");
	EXPECT_EQ(ValueObject<JString>(JString(L"s")).toString(true), L"(JString)\"s\"");
	const short shorts[] = {1, -2};
	EXPECT_EQ(ValueObject<short*>(shorts, 2).toString(true), L"(short)[1, -2]");
	const Object objects[] = {ValueObject<int>(1), ValueObject<JString>(JString(L"x")), Object()};
	// With types switched on, an Object array names only its own type and leaves the elements
	// bare, while the Hashtable below gives a type for key and value. Strings are quoted in both
	// an array and a scalar.
	EXPECT_EQ(ValueObject<Object*>(objects, 3).toString(true), L"(Object)[1, \"x\", NULL]");
	Hashtable h;
	h.put(1, 2);
	EXPECT_EQ(ValueObject<Hashtable>(h).toString(true), L"(Hashtable){(int)1=(int)2}");
	// An unknown code yields a readable text and no failure.
	EXPECT_EQ(Object::getTypeName('q'), JString(L"unknown type"));
}
