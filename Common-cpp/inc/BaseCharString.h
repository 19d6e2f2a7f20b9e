// Realtime kit, common layer: narrow strings.
#pragma once

#include "Base.h"
#include "JString.h"

namespace RelayKit::Common
{
	class BaseCharString : public Base
	{
	public:
		using ToString::toString;

		BaseCharString();
		BaseCharString(const BaseCharString& toCopy);
		BaseCharString& operator=(const BaseCharString& toCopy);
		~BaseCharString() override;

		virtual const char* cstr() const { return mBuffer; }
		virtual JString toJString() const { return toJStringImplementation(); }
		virtual JString toJStringImplementation() const = 0;
		// Bytes of text, without the terminator.
		virtual unsigned int size() const = 0;

		// The length field: characters (UTF8String) or bytes (ANSIString).
		unsigned int length() const { return mLength; }

		JString& toString(JString& out, bool withTypes = false) const override;
	protected:
		// Replaces the buffer by a copy of byteCount bytes plus a terminator.
		void setBytes(const char* bytes, unsigned int byteCount, unsigned int length);
		unsigned int bufferBytes() const;

		char* mBuffer;
		unsigned int mLength;
	};

	class ANSIString : public BaseCharString
	{
	public:
		using ToString::toString;

		ANSIString();
		ANSIString(const char* text);
		// Each character above 0x7F (no ASCII mapping) becomes '?'.
		ANSIString(const JString& text);
		ANSIString& operator=(const char* text);
		ANSIString& operator=(const JString& text);

		// Each byte becomes one wide character.
		JString toJStringImplementation() const override;
		unsigned int size() const override { return mLength; }
	};

	class UTF8String : public BaseCharString
	{
	public:
		using ToString::toString;

		UTF8String();
		UTF8String(const char* text);
		UTF8String(const JString& text);
		UTF8String& operator=(const char* text);
		UTF8String& operator=(const JString& text);

		JString toJStringImplementation() const override;
		unsigned int size() const override;
	};
}
