// The tours screen (1231) and the states it calls: the tour list 1234, the bundle check
// 1255, the tour starter 1235, the unlock celebration 1236, and its panels 1229 and 1230.
#include "screens/tours/toursscreen.h"
#include "screens/tours/tours.h"

#include "engine/frame.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "engine/update.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/payments.h"
#include "game/data/popup.h"
#include "game/data/soundpath.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/match/matchwords.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/particle.h"
#include "gui/place.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "gui/style.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "screens/home/eventcards.h"
#include "screens/home/home.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace toursscreen {
using stateblock::Clicked;
using stateblock::F;
using stateblock::RequestPopup;
using stateblock::RequestScreen;
using stateblock::SetF;
using stateblock::SetWord;
using stateblock::Show;
using stateblock::Word;

// ---- The screen's objects ----
constexpr int32_t kRoot = 12642, kBack = 12643, kPanelScaled = 12644, kPanelButton = 12646, kBackdrop = 12647,
                  kSizer = 12648, kView = 12649, kContent = 12650;
// The text is emptied when the screen is entered and when it is left. Both notice buttons clear
// the download-failed flag, but only kNoticeClose also requests pop-up 0.
constexpr int32_t kMaintenanceText = 27849, kNoticeClose = 33590, kNoticeOther = 33597;
// The celebration's objects: the sign's holder, the sign, where its final look goes, the
// emitters that burst as it lands, and the element whose count holds the menus' input.
constexpr int32_t kSignHolder = 14163, kSign = 14164, kSignFinalA = 14182, kSignFinalB = 14185;
constexpr int32_t kEmitters[] = {14179, 14189, 14181, 14187, 14184};
// A shared count, so each raise needs exactly one matching lowering: the celebration adds 1 when
// the sign starts and takes 1 back when it ends or is restarted.
constexpr int32_t kInputCounter = 7369, kInputCounterWord = 2;
constexpr const char* kDropSound = "swoosh01";
constexpr const char* kFallSound = "swoosh03";
constexpr const char* kLandSounds[] = {"reveal00", "reveal01", "reveal02", "revealEagle"};

// ---- Screens, pop-ups, states ----
constexpr int32_t kEventsScreen = 1124, kMatchRoom = 1257, kMatchRoot = 2132;
constexpr int32_t kMaintenancePopup = 1792, kCoinsPopup = 1782, kPackDownloadPopup = 1795, kRestartPopup = 1969,
                  kOfferPopup = 1865, kOfferBundleWord = 21;
constexpr int32_t kMatchModeState = 972, kTourMatchMode = 2;
constexpr int32_t kMatchResultState = 2215, kMatchResultUpdatedAt = 43;
constexpr int32_t kCoinsMissingWord = 11, kCoinsKindWord = 12;
constexpr int32_t kSidePanelA = 1721, kSidePanelB = 1722;

// ---- Values ----
constexpr float kPitch = 752.0f;
constexpr int32_t kPackSet = 2;
constexpr int32_t kUnlockEventTour = 5;
constexpr int32_t kCurveDrop = 39, kCurveFlash = 50;
// Seconds on the celebration's own clock: the sign falls from 0 to 4, the flash runs from 4 to 5
// and the glow from 4.25 to 5.25. The glow's end finishes the celebration, so the 9-second cap
// lies well past it.
constexpr float kPeriodSeconds = 9.0f, kSignWindow = 4.0f, kFlashStart = 4.0f, kGlowStart = 4.25f,
                kFlashDuration = 1.0f, kGlowRest = 0.156863f;

int32_t* Screen() { return tvHandler_StateAtLeast(kToursScreenId, kToursWords); }
int32_t* List() { return tvHandler_StateAtLeast(kTourListId, kListWords); }
int32_t* Celebration() { return tvHandler_StateAtLeast(kTourCelebrationId, kCelebrateWords); }
ScrollState* Scroll() { return tvScroll_OfPanel(kView); }

int32_t UnlockedNow(int32_t tour) { return tvUser_TourUnlocked(tour) ? 1 : 0; }
// A result of -1 means no state has been remembered for this tour, which ChooseTourStart must tell
// apart from a remembered 0 (locked).
int32_t Remembered(int32_t tour) {
  return tour >= 0 && tour < static_cast<int32_t>(tvTours.unlockShown.size())
             ? tvTours.unlockShown[static_cast<size_t>(tour)]
             : -1;
}
// A tour outside the table or at kTourRows and above is ignored, so a bad index cannot grow the
// vector. With 2 entries held, remembering tour 4 pushes entries 2, 3 and 4, then overwrites entry
// 4.
void Remember(int32_t tour, int32_t unlocked) {
  if (tour < 0 || tour >= tvTours.tours.count || tour >= kTourRows) return;
  // Tours in between, not shown, remember their state as it is: the after-match chooser
  // reads every offered tour's entry, and a tour not shown yet must not count as changed.
  for (int32_t t = static_cast<int32_t>(tvTours.unlockShown.size()); t <= tour; ++t)
    tvTours.unlockShown.push_back(UnlockedNow(t));
  tvTours.unlockShown[static_cast<size_t>(tour)] = unlocked;
}

