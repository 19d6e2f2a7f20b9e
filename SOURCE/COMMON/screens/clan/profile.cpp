// The clan profile pop-up (2021) with its member list (2022) and medal row (2024): one
// clan's look, place and limits, whether the player may join or ask to join it, and the
// join itself; the pop-up's fading panel (2020).
#include "screens/clan/profile.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/badges.h"
#include "game/match/matchstates.h"
#include "gui/appear.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scroll.h"
#include "gui/style.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "net/clan/clanmessages.h"
#include "net/clan/clanmodel.h"
#include "render/profilepic.h"
#include "screens/clan/boxes.h"
#include "screens/clan/clanscreens.h"
#include "gui/cliplist.h"
#include "screens/clan/search.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace clanprofile {
namespace {
namespace sb = stateblock;
namespace cs = clanscreens;

// Shows one clan and lets the player join it, ask to join it or leave it. TakeClan copies the
// viewed or own clan into the pop-up's block, and GatherFacts, DecideJoin and ApplyJoinDecision
// turn that copy and the player's state into the join button. PressJoin starts the server call and
// StepJoinProgress waits for its outcome. RunClanProfile polls replies first, does its own phase,
// then runs the medal and member handlers by hand, so both lists see the block as it stands in
// that pass. While a clan action is pending, the lists get no rows.
constexpr int32_t kClanScreen = 1678, kMemberPanel = 2025, kBox2053 = cs::kBoxPanel2053;
constexpr int32_t kMedalModelPanel = 1766, kSwitchClanBox = 2060;
constexpr int32_t kLeaveBox = 2074, kLeaderLeavesBox = 2076, kMedalViewer = 1767;
constexpr int32_t kAnalyticsEvent = 295, kInviteTrigger = 58, kMemberContext = 18;
constexpr const char* kUnrankedIcon = "tex/cache/icons/division/unranked.png";

// Texts and objects of the enter display.
struct TextRow {
  int32_t object, text;
};
constexpr TextRow kEnterTexts[] = {{28815, 2263}, {28824, 2615}, {28830, 2265}, {28836, 2266}, {28773, 2261}};
// Hidden as long as a clan call is pending, then shown again. The join button and the leave row
// are in here too, but ApplyJoinDecision has the last word on those two.
constexpr int32_t kShownWhileIdle[] = {28784, 28785, 28786, 28790, 28787, 28805, 28816, 28825,
                                       28831, 28837, 28840, kJoinButton, kLeaveRow};
constexpr int32_t kDescription = 28786, kNameText = 28784, kPointsTotal = 28810, kDivisionName = 28826,
                  kDivisionName2 = 28785, kDivisionIcon = 28827, kLevelName = 28832, kLevelIcon = 28833,
                  kBadge = 28787, kRibbon = 28807, kPlaceText = 28817, kPlaceFlag = 28820, kOwnLabel = 28859;

// ---- Member list (2022) ----
enum MemberWord : int32_t { kMembersRefresh = 10, kMemberCountW = 11, kMemberPoolCount = 12, kMemberPool = 13,
                            // The order array starts right behind the pool, so its place depends
                            // on kMaxPoolRows and the block's size on both limits.
                            kMemberOrder = kMemberPool + cliplist::kMaxPoolRows,
                            kMembersWords = kMemberOrder + kMaxMembers };
// Words of a row object's own block: the item it stands for, the objects of its parts and its
// dirty flag.
enum MemberRowWord : int32_t { kRowItem = 0, kRowButton = 1, kRowName = 2, kRowFrame = 3, kRowPoints = 4,
                               kRowRole = 5, kRowPosition = 6, kRowPicture = 7, kRowDirty = 8 };
constexpr int32_t kMemberRows = 28866, kMemberScroll = 28864;
constexpr int32_t kClosingRow = 29016, kClosingSeason = 29017, kClosingLabel = 29025, kClosingPoints = 29028;
constexpr float kMemberPitch = 126.0f, kMemberTop = 83.0f, kMemberColumn = 912.0f, kClosingHeight = 118.0f;
constexpr int32_t kOwnFrame = 138, kOtherFrame = 132;

// ---- Medal row (2024) ----
enum MedalWord : int32_t { kMedalsRefresh = 10, kMedalCount = 11, kMedalPoolCount = 12, kMedalPool = 13,
                           kMedalOrder = kMedalPool + cliplist::kMaxPoolRows,
                           kMedalsWords = kMedalOrder + kMaxMedals };
// A medal row is a copy of the badge icon template, whose words 1-8 name its parts.
enum MedalRowWord : int32_t {
  kMedalItem = kBadgeIconItemWord, kMedalButton = kBadgeIconButtonWord, kMedalDirty = kBadgeIconDirtyWord
};
constexpr int32_t kMedalScroll = 28795, kMedalView = 28791, kMedalParent = 28796, kMedalTemplate = 546;
constexpr int32_t kMedalArrow = 28798, kNoMedals = 28799, kMedalTitle = 28803;
constexpr float kMedalPitch = 119.0f;

bool Active(int32_t state) { return tvState_IsActive(state); }
// Reads the words in place as a string object. The word must be the start of one, and the enum has
// to leave room for the whole object behind it.
DynString* Dyn(int32_t* w, int32_t word) { return reinterpret_cast<DynString*>(w + word); }
// Null until the pop-up's block has at least kProfileWords words; the handlers then return early.
int32_t* View() { return tvHandler_StateAtLeast(cs::kClanProfile, kProfileWords); }
// Converting a value that is not finite to an integer is undefined, so it becomes 0 first.
// Fractions are cut off.
int32_t Setting(int32_t id) {
  const float v = tvSetting(id);
  return std::isfinite(v) ? static_cast<int32_t>(v) : 0;
}
// A call id other than 0 means that a clan action still waits for its reply. Without a reply state
// nothing counts as pending.
bool ActionPending() {
  const ClanReplyState* st = ClanReplies();
  return st && st->callId != 0;
}
bool InboxPending() {
  const ClanInboxState* inbox = ClanInbox();
  return inbox && inbox->callId != 0;
}
// Asks for word + 1 words so that the index lies inside the block; a smaller or absent block is
// left alone.
void ButtonWord(int32_t button, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(button, static_cast<uint32_t>(word) + 1)) b[word] = value;
}

