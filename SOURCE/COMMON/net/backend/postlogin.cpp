// The loading after the login: the data files, the check that they are usable, and the
// one-time set-up of a logged-in player (StatePostLoginLoad, 1014); the same data-file
// stages for a new player and the shorter set-up of the tutorial's login.
#include "net/backend/startup.h"
#include "gui/ids.h"
#include "net/backend/replypoll.h"
#include "net/backend/wallet.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/manifest.h"
#include "engine/input.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/update.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/loadtables.h"
#include "game/data/payments.h"
#include "game/data/schedule.h"
#include "game/data/tours.h"
#include "game/match/netphase.h"
#include "gui/env.h"
#include "gui/gametext.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "gui/layercolour.h"
#include "game/data/numberformat.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "net/backend/internal.h"
#include "net/backend/leaderboards.h"
#include "net/backend/purchases.h"
#include "render/profilepic.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <span>
#include <string>

namespace {

// Words of StatePostLoginLoad's block after the state runtime's ten.
enum PostLoginWord : int32_t {
  kTimerWord = 10,  // float seconds
  kDelayWord = 11,  // float seconds
  // Runs 0, 2, 3, 4, 5, 6, 7; stage 0 jumps to 5 when the saved files are current, and 8 is the
  // stop after a failed download.
  kStageWord = 12,
  // Set on entry by the corner gesture; makes stage 0 download the data files even when the stored
  // stamp matches.
  kForceWord = 13,
  // Marks tvClientData as edited but unsaved, so the set-up steps can share one save near the end.
  kChangedWord = 14,
  // 1 when the data files were downloaded in this run; CheckGameDataLoaded picks alert or restart
  // by it.
  kFirstLoadWord = 15,
  kPromotedFoundWord = 16,
  kPromotedIdWord = 17,  // 64 bytes: the promoted product id
  kAdsStartedWord = 49,
  kPostLoginWords = 64,
};
static_assert(kFirstLoadWord == kPostLoginFirstLoadWord);

constexpr float kStage7Delay = 1.0f;
constexpr float kStartupTimeout = 45.0f;
constexpr float kCornerPoints = 64.0f;
constexpr int32_t kActivityStatusId = 972;
constexpr int32_t kEventHubId = 1620;
constexpr int32_t kMedalPopupHostId = 1337;
constexpr int32_t kLeagueResultScreen = 1310;
constexpr int32_t kEventHubScreen = 1622;
constexpr int32_t kFriendsNotificationText = 954;
constexpr int32_t kFriendsPerNotification = 5;

// The 49 main data tables, in the order the backend is asked for them.
constexpr const char* kMainDataTables[] = {
    "LayoutMods", "ClanMedals", "ClanIcons", "ClanLocations", "ClanRegions", "ClanRoles", "ClanMessageTypes",
    "ClanDivisions", "TournamentType", "TelephoneCodes", "BallVFX", "BallSFX", "ParticleDefinitions", "GiftHub",
    "BallGifting", "GoldenShot", "Hole", "BadgeSet", "Badges", "DivisionPrizes", "Bundle", "BundleItem",
    "TournamentPrizes", "TournamentStage", "Divisions", "StoreCardPurchasePrice", "Tip", "TipSet", "Settings",
    "Trophies", "ReplayAutoSaveAnnouncement", "Course", "Achievement", "StoreItem", "Payments", "Tournament", "Ball",
    "WeeklyPrizes", "SecondaryAttribute", "ClubType", "Club", "ClubData", "Rarity", "ClubUpgradeLevel",
    "SurfaceTypes", "SurfaceClubSet", "Box", "BoxType", "Tour"};
// Adding or removing a table means changing this number too.
static_assert(std::size(kMainDataTables) == 49);

// The block holds int32 words, so a float is kept by its bit pattern: 1.0f is stored as
// 0x3F800000. Reading such a word as an integer gives that number, not 1.
float WordFloat(const int32_t* w, int32_t word) { return std::bit_cast<float>(w[word]); }
void SetWordFloat(int32_t* w, int32_t word, float value) { w[word] = std::bit_cast<int32_t>(value); }

// A missing key and an empty value both come back as an empty string, so writing "" serves as
// clearing a key.
std::string Stored(const char* key) {
  char buffer[4096];
  if (!Plat_GetStoredString(key, buffer, sizeof buffer)) return {};
  return buffer;
}

// An id that is not found reads as 0, so callers treat a missing global value like one switched
// off.
float Global(int32_t id) {
  float value = 0;
  return tvGlobalValue_Find(id, &value) ? value : 0.0f;
}

// Engine switches that nothing in the game sets; the host settings may, for testing.
bool EngineSwitch(const char* key) {
  char value[16];
  Plat_GetSetting(key, value, sizeof value);
  // Text that does not start with a number counts as 0: "1" turns a switch on, while "true" or an
  // empty value leaves it off.
  return atoi(value) != 0;
}
bool OfflineDemo() { return EngineSwitch("engine.offline_demo"); }

// True when the first two touches rest in the top-left and bottom-right corners, in either order;
// further fingers are not looked at. On a 1000 by 600 canvas the second corner begins past x 936
// and y 536.
bool CornerGesture() {
  const TouchFrameRecord& t = tvTouchFrame;
  if (t.count < 2) return false;
  float w = tvSettings.canvasWidth, h = tvSettings.canvasHeight;
  auto topLeft = [](const TouchSlot& s) { return s.active && s.x < kCornerPoints && s.y < kCornerPoints; };
  auto bottomRight = [w, h](const TouchSlot& s) {
    return s.active && s.x > w - kCornerPoints && s.y > h - kCornerPoints;
  };
  const TouchSlot& a = t.snapshot[0];
  const TouchSlot& b = t.snapshot[1];
  return (topLeft(a) && bottomRight(b)) || (topLeft(b) && bottomRight(a));
}

// ---- Packs ----

void AddOwned(int32_t pack) {
  BundleDownloadRecords& r = tvBundleDownload;
  // A full list drops the pack without a message. Duplicates are not checked here; that is up to
  // the caller.
  if (r.ownedCount < kMaxOwnedBundles) r.owned[r.ownedCount++] = pack;
}

// The numbers of a comma-separated pack list, at most 170; a number outside the manifests'
// pack range (1..255) is skipped with a log line.
template <class Fn>
void ForEachStoredPack(const std::string& list, Fn fn) {
  int32_t taken = 0;
  const char* p = list.c_str();
  while (*p && taken < kMaxOwnedBundles) {
    char* end = nullptr;
    // Traced on "1,x,300,20": 1 is passed on, x is skipped, 300 is logged, 20 is passed on, and
    // taken ends at 2. A 0 is skipped without a log line, and "12abc" counts as 12.
    long n = strtol(p, &end, 10);
    if (end == p) {
      // Not a number: skip to the next comma.
      while (*p && *p != ',') ++p;
    } else {
      p = end;
      if (n >= 1 && n <= 255) {
        fn(static_cast<int32_t>(n));
        ++taken;
      } else if (n != 0) {
        tvLog_Printf("error - stored pack %ld outside 1..255 skipped", n);
      }
    }
    while (*p && *p != ',') ++p;
    if (*p == ',') ++p;
  }
  // Text left over here means the loop ended on the limit, not at the end of the list.
  if (*p) tvLog_Printf("error - stored pack list holds more than %d packs, the rest ignored", kMaxOwnedBundles);
}

void WantFirstPacks() {
  AddOwned(1);
  AddOwned(20);
  WantBundle(1);
  WantBundle(20);
  Plat_SetStoredString("bundles", "1,20");
  // With "2" stored, a later SelectContentPacks does not delete the downloads that start now.
  Plat_SetStoredString("wipeFiles", "2");
}

// ---- Set-up steps shared by the returning player's and the tutorial's set-up ----

void AddStoreProducts(bool tutorialForm) {
  const GameTable<PaymentRow>& t = tvPayments.payments;
  auto add = [tutorialForm](const PaymentRow& row) {
    const char* id = tvStr_Text(&row.productId);
    // An id the table leaves empty names no product in either form.
    if (!*id) return;
    // The tutorial form leaves out just "undefined"; the other form also drops "unused" and ids of
    // three characters or fewer.
    if (tutorialForm ? strcmp(id, "undefined") == 0
                     : (strlen(id) <= 3 || strcmp(id, "undefined") == 0 || strcmp(id, "unused") == 0))
      return;
    Plat_StoreAddProduct(nullptr, id);
  };
  // The smaller of the two sizes is used, so a count larger than the loaded rows cannot lead past
  // the vector.
  int32_t rows = std::min<int32_t>(t.count, static_cast<int32_t>(t.rows.size()));
  if (tutorialForm) {
    for (int32_t i = 0; i < rows; ++i) add(t.rows[static_cast<size_t>(i)]);
  } else {
    // The first seven rows first, then the rest from the last one down.
    for (int32_t i = 0; i < rows && i < 7; ++i) add(t.rows[static_cast<size_t>(i)]);
    // With 10 rows the order is 0 to 6, then 9, 8, 7.
    for (int32_t i = rows - 1; i >= 7; --i) add(t.rows[static_cast<size_t>(i)]);
  }
  Plat_StoreRequestProducts(nullptr);
}

void RequestRewardsAndPicture() {
  RequestRewardsList();
  const char* facebookId = Startup_FacebookId();
  if (strlen(facebookId) > 2) LoadProfilePicture(0, facebookId, 7611);
}

void StartAds(int32_t* w) {
  Startup_SetLoadingProgress(0.9f);
  // When global value 227 is set, ads wait until GAdA has reached 3. If the value is missing it
  // reads as 0 and the gate is open. The progress bar has moved on in either case.
  if (Global(227) != 0.0f && tvClientData.GAdA <= 2) return;
  const char* user = Startup_UserId();
  if (tvSetting(72) > 0) Plat_InitAds(user);
  if (tvSetting(73) > 0) Plat_InitAltAds(user);
  // Set once the gate is passed, even when settings 72 and 73 start neither ad library.
  w[kAdsStartedWord] = 1;
}

void TrackLogonEvents() {
  const char* user = Startup_UserId();
  if (tvUserPoll.isNew) {
    Plat_TrackAttributionLogin();
    Plat_TrackCampaignEvent(user, "install", "main");
  } else {
    Plat_TrackCampaignEvent(user, "visit", "dau");
  }
  tvUserPoll.changedBoxSlot = -1;
}

void StoreDeviceIdOnce() {
  // A stored id of five characters or more is kept, so the first one written stays even if the
  // install id changes later.
  if (Stored("StoredDevId").size() <= 4) Plat_SetStoredString("StoredDevId", Plat_GetInstallId());
}

void SendCoinRequestAndHistoryCalls() {
  // Room is checked for both calls together, so either both lists are requested or neither is. The
  // history call has its own slot in tvPollers and goes out regardless.
  if (CoinRequestCallsHaveRoom(2)) {
    AddCoinRequestCall(SendServiceCall("CoinRequest", "GetSent", 0, 1), kCoinGetSent);
    AddCoinRequestCall(SendServiceCall("CoinRequest", "GetReceived", 0, 1), kCoinGetReceived);
  }
  tvPollers.historiesCallId = SendServiceCall("UserGameHistory", "GetByUser", 0, 1);
}

void ShowNewItemCount() {
  if (tvUser.newItemCount <= 0) return;
  SetObjectTextInt(27912, tvUser.newItemCount);
  tvObj_Show(27909, 1.0f);
}

void HandlePromoted(int32_t* w) {
  char product[64] = {};
  w[kPromotedFoundWord] = Plat_StoreGetPromotedPayment(nullptr, product);
  // Closes the text before the full 64 bytes are copied into the block, where they fill words 17
  // to 32. The buffer starts zeroed, so without a product the words hold an empty string.
  product[63] = 0;
  memcpy(&w[kPromotedIdWord], product, sizeof product);
  if (w[kPromotedFoundWord] && HandlePromotedPurchase() >= 1) w[kChangedWord] = 1;
}

void ClearDueSurvey(int32_t* w) {
  if (Global(183) == 0.0f && tvClientData.CSATDue != 0) {
    tvClientData.CSATDue = 0;
    w[kChangedWord] = 1;
  }
}

void RescheduleNotifications() {
  // The texts must be loaded up to at least index 795 before these notifications are touched.
  if (tvLocalizedTexts.count <= 795) return;
  // All five kinds go through the pass with 1 before the first gets the pass with 0, so the two
  // loops cannot simply be merged.
  for (int32_t kind = 31; kind <= 35; ++kind) ScheduleLocalNotification(kind, 1);
  for (int32_t kind = 31; kind <= 35; ++kind) ScheduleLocalNotification(kind, 0);
}

void SetMatchAndTourWords() {
  tvMatchNet_SetPhase(20);
  tvBackend_SetStateWord(1557, 16, 1);
  int32_t rows = std::min<int32_t>(static_cast<int32_t>(tvTours.tours.rows.size()), kTourRows);
  // Copies the player's trophy count of each tour into its table row. The bound covers both the
  // loaded rows and the player's fixed array.
  for (int32_t i = 0; i < rows; ++i) tvTours.tours.rows[static_cast<size_t>(i)].unused30 = tvUser.tourTrophies[i].count;
}

void SetSupportDeskProperties() {
  Plat_SetHelpPropertyInt("LastPlayed", GetServerTime());
  const char* env = SelectedEnvironmentName();
  // The name after "GAMETARGET_".
  const char* tail = strlen(env) > 11 ? env + 11 : "";
  Plat_SetHelpPropertyString("Env", tail);
  Plat_RefreshHelpMessages();
  Plat_SetAnalyticsUserProperty("Env", tail);
}

// PollTotalSpentReply picks the answer up through this id.
void RequestTotalSpent() { tvPollers.spentCallId = SendServiceCall("User", "GetTotalSpentAmount", 0, 1); }

// Steps 19 to 22 of the set-up (the tutorial's login leaves out the countdown of 20).
void ShowItemsPromotionAndSurvey(int32_t* w, bool activityCountdown) {
  ShowNewItemCount();
  if (activityCountdown) tvBackend_SetStateWord(kActivityStatusId, 1, std::bit_cast<int32_t>(9999.0f));
  HandlePromoted(w);
  ClearDueSurvey(w);
}

// Steps 25 to 28.
void RescheduleAndReport() {
  RescheduleNotifications();
  SetMatchAndTourWords();
  SetSupportDeskProperties();
  RequestTotalSpent();
}

void ApplyTutorialState(int32_t* w) {
  ClientData& c = tvClientData;
  UserAccount& u = tvUser;
  u.tutorialStage = c.ftueStage;
  // The cases are tried in order, and the first that fits decides. ChooseHomeScreen later reads
  // tutorialStage, so this has to run before it.
  if (Startup_TutorialSkip()) {
    u.tutorialStage = -1;
    u.returningPlayer = 1;
    u.tutorialBoxStage = c.ftueStageBox;
  } else if (u.totalTrophies >= 1 && c.ftueStage >= 0) {
    // Trophies prove that the tutorial is behind the player: with 3 trophies and a stored stage of
    // 2, both stages are closed with -1 and the change is marked for saving.
    c.ftueStage = c.ftueStageBox = -1;
    u.tutorialStage = u.tutorialBoxStage = -1;
    w[kChangedWord] = 1;
    u.returningPlayer = 1;
  } else if (c.ftueStage != 0) {
    // Any other stage than 0, including -1 for a finished tutorial, counts as a returning player
    // and keeps the stored box stage.
    u.returningPlayer = 1;
    u.tutorialBoxStage = c.ftueStageBox;
  } else {
    // Stage 0 without trophies is a fresh start. Setting pastMedal to 1 keeps the one-time medal
    // popup of ChooseHomeScreen from appearing for this player later.
    c.ftueStageBox = 1;
    c.sfx = 1;
    c.pastMedal = 1;
    u.tutorialBoxStage = 1;
    w[kChangedWord] = 1;
    u.returningPlayer = 0;
    StoreDeviceIdOnce();
  }
}

// Gives null for an index out of range or a list that is not there, so callers need just one test.
const LeagueRow* League(int32_t index) {
  return index >= 0 && index < tvUser.leagueCount && tvUser.leagues ? &tvUser.leagues[index] : nullptr;
}

void ChooseHomeScreen(int32_t* w, int32_t leagueDue, int32_t tournamentEntry) {
  if (tvUser.tutorialStage != -1) return;
  // Builds a chain from the back: each screen put in front is told which one follows it. With a
  // league result, a tournament entry and unseen medals, the player gets the popup 1337, which
  // leads to 1622, which leads to 1310.
  int32_t screen = leagueDue ? kLeagueResultScreen : kStateHome;
  if (tournamentEntry >= 0) {
    tvBackend_SetStateWord(kEventHubId, 13, screen);
    screen = kEventHubScreen;
  }
  if (tvClientData.pastMedal == 0) {
    if (tvUser.badgeCount > 0) {
      tvBackend_SetStateWord(kMedalPopupHostId, 11, screen);
      tvBackend_SetStateWord(kMedalPopupHostId, 10, 1810);
      screen = kMedalPopupHostId;
      tvBackend_SetStateWord(1809, 10, 267);
      tvBackend_SetStateWord(1540, 3, -1);
      // The summary shows the badges alone, every one of them as new; word 0 is the
      // wallet poller's pending call and stays.
      WalletReplyState* wallet = PollerState<WalletReplyState>(kWalletReplyId);
      if (wallet) wallet->gainedClubCount = wallet->gainedBallCount = wallet->firstNewBadge = 0;
    }
    // Set even when the player has no badges, so the medal popup is considered once per stored
    // client data.
    tvClientData.pastMedal = 1;
    w[kChangedWord] = 1;
  }
  tvBackend_SetStateWord(kScreenHostId, kHostRequestedPanel, screen);
}

// The id of the last unlocked tour before the first locked one in the offered order.
int32_t LastUnlockedTour() {
  int32_t last = 0;
  for (int32_t tour : tvTours.offeredTours) {
    // An entry outside the table ends the search just like a locked one. With 0 and 1 unlocked and
    // 4 locked in the offer, the result is 1; if the first is locked, it is 0.
    if (tour < 0 || tour >= kTourRows || !tvUser.tourTrophies[tour].unlocked) break;
    last = tour;
  }
  return last;
}

std::string JoinInts(const int32_t* values, int32_t count) {
  std::string out;
  // The values 3 and 7 become "3,7"; a count of 0 gives an empty string.
  for (int32_t i = 0; i < count; ++i) out += (i ? "," : "") + std::to_string(values[i]);
  return out;
}

// The stored answer of an earlier session fits when it was asked for the same group, model
// and order and holds the same bundles (in its own order, which is then taken over).
bool StoredAnswerFits(const char* modelKey, const char* order) {
  CustomBundleList& list = tvCustomBundles;
  std::string group = Stored("CustBundlesGroup");
  // The group, the model key and the order must all match, else the stored answer belongs to
  // another question and a new request is sent.
  if (group.empty() || atoi(group.c_str()) != list.group || Stored("CustBundlesModel") != modelKey ||
      Stored("CustBundlesOrder") != order)
    return false;
  std::string params = Stored("CustBundlesParams");
  int32_t stored[kCustomBundleMax];
  int32_t count = 0;
  for (const char* p = params.c_str(); *p;) {
    if (count == kCustomBundleMax) return false;
    stored[count++] = atoi(p);
    p = strchr(p, ',');
    if (!p) break;
    ++p;
  }
  if (count != list.count) return false;
  for (int32_t i = 0; i < count; ++i) {
    int32_t found = 0;
    for (int32_t k = 0; k < count; ++k) found += list.indexes[k] == stored[i];
    if (found != 1) return false;
  }
  // Overwrites the order in tvCustomBundles itself: a list of 2, 5, 9 with the stored answer
  // "5,2,9" becomes 5, 2, 9, and no request is needed.
  memcpy(list.indexes, stored, sizeof(int32_t) * static_cast<size_t>(count));
  return true;
}

void RequestCustomBundleOrder() {
  const CustomBundleList& list = tvCustomBundles;
  const char* modelKey = nullptr;
  const char* order = nullptr;
  // Nothing is asked when no grouped bundle is on offer or no model is given. The list must have
  // been filled by CollectActiveBundlePacks before.
  if (list.count < 1 || !GetCustomizationModel(&modelKey, &order)) return;
  std::string indexes = JoinInts(list.indexes, list.count);
  if (StoredAnswerFits(modelKey, order)) return;
  bool facebook = Plat_IsFacebookActive(nullptr) != 0;
  // The texts go inside quotes in the JSON below, so a quote or backslash in them has to be
  // escaped first.
  std::string user = tvBackend_JsonEscaped(Startup_UserId());
  std::string key = tvBackend_JsonEscaped(modelKey);
  std::string ord = tvBackend_JsonEscaped(order);
  if (!SetCallData("\"CustomizationEngineApiType\":\"BundleOrder\",\"Data\":{\"application_user_id\":\"%s\","
                   "\"bundle_ids\":\"%s\",\"platform_code\":%i,\"coin_balance\":%lld,\"fb_connected\":%i,"
                   "\"gem_balance\":%lld,\"max_unlocked_tour_id\":%i,\"tour_trophies\":%i,"
                   "\"tour_trophies_max\":%i,\"model_key\":\"%s\",\"order\":\"%s\"}",
                   user.c_str(), indexes.c_str(), facebook ? 111 : 211, static_cast<long long>(tvUser.coins),
                   facebook ? 1 : 0, static_cast<long long>(tvUser.gems), LastUnlockedTour(), tvUser.totalTrophies,
                   tvUser.maxAchievedTrophies, key.c_str(), ord.c_str()))
    return;
  tvCustomBundleCallId = SendServiceCall("Analytics", "ProcessCustomizationEngineApi", 1, 1);
}

void TrackRetention(int32_t* w) {
  ClientData& c = tvClientData;
  const char* user = Startup_UserId();
  // Widened to 64 bits before subtracting, so the difference of two 32-bit times cannot overflow.
  int64_t age = int64_t{GetServerTime()} - tvUserPoll.accountCreatedAt;
  char token[64];
  // 86400 seconds are one day and 604800 seven. An account that is 700000 seconds old at its first
  // check passes both tests and reports both events in the same run; the flags keep each from
  // being sent again.
  if (c.day2ret != 1 && age > 86400) {
    Plat_TrackCampaignEvent(user, "user", "day2retention");
    Plat_GetSetting("attribution.day2_token", token, sizeof token);
    // Without a configured token the attribution event is left out, but the other events are still
    // sent and the flag is still set.
    if (token[0]) Plat_TrackAttributionEvent(token);
    Plat_TrackFacebookEvent(nullptr, "Day2Retention");
    c.day2ret = 1;
    w[kChangedWord] = 1;
  }
  if (c.day7ret != 1 && age > 604800) {
    Plat_GetSetting("attribution.day7_token", token, sizeof token);
    if (token[0]) Plat_TrackAttributionEvent(token);
    Plat_TrackFacebookEvent(nullptr, "Day7Retention");
    c.day7ret = 1;
    w[kChangedWord] = 1;
  }
}

void TidyClanFields(int32_t* w) {
  // A clan member keeps these values. For anyone else the ones tied to a clan go back to their
  // base: a MaxBagLoad of 3 becomes 1 and the selected locker 0.
  if (tvUserClan.inClan) return;
  ClientData& c = tvClientData;
  if (c.MaxBagLoad > 1) {
    c.MaxBagLoad = 1;
    c.tFMB = 0;
    tvUser.selectedLocker = 0;
    w[kChangedWord] = 1;
  }
  if (c.clanGB > 0) {
    c.clanGB = 0;
    w[kChangedWord] = 1;
  }
  if (c.lastCM > 0) {
    c.lastCM = 0;
    w[kChangedWord] = 1;
  }
}

void SetSecurityMethods() {
  int32_t methods = 0;
  // Done before counting, so a login with a Facebook id raises the number in the same run. The
  // result lies between 0 and 3.
  if (strlen(Startup_FacebookId()) >= 4) tvUser.facebookConnected = 1;
  if (tvUser.facebookConnected) ++methods;
  if (tvUser.emailVerified) ++methods;
  if (tvUser.phoneVerified) ++methods;
  Plat_SetHelpPropertyInt("SecurityMethods", methods);
}

void SendPendingWorldSwitch() {
  std::string previous = Stored("PrevCog");
  // Three characters or fewer mean that no switch is waiting.
  if (previous.size() <= 3) return;
  std::string id = tvBackend_JsonEscaped(previous.c_str());
  if (SetCallData("\"InactiveUserId\":\"%s\",\"TriggerTypeCode\":%i", id.c_str(), atoi(Stored("PrevTrigger").c_str())))
    tvHomeCalls.recoveryCallId = SendServiceCall("Analytics", "SwitchWorld", 1, 0);
  // Cleared whether or not the call went out, so a world switch is tried once and not repeated at
  // each start.
  Plat_SetStoredString("PrevCog", "");
}

// The set-up of stage 7, in its order.
void RunPostLoginSetUp(int32_t* w) {
  // On failure an alert or a restart is already under way, so nothing below may run on missing
  // tables. The stage is 7 by now, so the set-up is not tried again from the update.
  if (CheckGameDataLoaded()) return;
  buildLUT();
  AddStoreProducts(false);
  RequestRewardsAndPicture();
  StartAds(w);
  Plat_HelpDeskLogin(Startup_UserId(), tvStr_Text(&tvUser.name), "");
  TrackLogonEvents();
  ApplyTutorialState(w);
  // Worked out once and handed on, so that the leaderboard request, the home screen and the
  // content packs agree on it.
  int32_t leagueDue = IsLeagueResultDue();
  Plat_TakeLongPauseSeconds();
  tvState_RequestSwitch(0, kStateContentDownload);
  RequestLeaderboard(1, 0);
  // The current league's board is not requested while a result is due.
  if (const LeagueRow* current = League(tvUser.currentLeague); !leagueDue && current)
    RequestLeaderboard(0, current->interval);
  int32_t tournamentEntry = FindTournamentPopupEntry();
  if (tournamentEntry >= 0) {
    tvBackend_SetStateWord(kEventHubId, 16, tournamentEntry);
    tvBackend_SetStateWord(kEventHubId, 18, 1);
  }
  ChooseHomeScreen(w, leagueDue, tournamentEntry);
  if (Plat_IsFacebookActive(nullptr)) {
    Plat_LoadFacebookFriends(nullptr);
    tvHomeCalls.friendsCopied = 0;
  }
  SendCoinRequestAndHistoryCalls();
  SendStartupAnalyticsEvent(4, 0);
  CloseCallBatch();
  // Must come before RequestCustomBundleOrder: the packs are collected inside, and that fills the
  // list of grouped bundles to be ordered.
  SelectContentPacks(leagueDue);
  RequestCustomBundleOrder();
  TrackRetention(w);
  ShowItemsPromotionAndSurvey(w, true);
  TidyClanFields(w);
  // Saves once for all the steps above that edit client data. A new step that sets the changed
  // word belongs before this point, or its change is not saved here.
  if (w[kChangedWord]) {
    SaveClientData();
    w[kChangedWord] = 0;
  }
  RescheduleAndReport();
  SetSecurityMethods();
  SendPendingWorldSwitch();
  SendFriendsPlayingNotification();
  ShowUserClanIcon();
  Plat_ClearFacebookRequests(nullptr);
}

void RequestGameTexts() {
  // Kind 1 makes PollDataFileReply save the answer as language.txt; the main tables use 0 and
  // mainFile.txt.
  tvPollers.dataFileKind = 1;
  const char* key = GameTextNameKey(static_cast<int32_t>(tvStrLanguageIndex));
  std::string name = tvBackend_JsonEscaped(key);
  if (!SetCallData("\"Name\":\"%s\"", name.c_str())) return;
  tvPollers.dataFileCallId = SendServiceCall("Lookup", "GetGameText", 1, 1);
}

// Stage 3 and 4's failure check: true when the data-file call failed (alert shown).
bool DataFileFailed() {
  int32_t result = tvPollers.dataFileResult;
  if (result == 1) ShowMainDataFailure();
  if (result == 2) ShowDiskSpaceFailure();
  return result != 0;
}

void StoreDataVersion() {
  char text[16];
  // Called after both files have been stored. A start broken off between them keeps the old stamp,
  // so the next one downloads both again.
  snprintf(text, sizeof text, "%i", tvBackend.server.ExporterTimestamp);
  Plat_SetStoredString("datafiles", text);
}

void PostLoginEnter(int32_t* w) {
  tvObj_Show(37916, 0.0f);
  SetChildLayerColourARGB(38052, 0xFFFFFFFFu);
  SetWordFloat(w, kTimerWord, 0.0f);
  SetWordFloat(w, kDelayWord, kStage7Delay);
  w[kStageWord] = 0;
  w[kForceWord] = 0;
  w[kFirstLoadWord] = 0;
  tvPollers.dataFileResult = 0;
  w[kPromotedFoundWord] = 0;
  // The gesture is read once, so the fingers must already be in the corners when the state is
  // entered.
  if (CornerGesture()) w[kForceWord] = 1;
}

void PostLoginStage(int32_t* w) {
  // At most one stage is handled per update, and stages 6, 7 and 8 do nothing here.
  switch (w[kStageWord]) {
    case 0: {
      Startup_SetLoadingProgress(0.65f);
      SendStartupAnalyticsEvent(2, 0);
      w[kStageWord] = 2;
      std::string stored = Stored("datafiles");
      // Equal stamps mean the saved files match the server, and both downloads are passed over. No
      // stored stamp, a different one or the corner gesture leaves the stage at 2.
      if (!stored.empty() && !w[kForceWord] && atoi(stored.c_str()) == tvBackend.server.ExporterTimestamp)
        w[kStageWord] = 5;
      break;
    }
    case 2:
      w[kFirstLoadWord] = 1;
      RequestMainDataFile();
      w[kStageWord] = 3;
      break;
    case 3:
      // Waits for PollDataFileReply to release the call; by then the file is saved or the failure
      // is noted.
      if (tvPollers.dataFileCallId > 0) break;
      Startup_SetLoadingProgress(0.7f);
      if (DataFileFailed()) {
        w[kStageWord] = 8;  // stopped: the alert restarts
        break;
      }
      RequestGameTexts();
      w[kStageWord] = 4;
      break;
    case 4:
      if (tvPollers.dataFileCallId > 0) break;
      Startup_SetLoadingProgress(0.75f);
      if (DataFileFailed()) {
        w[kStageWord] = 8;
        break;
      }
      StoreDataVersion();
      w[kStageWord] = 5;
      break;
    case 5:
      Startup_SetLoadingProgress(0.8f);
      // Stage 6 is a waiting stage: PostLoginUpdate leaves it for 7 when the delay has passed and
      // the user data call is gone.
      w[kStageWord] = 6;
      ShrinkUserTournamentSlots();
      ReloadGlobalData();
      LoadGameDataTables();
      ParseTournamentSchedule();
      tvUser.profilePresent = 0;
      PollUserDataReply();
      SendStartupAnalyticsEvent(3, 0);
      break;
    default:
      break;
  }
}

void PostLoginUpdate(int32_t* w) {
  // An open alert also stops the timer, so the timeout cannot restart the game underneath it.
  if (Startup_AlertShown()) return;
  int32_t status = GetCallStatus(tvUserPoll.callId);
  if (status < 0) {
    Startup_ShowFailure(6, 3, " (#101)", nullptr, 0);
    return;
  }
  // Status 0 holds the stage where it is while the timer below keeps running.
  if (status > 0) PostLoginStage(w);
  // Asked again because the stage just run may have opened an alert.
  if (Startup_AlertShown()) return;
  float timer = WordFloat(w, kTimerWord);
  // The set-up needs both the tables of stage 5 and the user data, so it waits for stage 6 and for
  // the call id to be cleared, and for at least one second in this state. The stage is raised
  // first, so the set-up runs once.
  if (timer >= WordFloat(w, kDelayWord) && tvUserPoll.callId <= 0 && w[kStageWord] == 6) {
    w[kStageWord] = 7;
    RunPostLoginSetUp(w);
  }
  float next = timer + tvSettings.frameTime;
  SetWordFloat(w, kTimerWord, next);
  // Fires on the one frame that crosses the limit: going from 44.99 to 45.01 restarts, while the
  // next frame already begins above 45.
  if (next > kStartupTimeout && timer <= kStartupTimeout) {
    char report[64];
    snprintf(report, sizeof report, "massive timeout on startup %i", w[kStageWord]);
    Plat_LogRemote(report, 2, Startup_UserId(), 70);
    Startup_Restart();
  }
}

void StatePostLoginLoad(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kPostLoginWords);
  // A null block or the create phase ends the handler before the children run.
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) PostLoginEnter(w);
  if (HandlerPhase == kPhaseUpdate) PostLoginUpdate(w);
  if (HandlerPhase == kPhaseExit) {
    tvBackend_SetStateWord(kActivityStatusId, 0, 1);
    Startup_SetLoadingProgress(0.95f);
  }
  tvState_RunChildren(id);
}

