// Local relay peer, lobby roles.
#include "lobby.h"

#include "Helpers/Redact.h"

#include <openssl/rand.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "BaseCharString.h"
#include "integrity.h"
#include "KeyObject.h"
#include "lobby_token.h"
#include "ValueObject.h"

namespace LocalRelay
{
	using RelayKit::Common::Dictionary;
	using RelayKit::Common::Hashtable;
	using RelayKit::Common::JString;
	using RelayKit::Common::KeyObject;
	using RelayKit::Common::Object;
	using RelayKit::Common::ValueObject;
	using RelayKit::Relay::EventData;
	using RelayKit::Relay::OperationResponse;
	using LobbyParams = Dictionary<nByte, Object>;

	namespace
	{
		// The load-balancing protocol's numbers, as the service sees them.
		namespace LobbyOp
		{
			constexpr nByte LEAVE_ROOM = 254, RAISE_EVENT = 253, SET_PROPERTIES = 252, CHANGE_GROUPS = 248, AUTHENTICATE = 230, JOIN_LOBBY = 229,
							LEAVE_LOBBY = 228, CREATE_ROOM = 227, JOIN_ROOM = 226, JOIN_RANDOM_ROOM = 225, FIND_FRIENDS = 222, LOBBY_STATS = 221,
							GET_REGIONS = 220;
		}
		namespace LobbyParam
		{
			constexpr nByte ROOM_NAME = 255, ACTOR = 254, TARGET_ACTOR = 253, ACTORS = 252, PROPERTIES = 251, PLAYER_PROPERTIES = 249, ROOM_PROPERTIES = 248,
							EVENT_CACHING = 247, RECEIVER_GROUP = 246, DATA = 245, EVENT_CODE = 244, IS_INACTIVE = 233, EXPECTED_PROPERTIES = 231, ADDRESS = 230,
							PEER_COUNT = 229, ROOM_COUNT = 228, MASTER_PEER_COUNT = 227, USER_ID = 225, ROOM_LIST = 222, TOKEN = 221, AUTH_TYPE = 217,
							AUTH_PARAMETERS = 216, JOIN_MODE = 215, AUTH_DATA = 214, LOBBY_NAME = 213, LOBBY_TYPE = 212, REGION = 210, LABEL = 196, FRIEND_ROOMS = 2,
							FRIEND_LIST = 1;
		}
		namespace LobbyEvent
		{
			constexpr nByte JOIN = 255, LEAVE = 254, PROPERTIES_CHANGED = 253, ROOM_LIST = 230, APP_STATS = 226;
		}
		namespace LobbyCode
		{
			constexpr short NOT_ALLOWED = -3, INVALID_OPERATION = -2, INVALID_AUTHENTICATION = 32767, GAME_EXISTS = 32766, GAME_FULL = 32765, GAME_CLOSED = 32764,
							NO_MATCH = 32760, GAME_MISSING = 32758, INVALID_REGION = 32756;
		}
		constexpr nByte LOBBY_KEY_MAX_PLAYERS = 255, LOBBY_KEY_IS_VISIBLE = 254, LOBBY_KEY_IS_OPEN = 253, LOBBY_KEY_PLAYER_COUNT = 252;
		constexpr nByte LOBBY_CREATE_IF_NOT_EXISTS = 1, LOBBY_REJOIN = 3;
		constexpr nByte LOBBY_PARAM_EMPTY_ROOM_TTL = 236, LOBBY_PARAM_PLAYER_TTL = 235;
		// Players raise event 80, which takeEvent80 checks when a room script is set; event 64
		// carries the script's own fields to the members.
		constexpr nByte MATCH_PLAYER_EVENT = 80, MATCH_SERVER_EVENT = 64;
		// Shared by the master and the game server, so a client reads the same text from both.
		const char* const GAME_COMPLETED = "Game already completed";
		constexpr nByte LOBBY_CUSTOM_AUTHENTICATION = 0;
		constexpr nByte LOBBY_AUTHENTICATION_NONE = 255;

		// The std::string is built before the temporary UTF-8 text goes away.
		std::string lobbyNarrow(const JString& text)
		{
			return text.toUTF8().cstr();
		}

		const Object* lobbyParam(const ReceivedOperation& operation, nByte key)
		{
			return operation.parameters.getValue(key);
		}

		const Object* lobbyByteKey(const Hashtable& table, nByte key)
		{
			return table.getValue(KeyObject<nByte>(key));
		}

		template<typename T>
		T lobbyTableValue(const Hashtable& table, nByte key, T fallback)
		{
			// The fallback covers a missing key as well as a value that the typed view gives no
			// data for, so callers need not tell the two apart.
			const Object* value = lobbyByteKey(table, key);
			if(!value)
				return fallback;
			ValueObject<T> view(*value);
			return view.getDataAddress() ? *view.getDataAddress() : fallback;
		}

		// The value of "name=" in a query text, or empty.
		std::string lobbyQueryValue(const std::string& query, const std::string& name)
		{
			// Splits at '&' and returns the first match as it stands, without decoding. In
			// "user=a&token=xyz" the pair "user=a" is passed over and "xyz" is returned for
			// "token". The '=' is part of the comparison, so "token2=1" does not match "token".
			std::size_t at = 0;
			while(at <= query.size())
			{
				const std::size_t end = std::min(query.find('&', at), query.size());
				const std::string pair = query.substr(at, end - at);
				if(pair.compare(0, name.size() + 1, name + "=") == 0)
					return pair.substr(name.size() + 1);
				at = end + 1;
			}
			return std::string();
		}

		// A copy fit to keep: no token, authentication parameters or data.
		LobbyParams lobbyRedacted(const LobbyParams& parameters)
		{
			return RelayKit::Common::Helpers::redacted(parameters, {LobbyParam::TOKEN, LobbyParam::AUTH_PARAMETERS, LobbyParam::AUTH_DATA});
		}

		Hashtable lobbyApply(const Hashtable& current, const Hashtable& changes)
		{
			// A null value in changes removes the key: {a:1, b:2} with {b:null, c:3} becomes {a:1,
			// c:3}. With an empty current it simply strips the nulls from a new set of properties.
			Hashtable merged = current;
			merged.putAll(changes);
			Hashtable out;
			for(unsigned int i = 0; i < merged.getSize(); ++i)
				if(merged.getValueAt(i).getType() != RelayKit::Common::TypeCode::EG_NULL)
					out.put(merged.getKeyAt(i), merged.getValueAt(i));
			return out;
		}

