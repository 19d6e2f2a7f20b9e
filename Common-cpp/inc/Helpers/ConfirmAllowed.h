// Realtime kit, common layer: the mapping from C++ types to value type codes.
#pragma once

#include <type_traits>

#include "defines.h"

namespace RelayKit::Common
{
	// Maps a C++ type, at compile time, to the type code a kit value carries. ElementTypeCode
	// answers for one scalar type, and ConfirmAllowed strips pointers level by level until it
	// reaches that scalar, counting a dimension for each. TypedObject uses the result to reject
	// types without a code and to pass type, custom code and dimensions to Object. The classes
	// declared ahead are only named in specialisations, so their headers are not needed here.
	class Object;
	class Hashtable;
	class DictionaryBase;
	class JString;
	class CustomTypeBase;
	template<typename K, typename V> class Dictionary;

	namespace Helpers
	{
		// Matches Dictionary<K, V> itself, not a class derived from it.
		template<typename T> struct IsDictionary : std::false_type {};
		template<typename K, typename V> struct IsDictionary<Dictionary<K, V>> : std::true_type {};

		// Matching is exact, so long and const int end here and are refused. There is no code
		// member, so code may be read only after testing allowed.
		template<typename T, typename = void> struct ElementTypeCode { static constexpr bool allowed = false; };
		template<> struct ElementTypeCode<nByte> { static constexpr bool allowed = true; static constexpr nByte code = TypeCode::BYTE; };
		template<> struct ElementTypeCode<bool> { static constexpr bool allowed = true; static constexpr nByte code = TypeCode::BOOLEAN; };
		template<> struct ElementTypeCode<short> { static constexpr bool allowed = true; static constexpr nByte code = TypeCode::SHORT; };
		template<> struct ElementTypeCode<int> { static constexpr bool allowed = true; static constexpr nByte code = TypeCode::INTEGER; };
		template<> struct ElementTypeCode<long long> { static constexpr bool allowed = true; static constexpr nByte code = TypeCode::LONG; };
		template<> struct ElementTypeCode<float> { static constexpr bool allowed = true; static constexpr nByte code = TypeCode::FLOAT; };
		template<> struct ElementTypeCode<double> { static constexpr bool allowed = true; static constexpr nByte code = TypeCode::DOUBLE; };
		template<> struct ElementTypeCode<JString> { static constexpr bool allowed = true; static constexpr nByte code = TypeCode::STRING; };
		template<> struct ElementTypeCode<Hashtable> { static constexpr bool allowed = true; static constexpr nByte code = TypeCode::HASHTABLE; };
		template<> struct ElementTypeCode<Object> { static constexpr bool allowed = true; static constexpr nByte code = TypeCode::OBJECT; };
		// K and V neither change the code nor are checked here.
		template<typename K, typename V> struct ElementTypeCode<Dictionary<K, V>> { static constexpr bool allowed = true; static constexpr nByte code = TypeCode::DICTIONARY; };
		// Custom types: classes derived from CustomType<T, code> (CustomType.h).
		template<typename T> struct ElementTypeCode<T, std::void_t<decltype(T::CUSTOM_TYPE_CODE)>> { static constexpr bool allowed = true; static constexpr nByte code = TypeCode::CUSTOM; };

		// T, T*, T**, ...: the element type, its code and the number of dimensions.
		template<typename T> struct ConfirmAllowed
		{
			using Scalar = T;
			static constexpr unsigned int dimensions = 0;
			static constexpr bool allowed = ElementTypeCode<T>::allowed;
			// Needs if constexpr: a plain if would still compile the read of code, which a refused
			// type does not have.
			static constexpr nByte typeCode = [] { if constexpr(ElementTypeCode<T>::allowed) return ElementTypeCode<T>::code; else return TypeCode::EG_NULL; }();
			static constexpr nByte customTypeCode = [] { if constexpr(requires { T::CUSTOM_TYPE_CODE; }) return static_cast<nByte>(T::CUSTOM_TYPE_CODE); else return nByte(0); }();
		};
		template<typename T> struct ConfirmAllowed<T*>
		{
			using Scalar = typename ConfirmAllowed<T>::Scalar;
			// int** matches with T = int*, which matches with T = int, so the count is 0 + 1 + 1 =
			// 2 and Scalar is int.
			static constexpr unsigned int dimensions = ConfirmAllowed<T>::dimensions + 1;
			static constexpr bool allowed = ConfirmAllowed<T>::allowed;
			static constexpr nByte typeCode = ConfirmAllowed<T>::typeCode;
			static constexpr nByte customTypeCode = ConfirmAllowed<T>::customTypeCode;
		};
	}
}
