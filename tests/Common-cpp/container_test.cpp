// Hashtable, Dictionary and JVector.
#include <gtest/gtest.h>

#include "Dictionary.h"
#include "Hashtable.h"
#include "JVector.h"
#include "TestSupport.h"

using namespace RelayKit::Common;

// Replacing a value keeps the entry at its position, so index access stays stable across updates.
TEST(Hashtable, PutReplacesInPlaceAndIgnoresNullKeys)
{
	Hashtable h;
	h.put(JString(L"a"), 1);
	h.put(JString(L"b"), 2);
	// The second put on "a" changes its value to 3; the size stays 2 and "a" is still the key at
	// index 0.
	h.put(JString(L"a"), 3);
	EXPECT_EQ(h.getSize(), 2u);
	EXPECT_EQ(ValueObject<JString>(h.getKeyAt(0)).getDataCopy(), L"a");
	EXPECT_EQ(ValueObject<int>(h.getValue(JString(L"a"))).getDataCopy(), 3);
	// A null key is dropped without changing the table.
	h.put(Object(), ValueObject<int>(9));
	EXPECT_EQ(h.getSize(), 2u);
	EXPECT_TRUE(h.contains(JString(L"b")));
	EXPECT_FALSE(h.contains(JString(L"c")));
	EXPECT_EQ(h.getValue(5), nullptr);
	// Narrow and wide literals both end up as JString, so a value put under a narrow key is found
	// with one.
	h.put("narrow", L"wide");
	EXPECT_EQ(ValueObject<JString>(h.getValue("narrow")).getDataCopy(), L"wide");
	// A put with a key alone stores a null value. The lookup then returns an object of type '*',
	// whereas a missing key returns a null pointer.
	h.put(7);
	EXPECT_EQ(h.getValue(7)->getType(), '*');
}

// Feeds the same distinct keys through both routes and expects equal dictionaries. The last entry
// is checked by value as well: key 59 holds 59 * 3 = 177.
TEST(Hashtable, AppendAddsFreshKeysInOrderAsPutWould)
{
	Dictionary<nByte, Object> appended, put;
	for(nByte k = 0; k < 60; ++k)
	{
		appended.putNew(k, ValueObject<int>(k * 3));
		put.put(k, ValueObject<int>(k * 3));
	}
	EXPECT_TRUE(appended == put);
	EXPECT_EQ(ValueObject<int>(*appended.getValue(59)).getDataCopy(), 177);
	Hashtable h;
	// Appending keeps the rule for null keys that put has.
	h.append(Object(), ValueObject<int>(1));
	EXPECT_EQ(h.getSize(), 0u);
}

TEST(Hashtable, EqualityAndCopies)
{
	Hashtable a, b;
	EXPECT_TRUE(a == b);
	a.put(1, JString(L"x"));
	a.put(JString(L"k"), 2.5);
	b.put(JString(L"k"), 2.5);
	b.put(1, JString(L"x"));
	EXPECT_TRUE(a == b); // order does not matter
	Hashtable copy(a);
	copy.put(1, JString(L"y"));
	EXPECT_FALSE(copy == a);
	EXPECT_EQ(ValueObject<JString>(a.getValue(1)).getDataCopy(), L"x");
	// A null value does not compare equal, not even to itself, so a table that holds one is
	// unequal to itself. Do not use == to recognise such a table.
	Hashtable withNull;
	withNull.put(1);
	EXPECT_FALSE(withNull == withNull);
	// Key 1 exists already and is overwritten by "x", while "k" is added, which gives two entries.
	Hashtable merged;
	merged.put(1, 0);
	merged.putAll(a);
	EXPECT_EQ(merged.getSize(), 2u);
	EXPECT_EQ(ValueObject<JString>(merged.getValue(1)).getDataCopy(), L"x");
}

TEST(Hashtable, TextAndIndexChecks)
{
	Hashtable h;
	h.put(JString(L"a"), 1);
	EXPECT_EQ(h.toString(), L"{\"a\"=1}");
	EXPECT_EQ(h.toString(true), L"{(JString)\"a\"=(int)1}");
	RelayKitTest::LogCapture log;
	// An index past the end gives a null object and one log line instead of a crash.
	EXPECT_EQ(h.getKeyAt(5).getType(), '*');
	EXPECT_EQ(log.count("JVector: Index Out Of Bounds"), 1);
	EXPECT_EQ(log.count(" JVector "), 1);
	EXPECT_EQ(log.count("verifyIndex()"), 1);
	// The number is part of the expected log text, so a change to what is logged there has to be
	// made here too.
	EXPECT_EQ(log.count("line:   566"), 1);
}

// Type codes are stored per nesting level: 'b' for nByte, 'z' for Object. A dimension of 0 means a
// plain value and not an array.
TEST(Dictionary, TypesAndText)
{
	Dictionary<nByte, Object> d;
	d.put(1, ValueObject<int>(5));
	EXPECT_EQ(d.toString(true), L"{1=(int)5}");
	EXPECT_EQ(d.typeText(), L"(Dictionary<uchar, Object>)");
	EXPECT_EQ(d.getKeyTypes()[0], 'b');
	EXPECT_EQ(d.getValueTypes()[0], 'z');
	EXPECT_EQ(d.getValueDimensions()[0], 0u);
	EXPECT_EQ(d.getLevels(), 1u);
	// The extra parentheses keep the preprocessor from splitting the macro argument at the comma
	// between the template arguments.
	EXPECT_EQ((Dictionary<Object, Object>().typeText()), L"(Dictionary<Object, Object>)");
	EXPECT_EQ((Dictionary<JString, int*>().typeText()), L"(Dictionary<JString, int*>)");
	using Inner = Dictionary<JString, float**>;
	using Outer = Dictionary<int, Inner>;
	EXPECT_EQ(Outer().typeText(), L"(Dictionary<int, Dictionary<JString, float**>>)");
	EXPECT_EQ(Outer().getLevels(), 2u);
	// Index 0 describes the outer dictionary and index 1 the inner one, whose float** values have
	// two dimensions.
	EXPECT_EQ(Outer().getValueDimensions()[1], 2u);
}

