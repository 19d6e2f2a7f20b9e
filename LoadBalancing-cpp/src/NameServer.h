// Realtime kit, load-balancing client: where the relay service's name server is.
#pragma once

#include "JString.h"

namespace RelayKit::LoadBalancing
{
	// "localhost", unless the host settings give "relay.name_server" (so that a run can
	// point the game at a local relay). Ports are completed by the client.
	Common::JString getDefaultNameServerAddress();
}
