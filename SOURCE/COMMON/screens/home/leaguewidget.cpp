// The league countdown's widget (1308): a dashed ring that fills and empties in an 8 s
// cycle, the time left and an icon that turns red under 12 hours. The home and league
// screens call it with their widget; its block names the ring mesh, text and icon.
#include "screens/home/home.h"

#include "game/data/meshbuild.h"
#include "game/data/numberformat.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"

#include <cstdio>

namespace leaguewidget {
constexpr float kDashDegrees = 11.25f, kRingInner = 0.0f, kRingOuter = 16.0f;
constexpr uint32_t kRingColour = 0xA0FFFFFFu;  // white at alpha 160
constexpr int32_t kRingRows = 1;
constexpr int32_t kDurationParts = 3;
}  // namespace leaguewidget

void BuildLeagueRing(int32_t mesh, float q) { BuildCountdownRing(mesh, q); }

void ShowLeagueCountdown(int32_t widget) {
  using namespace leaguewidget;
  const LeagueCountdownState* s = LeagueCountdownRecord();
  if (!s) return;
  tvObj_Show(widget, s->remaining >= 0 ? 1.0f : 0.0f);
  const int32_t* ids = tvHandler_StateAtLeast(widget, kLeagueWidgetWords);
  if (!ids) return;
  const int32_t ring = ids[kLeagueWidgetRing], text = ids[kLeagueWidgetText], icon = ids[kLeagueWidgetIcon];
  if (ring > 0) {
    if (s->changed && s->remaining == 0) {
      BuildDashedArcMesh(ring, 180.0f, 360.0f, kDashDegrees, kRingRows, kRingInner, kRingOuter, kRingColour, kRingColour);
    } else if (s->remaining > 0) {
      BuildLeagueRing(ring, s->cycleQuarter);
    }
  }
  if (!s->changed) return;
  if (text > 0) {
    if (s->remaining == 0) {
      tvObj_SetText(text, tvGameText(902), 1);
    } else {
      char line[256];
      snprintf(line, sizeof line, "%s%s", tvGameText(903), FormatDurationText(s->remaining, kDurationParts));
      tvObj_SetText(text, line, 1);
    }
  }
  if (icon > 0) {
    tvObj_SetLayerTex2(icon, 1, 1.0f);
    tvObj_SetLayerTex2(icon, 2, 5.0f);
    const float urgent = s->under12Hours ? 1.0f : 0.0f;
    if (s->under12Hours) {
      tvObj_SetLayerA(icon, 1, 2.0f);
      tvObj_SetLayerB(icon, 1, 0.5f);
      tvObj_SetLayerC(icon, 1, 0.5f);
    }
    tvObj_SetLayerTex(icon, 1, urgent);
    tvObj_SetLayerTex(icon, 2, urgent);
  }
}
