// Realtime kit, load-balancing client: reductions of property tables and checked reads of
// received values. Everything read from a response or event goes through these: a value
// of another type reads as the type's default, arrays come back as vectors.
#pragma once

#include "Hashtable.h"
#include "Helpers/ReadValue.h"
#include "JString.h"
#include "JVector.h"
#include "Object.h"
#include "ValueObject.h"

namespace RelayKit::LoadBalancing::Internal::PropertyTables
{
	// Only the entries whose key is a text (the custom properties), in their order.
	Common::Hashtable customPart(const Common::Hashtable& table);
	// Only the entries whose value is not a null Object.
	Common::Hashtable withoutNulls(const Common::Hashtable& table);
	// The custom part without nulls: what the listener is handed.
	Common::Hashtable reduced(const Common::Hashtable& table);

	template<typename T>
	T read(const Common::Object& value)
	{
		return Common::Helpers::readValue<T>(value);
	}
	inline Common::Hashtable readTable(const Common::Object& value) { return read<Common::Hashtable>(value); }
	inline Common::JString readText(const Common::Object& value) { return read<Common::JString>(value); }

	// A one-dimensional array of T as a vector; anything else is an empty vector.
	using Common::Helpers::readArray;

	// The value under a byte key, or null when absent.
	const Common::Object* byteKey(const Common::Hashtable& table, Common::nByte key);
}
