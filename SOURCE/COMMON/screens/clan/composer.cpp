// The clan badge composer (2006), its panel (2005) and its five lists (2009-2013): five
// horizontal recycled lists of icons, colours and styles whose choice is the look that
// Apply writes back into the create screen (1637) or the settings editor (2040).
#include "screens/clan/composer.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "game/data/clanbadge.h"
#include "game/data/clantables.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "gui/button.h"
#include "gui/cliplist.h"
#include "gui/layercolour.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "gui/state.h"
#include "screens/clan/clanforms.h"
#include "screens/clan/clanscreens.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace clancomposer {
namespace {
namespace cs = clanscreens;

// Runs a badge editor on five words of the composer's block: foreground, background, their two
// colours and the style. Entering clamps those words and builds each list, scrolled to its current
// choice. On an update the buttons are read first, then each list follows its pan view, fills the
// rows that need it and takes at most one click. A click writes the list's word and flags the
// lists that preview it for a rebuild. The running opener's form stays untouched until Apply
// copies the five words into it.
struct TextRow {
  int32_t object, text;
};
constexpr TextRow kEnterTexts[] = {{kTitle, 2383}, {kApplyLabel, 2273}, {kForegroundTitle, 2384},
                                   {kBackgroundTitle, 2386}, {kStyleTitle, 2491}};
// Clamped on enter in this order.
constexpr int32_t kClampOrder[] = {kBackground, kForeground, kBackgroundColour, kForegroundColour, kStyle};
constexpr int32_t kStyles[kStyleCount] = {0, 1, 2};

// Which lists show a choice in their previews: a new foreground colour re-tints the
// foreground icons and the styles, and so on.
struct Dependants {
  int32_t word;
  int32_t lists[2];
};
constexpr Dependants kDependants[] = {{kForegroundColour, {2009, 2013}},
                                      {kBackgroundColour, {2011, 2013}},
                                      {kForeground, {2013, 0}},
                                      {kBackground, {2013, 0}}};

// Row 0 of the table is never a valid icon, so an id of 0 can stand for no choice. With 40 rows
// the valid ids are 1 to 39.
bool IconInTable(int32_t id) { return id >= 1 && id < ClanIconRowCount(); }

int32_t* Composer() { return tvHandler_StateAtLeast(cs::kBadgeComposer, kComposerWords); }
int32_t* ListBlock(int32_t id) { return tvHandler_StateAtLeast(id, kListWords); }

const ListSpec* SpecOf(int32_t id) {
  for (const ListSpec& s : kLists)
    if (s.id == id) return &s;
  return nullptr;
}

// Gives 0 for a state without a block or record, so a comparison with pass 1 or higher fails for
// it.
int32_t ActivePass(int32_t state) {
  const StateRecord* r = tvHandler_StateAtLeast(state, 10) ? tvState_Record(state) : nullptr;
  return r ? r->active : 0;
}

// Does nothing for button 0, which is how a row marks a part it lacks, or for a button without a
// block.
void SetButtonWord(int32_t button, int32_t word, int32_t value) {
  if (int32_t* b = button > 0 ? tvButton_Words(button) : nullptr) b[word] = value;
}

PanZoomState* Pan(int32_t view) {
  // The size asked for covers the words before the pan state and the state itself, so the cast
  // below stays inside the block.
  int32_t* b = tvHandler_StateAtLeast(view, kPanWord + sizeof(PanZoomState) / 4);
  return b ? reinterpret_cast<PanZoomState*>(b + kPanWord) : nullptr;
}

cliplist::Pool PoolOf(int32_t* w) {
  return {w + kPoolAt, std::clamp(w[kPoolCount], 0, cliplist::kMaxPoolRows), kRowPosition, kRowDirty};
}

// Distance between neighbouring cell centres: 170 + 32 = 202 for the icon and colour lists, 256 +
// 40 = 296 for the styles.
float Pitch(const ListSpec& s) { return s.cellW + s.spacingX; }
// Centre of the first cell, one gap in from the content's left edge: 32 + 85 = 117, or 40 + 128 =
// 168 for the styles.
float FirstCellX(const ListSpec& s) { return s.spacingX + s.cellW * 0.5f; }

// The opener's look, in composer word order; null when neither opener is running.
struct OpenerLook {
  // These point into the opener's live form, so a write through them changes the form at once.
  int32_t* foreground;
  int32_t* background;
  int32_t* foregroundColour;
  int32_t* backgroundColour;
  int32_t* style;
  int32_t* refresh;
};
bool LookOf(NewClanForm* f, OpenerLook* out) {
  if (!f) return false;
  *out = {&f->foreground, &f->background, &f->foregroundColour, &f->backgroundColour, &f->stroke, &f->refresh};
  return true;
}
bool LookOf(ClanSettingsForm* f, OpenerLook* out) {
  if (!f) return false;
  *out = {&f->foreground, &f->background, &f->foregroundColour, &f->backgroundColour, &f->stroke, &f->refresh};
  return true;
}
// The opener whose active-pass word is at least `pass` (1: running at all, 2: in its
// update pass), the create screen first.
bool Opener(int32_t pass, OpenerLook* out) {
  // A screen that is active but has no form block falls through to the next test instead of ending
  // the search.
  if (ActivePass(cs::kCreateClan) >= pass && LookOf(NewClanFormBlock(), out)) return true;
  if (ActivePass(cs::kClanSettings) >= pass && LookOf(ClanSettingsFormBlock(), out)) return true;
  return false;
}
// Expects a word from kForeground to kStyle; anything else lands on the style.
int32_t* LookWord(const OpenerLook& o, int32_t word) {
  switch (word) {
    case kForeground: return o.foreground;
    case kBackground: return o.background;
    case kForegroundColour: return o.foregroundColour;
    case kBackgroundColour: return o.backgroundColour;
    default: return o.style;
  }
}

// Without a running opener nothing counts as changed, which keeps Apply disabled. A word that was
// clamped on entry does count, because it differs from the opener's.
bool Changed(const int32_t* c) {
  OpenerLook o;
  if (!Opener(1, &o)) return false;
  for (int32_t word = kForeground; word <= kStyle; ++word)
    if (*LookWord(o, word) != c[word]) return true;
  return false;
}

// Build: the rows, the entry count, the view and content sizes, and the scroll that
// centres the current choice.
void BuildList(const ListSpec& s, int32_t* w, const int32_t* c) {
  w[kRebuild] = 0;
  w[kPoolCount] = cliplist::CollectRows(s.group, w + kPoolAt, cliplist::kMaxPoolRows, kRowWords);
  // Needs the pool count stored just above, since PoolOf reads it from the block. With all rows
  // dirty, the next update refills them from the current composer words.
  cliplist::MarkDirty(PoolOf(w));
  const int32_t entries = EntryCount(s);
  w[kEntries] = entries;
  w[kRowsPerColumn] = 1;
  const float viewW = std::max(0.0f, tvPlace_Width(s.frame)), viewH = std::max(0.0f, tvPlace_Height(s.frame));
  stateblock::SetF(w, kHalfHeight, viewH * 0.5f);
  // One cell and a gap on each side, plus a pitch for each further entry. Ten icons give 2 * 117 +
  // 202 * 9 = 2052, the same as ten cells and eleven gaps. An empty list still measures one cell.
  const float span = 2 * FirstCellX(s) + Pitch(s) * static_cast<float>(std::max(entries - 1, 0));
  const float content = s.componentType == 0 ? span : std::max(viewW, span);
  // Stays at the first position when the composer's word is not in this list.
  int32_t chosen = 0;
  for (int32_t p = 0; p < entries; ++p)
    if (EntryAt(s, p) == c[s.word]) {
      chosen = p;
      break;
    }
  const float centre = FirstCellX(s) + Pitch(s) * static_cast<float>(chosen);
  // In a view 600 wide with ten icons, position 4 has its centre at 925 and gives 300 - 925 =
  // -625. Position 0 would give 183 and is held at 0; position 9 would give -1635 and is held at
  // 600 - 2052 = -1452. The inner min keeps the lower bound from passing 0 when the content is
  // narrower than the view, as std::clamp needs ordered bounds.
  const float x = std::clamp(viewW * 0.5f - centre, std::min(0.0f, viewW - content), 0.0f);
  stateblock::SetF(w, kScrollX, x);
  if (PanZoomState* pan = Pan(s.panView)) {
    // The sizes go in before the scroll position is set, because the call below receives them as
    // part of the state.
    pan->viewW = viewW;
    pan->viewH = viewH;
    pan->contentW = content;
    pan->contentH = viewH;
    *pan = SetScrollPosition(*pan, x, 0.0f, 0.0f);
  }
}

// Carried through cliplist::Run to FillRow, which reads the first two fields and reports a click
// in the third.
struct FillContext {
  const ListSpec* spec;
  int32_t* composer;
  int32_t clicked;  // the position clicked in this pass, -1 none
};

// Expects an entry that EntryAt accepted, since it indexes the table directly. A style cell draws
// the whole current look with its own style in place of the chosen one, a colour cell shows its
// swatch, and an icon cell is tinted with the colour chosen in the paired list.
void FillCell(const ListSpec& s, const int32_t* c, const int32_t* w, int32_t entry) {
  if (s.componentType == 0) {
    const ClanLook look{0, c[kBackground], c[kForeground], c[kForegroundColour], c[kBackgroundColour], entry};
    ShowClanBadge(w[kRowBadge], &look, 1.0f, 0);
    return;
  }
  const ClanIconRow& row = ClanIconRows()[static_cast<size_t>(entry)];
  if (s.tintWord == 0) {
    SetObjectColourFromARGB(w[kRowTint], row.colourSwatch, 0);
    return;
  }
  const int32_t colour = c[s.tintWord];
  // A colour outside the table leaves the tint as it was.
  if (IconInTable(colour)) SetObjectColourFromARGB(w[kRowTint], ClanIconRows()[static_cast<size_t>(colour)].colourSwatch, 0);
  SetObjectTextureByName(w[kRowElement], tvStr_Text(&row.element), nullptr, 1, s.iconScale);
  SetObjectTextureByName(w[kRowOutline], tvStr_Text(&row.stroke), nullptr, 1, s.iconScale);
}

void FillRow(void* context, const cliplist::Row& row) {
  FillContext& f = *static_cast<FillContext*>(context);
  const ListSpec& s = *f.spec;
  const int32_t* w = row.words;
  const int32_t button = w[kRowButton];
  const int32_t* b = button > 0 ? tvButton_Words(button) : nullptr;
  // Tested before the dirty check, because a row that needs no redraw can still be clicked. The
  // first clicked row met in the walk wins.
  if (b && b[kBtnClicked] && f.clicked < 0) f.clicked = row.item;
  if (!row.dirty) return;
  const int32_t entry = EntryAt(s, row.item);
  // The radio value is the list position, not the icon id; Choose selects in the group by the same
  // position.
  SetButtonWord(button, kBtnRadioValue, row.item);
  SetButtonWord(button, kBtnSelected, entry == f.composer[s.word] ? 1 : 0);
  if (button > 0) {
    tvPlace_SetWidth(button, s.cellW);
    tvPlace_SetHeight(button, s.cellH);
  }
  if (entry >= 0) FillCell(s, f.composer, w, entry);
}

// Marks this list's own rows dirty so that the selected mark moves, then flags the dependent
// lists. A new foreground colour, for example, flags 2009 and 2013. Each rebuilds on its next run,
// which also scrolls it back to its own choice. A 0 in the table is a filler and is skipped.
void Choose(const ListSpec& s, int32_t* w, int32_t* c, int32_t position) {
  const int32_t entry = EntryAt(s, position);
  if (entry < 0) return;
  c[s.word] = entry;
  if (tvButton_Words(s.group)) tvButton_SetGroupSelection(s.group, position);
  cliplist::MarkDirty(PoolOf(w));
  for (const Dependants& d : kDependants)
    if (d.word == s.word)
      for (int32_t list : d.lists)
        if (int32_t* lw = list > 0 ? ListBlock(list) : nullptr) lw[kRebuild] = 1;
}

void RunList(int32_t id, const void* params) {
  HandlerScope scope(id);
  // The spec comes with the declaration or from RunLists; the lookup by id covers a call without
  // one.
  const ListSpec* s = params ? static_cast<const ListSpec*>(params) : SpecOf(id);
  int32_t* w = ListBlock(id);
  int32_t* c = Composer();
  if (!s || !w || !c || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter || w[kRebuild]) BuildList(*s, w, c);
  if (HandlerPhase != kPhaseUpdate) return;
  const PanZoomState* pan = Pan(s->panView);
  // Falls back to the last stored scroll when there is no pan state or its value is not finite.
  const float x = pan && std::isfinite(pan->applied[0]) ? pan->applied[0] : stateblock::F(w, kScrollX);
  stateblock::SetF(w, kScrollX, x);
  // No pan element moves the rows yet: they follow the pan state.
  tvObj_SetPosX(s->group, x);
  // Finds the last cell whose centre is at or left of the view's left edge, so a partly visible
  // cell is not missed. At x = -625 this is floor((625 - 117) / 202) = 2. At x = 0 it is -1, which
  // the clamp below raises to 0.
  const float first = std::floor((-x - FirstCellX(*s)) / Pitch(*s));
  // Bounded before the cast, because converting a float outside the integer's range is undefined.
  w[kFirst] = std::isfinite(first) ? static_cast<int32_t>(std::clamp(first, 0.0f, 1e6f)) : 0;
  const int32_t entries = EntryCount(*s);
  w[kEntries] = entries;
  const cliplist::Layout layout{Pitch(*s), 0.0f, FirstCellX(*s), stateblock::F(w, kHalfHeight), std::max(entries, 1)};
  FillContext context{s, c, -1};
  cliplist::Run(PoolOf(w), layout, w[kFirst], entries, FillRow, &context);
  // Handled after the walk, so all rows of this pass were filled against the same choice.
  if (context.clicked >= 0) Choose(*s, w, c, context.clicked);
}

void RunLists() {
  for (const ListSpec& s : kLists) RunList(s.id, &s);
}

void Enter(int32_t* c) {
  tvObj_Show(kRoot, 1.0f);
  for (const TextRow& t : kEnterTexts) stateblock::Text(t.object, t.text);
  // The style word takes the same clamp: a look of style 0 shows with style 1.
  const int32_t rows = ClanIconRowCount();
  for (int32_t word : kClampOrder)
    if (c[word] < 1 || c[word] >= rows) c[word] = 1;
}

void Update(int32_t* c) {
  // Worked out on each update, so going back to the opener's look disables Apply again.
  const int32_t off = Changed(c) ? 0 : 1;
  SetButtonWord(kApply, kBtnDisabled, off);
  SetButtonWord(kApply, kBtnBlocked, off);
  // The first clicked button wins; Apply without a change does nothing.
  if (stateblock::Clicked(kClose)) {
    LowerScreenTransitionCounts(cs::kPopupHost, 1);
  } else if (off == 0 && stateblock::Clicked(kApply)) {
    OpenerLook o;
    // The opener must have reached its update pass to be written to; otherwise the look is dropped
    // and the pop-up still closes. The refresh word makes the create screen lay itself out again
    // on its next update.
    if (Opener(kPhaseUpdate, &o)) {
      for (int32_t word = kForeground; word <= kStyle; ++word) *LookWord(o, word) = c[word];
      *o.refresh = 1;
    }
    LowerScreenTransitionCounts(cs::kPopupHost, 1);
  }
}

void RunClanBadgeComposer(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* c = tvHandler_StateAtLeast(id, kComposerWords);
  if (HandlerPhase == kPhaseCreate || !c) return;
  if (HandlerPhase == kPhaseEnter) Enter(c);
  else if (HandlerPhase == kPhaseUpdate) Update(c);
  else if (HandlerPhase == kPhaseExit) tvObj_Show(kRoot, 0.0f);
  // Runs after Enter so that the lists centre on clamped words, and after Update so that a cell
  // clicked in this pass counts for Apply from the next one.
  if (HandlerPhase == kPhaseEnter || HandlerPhase == kPhaseUpdate) RunLists();
  tvState_RunChildren(id);
}

// A row's block names its parts; it shows no position yet and is drawn on first use.
void RowDefaults(int32_t* w, int32_t id, const void* data) {
  const RowParts& p = *static_cast<const RowParts*>(data);
  // An offset of 0 must stay 0, as adding it to the id would name the row itself. Icon row 35615
  // gets button 35617 and tint 35619 but no badge.
  auto part = [id](int32_t offset) { return offset > 0 ? id + offset : 0; };
  w[kRowPosition] = -1;
  w[kRowButton] = part(p.button);
  w[kRowTint] = part(p.tint);
  w[kRowBadge] = part(p.badge);
  w[kRowElement] = part(p.element);
  w[kRowOutline] = part(p.outline);
  w[kRowDirty] = 1;
}

constexpr PanelRow kPanels[] = {
    {cs::kComposerPanel, cs::kPopupHost, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kBody}, 0, 0, 0,
     PanelDim::kFirstChild, kBody, {{kRoot, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr, kPanelWords},
};

}  // namespace

int32_t EntryCount(const ListSpec& s) {
  return s.componentType == 0 ? kStyleCount : static_cast<int32_t>(ClanIconComponents(s.componentType).size());
}

// An id outside the icon table also gives -1, although its position is still included in
// EntryCount, so callers have to test the result.
int32_t EntryAt(const ListSpec& s, int32_t position) {
  if (position < 0 || position >= EntryCount(s)) return -1;
  if (s.componentType == 0) return kStyles[position];
  const int32_t id = ClanIconComponents(s.componentType)[static_cast<size_t>(position)];
  return IconInTable(id) ? id : -1;
}

}  // namespace clancomposer

