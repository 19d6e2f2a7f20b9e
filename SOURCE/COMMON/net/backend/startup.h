#pragma once
#include <cstdint>

// The start-up and login flow: the main state and its start-up states, identity and
// login, the loading after the login, the start-up texts and the language. Everything
// runs on the main thread, as handlers of the game's catalogue.

// ---- Object ids ----
enum StartupStateId : int32_t {
  kStateMain = 1001,
  kStateLoadingScreen = 1002,
  kStateStartupChecks = 1003,
  kShowEventLoadingBackground = 1005,
  kStateIdentitySource = 1006,
  kStateLoadingGroup = 1007,
  kStateLogin = 1008,
  kStateAfterLogin = 1009,
  kSelectGameLanguageId = 1011,
  kSendLoginId = 1012,
  kShowLanguageLogoId = 1013,
  kStatePostLoginLoad = 1014,
  kShowDiskSpaceFailureId = 1015,
  kShowMainDataFailureId = 1016,
  kHandlePromotedPurchaseId = 1017,
  kCollectActiveBundlePacksId = 1018,
  kRequestMainDataFileId = 1019,
  kCheckGameDataLoadedId = 1020,
  kSendFriendsPlayingNotificationId = 1021,
  kStateNewPlayer = 1022,
  kSendFirstTimeLoginId = 1023,
  kStateContentDownload = 1024,
  kTidyUpNotificationsId = 1025,
  kStateLoadingFadeOut = 1026,
  kStateDebugLogin = 1027,
  kStateConnectionLost = 1028,
  kStateReconnect = 1029,
  kStateActivityStatus = 1030,
  kStateMatchNetwork = 1031,
  kStateRunChildren1032 = 1032,
  kStateDebugCameraRecord = 1033,
  kStateTutorialLogin = 1034,
  kStateHudHold = 1035,
  kStateFirstMatchStart = 1036,
  kStateHome = 1118,
};

// Shared words of the flow's state blocks.
constexpr int32_t kAlertShownWord = 15;          // of 1007
constexpr int32_t kUserIdWord = 12;              // of 1008: the user id text, 256 bytes
constexpr int32_t kUserIdBytes = 256;
constexpr int32_t kFacebookIdWord = 76;          // of 1008: the Facebook id text, 256 bytes
constexpr int32_t kFacebookIdBytes = 256;
constexpr int32_t kGatewayModeWord = 13;         // of 1006: the second channel goes through the gateway
constexpr int32_t kNewPlayerStageWord = 10;      // of 1022
constexpr int32_t kTutorialLoginStageWord = 12;  // of 1034
constexpr int32_t kPostLoginFirstLoadWord = 15;  // of 1014
constexpr int32_t kLoadingBarId = 38064;         // word 4: the loading progress
constexpr int32_t kLoadingProgressWord = 4;
constexpr int32_t kFrontEndClanChatCountdownWord = 14;  // of 1114

// ---- Shared values of the flow (the state blocks above, read through checked lookups;
// neutral values when a block is not laid out, as in tests without the definition) ----
int32_t Startup_AlertShown();
void Startup_SetAlertShown();
// The user id text ("0" before a login) and the Facebook id text; never null.
const char* Startup_UserId();
void Startup_SetUserId(const char* text);  // cut to its field with a log line
const char* Startup_FacebookId();
void Startup_SetFacebookId(const char* text);
void Startup_SetLoadingProgress(float progress);
// Asks the frame step to tear the game down and start again from the root state.
void Startup_Restart();
// Minutes of maintenance left, shown rounded up to a minute and then to a multiple of 5.
int32_t Startup_MaintenanceMinutes(int32_t remainingSeconds);
// A numbered failure alert of the flow: hides the splash, shows title and message (start-up
// texts; the message followed by the number, e.g. " (#103)"), button S 4, sets the alert-shown
// flag, and reports report (when not null) with code to the remote log.
void Startup_ShowFailure(int32_t titleText, int32_t messageText, const char* number, const char* report,
                         int32_t code);
// A notice alert without a number: title and button as above, message as given.
void Startup_ShowNotice(int32_t titleText, const char* message);
// Failure alert with the updater's code reported as "CDN failed on loading %i" (70).
void Startup_ShowFailureCode(int32_t titleText, int32_t messageText, const char* number, int32_t updaterCode);
// Sizes the image object to cover the screen keeping its texture's aspect.
void FitImageToScreen(int32_t object);
// Cancels, once per installation, the local notifications listed in "xml/tidyup.xml".
void TidyUpNotifications();

