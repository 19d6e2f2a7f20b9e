#pragma once
#include <string_view>

// Crash-report package stand-in.
namespace host::CrashReport {

void Start(std::string_view appId);
void StartManager();
void AuthenticateInstallation();

}  // namespace host::CrashReport
