// The user's clan summary.
#include "game/data/clansummary.h"

#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "game/data/clantables.h"
#include "gui/file.h"
#include "gui/objxform.h"

#include <cstdio>
#include <cstring>
#include <string>

UserClanInfo tvUserClan;
ClanSnapshotList tvClanSnapshots;
ClanScreenWords tvClanScreens;

namespace {


}  // namespace

// Merges a clan node into tvUserClan. The node comes in two shapes, the full clan or a short form
// about the user's own membership, and some keys change meaning between them.
void ParseUserClanInfo(int32_t node) {
  HandlerScope scope(944);
  if (node < 0) return;
  UserClanInfo& c = tvUserClan;
  DynString name{};
  tvDoc_ChildTextInto(0, node, "n", &name);
  // The name goes through a temporary so that a missing or empty one leaves the stored name alone.
  // The temporary owns its text and is freed on either path.
  if (name.length > 0 && strcmp(tvStr_Text(&name), tvStr_Text(&c.name)) != 0) tvStr_Assign(&c.name, tvStr_Text(&name));
  tvStr_Free(&name);
  // Tested first because an absent value reads as -1 and would overwrite a known join time.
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
    // In the short form "r" is the user's role and "p" the user's points, whereas in the full clan
    // they are the region and the clan's points. Reading one form as the other would mix them up.
    c.ownRole = tvDoc_GetChildInt(0, node, "r");
    c.joinType = tvDoc_GetChildInt(0, node, "jt");
    c.ownPoints = tvDoc_GetChildInt(0, node, "p");
  }
  // The flag is only raised here; ClearUserClanInfo is what takes it back to 0.
  if (ClanIdNamesClan(tvStr_Text(&c.clanId))) c.inClan = 1;
}

bool ClanIdNamesClan(const char* id) { return id && std::strlen(id) >= static_cast<size_t>(kClanIdMinLength); }

// The row lists are kept as 32-bit handles and turned into a pointer on each call. The result may
// be null, so callers test it before use.
OwnClanMemberRow* UserClanMembers() { return static_cast<OwnClanMemberRow*>(tvMem_TrackedBlock(tvUserClan.memberDetails)); }
ClanBadgeRow* UserClanBadges() { return static_cast<ClanBadgeRow*>(tvMem_TrackedBlock(tvUserClan.badges)); }

void FreeClanMemberTexts(ClanMemberRow* rows, int32_t count, int32_t strideBytes) {
  if (!rows) return;
  auto* bytes = reinterpret_cast<uint8_t*>(rows);
  for (int32_t i = 0; i < count; ++i) {
    // Steps by the caller's stride, so rows of a larger type that begin with a ClanMemberRow can
    // use the same loop. The stride must be the size of the real row type.
    auto* row = reinterpret_cast<ClanMemberRow*>(bytes + static_cast<size_t>(i) * static_cast<size_t>(strideBytes));
    for (DynString* s : {&row->userId, &row->facebookId, &row->name}) tvStr_Free(s);
  }
}

void ClearUserClanInfo() {
  UserClanInfo& c = tvUserClan;
  // The texts must go before the memset, which wipes both the strings' pointers and the row count
  // needed to find the members' texts.
  for (DynString* s : {&c.clanId, &c.name, &c.description}) tvStr_Free(s);
  FreeClanMemberTexts(reinterpret_cast<ClanMemberRow*>(UserClanMembers()), c.memberDetailCount, sizeof(OwnClanMemberRow));
  // The row blocks stay for the next clan; the global reset frees them.
  const uint32_t members = c.memberDetails, badges = c.badges;
  memset(&c, 0, sizeof c);
  c.memberDetails = members;
  c.badges = badges;
  // Zero is not the "none" value for the look: -1 is, and it fails the badge code's range check.
  c.bg = c.fg = c.fgc = c.bgc = c.st = -1;
}

namespace {
constexpr int32_t kSettingsButton = 22668;
constexpr size_t kLongId = 6;

// Ids under six characters never match here, even when equal, so two empty ids are not taken for
// the same user.
bool SameLongUserId(const char* a, const char* b) {
  return a && b && strlen(a) >= kLongId && strlen(b) >= kLongId && strcmp(a, b) == 0;
}
}  // namespace

