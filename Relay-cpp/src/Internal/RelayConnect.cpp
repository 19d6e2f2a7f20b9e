// Realtime kit, peer layer: RelayConnect.
#include "Internal/RelayConnect.h"

#include "MemoryManagement.h"

namespace RelayKit::Relay::Internal
{
	void RelayConnect::release()
	{
		// fetch_sub returns the count before the decrement, so 1 means the last holder left.
		if(mReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
			Common::MemoryManagement::deallocate(this);
	}
}
