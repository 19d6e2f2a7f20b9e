// The language pop-up (1771 in its panel 1770) with its list (1774), which switches the
// game's language and restarts once the queued calls have gone out, and the settings
// toggles (1776 in its panel 1775): sound, clan invites, "dASR" and Game Center.
#include "screens/profile/language.h"
#include "screens/profile/profile.h"

#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/sys.h"
#include "game/data/achievements.h"
#include "game/data/stateblock.h"
#include "game/data/tournamentreminders.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/check.h"
#include "gui/cliplist.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "gui/style.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "net/backend/startup.h"
#include "screens/account/accountflow.h"
#include "screens/home/home.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace language {

// Null for an id the table does not hold; PopupUpdate relies on that to ignore a selection that is
// no language.
const LanguageEntry* LanguageById(int32_t id) {
  for (const LanguageEntry& l : kLanguages)
    if (l.id == id) return &l;
  return nullptr;
}

// Turns a language id into its row in the table. An unknown id gives row 0, so the list opens at
// its top.
int32_t ListPosition(int32_t id) {
  for (int32_t p = 0; p < kLanguageCount; ++p)
    if (kLanguages[p].id == id) return p;
  return 0;
}

// Scroll position that puts the current language's row in the middle of the view, limited to the
// scroll range: not past the end, then not above the top. The content height is at least the
// view's, so the lower limit is at most 0. The formula must stay the same as the one in BuildList,
// or the limits would differ from the real scroll range.
float InitialScroll(float view, int32_t currentPosition) {
  const float content = std::max(view, 2.0f * kTopMargin + kLanguageCount * kRowHeight);
  float position = view / 2.0f - kRowHeight / 2.0f - (kTopMargin + kRowHeight * static_cast<float>(currentPosition));
  position = std::max(position, -(content - view));
  return position > 0.0f ? 0.0f : position;
}

// The index is kept as a float; the cast makes it comparable with the whole-number ids of the
// table.
int32_t CurrentLanguage() { return static_cast<int32_t>(tvStrLanguageIndex); }

}  // namespace language

