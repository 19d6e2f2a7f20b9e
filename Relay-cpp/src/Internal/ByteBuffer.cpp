// Realtime kit, peer layer: ByteBuffer.
#include "Internal/ByteBuffer.h"

#include <openssl/crypto.h>

namespace RelayKit::Relay::Internal
{
	void ByteBuffer::wipe()
	{
		if(mpData)
			OPENSSL_cleanse(mpData, static_cast<std::size_t>(mSize));
		release();
	}
}
