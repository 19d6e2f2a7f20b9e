// Realtime kit, common layer: the shared body of ValueObject<T> and KeyObject<T>.
#pragma once

#include <type_traits>

#include "MemoryManagement.h"
#include "Object.h"
#include "Helpers/ConfirmAllowed.h"

namespace RelayKit::Common::Helpers
{
	// A typed view on an Object: builds Objects of one type and reads them back.
	// ForKeys: KeyObject semantics (scalars only; convert checks the type code only).
	template<typename Etype, bool ForKeys>
	class TypedObject : public Object
	{
	protected:
		using Traits = ConfirmAllowed<Etype>;
		using Scalar = typename Traits::Scalar;
		static constexpr nByte TYPE = Traits::typeCode;
		static constexpr unsigned int DIMENSIONS = Traits::dimensions;
		static constexpr nByte CUSTOM = Traits::customTypeCode;
		static_assert(Traits::allowed, "type not allowed in a kit value");
		static_assert(!ForKeys || DIMENSIONS == 0, "keys are scalars");
	public:

		TypedObject(const TypedObject& toCopy) : Object(toCopy) {}

		// From a value (scalars; not for Object itself, which is taken as a view below).
		explicit TypedObject(const Scalar& data) requires(DIMENSIONS == 0 && !std::is_same_v<Scalar, Object>)
			: Object(&data, TYPE, CUSTOM, true)
		{
		}
		// From an array of size elements.
		TypedObject(const Scalar* data, int size) requires(DIMENSIONS == 1)
			: Object(data, TYPE, CUSTOM, size, true)
		{
		}
		// From nested arrays with the sizes of each dimension.
		TypedObject(const std::remove_pointer_t<Etype>* data, const short* sizes) requires(DIMENSIONS >= 2)
			: Object(data, TYPE, CUSTOM, DIMENSIONS, sizes, true)
		{
		}
		// From an Object through convert.
		template<typename P> requires std::is_base_of_v<Object, P>
		explicit TypedObject(const P* object) { convert(object); }
		explicit TypedObject(const Object& object) { convert(&object); }

		TypedObject& operator=(const TypedObject& toCopy) { assign(toCopy); return *this; }
		Object& operator=(const Object& toCopy) override { return assign(toCopy); }
		// Accepts an Object of this view's type code (deep-copied); ignores any other.
		Object& assign(const Object& toCopy) override
		{
			if(&toCopy != this && toCopy.getType() == TYPE && (TYPE != TypeCode::CUSTOM || toCopy.getCustomType() == CUSTOM))
			{
				Object::assign(toCopy);
				adoptDictionaryClass();
			}
			return *this;
		}

		// A copy of the value, or Etype's default when the type or shape does not match.
		// For arrays: a newly allocated deep copy of the nested blocks (level by level
		// freed with MemoryManagement::deallocateArray).
		Etype getDataCopy() const
		{
			if(!matches())
				return Etype {};
			if constexpr(DIMENSIONS == 0)
				return Etype(*static_cast<const Scalar*>(getData()));
			else
				return static_cast<Etype>(duplicateData());
		}

		// The address of the stored value (for arrays the address of the array pointer),
		// null when the type or shape does not match.
		Etype* getDataAddress() const
		{
			if(!matches())
				return nullptr;
			if constexpr(DIMENSIONS == 0)
				return static_cast<Etype*>(const_cast<void*>(getData()));
			else
				return static_cast<Etype*>(const_cast<void*>(getDataPointer()));
		}
	protected:
		TypedObject() = default;

		bool matches() const
		{
			return getType() == TYPE && static_cast<unsigned int>(getDimensions()) == DIMENSIONS && (TYPE != TypeCode::CUSTOM || getCustomType() == CUSTOM) && getData();
		}

		void convert(const Object* object)
		{
			clear();
			if(!object || object->getType() != TYPE || (TYPE == TypeCode::CUSTOM && object->getCustomType() != CUSTOM))
				return;
			if(!ForKeys && static_cast<unsigned int>(object->getDimensions()) != DIMENSIONS)
				return;
			Object::assign(*object);
			adoptDictionaryClass();
		}
	private:
		// Dictionaries read from the wire are DictionaryBase objects: a typed view on
		// dictionaries holds objects of its own class, assigned from them.
		void adoptDictionaryClass()
		{
			if constexpr(IsDictionary<Scalar>::value)
			{
				if(getType() == TypeCode::DICTIONARY && getMutableData())
					replaceData(rebuild(getMutableData(), static_cast<unsigned int>(getDimensions() ? getDimensions() : 1), 0));
			}
		}

		static void* rebuild(void* block, unsigned int levels, unsigned int level)
		{
			if constexpr(IsDictionary<Scalar>::value)
			{
				const unsigned int n = MemoryManagement::getArrayCount(block);
				if(level + 1 < levels)
				{
					void** pointers = static_cast<void**>(block);
					for(unsigned int i = 0; i < n; ++i)
						pointers[i] = rebuild(pointers[i], levels, level + 1);
					return block;
				}
				// (a dependent name: DictionaryBase is complete only where a dictionary view is used)
				using Base_ = std::conditional_t<sizeof(Scalar) != 0, DictionaryBase, DictionaryBase>;
				Base_* old = static_cast<Base_*>(block);
				if(!n || dynamic_cast<Scalar*>(old))
					return block;
				Scalar* fresh = MemoryManagement::allocateArray<Scalar>(n);
				for(unsigned int i = 0; i < n; ++i)
					fresh[i].assign(old[i]);
				MemoryManagement::deallocateArray(old);
				return fresh;
			}
			else
				return block;
		}
	};
}
