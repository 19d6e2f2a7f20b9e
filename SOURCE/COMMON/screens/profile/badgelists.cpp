/*
 * Runs the profiles' two scrolling badge lists and the two pop-up viewers, which show a badge or
 * clan medal as an animated model. Handlers act by phase: entering fills in the screen, updating
 * follows scrolling and taps, and leaving gives back rows or models. A list sorts badge indices
 * into a tracked array, then shows them through a small pool of row copies. A tapped row copies
 * its badge into the viewer's words and requests the pop-up, so those words must be filled before
 * the viewer enters. Both lists use the same scroll view and row parent, and both viewers the same
 * model anchor.
 */
#include "screens/profile/badgelists.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/str.h"
#include "game/data/badges.h"
#include "game/data/clanbadge.h"
#include "game/data/clantables.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/data/vecproj.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/calc.h"
#include "gui/cliplist.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/layoutmod.h"
#include "gui/layoutmods.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "render/anim.h"
#include "render/mdlnode.h"
#include "render/mdlservice.h"
#include "render/view.h"
#include "screens/clan/profile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <span>

namespace badgelists {
namespace sb = stateblock;

namespace {

// ---- The badge lists (1755, 1759) ----

void ListClearRows(int32_t* w) {
  // The stored count is clamped before it indexes the pool words, since the block holds room for
  // kMaxPoolRows ids and no more.
  const int32_t n = std::clamp(w[kListPoolCount], 0, cliplist::kMaxPoolRows);
  for (int32_t k = 0; k < n; ++k)
    if (int32_t* button = tvHandler_StateAtLeast(sb::Word(w[kListPool + k], kBadgeIconButtonWord), kButtonStateWords))
      button[kBtnClicked] = 0;
  // The pool is emptied before its objects are deleted, so no later pass finds the id of a deleted
  // row in it.
  w[kListPoolCount] = 0;
  tvButton_ResetChildTrees(kRowParent);
  // Every child goes, copies without a block too.
  int32_t steps = 4096;
  // The step limit ends the walk after 4096 children even if the sibling links formed a loop.
  for (int32_t c = tvObj_GetFirstChild(kRowParent); c > 0 && tvGui_Object(c) && steps-- > 0;) {
    // The next sibling is read first, because the link belongs to the object about to be deleted.
    const int32_t next = tvObj_GetNextSibling(c);
    tvObj_Delete(c);
    c = next;
  }
}

// Resolves the tracked handle afresh on each call and checks that the block holds count entries of
// four bytes: 30 badges need 120 bytes. Null means there is no usable order, and callers then list
// nothing.
int32_t* ListOrder(const int32_t* w, int32_t count) {
  int32_t* order = w[kListOrder] ? static_cast<int32_t*>(tvMem_TrackedBlock(static_cast<uint32_t>(w[kListOrder]))) : nullptr;
  if (!order || tvMem_BlockSize(order) < static_cast<uint32_t>(count) * 4u) return nullptr;
  return order;
}

// The view's size: the size object's button words (its touch area, once the runtime has
// measured it), else its placement.
void ListViewSize(float* width, float* height) {
  const int32_t* b = tvHandler_StateAtLeast(kListSize, kButtonStateWords);
  // Width and height are taken from the same source: if either measured value is not positive,
  // both come from the placement.
  const bool measured = b && b[kBtnSavedWidth] > 0 && b[kBtnSavedHeight] > 0;
  *width = measured ? static_cast<float>(b[kBtnSavedWidth]) : tvPlace_Width(kListSize);
  *height = measured ? static_cast<float>(b[kBtnSavedHeight]) : tvPlace_Height(kListSize);
  // Written as a negated comparison so that NaN becomes 0 as well as negative sizes.
  if (!(*width > 0.0f)) *width = 0.0f;
  if (!(*height > 0.0f)) *height = 0.0f;
}

// Rebuilds the list from nothing: old rows, scroll sizes, sort order, row copies, then the
// starting scroll position. The source and count are recorded before anything can fail, so a build
// that stops early is not repeated on each pass by RunBadgeList's change test.
void BuildList(int32_t* w, std::span<const UserBadge> badges, uint32_t source) {
  w[kListRefresh] = 0;
  w[kListSource] = static_cast<int32_t>(source);
  // The full size is stored, not the capped one, because RunBadgeList compares it with the full
  // size of the badge list.
  w[kListSourceCount] = static_cast<int32_t>(badges.size());
  ListClearRows(w);
  const auto count = static_cast<int32_t>(std::min<size_t>(badges.size(), kListMaxBadges));
  const float rowHeight = sb::F(w, kListRowHeight), top = sb::F(w, kListTopMargin);
  float viewW = 0.0f, viewH = 0.0f;
  ListViewSize(&viewW, &viewH);
  // With the default 122.4 rows and 133.6 margin, 10 badges give 133.6 + 256 + 9 * 122.4 = 1491.2.
  // Taking at least the view's height keeps content - viewH from going negative, which the clamp
  // of the starting position below relies on.
  const float content = std::max(viewH, top + 256.0f + rowHeight * static_cast<float>(count - 1));
  ScrollState* s = tvScroll_OfPanel(kScrollView);
  if (s) {
    s->view[0] = viewW;
    s->view[1] = viewH;
    s->content[1] = content;
  }

  // Sort positions: set priority descending, then rank ascending; unknown badges last.
  const uint32_t h = tvMem_ReallocTrackedHandle(static_cast<uint32_t>(w[kListOrder]), static_cast<uint32_t>(std::max(count, 1)) * 4u);
  // The handle may differ after resizing and has to be stored again. If resizing gave 0, the old
  // handle stays and ListOrder decides by size whether its block can still be used. Asking for at
  // least one entry gives an empty list a block too.
  if (h) w[kListOrder] = static_cast<int32_t>(h);
  int32_t* order = ListOrder(w, count);
  if (!order) {
    w[kListCount] = 0;
    tvObj_Show(kScrollHint, 0.0f);
    return;
  }
  // The result counts the badges that can be shown. They fill the front of the array, so limiting
  // the list to this count leaves the unknown ones out.
  const int32_t known = OrderBadgeEntries(badges.first(static_cast<size_t>(count)), {order, static_cast<size_t>(count)});
  w[kListCount] = known;
  // Without a badge to show there is nothing to scroll to.
  tvObj_Show(kScrollHint, known > 0 && content > viewH ? 1.0f : 0.0f);

  if (known > 0 && rowHeight > 0.0f) {
    // One row more than fits covers the moment when the top and bottom rows are both partly
    // visible. A view 1000 high with 122.4 rows needs ceil(8.17) + 1 = 10 copies, however many
    // badges there are.
    const int32_t rows = std::min(static_cast<int32_t>(std::ceil(viewH / rowHeight)) + 1, cliplist::kMaxPoolRows);
    for (int32_t k = 0; k < rows; ++k) {
      const int32_t row = tvObj_CloneUnder(kBadgeIconTemplate, kRowParent, 1);
      // A failed copy ends the loop but not the build: the rows made so far are still collected
      // and used.
      if (row < 1) break;
      tvButton_CreateTree(row, kRowParent, 0, 0, 0, 0);
      if (int32_t* r = tvHandler_StateAtLeast(row, kBadgeIconWords)) {
        // The button is looked up inside this copy, because the template's own id would lead to
        // the template's button. A failed lookup is stored as 0.
        r[kBadgeIconButtonWord] = std::max(tvObj_FindInCopy(kBadgeIconTemplate, kBadgeIconButtonId, row), 0);
        // No item yet, and dirty, so the row gets its icon and place when it is first given a
        // badge.
        r[kBadgeIconItemWord] = -1;
        r[kBadgeIconDirtyWord] = 1;
      }
    }
    w[kListPoolCount] = cliplist::CollectRows(kRowParent, w + kListPool, cliplist::kMaxPoolRows, kBadgeIconWords);
  }
  // Aims the first row's centre at the middle of the view, within the scroll range. A view 300
  // high gives 150 - 61.2 - 133.6 = -44.8, while one 1000 high gives 305.2, which is cut to 0 so
  // that the list starts at its top.
  const float y = std::clamp(viewH / 2.0f - rowHeight / 2.0f - top, -(content - viewH), 0.0f);
  if (s) tvScroll_Init(s, 0.0f, y, 0.0f);
  tvObj_SetPosY(kScrollView, y);
}

// What FillRow needs for one pass. It borrows the badge span and the order array, so it must not
// outlive the UpdateList call that makes it.
struct FillContext {
  std::span<const UserBadge> badges;
  const int32_t* order;
  int32_t count;
  int32_t own;
  float rowHeight, viewWidth;
};

// Called for a pooled row with the sort position it stands for; the order array turns that
// position into a badge index. Both are checked against their ranges, so a row without a valid
// badge is left alone.
void FillRow(void* context, const cliplist::Row& row) {
  const FillContext& c = *static_cast<const FillContext*>(context);
  if (row.item < 0 || row.item >= c.count) return;
  const int32_t index = c.order[row.item];
  if (index < 0 || static_cast<size_t>(index) >= c.badges.size()) return;
  const UserBadge& badge = c.badges[static_cast<size_t>(index)];
  // Taps are handled ahead of the dirty test, since a row is usually tapped long after it was last
  // filled.
  if (int32_t* button = tvHandler_StateAtLeast(row.words[kBadgeIconButtonWord], kButtonStateWords);
      button && button[kBtnClicked]) {
    // Clearing the flag makes one tap open the viewer once.
    button[kBtnClicked] = 0;
    OpenBadgeViewer(badge, c.own);
  }
  if (!row.dirty) return;
  ShowBadgeIcon(row.object, badge.badgeId, 1, 1.0f, 150.0f, 1);
  tvObj_SetPosX(row.object, c.viewWidth / 2.0f);
  // Item 3 sits at 3 * 122.4 = 367.2 below the first row. The top margin is not added here;
  // UpdateList takes it off the scroll offset instead.
  tvObj_SetPosY(row.object, c.rowHeight * static_cast<float>(row.item));
  tvObj_SetScale(row.object, 0.85f, 0.85f, 1.0f);
}

// One pass of scrolling: moves the view, works out the first visible row and lets the clip list
// hand pool rows to FillRow.
void UpdateList(int32_t* w, std::span<const UserBadge> badges, int32_t own) {
  const ScrollState* s = tvScroll_OfPanel(kScrollView);
  const float position = s && std::isfinite(s->position[1]) ? s->position[1] : 0.0f;
  // A value that is not finite falls back to the position, which makes the stretch below exactly
  // 1. With the two 100 units apart the scale is 1.05.
  const float applied = s && std::isfinite(s->applied[1]) ? s->applied[1] : position;
  tvObj_SetPosY(kScrollView, position);
  // A stretch while the list is dragged past an end.
  if (const int32_t parent = tvObj_GetParent(kScrollView); parent > 0)
    tvObj_SetScaleY(parent, 1.0f + (applied - position) * 0.0005f);
  const float rowHeight = sb::F(w, kListRowHeight);
  // Scrolled to -400, the view's top is 400 - 133.6 = 266.4 below the first row's origin, which
  // falls in row 2. Near the top of the list the offset is negative, so the first position is held
  // at 0.
  const float offset = -position - sb::F(w, kListTopMargin);
  sb::SetF(w, kListOffset, offset);
  w[kListFirst] = rowHeight > 0.0f ? std::max(0, cliplist::FirstVisible(offset, rowHeight, 1)) : 0;
  // The stored count is limited to the badges there are now, which may be fewer than when the
  // order was built.
  const int32_t count = std::clamp(w[kListCount], 0, static_cast<int32_t>(badges.size()));
  const int32_t* order = ListOrder(w, count);
  if (!order || count == 0) return;
  float viewW = 0.0f, viewH = 0.0f;
  ListViewSize(&viewW, &viewH);
  FillContext c{badges, order, count, own, rowHeight, viewW};
  const cliplist::Pool pool{w + kListPool, std::clamp(w[kListPoolCount], 0, cliplist::kMaxPoolRows), kBadgeIconItemWord,
                            kBadgeIconDirtyWord};
  // The row itself is placed by the fill; the routine's own move of the row's first child
  // (the button) keeps it where the template has it.
  cliplist::Run(pool, {}, w[kListFirst], count, FillRow, &c);
}

// Shared by both lists; own chooses the badge source and is passed on to the viewer. A build can
// happen in the enter phase or during an update, but rows are filled only in updates.
void RunBadgeList(int32_t id, int32_t own) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kListWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  const std::span<const UserBadge> badges = own ? UserBadgeList() : ViewedBadgeList();
  // The user's list has the fixed source 0, so apart from entering, only a different count or
  // kListRefresh gets it built again.
  const auto source = own ? 0u : static_cast<uint32_t>(sb::Word(kViewedProfileState, 14));
  if (HandlerPhase == kPhaseExit) {
    // Leaving deletes the rows but keeps the order block, which the next build resizes.
    ListClearRows(w);
    return;
  }
  // A new profile reply (or the match exchange) changes the viewed list: built again.
  const bool changed = w[kListSource] != static_cast<int32_t>(source) ||
                       w[kListSourceCount] != static_cast<int32_t>(badges.size());
  if (HandlerPhase == kPhaseEnter || w[kListRefresh] || changed) BuildList(w, badges, source);
  if (HandlerPhase == kPhaseUpdate) UpdateList(w, badges, own);
}

void RunOwnBadgeList(int32_t id, const void*) { RunBadgeList(id, 1); }
void RunViewedBadgeList(int32_t id, const void*) { RunBadgeList(id, 0); }

// Starting values for a list's block. The row height must be above 0, or BuildList makes no rows.
void ListDefaults(int32_t* w) {
  sb::SetF(w, kListRowHeight, 122.4f);
  sb::SetF(w, kListTopMargin, 133.6f);
}

// ---- The viewers (1765, 1767) ----

constexpr const char* kBadgeIconModel = "MDL/BadgeIcon/BadgeIcon.bdl";
constexpr const char* kBadgeRibbonModel = "MDL/BadgeRibbon/BadgeRibbon.bdl";
constexpr const char* kClanIconModel = "MDL/clanIcon/clanIcon.bdl";
constexpr const char* kClanRibbonModel = "MDL/clanRibbon/clanRibbon.bdl";

// Each tree's lists are cleared before it is added to a and b, so entering the viewer again does
// not add to what an earlier visit left.
void ResetModelLists(int32_t first, int32_t second, int32_t a, int32_t b) {
  for (int32_t root : {first, second}) {
    tvObj_TreeClearLists(root);
    tvObj_TreeAddToLists(root, a);
    tvObj_TreeAddToLists(root, b);
  }
}

// The renderer's projection distance: where the default camera of view 0 stands from the
// canvas (1,024 with the default extents).
float ProjectionDistance() {
  const float extent = tvViews[0].effExtentX, cw = tvView_CanvasWidth();
  // A canvas 2048 wide with an extent of 1 gives 1024. Zero or negative inputs take the fixed
  // distance instead of dividing.
  const float d = extent > 0.0f && cw > 0.0f ? cw * 0.5f / extent : 1024.0f;
  return std::isfinite(d) ? d : 1024.0f;
}

// Centres the shared anchor on the screen and sets it back by the projection distance. Entering
// places it even when the size is unchanged, as the other viewer uses the same anchor. The size
// record lies in the viewer's own words from sizeWord on.
void PlaceAnchor(int32_t* w, int32_t sizeWord) {
  auto* size = reinterpret_cast<ScreenSizeRecord*>(w + sizeWord);
  if (!tvGui_ScreenSizeChanged(size) && size->changed == 0 && HandlerPhase != kPhaseEnter) return;
  tvObj_SetPosition(kViewerAnchor, size->width / 2.0f, size->height / 2.0f, -ProjectionDistance());
  tvObj_SetRotation(kViewerAnchor, 0.0f, 0.0f, 0.0f);
}

void ShowTextured(int32_t object, const char* path, int32_t applySize) {
  const bool found = SetObjectTextureByName(object, path, nullptr, applySize, 1.0f) != 0;
  // A picture that cannot be found hides its object, so the previous badge's picture does not stay
  // on show.
  tvObj_Show(object, found ? 1.0f : 0.0f);
}

void SetText(int32_t object, const char* text) {
  const GuiObject* o = tvGui_Object(object);
  // Anything that is not a text object is left alone, so a wrong id is not written to as text.
  if (o && o->type == kObjText) tvObj_SetTextC(object, text);
}

// Entering fills the whole pop-up from the words OpenBadgeViewer wrote; later passes only keep the
// anchor placed and watch the close button. A badge changed while the viewer is open would
// therefore not show until the next entry.
void RunBadgeViewer(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kViewerWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    tvMdl_Request(kBadgeIconModel, 1);
    tvMdl_Request(kBadgeRibbonModel, 1);
    ResetModelLists(29504, 29519, 29535, 29537);
    const int32_t badge = w[kViewerBadge];
    if (const BadgeSetRow* set = BadgeSetOf(badge)) sb::Text(29509, set->textId);
    const TournamentRow* t = tvTours.tournaments.Get(w[kViewerTournament]);
    if (t) {
      sb::Text(29494, t->textId);
      ShowTextured(29493, tvStr_Text(&t->divisionDisplayPath), 1);
      const TourRow* tour = tvTours.tours.Get(t->tour);
      ShowTextured(29498, tour ? tvStr_Text(&tour->icon) : "", 1);
      const TournamentTypeRow* type = tvTours.types.Get(t->tournamentType);
      if (type) SetObjectTextureByName(29500, tvStr_Text(&type->bannerPath), nullptr, 1, 1.0f);
      tvLayoutMod_PlaceParentByTournament(29498, t->tournamentType, 1);
      tvLayoutMod_PlaceParentByTournament(29500, t->tournamentType, 2);
    }
    tvObj_Show(29496, 1.0f);
    ShowBadgeModel(29505, 29522, badge, 0);
    // The player's name comes from the profile pop-up's text object; when that is absent an empty
    // string stands in, so the format gets no null.
    const GuiObject* nameObject = tvGui_Object(kProfileName);
    const char* name = nameObject && nameObject->type == kObjText ? tvObj_Text(nameObject) : "";
    char text[512];
    BadgePlacementText(text, w[kViewerRank], w[kViewerStage], w[kViewerOwn] != 0, name ? name : "");
    SetText(29495, text);
    tvObj_Show(kViewerRoot, 1.0f);
  }
  if (HandlerPhase == kPhaseEnter || HandlerPhase == kPhaseUpdate) PlaceAnchor(w, kViewerScreenSize);
  // Closing only lowers the pop-up container's count. The models and the root are dealt with in
  // the exit phase, however the viewer was left.
  if (HandlerPhase == kPhaseUpdate && sb::Clicked(29511)) LowerScreenTransitionCounts(kPopupContainerStateId, 1);
  if (HandlerPhase == kPhaseExit) {
    // Matches the two requests made on entering; a model added there needs its release here.
    tvMdl_Request(kBadgeIconModel, 0);
    tvMdl_Request(kBadgeRibbonModel, 0);
    tvObj_Show(kViewerRoot, 0.0f);
  }
  tvState_RunChildren(id);
}

