// Realtime kit, common layer: the typed dictionary.
#pragma once

#include <type_traits>

#include "DictionaryBase.h"
#include "Helpers/ConfirmAllowed.h"
#include "ValueObject.h"

namespace RelayKit::Common
{
	namespace Helpers
	{
		// The static type arrays of Dictionary<K,V>: level 0 from K and V, further levels
		// from V's own dictionary class while V's element type is a dictionary.
		template<typename K, typename V>
		struct DictionaryTypes
		{
			static constexpr unsigned int levels()
			{
				using VScalar = typename ConfirmAllowed<V>::Scalar;
				if constexpr(IsDictionary<VScalar>::value)
					return 1 + DictionaryTypes<typename VScalar::KeyType, typename VScalar::ValueType>::levels();
				else
					return 1;
			}
			static void fill(nByte* keys, nByte* values, unsigned int* dimensions)
			{
				using VScalar = typename ConfirmAllowed<V>::Scalar;
				keys[0] = ConfirmAllowed<K>::typeCode;
				values[0] = ConfirmAllowed<V>::typeCode;
				dimensions[0] = ConfirmAllowed<V>::dimensions;
				if constexpr(IsDictionary<VScalar>::value)
					DictionaryTypes<typename VScalar::KeyType, typename VScalar::ValueType>::fill(keys + 1, values + 1, dimensions + 1);
			}
		};
	}

	// K: a scalar key type (nByte, bool, short, int, long long, float, double, JString,
	// Hashtable or Object); V: any value type of ValueObject (with pointers for arrays).
	template<typename K, typename V>
	class Dictionary : public DictionaryBase
	{
		static_assert(Helpers::ConfirmAllowed<K>::allowed && Helpers::ConfirmAllowed<K>::dimensions == 0, "dictionary keys are scalars");
		static_assert(Helpers::ConfirmAllowed<V>::allowed, "value type not allowed in a kit value");
	public:
		using KeyType = K;
		using ValueType = V;
		using ToString::toString;

		Dictionary()
		{
			static_assert(sizeof(Dictionary) == sizeof(DictionaryBase), "dictionary arrays share one stride");
			types();
		}
		Dictionary(const Dictionary& toCopy) : DictionaryBase(toCopy) { types(); }
		Dictionary& operator=(const Dictionary& toCopy) { assign(toCopy); return *this; }
		~Dictionary() override = default;

		void put(const K& key, const V& value) requires(Helpers::ConfirmAllowed<V>::dimensions == 0 && !std::is_same_v<V, Object>)
		{
			mHashtable.put(Helpers::KeyToObject::get(key), Helpers::ValueToObject::get(value));
		}
		void put(const K& key, const Object& value) requires(std::is_same_v<V, Object>)
		{
			mHashtable.put(Helpers::KeyToObject::get(key), value);
		}
		void put(const K& key, const std::remove_pointer_t<V>* values, int size) requires(Helpers::ConfirmAllowed<V>::dimensions == 1)
		{
			Object value = ValueObject<V>(values, size);
			mHashtable.put(Helpers::KeyToObject::get(key), static_cast<Object&&>(value));
		}
		void put(const K& key, const std::remove_pointer_t<V>* values, const short* sizes) requires(Helpers::ConfirmAllowed<V>::dimensions >= 2)
		{
			Object value = ValueObject<V>(values, sizes);
			mHashtable.put(Helpers::KeyToObject::get(key), static_cast<Object&&>(value));
		}
		using DictionaryBase::put;
		// As put for a key the caller knows is absent (Hashtable::append: no search).
		void putNew(const K& key, Object&& value) requires(std::is_same_v<V, Object>)
		{
			mHashtable.append(Helpers::KeyToObject::get(key), static_cast<Object&&>(value));
		}
		// As putNew for a plain scalar key and value (int, float, ...), both made in place:
		// the same entry as with their KeyObject and ValueObject, without the temporaries.
		template<typename T>
		void putNew(const K& key, const T& value) requires(std::is_same_v<V, Object> && std::is_arithmetic_v<K> && std::is_arithmetic_v<T> && Helpers::ConfirmAllowed<K>::dimensions == 0 && Helpers::ConfirmAllowed<T>::dimensions == 0)
		{
			mHashtable.appendScalar(&key, Helpers::ConfirmAllowed<K>::typeCode, &value, Helpers::ConfirmAllowed<T>::typeCode);
		}
		// Room for count entries.
		void reserve(unsigned int count) { mHashtable.reserve(count); }
		// The value of the entry at index, to change in place; null past the table.
		Object* getValueForUpdate(unsigned int index) requires(std::is_same_v<V, Object>) { return mHashtable.getValueForUpdate(index); }

