// Profile pictures for the picture loader: fetched over https, decoded and scaled.
#include "HOST/bundle.h"
#include "HOST/http.h"
#include "HOST/image.h"
#include "HOST/imagedecode.h"
#include "HOST/settings.h"
#include "IPH/IOSClasses/FacebookFuncs.h"
#include "IPH/IOSClasses/PlatGameDoor.h"
#include "engine/plat.h"
#include "engine/log.h"
#include "engine/mem.h"

#include <strings.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kPictureTimeoutMs = 15000;
// A 128 x 128 picture needs far less; a larger body is refused before it is all read.
constexpr size_t kPictureMaxBytes = 2u << 20;

// Scales an image into the destination, premultiplying its alpha as the drawing would.
// Without the scaler the destination stays as it is.
void PictureDraw(const uint8_t* rgba, int w, int h, uint8_t* dst, int dw, int dh) {
  if (auto resize = Plat_GameDoor().resizeImage) resize(rgba, dst, w, h, dw, dh);
  for (size_t i = 0; i < static_cast<size_t>(dw) * dh; ++i) {
    uint8_t* p = dst + i * 4;
    if (p[3] == 255) continue;
    for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(p[c] * p[3] / 255);
  }
}

bool PictureFetch(const std::string& url, uint8_t* dst, int dw, int dh) {
  host::HttpRequest request;
  request.url = url;
  request.timeoutMs = kPictureTimeoutMs;
  request.maxReplyBytes = kPictureMaxBytes;
  host::HttpResponse response;
  std::string description;
  const std::string shown = host::Http_LoggableUrl(url);
  const int code = host::Http_Send(request, &response, &description);
  if (code != 0 || response.status != 200 || response.body.empty()) {
    tvLog_Printf("Profile picture %s: %s (%d, status %d)", shown.c_str(), code ? description.c_str() : "no picture",
                 code, response.status);
    return false;
  }
  if (response.body.size() > UINT32_MAX) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(response.body.data());
  const size_t size = response.body.size();
  // JPEG is the platform decoder's (libjpeg); the engine's texture decoder reads the rest.
  if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
    host::Picture picture;
    std::string error;
    if (!host::Picture_Decode({bytes, size}, &picture, &error)) {
      tvLog_Printf("Profile picture %s: %s", shown.c_str(), error.c_str());
      return false;
    }
    PictureDraw(picture.rgba.data(), picture.width, picture.height, dst, dw, dh);
    return true;
  }
  // Without the texture decoder other formats fail, as an undecodable picture does.
  const auto decode = Plat_GameDoor().decodeImage;
  int32_t width = 0, height = 0;
  uint8_t* pixels = nullptr;
  const bool ok = decode && decode(bytes, static_cast<uint32_t>(size), shown.c_str(), &width, &height, &pixels) != 0;
  if (ok) PictureDraw(pixels, width, height, dst, dw, dh);
  tvMem_Free(pixels);
  return ok;
}

void PictureDrawDefault(uint8_t* dst, int dw, int dh) {
  const std::string path = host::Bundle_ResourcePath("profilePicDefault", "png");
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  if (path.empty() || !host::Image_ReadPng(path, &w, &h, &rgba) || w <= 0 || h <= 0) return;
  PictureDraw(rgba.data(), w, h, dst, dw, dh);
}

}  // namespace

int FetchProfilePicturePixels(const char* idOrUrl, int width, int height, uint8_t* rgba) {
  if (!rgba || width <= 0 || height <= 0) return 0;
  memset(rgba, 0, static_cast<size_t>(width) * height * 4);
  std::string url;
  if (idOrUrl && strncasecmp(idOrUrl, "http", 4) == 0) {
    url = idOrUrl;
  } else if (idOrUrl && idOrUrl[0]) {
    const std::string graph = host::Settings_Get("social.graph_url");
    if (!graph.empty()) url = graph + "/" + FB_PercentEncodeSegment(idOrUrl) + "/picture?width=128&height=128";
  }
  // Pictures come over https only: a plain link could be swapped on the way.
  if (!url.empty() && strncasecmp(url.c_str(), "https://", 8) != 0) {
    tvLog_Printf("profile picture refused, not https: %s", host::Http_LoggableUrl(url).c_str());
    url.clear();
  }
  if (!url.empty() && PictureFetch(url, rgba, width, height)) return 1;
  memset(rgba, 0, static_cast<size_t>(width) * height * 4);
  PictureDrawDefault(rgba, width, height);
  return 0;
}
