// Shared by the load-balancing tests: a scripted peer that records every request and
// injects statuses, responses, events and pings, and a listener that records its calls.
#pragma once

#include "../Relay-cpp/ScriptedPeer.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Client.h"
#include "KeyObject.h"
#include "ValueObject.h"

namespace LbTest
{
	using namespace RelayKit::Common;
	using namespace RelayKit::LoadBalancing;
	using RelayKit::Relay::EventData;
	using RelayKit::Relay::OperationRequest;
	using RelayKit::Relay::OperationResponse;
	using Params = Dictionary<nByte, Object>;

	using KitTest::narrow;
	using KitTest::SentRequest;
	using KitTest::response;
	using KitTest::value;
	using KitTest::text;
	using KitTest::texts;

	// Takes the place of the real Peer under a Client. The overrides record what the client asked
	// for and send nothing, so a test decides itself when an answer arrives.
	class FakePeer : public KitTest::ScriptedPeer<Peer>
	{
	public:
		using ScriptedPeer::ScriptedPeer;
		// One entry per call, as address, an x and the number of attempts: five attempts on "a"
		// give "ax5".
		void pingServer(const JString& address, unsigned int attempts) override { pinged.push_back(narrow(address) + "x" + std::to_string(attempts)); }
		// Keeps just the length of the secret, so the entry count tells how often a key was set.
		void initUserDataEncryption(const JVector<nByte>& secret) override { payloadKeys.push_back(secret.getSize()); }
		// Reports one result to the client as if a single attempt had come back. A test has to
		// call it once per attempt asked for.
		void ping(const std::string& address, unsigned int ms) { mListener.onPingResult(JString(address.c_str()), ms); }

		std::vector<std::string> pinged;
		std::vector<unsigned int> payloadKeys;
	};

	// Turns the callbacks into strings in calls, in the order they arrive, so that a test can
	// compare a whole sequence or just the last one. Log lines go to logs and don't disturb that
	// sequence.
	class RecordingListener : public Listener
	{
	public:
		void debugReturn(int level, const JString& line) override { logs.push_back(narrow(line)); }
		void connectionErrorReturn(int code) override { add("connectionError", code); }
		void clientErrorReturn(int code) override { add("clientError", code); }
		void warningReturn(int code) override { add("warning", code); }
		void serverErrorReturn(int code) override { add("serverError", code); }
		void joinRoomEventAction(int number, const JVector<int>& numbers, const Player* player) override
		{
			add("joinEvent", number);
			// Notes only whether a player was passed, so nothing here depends on how long the
			// pointer stays valid.
			joinedPlayerFound.push_back(player != nullptr);
		}
		void leaveRoomEventAction(int number, bool inactive) override { add("leaveEvent", number, inactive ? "inactive" : ""); }
		void customEventAction(int number, nByte code, const Object& content) override
		{
			add("customEvent", number, std::to_string(code));
			lastContent = content;
		}
		// Text and label are joined by a bar that is written even if both are empty: code 0 with
		// the label "label" gives "connectReturn(0,|label)".
		void connectReturn(int code, const JString& text, const JString& label) override { add("connectReturn", code, narrow(text) + "|" + narrow(label)); }
		void disconnectReturn() override { add("disconnectReturn"); }
		void createRoomReturn(int nr, const Hashtable& room, const Hashtable& player, int code, const JString& text) override { roomReturn("createRoomReturn", nr, room, player, code, text); }
		void joinOrCreateRoomReturn(int nr, const Hashtable& room, const Hashtable& player, int code, const JString& text) override
		{
			roomReturn("joinOrCreateRoomReturn", nr, room, player, code, text);
		}
		void joinRoomReturn(int nr, const Hashtable& room, const Hashtable& player, int code, const JString& text) override { roomReturn("joinRoomReturn", nr, room, player, code, text); }
		void joinRandomRoomReturn(int nr, const Hashtable& room, const Hashtable& player, int code, const JString& text) override
		{
			roomReturn("joinRandomRoomReturn", nr, room, player, code, text);
		}
		void leaveRoomReturn(int code, const JString& text) override { add("leaveRoomReturn", code, narrow(text)); }
		void joinLobbyReturn() override { add("joinLobbyReturn"); }
		void leaveLobbyReturn() override { add("leaveLobbyReturn"); }
		void onFriendListUpdate() override { add("friendListUpdate"); }
		void onLobbyStatsResponse(const JVector<LobbyStatsResponse>& stats) override
		{
			add("lobbyStatsResponse", static_cast<int>(stats.getSize()));
			lobbyStats = stats;
		}
		void onRoomListChanged() override { add("roomListChanged"); }
		void onRoomPropertiesChanged(const Hashtable& changes) override
		{
			// The entry holds just the number of changes. The table itself goes to lastTable,
			// which player property changes overwrite too, so read it right after the event of
			// interest.
			add("roomPropertiesChanged", static_cast<int>(changes.getSize()));
			lastTable = changes;
		}
		void onPlayerPropertiesChanged(int number, const Hashtable& changes) override
		{
			add("playerPropertiesChanged", number);
			lastTable = changes;
		}
		void onAppStatsChanged() override { add("appStatsChanged"); }
		void onLobbyStatsUpdate(const JVector<LobbyStatsResponse>& stats) override
		{
			add("lobbyStatsUpdate", static_cast<int>(stats.getSize()));
			lobbyStats = stats;
		}
		void onAvailableRegions(const JVector<JString>& codes, const JVector<JString>&) override { add("availableRegions", static_cast<int>(codes.getSize())); }
		void onTokenReceived(const JString& token) override
		{
			add("tokenReceived");
			lastToken = narrow(token);
		}

