// Web and profile pictures: PNG and JPEG bytes decode to exactly width x height RGBA
// pixels within the side cap, or fail with a reason.
#include "HOST/imagedecode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  // An exactly sized copy, so a read past the bytes trips the address sanitizer.
  std::vector<uint8_t> bytes(data, data + size);
  host::Picture picture;
  std::string error;
  if (host::Picture_Decode(bytes, &picture, &error)) {
    if (picture.width <= 0 || picture.height <= 0 || picture.width > host::kPictureMaxSide ||
        picture.height > host::kPictureMaxSide)
      abort();
    if (picture.rgba.size() != static_cast<size_t>(picture.width) * picture.height * 4) abort();
  } else if (error.empty()) {
    abort();
  }
  return 0;
}
