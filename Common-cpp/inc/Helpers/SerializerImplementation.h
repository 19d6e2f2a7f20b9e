// Realtime kit, common layer: the binary value writer of GpBinaryV16.
#pragma once

#include "Base.h"
#include "Object.h"

namespace RelayKit::Common::Helpers
{
	// Writes values in the relay service's binary encoding (big-endian numbers, one type
	// byte per typed value). push walks the value once to find its exact size and to
	// check that it can be written, reserves that room, then writes it; a value that
	// cannot be written leaves the buffer as it was and push returns false.
	//
	// Refused (push false), besides the basic cases (array without data, unknown or
	// scalar 'z' types): strings of more than 32,767 UTF-8 bytes; tables, dictionaries
	// and arrays (other than 1-D byte arrays) of more than 32,767 entries; Object ('z')
	// arrays of more than one dimension; arrays of two or more dimensions with a size
	// of 0 before the last dimension; empty custom arrays; custom values of an
	// unregistered type or with more than 32,767 serialised bytes; dictionary entries
	// whose key or value does not match the dictionary's declared types; arrays of
	// dictionaries whose elements do not share one type description; values nested
	// more than MAX_DEPTH containers deep or arrays of more than MAX_DIMENSIONS
	// dimensions. Everything it writes, DeSerializerImplementation reads back.
	class SerializerImplementation : public Base
	{
	public:
		using ToString::toString;

		static constexpr unsigned int MAX_DEPTH = 64;
		static constexpr unsigned int MAX_DIMENSIONS = 16;

		SerializerImplementation();
		SerializerImplementation(const SerializerImplementation&) = delete;
		SerializerImplementation& operator=(const SerializerImplementation&) = delete;
		~SerializerImplementation() override;

		bool push(const Object& value, bool withType = true);
		// Makes sure n more bytes fit after the current size.
		bool reserve(int n);
		// Writes n bytes in reverse order at the current size (reserve first).
		void writeReversed(const void* bytes, int n);
		// Writes n bytes as they are (reserves itself).
		void writeBytes(const void* bytes, int n);
		// Raw big-endian numbers (reserve themselves), for framing bytes.
		void writeByte(nByte value);
		void writeShort(short value);
		void writeInt(int value);

		const nByte* getData() const { return mpBuffer; }
		int getSize() const { return mSize; }
		int getCapacity() const { return mCapacity; }
		// Forgets the written bytes and keeps the buffer.
		void reset() { mSize = 0; }

		// The exact encoded size of a value, or -1 when it cannot be written.
		static int getEncodedSize(const Object& value, bool withType = true);

		// The written bytes as a byte array Object's text.
		JString& toString(JString& out, bool withTypes = false) const override;
	private:
		int mCapacity;
		int mSize;
		nByte* mpBuffer;
	};
}
