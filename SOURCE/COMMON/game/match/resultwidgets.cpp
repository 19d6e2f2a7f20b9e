// The match result's reveal widgets: one table row per widget (its objects, its pose and
// the curves it reads), the poses by kind, and the four widgets with poses of their own.
#include "game/match/resultwidgets.h"

#include "engine/frame.h"
#include "engine/maths.h"
#include "engine/sound.h"
#include "game/data/colouranim.h"
#include "game/data/matchplayer.h"
#include "game/data/numberformat.h"
#include "game/data/rootstate.h"
#include "game/data/tours.h"
#include "game/data/vecproj.h"
#include "game/match/rewardburst.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/layercolour.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "gui/query.h"
#include "gui/scalar.h"
#include "gui/tween.h"
#include "render/actor.h"

#include <algorithm>
#include <bit>
#include <cstdio>

namespace {
using namespace resultwidget;

// Curves of the GUI definition.
constexpr int32_t kC36 = 36, kC37 = 37, kC39 = 39, kC42 = 42, kC43 = 43, kC45 = 45, kC50 = 50, kC63 = 63;

// Sound bank slots.
constexpr int32_t kSoundBlip = 43, kSoundBoxSpew = 73, kSoundTrophy = 76, kSoundPing = 77, kSoundChestEnter = 90;

constexpr float kSlideFrom = -250.0f;
constexpr float kRowLength = 0.5f, kRowRise = -100.0f;
constexpr float kPopLength = 0.0625f;
constexpr float kTickPitch = 1.5f, kTickVolume = 0.5f;
constexpr float kPopInDuration = 0.25f;
constexpr float kClanStepRate = 0.05f;
constexpr int32_t kCoinIcon = 0, kClanPointIcon = 6;  // inline icon texts
constexpr int32_t kRematchButton = 3388;

enum class Pose : uint8_t {
  kDrop,       // 2217: scaled by a, dropping in from above
  kSlidePair,  // a slides in from the left, b mirrors it; shows c, d
  kSlideOut,   // a and b shrink and slide back out
  kScaled,     // a-d scaled by curve 36, shown once started
  kSlideIn,    // a scaled and slid in, shown once started
  kRows,       // trophy rows flying from the row end c to the row start b; text d
  kCounter,    // one count on text a with squash b
  kCounters,   // two counts: texts a, c with squashes b, d and pops e, f
  kPrize,      // slide pair a, b and pot c; at the end a burst to the target, emitters d, e
  kPotText,    // what is left in pot of the prize (coins or clan points)
  kPrizeText,  // the prize on the text in word 9
  kPotLeaves,  // pot a shrinks and drops away
  kPopIn,      // a grows in and out on its own clock
  kSpecial,    // a pose of its own
};

struct WidgetRow;
using SpecialPose = void (*)(const WidgetRow& r, int32_t* w, float clock, float start, float duration, int32_t winner);

// What a widget poses: its objects (0: none), a currency (0 coins, 1 clan points) for the
// prize kinds, and the function of a special pose.
struct WidgetRow {
  int32_t id;
  Pose pose;
  int32_t o[6];
  int32_t clan;
  SpecialPose special;
  int32_t words;  // its block
};

void ResultBanner(const WidgetRow&, int32_t*, float, float, float, int32_t);
void WinnerGlow(const WidgetRow&, int32_t*, float, float, float, int32_t);
void ClanCounter(const WidgetRow&, int32_t*, float, float, float, int32_t);
void ChestEnter(const WidgetRow&, int32_t*, float, float, float, int32_t);

constexpr int32_t kPlainWords = 16;
constexpr int32_t kRowWords = kRowWindowsWord + kMaxRows * 9;
constexpr int32_t kCounterBlockWords = kFirstCounterWord + kCounterWords;
constexpr int32_t kCountersBlockWords = kSecondWindowWord + 9;

constexpr WidgetRow kWidgets[] = {
    {2217, Pose::kDrop, {3175}, 0, nullptr, kPlainWords},
    {2218, Pose::kSlidePair, {3201, 3238}, 0, nullptr, kPlainWords},
    {2219, Pose::kSlidePair, {3277, 3280}, 0, nullptr, kPlainWords},
    {2220, Pose::kSpecial, {3346, 3200, 3237}, 0, ResultBanner, kPlainWords},
    {2221, Pose::kSlidePair, {3284, 3294}, 0, nullptr, kPlainWords},
    {2222, Pose::kScaled, {3290, 3291, 3300, 3301}, 0, nullptr, kPlainWords},
    {2223, Pose::kRows, {0, 3286, 3290, 3289}, 0, nullptr, kRowWords},
    {2224, Pose::kRows, {0, 3296, 3300, 3299}, 0, nullptr, kRowWords},
    {2225, Pose::kCounters, {3262, 3261, 3225, 3224, 3263, 3226}, 0, nullptr, kCountersBlockWords},
    {2226, Pose::kSlideOut, {3284, 3294}, 0, nullptr, kPlainWords},
    {2227, Pose::kSlidePair, {3329, 3340, 3328, 3339}, 0, nullptr, kPlainWords},
    {2228, Pose::kCounter, {3338, 3336}, 0, nullptr, kCounterBlockWords},
    {2229, Pose::kSlideOut, {3329, 3340}, 0, nullptr, kPlainWords},
    {2230, Pose::kPrize, {3304, 3310, 3360, 3368, 3366}, 0, nullptr, kPlainWords},
    {2231, Pose::kPotText, {3364}, 0, nullptr, kPlainWords},
    {2232, Pose::kPrizeText, {}, 0, nullptr, kPlainWords},
    {2233, Pose::kPotLeaves, {3360}, 0, nullptr, kPlainWords},
    {2234, Pose::kPrize, {3316, 3322, 3370, 3376, 3375}, 1, nullptr, kPlainWords},
    {2235, Pose::kPotText, {3374}, 1, nullptr, kPlainWords},
    {2236, Pose::kSpecial, {}, 1, ClanCounter, kPlainWords},
    {2237, Pose::kPotLeaves, {3370}, 1, nullptr, kPlainWords},
    {2238, Pose::kSlideIn, {3350}, 0, nullptr, kPlainWords},
    {2239, Pose::kSpecial, {3357}, 0, ChestEnter, kPlainWords},
    {2240, Pose::kScaled, {3378}, 0, nullptr, kPlainWords},
    {2241, Pose::kPopIn, {3387}, 0, nullptr, kPlainWords},
    {2242, Pose::kSpecial, {3214, 3203, 3215, 3219, 3204}, 0, WinnerGlow, kPlainWords},
    {2243, Pose::kSlidePair, {3192, 3196}, 0, nullptr, kPlainWords},
    {2244, Pose::kPopIn, {3228}, 0, nullptr, kPlainWords},
    {2245, Pose::kPopIn, {3265}, 0, nullptr, kPlainWords},
};

const WidgetRow* FindWidget(int32_t id) {
  for (const WidgetRow& r : kWidgets)
    if (r.id == id) return &r;
  return nullptr;
}

float F(const int32_t* w, int32_t word) { return std::bit_cast<float>(w[word]); }
void SetF(int32_t* w, int32_t word, float v) { w[word] = std::bit_cast<int32_t>(v); }
TimeWindow* Window(int32_t* w, int32_t word) { return reinterpret_cast<TimeWindow*>(w + word); }
float C(int32_t curve, float t) { return tvObj_EvalAnim(curve, t); }

void Scale2(int32_t id, float s) { tvObj_SetScale(id, s, s, 1.0f); }
void ShowIf(int32_t id, bool on) { tvObj_Show(id, on ? 1.0f : 0.0f); }
float PosX(int32_t id) {
  const GuiObject* o = tvGui_Object(id);
  return o && o->type == kObjTransform ? tvObj_Field<float>(o, objfield::kXformPosition) : 0.0f;
}

void Play(int32_t slot, float delay, float volume, float pitch) {
  tvSound_PlayEx(SoundBank_Get(slot), 0, delay, volume, pitch);
}

int32_t LocalPlayer() { return tvMatch.realtimeMatch ? tvMatch.localSeat : 0; }

// The current tour's prize in coins or clan points; 0 without a tour.
int32_t TourAmount(int32_t clan) {
  const TourRow* tour = tvTours.tours.Get(tvMatch.tour);
  if (!tour) return 0;
  return clan ? tour->clanPoints : tour->prize;
}

void AbbreviatedText(int32_t object, int64_t value, const char* suffix) {
  if (object <= 0) return;
  char text[160];
  std::snprintf(text, sizeof text, "%s%s", FormatAbbreviatedNumber(value, 2), suffix);
  tvObj_SetTextC(object, text);
}

void SlidePair(int32_t a, int32_t b, float s, float x) {
  for (int32_t id : {a, b}) Scale2(id, s);
  tvObj_SetPosX(a, x);
  tvObj_SetPosX(b, -x);
}

// The pot's drop: in from 380 below (or leaving there), scaled by curve 45.
void PotPose(int32_t pot, float p) {
  tvObj_SetPosY(pot, Lerp(C(kC43, p), 380.0f, 0.0f));
  Scale2(pot, C(kC45, p));
}

// ---- Rows ----

void Rows(const WidgetRow& r, int32_t* w, float clock, float start, float duration) {
  const int32_t rowStart = r.o[1], rowEnd = r.o[2], text = r.o[3];
  const int32_t n = std::min(w[kRowCountWord], kMaxRows), group = w[kRowGroupWord];
  if (n <= 0 || group <= 0 || !tvObj_Exists(group)) return;
  const float stagger = n > 1 ? (duration - kRowLength) / static_cast<float>(n - 1) : 0.0f;
  int32_t row = tvObj_GetFirstChild(group);
  for (int32_t i = 1; i <= n && row > 0; ++i, row = tvObj_GetNextSibling(row)) {
    TimeWindow* win = Window(w, kRowWindowsWord + 9 * (i - 1));
    if (!tvTween_UpdateWindow(win, clock, start + stagger * static_cast<float>(i - 1), kRowLength)) continue;
    const float q = win->progress;
    tvObj_SetPosX(row, (1.0f - C(kC43, q)) * (PosX(rowEnd) - PosX(rowStart)));
    tvObj_SetPosY(row, C(kC63, q) * kRowRise);
    const float s = C(kC39, q);
    tvObj_SetScale(row, s, s, s);
    ShowIf(row, q < 1.0f);
    if (q < 1.0f) continue;
    const int64_t m = int64_t{i} + w[kRowOffsetWord];
    char number[32];
    if (m > 0) std::snprintf(number, sizeof number, "+%lld", static_cast<long long>(m));
    else if (m < 0) std::snprintf(number, sizeof number, "-%lld", static_cast<long long>(-m));
    else std::snprintf(number, sizeof number, "%i", 0);
    tvObj_SetTextC(text, number);
    Play(kSoundBlip, 0.0f, 1.0f, 2.0f);
  }
}

// ---- Counters ----

struct CounterLook {
  int32_t text, squash, pop;  // pop 0: none
  float rising, falling;      // the final tick's pitch when the count rises, and when not
};

void Counter(TimeWindow* win, int32_t* c, const CounterLook& look, float clock, float start, float duration) {
  SetF(c, kCounterPopDurationWord, kPopLength);
  SetF(c, kCounterPitchWord, kTickPitch);
  SetF(c, kCounterPitchWord + 1, look.falling);
  SetF(c, kCounterPitchWord + 2, look.rising);
  const int32_t from = c[kCounterFromWord], to = c[kCounterToWord];
  if (win->force) c[kCounterShownWord] = from;
  if (tvTween_UpdateWindow(win, clock, start, duration)) {
    const float p = win->progress;
    const int32_t shown = static_cast<int32_t>(Lerp(p, static_cast<float>(from), static_cast<float>(to)));
    SetObjectTextInt(look.text, shown);
    if (shown != c[kCounterShownWord] && (F(c, kCounterPopClockWord) == 0.0f || p == 1.0f)) {
      SetF(c, kCounterPopClockWord, F(c, kCounterPopDurationWord));
      const float pitch = shown != to ? kTickPitch : from < to ? look.rising : look.falling;
      Play(kSoundTrophy, 0.0f, kTickVolume, pitch);
      c[kCounterShownWord] = shown;
    }
  }
  TimeWindow* pop = Window(c, kCounterPopWindowWord);
  if (tvTween_UpdateWindow(pop, F(c, kCounterPopClockWord), 0.0f, F(c, kCounterPopDurationWord))) {
    const float r = pop->progress;
    if (look.pop > 0) Scale2(look.pop, 1.0f + 0.5f * r);
    tvObj_SetScale(look.squash, 1.0f + 0.25f * r, 1.0f / (1.0f + 0.25f * r), 1.0f);
  }
  SetF(c, kCounterPopClockWord, StepToward(F(c, kCounterPopClockWord), 0.0f));
}

// ---- Prizes ----

void Prize(const WidgetRow& r, int32_t* w, float p) {
  SlidePair(r.o[0], r.o[1], C(kC36, p), Lerp(C(kC43, p), kSlideFrom, 0.0f));
  const int32_t pot = r.o[2];
  PotPose(pot, p);
  if (p != 1.0f) return;
  Vec3 at{};
  tvObj_GetWorldPos(&at, pot);
  const int32_t amount = TourAmount(r.clan);
  if (r.clan) {
    const int32_t burst = SpawnClanPointsBurst(at.x, at.y, at.z, w[kTargetWord], amount, rewardid::kEffectsLayer,
                                               0, kRewardActorRoot, 0);
    if (int32_t* counter = tvHandler_StateAtLeast(2236, kClanTextWord + 1)) counter[kClanBurstWord] = burst;
  } else {
    SpawnCoinBurst(at.x, at.y, at.z, w[kTargetWord], amount, 1, rewardid::kEffectsLayer, 0, kRewardActorRoot, 0);
  }
  Play(kSoundBoxSpew, 0.0f, 1.0f, 1.0f);
  tvEmitter_Start(r.o[3]);
  tvEmitter_Start(r.o[4]);
}

// ---- Special poses ----

// 2220: the banner slams in, fading up, and slides to the winner's half.
void ResultBanner(const WidgetRow& r, int32_t* w, float clock, float start, float duration, int32_t winner) {
  if (!tvTween_UpdateWindow(Window(w, kWindowWord), clock, start, duration)) return;
  const float p = Window(w, kWindowWord)->progress, f = C(kC37, p);
  const int32_t banner = r.o[0];
  Scale2(banner, 1.0f + 3.0f * (1.0f - f));
  const uint32_t alpha = static_cast<uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f);
  SetChildLayerColourARGB(banner, alpha << 24 | 0x00FFFFFFu);
  ShowIf(banner, p > 0.0f);
  const float to = winner == -1 ? 0.0f : PosX(winner == LocalPlayer() ? r.o[1] : r.o[2]);
  tvObj_SetPosX(banner, Lerp(C(kC45, 2.0f * p), 0.0f, to));
}

