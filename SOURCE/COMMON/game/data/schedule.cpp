/*
 * Copies schedule data from the global values' side texts into the tour and payment tables,
 * tvSchedule and tvServiceNotices. ParseTournamentSchedule runs the steps in turn; those that read
 * JSON share one document slot, so a step closes it before the next one loads its own text. Table
 * rows are patched in place, so the tables must be loaded first. The notice functions later turn
 * the stored end times and text ids into the text and title of the pop-up.
 */
#include "game/data/schedule.h"

#include "engine/plat.h"
#include "engine/doc.h"
#include "engine/log.h"
#include "game/data/gamedata.h"
#include "gui/gametext.h"
#include "game/data/globalvalues.h"
#include "game/data/loadtables.h"
#include "game/data/numberformat.h"
#include "game/data/payments.h"
#include "game/data/tours.h"
#include "game/match/match.h"
#include "engine/str.h"
#include "game/data/user.h"
#include "game/data/clanbadge.h"
#include "game/data/stateblock.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

ServiceNotices tvServiceNotices{};
TournamentSchedule tvSchedule;
ServiceNoticePopup tvServiceNoticePopup{};

namespace {

constexpr int32_t kScheduleSlot = 2;

// The side text unescaped; empty when the text is absent (shorter than 6 characters).
std::string ScheduleText(int32_t id) {
  const char* stored = tvGlobalValue_SideText(id);
  if (std::strlen(stored) < 6) return {};
  std::string text(stored);
  // Unescapes in place; the span includes the terminator, and the resize drops what the unescaping
  // saved.
  TextWriteResult r = tvStr_JsonUnescape(std::span<char>(text.data(), text.size() + 1), text.c_str());
  text.resize(r.length);
  return text;
}

// Parses the side text into the schedule's slot; false (with a log line when it was
// given) when it is absent or does not parse.
bool ScheduleOpen(int32_t id, bool isArray) {
  // After true the slot stays open and the caller must close it; after false there is nothing to
  // close.
  std::string text = ScheduleText(id);
  if (text.empty()) return false;
  // The document store reads JSON only from an object, so an array is put into one.
  if (isArray) text = "{\"result\":" + text + "}";
  if (tvDoc_LoadText(kScheduleSlot, text.c_str()) && tvDoc_NodeCount(kScheduleSlot) > 0) return true;
  tvDoc_Close(kScheduleSlot);
  tvLog_Printf("Global %d: schedule text does not parse, ignored", id);
  return false;
}

// A missing parent (node below 0) reads as 0, so callers need not check that an object such as
// "clan" was found.
int32_t ScheduleChildInt(int32_t node, const char* name) {
  return node >= 0 ? tvDoc_GetChildInt(kScheduleSlot, node, name) : 0;
}
// Tells an absent field from one stored as 0, for fields whose table value must survive when the
// text leaves them out.
bool ScheduleHas(int32_t node, const char* name) {
  return node >= 0 && tvDoc_FindChild(kScheduleSlot, node, name) >= 0;
}
int32_t ScheduleList(const char* name) { return tvDoc_FindChild(kScheduleSlot, 0, name); }
int32_t ScheduleFirst(int32_t list) { return list >= 0 ? tvDoc_GetFirstChild(kScheduleSlot, list) : -1; }
int32_t ScheduleNext(int32_t node) { return tvDoc_GetNextSibling(kScheduleSlot, node); }

// "ChangedAt" is written in decimal or in hexadecimal (with 0x or with letter digits).
int32_t ScheduleReadTime(int32_t node, const char* name) {
  char text[64];
  if (node < 0 || !tvDoc_GetChildText(kScheduleSlot, node, name, std::span<char>(text))) return 0;
  const char* p = text;
  while (*p == ' ') ++p;
  bool hex = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
  if (hex) p += 2;
  // Digits alone do not reveal the base: "5f00" is read as hexadecimal because of the f, but
  // "5000" as decimal unless it has the 0x prefix.
  for (const char* q = p; !hex && *q; ++q) hex = (*q >= 'a' && *q <= 'f') || (*q >= 'A' && *q <= 'F');
  long long v = std::strtoll(p, nullptr, hex ? 16 : 10);
  // Values beyond 32 bits stick at the limit and do not wrap to a wrong time.
  return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

// Counts elements whose id is outside its table, for one log line per step.
struct ScheduleSkips {
  const char* what;
  int32_t count = 0;
  // Logs when the step's scope ends, so a long list of bad ids costs one line.
  ~ScheduleSkips() {
    if (count > 0) tvLog_Printf("schedule %s: %d entries outside the table skipped", what, count);
  }
};

void ScheduleStartTimes() {
  TourTables& t = tvTours;
  // Cleared before the text is opened: types that are not listed, or all of them when the text is
  // absent, end with start time 0.
  for (TournamentTypeRow& r : t.types.rows) r.startTime = 0;
  if (!ScheduleOpen(218, true)) return;
  ScheduleSkips skips{"start times"};
  for (int32_t e = ScheduleFirst(ScheduleList("result")); e >= 0; e = ScheduleNext(e)) {
    int32_t id = ScheduleChildInt(e, "tournamentTypeId");
    // Id 0 is refused like a negative one; with a count of 10 the ids 1 to 9 are accepted.
    if (id <= 0 || id >= t.types.count) {
      ++skips.count;
      continue;
    }
    TournamentTypeRow& r = t.types.rows[static_cast<size_t>(id)];
    r.startTime = ScheduleChildInt(e, "startEpoch");
    // The enabled value from the table stays unless the entry carries its own.
    if (ScheduleHas(e, "enabled")) r.enabled = ScheduleChildInt(e, "enabled");
  }
  tvDoc_Close(kScheduleSlot);
}

void ScheduleChannelModes() {
  TournamentSchedule& s = tvSchedule;
  int32_t channels = static_cast<int32_t>(tvTours.channels.size());
  // Refilled with the default mode on every run, so modes of an earlier load do not linger and the
  // size follows the channel table.
  s.channelModes.assign(static_cast<size_t>(channels), kDefaultChannelMode);
  s.channelModesChanged = 0;
  if (channels == 0) return;
  // Read without ScheduleText, whose six-character minimum would discard a short list of modes.
  std::string text(tvGlobalValue_SideText(51));
  tvStr_JsonUnescape(std::span<char>(text.data(), text.size() + 1), text.c_str());
  ParseIntList(text.c_str(), s.channelModes.data(), channels);
  for (int32_t mode : s.channelModes)
    if (mode != kDefaultChannelMode) s.channelModesChanged = 1;
}

void ScheduleBundleWindows() {
  PaymentTables& p = tvPayments;
  if (p.bundles.count <= 0 || !ScheduleOpen(221, false)) return;
  ScheduleSkips skips{"bundle windows"};
  for (int32_t e = ScheduleFirst(ScheduleList("bundles")); e >= 0; e = ScheduleNext(e)) {
    int32_t id = ScheduleChildInt(e, "bundleid");
    if (id <= 0 || id >= p.bundles.count) {
      ++skips.count;
      continue;
    }
    BundleRow& r = p.bundles.rows[static_cast<size_t>(id)];
    // An entry without "EpochStart" sets the start to 0, while the end and the display duration
    // keep their table values when left out. Bundles not listed are untouched.
    r.start = ScheduleChildInt(e, "EpochStart");
    if (ScheduleHas(e, "EpochEnd")) r.end = ScheduleChildInt(e, "EpochEnd");
    if (ScheduleHas(e, "BundleDisplayDuration")) r.displayDuration = ScheduleChildInt(e, "BundleDisplayDuration");
  }
  tvDoc_Close(kScheduleSlot);
}

void ScheduleTourContentTimes() {
  TourTables& t = tvTours;
  // An absent text returns before the clearing below and keeps the earlier values; a text that is
  // present but does not parse still clears every row.
  if (t.tours.count <= 0 || ScheduleText(222).empty()) return;
  for (TourRow& r : t.tours.rows) r.contentChangedAt = r.needsData = r.maintenance = 0;
  if (!ScheduleOpen(222, false)) return;
  ScheduleSkips skips{"tour content times"};
  for (int32_t e = ScheduleFirst(ScheduleList("cdntimes")); e >= 0; e = ScheduleNext(e)) {
    int32_t id = ScheduleChildInt(e, "tourid");
    if (id <= 0 || id >= t.tours.count) {
      ++skips.count;
      continue;
    }
    TourRow& r = t.tours.rows[static_cast<size_t>(id)];
    r.contentChangedAt = ScheduleReadTime(e, "ChangedAt");
    r.needsData = ScheduleChildInt(e, "NeedsData");
    r.maintenance = ScheduleChildInt(e, "Maint");
  }
  tvDoc_Close(kScheduleSlot);
}

void ScheduleRoundDurations() {
  TourTables& t = tvTours;
  if (t.stages.count <= 0 || !ScheduleOpen(226, false)) return;
  ScheduleSkips skips{"round durations"};
  for (int32_t e = ScheduleFirst(ScheduleList("stages")); e >= 0; e = ScheduleNext(e)) {
    int32_t id = ScheduleChildInt(e, "stageid");
    if (id <= 0 || id >= t.stages.count) {
      ++skips.count;
      continue;
    }
    // A listed stage without "RoundDuration" gets 0; stages not listed keep their duration.
    t.stages.rows[static_cast<size_t>(id)].roundDuration = ScheduleChildInt(e, "RoundDuration");
  }
  tvDoc_Close(kScheduleSlot);
}

bool ScheduleRemoteSwitch(const char* key) {
  char value[kPlatRemoteConfigBytes] = {};
  Plat_GetRemoteConfigString(key, value);
  // Ends the string even if the value filled the whole buffer.
  value[kPlatRemoteConfigBytes - 1] = 0;
  return tvStr_ToInt(value) > 0;
}

void ScheduleNotices() {
  // Returning here leaves the previous notices standing and also passes over the remote switches
  // below.
  if (ClanDivisionRowCount() <= 0 || !ScheduleOpen(242, false)) return;
  ServiceNotices& n = tvServiceNotices;
  int32_t clan = tvDoc_FindChild(kScheduleSlot, 0, "clan");
  int32_t chat = tvDoc_FindChild(kScheduleSlot, 0, "chat");
  n.clanDisabled = ScheduleChildInt(clan, "disable");
  n.clanNoticeEnd = ScheduleChildInt(clan, "epoch");
  n.clanNoticeText = ScheduleChildInt(clan, "textEpoch");
  n.clanFallbackText = ScheduleChildInt(clan, "fallbackText");
  n.chatDisabled = ScheduleChildInt(chat, "disable");
  n.chatNoticeEnd = ScheduleChildInt(chat, "epoch");
  n.chatNoticeText = ScheduleChildInt(chat, "textEpoch");
  n.chatFallbackText = ScheduleChildInt(chat, "fallbackText");
  n.chatTitleText = ScheduleChildInt(chat, "titleText");
  n.chatFallbackTitleText = ScheduleChildInt(chat, "fallbackTitleText");
  tvDoc_Close(kScheduleSlot);
  // Applied after the text's values, so a remote switch can turn a feature off but cannot turn one
  // back on that the text disabled.
  if (ScheduleRemoteSwitch("DisableClans")) n.clanDisabled = 1;
  if (ScheduleRemoteSwitch("DisableChatForClans")) n.chatDisabled = 1;
  if (n.chatDisabled) {
    SetMatchClanChatFlag(0);
    UpdateClanUnreadBadge();
  }
}

void ScheduleAllowedCallTypes() {
  if (!ScheduleOpen(254, false)) return;
  int32_t* flags = tvSchedule.allowedCallTypes;
  // Cleared only once the text has opened, so an absent or broken text keeps the flags of the last
  // good one.
  std::fill(flags, flags + kAllowedCallTypes, 0);
  ScheduleSkips skips{"call types"};
  for (int32_t e = ScheduleFirst(ScheduleList("AllowedApiTypes")); e >= 0; e = ScheduleNext(e)) {
    int32_t type = tvDoc_GetInt(kScheduleSlot, e);
    // Type 0 is valid here, unlike the table ids above; the accepted range is 0 to 19.
    if (type < 0 || type >= kAllowedCallTypes) {
      ++skips.count;
      continue;
    }
    flags[type] = 1;
  }
  tvDoc_Close(kScheduleSlot);
}

// The time left until a notice ends, rounded up to five minutes; 0 when it has ended.
int32_t NoticeTimeLeft(int32_t end) {
  int64_t r = static_cast<int64_t>(end) - GetServerTime();
  if (r <= 0) return 0;
  // 1 second left gives 300, 300 stays 300 and 301 gives 600. The cap, 2147483400, is the largest
  // multiple of 300 that fits 32 bits.
  return static_cast<int32_t>(std::min<int64_t>((r + 299) / 300 * 300, INT32_MAX / 300 * 300));
}

// The notice text with the time left as its one argument (a game text, so through the
// checked formatter), else the fallback text; false when neither applies.
bool NoticeText(std::span<char> out, int32_t end, int32_t text, int32_t fallback) {
  int32_t left = NoticeTimeLeft(end);
  // The timed text needs both time left and a text id above 0.
  if (left > 0 && text > 0) {
    tvStr_Format(out, tvGameText(text), FormatDurationText(left, 1));
    return true;
  }
  // The fallback also returns false, so a caller that needs to know whether it was used must check
  // the fallback id itself.
  tvStr_SafeCopy(out, fallback > 0 ? tvGameText(fallback) : "");
  return false;
}

}  // namespace

void ParseTournamentSchedule() {
  ScheduleStartTimes();
  ScheduleChannelModes();
  ScheduleBundleWindows();
  ScheduleTourContentTimes();
  ScheduleRoundDurations();
  ScheduleNotices();
  float late = 0;
  // Global 253 takes the value of setting 31 when it is present but zero or negative; a positive
  // value is kept.
  if (tvGlobalValue_Count() > 253 && tvGlobalValue_Find(253, &late) && late <= 0) tvGlobalValue_Set(253, tvSetting(31));
  ScheduleAllowedCallTypes();
}

// The title follows the text chosen: the timed text takes chatTitleText, the fallback its own
// title, and an empty notice the default.
void ShowChatNoticePopup() {
  const ServiceNotices& n = tvServiceNotices;
  ServiceNoticePopup& p = tvServiceNoticePopup;
  std::span<char> text(p.text);
  int32_t title;
  if (NoticeText(text, n.chatNoticeEnd, n.chatNoticeText, n.chatFallbackText))
    title = n.chatTitleText;
  else
    title = n.chatFallbackText > 0 ? n.chatFallbackTitleText : kServiceNoticeDefaultTitle;
  // A title id of 0 or below, as when the text names none, also ends as the default. The pop-up is
  // only marked as pending here, whereas ShowClanNoticePopup requests it directly.
  p.title = title > 0 ? title : kServiceNoticeDefaultTitle;
  p.pendingPopup = kServiceNoticePopupId;
}

const char* FormatClanNoticeText() {
  static char text[kServiceNoticeTextBytes];
  const ServiceNotices& n = tvServiceNotices;
  // The result can be ignored because the buffer is filled in either case, with an empty string at
  // the least.
  NoticeText(std::span<char>(text), n.clanNoticeEnd, n.clanNoticeText, n.clanFallbackText);
  return text;
}

void ShowClanNoticePopup() {
  constexpr int32_t kClanNoticeTitle = 290;
  ServiceNoticePopup& p = tvServiceNoticePopup;
  const char* text = FormatClanNoticeText();
  // Shares its text buffer with the chat notice, so whichever is shown last owns the text and
  // title.
  if (std::strcmp(p.text, text) != 0) tvStr_SafeCopy(std::span<char>(p.text), text);
  p.title = kClanNoticeTitle;
  stateblock::RequestPopup(kServiceNoticePopupId);
}

// Drops the modes, call flags and notices, but leaves what was already written into the tour and
// payment tables.
void tvSchedule_Reset() {
  tvSchedule = TournamentSchedule{};
  tvServiceNotices = {};
  tvServiceNoticePopup = {};
}
