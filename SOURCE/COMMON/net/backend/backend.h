#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/net.h"
#include "engine/str.h"
#include "game/data/user.h"
#include "gui/env.h"

// Backend service client: the call queue and its batches, the request channels and
// their workers, the request pump, the server environments, the client data object and
// the user record with its reply pollers. Everything but the workers runs on the main
// thread.

// ---- Call queue and batches ----

constexpr int32_t kCallSlots = 1000;
constexpr int32_t kCallDataBytes = 8192;
constexpr int32_t kCallDataMax = 8064;     // longest data text a call may carry
constexpr int32_t kServiceNameMax = 2048;  // longest service name
constexpr int32_t kBatchBytes = 8192;
constexpr int32_t kBatchQueueSize = 64;
constexpr int32_t kCallsPerBatch = 10;
constexpr int32_t kServiceErrorMax = 1250;

struct CallSlotEntry {
  int32_t status;     // 0 pending, 200 answered, -1 failed unanswered, else the server's code
  char* reply;        // block-table text of the "data" object, kept only with wantReply
  int32_t wantReply;  // 1: keep the reply and count a 700 answer as a failed call
};
struct CallSlotTable {
  CallSlotEntry slots[kCallSlots];
};

struct ServiceError {
  char message[kServiceErrorMax + 1];
  int32_t callId;  // 0 for a request-level error
  int32_t code;
};

struct ServerUpdate {
  int32_t NumCalls;
  int32_t InFlight;
  int32_t WaitCounter;
  char* ReplyText;
  char OpenBatch[kBatchBytes];
  int32_t NumMessages;
  char* BatchQueue[kBatchQueueSize];
  int32_t FailedCalls;
  int32_t Halted;
  int32_t GiveUpPasses;
  ServiceError Error;
  int32_t ExporterTimestamp;
  int32_t GlobalTimestamp;
};

struct ArchiveRequestState {
  int32_t pending;
  int32_t inFlight;
};
struct GoldenShotRequestState {
  int32_t pending;
  int32_t inFlight;
  int32_t ShotType, HoleId, PointsWon, Difficulty;
  int32_t validationId;  // the calls of the request in flight
  int32_t windId;
};

// The client's records; zeroed by tvBackend_Reset except the last issued id (1).
struct BackendRecord {
  int32_t lastCallId;
  CallSlotTable callSlots;
  char CallDataBuffer[kCallDataBytes];
  ServerUpdate server;
  ArchiveRequestState archive;
  GoldenShotRequestState golden;
  int32_t pendingGlobalCall;
};
extern BackendRecord tvBackend;

// Frees every text the client holds and sets the records to their start values.
void tvBackend_Reset();

int32_t SendServiceCall(const char* group, const char* method, int32_t keepData, int32_t wantReply);
int32_t QueueServiceCall(const char* service, const char* data, int32_t wantReply);
void AppendCallToBatch(const char* callText);
int32_t CloseCallBatch();
void FailSentBatch();
int32_t GetCallStatus(int32_t id);
const char* GetCallReply(int32_t id);
void ReleaseCallSlot(int32_t id);
// A call that no one will poll: its reply text goes now and one still to come is not
// kept (nor is a 700 answer to it counted as a failed call).
void DropServiceCall(int32_t id);
// True when SendServiceCall's id is a call on its way (pending); false for a refused call
// (-1) and for one that a full send queue dropped, whose status is -1 at once. A dropped
// call's slot is released.
bool tvBackend_CallQueued(int32_t id);
void ClearOpenBatchText();
// Writes the members of the next call's data object from a constant format; outside
// texts go through tvStr_JsonEscape first. False (buffer emptied) when they do not fit.
bool SetCallData(const char* format, ...) TV_PRINTF(1, 2);
// A text escaped for the inside of a JSON string, whole (null counts as ""): the form an
// outside text takes in SetCallData's %s.
std::string tvBackend_JsonEscaped(const char* text);

// ---- Request channels ----

