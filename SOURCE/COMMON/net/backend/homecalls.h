#pragma once
#include <cstdint>

#include "game/data/clanbadge.h"  // ShowUserClanIcon

// Calls of the home screens' subsystems (leaderboards, rewards, coin requests, clans,
// local notifications, promoted purchases, account recovery) that the
// post-login loading makes. Besides the local notifications, least forms until those
// subsystems come: each keeps what it is handed and does the neutral thing.

struct HandlerDecl;

struct HomeCallRecords {
  int32_t recoveryCallId;         // Analytics/SwitchWorld of the account-recovery poller
  int32_t friendsCopied;          // CopyFacebookFriends' copied flag
  int32_t notificationCalls;      // callers' ScheduleLocalNotification calls since the reset
};
extern HomeCallRecords tvHomeCalls;
void tvHomeCalls_Reset();

// Cancel 1 cancels, 0 schedules the local notification of a kind: 1 (won chests waiting),
// 2 and 3 (free and pin chests), 11-29 (a chest of type kind - 10 unlocked), 31-35 (the
// settings' reminders), 36-40 (the league's end), 48-52 (the server's events). Any other
// kind does nothing. Slot 794: callers below the backend write the kind and the cancel flag
// into words 0 and 1 of its block and run the slot.
constexpr int32_t kScheduleLocalNotificationId = 794;
enum ScheduleLocalNotificationWord : int32_t { kNotifyKindWord = 0, kNotifyCancelWord = 1, kNotifyWords = 2 };
void ScheduleLocalNotification(int32_t kind, int32_t cancel);
const HandlerDecl* LocalNotification_Decls(int32_t* count);
// 1 when the promoted product's offer was activated now, 0 when it was before, -1 when
// nothing was opened.
int32_t HandlePromotedPurchase();
// The user's tournament-type slots: the list shrunk to its first slot (an empty one when
// there was none), and the first enabled tournament type of the schedule whose slot holds
// an entry (its type id; -1: none).
void ShrinkUserTournamentSlots();
int32_t FindTournamentPopupEntry();

// The platform code the front end's choices follow (1 this platform, 2 and 4 others): the
// engine keeps none, so the backend and the screens share this one.
constexpr int32_t kFrontEndPlatformCode = 1;
// Sends the attribution token that a host setting holds: key's, or on platform code 2
// otherPlatformKey's when given. An empty token (the default) sends nothing.
void TrackAttributionToken(const char* key, const char* otherPlatformKey = nullptr);

// ---- The home screen's calls ----
// Starts a golden-shot match: sends User/GetGoldenShotHole (shot type 0 sent as 2) and sets
// up the match records, then switches to the golden-shot match 2136. Slot 1127: callers
// below the backend write the shot type and difficulty into words 0 and 1 of its block
// and run the slot.
constexpr int32_t kRequestGoldenShotHoleId = 1127;
void RequestGoldenShotHole(int32_t shotType, int32_t difficulty);
struct HandlerDecl;
const HandlerDecl* GoldenShotHole_Decls(int32_t* count);
// The special offer to show now (slot 515): a bundle id, 0 none.
int32_t ActivateSpecialOffers();
// Opens the support desk's FAQ (slot 833): a section, a single FAQ (single 1), or all of
// them (faqId below 1), with the player's tags.
void OpenSupportFaq(int32_t faqId, const char* faqName, int32_t single);
