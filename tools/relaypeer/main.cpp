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

	const char kUsage[] =
		"usage: relaypeer [--udp-port N] [--tcp-port N] [--drop PERCENT] [--duplicate PERCENT]\n"
		"                 [--reorder PERCENT] [--delay MS] [--seed N] [--time-offset MS]\n"
		"Serves the realtime peer layer on 127.0.0.1 (UDP and TCP) until stopped, echoing\n"
		"every operation. Ports default to 0 (any free port); the chosen ones are printed.\n"
		"The impairments apply to both directions: --drop, --duplicate and --reorder in\n"
		"percent of datagrams, --delay in milliseconds, --seed for their random choices.\n"
		"--time-offset shifts the server time the peer reports, in milliseconds.\n";
}

int main(int argc, char** argv)
{
	LocalRelay::Options options;
	LocalRelay::Impairment impairment;
	for(int i = 1; i < argc; i += 2)
	{
		const char* name = argv[i];
		if(!std::strcmp(name, "--help") || !std::strcmp(name, "-h"))
		{
			std::fputs(kUsage, stdout);
			return 0;
		}
		if(i + 1 >= argc)
		{
			std::fprintf(stderr, "relaypeer: %s needs a value\n%s", name, kUsage);
			return 2;
		}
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
			std::fprintf(stderr, "relaypeer: unknown option %s\n%s", name, kUsage);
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
