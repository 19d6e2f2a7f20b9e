// The three profile pop-ups (the user's own 1741, another player's 1757 after
// User/GetProfile, the match opponent's 1761), their child panels and the stats block.
#include "screens/profile/profile.h"

#include "engine/doc.h"
#include "engine/log.h"
#include "engine/str.h"
#include "engine/utf8.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/schedule.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "game/data/clanbadge.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/shots.h"
#include "net/clan/clanmessages.h"
#include "render/profilepic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>

namespace profilepopups {
namespace {
namespace sb = stateblock;

// The element block 29031-29201.
constexpr int32_t kRoot = 29031, kBody = 29032, kTitle = 29040, kClose = 29042, kFrameHeight = 29050,
                  kRenameButton = 29056, kRenameOffer = 29060, kName = 29061, kClanRow = 29063, kClanBadge = 29066,
                  kClanName = 29067, kSpareText = 29069, kButtonColumn = 29070, kAchievements = 29071,
                  kAchievementsCaption = 29078, kAchievementsBadge = 29079, kInviteRow = 29083, kAction = 29084,
                  kActionLabel = 29091, kLeavePanel = 29092, kLeaveButton = 29093, kLeaveLabel = 29100,
                  kBadgeView = 29103, kPicture = 29112, kRibbon = 29115, kTrophies = 29116, kLowerBlock = 29120,
                  kCoinsBlock = 29123, kOwnRows = 29125, kOtherRows = 29126, kCoinsLabel = 29148, kCoinsValue = 29149,
                  kLeaveRow = 29186, kAccountImage = 29189, kAccountText = 29190, kAccountButton = 29192,
                  kStatsCaption = 29199;
// Companion states parked under the pop-up layer's holder while no pop-up owns them.
constexpr int32_t kHolder = 1734, kBadgeModelPanel = 1764, kAccountPanel = 1937, kClanBoxPanel = 2053;
// The Run functions step these two states by hand in every phase but Create. 1741 uses the first,
// and 1757 and 1761 share the second.
constexpr int32_t kOwnBadgeList = 1755, kViewedBadgeList = 1759;
// Pop-ups and states these read or request.
constexpr int32_t kLeaveMatch = 1780, kAchievementsPopup = 1743, kOpponentAchievements = 1763, kRenamePopup = 1748,
                  kAccountPopup = 1938, kClanProfilePopup = 2021, kMatchContainer = 2132, kRenameBusy = 2133,
                  kMatchBusy = 1904, kLeaveState = 2141, kClanChatScreen = 1683;
// ClanInvitePopup returns these same five ids as plain numbers, so a change here has to be made
// there too.
constexpr int32_t kInviteBox = 2054, kInviteBlockedBox = 2055, kRoleBox = 2056, kPendingBox = 2057, kUnbanBox = 2082;
// Words of the pop-ups these write.
constexpr int32_t kAccountWord = 10, kClanOwnWord = 15, kClanContextWord = 21, kClanMemberIdWord = 23,
                  kClanReturnWord = 25, kClanReturnIdWord = 26, kClanListWord = 10;
// Each string word takes two words of the state: the invite box has its id at 10, its name at 12
// and the trigger at 14, so the three don't overlap.
constexpr int32_t kInviteIdWord = 10, kInviteNameWord = 12, kInviteTriggerWord = 14, kPendingIdWord = 11,
                  kHeldNameWord = 10, kUnbanIdWord = 10;
constexpr int32_t kRecordSubState = 8, kRecordPass = 2;
constexpr int32_t kGoldenShotMode = 6, kMinDivisionSetting = 59, kRenameGlobal = 202;
constexpr int32_t kProfileRefreshBit = 1;  // 901's flag bit that the player profile takes
// The size counts the terminator, so at most 95 bytes of a name are shown.
constexpr int32_t kNameBytes = 96;         // a shown name: at most this, cut at a whole character

// One statistic: its member name in the stats text, the objects of its label and its value, and
// the game text id of the label.
struct StatRowDesc {
  const char* member;
  int32_t label, value, text;
};
// The position in this table is the row number used everywhere else: the kStat cases, the bits of
// ProfileStats::present and the ints array in ProfileStats_FormatValue. Reordering the rows means
// changing all of them together. The object ids show that the order on screen is a different one.
constexpr StatRowDesc kStatTable[kStatRows] = {
    {"TotEarn", 29151, 29152, 18},  {"TotGames", 29154, 29155, 19}, {"GamesWon", 29157, 29158, 20},
    {"WinPerc", 29160, 29161, 21},  {"TournWon", 29184, 29185, 22}, {"WinStreak", 29166, 29167, 23},
    {"BPutted", 29169, 29170, 24},  {"Bir", 29181, 29182, 25},      {"Eag", 29178, 29179, 26},
    {"Alb", 29175, 29176, 27},      {"HIOne", 29172, 29173, 28},    {"LDrive", 29163, 29164, 29},
};
constexpr int32_t kDriveUnitText = 709;

// Texts go only to text elements: an update pack decides what an id is.
void GameText(int32_t object, int32_t id) { stateblock::SetTextIfText(object, tvGameText(id)); }
// A player's name from outside: shown as text, cut at a whole character.
void NameText(int32_t object, const char* name) {
  char cut[kNameBytes];
  const char* text = name ? name : "";
  // The limit leaves one byte for the terminator. A 100-byte name is cut to 95 bytes, or to fewer
  // when byte 95 would fall inside a multi-byte character.
  const size_t n = tvUtf8_WholePrefix(text, std::min(std::strlen(text), sizeof cut - 1));
  std::memcpy(cut, text, n);
  cut[n] = '\0';
  stateblock::SetTextIfText(object, cut);
}
void Show(int32_t object, bool on) { tvObj_Show(object, on ? 1.0f : 0.0f); }
// The two words are separate because a button can look disabled and still take clicks. FillInvite
// uses that by writing only kBtnBlocked on the action button.
void SetButton(int32_t button, int32_t block, int32_t look) {
  sb::SetWord(button, kBtnDisabled, block);
  sb::SetWord(button, kBtnBlocked, look);
}
// Closing works through the pop-up container's transition count and puts nothing back itself.
// Shared panels and buttons are restored in the Exit phase of the Run functions.
void Close() { LowerScreenTransitionCounts(kPopupContainerStateId, 1); }
DynString* Dyn(int32_t* w, int32_t word) { return reinterpret_cast<DynString*>(w + word); }
// A DynString covers two words, so the state must have at least word + 2 of them: a string at word
// 10 needs 12. Null when there is no such state.
DynString* DynOf(int32_t id, int32_t word) {
  int32_t* w = tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 2u);
  return w ? Dyn(w, word) : nullptr;
}
// The text belongs to the state's string. Use it at once and don't hold it across an AssignDyn to
// the same word.
const char* DynText(int32_t id, int32_t word) {
  const DynString* s = DynOf(id, word);
  return s ? tvStr_Text(s) : "";
}
// Null text is stored as an empty string, and a state that can't be reached is skipped silently.
void AssignDyn(int32_t id, int32_t word, const char* text) {
  if (DynString* s = DynOf(id, word)) tvStr_Assign(s, text ? text : "");
}
bool InPass(int32_t state) { return sb::Word(state, kRecordPass) != 0; }
bool ClansDisabled() { return tvServiceNotices.clanDisabled != 0; }
size_t Len(const char* s) { return s ? std::strlen(s) : 0; }

// The coins total with the inline coin icon.
void CoinsText(int32_t object, int64_t coins) {
  char text[128];
  tvStr_Format(std::span<char>(text), "%s%s", FormatNumberWithSeparators(coins), CoinIconMarkup());
  stateblock::SetTextIfText(object, text);
}

// The user's current division; 1 without a league entry.
int32_t OwnDivision() {
  // The league index is checked against the table before use, since it can be negative or past the
  // end when no league data is loaded.
  const int32_t i = tvUser.currentLeague;
  if (!tvUser.leagues || i < 0 || i >= tvUser.leagueCount) return 1;
  return tvUser.leagues[i].divisionId;
}

// The row of the user's clan role. Role 0 and numbers past the table give null, which FillInvite
// treats as having no rights.
const ClanRoleRow* OwnRole() {
  const auto roles = ClanRoleRows();
  const int32_t role = tvUserClan.ownRole;
  return role > 0 && role < static_cast<int32_t>(roles.size()) ? &roles[static_cast<size_t>(role)] : nullptr;
}

// The clan profile request shared by the three pop-ups: the reply poller takes the call,
// the clan profile pop-up its opening context and (from 1741, 1757) its own-clan word.
void RequestClanProfilePopup(const char* clanId, int32_t context, int32_t own) {
  RequestClanProfile(clanId);
  sb::SetWord(kClanProfilePopup, kClanContextWord, context);
  // A negative value leaves the own-clan word as it was. The opponent's pop-up and the way back to
  // an earlier clan profile pass -1 for this.
  if (own >= 0) sb::SetWord(kClanProfilePopup, kClanOwnWord, own);
  sb::RequestPopup(kClanProfilePopup);
}

// The invite button is offered for a player outside the user's clan who reached the
// division of Settings row 59.
// The profiles' own test of one clan: ids of 7 characters or more, equal ignoring case.
bool InSameClan(const char* a, const char* b) {
  // The length test comes first so that two players without a clan, both with empty ids, don't
  // count as clan mates.
  return Len(a) >= 7 && Len(b) >= 7 && strcasecmp(a, b) == 0;
}
// A player without a clan fails the same-clan test and so can be invited. The division limit is
// inclusive: reaching exactly the set division is enough.
bool InviteOffered(const char* playerClanId, int32_t highestDivision) {
  return tvUserClan.inClan != 0 && !InSameClan(tvStr_Text(&tvUserClan.clanId), playerClanId) &&
         highestDivision >= tvSetting(kMinDivisionSetting);
}

// Works out the invite state, then sets the button's text and look to match. messageIndex is
// written only for a pending invite, so callers set it to -1 beforehand. The returned state has to
// be kept, because ActOnInvite needs it when the click comes.
ClanInviteState FillInvite(const char* userId, bool blocks, bool banned, bool lookUpPending, int32_t* messageIndex) {
  const ClanRoleRow* role = OwnRole();
  ClanInviteInputs in{blocks, role && role->invite != 0, banned, role && role->kickBan == 1, -1};
  // Without the look-up pendingMessage stays -1 and kInvitePending can't result. The opponent's
  // pop-up uses this once its unbanned word is set.
  if (lookUpPending) in.pendingMessage = FindActiveInboxMessageForUser(12, userId);
  const ClanInviteState st = ComputeClanInviteState(in, messageIndex);
  GameText(kActionLabel, ClanInviteButtonText(st));
  // Disabled-looking but still clickable: the click explains why.
  sb::SetWord(kAction, kBtnBlocked, st == kInviteAllowed || st == kInviteBannedMayUnban ? 0 : 1);
  return st;
}

// The action button of the other players' profiles; false when it was not clicked.
bool ActOnInvite(ClanInviteState st, const char* userId, const char* name, int32_t triggerCode) {
  if (!sb::Clicked(kAction)) return false;
  // The ban states are tested before the blocked look. kInviteBannedMayUnban leaves the button
  // looking normal, so it would otherwise fall through to the last branch and open the invite box.
  if (st == kInviteBannedMayUnban || st == kInviteBannedNoUnban) {
    AssignDyn(kUnbanBox, kUnbanIdWord, userId);
    sb::RequestPopup(kUnbanBox);
  } else if (sb::Word(kAction, kBtnBlocked) != 0) {
    // Before the first fill the button looks blocked while the state is still kInviteAllowed. No
    // branch here matches then, so the click opens nothing.
    if (st == kInvitePending) {
      AssignDyn(kPendingBox, kPendingIdWord, userId);
      sb::RequestPopup(kPendingBox);
    } else if (st == kInviteNotAllowedByRole) {
      sb::RequestPopup(kRoleBox);
    } else if (st == kInviteBlockedByPlayer) {
      AssignDyn(kInviteBlockedBox, kHeldNameWord, name);
      sb::RequestPopup(kInviteBlockedBox);
    }
  } else {
    AssignDyn(kInviteBox, kInviteIdWord, userId);
    AssignDyn(kInviteBox, kInviteNameWord, name);
    // A negative code leaves the box's trigger word alone: 1757 passes -1 and 1761 passes 53.
    if (triggerCode >= 0) sb::SetWord(kInviteBox, kInviteTriggerWord, triggerCode);
    sb::RequestPopup(kInviteBox);
  }
  // True even when no box was opened, so the caller stops there and doesn't handle a second click
  // in the same pass.
  return true;
}

// The name is written whether or not the row is shown; the badge is drawn only for an id of at
// least minLength characters.
void ShowClanRow(const char* clanId, const char* clanName, const ClanLook& look, size_t minLength) {
  NameText(kClanName, clanName);
  const bool shown = Len(clanId) >= minLength;
  Show(kClanRow, shown);
  if (shown) ShowClanBadge(kClanBadge, &look, 1.0f, 0);
}

// An id shorter than three characters counts as no linked picture, and EnterOwn applies the same
// limit when it tests whether the account is secured. The cell picks the picture slot: 0 for the
// user, 1 for the opponent, and one derived from the context word for a viewed player.
void ShowPicture(const char* facebookId, int32_t cell) {
  if (Len(facebookId) < 3) ShowDefaultProfilePicture(kPicture);
  else ShowProfilePictureSlot(cell, kPicture);
}

// ---- The user's own profile (1741) ----

bool RenameOffered() {
  return tvUser.profilePresent == 0 && sb::Word(kRenameBusy, kRecordPass) != kPhaseUpdate &&
         sb::Global(kRenameGlobal) != 0.0f;
}
// Hides the offer and disables its button together, so that the hidden button takes no click.
// UpdateOwn repeats this each pass because the rename state can change while the pop-up is open.
void ShowRenameOffer() {
  const bool offer = RenameOffered();
  Show(kRenameOffer, offer);
  sb::SetWord(kRenameButton, kBtnDisabled, offer ? 0 : 1);
}

// The three pop-ups draw with one set of elements, so this has to undo what EnterOther left
// behind: the frame and badge heights, the hidden coins and own rows, and the shifted lower block.
// An element newly changed in EnterOther needs its counterpart here.
void EnterOwn() {
  tvState_AttachToParent(kBadgeModelPanel, kOwnProfile);
  tvState_AttachToParent(kAccountPanel, kOwnProfile);
  Show(kRoot, true);
  Show(kButtonColumn, true);
  Show(kInviteRow, false);
  tvPlace_SetHeight(kFrameHeight, 1600.0f);
  tvPlace_SetHeight(kBadgeView, 970.0f);
  for (int32_t id : {kCoinsLabel, kCoinsValue, kOwnRows, kCoinsBlock}) Show(id, true);
  Show(kOtherRows, false);
  tvPlace_SetY(kLowerBlock, 0.0f);
  ProfileStats_ShowLabels();
  GameText(kStatsCaption, 1758);
  GameText(kAchievementsCaption, 411);
  SetDivisionRibbon(kRibbon, OwnDivision());
  SetObjectTextInt(kTrophies, tvUser.totalTrophies);
  stateblock::SetTextIfText(kSpareText, "");
  NameText(kName, tvStr_Text(&tvUser.name));
  GameText(kCoinsLabel, 2284);
  CoinsText(kCoinsValue, tvUser.coins);
  ProfileStats_Show(ProfileStats_FromUser(tvUser.stats));
  GameText(kTitle, 13);
  ShowPicture(tvUser.facebookId, 0);
  // A match or the golden-shot hub owns the screen: no achievements or account from here.
  const bool busy = sb::Word(kMatchContainer, kRecordSubState) != 0 || InPass(kMatchBusy);
  SetButton(kAchievements, busy ? 1 : 0, busy ? 1 : 0);
  SetButton(kAccountButton, busy ? 1 : 0, busy ? 1 : 0);
  Show(kAchievementsBadge, !busy && tvUserPoll.collectableAchievements > 0);
  const int32_t golden = tvMatch.matchType == kGoldenShotMode ? 1 : 0;
  SetButton(kLeaveButton, golden, golden);
  GameText(kLeaveLabel, 820);
  Show(kLeavePanel, InPass(kLeaveState));
  Show(kLeaveRow, true);
  // This reads the visibility set two calls earlier, so it must stay after Show(kLeavePanel). The
  // column moves 230 to the side to make room for the leave panel and goes back to 0 without it.
  tvPlace_SetX(kButtonColumn, tvObj_IsVisible(kLeavePanel) > 0.0f ? 230.0f : 0.0f);
  // Any one of the four links is enough: a Facebook connection, a stored Facebook id, a verified
  // e-mail address or a verified phone number. The text and the image below both follow this one
  // answer.
  const bool secured = tvUser.facebookConnected != 0 || std::strlen(tvUser.facebookId) >= 3 ||
                       tvUser.emailVerified != 0 || tvUser.phoneVerified != 0;
  GameText(kAccountText, secured ? 1750 : 1749);
  tvObj_SetImage(kAccountImage, tvObj_GetImage(secured ? 1958 : 1959));
  const char* clanId = tvStr_Text(&tvUserClan.clanId);
  const bool inClan = Len(clanId) > 5;
  Show(kClanRow, inClan);
  if (inClan) {
    NameText(kClanName, tvStr_Text(&tvUserClan.name));
    const ClanLook look{tvUserClan.divisionId, tvUserClan.bg, tvUserClan.fg, tvUserClan.fgc, tvUserClan.bgc,
                        tvUserClan.st};
    ShowClanBadge(kClanBadge, &look, 1.0f, 0);
  }
}

// The clicks form one chain, so at most one action is taken in a pass, and closing wins over the
// rest.
void UpdateOwn() {
  if (sb::Clicked(kClose)) {
    Close();
  } else if (sb::Clicked(kLeaveButton)) {
    sb::RequestPopup(kLeaveMatch);
  } else if (sb::Clicked(kAchievements)) {
    sb::RequestPopup(kAchievementsPopup);
  } else if (sb::Clicked(kRenameButton)) {
    sb::RequestPopup(kRenamePopup);
  } else if (sb::Clicked(kAccountButton)) {
    sb::SetWord(kAccountPopup, kAccountWord, 0);
    sb::RequestPopup(kAccountPopup);
  } else if (sb::Clicked(kClanRow) && !ClansDisabled()) {
    RequestClanProfilePopup(tvStr_Text(&tvUserClan.clanId), 45, 1);
  }
  ShowRenameOffer();
}

// HandlerPhase is read only between tvHandler_Enter and tvHandler_Leave, and the two must stay
// paired. That is why the early returns sit in the update helpers and not in the Run functions. On
// Exit the borrowed panels go back to the holder before this state's children are run.
void RunOwnProfilePopup(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseEnter) EnterOwn();
  if (HandlerPhase == kPhaseUpdate) UpdateOwn();
  if (HandlerPhase == kPhaseExit) {
    tvState_AttachToParent(kBadgeModelPanel, kHolder);
    tvState_AttachToParent(kAccountPanel, kHolder);
    Show(kRoot, false);
    ShowRenameOffer();
  }
  if (HandlerPhase != kPhaseCreate) {
    tvState_Run(kOwnBadgeList);
    tvState_RunChildren(id);
  }
  tvHandler_Leave();
}

