// The local relay's room server: its script (reading, refusal with the line, the run's
// steps), the winner rule, and two kit clients in a match room of the in-process lobby:
// event 64 from actor 0 with a good integrity field, stepped by their event 80s; a
// tampered event 80 ignored; a rejoin keeping the actor; the room gone past its time to
// live; a finished match refusing joins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

#include "EGTime.h"
#include "LbTestSupport.h"
#include "integrity.h"
#include "lobby.h"
#include "roomscript.h"

using namespace LbTest;
using LocalRelay::RoomField;
using LocalRelay::RoomFields;
using LocalRelay::RoomScript;
using LocalRelay::RoomScriptRun;

namespace
{
	// A refused text fails the test with the parser's message, yet the helper still returns the
	// null script. EXPECT does not stop the caller, so check the pointer before using it.
	std::shared_ptr<const RoomScript> parsed(const std::string& text)
	{
		std::string error;
		auto script = RoomScript::parse(text, error);
		EXPECT_TRUE(script) << error;
		return script;
	}

	// The map is taken by value and key 1 is written last, so a key 1 passed in more is
	// overwritten by value.
	RoomFields status(int value, std::map<int, RoomField> more = {})
	{
		more[1] = RoomField::ofInt(value);
		return more;
	}

	// The integrity value of a received dictionary, worked the way the game does it.
	std::uint32_t integrityOf(const Params& data)
	{
		EventIntegrity sum;
		// Key 255 is left out because it carries the sum itself. Keys are visited in ascending
		// order, the same order in which send80 walks its map.
		for(int key = 0; key < 255; ++key)
		{
			const Object* v = data.getValue(static_cast<nByte>(key));
			if(!v)
				continue;
			// Only int, float and string values feed the sum; a value of another type is skipped
			// without any sign.
			if(v->getType() == TypeCode::INTEGER)
				sum.Int(ValueObject<int>(*v).getDataCopy());
			else if(v->getType() == TypeCode::FLOAT)
				sum.Float(ValueObject<float>(*v).getDataCopy());
			else if(v->getType() == TypeCode::STRING)
			{
				// The narrowed copy needs a name, because the pointer and the length passed to
				// Text must come from one string that outlives the call.
				const std::string t = narrow(ValueObject<JString>(*v).getDataCopy());
				sum.Text(t.data(), t.size());
			}
		}
		return sum.value;
	}
}

TEST(RoomScriptText, ABadScriptIsRefusedWithItsLine)
{
	const struct
	{
		const char* text;
		const char* error;
	} cases[] = {
		{"set 1 2\nbogus 3\n", "line 2: unknown statement 'bogus'"},
		{"# c\n\nset 255 1\n", "line 3: set expects a key 0-254 and a value"},
		{"set 30 \"Ann\n", "line 1: unclosed text"},
		{"loop 2\nsend\n", "line 1: loop without end"},
		{"send\nend\n", "line 2: end without loop"},
		{"goto nowhere\n", "line 1: no label nowhere"},
		{"goto in\nloop 2\nlabel in\nend\n", "line 1: goto in jumps into a loop"},
		{"await all 1 = \n", "line 1: await expects a value after ="},
		{"await both 1 = 2\n", "line 1: await expects WHO (all, any, turn, other, seat0, seat1)"},
		{"copy all 1..2 -> 3\n", "line 1: copy expects WHO A[..B] -> C [as int|float] (turn, other, seat0, seat1; keys 0-254)"},
		{"copy turn 110..157 -> 240\n", "line 1: copy expects WHO A[..B] -> C [as int|float] (turn, other, seat0, seat1; keys 0-254)"},
		{"send\nwinner 194\n", "line 2: winner needs a score line"},
		{"label a\nlabel a\n", "line 2: label a again"},
		{"set 60 nanf\n", "line 1: set expects a key 0-254 and a value"},
		{"members 3\n", "line 1: members expects 1 or 2"},
		{"rejoin refuse\n", "line 1: rejoin expects refuse N [CODE] (N 0-1000, CODE 1-32767)"},
		{"rejoin refuse 2 0\n", "line 1: rejoin expects refuse N [CODE] (N 0-1000, CODE 1-32767)"},
		{"drop any\n", "line 1: drop expects WHO (all, turn, other, seat0, seat1)"},
	};
	for(const auto& c : cases)
	{
		std::string error;
		EXPECT_FALSE(RoomScript::parse(c.text, error)) << c.text;
		EXPECT_EQ(error, c.error) << c.text;
	}
	// A file that cannot be read gives a message without a line number, unlike the refusals above.
	std::string error;
	EXPECT_FALSE(RoomScript::load("/nonexistent/match.script", error));
	EXPECT_EQ(error, "cannot read /nonexistent/match.script");
	// The draft script of the game's run reads.
	EXPECT_TRUE(RoomScript::load(TV_MATCH_SCRIPT, error)) << error;
}

