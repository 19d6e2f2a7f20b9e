/*
 * Shows the pop-up before a tournament game: hole map, par, fee, prize and play button, with a
 * sliding panel to pick bag, clubs and balls. StartEnter resets the words and fills the texts;
 * StartUpdate reads the clicks, hands over to PanelUpdate while the panel is open and moves the
 * slide. PlayClicked makes its checks and only then lets StartMatch write the match values, which
 * are spread over several states. The ball grid has a state block of its own, its cells live in
 * file-level variables, and others ask it for work by setting words that UpdateTournamentBallGrid
 * clears.
 */
#include "screens/tournament/gamestart.h"

#include "game/data/ids.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/maths.h"
#include "engine/str.h"
#include "engine/trackedlist.h"
#include "game/data/cardframe.h"
#include "game/data/clantables.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/numberformat.h"
#include "game/data/popup.h"
#include "game/data/rootstate.h"
#include "game/data/schedule.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/data/vecproj.h"
#include "game/sim/shotbag.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/check.h"
#include "gui/file.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/obj.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/tween.h"
#include "render/pick.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/backend/leaderboards.h"
#include "net/backend/replypoll.h"
#include "screens/account/account.h"
#include "screens/shop/bagstrip.h"
#include "screens/shop/balllist.h"
#include "screens/shop/ballscreen.h"
#include "screens/shop/clubcard.h"
#include "screens/tournament/schedule.h"
#include "screens/tournament/tournament.h"
#include "screens/tournament/tourshow.h"
#include "scripts/templates/templates.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <span>
#include <string>
#include <vector>

using namespace stateblock;

// Named: the library's files are built as one unit.
namespace gamestart {
constexpr int32_t kRoot = 31300, kPlaced = 31301, kPanel = 31305, kPanelButton = 31310, kBagNumber = 31316,
                  kGameCounter = 31317, kClose = 31319, kClubsTab = 31328, kBallsTab = 31340, kClubList = 31356,
                  kCardParent = 31358, kStrip = 31936, kBubble = 31987, kBubbleBody = 31995, kBubbleText = 31998,
                  kClansButton = 32000, kBallList = 32008, kGridView = 32011, kGridScroll = 32012,
                  kGridContent = 32013, kMinimap = 32514, kPar = 32515, kFee = 32524, kPrize = 32525, kPlay = 32527;
constexpr int32_t kBubbleCurve = 36, kSlideCurve = 43;
constexpr float kBubbleSeconds = 0.25f, kSlideSeconds = 0.375f, kPanelDownY = -620.0f, kPanelUpY = -1530.0f;
// The bubble's body sits further left under the notice, which has no clans button.
constexpr float kBubbleBodyNoticeX = 170.0f, kBubbleBodyX = 280.0f;

// States this pop-up writes or hangs under itself.
constexpr int32_t kClubPopupPanel = 1844, kBallPopupPanel = 1848, kClubPopup = 1845, kBallPopup = 1849;
constexpr int32_t kRestartPrompt = 1969, kBagScreen = 1376, kBagScreenRefreshClub = 853;
constexpr int32_t kBallsScreenGrid = 1530, kBallsScreenScrollToEquipped = 8;
// The match start: the shot globals' match kind and tour, the realtime match's start flag,
// the match mode, the result state's user-data stamp and the front end's match screen.
constexpr int32_t kShotGlobals = 459, kShotGlobalsTour = 3, kShotGlobalsKind = 23, kTournamentMatchKind = 5;
constexpr int32_t kRealtimeMatch = realtime::kMatchUpdate, kRealtimeStart = realtime::kRealtimeStartWord;
constexpr int32_t kMatchModeState = 972, kTournamentMatchMode = 4;
constexpr int32_t kMatchResultState = 2215, kMatchResultUpdatedAt = 43;
constexpr int32_t kMatchScreen = 1257;
constexpr int32_t kSettingBagPanelDivision = 59;

int32_t* StartBlock(int32_t id, int32_t words) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(words)); }
void Show(int32_t id, bool on) { tvObj_Show(id, on ? 1.0f : 0.0f); }
void SetText(int32_t id, const char* text) { tvObj_SetText(id, text, 0); }

