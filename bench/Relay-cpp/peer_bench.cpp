// Reliable round trips per second and one-way payload throughput of the UDP peer
// (client peer and local relay peer) and of ENet (client host and server host), each
// pair serviced in turn on one thread over 127.0.0.1.
//
//   RoundTrip:  one reliable message out, one reliable answer back, repeated.
//   Upload:     a burst of reliable messages from the client, all delivered.
//   Download:   a burst of reliable messages from the server, all delivered.
//   UploadFlushing: Upload with the client also calling serviceBasic() and
//               sendOutgoingCommands() up to 8 times per turn (a service() call
//               sends at most one datagram; this is how a caller sends more).
// Payload sizes: 32 bytes for round trips; 1,000 (one datagram) and 16,000 bytes
// (fragmented) for the bursts.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "RelayPeer.h"
#include "ValueObject.h"
#include "relay_server.h"

using namespace RelayKit::Common;
using namespace RelayKit::Relay;

namespace
{
	// Messages per burst, and so per iteration: 200 x 1,000 bytes is 200,000 payload bytes, 200 x
	// 16,000 is 3,200,000.
	constexpr int BURST = 200;

	// ---- the UDP peer against the local relay peer ----

	class Counter : public RelayListener
	{
	public:
		void debugReturn(int, const JString&) override {}
		void onOperationResponse(const OperationResponse&) override { ++responses; }
		void onStatusChanged(int code) override { last = code; }
		void onEvent(const EventData& e) override
		{
			++events;
			// Parameter 1 holds the payload in events and operations alike, so its element count
			// is the number of payload bytes.
			const Object bytes = e.getParameterByKey(1);
			eventBytes += bytes.getElementCount(0);
		}
		long long responses = 0, events = 0, eventBytes = 0;
		int last = 0;
	};

	struct RelayPair
	{
		RelayPair() : relay(options()), client(counter, ConnectionProtocol::UDP)
		{
			if(!relay.start())
				throw std::runtime_error("relay");
			// Every operation is counted, and one without parameter 1 adds 0 bytes. Only code 1 is
			// answered: round trips send code 1 and wait for responses, while uploads send code 2
			// and wait on the operations counter, so no answers add to their traffic. The handler
			// captures this, so the pair must stay where it was built.
			relay.setOperationHandler([this](LocalRelay::Session& session, const LocalRelay::ReceivedOperation& op) {
				const Object* bytes = op.parameters.getValue(nByte(1));
				received += bytes ? bytes->getElementCount(0) : 0;
				++operations;
				if(op.code == 1)
					session.sendResponse(OperationResponse(1, 0));
			});
			// Generous limits, so that a slow burst isn't mistaken for a dead connection. The ENet
			// pair gets the same 60 seconds.
			client.setDisconnectTimeout(60000);
			client.setSentCountAllowance(50);
			client.connect(JString(relay.udpAddress().c_str()), JString(L"bench"));
			while(counter.last != StatusCode::CONNECT)
				step();
			// Let the server-time request and its answer settle.
			for(int i = 0; i < 50; ++i)
				step();
		}
		static LocalRelay::Options options()
		{
			LocalRelay::Options o;
			o.recordOperations = false;
			return o;
		}
		// One turn of each end. Both run on this thread, so neither makes progress unless the
		// waiting loops keep calling this.
		void step()
		{
			client.service();
			relay.service(0);
		}
		void flushingStep()
		{
			client.service();
			// Up to 8 extra sends after the regular turn, ending early once sendOutgoingCommands()
			// returns false. The relay still gets a single turn, as in step().
			for(int i = 0; i < 8; ++i)
			{
				client.serviceBasic();
				if(!client.sendOutgoingCommands())
					break;
			}
			relay.service(0);
		}
		OperationRequest message(nByte code, int size) const
		{
			std::vector<nByte> payload(static_cast<std::size_t>(size), 0x5A);
			Dictionary<nByte, Object> parameters;
			parameters.put(1, ValueObject<nByte*>(payload.data(), size));
			return OperationRequest(code, parameters);
		}

		// Declared before client, which is built on a reference to it: members are initialised in
		// this order and destroyed in reverse.
		Counter counter;
		LocalRelay::Server relay;
		RelayPeer client;
		long long received = 0, operations = 0;
	};

