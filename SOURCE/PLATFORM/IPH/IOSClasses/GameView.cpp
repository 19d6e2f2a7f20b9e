/*
 * Runs one engine frame per display-link tick and passes touches to the engine's input. The
 * constructor fixes the backing size in pixels; each tick sends that size to the game ahead of its
 * frame, then sets the interval to the next tick.
 */
#include "GameView.h"
#include "PlatGameDoor.h"

#include "HOST/recorder.h"
#include "HOST/screen.h"

#include "engine/input.h"
#include "engine/settings.h"

#include <cstdio>

// The view covers the screen as shown, as the drawable does: its backing is the drawable's
// pixels across and down, so one canvas unit is as many pixels on both axes.
GameView::GameView(host::Rect frame) : host::View(frame, "GameView") {
  float scale = host::Screen_Scale();
  // The size is cut to whole units before scaling: a width of 375.5 at scale 2 gives 750, not 751.
  backingWidth = scale * static_cast<float>(static_cast<int>(frame.width));
  backingHeight = scale * static_cast<float>(static_cast<int>(frame.height));
  multipleTouchEnabled = true;
  host::Record("GameView.create(backing=" + std::to_string(static_cast<int>(backingWidth)) + "x" +
               std::to_string(static_cast<int>(backingHeight)) + ")");
}

GameView::~GameView() = default;

void GameView::startUpdate() {
  displayLink = std::make_unique<host::DisplayLink>([this] { mainUpdateCAD(); });
  displayLink->SetFrameInterval(1);
  displayLink->AddToMainRunLoop();
}

void GameView::mainUpdateCAD() {
  const PlatGameDoor& game = Plat_GameDoor();
  if (game.setScreenSize) game.setScreenSize(static_cast<int32_t>(backingWidth), static_cast<int32_t>(backingHeight));
  if (game.frame) game.frame();
  int interval = 1;
  // The setting is cut to a whole number, so 2.5 gives 2. At 1 or less, or with fixedInterval
  // non-zero, the interval stays 1.
  if (tvSettings.fixedInterval == 0 && tvSettings.frameInterval > 1.0f)
    interval = static_cast<int>(tvSettings.frameInterval);
  if (displayLink) displayLink->SetFrameInterval(interval);
}

// Phases run 0 began, 1 moved, 2 ended, 3 cancelled. A cancelled touch is reported at 0,0 instead
// of its position.
void GameView::Forward(int phase, const std::vector<host::Touch>& touches) {
  for (const host::Touch& t : touches) {
    float x = phase == 3 ? 0.0f : t.x, y = phase == 3 ? 0.0f : t.y;
    char call[96];
    snprintf(call, sizeof call, "tvInput_OnTouch(%d,%g,%g)", phase, x, y);
    host::Record(call);
    tvInput_OnTouch(phase, x, y);
  }
}

void GameView::TouchesBegan(const std::vector<host::Touch>& touches) { Forward(0, touches); }
void GameView::TouchesMoved(const std::vector<host::Touch>& touches) { Forward(1, touches); }
void GameView::TouchesEnded(const std::vector<host::Touch>& touches) { Forward(2, touches); }
void GameView::TouchesCancelled(const std::vector<host::Touch>& touches) { Forward(3, touches); }
