// The place picker (2015) with its list (2016) and fading panel (2014): the player picks a
// region, a location or any place; Done writes the choice back into the opener.
#include "screens/clan/picker.h"

#include "engine/handler.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/stateblock.h"
#include "game/data/textcaret.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "gui/style.h"
#include "screens/clan/clanforms.h"
#include "screens/clan/clanscreens.h"
#include "gui/cliplist.h"
#include "screens/clan/filter.h"
#include "screens/clan/search.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace clanpicker {
namespace {
namespace cs = clanscreens;

// Filters and lists places and hands the chosen one back to the screen that opened the popup.
// RunPicker updates the popup first and then calls RunList itself, so a new filter text or a
// freshly read choice reaches the list in the same pass. BuildEntries fills the shared gEntries,
// and FillRow shows them and toggles taps into the choice, an id and a kind kept in the list's
// block. UpdatePopup reads that choice to enable Done, which writes it to the record that OpenerOf
// finds.
constexpr int32_t kRoot = 36178, kPanelBody = 36179, kCloseButton = 36189, kTitle = 36197, kEmptyText = 36202,
                  kListFrame = 36200, kScrollPanel = 36204, kRowParent = 36205, kRegionsHeader = 36382,
                  kRegionsLabel = 36383, kLocationsHeader = 36384, kLocationsLabel = 36385, kSubtitle = 36391,
                  kFieldButton = 36393, kField = 36396, kPlaceholder = 36398, kDone = 36400, kDoneLabel = 36407;
constexpr int32_t kAnyPlaceText = 2187, kNothingText = 2351, kPromptText = 305;
constexpr int32_t kChosenFrame = 138, kPlainFrame = 132;
constexpr uint32_t kPlaceholderColour = 0xB40F2D3Bu;  // alpha 180, red 15, green 45, blue 59
constexpr float kPitch = 126.0f, kTop = 79.0f, kColumnWidth = 892.0f;
constexpr int32_t kMaxTyped = 30;

// The popup's block: editing flag, the filter text, the text last applied, the text when
// editing began (256 bytes each).
enum PopupWord : int32_t {
  // Each text takes 64 words of 4 bytes, which is 256 bytes. The filter text starts at word 11,
  // the applied text at 75 and the saved one at 139, and the block ends at 203 words.
  kEditing = 10, kFilterText = 11, kApplied = kFilterText + 64, kSaved = kApplied + 64, kPopupWords = kSaved + 64,
};
// Must stay equal to the 64-word spacing in PopupWord; a larger value would make one text run into
// the next.
constexpr size_t kTextBytes = 256;

// The entries of the last build; rebuilt on every enter.
std::vector<Entry> gEntries;

// The words are viewed as bytes in place, with no promise of a terminator. RunPicker restores the
// filter's last byte before the text is used.
char* TextAt(int32_t* w, int32_t word) { return reinterpret_cast<char*>(w + word); }

// Localized name, empty for a text id below 1.
const char* Name(int32_t textId) {
  // A missing text becomes an empty string, so the length and order functions below never receive
  // null from here.
  const char* t = textId >= 1 ? tvGameText(textId) : nullptr;
  return t ? t : "";
}
// ASCII case folding, as the C locale does it; other bytes stay as they are.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
// A null or empty part matches every text, which is how an empty filter lists all places.
bool Contains(const char* text, const char* part) {
  if (!part || !*part) return true;
  const size_t n = std::strlen(text), m = std::strlen(part);
  // The sum is compared instead of n - m because the sizes are unsigned: with n = 3 and m = 5 the
  // difference would wrap round, while 0 + 5 <= 3 simply ends the loop.
  for (size_t i = 0; i + m <= n; ++i) {
    size_t k = 0;
    while (k < m && Fold(text[i + k]) == Fold(part[k])) ++k;
    if (k == m) return true;
  }
  return false;
}
// Names compared without case, byte by byte: negative, 0 or positive.
int32_t NameOrder(const char* a, const char* b) {
  // Stops at the first differing byte or at the common end. "ab" against "abc" gives 0 - 99, so
  // the shorter name comes first. Bytes are taken as unsigned, so those above 127 sort after
  // ASCII.
  for (;; ++a, ++b) {
    const unsigned char x = static_cast<unsigned char>(Fold(*a)), y = static_cast<unsigned char>(Fold(*b));
    if (x != y || !x) return static_cast<int32_t>(x) - static_cast<int32_t>(y);
  }
}
// Ids of a table's filled rows by localized name (ties by id).
template <typename Rows>
std::vector<int32_t> SortedIds(Rows rows) {
  // Each name is looked up once; ties keep the id order.
  std::vector<std::pair<const char*, int32_t>> keyed;
  // The row index is the id and row 0 is left out. The name pointers are held until the sort ends,
  // so they have to stay valid while further names are looked up.
  for (size_t i = 1; i < rows.size(); ++i)
    if (rows[i].textId > 0) keyed.emplace_back(Name(rows[i].textId), static_cast<int32_t>(i));
  // std::sort does not keep equal elements in order, so the id has to decide a tie for the list to
  // come out the same each time.
  std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    const int32_t order = NameOrder(a.first, b.first);
    return order < 0 || (order == 0 && a.second < b.second);
  });
  std::vector<int32_t> ids;
  ids.reserve(keyed.size());
  for (const auto& k : keyed) ids.push_back(k.second);
  return ids;
}

