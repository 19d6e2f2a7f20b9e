// The gifting screen (1352 in its panel 1351): the connect prompt 1353, the received
// requests 1354 with their list 1356, the send tab 1359 with its friend picker 1361 and
// the invite tab 1364. The coin request calls are the shared operations of coinrequests.
#include "screens/inbox/gifting.h"
#include "screens/inbox/coinrequests.h"
#include "screens/inbox/inbox.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "engine/utf8.h"
#include "game/data/boxes.h"
#include "game/data/coinrequests.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/textcaret.h"
#include "game/data/user.h"
#include "game/match/matchwords.h"
#include "game/match/rewardburst.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/check.h"
#include "gui/cliplist.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/query.h"
#include "gui/ids.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/purchases.h"
#include "render/profilepic.h"
#include "scripts/templates/templates.h"
#include "scripts/templates/tplforms.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace gifting {
namespace {
using namespace coinrequests;
using stateblock::Clicked;

// Caps what one build of the received list can hold, with social rewards filled in first. With
// 3000 valid rewards there is room for 1096 requests, and the rest stay unlisted until a later
// build.
constexpr int32_t kMaxItems = 4096;
constexpr int32_t kSearchMaxChars = 30;
constexpr int32_t kTopBarObjects[] = {27784, 27791, 27806, 27823};
constexpr int32_t kDebugTopBarObject = 27816, kDebugTopBarGlobal = 183;
constexpr int32_t kRequestBadgeReceived = 8548, kRequestBadgeSend = 8552, kInboxBadgeCount = 27891;
constexpr int32_t kTabButtons[] = {kHomeTabButton, kReceivedTabButton, kSendTabButton, kInviteTabButton};
constexpr int32_t kCoinCounterIcon = 27798, kRewardChainRoot = 2528;
constexpr int32_t kInviteAchievement = 35;
// First picture slots of the two lists. A row takes the base plus its item number modulo the pool
// size, so slots are reused as rows scroll instead of growing with the list.
constexpr int32_t kReceivedPictureCell = 40, kPickerPictureCell = 44;
constexpr uint32_t kPlaceholderColour = 0xFFA0A0A0u, kSearchColour = 0xFFFFFFFFu;
constexpr int32_t kHeartCurve = 63;
constexpr const char* kWhatsAppProbe = "whatsapp://send?text=test";
constexpr int32_t kConnectChestGlobal = 76;
constexpr size_t kMaxNameBytes = 160;
constexpr const char* kDefaultChest = "tex/cache/icons/boxes/chestWood.tga";

// What the lists show, rebuilt with their pools.
std::vector<ReceivedItem> g_received;
// g_pickerFriends holds friend indexes and g_pickerSelected holds one tick per entry at the same
// position. The two must be resized together, since cells, select-all and sending use one index
// for both.
std::vector<int32_t> g_pickerFriends;
std::vector<uint8_t> g_pickerSelected;
// g_search is the filter as typed, and g_listedSearch is the filter the picker was last built for.
// A difference between them is what makes RunPicker build again.
std::string g_search, g_listedSearch;

// Ids of 0 or less are ignored, so a row part that PartsOf did not find can be passed without a
// check.
void Show(int32_t id, bool on) {
  if (id > 0) tvObj_Show(id, on ? 1.0f : 0.0f);
}
void SetText(int32_t id, const char* text) { stateblock::SetTextIfText(id, text); }
int32_t GlobalInt(int32_t id) { return static_cast<int32_t>(stateblock::Global(id)); }
bool SocialSession() { return Plat_IsFacebookActive(nullptr) != 0; }
// Bounds the count by the array's capacity and gives 0 when there is no array. A count of 120 over
// a capacity of 100 yields 100, so loops over friends stay inside the records.
int32_t Friends() { return tvUser.friends ? std::clamp(tvUser.friendCount, 0, tvUser.friendCapacity) : 0; }
int32_t ReceivedRows() {
  return tvUser.receivedRequests ? std::clamp(tvUser.receivedRequestCount, 0, tvUser.receivedRequestCapacity) : 0;
}
const FriendRow* FriendAt(int32_t f) { return f >= 0 && f < Friends() ? &tvUser.friends[f] : nullptr; }
// Falls back to text 711 for an index out of range and for a friend with a missing or empty name,
// so rows can print the result directly.
const char* FriendName(int32_t f) {
  const FriendRow* r = FriendAt(f);
  return r && r->name && *r->name ? r->name : tvGameText(711);
}
void SetButtonDisabled(int32_t button, bool on) {
  if (int32_t* b = button > 0 ? tvButton_Words(button) : nullptr) b[kBtnDisabled] = on ? 1 : 0;
}
// Exactly one button matches when a tab passes its own id. Passing 0 matches none and clears the
// mark on all four, which the connect prompt uses.
void SelectTab(int32_t selected) {
  for (int32_t b : kTabButtons)
    if (int32_t* w = tvHandler_StateAtLeast(b, kButtonStateWords)) w[kBtnSelected] = b == selected ? 1 : 0;
}
void RefreshSocialFriends() {
  if (SocialSession()) Plat_LoadFacebookFriends(nullptr);
}
void SendPromptEvent(int32_t code, const char* description) {
  char data[256];
  snprintf(data, sizeof data, "{\"triggerTypeCode\":%i,\"triggerTypeDescription\":\"%s\"}", code, description);
  SendAnalyticsEvent(245, "desc", data);
}
// The connect pop-up and its event, with the code of the side asking.
void AskToConnect(bool send) {
  const char* description = "";
  const int32_t code = CoinTriggerCode(send, kTriggerPrompt, &description);
  stateblock::RequestPopup(kConnectPopup);
  SendPromptEvent(code, description);
}
// The cell is the picture slot to load into and the object is the image that shows it. An unknown
// friend, or one with no social id, gets the default picture and leaves the slot alone.
void ShowFriendPicture(int32_t cell, int32_t f, int32_t object) {
  const FriendRow* r = FriendAt(f);
  if (r && r->facebookId) LoadPlayerProfilePicture(cell, r->facebookId, object);
  else ShowDefaultProfilePicture(object);
}

// ---- The panel (1351) ----

void PanelHook(const PanelRow&, int32_t*, int32_t phase) {
  if (phase == kPhaseEnter) {
    char now[16];
    snprintf(now, sizeof now, "%i", GetServerTime());
    Plat_SetStoredString("MFSFlow", now);
    Plat_SetStoredString("MFSNotif", now);
  } else if (phase == kPhaseExit) {
    stateblock::SetWord(kScreen, kForcedReceivedWord, 0);
    stateblock::SetWord(kScreen, kInviteWord, 0);
  }
}

// ---- The screen (1352) ----

bool FirstScanRecorded(int32_t* w) {
  if (w[kFirstScanWord] == 0) {
    char scan[64];
    const char* stored = Plat_GetStoredString("firstScan", scan, sizeof scan);
    w[kFirstScanWord] = stored && strlen(stored) > 1 ? 2 : 1;
  }
  return w[kFirstScanWord] == 2;
}

// The order of the tests matters. Without a social session the connect prompt wins, unless the
// debug flag is set. A forced opening then beats the invite request. With a session and neither
// flag, a remembered kReceived leads to the send tab, while a remembered connect prompt leads to
// the received tab.
int32_t ChooseChild(const int32_t* w) {
  if (!SocialSession() && tvSettings.debugFlag == 0.0f) return kConnect;
  const int32_t remembered = w[kChildWord];
  if (remembered == kConnect || remembered <= 0 || w[kForcedReceivedWord]) return kReceived;
  return w[kInviteWord] ? kInvite : kSend;
}

// Sets up what the tabs share and then picks the first tab. The top bar's objects hidden here are
// shown again by ScreenExit, so a change to one list needs the same change in the other.
void ScreenEnter(int32_t* w) {
  if (w[kOpenReasonWord] < 0 || w[kOpenReasonWord] > 3) {
    tvLog_Printf("gifting: open reason %d taken as the menu's", w[kOpenReasonWord]);
    w[kOpenReasonWord] = 0;
  }
  Show(kRoot, true);
  RefreshSocialFriends();
  constexpr struct {
    int32_t object, text;
  } kTexts[] = {{7870, 301}, {7882, 308}, {7894, 405}, {7916, 406}, {7925, 407}};
  for (const auto& t : kTexts) stateblock::TextIfText(t.object, t.text);
  const char* description = "";
  const int32_t code = CoinTriggerCode(false, kTriggerEnter, &description);
  char data[320];
  snprintf(data, sizeof data,
           "{\"triggerTypeCode\":%i,\"triggerTypeDescription\":\"%s\",\"waitingRequests\":%i,\"hasCamera\":%s,"
           "\"hadFirstHandshake\":%s}",
           code, description, CountWaitingRequests(), Plat_HasCamera() ? "true" : "false",
           FirstScanRecorded(w) ? "false" : "true");
  SendAnalyticsEvent(244, "desc", data);
  Show(kBar, true);
  Show(kCorner, true);
  Show(kHubMarker, false);
  for (int32_t id : kTopBarObjects) Show(id, false);
  Show(kDebugTopBarObject, false);
  // The choice reads the remembered child from the same word it then overwrites. The switch is
  // requested with the stored value, so the word and the running child agree.
  w[kChildWord] = ChooseChild(w);
  tvState_RequestSwitch(kScreen, w[kChildWord]);
  tvClientData.giftHubVisited = GetServerTime();
}

void ScreenUpdate(int32_t* w) {
  auto* size = reinterpret_cast<ScreenSizeRecord*>(w + kScreenSizeWord);
  // The corner is placed again only when the screen size changes, in coordinates whose origin is
  // the middle of the screen. For a 1080 by 1920 screen with an inset of 60, it goes to x -540 and
  // y -900.
  if (tvGui_ScreenSizeChanged(size)) {
    float insets[4] = {};
    Plat_GetSafeAreaInsets(insets);
    tvObj_SetPosition(kCorner, -0.5f * size->width, insets[1] - 0.5f * size->height, 0.0f);
  }
  if (Clicked(kHubButton)) {
    Show(kHubMarker, true);
    Show(kBar, false);
    stateblock::RequestScreen(kGiftHub);
    // Leaves before the tab buttons are looked at, so one pass cannot ask for the gift hub and for
    // a tab as well.
    return;
  }
  if (Clicked(kHomeTabButton)) stateblock::RequestScreen(kHomeTab);
  if (Clicked(kReceivedTabButton)) stateblock::RequestScreen(kReceived);
  if (Clicked(kSendTabButton) || Clicked(kInviteTabButton)) {
    RefreshSocialFriends();
    // The button is read a second time to tell the two tabs apart, which relies on Clicked not
    // using up the click. RunEntry and RunSend rely on the same thing for the send button.
    stateblock::RequestScreen(Clicked(kSendTabButton) ? kSend : kInvite);
  }
}

// Undoes the changes ScreenEnter made to the top bar, then asks the server for both request lists
// again. The debug object comes back only with the debug flag set and global 183 non-zero.
void ScreenExit(int32_t* w) {
  for (int32_t id : kTopBarObjects) Show(id, true);
  if (tvSettings.debugFlag != 0.0f && GlobalInt(kDebugTopBarGlobal) != 0) Show(kDebugTopBarObject, true);
  Show(kRoot, false);
  SendCoinRequestCall("GetSent", kCoinGetSent);
  SendCoinRequestCall("GetReceived", kCoinGetReceived);
  w[kOpenReasonWord] = 0;
  Show(kHubMarker, true);
  // The inbox was seen until now, as the gift hub records it.
  tvClientData.giftHubVisited = GetServerTime();
  SaveClientData();
}

void RunScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kScreenWords);
  if (!w) return;
  if (HandlerPhase == kPhaseCreate) {
    // Gives the child word a valid tab before the first opening, and nothing else runs on create.
    // ChooseChild therefore sees kReceived as the remembered tab the first time.
    w[kChildWord] = kReceived;
    return;
  }
  if (HandlerPhase == kPhaseEnter) ScreenEnter(w);
  if (HandlerPhase == kPhaseUpdate) ScreenUpdate(w);
  if (HandlerPhase == kPhaseExit) ScreenExit(w);
  // The children run after the screen's own step, in enter, update and exit alike, so the open tab
  // finds the top bar and the child word already set for this phase.
  tvState_RunChildren(id);
}