// The tours in display order: the offered list up to its first negative entry, each a row
// of the table.
std::vector<int32_t> DisplayOrder() {
  std::vector<int32_t> out;
  for (int32_t tour : tvTours.offeredTours) {
    if (tour < 0) break;
    if (!tvTours.tours.Get(tour) || tour >= tvTours.tours.count) {
      tvLog_Printf("tours: offered tour %d has no row", tour);
      continue;
    }
    // The list's block has room for kTourListMaxTours tours and flags, and BuildList writes one of
    // each per entry without a check of its own. Skipped tours do not use up a place.
    if (static_cast<int32_t>(out.size()) >= kTourListMaxTours) break;
    out.push_back(tour);
  }
  return out;
}

}  // namespace toursscreen

// ---- Pure rules ----

TourStart ChooseTourStart(const TourStartFacts& f) {
  // The first two rules return at once. The last test, after the scroll loop, overrides the
  // position which that loop picked. If nothing matches, the list starts at position 0 with no new
  // tour.
  TourStart s;
  const size_t n = f.tours.size();
  // A vector shorter than the tour list reads as 0 past its end, so a missing entry counts as
  // locked, without trophies and without a fee.
  auto at = [](const std::vector<int32_t>& v, size_t i) { return i < v.size() ? v[i] : 0; };
  // A tour unlocked since it was last shown wins over every other rule. A tour shown
  // before nothing was remembered, and a tour locked again, only update the memory.
  for (size_t i = 0; i < n; ++i) {
    const int32_t remembered = i < f.remembered.size() ? f.remembered[i] : -1;
    // A remembered 0 with an unlocked 1 is a new unlock. A remembered 1 with an unlocked 0 is a
    // tour locked again and falls through, as does a remembered -1.
    if (remembered >= 0 && remembered != at(f.unlocked, i) && at(f.unlocked, i) != 0) {
      s.position = static_cast<int32_t>(i);
      s.newTour = f.tours[i];
      s.changedAt = static_cast<int32_t>(i);
      return s;
    }
  }
  // An unlocked tour before a locked one, not played and not on offer yet.
  for (size_t i = 1; i < n; ++i) {
    // The loop starts at 1 because it looks back one place. With unlocked {1, 1, 0}, trophies {5,
    // 0, 0} and noBundle all 1, it stops at i = 2 and picks position 1. changedAt stays -1, as no
    // remembered state changed.
    if (at(f.unlocked, i) == 0 && at(f.unlocked, i - 1) != 0 && at(f.noBundle, i - 1) == 1 &&
        at(f.trophies, i - 1) <= 0) {
      s.position = static_cast<int32_t>(i - 1);
      s.newTour = f.tours[i - 1];
      return s;
    }
  }
  // There is no break, so the last match wins. With fees of 100, 500 and 2000, all unlocked, 600
  // coins and 4 games outside friends matches, the start is position 1; with only 3 such games it
  // stays 0. A scrollTo of 0 or more replaces this rule with a plain search for that tour.
  for (size_t i = 0; i < n; ++i) {
    if (f.scrollTo < 0) {
      if (at(f.unlocked, i) != 0 && f.coins >= at(f.entryFee, i) && f.gamesOutsideFriends > 3)
        s.position = static_cast<int32_t>(i);
    } else if (f.tours[i] == f.scrollTo) {
      s.position = static_cast<int32_t>(i);
    }
  }
  // The last tour has no locked tour after it, so the look-back loop above can never pick it. This
  // test covers it, and it wins even over a requested scrollTo.
  if (n > 0 && at(f.unlocked, n - 1) != 0 && at(f.noBundle, n - 1) == 1 && at(f.trophies, n - 1) <= 0) {
    s.position = static_cast<int32_t>(n - 1);
    s.newTour = f.tours[n - 1];
  }
  return s;
}

// Each tour after the first adds one pitch, which is just enough scroll to bring the last row
// where the first one starts. Three tours in a view 1000 wide give 1000 + 2 * 752 = 2504; none or
// one gives the view's width.
float TourListContentWidth(float viewWidth, int32_t tours) {
  return std::max(viewWidth, viewWidth + toursscreen::kPitch * static_cast<float>(std::max(tours - 1, 0)));
}

// The count is clamped to the array's size before the test, so a bad count in the block cannot
// lead to a read past the tours.
int32_t TourList_TourAt(int32_t position) {
  const int32_t* l = toursscreen::List();
  if (!l || position < 0 || position >= std::clamp(l[kListTourCount], 0, kTourListMaxTours)) return -1;
  return l[kListTours + position];
}

// Outside the list the answer is 0, the same as for a locked tour.
int32_t TourList_UnlockedAt(int32_t position) {
  const int32_t* l = toursscreen::List();
  if (!l || position < 0 || position >= std::clamp(l[kListTourCount], 0, kTourListMaxTours)) return 0;
  return l[kListUnlocked + position];
}

// ---- The bundle check (1255) ----

int32_t NoBundleForTour(int32_t tour) {
  HandlerScope scope(kNoBundleForTourId);
  const int32_t n = std::clamp(tvClientData.activeBundleCount, 0, kMaxActiveBundles);
  for (int32_t i = 0; i < n; ++i) {
    const BundleRow* b = tvPayments.bundles.Get(tvClientData.ActiveBundles[i].bundleId);
    // A bundle of a later tour counts as well: with a bundle of tour 4 active, tours 3 and 4 get 0
    // and tour 5 gets 1.
    if (b && b->tourId >= tour) return 0;
  }
  return 1;
}

// ---- The tour starter (1235) ----

