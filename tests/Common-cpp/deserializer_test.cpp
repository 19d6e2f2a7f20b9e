// the reader, bounded by the message length; malformed input.
#include <gtest/gtest.h>

#include "Dictionary.h"
#include "Hashtable.h"
#include "Serializer.h"
#include "TestSupport.h"

using namespace RelayKit::Common;
using RelayKitTest::Bytes;
using RelayKitTest::hex;
using RelayKitTest::LogCapture;

namespace
{
	// Pops one value; true when it was read.
	bool popOne(const Bytes& bytes, Object& out, DeSerializer** keep = nullptr)
	{
		// The reader outlives the call so that a test can look at its state through keep. The next
		// call deletes it, so a pointer obtained this way is valid until then and must not be
		// deleted by the test.
		static DeSerializer* last = nullptr;
		delete last;
		last = new DeSerializer(bytes.data(), static_cast<int>(bytes.size()));
		if(keep)
			*keep = last;
		return last->pop(out);
	}

	// Each string is one complete value. The truncation test relies on this: cutting bytes off the
	// end must leave something incomplete.
	const char* const VALID[] = {
		"62 01", "6F 01", "6B 00 01", "69 00 00 00 01", "6C 00 00 00 00 00 00 00 01", "66 3F C0 00 00",
		"64 C0 00 00 00 00 00 00 00", "73 00 02 61 62", "68 00 01 73 00 01 61 6F 01",
		"44 62 00 00 01 07 69 00 00 00 05", "44 62 44 73 69 00 01 04 73 69 00 01 00 01 62 00 00 00 01",
		"78 00 00 00 03 01 02 03", "79 00 02 69 00 00 00 01 00 00 00 02", "79 00 02 73 00 01 61 00 02 62 63",
		"7A 00 03 69 00 00 00 01 2A 73 00 01 73", "79 00 02 44 62 00 00 01 01 69 00 00 00 02 00 00",
		"79 00 02 79 00 02 69 00 00 00 01 00 00 00 02 00 02 69 00 00 00 03 00 00 00 04",
		"44 62 79 69 00 01 03 79 00 02 69 00 00 00 01 00 00 00 02",
	};
}

TEST(DeSerializer, EveryTruncationIsRejected)
{
	LogCapture log(DebugLevel::ERRORS);
	for(const char* text : VALID)
	{
		const Bytes full = hex(text);
		Object out;
		// The full message has to be readable first, otherwise the failures below would prove
		// nothing about the cut.
		ASSERT_TRUE(popOne(full, out)) << text;
		for(std::size_t n = 0; n < full.size(); ++n)
		{
			const Bytes cut(full.begin(), full.begin() + static_cast<long>(n));
			DeSerializer* d = nullptr;
			EXPECT_FALSE(popOne(cut, out, &d)) << text << " cut at " << n;
			// The object still held a value from the read of the full message, so a failed pop has
			// to reset it to null.
			EXPECT_EQ(out.getType(), '*');
			EXPECT_TRUE(d->hasFailed());
			// The position is the index of the last byte read and starts at -1, so with n bytes it
			// may reach n - 1 at most. For n = 0 it stays at -1.
			EXPECT_LE(d->getPosition(), static_cast<int>(n) - 1);
		}
	}
	// A truncated value inside the message is logged; a clean end is not.
	EXPECT_GT(log.count("Deserialization error: truncated data"), 0);
	// Discards the lines of the loop so that the check below sees just the read of an empty
	// message.
	log.lines.clear();
	Object out;
	EXPECT_FALSE(popOne(Bytes(), out));
	EXPECT_TRUE(log.lines.empty());
}

// Counts and lengths are signed and come from the message, so they have to be compared with the
// bytes that remain before memory is reserved for them.
TEST(DeSerializer, CountsAndLengthsAreChecked)
{
	LogCapture log(DebugLevel::ERRORS);
	Object out;
	EXPECT_FALSE(popOne(hex("73 FF FF 61"), out));          // negative string length
	EXPECT_FALSE(popOne(hex("73 7F FF 61"), out));          // longer than the message
	EXPECT_FALSE(popOne(hex("78 7F FF FF FF 01"), out));    // a 2 GB byte array is not allocated
	EXPECT_FALSE(popOne(hex("78 FF FF FF FF"), out));       // negative byte array length
	// 80 00 reads as -32,768.
	EXPECT_FALSE(popOne(hex("68 80 00"), out));             // negative entry count
	EXPECT_FALSE(popOne(hex("68 7F FF 62 01"), out));       // 32,767 entries in 2 bytes
	EXPECT_FALSE(popOne(hex("79 7F FF 6C 00"), out));       // 32,767 longs in 1 byte
	EXPECT_FALSE(popOne(hex("7A 7F FF 2A"), out));
	EXPECT_FALSE(popOne(hex("79 7F FF 79 00 00 69"), out)); // sub-arrays that are not there
	EXPECT_FALSE(popOne(hex("01"), out));                   // unknown type byte
	EXPECT_GE(log.count("Deserialization error"), 9);
}

