// After a shot worth showing: the white flash, the share screen with its side panel, the
// replay state and two small states. The share screen reports the share to analytics with
// the shot's tour, course and hole.
#include "net/backend/share.h"

#include "engine/log.h"
#include "engine/plat.h"
#include "engine/str.h"
#include "engine/trackedlist.h"
#include "game/data/clanbadge.h"
#include "game/data/clansummary.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/match/hudpanels.h"
#include "game/match/leave.h"
#include "game/match/match.h"
#include "game/match/matchdoor.h"
#include "game/match/matchstates.h"
#include "game/match/netphase.h"
#include "game/match/replay.h"
#include "game/match/spinbag.h"
#include "game/sim/holescene.h"
#include "render/profilepic.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/layercolour.h"
#include "gui/layoutmod.h"
#include "gui/layoutmods.h"
#include "gui/obj.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/text.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/internal.h"
#include "net/backend/shots.h"
#include "net/backend/startup.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <strings.h>

namespace {
using namespace share;

// Handlers reached by id: the clan chat's upkeep (net/clan, a sibling) and the realtime
// room's leave.
constexpr int32_t kShUpdateClanChat = 933, kShLeaveMatchRoom = 855;
// The chat panels whose open request (word 30) the flash clears: the clan chat container,
// the chat button panel and the quick-chat bar.
constexpr int32_t kShChatPanels[] = {2274, 2276, 2350};
constexpr int32_t kShChatOpenWord = 30;
// The result state's two badge rows (runtime objects) the flash deletes.
constexpr int32_t kShResultState = 2215, kShResultRows = 26;
// The turn set-up's record flag: the replay is recorded as a screen video.
constexpr int32_t kShRecordWord = 22;
constexpr int32_t kShTournamentMatch = 5;

int32_t* ShBlock(int32_t id, int32_t words) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(words)); }
void ShSetWord(int32_t id, int32_t word, int32_t value) {
  if (int32_t* w = ShBlock(id, word + 1)) w[word] = value;
}
int32_t ShWord(int32_t id, int32_t word) {
  const int32_t* w = ShBlock(id, word + 1);
  return w ? w[word] : 0;
}

// A button's clicked flag, taken: the runtime sets it once per click, and a screen that
// runs when no runtime clears it must not act twice.
bool ShClicked(int32_t button) {
  int32_t* b = tvHandler_StateAtLeast(button, kBtnClicked + 1);
  if (!b || b[kBtnClicked] == 0) return false;
  b[kBtnClicked] = 0;
  return true;
}

bool ShUserInClan() { return tvUserClan.inClan != 0; }

// The shot-of-the-round kind, the hole, taker and score of the shot just played: the
// hole's best shot.
struct ShMatchShot {
  int32_t kind, holeId, taker, score;
};
ShMatchShot ShCurrentShot() {
  const BestShotRecord& b = tvMatch.bestShot;
  return {b.category, b.holeId, b.player, b.strokes};
}

int32_t ShShooterScore(const ShotRow& row) {
  return row.shotTaker == 0 ? row.players[0].score : row.players[1].score;
}

const ShotRow* ShEntry(const int32_t* w) {
  const int32_t i = w ? w[kShotIndex] : -1;
  if (i < 0 || i >= tvUser.shotCapacity || !tvUser.shots) return nullptr;
  return &tvUser.shots[i];
}

void ShText(int32_t object, int32_t text) { tvObj_SetTextC(object, tvGameText(text)); }

// ---- The flash (2246) ----

void ShFlashEnter(int32_t* w) {
  for (int32_t panel : kShChatPanels) ShSetWord(panel, kShChatOpenWord, 0);
  SetMatchClanChatFlag(0);
  Plat_CloseTextEntry();
  auto* window = reinterpret_cast<TimeWindow*>(w + kFlashWindow);
  *window = TimeWindow{};
  window->force = 1;
  w[kFlashClock] = std::bit_cast<int32_t>(0.0f);
  tvObj_Show(kFlashObject, 1.0f);
}

