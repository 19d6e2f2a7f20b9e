/*
 * Dresses club cards by walking a card's subtree by child position and writing textures, sizes,
 * colours and visibility into the parts it finds. ShowClubCardFrame and SetCardHighlightColours
 * work on the one card they are given. The pulse is split in two: UpdatePulseAnimation steps a
 * single block of handler state shared by the cards, and RestoreCardTransform copies the rotation,
 * scale and position held there onto one card. A card shows the current step only if the update
 * ran before the restore in that frame. A part that is not there comes back as -1 and is skipped.
 */
#include "game/data/cardframe.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "game/data/colourhelpers.h"
#include "game/data/colouranim.h"
#include "game/data/gamedata.h"
#include "game/data/numberformat.h"
#include "gui/anim.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/gui.h"
#include "gui/motion.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/particle.h"
#include "gui/place.h"
#include "gui/query.h"
#include "gui/style.h"
#include "gui/tween.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

namespace {

constexpr int32_t kMaxedFrame = 203, kMaxedTile = 204, kFrame = 200, kTile = 201, kBoostBadge = 205;
constexpr int32_t kBoostFramePrototype = 166, kHighlightPrototype = 115;
constexpr int32_t kBoostParticles = 1378, kPulseCurve = 60;
constexpr float kPulseLength = 4.0f;
// Text record places: the colour and the second (effect) colour, the style byte and the
// two effect-size words.
constexpr uint32_t kTextColourWord = 192, kTextSecondColourWord = 196, kTextStyleByte = 176;
constexpr uint32_t kTextEffectX = 184, kTextEffectY = 188;

// Only the pulse handler declares state here: 21 words of 4 bytes, 84 bytes in all. Both functions
// that use the block ask for at least that many words.
const HandlerDecl kCardFrameDecls[] = {
    {kSetCardHighlightColoursId}, {kShowClubCardFrameId},
    {kUpdatePulseAnimationId, nullptr, nullptr, kPulseWords * 4},
    {kRestoreCardTransformId}, {kMarkCardSecondChildId},
};

uint32_t Argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return tvCalc_PackColour(a, r, g, b); }

// The n-th child (0 the first), -1 when the chain is shorter.
int32_t Child(int32_t parent, int32_t n) {
  // Ids below 1 count as no object, so a failed lookup can be passed straight on:
  // Child(Child(card, 0), 0) is -1 for a card without children.
  if (parent < 1) return -1;
  int32_t c = tvObj_GetFirstChild(parent);
  for (int32_t i = 0; i < n && c > 0; ++i) c = tvObj_GetNextSibling(c);
  return c > 0 ? c : -1;
}

void Show(int32_t id, bool on) {
  if (id > 0) tvObj_Show(id, on ? 1.0f : 0.0f);
}

void Texture(int32_t image, int32_t from) {
  if (image > 0) tvObj_SetImage(image, tvObj_GetImage(from));
}

void Size(int32_t id, float w, float h) {
  if (id < 1) return;
  tvPlace_SetWidth(id, w);
  tvPlace_SetHeight(id, h);
}

void TopBottom(int32_t image, uint32_t top, uint32_t bottom) {
  if (image > 0) SetImageColours(image, top, top, bottom, bottom);
}

void LevelTextLook(int32_t text, uint32_t first, uint32_t second) {
  // The offsets written below make sense only in a text record, so the typed lookup must succeed
  // before anything is stored.
  GuiObject* o = text > 0 ? tvObj_RecordOfType(text, kObjText, "ShowClubCardFrame") : nullptr;
  if (!o) return;
  tvGui_Bytes(o)[kTextStyleByte] = 0;
  tvObj_SetField<uint32_t>(o, kTextColourWord, first);
  tvObj_SetField<uint32_t>(o, kTextSecondColourWord, second);
  tvObj_SetField<float>(o, kTextEffectX, 4.0f);
  tvObj_SetField<float>(o, kTextEffectY, 4.0f);
  // The fields were written directly in the record, so the changed flag has to be raised by hand.
  o->flags |= kObjChanged;
}

