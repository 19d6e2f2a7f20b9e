// Local relay peer: the room server's script (the language is described in roomscript.h).
#include "roomscript.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "integrity.h"

namespace LocalRelay
{
	// What step does on reaching a statement. parse turns script lines into RoomScriptStatement
	// records carrying one of these and links loops and labels by index; step then runs the list
	// with mAt as its position. Settings lines such as turnkey or score have no value here: they
	// fill Settings and add no statement.
	enum class ScriptOp
	{
		SET,
		CLEAR,
		COPY,
		AWAIT,
		SLEEP,
		TURN,
		WINNER,
		SEND,
		ON,
		LABEL,
		GOTO,
		LOOP,
		END,
		DROP
	};
	// The order matters: readWho uses the position in its table of names as the value, and
	// everything from WHO_TURN on stands for exactly one seat.
	enum ScriptWho
	{
		WHO_ALL,
		WHO_ANY,
		WHO_TURN,
		WHO_OTHER,
		WHO_SEAT0,
		WHO_SEAT1
	};
	// Looked up by valueOf when the statement runs; VAR_NONE means that the literal in the
	// statement counts.
	enum ScriptVariable
	{
		VAR_NONE,
		VAR_HOLE,
		VAR_TURN,
		VAR_WINNER
	};
	enum ScriptAs
	{
		AS_KEEP,
		AS_INT,
		AS_FLOAT
	};

	// One flat record serves every kind of statement, so the meaning of a field depends on op.
	struct RoomScriptStatement
	{
		ScriptOp op = ScriptOp::SEND;
		int line = 0;
		// key is the first source key of a copy, the seat of a turn and an event key elsewhere;
		// last and dest are used by copy alone.
		int key = 0, last = 0, dest = 0;
		int who = WHO_ALL;
		RoomField value;
		int variable = VAR_NONE;
		// The alternatives of await and on; one match is enough.
		std::vector<RoomField> values;
		int ms = -1;                 // await: the timeout (-1 none); sleep: the time
		std::size_t target = 0;      // goto, on, await's timeout label
		std::string label;
		int count = 0;               // loop
		// Each of the two holds the index of the other, so that end can go back and a loop of
		// count 0 can skip ahead.
		std::size_t partner = 0;     // loop <-> end
		int as = AS_KEEP;
		bool next = false;           // turn next
	};

	RoomField RoomField::ofInt(std::int32_t v)
	{
		RoomField f;
		f.type = Type::INT;
		f.i = v;
		return f;
	}

	RoomField RoomField::ofFloat(float v)
	{
		RoomField f;
		f.type = Type::FLOAT;
		f.f = v;
		return f;
	}

	RoomField RoomField::ofText(const std::string& v)
	{
		RoomField f;
		f.type = Type::TEXT;
		f.text = v;
		return f;
	}

	double RoomField::number() const
	{
		// An int32 and a float both fit a double exactly, so comparing through it loses nothing.
		// Text counts as 0.
		return type == Type::INT ? i : type == Type::FLOAT ? f : 0.0;
	}

	bool RoomField::operator==(const RoomField& other) const
	{
		// Numbers compare by value whatever their type, so 1 equals 1.0f. Text equals only the
		// same text, so "1" does not equal 1.
		if(type == Type::TEXT || other.type == Type::TEXT)
			return type == other.type && text == other.text;
		return number() == other.number();
	}

	std::uint32_t roomFieldsIntegrity(const RoomFields& fields)
	{
		EventIntegrity sum;
		for(const auto& [key, field] : fields)
		{
			// Key 255 carries the sum itself in a sent event, so leaving it out gives the same
			// result before and after it is added.
			if(key < 0 || key > 254)
				continue;
			switch(field.type)
			{
			case RoomField::Type::INT: sum.Int(field.i); break;
			case RoomField::Type::FLOAT: sum.Float(field.f); break;
			case RoomField::Type::TEXT: sum.Text(field.text.data(), field.text.size()); break;
			}
		}
		return sum.value;
	}

