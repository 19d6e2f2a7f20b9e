#pragma once
#include <cmath>
#include <cstdint>

#include "engine/handler.h"
#include "game/data/ids.h"
#include "game/match/matchstates.h"
#include "game/data/matchplayer.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"

#include <cstring>
#include "gui/tween.h"

// What every match state reads and writes of other blocks and of the frame. Another
// state's block is reached through the size check (the GUI pack sets block sizes): a
// missing or smaller block reads 0 and takes nothing.

inline int32_t* MatchWords(int32_t id, int32_t words) {
  return tvHandler_StateAtLeast(id, static_cast<uint32_t>(words));
}
inline int32_t MatchWord(int32_t id, int32_t word) {
  const int32_t* b = MatchWords(id, word + 1);
  return b ? b[word] : 0;
}
inline void MatchSetWord(int32_t id, int32_t word, int32_t value) {
  if (int32_t* b = MatchWords(id, word + 1)) b[word] = value;
}
inline void MatchAddWord(int32_t id, int32_t word, int32_t delta) {
  if (int32_t* b = MatchWords(id, word + 1)) b[word] += delta;
}

// Values from the opponent, the tables and the pack: a non-finite one reads 0.
inline float MatchFinite(float v) { return std::isfinite(v) ? v : 0.0f; }
// FrameTime: the seconds of this game step (root state word 1), 0 when unusable.
inline float MatchFrameTime() {
  const float t = tvTween_ElapsedTime();
  return std::isfinite(t) && t > 0.0f ? t : 0.0f;
}

// The swing's controls put away for a shot that is not aimed here (the shot start, the
// quiet turn): view buttons hidden, swing panel shown, both aim HUD flags 0, aim-active 1,
// the pull-back marker closed.
constexpr int32_t kMatchViewButtons = 5710, kMatchSwingPanel = 3062;
inline void PutAimingControlsAway() {
  tvObj_Show(kMatchViewButtons, 0.0f);
  tvObj_Show(kMatchSwingPanel, 1.0f);
  MatchSetWord(hud::kPuttingGuide, hud::kGuideOpenWord, 0);
  MatchSetWord(hud::kPuttingGuide, hud::kGuideWarningWord, 0);
  MatchSetWord(hud::kAimActive, hud::kOpenWord, 1);
  MatchSetWord(matchid::kPullMarkerPopIn, matchword::kPullMarkerTarget, 0);
}

// The current player's ball look on another object: the rotation of the ball's second child
// and the scale of its first (the ball silhouette 2962, the aim view's ball 2964).
inline void CopyBallLook(int32_t object) {
  const MatchPlayerRecord* p = tvMatch_CurrentRecord();
  if (!p) return;
  GuiObject* rot = tvGui_Object(p->ballChild2);
  GuiObject* scale = tvGui_Object(p->ballChild1);
  if (!rot || rot->type != kObjTransform || !scale || scale->type != kObjTransform) return;
  float r[3], s[3];
  std::memcpy(r, tvGui_Bytes(rot) + objfield::kXformRotation, sizeof r);
  std::memcpy(s, tvGui_Bytes(scale) + objfield::kXformScale, sizeof s);
  tvObj_SetRotation(object, r[0], r[1], r[2]);
  tvObj_SetScale(object, s[0], s[1], s[2]);
}