// Built like RunBadgeViewer, but its record starts at word 15. The same numbers mean other things
// in the badge viewer's block: word 17 is the placement here and the own flag there, so the two
// sets of names must not be mixed.
void RunClanMedalViewer(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kViewerWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    tvMdl_Request(kClanIconModel, 1);
    tvMdl_Request(kClanRibbonModel, 1);
    ResetModelLists(29577, 29592, 29608, 29610);
    const int32_t badge = w[kMedalBadge];
    if (const BadgeSetRow* set = BadgeSetOf(badge)) sb::Text(29582, set->textId);
    const int32_t medal = FindClanMedalByBadge(badge);
    // Goes from badge to medal to clan division. A badge without a medal gives -1, and the range
    // test then skips the division's name and icon.
    const int32_t division = medal >= 0 ? ClanMedalRows()[static_cast<size_t>(medal)].clanDivision : -1;
    const std::span<const ClanDivisionRow> divisions = ClanDivisionRows();
    if (division >= 0 && static_cast<size_t>(division) < divisions.size()) {
      const ClanDivisionRow& d = divisions[static_cast<size_t>(division)];
      sb::Text(29554, d.textIdName);
      ShowTextured(29553, tvStr_Text(&d.iconPath), 1);
    }
    // Division 17 has its own frame.
    tvObj_Show(29551, division == 17 ? 0.0f : 1.0f);
    tvObj_Show(29555, division == 17 ? 1.0f : 0.0f);
    ShowBadgeModel(29578, 29595, badge, 1);
    char text[512];
    ClanMedalPlacementText(text, w[kMedalPlacement]);
    SetText(29573, text);
    // The buffer still holds the placement line, so it is emptied first; without a format the
    // number's text is blank instead of repeating that line.
    text[0] = '\0';
    if (const char* format = tvGameText(2417); format && format[0])
      tvStr_Format(std::span<char>(text), format, w[kMedalNumber]);
    SetText(29591, text);
    // The clan's look and name are the clan profile pop-up's.
    const int32_t* c = tvHandler_StateAtLeast(kClanProfile, clanprofile::kProfileWords);
    if (c) {
      const ClanLook look{c[clanprofile::kDivisionWord], c[clanprofile::kLookWord], c[clanprofile::kLookWord + 1],
                          c[clanprofile::kLookWord + 2], c[clanprofile::kLookWord + 3], c[clanprofile::kLookWord + 4]};
      ShowClanBadge(29569, &look, 0.85f, 0);
      SetText(29571, tvStr_Text(reinterpret_cast<const DynString*>(c + clanprofile::kNameWord)));
    }
    tvObj_Show(kMedalViewerRoot, 1.0f);
  }
  if (HandlerPhase == kPhaseEnter || HandlerPhase == kPhaseUpdate) PlaceAnchor(w, kViewerScreenSize);
  if (HandlerPhase == kPhaseUpdate && sb::Clicked(29584)) LowerScreenTransitionCounts(kPopupContainerStateId, 1);
  if (HandlerPhase == kPhaseExit) {
    tvMdl_Request(kClanIconModel, 0);
    tvMdl_Request(kClanRibbonModel, 0);
    tvObj_Show(kMedalViewerRoot, 0.0f);
  }
  tvState_RunChildren(id);
}

