#pragma once
#include <cstdint>

#include "engine/maths.h"
#include "gui/scalar.h"
#include "gui/tween.h"

// The card steps the reward reveals share (1815-1819, 1821; reveals.cpp): a card flies in
// from the chest's point on the screen, turns over, and a counter under it pops as it
// counts. Each state keeps the steps' words where its Layout says.
namespace reveals {
struct Layout {
  int32_t time, end, flight, flip, count, bump, bumpTime, bumpLength, lastShown, actor;
  // The club card's extras ride the flight and flip: the new-club light rises, the new-club
  // marker turns with the card and the flip ends with "upgrade". Off for coins, gems and
  // clan points.
  bool clubExtras = true;
};

// Objects the reveals share.
constexpr int32_t kRoot = 30555, kCard = 30615, kTarget = 30665, kFaceA = 30564, kFaceB = 30605, kFaceC = 30667,
                  kCountText = 30577, kBarFrame = 30569, kBarFill = 30572, kBarBack = 30573, kPacksText = 30603,
                  kLabelB = 30604, kMarker = 30592, kBump = 30576, kName = 30599, kRarityText = 30601,
                  kQuantity = 30668, kIconB = 37579, kGlowA = 37577, kGlowB = 37578, kTapModel = 37600,
                  kWidget = 30617, kBurstTarget = 30578, kRarityPart = 30582, kCardFrame = 30580,
                  kFrameImage = 30568, kBubble = 30678, kActorParent = 37871;
constexpr int32_t kEmitFlight = 30664, kEmitLoop = 37592, kEmitTap = 37603, kEmitBurst = 37605, kEmitOpen = 37607;
constexpr int32_t kSoundUpgrade = 120, kSoundBlip = 43, kSoundSwitch = 72, kSoundSpew = 73, kSoundRevealA = 80,
                  kSoundRevealB = 81;
// The view set-ups whose word 3 names the chest view's layers.
constexpr int32_t kViewSetupBase = 335, kViewSetupMain = 336, kViewSetupEffects = 337;
constexpr float kFlightStart = 0.0f, kFlightLength = 1.0f, kFlipStart = 0.5f, kFlipLength = 0.5f, kCountStart = 1.0f,
                kCountLength = 1.25f, kBumpLength = 0.5f;

inline float& F(int32_t* w, int32_t word) { return *reinterpret_cast<float*>(w + word); }
inline TimeWindow* Window(int32_t* w, int32_t word) { return reinterpret_cast<TimeWindow*>(w + word); }

void Play(int32_t slot, float delay, float volume, float pitch);
int32_t ViewLayer(int32_t setup);
// The card's 3D start point (the chest raised by 100) on the screen, in the pop-up's space.
Vec3 StartPoint();
// Flight, flip and count windows forced, the pop at rest, the clock at 0.
void ForceWindows(int32_t* w, const Layout& l);
// Flight, flip and the counter's pop; the count window's progress is left to the state.
void StepCommon(int32_t* w, const Layout& l);
// The shown count changed: the pop restarts once it has run a little (with the blip when
// sound is set).
void Tick(int32_t* w, const Layout& l, bool sound = true);
// A new touch while no panel transition of the frame runs.
bool NewTouch();
// A tap before the card's end jumps there and gives false; at the end it gives true.
bool TapToEnd(int32_t* w, const Layout& l);
// TapToEnd after a new touch, the burst removed on any tap (the won balls and the bought
// card).
bool Tapped(int32_t* w, const Layout& l);
void RemoveActor(int32_t* w, const Layout& l);
// The reward-kind panel's two rarity colour targets, and its names and icon (the name also
// on the title).
void WidgetParts(int32_t rarity);
void WidgetNames(const char* name, const char* type, const char* icon);
int32_t* CardWidget();
// A texture by name on an image, the iron's icon when the name is not found.
void Icon(int32_t id, const char* name);
// The first of an image's four colours.
void SetFirstColour(int32_t image, uint32_t colour);
uint32_t WithAlpha(uint32_t colour, uint32_t alpha);
}  // namespace reveals
