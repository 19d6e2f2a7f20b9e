// The clan settings editor (2040) and its panel (2039): the player's clan's name,
// description, badge, place, join type and minimum level, each changed through its own
// pop-up or arrows; Save sends Clan/UpdateSettings, a new name costing gems.
#include "screens/clan/settings.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/numberformat.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/filter.h"
#include "screens/clan/search.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>

namespace clansettings {
namespace {
namespace cs = clanscreens;
using stateblock::Clicked;

// The state block is the common StateRecord header followed directly by the ClanSettingsForm, both
// counted in 32-bit words. Form() depends on this layout, so a field added to the form enlarges
// kBlockWords by itself.
constexpr uint32_t kHeaderWords = sizeof(StateRecord) / sizeof(int32_t);
constexpr uint32_t kBlockWords = kHeaderWords + sizeof(ClanSettingsForm) / sizeof(int32_t);
constexpr uint32_t kPlaceholderColour = 0xB40F2D3Bu;  // alpha 180, red 15, green 45, blue 59
constexpr int32_t kCostPrototype = 220, kCostLabel = 2273;
constexpr int32_t kJoinTexts[] = {2274, 2275, 2276};  // join types 1-3
constexpr int32_t kRightAlignedLanguage = 9;  // its descriptions are laid out from the right
constexpr float kBarSeconds = 0.25f, kBarHiddenY = -100.0f, kBarShownY = 64.0f, kBarX = -500.0f;
// Enter hangs these panels under the editor and Exit gives them back to the pop-up holder. Both
// walk this one list, so a panel added here is also returned.
constexpr int32_t kEditorPanels[] = {cs::kNameEditorPanel, cs::kDescriptionPanel, cs::kComposerPanel,
                                     cs::kPickerPanel};

struct Label {
  int32_t object, text;
};
constexpr Label kLabels[] = {{35470, 2269}, {35475, 2270}, {35486, 2271}, {35498, 2263}, {35516, 2272},
                             {35496, 2489}, {35507, 310},  {35528, 2266}, {35551, 2374}};

// Texts go only to text elements: an update pack decides what an id is.
void SetGameText(int32_t object, int32_t text) { stateblock::SetTextIfText(object, tvGameText(text)); }

// Converting a float that does not fit an int32_t is undefined, so NaN, infinities and anything
// from 2.0e9 up in size read as 0. Fractions are dropped: 49.9 gives 49.
int32_t SettingInt(int32_t id) {
  const float v = tvSetting(id);
  return std::isfinite(v) && std::fabs(v) < 2.0e9f ? static_cast<int32_t>(v) : 0;
}

ClanSettingsForm* Form(int32_t* w) { return reinterpret_cast<ClanSettingsForm*>(w + kHeaderWords); }

// Role 0 and roles past the table may not rename; the range test must come before the index into
// the rows.
bool CanRename() {
  const auto roles = ClanRoleRows();
  const int32_t role = tvUserClan.ownRole;
  return role >= 1 && role < static_cast<int32_t>(roles.size()) && roles[static_cast<size_t>(role)].clanName != 0;
}

// Missing reply state counts as pending, so Save holds back instead of sending a request while
// nothing can track it.
bool ActionPending() {
  const ClanReplyState* st = ClanReplies();
  return !st || st->callId != 0;
}

int32_t DivisionCount() { return static_cast<int32_t>(tvDivisions.order.size()); }

// The level inside 1 .. the Divisions' ordered count (left alone while there is none).
int32_t ClampLevel(int32_t level) {
  // std::clamp needs its low bound no higher than its high one, hence the early way out for an
  // empty list. With 20 divisions, level 25 becomes 20 and level 0 becomes 1.
  const int32_t n = DivisionCount();
  return n < 1 ? level : std::clamp(level, 1, n);
}

// An icon id that is a ClanIcons row stays as the clan has it (the badge draws any row);
// another takes the first of its component type's list (an empty list leaves it).
int32_t InRows(int32_t componentType, int32_t id) {
  const auto list = ClanIconComponents(componentType);
  if (list.empty() || (id >= 1 && id < ClanIconRowCount())) return id;
  return list.front();
}
// Returns -1 for an empty list, so callers can store the result without checking the list first.
int32_t FirstOf(int32_t componentType) {
  const auto list = ClanIconComponents(componentType);
  return list.empty() ? -1 : list.front();
}

void ShowCount(const ClanSettingsForm& f) {
  char text[64];
  std::snprintf(text, sizeof text, "%d/%d", tvStr_CountChars(f.description), SettingInt(kDescriptionSetting));
  stateblock::SetTextIfText(kDescriptionCount, text);
}

// The join type is loaded from the clan unchecked, so the range test here keeps the index inside
// kJoinTexts: type 2 shows 2275, type 7 shows text 0.
void ShowJoinType(const ClanSettingsForm& f) {
  SetGameText(kJoinText, f.joinType >= 1 && f.joinType <= 3 ? kJoinTexts[f.joinType - 1] : 0);
}
void ShowLevel(const ClanSettingsForm& f) {
  const DivisionRow* d = f.minimumLevel >= 1 ? tvDivisions.divisions.Get(f.minimumLevel) : nullptr;
  SetGameText(kLevelText, d ? d->name : 0);
}

void ShowPlaceholder(int32_t object) {
  SetGameText(object, object == kNamePlaceholder ? 2627 : 2628);
  tvObj_SetTextColour(object, kPlaceholderColour);
}

void Display(ClanSettingsForm& f) {
  tvObj_Show(kRoot, 1.0f);
  // A refresh of 0 means a fresh start: the form is loaded from the clan and the cost bar put
  // away. Any other value repaints the form as it stands, so Update, which calls this only with
  // refresh set, never discards unsaved edits.
  if (f.refresh == 0) {
    LoadClanSettings(f, tvUserClan);
    SetGameText(kCostText, kCostLabel);
    tvObj_CopyTextColours(kCostText, kCostPrototype);
    // The bar starts closed with its window.
    f.costBar = TimeWindow{};
    tvObj_Show(kCostShown, 0.0f);
    tvObj_SetPosY(kCostBar, kBarHiddenY);
  }
  // Cleared only after the test above has used it; left set, it would make Update repaint
  // everything each time.
  f.refresh = 0;
  stateblock::SetTextIfText(kGems, FormatNumberWithSeparators(tvUser.gems));
  const bool rename = CanRename();
  tvObj_Show(kNameGroup, rename ? 1.0f : 0.0f);
  tvObj_Show(kNameReadOnly, rename ? 0.0f : 1.0f);
  for (const Label& l : kLabels) SetGameText(l.object, l.text);
  clansearch::ShowClanPlace(kPlaceText, kPlaceFlag, f.place, f.placeKind == 1 ? 1 : 0);
  ShowJoinType(f);
  ShowLevel(f);
  stateblock::SetTextIfText(kNameText, f.name);
  stateblock::SetTextIfText(kNameReadOnlyText, f.name);
  ShowPlaceholder(kNamePlaceholder);
  ShowPlaceholder(kDescriptionPlaceholder);
  stateblock::SetTextIfText(kDescriptionText, f.description);
  // Only the horizontal alignment changes with the language. The vertical one is read from the
  // object and handed back, capped at 2.
  if (GuiObject* o = tvGui_Object(kDescriptionText); o && o->type == kObjText) {
    const bool right = static_cast<int32_t>(tvStrLanguageIndex) == kRightAlignedLanguage;
    tvObj_SetTextAlign(kDescriptionText, right ? 2u : 0u, std::min<uint32_t>(2u, tvGui_Bytes(o)[appearfield::kTextAlignV]));
  }
  // ClanLook is filled by position, background before foreground, while the composer's words run
  // foreground first. The two orders must not be mixed up.
  const ClanLook look{0, f.background, f.foreground, f.foregroundColour, f.backgroundColour, f.stroke};
  ShowClanBadge(kBadge, &look, 1.0f, 0);
  ShowCount(f);
  tvObj_SetPosX(kCostBar, kBarX);
}

// The composer starts from the form's look, in the order its words keep.
void OpenComposer(const ClanSettingsForm& f) {
  // The five values go into words 10 to 14 of the composer's block before the pop-up is requested,
  // so they are in place by the time it opens.
  const int32_t look[] = {f.foreground, f.background, f.foregroundColour, f.backgroundColour, f.stroke};
  for (int32_t i = 0; i < 5; ++i) stateblock::SetWord(cs::kBadgeComposer, kComposerLookWord + i, look[i]);
  stateblock::RequestPopup(cs::kBadgeComposer);
}

// The chain acts on one click per update at most, and closing wins over the rest.
void Controls(ClanSettingsForm& f) {
  if (Clicked(kClose)) {
    LowerScreenTransitionCounts(cs::kPopupHost, 1);
    // Clearing the flags here, ahead of the changed test and CostBar in the same update, lets the
    // cost bar start sliding away at once.
    f.nameChanged = f.descriptionChanged = 0;
    f.costBarTarget = 0.0f;
  } else if (Clicked(kNameButton)) {
    // The button shows only for a role that may rename; a role that may not asks nothing.
    if (CanRename()) stateblock::RequestPopup(cs::kNameEditor);
  } else if (Clicked(kDescriptionButton)) {
    stateblock::RequestPopup(cs::kDescriptionEditor);
  } else if (Clicked(kBadgeButton)) {
    OpenComposer(f);
  } else if (Clicked(kPlaceButton)) {
    stateblock::RequestPopup(cs::kRegionPicker);
  } else if (Clicked(kJoinForward) || Clicked(kJoinBack)) {
    f.joinType = StepJoinType(f.joinType, Clicked(kJoinForward) ? 1 : -1);
    ShowJoinType(f);
  } else if (Clicked(kLevelBack) || Clicked(kLevelForward)) {
    // The level is brought into the divisions' range before the step, so the step does not start
    // from a value the list lacks.
    f.minimumLevel = clanfilter::StepMinimumDivision(ClampLevel(f.minimumLevel), Clicked(kLevelBack) ? -1 : 1);
    ShowLevel(f);
  }
}

bool Editing(int32_t editor) { return stateblock::Word(editor, kEditorEditingWord) != 0; }

// The progress is kept in seconds, moving towards 0.25 while the name is changed and towards 0
// otherwise; a non-finite value restarts at 0. The window turns it into a share of the curve, and
// the bar's height follows: a curve value of 0.5 puts it at -100 + 0.5 x 164 = -18. At 0 the bar's
// object is hidden.
void CostBar(ClanSettingsForm& f) {
  f.costBarTarget = f.nameChanged ? 1.0f : 0.0f;
  const float progress = std::isfinite(f.costBarProgress) ? f.costBarProgress : 0.0f;
  f.costBarProgress = StepToward(progress, f.costBarTarget * kBarSeconds);
  if (tvTween_UpdateWindow(&f.costBar, f.costBarProgress, 0.0f, kBarSeconds)) {
    const float v = tvObj_EvalAnim(kPanelCurveFade, f.costBar.progress);
    tvObj_SetPosY(kCostBar, Lerp(v, kBarHiddenY, kBarShownY));
    tvObj_Show(kCostShown, v > 0.0f ? 1.0f : 0.0f);
  }
}

// Relies on Update having just refreshed the changed flag. A click is dropped while nothing
// differs or another clan action awaits its reply.
void Save(int32_t id, ClanSettingsForm& f) {
  if (!Clicked(kSave) || !f.changed || ActionPending()) return;
  // Only a new name costs anything. The gems are compared with the price here but not deducted.
  const int64_t cost = f.nameChanged ? SettingInt(kRenameCostSetting) : 0;
  if (f.nameChanged && tvUser.gems < cost) {
    // The box's panel must hang under this editor before its pop-up is requested; Exit moves it
    // back to the holder.
    tvState_AttachToParent(cs::kBoxPanel, id);
    stateblock::RequestPopup(kNotEnoughGemsBox);
    return;
  }
  // A return of 0 means nothing was sent. The form and its flags stay as they are, so the player
  // can press Save again.
  if (SendClanUpdateSettings(SettingsRequest(f)) == 0) tvLog_Printf("clan: settings not sent");
}

// The order matters: clicks change the form first, then the changed test sees the result, then the
// button, the bar and Save act on it within the same update.
void Update(int32_t id, ClanSettingsForm& f) {
  if (f.refresh != 0) Display(f);
  Controls(f);
  f.changed = SettingsChanged(f, tvUserClan) ? 1 : 0;
  if (int32_t* save = tvButton_Words(kSave)) save[kBtnDisabled] = f.changed ? 0 : 1;
  // Each placeholder stands in for its empty text while its editor is not open.
  tvObj_Show(kNamePlaceholder, f.name[0] == 0 && !Editing(cs::kNameEditor) ? 1.0f : 0.0f);
  tvObj_Show(kDescriptionPlaceholder, f.description[0] == 0 && !Editing(cs::kDescriptionEditor) ? 1.0f : 0.0f);
  CostBar(f);
  Save(id, f);
}

// Undoes what Enter and Save attached, whichever pop-ups were used, and closes any text input
// still open on the platform.
void Exit() {
  for (int32_t panel : kEditorPanels) tvState_AttachToParent(panel, cs::kPopupHolder);
  tvObj_Show(kRoot, 0.0f);
  Plat_CloseKeyboard();
  Plat_CloseTextEntry();
  stateblock::SetWord(kClanChatScreen, kChatEntryStateWord, 1);  // to be opened
  tvState_AttachToParent(cs::kBoxPanel, cs::kPopupHolder);
  tvObj_Show(kCostShown, 0.0f);
}

void RunClanSettings(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kBlockWords);
  // The create phase does no work, and without a block of the full size the form must not be
  // touched.
  if (HandlerPhase == kPhaseCreate || !w) return;
  ClanSettingsForm& f = *Form(w);
  // Texts read by the editors and sent to the server end inside their buffers.
  f.name[kClanNameBytes - 1] = 0;
  f.description[kClanDescriptionBytes - 1] = 0;
  if (HandlerPhase == kPhaseEnter) {
    for (int32_t panel : kEditorPanels) tvState_AttachToParent(panel, id);
    Display(f);
  } else if (HandlerPhase == kPhaseUpdate) {
    Update(id, f);
  } else if (HandlerPhase == kPhaseExit) {
    Exit();
  }
  // Children run last, so they see the form and the panels as this update left them.
  tvState_RunChildren(id);
}

constexpr PanelRow kPanels[] = {PopupScalePanel(cs::kClanSettingsPanel, kBody, kRoot)};

}  // namespace

