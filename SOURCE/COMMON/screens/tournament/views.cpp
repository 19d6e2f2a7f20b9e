// The small views the tournament screens share.
#include "screens/tournament/views.h"

#include "engine/log.h"
#include "engine/str.h"
#include "engine/trackedlist.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "screens/tournament/tournament.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>

namespace {

// ---- Badge looks ----
void ViewBadgeLook(int32_t badge, int32_t stageIndex, float depth) {
  // Entry 0 gets 1 and the loop clears the others, so a look set earlier on the same badge does
  // not remain.
  tvObj_SetLayerTex(badge, 0, 1.0f);
  for (uint32_t n = 1; n < static_cast<uint32_t>(kLayerColumns); ++n) tvObj_SetLayerTex(badge, n, 0.0f);
  tvObj_SetLayerTex2(badge, 0, 5.0f);
  tvObj_SetLayerG(badge, 0, depth);
  // Both values depend on the stage: up to 0 gives 1.0 and 0.4, stage 1 gives 3.0 and 0.1, and
  // later stages give 1.75 and 0.975. A negative index looks like stage 0.
  const float e = stageIndex < 1 ? 1.0f : stageIndex == 1 ? 3.0f : 1.75f;
  const float f = stageIndex < 1 ? 0.4f : stageIndex == 1 ? 0.1f : 0.975f;
  tvObj_SetLayerE(badge, 0, e);
  tvObj_SetLayerF(badge, 0, f);
}

// ---- Round markers ----
constexpr uint32_t kMarkerWhite = 0xFFFFFFFFu, kMarkerYellow = 0xFFFFF000u, kMarkerShadow = 0x80000000u;

// The text's colour and its shadow (outline) colour; a changed pair is redrawn.
void SetMarkerLabelColours(int32_t text, uint32_t colour, uint32_t shadow) {
  // An id of 0 means the marker has no label. The lookup also demands a text object, since the
  // colour fields below belong to that type.
  GuiObject* o = text > 0 ? tvObj_RecordOfType(text, kObjText, "ShowRoundMarkers") : nullptr;
  if (!o) return;
  if (tvObj_Field<uint32_t>(o, objfield::kTextColour) == colour &&
      tvObj_Field<uint32_t>(o, objfield::kTextColour + 4) == shadow)
    return;
  // The shadow colour lies four bytes after the text colour, directly behind that 32-bit value.
  tvObj_SetField<uint32_t>(o, objfield::kTextColour, colour);
  tvObj_SetField<uint32_t>(o, objfield::kTextColour + 4, shadow);
  tvObj_MarkChanged(text);
}

// A transform node's x; 0 for anything else.
float MarkerPositionX(int32_t id) {
  const GuiObject* o = id > 0 ? tvGui_Object(id) : nullptr;
  return o && o->type == kObjTransform ? tvObj_Field<float>(o, objfield::kXformPosition) : 0.0f;
}

enum class MarkerLook { kPast, kNotBegun, kCurrent, kComing };

// Relies on the marker's tree: the frame is its first child, the glow is the frame's first child
// and the label is the last object of the subtree. Parts that are absent are skipped.
void ShowMarker(int32_t marker, MarkerLook look) {
  const int32_t label = tvObj_GetSubtreeEnd(marker);
  const int32_t frame = tvObj_GetFirstChild(marker);
  const int32_t glow = frame > 0 ? tvObj_GetFirstChild(frame) : 0;
  const bool greyed = look == MarkerLook::kPast || look == MarkerLook::kNotBegun;
  // A subtree that ends at the marker itself has no children, so 0 is passed and no colour is set.
  SetMarkerLabelColours(label != marker ? label : 0, look == MarkerLook::kCurrent ? kMarkerYellow : kMarkerWhite, kMarkerShadow);
  const float scale = look == MarkerLook::kCurrent ? 1.25f : 1.0f;
  tvObj_SetScale(marker, scale, scale, 1.0f);
  if (glow > 0) {
    // A past round uses the values of the stage 0 badge, 0.4 and 1.0; the other looks use those of
    // stage 1, 0.1 and 3.0.
    tvObj_SetLayerF(glow, 0, look == MarkerLook::kPast ? 0.4f : 0.1f);
    tvObj_SetLayerE(glow, 0, look == MarkerLook::kPast ? 1.0f : 3.0f);
    tvObj_SetLayerG(glow, 0, 0.0f);
  }
  if (frame > 0) {
    const float c = greyed ? 0.375f : 1.0f;
    tvObj_SetLayerA(frame, 0, c);
    tvObj_SetLayerB(frame, 0, c);
    tvObj_SetLayerC(frame, 0, c);
  }
}

// ---- OutlookStanding outlook ----
constexpr const char* kOutlookNeutralHead = "[#ffffffff][z1.00]";
constexpr const char* kOutlookOutHead = "[#ffff0000][z2.0]";
constexpr const char* kOutlookThroughHead = "[#ff00ff00][z2.0]";

// A standing's text (the neutral one is formatted; text 0) and result.
struct OutlookStanding {
  const char* head;
  // The result is -1 for out, 0 for undecided and 1 for through. Text 0 tells ShowStandingOutlook
  // to format the neutral line instead of looking up a text.
  int32_t textId, result;
};
constexpr OutlookStanding kStandNeutral{kOutlookNeutralHead, 0, 0}, kStandOut{kOutlookOutHead, 1103, -1}, kStandThrough{kOutlookThroughHead, 1101, 1},
    kStandOutLater{kOutlookOutHead, 1167, -1};

std::string ViewText(int32_t id) {
  // A null text becomes an empty string, because building a std::string from null is undefined.
  const char* t = tvGameText(id);
  return t ? t : "";
}

// The neutral outlook: the games and places going through, or only the games on the last stage.
std::string OutlookNeutralText(const TournamentStageRow* stage, bool lastStage) {
  const int32_t games = stage ? stage->numberOfGames : 0;
  char line[512];
  // Game texts go through the checked formatter: a bad conversion shows the text as it stands.
  if (lastStage) {
    tvStr_Format(std::span<char>(line), tvGameText(1104), games);
  } else {
    const float coefficient = stage ? stage->promotionCoefficient : 0.0f;
    // Converting a NaN or an out-of-range float to an integer is undefined, so such values become
    // 0 first. The cast drops the fraction: 8.9 gives 8 places.
    const int32_t places = std::isfinite(coefficient) && coefficient > -2e9f && coefficient < 2e9f
                               ? static_cast<int32_t>(coefficient)
                               : 0;
    tvStr_Format(std::span<char>(line), tvGameText(1097), games, places);
  }
  return std::string(kOutlookNeutralHead) + line;
}

// The RoundState of the user's current round on the channel; 0 without one.
int32_t OutlookRoundState(const TournamentEntry& entry, const TournamentTypeSlot& slot) {
  // The indices are clamped before use, so a stage of -1 reads stage 0 instead of memory before
  // the array.
  const int32_t stage = std::clamp(slot.stage, 0, kTournamentStages - 1);
  const int32_t round = std::clamp(slot.round, 0, kTournamentRounds - 1);
  return entry.stages[stage].rounds[round].roundState;
}

// ---- Tie-break comparison ----
struct TieBoardRows {
  const TournamentLeaderboardRow* rows = nullptr;
  int32_t count = 0;
};
TieBoardRows TieBoard(int32_t channel) {
  const auto* s = PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
  if (!s || channel < 0 || channel >= kTournamentLeaderboardKinds) return {};
  const auto* rows = ListRows<TournamentLeaderboardRow>(s->lists[channel]);
  const int32_t held = ListCapacity<TournamentLeaderboardRow>(s->lists[channel]);
  // The row count is held to the list's capacity. With null rows it is 0, so the caller's range
  // test rejects every row number.
  return {rows, rows ? std::clamp(s->rowCount[channel], 0, held) : 0};
}

// The criteria after the score and the games: per stage, condors first; each has its result
// and the criterion texts of stages 0-2.
struct TieCountCriterion {
  // A pointer to member lets one loop read whichever count the table names.
  int32_t LeaderboardStageResult::*field;
  int32_t result;
  int32_t texts[3];
};
// The order is the rule: the first count that differs decides, so moving a row changes which
// criterion is reported.
constexpr TieCountCriterion kTieCountCriteria[] = {
    {&LeaderboardStageResult::condors, 3, {1724, 1725, 1726}},
    {&LeaderboardStageResult::albatrosses, 4, {1603, 1607, 1611}},
    {&LeaderboardStageResult::eagles, 5, {1602, 1606, 1610}},
    {&LeaderboardStageResult::birdies, 6, {1601, 1605, 1609}},
    {&LeaderboardStageResult::pars, 7, {1600, 1604, 1608}},
};

struct TieDecision {
  // The default -1 means that no criterion separated the rows; decided results run from 1 to 7.
  int32_t result = -1;
  int32_t textId = 0;  // 0: the criterion text stays as it is
  int32_t upper = 0, lower = 0;
};

// Finds the first criterion on which the rows differ, without saying which row is better. The
// stage must already be a valid index into both rows' stages.
TieDecision CompareRows(const TournamentLeaderboardRow& a, const TournamentLeaderboardRow& b, int32_t stage) {
  // Scores are compared from the given stage back to stage 0. With equal scores on stage 1 and 12
  // against 10 on stage 0, the result is 1 with text 1612 and the values 12 and 10.
  for (int32_t k = stage; k >= 0; --k)
    if (a.stages[k].score != b.stages[k].score)
      return {1, k == 0 ? 1612 : k == 1 ? 1613 : 0, a.stages[k].score, b.stages[k].score};
  // Matches played are compared on the given stage alone; earlier stages are not consulted for
  // this criterion.
  if (a.stages[stage].matchesPlayed != b.stages[stage].matchesPlayed)
    return {2, 1121, a.stages[stage].matchesPlayed, b.stages[stage].matchesPlayed};
  // All five counts of one stage are tried before the stage below it, so a difference in pars on
  // stage 2 decides ahead of condors on stage 1.
  for (int32_t k = stage; k >= 0; --k)
    for (const TieCountCriterion& c : kTieCountCriteria) {
      const int32_t x = a.stages[k].*c.field, y = b.stages[k].*c.field;
      // The table has texts for stages 0 to 2 only; a higher stage gives 0 instead of reading past
      // the array.
      if (x != y) return {c.result, k < 3 ? c.texts[k] : 0, x, y};
    }
  return {};
}

void ViewSetNumber(int32_t text, int32_t value) {
  // Sixteen characters are enough for any 32-bit value: the longest, -2147483648, takes 11 and the
  // terminator.
  char line[16];
  std::snprintf(line, sizeof line, "%i", value);
  tvObj_SetText(text, line, 0);
}

void ViewSetName(int32_t text, const DynString& name) {
  const std::string line = std::string(tvStr_Text(&name)) + ":";
  tvObj_SetText(text, line.c_str(), 0);
}

}  // namespace

