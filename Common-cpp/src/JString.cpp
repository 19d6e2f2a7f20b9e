// Realtime kit, common layer: JString.
#include "JString.h"

#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "BaseCharString.h"
#include "Helpers/UTF.h"
#include "MemoryManagement.h"

namespace RelayKit::Common
{
	using namespace MemoryManagement;

	namespace
	{
		wchar_t* newBuffer(unsigned int capacity)
		{
			// The cast comes before the + 1, so the sum is made in std::size_t and a capacity of
			// UINT_MAX does not wrap to 0 where std::size_t is wider. The extra element holds the
			// terminator.
			wchar_t* buffer = allocateArray<wchar_t>(static_cast<std::size_t>(capacity) + 1);
			buffer[0] = 0;
			return buffer;
		}

		unsigned int wideLength(const wchar_t* text)
		{
			return text ? static_cast<unsigned int>(std::wcslen(text)) : 0;
		}
	}

	JString::JString() : mBuffer(newBuffer(0)), mCapacity(0), mLength(0) {}

	JString::JString(unsigned int capacity) : mBuffer(newBuffer(capacity)), mCapacity(capacity), mLength(0) {}

	JString::JString(const wchar_t* text) : mBuffer(nullptr), mCapacity(0), mLength(0)
	{
		// A null text counts as length 0 and gives an empty string with a real buffer.
		const unsigned int length = wideLength(text);
		mBuffer = newBuffer(length);
		mCapacity = length;
		if(length)
			std::wmemcpy(mBuffer, text, length);
		mLength = length;
		mBuffer[mLength] = 0;
	}

	// Delegates to the default constructor because the assignment releases the current mBuffer,
	// which must be a valid block by then.
	JString::JString(const char* utf8Text) : JString()
	{
		*this = utf8Text;
	}

	// The new capacity is the length of the source, not its capacity, so spare room is not copied.
	// A moved-from source has a null buffer and length 0, which is why the copy depends on
	// mLength.
	JString::JString(const JString& toCopy) : mBuffer(newBuffer(toCopy.mLength)), mCapacity(toCopy.mLength), mLength(toCopy.mLength)
	{
		if(mLength)
			std::wmemcpy(mBuffer, toCopy.mBuffer, mLength);
		mBuffer[mLength] = 0;
	}

	JString::JString(JString&& toMove) noexcept : mBuffer(toMove.mBuffer), mCapacity(toMove.mCapacity), mLength(toMove.mLength)
	{
		// The source is left without a buffer. Later code must accept mBuffer == nullptr together
		// with mLength == 0; appendWide tests for it before writing.
		toMove.mBuffer = nullptr;
		toMove.mCapacity = 0;
		toMove.mLength = 0;
	}

	JString::~JString()
	{
		deallocateArray(mBuffer);
	}

	JString JString::fromUTF8(const char* bytes, std::size_t byteCount)
	{
		JString result;
		if(!bytes || !byteCount)
			return result;
		const unsigned char* u = reinterpret_cast<const unsigned char*>(bytes);
		// Two passes: the first counts the characters so that the buffer gets its exact size, the
		// second fills it. Zero bytes inside the range become characters of the string, as the
		// byte count and not a terminator sets the end.
		const std::size_t count = Helpers::UTF::decodedLength(u, byteCount);
		deallocateArray(result.mBuffer);
		result.mBuffer = newBuffer(static_cast<unsigned int>(count));
		Helpers::UTF::decodeUTF8(u, byteCount, result.mBuffer);
		result.mCapacity = result.mLength = static_cast<unsigned int>(count);
		result.mBuffer[count] = 0;
		return result;
	}

	void JString::assignWide(const wchar_t* text, unsigned int length)
	{
		// The new buffer is filled before the old one is freed, so text may point into this
		// string. Capacity ends up equal to length, even when the old buffer was larger.
		wchar_t* buffer = newBuffer(length);
		if(length)
			std::wmemcpy(buffer, text, length);
		buffer[length] = 0;
		deallocateArray(mBuffer);
		mBuffer = buffer;
		mCapacity = mLength = length;
	}

	void JString::appendWide(const wchar_t* text, unsigned int length)
	{
		if(!length)
			return;
		const unsigned int newLength = mLength + length;
		// A moved-from string has no buffer at all, hence the second test. Growth is to the exact
		// new length with no reserve, so a run of appends reallocates each time unless the
		// capacity was given beforehand.
		if(newLength > mCapacity || !mBuffer)
		{
			wchar_t* buffer = newBuffer(newLength);
			if(mLength)
				std::wmemcpy(buffer, mBuffer, mLength);
			// text is read after this release, so it must not point into this string when the
			// buffer has to grow. operator+= makes a copy first when a string is appended to
			// itself.
			deallocateArray(mBuffer);
			mBuffer = buffer;
			mCapacity = newLength;
		}
		std::wmemmove(mBuffer + mLength, text, length);
		mLength = newLength;
		mBuffer[mLength] = 0;
	}