		// Compares the whole entry, arguments included: "joinLobbyReturn(0)" is found,
		// "joinLobbyReturn" is not.
		bool has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
		int count(const std::string& name) const
		{
			// rfind from position 0 tests for a prefix. The added parenthesis makes the name match
			// as a whole, so a name that merely begins the same isn't counted.
			return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(name + "(", 0) == 0; }));
		}
		bool logged(const std::string& text) const
		{
			return std::any_of(logs.begin(), logs.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
		}
		std::string callText() const
		{
			std::string out;
			// Each entry is followed by a space, the last one too, so expected texts must end in a
			// space.
			for(const std::string& c : calls)
				out += c + " ";
			return out;
		}

		std::vector<std::string> calls;
		std::vector<std::string> logs;
		std::string lastToken;
		std::vector<bool> joinedPlayerFound;
		Object lastContent;
		Hashtable lastRoomProperties;
		Hashtable lastPlayerProperties;
		Hashtable lastTable;
		JVector<LobbyStatsResponse> lobbyStats;
	private:
		void add(const std::string& name, int value = 0, const std::string& text = "")
		{
			// A call without a value is written with 0, as in "disconnectReturn(0)", and the comma
			// appears only with a text, as in "leaveEvent(2,inactive)".
			calls.push_back(name + "(" + std::to_string(value) + (text.empty() ? "" : "," + text) + ")");
		}
		void roomReturn(const char* name, int nr, const Hashtable& room, const Hashtable& player, int code, const JString& text)
		{
			// The fields are player number, count of room properties, count of player properties,
			// code and text. The last comma stays even if the text is empty, as in
			// "createRoomReturn(2,1,0,0,)".
			calls.push_back(std::string(name) + "(" + std::to_string(nr) + "," + std::to_string(room.getSize()) + "," + std::to_string(player.getSize()) + ","
				+ std::to_string(code) + "," + narrow(text) + ")");
			lastRoomProperties = room;
			lastPlayerProperties = player;
		}
	};

	// A client on a scripted peer.
	struct FakeClient
	{
		explicit FakeClient(nByte protocol = 0, nByte mode = RegionSelectionMode::FIRST_LISTED, bool lobbyStats = false)
			: client(listener, JString(L"app-id-1"), JString(L"1.0"),
				  [this](RelayKit::Relay::RelayListener& l, nByte p) {
					  auto made = std::make_unique<FakePeer>(l, p);
					  // The client becomes the owner of the peer, and this raw pointer lets the
					  // test reach it for as long as the client lives. Since the lambda captures
					  // this, a FakeClient must stay where it was built.
					  peer = made.get();
					  return std::unique_ptr<Peer>(std::move(made));
				  },
				  protocol, lobbyStats, mode)
		{
			// Everything has to be logged, because tests search the lines with logged().
			client.setLogLevel(DebugLevel::ALL);
		}

		RecordingListener listener;
		// Must be declared before client. Members are initialized in this order and the factory
		// runs while client is being built, so a later nullptr initializer would wipe out the
		// pointer it had just stored.
		FakePeer* peer = nullptr;
		Client client;
	};

	inline Object ints(std::initializer_list<int> list) { return ValueObject<int*>(std::data(list), static_cast<int>(list.size())); }
}
