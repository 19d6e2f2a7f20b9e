// Local relay peer, lobby roles: one name server and, per region, a master and a game
// server, each a Server of its own on 127.0.0.1 (UDP and TCP), so that a client's hops
// are real reconnects with a key exchange each.
//   Name server: regions, authentication with a backend-issued token.
//   Master: lobby and room list, create / join / join-or-create / join-random on the
//   region's room registry, app and lobby statistics, find friends.
//   Game server: the repeated room request, join, leave and property events, set
//   properties with expected values, raise event, leave.
// Every request is kept (secrets redacted) for tests; a hook fails the next request of
// a code with a chosen return code.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "relay_server.h"
#include "roomscript.h"

namespace LocalRelay
{
	enum class LobbyRole
	{
		NAME_SERVER,
		MASTER,
		GAME_SERVER
	};

	struct LobbyOptions
	{
		std::vector<std::string> regions {"eu"};
		// Ping answers of a region's master are held this long.
		std::map<std::string, int> regionDelayMs;
		// Verifies the backend's tokens (the --key-file key).
		std::vector<std::uint8_t> backendKey;
		int tokenLifetimeSec = 3600;
		// Unix seconds; tests move it to expire tokens.
		std::function<long long()> clock;
		std::string label = "local";
		// The room server: when set, a room that holds two members runs it (roomscript.h).
		std::shared_ptr<const RoomScript> roomScript;
		// Milliseconds for room lifetimes and the script; default a steady clock.
		std::function<long long()> clockMs;
		// False: no server of the lobby serves UDP.
		bool udp = true;
	};

	struct LobbyRequest
	{
		LobbyRole role;
		std::string region;          // empty on the name server
		Transport transport;
		nByte code;
		bool encrypted;
		// The parameters, with the token, authentication parameters and data redacted.
		RelayKit::Common::Dictionary<nByte, RelayKit::Common::Object> parameters;
	};

	class Lobby
	{
	public:
		explicit Lobby(const LobbyOptions& options);
		~Lobby();
		Lobby(const Lobby&) = delete;
		Lobby& operator=(const Lobby&) = delete;

		// Opens every server; false when a socket could not be opened or no region is given.
		bool start();
		// Services every server once, waiting at most waitMs on the first.
		void service(int waitMs = 0);

		std::string nameServerAddress(Transport transport) const;
		std::string masterAddress(const std::string& region, Transport transport) const;
		std::string gameServerAddress(const std::string& region, Transport transport) const;
		// One line per server: role, region, UDP and TCP addresses.
		std::vector<std::string> addressLines() const;

		// The next request of code to role is answered with returnCode and text.
		void failNext(LobbyRole role, nByte code, short returnCode, const std::string& text);
		const std::vector<LobbyRequest>& requests() const { return mRequests; }
		std::vector<LobbyRequest> requestsOf(LobbyRole role, nByte code) const;
		int roomCount() const;
		// A backend token for userId valid for lifetimeSec (negative: already expired).
		std::string backendToken(const std::string& userId, int lifetimeSec) const;
		long long now() const;

		struct Member
		{
			int actor;
			int sessionId;
			std::string userId;
			RelayKit::Common::Hashtable properties;
			// A member whose session closed stays, inactive, for the room's player time to
			// live, so that a rejoin takes its actor back.
			bool active = true;
			long long inactiveSinceMs = 0;
		};
		struct Room
		{
			std::string name;
			RelayKit::Common::Hashtable properties;  // custom and well-known keys
			int nextActor = 1;
			std::vector<Member> members;
			int playerTtlMs = 0;                     // -1: for ever
			int emptyTtlMs = 0;
			long long emptySinceMs = -1;
			// The room server's run, its last event 64 and when it went out.
			std::shared_ptr<RoomScriptRun> run;
			std::shared_ptr<RelayKit::Relay::EventData> lastEvent;
			long long lastSendMs = 0;
			int rejoinsRefused = 0;
		};
		// Event 80s the room server ignored (not a record, or a wrong integrity value).
		int ignoredEvents() const { return mIgnoredEvents; }
		// The room server's run of a room (nullptr when none).
		const RoomScriptRun* roomRun(const std::string& room) const;
		long long nowMs() const;
	private:
		struct Region
		{
			std::string code;
			std::unique_ptr<Server> master;
			std::unique_ptr<Server> gameServer;
			std::map<std::string, Room> rooms;
			// Rooms whose script ended: joins answer "Game already completed".
			std::set<std::string> completed;
		};
		struct Failure
		{
			LobbyRole role;
			nByte code;
			short returnCode;
			std::string text;
		};
		struct Identity
		{
			const Server* server;
			int sessionId;
			std::string userId;
		};

		void onOperation(LobbyRole role, Region* region, Server& server, Session& session, const ReceivedOperation& operation);
		void nameServer(Session& session, const ReceivedOperation& operation);
		void master(Region& region, Session& session, const ReceivedOperation& operation);
		void gameServer(Region& region, Server& server, Session& session, const ReceivedOperation& operation);
		bool authenticateWithToken(const Server& server, Session& session, const ReceivedOperation& operation);
		void answer(Session& session, const ReceivedOperation& operation, short returnCode, const std::string& text,
			const RelayKit::Common::Dictionary<nByte, RelayKit::Common::Object>& parameters = {});
		void enterRoom(Region& region, Server& server, Session& session, const ReceivedOperation& operation, bool create);
		void leaveRoom(Region& region, Server& server, Room& room, int actor);
		void sendToMembers(Server& server, const Room& room, const RelayKit::Relay::EventData& event, const std::vector<int>& actors);
		Room* roomOfSession(Region& region, int sessionId, int* actor);
		const std::string* userOf(const Server& server, int sessionId) const;
		void dropClosedMembers();
		void expireRooms();
		void stepRoom(Region& region, Room& room);
		void sendEvent64(Room& room, const RoomFields& fields);
		// The room server's part of an event 80: false when it is to be ignored.
		bool takeEvent80(Room& room, int actor, const ReceivedOperation& operation);
		Region* regionOf(const std::string& code);
		std::string addressOf(const Server& server, Transport transport) const;

		LobbyOptions mOptions;
		std::vector<std::uint8_t> mRelayKey;
		std::unique_ptr<Server> mNameServer;
		std::vector<std::unique_ptr<Region>> mRegions;
		std::vector<LobbyRequest> mRequests;
		std::vector<Failure> mFailures;
		std::vector<Identity> mIdentities;
		int mMadeUpNames = 0;
		int mIgnoredEvents = 0;
	};
}
