// JString, UTF8String, ANSIString and ToString.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

#include "BaseCharString.h"
#include "JString.h"
#include "JVector.h"
#include "TestSupport.h"
#include "ValueObject.h"

using namespace RelayKit::Common;
using RelayKitTest::narrow;

// Pins down the string classes by example: how JString builds, grows, formats, searches and cuts
// text, then the conversions to and from UTF-8 and ANSI, and last the rule that makes readable
// type names. Many checks sit at the edges, such as null pointers, positions at or past the end, a
// string used as its own argument, and malformed bytes. Several also check the capacity, because a
// buffer is expected to match the text exactly unless room was asked for.
TEST(JString, ConstructionAndAssignment)
{
	// A typed null selects the wide-character overload; a bare nullptr would fit the narrow one as
	// well.
	const wchar_t* none = nullptr;
	EXPECT_EQ(JString(none).length(), 0u);
	JString s(L"abc");
	EXPECT_EQ(s.capacity(), 3u);
	s = none;
	EXPECT_EQ(s, JString(L""));
	// An unsigned argument to the constructor asks for room and is not turned into text, unlike an
	// assigned number.
	EXPECT_EQ(JString(5u).capacity(), 5u);
	EXPECT_EQ(JString(5u).length(), 0u);
	JString copy(JString(L"hello"));
	EXPECT_EQ(copy.capacity(), 5u);
	JString self(L"same");
	JString& alias = self;
	self = alias;
	EXPECT_EQ(self, L"same");
	JString fromUtf8("h\xC3\xA9llo");
	// Six bytes give five characters, since C3 A9 is a single one.
	EXPECT_EQ(fromUtf8.length(), 5u);
	EXPECT_EQ(fromUtf8.cstr()[1], L'\u00E9');
	JString moved(static_cast<JString&&>(copy));
	EXPECT_EQ(moved, L"hello");
	// The source of a move stays usable as an empty string, with a valid pointer to "".
	EXPECT_EQ(copy.length(), 0u);
	EXPECT_STREQ(copy.cstr(), L"");
}

TEST(JString, AppendGrowsToTheExactLength)
{
	JString a(L"a");
	EXPECT_EQ(a.capacity(), 1u);
	a += JString(L"b");
	EXPECT_EQ(a, L"ab");
	EXPECT_EQ(a.capacity(), 2u);
	JString room(10u);
	room += L"xy";
	EXPECT_EQ(room.capacity(), 10u); // fits: no new buffer
	JString twice(L"ab");
	// The source is the very buffer being outgrown, so it must not be released before it is
	// copied.
	twice += twice;
	EXPECT_EQ(twice, L"abab");
	EXPECT_EQ(JString(L"x") + L"y" + 5 + JString(L"z"), JString(L"xy5z"));
	EXPECT_EQ(3 + JString(L"!"), JString(L"3!"));
	// Narrow text is read as UTF-8, so these three bytes append one character.
	EXPECT_EQ(JString(L"u8:") + "\xE2\x82\xAC", JString(L"u8:\u20AC"));
}

struct NumberCase
{
	const char* name;
	// A plain function pointer, so the lambdas in the table can capture nothing.
	JString (*make)();
	const wchar_t* expected;
};

TEST(JString, NumberFormats)
{
	const NumberCase cases[] = {
		{"uchar", [] { JString s; s = static_cast<unsigned char>(255); return s; }, L"255"},
		{"short min", [] { JString s; s = static_cast<short>(-32768); return s; }, L"-32768"},
		{"ushort", [] { JString s; s = static_cast<unsigned short>(65535); return s; }, L"65535"},
		{"int min", [] { JString s; s = INT_MIN; return s; }, L"-2147483648"},
		{"uint max", [] { JString s; s = UINT_MAX; return s; }, L"4294967295"},
		{"int64 min", [] { JString s; s = LLONG_MIN; return s; }, L"-9223372036854775808"},
		{"float", [] { JString s; s = 1.5f; return s; }, L"1.500000"},
		{"double", [] { JString s; s = -0.25; return s; }, L"-0.250000"},
		{"double small", [] { JString s; s = 1e-9; return s; }, L"0.000000"},
		{"true", [] { JString s; s = true; return s; }, L"true"},
		{"false", [] { JString s; s = false; return s; }, L"false"},
		{"append int", [] { JString s(L"n="); s += 42; return s; }, L"n=42"},
		{"append bool", [] { JString s(L"b="); s += false; return s; }, L"b=false"},
		{"wide char", [] { JString s; s = L'Q'; return s; }, L"Q"},
	};
	for(const NumberCase& c : cases)
	{
		const JString s = c.make();
		EXPECT_EQ(s, c.expected) << c.name << ": " << narrow(s);
		// Formatting must leave no spare room behind.
		EXPECT_EQ(s.capacity(), s.length()) << c.name;
	}
	JString big;
	big = FLT_MAX;
	EXPECT_EQ(narrow(big), "340282346638528859811704183484516925440.000000");
	big = DBL_MAX;
	// 309 digits, the point and six decimals make 316.
	EXPECT_EQ(big.length(), 316u);
}