// ---- The model panels (1764, 1766) ----

struct ModelPanel {
  int32_t model, icon, backdrop;
};
constexpr ModelPanel kBadgeModelPanelObjects{29505, 29520, 29501};
constexpr ModelPanel kMedalModelPanelObjects{29578, 29593, 29574};

// Entering starts the roll-down animation and resets the intro. Each update reads the model node's
// world transform and moves the icon to it, blending in from a far starting pose while the intro
// window runs and copying the node exactly afterwards.
void StepModelPanel(const ModelPanel& p, int32_t* w, int32_t phase) {
  auto* intro = reinterpret_cast<TimeWindow*>(w + kModelIntroWindow);
  if (phase == kPhaseEnter) {
    *intro = {};
    intro->force = 1;
    sb::SetF(w, kModelIntroPosition, 0.0f);
    // The node is looked up once per entry; a negative index means not found, and updates then use
    // the default transform.
    w[kModelNode] = tvModel_FindNode(p.model, "dummyIcon");
    PlayElementAnimation(p.model, "rollDown", 0, 0);
    return;
  }
  if (phase != kPhaseUpdate) return;
  // Once the roll-down has ended nothing is playing, and the idle animation takes over.
  if (tvAnim_CountPlaying(p.model) == 0) PlayElementAnimation(p.model, "idle", 1, 0);
  ObjectTransform node{};
  if (w[kModelNode] >= 0) {
    Mat44 m;
    tvModelNode_GetWorldMatrix(&m, p.model, w[kModelNode]);
    tvCalc_AxesToEuler(reinterpret_cast<float*>(&node), m);
  }
  // Replaces each value that is not finite with a neutral one, so a degenerate node matrix cannot
  // put NaN into the icon's transform.
  for (float& v : node.rotation) v = std::isfinite(v) ? v : 0.0f;
  for (float& v : node.scale) v = std::isfinite(v) ? v : 1.0f;
  for (float& v : node.position) v = std::isfinite(v) ? v : 0.0f;
  tvObj_SetScale(p.icon, node.scale[0], node.scale[1], node.scale[2]);
  const float position = sb::F(w, kModelIntroPosition);
  if (tvTween_UpdateWindow(intro, position, 0.0f, 1.0f) == 1) {
    // The icon moves along the fade curve while the backdrop follows plain progress: a quarter of
    // the way gives 0.25 * 128 = 32.
    const float t = tvObj_EvalAnim(kPanelCurveFade, intro->progress);
    tvObj_SetLayerD(p.backdrop, 0, intro->progress * 128.0f);
    constexpr float kFrom[3] = {0.0f, 500.0f, -2000.0f}, kTurn[3] = {180.0f, 0.0f, 0.0f};
    // Each axis runs from its start to the node's current value: with t at 0.5 and the node at y
    // 100, y is 500 + 0.5 * (100 - 500) = 300. The target is read again each pass, so the icon
    // meets the node even while the model moves.
    tvObj_SetPosition(p.icon, kFrom[0] + t * (node.position[0] - kFrom[0]), kFrom[1] + t * (node.position[1] - kFrom[1]),
                      kFrom[2] + t * (node.position[2] - kFrom[2]));
    tvObj_SetRotation(p.icon, kTurn[0] + t * (node.rotation[0] - kTurn[0]), kTurn[1] + t * (node.rotation[1] - kTurn[1]),
                      kTurn[2] + t * (node.rotation[2] - kTurn[2]));
  } else {
    tvObj_SetPosition(p.icon, node.position[0], node.position[1], node.position[2]);
    tvObj_SetRotation(p.icon, node.rotation[0], node.rotation[1], node.rotation[2]);
  }
  // Advanced after use, so the first update draws the intro at position 0.
  sb::SetF(w, kModelIntroPosition, StepToward(position, 1.0f));
}