void StartTourMatch() {
  using namespace toursscreen;
  // Works on the tour held in the shot globals, so the caller must store it there first, as
  // PlayClicked does. The checks go from maintenance to the table row to the coins, and the match
  // values are written only once all of them pass.
  HandlerScope scope(kTourStarterId);
  int32_t* w = Screen();
  if (!w) return;
  if (EventCards_MaintenanceSoon()) {
    // The flag holds the pop-up back on further tries. It is cleared on entering the screen and by
    // either notice button.
    if (w[kToursDownloadFailed] == 0) {
      w[kToursDownloadFailed] = 1;
      RequestPopup(kMaintenancePopup);
    }
    return;
  }
  const int32_t tour = Word(shotglobals::kBlock, shotglobals::kTour);
  const TourRow* row = tvTours.tours.Get(tour);
  if (!row || tour >= tvTours.tours.count) {
    tvLog_Printf("tours: no row for the selected tour %d", tour);
    return;
  }
  // A negative fee counts as 0. The 64-bit type keeps the comparison and the subtraction below in
  // the same width as the coins.
  const int64_t fee = std::max(row->entryFee, 0);
  if (tvUser.coins < fee) {
    // Shown once per visit: a later try with too few coins returns without a pop-up until Enter
    // clears the flag.
    if (w[kToursCoinsShown] == 0) {
      w[kToursCoinsShown] = 1;
      RequestPopup(kCoinsPopup);
      // The pop-up is given the shortfall: a fee of 500 with 120 coins gives 380. The lower bound
      // on the coins keeps the subtraction from overflowing, and the result is then brought into
      // 32 bits.
      SetWord(kCoinsPopup, kCoinsMissingWord, SaturateInt32(fee - std::max<int64_t>(tvUser.coins, INT64_MIN / 2)));
      SetWord(kCoinsPopup, kCoinsKindWord, 0);
    }
    return;
  }
  SetUpTourMatch(tour);
  RequestScreen(kMatchRoom);
  // An updatedAt of 0 is replaced by 10, so the word is never set to 0 here.
  SetWord(kMatchResultState, kMatchResultUpdatedAt, tvUser.updatedAt != 0 ? tvUser.updatedAt : 10);
}

void SetUpTourMatch(int32_t tour) {
  using namespace toursscreen;
  SetWord(kMatchModeState, 0, kTourMatchMode);
  SetWord(shotglobals::kBlock, shotglobals::kKind, shotglobals::kTourKind);
  SetWord(shotglobals::kBlock, shotglobals::kTour, tour);
  tvMatchPlayers[0].playerCount = 2;
  // The match reads its kind and tour from the match values.
  tvMatch.matchType = shotglobals::kTourKind;
  tvMatch.tour = tour;
}

// ---- The tour list (1234) ----

namespace toursscreen {

// Only words still at 0 are filled, so a part named by the row's defaults stays. If no object
// exists at the offset the word remains 0, and users of the part have to allow for that.
void FillRowParts(int32_t row, int32_t* w) {
  for (const TourRowPart& p : TourRowPartOffsets())
    if (w[p.word] == 0 && p.offset > 0 && tvGui_Object(row + p.offset)) w[p.word] = row + p.offset;
}

// Children of the content that are not rows are passed over, and rows beyond kTourListMaxRows are
// left out. The guard ends the walk after 1024 steps should the sibling links form a loop.
void CollectRows(int32_t* l) {
  l[kListRowCount] = 0;
  const GuiObject* content = tvGui_Object(kContent);
  for (int32_t c = content ? content->firstChild : -1, guard = 0; c >= 0 && guard < 1024; ++guard) {
    const GuiObject* o = tvGui_Object(c);
    if (!o) break;
    if (int32_t* w = TourRowBlock(c); w && l[kListRowCount] < kTourListMaxRows) {
      FillRowParts(c, w);
      w[kRowRefresh] = 1;
      // No real position is negative, so -1 makes the next RecycleRows treat the row as moved and
      // fill it again.
      w[kRowPosition] = -1;
      l[kListRows + l[kListRowCount]++] = c;
    }
    c = o->nextSibling;
  }
}

// The list in display order with the unlocked flags, and the start and the newly unlocked
// tour (word 16 of the screen).
void BuildList(int32_t* l, int32_t* screen) {
  const std::vector<int32_t> tours = DisplayOrder();
  const int32_t n = static_cast<int32_t>(tours.size());
  TourStartFacts f;
  f.tours = tours;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t t = tours[static_cast<size_t>(i)];
    const TourRow* row = tvTours.tours.Get(t);
    l[kListTours + i] = t;
    l[kListUnlocked + i] = UnlockedNow(t);
    f.unlocked.push_back(UnlockedNow(t));
    // Read before the Remember calls further down: they overwrite the old state, and the
    // difference between old and new is what marks a new unlock.
    f.remembered.push_back(Remembered(t));
    f.trophies.push_back(tvUser_TourTrophies(t));
    f.entryFee.push_back(row ? std::max(row->entryFee, 0) : 0);
    f.noBundle.push_back(NoBundleForTour(t));
  }
  l[kListTourCount] = n;
  f.coins = tvUser.coins;
  // The subtraction is done in 64 bits so that it cannot overflow before it is saturated.
  f.gamesOutsideFriends = SaturateInt32(int64_t{tvUser.stats.totalGames} - tvUser.stats.fvfGames);
  f.scrollTo = screen ? screen[kToursScrollTo] : -1;
  const TourStart s = ChooseTourStart(f);
  // The shown states are remembered; another tour unlocked since the last visit keeps its
  // old state, to be celebrated on the next.
  for (int32_t i = 0; i < n; ++i) {
    const size_t k = static_cast<size_t>(i);
    // If the tours at positions 2 and 3 both went from 0 to 1, changedAt is 2: the first is now
    // remembered as 1 and the second keeps its 0. A tour with nothing remembered, or one locked
    // again, is not waiting and is updated at once.
    const bool waiting = i != s.changedAt && f.remembered[k] >= 0 && f.unlocked[k] != 0 && f.remembered[k] != f.unlocked[k];
    if (!waiting) Remember(tours[k], f.unlocked[k]);
  }
  // From here on the screen runs the celebration in place of its normal update, until this word is
  // -1 again.
  if (screen) screen[kToursNewTour] = s.newTour;
  if (s.newTour == kUnlockEventTour) {
    Plat_TrackFacebookEvent(nullptr, "UnlockTour5");
    TrackAttributionToken("attribution.unlock_tour5_token", "attribution.unlock_tour5_token_2");
  }
  if (s.newTour >= 0) {
    tvClientData.rulesNotifTourId = s.newTour;
    SaveClientData();
  }
  const float view = tvPlace_Width(kSizer);
  if (ScrollState* scroll = Scroll()) {
    scroll->content[0] = TourListContentWidth(view, n);
    scroll->content[1] = tvPlace_Height(kSizer);
    // Scroll positions run negative as the content moves left: start position 2 gives -1504.
    tvScroll_Init(scroll, -(kPitch * static_cast<float>(s.position)), 0.0f, 0.0f);
  }
}

