#include "HOST/screen.h"

#include "HOST/device.h"
#include "HOST/settings.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace host {

bool Screen_Exists() {
  return Settings_GetFloat("screen.width_points", 0) > 0 && Settings_GetFloat("screen.height_points", 0) > 0;
}

Rect Screen_Bounds() {
  if (!Screen_Exists()) return {};
  const auto a = static_cast<float>(Settings_GetFloat("screen.width_points", 0));
  const auto b = static_cast<float>(Settings_GetFloat("screen.height_points", 0));
  // The bounds follow the interface: a portrait device shows the long side down, a
  // landscape one across; face up or down (or unknown) keeps the sides as given.
  const int orientation = Device_Orientation();
  if (orientation == 1 || orientation == 2) return {0, 0, std::min(a, b), std::max(a, b)};
  if (orientation == 3 || orientation == 4) return {0, 0, std::max(a, b), std::min(a, b)};
  return {0, 0, a, b};
}

float Screen_Scale() {
  double scale = Settings_GetFloat("screen.scale", 1);
  return scale > 0 ? static_cast<float>(scale) : 1.0f;
}

Insets Screen_SafeArea() {
  Insets in;
  std::string text = Settings_Get("screen.safe_area", "0 0 0 0");
  if (sscanf(text.c_str(), "%f %f %f %f", &in.left, &in.top, &in.bottom, &in.right) != 4) return {};
  return in;
}

}  // namespace host
