#pragma once
#include "HOST/imagedecode.h"
#include "HOST/screen.h"

#include <functional>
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

enum class ContentMode { ScaleToFill, AspectFill };

// A view that shows a decoded picture (none: it stays empty), filling its frame as its
// mode says, turned about its centre by rotation radians.
class ImageView : public View {
 public:
  explicit ImageView(Rect frame, std::string name = "ImageView") : View(frame, std::move(name)) {}
  // Shows the picture file at path; false, with the view left as it was, when the file
  // is no picture (the reason in error).
  bool LoadFile(const std::string& path, std::string* error);
  Picture picture;
  std::string pictureName;  // the file shown, without its folder
  ContentMode contentMode = ContentMode::ScaleToFill;
  float rotation = 0;
};

enum class ControlEvent { TouchDown, TouchUpInside };

// A button: its action runs when a touch goes down on it, or when one that began on it
// is lifted inside it, as its event says.
class Button : public View {
 public:
  Button(Rect frame, std::string name, ControlEvent event, std::function<void()> action)
      : View(frame, std::move(name)), event_(event), action_(std::move(action)) {}
  bool TakesTouches() const override { return true; }
  void TouchesBegan(const std::vector<Touch>& touches) override;
  void TouchesEnded(const std::vector<Touch>& touches) override;
  std::string title;

 private:
  void Run();
  ControlEvent event_;
  std::function<void()> action_;
};

class Window : public View {
 public:
  explicit Window(Rect frame);
  ~Window() override;
  void SetRootView(View* view);  // the root view controller's view
  // Becomes the key window and lays out every view in it.
  void MakeKeyAndVisible();
  // The topmost view that takes touches and, when a point is given (window points), lies
  // under it; null when none does.
  View* TouchTarget(const Touch* at = nullptr) const;
};

Window* KeyWindow();

}  // namespace host
