/*
 * Runs the clubs page, where each club type has a section of cards below a row of bag slots.
 * Entering clones a section for each type and cards for its clubs, updates handle clicks, slide
 * the sections and refill cards, and leaving deletes the clones. ClubsScreen picks the work by
 * phase, and ShowClubTypeSection does the same for one section's cards, so it is called in all
 * three phases. All state sits in the screen's word block, where the refresh flags carry changes
 * between slots and cards. Sections have to exist before their cards are made, and cards go before
 * their sections.
 */
#include "screens/shop/clubs.h"

#include "engine/frame.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/clubupgrades.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "game/sim/shotbag.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/motion.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/state.h"
#include "gui/text.h"
#include "net/backend/backend.h"
#include "render/view.h"
#include "screens/shop/clubcard.h"

#include <algorithm>
#include <array>
#include <bit>

namespace clubs {
// Entry k is the template object for card word kButton + k, so the order must match the card
// block's words; 0 marks a word without an object in the template.
const int32_t kTemplateElements[kElementCount] = {
    1385, 1438, 1447, 1388, 1424, 1403, 1431, 1433, 1434, 1436, 1402, 1394, 1430, 1423, 1396, 1397, 0,    1399, 1408, 0,
    1413, 1417, 1418, 1445, 1454, 1404, 1405, 1409, 1410, 1411, 1414, 1415, 1421, 1395, 1422, 1420, 1416, 0,    0};

namespace {
using stateblock::F;
using stateblock::RequestPopup;
using stateblock::SetF;
using stateblock::SetWord;

// ---- Objects ----
// The equipment frame's root: the bag, clubs and balls screens share it, and each shows it
// while open (the clubs page alone draws nothing under a hidden root).
constexpr int32_t kFrameRoot = 9135;
constexpr int32_t kPage = 9177, kSectionParent = 9179, kCentredA = 9180, kCentredB = 9758, kFooter = 9210;
constexpr int32_t kDragArea = 9141, kPanView = 9142, kClubsTab = 9149, kContent = 9174, kSlotGroup = 9181;
constexpr int32_t kHidden[] = {27909, 27913, 27917};
constexpr int32_t kSectionTemplate = 1379, kSectionButton = 1380, kSectionTitle = 1381, kSectionNote = 1382;
constexpr int32_t kCardTemplate = 1383;
constexpr int32_t kClubOverview = 1845, kClubDetails = 1872;
// The pan view's block: the template's three words, then PanZoomState (view height at 4,
// content height at 6, view state at 7: 2 while a gesture holds it).
constexpr int32_t kViewHeight = 7, kViewContent = 9, kViewState = 10, kViewWidth = 6;
constexpr int32_t kClanSetting = 59;
constexpr int32_t kCardWord34 = 34;  // the element shown over a card that is not selected

int32_t* Block() { return tvHandler_StateAtLeast(kClubsScreenId, kWords); }
// Sections lie packed one after another; s is the index of the block, neither the bag slot nor the
// place on screen.
int32_t* Section(int32_t* w, int32_t s) { return w + kSections + s * kSecWords; }
int32_t* Card(int32_t card) {
  // The object is checked before its block is asked for, so a null here means either a missing
  // card or an object without a large enough block.
  return card > 0 && tvGui_Object(card) ? tvHandler_StateAtLeast(card, clubcard::kWords) : nullptr;
}
int32_t* Button(int32_t id) { return id > 0 && tvGui_Object(id) ? tvButton_Words(id) : nullptr; }
bool Clicked(int32_t id) {
  const int32_t* b = Button(id);
  return b && b[kBtnClicked] != 0;
}
void Show(int32_t id, bool on) {
  if (id > 0 && tvGui_Object(id)) tvObj_Show(id, on ? 1.0f : 0.0f);
}
float ViewWord(int32_t word) {
  const int32_t* v = tvHandler_StateAtLeast(kPanView, kViewState + 1);
  return v ? F(v, word) : 0.0f;
}
// The pan view's size until it has measured itself is the canvas's.
float ViewWidth() {
  const float w = ViewWord(kViewWidth);
  return w > 0 ? w : tvView_CanvasWidth();
}
float ViewHeight() {
  const float h = ViewWord(kViewHeight);
  return h > 0 ? h : tvView_CanvasHeight();
}

// The club the current bag holds in a club type's slot, 0 none.
int32_t BagClub(int32_t type) {
  const ClubTypeRow* t = tvGameData.clubTypes.Get(type);
  const int32_t locker = tvUser.selectedLocker;
  // An unknown type, a slot outside the bag or a bad locker number all give the same answer as an
  // empty slot.
  if (!t || t->bagSlot < 0 || t->bagSlot >= 8 || locker < 0 || locker >= 5) return 0;
  return tvUser.lockers[locker].clubSetIds[t->bagSlot];
}
int32_t OwnedIndex(const int32_t* w, int32_t club) {
  return club >= 0 && club < kMaxClubRows ? w[kOwnedIndex + club] : -1;
}
void OpenClub(int32_t club, int32_t type) {
  // A club already in the bag gets the overview, any other the details; both read the club from
  // word 10, which is written before the request.
  const int32_t popup = club == BagClub(type) ? kClubOverview : kClubDetails;
  SetWord(popup, 10, club);
  RequestPopup(popup);
}

// ---- Enter ----
void BuildOwnedIndex(int32_t* w) {
  // Turns the owned list round into a table from club id to list index, so that each card can look
  // up its club without a search.
  std::fill_n(w + kOwnedIndex, kMaxClubRows, -1);
  const int32_t n = std::min(tvUser.ownedClubCount, tvUser.ownedClubCapacity);
  for (int32_t i = 0; i < n && tvUser.ownedClubs; ++i) {
    const int32_t club = tvUser.ownedClubs[i].clubId;
    if (!tvGameData.clubs.Get(club) || club >= kMaxClubRows) {
      tvLog_Printf("clubs: owned club %d is not in the Club table, skipped", club);
      continue;
    }
    // The first entry wins when a club is listed twice: the list 7, 12, 7 gives club 7 index 0 and
    // club 12 index 1.
    if (w[kOwnedIndex + club] < 0) w[kOwnedIndex + club] = i;
  }
}

// Works in three passes: pick a type for each bag slot, sort the enabled clubs into those slots,
// then write one block and clone one object for each slot that has a type.
void BuildSections(int32_t* w) {
  // Section s is the club type whose bag slot is s (the first such type; ids start at 1,
  // row 0 is no type).
  std::array<int32_t, kMaxSections> typeOf{};
  typeOf.fill(-1);
  const int32_t types = static_cast<int32_t>(tvGameData.clubTypes.rows.size());
  for (int32_t t = 1; t < types; ++t) {
    const int32_t slot = tvGameData.clubTypes.rows[static_cast<size_t>(t)].bagSlot;
    if (slot >= 0 && slot < kMaxSections && typeOf[static_cast<size_t>(slot)] < 0) typeOf[static_cast<size_t>(slot)] = t;
  }
  std::array<std::vector<int32_t>, kMaxSections> members;
  const int32_t rows = std::min(static_cast<int32_t>(tvGameData.clubs.rows.size()), kMaxClubRows);
  if (static_cast<int32_t>(tvGameData.clubs.rows.size()) > kMaxClubRows)
    tvLog_Printf("clubs: Club rows from %d on are left out", kMaxClubRows);
  for (int32_t c = 1; c < rows; ++c) {
    const ClubRow& r = tvGameData.clubs.rows[static_cast<size_t>(c)];
    if (!r.enabled) continue;
    const ClubTypeRow* t = tvGameData.clubTypes.Get(r.clubType);
    // A second type on the same slot gets no section. If types 2 and 5 both name slot 3, the slot
    // belongs to type 2 and the clubs of type 5 are logged and left out.
    if (!t || t->bagSlot < 0 || t->bagSlot >= kMaxSections || typeOf[static_cast<size_t>(t->bagSlot)] != r.clubType) {
      tvLog_Printf("clubs: club %d has no section (club type %d)", c, r.clubType);
      continue;
    }
    members[static_cast<size_t>(t->bagSlot)].push_back(c);
  }
  // Slots without a type are skipped, so section numbers can fall behind slot numbers;
  // SectionOfSlot translates back.
  int32_t count = 0;
  for (int32_t s = 0; s < kMaxSections; ++s) {
    if (typeOf[static_cast<size_t>(s)] < 0) continue;
    const std::vector<int32_t> sorted = SortSection(members[static_cast<size_t>(s)]);
    int32_t* sec = Section(w, count);
    std::fill_n(sec, kSecWords, 0);
    sec[kSecType] = typeOf[static_cast<size_t>(s)];
    // Clubs beyond the card limit drop off the end of the sorted list.
    sec[kSecCount] = std::min(static_cast<int32_t>(sorted.size()), kCardsPerSection);
    std::copy_n(sorted.begin(), sec[kSecCount], sec + kSecClubs);
    sec[kSecColumns] = kColumns;
    // Rounds up without a special case: at four columns, 4 clubs make 1 row and 5 make 2. An empty
    // section still takes one row.
    sec[kSecRows] = std::max(sec[kSecCount] - 1, 0) / kColumns + 1;
    SetF(sec, kSecHeight, SectionHeight(sec[kSecCount]));
    sec[kSecRefresh] = 1;
    const int32_t object = tvObj_CloneUnder(kSectionTemplate, kSectionParent, 1);
    // A section that cannot be cloned keeps its block and its height, with object ids of 0 that
    // later steps skip.
    if (object > 0) {
      sec[kSecObject] = object;
      // The copy's children have ids of their own, looked up through the template's; a part that
      // is not found becomes 0, the mark for none.
      sec[kSecContent] = std::max(tvObj_FindInCopy(kSectionTemplate, kSectionButton, object), 0);
      sec[kSecTitle] = std::max(tvObj_FindInCopy(kSectionTemplate, kSectionTitle, object), 0);
      sec[kSecNote] = std::max(tvObj_FindInCopy(kSectionTemplate, kSectionNote, object), 0);
      Show(object, true);
      tvButton_CreateTree(object, kSectionParent, 0, 0, 0, 0);
    } else {
      tvLog_Printf("clubs: section %d could not be made", s);
    }
    // Display order starts as section order; MoveToTop changes only this list and never moves the
    // blocks.
    w[kOrder + count] = count;
    ++count;
  }
  w[kSectionCount] = count;
  // Top to bottom in display order, 64 between sections; they start where they rest.
  float y = 0;
  for (int32_t k = 0; k < count; ++k) {
    int32_t* sec = Section(w, w[kOrder + k]);
    SetF(sec, kSecTargetY, y);
    SetF(sec, kSecY, y);
    y += F(sec, kSecHeight) + kSectionGap;
  }
}

// Leaves both refresh flags raised, so the first update fills every slot and card. The section
// blocks built here are what the card making that follows works on.
void Enter(int32_t* w) {
  BuildBagClubSlots();  // the bag the slots show, defaults in its empty slots, as the bag screen builds it
  Show(kFrameRoot, true);
  Show(kPage, true);
  tvButton_SetSelectedExclusive(kClubsTab, 1);
  for (int32_t id : kHidden) Show(id, false);
  BuildOwnedIndex(w);
  BuildSections(w);
  w[kRefreshAll] = 1;
  w[kEquipmentChanged] = 1;
  // None of the three may start at 0, which is a valid section number.
  w[kSelected] = w[kPrevSelected] = w[kSelectedClub] = -1;
  if (tvGui_Object(kContent)) tvPlace_SetHeight(kContent, 750.0f);
  Show(kDragArea, true);
  Show(kCentredB, static_cast<float>(tvUser.maxAchievedDivisionId) >= tvSetting(kClanSetting));
  if (tvPendingClubReward != -1) ShowPendingRewardNotice();
}

// ---- Update ----
void MoveToTop(int32_t* w, int32_t section) {
  const int32_t n = w[kSectionCount];
  int32_t at = 0;
  while (at < n && w[kOrder + at] != section) ++at;
  if (at >= n) return;
  // Runs from the back, so each entry is moved before it is overwritten.
  for (int32_t k = at; k > 0; --k) w[kOrder + k] = w[kOrder + k - 1];
  w[kOrder] = section;
  float y = 0;
  for (int32_t k = 0; k < n; ++k) {
    int32_t* sec = Section(w, w[kOrder + k]);
    // Only the target is set; kSecY stays, and UpdateSections slides the section over from where
    // it stands.
    SetF(sec, kSecTargetY, y);
    y += F(sec, kSecHeight) + kSectionGap;
  }
}

// The section of a bag slot, -1 none.
int32_t SectionOfSlot(const int32_t* w, int32_t slot) {
  for (int32_t s = 0; s < w[kSectionCount]; ++s) {
    const ClubTypeRow* t = tvGameData.clubTypes.Get(w[kSections + s * kSecWords + kSecType]);
    if (t && t->bagSlot == slot) return s;
  }
  return -1;
}

// Shows the selected locker's clubs, one per card, and takes clicks on them. It has to run first
// in an update, since the selection it changes is acted on later in the same frame.
void UpdateBagSlots(int32_t* w) {
  const int32_t locker = tvUser.selectedLocker;
  int32_t slot = 0;
  // Slot i is the i-th child that carries a card record; other children are not slots.
  int32_t walked = 0;
  // Besides the slot limit, the walk ends at a missing object and after as many steps as there can
  // be ids, so a looped sibling chain cannot hang it.
  for (int32_t child = tvGui_Object(kSlotGroup) ? tvObj_GetFirstChild(kSlotGroup) : -1;
       child > 0 && slot < 8 && walked < tvGui_IdLimit() && tvGui_Object(child);
       child = tvObj_GetNextSibling(child), ++walked) {
    int32_t* c = Card(child);
    if (!c) continue;
    // Counted for every card, even one left empty, so that the slot numbers stay in line with the
    // locker's array.
    const int32_t slotHere = slot++;
    int32_t club = locker >= 0 && locker < 5 ? tvUser.lockers[locker].clubSetIds[slotHere] : 0;
    // A slot the locker leaves empty plays its type's default club: the card shows that one.
    if (club <= 0 && slotHere < kMatchBagSlots) club = std::max(0, tvActiveBag.clubs[slotHere]);
    // A slot without a club (no club type takes it) shows no card.
    Show(child, club > 0);
    const int32_t section = SectionOfSlot(w, slotHere);
    if (Clicked(c[clubcard::kButton]) && section >= 0) {
      // A click on the slot of the section already selected clears the selection.
      w[kSelected] = w[kSelected] == section ? -1 : section;
    }
    // The card is refilled only when its club differs from the one it shows or the equipment flag
    // is up; otherwise only UpdateClubCard runs.
    if (club > 0 && (c[clubcard::kClubId] != club || w[kEquipmentChanged])) {
      ClubStats stats{};
      GetClubStatsAtLevel(&stats, club);
      FillClubCard(c, stats, 1);
      Show(c[clubcard::kActionB], false);
      Show(c[kCardWord34], section < 0 || section != w[kSelected]);
    }
    UpdateClubCard(c);
    if (club > 0 && Clicked(c[clubcard::kActionA])) {
      SetWord(kClubOverview, 10, club);
      RequestPopup(kClubOverview);
    }
  }
  // Cleared once all slots have seen it. UpdateCards raises it later in the frame, so a newly
  // chosen club reaches the slots in the next one.
  w[kEquipmentChanged] = 0;
}

void PlaceTitles(int32_t* sec) {
  const ClubTypeRow* t = tvGameData.clubTypes.Get(sec[kSecType]);
  if (!t) return;
  const int32_t title = sec[kSecTitle], note = sec[kSecNote];
  if (title > 0 && tvObj_RecordOfType(title, kObjText, nullptr)) {
    tvObj_SetText(title, tvGameText(t->textId), 1);
    tvPlace_SetX(title, 0);
    tvPlace_SetY(title, 0);
    tvPlace_SetWidth(title, 2000);
    tvPlace_SetHeight(title, kHeader);
  }
  if (note > 0 && tvObj_RecordOfType(note, kObjText, nullptr)) {
    char text[256];
    tvStr_Format(std::span<char>(text), "(%s)", tvGameText(t->descriptionTextId));
    tvObj_SetText(note, text, 1);
    // Measured after the title has its text, because the note starts right behind it. A title 300
    // wide puts the note at 316 and, in a view of 1000, leaves it 668; without a title the width
    // counts as 0.
    const float titleWidth = title > 0 ? tvText_LaidOutWidth(title) : 0.0f;
    tvPlace_SetX(note, titleWidth + 16);
    tvPlace_SetY(note, kHeader - 8);
    tvPlace_SetWidth(note, std::max(ViewWidth() - titleWidth - 32, 0.0f));
  }
}

void UpdateSections(int32_t* w, int32_t phase) {
  // At least one and at most kMaxSteps smoothing steps, so a long frame catches up without an
  // unbounded loop.
  const int32_t steps = std::clamp(static_cast<int32_t>(tvFrame.stepTime), 1, kMaxSteps);
  // Centred on the view, wherever the frame puts the sections' parent.
  Mat44 frame{};
  if (tvGui_Object(kSectionParent)) tvObj_GetFrameMatrix(&frame, kSectionParent);
  // Half of what four cards and three gaps leave free in the view. The parent's own x is taken off
  // because positions are set relative to it.
  const float x = (ViewWidth() - (kColumnGap * 3 + kCardWidth * 4)) / 2 - frame.m[12];
  for (int32_t k = 0; k < w[kSectionCount]; ++k) {
    const int32_t s = w[kOrder + k];
    int32_t* sec = Section(w, s);
    if (phase == kPhaseUpdate) {
      float y = F(sec, kSecY);
      // The follow is repeated rather than scaled, so one frame of three steps ends where three
      // frames of one step would.
      for (int32_t i = 0; i < steps; ++i) y = FollowWithDeadZone(y, F(sec, kSecTargetY), 0.25f, 0.01f);
      SetF(sec, kSecY, y);
      if (sec[kSecObject] > 0) {
        tvObj_SetPosX(sec[kSecObject], x);
        tvObj_SetPosY(sec[kSecObject], y);
      }
      // Titles depend on text and view width, so outside a full refresh they are left alone.
      if (w[kRefreshAll]) PlaceTitles(sec);
    } else if (phase == kPhaseEnter) {
      PlaceTitles(sec);
    }
    // Makes the cards on entry and updates them afterwards. It runs after the section has moved,
    // since the cards test their world position.
    ShowClubTypeSection(s);
  }
}

// The order matters: slots may change the selection, the change reorders the sections and raises
// the refresh flag, the sections consume the flag, and only then is it cleared.
void Update(int32_t* w) {
  UpdateBagSlots(w);
  // A gesture drops both selections before the comparison below, so the change takes effect in
  // this same frame.
  if (ViewWord(kViewState) == 2) w[kSelected] = w[kSelectedClub] = -1;
  if (w[kSelected] != w[kPrevSelected]) {
    if (w[kSelected] >= 0) {
      // Raised only when a section gains the selection; clearing it neither refills the cards nor
      // moves the sections back.
      w[kRefreshAll] = 1;
      MoveToTop(w, w[kSelected]);
    }
    tvButton_SetGroupSelection(kSlotGroup, w[kSelected]);
    w[kPrevSelected] = w[kSelected];
  }
  UpdateSections(w, kPhaseUpdate);
  float height = 0;
  // The gap is added from the second section on: three sections of 300 give 900 + 2 * 64 = 1028,
  // before the footer and the extra 400.
  for (int32_t k = 0; k < w[kSectionCount]; ++k) height += F(Section(w, k), kSecHeight) + (k > 0 ? kSectionGap : 0);
  height += tvPlace_Height(kFooter) + 400;
  // Written after the sections have run, so UpdateCards works with the height of the frame before.
  SetF(w, kContentHeight, height);
  if (int32_t* v = tvHandler_StateAtLeast(kPanView, kViewState + 1)) SetF(v, kViewContent, height);
  const float view = ViewWidth();
  for (int32_t id : {kCentredB, kCentredA})
    if (tvGui_Object(id)) tvObj_SetPosX(id, view / 2);
  w[kRefreshAll] = 0;
}

void Exit(int32_t* w) {
  Show(kPage, false);
  Show(kFrameRoot, false);
  // Cards go first, while the section count is still set; ShowClubTypeSection ignores any section
  // at or past that count.
  for (int32_t k = 0; k < w[kSectionCount]; ++k) ShowClubTypeSection(w[kOrder + k]);
  for (int32_t s = 0; s < w[kSectionCount]; ++s) {
    int32_t* sec = Section(w, s);
    if (sec[kSecObject] > 0 && tvGui_Object(sec[kSecObject])) {
      // The button trees are reset and detached while the object still exists, then the object is
      // deleted; DeleteCards keeps the same order.
      tvButton_ResetChildTrees(sec[kSecObject]);
      tvButton_DetachTree(sec[kSecObject]);
      tvObj_Delete(sec[kSecObject]);
    }
    sec[kSecObject] = sec[kSecContent] = 0;
  }
  w[kSectionCount] = 0;
}

void ClubsScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block();
  const int32_t phase = HandlerPhase;
  // Creation needs no work here, and without a block there is nowhere to keep state; in both cases
  // the children are not run either.
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) {
    Enter(w);
    // Makes the cards, which needs the section objects that Enter has just cloned.
    UpdateSections(w, kPhaseEnter);
  } else if (phase == kPhaseUpdate) {
    Update(w);
  } else if (phase == kPhaseExit) {
    Exit(w);
  }
  tvState_RunChildren(id);
}