		bool lobbyExpected(const Hashtable& current, const Hashtable& expected)
		{
			// Every expected pair has to hold, so an empty table matches anything. An expected
			// null means that the key must be absent.
			for(unsigned int i = 0; i < expected.getSize(); ++i)
			{
				const Object* value = current.getValue(expected.getKeyAt(i));
				if(expected.getValueAt(i).getType() == RelayKit::Common::TypeCode::EG_NULL ? value != nullptr : !value || !(*value == expected.getValueAt(i)))
					return false;
			}
			return true;
		}
	}

	Lobby::Lobby(const LobbyOptions& options) : mOptions(options)
	{
		// A fresh random key for each Lobby. It signs the tokens that the name server hands out
		// and the other two roles check. If no random bytes can be had the key is emptied, and
		// start() then refuses to run.
		mRelayKey.resize(32);
		if(RAND_bytes(mRelayKey.data(), static_cast<int>(mRelayKey.size())) != 1)
			mRelayKey.clear();
	}

	Lobby::~Lobby() = default;

	// Seconds, for token expiry only; room and resend times use nowMs().
	long long Lobby::now() const
	{
		return mOptions.clock ? mOptions.clock() : static_cast<long long>(std::time(nullptr));
	}

	std::string Lobby::backendToken(const std::string& userId, int lifetimeSec) const
	{
		// The token takes an absolute expiry time, so a negative lifetime makes one that has
		// already run out.
		return LobbyToken::make(mOptions.backendKey, userId, now() + lifetimeSec);
	}

	bool Lobby::start()
	{
		if(mOptions.regions.empty() || mRelayKey.empty())
			return false;
		Options serverOptions;
		serverOptions.recordOperations = false;
		serverOptions.udp = mOptions.udp;
		mNameServer = std::make_unique<Server>(serverOptions);
		Server* ns = mNameServer.get();
		// The handler holds a raw pointer to the server that owns it, so it has to be set on the
		// server kept in mNameServer.
		ns->setOperationHandler([this, ns](Session& s, const ReceivedOperation& o) { onOperation(LobbyRole::NAME_SERVER, nullptr, *ns, s, o); });
		if(!ns->start())
			return false;
		for(const std::string& code : mOptions.regions)
		{
			auto region = std::make_unique<Region>();
			region->code = code;
			Options masterOptions = serverOptions;
			const auto delay = mOptions.regionDelayMs.find(code);
			// The ping delay applies to the region's master alone; the name server and the game
			// server run without one.
			masterOptions.pingDelayMs = delay == mOptions.regionDelayMs.end() ? 0 : delay->second;
			region->master = std::make_unique<Server>(masterOptions);
			region->gameServer = std::make_unique<Server>(serverOptions);
			// These pointers stay valid after region is moved into mRegions, because the move
			// hands over ownership and leaves the objects where they are on the heap.
			Region* r = region.get();
			Server* m = r->master.get();
			Server* g = r->gameServer.get();
			m->setOperationHandler([this, r, m](Session& s, const ReceivedOperation& o) { onOperation(LobbyRole::MASTER, r, *m, s, o); });
			g->setOperationHandler([this, r, g](Session& s, const ReceivedOperation& o) { onOperation(LobbyRole::GAME_SERVER, r, *g, s, o); });
			if(!m->start() || !g->start())
				return false;
			mRegions.push_back(std::move(region));
		}
		return true;
	}

	void Lobby::service(int waitMs)
	{
		if(!mNameServer)
			return;
		// Only the name server may wait; the others are polled with 0, so the waiting time does
		// not grow with the number of regions.
		mNameServer->service(waitMs);
		for(const auto& region : mRegions)
		{
			region->master->service(0);
			region->gameServer->service(0);
		}
		// Closed sessions and expired members are cleared out before the scripts run, so a script
		// step sends to members who are still there. Rooms are erased in these two calls and not
		// in stepRoom, which keeps the loop below valid.
		dropClosedMembers();
		expireRooms();
		for(const auto& region : mRegions)
			for(auto& [name, room] : region->rooms)
				if(room.run)
					stepRoom(*region, room);
	}

	long long Lobby::nowMs() const
	{
		if(mOptions.clockMs)
			return mOptions.clockMs();
		// The steady clock does not jump when the system time is set, so time limits measured with
		// it hold. Its values are good for differences only.
		return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
	}

	// Null both for an unknown room and for one whose script has not started. The room owns the
	// run, so the pointer lasts no longer than the room.
	const RoomScriptRun* Lobby::roomRun(const std::string& room) const
	{
		for(const auto& r : mRegions)
		{
			const auto found = r->rooms.find(room);
			if(found != r->rooms.end())
				return found->second.run.get();
		}
		return nullptr;
	}

	std::string Lobby::addressOf(const Server& server, Transport transport) const
	{
		return transport == Transport::TCP ? server.tcpAddress() : server.udpAddress();
	}

	std::string Lobby::nameServerAddress(Transport transport) const
	{
		return mNameServer ? addressOf(*mNameServer, transport) : std::string();
	}

	std::string Lobby::masterAddress(const std::string& region, Transport transport) const
	{
		for(const auto& r : mRegions)
			if(r->code == region)
				return addressOf(*r->master, transport);
		return std::string();
	}

	std::string Lobby::gameServerAddress(const std::string& region, Transport transport) const
	{
		for(const auto& r : mRegions)
			if(r->code == region)
				return addressOf(*r->gameServer, transport);
		return std::string();
	}

	std::vector<std::string> Lobby::addressLines() const
	{
		std::vector<std::string> lines;
		const auto both = [this](const Server& server) { return (mOptions.udp ? "udp " + server.udpAddress() : std::string("udp off")) + " tcp " + server.tcpAddress(); };
		if(mNameServer)
			lines.push_back("name server: " + both(*mNameServer));
		for(const auto& r : mRegions)
		{
			lines.push_back("master " + r->code + ": " + both(*r->master));
			lines.push_back("game server " + r->code + ": " + both(*r->gameServer));
		}
		return lines;
	}

	void Lobby::failNext(LobbyRole role, nByte code, short returnCode, const std::string& text)
	{
		// Each entry is used up by the first matching request. Several for the same role and code
		// are used in the order they were added.
		mFailures.push_back({role, code, returnCode, text});
	}

	std::vector<LobbyRequest> Lobby::requestsOf(LobbyRole role, nByte code) const
	{
		std::vector<LobbyRequest> out;
		for(const LobbyRequest& r : mRequests)
			if(r.role == role && r.code == code)
				out.push_back(r);
		return out;
	}

	int Lobby::roomCount() const
	{
		int count = 0;
		for(const auto& r : mRegions)
			count += static_cast<int>(r->rooms.size());
		return count;
	}