// The members the pop-up lists: the viewed clan's, or the member model's for the own clan
// shown from the player's summary.
std::span<const ClanMemberRow> Members(const int32_t* w) {
  // The own clan also uses the viewed rows when the viewed clan has the same id. Only an own clan
  // that differs from the one last viewed falls back to the member model.
  const bool viewed = !w[kOwnClanWord] || SameClanId(tvStr_Text(&tvViewedClan.clanId), tvStr_Text(&tvUserClan.clanId));
  if (viewed) {
    const ClanMemberRow* rows = ViewedClanMembers();
    return rows ? std::span<const ClanMemberRow>(rows, static_cast<size_t>(std::clamp(tvViewedClan.memberRowCount, 0, kMaxMembers)))
                : std::span<const ClanMemberRow>{};
  }
  const ClanModelState* m = ClanModel();
  const ClanMemberEntry* rows = ClanModelMembers();
  return m && rows ? std::span<const ClanMemberRow>(rows, static_cast<size_t>(std::clamp(m->memberCount, 0, kMaxMembers)))
                   : std::span<const ClanMemberRow>{};
}
// The stored count is clamped to between 0 and kMaxMedals before it becomes the length of the
// span.
std::span<const ClanBadgeRow> Medals() {
  const ClanBadgeRow* rows = ViewedClanBadges();
  return rows ? std::span<const ClanBadgeRow>(rows, static_cast<size_t>(std::clamp(tvViewedClan.badgeCount, 0, kMaxMedals)))
              : std::span<const ClanBadgeRow>{};
}

// Row 0 is not a division, so ids below 1 or past the table give null and the caller shows its
// fallback.
const ClanDivisionRow* ClanDivision(int32_t id) {
  const auto rows = ClanDivisionRows();
  return id >= 1 && id < static_cast<int32_t>(rows.size()) ? &rows[static_cast<size_t>(id)] : nullptr;
}
const DivisionRow* Division(int32_t id) { return id >= 1 ? tvDivisions.divisions.Get(id) : nullptr; }
const ClanRoleRow* Role(int32_t id) {
  const auto rows = ClanRoleRows();
  return id >= 1 && id < static_cast<int32_t>(rows.size()) ? &rows[static_cast<size_t>(id)] : nullptr;
}

// The player's current division: the league record with the highest interval; 1 without one.
int32_t CurrentDivision() {
  // Only a strictly higher interval replaces the best, so the first record wins a tie: intervals
  // 3, 5, 5 give the division of the second record.
  int32_t best = -1, division = 1;
  for (int32_t i = 0; tvUser.leagues && i < tvUser.leagueCount; ++i)
    if (tvUser.leagues[i].interval > best) best = tvUser.leagues[i].interval, division = tvUser.leagues[i].divisionId;
  return division;
}

// This copy of the name is also the key by which inbox messages for the clan are found.
const char* ShownName(int32_t* w) { return tvStr_Text(Dyn(w, kNameWord)); }

// Collects in one snapshot what DecideJoin needs, so the decision itself reads no global state.
// The enter flag is passed on because two of the rules differ between the first display and later
// passes.
JoinFacts GatherFacts(int32_t* w, bool enter) {
  JoinFacts f;
  const char* name = ShownName(w);
  const ClanReplyState* st = ClanReplies();
  f.joinType = w[kJoinTypeWord];
  f.ownClan = w[kOwnClanWord] != 0;
  f.banned = st && st->bannedFromClan;
  f.inClan = tvUserClan.inClan != 0;
  f.userDivision = CurrentDivision();
  f.highestDivision = tvUser.maxAchievedDivisionId;
  f.minimumDivision = w[kMinimumLevelWord];
  f.memberCount = w[kMemberCountWord];
  f.maxMembers = Setting(49);
  f.maxOpenRequests = Setting(50);
  f.requestsAllowed = Setting(55);
  f.joinDivision = Setting(59);
  // The lookup gives an index, so 0 is a hit as well; only a negative value means that there is no
  // such message.
  f.kind7 = FindActiveInboxMessageForClan(7, name) >= 0;
  f.kind8 = FindActiveInboxMessageForClan(8, name) >= 0;
  f.kind9 = FindActiveInboxMessageForClan(9, name) >= 0;
  f.kind10 = FindActiveInboxMessageForClan(10, name) >= 0;
  f.kind13 = FindActiveInboxMessageForClan(13, name) >= 0;
  f.ownRequests = CountActiveInboxRequests(8);
  f.matchRunning = tvMatch_Running();
  f.areaActive = Active(cs::kClanArea);
  f.enter = enter;
  f.inboxPending = InboxPending();
  return f;
}

// Zero in a text, width or position field means leave the object as it is. The own clan's decision
// uses this: it sets a type text and hides the button, but touches neither label nor size.
void ApplyJoinDecision(int32_t* w, const JoinDecision& d) {
  // Both reasons are kept in the block because PressJoin needs them when the button is tapped
  // later.
  w[kJoinReasonWord] = d.joinReason;
  w[kRequestReasonWord] = d.requestReason;
  w[kButtonShownWord] = d.shown ? 1 : 0;
  tvObj_Show(kJoinButton, d.shown ? 1.0f : 0.0f);
  ButtonWord(kJoinButton, kBtnDisabled, d.disabled ? 1 : 0);
  if (d.typeText) sb::Text(kJoinTypeText, d.typeText);
  if (d.labelText) sb::Text(kJoinLabel, d.labelText);
  if (d.touchWidth > 0) tvPlace_SetWidth(kJoinButton, d.touchWidth);
  if (d.buttonX > 0) tvObj_SetPosX(kJoinButton, d.buttonX);
  if (w[kOwnClanWord]) {
    // Leaving is offered only inside the clan area. This overrides EnterDisplay, which shows the
    // row together with the other idle objects.
    tvObj_Show(kLeaveRow, Active(cs::kClanArea) ? 1.0f : 0.0f);
    sb::Text(kOwnLabel, 2379);
  } else {
    tvObj_Show(kLeaveRow, 0.0f);
  }
}