TEST(JString, Searching)
{
	const JString empty;
	EXPECT_EQ(empty.indexOf(L'a'), -1);
	EXPECT_EQ(empty.lastIndexOf(L'a'), -1);
	const JString five(L"abcab");
	EXPECT_EQ(five.indexOf(L'b'), 1);
	EXPECT_EQ(five.indexOf('b', 2), 4);
	// A start equal to the length is allowed and finds nothing.
	EXPECT_EQ(five.indexOf('a', 5), -1);
	EXPECT_EQ(five.indexOf(JString(L"ab"), 1), 3);
	EXPECT_EQ(five.indexOf(JString(L"zz")), -1);
	EXPECT_EQ(five.indexOf(JString(L"ab"), 5), -1);
	EXPECT_EQ(five.lastIndexOf(L'a'), 3);
	// With 2 the match at index 3 is passed over and the one at 0 is found; 5, the length, gives
	// -1.
	EXPECT_EQ(five.lastIndexOf(L'a', 2), 0);
	EXPECT_EQ(five.lastIndexOf(L'a', 5), -1);
	EXPECT_EQ(five.lastIndexOf('c'), 2);
	EXPECT_TRUE(five.startsWith(JString(L"abc")));
	EXPECT_FALSE(five.startsWith(JString(L"abcabc")));
	EXPECT_TRUE(five.startsWith(JString()));
}

TEST(JString, SubstringsAndReplace)
{
	const JString s(L"abcdef");
	// The end comes first and is exclusive, then the start: indices 1 and 2 give "bc". With a
	// single argument, that argument is the start.
	EXPECT_EQ(s.substring(3, 1), L"bc");
	EXPECT_EQ(s.substring(2, 9), L"");
	EXPECT_EQ(s.substring(4), L"ef");
	EXPECT_EQ(s.substring(6), L"");
	// Here the arguments are a start and a count, so "bc" goes.
	EXPECT_EQ(s.removeRange(1, 2), L"adef");
	EXPECT_EQ(s.removeRange(7, 0), L"");
	// 2 + 5 passes the end at 6, and the result is empty rather than cut to fit. A start of
	// exactly 6 with count 0 is still valid.
	EXPECT_EQ(s.removeRange(2, 5), L"");
	EXPECT_EQ(s.removeRange(6, 0), L"abcdef");
	EXPECT_EQ(JString(L"A::B::C").replace(JString(L"::"), JString()), L"ABC");
	// Matches are taken from the left without overlap: the first two letters become "b" and the
	// last one stays.
	EXPECT_EQ(JString(L"aaa").replace(JString(L"aa"), JString(L"b")), L"ba");
	EXPECT_EQ(JString(L"abc").replace(JString(), JString(L"x")), L"abc");
}

TEST(JString, ToIntReadsLikeAtoi)
{
	EXPECT_EQ(JString(L"123").toInt(), 123);
	// Leading blanks are skipped, a sign is accepted and reading stops at the first non-digit.
	EXPECT_EQ(JString(L"  -42abc").toInt(), -42);
	EXPECT_EQ(JString(L"abc").toInt(), 0);
	EXPECT_EQ(JString(L"").toInt(), 0);
	// Too large a number stops at INT_MAX instead of wrapping.
	EXPECT_EQ(JString(L"99999999999").toInt(), INT_MAX);
}

TEST(JString, TextForms)
{
	JString out;
	JString(L"ab").toString(out);
	EXPECT_EQ(out, L"\"ab\"");
	EXPECT_EQ(out.length(), 4u);
	EXPECT_EQ(JString(L"ab").toString(), L"\"ab\"");
	EXPECT_EQ(JString().typeText(), L"(JString)");
	JString self(L"x");
	self.toString(self);
	// toString appends to its target, so x stays in front, and the text must be read before the
	// same string grows.
	EXPECT_EQ(self, L"x\"x\"");
}

TEST(JString, ComparisonAndEquality)
{
	EXPECT_TRUE(JString(L"a") == JString(L"a"));
	EXPECT_TRUE(JString(L"a") != JString(L"ab"));
	EXPECT_TRUE(L"a" == JString(L"a"));
	EXPECT_TRUE(JString(L"a") < JString(L"b"));
	EXPECT_TRUE(JString(L"a") < JString(L"ab"));
}

TEST(UTF8, AstralCodePointsRoundTrip)
{
	const JString smile(L"\U0001F600");
	// One unit per code point needs a 32-bit wchar_t.
	EXPECT_EQ(smile.length(), 1u);
	const UTF8String utf8 = smile.toUTF8();
	// size() counts bytes and length() counts characters.
	EXPECT_EQ(utf8.size(), 4u);
	EXPECT_EQ(utf8.length(), 1u);
	EXPECT_EQ(RelayKitTest::toHex(reinterpret_cast<const unsigned char*>(utf8.cstr()), 4), "F0 9F 98 80");
	const JString back = UTF8String(utf8.cstr()).toJString();
	EXPECT_EQ(back.length(), 1u);
	EXPECT_EQ(back, smile);
}

