// opCreateRoom to InRoom: the client (create on the master, hop, key exchange,
// authenticate, create on the game server) against a bare RelayPeer that sends the same
// requests itself; and a whole walk from connect to InRoom. One thread services the
// client and the relay in turn over 127.0.0.1.
#include <benchmark/benchmark.h>

#include <functional>
#include <stdexcept>

#include "EGTime.h"
#include "LbTestSupport.h"
#include "lobby.h"

using namespace LbTest;
namespace Status = RelayKit::Relay::StatusCode;

namespace
{
	// BarePeerCreateToInRoom asks for the master's address by the region name "eu", so the two
	// must change together.
	LocalRelay::LobbyOptions benchOptions()
	{
		LocalRelay::LobbyOptions options;
		options.regions = {"eu"};
		options.backendKey = std::vector<std::uint8_t>(32, 'b');
		return options;
	}

	struct BenchLobby
	{
		BenchLobby() : lobby(benchOptions())
		{
			if(!lobby.start())
				throw std::runtime_error("lobby did not start");
		}
		// Services the client and then the lobby until done() holds, testing done() first. If that
		// takes more than 5 seconds in all it throws, so a lost step stops the benchmark instead
		// of hanging it.
		void pump(const std::function<bool()>& done, const std::function<void()>& serviceClient)
		{
			const int start = getTimeMilliseconds();
			while(!done())
			{
				if(getTimeMilliseconds() - start > 5000)
					throw std::runtime_error("no progress");
				serviceClient();
				lobby.service(0);
			}
		}
		// The token is minted by the same lobby that later checks it, so credentials from one
		// BenchLobby belong with that instance.
		AuthenticationValues credentials(const char* user) const
		{
			AuthenticationValues values;
			values.setType(AuthenticationType::CUSTOM).setParameters(JString(("token=" + lobby.backendToken(user, 3600)).c_str()));
			return values;
		}
		LocalRelay::Lobby lobby;
	};

	struct BenchPlayer
	{
		explicit BenchPlayer(BenchLobby& where) : lobby(where), client(listener, JString(L"app"), JString(L"1.0"), 0, false, RegionSelectionMode::FIRST_LISTED)
		{
			// Skips joining a lobby after connecting. The bare peer sends no such request either,
			// so the two walks stay comparable.
			client.setJoinLobbyAfterConnect(false);
		}
		void pump(const std::function<bool()>& done)
		{
			lobby.pump(done, [this] { client.service(); });
		}
		void connect()
		{
			// Old calls are dropped first, because the wait below looks for a connectReturn
			// anywhere in the record and would otherwise accept one from an earlier connection.
			listener.calls.clear();
			client.connect(lobby.credentials("bench"), JString(L"B"), JString(lobby.lobby.nameServerAddress(LocalRelay::Transport::UDP).c_str()));
			pump([this] { return listener.count("connectReturn") > 0; });
		}
		// Waits on the client's state rather than a callback. InRoom comes after the whole chain
		// of master, hop and game server, which the client runs by itself while it is being
		// pumped.
		void createToInRoom()
		{
			client.opCreateRoom(JString());
			pump([this] { return client.getState() == ClientState::InRoom; });
		}
		void leaveToMaster()
		{
			listener.calls.clear();
			client.opLeaveRoom();
			pump([this] { return listener.count("leaveRoomReturn") > 0; });
		}
		BenchLobby& lobby;
		RecordingListener listener;
		Client client;
	};

	// The same wire steps with the peer alone.
	class BareListener : public RelayKit::Relay::RelayListener
	{
	public:
		void debugReturn(int, const JString&) override {}
		// Keeps only the latest response. address is overwritten by every answer, so a caller that
		// needs it must copy it before the next request.
		void onOperationResponse(const OperationResponse& r) override
		{
			++responses;
			lastCode = r.getOperationCode();
			lastReturn = r.getReturnCode();
			address = ValueObject<JString>(r.getParameterByKey(ParameterCode::ADDRESS)).getDataCopy();
		}
		void onStatusChanged(int code) override { statuses.push_back(code); }
		void onEvent(const EventData&) override {}
		// Looks through everything recorded since the last clear, so reach() and hop() clear the
		// list before they wait for a status.
		bool has(int status) const { return std::find(statuses.begin(), statuses.end(), status) != statuses.end(); }
		int responses = 0;
		nByte lastCode = 0;
		short lastReturn = 0;
		JString address;
		std::vector<int> statuses;
	};