void ShFlashUpdate(int32_t* w) {
  const float clock = StepToward(std::bit_cast<float>(w[kFlashClock]), kFlashSeconds);
  w[kFlashClock] = std::bit_cast<int32_t>(clock);
  auto* window = reinterpret_cast<TimeWindow*>(w + kFlashWindow);
  if (tvTween_UpdateWindow(window, clock, 0.0f, kFlashSeconds)) {
    const float alpha = std::clamp((1.0f - window->progress) * 255.0f, 0.0f, 255.0f);
    if (tvObj_GetFirstChild(kFlashObject) > 0)
      SetChildLayerColourARGB(kFlashObject, static_cast<uint32_t>(alpha) << 24 | 0xFFFFFFu);
  }
  if (window->progress >= 1.0f) {
    ShSetWord(kScreen, kLeaveScreen, kFlashLeaveScreen);
    tvState_RequestSwitch(0, kScreen);
  }
}

void ShFlashExit() {
  if (int32_t* r = ShBlock(kShResultState, kShResultRows + 2))
    for (int32_t k = 0; k < 2; ++k) {
      if (r[kShResultRows + k] > 0 && tvObj_Exists(r[kShResultRows + k])) tvObj_Delete(r[kShResultRows + k]);
      r[kShResultRows + k] = -1;
    }
  tvObj_Show(kFlashObject, 0.0f);
}

void StateShareFlash(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = ShBlock(id, kFlashWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) ShFlashEnter(w);
  else if (HandlerPhase == kPhaseUpdate) ShFlashUpdate(w);
  else if (HandlerPhase == kPhaseExit) ShFlashExit();
  tvState_RunChildren(id);
}

// ---- The side panel (2247): a HUD panel row with its own placement and closing count ----

void ShPanelHook(const HudPanelRow& r, int32_t* w, HudStage stage, const HudPass& pass) {
  auto* t = reinterpret_cast<OpenCloseTween*>(w + r.layout.tween);
  if (stage == HudStage::kEnter) {
    t->position = 0.0f;
    return;
  }
  if (stage != HudStage::kUpdate) return;
  if (pass.screenChanged) {
    tvObj_SetPosX(kPanelRoot, pass.screen.width * 0.5f);
    tvObj_SetPosY(kPanelRoot, pass.screen.height * 0.5f);
  }
  const bool was = pass.previousState == kTweenClosing, now = t->state == kTweenClosing;
  if (was != now) ClosingPanelCount += now ? 1 : -1;
}

constexpr HudPanelRow kShPanelRow{kSidePanel,
                                  HudPanelLayout{kPanelScreen, kPanelTween, kPanelWindow, kPanelClosing, kPanelOpen,
                                                 kPanelHold},
                                  0,
                                  HudPlace::kNone,
                                  kPanelSeconds,
                                  0.0f,
                                  36,
                                  HudMotion::kScale,
                                  {kPanelBody, kPanelSide},
                                  0.0f,
                                  nullptr,
                                  0,
                                  0,
                                  0,
                                  0,
                                  ShPanelHook,
                                  kPanelWords};

void ShPanelOpen(int32_t value) { ShSetWord(kSidePanel, kPanelOpen, value); }

// ---- The share screen (2248) ----

void ShLeave() { tvState_RequestSwitch(0, matchid::kLeaveMatch); }

// The tour's pictures and the fixed texts.
void ShShowTour(const int32_t* w) {
  if (w[kReplayRequest] == 0) tvObj_Show(kRootObject, 1.0f);
  const TourRow* tour = tvTours.tours.Get(tvMatch.tour);
  const char* background = tour ? tvStr_Text(&tour->background) : "";
  const char* icon = tour ? tvStr_Text(&tour->icon) : "";
  if (strlen(background) > 3) SetObjectTextureByName(kBackground, background, nullptr, 0, 1.0f);
  if (strlen(icon) >= 4 && SetObjectTextureByName(kTourIcon, icon, nullptr, 1, 1.0f)) {
    tvObj_Show(kTourIcon, 1.0f);
  } else {
    tvObj_Show(kIconHolder, 0.0f);
  }
  const HoleRow* hole = tvGameData.holes.Get(tvMatch.holeId);
  tvObj_SetTextC(kHoleText, hole ? tvStr_Text(&hole->name) : "");
  ShText(kSubText, kTextSub);
  ShText(kReplayText, kTextReplay);
  ShText(kShareText, kTextShare);
}

// The user's own side of a shot row: player 0 when its user id is the user's.
int32_t ShOwnSide(const ShotRow& row) {
  return strcasecmp(tvStr_Text(&row.players[0].userId), Startup_UserId()) == 0 ? 0 : 1;
}

