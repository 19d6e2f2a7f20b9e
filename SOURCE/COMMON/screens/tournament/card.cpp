// The tournament carousel (1594), the tournament card (1598) and the card's prizes (1600)
// and stages (1601) tabs.
#include "screens/tournament/card.h"

#include "engine/log.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/query.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "render/profilepic.h"
#include "screens/tournament/entry.h"
#include "screens/tournament/lists.h"
#include "screens/tournament/tournament.h"
#include "screens/tournament/tourshow.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <string>

// A named namespace with using-declarations: the library builds as one unit, where a
// file's directives and anonymous names would meet the other files'.
namespace tourcard {
using stateblock::Clicked;
using stateblock::RequestPopup;
using stateblock::RequestScreen;
using stateblock::SetF;
using stateblock::SetWord;
using stateblock::Text;
using enum tournamentcard::CarouselWord;
namespace rec = tourrecord::carousel;
using enum tournamentcard::CardWord;
constexpr int32_t kCarouselState = TournamentStateId::kTournamentCarousel, kCardState = TournamentStateId::kTournamentCard;
constexpr int32_t kStandingsScreen = TournamentStateId::kStandingsTab, kPrizesScreen = TournamentStateId::kPrizesTab,
                  kStagesScreen = TournamentStateId::kStagesTab;
constexpr int32_t kIntroRootState = TournamentStateId::kIntroRoot, kIntroFirstPage = TournamentStateId::kIntroStages;
constexpr int32_t kPrizesList = TournamentStateId::kPrizesTabList, kStagesTabList = TournamentStateId::kStagesList;
constexpr int32_t kEntryPopup = kTournamentEntryPopup, kEntryPopupTournament = kEntryTournament;

// ---- Carousel ----
constexpr int32_t kCarouselPanel = rec::kScroller, kCarouselItems = rec::kList;
constexpr float kItemWidth = 752.0f;
constexpr int32_t kItemScaleCurve = 43;
constexpr int32_t kMaxItems = 32;  // item objects past this stay as they are
constexpr int32_t kDivisionRangeText = 1138, kFeeLabel = 1157, kPrizeLabel = 1158, kEntryFeeText = 48;

// Looked up again on each pass instead of being kept, so callers must allow for null.
ScrollState* CarouselScroll() { return tvScroll_OfPanel(kCarouselPanel); }

// Null for an object whose block is too small for an item record; CollectItems uses this to tell
// items from other children.
int32_t* ItemBlock(int32_t item) { return tvHandler_StateAtLeast(item, rec::kWords); }

// The item objects that carry a record, in child order.
int32_t CollectItems(int32_t (&items)[kMaxItems]) {
  // Since only objects with a record are gathered here, CarouselPass can use their blocks without
  // checking for null again.
  int32_t n = 0;
  for (int32_t c = tvObj_GetFirstChild(kCarouselItems); c > 0 && n < kMaxItems; c = tvObj_GetNextSibling(c))
    if (ItemBlock(c)) items[n++] = c;
  return n;
}

// The clamp keeps a bad slot count inside the channel's array, and no channel counts as no
// tournaments.
int32_t ChannelTournamentCount(const TournamentChannelRecord* c) {
  return c ? std::clamp(c->slotCount, 0, kChannelSlots) : 0;
}

// One item needs no scrolling, and each further one adds an item width: a view of 1000 with 3
// items gives 2504. With no items the sum would be 248, less than the view, so the view's width is
// the lower bound.
float ContentWidth(float view, int32_t count) {
  return std::max(view, view + kItemWidth * static_cast<float>(count - 1));
}

const char* DivisionName(int32_t division) {
  const DivisionRow* d = tvDivisions.divisions.Get(division);
  return d ? tvGameText(d->name) : "";
}

// Fills the texts and pictures of one item object from the tournament's row and its tour's row.
// The refill flag is cleared before the lookup, so a missing row is logged once per refill and not
// on every update.
void FillItem(int32_t* item, int32_t tournamentId) {
  item[rec::kRefill] = 0;
  const TournamentRow* t = tvTours.tournaments.Get(tournamentId);
  if (!t) {
    tvLog_Printf("tournament carousel: no tournament row %d", tournamentId);
    return;
  }
  Text(item[rec::kName], t->textId);
  // A game text: the checked formatter shows one whose conversions don't match as it stands.
  char range[512];
  tvStr_Format(std::span<char>(range), tvGameText(kDivisionRangeText), DivisionName(t->entryRequirementMin),
               DivisionName(t->entryRequirementMax));
  tvObj_SetText(item[rec::kSubtitle], range, 0);
  Text(item[rec::kFirstCaption], kFeeLabel);
  Text(item[rec::kSecondCaption], kPrizeLabel);
  if (const TourRow* tour = tvTours.tours.Get(t->tour)) {
    const char* background = tvStr_Text(&tour->background);
    // Background names of three characters or fewer count as none, and the pictures are left
    // alone.
    if (std::strlen(background) > 3)
      for (int32_t image : {item[rec::kPicture], item[rec::kSecondPicture]})
        SetObjectTextureByName(image, background, nullptr, 0, 1.0f);
    tvObj_SetText(item[rec::kFirstAmount], TournamentPrice(tour->entryFee, CoinIconMarkup()).c_str(), 0);
    tvObj_SetText(item[rec::kSecondAmount], TournamentPrice(tour->prize, CoinIconMarkup()).c_str(), 0);
  }
  // A gem fee takes precedence: the coin fee is shown only when the gem fee is 0 or less.
  const bool gems = t->entryFeeGems > 0;
  const std::string fee = std::string(tvGameText(kEntryFeeText)) +
                          TournamentPrice(gems ? t->entryFeeGems : t->entryFeeCoins, gems ? GemIconMarkup() : CoinIconMarkup());
  tvObj_SetText(item[rec::kCost], fee.c_str(), 0);
}

// Spreads a few item objects over all the channel's tournaments. Enter only sizes the scroll
// content and marks the items for refill; each update then works out the first index in view from
// the scroll position, gives the objects consecutive indexes from there, and places, scales and
// fills them.
void CarouselPass(int32_t* w, bool enter) {
  ScrollState* s = CarouselScroll();
  SetF(w, kCarouselItemWidth, kItemWidth);
  if (!s) {
    tvLog_Printf("tournament carousel: no scroll panel %d", kCarouselPanel);
    return;
  }
  s->page[0] = kItemWidth;
  // A view or scroll that isn't finite is taken as 0, because it would otherwise run through the
  // positions and into the conversion to a whole index below.
  const float view = std::isfinite(s->view[0]) ? s->view[0] : 0.0f;
  const float half = 0.5f * view;
  SetF(w, kCarouselHalfView, half);
  int32_t items[kMaxItems];
  const int32_t n = CollectItems(items);
  w[kCarouselItemList] = kCarouselItems;
  w[kCarouselItemCount] = n;
  const TournamentChannelRecord* channel = tvTour_Channel(tvTour_SelectedChannel());
  const int32_t count = ChannelTournamentCount(channel);
  if (enter) {
    // The objects may still hold the texts of the channel shown before, and an unchanged index
    // alone would not refill them.
    for (int32_t j = 0; j < n; ++j) ItemBlock(items[j])[rec::kRefill] = 1;
    w[kCarouselCount] = count;
    s->content[0] = ContentWidth(view, count);
    s->content[1] = tvSettings.canvasHeight;
    return;
  }
  // The channel may change its tournaments while the carousel shows.
  w[kCarouselCount] = count;
  s->content[0] = ContentWidth(view, count);
  const float scroll = std::isfinite(s->applied[0]) ? s->applied[0] : 0.0f;
  SetF(w, kCarouselScroll, scroll);
  // Scroll is negative to the right. With a view of 1000 and a scroll of -1504, (1504 - 500) / 752
  // is 1.33, so item 1 is first; at scroll 0 the result is below zero and clamps to 0. Clamping
  // before the conversion keeps the value within the range of an integer.
  const int32_t first = static_cast<int32_t>(std::clamp(std::floor((-scroll - half) / kItemWidth), 0.0f,
                                                        static_cast<float>(kChannelSlots)));
  w[kCarouselFirst] = first;
  for (int32_t j = 0; j < n; ++j) {
    const int32_t index = first + j;
    // The objects are reused in a ring: with 4 of them and a first index of 2, indexes 2, 3, 4, 5
    // take objects 2, 3, 0, 1. An object thus keeps its tournament while it stays in view, and one
    // scroll step refills only the object that wraps round.
    const int32_t object = items[index % n];
    int32_t* item = ItemBlock(object);
    // Hides the objects left over past the last tournament. It also guards the channel pointer
    // below, because a null channel has a count of 0 and never gets past here.
    if (index >= count) {
      tvObj_Show(object, 0.0f);
      continue;
    }
    if (item[rec::kIndex] != index) {
      item[rec::kIndex] = index;
      item[rec::kRefill] = 1;
    }
    const int32_t t = channel->tournaments[index];
    if (Clicked(item[rec::kButton])) {
      SetWord(kEntryPopup, kEntryPopupTournament, t);
      RequestPopup(kEntryPopup);
    }
    if (item[rec::kRefill]) FillItem(item, t);
    const int32_t face = tvObj_GetFirstChild(object);
    // Adding half the view centres item 0 at scroll 0 and item 1 at scroll -752.
    const float x = half + kItemWidth * static_cast<float>(index);
    // 1 for the item at the centre of the view, 0.5 for one 376 away, and 0 from a full item width
    // on. A curve value of 0 then gives a scale of 0.75 and a value of 1 full size.
    const float near = std::clamp(1.0f - std::fabs(x + scroll - half) / kItemWidth, 0.0f, 1.0f);
    const float scale = 0.75f + 0.25f * tvObj_EvalAnim(kItemScaleCurve, near);
    if (face > 0) {
      // The first child is moved and scaled, not the item object itself, which is only shown or
      // hidden.
      tvObj_SetPosition(face, x, 0.5f * tvSettings.canvasHeight, 0.0f);
      tvObj_SetScale(face, scale, scale, 1.0f);
    }
    tvObj_Show(object, 1.0f);
  }
}

// Exit needs no work of its own here, but the children still run in that phase.
void RunTournamentCarousel(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kCarouselWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter || HandlerPhase == kPhaseUpdate) CarouselPass(w, HandlerPhase == kPhaseEnter);
  tvState_RunChildren(id);
}

