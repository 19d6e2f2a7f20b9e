/*
 * Declares calls that return nothing, so a caller cannot learn from them whether an event was
 * taken; their trace is the entry each leaves in the recorder.
 */
#pragma once
#include "HOST/application.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Install-attribution package stand-in.
namespace host::Attribution {

void Configure(std::string_view appToken, std::string_view environment, int logLevel);
void Start();
void AppWillOpenUrl(std::string_view url);
void ConvertUniversalLink(std::string_view url, std::string_view scheme);
void SetDeviceToken(const std::vector<uint8_t>& token);
void TrackEvent(std::string_view eventToken, const Payload& callbackParameters);

}  // namespace host::Attribution
