// Local relay peer: dropping, duplicating, delaying and reordering datagrams.
#include "impairment.h"

#include <algorithm>

namespace LocalRelay
{
	void DelayLine::configure(const Impairment& impairment)
	{
		// Seeding again restarts the random sequence; datagrams already queued keep their release
		// times.
		mImpairment = impairment;
		mRandom.seed(impairment.seed);
		mCounts = {};
	}

	bool DelayLine::roll(int percent)
	{
		// A percentage of 0 draws no random number, so the sequence depends on which settings are
		// in use.
		if(percent <= 0)
			return false;
		return static_cast<int>(mRandom() % 100) < percent;
	}

	void DelayLine::hold(Datagram datagram, int releaseAt)
	{
		Held held {releaseAt, mOrder++, std::move(datagram)};
		// Sorted by release time, ties in arrival order.
		auto at = std::upper_bound(mQueue.begin(), mQueue.end(), held, [](const Held& a, const Held& b) {
			return a.releaseAt != b.releaseAt ? a.releaseAt - b.releaseAt < 0 : a.order < b.order;
		});
		mQueue.insert(at, std::move(held));
	}

	void DelayLine::push(Datagram&& datagram, int now, const Deliver& deliver)
	{
		if(mImpairment.isNone())
		{
			++mCounts.passed;
			deliver(datagram);
			return;
		}
		if(roll(mImpairment.dropPercent))
		{
			++mCounts.dropped;
			return;
		}
		++mCounts.passed;
		int releaseAt = now + mImpairment.delayMs;
		if(roll(mImpairment.reorderPercent))
		{
			++mCounts.reordered;
			releaseAt += mImpairment.reorderDelayMs;
		}
		if(roll(mImpairment.duplicatePercent))
		{
			++mCounts.duplicated;
			// The copy comes due 1 ms after the original, and must be taken before the move below.
			hold(datagram, releaseAt + 1);
		}
		// With anything queued, even the copy just made, the datagram has to queue as well.
		if(releaseAt == now && mQueue.empty())
			deliver(datagram);
		else
			hold(std::move(datagram), releaseAt);
	}

	void DelayLine::release(int now, const Deliver& deliver)
	{
		while(!mQueue.empty() && mQueue.front().releaseAt - now <= 0)
		{
			// Taken off the queue first, so deliver sees it without this entry.
			Held held = std::move(mQueue.front());
			mQueue.pop_front();
			deliver(held.datagram);
		}
	}

	int DelayLine::msUntilNext(int now) const
	{
		// Keeps an empty queue (-1) apart from an overdue datagram (0).
		if(mQueue.empty())
			return -1;
		const int wait = mQueue.front().releaseAt - now;
		return wait > 0 ? wait : 0;
	}
}