void ShowStageBadgeLook(int32_t badge, int32_t stageIndex) {
  HandlerScope scope(kShowStageBadgeLookId);
  ViewBadgeLook(badge, stageIndex, 0.0f);
}

// Uses the same look as ShowStageBadgeLook for the same stage, but with -0.25 in layer value G,
// where the badge itself has 0.
void ShowStageBadgeShadowLook(int32_t badge, int32_t stageIndex) {
  HandlerScope scope(kShowStageBadgeShadowLookId);
  ViewBadgeLook(badge, stageIndex, -0.25f);
}

// Expects the group's first child to hold the markers and that child's next sibling to be the
// pointer. A positive stage state makes all markers past and a negative one makes them not begun;
// only 0 looks at the round.
void ShowRoundMarkers(int32_t group, int32_t stageState, int32_t round) {
  HandlerScope scope(kShowRoundMarkersId);
  const int32_t holder = tvObj_GetFirstChild(group);
  const int32_t pointer = holder > 0 ? tvObj_GetNextSibling(holder) : 0;
  if (holder <= 0) {
    tvLog_Printf("round markers: group %d has no markers", group);
    return;
  }
  // The pointer needs a running stage and a round that has begun, so round -1 hides it.
  const bool pointerShown = stageState == 0 && round >= 0;
  if (pointer > 0) tvObj_Show(pointer, pointerShown ? 1.0f : 0.0f);
  int32_t marker = tvObj_GetFirstChild(holder);
  // At most three markers are set, and the walk ends sooner if the holder has fewer children.
  for (int32_t i = 0; i < 3 && marker > 0; ++i, marker = tvObj_GetNextSibling(marker)) {
    MarkerLook look;
    if (stageState > 0 || (stageState == 0 && i < round)) look = MarkerLook::kPast;
    else if (stageState < 0 || round < 0) look = MarkerLook::kNotBegun;
    else if (i == round) look = MarkerLook::kCurrent;
    else look = MarkerLook::kComing;
    ShowMarker(marker, look);
    // The pointer is placed only at a current marker. With a round of 3 or more all three markers
    // are past, and the pointer keeps its earlier position.
    if (look == MarkerLook::kCurrent && pointer > 0) tvObj_SetPosX(pointer, MarkerPositionX(marker));
  }
}