// ---- Another player's profile (1757) and the opponent's (1761): the common frame ----

void EnterOther(int32_t popup) {
  // Borrowed from the holder for as long as the pop-up is open; ExitOther gives it back, as it
  // does the clan box panel attached at the end.
  tvState_AttachToParent(kBadgeModelPanel, popup);
  tvPlace_SetHeight(kFrameHeight, 1340.0f);
  tvPlace_SetHeight(kBadgeView, 890.0f);
  for (int32_t id : {kAchievementsBadge, kLeavePanel, kLeaveRow, kButtonColumn, kCoinsLabel, kCoinsValue, kOwnRows,
                     kCoinsBlock, kRibbon})
    Show(id, false);
  Show(kRoot, true);
  Show(kOtherRows, true);
  // The coins block is hidden here, so the lower block moves up by that block's height to close
  // the gap: a height of 120 gives a Y of -120. EnterOwn sets it back to 0.
  tvPlace_SetY(kLowerBlock, -tvPlace_Height(kCoinsBlock));
  GameText(kName, 13);
  GameText(kTitle, 13);
  ProfileStats_ShowLabels();
  GameText(kActionLabel, 2369);
  GameText(kStatTable[kStatTotEarn].label, 18);
  // For 1757 the real values come only with the reply. Clearing them keeps the previous player's
  // numbers and name from showing in the meantime.
  for (const StatRowDesc& r : kStatTable) stateblock::SetTextIfText(r.value, "");
  for (int32_t id : {kTrophies, kSpareText, kCoinsLabel, kClanName}) stateblock::SetTextIfText(id, "");
  ShowDefaultProfilePicture(kPicture);
  const ClanLook none{};
  ShowClanBadge(kClanBadge, &none, 1.0f, 0);
  // The action looks blocked until FillInvite has worked out the real state.
  sb::SetWord(kAction, kBtnBlocked, 1);
  tvState_AttachToParent(kClanBoxPanel, popup);
}