	void RelayRoundTrip(benchmark::State& state)
	{
		RelayPair pair;
		const OperationRequest request = pair.message(1, 32);
		for(auto _ : state)
		{
			// The target is relative to the current count, since the counters run on through all
			// iterations.
			const long long want = pair.counter.responses + 1;
			pair.client.opCustom(request, true);
			while(pair.counter.responses < want)
				pair.step();
		}
		state.SetItemsProcessed(state.iterations());
	}

	// Uploads bursts of operations; flushing adds extra send calls per turn.
	void Upload(benchmark::State& state, bool flushing)
	{
		RelayPair pair;
		const int size = static_cast<int>(state.range(0));
		const OperationRequest request = pair.message(2, size);
		for(auto _ : state)
		{
			// The whole burst is queued first and then pumped until the relay's handler has
			// counted all 200, so an iteration ends at delivery, not at sending.
			const long long want = pair.operations + BURST;
			for(int i = 0; i < BURST; ++i)
				pair.client.opCustom(request, true);
			while(pair.operations < want)
				flushing ? pair.flushingStep() : pair.step();
		}
		// Counts payload only; protocol headers and resends are not in the figure.
		state.SetBytesProcessed(state.iterations() * BURST * static_cast<long long>(size));
	}

	void RelayUpload(benchmark::State& state) { Upload(state, false); }
	void RelayUploadFlushing(benchmark::State& state) { Upload(state, true); }

	void RelayDownload(benchmark::State& state)
	{
		RelayPair pair;
		const int size = static_cast<int>(state.range(0));
		std::vector<nByte> payload(static_cast<std::size_t>(size), 0x5A);
		Dictionary<nByte, Object> parameters;
		parameters.put(1, ValueObject<nByte*>(payload.data(), size));
		const EventData event(3, parameters);
		// Looked up after the RelayPair constructor has finished connecting, so the client's
		// session already exists.
		LocalRelay::Session* session = pair.relay.firstSession();
		for(auto _ : state)
		{
			const long long want = pair.counter.events + BURST;
			for(int i = 0; i < BURST; ++i)
				session->sendEvent(event);
			while(pair.counter.events < want)
				pair.step();
		}
		state.SetBytesProcessed(state.iterations() * BURST * static_cast<long long>(size));
	}

	// ---- ENet client host against ENet server host ----

	struct EnetPair
	{
		EnetPair()
		{
			// A function static, so ENet is initialised once per process however many pairs are
			// built. The result is remembered, and a failure makes each later pair throw as well.
			static const bool initialised = enet_initialize() == 0;
			if(!initialised)
				throw std::runtime_error("enet");
			ENetAddress address {};
			enet_address_set_host(&address, "127.0.0.1");
			// Port 0 lets the system choose a free port. The real one is read back from
			// server->address.port below.
			address.port = 0;
			// Room for one peer and two channels, with no bandwidth limit either way. Channel 0
			// carries the echoed round trips and channel 1 the bursts.
			server = enet_host_create(&address, 1, 2, 0, 0);
			client = enet_host_create(nullptr, 1, 2, 0, 0);
			if(!server || !client)
				throw std::runtime_error("enet host");
			ENetAddress target {};
			enet_address_set_host(&target, "127.0.0.1");
			target.port = server->address.port;
			toServer = enet_host_connect(client, &target, 2, 0);
			// The 0 keeps ENet's default limit, while the minimum and maximum are both set to 60
			// seconds.
			enet_peer_timeout(toServer, 0, 60000, 60000);
			// Both ends must have seen the connection: connected is set on the client's side, and
			// toClient, which EnetDownload sends through, on the server's.
			while(!connected || !toClient)
				step();
		}
		~EnetPair()
		{
			// Destroying the hosts also frees their peers, so toServer and toClient are invalid
			// from here on.
			enet_host_destroy(client);
			enet_host_destroy(server);
		}
		void step()
		{
			ENetEvent event;
			// A timeout of 0 returns at once when nothing is pending, so each loop drains its
			// host's waiting events without blocking.
			while(enet_host_service(server, &event, 0) > 0)
			{
				if(event.type == ENET_EVENT_TYPE_CONNECT)
					toClient = event.peer;
				else if(event.type == ENET_EVENT_TYPE_RECEIVE)
				{
					received += static_cast<long long>(event.packet->dataLength);
					++operations;
					// The answer is a new packet copied from the received one, because ENet takes
					// over the packet it sends while the received one is destroyed just below.
					if(event.channelID == 0 && echo)
						enet_peer_send(event.peer, 0, enet_packet_create(event.packet->data, event.packet->dataLength, ENET_PACKET_FLAG_RELIABLE));
					enet_packet_destroy(event.packet);
				}
			}
			while(enet_host_service(client, &event, 0) > 0)
			{
				if(event.type == ENET_EVENT_TYPE_CONNECT)
					connected = true;
				else if(event.type == ENET_EVENT_TYPE_RECEIVE)
				{
					// Counts whatever reaches the client, so it serves for echoes in EnetRoundTrip
					// and for burst messages in EnetDownload.
					++responses;
					enet_packet_destroy(event.packet);
				}
			}
		}