// A tab remembers itself as the screen's child when it opens.
void RememberTab(int32_t tab) { stateblock::SetWord(kScreen, kChildWord, tab); }

// ---- Connect prompt (1353) ----

// The chest the connection earns: global 76's box, its type's icon or the wooden one.
void ShowChest() {
  const BoxTypeRow* type = tvBox_TypeOf(GlobalInt(kConnectChestGlobal));
  const char* icon = type ? tvStr_Text(&type->iconId) : nullptr;
  int32_t texture = icon && *icon ? tvTex_FindByName(icon) : -1;
  if (texture < 0) texture = tvTex_FindByName(kDefaultChest);
  if (texture >= 0) tvObj_SetImage(kChestImage, texture);
}

void RunConnect(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseEnter) {
    RememberTab(kConnect);
    Show(kConnectRoot, true);
    // No tab button is marked while the prompt is up, because it is not one of the four tabs.
    SelectTab(0);
    constexpr struct {
      int32_t object, text;
    } kTexts[] = {{8516, 712}, {8520, 782}, {8534, 721}, {8531, 300}, {8536, 1884}, {8547, 1883}};
    for (const auto& t : kTexts) stateblock::TextIfText(t.object, t.text);
    // An id shorter than four characters counts as no social id. Objects 8517 and 8535 are
    // alternatives, so exactly one of them is asked to show.
    const bool noSocialId = strlen(tvUser.facebookId) < 4;
    Show(8517, noSocialId);
    Show(8535, !noSocialId);
    ShowChest();
    const int32_t badge = tvObj_GetParent(kInboxBadgeCount);
    if (badge > 0) Show(badge, false);
  }
  if (HandlerPhase == kPhaseUpdate && (Clicked(kConnectButtonA) || Clicked(kConnectButtonB))) AskToConnect(false);
  if (HandlerPhase == kPhaseExit) Show(kConnectRoot, false);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
}

