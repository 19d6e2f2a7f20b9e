/*
 * Shows one club in a pop-up and keeps it in step with the user's data. The handler takes the club
 * id from its state words, titles the pop-up on enter and lets SetUp fill the card, the action and
 * the stat rows from one stats record. Update then steps the card, answers clicks and runs SetUp
 * again once a refresh is due and no user poll is under way. What lasts between frames lives in
 * the state's words, which small accessors view as typed records.
 */
#include "screens/shop/shoppanels.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/cardframe.h"
#include "game/data/clubupgrades.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "screens/shop/clubcard.h"
#include "screens/shop/clubpanel.h"
#include "screens/shop/shopblock.h"

#include <span>


// 1845, the club overview: one club's card, its six stat rows with their bars, and one
// action (upgrade, boost, or why neither is possible). Named: the shop builds as one unit.
namespace clubviewpopup {
using namespace clubview;

constexpr int32_t kPopupLayer = 1732, kPanelHome = 1734, kTutorialStages = 1095;
constexpr int32_t kOwnPanels[] = {1873, 1822};
constexpr int32_t kStore = 1376;
constexpr int32_t kRoot = 32535, kTitle = 32544, kCompactA = 32554, kHideA = 32623, kHideB = 32559, kMoveA = 32646,
                  kMoveB = 32536, kCard = 32565, kClose = 32546, kAction = kActionButton;
constexpr int32_t kTextTitle = 669;
// Filled by position, so the order must follow the fields of ClubPanelIds.
constexpr ClubPanelIds kPanel = {32624, 32625, 32626, 32627, 32635, 32636, 32637, 32639, 32642, 32645,
                                 {32666, 32682, 32698, 32714, 32730, 32748},
                                 {32654, 32670, 32686, 32702, 32718, 32734},
                                 32557, false};

// Both ends count: 73 and 77 are compact, 72 and 78 are not.
bool Compact(int32_t club) { return club >= 73 && club <= 77; }
using shopblock::Show;
using shopblock::Text;
using shopblock::SetWord;
// Reading a click also clears it. A press on the blocked action button is cleared but reported as
// false, so it does not fire later when the block ends.
bool Clicked(int32_t button) {
  int32_t* b = tvHandler_StateAtLeast(button, kButtonStateWords);
  const bool out = b && b[kBtnClicked] != 0 && (button != kAction || b[kBtnBlocked] == 0);
  if (b) b[kBtnClicked] = 0;
  return out;
}
ClubStats& Stats(int32_t* w) { return *reinterpret_cast<ClubStats*>(w + kWStats); }
TimeWindow* Windows(int32_t* w) { return reinterpret_cast<TimeWindow*>(w + kWWindows); }
float* Fills(int32_t* w) { return reinterpret_cast<float*>(w + kWFills); }
void Close() { LowerScreenTransitionCounts(kPopupLayer, 1); }

bool SetUp(int32_t* w) {
  // Cleared before the club lookup, so a club missing from the table is logged and closed once
  // instead of on each update.
  w[kWSetUp] = 0;
  w[kWRefresh] = 0;
  const int32_t club = w[kWClub];
  if (!tvGameData.clubs.Get(club)) {
    tvLog_Printf("club overview: club %i is not in the Club table", club);
    Close();
    return false;
  }
  Show(kRoot, true);
  ResetClubBars(Windows(w), Fills(w), 1);
  const bool compact = Compact(club);
  tvPlace_SetHeight(kCompactA, compact ? 1000.0f : 1530.0f);
  Show(kHideA, !compact);
  Show(kHideB, !compact);
  tvObj_SetPosY(kMoveA, compact ? 720.0f : 1080.0f);
  tvObj_SetPosY(kMoveB, compact ? 0.0f : 40.0f);

  ClubStats& s = Stats(w);
  GetClubStatsAtLevel(&s, club);
  if (int32_t* card = tvHandler_StateAtLeast(kCard, clubcard::kWords)) FillClubCard(card, s, 1);
  BuildClubAction(kPanel, s, tvUser.coins);
  // The tutorial's request shows the club as boostable.
  if (w[kWBoostRequest]) {
    // Set after BuildClubAction and before BuildClubRows, so the rows see the forced value and the
    // action was built from the real one. The record is part of the state, so RunClubAction reads
    // the forced value too.
    s.canBoost = 1;
    w[kWTime] = 0;
  }
  BuildClubRows(kPanel, s, Fills(w));
  // The request counts for one build; a later refresh shows the club's own stats.
  w[kWBoostRequest] = 0;
  return true;
}

void Update(int32_t* w) {
  if (int32_t* card = tvHandler_StateAtLeast(kCard, clubcard::kWords)) {
    UpdateClubCard(card);
    if (card[clubcard::kRefresh]) {
      // The card's flag moves into the pop-up's own word, because the rebuild may have to wait
      // some frames for the poll to end.
      w[kWRefresh] = 1;
      card[clubcard::kRefresh] = 0;
    }
  }
  // Both buttons are read before either is acted on, so a press on the action is used up even when
  // close wins.
  const bool close = Clicked(kClose), act = Clicked(kAction);
  if (close) {
    Close();
  } else if (act) {
    RunClubAction(Stats(w), w[kWClub]);
  }
  if (w[kWRefresh] && tvUserPoll.callId == 0) {
    SetWord(kStore, 877, 1);
    SetWord(kStore, 852, 1);
    SetWord(kStore, 853, w[kWClub]);
    w[kWSetUp] = 1;
  }
  // After a failed rebuild the pop-up is closing, so nothing more is animated.
  if (w[kWSetUp] && !SetUp(w)) return;
  const ClubPanelView view{&kPanel, &Stats(w), Fills(w)};
  AnimateClubPanels(Windows(w), *reinterpret_cast<float*>(w + kWTime), *reinterpret_cast<float*>(w + kWPhase),
                    std::span<const ClubPanelView>(&view, 1));
  UpdatePulseAnimation(0);
}

void ClubOverview(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kClubViewWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) {
    // The panels are on loan: exit hands them back to kPanelHome.
    for (int32_t panel : kOwnPanels) tvState_AttachToParent(panel, id);
    // The word is read as a float elsewhere; integer 0 has the same bits as 0.0f.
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
