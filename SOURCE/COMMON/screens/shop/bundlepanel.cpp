// 1546: the store's bundle panel, a pager of the player's active bundles turning every
// 15 s, and 1547, the fill of one of its pages.
#include "screens/shop/bundles.h"
#include "screens/shop/store.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/str.h"
#include "game/data/numberformat.h"
#include "game/data/payments.h"
#include "game/data/purchaseflow.h"
#include "game/data/stateblock.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/check.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/layoutmod.h"
#include "gui/layoutmods.h"
#include "gui/motion.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "gui/texdim.h"
#include "gui/text.h"
#include "net/backend/backend.h"
#include "net/backend/startup.h"
#include "scripts/templates/itemrecord.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace bundlepanel {
namespace {
using stateblock::F;
using stateblock::SetF;

constexpr int32_t kCounterText = 1418, kCountdownText = 1014, kMultiText = 1018, kNoPriceText = 282;
constexpr int32_t kLogoMod = 17, kSlideInMod = 19;
constexpr float kTurnSeconds = 15.0f, kArrowSeconds = 0.25f, kShowReach = 475.0f;
// The scroller keeps its state as a float, so these two are converted before they are stored or
// compared.
constexpr int32_t kArrowCurve = 36, kSettle = 4, kDragging = 2;
// BuildList asks these sections to refresh, whether the list was rebuilt on entering or later.
constexpr int32_t kSectionsBelow[] = {kStoreChestsId, kStoreBallSetsId, kStoreGemPacksId, kStoreCoinPacksId};

int32_t* Block() { return tvHandler_StateAtLeast(kStoreBundlePanelId, kWords); }
// The page object's own id is the key to its record, so a page needs no separate table.
int32_t* PageRecord(int32_t page) { return tvHandler_StateAtLeast(page, page::kWords); }
float ViewWidth() { return tvSettings.canvasWidth; }
// The pager's view height, as its scroller holds it.
float PagerHeight() {
  const ScrollState* s = tvScroll_OfPanel(kPager);
  // A missing scroller or a height that is not finite counts as 0, which keeps the positions
  // worked out from it finite.
  return s && std::isfinite(s->view[1]) ? s->view[1] : 0.0f;
}
float StepSeconds() {
  const int32_t* root = tvHandler_StateAtLeast(kRootStateId, kRootStepTime + 1);
  // Without the root block no time passes, and the turn timer and arrows stand still.
  return root ? F(root, kRootStepTime) : 0.0f;
}

const BundleRow* ListedRow(const int32_t* w, int32_t position) {
  return position >= 0 && position < w[kCount] ? BundleRowOf(w[kList + position]) : nullptr;
}

int32_t Pages(int32_t* out) {
  int32_t n = 0;
  // Children without a record are passed over. The limit is the size of the arrays the callers
  // hand in.
  for (int32_t c = tvObj_GetFirstChild(kContainer); c > 0 && n < kPageCount; c = tvObj_GetNextSibling(c))
    if (PageRecord(c)) out[n++] = c;
  return n;
}

// Custom order first, then the others newest first (ties in list order).
void BuildList(int32_t* w, bool entered) {
  // The remaining time is kept with the candidate so it need not be worked out again; taken marks
  // those already placed by the custom order.
  struct Candidate {
    int32_t id, start, left;
    bool taken;
  };
  std::vector<Candidate> all;
  const int32_t now = GetServerTime();
  // The stored count is held to the array's size before it is used as a loop bound.
  const int32_t active = std::clamp(tvClientData.activeBundleCount, 0, kMaxActiveBundles);
  for (int32_t i = 0; i < active; ++i) {
    const ActiveBundle& a = tvClientData.ActiveBundles[i];
    const BundleRow* row = BundleRowOf(a.bundleId);
    // A bundle without a row gets 0 seconds and is dropped just like an expired one.
    const int32_t left = row ? BundleSecondsLeft(*row, a.bundleTimeStamp, now) : 0;
    if (left > 0) all.push_back({a.bundleId, a.bundleTimeStamp, left, false});
  }
  std::vector<Candidate> shown;
  const int32_t custom = std::clamp(tvCustomBundles.count, 0, kCustomBundleMax);
  // With bundles 5, 7 and 9 active and a custom order of 9, 5 the list starts 9, 5, and 7 follows.
  // A custom entry that is not active adds nothing, and a repeated one does not take the same
  // candidate twice.
  for (int32_t k = 0; k < custom; ++k)
    for (Candidate& c : all)
      if (!c.taken && c.id == tvCustomBundles.indexes[k]) {
        c.taken = true;
        shown.push_back(c);
        break;
      }
  const size_t named = shown.size();
  for (Candidate& c : all)
    if (!c.taken) shown.push_back(c);
  // Only the part after the custom entries is sorted, so their order is kept.
  std::stable_sort(shown.begin() + static_cast<std::ptrdiff_t>(named), shown.end(),
                   [](const Candidate& a, const Candidate& b) { return a.start > b.start; });
  const int32_t n = std::min(static_cast<int32_t>(shown.size()), kMaxShown);
  w[kCount] = n;
  for (int32_t i = 0; i < n; ++i) {
    w[kList + i] = shown[static_cast<size_t>(i)].id;
    w[kLeft + i] = shown[static_cast<size_t>(i)].left;
  }
  w[kRefresh] = 0;
  int32_t pages[kPageCount];
  w[kPages] = Pages(pages);
  // Each page is marked for filling again, since its position may stay the same while the bundle
  // there has changed.
  for (int32_t p = 0; p < w[kPages]; ++p) PageRecord(pages[p])[page::kRefresh] = 1;
  if (ScrollState* s = tvScroll_OfPanel(kPager)) {
    s->view[0] = ViewWidth();
    // One view plus a page width for each further bundle leaves a scroll range of exactly n - 1
    // pages; a single bundle cannot be scrolled.
    s->content[0] = ViewWidth() + F(w, kPageWidth) * static_cast<float>(std::max(n - 1, 0));
    s->page[0] = F(w, kPageWidth);
    // Position, target and applied offset are reset together, so the pager starts on the first
    // page without gliding there from an old one.
    s->position[0] = s->target[0] = s->applied[0] = 0.0f;
  }
  w[kPage] = w[kNearest] = 0;
  SetF(w, kTimer, 0.0f);
  for (int32_t i = 0; i < n; ++i) {
    const BundleRow* row = BundleRowOf(w[kList + i]);
    // Reported on entering only; a rebuild after an expiry or a download does not report the
    // bundles again. The row is not null, because BuildList only kept ids that have one.
    if (entered) SendBundleShownEvent(*row, w[kList + i], 3, "Store Panel");
    // One pack download is followed at a time: once a start succeeds, the flag stops the later
    // bundles from starting theirs.
    if (w[kWatch] == 0 && StartBundlePackDownload(*row)) {
      w[kWatch] = 1;
      w[kWatchFailed] = 0;
    }
  }
  for (int32_t section : kSectionsBelow) stateblock::SetWord(section, storesection::kRefresh, 1);
}

void PageWidth(int32_t* w) {
  const float v = ViewWidth(), pad = 0.03f * v;
  // The pad of 3 percent is taken off only when it reaches 50. A view of 2000 gives 480 - 60 +
  // 1000 = 1420, and a view of 1000 gives 480 + 500 = 980.
  SetF(w, kPageWidth, (pad >= 50.0f ? 480.0f - pad : 480.0f) + 0.5f * v);
  SetF(w, kHalfPad, 0.5f * v);
}

void Layout(int32_t* w, float top) {
  const int32_t n = w[kCount];
  // An empty list hides the whole panel, and the rest of the layout is skipped.
  tvObj_Show(kPanel, n > 0 ? 1.0f : 0.0f);
  SetF(w, kTop, top);
  if (n == 0) return;
  // The pager's area is a touch area in some definitions and a transform in others.
  tvPlace_SetY(kArea, top);
  tvObj_Show(kNavigation, n > 1 ? 1.0f : 0.0f);
  // A single bundle needs no arrows or counter, so the space reserved beside the pager drops from
  // 300 to 140.
  SetF(w, kHeight, n > 1 ? 300.0f : 140.0f);
  if (n > 1) {
    const float half = 0.5f * ViewWidth();
    // The arrows stand at least 300 from the middle and move out for a long counter: a width of
    // 500 puts them at 350. The text measured is the one already set, as Counter runs later, at
    // the end of Update.
    const float reach = std::max(300.0f, 0.5f * tvText_LaidOutWidth(kCounter) + 100.0f);
    tvObj_SetPosition(kLeftArrow, half - reach, top + 90.0f, 0.0f);
    tvObj_SetPosition(kRightArrow, half + reach, top + 90.0f, 0.0f);
  }
}

void Counter(const int32_t* w) {
  char text[256];
  // The stored page counts from 0 and the shown one from 1.
  tvStr_Format(std::span<char>(text), tvGameText(kCounterText), w[kNearest] + 1, w[kCount]);
  tvObj_SetTextCIfChanged(kCounter, text);
}

void Buy(const int32_t* w, const int32_t* p) {
  // The page remembers its position in the list, so the bundle is looked up through the list as it
  // is now.
  const int32_t bundle = w[kList + p[page::kPosition]];
  const BundleRow* row = BundleRowOf(bundle);
  if (!row) return;
#ifdef TV_DEBUG_TOOLS
  // Developer builds: with the debug flag, a bundle bought expires at once.
  if (tvSettings.debugFlag != 0.0f) {
    if (const int32_t e = FindActiveBundleEntry(bundle); e >= 0) {
      tvClientData.ActiveBundles[e].bundleTimeStamp = 10;
      SaveClientData();
    }
  }
#endif
  StartStorePurchase(BundlePaymentsRow(bundle), BundlePurchaseBox(*row, p[page::kItems]), 0);
}

void PageTaps(const int32_t* w, int32_t* p) {
  // The buy button comes first, and the return keeps one update from also opening an item's
  // pop-up.
  if (stateblock::Clicked(p[page::kBuy])) {
    Buy(w, p);
    return;
  }
  int32_t k = 0;
  // The index moves on for a card without a record too, so that card k always belongs to item k.
  // An item slot of 0 ignores its button.
  for (int32_t card = tvObj_GetFirstChild(p[page::kItemsRow]); card > 0 && k < page::kMaxItems;
       card = tvObj_GetNextSibling(card), ++k) {
    const int32_t* c = tvHandler_StateAtLeast(card, itemcard::kWords);
    if (c && p[page::kItems + k] > 0 && stateblock::Clicked(c[itemcard::kButton])) {
      OpenBundleItemPopup(p[page::kItems + k]);
      return;
    }
  }
}

void Countdown(const int32_t* p, int32_t left) {
  char text[256];
  snprintf(text, sizeof text, "%s %s", tvGameText(kCountdownText), FormatDurationText(left, 2));
  tvObj_SetTextCIfChanged(p[page::kCountdown], text);
  const int32_t clock = tvObj_GetParent(p[page::kRing]);
  // The clock is placed 50 past the end of the laid-out text, so it follows as the text gets
  // longer or shorter.
  if (clock > 0)
    tvObj_SetPosX(clock, tvPlace_X(p[page::kCountdown]) + tvText_LaidOutWidth(p[page::kCountdown]) + 50.0f);
}

// The page to head for after a turn (dir +1 or -1), wrapping; timed turns skip pages of
// the custom group while the skip flag is set.
int32_t NextPage(const int32_t* w, int32_t from, int32_t dir, bool timed) {
  const int32_t n = w[kCount];
  // Adding n before the second remainder handles a step back from the first page: with 4 pages, 0
  // - 1 becomes 3. The count must not be 0.
  int32_t next = ((from + dir) % n + n) % n;
  const BundleRow* current = ListedRow(w, from);
  if (timed && w[kSkipSameGroup] != 0 && current && current->group == tvCustomBundles.group) {
    // Limited to n - 1 steps so that it ends even when every bundle is in the custom group; it
    // then arrives back at the page it started from.
    for (int32_t step = 0; step < n - 1; ++step) {
      const BundleRow* r = ListedRow(w, next);
      if (!r || r->group != current->group) break;
      next = (next + 1) % n;
    }
  }
  return next;
}

// A page number from the pager's offset: within 0 .. count - 1 (0 for a value that is not
// finite), so that a wild offset never indexes past the list.
int32_t PageAt(float v, int32_t count) {
  if (!std::isfinite(v) || v < 0.0f) return 0;
  return v >= static_cast<float>(count - 1) ? std::max(count - 1, 0) : static_cast<int32_t>(v);
}

void Turn(int32_t* w, ScrollState* s, int32_t page) {
  // The pager's content moves left, so offsets are negative: page 2 at a width of 980 lies at
  // -1960.
  s->target[0] = -F(w, kPageWidth) * static_cast<float>(page);
  s->state[0] = static_cast<float>(kSettle);
}

void Arrow(int32_t* w, int32_t scaleWord, int32_t object, bool on) {
  const float step = StepSeconds() / kArrowSeconds;
  // Moves between 0 and 1 in a quarter of a second, so a frame of 0.05 s is a fifth of the way.
  // Clamping lets an arrow turn round halfway without a jump.
  const float t = std::clamp(F(w, scaleWord) + (on ? step : -step), 0.0f, 1.0f);
  SetF(w, scaleWord, t);
  const float s = tvObj_EvalAnim(kArrowCurve, t);
  tvObj_SetScale(object, s, s, 1.0f);
  // Hidden only when the value is back at 0, so the arrow shrinks through the curve before it
  // disappears.
  tvObj_Show(object, t > 0.0f ? 1.0f : 0.0f);
}

void Update(int32_t* w) {
  const int32_t n = w[kCount];
  const int32_t now = GetServerTime();
  for (int32_t i = 0; i < n; ++i) {
    const BundleRow* row = BundleRowOf(w[kList + i]);
    const int32_t e = FindActiveBundleEntry(w[kList + i]);
    // A bundle that has lost its row or its active entry counts as expired.
    w[kLeft + i] = row && e >= 0 ? BundleSecondsLeft(*row, tvClientData.ActiveBundles[e].bundleTimeStamp, now) : 0;
    if (w[kLeft + i] <= 0) w[kRefresh] = 1;  // the list closes up in the next frame
  }
  PageWidth(w);
  const float pw = F(w, kPageWidth), half = F(w, kHalfPad);
  ScrollState* s = tvScroll_OfPanel(kPager);
  const float x = s ? s->applied[0] : 0.0f;
  // The first page to place, while the next line finds the one nearest the middle. With a view of
  // 1000, a width of 980 and x at -1960 they are 1 and 2, so the left neighbour is placed as well.
  w[kPage] = PageAt(std::floor((-x - half) / pw), n);
  w[kNearest] = PageAt(std::round(-x / pw), n);
  // When the download no longer needs following, the list is built again, which fills the pages
  // anew.
  if (w[kWatch] != 0 && FollowBundlePackDownload(&w[kWatchFailed])) {
    w[kWatch] = 0;
    w[kRefresh] = 1;
  }

  int32_t pages[kPageCount];
  const int32_t count = Pages(pages);
  w[kPages] = count;
  const float pagerHeight = PagerHeight();
  // One ring time is shared by all pages and kept within its cycle, so the ring runs on when the
  // nearest page changes.
  SetF(w, kRing, GetTimeInCycle(F(w, kRing), kBundleRingCycle));
  for (int32_t j = 0; j < count; ++j) {
    const int32_t pos = w[kPage] + j;
    // The page objects are reused in turn: with 3 of them, positions 1, 2 and 3 use objects 1, 2
    // and 0. Scrolling on by one then changes the position of a single object, and only that one
    // has to be filled.
    const int32_t object = pages[pos % count];
    int32_t* p = PageRecord(object);
    if (pos >= n) {
      tvObj_Show(object, 0.0f);
      continue;
    }
    if (p[page::kPosition] != pos || p[page::kRefresh] != 0) FillBundleCard(object, pos);
    // After the fill, so that a tap acts on the bundle the page has now.
    PageTaps(w, p);
    const float local = half + pw * static_cast<float>(pos);
    if (const int32_t first = tvObj_GetFirstChild(object); first > 0)
      tvObj_SetPosition(first, local, 0.5f * pagerHeight, 0.0f);
    // The pager's offset turns the place within the content into one on the screen; pages more
    // than 475 outside either edge are hidden.
    const float world = x + local;
    tvObj_Show(object, world > -kShowReach && world < ViewWidth() + kShowReach ? 1.0f : 0.0f);
    Countdown(p, w[kLeft + pos]);
    if (pos == w[kNearest]) BuildBundleRing(p[page::kRing], F(w, kRing));
  }

  if (s && n > 1) {
    // The pop-up layer's current pop-up (word 8 of its state record) holds the pages.
    const bool held = stateblock::Word(kPopupContainerStateId, 8) > 0;
    const bool dragged = s->state[0] == static_cast<float>(kDragging);
    // An open pop-up pauses the timer without resetting it, while dragging starts the wait from 0
    // again.
    float timer = held ? F(w, kTimer) : F(w, kTimer) + StepSeconds();
    if (dragged) timer = 0.0f;
    const bool left = stateblock::Clicked(kLeftButton), right = stateblock::Clicked(kRightButton);
    if (left) {
      Turn(w, s, w[kNearest] > 0 ? w[kNearest] - 1 : n - 1);
      timer = 0.0f;
    } else if (right) {
      // A tap on the arrow goes to the very next page; only the timed turn may skip the custom
      // group.
      Turn(w, s, NextPage(w, w[kNearest], 1, false));
      timer = 0.0f;
    } else if (!held && timer >= kTurnSeconds) {
      Turn(w, s, NextPage(w, w[kNearest], 1, true));
      timer -= kTurnSeconds;  // what ran over counts towards the next turn
    }
    SetF(w, kTimer, timer);
    // The arrows are updated only while the scroller is in a state other than 0, and keep their
    // last setting otherwise. The left one is off on the first page and the right one on the last.
    if (s->state[0] != 0.0f) {
      w[kLeftOn] = w[kNearest] > 0;
      w[kRightOn] = w[kNearest] < n - 1;
      stateblock::SetWord(kLeftButton, kBtnDisabled, w[kLeftOn] ? 0 : 1);
      stateblock::SetWord(kRightButton, kBtnDisabled, w[kRightOn] ? 0 : 1);
    }
  }
  Counter(w);
  Arrow(w, kLeftScale, kLeftArrow, n > 1 && w[kLeftOn] != 0);
  Arrow(w, kRightScale, kRightArrow, n > 1 && w[kRightOn] != 0);
}
}  // namespace

}  // namespace bundlepanel

