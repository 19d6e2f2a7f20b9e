// A tour row of a tour list and its rules panel (1251): name, image, fee or selection,
// prize, trophies, courses, the lock sign of a locked tour, three tabs and the rule icons
// with their tooltips. The tours screen (full mode) and the friend tour choice (compact)
// call it for every shown row on every pass.
#include "screens/tours/toursscreen.h"

#include "engine/log.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/match/matchwords.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/scroll.h"
#include "gui/style.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "screens/home/eventcards.h"
#include "screens/tournament/tourshow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

namespace tourrules {
using stateblock::F;
using stateblock::SetF;
using stateblock::Show;

// The part words and each part's offset from the row object, as the GUI definition lays
// a row out depth first.
constexpr TourRowPart kParts[] = {
    {kRowButton, 1},      {kRowImage, 2},       {kRowTitle, 3},         {kRowLockText, 4},   {kRowFrame, 5},
    {kRowPrize, 6},       {kRowAreaA, 7},       {kRowAreaB, 8},         {kRowAreaC, 9},      {kRowAreaD, 10},
    {kRowAreaE, 11},      {kRowBar, 12},        {kRowBarFrame, 13},     {kRowTrophies, 14},  {kRowTrophiesB, 15},
    {kRowWon, 16},        {kRowLost, 17},       {kRowSelectedLabel, 18}, {kRowSelectedMark, 19},
    {kRowLockSign, 20},   {kRowPlay, 26},       {kRowFeeHolder, 27},  {kRowFee, 27},          {kRowTabs, 28},      {kRowFirstTab, 29},
    {kRowTabTitle0, 30},  {kRowTabTitle1, 32},  {kRowTabTitle2, 34},    {kRowPage0, 35},     {kRowPage1, 36},
    {kRowPage2, 37},      {kRowCourses, 38},    {kRowIcons, 39},        {kRowTip, 55},       {kRowTipArrow, 56},
    {kRowTipText, 57},    {kRowNewBadge, 58},   {kRowProgress, 59},
};

constexpr int32_t kToursView = 12649, kFriendToursView = 15073, kCelebrationHolder = 14163;
constexpr int32_t kTrophyIcon = 2, kCoinIcon = 0, kClanPointIcon = 6;  // inline icons (objects 82, 80, 83)
constexpr float kIconStep = 136.0f, kIconLine = 140.0f, kIconLabelWidth = 130.0f;
// The tab strip runs from -365 to 365: one open tab of 330 and two closed ones of 200 make 730, so
// this left edge has to move if the spans in Tabs change.
constexpr float kTipWidth = 680.0f, kTipTime = 0.25f, kTabTime = 0.25f, kTabStripX = -365.0f;
// Tip selections that are not icon indexes. They must stay outside 0 to kRowMaxIcons - 1, because
// Tooltips closes a tip on deselection only when its value lies in that range.
constexpr int32_t kAreaTip = 99, kTrophyTip = 98;
constexpr int32_t kCurveScale = 36, kCurveRowScale = 43;

// An id below 1 means the row has no such part and is skipped, so callers can pass part words
// unchecked; a null text is written as an empty one.
void SetText(int32_t id, const char* text) {
  if (id >= 1) stateblock::SetTextIfText(id, text ? text : "");
}
void GameText(int32_t id, int32_t textId) {
  if (id >= 1) stateblock::TextIfText(id, textId);
}
// A game text formatted through the checked formatter.
template <class... A>
std::string Formatted(int32_t textId, A... args) {
  char line[512];
  tvStr_Format(std::span<char>(line), tvGameText(textId), args...);
  return line;
}

// Text colours from a colour template; a template that is no text (another GUI's layout)
// leaves the text as it is.
void TextColours(int32_t text, int32_t colours) {
  const GuiObject* o = tvGui_Object(colours);
  if (text >= 1 && o && o->type == kObjText) tvObj_CopyTextColours(text, colours);
}

// Falls back to the name stored in the table row when the game text is null or empty.
const char* TourName(const TourRow& t) {
  const char* text = tvGameText(t.textId);
  return text && text[0] ? text : tvStr_Text(&t.name);
}
// Negative while no tour is newly unlocked; the badge test at the end of ShowTourRulesPanel relies
// on that.
int32_t NewTour() { return stateblock::Word(kToursScreenId, kToursNewTour); }
// Zero is the cleared value that Tabs writes back, so tour 0 can never count as marked.
bool MarkedNew(int32_t tour) { return tour > 0 && tvClientData.rulesNotifTourId == tour; }

// The i-th child of an object; -1 none.
int32_t ChildAt(int32_t parent, int32_t index) {
  const GuiObject* p = tvGui_Object(parent);
  int32_t c = p ? p->firstChild : -1;
  // The walk stops after 64 steps, so a damaged sibling chain cannot hold up the pass.
  for (int32_t k = 0; c >= 0 && k < index && k < 64; ++k) {
    const GuiObject* o = tvGui_Object(c);
    c = o ? o->nextSibling : -1;
  }
  return c;
}
int32_t NextSibling(int32_t id) {
  const GuiObject* o = id >= 0 ? tvGui_Object(id) : nullptr;
  return o ? o->nextSibling : -1;
}

// May give null before the view has a scroll state; ShowTourRulesPanel then takes offset and speed
// as 0.
ScrollState* ViewScroll(int32_t mode) { return tvScroll_OfPanel(mode == 0 ? kToursView : kFriendToursView); }

// The full list is asked by position and the compact one by tour id, so callers must pass a
// position and a tour that belong together.
bool Unlocked(int32_t position, int32_t tour, int32_t mode) {
  if (mode == 0) return TourList_UnlockedAt(position) != 0;
  return tvUser_TourUnlocked(tour);
}

// The picture is shown only when a path is given and its texture call returns 1. Otherwise it is
// hidden, so a row that is reused cannot keep the picture of its former tour.
void Icon(int32_t image, const char* path) {
  if (image < 1) return;
  Show(image, path && SetObjectTextureByName(image, path, nullptr, 0, 1.0f) == 1);
}

// Lays out the icons of the tour's special rules and stores their kinds in the row block, where
// Tooltips later looks up which rule a pressed icon stands for. Icon objects beyond the rule count
// are hidden, not removed, since the next tour in this row may need them.
void RuleIcons(int32_t* w, const TourRow& t) {
  int32_t kinds[kRowMaxIcons] = {};
  const int32_t n = TourRuleKinds(t, kinds);
  // Unused slots are set to 0, which Tooltips reads as no rule, so a kind left from the former
  // tour cannot open a tip.
  for (int32_t i = 0; i < kRowMaxIcons; ++i) w[kRowRuleKinds + i] = i < n ? kinds[i] : 0;
  for (int32_t i = 0; i < kRowMaxIcons; ++i) {
    const int32_t icon = ChildAt(w[kRowIcons], i);
    // A row may have fewer icon objects than kRowMaxIcons; the rules without an object are then
    // simply not drawn.
    if (icon < 1) break;
    Show(icon, i < n);
    if (i >= n) continue;
    float x = 0, y = 0;
    TourRuleIconPlace(i, n, &x, &y);
    tvPlace_SetX(icon, x);
    tvPlace_SetY(icon, y);
    // The radio value is what the icon group reports as its selection, so it must equal the index
    // into the stored kinds.
    if (int32_t* b = tvButton_Words(icon)) b[kBtnRadioValue] = i;
    // This depends on the child order in the GUI layout: the picture comes first and the label
    // directly after it.
    const int32_t image = ChildAt(icon, 0), label = NextSibling(image);
    // A touch area does not carry its children along: its picture and label take its x.
    if (image >= 1) tvPlace_SetX(image, x);
    if (label >= 1) {
      tvPlace_SetX(label, x);
      tvPlace_SetWidth(label, kIconLabelWidth);
    }
    switch (kinds[i]) {
      case kRuleTee:
        Icon(image, TourTeeIcon(t.teeLevel));
        GameText(label, t.teeLevel == 0 ? 2430 : t.teeLevel == 1 ? 2431 : 2432);
        break;
      case kRuleWind:
        Icon(image, TourWindIcon(t.maxWind));
        SetText(label, Formatted(2421, t.minWind, t.maxWind).c_str());
        break;
      case kRulePutting:
        Icon(image, "tex/cache/icons/rules/rule_glowOff.tga");
        GameText(label, t.puttingGuideOnOff != 0 ? 2426 : 2427);
        break;
      case kRuleNeedle: {
        Icon(image, TourNeedleIcon(t.needleSpeedModifier));
        char line[32];
        // A modifier of 12 is shown as +12%.
        std::snprintf(line, sizeof line, "+%i%%", t.needleSpeedModifier);
        SetText(label, line);
        break;
      }
      case kRuleSpin:
        Icon(image, t.hiddenSpin == 2 ? "tex/cache/icons/rules/rule_spinTee.tga"
                    : t.hiddenSpin == 1 ? "tex/cache/icons/rules/rule_spinOff.tga"
                                        : nullptr);
        if (t.hiddenSpin == 2 || t.hiddenSpin == 1) GameText(label, t.hiddenSpin == 2 ? 2828 : 2424);
        else SetText(label, "");
        break;
      default: break;
    }
  }
}

// Writes everything about the row that does not change from pass to pass. It runs only when the
// row's refresh word is set, so a change of coins, trophies, selection or unlock state is not seen
// here until someone sets that word again. It must run before Tooltips and Tabs, which work on the
// words it resets.
void Refresh(int32_t row, int32_t* w, int32_t position, int32_t tour, const TourRow& t, int32_t mode) {
  w[kRowPosition] = position;
  // Selection, clock and window are reset together; with only the selection cleared, the old
  // tour's tip would still be seen shrinking over the new content.
  w[kRowTipSelection] = -1;
  SetF(w, kRowTipClock, 0.0f);
  TourRestartWindow(stateblock::Window(w, kRowTipWindow));
  TourRestartWindow(stateblock::Window(w, kRowTabWindow));
  // No tab has the value -1, so Tabs finds a difference later in this same pass and shows the
  // right page, colours and widths again.
  w[kRowTabShown] = -1;
  if (int32_t* b = tvButton_Words(w[kRowButton])) {
    b[kBtnChanged] = 1;
    // Pressing the row makes its group report the list position, not the tour id.
    b[kBtnRadioValue] = position;
  }
  tvObj_MarkTreeChanged(row);
  GameText(w[kRowTitle], t.textId);
  Icon(w[kRowImage], tvStr_Text(&t.icon));
  // A background name of three characters or fewer counts as none, and the frame keeps the texture
  // it has.
  if (std::strlen(tvStr_Text(&t.background)) > 3) SetObjectTextureByName(w[kRowFrame], tvStr_Text(&t.background), nullptr, 0, 1.0f);
  RuleIcons(w, t);
  const bool unlocked = Unlocked(position, tour, mode);
  const int32_t selected = stateblock::Word(shotglobals::kBlock, shotglobals::kTour);
  if (!unlocked) {
    Show(w[kRowSelectedMark], false);
    Show(w[kRowFeeHolder], false);
    // Trophies still missing, taken in 64 bits and kept at 0 or more: with 500 needed and 320
    // owned the text shows 180. A negative total counts as 0 owned.
    const int64_t need = std::max<int64_t>(int64_t{t.trophiesToUnlock} - std::max(tvUser.totalTrophies, 0), 0);
    SetText(w[kRowLockText], Formatted(697, SaturateInt32(need), InlineIconText(kTrophyIcon)).c_str());
    Show(w[kRowLockText], true);
    Show(w[kRowBarFrame], true);
    // In the full list the newly unlocked tour goes without its own sign, because
    // ShowTourRulesPanel places the celebration holder at that spot.
    Show(w[kRowLockSign], !(mode == 0 && tour == NewTour()));
    if (w[kRowFrame] > 0) {
      // The locked look: frame and picture are dimmed here, and the unlocked branch has to restore
      // each of these values because the same row object serves both states.
      for (auto set : {tvObj_SetLayerA, tvObj_SetLayerB, tvObj_SetLayerC}) set(w[kRowFrame], 0, 0.65f);
      tvObj_SetLayerD(w[kRowFrame], 0, 0.7843f);
    }
    if (w[kRowImage] > 0) tvObj_SetImageColour(w[kRowImage], 0x28FFFFFFu);
  } else {
    if (int32_t* b = tvButton_Words(w[kRowButton])) b[kBtnDisabled] = 0;
    // The selected tour shows its mark in place of the fee, so exactly one of the two is visible
    // on an unlocked row.
    if (tour == selected) {
      Show(w[kRowSelectedMark], true);
      Show(w[kRowFeeHolder], false);
      GameText(w[kRowSelectedLabel], 592);
    } else {
      Show(w[kRowSelectedMark], false);
      Show(w[kRowFeeHolder], true);
      const std::string line =
          std::string(tvGameText(48)) + " " + TournamentPrice(std::max(t.entryFee, 0), InlineIconText(kCoinIcon));
      SetText(w[kRowFee], line.c_str());
      // The fee takes its colours from template 220 when the player's coins cover it, otherwise
      // from 227.
      TextColours(w[kRowFee], tvUser.coins >= t.entryFee ? 220 : 227);
    }
    Show(w[kRowBarFrame], true);
    Show(w[kRowLockText], false);
    Show(w[kRowLockSign], false);
    if (w[kRowFrame] > 0) {
      for (auto set : {tvObj_SetLayerA, tvObj_SetLayerB, tvObj_SetLayerC, tvObj_SetLayerD}) set(w[kRowFrame], 0, 1.0f);
      tvObj_SetImageColour(w[kRowFrame], 0xFFFFFFFFu);
    }
    if (w[kRowImage] > 0) tvObj_SetImageColour(w[kRowImage], 0xFFFFFFFFu);
  }
  // A negative prize is shown as 0. Clan points are added only in the full list.
  std::string prize = TournamentPrice(std::max(t.prize, 0), InlineIconText(kCoinIcon));
  if (mode == 0) prize += "    " + TournamentPrice(std::max(t.clanPoints, 0), InlineIconText(kClanPointIcon));
  SetText(w[kRowPrize], prize.c_str());
  const int32_t trophies = tvUser_TourTrophies(tour);
  char line[64];
  std::snprintf(line, sizeof line, "%i/%i", trophies, t.trophiesMax);
  for (int32_t text : {w[kRowTrophies], w[kRowTrophiesB]}) SetText(text, line);
  if (w[kRowTrophies] > 0) tvObj_SetTextColour(w[kRowTrophies], 0xFFFFFFFFu);
  // Template 179 applies while trophies are still to be won, 178 once the maximum is reached.
  TextColours(w[kRowTrophiesB], trophies < t.trophiesMax ? 179 : 178);
  // The fill is written to word 4, so the bar's block needs at least five words.
  if (int32_t* bar = w[kRowBar] > 0 ? tvHandler_StateAtLeast(w[kRowBar], 5) : nullptr)
    SetF(bar, 4, TourTrophyBar(trophies, t.trophiesMax));
  Show(w[kRowSelectedMark], unlocked && tour == selected);
  if (mode == 0) {
    SetText(w[kRowWon], Formatted(1924, t.trophiesWon, InlineIconText(kTrophyIcon)).c_str());
    // The loss is passed negated: a stored 7 reaches the formatter as -7.
    SetText(w[kRowLost], Formatted(1925, -t.trophiesLost, InlineIconText(kTrophyIcon)).c_str());
  } else {
    SetText(w[kRowWon], "");
    SetText(w[kRowLost], "");
  }
  std::string courses;
  for (int32_t c = 0; c < 6; ++c) {
    const CourseRow* course = tvGameData.courses.Get(t.courses[c]);
    const char* name = course ? tvStr_Text(&course->name) : "";
    // A course slot without a table row gives an empty name and is dropped here, as is any name of
    // five characters or fewer. The line break is added only before a later name, so the list has
    // no blank lines.
    if (std::strlen(name) <= 5) continue;
    if (!courses.empty()) courses += "\n";
    courses += name;
  }
  SetText(w[kRowCourses], courses.c_str());
  const int32_t titles[3][2] = {{w[kRowTabTitle0], 2278}, {w[kRowTabTitle1], 650}, {w[kRowTabTitle2], 1117}};
  for (const auto& [title, text] : titles) {
    GameText(title, text);
    if (title > 0) tvObj_SetTextColour(title, t.tabFontColour);
  }
  // This page choice lasts only until Tabs runs further on in the same pass and applies the row's
  // own tab word.
  Show(w[kRowPage0], false);
  Show(w[kRowPage2], false);
  Show(w[kRowPage1], true);
}

// Opens a tip, or moves one that is already open, and starts its growth again from zero. The
// caller sets the text itself. The selection stored here keeps the tip open: Tooltips lets it
// shrink once the word is -1.
void PlaceTip(int32_t* w, float x, float y, float arrowX, int32_t selection) {
  w[kRowTipSelection] = selection;
  if (w[kRowTip] > 0) tvObj_SetPosition(w[kRowTip], x, y, 0.0f);
  if (w[kRowTipArrow] > 0) tvObj_SetPosition(w[kRowTipArrow], arrowX, 0.0f, 0.0f);
  if (w[kRowTipText] > 0) tvPlace_SetWidth(w[kRowTipText], kTipWidth);
  SetF(w, kRowTipClock, 0.0f);
  TourRestartWindow(stateblock::Window(w, kRowTipWindow));
}

std::string IconTip(int32_t kind, const TourRow& t) {
  switch (kind) {
    case kRuleTee: return tvGameText(t.teeLevel == 0 ? 2223 : t.teeLevel == 1 ? 2224 : 2225);
    case kRuleWind: return Formatted(2226, t.minWind, t.maxWind);
    case kRulePutting:
      // With the plume or the maximum power at 0 the tip starts with text 2228, and text 2229
      // follows on a second line if the guide is off as well. In the remaining case only 2229 is
      // shown.
      if (t.puttingGuidePlume == 0 || t.puttingGuideMaxPower == 0)
        return std::string(tvGameText(2228)) + (t.puttingGuideOnOff == 0 ? std::string("\n") + tvGameText(2229) : "");
      return tvGameText(2229);
    case kRuleNeedle: return Formatted(2227, t.needleSpeedModifier);
    case kRuleSpin: return t.hiddenSpin == 2 ? tvGameText(2829) : t.hiddenSpin == 1 ? tvGameText(2230) : "";
    default: return "";
  }
}

// Turns presses on the icons and touch areas into a tip, then moves the tip's animation on by one
// frame. All sources share one tip object, so a later press replaces the tip of an earlier one.
void Tooltips(int32_t* w, int32_t position, int32_t tour, const TourRow& t, int32_t mode) {
  if (const int32_t* icons = tvButton_Words(w[kRowIcons])) {
    const int32_t sel = icons[kBtnSelection];
    // The group keeps its selection between passes, so only a change is acted on; otherwise the
    // tip would restart on every pass and never finish growing.
    if (sel != w[kRowIconSeen]) {
      w[kRowIconSeen] = sel;
      const int32_t icon = sel >= 0 && sel < kRowMaxIcons ? ChildAt(w[kRowIcons], sel) : -1;
      if (icon >= 1 && w[kRowRuleKinds + sel] != 0) {
        const float x = tvPlace_X(icon), y = tvPlace_Y(icon);
        PlaceTip(w, x, y + 80.0f, -x, sel);
        SetText(w[kRowTipText], IconTip(w[kRowRuleKinds + sel], t).c_str());
      } else if (w[kRowTipSelection] >= 0 && w[kRowTipSelection] < kRowMaxIcons) {
        // Deselecting an icon closes only a tip that an icon opened; one from a touch area is left
        // alone.
        w[kRowTipSelection] = -1;
      }
    }
  }
  const bool full = mode == 0;
  if (stateblock::Clicked(w[kRowAreaA]) || stateblock::Clicked(w[kRowAreaB])) {
    const bool first = stateblock::Clicked(w[kRowAreaA]);
    PlaceTip(w, full ? 150.0f : 0.0f, 140.0f, full ? -150.0f : 0.0f, kAreaTip);
    // The full list has a text for each of the two areas, while the compact row answers both with
    // 2437.
    GameText(w[kRowTipText], first || !full ? 2437 : 2436);
  }
  if (stateblock::Clicked(w[kRowAreaC])) {
    PlaceTip(w, 0.0f, -480.0f, 0.0f, kTrophyTip);
    if (full) {
      // Trophies left to the maximum choose the text. With a maximum of 100 and trophiesWon of 8,
      // a player with 94 lacks 6 and gets 2439, one with 80 lacks 20 and gets 2438 with the
      // number, and at 100 or more it is 2440.
      const int64_t m = int64_t{t.trophiesMax} - tvUser_TourTrophies(tour);
      const char* name = TourName(t);
      SetText(w[kRowTipText], (m <= 0                  ? Formatted(2440, name)
                               : m <= t.trophiesWon ? Formatted(2439, name)
                                                    : Formatted(2438, SaturateInt32(m), name))
                                  .c_str());
    } else {
      GameText(w[kRowTipText], 2441);
    }
  }
  // These two areas answer only on unlocked rows of the full list.
  if (full && Unlocked(position, tour, mode)) {
    if (stateblock::Clicked(w[kRowAreaD])) {
      PlaceTip(w, -250.0f, -480.0f, 250.0f, kTrophyTip);
      GameText(w[kRowTipText], 2562);
    } else if (stateblock::Clicked(w[kRowAreaE])) {
      PlaceTip(w, 250.0f, -480.0f, -250.0f, kTrophyTip);
      GameText(w[kRowTipText], 2563);
    }
  }
  const float dt = MatchFrameTime();
  // The clock runs towards 0.25 s while a tip is selected and back to 0 when none is, so a tip
  // closed halfway shrinks from the size it has reached.
  const float target = w[kRowTipSelection] == -1 ? 0.0f : kTipTime;
  float clock = F(w, kRowTipClock);
  clock = clock < target ? std::min(clock + dt, target) : std::max(clock - dt, target);
  SetF(w, kRowTipClock, clock);
  TimeWindow* win = stateblock::Window(w, kRowTipWindow);
  if (tvTween_UpdateWindow(win, clock, 0.0f, kTipTime) && w[kRowTip] > 0) {
    const float s = tvObj_EvalAnim(kCurveScale, win->progress);
    tvObj_SetScale(w[kRowTip], s, s, 1.0f);
    // The tip is hidden only when its progress is back at 0, which keeps it visible while it
    // shrinks.
    Show(w[kRowTip], win->progress > 0.0f);
  }
}

// Takes over a newly pressed tab, switches the pages at once and then slides the tab widths to
// their new values over kTabTime. The row's tab word holds the choice, and kRowTabShown tells
// whether the pages already match it.
void Tabs(int32_t* w, int32_t tour) {
  if (const int32_t* group = tvButton_Words(w[kRowTabs])) {
    const int32_t sel = group[kBtnSelection];
    if (sel != w[kRowTabSeen]) {
      // The selection is remembered even when it is out of range, but only 0 to 2 changes the tab;
      // a group without a selection leaves the open page as it is.
      w[kRowTabSeen] = sel;
      if (sel >= 0 && sel <= 2) w[kRowTab] = sel;
    }
  }
  const int32_t tab = std::clamp(w[kRowTab], 0, 2);
  // Each tab button is found as the parent of its title text; -1 stands for a missing one and is
  // skipped below.
  const int32_t buttons[3] = {tvGui_Object(w[kRowTabTitle0]) ? tvGui_Object(w[kRowTabTitle0])->parent : -1,
                              tvGui_Object(w[kRowTabTitle1]) ? tvGui_Object(w[kRowTabTitle1])->parent : -1,
                              tvGui_Object(w[kRowTabTitle2]) ? tvGui_Object(w[kRowTabTitle2])->parent : -1};
  if (tab != w[kRowTabShown]) {
    w[kRowTabShown] = tab;
    Show(w[kRowPage0], tab == 0);
    Show(w[kRowPage1], tab == 1);
    Show(w[kRowPage2], tab == 2);
    // Opening the third tab of a marked tour counts as having seen its rules. The mark is cleared
    // and saved at once, and since it is then 0 the save is not repeated on later passes.
    if (tab == 2 && MarkedNew(tour)) {
      tvClientData.rulesNotifTourId = 0;
      SaveClientData();
    }
    if (w[kRowTabs] > 0 && tvButton_Words(w[kRowTabs])) {
      tvButton_SetGroupSelection(w[kRowTabs], tab);
      // The selection set by the code itself is noted as seen, so the next pass does not take it
      // for a press.
      if (const int32_t* group = tvButton_Words(w[kRowTabs])) w[kRowTabSeen] = group[kBtnSelection];
    }
    for (int32_t k = 0; k < 3; ++k) {
      if (buttons[k] >= 1) tvObj_SetChildrenAlpha(buttons[k], k == tab ? 255.0f : 128.0f);
      // The widths now on screen become the start values, so a tab changed in mid-slide moves on
      // from there without a jump.
      SetF(w, kRowTabWidths + 3 + k, F(w, kRowTabWidths + k));
    }
    SetF(w, kRowTabClock, 0.0f);
    TourRestartWindow(stateblock::Window(w, kRowTabWindow));
  }
  const float dt = MatchFrameTime();
  const float clock = std::min(F(w, kRowTabClock) + dt, kTabTime);
  SetF(w, kRowTabClock, clock);
  TimeWindow* win = stateblock::Window(w, kRowTabWindow);
  if (!tvTween_UpdateWindow(win, clock, 0.0f, kTabTime)) return;
  float x = kTabStripX;
  for (int32_t k = 0; k < 3; ++k) {
    const float from = F(w, kRowTabWidths + 3 + k), to = k == tab ? 1.0f : 0.0f;
    const float width = from + (to - from) * win->progress;
    SetF(w, kRowTabWidths + k, width);
    // A tab is 200 wide when closed and 330 when open. With the middle tab open and the slide
    // finished, the centres are at -265, 0 and 265.
    const float span = 200.0f + 130.0f * width;
    if (buttons[k] >= 1) tvPlace_SetX(buttons[k], x + span * 0.5f);
    x += span;
  }
}

}  // namespace tourrules

