/*
 * Plays a tap-skippable timeline that shows a club before and after an upgrade or boost. On enter,
 * SetUp reads the current stats into Before, Predict derives After from them, and the start and
 * end values go into the steps' state blocks before the server call is sent. Each frame, Update
 * passes one time value through RunStep, and the end a step returns is the next step's start, so
 * an unchanged stat row pulls the later ones forward. Boost or level-up is decided once, in
 * Predict, and read back through BoostMode. A tap after the last row closes the pop-up.
 */
#include "screens/shop/shoppanels.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "engine/sound.h"
#include "game/data/cardframe.h"
#include "game/data/clubupgrades.h"
#include "game/data/colourhelpers.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/user.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/motion.h"
#include "game/data/colouranim.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/particle.h"
#include "gui/place.h"
#include "gui/scalar.h"
#include "gui/state.h"
#include "gui/style.h"
#include "gui/tween.h"
#include "net/backend/backend.h"
#include "net/backend/homecalls.h"
#include "render/element.h"
#include "screens/shop/clubcard.h"
#include "screens/shop/clubpanel.h"
#include "screens/shop/statrows.h"
#include "screens/shop/shopblock.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

// 1823: one club goes up a level (or is boosted at its maximum level). The call goes out on
// enter; the pop-up then plays its timeline (card count, flash, six stat rows) whatever the
// reply, which the pollers read.
namespace clubupgradepopup {
using namespace clubupgrade;
using namespace clubstats;

constexpr int32_t kPopupLayer = kPopupContainerStateId, kFramePanel = 1822, kErrorPopup = 1797;
// These repeat clubs::kClubsScreenId and clubs::kRefreshClub from clubs.h and must stay equal to
// them, since SendCall stores the upgraded club's id in that word.
constexpr int32_t kStore = 1376, kStoreUpgradedClub = 853;
constexpr int32_t kRoot = 34184, kTitle = 34422, kClubName = 34197, kRarityName = 34199, kCard = 34358,
                  kFlashLayer = 34357, kFlyingCards = 34379, kFlyingCardsTail = 34380, kShimmer = 34193,
                  kBandPattern = 34191;
constexpr int32_t kBands[] = {34188, 34189, 34190};
constexpr int32_t kFirstEmitter = 34381, kRevealEmitter = 34396;
constexpr int32_t kBoostEmitters[] = {34403, 34401, 34402};
constexpr int32_t kTextTitle = 632, kTextMaxed = 691;
constexpr int32_t kCurvePop = 36, kCurveFlash = 50;
// With all six rows changing, the rows end at 0.5 + 1 + 1 + 6 * (0.375 + 0.25 + 0.75) = 10.75 and
// the prompt at 11.125. kTargetTime is where the clock stops, so it must stay above that sum, or
// the closing tap would never be accepted.
constexpr float kTargetTime = 20.0f, kCardCountStart = 0.5f, kCardCountLength = 1.0f, kEmitterStopAfter = 0.125f,
                kFlashLength = 1.0f, kPopLength = 0.375f, kCountLength = 0.75f, kCountLeadIn = 0.25f,
                kHolderScale = 1.15f;
constexpr const char* kBarStartSound = "upgrade";
constexpr const char* kBoostSounds[] = {"Boost01", "Boost02"};
constexpr const char* kTickSound = "button_blip_01";
constexpr const char* kSwooshSound = "swoosh01";

// kQuietPop is a kPop without the swoosh and without tap skipping. kCount takes kCountLeadIn on
// top of the length it is given.
enum class StepKind : int32_t { kCardCount, kFlash, kPop, kQuietPop, kCount, kCurveOnly };
struct Step {
  // Also the id of the handler state block that holds the step's window and values.
  int32_t id;
  StepKind kind;
  int32_t object;  // what the step moves; 0 none
  int32_t row;     // stat row of a count step
};
// Step blocks: the window, then the count steps' values (bar from, bar to, number from,
// number to, last shown number, boost flag) or the card count's (cards needed now and
// after, cards owned and left, the level and the next).
enum StepWord : int32_t {
  // The TimeWindow has words 0-8 to itself; the values begin at word 9.
  kSWindow = 0,
  kSBarFrom = 9,
  kSBarTo = 10,
  kSNumberFrom = 11,
  kSNumberTo = 12,
  kSLastNumber = 13,
  kSBoost = 14,
  // These reuse words 9-14 of the count steps. A block belongs to one step, so the two sets never
  // meet, but here all six are integers, while the count steps keep floats in 9-12.
  kSNeedNow = 9,
  kSNeedAfter = 10,
  kSOwned = 11,
  kSLeft = 12,
  kSLevel = 13,
  kSNextLevel = 14,
  kStepWords = 16,
};

struct StatRowIds {
  int32_t title, pop, count, bar, value, holder, delta;  // pop and count: step ids
};
// The count ids do not follow the row order: row 2 uses 1840 and row 4 uses 1838. kSteps repeats
// the pairing and must agree, because Update starts a count by the id given here while Count finds
// its row through Step::row.
constexpr StatRowIds kRowIds[kRows] = {
    {34202, 1827, 1836, 34203, 34217, 34216, 34215}, {34219, 1828, 1837, 34220, 34234, 34233, 34232},
    {34236, 1829, 1840, 34237, 34251, 34250, 34249}, {34253, 1830, 1839, 34254, 34268, 34267, 34266},
    {34270, 1831, 1838, 34271, 34285, 34284, 34283}, {34287, 1832, 1841, 34288, 34304, 34303, 34302}};

// The card count must stay first, as ArmTimeline fills its block through kSteps[0]. Otherwise the
// order here is free: Update decides when a step plays, and FindStep searches by id.
constexpr Step kSteps[] = {
    {1842, StepKind::kCardCount, kCard, 0},   {1826, StepKind::kFlash, kFlashLayer, 0},
    {1827, StepKind::kPop, 34201, 0},         {1828, StepKind::kPop, 34218, 1},
    {1829, StepKind::kPop, 34235, 2},         {1830, StepKind::kPop, 34252, 3},
    {1831, StepKind::kPop, 34269, 4},         {1832, StepKind::kPop, 34286, 5},
    {1836, StepKind::kCount, 0, 0},           {1837, StepKind::kCount, 0, 1},
    {1840, StepKind::kCount, 0, 2},           {1839, StepKind::kCount, 0, 3},
    {1838, StepKind::kCount, 0, 4},           {1841, StepKind::kCount, 0, 5},
    {kPromptStepId, StepKind::kQuietPop, 34421, 0},
    {1833, StepKind::kQuietPop, 34306, 0},    {1834, StepKind::kQuietPop, 34322, 0},
    {1835, StepKind::kQuietPop, 34338, 0},    {1825, StepKind::kCurveOnly, 0, 0},
};
static_assert(std::size(kSteps) == 19);

// The secondary attribute rows: name, level, icon, row, lock marks, unlocked mark, style
// elements, next-level marker.
struct AttributeRowIds {
  int32_t name, level, icon, row, lockA, lockB, unlocked, styleA, styleB, marker;
};
// Indexed by the same k as ClubDataRow::secondaryAttributes, so the order decides which attribute
// lands in which row.
constexpr AttributeRowIds kAttributeRows[3] = {
    {34321, 34317, 34315, 34306, 34314, 34319, 34320, 34311, 34312, 34307},
    {34337, 34333, 34331, 34322, 34330, 34335, 34336, 34327, 34328, 34323},
    {34353, 34349, 34347, 34338, 34346, 34351, 34352, 34343, 34344, 34339}};

const Step* FindStep(int32_t id) {
  for (const Step& s : kSteps)
    if (s.id == id) return &s;
  return nullptr;
}
int32_t* StepBlock(int32_t id) { return tvHandler_StateAtLeast(id, kStepWords); }
TimeWindow* Window(int32_t* b) { return reinterpret_cast<TimeWindow*>(b + kSWindow); }
// Views a state word as a float without converting it. A word must be written and read the same
// way: 1.0f stored through F reads as 1065353216 through the plain array.
float& F(int32_t* b, int32_t word) { return *reinterpret_cast<float*>(b + word); }
ClubStats& Before(int32_t* w) { return *reinterpret_cast<ClubStats*>(w + kWBefore); }
ClubStats& After(int32_t* w) { return *reinterpret_cast<ClubStats*>(w + kWAfter); }
// Valid only after Predict has filled After for this opening.
bool BoostMode(int32_t* w) { return After(w).boosted != 0; }

using shopblock::Show;
using shopblock::Text;
using shopblock::SetWord;
float Lerp(float p, float a, float b) { return a + (b - a) * p; }
// A sound missing from the bank is reported by the engine's bad-index error.
void Play(int32_t sound, float volume, float pitch) { tvSound_PlayEx(sound, 0, 0.0f, volume, pitch); }
void PlayNamed(const char* name, float volume, float pitch) { Play(tvSound_FindByName(name), volume, pitch); }
// Null means no data for that level, which covers the negative row numbers as well; StatRows then
// shows a dash or leaves the row unchanged.
const ClubDataRow* DataRow(int32_t row) {
  if (row < 0 || row >= tvGameData.clubData.count) return nullptr;
  return &tvGameData.clubData.rows[static_cast<size_t>(row)];
}
int32_t* CardBlock() { return tvHandler_StateAtLeast(kCard, clubcard::kWords); }
// Table values are floats from update packs: kept inside int range before converting.
int32_t Whole(float v) {
  // Only NaN differs from itself. clamp would let it through, and converting it to an integer is
  // undefined.
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::clamp(v, -2.0e9f, 2.0e9f));
}