// Stricter than being active: the state's record must be in its update phase, so a screen still
// entering or already leaving does not count.
bool Running(int32_t state) {
  const StateRecord* r = tvHandler_StateAtLeast(state, 10) ? tvState_Record(state) : nullptr;
  return r && r->active == kPhaseUpdate;
}
// A button without words reads as 0, which callers take as not clicked, not hit and not pressed.
int32_t ButtonWord(int32_t button, int32_t word) {
  const int32_t* b = tvButton_Words(button);
  return b ? b[word] : 0;
}
void SetButtonWord(int32_t button, int32_t word, int32_t value) {
  if (int32_t* b = tvButton_Words(button)) b[word] = value;
}

// The fields of an opener's record: place id, place kind, changed flag.
struct OpenerFields {
  // The state owns the block; the other three are word indexes into that block, not the values
  // themselves.
  int32_t state, id, kind, changed;
};
// The openers of the picker and where each keeps its choice.
constexpr OpenerFields kSearchFilterFields{cs::kSearchFilter, clansearch::kFilterPlaceId, clansearch::kFilterPlaceKind,
                                          clanfilter::kPlaceChanged};
// The settings editor's and the creation screen's place, kind and refresh flag: words of
// their forms after the state record.
constexpr int32_t FormWord(size_t offset) {
  // Turns a byte offset in a form into a word index of the whole block. With a 40-byte state
  // record, offset 8 would give (40 + 8) / 4 = 12. The division drops a remainder, so the field
  // must lie on a 4-byte boundary.
  return static_cast<int32_t>((sizeof(StateRecord) + offset) / sizeof(int32_t));
}
constexpr OpenerFields kSettingsFields{cs::kClanSettings, FormWord(offsetof(ClanSettingsForm, place)),
                                       FormWord(offsetof(ClanSettingsForm, placeKind)),
                                       FormWord(offsetof(ClanSettingsForm, refresh))};
constexpr OpenerFields kCreateFields{cs::kCreateClan, FormWord(offsetof(NewClanForm, place)),
                                     FormWord(offsetof(NewClanForm, placeKind)), FormWord(offsetof(NewClanForm, refresh))};
// Finds the opener by which screen is running, with the settings editor ahead of the search filter
// and the creation screen last. For the search filter, reading looks at its panel and writing at
// the filter state itself. Null means none is running: EnterPopup then leaves the list's choice as
// it is, and Done closes without storing.
const OpenerFields* OpenerOf(bool forWrite) {
  if (Running(cs::kClanSettingsPanel)) return &kSettingsFields;
  if (forWrite ? Running(cs::kSearchFilter) : Running(cs::kFilterPanel)) return &kSearchFilterFields;
  if (Running(cs::kCreateClan)) return &kCreateFields;
  return nullptr;
}

int32_t* List() { return tvHandler_StateAtLeast(cs::kRegionList, kListWords); }

ScrollState* ListScroll() { return tvScroll_OfPanel(kScrollPanel); }

// The count is a plain word of the block, so it is clamped before use. The block reserves 32 words
// from kPoolAt, so kMaxPoolRows must not grow past 32 without widening ListWord.
cliplist::Pool PoolOf(int32_t* list) {
  return {list + kPoolAt, std::clamp(list[kPoolCount], 0, cliplist::kMaxPoolRows), kRowItem, kRowDirty};
}