// Describes the clan and the player's chance to join as a JSON object. If the formatting fails,
// the event is dropped and not sent half written.
void Analytics(int32_t* w, bool canJoin) {
  const char* id = w[kOwnClanWord] ? tvStr_Text(&tvUserClan.clanId) : tvStr_Text(Dyn(w, kClanIdWord));
  // The id goes between quotes in the JSON text, so it has to be escaped first.
  const std::string escaped = tvBackend_JsonEscaped(id);
  char data[512];
  if (tvStr_Format(std::span<char>(data),
                   "{\"clanId\":\"%s\",\"userDivisionId\":%i,\"clanMinUserDivisionId\":%i,\"clanType\":%i,"
                   "\"clanMemberCount\":%i,\"canJoinClan\":%s,\"triggerTypeCode\":%i}",
                   escaped.c_str(), CurrentDivision(), w[kMinimumLevelWord], w[kJoinTypeWord], w[kMemberCountWord],
                   canJoin ? "true" : "false", w[kTriggerWord]) < 0)
    return;
  SendAnalyticsEvent(kAnalyticsEvent, "desc", data);
}

// Takes the clan to show: the viewed clan, or the player's own one.
bool TakeClan(int32_t* w) {
  // Id and name are emptied before anything else, so a false return leaves no trace of the clan
  // shown before.
  tvStr_Assign(Dyn(w, kClanIdWord), "");
  tvStr_Assign(Dyn(w, kNameWord), "");
  const ViewedClan& v = tvViewedClan;
  const UserClanInfo& u = tvUserClan;
  const bool own = w[kOwnClanWord] != 0;
  // A filled name is the sign that clan data is there; without one neither source is taken.
  if (!own && v.name.length > 0) {
    tvStr_Assign(Dyn(w, kClanIdWord), tvStr_Text(&v.clanId));
    tvStr_Assign(Dyn(w, kNameWord), tvStr_Text(&v.name));
    w[kDivisionWord] = v.divisionId;
    // The order is fixed: EnterDisplay reads these five words back by position when it builds the
    // badge's look.
    const int32_t look[5] = {v.bg, v.fg, v.fgc, v.bgc, v.style};
    std::memcpy(w + kLookWord, look, sizeof look);
    w[kMinimumLevelWord] = v.minimumRequiredPlayerLevel;
    w[kJoinTypeWord] = v.joinType;
    // "l" is the location; without one the region stands.
    w[kPlaceIdWord] = v.level != 0 ? v.level : v.region;
    // The kind goes with the id chosen above. Level 12 with region 3 gives id 12 of kind 1, and
    // level 0 gives id 3 of kind 0.
    w[kPlaceKindWord] = v.level != 0 ? 1 : 0;
    w[kMemberCountWord] = v.memberCount;
    tvObj_SetTextStr(kDescription, &v.description);
  } else if (own && u.name.length > 0) {
    tvStr_Assign(Dyn(w, kClanIdWord), tvStr_Text(&u.clanId));
    tvStr_Assign(Dyn(w, kNameWord), tvStr_Text(&u.name));
    w[kDivisionWord] = u.divisionId;
    const int32_t look[5] = {u.bg, u.fg, u.fgc, u.bgc, u.st};
    std::memcpy(w + kLookWord, look, sizeof look);
    w[kMinimumLevelWord] = u.minimumRequiredPlayerLevel;
    w[kJoinTypeWord] = u.joinType;
    w[kPlaceIdWord] = u.location != 0 ? u.location : u.region;
    w[kPlaceKindWord] = u.location != 0 ? 1 : 0;
    w[kMemberCountWord] = u.memberCount;
    tvObj_SetTextStr(kDescription, &u.description);
  } else {
    return false;
  }
  tvObj_SetTextStr(kNameText, Dyn(w, kNameWord));
  // Blank until BuildMembers has added up the points of the rows.
  tvObj_SetText(kPointsTotal, "", 0);
  return true;
}

// Fills the whole display, on enter and again from Update whenever the refresh word is set. While
// a call is pending it sets that word again and stops, so the fill is retried in each update pass
// until the call is done.
void EnterDisplay(int32_t* w) {
  w[kRefreshWord] = 0;
  tvObj_Show(kPopupRoot, 1.0f);
  for (const TextRow& t : kEnterTexts) sb::Text(t.object, t.text);
  const bool pending = ActionPending();
  for (int32_t object : kShownWhileIdle) tvObj_Show(object, pending ? 0.0f : 1.0f);
  // Opened while its profile is still on the way: shown again once the call is done.
  if (pending) {
    w[kRefreshWord] = 1;
    return;
  }
  if (TakeClan(w)) {
    const int32_t listed = static_cast<int32_t>(Members(w).size());
    // A clan whose name equals the player's own becomes the own clan even if it was opened as a
    // viewed one. For another clan the number of listed rows replaces the reported count. The name
    // is not empty here, so a player without a clan name cannot match.
    if (strcmp(ShownName(w), tvStr_Text(&tvUserClan.name)) != 0) w[kMemberCountWord] = listed;
    else w[kOwnClanWord] = 1;
    // The shown count never exceeds the listed rows: a reported 28 with 25 rows becomes 25.
    w[kMemberCountWord] = std::clamp(w[kMemberCountWord], 0, listed);
  }
  const ClanDivisionRow* cd = ClanDivision(w[kDivisionWord]);
  // Without a division the text id is 0 and the icon falls back to the unranked one; the required
  // level below follows the same rule.
  sb::Text(kDivisionName, cd ? cd->textIdName : 0);
  sb::Text(kDivisionName2, cd ? cd->textIdName : 0);
  SetObjectTextureByName(kDivisionIcon, cd ? tvStr_Text(&cd->iconPath) : nullptr, kUnrankedIcon, 0, 1.0f);
  const DivisionRow* d = Division(w[kMinimumLevelWord]);
  sb::Text(kLevelName, d ? d->name : 0);
  SetObjectTextureByName(kLevelIcon, d ? tvStr_Text(&d->icon) : nullptr, kUnrankedIcon, 0, 1.0f);
  char text[256];
  const char* format = tvGameText(2262);
  if (tvStr_Format(std::span<char>(text), format ? format : "", w[kMemberCountWord], Setting(49)) >= 0)
    tvObj_SetText(kMemberCountText, text, 0);
  // Comes after the own-clan flag and the member count are settled, since both are among the
  // facts.
  const JoinDecision decision = DecideJoin(GatherFacts(w, true));
  ApplyJoinDecision(w, decision);
  const int32_t kind = w[kPlaceKindWord];
  clansearch::ShowClanPlace(kPlaceText, kPlaceFlag, w[kPlaceIdWord], kind == 1 ? 1 : 0);
  SetClanDivisionRibbon(kRibbon, w[kDivisionWord]);
  // The words follow the order in which TakeClan stored them: bg, fg, fgc, bgc, style.
  const ClanLook look{w[kDivisionWord], w[kLookWord], w[kLookWord + 1], w[kLookWord + 2], w[kLookWord + 3], w[kLookWord + 4]};
  ShowClanBadge(kBadge, &look, 1.0f, 0);
  Analytics(w, !decision.disabled && decision.shown);
}


