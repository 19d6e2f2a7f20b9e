#pragma once
#include <string>
#include <string_view>

// The container shared by the application group (the game and its notification
// extension). Its folder is the setting "app_group.container"; empty: the system gives
// none (no entitlement).
namespace host {

// Made when missing, as the system does on first use; empty when none can be had.
std::string AppGroup_Container(std::string_view groupIdentifier);

}  // namespace host