// 2242's objects on the local player's side (its row's: picture frame, star, the frame's
// two glow layers, the emitter); the opponent's are kOpponentStride further on.
struct GlowSide {
  int32_t frame, star, glowA, glowB, emitter;
};
constexpr int32_t kOpponentStride = 37;
constexpr float kFrameRest = 0.9f;

GlowSide SideOf(const WidgetRow& r, int32_t side) {
  const int32_t d = side * kOpponentStride;
  return {r.o[0] + d, r.o[1] + d, r.o[2] + d, r.o[3] + d, r.o[4] + d};
}

// The first three values of layer 1: a, a, a on the inner glow, b, b, 1 on the outer.
void GlowLayers(const GlowSide& s, float a, float b) {
  tvObj_SetLayerA(s.glowA, 1, a);
  tvObj_SetLayerB(s.glowA, 1, a);
  tvObj_SetLayerC(s.glowA, 1, a);
  tvObj_SetLayerA(s.glowB, 1, b);
  tvObj_SetLayerB(s.glowB, 1, b);
  tvObj_SetLayerC(s.glowB, 1, 1.0f);
}

// 2242: the winner's picture glows and pulses, its star grows and sparkles.
void WinnerGlow(const WidgetRow& r, int32_t* w, float clock, float start, float duration, int32_t winner) {
  if (!tvTween_UpdateWindow(Window(w, kWindowWord), clock, start, duration)) return;
  const float p = Window(w, kWindowWord)->progress;
  if (p == 0.0f || winner == -1) {
    w[kEmitterStartedWord] = 0;
    for (int32_t side = 0; side < 2; ++side) {
      const GlowSide s = SideOf(r, side);
      GlowLayers(s, 1.0f, 1.0f);
      Scale2(s.frame, kFrameRest);
      Scale2(s.star, 0.0f);
      ShowIf(s.star, false);
    }
    return;
  }
  const GlowSide s = SideOf(r, winner == LocalPlayer() ? 0 : 1);
  const float l = 4.0f * (1.0f - p);
  GlowLayers(s, l + 1.0f, l + 2.0f);
  Scale2(s.frame, (1.0f + 0.5f * C(kC50, p)) * kFrameRest);
  Scale2(s.star, C(kC36, 1.25f * p));
  ShowIf(s.star, true);
  if (w[kEmitterStartedWord] == 0) {
    tvEmitter_Start(s.emitter);
    w[kEmitterStartedWord] = 1;
  }
}

