/*
 * Shows web pages and web pictures as overlays above the root view and reports taps and trigger
 * links to the game by slot number. The forwarders at the end create a controller, put it in the
 * slot table and pass later moves, flags and closing on to it; a controller deletes itself in
 * close(). Picture links bypass the web view: they enter a shared queue, which Plat_UpdateWebPages
 * advances one download at a time until the decoded picture lands in the overlay's image view. The
 * queue and the table hold raw pointers, so close() clears both before the object goes.
 */
#include "WebViewController.h"
#include "PlatGameDoor.h"

#include "HOST/bundle.h"
#include "HOST/paths.h"
#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "engine/plat.h"
#include "TovrinAppDelegate.h"
#include "ViewController.h"
#include "engine/log.h"
#include "engine/net.h"

#include <openssl/evp.h>
#include <strings.h>

#include <cmath>
#include <cstring>

PlatformObjectTable platformObjects;
ImageDownloadQueue imageDownloadQueue;

namespace {

// Retries left after the first attempt, so a picture that never decodes is given up at its fifth
// failure.
constexpr int kImageDownloadTries = 4;
constexpr const char* kZoomTrigger = "ZudazuRudZoomTrigger";

// An empty part counts as not found, although strcasestr finds an empty string in any text.
// Without that test an empty blocked-host setting would refuse every link.
bool WebContainsNoCase(const std::string& text, const std::string& part) {
  return !part.empty() && strcasestr(text.c_str(), part.c_str()) != nullptr;
}

host::View* WebRootView() {
  ViewController* root = Plat_RootViewController();
  return root ? &root->view : nullptr;
}

// A bundle image into a view; false when the bundle has none or it is no picture (logged).
bool WebShowBundleImage(host::ImageView& view, const char* name, const char* type) {
  const std::string path = host::Bundle_ResourcePath(name, type);
  if (path.empty()) return false;
  std::string error;
  if (view.LoadFile(path, &error)) return true;
  tvLog_Printf("bundle image %s.%s: %s", name, type, error.c_str());
  return false;
}

// The close button's frame the game set; without a game the button has no size.
std::array<float, 4> WebCloseFrame() {
  std::array<float, 4> frame{};
  if (auto closeFrame = Plat_GameDoor().webCloseFrame) closeFrame(frame.data());
  return frame;
}

}  // namespace

void WebImageView::TouchesBegan(const std::vector<host::Touch>&) { platformObjects.webTouched = 1; }
void WebImageView::TouchesEnded(const std::vector<host::Touch>&) {
  // The touch's start only raises the flag; the tap counts when the touch ends.
  if (owner_) owner_->webImageTapped();
}
void WebTouchView::TouchesBegan(const std::vector<host::Touch>&) { platformObjects.webTouched = 1; }

bool WebPage_IsImageUrl(const std::string& url) {
  return (WebContainsNoCase(url, ".jpg") || WebContainsNoCase(url, ".png")) && url.find('?') == std::string::npos;
}

std::string WebPage_ImageFileName(const std::string& url) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(url.data(), url.size(), digest, &length, EVP_sha256(), nullptr);
  static constexpr char kHex[] = "0123456789abcdef";
  // The prefix has 15 characters and the 32 digest bytes give 64 more, so each name is 79
  // characters long.
  std::string name = "ZudazuRudImage_";
  for (unsigned int i = 0; i < length; i++) {
    // High half first: the byte 0xA7 becomes "a7".
    name += kHex[digest[i] >> 4];
    name += kHex[digest[i] & 15];
  }
  return name;
}

int WebPage_ZoomTrigger(const std::string& url) {
  if (!WebContainsNoCase(url, kZoomTrigger)) return 0;
  // The numbered forms are tried before the plain one because each contains it. A link with
  // "ZudazuRudZoomTrigger3" gives 3, while one ending in 7 matches no number and falls through to
  // 1. When several are present the lowest number wins.
  for (int n = 2; n <= 5; n++)
    if (WebContainsNoCase(url, kZoomTrigger + std::to_string(n))) return n;
  return 1;
}

// This body runs before the members are destroyed. Loading stops and the delegate is cleared
// first, so the web view cannot call back into a half-destroyed controller.
WebViewController::~WebViewController() {
  if (webView) {
    webView->StopLoading();
    webView->delegate = nullptr;
    webView->RemoveFromSuperview();
  }
}

