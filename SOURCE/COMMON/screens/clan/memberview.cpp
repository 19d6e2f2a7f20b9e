// The member view pop-up (2026) with its activity chart (2029), the statistics tab (2030)
// with its badge row (2032), and the panel both tabs share (2025).
#include "screens/clan/memberview.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/str.h"
#include "engine/trackedlist.h"
#include "game/data/badges.h"
#include "game/data/clanbadge.h"
#include "game/data/clantables.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/match/matchstates.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/cliplist.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objhelp.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "gui/style.h"
#include "gui/textcode.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "net/clan/clanmodel.h"
#include "render/profilepic.h"
#include "screens/clan/boxes.h"
#include "scripts/templates/templates.h"
#include "scripts/templates/tplforms.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/profile.h"
#include "screens/profile/badgelists.h"
#include "screens/profile/profile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace memberview {
namespace {
namespace sb = stateblock;
namespace cs = clanscreens;

// StatsEnter shows picture cell 49 without loading it. It counts on DisplayBlock having loaded
// that cell for the same member first.
constexpr int32_t kOnlineWindowGlobal = 47, kProfilePictureCell = 49;
constexpr uint32_t kMagenta = 0xFFFF00FFu, kGreen = 0xFF00FF00u, kDimMagenta = 0xFF800080u, kDimGreen = 0xFF008000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu, kLightYellow = 0xFFFFF000u;
constexpr const char* kOnlineTexture = "tex/cache/menu/friendsOnline.tga";
constexpr const char* kOfflineTexture = "tex/cache/menu/friendsOffline.tga";

struct TextRow {
  int32_t object, text;
};
constexpr TextRow kViewTexts[] = {{36426, 2285}, {36441, 2282}, {36453, 898}, {36951, 2630},
                                  {36961, 2302}, {36970, 2303}, {36979, 2304}, {36988, 2379}};
constexpr int32_t kNameText = 36470, kRoleText = 36472, kPicture = 36467, kOwnText = 36947, kPortrait = 36944,
                  kClanBadge = 36949, kPopIn = 36460, kMemberKey = 36950, kClanKey = 36946;
// Objects hidden while a member action (kClanRequestMemberAction) is pending. DisplayBlock sets
// them, so a change in the pending state shows after the next refresh of the view.
constexpr int32_t kShownWhileIdle[] = {36952, 36469, 36471, 36475};

// ---- Shared look-ups ----
int32_t* View() { return tvHandler_StateAtLeast(cs::kMemberView, kViewWords); }
// The block's strings live in place among its int32_t words, so the word index has to be the start
// of a DynString and the block has to reserve the whole string there.
DynString* Dyn(int32_t* w, int32_t word) { return reinterpret_cast<DynString*>(w + word); }
// Role ids index the role table directly and start at 1. Id 0, negative ids and ids past the table
// give null, which callers treat as a role without rights or title.
const ClanRoleRow* Role(int32_t id) {
  const auto rows = ClanRoleRows();
  return id >= 1 && id < static_cast<int32_t>(rows.size()) ? &rows[static_cast<size_t>(id)] : nullptr;
}
// The index is checked against the smaller of the stated count and the capacity of the list, so a
// count that runs ahead of the storage can't lead to a read past it. With a count of 50 and room
// for 30, index 30 gives null.
const OwnClanMemberRow* Detail(int32_t index) {
  const OwnClanMemberRow* rows = UserClanMembers();
  const int32_t held = rows ? ListCapacity<OwnClanMemberRow>(tvUserClan.memberDetails) : 0;
  return index >= 0 && index < std::min(tvUserClan.memberDetailCount, held) ? &rows[index] : nullptr;
}
const ClanMemberEntry* Entry(int32_t index) {
  const ClanModelState* m = ClanModel();
  const ClanMemberEntry* rows = ClanModelMembers();
  const int32_t held = m && rows ? ListCapacity<ClanMemberEntry>(m->members) : 0;
  return m && index >= 0 && index < std::min(m->memberCount, held) ? &rows[index] : nullptr;
}
// Without the clan lists the season is 0. SeasonsRequested then finds no season above 0, and the
// activity call goes out without a season list.
int32_t CurrentSeason() {
  const ClanListState* lists = ClanLists();
  return lists ? lists->season : 0;
}
// The global is a float. It is clamped to a range that fits an int32_t before the cast, because
// converting an out-of-range float is undefined; NaN and infinity become 0.
int32_t OnlineWindow() {
  const float v = sb::Global(kOnlineWindowGlobal);
  return std::isfinite(v) ? static_cast<int32_t>(std::clamp(v, -1.0e9f, 1.0e9f)) : 0;
}
bool IsPlayer(const char* userId) { return SameClanId(userId, Startup_UserId()); }
// Asking for at least word + 1 words keeps the write inside the button's block. A button whose
// state is missing or too small is left alone.
void ButtonWord(int32_t button, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(button, static_cast<uint32_t>(word) + 1)) b[word] = value;
}
// A null format gives an empty text. If formatting fails, the object keeps the text it had.
void Format(int32_t object, const char* format, int32_t value) {
  char text[256];
  if (tvStr_Format(std::span<char>(text), format ? format : "", value) >= 0) sb::SetTextIfText(object, text);
}

// User/GetProfile of a member for the profile poller; the badge row starts empty.
void RequestMemberProfile(const char* userId) {
  ViewedProfile* p = ViewedProfileState();
  // The call data is filled before the old call is touched, so a failure here leaves an earlier
  // request still running.
  if (!p || !SetCallData("\"Id\":\"%s\"", tvBackend_JsonEscaped(userId).c_str())) return;
  // The slot of an unfinished profile call is given back before its id is overwritten. Quick
  // browsing would otherwise leave slots that nothing refers to any more.
  if (p->callId > 0) ReleaseCallSlot(p->callId);
  p->callId = SendServiceCall("User", "GetProfile", 1, 1);
  p->badgeCount = 0;
}

// ---- The member view (2026) ----

// The member at the index: a detail, else a member-list entry; false when neither is there.
bool CopyMember(int32_t* w) {
  // Details are tried first because they carry the activity status and the last activity time. A
  // member-list entry has neither, so both stay 0, and Presence reads a last activity of 0 as
  // unknown. On false the words keep their former values.
  const int32_t index = w[kMemberIndexWord];
  const ClanMemberRow* m = nullptr;
  int32_t status = 0, lastActive = 0;
  if (const OwnClanMemberRow* d = Detail(index)) {
    m = &d->member;
    status = d->member.activityStatus;
    lastActive = d->lastActivityTime;
  } else {
    m = Entry(index);
  }
  if (!m) return false;
  tvStr_Assign(Dyn(w, kUserIdWord), tvStr_Text(&m->userId));
  tvStr_Assign(Dyn(w, kFacebookIdWord), tvStr_Text(&m->facebookId));
  tvStr_Assign(Dyn(w, kNameWord), tvStr_Text(&m->name));
  w[kPointsWord] = m->points;
  w[kPositionWord] = m->position;
  w[kRoleWord] = m->role;
  w[kStatusWord] = status;
  w[kLastActiveWord] = lastActive;
  return true;
}

// Copies the member, then asks for the activity of those seasons the model does not hold yet, and
// for the profile unless the reload word is set or the member is the user. The reload word lets
// Browse, which has already asked for the profile, avoid a second request. It is cleared here even
// when no member was found.
void RequestBlock(int32_t* w) {
  if (CopyMember(w)) {
    const ClanModelState* m = ClanModel();
    int32_t history[3] = {};
    // A history season of 0 marks a slot not held yet. Without a model all three stay 0, so the
    // running season and the two before it are asked for, as far as they are above 0.
    for (int32_t k = 0; m && k < 3; ++k) history[k] = m->clanHistory[k].season;
    char seasons[48];
    const char* user = tvStr_Text(Dyn(w, kUserIdWord));
    const std::string id = tvBackend_JsonEscaped(user);
    const bool filled = SeasonsRequested(CurrentSeason(), history, seasons, sizeof seasons) > 0
                            ? SetCallData("\"MemberUserId\":\"%s\",\"SeasonsRequested\":\"%s\"", id.c_str(), seasons)
                            : SetCallData("\"MemberUserId\":\"%s\"", id.c_str());
    const int32_t call = filled ? SendServiceCall("Clan", "GetMemberActivity", 1, 1) : 0;
    // Once queued, the call belongs to the clan model's request list. If the queue refuses it, the
    // slot has to be released here, since nothing else knows its id.
    if (call > 0 && !QueueClanModelRequest({call, kClanRequestMemberActivity, 0, 0, w[kMemberIndexWord], -1}))
      ReleaseCallSlot(call);
    if (!w[kReloadActivityWord] && !IsPlayer(user)) RequestMemberProfile(user);
  }
  w[kReloadActivityWord] = 0;
}

