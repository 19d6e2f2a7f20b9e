// Realtime kit, common layer: wrapping plain keys and values into Objects.
#pragma once

#include <type_traits>

#include "KeyObject.h"
#include "Object.h"

namespace RelayKit::Common::Helpers
{
	template<typename T> struct IsNarrowText : std::bool_constant<std::is_same_v<std::decay_t<T>, const char*> || std::is_same_v<std::decay_t<T>, char*>> {};
	template<typename T> struct IsWideText : std::bool_constant<std::is_same_v<std::decay_t<T>, const wchar_t*> || std::is_same_v<std::decay_t<T>, wchar_t*>> {};

	struct KeyToObject
	{
		// An Object is taken as it is; narrow text (UTF-8) and wide text become a JString
		// key; long becomes a 64-bit key; anything else a KeyObject<T>.
		template<typename T>
		static Object get(const T& key)
		{
			if constexpr(std::is_base_of_v<Object, T>)
				return Object(key);
			else if constexpr(IsNarrowText<T>::value || IsWideText<T>::value)
				return KeyObject<JString>(JString(key));
			else if constexpr(std::is_same_v<T, long>)
				return KeyObject<long long>(static_cast<long long>(key));
			else
				return KeyObject<T>(key);
		}
	};
}