// ---- Received list (1356) ----

// A row's parts under its body (the row's first child), by kind in their order: a received
// row's texts are the name, status, button label and amount, its second image the picture;
// a picker cell's text is the name, its second and third images the picture and the tick;
// the first touch area is the button.
struct RowParts {
  int32_t images[3] = {}, texts[4] = {}, button = 0;
};
// Finds the parts by type and sibling order instead of by id, so rows copied from a sample work as
// well as the sample. Reordering the children in the layout changes which part is which. Parts not
// found stay 0, extra ones are ignored, and the guard stops the walk after 64 siblings.
RowParts PartsOf(int32_t row) {
  RowParts p;
  int32_t images = 0, texts = 0, guard = 64;
  const int32_t body = tvObj_GetFirstChild(row);
  for (int32_t c = body > 0 ? tvObj_GetFirstChild(body) : -1; c > 0 && guard-- > 0; c = tvObj_GetNextSibling(c)) {
    const GuiObject* o = tvGui_Object(c);
    if (!o) break;
    if (o->type == kObjImage && images < 3) p.images[images++] = c;
    if (o->type == kObjText && texts < 4) p.texts[texts++] = c;
    if (o->type == kObjTouch && !p.button) p.button = c;
  }
  return p;
}

int32_t* ListBlock(int32_t id) { return tvHandler_StateAtLeast(id, kListWords); }
// Describes the row pool kept inside the list's own block: the row ids, how many there are, and
// which words of a row's block hold its item and its dirty mark. The count is clamped because it
// is read back from shared state.
cliplist::Pool PoolOf(int32_t* list) {
  return {list + kPoolWord, std::clamp(list[kPoolCountWord], 0, cliplist::kMaxPoolRows), kRowItem, kRowDirty};
}
// The scroller's applied y falls as the list moves on, so it is negated: an applied -300 gives an
// offset of 300. A missing scroller or a value that is not finite gives 0, which keeps the
// first-row arithmetic valid.
float ScrollOffset(int32_t frame) {
  const ScrollState* s = tvScroll_OfPanel(frame);
  const float y = s ? s->applied[1] : 0.0f;
  return std::isfinite(y) ? -y : 0.0f;
}

// Rebuilds the items and the pool together. The rebuild word is cleared first, and the rows are
// marked dirty last, since a recycled row may now stand for another item and must be filled
// completely.
void BuildReceivedList(int32_t* list) {
  list[kRebuildWord] = 0;
  g_received.assign(kMaxItems, {});
  // The vector is opened to its largest size so that BuildReceivedItems can write through a plain
  // pointer, then cut to the number written.
  g_received.resize(static_cast<size_t>(BuildReceivedItems(g_received.data(), kMaxItems)));
  list[kItemCountWord] = static_cast<int32_t>(g_received.size());
  list[kPoolCountWord] = cliplist::CollectRows(kReceivedRows, list + kPoolWord, cliplist::kMaxPoolRows, kRowWords);
  cliplist::MarkDirty(PoolOf(list));
  if (g_received.empty()) {
    stateblock::TextIfText(kEmptyText, 674);
    stateblock::TextIfText(kNoteText, SocialSession() ? 299 : 300);
  } else {
    SetText(kEmptyText, "");
    stateblock::TextIfText(kNoteText, 298);
  }
}