TEST(DeSerializer, ArrayDescriptors)
{
	LogCapture log(DebugLevel::ERRORS);
	Object out;
	// An empty array keeps its element type and one dimension, and has a data pointer that is not
	// null although there are no elements.
	ASSERT_TRUE(popOne(hex("79 00 00 69"), out));
	EXPECT_EQ(out.getType(), 'i');
	EXPECT_EQ(out.getDimensions(), 1);
	EXPECT_EQ(out.getElementCount(), 0u);
	EXPECT_NE(out.getData(), nullptr);

	// 71 is no known element type and appears in the log in decimal, as 113.
	EXPECT_FALSE(popOne(hex("79 00 01 71 00"), out));
	EXPECT_EQ(out.getType(), '*');
	EXPECT_EQ(log.count("Internal deserialization error! wrong type handle 113"), 1);
	EXPECT_EQ(log.count("popArray()"), 1);
	EXPECT_EQ(log.count("line:   356"), 1);

	// The first element is the valid int 1; the second begins with the unknown type 01. The log
	// covers the whole test, so the count below is 2.
	EXPECT_FALSE(popOne(hex("7A 00 02 69 00 00 00 01 01"), out));
	EXPECT_EQ(log.count("Internal deserialization error! wrong type handle"), 2);
	// Compares the end of the line, because "wrong type handle 1" is also the beginning of the
	// earlier message about 113.
	const std::string tail = "wrong type handle 1";
	EXPECT_EQ(log.lines.back().substr(log.lines.back().size() - tail.size()), tail);
	EXPECT_EQ(log.count("line:   456"), 1);

	EXPECT_FALSE(popOne(hex("79 00 01 7A 00 00"), out));           // 'z' is no descriptor inside 'y'
	EXPECT_FALSE(popOne(hex("79 00 00 79"), out));                 // no sub-arrays
	EXPECT_FALSE(popOne(hex("79 00 02 79 00 01 69 00 00 00 01 00 02 69 00 00 00 01 00 00 00 02"), out)); // sizes differ
	EXPECT_FALSE(popOne(hex("79 00 02 79 00 01 69 00 00 00 01 00 01 6B 00 01"), out));                   // types differ
	// The bytes name no custom type, so no typed array can be built. The read still succeeds and
	// gives null, unlike the rejected cases above.
	EXPECT_TRUE(popOne(hex("79 00 00 63"), out));                  // an empty custom array: null
	EXPECT_EQ(out.getType(), '*');
}

TEST(DeSerializer, DictionaryHeaders)
{
	LogCapture log(DebugLevel::ERRORS);
	Object out;
	// 00 as key or value type means that entries carry their own type byte. The one entry here is
	// the byte 1 (62 01) with a null value (2A).
	ASSERT_TRUE(popOne(hex("44 00 00 00 01 62 01 2A"), out));
	const DictionaryBase* d = static_cast<const DictionaryBase*>(out.getData());
	EXPECT_EQ(d->getKeyTypes()[0], 'z');
	EXPECT_EQ(d->getValueTypes()[0], 'z');
	EXPECT_EQ(d->getSize(), 1u);
	EXPECT_FALSE(popOne(hex("44 44 00 00 00"), out));           // dictionary keys
	EXPECT_FALSE(popOne(hex("44 62 63 00 00"), out));           // custom values in a header
	EXPECT_FALSE(popOne(hex("44 62 79 69 00 01 01 73 00 00"), out)); // a string where int arrays are declared
	// The declared types fix the key, so it is the single byte 01 without a type byte, followed by
	// a null in place of the int array.
	ASSERT_TRUE(popOne(hex("44 62 79 69 00 01 01 2A"), out));   // null is allowed there
	EXPECT_FALSE(popOne(hex("44 62 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 79 69 00 00"), out)); // 17 dimensions
	// Dictionaries nested past the cap.
	Bytes deep;
	// Each pair adds a level: byte keys, and values that are again dictionaries. The 44 inserted
	// in front opens the first header.
	for(int i = 0; i < 80; ++i)
	{
		deep.push_back(0x62);
		deep.push_back(0x44);
	}
	deep.insert(deep.begin(), 0x44);
	EXPECT_FALSE(popOne(deep, out));
}

TEST(DeSerializer, NestingIsCapped)
{
	Bytes bytes;
	// 7A 00 01 is an object array with one element, which is the next array, so 300,001 bytes
	// describe 100,000 levels. A reader that recursed per level without a cap could exhaust the
	// stack.
	for(int i = 0; i < 100000; ++i)
	{
		bytes.push_back(0x7A);
		bytes.push_back(0x00);
		bytes.push_back(0x01);
	}
	bytes.push_back(0x2A);
	Object out;
	LogCapture log(DebugLevel::ERRORS);
	EXPECT_FALSE(popOne(bytes, out));
	// The error is logged once, not again for the levels that enclose it.
	EXPECT_EQ(log.count("nested too deeply"), 1);
	// 60 levels are fine
	Bytes ok;
	for(int i = 0; i < 60; ++i)
		ok.insert(ok.end(), {0x7A, 0x00, 0x01});
	ok.push_back(0x2A);
	EXPECT_TRUE(popOne(ok, out));
}