void TourRestartWindow(TimeWindow* window) {
  if (!window) return;
  *window = TimeWindow{};
  // Set after the reset, because the assignment above overwrites the whole window.
  window->force = 1;
}

// The table has static lifetime, so the span may be kept.
std::span<const TourRowPart> TourRowPartOffsets() { return tourrules::kParts; }

// Fills in the rules worth an icon, in the order in which they are drawn, and returns their
// number. Tee and wind are always listed, so the result is 2 to 5 and the caller's array needs
// room for five. A needle modifier of 12 with no spin rule and all putting values set gives tee,
// wind and needle.
int32_t TourRuleKinds(const TourRow& t, int32_t* kinds) {
  int32_t n = 0;
  kinds[n++] = kRuleTee;
  kinds[n++] = kRuleWind;
  if (t.needleArcAngleIncrease > 0 || t.needleSpeedModifier > 0) kinds[n++] = kRuleNeedle;
  if (t.hiddenSpin != 0) kinds[n++] = kRuleSpin;
  if (t.puttingGuideOnOff == 0 || t.puttingGuideMaxPower == 0 || t.puttingGuidePlume == 0) kinds[n++] = kRulePutting;
  return n;
}

void TourRuleIconPlace(int32_t i, int32_t n, float* x, float* y) {
  using namespace tourrules;
  // At least one icon is assumed, which keeps perLine from being 0 in the divisions below.
  n = std::max(n, 1);
  const int32_t perLine = std::min(kRowMaxIcons, n);
  const int32_t lines = (n - 1) / perLine + 1;
  const int32_t r = i / perLine, c = i - r * perLine;
  // The last line may be shorter and is centred by its own count. Three icons on one line get x of
  // -136, 0 and 136 with y 0.
  const int32_t inLine = r < lines - 1 ? perLine : n - r * perLine;
  *x = static_cast<float>(inLine - 1) * kIconStep * -0.5f + static_cast<float>(c) * kIconStep;
  *y = static_cast<float>(r) * kIconLine - static_cast<float>(lines - 1) * kIconLine * 0.5f;
}