// The current stage of the tournament game in play: its channel's stage row id, -1 none.
int32_t CurrentStageId(int32_t channel) {
  const TournamentChannelRecord* c = tvTour_Channel(channel);
  const TournamentTypeSlot* slot = tvTour_EntrySlot(channel);
  if (!c || !slot) return -1;
  // The stored count is held to the size of the stages array before it bounds the index. A
  // negative count becomes 0, so no stage matches and the answer is -1.
  const int32_t stages = std::clamp(c->stageCount, 0, kChannelStages);
  return slot->stage >= 0 && slot->stage < stages ? c->stages[slot->stage][0] : -1;
}

// "MatchesPlayed" of the stage in the player's own row of the channel's board; 0 without.
int32_t MatchesPlayed(int32_t channel, int32_t stageId) {
  const auto* s = PollerState<TournamentLeaderboardPollState>(kPollTournamentLeaderboardId);
  const std::span<const TournamentLeaderboardRow> rows = TournamentBoardRows(channel);
  // ownRow is read only when the channel's board has rows. It is an index kept apart from them, so
  // it is checked against their current number before use.
  const int32_t own = s && !rows.empty() ? s->ownRow[channel] : -1;
  if (own < 0 || own >= static_cast<int32_t>(rows.size())) return 0;
  for (const LeaderboardStageResult& r : rows[static_cast<size_t>(own)].stages)
    if (r.stageId == stageId) return r.matchesPlayed;
  return 0;
}

int32_t SelectedBallSet() { return EquippedBallSet(); }

// Gates the button that opens the panel. The setting is a float, and reaching exactly that
// division is enough: with a setting of 4, a best division of 4 shows the button and 3 hides it.
bool PanelOpensBags() {
  return tvSetting(kSettingBagPanelDivision) <= static_cast<float>(tvUser.maxAchievedDivisionId);
}

// Puts the bubble back to closed and not wanted. F and SetF carry their namespace here because,
// with the files built as one unit, entry.cpp's functions of the same names can be found too.
void ResetBubble(int32_t* w) {
  stateblock::SetF(w, kStartBubbleTime, 0.0f);
  w[kStartBubbleWanted] = 0;
  stateblock::SetF(w, kStartBubbleLength, kBubbleSeconds);
  w[kStartBubbleWindow] = 1;
}

// The grid's cells live beside its block; the pop-up's enter starts them afresh.
BagBallGridState gGrid;
std::vector<BagBallSet> gSets;

void ShowMinimap(const HoleRow* hole) {
  const char* path = hole ? tvStr_Text(&hole->miniMapPath) : "";
  if (std::char_traits<char>::length(path) > 3 && tvTex_FindByName(path) >= 0)
    SetObjectTextureByName(kMinimap, path, nullptr, 0, 1.0f);
  const std::string file = std::string("files/") + path;
  // Visibility follows the file, apart from the texture change above. With no path or no file the
  // picture is hidden, so an earlier hole's map does not stay up.
  Show(kMinimap, path[0] && tvFile_Exists(file.c_str()) == 1);
}