constexpr uint32_t kBodyStartBytes = 32u * 1024u;
constexpr uint32_t kBodyMaxBytes = 1024u * 1024u;
constexpr uint32_t kInflateStartBytes = 128u * 1024u;
constexpr uint32_t kInflateMaxBytes = 4u * 1024u * 1024u;
constexpr uint32_t kFetchMaxBytes = 2u * 1024u * 1024u;

extern WebRequest tvMainChannel;
extern WebRequest tvSecondChannel;

void InitWebRequest(WebRequest* channel, int32_t skipPrefix);
// Gives the channel's buffers back (tests, shutdown); waits while the worker posts.
void FreeWebRequest(WebRequest* channel);
// Refuses (log line, nothing changed) a URL that is not https, or http to 127.0.0.1
// without the setting that allows it.
bool SetRequestBaseUrl(WebRequest* channel, const char* url);
void SetRequestPath(WebRequest* channel, const char* path);
void RebaseRequestUrl(WebRequest* channel);
void SelectSecondChannelBase(int32_t useGateway);
void SetRequestPacked(WebRequest* channel, int32_t flag);
void StartWebRequest(WebRequest* channel, const char* text);
int32_t PollWebRequest(WebRequest* channel);
char* TakeWebReply(WebRequest* channel);
void ScrambleBody(const WebRequest* channel, uint8_t* dest, const uint8_t* src, int64_t length);
// The worker's body for one channel; ends when tvBackend_StopWorkers asks.
void WebRequestThread(void* channel);
void StartWebThreads();
// Ends the workers started by StartWebThreads and waits for them (tests, shutdown).
void tvBackend_StopWorkers();
// Loads the scrambling key from the settings ("backend.scramble_key") into both channels.
void tvBackend_LoadKey();
// The engine's address rule (tvNet_UrlAllowed): https, or http to 127.0.0.1 when the
// setting "backend.allow_loopback_http" is 1.
bool tvBackend_UrlAllowed(const char* url);

// File fetch: 0 idle, 1 requested, 2 fetching, 3 data ready, 4 failed.
enum FileFetchState : int32_t { kFetchIdle = 0, kFetchRequested = 1, kFetchRunning = 2, kFetchReady = 3, kFetchFailed = 4 };
void StartFileFetch(const char* url);
int32_t GetFileFetchState();
// The data block (its length + 1 bytes, NUL at the end), state back to 0; null unless
// the state is 3 (at 4 the state goes back to 0 too).
void* TakeFetchedFile(int64_t* length = nullptr);
void FileFetchThread(void* argument);

// ---- Request pump ----

int32_t PumpServerRequests();
void LowerRequestFailureCount();
void SendArchiveRequest();
// Sends the raised golden-shot request: the validation with the shot's flight and the wind
// call in one batch. A request it cannot build (no blocks, too long) fails both calls
// (status -1) and leaves the channel free, so the queue goes on.
void SendGoldenShotRequest();
// Installs the backend's side of the match states' door (game/match/matchdoor.h); at start-up.
void tvBackend_InstallMatchDoor();
void PollGlobalDataReply();
void ReloadGlobalData();
void ParseServerMessages(int32_t docSlot, int32_t root);
// The user id sent with every batch (login flow); bounded, never cut. The session sent
// beside it is the user record's (tvUser.sessionId) as the batch goes.
bool SetBackendUserId(const char* userId);
// Builds the envelope around the batch text; its length, or -1 when it does not fit.
int32_t FormatBatchEnvelope(char* dest, int32_t capacity, const char* batch);
// Reads a reply text (a copy is parsed) into the call slots as the pump does after a
// successful request; returns the pump's result. fullPass: the reply was read to its end
// (the pass goes on with its last step).
int32_t HandleServiceReply(const char* text, bool* fullPass = nullptr);

// ---- Server environments ----