// ---- Card ----
constexpr int32_t kCardRoot = 17377, kCardBadge = 17398, kCardTourName = 17399, kCardBack = 18875;
constexpr int32_t kStandingsButton = 17386, kPrizesButton = 17401, kStagesButton = 17413;
constexpr int32_t kHomeScreen = 1124, kRestartPrompt = 1969;
constexpr int32_t kPackSet = 2, kCourseSlots = 6, kLastPack = 255;  // the manifests' pack range

// Both words are written together so that the button's two flags can't disagree.
void SetBlocked(int32_t button, int32_t blocked) {
  SetWord(button, kBtnDisabled, blocked);
  SetWord(button, kBtnBlocked, blocked);
}

// The player's stage and round are clamped to the entry's arrays, so a slot with numbers out of
// range still yields a valid round and the result is never null.
const TournamentRound* CurrentRound(const TournamentEntry& entry, const TournamentTypeSlot& slot) {
  const TournamentStage& stage = entry.stages[std::clamp(slot.stage, 0, kTournamentStages - 1)];
  return &stage.rounds[std::clamp(slot.round, 0, kTournamentRounds - 1)];
}

// Without an entry both the standings and the prizes tab are blocked; the stages tab is left open
// in either case. CardEnter calls this once, so the buttons don't follow later changes while the
// card stays open.
void CardTabs(int32_t channel) {
  const TournamentEntry* entry = tvTour_Entry(channel);
  const TournamentTypeSlot* slot = tvTour_EntrySlot(channel);
  if (!entry || !slot) {
    SetBlocked(kStandingsButton, 1);
    SetBlocked(kPrizesButton, 1);
    return;
  }
  SetBlocked(kStandingsButton, 0);
  const TournamentScheduleRecord* r = tvTour_ScheduleRecord(channel);
  // The slot's stage counts from 0 and is compared one higher: stage 0 with a schedule index of 1
  // is not behind, with an index of 2 it is. The sum is made in 64 bits so that it can't overflow.
  const bool behind = r && int64_t{slot->stage} + 1 < r->stageIndex;
  SetBlocked(kPrizesButton, behind || CurrentRound(*entry, *slot)->roundState == -1 ? 1 : 0);
}

