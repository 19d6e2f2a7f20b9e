#include "HOST/screen.h"

#include "HOST/settings.h"

#include <cstdio>
#include <string>

namespace host {

bool Screen_Exists() {
  return Settings_GetFloat("screen.width_points", 0) > 0 && Settings_GetFloat("screen.height_points", 0) > 0;
}

Rect Screen_Bounds() {
  if (!Screen_Exists()) return {};
  return {0, 0, static_cast<float>(Settings_GetFloat("screen.width_points", 0)),
          static_cast<float>(Settings_GetFloat("screen.height_points", 0))};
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
