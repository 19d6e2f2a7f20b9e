// The events hub: the golden-shot event screen (1341) with its difficulty cards (1344), and
// the feature match screen (1346) with its opponent cards (1348) and the match start (1349).
#include "screens/home/eventshub.h"

#include "engine/log.h"
#include "engine/settings.h"
#include "engine/random.h"
#include "engine/str.h"
#include "engine/update.h"
#include "game/data/boxes.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/data/matchrecords.h"
#include "game/data/numberformat.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "game/sim/holescene.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/check.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/scroll.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "screens/home/home.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <span>

namespace eventshub {
using namespace homeblock;

constexpr int32_t kEventCardsScreen = 1124;
constexpr int32_t kMatchRoot = 2132, kConnectionLost = 1028, kHoleContent = 2137;
constexpr int32_t kMatchModeState = 972, kTourMatchMode = 2;
// Three words of the shot globals block 459 are named here: the block's id, then word 3 for the
// tour and word 23 for the kind. StartFeatureMatch writes both.
constexpr int32_t kShotGlobals = 459, kShotGlobalsTour = 3, kShotGlobalsKind = 23;
constexpr int32_t kCountdownText = 27849, kCountdownFormat = 829;
constexpr int32_t kRoundEndGlobal = 68;
constexpr int32_t kCardInfoPopup = 1854, kLateInRoundPopup = 1792, kDownloadBusyPopup = 1795;
constexpr int32_t kCardInfoWord = 10;  // of 1854: the box id
// Event 275 goes out when the golden-shot screen is entered, event 274 the first time in a visit
// that a card's hole is requested.
constexpr int32_t kEventSeen = 274, kEventOpened = 275;
constexpr int32_t kTriggerPushed = 37, kTriggerMenu = 36;
constexpr int32_t kSettingLateInRound = 9, kSettingFirstCardTier = 47, kSettingMatchLook = 74;
constexpr int32_t kCurveCardScale = 43;
constexpr int32_t kPackDownloadKind = 2;
constexpr int32_t kScrollerWords = 39, kScrollFrom = 3;
constexpr int32_t kProgressValueWord = 4;
constexpr int32_t kInputOffWord = 2;  // a button's input-block count
// These are first ids of runs indexed by card: card 1 takes title 1701, or 2825 with the match
// look, and text 1711. Text 1717 is shared by both cards.
constexpr int32_t kTitleMedium = 1700, kTitleMatchLook = 2824, kTextMedium = 1710, kText1717 = 1717;
constexpr int32_t kTitleText = 592, kHeadTitle = 2823;
// Indexed by card, in the same order as kGoldenCardBase and kPortraits: difficulty 1 first, then
// difficulty 2.
constexpr const char* kGradients[kGoldenCards] = {"tex/cache/gradients/goldenShotMedium.tga",
                                                   "tex/cache/gradients/goldenShotHard.tga"};
constexpr const char* kPortraits[kGoldenCards] = {"tex/cache/events/goldenShotMedium.tga",
                                                   "tex/cache/events/goldenShotHard.tga"};
constexpr const char* kChestFallback = "tex/cache/icons/boxes/chestWood.tga";
constexpr const char* kBallFallback = "tex/cache/icons/balls/basic.tga";
constexpr float kChestScale = 0.3f, kBallScale = 0.5f;

// Gives a handler's state as an array of 32-bit words, asking for at least the given count.
// Callers test the result for null before they use it.
int32_t* Block(int32_t id, int32_t words) { return tvHandler_StateAtLeast(id, static_cast<uint32_t>(words)); }

// A missing row or a value that is not finite reads as 0. For the callers that means no match look
// and no late-in-round refusal, since a time left above 0 is never below 0.
float SettingValue(int32_t row) {
  const SettingsRow* s = tvGameData.settings.Get(row);
  return s && std::isfinite(s->value) ? s->value : 0.0f;
}
bool MatchLook() { return SettingValue(kSettingMatchLook) != 0.0f; }

// The events carry the round end as a 32-bit %i, so the wider seconds value is saturated.
// FollowRoundEnd does its own subtraction on the unsaturated value.
int32_t RoundEnd() { return SaturateInt32(tvGlobalValue_Seconds(kRoundEndGlobal)); }

// The format has to take exactly two %i values, and the finished text has to fit the 128
// characters of body.
void SendEvent(int32_t code, const char* format, int32_t a, int32_t b) {
  char body[128];
  tvStr_Format(std::span<char>(body), format, a, b);
  SendAnalyticsEvent(code, "desc", body);
}

// Overlays the ScrollState on word 3 of the layer's block. The layout, ScrollToCard and the
// GoldenScroller handler reach the same state this way, so a change made by one is seen by the
// others.
ScrollState* Scroller(int32_t id) {
  int32_t* b = Block(id, kScrollerWords);
  return b ? reinterpret_cast<ScrollState*>(b + kScrollFrom) : nullptr;
}

// A pack the build holds (0) or the owned list holds.
bool PackPresent(int32_t pack) { return pack < 1 || BundleOwned(pack); }
bool DownloadQueued() { return tvBundleDownload.packCount > 0; }
// Marks the pack as wanted before the download is started. Callers check DownloadQueued first, so
// that a second pack is not added to a running download from here.
void QueuePack(int32_t pack) {
  tvUpdate_SetBundleWanted(pack, 1);
  WantBundle(pack);
  StartBundleDownload(kPackDownloadKind, 0);
}

// An empty name or a texture that is not found leads to the fallback. If that is missing too, the
// object keeps the image it had.
void ShowImage(int32_t object, const char* texture, const char* fallback) {
  int32_t t = texture && *texture ? tvTex_FindByName(texture) : -1;
  if (t < 0 && fallback) t = tvTex_FindByName(fallback);
  if (t >= 0) tvObj_SetImage(object, t);
}

// The carousel's sizes on its scroller (view, page, content) and the cards placed along
// it: shown children of row, 700 apart from half the view width, scaled by their distance.
void LayOutCarousel(int32_t scroller, int32_t row, float viewWidth, float height, bool scaleFirstChild) {
  ScrollState* s = Scroller(scroller);
  const float applied = s && std::isfinite(s->applied[0]) ? s->applied[0] : 0.0f;
  int32_t k = 0;
  for (int32_t card = tvObj_GetFirstChild(row); card > 0; card = tvObj_GetNextSibling(card)) {
    // With scaleFirstChild the row's own child stays put and its first child is placed and scaled
    // instead. Visibility is still read from the row's child.
    const int32_t moved = scaleFirstChild ? tvObj_GetFirstChild(card) : card;
    // A skipped card does not advance k, so the shown cards close up without a gap.
    if (moved <= 0 || tvObj_IsVisible(card) == 0.0f) continue;
    const float offset = kCardSpacing * static_cast<float>(k);
    tvObj_SetPosition(moved, 0.5f * viewWidth + offset, 0.5f * height, 0.0f);
    // applied runs negative as the row scrolls right. Scrolled to card 1 it is -700: card 1 has
    // 700 - 700 = 0 and full size, card 0 has |0 - 700| = 700 and the smallest size.
    const float scale = EventCardScale(std::fabs(offset + applied));
    tvObj_SetScale(moved, scale, scale, 1.0f);
    ++k;
  }
  if (s) {
    s->view[0] = viewWidth;
    s->page[0] = kCardSpacing;
    // The content exceeds the view by one spacing per card after the first, which leaves just
    // enough travel to centre the last one. Two cards in a view of 1000 give 1700; with no card or
    // one it equals the view.
    s->content[0] = std::max(viewWidth, viewWidth + kCardSpacing * static_cast<float>(std::max(k - 1, 0)));
    s->content[1] = height;
  }
}

// Positions are negative: card 1 is at -700. This is the same sign that the layout adds to a
// card's offset.
void ScrollToCard(int32_t scroller, int32_t card) {
  if (ScrollState* s = Scroller(scroller)) tvScroll_Init(s, -kCardSpacing * static_cast<float>(card), 0.0f, 0.0f);
}

// ---- Golden-shot cards (1344) ----

// The user's tier for the prize boxes: that of the unlocked tour with the most trophies
// to win (the first of equal ones).
int32_t UserTier() {
  int32_t best = -1, tier = 0;
  const int32_t count = std::min<int32_t>(tvTours.tours.count, kTourRows);
  // t indexes both the tour table and the user's tourTrophies, so the loop is capped by kTourRows
  // as well as by the table's count.
  for (int32_t t = 0; t < count; ++t) {
    const TourRow* row = tvTours.tours.Get(t);
    // best starts at -1, so an unlocked tour with a maximum of 0 still counts. Equal maxima do not
    // replace an earlier tour. With no unlocked tour the tier stays 0.
    if (!row || !tvUser.tourTrophies[t].unlocked || row->trophiesMax <= best) continue;
    best = row->trophiesMax;
    tier = row->wageringTier;
  }
  return tier;
}

// The hole of a difficulty's golden shot: the entry the event would play.
int32_t CardHole(int32_t card) {
  const int32_t difficulty = card + 1;
  int32_t best = -1, hole = 0;
  const GoldenShotHoleList& list = tvUser.goldenShotHoles;
  // The count is clamped to the array's size before it bounds the loop, and a negative count gives
  // no entries.
  const int32_t n = std::clamp(list.count, 0, kGoldenShotHoleEntries);
  for (int32_t i = 0; i < n; ++i) {
    const GoldenShotHoleEntry& e = list.entries[i];
    // Of the entries that match the difficulty the highest priority wins, the earlier one on a
    // tie. Because best starts at -1, an entry with a negative priority is never taken; hole 0
    // then means none was found.
    if (e.marker != -1 || e.shotType != 1 || e.difficulty != difficulty || e.priority <= best) continue;
    best = e.priority;
    hole = e.holeId;
  }
  return hole;
}

// The prize box of a card: the box type of the hole's first ring of that difficulty, in
// the user's tier.
int32_t CardBox(int32_t hole, int32_t card, int32_t tier) {
  const HoleRow* row = hole >= 1 ? tvGameData.holes.Get(hole) : nullptr;
  if (!row) return -1;
  const int32_t set = card == 0 ? row->goldenShotClassicSet : row->goldenShotProSet;
  if (set <= 0) return -1;
  int32_t boxType = 0, order = INT32_MAX;
  const GameTable<GoldenShotRingRow>& rings = tvGameData.goldenShotRings;
  const int32_t nr = std::min<int32_t>(rings.count, static_cast<int32_t>(rings.rows.size()));
  for (int32_t i = 0; i < nr; ++i) {
    const GoldenShotRingRow& r = rings.rows[static_cast<size_t>(i)];
    // Keeps the ring with the lowest ringOrder, whatever the order of the rows: rings 3, 1, 2 give
    // the box type of ring 1.
    if (r.goldenShotId == set && r.ringOrder < order) order = r.ringOrder, boxType = r.boxType;
  }
  const int32_t nb = std::min<int32_t>(tvBoxes.boxes.count, static_cast<int32_t>(tvBoxes.boxes.rows.size()));
  for (int32_t i = 0; i < nb; ++i) {
    const BoxRow& b = tvBoxes.boxes.rows[static_cast<size_t>(i)];
    // The result is the row's index in the box table, not its box id; GoldenCards turns it into an
    // id for the pop-up. A box type of 0 matches nothing, so the card ends with -1.
    if (boxType > 0 && b.boxType == boxType && b.wageringTier == tier) return i;
  }
  return -1;
}

// The first card: a random one with the match look, else the last difficulty played, else
// by the user's tier.
int32_t FirstCard(int32_t tier) {
  if (MatchLook()) return tvRand2_Range(kGoldenCards);
  const int32_t n = tvUser.goldenShotHistory ? tvUser.goldenShotHistoryCount : 0;
  if (n > 0) {
    // The history's last entry is the latest one used. Its difficulty counts from 1, so difficulty
    // 2 becomes card 1; a value outside the two cards falls through to the tier rule.
    const int32_t last = tvUser.goldenShotHistory[n - 1].difficulty - 1;
    if (last >= 0 && last < kGoldenCards) return last;
  }
  // The tier must be strictly above the setting to open on the second card: with a setting of 3,
  // tier 3 gives card 0 and tier 4 gives card 1.
  return SettingValue(kSettingFirstCardTier) < static_cast<float>(tier) ? 1 : 0;
}

// A prize multiplier: the box's base value raised by the division's multiplier m.
int32_t Multiplied(int32_t base) {
  const float m = DivisionBonusFactor() + 1.0f;
  // Only the bonus part is rounded, then the base is added. A base of 10 with a factor of 0.25
  // gives 2.5, rounded to 3, so 13. The sum is a double and is clamped before the cast, because
  // converting an out-of-range double to int32_t is undefined.
  const double v = std::round((static_cast<double>(m) - 1.0) * base) + base;
  return static_cast<int32_t>(std::clamp(v, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

void SetTextInt(int32_t object, const char* format, int32_t value) {
  char text[32];
  tvStr_Format(std::span<char>(text), format, value);
  tvObj_SetText(object, text, 0);
}

// Fills one card from the course and box words of 1344, so both must be written before the call.
// Object ids are the card's base plus a part offset, which lets one routine serve both copies of
// the template.
void FillCard(const int32_t* c, int32_t card) {
  const int32_t base = kGoldenCardBase[card];
  const bool look = MatchLook();
  const CourseRow* course = tvGameData.courses.Get(c[kCardsCourse + card]);
  tvObj_SetText(base + kGoldenCardCourseName, course ? tvStr_Text(&course->name) : "", 0);
  Text(base + kGoldenCardLabel1717, kText1717);
  Text(base + kGoldenCardLabel, (look ? kTitleMatchLook : kTitleMedium) + card);
  Text(base + kGoldenCardText, kTextMedium + card);
  tvObj_Show(base + kGoldenCardText, look ? 0.0f : 1.0f);
  ShowImage(base + kGoldenCardGradient, kGradients[card], nullptr);
  const int32_t portrait = tvTex_FindByName(kPortraits[card]);
  if (portrait >= 0) tvObj_SetImage(base + kGoldenCardPortrait, portrait);
  // Without its texture the portrait is hidden, so that it cannot show an older picture.
  tvObj_Show(base + kGoldenCardPortrait, portrait >= 0 ? 1.0f : 0.0f);
  Text(base + kGoldenCardTitle, kTitleText);
  const BoxRow* box = tvBoxes.boxes.Get(c[kCardsBox + card]);
  // With no prize box the row counts as missing: both prizes read X0, the balls read 0, and the
  // chest and ball use their fallback images.
  if (c[kCardsBox + card] < 0) box = nullptr;
  SetTextInt(base + kGoldenCardPrizeA, "X%i", Multiplied(box ? box->softCurrencyRewardMinInclusive : 0));
  SetTextInt(base + kGoldenCardPrizeB, "X%i", Multiplied(box ? box->priceHard : 0));
  // The cast drops the fraction, so 12.9 shows as 12.
  SetTextInt(base + kGoldenCardBalls, "%i", box && std::isfinite(box->totalBalls) ? static_cast<int32_t>(box->totalBalls) : 0);
  const BoxTypeRow* type = box ? tvBox_TypeOf(box->id) : nullptr;
  ShowImage(base + kGoldenCardChest, type ? tvStr_Text(&type->iconId) : nullptr, kChestFallback);
  tvObj_SetScale(base + kGoldenCardChest, kChestScale, kChestScale, 1.0f);
  const BallRow* ball = box && box->guaranteedBallTypeId > 0 ? tvGameData.balls.Get(box->guaranteedBallTypeId) : nullptr;
  ShowImage(base + kGoldenCardBall, ball ? tvStr_Text(&ball->icon) : nullptr, kBallFallback);
  tvObj_SetScale(base + kGoldenCardBall, kBallScale, kBallScale, 1.0f);
  // These parts belong to the match look alone and are hidden without it, while kGoldenCardText
  // does the opposite.
  for (int32_t part : {kGoldenCardHeadTitle, kGoldenCardHeadResult, kGoldenCardSidePicture, kGoldenCardFooter, kGoldenCardHeadBadge})
    tvObj_Show(base + part, look ? 1.0f : 0.0f);
  if (look) {
    Text(base + kGoldenCardHeadTitle, kHeadTitle);
    tvObj_SetPosition(tvObj_GetParent(base + kGoldenCardPortrait), 0.0f, -530.0f, 0.0f);
    tvObj_SetScale(tvObj_GetParent(base + kGoldenCardPortrait), 0.9f, 0.9f, 1.0f);
    tvObj_SetPosition(base + kGoldenCardHeadBadge, 0.0f, -650.0f, 0.0f);
    tvObj_SetScale(base + kGoldenCardHeadBadge, 0.8f, 0.8f, 1.0f);
    tvObj_SetPosition(base + kGoldenCardFooter, 0.0f, 600.0f, 0.0f);
  }
}

// Handles a press on a card's play button. Close to the round's end it only opens a pop-up.
// Otherwise a present pack leads to the hole request, a missing one starts its download, and a
// different download already queued opens the busy pop-up.
void PlayCard(int32_t* screen, int32_t card) {
  const int32_t* c = Block(kGoldenEventCards, kCardsWords);
  const int32_t left = screen[kGoldenTimeLeft];
  // A time left of 0 means no round end is set or it has passed, and does not refuse the card.
  // With a setting of 60, 59 seconds left refuses and 60 does not.
  if (left > 0 && static_cast<float>(left) < SettingValue(kSettingLateInRound)) {
    RequestPopup(kLateInRoundPopup);
    return;
  }
  const CourseRow* course = c ? tvGameData.courses.Get(c[kCardsCourse + card]) : nullptr;
  // A card without a course gets pack 0, which PackPresent counts as held, so no download is tried
  // for it.
  const int32_t pack = course ? course->bundleId : 0;
  if (PackPresent(pack)) {
    RequestGoldenShotHole(1, card + 1);
    // The flag limits event 274 to one per card and visit; GoldenScreen clears both flags on
    // entering.
    if (!screen[kGoldenSeen + card]) {
      screen[kGoldenSeen + card] = 1;
      SendEvent(kEventSeen, "{\"menuType\":%i,\"menuTier\":2,\"roundEndTimeUtc\":%i}", card + 2, RoundEnd());
    }
  } else if (!DownloadQueued()) {
    QueuePack(pack);
    // Stored from 1 so that 0 can mean no download. The same number goes into the watch's third
    // word, and GoldenScreen drops the mark once that word is cleared and nothing is queued.
    screen[kGoldenDownloading] = card + 1;
    SetWord(kDownloadWatchId, kWatchThird, card + 1);
  } else {
    RequestPopup(kDownloadBusyPopup);
  }
}

// Called by GoldenScreen on each of its passes after creation, since 1344 is declared without a
// handler. It needs the blocks of both ids: its own for course and box, the screen's for the
// download mark and time left.
void GoldenCards() {
  HandlerScope scope(kGoldenEventCards);
  int32_t* c = Block(kGoldenEventCards, kCardsWords);
  int32_t* screen = Block(kGoldenEventScreen, kGoldenWords);
  if (!c || !screen) return;
  const int32_t phase = HandlerPhase;
  // Setting kCardsRefresh has the cards refilled on the next pass. That also picks the first card
  // anew and scrolls to it, as on entering.
  if (phase == kPhaseEnter || c[kCardsRefresh]) {
    c[kCardsRefresh] = 0;
    const int32_t tier = UserTier();
    for (int32_t card = 0; card < kGoldenCards; ++card) {
      const int32_t hole = CardHole(card);
      const int32_t course = hole >= 1 ? FindCourseOfHole(hole) : -1;
      c[kCardsCourse + card] = course;
      c[kCardsBox + card] = CardBox(hole, card, tier);
      FillCard(c, card);
    }
    c[kCardsFirst] = FirstCard(tier);
    ScrollToCard(kGoldenScroller, c[kCardsFirst]);
  }
  // Layout and clicks belong to the update phase; filling the cards above is not tied to it.
  if (phase != kPhaseUpdate) return;
  LayOutCarousel(kGoldenScroller, kGoldenCardRow, tvPlace_Width(kGoldenSurface), tvSettings.canvasHeight, true);
  for (int32_t card = 0; card < kGoldenCards; ++card) {
    const int32_t base = kGoldenCardBase[card];
    if (Clicked(base + kGoldenCardPrizeButton)) {
      // The box pop-up reads a box id: the card's prize box, not the card's index.
      const BoxRow* box = c[kCardsBox + card] >= 0 ? tvBoxes.boxes.Get(c[kCardsBox + card]) : nullptr;
      if (box) {
        SetWord(kCardInfoPopup, kCardInfoWord, box->id);
        RequestPopup(kCardInfoPopup);
      } else {
        tvLog_Printf("golden shot: card %d has no prize box", card);
      }
    } else if (Clicked(base + kGoldenCardPlay)) {
      PlayCard(screen, card);
    }
    // Only the downloading card swaps its play button and label for the progress bar.
    const bool downloading = screen[kGoldenDownloading] == card + 1;
    tvObj_Show(base + kGoldenCardProgress, downloading ? 1.0f : 0.0f);
    tvObj_Show(base + kGoldenCardPlay, downloading ? 0.0f : 1.0f);
    tvObj_Show(base + kGoldenCardLabel, downloading ? 0.0f : 1.0f);
    if (downloading) {
      const float p = tvUpdate_Progress().progress.load();
      // The block holds 32-bit integers, so the float goes in as its bit pattern. A numeric cast
      // would turn 0.5 into 0.
      SetWord(base + kGoldenCardProgress, kProgressValueWord, std::bit_cast<int32_t>(std::isfinite(p) ? p : 0.0f));
    }
  }
}

// ---- Golden-shot event screen (1341) ----

void GoldenScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block(id, kGoldenWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  auto* size = reinterpret_cast<ScreenSizeRecord*>(w + kGoldenScreenSize);
  if (tvGui_ScreenSizeChanged(size)) {
    // Moves the origin from the middle to a corner of the screen, so that the surface runs from 0
    // to the full size: a width of 1000 puts it at -500.
    tvObj_SetPosition(kGoldenOrigin, -0.5f * size->width, -0.5f * size->height, 0.0f);
    tvPlace_SetWidth(kGoldenSurface, size->width);
    tvPlace_SetHeight(kGoldenSurface, size->height);
  }
  if (HandlerPhase == kPhaseEnter) {
    tvObj_Show(kGoldenRoot, 1.0f);
    SendEvent(kEventOpened, "{\"triggerTypeCode\":%i,\"roundEndTimeUtc\":%i}",
              w[kGoldenEntryFlag] == 1 ? kTriggerPushed : kTriggerMenu, RoundEnd());
    tvObj_SetText(kCountdownText, "", 1);
    // The time left is never negative, so -1 differs from any value and the first update writes
    // the countdown, even for 0.
    w[kGoldenShownLeft] = -1;
    w[kGoldenRoundClosed] = 0;
    w[kGoldenDownloading] = 0;
    w[kGoldenSeen] = w[kGoldenSeen + 1] = 0;
    w[kGoldenTimeLeft] = 0;
  }
  if (HandlerPhase == kPhaseUpdate) {
    // Must run before GoldenCards below, because PlayCard checks this time left in the same pass.
    w[kGoldenTimeLeft] = FollowRoundEnd(&w[kGoldenShownLeft], &w[kGoldenRoundClosed]);
    // The mark stays until the watch has served the card's request.
    if (w[kGoldenDownloading] && Word(kDownloadWatchId, kWatchThird) <= 0 && !DownloadQueued())
      w[kGoldenDownloading] = 0;
    // The block is on the whole row, so neither card takes input while one of them downloads. It
    // is written on each update and so lifts itself when the mark clears.
    SetWord(kGoldenCardRow, kInputOffWord, w[kGoldenDownloading] ? 1 : 0);
    WatchBundleDownload();
    if (Clicked(kGoldenBack)) RequestScreen(kEventCardsScreen);
  }
  if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kGoldenRoot, 0.0f);
    tvObj_SetText(kCountdownText, "", 1);
  }
  // Runs after the phase steps above, so on entering the cards see the words already reset.
  GoldenCards();
  tvState_RunChildren(id);
}

// ---- Feature match (1346, 1348) ----

int32_t OpponentButton(int32_t k) { return kOpponentButton0 + kOpponentStride * k; }

void FeatureCards() {
  HandlerScope scope(kFeatureMatchCards);
  int32_t* c = Block(kFeatureMatchCards, kFeatureCardsWords);
  if (!c) return;
  if (HandlerPhase == kPhaseEnter) {
    // The first visit shows the first card, later ones the card of the last match.
    const int32_t card = c[kFeatureVisited] ? std::clamp(c[kFeatureChosen], 0, kOpponents - 1) : 0;
    // The block outlives a visit, which is how the chosen card is remembered; the flag tells a
    // first visit from a chosen card of 0.
    c[kFeatureVisited] = 1;
    ScrollToCard(kFeatureScroller, card);
  }
  if (HandlerPhase == kPhaseUpdate)
    LayOutCarousel(kFeatureScroller, kFeatureCardRow, tvPlace_Width(kFeatureSurface), tvSettings.canvasHeight, true);
}

void FeatureScreen(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = Block(id, kFeatureWords);
  if (!w || HandlerPhase == kPhaseCreate) return;
  auto* size = reinterpret_cast<ScreenSizeRecord*>(w + kFeatureScreenSize);
  if (tvGui_ScreenSizeChanged(size)) {
    tvObj_SetPosition(kFeatureOrigin, -0.5f * size->width, -0.5f * size->height, 0.0f);
    tvPlace_SetWidth(kFeatureSurface, size->width);
    tvPlace_SetHeight(kFeatureSurface, size->height);
  }
  if (HandlerPhase == kPhaseEnter) {
    // Leave and quit requests still standing from an earlier match are cleared on entering.
    tvMatch.leaveRequest = 0;
    tvMatch.quitMatch = 0;
    tvObj_Show(kFeatureRoot, 1.0f);
    // For opponent 2 the button is 27630 + 34 = 27664, its title object 27676 and its text 2856.
    for (int32_t k = 0; k < kOpponents; ++k) Text(OpponentButton(k) + kOpponentTitleOffset, kOpponentText0 + k);
    tvObj_SetText(kCountdownText, "", 1);
    w[kFeatureShownLeft] = -1;
    w[kFeatureRoundClosed] = 0;
    w[kFeatureFailReported] = 0;
    w[kFeatureTimeLeft] = 0;
  }
  if (HandlerPhase == kPhaseUpdate) {
    w[kFeatureTimeLeft] = FollowRoundEnd(&w[kFeatureShownLeft], &w[kFeatureRoundClosed]);
    WatchBundleDownload();
    if (Clicked(kFeatureBack)) {
      RequestScreen(kHomeScreenId);
    } else {
      for (int32_t k = 0; k < kOpponents; ++k) {
        if (!Clicked(OpponentButton(k))) continue;
        // The choice is stored only when the match was started, so a refused press does not change
        // the card shown on the next visit. The back button takes precedence, and one opponent at
        // most is handled per pass.
        if (StartFeatureMatch(k)) SetWord(kFeatureMatchCards, kFeatureChosen, k);
        break;
      }
    }
  }
  if (HandlerPhase == kPhaseExit) {
    tvObj_Show(kFeatureRoot, 0.0f);
    tvObj_SetText(kCountdownText, "", 1);
  }
  FeatureCards();
  tvState_RunChildren(id);
  // Left out on exit, when the screen is already hidden. The flag passed here is cleared on
  // entering, so a failure can be reported again on a later visit.
  if (HandlerPhase != kPhaseExit) FollowPackDownload(&w[kFeatureFailReported]);
}

// Word 0 of this block is the opponent's index. It is not checked here because StartFeatureMatch
// rejects values outside 0 to 3.
void StartSlot(int32_t id, const void*) {
  const int32_t* w = Block(id, 1);
  if (w) StartFeatureMatch(w[0]);
}

// The carousel layer of the golden-shot cards, dragged by its surface.
void GoldenScroller(int32_t id, const void*) {
  ScrollState* s = Scroller(id);
  if (!s) return;
  // The set-up event allows horizontal scrolling only and gives starting sizes. The content and
  // page widths are placeholders until the carousel layout overwrites them in the first update.
  if (ElementEvent == -1) {
    s->enable[0] = 1.0f;
    s->enable[1] = 0.0f;
    s->view[0] = tvPlace_Width(kGoldenSurface);
    s->view[1] = s->content[1] = tvPlace_Height(kGoldenSurface);
    s->content[0] = 2000.0f;
    s->page[0] = 100.0f;
    return;
  }
  tvScroll_UpdateX(id, kGoldenSurface, s, tvButton_HasDragTouch(kGoldenSurface, 0), tvTouch_IsDraggingX(0),
                   ElementEvent);
}

// Sizes are in bytes, hence words times 4: the 20 words of 1341 make 80. The two card blocks have
// no handler because their screens call GoldenCards and FeatureCards directly; the entries reserve
// their state.
const HandlerDecl kDecls[] = {
    tvHandler_Decl(kGoldenEventScreen, GoldenScreen, kGoldenWords * 4),
    tvHandler_Decl(kGoldenEventCards, nullptr, kCardsWords * 4),
    tvHandler_Decl(kFeatureMatchScreen, FeatureScreen, kFeatureWords * 4),
    tvHandler_Decl(kFeatureMatchCards, nullptr, kFeatureCardsWords * 4),
    tvHandler_Decl(kFeatureMatchStart, StartSlot, 4),
    tvHandler_Decl(kGoldenScroller, GoldenScroller, kScrollerWords * 4),
};
}  // namespace eventshub

float EventCardScale(float distance) {
  // The distance becomes a nearness of 1 at the middle and 0 from 700 on: 350 gives 0.5. The
  // curve's value for it then fills the last quarter of the scale, so a curve value of 0.5 gives
  // 0.875.
  const float t = std::clamp(1.0f - std::fabs(distance) / kCardSpacing, 0.0f, 1.0f);
  const float v = tvObj_EvalAnim(eventshub::kCurveCardScale, std::isfinite(t) ? t : 0.0f);
  return 0.75f + 0.25f * (std::isfinite(v) ? v : 0.0f);
}

int32_t FollowRoundEnd(int32_t* shown, int32_t* closed) {
  using namespace eventshub;
  // Read whole: the float table steps by 128 s near today's times.
  double at = 0;
  // Without a usable round end nothing is touched: the countdown text, shown and closed stay as
  // they are and the caller gets 0.
  if (!tvGlobalValue_FindExact(kRoundEndGlobal, &at) || !std::isfinite(at) || !(at > 0.0)) return 0;
  const int64_t until = tvGlobalValue_Seconds(kRoundEndGlobal) - GetServerTime();
  // This runs on each update, so closed is set before the switches are requested and keeps them
  // from being requested again. The test is strict: at exactly 0 seconds left the front end stays
  // open for that second.
  if (until < 0 && !*closed && Word(kMatchModeState, 0) != kTourMatchMode) {
    // The switches wait until the front end has closed; once per visit.
    *closed = 1;
    tvState_RequestSwitch(kMenuRootId, 0);
    tvState_RequestSwitch(kPopupContainerStateId, 0);
    tvState_RequestSwitch(kMatchRoot, 0);
    tvState_RequestSwitch(0, kConnectionLost);
  }
  // A passed end counts as 0 and a very distant one is capped, so the value fits the 32-bit words
  // of the screens.
  const int32_t left = static_cast<int32_t>(std::clamp<int64_t>(until, 0, INT32_MAX));
  if (left != *shown) {
    *shown = left;
    char text[512];
    tvStr_Format(std::span<char>(text), tvGameText(kCountdownFormat), FormatDurationText(left, 3));
    tvObj_SetText(kCountdownText, text, 0);
  }
  return left;
}

// Prepares a match from scratch and asks for the hole content. False means the index was bad or
// another download is in the way; in both cases it returns before any match value is written.
bool StartFeatureMatch(int32_t opponent) {
  using namespace eventshub;
  HandlerScope scope(kFeatureMatchStart);
  if (opponent < 0 || opponent >= kOpponents) {
    tvLog_Printf("feature match: no opponent %d", opponent);
    return false;
  }
  const CourseRow* course = tvGameData.courses.Get(kFeatureCourse);
  const int32_t pack = course ? course->bundleId : 0;
  // A pack that is missing but already requested needs no second request, so the match goes on and
  // waits for it.
  if (!PackPresent(pack) && !BundleRequested(pack)) {
    if (DownloadQueued()) {
      RequestPopup(kDownloadBusyPopup);
      return false;
    }
    // The hole's load waits for the pack.
    QueuePack(pack);
  }
  // A local match of two on the feature hole, nothing carried over.
  MatchValues& m = tvMatch;
  tvMatchPlayers[0].playerCount = 1;
  m.realtimeMatch = 0;
  m.replayActive = 0;
  m.holeId = kFeatureHole;
  // The list is emptied first, so the appended feature hole is its single entry.
  m.holeListCount = 0;
  tvMatch_AppendHole(m, kFeatureHole);
  m.holesPlayed = 0;
  m.playedHoleCount = 0;
  m.presetHole = 0;
  m.roundMode = 0;
  m.storedView = m.storedViewCompanion = 0;
  m.matchType = kFeatureMode;
  m.matchMode = kFeatureMode;
  m.tour = kFeatureTier;
  m.localSeat = 0;
  m.lastHoleResult = 0;
  // The mode is also kept outside tvMatch. FollowRoundEnd reads this word, and mode 7 is not the
  // tour match mode 2, so a round that ends can still close the front end.
  SetWord(kMatchModeState, 0, kFeatureMode);
  SetWord(kShotGlobals, kShotGlobalsKind, kFeatureMode);
  SetWord(kShotGlobals, kShotGlobalsTour, kFeatureTier);
  for (int32_t p = 0; p < 2; ++p) {
    // Each field of the look is set to -1 and ids and picture are reset for both seats, so nothing
    // from an earlier match stays on the players.
    tvMatchPlayers[p].look = {-1, -1, -1, -1, -1, -1};
    tvMatchPlayers[p].clanCip = tvMatchPlayers[p].clanAib = -1;
    tvStr_SafeCopy(std::span<char>(tvMatchSync.playerIds[p]), "0");
    tvStr_SafeCopy(std::span<char>(tvMatchSetup.profiles[p].pictureUrl), "");
  }
  tvStr_Assign(&tvMatchPlayers[0].name, tvGameText(kOpponentText0 + opponent));
  tvStr_Assign(&tvMatchPlayers[1].name, kFeatureHomePlayer);
  // Requested last, when the match values and both players are complete.
  tvState_RequestSwitch(0, kHoleContent);
  return true;
}

// Appends to the list and keeps what is there, since FrontEnd_Decls passes the same vector through
// several such functions.
void EventsHub_Decls(std::vector<HandlerDecl>& out) {
  for (const HandlerDecl& d : eventshub::kDecls) out.push_back(d);
}