void PostLoginDefaults(int32_t* block) { SetWordFloat(block, kDelayWord, kStage7Delay); }

// The size is given in bytes: 64 words of 4 bytes are 256.
const HandlerDecl kPostLoginDecls[] = {
    {kStatePostLoginLoad, StatePostLoginLoad, nullptr, kPostLoginWords * 4, PostLoginDefaults},
};

void DataFileFailure(int32_t message, const char* number, const char* report) {
  Startup_ShowFailure(6, message, number, report, 71);
  // Replaces the stamp that stage 0 compares with the server's, so the next start downloads the
  // files unless that stamp happens to be 10.
  Plat_SetStoredString("datafiles", "10");
}

// A check that fails on data from saved files forgets them and starts again, which downloads them.
int32_t FailDataCheck(bool firstLoad, void (*alert)()) {
  // Restarting after a fresh download would fetch the same files again, over and over if they stay
  // bad, so that case stops at an alert. The result is 1 in both cases, which tells the caller not
  // to go on.
  if (firstLoad) {
    alert();
  } else {
    Plat_SetStoredString("datafiles", "10");
    Startup_Restart();
  }
  return 1;
}

}  // namespace

CustomBundleList tvCustomBundles;
int32_t tvCustomBundleCallId;

void RequestMainDataFile() {
  HandlerScope scope(kRequestMainDataFileId);
  tvPollers.dataFileKind = 0;
  std::string names;
  // Gives "LayoutMods","ClanMedals" and so on: the first name gets no comma, and the format adds
  // the brackets.
  for (const char* name : kMainDataTables) names += std::string(names.empty() ? "\"" : ",\"") + name + "\"";
  if (!SetCallData("\"Names\":[%s]", names.c_str())) return;
  tvPollers.dataFileCallId = SendServiceCall("Lookup", "Get", 1, 1);
}

