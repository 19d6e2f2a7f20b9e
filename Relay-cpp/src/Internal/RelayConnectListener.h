// Realtime kit, peer layer: what a socket connection reports to its owner.
#pragma once

#include "defines.h"

namespace RelayKit::Relay::Internal
{
	// Called only on the thread that calls the connection's service.
	class RelayConnectListener
	{
	public:
		virtual ~RelayConnectListener() = default;
		// 0 when the connection is established, -1 when it failed.
		virtual void onConnect(int error) = 0;
		// One datagram or TCP message (error 0), or a receive that ended in an error
		// (data may be null). The data belongs to the connection and lives until the call returns.
		virtual void onReceiveData(const Common::nByte* data, int length, int error) = 0;
		// A send that send() reported as done or under way has completed (0) or failed.
		virtual void onSendComplete(int error) = 0;
	};
}