namespace languagestates {
namespace {
using namespace language;
using stateblock::Clicked;
using stateblock::Text;

constexpr int32_t kInputLock = 1734;
// Language pop-up objects.
constexpr int32_t kPopupRoot = 30118, kPopupBody = 30119, kTitle = 30129, kOkLabel = 30225, kClose = 30131,
                  kOk = 30218, kGroup = 29989;
constexpr int32_t kListFrame = 30139, kScrollPanel = 30143, kRowParent = 30144;
constexpr int32_t kPlainStyle = 132, kChosenStyle = 138;
constexpr float kRowButtonHeight = 130.0f;
// The language buttons of group 29989 and the language each stands for.
constexpr struct {
  int32_t button, language;
} kRadioValues[] = {{29991, 1},  {29999, 2},  {30007, 4},  {30015, 3},  {30023, 5},  {30031, 7},
                    {30039, 15}, {30047, 8},  {30055, 14}, {30063, 13}, {30071, 9},  {30079, 11},
                    {30087, 16}, {30095, 17}, {30103, 10}, {30111, 12}};

// 1771's block: the switched flag, then the engine clock (microseconds) of the switch.
enum PopupWord : int32_t { kSwitchedWord = 10, kSwitchedAtLow = 11, kSwitchedAtHigh = 12, kRestartedWord = 13, kPopupWords = 16 };
// 1774's block.
enum ListWord : int32_t {
  // The pool comes last because it takes one word for each possible row and so sets the block's
  // size.
  kSelectedWord = 7, kRowCountWord = 10, kHighlightedWord = 11, kRebuildWord = 12, kPoolCount = 13, kPoolAt = 14,
  kListWords = kPoolAt + cliplist::kMaxPoolRows
};
// A row object's own block: the item it shows and its dirty flag (cliplist's).
enum RowWord : int32_t { kRowItem = 0, kRowDirty = 1, kRowWords = 2 };

void Show(int32_t id, bool on) { tvObj_Show(id, on ? 1.0f : 0.0f); }
int32_t* ButtonOf(int32_t id) { return id > 0 ? tvHandler_StateAtLeast(id, kButtonStateWords) : nullptr; }
using accountflow::SetBlocked;
// A button without a state block counts as not selected.
bool Selected(int32_t button) {
  const int32_t* b = ButtonOf(button);
  return b && b[kBtnSelected] != 0;
}
void SetSelected(int32_t button, bool on) {
  if (int32_t* b = ButtonOf(button)) b[kBtnSelected] = on ? 1 : 0;
}

// ---- The list (1774) ----

int32_t* List() { return tvHandler_StateAtLeast(kLanguageList, kListWords); }
ScrollState* ListScroll() { return tvScroll_OfPanel(kScrollPanel); }
// A view of the row ids inside the list's own block, made anew for each use. The count is clamped
// so that it cannot reach beyond the words set aside for the pool.
cliplist::Pool PoolOf(int32_t* list) {
  return {list + kPoolAt, std::clamp(list[kPoolCount], 0, cliplist::kMaxPoolRows), kRowItem, kRowDirty};
}

// A row's parts under its body (the row's first child): the first touch area is its
// button, the first image its frame, the first text its label.
struct RowParts {
  int32_t button = 0, frame = 0, label = 0;
};
// Parts that are not found stay 0, which is why callers test each id before using it.
RowParts PartsOf(int32_t row) {
  RowParts p;
  const int32_t body = tvObj_GetFirstChild(row);
  int32_t guard = 64;
  // The guard stops after 64 children, so a broken sibling chain cannot hold up the pass.
  for (int32_t c = body > 0 ? tvObj_GetFirstChild(body) : -1; c > 0 && guard-- > 0; c = tvObj_GetNextSibling(c)) {
    const GuiObject* o = tvGui_Object(c);
    if (!o) break;
    if (o->type == kObjTouch && !p.button) p.button = c;
    if (o->type == kObjImage && !p.frame) p.frame = c;
    if (o->type == kObjText && !p.label) p.label = c;
  }
  return p;
}

void SetWrapByte(int32_t text, uint8_t value) {
  GuiObject* o = tvGui_Object(text);
  if (!o || o->type != kObjText) return;
  uint8_t* r = tvGui_Bytes(o);
  // Returning when the value is already right avoids marking the text as changed for nothing.
  if (r[objfield::kTextWrapMode] == value) return;
  r[objfield::kTextWrapMode] = value;
  o->flags |= kObjChanged;
}

// OK is blocked while the chosen language is the one in use, as there would be nothing to switch.
void BlockOkForSelection(const int32_t* list) { SetBlocked(kOk, list[kSelectedWord] == CurrentLanguage()); }

// Gets the list ready on entry or on request. It gathers row objects already under the parent and
// makes none itself. A choice left unconfirmed from an earlier visit is dropped, because the
// selection starts again at the current language.
void BuildList(int32_t* list) {
  list[kRebuildWord] = 0;
  list[kRowCountWord] = kLanguageCount;
  list[kPoolCount] = cliplist::CollectRows(kRowParent, list + kPoolAt, cliplist::kMaxPoolRows, kRowWords);
  // Needs the pool count stored just above, since PoolOf reads it. Marking the rows makes the next
  // update fill them all.
  cliplist::MarkDirty(PoolOf(list));
  list[kSelectedWord] = CurrentLanguage();
  // No frame has been coloured by a tap yet; FillRow colours the selected row itself when it fills
  // it.
  list[kHighlightedWord] = -1;
  BlockOkForSelection(list);
  const float view = std::max(0.0f, tvPlace_Height(kListFrame));
  if (ScrollState* s = ListScroll()) {
    // The view and content sizes are set before the scroll is started at the position worked out
    // from those same sizes.
    s->view[1] = view;
    s->content[1] = std::max(view, 2.0f * kTopMargin + kLanguageCount * kRowHeight);
    tvScroll_Init(s, 0.0f, InitialScroll(view, ListPosition(CurrentLanguage())), 0.0f);
  }
}

// Passed through the clip list to FillRow, which uses tapped to report back that the selection
// changed.
struct FillContext {
  int32_t* list;
  bool tapped;
};

// Handles a tap and, if the row is dirty, draws its language. The tap comes first because a row
// that has not changed can still be tapped.
void FillRow(void* context, const cliplist::Row& row) {
  FillContext& c = *static_cast<FillContext*>(context);
  if (row.item < 0 || row.item >= kLanguageCount) return;
  const LanguageEntry& l = kLanguages[row.item];
  const RowParts p = PartsOf(row.object);
  if (p.button > 0 && Clicked(p.button)) {
    // Returns the frame of the last tap to the plain style at once. The row coloured at opening is
    // not recorded here, as the word is then -1; the repaint that RunLanguageList asks for after a
    // tap clears that one.
    if (c.list[kHighlightedWord] > 0 && c.list[kHighlightedWord] != p.frame)
      tvObj_CopyImageColours(c.list[kHighlightedWord], kPlainStyle);
    if (p.frame > 0) tvObj_CopyImageColours(p.frame, kChosenStyle);
    c.list[kHighlightedWord] = p.frame;
    c.list[kSelectedWord] = l.id;
    BlockOkForSelection(c.list);
    c.tapped = true;
  }
  if (!row.dirty) return;
  if (p.label > 0) {
    Text(p.label, l.nameText);
    SetWrapByte(p.label, l.id == kRightToLeftLanguage ? 2 : 1);
  }
  if (p.button > 0) tvPlace_SetHeight(p.button, kRowButtonHeight);
  // The colour is decided by the selected language, not the row object. Row objects are reused
  // while scrolling, so one that was highlighted must be able to turn plain again.
  if (p.frame > 0) tvObj_CopyImageColours(p.frame, l.id == c.list[kSelectedWord] ? kChosenStyle : kPlainStyle);
}

// Entering only builds; rows are filled in updates. RunLanguagePopup calls this directly as well,
// so it finds its block by the fixed list id instead of the id it was given.
void RunLanguageList(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* list = List();
  if (!list || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter || list[kRebuildWord]) BuildList(list);
  if (HandlerPhase != kPhaseUpdate) return;
  float position = 0.0f;
  if (const ScrollState* s = ListScroll()) position = std::isfinite(s->applied[1]) ? s->applied[1] : 0.0f;
  // The last offset, half a row below the top margin, matches the row centres InitialScroll aims
  // at: row i lies at the margin plus i and a half rows.
  const cliplist::Layout layout{0.0f, kRowHeight, 0.0f, kTopMargin + kRowHeight / 2.0f, 1};
  FillContext context{list, false};
  const int32_t first = cliplist::FirstVisible(-position - kTopMargin, kRowHeight, 1);
  cliplist::Run(PoolOf(list), layout, first, kLanguageCount, FillRow, &context);
  // Done after the run, so all rows are repainted on the next pass with the new selection.
  if (context.tapped) cliplist::MarkDirty(PoolOf(list));
}

// ---- The language pop-up (1771) ----

int64_t SwitchedAt(const int32_t* w) {
  // Joins the two words into one 64-bit time. Each goes through uint32_t first, because a low word
  // with its top bit set would otherwise extend its sign over the high half: high 1 and low -1
  // must give 8589934591.
  return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(w[kSwitchedAtHigh])) << 32) |
                              static_cast<uint32_t>(w[kSwitchedAtLow]));
}
void SetSwitchedAt(int32_t* w, int64_t at) {
  w[kSwitchedAtLow] = static_cast<int32_t>(static_cast<uint32_t>(at));
  w[kSwitchedAtHigh] = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(at) >> 32));
}