bool Self(int32_t* w) { return IsPlayer(tvStr_Text(Dyn(w, kUserIdWord))); }

// The list the arrows browse: the clan profile's member order, else the members screen's.
int32_t SourceCount() {
  if (tvState_IsActive(cs::kClanProfile))
    return std::clamp(sb::Word(cs::kProfileMembers, 11), 0, clanprofile::kMaxMembers);
  if (tvState_IsActive(cs::kMembersScreen)) return std::max(ClanMembersList_Count(), 0);
  // Minus one means that neither source screen is active. DisplayBlock then hides both arrows,
  // whatever the stored position is.
  return -1;
}
int32_t SourceMemberAt(int32_t position) {
  if (tvState_IsActive(cs::kClanProfile)) {
    // The profile's order starts at word 13 + its pool rows.
    constexpr int32_t kOrder = 13 + cliplist::kMaxPoolRows;
    // The position is checked against the clamped count first, so a stale one gives -1 and not a
    // word beyond the order list.
    if (position < 0 || position >= SourceCount()) return -1;
    return sb::Word(cs::kProfileMembers, kOrder + position);
  }
  if (tvState_IsActive(cs::kMembersScreen)) return ClanMembersList_MemberAt(position);
  return -1;
}

// Gathers the state that DecideActionRows needs, so that the rule itself works on plain values. If
// the user's role has no row, the three permission flags keep their defaults.
ActionFacts Facts(int32_t* w) {
  ActionFacts f;
  f.ownRole = tvUserClan.ownRole;
  f.memberRole = w[kRoleWord];
  f.self = Self(w);
  f.areaActive = tvState_IsActive(cs::kClanArea);
  f.matchRunning = tvMatch_Running();
  f.detailCount = tvUserClan.memberDetailCount;
  f.roleRows = static_cast<int32_t>(ClanRoleRows().size());
  if (const ClanRoleRow* r = Role(f.ownRole)) {
    f.mayPromote = r->promotion != 0;
    f.mayDemote = r->demotion != 0;
    f.mayKick = r->kick != 0;
  }
  return f;
}

// Presence uses this test for the button's look and Buttons uses it for the click, so both follow
// one rule. Without a role row the cooldown counts as 0 seconds.
bool KickWaits() {
  const ClanRoleRow* r = Role(tvUserClan.ownRole);
  return KickCoolingDown(tvClientData.kickAt, r ? r->kickCooldownSecs : 0, GetServerTime(), OnlineWindow());
}

// Fills the whole view from the words that CopyMember wrote, so RequestBlock has to come first.
// RunClanMemberView runs the chart after this in the same pass, so the refresh word set for the
// chart takes effect at once.
void DisplayBlock(int32_t* w) {
  w[kRefreshWord] = 0;
  sb::SetWord(cs::kMemberActivity, 10, 1);  // the chart follows what the view shows
  tvButton_SetSelectedExclusive(kMainTab, 1);
  tvObj_Show(kMainPage, 1.0f);
  tvObj_Show(kStatsPage, 0.0f);
  for (const TextRow& t : kViewTexts) sb::TextIfText(t.object, t.text);
  sb::SetTextIfText(kNameText, tvStr_Text(Dyn(w, kNameWord)));
  const ClanRoleRow* role = Role(w[kRoleWord]);
  // An unknown role clears the text; otherwise the role of the member shown before would stay on
  // screen.
  if (role) sb::TextIfText(kRoleText, role->textId);
  else sb::SetTextIfText(kRoleText, "");
  const char* facebook = tvStr_Text(Dyn(w, kFacebookIdWord));
  LoadProfilePicture(kProfilePictureCell, facebook, kPicture);
  const bool self = Self(w);
  sb::TextIfText(kOwnText, self ? 2763 : 2762);

  const ActionRows rows = DecideActionRows(Facts(w));
  tvObj_Show(kPromoteRow, rows.promote ? 1.0f : 0.0f);
  tvObj_Show(kDemoteRow, rows.demote ? 1.0f : 0.0f);
  tvObj_Show(kLeaveRow, rows.leave ? 1.0f : 0.0f);
  tvObj_Show(kKickRow, rows.kick ? 1.0f : 0.0f);

  // An id shorter than six characters counts as no Facebook picture and gets the default portrait.
  // StatsEnter applies the same limit, so both tabs agree.
  if (std::strlen(facebook) < 6) ShowDefaultProfilePicture(kPortrait);
  else ShowProfilePictureSlot(kProfilePictureCell, kPortrait);
  const UserClanInfo& u = tvUserClan;
  const ClanLook look{u.divisionId, u.bg, u.fg, u.fgc, u.bgc, u.st};
  ShowClanBadge(kClanBadge, &look, 1.0f, 0);
  // Presence, which follows on update passes, replaces this text with the time since last seen
  // once the member has been away for longer than the online window.
  if (Detail(w[kMemberIndexWord])) tvText_SetCodeText(kStatus, w[kStatusWord]);

  const bool idle = !ClanModelRequestPending(kClanRequestMemberAction);
  for (int32_t object : kShownWhileIdle) tvObj_Show(object, idle ? 1.0f : 0.0f);

  const int32_t count = SourceCount(), position = w[kSourcePositionWord];
  // With five members, position 0 shows the forward arrow alone, position 4 the back arrow alone,
  // and positions 1 to 3 show both. A position of -1 shows neither. Browse does no range check of
  // its own on the step and relies on these limits.
  tvObj_Show(kBackArrow, count >= 0 && position > 0 ? 1.0f : 0.0f);
  tvObj_Show(kForwardArrow, count >= 0 && position >= 0 && position < count - 1 ? 1.0f : 0.0f);
  tvObj_SetImageColour(kMemberKey, kMagenta);
  tvObj_SetImageColour(kClanKey, kGreen);
}

// Every pass: the kick button's look, the online icon and the time since last seen.
void Presence(int32_t* w) {
  const bool waits = KickWaits();
  ButtonWord(kKickButton, kBtnDisabled, waits ? 1 : 0);
  const int32_t now = GetServerTime(), window = OnlineWindow();
  const int64_t last = w[kLastActiveWord];
  // The icon allows twice the window, the text below one window. With a window of 300 and a time
  // of 10000, a member last active at 9600 still has the online icon but already shows the time
  // since last seen. The 64-bit sums keep doubling the window from overflowing.
  const bool online = Self(w) || last > int64_t{now} - 2 * int64_t{window};
  SetObjectTextureByName(kOnlineIcon, online ? kOnlineTexture : kOfflineTexture, nullptr, 0, 1.0f);
  // A last activity of 0 means that no time is known, so the status text stays as DisplayBlock
  // left it instead of showing a huge duration.
  if (last != 0 && last < int64_t{now} - window) {
    const int64_t since = std::clamp<int64_t>(int64_t{now} - last, 0, INT32_MAX);
    sb::SetTextIfText(kStatus, FormatDurationText(static_cast<int32_t>(since), 1));
  }
  // The portrait pops in along curve 68.
  float t = sb::F(w, kPortraitTimeWord);
  const float duration = sb::F(w, kPortraitDurationWord);
  if (duration > 0.0f && t < duration) {
    // The time is capped at the duration, so the last step evaluates the curve at exactly 1. After
    // that the test above fails and the scale is left alone until Browse or the enter phase sets
    // the time back to 0.
    t = std::min(duration, t + tvTween_ElapsedTime());
    sb::SetF(w, kPortraitTimeWord, t);
    const float s = tvObj_EvalAnim(68, t / duration);
    tvObj_SetScale(kPopIn, s, s, 1.0f);
  }
}

