#pragma once
#include "HOST/screen.h"

#include <string>
#include <vector>

// Views and the window: a frame, subviews drawn back to front, layout, and touches.
// Views do not own their subviews; a view that goes away leaves its parent.
namespace host {

struct Touch {
  float x = 0, y = 0;  // points, in the window
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class View {
 public:
  explicit View(Rect frame, std::string name = "View");
  virtual ~View();
  View(const View&) = delete;
  View& operator=(const View&) = delete;

  Rect Frame() const { return frame_; }
  // A new size lays the view out again.
  void SetFrame(Rect frame);
  void AddSubview(View* view);
  void RemoveFromSuperview();
  const std::vector<View*>& Subviews() const { return subviews_; }
  View* Superview() const { return superview_; }
  const std::string& Name() const { return name_; }

  // Lays out the subviews; overrides call this as their base-class step.
  virtual void LayoutSubviews();
  // Views that take touches get them; the others let them through.
  virtual bool TakesTouches() const { return false; }
  virtual void TouchesBegan(const std::vector<Touch>&) {}
  virtual void TouchesMoved(const std::vector<Touch>&) {}
  virtual void TouchesEnded(const std::vector<Touch>&) {}
  virtual void TouchesCancelled(const std::vector<Touch>&) {}

  int autoresizingMask = 0;
  bool multipleTouchEnabled = false;
  float contentScaleFactor = 1;

 private:
  Rect frame_;
  std::string name_;
  View* superview_ = nullptr;
  std::vector<View*> subviews_;
};

class Window : public View {
 public:
  explicit Window(Rect frame);
  ~Window() override;
  void SetRootView(View* view);  // the root view controller's view
  // Becomes the key window and lays out every view in it.
  void MakeKeyAndVisible();
  // The topmost view that takes touches, or null.
  View* TouchTarget() const;
};

Window* KeyWindow();

}  // namespace host
