// Realtime kit, peer layer: Operation.
#include "Internal/Operation.h"

#include "JString.h"

namespace RelayKit::Relay::Internal
{
	// Appends only the message's byte count as text, so the payload bytes stay out of logs.
	Common::JString& Operation::toString(Common::JString& out, bool) const
	{
		return out += Common::JString(L"{Operation. Size=") + getLength() + L"}";
	}
}