void OpenBox(int32_t box, int32_t* w) {
  clanboxes::OpenMemberActionBox(box, tvStr_Text(Dyn(w, kUserIdWord)), tvStr_Text(Dyn(w, kNameWord)), w[kRoleWord]);
}

// Moves to a neighbour in the source list. The member index is looked up from the new position and
// also given to the statistics tab, so both tabs show the same member. CopyMember has to run
// before the profile request, which needs the new user id. The view is redrawn on the next update
// pass, because the refresh word was already tested before Buttons ran.
void Browse(int32_t* w, int32_t step) {
  w[kSourcePositionWord] += step;
  w[kMemberIndexWord] = SourceMemberAt(w[kSourcePositionWord]);
  sb::SetWord(cs::kMemberStats, kStatsMemberWord, w[kMemberIndexWord]);
  w[kRefreshWord] = w[kLoadedWord] = w[kReloadActivityWord] = 1;
  // The block holds four window records of nine words each, the same layout that the enter phase
  // zeroes.
  for (int32_t k = 0; k < 4; ++k) sb::Window(w, kWindowsWord + 9 * k)->force = 1;
  sb::SetF(w, kPortraitTimeWord, 0.0f);
  if (CopyMember(w)) RequestMemberProfile(tvStr_Text(Dyn(w, kUserIdWord)));
  RequestBlock(w);
}

// One else-if chain, so at most one click is acted on in a pass. Browsing and opening a box can't
// both happen on the same member words.
void Buttons(int32_t* w) {
  using sb::Clicked;
  const bool self = Self(w);
  if (Clicked(kClose)) {
    LowerScreenTransitionCounts(kPopupContainerStateId, 1);
  } else if (Clicked(kPromoteButton)) {
    OpenBox(PromoteBox(w[kRoleWord]), w);
  } else if (Clicked(kDemoteButton)) {
    OpenBox(DemoteBox(self, tvUserClan.ownRole), w);
  } else if (Clicked(kKickButton)) {
    // While the cooldown lasts, a click on the kick button opens pop-up 2078 in place of the kick
    // box.
    if (KickWaits()) sb::RequestPopup(2078);
    else OpenBox(2072, w);
  } else if (Clicked(kLeaveButton)) {
    // Leaving concerns the user, so the box gets the user's own id, name and role instead of the
    // words of the shown member, which OpenBox would pass.
    clanboxes::OpenMemberActionBox(LeaveBox(tvUserClan.ownRole), Startup_UserId(), tvStr_Text(&tvUser.name),
                                   tvUserClan.ownRole);
  } else if (Clicked(kStatsTabButton)) {
    sb::RequestPopup(cs::kMemberStats);
  } else if (Clicked(kBackButton)) {
    Browse(w, -1);
  } else if (Clicked(kForwardButton)) {
    Browse(w, 1);
  }
}

void RunClanMemberActivity(int32_t id, const void*);

// Runs the pop-up through its phases. Replies are polled before anything is drawn, so data that
// arrives can be shown in the same pass. The chart handler is called directly and sees the same
// phase.
void RunClanMemberView(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = View();
  if (HandlerPhase == kPhaseCreate || !w) return;
  PollUserProfileReply();
  if (ClanModelRequestPending(kClanRequestMemberActivity)) PollClanMemberModel();
  if (HandlerPhase == kPhaseEnter) {
    const StateRecord* r = tvState_Record(cs::kBoxPanel2053);
    // Panel 2053 is borrowed for as long as this pop-up is open. Its old parent is remembered here
    // and restored on exit; 0 means it had no record, and then nothing is restored.
    w[kParent2053Word] = r ? r->parent : 0;
    tvState_AttachToParent(cs::kBoxPanel2053, id);
    tvObj_Show(kPopupRoot, 1.0f);
    sb::SetF(w, kPortraitTimeWord, 0.0f);
    sb::SetF(w, kPortraitDurationWord, 0.5f);
    std::memset(w + kWindowsWord, 0, 4 * 9 * sizeof(int32_t));
    RequestBlock(w);
    DisplayBlock(w);
  } else if (HandlerPhase == kPhaseUpdate) {
    if (w[kRefreshWord]) DisplayBlock(w);
    Presence(w);
    Buttons(w);
  } else if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kPopupRoot, 0.0f);
    // With these counters at 0, BuildChart writes "0" as the clan's and the member's value until
    // they are positive again, so figures of the last member do not show at the next opening.
    if (ClanModelState* m = ClanModel()) m->daysPerSeason = m->clanDays = 0;
    if (w[kParent2053Word] > 0) tvState_AttachToParent(cs::kBoxPanel2053, w[kParent2053Word]);
  }
  RunClanMemberActivity(cs::kMemberActivity, nullptr);
  if (HandlerPhase != kPhaseExit) tvState_RunChildren(id);
}

// ---- The activity chart (2029) ----
enum ChartWord : int32_t {
  kChartRefresh = 10, kPageCountWord = 11, kColumnsWord = 12, kScrollWord = 13, kFirstPageWord = 14,
  kPoolCountWord = 15, kPoolWord = 16, kSeasonCountWord = 24, kSpinWord = 25, kChartWords = 28,
};
// The pool takes words 16 to 23, directly before kSeasonCountWord at 24. Raising kMaxPages means
// moving the words that follow.
constexpr int32_t kMaxPages = 8;
enum PageRowWord : int32_t { kPageItem = 0, kPageDirty = 1, kPageRowWords = 2 };
constexpr int32_t kPages = 36485, kChart = 36484, kSpinner = 36938, kSpinnerText = 36937,
                  kClanValueText = 36932, kMemberValueText = 36934, kMemberLabel = 36933, kClanLabel = 36931;
// A page's body children, in order: title holder (header text, header background), the
// background, four week columns (line, label, three icons), 28 clan and 28 member
// segments, the clan and member dots.
enum PagePart : int32_t {
  // The offsets add up from the child order: 6 + 28 = 34 and 34 + 28 = 62. DrawLine walks kDays
  // parts from the first of a run, so kDays has to match the 28 segments or one curve would run
  // into the next.
  kPartTitle = 0, kPartBackground = 1, kPartWeeks = 2, kPartClanLines = 6, kPartMemberLines = 34,
  kPartClanDot = 62, kPartMemberDot = 63, kPageParts = 64,
};
constexpr float kPageTop = -480.0f;

struct ChartData {
  const ClanModelState* model;
  const OwnClanMemberRow* detail;
  int32_t seasons, current, today;
  float scale;
};

ChartData Data() {
  const ClanModelState* m = ClanModel();
  const int32_t selected = m ? m->selectedDetail : -1;
  const int32_t seasons = m ? std::clamp(m->shownSeasonCount, 0, 3) : 0;
  // The day is clamped because it later indexes a season's day array. The scale is left at 0 here
  // and has to be set by the caller before pages are drawn.
  return {m, Detail(selected), seasons, CurrentSeason(), m ? std::clamp(m->clanCurrentDay, 0, kDays - 1) : 0, 0.0f};
}

// Collects direct children in sibling order up to the capacity and returns how many were found.
// Callers zero their arrays first, so a missing child reads as object 0.
int32_t Children(int32_t parent, int32_t* out, int32_t capacity) {
  int32_t n = 0;
  for (int32_t c = parent > 0 ? tvObj_GetFirstChild(parent) : 0; c > 0 && n < capacity; c = tvObj_GetNextSibling(c))
    out[n++] = c;
  return n;
}

// One scale is taken over both curves and all three slots, so the member and the clan can be
// compared and the height does not jump between pages. Slots with season 0 are skipped, since
// their days hold nothing to draw.
float ScaleOf(const ClanModelState& m, const OwnClanMemberRow* d) {
  int32_t memberHigh = 0, clanHigh = 0;
  for (int32_t k = 0; k < 3; ++k) {
    if (d && d->seasons[k].season != 0)
      for (int32_t v : d->seasons[k].days) memberHigh = std::max(memberHigh, v);
    if (m.clanHistory[k].season != 0)
      for (int32_t v : m.clanHistory[k].days) clanHigh = std::max(clanHigh, v);
  }
  return ChartScale(memberHigh, clanHigh);
}