// 2236: the clan points shown count up to what the burst has delivered, a twentieth of the
// gap a game step.
void ClanCounter(const WidgetRow& r, int32_t* w, float clock, float start, float duration, int32_t) {
  TimeWindow* win = Window(w, kWindowWord);
  if (win->force) {
    w[kClanShownWord] = 0;
    w[kClanValueWord] = 0;
    w[kClanChangedWord] = 1;
  }
  tvTween_UpdateWindow(win, clock, start, duration);
  if (const int32_t burst = w[kClanBurstWord]; burst != 0) {
    const int32_t* b = burst > 0 && tvObj_Exists(burst) ? tvHandler_StateAtLeast(burst, 10) : nullptr;
    if (b) {
      w[kClanValueWord] = b[9];
    } else {
      w[kClanValueWord] = TourAmount(r.clan);
      w[kClanBurstWord] = 0;
    }
  }
  for (int32_t n = 0; static_cast<float>(n) < tvFrame.stepTime; ++n) {
    if (w[kClanShownWord] == w[kClanValueWord]) break;
    const int64_t shown = w[kClanShownWord], value = w[kClanValueWord];
    // Counted as the distance from the smaller, so that negative values step too.
    const int64_t low = std::min(shown, value);
    const uint64_t stepped = StepCounterTowards64(static_cast<uint64_t>(shown - low),
                                                  static_cast<uint64_t>(value - low), kClanStepRate);
    w[kClanShownWord] = static_cast<int32_t>(static_cast<int64_t>(stepped) + low);
    w[kClanChangedWord] = 1;
  }
  if (w[kClanChangedWord] == 0) return;
  AbbreviatedText(w[kClanTextWord], w[kClanShownWord], "");
  w[kClanChangedWord] = 0;
}