// The shooter's name, clan name and badge from the taker's match record, and the picture:
// the default for a short Facebook id, else the other player's slot 1 or the user's own 0.
void ShShowShooter(const ShotRow& row) {
  const int32_t taker = row.shotTaker == 1 ? 1 : 0;
  tvObj_SetTextC(kNameText, tvStr_Text(&row.players[taker].name));
  const MatchPlayerRecord& p = tvMatchPlayers[taker];
  tvObj_SetTextC(kClanText, tvStr_Text(&p.clanName));
  tvObj_RelayoutText(kClanText);
  const float half = 0.5f * tvText_LaidOutWidth(kClanText);
  tvPlace_SetX(kClanText, -half + 30.0f);
  tvObj_SetPosX(kClanBadge, -half - 30.0f);
  ShowClanBadge(kClanBadge, &p.look, 0.4f, 0);
  if (strlen(tvStr_Text(&row.players[taker].facebookId)) < 3)
    ShowDefaultProfilePicture(kPicture);
  else
    ShowProfilePictureSlot(taker == ShOwnSide(row) ? 0 : 1, kPicture);
}

// The profile pictures of the players' Facebook ids longer than 6 characters: with the
// share offered only the other player's, into slot 1; else player 0's into 1, player 1's into 2.
void ShLoadPictures(const ShotRow& row, bool offered) {
  auto load = [&](int32_t cell, int32_t player) {
    const char* id = tvStr_Text(&row.players[player].facebookId);
    if (strlen(id) > 6) LoadProfilePicture(cell, id, -1);
  };
  if (offered) {
    load(1, ShOwnSide(row) ^ 1);
  } else {
    load(1, 0);
    load(2, 1);
  }
}

// The tournament table's first row of the match's tour; -1 none.
int32_t ShTournamentRowOfTour() {
  const GameTable<TournamentRow>& t = tvTours.tournaments;
  const int32_t n = std::min(t.count, static_cast<int32_t>(t.rows.size()));
  for (int32_t i = 0; i < n; ++i)
    if (t.rows[static_cast<size_t>(i)].tour == tvMatch.tour) return i;
  return -1;
}

// The tournament type of the user's current tournament entry (the match's); -1 none.
int32_t ShEntryTournamentType() {
  const int32_t i = tvMatch.netTournamentIndex;
  if (i < 0 || i >= tvUser.tournamentCount || !tvUser.tournaments) return -1;
  const TournamentRow* row = tvTours.tournaments.Get(tvUser.tournaments[i].tournamentId);
  return row ? row->tournamentType : -1;
}

void ShShowBanner(int32_t type) {
  const TournamentTypeRow* row = tvTours.types.Get(type);
  if (row) SetObjectTextureByName(kBanner, tvStr_Text(&row->bannerPath), nullptr, 0, 1.0f);
}

// A layout record of the tournament type moves and scales the element's parent.
void ShApplyLayout(int32_t type, int32_t objectType, int32_t element) {
  const LayoutModRecord* r = tvLayoutMod_Record(tvLayoutMod_FindByTournament(type, objectType));
  const int32_t parent = tvObj_GetParent(element);
  if (!r || parent <= 0) return;
  tvObj_SetScale(parent, r->scale, r->scale, 1.0f);
  tvObj_SetPosition(parent, r->posXY[0], r->posXY[1], 1.0f);
}

// An own shot's banner: a tournament match whose tour's row is not the table's first.
void ShOwnShotBanner() {
  const int32_t found = tvMatch.matchType == kShTournamentMatch ? ShTournamentRowOfTour() : -1;
  const int32_t type = found > 0 ? ShEntryTournamentType() : -1;
  if (type >= 0) ShShowBanner(type);
  tvObj_Show(kBanner, type >= 0 ? 1.0f : 0.0f);
}

// A featured shot's banner and layout: the entry's type when the tour's row is not the
// first, 0 when it is, -1 without one.
void ShFeaturedBanner() {
  if (tvMatch.matchType != kShTournamentMatch) {
    tvObj_Show(kBanner, 0.0f);
    return;
  }
  tvObj_Show(kBanner, 1.0f);
  const int32_t found = ShTournamentRowOfTour();
  int32_t type = found < 0 ? -1 : 0;
  if (found > 0) {
    type = ShEntryTournamentType();
    if (type >= 0) ShShowBanner(type);
  }
  ShApplyLayout(type, 3, kTourIcon);
  ShApplyLayout(type, 4, kBanner);
}