// The bounds are exclusive: a maximum of 8 still gets picture 01, and 9 gets 02.
const char* TourWindIcon(int32_t maxWind) {
  if (maxWind < 5) return "tex/cache/icons/rules/rule_windSpeed_00.tga";
  if (maxWind < 9) return "tex/cache/icons/rules/rule_windSpeed_01.tga";
  if (maxWind < 12) return "tex/cache/icons/rules/rule_windSpeed_02.tga";
  if (maxWind < 18) return "tex/cache/icons/rules/rule_windSpeed_03.tga";
  return "tex/cache/icons/rules/rule_windSpeed_04.tga";
}

// Exclusive bounds here too: a modifier of 11 gets picture 01, and 12 gets 02.
const char* TourNeedleIcon(int32_t modifier) {
  if (modifier < 4) return "tex/cache/icons/rules/rule_NeedleSpeed_00.tga";
  if (modifier < 12) return "tex/cache/icons/rules/rule_NeedleSpeed_01.tga";
  if (modifier < 26) return "tex/cache/icons/rules/rule_NeedleSpeed_02.tga";
  if (modifier < 56) return "tex/cache/icons/rules/rule_NeedleSpeed_03.tga";
  return "tex/cache/icons/rules/rule_NeedleSpeed_04.tga";
}

