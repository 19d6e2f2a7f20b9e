/*
 * Models the native alert as one shared state: presenting stores the spec and its answer, and a
 * press or a dismissal ends it.
 */
#include "HOST/alerts.h"

#include "HOST/recorder.h"

namespace host {
namespace {
bool g_showing = false;
AlertSpec g_current;
std::function<void(int)> g_onPress;
}  // namespace

void Alerts_Present(const AlertSpec& spec, std::function<void(int)> onPress) {
  std::string call = std::string(spec.legacy ? "AlertView" : "AlertController") + ".present(title=" + spec.title +
                     ", buttons=";
  for (size_t i = 0; i < spec.buttons.size(); ++i) call += (i ? "|" : "") + spec.buttons[i];
  Record(call + ")");
  // Presenting over a showing alert replaces it, and the earlier answer is dropped uncalled.
  g_current = spec;
  g_onPress = std::move(onPress);
  g_showing = true;
}

void Alerts_Dismiss(bool animated) {
  if (!g_showing) return;
  Record(std::string("Alert.dismiss(animated=") + (animated ? "YES" : "NO") + ")");
  g_showing = false;
  g_onPress = nullptr;
}

bool Alerts_Showing() { return g_showing; }
// g_current keeps the old spec after closing, so the flag decides what is returned.
AlertSpec Alerts_Current() { return g_showing ? g_current : AlertSpec{}; }

bool Alerts_Press(int index) {
  if (!g_showing || index < 0 || index >= static_cast<int>(g_current.buttons.size())) return false;
  // The alert closes before its answer runs, as the system does.
  auto onPress = std::move(g_onPress);
  g_showing = false;
  // Clearing comes before the call because the answer may present another alert, whose state would
  // otherwise be wiped.
  g_onPress = nullptr;
  if (onPress) onPress(index);
  return true;
}

}  // namespace host
