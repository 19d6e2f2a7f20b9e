#pragma once

// The main screen as settings describe it: bounds in points, scale, safe-area insets.
namespace host {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
};

struct Insets {
  float left = 0, top = 0, bottom = 0, right = 0;
};

bool Screen_Exists();  // false when the settings give no positive size
// Points as shown: the long side across in a landscape orientation, down in a portrait
// one; all zero without a screen.
Rect Screen_Bounds();
float Screen_Scale();  // 1 when the settings give no positive scale
Insets Screen_SafeArea();

}  // namespace host