void WebViewController::showPage(const std::string& link) {
  url = link;
  host::View* root = WebRootView();
  // Without a root view the page gets an empty rectangle and is attached to nothing, but it still
  // loads.
  host::Rect bounds = root ? root->Frame() : host::Rect{};
  mainView = std::make_unique<host::View>(host::Rect{0, 0, bounds.width, bounds.height}, "WebPageRoot");
  // This button calls close() directly, unlike the one in showPageSized, which goes through
  // cancel() and leaves the decision to the game.
  cancelButton = std::make_unique<host::Button>(host::Rect{20, 2, 80, 34}, "Close", host::ControlEvent::TouchDown,
                                               [this] { close(); });
  cancelButton->title = "Close";
  cancelButtonVisible = true;
  webView = std::make_unique<host::WebView>(host::Rect{0, 40, bounds.width, bounds.height});
  webView->delegate = this;
  mainView->AddSubview(webView.get());
  // Added after the web view, so the button lies above it.
  mainView->AddSubview(cancelButton.get());
  if (root) root->AddSubview(mainView.get());
  webView->LoadUrl(url);
}

// Builds either a picture overlay or a page overlay, never both, so the other methods test
// webImageView, webView and spinnerImageView before use. The coordinates are corners, not sizes:
// x1 = 20 and x2 = 320 give a width of 300.
void WebViewController::showPageSized(const std::string& link, int x1, int y1, int x2, int y2) {
  url = link;
  x1Real = x1, y1Real = y1, x2Real = x2, y2Real = y2;
  float w = static_cast<float>(x2 - x1), h = static_cast<float>(y2 - y1);
  const std::array<float, 4> closeFrame = WebCloseFrame();
  // Relative to the button that holds the image, hence the zero origin; the button's own frame
  // below is offset by x1 and y1 because it is attached to the root view, not to mainView.
  cancelRect = {0, 0, closeFrame[2], closeFrame[3]};
  cancelButton = std::make_unique<host::Button>(
      host::Rect{x1 + closeFrame[0], y1 + closeFrame[1], closeFrame[2], closeFrame[3]},
      "WebViewClose", host::ControlEvent::TouchUpInside, [this] { cancel(); });
  cancelImageView = std::make_unique<host::ImageView>(cancelRect, "WebViewCloseImage");
  cancelImageView->contentMode = host::ContentMode::AspectFill;
  if (host::Bundle_ResourcePath("WebViewClose", "png").empty())
    tvLog_Printf("ZudazuRud file WebViewClose.png missing from resources");
  else
    WebShowBundleImage(*cancelImageView, "WebViewClose", "png");
  cancelButton->AddSubview(cancelImageView.get());
  // The button exists but has no superview yet; setFlags attaches it once the game sets bit 8.
  cancelButtonVisible = false;
  mainView = std::make_unique<WebTouchView>(host::Rect{float(x1), float(y1), w, h});
  if (WebPage_IsImageUrl(url)) {
    webImageView = std::make_unique<WebImageView>(host::Rect{0, 0, w, h}, this);
    if (host::Bundle_ResourcePath("WebImageTemp", "png").empty())
      tvLog_Printf("ZudazuRud file WebImageTemp.png missing from resources");
    else
      WebShowBundleImage(*webImageView, "WebImageTemp", "png");
    mainView->AddSubview(webImageView.get());
    // The placeholder stays until the queue fills the view. The queue keeps this raw pointer,
    // which close() must clear.
    QueueImageDownload(webImageView.get(), url);
  } else {
    webView = std::make_unique<host::WebView>(host::Rect{0, 0, w, h});
    webView->delegate = this;
    webView->scalesPageToFit = true;
    webView->scrollEnabled = false;
    mainView->AddSubview(webView.get());
    // Centres the 64-point spinner: a width of 300 gives 150 - 32 = 118, so it spans 118 to 182.
    spinnerImageView = std::make_unique<host::ImageView>(
        host::Rect{float(int(w) / 2 - 32), float(int(h) / 2 - 32), 64, 64}, "network_spinner");
    spinnerImageView->contentMode = host::ContentMode::AspectFill;
    WebShowBundleImage(*spinnerImageView, "network_spinner", "png");  // none: the spinner stays empty
    mainView->AddSubview(spinnerImageView.get());
    webView->LoadUrl(url);
  }
  if (host::View* root = WebRootView()) root->AddSubview(mainView.get());
}

void WebViewController::movePageSized(int x1, int y1, int x2, int y2) {
  // An unchanged rectangle costs nothing, so the game may send its position repeatedly.
  if (x1 == x1Real && y1 == y1Real && x2 == x2Real && y2 == y2Real) return;
  x1Real = x1, y1Real = y1, x2Real = x2, y2Real = y2;
  float w = static_cast<float>(x2 - x1), h = static_cast<float>(y2 - y1);
  if (mainView) mainView->SetFrame({float(x1), float(y1), w, h});
  const std::array<float, 4> closeFrame = WebCloseFrame();
  // The button is placed in the root view's coordinates and does not follow mainView, so it is
  // moved separately.
  if (cancelButton) cancelButton->SetFrame({x1 + closeFrame[0], y1 + closeFrame[1], closeFrame[2], closeFrame[3]});
  if (webImageView) webImageView->SetFrame({0, 0, w, h});
}

