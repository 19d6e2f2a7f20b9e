#include "screens/shop/shoppanels.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/cardframe.h"
#include "game/data/clubupgrades.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/numberformat.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/style.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "screens/shop/clubcard.h"
#include "screens/shop/statrows.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

// 1845, the club overview: one club's card, its six stat rows with their bars, and one
// action (upgrade, boost, or why neither is possible). Named: the shop builds as one unit.
namespace clubviewpopup {
using namespace clubview;

constexpr int32_t kPopupLayer = 1732, kPanelHome = 1734, kTutorialStages = 1095;
constexpr int32_t kOwnPanels[] = {1873, 1822};
constexpr int32_t kBoostConfirm = 1874, kShortfall = 1782, kUpgrade = 1823, kStore = 1376;
constexpr int32_t kRoot = 32535, kTitle = 32544, kCompactA = 32554, kHideA = 32623, kHideB = 32559, kMoveA = 32646,
                  kMoveB = 32536, kCard = 32565, kActionFace = 32624, kActionCopy = 32625, kStatus = 32626,
                  kCostGroup = 32627, kCostText = 32635, kBoostGroup = 32636, kBoostLabel = 32637,
                  kBoostFrame = 32639, kBoostFill = 32642, kBoostText = 32645, kClose = 32546, kAction = 32628;
constexpr int32_t kTextDefault = 280, kTextNotOwned = 662, kTextTitle = 669, kTextUpgrade = 274,
                  kTextDoUpgrade = 2864, kTextDoBoost = 2865, kTextBoosted = 2866, kTextBoostCost = 2867,
                  kTextMaxed = 2863, kTextBoostNeed = 2868, kTextNeed = 663, kTextCards = 2953, kTextMetres = 709;
constexpr float kBarLength = 1.0f, kBarStagger = 0.125f, kAnimEnd = 1.75f;
constexpr int32_t kBarCurve = 44, kMarkCurve = 39;
using namespace clubstats;

struct StatRow {
  int32_t value, delta, bar;
};
constexpr StatRow kRows[kStatRows] = {{32666, 32667, 32654}, {32682, 32683, 32670}, {32698, 32699, 32686},
                                      {32714, 32715, 32702}, {32730, 32731, 32718}, {32748, 32749, 32734}};

bool Compact(int32_t club) { return club >= 73 && club <= 77; }
void Show(int32_t id, bool on) { tvObj_Show(id, on ? 1.0f : 0.0f); }
void Text(int32_t id, const char* text) { tvObj_SetTextC(id, text ? text : ""); }
void TextId(int32_t id, int32_t text) { Text(id, tvGameText(text)); }
// A game text with one number: the text is the format, checked by the formatter.
void TextWithInt(int32_t id, int32_t text, int64_t value) {
  char out[160];
  tvStr_Format(std::span<char>(out), tvGameText(text), value);
  Text(id, out);
}
void Clicked(int32_t button, bool& out) {
  int32_t* b = tvHandler_StateAtLeast(button, kButtonStateWords);
  out = b && b[kBtnClicked] != 0 && (button != kAction || b[3] == 0);
  if (b) b[kBtnClicked] = 0;
}
void SetWord(int32_t state, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(state, static_cast<uint32_t>(word) + 1u)) b[word] = value;
}

const ClubDataRow* DataRow(int32_t row) {
  if (row < 0 || row >= tvGameData.clubData.count) return nullptr;
  return &tvGameData.clubData.rows[static_cast<size_t>(row)];
}
void Close(int32_t) { LowerScreenTransitionCounts(kPopupLayer, 1); }