// Rebuilds everything that depends on the filter: the row pool, the entries, the empty notice, the
// scroll position and the column's centre. Runs on enter and whenever kRebuild is set.
void BuildList(int32_t* list, const char* filter) {
  list[kRebuild] = 0;
  list[kPoolCount] = cliplist::CollectRows(kRowParent, list + kPoolAt, cliplist::kMaxPoolRows, kRowDirty + 1);
  // Any place is offered to the search filter alone, and drops out of the list as soon as a filter
  // text is typed.
  const bool anyPlace = Running(cs::kSearchFilter) && (!filter || !*filter);
  BuildEntries(filter, anyPlace, gEntries);
  // Both branches write the text, so a notice from an earlier empty result goes away once
  // something matches.
  if (gEntries.empty()) stateblock::Text(kEmptyText, kNothingText);
  else tvObj_SetText(kEmptyText, "", 0);
  // Row 3 may now stand for another place although its item number is the same, and FillRow skips
  // clean rows, so the whole pool has to be redrawn.
  cliplist::MarkDirty(PoolOf(list));
  tvObj_Show(kRegionsHeader, 0.0f);
  tvObj_Show(kLocationsHeader, 0.0f);
  // Back to the top, since the old position may lie beyond the end of a shorter list.
  if (ScrollState* s = ListScroll()) tvScroll_Init(s, 0.0f, 0.0f, 0.0f);
  stateblock::SetF(list, kColumnX, std::max(0.0f, tvPlace_Width(kListFrame)) * 0.5f);
}

struct FillContext {
  int32_t* list;
  bool tapped;
};

// Called through cliplist::Run for a pool row with the item it stands for. The tap is handled
// before the dirty test, so a row that needs no redraw still reacts.
void FillRow(void* context, const cliplist::Row& row) {
  FillContext& c = *static_cast<FillContext*>(context);
  // An item can fall outside the entries when there are fewer places than pool rows.
  if (row.item < 0 || row.item >= static_cast<int32_t>(gEntries.size())) return;
  const Entry e = gEntries[static_cast<size_t>(row.item)];
  const int32_t* w = row.words;
  const int32_t button = w[kRowButton];
  SetButtonWord(button, kBtnRadioValue, e.id);
  if (button > 0 && ButtonWord(button, kBtnClicked)) {
    // Toggle works on a copy of the two words, and the result goes back into the list's block,
    // where UpdatePopup reads it in the next pass.
    Choice choice{c.list[kChosenId], c.list[kChosenKind]};
    Toggle(choice, e);
    c.list[kChosenId] = choice.id;
    c.list[kChosenKind] = choice.kind;
    c.list[kLastTapped] = row.item;
    c.tapped = true;
  }
  // A clean row is still redrawn when a tap was taken earlier in this pass, so rows after the
  // tapped one change their frame at once. Rows before it wait for the MarkDirty at the end of
  // RunList.
  if (!row.dirty && c.list[kLastTapped] < 0) return;
  if (button > 0) {
    tvPlace_SetWidth(button, 860.0f);
    tvPlace_SetHeight(button, 118.0f);
  }
  // Any place has no icon. The other branch must show the icon again, because the same pool row
  // may have stood for any place before.
  if (e.kind == kAnyPlace) {
    tvObj_Show(w[kRowIcon], 0.0f);
    stateblock::Text(w[kRowLabel], kAnyPlaceText);
  } else {
    clansearch::ShowClanPlace(w[kRowLabel], w[kRowIcon], e.id, e.kind == kLocation ? 1 : 0);
    tvObj_Show(w[kRowIcon], 1.0f);
  }
  // The kind has to match too: region 5 and location 5 share an id but are different places.
  const bool chosen = e.kind == c.list[kChosenKind] && e.id == c.list[kChosenId];
  if (w[kRowFrame] > 0) tvObj_CopyImageColours(w[kRowFrame], chosen ? kChosenFrame : kPlainFrame);
}

