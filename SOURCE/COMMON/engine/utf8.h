#pragma once
#include <cstddef>
#include <cstdint>

// UTF-8 one character at a time. A packed character is the bytes of one sequence in
// one word, first byte most significant: 'A' is 0x41, U+00E9 is 0xC3A9. 0 ends a text.
// Nothing here validates; nothing reads past a text's terminating NUL.

// Reads one sequence (its length from the lead byte) and stores the bytes consumed in
// *length. A sequence cut short by the NUL keeps the bytes before it; at the NUL the
// result is 0 and the length 0.
uint32_t tvUtf8_Next(const char* text, int32_t* length);
// Decodes a packed character of 1 to 4 bytes.
uint32_t tvUtf8_ToCodepoint(uint32_t packed);
// Encodes a code point as a packed character; above U+10FFFF gives U+FFFD.
uint32_t tvUtf8_FromCodepoint(uint32_t codepoint);
// Bytes of a packed character (1 for 0).
int32_t tvUtf8_PackedLength(uint32_t packed);
// Writes the packed character's bytes to out (room for 4) and returns how many.
int32_t tvUtf8_WritePacked(uint32_t packed, char* out);
// True for a byte that continues a sequence (10xxxxxx).
inline bool tvUtf8_IsContinuation(uint8_t byte) { return (byte & 0xC0) == 0x80; }
// The length of the first n bytes of text without a multi-byte sequence that n cuts
// short, so that a copy of that many bytes ends on a whole character.
size_t tvUtf8_WholePrefix(const char* text, size_t n);
