#pragma once
#include "HOST/imagedecode.h"
#include "HOST/webview.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

// Web-page overlays: pages and web images over rectangles of the game's screens, the
// link filter, and the queue of web images waiting for the engine's download worker.

class WebViewController;

// A web image: the placeholder, then the downloaded picture; a tap for the overlay.
class WebImageView : public host::ImageView {
 public:
  explicit WebImageView(host::Rect frame, WebViewController* owner) : ImageView(frame, "WebImageView"), owner_(owner) {}
  bool TakesTouches() const override { return true; }
  void TouchesBegan(const std::vector<host::Touch>&) override;
  void TouchesEnded(const std::vector<host::Touch>&) override;

 private:
  WebViewController* owner_;
};

// The overlay's root view: a touch only raises the web-touched flag.
class WebTouchView : public host::View {
 public:
  explicit WebTouchView(host::Rect frame) : View(frame, "myUIView") {}
  bool TakesTouches() const override { return true; }
  void TouchesBegan(const std::vector<host::Touch>&) override;
};

class WebViewController : public host::WebView::Delegate {
 public:
  ~WebViewController() override;
  void showPage(const std::string& url);
  void showPageSized(const std::string& url, int x1, int y1, int x2, int y2);
  void movePageSized(int x1, int y1, int x2, int y2);
  void setFlags(int flags);
  // Removes the views, empties every slot that holds this controller and deletes it.
  void close();
  void cancel();
  void webImageTapped();
  bool allowURL(const std::string& url);
  int slot() const;  // -1 when in no slot

  bool shouldStartLoad(host::WebView& view, const std::string& url, host::NavigationKind kind) override;
  void didStartLoad(host::WebView& view) override;
  void didFinishLoad(host::WebView& view) override;

  std::unique_ptr<host::View> mainView;
  std::unique_ptr<host::WebView> webView;
  std::unique_ptr<WebImageView> webImageView;
  host::Rect cancelRect;
  std::unique_ptr<host::Button> cancelButton;
  std::unique_ptr<host::ImageView> cancelImageView;  // inside the button, at cancelRect
  bool cancelButtonVisible = false;
  std::unique_ptr<host::ImageView> spinnerImageView;
  float spinnerTheta = 0;
  int64_t spinnerClock = 0;  // engine clock of the last turn, microseconds
  int x1Real = 0, y1Real = 0, x2Real = 0, y2Real = 0;
  std::string url;
};

// One byte of touch flag, then the ten overlay slots (slot 0 is the full-screen page).
struct PlatformObjectTable {
  uint8_t webTouched = 0;
  WebViewController* webPages[10] = {};
};
extern PlatformObjectTable platformObjects;

// One image waiting for (or in) its download.
struct ImageDownloadRecord {
  int32_t state = 0;                    // 0 free, 1 waiting, 2 downloading
  WebImageView* imageView = nullptr;    // the overlay's image view to fill
  std::string url;
  std::string fileName;                 // in Documents
  int32_t triesLeft = 0;
};

constexpr int32_t kImageDownloadRecords = 10;
using ImageDownloadQueue = std::array<ImageDownloadRecord, kImageDownloadRecords>;

extern ImageDownloadQueue imageDownloadQueue;

// Every record becomes free; the application delegate calls it at launch.
void ClearImageDownloads();
void QueueImageDownload(WebImageView* imageView, const std::string& url);
void UpdateImageDownloads();

// A plain picture link: ".jpg" or ".png" anywhere (any case) and no query.
bool WebPage_IsImageUrl(const std::string& url);
// "ZudazuRudImage_" and the SHA-256 of the whole URL in hex: one file per link, and
// no path part of the link reaches the file name.
std::string WebPage_ImageFileName(const std::string& url);
// The value a clicked link reports to the slot's object: 2-5 for the numbered zoom
// triggers, 1 for the plain one, 0 when the link holds no trigger.
int WebPage_ZoomTrigger(const std::string& url);