TEST(DeSerializer, TablesAndValues)
{
	Object out;
	// Both entries have the byte 1 as key, with the values 1 and 2, so the later value remains.
	ASSERT_TRUE(popOne(hex("68 00 02 62 01 69 00 00 00 01 62 01 69 00 00 00 02"), out));
	const Hashtable* h = static_cast<const Hashtable*>(out.getData());
	EXPECT_EQ(h->getSize(), 1u); // a repeated key replaces the earlier value
	EXPECT_EQ(ValueObject<int>(h->getValue(nByte(1))).getDataCopy(), 2);
	ASSERT_TRUE(popOne(hex("6F 05"), out));
	EXPECT_TRUE(ValueObject<bool>(out).getDataCopy()); // any non-zero byte is true
	// C3 announces a two-byte character, but 28 cannot continue it. The result is a replacement
	// character followed by 28 read as '('.
	ASSERT_TRUE(popOne(hex("73 00 02 C3 28"), out)); // malformed UTF-8 still reads
	EXPECT_EQ(ValueObject<JString>(out).getDataCopy(), JString(L"\uFFFD("));
}

TEST(DeSerializer, UnregisteredCustomTypesAreSkipped)
{
	LogCapture log(DebugLevel::ERRORS);
	// The length 00 02 lets the reader step over AB CD without knowing type 5, so the int after it
	// is still read correctly.
	const Bytes bytes = hex("63 05 00 02 AB CD 69 00 00 00 01");
	DeSerializer d(bytes.data(), static_cast<int>(bytes.size()));
	Object out;
	ASSERT_TRUE(d.pop(out));
	EXPECT_EQ(out.getType(), '*');
	EXPECT_EQ(log.count("Custom type 5 is not registered!"), 2); // the array and its element
	EXPECT_EQ(log.count("checkType()"), 2);
	EXPECT_EQ(log.count("line:   172"), 2);
	ASSERT_TRUE(d.pop(out));
	EXPECT_TRUE(out == ValueObject<int>(1));
	EXPECT_TRUE(d.isAtEnd());
	// in an array
	const Bytes array = hex("79 00 02 63 05 00 01 AA 00 00 2A");
	DeSerializer a(array.data(), static_cast<int>(array.size()));
	ASSERT_TRUE(a.pop(out));
	EXPECT_EQ(out.getType(), '*');
	ASSERT_TRUE(a.pop(out));
	EXPECT_EQ(out.getType(), '*');
	EXPECT_TRUE(a.isAtEnd());
}

TEST(DeSerializer, RawReadsAndFailureState)
{
	// Read in order as the byte 7, the short -2 (FF FE), the int 256 (00 00 01 00) and the byte 9:
	// eight bytes, which leaves the position at 7.
	const Bytes bytes = hex("07 FF FE 00 00 01 00 09");
	DeSerializer d(bytes.data(), static_cast<int>(bytes.size()));
	EXPECT_EQ(d.getPosition(), -1);
	EXPECT_EQ(d.popByte(), 7);
	EXPECT_EQ(d.popShort(), -2);
	EXPECT_EQ(d.popInt(), 256);
	Object b;
	ASSERT_TRUE(d.popByteValue(b));
	EXPECT_TRUE(b == ValueObject<nByte>(9));
	EXPECT_EQ(d.getPosition(), 7);
	// A read past the end returns 0, which a valid message may hold as well, so hasFailed() is
	// what tells the two apart.
	EXPECT_EQ(d.popShort(), 0);
	EXPECT_TRUE(d.hasFailed());
	EXPECT_FALSE(d.popByteValue(b)); // failed readers stay failed
	// Rewinding clears the failure along with the position, so the same message can be read again.
	d.rewind();
	EXPECT_FALSE(d.hasFailed());
	EXPECT_EQ(d.popByte(), 7);
	// Without data the given length of 10 is replaced by 0, so reads fall under the normal bounds
	// check.
	DeSerializer none(nullptr, 10);
	EXPECT_EQ(none.getLength(), 0);
	EXPECT_EQ(none.popByte(), 0);
}

TEST(DeSerializer, TextOfAllValues)
{
	const Bytes bytes = hex("69 00 00 00 05 73 00 01 61 2A");
	DeSerializer d(bytes.data(), static_cast<int>(bytes.size()));
	EXPECT_EQ(d.toString(), L"5, \"a\", NULL");
	EXPECT_EQ(d.toString(true), L"(int)5, (JString)\"a\", (NULL)NULL");
	// Building the text walks through the whole message but leaves the reader at its start, so it
	// can be used for logging before values are popped.
	EXPECT_EQ(d.getPosition(), -1);
}