// ---- The steps ----

// A tap inside a running step jumps the timeline to the step's end.
void Skip(int32_t* w, float t, float start, float end, bool fromStart) {
  const bool inside = (fromStart ? t >= start : t > start) && t < end;
  // Only the stored time moves; the caller's t is a copy, so the jump shows on the next frame. A
  // tap at 0.9 in the card count, which runs from 0.5 to 1.5, sets the time to 1.5. Because the
  // steps' ranges do not overlap, one tap skips one step.
  if (inside && tvTouch.began != 0.0f) F(w, kWTime) = end;
}

float CardCount(int32_t* w, int32_t* b, float t, float start, float window, float length) {
  const float end = start + length;
  Skip(w, t, start, end, true);
  TimeWindow* win = Window(b);
  // The end is returned even when nothing changed, since the later steps are timed from it.
  if (!tvTween_UpdateWindow(win, t, start, window)) return end;
  const float p = win->progress;
  if (int32_t* c = CardBlock()) {
    using namespace clubcard;
    // The bar empties as the cards are spent. With a background 200 wide and p = 0.25, the fill is
    // 150 wide and the stripe's x is -100 + 150 = 50.
    const float full = c[kBackground] > 0 ? tvPlace_Width(c[kBackground]) : 0.0f;
    const float width = Lerp(p, full, 0.0f);
    if (c[kFill] > 0) tvPlace_SetWidth(c[kFill], width);
    if (c[kBoostStripe] > 0) {
      tvPlace_SetWidth(c[kBoostStripe], width);
      tvObj_SetPosX(c[kBoostStripe], -0.5f * full + width);
    }
    // The need and the level change only at the very end, while the count runs throughout. Going
    // from 12 cards to 2 with needs of 10 and 20, the text reads 12/10, then 7/10 halfway, then
    // 2/20.
    const bool done = p >= 1.0f;
    const int32_t need = done ? b[kSNeedAfter] : b[kSNeedNow];
    const int32_t count = Whole(Lerp(p, static_cast<float>(b[kSOwned]), static_cast<float>(b[kSLeft])));
    if (c[kFrame] > 0)
      ShowClubCardFrame(c[kFrame], c[kRarity], done ? b[kSNextLevel] : b[kSLevel], c[kArrow], c[kBoosted]);
    if (c[kProgressText] > 0) {
      // A need below 1 has no ratio (nothing divides by it).
      char text[32];
      snprintf(text, sizeof text, "%i/%i", count, need);
      Text(c[kProgressText], need < 1 ? tvGameText(kTextMaxed) : text);
    }
  }
  tvObj_SetPosY(kFlyingCards, -560.0f * p);
  Show(kFlyingCardsTail, p < 1.0f);
  return end;
}

