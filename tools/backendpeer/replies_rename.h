#pragma once
// User/Rename as the game server answers it: the data must hold exactly "Name" (a text)
// and "CheckOnly" (0 or 1); a taken name is refused with the offending fragment, any other
// name accepted, and a rename that is not a check renames the fixture user.
#include <string>

namespace backendpeer {
struct Call;

// A name the fixture treats as taken (any case); its first word is the fragment refused.
constexpr const char* kTakenRenameName = "Taken Name";
constexpr const char* kTakenRenameFragment = "Taken";

// The answer to a User/Rename call; *user is the fixture user's JSON, whose
// "UserData"/"Name" a rename (CheckOnly 0) replaces. A malformed call gets code 400.
std::string RenameAnswer(const Call& call, std::string* user, int* code, std::string* message);
}  // namespace backendpeer
