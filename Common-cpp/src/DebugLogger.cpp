// Realtime kit, common layer: DebugLogger.
#include "DebugLogger.h"

#include <sys/time.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <vector>

#include "BaseListener.h"
#include "JString.h"

namespace RelayKit::Common
{
	DebugLogger::DebugLogger(int debugLevel) : mDebugLevel(debugLevel), mpListener(nullptr) {}

	void DebugLogger::setListener(BaseListener* listener)
	{
		mpListener = listener;
	}

	bool DebugLogger::setLogLevel(int debugLevel)
	{
		if(debugLevel > DebugLevel::ALL)
			return false;
		mDebugLevel = debugLevel;
		return true;
	}

	void DebugLogger::log(int debugLevel, const wchar_t* file, const char* function, bool printBrackets, unsigned int line, const wchar_t* format, ...) const
	{
		va_list args;
		va_start(args, format);
		vlog(debugLevel, file, function, printBrackets, line, format, args);
		va_end(args);
	}

	void DebugLogger::vlog(int debugLevel, const wchar_t* file, const char* function, bool printBrackets, unsigned int line, const wchar_t* format, va_list args) const
	{
		if(debugLevel > mDebugLevel || !mpListener)
			return;

		// 1. The message, cut to 1,023 characters (vswprintf fills the buffer and fails
		//    when the text is longer; the buffer is kept as cut).
		wchar_t message[MESSAGE_BUFFER_CHARS];
		message[0] = 0;
		if(format)
		{
			va_list copy;
			va_copy(copy, args);
			std::vswprintf(message, MESSAGE_BUFFER_CHARS, format, copy);
			va_end(copy);
		}
		message[MESSAGE_BUFFER_CHARS - 1] = 0;

		// 2. The file field: the part after the last '/' (at position 1 or later), else
		//    after the last '\' (at position 1 or later), else the whole path.
		const wchar_t* fileField = file ? file : L"";
		if(const wchar_t* slash = std::wcsrchr(fileField, L'/'); slash && slash > fileField)
			fileField = slash + 1;
		else if(const wchar_t* backslash = std::wcsrchr(fileField, L'\\'); backslash && backslash > fileField)
			fileField = backslash + 1;

		// 3. The function field.
		JString functionField(function ? function : "");
		if(printBrackets)
			functionField += L"()";

		// 4. The time stamp.
		timeval tv;
		gettimeofday(&tv, nullptr);
		const time_t seconds = tv.tv_sec;
		tm local;
		localtime_r(&seconds, &local);
		char stamp[64];
		const std::size_t stampLength = std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &local);
		std::snprintf(stamp + stampLength, sizeof(stamp) - stampLength, ",%06d", static_cast<int>(tv.tv_usec));

		// 5. The level name.
		static const wchar_t* const levelNames[] = {L"FATAL", L"ERROR", L"WARNING", L"INFO", L"DEBUG"};
		const wchar_t* levelName = debugLevel >= 0 && debugLevel <= DebugLevel::ALL ? levelNames[debugLevel] : L"UNKNOWN";

		// 6. The line, into a buffer that holds it whole.
		const std::size_t messageLength = std::wcslen(message);
		const std::size_t fileLength = std::wcslen(fileField);
		const std::size_t functionLength = functionField.length();
		const std::size_t size = messageLength + (fileLength > 30 ? fileLength : 30) + (functionLength > 60 ? functionLength : 60) + 59 + std::strlen(stamp);
		std::vector<wchar_t> lineBuffer(size + 1);
		std::swprintf(lineBuffer.data(), lineBuffer.size(), L"%hs %-7ls %-30ls %-60ls line: %5u - %ls", stamp, levelName, fileField, functionField.cstr(), line, message);
		lineBuffer[size] = 0;

		// 7. Hand it to the listener.
		mpListener->debugReturn(debugLevel, JString(lineBuffer.data()));
	}
}