		ENetHost* server = nullptr;
		ENetHost* client = nullptr;
		ENetPeer* toServer = nullptr;
		ENetPeer* toClient = nullptr;
		bool connected = false;
		bool echo = true;
		long long received = 0, operations = 0, responses = 0;
	};

	void EnetRoundTrip(benchmark::State& state)
	{
		EnetPair pair;
		std::vector<std::uint8_t> payload(32, 0x5A);
		for(auto _ : state)
		{
			const long long want = pair.responses + 1;
			// Without a no-allocate flag the packet copies the payload, so one buffer serves every
			// round.
			enet_peer_send(pair.toServer, 0, enet_packet_create(payload.data(), payload.size(), ENET_PACKET_FLAG_RELIABLE));
			while(pair.responses < want)
				pair.step();
		}
		state.SetItemsProcessed(state.iterations());
	}

	void EnetUpload(benchmark::State& state)
	{
		EnetPair pair;
		// Bursts go out on channel 1, which step() doesn't echo; this turns the echo off for
		// channel 0 too.
		pair.echo = false;
		std::vector<std::uint8_t> payload(static_cast<std::size_t>(state.range(0)), 0x5A);
		for(auto _ : state)
		{
			const long long want = pair.operations + BURST;
			for(int i = 0; i < BURST; ++i)
				enet_peer_send(pair.toServer, 1, enet_packet_create(payload.data(), payload.size(), ENET_PACKET_FLAG_RELIABLE));
			while(pair.operations < want)
				pair.step();
		}
		state.SetBytesProcessed(state.iterations() * BURST * state.range(0));
	}

	void EnetDownload(benchmark::State& state)
	{
		EnetPair pair;
		std::vector<std::uint8_t> payload(static_cast<std::size_t>(state.range(0)), 0x5A);
		for(auto _ : state)
		{
			// The server sends here, so the target is set on the client's responses counter rather
			// than on operations.
			const long long want = pair.responses + BURST;
			for(int i = 0; i < BURST; ++i)
				enet_peer_send(pair.toClient, 1, enet_packet_create(payload.data(), payload.size(), ENET_PACKET_FLAG_RELIABLE));
			while(pair.responses < want)
				pair.step();
		}
		state.SetBytesProcessed(state.iterations() * BURST * state.range(0));
	}
}

// Rates are worked out from wall time instead of CPU time, here and in the benchmarks below. The
// Arg values are the payload sizes that state.range(0) returns.
BENCHMARK(RelayRoundTrip)->UseRealTime();
BENCHMARK(EnetRoundTrip)->UseRealTime();
BENCHMARK(RelayUpload)->Arg(1000)->Arg(16000)->UseRealTime();
BENCHMARK(RelayUploadFlushing)->Arg(1000)->Arg(16000)->UseRealTime();
BENCHMARK(EnetUpload)->Arg(1000)->Arg(16000)->UseRealTime();
BENCHMARK(RelayDownload)->Arg(1000)->Arg(16000)->UseRealTime();
BENCHMARK(EnetDownload)->Arg(1000)->Arg(16000)->UseRealTime();