	Lobby::Region* Lobby::regionOf(const std::string& code)
	{
		for(const auto& r : mRegions)
			if(r->code == code)
				return r.get();
		return nullptr;
	}

	// Session ids are compared together with their server, so equal ids on two servers are not
	// mixed up. The pointer leads into mIdentities and is valid only until that list changes. Null
	// means that the session has not authenticated.
	const std::string* Lobby::userOf(const Server& server, int sessionId) const
	{
		for(const Identity& identity : mIdentities)
			if(identity.server == &server && identity.sessionId == sessionId)
				return &identity.userId;
		return nullptr;
	}

	void Lobby::answer(Session& session, const ReceivedOperation& operation, short returnCode, const std::string& text, const LobbyParams& parameters)
	{
		OperationResponse response(operation.code, returnCode);
		response.setDebugMessage(text.c_str());
		const Hashtable& table = parameters.getHashtable();
		for(unsigned int i = 0; i < table.getSize(); ++i)
			response.addParameter(ValueObject<nByte>(table.getKeyAt(i)).getDataCopy(), table.getValueAt(i));
		// The reply is encrypted only if the request was and the session has a key.
		session.sendResponse(response, operation.encrypted && session.hasKey());
	}

	void Lobby::onOperation(LobbyRole role, Region* region, Server& server, Session& session, const ReceivedOperation& operation)
	{
		// Recorded before any check, so refused requests and those answered by failNext() show up
		// in requestsOf() as well.
		mRequests.push_back({role, region ? region->code : std::string(), session.transport(), operation.code, operation.encrypted, lobbyRedacted(operation.parameters)});
		for(auto failure = mFailures.begin(); failure != mFailures.end(); ++failure)
			if(failure->role == role && failure->code == operation.code)
			{
				// A copy, because erase destroys the entry and the answer still needs its code and
				// text.
				const Failure chosen = *failure;
				mFailures.erase(failure);
				answer(session, operation, chosen.returnCode, chosen.text);
				return;
			}
		// Only the name server comes with a null region, so the branches below may dereference it.
		if(role == LobbyRole::NAME_SERVER)
			nameServer(session, operation);
		else if(operation.code == LobbyOp::AUTHENTICATE)
		{
			// The statistics event follows a successful login on the master only;
			// authenticateWithToken has already sent the answer by then.
			if(authenticateWithToken(server, session, operation) && role == LobbyRole::MASTER)
			{
				LobbyParams stats;
				stats.put(LobbyParam::PEER_COUNT, ValueObject<int>(static_cast<int>(mIdentities.size())));
				stats.put(LobbyParam::ROOM_COUNT, ValueObject<int>(roomCount()));
				stats.put(LobbyParam::MASTER_PEER_COUNT, ValueObject<int>(static_cast<int>(server.sessions().size())));
				session.sendEvent(EventData(LobbyEvent::APP_STATS, stats));
			}
		}
		else if(!userOf(server, session.id()))
			answer(session, operation, LobbyCode::NOT_ALLOWED, "authenticate first");
		else if(role == LobbyRole::MASTER)
			master(*region, session, operation);
		else
			gameServer(*region, server, session, operation);
	}

	bool Lobby::authenticateWithToken(const Server& server, Session& session, const ReceivedOperation& operation)
	{
		JString token;
		std::string userId;
		// Refused before the token is even read.
		if(!operation.encrypted)
		{
			answer(session, operation, LobbyCode::INVALID_OPERATION, "authenticate must be encrypted");
			return false;
		}
		// The token has to be signed with mRelayKey, and in this class only nameServer() makes
		// such tokens, so a client has to log in there first. A backend token is signed with
		// another key and does not serve here.
		if(!readParameter(operation, LobbyParam::TOKEN, token) || !LobbyToken::verify(mRelayKey, lobbyNarrow(token), now(), userId))
		{
			answer(session, operation, LobbyCode::INVALID_AUTHENTICATION, "invalid authentication");
			return false;
		}
		// This entry is what lets the session's later operations past the check in onOperation.
		mIdentities.push_back({&server, session.id(), userId});
		answer(session, operation, 0, "");
		return true;
	}

	void Lobby::nameServer(Session& session, const ReceivedOperation& operation)
	{
		// Answered without a login. The two lists run in parallel, and the addresses are for the
		// transport that the client itself is using.
		if(operation.code == LobbyOp::GET_REGIONS)
		{
			std::vector<JString> codes;
			std::vector<JString> addresses;
			for(const auto& r : mRegions)
			{
				codes.emplace_back(r->code.c_str());
				addresses.emplace_back(addressOf(*r->master, session.transport()).c_str());
			}
			LobbyParams parameters;
			parameters.put(LobbyParam::REGION, ValueObject<JString*>(codes.data(), static_cast<int>(codes.size())));
			parameters.put(LobbyParam::ADDRESS, ValueObject<JString*>(addresses.data(), static_cast<int>(addresses.size())));
			answer(session, operation, 0, "", parameters);
			return;
		}
		if(operation.code != LobbyOp::AUTHENTICATE)
		{
			answer(session, operation, LobbyCode::INVALID_OPERATION, "unknown operation");
			return;
		}
		if(!operation.encrypted)
		{
			answer(session, operation, LobbyCode::INVALID_OPERATION, "authenticate must be encrypted");
			return;
		}
		// Only a token issued by the backend says who the player is; a bare user id
		// (type none) could be anyone's.
		nByte type = LOBBY_AUTHENTICATION_NONE;
		JString parametersText;
		std::string userId;
		readParameter(operation, LobbyParam::AUTH_TYPE, type);
		readParameter(operation, LobbyParam::AUTH_PARAMETERS, parametersText);
		// The token stands in the parameter text as "token=...". Without it the lookup gives an
		// empty text, which goes to verify like any other.
		if(type != LOBBY_CUSTOM_AUTHENTICATION
			|| !LobbyToken::verify(mOptions.backendKey, lobbyQueryValue(lobbyNarrow(parametersText), "token"), now(), userId))
		{
			answer(session, operation, LobbyCode::INVALID_AUTHENTICATION, "invalid authentication");
			return;
		}
		JString regionCode;
		readParameter(operation, LobbyParam::REGION, regionCode);
		// Looked up only after the token has been accepted, so an unknown region is reported to
		// authenticated clients alone.
		const Region* region = regionOf(lobbyNarrow(regionCode));
		if(!region)
		{
			answer(session, operation, LobbyCode::INVALID_REGION, "invalid region");
			return;
		}
		mIdentities.push_back({mNameServer.get(), session.id(), userId});
		LobbyParams parameters;
		parameters.put(LobbyParam::USER_ID, ValueObject<JString>(JString(userId.c_str())));
		// From here on the client uses this token instead of the backend's one, and its lifetime
		// is counted from now.
		parameters.put(LobbyParam::TOKEN, ValueObject<JString>(JString(LobbyToken::make(mRelayKey, userId, now() + mOptions.tokenLifetimeSec).c_str())));
		parameters.put(LobbyParam::ADDRESS, ValueObject<JString>(JString(addressOf(*region->master, session.transport()).c_str())));
		parameters.put(LobbyParam::LABEL, ValueObject<JString>(JString(mOptions.label.c_str())));
		answer(session, operation, 0, "", parameters);
	}

