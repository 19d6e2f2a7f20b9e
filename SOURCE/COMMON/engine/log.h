#pragma once
// Engine log: one printf-style line per call to the console, from any thread.

#define TV_PRINTF(f, a) __attribute__((format(printf, f, a)))

// Formats into 4,088 bytes (the text is cut at 4,087), drops a trailing multi-byte UTF-8
// character, appends "\r\n". Text that is data goes through "%s", never as the format.
void tvLog_Printf(const char* format, ...) TV_PRINTF(1, 2);
void tvLog_Init();

// Tests and the host program can capture the console. The sink receives each line with
// its "\r\n"; it is called under a lock, so it must not log itself.
using LogSink = void (*)(const char* line, void* user);
void tvLog_SetSink(LogSink sink, void* user);
