#pragma once
#include <array>
#include <cstdint>
#include <string>

// Web-page overlays: the queue of web images waiting for the engine's download worker.

// One image waiting for (or in) its download.
struct ImageDownloadRecord {
  int32_t state = 0;             // 0 free, 1 waiting, 2 downloading
  void* imageView = nullptr;     // the overlay's image view to fill
  std::string url;
  std::string fileName;          // in Documents
  int32_t triesLeft = 0;
};

constexpr int32_t kImageDownloadRecords = 10;
using ImageDownloadQueue = std::array<ImageDownloadRecord, kImageDownloadRecords>;

extern ImageDownloadQueue imageDownloadQueue;

// Every record becomes free; the application delegate calls it at launch.
void ClearImageDownloads();
