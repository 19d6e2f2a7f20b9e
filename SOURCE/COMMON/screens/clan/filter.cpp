// The clan search filter (2019) with its fading panel (2018): a name, a place through the
// picker, a clan division, a minimum division and three switches; Search sends the first
// page itself and closes.
#include "screens/clan/filter.h"

#include "engine/handler.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/stateblock.h"
#include "game/data/textcaret.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/query.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "screens/clan/clanscreens.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace clanfilter {
namespace {
namespace cs = clanscreens;
using namespace clansearch;

constexpr int32_t kRoot = 36015, kPanelBody = 36016, kClose = 36027, kFieldButton = 36039, kField = 36042,
                  kPlaceButton = 36047, kPlaceLabel = 36057, kFlagHolder = 36058, kFlag = 36060,
                  kDivisionText = 36066, kDivisionBack = 36068, kDivisionForward = 36076, kMinimumText = 36087,
                  kMinimumBack = 36089, kMinimumForward = 36099, kReset = 36161, kSearch = 36170;
constexpr int32_t kAnyPlaceText = 2187, kPromptText = 2627, kMaxNameSetting = 61;
// The value the clan search countdown is set to once a search call is registered. Update keeps the
// Search button disabled while the countdown is above zero.
constexpr float kSearchWait = 10.0f;

struct TextRow {
  int32_t object, text;
};
constexpr TextRow kTexts[] = {{36034, 2361}, {36037, 2270}, {36045, 2263}, {36054, 310}, {36063, 2380},
                              {36084, 2374}, {36168, 2381}, {36177, 2382}, {36124, 2358}, {36141, 2359},
                              {36158, 2360}, {36115, 35},   {36116, 36},   {36132, 35},   {36133, 36},
                              {36149, 35},   {36150, 36}};
constexpr int32_t kSwitches[] = {kFullClansSwitch, kInviteOnlySwitch, kQualifiedSwitch};

// The name is kept inside the record's int words as kFilterNameBytes bytes. Refresh and RunEntry
// put a zero in the last byte before the text is used as a string.
char* Name(int32_t* w) { return reinterpret_cast<char*>(w + kFilterName); }

int32_t ButtonWord(int32_t button, int32_t word) {
  const int32_t* b = tvButton_Words(button);
  return b ? b[word] : 0;
}
void SetButtonWord(int32_t button, int32_t word, int32_t value) {
  if (int32_t* b = tvButton_Words(button)) b[word] = value;
}

void AppendInt(std::string& out, const char* format, int32_t value) {
  char text[64];
  tvStr_Format(std::span<char>(text), format, value);
  out += text;
}

// A missing list state or a value that is not finite counts as no wait; an infinite one would
// otherwise keep the Search button disabled for good.
float SearchWait() {
  const ClanListState* st = ClanLists();
  const float w = st ? st->countdowns[kClanSearch] : 0.0f;
  return std::isfinite(w) ? w : 0.0f;
}

// The id is the row's index, and row 0 is never a division. A row's enabled value is a time: 0
// means not open at all, and a division with enabled 100 is open from now = 100 on.
bool DivisionOpen(int32_t id, int32_t now) {
  const auto rows = ClanDivisionRows();
  if (id < 1 || id >= static_cast<int32_t>(rows.size())) return false;
  const int32_t enabled = rows[static_cast<size_t>(id)].enabled;
  return enabled != 0 && enabled <= now;
}

// Writes both division captions, and blanks the one whose number has no row or no name. Update
// calls it after each step, so neither caption keeps the text of the division just left.
void ShowDivisions(const int32_t* w) {
  const auto rows = ClanDivisionRows();
  const int32_t d = w[kFilterDivision];
  const int32_t text = d >= 1 && d < static_cast<int32_t>(rows.size()) ? rows[static_cast<size_t>(d)].textIdName : 0;
  if (text >= 1) stateblock::Text(kDivisionText, text);
  else tvObj_SetText(kDivisionText, "", 0);
  const DivisionRow* m = tvDivisions.divisions.Get(w[kMinimumDivision]);
  if (m && m->name >= 1 && w[kMinimumDivision] >= 1) stateblock::Text(kMinimumText, m->name);
  else tvObj_SetText(kMinimumText, "", 0);
}

// Applies a pending reset, then writes the whole form from the record. If a place was changed as
// well, the reset is passed over, because it would wipe the place just chosen. Both flags are
// cleared together, so one request gives one refresh.
void Refresh(int32_t* w) {
  if (w[kResetFlag] != 0 && w[kPlaceChanged] == 0) {
    std::memset(Name(w), 0, kFilterNameBytes);
    w[kFilterDivision] = 1;
    w[kFilterPlaceKind] = kAnyPlace;
    w[kFilterPlaceId] = 0;
    SetButtonWord(kFullClansSwitch, kBtnSelected, 0);
    SetButtonWord(kInviteOnlySwitch, kBtnSelected, 0);
    SetButtonWord(kQualifiedSwitch, kBtnSelected, 1);
  }
  w[kResetFlag] = w[kPlaceChanged] = 0;
  tvObj_Show(kRoot, 1.0f);
  Name(w)[kFilterNameBytes - 1] = 0;
  tvObj_SetText(kField, Name(w), 0);
  for (const TextRow& t : kTexts) stateblock::Text(t.object, t.text);
  const int32_t kind = w[kFilterPlaceKind];
  const bool place = kind == kRegion || kind == kLocation;
  // Without a place this call gets object 0 and id 0, and the line after it then writes the "any
  // place" text. That order matters, since both write to the same label. The last argument tells a
  // location (1) from a region (0).
  ShowClanPlace(kPlaceLabel, place ? kFlag : 0, place ? w[kFilterPlaceId] : 0, kind == kLocation ? 1 : 0);
  if (!place) stateblock::Text(kPlaceLabel, kAnyPlaceText);
  tvObj_Show(kFlagHolder, place ? 1.0f : 0.0f);
  ShowDivisions(w);
}

void CloseEntry(int32_t* w) {
  if (w[kFilterEditing] == 0) return;
  w[kFilterEditing] = 0;
  Plat_CloseKeyboard();
  Plat_CloseTextEntry();
}

// One update of the name field. While idle it waits for a tap on the field and opens the native
// entry; while editing it copies the typed text into the record and looks for a reason to stop. It
// returns right after opening, so the first read comes in the next update.
void RunEntry(int32_t* w) {
  if (w[kFilterEditing] == 0) {
    UpdateTextEntryCaret(kField, 1, 0);
    if (!w[kFieldPressed]) return;
    w[kFilterEditing] = 1;
    ClearTextEntryChanged();
    // A missing limit leaves the record's whole length.
    const float setting = tvSetting(kMaxNameSetting);
    // The setting counts only from 1 up to just below kFilterNameBytes, and its fraction is
    // dropped: 20.5 gives 20. Zero, a larger value or a NaN falls back to the record's length less
    // the terminator.
    const int32_t most = setting >= 1.0f && setting < kFilterNameBytes ? static_cast<int32_t>(setting) : kFilterNameBytes - 1;
    Plat_OpenTextEntry(Name(w), most, kField, 0, 0, 14.0f, 48, tvGameText(kPromptText));
    return;
  }
  UpdateTextEntryCaret(kField, 0, 1);
  // Without an open window (a reopen still waiting) the read leaves the name as it is.
  char typed[kFilterNameBytes];
  std::memcpy(typed, Name(w), sizeof typed);
  const bool sent = Plat_ReadTextEntry(typed, sizeof typed) != 0;
  typed[kFilterNameBytes - 1] = 0;
  std::memcpy(Name(w), typed, kFilterNameBytes);
  tvObj_SetText(kField, Name(w), 0);
  // A touch that is down anywhere but on the field ends editing. Both the click and the area hit
  // are tested, so that the touch on the field itself does not close the entry it has just opened.
  const bool elsewhere = tvTouch.down != 0.0f && !w[kFieldPressed] && ButtonWord(kFieldButton, kBtnAreaHit) == 0;
  if (sent || elsewhere) CloseEntry(w);
  // A hidden keyboard ends editing; its window closes on exit.
  else if (Plat_IsKeyboardHidden()) w[kFilterEditing] = 0;
}

// Builds the body from the stored filter and resets the page start before the call, so that the
// results are paged from the beginning. The pop-up is lowered at the end whether or not a call
// went out.
void Send() {
  const std::string body = SearchBody(ReadFilter());
  tvClanScreens.searchTotal = 0;  // the page start the search screen pages from
  stateblock::SetWord(cs::kClanSearchResults, kAdvancedFilters, 1);
  // The body goes in as an argument of "%s", not as the format, because a typed name may contain a
  // percent sign.
  if (SetCallData("%s", body.c_str())) {
    const int32_t call = SendServiceCall("Clan", "Search", 1, 1);
    if (call > 0 && AddClanListCall(call, kClanSearch)) ClanLists()->countdowns[kClanSearch] = kSearchWait;
  }
  LowerScreenTransitionCounts(cs::kPopupHost, 1);
}

// Order matters here. Pending flags are used up first, clicks then change the record, an edit is
// closed before a search is sent, and RunEntry comes last so that it sees the field click and any
// closing from this same update.
void Update(int32_t* w) {
  if (w[kResetFlag] != 0 || w[kPlaceChanged] != 0) Refresh(w);
  w[kFieldPressed] = stateblock::Clicked(kFieldButton) ? 1 : 0;
  bool endEditing = false;
  // Each switch is read without stopping at the first hit; a press on one of them ends name
  // editing.
  for (int32_t s : kSwitches) endEditing |= ButtonWord(s, kBtnPressed) != 0;
  const float wait = SearchWait();
  SetButtonWord(kSearch, kBtnDisabled, wait > 0 ? 1 : 0);
  if (stateblock::Clicked(kClose)) LowerScreenTransitionCounts(cs::kPopupHost, 1);
  if (stateblock::Clicked(kPlaceButton)) {
    endEditing = true;
    stateblock::RequestPopup(cs::kRegionPicker);
  }
  const int32_t now = GetServerTime();
  for (const auto& [button, step] : {std::pair{kDivisionBack, -1}, std::pair{kDivisionForward, 1}}) {
    if (!stateblock::Clicked(button)) continue;
    endEditing = true;
    w[kFilterDivision] = StepClanDivision(w[kFilterDivision], step, now);
    ShowDivisions(w);
  }
  for (const auto& [button, step] : {std::pair{kMinimumBack, -1}, std::pair{kMinimumForward, 1}}) {
    if (!stateblock::Clicked(button)) continue;
    endEditing = true;
    w[kMinimumDivision] = StepMinimumDivision(w[kMinimumDivision], step);
    ShowDivisions(w);
  }
  if (stateblock::Clicked(kReset)) {
    endEditing = true;
    // Refresh has already run in this update, so the reset takes effect at the start of the next
    // one.
    w[kResetFlag] = 1;
  }
  const bool search = stateblock::Clicked(kSearch);
  // A click on Search ends editing even during the wait; only the sending is held back. The name
  // needs no last read here, since RunEntry copies it into the record on each update while
  // editing.
  if (endEditing || search) CloseEntry(w);
  if (search && !(wait > 0)) Send();
  RunEntry(w);
}

void RunFilter(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kFilterWords);
  if (HandlerPhase == kPhaseCreate || !w) return;
  if (HandlerPhase == kPhaseEnter) {
    // The region picker's panel becomes a child of the filter while the filter is open, and goes
    // back to the pop-up holder on exit.
    tvState_AttachToParent(cs::kPickerPanel, id);
    Refresh(w);
  } else if (HandlerPhase == kPhaseUpdate) {
    Update(w);
  } else if (HandlerPhase == kPhaseExit) {
    // This does not go through CloseEntry, which returns early when editing is already off. A
    // hidden keyboard clears that flag while leaving the entry window open, so the window has to
    // be closed here regardless.
    w[kFilterEditing] = 0;
    Plat_CloseKeyboard();
    Plat_CloseTextEntry();
    tvObj_Show(kRoot, 0.0f);
    tvState_AttachToParent(cs::kPickerPanel, cs::kPopupHolder);
  }
  tvState_RunChildren(id);
}