// Applies the game's flag bits: 1 scales the page to fit, 2 stops scrolling, 4 stops touches, 8
// shows the close button and 32 stops multi-touch. Flags of 9 therefore show the button and scale
// the page while scrolling and touches stay on. Each call also turns the spinner, so it moves only
// as often as this is called.
void WebViewController::setFlags(int flags) {
  // Each overlay keeps its own clock: a shared one would give the second overlay of a
  // frame no time and its spinner would stand still.
  int64_t now = Plat_GetTimeMicroseconds();
  // The first call has no earlier time to measure from and counts as zero seconds.
  float elapsed = spinnerClock ? static_cast<float>(now - spinnerClock) * 1e-6f : 0.f;
  spinnerClock = now;
  // The spinner makes 4/3 turns a second, one turn in 0.75 s; a frame of 1/60 s adds 8 degrees.
  // The fmod keeps the angle below a full turn, so the float does not lose precision as time
  // passes.
  spinnerTheta = std::fmod(spinnerTheta + elapsed * (4.f / 3.f) * 2.f * static_cast<float>(M_PI), 2.f * float(M_PI));
  if (spinnerImageView) spinnerImageView->rotation = spinnerTheta;
  if (flags & 8) {
    // The visible flag makes this act only on a change, so the button is not attached and recorded
    // again every frame.
    if (!cancelButtonVisible && cancelButton) {
      if (host::View* root = WebRootView()) root->AddSubview(cancelButton.get());
      host::Record("WebPage.showClose(" + url + ")");
      cancelButtonVisible = true;
    }
  } else if (cancelButtonVisible && cancelButton) {
    cancelButton->RemoveFromSuperview();
    cancelButtonVisible = false;
  }
  if (webView) {
    webView->userInteraction = !(flags & 4);
    webView->scrollEnabled = !(flags & 2);
    webView->scalesPageToFit = (flags & 1) != 0;
    webView->multipleTouchEnabled = !(flags & 32);
  }
}

int WebViewController::slot() const {
  for (int i = 0; i < kPlatWebSlots; i++)
    if (platformObjects.webPages[i] == this) return i;
  return -1;
}

// Ends the overlay's life. Nothing may touch the controller after this returns, and it must have
// been created with new.
void WebViewController::close() {
  host::NetworkActivity_Set(false);
  // Only the pointer is cleared, not the record: a download may still be running, and
  // UpdateImageDownloads frees the record when it next reaches it.
  for (auto& record : imageDownloadQueue)
    if (webImageView && record.imageView == webImageView.get()) record.imageView = nullptr;
  for (WebViewController*& entry : platformObjects.webPages)
    if (entry == this) entry = nullptr;
  delete this;
}

// In a slot this only reports value 1, and the overlay stays until the game calls
// Plat_CloseWebPage. Outside any slot nobody would answer, so it closes itself.
void WebViewController::cancel() {
  int n = slot();
  if (n >= 0)
    Plat_SetWebPageEvent(n, 1);
  else
    close();
}

void WebViewController::webImageTapped() { cancel(); }

// False means the web view must not follow the link, either because its host is blocked or because
// the link was a command that has been carried out here.
bool WebViewController::allowURL(const std::string& link) {
  if (WebContainsNoCase(link, host::Settings_Get("web.blocked_host"))) return false;
  int trigger = WebPage_ZoomTrigger(link);
  int n = slot();
  // A trigger needs a slot to report to; without one the link goes on to the remaining checks.
  if (trigger && n >= 0) {
    Plat_SetWebPageEvent(n, trigger);
    return false;
  }
  if (WebContainsNoCase(link, host::Settings_Get("web.support_trigger"))) {
    Plat_ShowHelpFaqs("", "", 0, 0, 0, 0);
    return false;
  }
  return true;
}

// The blocked host is refused whatever brought the page there; the triggers belong to
// links the player clicked.
bool WebViewController::shouldStartLoad(host::WebView&, const std::string& link, host::NavigationKind kind) {
  if (kind == host::NavigationKind::LinkClicked) return allowURL(link);
  return !WebContainsNoCase(link, host::Settings_Get("web.blocked_host"));
}

void WebViewController::didStartLoad(host::WebView&) { host::NetworkActivity_Set(true); }

void WebViewController::didFinishLoad(host::WebView&) {
  host::NetworkActivity_Set(false);
  // The spinner covers the first load only; later pages in the same overlay load without one.
  if (spinnerImageView) spinnerImageView.reset();
}

