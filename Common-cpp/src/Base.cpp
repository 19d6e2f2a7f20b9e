// Realtime kit, common layer: Base and its shared logger.
#include "Base.h"

#include <new>

namespace RelayKit::Common
{
	DebugLogger& Base::getLogger()
	{
		// Constructed on first use (so static kit objects may log), never destroyed.
		alignas(DebugLogger) static unsigned char storage[sizeof(DebugLogger)];
		static DebugLogger* logger = new(storage) DebugLogger(DebugLevel::WARNINGS);
		return *logger;
	}

	namespace
	{
		// Builds the shared logger at program start.
		[[maybe_unused]] const DebugLogger& startupLogger = Base::getLogger();
	}

	void Base::setListener(BaseListener* listener)
	{
		getLogger().setListener(listener);
	}

	bool Base::setLogLevel(int debugLevel)
	{
		return getLogger().setLogLevel(debugLevel);
	}

	int Base::getLogLevel()
	{
		return getLogger().getLogLevel();
	}
}
