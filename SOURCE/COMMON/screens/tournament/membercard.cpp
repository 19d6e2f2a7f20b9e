/*
 * Runs the popup card for a pressed standings row, reading player and clan details from the row
 * copy held in the card's own block. Entering fills the card, locks the round tabs and, for
 * another player, requests that player's records. Updates wait until the records call is over,
 * then unlock the tabs, rebuild the scorecard when the chosen round changes and handle the
 * buttons. Exiting deletes the scorecard and hands the shared child states back to the popup
 * holder. Block words carry the own-card flag, chosen and shown rounds, refresh flag and scorecard
 * object between passes.
 */
#include "screens/tournament/membercard.h"

#include "engine/log.h"
#include "engine/str.h"
#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "game/data/matchplayer.h"
#include "game/data/schedule.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/state.h"
#include "net/backend/clans.h"
#include "net/backend/leaderboards.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"
#include "net/backend/tournaments.h"
#include "net/clan/clanchat.h"
#include "net/clan/clanmessages.h"
#include "render/profilepic.h"
#include "screens/clan/boxes.h"
#include "screens/clan/share.h"
#include "screens/profile/profile.h"
#include "screens/tournament/lists.h"
#include "screens/tournament/scorecards.h"

#include <algorithm>
#include <cstring>

namespace membercard {
namespace {
namespace sb = stateblock;
constexpr int32_t kPopupHolder = 1734, kPlayerProfile = 1757, kClanProfilePopup = 2021;
constexpr int32_t kClanProfileContextWord = 21, kClanProfileListWord = 10, kClanProfileFromCard = 45;
constexpr int32_t kTextRounds = 1300, kTextShare = 2387;
constexpr float kShareAreaHeight = 800.0f, kPlainAreaHeight = 670.0f, kBadgeScale = 0.5f;
// Shortest picture id, in characters, that counts as one; anything shorter gets the default
// picture.
constexpr int32_t kMinPictureId = 3;

// A view into the block, not a copy: the row must already be in place from word 15 when the card
// enters.
TournamentLeaderboardRow* Row(int32_t* w) { return reinterpret_cast<TournamentLeaderboardRow*>(w + kProfileRowWord); }
void Close() { LowerScreenTransitionCounts(kPopupContainerStateId, 1); }

// Null when the selected index is outside the score views, so callers have to test it.
const ClanTournamentScoreView* View() {
  const int32_t i = tvClanTournamentSelected;
  if (i < 0 || i >= static_cast<int32_t>(tvClanTournamentScoreViews.size())) return nullptr;
  return &tvClanTournamentScoreViews[static_cast<size_t>(i)];
}
int32_t CurrentRound() {
  const ClanTournamentScoreView* v = View();
  return v ? std::clamp(v->currentRound, 0, kTournamentStages - 1) : 0;
}

// The round tabs: the group's child buttons in order, by the button links as the group's
// selection walks them (the group's first object is no tab; a definition may hold fewer).
template <typename Fn>
void ForTabs(Fn fn) {
  // The next link is read after fn returns, so fn must not delete or relink the tab it is given. A
  // link below 1 ends the walk.
  const int32_t* g = tvButton_Words(kTabs);
  int32_t i = 0;
  for (int32_t c = g ? g[kBtnFirstChild] : 0; c >= 1 && i < kTournamentStages; ++i) {
    fn(c, i);
    const int32_t* w = tvButton_Words(c);
    c = w ? w[kBtnNext] : 0;
  }
}
bool Blocked(int32_t button) { return sb::Word(button, kBtnBlocked) != 0; }

// The clan: the user's own on the own card, else the row's; a short id is no clan.
void ShowClan(const int32_t* w) {
  // The own card takes id, name and badge from the user's live clan data instead of the row copy.
  // The const_cast below is only for reading.
  const bool own = w[kOwnWord] != 0;
  auto* r = Row(const_cast<int32_t*>(w));
  const char* id = own ? tvStr_Text(&tvUserClan.clanId) : tvStr_Text(&r->clanId);
  if (!ClanIdNamesClan(id)) {
    tvObj_Show(kClanButton, 0.0f);
    return;
  }
  tvObj_Show(kClanButton, 1.0f);
  const UserClanInfo& c = tvUserClan;
  const ClanLook look = own ? ClanLook{0, c.bg, c.fg, c.fgc, c.bgc, c.st} : ClanLook{0, r->bg, r->fg, r->fgc, r->bgc, r->st};
  sb::SetTextIfText(kClanName, own ? tvStr_Text(&c.name) : tvStr_Text(&r->clanName));
  ShowClanBadge(kClanBadge, &look, kBadgeScale, 0);
}

void ShowPicture(const int32_t* w) {
  auto* r = Row(const_cast<int32_t*>(w));
  const char* fb = w[kOwnWord] ? Startup_FacebookId() : tvStr_Text(&r->facebookId);
  // The row's slot counts from kPictureSlotFirst. A negative slot, or one that would land at or
  // past kPictureSlots, falls back to the default picture.
  const int32_t slot = w[kProfileSlotWord];
  if (std::strlen(fb) < kMinPictureId) {
    ShowDefaultProfilePicture(kPicture);
  } else if (w[kOwnWord]) {
    ShowProfilePictureSlot(kOwnPictureSlot, kPicture);
  } else if (slot < 0 || slot + kPictureSlotFirst >= kPictureSlots) {
    ShowDefaultProfilePicture(kPicture);
  } else {
    // Another player's id: only the checked loader fetches it.
    LoadPlayerProfilePicture(slot + kPictureSlotFirst, fb, kPicture);
  }
}

// The own-card flag has to be set before ShowPicture and ShowClan, since both choose their source
// by it.
void Enter(int32_t id, int32_t* w) {
  tvState_AttachToParent(clanshare::kShareBoxPanel, id);
  OpenClanChatIfAllowed();
  auto* r = Row(w);
  w[kOwnWord] = std::strcmp(tvStr_Text(&r->userId), Startup_UserId()) == 0 ? 1 : 0;
  ShowPicture(w);
  if (!w[kOwnWord]) {
    // A failure left from an earlier fetch is not this card's.
    if (auto* p = reinterpret_cast<OtherTournamentsPollState*>(
            tvHandler_StateAtLeast(kOtherTournamentsPollerId, sizeof(OtherTournamentsPollState) / 4)))
      p->failed = 0;
    RequestOtherUserData(tvStr_Text(&r->userId));
  }
  ShowClan(w);
  tvObj_Show(kCardShown, 1.0f);
  sb::SetTextIfText(kName, tvStr_Text(&r->name));
  sb::TextIfText(kRoundsLabel, kTextRounds);
  const ClanTournamentScoreView* v = View();
  for (int32_t i = 0; i < 3; ++i) {
    const TournamentStageRow* st = v ? tvTours.stages.Get(v->stageRows[i]) : nullptr;
    if (st) sb::TextIfText(TabTitle(i), st->textIdShort);
  }
  // No round has index -1, so the first Rounds pass that gets beyond the records wait is bound to
  // build a scorecard.
  w[kShownWord] = -1;
  w[kChosenWord] = CurrentRound();
  // Every tab waits for the records.
  ForTabs([w](int32_t tab, int32_t i) {
    // Rounds after the current one are blocked. With current round 1, tabs 0 and 1 are open and
    // tab 2 is blocked, yet all of them start disabled.
    sb::SetWord(tab, kBtnBlocked, i > w[kChosenWord] ? 1 : 0);
    sb::SetWord(tab, kBtnDisabled, 1);
    sb::SetWord(tab, kBtnSelected, i == w[kChosenWord] ? 1 : 0);
  });
  w[kRefreshWord] = 1;
  // Overwritten without deleting anything: Exit has already deleted the scorecard of the previous
  // visit.
  w[kScorecardWord] = -1;
  for (int32_t s : kHeldStates) tvState_AttachToParent(s, id);
  if (tvUserClan.inClan && w[kOwnWord]) {
    tvPlace_SetHeight(kShareArea, kShareAreaHeight);
    sb::TextIfText(kShareLabel, kTextShare);
    tvObj_Show(kShareRow, 1.0f);
    sb::SetWord(kShareButton, kBtnDisabled, 0);
    sb::SetWord(kShareButton, kBtnBlocked, 0);
    RequestChatEligibility(tvStr_Text(&tvUserClan.clanId));
  } else {
    tvPlace_SetHeight(kShareArea, kPlainAreaHeight);
    tvObj_Show(kShareRow, 0.0f);
  }
  // Has to come after the branch above, which clears the blocked word; otherwise a chat ban that
  // still holds would be lost.
  sb::SetWord(kShareButton, kBtnBlocked, ClanChatBanHolds(GetServerTime()) ? 1 : 0);
}

// The tabs once the records are in, and the scorecard of the chosen round.
void Rounds(int32_t* w) {
  auto* p = reinterpret_cast<OtherTournamentsPollState*>(
      tvHandler_StateAtLeast(kOtherTournamentsPollerId, sizeof(OtherTournamentsPollState) / 4));
  // While the call is in flight nothing below runs, so tabs stay disabled and no scorecard is
  // built.
  if (p && p->callId != 0) return;
  // Only another player's records are fetched: the own card has no failure to close on.
  if (p && p->failed && !w[kOwnWord]) {
    p->failed = 0;
    Close();
    return;
  }
  // Runs once per visit and before clicks are read, because the limit is the chosen round, which
  // is still the current one here. If a click on tab 0 were taken first with current round 1, tab
  // 1 would be locked as well.
  if (w[kRefreshWord])
    ForTabs([w](int32_t tab, int32_t i) {
      sb::SetWord(tab, kBtnBlocked, i > w[kChosenWord] ? 1 : 0);
      sb::SetWord(tab, kBtnDisabled, i > w[kChosenWord] ? 1 : 0);
    });
  ForTabs([w](int32_t tab, int32_t i) {
    if (sb::Clicked(tab) && !Blocked(tab)) w[kChosenWord] = i;
  });
  if (w[kChosenWord] != w[kShownWord]) {
    // The old scorecard goes before its id is overwritten, or the object could no longer be
    // deleted. Ids below 1 mean there is none.
    if (w[kScorecardWord] >= 1) tvObj_Delete(w[kScorecardWord]);
    tvButton_SetGroupSelection(kTabs, w[kChosenWord]);
    ForTabs([w](int32_t tab, int32_t i) { sb::SetWord(tab, kBtnSelected, i == w[kChosenWord] ? 1 : 0); });
    w[kScorecardWord] = BuildRoundScorecard(w[kOwnWord], w[kChosenWord], kScorecardParent, tvClanTournamentSelected);
    w[kShownWord] = w[kChosenWord];
  }
  w[kRefreshWord] = 0;
}

// The round's own attempt into the outgoing clan message: what the share box posts.
bool FillClanMessage(int32_t round) {
  // All checks come before the first write, so a false return leaves the outgoing message as it
  // was. The round must already be within the stage range; Share clamps it.
  const ClanTournamentScoreView* v = View();
  ClanMessageContext* ctx = ClanMessages();
  if (!v || !ctx || !tvUser.tournaments || v->entryIndex < 0 || v->entryIndex >= tvUser.tournamentCount) {
    tvLog_Printf("tournament card: no own entry to share");
    return false;
  }
  const TournamentEntry& e = tvUser.tournaments[v->entryIndex];
  const TournamentStage& st = e.stages[round];
  const TournamentRound* a = OwnTournamentAttempt(st);
  ctx->tournamentId = e.tournamentId;
  ctx->stageId = st.stageId;
  // Bounded by both hole arrays, the attempt's and the message's, so neither is overrun; a
  // negative count becomes 0.
  const int32_t n = std::clamp(a->holeCount, 0, std::min(kTournamentHoles, kClanMessageHoles));
  for (int32_t k = 0; k < n; ++k) {
    ctx->holes[k][0] = a->holes[k].holeId;
    ctx->holes[k][1] = a->holes[k].score;
  }
  ctx->holeCount = n;
  return true;
}

void Share(int32_t* w) {
  const int32_t now = GetServerTime();
  if (ClanChatShareStopped(Blocked(kShareButton), now)) return;
  // The round shared is the one whose tab is marked selected, copied back into the chosen word.
  ForTabs([w](int32_t tab, int32_t i) {
    if (sb::Word(tab, kBtnSelected)) w[kChosenWord] = i;
  });
  if (!FillClanMessage(std::clamp(w[kChosenWord], 0, kTournamentStages - 1))) return;
  // The kind is set before the popup is requested, and only once the message has been filled.
  sb::SetWord(clanshare::kShareBox, clanshare::kShareKindWord, clanshare::kShareScorecard);
  sb::RequestPopup(clanshare::kShareBox);
}

// Close, profile and clan exclude one another within a pass, in that order; share is tested
// separately. If Rounds closes the card on a failed fetch, the rest of this pass still runs.
void Update(int32_t* w) {
  Rounds(w);
  auto* r = Row(w);
  if (sb::Clicked(kClose)) {
    Close();
  } else if (sb::Clicked(kProfileButton)) {
    // The id goes into the profile screen's block before that screen is opened.
    if (int32_t* p = tvHandler_StateAtLeast(kPlayerProfile, kPlayerIdWord + 2))
      tvStr_Assign(reinterpret_cast<DynString*>(p + kPlayerIdWord), tvStr_Text(&r->userId));
    OpenPlayerProfile(tvStr_Text(&r->userId), w[kProfileSlotWord]);
  } else if (sb::Clicked(kClanButton) && !tvServiceNotices.clanDisabled) {
    RequestClanProfile(w[kOwnWord] ? tvStr_Text(&tvUserClan.clanId) : tvStr_Text(&r->clanId));
    sb::SetWord(kClanProfilePopup, kClanProfileContextWord, kClanProfileFromCard);
    sb::SetWord(kClanProfilePopup, kClanProfileListWord, -1);
    sb::RequestPopup(kClanProfilePopup);
  }
  if (sb::Clicked(kShareButton)) Share(w);
}

// Undoes Enter: the share panel and held states return to the popup holder, and the scorecard word
// goes back to -1 so the deleted object is not deleted again.
void Exit(int32_t* w) {
  tvState_AttachToParent(clanshare::kShareBoxPanel, kPopupHolder);
  CloseClanChatIfNotAllowed();
  if (w[kScorecardWord] >= 1) tvObj_Delete(w[kScorecardWord]);
  w[kScorecardWord] = -1;
  tvObj_Show(kHiddenOnExit, 0.0f);
  for (int32_t s : kHeldStates) tvState_AttachToParent(s, kPopupHolder);
}
}  // namespace
}  // namespace membercard

void RunClanTournamentCard(int32_t id, const void*) {
  using namespace membercard;
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  PollTournamentsReply();
  PollClanReplies();
  // The picture slot is the last word used: 15 + 272 / 4 = 83, so the block needs at least 84
  // words.
  int32_t* w = tvHandler_StateAtLeast(id, kProfileSlotWord + 1);
  if (!w) return;
  if (HandlerPhase == kPhaseEnter) Enter(id, w);
  if (HandlerPhase == kPhaseUpdate) Update(w);
  // Children run after Enter or Update has set them up, and before Exit moves them to another
  // parent.
  tvState_RunChildren(id);
  if (HandlerPhase == kPhaseExit) Exit(w);
}

// Declares the block with the same size the handler asks for: 84 words of 4 bytes, 336 bytes.
void TournamentMemberCard_Decls(std::vector<HandlerDecl>& out) {
  // Its body panel 1903 is the shop panels' row.
  out.push_back({membercard::kCard, RunClanTournamentCard, nullptr, (kProfileSlotWord + 1) * 4});
}
