// Realtime kit, common layer: EGTime, the millisecond clock and detached threads.
#include "EGTime.h"

#include <sys/time.h>

#include <thread>

#include "JString.h"
#include "MemoryManagement.h"

namespace RelayKit::Common
{
	EGTime::EGTime(int time) : mTime(time) {}

	EGTime& EGTime::operator=(int time)
	{
		mTime = time;
		return *this;
	}

	bool EGTime::operator<(const EGTime& other) const
	{
		// The unsigned difference wraps, so the order survives an overflow of the clock. 5 < 10
		// gives 4294967291, which is above the limit, so true; 10 < 5 gives 5, so false. A time
		// ahead by more than 86399999 ms also counts as less, so this is no total order for
		// distant times.
		return static_cast<std::uint32_t>(static_cast<std::uint32_t>(mTime) - static_cast<std::uint32_t>(other.mTime)) > 86399999u;
	}

	EGTime EGTime::operator-(const EGTime& other) const
	{
		return EGTime(static_cast<int>(static_cast<std::uint32_t>(mTime) - static_cast<std::uint32_t>(other.mTime)));
	}

	JString& EGTime::toString(JString& out, bool) const
	{
		return out += mTime;
	}

	// Keeps only the low 32 bits of the wall clock, so the result can be negative and wraps about
	// every 49.7 days. Compare results through EGTime, not as plain ints.
	int getTimeMilliseconds()
	{
		timeval tv;
		gettimeofday(&tv, nullptr);
		const std::uint64_t ms = static_cast<std::uint64_t>(tv.tv_sec) * 1000u + static_cast<std::uint64_t>(tv.tv_usec) / 1000u;
		return static_cast<int>(static_cast<std::uint32_t>(ms));
	}

	namespace
	{
		struct ThreadStartRecord
		{
			void (*function)(void*);
			void* argument;
		};
	}

	bool startDetachedThread(void (*function)(void*), void* argument)
	{
		if(!function)
			return false;
		// The record lives on the heap because the detached thread may read it after this function
		// has returned; the thread frees it once the function is done.
		ThreadStartRecord* record = MemoryManagement::allocate<ThreadStartRecord>(ThreadStartRecord {function, argument});
		try
		{
			std::thread([record]() {
				record->function(record->argument);
				MemoryManagement::deallocate(record);
			}).detach();
		}
		catch(...)
		{
			// No thread was started, so nobody else will free the record.
			MemoryManagement::deallocate(record);
			return false;
		}
		return true;
	}
}