// ---- Start-up texts, language and text helpers ----
void LoadStartupTexts();
int32_t GetStartupTextLanguage();
const char* GetStartupText(int32_t index);  // never null
void SetObjectStartupText(int32_t objectId, int32_t index);
void SelectGameLanguage();
void ShowLanguageLogo();
// The game-text name key of a game language index ("Name", "NameFR", ...).
const char* GameTextNameKey(int32_t languageIndex);
const char* FormatOrdinal(int32_t n);
void TruncateTextChars(char* text, int32_t count);
// capacity: the destination's size; nothing changes (log line) when the result does not fit it
// or 256 bytes.
void InsertTextAt(char* text, int32_t capacity, const char* insert, int32_t position);
int32_t CountTextChars(const char* text);
int32_t IsBlankText(const char* text);
void ParseVec3Text(float* record, const char* text);

// ---- Identity and login ----
void SendLogin(int32_t preDownload);
void SendFirstTimeLogin(int32_t mode);
const char* Startup_ReferUrl();
const char* Startup_AppUrl();
// Reads a login reply (the "data" object's text): isNew, the user id text from "CognitoId"
// (an id longer than its field counts as none) and the user's name. Uses document slot 0 and
// closes it. 1 when the reply named a usable identity (3 characters or more).
int32_t Startup_ReadLoginReply(const char* reply);
// Forgets the login's texts and the identity call (restart).
void Startup_ResetLogin();

// ---- Post-login loading ----
// The host's "engine.tutorial_skip" (a switch that nothing in the game sets): the player,
// new or returning, goes past the tutorial to the menus.
bool Startup_TutorialSkip();
void RequestMainDataFile();
void ShowMainDataFailure();
void ShowDiskSpaceFailure();
int32_t CheckGameDataLoaded();
void CollectActiveBundlePacks();
void SendFriendsPlayingNotification();
void PollCustomBundleReply();
// The bundles of a customisation group on offer, kept by CollectActiveBundlePacks (the
// block of object 1018: 20 bundle indexes, their count, the group id).
constexpr int32_t kCustomBundleMax = 20;
struct CustomBundleList {
  int32_t indexes[kCustomBundleMax];
  int32_t count;
  int32_t group;
};
static_assert(sizeof(CustomBundleList) == 22 * 4);
extern CustomBundleList tvCustomBundles;
// The pending customisation call that PollCustomBundleReply waits for (object 947); 0 none.
extern int32_t tvCustomBundleCallId;
constexpr int32_t kSpecialOfferPopupId = 1865;
constexpr int32_t kSpecialOfferShownWord = 27;
// The level a league's result gives: rank of members in a division of level with its
// promotion, double-promotion and relegation percentages.
int32_t LeagueExpectedLevel(int32_t rank, int32_t members, int32_t level, float promotion, float doublePromotion,
                            float relegation);
// 1 when the previous league's result is due to be shown.
int32_t IsLeagueResultDue();
// Chooses the content packs of this start, marks them wanted and starts their download;
// returns the download kind.
int32_t SelectContentPacks(int32_t leagueResultDue);
// The stored "bundles" list (at most 170 numbers) into the owned-pack and wanted lists, each
// marked wanted for the content updater.
void LoadStoredBundles();
// StateNewPlayer's stages 2 to 5 (the first-time data loading); advances *stage.
void RunFirstTimeLoading(int32_t* stage);
// StateTutorialLogin's set-up once its login succeeded.
void RunTutorialLoginSetUp();
// The analytics event of a start-up stage (2, 3 or 4; tutorial: the tutorial form of 3).
void SendStartupAnalyticsEvent(int32_t stage, int32_t tutorial);

// The flow's handler declarations, one list per file, gathered by tvBackend_StateDecls.
struct HandlerDecl;
const HandlerDecl* Startup_MainStateDecls(int32_t* count);
const HandlerDecl* Startup_LoginDecls(int32_t* count);
const HandlerDecl* Startup_PostLoginDecls(int32_t* count);
const HandlerDecl* Startup_TextDecls(int32_t* count);