// Returns -1 for out, 0 for undecided or the last stage, and 1 for through. The text and marks are
// optional: ids of 0 or below are skipped, and the result is returned all the same.
int32_t ShowStandingOutlook(int32_t text, int32_t downMark, int32_t upMark, int32_t stageId) {
  HandlerScope scope(kShowStandingOutlookId);
  const int32_t channel = tvTour_SelectedChannel();
  const TournamentChannelRecord* c = tvTour_Channel(channel);
  if (!c) {
    tvLog_Printf("standing outlook: no channel %d", channel);
    return 0;
  }
  // The count is clamped so that the search below stays inside the channel's stages array.
  const int32_t n = std::clamp(c->stageCount, 0, kChannelStages);
  int32_t k = 0;
  while (k < n && c->stages[k][0] != stageId) ++k;
  const TournamentScheduleRecord* record = tvTour_ScheduleRecord(channel);
  // Without a schedule record the channel is treated as being on stage 0.
  const int32_t s = record ? record->stageIndex : 0;
  // A stage id that was not found leaves k equal to n, so it counts as the last stage. With three
  // stages, both index 2 and a failed search at 3 give true.
  const bool lastStage = k >= n - 1;

  OutlookStanding standing = kStandNeutral;
  const TournamentEntry* entry = tvTour_Entry(channel);
  const TournamentTypeSlot* slot = tvTour_EntrySlot(channel);
  if (!entry || !slot) {
    // Without an entry the standing stays neutral while stage 0 runs. Once the schedule has moved
    // on, the first stage reads as out and later ones get the later-stage text.
    if (s >= 1) standing = k == 0 ? kStandOut : kStandOutLater;
  } else {
    // Here u is the user's stage and w the state of the current round: 1 leads to through, -1 to
    // out, and other values stay neutral.
    int32_t u = std::clamp(slot->stage, 0, kTournamentStages - 1), w = OutlookRoundState(*entry, *slot);
    // A round won while the schedule moved on two stages: the stage after it was missed.
    if (w == 1 && u + 1 < s) {
      // With u 0, w 1 and the schedule on stage 2, this gives u 1 and w -1: stage 0 reads as
      // through, stage 1 as out and stage 2 as out later.
      ++u;
      w = -1;
    }
    // While stage 0 runs, only that stage can read as through, and only after a won round; later
    // stages stay neutral.
    if (s == 0) standing = k == 0 && w == 1 ? kStandThrough : kStandNeutral;
    else if (k < u) standing = kStandThrough;
    else if (k == u) standing = w == 1 ? kStandThrough : w == -1 ? kStandOut : kStandNeutral;
    else standing = w == -1 ? kStandOutLater : kStandNeutral;
  }
  // Nobody goes up or down from the last stage; its text stays as chosen.
  const int32_t result = lastStage ? 0 : standing.result;

  if (text > 0) {
    std::string line;
    // The test uses the standing's text rather than the adjusted result, so the last stage can
    // still read as out or through while both marks are hidden.
    if (standing.textId == 0) line = OutlookNeutralText(tvTours.stages.Get(stageId), lastStage);
    else line = standing.head + ViewText(standing.textId);
    tvObj_SetText(text, line.c_str(), 0);
  }
  if (downMark > 0) tvObj_Show(downMark, result == -1 ? 1.0f : 0.0f);
  if (upMark > 0) tvObj_Show(upMark, result == 1 ? 1.0f : 0.0f);
  return result;
}