	void Lobby::master(Region& region, Session& session, const ReceivedOperation& operation)
	{
		LobbyParams parameters;
		switch(operation.code)
		{
		case LobbyOp::JOIN_LOBBY:
		{
			// The answer goes out ahead of the room list event, so the client has joined before
			// the list comes.
			answer(session, operation, 0, "");
			Hashtable list;
			for(const auto& [name, room] : region.rooms)
			{
				// A room without the key counts as visible.
				if(!lobbyTableValue<bool>(room.properties, LOBBY_KEY_IS_VISIBLE, true))
					continue;
				// The count is put into a copy, so the room's own properties do not change. It
				// includes inactive members, who still hold their places.
				Hashtable entry = room.properties;
				entry.put(LOBBY_KEY_PLAYER_COUNT, static_cast<nByte>(room.members.size()));
				list.put(JString(name.c_str()), entry);
			}
			LobbyParams event;
			event.put(LobbyParam::ROOM_LIST, ValueObject<Hashtable>(list));
			session.sendEvent(EventData(LobbyEvent::ROOM_LIST, event));
			return;
		}
		case LobbyOp::LEAVE_LOBBY:
			answer(session, operation, 0, "");
			return;
		case LobbyOp::CREATE_ROOM:
		case LobbyOp::JOIN_ROOM:
		{
			// The master only settles the name and the address; the room itself is made in
			// enterRoom() when the client arrives at the game server. That is why the same checks
			// are made again there.
			JString requested;
			readParameter(operation, LobbyParam::ROOM_NAME, requested);
			std::string name = lobbyNarrow(requested);
			nByte mode = 0;
			readParameter(operation, LobbyParam::JOIN_MODE, mode);
			const auto existing = region.rooms.find(name);
			if(operation.code == LobbyOp::CREATE_ROOM)
			{
				// Without a requested name the lobby makes one up from a counter, such as
				// "room-1", and returns it in the answer.
				if(name.empty())
					name = "room-" + std::to_string(++mMadeUpNames);
				else if(existing != region.rooms.end())
				{
					answer(session, operation, LobbyCode::GAME_EXISTS, "A game with the specified id already exist.");
					return;
				}
			}
			else if(name.empty())
			{
				answer(session, operation, LobbyCode::INVALID_OPERATION, "no room name");
				return;
			}
			else if(region.completed.count(name))
			{
				answer(session, operation, LobbyCode::GAME_MISSING, GAME_COMPLETED);
				return;
			}
			else if(existing == region.rooms.end() && mode != LOBBY_CREATE_IF_NOT_EXISTS)
			{
				answer(session, operation, LobbyCode::GAME_MISSING, "Game does not exist");
				return;
			}
			parameters.put(LobbyParam::ROOM_NAME, ValueObject<JString>(JString(name.c_str())));
			parameters.put(LobbyParam::ADDRESS, ValueObject<JString>(JString(addressOf(*region.gameServer, session.transport()).c_str())));
			answer(session, operation, 0, "", parameters);
			return;
		}
		case LobbyOp::JOIN_RANDOM_ROOM:
		{
			Hashtable wanted;
			readParameter(operation, LobbyParam::ROOM_PROPERTIES, wanted);
			// Takes the first room that fits, in the order of the container; nothing is drawn at
			// random.
			for(const auto& [name, room] : region.rooms)
			{
				// A maximum of 0, or none, means no limit.
				const int max = lobbyTableValue<nByte>(room.properties, LOBBY_KEY_MAX_PLAYERS, 0);
				// A room has to be open, visible, not full and not completed, and must match the
				// wanted properties; with none given, any such room will do.
				if(region.completed.count(name) || !lobbyTableValue<bool>(room.properties, LOBBY_KEY_IS_OPEN, true) || !lobbyTableValue<bool>(room.properties, LOBBY_KEY_IS_VISIBLE, true)
					|| (max && static_cast<int>(room.members.size()) >= max) || !lobbyExpected(room.properties, wanted))
					continue;
				parameters.put(LobbyParam::ROOM_NAME, ValueObject<JString>(JString(name.c_str())));
				parameters.put(LobbyParam::ADDRESS, ValueObject<JString>(JString(addressOf(*region.gameServer, session.transport()).c_str())));
				answer(session, operation, 0, "", parameters);
				return;
			}
			answer(session, operation, LobbyCode::NO_MATCH, "No match found");
			return;
		}
		case LobbyOp::FIND_FRIENDS:
		{
			const Object* ids = lobbyParam(operation, LobbyParam::FRIEND_LIST);
			// A missing list becomes an empty object, so one test covers both a missing parameter
			// and one of the wrong type.
			ValueObject<JString*> view(ids ? *ids : Object());
			if(!view.getDataAddress() || !*view.getDataAddress())
			{
				answer(session, operation, LobbyCode::INVALID_OPERATION, "no user ids");
				return;
			}
			const unsigned int count = ids->getElementCount();
			std::vector<nByte> online(count);
			std::vector<JString> rooms(count);
			for(unsigned int i = 0; i < count; ++i)
			{
				const std::string id = lobbyNarrow((*view.getDataAddress())[i]);
				// A user counts as online with a login on any server of this lobby, the name
				// server included.
				online[i] = std::any_of(mIdentities.begin(), mIdentities.end(), [&](const Identity& identity) { return identity.userId == id; });
				// All regions are searched, and inactive members count too. A friend who is in no
				// room keeps the default string.
				for(const auto& r : mRegions)
					for(const auto& [name, room] : r->rooms)
						for(const Member& m : room.members)
							if(m.userId == id)
								rooms[i] = JString(name.c_str());
			}
			// The answer needs a plain bool array, which vector<bool> cannot provide because it
			// packs its bits. At least one element is allocated, so the pointer is valid for an
			// empty list as well.
			std::unique_ptr<bool[]> flags(new bool[count ? count : 1]);
			for(unsigned int i = 0; i < count; ++i)
				flags[i] = online[i] != 0;
			parameters.put(LobbyParam::FRIEND_LIST, ValueObject<bool*>(flags.get(), static_cast<int>(count)));
			parameters.put(LobbyParam::FRIEND_ROOMS, ValueObject<JString*>(rooms.data(), static_cast<int>(count)));
			answer(session, operation, 0, "", parameters);
			return;
		}
		case LobbyOp::LOBBY_STATS:
		{
			// The region's rooms are reported as a single lobby, so all four arrays have one
			// element and belong together by index.
			const JString names[] = {JString()};
			const nByte types[] = {0};
			const int peers[] = {static_cast<int>(mIdentities.size())};
			const int rooms[] = {static_cast<int>(region.rooms.size())};
			parameters.put(LobbyParam::LOBBY_NAME, ValueObject<JString*>(names, 1));
			parameters.put(LobbyParam::LOBBY_TYPE, ValueObject<nByte*>(types, 1));
			parameters.put(LobbyParam::PEER_COUNT, ValueObject<int*>(peers, 1));
			parameters.put(LobbyParam::ROOM_COUNT, ValueObject<int*>(rooms, 1));
			answer(session, operation, 0, "", parameters);
			return;
		}
		default:
			answer(session, operation, LobbyCode::INVALID_OPERATION, "unknown operation");
			return;
		}
	}

