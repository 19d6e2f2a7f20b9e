// Local relay peer: dropping, duplicating, delaying and reordering datagrams on command.
#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <random>
#include <vector>

namespace LocalRelay
{
	// What happens to each datagram passing one direction. Percentages are 0-100;
	// the same seed gives the same fate to the same sequence of datagrams.
	struct Impairment
	{
		int dropPercent = 0;
		int duplicatePercent = 0;
		// A reordered datagram is held back reorderDelayMs so later ones overtake it.
		int reorderPercent = 0;
		int reorderDelayMs = 15;
		// Added to every datagram.
		int delayMs = 0;
		std::uint32_t seed = 1;

		bool isNone() const { return !dropPercent && !duplicatePercent && !reorderPercent && !delayMs; }
	};

	struct ImpairmentCounts
	{
		int passed = 0;
		int dropped = 0;
		int duplicated = 0;
		int reordered = 0;
	};

	struct Datagram
	{
		sockaddr_storage address {};
		socklen_t addressLength = 0;
		std::vector<std::uint8_t> bytes;
	};

	// A queue of datagrams with release times.
	class DelayLine
	{
	public:
		using Deliver = std::function<void(const Datagram&)>;

		void configure(const Impairment& impairment);
		const Impairment& impairment() const { return mImpairment; }
		const ImpairmentCounts& counts() const { return mCounts; }

		// Delivers at once when nothing is configured, else decides and queues.
		void push(Datagram&& datagram, int nowMs, const Deliver& deliver);
		// Delivers everything due at nowMs, in release order.
		void release(int nowMs, const Deliver& deliver);
		// Ms until the next release (-1 when empty).
		int msUntilNext(int nowMs) const;
		bool empty() const { return mQueue.empty(); }
	private:
		struct Held
		{
			int releaseAt;
			std::uint64_t order;
			Datagram datagram;
		};
		bool roll(int percent);
		void hold(Datagram datagram, int releaseAt);

		Impairment mImpairment;
		ImpairmentCounts mCounts;
		std::mt19937 mRandom {1};
		std::deque<Held> mQueue;
		std::uint64_t mOrder = 0;
	};
}