// Zeros would not do as a start: they would mean section 0 selected and every club owned at index
// 0 of the list.
void ScreenDefaults(int32_t* w, int32_t, const void*) {
  w[kSelected] = w[kPrevSelected] = w[kSelectedClub] = -1;
  w[kRefreshClub] = -1;
  std::fill_n(w + kOwnedIndex, kMaxClubRows, -1);
}

// ---- ShowClubTypeSection ----
void MakeCards(int32_t* sec) {
  // Makes the full number of cards, not just those with a club; the spare ones are hidden and
  // UpdateCards never reaches them.
  for (int32_t i = 0; i < kCardsPerSection; ++i) {
    const int32_t card = sec[kSecContent] > 0 ? tvObj_CloneUnder(kCardTemplate, sec[kSecContent], 1) : -1;
    sec[kSecCards + i] = std::max(card, 0);
    int32_t* c = Card(card);
    if (!c) continue;
    std::array<int32_t, kElementCount> found{};
    tvObj_FindManyInCopy(kCardTemplate, kTemplateElements, card, found);
    for (int32_t k = 0; k < kElementCount; ++k)
      c[clubcard::kButton + k] = kTemplateElements[k] > 0 ? std::max(found[static_cast<size_t>(k)], 0) : 0;
    tvButton_CreateTree(card, sec[kSecContent], 0, 0, 0, 0);
    Show(card, i < sec[kSecCount]);
    // Makes the first update fill the card, independent of the refresh of the whole screen.
    c[clubcard::kRefresh] = 1;
  }
}

