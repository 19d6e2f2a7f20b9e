// Realtime kit, load-balancing client: the default name-server address.
#include "NameServer.h"

#include "HOST/settings.h"

namespace RelayKit::LoadBalancing
{
	namespace
	{
		constexpr const char* NAME_SERVER_BUILT_IN = "localhost";
	}

	Common::JString getDefaultNameServerAddress()
	{
		// Read on each use: the settings file is loaded after the program starts.
		const std::string configured = host::Settings_Get("relay.name_server", NAME_SERVER_BUILT_IN);
		return Common::JString(configured.empty() ? NAME_SERVER_BUILT_IN : configured.c_str());
	}
}
