// Realtime kit, peer layer: the identity texts carried by the text init request.
#include "Internal/LibraryIdentity.h"

namespace RelayKit::Relay::Internal::LibraryIdentity
{
	const Common::JString& clientVersion()
	{
		static const Common::JString text = [] {
			Common::JString t;
			for(int i = 0; i < 4; ++i)
			{
				if(i)
					t += L".";
				t += static_cast<unsigned int>(CLIENT_VERSION[i]);
			}
			return t;
		}();
		return text;
	}

	const Common::JString& protocolName()
	{
		static const Common::JString text = Common::JString(L"GpBinaryV") + static_cast<unsigned int>(PROTOCOL_VERSION[0]) + static_cast<unsigned int>(PROTOCOL_VERSION[1]);
		return text;
	}
}