	void JString::formatNumber(const wchar_t* format, unsigned int bufferChars, ...)
	{
		// The fixed buffer widths hold every integer; "%f" of a large float or double
		// needs more (FLT_MAX has 46 characters, DBL_MAX 316), so the text is formatted
		// into a buffer that holds any of them instead of being cut.
		(void)bufferChars;
		wchar_t buffer[400];
		va_list args;
		va_start(args, bufferChars);
		// The size argument counts wide characters, not bytes, hence the division. The result n
		// leaves out the terminator, as assignWide expects.
		int n = std::vswprintf(buffer, sizeof(buffer) / sizeof(buffer[0]), format, args);
		va_end(args);
		if(n < 0)
			n = static_cast<int>(std::wcslen(buffer));
		assignWide(buffer, static_cast<unsigned int>(n));
	}

	JString& JString::operator=(const JString& toCopy)
	{
		if(this != &toCopy)
			assignWide(toCopy.mBuffer, toCopy.mLength);
		return *this;
	}

	JString& JString::operator=(JString&& toMove) noexcept
	{
		if(this != &toMove)
		{
			deallocateArray(mBuffer);
			mBuffer = toMove.mBuffer;
			mCapacity = toMove.mCapacity;
			mLength = toMove.mLength;
			toMove.mBuffer = nullptr;
			toMove.mCapacity = toMove.mLength = 0;
		}
		return *this;
	}

	JString& JString::operator=(const wchar_t* text)
	{
		// A pointer into this string's own text, the terminator included, goes through a separate
		// copy that is then moved in.
		if(text && mBuffer && text >= mBuffer && text <= mBuffer + mLength)
		{
			JString copy(text);
			return *this = static_cast<JString&&>(copy);
		}
		assignWide(text, wideLength(text));
		return *this;
	}

	JString& JString::operator=(const char* utf8Text)
	{
		const std::size_t n = utf8Text ? std::strlen(utf8Text) : 0;
		// A null pointer gives n = 0, for which fromUTF8 returns an empty string. The temporary is
		// moved, so the text is not copied a second time.
		return *this = fromUTF8(utf8Text, n);
	}

	JString& JString::operator+=(const JString& text)
	{
		if(&text == this)
		{
			JString copy(text);
			appendWide(copy.mBuffer, copy.mLength);
		}
		else
			appendWide(text.mBuffer, text.mLength);
		return *this;
	}

	JString& JString::operator+=(const wchar_t* text)
	{
		// The temporary also covers a text that points into this string, since it holds its own
		// copy before the buffer can be replaced.
		JString t(text);
		return *this += t;
	}

	JString& JString::operator+=(const char* utf8Text)
	{
		JString t(utf8Text);
		return *this += t;
	}

	bool JString::operator==(const JString& other) const
	{
		// Lengths are compared first, and length 0 skips wmemcmp, so a moved-from string with a
		// null buffer equals an empty one.
		return mLength == other.mLength && (!mLength || std::wmemcmp(mBuffer, other.mBuffer, mLength) == 0);
	}

	bool JString::operator==(const wchar_t* other) const
	{
		const unsigned int n = wideLength(other);
		return mLength == n && (!n || std::wmemcmp(mBuffer, other, n) == 0);
	}

	bool JString::operator<(const JString& other) const
	{
		// Compares character values as unsigned numbers, independent of locale and of the sign of
		// wchar_t. When the shorter string is a prefix it comes first: "ab" is less than "abc".
		const unsigned int n = mLength < other.mLength ? mLength : other.mLength;
		for(unsigned int i = 0; i < n; ++i)
			if(mBuffer[i] != other.mBuffer[i])
				return static_cast<unsigned int>(mBuffer[i]) < static_cast<unsigned int>(other.mBuffer[i]);
		return mLength < other.mLength;
	}

	int JString::indexOf(wchar_t c) const
	{
		for(unsigned int i = 0; i < mLength; ++i)
			if(mBuffer[i] == c)
				return static_cast<int>(i);
		return -1;
	}

	int JString::indexOf(char c, unsigned int fromIndex) const
	{
		// The step through unsigned char keeps a byte above 0x7F from turning negative where char
		// is signed: 0xE9 is searched as U+00E9.
		const wchar_t w = static_cast<wchar_t>(static_cast<unsigned char>(c));
		for(unsigned int i = fromIndex; i < mLength; ++i)
			if(mBuffer[i] == w)
				return static_cast<int>(i);
		return -1;
	}

	int JString::indexOf(const JString& str, unsigned int fromIndex) const
	{
		// An empty str is found at fromIndex as long as that lies inside the text; in an empty
		// text the result is -1.
		if(fromIndex >= mLength || str.mLength > mLength)
			return -1;
		for(unsigned int i = fromIndex; i + str.mLength <= mLength; ++i)
			if(!str.mLength || std::wmemcmp(mBuffer + i, str.mBuffer, str.mLength) == 0)
				return static_cast<int>(i);
		return -1;
	}

