// Realtime kit, common layer: ToString and the type text of every class.
#include "ToString.h"

#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <string>
#include <typeinfo>

#include "JString.h"

namespace RelayKit::Common
{
	// Turns objects into text for logs: the by-value toString fills a fresh string through the
	// two-argument overload, and typeText reduces the run-time class name to a short one in round
	// brackets by way of typeNameFromDemangled.
	JString ToString::toString(bool withTypes) const
	{
		JString out;
		toString(out, withTypes);
		return out;
	}

	JString ToString::typeText() const
	{
		const char* mangled = typeid(*this).name();
		int status = 0;
		char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
		JString result = Helpers::typeNameFromDemangled(status == 0 && demangled ? demangled : mangled);
		// __cxa_demangle allocates its result with malloc, so it is released with free; after a
		// failure the pointer is null, which free accepts.
		std::free(demangled);
		return result;
	}

	namespace Helpers
	{
		// For example "RelayKit::Common::JVector<unsigned char*>" becomes
		// "(JVector<unsignedchar[]>)"; null gives "()".
		JString typeNameFromDemangled(const char* demangled)
		{
			std::string s(demangled ? demangled : "");
			for(const char* word : {"class ", "struct ", "union ", "enum "})
			{
				for(std::size_t pos; (pos = s.find(word)) != std::string::npos;)
					s.erase(pos, std::strlen(word));
			}
			std::string noSpaces;
			for(char c : s)
				if(c != ' ')
					noSpaces += c;
			// Remove every namespace qualifier: drop each "X::" back to the previous delimiter.
			std::string out;
			for(std::size_t i = 0; i < noSpaces.size(); ++i)
			{
				if(noSpaces[i] == ':' && i + 1 < noSpaces.size() && noSpaces[i + 1] == ':')
				{
					std::size_t cut = out.size();
					if(cut > 0 && out[cut - 1] == ')')
					{
						// "(anonymous namespace)::": drop the bracketed qualifier whole
						int nesting = 0;
						// Walks back to the matching '('. The loop below stops at '(', so without
						// this step a stray "(" would remain of the qualifier.
						while(cut > 0)
						{
							const char c = out[--cut];
							if(c == ')')
								++nesting;
							else if(c == '(' && --nesting == 0)
								break;
						}
					}
					while(cut > 0)
					{
						const char c = out[cut - 1];
						if(c == '<' || c == ',' || c == '(' || c == '*' || c == '&' || c == '[' || c == ']' || c == '>')
							break;
						--cut;
					}
					out.erase(cut);
					// Steps over the second colon of "::".
					++i;
					continue;
				}
				if(noSpaces[i] == '*')
					out += "[]";
				else
					out += noSpaces[i];
			}
			return JString(("(" + out + ")").c_str());
		}
	}
}
