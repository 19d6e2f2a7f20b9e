// The clan members screen (1683) and its list (1684): every member with points, role,
// online state and progress in the running clan tournament, then the former members; a
// member's row opens the member view, a former member's the player profile, and a member
// who has not played may be nudged.
#include "screens/clan/members.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/str.h"
#include "engine/utf8.h"
#include "game/data/clantables.h"
#include "game/data/gamedata.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/behaviour.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "gui/style.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "net/clan/clanmodel.h"
#include "render/profilepic.h"
#include "screens/clan/boxes.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/profile.h"
#include "scripts/templates/templates.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace clanmembers {
namespace {
namespace sb = stateblock;
namespace cs = clanscreens;
using clentrance::CanNudge;
using clentrance::ClanNudgeLimits;
using clentrance::ClanTournament;
using clentrance::ClanTournaments;
using clentrance::NudgeEntry;
using clentrance::NudgeLimits;
using clentrance::NudgeMember;
using clentrance::NudgePermitted;
using clentrance::RunningEntry;

// Shows the clan's members and former members in one recycled list under a header with counts and
// totals. RunClanMembersScreen requests fresh data on enter, draws the header and then calls the
// list's handler, which builds on enter or refresh and updates on each later pass. Build writes an
// order array in which a member is stored as its index and a former member as its index plus
// kMaxMembers; FillRow decodes that value to choose how to draw. Taps are handled while rows are
// filled, and a nudge is only noted there, then sent by RunNudge on a later update. The list's
// block holds all of this state, so positions in the order and indexes into the member rows must
// not be mixed up.
constexpr int32_t kNudgeBox = 2084, kClanNoticeWord = 24, kChatNoticeWord = 23, kMemberLimitSetting = 49;
constexpr int32_t kMembersLabelText = 2313, kSpinnerText = 180, kFormerHeaderText = 2701;
constexpr struct {
  int32_t object, text;
} kHeaderTexts[] = {{24251, 172}, {24252, 898}, {24253, 2283}};
constexpr float kRowWidth = 984.0f, kRowHeight = 138.0f, kRowTop = 89.0f, kFormerGap = 90.0f;
constexpr float kSpinnerDegrees = 6.0f;
// First numbers of two ranges: a row adds its pool slot, so recycled rows reuse a small, fixed set
// of picture cells and profile contexts.
constexpr int32_t kPictureCellFirst = 30, kProfileContext = 18;
constexpr size_t kNameBytes = 64;  // a shown name: at most this, cut at a whole character
constexpr int32_t kOwnFrame = 138, kOtherFrame = 132;
constexpr const char* kOnline = "tex/cache/menu/friendsOnline.tga";
constexpr const char* kOffline = "tex/cache/menu/friendsOffline.tga";
constexpr const char* kRibbons[] = {"TEX/badges/Ribbons/clan/ribbonBronzeStatus.tga",
                                    "TEX/badges/Ribbons/clan/ribbonSilverStatus.tga",
                                    "TEX/badges/Ribbons/clan/ribbonGoldStatus.tga",
                                    "TEX/badges/Ribbons/clan/ribbonPlatinumStatus.tga"};
constexpr const char* kRookieRibbon = "TEX/badges/Ribbons/clan/ribbonRookieStatus.tga";
constexpr const char* kDefaultTrophy = "TEX/badges/icons/USChampionsCup.tga";

// The status line of a row, first matching rule wins (-1: any). The rule set is written
// down in ARCHITECTURE.md; "ts" 0 and 1 have not played the stage, 2 is playing it.
constexpr int8_t kAny = -1;
struct StatusRule {
  int8_t running, tsFirst, tsLast, nudge, started;
  int32_t text;
  StatusArg arg;
};
// For a running tournament, a member with ts 1 who cannot be nudged gets 2573 once the stage time
// is reached and 2570 before it. A ts of 3 passes over the rules with a ts range and ends at the
// last one. The order matters: the last rule matches everything, so a new rule has to go above it.
constexpr StatusRule kStatusRules[] = {
    {0, kAny, kAny, kAny, kAny, 2570, StatusArg::kNone},       // no clan tournament
    {1, 0, 1, 1, kAny, 2572, StatusArg::kName},                // not played: nudge them
    {1, 0, 1, 0, 1, 2573, StatusArg::kName},                   // not played, the stage under way
    {1, 0, 1, 0, 0, 2570, StatusArg::kNone},                   // the stage has not started
    {1, 2, 2, 1, kAny, 2574, StatusArg::kHolesPlayed},         // playing: nudge them on
    {1, 2, 2, 0, kAny, 2575, StatusArg::kHolesPlayed},         // playing
    {kAny, kAny, kAny, kAny, kAny, 2570, StatusArg::kNone},    // done, or a state not known
};
bool Matches(int8_t rule, int32_t value) { return rule == kAny || rule == value; }

int32_t* List() { return tvHandler_StateAtLeast(cs::kMembersList, kListWords); }
bool ModelPending() { return ClanModelRequestPending(-1); }
int32_t Setting(int32_t id) {
  // The value is limited before the cast, because converting a float outside the int32_t range is
  // undefined; one that is not finite counts as 0.
  const float v = tvSetting(id);
  return std::isfinite(v) ? static_cast<int32_t>(std::clamp(v, -2.0e9f, 2.0e9f)) : 0;
}

// Rows as many as the block holds and at most the cap: the counts are outside input.
template <class T>
std::span<T> Held(T* rows, int32_t count, int32_t cap) {
  if (!rows || count <= 0) return {};
  // The count is checked against the real size of the memory block as well as the cap: a count of
  // 60 with a block of 50 rows and a cap of 100 gives 50.
  const int32_t capacity = static_cast<int32_t>(tvMem_BlockSize(rows) / sizeof(T));
  return {rows, static_cast<size_t>(std::min({count, capacity, cap}))};
}
std::span<OwnClanMemberRow> Members() {
  return Held(UserClanMembers(), tvUserClan.memberDetailCount, kMaxMembers);
}
std::span<ClanExMemberEntry> Former() {
  const ClanModelState* m = ClanModel();
  return m ? Held(ClanModelExMembers(), m->exMemberCount, kMaxFormerMembers) : std::span<ClanExMemberEntry>{};
}

// A name from outside, cut at a whole character.
std::string ShownName(const DynString& name) {
  const char* text = tvStr_Text(&name);
  return std::string(text, tvUtf8_WholePrefix(text, std::min(std::strlen(text), kNameBytes)));
}
bool IsUser(const DynString& userId) { return SameClanId(tvStr_Text(&userId), Startup_UserId()); }

// The clan tournament the rows show: the entrance's running entry.
struct Running {
  std::vector<ClanTournament> all;
  int32_t at = -1;
  // The pointer leads into this object's own vector, so it is valid only as long as the Running
  // lives and its vector is not changed.
  const ClanTournament* Get() const { return at >= 0 && at < static_cast<int32_t>(all.size()) ? &all[static_cast<size_t>(at)] : nullptr; }
};
Running RunningTournament() {
  Running r;
  r.all = ClanTournaments();
  std::vector<NudgeEntry> entries;
  // The entries are copied in the same order as the tournaments, which lets the index found among
  // them be used on r.all.
  for (const ClanTournament& t : r.all) entries.push_back(t.entry);
  r.at = RunningEntry(entries, GetServerTime(), ClanNudgeLimits().grace);
  return r;
}

// Without a running tournament a null entry is passed, and StatusOf then chooses the rule for no
// clan tournament.
MemberStatus StatusOfMember(const Running& running, const OwnClanMemberRow& m) {
  const ClanTournament* t = running.Get();
  return StatusOf(t ? &t->entry : nullptr, ClanNudgeLimits(), clentrance::NudgeMemberOf(m), GetServerTime(),
                  NudgePermitted());
}

// The status line's text: a game text used as a format goes through the checked formatter.
void StatusText(int32_t object, const MemberStatus& s, const OwnClanMemberRow& m) {
  char text[512];
  const char* format = tvGameText(s.text);
  if (!format || !*format) {
    sb::SetTextIfText(object, "");
    return;
  }
  // Each kind of argument has its own call, since the format's placeholder must fit what is
  // passed. A rule's text id and its arg therefore have to be changed together.
  switch (s.arg) {
    case StatusArg::kName: tvStr_Format(std::span<char>(text), format, ShownName(m.member.name).c_str()); break;
    case StatusArg::kHolesPlayed: tvStr_Format(std::span<char>(text), format, m.hp); break;
    case StatusArg::kNone: tvStr_Format(std::span<char>(text), format); break;
  }
  sb::SetTextIfText(object, text);
}

// ---- Taps ----

// The member view asks for the member's profile as it opens (not for the user's own), so
// the row does not ask a second time.
void TapMember(int32_t index, int32_t position) { OpenClanMemberView(index, position); }

// Only one nudge is held. Another tap before it goes out replaces the index.
void AskNudge(int32_t* w, int32_t index) { w[kNudgeRow] = index; }

// Step 2: a nudge asked for goes out once no model request waits; inside the member's
// cooldown the countdown box tells how long, and nothing is sent.
void RunNudge(int32_t* w) {
  const int32_t index = w[kNudgeRow];
  // While a model request waits the index is kept, so the nudge is tried again on the next update.
  if (index < 0 || ModelPending()) return;
  // Cleared before the checks below, so whatever they decide, one tap is handled once.
  w[kNudgeRow] = -1;
  const auto members = Members();
  // The member list may have become shorter between the tap and this point.
  if (index >= static_cast<int32_t>(members.size())) return;
  const OwnClanMemberRow& m = members[static_cast<size_t>(index)];
  // Added in 64 bits so the sum cannot overflow. With tna 1000 and a cooldown of 600 the box still
  // opens at time 1600, and the nudge is sent from 1601 on.
  const int64_t allowedFrom = int64_t{m.tna} + ClanNudgeLimits().cooldown;
  if (allowedFrom >= GetServerTime()) {
    sb::SetWord(kNudgeBox, clanboxes::kMemberIndexWord, index);
    sb::RequestPopup(kNudgeBox);
    return;
  }
  // The id is placed inside a quoted JSON string, so it is escaped first.
  const std::string id = tvBackend_JsonEscaped(tvStr_Text(&m.member.userId));
  if (!SetCallData("\"ToBeNudgedUserId\":\"%s\",\"TournamentType\":%i", id.c_str(), w[kTournamentType])) return;
  const int32_t call = SendServiceCall("Clan", "TournamentNudge", 1, 1);
  // If the request cannot be queued, the call's slot is released here, since no queued request is
  // left to do it.
  if (call > 0 && !QueueClanModelRequest({call, kClanRequestNudge, 0, kMemberActionNone, -1, index}))
    ReleaseCallSlot(call);
}

// ---- Rows ----

struct FillContext {
  // Made afresh for every run of the list. The spans and the pointer refer to data of that update
  // and must not be kept beyond it.
  int32_t* list;
  std::span<OwnClanMemberRow> members;
  std::span<ClanExMemberEntry> former;
  const Running* running;
};

// A tap on the member whose bubble is open closes it; a tap on another member moves the one bubble
// there with that member's text. It is set half a row, 69 units, from the row's own y.
void ToggleBubble(int32_t* w, int32_t item, float rowY, const MemberStatus& s, const OwnClanMemberRow& m) {
  if (w[kBubbleShown] && w[kBubbleMember] == item) {
    w[kBubbleShown] = 0;
    tvObj_Show(kBubble, 0.0f);
    return;
  }
  w[kBubbleShown] = 1;
  w[kBubbleMember] = item;
  StatusText(kBubbleText, s, m);
  tvObj_SetPosY(kBubble, rowY - kRowHeight * 0.5f);
  tvObj_Show(kBubble, 1.0f);
}

// Clicks are tested before the dirty check, because a row that needs no redrawing can still be
// tapped. The status is worked out on every pass for the same reason: a tap on the nudge button
// counts only if the nudge is allowed at that moment.
void FillMemberRow(const FillContext& c, const cliplist::Row& row, int32_t index) {
  const OwnClanMemberRow& m = c.members[static_cast<size_t>(index)];
  const int32_t* rw = row.words;
  const MemberStatus status = StatusOfMember(*c.running, m);
  if (sb::Clicked(rw[kRowButton])) TapMember(index, row.item);
  if (sb::Clicked(rw[kRowStatusButton])) ToggleBubble(c.list, row.item, row.y, status, m);
  if (sb::Clicked(rw[kRowNudge]) && status.nudge) AskNudge(c.list, index);
  if (!row.dirty) return;
  // Items next to each other get different slots: with a pool of 6, item 8 has slot 2 and picture
  // cell 32. The lower bound of 1 avoids a division by zero.
  const int32_t slot = row.item % std::max(c.list[kPoolCount], 1);
  tvObj_SetText(rw[kRowName], ShownName(m.member.name).c_str(), 0);
  SetObjectTextAbbrevNumber(rw[kRowPoints], std::max(m.member.points, 0), 2);
  const auto roles = ClanRoleRows();
  const int32_t role = m.member.role;
  // Roles count from 1; any value outside the table passes text id 0.
  sb::TextIfText(rw[kRowRole], role >= 1 && role < static_cast<int32_t>(roles.size()) ? roles[static_cast<size_t>(role)].textId : 0);
  tvObj_CopyImageColours(rw[kRowFrame], IsUser(m.member.userId) ? kOwnFrame : kOtherFrame);
  LoadProfilePicture(kPictureCellFirst + slot, tvStr_Text(&m.member.facebookId), rw[kRowPicture]);
  SetObjectTextureByName(rw[kRowOnline], m.member.activityStatus != 0 ? kOnline : kOffline, kOffline, 0, 1.0f);
  const ClanTournament* t = c.running->Get();
  tvObj_Show(rw[kRowProgress], t ? 1.0f : 0.0f);
  tvObj_Show(rw[kRowRibbon], t ? 1.0f : 0.0f);
  tvObj_Show(rw[kRowTrophy], t ? 1.0f : 0.0f);
  if (t) {
    char text[48];
    tvStr_Format(std::span<char>(text), "%i/%i", std::max(m.hp, 0), std::max(t->games, 0));
    tvObj_SetText(rw[kRowProgress], text, 0);
    // Values 1 to 4 pick the ribbon one place lower in the table, so 3 gives gold; anything else
    // gets the rookie ribbon.
    SetObjectTextureByName(rw[kRowRibbon], m.tt >= 1 && m.tt <= 4 ? kRibbons[static_cast<size_t>(m.tt - 1)] : kRookieRibbon, kRookieRibbon,
                           0, 1.0f);
    // A type the table does not know leaves the path null, and the default trophy is passed as the
    // fallback.
    const TournamentTypeRow* type = tvTours.types.Get(t->type);
    SetObjectTextureByName(rw[kRowTrophy], type ? tvStr_Text(&type->badgePath) : nullptr, kDefaultTrophy, 0, 1.0f);
  }
  StatusText(rw[kRowStatus], status, m);
  tvObj_Show(rw[kRowStatusButton], 1.0f);
  tvObj_Show(rw[kRowNudge], status.nudge ? 1.0f : 0.0f);
}

// The row may have shown a member before, so everything a former member lacks is hidden or emptied
// here; otherwise the previous progress, trophy or nudge button would remain.
void FillFormerRow(const FillContext& c, const cliplist::Row& row, int32_t index) {
  const ClanExMemberEntry& e = c.former[static_cast<size_t>(index)];
  const int32_t* rw = row.words;
  const int32_t slot = row.item % std::max(c.list[kPoolCount], 1);
  if (sb::Clicked(rw[kRowButton])) OpenPlayerProfile(tvStr_Text(&e.userId), kProfileContext + slot);
  if (!row.dirty) return;
  tvObj_SetText(rw[kRowName], ShownName(e.name).c_str(), 0);
  SetObjectTextAbbrevNumber(rw[kRowPoints], std::max(e.points, 0), 2);
  sb::SetTextIfText(rw[kRowRole], "");
  tvObj_CopyImageColours(rw[kRowFrame], kOtherFrame);
  LoadProfilePicture(kPictureCellFirst + slot, tvStr_Text(&e.facebookId), rw[kRowPicture]);
  SetObjectTextureByName(rw[kRowOnline], kOffline, kOffline, 0, 1.0f);
  for (int32_t part : {kRowProgress, kRowRibbon, kRowTrophy, kRowStatusButton, kRowNudge}) tvObj_Show(rw[part], 0.0f);
  sb::SetTextIfText(rw[kRowStatus], "");
}

void FillRow(void* context, const cliplist::Row& row) {
  const FillContext& c = *static_cast<const FillContext*>(context);
  if (row.item < 0 || row.item >= std::clamp(c.list[kListedCount], 0, kMaxListed)) return;
  // Values below kMaxMembers index the members and the rest the former members: kMaxMembers + 3 is
  // former entry 3. An index beyond its span draws nothing.
  const int32_t v = c.list[kOrder + row.item];
  if (v >= 0 && v < static_cast<int32_t>(c.members.size())) FillMemberRow(c, row, v);
  else if (v >= kMaxMembers && v - kMaxMembers < static_cast<int32_t>(c.former.size())) FillFormerRow(c, row, v - kMaxMembers);
}

cliplist::Pool PoolOf(int32_t* w) {
  return {w + kPool, std::clamp(w[kPoolCount], 0, cliplist::kMaxPoolRows), kRowItem, kRowDirty};
}
cliplist::Layout LayoutOf(const cliplist::Gap* gap) {
  // A list without a width of its own (a plain origin) centres the rows on their width.
  const float width = tvPlace_Width(kList) > 0.0f ? tvPlace_Width(kList) : kRowWidth;
  // With the default width of 984 the rows are centred at 492.
  return {0.0f, kRowHeight, width * 0.5f, kRowTop, 1, gap, gap ? 1 : 0};
}

// Build: the rows, the tournament, the order and the scroll that shows the user's row.
void Build(int32_t* w, bool enter) {
  w[kRefresh] = 0;
  w[kActivityRefresh] = 0;
  w[kPoolCount] = cliplist::CollectRows(kRowParent, w + kPool, cliplist::kMaxPoolRows, kRowWords);
  w[kRowCount] = w[kPoolCount];
  cliplist::MarkDirty(PoolOf(w));
  const bool pending = ModelPending();
  tvObj_Show(kSpinner, pending ? 1.0f : 0.0f);
  if (pending) {
    sb::TextIfText(kSpinnerLabel, kSpinnerText);
    tvObj_Show(kList, 0.0f);
  } else {
    sb::SetTextIfText(kSpinnerLabel, "");
  }
  // The tournament is looked up on enter and, as long as none was found, on every refresh. Once
  // found, its type stays fixed for the nudges sent from this screen until it is entered again.
  if (enter || w[kTournamentIndex] < 0) {
    const Running r = RunningTournament();
    const ClanTournament* t = r.Get();
    w[kTournamentType] = t ? t->type : -1;
    w[kTournamentIndex] = t ? t->channel : -1;
  }
  // While a request is pending the lists count as empty, so no rows are drawn from data about to
  // be replaced.
  const auto members = pending ? std::span<OwnClanMemberRow>{} : Members();
  const auto former = pending ? std::span<ClanExMemberEntry>{} : Former();
  int32_t listed = 0;
  // The return value counts the members and the last argument receives the whole length; the
  // difference below is the number of former members.
  w[kMemberCount] = OrderListed(members, former, w + kOrder, &listed);
  w[kListedCount] = listed;
  w[kExCount] = listed - w[kMemberCount];
  if (!pending) tvObj_Show(kList, w[kMemberCount] > 0 ? 1.0f : 0.0f);
  // This is a place in the sorted order, not an index into the members: w[kOrder + i] translates
  // one into the other.
  w[kOwnSorted] = -1;
  for (int32_t i = 0; i < w[kMemberCount]; ++i)
    if (IsUser(members[static_cast<size_t>(w[kOrder + i])].member.userId)) w[kOwnSorted] = i;
  // A noted nudge and an open bubble refer to the list as it was before this build, so both are
  // dropped.
  w[kNudgeRow] = -1;
  w[kBubbleShown] = 0;
  w[kBubbleMember] = -1;
  tvObj_Show(kBubble, 0.0f);
  if (ScrollState* s = tvScroll_OfPanel(kList)) {
    const float view = std::max(0.0f, tvPlace_Height(kList));
    // The gap follows the last member and has no height when there are no former members.
    const cliplist::Gap gap{w[kMemberCount], w[kExCount] > 0 ? kFormerGap : 0.0f};
    s->content[1] = cliplist::ContentHeight(LayoutOf(&gap), listed, view) + gap.height;
    // The user's row in view: the list's top moves up by at most what lies below the view.
    const float own = w[kOwnSorted] >= 0 ? kRowTop + kRowHeight * static_cast<float>(w[kOwnSorted]) : 0.0f;
    // With the user in place 9 the row starts at 89 + 9 * 138 = 1331, so a view of 1000 needs a
    // shift of 1331 + 138 - 1000 = 469. The upper limit is kept at 0 or more, as std::clamp needs
    // its bounds in order when the content is shorter than the view.
    const float shift = std::clamp(own + kRowHeight - view, 0.0f, std::max(s->content[1] - view, 0.0f));
    tvScroll_Init(s, 0.0f, -shift, 0.0f);
  }
}

void UpdateList(int32_t* w) {
  // Sixty steps of 6 degrees make one full turn, so the wrap to 0 is not visible.
  w[kSpinnerFrames] = (w[kSpinnerFrames] + 1) % 60;
  tvObj_SetRotZ(kSpinner, kSpinnerDegrees * static_cast<float>(w[kSpinnerFrames]));
  // Runs before the rows, so a nudge tapped in this pass goes out on the next one at the earliest.
  RunNudge(w);
  // Online states and nudges changed: the same order, drawn again.
  if (w[kActivityRefresh]) {
    w[kActivityRefresh] = 0;
    cliplist::MarkDirty(PoolOf(w));
  }
  float position = 0.0f;
  if (const ScrollState* s = tvScroll_OfPanel(kList)) position = std::isfinite(s->applied[1]) ? s->applied[1] : 0.0f;
  const cliplist::Gap gap{w[kMemberCount], w[kExCount] > 0 ? kFormerGap : 0.0f};
  // Looked up on every update because the result depends on the server time. Taps use the current
  // state at once, while the drawn status changes only when a row is marked dirty.
  const Running running = RunningTournament();
  // The order of the last build: indexes past a list that has since shrunk show nothing.
  FillContext c{w, Members(), Former(), &running};
  // The scroll position is negative when scrolled down: at -365 the offset is 365 - 89 = 276,
  // exactly two rows.
  w[kFirstVisible] = cliplist::FirstVisible(-position - kRowTop, kRowHeight, 1);
  const int32_t shown = std::clamp(w[kListedCount], 0, kMaxListed);
  cliplist::Run(PoolOf(w), LayoutOf(&gap), w[kFirstVisible], shown, FillRow, &c);
  // The former members' header sits in the gap above them.
  tvObj_SetPosY(kFormerHeader, kRowTop + kRowHeight * (static_cast<float>(w[kMemberCount]) - 0.5f) + kFormerGap * 0.5f);
}

void UpdateClanMembersList(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = List();
  if (!w || HandlerPhase == kPhaseCreate || HandlerPhase == kPhaseExit) return;
  // Entering only builds. A refresh during an update builds first and then goes straight on to the
  // update, so the new order is drawn in the same pass.
  if (HandlerPhase == kPhaseEnter || w[kRefresh]) Build(w, HandlerPhase == kPhaseEnter);
  if (HandlerPhase == kPhaseUpdate) UpdateList(w);
}

// ---- The screen ----

void ShowScreen(int32_t* w) {
  // Both refresh words are cleared together, so setting either or both causes a single redraw of
  // the header.
  w[kScreenRefresh] = w[kScreenRefresh2] = 0;
  tvButton_SetSelectedExclusive(kTabButton, 1);
  tvObj_Show(kPanel, 1.0f);
  sb::SetWord(cs::kClanChatScreen, kChatNoticeWord, 0);
  const auto members = Members();
  const auto former = Former();
  char text[64];
  tvStr_Format(std::span<char>(text), "%i/%i", static_cast<int32_t>(members.size()), Setting(kMemberLimitSetting));
  sb::SetTextIfText(kCountText, text);
  sb::TextIfText(kCountLabel, kMembersLabelText);
  // Added up in 64 bits and then limited to what a block word can hold. Former members' points
  // count towards the total too, and a negative total is shown as 0.
  int64_t total = 0;
  for (const OwnClanMemberRow& m : members) total += m.member.points;
  for (const ClanExMemberEntry& e : former) total += e.points;
  w[kPointsTotal] = static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
  SetObjectTextAbbrevNumber(kTotalText, std::max<int64_t>(total, 0), 2);
  for (const auto& h : kHeaderTexts) sb::TextIfText(h.object, h.text);
  // The former members' header needs both entries and no pending request; otherwise it is emptied,
  // so that an old season number does not stay on screen.
  if (!former.empty() && !ModelPending()) {
    const ClanListState* lists = ClanLists();
    const char* format = tvGameText(kFormerHeaderText);
    if (format && *format) tvStr_Format(std::span<char>(text), format, lists ? lists->season : 0);
    else text[0] = '\0';
    sb::SetTextIfText(kFormerHeader, text);
  } else {
    sb::SetTextIfText(kFormerHeader, "");
  }
}

void RunClanMembersScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kScreenWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    // The notice word and both data requests come before the list runs, so a request already
    // pending in this pass makes Build show the spinner.
    sb::SetWord(cs::kClanScreen, kClanNoticeWord, 1);
    RefreshClanSnapshotsAtSeasonEnd();
    RequestClanMemberSnapshot();
  }
  if (HandlerPhase == kPhaseEnter || w[kScreenRefresh] || w[kScreenRefresh2]) ShowScreen(w);
  // The list is run directly from here with its own id, after the header. Its handler ignores the
  // create and exit passes by itself.
  UpdateClanMembersList(cs::kMembersList, nullptr);
  tvState_RunChildren(id);
  if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kPanel, 0.0f);
    tvObj_Show(kBubble, 0.0f);
  }
}