// Draws a line piece as a stretched, turned bar placed at its end point. Going 30 across and 40 up
// gives a length of 50, a width of 58 and an angle of about -53 degrees. The extra 8, equal to the
// bar's thickness, lets neighbouring pieces overlap at the joints.
void Segment(int32_t object, float x0, float y0, float x1, float y1, uint32_t colour) {
  const float dx = x1 - x0, dy = y1 - y0;
  tvObj_SetPosX(object, x1);
  tvObj_SetPosY(object, y1);
  tvObj_SetRotation(object, 0.0f, 0.0f, std::atan2(dy, dx) * 57.29578f);
  tvPlace_SetWidth(object, std::sqrt(dx * dx + dy * dy) + 8.0f);
  tvPlace_SetHeight(object, 8.0f);
  tvObj_SetImageColour(object, colour);
  tvObj_Show(object, 1.0f);
}

// Upward is negative y. With scale 2 and days of 10 and 15, the first piece rises from (0, 0) to
// (0, -20) and the second ends at (kDayWidth, -30). A null slot hides the whole curve, and days
// after lastDay are hidden. lastDay indexes the days, so it has to lie between 0 and kDays - 1.
void DrawLine(const int32_t* parts, int32_t first, const SeasonScoreSlot* slot, float scale, int32_t lastDay,
              uint32_t colour, int32_t dot) {
  float x0 = 0.0f, y0 = 0.0f;
  for (int32_t j = 0; j < kDays; ++j) {
    const int32_t object = parts[first + j];
    if (!slot || j > lastDay) {
      tvObj_Show(object, 0.0f);
      continue;
    }
    const float x1 = kDayWidth * static_cast<float>(j), y1 = -scale * static_cast<float>(slot->days[j]);
    Segment(object, x0, y0, x1, y1, colour);
    x0 = x1;
    y0 = y1;
  }
  if (dot > 0 && slot) {
    tvObj_Show(dot, 1.0f);
    tvObj_SetPosX(dot, kDayWidth * static_cast<float>(lastDay));
    tvObj_SetPosY(dot, -scale * static_cast<float>(slot->days[lastDay]));
    tvObj_SetImageColour(dot, colour);
  }
}

void DrawWeeks(const int32_t* parts, int32_t season, bool current) {
  for (int32_t i = 0; i < 4; ++i) {
    int32_t col[5] = {};
    Children(parts[kPartWeeks + i], col, 5);
    tvObj_SetPosX(parts[kPartWeeks + i], 196.0f * static_cast<float>(i));
    tvPlace_SetWidth(col[0], 8.0f);
    // The first week's line is longer than the others and is tinted in the running season, so the
    // start of a season stands out.
    tvPlace_SetHeight(col[0], i == 0 ? 620.0f : 440.0f);
    tvObj_SetPosY(col[0], kPageTop + (i == 0 ? 128.0f : 20.0f));
    tvObj_SetImageColour(col[0], i == 0 && current ? 0x80FFF000u : 0x80FFFFFFu);
    sb::TextIfText(col[1], 2294 + i);
    tvPlace_SetWidth(col[1], 196.0f);
    tvPlace_SetHeight(col[1], 60.0f);
    // The week's tournaments: at most three icons, centred.
    const TournamentTypeRow* icons[3] = {};
    int32_t n = 0;
    for (int32_t t = 0; t < tvTours.types.count && n < 3; ++t) {
      const TournamentTypeRow* r = tvTours.types.Get(t);
      // A tournament belongs to the column when its first value is the season and its second the
      // week, counted from 1. The loop stops at three matches, the number of icon objects in a
      // column.
      if (r && r->clanSeasonValues[0] == season && r->clanSeasonValues[1] == i + 1) icons[n++] = r;
    }
    for (int32_t j = 0; j < 3; ++j) {
      tvObj_Show(col[2 + j], j < n ? 1.0f : 0.0f);
      if (j >= n) continue;
      SetObjectTextureByName(col[2 + j], tvStr_Text(&icons[j]->badgePath), nullptr, 0, 1.0f);
      tvPlace_SetHeight(col[2 + j], 100.0f);
      tvObj_SetPosX(col[2 + j], ChartIconX(j, n));
    }
  }
}

// Redraws one page in full, as pooled page objects are reused for other seasons. Each part that
// depends on the season is set again, including those that have to disappear.
void DrawPage(const ChartData& c, int32_t body, int32_t page) {
  int32_t parts[kPageParts] = {};
  if (Children(body, parts, kPageParts) < kPageParts) return;  // not a page of the template
  const int32_t season = ChartPageSeason(c.current, page, c.seasons);
  const bool current = season == c.current;
  int32_t title[2] = {};
  Children(parts[kPartTitle], title, 2);
  tvObj_Show(parts[kPartTitle], c.seasons > 0 ? 1.0f : 0.0f);
  Format(title[0], tvGameText(2417), season);
  tvPlace_SetHeight(title[0], 60.0f);
  tvPlace_SetWidth(title[0], std::min(tvPlace_Width(title[0]), 768.0f));
  tvPlace_SetWidth(title[1], kPageWidth);
  tvPlace_SetHeight(title[1], 16.0f);
  tvObj_SetTextColour(title[0], current ? kLightYellow : kWhite);
  tvPlace_SetWidth(parts[kPartBackground], kPageWidth);
  // Odd pages get a faint dark background and even ones a fully transparent one, which sets
  // neighbouring seasons apart.
  tvObj_SetImageColour(parts[kPartBackground], page % 2 ? 0x40000000u : 0u);
  DrawWeeks(parts, season, current);
  const SeasonScoreSlot* member = c.detail && page < 3 && c.detail->seasons[page].season != 0 ? &c.detail->seasons[page]
                                                                                              : nullptr;
  const int32_t clanSlot = c.detail ? ChartClanSlot(c.detail->seasons, c.model->clanHistory, page) : -1;
  // A slot without a season holds no curve: nothing is drawn from it.
  const SeasonScoreSlot* clan =
      clanSlot >= 0 && c.model->clanHistory[clanSlot].season != 0 ? &c.model->clanHistory[clanSlot] : nullptr;
  // The running season is drawn up to today, a past one over its whole length.
  const int32_t last = current ? c.today : kDays - 1;
  // Only today's end points take a dot.
  tvObj_Show(parts[kPartClanDot], 0.0f);
  tvObj_Show(parts[kPartMemberDot], 0.0f);
  DrawLine(parts, kPartClanLines, clan, c.scale, last, current ? kGreen : kDimGreen, current ? parts[kPartClanDot] : 0);
  DrawLine(parts, kPartMemberLines, member, c.scale, last, current ? kMagenta : kDimMagenta,
           current ? parts[kPartMemberDot] : 0);
}

struct PageContext {
  ChartData data;
  float offset;
};

void FillPage(void* context, const cliplist::Row& row) {
  const PageContext& c = *static_cast<const PageContext*>(context);
  const int32_t body = tvObj_GetFirstChild(row.object);
  // Drawing a page is costly and happens when the row is marked dirty. The title position below
  // depends on the scroll offset and is therefore updated on each call.
  if (row.dirty) DrawPage(c.data, body, row.item);
  // The title keeps in view while its page scrolls.
  int32_t title = body > 0 ? tvObj_GetFirstChild(body) : 0;
  if (title > 0) {
    const float width = std::max(0.0f, tvPlace_Width(title));
    // The offset is zero or negative, so -offset - row.x is how far the page's left edge has moved
    // out of view. At row.x 0 and offset -100 the title moves 100 to the right. It stops 32 before
    // the page's end, and the inner max keeps the clamp's limits in order for a very wide title.
    const float x = std::clamp(-c.offset - row.x, 0.0f, std::max(0.0f, kPageWidth - width - 32.0f));
    tvObj_SetPosX(title, x);
  }
}

cliplist::Pool PagePool(int32_t* w) {
  return {w + kPoolWord, std::clamp(w[kPoolCountWord], 0, kMaxPages), kPageItem, kPageDirty};
}