TEST(UTF8, EncodingTable)
{
	struct Case { const wchar_t* text; const char* hex; };
	// The values sit at the points where the encoded length changes: U+07FF is the last with two
	// bytes, U+0800 the first with three and U+10000 the first with four.
	const Case cases[] = {
		{L"A", "41"}, {L"\u00E9", "C3 A9"}, {L"\u07FF", "DF BF"}, {L"\u0800", "E0 A0 80"},
		{L"\u20AC", "E2 82 AC"}, {L"\uFFFD", "EF BF BD"}, {L"\U00010000", "F0 90 80 80"}, {L"\U0010FFFF", "F4 8F BF BF"},
	};
	for(const Case& c : cases)
	{
		const UTF8String u(JString(c.text));
		EXPECT_EQ(RelayKitTest::toHex(reinterpret_cast<const unsigned char*>(u.cstr()), u.size()), c.hex);
		EXPECT_EQ(u.toJString(), JString(c.text));
	}
	// A lone surrogate and a value past U+10FFFF, which each come out as U+FFFD; the zero ends the
	// text.
	const wchar_t invalid[] = {static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000), 0};
	// Without the extra parentheses this would declare a function.
	const UTF8String u((JString(invalid)));
	EXPECT_EQ(RelayKitTest::toHex(reinterpret_cast<const unsigned char*>(u.cstr()), u.size()), "EF BF BD EF BF BD");
}

TEST(UTF8, MalformedInputAdvancesPastEveryByte)
{
	struct Case { const char* bytes; std::size_t n; const wchar_t* expected; };
	// A sequence cut short gives one U+FFFD for all its bytes, while overlong, surrogate and
	// out-of-range forms give one for each byte. So E2 82 before "a" becomes one replacement, but
	// C0 AF becomes two.
	const Case cases[] = {
		{"\x80" "a", 2, L"\uFFFDa"},                 // stray continuation byte
		{"\xC3", 1, L"\uFFFD"},                       // cut sequence at the end
		{"\xE2\x82" "a", 3, L"\uFFFDa"},             // cut sequence before ASCII
		{"\xC0\xAF", 2, L"\uFFFD\uFFFD"},            // overlong
		{"\xED\xA0\x80", 3, L"\uFFFD\uFFFD\uFFFD"},  // surrogate
		{"\xF5\x80", 2, L"\uFFFD\uFFFD"},            // beyond U+10FFFF
		{"\xFF", 1, L"\uFFFD"},
	};
	for(const Case& c : cases)
	{
		const JString s = JString::fromUTF8(c.bytes, c.n);
		EXPECT_EQ(s, JString(c.expected)) << RelayKitTest::toHex(reinterpret_cast<const unsigned char*>(c.bytes), c.n);
	}
	EXPECT_EQ(UTF8String("a\x80").length(), 2u);
}

TEST(ANSI, Conversions)
{
	const ANSIString a(JString(L"ab\u00E9"));
	// The directions differ: U+00E9 is written as "?", yet a raw byte E9 is read as U+00E9.
	EXPECT_STREQ(a.cstr(), "ab?");
	EXPECT_EQ(a.size(), 3u);
	EXPECT_EQ(a.length(), 3u);
	const ANSIString raw("x\xE9");
	EXPECT_EQ(raw.toJString(), JString(L"x\u00E9"));
	EXPECT_EQ(JString(L"hi").toANSI().toJString(), L"hi");
	JString out;
	raw.toString(out);
	EXPECT_EQ(out, JString(L"x\u00E9"));
	ANSIString copy(a);
	copy = "zz";
	EXPECT_STREQ(copy.cstr(), "zz");
	// Changing the copy must not touch the string it came from.
	EXPECT_STREQ(a.cstr(), "ab?");
}

TEST(ToString, TypeTextRule)
{
	// Qualifiers are dropped and a pointer turns into "[]". The next line shows that "class" and
	// "struct" go too, along with all spaces, hence "unsignedchar".
	EXPECT_EQ(Helpers::typeNameFromDemangled("RelayKit::Common::JVector<RelayKit::Common::Object*>"), L"(JVector<Object[]>)");
	EXPECT_EQ(Helpers::typeNameFromDemangled("class A::B<struct C::D, unsigned char>"), L"(B<D,unsignedchar>)");
	EXPECT_EQ(JVector<int>().typeText(), L"(JVector<int>)");
	EXPECT_EQ(UTF8String().typeText(), L"(UTF8String)");
	EXPECT_EQ(ValueObject<int*>(nullptr, 0).typeText(), L"(ValueObject<int[]>)");
}