void ListDefaults(int32_t* w) {
  // Zero would be a valid member index or place, so these words start at -1 for none.
  w[kOwnSorted] = w[kBubbleMember] = w[kTournamentType] = w[kTournamentIndex] = w[kNudgeRow] = -1;
}
// The rows' buttons: the row, its status field and its nudge, pressed as standard buttons.
constexpr TplButton kRowTap{kBhvStandard, -1};
constexpr TplRow kRowButtons[] = {
    {kRowButton, TplKind::kButton, &kRowTap, kButtonStateWords},
    {kRowStatusButton, TplKind::kButton, &kRowTap, kButtonStateWords},
    {kRowNudge, TplKind::kButton, &kRowTap, kButtonStateWords},
};
// The three button parts are repeated for every row of the pool, from kFirstRow in steps of
// kRowStride.
constexpr TplTable kRowButtonTable{"clan member rows", {kFirstRow, kRowStride, kPoolRows}, kRowButtons, 3};

// A row's block names its parts; it shows no item yet and is drawn on first use.
void RowDefaults(int32_t* w, int32_t id, const void*) {
  w[kRowItem] = -1;
  // A part's object id is the row's id plus the part's number, so the part enum must follow the
  // order of the objects in the row.
  for (int32_t part = kRowPlace; part <= kRowNudge; ++part) w[part] = id + part;
  w[kRowDirty] = 1;
}

}  // namespace

