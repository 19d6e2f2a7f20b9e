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

// Mounts a built container image (kept alive by the caller) as the file table's only
// container; false when it does not mount.
bool MountContainer(const std::vector<uint8_t>& image);

}  // namespace testkit
