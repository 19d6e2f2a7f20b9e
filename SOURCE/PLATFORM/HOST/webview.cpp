/*
 * Plays navigations without loading: the delegate may refuse one, otherwise the address and
 * loading flag are set before it hears of the start, and the end is reported later by a separate
 * call.
 */
#include "HOST/webview.h"

#include "HOST/recorder.h"

namespace host {
namespace {
bool g_networkActivity = false;
}

bool WebView::LoadUrl(const std::string& url) { return Navigate(url, NavigationKind::Other); }

bool WebView::Navigate(const std::string& url, NavigationKind kind) {
  if (delegate && !delegate->shouldStartLoad(*this, url, kind)) {
    Record("WebView.refused(" + url + ")");
    return false;
  }
  Record("WebView.load(" + url + ")");
  currentUrl = url;
  loading = true;
  if (delegate) delegate->didStartLoad(*this);
  return true;
}

void WebView::FinishLoad() {
  // The end is reported once per load, and not after a stop, which clears the flag without telling
  // the delegate.
  if (!loading) return;
  loading = false;
  if (delegate) delegate->didFinishLoad(*this);
}

void WebView::StopLoading() { loading = false; }

void NetworkActivity_Set(bool visible) { g_networkActivity = visible; }
bool NetworkActivity_Visible() { return g_networkActivity; }

}  // namespace host
