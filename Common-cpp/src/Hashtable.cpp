// Realtime kit, common layer: Hashtable.
#include "Hashtable.h"

namespace RelayKit::Common
{
	namespace Helpers
	{
		void logIndexOutOfBounds()
		{
			Base::getLogger().log(DebugLevel::ERRORS, L"Common-cpp/inc/JVector", "verifyIndex", true, 566, L"JVector: Index Out Of Bounds");
		}
	}

	// Keys and values sit in two parallel vectors: the value of mKeys[i] is mValues[i]. Every
	// change must therefore touch both vectors at the same index, or all later pairs shift.
	Hashtable::Hashtable() : mKeys(40, 10), mValues(40, 10) {}

	Hashtable::Hashtable(const Hashtable& toCopy) : Base(toCopy), mKeys(toCopy.mKeys), mValues(toCopy.mValues) {}

	Hashtable::~Hashtable() = default;

	Hashtable& Hashtable::operator=(const Hashtable& toCopy)
	{
		if(this != &toCopy)
		{
			mKeys = toCopy.mKeys;
			mValues = toCopy.mValues;
		}
		return *this;
	}

	// A linear search, so each lookup costs time in proportion to the size. A null Object equals
	// nothing and is never found.
	int Hashtable::indexOf(const Object& key) const
	{
		const Object* keys = mKeys.getCArray();
		for(unsigned int i = 0, n = mKeys.getSize(); i < n; ++i)
			if(keys[i] == key)
				return static_cast<int>(i);
		return -1;
	}

	void Hashtable::put(const Object& key, const Object& value)
	{
		if(key.getType() == TypeCode::EG_NULL)
			return;
		const int index = indexOf(key);
		if(index >= 0)
		{
			// Both copies are made before anything is overwritten, because key or value may refer
			// to an element of this very table.
			Object keyCopy(key);
			Object valueCopy(value);
			mKeys[static_cast<unsigned int>(index)] = static_cast<Object&&>(keyCopy);
			mValues[static_cast<unsigned int>(index)] = static_cast<Object&&>(valueCopy);
			return;
		}
		mKeys.addElement(key);
		mValues.addElement(value);
	}

	// Takes over the contents of both arguments, except for a null key, when it returns before
	// moving either.
	void Hashtable::put(Object&& key, Object&& value)
	{
		if(key.getType() == TypeCode::EG_NULL)
			return;
		const int index = indexOf(key);
		if(index >= 0)
		{
			mKeys[static_cast<unsigned int>(index)] = static_cast<Object&&>(key);
			mValues[static_cast<unsigned int>(index)] = static_cast<Object&&>(value);
			return;
		}
		mKeys.addElement(static_cast<Object&&>(key));
		mValues.addElement(static_cast<Object&&>(value));
	}

	// Skips the search that put makes, so the caller must know the key is new. A duplicate would
	// be stored as a second pair that getValue never reaches, since indexOf stops at the first
	// match.
	void Hashtable::append(Object&& key, Object&& value)
	{
		if(key.getType() == TypeCode::EG_NULL)
			return;
		mKeys.addElement(static_cast<Object&&>(key));
		mValues.addElement(static_cast<Object&&>(value));
	}

	void Hashtable::appendScalar(const void* key, nByte keyType, const void* value, nByte valueType)
	{
		if(keyType == TypeCode::EG_NULL)
			return;
		// Builds each Object in place as a scalar with custom type 0. The final true asks for a
		// copy, so the caller keeps ownership of the data.
		mKeys.emplaceElement(key, keyType, static_cast<nByte>(0), true);
		mValues.emplaceElement(value, valueType, static_cast<nByte>(0), true);
	}

	void Hashtable::reserve(unsigned int count)
	{
		mKeys.ensureCapacity(count);
		mValues.ensureCapacity(count);
	}

	// Entries whose key already exists are overwritten at their old position; new ones go to the
	// end in the other table's order.
	void Hashtable::putAll(const Hashtable& other)
	{
		if(&other == this)
			return;
		for(unsigned int i = 0; i < other.getSize(); ++i)
			put(other.mKeys.getCArray()[i], other.mValues.getCArray()[i]);
	}

	// The result points into mValues, so use it before the table changes; adding an entry may move
	// the elements. Null means the key is missing, whereas a stored null value gives a non-null
	// pointer.
	const Object* Hashtable::getValue(const Object& key) const
	{
		const int index = indexOf(key);
		return index >= 0 ? mValues.getCArray() + index : nullptr;
	}

	const Object& Hashtable::getKeyAt(unsigned int index) const
	{
		return mKeys.getElementAt(index);
	}

	const Object& Hashtable::getValueAt(unsigned int index) const
	{
		return mValues.getElementAt(index);
	}

	// Looks up each key in the other table, so order does not matter: {1=5, 2=6} equals {2=6,
	// 1=5}. Because a null Object equals nothing, a table holding a null value is not even equal
	// to itself.
	bool Hashtable::operator==(const Hashtable& other) const
	{
		if(getSize() != other.getSize())
			return false;
		for(unsigned int i = 0; i < getSize(); ++i)
		{
			const Object* mine = mValues.getCArray() + i;
			const Object* theirs = other.getValue(mKeys.getCArray()[i]);
			if(!theirs || *mine != *theirs)
				return false;
		}
		return true;
	}

	JString& Hashtable::toString(JString& out, bool withTypes) const
	{
		return toString(out, withTypes, withTypes);
	}

	// Appends pairs in storage order, such as "{k=v, k=v}". Keys and values have separate type
	// switches so that DictionaryBase can leave key types out.
	JString& Hashtable::toString(JString& out, bool keysWithTypes, bool valuesWithTypes) const
	{
		out += L"{";
		for(unsigned int i = 0; i < getSize(); ++i)
		{
			if(i)
				out += L", ";
			mKeys.getCArray()[i].toString(out, keysWithTypes);
			out += L"=";
			mValues.getCArray()[i].toString(out, valuesWithTypes);
		}
		return out += L"}";
	}
}