// The player's own shot.
void ShShowOwnShot(int32_t* w, bool video) {
  const ShotRow* row = ShEntry(w);
  if (!row) return;
  ShOwnShotBanner();
  ShText(kHeadText, w[kShareOffered] && (video || ShUserInClan()) ? kTextOffered : kTextPlain);
  const int32_t own = ShOwnSide(*row);
  const char* description = tvStr_Text(&row->players[own].description);
  if (*description) {
    tvObj_SetTextC(kDescText, description);
  } else {
    // A game text is a format: the checked formatter takes the name and the score.
    char text[512];
    const int32_t taker = row->shotTaker == 1 ? 1 : 0;
    tvStr_Format(std::span<char>(text), tvGameText(kTextShooterScore), tvStr_Text(&row->players[taker].name),
                 ShShooterScore(*row));
    tvObj_SetTextC(kDescText, text);
  }
  ShLoadPictures(*row, w[kShareOffered] != 0);
  ShShowShooter(*row);
}

// The featured kind's line.
int32_t ShFeaturedText(int32_t kind) {
  if (kind == 1) return 995;
  if (kind == 2 || kind == 3) return 994;
  if (kind == 4 || kind == 5) return 992;
  if (kind == 6 || kind == 7) return 993;
  if (kind == 8 || kind == 9) return 442;
  return 0;
}

// A featured shot's compact row copied into the ShotRow list: entry 0 of an empty list
// (count 1), else the spare entry after the last, the count unchanged, so that the next
// poll of the list replaces it. -1 when the list cannot grow.
int32_t ShCopyFeatured(const ShotRow& from) {
  const int32_t index = tvUser.shotCount > 0 ? tvUser.shotCount : 0;
  int32_t rows = std::max(index + 1, 2);
  if (!tvBackend_GrowList(&tvUser.shots, &tvUser.shotCapacity, &rows, "shots") || index >= tvUser.shotCapacity)
    return -1;
  if (tvUser.shotCount <= 0) tvUser.shotCount = 1;
  ShotRow& to = tvUser.shots[index];
  FreeShotRowTexts(&to, 1);
  to = ShotRow{};
  tvStr_Assign(&to.shotId, tvStr_Text(&from.shotId));
  to.holeId = from.holeId;
  to.shotTaker = from.shotTaker;
  to.tierId = tvMatch.tour;
  for (int32_t k = 0; k < 2; ++k) {
    to.players[k].score = from.players[k].score;
    tvStr_Assign(&to.players[k].userId, tvStr_Text(&from.players[k].userId));
    tvStr_Assign(&to.players[k].name, tvStr_Text(&tvMatchPlayers[k].name));
  }
  // The match keeps no Facebook ids of its players: the user's own goes to its seat.
  const int32_t own = tvMatch.localSeat == 1 ? 1 : 0;
  tvStr_Assign(&to.players[own].facebookId, tvUser.facebookId);
  return index;
}

// Returns false when the screen leaves.
bool ShShowFeatured(int32_t* w, int32_t kind) {
  w[kFeatured] = 1;
  CompactShots* c = CompactShotsState();
  const ShotRow* rows = c ? ListRows<ShotRow>(c->rows) : nullptr;
  const int32_t capacity = c ? ListCapacity<ShotRow>(static_cast<uint32_t>(c->rows)) : 0;
  const int32_t i = w[kCompactIndex];
  if (i < 0 || !rows || i >= std::min(c->rowCount, capacity)) {
    ShLeave();
    return false;
  }
  ShFeaturedBanner();
  ShText(kHeadText, kTextShotOfTheRound);
  const int32_t line = ShFeaturedText(kind);
  tvObj_SetTextC(kDescText, line ? tvGameText(line) : "");
  const int32_t index = ShCopyFeatured(rows[i]);
  w[kShotIndex] = index;
  if (index < 0) {
    ShLeave();
    return false;
  }
  ShShowShooter(tvUser.shots[index]);
  const HoleRow* hole = tvGameData.holes.Get(tvUser.shots[index].holeId);
  tvObj_SetTextC(kHoleText, hole ? tvStr_Text(&hole->name) : "");
  return true;
}