constexpr int32_t kMaxEnvironments = 10;
// Indexes the table: the nine environments with their thirteen tags, values from the
// settings "backend.env.NAME.TAG" (empty when not set).
void BuildEnvironmentIndex();
// Indexes the given lines instead (tests); at most 10 environments are kept.
void tvBackend_SetEnvironmentLines(const char* const* lines, int32_t count);
// Installs the backend's side of the environment command (gui/env.h); at start-up.
void tvBackend_InstallEnvDoor();
// The match's content door (game/match/matchdoor.h): user-data polls and content packs.
void tvBackend_InstallMatchContentDoor();
int32_t FindEnvironment(const char* name);
// The tag's value ("<WEBG>") of the named environment into dest; empty when missing.
void GetEnvironmentValue(const char* name, const char* tag, char* dest, int32_t capacity);
bool SelectEnvironment(const char* name);
int32_t SelectedEnvironmentIndex();
void SetEnvironmentValue(const char* tag, const char* value);
void SetEnvironmentUrl(const char* name, const char* value);
void ApplyEnvironmentOverrides();
// The copied buffer of a tag named without brackets ("WEBG", "PADD", ...); "" when none.
const char* EnvironmentBuffer(const char* tag);

// ---- Analytics, client data, packs ----

struct ActiveBundle {
  int32_t bundleId, bundleTimeStamp, state;
};
constexpr int32_t kMaxActiveBundles = 64;
constexpr int32_t kMaxTours = 20;
// Channels whose last shown tournament round result the client data keeps.
constexpr int32_t kMaxTourResultChannels = 16;
struct ClientData {
  DynString Lang;
  int32_t ftueStage, ftueStageBox, ftueStageBoosts, sfx, leagueInterval, leagueRankPrevious;
  int32_t day2ret, day7ret, FTUEDone;
  DynString tourUnlocksPurchased;
  int32_t tourLastRound[kMaxTours];
  int32_t firstPurchase, pastMedal, newestOfferSeen, spr, GAdA, MaxBagLoad;
  ActiveBundle ActiveBundles[kMaxActiveBundles];
  int32_t activeBundleCount;
  int32_t giftHubVisited, ballGiftsNotifSeen, clubsUpgraded, CSATDue, CSATDueUpdate, lastBuildVersion;
  int32_t inv5Friends, renameAutomatedFlow, SCI, tFMB;
  float clanGB;
  int32_t lastCM, seenMGT, CusMSent, ClnLI, ClnIV, kickAt, sCD, dASR, rFavsV, bbSt, bbEp, rulesNotifTourId;
  // Per tournament channel, the StartedAt of the last round whose result was shown.
  int32_t tourResultShown[kMaxTourResultChannels];
};
extern ClientData tvClientData;
void tvClientData_Reset();

// Analytics switch (the engine's game-wide float); on by default.
extern float tvAnalyticsEnabled;
void SendAnalyticsEvent(int32_t eventCode, const char* description, const char* dataJson);
// False (with a log line) when the escaped object does not fit the data limit.
bool SaveClientData();
void LoadClientData(const char* text);
int32_t AddActiveBundle(int32_t bundleId, int32_t timeStamp);
void RequestUserProperties();
void SendSelectClubSet(int32_t clubSetIndex, int32_t bagIndex);
// "User"/"SelectBag" for bag number `bagId` (index + 1); the equipment poller takes the
// reply. Not sent (log line) while the pending equipment calls are full.
void SendSelectBag(int32_t bagId);
int32_t FindFriendIndex(const char* userId);

// Content-pack downloads. The packs asked of the updater (the wanted list) are the running
// download's; its completion adds them to the owned list.
constexpr int32_t kMaxOwnedBundles = 170;
constexpr int32_t kMaxWantedBundles = 171;
struct BundleDownloadRecords {
  int32_t packCount;  // the running download's packs: those asked of the updater this session
  int32_t packIds[kMaxWantedBundles];
  int32_t reportPending;
  float downloadSizeMb;
  int32_t startTime, downloadType, updatingExistingPackages;
  int32_t ownedCount;
  int32_t owned[kMaxOwnedBundles];  // saved under the stored setting "bundles"
};
extern BundleDownloadRecords tvBundleDownload;
void LoadOwnedBundles();
// The owned list holds the pack.
bool BundleOwned(int32_t pack);
// The running download already asks for the pack.
bool BundleRequested(int32_t pack);
// Marks a pack wanted for the updater and appends it to the running download's packs while
// they have room.
void WantBundle(int32_t pack);
// A download of packs runs (it has asked the updater for some).
inline bool BundleDownloadRunning() { return tvBundleDownload.packCount > 0; }
// The packs of a tour's courses to fetch: those not owned, all of them when the tour changed
// since its local copy; each once, a pack outside the manifests' range 1-255 left out with
// a log line.
struct TourRow;
std::vector<int32_t> TourMissingPacks(const TourRow& tour, bool changed);
void StartBundleDownload(int32_t downloadType, int32_t updatingExistingPackages);
void ReportBundleDownloadStart();
void CompleteBundleDownload();
void FailBundleDownload(int32_t errorCode);
void ReportBundleDownloadFailure(int32_t errorCode);

