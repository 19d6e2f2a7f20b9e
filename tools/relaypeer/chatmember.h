// Local relay peer: a scripted second clan member, a real chat kit client that joins its
// clan's channel at the local chat roles, posts clan messages on a script and records every
// message the others post, so that the game's chat has someone to talk to.
//
// A script has one statement a line (blank lines and lines starting with '#' are skipped):
//   history            posts the built-in history: a message of every kind 0-9, shot
//                      messages with "myShot" 0, 1 and 2, a tournament result with an
//                      18-hole scorecard and a text with course and hole
//   post JSON          posts JSON as it stands after substitution
//   sleep MS           waits MS milliseconds
//   await TEXT [timeout MS]
//                      waits until a message of another member contains TEXT (default
//                      timeout 30000 ms; a timeout is reported and the script goes on)
// In post and await texts: $me is the member's id, $now the chat's clock in seconds and
// $now-N / $now+N that clock moved by N seconds.
// Without a script the member posts the history and then answers nothing.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace LocalRelay
{
	class Chat;

	struct ChatMemberOptions
	{
		std::string userId = "member-2";
		std::string clanId;
		// Written into the history's "sName" as it stands (a JSON string body).
		std::string nameJson = "Second \\\"Two\\\"";
		// Appended per received message: "sender<TAB>text" a line, control characters as \u00XX.
		std::string recordFile;
	};

	struct ChatMemberStep
	{
		enum class Kind
		{
			HISTORY,
			POST,
			SLEEP,
			AWAIT
		};
		Kind kind = Kind::HISTORY;
		std::string text;
		int ms = 0;
		int line = 0;
	};

	class ChatMember
	{
	public:
		struct Received
		{
			std::string sender;
			std::string text;
		};

		// The member of options.clanId on chat's name server, with the steps of a script.
		ChatMember(Chat& chat, const ChatMemberOptions& options, std::vector<ChatMemberStep> steps);
		~ChatMember();
		ChatMember(const ChatMember&) = delete;
		ChatMember& operator=(const ChatMember&) = delete;

		// Parses a script; false with error naming the line.
		static bool parseScript(const std::string& text, std::vector<ChatMemberStep>& steps, std::string& error);
		static bool loadScript(const std::string& path, std::vector<ChatMemberStep>& steps, std::string& error);
		// The built-in history's texts at the chat clock now, oldest first.
		static std::vector<std::string> historyTexts(const ChatMemberOptions& options, long long now);

		// Connects; false when the client could not start.
		bool start();
		// Services the client and runs the script as far as it can.
		void service();
		bool subscribed() const;
		// Every step ran.
		bool finished() const;
		// The messages of other members, oldest first.
		const std::vector<Received>& received() const;
		// The texts this member published, in order.
		const std::vector<std::string>& posted() const;
		// One line per event worth a look (connects, failures, timeouts).
		std::vector<std::string> takeLogLines();
	private:
		struct Impl;
		std::unique_ptr<Impl> mImpl;
	};
}