// The state words are int32_t, so floats travel as bit patterns. A plain conversion would cut a
// scale of 0.8 down to 0.
float WordF(const int32_t* w, int32_t i) { return std::bit_cast<float>(w[i]); }
void SetWordF(int32_t* w, int32_t i, float v) { w[i] = std::bit_cast<int32_t>(v); }
}  // namespace

void ShowClubCardFrame(int32_t frame, int32_t rarity, int32_t level, int32_t imageSource, int32_t boosted) {
  HandlerScope scope(kShowClubCardFrameId);
  const int32_t emitter = Child(frame, 0), face = Child(frame, 1), tile = Child(frame, 2), badge = Child(frame, 3),
                levelText = Child(frame, 4), glow = Child(frame, 5);
  const int32_t shine = Child(face, 0);
  Size(face, 80, 80);
  Size(tile, 96, 96);
  // Rarity 6 and above never reaches the maxed frame.
  const RarityRow* row = tvGameData.rarities.Get(rarity);
  // With a maxUpgradeLevel of 10, level 9 keeps the plain frame and level 10 takes the maxed one.
  // A rarity without a row counts as not maxed.
  const bool maxed = rarity <= 5 && row && row->maxUpgradeLevel <= level;
  Texture(face, maxed ? kMaxedFrame : kFrame);
  Texture(tile, maxed ? kMaxedTile : kTile);
  // The emitter's run control takes no checks: anything else in its place is left alone.
  const bool particles = emitter > 0 && tvObj_RecordOfType(emitter, kObjEmitter, "ShowClubCardFrame");
  // Old particles are cleared for both looks, so a card going from boosted to plain keeps none,
  // and a boosted one restarts with its own definition.
  if (particles) {
    tvEmitter_Stop(emitter);
    tvEmitter_FreeParticles(emitter);
  }
  // The same card can be dressed again in the other look, so what this branch shows or hides is
  // set the opposite way by the code after it. A part added to one look needs its counterpart in
  // the other.
  if (boosted) {
    if (particles) {
      tvObj_SetParticleDef(emitter, kBoostParticles);
      tvObj_EmitterStart(emitter);
    }
    if (face > 0) {
      tvObj_SetImageSource(face, imageSource);
      tvObj_CopyImageColours(face, kBoostFramePrototype);
    }
    if (shine > 0) {
      Show(shine, true);
      tvObj_SetMaskMode(shine, 2);
      // The gradient runs from opaque yellow to fully transparent.
      TopBottom(shine, Argb(255, 255, 255, 0), Argb(0, 0, 0, 0));
      Texture(shine, kMaxedFrame);
    }
    Show(levelText, false);
    if (badge > 0) {
      Show(badge, true);
      Size(badge, 96, 96);
      tvObj_SetImageColour(badge, Argb(128, 255, 255, 255));
      Texture(badge, kBoostBadge);
    }
    if (glow > 0) {
      Show(glow, true);
      Size(glow, 56, 56);
      tvObj_SetImageColour(glow, Argb(255, 255, 255, 128));
    }
    return;
  }
  if (face > 0) tvObj_CopyImageColours(face, GetRarityPrototypeA(rarity));
  if (levelText > 0) {
    Show(levelText, true);
    SetObjectTextInt(levelText, level);
    LevelTextLook(levelText, Argb(255, 255, 255, 255), Argb(96, 0, 0, 0));
  }
  // Replaces the image source that an earlier boosted call may have left on the face.
  if (face > 0) tvObj_SetImageSource(face, -1);
  Show(shine, false);
  Show(badge, false);
  Show(glow, false);
}

void SetCardHighlightColours(int32_t card, int32_t imageSource, int32_t on) {
  HandlerScope scope(kSetCardHighlightColoursId);
  // The face is the first child of the card's first child; gloss and marker are its next two
  // siblings, each looked up only if the one before it exists.
  const int32_t face = Child(Child(card, 0), 0);
  const int32_t gloss = face > 0 ? tvObj_GetNextSibling(face) : -1;
  const int32_t marker = gloss > 0 ? tvObj_GetNextSibling(gloss) : -1;
  if (gloss > 0) TopBottom(gloss, Argb(255, 255, 255, 255), Argb(0, 255, 255, 0));
  if (face < 1) return;
  if (on) {
    tvObj_SetImageSource(face, imageSource);
    tvObj_CopyImageColours(face, kHighlightPrototype);
  } else {
    tvObj_SetImageSource(face, -1);
    TopBottom(face, Argb(255, 96, 224, 0), Argb(255, 96, 192, 0));
  }
  Show(marker, on != 0);
}