void ClanBadgeComposer_Decls(std::vector<HandlerDecl>& out) {
  using namespace clancomposer;
  out.push_back({clanscreens::kBadgeComposer, RunClanBadgeComposer, nullptr, kComposerWords * 4u});
  for (const ListSpec& s : kLists) {
    // The pointer to the spec outlives this call because kLists has static storage.
    out.push_back({s.id, RunList, &s, kListWords * 4u});
    // Until the pop-up's element tables declare them: the rows, their buttons, the list
    // groups (radio groups) and the pan views.
    out.push_back({s.group, nullptr, nullptr, kButtonStateWords * 4u});
    out.push_back({s.panView, nullptr, nullptr, static_cast<uint32_t>(kPanWord * 4 + sizeof(PanZoomState))});
    for (int32_t r = 0; r < s.rows; ++r) {
      // Row ids step by the stride, which leaves room for each row's parts: the style rows are
      // 35969, 35981 and 35993.
      HandlerDecl row{s.firstRow + r * s.parts->stride, nullptr, nullptr, kRowWords * 4u};
      row.defaultsAt = RowDefaults;
      row.defaultsData = s.parts;
      out.push_back(row);
      out.push_back({row.id + s.parts->button, nullptr, nullptr, kButtonStateWords * 4u});
    }
  }
  for (int32_t button : {kRoot, kClose, kApply}) out.push_back({button, nullptr, nullptr, kButtonStateWords * 4u});
  if (!tvPanel_BuildDecls("clan badge composer", kPanels, out)) tvLog_Printf("clan: badge composer panel refused");
}
