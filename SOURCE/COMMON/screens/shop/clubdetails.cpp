/*
 * Runs a pop-up that compares two clubs, with all its data in the handler's state words. Build
 * fills both sides when the pop-up is entered and again when a refresh is due, and its failure
 * closes the pop-up. Update then runs on each pass: it updates the cards, turns their refresh
 * words into one request for a rebuild, acts on the clicks and moves the bars. Index 0 is the
 * shown club and index 1 the bag's throughout.
 */
#include "screens/shop/shoppanels.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/cardframe.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "screens/shop/clubcard.h"
#include "screens/shop/clubpanel.h"
#include "screens/shop/shopblock.h"

#include <span>

// 1872, the club details: the shown club's card beside the card of the club that the
// current bag holds in the same slot, each with its action and stat rows, and the equip
// button. Named: the shop builds as one unit.
namespace clubdetailspopup {
using namespace clubdetails;

constexpr int32_t kPopupLayer = 1732, kPanelHome = 1734, kStore = 1376;
constexpr int32_t kOwnPanels[] = {1873, 1822};
constexpr int32_t kRoot = 33671, kTitle = 33680, kCaptionShown = 34081, kCaptionBag = 34083, kCardShown = 33789,
                  kCardBag = 33703;
constexpr int32_t kRowTitles[clubstats::kRows] = {33876, 33878, 33880, 33882, 33884, 33886};
constexpr int32_t kTextTitle = 660, kTextCaptionShown = 310, kTextCaptionBag = 309;
constexpr ClubPanelIds kPanels[2] = {
    {33846, 33847, 33848, 33849, 33857, 33858, 33859, 33861, 33864, 33867,
     {33901, 33916, 33931, 33946, 33961, 33978},
     {33889, 33904, 33919, 33934, 33949, 33964},
     33695, true},
    {33760, 33761, 33762, 33763, 33771, 33772, 33773, 33775, 33778, 33781,
     {33994, 34009, 34024, 34039, 34054, 34071},
     {33982, 33997, 34012, 34027, 34042, 34057},
     33695, true}};

using shopblock::Text;
using shopblock::SetWord;
int32_t* Button(int32_t id) { return tvHandler_StateAtLeast(id, kButtonStateWords); }
// Reading a click also clears it, so each button may be asked only once a pass.
bool Clicked(int32_t id) {
  int32_t* b = Button(id);
  const bool out = b && b[kBtnClicked] != 0;
  if (b) b[kBtnClicked] = 0;
  return out;
}
// This and the next two give views into the state words, not copies, so what Build writes through
// them is still there for later passes.
ClubStats& Stats(int32_t* w, int32_t card) { return *reinterpret_cast<ClubStats*>(w + (card ? kWBagStats : kWStats)); }
TimeWindow* Windows(int32_t* w) { return reinterpret_cast<TimeWindow*>(w + kWWindows); }
float* Fills(int32_t* w, int32_t card) { return reinterpret_cast<float*>(w + kWFills) + card * kClubPanelFills; }
void Close() { LowerScreenTransitionCounts(kPopupLayer, 1); }

// The club in the current bag's slot for the club's type; -1 when the bag or slot is not there.
int32_t BagClub(const ClubStats& s) {
  const int32_t locker = tvUser.selectedLocker, slot = s.bagSlot;
  if (locker < 0 || locker >= 5 || slot < 0 || slot >= 8) return -1;
  return tvUser.lockers[locker].clubSetIds[slot];
}

// The club id for this side must already be in its word. The stats are worked out in place, and
// the card, the action and the rows all draw from that one result.
void BuildCard(int32_t* w, int32_t card, int32_t widget) {
  ClubStats& s = Stats(w, card);
  GetClubStatsAtLevel(&s, card ? w[kWBagClub] : w[kWClub]);
  if (int32_t* c = tvHandler_StateAtLeast(widget, clubcard::kWords)) FillClubCard(c, s, 1);
  BuildClubAction(kPanels[card], s, tvUser.coins);
  BuildClubRows(kPanels[card], s, Fills(w, card));
}

// False (the pop-up closes) when either club is not in the Club table.
bool Build(int32_t* w) {
  // Cleared first, so the request is used up even when the build fails.
  w[kWRefresh] = 0;
  tvObj_Show(kRoot, 1.0f);
  // Has to come before the cards are built, as BuildCard hands the same fills to the rows.
  // Starting at side 0 with a count of 2, it covers both sides.
  ResetClubBars(Windows(w), Fills(w, 0), 2);
  const ClubRow* club = tvGameData.clubs.Get(w[kWClub]);
  if (!club) {
    tvLog_Printf("club details: club %i is not in the Club table", w[kWClub]);
    return false;
  }
  Text(kCaptionShown, tvGameText(kTextCaptionShown));
  Text(kCaptionBag, tvGameText(kTextCaptionBag));
  BuildCard(w, 0, kCardShown);
  const ClubTypeRow* type = tvGameData.clubTypes.Get(club->clubType);
  char title[256];
  tvStr_Format(std::span<char>(title), "%s %s", tvGameText(kTextTitle), type ? tvGameText(type->textId) : "");
  Text(kTitle, title);
  for (int32_t i = 0; i < clubstats::kRows; ++i) Text(kRowTitles[i], tvGameText(clubstats::kTitleTexts[i]));

  const ClubStats& shown = Stats(w, 0);
  // The slot comes from the shown club's stats, so side 0 has to be built before the bag's club
  // can be found.
  w[kWBagClub] = BagClub(shown);
  if (!tvGameData.clubs.Get(w[kWBagClub])) {
    tvLog_Printf("club details: the bag's club %i is not in the Club table", w[kWBagClub]);
    return false;
  }
  BuildCard(w, 1, kCardBag);
  // Equipping is blocked when the bag already holds this club or the player does not own it.
  if (int32_t* equip = Button(kEquip)) equip[kBtnBlocked] = w[kWBagClub] == w[kWClub] || shown.ownedIndex < 0;
  return true;
}

void Update(int32_t* w) {
  bool changed = false;
  for (int32_t widget : {kCardShown, kCardBag}) {
    if (int32_t* c = tvHandler_StateAtLeast(widget, clubcard::kWords)) {
      UpdateClubCard(c);
      // The card is updated before this test, so a refresh on the first card does not keep the
      // second from being updated.
      changed = changed || c[clubcard::kRefresh] != 0;
    }
  }
  if (changed) {
    // Build refills both cards, so one request serves both and both words are cleared. ClubDetails
    // carries it out on a later pass, once no user call is running.
    w[kWRefresh] = 1;
    for (int32_t widget : {kCardShown, kCardBag})
      if (int32_t* c = tvHandler_StateAtLeast(widget, clubcard::kWords)) c[clubcard::kRefresh] = 0;
  }
  const int32_t* equipButton = Button(kEquip);
  const bool equipAllowed = equipButton && equipButton[kBtnBlocked] == 0;
  // The click is read before the permission is tested, so a tap on the blocked button is dropped
  // and does not fire later.
  const bool close = Clicked(kClose), equip = Clicked(kEquip) && equipAllowed;
  const bool actShown = Clicked(kActionShown), actBag = Clicked(kActionBag);
  // One action at most is taken in a pass: closing goes before equipping, then the shown club's
  // action, then the bag's. The other clicks have been cleared above and are lost.
  if (close) {
    Close();
  } else if (!equip) {
    if (actShown)
      RunClubAction(Stats(w, 0), w[kWClub]);
    else if (actBag)
      RunClubAction(Stats(w, 1), w[kWBagClub]);
  } else {
    SendSelectClubSet(Stats(w, 0).ownedIndex, tvUser.selectedLocker);
    Close();
  }
  const ClubPanelView views[2] = {{&kPanels[0], &Stats(w, 0), Fills(w, 0)}, {&kPanels[1], &Stats(w, 1), Fills(w, 1)}};
  AnimateClubPanels(Windows(w), *reinterpret_cast<float*>(w + kWTime), *reinterpret_cast<float*>(w + kWPhase), views);
  UpdatePulseAnimation(0);
}

void ClubDetails(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, clubdetails::kWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  bool open = true;
  // Waits until no user call is running; until then the request stays set and the old cards stay
  // up.
  if (w[kWRefresh] && tvUserPoll.callId == 0) {
    SetWord(kStore, 877, 1);
    SetWord(kStore, 852, 1);
    SetWord(kStore, 853, w[kWClub]);
    open = Build(w);
  }
  if (phase == kPhaseEnter) {
    for (int32_t panel : kOwnPanels) tvState_AttachToParent(panel, id);
    // The word is read as a float in Update; an integer 0 has the same bits as 0.0.
    w[kWTime] = 0;
    open = Build(w);
  } else if (phase == kPhaseUpdate && open) {
    Update(w);
  } else if (phase == kPhaseExit) {
    // Gives back the panels borrowed on entering, so that they hang under their home again once
    // this pop-up is gone.
    for (int32_t panel : kOwnPanels) tvState_AttachToParent(panel, kPanelHome);
    tvObj_Show(kRoot, 0.0f);
  }
  // Leaving already ends the pop-up, so a failed build asks for the close only in the other
  // phases.
  if (!open && phase != kPhaseExit) Close();
  tvState_RunChildren(id);
}
}  // namespace clubdetailspopup

void ClubDetails_Decls(std::vector<HandlerDecl>& out) {
  // The state size is given in bytes, four for each word.
  out.push_back({kClubDetailsId, clubdetailspopup::ClubDetails, nullptr, clubdetails::kWords * 4u});
}