// Opens the box that explains why joining is not possible. What the box needs is written into its
// block first and the popup is requested last, so it opens with its data in place.
void OpenReasonBox(int32_t* w, int32_t reason) {
  const int32_t box = ReasonBox(reason);
  if (box == 0) return;
  const char* name = ShownName(w);
  // The box works on one inbox message, so its present index is looked up at the tap. Reasons 4
  // and 10 look for kinds 9 and 13, the kinds DecideJoin tested for them.
  if (reason == 4) sb::SetWord(box, clanboxes::kIndexWord, FindActiveInboxMessageForClan(9, name));
  if (reason == 8) sb::SetWord(box, clanboxes::kIndexWord, FindActiveInboxMessageForClan(8, name));
  if (reason == 10) sb::SetWord(box, clanboxes::kIndexWord, FindActiveInboxMessageForClan(13, name));
  // Reason 9 leads to the box for switching clans, which needs the new clan's id to carry on with.
  if (reason == 9)
    if (int32_t* b = tvHandler_StateAtLeast(kSwitchClanBox, 12)) tvStr_Assign(Dyn(b, 10), tvStr_Text(Dyn(w, kClanIdWord)));
  sb::RequestPopup(box);
}

void PressJoin(int32_t* w) {
  // DecideJoin fills just one of the two, depending on the join type, so this takes whichever is
  // set.
  const int32_t reason = w[kJoinReasonWord] != 0 ? w[kJoinReasonWord] : w[kRequestReasonWord];
  // A tap on a disabled button explains the reason instead of doing nothing. Reason 9 leaves the
  // button enabled but takes the same way, because the player has to give up another clan first.
  if (sb::Word(kJoinButton, kBtnDisabled) != 0 || reason == 9) {
    OpenReasonBox(w, reason);
    return;
  }
  const int32_t type = w[kJoinTypeWord];
  // Type 1 joins at once and type 2 sends a request; with another type there is no call to make.
  if (type != 1 && type != 2) return;
  const std::string id = tvBackend_JsonEscaped(tvStr_Text(Dyn(w, kClanIdWord)));
  if (!SetCallData("\"ClanId\":\"%s\"", id.c_str())) return;
  const int32_t call = SendServiceCall("Clan", type == 2 ? "SendJoinRequest" : "Join", 1, type == 2 ? 0 : 1);
  if (call <= 0) return;
  // If the action cannot be started, nobody would wait for this call, so its slot is given back
  // here.
  if (!StartClanAction(call, type == 2 ? kClanJoinRequest : kClanJoin)) {
    ReleaseCallSlot(call);
    return;
  }
  // Only a direct join locks the pop-up and is followed by StepJoinProgress. A request leaves it
  // usable, and later decisions show the new state.
  if (type == 1) {
    // The block word is a count. This 1 has to be taken off again exactly once: by
    // StepJoinProgress when the join fails, or in the exit phase when it succeeds.
    sb::AddWord(kPopupRoot, kButtonBlockWord, 1);
    w[kJoinProgressWord] = 1;
  }
}

// Progress is 0 when idle, 1 while the join call runs and 2 once it succeeded. The call's end
// alone does not say how it went; that is read from whether the player is now in a clan.
void StepJoinProgress(int32_t* w) {
  if (w[kJoinProgressWord] != 1 || ActionPending()) return;
  if (tvUserClan.inClan) {
    LowerScreenTransitionCounts(cs::kPopupHost, 1);
    tvState_RequestSwitch(0, cs::kWelcomeReveal);
    // The block count stays raised here, so the buttons remain dead while the pop-up closes; the
    // exit phase takes it off.
    w[kJoinProgressWord] = 2;
  } else {
    sb::AddWord(kPopupRoot, kButtonBlockWord, -1);
    w[kJoinProgressWord] = 0;
  }
}

void OpenProfileOf(const char* userId, int32_t context) {
  OpenPlayerProfile(userId, context);
  sb::SetWord(cs::kInviteConfirm, clanboxes::kInviteTriggerWord, kInviteTrigger);
}