// ---- User record ----
// The record itself is game data (game/data/user.h); the backend fills it.

struct ShopClubCardOffer {
  int32_t rarityTypeId, priceTierId, price, offerId;
};

constexpr int32_t kMaxListRows = 4096;  // items past this in one reply list are dropped
// Zeroes the record; its lists are tracked main-pool blocks that the global reset frees.
void tvUser_Reset();

struct UserDataPollState {
  int32_t callId, wonBoxesWanted, changedBoxSlot, isNew, failed;
  int32_t collectableAchievements, accountCreatedAt, uncollectedLeaguePrizes, shopUpdatedAt;
  // User records applied so far: the login's reply opens the session before any is in.
  int32_t applied;
  // The call whose reply was read last (failed beside it): a sender that waits on its
  // call's user data knows it is in.
  int32_t lastCallId;
};
// Raised on every user data read, in a state word that the screens poll and clear.
constexpr int32_t kUserDataChangedObject = 1936, kUserDataChangedWord = 6;
// The collectable achievement counters (shown while there are any) and their numbers.
constexpr int32_t kAchievementCounterA = 7618, kAchievementCounterB = 29079;
constexpr int32_t kAchievementCounterTextA = 7621, kAchievementCounterTextB = 29082;
extern UserDataPollState tvUserPoll;

void PollUserDataReply();
int32_t ApplyUserData(int32_t userNode);
// The user node's "SessionId" (document slot 0) into tvUser.sessionId when present; one
// too long to keep whole is refused with a log line. The login reply's is taken at once,
// so that the batches after the login carry it.
void ApplyUserSession(int32_t userNode);
void ApplyOwnedEquipment(int32_t node);
void ApplyCustomizationModel(int32_t node);
// The customisation model of the last user data (null texts when none was loaded).
bool GetCustomizationModel(const char** modelKey, const char** order);
// Its duration in seconds (0 without a model, or while global 251 is negative).
int32_t GetCustomizationDuration();

// ---- Small account pollers ----

constexpr int32_t kPendingEquipmentCalls = 20;
struct AccountPollers {
  int32_t equipmentIds[kPendingEquipmentCalls];
  int32_t equipmentCount;
  int32_t upgradeResult, upgradeCallId, lastBoostedClub;
  int32_t dataFileCallId, dataFileKind, dataFileResult;
  int32_t historiesCallId, historiesFailed;
  int32_t shopCallId, shopFailed;
  ShopClubCardOffer offers[6];
  int32_t offerCount, thisDayEnds, shopChanged;
  int32_t spentCallId, spentFailed, spentAmount;
  int32_t refreshFlags;
};
extern AccountPollers tvPollers;
// False (with a log line) when 20 ids already wait.
bool AddPendingEquipmentCall(int32_t id);
void PollEquipmentSelectionReplies();
void PollClubUpgradeReply();
void PollDataFileReply();
void PollGameHistoriesReply();
void PollShopReply();
void PollTotalSpentReply();

// The reply pollers that the front-end state runs every update.
void tvBackend_RunFrontEndPollers();

// An engine restart: the call slots, the queue, the user record, the client data and the
// pollers start over, as after launch.
void tvBackend_OnRestart();

// ---- Main state ----

// What the loading state does on entry: the start-up hooks, the configuration tables, the
// "globals.txt" reload, the tournament lookup and schedule, then one log line of counts.
void tvBackend_LoadGameData();
// The login flow's states (the main state 1001) for the game's catalogue.
struct HandlerDecl;
const HandlerDecl* tvBackend_StateDecls(int32_t* count);
