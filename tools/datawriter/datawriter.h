#pragma once
// Writer of the configuration files: one JSON object whose members are tables, each an
// array of row objects with an "id" and one member per column.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace datawriter {

// A column value as the file spells it.
struct Value {
  enum class Kind : uint8_t {
    Number,  // a JSON number
    Text,    // a JSON string, escaped (numbers written as strings too)
    Raw,     // written verbatim (damaged forms)
  };
  Kind kind = Kind::Number;
  std::string text;  // the number's spelling, the unescaped text or the raw bytes
};
Value Int(int64_t v);
Value Float(double v);
// A number written as a string ("12"); the loaders read both spellings.
Value IntText(int64_t v);
Value Text(const std::string& text);
// Eight hexadecimal digits AARRGGBB, as a string.
Value Colour(uint32_t argb);
// A JSON text kept inside a string value (escaped once more), as the side texts of the
// global values are.
Value JsonText(const std::string& json);
Value Raw(const std::string& bytes);

struct Row {
  Value id;
  std::vector<std::pair<std::string, Value>> columns;
};
Row MakeRow(int64_t id, std::vector<std::pair<std::string, Value>> columns = {});

struct Table {
  std::string name;
  std::vector<Row> rows;
};

// JSON string escaping: quote, backslash and control characters; other bytes as they are.
std::string Escape(const std::string& text);
// The file text: the tables in order, one row a line.
std::string Write(const std::vector<Table>& tables);

// The game texts ("language.txt"): ids with their texts under the member "Texts".
std::string WriteTexts(const std::vector<std::pair<int64_t, std::string>>& texts);
// The global values ("globals.txt", table "Global"): numbers by id.
Table GlobalTable(const std::vector<std::pair<int64_t, Value>>& values);

// A ball's effect rows, as the equipment tables read them: "BallVFX" (particle rows of
// "ParticleDefinitions", 0 for none) and "BallSFX" (a sound path of the build's table).
struct BallVfx {
  int64_t id, vfxId, type, minParticle, maxParticle;
  double windMultiplier = 0, cameraOffset = 0;
};
struct BallSfx {
  int64_t id, sfxId;
  std::string path;
  int64_t type, loop;
  double delay, ampMin, ampMax, frqMin, frqMax;
};
Table BallVfxTable(const std::vector<BallVfx>& rows);
Table BallSfxTable(const std::vector<BallSfx>& rows);

// The sample's match: Tour 1 plays Course 1 in its first course slot, whose holes are Hole 1
// (par 4) and the scene hole, Hole 2 (par 3, the only one a playoff may take). The scene hole's
// golden shot has a free ring set of three rings and a premium one of four (written out of
// ring order); the rings' prizes are Box rows 4-6.
namespace samplematch {
constexpr int64_t kTour = 1, kCourse = 1, kParFourHole = 1, kSceneHole = 2;
constexpr int64_t kFreeRingSet = 1, kPremiumRingSet = 2;
constexpr int64_t kCupPrizeBox = 4, kInnerPrizeBox = 5, kOuterPrizeBox = 6;
// Payments rows 42 and 43: the golden-shot prize screen's credit packs and their products.
constexpr int64_t kGoldenPackRows[2] = {42, 43};
constexpr const char* kGoldenPackProducts[2] = {"tv.golden.credits.3", "tv.golden.credits.10"};
// Divisions 1-8 (the fixture user plays in 8) and their league prize set.
constexpr int64_t kLeagueDivisions = 8, kLeaguePrizeSet = 1;
}  // namespace samplematch

// The sample bundle's files.
std::string SampleLanguage();
// The sample texts with the create clan screen's labels, prompts and join types.
std::string ClanCreateLanguage();
// The sample texts with more (an id already there takes the new text).
std::string SampleLanguageWith(const std::vector<std::pair<int64_t, std::string>>& extra);
// Settings 52 of the sample: the gems a clan costs, within the fixture player's 345.
constexpr int64_t kSampleClanPrice = 300;
std::string SampleMainFile();