// Goes from what blocks play to what allows it: maintenance, then changed content that needs a
// restart, then missing packs. The match starts only when no pack is missing; otherwise a download
// starts and the player has to click again.
void PlayClicked(int32_t* w, int32_t tour) {
  TourRow* row = tvTours.tours.Get(tour);
  if (!row) return;
  const int32_t now = GetServerTime();
  // The field is compared with server time, so the tour is closed until that moment and opens by
  // itself once it has passed.
  if (row->maintenance > now) {
    OpenTourMessagePopup(tour);
    return;
  }
  // Must come before StartTourMatch, which takes no argument and reads the tour from this word.
  SetWord(shotglobals::kBlock, shotglobals::kTour, tour);
  // The content changed after the local data was taken. The flag is also passed on to the choice
  // of packs and to the download.
  const bool changed = row->localDataTime < row->contentChangedAt;
  if (changed && row->needsData) {
    RequestPopup(kRestartPopup);
    return;
  }
  const std::vector<int32_t> packs = TourMissingPacks(*row, changed);
  if (packs.empty()) {
    StartTourMatch();
    return;
  }
  // Only one download is started at a time. While one runs, the click gives a notice and requests
  // no packs.
  if (BundleDownloadRunning()) {
    RequestPopup(kPackDownloadPopup);
    return;
  }
  for (int32_t pack : packs)
    if (!BundleRequested(pack)) WantBundle(pack);
  StartBundleDownload(kPackSet, changed ? 1 : 0);
  row->localDataTime = now;
  w[kRowRefresh] = 1;
  // Word 4 of the progress object's block is the fill, which RecycleRows updates while the
  // download runs. It starts at 0 so that an earlier download's value does not show.
  if (int32_t* progress = w[kRowProgress] > 0 ? tvHandler_StateAtLeast(w[kRowProgress], 5) : nullptr) SetF(progress, 4, 0.0f);
  // RecycleRows compares each row's tour with this word to show the progress and to ignore further
  // play clicks.
  SetWord(kDownloadWatchId, kWatchTour, tour);
  w[kRowTab] = 2;
}

// A few row objects serve the whole list. At scroll -1504 with a half view of 500, first is
// floor((1504 - 500) / 752) = 1; with four rows, positions 1 to 4 are then shown by rows 1, 2, 3
// and 0.
void RecycleRows(int32_t* l) {
  const ScrollState* scroll = Scroll();
  const float scrollX = scroll && std::isfinite(scroll->applied[0]) ? scroll->applied[0] : 0.0f;
  const float half = F(l, kListHalfView);
  const float first = std::floor((-scrollX - half) / kPitch);
  // At the start of the list the floor gives a negative number, for example floor(-500 / 752) =
  // -1, and the clamp makes it 0. A value that is not finite also becomes 0, as casting it to an
  // integer would be undefined.
  l[kListFirst] = std::isfinite(first) ? static_cast<int32_t>(std::clamp(first, 0.0f, 1e6f)) : 0;
  const int32_t rows = std::clamp(l[kListRowCount], 0, kTourListMaxRows);
  const int32_t tours = std::clamp(l[kListTourCount], 0, kTourListMaxTours);
  // Has to come before the remainders below, which would divide by zero without rows.
  if (rows == 0) return;
  l[kListFirstIndex] = l[kListFirst] % rows;
  const int32_t downloading = Word(kDownloadWatchId, kWatchTour);
  const int32_t finished = Word(kDownloadWatchId, kWatchTourDone);
  for (int32_t k = 0; k < rows; ++k) {
    const int32_t position = l[kListFirst] + k;
    // The remainder ties a position to one row object while it stays in view. When first goes from
    // 1 to 2 with four rows, only row 1 changes, from position 1 to position 5; the others keep
    // their content.
    const int32_t row = l[kListRows + position % rows];
    int32_t* w = TourRowBlock(row);
    if (!w) continue;
    if (w[kRowPosition] != position) {
      w[kRowPosition] = position;
      w[kRowTab] = 1;
      w[kRowRefresh] = 1;
    }
    // Near the end of the list there are more rows than tours left. The spare ones are hidden, and
    // the continue keeps their buttons and the kListTours entry from being read.
    if (position >= tours) {
      Show(row, false);
      continue;
    }
    Show(row, true);
    const int32_t tour = l[kListTours + position];
    // Tour 0 never counts as downloading or finished, since 0 is also the value the finished word
    // is cleared to.
    if (tour > 0 && tour == downloading) {
      Show(w[kRowProgress], true);
      if (int32_t* p = w[kRowProgress] > 0 ? tvHandler_StateAtLeast(w[kRowProgress], 5) : nullptr)
        SetF(p, 4, tvUpdate_Progress().progress.load());
    } else {
      Show(w[kRowProgress], false);
      if (tour > 0 && tour == finished) {
        // The finished word is used up by the row that shows the tour: it is filled again once and
        // the word goes back to 0. If the tour is not among the rows, the word waits until it is.
        w[kRowRefresh] = 1;
        SetWord(kDownloadWatchId, kWatchTourDone, 0);
      }
    }
    if (int32_t* b = tvButton_Words(w[kRowPlay])) b[kBtnDisabled] = l[kListUnlocked + position] != 0 ? 0 : 1;
    // The lock and the running download are tested again here, so a click on a locked tour or on
    // the one being downloaded does nothing.
    if (Clicked(w[kRowPlay]) && l[kListUnlocked + position] != 0 && tour != downloading) PlayClicked(w, tour);
    ShowTourRulesPanel(row, position, tour, 0);
  }
}

