// Realtime kit, common layer: the untyped table of Object keys and values.
#pragma once

#include <type_traits>

#include "Base.h"
#include "JVector.h"
#include "Object.h"
#include "Helpers/KeyToObject.h"
#include "Helpers/ValueToObject.h"

namespace RelayKit::Common
{
	// Parallel key and value vectors (initial capacity 40, increment 10); entries keep
	// insertion order; keys are unique by Object equality; lookups are linear.
	class Hashtable : public Base
	{
	public:
		using ToString::toString;

		Hashtable();
		Hashtable(const Hashtable& toCopy);
		Hashtable(Hashtable&& toMove) noexcept = default;
		~Hashtable() override;
		Hashtable& operator=(const Hashtable& toCopy);
		Hashtable& operator=(Hashtable&& toMove) noexcept = default;

		// A key of type '*' is ignored; an existing key has its key and value replaced in place.
		void put(const Object& key, const Object& value);
		void put(Object&& key, Object&& value);
		// As put for a key the caller knows is not in the table: appended without a search,
		// so a table of fresh keys is built in linear time.
		void append(Object&& key, Object&& value);
		// As append for a scalar key and a scalar value, each given by the address and type
		// code of its data and made in place in the table.
		void appendScalar(const void* key, nByte keyType, const void* value, nByte valueType);
		// Room for count entries, so that appends up to it do not regrow the table.
		void reserve(unsigned int count);
		template<typename K, typename V> requires(!std::is_base_of_v<Object, K> || !std::is_base_of_v<Object, V>)
		void put(const K& key, const V& value)
		{
			put(Helpers::KeyToObject::get(key), Helpers::ValueToObject::get(value));
		}
		template<typename K> void put(const K& key)
		{
			put(Helpers::KeyToObject::get(key), Object());
		}
		// A one-dimensional array value of size elements.
		template<typename K, typename V> void put(const K& key, const V* valueArray, int size)
		{
			put(Helpers::KeyToObject::get(key), Helpers::ValueToObject::get(valueArray, size));
		}
		void putAll(const Hashtable& other);

		const Object* getValue(const Object& key) const;
		template<typename K> const Object* getValue(const K& key) const
		{
			return getValue(static_cast<const Object&>(Helpers::KeyToObject::get(key)));
		}
		bool contains(const Object& key) const { return getValue(key) != nullptr; }
		template<typename K> bool contains(const K& key) const { return getValue(key) != nullptr; }

		unsigned int getSize() const { return mKeys.getSize(); }
		const JVector<Object>& getKeys() const { return mKeys; }
		const JVector<Object>& getValues() const { return mValues; }
		const Object& getKeyAt(unsigned int index) const;
		const Object& getValueAt(unsigned int index) const;
		// The value at index to change in place (its key stays); null past the table.
		Object* getValueForUpdate(unsigned int index) { return index < getSize() ? &mValues[index] : nullptr; }

		bool operator==(const Hashtable& other) const;
		bool operator!=(const Hashtable& other) const { return !(*this == other); }

		JString& toString(JString& out, bool withTypes = false) const override;
		// "{k=v, ...}" with the keys' types when keysWithTypes and the values' when valuesWithTypes.
		JString& toString(JString& out, bool keysWithTypes, bool valuesWithTypes) const;
	private:
		int indexOf(const Object& key) const;

		JVector<Object> mKeys;
		JVector<Object> mValues;
	};
}
