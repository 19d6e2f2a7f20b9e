#pragma once
#include "HOST/displaylink.h"
#include "HOST/view.h"

#include <memory>

// Drives the engine from the display link and feeds it touches.
class GameView : public host::View {
 public:
  explicit GameView(host::Rect frame);  // initWithFrame
  ~GameView() override;

  void startUpdate();
  void mainUpdateCAD();
  void stopUpdate() {}

  bool TakesTouches() const override { return true; }
  void TouchesBegan(const std::vector<host::Touch>& touches) override;
  void TouchesMoved(const std::vector<host::Touch>& touches) override;
  void TouchesEnded(const std::vector<host::Touch>& touches) override;
  void TouchesCancelled(const std::vector<host::Touch>& touches) override;

  float backingWidth = 0;   // pixels across the screen as shown
  float backingHeight = 0;  // pixels down it
  std::unique_ptr<host::DisplayLink> displayLink;

 private:
  void Forward(int phase, const std::vector<host::Touch>& touches);
};
