// Realtime kit, common layer: the base of most kit classes, with the shared static logger.
#pragma once

#include "DebugLogger.h"
#include "ToString.h"

namespace RelayKit::Common
{
	class Base : public ToString
	{
	public:
		using ToString::toString;

		// The shared logger of the common classes: level 2 (warnings), no listener, at start.
		static DebugLogger& getLogger();
		static void setListener(BaseListener* listener);
		static bool setLogLevel(int debugLevel);
		static int getLogLevel();
	};
}
