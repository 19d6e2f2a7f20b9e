/*
 * Remembers the last sheet presented and whether it is still open. ShareSheet_Present stores the
 * spec, and ShareSheet_Choose closes the sheet and asks the stored callback for the text. The spec
 * stays readable through ShareSheet_Current after closing.
 */
#include "HOST/sharesheet.h"

#include "HOST/recorder.h"

#include <cstdio>

namespace host {
namespace {
bool g_showing = false;
ShareSheetSpec g_current;
}  // namespace

void ShareSheet_Present(const ShareSheetSpec& spec) {
  g_current = spec;
  g_showing = true;
  std::string call = "ShareSheet.present(subject=" + spec.subject + ", url=" + spec.url +
                     ", image=" + (spec.imagePath.empty() ? std::string("none") : std::string("<set>")) +
                     ", excluded=" + std::to_string(spec.excludedActivities.size());
  if (spec.popover) {
    char at[64];
    snprintf(at, sizeof at, "%g,%g", spec.anchor.x, spec.anchor.y);
    call += std::string(", popover=") + at;
  }
  Record(call + ")");
}

bool ShareSheet_Showing() { return g_showing; }
ShareSheetSpec ShareSheet_Current() { return g_current; }

std::string ShareSheet_Choose(const std::string& activityType) {
  if (!g_showing) return "";
  // Closed before the callback runs, so the callback sees no sheet showing, and a second choice
  // gets an empty string.
  g_showing = false;
  Record("ShareSheet.choose(" + activityType + ")");
  return g_current.textForActivity ? g_current.textForActivity(activityType) : "";
}

}  // namespace host
