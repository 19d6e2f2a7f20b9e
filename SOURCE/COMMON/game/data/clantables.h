#pragma once
#include <cstdint>
#include <span>

#include "engine/str.h"

struct HandlerDecl;

// The clan tables of "mainFile.txt": divisions, message types, roles, regions, locations,
// badge icons and medals, with the lookups the clan screens use. Every rows array is
// indexed by id; row 0 stays empty.

struct ClanDivisionRow {
  int32_t id, textIdName, divisionOrder;
  float x1Promotion, x2Promotion, x3Promotion, relegation;
  float perkGemBonus;
  int32_t perkTrophies, perkGolfBags;
  DynString ribbonPath, iconPath, gradientPath, patternPath;
  int32_t enabled;  // server time from which the division is available; 0: never
};
static_assert(sizeof(ClanDivisionRow) == 19 * 4);

struct ClanMessageTypeRow {
  int32_t id, textIdTitle, textIdBody, localExpirySecs, globalExpirySecs, displayExpiry, deleteFlag;
};

struct ClanRoleRow {
  int32_t id, textId;
  int32_t settings, promotion, demotion, kick, kickBan, kickCooldownSecs, invite, message, clanName, tournamentNudge;
};

struct ClanRegionRow {
  int32_t id, textId;
  DynString flag;
};

struct ClanLocationRow {
  int32_t id, textId, region, enabled;
  DynString flag, abbreviation;
};

struct ClanIconRow {
  int32_t id, order, standard;
  DynString element, stroke, detail;
  uint32_t colourSwatch;  // 0xAARRGGBB
  int32_t componentType;  // 1 to 4
};

// The file's medal rows carry no id word of their own; the leading word here only keeps
// the loader's id slot and is not part of the medal.
struct ClanMedalRow {
  int32_t id;
  int32_t clanDivision, rank, badge, priorityOrder;
};

// Loads the seven clan tables from document slot 0; a table that is absent or has no id
// above 0 keeps what it had, with its lists.
void LoadClanTables();
// Rows of the "ClanDivisions" table (0 until loaded).
int32_t ClanDivisionRowCount();
// "PerkGolfBags" and "PerkGemBonus" of a clan division; -1 and 0 for an id outside the table.
int32_t ClanDivisionGolfBags(int32_t divisionId);
float ClanDivisionGemBonus(int32_t divisionId);
// Golf-bag perk values 0-9 index the division rows: the shop's bag strip, the game-start
// pop-up and the match's bag panel name the division that unlocks a bag.
constexpr int32_t kIndexDivisionsByGolfBagPerkId = 1527, kGolfBagPerkValues = 10;
void IndexDivisionsByGolfBagPerk();
// The ClanDivisions row that first grants `bags` golf bags; -1 outside the index or when
// no division grants it.
int32_t GolfBagPerkDivision(int32_t bags);
// Empties the tables and lists (restart).
void tvClanTables_Reset();

std::span<const ClanDivisionRow> ClanDivisionRows();
std::span<const ClanMessageTypeRow> ClanMessageTypeRows();
std::span<const ClanRoleRow> ClanRoleRows();
std::span<const ClanRegionRow> ClanRegionRows();
std::span<const ClanLocationRow> ClanLocationRows();
std::span<const ClanIconRow> ClanIconRows();
std::span<const ClanMedalRow> ClanMedalRows();
int32_t ClanIconRowCount();
// Enabled divisions by ascending DivisionOrder (equal orders keep file order).
std::span<const int32_t> ClanEnabledDivisions();
// Standard icon ids of a ComponentType (1 to 4) by ascending Order; empty for another type.
std::span<const int32_t> ClanIconComponents(int32_t componentType);

// Position of a division in the enabled list, -1 when absent.
int32_t GetClanDivisionSortIndex(int32_t divisionId);
// The medal ("ClanMedals" id) a final rank earns in a division, -1 when it has none.
int32_t FindClanMedalForRank(int32_t divisionId, int32_t rank);
// Outline tint of a badge: the colour row's swatch a little toward white, white for a
// style other than 0 and 1.
uint32_t GetClanBadgeStrokeColour(int32_t backgroundColour, int32_t foregroundColour, int32_t style);

// A division's availability: 2 when its Enabled time has come (server time), 1 when it
// comes by the current clan league's end + 60 s, 0 otherwise or for an id outside the table.
int32_t GetClanDivisionAvailability(int32_t divisionId);
// The current clan league's end (server seconds), which the backend keeps from the league
// replies; installed at start-up, until then no league is known (0).
void tvClan_SetLeagueEndQuery(int32_t (*query)());

// The message of a locked bag (index bag, from 0): game text 2372 with the name of the
// division that first grants it and its number as arguments; while clans are off, or when
// no division grants it, the clan notice text. True when a division names it.
bool FormatLockedBagText(std::span<char> out, int32_t bag);

// The clan tables' handler for the catalogue: 623, retired.
const HandlerDecl* ClanTables_Decls(int32_t* count);