void SetOwnClanRole(int32_t role, const char* userId) {
  HandlerScope scope(920);
  UserClanInfo& c = tvUserClan;
  const std::span<const ClanRoleRow> roles = ClanRoleRows();
  // The role is used as an index into the role rows further down, so this check must stay ahead of
  // it. Role 0 is refused as well.
  if (c.inClan != 1 || role < 1 || static_cast<size_t>(role) >= roles.size()) return;
  c.ownRole = role;
  OwnClanMemberRow* details = UserClanMembers();
  const int32_t capacity = details ? static_cast<int32_t>(tvMem_BlockSize(details) / sizeof(OwnClanMemberRow)) : 0;
  // The stored count is not trusted beyond the block: with room for 10 rows and a count of 12,
  // only 10 are visited.
  const int32_t count = c.memberDetailCount < capacity ? c.memberDetailCount : capacity;
  const ClanModelState* model = ClanModel();
  const int32_t own = model ? model->ownPosition : -1;
  // The model's remembered position is used only if the row there really holds this user.
  // Otherwise the scan below updates each row with the same id.
  if (own >= 0 && own < count && SameLongUserId(tvStr_Text(&details[own].member.userId), userId)) {
    details[own].member.role = role;
  } else {
    for (int32_t i = 0; i < count; ++i)
      if (userId && strcmp(tvStr_Text(&details[i].member.userId), userId) == 0) details[i].member.role = role;
  }
  // The settings button follows the new role at once, and its position is set again whenever it is
  // shown.
  if (roles[static_cast<size_t>(role)].settings != 0) {
    tvObj_Show(kSettingsButton, 1.0f);
    tvObj_SetPosX(kSettingsButton, -320.0f);
  } else {
    tvObj_Show(kSettingsButton, 0.0f);
  }
}

// ---- The member model's block ----

ClanModelState* ClanModel() {
  // The size is asked for in 4-byte words. The result is null when no such block is available, and
  // each user of the model has to allow for that.
  return reinterpret_cast<ClanModelState*>(tvHandler_StateAtLeast(kClanModelId, sizeof(ClanModelState) / 4));
}

namespace {
template <class T>
T* ModelRows(uint32_t ClanModelState::*list) {
  // The member pointer picks which of the model's list handles to resolve, so the four accessors
  // below share one null check.
  ClanModelState* m = ClanModel();
  return m ? static_cast<T*>(tvMem_TrackedBlock(m->*list)) : nullptr;
}
template <class T>
int32_t RowsHeld(const T* rows, int32_t count) {
  if (!rows) return 0;
  // Limits a count to the rows that fit in the block, and gives 0 when there is no block.
  const int32_t capacity = static_cast<int32_t>(tvMem_BlockSize(rows) / sizeof(T));
  return count < capacity ? count : capacity;
}
}  // namespace

ClanMemberEntry* ClanModelMembers() { return ModelRows<ClanMemberEntry>(&ClanModelState::members); }
ClanMemberEntry* ClanModelMemberSnapshots() { return ModelRows<ClanMemberEntry>(&ClanModelState::memberSnapshots); }
ClanMemberEntry* ClanModelRequestedMembers() { return ModelRows<ClanMemberEntry>(&ClanModelState::requested); }
ClanExMemberEntry* ClanModelExMembers() { return ModelRows<ClanExMemberEntry>(&ClanModelState::exMembers); }

bool QueueClanModelRequest(const ClanModelRequest& request) {
  ClanModelState* m = ClanModel();
  // Call ids of 0 and below are refused because ClanModelRequestPending takes only positive ones
  // for waiting requests.
  if (!m || request.callId <= 0) return false;
  // A count outside the array's range restarts the queue as empty, which keeps the write below in
  // bounds. A count equal to the capacity is valid and means full.
  if (m->requestCount < 0 || m->requestCount > kClanModelRequests) m->requestCount = 0;
  if (m->requestCount >= kClanModelRequests) {
    tvLog_Printf("error - %d clan model requests wait, call %d (kind %d) refused", kClanModelRequests, request.callId,
                 request.kind);
    return false;
  }
  m->requests[m->requestCount++] = request;
  // A member action also sets the hold-off to zero; other kinds leave it as it is.
  if (request.kind == kClanRequestMemberAction) m->holdOff = 0.0f;
  return true;
}

