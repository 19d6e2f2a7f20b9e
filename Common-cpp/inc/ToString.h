// Realtime kit, common layer: the abstract root of every kit class.
#pragma once

namespace RelayKit::Common
{
	class JString;

	class ToString
	{
	public:
		virtual ~ToString() = default;
		// "(" + the class's run-time type name + ")", demangled, without namespace
		// qualifiers, "class "/"struct "/"union "/"enum " and spaces, "*" written as "[]".
		virtual JString typeText() const;
		// Appends this value's text to out and returns out.
		virtual JString& toString(JString& out, bool withTypes = false) const = 0;
		// Starts from an empty JString, lets the virtual toString append to it.
		JString toString(bool withTypes = false) const;
	};

	namespace Helpers
	{
		// The typeText rule applied to a demangled type name (exposed for tests).
		JString typeNameFromDemangled(const char* demangled);
	}
}