// Goes through the notification kinds in inclusive ranges, 27 local ones in all. Kinds 41 to 47
// are left out of the table because they exist per tournament channel and are handled in the last
// loop: two channels make 14 calls.
void CancelReminders() {
  constexpr struct {
    int32_t first, last;
  } kLocalKinds[] = {{1, 3}, {11, 19}, {31, 40}, {48, 52}};
  for (const auto& k : kLocalKinds)
    for (int32_t kind = k.first; kind <= k.last; ++kind) ScheduleLocalNotification(kind, 1);
  UpdateTournamentCountdowns();
  // The channel count is capped at kMaxTournamentChannels, however many channels the tour data
  // holds.
  const int32_t channels = static_cast<int32_t>(std::min<size_t>(tvTours.channels.size(), kMaxTournamentChannels));
  for (int32_t channel = 0; channel < channels; ++channel)
    for (int32_t kind = 41; kind <= 47; ++kind) ScheduleTournamentNotification(kind, 1, channel);
}

// Makes the language current, stores it and starts the wait for the restart. It does not restart
// by itself: RestartWhenSent does that from the flag and time set at the end.
void SwitchLanguage(int32_t* w, const LanguageEntry& l) {
  // From here on CurrentLanguage gives the new id, so the same selection no longer counts as a
  // change.
  tvStrLanguageIndex = static_cast<float>(l.id);
  tvButton_SetGroupSelection(kGroup, l.id);
  // The downloaded data files are fetched again in the new language.
  Plat_SetStoredString("datafiles", "");
  tvStr_Assign(&tvClientData.Lang, l.code);
  // Must come before the batch is closed, so that the saved client data goes out with it and not
  // after the restart.
  SaveClientData();
  CloseCallBatch();
  Plat_SetStoredString("Lang", l.code);
  Plat_SetHelpPropertyString("Lang", l.code);
  CancelReminders();
  w[kSwitchedWord] = 1;
  // The waiting time counts from here, after the storing and cancelling above are done.
  SetSwitchedAt(w, tvSys_Clock());
}

