// The clan members screen's services: Clan/TournamentNudge answers when the member was
// nudged (the call's body is kept with every call, for the tests to read).
#include "replies_clanmembers.h"

#include "backendpeer.h"
#include "replies.h"

#include <ctime>

namespace backendpeer {

namespace {
// The value must already be JSON, since nothing is escaped here: CmField("p", "5") gives "p":5,
// while a text has to pass through JsonQuoted first.
std::string CmField(const char* name, const std::string& valueJson) { return std::string("\"") + name + "\":" + valueJson; }
std::string CmInt(int v) { return std::to_string(v); }
// Puts a comma before each item but the first; an empty list gives "[]".
std::string CmList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
  return out + "]";
}
}  // namespace

// Renders both member lists first and then nests them beside the clan. Members keep the order they
// were given in, empty lists still appear as "[]", and a former member's "em" is written as 0
// because the facts hold no value for it.
std::string ClanMembersSnapshotJson(const ClanFacts& clan, const std::vector<ClanMemberFacts>& members,
                                    const std::vector<ClanExMemberFacts>& former) {
  std::vector<std::string> m, ex;
  for (const ClanMemberFacts& f : members)
    m.push_back("{" + CmField("uId", JsonQuoted(f.userId)) + "," + CmField("n", JsonQuoted(f.name)) + "," +
                CmField("p", CmInt(f.points)) + "," + CmField("r", CmInt(f.role)) + "," + CmField("tt", CmInt(f.tt)) + "," +
                CmField("ts", CmInt(f.ts)) + "," + CmField("hp", CmInt(f.hp)) + "," + CmField("tna", CmInt(f.tna)) + "}");
  for (const ClanExMemberFacts& f : former)
    ex.push_back("{" + CmField("uId", JsonQuoted(f.userId)) + "," + CmField("n", JsonQuoted(f.name)) + "," +
                 CmField("p", CmInt(f.points)) + "," + CmField("ea", CmInt(f.ea)) + "," + CmField("em", CmInt(0)) + "}");
  return "{" + CmField("CurrentSnapshot", "{" + CmField("Clan", ClanObjectJson(clan)) + "," +
                                             CmField("ClanMemberModel", "{" + CmField("Members", CmList(m)) + "," +
                                                                           CmField("ExMembers", CmList(ex)) + "}") +
                                             "}") +
         "}";
}

void ClanMemberAnswers(Peer& peer) {
  // The clock is read inside the handler, so the answer carries the time of the call and not of
  // the installation. The cast gives std::to_string a definite type whatever time_t is.
  peer.SetAnswerFn("Clan/TournamentNudge", [](const Call&) {
    return "{" + CmField("LastNudgedAt", std::to_string(static_cast<long long>(std::time(nullptr)))) + "}";
  });
}

}  // namespace backendpeer