void ShowMainDataFailure() {
  HandlerScope scope(kShowMainDataFailureId);
  DataFileFailure(10, " (#105)", "Main data not loaded correctly");
}

void ShowDiskSpaceFailure() {
  HandlerScope scope(kShowDiskSpaceFailureId);
  DataFileFailure(11, " (#114)", "Not enough disk space");
}

int32_t CheckGameDataLoaded() {
  HandlerScope scope(kCheckGameDataLoadedId);
  // Read from the block of StatePostLoginLoad by id, so the check also works from
  // RunFirstTimeLoading, which sets that word itself beforehand.
  bool firstLoad = tvBackend_GetStateWord(kStatePostLoginLoad, kPostLoginFirstLoadWord) != 0;
  // At least 20 texts are required, and this is tested first, so the offline demo is excused from
  // the medal check but not from this one.
  if (tvLocalizedTexts.count <= 19)
    return FailDataCheck(firstLoad, [] { DataFileFailure(10, " (#104)", "GameTexts not loaded correctly"); });
  // The clan medals stand for the main data: they come last in its file.
  if (!ClanMedalRows().empty() || OfflineDemo()) return 0;
  return FailDataCheck(firstLoad, ShowMainDataFailure);
}

int32_t LeagueExpectedLevel(int32_t rank, int32_t members, int32_t level, float pa, float pb, float pc) {
  double m = members;
  // With 50 members and pa 20, pb 10, pc 20, k1 is 5, k2 is 10 and k3 is 10. At level 3, ranks 1
  // to 5 give 5, ranks 6 to 15 give 4, ranks 16 to 40 give 3 and ranks 41 to 50 give 2; rank 51
  // gives -1. The pa share is rounded up and the other two down, so in a small league a fraction
  // still promotes one more.
  int32_t k1 = static_cast<int32_t>(std::floor(static_cast<double>(pb) * m * 0.01));
  int32_t k2 = static_cast<int32_t>(std::ceil(static_cast<double>(pa) * m * 0.01));
  int32_t k3 = static_cast<int32_t>(std::floor(static_cast<double>(pc) * m * 0.01));
  if (rank <= k1) return level + 2;
  if (rank <= k1 + k2) return level + 1;
  if (rank <= members - k3) return level;
  if (rank <= members) return level - 1;
  return -1;
}