// ---- Image downloads ----

void ClearImageDownloads() { imageDownloadQueue.fill(ImageDownloadRecord{}); }

// Takes the first free record and does not look for duplicates. Two overlays with the same link
// share one file name, so the second normally finds the file on disk and skips the download.
void QueueImageDownload(WebImageView* imageView, const std::string& link) {
  for (ImageDownloadRecord& record : imageDownloadQueue) {
    if (record.state != 0) continue;
    record = {1, imageView, link, WebPage_ImageFileName(link), kImageDownloadTries};
    return;
  }
  tvLog_Printf("web image not queued, ten are waiting: %s", link.c_str());
}

namespace {
// Ends a record whose file should now be in Documents, whether just downloaded or left from an
// earlier run. It either frees the record or puts it back to waiting for another try.
void FinishImageRecord(ImageDownloadRecord& record) {
  if (!record.imageView) {
    record = {};
    return;
  }
  std::string path = host::Paths_Documents() + "/" + record.fileName;
  host::Picture picture;
  std::string error;
  if (host::Picture_DecodeFile(path, &picture, &error) && picture.width > 0) {
    record.imageView->picture = std::move(picture);
    record.imageView->pictureName = record.fileName;
    record = {};
    return;
  }
  tvLog_Printf("web image %s: %s", record.fileName.c_str(), error.c_str());
  // The bad file must go before the retry: UpdateImageDownloads skips the download for a name that
  // exists and would decode the same bytes again.
  Plat_FileDelete(record.fileName.c_str());
  if (record.triesLeft > 0) {
    record.triesLeft--;
    record.state = 1;
  } else {
    record = {};
  }
}
}  // namespace

// Does at most one piece of work per call. The status query takes no name, so only one record may
// be in state 2 at a time.
void UpdateImageDownloads() {
  for (ImageDownloadRecord& record : imageDownloadQueue) {
    if (record.state != 2) continue;
    int32_t status = tvNet_GetDownloadStatus();
    if (status == kDownloadDone) {
      FinishImageRecord(record);
    } else if (status == kDownloadFailed) {
      // The worker retries by itself; a record whose overlay went needs nothing more.
      if (!record.imageView) record = {};
    }
    // Returns even when the download has just ended, so the next one starts on a later call.
    return;
  }
  for (ImageDownloadRecord& record : imageDownloadQueue) {
    if (record.state != 1) continue;
    if (!record.imageView) {
      // Its overlay closed while it waited; freeing it costs no download, so the search goes on.
      record = {};
      continue;
    }
    if (!Plat_FileExists(record.fileName.c_str())) {
      record.state = 2;
      tvNet_RequestDownload(record.url.c_str(), record.fileName.c_str());
      return;
    }
    FinishImageRecord(record);
    return;
  }
}

// ---- Forwarders ----

namespace {
bool WebSlotOk(int slot) { return slot >= 0 && slot < kPlatWebSlots; }
}  // namespace

void Plat_OpenWebPageSized(int slot, const char* link, float x1, float y1, float x2, float y2) {
  if (!WebSlotOk(slot) || !link || platformObjects.webPages[slot]) return;
  auto* controller = new WebViewController();
  // Stored before the page is shown, so a delegate call made during loading already finds its
  // slot.
  platformObjects.webPages[slot] = controller;
  // The casts drop the fraction: 10.9 becomes 10.
  controller->showPageSized(link, int(x1), int(y1), int(x2), int(y2));
}

void Plat_MoveWebPage(int slot, float x1, float y1, float x2, float y2) {
  if (WebSlotOk(slot) && platformObjects.webPages[slot])
    platformObjects.webPages[slot]->movePageSized(int(x1), int(y1), int(x2), int(y2));
}

void Plat_SetWebPageFlags(int slot, int flags) {
  if (WebSlotOk(slot) && platformObjects.webPages[slot]) platformObjects.webPages[slot]->setFlags(flags);
}

void Plat_CloseWebPage(int slot) {
  // The slot is emptied inside close(), so nothing is written to it here.
  if (WebSlotOk(slot) && platformObjects.webPages[slot]) platformObjects.webPages[slot]->close();
}

void Plat_SetWebPageEvent(int slot, int value) {
  if (!WebSlotOk(slot)) return;
  // Without a game callback the event is dropped.
  if (auto setEvent = Plat_GameDoor().webSetEvent) setEvent(slot, value);
}

void Plat_UpdateWebPages() { UpdateImageDownloads(); }

// The full-screen page for a link the game opens itself.
void WebPage_OpenFullScreen(const char* link) {
  if (platformObjects.webPages[0]) return;
  auto* controller = new WebViewController();
  platformObjects.webPages[0] = controller;
  controller->showPage(link);
}
