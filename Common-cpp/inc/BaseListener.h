// Realtime kit, common layer: the listener that receives log lines.
#pragma once

namespace RelayKit::Common
{
	class JString;

	class BaseListener
	{
	public:
		virtual ~BaseListener() = default;
		virtual void debugReturn(int debugLevel, const JString& string) = 0;
	};
}