// Does nothing on create, builds on enter or on request, and lays out rows and takes taps in the
// update phase alone. Without the popup's block the filter counts as empty.
void RunList(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* list = List();
  int32_t* popup = tvHandler_StateAtLeast(cs::kRegionPicker, kPopupWords);
  if (!list || HandlerPhase == kPhaseCreate) return;
  const char* filter = popup ? TextAt(popup, kFilterText) : "";
  if (HandlerPhase == kPhaseEnter || list[kRebuild]) BuildList(list, filter);
  if (HandlerPhase != kPhaseUpdate) return;
  const int32_t items = static_cast<int32_t>(gEntries.size());
  const float view = std::max(0.0f, tvPlace_Height(kListFrame));
  const cliplist::Layout layout{kColumnWidth, kPitch, stateblock::F(list, kColumnX), kTop, 1};
  float position = 0.0f;
  // Index 1 is the vertical axis. A position that is not finite is read as 0, so it cannot spoil
  // the computation of the first row.
  if (ScrollState* s = ListScroll()) {
    s->view[1] = view;
    s->content[1] = cliplist::ContentHeight(layout, items, view);
    position = std::isfinite(s->applied[1]) ? s->applied[1] : 0.0f;
  }
  FillContext context{list, false};
  // A scroll position of -331 gives 331 - 79 = 252, two pitches of 126, so two whole rows lie
  // above the view.
  const int32_t first = cliplist::FirstVisible(-position - kTop, kPitch, 1);
  cliplist::Run(PoolOf(list), layout, first, items, FillRow, &context);
  // A tap redraws every row at the next pass (the old choice's frame too).
  if (context.tapped) cliplist::MarkDirty(PoolOf(list));
  // Cleared after the rows have run, since FillRow uses a value of 0 or more as the sign that a
  // tap fell in the current pass.
  list[kLastTapped] = -1;
}

// Ends the editing but leaves the filter text alone, so the list stays filtered. The exit phase
// calls it too, whether or not editing was under way.
void CloseEntry(int32_t* w) {
  w[kEditing] = 0;
  Plat_CloseKeyboard();
  Plat_CloseTextEntry();
}

// Has two modes. Idle, it waits for a click on the field and opens the text entry; editing, it
// reads the typed text each pass, applies changes and looks for a reason to close.
void RunEntry(int32_t* w) {
  char* text = TextAt(w, kFilterText);
  if (w[kEditing] == 0) {
    UpdateTextEntryCaret(kField, 1, 0);
    if (!stateblock::Clicked(kFieldButton)) return;
    w[kEditing] = 1;
    std::memcpy(TextAt(w, kSaved), text, kTextBytes);
    ClearTextEntryChanged();
    Plat_OpenTextEntry(text, kMaxTyped, kField, 0, 0, 16.0f, 48, tvGameText(kPromptText));
    return;
  }
  UpdateTextEntryCaret(kField, 0, 1);
  // Without an open window (a reopen still waiting) the read leaves the text as it is.
  char typed[kTextBytes];
  std::memcpy(typed, text, sizeof typed);
  const bool sent = Plat_ReadTextEntry(typed, sizeof typed) != 0;
  // The comparison and the text call below need a terminated string, whatever the read left in the
  // last byte.
  typed[kTextBytes - 1] = 0;
  char* applied = TextAt(w, kApplied);
  // Compared with the text last applied, so the list is rebuilt on a real change only. A rebuild
  // in each pass would keep throwing the scroll position back to the top.
  if (std::strncmp(typed, applied, kTextBytes) != 0) {
    std::memcpy(text, typed, kTextBytes);
    std::memcpy(applied, typed, kTextBytes);
    tvObj_SetText(kField, text, 0);
    // RunList picks the request up later in this same pass, as RunPicker calls it after the
    // popup's update.
    if (int32_t* list = List()) list[kRebuild] = 1;
  }
  // A touch held on the field itself does not count, otherwise the press that starts or continues
  // editing would end it.
  const bool touchedElsewhere = tvTouch.down != 0.0f && ButtonWord(kFieldButton, kBtnAreaHit) == 0 &&
                                ButtonWord(kFieldButton, kBtnPressed) == 0;
  // Comes after the typed text was applied, so the last characters are kept when the entry closes
  // in the same pass.
  if (sent || Plat_IsKeyboardHidden() || touchedElsewhere) CloseEntry(w);
}