void ExitOther() {
  tvState_AttachToParent(kBadgeModelPanel, kHolder);
  tvState_AttachToParent(kClanBoxPanel, kHolder);
  Show(kRoot, false);
}

// The shown values of another player: name, picture, trophies, division and stats.
struct OtherPlayer {
  // The pointers are borrowed from the state, the viewed profile or the match record. Build the
  // struct anew for each use, as the callers do, and don't store it across passes.
  const char* userId;
  const char* name;
  const char* facebookId;
  const char* stats;
  int32_t trophies, divisionId, highestDivisionId;
  const char* clanId;
  const char* clanName;
  ClanLook look;
  bool banned, blocksInvites;
};

void FillOther(const OtherPlayer& p, int32_t pictureCell) {
  ProfileStats stats{};
  // The result can be ignored: a text that doesn't parse leaves no row marked present, and every
  // value is then shown as a dash.
  ProfileStats_Read(p.stats, &stats);
  ProfileStats_Show(stats);
  SetDivisionRibbon(kRibbon, p.divisionId);
  Show(kRibbon, true);
  SetObjectTextInt(kTrophies, p.trophies);
  NameText(kName, p.name);
  ShowPicture(p.facebookId, pictureCell);
  stateblock::SetTextIfText(kCoinsLabel, "");
  GameText(kActionLabel, 2369);
  Show(kInviteRow, InviteOffered(p.clanId, p.highestDivisionId));
}