// The compact row of the shot just played.
int32_t ShFindCompact(const ShMatchShot& shot) {
  CompactShots* c = CompactShotsState();
  const ShotRow* rows = c ? ListRows<ShotRow>(c->rows) : nullptr;
  if (!rows) return -1;
  const int32_t n = std::min(c->rowCount, ListCapacity<ShotRow>(static_cast<uint32_t>(c->rows)));
  for (int32_t i = 0; i < n; ++i) {
    const ShotRow& r = rows[i];
    if (r.holeId != shot.holeId || r.shotTaker != shot.taker) continue;
    if (r.shotTaker != 0 && r.shotTaker != 1) continue;
    if (ShShooterScore(r) == shot.score) return i;
  }
  return -1;
}

void ShSendEvent(int32_t event) {
  ShareJsonValues v;
  if (!ShareJson_Values(event, &v)) return;
  const std::string json = ShareJson_Build(v);
  SendAnalyticsEvent(event, "desc", json.c_str());
}

// The shot of this match is a replayed one: a cursor left loaded after its replay's match
// (a later match cleared the flag) names an older shot.
bool ShReplaying() { return tvMatch.replayActive != 0 && tvReplay_Loaded(); }

bool ShCompactEmpty() {
  CompactShots* c = CompactShotsState();
  return !c || c->rowCount <= 0 || !ListRows<ShotRow>(c->rows);
}

}  // namespace

void ShareScreen_EnterWork(int32_t* w) {
  // The room is left, the stored shots read and the leave screen handed on.
  w[kReenter] = 0;
  if (tvMatchNet_InRoom()) tvHandler_CallById(kShLeaveMatchRoom);
  PollShotsReply();
  ShSetWord(matchid::kLeaveMatch, leaveword::kScreen, w[kLeaveScreen]);
  // Sharing off, or nothing to show: out at once.
  float sharing = 0.0f;
  if (!tvGlobalValue_Find(kSharingGlobal, &sharing) || sharing != 1.0f ||
      (tvUser.shotCount <= 0 && ShCompactEmpty())) {
    ShLeave();
    return;
  }
  ShShowTour(w);
  const bool video = Plat_IsScreenRecordingAvailable() == 1;
  // The shot: the replayed one, else the compact row of the shot just played.
  const ShMatchShot shot = ShCurrentShot();
  w[kShotIndex] = -1;
  if (ShReplaying()) {
    const int32_t i = tvReplay_Cursor()->row;
    if (i >= 0 && i < tvUser.shotCapacity && tvUser.shots)
      w[kShotIndex] = i;
    else
      tvLog_Printf("error - the replayed shot %d is not in the %d shot rows", i, tvUser.shotCapacity);
  } else {
    w[kCompactIndex] = ShFindCompact(shot);
  }
  if (shot.kind == 0) {
    if (w[kShotIndex] < 0 || !ShEntry(w)) {
      ShLeave();
      return;
    }
    ShShowOwnShot(w, video);
  } else if (!ShShowFeatured(w, shot.kind)) {
    return;
  }
  ShPanelOpen(1);
  // The share layout and its report when the share is offered and possible.
  if (w[kShareOffered] && w[kShotIndex] >= 0 && (video || (ShUserInClan() && shot.kind == 0))) {
    tvPlace_SetWidth(kReplayButton, 310.0f);
    tvObj_SetPosX(kShareRow, -180.0f);
    tvObj_Show(kShareExtra, 1.0f);
    ShSendEvent(kEventOffered);
  } else {
    tvPlace_SetWidth(kReplayButton, 670.0f);
    tvObj_SetPosX(kShareRow, 0.0f);
    tvObj_Show(kShareExtra, 0.0f);
  }
}

