#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/handler.h"
#include "game/data/clansummary.h"

// The clan season's end: the results screen (1670 in its panel 1669) with the members'
// point gains (1673) and the league table (1671) in which the clan slides to its new
// rank, then the medal award (1675 with its reveal 1676 and close 1677). The decisions
// are pure so that the tests, the fuzz target and the bench call them on their own lists.
namespace clseason {

// One cell of the gains grid: the member (in the member list, or in the requested
// snapshot's list when that was used) or the former member, its snapshot entry and points.
struct MemberGain {
  int32_t member;    // -1 for a former member
  int32_t former;    // -1 for a member
  int32_t snapshot;  // index in the member snapshot, -1 none
  int32_t now, before, gain;
};
struct GainsInput {
  std::span<const ClanMemberEntry> members;    // the clan's members now
  std::span<const ClanMemberEntry> snapshot;   // "clanMemberSnapshots.txt"
  std::span<const ClanMemberEntry> requested;  // the previous season's snapshot members
  std::span<const ClanExMemberEntry> exMembers;
};
// The grid holds at most this many cells (a window and two flags each in the block).
constexpr int32_t kMaxGainCells = 120;
// Members with more points than in the snapshot (new ones with at least one point), then
// former members found in the snapshot; former members first (smaller gain first), then
// members (larger gain first), ties in list order; at most kMaxGainCells. Nothing when
// the member list is empty.
std::vector<MemberGain> BuildMemberGains(const GainsInput& in);

// When each part of the gains animation runs, for a count of cells: cell i (list order)
// scales in over 0.25 s from 0.5 + 0.1 x (count - 1 - i), the last cell first.
struct GainsTiming {
  float countUpStart, countUpDuration, end;
};
GainsTiming GainsTimingFor(int32_t count);
float GainCellStart(int32_t cell, int32_t count);
constexpr float kGainCellSeconds = 0.25f;
constexpr int32_t kGainColumns = 5;
inline int32_t GainRows(int32_t count) { return count <= 0 ? 0 : (count - 1) / kGainColumns + 1; }

// The league's zones in table order: "c", "x3", "x2", "x1" at the top, the middle, "r" at
// the bottom; each clamped so that together they never exceed the count.
enum Zone : int32_t { kZoneC, kZoneX3, kZoneX2, kZoneX1, kZoneMiddle, kZoneR, kZones };
struct Zones {
  int32_t size[kZones];
  int32_t first[kZones];  // the zone's first position
};
Zones ClampZones(int32_t count, int32_t c, int32_t x3, int32_t x2, int32_t x1, int32_t r);
// The zone a position lies in (kZoneMiddle outside the list).
int32_t ZoneOf(const Zones& z, int32_t position);
// Headers (100 high) stand above every non-empty zone but the middle.
bool HasHeader(const Zones& z, int32_t zone);
constexpr float kRowPitch = 142.0f, kTableMargin = 32.0f, kHeaderHeight = 100.0f, kColumnPitch = 984.0f;
// The top of a position's row: 32 + 142 x position + 71 + 100 for each header above it.
float RowTop(const Zones& z, int32_t position);
// The table's content height: headers + 2 x 32 + 142 x count, at least the view.
float TableContent(const Zones& z, int32_t count, float view);

// The user's clan now and as last seen: `now` is its index in the current list (-1: not
// in it); `before` its index in the last-seen standings capped at count - 1, or `now`
// when the standings do not hold it.
struct OwnRows {
  int32_t before, now;
};
OwnRows OwnPositions(int32_t count, int32_t nowIndex, int32_t standingsIndex);

// The change of a clan's rank as the table marks it.
enum class Move : uint8_t { kSame, kUp, kDown };
struct RankChange {
  Move move;
  int32_t places;  // 0 for kSame
};
RankChange ChangeOf(int32_t before, int32_t now);

// Where the continue button leads: the medal award (1676 with the medal) or the entrance
// sequence 2097 with its next screen.
struct ContinueRoute {
  int32_t screen;  // 1676 or 2097
  int32_t next;    // 2097's next screen: 1683, 1686 or 1697; 0 with the medal award
  const ClanBadgeRow* medal;
};
ContinueRoute RouteContinue(int32_t storedSeason, int32_t currentSeason, bool nudge,
                            std::span<const ClanBadgeRow> medals);

// The season results screen's blocks, as the league table and the tests read them.
enum GainsWord : int32_t {
  kGRebuild = 10, kGPointsBefore = 11, kGPointsNow = 12, kGCount = 13, kGActor = 14, kGTimer = 15,
  kGBubbleCell = 16, kGBubbleTime = 17, kGOriginY = 18, kGSound = 19, kGPoolCount = 20,
  kGRevealDuration = 24,  // the count-up's duration, read by the table
  kGEnd = 25, kGLastCellEnd = 26, kGCountUpStart = 29,
  kGCountUpWindow = 30,
  kGPool = 40,                              // cliplist rows
  kGCells = kGPool + 32,                    // per cell: member, former, now, before, gain, flags
  kGCellWords = 6,
  kGWindows = kGCells + kMaxGainCells * kGCellWords,  // a TimeWindow (9 words) per cell
  kGainsWords = kGWindows + kMaxGainCells * 9,
};
enum TableWord : int32_t {
  kTRebuild = 10, kTCount = 11, kTDivision = 12, kTOwnBefore = 13, kTOwnNow = 14, kTSlideStart = 15,
  kTSlideDuration = 16, kTTimer = 17, kTTimerEnd = 18, kTSwipeSound = 19, kTImpactSound = 20, kTRevealed = 21,
  kTOriginX = 22, kTPoolCount = 23, kTZones = 24,                      // 6 sizes, 6 firsts
  kTSlideWindow = kTZones + 2 * kZones,                                 // TimeWindow
  kTRevealWindow = kTSlideWindow + 9,                                   // TimeWindow
  kTPool = kTRevealWindow + 9,                                          // cliplist rows
  kTMedals = kTPool + 32,                                               // medal badge per position
  kTMaxRows = 100,
  kTableWords = kTMedals + kTMaxRows,
};
enum ResultsWord : int32_t { kRScreenSize = 10, kRRebuild = 13, kRResultsWords = 16 };
// The medal award's input (words 13-16 of 1675): badge id, type, rank, season.
enum AwardWord : int32_t {
  kAScreenSize = 10, kABadge = 13, kABadgeType = 14, kARank = 15, kASeason = 16, kAGlow = 17, kATint = 18,
  kATintClear = 19, kARingPhase = 20, kARingWindow = 21, kAwardWords = 30,
};
enum RevealWord : int32_t {
  kVNode = 10, kVTime = 11, kVTarget = 12, kVStage = 13, kVRollDown = 14, kVStartSounds = 15, kVWindows = 16,
  kVWindowCount = 9, kRevealWords = kVWindows + kVWindowCount * 9,
};
enum CloseWord : int32_t { kCTime = 10, kCDuration = 11, kCWindow = 12, kCloseWords = 21 };

// The season results' pieces for the fuzz target and the bench: the gains' and the
// table's build and one update, on the clan model's and the clan lists' data.
void UpdateClanMemberGains();
void UpdateClanLeagueTable();

}  // namespace clseason

// The medal award 1675 with its reveal 1676 and close 1677 (medal.cpp).
void ClanMedal_Decls(std::vector<HandlerDecl>& out);
