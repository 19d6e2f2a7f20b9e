#pragma once
// Clan/ValidateName as the game server answers it: the data must hold "Name" (a text); the
// fixture's taken and profane names are refused with the server's error texts, any other
// name accepted. A malformed call gets code 400.
#include <string>

namespace backendpeer {
struct Call;

constexpr const char* kTakenClanName = "Taken";      // any case
constexpr const char* kProfaneClanName = "Profane";  // any case
constexpr const char* kTakenClanNameError = "Clan with name Taken already exists";
constexpr const char* kProfaneClanNameError = "Clan name failed the profanity check.";

std::string ClanNameAnswer(const Call& call, int* code, std::string* message);
}  // namespace backendpeer
