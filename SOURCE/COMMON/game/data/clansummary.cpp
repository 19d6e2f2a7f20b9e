// The user's clan summary.
#include "game/data/clansummary.h"

#include "engine/doc.h"
#include "engine/handler.h"

#include <cstring>
#include <string>

UserClanInfo tvUserClan;

namespace {

// A text member, its JSON escapes undone; unchanged when absent.
void ReadText(int32_t node, const char* name, DynString* string) {
  int32_t child = tvDoc_FindChild(0, node, name);
  if (child < 0) return;
  const DocNode* n = tvDoc_Node(0, child);
  const char* text = tvDoc_GetText(0);
  std::string raw = n && text && n->hasContent ? std::string(text + n->contentOffset, static_cast<size_t>(n->contentLength)) : "";
  tvStr_JsonUnescapeInto(string, raw.c_str());
}

}  // namespace

void ParseUserClanInfo(int32_t node) {
  HandlerScope scope(944);
  if (node < 0) return;
  UserClanInfo& c = tvUserClan;
  DynString name{};
  ReadText(node, "n", &name);
  if (name.length > 0 && strcmp(tvStr_Text(&name), tvStr_Text(&c.name)) != 0) tvStr_Assign(&c.name, tvStr_Text(&name));
  tvStr_Free(&name);
  if (tvDoc_FindChild(0, node, "ja") >= 0) c.joinedAt = tvDoc_GetChildInt(0, node, "ja");
  ReadText(node, "id", &c.clanId);
  if (tvDoc_GetChildInt(0, node, "mrpl") != 0) {
    ReadText(node, "d", &c.description);
    c.bg = tvDoc_GetChildInt(0, node, "bg");
    c.fg = tvDoc_GetChildInt(0, node, "fg");
    c.bgc = tvDoc_GetChildInt(0, node, "bgc");
    c.fgc = tvDoc_GetChildInt(0, node, "fgc");
    c.st = tvDoc_GetChildInt(0, node, "st");
    c.joinType = tvDoc_GetChildInt(0, node, "jt");
    c.minimumRequiredPlayerLevel = tvDoc_GetChildInt(0, node, "mrpl");
    c.location = tvDoc_GetChildInt(0, node, "l");
    c.region = tvDoc_GetChildInt(0, node, "r");
    c.divisionId = tvDoc_GetChildInt(0, node, "dId");
    c.memberCount = tvDoc_GetChildInt(0, node, "mc");
    c.clanPoints = tvDoc_GetChildInt(0, node, "p");
    c.s = tvDoc_GetChildInt(0, node, "s");
  } else {
    c.ownRole = tvDoc_GetChildInt(0, node, "r");
    c.joinType = tvDoc_GetChildInt(0, node, "jt");
    c.ownPoints = tvDoc_GetChildInt(0, node, "p");
  }
  if (c.clanId.length >= 6) c.inClan = 1;
}

// The clan screens complete this (bag, client data values, snapshot files, search).
void ResetUserClanInfo(int32_t) {
  HandlerScope scope(942);
  UserClanInfo& c = tvUserClan;
  for (DynString* s : {&c.clanId, &c.name, &c.description}) tvStr_Free(s);
  memset(&c, 0, sizeof c);
}
