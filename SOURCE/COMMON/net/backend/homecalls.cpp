// The home screens' calls made after the login (homecalls.h): the local notifications, and
// least forms of the others.
#include "net/backend/homecalls.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/plat.h"
#include "game/data/boxes.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/tournamentreminders.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"

#include <cmath>
#include <iterator>
#include <span>

HomeCallRecords tvHomeCalls;

void tvHomeCalls_Reset() { tvHomeCalls = {}; }

// Named: the backend's files are built as one unit.
namespace localnotify {
constexpr int32_t kChestsWaiting = 1, kFreeBox = 2, kPinChest = 3;
constexpr int32_t kFirstChestType = 11, kLastChestType = 29, kFirstSetting = 31, kLastSetting = 35;
constexpr int32_t kFirstLeague = 36, kLastLeague = 40, kFirstEvent = 48, kLastEvent = 52;
constexpr int32_t kChestsWaitingText = 141, kFreeBoxText = 139, kPinChestText = 138, kChestUnlockedText = 140;
constexpr int32_t kFirstSettingText = 793;
constexpr int32_t kChestsWaitingDelay = 300;
constexpr int32_t kFreeBoxGlobal = 19, kLeagueModeGlobal = 84, kEventStartGlobal = 161, kEventEndGlobal = 162,
                  kEventLengthGlobal = 253;

// The league reminders: text, then the target from the interval end by mode 1, 2 and 3,
// with the random spread taken off in modes 2 (600 s) and 3 (900 s).
struct LeagueReminder {
  int32_t text;
  int64_t offset[3];
};
constexpr LeagueReminder kLeagueReminders[5] = {
    {962, {3000, 79200, 518400}}, {966, {-600, -7200, -43200}},   {967, {-1200, -14400, -86400}},
    {972, {-300, -7200, -14400}}, {973, {-120, -1800, -3600}},
};
constexpr int32_t kLeagueSpread[3] = {0, 600, 900};

// The server's events: text and target.
struct EventReminder {
  int32_t text;
  int64_t before;  // seconds before the end (kinds 50-52: of id 162 + id 253)
};
constexpr EventReminder kEventReminders[5] = {{1451, 0}, {1452, 86400}, {1453, 604800}, {1454, 259200}, {1455, 86400}};

const HandlerDecl kLocalNotificationDecls[] = {
    tvHandler_Decl(kScheduleLocalNotificationId,
                   [](int32_t id, const void*) {
                     HandlerScope scope(id);
                     const int32_t* w = tvHandler_StateAtLeast(id, kNotifyWords);
                     if (w) ScheduleLocalNotification(w[kNotifyKindWord], w[kNotifyCancelWord]);
                   },
                   kNotifyWords * 4),
};

bool AnyChestWaiting() {
  for (const WonBoxSlot& slot : tvUser.wonBoxes)
    if (slot.boxId >= 1) return true;
  return false;
}

// A setting's seconds; 0 (nothing) for a value that is not a number or beyond reason.
int64_t SettingSeconds(int32_t id) {
  const float v = tvSetting(id);
  return std::isfinite(v) && std::fabs(v) < 9e15f ? static_cast<int64_t>(v) : 0;
}

// trunc(a + b) of two global values, in doubles as the times need.
int64_t GlobalSumSeconds(int32_t a, int32_t b) {
  double x = 0, y = 0;
  tvGlobalValue_FindExact(a, &x);
  tvGlobalValue_FindExact(b, &y);
  const double sum = std::trunc(x + y);
  return std::isfinite(sum) && std::fabs(sum) < 9e15 ? static_cast<int64_t>(sum) : 0;
}

int64_t LeagueIntervalEnds() {
  const LeaderboardPollState* board = PollerState<LeaderboardPollState>(kPollLeaderboardId);
  return board ? board->leagueIntervalEnds : 0;
}

void Run(int32_t kind, int32_t cancel);

// The text and the delay of a kind; false when the kind builds no text.
bool Build(int32_t kind, int32_t cancel, char (&text)[512], int64_t* delay) {
  const int64_t now = GetServerTime();
  auto copy = [&](int32_t id) { tvStr_SafeCopy(std::span<char>(text), tvGameText(id)); };
  if (kind == kChestsWaiting) {
    copy(kChestsWaitingText);
    *delay = cancel ? 10 : AnyChestWaiting() ? kChestsWaitingDelay : 0;
  } else if (kind == kFreeBox || kind == kPinChest) {
    copy(kind == kFreeBox ? kFreeBoxText : kPinChestText);
    const int64_t stamp = tvUser.freeBoxTimestamp;
    const int64_t target = kind == kFreeBox ? stamp + tvGlobalValue_Seconds(kFreeBoxGlobal) : tvUser.pinChestAvailableAt;
    *delay = stamp == 0 ? 0 : target - now;
  } else if (kind >= kFirstChestType && kind <= kLastChestType) {
    const BoxTypeRow* type = tvBox_Type(kind - 10);
    if (!type) return false;
    Run(kChestsWaiting, 1);
    FormatNotificationText(text, tvGameText(kChestUnlockedText), tvGameText(type->textId));
    *delay = type->unlockTimeSeconds;
  } else if (kind >= kFirstSetting && kind <= kLastSetting) {
    copy(kFirstSettingText + kind - kFirstSetting);
    *delay = SettingSeconds(kind - 30);
  } else if (kind >= kFirstLeague && kind <= kLastLeague) {
    const LeagueReminder& r = kLeagueReminders[kind - kFirstLeague];
    copy(r.text);
    float modeValue = 0;
    tvGlobalValue_Find(kLeagueModeGlobal, &modeValue);
    const int32_t mode = std::isfinite(modeValue) && std::fabs(modeValue) < 1e9f ? static_cast<int32_t>(modeValue) : 0;
    // Any other mode has no reminder: a target long past.
    int64_t target = 0;
    if (mode >= 1 && mode <= 3) {
      const int32_t spread = kLeagueSpread[mode - 1];
      target = LeagueIntervalEnds() + r.offset[mode - 1] - (spread > 0 ? tvCalc_RandomInt(spread) : 0);
    }
    *delay = target - now;
  } else if (kind >= kFirstEvent && kind <= kLastEvent) {
    const EventReminder& r = kEventReminders[kind - kFirstEvent];
    copy(r.text);
    int64_t target = 0;
    if (kind == kFirstEvent)
      target = tvGlobalValue_Seconds(kEventStartGlobal);
    else if (kind == kFirstEvent + 1)
      target = tvGlobalValue_Seconds(kEventEndGlobal) - r.before;
    else
      target = GlobalSumSeconds(kEventEndGlobal, kEventLengthGlobal) - r.before;
    *delay = target - now;
  } else {
    return false;
  }
  return true;
}

void Run(int32_t kind, int32_t cancel) {
  char text[512];
  text[0] = 0;
  int64_t delay = 0;
  if (Build(kind, cancel, text, &delay)) HandLocalNotification(text, delay, cancel);
}
}  // namespace localnotify