bool ClanModelRequestPending(int32_t kind) {
  const ClanModelState* m = ClanModel();
  if (!m) return false;
  // A negative kind matches any waiting request. The second bound keeps the scan inside the array
  // whatever the count says.
  for (int32_t i = 0; i < m->requestCount && i < kClanModelRequests; ++i)
    if (m->requests[i].callId > 0 && (kind < 0 || m->requests[i].kind == kind)) return true;
  return false;
}

void ClanModelDefaults(int32_t* block) {
  auto* m = reinterpret_cast<ClanModelState*>(block);
  // -1 means no row, since 0 is a valid position; SetOwnClanRole tests for it.
  m->ownPosition = m->selectedExMember = -1;
  m->daysPerSeason = m->clanDays = 28;
  m->shownSeasonCount = 1;
}

void ClearClanModelLists() {
  ClanModelState* m = ClanModel();
  if (!m) return;
  // The texts are freed while the counts are still set, because the counts say how many rows own
  // text. The row blocks themselves stay.
  FreeClanMemberTexts(ClanModelMembers(), RowsHeld(ClanModelMembers(), m->memberCount), sizeof(ClanMemberEntry));
  FreeClanMemberTexts(ClanModelMemberSnapshots(), RowsHeld(ClanModelMemberSnapshots(), m->memberSnapshotCount),
                      sizeof(ClanMemberEntry));
  FreeClanMemberTexts(ClanModelRequestedMembers(), RowsHeld(ClanModelRequestedMembers(), m->requestedCount),
                      sizeof(ClanMemberEntry));
  ClanExMemberEntry* ex = ClanModelExMembers();
  // Ex-member rows are a type of their own, so their three texts are freed here and not through
  // FreeClanMemberTexts.
  for (int32_t i = 0; i < RowsHeld(ex, m->exMemberCount); ++i)
    for (DynString* s : {&ex[i].userId, &ex[i].facebookId, &ex[i].name}) tvStr_Free(s);
  m->memberCount = m->memberSnapshotCount = m->requestedCount = m->exMemberCount = 0;
}

ClanSnapshotRow* ClanSnapshotRows() { return static_cast<ClanSnapshotRow*>(tvMem_TrackedBlock(tvClanSnapshots.rows)); }

int32_t FindClanSnapshot(const char* clanId) {
  const ClanSnapshotRow* rows = ClanSnapshotRows();
  // An empty id is turned away so that it cannot match a row whose own id is empty.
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
  // 0 would name the first row, so "none" has to be set after the list is zeroed.
  l.ownIndex = -1;
}

namespace {

void AppendEscaped(std::string& out, const char* text) {
  // Escaping grows a text at most sixfold (\u00XX).
  std::string escaped(strlen(text ? text : "") * 6 + 1, '\0');
  (void)tvStr_JsonEscape(std::span<char>(escaped.data(), escaped.size()), text ? text : "");
  // Appended as a C string so that the unused zero bytes at the end of the buffer stay out of the
  // JSON.
  out += escaped.c_str();
}

}  // namespace

bool SaveClanLeagueSnapshot(const char* userId, std::span<const ClanStanding> standings, int32_t divisionId,
                            int32_t season) {
  HandlerScope scope(917);
  std::string text = "{\"ClanLeagueSnapshots\":[";
  // The longest piece is the closing one with two 11-character integers, 36 characters and the
  // terminator, so 64 bytes are enough.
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
  // The saved size includes the terminating zero, unlike the two-byte files of
  // ClearClanSnapshotFiles. A non-zero result from the save counts as success.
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
  // Freed before the assignment below, which would otherwise overwrite the only references to
  // these texts.
  for (DynString* s : {&f.name, &f.description}) tvStr_Free(s);
  tvClanScreens = {};
}
