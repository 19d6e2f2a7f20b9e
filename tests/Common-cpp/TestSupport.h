// Shared helpers of the realtime kit's tests: a capturing log listener and hex bytes.
#pragma once

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "Base.h"
#include "BaseListener.h"
#include "JString.h"

namespace RelayKitTest
{
	using Bytes = std::vector<unsigned char>;

	// "69 00 00 00 05" -> bytes (spaces ignored).
	inline Bytes hex(const std::string& text)
	{
		// Hex digits are collected first and paired afterwards, so spacing has no influence on the
		// pairing.
		Bytes out;
		std::string digits;
		for(char c : text)
			if(std::isxdigit(static_cast<unsigned char>(c)))
				digits += c;
		// The bound i + 1 leaves out a last digit without a partner: "12 3" gives the one byte
		// 0x12.
		for(std::size_t i = 0; i + 1 < digits.size(); i += 2)
			out.push_back(static_cast<unsigned char>(std::stoi(digits.substr(i, 2), nullptr, 16)));
		return out;
	}

	// Writes uppercase pairs with a space between bytes and none at the ends; zero bytes give an
	// empty string.
	inline std::string toHex(const unsigned char* data, std::size_t n)
	{
		static const char* digits = "0123456789ABCDEF";
		std::string out;
		for(std::size_t i = 0; i < n; ++i)
		{
			if(i)
				out += ' ';
			out += digits[data[i] >> 4];
			out += digits[data[i] & 15];
		}
		return out;
	}

	// Characters from 0x80 upwards become '?', so text can be compared and printed as a plain
	// std::string.
	inline std::string narrow(const RelayKit::Common::JString& s)
	{
		std::string out;
		for(unsigned int i = 0; i < s.length(); ++i)
			out += static_cast<unsigned int>(s.cstr()[i]) < 0x80 ? static_cast<char>(s.cstr()[i]) : '?';
		return out;
	}

	// Captures the lines of the common layer's shared logger while it lives.
	class LogCapture : public RelayKit::Common::BaseListener
	{
	public:
		// Registers this object with the shared logger, so it has to outlive the logging it
		// captures. The old level is read before the new one is set.
		explicit LogCapture(int level = 4)
		{
			RelayKit::Common::Base::setListener(this);
			mOldLevel = RelayKit::Common::Base::getLogLevel();
			RelayKit::Common::Base::setLogLevel(level);
		}
		// Clears the listener instead of restoring an earlier one, so captures should not overlap.
		~LogCapture() override
		{
			RelayKit::Common::Base::setListener(nullptr);
			RelayKit::Common::Base::setLogLevel(mOldLevel);
		}
		void debugReturn(int level, const RelayKit::Common::JString& line) override
		{
			levels.push_back(level);
			lines.push_back(narrow(line));
		}
		// Number of lines containing the text.
		int count(const std::string& text) const
		{
			// Counts lines, not occurrences: a line that holds the text twice adds one.
			int n = 0;
			for(const std::string& l : lines)
				if(l.find(text) != std::string::npos)
					++n;
			return n;
		}
		std::vector<int> levels;
		std::vector<std::string> lines;
	private:
		int mOldLevel;
	};
}
