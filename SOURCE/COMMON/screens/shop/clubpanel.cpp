/*
 * Turns one club's ClubStats record into what a pop-up shows, and moves the bars towards it.
 * BuildClubAction writes the action area's objects directly, while BuildClubRows writes the texts
 * at once but only stores the bar targets in the caller's fills array. AnimateClubPanels later
 * scales those targets by each row's time window and writes them into the bars' state blocks. The
 * caller owns windows, fills, time and phase, and a ResetClubBars made after the rows are built
 * would wipe their targets. A press goes through RunClubAction, which reads the wallet itself and
 * asks the pop-up layer for the next panel.
 */
#include "screens/shop/clubpanel.h"

#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/user.h"
#include "gui/objhelp.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/motion.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/style.h"
#include "gui/tween.h"
#include "render/element.h"
#include "screens/shop/shopblock.h"

#include <algorithm>
#include <climits>
#include <cstdio>

// Named apart: the shop builds as one unit.
namespace clubpanel {
using namespace clubstats;
constexpr int32_t kPopupLayer = 1732, kBoostConfirm = 1874, kShortfall = 1782, kUpgrade = 1823, kBoostPrompt = 1720;
constexpr int32_t kTextDefault = 280, kTextNotOwned = 662, kTextUpgrade = 274, kTextDoUpgrade = 2864,
                  kTextDoBoost = 2865, kTextBoosted = 2866, kTextBoostCost = 2867, kTextMaxed = 2863,
                  kTextBoostNeed = 2868, kTextNeed = 663, kTextCards = 2953, kTextBoostCount = 2903,
                  kTextBoostCountOne = 2904;
constexpr int32_t kStyleUpgrade = 215, kStyleBoost = 230, kStyleBoosted = 217, kStyleMaxed = 214, kStyleShort = 227,
                  kStyleEnough = 220, kStyleDelta = 219, kFillShort = 180, kFillFull = 179;
// The sixth row's window opens at 5 * 0.125 = 0.625 and lasts 1, so it is over at 1.625; the time
// therefore has to run at least that far, and 1.75 does.
constexpr float kBarLength = 1.0f, kBarStagger = 0.125f, kAnimEnd = 1.75f, kShimmerCycle = 4.0f;
constexpr float kStatusOffsetWithFace = 90.0f;
constexpr uint32_t kTextBoxY = 124;  // the text's box offset, record word 31
constexpr int32_t kBarCurve = 44, kMarkCurve = 39;

// Every object write skips a part the pop-up does not have.
using shopblock::Show;
using shopblock::Text;
using shopblock::SetWord;
void TextId(int32_t id, int32_t text) { Text(id, tvGameText(text)); }
// A game text is the format: the checked formatter takes it.
template <class... A>
void TextFormat(int32_t id, int32_t text, A... args) {
  char out[192];
  tvStr_Format(std::span<char>(out), tvGameText(text), args...);
  Text(id, out);
}
void Colours(int32_t id, int32_t prototype) {
  if (id > 0) tvObj_CopyTextColours(id, prototype);
}
void Changed(int32_t id) {
  if (id > 0) tvObj_MarkChanged(id);
}
// Null for an id of 0, a missing object or an object of another type, so callers may write text
// fields by offset into the record they get.
GuiObject* TextRecord(int32_t id) {
  const GuiObject* o = id > 0 ? tvGui_Object(id) : nullptr;
  return o && o->type == kObjText ? tvGui_Object(id) : nullptr;
}
// The shimmer when the pop-up has one, else no image.
int32_t Shimmer(const ClubPanelIds& ids) {
  const GuiObject* o = ids.shimmer > 0 ? tvGui_Object(ids.shimmer) : nullptr;
  return o && o->type == kObjImage ? ids.shimmer : -1;
}
void DrawThrough(int32_t text, int32_t image) {
  if (TextRecord(text)) tvObj_SetTextImageRef(text, image);
}
const ClubDataRow* DataRow(int32_t row) {
  // Covers both the -1 of a record without data and an index past the table; callers take null as
  // "no such level".
  if (row < 0 || row >= tvGameData.clubData.count) return nullptr;
  return &tvGameData.clubData.rows[static_cast<size_t>(row)];
}
// Widened before the subtraction and held at 0: needing 10 with 4 gives 6, needing 10 with 14
// gives 0.
int64_t Missing(int32_t need, int32_t have) { return std::max(int64_t{need} - have, int64_t{0}); }

bool ClubBoostView(const ClubStats& s) { return s.canBoost || s.boosted; }

// The same objects are built again for other records, so everything is first put in a base state:
// face and both groups hidden, status shown. Each case below then changes only what differs, and a
// new case must do the same.
void BuildClubAction(const ClubPanelIds& ids, const ClubStats& s, int64_t coins) {
  TextId(ids.costText, kTextUpgrade);
  Show(ids.face, false);
  Show(ids.status, true);
  Show(ids.costGroup, false);
  Show(ids.boostGroup, false);
  const int32_t shimmer = Shimmer(ids);
  if (s.isDefault) {
    TextId(ids.status, kTextDefault);
  } else if (s.ownedIndex < 0) {
    TextFormat(ids.status, kTextNotOwned, s.wageringTier);
  } else if (s.canUpgrade) {
    Show(ids.face, true);
    TextId(ids.face, kTextDoUpgrade);
    Colours(ids.face, kStyleUpgrade);
    DrawThrough(ids.face, -1);
    Show(ids.status, false);
    char cost[160];
    snprintf(cost, sizeof cost, "%s%s", FormatNumberWithSeparators(s.nextCost), CoinIconMarkup());
    Text(ids.costText, cost);
    // Too few coins change only the colour of the price. The face still offers the upgrade, and
    // ClubActionFor leads that press to the shortfall.
    Colours(ids.costText, coins < int64_t{s.nextCost} ? kStyleShort : kStyleEnough);
    Show(ids.costGroup, true);
  } else if (s.canBoost) {
    Show(ids.face, true);
    TextId(ids.face, kTextDoBoost);
    Colours(ids.face, kStyleBoost);
    DrawThrough(ids.face, shimmer);
    Show(ids.status, false);
    TextId(ids.costText, kTextBoostCost);
    Colours(ids.costText, kStyleEnough);
    Show(ids.costGroup, true);
    // An effect outside the objects in ids: each build in this case sets word 0 of this panel's
    // block.
    SetWord(kBoostPrompt, 0, 1);
  } else if (s.boosted) {
    Show(ids.face, true);
    TextId(ids.face, kTextBoosted);
    Colours(ids.face, kStyleBoosted);
    // Comes after Colours so that white is what stays in the field, whatever the style put there.
    if (GuiObject* face = TextRecord(ids.face)) tvObj_SetField<uint32_t>(face, objfield::kTextColour, 0xFFFFFFFFu);
    DrawThrough(ids.face, shimmer);
    Show(ids.status, false);
    if (ids.boostCountStatus) {
      // Whole sets of boost cards held: 25 cards at 10 a set give 2, and 12 give 1, which picks
      // the singular text. A set size of 0 gives 0 instead of a division by zero.
      const int32_t whole = s.boostCards > 0 ? s.quantity / s.boostCards : 0;
      TextFormat(ids.status, whole == 1 ? kTextBoostCountOne : kTextBoostCount, s.quantity, s.boostCards, whole);
    }
    Show(ids.boostGroup, true);
    TextId(ids.boostLabel, kTextCards);
    char ratio[32];
    snprintf(ratio, sizeof ratio, "%i/%i", s.quantity, s.nextCards);
    Text(ids.boostText, ratio);
    if (ids.boostFill > 0 && ids.boostFrame > 0) {
      // The fill takes the frame's place and size first; the width set below then cuts it to the
      // share. In the other order the fit would undo the cut.
      tvObj_FitToRef(ids.boostFill, ids.boostFrame, 0, 0, 0, 0, 1);
      // 3 cards of 12 fill a quarter of the frame. The clamp keeps surplus cards from drawing past
      // it, and a set size of 0 counts as full.
      const float share =
          s.boostCards > 0 ? std::clamp(static_cast<float>(s.quantity) / static_cast<float>(s.boostCards), 0.0f, 1.0f)
                           : 1.0f;
      tvPlace_SetWidth(ids.boostFill, tvPlace_Width(ids.boostFrame) * share);
      tvObj_CopyImageColours(ids.boostFill, s.quantity < s.boostCards ? kFillShort : kFillFull);
    }
  } else if (s.level >= s.maxLevel) {
    Show(ids.face, true);
    TextId(ids.face, kTextMaxed);
    Colours(ids.face, kStyleMaxed);
    DrawThrough(ids.face, -1);
    // Without a boost row there is nothing more to collect for, so the status goes; with one it
    // tells how many cards the boost still lacks.
    if (s.boostRow < 0) {
      Show(ids.status, false);
    } else {
      TextFormat(ids.status, kTextBoostNeed, Missing(s.boostCards, s.quantity));
      TextId(ids.costText, kTextBoostCost);
    }
  } else {
    // What remains is an owned club below its maximum level that cannot be upgraded: the face
    // stays hidden and the status alone names the missing cards.
    TextFormat(ids.status, kTextNeed, Missing(s.nextCards, s.quantity));
  }
  // The status sits below the face while the face shows.
  const bool face = ids.face > 0 && tvObj_IsVisible(ids.face) != 0.0f;
  if (GuiObject* status = TextRecord(ids.status)) {
    tvObj_SetField<float>(status, kTextBoxY, face ? kStatusOffsetWithFace : 0.0f);
    tvObj_MarkChanged(ids.status);
  }
  const bool boostView = ClubBoostView(s);
  Show(ids.faceCopy, boostView);
  // Copies whatever text the chosen case gave the face, so it too must come after them.
  if (const GuiObject* f = boostView ? TextRecord(ids.face) : nullptr) Text(ids.faceCopy, tvObj_Text(f));
  Changed(ids.face);
}

void BuildClubRows(const ClubPanelIds& ids, const ClubStats& s, float* fills) {
  std::fill(fills, fills + kClubPanelFills, 0.0f);
  const bool boostView = ClubBoostView(s);
  const int32_t shimmer = Shimmer(ids);
  const ClubDataRow* inUse = DataRow(s.dataRow);
  const ClubDataRow* next = DataRow(s.nextDataRow);
  const ClubDataRow* max = DataRow(s.maxLevelRow);
  const ClubDataRow* boost = DataRow(s.boostRow);
  // Below the maximum level the mark stands at the maximum level's value. At the maximum it moves
  // on to the boost's value, or stays at the maximum when the club has no boost row.
  const ClubDataRow* mark = s.level < s.maxLevel ? max : (boost ? boost : max);
  for (int32_t i = 0; i < kRows; ++i) {
    // A missing value text must give 0 here, since 0 + 1 would address a real object id.
    const int32_t value = ids.value[i], delta = value > 0 ? value + 1 : 0;
    // Row 2, for example, owns fills 8 to 11.
    float* f = fills + 4 * i;
    char text[96] = "-";
    if (inUse) FormatClubStat(text, sizeof text, ClubStatShown(*inUse, i), i, false);
    Text(value, text);
    // Delta, images and boost flag are cleared before the early exit below, so a row without data
    // keeps nothing from an earlier build.
    Show(delta, false);
    DrawThrough(delta, -1);
    DrawThrough(value, -1);
    SetWord(ids.bar[i], kBarBoostFlag, 0);
    if (!inUse) {
      Changed(value);
      continue;  // no data for the level in use: bars stay 0
    }
    if (mark) f[3] = ClubStatBar(*mark, i);
    float increase = 0.0f;
    const ClubDataRow* to = nullptr;
    if (boostView) {
      if (max) f[0] = ClubStatBar(*max, i);
      // The target row is set only together with its increase, so a row is compared only when both
      // levels have data.
      if (max && boost) increase = ClubStatIncrease(*boost, *max, i), to = boost;
    } else {
      f[0] = ClubStatBar(*inUse, i);
      if (s.canUpgrade && next) increase = ClubStatIncrease(*next, *inUse, i), to = next;
    }
    if (increase > 0.0f && to) {
      // A boost in effect is part of the value already: it gets the boost fill and the shimmer but
      // no delta. A step still to come gets the next fill and its delta text.
      if (s.boosted) {
        f[2] = ClubStatBar(*to, i);
        DrawThrough(value, shimmer);
      } else {
        FormatClubStat(text, sizeof text, increase, i, true);
        Text(delta, text);
        Colours(delta, kStyleDelta);
        Show(delta, true);
        f[1] = ClubStatBar(*to, i);
      }
    }
    SetWord(ids.bar[i], kBarBoostFlag, s.boosted && increase > 0.0f ? 1 : 0);
    Changed(value);
  }
}

// Assumes that some action is on offer. A club that is neither boostable nor too dear comes out as
// an upgrade, even one whose canUpgrade is false, so the caller has to test that.
ClubAction ClubActionFor(const ClubStats& s, int64_t coins) {
  if (s.canBoost) return ClubAction::kBoostConfirm;
  // The wallet's coins are a 64-bit count: compared in 64 bits.
  if (coins < int64_t{s.nextCost}) return ClubAction::kShortfall;
  return ClubAction::kUpgrade;
}

void RunClubAction(const ClubStats& s, int32_t club) {
  const int64_t coins = tvUser.coins;
  switch (ClubActionFor(s, coins)) {
    case ClubAction::kBoostConfirm:
      // The club is written before the panel is requested, so the pop-up finds it on opening; the
      // other cases keep the same order.
      SetWord(kBoostConfirm, 10, club);
      SetWord(kPopupLayer, kHostRequestedPanel, kBoostConfirm);
      break;
    case ClubAction::kShortfall:
      // This case implies coins below the cost, so the difference is positive: a cost of 500 with
      // 320 coins writes 180. The cap keeps the 64-bit result within the word.
      SetWord(kShortfall, 11, static_cast<int32_t>(std::min<int64_t>(int64_t{s.nextCost} - coins, INT32_MAX)));
      SetWord(kShortfall, 12, 0);
      SetWord(kPopupLayer, kHostRequestedPanel, kShortfall);
      break;
    case ClubAction::kUpgrade:
      SetWord(kUpgrade, 10, club);
      SetWord(kPopupLayer, kHostRequestedPanel, kUpgrade);
      break;
  }
}

void ResetClubBars(TimeWindow* windows, float* fills, int32_t panels) {
  for (int32_t i = 0; i < kRows; ++i) windows[i].force = 1;
  // The panels' fills must lie one after another in a single array; a negative count clears
  // nothing.
  std::fill(fills, fills + kClubPanelFills * std::max(panels, 0), 0.0f);
}

void StepClubShimmer(int32_t image, float& phase) {
  // The band slides along the image's texture coordinates (u0, u1, v1) once per cycle.
  if (GuiObject* o = image > 0 ? tvObj_RecordOfType(image, kObjImage, "StepClubShimmer") : nullptr) {
    // Phase 0 gives u0 = 1, phase 2 gives 0.5, and near 4 it approaches 0, so one cycle moves the
    // band by one full texture width. The window stays half a texture wide.
    const float u0 = 1.0f - 0.25f * phase;
    tvObj_SetField<float>(o, imgfield::kUv, u0);
    tvObj_SetField<float>(o, imgfield::kUv + 8, u0 + 0.5f);
    tvObj_SetField<float>(o, imgfield::kUv + 12, 0.25f);
    tvObj_MarkChanged(image);
  }
  // The phase runs on even when there is no image to move.
  phase = GetTimeInCycle(phase, kShimmerCycle);
}

void AnimateClubPanels(TimeWindow* windows, float& time, float& phase, std::span<const ClubPanelView> panels) {
  for (int32_t i = 0; i < kRows; ++i) {
    TimeWindow* win = windows + i;
    // Each window is stepped once per row, outside the panel loop; stepping it per panel would
    // advance it several times a frame.
    tvTween_UpdateWindow(win, time, kBarStagger * static_cast<float>(i), kBarLength);
    const float a = tvObj_EvalAnim(kBarCurve, win->progress), b = tvObj_EvalAnim(kMarkCurve, win->progress);
    for (const ClubPanelView& p : panels) {
      const int32_t id = p.ids->bar[i];
      // A pop-up without this bar is skipped, but the shared window has moved on for the others.
      int32_t* bar = id > 0 ? tvHandler_StateAtLeast(id, kBarWritten + 1) : nullptr;
      if (!bar) continue;
      const float* f = p.fills + 4 * i;
      reinterpret_cast<float*>(bar)[kBarBase] = a * f[0];
      reinterpret_cast<float*>(bar)[kBarNext] = a * f[1];
      reinterpret_cast<float*>(bar)[kBarBoost] = a * f[2];
      reinterpret_cast<float*>(bar)[kBarMark] = b * f[3];
      bar[kBarWritten] = 1;
    }
  }
  // Stepped after the bars are written, so the first frame still draws the starting time.
  time = StepToward(time, kAnimEnd);
  bool boostView = false;
  for (const ClubPanelView& p : panels) boostView = boostView || ClubBoostView(*p.stats);
  // With no panel in the boost view the phase stands still.
  if (!boostView || panels.empty()) return;
  // Its panels share one shimmer image.
  StepClubShimmer(Shimmer(*panels.front().ids), phase);
  for (const ClubPanelView& p : panels) {
    if (!ClubBoostView(*p.stats)) continue;
    // These texts are drawn through the image that has just moved, so they are marked again every
    // frame.
    Changed(p.ids->face);
    if (p.stats->boosted)
      for (int32_t v : p.ids->value) Changed(v);
  }
}
}  // namespace clubpanel