int32_t IsLeagueResultDue() {
  const LeagueRow* current = League(tvUser.currentLeague);
  int32_t interval = current ? current->interval : 0;
  // Nothing is due when the client has already noted this interval or when there is no earlier
  // league to compare with.
  if (tvClientData.leagueInterval == interval || tvUser.leagueCount < 2) return 0;
  const LeagueRow* previous = League(tvUser.previousLeague);
  if (!previous || !current) return 0;
  const DivisionRow* before = tvDivisions.divisions.Get(previous->divisionId);
  const DivisionRow* now = tvDivisions.divisions.Get(current->divisionId);
  if (!before || !now) return 0;
  int32_t expected = LeagueExpectedLevel(previous->rank, previous->memberCount, before->divisionOrder,
                                         before->promotionCoefficient, before->x2PromotionCoefficient,
                                         before->relegationCoefficient);
  // The result is shown when the division the player is in now is the one the old rank leads to,
  // and the old league is not yet collected.
  return now->divisionOrder == expected && previous->collectedAt == 0 ? 1 : 0;
}

int32_t SelectContentPacks(int32_t leagueResultDue) {
  int32_t kind = 1;
  std::string list;
  // A missing value reads as 0, so an installation without the mark has its downloads deleted once
  // and begins again with packs 1 and 20.
  if (atoi(Stored("wipeFiles").c_str()) < 2) {
    Plat_SetStoredString("wipeFiles", "2");
    tvXFile_DeleteDownloads();
    Plat_SetStoredString("bundles", "1,20");
    list = "1,20";
  } else {
    list = Stored("bundles");
  }
  if (list.empty()) {
    WantFirstPacks();
  } else {
    // Emptied before refilling, since AddOwned appends.
    tvBundleDownload.ownedCount = 0;
    bool had36 = false;
    ForEachStoredPack(list, [&](int32_t pack) {
      had36 = had36 || pack == 36;
      if (BundleOwned(pack)) return;
      AddOwned(pack);
      WantBundle(pack);
    });
    kind = 3;
    // Pack 36 is wanted without being put on the owned list, and just when the stored list did not
    // name it.
    if (!had36 && (leagueResultDue || tvUser.maxAchievedDivisionId > 1)) WantBundle(36);
  }
  // Follows the rebuilding of the owned list because it skips packs already owned, and comes
  // before the start so that its packs are part of this download.
  CollectActiveBundlePacks();
  StartBundleDownload(kind, 1);
  return kind;
}