	// Only active members count: one who is inactive keeps an old session id that must not match.
	// The actor parameter may be null. The returned pointer is valid until the room is erased.
	Lobby::Room* Lobby::roomOfSession(Region& region, int sessionId, int* actor)
	{
		for(auto& [name, room] : region.rooms)
			for(const Member& m : room.members)
				if(m.active && m.sessionId == sessionId)
				{
					if(actor)
						*actor = m.actor;
					return &room;
				}
		return nullptr;
	}

	void Lobby::sendToMembers(Server& server, const Room& room, const EventData& event, const std::vector<int>& actors)
	{
		for(const Member& m : room.members)
		{
			// A member has to be both listed and active. Numbers in the list that belong to nobody
			// are skipped, and a number given twice still leads to one event.
			if(!m.active || std::find(actors.begin(), actors.end(), m.actor) == actors.end())
				continue;
			// Members hold only the session's id, so the live session is looked up each time and
			// closed ones are left out.
			for(Session* s : server.sessions())
				if(s->id() == m.sessionId && !s->isClosed())
					s->sendEvent(event);
		}
	}

	void Lobby::enterRoom(Region& region, Server& server, Session& session, const ReceivedOperation& operation, bool create)
	{
		JString requested;
		readParameter(operation, LobbyParam::ROOM_NAME, requested);
		const std::string name = lobbyNarrow(requested);
		if(name.empty())
		{
			answer(session, operation, LobbyCode::INVALID_OPERATION, "no room name");
			return;
		}
		// A session can be in one room at a time, which is what lets roomOfSession() stop at the
		// first match.
		if(roomOfSession(region, session.id(), nullptr))
		{
			answer(session, operation, LobbyCode::NOT_ALLOWED, "already in a room");
			return;
		}
		nByte mode = 0;
		readParameter(operation, LobbyParam::JOIN_MODE, mode);
		// Holds for creating as well as joining: a completed name cannot be used again in this
		// region.
		if(region.completed.count(name))
		{
			answer(session, operation, LobbyCode::GAME_MISSING, GAME_COMPLETED);
			return;
		}
		auto found = region.rooms.find(name);
		if(create && found != region.rooms.end())
		{
			answer(session, operation, LobbyCode::GAME_EXISTS, "A game with the specified id already exist.");
			return;
		}
		// A rejoin fails here too when the room is gone, since its mode does not ask for creation.
		if(!create && found == region.rooms.end() && mode != LOBBY_CREATE_IF_NOT_EXISTS)
		{
			answer(session, operation, LobbyCode::GAME_MISSING, "Game does not exist");
			return;
		}
		if(found == region.rooms.end())
		{
			Room room;
			room.name = name;
			Hashtable properties;
			readParameter(operation, LobbyParam::ROOM_PROPERTIES, properties);
			// Applied to an empty table only to drop the nulls from the request.
			room.properties = lobbyApply(Hashtable(), properties);
			// As the kit sends them: 0 (or none) means none.
			readParameter(operation, LOBBY_PARAM_PLAYER_TTL, room.playerTtlMs);
			readParameter(operation, LOBBY_PARAM_EMPTY_ROOM_TTL, room.emptyTtlMs);
			// A value of -1 is kept and means that inactive members do not expire; anything lower
			// becomes 0. The room's own time has no such special value, so every negative one
			// becomes 0.
			room.playerTtlMs = room.playerTtlMs < -1 ? 0 : room.playerTtlMs;
			room.emptyTtlMs = std::max(room.emptyTtlMs, 0);
			found = region.rooms.emplace(name, std::move(room)).first;
		}
		Room& room = found->second;
		// Cancels the countdown of an empty room, so expireRooms() does not remove it under the
		// new member.
		room.emptySinceMs = -1;
		const std::string* user = userOf(server, session.id());
		// A rejoin of the same user takes its old actor back.
		const auto old = mode == LOBBY_REJOIN && user && !user->empty()
			? std::find_if(room.members.begin(), room.members.end(), [&](const Member& m) { return m.userId == *user; })
			: room.members.end();
		// A room script may turn the first rejoins away, as a room still settling would.
		if(mode == LOBBY_REJOIN && mOptions.roomScript && room.rejoinsRefused < mOptions.roomScript->settings().rejoinRefusals)
		{
			++room.rejoinsRefused;
			const int code = mOptions.roomScript->settings().rejoinRefusalCode;
			std::printf("room %s: rejoin %d refused\n", room.name.c_str(), room.rejoinsRefused);
			std::fflush(stdout);
			answer(session, operation, static_cast<short>(code), code == LobbyCode::GAME_FULL ? "Game full" : "Rejoin refused");
			return;
		}
		const int max = lobbyTableValue<nByte>(room.properties, LOBBY_KEY_MAX_PLAYERS, 0);
		// A closed room turns away rejoining members as well.
		if(!lobbyTableValue<bool>(room.properties, LOBBY_KEY_IS_OPEN, true))
		{
			answer(session, operation, LobbyCode::GAME_CLOSED, "Game closed");
			return;
		}
		// Inactive members count towards the limit, so their places stay reserved. A member taking
		// an old place back is already counted and skips this test.
		if(old == room.members.end() && max && static_cast<int>(room.members.size()) >= max)
		{
			answer(session, operation, LobbyCode::GAME_FULL, "Game full");
			return;
		}
		Member member;
		if(old != room.members.end())
		{
			// The old place is bound to the new session and keeps its number and stored
			// properties; properties sent along with the rejoin are not read.
			old->active = true;
			old->sessionId = session.id();
			member = *old;
		}
		else
		{
			// Numbers only go up while the room exists, so a number that was given up is not
			// handed out again.
			member.actor = room.nextActor++;
			member.sessionId = session.id();
			member.userId = user ? *user : std::string();
			readParameter(operation, LobbyParam::PLAYER_PROPERTIES, member.properties);
			room.members.push_back(member);
		}

		// Lists all members, inactive ones too, so the newcomer learns about the places being
		// held.
		std::vector<int> actors;
		Hashtable players;
		for(const Member& m : room.members)
		{
			actors.push_back(m.actor);
			players.put(m.actor, m.properties);
		}
		LobbyParams parameters;
		parameters.put(LobbyParam::ACTOR, ValueObject<int>(member.actor));
		parameters.put(LobbyParam::ACTORS, ValueObject<int*>(actors.data(), static_cast<int>(actors.size())));
		parameters.put(LobbyParam::ROOM_PROPERTIES, ValueObject<Hashtable>(room.properties));
		parameters.put(LobbyParam::PLAYER_PROPERTIES, ValueObject<Hashtable>(players));
		// Must come before the events below, because it tells the client its own actor number.
		answer(session, operation, 0, "", parameters);
		LobbyParams joined;
		joined.put(LobbyParam::ACTOR, ValueObject<int>(member.actor));
		joined.put(LobbyParam::PLAYER_PROPERTIES, ValueObject<Hashtable>(member.properties));
		joined.put(LobbyParam::ACTORS, ValueObject<int*>(actors.data(), static_cast<int>(actors.size())));
		// The list holds everyone, so the newcomer receives its own join event too.
		sendToMembers(*region.gameServer, room, EventData(LobbyEvent::JOIN, joined), actors);
		// Only active members count towards the start. With members set to 2, the script begins
		// when the second active player has entered.
		int active = 0;
		for(const Member& m : room.members)
			active += m.active;
		// The run is made once for each room and stays when members leave later.
		if(mOptions.roomScript && !room.run && active >= mOptions.roomScript->settings().members)
			room.run = std::make_shared<RoomScriptRun>(mOptions.roomScript, room.name);
		if(room.run)
		{
			// A late or returning member gets the last event at once.
			if(room.lastEvent)
				sendToMembers(*region.gameServer, room, *room.lastEvent, {member.actor});
			// Steps the script right away instead of waiting for the next service(). In a run that
			// has just begun lastEvent is still null, so whatever is sent first comes from this
			// step.
			stepRoom(region, room);
		}
	}

