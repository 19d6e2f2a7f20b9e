// Realtime kit, common layer: wrapping millisecond time.
#pragma once

#include "Base.h"

namespace RelayKit::Common
{
	class EGTime : public Base
	{
	public:
		using ToString::toString;

		EGTime(int time = 0);
		EGTime(const EGTime& toCopy) = default;
		EGTime& operator=(const EGTime& toCopy) = default;
		EGTime& operator=(int time);

		int getTime() const { return mTime; }

		// a < b when the unsigned 32-bit difference a - b exceeds 86,399,999 (one day less one ms).
		bool operator<(const EGTime& other) const;
		EGTime operator-(const EGTime& other) const;

		JString& toString(JString& out, bool withTypes = false) const override;
	private:
		int mTime;
	};

	// Wall-clock milliseconds: seconds * 1000 + microseconds / 1000, truncated to 32 bits.
	int getTimeMilliseconds();

	// Starts a detached platform thread running function(argument); null starts nothing.
	// Returns false when nothing was started.
	bool startDetachedThread(void (*function)(void*), void* argument);
}