// The shipped scripts of the match start room's failures read, with the settings they
// say: the lone searcher's two, and the drop after the join turning three rejoins away.
TEST(RoomScriptText, TheFailureScriptsRead)
{
	const struct
	{
		const char* file;
		int members, refusals;
	} cases[] = {{"search_nobody.script", 1, 0}, {"drop_before_join.script", 1, 0}, {"drop_after_join.script", 2, 3}};
	for(const auto& c : cases)
	{
		std::string error;
		const auto script = RoomScript::load(std::string(TV_RELAYPEER_DIR) + "/" + c.file, error);
		// This has to be an ASSERT, since the script is dereferenced right after it.
		ASSERT_TRUE(script) << c.file << ": " << error;
		EXPECT_EQ(script->settings().members, c.members) << c.file;
		EXPECT_EQ(script->settings().rejoinRefusals, c.refusals) << c.file;
		// The code is the same in the two scripts that refuse nobody, so it is checked even where
		// the refusal count is 0.
		EXPECT_EQ(script->settings().rejoinRefusalCode, 32765) << c.file;
	}
}

TEST(RoomScriptWinner, HoledStrokesTieAndForfeit)
{
	using LocalRelay::SeatScore;
	// Score a belongs to seat 0 and b to seat 1, and the result is the winning seat or -1 for no
	// winner. A forfeit is weighed before holing: {1, true, true} loses to {9, false, false}
	// although only the first has holed.
	const struct
	{
		SeatScore a, b;
		int winner;
	} cases[] = {
		{{3, true, false}, {2, false, false}, 0},   // holed beats not holed, whatever the strokes
		{{5, false, false}, {6, true, false}, 1},
		{{4, true, false}, {3, true, false}, 1},    // fewer strokes
		{{3, true, false}, {4, true, false}, 0},
		{{4, true, false}, {4, true, false}, -1},   // equal
		{{2, false, false}, {7, false, false}, -1}, // neither holed
		{{1, true, true}, {9, false, false}, 1},    // a forfeit gives the hole away
		{{9, false, false}, {1, true, true}, 0},
		{{1, true, true}, {1, true, true}, -1},
	};
	for(const auto& c : cases)
		EXPECT_EQ(LocalRelay::holeWinner(c.a, c.b), c.winner) << c.a.strokes << c.a.holed << c.a.forfeit << " " << c.b.strokes << c.b.holed << c.b.forfeit;
}