// Draws on two sources: the selected channel gives the tournament, tour, fee and prize, while the
// kPickTournamentHoleId block gives the channel of the stage and the hole. That block must be
// filled before the pop-up enters.
void StartEnter(int32_t* w) {
  const TournamentEntry* entry = tvTour_Entry(tvTour_SelectedChannel());
  w[kStartTournament] = entry ? entry->tournamentId : -1;
  const TournamentRow* tournament = tvTours.tournaments.Get(w[kStartTournament]);
  w[kStartTour] = tournament ? tournament->tour : -1;
  if (!tournament) tvLog_Printf("game start: no selected tournament (%d)", w[kStartTournament]);

  // The counter shows the game about to be played, hence the + 1: with 2 games played in a stage
  // of 5 it reads 3/5. Without a stage row the total is 0.
  const int32_t channel = Word(kPickTournamentHoleId, kPickChannel);
  const int32_t stageId = CurrentStageId(channel);
  const TournamentStageRow* stage = tvTours.stages.Get(stageId);
  char text[512];
  // Fixed format: the game text is an argument.
  tvStr_Format(std::span<char>(text), "%s %i/%i ", tvGameText(1126), MatchesPlayed(channel, stageId) + 1,
               stage ? stage->numberOfGames : 0);
  SetText(kGameCounter, text);
  const HoleRow* hole = tvGameData.holes.Get(Word(kPickTournamentHoleId, kPickHole));
  tvStr_Format(std::span<char>(text), tvGameText(294), hole ? hole->par : 0);
  SetText(kPar, text);
  ShowMinimap(hole);

  Show(kRoot, true);
  Text(32522, 1157);
  Text(32523, 1158);
  if (const TourRow* tour = tvTours.tours.Get(w[kStartTour])) {
    SetText(kFee, TournamentPrice(tour->entryFee, CoinIconMarkup()).c_str());
    SetText(kPrize, TournamentPrice(tour->prize, CoinIconMarkup()).c_str());
  }
  Text(32534, 1304);
  // The position is summed from other objects at each opening, so it follows the layout instead of
  // a fixed constant.
  Vec3 at{};
  SumAncestorOffsets(&at, 18382, 7392);
  tvObj_SetPosition(kPlaced, at.x, at.y, at.z);

  w[kStartSlideWindow] = 1;
  stateblock::SetF(w, kStartSlideTime, 0.0f);
  w[kStartPanelOpen] = 0;
  Text(31338, 287);
  Text(31350, 288);
  // The tab word, the selected button and the visible list must agree. PanelUpdate changes the
  // three together as well.
  w[kStartTab] = 0;
  tvButton_SetSelectedExclusive(kClubsTab, 1);
  // The cards are filled on the first pass of UpdateClubCards, which runs only with the panel open
  // on the clubs tab.
  w[kStartRefillCards] = 1;
  Show(kClubList, true);
  Show(kBallList, false);

  BuildBallList();
  IndexDivisionsByGolfBagPerk();
  // gGrid outlives the pop-up, so cells from an earlier opening have to be dropped here.
  gGrid = BagBallGridState{};
  // Hung under this pop-up, the two panels run among its children while it is up. The exit phase
  // moves them back.
  tvState_AttachToParent(kClubPopupPanel, kGameStartPopup);
  tvState_AttachToParent(kBallPopupPanel, kGameStartPopup);
  Show(kPanelButton, PanelOpensBags());
  Text(32007, 2452);
  // selectedLocker counts from 0, the label from 1: locker 0 shows as 1.
  SetObjectTextInt(kBagNumber, tvUser.selectedLocker + 1);
  UpdatePulseAnimation(1);
  ResetBubble(w);
}

// Called once the checks in PlayClicked have passed. Kind and tour are kept both in the shot
// globals' words and in tvMatch, so a change to one place must be made in the other.
void StartMatch(int32_t tour) {
  tvMatchPlayers[0].playerCount = 2;
  SetWord(kShotGlobals, kShotGlobalsKind, kTournamentMatchKind);
  RequestPopup(0);
  SetWord(kRealtimeMatch, kRealtimeStart, 1);
  RequestScreen(kMatchScreen);
  SetWord(kShotGlobals, kShotGlobalsTour, tour);
  SetWord(kMatchModeState, 0, kTournamentMatchMode);
  // A user stamp of 0 is replaced by 10, so the result state is never given 0.
  SetWord(kMatchResultState, kMatchResultUpdatedAt, tvUser.updatedAt != 0 ? tvUser.updatedAt : 10);
  // The match reads its kind and tour from the match values.
  tvMatch.matchType = kTournamentMatchKind;
  tvMatch.tour = tour;
}

// Play: the tour's maintenance, then its data, then the coins; only then the match.
void PlayClicked(const int32_t* w) {
  // The game in play is found through the pick block's record index, checked against the player's
  // tournament list. It need not be the tournament selected in the pop-up: maintenance, data and
  // the match go by the played tour, the fee by the selected one.
  const int32_t record = Word(kPickTournamentHoleId, kPickRecord);
  const TournamentEntry* entry =
      tvUser.tournaments && record >= 0 && record < tvUser.tournamentCount ? &tvUser.tournaments[record] : nullptr;
  const TournamentRow* played = entry ? tvTours.tournaments.Get(entry->tournamentId) : nullptr;
  const TourRow* tour = played ? tvTours.tours.Get(played->tour) : nullptr;
  if (!tour) {
    tvLog_Printf("game start: no tour for the game in play (record %d)", record);
    return;
  }
  const int32_t t = played->tour;
  // maintenance is a point in server time: with a value of 1000, time 999 opens the message and
  // 1000 goes on.
  if (GetServerTime() < tour->maintenance) {
    OpenTourMessagePopup(t);
    return;
  }
  // Both conditions are needed: content newer than the local copy, and a tour that needs data.
  // Equal times count as up to date.
  if (tour->localDataTime < tour->contentChangedAt && tour->needsData != 0) {
    RequestPopup(kRestartPrompt);
    return;
  }
  const TourRow* selected = tvTours.tours.Get(w[kStartTour]);
  if (!selected) {
    tvLog_Printf("game start: no selected tour %d, the fee of tour %d checked", w[kStartTour], t);
    selected = tour;
  }
  // Coins equal to the fee are enough. With a fee of 500 and 320 coins, the currency pop-up is
  // told 180 missing, and kGems 0 marks them as coins.
  const int64_t fee = selected->entryFee;
  if (tvUser.coins < fee) {
    SetWord(matchoptions::kCurrency, matchoptions::kMissing, static_cast<int32_t>(std::min<int64_t>(fee - tvUser.coins, INT32_MAX)));
    SetWord(matchoptions::kCurrency, matchoptions::kGems, 0);
    RequestPopup(matchoptions::kCurrency);
    return;
  }
  StartMatch(t);
}

