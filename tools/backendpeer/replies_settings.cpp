// The settings pop-ups' calls: Clan/SetInvitesBlocked takes exactly one boolean member
// "AreInvitesBlocked" (anything else is refused with 400) and answers an empty object.
#include "backendpeer.h"
#include "replies.h"

#include <simdjson.h>

#include <string>

namespace backendpeer {

void SettingsAnswers(Peer& peer) {
  peer.SetFailingAnswerFn("Clan/SetInvitesBlocked", [](const Call& call, int* code, std::string* message) {
    simdjson::dom::parser parser;
    simdjson::dom::object data;
    bool blocked = false;
    if (parser.parse(call.data).get(data) || data.size() != 1 || data["AreInvitesBlocked"].get(blocked)) {
      *code = 400;
      *message = "AreInvitesBlocked must be the one boolean member";
      return std::string();
    }
    return std::string("{}");
  });
}

}  // namespace backendpeer
