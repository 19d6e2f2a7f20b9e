#pragma once
#include <cstdint>

// What the match states ask of the backend, which sits above the game: net/backend installs
// the door in tvApp_InitSystems. Until it does nothing is pending and nothing is sent.
struct MatchBackendDoor {
  // Raises the golden-shot validation request with these members; the pump sends it.
  void (*raiseGoldenShot)(int32_t shotType, int32_t holeId, int32_t pointsWon, int32_t difficulty);
  // The validation call of the request in flight, 0 none.
  int32_t (*validationCall)();
  // A call's status (below 0: no answer, 200: answered) and the server's error text ("" none).
  int32_t (*callStatus)(int32_t call);
  const char* (*callError)(int32_t call);
  // Releases the request's calls and forgets them.
  void (*releaseGoldenShot)();
  void (*requestUserProperties)();
  // Sends User/GetGoldenShotWind and hands its call to the wind poller (910).
  void (*sendGoldenShotWind)();
  // The Status of one of the user's achievements (-1 unknown) and the unlock call.
  int32_t (*achievementStatus)(int32_t achievement);
  void (*unlockAchievement)(int32_t achievement);
  // A timed-out attempt: User/ValidateGoldenShot with no points, its call the request's
  // validation call.
  void (*timeOutValidation)(int32_t shotType, int32_t holeId, int32_t difficulty);
  // Sends an analytics event (code, description, the data's JSON object).
  void (*sendAnalyticsEvent)(int32_t code, const char* description, const char* dataJson);
  // The client data's tutorial-done flag ("FTUEDone").
  int32_t (*tutorialDone)();
  // A match ended: the user's ranks before it are kept for the rank screens and the boards
  // are asked again.
  void (*rememberRanks)();
};

void tvMatch_SetBackendDoor(const MatchBackendDoor& door);
// The installed door; every member callable (the neutral ones until installed).
const MatchBackendDoor& tvMatch_BackendDoor();

// The match's tutorial analytics event of this stage (13: the hole loaded, 14: the first
// shot flies, 15: the first realtime game completed), through the door.
void tvMatch_SendTutorialEvent(int32_t stage);

// The road into a hole asks the backend for the user data's golden-shot holes and for the
// content packs the hole's course needs: net/backend installs this door in
// tvApp_InitSystems. Until it does no reply is pending, every pack counts as present and
// nothing is queued.
struct MatchContentDoor {
  // Polls the user-data reply; nonzero while a request is still pending.
  int32_t (*pollUserData)();
  // The pack is owned or the running download already asks for it.
  int32_t (*bundlePresent)(int32_t pack);
  // Packs the running download asks for.
  int32_t (*queuedBundles)();
  // Marks the pack wanted, queues it and starts the download.
  void (*queueBundle)(int32_t pack);
  // The running download's progress report, its completion and its failure.
  void (*reportDownloadStart)();
  void (*completeDownload)();
  void (*failDownload)(int32_t errorCode);
};

void tvMatch_SetContentDoor(const MatchContentDoor& door);
const MatchContentDoor& tvMatch_ContentDoor();