// Asks for the tour's course packs that are missing, or all of them when the tour changed
// since its local copy; a changed tour that needs data asks for a restart instead.
void RequestTourPacks(int32_t tourId) {
  const TourRow* tour = tvTours.tours.Get(tourId);
  if (!tour) {
    tvLog_Printf("tournament card: no tour row %d", tourId);
    return;
  }
  // The local copy is older than the tour's last change.
  const bool changed = tour->localDataTime < tour->contentChangedAt;
  // Leaves before any pack is asked for, so the restart prompt and a download are never started by
  // the same call.
  if (changed && tour->needsData) {
    RequestPopup(kRestartPrompt);
    return;
  }
  int32_t asked = 0;
  for (int32_t c = 0; c < kCourseSlots; ++c) {
    const CourseRow* course = tvGameData.courses.Get(tour->courses[c]);
    // Empty course slots and courses without a pack are passed over. A pack already owned is
    // skipped only while the tour is unchanged; after a change it is asked for again.
    if (!course || course->bundleId <= 0 || (!changed && BundleOwned(course->bundleId))) continue;
    if (course->bundleId > kLastPack) {
      tvLog_Printf("tournament card: course %d names pack %d outside 1..%d", tour->courses[c], course->bundleId, kLastPack);
      continue;
    }
    // Counted even if the pack was requested earlier, so the download is started for it all the
    // same.
    ++asked;
    // Courses may share a pack, and the card opens again while a download runs.
    if (!BundleRequested(course->bundleId)) WantBundle(course->bundleId);
  }
  if (asked > 0) StartBundleDownload(kPackSet, changed ? 1 : 0);
}