void RunBadgeModelPanel(const PanelRow&, int32_t* w, int32_t phase) { StepModelPanel(kBadgeModelPanelObjects, w, phase); }
void RunClanMedalModelPanel(const PanelRow&, int32_t* w, int32_t phase) {
  StepModelPanel(kMedalModelPanelObjects, w, phase);
}

constexpr PanelRow kModelPanels[] = {
    PopupScalePanel(kBadgeModelPanel, 29484, kViewerRoot, PanelDim::kNone, RunBadgeModelPanel, kModelPanelWords),
    PopupScalePanel(kClanMedalModelPanel, 29539, kMedalViewerRoot, PanelDim::kNone, RunClanMedalModelPanel,
                    kModelPanelWords),
};

}  // namespace

// The record is copied whole over the words from kViewerBadge, so its field order must match the
// viewer's word numbers. It has to end before kViewerOwn, six words on. The words are written
// before the request because the viewer reads them when it enters.
void OpenBadgeViewer(const UserBadge& badge, int32_t own) {
  if (int32_t* v = tvHandler_StateAtLeast(kBadgeViewer, kViewerWords)) {
    std::memcpy(v + kViewerBadge, &badge, sizeof badge);
    v[kViewerOwn] = own ? 1 : 0;
  }
  sb::RequestPopup(kBadgeViewer);
}