void RestoreCardTransform(int32_t card, int32_t mark) {
  HandlerScope scope(kRestoreCardTransformId);
  const int32_t first = Child(card, 0);
  // The block belongs to UpdatePulseAnimation, not to this handler, so its id is used for the
  // lookup. Without the block the card keeps its transform.
  const int32_t* w = tvHandler_StateAtLeast(kUpdatePulseAnimationId, kPulseWords);
  if (first < 1 || !w) return;
  tvObj_SetRotation(first, WordF(w, kPulseRotation), WordF(w, kPulseRotation + 1), WordF(w, kPulseRotation + 2));
  tvObj_SetScale(first, WordF(w, kPulseScale), WordF(w, kPulseScale + 1), WordF(w, kPulseScale + 2));
  tvObj_SetPosition(first, WordF(w, kPulsePosition), WordF(w, kPulsePosition + 1), WordF(w, kPulsePosition + 2));
  if (mark) {
    const int32_t inner = Child(first, 0);
    if (inner > 0) tvObj_MarkChanged(inner);
  }
}

void MarkCardSecondChild(int32_t card, int32_t mark) {
  HandlerScope scope(kMarkCardSecondChildId);
  const int32_t second = Child(card, 1);
  if (mark && second > 0) tvObj_MarkChanged(second);
}

void UpdatePulseAnimation(int32_t reset) {
  HandlerScope scope(kUpdatePulseAnimationId);
  int32_t* w = tvHandler_StateAtLeast(kUpdatePulseAnimationId, kPulseWords);
  if (!w) return;
  // The window lies inside the shared block, so its progress lasts from one call to the next.
  TimeWindow* window = reinterpret_cast<TimeWindow*>(w + kPulseWindow);
  // The reset comes before the clock test, so it takes hold even when another caller has already
  // stepped the pulse in this frame. The forced window is then evaluated at the next clock value.
  if (reset) {
    SetWordF(w, kPulseTime, 0.0f);
    SetWordF(w, kPulseCycle, kPulseLength);
    window->force = 1;
  }
  // The engine clock moves once per frame: any further caller in the same frame sees it
  // unchanged and leaves the pulse as it is.
  const int32_t clock = static_cast<int32_t>(tvFrame.lastClock);
  if (clock == w[kPulseClock]) return;
  w[kPulseClock] = clock;
  if (tvTween_UpdateWindow(window, WordF(w, kPulseTime), 1.0f, 1.0f)) {
    const float v = tvObj_EvalAnim(kPulseCurve, window->progress);
    // The x scale is the reciprocal of the y scale, so the area stays the same. A curve value of 1
    // gives x 0.8, y 1.25 and a y position of -16; a value of 0 gives the card at rest.
    SetWordF(w, kPulseScale, 1.0f / (1.0f + 0.25f * v));
    SetWordF(w, kPulseScale + 1, 1.0f + 0.25f * v);
    SetWordF(w, kPulseScale + 2, 1.0f);
    SetWordF(w, kPulsePosition, 0.0f);
    // Holds the offset at or below zero when the curve goes negative: -0.2 would give +3.2 and is
    // cut to 0, while the scales still follow the curve.
    SetWordF(w, kPulsePosition + 1, std::min(0.0f, -16.0f * v));
  }
  // The time is stored after the evaluation, so each step uses the time left by the one before,
  // and the first step after a reset runs at 0.
  if (!reset) SetWordF(w, kPulseTime, GetTimeInCycle(WordF(w, kPulseTime), kPulseLength));
}

const HandlerDecl* CardFrame_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kCardFrameDecls));
  return kCardFrameDecls;
}