// A first visit shows the defaults: any place, division 1, qualified clans only.
void FilterDefaults(int32_t* w) {
  w[kFilterPlaceKind] = kAnyPlace;
  w[kFilterDivision] = 1;
  w[kMinimumDivision] = 1;
  // Leaves the rest of the defaults, the empty name and the three switches, to the first Refresh,
  // which sees this flag on entering.
  w[kResetFlag] = 1;
}

constexpr PanelRow kPanels[] = {
    {cs::kFilterPanel, cs::kPopupHost, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kPanelBody}, 0, 0, 0,
     PanelDim::kFirstChild, kPanelBody, {{kRoot, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr,
     kPanelWords},
};

}  // namespace

// Joins the members with commas and leaves out those not set. Name Lions, region 3, division 2 and
// qualified only give
// "Name":"Lions","Region":3,"DivisionId":2,"QualifiedClans":1,"Start":0,"TriggerTypeCode":2.
std::string SearchBody(const Filter& f) {
  std::string out;
  const auto member = [&out](const std::string& m) { out += (out.empty() ? "" : ",") + m; };
  if (!f.name.empty()) member("\"Name\":\"" + tvBackend_JsonEscaped(f.name.c_str()) + "\"");
  const auto regions = ClanRegionRows();
  const auto locations = ClanLocationRows();
  const auto has = [](auto rows, int32_t id) { return id >= 1 && id < static_cast<int32_t>(rows.size()); };
  std::string m;
  if (f.placeKind == kLocation && has(locations, f.placeId)) {
    // A location also sends the region its row belongs to. The two are built as one member, hence
    // the comma written into the second format.
    AppendInt(m, "\"Location\":%i", f.placeId);
    AppendInt(m, ",\"Region\":%i", locations[static_cast<size_t>(f.placeId)].region);
  } else if (f.placeKind == kRegion && has(regions, f.placeId)) {
    AppendInt(m, "\"Region\":%i", f.placeId);
  } else if (f.placeKind == kRegion || f.placeKind == kLocation) {
    tvLog_Printf("clan filter: place %d of kind %d is not in its table, any place searched", f.placeId, f.placeKind);
  }
  if (!m.empty()) member(m);
  const auto number = [&member](const char* format, int32_t value) {
    std::string s;
    AppendInt(s, format, value);
    member(s);
  };
  if (f.division != 0) number("\"DivisionId\":%i", f.division);
  if (f.includeFull) number("\"IncludeFullClans\":%i", 1);
  if (f.includeInviteOnly) number("\"IncludeInviteOnly\":%i", 1);
  if (f.qualified) number("\"QualifiedClans\":%i", 1);
  // Start is written whatever the filter holds, so the text is never empty here and the next line
  // can begin with its own comma.
  number("\"Start\":%i", 0);
  AppendInt(out, ",\"TriggerTypeCode\":%i", 2);
  return out;
}