// A step of 0 moves forward as 1 does. Stray values are normalised before stepping, so 7 stepped
// back counts as 1 and gives 3.
int32_t StepJoinType(int32_t joinType, int32_t step) {
  const int32_t t = joinType >= 1 && joinType <= 3 ? joinType : 1;
  if (step >= 0) return t == 3 ? 1 : t + 1;
  return t == 1 ? 3 : t - 1;
}

// The name and description are judged by their flags, not by comparing text; the other fields are
// compared by value. A value that loading moved into its table therefore counts as a change: level
// 25 loaded as 20 differs from the clan's.
bool SettingsChanged(const ClanSettingsForm& f, const UserClanInfo& c) {
  if (f.nameChanged || f.descriptionChanged || f.minimumLevel != c.minimumRequiredPlayerLevel ||
      f.background != c.bg || f.foreground != c.fg || f.backgroundColour != c.bgc || f.foregroundColour != c.fgc ||
      f.stroke != c.st)
    return true;
  if (f.joinType != c.joinType) return true;
  // For a location the ids decide. For a region, a clan that still has a location counts as
  // changed even when its region is the same one, because saving would drop the location.
  if (f.placeKind == 1) return f.place != c.location;
  return c.location > 0 || f.place != c.region;
}

ClanSettingsRequest SettingsRequest(const ClanSettingsForm& f) {
  ClanSettingsRequest r{};
  r.name = f.name;
  r.description = f.description;
  r.placeKind = f.placeKind == 1 ? 1 : 0;
  r.place = f.place;
  // The clan's region is the default; a location found in the table replaces it with the region
  // that location belongs to. Row 0 is not accepted as a location.
  r.region = tvUserClan.region;
  const auto locations = ClanLocationRows();
  if (r.placeKind == 1 && f.place >= 1 && f.place < static_cast<int32_t>(locations.size()))
    r.region = locations[static_cast<size_t>(f.place)].region;
  CopyClanFormLook(f, r);
  return r;
}