// Resets the filter and takes over the opener's present place as the first choice. RunPicker runs
// the list right afterwards, so the first build already sees both.
void EnterPopup(int32_t* w) {
  tvObj_Show(kRoot, 1.0f);
  stateblock::Text(kTitle, 2350);
  stateblock::Text(kSubtitle, 2349);
  stateblock::Text(kDoneLabel, 1682);
  std::memset(TextAt(w, kFilterText), 0, kTextBytes);
  // Cleared together with the filter: RunEntry measures new input against this text, and a
  // leftover would make the same word look already applied.
  std::memset(TextAt(w, kApplied), 0, kTextBytes);
  tvObj_SetText(kField, "", 0);
  stateblock::Text(kPlaceholder, kPromptText);
  // The colour field is written only after the type check, because it belongs to text objects.
  if (GuiObject* o = tvGui_Object(kPlaceholder); o && o->type == kObjText) {
    tvObj_SetField<uint32_t>(o, objfield::kTextColour, kPlaceholderColour);
    o->flags |= kObjChanged;
  }
  tvObj_SetText(kRegionsLabel, "Regions", 0);
  tvObj_SetText(kLocationsLabel, "Locations", 0);
  if (int32_t* list = List()) {
    if (const OpenerFields* o = OpenerOf(false)) {
      list[kChosenId] = stateblock::Word(o->state, o->id);
      const int32_t kind = stateblock::Word(o->state, o->kind);
      // A stored kind outside 0 to 2 is read as any place, so the list never works with a kind it
      // cannot show.
      list[kChosenKind] = kind >= kRegion && kind <= kAnyPlace ? kind : kAnyPlace;
    }
    list[kLastTapped] = -1;
  }
  w[kEditing] = 0;
}

// Handles the buttons before the text entry. Taps on rows come later in the pass, in RunList, so
// Done follows a new choice one pass after the tap.
void UpdatePopup(int32_t* w) {
  tvObj_Show(kPlaceholder, w[kEditing] == 0 && TextAt(w, kFilterText)[0] == 0 ? 1.0f : 0.0f);
  if (stateblock::Clicked(kCloseButton)) LowerScreenTransitionCounts(cs::kPopupHost, 1);
  int32_t* list = List();
  if (list) {
    const Choice choice{list[kChosenId], list[kChosenKind]};
    const bool changed = ChoiceChanged(choice);
    // Done is off when the choice equals the present place or when nothing is chosen. Untoggling a
    // row leaves id -1, which may differ from the present place but is no place to store.
    const int32_t off = !changed || choice.id == -1 ? 1 : 0;
    SetButtonWord(kDone, kBtnDisabled, off);
    SetButtonWord(kDone, kBtnBlocked, off);
    if (stateblock::Clicked(kDone)) {
      // Id and kind are written together, since an id means nothing without its kind, and the
      // third word marks the change. The popup closes even if no opener is running.
      if (const OpenerFields* o = OpenerOf(true)) {
        stateblock::SetWord(o->state, o->id, choice.id);
        stateblock::SetWord(o->state, o->kind, choice.kind);
        stateblock::SetWord(o->state, o->changed, 1);
      }
      LowerScreenTransitionCounts(cs::kPopupHost, 1);
    }
  }
  RunEntry(w);
}

// Order matters here: terminate the filter, run the popup's phase, run the list, then the
// children. The list is skipped on exit, when only the root is hidden and the entry closed.
void RunPicker(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kPopupWords);
  if (HandlerPhase == kPhaseCreate || !w) return;
  TextAt(w, kFilterText)[kTextBytes - 1] = 0;
  if (HandlerPhase == kPhaseEnter) EnterPopup(w);
  else if (HandlerPhase == kPhaseUpdate) UpdatePopup(w);
  else if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kRoot, 0.0f);
    // The popup can be closed in the middle of typing, so the keyboard is put away here as well.
    CloseEntry(w);
  }
  if (HandlerPhase == kPhaseEnter || HandlerPhase == kPhaseUpdate) RunList(cs::kRegionList, nullptr);
  tvState_RunChildren(id);
}

// Id -1 stands for nothing chosen, the same value Toggle leaves behind, and keeps Done off until a
// row is tapped or an opener supplies a place.
void ListDefaults(int32_t* w) {
  w[kChosenId] = -1;
  w[kChosenKind] = kRegion;
  w[kLastTapped] = -1;
}