// The run is stepped by hand with made-up millisecond times, so timeouts are tested without
// waiting. Seat events are placed with setSeatEvent, and each following step carries the script on
// until an await holds it; what it sends on the way is collected in order.
TEST(RoomScriptRunSteps, AwaitsCopiesTurnsLoopsAndRules)
{
	// The loop body runs twice with $hole 0 and then 1. The "on any" line arms a rule that stays
	// in force while later awaits hold, and the three labels after the loop are its ways out:
	// timeout, abort and normal end.
	auto script = parsed(R"(
turnkey 62
order 1 0
score strokes 10 holed 11 forfeit 12
set 20 $hole
loop 2
  set 20 $hole
  set 0 201
  set 30 "Ann"
  set 60 0.5f
  turn 1
  send
  on any 1 = 50 goto aborted
  await all 1 = 101,102
  turn next
  copy turn 110..111 -> 140 as float
  copy seat0 3 -> 6
  send
  await turn 1 = 107 timeout 300 goto slow
  winner 194
  set 0 213
  send
end
goto done
label slow
set 0 107
send
goto done
label aborted
set 0 255
set 254 "gone"
send
label done
)");
	ASSERT_TRUE(script);
	RoomScriptRun run(script, "r1");
	std::vector<RoomFields> sent;
	// Each sent dictionary is copied, so later set lines in the script cannot change what an
	// earlier index holds.
	const auto send = [&](const RoomFields& f) { sent.push_back(f); };
	// The first step runs through the opening send and stops at "await all", hence exactly one
	// event.
	run.step(0, send);
	ASSERT_EQ(sent.size(), 1u);
	EXPECT_EQ(sent[0].at(0).i, 201);
	EXPECT_EQ(sent[0].at(20).i, 0);
	EXPECT_EQ(sent[0].at(30).text, "Ann");
	EXPECT_EQ(sent[0].at(60).type, RoomField::Type::FLOAT);
	EXPECT_EQ(sent[0].at(60).f, 0.5f);
	// The turnkey line names key 62 as the place where the seat on turn is written, so "turn 1"
	// shows up there without a set line.
	EXPECT_EQ(sent[0].at(62).i, 1);
	// The integrity covers the other fields, so 255 must be taken out before the sum is worked
	// again. The cast is needed because the field is stored as a signed int.
	RoomFields without255 = sent[0];
	without255.erase(255);
	EXPECT_EQ(static_cast<std::uint32_t>(sent[0].at(255).i), LocalRelay::roomFieldsIntegrity(without255));

	// One seat is not enough for "all".
	run.setSeatEvent(0, status(101));
	run.step(10, send);
	EXPECT_EQ(sent.size(), 1u);
	float shot = 2.5f;
	// The shot travels as the raw bits of a float inside an int field. Copying the bytes keeps the
	// pattern, where a plain conversion would turn 2.5 into 2.
	int bits;
	std::memcpy(&bits, &shot, 4);
	// 102 is the other value the await accepts, so the two seats may answer differently and still
	// release it.
	run.setSeatEvent(0, status(102, {{110, RoomField::ofInt(bits)}, {3, RoomField::ofInt(7)}}));
	run.setSeatEvent(1, status(101, {{11, RoomField::ofInt(1)}}));
	run.step(20, send);
	ASSERT_EQ(sent.size(), 2u);
	// Order 1 0: next after 1 is 0 (seat 1 has holed, seat 0 not); seat 0's shot words
	// arrive as a float, a missing one clears.
	EXPECT_EQ(sent[1].at(62).i, 0);
	EXPECT_EQ(sent[1].at(140).type, RoomField::Type::FLOAT);
	EXPECT_EQ(sent[1].at(140).f, 2.5f);
	// Seat 0 sent key 110 but not 111, so of the range 110..111 -> 140 only 140 is filled.
	EXPECT_EQ(sent[1].count(141), 0u);
	EXPECT_EQ(sent[1].at(6).i, 7);
	// The seat on turn says 107: the winner (both holed, 3 strokes against 4) and 213.
	run.setSeatEvent(1, status(107));
	// Seat 0 is on turn now, so a 107 from seat 1 does not release "await turn".
	run.step(30, send);
	EXPECT_EQ(sent.size(), 2u);
	run.setSeatEvent(0, status(107, {{10, RoomField::ofInt(3)}, {11, RoomField::ofInt(1)}}));
	run.setSeatEvent(1, status(107, {{10, RoomField::ofInt(4)}, {11, RoomField::ofInt(1)}}));
	run.step(40, send);
	// One step gives two events: the 213 that closes the first pass and the 201 that opens the
	// second. The run then stops at "await all", because both seats still say 107, which is
	// neither 101 nor 102.
	ASSERT_EQ(sent.size(), 4u);
	EXPECT_EQ(sent[2].at(194).i, 0);
	EXPECT_EQ(sent[2].at(0).i, 213);
	EXPECT_EQ(run.log().back(), "room r1 winner 0");
	// The second pass: $hole is 1, and nobody answers within 300 ms: 107.
	EXPECT_EQ(sent[3].at(20).i, 1);
	run.setSeatEvent(0, status(101));
	run.setSeatEvent(1, status(101));
	// The 300 ms are counted from the step that reaches the await, here 50, so they are up at 350.
	// The step at 300 must therefore change nothing, and the one at 351 takes the jump to slow.
	run.step(50, send);
	ASSERT_EQ(sent.size(), 5u);
	run.step(300, send);
	EXPECT_EQ(sent.size(), 5u);
	EXPECT_FALSE(run.finished());
	run.step(351, send);
	ASSERT_EQ(sent.size(), 6u);
	EXPECT_EQ(sent[5].at(0).i, 107);
	EXPECT_TRUE(run.finished());

	// A standing rule: a member's 50 ends the match at once with the server's text.
	RoomScriptRun other(script, "r2");
	sent.clear();
	other.step(0, send);
	// The run is held at "await all" and seat 0 has said nothing, which shows that the rule does
	// not wait for the await to be met.
	other.setSeatEvent(1, status(50));
	other.step(5, send);
	ASSERT_EQ(sent.size(), 2u);
	// Here 255 is the value in key 0, not the integrity key.
	EXPECT_EQ(sent[1].at(0).i, 255);
	EXPECT_EQ(sent[1].at(254).text, "gone");
	EXPECT_TRUE(other.finished());
}