// The refresh comes first so that the decision uses the new clan's words. The decision is left as
// it stands while the inbox is loading, because its rules depend on the messages.
void Update(int32_t* w) {
  if (w[kRefreshWord]) EnterDisplay(w);
  if (!InboxPending()) ApplyJoinDecision(w, DecideJoin(GatherFacts(w, false)));
  // Both calls must be idle, so a second tap cannot start another action while the first is
  // running.
  if (sb::Clicked(kJoinButton) && !InboxPending() && !ActionPending()) PressJoin(w);
  StepJoinProgress(w);
  if (sb::Clicked(kInviteeButton)) {
    // Without an invitee the button just closes the pop-up; otherwise it opens that player's
    // profile.
    if (Dyn(w, kInviteeWord)->length == 0) LowerScreenTransitionCounts(cs::kPopupHost, 1);
    else OpenProfileOf(tvStr_Text(Dyn(w, kInviteeWord)), sb::Word(kProfilePopupId, kProfileContextWord));
  }
  // Role 1 gets a box of its own, as a leader's departure is handled apart from that of other
  // members.
  if (sb::Clicked(kLeaveButton)) sb::RequestPopup(tvUserClan.ownRole == 1 ? kLeaderLeavesBox : kLeaveBox);
}

void RunClanProfileMembers(int32_t id, const void*);
void RunClanProfileMedals(int32_t id, const void*);

// Runs the pop-up and both of its lists. The lists are run in every phase but create, on exit too,
// because the medal row has copies to release there; the children are left out on exit.
void RunClanProfile(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = View();
  if (HandlerPhase == kPhaseCreate || !w) return;
  // Polled before the phase work, so a reply that has arrived already counts as done when
  // ActionPending is asked below.
  PollClanReplies();
  PollClanMemberModel();
  if (HandlerPhase == kPhaseEnter) {
    // The panels that open on top are borrowed while the pop-up is shown; the exit phase moves
    // them back to the holder.
    tvState_AttachToParent(kMedalModelPanel, id);
    tvState_AttachToParent(kBox2053, id);
    // With a refresh still due the progress words survive, since the display is then being
    // continued, not begun anew.
    if (!w[kRefreshWord]) w[kJoinProgressWord] = w[kMemberOpenedWord] = 0;
    EnterDisplay(w);
    // A fresh inbox for the message rules (the area's refresh timer restarts with it).
    RequestClanInbox();
    // Both lists are run further down in this pass, and the flags make them build from the clan
    // just taken.
    sb::SetWord(cs::kProfileMembers, kMembersRefresh, 1);
    sb::SetWord(cs::kProfileMedals, kMedalsRefresh, 1);
  } else if (HandlerPhase == kPhaseUpdate) {
    Update(w);
  }
  if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kPopupRoot, 0.0f);
    for (int32_t s : {kBox2053, kMedalModelPanel, kMemberPanel}) tvState_AttachToParent(s, cs::kPopupHolder);
    if (!Active(kClanScreen)) sb::SetWord(cs::kProfileMembers, kMemberCountW, 0);
    // Progress 2 means the join succeeded and its block is still counted. Without this the root's
    // buttons would stay blocked the next time.
    if (w[kJoinProgressWord] == 2) sb::AddWord(kPopupRoot, kButtonBlockWord, -1);
    // The own-clan flag lasts for one showing, so the next one starts from the viewed clan unless
    // the flag is set again.
    w[kOwnClanWord] = w[kJoinProgressWord] = 0;
  }
  RunClanProfileMedals(cs::kProfileMedals, nullptr);
  RunClanProfileMembers(cs::kProfileMembers, nullptr);
  if (HandlerPhase != kPhaseExit) tvState_RunChildren(id);
}

// ---- Member list ----
struct MemberContext {
  int32_t* view;
  const int32_t* list;
  std::span<const ClanMemberRow> rows;
};

// Opens the player's profile for a foreign clan or outside the clan area, and the clan's own
// member view otherwise. Index is the row in the data, position its place in the sorted list, slot
// its pool row.
void TapMember(const MemberContext& c, const ClanMemberRow& m, int32_t index, int32_t slot, int32_t position) {
  if (!c.view[kOwnClanWord] || !Active(cs::kClanArea)) {
    OpenProfileOf(tvStr_Text(&m.userId), kMemberContext + slot);
    if (Dyn(c.view, kInviteeWord)->length == 0) c.view[kMemberOpenedWord] = 1;
    return;
  }
  const StateRecord* r = tvState_Record(cs::kClanProfile);
  // The panel goes under the pop-up's own parent, not under the pop-up, so the two are siblings.
  if (r && r->parent > 0) tvState_AttachToParent(kMemberPanel, r->parent);
  // The arrows step through this list: the view takes the member's place in it.
  OpenClanMemberView(index, position);
}

// Goes from the list position through the order array to the member's row. Both steps are checked,
// because the order dates from the last build while the rows are fetched anew each pass.
void FillMember(void* context, const cliplist::Row& row) {
  const MemberContext& c = *static_cast<const MemberContext*>(context);
  const int32_t count = std::clamp(c.list[kMemberCountW], 0, kMaxMembers);
  if (row.item < 0 || row.item >= count) return;
  const int32_t index = c.list[kMemberOrder + row.item];
  if (index < 0 || index >= static_cast<int32_t>(c.rows.size())) return;
  const ClanMemberRow& m = c.rows[static_cast<size_t>(index)];
  const int32_t* rw = row.words;
  // At least 1, so the remainder below never divides by zero.
  const int32_t pool = std::clamp(c.list[kMemberPoolCount], 1, cliplist::kMaxPoolRows);
  // With 12 pool rows item 23 gives slot 11. Neighbouring items on screen get different slots, so
  // each keeps its own picture.
  const int32_t slot = row.item % pool;  // the row object's place in the pool
  // Taken before the dirty test, as a row that needs no redraw must still answer a tap.
  if (sb::Word(rw[kRowButton], kBtnClicked)) TapMember(c, m, index, slot, row.item);
  if (!row.dirty) return;
  tvPlace_SetWidth(rw[kRowButton], 880.0f);
  tvPlace_SetHeight(rw[kRowButton], 118.0f);
  tvObj_SetText(rw[kRowName], tvStr_Text(&m.name), 0);
  const bool own = SameClanId(tvStr_Text(&m.userId), Startup_UserId());
  tvObj_CopyImageColours(rw[kRowFrame], own ? kOwnFrame : kOtherFrame);
  SetObjectTextAbbrevNumber(rw[kRowPoints], std::max(m.points, 0), 2);
  const ClanRoleRow* role = Role(m.role);
  sb::Text(rw[kRowRole], role ? role->textId : 0);
  char text[16];
  // Positions are shown from 1. Sixteen bytes are enough for any 32-bit number with its sign and
  // terminator.
  tvStr_Format(std::span<char>(text), "%i", row.item + 1);
  tvObj_SetText(rw[kRowPosition], text, 0);
  // One picture slot for each pool row, from 30 on; a row that moves on to another member loads
  // over its old picture.
  LoadProfilePicture(30 + slot, tvStr_Text(&m.facebookId), rw[kRowPicture]);
}