void BadgePlacementText(std::span<char> out, int32_t rank, int32_t stageId, bool own, const char* name) {
  if (out.empty()) return;
  out[0] = '\0';
  // The buffer was already ended at its first character, so this and a missing format both leave
  // an empty line.
  if (stageId <= 0 || rank <= 0) return;
  const TournamentStageRow* stage = tvTours.stages.Get(stageId);
  auto format = [&](int32_t textId, auto... args) {
    const char* f = tvGameText(textId);
    if (f && f[0]) tvStr_Format(out, f, args...);
  };
  // Tested before the rank, so a stage inside a parent round gets its own text even for rank 1. An
  // unknown stage goes on to the ranked texts.
  if (stage && stage->parentRoundId != 0) {
    if (own) format(1317);
    else format(1341, name);
    return;
  }
  if (own) {
    // The ids run downwards: rank 1 takes 1340 and rank 3 takes 1338. As rank is at least 1, the
    // result does not reach 1341, the other players' round text.
    if (rank <= 3) format(1341 - rank);  // 1340, 1339, 1338
    else format(1337, rank);
  } else {
    if (rank <= 3) format(1347 - rank, name);  // 1346, 1345, 1344
    else format(1343, name, rank);
  }
}

void ClanMedalPlacementText(std::span<char> out, int32_t placement) {
  if (out.empty()) return;
  out[0] = '\0';
  if (placement < 1) return;
  // Placements 1 to 3 use 2413 to 2415; placement 4 and beyond share 2416, which takes the number.
  const char* f = tvGameText(placement <= 3 ? 2412 + placement : 2416);
  if (!f || !f[0]) return;
  if (placement <= 3) tvStr_Format(out, f);
  else tvStr_Format(out, f, placement);
}

}  // namespace badgelists