// Restarts once the closed batches have gone out (the client data's update among them),
// or after kRestartWaitSeconds: batches that keep failing never hold the player.
void RestartWhenSent(int32_t* w) {
  // Does nothing before a switch, and nothing more once the restart has been asked for.
  if (!w[kSwitchedWord] || w[kRestartedWord]) return;
  const bool sent = tvBackend.server.NumMessages < 1;
  const int64_t waited = tvSys_Clock() - SwitchedAt(w);
  // The clock counts microseconds. The seconds are widened to 64 bits before multiplying, since a
  // 32-bit product would overflow from 2148 seconds on.
  if (!sent && waited < static_cast<int64_t>(kRestartWaitSeconds) * 1'000'000) return;
  if (!sent)
    tvLog_Printf("language: %d call batches still queued after %d s, restarting without them",
                 tvBackend.server.NumMessages, kRestartWaitSeconds);
  // Set before the call, so a further pass during the restart does not ask for it again.
  w[kRestartedWord] = 1;
  Startup_Restart();
}

// Sets the texts, tells each language button which id it stands for, and clears both flags so that
// a new visit can switch again.
void PopupEnter(int32_t* w) {
  Show(kPopupRoot, true);
  stateblock::TextIfText(kTitle, 42);
  stateblock::TextIfText(kOkLabel, 1682);
  for (const auto& r : kRadioValues)
    if (int32_t* b = ButtonOf(r.button)) b[kBtnRadioValue] = r.language;
  w[kSwitchedWord] = w[kRestartedWord] = 0;
}

// Close is looked at before OK, so a pass with both clicked only closes. The restart check runs on
// every update of the pop-up, whatever was clicked.
void PopupUpdate(int32_t* w) {
  if (Clicked(kClose)) {
    accountflow::Close(1);
  } else if (Clicked(kOk)) {
    const int32_t* list = List();
    const int32_t selected = list ? list[kSelectedWord] : -1;
    const LanguageEntry* l = LanguageById(selected);
    // The selection must be a known language other than the current one, and a switch already
    // under way is not started twice.
    if (selected >= 0 && l && selected != CurrentLanguage() && !w[kSwitchedWord]) SwitchLanguage(w, *l);
  }
  RestartWhenSent(w);
}

// Runs the list before the pop-up's own buttons, so that OK acts on a row tapped in the same pass.
// On leaving, the children run before the root is hidden.
void RunLanguagePopup(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(tvHandler_CurrentId(), kPopupWords);
  if (HandlerPhase == kPhaseCreate || !w) return;
  if (HandlerPhase == kPhaseEnter) PopupEnter(w);
  if (HandlerPhase == kPhaseEnter || HandlerPhase == kPhaseUpdate) RunLanguageList(kLanguageList, nullptr);
  if (HandlerPhase == kPhaseUpdate) PopupUpdate(w);
  tvState_RunChildren(tvHandler_CurrentId());
  if (HandlerPhase == kPhaseExit) Show(kPopupRoot, false);
}

// ---- The settings toggles (1776) ----