// The sample's badges: two sets of different priority (set 2 first in rows), the second
// with a ribbon tip whose texture the sample lacks and without a ribbon trim material; four
// badges, the first two the clan medals' (ClanMedals rows 1 and 2). Textures below
// kTextureDir, which the sample GUI writes; material nodes of the badge models.
namespace badgefix {
constexpr const char* kTextureDir = "tex/cache/icons/badges/";
constexpr const char* kRibbonMaterialNode = "ribbonMaterial", *kRibbonTrimMaterialNode = "ribbonTrimMaterial",
                      *kRibbonTipMaterialNode = "ribbonTipMaterial", *kLogoTrimMaterialNode = "iconTrimMaterial",
                      *kClanLogoMaterialNode = "clanLogoMaterial";
struct BadgeSetFix {
  int64_t id, priority, textId;
  const char* tip;
  bool trimmed;
};
constexpr BadgeSetFix kBadgeSets[] = {{1, 5, 2431, "tex/cache/icons/badges/ribbontip1.png", true},
                                      {2, 9, 2432, "tex/cache/icons/badges/ribbontipmissing.png", false}};
struct BadgeFix {
  int64_t id, set, textId;
};
constexpr BadgeFix kBadges[] = {{1, 1, 2441}, {2, 2, 2442}, {3, 1, 2443}, {4, 2, 2444}};
}  // namespace badgefix
Table SampleBadgeSets();
Table SampleBadges();

// The sample's chests: BoxType row 1 the wooden chest, row 2 the gold one (the sample's Box
// rows are of these types), each with modelwriter's chest model, an icon, a name text and
// its unlock time; WeeklyPrizes rows from the top percentile down. The sample texts carry
// the names and the chest reminders (138-141, 140 a format of the name).
namespace chestfix {
constexpr int64_t kWoodType = 1, kGoldType = 2;
constexpr const char* kModelOf[3] = {"", "MDL/ChestWood/ChestWood.bdl", "MDL/ChestGold/ChestGold.bdl"};
constexpr const char* kIconOf[3] = {"", "tex/cache/icons/boxes/chestWood.tga", "tex/cache/icons/boxes/chestGold.tga"};
constexpr int64_t kNameOf[3] = {0, 2940, 2942};
constexpr int64_t kUnlockSecondsOf[3] = {0, 1800, 10800};
struct WeeklyPrizeFix {
  int64_t id;
  double minPercentile;
  int64_t rewardBox;
};
constexpr WeeklyPrizeFix kWeeklyPrizes[] = {{1, 0.9, 3}, {2, 0.5, 2}, {3, 0.0, 1}};
}  // namespace chestfix
Table SampleBoxTypes();
Table SampleWeeklyPrizes();
// The tours road of the sample: Tour rows 1-6 with every rule column, each tour's rules
// different (tours 1 and 2 keep the sample match's play: no tee, guide, needle or spin
// rule), the courses they play, their CDN times (global 222) and a tour offer per
// tour from 3 up. The returning players (tools/backendpeer --returning) hold trophies in
// tours 1-4, which they have unlocked, and too few for tours 5 and 6.
namespace tourroad {
constexpr int64_t kTours = 6;  // Tour rows 1-6
constexpr int64_t kFirstLockedTour = 5;
// Courses: 2 "Canyon" (holes 3-5 of par 3, 4 and 5, in the sample CDN's pack 20, so that
// playing tour 3 downloads it), 3 "Links" (holes 6 and 7, par 5 and 4, no pack) and 4
// "Pitch" (hole 3 alone, par 3). Every new hole is the scene hole's model.
constexpr int64_t kCanyonCourse = 2, kLinksCourse = 3, kPitchCourse = 4;
constexpr int64_t kCanyonPack = 20;
constexpr int64_t kParThreeHole = 3, kParFourHole = 4, kParFiveHole = 5, kLinksParFiveHole = 6,
                  kLinksParFourHole = 7;
struct TourFix {
  int64_t id;
  const char* name;
  const char* icon;        // empty (tours 1 and 2, as the sample's match had them): the buy-back shows the name
  const char* background;  // empty: none
  int64_t courses[6];
  int64_t entryFee, prize, trophiesToUnlock, trophiesMax, trophiesWon, trophiesLost;
  int64_t minWind, maxWind;
  int64_t guideOnOff, guideMaxPower, guidePlume;
  int64_t needleArc, needleSpeed, hiddenSpin, teeLevel;
  int64_t clanPoints, buyBackPrice, buyBackPriceOriginal, percentDiscount;
  uint32_t tabFontColour;
};
// Rule icons per tour (tee and wind always): 1 and 2 add the guide; 3 the needle; 4 the
// spin; 5 needle, spin and guide (five icons); 6 none (two icons, at x -68 and 68). Winds: 4, 8, 11, 12, 18 and 25 (each wind icon once; 11/12 and 18 the edges).
// Fees: tour 3's 500 a side against a prize of 1,000; tour 5's 3,000 (a buy-back of 9000
// shown in full), tour 6's 5,000 (15,000, abbreviated). Tour 5 plays no hole above par 3
// in its first three course slots (its par 4 and 5 are in slot 4).
inline constexpr TourFix kTourRows[] = {
    {1, "Meadow", "", "", {1, 0, 0, 0, 0, 0}, 50, 100, 0, 30, 3, 1, 0, 4, 0, 0, 0, 0, 0, 0, 0, 5, 10, 20, 50, 0xFFFFD020u},
    {2, "Dunes", "", "", {1, 0, 0, 0, 0, 0}, 200, 400, 0, 40, 4, 2, 2, 8, 0, 0, 0, 0, 0, 0, 0, 10, 20, 40, 50, 0xFF2040C0u},
    {3, "Canyon", "tex/cache/icons/tours/tour3.tga", "tex/cache/menu/tourBack3.tga", {2, 1, 0, 0, 0, 0}, 500, 1000, 20, 60, 6, 3, 2, 11, 1, 1, 1, 0, 10, 0, 1, 20, 45, 90, 50, 0xFFFFFFFFu},
    {4, "Links", "tex/cache/icons/tours/tour4.tga", "", {3, 2, 0, 0, 0, 0}, 1000, 2000, 60, 90, 8, 4, 5, 12, 1, 1, 1, 0, 0, 1, 2, 30, 60, 120, 50, 0xFFFFFFFFu},
    {5, "Summit", "tex/cache/icons/tours/tour5.tga", "", {4, 0, 0, 2, 0, 0}, 3000, 6000, 150, 120, 10, 5, 8, 18, 1, 0, 1, 20, 30, 2, 2, 40, 80, 160, 50, 0xFFFFFFFFu},
    {6, "Crown", "tex/cache/icons/tours/tour6.tga", "", {3, 2, 0, 0, 0, 0}, 5000, 10000, 400, 150, 12, 6, 10, 25, 1, 1, 1, 0, 0, 0, 1, 50, 100, 200, 50, 0xFFFFFFFFu},
};
// CDN times (global 222): tour 4 has changed since any download and needs its data; tour
// 6 is under maintenance until kMaintenanceEnd.
constexpr int64_t kNeedsDataTour = 4, kMaintenanceTour = 6, kMaintenanceEnd = 2100000000;
// Bundle rows kFirstTourBundle.. name tours 3-6 in their tour column ("TourLevel").
constexpr int64_t kFirstTourBundle = 41;
// The returning players' trophies in tours 1-4 (all unlocked), and the buy-back offer
// their client data carries ("bbSt" the tour, "bbEp" a minute before the peer's start).
constexpr int64_t kTrophies[4] = {30, 25, 12, 4};
constexpr int64_t kBuyBackTour = 3;
}  // namespace tourroad
Table TourRoadTours();
Table TourRoadBundles();
// The global 222 text of the tours road, unescaped.
std::string TourRoadCdnTimes();