	void Lobby::sendEvent64(Room& room, const RoomFields& fields)
	{
		// Despite its name this only builds the event and stores it in lastEvent; stepRoom() does
		// the sending. The stored copy also serves resends and late members.
		LobbyParams data;
		for(const auto& [key, field] : fields)
		{
			const nByte k = static_cast<nByte>(key);
			switch(field.type)
			{
			case RoomField::Type::INT: data.put(k, ValueObject<int>(field.i)); break;
			case RoomField::Type::FLOAT: data.put(k, ValueObject<float>(field.f)); break;
			case RoomField::Type::TEXT: data.put(k, ValueObject<JString>(JString(field.text.c_str()))); break;
			}
		}
		LobbyParams content;
		// Actor 0 marks the event as the server's own.
		content.put(LobbyParam::ACTOR, ValueObject<int>(0));
		content.put(LobbyParam::DATA, ValueObject<LobbyParams>(data));
		room.lastEvent = std::make_shared<EventData>(MATCH_SERVER_EVENT, content);
		// Storing a new event restarts the resend interval.
		room.lastSendMs = nowMs();
	}

	void Lobby::stepRoom(Region& region, Room& room)
	{
		// Needs room.run to be set, which both callers check. The recipients are fixed here for
		// the whole step.
		std::vector<int> active;
		for(const Member& m : room.members)
			if(m.active)
				active.push_back(m.actor);
		const long long now = nowMs();
		room.run->step(
			now,
			[&](const RoomFields& fields) {
				sendEvent64(room, fields);
				sendToMembers(*region.gameServer, room, *room.lastEvent, active);
			},
			[&](int seat) {
				// Seats count from 0 and actors from 1, so seat 0 is actor 1. The session is only
				// closed here; dropClosedMembers() sorts out the membership on a later service().
				for(const Member& m : room.members)
					if(m.active && m.actor == seat + 1)
						for(Session* s : region.gameServer->sessions())
							if(s->id() == m.sessionId && !s->isClosed())
								s->disconnect(0);
			});
		// From now on nobody can join or create a room of this name, while the members already
		// inside stay.
		if(room.run->finished())
			region.completed.insert(room.name);
		// Repeats the last event to cover lost datagrams. With resendMs at 1000 and the last
		// sending at 5000, nothing goes out at 5999 and the event is sent again at 6000.
		if(room.lastEvent && now - room.lastSendMs >= mOptions.roomScript->settings().resendMs)
		{
			room.lastSendMs = now;
			sendToMembers(*region.gameServer, room, *room.lastEvent, active);
		}
	}