// Carries a fact out of the row callback: a reward was accepted, so the list needs another build
// once the walk over the rows is over.
struct ReceivedContext {
  bool changed = false;
};

// Nothing on a reward row changes while it stays on one item, so it is written only when dirty.
// The amount field is emptied because the same row may have shown a request before, and the
// reward's amount is part of its name line.
void FillSocialRewardRow(const RowParts& p, int32_t f, bool dirty, int32_t cell) {
  if (!dirty) return;
  stateblock::TextIfText(p.texts[1], 301);
  stateblock::TextIfText(p.texts[2], 783);
  SetText(p.texts[0], SocialRewardLine(f).c_str());
  SetText(p.texts[3], "");
  ShowFriendPicture(cell, f, p.images[1]);
}

// The button state and the status are written on each pass, since an accept on its way or a
// cooldown changes them without making the row dirty. The name, amount and picture belong to the
// item and are written only when the row is dirty.
void FillRequestRow(const RowParts& p, int32_t row, bool dirty, int32_t cell) {
  const CoinRequestRow& r = tvUser.receivedRequests[row];
  int32_t until = 0;
  const bool cooling = CoinRequestCooling(row, &until);
  const bool waiting = CoinAcceptPending(r.requestId);
  SetButtonDisabled(p.button, cooling || waiting || r.requestStatus != 1);
  // An accept on its way shows as accepted; the request itself changes with the reply.
  const int32_t status = waiting ? 302 : (r.requestStatus == 1 ? 301 : (r.requestStatus == 2 ? 302 : 303));
  stateblock::TextIfText(p.texts[1], status);
  // The remaining time is floored at 0, so a cooldown that ended a moment ago never shows a
  // negative duration.
  if (cooling) SetText(p.texts[2], FormatDurationText(std::max(0, until - GetServerTime()), 2));
  else if (dirty) stateblock::TextIfText(p.texts[2], 783);
  if (!dirty) return;
  SetText(p.texts[0], FriendName(r.friendIndex));
  SetObjectTextNumberSuffix(CoinIconMarkup(), p.texts[3], r.amount);
  ShowFriendPicture(cell, r.friendIndex, p.images[1]);
}

void FillReceivedRow(void* context, const cliplist::Row& row) {
  auto& c = *static_cast<ReceivedContext*>(context);
  // A pooled row can carry an item number from before the list shrank, so it is checked against
  // the current items before use.
  if (row.item < 0 || row.item >= static_cast<int32_t>(g_received.size())) return;
  const ReceivedItem item = g_received[static_cast<size_t>(row.item)];
  const RowParts p = PartsOf(row.object);
  const int32_t cell = kReceivedPictureCell + row.item % kReceivedRowCount;
  // The index means different things by kind: a friend index for kind 1 and a row of the received
  // requests for kind 2. A request's row is checked again because the records can change after the
  // list was built.
  if (item.kind == 1) {
    FillSocialRewardRow(p, item.index, row.dirty, cell);
    if (p.button > 0 && Clicked(p.button) && AcceptSocialRewardOf(item.index) > 0) c.changed = true;
    return;
  }
  if (item.index < 0 || item.index >= ReceivedRows()) return;
  FillRequestRow(p, item.index, row.dirty, cell);
  // The conditions run in order: the click, then whether the request can still be accepted, and
  // only then the call. On success the button is disabled at once, without waiting for the next
  // pass, so a second tap does not send again.
  if (p.button > 0 && Clicked(p.button) && CoinRequestAcceptable(item.index) && AcceptAndReply(item.index, 1))
    SetButtonDisabled(p.button, true);
}

// The list is declared without a handler function, so the received tab runs it from here under the
// list's own id. Enter and the rebuild word build the list, while filling rows and reading their
// buttons happens only on update.
void RunReceivedList(int32_t phase) {
  HandlerScope scope(kReceivedList);
  int32_t* list = ListBlock(kReceivedList);
  if (!list) return;
  CoinRequestState* calls = reinterpret_cast<CoinRequestState*>(
      tvHandler_StateAtLeast(kCoinRequestRepliesId, sizeof(CoinRequestState) / 4));
  // A finished round of coin request calls changed the lists.
  if (calls && calls->screenRefresh[0]) {
    // The flag is taken down before the list is built, so replies that raise it later lead to
    // another build.
    calls->screenRefresh[0] = 0;
    list[kRebuildWord] = 1;
  }
  if (phase == kPhaseEnter || list[kRebuildWord]) BuildReceivedList(list);
  if (phase != kPhaseUpdate) return;
  const cliplist::Layout layout{0.0f, kReceivedPitch, 0.5f * tvPlace_Width(kListFrame), kReceivedTop, 1};
  // The offset is measured from the frame, so the first row's top is subtracted to get the
  // distance into the list. Pulling the list above its start would give a negative row, which the
  // lower bound turns into 0.
  const int32_t first = std::max(0, cliplist::FirstVisible(ScrollOffset(kListFrame) - kReceivedTop, kReceivedPitch, 1));
  ReceivedContext context;
  cliplist::Run(PoolOf(list), layout, first, list[kItemCountWord], FillReceivedRow, &context);
  // The build waits for the next pass because the walk that just ended was reading g_received, and
  // changing that vector inside the callback would shift items under the remaining rows.
  if (context.changed) list[kRebuildWord] = 1;
}

// ---- Received tab (1354) ----

bool SomethingToAccept() {
  for (int32_t row = 0; row < ReceivedRows(); ++row)
    if (CoinRequestAcceptable(row)) return true;
  return tvUser.receivedSocialRewards && tvUser.receivedSocialRewardCount > 0;
}