// ---- 1757 ----

OtherPlayer ViewedPlayer(int32_t* w) {
  const ViewedProfile* v = ViewedProfileState();
  // Without a viewed profile only the id is filled and the rest stays empty or zero, so callers
  // need no null test. The values are given by position and must follow the order of the fields.
  OtherPlayer p{tvStr_Text(Dyn(w, kPlayerIdWord)), "", "", "", 0, 0, 0, "", "", {}, false, false};
  if (!v) return p;
  p.name = tvStr_Text(&v->name);
  p.facebookId = tvStr_Text(&v->facebookId);
  p.stats = tvStr_Text(&v->stats);
  p.trophies = v->trophies;
  p.divisionId = v->divisionId;
  p.highestDivisionId = v->maxAchievedDivisionId;
  p.clanId = tvStr_Text(&v->clanId);
  p.clanName = tvStr_Text(&v->clanName);
  p.look = {v->divisionId, v->bg, v->fg, v->fgc, v->bgc, v->st};
  p.banned = v->bannedFromClan != 0;
  p.blocksInvites = v->aibFlag != 0;
  return p;
}

void FillPlayer(int32_t* w) {
  const OtherPlayer p = ViewedPlayer(w);
  FillOther(p, w[kPlayerContextWord] + 12);
  // FillInvite writes the index only for a pending invite; without this reset an index from an
  // earlier fill would remain.
  w[kPlayerMessageWord] = -1;
  w[kPlayerInviteWord] = FillInvite(p.userId, p.blocksInvites, p.banned, true, &w[kPlayerMessageWord]);
  ShowClanRow(p.clanId, p.clanName, p.look, 6);
  const ViewedProfile* v = ViewedProfileState();
  const char* member = DynText(kClanProfilePopup, kClanMemberIdWord);
  // Once the player named in the clan pop-up's member word is on show and no call is outstanding,
  // the word has done its work. Clearing it lets UpdatePlayer store an id there again on the next
  // trip to a clan.
  if (member[0] && (!v || v->callId <= 0) && std::strcmp(member, p.userId) == 0)
    AssignDyn(kClanProfilePopup, kClanMemberIdWord, "");
}