cliplist::Pool MemberPool(int32_t* list) {
  return {list + kMemberPool, std::clamp(list[kMemberPoolCount], 0, cliplist::kMaxPoolRows), kRowItem, kRowDirty};
}

// Negative totals count as 0, and the wide result lets the sum in BuildMembers run in 64 bits.
int64_t RetainedPoints() { return std::max(tvViewedClan.exMembersRetainedPointsTotal, 0); }

// Sorts the members, adds up the clan's points, collects the row objects and places the closing
// row. With an action pending there are no members, so the list comes out empty.
void BuildMembers(int32_t* list, int32_t* view) {
  list[kMembersRefresh] = 0;
  const auto rows = ActionPending() ? std::span<const ClanMemberRow>{} : Members(view);
  list[kMemberCountW] = OrderMembers(rows, list + kMemberOrder, kMaxMembers);
  // The total starts with the points kept from former members, so it can exceed the sum of the
  // rows; the closing row shows that difference.
  int64_t total = RetainedPoints();
  for (const ClanMemberRow& m : rows) total += std::max(m.points, 0);
  SetObjectTextAbbrevNumber(kPointsTotal, total, 2);
  list[kMemberPoolCount] = cliplist::CollectRows(kMemberRows, list + kMemberPool, cliplist::kMaxPoolRows, kRowDirty + 1);
  cliplist::MarkDirty(MemberPool(list));
  const int32_t n = list[kMemberCountW];
  // The closing row needs kept points and at least one member above it.
  const bool closing = RetainedPoints() > 0 && n > 0;
  tvObj_Show(kClosingRow, closing ? 1.0f : 0.0f);
  if (closing) {
    char text[256];
    const char* format = tvGameText(2701);
    const ClanListState* lists = ClanLists();
    if (tvStr_Format(std::span<char>(text), format ? format : "", lists ? lists->season : 0) >= 0)
      tvObj_SetText(kClosingSeason, text, 0);
    sb::Text(kClosingLabel, 2719);
    SetObjectTextAbbrevNumber(kClosingPoints, RetainedPoints(), 2);
    tvPlace_SetWidth(kClosingRow, 880.0f);
    tvPlace_SetHeight(kClosingRow, kClosingHeight);
    // One pitch below the last member: with 10 members it stands at 83 + 126 * 10 = 1343.
    tvObj_SetPosY(kClosingRow, kMemberTop + kMemberPitch * static_cast<float>(n));
  }
}

// Builds when asked to, then sets the scroll height and lays out the visible rows in each pass.
// There is nothing to release on exit, as the rows belong to the layout and are not copies.
void RunClanProfileMembers(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* list = tvHandler_StateAtLeast(id, kMembersWords);
  int32_t* view = View();
  if (HandlerPhase == kPhaseCreate || !list || !view) return;
  if (HandlerPhase == kPhaseExit) return;
  if (HandlerPhase == kPhaseEnter || list[kMembersRefresh]) BuildMembers(list, view);
  const int32_t n = std::clamp(list[kMemberCountW], 0, kMaxMembers);
  const float viewHeight = std::max(0.0f, tvPlace_Height(kMemberScroll));
  float position = 0.0f;
  if (ScrollState* s = tvScroll_OfPanel(kMemberScroll)) {
    // Ten members need 118 + 2 * 83 + 126 * 9 = 1418. The view's own height is the least, so a
    // short or empty list does not get a content smaller than its frame.
    s->content[1] = std::max(viewHeight, kClosingHeight + 2 * kMemberTop + kMemberPitch * static_cast<float>(n - 1));
    position = std::isfinite(s->applied[1]) ? s->applied[1] : 0.0f;
  }
  const cliplist::Layout layout{0.0f, kMemberPitch, kMemberColumn * 0.5f, kMemberTop, 1};
  // The rows are fetched again in each pass and not stored, as the span points straight into the
  // clan data.
  MemberContext c{view, list, ActionPending() ? std::span<const ClanMemberRow>{} : Members(view)};
  // The data may have shrunk since the last build, so the smaller of the two counts limits the
  // layout.
  const int32_t shown = std::min(n, static_cast<int32_t>(c.rows.size()));
  cliplist::Run(MemberPool(list), layout, cliplist::FirstVisible(-position - kMemberTop, kMemberPitch, 1), shown,
                FillMember, &c);
}

// ---- Medal row ----
struct MedalContext {
  int32_t* view;
  const int32_t* list;
  std::span<const ClanBadgeRow> medals;
  float viewHeight;
};

// Shows one medal, found through the order array as in the member list. A tap hands the medal to
// the viewer before its popup is requested.
void FillMedal(void* context, const cliplist::Row& row) {
  const MedalContext& c = *static_cast<const MedalContext*>(context);
  const int32_t count = std::clamp(c.list[kMedalCount], 0, kMaxMedals);
  if (row.item < 0 || row.item >= count) return;
  const int32_t index = c.list[kMedalOrder + row.item];
  if (index < 0 || index >= static_cast<int32_t>(c.medals.size())) return;
  const ClanBadgeRow& medal = c.medals[static_cast<size_t>(index)];
  if (sb::Word(row.words[kMedalButton], kBtnClicked)) {
    // The viewer reads the medal from its word 15 on, the own-clan flag from word 14.
    if (int32_t* b = tvHandler_StateAtLeast(kMedalViewer, 19)) {
      std::memcpy(b + 15, &medal, sizeof medal);
      b[14] = c.view[kOwnClanWord];
    }
    sb::RequestPopup(kMedalViewer);
  }
  if (!row.dirty) return;
  ShowBadgeIcon(row.object, medal.badgeId, 1, 1.25f, 175.0f, 1);
  // Items stand side by side from 0: item 3 lies at 119 * 3 = 357.
  tvObj_SetPosX(row.object, kMedalPitch * static_cast<float>(row.item));
  tvObj_SetPosY(row.object, c.viewHeight * 0.5f);
  tvObj_SetScale(row.object, 0.85f, 0.85f, 1.0f);
}