constexpr PanelRow kPanels[] = {
    {cs::kPickerPanel, cs::kPopupHost, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kPanelBody}, 0, 0, 0,
     PanelDim::kFirstChild, kPanelBody, {{kRoot, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr,
     kPanelWords},
};

}  // namespace

// Regions and locations are sorted separately and appended in that order, so regionEnd is the
// border between them. An id is also the index of its row.
int32_t BuildEntries(const char* filter, bool anyPlace, std::vector<Entry>& out) {
  out.clear();
  if (anyPlace) out.push_back({0, kAnyPlace});
  const auto regions = ClanRegionRows();
  for (int32_t id : SortedIds(regions))
    if (Contains(Name(regions[static_cast<size_t>(id)].textId), filter)) out.push_back({id, kRegion});
  const int32_t regionEnd = static_cast<int32_t>(out.size());
  const auto locations = ClanLocationRows();
  for (int32_t id : SortedIds(locations)) {
    const ClanLocationRow& row = locations[static_cast<size_t>(id)];
    const char* abbreviation = tvStr_Text(&row.abbreviation);
    if (Contains(Name(row.textId), filter) || (abbreviation && *abbreviation && Contains(abbreviation, filter)))
      out.push_back({id, kLocation});
  }
  // 226 to the front of the locations, then 225 in front of it.
  for (int32_t head : {226, 225}) {
    // The search starts at regionEnd, so a region that happens to have the same id is never moved.
    // A head that the filter removed is simply not found.
    const auto at = std::find_if(out.begin() + regionEnd, out.end(), [&](Entry e) { return e.id == head; });
    // The rotation moves one entry forward and keeps the order of those it passes. Locations a,
    // 225, b, 226 become 226, a, 225, b and then 225, 226, a, b.
    if (at != out.end()) std::rotate(out.begin() + regionEnd, at, at + 1);
  }
  // The any place entry is not a region: with it and three regions regionEnd is 4 and the result
  // is 3.
  return regionEnd - (anyPlace ? 1 : 0);
}

// A second tap on the chosen entry clears the choice to -1. Any place is stored as id 0, so its
// branch also looks at the old kind: id 0 of another kind becomes any place instead of being
// cleared.
void Toggle(Choice& choice, Entry tapped) {
  if (tapped.kind == kAnyPlace) {
    choice.id = choice.id != 0 ? 0 : (choice.kind == kAnyPlace ? -1 : 0);
  } else {
    choice.id = choice.id == tapped.id && choice.kind == tapped.kind ? -1 : tapped.id;
  }
  // Set last, because both branches compare against the previous kind.
  choice.kind = tapped.kind;
}

// Picks the id to compare with, the player's own clan first and the search filter's stored place
// after it. For a member whose clan has location 12, location 12 is unchanged and location 13 is a
// change.
bool ChoiceChanged(Choice choice) {
  const bool inClan = tvUserClan.inClan != 0;
  int32_t reference = 0;
  if (choice.kind != kRegion && inClan) {
    reference = tvUserClan.location;
  } else if (choice.kind == kRegion && tvUserClan.location > 0) {
    // Going from a location to a region changes the place whatever the ids are, so no id is
    // compared.
    return true;
  } else if (inClan) {
    reference = tvUserClan.region;
  } else if (tvState_IsActive(cs::kSearchFilter)) {
    reference = stateblock::Word(cs::kSearchFilter, clansearch::kFilterPlaceId);
  } else {
    return false;  // the creation screen keeps its place where its own screen puts it
  }
  return choice.id != reference;
}

const std::vector<Entry>& Entries() { return gEntries; }

}  // namespace clanpicker

void ClanPicker_Decls(std::vector<HandlerDecl>& out) {
  // Sizes are in bytes, hence the words times 4. Each must cover the words its handler asks for,
  // or the block lookup gives null and the handler returns early.
  out.push_back({clanscreens::kRegionPicker, clanpicker::RunPicker, nullptr, clanpicker::kPopupWords * 4});
  out.push_back(tvHandler_Decl(clanscreens::kRegionList, clanpicker::RunList, clanpicker::kListWords * 4,
                               clanpicker::ListDefaults));
  // The two states above are registered already, so a refused panel is only logged.
  if (!tvPanel_BuildDecls("clan place picker", clanpicker::kPanels, out))
    tvLog_Printf("clan: place picker panel refused");
}
