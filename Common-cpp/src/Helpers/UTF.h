// Realtime kit, common layer (private): UTF-8 <-> UTF-32 conversion, the stand-in for
// the platform's Unicode string converter.
#pragma once

#include <cstddef>

namespace RelayKit::Common::Helpers::UTF
{
	inline constexpr wchar_t REPLACEMENT = 0xFFFD;

	// Bytes of the UTF-8 form of one code point; surrogates and values above
	// U+10FFFF are encoded as U+FFFD (3 bytes).
	std::size_t utf8Length(wchar_t c);
	std::size_t utf8Length(const wchar_t* text, std::size_t length);
	// Writes the UTF-8 form (utf8Length bytes, no terminator); returns the byte count.
	std::size_t encodeUTF8(const wchar_t* text, std::size_t length, unsigned char* out);

	// Decoding: every byte is consumed; a well-formed sequence gives its code point,
	// each maximal ill-formed subpart (stray continuation byte, cut sequence, overlong
	// form, surrogate, value above U+10FFFF, bytes F5-FF, C0, C1) gives U+FFFD.
	std::size_t decodedLength(const unsigned char* bytes, std::size_t byteCount);
	// Writes decodedLength characters (no terminator); returns the count.
	std::size_t decodeUTF8(const unsigned char* bytes, std::size_t byteCount, wchar_t* out);
}
