// Realtime kit, common layer: the logger.
#pragma once

#include <cstdarg>

#include "defines.h"

namespace RelayKit::Common
{
	class BaseListener;

	class DebugLogger
	{
	public:
		static constexpr unsigned MESSAGE_BUFFER_CHARS = 1024;

		explicit DebugLogger(int debugLevel = DebugLevel::WARNINGS);

		void setListener(BaseListener* listener);
		BaseListener* getListener() const { return mpListener; }
		// A level above 4 is refused (false, level unchanged).
		bool setLogLevel(int debugLevel);
		int getLogLevel() const { return mDebugLevel; }

		// file: wide path text (the part after the last '/' or '\' is shown);
		// function: narrow name, converted to a JString; format: wide printf format.
		void log(int debugLevel, const wchar_t* file, const char* function, bool printBrackets, unsigned int line, const wchar_t* format, ...) const;
		void vlog(int debugLevel, const wchar_t* file, const char* function, bool printBrackets, unsigned int line, const wchar_t* format, va_list args) const;
	private:
		int mDebugLevel;
		BaseListener* mpListener;
	};
}

#define RELAYKIT_WIDEN2(x) L##x
#define RELAYKIT_WIDEN(x) RELAYKIT_WIDEN2(x)

// Logs through the given logger with this source file, function and line.
#define RELAYKIT_LOG(logger, level, ...) (logger).log((level), RELAYKIT_WIDEN(__FILE__), __func__, true, __LINE__, __VA_ARGS__)