std::string SampleGlobals();
// The sample globals with the realtime connection's resend counts and room time to live
// (79-81), as the realtime run's backend serves them.
std::string RealtimeGlobals();
// The schedule's side texts of the sample globals, unescaped, by global id (218, 221,
// 51, 222, 226, 242, 254).
std::vector<std::pair<int64_t, std::string>> SampleSideTexts();
// The round length those side texts give stage 1 in place of its table's.
constexpr int64_t kSampleStageOneRoundSeconds = 3600;


// The clubs fixture: the sample's Club and ClubData tables with a collection added (the
// sample's rows kept), and the Rarity, ClubUpgradeLevel, SecondaryAttribute and
// StoreCardPurchasePrice tables. Every fixture club is of club type 1 and wagering tier 1;
// the fixture player (tools/backendpeer) owns them as the names say.
namespace clubfix {
constexpr int64_t kDefault = 1;        // the sample's starter putter
constexpr int64_t kUpgradable = 10;    // common, level 2 with the cards for level 3
constexpr int64_t kShort = 11;         // common, level 1 with one card of the two needed
constexpr int64_t kNotOwned = 12;      // common, not owned
constexpr int64_t kBoostable = 13;     // common at the maximum level, a boost row and its cards
constexpr int64_t kMaxedNoBoost = 14;  // rare at the maximum level, no boost row
constexpr int64_t kBoosted = 15;       // common, boosted to the level above the maximum
constexpr int64_t kSpecial = 16;       // rarity 6 at the maximum level
constexpr int64_t kNoDataRow = 17;     // common, its level 3 has no ClubData row
constexpr int64_t kEpic = 18;          // epic, level 1
constexpr int64_t kFirstUncovered = 73, kLastUncovered = 77;  // rarity 6, not owned, one level
constexpr int64_t kMaxLevel = 4;       // every rarity's
constexpr int64_t kBoostCards = 20;    // common's
constexpr int64_t kBoostSeconds = 3600;
// The price tiers: common 3, rare 2, epic 1.
constexpr int64_t kCommonTiers = 3, kRareTiers = 2, kEpicTiers = 1;
}  // namespace clubfix
// Cards and coins to reach level (2..kMaxLevel) from the level below; -1 cards outside.
int64_t ClubCardsToLevel(int64_t rarity, int64_t level);
constexpr int64_t ClubCoinsToLevel(int64_t level) { return 250 * level; }
std::vector<Table> ClubTables();
// The clubs fixture with the driver's club type (2, bag slot 1) grown to fourteen clubs:
// the sample's default driver 2 and clubs 40-52, none owned, with ties in wagering tier and
// rarity. kSortOrder is their order on the clubs screen, worked by hand: the default, then
// by tier, then by rarity, ties in table order (the first twelve show).
namespace clubsortfix {
constexpr int64_t kType = 2, kFirst = 40, kLast = 52;
constexpr int64_t kSortOrder[] = {2, 49, 44, 42, 46, 41, 43, 45, 40, 48, 51, 47, 50, 52};
}  // namespace clubsortfix
std::vector<Table> ClubSortTables();
// The sample main file with the clubs fixture's tables in place of its own.
std::string ClubMainFile();