// 2239: the reward chest rises into its box and pops, with its sounds once.
void ChestEnter(const WidgetRow& r, int32_t* w, float clock, float start, float duration, int32_t) {
  if (!tvTween_UpdateWindow(Window(w, kWindowWord), clock, start, duration)) return;
  const float p = Window(w, kWindowWord)->progress;
  const int32_t chest = r.o[0];
  Vec3 at{};
  LerpVec3(&at, C(kC43, p), Vec3{0.0f, -500.0f, 0.0f}, Vec3{0.0f, 0.0f, 0.0f});
  tvObj_SetPosition(chest, at.x, at.y, at.z);
  Scale2(chest, 0.5f * p + 3.0f * C(kC50, p));
  ShowIf(chest, p > 0.0f);
  if (p == 0.0f) {
    w[kSoundsPlayedWord] = 0;
  } else if (w[kSoundsPlayedWord] == 0) {
    Play(kSoundChestEnter, 0.2f, 1.0f, 1.0f);
    Play(kSoundPing, 0.65f, 1.0f, 1.0f);
    w[kSoundsPlayedWord] = 1;
  }
}

// ---- Running a row ----

void PopIn(const WidgetRow& r, int32_t* w) {
  const float duration = F(w, kPopDurationWord), clock = F(w, kOwnClockWord);
  if (tvTween_UpdateWindow(Window(w, kWindowWord), clock, 0.0f, duration)) {
    const float p = Window(w, kWindowWord)->progress;
    Scale2(r.o[0], C(kC36, p));
    ShowIf(r.o[0], p > 0.0f);
  }
  const float goal = w[kShowWord] != 0 ? duration : 0.0f;
  SetF(w, kOwnClockWord, StepToward(clock, goal));
  if (r.id == 2241) {
    // The rematch button takes touches only while its offer stands.
    if (int32_t* b = tvButton_Words(kRematchButton)) b[kBtnDisabled] = b[kBtnBlocked] = w[kShowWord] != 0 ? 0 : 1;
  }
}