	int JString::lastIndexOf(wchar_t c) const
	{
		return mLength ? lastIndexOf(c, mLength - 1) : -1;
	}

	int JString::lastIndexOf(wchar_t c, unsigned int fromIndex) const
	{
		if(fromIndex >= mLength)
			return -1;
		// The test reads i before the decrement, so the body sees fromIndex down to 0 and the
		// unsigned counter ends the loop correctly. With fromIndex = 2 the positions are 2, 1, 0.
		for(unsigned int i = fromIndex + 1; i-- > 0;)
			if(mBuffer[i] == c)
				return static_cast<int>(i);
		return -1;
	}

	int JString::lastIndexOf(char c) const
	{
		return mLength ? lastIndexOf(c, mLength - 1) : -1;
	}

	int JString::lastIndexOf(char c, unsigned int fromIndex) const
	{
		// The narrow character is converted as UTF-8 (a lone byte above 0x7F is U+FFFD).
		const JString w = fromUTF8(&c, 1);
		return lastIndexOf(w.mBuffer[0], fromIndex);
	}

	JString JString::substring(unsigned int beginIndex) const
	{
		return substring(beginIndex, mLength);
	}

	JString JString::substring(unsigned int beginIndex, unsigned int endIndex) const
	{
		// The indexes may come in either order: on "hello", substring(4, 1) becomes from = 1, to =
		// 4 and gives "ell". An end beyond the length gives an empty string, not a shortened one.
		const unsigned int from = beginIndex < endIndex ? beginIndex : endIndex;
		const unsigned int to = beginIndex < endIndex ? endIndex : beginIndex;
		JString result;
		if(to > mLength)
			return result;
		result.assignWide(mBuffer + from, to - from);
		return result;
	}

	JString JString::removeRange(unsigned int start, unsigned int count) const
	{
		JString result;
		// Written as a subtraction because start + count could wrap. A range outside the text
		// gives an empty string and not the original. For "abcdef" with start 2 and count 3 the
		// result is "ab" plus "f".
		if(start > mLength || count > mLength - start)
			return result;
		result.assignWide(mBuffer, start);
		result.appendWide(mBuffer + start + count, mLength - start - count);
		return result;
	}

	JString JString::replace(const JString& match, const JString& replacement) const
	{
		if(!match.mLength)
			return *this; // the pattern must not be empty: the text is returned unchanged
		JString result;
		unsigned int i = 0;
		// Scans from left to right without overlap and does not search the inserted text again.
		// Replacing "aa" by "b" in "aaa" gives "ba": the match moves i to 2, and the last
		// character is copied singly.
		while(i < mLength)
		{
			if(i + match.mLength <= mLength && std::wmemcmp(mBuffer + i, match.mBuffer, match.mLength) == 0)
			{
				result.appendWide(replacement.mBuffer, replacement.mLength);
				i += match.mLength;
			}
			else
			{
				result.appendWide(mBuffer + i, 1);
				++i;
			}
		}
		return result;
	}

	bool JString::startsWith(const JString& prefix) const
	{
		return mLength >= prefix.mLength && (!prefix.mLength || std::wmemcmp(mBuffer, prefix.mBuffer, prefix.mLength) == 0);
	}

	int JString::toInt() const
	{
		// atoi semantics on the ASCII form; values outside int are clamped.
		const ANSIString ansi(*this);
		// Text without a leading number gives 0. Values beyond long long are already limited by
		// strtoll, so the two tests below catch them too.
		const long long v = std::strtoll(ansi.cstr(), nullptr, 10);
		if(v > INT_MAX) return INT_MAX;
		if(v < INT_MIN) return INT_MIN;
		return static_cast<int>(v);
	}

	UTF8String JString::toUTF8() const
	{
		return UTF8String(*this);
	}

	ANSIString JString::toANSI() const
	{
		return ANSIString(*this);
	}

	JString& JString::toString(JString& out, bool) const
	{
		// Appending to itself would make the second append read text that the first has changed,
		// so the value is taken from a copy.
		if(&out == this)
		{
			const JString copy(*this);
			return copy.toString(out);
		}
		out.appendWide(L"\"", 1);
		out.appendWide(mBuffer, mLength);
		out.appendWide(L"\"", 1);
		return out;
	}

	JString JString::typeText() const
	{
		return JString(L"(JString)");
	}

	JString operator+(const JString& a, const JString& b)
	{
		JString result(a);
		return result += b;
	}

	JString operator+(const JString& a, const wchar_t* b)
	{
		JString result(a);
		return result += b;
	}

	JString operator+(const wchar_t* a, const JString& b)
	{
		JString result(a);
		return result += b;
	}

	JString operator+(const JString& a, const char* b)
	{
		JString result(a);
		return result += b;
	}

	JString operator+(const char* a, const JString& b)
	{
		JString result(a);
		return result += b;
	}
}
