#pragma once
#include "HOST/view.h"

#include <string>

// Web view stand-in: it loads nothing; tests play navigations of each kind and the end
// of a load, and the delegate decides as the system's would.
namespace host {

enum class NavigationKind { LinkClicked = 0, FormSubmitted = 1, BackForward = 2, Reload = 3, FormResubmitted = 4, Other = 5 };

class WebView : public View {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual bool shouldStartLoad(WebView& view, const std::string& url, NavigationKind kind) = 0;
    virtual void didStartLoad(WebView&) {}
    virtual void didFinishLoad(WebView&) {}
  };

  explicit WebView(Rect frame) : View(frame, "WebView") {}
  bool TakesTouches() const override { return userInteraction; }

  // The app's own load (kind Other); false when the delegate refused it.
  bool LoadUrl(const std::string& url);
  // A navigation inside the page; true when it went ahead.
  bool Navigate(const std::string& url, NavigationKind kind);
  void FinishLoad();
  void StopLoading();

  Delegate* delegate = nullptr;
  std::string currentUrl;
  bool loading = false;
  bool scalesPageToFit = false;
  bool scrollEnabled = true;
  bool userInteraction = true;
};

// The status bar's network activity indicator.
void NetworkActivity_Set(bool visible);
bool NetworkActivity_Visible();

}  // namespace host