// The view's scroll: a finger drags the screen's panel button, over the whole screen. The
// rows are placed from the view's top-left corner (from half its width and height), so the
// content sits there, moved along by the scroll: a touch area carries no children.
void FollowScroll(int32_t phase) {
  ScrollState* scroll = Scroll();
  if (!scroll) return;
  // Touches are read only in the update phase. On entering, the content is just placed at the
  // start position that BuildList gave the scroll.
  if (phase == kPhaseUpdate)
    tvScroll_UpdateX(kContent, kPanelButton, scroll, tvButton_HasDragTouch(kPanelButton, 0), tvTouch_IsDraggingX(0), 0);
  const float width = tvPlace_Width(kView), height = tvPlace_Height(kView);
  // Turns the view's anchored place into its left edge: an anchor of 0 leaves x as it is, 1 takes
  // off half the width and 2 the whole width. The next line does the same for the top edge.
  const float left = tvPlace_X(kView) - 0.5f * static_cast<float>(tvPlace_AnchorX(kView)) * width;
  const float top = tvPlace_Y(kView) - 0.5f * static_cast<float>(tvPlace_AnchorY(kView)) * height;
  const float x = std::isfinite(scroll->applied[0]) ? scroll->applied[0] : 0.0f;
  tvObj_SetPosition(kContent, left + x, top, 0.0f);
}

}  // namespace toursscreen

void UpdateTourList() {
  using namespace toursscreen;
  // The screen calls this in its own phases, after Enter and after the sizer has its new size.
  // Entering collects the rows, builds the list and places the content; the rows first get their
  // tours in the update phase.
  HandlerScope scope(kTourListId);
  int32_t* l = List();
  if (!l) return;
  const float view = tvPlace_Width(kSizer);
  SetF(l, kListPitch, kPitch);
  SetF(l, kListHalfView, view * 0.5f);
  SetF(l, kListStart, view * 0.5f);
  if (ScrollState* scroll = Scroll()) {
    // The drag's range: the last row can come to the view's middle, no further.
    scroll->view[0] = view;
    scroll->view[1] = tvPlace_Height(kSizer);
    scroll->page[0] = kPitch;
    scroll->enable[0] = 1;  // a reset (the panel button changing) stops the sideways drag too
  }
  // Setting the relayout word makes the rows be collected again without building the tour list
  // anew, so the scroll and the remembered unlocks stay as they are.
  if (HandlerPhase == kPhaseEnter || l[kListRelayout] != 0) {
    l[kListRelayout] = 0;
    CollectRows(l);
  }
  if (HandlerPhase == kPhaseEnter) BuildList(l, Screen());
  if (HandlerPhase == kPhaseEnter || HandlerPhase == kPhaseUpdate) FollowScroll(HandlerPhase);
  if (HandlerPhase == kPhaseUpdate) RecycleRows(l);
}

// ---- The celebration (1236) ----

