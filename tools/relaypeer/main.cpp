// Local relay peer program: serves the realtime peer layer on 127.0.0.1 until stopped,
// echoing every operation.
//   relaypeer [--udp-port N] [--tcp-port N] [--drop PERCENT] [--duplicate PERCENT]
//             [--reorder PERCENT] [--delay MS] [--seed N] [--time-offset MS]
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "relay_server.h"

namespace
{
	volatile std::sig_atomic_t gStop = 0;
	void onSignal(int) { gStop = 1; }
}

int main(int argc, char** argv)
{
	LocalRelay::Options options;
	LocalRelay::Impairment impairment;
	for(int i = 1; i + 1 < argc; i += 2)
	{
		const char* name = argv[i];
		const int value = std::atoi(argv[i + 1]);
		if(!std::strcmp(name, "--udp-port"))
			options.udpPort = static_cast<std::uint16_t>(value);
		else if(!std::strcmp(name, "--tcp-port"))
			options.tcpPort = static_cast<std::uint16_t>(value);
		else if(!std::strcmp(name, "--drop"))
			impairment.dropPercent = value;
		else if(!std::strcmp(name, "--duplicate"))
			impairment.duplicatePercent = value;
		else if(!std::strcmp(name, "--reorder"))
			impairment.reorderPercent = value;
		else if(!std::strcmp(name, "--delay"))
			impairment.delayMs = value;
		else if(!std::strcmp(name, "--seed"))
			impairment.seed = static_cast<std::uint32_t>(value);
		else if(!std::strcmp(name, "--time-offset"))
			options.serverTimeOffsetMs = value;
		else
		{
			std::fprintf(stderr, "unknown option %s\n", name);
			return 2;
		}
	}
	LocalRelay::Server server(options);
	if(!server.start())
	{
		std::fprintf(stderr, "relaypeer: cannot open sockets on 127.0.0.1\n");
		return 1;
	}
	server.setImpairment(impairment, impairment);
	std::printf("relaypeer: udp %s tcp %s\n", server.udpAddress().c_str(), server.tcpAddress().c_str());
	std::fflush(stdout);
	std::signal(SIGINT, onSignal);
	std::signal(SIGTERM, onSignal);
	while(!gStop)
		server.service(10);
	return 0;
}