// The probe decides between the link and the no-network pop-up, and the link from the game text is
// opened only if LinkAllowed accepts it. The event goes out on both paths, with its label taken
// from the probe's answer.
void OpenWhatsApp() {
  const char* description = "";
  const int32_t code = CoinTriggerCode(false, kTriggerPrompt, &description);
  const bool can = Plat_CanOpenUrl(kWhatsAppProbe) != 0;
  if (can) {
    const char* url = tvGameText(804);
    if (LinkAllowed(url)) Plat_OpenUrl(url);
    else tvLog_Printf("gifting: the share link is not on the allowed list, not opened");
  } else {
    stateblock::RequestPopup(kNoNetworkPopup);
  }
  char data[320];
  snprintf(data, sizeof data,
           "{\"triggerTypeCode\":%i,\"triggerTypeDesc\":\"%s\",\"buttonLabel\":\"%s\",\"location\":\"%s\"}", code,
           description, can ? "WhatsApp" : "WhatsAppFail", description);
  SendAnalyticsEvent(256, "desc", data);
}

void FlyCredits() {
  auto* calls = reinterpret_cast<CoinRequestState*>(
      tvHandler_StateAtLeast(kCoinRequestRepliesId, sizeof(CoinRequestState) / 4));
  const int64_t change = CoinRequestCoinChange();
  if (!calls || change <= 0) return;
  // Both halves of the 64-bit change are zeroed before the coins fly, so one credit gives one
  // burst although this runs on each update pass.
  calls->coinChangeLow = calls->coinChangeHigh = 0;
  // Object positions count from the middle of the canvas and the burst's from its corner, hence
  // the added half. On a canvas 1000 wide, an object at x -200 gives 300.
  const float x = 0.5f * tvSettings.canvasWidth + tvPlace_X(kCoinObject);
  const float y = 0.5f * tvSettings.canvasHeight + tvPlace_Y(kCoinObject);
  // The burst takes a 32-bit amount, so a larger change is capped at INT32_MAX instead of wrapping
  // to a negative number.
  SpawnCoinBurst(x, y, 0.0f, kCoinCounterIcon, static_cast<int32_t>(std::min<int64_t>(change, INT32_MAX)), 0,
                 rewardid::kEffectsLayer, 0, kRewardChainRoot, 0);
}

// While nothing waits the heart beats: a slow swell and two pulses a 4 s cycle.
void BeatHeart(int32_t* w, bool waiting) {
  for (int32_t part : {kHeart, kHeartBeat, kPulseA, kPulseGlowA, kPulseB, kPulseGlowB}) Show(part, !waiting);
  if (waiting) return;
  float t = stateblock::F(w, kHeartClockWord) + MatchFrameTime();
  // The swell runs at 0.75 cycles a second, which is three whole cycles in 4 s, so its scale does
  // not jump when the clock wraps. It moves between 0.75 and 1.25. Changing the cycle length or
  // the rate alone would bring a jump.
  t = std::fmod(t, 4.0f);
  stateblock::SetF(w, kHeartClockWord, t);
  const float swell = 1.0f + 0.25f * std::sin(0.75f * 2.0f * std::numbers::pi_v<float> * t);
  tvObj_SetScale(kHeartBeat, swell, swell, 1.0f);
  constexpr struct {
    float start;
    int32_t ring, glow;
  } kPulses[] = {{0.5f, kPulseA, kPulseGlowA}, {0.625f, kPulseB, kPulseGlowB}};
  for (const auto& p : kPulses) {
    const float progress = (t - p.start) / 0.5f;
    // Each pulse lasts half a second: the first from 0.5 to 1.0 s, the second from 0.625 to 1.125
    // s. Outside its window the curve value is 0, which puts both parts back to scale 1. At a
    // curve value of 1 the ring reaches 1.2 and the glow 1.5.
    const float c = progress >= 0.0f && progress <= 1.0f ? tvObj_EvalAnim(kHeartCurve, progress) : 0.0f;
    tvObj_SetScale(p.ring, 1.0f + 0.2f * c, 1.0f + 0.2f * c, 1.0f);
    tvObj_SetScale(p.glow, 1.0f + 0.5f * c, 1.0f + 0.5f * c, 1.0f);
  }
}

// The list runs before the tab's own buttons and the heart, so the item count they go by is from
// this pass. Without that order the heart would still follow the old count on the pass after a
// build.
void RunReceived(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kReceivedWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    RememberTab(kReceived);
    Show(kPages, true);
    Show(kReceivedPage, true);
    Show(kWhatsAppButton, true);
    SelectTab(kReceivedTabButton);
    if (strlen(tvUser.facebookId) < 3) ShowDefaultProfilePicture(kUserPicture);
    else ShowProfilePictureSlot(0, kUserPicture);
    SetText(kUserName, tvStr_Text(&tvUser.name));
    constexpr struct {
      int32_t object, text;
    } kTexts[] = {{8466, 801}, {8490, 258}, {kReceivedTitle, 296}, {kHintText, 297}};
    for (const auto& t : kTexts) stateblock::TextIfText(t.object, t.text);
    Show(kHintText, false);
    // The badge sits 30 units further out while its tab is open, and the exit phase puts it back
    // at -760.
    tvPlace_SetY(kRequestBadgeReceived, -790.0f);
    stateblock::SetF(w, kHeartClockWord, 0.0f);
  }
  RunReceivedList(HandlerPhase);
  if (HandlerPhase == kPhaseUpdate) {
    if (Clicked(kWhatsAppButton)) OpenWhatsApp();
    if (Clicked(kReceivedInviteButton)) stateblock::RequestScreen(kInvite);
    if (Clicked(kCollectButton)) {
      // The collect button always leads somewhere. With something to accept it accepts everything
      // and asks for a new list on the next pass. With nothing, it opens the connect pop-up when
      // there is no session, or the invite tab when there is one.
      if (SomethingToAccept()) {
        AcceptAllCoinRequests();
        stateblock::SetWord(kReceivedList, kRebuildWord, 1);
      } else if (!SocialSession()) {
        AskToConnect(false);
      } else {
        stateblock::RequestScreen(kInvite);
      }
    }
    BeatHeart(w, stateblock::Word(kReceivedList, kItemCountWord) > 0);
    FlyCredits();
  }
  if (HandlerPhase == kPhaseExit) {
    Show(kPages, false);
    Show(kReceivedPage, false);
    tvPlace_SetY(kRequestBadgeReceived, -760.0f);
  }
  tvState_RunChildren(id);
}