// Returns the y where what follows the panel can start: a top of 100, a height of 300 and a pager
// of 800 give 1200. When there is no bundle to show, the result is top - 60.
float UpdateStoreBundlePanel(float top) {
  using namespace bundlepanel;
  HandlerScope scope(kStoreBundlePanelId);
  int32_t* w = Block();
  if (!w) return top - 60.0f;
  const bool entered = HandlerPhase == kPhaseEnter;
  // The order matters here: BuildList uses the page width for the scroll range, Layout uses the
  // list's count, and Update places pages in what both have set up.
  PageWidth(w);
  if (entered || w[kRefresh] != 0) BuildList(w, entered);
  Layout(w, top);
  if (w[kCount] == 0) return top - 60.0f;
  Update(w);
  return top + F(w, kHeight) + PagerHeight();
}

void FillBundleCard(int32_t pageObject, int32_t position) {
  using namespace bundlepanel;
  HandlerScope scope(kFillBundleCardId);
  int32_t* p = PageRecord(pageObject);
  const int32_t* w = Block();
  if (!p || !w) return;
  tvObj_Show(pageObject, 1.0f);
  // The flag and the position are written before the row is looked up, so a position without a
  // bundle is not filled again in each frame.
  p[page::kRefresh] = 0;
  p[page::kPosition] = position;
  stateblock::SetWord(p[page::kBuy], kBtnRadioValue, position);
  const int32_t bundle = position >= 0 && position < w[kCount] ? w[kList + position] : 0;
  const BundleRow* row = BundleRowOf(bundle);
  if (!row) {
    tvObj_Show(pageObject, 0.0f);
    return;
  }
  // The bundle's own background comes first, and the tour's is tried only when that is not found.
  // The tour is taken from tourLevel when set, else from tourId.
  int32_t image = BundleBackgroundTexture(row->backgroundPath);
  const int32_t tourId = row->tourLevel >= 1 ? row->tourLevel : row->tourId;
  const TourRow* tour = tourId >= 1 && tourId < tvTours.tours.count ? tvTours.tours.Get(tourId) : nullptr;
  if (image < 0 && tour) {
    const char* path = tvStr_Text(&tour->background);
    if (path && strlen(path) >= 4) image = tvTex_FindByName(path);
  }
  if (image >= 0) tvObj_SetImage(p[page::kBackground], image);

  const char* logoPath = tvStr_Text(&row->logoPath);
  // A missing or very short path gives -1, the same as a texture that is not found, and selects
  // the plain layout below.
  const int32_t logo = logoPath && strlen(logoPath) >= 6 ? tvTex_FindByName(logoPath) : -1;
  const char* title = tvGameText(row->textIdTitle);
  tvObj_Show(p[page::kLogoLayout], logo >= 0 ? 1.0f : 0.0f);
  tvObj_Show(p[page::kPlain], logo >= 0 ? 0.0f : 1.0f);
  const int32_t ringGroup = tvObj_GetParent(tvObj_GetParent(p[page::kRing]));
  if (logo >= 0) {
    tvObj_SetImage(p[page::kLogo], logo);
    SizeObjectToTexture(p[page::kLogo], 1.0f);
    PlaceByBundleLayoutMod(p[page::kLogo], BundleLayoutMod(bundle, kLogoMod));
    tvObj_SetTextC(p[page::kLogoTitle], title);
    // Laid out at once, because the plate's width is taken from the text on the next line.
    tvObj_RelayoutText(p[page::kLogoTitle]);
    tvPlace_SetWidth(p[page::kPlate], tvText_LaidOutWidth(p[page::kLogoTitle]) + 100.0f);
    tvObj_SetTextC(p[page::kName], "");
    // The ring and the countdown move together: near 0 beside a logo, and 190 lower in the plain
    // layout.
    if (ringGroup > 0) tvObj_SetPosY(ringGroup, -2.0f);
    tvObj_SetPosY(p[page::kCountdown], -1.0f);
  } else {
    tvObj_SetTextC(p[page::kTitle], title);
    tvObj_SetTextC(p[page::kName], tvGameText(row->textId));
    if (ringGroup > 0) tvObj_SetPosY(ringGroup, -192.0f);
    tvObj_SetPosY(p[page::kCountdown], -191.0f);
  }
  // Page objects are reused, so the image left by the last bundle is hidden before it is known
  // whether this one has its own.
  tvObj_Show(p[page::kSlideIn], 0.0f);
  if (const LayoutModRecord* mod = BundleLayoutMod(bundle, kSlideInMod)) {
    const int32_t icon = mod->filepath && mod->filepath[0] ? tvTex_FindByName(mod->filepath) : -1;
    if (icon >= 0) {
      tvObj_Show(p[page::kSlideIn], 1.0f);
      tvObj_SetImage(p[page::kSlideIn], icon);
      SizeObjectToTexture(p[page::kSlideIn], 1.0f);
      PlaceByBundleLayoutMod(p[page::kSlideIn], mod);
    }
  }
  tvObj_SetTextC(p[page::kCountdown], tvGameText(kCountdownText));
  // The tour's name is added only for a tourLevel of 1 to 15. A tour found through tourId gives
  // the background but is not named here.
  if (row->tourLevel >= 1 && row->tourLevel <= 15 && tour) {
    char info[512];
    snprintf(info, sizeof info, "%s %s", tvGameText(row->textIdInfo), tvGameText(tour->textId));
    tvObj_SetTextC(p[page::kInfo], info);
  } else {
    tvObj_SetTextC(p[page::kInfo], tvGameText(row->textIdInfo));
  }
  tvObj_SetTextC(p[page::kMulti], row->multipurchase > 1 ? "" : tvGameText(kMultiText));
  tvObj_SetTextC(p[page::kValue], tvGameText(row->valueTextId));

  // One past the rows, to tell a bundle that has more contents than the page shows.
  int32_t items[page::kMaxItems + 1] = {};
  int32_t n = OrderBundleItems(bundle, items);
  if (n > page::kMaxItems) {
    tvLog_Printf("bundle panel: bundle %d has more than %d contents; the first %d shown", bundle, page::kMaxItems,
                 page::kMaxItems);
    n = page::kMaxItems;
  }
  // All slots are written, the unused ones with 0, so PageTaps and Buy do not find items of the
  // bundle shown here before.
  for (int32_t k = 0; k < page::kMaxItems; ++k) p[page::kItems + k] = items[k];
  const BundleCardLook look = BundleCardLookOf(bundle);
  int32_t k = 0;
  for (int32_t card = tvObj_GetFirstChild(p[page::kItemsRow]); card > 0; card = tvObj_GetNextSibling(card), ++k) {
    // Place and scale depend on how many items there are; cards past the last item are hidden.
    if (k < n)
      FillBundleItemCard(card, items[k], look, BundleCardX(k, n, false), BundleCardScale(n));
    else
      tvObj_Show(card, 0.0f);
  }
  const char* price = BundlePriceText(bundle);
  // Without a price text the page shows a fixed one in its place.
  tvObj_SetTextC(p[page::kPrice], price ? price : tvGameText(kNoPriceText));
}

void BundlePanel_Decls(std::vector<HandlerDecl>& out) {
  using namespace bundlepanel;
  // No handler function is given, because UpdateStoreBundlePanel is called directly with the top
  // position; the entry provides the panel's block of words.
  out.push_back({kStoreBundlePanelId, nullptr, nullptr, kWords * 4u});
  // The pages, their content rows, the arrows and the pager are the store's element tables.
}