void LoadClanSettings(ClanSettingsForm& f, const UserClanInfo& c) {
  tvStr_SafeCopy(std::span<char>(f.name), tvStr_Text(&c.name));
  tvStr_SafeCopy(std::span<char>(f.description), tvStr_Text(&c.description));
  f.minimumLevel = c.minimumRequiredPlayerLevel;
  // A level below 1 is the sign of missing details, so this test must come before ClampLevel,
  // which would raise 0 to 1 and hide it.
  if (f.minimumLevel < 1) {
    // The clan's details never arrived: a placeholder text and the first of every list.
    tvStr_SafeCopy(std::span<char>(f.description), kMissingDetails);
    f.minimumLevel = 1;
    f.background = FirstOf(1);
    f.foreground = FirstOf(2);
    f.backgroundColour = FirstOf(4);
    f.foregroundColour = FirstOf(3);
    f.stroke = 0;
    f.place = 1;
    f.placeKind = 0;
    f.joinType = 1;
  } else {
    f.minimumLevel = ClampLevel(f.minimumLevel);
    // The component types do not follow the field order: 1 is the background, 2 the foreground, 3
    // the foreground colour and 4 the background colour.
    f.background = InRows(1, c.bg);
    f.foreground = InRows(2, c.fg);
    f.backgroundColour = InRows(4, c.bgc);
    f.foregroundColour = InRows(3, c.fgc);
    f.stroke = c.st;
    // Location 0 with region 12 loads as kind 0, place 12; location 7 with region 12 loads as kind
    // 1, place 7. A clan with neither keeps kind 1 and its own location value, so it does not
    // count as changed.
    const bool regionOnly = c.location <= 0 && c.region > 0;
    f.placeKind = regionOnly ? 0 : 1;
    f.place = regionOnly ? c.region : c.location;
    f.joinType = c.joinType;
  }
  // Flags of an earlier visit never carry a charge into this one.
  f.changed = f.nameChanged = f.descriptionChanged = 0;
  f.costBarTarget = f.costBarProgress = 0.0f;
}

}  // namespace clansettings

void ClanSettings_Decls(std::vector<HandlerDecl>& out) {
  using namespace clansettings;
  // The declaration takes the block's size in bytes, hence the factor of 4.
  out.push_back({cs::kClanSettings, RunClanSettings, nullptr, kBlockWords * 4});
  if (!tvPanel_BuildDecls("clan settings", kPanels, out)) tvLog_Printf("clan: settings panel refused");
}