void UpdatePlayer(int32_t* w) {
  ViewedProfile* v = ViewedProfileState();
  const bool pending = v && v->callId > 0;
  // A failure counts only when no call is outstanding. The flag is cleared before closing so that
  // the next opening doesn't take it for its own.
  if (v && !pending && v->failed) {
    v->failed = 0;
    Close();
    return;
  }
  if (v && (v->refreshFlags & kProfileRefreshBit)) {
    // Only this bit is taken off, and the other bits of the flag word are kept.
    v->refreshFlags &= ~kProfileRefreshBit;
    w[kPlayerRefreshWord] = 1;
  }
  // The word is cleared before the fill, so each request fills once. It is tested apart from the
  // flag above, so a refresh set directly in the word works too.
  if (w[kPlayerRefreshWord]) {
    w[kPlayerRefreshWord] = 0;
    FillPlayer(w);
  }
  const char* userId = tvStr_Text(Dyn(w, kPlayerIdWord));
  const char* member = DynText(kClanProfilePopup, kClanMemberIdWord);
  // The member word names a different player when this profile was reached from a clan opened for
  // someone else. Close then leads to the clan profile instead of out of the pop-up.
  w[kPlayerReturningWord] = Len(member) >= 6 && std::strcmp(member, userId) != 0 ? 1 : 0;
  const bool returning = w[kPlayerReturningWord] != 0;
  if (!returning && sb::Clicked(kClose)) {
    // A set return word means that an earlier clan profile is waiting, so Close reopens that one
    // by its stored id.
    if (sb::Word(kClanProfilePopup, kClanReturnWord) != 0) {
      RequestClanProfilePopup(DynText(kClanProfilePopup, kClanReturnIdWord), 45, -1);
    } else {
      Close();
    }
    return;
  }
  const OtherPlayer p = ViewedPlayer(w);
  if (ActOnInvite(static_cast<ClanInviteState>(w[kPlayerInviteWord]), userId, p.name, -1)) return;
  const bool toClan = (sb::Clicked(kClose) && returning) || (sb::Clicked(kClanRow) && !ClansDisabled());
  if (toClan && Len(p.clanId) >= 7) {
    const int32_t own = InSameClan(p.clanId, tvStr_Text(&tvUserClan.clanId)) ? 1 : 0;
    RequestClanProfilePopup(p.clanId, 45, own);
    // The player's id is stored so that the clan profile knows whom it was opened from. An id
    // already held, or a set return word, is kept, so the first stop of a longer path isn't
    // overwritten.
    if (sb::Word(kClanProfilePopup, kClanReturnWord) == 0 && DynText(kClanProfilePopup, kClanMemberIdWord)[0] == 0)
      AssignDyn(kClanProfilePopup, kClanMemberIdWord, userId);
  }
}

