// Realtime kit, common layer: the custom type registry.
#include "CustomType.h"

#include <atomic>

#include "JString.h"

namespace RelayKit::Common
{
	namespace
	{
		// Holds one atomic factory pointer per code; with 256 entries, no nByte can index out of
		// range. The array is a function-local static, so it is ready even when a static object
		// registers its factory at program start.
		std::atomic<const CustomTypeFactoryBase*>& slot(nByte code)
		{
			static std::atomic<const CustomTypeFactoryBase*> slots[256] {};
			return slots[code];
		}
	}

	bool CustomTypeBase::registerFactory(nByte customTypeCode, const CustomTypeFactoryBase* factory)
	{
		if(!factory)
			return false;
		const CustomTypeFactoryBase* expected = nullptr;
		// A failed exchange stores the current occupant in expected, so registering the same
		// factory twice still succeeds, while a different one is refused and the first stays.
		return slot(customTypeCode).compare_exchange_strong(expected, factory) || expected == factory;
	}

	bool CustomTypeBase::unregisterFactory(nByte customTypeCode)
	{
		return slot(customTypeCode).exchange(nullptr) != nullptr;
	}

	const CustomTypeFactoryBase* CustomTypeBase::getFactory(nByte customTypeCode)
	{
		return slot(customTypeCode).load(std::memory_order_acquire);
	}

	// Logging does not replace the result: an unregistered code still returns null, which the
	// caller must test.
	const CustomTypeFactoryBase* CustomTypeBase::checkType(nByte customTypeCode)
	{
		const CustomTypeFactoryBase* factory = getFactory(customTypeCode);
		if(!factory)
			getLogger().log(DebugLevel::ERRORS, L"Common-cpp/src/CustomTypeBase", "checkType", true, 172, L"Custom type %d is not registered!", static_cast<int>(customTypeCode));
		return factory;
	}

	JString& CustomTypeFactoryBase::toString(JString& out, bool) const
	{
		return out += typeText();
	}
}