namespace
{
	std::vector<std::uint8_t> backendKey()
	{
		// The parentheses matter: with braces this would be a vector of two elements, 32 and 'k'.
		return std::vector<std::uint8_t>(32, 'k');
	}

	// Keeps, per event code, the latest content, its sender and a count, on top of the call texts
	// the base class records. Tests poll these maps between service calls. A newer event replaces
	// the content, so a phase that passes quickly can be missed.
	struct MatchListener : RecordingListener
	{
		void customEventAction(int number, nByte code, const Object& content) override
		{
			RecordingListener::customEventAction(number, code, content);
			// The content must be a dictionary for every code that arrives here. A copy is stored
			// so that it can be read after the callback has returned.
			last[code] = ValueObject<Params>(content).getDataCopy();
			senders[code] = number;
			++counts[code];
		}
		std::map<int, Params> last;
		std::map<int, int> senders;
		std::map<int, int> counts;
	};

	struct Member
	{
		Member() : client(listener, JString(L"app-1"), JString(L"1.0"), 1, false, RegionSelectionMode::FIRST_LISTED) {}
		// The listener must be declared before the client, which gets a reference to it in its
		// constructor. The order also makes the client be destroyed first.
		MatchListener listener;
		Client client;
		// Gives key 0 of the last event 64, or 0 when no such event has come or it lacks the key,
		// so a test can wait on it from the start. The lookup uses find because operator[] would
		// insert an entry and is not allowed in a const method.
		int phase() const
		{
			const auto e = listener.last.find(64);
			const Object* v = e == listener.last.end() ? nullptr : e->second.getValue(0);
			return v ? ValueObject<int>(*v).getDataCopy() : 0;
		}
	};