void RunPlayerProfilePopup(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_StateAtLeast(id, kPlayerWords);
  if (HandlerPhase != kPhaseCreate) {
    // The replies are polled before UpdatePlayer, so that what they bring can be shown in the same
    // pass.
    PollUserProfileReply();
    PollClanReplies();
    UpdateClanMessages();
  }
  if (w && HandlerPhase == kPhaseEnter) {
    EnterOther(id);
    // The enter phase clears the texts but has no player data yet, so the words get neutral values
    // until the first FillPlayer.
    w[kPlayerInviteWord] = kInviteAllowed;
    w[kPlayerMessageWord] = -1;
  }
  if (w && HandlerPhase == kPhaseUpdate) UpdatePlayer(w);
  if (HandlerPhase == kPhaseExit) ExitOther();
  if (HandlerPhase != kPhaseCreate) {
    tvState_Run(kViewedBadgeList);
    tvState_RunChildren(id);
  }
  tvHandler_Leave();
}

// ---- 1761 ----

// The realtime match keeps no profile fields of its peer yet: the name and clan come from
// the other seat's match record, the rest from the viewed profile (901), which the match
// set-up fills, and the id from this pop-up's own word.
OtherPlayer Opponent(int32_t* w) {
  // The match has two seats here: local seat 0 gives 1, and any other value gives 0.
  const int32_t seat = tvMatch.localSeat == 0 ? 1 : 0;
  const MatchPlayerRecord& m = tvMatchPlayers[seat];
  const ViewedProfile* v = ViewedProfileState();
  OtherPlayer p{tvStr_Text(Dyn(w, kOpponentIdWord)), tvStr_Text(&m.name), "", "", 0, 0, 0,
                tvStr_Text(&m.clanId), tvStr_Text(&m.clanName), m.look, m.clanCip != 0, m.clanAib != 0};
  if (v) {
    p.facebookId = tvStr_Text(&v->facebookId);
    p.stats = tvStr_Text(&v->stats);
    p.trophies = v->trophies;
    p.divisionId = v->divisionId;
    p.highestDivisionId = v->maxAchievedDivisionId;
  }
  return p;
}

void FillOpponent(int32_t* w) {
  const OtherPlayer p = Opponent(w);
  FillOther(p, 1);
  char text[256];
  tvStr_Format(std::span<char>(text), "%s", tvGameText(18));
  stateblock::SetTextIfText(kStatTable[kStatTotEarn].label, text);
  GameText(kAchievementsCaption, 411);
  for (int32_t id : {kAchievementsBadge, kLeavePanel, kLeaveRow}) Show(id, false);
  tvPlace_SetX(kButtonColumn, 0.0f);
  SetButton(kAchievements, 1, 1);
  // Same reset as in FillPlayer. Below it, a set unbanned word skips the inbox look-up, so an old
  // message can't turn the button to pending.
  w[kOpponentMessageWord] = -1;
  w[kOpponentInviteWord] =
      FillInvite(p.userId, p.blocksInvites, p.banned, w[kOpponentUnbannedWord] == 0, &w[kOpponentMessageWord]);
  ShowClanRow(p.clanId, p.clanName, p.look, 6);
}

void UpdateOpponent(int32_t* w) {
  if (w[kOpponentRefreshWord]) {
    w[kOpponentRefreshWord] = 0;
    FillOpponent(w);
  }
  // Read again after a possible refill, so the clicks below act on the values now shown.
  const OtherPlayer p = Opponent(w);
  if (sb::Clicked(kClose)) {
    Close();
  } else if (sb::Clicked(kAchievements)) {
    sb::RequestPopup(kOpponentAchievements);
  } else if (ActOnInvite(static_cast<ClanInviteState>(w[kOpponentInviteWord]), p.userId, p.name, 53)) {
  } else if (sb::Clicked(kClanRow) && !ClansDisabled() && Len(p.clanId) >= 7) {
    // Set before the request so that the word is in place when the clan pop-up opens.
    sb::SetWord(kClanProfilePopup, kClanListWord, -1);
    RequestClanProfilePopup(p.clanId, InPass(kClanChatScreen) ? 62 : 45, -1);
  }
}

void RunOpponentProfilePopup(int32_t id, const void*) {
  tvHandler_Enter(id);
  int32_t* w = tvHandler_StateAtLeast(id, kOpponentWords);
  if (HandlerPhase != kPhaseCreate) {
    UpdateClanMessages();
    PollClanReplies();
  }
  if (w && HandlerPhase == kPhaseEnter) {
    EnterOther(id);
    // This has to come before FillOpponent, which reads the word to decide on the inbox look-up.
    // Unlike 1757, this pop-up fills at once on Enter, because the match record is already there.
    w[kOpponentUnbannedWord] = 0;
    FillOpponent(w);
  }
  if (w && HandlerPhase == kPhaseUpdate) UpdateOpponent(w);
  if (HandlerPhase == kPhaseExit) {
    ExitOther();
    // FillOpponent blocked this shared button; it is released here for the next pop-up that uses
    // the same elements.
    SetButton(kAchievements, 0, 0);
    if (w) w[kOpponentUnbannedWord] = 0;
  }
  if (HandlerPhase != kPhaseCreate) {
    tvState_Run(kViewedBadgeList);
    tvState_RunChildren(id);
  }
  tvHandler_Leave();
}