void CollectActiveBundlePacks() {
  HandlerScope scope(kCollectActiveBundlePacksId);
  CustomBundleList& list = tvCustomBundles;
  list = {};
  bool collected[256] = {};
  int32_t packs[256];
  int32_t packCount = 0;
  int32_t unlisted = 0;
  int32_t now = GetServerTime();
  const GameTable<BundleRow>& table = tvPayments.bundles;
  int32_t rows = std::min<int32_t>(table.count, static_cast<int32_t>(table.rows.size()));
  for (int32_t i = 0; i < rows; ++i) {
    const BundleRow& row = table.rows[static_cast<size_t>(i)];
    // Both ends are exclusive: with start 100 and end 200 the bundle is on offer from 101 to 199,
    // by server time.
    if (row.cdnBundleId <= 0 || !(row.start < now && now < row.end)) continue;
    // Comes before the pack checks, so a bundle whose pack is already owned still takes part in
    // the ordering. If rows name different groups, the last one stays.
    if (row.group) {
      if (list.count < kCustomBundleMax)
        list.indexes[list.count++] = i;
      else
        ++unlisted;
      list.group = row.group;
    }
    int32_t pack = row.cdnBundleId;
    // Must precede the lookup below, as collected has places up to 255.
    if (pack > 255) {
      tvLog_Printf("error - bundle %d names pack %d outside 1..255, skipped", i, pack);
      continue;
    }
    // Several bundles may share a pack; the flag lets it in once, which also keeps packs within
    // its 256 places.
    if (BundleOwned(pack) || collected[pack]) continue;
    collected[pack] = true;
    packs[packCount++] = pack;
  }
  if (unlisted > 0)
    tvLog_Printf("error - %d more bundles of a customisation group on offer than the %d ordered, left in table order",
                 unlisted, kCustomBundleMax);
  for (int32_t i = 0; i < packCount; ++i) WantBundle(packs[i]);
}

