#pragma once
// Reply builders of the clan members screen: a snapshot whose members carry their clan
// tournament fields, with former members, and the nudge's answer. Every text goes
// through JsonQuoted.
#include <string>
#include <vector>

#include "replies_clans.h"

namespace backendpeer {

struct ClanMemberFacts {
  std::string userId, name;
  int points = 0, role = 4;
  int tt = 0, ts = 0, hp = 0, tna = 0;  // tournament tier, state, holes played, last nudged
};
struct ClanExMemberFacts {
  std::string userId, name;
  int points = 0, ea = 0;  // "ea": when the member left
};
// A Clan/GetSnapshot reply: "CurrentSnapshot" with the clan and its "ClanMemberModel"
// ("Members" and "ExMembers").
std::string ClanMembersSnapshotJson(const ClanFacts& clan, const std::vector<ClanMemberFacts>& members,
                                    const std::vector<ClanExMemberFacts>& former);

}  // namespace backendpeer