namespace toursscreen {

int32_t Sound(const char* name, float volume, float pitch, int32_t loop = 0) {
  return tvSound_PlayEx(FindWavSound(name), loop, 0.0f, volume, pitch);
}

void SignDrop(int32_t* c, const TimeWindow& a) {
  const float clock = F(c, kCelebrateClock);
  // The curve is read over a 12-second cycle, of which the sign's 4-second window uses the first
  // third.
  const float cycle = std::fmod(std::max(clock, 0.0f), 12.0f) / 12.0f;
  const float d = tvObj_EvalAnim(kCurveDrop, cycle);
  constexpr float kTwoPi = 6.2831853f;
  const float swing = std::sin(kTwoPi * 100.0f * cycle);
  // d is how far the sign still is from rest. At 1 it hangs near y = -1700 - 100 = -1800 and
  // shakes by up to 10 units and 5 degrees; at 0 it is still, at y = -200. The shake makes 100
  // turns in 12 seconds, about 8 a second.
  const float x = d * swing * 10.0f, y = d * -1700.0f;
  const float yOffset = -200.0f + (-100.0f - -200.0f) * d + d * std::cos(kTwoPi * 100.0f * cycle) * 10.0f;
  const float rotation = d * swing * 5.0f;
  tvObj_SetPosition(kSign, x, y + yOffset, 0.0f);
  tvObj_SetRotation(kSign, 0.0f, 0.0f, rotation);
  if (const int32_t* sign = tvHandler_StateAtLeast(kSign, kSignWords))
    PointSignRopes(sign, x, y, rotation, -490.0f);
  // The falling sound rises from half pitch to full pitch as the window goes from 0 to 1.
  if (c[kCelebrateLoop] > 0) tvSound_SetPitch(c[kCelebrateLoop], 0.5f + 0.5f * a.progress);
}

// Swaps the moving sign for two resting objects at the place it reached, so SignDrop must have set
// its last position before this runs.
void SignLands(int32_t* c) {
  Show(kSign, false);
  for (int32_t target : {kSignFinalA, kSignFinalB}) {
    Vec3 at{};
    tvObj_GetWorldPos(&at, kSign);
    tvObj_SetPosition(target, at.x, at.y, 0.0f);
    Show(target, true);
  }
  for (int32_t e : kEmitters)
    if (const GuiObject* o = tvGui_Object(e); o && o->type == kObjEmitter) tvObj_EmitterStart(e);
  if (c[kCelebrateLoop] > 0) tvSound_Stop(c[kCelebrateLoop]);
  // With the handle at 0, RestartCelebration does not stop the same sound a second time.
  c[kCelebrateLoop] = 0;
  for (const char* name : kLandSounds) Sound(name, 1.0f, 1.0f);
}

// The row's frame flashes (layer 0) or glows (layer 1) along curve 50.
void Flash(int32_t frame, int32_t layer, const TimeWindow& win, bool ended) {
  // A row without a frame part gives 0 here, and the effect is skipped while the celebration's
  // timing goes on.
  if (frame < 1) return;
  const float v = tvObj_EvalAnim(kCurveFlash, win.progress);
  if (layer == 0) {
    // A curve value of 0.5 draws the frame at 1.5 times its size. The last step writes fixed
    // resting values, so the final look does not depend on where the curve ends.
    tvObj_SetScale(frame, ended ? 1.0f : 1.0f + v, ended ? 1.0f : 1.0f + v, 1.0f);
    tvObj_SetImageColour(frame, ended ? 0xB4FFFFFFu : 0xFFFFFFFFu);
    tvObj_SetLayerD(frame, 0, ended ? 0.0f : v);
  } else {
    tvObj_SetLayerD(frame, 1, ended ? kGlowRest : v);
  }
}

// The offer of the unlocked tour: the first bundle row of that tour.
void OfferTourBundle(int32_t tour) {
  for (int32_t b = 0; b < tvPayments.bundles.count; ++b) {
    const BundleRow* row = tvPayments.bundles.Get(b);
    if (!row || row->tourId != tour) continue;
    // b is the bundle's row number, and the same number goes to the active bundles, the client
    // data and the pop-up.
    AddActiveBundle(b, GetServerTime());
    tvClientData.newestOfferSeen = b;
    SaveClientData();
    SetWord(kOfferPopup, kOfferBundleWord, b);
    RequestPopup(kOfferPopup);
    return;
  }
  tvLog_Printf("tours: no bundle offers tour %d", tour);
}

// Runs on entering and on leaving, so it has to work from any stage: the windows and the clock
// start over, a sound still looping is stopped and the sign is hidden.
void RestartCelebration() {
  int32_t* c = Celebration();
  if (!c) return;
  for (int32_t word : {kCelebrateWindowA, kCelebrateWindowB, kCelebrateWindowC}) TourRestartWindow(stateblock::Window(c, word));
  SetF(c, kCelebrateClock, 0.0f);
  if (c[kCelebrateLoop] > 0) tvSound_Stop(c[kCelebrateLoop]);
  c[kCelebrateLoop] = 0;
  // Left mid-way: the count raised when the sign started goes back.
  if (c[kCelebrateSignUp] != 0) stateblock::AddWord(kInputCounter, kInputCounterWord, -1);
  // Without a row CelebrateTourUnlock does not advance its clock, so the next celebration starts
  // from the beginning whenever a row is set.
  c[kCelebrateRow] = 0;
  c[kCelebrateSignUp] = 0;
  Show(kSign, false);
}

}  // namespace toursscreen

