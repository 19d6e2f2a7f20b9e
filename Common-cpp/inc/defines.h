// Realtime kit, common layer: basic types, type codes and log levels.
#pragma once

#include <cstdint>

namespace RelayKit::Common
{
	using nByte = unsigned char;
	using int64 = long long;

	// One-byte type codes of values and of the binary protocol.
	namespace TypeCode
	{
		inline constexpr nByte BYTE = 'b';
		inline constexpr nByte BOOLEAN = 'o';
		inline constexpr nByte SHORT = 'k';
		inline constexpr nByte INTEGER = 'i';
		inline constexpr nByte LONG = 'l';
		inline constexpr nByte FLOAT = 'f';
		inline constexpr nByte DOUBLE = 'd';
		inline constexpr nByte STRING = 's';
		inline constexpr nByte HASHTABLE = 'h';
		inline constexpr nByte DICTIONARY = 'D';
		inline constexpr nByte OBJECT = 'z';
		inline constexpr nByte CUSTOM = 'c';
		inline constexpr nByte EG_NULL = '*';
		// Wire-only codes.
		inline constexpr nByte ARRAY = 'y';
		inline constexpr nByte BYTEARRAY = 'x';
	}

	// Log levels of DebugLogger: names FATAL, ERROR, WARNING, INFO, DEBUG.
	namespace DebugLevel
	{
		inline constexpr int FATAL = 0;
		inline constexpr int ERRORS = 1;
		inline constexpr int WARNINGS = 2;
		inline constexpr int INFO = 3;
		inline constexpr int ALL = 4;
	}
}
