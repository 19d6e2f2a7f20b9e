// Realtime kit, common layer: the typed key view.
#pragma once

#include "Helpers/TypedObject.h"

namespace RelayKit::Common
{
	// Inherits the typed view's constructors and assignments; only copying from another KeyObject
	// is spelled out here, since inheriting constructors never supplies a copy constructor.
	template<typename Etype>
	class KeyObject : public Helpers::TypedObject<Etype, true>
	{
		using Base_ = Helpers::TypedObject<Etype, true>;
	public:
		using ToString::toString;
		using Base_::Base_;
		using Base_::operator=;

		KeyObject(const KeyObject& toCopy) : Base_(toCopy) {}
		virtual KeyObject& operator=(const KeyObject& toCopy) { this->assign(toCopy); return *this; }
	};
}
