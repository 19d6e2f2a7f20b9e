#pragma once
#include <cstdint>
#include <vector>

namespace testkit {

// Registers the main thread and creates the main pool, as start-up does first.
void InitEngineServices(uint32_t mainPoolBytes = 16u * 1024u * 1024u);

// Sends stdout to /dev/null: a fuzzer's refused inputs each log a line there, and
// libFuzzer reports on stderr.
void QuietStdout();

// Copies a built GUI definition into a main-pool block and loads it as the engine's GUI.
bool LoadGui(const std::vector<uint8_t>& bytes);

}  // namespace testkit