cliplist::Pool MedalPool(int32_t* list) {
  return {list + kMedalPool, std::clamp(list[kMedalPoolCount], 0, cliplist::kMaxPoolRows), kMedalItem, kMedalDirty};
}

// Orders the medals, shows the arrow from two medals on and the empty notice at none, and makes
// the icon copies the row scrolls through.
void BuildMedals(int32_t* list) {
  list[kMedalsRefresh] = 0;
  const auto medals = ActionPending() ? std::span<const ClanBadgeRow>{} : Medals();
  list[kMedalCount] = OrderMedals(medals, list + kMedalOrder, kMaxMedals);
  tvObj_Show(kMedalArrow, list[kMedalCount] >= 2 ? 1.0f : 0.0f);
  tvObj_Show(kNoMedals, list[kMedalCount] == 0 ? 1.0f : 0.0f);
  sb::Text(kMedalTitle, 2616);
  // Copies are made only while the parent is empty. A refresh reuses them, otherwise each build
  // would add another set.
  if (tvObj_GetFirstChild(kMedalParent) <= 0) {
    // Enough copies to fill the view, plus two for icons partly scrolled in: a width of 800 gives
    // 7 + 2 = 9.
    const float width = std::max(0.0f, tvPlace_Width(kMedalView));
    // Capped before the cast: the view's width comes from the layout file.
    const int32_t copies = static_cast<int32_t>(
        std::min(std::ceil(width / kMedalPitch) + 2.0f, static_cast<float>(cliplist::kMaxPoolRows)));
    for (int32_t k = 0; k < copies; ++k) tvObj_CloneUnder(kMedalTemplate, kMedalParent, 1);
  }
  list[kMedalPoolCount] = cliplist::CollectRows(kMedalParent, list + kMedalPool, cliplist::kMaxPoolRows, kMedalDirty + 1);
  // Each copy has its own button object, so it is looked up inside the copy by the template's id.
  // One that is not found is stored as 0.
  for (int32_t k = 0; k < std::clamp(list[kMedalPoolCount], 0, cliplist::kMaxPoolRows); ++k)
    sb::SetWord(list[kMedalPool + k], kMedalButton,
                std::max(tvObj_FindInCopy(kMedalTemplate, kBadgeIconButtonId, list[kMedalPool + k]), 0));
  cliplist::MarkDirty(MedalPool(list));
}

void RunClanProfileMedals(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* list = tvHandler_StateAtLeast(id, kMedalsWords);
  int32_t* view = View();
  if (HandlerPhase == kPhaseCreate || !list || !view) return;
  if (HandlerPhase == kPhaseExit) {
    // The copies made by BuildMedals go back here; the parent is then empty and the next enter
    // clones afresh.
    cliplist::ReleaseCopies(&list[kMedalPoolCount], &list[kMedalPool], kMedalParent);
    return;
  }
  if (HandlerPhase == kPhaseEnter || list[kMedalsRefresh]) BuildMedals(list);
  const int32_t n = std::clamp(list[kMedalCount], 0, kMaxMedals);
  const float viewWidth = std::max(0.0f, tvPlace_Width(kMedalView));
  const float viewHeight = std::max(0.0f, tvPlace_Height(kMedalView));
  float position = 0.0f;
  if (ScrollState* s = tvScroll_OfPanel(kMedalScroll)) {
    s->view[0] = viewWidth;
    s->view[1] = viewHeight;
    // Five medals need 137 + 256 + 119 * 4 = 869, and the content is never narrower than the view.
    s->content[0] = std::max(viewWidth, 137.0f + 256.0f + kMedalPitch * static_cast<float>(n - 1));
    position = std::isfinite(s->applied[0]) ? s->applied[0] : 0.0f;
  }
  // Lays out a single row: there are as many columns as medals can exist, so no item wraps to a
  // second line and the vertical pitch can be 0.
  const cliplist::Layout layout{kMedalPitch, 0.0f, 0.0f, viewHeight * 0.5f, kMaxMedals};
  MedalContext c{view, list, ActionPending() ? std::span<const ClanBadgeRow>{} : Medals(), viewHeight};
  // Position -300 gives floor(2.52) = 2. Pulled beyond the start, the position is positive and the
  // index would be negative, so it is held at 0.
  const int32_t first = std::max(0, static_cast<int32_t>(std::floor(-position / kMedalPitch)));
  cliplist::Run(MedalPool(list), layout, first, std::min(n, static_cast<int32_t>(c.medals.size())), FillMedal, &c);
}

// The pop-up's fading panel: scales its body and blocks the root's buttons while it moves.
constexpr PanelChanges kHC = kPanelHiddenCovered;
constexpr PanelRow kPanels[] = {
    {cs::kProfilePanel, cs::kPopupHost, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kPanelBody}, 0, 0, 0,
     PanelDim::kFirstChild, kPanelBody, {{kPopupRoot, kButtonBlockWord, kHC}}, 0, 0, nullptr, kPanelWords},
};
}  // namespace

// The table is indexed by the reason itself, with entry 0 as filler. Reason 9 gives 2060, the box
// OpenReasonBox hands the clan id to. Anything outside 1 to 11 gives 0, which means no box.
int32_t ReasonBox(int32_t reason) {
  constexpr int32_t kBoxes[] = {0, 2058, 2061, 2063, 2065, 2066, 2067, 2068, 2069, 2060, 2083, 2085};
  return reason >= 1 && reason <= 11 ? kBoxes[reason] : 0;
}