	// Seat 0 is the first member in the room, actor 1, so "turn 0" gives the shot to whoever
	// created the room. With no integrity line the strict rule applies to the members' events.
	const char kMatchScript[] = R"(
turnkey 62
score strokes 10 holed 11
set 0 201
set 30 "Ann"
set 36 "Bob"
set 60 0.5f
send
await all 1 = 101
set 0 203
turn 0
send
await turn 1 = 107
copy turn 110..111 -> 140 as float
set 0 209
send
await all 1 = 113
winner 194
set 0 213
send
)";

	// Runs a lobby in the test's own thread. Clients and lobby make progress only while pump
	// services them, so whatever a test expects to arrive has to be waited for with pump. A
	// derived fixture changes the match by overriding scriptText, which works because SetUp runs
	// after construction is complete.
	class RelayRoom : public ::testing::Test
	{
	protected:
		void SetUp() override
		{
			LocalRelay::LobbyOptions options;
			options.regions = {"eu"};
			options.backendKey = backendKey();
			options.roomScript = parsed(scriptText());
			lobby = std::make_unique<LocalRelay::Lobby>(options);
			ASSERT_TRUE(lobby->start());
		}

		virtual std::string scriptText() const { return kMatchScript; }

		// The condition is tested before any service call, so one that already holds returns at
		// once. Members left out of the list are not serviced and neither send nor receive
		// meanwhile. False means the limit passed, which a test can also use to show that
		// something does not happen.
		bool pump(const std::function<bool()>& done, std::initializer_list<Member*> members, int limitMs = 8000)
		{
			const int start = getTimeMilliseconds();
			while(!done())
			{
				if(getTimeMilliseconds() - start > limitMs)
					return false;
				for(Member* m : members)
					m->client.service();
				lobby->service(1);
			}
			return true;
		}

		bool connect(Member& m, const std::string& user)
		{
			AuthenticationValues values;
			values.setType(AuthenticationType::CUSTOM).setParameters(JString(("token=" + lobby->backendToken(user, 600)).c_str()));
			// Without the lobby join the client comes to rest in MasterReady, the state waited for
			// below.
			m.client.setJoinLobbyAfterConnect(false);
			// The pump runs only if the connect call was accepted, and it services this member
			// alone.
			return m.client.connect(values, JString(user.c_str()), JString(lobby->nameServerAddress(LocalRelay::Transport::TCP).c_str()), ServerType::NAME_SERVER)
				&& pump([&] { return m.client.getState() == ClientState::MasterReady; }, {&m});
		}

		// An event 80 as the game sends it; a tamper changes a value after the integrity.
		static void send80(Member& m, int status, std::map<int, int> more = {}, bool tamper = false, bool integrity = true)
		{
			Params data;
			// The status goes into the map first, so it is summed in key order with the other
			// values.
			more[1] = status;
			EventIntegrity sum;
			for(const auto& [key, value] : more)
			{
				data.put(static_cast<nByte>(key), ValueObject<int>(value));
				sum.Int(value);
			}
			if(integrity)
				data.put(255, ValueObject<int>(static_cast<int>(sum.value)));
			// Replaces key 1 after the sum was taken: a 101 goes out as 102 with the integrity of
			// 101.
			if(tamper)
				data.put(1, ValueObject<int>(status + 1));
			// A failed ASSERT here leaves only this helper; the calling test goes on and then
			// fails in its next wait.
			ASSERT_TRUE(m.client.opRaiseEvent(false, data, 80));
		}

		std::unique_ptr<LocalRelay::Lobby> lobby;
	};
}

