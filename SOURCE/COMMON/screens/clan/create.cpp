// The create clan screen (1637): a player without a clan composes a name, a description, a
// place, join rules and a badge look, and founds the clan for Settings 52 gems. The block
// is the new-clan form that the editing pop-ups fill in.
#include "screens/clan/create.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "screens/clan/clanforms.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/search.h"

#include <cmath>
#include <cstring>
#include <span>

namespace clancreate {
namespace {
namespace cs = clanscreens;

constexpr uint32_t kPlaceholderColour = 0xB40F2D3Bu;  // alpha 180, red 15, green 45, blue 59
constexpr int32_t kAnalyticsEvent = 286, kAnyPlaceText = 2187, kFallbackRegion = 4;
constexpr int32_t kLanguageWithAltLayout = 9;
constexpr uint8_t kAltLayout = 2;
constexpr int32_t kCheaperPrototype = 220, kDearerPrototype = 227;
constexpr int32_t kAlertTitle = 290, kAlertOk = 265;
constexpr const char* kNameTakenText = "Clan with name ";

struct TextRow {
  int32_t object, text;
};
constexpr TextRow kFixedTexts[] = {{22736, 2270}, {22745, 2271}, {22757, 2263}, {22775, 2272}, {22755, 2489},
                                   {22766, 310},  {22787, 2266}, {22790, 2274}, {22810, 2374}};
constexpr int32_t kJoinTypeTexts[] = {2274, 2275, 2276};  // join types 1-3

NewClanForm* Form() { return NewClanFormBlock(); }

bool Empty(const char* text) { return text[0] == 0; }

// A pop-up counts as open from its entry to its exit; an id without a state is closed.
bool Open(int32_t state) {
  if (!tvHandler_StateAtLeast(state, sizeof(StateRecord) / sizeof(int32_t))) return false;
  const StateRecord* r = tvState_Record(state);
  return r && r->active != 0;
}

void SetPlaceholder(int32_t object, int32_t text) {
  stateblock::Text(object, text);
  tvObj_SetTextColour(object, kPlaceholderColour);
}

// A uniform entry of a ClanIcons list; 0 when the list is empty.
int32_t RandomEntry(std::span<const int32_t> ids) {
  if (ids.empty()) return 0;
  const int32_t at = tvCalc_RandomInt(static_cast<int32_t>(ids.size()));
  return ids[static_cast<size_t>(at >= 0 && at < static_cast<int32_t>(ids.size()) ? at : 0)];
}

// The Divisions table's rows are 1 up to the last id; the first row when there is none.
int32_t LastLevel() { return tvDivisions.divisions.count > 1 ? tvDivisions.divisions.count - 1 : 1; }

void ShowLevel(int32_t level) {
  const DivisionRow* row = level >= 1 ? tvDivisions.divisions.Get(level) : nullptr;
  if (row && row->name >= 1) stateblock::Text(22813, row->name);
  else tvObj_SetText(22813, "", 0);
}

void ShowJoinType(int32_t joinType) {
  if (joinType >= 1 && joinType <= 3) stateblock::Text(22790, kJoinTypeTexts[joinType - 1]);
}

bool ValidRow(auto rows, int32_t id) { return id >= 1 && id < static_cast<int32_t>(rows.size()); }

void ShowCounter(const NewClanForm& f) {
  char text[48];
  tvStr_Format(std::span<char>(text), "%i/%i", tvStr_CountChars(f.description), tvSettingInt(64));
  tvObj_SetText(22783, text, 0);
}

void SetAltLayout(int32_t object, uint8_t value) {
  GuiObject* o = tvGui_Object(object);
  if (!o || o->type != kObjText) return;
  uint8_t* r = tvGui_Bytes(o);
  if (r[objfield::kTextWrapMode] == value) return;
  r[objfield::kTextWrapMode] = value;
  o->flags |= kObjChanged;
}

void ShowPlace(NewClanForm& f) {
  const auto regions = ClanRegionRows();
  const auto locations = ClanLocationRows();
  if (f.placeKind == 0 || f.placeKind == 1) clansearch::ShowClanPlace(22769, 0, f.place, f.placeKind);
  else stateblock::Text(22769, kAnyPlaceText);
  if (f.placeKind == 0 && ValidRow(regions, f.place)) {
    clansearch::ShowClanPlace(0, 22772, f.place, 0);
  } else if (f.placeKind == 1) {
    clansearch::ShowClanPlace(0, 22772, f.place, 1);
  } else if (ValidRow(locations, f.place)) {
    f.placeKind = 1;
    clansearch::ShowClanPlace(0, 22772, f.place, 1);
  } else {
    clansearch::ShowClanPlace(0, 22772, kFallbackRegion, 0);
  }
}

void Layout(NewClanForm& f) {
  if (f.reset) {
    f.reset = 0;
    std::memset(f.name, 0, sizeof f.name);
    std::memset(f.description, 0, sizeof f.description);
    for (int32_t text : {22741, 22780}) {
      tvObj_SetText(text, "", 0);
      tvObj_SetTextColour(text, kPlaceholderColour);
    }
    f.foreground = RandomEntry(ClanIconComponents(2));
    f.background = RandomEntry(ClanIconComponents(1));
    f.backgroundColour = RandomEntry(ClanIconComponents(4));
    f.foregroundColour = RandomEntry(ClanIconComponents(3));
    f.stroke = tvCalc_RandomInt(3);
    f.place = 4;
    f.placeKind = 0;
    f.joinType = 1;
    f.minimumLevel = 1;
  }
  f.refresh = 0;
  tvButton_SetSelectedExclusive(22716, 1);
  tvObj_Show(22732, 1.0f);
  if (f.minimumLevel == 0) {
    std::memset(f.name, 0, sizeof f.name);
    std::memset(f.description, 0, sizeof f.description);
  }
  for (const TextRow& t : kFixedTexts) stateblock::Text(t.object, t.text);
  SetAltLayout(22780, static_cast<int32_t>(tvStrLanguageIndex) == kLanguageWithAltLayout ? kAltLayout : 0);
  ShowJoinType(f.joinType);
  ShowLevel(f.minimumLevel);
  const int32_t price = ClanPrice();
  char text[256];
  const char* label = tvGameText(2373);
  tvStr_Format(std::span<char>(text), "%s %i%s", label ? label : "", price, GemIconMarkup());
  tvObj_SetText(22840, text, 0);
  tvObj_CopyTextColours(22840, tvUser.gems < price ? kDearerPrototype : kCheaperPrototype);
  const ClanLook look{tvUserClan.divisionId, f.background, f.foreground, f.foregroundColour, f.backgroundColour, f.stroke};
  ShowClanBadge(22746, &look, 1.0f, 0);
  ShowPlace(f);
  ShowCounter(f);
  SetPlaceholder(22743, 2627);
  SetPlaceholder(22782, 2628);
}

void Enter(NewClanForm& f) {
  SendAnalyticsEvent(kAnalyticsEvent, "desc", nullptr);
  f.requestPhase = 0;
  // A create reply that made the player a founder starts the next form afresh.
  if (tvClanScreens.created != 0) {
    tvClanScreens.created = 0;
    f.reset = 1;
  }
  Layout(f);
}

bool ClanCallOut() {
  const ClanReplyState* replies = ClanReplies();
  return !replies || replies->callId != 0;
}

// The clan area's root button: no input while the Create call is out.
void Hold(int32_t delta) {
  stateblock::AddWord(kClanRootButton, kBtnDisabled, delta);
  stateblock::AddWord(kClanRootButton, kBtnBlocked, delta);
}

// A refused Create: the poller shows a taken name itself; any other refusal (the wallet
// the server keeps, say) is shown with the server's text. The failure is taken, so that
// the next name check does not read it as its own.
void ReportRefusal() {
  ClanReplyState* st = ClanReplies();
  if (!st || st->failed == 0) return;
  st->failed = 0;
  const char* text = tvBackend.server.Error.message;
  if (!text[0] || tvStr_SafeFindNoCase(text, kNameTakenText)) return;
  const char* title = tvGameText(kAlertTitle);
  const char* ok = tvGameText(kAlertOk);
  Plat_ShowAlert(title ? title : "", text, ok ? ok : "", nullptr);
}

void PressCreate(NewClanForm& f) {
  const int32_t price = ClanPrice();
  if (Empty(f.name)) {
    stateblock::RequestPopup(cs::kFirstBox);  // 2042: a clan needs a name
    return;
  }
  if (tvUser.gems < price) {
    stateblock::RequestPopup(kNoGemsBox);
    return;
  }
  const std::optional<ClanSettingsRequest> request = CreateRequest(f);
  if (!request) return;
  if (SendClanCreate(*request, price) == 0) return;
  f.requestPhase = 1;
  Hold(1);
}

void Update(NewClanForm& f) {
  if (f.refresh) Layout(f);
  tvObj_Show(22743, Empty(f.name) && !Open(cs::kNameEditor) ? 1.0f : 0.0f);
  tvObj_Show(22782, Empty(f.description) && !Open(cs::kDescriptionEditor) ? 1.0f : 0.0f);
  if (f.requestPhase != 1) {
    if (stateblock::Clicked(22704)) {
      stateblock::RequestScreen(cs::kClanSearch);
    } else if (stateblock::Clicked(22738)) {
      stateblock::RequestPopup(cs::kNameEditor);
    } else if (stateblock::Clicked(22777)) {
      stateblock::RequestPopup(cs::kDescriptionEditor);
    } else if (stateblock::Clicked(22748)) {
      const int32_t look[] = {f.foreground, f.background, f.foregroundColour, f.backgroundColour, f.stroke};
      for (int32_t k = 0; k < 5; ++k) stateblock::SetWord(cs::kBadgeComposer, 10 + k, look[k]);
      stateblock::RequestPopup(cs::kBadgeComposer);
    } else if (stateblock::Clicked(22759)) {
      stateblock::RequestPopup(cs::kRegionPicker);
    } else if (stateblock::Clicked(22792) || stateblock::Clicked(22801)) {
      f.joinType = StepCyclic(f.joinType, stateblock::Clicked(22792) ? -1 : 1, 3);
      ShowJoinType(f.joinType);
    } else if (stateblock::Clicked(22815) || stateblock::Clicked(22824)) {
      f.minimumLevel = StepCyclic(f.minimumLevel, stateblock::Clicked(22815) ? -1 : 1, LastLevel());
      ShowLevel(f.minimumLevel);
    }
  }
  stateblock::SetWord(kCreateButton, kBtnBlocked, Empty(f.name) ? 1 : 0);
  if (stateblock::Clicked(kCreateButton) && !ClanCallOut() && f.requestPhase == 0) PressCreate(f);
  if (f.requestPhase == 1 && !ClanCallOut()) {
    if (tvUserClan.inClan) {
      // Founder's role, perks and the switch to the welcome reveal.
      AdoptCreatedClan();
      f.requestPhase = 2;
    } else {
      Hold(-1);
      f.requestPhase = 0;
      ReportRefusal();
    }
  }
}

void Exit(NewClanForm& f) {
  // A screen left with the call still out releases its hold too: the root button would
  // refuse input on every later visit.
  if (f.requestPhase == 1 || f.requestPhase == 2) Hold(-1);
  f.requestPhase = 0;
  tvObj_Show(22732, 0.0f);
  Plat_CloseKeyboard();
  Plat_CloseTextEntry();
  if (Empty(f.description)) SetPlaceholder(22780, 2628);
}

void RunCreateClan(int32_t id, const void*) {
  HandlerScope scope(id);
  NewClanForm* f = Form();
  if (HandlerPhase == kPhaseCreate || !f) return;
  // Texts of the block end within it whatever a pop-up wrote.
  f->name[kClanNameBytes - 1] = 0;
  f->description[kClanDescriptionBytes - 1] = 0;
  if (HandlerPhase == kPhaseEnter) Enter(*f);
  else if (HandlerPhase == kPhaseUpdate) Update(*f);
  else if (HandlerPhase == kPhaseExit) Exit(*f);
  tvState_RunChildren(id);
}

// The form starts fresh on first use.
void CreateDefaults(int32_t* block) {
  reinterpret_cast<NewClanForm*>(block + sizeof(StateRecord) / sizeof(int32_t))->reset = 1;
}

}  // namespace

int32_t StepCyclic(int32_t value, int32_t step, int32_t last) {
  if (last < 1) last = 1;
  if (step < 0) return value <= 1 || value > last ? last : value - 1;
  return value >= last || value < 1 ? 1 : value + 1;
}

int32_t ClanPrice() {
  const float v = tvSetting(52);
  if (!std::isfinite(v) || v <= 0.0f) return 0;
  return v >= 2147483520.0f ? INT32_MAX : static_cast<int32_t>(v);
}

std::optional<ClanSettingsRequest> CreateRequest(const NewClanForm& f) {
  ClanSettingsRequest r{};
  r.name = f.name;
  r.description = f.description;
  r.placeKind = f.placeKind;
  r.place = f.place;
  if (f.placeKind == 1) {
    const auto locations = ClanLocationRows();
    if (!ValidRow(locations, f.place)) {
      tvLog_Printf("clan create: location %d is not in its table, nothing sent", f.place);
      return std::nullopt;
    }
    r.region = locations[static_cast<size_t>(f.place)].region;
  } else if (f.placeKind != 0) {
    // The picker offers the creation screen regions and locations only.
    tvLog_Printf("clan create: place kind %d is neither region nor location, nothing sent", f.placeKind);
    return std::nullopt;
  }
  CopyClanFormLook(f, r);
  return r;
}

}  // namespace clancreate

void ClanCreate_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({clanscreens::kCreateClan, clancreate::RunCreateClan, nullptr,
                 static_cast<uint32_t>(sizeof(StateRecord) + sizeof(NewClanForm)), clancreate::CreateDefaults});
}
