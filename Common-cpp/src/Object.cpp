// Realtime kit, common layer: Object, the tagged value.
#include "Object.h"

#include <climits>
#include <cstring>

#include "CustomType.h"
#include "Dictionary.h"
#include "Hashtable.h"
#include "Helpers/ValueHelpers.h"
#include "MemoryManagement.h"

namespace RelayKit::Common
{
	using namespace MemoryManagement;
	namespace V = Helpers::Values;

	namespace
	{
		void logUnsupported(const char* function, unsigned int line)
		{
			Base::getLogger().log(DebugLevel::ERRORS, L"Common-cpp/src/Object", function, true, line, L"Error: unsupported type");
		}

		void logRefused(unsigned int line, const wchar_t* what)
		{
			Base::getLogger().log(DebugLevel::ERRORS, L"Common-cpp/src/Object", "set", true, line, L"%ls: the Object is null", what);
		}
	}

	namespace Helpers::Values
	{
		std::size_t elementSize(nByte type, nByte customType)
		{
			if(type == TypeCode::CUSTOM)
			{
				const CustomTypeFactoryBase* factory = CustomTypeBase::getFactory(customType);
				return factory ? factory->sizeOf() : 0;
			}
			// This test has to come before dispatch, whose default case would answer an unknown
			// type with the size of Object.
			if(!isKnownType(type))
				return 0;
			return dispatch(type, [](auto tag) { return sizeof(typename decltype(tag)::type); });
		}

		void* allocateLeaf(nByte type, nByte customType, unsigned int n)
		{
			if(type == TypeCode::CUSTOM)
			{
				const CustomTypeFactoryBase* factory = CustomTypeBase::checkType(customType);
				return factory ? factory->create(n) : nullptr;
			}
			// Callers must pass a known type: dispatch would turn an unknown code into an array of
			// Object.
			return dispatch(type, [n](auto tag) -> void* { return allocateArray<typename decltype(tag)::type>(n); });
		}

		void* copyLeaf(nByte type, nByte customType, const void* src, unsigned int n)
		{
			if(type == TypeCode::CUSTOM)
			{
				const CustomTypeFactoryBase* factory = CustomTypeBase::checkType(customType);
				if(!factory)
					return nullptr;
				void* block = factory->create(n);
				// Elements are reached through at(), since the factory alone knows the real class
				// and so the stride. create(n) has already built the targets, and copy() takes the
				// source first.
				for(unsigned int i = 0; i < n; ++i)
					factory->copy(*factory->at(src, i), *factory->at(block, i));
				return block;
			}
			if(type == TypeCode::DICTIONARY)
			{
				// cloneArray is called on the first source element. With n == 0 there is none, so
				// the empty block is made directly.
				if(!n)
					return allocateArray<DictionaryBase>(0);
				return static_cast<const DictionaryBase*>(src)->cloneArray(n);
			}
			return dispatch(type, [src, n](auto tag) -> void* {
				using T = typename decltype(tag)::type;
				// Class elements are built by allocateArray and then assigned one at a time, so
				// their own operator= duplicates what they hold. A byte copy would leave two
				// JStrings owning one buffer.
				if constexpr(std::is_class_v<T>)
				{
					T* block = allocateArray<T>(n);
					for(unsigned int i = 0; i < n; ++i)
						block[i] = static_cast<const T*>(src)[i];
					return block;
				}
				else
				{
					// Plain values need no construction, so the array block is laid out by hand:
					// room for the prefix, then the elements. Three 4-byte ints take 12 bytes plus
					// the prefix. The count must be written, because destroyLeaf later gives the
					// block to deallocateArray.
					unsigned char* raw = static_cast<unsigned char*>(allocateBytes(n * sizeof(T) + Internal::ARRAY_PREFIX_SIZE));
					T* block = reinterpret_cast<T*>(raw + Internal::ARRAY_PREFIX_SIZE);
					Internal::arrayCountWord(block) = n;
					if(n)
						std::memcpy(static_cast<void*>(block), src, n * sizeof(T));
					return block;
				}
			});
		}

		void destroyLeaf(nByte type, nByte customType, void* block)
		{
			if(!block)
				return;
			if(type == TypeCode::CUSTOM)
			{
				if(const CustomTypeFactoryBase* factory = CustomTypeBase::checkType(customType))
					factory->destroy(block);
				else if(!getArrayCount(block))
					deallocateArray(static_cast<nByte*>(block));
				return;
			}
			// type must be the one the block was made with, as it selects the element class whose
			// destructors run.
			dispatch(type, [block](auto tag) { deallocateArray(static_cast<typename decltype(tag)::type*>(block)); });
		}

