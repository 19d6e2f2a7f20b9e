#include "GameView.h"
#include "PlatGameDoor.h"

#include "HOST/recorder.h"
#include "HOST/screen.h"

#include "engine/input.h"
#include "engine/settings.h"

#include <algorithm>
#include <cstdio>

namespace {
host::Rect PortraitFrame(host::Rect frame) {
  float shortSide = std::min(frame.width, frame.height), longSide = std::max(frame.width, frame.height);
  return {frame.x, frame.y, shortSide, longSide};
}
}  // namespace

GameView::GameView(host::Rect frame) : host::View(PortraitFrame(frame), "GameView") {
  float scale = host::Screen_Scale();
  auto longSide = static_cast<float>(static_cast<int>(std::max(frame.width, frame.height)));
  auto shortSide = static_cast<float>(static_cast<int>(std::min(frame.width, frame.height)));
  backingWidth = scale * longSide;
  backingHeight = scale * shortSide;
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
  // The game is laid out in portrait: the shorter side is the screen's width.
  const PlatGameDoor& game = Plat_GameDoor();
  if (game.setScreenSize) game.setScreenSize(static_cast<int32_t>(backingHeight), static_cast<int32_t>(backingWidth));
  if (game.frame) game.frame();
  int interval = 1;
  if (tvSettings.fixedInterval == 0 && tvSettings.frameInterval > 1.0f)
    interval = static_cast<int>(tvSettings.frameInterval);
  if (displayLink) displayLink->SetFrameInterval(interval);
}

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
