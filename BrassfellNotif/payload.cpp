/*
 * Parses a push payload into a NotificationRequest. Payload_Read applies the size and depth
 * limits, files each top-level key in the user info, and hands "aps"."alert" to ReadAlert for the
 * visible texts.
 */
#include "BrassfellNotif/payload.h"

#include <simdjson.h>

namespace notif {
namespace {

// Deep enough for any push the game's backend sends; deeper is refused, not recursed.
constexpr size_t kPayloadMaxDepth = 16;

// Takes either form of alert: a plain string sets only the body, an object sets the texts it
// names. Other kinds and non-text fields are skipped, leaving those texts empty.
void ReadAlert(const simdjson::dom::element& alert, NotificationContent* content) {
  std::string_view text;
  if (alert.get_string().get(text) == simdjson::SUCCESS) {
    content->body = std::string(text);
    return;
  }
  simdjson::dom::object fields;
  if (alert.get_object().get(fields) != simdjson::SUCCESS) return;
  for (auto [key, value] : fields) {
    if (value.get_string().get(text) != simdjson::SUCCESS) continue;
    if (key == "title") content->title = std::string(text);
    if (key == "subtitle") content->subtitle = std::string(text);
    if (key == "body") content->body = std::string(text);
  }
}

}  // namespace

bool Payload_Read(std::string_view json, NotificationRequest* request, std::string* error) {
  auto fail = [error](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (json.size() > kPayloadMaxBytes) return fail("payload is larger than 4096 bytes");
  simdjson::dom::parser parser;
  // Allocating up front is what sets the depth limit for the parse below.
  if (parser.allocate(kPayloadMaxBytes, kPayloadMaxDepth) != simdjson::SUCCESS) return fail("payload parser unavailable");
  simdjson::padded_string padded(json);
  simdjson::dom::element root;
  if (parser.parse(padded).get(root) != simdjson::SUCCESS) return fail("payload is not valid JSON");
  simdjson::dom::object top;
  if (root.get_object().get(top) != simdjson::SUCCESS) return fail("payload is not a JSON object");

  NotificationRequest read;
  read.identifier = "push";
  read.content.hasUserInfo = true;
  for (auto [key, value] : top) {
    // A value that is not text still gets an entry, with isText false, so the service can tell a
    // wrong kind from a missing key.
    UserInfoValue entry;
    std::string_view text;
    if (value.get_string().get(text) == simdjson::SUCCESS) {
      entry.isText = true;
      // The view points into the parser's memory, which ends with this call, so the text is
      // copied.
      entry.text = std::string(text);
    }
    // A repeated key keeps its last value.
    read.content.userInfo[std::string(key)] = std::move(entry);
    simdjson::dom::object aps;
    if (key == "aps" && value.get_object().get(aps) == simdjson::SUCCESS) {
      simdjson::dom::element alert;
      if (aps["alert"].get(alert) == simdjson::SUCCESS) ReadAlert(alert, &read.content);
    }
  }
  *request = std::move(read);
  return true;
}

}  // namespace notif