		void releaseTree(nByte type, nByte customType, void* block, unsigned int levels, unsigned int level)
		{
			if(!block)
				return;
			// Levels before the last are arrays of pointers; the last holds the elements. With
			// levels == 3, levels 0 and 1 are pointer blocks and level 2 goes to destroyLeaf.
			if(level + 1 >= levels)
			{
				destroyLeaf(type, customType, block);
				return;
			}
			void** pointers = static_cast<void**>(block);
			// The number of children comes from the block itself and not from a list of sizes, so
			// the block must be a kit array. Children are released before the pointers that lead
			// to them, and a null child is skipped by the test at the top.
			for(unsigned int i = getArrayCount(block); i > 0; --i)
				releaseTree(type, customType, pointers[i - 1], levels, level + 1);
			deallocateArray(pointers);
		}
	}

	namespace
	{
		// Shape of an Object: sizes of levels 0..levels-1 (a scalar of an owned type is one level of 1).
		struct Shape
		{
			// Held by reference: a Shape must not outlive its Object, and its answers change with
			// it.
			const Object& object;
			unsigned int levels() const { return object.getDimensions() ? static_cast<unsigned int>(object.getDimensions()) : 1u; }
			unsigned int size(unsigned int level) const { return object.getDimensions() ? object.getElementCount(level) : 1u; }
		};

		// Copies depth first. ok is shared by the whole recursion: the first leaf that cannot be
		// copied sets it to false, the loops above stop, and the unfinished tree is still
		// returned. The caller then has to release it, as setValue does through clear() and
		// duplicateData through releaseTree.
		void* copyTree(nByte type, nByte customType, const void* src, const unsigned int* sizes, unsigned int levels, unsigned int level, bool& ok)
		{
			if(level + 1 >= levels)
			{
				void* leaf = V::copyLeaf(type, customType, src, sizes[level]);
				if(!leaf)
					ok = false;
				return leaf;
			}
			void** block = allocateArray<void*>(sizes[level]);
			for(unsigned int i = 0; i < sizes[level] && ok; ++i)
				block[i] = copyTree(type, customType, static_cast<const void* const*>(src)[i], sizes, levels, level + 1, ok);
			return block;
		}

		// Element-wise equality of two arrays of n values of one type.
		template<typename T>
		bool allEqual(const void* a, const void* b, unsigned int n)
		{
			// Uses the == of T. For float and double this makes 0.0 equal to -0.0 and NaN unequal
			// to itself, which a byte comparison would not do.
			for(unsigned int i = 0; i < n; ++i)
				if(!(static_cast<const T*>(a)[i] == static_cast<const T*>(b)[i]))
					return false;
			return true;
		}

		bool compareElements(nByte type, nByte customType, const void* a, const void* b, unsigned int n)
		{
			switch(type)
			{
			case TypeCode::FLOAT:
				return allEqual<float>(a, b, n);
			case TypeCode::DOUBLE:
				return allEqual<double>(a, b, n);
			case TypeCode::BOOLEAN:
				return allEqual<bool>(a, b, n);
			case TypeCode::BYTE: case TypeCode::SHORT: case TypeCode::INTEGER: case TypeCode::LONG:
				// Equal integers have equal bytes, so the block is compared in one call: four
				// 4-byte ints are a memcmp of 16 bytes. An empty block returns before the pointers
				// are used.
				return !n || std::memcmp(a, b, n * V::elementSize(type, 0)) == 0;
			case TypeCode::STRING:
				return allEqual<JString>(a, b, n);
			case TypeCode::HASHTABLE:
				return allEqual<Hashtable>(a, b, n);
			case TypeCode::OBJECT:
				return allEqual<Object>(a, b, n);
			case TypeCode::DICTIONARY:
				return allEqual<DictionaryBase>(a, b, n);
			case TypeCode::CUSTOM:
			{
				const CustomTypeFactoryBase* factory = CustomTypeBase::checkType(customType);
				if(!factory)
					return false;
				for(unsigned int i = 0; i < n; ++i)
					if(!factory->at(a, i)->compare(*factory->at(b, i)))
						return false;
				return true;
			}
			default:
				logUnsupported("compareHelper", 0);
				return false;
			}
		}

