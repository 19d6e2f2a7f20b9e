#pragma once
#include <cstdint>
#include <span>

#include "engine/str.h"
#include "game/data/table.h"

struct HandlerDecl;
struct UserBadge;

// Badges and badge sets ("Badges" and "BadgeSet" of "mainFile.txt"), the flat badge icons
// (copies of template 546), the badge rows of profiles, the match and the clan screens, and
// the 3D badge models of the viewers.

struct BadgeRow {
  DynString logoPath;         // the logo texture
  DynString logoMaterialObj;  // the clan models' node whose material is the logo
  int32_t textId;
  int32_t badgeSet;  // a BadgeSet id
};
TV_TABLE_ROW(BadgeRow, 6);

struct BadgeSetRow {
  int32_t priorityOrder;  // higher first in badge rows
  int32_t textId;
  DynString logoTrimPath, ribbonPath, ribbonTrimPath, ribbonTipPath, starsPath;
  DynString ribbonMaterialObj, ribbonTrimMaterialObj, ribbonTipMaterialObj, logoTrimMaterialObj;
};
TV_TABLE_ROW(BadgeSetRow, 20);

struct BadgeTables {
  GameTable<BadgeRow> badges;
  GameTable<BadgeSetRow> sets;
};
extern BadgeTables tvBadges;

constexpr int32_t kLoadBadgeTablesId = 544, kShowBadgeIconId = 545, kBadgeIconTemplate = 546,
                  kBadgeIconButtonId = 547, kBadgeIconFaceId = 548, kBuildUserBadgeRowId = 566,
                  kBuildViewedProfileBadgeRowId = 567, kBuildClanMedalRowId = 568, kShowBadgeModelId = 569,
                  kBuildBadgeRowFromListId = 575, kBadgeEmptyHandlerId = 577, kFindClanMedalByBadgeId = 642;
// The material objects ShowBadgeModel fills and sets on the models' nodes.
constexpr int32_t kBadgeRibbonMaterial = 570, kBadgeRibbonTrimMaterial = 571, kBadgeRibbonTipMaterial = 572,
                  kBadgeIconTrimMaterial = 573, kBadgeIconMaterial = 574;
// Words 1-8 of the template's block (and of each copy's) name its parts.
enum BadgeIconPart : int32_t {
  kBadgePartBase, kBadgePartRibbon, kBadgePartRibbonTrim, kBadgePartRibbonTip, kBadgePartLogoHolder,
  kBadgePartLogo, kBadgePartLogoTrim, kBadgePartHighlight, kBadgeParts
};
// The template's parts in the game's definition: its block's defaults.
constexpr int32_t kBadgeIconPartIds[kBadgeParts] = {549, 550, 551, 552, 553, 554, 555, 556};
// The template's block, which each copy takes: words 1-8 the parts; word 0 and words 9-11
// are the lists' own (the item a recycled row shows, its button, its dirty flag).
constexpr int32_t kBadgeIconWords = 12, kBadgeIconItemWord = 0, kBadgeIconButtonWord = 9, kBadgeIconDirtyWord = 10;
// Block of 575: word 1 the count, word 2 the tracked handle of the UserBadge list.
constexpr int32_t kBadgeListCountWord = 1, kBadgeListHandleWord = 2;

// Loads both tables from document slot 0; an absent table keeps its rows.
void LoadBadgeTables();
void tvBadges_Reset();
// The badge's row and its set's row, null when the badge or its set is outside the tables.
const BadgeRow* BadgeRowOf(int32_t badge);
const BadgeSetRow* BadgeSetOf(int32_t badge);
// Entry indices of a badge list into order, unknown badges left out: PriorityOrder of the
// badge's set descending, then the entry's rank (its order value) ascending, equal keys in
// list order. Returns how many were written (at most order's size).
int32_t OrderBadgeEntries(std::span<const UserBadge> entries, std::span<int32_t> order);

// The user's own badges and the viewed profile's (901's list), each at most what its
// memory holds.
std::span<const UserBadge> UserBadgeList();
std::span<const UserBadge> ViewedBadgeList();

// Fills one copy of the badge icon template with a badge's ribbon and logo (showLogo 0:
// ribbon only; flag 0 shows the base). Only a badge and set inside the tables are drawn.
void ShowBadgeIcon(int32_t copy, int32_t badge, int32_t showLogo, float scale, float logoY, int32_t flag);
// Rows of up to three icons under parent, 30 apart; the row object, -1 when there is no
// known badge. The caller deletes the row.
int32_t BuildUserBadgeRow(int32_t parent);
// The badges of the viewed profile (901's list: the last profile read, or the match
// opponent's).
int32_t BuildViewedProfileBadgeRow(int32_t parent);
// The list handed in 575's words 1 and 2.
int32_t BuildBadgeRowFromList(int32_t parent);
// The user's clan medals, clipped, ordered by medal priority, clan division and order.
int32_t BuildClanMedalRow(int32_t parent);
// The ribbon and icon models of a badge: kind 0 the profile models, 1 the clan models,
// another kind keeps the objects' models.
void ShowBadgeModel(int32_t ribbonObject, int32_t iconObject, int32_t badge, int32_t kind);
// The first "ClanMedals" row whose Badge is the badge, -1 when none.
int32_t FindClanMedalByBadge(int32_t badge);

// One badge item of a document: "Id", "BadgeType" and "Data"'s "Rank", "Total",
// "TournamentId", "StageId".
void ReadUserBadge(int32_t docSlot, int32_t item, UserBadge* badge);

// The badges' handlers and function ids for the catalogue.
const HandlerDecl* Badges_Decls(int32_t* count);