// The own profile's panel goes back under the holder when it closes.
void OwnPanelStep(const PanelRow&, int32_t*, int32_t phase) {
  if (phase == kPhaseExit) tvState_AttachToParent(kOwnProfilePanel, kHolder);
}

constexpr PanelRow ProfilePanel(int32_t id, PanelHook hook) {
  return PopupScalePanel(id, kBody, kRoot, PanelDim::kLayer0, hook);
}
constexpr PanelRow kPanels[] = {ProfilePanel(kOwnProfilePanel, OwnPanelStep),
                                ProfilePanel(kPlayerProfilePanel, nullptr),
                                ProfilePanel(kOpponentProfilePanel, nullptr)};
}  // namespace
}  // namespace profilepopups

// ---- The stats block ----

namespace {
using profilepopups::kStatTable;

// A member's number when it is there and reads whole as a number; false otherwise.
bool MemberNumber(int32_t node, const char* name, double* out) {
  const int32_t child = tvDoc_FindChild(1, node, name);
  if (child < 0) return false;
  char text[64];
  if (!tvDoc_GetContent(1, child, std::span<char>(text)) || text[0] == '\0') return false;
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  // The whole text must be a finite number: "12.5" passes, while "12x" fails because end stops at
  // the x. "nan" and "inf" are refused as well, which lets ClampInt do without a NaN test. On
  // failure *out is untouched.
  if (end == text || *end != '\0' || !std::isfinite(v)) return false;
  *out = v;
  return true;
}
// Converting a double outside the range of int32_t is undefined in C++, so the limits are tested
// first: 3000000000 becomes 2147483647. NaN would pass both tests, so callers must rule it out
// beforehand.
int32_t ClampInt(double v) {
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return static_cast<int32_t>(-2147483647 - 1);
  return static_cast<int32_t>(v);
}
}  // namespace

ProfileStats ProfileStats_FromUser(const UserStats& s) {
  // The values are given by position and must follow the fields of ProfileStats. The last one
  // marks every row as present: with twelve rows, (1 << 12) - 1 sets bits 0 to 11, so even a zero
  // is shown as a number and not as a dash.
  ProfileStats p{s.totalEarnings, s.totalGames,  s.gamesWon, s.winPercent,    s.tournamentsWon,
                 s.winStreak,     s.putted,      s.birdies,  s.eagles,        s.albatrosses,
                 s.holesInOne,    s.longestDrive, s.wonLast, (1u << kStatRows) - 1u};
  return p;
}

// The text without the quotes of the string it came in.
std::string Unquoted(std::string text) {
  while (!text.empty() && text.back() == '"') text.pop_back();
  // Any number of quotes is dropped at either end, and a text of quotes alone comes out empty.
  size_t start = 0;
  while (start < text.size() && text[start] == '"') ++start;
  return text.substr(start);
}

// Fills out from a JSON object in text form. *out is reset first, so after a false return no row
// is present. Document slot 1 is used for the parse and closed again after it, on failure too.
bool ProfileStats_Read(const char* statsText, ProfileStats* out) {
  *out = ProfileStats{};
  if (!statsText) return false;
  // The reply reader has undone the string's escapes once. A server that escaped the
  // object once more leaves escapes that the parse refuses: those are undone and the text
  // parsed again. Unescaping first would break texts inside the object that carry quotes.
  std::string text = Unquoted(statsText);
  // Very short texts such as {} or null are refused before the parser is called.
  if (text.size() < 5) return false;
  if (tvDoc_LoadText(1, text.c_str()) != 1 || tvDoc_NodeCount(1) <= 0) {
    // The text is unescaped over itself, with the terminator counted in the room, and r.length
    // then cuts off the old tail. For example {\"Bir\":3} becomes {"Bir":3}. The quotes are
    // stripped again because the unescaping can bring out new ones at the ends.
    const TextWriteResult r = tvStr_JsonUnescape(std::span<char>(text.data(), text.size() + 1), text.c_str());
    text = Unquoted(text.substr(0, r.length));
    if (text.size() < 5 || tvDoc_LoadText(1, text.c_str()) != 1 || tvDoc_NodeCount(1) <= 0) {
      tvDoc_Close(1);
      tvLog_Printf("profile: stats text does not parse, shown as missing");
      return false;
    }
  }
  double v = 0;
  for (int32_t row = 0; row < kStatRows; ++row) {
    // A missing or unreadable member leaves its present bit clear, which tells "not known" apart
    // from a real zero.
    if (!MemberNumber(0, kStatTable[row].member, &v)) continue;
    out->present |= 1u << row;
    switch (row) {
      // Read again as a 64-bit integer, since a double holds whole numbers exactly only up to 2^53
      // and ClampInt would cut the total at 2147483647.
      case kStatTotEarn: out->totalEarnings = tvDoc_GetChildInt64(1, 0, "TotEarn"); break;
      case kStatTotGames: out->totalGames = ClampInt(v); break;
      case kStatGamesWon: out->gamesWon = ClampInt(v); break;
      case kStatWinPerc: out->winPercent = static_cast<float>(v); break;
      case kStatTournWon: out->tournamentsWon = ClampInt(v); break;
      case kStatWinStreak: out->winStreak = ClampInt(v); break;
      case kStatBPutted: out->putted = ClampInt(v); break;
      case kStatBir: out->birdies = ClampInt(v); break;
      case kStatEag: out->eagles = ClampInt(v); break;
      case kStatAlb: out->albatrosses = ClampInt(v); break;
      case kStatHIOne: out->holesInOne = ClampInt(v); break;
      case kStatLDrive: out->longestDrive = static_cast<float>(v); break;
      default: break;
    }
  }
  char won[8];
  tvDoc_GetChildText(1, 0, "WonLast", std::span<char>(won));
  out->wonLast = strcasecmp(won, "true") == 0 ? 1 : 0;
  tvDoc_Close(1);
  return true;
}