// Gives the object's own x, without its ancestors' offsets, and 0 for an object that does not
// exist or is not a transform.
float TransformX(int32_t id) {
  if (!tvObj_Exists(id) || tvObj_GetType(id) != kObjTransform) return 0.0f;
  const GuiObject* o = tvObj_RecordOfType(id, kObjTransform, "game start");
  return o ? tvObj_Field<float>(o, objfield::kXformPosition) : 0.0f;
}

// A locked bag: the bubble at its button names the division that first grants it, or the
// clan notice while clans are off or no division is known for it.
void ShowLockedBag(int32_t* w, int32_t bag, int32_t button) {
  const int32_t* b = tvButton_Words(button);
  // The cast through int32 drops the fraction, so 412.7 places the bubble at 412. A button without
  // words gives 0.
  const float x = b ? static_cast<float>(static_cast<int32_t>(TransformX(b[kBtnTransform]))) : 0.0f;
  char text[1024];
  // Both outcomes end in the SetText below, so this relies on the formatter filling the buffer
  // when it returns false too.
  if (!FormatLockedBagText(std::span<char>(text), bag)) {
    // With clans off the notice is expected; only a bag that no division grants is worth a log
    // line.
    if (!tvServiceNotices.clanDisabled) tvLog_Printf("game start: no division grants %d bags", bag + 1);
    Show(kClansButton, false);
    tvObj_SetPosX(kBubbleBody, kBubbleBodyNoticeX);
  } else {
    tvObj_SetPosX(kBubbleBody, kBubbleBodyX);
    if (int32_t* clans = tvButton_Words(kClansButton)) clans[kBtnDisabled] = clans[kBtnBlocked] = 0;
    Show(kClansButton, true);
  }
  SetText(kBubbleText, text);
  tvObj_SetPosX(kBubble, x);
  w[kStartBubbleWanted] = 1;
  // Starting again from 0 replays the opening when another locked bag is picked while the bubble
  // is already up.
  stateblock::SetF(w, kStartBubbleTime, 0.0f);
}

// Bags count from 0, and a negative result means none was chosen. With 3 owned, bags 0 to 2 can be
// selected and bag 3 brings up the bubble. Choosing the current bag does nothing.
void ChooseBag(int32_t* w) {
  int32_t button = -1;
  const int32_t b = BagStrip_ChosenBag(kStrip, &button);
  if (b < 0 || b == tvUser.selectedLocker) return;
  if (b >= BagStrip_OwnedBags()) {
    ShowLockedBag(w, b, button);
    return;
  }
  // The new locker is set before the club slots are rebuilt, so that they match it. The server is
  // sent the number counted from 1, and the screen does not wait for its reply. The words written
  // after that have the strip, the balls screen and the club cards catch up.
  tvUser.selectedLocker = b;
  BuildBagClubSlots();
  SetObjectTextInt(kBagNumber, b + 1);
  SendSelectBag(b + 1);
  SetWord(kBagStripStateId, kStripLayout, 1);
  SetWord(kBallsScreenGrid, kBallsScreenScrollToEquipped, 1);
  w[kStartRefillCards] = 1;
}