// Works on the given facts alone. In each chain the first condition that holds sets the reason, so
// the order of the tests is the order of importance.
JoinDecision DecideJoin(const JoinFacts& f) {
  JoinDecision d;
  if (f.ownClan) {
    d.typeText = f.joinType == 1 ? 2274 : f.joinType == 2 ? 2275 : f.joinType == 3 ? 2276 : 0;
    return d;  // hidden and disabled
  }
  const bool belowMinimum = f.userDivision < f.minimumDivision;
  int32_t reason = 0;
  if (f.joinType == 2) {
    // Visibility goes by the highest division ever reached, while belowMinimum uses the current
    // one. A player who has dropped back still sees the button, but may find it disabled.
    d.shown = f.highestDivision >= f.joinDivision;
    d.typeText = 2275;
    d.touchWidth = 476.0f;
    d.labelText = 2267;
    d.buttonX = 200.0f;
    // A banned player who is also in a clan gets 11 and not 1. Kind 10 changes the label as well
    // as the reason.
    if (f.banned) reason = 11;
    else if (f.kind10) reason = 7, d.labelText = 2268;
    else if (f.inClan) reason = 1;
    else if (belowMinimum) reason = 2;
    else if (f.ownRequests >= f.maxOpenRequests) reason = 5;
    else if (f.kind13) reason = 10;
    else if (f.enter ? f.kind8 : f.kind7) reason = 8;
    else if (!f.enter && f.requestsAllowed <= 0) reason = 6;
    d.requestReason = reason;
  } else if (f.joinType == 1) {
    // Joining at once is not offered during a match, unlike sending a request.
    d.shown = !f.matchRunning && f.highestDivision >= f.joinDivision;
    d.typeText = 2274;
    d.touchWidth = 276.0f;
    d.labelText = 1920;
    d.buttonX = 300.0f;
    // Being in another clan is tested last because reason 9 keeps the button enabled. A member of
    // another clan who finds this one full gets 3, and no offer to switch.
    if (f.banned) reason = 11;
    else if (belowMinimum) reason = 2;
    else if (f.memberCount >= f.maxMembers) reason = 3;
    else if (f.kind13) reason = 10;
    else if (f.kind9) reason = 4;
    else if (f.inClan) reason = 9;
    d.joinReason = reason;
  } else {
    d.typeText = 2276;
    return d;  // closed: hidden and disabled
  }
  // Reason 9 is the exception: the button stays live so that PressJoin can open the switch box.
  d.disabled = reason > 0 && reason != 9;
  if (f.enter && reason == 0) d.disabled = !f.inboxPending;
  return d;
}

// Sorts indexes and leaves the rows where they are, so the order stays usable with the original
// data. The result is how many entries were written, at most count.
int32_t OrderMembers(std::span<const ClanMemberRow> rows, int32_t* order, int32_t count) {
  const int32_t n = std::min(static_cast<int32_t>(rows.size()), std::max(count, 0));
  for (int32_t i = 0; i < n; ++i) order[i] = i;
  // More points first, then the lower role number. Points 50, 80, 50 with roles 3, 4, 1 give the
  // order 1, 2, 0. Full ties keep the order of the data, as the sort is stable.
  auto before = [&](int32_t a, int32_t b) {
    const ClanMemberRow &x = rows[static_cast<size_t>(a)], &y = rows[static_cast<size_t>(b)];
    const int32_t px = std::max(x.points, 0), py = std::max(y.points, 0);
    return px != py ? px > py : x.role < y.role;
  };
  std::stable_sort(order, order + n, before);
  return n;
}

// Ranks medals by the table's priority, then by the order of their division, then by rank. Like
// OrderMembers it writes indexes and returns their number.
int32_t OrderMedals(std::span<const ClanBadgeRow> medals, int32_t* order, int32_t count) {
  const int32_t n = std::min(static_cast<int32_t>(medals.size()), std::max(count, 0));
  const auto rows = ClanMedalRows();
  const auto divisions = ClanDivisionRows();
  struct Key {
    int32_t priority, division;
  };
  // Takes the first table row with the medal's badge. A badge missing from the table gets 0 for
  // both values and so falls behind those with a positive priority.
  auto key = [&](const ClanBadgeRow& m) {
    for (const ClanMedalRow& r : rows)
      if (r.badge == m.badgeId) {
        const int32_t d = r.clanDivision;
        // A medal without a valid division sorts as order 0 instead of reading outside the table.
        const int32_t order = d >= 1 && d < static_cast<int32_t>(divisions.size()) ? divisions[static_cast<size_t>(d)].divisionOrder : 0;
        return Key{r.priorityOrder, order};
      }
    return Key{0, 0};
  };
  for (int32_t i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order, order + n, [&](int32_t a, int32_t b) {
    const ClanBadgeRow &x = medals[static_cast<size_t>(a)], &y = medals[static_cast<size_t>(b)];
    const Key kx = key(x), ky = key(y);
    // Higher priority and higher division order come first, but the lower rank does: of two equal
    // medals rank 1 stands before rank 3.
    if (kx.priority != ky.priority) return kx.priority > ky.priority;
    if (kx.division != ky.division) return kx.division > ky.division;
    return x.rank < y.rank;
  });
  return n;
}
}  // namespace clanprofile

void ClanProfile_Decls(std::vector<HandlerDecl>& out) {
  using namespace clanprofile;
  // Block sizes are in bytes, hence the words times 4. They must match what View and the two list
  // handlers ask for, as a smaller block makes them return without doing anything.
  out.push_back({clanscreens::kClanProfile, RunClanProfile, nullptr, kProfileWords * 4});
  out.push_back({clanscreens::kProfileMembers, RunClanProfileMembers, nullptr, kMembersWords * 4});
  out.push_back({clanscreens::kProfileMedals, RunClanProfileMedals, nullptr, kMedalsWords * 4});
  // A refused panel is only logged; the three states above stay registered.
  if (!tvPanel_BuildDecls("clan profile", kPanels, out)) tvLog_Printf("clan: profile panel refused");
}
