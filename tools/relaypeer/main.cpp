// Local relay peer program: serves the realtime peer layer on 127.0.0.1 until stopped,
// echoing every operation.
//   relaypeer [--udp-port N] [--tcp-port N] [--drop PERCENT] [--duplicate PERCENT]
//             [--reorder PERCENT] [--delay MS] [--seed N] [--time-offset MS]
//   relaypeer --lobby --regions eu,us [--delay REGION:MS] --key-file KEY
//             [--room-server SCRIPT] [--udp-off]
//             serves a name server and, per region, a master and a game server; with a
//             room script (roomscript.h) a room of two runs it and sends event 64
//   relaypeer --chat --key-file KEY (alone or with --lobby)
//             [--chat-clan CLAN [--chat-member ID] [--chat-script FILE] [--chat-record FILE]]
//             serves a chat name server and a chat front end; with --chat-clan a scripted
//             member of CLAN (chatmember.h) joins its channel
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "chat.h"
#include "chatmember.h"
#include "lobby.h"
#include "lobby_token.h"
#include "relay_server.h"
#include "roomscript.h"

namespace
{
	// Set by SIGINT or SIGTERM and read by both service loops, the one in main and the one in
	// runRoles. A volatile sig_atomic_t is the kind of object a signal handler may write, so the
	// handler does nothing but store 1. The loop ends once the running service call returns, and
	// the servers are then torn down by their destructors.
	volatile std::sig_atomic_t gStop = 0;
	void onSignal(int) { gStop = 1; }

	// main takes the first form in pairs of name and value, and runRoles parses the --lobby and
	// --chat forms, so an option added to either parser needs its line here too.
	const char kUsage[] =
		"usage: relaypeer [--udp-port N] [--tcp-port N] [--drop PERCENT] [--duplicate PERCENT]\n"
		"                 [--reorder PERCENT] [--delay MS] [--seed N] [--time-offset MS]\n"
		"Serves the realtime peer layer on 127.0.0.1 (UDP and TCP) until stopped, echoing\n"
		"every operation. Ports default to 0 (any free port); the chosen ones are printed.\n"
		"The impairments apply to both directions: --drop, --duplicate and --reorder in\n"
		"percent of datagrams, --delay in milliseconds, --seed for their random choices.\n"
		"--time-offset shifts the server time the peer reports, in milliseconds.\n"
		"       relaypeer --lobby --regions eu,us [--delay REGION:MS] --key-file KEY\n"
		"                 [--room-server SCRIPT] [--udp-off]\n"
		"Serves a name server and, per region, a master and a game server. --room-server\n"
		"runs SCRIPT in every room of two members: the server side (actor 0) sends them\n"
		"event 64, stepped by their event 80s. A script has one statement a line:\n"
		"  turnkey K | order S S | score strokes K holed K [forfeit K] | integrity strict|loose\n"
		"  resend MS | members 1|2 | rejoin refuse N [CODE]\n"
		"  set K VALUE | clear K | copy WHO A[..B] -> C [as int|float]\n"
		"  await WHO K = V[,V] [timeout MS goto L] | on WHO K = V[,V] goto L | sleep MS\n"
		"  turn S|next | winner K | send | drop WHO | label L | goto L | loop N ... end\n"
		"WHO: all any turn other seat0 seat1; VALUE: 12, 0.5f, \"text\", $hole, $turn, $winner.\n"
		"A bad script is refused with its line. --udp-off serves TCP only.\n"
		"       relaypeer --chat --key-file KEY (alone or with the --lobby options)\n"
		"           [--chat-clan CLAN [--chat-member ID] [--chat-script FILE] [--chat-record FILE]]\n"
		"Serves a chat name server and a chat front end. --chat-clan adds a scripted member\n"
		"(ID, default member-2) of CLAN that joins its channel, runs FILE (default: posts a\n"
		"history of every message kind) and appends every message of the others to the\n"
		"record FILE, \"sender<TAB>text\" a line. Script statements, one a line:\n"
		"  history | post JSON | sleep MS | await TEXT [timeout MS]\n"
		"with $me, $now, $now-N and $now+N replaced in post and await texts.\n";

