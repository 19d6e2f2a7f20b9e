/*
 * Links views into a tree of plain pointers, where adding or removing a view updates the parent's
 * list and the child's parent pointer together. Layout runs from parent to children, while the
 * search for a touched view runs from the topmost subview down, summing frame origins on the way.
 * One process-wide pointer holds the key window: showing a window sets it, and destroying that
 * window clears it.
 */
#include "HOST/view.h"

#include "HOST/recorder.h"

#include <algorithm>
#include <functional>

namespace host {
namespace {
Window* g_keyWindow = nullptr;
}

View::View(Rect frame, std::string name) : frame_(frame), name_(std::move(name)) {}

View::~View() {
  RemoveFromSuperview();
  // Children are cut loose rather than deleted; without this, a child destroyed later would reach
  // into the list of a parent that is gone.
  for (View* child : subviews_) child->superview_ = nullptr;
}

void View::SetFrame(Rect frame) {
  bool resized = frame.width != frame_.width || frame.height != frame_.height;
  frame_ = frame;
  if (resized) LayoutSubviews();
}

void View::AddSubview(View* view) {
  if (!view || view == this) return;
  // Leaving the old parent first keeps a view in one list at a time. Adding a view again to the
  // same parent moves it to the front.
  view->RemoveFromSuperview();
  view->superview_ = this;
  subviews_.push_back(view);
}

void View::RemoveFromSuperview() {
  if (!superview_) return;
  auto& siblings = superview_->subviews_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  superview_ = nullptr;
}

void View::LayoutSubviews() {
  // The loop walks a copy, since an override of a child's layout may add or remove subviews here
  // and upset iterators.
  std::vector<View*> children = subviews_;
  for (View* child : children) child->LayoutSubviews();
}

bool ImageView::LoadFile(const std::string& path, std::string* error) {
  // Decoding goes to a local, so a failure leaves the old picture and name in place.
  Picture decoded;
  if (!Picture_DecodeFile(path, &decoded, error)) return false;
  picture = std::move(decoded);
  size_t slash = path.rfind('/');
  pictureName = slash == std::string::npos ? path : path.substr(slash + 1);
  return true;
}

void Button::TouchesBegan(const std::vector<Touch>&) {
  if (event_ == ControlEvent::TouchDown) Run();
}

void Button::Run() {
  // A copy runs: the action may delete this button.
  std::function<void()> action = action_;
  if (action) action();
}

void Button::TouchesEnded(const std::vector<Touch>& touches) {
  if (event_ != ControlEvent::TouchUpInside || touches.empty()) return;
  // Touches arrive in the button's own points (App_Touches takes the origins off).
  const Touch& t = touches.back();
  // The right and bottom edges are outside: a button 100 wide takes x from 0 up to, but not
  // including, 100.
  if (t.x >= 0 && t.y >= 0 && t.x < Frame().width && t.y < Frame().height) Run();
}

Window::Window(Rect frame) : View(frame, "Window") {}

Window::~Window() {
  if (g_keyWindow == this) g_keyWindow = nullptr;
}

void Window::SetRootView(View* view) {
  if (view) AddSubview(view);
}

void Window::MakeKeyAndVisible() {
  g_keyWindow = this;
  Record("Window.makeKeyAndVisible()");
  LayoutSubviews();
}

View* Window::TouchTarget(const Touch* at) const {
  // x, y: the window position of v's origin.
  std::function<View*(const View*, float, float)> find = [&](const View* v, float x, float y) -> View* {
    const auto& subs = v->Subviews();
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) {
      const Rect f = (*it)->Frame();
      // A view's own subviews lie above it.
      if (View* inner = find(*it, x + f.x, y + f.y)) return inner;
      // A subview at 10 inside a parent at 20 is tested from x = 30 in the window. A parent does
      // not clip the search: a subview reaching outside it can still be hit.
      const bool under = !at || (at->x >= x + f.x && at->y >= y + f.y && at->x < x + f.x + f.width &&
                                 at->y < y + f.y + f.height);
      if ((*it)->TakesTouches() && under) return *it;
    }
    return nullptr;
  };
  return find(this, 0, 0);
}

Window* KeyWindow() { return g_keyWindow; }

}  // namespace host