TEST_F(RelayRoom, TwoMembersPlayTheScriptedHoleAndRejoin)
{
	Member ann, bob;
	ASSERT_TRUE(connect(ann, "ann"));
	ASSERT_TRUE(connect(bob, "bob"));
	// The player time to live of 60 s is far longer than the test, so Ann's seat is still hers
	// when she rejoins.
	ASSERT_TRUE(ann.client.opCreateRoom(JString(L"match-1"), RoomOptions().setMaxPlayers(2).setPlayerTtl(60000).setEmptyRoomTtl(200)));
	ASSERT_TRUE(pump([&] { return ann.client.getState() == ClientState::InRoom; }, {&ann}));
	ASSERT_TRUE(bob.client.opJoinRoom(JString(L"match-1")));
	// The full room gets the set-up from actor 0, with a good field 255.
	ASSERT_TRUE(pump([&] { return ann.phase() == 201 && bob.phase() == 201; }, {&ann, &bob})) << ann.listener.callText();
	EXPECT_EQ(ann.listener.senders[64], 0);
	// This refers to the entry in the listener's map, which the next event 64 overwrites, so the
	// checks on it are made before the next pump.
	const Params& setup = bob.listener.last[64];
	ASSERT_TRUE(setup.getValue(255));
	EXPECT_EQ(static_cast<std::uint32_t>(ValueObject<int>(*setup.getValue(255)).getDataCopy()), integrityOf(setup));
	EXPECT_EQ(narrow(ValueObject<JString>(*setup.getValue(30)).getDataCopy()), "Ann");
	EXPECT_EQ(ValueObject<float>(*setup.getValue(60)).getDataCopy(), 0.5f);
	// The last event goes out again every 100 ms.
	const int before = bob.listener.counts[64];
	ASSERT_TRUE(pump([&] { return bob.listener.counts[64] >= before + 2; }, {&ann, &bob}, 1000));

	// A tampered 101, or one without field 255, is neither taken nor relayed; good ones
	// step the script.
	send80(ann, 101, {}, true);
	send80(bob, 101, {}, false, false);
	ASSERT_TRUE(pump([&] { return lobby->ignoredEvents() == 2; }, {&ann, &bob}));
	send80(bob, 101);
	ASSERT_TRUE(pump([&] { return ann.listener.counts[80] >= 1; }, {&ann, &bob}));
	// Ann's single event 80 is Bob's good one, so his earlier one without the field never reached
	// her. Bob's count of 0 shows that he got neither Ann's tampered event nor his own.
	EXPECT_EQ(ann.listener.counts[80], 1);
	EXPECT_EQ(bob.listener.counts[80], 0);
	// The script waits for both seats and Ann's only 101 so far was ignored, so this wait is meant
	// to run its full 300 ms.
	ASSERT_FALSE(pump([&] { return ann.phase() == 203; }, {&ann, &bob}, 300));
	send80(ann, 101);
	ASSERT_TRUE(pump([&] { return ann.phase() == 203 && bob.phase() == 203; }, {&ann, &bob}));
	EXPECT_EQ(ValueObject<int>(*ann.listener.last[64].getValue(62)).getDataCopy(), 0);

	// Ann drops out: she stays in the room, inactive, and comes back as actor 1.
	ann.client.disconnect();
	ASSERT_TRUE(pump([&] { return bob.listener.has("leaveEvent(1,inactive)"); }, {&ann, &bob})) << bob.listener.callText();
	// The rejoin uses a fresh client with the same user name, and that name is what ties it to the
	// seat.
	Member back;
	ASSERT_TRUE(connect(back, "ann"));
	ASSERT_TRUE(back.client.opJoinRoom(JString(L"match-1"), true));
	// The script takes no step here, so the 203 reaches her as the last event sent once more.
	ASSERT_TRUE(pump([&] { return back.client.getState() == ClientState::InRoom && back.phase() == 203; }, {&back, &bob})) << back.listener.callText();
	EXPECT_EQ(back.client.getLocalPlayer()->getNumber(), 1);

	// Her shot, then both end the hole: she wins with fewer strokes; 213 ends the match.
	float shot = 1.25f;
	int bits;
	std::memcpy(&bits, &shot, 4);
	// The bits go out as an int in key 110, and "copy turn ... as float" hands them to Bob as 1.25
	// in key 140.
	send80(back, 107, {{110, bits}});
	ASSERT_TRUE(pump([&] { return bob.phase() == 209; }, {&back, &bob}));
	EXPECT_EQ(ValueObject<float>(*bob.listener.last[64].getValue(140)).getDataCopy(), 1.25f);
	// Key 10 is the strokes and 11 the holed flag: 2 against 3, both holed, so seat 0 wins.
	send80(back, 113, {{10, 2}, {11, 1}});
	send80(bob, 113, {{10, 3}, {11, 1}});
	ASSERT_TRUE(pump([&] { return bob.phase() == 213; }, {&back, &bob}));
	EXPECT_EQ(ValueObject<int>(*bob.listener.last[64].getValue(194)).getDataCopy(), 0);
	ASSERT_TRUE(lobby->roomRun("match-1"));
	EXPECT_EQ(lobby->roomRun("match-1")->log().back(), "room match-1 winner 0");

	// A finished match takes nobody back.
	Member late;
	ASSERT_TRUE(connect(late, "ann"));
	ASSERT_TRUE(late.client.opJoinRoom(JString(L"match-1"), true));
	ASSERT_TRUE(pump([&] { return late.listener.count("joinRoomReturn") > 0; }, {&late, &back, &bob}));
	EXPECT_TRUE(late.listener.has("joinRoomReturn(0,0,0,32758,Game already completed)")) << late.listener.callText();
}