// Tries at most n neighbours and wraps at both ends. With n = 5, a step back from 1 tries 5, then
// 4 if 5 is closed. The last try is the starting division itself. A number beyond the end, say 9
// stepped forward, comes back in at 1.
int32_t StepClanDivision(int32_t division, int32_t step, int32_t now) {
  const int32_t n = static_cast<int32_t>(ClanEnabledDivisions().size());
  if (n < 1) return division;
  int32_t d = division;
  for (int32_t i = 0; i < n; ++i) {
    d += step < 0 ? -1 : 1;
    if (d <= 0) d = n;
    else if (d > n) d = 1;
    if (DivisionOpen(d, now)) return d;
  }
  return division;  // nothing open in a whole cycle
}

// Wraps in the same way but tests no opening time: with n = 10, forward from 10 gives 1 and back
// from 1 gives 10. An empty table leaves the value as it was.
int32_t StepMinimumDivision(int32_t division, int32_t step) {
  const int32_t n = static_cast<int32_t>(tvDivisions.order.size());
  if (n < 1) return division;
  const int32_t d = division + (step < 0 ? -1 : 1);
  return d < 1 ? n : d > n ? 1 : d;
}

}  // namespace clanfilter

void ClanFilter_Decls(std::vector<HandlerDecl>& out) {
  out.push_back(tvHandler_Decl(clanscreens::kSearchFilter, clanfilter::RunFilter, clansearch::kFilterWords * 4,
                               clanfilter::FilterDefaults));
  if (!tvPanel_BuildDecls("clan search filter", clanfilter::kPanels, out))
    tvLog_Printf("clan: search filter panel refused");
}