constexpr int32_t kTogglesRoot = 29726, kTogglesBody = 29727, kHeaderStack = 29730, kPanelBody = 29734;
constexpr int32_t kGameCenterRow = 29756, kGameCenterSwitch = 29757, kGameCenterIcon = 29765, kGameCenterText = 29766;
constexpr int32_t kSoundSwitch = 29740, kInvitesSwitch = 29777, kDasrSwitch = 29794, kTogglesClose = 29768;
enum TogglesWord : int32_t { kSoundAtEntry = 11, kInvitesAtEntry = 12, kTogglesWords = 16 };

// The flag means the opposite of the switch: 0 lets invites through.
bool CanReceiveInvites() { return tvUser.aibFlag == 0; }

// Places the first two children of the header by their heights. With a 80 high and b 60 high,
// halfA is 40, so a goes to 60 - 40 = 20 and b to 40 - 40 = 0. With fewer than two children
// nothing is moved.
void LayOutHeaderStack() {
  const int32_t a = tvObj_GetFirstChild(kHeaderStack);
  const int32_t b = a > 0 ? tvObj_GetNextSibling(a) : -1;
  if (a <= 0 || b <= 0) return;
  const float halfA = 0.5f * tvPlace_Height(a);
  tvPlace_SetWidth(b, tvPlace_Width(a));
  tvPlace_SetY(a, tvPlace_Height(b) - halfA);
  tvPlace_SetY(b, 40.0f - halfA);
}

void ShowTexture(int32_t object, const char* name) {
  const int32_t t = tvTex_FindByName(name);
  if (t >= 0) tvObj_SetImage(object, t);
  else tvLog_Printf("settings: texture %s not listed", name);
}

// Sets the switches from the stored settings and keeps the sound and invite values for TogglesExit
// to compare.
void TogglesEnter(int32_t* w) {
  Show(kTogglesRoot, true);
  stateblock::TextIfText(29738, 1823);
  stateblock::TextIfText(29792, 2370);
  stateblock::TextIfText(29809, 2678);
  const bool gameCenter = Plat_IsGameCenterAvailable() != 0;
  Show(kGameCenterRow, gameCenter);
  if (gameCenter) {
    const bool other = kFrontEndPlatformCode == 2;
    stateblock::TextIfText(kGameCenterText, other ? 760 : 759);
    ShowTexture(kGameCenterIcon, other ? "tex/cache/icons/playstoreicon.tga" : "tex/cache/icons/gamecenter128.tga");
    SetSelected(kGameCenterSwitch, Plat_IsGameCenterLoggedIn() != 0);
  }
  // The header and the panel both change by 100 with the row, so these two pairs have to be
  // altered together.
  tvPlace_SetY(kHeaderStack, gameCenter ? 410.0f : 310.0f);
  tvPlace_SetHeight(kPanelBody, gameCenter ? 429.0f : 329.0f);
  LayOutHeaderStack();
  SetSelected(kSoundSwitch, tvClientData.sfx != 0);
  SetSelected(kInvitesSwitch, CanReceiveInvites());
  // This switch is reversed: it is on when the stored value is 0. TogglesUpdate's test depends on
  // the same reversal.
  SetSelected(kDasrSwitch, tvClientData.dASR == 0);
  w[kSoundAtEntry] = tvClientData.sfx != 0;
  w[kInvitesAtEntry] = CanReceiveInvites();
}

// Sends each achievement with status 3 to the platform's service at 100 percent. Entries whose
// store id is two characters or shorter are passed over.
void ReportAchievements() {
  const bool other = kFrontEndPlatformCode == 2;
  const GameTable<AchievementRow>& table = tvAchievements.achievements;
  // Uses the smaller of the stated count and the rows really held. With 10 rows, ids 1 to 9 are
  // looked up; 0 and 10 are not.
  const int32_t rows = std::min<int32_t>(table.count, static_cast<int32_t>(table.rows.size()));
  for (const UserAchievementRow& a : tvUser.achievements) {
    if (a.status != 3) continue;
    // Rows are read by their id; an id the table does not hold is skipped.
    const AchievementRow* row = a.id >= 1 && a.id < rows ? table.Get(a.id) : nullptr;
    if (!row) continue;
    const char* storeId = tvStr_Text(other ? &row->googleId : &row->gcId);
    if (storeId && std::strlen(storeId) > 2) Plat_SubmitAchievement(storeId, 100.0f);
  }
}