// Lookups return a pointer to the value, or null when the key is missing, so the pointer is
// checked before it is followed.
TEST(Dictionary, TypedAccess)
{
	Dictionary<JString, int> d;
	d.put(JString(L"a"), 1);
	d.put(JString(L"a"), 2);
	ASSERT_NE(d.getValue(JString(L"a")), nullptr);
	EXPECT_EQ(*d.getValue(JString(L"a")), 2);
	EXPECT_EQ(d.getValue(JString(L"b")), nullptr);
	EXPECT_TRUE(d.contains(JString(L"a")));
	EXPECT_EQ(d.getSize(), 1u);

	Dictionary<nByte, int*> arrays;
	const int values[] = {4, 5};
	// A pointer carries no length, so the element count is passed along with an array value.
	arrays.put(3, values, 2);
	ASSERT_NE(arrays.getValue(3), nullptr);
	EXPECT_EQ((*arrays.getValue(3))[1], 5);

	Dictionary<nByte, Dictionary<JString, int>> nested;
	nested.put(1, d);
	ASSERT_NE(nested.getValue(1), nullptr);
	EXPECT_EQ(*nested.getValue(1)->getValue(JString(L"a")), 2);

	Dictionary<nByte, Object> copy;
	Dictionary<nByte, Object> original;
	original.put(1, ValueObject<JString>(JString(L"x")));
	copy = original;
	EXPECT_TRUE(copy == original);
	// Changing the original after the assignment must leave the copy as it was, which shows as
	// inequality.
	original.put(1, ValueObject<JString>(JString(L"y")));
	EXPECT_FALSE(copy == original);
}

TEST(Dictionary, WireDictionariesCarryTheirTypes)
{
	// Here the types are known at run time only, as when a dictionary is read from a message. The
	// arrays hold one entry per level, and the last constructor argument is the number of levels.
	const nByte keys[] = {'b'}, values[] = {'z'};
	const unsigned int dims[] = {0};
	DictionaryBase wire(keys, values, dims, 1);
	wire.put(ValueObject<nByte>(1), ValueObject<int>(5));
	EXPECT_EQ(wire.typeText(), L"(Dictionary<uchar, Object>)");
	EXPECT_EQ(wire.toString(true), L"{1=5}"); // values print without types
	DictionaryBase copy(wire);
	EXPECT_EQ(copy.typeText(), wire.typeText());
	EXPECT_TRUE(copy == wire);
	Dictionary<nByte, Object> typed;
	typed.put(1, ValueObject<int>(5));
	// A dictionary typed by template and one typed at run time compare equal in both directions
	// when types and entries agree.
	EXPECT_TRUE(typed == wire);
	EXPECT_TRUE(wire == typed);
	DictionaryBase plain;
	EXPECT_EQ(plain.typeText(), L"(Dictionary)");
	plain = typed; // takes over the typed one's description
	EXPECT_EQ(plain.typeText(), L"(Dictionary<uchar, Object>)");
}

// The default capacity is 40 and the 41st element raises it by 10, to 50.
TEST(JVector, GrowthAndRemoval)
{
	JVector<int> v;
	EXPECT_EQ(v.getCapacity(), 40u);
	for(int i = 0; i < 40; ++i)
		v.addElement(i);
	EXPECT_EQ(v.getCapacity(), 40u);
	v.addElement(40);
	EXPECT_EQ(v.getCapacity(), 50u);
	EXPECT_EQ(v.getSize(), 41u);
	// Removing the front element shifts the others down by one, so the value 40 moves from index
	// 40 to 39.
	v.removeElementAt(0);
	EXPECT_EQ(v[0], 1);
	EXPECT_EQ(v.getSize(), 40u);
	EXPECT_EQ(v.getIndexOf(40), 39);
	EXPECT_EQ(v.getIndexOf(400), -1);
	v.removeAllElements();
	EXPECT_EQ(v.getSize(), 0u);
	// Emptying the vector keeps its storage, and asking for a smaller capacity does not shrink it.
	EXPECT_EQ(v.getCapacity(), 50u);
	v.ensureCapacity(10);
	EXPECT_EQ(v.getCapacity(), 50u);
	const int c[] = {1, 2, 3};
	JVector<int> fromC(c, 3, 2, 1);
	EXPECT_EQ(fromC.getCapacity(), 3u);
	EXPECT_EQ(fromC.toString(), L"[1, 2, 3]");
	JVector<int> assigned;
	assigned = fromC;
	EXPECT_TRUE(assigned == fromC);
}

TEST(JVector, ObjectsAndOutOfRange)
{
	// The small start size makes the second add grow the storage while its argument still comes
	// from the vector itself, so the value has to survive the move.
	JVector<JString> v(1, 1);
	v.addElement(JString(L"a"));
	v.addElement(v[0]); // an element of itself while growing
	EXPECT_EQ(v[1], L"a");
	EXPECT_EQ(v.toString(), L"[\"a\", \"a\"]");
	RelayKitTest::LogCapture log;
	// A bad read yields an empty string and a bad removal changes nothing. Both are logged, hence
	// the count of 2.
	EXPECT_EQ(v[7], JString());
	v.removeElementAt(9);
	EXPECT_EQ(v.getSize(), 2u);
	EXPECT_EQ(log.count("JVector: Index Out Of Bounds"), 2);
}