// ---- Friend picker (1361) ----

bool AllSelected() {
  return std::all_of(g_pickerSelected.begin(), g_pickerSelected.end(), [](uint8_t s) { return s != 0; });
}

void BuildPicker(int32_t* list) {
  list[kRebuildWord] = 0;
  // Remembering the filter here is what stops RunPicker from building again on each pass.
  g_listedSearch = g_search;
  g_pickerFriends.assign(static_cast<size_t>(std::max(Friends(), 0)), 0);
  g_pickerFriends.resize(static_cast<size_t>(
      BuildPickerFriends(g_search.c_str(), g_pickerFriends.data(), static_cast<int32_t>(g_pickerFriends.size()))));
  // A build ticks all the friends it lists. Changing the search therefore drops earlier unticking,
  // and friends outside the filter are not part of a send.
  g_pickerSelected.assign(g_pickerFriends.size(), 1);
  list[kItemCountWord] = static_cast<int32_t>(g_pickerFriends.size());
  list[kAllSelectedWord] = 1;
  list[kPoolCountWord] = cliplist::CollectRows(kPickerRows, list + kPoolWord, cliplist::kMaxPoolRows, kRowWords);
  cliplist::MarkDirty(PoolOf(list));
  if (g_pickerFriends.empty() && !g_search.empty()) stateblock::TextIfText(kNoteText, 710);
  else if (!g_pickerFriends.empty()) stateblock::TextIfText(kNoteText, 308);
  else stateblock::TextIfText(kNoteText, SocialSession() ? 299 : 300);
}

struct PickerContext {
  bool toggled = false;
};

// A cell: the frame, the picture and the tick (images), the button, the name.
void FillPickerCell(void* context, const cliplist::Row& row) {
  auto& c = *static_cast<PickerContext*>(context);
  if (row.item < 0 || row.item >= static_cast<int32_t>(g_pickerFriends.size())) return;
  const size_t item = static_cast<size_t>(row.item);
  const RowParts p = PartsOf(row.object);
  // The click is handled before the tick is drawn, so the change shows in the same pass. The tick
  // is drawn on each pass because select-all changes it without making rows dirty.
  if (p.button > 0 && Clicked(p.button)) {
    g_pickerSelected[item] = g_pickerSelected[item] ? 0 : 1;
    c.toggled = true;
  }
  Show(p.images[2], g_pickerSelected[item] != 0);
  if (!row.dirty) return;
  SetText(p.texts[0], FriendName(g_pickerFriends[item]));
  ShowFriendPicture(kPickerPictureCell + row.item % kPickerCellCount, g_pickerFriends[item], p.images[1]);
}

void RunPicker(int32_t phase) {
  HandlerScope scope(kPicker);
  int32_t* list = ListBlock(kPicker);
  if (!list) return;
  // The filter is compared here, after RunEntry has taken the typed text, so the cells match the
  // field in the same pass.
  if (phase == kPhaseEnter || list[kRebuildWord] || g_search != g_listedSearch) BuildPicker(list);
  if (phase != kPhaseUpdate) return;
  if (Clicked(kSelectAllButton)) {
    // Works as a toggle: if all are ticked it clears them, otherwise it ticks the rest. With three
    // of five ticked, the first press gives five and the next gives none.
    const uint8_t on = AllSelected() ? 0 : 1;
    std::fill(g_pickerSelected.begin(), g_pickerSelected.end(), on);
  }
  const float half = 0.5f * tvPlace_Width(kPickerFrame);
  // Two columns around the middle of the frame. With a width of 600 and a pitch of 200, the first
  // stands at 200 and the second at 400.
  const cliplist::Layout layout{kPickerPitchX, kPickerPitchY, half - 0.5f * kPickerPitchX, kPickerTop, 2};
  const int32_t first =
      std::max(0, cliplist::FirstVisible(ScrollOffset(kPickerFrame) - kPickerTop, kPickerPitchY, 2));
  PickerContext context;
  cliplist::Run(PoolOf(list), layout, first, list[kItemCountWord], FillPickerCell, &context);
  list[kAllSelectedWord] = AllSelected() ? 1 : 0;
}

// ---- Send tab (1359) ----

void ShowSearch() {
  if (g_search.empty()) {
    stateblock::TextIfText(kSearchText, 305);
    tvObj_SetTextColour(kSearchText, kPlaceholderColour);
  } else {
    SetText(kSearchText, g_search.c_str());
    tvObj_SetTextColour(kSearchText, kSearchColour);
  }
}

// Does nothing when the entry is closed, so the exit phase can call it without asking. ShowSearch
// comes last, because an empty field must get its placeholder and grey colour back once the caret
// is gone.
void CloseEntry(int32_t* w) {
  if (!w[kEntryOpenWord]) return;
  w[kEntryOpenWord] = 0;
  Plat_CloseTextEntry();
  UpdateTextEntryCaret(kSearchText, 0, 0);
  ShowSearch();
}