namespace {

void ShScreenUpdate(int32_t* w) {
  // The recorded replay's preview.
  if (w[kShareVideo] && Plat_HasRecordingPreview()) {
    Plat_ShowRecordingPreview();
    const MatchBackendDoor& door = tvMatch_BackendDoor();
    if (door.achievementStatus && door.unlockAchievement && door.achievementStatus(kShareAchievement) <= 1)
      door.unlockAchievement(kShareAchievement);
    ShSendEvent(kEventShared);
    w[kShareVideo] = 0;
  }
  // The buttons, first match wins.
  if (ShClicked(kCloseButton)) {
    StopReplayPlayback();
    ShPanelOpen(0);
    ShSetWord(matchid::kLeaveMatch, leaveword::kScreen, w[kLeaveScreen]);
    w[kNext] = matchid::kLeaveMatch;
  } else if (ShClicked(kReplayButton) || w[kReplayRequest]) {
    w[kShareVideo] = w[kReplayRequest] = 0;
    ShSetWord(matchid::kTurnSetUp, kShRecordWord, 0);
    ShPanelOpen(0);
    w[kNext] = kReplay;
    if (int32_t* spin = ShBlock(spinbag::kSpinContainer, spinbag::kSpinZ + 1))
      spin[spinbag::kSpinSide] = spin[spinbag::kSpinVertical] = spin[spinbag::kSpinZ] = 0;
  } else if (ShClicked(kShareButton)) {
    if (!ShUserInClan() || w[kFeatured]) {
      ShSetWord(matchid::kTurnSetUp, kShRecordWord, 1);
      w[kShareVideo] = 0;
      ShPanelOpen(0);
      w[kNext] = kReplay;
      LowerScreenTransitionCounts(kPopupContainerStateId, 1);
    } else {
      if (w[kLeaveScreen] == kReplayListScreen) ShSetWord(kShareHub, kHubSharedWord, kHubShared);
      ShSetWord(kPopupContainerStateId, kHostRequestedPanel, kShareHub);
    }
  }
  // Out once the panel has closed.
  if (ShWord(kSidePanel, kPanelTween + 1) == kTweenClosed && ShWord(kSidePanel, kPanelOpen) == 0 && w[kNext] > 0)
    tvState_RequestSwitch(0, w[kNext]);
}

void ShScreenExit(int32_t* w) {
  w[kFeatured] = 0;
  // A later visit shows no old preview: the share-video request ends with the screen.
  w[kShareVideo] = 0;
  tvObj_Show(kRootObject, 0.0f);
  tvObj_Show(kBanner, 0.0f);
  ShSetWord(kShareHub, kHubSharedWord, 0);
  ShSetWord(kShareHub, kHubLabelWord, 0);
}

void StateShareScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = ShBlock(id, kScreenWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  tvHandler_CallById(kShUpdateClanChat);
  if (HandlerPhase == kPhaseEnter) {
    w[kNext] = 0;
    tvState_SwitchNow(id, kSidePanel);
    ShareScreen_EnterWork(w);
  } else if (HandlerPhase == kPhaseUpdate) {
    if (w[kReenter]) ShareScreen_EnterWork(w);
    ShScreenUpdate(w);
  } else if (HandlerPhase == kPhaseExit) {
    ShScreenExit(w);
  }
  tvState_RunChildren(id);
}

// ---- The replay state (2249) ----

void StateShareReplay(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = ShBlock(id, kReplayWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  MatchTransition& t = tvMatchTransition;
  if (HandlerPhase == kPhaseEnter) {
    t.target = t.matchValue;
    w[kReplayStarted] = 0;
  } else if (HandlerPhase == kPhaseUpdate) {
    if (t.level != t.target) {
      // The transition's fade is not built: the level steps toward its target here.
      t.level = StepToward(t.level, t.target);
    } else if (!w[kReplayStarted]) {
      if (ShReplaying()) {
        RestartReplayPlayback();
        tvState_RequestSwitch(0, matchid::kTeeOff);
      } else {
        w[kReplayStarted] = 1;
        FetchReplayShotFile(ShWord(kScreen, kShotIndex));
      }
    }
  }
  tvState_RunChildren(id);
}

// ---- 2252, 2253 ----

void StateSharePopup(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) ShSetWord(kPopupContainerStateId, kHostRequestedPanel, kSmallPopup);
  tvState_RunChildren(id);
}

}  // namespace

const ShotRow* ShareScreen_Shot() { return ShEntry(ShBlock(kScreen, kScreenWords)); }