bool SetUp(int32_t* w) {
  w[kWSetUp] = 0;
  w[kWRefresh] = 0;
  const int32_t club = w[kWClub];
  if (!tvGameData.clubs.Get(club)) {
    tvLog_Printf("club overview: club %i is not in the Club table", club);
    Close(club);
    return false;
  }
  Show(kRoot, true);
  for (int32_t i = 0; i < kStatRows; ++i) {
    reinterpret_cast<TimeWindow*>(w + kWWindows)[i].force = 1;
  }
  std::fill(w + kWFills, w + kWFills + 4 * kStatRows, 0);
  const bool compact = Compact(club);
  tvPlace_SetHeight(kCompactA, compact ? 1000.0f : 1530.0f);
  Show(kHideA, !compact);
  Show(kHideB, !compact);
  tvObj_SetPosY(kMoveA, compact ? 720.0f : 1080.0f);
  tvObj_SetPosY(kMoveB, compact ? 0.0f : 40.0f);

  ClubStats s{};
  GetClubStatsAtLevel(&s, club);
  if (int32_t* card = tvHandler_StateAtLeast(kCard, clubcard::kWords)) FillClubCard(card, s, 1);
  TextId(kCostText, kTextUpgrade);
  // The tutorial's request shows the club as boostable.
  if (w[kWBoostRequest]) {
    s.canBoost = 1;
    w[kWTime] = 0;
  }
  std::memcpy(w + kWStats, &s, sizeof s);
  const int64_t coins = tvUser.coins;
  Show(kActionFace, false);
  Show(kStatus, true);
  Show(kCostGroup, false);
  Show(kBoostGroup, false);
  if (s.isDefault) {
    TextId(kStatus, kTextDefault);
  } else if (s.ownedIndex < 0) {
    TextWithInt(kStatus, kTextNotOwned, s.wageringTier);
  } else if (s.canUpgrade) {
    Show(kActionFace, true);
    TextId(kActionFace, kTextDoUpgrade);
    tvObj_CopyTextStyle(kActionFace, 215);
    Show(kStatus, false);
    char cost[96];
    snprintf(cost, sizeof cost, "%s", FormatNumberWithSeparators(s.nextCost));
    Text(kCostText, cost);
    tvObj_CopyTextStyle(kCostText, coins < int64_t{s.nextCost} ? 227 : 220);
    Show(kCostGroup, true);
  } else if (s.canBoost) {
    Show(kActionFace, true);
    TextId(kActionFace, kTextDoBoost);
    tvObj_CopyTextStyle(kActionFace, 230);
    Show(kStatus, false);
    TextId(kCostText, kTextBoostCost);
    tvObj_CopyTextStyle(kCostText, 220);
    Show(kCostGroup, true);
    SetWord(1720, 0, 1);
  } else if (s.boosted) {
    Show(kActionFace, true);
    TextId(kActionFace, kTextBoosted);
    tvObj_CopyTextStyle(kActionFace, 217);
    Show(kStatus, false);
    Show(kBoostGroup, true);
    TextId(kBoostLabel, kTextCards);
    char ratio[32];
    snprintf(ratio, sizeof ratio, "%i/%i", s.quantity, s.nextCards);
    Text(kBoostText, ratio);
    tvObj_FitToRef(kBoostFill, kBoostFrame, 0, 0, 0, 0, 1);
    const float share =
        s.boostCards > 0 ? std::clamp(static_cast<float>(s.quantity) / static_cast<float>(s.boostCards), 0.0f, 1.0f)
                         : 1.0f;
    tvPlace_SetWidth(kBoostFill, tvPlace_Width(kBoostFrame) * share);
    tvObj_CopyImageColours(kBoostFill, s.quantity < s.boostCards ? 180 : 179);
  } else if (s.level >= s.maxLevel) {
    Show(kActionFace, true);
    TextId(kActionFace, kTextMaxed);
    tvObj_CopyTextStyle(kActionFace, 214);
    if (s.boostRow < 0) {
      Show(kStatus, false);
    } else {
      TextWithInt(kStatus, kTextBoostNeed, std::max(int64_t{s.boostCards} - s.quantity, int64_t{0}));
      TextId(kCostText, kTextBoostCost);
    }
  } else {
    TextWithInt(kStatus, kTextNeed, std::max(int64_t{s.nextCards} - s.quantity, int64_t{0}));
  }
  const bool boostView = s.canBoost || s.boosted;
  Show(kActionCopy, boostView);
  if (const GuiObject* face = boostView ? tvGui_Object(kActionFace) : nullptr) Text(kActionCopy, tvObj_Text(face));

  // The rows: a record field of -1 (no ClubData row) is never looked up; that row's value
  // shows "-", its bars stay 0 and its delta stays hidden.
  const ClubDataRow* inUse = DataRow(s.dataRow);
  const ClubDataRow* next = DataRow(s.nextDataRow);
  const ClubDataRow* max = DataRow(s.maxLevelRow);
  const ClubDataRow* boost = DataRow(s.boostRow);
  const ClubDataRow* mark = s.level < s.maxLevel ? max : (boost ? boost : max);
  float* fills = reinterpret_cast<float*>(w + kWFills);
  for (int32_t i = 0; i < kStatRows; ++i) {
    const StatRow& r = kRows[i];
    float* f = fills + 4 * i;
    char text[96] = "-";
    if (inUse) FormatClubStat(text, sizeof text, ClubStatShown(*inUse, i), i, false);
    Text(r.value, text);
    Show(r.delta, false);
    if (!inUse) continue;  // no data for the level in use: bars stay 0
    if (mark) f[3] = ClubStatBar(*mark, i);
    float increase = 0.0f;
    const ClubDataRow* to = nullptr;
    if (boostView) {
      if (max) f[0] = ClubStatBar(*max, i);
      if (max && boost) increase = ClubStatIncrease(*boost, *max, i), to = boost;
    } else {
      if (inUse) f[0] = ClubStatBar(*inUse, i);
      if (s.canUpgrade && inUse && next) increase = ClubStatIncrease(*next, *inUse, i), to = next;
    }
    if (increase > 0.0f && to) {
      if (s.boosted) {
        f[2] = ClubStatBar(*to, i);
      } else {
        FormatClubStat(text, sizeof text, increase, i, true);
        Text(r.delta, text);
        tvObj_CopyTextStyle(r.delta, 219);
        Show(r.delta, true);
        f[1] = ClubStatBar(*to, i);
      }
    }
    SetWord(r.bar, kBarBoostFlag, s.boosted && increase > 0.0f ? 1 : 0);
  }
  w[kWBoostRequest] = 0;
  return true;
}