float Flash(int32_t* w, int32_t* b, const Step& s, float t, float start, float window, float length) {
  const float end = start + length;
  Skip(w, t, start, end, false);
  TimeWindow* win = Window(b);
  if (!tvTween_UpdateWindow(win, t, start, window)) return end;
  const float p = win->progress;
  // Before the flash starts the value is 0, not 1, so the layer does not sit at full strength
  // while it waits. It jumps up on the first moving frame and then fades: p = 0.25 gives 0.75 and
  // p = 1 gives 0.
  const float rgb = p > 0.0f ? 1.0f - p : 0.0f;
  tvObj_SetLayerA(s.object, 0, rgb);
  tvObj_SetLayerB(s.object, 0, rgb);
  tvObj_SetLayerC(s.object, 0, rgb);
  tvObj_SetLayerD(s.object, 0, 0.0f);
  const float scale = p > 0.0f ? 1.0f + 2.0f * tvObj_EvalAnim(kCurveFlash, p) : 1.0f;
  if (const int32_t* c = CardBlock(); c && c[clubcard::kFace] > 0) tvObj_SetScale(c[clubcard::kFace], scale, scale, 1.0f);
  return end;
}

float Pop(int32_t* w, int32_t* b, const Step& s, float t, float start, float window, float length) {
  const float end = start + length;
  const bool loud = s.kind == StepKind::kPop;
  // A quiet pop leaves taps alone. The prompt appears after the last row, where a tap must reach
  // the closing check in Update.
  if (loud) Skip(w, t, start, end, false);
  TimeWindow* win = Window(b);
  // Must be read before the window is updated, which overwrites progress. Comparing the two values
  // finds the single frame on which the pop starts.
  const bool notStarted = win->progress == 0.0f;
  if (!tvTween_UpdateWindow(win, t, start, window)) return end;
  const float p = win->progress;
  // Once, as the pop starts to move.
  if (loud && notStarted && p > 0.0f) Play(tvSound_FindByName(kSwooshSound), 0.5f, 1.5f);
  const float scale = tvObj_EvalAnim(kCurvePop, p);
  if (s.object > 0) {
    tvObj_SetScale(s.object, scale, scale, 1.0f);
    Show(s.object, p > 0.0f);
  }
  return end;
}