	struct BarePeer
	{
		BarePeer(BenchLobby& where, const JString& relayToken) : lobby(where), token(relayToken), peer(listener, 0) {}
		void pump(const std::function<bool()>& done)
		{
			lobby.pump(done, [this] { peer.service(); });
		}
		// Sends one request and waits for its answer. With a single request outstanding,
		// lastReturn belongs to it, and any nonzero code throws.
		void request(nByte code, const Params& parameters, bool encrypt)
		{
			const int before = listener.responses;
			peer.opCustom(OperationRequest(code, parameters), true, 0, encrypt);
			pump([&] { return listener.responses > before; });
			if(listener.lastReturn)
				throw std::runtime_error("refused");
		}
		// Brings the peer to an authenticated state on one server. The order matters: the keys are
		// exchanged on an open connection, and the token goes out encrypted, which needs those
		// keys. The same token is presented on the master and on the game server.
		void reach(const JString& where)
		{
			listener.statuses.clear();
			peer.connect(where, JString(L"app"));
			pump([this] { return listener.has(Status::CONNECT); });
			peer.establishEncryption();
			pump([this] { return listener.has(Status::ENCRYPTION_ESTABLISHED); });
			Params auth;
			auth.put(ParameterCode::TOKEN, ValueObject<JString>(token));
			request(OperationCode::AUTHENTICATE, auth, true);
		}
		void hop()
		{
			listener.statuses.clear();
			peer.disconnect();
			pump([this] { return listener.has(Status::DISCONNECT); });
		}
		Params createParameters() const
		{
			return Peer::roomEntryParameters(&options, Hashtable(), JVector<JString>());
		}
		void createToInRoom()
		{
			request(OperationCode::CREATE_ROOM, createParameters(), false);
			// A copy, because the authentication inside reach() brings another response that
			// overwrites listener.address.
			const JString gameServer = listener.address;
			Params onGame = createParameters();
			// The master's request carries no room name, but the game server's does. The counter
			// yields bare-1, bare-2 and so on, so a later round doesn't reuse a name.
			onGame.put(ParameterCode::ROOM_NAME, ValueObject<JString>(JString(L"bare-") + ++rooms));
			hop();
			reach(gameServer);
			request(OperationCode::CREATE_ROOM, onGame, false);
		}
		// Undoes createToInRoom(), leaving the peer authenticated on the master again, which is
		// where the next round has to start.
		void leaveToMaster(const JString& master)
		{
			request(OperationCode::LEAVE_ROOM, Params(), false);
			hop();
			reach(master);
		}
		BenchLobby& lobby;
		JString token;
		BareListener listener;
		RelayKit::Relay::RelayPeer peer;
		RoomOptions options;
		int rooms = 0;
	};
}

static void ClientCreateToInRoom(benchmark::State& state)
{
	BenchLobby lobby;
	BenchPlayer player(lobby);
	player.connect();
	for(auto _ : state)
	{
		player.createToInRoom();
		// Leaving and returning to the master only prepares the next round, so it is kept out of
		// the time.
		state.PauseTiming();
		player.leaveToMaster();
		state.ResumeTiming();
	}
}
BENCHMARK(ClientCreateToInRoom)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void BarePeerCreateToInRoom(benchmark::State& state)
{
	BenchLobby lobby;
	BenchPlayer player(lobby);
	player.connect();
	// The client is used here just to obtain a token through a regular connect. The bare peer then
	// takes that token straight to the master without visiting the name server.
	const JString token = JString(player.listener.lastToken.c_str());
	const JString master(lobby.lobby.masterAddress("eu", LocalRelay::Transport::UDP).c_str());
	player.client.disconnect();
	BarePeer bare(lobby, token);
	bare.reach(master);
	for(auto _ : state)
	{
		bare.createToInRoom();
		state.PauseTiming();
		bare.leaveToMaster(master);
		state.ResumeTiming();
	}
}
BENCHMARK(BarePeerCreateToInRoom)->Unit(benchmark::kMillisecond)->MinTime(2.0);

static void ClientConnectToInRoom(benchmark::State& state)
{
	BenchLobby lobby;
	for(auto _ : state)
	{
		// A new player each round, so its construction counts along with connecting and creating.
		// The disconnect is paused out, but timing resumes before the player's destructor runs.
		BenchPlayer player(lobby);
		player.connect();
		player.createToInRoom();
		state.PauseTiming();
		player.client.disconnect();
		player.pump([&] { return player.client.getState() == ClientState::Offline; });
		state.ResumeTiming();
	}
}
BENCHMARK(ClientConnectToInRoom)->Unit(benchmark::kMillisecond)->MinTime(2.0);