bool ShareJson_Values(int32_t event, ShareJsonValues* v) {
  const int32_t* w = ShBlock(kScreen, kScreenWords);
  const ShotRow* row = ShEntry(w);
  if (!row) return false;
  const HoleRow* hole = tvGameData.holes.Get(row->holeId);
  const TourRow* tour = tvTours.tours.Get(row->tierId);
  const int32_t course = FindCourseOfHole(row->holeId);
  const CourseRow* courseRow = tvGameData.courses.Get(course);
  v->featuredKind = ShCurrentShot().kind;
  v->par = hole ? hole->par : 0;
  v->shotNumber = ShShooterScore(*row);
  v->shootout = event == kEventOffered ? v->shotNumber <= 1 && v->par <= 3 : v->par <= 3;
  v->tourId = row->tierId;
  v->tourName = tour ? tvStr_Text(&tour->name) : "";
  v->courseId = course;
  v->courseName = courseRow ? tvStr_Text(&courseRow->name) : "";
  v->holeId = row->holeId;
  v->holeName = hole ? tvStr_Text(&hole->name) : "";
  v->fromCompactShots = w[kFeatured] == 1;
  v->gameMode = row->gameMode;
  if (event == kEventOffered) {
    v->ballInHole = row->ballInHole >= 1;
  } else {
    const int32_t taker = tvMatch.bestShot.player;
    v->ballInHole = taker >= 0 && taker <= 1 && tvMatchPlayers[taker].holed >= 1;
  }
  return true;
}

std::string ShareJson_Build(const ShareJsonValues& v, const char* shareMethod) {
  // The names are outside texts: only escaped do they keep the event's data one JSON object.
  const std::string tour = tvBackend_JsonEscaped(v.tourName.c_str()),
                    course = tvBackend_JsonEscaped(v.courseName.c_str()), hole = tvBackend_JsonEscaped(v.holeName.c_str());
  const auto flag = [](bool b) { return b ? "true" : "false"; };
  const auto number = [](std::string& out, int32_t n) {
    char digits[16];
    const int32_t length = tvStr_Format(std::span<char>(digits), "%i", n);
    out.append(digits, static_cast<size_t>(std::max(length, 0)));
  };
  std::string out;
  out.reserve(400 + tour.size() + course.size() + hole.size());
  out += "{\"contentTypeCategory\":\"Shot\",\"contentType\":\"";
  out += v.featuredKind == 0 ? "Replay" : "ShotOfTheRound";
  out += "\",\"isShootout\":";
  out += flag(v.shootout);
  out += ",\"shotNumber\":";
  number(out, v.shotNumber);
  out += ",\"par\":";
  number(out, v.par);
  out += ",\"tourId\":";
  number(out, v.tourId);
  out += ",\"tourName\":\"";
  out += tour;
  out += "\",\"courseId\":";
  number(out, v.courseId);
  out += ",\"courseName\":\"";
  out += course;
  out += "\",\"holeId\":";
  number(out, v.holeId);
  out += ",\"holeName\":\"";
  out += hole;
  out += "\",\"shareMethod\":\"";
  out += tvBackend_JsonEscaped(shareMethod ? shareMethod : "");
  out += "\",\"triggerTypeCode\":";
  number(out, v.fromCompactShots ? 23 : 14);
  out += ",\"triggerTypeDescription\":\"";
  out += v.fromCompactShots ? "ShotOfTheRound" : "ReplayDialog";
  out += "\",\"gameMode\":";
  number(out, v.gameMode);
  out += ",\"gotBallInHole\":";
  out += flag(v.ballInHole);
  out += "}";
  return out;
}

void Share_Decls(std::vector<HandlerDecl>& out) {
  out.push_back(tvHandler_Decl(kFlash, StateShareFlash, kFlashWords * 4));
  out.push_back({kSidePanel, tvHudPanel_Run, &kShPanelRow, kPanelWords * 4});
  out.push_back(tvHandler_Decl(kScreen, StateShareScreen, kScreenWords * 4));
  out.push_back(tvHandler_Decl(kReplay, StateShareReplay, kReplayWords * 4));
  out.push_back(tvHandler_Decl(kPopupState, StateSharePopup, 10 * 4));
  out.push_back(tvHandler_Decl(kGroup, tvState_GroupHandler, 10 * 4));
}

const HandlerDecl* Share_DeclList(int32_t* count) {
  static std::vector<HandlerDecl> list;
  if (list.empty()) Share_Decls(list);
  *count = static_cast<int32_t>(list.size());
  return list.data();
}