float Count(int32_t* w, int32_t* b, const Step& s, float t, float start, float length) {
  TimeWindow* win = Window(b);
  // A row whose values do not change takes no time and stays silent.
  if (F(b, kSBarFrom) == F(b, kSBarTo) && F(b, kSNumberFrom) == F(b, kSNumberTo)) return start;
  // The values wait out the lead-in while a tap can already skip it. If the first row's count
  // starts at 2.875, its numbers move from 3.125 to 3.875.
  const float end = start + kCountLeadIn + length;
  Skip(w, t, start, end, false);
  const StatRowIds& r = kRowIds[s.row];
  const bool notStarted = win->progress == 0.0f;
  const bool changed = tvTween_UpdateWindow(win, t, start + kCountLeadIn, length) != 0;
  const float p = win->progress;
  const bool boost = b[kSBoost] != 0;
  int32_t* bar = tvHandler_StateAtLeast(r.bar, kBarWritten + 1);
  // True on one frame only, when the progress first leaves zero, so the sounds do not restart and
  // the bar's boost flag goes up just as the bar begins to move.
  if (notStarted && p > 0.0f) {
    Play(w[kWBarStartSound], 0.5f, F(w, kWBarStartPitch));
    if (boost) {
      Play(w[kWBoostSoundA], 0.5f, F(w, kWBoostPitchA));
      Play(w[kWBoostSoundB], 0.5f, F(w, kWBoostPitchB));
    }
    if (bar) bar[kBarBoostFlag] = b[kSBoost];
  }
  const bool running = p > 0.0f && p < 1.0f;
  // Set before the early return below, so the holder also goes back to its normal size on a frame
  // whose window reports no change.
  tvObj_SetScale(r.holder, running ? kHolderScale : 1.0f, running ? kHolderScale : 1.0f, 1.0f);
  if (!changed) return end;
  // A boost fills its own part of the bar and leaves the base at the current level's value; a
  // level-up moves the base itself.
  if (bar) F(bar, boost ? kBarBoost : kBarBase) = Lerp(p, F(b, kSBarFrom), F(b, kSBarTo));
  const float value = Lerp(p, F(b, kSNumberFrom), F(b, kSNumberTo));
  const int32_t number = Whole(value);
  // Ticks when the whole number changes, not on each frame: 70 to 73 gives at most three ticks.
  // The p > 0 test keeps the first draw silent.
  if (number != b[kSLastNumber] && p > 0.0f)
    Play(w[kWTickSound], 0.5f, Lerp(p, F(w, kWTickPitchFrom), F(w, kWTickPitchTo)));
  b[kSLastNumber] = number;
  char text[96];
  // The last row keeps its fraction; the others show the whole number that the tick was judged on.
  FormatClubStat(text, sizeof text, s.row == kRows - 1 ? value : static_cast<float>(number), s.row, false);
  Text(r.value, text);
  if (s.row == kRows - 1 && bar) bar[kBarWritten] = 1;
  return end;
}

// One step of the timeline: returns its end.
float RunStep(int32_t* w, int32_t id, float t, float start, float window, float length) {
  const Step* s = FindStep(id);
  int32_t* b = StepBlock(id);
  // A step with no table entry or no block draws nothing but still takes up its length, so the
  // steps after it keep their times.
  if (!s || !b) return start + length;
  switch (s->kind) {
    case StepKind::kCardCount: return CardCount(w, b, t, start, window, length);
    case StepKind::kFlash: return Flash(w, b, *s, t, start, window, length);
    case StepKind::kPop:
    case StepKind::kQuietPop: return Pop(w, b, *s, t, start, window, length);
    case StepKind::kCount: return Count(w, b, *s, t, start, length);
    case StepKind::kCurveOnly: tvObj_EvalAnim(kCurvePop, Window(b)->progress); return start + length;
  }
  return start + length;
}

// ---- Set-up ----

void Close() {
  SetWord(kClubOverviewId, clubview::kWRefresh, 1);
  SetWord(1863, 12, 1);
  SetWord(1872, 12, 1);
  LowerScreenTransitionCounts(kPopupLayer, 1);
  ShowPendingRewardNotice();
}

