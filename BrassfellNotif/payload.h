#pragma once
#include "BrassfellNotif/system.h"

#include <cstddef>
#include <string>
#include <string_view>

// The push payload as the system turns it into a request: a JSON object, at most the
// push service's 4 KiB; "aps"."alert" gives the texts (a text is the body), every
// top-level key is in the user info.
namespace notif {

inline constexpr size_t kPayloadMaxBytes = 4096;

// false with *error's one-line reason for anything else; *request is then untouched.
bool Payload_Read(std::string_view json, NotificationRequest* request, std::string* error);

}  // namespace notif