void CelebrateTourUnlock() {
  using namespace toursscreen;
  // Runs once per update while the screen has a new tour. kCelebrateSignUp holds the stage: 0
  // before the start, 1 while the sign falls, 2 once it has landed.
  HandlerScope scope(kTourCelebrationId);
  int32_t* c = Celebration();
  int32_t* screen = Screen();
  if (!c || !screen) return;
  if (c[kCelebrateRow] == 0) {
    // No row shows the tour (a list without rows): nothing to celebrate on, the screen goes on.
    if (const int32_t* l = List(); l && l[kListRowCount] == 0) {
      tvLog_Printf("tours: no row to celebrate tour %d on", screen[kToursNewTour]);
      screen[kToursNewTour] = -1;
    }
    return;
  }
  SetF(c, kCelebratePeriod, kPeriodSeconds);
  const float dt = MatchFrameTime();
  const float clock = std::min(F(c, kCelebrateClock) + dt, kPeriodSeconds);
  SetF(c, kCelebrateClock, clock);
  const int32_t* row = TourRowBlock(c[kCelebrateRow]);
  const int32_t frame = row ? row[kRowFrame] : 0;
  TimeWindow* a = stateblock::Window(c, kCelebrateWindowA);
  if (tvTween_UpdateWindow(a, clock, 0.0f, kSignWindow) || a->progress < 1.0f) {
    if (c[kCelebrateSignUp] == 0) {
      c[kCelebrateSignUp] = 1;
      stateblock::AddWord(kInputCounter, kInputCounterWord, 1);
      Show(kSign, true);
      Sound(kDropSound, 0.75f, 0.375f);
      Sound(kDropSound, 1.0f, 1.0f);
      // A negative result from the sound call is stored as 0, which the rest of the code takes as
      // no sound.
      c[kCelebrateLoop] = std::max(Sound(kFallSound, 0.5f, 0.5f, 1), 0);
    }
    if (c[kCelebrateSignUp] == 1 && a->progress < 1.0f) SignDrop(c, *a);
  }
  // Kept apart from the block above so that one long frame that jumps past second 4 still lands
  // the sign: the stage becomes 1 there and 2 here, in the same call.
  if (a->progress >= 1.0f && c[kCelebrateSignUp] == 1) {
    // Puts the sign at its end position first, because SignLands copies its world position to the
    // final objects.
    SignDrop(c, *a);
    SignLands(c);
    c[kCelebrateSignUp] = 2;
  }
  TimeWindow* b = stateblock::Window(c, kCelebrateWindowB);
  if (tvTween_UpdateWindow(b, clock, kFlashStart, kFlashDuration)) Flash(frame, 0, *b, b->progress >= 1.0f);
  TimeWindow* g = stateblock::Window(c, kCelebrateWindowC);
  if (tvTween_UpdateWindow(g, clock, kGlowStart, kFlashDuration)) {
    Flash(frame, 1, *g, g->progress >= 1.0f);
    if (g->progress >= 1.0f) {
      // The offer reads the tour from the screen's word, so it must come before the word is set to
      // -1. That -1 is what gives the screen its normal update back.
      OfferTourBundle(screen[kToursNewTour]);
      screen[kToursNewTour] = -1;
      if (c[kCelebrateSignUp] != 0) stateblock::AddWord(kInputCounter, kInputCounterWord, -1);
      c[kCelebrateSignUp] = 0;
      c[kCelebrateRow] = 0;
    }
  }
}

// ---- The screen (1231) ----

namespace toursscreen {

void Enter(int32_t* w) {
  tvState_RequestSwitch(kMatchRoot, 0);
  Show(kRoot, true);
  w[kToursDownloadFailed] = 0;
  w[kToursCoinsShown] = 0;
  tvObj_SetText(kMaintenanceText, "", 0);
  // BuildList, which runs later in the same phase, sets this again if there is a tour to
  // celebrate.
  w[kToursNewTour] = -1;
  tvFrame_RequestSingleStep();
  RestartCelebration();
  w[kToursMaintenanceShown] = 0;
  SetWord(kDownloadWatchId, kWatchTourDone, 0);
}

// Not called while a new tour is celebrated, so the back and notice buttons are not read until the
// celebration ends.
void Update(int32_t* w) {
  WatchBundleDownload();
  if (Clicked(kBack)) RequestScreen(kEventsScreen);
  if (Clicked(kNoticeClose)) {
    RequestPopup(0);
    w[kToursDownloadFailed] = 0;
  }
  if (Clicked(kNoticeOther)) w[kToursDownloadFailed] = 0;
  ShowMaintenanceCountdown(&w[kToursMaintenanceShown]);
}

void Exit(int32_t* w) {
  // A scroll target holds for one visit only; the next one goes by the usual start rules unless a
  // new target is set.
  w[kToursScrollTo] = -1;
  Show(kRoot, false);
  tvObj_SetText(kMaintenanceText, "", 0);
  RestartCelebration();
}

void ToursScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, kToursWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  // The record's first two words are the width and height as floats. The sizer must have them
  // before UpdateTourList runs, which takes the view's width and the scroll range from it.
  if (tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + kToursScreenSize))) {
    const float width = F(w, kToursScreenSize), height = F(w, kToursScreenSize + 1);
    // Moves the backdrop back by half the screen each way: a 1000 by 600 screen puts it at -500,
    // -300.
    tvObj_SetPosition(kBackdrop, -width * 0.5f, -height * 0.5f, 0.0f);
    for (int32_t o : {kSizer, kView}) {
      tvPlace_SetWidth(o, width);
      tvPlace_SetHeight(o, height);
    }
  }
  // Enter has to run before UpdateTourList: it clears the new-tour word that BuildList then sets.
  if (phase == kPhaseEnter) Enter(w);
  else if (phase == kPhaseUpdate && w[kToursNewTour] < 0) Update(w);
  else if (phase == kPhaseExit) Exit(w);
  UpdateTourList();
  // Comes after UpdateTourList, so the rows are already in place for this frame when the sign is
  // drawn.
  if (phase == kPhaseUpdate && w[kToursNewTour] >= 0) CelebrateTourUnlock();
  if (phase != kPhaseExit) FollowPackDownload(&w[kToursDownloadFailed]);
  tvState_RunChildren(id);
}

