// Realtime kit, peer layer: PeerSettings.
#include "Internal/PeerSettings.h"

#include <atomic>
#include <cstring>

#include <openssl/crypto.h>

#include "EGTime.h"
#include "Internal/WrapTime.h"
#include "MemoryManagement.h"

namespace RelayKit::Relay::Internal
{
	using Common::nByte;

	// Holds the state that the peer engine shares with its settings: the init bytes, one owned
	// payload key and the statistics clock. Replacing a key or destroying the object erases the
	// old key before its memory is freed. The clock banks finished spans and adds the running one
	// when asked.
	PeerSettings::PeerSettings(RelayListener* listener, nByte flag) : listener(listener), protocolFlag(flag)
	{
		static constexpr nByte TEMPLATE[7] = {0xF3, 0x00, 0x01, 0x06, 0x00, 0x41, 0x09};
		std::memset(initBytes, 0, sizeof(initBytes));
		std::memcpy(initBytes, TEMPLATE, sizeof(TEMPLATE));
		initBytes[4] = protocolByte(flag != 0);
	}

	PeerSettings::~PeerSettings()
	{
		clearEncryptionKey();
	}

	void PeerSettings::setEncryptionKey(const nByte* key, bool fromExchange)
	{
		clearEncryptionKey();
		encryptionKey = static_cast<nByte*>(Common::MemoryManagement::allocateBytes(KEY_BYTES));
		// Exactly KEY_BYTES are copied, so the caller must supply at least that many and keeps
		// ownership of its buffer.
		std::memcpy(encryptionKey, key, KEY_BYTES);
		keyFromExchange = fromExchange ? 1 : 0;
		encryptionAvailable = 1;
	}

	void PeerSettings::clearEncryptionKey()
	{
		if(encryptionKey)
		{
			OPENSSL_cleanse(encryptionKey, KEY_BYTES);
			Common::MemoryManagement::deallocateBytes(encryptionKey);
			encryptionKey = nullptr;
		}
		keyFromExchange = 0;
		encryptionAvailable = 0;
	}

	void PeerSettings::setTrafficStatsEnabled(bool on)
	{
		setTrafficStatsEnabled(on, Common::getTimeMilliseconds());
	}

	void PeerSettings::setTrafficStatsEnabled(bool on, int now)
	{
		if(on)
		{
			// Zero means switched off, so a clock reading of exactly 0 is stored as 1.
			trafficStatsEnabledSince = now ? now : 1;
		}
		else
		{
			// Only a running span is banked: on at 1000 and off at 1600 adds 600.
			if(trafficStatsEnabledSince)
				trafficStatsElapsedMs = WrapTime::add(trafficStatsElapsedMs, WrapTime::diff(now, trafficStatsEnabledSince));
			trafficStatsEnabledSince = 0;
		}
	}

	int PeerSettings::getTrafficStatsElapsedMs() const
	{
		return getTrafficStatsElapsedMs(Common::getTimeMilliseconds());
	}

	int PeerSettings::getTrafficStatsElapsedMs(int now) const
	{
		// The running span is added without being banked: 600 banked and running since 2000 gives
		// 1100 at 2500.
		return WrapTime::add(trafficStatsElapsedMs, trafficStatsEnabledSince ? WrapTime::diff(now, trafficStatsEnabledSince) : 0);
	}

	nByte PeerSettings::protocolByte(bool flag)
	{
		static const nByte value = flag ? 5 : 3;
		return value;
	}
}
