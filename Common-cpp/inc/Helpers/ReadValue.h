// Realtime kit, common layer: checked reads of received values. A value of another type
// reads as the type's default; arrays come back as vectors (empty when not an array of T).
#pragma once

#include "JVector.h"
#include "Object.h"
#include "ValueObject.h"

namespace RelayKit::Common::Helpers
{
	template<typename T>
	T readValue(const Object& value)
	{
		return ValueObject<T>(value).getDataCopy();
	}

	template<typename T>
	JVector<T> readArray(const Object& value)
	{
		JVector<T> out;
		ValueObject<T*> view(value);
		T* const* data = view.getDataAddress();
		if(!data || !*data)
			return out;
		const unsigned int count = value.getElementCount();
		out.ensureCapacity(count);
		for(unsigned int i = 0; i < count; ++i)
			out.addElement((*data)[i]);
		return out;
	}
}