void Update(int32_t* w) {
  if (int32_t* card = tvHandler_StateAtLeast(kCard, clubcard::kWords)) {
    UpdateClubCard(card);
    if (card[clubcard::kRefresh]) {
      w[kWRefresh] = 1;
      card[clubcard::kRefresh] = 0;
    }
  }
  bool close = false, act = false;
  Clicked(kClose, close);
  Clicked(kAction, act);
  const ClubStats& s = *reinterpret_cast<const ClubStats*>(w + kWStats);
  if (close) {
    Close(w[kWClub]);
  } else if (act) {
    // The wallet's coins are a 64-bit count: compared in 64 bits.
    const int64_t coins = tvUser.coins;
    if (s.canBoost) {
      SetWord(kBoostConfirm, 10, w[kWClub]);
      SetWord(kPopupLayer, kHostRequestedPanel, kBoostConfirm);
    } else if (coins < int64_t{s.nextCost}) {
      SetWord(kShortfall, 11, static_cast<int32_t>(std::min<int64_t>(int64_t{s.nextCost} - coins, INT32_MAX)));
      SetWord(kShortfall, 12, 0);
      SetWord(kPopupLayer, kHostRequestedPanel, kShortfall);
    } else {
      SetWord(kUpgrade, 10, w[kWClub]);
      SetWord(kPopupLayer, kHostRequestedPanel, kUpgrade);
    }
  }
  if (w[kWRefresh] && tvUserPoll.callId == 0) {
    SetWord(kStore, 877, 1);
    SetWord(kStore, 852, 1);
    SetWord(kStore, 853, w[kWClub]);
    w[kWSetUp] = 1;
  }
  if (w[kWSetUp] && !SetUp(w)) return;

  float& time = *reinterpret_cast<float*>(w + kWTime);
  const float* fills = reinterpret_cast<const float*>(w + kWFills);
  for (int32_t i = 0; i < kStatRows; ++i) {
    TimeWindow* win = reinterpret_cast<TimeWindow*>(w + kWWindows) + i;
    tvTween_UpdateWindow(win, time, kBarStagger * static_cast<float>(i), kBarLength);
    const float p = win->progress;
    const float a = tvObj_EvalAnim(kBarCurve, p), b = tvObj_EvalAnim(kMarkCurve, p);
    int32_t* bar = tvHandler_StateAtLeast(kRows[i].bar, kBarWritten + 1);
    if (!bar) continue;
    const float* f = fills + 4 * i;
    reinterpret_cast<float*>(bar)[kBarBase] = a * f[0];
    reinterpret_cast<float*>(bar)[kBarNext] = a * f[1];
    reinterpret_cast<float*>(bar)[kBarBoost] = a * f[2];
    reinterpret_cast<float*>(bar)[kBarMark] = b * f[3];
    bar[kBarWritten] = 1;
  }
  time = StepToward(time, kAnimEnd);
  UpdatePulseAnimation(0);
}

void ClubOverview(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kClubViewWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) {
    for (int32_t panel : kOwnPanels) tvState_AttachToParent(panel, id);
    w[kWTime] = 0;
    const ClubRow* club = tvGameData.clubs.Get(w[kWClub]);
    const ClubTypeRow* type = club ? tvGameData.clubTypes.Get(club->clubType) : nullptr;
    const char* typeName = type ? tvGameText(type->textId) : "";
    // A pending reward opened this pop-up: its tutorial stage runs once, then the pair is
    // spent.
    RewardNotice& pending = tvRewardNotice;
    if (pending.club >= 0 && pending.message >= 0) {
      tvState_RequestSwitch(kTutorialStages, pending.message);
      pending = {-1, -1};
      Text(kTitle, typeName);
    } else {
      char title[160];
      tvStr_Format(std::span<char>(title), tvGameText(kTextTitle), typeName);
      Text(kTitle, title);
    }
    w[kWSetUp] = 1;
    if (!SetUp(w)) return;
  } else if (phase == kPhaseUpdate) {
    Update(w);
  } else if (phase == kPhaseExit) {
    for (int32_t panel : kOwnPanels) tvState_AttachToParent(panel, kPanelHome);
    Show(kRoot, false);
  }
  tvState_RunChildren(id);
}
}  // namespace clubviewpopup

void ClubView_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({kClubOverviewId, clubviewpopup::ClubOverview, nullptr, clubview::kClubViewWords * 4u});
}
