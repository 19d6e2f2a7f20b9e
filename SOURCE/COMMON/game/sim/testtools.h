#pragma once
#include <cstddef>
#include <cstdint>

struct HandlerDecl;

// Two developer test tools run in every game step through the handler table; each returns
// at once while its engine test setting (tvSettings) is off, which it is in the shipped
// build. Their files go below the folder of host setting "debug.test_output" (default
// "tests/") in the documents folder.

inline constexpr int32_t kRunPhysicsTestId = 6, kRunFrameRateTestId = 7;

// One whole run in one step: 50 fixed pseudo-random shots on every hole from 1 up whose
// model has nodes, each shot's path saved as "shots/NNNNN.txt", and a line a shot (hole,
// shot, end-position bits, end position) saved as "physicstest221.txt"; the log gives the
// text's engine checksum. Waits while the hole table is empty (the tables are not in yet).
void RunPhysicsTest();

// Times 100 steps on every hole from 0, after 5 steps to settle, and writes one line a
// hole to "frameratetest.txt" (not in the release build).
void RunFrameRateTest();

// RunFrameRateTest's state block, in words.
enum FrameRateTestWord : int32_t {
  kFrtState,       // 0 idle, 1 load hole, 2 settle, 3 measure, 4 unload
  kFrtHole,        // the hole index
  kFrtFrames,      // steps measured so far
  kFrtText,        // the result text: its memory block's handle (entry + 1), 0 none
  kFrtStart,       // tvSys_ElapsedMs at the start of the measurement
  kFrtEnd,         // and at its end
  kFrtResults,     // one float a hole, the first kFrameRateTestHoles holes
  kFrtSettle = kFrtResults + 512,
  kFrtWords
};
inline constexpr int32_t kFrameRateTestHoles = 512;
inline constexpr uint32_t kTestToolTextBytes = 1u << 20;

// out = the configured folder + name, for the test tools' files; false (out empty) when it
// does not fit.
bool TestTools_OutputPath(char* out, size_t capacity, const char* name);

const HandlerDecl* TestTools_Decls(int32_t* count);
