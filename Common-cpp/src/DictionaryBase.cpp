// Realtime kit, common layer: DictionaryBase and its type description.
#include "DictionaryBase.h"

#include <cstring>

#include "MemoryManagement.h"

namespace RelayKit::Common
{
	using namespace MemoryManagement;

	// ---- TypeInfo ----

	DictionaryBase::TypeInfo::TypeInfo(const nByte* keyTypes, const nByte* valueTypes, const unsigned int* valueDimensions, unsigned int levels)
		: mKeyTypes(allocateArray<nByte>(levels)), mValueTypes(allocateArray<nByte>(levels)), mValueDimensions(allocateArray<unsigned int>(levels))
	{
		// With no levels the source pointers may be null, so nothing is copied; the three arrays
		// still exist, each with a count of 0.
		if(levels)
		{
			std::memcpy(mKeyTypes, keyTypes, levels);
			std::memcpy(mValueTypes, valueTypes, levels);
			std::memcpy(mValueDimensions, valueDimensions, levels * sizeof(unsigned int));
		}
	}

	// Delegates to the constructor above, so the copy owns its own three arrays and both
	// destructors can free theirs.
	DictionaryBase::TypeInfo::TypeInfo(const TypeInfo& toCopy)
		: TypeInfo(toCopy.mKeyTypes, toCopy.mValueTypes, toCopy.mValueDimensions, toCopy.getLevels())
	{
	}

	DictionaryBase::TypeInfo::~TypeInfo()
	{
		deallocateArray(mKeyTypes);
		deallocateArray(mValueTypes);
		deallocateArray(mValueDimensions);
	}

	JString& DictionaryBase::TypeInfo::toString(JString& out, bool) const
	{
		out += L"{";
		for(unsigned int i = 0; i < getLevels(); ++i)
		{
			if(i)
				out += L", ";
			out += L"(";
			out += Object::getTypeName(mKeyTypes[i]);
			out += L", ";
			out += Object::getTypeName(mValueTypes[i]);
			out += L", ";
			out += mValueDimensions[i];
			out += L")";
		}
		return out += L"}";
	}

	// ---- DictionaryBase ----

	DictionaryBase::DictionaryBase() : mpTypeInfo(nullptr) {}

	DictionaryBase::DictionaryBase(const nByte* keyTypes, const nByte* valueTypes, const unsigned int* valueDimensions, unsigned int levels)
		: mpTypeInfo(allocate<TypeInfo>(keyTypes, valueTypes, valueDimensions, levels))
	{
	}

	// The type description is copied deeply, as each dictionary frees its own in the destructor.
	// An untyped source gives an untyped copy.
	DictionaryBase::DictionaryBase(const DictionaryBase& toCopy)
		: Base(toCopy), mHashtable(toCopy.mHashtable), mpTypeInfo(toCopy.mpTypeInfo ? allocate<TypeInfo>(*toCopy.mpTypeInfo) : nullptr)
	{
	}

	DictionaryBase::~DictionaryBase()
	{
		deallocate(mpTypeInfo);
	}

	const nByte* DictionaryBase::getKeyTypes() const
	{
		return mpTypeInfo ? mpTypeInfo->getKeyTypes() : nullptr;
	}

	const nByte* DictionaryBase::getValueTypes() const
	{
		return mpTypeInfo ? mpTypeInfo->getValueTypes() : nullptr;
	}

	const unsigned int* DictionaryBase::getValueDimensions() const
	{
		return mpTypeInfo ? mpTypeInfo->getValueDimensions() : nullptr;
	}

	// The count stored in front of the key type array is the level count. Without a description
	// getKeyTypes returns null, which getArrayCount turns into 0.
	unsigned int DictionaryBase::getLevels() const
	{
		return getArrayCount(getKeyTypes());
	}

	// Takes over the source's type description along with its entries, so the target's earlier key
	// and value types are lost. If the source has no description, neither has the target
	// afterwards.
	DictionaryBase& DictionaryBase::assign(const DictionaryBase& toCopy)
	{
		if(&toCopy == this)
			return *this;
		mHashtable = toCopy.mHashtable;
		TypeInfo* info = nullptr;
		if(const nByte* keys = toCopy.getKeyTypes())
			info = allocate<TypeInfo>(keys, toCopy.getValueTypes(), toCopy.getValueDimensions(), getArrayCount(keys));
		deallocate(mpTypeInfo);
		mpTypeInfo = info;
		return *this;
	}

	// Only the entries count; two dictionaries with different type descriptions can still be
	// equal, for example when both are empty.
	bool DictionaryBase::equals(const DictionaryBase& other) const
	{
		return mHashtable == other.mHashtable;
	}

	// Must be called on the first of at least count adjacent dictionaries. Stepping with this[i]
	// uses the size of DictionaryBase, so a subclass stored in such an array must not add data
	// members. The caller owns the returned block.
	DictionaryBase* DictionaryBase::cloneArray(unsigned int count) const
	{
		DictionaryBase* block = allocateArray<DictionaryBase>(count);
		for(unsigned int i = 0; i < count; ++i)
			block[i].assign(this[i]);
		return block;
	}

	namespace
	{
		// Writes one level and recurses into the next while the value is itself a dictionary. With
		// keys {i, i}, values {D, i} and dimensions {0, 1}, level 0 writes "int, " and the name of
		// D, then level 1 adds "<int, int*>".
		void levelText(JString& out, const nByte* keys, const nByte* values, const unsigned int* dimensions, unsigned int levels, unsigned int level)
		{
			out += Object::getTypeName(keys[level]);
			out += L", ";
			out += Object::getTypeName(values[level]);
			for(unsigned int d = 0; d < dimensions[level]; ++d)
				out += L"*";
			// The second test stops the recursion at the end of the arrays when the innermost
			// value is a dictionary whose own types are not described.
			if(values[level] == TypeCode::DICTIONARY && level + 1 < levels)
			{
				out += L"<";
				levelText(out, keys, values, dimensions, levels, level + 1);
				out += L">";
			}
		}
	}

	JString DictionaryBase::typeText() const
	{
		const nByte* keys = getKeyTypes();
		if(!keys || !getArrayCount(keys))
			return JString(L"(Dictionary)");
		JString out(L"(Dictionary<");
		levelText(out, keys, getValueTypes(), getValueDimensions(), getArrayCount(keys), 0);
		return out += L">)";
	}

	JString& DictionaryBase::toString(JString& out, bool withTypes) const
	{
		// Keys are printed without types whatever the caller asks; values show theirs only if
		// valuesPrintTypes() agrees.
		return mHashtable.toString(out, false, withTypes && valuesPrintTypes());
	}
}