// Builds the chart's data once per refresh; scrolling is left to RunClanMemberActivity. While the
// activity is pending, or there is no clan or season to show, it leaves a spinner and a page count
// of 0, which makes the handler stop before the page list.
void BuildChart(int32_t* w) {
  w[kChartRefresh] = 0;
  w[kPoolCountWord] = cliplist::CollectRows(kPages, w + kPoolWord, kMaxPages, kPageRowWords);
  cliplist::MarkDirty(PagePool(w));
  w[kColumnsWord] = 1;
  ClanModelState* m = ClanModel();
  const bool loading = !m || ClanModelRequestPending(kClanRequestMemberActivity) || !tvUserClan.inClan ||
                       m->shownSeasonCount < 1;
  if (loading) {
    tvObj_Show(kSpinner, 1.0f);
    sb::TextIfText(kSpinnerText, 180);
    tvObj_Show(kChart, 0.0f);
    w[kPageCountWord] = w[kSeasonCountWord] = 0;
    sb::SetTextIfText(kClanValueText, "0");
    sb::SetTextIfText(kMemberValueText, "0");
    return;
  }
  const int32_t seasons = std::clamp(m->shownSeasonCount, 1, 3);
  w[kPageCountWord] = ChartPageCount(seasons);
  w[kSeasonCountWord] = seasons;
  // Slot 0 stands for the running season. The season is written here because ScaleOf and DrawPage
  // skip a slot whose season is 0.
  m->clanHistory[0].season = CurrentSeason();
  const ClanListState* lists = ClanLists();
  const int32_t today = ChartDayIndex(GetServerTime(), m->leagueStart, lists ? lists->seasonEndsAt : 0);
  // Data() reads the day back from the model on later passes, so it is stored there and not just
  // used here.
  m->memberCurrentDay = m->clanCurrentDay = today;

  // Today's clan value from the members' points and the former members'.
  std::vector<int32_t> points, former;
  for (int32_t i = 0; i < tvUserClan.memberDetailCount; ++i)
    if (const OwnClanMemberRow* d = Detail(i)) points.push_back(d->member.points);
  const ClanExMemberEntry* ex = ClanModelExMembers();
  // The former members' count is also limited by the list's capacity before the rows are read.
  const int32_t exHeld = ex ? std::min(m->exMemberCount, ListCapacity<ClanExMemberEntry>(m->exMembers)) : 0;
  for (int32_t i = 0; i < exHeld; ++i) former.push_back(ex[i].points);
  const bool own = SameClanId(tvStr_Text(&tvViewedClan.clanId), tvStr_Text(&tvUserClan.clanId));
  const int32_t clanValue = ChartClanValue(points, former, tvViewedClan.exMembersRetainedPointsTotal, own);
  // Today's clan value and the member's current points replace what the slots held for today. This
  // has to come before ScaleOf, or a new highest value would rise above the chart.
  m->clanHistory[0].days[today] = clanValue;
  int32_t* view = View();
  OwnClanMemberRow* detail = const_cast<OwnClanMemberRow*>(Detail(m->selectedDetail));
  if (detail && view) detail->seasons[0].days[today] = view[kPointsWord];

  sb::SetTextIfText(kSpinnerText, "");
  tvObj_Show(kSpinner, 0.0f);
  tvObj_Show(kChart, 1.0f);
  char text[32];
  tvStr_Format(std::span<char>(text), "%i", m->clanDays > 0 ? clanValue : 0);
  sb::SetTextIfText(kClanValueText, text);
  const int32_t memberToday = detail ? detail->seasons[0].days[today] : 0;
  tvStr_Format(std::span<char>(text), "%i", m->daysPerSeason > 0 ? memberToday : 0);
  sb::SetTextIfText(kMemberValueText, text);

  const float scale = ScaleOf(*m, detail);
  const float viewWidth = std::max(0.0f, tvPlace_Width(kChart));
  const float content = ChartContentWidth(w[kPageCountWord], viewWidth);
  ScrollState* s = tvScroll_OfPanel(kChart);
  if (s) {
    // The sizes are given to the scroll state before tvScroll_Init, so it starts with the limits
    // that belong to the new page count.
    s->view[0] = viewWidth;
    s->view[1] = std::max(0.0f, tvPlace_Height(kChart));
    s->content[0] = content;
  }
  // The labels stand one day to the right of today on the running season's page. With three
  // seasons and day index 4 that is 5 * kDayWidth + 2 * kPageWidth.
  const float labelX = static_cast<float>(today + 1) * kDayWidth + static_cast<float>(seasons - 1) * kPageWidth;
  float memberY = 0, clanY = 0;
  ChartLabels(-scale * static_cast<float>(memberToday), -scale * static_cast<float>(clanValue), &memberY, &clanY);
  tvObj_SetPosX(kMemberLabel, labelX);
  tvObj_SetPosY(kMemberLabel, memberY);
  tvObj_SetPosX(kClanLabel, labelX);
  tvObj_SetPosY(kClanLabel, clanY);
  const float offset = ChartInitialScroll(labelX, viewWidth, content);
  if (s) tvScroll_Init(s, offset, 0.0f, 0.0f);
  // The same offset is kept in the block, so the handler has a usable position even when the panel
  // has no scroll state.
  sb::SetF(w, kScrollWord, offset);
}

void RunClanMemberActivity(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kChartWords);
  if (HandlerPhase == kPhaseCreate || !w || HandlerPhase == kPhaseExit) return;
  if (HandlerPhase == kPhaseEnter || w[kChartRefresh]) BuildChart(w);
  if (tvObj_IsVisible(kSpinner) > 0.0f) {
    const float t = sb::F(w, kSpinWord) + tvTween_ElapsedTime();
    sb::SetF(w, kSpinWord, t);
    // Just the fraction of the time is used, so the spinner makes one turn per unit of time and
    // the angle stays below 360 degrees however long it runs.
    tvObj_SetRotation(kSpinner, 0.0f, 0.0f, (t - std::floor(t)) * 360.0f);
  }
  const int32_t pages = std::clamp(w[kPageCountWord], 0, kMaxPages);
  if (pages == 0) return;
  float offset = sb::F(w, kScrollWord);
  // A missing scroll state or a value that is not finite leaves the last stored offset in force.
  if (const ScrollState* s = tvScroll_OfPanel(kChart); s && std::isfinite(s->applied[0])) offset = s->applied[0];
  sb::SetF(w, kScrollWord, offset);
  // A page is passed over once its right edge is 32 beyond the left border. At offset 0 the
  // division gives a negative number, which max turns into page 0.
  const int32_t first = std::max(0, static_cast<int32_t>(std::floor((-32.0f - offset) / kPageWidth)));
  w[kFirstPageWord] = first;
  PageContext c{Data(), offset};
  // The scale is worked out again on each pass because scrolling can make a page dirty long after
  // BuildChart has run, and DrawPage needs it then.
  if (c.data.model) c.data.scale = ScaleOf(*c.data.model, c.data.detail);
  const cliplist::Layout layout{kPageWidth, 0.0f, 0.0f, 0.0f, kMaxPages};
  cliplist::Run(PagePool(w), layout, first, pages, FillPage, &c);
}

// ---- The statistics tab (2030) and its badges (2032) ----
struct StatObjects {
  // An object of 0 means that the statistic has no place on this tab. ShowStats and StatsEnter
  // skip such entries, which keeps the table index equal to the statistic's row.
  int32_t value, label, text;
};
// In ProfileStatRow order; the tournaments row has no place here.
constexpr StatObjects kStatObjects[kStatRows] = {
    {37080, 37079, 18}, {37083, 37082, 19}, {37086, 37085, 20}, {37089, 37088, 21}, {0, 0, 0},
    {37095, 37094, 23}, {37098, 37097, 24}, {37110, 37109, 25}, {37107, 37106, 26}, {37104, 37103, 27},
    {37101, 37100, 28}, {37092, 37091, 29}};