// Two states: closed, where a tap on the field opens the entry and the typed text is first read on
// the next pass, and open, where each pass copies the typed text into the filter and the field.
void RunEntry(int32_t* w) {
  if (!w[kEntryOpenWord]) {
    if (Clicked(kSearchField)) {
      w[kEntryOpenWord] = 1;
      ClearTextEntryChanged();
      // The entry starts from the field's text: the search, never the placeholder.
      SetText(kSearchText, g_search.c_str());
      tvObj_SetTextColour(kSearchText, kSearchColour);
      Plat_OpenTextEntry(g_search.c_str(), kSearchMaxChars, kSearchText, 0, 0, 16.0f, 48, tvGameText(305));
    }
    return;
  }
  UpdateTextEntryCaret(kSearchText, 0, 1);
  // Room for 30 characters of up to four bytes each, 120 bytes in all, plus spare bytes for the
  // terminator, which is also set by hand below.
  char typed[4 * kSearchMaxChars + 4] = {};
  const bool sent = Plat_ReadTextEntry(typed, sizeof typed) != 0;
  typed[sizeof typed - 1] = 0;
  // The field's text as it stands, an emptied one included.
  g_search = typed;
  SetText(kSearchText, typed);
  // Pressing another button ends the entry but keeps what was typed, because g_search was already
  // updated above.
  const bool otherButton = Clicked(kSendButton) || Clicked(kSelectAllButton) || Clicked(kHubButton);
  if (sent || otherButton || Plat_IsKeyboardHidden()) CloseEntry(w);
}

// An empty picker turns the press into the next useful step: the invite tab with a session, the
// connect pop-up without one. Otherwise the ticked positions are turned back into friend indexes
// before the call.
void SendToSelected() {
  if (g_pickerFriends.empty()) {
    if (SocialSession()) stateblock::RequestScreen(kInvite);
    else AskToConnect(true);
    return;
  }
  std::vector<int32_t> chosen;
  for (size_t i = 0; i < g_pickerFriends.size(); ++i)
    if (g_pickerSelected[i]) chosen.push_back(g_pickerFriends[i]);
  SendCoinsToFriends(chosen.data(), static_cast<int32_t>(chosen.size()));
}

void RunSend(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kSendWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    RememberTab(kSend);
    for (int32_t o : {kPages, kSendPage, kSendPageB}) Show(o, true);
    SelectTab(kSendTabButton);
    stateblock::TextIfText(kHintText, 304);
    Show(kHintText, false);
    stateblock::TextIfText(kPickerNote, 307);
    g_search.clear();
    w[kEntryOpenWord] = 0;
    ShowSearch();
    tvPlace_SetY(kRequestBadgeSend, -790.0f);
  }
  if (HandlerPhase == kPhaseUpdate) RunEntry(w);
  // The picker runs between the text entry and the send button. It needs the new filter, and
  // SendToSelected needs the friends and ticks that match that filter.
  RunPicker(HandlerPhase);
  if (HandlerPhase == kPhaseUpdate && Clicked(kSendButton)) SendToSelected();
  if (HandlerPhase == kPhaseExit) {
    CloseEntry(w);
    for (int32_t o : {kPages, kSendPage, kSendPageB}) Show(o, false);
    tvPlace_SetY(kRequestBadgeSend, -760.0f);
  }
  tvState_RunChildren(id);
}

// ---- Invite tab (1364) ----

void Invite() {
  Plat_SendFacebookInvite(nullptr, tvGameText(405), tvGameText(2739));
  // SetCallData prepares the arguments that SendServiceCall then sends, so it has to succeed
  // first. The unlock is asked for only while the achievement's status is 1 or less, and a call id
  // is kept for polling only when it is positive.
  if (tvUser.achievements[kInviteAchievement].status <= 1 && SetCallData("\"Id\":%i", kInviteAchievement)) {
    const int32_t call = SendServiceCall("User", "UnlockAchievement", 1, 1);
    if (call > 0) tvUserPoll.callId = call;
  }
  char data[512];
  snprintf(data, sizeof data,
           "{\"requestTypeCode\":1,\"requestTypeDescription\":\"Invite\",\"fbRecipientCount\":%i,"
           "\"appRecipientCount\":0,\"fbRecipientUserIdList\":[],\"appRecipientUserIdList\":[],\"acceptAndSend\":false,"
           "\"triggerTypeCode\":%i,\"triggerTypeDescription\":\"%s\"}",
           0, 18, "FVFScreenInvite");
  SendAnalyticsEvent(kGiftEvent, "desc", data);
}

// Has no state of its own to fetch. The invite text is formatted on each enter, so a changed
// global 75 shows at the next opening.
void RunInvite(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseEnter) {
    RememberTab(kInvite);
    Show(kPages, true);
    Show(kInvitePage, true);
    SelectTab(kInviteTabButton);
    char text[512];
    tvStr_Format(std::span<char>(text), tvGameText(312), GlobalInt(75), CoinIconMarkup());
    SetText(kInviteText, text);
    stateblock::TextIfText(kNoteText, 299);
    Show(kHintText, false);
  }
  if (HandlerPhase == kPhaseUpdate && Clicked(kInviteButton)) Invite();
  if (HandlerPhase == kPhaseExit) {
    Show(kPages, false);
    Show(kInvitePage, false);
  }
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
}

// A fresh list block starts with the rebuild word set, so its first run builds the list and its
// pool.
void ListDefaults(int32_t* w) { w[kRebuildWord] = 1; }

constexpr PanelRow kPanels[] = {
    {kPanel, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kScaledB, kScaledA}, 0, 0, 0,
     PanelDim::kLayer0, kScaledB, {{kRoot, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, PanelHook, kPanelWords},
};

}  // namespace

std::string SocialRewardLine(int32_t friendIndex) {
  // A long name is cut on a whole character, so the reward stays on the row.
  const char* full = FriendName(friendIndex);
  // At most 160 bytes of the name are kept, and fewer when that limit falls inside a multi-byte
  // character. The line buffer adds 64 bytes for the amount, the icon markup and the terminator.
  const std::string cut(full, tvUtf8_WholePrefix(full, std::min(strlen(full), kMaxNameBytes)));
  char line[kMaxNameBytes + 64];
  snprintf(line, sizeof line, "%s - %i%s", cut.c_str(), GlobalInt(75), CoinIconMarkup());
  return line;
}