void Run(const WidgetRow& r, int32_t* w, float clock, float start, float duration, int32_t winner) {
  switch (r.pose) {
    case Pose::kSpecial: r.special(r, w, clock, start, duration, winner); return;
    case Pose::kPopIn: PopIn(r, w); return;
    case Pose::kCounter:
      Counter(Window(w, kWindowWord), w + kFirstCounterWord, {r.o[0], r.o[1], 0, 1.0f, 2.0f}, clock, start,
              duration);
      return;
    case Pose::kCounters: {
      Counter(Window(w, kWindowWord), w + kFirstCounterWord, {r.o[0], r.o[1], r.o[4], 2.0f, 1.0f}, clock, start,
              duration);
      Counter(Window(w, kSecondWindowWord), w + kSecondCounterWord, {r.o[2], r.o[3], r.o[5], 2.0f, 1.0f}, clock,
              start + duration + 0.5f, duration);
      return;
    }
    case Pose::kRows:
      tvTween_UpdateWindow(Window(w, kWindowWord), clock, start, duration);
      Rows(r, w, clock, start, duration);
      return;
    default: break;
  }
  if (!tvTween_UpdateWindow(Window(w, kWindowWord), clock, start, duration)) return;
  const float p = Window(w, kWindowWord)->progress;
  switch (r.pose) {
    case Pose::kDrop:
      Scale2(r.o[0], C(kC45, p));
      tvObj_SetPosY(r.o[0], Lerp(C(kC43, p), -230.0f, 0.0f));
      break;
    case Pose::kSlidePair:
      SlidePair(r.o[0], r.o[1], C(kC36, p), Lerp(C(kC43, p), kSlideFrom, 0.0f));
      for (int32_t id : {r.o[2], r.o[3]})
        if (id > 0) ShowIf(id, true);
      break;
    case Pose::kSlideOut: SlidePair(r.o[0], r.o[1], C(kC43, 1.0f - p), Lerp(C(kC42, p), 0.0f, kSlideFrom)); break;
    case Pose::kScaled:
      for (int32_t id : r.o)
        if (id > 0) {
          Scale2(id, C(kC36, p));
          ShowIf(id, p > 0.0f);
        }
      break;
    case Pose::kSlideIn:
      Scale2(r.o[0], C(kC36, p));
      tvObj_SetPosX(r.o[0], Lerp(C(kC43, p), kSlideFrom, 0.0f));
      ShowIf(r.o[0], p > 0.0f);
      break;
    case Pose::kPrize: Prize(r, w, p); break;
    case Pose::kPotText:
      AbbreviatedText(r.o[0], static_cast<int64_t>((1.0f - p) * static_cast<float>(TourAmount(r.clan))),
                      InlineIconText(r.clan ? kClanPointIcon : kCoinIcon));
      break;
    case Pose::kPrizeText:
      AbbreviatedText(w[kTargetWord], static_cast<int64_t>(p * static_cast<float>(TourAmount(r.clan))), "");
      break;
    case Pose::kPotLeaves: PotPose(r.o[0], 1.0f - p); break;
    default: break;
  }
}

