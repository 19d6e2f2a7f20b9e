// Realtime kit, peer layer: region pings on a detached worker thread.
#include "Internal/PingWorker.h"

#include <thread>

#include "EGTime.h"
#include "Internal/EnetConnect.h"
#include "Internal/EnetWire.h"
#include "Internal/PingListener.h"
#include "Internal/TConnect.h"
#include "Internal/WrapTime.h"
#include "MemoryManagement.h"
#include "StatusCode.h"

namespace RelayKit::Relay::Internal::PingWorker
{
	using Common::getTimeMilliseconds;

	namespace
	{
		// Name resolution that never answers must not keep a worker forever.
		constexpr int CONNECT_WAIT_LIMIT_MS = 30000;

		// Everything one run needs, on the heap so that start can return while the worker still
		// reads it; run frees it at its end. The shared pointer keeps the results alive for as
		// long as the worker needs them.
		struct Request
		{
			std::shared_ptr<PingResults> results;
			Common::JString address;
			unsigned int attemptCount;
			unsigned char protocol;
			int maxMessageBytes;
		};

		void pause()
		{
			std::this_thread::sleep_for(std::chrono::microseconds(100));
		}

		void run(void* argument)
		{
			Request* request = static_cast<Request*>(argument);
			PingListener listener;
			RelayConnect* connection = request->protocol == ConnectionProtocol::UDP
				? static_cast<RelayConnect*>(Common::MemoryManagement::allocate<EnetConnect>(&listener))
				: static_cast<RelayConnect*>(Common::MemoryManagement::allocate<TConnect>(&listener, request->maxMessageBytes));
			Common::nByte payload[EnetWire::PING_PAYLOAD_BYTES];
			EnetWire::writePingPayload(payload);

			connection->startConnection(request->address, Common::JString());
			const int waitStart = getTimeMilliseconds();
			// A failed connect ends the wait too, because the listener counts it. The attempts
			// below still run, and one whose send does not return 0 records NO_ANSWER_MS at once.
			while(!listener.getConnectedCount() && WrapTime::diff(getTimeMilliseconds(), waitStart) < CONNECT_WAIT_LIMIT_MS)
			{
				connection->service();
				std::this_thread::sleep_for(std::chrono::milliseconds(1));
			}
			for(unsigned int i = 0; i < request->attemptCount; ++i)
			{
				const int start = getTimeMilliseconds();
				int result = NO_ANSWER_MS;
				if(connection->send(payload, sizeof(payload)) == 0)
				{
					// The listener's counters run on across attempts, so attempt i = 2 waits for a
					// third completion and then a third answer.
					while(listener.getSentCount() < i + 1 && WrapTime::diff(getTimeMilliseconds(), start) <= NO_ANSWER_MS)
						connection->service();
					// The loop ends at 800 ms elapsed, so an unanswered ping records at least
					// NO_ANSWER_MS, while one answered after 35 ms records about 35.
					while(listener.getReceivedCount() < i + 1 && WrapTime::diff(getTimeMilliseconds(), start) <= NO_ANSWER_MS - 1)
					{
						connection->service();
						pause();
					}
					result = WrapTime::diff(getTimeMilliseconds(), start);
				}
				// One lock covers both appends, which keeps an address and its time at the same
				// index.
				std::lock_guard<std::mutex> lock(request->results->mutex);
				request->results->addresses.addElement(request->address);
				request->results->times.addElement(result);
			}
			connection->stopConnection();
			// The listener lives on this stack, but a name-resolution worker may keep the
			// connection alive after the release, so the pointer is cleared first.
			connection->setListener(nullptr);
			connection->release();
			Common::MemoryManagement::deallocate(request);
		}
	}

	bool start(const std::shared_ptr<PingResults>& results, const Common::JString& address, unsigned int attemptCount, unsigned char connectionProtocol, int maxMessageBytes)
	{
		Request* request = Common::MemoryManagement::allocate<Request>(Request {results, address, attemptCount, connectionProtocol, maxMessageBytes});
		if(Common::startDetachedThread(&run, request))
			return true;
		// The thread never started, so the request still belongs to this function.
		Common::MemoryManagement::deallocate(request);
		return false;
	}
}
