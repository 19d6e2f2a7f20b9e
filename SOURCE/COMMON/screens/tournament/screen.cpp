/*
 * Runs the tournament details screen as a phase-driven handler whose whole state lives in one
 * block of words. Entering fixes the channel, lays out the tabs, picks a starting tab by the
 * user's division and raises a refresh flag. Each update then follows the schedule record, takes
 * tab clicks, and on a refresh rewrites prices, division range and rule icons before the rule
 * popup, the buttons and the maintenance countdown are handled. The refresh has to come before the
 * popup and the buttons, because it writes the tournament, tour and rule words they read. Leaving
 * is done by requests to the host, not by closing anything directly.
 */
#include "screens/tournament/screen.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <cmath>
#include <span>
#include <string>

#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/colouranim.h"
#include "game/data/divisions.h"
#include "game/data/globalvalues.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/button.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "scripts/tournament/tourrecords.h"
#include "screens/tournament/entry.h"
#include "screens/tournament/lists.h"
#include "screens/tournament/schedule.h"
#include "screens/tournament/tournament.h"
#include "screens/tournament/tourshow.h"

using namespace stateblock;

namespace {
constexpr int32_t kScreenRoot = 16659;
constexpr int32_t kTabs = 5;
static_assert(std::size(tourrecord::kDetailsTabs) == kTabs);
constexpr const int32_t (&kTabButtons)[kTabs] = tourrecord::kDetailsTabs;
// A tab's name and icon are found at fixed id offsets from its button, so the ids in the details
// table must keep that spacing.
constexpr int32_t TabPart(int32_t i, int32_t offset) { return kTabButtons[i] + offset; }
constexpr int32_t kTourFee = 17010, kTourPrize = 17011, kTournamentFee = 16952, kUnnamed = 16991;
constexpr int32_t kDivisionIcon = 16957, kDivisionText = 16958, kNoRequirement = 16950, kRequirement = 16953;
constexpr int32_t kPopupAnchor = 17058, kPopupText = 17062;
// Text 2227 takes two numbers: the tour's needle speed modifier and this one.
constexpr int32_t kNeedleTextSecond = 180;
constexpr int32_t kPopupClearA = 33590, kPopupClearB = 33597;
constexpr int32_t kEventsHub = 1124;
constexpr int32_t kFrontEnd = 1114, kMatchRoot = 2132, kConnectionLost = 1028;
constexpr int32_t kRuleSlots = 10;  // words 39-48
constexpr float kCellWidth = 180.0f, kCellHeight = 140.0f, kLabelWidth = 130.0f;
constexpr float kPopupSeconds = 0.25f;
constexpr int32_t kChildLimit = 64;  // grid children walked at most

struct Label {
  int32_t object, textId;
};
constexpr Label kLabels[] = {{17369, 310},  {16863, 1178}, {16959, 1141}, {17066, 1247},
                             {17067, 1258}, {17008, 1157}, {17009, 1158}, {16951, 1114}};

// No league list, or an index outside it, gives -1, which is then ranked like a division id.
int32_t UserDivision() {
  if (!tvUser.leagues || tvUser.currentLeague < 0 || tvUser.currentLeague >= tvUser.leagueCount) return -1;
  return tvUser.leagues[tvUser.currentLeague].divisionId;
}

// Tab pagers carry up to five tabs whatever the channel lists.
int32_t TabCount(const TournamentChannelRecord* ch) {
  // No channel means 0 tabs. ScreenEnter relies on this: its loop over the requirements reads ch
  // without a null test and is skipped when the count is 0.
  if (!ch) return 0;
  if (ch->slotCount > kTabs) tvLog_Printf("tournament screen: %d tournaments, %d tabs shown", ch->slotCount, kTabs);
  return std::clamp(ch->slotCount, 0, kTabs);
}

const TournamentRow* TabTournament(const TournamentChannelRecord* ch, int32_t count, int32_t tab) {
  // The tab is tested against count before the channel's array is read, so a tab outside the shown
  // ones gives null.
  return ch && tab >= 0 && tab < count ? tvTours.tournaments.Get(ch->tournaments[tab]) : nullptr;
}

TournamentStatusRecord* Countdown(int32_t channel) {
  // The pointer leads into the shared countdown state. Null stands for no state or a channel
  // outside its table, and the caller then goes by the schedule record alone.
  TournamentCountdownState* s = TournamentCountdownRecord();
  return s && channel >= 0 && channel < kCountdownChannels ? &s->channels[channel] : nullptr;
}

// A transform node's own position; other objects have none.
void LocalPosition(int32_t id, float* x, float* y, float* z) {
  *x = *y = *z = 0.0f;
  // The offsets below mean a position only in a transform's record, so the type is checked before
  // the fields are read; otherwise the zeros set above remain.
  if (id <= 0 || !tvObj_Exists(id) || tvObj_GetType(id) != kObjTransform) return;
  const GuiObject* o = tvGui_Object(id);
  *x = tvObj_Field<float>(o, objfield::kXformPosition);
  *y = tvObj_Field<float>(o, objfield::kXformPosition + 4);
  *z = tvObj_Field<float>(o, objfield::kXformPosition + 8);
}

std::string FormatGameText(int32_t textId, int32_t a, int32_t b) {
  char text[512];
  // Formats into a local buffer and returns a copy, so the result outlives the call. The game text
  // must take two integers in the order a, b.
  tvStr_Format(std::span<char>(text), tvGameText(textId), a, b);
  return text;
}

// The carousel's frame fits the screen: the corner anchor at its top-left, the drag surface
// over it and the scroller's view as large, so that the cards centre in the view.
constexpr int32_t kCornerAnchor = 16663, kDragSurface = 16664;
void FitCarouselFrame() {
  const float w = tvSettings.canvasWidth, h = tvSettings.canvasHeight;
  // Half the canvas away from the middle on both axes: a width of 1000 gives x = -500.
  tvObj_SetPosX(kCornerAnchor, -0.5f * w);
  tvObj_SetPosY(kCornerAnchor, -0.5f * h);
  tvPlace_SetWidth(kDragSurface, w);
  tvPlace_SetHeight(kDragSurface, h);
  if (ScrollState* s = tvScroll_OfPanel(tourrecord::carousel::kScroller)) {
    s->view[0] = w;
    s->view[1] = h;
  }
}

// ---- Enter ----
void LayOutTabs(int32_t* w, const TournamentChannelRecord* ch) {
  const int32_t count = w[kScreenTabCount];
  const float width = tvPlace_Width(kTournamentTabPager);
  // The pager's width is shared equally; without tabs the whole width is used so that nothing is
  // divided by zero.
  const float tab = count > 0 ? width / static_cast<float>(count) : width;
  for (int32_t i = 0; i < kTabs; ++i) {
    w[kScreenTitles + i] = TabPart(i, tourrecord::kTabName);
    w[kScreenIcons + i] = TabPart(i, tourrecord::kTabIcon);
    w[kScreenButtons + i] = kTabButtons[i];
    // ScreenUpdate takes the pager's clicked value as a tab index, so each button's value has to
    // be its own index.
    SetWord(kTabButtons[i], kBtnRadioValue, i);
    if (i >= count) {
      tvObj_Show(kTabButtons[i], 0.0f);
      continue;
    }
    const TournamentRow* t = TabTournament(ch, count, i);
    if (t) Text(TabPart(i, tourrecord::kTabName), t->textId);
    // Spreads the tabs around the pager's middle: for width 1000 and 4 tabs of 250 the first sits
    // at -(1000 - 250) / 2 = -375, then -125, 125 and 375.
    if (const int32_t label = tvObj_GetParent(kTabButtons[i]); label > 0)
      tvObj_SetPosX(label, -(width - tab) / 2.0f + static_cast<float>(i) * tab);
    tvPlace_SetWidth(kTabButtons[i], tab);
    if (t)
      ShowTourImage(TabPart(i, tourrecord::kTabIcon), tvStr_Text(&t->divisionDisplayPath));
    else
      tvObj_Show(TabPart(i, tourrecord::kTabIcon), 0.0f);
    tvObj_Show(kTabButtons[i], 1.0f);
  }
}

void ScreenEnter(int32_t* w) {
  w[kScreenChannel] = tvTour_SelectedChannel();
  tvObj_Show(kScreenRoot, 1.0f);
  w[kScreenCleared] = 0;
  w[kScreenLeft] = 0;
  w[kScreenMaintenanceClosed] = 0;
  tvObj_SetText(kTournamentMaintenanceText, "", 0);
  tvFrame_RequestRedraw();
  // Makes the first update fill in prices, rules and division range, whether or not the tab
  // differs from the one last applied.
  w[kScreenRefresh] = 1;
  const TournamentChannelRecord* ch = tvTour_Channel(w[kScreenChannel]);
  if (!ch) tvLog_Printf("tournament screen: no channel %d", w[kScreenChannel]);
  // Needed before LayOutTabs, which reads the count from the block and not from the channel.
  w[kScreenTabCount] = TabCount(ch);
  FitCarouselFrame();
  LayOutTabs(w, ch);
  for (const Label& l : kLabels) Text(l.object, l.textId);
  w[kScreenDivision] = UserDivision();
  w[kScreenDivisionOrder] = GetDivisionOrderIndex(w[kScreenDivision]);
  // The hardest tournament the division reaches; none reached keeps the last tab.
  const int32_t count = w[kScreenTabCount];
  // Goes from the last tab down and stops at the first fit, so requirements are expected to rise
  // with the index. With ranks 0, 3, 6, 9 and a user of rank 7, index 3 fails and index 2 is
  // chosen.
  for (int32_t j = count - 1; j >= 0; --j) {
    if (GetDivisionOrderIndex(ch->requirements[j]) <= w[kScreenDivisionOrder]) {
      w[kScreenTab] = j;
      break;
    }
  }
  // A tab kept from a channel with more tournaments is brought into this one's.
  if (count > 0) w[kScreenTab] = std::clamp(w[kScreenTab], 0, count - 1);
  const TournamentScheduleRecord* r = tvTour_ScheduleRecord(w[kScreenChannel]);
  ShowTournamentStageTimer(kTournamentTimerGroup, r ? r->stageId : 0, 1, w[kScreenChannel]);
  *Window(w, kScreenRuleWindow) = TimeWindow{1, 0, 0, 0, 0, 0, 0, 0, 0};
  SetF(w, kScreenRuleClock, 0.0f);
  // A fresh block reads 0, which would be the first rule: every visit starts closed.
  w[kScreenRuleOpen] = -1;
  // Below any seconds left, so that a maintenance already due still shows its 0.
  w[kScreenMaintenance] = -1;
}

// ---- Update ----
void LeaveWhenEntryCloses(int32_t* w) {
  // Holds back while the host's requested panel is anything but -1, so that a pending request is
  // dealt with first.
  if (w[kScreenLeft] || Word(kScreenHostId, kHostRequestedPanel) != -1) return;
  const TournamentScheduleRecord* r = tvTour_ScheduleRecord(w[kScreenChannel]);
  const TournamentStatusRecord* s = Countdown(w[kScreenChannel]);
  if (!r) return;
  // Entry counts as over when no time is left until closing, or when the channel's countdown has a
  // refresh delay or is waiting. Without a countdown record the closing time alone decides.
  if (r->toClose < 1 || (s && (s->refreshDelay != 0 || s->waiting != 0))) {
    RequestPopup(kTournamentNoticePopup);
    RequestScreen(kEventsHub);
    // Once: the host takes the request before the screen has closed.
    w[kScreenLeft] = 1;
  }
}

// Only the strip's outer edges stay opaque: the first tab's left one and the last tab's right one.
void SetTabEdges(int32_t tab, int32_t count) {
  const int32_t image = tvObj_GetSubtreeEnd(tvObj_GetFirstChild(kTabButtons[tab]));
  if (image <= 0 || !tvObj_Exists(image) || tvObj_GetType(image) != kObjImage) return;
  // In a strip of 4, tab 0 gets left 255 and right 0, tabs 1 and 2 get 0 on both sides, and tab 3
  // gets left 0 and right 255.
  const float first = tab == 0 ? 255.0f : 0.0f;
  const float second = tab != 0 && tab == count - 1 ? 255.0f : 0.0f;
  // The present colours are read first so that the write below changes their alpha and nothing
  // else.
  uint32_t c[4];
  GetImageColours(c, image);
  // Corners are top-left, top-right, bottom-left, bottom-right: left edge first.
  SetImageColours(image, tvCalc_ColourSetAlpha(c[0], first), tvCalc_ColourSetAlpha(c[1], second),
                  tvCalc_ColourSetAlpha(c[2], first), tvCalc_ColourSetAlpha(c[3], second));
}

void ShowDivisionRange(int32_t* w, const TournamentChannelRecord* ch, const TournamentRow* t) {
  const int32_t tab = w[kScreenTab];
  const int32_t minDivision = ch && tab >= 0 && tab < w[kScreenTabCount] ? ch->requirements[tab] : -1;
  const int32_t low = GetDivisionOrderIndex(minDivision);
  // Without a tournament row the largest integer stands in as the upper limit, which no rank can
  // exceed.
  const int32_t high = t ? GetDivisionOrderIndex(t->entryRequirementMax) : INT32_MAX;
  const int32_t user = w[kScreenDivisionOrder];
  // Both ends belong to the range: with low 2 and high 5, ranks 2 to 5 may enter, while 1 and 6
  // are blocked.
  const int32_t blocked = user > high || user < low ? 1 : 0;
  SetWord(kTournamentEnterButton, kBtnDisabled, blocked);
  SetWord(kTournamentEnterButton, kBtnBlocked, blocked);
  tvObj_Show(kUnnamed, 0.0f);
  // The requirement panel explains just the lower limit. A user above the range has the button
  // disabled too, but sees the other panel.
  if (user < low) {
    if (const DivisionRow* d = tvDivisions.divisions.Get(minDivision)) {
      SetObjectTextureByName(kDivisionIcon, tvStr_Text(&d->icon), nullptr, 1, 0.375f);
      const std::string text = std::string(tvGameText(d->name)) + "\n[z0.75]" + tvGameText(1303);
      tvObj_SetText(kDivisionText, text.c_str(), 0);
    }
    tvObj_Show(kNoRequirement, 0.0f);
    tvObj_Show(kRequirement, 1.0f);
  } else {
    tvObj_Show(kNoRequirement, 1.0f);
    tvObj_Show(kRequirement, 0.0f);
  }
}

// The order of the add calls fixes the order on screen: slot i of this list fills grid child i,
// and the clicked value in RunRulePopup looks up the same slot. Tee and wind are added even
// without a tour, so the result is at least 2.
int32_t CollectRules(int32_t* w, const TourRow* tour) {
  int32_t n = 0;
  auto add = [&](int32_t kind) {
    if (n < kRuleSlots) w[kScreenRules + n++] = kind;
  };
  add(kRuleTee);
  add(kRuleWind);
  if (tour && (tour->needleArcAngleIncrease >= 1 || tour->needleSpeedModifier >= 1)) add(kRuleNeedle);
  if (tour && tour->hiddenSpin != 0) add(kRuleSpin);
  // One of the three settings at 0 is enough to list the rule; RuleExplanation later tells them
  // apart.
  if (tour && (tour->puttingGuideOnOff == 0 || tour->puttingGuideMaxPower == 0 || tour->puttingGuidePlume == 0))
    add(kRulePuttingGuide);
  w[kScreenRuleCount] = n;
  return n;
}

// Icons by value: the first step the value is below, else the last icon.
struct IconSteps {
  int32_t below[4];
  const char* icons[5];
};
constexpr IconSteps kWindIcons = {
    {5, 9, 12, 18},
    {"tex/cache/icons/rules/rule_windSpeed_00.tga", "tex/cache/icons/rules/rule_windSpeed_01.tga",
     "tex/cache/icons/rules/rule_windSpeed_02.tga", "tex/cache/icons/rules/rule_windSpeed_03.tga",
     "tex/cache/icons/rules/rule_windSpeed_04.tga"}};
constexpr IconSteps kNeedleIcons = {
    {4, 12, 26, 56},
    {"tex/cache/icons/rules/rule_NeedleSpeed_00.tga", "tex/cache/icons/rules/rule_NeedleSpeed_01.tga",
     "tex/cache/icons/rules/rule_NeedleSpeed_02.tga", "tex/cache/icons/rules/rule_NeedleSpeed_03.tga",
     "tex/cache/icons/rules/rule_NeedleSpeed_04.tga"}};
constexpr const char* kTeeIcons[3] = {"tex/cache/icons/rules/rule_tee_01.tga", "tex/cache/icons/rules/rule_tee_02.tga",
                                      "tex/cache/icons/rules/rule_tee_03.tga"};

// The limits are exclusive: a wind of 9 is not below 5 or 9 but is below 12, so it takes icon 02,
// and 18 or more takes icon 04.
const char* IconFor(const IconSteps& steps, int32_t value) {
  for (int32_t i = 0; i < 4; ++i)
    if (value < steps.below[i]) return steps.icons[i];
  return steps.icons[4];
}

void ShowRuleLook(int32_t kind, const TourRow& tour, int32_t icon, int32_t label) {
  // A null path leaves the icon as it is and hasText false leaves the label, so a value outside
  // the known ones does not blank the slot.
  const char* path = nullptr;
  std::string text;
  bool hasText = true;
  switch (kind) {
    case kRuleTee:
      // Other tee levels keep the icon.
      if (tour.teeLevel >= 0 && tour.teeLevel < 3) path = kTeeIcons[tour.teeLevel];
      // Levels other than 0 and 1 share the last text.
      text = tvGameText(tour.teeLevel == 0 ? 2430 : tour.teeLevel == 1 ? 2431 : 2432);
      break;
    case kRuleWind:
      // The strongest wind picks the icon, while the text gives both ends of the range.
      path = IconFor(kWindIcons, tour.maxWind);
      text = FormatGameText(2421, tour.minWind, tour.maxWind);
      break;
    case kRulePuttingGuide:
      path = "tex/cache/icons/rules/rule_glowOff.tga";
      text = tvGameText(tour.puttingGuideOnOff == 0 ? 2427 : 2426);
      break;
    case kRuleNeedle: {
      // A modifier of 20 is not below 12 but is below 26, which gives icon 02 and the label +20%.
      path = IconFor(kNeedleIcons, tour.needleSpeedModifier);
      char buffer[32];
      tvStr_Format(std::span<char>(buffer), "+%i%%", tour.needleSpeedModifier);
      text = buffer;
      break;
    }
    case kRuleSpin:
      // Other spin values change nothing.
      hasText = tour.hiddenSpin == 1 || tour.hiddenSpin == 2;
      if (hasText) {
        path =
            tour.hiddenSpin == 2 ? "tex/cache/icons/rules/rule_spinTee.tga" : "tex/cache/icons/rules/rule_spinOff.tga";
        text = tvGameText(tour.hiddenSpin == 2 ? 2828 : 2424);
      }
      break;
    default:
      return;
  }
  if (path) SetObjectTextureByName(icon, path, nullptr, 1, 1.0f);
  if (hasText) tvObj_SetText(label, text.c_str(), 0);
}

// Grid children in order; at most kChildLimit.
int32_t GridChildren(int32_t* out) {
  // The caller's array must have room for kChildLimit ids; a longer sibling chain is cut there.
  int32_t n = 0;
  for (int32_t c = tvObj_GetFirstChild(kTournamentRulesGrid); c > 0 && n < kChildLimit; c = tvObj_GetNextSibling(c))
    out[n++] = c;
  return n;
}

void LayOutRules(int32_t* w, const TourRow* tour) {
  const int32_t n = CollectRules(w, tour);
  // Since n is at least 2, the divisions by cols below cannot hit zero.
  const int32_t cols = std::min(n, 5);
  int32_t children[kChildLimit];
  const int32_t slots = GridChildren(children);
  for (int32_t i = 0; i < slots; ++i) {
    const int32_t child = children[i];
    if (i >= n || !tour) {
      tvObj_Show(child, 0.0f);
      continue;
    }
    const int32_t r = i / cols, k = i - r * cols;
    const int32_t m = std::min(cols, n - r * cols);
    // Centres each row on its own number of cells m: three rules land at -180, 0 and 180. The y
    // line does the same with the rows, so up to five rules make a single row at 0.
    tvObj_SetPosX(child, static_cast<float>(k) * kCellWidth - static_cast<float>(m - 1) * kCellWidth / 2.0f);
    tvObj_SetPosY(child, static_cast<float>(r) * kCellHeight - static_cast<float>((n - 1) / cols) * kCellHeight / 2.0f);
    // The icon is four first-child steps below the cell and the label is the cell's second child,
    // so a change to the cell's object tree has to be matched here.
    const int32_t icon = tvObj_GetFirstChild(tvObj_GetFirstChild(tvObj_GetFirstChild(tvObj_GetFirstChild(child))));
    const int32_t label = tvObj_GetNextSibling(tvObj_GetFirstChild(child));
    if (label > 0) tvPlace_SetWidth(label, kLabelWidth);
    ShowRuleLook(w[kScreenRules + i], *tour, icon, label);
    if (label > 0) tvObj_Show(label, 1.0f);
    tvObj_Show(child, 1.0f);
  }
  // Rules past the last grid child have no cell to appear in, so the shortfall is logged.
  if (slots < n) tvLog_Printf("tournament screen: %d rules, %d grid slots", n, slots);
}

std::string RuleExplanation(int32_t kind, const TourRow& tour) {
  switch (kind) {
    case kRuleTee: {
      const int32_t id = tour.teeLevel == 0 ? 2223 : tour.teeLevel == 1 ? 2224 : tour.teeLevel == 2 ? 2225 : 0;
      return id ? tvGameText(id) : "";
    }
    case kRuleWind:
      return FormatGameText(2226, tour.minWind, tour.maxWind);
    case kRulePuttingGuide:
      // CollectRules lists this rule when at least one of three settings is 0. If neither the
      // plume nor the maximum power is, the on/off setting must be the reason and its text 2229
      // stands alone; otherwise 2229 follows 2228 on a new line when it applies too.
      if (tour.puttingGuidePlume == 0 || tour.puttingGuideMaxPower == 0) {
        std::string text = tvGameText(2228);
        if (tour.puttingGuideOnOff == 0) text += std::string("\n") + tvGameText(2229);
        return text;
      }
      return tvGameText(2229);
    case kRuleNeedle:
      return FormatGameText(2227, tour.needleSpeedModifier, kNeedleTextSecond);
    case kRuleSpin:
      return tour.hiddenSpin == 2 ? tvGameText(2829) : tour.hiddenSpin == 1 ? tvGameText(2230) : "";
    default:
      return "";
  }
}

void RunRulePopup(int32_t* w) {
  // A value below 0 means no press. Others count as an index into the collected rules and are
  // dropped if beyond their number.
  const int32_t pressed = Word(kTournamentRulesGrid, kBtnClickedValue);
  const int32_t child = Word(kTournamentRulesGrid, kBtnClickedId);
  if (pressed >= 0 && pressed < w[kScreenRuleCount]) {
    // A second press on the open rule closes it.
    if (pressed == w[kScreenRuleOpen]) {
      w[kScreenRuleOpen] = -1;
    } else if (const TourRow* tour = tvTours.tours.Get(w[kScreenTour])) {
      // Set once the tour row is found, since the explanation below is built from it.
      w[kScreenRuleOpen] = pressed;
      float x, y, z;
      LocalPosition(tvObj_GetParent(child), &x, &y, &z);
      tvObj_SetPosition(kTournamentRulePopup, x, y, z);
      tvObj_SetPosX(kPopupAnchor, -x / 2.0f);
      // Starting again at 0 makes the popup grow anew when the press moves from one rule to
      // another.
      SetF(w, kScreenRuleClock, 0.0f);
      tvObj_SetText(kPopupText, RuleExplanation(w[kScreenRules + pressed], *tour).c_str(), 0);
    }
  } else if (pressed < 0 && tvTouch.began != 0.0f && Word(kTournamentRulesGrid, kBtnTreeBegan) == 0) {
    // A touch that starts on a rule is left to that rule's click.
    w[kScreenRuleOpen] = -1;
  }
  // Read after the press handling, so a restart takes effect in this same update.
  const float clock = F(w, kScreenRuleClock);
  TimeWindow* window = Window(w, kScreenRuleWindow);
  if (tvTween_UpdateWindow(window, clock, 0.0f, kPopupSeconds)) {
    const float s = tvObj_EvalAnim(36, window->progress);
    tvObj_SetScale(kTournamentRulePopup, s, s, 1.0f);
    tvObj_Show(kTournamentRulePopup, window->progress > 0.0f ? 1.0f : 0.0f);
  }
  // The clock runs up to 0.25 s while a rule is open and back to 0 when none is, so closing plays
  // the opening in reverse. The text is left in place meanwhile, and the popup hides when the
  // progress is back at 0.
  SetF(w, kScreenRuleClock, StepToward(clock, w[kScreenRuleOpen] >= 0 ? kPopupSeconds : 0.0f));
}

// At most one of these buttons acts per update, and back comes first.
void ReadButtons(int32_t* w) {
  if (Clicked(kTournamentBackButton)) {
    RequestScreen(kEventsHub);
  } else if (Clicked(kTournamentEnterButton)) {
    RequestPopup(kTournamentEntryPopup);
    // Hands over the tournament stored by the last refresh through the popup's own block; 0 stands
    // for no tournament.
    SetWord(kTournamentEntryPopup, kEntryTournament, w[kScreenTournament]);
  } else if (Clicked(kPopupClearA)) {
    RequestPopup(0);
    w[kScreenCleared] = 0;
  } else if (Clicked(kPopupClearB)) {
    w[kScreenCleared] = 0;
  }
}

void CheckMaintenance(int32_t* w) {
  // Read whole, not from the float table that steps by 128 s near today's times. An update
  // pack's value: non-finite reads 0 (none).
  double at = 0;
  tvGlobalValue_FindExact(68, &at);
  if (!std::isfinite(at) || !(at > 0.0)) return;
  // The difference may go negative, the shown time may not. With the maintenance at 1000, a clock
  // of 940 shows 60 seconds, 1000 shows 0, and the switches are requested from 1001 on, when until
  // is -1.
  const int64_t until = tvGlobalValue_Seconds(68) - GetServerTime();
  const int64_t left = std::max<int64_t>(0, until);
  // Once per visit: the switches stay pending until the front end has closed.
  if (!w[kScreenMaintenanceClosed] && until < 0 && Word(kConnectionLost, 0) != 2) {
    w[kScreenMaintenanceClosed] = 1;
    tvState_RequestSwitch(kFrontEnd, 0);
    tvState_RequestSwitch(kPopupContainerStateId, 0);
    tvState_RequestSwitch(kMatchRoot, 0);
    tvState_RequestSwitch(0, kConnectionLost);
  }
  // Capped before the narrowing cast, so a far-off time cannot wrap to a wrong number.
  const int32_t shown = static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX));
  // The text is rebuilt when the shown number of seconds changes, not in each update.
  if (shown == w[kScreenMaintenance]) return;
  w[kScreenMaintenance] = shown;
  char text[512];
  tvStr_Format(std::span<char>(text), tvGameText(829), FormatDurationText(shown, 3));
  tvObj_SetText(kTournamentMaintenanceText, text, 0);
}