// With both set, the button is disabled as well as blocked.
void SetBlocked(int32_t button, bool blocked, bool both) {
  if (int32_t* b = Button(button)) {
    b[kBtnBlocked] = blocked ? 1 : 0;
    if (both) b[kBtnDisabled] = blocked ? 1 : 0;
  }
}

void UpdateCards(int32_t* w, int32_t* sec) {
  const int32_t bagClub = BagClub(sec[kSecType]);
  // How far the content can scroll; 0 when it fits into the view.
  const float viewH = ViewHeight(), range = std::max(F(w, kContentHeight) - viewH, 0.0f);
  // World y is measured from the view's top: the drag area's frame, which does not scroll.
  Mat44 view{};
  if (tvGui_Object(kDragArea)) tvObj_GetFrameMatrix(&view, kDragArea);
  for (int32_t i = 0; i < sec[kSecCount] && i < kCardsPerSection; ++i) {
    const int32_t card = sec[kSecCards + i];
    int32_t* c = Card(card);
    if (!c) continue;
    const int32_t club = sec[kSecClubs + i], owned = OwnedIndex(w, club);
    const bool selected = club == w[kSelectedClub];
    c[clubcard::kSelected] = selected ? 1 : 0;
    if (int32_t* b = Button(c[clubcard::kButton])) {
      b[kBtnSelected] = selected ? 1 : 0;
      // A club that is not owned cannot be selected, though its other buttons are set separately.
      b[kBtnBlocked] = owned < 0 ? 1 : 0;
    }
    // Neither the club already in the bag nor one the player does not own can be put into it.
    SetBlocked(c[clubcard::kActionB], club == bagClub || owned < 0, true);
    if (selected) Show(c[kCardWord34], false);
    // The cards are walked in order, so one earlier in the list that loses the selection shows it
    // only in the next frame.
    if (Clicked(c[clubcard::kButton])) w[kSelectedClub] = selected ? -1 : club;
    if (Clicked(c[clubcard::kActionB]) && owned >= 0) {
      // Sends the index in the owned list, not the club id, which is why an owned index below 0 is
      // kept out.
      SendSelectClubSet(owned, tvUser.selectedLocker);
      w[kEquipmentChanged] = 1;
    }
    if (Clicked(c[clubcard::kActionA])) OpenClub(club, sec[kSecType]);
    // A single club's refresh waits until no user call is outstanding, so the card is filled from
    // the data after the reply; the request is then cleared.
    const bool refreshOne = club == w[kRefreshClub] && tvUserPoll.callId == 0;
    if (c[clubcard::kRefresh] || w[kRefreshAll] || refreshOne) {
      c[clubcard::kRefresh] = 0;
      if (refreshOne) w[kRefreshClub] = -1;
      ClubStats stats{};
      GetClubStatsAtLevel(&stats, club);
      c[0] = i;
      FillClubCard(c, stats, 0);
      if (int32_t* b = Button(c[clubcard::kActionA])) b[kBtnRadioValue] = i;
    }
    UpdateClubCard(c);
    // At four columns, card 5 lands in column 1 of row 1. The half card width in x makes the
    // position the card's middle.
    const int32_t column = i % kColumns, row = i / kColumns;
    tvObj_SetPosition(card, kCardWidth / 2 + (kCardWidth + kColumnGap) * static_cast<float>(column),
                      kHeader + kMargin + 124 + (kCardHeight + kRowGap) * static_cast<float>(row), 0);
    Vec3 at{};
    tvObj_GetWorldPos(&at, card);
    const float y = at.y - view.m[13];
    // Hides cards far outside the view. With a view of 1000 and content of 1800 the range is 800,
    // so cards show from -1100 to 1900; the extra 100 keeps those at the edge from vanishing
    // early.
    Show(card, y >= -(viewH + 100) && y <= viewH + range + 100);
  }
}