// The prediction: the club one level up (or boosted), the cards it took spent.
void Predict(int32_t* w) {
  const ClubStats& s = Before(w);
  ClubStats& a = After(w);
  a = s;
  // SetUp must have worked out kWNeedAfter by now. It is -1 when neither a further level nor a
  // boost follows.
  const int32_t after = w[kWNeedAfter];
  const bool boost = s.canBoost != 0;
  a.nextCards = after;
  a.canBoost = 0;
  a.boosted = boost ? 1 : 0;
  a.level = s.level < INT32_MAX ? s.level + 1 : s.level;
  // A negative cost counts as 0, or spending it would add cards: 12 owned with a cost of 10 leaves
  // 2, and with a cost of -1 leaves 12. The subtraction is done in 64 bits so that it cannot
  // overflow before the clamp.
  a.quantity = static_cast<int32_t>(std::clamp<int64_t>(int64_t{s.quantity} - std::max(s.nextCards, 0), INT32_MIN, INT32_MAX));
  // after >= 0 is needed because a quantity of 2 would otherwise pass against a need of -1.
  a.canUpgrade = a.quantity >= after && after >= 0 && !boost;
  const int32_t duration = std::max(s.boostDuration, 0);  // never a negative time left
  a.boostTimeLeft = boost ? duration : 0;
  // Added in 64 bits and capped, so a huge duration cannot wrap to a time in the past.
  a.boostEndsAt = static_cast<int32_t>(std::min<int64_t>(int64_t{GetServerTime()} + duration, INT32_MAX));
}

void StatRows(int32_t* w) {
  const ClubStats& s = Before(w);
  const bool boost = BoostMode(w);
  const ClubDataRow* cur = DataRow(s.dataRow);
  const ClubDataRow* next = DataRow(s.nextDataRow);
  const ClubDataRow* max = DataRow(s.maxLevelRow);
  for (int32_t i = 0; i < kRows; ++i) {
    const StatRowIds& r = kRowIds[i];
    Text(r.title, tvGameText(kTitleTexts[i]));
    // A row without data for the level in use shows a dash and no bars; one without data
    // for the next level does not count.
    const float curBar = cur ? ClubStatBar(*cur, i) : 0.0f;
    // Falling back to the current value makes from and to equal, which is how Count knows to give
    // the row no time.
    const float nextBar = cur && next ? ClubStatBar(*next, i) : curBar;
    const float curShown = cur ? ClubStatShown(*cur, i) : 0.0f;
    const float nextShown = cur && next ? ClubStatShown(*next, i) : curShown;
    if (int32_t* bar = tvHandler_StateAtLeast(r.bar, kBarWritten + 1)) {
      F(bar, kBarBase) = curBar;
      F(bar, kBarNext) = 0.0f;
      F(bar, kBarBoost) = 0.0f;
      F(bar, kBarMark) = cur && max ? ClubStatBar(*max, i) : 0.0f;
      bar[kBarBoostFlag] = 0;
      bar[kBarWritten] = 1;
    }
    char text[96] = "-";
    if (cur) FormatClubStat(text, sizeof text, curShown, i, false);
    Text(r.value, text);
    // Spins and curve show their difference truncated, not the gap of their whole parts.
    const bool truncated = i >= 2 && i <= 4;
    // For a truncated row going from 1.6 to 2.4, the difference 0.8 becomes 0 and the delta stays
    // hidden, although the whole parts 1 and 2 differ.
    const float increase = !(cur && next) ? 0.0f
                           : truncated    ? std::trunc(nextShown - curShown)
                                          : ClubStatIncrease(*next, *cur, i);
    Show(r.delta, increase > 0.0f);
    if (increase > 0.0f) {
      FormatClubStat(text, sizeof text, increase, i, true);
      Text(r.delta, text);
      // Only a boost draws the delta through the shimmer. The reference is reset to -1 otherwise,
      // so an earlier boost does not leave it on the text.
      tvObj_SetTextImageRef(r.delta, boost ? kShimmer : -1);
      tvObj_CopyTextColours(r.delta, boost ? 218 : 219);
    }
    if (int32_t* b = StepBlock(r.count)) {
      F(b, kSBarFrom) = curBar;
      F(b, kSBarTo) = nextBar;
      // Whole parts only, except in the last row. Going from 40.2 to 40.9 leaves the number at 40,
      // and the row then counts only if its bar moves.
      F(b, kSNumberFrom) = i == kRows - 1 ? curShown : std::trunc(curShown);
      F(b, kSNumberTo) = i == kRows - 1 ? nextShown : std::trunc(nextShown);
      // Starting from the number already on show keeps the first update from ticking.
      b[kSLastNumber] = Whole(curShown);
      b[kSBoost] = boost ? 1 : 0;
    }
  }
}