// Rewards come first, then requests with status 1. A reward whose friend index is out of range is
// left out, so a listed reward has a friend record at build time. Returns the number written,
// never more than the capacity.
int32_t BuildReceivedItems(ReceivedItem* items, int32_t capacity) {
  int32_t n = 0;
  const int32_t rewards =
      tvUser.receivedSocialRewards ? std::clamp(tvUser.receivedSocialRewardCount, 0, tvUser.receivedSocialRewardCapacity) : 0;
  for (int32_t i = 0; i < rewards && n < capacity; ++i) {
    const int32_t f = tvUser.receivedSocialRewards[i];
    if (FriendAt(f)) items[n++] = {1, f};
  }
  for (int32_t row = 0; row < ReceivedRows() && n < capacity; ++row)
    if (tvUser.receivedRequests[row].requestStatus == 1) items[n++] = {2, row};
  return n;
}

int32_t BuildPickerFriends(const char* search, int32_t* friends, int32_t capacity) {
  // Worked out in 64 bits and then clamped, so a large cooldown cannot overflow the 32-bit time
  // that CanAskFriendForCoins takes.
  const int32_t since = static_cast<int32_t>(
      std::clamp<int64_t>(int64_t{GetServerTime()} - GlobalInt(kSendCooldownGlobal), INT32_MIN, INT32_MAX));
  std::string needle = search ? search : "";
  // The lambda takes an unsigned char because tolower is undefined for negative values, which
  // bytes of non-ASCII text would be where char is signed.
  std::transform(needle.begin(), needle.end(), needle.begin(), [](unsigned char c) { return std::tolower(c); });
  int32_t n = 0;
  for (int32_t f = 0; f < Friends() && n < capacity; ++f) {
    if (!CanAskFriendForCoins(f, since)) continue;
    if (!needle.empty()) {
      // The search looks at the stored name and not at the fallback text that FriendName shows, so
      // a friend without a name is listed only while the search is empty.
      std::string name = tvUser.friends[f].name ? tvUser.friends[f].name : "";
      std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
      if (name.find(needle) == std::string::npos) continue;
    }
    friends[n++] = f;
  }
  return n;
}

// Accepts a link when its start equals one of the configured entries, ignoring case, and the host
// ends there too. An empty link, or one that matches no entry, is refused.
bool LinkAllowed(const char* url) {
  if (!url || !*url) return false;
  char list[1024];
  Plat_GetSetting("links.allowed_prefixes", list, sizeof list);
  const size_t length = strlen(url);
  // strtok_r cuts the list in place, which is fine on the local copy. Commas and spaces both
  // separate entries, and repeated ones give no empty entries.
  for (char* save = nullptr, *item = strtok_r(list, ", ", &save); item; item = strtok_r(nullptr, ", ", &save)) {
    const size_t n = strlen(item);
    // A "scheme://host" entry: the scheme and a host, nothing after the host.
    const char* host = strstr(item, "://");
    if (!host || host == item || !host[3] || strpbrk(host + 3, "/?#@")) continue;
    if (length < n || strncasecmp(url, item, n) != 0) continue;
    // The character after the match must end the host. Without this test an entry for example.com
    // would also accept example.com.other. A port or a user part after the host is refused as
    // well, since ':' and '@' are not in the list.
    if (url[n] == 0 || url[n] == '/' || url[n] == '?' || url[n] == '#') return true;
  }
  return false;
}

}  // namespace gifting

// Sizes are given in bytes, hence the factor 4 on the word counts. A handler id read through its
// block, or a button tested with Clicked, needs a declaration here when it is added to the screen.
void Gifting_Decls(std::vector<HandlerDecl>& out) {
  using namespace gifting;
  if (!tvPanel_BuildDecls("gifting panel", kPanels, out)) tvLog_Printf("gifting: panel refused");
  out.push_back({kScreen, RunScreen, nullptr, kScreenWords * 4});
  out.push_back({kConnect, RunConnect, nullptr, 12 * 4});
  out.push_back({kReceived, RunReceived, nullptr, kReceivedWords * 4});
  // Both lists have a block and defaults but no function. Their tabs run them directly, which
  // keeps the order of list and buttons in the tab's hands.
  out.push_back({kReceivedList, nullptr, nullptr, kListWords * 4, ListDefaults});
  out.push_back({kSend, RunSend, nullptr, kSendWords * 4});
  out.push_back({kPicker, nullptr, nullptr, kListWords * 4, ListDefaults});
  out.push_back({kInvite, RunInvite, nullptr, 12 * 4});
  // The buttons the screen reads; the root takes the panel's input block.
  out.push_back({kRoot, nullptr, nullptr, kButtonStateWords * 4});
  for (int32_t b : {kHubButton, kHomeTabButton, kReceivedTabButton, kSendTabButton, kInviteTabButton, kInviteButton,
                    kSendButton, kSelectAllButton, kSearchField, kWhatsAppButton, kCollectButton, kReceivedInviteButton,
                    kConnectButtonA, kConnectButtonB})
    out.push_back({b, tvTpl_Button, &tplform::kPush, kButtonStateWords * 4});
  // The sample's row pools: each row's block, and the buttons in them.
  for (int32_t r = 0; r < kReceivedRowCount; ++r) {
    const int32_t row = kReceivedRowFirst + r * kReceivedRowStride;
    out.push_back({row, nullptr, nullptr, kRowWords * 4});
    // The button's place in a row is fixed here as an offset from the row's id, 4 for a received
    // row and 5 for a picker cell. It has to agree with the touch area PartsOf finds, or Clicked
    // would read a button with no handler.
    out.push_back({row + 4, tvTpl_Button, &tplform::kPush, kButtonStateWords * 4});
  }
  for (int32_t c = 0; c < kPickerCellCount; ++c) {
    const int32_t cell = kPickerCellFirst + c * kPickerCellStride;
    out.push_back({cell, nullptr, nullptr, kRowWords * 4});
    out.push_back({cell + 5, tvTpl_Button, &tplform::kPush, kButtonStateWords * 4});
  }
}