void DeleteCards(int32_t* sec) {
  // Covers the spare hidden cards too, and zeroes every id so that none outlives its object.
  for (int32_t i = 0; i < kCardsPerSection; ++i) {
    const int32_t card = sec[kSecCards + i];
    if (card > 0 && tvGui_Object(card)) {
      tvButton_ResetChildTrees(card);
      tvButton_DetachTree(card);
      tvObj_Delete(card);
    }
    sec[kSecCards + i] = 0;
  }
}
}  // namespace

// An insertion sort: default clubs first, then by lower tier, then by lower rarity, with equals
// left in the order given. With A (tier 2, rarity 1), B (tier 1), a default D and C (tier 2,
// rarity 0), the result is D, B, C, A.
std::vector<int32_t> SortSection(std::span<const int32_t> clubIds) {
  std::vector<int32_t> out;
  const auto row = [](int32_t id) {
    const ClubRow* r = tvGameData.clubs.Get(id);
    // An id without a row is sorted as a blank row and stays in the list.
    return r ? *r : ClubRow{};
  };
  for (int32_t id : clubIds) {
    out.push_back(id);
    const ClubRow club = row(id);
    for (size_t k = out.size() - 1; k > 0; --k) {
      const ClubRow prev = row(out[k - 1]);
      // Nothing passes a default club, so the default stays first whatever its tier.
      const bool before = prev.isDefault == 0 &&
                          (club.isDefault != 0 || prev.wageringTier > club.wageringTier ||
                           (prev.wageringTier == club.wageringTier && prev.rarity > club.rarity));
      // Everything further ahead is in order already, so the first club that stays put ends the
      // walk.
      if (!before) break;
      std::swap(out[k], out[k - 1]);
    }
  }
  return out;
}

