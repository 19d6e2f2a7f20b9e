/*
 * Keeps the two tables of function pointers through which the match states call the backend and
 * the content download. Both start as neutral functions, and an install fills them member by
 * member, putting the neutral function wherever the given pointer is null. Callers can therefore
 * call through a table at any time without a null check.
 */
#include "game/match/matchdoor.h"

#include <cstdio>

namespace {

void NoRaise(int32_t, int32_t, int32_t, int32_t) {}
int32_t NoCall() { return 0; }
// 0 reads as neither no answer (below 0) nor answered (200).
int32_t NoStatus(int32_t) { return 0; }
const char* NoError(int32_t) { return ""; }
void Nothing() {}
int32_t UnknownAchievement(int32_t) { return -1; }
void NoUnlock(int32_t) {}
void NoTimeOut(int32_t, int32_t, int32_t) {}
void NoEvent(int32_t, const char*, const char*) {}
int32_t NotDone() { return 0; }

// Filled by position, so the order must follow the struct's fields; validationCall and
// tutorialDone share a signature, and swapping such a pair would still compile.
constexpr MatchBackendDoor kNeutral{NoRaise, NoCall, NoStatus, NoError, Nothing, Nothing, Nothing, UnknownAchievement,
                                    NoUnlock, NoTimeOut, NoEvent, NotDone, Nothing};
MatchBackendDoor g_door = kNeutral;

template <typename F>
void Take(F& slot, F given, F neutral) {
  slot = given ? given : neutral;
}

}  // namespace

// Replaces the whole table: a member left null returns to neutral instead of keeping its earlier
// function. A field added to the struct needs its own line here, or its installed function is
// never used.
void tvMatch_SetBackendDoor(const MatchBackendDoor& door) {
  Take(g_door.raiseGoldenShot, door.raiseGoldenShot, kNeutral.raiseGoldenShot);
  Take(g_door.validationCall, door.validationCall, kNeutral.validationCall);
  Take(g_door.callStatus, door.callStatus, kNeutral.callStatus);
  Take(g_door.callError, door.callError, kNeutral.callError);
  Take(g_door.releaseGoldenShot, door.releaseGoldenShot, kNeutral.releaseGoldenShot);
  Take(g_door.requestUserProperties, door.requestUserProperties, kNeutral.requestUserProperties);
  Take(g_door.sendGoldenShotWind, door.sendGoldenShotWind, kNeutral.sendGoldenShotWind);
  Take(g_door.achievementStatus, door.achievementStatus, kNeutral.achievementStatus);
  Take(g_door.unlockAchievement, door.unlockAchievement, kNeutral.unlockAchievement);
  Take(g_door.timeOutValidation, door.timeOutValidation, kNeutral.timeOutValidation);
  Take(g_door.sendAnalyticsEvent, door.sendAnalyticsEvent, kNeutral.sendAnalyticsEvent);
  Take(g_door.tutorialDone, door.tutorialDone, kNeutral.tutorialDone);
  Take(g_door.rememberRanks, door.rememberRanks, kNeutral.rememberRanks);
}

const MatchBackendDoor& tvMatch_BackendDoor() { return g_door; }

void tvMatch_SendTutorialEvent(int32_t stage) {
  // Built from the stage number alone: no outside text enters it.
  char data[80];
  // Stage 13 gives {"stage":13,"complete":false,"order":13.0}; the ".0" is literal text after an
  // integer. Two 11-character numbers make 60 characters, which fits the buffer.
  std::snprintf(data, sizeof data, "{\"stage\":%d,\"complete\":false,\"order\":%d.0}", static_cast<int>(stage),
                static_cast<int>(stage));
  g_door.sendAnalyticsEvent(-3, "desc", data);
}

namespace {

int32_t NothingPending() { return 0; }
// A 0 here would report packs as missing while no download stands behind the door to fetch them.
int32_t Present(int32_t) { return 1; }
void NoPack(int32_t) {}

constexpr MatchContentDoor kNoContent{NothingPending, Present, NothingPending, NoPack, Nothing, Nothing, NoPack};
MatchContentDoor g_content = kNoContent;

}  // namespace

void tvMatch_SetContentDoor(const MatchContentDoor& door) {
  Take(g_content.pollUserData, door.pollUserData, kNoContent.pollUserData);
  Take(g_content.bundlePresent, door.bundlePresent, kNoContent.bundlePresent);
  Take(g_content.queuedBundles, door.queuedBundles, kNoContent.queuedBundles);
  Take(g_content.queueBundle, door.queueBundle, kNoContent.queueBundle);
  Take(g_content.reportDownloadStart, door.reportDownloadStart, kNoContent.reportDownloadStart);
  Take(g_content.completeDownload, door.completeDownload, kNoContent.completeDownload);
  Take(g_content.failDownload, door.failDownload, kNoContent.failDownload);
}

// Refers to the live table, so a kept reference sees a later install.
const MatchContentDoor& tvMatch_ContentDoor() { return g_content; }
