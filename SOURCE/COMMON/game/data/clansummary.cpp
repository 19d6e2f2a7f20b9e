// The user's clan summary.
#include "game/data/clansummary.h"

#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "gui/file.h"

#include <cstdio>
#include <cstring>
#include <string>

UserClanInfo tvUserClan;
ClanSnapshotList tvClanSnapshots;
ClanScreenWords tvClanScreens;

namespace {


}  // namespace

void ParseUserClanInfo(int32_t node) {
  HandlerScope scope(944);
  if (node < 0) return;
  UserClanInfo& c = tvUserClan;
  DynString name{};
  tvDoc_ChildTextInto(0, node, "n", &name);
  if (name.length > 0 && strcmp(tvStr_Text(&name), tvStr_Text(&c.name)) != 0) tvStr_Assign(&c.name, tvStr_Text(&name));
  tvStr_Free(&name);
  if (tvDoc_FindChild(0, node, "ja") >= 0) c.joinedAt = tvDoc_GetChildInt(0, node, "ja");
  tvDoc_ChildTextInto(0, node, "id", &c.clanId);
  // The full clan object carries a non-zero "mrpl"; the store gives -1 for an absent one.
  if (tvDoc_FindChild(0, node, "mrpl") >= 0 && tvDoc_GetChildInt(0, node, "mrpl") != 0) {
    tvDoc_ChildTextInto(0, node, "d", &c.description);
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

OwnClanMemberRow* UserClanMembers() { return static_cast<OwnClanMemberRow*>(tvMem_TrackedBlock(tvUserClan.memberDetails)); }
ClanBadgeRow* UserClanBadges() { return static_cast<ClanBadgeRow*>(tvMem_TrackedBlock(tvUserClan.badges)); }

void FreeClanMemberTexts(ClanMemberRow* rows, int32_t count, int32_t strideBytes) {
  if (!rows) return;
  auto* bytes = reinterpret_cast<uint8_t*>(rows);
  for (int32_t i = 0; i < count; ++i) {
    auto* row = reinterpret_cast<ClanMemberRow*>(bytes + static_cast<size_t>(i) * static_cast<size_t>(strideBytes));
    for (DynString* s : {&row->userId, &row->facebookId, &row->name}) tvStr_Free(s);
  }
}

// The clan screens complete this (bag, client data values, list links, search).
void ResetUserClanInfo(int32_t) {
  HandlerScope scope(942);
  UserClanInfo& c = tvUserClan;
  for (DynString* s : {&c.clanId, &c.name, &c.description}) tvStr_Free(s);
  FreeClanMemberTexts(reinterpret_cast<ClanMemberRow*>(UserClanMembers()), c.memberDetailCount, sizeof(OwnClanMemberRow));
  // The row blocks stay for the next clan; the global reset frees them.
  const uint32_t members = c.memberDetails, badges = c.badges;
  memset(&c, 0, sizeof c);
  c.memberDetails = members;
  c.badges = badges;
  c.bg = c.fg = c.fgc = c.bgc = c.st = -1;
}

ClanSnapshotRow* ClanSnapshotRows() { return static_cast<ClanSnapshotRow*>(tvMem_TrackedBlock(tvClanSnapshots.rows)); }

int32_t FindClanSnapshot(const char* clanId) {
  const ClanSnapshotRow* rows = ClanSnapshotRows();
  if (!rows || !clanId || !*clanId) return -1;
  const int32_t capacity = static_cast<int32_t>(tvMem_BlockSize(rows) / sizeof(ClanSnapshotRow));
  const int32_t n = tvClanSnapshots.count < capacity ? tvClanSnapshots.count : capacity;
  for (int32_t i = 0; i < n; ++i)
    if (strcmp(tvStr_Text(&rows[i].clanId), clanId) == 0) return i;
  return -1;
}

void ResetClanSnapshotList() {
  ClanSnapshotList& l = tvClanSnapshots;
  if (ClanSnapshotRow* rows = ClanSnapshotRows()) {
    const int32_t capacity = static_cast<int32_t>(tvMem_BlockSize(rows) / sizeof(ClanSnapshotRow));
    for (int32_t i = 0; i < l.count && i < capacity; ++i) tvStr_Free(&rows[i].clanId);
  }
  // Restart only: the row block goes with the global reset.
  l = {};
  l.ownIndex = -1;
}

namespace {

void AppendEscaped(std::string& out, const char* text) {
  // Escaping grows a text at most sixfold (\u00XX).
  std::string escaped(strlen(text ? text : "") * 6 + 1, '\0');
  (void)tvStr_JsonEscape(std::span<char>(escaped.data(), escaped.size()), text ? text : "");
  out += escaped.c_str();
}

}  // namespace

bool SaveClanLeagueSnapshot(const char* userId, std::span<const ClanStanding> standings, int32_t divisionId,
                            int32_t season) {
  HandlerScope scope(917);
  std::string text = "{\"ClanLeagueSnapshots\":[";
  char numbers[64];
  for (size_t i = 0; i < standings.size(); ++i) {
    if (i > 0) text += ',';
    text += "{\"id\":\"";
    AppendEscaped(text, standings[i].clanId);
    snprintf(numbers, sizeof numbers, "\",\"p\":%d,\"r\":%d}", standings[i].points, standings[i].rank);
    text += numbers;
  }
  text += "],\"UserId\":\"";
  AppendEscaped(text, userId);
  snprintf(numbers, sizeof numbers, "\",\"dId\":%d,\"s\":%d}", divisionId, season);
  text += numbers;
  if (tvFile_Save("clanLeagueSnapshots.txt", text.c_str(), static_cast<int32_t>(text.size() + 1)) != 0) return true;
  tvLog_Printf("error - clanLeagueSnapshots.txt not written");
  return false;
}

void ClearClanSnapshotFiles() {
  // Two bytes, no zero byte: the files' "no snapshot".
  tvFile_Save("clanLeagueSnapshots.txt", "{}", 2);
  tvFile_Save("clanMemberSnapshots.txt", "{}", 2);
}

void ResetClanScreenWords() {
  ClanCreateForm& f = tvClanScreens.form;
  for (DynString* s : {&f.name, &f.description}) tvStr_Free(s);
  tvClanScreens = {};
}