const char* TourTeeIcon(int32_t teeLevel) {
  if (teeLevel == 1) return "tex/cache/icons/rules/rule_tee_02.tga";
  if (teeLevel == 2) return "tex/cache/icons/rules/rule_tee_03.tga";
  return "tex/cache/icons/rules/rule_tee_01.tga";
}

// The filled share of the bar: 30 of 120 trophies gives 0.25. A maximum of 0 or less gives an
// empty bar instead of a division by zero, and trophies above the maximum stop at 1.
float TourTrophyBar(int32_t trophies, int32_t max) {
  if (max <= 0) return 0.0f;
  return std::clamp(static_cast<float>(std::max(trophies, 0)) / static_cast<float>(max), 0.0f, 1.0f);
}

// Null for an id below 1 or an object that does not exist, so callers must test the result before
// using a part word.
int32_t* TourRowBlock(int32_t row) {
  if (row < 1 || !tvGui_Object(row)) return nullptr;
  return tvHandler_StateAtLeast(row, static_cast<uint32_t>(kRowWords));
}

// Draws one row for this pass: refills it if its refresh word is set, places and scales it by the
// scroll offset, then runs the sign, the celebration, the tips and the tabs. The refresh has to
// come first, since the later steps read the words it resets.
void ShowTourRulesPanel(int32_t row, int32_t position, int32_t tour, int32_t mode) {
  using namespace tourrules;
  HandlerScope scope(kTourRulesId);
  int32_t* w = TourRowBlock(row);
  // The id is checked against the table size before the lookup, and an id outside it hides the row
  // below.
  const TourRow* t = tour >= 0 && tour < tvTours.tours.count ? tvTours.tours.Get(tour) : nullptr;
  if (!w) return;
  if (!t) {
    // Logged only while a refresh is pending, and the word is cleared right after, so a bad tour
    // id does not fill the log on every pass.
    if (w[kRowRefresh] != 0) tvLog_Printf("tours: row %d names tour %d outside the table", row, tour);
    w[kRowRefresh] = 0;
    Show(row, false);
    return;
  }
  if (w[kRowRefresh] != 0) {
    w[kRowRefresh] = 0;
    Refresh(row, w, position, tour, *t, mode);
  }
  // Placement along the list, larger near the view's middle.
  const ScrollState* scroll = ViewScroll(mode);
  // A missing scroll state or an offset that is not finite counts as 0, which keeps bad values out
  // of the row's position and scale.
  const float scrollX = scroll && std::isfinite(scroll->applied[0]) ? scroll->applied[0] : 0.0f;
  const int32_t view = mode == 0 ? kToursView : kFriendToursView;
  const float viewWidth = tvPlace_Width(view);
  const float pitch = 752.0f;
  const float x = viewWidth * 0.5f + pitch * static_cast<float>(position);
  // Nearness is 1 in the middle of the view and 0 from one pitch of 752 away. Position 2 at a
  // scroll of -1504 is centred and gets 1; at -1128 it is 376 off and gets 0.5.
  const float near = std::clamp(1.0f - std::fabs(x + scrollX - viewWidth * 0.5f) / pitch, 0.0f, 1.0f);
  const float s = 0.75f + 0.25f * tvObj_EvalAnim(kCurveRowScale, near);
  tvObj_SetPosition(row, x, tvPlace_Height(view) * 0.5f, 0.0f);
  tvObj_SetScale(row, s, s, 1.0f);
  const bool unlocked = Unlocked(position, tour, mode);
  // Only a locked row whose sign is visible swings it, driven by the list's scroll speed.
  if (!unlocked && w[kRowLockSign] > 0 && tvObj_IsShown(w[kRowLockSign]) != 0.0f) {
    const float speed = scroll && std::isfinite(scroll->velocity[0]) ? scroll->velocity[0] : 0.0f;
    SwingSign(w[kRowLockSign], speed, 0, 0, -490.0f);
  }
  // Repeated on every pass, so the celebration follows the sign while the list moves; the row is
  // handed over through the celebration's block.
  if (mode == 0 && tour == NewTour()) {
    Vec3 at{};
    if (w[kRowLockSign] > 0) tvObj_GetWorldPos(&at, w[kRowLockSign]);
    tvObj_SetPosition(kCelebrationHolder, at.x, at.y, 0.0f);
    stateblock::SetWord(kTourCelebrationId, kCelebrateRow, row);
  }
  Tooltips(w, position, tour, *t, mode);
  Tabs(w, tour);
  // Comes after Tabs, which may just have cleared the mark, so the badge goes in the same pass. It
  // also waits until no newly unlocked tour is pending.
  Show(w[kRowNewBadge], MarkedNew(tour) && NewTour() < 0);
}