void ScheduleLocalNotification(int32_t kind, int32_t cancel) {
  HandlerScope scope(kScheduleLocalNotificationId);
  ++tvHomeCalls.notificationCalls;  // the callers' calls, not the chest kinds' own cancel
  localnotify::Run(kind, cancel);
}

const HandlerDecl* LocalNotification_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(localnotify::kLocalNotificationDecls));
  return localnotify::kLocalNotificationDecls;
}

int32_t HandlePromotedPurchase() { return -1; }

void ShrinkUserTournamentSlots() {
  void* kept = tvMem_ReallocTracked(tvMem_MainPool(), tvUser.tournamentTypes, sizeof(TournamentTypeSlot));
  if (!kept) return;  // the list stays as it was
  tvUser.tournamentTypes = static_cast<TournamentTypeSlot*>(kept);
  if (tvUser.tournamentTypeCount < 1) tvUser.tournamentTypes[0] = {-1, 0, -1, -1, -1, -1};
  tvUser.tournamentTypeCount = 1;
}

int32_t FindTournamentPopupEntry() {
  for (int32_t type = 1; type < tvTours.types.count; ++type) {
    const TournamentTypeRow* row = tvTours.types.Get(type);
    if (!row || row->enabled == 0) continue;
    const int32_t k = row->channel;  // the type's slot
    if (k >= 0 && k < tvUser.tournamentTypeCount && tvUser.tournamentTypes[k].entryIndex >= 0) return type;
  }
  return -1;
}

void TrackAttributionToken(const char* key, const char* otherPlatformKey) {
  char token[64] = {};
  Plat_GetSetting(kFrontEndPlatformCode == 2 && otherPlatformKey ? otherPlatformKey : key, token, sizeof token);
  if (token[0]) Plat_TrackAttributionEvent(token);
}