constexpr int32_t kStatsPicture = 37027, kStatsClanName = 37015, kSelfRow = 37051, kSelfRow2 = 37053,
                  kOtherRow = 37054, kStatsShift = 37048, kStatsPanel = 37018, kCoinsLabel = 37076,
                  kCoins = 37077, kRibbon = 37030, kTrophies = 37031, kStatsName = 37009, kStatsName2 = 29061,
                  kStatsTitle = 37042, kInClanRow = 29083, kInviteButton = 29084, kStatsBadge = 37014;

void ShowStats(const ProfileStats& stats) {
  char text[256];
  for (int32_t row = 0; row < kStatRows; ++row) {
    if (!kStatObjects[row].value) continue;
    ProfileStats_FormatValue(stats, row, text, sizeof text);
    sb::SetTextIfText(kStatObjects[row].value, text);
  }
}

// Lays out the tab for its member. The user's own figures are at hand and shown at once; for
// others the values are blanked and the pending word makes StatsUpdate fill them in when the
// profile arrives.
void StatsEnter(int32_t* w) {
  w[kStatsRefreshWord] = 0;
  w[kStatsPendingWord] = 1;
  tvObj_Show(kPopupRoot, 1.0f);
  tvObj_Show(kMainPage, 0.0f);
  tvObj_Show(kStatsPage, 1.0f);
  tvButton_SetSelectedExclusive(kStatsTabButton, 1);
  const int32_t index = w[kStatsMemberWord];
  // The same order of look-up as in CopyMember, so the index means the same member on both tabs.
  // With neither source m is null, and the member counts as not the user, without name or picture.
  const ClanMemberRow* m = Detail(index) ? &Detail(index)->member : Entry(index);
  const bool self = m && IsPlayer(tvStr_Text(&m->userId));
  const char* facebook = m ? tvStr_Text(&m->facebookId) : "";
  if (std::strlen(facebook) < 6) ShowDefaultProfilePicture(kStatsPicture);
  else ShowProfilePictureSlot(kProfilePictureCell, kStatsPicture);
  sb::SetTextIfText(kStatsClanName, tvStr_Text(&tvUserClan.name));
  tvObj_Show(kSelfRow, self ? 1.0f : 0.0f);
  tvObj_Show(kSelfRow2, self ? 1.0f : 0.0f);
  tvObj_Show(kOtherRow, self ? 0.0f : 1.0f);
  if (self) {
    tvObj_SetPosX(kStatsShift, 0.0f);
    tvPlace_SetHeight(kStatsPanel, 970.0f);
    sb::TextIfText(kCoinsLabel, 14);
    char text[128];
    tvStr_Format(std::span<char>(text), "%s%s", FormatNumberWithSeparators(tvUser.coins), CoinIconMarkup());
    sb::SetTextIfText(kCoins, text);
  } else {
    tvObj_SetPosX(kStatsShift, -tvPlace_Height(kSelfRow));
    tvPlace_SetHeight(kStatsPanel, 890.0f);
    sb::SetTextIfText(kCoinsLabel, "");
    sb::SetTextIfText(kCoins, "");
  }
  for (const StatObjects& o : kStatObjects)
    if (o.label) sb::TextIfText(o.label, o.text);
  tvObj_Show(kRibbon, 0.0f);
  sb::SetTextIfText(kTrophies, "");
  sb::SetTextIfText(kStatsName, m ? tvStr_Text(&m->name) : "");
  sb::SetTextIfText(kStatsName2, m ? tvStr_Text(&m->name) : "");
  if (self) {
    ShowStats(ProfileStats_FromUser(tvUser.stats));
    sb::TextIfText(kStatsTitle, 411);
    SetDivisionRibbon(kRibbon, DivisionForAnalytics());
    tvObj_Show(kRibbon, 1.0f);
    Format(kTrophies, "%i", tvUser.totalTrophies);
  } else {
    for (const StatObjects& o : kStatObjects)
      if (o.value) sb::SetTextIfText(o.value, "");
  }
  tvObj_Show(kInClanRow, tvUserClan.inClan ? 1.0f : 0.0f);
  const ClanRoleRow* role = Role(tvUserClan.ownRole);
  // The invite button is enabled when the user's role is known and carries the invite right; an
  // unknown role disables it.
  ButtonWord(kInviteButton, kBtnDisabled, role && role->invite ? 0 : 1);
  const UserClanInfo& u = tvUserClan;
  const ClanLook look{u.divisionId, u.bg, u.fg, u.fgc, u.bgc, u.st};
  ShowClanBadge(kStatsBadge, &look, 1.0f, 0);
}

void StatsUpdate(int32_t* w) {
  if (sb::Clicked(kClose)) {
    LowerScreenTransitionCounts(kPopupContainerStateId, 1);
    return;
  }
  if (sb::Clicked(kMainTab)) sb::RequestPopup(cs::kMemberView);
  ViewedProfile* p = ViewedProfileState();
  if (!p) return;
  if (p->callId == 0 && p->failed) {
    // The failure flag is cleared before closing. If it stayed set, the tab would close again at
    // once when next opened.
    p->failed = 0;
    LowerScreenTransitionCounts(kPopupContainerStateId, 1);
    return;
  }
  const int32_t index = w[kStatsMemberWord];
  const ClanMemberRow* m = Detail(index) ? &Detail(index)->member : Entry(index);
  const bool self = m && IsPlayer(tvStr_Text(&m->userId));
  // Waits until the call has finished and its statistics text is longer than four characters.
  // Clearing the pending word then makes this a single fill per opening.
  if (!w[kStatsPendingWord] || self || p->callId != 0 || p->stats.length <= 4) return;
  w[kStatsPendingWord] = 0;
  ProfileStats stats{};
  ProfileStats_Read(tvStr_Text(&p->stats), &stats);  // a member it lacks shows "-"
  ShowStats(stats);
  SetDivisionRibbon(kRibbon, p->divisionId);
  tvObj_Show(kRibbon, 1.0f);
  Format(kTrophies, "%i", p->trophies);
}

enum BadgeWord : int32_t { kBadgesRefresh = 10, kBadgeCount = 11, kBadgePoolCount = 12, kBadgePool = 13,
                           // The order list has room for kMaxBadges indexes and ends the block.
                           // ViewedBadges limits its result to the same number, which keeps
                           // BuildBadges from writing past the end.
                           kBadgeOrder = kBadgePool + cliplist::kMaxPoolRows, kMaxBadges = 64,
                           kBadgesWords = kBadgeOrder + kMaxBadges };
enum BadgeRowWord : int32_t {
  kBadgeItem = kBadgeIconItemWord, kBadgeButton = kBadgeIconButtonWord, kBadgeDirty = kBadgeIconDirtyWord
};
constexpr int32_t kBadgeScroll = 37022, kBadgeParent = 37023, kBadgeArrow = 37025;
constexpr float kBadgePitch = 122.4f, kBadgeMargin = 133.6f;

// Returns a view into the profile's list and not a copy, so it is fetched anew on each pass and
// not kept. A missing profile or list gives an empty span.
std::span<const UserBadge> ViewedBadges() {
  const ViewedProfile* p = ViewedProfileState();
  const UserBadge* rows = p ? ListRows<UserBadge>(p->badges) : nullptr;
  if (!rows) return {};
  const int32_t held = std::min(p->badgeCount, ListCapacity<UserBadge>(p->badges));
  return {rows, static_cast<size_t>(std::clamp(held, 0, static_cast<int32_t>(kMaxBadges)))};
}

int32_t BadgePriority(int32_t badge) {
  const BadgeSetRow* set = BadgeSetOf(badge);
  return set ? set->priorityOrder : 0;
}

cliplist::Pool BadgePool(int32_t* w) {
  return {w + kBadgePool, std::clamp(w[kBadgePoolCount], 0, cliplist::kMaxPoolRows), kBadgeItem, kBadgeDirty};
}