	int holeWinner(const SeatScore& seat0, const SeatScore& seat1)
	{
		// A single forfeit gives the hole to the other seat, and two give -1. Next, a seat that
		// holed beats one that did not. Strokes count only when both holed: 3 against 5 gives seat
		// 0. Equal strokes, or nobody holed, give -1.
		if(seat0.forfeit != seat1.forfeit)
			return seat0.forfeit ? 1 : 0;
		if(seat0.forfeit)
			return -1;
		if(seat0.holed != seat1.holed)
			return seat0.holed ? 0 : 1;
		if(!seat0.holed || seat0.strokes == seat1.strokes)
			return -1;
		return seat0.strokes < seat1.strokes ? 0 : 1;
	}

	namespace
	{
		struct Token
		{
			std::string text;
			// Keeps the text "$hole" apart from the variable $hole, and lets an empty text "" be a
			// value.
			bool quoted = false;
		};

		// False with the error for an unclosed quote.
		bool tokenize(const std::string& line, std::vector<Token>& out, std::string& error)
		{
			std::size_t at = 0;
			while(at < line.size())
			{
				const char c = line[at];
				if(c == ' ' || c == '\t' || c == '\r')
				{
					++at;
					continue;
				}
				// Ends the line even right after a word, so 12#x reads as 12; inside quotes a # is
				// ordinary text.
				if(c == '#')
					break;
				Token token;
				if(c == '"')
				{
					token.quoted = true;
					++at;
					bool closed = false;
					while(at < line.size())
					{
						char d = line[at++];
						if(d == '"')
						{
							closed = true;
							break;
						}
						// A backslash takes the next character as it stands: \" gives a quote, and
						// \n gives the letter n, not a line break.
						if(d == '\\' && at < line.size())
							d = line[at++];
						token.text += d;
					}
					if(!closed)
					{
						error = "unclosed text";
						return false;
					}
				}
				else
					while(at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r' && line[at] != '#')
						token.text += line[at++];
				out.push_back(token);
			}
			return true;
		}

		bool readInt(const std::string& text, long low, long high, int& out)
		{
			if(text.empty())
				return false;
			char* end = nullptr;
			// strtol reports a range error only through errno and never clears it. The test of
			// *end refuses trailing characters as in 12x, and out is written only on success.
			errno = 0;
			const long v = std::strtol(text.c_str(), &end, 10);
			if(errno || *end || v < low || v > high)
				return false;
			out = static_cast<int>(v);
			return true;
		}

		bool readValue(const Token& token, RoomField& value, int& variable)
		{
			variable = VAR_NONE;
			if(token.quoted)
			{
				value = RoomField::ofText(token.text);
				return true;
			}
			const std::string& t = token.text;
			if(t == "$hole" || t == "$turn" || t == "$winner")
			{
				variable = t == "$hole" ? VAR_HOLE : t == "$turn" ? VAR_TURN : VAR_WINNER;
				value = RoomField::ofInt(0);
				return true;
			}
			int i = 0;
			if(readInt(t, INT32_MIN, INT32_MAX, i))
			{
				value = RoomField::ofInt(i);
				return true;
			}
			// Integers were tried first, so a number without a point, exponent or f fails here:
			// 3000000000 does not fit an int32 and is an error instead of quietly becoming a
			// float.
			if(t.empty() || t.find_first_of(".eEf") == std::string::npos)
				return false;
			std::string digits = t;
			if(digits.back() == 'f' || digits.back() == 'F')
				digits.pop_back();
			char* end = nullptr;
			const float f = std::strtof(digits.c_str(), &end);
			// A lone f leaves no digits, and 1e99 becomes infinite; both are refused, while 0.5f
			// and 1e3 pass.
			if(digits.empty() || *end || !std::isfinite(f))
				return false;
			value = RoomField::ofFloat(f);
			return true;
		}

		bool readWho(const std::string& text, bool single, int& who)
		{
			static const char* const names[] = {"all", "any", "turn", "other", "seat0", "seat1"};
			// With single set, all and any are skipped, because the caller needs one particular
			// seat.
			for(int i = 0; i < 6; ++i)
				if(text == names[i] && (!single || i >= WHO_TURN))
				{
					who = i;
					return true;
				}
			return false;
		}

		// "K = V[,V...]" from tokens at; the values may be split by blanks around commas.
		bool readCondition(const std::vector<Token>& tokens, std::size_t& at, RoomScriptStatement& s, std::string& error)
		{
			if(at + 1 >= tokens.size() || !readInt(tokens[at].text, 0, 254, s.key) || tokens[at + 1].text != "=")
			{
				error = "expects KEY = VALUES (key 0-254)";
				return false;
			}
			at += 2;
			std::string list;
			std::vector<Token> parts;
			// Stops at timeout or goto and leaves at on that word for the caller to check. For 5 =
			// 1, 2 the tokens after the sign are "1," and "2", which split into the parts 1 and 2.
			while(at < tokens.size() && tokens[at].text != "timeout" && tokens[at].text != "goto")
			{
				if(tokens[at].quoted)
					parts.push_back(tokens[at]);
				else
				{
					std::stringstream split(tokens[at].text);
					for(std::string piece; std::getline(split, piece, ',');)
						if(!piece.empty())
							parts.push_back({piece, false});
				}
				++at;
			}
			if(parts.empty())
			{
				error = "expects a value after =";
				return false;
			}
			for(const Token& part : parts)
			{
				RoomField v;
				int variable = VAR_NONE;
				// holds compares with fixed values only, so $hole, $turn and $winner are refused
				// in a condition.
				if(!readValue(part, v, variable) || variable != VAR_NONE)
				{
					error = "bad value '" + part.text + "'";
					return false;
				}
				s.values.push_back(v);
			}
			return true;
		}

		bool isName(const std::string& text)
		{
			// A name is never empty, which lets parse use an empty label for a statement that has
			// none.
			if(text.empty())
				return false;
			for(char c : text)
				if(!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-'))
					return false;
			return true;
		}
	}

	// RoomScriptStatement is complete only in this file, so the code that creates and deletes the
	// vector has to stand here.
	RoomScript::RoomScript() : mStatements(std::make_unique<std::vector<RoomScriptStatement>>()) {}
	RoomScript::~RoomScript() = default;

	std::shared_ptr<const RoomScript> RoomScript::load(const std::string& path, std::string& error)
	{
		std::ifstream in(path, std::ios::binary);
		if(!in)
		{
			error = "cannot read " + path;
			return nullptr;
		}
		std::stringstream text;
		// An empty file leaves the text empty and gives a script without statements, whose run
		// finishes at its first step.
		text << in.rdbuf();
		return parse(text.str(), error);
	}

	std::shared_ptr<const RoomScript> RoomScript::parse(const std::string& text, std::string& error)
	{
		std::shared_ptr<RoomScript> script(new RoomScript());
		std::vector<RoomScriptStatement>& out = *script->mStatements;
		Settings& settings = script->mSettings;
		std::map<std::string, std::size_t> labels;
		std::vector<std::size_t> open;                  // loop statements not yet ended
		// Has one entry for each entry of out, at the same index; the goto check at the end relies
		// on that.
		std::vector<std::vector<std::size_t>> nesting;  // per statement, its enclosing loops
		std::stringstream lines(text);
		int number = 0;
		// Stores the message and returns null, so that "return fail(...)" leaves parse and the
		// half-built script is freed.
		const auto fail = [&](int line, const std::string& what) {
			error = "line " + std::to_string(line) + ": " + what;
			return nullptr;
		};
		for(std::string line; std::getline(lines, line);)
		{
			++number;
			// Numbers are read through c_str(), which would end at a NUL and hide whatever follows
			// it.
			if(line.find('\0') != std::string::npos)
				return fail(number, "a NUL byte");
			std::vector<Token> t;
			std::string why;
			if(!tokenize(line, t, why))
				return fail(number, why);
			if(t.empty())
				continue;
			const std::string& word = t[0].text;
			const std::size_t n = t.size();
			RoomScriptStatement s;
			s.line = number;
			if(t[0].quoted)
				return fail(number, "a statement starts with a word");
			if(word == "turnkey")
			{
				// Settings lines continue before a statement is added. A run reads the finished
				// settings, so their place in the script does not matter, and a later line
				// replaces an earlier one.
				if(n != 2 || !readInt(t[1].text, 0, 254, settings.turnKey))
					return fail(number, "turnkey expects a key 0-254");
				continue;
			}
			if(word == "order")
			{
				// Two different seats out of 0 and 1 are a full permutation, which turn next needs
				// in order to reach both.
				if(n != 3 || !readInt(t[1].text, 0, 1, settings.order[0]) || !readInt(t[2].text, 0, 1, settings.order[1]) || settings.order[0] == settings.order[1])
					return fail(number, "order expects the two seats 0 and 1");
				continue;
			}
			if(word == "score")
			{
				// Reset first, so that a second score line replaces the whole of the first,
				// including a forfeit key it does not repeat.
				settings.strokesKey = settings.holedKey = settings.forfeitKey = -1;
				for(std::size_t i = 1; i < n; i += 2)
				{
					int* slot = t[i].text == "strokes" ? &settings.strokesKey : t[i].text == "holed" ? &settings.holedKey : t[i].text == "forfeit" ? &settings.forfeitKey : nullptr;
					if(!slot || i + 1 >= n || !readInt(t[i + 1].text, 0, 254, *slot))
						return fail(number, "score expects strokes K holed K [forfeit K]");
				}
				if(settings.strokesKey < 0 || settings.holedKey < 0)
					return fail(number, "score expects strokes K holed K [forfeit K]");
				continue;
			}
			if(word == "integrity")
			{
				if(n != 2 || (t[1].text != "strict" && t[1].text != "loose"))
					return fail(number, "integrity expects strict or loose");
				settings.strictIntegrity = t[1].text == "strict";
				continue;
			}
			if(word == "resend")
			{
				if(n != 2 || !readInt(t[1].text, 10, 60000, settings.resendMs))
					return fail(number, "resend expects milliseconds 10-60000");
				continue;
			}
			if(word == "members")
			{
				if(n != 2 || !readInt(t[1].text, 1, 2, settings.members))
					return fail(number, "members expects 1 or 2");
				continue;
			}
			if(word == "rejoin")
			{
				if((n != 3 && n != 4) || t[1].text != "refuse" || !readInt(t[2].text, 0, 1000, settings.rejoinRefusals)
					|| (n == 4 && !readInt(t[3].text, 1, 32767, settings.rejoinRefusalCode)))
					return fail(number, "rejoin expects refuse N [CODE] (N 0-1000, CODE 1-32767)");
				continue;
			}
			if(word == "set")
			{
				s.op = ScriptOp::SET;
				if(n != 3 || !readInt(t[1].text, 0, 254, s.key) || !readValue(t[2], s.value, s.variable))
					return fail(number, "set expects a key 0-254 and a value");
			}
			else if(word == "clear")
			{
				s.op = ScriptOp::CLEAR;
				if(n != 2 || !readInt(t[1].text, 0, 254, s.key))
					return fail(number, "clear expects a key 0-254");
			}
			else if(word == "copy")
			{
				s.op = ScriptOp::COPY;
				const std::string usage = "copy expects WHO A[..B] -> C [as int|float] (turn, other, seat0, seat1; keys 0-254)";
				if((n != 5 && n != 7) || !readWho(t[1].text, true, s.who) || t[3].text != "->")
					return fail(number, usage);
				const std::string range = t[2].text;
				// Without dots the whole text is read twice, giving last equal to key. With 10..12
				// -> 20 the keys 10 to 12 go to 20 to 22, and the check on dest keeps the last of
				// them at 254 or below.
				const std::size_t dots = range.find("..");
				if(!readInt(range.substr(0, dots), 0, 254, s.key)
					|| !readInt(dots == std::string::npos ? range : range.substr(dots + 2), 0, 254, s.last) || s.last < s.key
					|| !readInt(t[4].text, 0, 254, s.dest) || s.dest + (s.last - s.key) > 254)
					return fail(number, usage);
				if(n == 7)
				{
					if(t[5].text != "as" || (t[6].text != "int" && t[6].text != "float"))
						return fail(number, usage);
					s.as = t[6].text == "int" ? AS_INT : AS_FLOAT;
				}
			}
			else if(word == "await" || word == "on")
			{
				s.op = word == "await" ? ScriptOp::AWAIT : ScriptOp::ON;
				if(n < 2 || !readWho(t[1].text, false, s.who))
					return fail(number, word + " expects WHO (all, any, turn, other, seat0, seat1)");
				std::size_t at = 2;
				if(!readCondition(t, at, s, why))
					return fail(number, word + " " + why);
				// The count has to fit exactly, so nothing may follow the label. Without a
				// timeout, ms stays -1 and the await has no limit.
				if(s.op == ScriptOp::AWAIT && at < n)
				{
					if(at + 4 != n || t[at].text != "timeout" || !readInt(t[at + 1].text, 0, INT32_MAX, s.ms) || t[at + 2].text != "goto" || !isName(t[at + 3].text))
						return fail(number, "await's end expects timeout MS goto LABEL");
					s.label = t[at + 3].text;
				}
				else if(s.op == ScriptOp::ON)
				{
					if(at + 2 != n || t[at].text != "goto" || !isName(t[at + 1].text))
						return fail(number, "on expects ... goto LABEL");
					s.label = t[at + 1].text;
				}
			}
			else if(word == "sleep")
			{
				s.op = ScriptOp::SLEEP;
				if(n != 2 || !readInt(t[1].text, 0, INT32_MAX, s.ms))
					return fail(number, "sleep expects milliseconds");
			}
			else if(word == "turn")
			{
				s.op = ScriptOp::TURN;
				if(n == 2 && t[1].text == "next")
					s.next = true;
				else if(n != 2 || !readInt(t[1].text, 0, 1, s.key))
					return fail(number, "turn expects a seat (0, 1) or next");
			}
			else if(word == "winner")
			{
				s.op = ScriptOp::WINNER;
				if(n != 2 || !readInt(t[1].text, 0, 254, s.key))
					return fail(number, "winner expects a key 0-254");
			}
			else if(word == "send")
			{
				s.op = ScriptOp::SEND;
				if(n != 1)
					return fail(number, "send takes nothing");
			}
			else if(word == "drop")
			{
				s.op = ScriptOp::DROP;
				// any is refused because it does not say which seat to drop.
				if(n != 2 || !readWho(t[1].text, false, s.who) || s.who == WHO_ANY)
					return fail(number, "drop expects WHO (all, turn, other, seat0, seat1)");
			}
			else if(word == "label")
			{
				s.op = ScriptOp::LABEL;
				if(n != 2 || !isName(t[1].text))
					return fail(number, "label expects a name");
				if(labels.count(t[1].text))
					return fail(number, "label " + t[1].text + " again");
				// The index this label statement is about to take. Names are resolved only after
				// the last line, so a goto may stand before its label.
				labels[t[1].text] = out.size();
			}
			else if(word == "goto")
			{
				s.op = ScriptOp::GOTO;
				if(n != 2 || !isName(t[1].text))
					return fail(number, "goto expects a label");
				s.label = t[1].text;
			}
			else if(word == "loop")
			{
				s.op = ScriptOp::LOOP;
				if(n != 2 || !readInt(t[1].text, 0, 100000, s.count))
					return fail(number, "loop expects a count 0-100000");
			}
			else if(word == "end")
			{
				s.op = ScriptOp::END;
				if(n != 1)
					return fail(number, "end takes nothing");
				if(open.empty())
					return fail(number, "end without loop");
				// open.back() is the innermost open loop. With a loop at 2 and its end at 5,
				// statement 2 gets partner 5 and statement 5 gets partner 2.
				s.partner = open.back();
				out[open.back()].partner = out.size();
				open.pop_back();
			}
			else
				return fail(number, "unknown statement '" + word + "'");
			// Taken after end has closed its loop and before loop opens its own, so both count as
			// outside and only the statements between them as inside.
			nesting.push_back(open);
			if(s.op == ScriptOp::LOOP)
				open.push_back(out.size());
			out.push_back(s);
		}
		if(!open.empty())
			return fail(out[open.back()].line, "loop without end");
		// Checked after all lines are read, because the score line may come after the winner
		// statement.
		if(settings.strokesKey < 0)
			for(const RoomScriptStatement& s : out)
				if(s.op == ScriptOp::WINNER)
					return fail(s.line, "winner needs a score line");
		for(std::size_t i = 0; i < out.size(); ++i)
		{
			RoomScriptStatement& s = out[i];
			if(s.label.empty())
				continue;
			const auto found = labels.find(s.label);
			if(found == labels.end())
				return fail(s.line, "no label " + s.label);
			// Into a loop only from inside it.
			const std::vector<std::size_t>& to = nesting[found->second];
			// The loops around the label must be the leading part of those around the jump. From
			// {2, 5} a label in {2} is fine, as it only leaves loop 5; from {} it is refused,
			// since loop 2 would have no pass count. The size test comes first so that equal does
			// not read past the end of from.
			const std::vector<std::size_t>& from = nesting[i];
			if(to.size() > from.size() || !std::equal(to.begin(), to.end(), from.begin()))
				return fail(s.line, "goto " + s.label + " jumps into a loop");
			s.target = found->second;
		}
		return script;
	}

	// Every rule starts as already fired, meaning not armed, until its on statement is reached.
	// The size comes from mScript, which therefore has to be declared before mRuleFired in the
	// class.
	RoomScriptRun::RoomScriptRun(std::shared_ptr<const RoomScript> script, std::string roomName)
		: mScript(std::move(script)), mRoom(std::move(roomName)), mRuleFired(mScript->statements().size(), true)
	{
		mTurn = mScript->settings().order[0];
	}

	RoomScriptRun::~RoomScriptRun() = default;

	void RoomScriptRun::setSeatEvent(int seat, RoomFields fields)
	{
		if(seat < 0 || seat > 1)
			return;
		// A member reports its score with one status (the game: its shot result, 110) and
		// not with the later ones: the score keys keep their last reported values.
		const RoomScript::Settings& settings = mScript->settings();
		// Keys of -1 are not configured and are skipped. If a seat reported 4 strokes and its next
		// event lacks that key, the 4 is carried into the new event; all other old fields are
		// dropped.
		for(int key : {settings.strokesKey, settings.holedKey, settings.forfeitKey})
			if(key >= 0 && fields.count(key) == 0 && mSeats[seat].count(key) != 0)
				fields[key] = mSeats[seat][key];
		mSeats[seat] = std::move(fields);
		mSeen[seat] = true;
	}

	const RoomFields* RoomScriptRun::seatEvent(int seat) const
	{
		// Null until the seat has reported once, and also for the -1 that seatOf gives for all and
		// any, so callers need no range check of their own.
		return seat >= 0 && seat <= 1 && mSeen[seat] ? &mSeats[seat] : nullptr;
	}

	int RoomScriptRun::seatOf(int who) const
	{
		switch(who)
		{
		case WHO_TURN: return mTurn;
		case WHO_OTHER: return 1 - mTurn;
		case WHO_SEAT0: return 0;
		case WHO_SEAT1: return 1;
		default: return -1;
		}
	}

	bool RoomScriptRun::holds(int who, int key, const std::vector<RoomField>& values) const
	{
		const auto matches = [&](int seat) {
			const RoomFields* event = seatEvent(seat);
			if(!event)
				return false;
			const auto field = event->find(key);
			if(field == event->end())
				return false;
			for(const RoomField& v : values)
				if(field->second == v)
					return true;
			return false;
		};
		// Each seat may match a different value: with the values 1 and 2, one seat at 1 and the
		// other at 2 satisfy all. A seat that has not reported matches nothing.
		if(who == WHO_ALL)
			return matches(0) && matches(1);
		if(who == WHO_ANY)
			return matches(0) || matches(1);
		return matches(seatOf(who));
	}

	RoomField RoomScriptRun::valueOf(const RoomField& literal, int variable) const
	{
		switch(variable)
		{
		// $hole is the pass of the innermost loop, counted from 0, and 0 outside any loop.
		case VAR_HOLE: return RoomField::ofInt(mLoops.empty() ? 0 : mLoops.back().pass);
		case VAR_TURN: return RoomField::ofInt(mTurn);
		case VAR_WINNER: return RoomField::ofInt(mWinner);
		default: return literal;
		}
	}

	void RoomScriptRun::jump(std::size_t target)
	{
		// Drops the loops that the target lies outside of and keeps the pass of the others. For a
		// loop from 2 to 5, a jump to 4 keeps it and a jump to 7 ends it. Clearing mWaitStart
		// gives the next wait a clock of its own.
		while(!mLoops.empty() && !(mLoops.back().start < target && target <= mLoops.back().end))
			mLoops.pop_back();
		mAt = target;
		mWaitStart = -1;
	}

	void RoomScriptRun::say(const std::string& line)
	{
		mLog.push_back(line);
		if(!mEcho)
			return;
		std::printf("%s\n", line.c_str());
		std::fflush(stdout);
	}

	void RoomScriptRun::step(long long nowMs, const std::function<void(const RoomFields&)>& send)
	{
		// With no drop callback a drop statement does nothing but write its log line.
		step(nowMs, send, [](int) {});
	}

	void RoomScriptRun::step(long long nowMs, const std::function<void(const RoomFields&)>& send, const std::function<void(int seat)>& drop)
	{
		const std::vector<RoomScriptStatement>& code = mScript->statements();
		const RoomScript::Settings& settings = mScript->settings();
		if(mFinished)
			return;
		// Rules are looked at once, before any statement of this step, and the first armed one
		// that holds takes over, even from a running wait. It then stays disarmed until its on
		// statement runs again; other armed rules wait for the next step.
		for(std::size_t r = 0; r < code.size(); ++r)
			if(!mRuleFired[r] && holds(code[r].who, code[r].key, code[r].values))
			{
				mRuleFired[r] = true;
				jump(code[r].target);
				break;
			}
		const auto holedSeat = [&](int seat) {
			const RoomFields* event = seatEvent(seat);
			const auto field = event ? event->find(settings.holedKey) : RoomFields::const_iterator();
			return event && settings.holedKey >= 0 && field != event->end() && field->second.number() != 0;
		};
		// Limits one step to 10000 statements, so a script that loops without waiting cannot hold
		// the caller. mAt is kept, and the next step goes on from there.
		for(int budget = 10000; budget > 0; --budget)
		{
			if(mAt >= code.size())
			{
				mFinished = true;
				return;
			}
			const RoomScriptStatement& s = code[mAt];
			switch(s.op)
			{
			// mEvent is kept between sends, so a key stays in later events until it is cleared,
			// overwritten or erased by a copy.
			case ScriptOp::SET: mEvent[s.key] = valueOf(s.value, s.variable); break;
			case ScriptOp::CLEAR: mEvent.erase(s.key); break;
			case ScriptOp::COPY:
			{
				const RoomFields* from = seatEvent(seatOf(s.who));
				for(int k = s.key; k <= s.last; ++k)
				{
					const int to = s.dest + (k - s.key);
					const auto field = from ? from->find(k) : RoomFields::const_iterator();
					// A key the seat did not send is erased at the target too, so the copied range
					// mirrors the seat and keeps no older value.
					if(!from || field == from->end())
					{
						mEvent.erase(to);
						continue;
					}
					RoomField v = field->second;
					// The conversion keeps the four bytes and changes only the type: the int
					// 1065353216 becomes 1.0f, and 1.0f goes back to that int. Text is copied
					// unchanged.
					if(s.as == AS_FLOAT && v.type == RoomField::Type::INT)
						std::memcpy(&v.f, &v.i, 4), v.type = RoomField::Type::FLOAT;
					else if(s.as == AS_INT && v.type == RoomField::Type::FLOAT)
						std::memcpy(&v.i, &v.f, 4), v.type = RoomField::Type::INT;
					mEvent[to] = v;
				}
				break;
			}
			case ScriptOp::AWAIT:
			case ScriptOp::SLEEP:
			{
				// Tested before the timeout, so a condition that holds on the very step the time
				// runs out still wins.
				if(s.op == ScriptOp::AWAIT && holds(s.who, s.key, s.values))
				{
					mWaitStart = -1;
					break;
				}
				// -1 means the clock is not running, so nowMs must not be negative. A return
				// leaves mAt here and the next step tests again: sleep 500 reached at 1000 passes
				// from 1500 on, and sleep 0 passes at once.
				if(mWaitStart < 0)
					mWaitStart = nowMs;
				if(s.ms < 0 || nowMs - mWaitStart < s.ms)
					return;
				if(s.op == ScriptOp::AWAIT)
				{
					jump(s.target);
					continue;
				}
				mWaitStart = -1;
				break;
			}
			case ScriptOp::TURN:
				if(!s.next)
					mTurn = s.key;
				else
				{
					// Looks at the other seat first and then at the current one, taking the first
					// that has not holed. With order 1 0 and the turn at 1, seat 0 is tried, then
					// seat 1; if both have holed, the turn stays.
					const int at = settings.order[0] == mTurn ? 0 : 1;
					for(int i = 1; i <= 2; ++i)
					{
						const int seat = settings.order[(at + i) % 2];
						if(!holedSeat(seat))
						{
							mTurn = seat;
							break;
						}
					}
				}
				if(settings.turnKey >= 0)
					mEvent[settings.turnKey] = RoomField::ofInt(mTurn);
				break;
			case ScriptOp::WINNER:
			{
				// A value that was not reported reads as 0, so a silent seat has not holed and
				// loses to one that has.
				SeatScore scores[2];
				for(int seat = 0; seat < 2; ++seat)
				{
					const RoomFields* event = seatEvent(seat);
					const auto read = [&](int key) {
						const auto field = event && key >= 0 ? event->find(key) : RoomFields::const_iterator();
						return event && key >= 0 && field != event->end() ? field->second.number() : 0.0;
					};
					scores[seat].strokes = static_cast<int>(read(settings.strokesKey));
					scores[seat].holed = read(settings.holedKey) != 0;
					scores[seat].forfeit = read(settings.forfeitKey) != 0;
				}
				mWinner = holeWinner(scores[0], scores[1]);
				mEvent[s.key] = RoomField::ofInt(mWinner);
				say("room " + mRoom + " winner " + std::to_string(mWinner));
				break;
			}
			case ScriptOp::SEND:
			{
				// The sum goes into a copy, so mEvent never holds key 255; scripts cannot set it
				// either, as their keys end at 254. The cast keeps the 32 bits of the sum.
				RoomFields out = mEvent;
				out[255] = RoomField::ofInt(static_cast<std::int32_t>(roomFieldsIntegrity(mEvent)));
				send(out);
				break;
			}
			case ScriptOp::DROP:
				if(s.who == WHO_ALL)
					drop(0), drop(1);
				else
					drop(seatOf(s.who));
				say("room " + mRoom + " drops " + (s.who == WHO_ALL ? std::string("all") : "seat " + std::to_string(seatOf(s.who))));
				break;
			// Only arms the rule and moves on. The condition is first tested at the start of the
			// next step, even if it holds already.
			case ScriptOp::ON: mRuleFired[mAt] = false; break;
			case ScriptOp::LABEL: break;
			case ScriptOp::GOTO: jump(s.target); continue;
			case ScriptOp::LOOP:
				if(s.count <= 0)
				{
					mAt = s.partner + 1;
					continue;
				}
				// The frame starts at pass 0. A loop of count 0 has already jumped behind its end
				// without one.
				mLoops.push_back({mAt, s.partner, s.count, 0});
				break;
			case ScriptOp::END:
				// Going back lands behind the loop statement, so no second frame is pushed. With a
				// count of 3 the passes are 0, 1 and 2; the third end raises the pass to 3, and
				// the frame is removed below. An end whose loop has no frame on top simply falls
				// through.
				if(!mLoops.empty() && mLoops.back().start == s.partner && ++mLoops.back().pass < mLoops.back().count)
				{
					mAt = s.partner + 1;
					continue;
				}
				if(!mLoops.empty() && mLoops.back().start == s.partner)
					mLoops.pop_back();
				break;
			}
			// Reached by statements that break out of the switch; those that continue have set mAt
			// themselves.
			++mAt;
		}
		say("room " + mRoom + " script runs on without waiting; paused until the next step");
	}
}