void LoadStoredBundles() {
  tvBundleDownload.ownedCount = 0;
  ForEachStoredPack(Stored("bundles"), [](int32_t pack) {
    AddOwned(pack);
    WantBundle(pack);
  });
}

void SendFriendsPlayingNotification() {
  HandlerScope scope(kSendFriendsPlayingNotificationId);
  const char* name = tvStr_Text(&tvUser.name);
  // Sent only with at least one friend, a player name, the debug flag off and the text itself
  // loaded.
  if (tvUser.friendCount <= 0 || tvSettings.debugFlag != 0.0f || !*name ||
      tvLocalizedTexts.count <= kFriendsNotificationText)
    return;
  // A game text as a format: the checked formatter refuses conversions other than the name.
  char body[1024];
  tvStr_Format(std::span<char>(body), tvGameText(kFriendsNotificationText), name);
  std::string escapedBody = tvBackend_JsonEscaped(body);
  // Twelve friends make three calls, with 5, 5 and 2 recipients.
  for (int32_t first = 0; first < tvUser.friendCount; first += kFriendsPerNotification) {
    std::string ids;
    // The separator carries the inner quotes and the format the outer ones: ids a and b are joined
    // as a","b and end up as ["a","b"].
    for (int32_t i = first; i < tvUser.friendCount && i < first + kFriendsPerNotification; ++i)
      ids += (i > first ? "\",\"" : "") + tvBackend_JsonEscaped(tvUser.friends[i].id);
    if (SetCallData("\"RecipientUserIds\":[\"%s\"],\"Body\":\"%s\",\"NotificationId\":1,\"Extras\":{\"Source\":\"%s\","
                    "\"Target\":\"friend_screen\",\"GiftContext\": false}",
                    ids.c_str(), escapedBody.c_str(), "MainMenuButton"))
      SendServiceCall("RichNotification", "Send", 1, 0);
  }
}