void SecondaryAttributes(const ClubStats& s) {
  const GameDataTables& g = tvGameData;
  for (int32_t k = 0; k < 3; ++k) {
    const AttributeRowIds& r = kAttributeRows[k];
    int32_t unlock = INT32_MAX, attribute = 0;
    for (int32_t i = 0; i < g.clubData.count; ++i) {
      const ClubDataRow& d = g.clubData.rows[static_cast<size_t>(i)];
      // Keeps the lowest level at which the club has attribute k, whatever the table's order: rows
      // at levels 6, 3 and 8 give 3. On a tie the earlier row wins.
      if (d.club != s.clubId || d.secondaryAttributes[k] == 0 || d.upgradeLevel >= unlock) continue;
      unlock = d.upgradeLevel;
      attribute = d.secondaryAttributes[k];
    }
    const SecondaryAttributeRow* a = attribute ? g.secondaryAttributes.Get(attribute) : nullptr;
    if (attribute && !a) tvLog_Printf("club upgrade: secondary attribute %i is not in its table", attribute);
    // An attribute of 0 hides the row silently; an id that its table lacks hides it too, but is
    // logged first.
    Show(r.row, a != nullptr);
    if (!a) continue;
    Text(r.name, tvGameText(a->textId));
    char level[16];
    snprintf(level, sizeof level, "%i", unlock);
    Text(r.level, level);
    tvObj_CopyImageColours(r.icon, GetRarityPrototypeA(s.rarity));
    // SetUp passes the stats from before the upgrade, so an attribute gained by this very level
    // still shows as locked. Going from level 3 to 4, an unlock at 4 gets text colour 219, while
    // one at 6 gets the marker.
    const bool locked = s.level < unlock;
    // 136/137 and 142/143 are colour sources, like the frame prototypes' 136 and 137.
    tvObj_CopyImageColours(r.styleA, locked ? 136 : 142);
    tvObj_CopyImageColours(r.styleB, locked ? 137 : 143);
    tvObj_CopyTextColours(r.name, locked && unlock == s.nextLevel ? 219 : 212);
    SetWord(r.marker, 3, locked && unlock > s.nextLevel ? 1 : 0);
    Show(r.lockA, locked);
    Show(r.lockB, locked);
    Show(r.unlocked, !locked);
  }
}

void ArmTimeline(int32_t* w) {
  for (const Step& s : kSteps)
    if (int32_t* b = StepBlock(s.id)) Window(b)->force = 1;
  const ClubStats& s = Before(w);
  // Needs Before, After and kWNeedAfter, so it runs after Predict. The count steps' values are not
  // set here but in StatRows.
  if (int32_t* b = StepBlock(kSteps[0].id)) {
    b[kSNeedNow] = s.nextCards;
    b[kSNeedAfter] = w[kWNeedAfter];
    b[kSOwned] = s.quantity;
    b[kSLeft] = After(w).quantity;
    b[kSLevel] = s.level;
    b[kSNextLevel] = After(w).level;
  }
}

void SendCall(int32_t* w) {
  const int32_t club = w[kWClub];
  const bool boost = BoostMode(w);
  if (!SetCallData("\"Id\":%i", club)) return;
  const int32_t id = SendServiceCall("User", boost ? "BoostClub" : "UpgradeClubSet", 1, 1);
  // Without a valid call id no poller is armed and the clubs screen is not marked. The timeline
  // plays all the same.
  if (id <= 0) return;
  if (boost) {
    // The two calls are followed by different pollers, which is why Update looks at both
    // tvPollers.upgradeResult and tvUserPoll.failed.
    tvPollers.upgradeCallId = id;
  } else {
    tvUserPoll.callId = id;
    SetWord(kStore, kStoreUpgradedClub, club);
  }
}