// Stores the selected channel's tournament and fills the card once. The row may be missing: the
// badge then gets an empty path, the tour name is left alone and no packs are asked for.
void CardEnter(int32_t* w) {
  const int32_t channel = tvTour_SelectedChannel();
  w[kCardTournament] = EntryConfirmationTournament(channel);
  const TournamentRow* t = tvTours.tournaments.Get(w[kCardTournament]);
  const TourRow* tour = t ? tvTours.tours.Get(t->tour) : nullptr;
  if (!t) tvLog_Printf("tournament card: channel %d has no tournament row %d", channel, w[kCardTournament]);
  ShowTourImage(kCardBadge, t ? tvStr_Text(&t->divisionDisplayPath) : "");
  if (tour) Text(kCardTourName, tour->textId);
  Text(17411, 1116);
  Text(17423, 1153);
  Text(16620, 172);
  Text(16622, 173);
  Text(16621, 898);
  tvObj_Show(kCardRoot, 1.0f);
  CardTabs(channel);
  // Only a player with an entry in this channel causes a download; looking at the card does not.
  if (t && tvTour_Entry(channel)) RequestTourPacks(t->tour);
}

// The chain allows one screen request per update, with the back button winning over the tabs.
void CardUpdate() {
  if (Clicked(kCardBack)) RequestScreen(kHomeScreen);
  else if (Clicked(kStandingsButton)) RequestScreen(kStandingsScreen);
  else if (Clicked(kPrizesButton)) RequestScreen(kPrizesScreen);
  else if (Clicked(kStagesButton)) RequestScreen(kStagesScreen);
}