// The tournament fixture: two channels of three stages each (the second channel's final
// with RoundDuration 0), tournaments of both channels with coin, gem and free entry fees,
// prize sets of 20 and 5 rows and bundle offers on tournament results, in place of the
// sample's TournamentType, Tournament and TournamentStage tables.
namespace tourfix {
constexpr int64_t kWeeklyType = 1, kWeekendType = 2;             // channels 0 and 1
constexpr int64_t kWeeklyStages[3] = {1, 2, 3}, kWeekendStages[3] = {4, 5, 6};
constexpr int64_t kRoundSeconds = 86400;
constexpr int64_t kWeeklyRounds[3] = {3, 2, 1};
constexpr int64_t kCoinCup = 1, kGemCup = 2, kDearCup = 3, kFreeOpen = 4;  // Tournament rows
// Two more weekly cups, so that the weekly channel lists more tournaments than the details
// carousel has cards.
constexpr int64_t kMasterCup = 5, kLegendCup = 6;
constexpr int64_t kCoinFee = 100, kGemFee = 5, kDearFee = 100000;
constexpr int64_t kLongPrizeSet = 1, kShortPrizeSet = 2;
constexpr int64_t kLongPrizeRows = 20, kShortPrizeRows = 5;
// Bundle rows: qualified from the first weekly stage in any round; failed in its round 2;
// failed in the second weekly stage.
constexpr int64_t kPassBundle = 31, kFailRound2Bundle = 32, kFailSemiBundle = 33;
}  // namespace tourfix
std::vector<Table> TournamentTables();
// The sample main file with the tournament fixture's tables in place of its own.
std::string TournamentMainFile();
// The sample globals with the weekly type's current instance starting at weeklyStart (the
// schedule names an instance by its start), for a run whose fixture entry is current.
std::string TournamentRunGlobals(int64_t weeklyStart);