// Adds the handlers for the lists, viewers and panels. Block sizes are given in bytes, hence four
// times the word counts. Refused panels are only logged, and the other handlers are still
// registered.
void BadgeScreens_Decls(std::vector<HandlerDecl>& out) {
  using namespace badgelists;
  out.push_back(tvHandler_Decl(kOwnBadgeList, RunOwnBadgeList, kListWords * 4, ListDefaults));
  out.push_back(tvHandler_Decl(kViewedBadgeList, RunViewedBadgeList, kListWords * 4, ListDefaults));
  out.push_back(tvHandler_Decl(kBadgeViewer, RunBadgeViewer, kViewerWords * 4));
  out.push_back(tvHandler_Decl(kClanMedalViewer, RunClanMedalViewer, kViewerWords * 4));
  if (!tvPanel_BuildDecls("badge viewers", kModelPanels, out)) tvLog_Printf("profile: badge model panels refused");
  // The viewers' roots and close buttons: no element block declares them, so they take
  // plain button blocks (the panels count their input blocks, the close is clicked).
  for (int32_t button : {kViewerRoot, 29511, kMedalViewerRoot, 29584})
    if (std::none_of(out.begin(), out.end(), [button](const HandlerDecl& d) { return d.id == button; }))
      out.push_back(tvHandler_Decl(button, nullptr, kButtonStateWords * 4));
}