void BuildBadges(int32_t* w) {
  w[kBadgesRefresh] = 0;
  const auto badges = ViewedBadges();
  const int32_t n = static_cast<int32_t>(badges.size());
  int32_t* order = w + kBadgeOrder;
  for (int32_t i = 0; i < n; ++i) order[i] = i;
  // Sorts indexes, not badges, so the profile's list keeps its order. Higher priority comes first,
  // and equal priorities go by the lower badge id. Priorities 5, 9, 5 with ids 7, 3, 2 give the
  // order 1, 2, 0. Duplicates keep their relative order.
  std::stable_sort(order, order + n, [&](int32_t a, int32_t b) {
    const UserBadge &x = badges[static_cast<size_t>(a)], &y = badges[static_cast<size_t>(b)];
    const int32_t px = BadgePriority(x.badgeId), py = BadgePriority(y.badgeId);
    return px != py ? px > py : x.badgeId < y.badgeId;
  });
  w[kBadgeCount] = n;
  // Copies are made when the row has none, so a rebuild during display reuses them. A width of 600
  // needs 5 badges and gets 7 copies, the two spare ones covering badges cut off at the edges,
  // unless the pool limit is lower.
  if (tvObj_GetFirstChild(kBadgeParent) <= 0) {
    const float width = std::max(0.0f, tvPlace_Width(kStatsPanel));
    const int32_t copies =
        static_cast<int32_t>(std::min(std::ceil(width / kBadgePitch) + 2.0f, float{cliplist::kMaxPoolRows}));
    for (int32_t k = 0; k < copies; ++k) tvObj_CloneUnder(kBadgeIconTemplate, kBadgeParent, 1);
  }
  w[kBadgePoolCount] = cliplist::CollectRows(kBadgeParent, w + kBadgePool, cliplist::kMaxPoolRows, kBadgeDirty + 1);
  // A copy has its own object ids, so its button is looked up inside the copy and stored in the
  // row's block for FillBadge to read. A button that isn't found is stored as 0.
  for (int32_t k = 0; k < std::clamp(w[kBadgePoolCount], 0, cliplist::kMaxPoolRows); ++k)
    sb::SetWord(w[kBadgePool + k], kBadgeButton,
                std::max(tvObj_FindInCopy(kBadgeIconTemplate, kBadgeIconButtonId, w[kBadgePool + k]), 0));
  cliplist::MarkDirty(BadgePool(w));
}

struct BadgeContext {
  const int32_t* w;
  std::span<const UserBadge> badges;
};

void FillBadge(void* context, const cliplist::Row& row) {
  const BadgeContext& c = *static_cast<const BadgeContext*>(context);
  if (row.item < 0 || row.item >= std::clamp(c.w[kBadgeCount], 0, static_cast<int32_t>(kMaxBadges))) return;
  const int32_t index = c.w[kBadgeOrder + row.item];
  // The order list may be older than the badge list, so the index is checked against the current
  // badges as well.
  if (index < 0 || index >= static_cast<int32_t>(c.badges.size())) return;
  const UserBadge& badge = c.badges[static_cast<size_t>(index)];
  // Clicks are tested before the dirty check, because a badge that needs no redrawing still has to
  // react to them.
  if (sb::Word(row.words[kBadgeButton], kBtnClicked)) {
    badgelists::OpenBadgeViewer(badge, 0);
  }
  if (!row.dirty) return;
  ShowBadgeIcon(row.object, badge.badgeId, 1, 1.0f, 150.0f, 1);
  tvObj_SetScale(row.object, 0.85f, 0.85f, 1.0f);
}

void RunClanMemberBadges(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kBadgesWords);
  if (HandlerPhase == kPhaseCreate || !w) return;
  if (HandlerPhase == kPhaseExit) {
    // The copies are given up on exit, so the next opening finds the parent empty and clones as
    // many as the panel's width then needs.
    cliplist::ReleaseCopies(&w[kBadgePoolCount], &w[kBadgePool], kBadgeParent);
    return;
  }
  const auto badges = ViewedBadges();
  // A profile that arrived since the row was built is laid out again.
  if (HandlerPhase == kPhaseEnter || w[kBadgesRefresh] || w[kBadgeCount] != static_cast<int32_t>(badges.size()))
    BuildBadges(w);
  const int32_t n = std::clamp(w[kBadgeCount], 0, static_cast<int32_t>(kMaxBadges));
  const float viewWidth = std::max(0.0f, tvPlace_Width(kStatsPanel));
  const float viewHeight = std::max(0.0f, tvPlace_Height(kBadgeScroll));
  float position = 0.0f;
  // Ten badges take 2 * 133.6 + 9 * 122.4 = 1368.8. The result is at least the view's width, which
  // also covers an empty row, where n - 1 is negative.
  const float content = std::max(viewWidth, 2.0f * kBadgeMargin + kBadgePitch * static_cast<float>(n - 1));
  if (ScrollState* s = tvScroll_OfPanel(kBadgeScroll)) {
    s->view[0] = viewWidth;
    s->content[0] = content;
    position = std::isfinite(s->applied[0]) ? s->applied[0] : 0.0f;
  }
  tvObj_Show(kBadgeArrow, content > viewWidth ? 1.0f : 0.0f);
  const cliplist::Layout layout{kBadgePitch, 0.0f, kBadgeMargin, viewHeight * 0.5f, kMaxBadges};
  BadgeContext c{w, badges};
  // A scroll position of -300 gives 300 / 122.4, about 2.45, so the row starts with badge 2.
  const int32_t first = std::max(0, static_cast<int32_t>(std::floor(-position / kBadgePitch)));
  cliplist::Run(BadgePool(w), layout, first, std::min(n, static_cast<int32_t>(badges.size())), FillBadge, &c);
}

void RunClanMemberStats(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kStatsWords);
  if (HandlerPhase == kPhaseCreate || !w) return;
  // The profile reply is collected in this handler as well as in the member view's, before
  // StatsUpdate looks at the call id.
  PollUserProfileReply();
  if (HandlerPhase == kPhaseEnter || (HandlerPhase == kPhaseUpdate && w[kStatsRefreshWord])) StatsEnter(w);
  if (HandlerPhase == kPhaseUpdate) StatsUpdate(w);
  RunClanMemberBadges(cs::kMemberBadges, nullptr);
  if (HandlerPhase == kPhaseExit) tvObj_Show(kPopupRoot, 0.0f);
  if (HandlerPhase != kPhaseExit) tvState_RunChildren(id);
}

// The panel both tabs hang in: scales the body and blocks the root's buttons while it moves.
constexpr PanelRow kPanels[] = {PopupScalePanel(cs::kMemberViewPanel, kPanelBody, kPopupRoot)};
}  // namespace

// ---- The rules ----

ActionRows DecideActionRows(const ActionFacts& f) {
  // The rule behind the four action rows, worked out from the facts alone. All rows need an active
  // clan area and no running match, and the result starts from the defaults of ActionRows.
  ActionRows rows;
  auto known = [&](int32_t role) { return role >= 1 && role < f.roleRows; };
  if (!known(f.ownRole)) return rows;  // an unknown role offers nothing
  const bool memberKnown = known(f.memberRole);
  const int32_t R = f.ownRole, M = f.memberRole;
  // A lower role id ranks higher, so R < M means that the user outranks the member. Role 2 may act
  // on role 3, but not on role 2 or role 1.
  const bool allowed = !f.self && f.areaActive && memberKnown && R < M;
  rows.promote = allowed && !f.matchRunning && f.mayPromote;
  // Role 4 can't be demoted further. The user may step down without the demotion right, while
  // demoting others needs both the right and the higher rank. A clan with a single member offers
  // no demotion at all.
  rows.demote = f.areaActive && !f.matchRunning && f.detailCount > 1 &&
                (f.self ? R < 4 : memberKnown && R < M && M < 4 && f.mayDemote);
  rows.leave = f.self && f.areaActive && !f.matchRunning;
  rows.kick = allowed && !f.matchRunning && f.mayKick;
  return rows;
}

int32_t PromoteBox(int32_t memberRole) { return memberRole == 2 ? 2077 : 2070; }
// Demoting another member opens 2071. For the user's own step down, role 1 gets 2075 and the other
// roles 2073.
int32_t DemoteBox(bool self, int32_t ownRole) { return !self ? 2071 : ownRole == 1 ? 2075 : 2073; }
int32_t LeaveBox(int32_t ownRole) { return ownRole == 1 ? 2076 : 2074; }

