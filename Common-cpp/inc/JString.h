// Realtime kit, common layer: the wide string of 32-bit characters.
#pragma once

#include <cstddef>
#include <type_traits>

#include "ToString.h"
#include "defines.h"

namespace RelayKit::Common
{
	// Holds text as a buffer of 32-bit characters with its own length and capacity, and turns
	// numbers into text. The arithmetic operator= is where the format is picked; the arithmetic +=
	// formats into a temporary through it and appends that, and the operator+ templates build on
	// these two. A string without a buffer reads as empty text through cstr.
	class UTF8String;
	class ANSIString;

	// One element holds a whole code point, without surrogate pairs. Where wchar_t has 16 bits, as
	// on Windows, the build stops here.
	static_assert(sizeof(wchar_t) == 4, "JString characters are 32-bit code points");

	class JString : public ToString
	{
	public:
		using ToString::toString;

		JString();
		// JString(5) passes a capacity, not the text "5"; explicit keeps a number from becoming a
		// string unnoticed.
		explicit JString(unsigned int capacity);
		JString(const wchar_t* text);
		JString(const char* utf8Text);
		JString(const JString& toCopy);
		// noexcept matters to JVector, which moves strings into a larger block only because that
		// cannot throw, and would copy them otherwise.
		JString(JString&& toMove) noexcept;
		~JString() override;

		// Text from count bytes of UTF-8 (not terminated); malformed sequences become U+FFFD.
		static JString fromUTF8(const char* bytes, std::size_t byteCount);

		JString& operator=(const JString& toCopy);
		JString& operator=(JString&& toMove) noexcept;
		JString& operator=(const wchar_t* text);
		JString& operator=(const char* utf8Text);
		// Numbers and truth values: the decimal text (the table of formats);
		// char, wchar_t, char16_t and char32_t values are taken as one character.
		template<typename T> requires std::is_arithmetic_v<T>
		JString& operator=(T value);

		JString& operator+=(const JString& text);
		JString& operator+=(const wchar_t* text);
		JString& operator+=(const char* utf8Text);
		template<typename T> requires std::is_arithmetic_v<T>
		JString& operator+=(T value) { JString t; t = value; return *this += t; }

		bool operator==(const JString& other) const;
		bool operator!=(const JString& other) const { return !(*this == other); }
		bool operator==(const wchar_t* other) const;
		bool operator!=(const wchar_t* other) const { return !(*this == other); }
		// Code point order, for use as an ordered key.
		bool operator<(const JString& other) const;

		unsigned int length() const { return mLength; }
		unsigned int capacity() const { return mCapacity; }
		// Never null. The pointer leads into mBuffer, so it must not be kept past a change to the
		// string or its destruction.
		const wchar_t* cstr() const { return mBuffer ? mBuffer : L""; }
		operator const wchar_t*() const { return cstr(); }

		int indexOf(wchar_t c) const;
		int indexOf(char c, unsigned int fromIndex = 0) const;
		int indexOf(const JString& str, unsigned int fromIndex = 0) const;
		int lastIndexOf(wchar_t c) const;
		int lastIndexOf(wchar_t c, unsigned int fromIndex) const;
		int lastIndexOf(char c) const;
		int lastIndexOf(char c, unsigned int fromIndex) const;
		JString substring(unsigned int beginIndex) const;
		JString substring(unsigned int beginIndex, unsigned int endIndex) const;
		JString removeRange(unsigned int start, unsigned int count) const;
		JString replace(const JString& match, const JString& replacement) const;
		bool startsWith(const JString& prefix) const;
		int toInt() const;

		UTF8String toUTF8() const;
		ANSIString toANSI() const;

		JString& toString(JString& out, bool withTypes = false) const override;
		JString typeText() const override;
	private:
		void assignWide(const wchar_t* text, unsigned int length);
		void appendWide(const wchar_t* text, unsigned int length);
		// The variadic arguments are not converted to suit the format, so callers cast them to the
		// type it expects.
		void formatNumber(const wchar_t* format, unsigned int bufferChars, ...);

		wchar_t* mBuffer;
		unsigned int mCapacity;
		unsigned int mLength;
	};

	template<typename T> requires std::is_arithmetic_v<T>
	JString& JString::operator=(T value)
	{
		// bool and the character types are arithmetic too, so they must be taken before the
		// integer branches, or true would read "1" and 'A' "65". The sizes in the integer branches
		// cover the longest text and its terminator: -32768 has 6 characters, so short asks for 7,
		// and -2147483648 has 11, so int asks for 12.
		if constexpr(std::is_same_v<T, bool>)
		{
			*this = value ? L"true" : L"false";
		}
		else if constexpr(std::is_same_v<T, char> || std::is_same_v<T, wchar_t> || std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t> || std::is_same_v<T, char8_t>)
		{
			const wchar_t c[2] = {static_cast<wchar_t>(value), 0};
			assignWide(c, 1);
		}
		else if constexpr(std::is_same_v<T, unsigned char>)
			formatNumber(L"%hhu", 4, static_cast<unsigned int>(value));
		else if constexpr(std::is_same_v<T, signed char>)
			formatNumber(L"%hhd", 5, static_cast<int>(value));
		else if constexpr(std::is_same_v<T, short>)
			formatNumber(L"%hd", 7, static_cast<int>(value));
		else if constexpr(std::is_same_v<T, unsigned short>)
			formatNumber(L"%hu", 6, static_cast<unsigned int>(value));
		else if constexpr(std::is_same_v<T, int>)
			formatNumber(L"%d", 12, value);
		else if constexpr(std::is_same_v<T, unsigned int>)
			formatNumber(L"%u", 11, value);
		else if constexpr(std::is_integral_v<T> && std::is_signed_v<T>)
			formatNumber(L"%lld", 21, static_cast<long long>(value));
		else if constexpr(std::is_integral_v<T>)
			formatNumber(L"%llu", 21, static_cast<unsigned long long>(value));
		else if constexpr(std::is_same_v<T, float>)
			formatNumber(L"%f", 30, static_cast<double>(value));
		else
			formatNumber(L"%f", 60, static_cast<double>(value));
		return *this;
	}

	JString operator+(const JString& a, const JString& b);
	JString operator+(const JString& a, const wchar_t* b);
	JString operator+(const wchar_t* a, const JString& b);
	JString operator+(const JString& a, const char* b);
	JString operator+(const char* a, const JString& b);

	// Without this template, a + 5 would convert a to const wchar_t* and step that pointer by 5
	// instead of appending "5".
	template<typename T> requires std::is_arithmetic_v<T>
	JString operator+(const JString& a, T b)
	{
		JString result(a);
		return result += b;
	}

	template<typename T> requires std::is_arithmetic_v<T>
	JString operator+(T a, const JString& b)
	{
		JString result;
		// Assigned rather than passed to the constructor, which would take an integer such as 7 as
		// a capacity.
		result = a;
		return result += b;
	}

	// Swaps the operands so that the member comparison of texts runs; the conversion to const
	// wchar_t* could otherwise lead to a comparison of addresses.
	inline bool operator==(const wchar_t* a, const JString& b) { return b == a; }
	inline bool operator!=(const wchar_t* a, const JString& b) { return !(b == a); }
}