void RunTournamentCard(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kCardWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) CardEnter(w);
  else if (HandlerPhase == kPhaseUpdate) CardUpdate();
  else if (HandlerPhase == kPhaseExit) tvObj_Show(kCardRoot, 0.0f);
  tvState_RunChildren(id);
}

// ---- Tabs ----
constexpr int32_t kTabCover = 18382;

// Shows its objects on enter and hides the same ones on exit; an object added to one branch needs
// its counterpart in the other.
void RunPrizesTab(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    tvObj_Show(17661, 1.0f);
    tvObj_Show(18400, 1.0f);
    tvButton_SetSelectedExclusive(kPrizesButton, 1);
    Text(17663, 172);
    Text(17664, 1266);
    Text(17665, 288);
    Text(17666, 2283);
    Text(17667, 14);
    Text(18400, 1258);
    tvObj_Show(kTabCover, 0.0f);
  } else if (HandlerPhase == kPhaseExit) {
    tvObj_Show(17661, 0.0f);
    tvObj_Show(18400, 0.0f);
  }
  // The list is run by hand from here, ahead of the children, in every phase but create, so it
  // gets its enter and exit along with the tab.
  RunTournamentList(kPrizesList);
  tvState_RunChildren(id);
}

constexpr int32_t kStagesInfo = 18392, kStagesAvatar = 18325;
constexpr int32_t kIntroReturnWord = 10;

void RunStagesTab(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) return;
  if (HandlerPhase == kPhaseEnter) {
    tvButton_SetSelectedExclusive(kStagesButton, 1);
    tvObj_Show(18145, 1.0f);
    tvObj_Show(18391, 1.0f);
    Text(18399, 1249);
    // The length is bounded by the array, so an id that fills it without a terminator isn't read
    // past its end. Fewer than three characters count as no id and give the default picture.
    if (strnlen(tvUser.facebookId, sizeof tvUser.facebookId) >= 3) ShowProfilePictureSlot(0, kStagesAvatar);
    else ShowDefaultProfilePicture(kStagesAvatar);
    tvObj_Show(kTabCover, 0.0f);
  } else if (HandlerPhase == kPhaseUpdate) {
    // The introduction pages come back here after their last page.
    if (Clicked(kStagesInfo)) {
      // The return screen has to be stored before the pages open, since it names this tab as the
      // place to come back to.
      SetWord(kIntroRootState, kIntroReturnWord, kStagesScreen);
      RequestScreen(kIntroFirstPage);
    }
  } else if (HandlerPhase == kPhaseExit) {
    tvObj_Show(18145, 0.0f);
    tvObj_Show(18391, 0.0f);
  }
  RunTournamentList(kStagesTabList);
  tvState_RunChildren(id);
}

}  // namespace tourcard

// The last field is the block size in bytes, four per word. It has to cover the words each handler
// asks for: the carousel and the card do nothing when their block is too small.
void TournamentCard_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({tourcard::kCarouselState, tourcard::RunTournamentCarousel, nullptr, tournamentcard::kCarouselWords * 4});
  out.push_back({tourcard::kCardState, tourcard::RunTournamentCard, nullptr, tournamentcard::kCardWords * 4});
  out.push_back({tourcard::kPrizesScreen, tourcard::RunPrizesTab, nullptr, 16 * 4});
  out.push_back({tourcard::kStagesScreen, tourcard::RunStagesTab, nullptr, 16 * 4});
}
