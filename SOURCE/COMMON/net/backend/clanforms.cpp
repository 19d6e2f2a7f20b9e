// The senders of a clan's name and settings: Clan/ValidateName, Clan/Create and
// Clan/UpdateSettings, each the one clan action in flight.
#include "engine/log.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"

#include <cstdio>

namespace {

// The one action in flight blocks a new one before anything is sent.
bool ActionFree(const char* what) {
  // StartClanAction refuses a second action too, but only after the call has gone out, so the
  // senders ask here first. With no poller state the answer is also no.
  const ClanReplyState* st = ClanReplies();
  if (!st) return false;
  if (st->callId == 0) return true;
  tvLog_Printf("error - clan action %d in flight, %s not sent", st->callId, what);
  return false;
}

// Returns the call's id, or 0 when it was not sent or its reply would not be followed. The data
// goes through "%s" so that a percent sign in a clan's name is not read as a format.
int32_t SendAction(const char* method, const std::string& data, int32_t kind) {
  if (!SetCallData("%s", data.c_str())) return 0;
  const int32_t call = SendServiceCall("Clan", method, 1, 1);
  return call > 0 && StartClanAction(call, kind) ? call : 0;
}

}  // namespace

std::string ClanSettingsData(const ClanSettingsRequest& r, bool create) {
  std::string out = "\"Name\":\"" + tvBackend_JsonEscaped(r.name) + "\",";
  char numbers[256];
  // With placeKind 1, place is the location and region stands beside it: place 5 and region 2 give
  // "Location":5,"Region":2. With any other kind place itself is the region, so the same values
  // give "Region":5.
  if (r.placeKind == 1)
    snprintf(numbers, sizeof numbers, "\"Location\":%d,\"Region\":%d,", r.place, r.region);
  else
    snprintf(numbers, sizeof numbers, "\"Region\":%d,", r.place);
  out += numbers;
  out += "\"Description\":\"" + tvBackend_JsonEscaped(r.description) + "\",";
  snprintf(numbers, sizeof numbers, "\"JoinType\":%d,\"MinimumRequiredPlayerLevel\":%d,\"Foreground\":%d,",
           r.joinType, r.minimumLevel, r.foreground);
  out += numbers;
  if (create) out += "\"Middle\":0,";
  snprintf(numbers, sizeof numbers, "\"Background\":%d,\"ForegroundColour\":%d,\"BackgroundColour\":%d,\"Stroke\":%d",
           r.background, r.foregroundColour, r.backgroundColour, r.stroke);
  out += numbers;
  return out;
}

std::string ClanNameData(const char* name) { return "\"Name\":\"" + tvBackend_JsonEscaped(name) + "\""; }

int32_t SendClanValidateName(const char* name) {
  if (!ActionFree("name check")) return 0;
  return SendAction("ValidateName", ClanNameData(name), kClanValidateName);
}

int32_t SendClanCreate(const ClanSettingsRequest& r, int32_t price) {
  if (!ActionFree("create")) return 0;
  const int32_t call = SendAction("Create", ClanSettingsData(r, true), kClanCreate);
  // A call that did not start leaves the form and createPrice as they were. Otherwise the form has
  // to hold this request until ApplyCreateReply copies it into the user's clan.
  if (call == 0) return 0;
  // What the reply adopts when it makes the user the clan's founder.
  ClanCreateForm& f = tvClanScreens.form;
  tvStr_Assign(&f.name, r.name ? r.name : "");
  tvStr_Assign(&f.description, r.description ? r.description : "");
  f.bg = r.background;
  f.fg = r.foreground;
  f.fgc = r.foregroundColour;
  f.bgc = r.backgroundColour;
  f.st = r.stroke;
  f.joinType = r.joinType;
  f.minimumRequiredPlayerLevel = r.minimumLevel;
  f.location = r.placeKind == 1 ? r.place : 0;
  f.region = r.placeKind == 1 ? r.region : r.place;
  if (ClanReplyState* st = ClanReplies()) st->createPrice = price;
  return call;
}

int32_t SendClanUpdateSettings(const ClanSettingsRequest& r) {
  if (!ActionFree("settings")) return 0;
  return SendAction("UpdateSettings", ClanSettingsData(r, false), kClanSettings);
}