		bool compareTree(nByte type, nByte customType, const void* a, const void* b, const Shape& shape, unsigned int level)
		{
			// Both trees are walked by the sizes of one Object, so they must have the same shape;
			// equals checks that before the call. An empty level compares as equal.
			if(level + 1 >= shape.levels())
				return compareElements(type, customType, a, b, shape.size(level));
			for(unsigned int i = 0; i < shape.size(level); ++i)
				if(!compareTree(type, customType, static_cast<const void* const*>(a)[i], static_cast<const void* const*>(b)[i], shape, level + 1))
					return false;
			return true;
		}

		void elementToString(JString& out, nByte type, nByte customType, const void* block, unsigned int i, bool withTypes)
		{
			switch(type)
			{
			case TypeCode::BYTE: out += static_cast<const nByte*>(block)[i]; break;
			case TypeCode::BOOLEAN: out += static_cast<const bool*>(block)[i]; break;
			case TypeCode::SHORT: out += static_cast<const short*>(block)[i]; break;
			case TypeCode::INTEGER: out += static_cast<const int*>(block)[i]; break;
			case TypeCode::LONG: out += static_cast<const int64*>(block)[i]; break;
			case TypeCode::FLOAT: out += static_cast<const float*>(block)[i]; break;
			case TypeCode::DOUBLE: out += static_cast<const double*>(block)[i]; break;
			case TypeCode::STRING: static_cast<const JString*>(block)[i].toString(out, withTypes); break;
			case TypeCode::HASHTABLE: static_cast<const Hashtable*>(block)[i].toString(out, withTypes); break;
			case TypeCode::DICTIONARY: static_cast<const DictionaryBase*>(block)[i].toString(out, withTypes); break;
			case TypeCode::OBJECT:
			{
				const Object& element = static_cast<const Object*>(block)[i];
				// An element of an enclosing array prints without its own type prefix.
				if(element.getType() == TypeCode::EG_NULL)
					out += L"NULL";
				else
				{
					JString text;
					element.toString(text, withTypes);
					if(withTypes)
					{
						// Cuts the element's type up to the first closing bracket: "(int)5" has
						// close = 4, and substring(5) leaves "5". Brackets inside a string value
						// are kept, since the type stands before them.
						const int close = text.indexOf(L')');
						if(text.length() && text.cstr()[0] == L'(' && close > 0)
							text = text.substring(static_cast<unsigned int>(close) + 1);
					}
					out += text;
				}
				break;
			}
			case TypeCode::CUSTOM:
				if(const CustomTypeFactoryBase* factory = CustomTypeBase::checkType(customType))
					factory->at(block, i)->toString(out, withTypes);
				break;
			default:
				out += L"Error: unsupported type";
				logUnsupported("toStringHelper", 0);
			}
		}

		// Writes one pair of brackets per block, so a 2 x 2 int array reads [[1, 2], [3, 4]] and
		// an empty block reads []. Text is appended to out throughout the recursion.
		void treeToString(JString& out, nByte type, nByte customType, const void* block, const Shape& shape, unsigned int level, bool withTypes)
		{
			out += L"[";
			const unsigned int n = shape.size(level);
			for(unsigned int i = 0; i < n; ++i)
			{
				if(i)
					out += L", ";
				if(level + 1 >= shape.levels())
					elementToString(out, type, customType, block, i, withTypes);
				else
					treeToString(out, type, customType, static_cast<const void* const*>(block)[i], shape, level + 1, withTypes);
			}
			out += L"]";
		}

		const void* firstLeaf(const void* block, const Shape& shape)
		{
			// Follows entry 0 of each pointer level; an empty level has none, so the result is
			// null. A leaf without elements is returned as it is, so the caller must check its
			// count before using element 0.
			for(unsigned int level = 0; block && level + 1 < shape.levels(); ++level)
			{
				if(!shape.size(level))
					return nullptr;
				block = static_cast<const void* const*>(block)[0];
			}
			return block;
		}
	}

	// ---- construction, copy, release ----

	Object::Object() : mInline {}, mData(nullptr), mSize(0), mSizes(nullptr), mType(TypeCode::EG_NULL), mCustomType(0), mDimensions(0) {}

	Object::Object(const void* data, nByte type, nByte customType, bool makeCopy) : Object()
	{
		setValue(data, type, customType, 0, nullptr, makeCopy);  // null already: nothing to clear
	}