// A card's slot is its place among the siblings. Children without card words are passed over but
// still counted, so adding one shifts the clubs of those behind it. The id limit ends the walk
// even if the sibling chain were to loop.
void UpdateClubCards(int32_t* w) {
  int32_t k = 0;
  for (int32_t child = tvObj_GetFirstChild(kCardParent); child > 0 && k < tvGui_IdLimit();
       child = tvObj_GetNextSibling(child), ++k) {
    int32_t* card = tvTpl_Words(child, clubcard::kWords);
    if (!card) continue;
    const int32_t club = k < kMatchBagSlots ? tvActiveBag.clubs[k] : -1;
    // The refresh request waits until no user call is pending, so the card is not refilled while a
    // reply is still due. Setting the word to -1 then uses it up.
    if (club > 0 && club == Word(kBagScreen, kBagScreenRefreshClub) && tvUserPoll.callId == 0) {
      card[clubcard::kRefresh] = 1;
      SetWord(kBagScreen, kBagScreenRefreshClub, -1);
    }
    if (w[kStartRefillCards] || card[clubcard::kRefresh]) {
      ClubStats stats{};
      GetClubStatsAtLevel(&stats, club);
      FillClubCard(card, stats, 1);
      card[clubcard::kRefresh] = 0;
    }
    if (Clicked(card[clubcard::kButton])) {
      // The club is written before the request, so the pop-up finds it when it opens.
      SetWord(kClubPopup, 10, club);
      RequestPopup(kClubPopup);
    }
    UpdateClubCard(card);
  }
  // Cleared after the loop, so that all the cards in this pass see the flag.
  w[kStartRefillCards] = 0;
}

bool TouchBegan() {
  const int32_t* t = StartBlock(kTouchTrackerId, kTouchTrackerWords);
  if (!t) return false;
  for (int32_t i = 0; i < 8; ++i)
    if (t[kTrkBegan + i]) return true;
  return false;
}

// Runs only while the panel is open. Tab clicks come first, so the newly chosen list is updated in
// the same pass.
void PanelUpdate(int32_t* w) {
  if (Clicked(kClubsTab)) {
    w[kStartTab] = 0;
    tvButton_SetSelectedExclusive(kClubsTab, 1);
    Show(kClubList, true);
    Show(kBallList, false);
  } else if (Clicked(kBallsTab)) {
    w[kStartTab] = 1;
    // The grid takes both requests in the call just below, since the tab word is already 1.
    SetWord(kGameStartBallGrid, kSetsRebuild, 1);
    SetWord(kGameStartBallGrid, kSetsScrollToEquipped, 1);
    tvButton_SetSelectedExclusive(kBallsTab, 1);
    Show(kClubList, false);
    Show(kBallList, true);
  }
  if (w[kStartTab] == 1) UpdateTournamentBallGrid(kGridScroll, kGridView, kGridContent);
  else UpdateClubCards(w);

  // IsTouchOffObject: the touch hits no touch area of the subtree.
  if (TouchBegan() && IsTouchOffObject(kBubbleBody) && IsTouchOffObject(kClansButton)) w[kStartBubbleWanted] = 0;
  if (Clicked(kClansButton)) {
    RequestPopup(0);
    RequestClanSnapshots();
  }
  // Comes after the touch test that takes the bubble down, so a locked bag chosen in the same pass
  // can still put it up.
  ChooseBag(w);

  TimeWindow* bubble = Window(w, kStartBubbleWindow);
  // The eased value drives the scale, and the bubble is hidden outright at 0.
  if (tvTween_UpdateWindow(bubble, stateblock::F(w, kStartBubbleTime), 0.0f, stateblock::F(w, kStartBubbleLength))) {
    const float v = tvObj_EvalAnim(kBubbleCurve, bubble->progress);
    tvObj_SetScale(kBubble, v, v, 1.0f);
    Show(kBubble, v != 0.0f);
  }
  UpdatePulseAnimation(0);
  // kStartBubbleWanted picks the end the time moves to: 0.25 when set, 0 when not. A bubble
  // dismissed halfway therefore shrinks from where it is instead of jumping.
  stateblock::SetF(w, kStartBubbleTime,
       StepToward(stateblock::F(w, kStartBubbleTime), stateblock::F(w, kStartBubbleLength) * static_cast<float>(w[kStartBubbleWanted] != 0)));
}

void StartUpdate(int32_t* w) {
  UpdatePulseAnimation(0);
  if (Clicked(kClose)) {
    LowerScreenTransitionCounts(kPopupContainerStateId, 1);
  } else if (Clicked(kPlay)) {
    PlayClicked(w);
  } else if (Clicked(kPanelButton)) {
    w[kStartPanelOpen] = !w[kStartPanelOpen];
    // PanelUpdate does not run while the panel is closed, so a bubble left up would keep its last
    // scale. Opening clears it at once.
    if (w[kStartPanelOpen]) {
      ResetBubble(w);
      tvObj_SetScale(kBubble, 0.0f, 0.0f, 1.0f);
    }
  }
  if (w[kStartPanelOpen]) PanelUpdate(w);

  // Kept outside the open test so that the panel also slides back down. The curve value blends y
  // from -620 to -1530; at 0.5 the panel stands at -1075.
  TimeWindow* slide = Window(w, kStartSlideWindow);
  if (tvTween_UpdateWindow(slide, stateblock::F(w, kStartSlideTime), 0.0f, kSlideSeconds))
    tvObj_SetPosY(kPanel, Lerp(tvObj_EvalAnim(kSlideCurve, slide->progress), kPanelDownY, kPanelUpY));
  stateblock::SetF(w, kStartSlideTime, StepToward(stateblock::F(w, kStartSlideTime), kSlideSeconds * static_cast<float>(w[kStartPanelOpen] != 0)));
}

