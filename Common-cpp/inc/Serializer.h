// Realtime kit, common layer: the serialiser facade.
#pragma once

#include "Helpers/SerializerImplementation.h"
#include "Helpers/DeSerializerImplementation.h"

namespace RelayKit::Common
{
	// Each call is forwarded to one SerializerImplementation, so typed pushes and raw writes land
	// in the same state, which getData and getSize read and reset acts on. The facade keeps no
	// state of its own.
	class Serializer : public Base
	{
	public:
		using ToString::toString;

		Serializer() = default;

		bool push(const Object& value, bool withType = true) { return mImpl.push(value, withType); }
		bool reserve(int n) { return mImpl.reserve(n); }
		void writeReversed(const void* bytes, int n) { mImpl.writeReversed(bytes, n); }
		void writeBytes(const void* bytes, int n) { mImpl.writeBytes(bytes, n); }
		void writeByte(nByte value) { mImpl.writeByte(value); }
		void writeShort(short value) { mImpl.writeShort(value); }
		void writeInt(int value) { mImpl.writeInt(value); }
		// Read together with getSize, since the pointer alone does not tell how many bytes were
		// written.
		const nByte* getData() const { return mImpl.getData(); }
		int getSize() const { return mImpl.getSize(); }
		void reset() { mImpl.reset(); }

		JString& toString(JString& out, bool withTypes = false) const override { return mImpl.toString(out, withTypes); }
	private:
		Helpers::SerializerImplementation mImpl;
	};

	using DeSerializer = Helpers::DeSerializerImplementation;
}
