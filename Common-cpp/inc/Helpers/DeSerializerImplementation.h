// Realtime kit, common layer: the binary value reader of GpBinaryV16.
#pragma once

#include "Base.h"
#include "Object.h"

namespace RelayKit::Common::Helpers
{
	// Reads values from a received message, bounded by its length.
	//
	// Every count, length and type
	// code is checked against the bytes that remain and against the caps below before
	// anything is allocated. A value that cannot be read completely (truncated data, a
	// negative count or length, an unknown type byte or array descriptor, an 'y'
	// descriptor with a count of 0, sub-arrays of one level that differ in type or size,
	// a dictionary header with a key or value type the format cannot carry, a value that
	// does not match its dictionary's declared type, nesting deeper than MAX_DEPTH or
	// MAX_DIMENSIONS) makes pop/popType return false with a null Object and puts the
	// reader into a failed state: every later read fails too, so the caller drops the
	// whole message. The failure is logged once at error level (an unknown array
	// descriptor with the line "Internal deserialization error! wrong type handle
	// %d"); running out of bytes exactly at a value boundary is not logged. A custom
	// value of an unregistered type is well-formed: its bytes are skipped, the
	// line is logged and the value reads as null.
	class DeSerializerImplementation : public Base
	{
	public:
		using ToString::toString;

		static constexpr unsigned int MAX_DEPTH = 64;
		static constexpr unsigned int MAX_DIMENSIONS = 16;

		DeSerializerImplementation(const nByte* data, int length);

		// Reads a type byte, then a value of that type.
		bool pop(Object& value);
		// Reads a value of the given type without a type byte.
		bool popType(nByte type, Object& value);
		// Raw reads; 0 (and the failed state) when the bytes are not there.
		nByte popByte();
		short popShort();
		int popInt();
		// Reads one raw byte into a 'b' Object.
		bool popByteValue(Object& value);

		bool hasFailed() const { return mFailed; }
		// Index of the last byte read (-1 before the first read).
		int getPosition() const { return mPosition; }
		int getLength() const { return mLength; }
		int getRemaining() const { return mLength - 1 - mPosition; }
		bool isAtEnd() const { return getRemaining() <= 0; }
		// Back to the start, failure cleared.
		void rewind();

		// Pops values until pop fails, joins their texts with ", ", then rewinds.
		JString& toString(JString& out, bool withTypes = false) const override;
	private:
		friend class DeSerializerReader;

		const nByte* mpData;
		int mLength;
		int mPosition;
		bool mFailed;
		bool mQuiet;
	};
}