void RunTournamentGameStart(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = StartBlock(id, kStartWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) StartEnter(w);
  else if (HandlerPhase == kPhaseUpdate) StartUpdate(w);
  // Runs after the update, so a layout request made by ChooseBag is already set when the strip is
  // drawn in this pass.
  UpdateBagSelectorStrip(kStrip);
  tvState_RunChildren(id);
  if (HandlerPhase == kPhaseExit) {
    Show(kRoot, false);
    // Undoes the attachment made in StartEnter, after the children have had their exit run.
    tvState_AttachToParent(kClubPopupPanel, popuplayer::kInputLock);
    tvState_AttachToParent(kBallPopupPanel, popuplayer::kInputLock);
  }
}
}  // namespace gamestart

using namespace gamestart;

// The grid's declaration names no run function. The pop-up calls this instead, and the scope makes
// the grid's state current for the time of the call.
void UpdateTournamentBallGrid(int32_t scroll, int32_t view, int32_t content) {
  HandlerScope scope(kGameStartBallGrid);
  int32_t* w = StartBlock(kGameStartBallGrid, kSetsWords);
  if (!w) return;
  // kSetsRebuildRequest renews the ball list as well and waits until no user call is pending. It
  // then raises kSetsRebuild, which is taken just below in the same pass and remakes only the
  // cells.
  if (w[kSetsRebuildRequest] && tvUserPoll.callId == 0) {
    w[kSetsRebuildRequest] = 0;
    w[kSetsRebuild] = 1;
    BuildBallList();
  }
  if (HandlerPhase == kPhaseEnter || w[kSetsRebuild]) {
    w[kSetsRebuild] = 0;
    gGrid.rebuild = true;
  }
  // Taken afresh every pass: the sets point into the Ball rows, which a table reload
  // replaces.
  BallList_Sets(gSets);
  // The request stays set while equipment changes are still counted, so the grid scrolls to the
  // ball that ends up equipped.
  if (w[kSetsScrollToEquipped] && tvPollers.equipmentCount == 0) {
    w[kSetsScrollToEquipped] = 0;
    gGrid.scrollToSelected = true;
  }
  const BagBallGrid grid{content, scroll, view, kBallGridBagSets};
  BagBallGrid_Update(grid, gGrid, gSets, SelectedBallSet(), tvMatch_DefaultBall());
  // From here on the block only mirrors the grid's results for others to read; the working values
  // stay in gGrid and gSets.
  w[kSetsColumns] = ballgridid::kColumns;
  w[kSetsRows] = gGrid.rows;
  w[kSetsListed] = static_cast<int32_t>(gSets.size());
  w[kSetsPool] = 0;
  w[kSetsPoolSize] = static_cast<int32_t>(gGrid.slots.size());
  // The scroll object's pan state begins at its word 3, and the size asked for covers all of it.
  if (const int32_t* v = StartBlock(scroll, 3 + static_cast<int32_t>(sizeof(PanZoomState) / 4))) {
    const float y = reinterpret_cast<const PanZoomState*>(v + 3)->applied[1];
    // The sign is turned, so a y of -350.5 is stored as 350. The clamp keeps the value inside
    // int32, where the cast is defined, and an infinite or NaN position gives 0.
    w[kSetsOffset] = std::isfinite(y) ? static_cast<int32_t>(std::clamp(-y, -2e9f, 2e9f)) : 0;
  }
  if (gGrid.clicked > 0) OpenBallSetSelect(gGrid.clicked);
}

void TournamentGameStart_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({kGameStartPopup, RunTournamentGameStart, nullptr, kStartWords * 4});
  // Declared only to give the grid its block of kSetsWords words.
  out.push_back({kGameStartBallGrid, nullptr, nullptr, kSetsWords * 4});
  // The bag strip's block: the bag screens will take it over when they land.
  BagStrip_Decls(out);
}
