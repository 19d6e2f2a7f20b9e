// Realtime kit, common layer: the dictionary with its nested type description.
#pragma once

#include "Base.h"
#include "Hashtable.h"

namespace RelayKit::Common
{
	// Entries in an embedded Hashtable, plus the type description: one entry per nesting
	// level of key type codes, value type codes and value dimension counts ('z' for an
	// untyped side). A typed Dictionary<K,V> answers its types from static arrays; a
	// DictionaryBase built from received bytes keeps them in a TypeInfo.
	class DictionaryBase : public Base
	{
	public:
		using ToString::toString;

		class TypeInfo : public Base
		{
		public:
			using ToString::toString;

			TypeInfo(const nByte* keyTypes, const nByte* valueTypes, const unsigned int* valueDimensions, unsigned int levels);
			TypeInfo(const TypeInfo& toCopy);
			TypeInfo& operator=(const TypeInfo&) = delete;
			~TypeInfo() override;

			const nByte* getKeyTypes() const { return mKeyTypes; }
			const nByte* getValueTypes() const { return mValueTypes; }
			const unsigned int* getValueDimensions() const { return mValueDimensions; }
			unsigned int getLevels() const { return MemoryManagement::getArrayCount(mKeyTypes); }

			JString& toString(JString& out, bool withTypes = false) const override;
		private:
			nByte* mKeyTypes;
			nByte* mValueTypes;
			unsigned int* mValueDimensions;
		};

		DictionaryBase();
		// A dictionary described by a TypeInfo (as read from the wire).
		DictionaryBase(const nByte* keyTypes, const nByte* valueTypes, const unsigned int* valueDimensions, unsigned int levels);
		DictionaryBase(const DictionaryBase& toCopy);
		~DictionaryBase() override;
		DictionaryBase& operator=(const DictionaryBase& toCopy) { return assign(toCopy); }

		// Type arrays: one entry per level (null when this dictionary has no description).
		virtual const nByte* getKeyTypes() const;
		virtual const nByte* getValueTypes() const;
		virtual const unsigned int* getValueDimensions() const;
		// Copies the entries; a DictionaryBase also takes over the other's type description.
		virtual DictionaryBase& assign(const DictionaryBase& toCopy);
		// Equality of the embedded tables: a virtual equals behind symmetric non-member
		// operators, so C++20's reversed operands stay unambiguous.
		virtual bool equals(const DictionaryBase& other) const;
		friend bool operator==(const DictionaryBase& a, const DictionaryBase& b) { return a.equals(b); }
		friend bool operator!=(const DictionaryBase& a, const DictionaryBase& b) { return !a.equals(b); }
		// A new array block of count dictionaries of this class, each assigned from this
		// one's consecutive neighbours (this is the first element of an array of count).
		virtual DictionaryBase* cloneArray(unsigned int count) const;

		// Levels of the type description (1 + the number of leading 'D' value types).
		unsigned int getLevels() const;

		void put(const Object& key, const Object& value) { mHashtable.put(key, value); }
		void put(Object&& key, Object&& value) { mHashtable.put(static_cast<Object&&>(key), static_cast<Object&&>(value)); }
		const Object* getValue(const Object& key) const { return mHashtable.getValue(key); }
		bool contains(const Object& key) const { return mHashtable.contains(key); }
		unsigned int getSize() const { return mHashtable.getSize(); }
		const Hashtable& getHashtable() const { return mHashtable; }
		const TypeInfo* getTypeInfo() const { return mpTypeInfo; }

		JString typeText() const override;
		JString& toString(JString& out, bool withTypes = false) const override;
	protected:
		// Whether the values print their types when asked (Dictionary<K,V>: yes; a
		// DictionaryBase with a TypeInfo: no).
		virtual bool valuesPrintTypes() const { return mpTypeInfo == nullptr; }

		Hashtable mHashtable;
		TypeInfo* mpTypeInfo;
	};
}
