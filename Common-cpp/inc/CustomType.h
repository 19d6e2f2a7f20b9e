// Realtime kit, common layer: custom types and their registry.
//
// The registry has 256 slots indexed by the custom type code. Nothing in the game
// registers a custom type; a 'c' value from a peer with no factory is logged
// ("Custom type %d is not registered!") and read as null.
//
// To define one:  class Vec2 : public CustomType<Vec2, 'V'> { ... compare, duplicate,
// deserialize, serialize ... };  then  Vec2::registerType();  (unregisterType to undo).
#pragma once

#include "Base.h"
#include "MemoryManagement.h"

namespace RelayKit::Common
{
	class CustomTypeFactoryBase;

	// One custom value.
	class CustomTypeBase : public Base
	{
	public:
		using ToString::toString;

		virtual bool compare(const CustomTypeBase& other) const = 0;
		// Copies this value into target (an object of the same class).
		virtual void duplicate(CustomTypeBase* target) const = 0;
		// Builds the value from length serialised bytes; false when they are not valid.
		virtual bool deserialize(const nByte* data, short length) = 0;
		// Writes the serialised bytes into buffer, or with no buffer only returns their
		// count; at most 32,767 bytes.
		virtual short serialize(nByte* buffer) const = 0;

		// The registry.
		static bool registerFactory(nByte customTypeCode, const CustomTypeFactoryBase* factory);
		static bool unregisterFactory(nByte customTypeCode);
		// The factory of the code, or null after logging "Custom type %d is not registered!"
		// (error level, "Common-cpp/src/CustomTypeBase", "checkType", line 172).
		static const CustomTypeFactoryBase* checkType(nByte customTypeCode);
		// The factory of the code or null, without logging.
		static const CustomTypeFactoryBase* getFactory(nByte customTypeCode);
	};

	// Knows one custom type: arrays of its values and the operations on them. Blocks are
	// arrays of the concrete class (MemoryManagement array layout).
	class CustomTypeFactoryBase : public Base
	{
	public:
		using ToString::toString;

		virtual void* create(unsigned int count) const = 0;
		virtual void destroy(void* block) const = 0;
		virtual unsigned int sizeOf() const = 0;
		virtual CustomTypeBase* at(void* block, unsigned int index) const = 0;
		const CustomTypeBase* at(const void* block, unsigned int index) const { return at(const_cast<void*>(block), index); }

		virtual void copy(const CustomTypeBase& source, CustomTypeBase& target) const { source.duplicate(&target); }
		virtual bool deserialize(CustomTypeBase& target, const nByte* data, short length) const { return target.deserialize(data, length); }
		virtual short serialize(const CustomTypeBase& value, nByte* buffer) const { return value.serialize(buffer); }

		JString& toString(JString& out, bool withTypes = false) const override;
	};

	template<typename T>
	class CustomTypeFactory final : public CustomTypeFactoryBase
	{
	public:
		void* create(unsigned int count) const override { return MemoryManagement::allocateArray<T>(count); }
		void destroy(void* block) const override { MemoryManagement::deallocateArray(static_cast<T*>(block)); }
		unsigned int sizeOf() const override { return sizeof(T); }
		CustomTypeBase* at(void* block, unsigned int index) const override { return static_cast<T*>(block) + index; }
	};

	template<typename T, nByte typeCode>
	class CustomType : public CustomTypeBase
	{
	public:
		static constexpr nByte CUSTOM_TYPE_CODE = typeCode;

		static bool registerType() { return CustomTypeBase::registerFactory(typeCode, &factory()); }
		static bool unregisterType() { return CustomTypeBase::unregisterFactory(typeCode); }
	private:
		static const CustomTypeFactory<T>& factory()
		{
			static const CustomTypeFactory<T> instance;
			return instance;
		}
	};
}
