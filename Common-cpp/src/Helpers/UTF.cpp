// Realtime kit, common layer (private): UTF-8 <-> UTF-32 conversion.
#include "Helpers/UTF.h"

namespace RelayKit::Common::Helpers::UTF
{
	namespace
	{
		// Continuation bytes have the form 10xxxxxx, so the top two bits decide.
		inline bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

		// Decodes one sequence at bytes[0..n); returns the number of bytes consumed
		// (at least 1) and stores the code point.
		std::size_t decodeOne(const unsigned char* bytes, std::size_t n, wchar_t& out)
		{
			const unsigned char b0 = bytes[0];
			if(b0 < 0x80)
			{
				out = b0;
				return 1;
			}
			std::size_t need;
			unsigned int cp;
			unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
			if(b0 >= 0xC2 && b0 <= 0xDF) { need = 1; cp = b0 & 0x1F; }
			else if(b0 >= 0xE0 && b0 <= 0xEF)
			{
				need = 2; cp = b0 & 0x0F;
				if(b0 == 0xE0) lo = 0xA0;       // no overlong forms
				else if(b0 == 0xED) hi = 0x9F;  // no surrogates
			}
			else if(b0 >= 0xF0 && b0 <= 0xF4)
			{
				need = 3; cp = b0 & 0x07;
				if(b0 == 0xF0) lo = 0x90;       // no overlong forms
				else if(b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
			}
			else
			{
				out = REPLACEMENT;
				return 1;
			}
			// A byte that does not fit is left for the next call. E2 82 AC takes cp from 0x2
			// through 0x82 to 0x20AC and consumes 3 bytes. E2 82 41 stops at i = 2, gives one
			// U+FFFD, and 41 is then decoded as 'A'.
			std::size_t i = 1;
			for(; i <= need; ++i)
			{
				if(i >= n)
					break;
				const unsigned char b = bytes[i];
				if(i == 1 ? (b < lo || b > hi) : !isContinuation(b))
					break;
				cp = (cp << 6) | (b & 0x3F);
			}
			if(i <= need)
			{
				// i equals the number of bytes accepted, lead byte included, so at least 1 is
				// returned and the callers' loops advance.
				out = REPLACEMENT;
				return i;
			}
			out = static_cast<wchar_t>(cp);
			return need + 1;
		}
	}

	std::size_t utf8Length(wchar_t wc)
	{
		const unsigned int c = static_cast<unsigned int>(wc);
		if(c < 0x80) return 1;
		if(c < 0x800) return 2;
		// Surrogates need no case of their own: they lie below 0x10000 and so count 3 bytes, the
		// same as the U+FFFD that encodeUTF8 writes for them.
		if(c < 0x10000 || c > 0x10FFFF) return 3; // U+FFFD for out of range
		return 4;
	}

	std::size_t utf8Length(const wchar_t* text, std::size_t length)
	{
		std::size_t n = 0;
		for(std::size_t i = 0; i < length; ++i)
			n += utf8Length(text[i]);
		return n;
	}

	std::size_t encodeUTF8(const wchar_t* text, std::size_t length, unsigned char* out)
	{
		unsigned char* p = out;
		for(std::size_t i = 0; i < length; ++i)
		{
			// The unsigned cast turns a negative wchar_t into a value above 0x10FFFF, which the
			// next test replaces.
			unsigned int c = static_cast<unsigned int>(text[i]);
			if(c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
				c = REPLACEMENT;
			if(c < 0x80)
				*p++ = static_cast<unsigned char>(c);
			else if(c < 0x800)
			{
				*p++ = static_cast<unsigned char>(0xC0 | (c >> 6));
				*p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
			}
			else if(c < 0x10000)
			{
				*p++ = static_cast<unsigned char>(0xE0 | (c >> 12));
				*p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
				*p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
			}
			else
			{
				*p++ = static_cast<unsigned char>(0xF0 | (c >> 18));
				*p++ = static_cast<unsigned char>(0x80 | ((c >> 12) & 0x3F));
				*p++ = static_cast<unsigned char>(0x80 | ((c >> 6) & 0x3F));
				*p++ = static_cast<unsigned char>(0x80 | (c & 0x3F));
			}
		}
		return static_cast<std::size_t>(p - out);
	}

	// Runs the same decoder as decodeUTF8 and drops the characters, so both return the same count
	// for the same bytes.
	std::size_t decodedLength(const unsigned char* bytes, std::size_t byteCount)
	{
		std::size_t count = 0;
		wchar_t dummy;
		for(std::size_t i = 0; i < byteCount; ++count)
			i += decodeOne(bytes + i, byteCount - i, dummy);
		return count;
	}

	std::size_t decodeUTF8(const unsigned char* bytes, std::size_t byteCount, wchar_t* out)
	{
		std::size_t count = 0;
		// out needs room for decodedLength characters. Passing byteCount - i keeps decodeOne from
		// reading past the end when the last sequence is cut.
		for(std::size_t i = 0; i < byteCount; ++count)
			i += decodeOne(bytes + i, byteCount - i, out[count]);
		return count;
	}
}
