// Realtime kit, common layer: copies of parameter tables fit for a log or a record, with
// the values of the secret keys replaced by "<redacted>".
#pragma once

#include <initializer_list>

#include "Dictionary.h"
#include "JString.h"
#include "ReadValue.h"
#include "ValueObject.h"

namespace RelayKit::Common::Helpers
{
	inline constexpr const wchar_t* REDACTED = L"<redacted>";

	inline Dictionary<nByte, Object> redacted(const Dictionary<nByte, Object>& parameters, std::initializer_list<nByte> secretKeys)
	{
		const ValueObject<JString> hidden {JString(REDACTED)};
		Dictionary<nByte, Object> out;
		const Hashtable& table = parameters.getHashtable();
		for(unsigned int i = 0; i < table.getSize(); ++i)
		{
			const nByte key = readValue<nByte>(table.getKeyAt(i));
			bool secret = false;
			for(nByte s : secretKeys)
				secret = secret || s == key;
			if(secret)
				out.put(key, hidden);
			else
				out.put(key, table.getValueAt(i));
		}
		return out;
	}

	// The text form of a set of authentication values: "{type parameters data secret user}",
	// where a set parameters text, data or secret reads "<redacted>" and an empty one as its
	// empty form.
	inline JString& authenticationValuesText(JString& out, int type, bool parametersSet, bool dataSet, bool secretSet, const JString& userID, bool withTypes)
	{
		const auto part = [&out](bool set, const wchar_t* empty) {
			if(set)
				out += JString(REDACTED).toString();
			else
				out += empty;
		};
		out += JString(L"{") + type + L" ";
		part(parametersSet, L"\"\"");
		out += L" ";
		part(dataSet, L"[]");
		out += L" ";
		part(secretSet, L"\"\"");
		out += L" ";
		userID.toString(out, withTypes);
		return out += L"}";
	}
}