	bool Lobby::takeEvent80(Room& room, int actor, const ReceivedOperation& operation)
	{
		// Returns true if the event may be passed on to the other members. It reads the room
		// script's settings, so the caller makes sure that a script is set.
		const Object* data = lobbyParam(operation, LobbyParam::DATA);
		ValueObject<LobbyParams> view(data ? *data : Object());
		if(!view.getDataAddress())
		{
			++mIgnoredEvents;
			std::printf("room %s: an event 80 of actor %d that is no record, ignored\n", room.name.c_str(), actor);
			return false;
		}
		// The fields as the game keeps them, and their integrity value as it computes it.
		struct Received
		{
			// Null means that no value came under this key.
			const Object* value = nullptr;
		} byKey[256];
		const Hashtable& table = view.getDataAddress()->getHashtable();
		// Sorts the values by key first, so the sum below runs over ascending keys whatever order
		// the table has them in. Keys that are not bytes are left out. The pointers lead into
		// view, which lives to the end of the method.
		for(unsigned int i = 0; i < table.getSize(); ++i)
		{
			ValueObject<nByte> key(table.getKeyAt(i));
			if(key.getDataAddress())
				byKey[*key.getDataAddress()].value = &table.getValueAt(i);
		}
		EventIntegrity sum;
		RoomFields fields;
		int received = 0;
		for(int key = 0; key < 256; ++key)
		{
			const Object* value = byKey[key].value;
			// Arrays are skipped: they enter neither the sum nor the fields.
			if(!value || value->getDimensions() != 0)
				continue;
			switch(value->getType())
			{
			case RelayKit::Common::TypeCode::INTEGER:
			{
				const int v = ValueObject<int>(*value).getDataCopy();
				// Key 255 carries the sender's own integrity value. It is left out of the sum and
				// the fields, and counts only when it comes as an int.
				if(key == 255)
					received = v;
				else
				{
					sum.Int(v);
					fields[key] = RoomField::ofInt(v);
				}
				break;
			}
			case RelayKit::Common::TypeCode::LONG:
			{
				const long long v = ValueObject<long long>(*value).getDataCopy();
				// The sum takes all 64 bits while the field keeps the low 32: 4294967301 is stored
				// as 5.
				if(key < 255)
					sum.Int64(v), fields[key] = RoomField::ofInt(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
				break;
			}
			case RelayKit::Common::TypeCode::FLOAT:
			{
				const float v = ValueObject<float>(*value).getDataCopy();
				if(key < 255)
					sum.Float(v), fields[key] = RoomField::ofFloat(v);
				break;
			}
			case RelayKit::Common::TypeCode::DOUBLE:
			{
				const double v = ValueObject<double>(*value).getDataCopy();
				// Summed as a double, as it was sent, but stored with float precision.
				if(key < 255)
					sum.Double(v), fields[key] = RoomField::ofFloat(static_cast<float>(v));
				break;
			}
			case RelayKit::Common::TypeCode::STRING:
			{
				const std::string v = lobbyNarrow(ValueObject<JString>(*value).getDataCopy());
				if(key < 255)
					sum.Text(v.data(), v.size()), fields[key] = RoomField::ofText(v);
				break;
			}
			default: break;
			}
		}
		const bool strict = mOptions.roomScript->settings().strictIntegrity;
		// A received value of 0 means that there was none: strict mode refuses the event,
		// otherwise it passes unchecked. A value that was sent must match in either mode. The cast
		// compares the bits, so -1 matches 4294967295.
		if((received == 0 && strict) || (received != 0 && static_cast<std::uint32_t>(received) != sum.value))
		{
			++mIgnoredEvents;
			std::printf("room %s: an event 80 of actor %d with integrity %d (expecting %d), ignored\n", room.name.c_str(), actor, received,
				static_cast<int>(sum.value));
			std::fflush(stdout);
			return false;
		}
		// Before the script has started there is no seat to fill; the event is still checked and
		// may still be passed on.
		if(room.run)
			room.run->setSeatEvent(actor - 1, std::move(fields));
		return true;
	}

	void Lobby::leaveRoom(Region& region, Server& server, Room& room, int actor)
	{
		// Takes the member out for good, unlike the inactive state, so the user can come back only
		// under a new number.
		room.members.erase(std::remove_if(room.members.begin(), room.members.end(), [actor](const Member& m) { return m.actor == actor; }), room.members.end());
		if(room.members.empty())
		{
			if(room.emptyTtlMs <= 0)
			{
				// This destroys the room that the caller's reference names, so callers must not
				// touch it after leaveRoom() returns.
				region.rooms.erase(room.name);
				return;
			}
			// Starts the countdown that expireRooms() checks and enterRoom() cancels.
			room.emptySinceMs = nowMs();
			return;
		}
		std::vector<int> others;
		for(const Member& m : room.members)
			if(m.active)
				others.push_back(m.actor);
		// Sent without the inactive flag, which tells the others that this place is no longer
		// held.
		LobbyParams left;
		left.put(LobbyParam::ACTOR, ValueObject<int>(actor));
		sendToMembers(server, room, EventData(LobbyEvent::LEAVE, left), others);
	}

	void Lobby::gameServer(Region& region, Server& server, Session& session, const ReceivedOperation& operation)
	{
		if(operation.code == LobbyOp::CREATE_ROOM || operation.code == LobbyOp::JOIN_ROOM)
		{
			enterRoom(region, server, session, operation, operation.code == LobbyOp::CREATE_ROOM);
			return;
		}
		// Accepted without any effect, and even before the session has entered a room.
		if(operation.code == LobbyOp::CHANGE_GROUPS)
		{
			answer(session, operation, 0, "");
			return;
		}
		int actor = 0;
		// Everything below needs a room, and this also gives the number under which the sender
		// acts.
		Room* room = roomOfSession(region, session.id(), &actor);
		if(!room)
		{
			answer(session, operation, LobbyCode::NOT_ALLOWED, "not in a room");
			return;
		}
		std::vector<int> others;
		std::vector<int> everyone;
		int masterClient = 0;
		for(const Member& m : room->members)
		{
			if(!m.active)
				continue;
			everyone.push_back(m.actor);
			if(m.actor != actor)
				others.push_back(m.actor);
			// The master client is the lowest number among the active members: with 2, 3 and 5
			// active it is 2, and when 2 leaves it becomes 3.
			if(!masterClient || m.actor < masterClient)
				masterClient = m.actor;
		}
		switch(operation.code)
		{
		case LobbyOp::LEAVE_ROOM:
		{
			answer(session, operation, 0, "");
			bool comingBack = false;
			readParameter(operation, LobbyParam::IS_INACTIVE, comingBack);
			// The place is held only if the client asks for it and the room allows it. A time of
			// -1 counts as allowed; with 0 the member leaves for good.
			if(comingBack && room->playerTtlMs)
				for(Member& m : room->members)
					if(m.actor == actor)
					{
						m.active = false;
						m.inactiveSinceMs = nowMs();
						LobbyParams left;
						left.put(LobbyParam::ACTOR, ValueObject<int>(actor));
						left.put(LobbyParam::IS_INACTIVE, ValueObject<bool>(true));
						// The others list was built above without the sender, so it still fits
						// after the change.
						sendToMembers(server, *room, EventData(LobbyEvent::LEAVE, left), others);
						return;
					}
			leaveRoom(region, server, *room, actor);
			return;
		}
		case LobbyOp::SET_PROPERTIES:
		{
			Hashtable changes;
			if(!readParameter(operation, LobbyParam::PROPERTIES, changes))
			{
				answer(session, operation, LobbyCode::INVALID_OPERATION, "no properties");
				return;
			}
			Hashtable expected;
			readParameter(operation, LobbyParam::EXPECTED_PROPERTIES, expected);
			// Target 0, or none, means the properties of the room; any other number means those of
			// that member.
			int target = 0;
			Hashtable* current = &room->properties;
			if(readParameter(operation, LobbyParam::ACTOR, target) && target)
			{
				auto m = std::find_if(room->members.begin(), room->members.end(), [target](const Member& x) { return x.actor == target; });
				if(m == room->members.end())
				{
					answer(session, operation, LobbyCode::INVALID_OPERATION, "no such player");
					return;
				}
				current = &m->properties;
			}
			// Compared before anything is changed, so of two clients that expect the same old
			// value only the first succeeds. Without expectations the change goes through.
			if(!lobbyExpected(*current, expected))
			{
				answer(session, operation, LobbyCode::INVALID_OPERATION, "expected properties do not match");
				return;
			}
			*current = lobbyApply(*current, changes);
			answer(session, operation, 0, "");
			LobbyParams changed;
			changed.put(LobbyParam::TARGET_ACTOR, ValueObject<int>(target));
			// Sends the changes as they came, nulls included, so the others also learn which keys
			// were removed.
			changed.put(LobbyParam::PROPERTIES, ValueObject<Hashtable>(changes));
			sendToMembers(server, *room, EventData(LobbyEvent::PROPERTIES_CHANGED, changed), others);
			return;
		}
		case LobbyOp::RAISE_EVENT:
		{
			nByte caching = 0;
			readParameter(operation, LobbyParam::EVENT_CACHING, caching);
			// These caching codes end here: no event goes out and no answer is sent.
			if(caching >= 10 && caching <= 13)
				return;
			nByte code = 0;
			if(!readParameter(operation, LobbyParam::EVENT_CODE, code))
			{
				answer(session, operation, LobbyCode::INVALID_OPERATION, "no event code");
				return;
			}
			// An event that fails the check goes no further, and its sender gets no answer about
			// it.
			if(mOptions.roomScript && code == MATCH_PLAYER_EVENT && !takeEvent80(*room, actor, operation))
				return;
			std::vector<int> receivers = others;
			const Object* targets = lobbyParam(operation, LobbyParam::ACTORS);
			nByte group = 0;
			readParameter(operation, LobbyParam::RECEIVER_GROUP, group);
			// A list of target actors takes precedence over the receiver group. A list without
			// usable data leaves no receivers at all.
			if(targets)
			{
				ValueObject<int*> view(*targets);
				receivers.clear();
				if(view.getDataAddress() && *view.getDataAddress())
					receivers.assign(*view.getDataAddress(), *view.getDataAddress() + targets->getElementCount());
			}
			else if(group == 1)
				receivers = everyone;
			else if(group == 2)
				receivers = {masterClient};
			// A raised event carries the sender's number and its data unchanged, if there is any.
			// The sender gets no answer on success.
			LobbyParams content;
			content.put(LobbyParam::ACTOR, ValueObject<int>(actor));
			if(const Object* data = lobbyParam(operation, LobbyParam::DATA))
				content.put(LobbyParam::DATA, *data);
			sendToMembers(server, *room, EventData(code, content), receivers);
			return;
		}
		default:
			answer(session, operation, LobbyCode::INVALID_OPERATION, "unknown operation");
			return;
		}
	}

	void Lobby::expireRooms()
	{
		const long long now = nowMs();
		for(const auto& region : mRegions)
		{
			// Collected first and removed afterwards, because erasing a room inside the loop would
			// invalidate the iteration.
			std::vector<std::pair<std::string, int>> expired;
			std::vector<std::string> empty;
			for(const auto& [name, room] : region->rooms)
			{
				// With playerTtlMs at 30000, a member inactive since 10000 is removed from 40000
				// on. A value of -1 fails the second test, so such members stay.
				for(const Member& m : room.members)
					if(!m.active && room.playerTtlMs >= 0 && now - m.inactiveSinceMs >= room.playerTtlMs)
						expired.emplace_back(name, m.actor);
				// An emptySinceMs of -1 means that no countdown is running.
				if(room.members.empty() && room.emptySinceMs >= 0 && now - room.emptySinceMs >= room.emptyTtlMs)
					empty.push_back(name);
			}
			for(const std::string& name : empty)
				region->rooms.erase(name);
			for(const auto& [name, actor] : expired)
			{
				// Looked up again for each member, since removing the one before may have erased
				// the whole room.
				const auto room = region->rooms.find(name);
				if(room != region->rooms.end())
					leaveRoom(*region, *region->gameServer, room->second, actor);
			}
		}
	}

	void Lobby::dropClosedMembers()
	{
		for(const auto& region : mRegions)
		{
			// One list of sessions serves the whole region, so every member is judged against the
			// same state.
			const std::vector<Session*> live = region->gameServer->sessions();
			const auto isLive = [&live](int id) {
				return std::any_of(live.begin(), live.end(), [id](const Session* s) { return s->id() == id && !s->isClosed(); });
			};
			std::vector<std::pair<std::string, int>> gone;
			for(auto& [name, room] : region->rooms)
				for(Member& m : room.members)
					if(m.active && !isLive(m.sessionId))
					{
						// Without a holding time the member leaves for good, but only after the
						// loop, since that may erase the room being walked through. Any other
						// value, -1 included, keeps the place as inactive.
						if(!room.playerTtlMs)
						{
							gone.emplace_back(name, m.actor);
							continue;
						}
						m.active = false;
						m.inactiveSinceMs = nowMs();
						// Built after the flag was cleared, so the member who has gone is not
						// among the receivers.
						std::vector<int> others;
						for(const Member& o : room.members)
							if(o.active)
								others.push_back(o.actor);
						LobbyParams left;
						left.put(LobbyParam::ACTOR, ValueObject<int>(m.actor));
						left.put(LobbyParam::IS_INACTIVE, ValueObject<bool>(true));
						sendToMembers(*region->gameServer, room, EventData(LobbyEvent::LEAVE, left), others);
					}
			for(const auto& [name, actor] : gone)
			{
				const auto room = region->rooms.find(name);
				if(room != region->rooms.end())
					leaveRoom(*region, *region->gameServer, room->second, actor);
			}
		}
		// Identities of closed sessions go too.
		mIdentities.erase(std::remove_if(mIdentities.begin(), mIdentities.end(),
							  [](const Identity& identity) {
								  // The sessions are asked for again for each identity, because
								  // identities belong to different servers. Once its entry is
								  // gone, a user no longer counts as online through that session.
								  const std::vector<Session*> live = identity.server->sessions();
								  return std::none_of(live.begin(), live.end(), [&](const Session* s) { return s->id() == identity.sessionId && !s->isClosed(); });
							  }),
			mIdentities.end());
	}
}
