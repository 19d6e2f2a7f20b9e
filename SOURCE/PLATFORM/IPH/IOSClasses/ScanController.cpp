/*
 * Runs one camera scan at a time and hands its result to the game through a shared text buffer.
 * Scan_Open scales the rectangle, builds a ScanController and starts its session; the camera's
 * callbacks then store an accepted code in g_scanResult or pass frames on through the game door.
 * Scan_Read copies the text out, and g_scanMutex guards both the text and its flag. The Plat_
 * functions wrap this for the engine and open or close the camera texture alongside.
 */
#include "ScanController.h"

#include "engine/plat.h"
#include "PlatGameDoor.h"
#include "TovrinAppDelegate.h"
#include "ViewController.h"
#include "engine/settings.h"
#include "engine/log.h"
#include "engine/mem.h"

#include <cstring>

namespace {
std::unique_ptr<ScanController> g_scanner;
host::Rect g_scanRect;
int g_scanCameraFeed = 0;

// The text and its flag change together: the game must never see the flag with half a text.
std::mutex g_scanMutex;
char g_scanResult[kScanResultBytes];
int g_scanResultFlag = 0;

constexpr const char* kScanCodeTypes[] = {
    "org.gs1.UPC-E",   "org.iso.Code39", "org.iso.Code39Mod43", "org.gs1.EAN-13",   "org.gs1.EAN-8",
    "com.intermec.Code93", "org.iso.Code128", "org.iso.PDF417", "org.iso.QRCode", "org.iso.Aztec",
};

host::View* ScanRootView() {
  ViewController* root = Plat_RootViewController();
  return root ? &root->view : nullptr;
}
}  // namespace

bool Scan_IsCodeType(const std::string& type) {
  for (const char* t : kScanCodeTypes)
    if (type == t) return true;
  return false;
}

ScanController::ScanController(host::Rect frame) : view(std::make_unique<host::View>(frame, "ScanView")) {}

// The root view was given raw pointers, so both views leave it here, before the members free them.
// The session is stopped first, while its delegate, this object, is still whole.
ScanController::~ScanController() {
  if (captureSession) captureSession->StopRunning();
  if (view) view->RemoveFromSuperview();
  if (previewView) previewView->RemoveFromSuperview();
}

void ScanController::viewDidAppear() {
  setupScanningSession();
  if (captureSession) captureSession->StartRunning();
}

// The session moves into captureSession only once its input is accepted. On failure the member
// stays null, no preview is made, and viewDidAppear starts nothing.
void ScanController::setupScanningSession() {
  auto session = std::make_unique<host::Camera::Session>();
  std::string error;
  if (!session->AddInput(&error)) {
    tvLog_Printf("Error Getting Camera Input,%s", error.c_str());
    return;
  }
  session->SetMetadataDelegate(this);
  if (g_scanCameraFeed) session->SetVideoDelegate(this);
  captureSession = std::move(session);
  previewView = std::make_unique<host::View>(g_scanRect, "ScanPreview");
  if (!g_scanCameraFeed)
    if (host::View* root = ScanRootView()) root->AddSubview(previewView.get());
}

void ScanController::didOutputMetadataObjects(const std::vector<host::Camera::MetadataObject>& objects) {
  for (const auto& object : objects) {
    if (!Scan_IsCodeType(object.type)) continue;
    std::lock_guard<std::mutex> lock(g_scanMutex);
    // The terminator needs a byte, so the longest accepted code is 1023 bytes. A longer one ends
    // the batch and leaves the earlier result as it was.
    if (object.value.size() >= kScanResultBytes) {
      tvLog_Printf("scanned code of %zu bytes ignored", object.value.size());
      return;
    }
    memcpy(g_scanResult, object.value.data(), object.value.size());
    g_scanResult[object.value.size()] = 0;
    g_scanResultFlag = 1;
    return;
  }
}

void ScanController::didOutputFrame(const uint8_t* rgba, int width, int height) {
  if (!rgba || width <= 0 || height <= 0 || width > 1024 || height > 1024) return;
  // The renderer keeps the latest frame and writes it into the camera texture each frame.
  if (auto post = Plat_GameDoor().postCameraFrame) post(rgba, width, height);
}

// Callers pass pixels and the views use points: with 750 pixels across 375 points, x1 = 100 and x2
// = 300 give x = 50 and width 100. An unknown pixel size leaves the scale at 1.
void Scan_Open(float x1, float y1, float x2, float y2) {
  Scan_Close();
  float sx = tvAppState.pixelWidth > 0 ? tvAppState.pointWidth / tvAppState.pixelWidth : 1;
  float sy = tvAppState.pixelHeight > 0 ? tvAppState.pointHeight / tvAppState.pixelHeight : 1;
  g_scanRect = {x1 * sx, y1 * sy, (x2 - x1) * sx, (y2 - y1) * sy};
  {
    std::lock_guard<std::mutex> lock(g_scanMutex);
    g_scanResultFlag = 0;
  }
  g_scanner = std::make_unique<ScanController>(g_scanRect);
  if (host::View* root = ScanRootView()) root->AddSubview(g_scanner->view.get());
  g_scanner->viewDidAppear();
}

void Scan_Close() { g_scanner.reset(); }

int Scan_Read(char* buffer, size_t size) {
  std::lock_guard<std::mutex> lock(g_scanMutex);
  if (!g_scanResultFlag || !buffer || size == 0) return 0;
  // Text that doesn't fit is cut to size - 1 bytes, so an 8-byte buffer gets at most 7 and the
  // terminator. The flag stays set, so a later read finds the result again.
  size_t n = strnlen(g_scanResult, std::min(size - 1, kScanResultBytes - 1));
  memcpy(buffer, g_scanResult, n);
  buffer[n] = 0;
  return 1;
}

void Scan_ForgetResult() {
  std::lock_guard<std::mutex> lock(g_scanMutex);
  g_scanResult[0] = 0;
}

ScanController* Scan_Controller() { return g_scanner.get(); }

void Plat_OpenQrScanner(int, float x1, float y1, float x2, float y2, int, int, int cameraFeed) {
  // Set before Scan_Open, because setupScanningSession reads it to choose between frame delivery
  // and the on-screen preview.
  g_scanCameraFeed = cameraFeed;
  Scan_Open(x1, y1, x2, y2);
  if (auto open = Plat_GameDoor().openCameraTexture) open();
}

void Plat_CloseQrScanner(int) {
  Scan_Close();
  if (auto close = Plat_GameDoor().closeCameraTexture) close();
}

int Plat_GetScanResult(int, char* buffer, size_t size) {
  if (size == 0) {
    Scan_ForgetResult();
    return 0;
  }
  return Scan_Read(buffer, size);
}

int Plat_GetCameraPermission() {
  switch (host::Camera::AuthorizationStatus()) {
    case 0: return 0;
    case 3: return 1;
    default: return 2;
  }
}
