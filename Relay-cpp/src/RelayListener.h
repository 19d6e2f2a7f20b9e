// Realtime kit, peer layer: what a peer reports to its owner.
#pragma once

#include "BaseListener.h"
#include "EventData.h"
#include "JString.h"
#include "OperationResponse.h"
#include "StatusCode.h"

namespace RelayKit::Relay
{
	// Every callback happens on the thread that calls the peer's service (or inside
	// the peer operation that caused it); the peer keeps no reference to the records.
	class RelayListener : public Common::BaseListener
	{
	public:
		~RelayListener() override = default;
		virtual void onOperationResponse(const OperationResponse& operationResponse) = 0;
		virtual void onStatusChanged(int statusCode) = 0;
		virtual void onEvent(const EventData& eventData) = 0;
		virtual void onPingResult(const Common::JString& address, unsigned int pingResult) {}
	};
}