float SectionHeight(int32_t clubs) {
  // Must count rows as BuildSections does for kSecRows. Five clubs at four columns take 2 card
  // heights and 1 gap, and an empty section is as tall as one row.
  const int32_t rows = std::max(clubs - 1, 0) / kColumns + 1;
  return kHeader + kMargin + kCardHeight * static_cast<float>(rows) + kRowGap * static_cast<float>(rows - 1);
}
}  // namespace clubs

void ShowClubTypeSection(int32_t section) {
  using namespace clubs;
  HandlerScope scope(kShowClubTypeSectionId);
  int32_t* w = Block();
  // Callable with any number: a section that does not exist, or that Exit has already cleared, is
  // ignored.
  if (!w || section < 0 || section >= std::min(w[kSectionCount], kMaxSections)) return;
  int32_t* sec = Section(w, section);
  const int32_t phase = HandlerPhase;
  if (phase == kPhaseEnter) MakeCards(sec);
  else if (phase == kPhaseUpdate) UpdateCards(w, sec);
  else if (phase == kPhaseExit) DeleteCards(sec);
}

void ClubsScreen_Decls(std::vector<HandlerDecl>& out) {
  // The block size is given in bytes, four for each word.
  HandlerDecl screen{kClubsScreenId, clubs::ClubsScreen, nullptr, clubs::kWords * 4u};
  screen.defaultsAt = clubs::ScreenDefaults;
  out.push_back(screen);
}
