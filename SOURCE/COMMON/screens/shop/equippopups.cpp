/*
 * Fills and steps two pop-ups that present clubs as cards. Each handler builds its objects on
 * enter, polls clicks on update and hides its root on exit. A choice is handed on by writing words
 * into the next pop-up's state and then requesting that pop-up. The club info keeps its club id,
 * stats and sweep time in its own words, while the featured equipment keeps nothing between frames
 * and reads the chosen club from the clicked card's record.
 */
#include "screens/shop/equippopups.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "gui/state.h"
#include "gui/style.h"
#include "screens/shop/ballset.h"
#include "screens/shop/clubcard.h"
#include "screens/shop/clubpanel.h"
#include "screens/shop/shopblock.h"
#include "scripts/templates/templates.h"

#include <iterator>
#include <span>
#include <utility>

// Named apart: the shop builds as one unit.
namespace equippopups {
namespace {
constexpr int32_t kPanelHome = 1734, kClubOverview = 1845, kClubOverviewPanel = 1844, kBallSetPanel = 1848,
                  kClubUpgrade = 1823;
constexpr int32_t kTextTitle = 2905, kTextUpgrade = 2867, kTextRuleTitle = 2919, kTextRuleLead = 2920,
                  kTextRuleCount = 2948, kTextFeaturedTitle = 1494, kTextFeaturedBall = 1493;
constexpr int32_t kDurationIcon = 3;  // the inline icon made from object 85
constexpr int32_t kBallColourProtoA = 152, kBallColourProtoB = 153;
constexpr const char* kBallFallback = "tex/cache/icons/balls/amateur.tga";
constexpr float kBallIconScale = 0.75f;

using shopblock::Show;
using shopblock::Text;
using stateblock::Clicked;
using stateblock::SetWord;

void Close() { LowerScreenTransitionCounts(kPopupContainerStateId, 1); }
void RequestPopup(int32_t popup) { stateblock::RequestPopup(popup); }
int32_t* Card(int32_t id) { return tvHandler_StateAtLeast(id, clubcard::kWords); }

// ---- 1874: the club info ----

ClubStats& Stats(int32_t* w) { return *reinterpret_cast<ClubStats*>(w + clubinfo::kWStats); }
float& Sweep(int32_t* w) { return *reinterpret_cast<float*>(w + clubinfo::kWSweep); }

// The boost rule of the club's rarity; a rarity the table does not hold reads 0 cards and
// no duration.
void ShowBoostRule(int32_t club) {
  // A missing club and a missing rarity end the same way, with zeros in the texts, so the rule
  // lines are always written and none keeps the text of an earlier club.
  const ClubRow* row = tvGameData.clubs.Get(club);
  const RarityRow* rarity = row ? tvGameData.rarities.Get(row->rarity) : nullptr;
  const int32_t cards = rarity ? rarity->boostClubsQuantity : 0, seconds = rarity ? rarity->boostDuration : 0;
  Text(clubinfo::kRuleTitle, tvGameText(kTextRuleTitle));
  Text(clubinfo::kRuleLead, tvGameText(kTextRuleLead));
  char text[256];
  tvStr_Format(std::span<char>(text), tvGameText(kTextRuleCount), cards);
  Text(clubinfo::kRuleCount, text);
  tvStr_Format(std::span<char>(text), "%s%s", InlineIconText(kDurationIcon), FormatDurationSpaced(seconds, 2));
  Text(clubinfo::kRuleDuration, text);
}

// Needs the club id in word 10 before the state is entered. The stats are computed first because
// the card is filled from them.
void BuildClubInfo(int32_t* w) {
  Show(clubinfo::kRoot, true);
  const int32_t club = w[clubinfo::kWClub];
  GetClubStatsAtLevel(&Stats(w), club);
  FillClubCard(Card(clubinfo::kCard), Stats(w), 1);
  Text(clubinfo::kTitle, tvGameText(kTextTitle));
  Text(clubinfo::kTitleShadow, tvGameText(kTextTitle));
  // The object must exist and be a text before it is given the sweep object as its image.
  if (tvObj_Exists(clubinfo::kTitle) && tvObj_GetType(clubinfo::kTitle) == kObjText)
    tvObj_SetTextImageRef(clubinfo::kTitle, clubinfo::kSweep);
  Text(clubinfo::kUpgradeLabel, tvGameText(kTextUpgrade));
  const ClubRow* row = tvGameData.clubs.Get(club);
  // An unknown club is only logged: the pop-up stays open with an empty name.
  if (!row) tvLog_Printf("club info: club %i is not in the Club table", club);
  Text(clubinfo::kName, row ? tvGameText(row->textId) : "");
  ShowBoostRule(club);
  // Each opening starts the band from the beginning.
  Sweep(w) = 0.0f;
}

void UpdateClubInfo(int32_t* w) {
  if (int32_t* card = Card(clubinfo::kCard)) {
    UpdateClubCard(card);
    // A boost that ran out while open: the card shows the club as it is now.
    if (card[clubcard::kRefresh]) {
      // The stats are computed again before the card is refilled, since the record still holds the
      // values from the last build. Clearing the flag afterwards keeps this from running on each
      // frame.
      GetClubStatsAtLevel(&Stats(w), w[clubinfo::kWClub]);
      FillClubCard(card, Stats(w), 1);
      card[clubcard::kRefresh] = 0;
    }
  }
  // Close goes first: when both buttons are pressed in one frame, the upgrade is not opened.
  if (Clicked(clubinfo::kClose)) {
    Close();
  } else if (Clicked(clubinfo::kUpgrade)) {
    // The club id is in place before the pop-up is asked for, so the upgrade finds it when it
    // starts.
    SetWord(kClubUpgrade, 10, w[clubinfo::kWClub]);
    RequestPopup(kClubUpgrade);
  }
  StepClubShimmer(clubinfo::kSweep, Sweep(w));
  // The title draws its image from the sweep object, so it is marked changed each frame although
  // its text stays the same.
  if (tvObj_Exists(clubinfo::kTitle)) tvObj_MarkChanged(clubinfo::kTitle);
}

void ClubInfo(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, clubinfo::kWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter)
    BuildClubInfo(w);
  else if (phase == kPhaseUpdate)
    UpdateClubInfo(w);
  else if (phase == kPhaseExit)
    Show(clubinfo::kRoot, false);
  tvState_RunChildren(id);
}

// ---- 1880: the featured equipment ----

void BuildFeatured() {
  Show(featured::kRoot, true);
  Text(featured::kTitle, tvGameText(kTextFeaturedTitle));
  // One index runs through both arrays, so kClubs and kCards must keep the same length and order:
  // club 73 goes to card 31033, club 74 to card 31082.
  for (size_t i = 0; i < std::size(featured::kClubs); ++i) {
    ClubStats stats{};
    GetClubStatsAtLevel(&stats, featured::kClubs[i]);
    FillClubCard(Card(featured::kCards[i]), stats, 1);
  }
  Text(featured::kBallTitle, tvGameText(kTextFeaturedBall));
  // The index is checked against the table first: ball 33 needs at least 34 rows. Without the row
  // the names are empty and the icon call gets an empty name beside the fallback picture.
  const BallRow* ball = featured::kBall < tvGameData.balls.count ? tvGameData.balls.Get(featured::kBall) : nullptr;
  if (!ball) tvLog_Printf("featured equipment: ball %i is not in the Ball table", featured::kBall);
  const char* name = ball ? tvGameText(ball->textId) : "";
  Text(featured::kBallName, name);
  Text(featured::kBallNameShadow, name);
  if (tvObj_Exists(featured::kBallIcon))
    SetObjectTextureByName(featured::kBallIcon, ball ? tvStr_Text(&ball->icon) : "", kBallFallback, 1, kBallIconScale);
  if (tvObj_Exists(featured::kBallColourA)) tvObj_CopyImageColours(featured::kBallColourA, kBallColourProtoA);
  if (tvObj_Exists(featured::kBallColourB)) tvObj_CopyImageColours(featured::kBallColourB, kBallColourProtoB);
}

// One request at most leaves this method per frame. Close comes before the ball button, and the
// ball button before the cards.
void UpdateFeatured() {
  if (Clicked(featured::kClose)) {
    Close();
    return;
  }
  if (Clicked(featured::kBallButton)) {
    // All three words are written before the request: the ball set pop-up is to open on this ball
    // with selection allowed and purchase not.
    SetWord(kBallSetSelectId, ballsetselect::kPurchaseAllowed, 0);
    SetWord(kBallSetSelectId, ballsetselect::kBall, featured::kBall);
    SetWord(kBallSetSelectId, ballsetselect::kSelectAllowed, 1);
    RequestPopup(kBallSetSelectId);
    return;
  }
  // Every clicked card is read; the last one's club is the one asked for.
  int32_t club = 0, n = 0;
  bool clicked = false;
  // The count bounds the walk: a parent cannot have more children than there are object ids, so
  // even a sibling chain that loops comes to an end.
  for (int32_t child = tvObj_GetFirstChild(featured::kCardParent); child > 0 && n < tvGui_IdLimit();
       child = tvObj_GetNextSibling(child), ++n) {
    const int32_t* card = tvTpl_Words(child, clubcard::kWords);
    // Children without a card record, or whose record names no button, are passed over.
    if (card && card[clubcard::kButton] > 0 && Clicked(card[clubcard::kButton])) {
      club = card[clubcard::kClubId];
      clicked = true;
    }
  }
  if (!clicked) return;
  SetWord(kClubOverview, 10, club);
  RequestPopup(kClubOverview);
}

void FeaturedEquipment(int32_t id, const void*) {
  HandlerScope scope(id);
  const int32_t phase = HandlerPhase;
  if (!tvHandler_StateAtLeast(id, featured::kWords) || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) {
    BuildFeatured();
    // The panels of the two pop-ups that can open from here hang under this state while it is
    // open; exit returns them to kPanelHome.
    tvState_AttachToParent(kClubOverviewPanel, id);
    tvState_AttachToParent(kBallSetPanel, id);
  } else if (phase == kPhaseUpdate) {
    UpdateFeatured();
  } else if (phase == kPhaseExit) {
    tvState_AttachToParent(kClubOverviewPanel, kPanelHome);
    tvState_AttachToParent(kBallSetPanel, kPanelHome);
    Show(featured::kRoot, false);
  }
  tvState_RunChildren(id);
}

}  // namespace
}  // namespace equippopups

void EquipPopups_Decls(std::vector<HandlerDecl>& out) {
  using namespace equippopups;
  // The block size is in bytes, four per word, while the handlers check the same size in words.
  out.push_back({kClubInfoId, ClubInfo, nullptr, clubinfo::kWords * 4u});
  out.push_back({kFeaturedEquipmentId, FeaturedEquipment, nullptr, featured::kWords * 4u});
  // The buttons and card records of both pop-ups come from their element tables.
}
