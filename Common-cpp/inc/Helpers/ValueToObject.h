// Realtime kit, common layer: wrapping plain values into Objects.
#pragma once

#include <type_traits>

#include "Helpers/KeyToObject.h"
#include "Object.h"
#include "ValueObject.h"

namespace RelayKit::Common::Helpers
{
	struct ValueToObject
	{
		template<typename T>
		static Object get(const T& value)
		{
			if constexpr(std::is_base_of_v<Object, T>)
				return Object(value);
			else if constexpr(IsNarrowText<T>::value || IsWideText<T>::value)
				return ValueObject<JString>(JString(value));
			else if constexpr(std::is_same_v<T, long>)
				return ValueObject<long long>(static_cast<long long>(value));
			else
				return ValueObject<T>(value);
		}

		// A one-dimensional array of size elements.
		template<typename T>
		static Object get(const T* values, int size)
		{
			return ValueObject<T*>(values, size);
		}
	};
}