// Returns the deciding criterion, 1 to 7, or -1 for a tie. Row numbers outside the board also give
// -1, but then the pop-up is left as it was.
int32_t ShowTieBreakComparison(int32_t popup, int32_t upperRow, int32_t lowerRow, int32_t stageIndex,
                               int32_t channel) {
  HandlerScope scope(kShowTieBreakComparisonId);
  const TieBoardRows board = TieBoard(channel);
  if (upperRow < 0 || upperRow >= board.count || lowerRow < 0 || lowerRow >= board.count) return -1;
  const TournamentLeaderboardRow& upper = board.rows[upperRow];
  const TournamentLeaderboardRow& lower = board.rows[lowerRow];
  // The stage is clamped here because CompareRows indexes with it unchecked.
  const TieDecision d = CompareRows(upper, lower, std::clamp(stageIndex, 0, kLeaderboardStageResults - 1));

  // Criterion label, criterion text, the two names, the two values, the two tie texts.
  enum : size_t { kLabel, kCriterion, kUpperName, kLowerName, kUpperValue, kLowerValue, kTie1, kTie2, kParts };
  std::array<int32_t, kParts> part{};
  const int32_t head = tvObj_GetFirstChild(popup);
  int32_t at = head > 0 ? tvObj_GetFirstChild(head) : 0;
  // The parts are the eight siblings after the first child of the pop-up's head, so their order in
  // the gui tree must match the enum. If the chain ends early, the remaining ids stay 0 and are
  // skipped.
  for (size_t i = 0; i < kParts && at > 0; ++i) part[i] = at = tvObj_GetNextSibling(at);
  const int32_t after = at > 0 ? tvObj_GetNextSibling(at) : 0;
  // The ninth sibling is a group, and its text is the last object of its subtree.
  if (after > 0) tvObj_SetText(tvObj_GetSubtreeEnd(after), tvGameText(282), 0);
  auto show = [](int32_t id, bool on) {
    if (id > 0) tvObj_Show(id, on ? 1.0f : 0.0f);
  };
  const bool decided = d.result > 0;
  // The first six parts and the two tie texts exclude each other. Both sets are written on each
  // call, since the pop-up may still show the previous comparison.
  for (size_t i = 0; i < kTie1; ++i) show(part[i], decided);
  show(part[kTie1], !decided);
  show(part[kTie2], !decided);
  if (!decided) {
    if (part[kTie1] > 0) tvObj_SetText(part[kTie1], tvGameText(1598), 0);
    if (part[kTie2] > 0) tvObj_SetText(part[kTie2], tvGameText(1599), 0);
    return -1;
  }
  if (part[kLabel] > 0) tvObj_SetText(part[kLabel], tvGameText(1119), 0);
  if (part[kCriterion] > 0 && d.textId != 0) tvObj_SetText(part[kCriterion], tvGameText(d.textId), 0);
  if (part[kUpperName] > 0) ViewSetName(part[kUpperName], upper.name);
  if (part[kLowerName] > 0) ViewSetName(part[kLowerName], lower.name);
  if (part[kUpperValue] > 0) ViewSetNumber(part[kUpperValue], d.upper);
  if (part[kLowerValue] > 0) ViewSetNumber(part[kLowerValue], d.lower);
  return d.result;
}

// An outcome outside 1 to 3 leaves the colours alone, so a reused text keeps those it had.
void SetOutcomeTextColours(int32_t text, int32_t outcome) {
  HandlerScope scope(kSetOutcomeTextColoursId);
  // Prototypes 232-234 carry the colours of outcomes 1-3.
  if (outcome >= 1 && outcome <= 3) tvObj_CopyTextColours(text, 231 + outcome);
}

// Registers the ids under which the functions above open their HandlerScope; no run function is
// attached. A new shared view that opens a scope needs its id in this list.
void TournamentViews_Decls(std::vector<HandlerDecl>& out) {
  // Plain functions: their slots hold no words.
  for (int32_t id : {kShowRoundMarkersId, kShowStageBadgeLookId, kShowStageBadgeShadowLookId,
                     kShowTieBreakComparisonId, kShowStandingOutlookId, kSetOutcomeTextColoursId})
    out.push_back({id});
}