// Blocks of every widget: its TimeWindow first; the pop-in buttons take 0.25 s to grow.
void WidgetDefaults(int32_t* w, int32_t id, const void*) {
  const WidgetRow* r = FindWidget(id);
  if (r && r->pose == Pose::kPopIn) SetF(w, kPopDurationWord, kPopInDuration);
}

// The widgets' slots: run through RunResultWidget, with the result's clock and windows.
void WidgetSlot(int32_t id, const void*) { HandlerScope scope(id); }

}  // namespace

void RunResultWidget(int32_t id, float clock, float start, float duration, int32_t winner) {
  const WidgetRow* r = FindWidget(id);
  if (!r) return;
  HandlerScope scope(id);
  int32_t* w = tvHandler_StateAtLeast(id, static_cast<uint32_t>(r->words));
  if (!w) return;
  Run(*r, w, clock, start, duration, winner);
}

void ArmResultWidgets() {
  for (const WidgetRow& r : kWidgets) {
    int32_t* w = tvHandler_StateAtLeast(r.id, static_cast<uint32_t>(r.words));
    if (!w) continue;
    std::vector<int32_t> windows{kWindowWord};
    if (r.pose == Pose::kRows)
      for (int32_t i = 0; i < kMaxRows; ++i) windows.push_back(kRowWindowsWord + 9 * i);
    if (r.pose == Pose::kCounter || r.pose == Pose::kCounters)
      windows.push_back(kFirstCounterWord + kCounterPopWindowWord);
    if (r.pose == Pose::kCounters) {
      windows.push_back(kSecondWindowWord);
      windows.push_back(kSecondCounterWord + kCounterPopWindowWord);
    }
    for (int32_t word : windows) {
      TimeWindow* win = Window(w, word);
      win->force = 1;
      win->time = 0.0f;
    }
  }
}

void ResultWidgets_Decls(std::vector<HandlerDecl>& out) {
  for (const WidgetRow& r : kWidgets) {
    HandlerDecl d = tvHandler_Decl(r.id, WidgetSlot, static_cast<uint32_t>(r.words) * 4);
    d.defaultsAt = WidgetDefaults;
    out.push_back(d);
  }
}
