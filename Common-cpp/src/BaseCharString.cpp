// Realtime kit, common layer: narrow strings.
#include "BaseCharString.h"

#include <cstring>

#include "Helpers/UTF.h"
#include "MemoryManagement.h"

namespace RelayKit::Common
{
	using namespace MemoryManagement;

	// Even an empty string owns a one-character block, zeroed by allocateArray. Every constructor
	// and assignment keeps mBuffer non-null and terminated, so bufferBytes() is at least 1 and the
	// "bufferBytes() - 1" used below cannot wrap around.
	BaseCharString::BaseCharString() : mBuffer(allocateArray<char>(1)), mLength(0) {}

	BaseCharString::BaseCharString(const BaseCharString& toCopy) : Base(toCopy), mBuffer(nullptr), mLength(0)
	{
		// The byte count comes from the block, not from mLength, because a UTF-8 string can have
		// more bytes than characters. mBuffer starts as null so that setBytes has no old block to
		// free.
		setBytes(toCopy.mBuffer, toCopy.bufferBytes() - 1, toCopy.mLength);
	}

	BaseCharString& BaseCharString::operator=(const BaseCharString& toCopy)
	{
		if(this != &toCopy)
			setBytes(toCopy.mBuffer, toCopy.bufferBytes() - 1, toCopy.mLength);
		return *this;
	}

	BaseCharString::~BaseCharString()
	{
		deallocateArray(mBuffer);
	}

	unsigned int BaseCharString::bufferBytes() const
	{
		return getArrayCount(mBuffer);
	}

	// Copies into a new block before freeing the old one, so bytes may point into the current
	// buffer. The caller supplies length separately because it counts characters, not bytes.
	void BaseCharString::setBytes(const char* bytes, unsigned int byteCount, unsigned int length)
	{
		char* buffer = allocateArray<char>(static_cast<std::size_t>(byteCount) + 1);
		// For a null text the callers pass a null pointer with a count of 0, which must not reach
		// memcpy.
		if(byteCount)
			std::memcpy(buffer, bytes, byteCount);
		buffer[byteCount] = 0;
		deallocateArray(mBuffer);
		mBuffer = buffer;
		mLength = length;
	}

	JString& BaseCharString::toString(JString& out, bool) const
	{
		return out += toJString();
	}

	// ---- ANSIString ----

	ANSIString::ANSIString() = default;

	ANSIString::ANSIString(const char* text)
	{
		*this = text;
	}

	ANSIString::ANSIString(const JString& text)
	{
		*this = text;
	}

	ANSIString& ANSIString::operator=(const char* text)
	{
		const unsigned int n = text ? static_cast<unsigned int>(std::strlen(text)) : 0;
		setBytes(text, n, n);
		return *this;
	}

	ANSIString& ANSIString::operator=(const JString& text)
	{
		const unsigned int n = text.length();
		char* buffer = allocateArray<char>(static_cast<std::size_t>(n) + 1);
		const wchar_t* w = text.cstr();
		// The unsigned cast sends negative wide characters to '?' as well. Code 0x41 stays 'A',
		// while 0xE9 becomes '?', so one character always gives one byte.
		for(unsigned int i = 0; i < n; ++i)
			buffer[i] = static_cast<unsigned int>(w[i]) < 0x80 ? static_cast<char>(w[i]) : '?';
		buffer[n] = 0;
		deallocateArray(mBuffer);
		mBuffer = buffer;
		mLength = n;
		return *this;
	}

	JString ANSIString::toJStringImplementation() const
	{
		JString result(mLength);
		// Going through unsigned char keeps byte 0xE9 as character 233; where char is signed, a
		// direct cast would give a negative value.
		for(unsigned int i = 0; i < mLength; ++i)
			result += static_cast<wchar_t>(static_cast<unsigned char>(mBuffer[i]));
		return result;
	}

	// ---- UTF8String ----

	UTF8String::UTF8String() = default;

	UTF8String::UTF8String(const char* text)
	{
		*this = text;
	}

	UTF8String::UTF8String(const JString& text)
	{
		*this = text;
	}

	UTF8String& UTF8String::operator=(const char* text)
	{
		const unsigned int n = text ? static_cast<unsigned int>(std::strlen(text)) : 0;
		// Here the two counts differ: the bytes 0xC3 0xA9 give n = 2 for the block but a length of
		// 1.
		setBytes(text, n, static_cast<unsigned int>(Helpers::UTF::decodedLength(reinterpret_cast<const unsigned char*>(text), n)));
		return *this;
	}

	UTF8String& UTF8String::operator=(const JString& text)
	{
		// Measuring first lets the block fit exactly, which matters because size() derives the
		// byte count from the block.
		const std::size_t bytes = Helpers::UTF::utf8Length(text.cstr(), text.length());
		char* buffer = allocateArray<char>(bytes + 1);
		Helpers::UTF::encodeUTF8(text.cstr(), text.length(), reinterpret_cast<unsigned char*>(buffer));
		buffer[bytes] = 0;
		deallocateArray(mBuffer);
		mBuffer = buffer;
		mLength = text.length();
		return *this;
	}

	JString UTF8String::toJStringImplementation() const
	{
		return JString::fromUTF8(mBuffer, size());
	}

	unsigned int UTF8String::size() const
	{
		return bufferBytes() - 1;
	}
}