// The clubs-upgraded milestones: five and ten clubs above level 1.
void ReportMilestone(const ClubStats& s) {
  ClientData& cd = tvClientData;
  // Only the step up from level 1 adds a club to the count. A stored value of 10 means both
  // milestones are done.
  if (s.level != 1 || cd.clubsUpgraded > 9) return;
  // Starts at 1 for this club: the user's list still has it at level 1, because the reply has not
  // been read yet.
  int32_t count = 1;
  for (int32_t i = 0; tvUser.ownedClubs && i < tvUser.ownedClubCount; ++i) count += tvUser.ownedClubs[i].level > 1;
  // Ten is tested first and stores 10, which also rules out the five-club event later. With nine
  // other clubs above level 1 the count is 10.
  if (count >= 10) {
    Plat_TrackFacebookEvent(nullptr, "ClubsUpgraded10");
    char token[64] = {};
    Plat_GetSetting(kFrontEndPlatformCode == 2 ? "attribution.clubs_upgraded_10_token_2"
                                               : "attribution.clubs_upgraded_10_token",
                    token, sizeof token);
    if (token[0]) Plat_TrackAttributionEvent(token);
    cd.clubsUpgraded = 10;
    SaveClientData();
  } else if (cd.clubsUpgraded <= 4 && count >= 5) {
    Plat_TrackFacebookEvent(nullptr, "ClubsUpgraded05");
    cd.clubsUpgraded = 5;
    SaveClientData();
  }
}

// Looked up once per opening: the bank is searched by name.
void Sounds(int32_t* w) {
  w[kWBarStartSound] = tvSound_FindByName(kBarStartSound);
  F(w, kWBarStartPitch) = 1.25f;
  w[kWBoostSoundA] = tvSound_FindByName(kBoostSounds[0]);
  w[kWBoostSoundB] = tvSound_FindByName(kBoostSounds[1]);
  F(w, kWBoostPitchA) = F(w, kWBoostPitchB) = 1.0f;
  w[kWTickSound] = tvSound_FindByName(kTickSound);
  F(w, kWTickPitchFrom) = F(w, kWTickPitchTo) = 3.0f;
}

// The order matters: the stats come first, then kWNeedAfter, then Predict. StatRows, ArmTimeline
// and SendCall all read what Predict wrote.
bool SetUp(int32_t* w) {
  const int32_t club = w[kWClub];
  const ClubRow* row = tvGameData.clubs.Get(club);
  if (!row) {
    tvLog_Printf("club upgrade: club %i is not in the Club table", club);
    return false;
  }
  Show(kRoot, true);
  Text(kTitle, tvGameText(kTextTitle));
  ClubStats& s = Before(w);
  GetClubStatsAtLevel(&s, club);
  w[kWNextNextRow] = -1;
  w[kWNeedAfter] = -1;
  // The cost after this upgrade is the one for the level after next. From level 3 of 10, the row
  // of level 5 is looked up. The sum is widened so that a level near the integer limit cannot
  // wrap.
  if (int64_t{s.maxLevel} >= int64_t{s.level} + 2) {
    w[kWNextNextRow] = FindClubUpgradeLevelRow(s.rarity, s.level + 2, s.wageringTier);
    if (w[kWNextNextRow] >= 0)
      w[kWNeedAfter] = tvGameData.clubUpgradeLevels.rows[static_cast<size_t>(w[kWNextNextRow])].quantityToUpgrade;
  }
  // With no level after the next, the boost's cost takes its place, or -1 if there is no boost
  // row; the card then ends on the maxed text.
  if (w[kWNextNextRow] < 0) w[kWNeedAfter] = s.boostRow >= 0 ? s.boostCards : -1;
  Predict(w);

  Text(kClubName, tvGameText(row->textId));
  const RarityRow* rarity = tvGameData.rarities.Get(s.rarity);
  Text(kRarityName, rarity ? tvGameText(rarity->textId) : "");
  ApplyRarityTextColours(kRarityName, s.rarity);
  // The card starts with the old stats; Reveal fills it again with the predicted ones.
  if (int32_t* card = CardBlock()) FillClubCard(card, s, 1);
  StatRows(w);
  SecondaryAttributes(s);
  ArmTimeline(w);
  SendCall(w);
  ReportMilestone(s);

  Sounds(w);
  UpdatePulseAnimation(1);
  tvFrame_RequestSingleStep();
  F(w, kWTargetTime) = kTargetTime;
  F(w, kWTime) = 0.0f;
  F(w, kWShimmer) = 0.0f;
  w[kWEmitterPhase] = 0;
  w[kWRevealed] = 0;
  w[kWGone] = 0;
  return true;
}

// ---- Update ----


void Layout(int32_t* w) {
  // The pattern's texture repeats every 64 units.
  if (tvGui_ScreenSizeChanged(reinterpret_cast<ScreenSizeRecord*>(w + kWScreenSize)))
    LayOutScreenBands(0, kBands, kBandPattern, 64.0f);
}

// Runs once per opening, guarded by kWRevealed, which SetUp clears.
void Reveal(int32_t* w) {
  tvObj_EmitterStart(kRevealEmitter);
  PlayNamed("reveal01", 1.0f, 1.0f);
  PlayNamed("reveal02", 1.0f, 1.0f);
  if (BoostMode(w)) {
    for (int32_t e : kBoostEmitters) tvObj_EmitterStart(e);
    for (const char* name : {"Boost00", "Boost01", "Boost02", "Boost03"}) PlayNamed(name, 1.0f, 1.0f);
    PlayNamed("Boost04", 1.0f, 0.375f);
  }
  if (int32_t* card = CardBlock()) FillClubCard(card, After(w), 1);
  w[kWRevealed] = 1;
}