	Object::Object(const void* data, nByte type, nByte customType, int size, bool makeCopy) : Object()
	{
		set(data, type, customType, size, makeCopy);
	}

	Object::Object(const void* data, nByte type, nByte customType, unsigned int dimensions, const short* sizes, bool makeCopy) : Object()
	{
		set(data, type, customType, dimensions, sizes, makeCopy);
	}

	Object::Object(const Object& toCopy) : Base(toCopy), mInline {}, mData(nullptr), mSize(0), mSizes(nullptr), mType(TypeCode::EG_NULL), mCustomType(0), mDimensions(0)
	{
		// The members are set to the null state first because copyFrom ends in setValue, which
		// requires a null Object. If a custom type cannot be copied, the new Object stays null.
		copyFrom(toCopy);
	}

	Object::Object(Object&& toMove) noexcept
		: Base(toMove), mInline(toMove.mInline), mData(toMove.mData), mSize(toMove.mSize), mSizes(toMove.mSizes), mType(toMove.mType), mCustomType(toMove.mCustomType), mDimensions(toMove.mDimensions)
	{
		// The blocks now belong to this Object. The source becomes a null Object, so its
		// destructor does not release them a second time.
		toMove.mData = nullptr;
		toMove.mSizes = nullptr;
		toMove.mSize = 0;
		toMove.mType = TypeCode::EG_NULL;
		toMove.mCustomType = 0;
		toMove.mDimensions = 0;
	}

	Object::~Object()
	{
		clear();
	}

	Object& Object::operator=(const Object& toCopy)
	{
		return assign(toCopy);
	}

	Object& Object::assign(const Object& toCopy)
	{
		if(this != &toCopy)
		{
			Object copy(toCopy); // safe when toCopy lives inside this Object's value
			*this = static_cast<Object&&>(copy);
		}
		return *this;
	}

	Object& Object::operator=(Object&& toMove) noexcept
	{
		if(this != &toMove)
		{
			// The old value is released before toMove is read, so toMove must not be part of it.
			// assign keeps to this by moving from a local copy.
			clear();
			mInline = toMove.mInline;
			mData = toMove.mData;
			mSize = toMove.mSize;
			mSizes = toMove.mSizes;
			mType = toMove.mType;
			mCustomType = toMove.mCustomType;
			mDimensions = toMove.mDimensions;
			toMove.mData = nullptr;
			toMove.mSizes = nullptr;
			toMove.mSize = 0;
			toMove.mType = TypeCode::EG_NULL;
			toMove.mCustomType = 0;
			toMove.mDimensions = 0;
		}
		return *this;
	}

	void Object::clear()
	{
		// Has to come before the members are reset, because releaseTree finds its way by type,
		// custom type and number of dimensions. A single owned value is a tree of one level.
		// Blocks taken over with makeCopy == false are released here as well.
		if(mData)
			V::releaseTree(mType, mCustomType, mData, mDimensions ? static_cast<unsigned int>(mDimensions) : 1u, 0);
		deallocateArray(mSizes);
		mData = nullptr;
		mSizes = nullptr;
		mSize = 0;
		mInline.l = 0;
		mType = TypeCode::EG_NULL;
		mCustomType = 0;
		mDimensions = 0;
	}

	void Object::copyFrom(const Object& other)
	{
		if(other.mType == TypeCode::EG_NULL)
			return;
		if(other.mDimensions == 0)
		{
			// Inline scalars keep their value in mInline and have no block, so the source address
			// depends on the type.
			setValue(V::isInlineType(other.mType) ? static_cast<const void*>(&other.mInline) : other.mData, other.mType, other.mCustomType, 0, nullptr, true);
			return;
		}
		const unsigned int dimensions = static_cast<unsigned int>(other.mDimensions);
		// Up to 8 dimensions need no allocation. The counts are unsigned int because a
		// one-dimensional byte array can be longer than a short can express.
		unsigned int sizesBuffer[8];
		unsigned int* sizes = dimensions <= 8 ? sizesBuffer : allocateArray<unsigned int>(dimensions);
		for(unsigned int d = 0; d < dimensions; ++d)
			sizes[d] = other.getElementCount(d);
		setValue(other.mData, other.mType, other.mCustomType, dimensions, sizes, true);
		if(sizes != sizesBuffer)
			deallocateArray(sizes);
	}