void ScreenUpdate(int32_t* w) {
  const int32_t channel = w[kScreenChannel];
  const TournamentChannelRecord* ch = tvTour_Channel(channel);
  const TournamentScheduleRecord* r = tvTour_ScheduleRecord(channel);
  const int32_t count = w[kScreenTabCount];
  LeaveWhenEntryCloses(w);
  // The screen may change size while shown.
  FitCarouselFrame();
  // A click outside the shown tabs, or none at all, leaves the selection alone.
  const int32_t picked = Word(kTournamentTabPager, kBtnClickedValue);
  if (picked >= 0 && picked < count) w[kScreenTab] = picked;
  if (w[kScreenTab] != w[kScreenTabApplied]) {
    w[kScreenTabApplied] = w[kScreenTab];
    w[kScreenRefresh] = 1;
  }
  if ((r && r->textChanged) || w[kScreenRefresh]) {
    // Before the start the timer group is shown, afterwards the started mark. Without a record
    // this is false, so the mark is shown.
    const bool before = r && r->refreshedAt < r->start;
    tvObj_Show(kTournamentStartedMark, before ? 0.0f : 1.0f);
    tvObj_Show(kTournamentTimerGroup, before ? 1.0f : 0.0f);
  }
  ShowTournamentStageTimer(kTournamentTimerGroup, r ? r->stageId : 0, 0, channel);
  if (w[kScreenRefresh]) {
    // Tabs, prices, division range and rules change only with the selection or the data.
    w[kScreenRefresh] = 0;
    // The list runs after this function in RunTournamentScreen, so the flag is already set when
    // its turn comes.
    SetWord(kTournamentPrizeList, kListRefresh, 1);
    const TournamentRow* t = TabTournament(ch, count, w[kScreenTab]);
    // A row can be non-null only if the channel exists and the tab is in range, so this one test
    // also covers the array read.
    w[kScreenTournament] = t ? ch->tournaments[w[kScreenTab]] : 0;
    w[kScreenTour] = t ? t->tour : -1;
    // Keeps the pager in step when the tab was chosen by ScreenEnter rather than by a click.
    tvButton_SetGroupSelection(kTournamentTabPager, w[kScreenTab]);
    for (int32_t i = 0; i < kTabs; ++i) {
      // The selected tab draws last, over its neighbours.
      const int32_t label = tvObj_GetParent(kTabButtons[i]);
      if (label > 0 && label != kTournamentTabPager)
        tvObj_Reparent(label, kTournamentTabPager, i == w[kScreenTab] ? 0 : 1, 0);
      SetTabEdges(i, count);
    }
    const TourRow* tour = tvTours.tours.Get(w[kScreenTour]);
    if (tour) {
      tvObj_SetText(kTourFee, TournamentPrice(tour->entryFee, CoinIconMarkup()).c_str(), 0);
      tvObj_SetText(kTourPrize, TournamentPrice(tour->prize, CoinIconMarkup()).c_str(), 0);
    }
    if (t) {
      // A gem fee above 0 takes the place of the coin fee, number and icon together.
      const bool gems = t->entryFeeGems > 0;
      tvObj_SetText(
          kTournamentFee,
          TournamentPrice(gems ? t->entryFeeGems : t->entryFeeCoins, gems ? GemIconMarkup() : CoinIconMarkup()).c_str(), 0);
    }
    ShowDivisionRange(w, ch, t);
    LayOutRules(w, tour);
  }
  // Comes after the refresh, so a press is looked up in the rules and tour of the tab now
  // selected.
  RunRulePopup(w);
  ReadButtons(w);
  CheckMaintenance(w);
}

void RunTournamentScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kScreenWords);
  if (HandlerPhase == kPhaseCreate) return;
  if (w) {
    if (HandlerPhase == kPhaseEnter)
      ScreenEnter(w);
    else if (HandlerPhase == kPhaseUpdate)
      ScreenUpdate(w);
  }
  // Kept outside the block test, because hiding the root and clearing the text need no state.
  if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kScreenRoot, 0.0f);
    tvObj_SetText(kTournamentMaintenanceText, "", 0);
  }
  // The prize list and the child handlers run in each phase but create, even when the screen's own
  // block is missing.
  RunTournamentList(kTournamentPrizeList);
  tvState_RunChildren(id);
}
}  // namespace

void TournamentScreen_Decls(std::vector<HandlerDecl>& out) {
  // The size here is in bytes, while the state call in RunTournamentScreen counts words of 4.
  out.push_back({kTournamentScreen, RunTournamentScreen, nullptr, kScreenWords * 4});
}