// Both words need -1 from the start, since 0 is a valid tour number.
void ScreenDefaults(int32_t* w) {
  w[kToursScrollTo] = -1;
  w[kToursNewTour] = -1;
}

void StarterById(int32_t, const void*) { StartTourMatch(); }

// 1229: covers the side panels while the tours show.
void BarsPanelStep(const PanelRow&, int32_t*, int32_t phase) {
  // Adds 1 on entering and takes it away on leaving, so the count stays right when something else
  // covers the side panels too.
  const int32_t delta = phase == kPhaseEnter ? 1 : phase == kPhaseExit ? -1 : 0;
  if (delta == 0) return;
  stateblock::AddWord(kSidePanelA, kBarCovered, delta);
  stateblock::AddWord(kSidePanelB, kBarCovered, delta);
}

constexpr PanelRow kToursPanels[] = {
    {kToursBarsPanelId, kScreenHostId, 0.1f, 0.1f, PanelMotion::kNone, kPanelCurveScale, {}, 0, 0, 0, PanelDim::kNone,
     0, {}, 0, 0, BarsPanelStep, kPanelWords},
    {kToursPanelId, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {kPanelScaled}, 0, 0, 0,
     PanelDim::kLayer0, kPanelScaled, {{kPanelButton, kButtonBlockWord, kPanelHiddenCovered}}, 0, 0, nullptr,
     kPanelWords, nullptr, true},
};

// The rows the GUI definition holds: four row objects under 12650, 60 ids apart, each
// with its part words, its buttons' blocks and its lock sign's parts.
constexpr int32_t kFirstRow = 12651, kRowStride = 60, kRows = 4;
// The row number is a template argument because the declaration takes a plain function pointer,
// which cannot carry an index. K = 2 gives row 12651 + 120 = 12771.
template <int32_t K>
void RowDefaults(int32_t* w) {
  const int32_t row = kFirstRow + K * kRowStride;
  for (const TourRowPart& p : TourRowPartOffsets()) w[p.word] = row + p.offset;
  // The -1 values match no real position, selection or tab, so the first comparison with a real
  // one finds a change.
  w[kRowPosition] = -1;
  w[kRowTipSelection] = -1;
  w[kRowTabShown] = -1;
}
// The sign's block belongs to the object 20 after the row. For K = 1 the row is 12711 and the
// block 12731; it names the sign object 12732 and the ropes 12733 to 12736.
template <int32_t K>
void SignDefaults(int32_t* w) {
  const int32_t sign = kFirstRow + K * kRowStride + 20;
  w[kSignObject] = sign + 1;
  for (int32_t r = 0; r < 4; ++r) w[kSignRopes + r] = sign + 2 + r;
}
// The entries must stay in row order, as ToursScreen_Decls picks them by the same index it
// computes the row id from.
constexpr void (*kRowDefaults[kRows])(int32_t*) = {RowDefaults<0>, RowDefaults<1>, RowDefaults<2>, RowDefaults<3>};
constexpr void (*kSignDefaults[kRows])(int32_t*) = {SignDefaults<0>, SignDefaults<1>, SignDefaults<2>,
                                                      SignDefaults<3>};
// The row's buttons by offset: the row button, the five press areas, the play button, the
// tab group and its three tabs, the icon container and its five icons.
constexpr int32_t kRowButtons[] = {1, 7, 8, 9, 10, 11, 26, 28, 29, 31, 33, 39, 40, 43, 46, 49, 52};

}  // namespace toursscreen

void ToursScreen_Decls(std::vector<HandlerDecl>& out) {
  using namespace toursscreen;
  // Handlers declared with a null function only own a state block here. Their work is done by
  // functions the screen calls, which enter the id through HandlerScope.
  out.push_back(tvHandler_Decl(kToursScreenId, ToursScreen, kToursWords * 4u, ScreenDefaults));
  out.push_back(tvHandler_Decl(kTourListId, nullptr, kListWords * 4u));
  out.push_back(tvHandler_Decl(kTourStarterId, StarterById, 4 * 4u));
  out.push_back(tvHandler_Decl(kTourCelebrationId, nullptr, kCelebrateWords * 4u));
  out.push_back(tvHandler_Decl(kNoBundleForTourId, nullptr, 4 * 4u));
  out.push_back(tvHandler_Decl(kTourRulesId, nullptr, 4 * 4u));
  out.push_back(tvHandler_Decl(kView, nullptr, (3 + kScrollStateWords) * 4u));
  for (int32_t b : {kBack, kPanelButton}) out.push_back(tvHandler_Decl(b, nullptr, kButtonStateWords * 4u));
  out.push_back(tvHandler_Decl(kSign, nullptr, kSignWords * 4u));
  for (int32_t k = 0; k < kRows; ++k) {
    const int32_t row = kFirstRow + k * kRowStride;
    out.push_back(tvHandler_Decl(row, nullptr, kRowWords * 4u, kRowDefaults[k]));
    out.push_back(tvHandler_Decl(row + 20, nullptr, kSignWords * 4u, kSignDefaults[k]));
    // The progress code asks for at least 5 words and writes the fill into word 4, so this block
    // must not shrink below that.
    out.push_back(tvHandler_Decl(row + 59, nullptr, 8 * 4u));  // the download progress fill
    for (int32_t b : kRowButtons) out.push_back(tvHandler_Decl(row + b, nullptr, kButtonStateWords * 4u));
  }
  if (!tvPanel_BuildDecls("tours panels", kToursPanels, out)) tvLog_Printf("tours: panels refused");
}