	void Object::set(const void* data, nByte type, nByte customType, bool makeCopy)
	{
		// The old value goes first, so data must not point into it. If setValue then refuses the
		// arguments, the Object stays null and does not get its earlier value back.
		clear();
		setValue(data, type, customType, 0, nullptr, makeCopy);
	}

	void Object::set(const void* data, nByte type, nByte customType, int size, bool makeCopy)
	{
		clear();
		if(size < 0)
		{
			logRefused(__LINE__, L"negative array size");
			return;
		}
		const unsigned int sizes[1] = {static_cast<unsigned int>(size)};
		setValue(data, type, customType, 1, sizes, makeCopy);
	}

	void Object::set(const void* data, nByte type, nByte customType, unsigned int dimensions, const short* sizes, bool makeCopy)
	{
		clear();
		if(dimensions == 0)
		{
			setValue(data, type, customType, 0, nullptr, makeCopy);
			return;
		}
		if(!sizes)
		{
			logRefused(__LINE__, L"no array sizes");
			return;
		}
		unsigned int sizesBuffer[8];
		unsigned int* converted = dimensions <= 8 ? sizesBuffer : allocateArray<unsigned int>(dimensions);
		bool valid = true;
		for(unsigned int d = 0; d < dimensions; ++d)
		{
			// The sign is tested before the conversion, since -1 would become 4294967295 as
			// unsigned int. One negative entry refuses the whole array, and the 0 put in its place
			// is not used.
			if(sizes[d] < 0)
				valid = false;
			converted[d] = static_cast<unsigned int>(sizes[d] < 0 ? 0 : sizes[d]);
		}
		if(valid)
			setValue(data, type, customType, dimensions, converted, makeCopy);
		else
			logRefused(__LINE__, L"negative array size");
		if(converted != sizesBuffer)
			deallocateArray(converted);
	}

	void Object::setValue(const void* data, nByte type, nByte customType, unsigned int dimensions, const unsigned int* sizes, bool makeCopy)
	{
		// Precondition: this Object is null (cleared).
		if(type == TypeCode::EG_NULL)
			return;
		if(!V::isKnownType(type))
		{
			logUnsupported("set", __LINE__);
			return;
		}
		if(dimensions > INT_MAX)
			return;
		// sizes is null for a scalar, so dimensions is tested first. An array whose first size is
		// 0 may come without data; it keeps its type and dimensions but has no block.
		if(!data && (dimensions == 0 || sizes[0] != 0))
			return; // inconsistent arguments: null, silently
		for(unsigned int d = 0; d < dimensions; ++d)
		{
			// A one-dimensional byte array has its count in mSize and may reach INT_MAX. Other
			// arrays are held to the range of short: 40000 bytes are accepted, while 40000 ints or
			// a byte array of 2 x 40000 are refused.
			const bool fullWord = type == TypeCode::BYTE && dimensions == 1;
			if(!fullWord && sizes[d] > MAX_SHORT_COUNT)
			{
				logRefused(__LINE__, L"array dimension above 32767 elements");
				return;
			}
			if(fullWord && sizes[d] > static_cast<unsigned int>(INT_MAX))
			{
				logRefused(__LINE__, L"byte array above 2^31-1 elements");
				return;
			}
		}

		// These members are set before the data is copied, so that clear() can release an
		// unfinished tree with them if the copy fails.
		mType = type;
		mCustomType = type == TypeCode::CUSTOM ? customType : 0;
		mDimensions = static_cast<int>(dimensions);
		if(dimensions == 0)
			mSize = 1;
		else if(dimensions == 1)
			mSize = sizes[0];
		else
		{
			mSize = sizes[0];
			// A list of sizes is kept from two dimensions on; below that mSizes stays null, which
			// getSizes uses to tell the cases apart. The limit check above ensures that the cast
			// to short loses nothing.
			mSizes = allocateArray<short>(dimensions);
			for(unsigned int d = 0; d < dimensions; ++d)
				mSizes[d] = static_cast<short>(sizes[d]);
		}

		// Inline scalars are read by value whatever makeCopy says, so even with makeCopy == false
		// the caller keeps its memory.
		if(dimensions == 0 && V::isInlineType(type))
		{
			switch(type)
			{
			case TypeCode::BYTE: mInline.b = *static_cast<const nByte*>(data); break;
			case TypeCode::BOOLEAN: mInline.o = *static_cast<const bool*>(data); break;
			case TypeCode::SHORT: mInline.k = *static_cast<const short*>(data); break;
			case TypeCode::INTEGER: mInline.i = *static_cast<const int*>(data); break;
			case TypeCode::LONG: mInline.l = *static_cast<const int64*>(data); break;
			case TypeCode::FLOAT: mInline.f = *static_cast<const float*>(data); break;
			case TypeCode::DOUBLE: mInline.d = *static_cast<const double*>(data); break;
			default: break;
			}
			return;
		}
		if(!data)
			return; // an array without data (size 0)
		if(!makeCopy)
		{
			// Ownership passes to this Object, and clear() will free the whole tree. The blocks
			// must have the form that copyTree builds, a single owned value being an array of one,
			// and the caller must not release them.
			mData = const_cast<void*>(data);
			return;
		}
		const unsigned int one[1] = {1};
		bool ok = true;
		// A scalar of an owned type is copied as an array of one, the form clear() releases. The
		// result is stored even when ok is false, so that clear() can reach it.
		mData = copyTree(type, mCustomType, data, dimensions ? sizes : one, dimensions ? dimensions : 1, 0, ok);
		if(!ok)
			clear(); // an unregistered custom type: logged by the registry
	}

