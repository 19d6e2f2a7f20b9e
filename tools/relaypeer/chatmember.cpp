/*
 * Runs a scripted chat client that connects, subscribes to one channel, publishes texts and
 * collects what other users write there. Script text becomes a list of steps; start() connects,
 * and the connect callback asks for the subscription. From then on the caller has to keep calling
 * service(), which first services the client and then lets run() carry the steps forward. No step
 * runs until the subscribe callback has set isSubscribed, and a disconnect or unsubscribe pauses
 * the script at its current step.
 */
#include "chatmember.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "AuthenticationValues.h"
#include "BaseCharString.h"
#include "Client.h"
#include "Listener.h"
#include "ValueObject.h"
#include "chat.h"

namespace LocalRelay
{
	using namespace RelayKit::Common;
	using namespace RelayKit::Chat;

	namespace
	{
		using Clock = std::chrono::steady_clock;

		// The temporary UTF8String lives until the returned std::string has been built, so no
		// pointer into it is left over.
		std::string utf8(const JString& text) { return UTF8String(text).cstr(); }

		// $me, $now, $now-N and $now+N.
		std::string substitute(const std::string& text, const std::string& me, long long now)
		{
			// One pass from left to right; inserted text is not scanned again, so an id that
			// contains "$now" stays as it is.
			std::string out;
			for(size_t i = 0; i < text.size();)
			{
				if(text.compare(i, 3, "$me") == 0)
				{
					out += me;
					i += 3;
					continue;
				}
				if(text.compare(i, 4, "$now") == 0)
				{
					i += 4;
					long long at = now;
					// A sign belongs to the token only when a digit follows it. With now at 1000,
					// "$now-60" gives "940" and "$now-x" gives "1000-x".
					if(i < text.size() && (text[i] == '-' || text[i] == '+') && i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))
					{
						const bool minus = text[i] == '-';
						size_t end = i + 1;
						long long n = 0;
						// Reading stops once n has reached 1000000000, so n is at most 9999999999
						// and cannot overflow; digits beyond that are copied as plain text.
						while(end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])) && n < 1000000000LL)
							n = n * 10 + (text[end++] - '0');
						at += minus ? -n : n;
						i = end;
					}
					out += std::to_string(at);
					continue;
				}
				out += text[i++];
			}
			return out;
		}

		// A record line: control characters would break the one-message-a-line file.
		std::string recordLine(const std::string& text)
		{
			std::string out;
			// As unsigned char, UTF-8 bytes from 0x80 up stay above 0x20 and are copied unchanged;
			// a negative char would be taken for a control character.
			for(unsigned char c : text)
			{
				if(c < 0x20)
				{
					char escaped[8];
					std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
					out += escaped;
				}
				else
					out += static_cast<char>(c);
			}
			return out;
		}

		// Takes plain digits only, with no sign or blanks. Nine digits make at most 999999999,
		// which fits an int, so stoi cannot throw. On failure out keeps its value, which the await
		// statement relies on for its default.
		bool readInt(const std::string& text, int& out)
		{
			if(text.empty() || text.size() > 9)
				return false;
			for(char c : text)
				if(!std::isdigit(static_cast<unsigned char>(c)))
					return false;
			out = std::stoi(text);
			return true;
		}
	}

	struct ChatMember::Impl : public Listener
	{
		Impl(Chat& relay, const ChatMemberOptions& o, std::vector<ChatMemberStep> s)
			: chat(relay), options(o), steps(std::move(s)), client(*this, JString("chat-member"), JString("1.0"))
		{
		}

		void debugReturn(int, const JString&) override {}
		void onClientStateChange(int) override {}
		void connectionErrorReturn(int code) override { log("connection error " + std::to_string(code)); }
		void clientErrorReturn(int code) override { log("client error " + std::to_string(code)); }
		void warningReturn(int) override {}
		void serverErrorReturn(int code) override { log("server error " + std::to_string(code)); }
		void connectReturn(int code, const JString& text) override
		{
			// After a refusal nothing is subscribed, so run() does not start on the steps.
			if(code != 0)
			{
				log("connect refused " + std::to_string(code) + " " + utf8(text));
				return;
			}
			JVector<JString> channels;
			channels.addElement(JString(options.clanId.c_str()));
			client.opSubscribe(channels, 0);
		}
		void disconnectReturn() override
		{
			// Only the flag changes: next, waiting and waitEnd are kept, so after a new
			// subscription the script goes on at the same step, with a deadline that kept running
			// meanwhile.
			isSubscribed = false;
			log("disconnected");
		}
		void subscribeChannelsReturn(const JVector<JString>& channels, const JVector<bool>& results) override
		{
			// A result belongs to the channel at the same index, so the shorter list sets the
			// limit.
			for(unsigned int i = 0; i < channels.getSize() && i < results.getSize(); ++i)
				if(utf8(channels[i]) == options.clanId && results[i])
				{
					isSubscribed = true;
					log("subscribed to " + options.clanId);
				}
		}
		// The member subscribes to a single channel, so the names in the list need no check.
		void unsubscribeChannelsReturn(const JVector<JString>&) override { isSubscribed = false; }
		void onUserStatusUpdate(const JString&, int, bool, const Object&) override {}
		void onChannelMessages(const JString& channel, const JVector<JString>& senders, const JVector<Object>& messages) override
		{
			if(utf8(channel) != options.clanId)
				return;
			for(unsigned int i = 0; i < senders.getSize() && i < messages.getSize(); ++i)
			{
				const std::string sender = utf8(senders[i]);
				// The member's own posts are left out, so they can neither satisfy an await nor
				// reach the record file.
				if(sender == options.userId)
					continue;
				const Object& message = messages[i];
				const std::string text = utf8(ValueObject<JString>(message).getDataCopy());
				received.push_back({sender, text});
				if(!options.recordFile.empty())
				{
					// Opened anew for each message and closed right after it, so the lines reach
					// the file while the member is still running.
					std::ofstream out(options.recordFile, std::ios::app | std::ios::binary);
					out << recordLine(sender) << '\t' << recordLine(text) << '\n';
					if(!out)
						log("cannot append to " + options.recordFile);
				}
			}
		}
		void onPrivateMessageReceived(const JString&, const Object&, const JString&) override {}

		void log(const std::string& line) { logLines.push_back("chat member " + options.userId + ": " + line); }

		// Adds to posted only what the client accepted. run() does not look at the result, so a
		// failed publish is logged and the script moves on without a retry.
		bool publish(const std::string& text)
		{
			if(!client.opPublishMessage(JString(options.clanId.c_str()), ValueObject<JString>(JString(text.c_str()))))
			{
				log("publish failed");
				return false;
			}
			posted.push_back(text);
			return true;
		}

		// Runs steps until one has to wait.
		void run()
		{
			// Posts that follow each other all go out in one call; only an unfinished sleep or
			// await returns early, and the next call enters the same step again.
			while(isSubscribed && next < steps.size())
			{
				const ChatMemberStep& step = steps[next];
				const Clock::time_point now = Clock::now();
				switch(step.kind)
				{
				case ChatMemberStep::Kind::HISTORY:
					for(const std::string& text : ChatMember::historyTexts(options, chat.now()))
						publish(text);
					break;
				case ChatMemberStep::Kind::POST:
					publish(substitute(step.text, options.userId, chat.now()));
					break;
				case ChatMemberStep::Kind::SLEEP:
				case ChatMemberStep::Kind::AWAIT:
					// The deadline is set on the first visit to the step only; later visits find
					// waiting set and must not push it back. A sleep of 0 ends in the same call.
					if(!waiting)
					{
						waiting = true;
						waitEnd = now + std::chrono::milliseconds(step.ms);
					}
					if(step.kind == ChatMemberStep::Kind::AWAIT)
					{
						const std::string want = substitute(step.text, options.userId, chat.now());
						bool seen = false;
						// The search covers all messages since the last match, so a reply that
						// arrived during an earlier sleep still counts.
						for(size_t i = awaitFrom; i < received.size() && !seen; ++i)
							seen = received[i].text.find(want) != std::string::npos;
						if(seen)
						{
							// The next await looks only at what came after this one's match.
							awaitFrom = received.size();
							// Leaves only the switch, so the lines after it clear waiting and
							// advance next.
							break;
						}
						// Tested after the search, so a message that arrives together with the
						// timeout still counts as seen.
						if(now >= waitEnd)
						{
							log("await line " + std::to_string(step.line) + " timed out");
							break;
						}
						return;
					}
					if(now < waitEnd)
						return;
					break;
				}
				// Without this reset the next sleep or await would take over the old deadline.
				waiting = false;
				++next;
			}
		}

		Chat& chat;
		ChatMemberOptions options;
		std::vector<ChatMemberStep> steps;
		// Takes *this as its listener. The fields below get their initial values only after its
		// constructor has returned.
		Client client;
		bool isSubscribed = false;
		size_t next = 0;
		bool waiting = false;
		// Has a meaning only while waiting is true.
		Clock::time_point waitEnd;
		// Index into received where the next await starts to search.
		size_t awaitFrom = 0;
		std::vector<Received> received;
		std::vector<std::string> posted;
		std::vector<std::string> logLines;
	};

	ChatMember::ChatMember(Chat& chat, const ChatMemberOptions& options, std::vector<ChatMemberStep> steps)
	{
		// An empty script gets the history as its one step. This has to happen before steps is
		// moved into Impl.
		if(steps.empty())
			steps.push_back({ChatMemberStep::Kind::HISTORY, "", 0, 0});
		mImpl = std::make_unique<Impl>(chat, options, std::move(steps));
	}

	// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
	// declares it.
	ChatMember::~ChatMember() = default;

	// Stops at the first line it cannot read; steps then still holds the statements before that
	// line. A text with nothing but blank lines and remarks succeeds with no steps.
	bool ChatMember::parseScript(const std::string& text, std::vector<ChatMemberStep>& steps, std::string& error)
	{
		steps.clear();
		std::istringstream lines(text);
		int number = 0;
		for(std::string line; std::getline(lines, line);)
		{
			// Blank and '#' lines count too, so the number matches what an editor shows.
			++number;
			if(!line.empty() && line.back() == '\r')
				line.pop_back();
			const size_t start = line.find_first_not_of(" \t");
			if(start == std::string::npos || line[start] == '#')
				continue;
			line = line.substr(start);
			const size_t space = line.find_first_of(" \t");
			const std::string word = line.substr(0, space);
			// Skips all blanks between word and argument. Blanks at the end of the line stay in
			// rest, so "post x " keeps its last space, while "history " has an empty rest and is
			// accepted.
			std::string rest = space == std::string::npos ? "" : line.substr(line.find_first_not_of(" \t", space) == std::string::npos ? line.size() : line.find_first_not_of(" \t", space));
			ChatMemberStep step;
			step.line = number;
			if(word == "history" && rest.empty())
				step.kind = ChatMemberStep::Kind::HISTORY;
			else if(word == "post" && !rest.empty())
			{
				step.kind = ChatMemberStep::Kind::POST;
				step.text = rest;
			}
			else if(word == "sleep" && readInt(rest, step.ms))
				step.kind = ChatMemberStep::Kind::SLEEP;
			else if(word == "await" && !rest.empty())
			{
				step.kind = ChatMemberStep::Kind::AWAIT;
				// Has to be set before readInt, which leaves it alone when no valid timeout
				// follows.
				step.ms = 30000;
				// The last " timeout " is the one that counts, and the 9 below is its length: "got
				// timeout 5 timeout 200" waits 200 ms for "got timeout 5". If no number follows,
				// the whole rest is the text to wait for.
				const size_t timeout = rest.rfind(" timeout ");
				if(timeout != std::string::npos && readInt(rest.substr(timeout + 9), step.ms))
					rest = rest.substr(0, timeout);
				step.text = rest;
			}
			else
			{
				// Shown on a terminal: printable bytes only, and not a whole binary file.
				std::string shown;
				for(size_t i = 0; i < line.size() && i < 80; ++i)
					shown += static_cast<unsigned char>(line[i]) < 0x20 || line[i] == 0x7f ? '?' : line[i];
				error = "line " + std::to_string(number) + ": cannot read \"" + shown + "\"";
				return false;
			}
			steps.push_back(step);
		}
		return true;
	}

	bool ChatMember::loadScript(const std::string& path, std::vector<ChatMemberStep>& steps, std::string& error)
	{
		std::ifstream in(path, std::ios::binary);
		std::stringstream text;
		text << in.rdbuf();
		// The file stream fails here when the file could not be opened. An empty file passes and
		// gives no steps.
		if(!in)
		{
			error = "cannot read the file";
			return false;
		}
		return parseScript(text.str(), steps, error);
	}

	std::vector<std::string> ChatMember::historyTexts(const ChatMemberOptions& options, long long now)
	{
		// A minute apart, the newest a minute ago, so that every one is in the past.
		std::vector<std::string> bodies;
		const std::string otherClan =
			",\"oCName\":\"Rival \\\"Hawks\\\"\",\"oCIcon\":{\"back\":2,\"front\":3,\"backC\":4,\"frontC\":1,\"stroke\":1}";
		bodies.push_back(",\"msg\":\"Hello \\\"clan\\\" \\\\ caf\\u00e9 \xe2\x9b\xb3\",\"mType\":0");
		bodies.push_back(",\"mType\":1,\"oId\":\"member-3\",\"oName\":\"Third\",\"outcome\":2");
		bodies.push_back(",\"mType\":2,\"oId\":\"member-3\",\"oName\":\"Third\",\"outcome\":1");
		bodies.push_back(",\"mType\":3,\"oId\":\"member-4\",\"oName\":\"Fourth\",\"outcome\":1");
		bodies.push_back(",\"mType\":4");
		bodies.push_back(",\"mType\":5");
		bodies.push_back(",\"mType\":6,\"oId\":\"member-5\",\"oName\":\"Fifth\"");
		// Three messages that differ in their numbers: for myShot 2, hId is 6, sNumP0 is 4, sNumP1
		// is 7 and rId ends in 2.
		for(int myShot = 0; myShot <= 2; ++myShot)
			bodies.push_back(",\"mType\":7,\"oName\":\"Rival One\",\"cId\":3,\"hId\":" + std::to_string(4 + myShot) +
				",\"tId\":0" + otherClan + ",\"rId\":\"5f0c2a9e-1b3d-4e6f-8a7b-00000000000" + std::to_string(myShot) +
				"\",\"oFbId\":\"\",\"gType\":\"1\",\"sNumP0\":" + std::to_string(2 + myShot) + ",\"sNumP1\":" + std::to_string(5 + myShot) +
				",\"myShot\":" + std::to_string(myShot));
		std::string holes;
		// The scr values run 3, 4, 5, 2 and repeat, since hole 1 gives 2 + 1 and hole 4 gives 2 +
		// 0.
		for(int hole = 1; hole <= 18; ++hole)
			holes += std::string(hole > 1 ? "," : "") + "{\"hId\":" + std::to_string(100 + hole) + ",\"scr\":" + std::to_string(2 + hole % 4) + "}";
		bodies.push_back(",\"mType\":8,\"tournId\":12,\"sId\":2,\"holes\":[" + holes + "]");
		bodies.push_back(",\"mType\":9,\"oId\":\"member-6\",\"oName\":\"Sixth\"");
		bodies.push_back(",\"msg\":\"Birdie on this one\",\"mType\":0,\"oName\":\"Rival One\",\"cId\":3,\"hId\":7");
		std::vector<std::string> out;
		// With the 13 bodies above, the first epoch is now - 780 and the last is now - 60.
		const long long first = now - 60LL * static_cast<long long>(bodies.size());
		for(size_t i = 0; i < bodies.size(); ++i)
		{
			const std::string& body = bodies[i];
			// The kind must stay right after the head so a reader sees the same order as the game's.
			const size_t kind = body.find(",\"mType\":");
			// Each body must contain the mType key, whose text is 9 characters long. When the
			// digits end the body, as in the one for kind 4, the search finds nothing and min
			// turns that into the body's size.
			const size_t kindEnd = std::min(body.find_first_not_of("0123456789", kind + 9), body.size());
			out.push_back("{\"id\":\"" + options.userId + "\",\"sName\":\"" + options.nameJson + "\"" + body.substr(0, kindEnd) +
				",\"role\":2,\"fbId\":\"\",\"epoch\":" + std::to_string(first + 60LL * static_cast<long long>(i)) + body.substr(kindEnd) + "}");
		}
		return out;
	}

	// True means only that connecting has begun; whether the server accepts the member is known
	// later, in connectReturn.
	bool ChatMember::start()
	{
		AuthenticationValues values;
		values.setType(AuthenticationType::CUSTOM);
		values.setParameters(JString(("token=" + mImpl->chat.backendToken(mImpl->options.userId, mImpl->options.clanId, 3600)).c_str()));
		if(!mImpl->client.connect(values, JString(mImpl->chat.nameServerAddress(Transport::UDP).c_str())))
		{
			mImpl->log("cannot connect");
			return false;
		}
		return true;
	}

	void ChatMember::service()
	{
		// Comes before run() so that an await sees the messages that this call brings in.
		mImpl->client.service(true);
		mImpl->run();
	}

	bool ChatMember::subscribed() const { return mImpl->isSubscribed; }
	bool ChatMember::finished() const { return mImpl->next >= mImpl->steps.size(); }
	const std::vector<ChatMember::Received>& ChatMember::received() const { return mImpl->received; }
	const std::vector<std::string>& ChatMember::posted() const { return mImpl->posted; }

	std::vector<std::string> ChatMember::takeLogLines()
	{
		// The swap empties the stored list, so each line is handed out once.
		std::vector<std::string> out;
		out.swap(mImpl->logLines);
		return out;
	}
}