// The clan search fixture: regions and locations with their flags and abbreviations (225
// and 226 named to sort last, row 7 switched off), clan divisions with their opening
// times (row 4 not open yet), player divisions, the invite message type (row 12) and the
// clan settings, in place of the sample's ClanDivisions, Divisions and Settings (its
// settings rows kept). The place and division names are texts kClanTextBase and up
// (ClanTexts, for the game texts).
namespace clanfix {
constexpr int64_t kRegions = 4;                         // ids 1-4
constexpr int64_t kUnitedKingdom = 225, kUnitedStates = 226;
constexpr int64_t kDisabledLocation = 7;                // has a name, switched off
constexpr int64_t kClanDivisions = 5;                   // ids 1-5, ordered by id
constexpr int64_t kClosedDivision = 4;                  // opens at kClosedDivisionOpensAt
constexpr int64_t kClosedDivisionOpensAt = 2100000000;  // 2036, within 32 bits
constexpr int64_t kDivisions = 4;
constexpr int64_t kInviteKind = 12, kInviteExpirySecs = 86400;
constexpr int64_t kMaxMembers = 50;        // Settings 49
constexpr int64_t kStatusRetries = 2;       // Settings 71: failed activity reports retried
constexpr int64_t kActivityPollSeconds = 30;  // global 238: between the clan screen's activity asks
constexpr int64_t kMaxJoinRequests = 5;    // Settings 50
constexpr int64_t kClanPrice = 500;        // Settings 52, gems
constexpr int64_t kMessageCooldown = 300;  // Settings 53
constexpr int64_t kJoinRequestsOn = 1;     // Settings 55
constexpr int64_t kJoinDivision = 2;       // Settings 59
constexpr int64_t kMaxNameChars = 20;      // Settings 61
constexpr int64_t kRenameCost = 100;       // Settings 54
constexpr int64_t kMinNameChars = 3;       // Settings 60
constexpr int64_t kMaxDescriptionChars = 150;  // Settings 64
constexpr int64_t kNudgeCooldown = 3600;   // Settings 69
constexpr int64_t kMaxMessageChars = 120;  // Settings 63
// The nudge limits (Settings 65-68) and the clan tournament's grace after its end (70).
constexpr int64_t kNudgeStart = 3600, kNudgeStartLimit = 7200, kNudgeStageA = 1800, kNudgeStageB = 3600;
constexpr int64_t kTournamentGrace = 3600;
// ClanRoles 1-4 (leader, co-leader, elder, member; a smaller id ranks higher), named by
// texts kClanTextBase + 401 and up: the leader may do everything and bans; the co-leader
// promotes, demotes, kicks and bans; the elder kicks without a ban, invites and writes;
// the member only writes. Kicks cool down for kKickCooldown seconds.
constexpr int64_t kRoles = 4, kKickCooldown = 600;
struct ClanRoleFix {
  int64_t id, settings, promotion, demotion, kick, kickBan, invite, message, clanName, nudge;
};
inline constexpr ClanRoleFix kClanRoles[] = {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                                             {2, 1, 1, 1, 1, 1, 1, 1, 0, 1},
                                             {3, 0, 0, 0, 1, 0, 1, 1, 0, 1},
                                             {4, 0, 0, 0, 0, 0, 0, 1, 0, 0}};
// ClanMessageTypes 1-18: titles kClanTextBase + 500 + id, bodies + 520 + id; kinds 1, 4
// and 11 (invitations and requests) expire after a day and show it, kind 2 (custom
// messages) after a week; every kind but 4 may be dismissed. Row 12 keeps its texts above.
constexpr int64_t kMessageKinds = 18, kRequestExpirySecs = 86400, kCustomExpirySecs = 604800;
// Division 17, the champions league, sorts above the five.
constexpr int64_t kChampionsDivision = 17;
constexpr int64_t kClanTextBase = 9000;
// ClanIcons (the sample's): backgrounds (component type 1), foregrounds (2), foreground colours (3) and
// background colours (4), each listed by Order (not by id: foreground 5 comes first); the
// textures are the sample's badge squares.
struct ClanIconFix {
  int64_t id, componentType, order;
  const char* element;
  const char* stroke;
  const char* detail;
  const char* swatch;  // AARRGGBB
};
inline constexpr ClanIconFix kClanIcons[] = {
    {1, 1, 1, "tex/cache/icons/badges/logo1.png", "tex/cache/icons/badges/ribbontrim1.png", "", "FFFFFFFF"},
    {2, 1, 2, "tex/cache/icons/badges/logo2.png", "tex/cache/icons/badges/ribbontrim2.png", "", "FFFFFFFF"},
    {3, 1, 3, "tex/cache/icons/badges/logo3.png", "tex/cache/icons/badges/ribbontrim1.png", "", "FFFFFFFF"},
    {4, 2, 2, "tex/cache/icons/badges/logo4.png", "tex/cache/icons/badges/logotrim1.png",
     "tex/cache/icons/badges/stars.png", "FFFFFFFF"},
    {5, 2, 1, "tex/cache/icons/badges/logo1.png", "tex/cache/icons/badges/logotrim2.png",
     "tex/cache/icons/badges/stars.png", "FFFFFFFF"},
    {6, 2, 3, "tex/cache/icons/badges/logo2.png", "tex/cache/icons/badges/logotrim1.png", "", "FFFFFFFF"},
    {7, 3, 1, "", "", "", "FFE05040"},
    {8, 3, 2, "", "", "", "FF3A8FD8"},
    {9, 3, 3, "", "", "", "FFF2C230"},
    {10, 3, 4, "", "", "", "FF2E9E44"},
    {11, 4, 1, "", "", "", "FF1C3A56"},
    {12, 4, 2, "", "", "", "FF7A50C0"},
    {13, 4, 3, "", "", "", "FFF4F4F4"},
};
constexpr int64_t kClanIconRows = 14;  // ClanIconRowCount(): the highest id + 1
}  // namespace clanfix
// The ClanIcons table of the sample main file (and so of the clan fixture's).
Table ClanIconsTable();
std::vector<Table> ClanTables();
std::vector<std::pair<int64_t, std::string>> ClanTexts();
// The sample main file with the clan search fixture's tables in place of its own.
std::string ClanMainFile();