	// ---- access ----

	const short* Object::getSizes() const
	{
		// With fewer than two dimensions the pointer leads to a single short inside this Object,
		// so index 0 is the one entry that may be read.
		return mSizes ? mSizes : &mSizeAsShort;
	}

	unsigned int Object::getElementCount(unsigned int dimension) const
	{
		// A scalar counts as one element and a null Object as none. Asking for a dimension that
		// the array does not have gives 0.
		if(mDimensions == 0)
			return mType == TypeCode::EG_NULL ? 0 : 1;
		if(dimension >= static_cast<unsigned int>(mDimensions))
			return 0;
		if(mDimensions == 1)
			return mSize;
		return static_cast<unsigned int>(static_cast<unsigned short>(mSizes[dimension]));
	}

	const void* Object::getData() const
	{
		if(mType == TypeCode::EG_NULL)
			return nullptr;
		// The address lies inside this Object, so it is lost when the Object is destroyed, and a
		// later set changes what it shows.
		if(mDimensions == 0 && V::isInlineType(mType))
			return &mInline;
		return mData;
	}

	const void* Object::getDataPointer() const
	{
		// For an array this is the address of the mData member, one step of indirection more than
		// getData gives; for a scalar it is the address of the value. The reader has to tell them
		// apart by the dimensions.
		if(mDimensions)
			return &mData;
		return getData();
	}

	void* Object::duplicateData() const
	{
		// Inline scalars have no block, so they give null here, as do null Objects and arrays
		// without data.
		if(!mData)
			return nullptr;
		unsigned int sizesBuffer[8];
		const unsigned int levels = mDimensions ? static_cast<unsigned int>(mDimensions) : 1u;
		unsigned int* sizes = levels <= 8 ? sizesBuffer : allocateArray<unsigned int>(levels);
		for(unsigned int d = 0; d < levels; ++d)
			sizes[d] = mDimensions ? getElementCount(d) : 1u;
		bool ok = true;
		// The copy shares no blocks with this Object. The caller owns it and has to release it as
		// a tree of the same type and shape.
		void* copy = copyTree(mType, mCustomType, mData, sizes, levels, 0, ok);
		if(!ok)
		{
			V::releaseTree(mType, mCustomType, copy, levels, 0);
			copy = nullptr;
		}
		if(sizes != sizesBuffer)
			deallocateArray(sizes);
		return copy;
	}

	// ---- equality ----

	bool Object::equals(const Object& other) const
	{
		// A null Object equals nothing, not even another null Object or itself. The same holds for
		// an array without data, as its getData() is null.
		if(mType == TypeCode::EG_NULL || other.mType == TypeCode::EG_NULL || !getData() || !other.getData())
			return false;
		if(mType != other.mType || mDimensions != other.mDimensions || getCustomType() != other.getCustomType())
			return false;
		// A 2 x 3 and a 3 x 2 array have the same number of elements but different blocks, so each
		// dimension has to match before compareTree walks both by the sizes of this one.
		for(int d = 0; d < mDimensions; ++d)
			if(getElementCount(static_cast<unsigned int>(d)) != other.getElementCount(static_cast<unsigned int>(d)))
				return false;
		if(mDimensions == 0)
		{
			switch(mType)
			{
			case TypeCode::STRING: return *static_cast<const JString*>(mData) == *static_cast<const JString*>(other.mData);
			case TypeCode::BYTE: return mInline.b == other.mInline.b;
			case TypeCode::BOOLEAN: return mInline.o == other.mInline.o;
			case TypeCode::SHORT: return mInline.k == other.mInline.k;
			case TypeCode::INTEGER: return mInline.i == other.mInline.i;
			case TypeCode::LONG: return mInline.l == other.mInline.l;
			case TypeCode::FLOAT: return mInline.f == other.mInline.f;
			case TypeCode::DOUBLE: return mInline.d == other.mInline.d;
			default: break;
			}
		}
		// Reached by arrays and by single Hashtable, Dictionary, Object and custom values, which
		// Shape presents as one level with one element.
		const Shape shape {*this};
		return compareTree(mType, mCustomType, mData, other.mData, shape, 0);
	}

