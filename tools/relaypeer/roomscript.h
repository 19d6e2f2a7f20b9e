// Local relay peer: the room server's script. The service side of a two-seat match room
// sends event 64 (sender actor 0) to its members, stepped by their event-80 messages; all
// knowledge of the game's protocol (keys, phase codes, steps) lives in the script text,
// none in the server.
//
// Script text: one statement a line; '#' starts a comment; tokens are separated by blanks;
// a text value is "quoted" (\" and \\ inside). Seats are 0 and 1 (actor number - 1).
// A member selector WHO is all, any, turn (the seat on turn), other (the seat not on
// turn), seat0 or seat1; copy takes one member (turn, other, seat0, seat1). A value is an
// int (-12), a float (0.5, 0.5f, 1e3), a "text", $hole (the innermost loop's pass, from
// 0), $turn (the seat on turn) or $winner (the last winner, -1 before any).
//   Settings (anywhere; they hold for the whole script):
//     turnkey K                   the seat on turn goes into key K of event 64
//     order S S                   the turn order (default 0 1)
//     score strokes K holed K [forfeit K]   the event-80 keys of the winner rule (a key
//                                 keeps its last reported value while later events lack it)
//     integrity strict|loose      strict (default): an event 80 without a right field 255
//                                 is ignored; loose: only a wrong non-zero one is
//     resend MS                   the last event 64 goes out again every MS (default 100)
//     members N                   the script starts when the room holds N active members
//                                 (1 or 2, default 2): 1 runs it for a lone searcher
//     rejoin refuse N [CODE]      the room's first N rejoins are answered CODE (default
//                                 32765 "Game full", which leaves the member free to try
//                                 again), the next ones go in
//   Statements, in order:
//     set K VALUE                 key K of event 64 holds VALUE from now on
//     clear K                     key K is left out from now on
//     copy WHO A[..B] -> C [as int|float]
//                                 keys A..B of the member's last event 80 into C.. (once);
//                                 "as float" keeps the 32 bits of an int as a float,
//                                 "as int" those of a float as an int; texts stay texts
//     await WHO K = V[,V...] [timeout MS goto LABEL]
//                                 wait until key K of the members' last event 80 is one
//                                 of the values (all: both seats, any: either)
//     sleep MS                    wait
//     turn S | next               the seat on turn; next: the next seat of the order that
//                                 has not holed (score's holed key), else stays
//     winner K                    the hole's winner by the score keys into key K (-1:
//                                 tie), logged as "room ROOM winner SEAT"
//     send                        send event 64 now (field 255 = its integrity value)
//     drop WHO                    close the member's connection as a lost network would:
//                                 it stays in the room, inactive, for the player time to live
//     on WHO K = V[,V...] goto LABEL
//                                 a standing rule: once it holds (checked before every
//                                 step) the script goes to LABEL; it fires once
//     label NAME / goto NAME
//     loop N ... end              repeat the block N times ($hole counts the passes)
// The script starts when the room holds two members. Its end is the match's end: a join of
// the room answers 32758 "Game already completed" from then on.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace LocalRelay
{
	// One field of a match event record.
	struct RoomField
	{
		enum class Type
		{
			INT,
			FLOAT,
			TEXT
		};
		Type type = Type::INT;
		std::int32_t i = 0;
		float f = 0.0f;
		std::string text;

		static RoomField ofInt(std::int32_t v);
		static RoomField ofFloat(float v);
		static RoomField ofText(const std::string& v);
		double number() const;   // ints and floats; texts read 0
		bool operator==(const RoomField& other) const;
	};
	// Keys 0-254 (255 is the integrity value, made at sending).
	using RoomFields = std::map<int, RoomField>;

	// The integrity value over keys 0-254 in key order, as the game computes it.
	std::uint32_t roomFieldsIntegrity(const RoomFields& fields);

	// The winner rule of a hole; one seat's scores from its last event 80.
	struct SeatScore
	{
		int strokes = 0;
		bool holed = false;
		bool forfeit = false;
	};
	// 0 or 1, or -1 for a tie: a lone forfeit gives the hole to the other seat, holed beats
	// not holed, fewer strokes win; equal strokes or neither holed tie.
	int holeWinner(const SeatScore& seat0, const SeatScore& seat1);

	struct RoomScriptStatement;

	// A parsed script (shared, read-only, by every room).
	class RoomScript
	{
	public:
		// Nullptr and error = "line N: what" for a bad script.
		static std::shared_ptr<const RoomScript> parse(const std::string& text, std::string& error);
		static std::shared_ptr<const RoomScript> load(const std::string& path, std::string& error);
		~RoomScript();

		struct Settings
		{
			int turnKey = -1;
			int order[2] = {0, 1};
			int strokesKey = -1, holedKey = -1, forfeitKey = -1;
			bool strictIntegrity = true;
			int resendMs = 100;
			int members = 2;
			int rejoinRefusals = 0, rejoinRefusalCode = 32765;
		};
		const Settings& settings() const { return mSettings; }
		const std::vector<RoomScriptStatement>& statements() const { return *mStatements; }
	private:
		RoomScript();
		Settings mSettings;
		std::unique_ptr<std::vector<RoomScriptStatement>> mStatements;
	};

	// One room's run of a script.
	class RoomScriptRun
	{
	public:
		explicit RoomScriptRun(std::shared_ptr<const RoomScript> script, std::string roomName);
		~RoomScriptRun();

		// Members' last accepted event 80 (seat 0 or 1).
		void setSeatEvent(int seat, RoomFields fields);
		// Runs until the script waits; send is called with event 64's fields (255 included)
		// at every send statement.
		void step(long long nowMs, const std::function<void(const RoomFields&)>& send);
		// The same; drop is called with the seat of every member a drop statement names.
		void step(long long nowMs, const std::function<void(const RoomFields&)>& send, const std::function<void(int seat)>& drop);
		bool finished() const { return mFinished; }
		int winner() const { return mWinner; }
		const RoomFields& event() const { return mEvent; }
		const std::vector<std::string>& log() const { return mLog; }
		// Whether log lines also go to stdout (on by default).
		void setEcho(bool echo) { mEcho = echo; }
	private:
		struct Loop
		{
			std::size_t start, end;
			int count, pass;
		};
		bool holds(int who, int key, const std::vector<RoomField>& values) const;
		const RoomFields* seatEvent(int seat) const;
		int seatOf(int who) const;
		RoomField valueOf(const RoomField& literal, int variable) const;
		void jump(std::size_t target);
		void say(const std::string& line);

		std::shared_ptr<const RoomScript> mScript;
		std::string mRoom;
		std::size_t mAt = 0;
		std::vector<Loop> mLoops;
		std::vector<bool> mRuleFired;
		RoomFields mEvent;
		RoomFields mSeats[2];
		bool mSeen[2] = {false, false};
		int mTurn = 0;
		int mWinner = -1;
		long long mWaitStart = -1;
		bool mFinished = false;
		std::vector<std::string> mLog;
		bool mEcho = true;
	};
}