bool KickCoolingDown(int64_t kickAt, int64_t cooldown, int64_t now, int64_t onlineWindow) {
  // The online window is added to the cooldown. A kick at 1000 with a cooldown of 600 and a window
  // of 100 still waits at 1700 and is free at 1701. The 64-bit values keep the sum from
  // overflowing.
  return kickAt + cooldown >= now - onlineWindow;
}

// Writes the seasons still needed as a comma-separated list, newest first, and returns how many
// there are. With current season 12 and history {12, 0, 10} the result is "11". The buffer holds
// an empty string when nothing is needed.
int32_t SeasonsRequested(int32_t current, const int32_t history[3], char* out, int32_t outBytes) {
  if (!out || outBytes <= 0) return 0;
  out[0] = 0;
  int32_t used = 0, listed = 0;
  for (int32_t k = 0; k < 3; ++k) {
    // Seasons of 0 or below don't exist, so a clan game in season 2 asks for at most seasons 2 and
    // 1.
    const int64_t season = int64_t{current} - k;
    if (season <= 0 || history[k] != 0) continue;
    const int32_t n = tvStr_Format(std::span<char>(out + used, static_cast<size_t>(outBytes - used)),
                                   listed ? ",%i" : "%i", static_cast<int32_t>(season));
    if (n < 0) break;
    used += n;
    ++listed;
  }
  return listed;
}

int32_t ChartDayIndex(int64_t now, int64_t start, int64_t end) {
  // The day's length comes from the season's own span. It is at least 1, so an end that is missing
  // or before the start can't cause a division by zero. With 28 days of 86400 seconds, 200000
  // seconds after the start is day index 2.
  const int64_t day = std::max<int64_t>((end - start) / kDays, 1);
  const int64_t since = now - start;
  // Toward minus infinity, so that the seconds before the start count as day 0.
  const int64_t index = since >= 0 ? since / day : -1;
  return static_cast<int32_t>(std::clamp<int64_t>(index, 0, kDays - 1));
}

int32_t ChartClanValue(std::span<const int32_t> members, std::span<const int32_t> former, int64_t retained,
                       bool useRetained) {
  // The value is an average over the present members, so an empty clan has to return before the
  // division. Former members add points but don't raise the divisor: members with 10 and 20 and a
  // former one with 6 give 36 / 2 = 18.
  if (members.empty()) return 0;
  int64_t total = 0;
  for (int32_t p : members) total += p;
  for (int32_t p : former) total += p;
  // The retained total stands in for the former members' rows when there are none. Adding it
  // alongside the rows would count those points twice.
  if (former.empty() && useRetained) total += retained;
  return static_cast<int32_t>(std::clamp<int64_t>(total / static_cast<int64_t>(members.size()), INT32_MIN, INT32_MAX));
}

float ChartScale(int32_t memberHighest, int32_t clanHighest) {
  const int32_t high = std::max(memberHighest, clanHighest);
  // The highest value reaches exactly kChartHeight. Without points the scale is 0, which draws
  // flat lines instead of dividing by zero.
  return high > 0 ? kChartHeight / static_cast<float>(high) : 0.0f;
}

void ChartLabels(float memberY, float clanY, float* memberOut, float* clanOut) {
  // A smaller y is higher on screen. The upper and lower labels are told apart first and given
  // back to their owners at the end, so the clan and the member never swap sides; at equal heights
  // the clan is on top.
  const bool clanAbove = clanY <= memberY;
  float upper = clanAbove ? clanY : memberY, lower = clanAbove ? memberY : clanY;
  if (lower - upper < kLabelGap) {
    const float mid = (upper + lower) * 0.5f;
    upper = mid - kLabelGap * 0.5f;
    lower = mid + kLabelGap * 0.5f;
  }
  // The lower label is limited after the two are spread apart. That can bring them too close
  // again, so the upper one is then pushed up to restore the gap.
  if (lower > kLabelCeiling) lower = kLabelCeiling;
  if (upper > lower - kLabelGap) upper = lower - kLabelGap;
  *clanOut = clanAbove ? upper : lower;
  *memberOut = clanAbove ? lower : upper;
}

float ChartInitialScroll(float labelX, float viewWidth, float contentWidth) {
  // This offset puts the label kScrollLead to the right of the view's middle. The clamp keeps the
  // content's ends from leaving a gap, and content no wider than the view gives 0.
  const float offset = viewWidth * 0.5f + kScrollLead - labelX;
  return std::clamp(offset, std::min(0.0f, viewWidth - contentWidth), 0.0f);
}

// One page more than there are seasons, for the season after the running one.
int32_t ChartPageCount(int32_t seasons) { return seasons > 0 ? seasons + 1 : 0; }
float ChartContentWidth(int32_t pages, float viewWidth) {
  return std::max(viewWidth, static_cast<float>(pages) * kPageWidth - 524.0f);
}
// Pages run from the oldest season to the newest. With current season 12 and three seasons, page 0
// is season 10, page 2 is season 12 and the extra page 3 is season 13.
int32_t ChartPageSeason(int32_t current, int32_t page, int32_t seasons) { return current + page - seasons + 1; }

int32_t ChartClanSlot(const SeasonScoreSlot member[3], const SeasonScoreSlot clan[3], int32_t page) {
  // The slot is matched by season number: a member season of 11 and clan seasons {12, 11, 10} give
  // slot 1. A member slot without a season uses the page number itself, and a page beyond the
  // three slots gives -1.
  const int32_t season = page >= 0 && page < 3 ? member[page].season : 0;
  if (season == 0) return page >= 0 && page < 3 ? page : -1;
  for (int32_t k = 0; k < 3; ++k)
    if (clan[k].season == season) return k;
  const int32_t other = 2 - page;
  return other >= 0 && other < 3 ? other : -1;
}

float ChartIconX(int32_t j, int32_t n) {
  // Centres the icons on 98, half the week's width of 196, at a distance of 48. One icon stands at
  // 98, two at 74 and 122, three at 50, 98 and 146.
  return 98.0f - static_cast<float>(n - 1) * 24.0f + 48.0f * static_cast<float>(j);
}

}  // namespace memberview

void OpenClanMemberView(int32_t memberIndex, int32_t position) {
  namespace cs = clanscreens;
  // The words are set before the pop-up is requested, because the enter phase reads the member
  // index at once. The statistics tab gets the index too, so it is ready when the user switches
  // over.
  stateblock::SetWord(cs::kMemberView, memberview::kMemberIndexWord, memberIndex);
  stateblock::SetWord(cs::kMemberView, memberview::kSourcePositionWord, position);
  stateblock::SetWord(cs::kMemberStats, memberview::kStatsMemberWord, memberIndex);
  stateblock::RequestPopup(cs::kMemberView);
}

void ClanMemberView_Decls(std::vector<HandlerDecl>& out) {
  using namespace memberview;
  namespace cs = clanscreens;
  // The sizes are in bytes, four per word. Each handler asks for the same word count when it
  // fetches its block and does nothing if the block is smaller.
  out.push_back({cs::kMemberView, RunClanMemberView, nullptr, kViewWords * 4});
  out.push_back({cs::kMemberActivity, RunClanMemberActivity, nullptr, kChartWords * 4});
  out.push_back({cs::kMemberStats, RunClanMemberStats, nullptr, kStatsWords * 4});
  out.push_back({cs::kMemberBadges, RunClanMemberBadges, nullptr, kBadgesWords * 4});
  // Until the pop-up's element tables declare them: the root gathers its buttons, which push
  // as the template library's push buttons so that a touch clicks them.
  out.push_back({kPopupRoot, tvTpl_Button, &tplform::kGroup, kButtonStateWords * 4u});
  for (int32_t button : {kClose, kMainTab, kStatsTabButton, kPromoteButton, kDemoteButton, kKickButton, kLeaveButton,
                         kBackButton, kForwardButton})
    out.push_back({button, tvTpl_Button, &tplform::kPush, kButtonStateWords * 4u});
  // A refused panel is logged and nothing more; the handlers declared above stay in the list.
  if (!tvPanel_BuildDecls("clan member view", kPanels, out)) tvLog_Printf("clan: member view panel refused");
}