	// ---- text ----

	const wchar_t* Object::getTypeName(nByte type)
	{
		switch(type)
		{
		case TypeCode::EG_NULL: return L"NULL";
		case TypeCode::BYTE: return L"uchar";
		case TypeCode::BOOLEAN: return L"bool";
		case TypeCode::SHORT: return L"short";
		case TypeCode::INTEGER: return L"int";
		case TypeCode::LONG: return L"longlong";
		case TypeCode::FLOAT: return L"float";
		case TypeCode::DOUBLE: return L"double";
		case TypeCode::STRING: return L"JString";
		case TypeCode::HASHTABLE: return L"Hashtable";
		case TypeCode::DICTIONARY: return L"Dictionary";
		case TypeCode::OBJECT: return L"Object";
		case TypeCode::CUSTOM: return L"CustomType";
		default: return L"unknown type";
		}
	}

	JString& Object::payloadTypeToString(JString& out) const
	{
		switch(mType)
		{
		case TypeCode::EG_NULL:
			return out += L"(NULL)";
		case TypeCode::BYTE: case TypeCode::BOOLEAN: case TypeCode::SHORT: case TypeCode::INTEGER:
		case TypeCode::LONG: case TypeCode::FLOAT: case TypeCode::DOUBLE:
			// The dimensions do not show in the type: an int and an array of int both give
			// "(int)", and the brackets around the values make the difference.
			return out += JString(L"(") + getTypeName(mType) + L")";
		case TypeCode::STRING:
			return out += JString().typeText();
		case TypeCode::HASHTABLE:
			return out += Hashtable().typeText();
		case TypeCode::OBJECT:
			return out += L"(Object)";
		case TypeCode::DICTIONARY:
		{
			const Shape shape {*this};
			// The text comes from the first dictionary in the tree. Where there is none, because a
			// level is empty or the array has no data, the plain "(Dictionary)" is used.
			const void* leaf = firstLeaf(mData, shape);
			if(leaf && getArrayCount(leaf))
				return out += static_cast<const DictionaryBase*>(leaf)->typeText();
			return out += L"(Dictionary)";
		}
		case TypeCode::CUSTOM:
		{
			if(const CustomTypeFactoryBase* factory = CustomTypeBase::checkType(mCustomType))
			{
				// typeText belongs to the element, so one is built for the call and destroyed
				// afterwards. This also works for an array that has no elements.
				void* sample = factory->create(1);
				out += factory->at(sample, 0)->typeText();
				factory->destroy(sample);
				return out;
			}
			return out += L"(CustomType)";
		}
		default:
			logUnsupported("payloadTypeToString", 0);
			return out += L"Error: unsupported type";
		}
	}

	JString& Object::toString(JString& out, bool withTypes) const
	{
		// Text is appended, so out keeps what it already holds. With types, a null Object gives
		// "(NULL)NULL" and an int array of 1 and 2 gives "(int)[1, 2]".
		if(withTypes)
			payloadTypeToString(out);
		if(mType == TypeCode::EG_NULL)
			return out += L"NULL";
		if(mDimensions == 0)
		{
			if(V::isInlineType(mType))
				elementToString(out, mType, mCustomType, &mInline, 0, withTypes);
			else if(mData)
				elementToString(out, mType, mCustomType, mData, 0, withTypes);
			return out;
		}
		// An array of size 0 that was set without data has no block to walk, yet it prints like
		// one with an empty block.
		if(!mData)
			return out += L"[]";
		const Shape shape {*this};
		treeToString(out, mType, mCustomType, mData, shape, 0, withTypes);
		return out;
	}
}
