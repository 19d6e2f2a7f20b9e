#pragma once
#include "HOST/camera.h"
#include "HOST/view.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

// The QR scanner: a capture session over a rectangle of the screen that reads the first
// machine-readable code of each batch, and with the camera feed on hands the frames to
// dynamic texture 35.
class ScanController : public host::Camera::Delegate {
 public:
  explicit ScanController(host::Rect frame);
  ~ScanController() override;
  void viewDidAppear();
  void setupScanningSession();
  void didOutputMetadataObjects(const std::vector<host::Camera::MetadataObject>& objects) override;
  void didOutputFrame(const uint8_t* rgba, int width, int height) override;

  std::unique_ptr<host::Camera::Session> captureSession;
  std::unique_ptr<host::View> view;
  std::unique_ptr<host::View> previewView;
};

constexpr size_t kScanResultBytes = 1024;

// Codes the scanner reads; anything else the camera reports is ignored.
bool Scan_IsCodeType(const std::string& type);
void Scan_Open(float x1, float y1, float x2, float y2);
void Scan_Close();
int Scan_Read(char* buffer, size_t size);
void Scan_ForgetResult();
ScanController* Scan_Controller();