// The shop fixture: the sample's tables with the clubs fixture's collection and the
// shop's tables added (the sample's Box rows 1-6 and LayoutMods row 1 kept): gem packs,
// coin packs, chests with odds and guaranteed balls, chest types, the chests of each
// trophy band, bundles with their windows and items, a bundle's layout rows and the ball
// names in the plural. The fixture player (tools/backendpeer ServeShopFixture) sits in
// trophy band 1 with the wallet below.
namespace shopfix {
// Payments: three gem packs, a bundle's row each for kStarterBundle, kPackBundle and
// kClubBundle, and rows whose ProductId is empty, "undefined" and "null" (10 gems each).
constexpr int64_t kSmallGems = 1, kMediumGems = 2, kLargeGems = 3;  // large: its icon names no texture
constexpr int64_t kGemsOf[4] = {0, 80, 500, 1200};
constexpr const char* kProductOf[4] = {"", "tv.gems.80", "tv.gems.500", "tv.gems.1200"};
constexpr int64_t kStarterPayment = 4, kPackPayment = 8, kClubPayment = 9;
constexpr const char* kStarterProduct = "tv.bundle.starter";
constexpr int64_t kEmptyProduct = 5, kUndefinedProduct = 6, kNullProduct = 7;
// StoreItem: coins for gems; the first two at 20 coins a gem, the third with 1000 coins
// above that rate.
constexpr int64_t kSmallCoins = 1, kMediumCoins = 2, kBonusCoins = 3;
constexpr int64_t kGemCostOf[4] = {0, 50, 100, 250};
constexpr int64_t kCoinsGivenOf[4] = {0, 1000, 2000, 6000};
// Box rows (BoxType = the chest type below):
// (the ball odds are percent of the draw by rarity, shared among the balls of that rarity)
//  kCoinBox: type 1, tiers 1-1, 1000 coins; 4 random and 1 rare club; ball 2 x3 guaranteed;
//            TotalBalls 2.5 (common 60, rare 40).
//  kGemBox:  type 2, tiers 1-2, 120 gems; 6 random, 2 rare, 1 epic; ball 4 x1 and ball 6 x2
//            guaranteed; TotalBalls 0.25 (epic 100).
//  kBothBox: type 3, tiers 2-3, 30 gems and 500 coins; 10 random, 3 rare, 1 epic; no
//            guaranteed ball; TotalBalls 3.0 (common 70, legendary 20, master 10: no ball is
//            of rarity 5).
//  kKingBox: type 4 (whose icon names no texture), tiers 3-3, 450 gems; 20 random, 5 rare,
//            2 epic; no balls.
constexpr int64_t kCoinBox = 7, kGemBox = 8, kBothBox = 9, kKingBox = 10;
constexpr int64_t kNoSuchBox = 99;  // named by trophy band 2, no row
constexpr int64_t kCoinBoxCoins = 1000, kGemBoxGems = 120, kBothBoxGems = 30, kBothBoxCoins = 500,
                  kKingBoxGems = 450;
// BoxType rows 1-4 with their unlock times; names kShopTextBase + 1..4.
constexpr int64_t kUnlockSecondsOf[5] = {0, 3600, 10800, 28800, 43200};
// Trophies: band 1 (the fixture player's) offers these chests; band 2 kGemBox, kKingBox
// and kNoSuchBox.
constexpr int64_t kGoldBox = kCoinBox, kPlatinumBox = kGemBox, kKingBandBox = kBothBox;
// Bundles: kStarterBundle open (a day on screen, default chest kGemBox, group 1, bought up
// to 3 times, with logo and layout rows), kPackBundle open with its artwork in CDN pack
// kPackCdnId (an hour, group 1), kEndedBundle whose window has closed, kLaterBundle whose
// window has not opened, kClubBundle open (two hours, group 2, a club not owned).
constexpr int64_t kStarterBundle = 1, kPackBundle = 2, kEndedBundle = 3, kLaterBundle = 4, kClubBundle = 5;
constexpr int64_t kPackCdnId = 7;
constexpr int64_t kStarterSeconds = 86400, kPackSeconds = 3600, kClubSeconds = 7200;
constexpr int64_t kWindowStart = 1700000000, kWindowEnd = 2100000000;  // within 32 bits
// kStarterBundle's items: a chest (kCoinBox up to kBothBox by tier), 500 gems, 10000 coins,
// five of ball 4.
constexpr int64_t kStarterItemGems = 500, kStarterItemCoins = 10000, kStarterItemBall = 4, kStarterItemBalls = 5;
// LayoutMods rows of kStarterBundle for object types 17, 18 and 19.
constexpr int64_t kLogoLayoutRow = 2, kItemColourLayoutRow = 3, kSlideInLayoutRow = 4;
// Globals: the instant-collect curve (6-9 seconds, 10-13 gems), the random clubs' rarity
// draw (15-17, cumulative percent), the new-club weight (72), the videos (58 on, caps 135
// and 231) and the box pop-up layout (215: 0, layout B).
constexpr double kCurveSeconds[4] = {0, 3600, 14400, 43200}, kCurveGems[4] = {1, 20, 60, 120};
constexpr double kCommonShare = 70, kRareShareTo = 95, kEpicShareTo = 100;
constexpr double kNewClubWeight = 1;
constexpr int64_t kVideosOn = 1, kVideoCapNonPayer = 3, kVideoCapPayer = 5, kBoxLayout = 0;
// The fixture player's wallet and its videos watched today.
constexpr int64_t kCoins = 1200, kGems = 100, kVideosWatched = 1;
// Its won-box slots 1-4: kCoinBox waiting, kGemBox unlocking for kUnlockingFor seconds,
// empty, kBothBox waiting.
constexpr int64_t kUnlockingFor = 600;
// Its active bundles: kStarterBundle shown since kStarterShownFor seconds, kPackBundle
// since kPackShownFor.
constexpr int64_t kStarterShownFor = 600, kPackShownFor = 60;
// The texts the fixture names: chest types +1..4, store items +11..13, bundles
// +21.. (title, name, info of each), balls in the plural +40 + ball id.
constexpr int64_t kShopTextBase = 9500;
}  // namespace shopfix
std::vector<Table> ShopTables();
// The sample main file with the clubs fixture's and the shop fixture's tables in place of its own.
std::string ShopMainFile();
// The sample globals with the shop fixture's values.
std::string ShopGlobals();
// The texts the shop fixture names and the box contents texts (1727-1744); the sample
// texts with them ("language.txt" of a shop run).
std::vector<std::pair<int64_t, std::string>> ShopTexts();
std::string ShopLanguage();

// Files as a damaged download may carry them, each with what is wrong.
struct Damaged {
  const char* name;
  std::string text;
};
std::vector<Damaged> DamagedFiles();

// The document store's measured texts: about target bytes of indented tables of records,
// as configuration files are written by hand, and a compact reply (a leaderboard and a
// few small calls), as the backend sends it. The same bytes for the same target.
std::string IndentedRecords(size_t target);
std::string CompactReply(size_t target);

// Writes "language.txt", "mainFile.txt" (the clubs fixture's with clubs) and "globals.txt"
// into dir; false with a message on a write failure.
bool WriteSample(const std::string& dir, std::string* error, bool clubs = false);

}  // namespace datawriter