void SendStartupAnalyticsEvent(int32_t stage, int32_t tutorial) {
  bool isNew = tvUserPoll.isNew != 0;
  std::string app = tvBackend_JsonEscaped(Startup_AppUrl());
  // The refer URL text is kept escaped by the login.
  const char* refer = Startup_ReferUrl();
  char data[kCallDataBytes];
  // The two golden-shot counts are the ones the user data's golden-shot state holds.
  const int32_t premium = tvUser.goldenShotCredits, freePremium = tvUser.goldenShotFreePremiumCredits;
  // Stage 3 carries the golden-shot counts; the tutorial's form leaves out the sound and clan
  // invite fields, and other stages send just the two URLs.
  if (stage == 3 && tutorial) {
    snprintf(data, sizeof data,
             "{\"stage\":3,\"appUrl\":\"%s\", \"referUrl\":\"%s\",\"freeGoldenShots\":%i,\"premiumGoldenShots\":%i,"
             "\"freePremiumGoldenShots\":%i}",
             app.c_str(), refer, 0, premium, freePremium);
  } else if (stage == 3) {
    snprintf(data, sizeof data,
             "{\"stage\":3,\"appUrl\":\"%s\", \"referUrl\":\"%s\",\"freeGoldenShots\":%i,\"premiumGoldenShots\":%i,"
             "\"freePremiumGoldenShots\":%i,\"sfxOn\":%s,\"canReceiveClanInvites\":%s}",
             app.c_str(), refer, 0, premium, freePremium,
             tvClientData.sfx != 0 ? "true" : "false", "false");
  } else {
    snprintf(data, sizeof data, "{\"stage\":%i,\"appUrl\":\"%s\", \"referUrl\":\"%s\"}", stage, app.c_str(), refer);
  }
  SendAnalyticsEvent(isNew ? -1 : -2, isNew ? "Install" : "Visit", data);
}

