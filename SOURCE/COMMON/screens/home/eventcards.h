#pragma once
#include <cstdint>
#include <span>
#include <vector>

// The event cards screen (1124): a carousel of one card per tournament type on offer, the
// golden-shot card, the tours and friends cards and two feature cards. Its helpers run as
// the states the screen calls: the hub panel 1123, the carousel layout 1126, the golden-shot
// countdown 1129 and card 1130, the tournament card 1131, the opener 1132, the card builder
// 1133 over the card template 1134, and the swinging sign 1233.
constexpr int32_t kEventCardsId = 1124, kHubPanelId = 1123, kHubCarouselId = 1126, kGoldenCountdownId = 1129,
                  kGoldenCardId = 1130, kTournamentCardId = 1131, kTournamentOpenerId = 1132,
                  kCardBuilderId = 1133, kCardTemplateId = 1134, kSwingSignId = 1233;

// The hub's block (1124). Words 18 and 20 hold the offsets, in this block, of the card list
// and of the per-type display states (3 hidden, 1 normal, 2 highlighted), which the
// tournament schedule writes through EventCards_SetDisplayState.
enum EventHubWord : int32_t {
  kHubScreenSize = 10,  // ScreenSizeRecord, 3 words
  kHubMaintenanceShown = 13,
  kHubGoldenStart = 14, kHubGoldenEnd = 15, kHubGoldenGrace = 16,
  kHubMenuEventSent = 17,
  kHubCardList = 18, kHubCardCount = 19, kHubDisplayList = 20, kHubBackgroundLive = 21,
  kHubStatsAsked = 22,       // server second of the last Utility/GetFeatureStats
  kHubFirstLayout = 23,      // 1 until the carousel has laid out once this visit
  kHubGoldenJump = 24,       // a golden-shot jump is pending
  kHubOnlineMatch = 25,      // the online-match flag as the hub last set it
  kHubRelayout = 26,
  kHubCards = 32,            // tournament type per card
  kHubMaxCards = 8,
  kHubDisplay = 40,          // display state per tournament type
  kHubMaxTypes = 32,
  kHubWords = 72,
};

// The tournament card's block (a clone of 1134): word 2 the tournament type, 3 its packs
// downloading, 4 the last seen value of word 3, 5-29 the ids of its parts.
enum TournamentCardWord : int32_t {
  kCardType = 2, kCardDownloading = 3, kCardDownloadSeen = 4,
  kCardButton = 5, kCardTitle = 6, kCardSubtitle = 7, kCardTourImage = 8, kCardBanner = 9, kCardTier = 10,
  kCardMarkers = 11, kCardTimer = 12, kCardStageLabel = 13, kCardProgress = 14, kCardFee = 15,
  kCardStatusA = 16, kCardStatusB = 17, kCardBadge = 19, kCardSign = 20, kCardStatsFirst = 21,
  kCardBallA = 28, kCardBallB = 29, kCardWords = 30,
};

// The card builder's block (1133): word 0 the offset of the card object list (word 40 on),
// word 1 the count, words 7-31 the template's part ids in card-word order 5-29.
enum CardBuilderWord : int32_t {
  kBuilderList = 0, kBuilderCount = 1, kBuilderParts = 7, kBuilderCards = 40, kBuilderWords = 48,
};

// The sign's block (the card's part 20, from sub-template 1216): the two points and their
// velocities, the last game step seen, and the sign and rope ids.
enum SignWord : int32_t {
  kSignUpperX = 0, kSignUpperY = 1, kSignUpperVX = 2, kSignUpperVY = 3,
  kSignLowerX = 4, kSignLowerY = 5, kSignLowerVX = 6, kSignLowerVY = 7, kSignSteps = 8,
  kSignObject = 13, kSignRopes = 14, kSignWords = 18,
};
// 1233 called by id takes its arguments from its own block.
enum SwingSignCallWord : int32_t { kSwingCallSign = 0, kSwingCallPush = 1, kSwingCallAnchorY = 2, kSwingCallWords = 3 };

// The template's parts in card-word order 5-29 (0: none), as the GUI definition holds them.
std::span<const int32_t> EventCardTemplateParts();

// A tournament type's place in time, for the card order.
struct EventCardTimes {
  int32_t type, start, end;
};
// Live first, then coming (start after now), then ended (end before now), each in type order.
std::vector<int32_t> OrderEventCards(std::span<const EventCardTimes> cards, int32_t now);

// What a card's status and the opener read of a tournament type.
struct TournamentCardFacts {
  int32_t refreshedAt = 0, start = 0, end = 0, stageIndex = 0, toClose = 0;
  bool entered = false;
  int32_t entryStage = 0, roundResult = 0, played = 0, required = 0;
};
struct TournamentCardStatus {
  int32_t text;
  bool attention;
};
TournamentCardStatus TournamentCardStatusOf(const TournamentCardFacts& f);
// The tournament screen a card opens: 1592, the introduction 1582, 1599 or 1601.
int32_t TournamentScreenOf(const TournamentCardFacts& f, bool introSeen);
// The facts of a tournament type now (its schedule record and the player's entry).
TournamentCardFacts TournamentCardFactsOf(int32_t type);

// Card spacing of the carousel: 740 with more than one tournament card, else 700.
float HubCardSpacing(int32_t tournamentCards);

// The state functions.
void BuildTournamentCards(int32_t count);
void UpdateTournamentCard(int32_t entering, int32_t card);
void OpenTournamentScreen(int32_t type);
void UpdateGoldenShotCard(int32_t entering);
void ShowGoldenShotCountdown(int32_t widget, int32_t entering);
void LayoutHubCarousel();
void SwingSign(int32_t sign, float push, float unusedA, float unusedB, float anchorY);
// Points the sign's four ropes (block w of SignWord layout) at its upper point, the sign
// turned by angle degrees, from anchors at y 0 and anchorY.
void PointSignRopes(const int32_t* w, float ux, float uy, float angle, float anchorY);
// The maintenance countdown of the menu screens: text 829 on 27849 while global value 68
// announces one, the login state once it has passed; *shownWord keeps the seconds shown.
void ShowMaintenanceCountdown(int32_t* shownWord);

// The schedule's display state of a tournament type (3 hidden, 1 normal, 2 highlighted);
// types past the hub's list count as normal.
void EventCards_SetDisplayState(int32_t type, int32_t state);
int32_t EventCards_DisplayState(int32_t type);
// The online-match flag as the hub sets and clears it (until the match values hold it).
int32_t EventCards_OnlineMatchFlag();
// The in-maintenance-lead test of the cards: a countdown is running and below setting 9.
bool EventCards_MaintenanceSoon();