TEST_F(RelayRoom, PastItsTimeToLiveTheRoomIsGone)
{
	Member ann, bob;
	ASSERT_TRUE(connect(ann, "ann"));
	ASSERT_TRUE(connect(bob, "bob"));
	// Two short times are at work: 300 ms until an inactive member loses the seat, and 200 ms
	// until an empty room is removed.
	ASSERT_TRUE(ann.client.opCreateRoom(JString(L"match-2"), RoomOptions().setMaxPlayers(2).setPlayerTtl(300).setEmptyRoomTtl(200)));
	ASSERT_TRUE(pump([&] { return ann.client.getState() == ClientState::InRoom; }, {&ann}));
	ASSERT_TRUE(bob.client.opJoinRoom(JString(L"match-2")));
	ASSERT_TRUE(pump([&] { return bob.phase() == 201; }, {&ann, &bob}));
	// A third user finds the room full (an inactive member keeps the seat, too).
	ann.client.disconnect();
	ASSERT_TRUE(pump([&] { return bob.listener.has("leaveEvent(1,inactive)"); }, {&ann, &bob}));
	Member eve;
	ASSERT_TRUE(connect(eve, "eve"));
	ASSERT_TRUE(eve.client.opJoinRoom(JString(L"match-2")));
	ASSERT_TRUE(pump([&] { return eve.listener.count("joinRoomReturn") > 0; }, {&eve, &bob}));
	EXPECT_TRUE(eve.listener.has("joinRoomReturn(0,0,0,32765,Game full)")) << eve.listener.callText();
	// Past Ann's 300 ms she is gone for good; Bob leaves; 200 ms later so is the room.
	ASSERT_TRUE(pump([&] { return bob.listener.has("leaveEvent(1)"); }, {&bob}, 3000)) << bob.listener.callText();
	bob.client.disconnect();
	ASSERT_TRUE(pump([&] { return lobby->roomCount() == 0; }, {&bob}, 3000));
	Member back;
	ASSERT_TRUE(connect(back, "ann"));
	ASSERT_TRUE(back.client.opJoinRoom(JString(L"match-2"), true));
	ASSERT_TRUE(pump([&] { return back.listener.count("joinRoomReturn") > 0; }, {&back}));
	// The code 32758 is the same as for a finished match; only the text tells the two apart.
	EXPECT_TRUE(back.listener.has("joinRoomReturn(0,0,0,32758,Game does not exist)")) << back.listener.callText();
}

TEST(RelayRoomUdpOff, AUdpConnectFailsAndTcpWorks)
{
	LocalRelay::LobbyOptions options;
	options.backendKey = backendKey();
	options.udp = false;
	LocalRelay::Lobby lobby(options);
	ASSERT_TRUE(lobby.start());
	for(const std::string& line : lobby.addressLines())
		EXPECT_NE(line.find(": udp off tcp 127.0.0.1:"), std::string::npos) << line;
	const std::string address = lobby.nameServerAddress(LocalRelay::Transport::TCP);
	AuthenticationValues values;
	values.setType(AuthenticationType::CUSTOM).setParameters(JString(("token=" + lobby.backendToken("ann", 600)).c_str()));
	// Both passes get the same TCP address and the same token, so the protocol is the one thing
	// that differs: 0 is UDP and must fail, 1 is TCP.
	for(nByte protocol : {nByte(0), nByte(1)})
	{
		RecordingListener listener;
		Client client(listener, JString(L"app-1"), JString(L"1.0"), protocol, false, RegionSelectionMode::FIRST_LISTED);
		client.setJoinLobbyAfterConnect(false);
		ASSERT_TRUE(client.connect(values, JString(L"Ann"), JString(address.c_str()), ServerType::NAME_SERVER));
		const int start = getTimeMilliseconds();
		// Either end state stops the loop, and 15 s is the cap if neither comes. The connect call
		// must already have moved the state off Offline, or the loop would end before any service.
		while(client.getState() != ClientState::MasterReady && client.getState() != ClientState::Offline && getTimeMilliseconds() - start < 15000)
		{
			client.service();
			lobby.service(1);
		}
		EXPECT_EQ(client.getState(), protocol ? ClientState::MasterReady : ClientState::Offline) << int(protocol) << " " << listener.callText();
	}
}

namespace
{
	class LooseRelayRoom : public RelayRoom
	{
		std::string scriptText() const override { return "integrity loose\nset 0 201\nsend\nawait all 1 = 101\nset 0 203\nsend\n"; }
	};
}

// Loose: an event 80 without field 255 is taken, a wrong one still is not; strict (the
// fixture's script) takes neither.
TEST_F(LooseRelayRoom, AnEventWithoutIntegrityIsTakenAWrongOneIsNot)
{
	Member ann, bob;
	ASSERT_TRUE(connect(ann, "ann"));
	ASSERT_TRUE(connect(bob, "bob"));
	ASSERT_TRUE(ann.client.opCreateRoom(JString(L"match-3"), RoomOptions().setMaxPlayers(2)));
	ASSERT_TRUE(pump([&] { return ann.client.getState() == ClientState::InRoom; }, {&ann}));
	ASSERT_TRUE(bob.client.opJoinRoom(JString(L"match-3")));
	ASSERT_TRUE(pump([&] { return ann.phase() == 201 && bob.phase() == 201; }, {&ann, &bob}));
	// The same two events as in the strict test, but here just one is ignored: Ann's wrong sum.
	// Bob's event counts as his 101, so Ann's next one is enough to reach 203.
	send80(ann, 101, {}, true);
	send80(bob, 101, {}, false, false);
	ASSERT_TRUE(pump([&] { return lobby->ignoredEvents() == 1 && ann.listener.counts[80] == 1; }, {&ann, &bob}));
	send80(ann, 101, {}, false, false);
	ASSERT_TRUE(pump([&] { return ann.phase() == 203; }, {&ann, &bob}));
	// Checked again at the end, since Ann's event without the field must not have raised the
	// count.
	EXPECT_EQ(lobby->ignoredEvents(), 1);
}

