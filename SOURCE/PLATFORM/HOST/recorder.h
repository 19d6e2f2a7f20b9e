#pragma once
#include <string>
#include <string_view>
#include <vector>

// Call recorder: every platform call that matters appends "name(args)" here, so tests
// can check what the game asked of the system and in which order. The newest 100,000
// calls are kept.
namespace host {

void Record(std::string call);
std::vector<std::string> RecordedCalls();
void ClearRecordedCalls();
// Keys and tokens never enter the record: only whether one was given.
const char* SecretMark(std::string_view secret);

}  // namespace host
