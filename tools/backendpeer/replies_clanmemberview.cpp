// Clan/GetMemberActivity: the member view's activity of one member. The first season of
// "SeasonsRequested" (1 without the list) is the member's season with points on days 1
// and 3; every further requested season comes back as a clan curve with its member
// count. A body without "MemberUserId" is refused with 400.
#include "backendpeer.h"
#include "replies.h"

#include <simdjson.h>

#include <string>
#include <string_view>
#include <vector>

namespace backendpeer {

void ClanMemberViewAnswers(Peer& peer) {
  peer.SetFailingAnswerFn("Clan/GetMemberActivity", [](const Call& call, int* code, std::string* message) {
    simdjson::dom::parser parser;
    simdjson::dom::object data;
    std::string_view member, seasons;
    if (parser.parse(call.data).get(data) || data["MemberUserId"].get(member) || member.empty()) {
      *code = 400;
      *message = "GetMemberActivity takes the member's user id";
      return std::string();
    }
    std::vector<int> list;
    if (!data["SeasonsRequested"].get(seasons)) {
      int value = 0;
      bool digits = false;
      for (char c : std::string(seasons) + ",") {
        if (c >= '0' && c <= '9') {
          value = value * 10 + (c - '0');
          digits = true;
        } else if (digits) {
          list.push_back(value);
          value = 0;
          digits = false;
        }
      }
    }
    const int own = list.empty() ? 1 : list[0];
    std::string clan;
    for (size_t i = 1; i < list.size(); ++i)
      clan += (i > 1 ? "," : "") + std::string("{\"se\":") + std::to_string(list[i]) +
              ",\"cp\":[{\"s\":1,\"p\":40,\"mc\":2},{\"s\":2,\"p\":20,\"mc\":2}]}";
    return "{\"SeasonMemberScores\":[{\"se\":" + std::to_string(own) +
           ",\"ms\":[{\"s\":1,\"p\":20},{\"s\":3,\"p\":15}]}],\"SeasonClanScores\":[" + clan + "]}";
  });
}

}  // namespace backendpeer
