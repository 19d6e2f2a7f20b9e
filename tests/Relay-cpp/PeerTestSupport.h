// Shared by the peer tests: a recording listener and a loop that runs a client peer
// and the local relay peer side by side.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "EGTime.h"
#include "RelayPeer.h"
#include "relay_server.h"

namespace RelayKitTest
{
	using RelayKit::Common::JString;
	using RelayKit::Common::nByte;

	// Tests build a Connection, call start and then wait on conditions over what the Recorder has
	// collected. Client and relay do their work inside pump, on the test's own thread, so nothing
	// is received unless a wait is running. The vectors in Recorder are the shared state:
	// callbacks append to them and the wait conditions read them.
	inline std::string narrowText(const JString& s)
	{
		std::string out;
		// A character outside ASCII becomes one '?', so the text keeps its length.
		for(unsigned int i = 0; i < s.length(); ++i)
			out += static_cast<unsigned int>(s.cstr()[i]) < 0x80 ? static_cast<char>(s.cstr()[i]) : '?';
		return out;
	}

	// Entries are kept in order of arrival and are not cleared here. A status from an earlier
	// connection therefore still satisfies has(); a test that reconnects should compare count()
	// instead.
	class Recorder : public RelayKit::Relay::RelayListener
	{
	public:
		void debugReturn(int level, const JString& line) override { logs.push_back(narrowText(line)); }
		void onOperationResponse(const RelayKit::Relay::OperationResponse& response) override { responses.push_back(response); }
		void onStatusChanged(int code) override { statuses.push_back(code); }
		void onEvent(const RelayKit::Relay::EventData& event) override { events.push_back(event); }
		void onPingResult(const JString& address, unsigned int ms) override { pings.push_back(ms); }

		bool has(int status) const { return std::find(statuses.begin(), statuses.end(), status) != statuses.end(); }
		int count(int status) const { return static_cast<int>(std::count(statuses.begin(), statuses.end(), status)); }
		int logCount(const std::string& text) const
		{
			// Counts lines, not occurrences: a line that holds the text twice counts once.
			return static_cast<int>(std::count_if(logs.begin(), logs.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
		}
		// The statuses in order, as text, for failure messages.
		std::string statusText() const
		{
			std::string out;
			for(int s : statuses)
				out += std::to_string(s) + " ";
			return out;
		}

		std::vector<int> statuses;
		std::vector<RelayKit::Relay::OperationResponse> responses;
		std::vector<RelayKit::Relay::EventData> events;
		std::vector<std::string> logs;
		std::vector<unsigned int> pings;
	};

	// Services the client and the relay until done() holds or limitMs pass.
	inline bool pump(RelayKit::Relay::RelayPeer* client, LocalRelay::Server* relay, const std::function<bool()>& done, int limitMs = 5000)
	{
		const int start = RelayKit::Common::getTimeMilliseconds();
		// The condition is tested before the time, so one that already holds succeeds without
		// servicing either side.
		while(!done())
		{
			if(RelayKit::Common::getTimeMilliseconds() - start > limitMs)
				return false;
			if(client)
				client->service();
			// The relay may be null when a test wants no server; the short sleep then keeps the
			// loop from spinning.
			if(relay)
				relay->service(1);
			else
				usleep(1000);
		}
		return true;
	}

	// Services both for a fixed time.
	inline void pumpFor(RelayKit::Relay::RelayPeer* client, LocalRelay::Server* relay, int ms)
	{
		// The condition never holds, so pump runs into its limit and its false result means
		// nothing here.
		pump(client, relay, [] { return false; }, ms);
	}

	inline JString address(const std::string& text)
	{
		return JString(text.c_str());
	}

	// A client connected to a started relay over the given protocol.
	struct Connection
	{
		explicit Connection(nByte protocol, const LocalRelay::Options& options = {}) : relay(options), client(recorder, protocol)
		{
			client.setDebugOutputLevel(RelayKit::Common::DebugLevel::WARNINGS);
		}
		bool start(const char* applicationId = "TestApp")
		{
			if(!relay.start())
				return false;
			// The address is read after the relay has started. Protocols other than TCP use the
			// UDP address.
			const std::string where = client.getConnectionProtocol() == RelayKit::Relay::ConnectionProtocol::TCP ? relay.tcpAddress() : relay.udpAddress();
			// A refused connect returns false at once instead of waiting for a status that will
			// not come.
			return client.connect(address(where), JString(applicationId)) && waitFor(RelayKit::Relay::StatusCode::CONNECT);
		}
		bool waitFor(int status, int limitMs = 5000)
		{
			return pump(&client, &relay, [&] { return recorder.has(status); }, limitMs);
		}
		bool waitUntil(const std::function<bool()>& done, int limitMs = 5000)
		{
			return pump(&client, &relay, done, limitMs);
		}

		// Members are built in this order and destroyed in reverse. The client is given the
		// recorder, so the recorder must stand before it and outlive it.
		Recorder recorder;
		LocalRelay::Server relay;
		RelayKit::Relay::RelayPeer client;
	};
}