namespace
{
	// A lone searcher hears from the room at once; the second member is dropped after
	// the set-up and turned away twice before its rejoin goes in.
	class DroppingRelayRoom : public RelayRoom
	{
		std::string scriptText() const override
		{
			// "members 1" lets the first send go out before the room is full. The refuse line
			// gives no code, so the default applies. After the drop the script waits for 103 from
			// both seats, which the dropped member can only send once it is back.
			return "members 1\nintegrity loose\nrejoin refuse 2\nset 0 101\nsend\nawait all 1 = 101\ndrop seat1\n"
				   "await all 1 = 103\nset 0 203\nsend\n";
		}
	};
}

TEST_F(DroppingRelayRoom, ALoneSearcherHearsADroppedMemberGetsBackAfterTheRefusedRejoins)
{
	Member ann, bob;
	ASSERT_TRUE(connect(ann, "ann"));
	ASSERT_TRUE(connect(bob, "bob"));
	ASSERT_TRUE(ann.client.opCreateRoom(JString(L"match-4"), RoomOptions().setMaxPlayers(2).setPlayerTtl(60000).setEmptyRoomTtl(200)));
	ASSERT_TRUE(pump([&] { return ann.phase() == 101; }, {&ann})) << ann.listener.callText();
	ASSERT_TRUE(bob.client.opJoinRoom(JString(L"match-4")));
	ASSERT_TRUE(pump([&] { return bob.phase() == 101; }, {&ann, &bob}));
	send80(ann, 101, {}, false, false);
	send80(bob, 101, {}, false, false);
	// Seat 1 is actor 2. The long player time to live makes the drop an inactive leave, which
	// keeps the seat for the rejoin.
	ASSERT_TRUE(pump([&] { return ann.listener.has("leaveEvent(2,inactive)"); }, {&ann, &bob})) << ann.listener.callText();
	ASSERT_TRUE(lobby->roomRun("match-4"));
	EXPECT_EQ(lobby->roomRun("match-4")->log().back(), "room match-4 drops seat 1");

	Member back;
	ASSERT_TRUE(connect(back, "bob"));
	for(int attempt = 1; attempt <= 3; ++attempt)
	{
		ASSERT_TRUE(back.client.opJoinRoom(JString(L"match-4"), true)) << attempt;
		// The listener keeps its earlier calls, so the count has to reach the number of the
		// attempt, not just 1.
		ASSERT_TRUE(pump([&] { return back.listener.count("joinRoomReturn") >= attempt; }, {&ann, &back})) << attempt;
		if(attempt < 3)
		{
			// A refused join sends the client back to the master, and the next attempt has to wait
			// until it is ready there.
			ASSERT_TRUE(pump([&] { return back.client.getState() == ClientState::MasterReadyAgain; }, {&ann, &back})) << back.client.getState();
		}
	}
	// "refuse 2" turns away attempts 1 and 2, and the third goes in, so there must be exactly two
	// of these.
	EXPECT_EQ(std::count(back.listener.calls.begin(), back.listener.calls.end(), "joinRoomReturn(0,0,0,32765,Game full)"), 2) << back.listener.callText();
	ASSERT_TRUE(pump([&] { return back.client.getState() == ClientState::InRoom; }, {&ann, &back})) << back.listener.callText();
	EXPECT_EQ(back.client.getLocalPlayer()->getNumber(), 2);
	send80(ann, 103, {}, false, false);
	send80(back, 103, {}, false, false);
	ASSERT_TRUE(pump([&] { return ann.phase() == 203 && back.phase() == 203; }, {&ann, &back}));
}