	// The lobby and chat roles, each or both, until stopped.
	int runRoles(int argc, char** argv)
	{
		LocalRelay::LobbyOptions options;
		std::string keyFile;
		bool lobbyWanted = false;
		bool chatWanted = false;
		LocalRelay::ChatMemberOptions memberOptions;
		std::vector<LocalRelay::ChatMemberStep> memberSteps;
		// Flags without a value are handled first and continue; whatever gets past them consumes
		// the next argument. Bad arguments end the program with 2, a role that cannot start ends
		// it with 1.
		for(int i = 1; i < argc; ++i)
		{
			const std::string name = argv[i];
			if(name == "--lobby" || name == "--chat")
			{
				(name == "--lobby" ? lobbyWanted : chatWanted) = true;
				continue;
			}
			if(name == "--udp-off")
			{
				options.udp = false;
				continue;
			}
			if(i + 1 >= argc)
			{
				std::fprintf(stderr, "relaypeer: %s needs a value\n", name.c_str());
				return 2;
			}
			// Further down, --delay is accepted only with a colon: eu:40 stores 40 under eu, while
			// a plain 40 falls through to the unknown option message. atoi turns a value that is
			// not a number into 0.
			const std::string value = argv[++i];
			if(name == "--regions")
			{
				// The list replaces what the options held before, so of several --regions the last
				// one counts. Empty pieces are skipped: eu,,us gives eu and us.
				options.regions.clear();
				std::stringstream list(value);
				for(std::string code; std::getline(list, code, ',');)
					if(!code.empty())
						options.regions.push_back(code);
			}
			else if(name == "--delay" && value.find(':') != std::string::npos)
				options.regionDelayMs[value.substr(0, value.find(':'))] = std::atoi(value.c_str() + value.find(':') + 1);
			else if(name == "--key-file")
				keyFile = value;
			else if(name == "--chat-clan")
				memberOptions.clanId = value;
			else if(name == "--chat-member")
				memberOptions.userId = value;
			else if(name == "--chat-record")
				memberOptions.recordFile = value;
			else if(name == "--chat-script")
			{
				// Loaded while the arguments are read, so a script with an error ends the program
				// before any socket is opened.
				std::string error;
				if(!LocalRelay::ChatMember::loadScript(value, memberSteps, error))
				{
					std::fprintf(stderr, "relaypeer: %s: %s\n", value.c_str(), error.c_str());
					return 2;
				}
			}
			else if(name == "--room-server")
			{
				std::string error;
				// A null result comes with the reason in error; a parse error already names its
				// line there, so the message adds only the path.
				options.roomScript = LocalRelay::RoomScript::load(value, error);
				if(!options.roomScript)
				{
					std::fprintf(stderr, "relaypeer: %s: %s\n", value.c_str(), error.c_str());
					return 2;
				}
			}
			else
			{
				std::fprintf(stderr, "unknown option %s\n", name.c_str());
				return 2;
			}
		}
		// Required for --chat alone as well, because the chat server gets its key from these
		// options too.
		if(keyFile.empty() || !LocalRelay::LobbyToken::readKeyFile(keyFile, options.backendKey))
		{
			std::fprintf(stderr, "relaypeer: --key-file must name a readable file of at least 16 bytes\n");
			return 2;
		}
		// Locals are destroyed in reverse order, so the member goes before the chat it was built
		// on. Keep member declared below chat.
		std::unique_ptr<LocalRelay::Lobby> lobby;
		std::unique_ptr<LocalRelay::Chat> chat;
		std::unique_ptr<LocalRelay::ChatMember> member;
		// Filled while the roles start and printed only when all of them are up, so a caller that
		// reads the addresses never gets them from a start that failed.
		std::vector<std::string> lines;
		if(lobbyWanted)
		{
			lobby = std::make_unique<LocalRelay::Lobby>(options);
			if(!lobby->start())
			{
				std::fprintf(stderr, "relaypeer: cannot open sockets on 127.0.0.1\n");
				return 1;
			}
			lines = lobby->addressLines();
		}
		if(chatWanted)
		{
			LocalRelay::ChatOptions chatOptions;
			chatOptions.backendKey = options.backendKey;
			chat = std::make_unique<LocalRelay::Chat>(chatOptions);
			if(!chat->start())
			{
				std::fprintf(stderr, "relaypeer: cannot open sockets on 127.0.0.1\n");
				return 1;
			}
			for(const std::string& line : chat->addressLines())
				lines.push_back(line);
			if(!memberOptions.clanId.empty())
			{
				// Needs the chat already started, since it connects to it; an empty clan id means
				// that no member is wanted.
				member = std::make_unique<LocalRelay::ChatMember>(*chat, memberOptions, memberSteps);
				if(!member->start())
				{
					std::fprintf(stderr, "relaypeer: the chat member cannot connect\n");
					return 1;
				}
				lines.push_back("chat member " + memberOptions.userId + " of " + memberOptions.clanId);
			}
		}
		else if(!memberOptions.clanId.empty())
		{
			std::fprintf(stderr, "relaypeer: --chat-clan needs --chat\n");
			return 2;
		}
		for(const std::string& line : lines)
			std::printf("relaypeer: %s\n", line.c_str());
		// Output to a pipe stays in a buffer, and the loop below may print nothing more, so a
		// program waiting for the addresses depends on this flush.
		std::fflush(stdout);
		std::signal(SIGINT, onSignal);
		std::signal(SIGTERM, onSignal);
		// With both roles each gets a wait of 5 instead of 10, so the two waits in a row still add
		// up to 10 a round. The member is serviced after the chat in the same round, and its log
		// lines are flushed at once.
		while(!gStop)
		{
			if(lobby)
				lobby->service(chat ? 5 : 10);
			if(chat)
				chat->service(lobby ? 5 : 10);
			if(member)
			{
				member->service();
				for(const std::string& line : member->takeLogLines())
					std::printf("relaypeer: %s\n", line.c_str());
				std::fflush(stdout);
			}
		}
		return 0;
	}
}

int main(int argc, char** argv)
{
	// The whole line is searched before anything is parsed, because a role flag may stand anywhere
	// and runRoles reads the arguments from the start by its own rules.
	for(int i = 1; i < argc; ++i)
		if(!std::strcmp(argv[i], "--lobby") || !std::strcmp(argv[i], "--chat"))
			return runRoles(argc, argv);
	LocalRelay::Options options;
	LocalRelay::Impairment impairment;
	for(int i = 1; i < argc; i += 2)
	{
		const char* name = argv[i];
		// Tested before the check for a value, since help has none; the other options here all
		// come in pairs, which is why the loop moves by two.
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
	// The same impairments go to both directions, so with --drop 10 a request and its answer each
	// face the 10 percent. They are set before the first service call, so no datagram is handled
	// without them.
	server.setImpairment(impairment, impairment);
	std::printf("relaypeer: udp %s tcp %s\n", server.udpAddress().c_str(), server.tcpAddress().c_str());
	std::fflush(stdout);
	std::signal(SIGINT, onSignal);
	std::signal(SIGTERM, onSignal);
	// An idle server waits up to 10 ms in each call, which also bounds how late it notices gStop.
	while(!gStop)
		server.service(10);
	return 0;
}