// Fills order with the members as clanprofile::OrderMembers sorts them, followed directly by the
// former members, and returns how many of the entries are members. Both inputs are cut to their
// caps, so order needs room for kMaxMembers + kMaxFormerMembers values.
int32_t OrderListed(std::span<const OwnClanMemberRow> members, std::span<const ClanExMemberEntry> former,
                    int32_t* order, int32_t* listed) {
  std::vector<ClanMemberRow> rows;
  rows.reserve(std::min(members.size(), static_cast<size_t>(kMaxMembers)));
  for (const OwnClanMemberRow& m : members.first(std::min(members.size(), static_cast<size_t>(kMaxMembers))))
    rows.push_back(m.member);
  const int32_t n = clanprofile::OrderMembers(rows, order, kMaxMembers);
  const int32_t ex = static_cast<int32_t>(std::min(former.size(), static_cast<size_t>(kMaxFormerMembers)));
  int32_t* exOrder = order + n;
  for (int32_t i = 0; i < ex; ++i) exOrder[i] = i;
  // Larger ea comes first, and equal values keep their incoming order. Three former members with
  // ea 5, 9 and 5 end up as 1, 0, 2.
  std::stable_sort(exOrder, exOrder + ex, [&](int32_t a, int32_t b) {
    return former[static_cast<size_t>(a)].ea > former[static_cast<size_t>(b)].ea;
  });
  // The offset is added after sorting, because the comparison uses the plain indexes to reach the
  // entries. It is what lets FillRow tell the two kinds apart.
  for (int32_t i = 0; i < ex; ++i) exOrder[i] += kMaxMembers;
  *listed = n + ex;
  return n;
}