		// The stored value (for arrays the address of the array pointer); null when the
		// key is absent or the stored value is not a V.
		const V* getValue(const K& key) const
		{
			const Object* stored = mHashtable.getValue(Helpers::KeyToObject::get(key));
			if constexpr(std::is_same_v<V, Object>)
				return stored;
			else
			{
				using Traits = Helpers::ConfirmAllowed<V>;
				if(!stored || stored->getType() != Traits::typeCode || static_cast<unsigned int>(stored->getDimensions()) != Traits::dimensions || !stored->getData())
					return nullptr;
				if(Traits::typeCode == TypeCode::CUSTOM && stored->getCustomType() != Traits::customTypeCode)
					return nullptr;
				if constexpr(Traits::dimensions == 0)
				{
					if constexpr(Helpers::IsDictionary<V>::value)
						return dynamic_cast<const V*>(static_cast<const DictionaryBase*>(stored->getData()));
					else
						return static_cast<const V*>(stored->getData());
				}
				else
					return static_cast<const V*>(stored->getDataPointer());
			}
		}
		using DictionaryBase::getValue;
		bool contains(const K& key) const { return mHashtable.contains(Helpers::KeyToObject::get(key)); }
		using DictionaryBase::contains;

		const nByte* getKeyTypes() const override { return types().keys; }
		const nByte* getValueTypes() const override { return types().values; }
		const unsigned int* getValueDimensions() const override { return types().dimensions; }

		// Copies the entries; dictionary values (as read from the wire) become objects of
		// V's own dictionary class, level by level.
		DictionaryBase& assign(const DictionaryBase& toCopy) override
		{
			if(&toCopy == this)
				return *this;
			using Traits = Helpers::ConfirmAllowed<V>;
			if constexpr(Helpers::IsDictionary<typename Traits::Scalar>::value)
			{
				const Hashtable& source = toCopy.getHashtable();
				Hashtable table;
				for(unsigned int i = 0; i < source.getSize(); ++i)
				{
					const Object& value = source.getValues().getCArray()[i];
					if(value.getType() == TypeCode::DICTIONARY && static_cast<unsigned int>(value.getDimensions()) == Traits::dimensions)
						table.put(source.getKeys().getCArray()[i], ValueObject<V>(value));
					else
						table.put(source.getKeys().getCArray()[i], value);
				}
				mHashtable = static_cast<Hashtable&&>(table);
			}
			else
				mHashtable = toCopy.getHashtable();
			return *this;
		}

		bool equals(const DictionaryBase& other) const override { return DictionaryBase::equals(other); }

		DictionaryBase* cloneArray(unsigned int count) const override
		{
			Dictionary* block = MemoryManagement::allocateArray<Dictionary>(count);
			for(unsigned int i = 0; i < count; ++i)
				block[i].assign(this[i]);
			return block;
		}

		JString typeText() const override { return DictionaryBase::typeText(); }
	protected:
		bool valuesPrintTypes() const override { return true; }
	private:
		struct Types
		{
			nByte* keys;
			nByte* values;
			unsigned int* dimensions;
		};

		static const Types& types()
		{
			static const Types instance = [] {
				constexpr unsigned int levels = Helpers::DictionaryTypes<K, V>::levels();
				Types t {MemoryManagement::allocateArray<nByte>(levels), MemoryManagement::allocateArray<nByte>(levels), MemoryManagement::allocateArray<unsigned int>(levels)};
				Helpers::DictionaryTypes<K, V>::fill(t.keys, t.values, t.dimensions);
				return t;
			}();
			return instance;
		}
	};
}
