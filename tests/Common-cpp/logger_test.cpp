// the logger and its line format.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "Base.h"
#include "DebugLogger.h"
#include "TestSupport.h"

using namespace RelayKit::Common;
using RelayKitTest::narrow;

namespace
{
	// Drives a DebugLogger, and the shared one behind Base, with a Collector as listener. It keeps
	// the level and the narrowed text of each line it is handed, so the tests can assert on what
	// was delivered and on the exact columns. Listeners are stack objects passed by address, so
	// one attached to the shared logger has to be detached before its test returns.
	struct Collector : BaseListener
	{
		void debugReturn(int level, const JString& line) override
		{
			levels.push_back(level);
			lines.push_back(narrow(line));
		}
		std::vector<int> levels;
		std::vector<std::string> lines;
	};
}

TEST(DebugLogger, LineFormat)
{
	DebugLogger logger(DebugLevel::ERRORS);
	Collector c;
	logger.setListener(&c);
	logger.log(DebugLevel::ERRORS, L"Common-cpp/src/Object", "compareHelper", true, 42, L"value %d and %ls", 7, L"text");
	ASSERT_EQ(c.lines.size(), 1u);
	EXPECT_EQ(c.levels[0], 1);
	// The file name is padded to 30 characters (6 + 24), the function with its brackets to 60 (15
	// + 45) and the line number to 5. Everything up to the last slash of the path is dropped.
	const std::regex format(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{6} ERROR   Object {24} compareHelper\(\) {45} line:    42 - value 7 and text$)");
	EXPECT_TRUE(std::regex_match(c.lines[0], format)) << c.lines[0];
}

TEST(DebugLogger, LevelNamesAndFields)
{
	DebugLogger logger(DebugLevel::ALL);
	Collector c;
	logger.setListener(&c);
	const char* names[] = {"FATAL  ", "ERROR  ", "WARNING", "INFO   ", "DEBUG  "};
	for(int level = 0; level <= 4; ++level)
		logger.log(level, L"a\\b\\file.cpp", "f", false, 1, L"m");
	ASSERT_EQ(c.lines.size(), 5u);
	for(int level = 0; level <= 4; ++level)
	{
		// The timestamp fills columns 0 to 25, so after one space the seven-character level starts
		// at 27.
		EXPECT_EQ(c.lines[level].substr(27, 7), names[level]);
		EXPECT_NE(c.lines[level].find(" file.cpp "), std::string::npos);  // after the last backslash
		EXPECT_NE(c.lines[level].find(" f    "), std::string::npos);       // no brackets
	}
	c.lines.clear();
	logger.log(1, L"/abs", "g", true, 3, L"x");   // '/' at position 0: the whole path
	logger.log(1, L"dir/", "g", true, 3, L"x");   // '/' at the end: an empty file field
	EXPECT_NE(c.lines[0].find(" /abs "), std::string::npos);
	// The file field starts at 27 + 7 + 1 = 35.
	EXPECT_EQ(c.lines[1].substr(35, 30), std::string(30, ' '));
}

TEST(DebugLogger, LevelsAndListener)
{
	DebugLogger logger(DebugLevel::WARNINGS);
	Collector c;
	logger.log(DebugLevel::FATAL, L"f", "g", true, 1, L"no listener");
	logger.setListener(&c);
	logger.log(DebugLevel::INFO, L"f", "g", true, 1, L"above the level");
	EXPECT_TRUE(c.lines.empty());
	logger.log(DebugLevel::WARNINGS, L"f", "g", true, 1, L"at the level");
	EXPECT_EQ(c.lines.size(), 1u);
	// A refused level leaves the current one in place.
	EXPECT_FALSE(logger.setLogLevel(5));
	EXPECT_EQ(logger.getLogLevel(), DebugLevel::WARNINGS);
	EXPECT_TRUE(logger.setLogLevel(DebugLevel::ALL));
	EXPECT_EQ(logger.getLogLevel(), DebugLevel::ALL);
}

TEST(DebugLogger, LongMessagesAreCutAndLongNamesWiden)
{
	DebugLogger logger(DebugLevel::ALL);
	Collector c;
	logger.setListener(&c);
	const std::wstring message(2000, L'm');
	const std::wstring file(40, L'F');
	const std::string function(70, 'g');
	logger.log(1, file.c_str(), function.c_str(), true, 99999, L"%ls", message.c_str());
	ASSERT_EQ(c.lines.size(), 1u);
	const std::string& line = c.lines[0];
	// Counts the text after the three characters of " - ": 2000 characters are cut to 1023.
	EXPECT_EQ(line.size() - line.find(" - ") - 3, 1023u);
	// Field widths are minimums, so longer names push the later columns right instead of being
	// cut.
	EXPECT_NE(line.find(std::string(40, 'F') + " " + function + "() line: 99999"), std::string::npos);
}

TEST(Base, SharedLoggerStartsAtWarnings)
{
	EXPECT_EQ(Base::getLogLevel(), DebugLevel::WARNINGS);
	EXPECT_EQ(Base::getLogger().getListener(), nullptr);
	Collector c;
	Base::setListener(&c);
	EXPECT_TRUE(Base::setLogLevel(4));
	RELAYKIT_LOG(Base::getLogger(), DebugLevel::INFO, L"hello %d", 1);
	// Detaching comes before the ASSERT, which returns at once on failure and would leave the
	// shared logger pointing at a destroyed Collector.
	Base::setListener(nullptr);
	Base::setLogLevel(DebugLevel::WARNINGS);
	ASSERT_EQ(c.lines.size(), 1u);
	EXPECT_NE(c.lines[0].find("logger_test.cpp"), std::string::npos);
	// GoogleTest compiles each test body into a method called TestBody.
	EXPECT_NE(c.lines[0].find("TestBody()"), std::string::npos);
	EXPECT_NE(c.lines[0].find(" - hello 1"), std::string::npos);
}