void Update(int32_t* w) {
  // A failed reply only asks the layer for the error panel; the timeline below goes on.
  if (tvUserPoll.failed != 0 || tvPollers.upgradeResult != 0) SetWord(kPopupLayer, kHostRequestedPanel, kErrorPopup);
  Layout(w);
  // All steps in this frame use this copy, even if a tap moves the stored time meanwhile.
  const float t = F(w, kWTime);
  if (t >= kCardCountStart && w[kWEmitterPhase] == 0) {
    tvObj_EmitterStart(kFirstEmitter);
    Play(w[kWBarStartSound], 1.0f, 0.7f);
    w[kWEmitterPhase] = 1;
  }
  // h is when the card count ends, normally 1.5. The flash and the reveal hang on it, and the
  // emitter stops at 1.625.
  const float h = RunStep(w, 1842, t, kCardCountStart, kCardCountLength, kCardCountLength);
  if (t >= h + kEmitterStopAfter && w[kWEmitterPhase] == 1) {
    tvObj_EmitterStop(kFirstEmitter);
    w[kWEmitterPhase] = 2;
  }
  // >= matters here, because h is also the time a skipped card count jumps to.
  if (t >= h && !w[kWRevealed]) Reveal(w);
  if (t >= h)
    if (int32_t* card = CardBlock()) UpdateClubCard(card);
  float end = RunStep(w, 1826, t, h, kFlashLength, kFlashLength);
  for (int32_t i = 0; i < kRows; ++i) {
    end = RunStep(w, kRowIds[i].pop, t, end, kPopLength, kPopLength);
    end = RunStep(w, kRowIds[i].count, t, end, kCountLength, kCountLength);
  }
  // 10.75 when all six rows change, 4.75 when none do, since the pops always take their time.
  const float last = end;
  // The tap that skips the last count cannot also close the pop-up, as t is still below last on
  // that frame. The frame panel must have finished opening too.
  if (t > last && tvTouch.began != 0.0f && tvPanel_Transition(kFramePanel).state == kTweenOpen) {
    Close();
    return;
  }
  RunStep(w, kPromptStepId, t, last, kPopLength, kPopLength);
  if (BoostMode(w)) {
    float& phase = F(w, kWShimmer);
    StepClubShimmer(kShimmer, phase);
    // The delta texts do not change by themselves, so they are marked each frame to be drawn again
    // with the moving shimmer.
    for (const StatRowIds& r : kRowIds) tvObj_MarkChanged(r.delta);
  }
  UpdatePulseAnimation(0);
  // Starts from the stored time rather than t; using t would undo a skip made during this frame.
  F(w, kWTime) = StepToward(F(w, kWTime), F(w, kWTargetTime));
}

void ClubUpgrade(int32_t id, const void*) {
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, clubupgrade::kWords);
  const int32_t phase = HandlerPhase;
  if (!w || phase == kPhaseCreate) return;
  if (phase == kPhaseEnter) {
    if (!SetUp(w)) {
      w[kWGone] = 1;
      LowerScreenTransitionCounts(kPopupLayer, 1);
    }
  } else if (phase == kPhaseUpdate) {
    // Looked up on every update because the tables can be reloaded while the pop-up is open.
    // kWGone keeps the log line and the closing to one time, and is already set if SetUp failed.
    if (tvGameData.clubs.Get(w[kWClub])) {
      Update(w);
    } else if (w[kWGone] == 0) {
      // A table reload dropped the club: nothing is left to show, so the pop-up closes once.
      tvLog_Printf("club upgrade: club %i left the Club table; closing", w[kWClub]);
      w[kWGone] = 1;
      Close();
    }
  } else if (phase == kPhaseExit) {
    Show(kRoot, false);
  }
  tvState_RunChildren(id);
}
}  // namespace clubupgradepopup

// Sizes are in bytes, four per word. The steps are declared without a function: they exist for
// their state blocks, and RunStep does their work from this pop-up's update.
void ClubUpgrade_Decls(std::vector<HandlerDecl>& out) {
  out.push_back({kClubUpgradeId, clubupgradepopup::ClubUpgrade, nullptr, clubupgrade::kWords * 4u});
  for (const clubupgradepopup::Step& s : clubupgradepopup::kSteps)
    out.push_back({s.id, nullptr, nullptr, clubupgradepopup::kStepWords * 4u});
}
