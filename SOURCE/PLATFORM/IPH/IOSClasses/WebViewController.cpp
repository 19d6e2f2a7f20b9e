#include "WebViewController.h"

ImageDownloadQueue imageDownloadQueue;

void ClearImageDownloads() { imageDownloadQueue.fill(ImageDownloadRecord{}); }