// Takes the time and limits as arguments and reads no screen state, so it can be called without
// the list. Without a running entry neither nudge nor started can be true, and a stage counts as
// started from its stage time on, that second included.
MemberStatus StatusOf(const NudgeEntry* running, const NudgeLimits& limits, const NudgeMember& member, int32_t now,
                      bool permitted) {
  const bool nudge = running && permitted && CanNudge(*running, limits, member, now);
  const bool started = running && now >= running->stageTime;
  for (const StatusRule& r : kStatusRules)
    if (Matches(r.running, running ? 1 : 0) && (r.tsFirst == kAny || (member.ts >= r.tsFirst && member.ts <= r.tsLast)) &&
        Matches(r.nudge, nudge ? 1 : 0) && Matches(r.started, started ? 1 : 0))
      return {r.text, r.arg, nudge};
  return {0, StatusArg::kNone, nudge};
}

// The count is of members alone, without the former ones, and is 0 when the list has no block.
int32_t ListedMemberCount() {
  const int32_t* w = List();
  return w ? std::clamp(w[kMemberCount], 0, kMaxMembers) : 0;
}

// Translates a place in the shown order into an index into the members. A place outside the
// members gives -1, as does a stored value that belongs to a former member.
int32_t ListedMemberAt(int32_t position) {
  const int32_t* w = List();
  if (!w || position < 0 || position >= ListedMemberCount()) return -1;
  const int32_t v = w[kOrder + position];
  return v >= 0 && v < kMaxMembers ? v : -1;
}

}  // namespace clanmembers

int32_t ClanMembersList_Count() { return clanmembers::ListedMemberCount(); }
int32_t ClanMembersList_MemberAt(int32_t position) { return clanmembers::ListedMemberAt(position); }

void ClanMembers_Decls(std::vector<HandlerDecl>& out) {
  using namespace clanmembers;
  out.push_back({clanscreens::kMembersScreen, RunClanMembersScreen, nullptr, kScreenWords * 4u});
  // ListDefaults goes with the declaration so that the words meaning none start at -1 before the
  // first build.
  out.push_back({clanscreens::kMembersList, UpdateClanMembersList, nullptr, kListWords * 4u, ListDefaults});
  // Until the screen's element tables declare them: the rows, their buttons and the tab.
  for (int32_t r = 0; r < kPoolRows; ++r) {
    HandlerDecl row{kFirstRow + r * kRowStride, nullptr, nullptr, kRowWords * 4u};
    row.defaultsAt = RowDefaults;
    out.push_back(row);
  }
  // A refused table is logged and the remaining declarations still go ahead.
  if (!tvTpl_BuildDecls(kRowButtonTable, out)) tvLog_Printf("clan: member row buttons refused");
  out.push_back({kTabButton, nullptr, nullptr, kButtonStateWords * 4u});
}