void RunFirstTimeLoading(int32_t* stage) {
  // Uses the stage numbers of PostLoginStage but keeps the stage with the caller. Stage 6 is the
  // end here: the set-up is done within stage 5 instead of waiting for user data.
  switch (*stage) {
    case 2:
      RequestMainDataFile();
      SendFirstTimeLogin(1);
      *stage = 3;
      break;
    // Both downloads share this wait; the stage tells which file has just come in and so what
    // follows.
    case 3:
    case 4:
      if (tvPollers.dataFileCallId > 0) break;
      Startup_SetLoadingProgress(*stage == 3 ? 0.7f : 0.75f);
      if (DataFileFailed()) {
        *stage = 8;  // stopped: the alert restarts
        break;
      }
      if (*stage == 3) {
        RequestGameTexts();
        *stage = 4;
      } else {
        StoreDataVersion();
        *stage = 5;
      }
      break;
    case 5:
      Startup_SetLoadingProgress(0.8f);
      *stage = 6;
      LoadGameDataTables();
      ParseTournamentSchedule();
      // Has to be set before CheckGameDataLoaded, which reads it: bad files then end in the alert
      // and not in a restart.
      tvBackend_SetStateWord(kStatePostLoginLoad, kPostLoginFirstLoadWord, 1);
      tvUser.profilePresent = 0;
      if (CheckGameDataLoaded()) break;
      buildLUT();
      tvUser.firstMatch = 1;
      tvUser.returningPlayer = 0;
      tvClientData.ftueStageBox = 1;
      tvClientData.sfx = 1;
      tvUser.tutorialMarkers[0] = tvUser.tutorialMarkers[1] = 1;
      Plat_TakeLongPauseSeconds();
      tvState_RequestSwitch(0, kStateContentDownload);
      // Puts packs 1 and 20 on the owned list first, so the collection below does not ask for them
      // again.
      WantFirstPacks();
      SendStartupAnalyticsEvent(2, 0);
      CollectActiveBundlePacks();
      StartBundleDownload(1, 0);
      break;
    default:
      break;
  }
}

void RunTutorialLoginSetUp() {
  // The tutorial's set-up keeps its flags here instead of in 1014's block.
  int32_t w[kPostLoginWords] = {};
  // The second argument picks the tutorial's form of the stage 3 event.
  SendStartupAnalyticsEvent(3, 1);
  PollUserDataReply();
  if (tvUser.friendCount > 0) CloseCallBatch();
  const char* user = Startup_UserId();
  Plat_RegisterUserId(user);
  Plat_InitAttribution(user, Startup_FacebookId());
  Plat_SetAdTrackingUser(user);
  RequestRewardsAndPicture();
  StartAds(w);
  Plat_HelpDeskLogin(user, "", "");
  TrackLogonEvents();
  StoreDeviceIdOnce();
  RequestLeaderboard(1, 0);
  AddStoreProducts(true);
  SendCoinRequestAndHistoryCalls();
  // The flags raised in here land in the local block, which is why the save is decided at the end
  // of this function.
  ShowItemsPromotionAndSurvey(w, false);
  RescheduleAndReport();
  Plat_SetHelpPropertyInt("SecurityMethods", 0);
  SendStartupAnalyticsEvent(4, 0);
  // Saving writes the whole client data, so raising GAdA from 0 to 1 also covers changes marked in
  // the block, and one save is enough.
  if (tvClientData.GAdA == 0) {
    tvClientData.GAdA = 1;
    SaveClientData();
  } else if (w[kChangedWord]) {
    SaveClientData();
  }
}

const HandlerDecl* Startup_PostLoginDecls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kPostLoginDecls));
  // The table is static and stays owned by this unit; callers must not free it.
  return kPostLoginDecls;
}

bool Startup_TutorialSkip() { return EngineSwitch("engine.tutorial_skip"); }