// Handles at most one change per pass, since the tests form a single chain. Sound and dASR are
// found by comparing switch and setting, so a second change is picked up on the next pass.
void TogglesUpdate() {
  const bool signedIn = Plat_IsGameCenterLoggedIn() != 0;
  // Set from the real sign-in state each time, so a tap on this switch does not stay visible
  // unless the sign-in changes.
  SetSelected(kGameCenterSwitch, signedIn);
  if (Clicked(kTogglesClose)) {
    accountflow::Close(1);
  } else if (Selected(kSoundSwitch) != (tvClientData.sfx != 0)) {
    tvClientData.sfx = Selected(kSoundSwitch) ? 1 : 0;
    // Applies the new setting to the volume at once, without waiting for the saved data to be
    // read.
    tvSettings.volumeFactors[0] = tvClientData.sfx ? 1.0f : 0.0f;
    SaveClientData();
  } else if (Clicked(kInvitesSwitch)) {
    const bool blocked = !Selected(kInvitesSwitch);
    tvUser.aibFlag = blocked ? 1 : 0;
    // The call is sent only if its data could be set; the user's flag has already changed either
    // way.
    if (SetCallData("\"AreInvitesBlocked\":%s", blocked ? "true" : "false"))
      SendServiceCall("Clan", "SetInvitesBlocked", 1, 0);
  } else if (Selected(kDasrSwitch) == (tvClientData.dASR != 0)) {
    // Because the switch is reversed, equal values mean it was moved: on with a stored 1 turns the
    // setting to 0.
    tvClientData.dASR = tvClientData.dASR != 0 ? 0 : 1;
    SaveClientData();
  } else if (Clicked(kGameCenterSwitch)) {
    if (signedIn) {
      ReportAchievements();
      Plat_ShowAchievements();
    } else {
      Plat_GameCenterLogin();
    }
  }
}

// Reports only a net change since entering: sound switched off and on again sends nothing. The
// dASR switch is not part of the comparison.
void TogglesExit(const int32_t* w) {
  const bool sound = tvClientData.sfx != 0, invites = CanReceiveInvites();
  if (sound != (w[kSoundAtEntry] != 0) || invites != (w[kInvitesAtEntry] != 0)) {
    char data[96];
    // The longest result, with both values false, has 45 characters, well within the buffer. A
    // further field must still fit.
    tvStr_Format(std::span<char>(data), "{\"sfxOn\":%s,\"canReceiveClanInvites\":%s}", sound ? "true" : "false",
                 invites ? "true" : "false");
    SendAnalyticsEvent(299, "desc", data);
  }
  Show(kTogglesRoot, false);
}

// Children run before the exit work, so they still find the pop-up's root shown when it is
// closing.
void RunSettingsToggles(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(tvHandler_CurrentId(), kTogglesWords);
  if (HandlerPhase == kPhaseCreate || !w) return;
  if (HandlerPhase == kPhaseEnter) TogglesEnter(w);
  if (HandlerPhase == kPhaseUpdate) TogglesUpdate();
  tvState_RunChildren(tvHandler_CurrentId());
  if (HandlerPhase == kPhaseExit) TogglesExit(w);
}

constexpr PanelRow kPanels[] = {
    PopupScalePanel(kLanguagePanel, kPopupBody, kPopupRoot),
    PopupScalePanel(kSettingsTogglesPanel, kTogglesBody, kTogglesRoot),
};
const HandlerDecl kStates[] = {
    {kLanguagePopup, RunLanguagePopup, nullptr, kPopupWords * 4},
    {kLanguageList, RunLanguageList, nullptr, kListWords * 4},
    {kSettingsToggles, RunSettingsToggles, nullptr, kTogglesWords * 4},
};
}  // namespace
}  // namespace languagestates

// Registers the two panels and the three state handlers. If the panels are refused this is logged,
// and the handlers are added all the same.
void LanguageToggles_Decls(std::vector<HandlerDecl>& out) {
  if (!tvPanel_BuildDecls("language and toggles", languagestates::kPanels, out))
    tvLog_Printf("settings: language and toggles panels refused");
  out.insert(out.end(), std::begin(languagestates::kStates), std::end(languagestates::kStates));
}
