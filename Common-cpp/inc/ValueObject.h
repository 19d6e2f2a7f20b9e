// Realtime kit, common layer: the typed value view.
#pragma once

#include "Helpers/TypedObject.h"

namespace RelayKit::Common
{
	// T and its code: nByte 'b', bool 'o', short 'k', int 'i', long long 'l', float 'f',
	// double 'd', JString 's', Hashtable 'h', any Dictionary<K,V> 'D', Object 'z', a
	// CustomType 'c'; T* is the same code with one dimension, T** two, and so on.
	template<typename Etype>
	class ValueObject : public Helpers::TypedObject<Etype, false>
	{
		using Base_ = Helpers::TypedObject<Etype, false>;
	public:
		using ToString::toString;
		using Base_::Base_;
		using Base_::operator=;

		ValueObject(const ValueObject& toCopy) : Base_(toCopy) {}
		virtual ValueObject& operator=(const ValueObject& toCopy) { this->assign(toCopy); return *this; }
	};
}