int32_t ProfileStats_FormatValue(const ProfileStats& s, int32_t row, char* out, int32_t outBytes) {
  if (!out || outBytes <= 0) return 0;
  std::span<char> dest(out, static_cast<size_t>(outBytes));
  // The range test must stay in front of the shift, because shifting by a negative or too large
  // row is undefined.
  if (row < 0 || row >= kStatRows || !(s.present & (1u << row))) return tvStr_Format(dest, "-");
  switch (row) {
    case kStatTotEarn: return tvStr_Format(dest, "%s%s", FormatNumberWithSeparators(s.totalEarnings), CoinIconMarkup());
    case kStatWinPerc: {
      // Toward zero, kept in range.
      const float p = std::isfinite(s.winPercent) ? s.winPercent : 0.0f;
      // 57.9 shows as 57%, so a player isn't credited with a percentage not yet reached.
      return tvStr_Format(dest, "%i%%", ClampInt(std::trunc(static_cast<double>(p))));
    }
    case kStatLDrive:
      return tvStr_Format(dest, "%.2f%s", std::isfinite(s.longestDrive) ? s.longestDrive : 0.0f,
                          tvGameText(profilepopups::kDriveUnitText));
    default: break;
  }
  // Indexed by row. The zeros hold the places of the earnings, percentage and drive rows, which
  // have returned above.
  const int32_t ints[kStatRows] = {0, s.totalGames, s.gamesWon, 0, s.tournamentsWon, s.winStreak, s.putted,
                                   s.birdies, s.eagles, s.albatrosses, s.holesInOne, 0};
  return tvStr_Format(dest, "%i", ints[row]);
}

void ProfileStats_ShowLabels() {
  for (const auto& r : kStatTable) profilepopups::GameText(r.label, r.text);
  // The tournaments row gets its label and value like the others but is hidden as a whole through
  // its parent object.
  tvObj_Show(tvObj_GetParent(kStatTable[kStatTournWon].label), 0.0f);
}

void ProfileStats_Show(const ProfileStats& stats) {
  char text[256];
  for (int32_t row = 0; row < kStatRows; ++row) {
    ProfileStats_FormatValue(stats, row, text, sizeof text);
    stateblock::SetTextIfText(kStatTable[row].value, text);
  }
}

// ---- The clan invite action ----

ClanInviteState ComputeClanInviteState(const ClanInviteInputs& in, int32_t* messageIndex) {
  // The order sets which reason the player is told. A block by the other player comes first, then
  // the user's missing right, then a ban, then a pending invite. A banned player who also blocks
  // invites therefore gives kInviteBlockedByPlayer.
  ClanInviteState st = in.playerBlocksInvites ? kInviteBlockedByPlayer
                       : !in.roleMayInvite    ? kInviteNotAllowedByRole
                                              : kInviteAllowed;
  if (in.bannedFromClan && st == kInviteAllowed) st = in.roleMayUnban ? kInviteBannedMayUnban : kInviteBannedNoUnban;
  // Index 0 is a valid message, so only negative values mean that there is none.
  if (st == kInviteAllowed && in.pendingMessage >= 0) {
    st = kInvitePending;
    if (messageIndex) *messageIndex = in.pendingMessage;
  }
  return st;
}

// A ban that the user can't lift keeps the plain invite text, and the difference shows only in the
// button's look and on the click.
int32_t ClanInviteButtonText(ClanInviteState state) {
  return state == kInvitePending ? 2746 : state == kInviteBannedMayUnban ? 2617 : 2369;
}

int32_t ClanInvitePopup(ClanInviteState state) {
  switch (state) {
    case kInviteAllowed: return 2054;
    case kInviteBlockedByPlayer: return 2055;
    case kInviteNotAllowedByRole: return 2056;
    case kInvitePending: return 2057;
    case kInviteBannedMayUnban:
    case kInviteBannedNoUnban: return 2082;
  }
  return 0;
}

void ProfilePopups_Decls(std::vector<HandlerDecl>& out) {
  using namespace profilepopups;
  // The last value is the size of the state in bytes, four for each int32_t word.
  out.push_back({kOwnProfile, RunOwnProfilePopup, nullptr, kOwnWords * 4});
  out.push_back({kPlayerProfile, RunPlayerProfilePopup, nullptr, kPlayerWords * 4});
  out.push_back({kOpponentProfile, RunOpponentProfilePopup, nullptr, kOpponentWords * 4});
  // If the panels are refused this is only logged, and the three pop-ups above stay registered.
  if (!tvPanel_BuildDecls("profile pop-ups", kPanels, out)) tvLog_Printf("profile: pop-up panels refused");
}
