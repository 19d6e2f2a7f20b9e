#pragma once
#include <string_view>

// Log-shipping package stand-in: lines for the remote log service.
namespace host::LogShipping {

void Start(std::string_view accessToken);
void Send(std::string_view token, std::string_view line);

}  // namespace host::LogShipping
