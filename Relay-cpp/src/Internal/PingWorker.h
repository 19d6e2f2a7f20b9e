// Realtime kit, peer layer: region pings on a detached worker thread.
#pragma once

#include <memory>
#include <mutex>

#include "JString.h"
#include "JVector.h"

namespace RelayKit::Relay::Internal
{
	// The results of a peer's ping runs: shared by the peer and its workers, so a
	// worker that outlives its peer writes into a record that is freed with the last
	// holder and never touches the peer itself.
	struct PingResults
	{
		std::mutex mutex;
		Common::JVector<Common::JString> addresses;
		Common::JVector<int> times;
	};

	namespace PingWorker
	{
		// A result when a ping could not be sent or was not answered in time (ms).
		inline constexpr int NO_ANSWER_MS = 800;

		// Starts a worker that pings address attemptCount times over a fresh connection
		// of the protocol (0 UDP, anything else TCP) and appends each round-trip time
		// to the results. False when no thread could be started.
		bool start(const std::shared_ptr<PingResults>& results, const Common::JString& address, unsigned int attemptCount, unsigned char connectionProtocol, int maxMessageBytes);
	}
}
