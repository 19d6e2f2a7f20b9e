/*
 * Runs panels described by PanelRow tables through one handler. tvPanel_BuildDecls turns rows into
 * declarations that point back at them, and tvPanel_Run receives its row as params. Each pass
 * after create refreshes the ChildTransition kept in the panel's block; update passes feed it to
 * two time windows, one moving the objects and one greying the dim target. The pass ends by
 * applying the transition's changes to the counts.
 */
#include "gui/panel.h"

#include "engine/log.h"
#include "engine/settings.h"
#include "gui/anim.h"
#include "gui/layercolour.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/tween.h"

#include <cstring>
#include <unordered_set>

namespace {
void PanelMove(const PanelRow& row, float progress) {
  if (row.motion == PanelMotion::kNone) return;
  const float v = tvObj_EvalAnim(row.curve, progress);
  for (int32_t object : row.objects) {
    if (object <= 0) break;
    if (row.motion == PanelMotion::kScale) {
      tvObj_SetScale(object, v, v, 1.0f);
    } else {
      // With slideFrom 0, slideFromScreen 1, a canvas height of 1000 and slideTo 0, a curve value
      // of 0.25 puts y at 750.
      const float from = row.slideFrom + row.slideFromScreen * tvSettings.canvasHeight;
      tvObj_SetPosY(object, from + (row.slideTo - from) * v);
    }
  }
}

void PanelDimTo(const PanelRow& row, float progress) {
  if (row.dim == PanelDim::kNone || row.dimTarget <= 0) return;
  // Progress 0 gives 255 (white) and progress 1 gives 127; alpha stays full.
  const uint32_t grey = static_cast<uint32_t>(static_cast<int32_t>(255.0f - 128.0f * progress)) & 0xFFu;
  const uint32_t colour = 0xFF000000u | grey << 16 | grey << 8 | grey;
  if (row.dim == PanelDim::kLayer0) SetObjectColourFromARGB(row.dimTarget, colour, 0);
  else SetChildLayerColourARGB(row.dimTarget, colour);
}

void PanelCountChanges(const PanelRow& row, const ChildTransition& t) {
  for (const PanelCount& c : row.counts) {
    if (c.id <= 0) break;
    int32_t add = ((c.changes & kPanelHidden) ? t.hiddenChange : 0) + ((c.changes & kPanelCovered) ? t.coveredChange : 0);
    if (add == 0) continue;
    // Asking for word + 1 words makes sure the block reaches the counted word before it is
    // written.
    if (int32_t* w = tvHandler_StateAtLeast(c.id, static_cast<uint32_t>(c.word) + 1)) w[c.word] += add;
    else tvLog_Printf("panel %d: no word %d of %d to count", row.id, c.word, c.id);
  }
}
}  // namespace

ChildTransition tvPanel_Transition(int32_t panel) {
  ChildTransition t{};
  // An absent or too small block gives a zeroed record.
  if (const int32_t* w = tvHandler_StateAtLeast(panel, kPanelWords)) memcpy(&t, w + kChildTransitionWord, sizeof t);
  return t;
}

void tvPanel_Run(int32_t id, const void* params) {
  HandlerScope scope(id);
  const PanelRow& row = *static_cast<const PanelRow*>(params);
  int32_t* w = tvHandler_State();
  const int32_t phase = HandlerPhase;
  if (phase == kPhaseCreate) {
    w[0] = kStateTransition;
    return;
  }
  ChildTransition t;
  memcpy(&t, w + kChildTransitionWord, sizeof t);
  t = UpdateScreenChildTransition(row.host, tvHandler_CurrentId(), t);
  memcpy(w + kChildTransitionWord, &t, sizeof t);
  auto* open = reinterpret_cast<TimeWindow*>(w + kPanelOpenWindow);
  auto* cover = reinterpret_cast<TimeWindow*>(w + kPanelCoverWindow);
  if (phase == kPhaseEnter) {
    // These settings go to the block and not to t, which was stored above; the next pass reads
    // them back into t.
    auto* rec = reinterpret_cast<ChildTransition*>(w + kChildTransitionWord);
    rec->duration = row.openDuration;
    rec->coverDuration = row.coverDuration;
    if (row.openForced) {
      rec->state = kTweenOpening;
      rec->position = 0.0f;
    }
    open->force = cover->force = 1;
    if (row.showOnEnter > 0) tvObj_Show(row.showOnEnter, 1.0f);
  } else if (phase == kPhaseUpdate) {
    // Only the opening waits; the cover window still runs. Clearing changed keeps the hook from
    // seeing an old movement.
    const bool held = row.openWait && open->time == 0.0f && row.openWait();
    if (held) open->changed = 0;
    else if (tvTween_UpdateWindow(open, t.position, 0.0f, t.duration)) PanelMove(row, open->progress);
    if (tvTween_UpdateWindow(cover, t.coverTime, 0.0f, t.coverDuration)) PanelDimTo(row, cover->progress);
  }
  if (row.hook) row.hook(row, w, phase);
  if (phase == kPhaseExit && row.hideOnExit > 0) tvObj_Show(row.hideOnExit, 0.0f);
  PanelCountChanges(row, t);
}

bool tvPanel_BuildDecls(const char* name, std::span<const PanelRow> rows, std::vector<HandlerDecl>& out) {
  std::unordered_set<int32_t> seen;
  for (const HandlerDecl& d : out) seen.insert(d.id);
  std::vector<HandlerDecl> mine;
  mine.reserve(rows.size());
  for (const PanelRow& row : rows) {
    // The insert doubles as the duplicate test, against earlier declarations and earlier rows of
    // this table.
    if (row.id <= 0 || row.id >= kHandlerSlots || !seen.insert(row.id).second || row.stateWords < kPanelWords) {
      tvLog_Printf("panel table %s refused at panel %d", name ? name : "?", row.id);
      return false;
    }
    HandlerDecl d{};
    d.id = row.id;
    d.fn = tvPanel_Run;
    // The address is kept, so the table must outlive the declarations.
    d.params = &row;
    d.stateBytes = row.stateWords * 4u;
    mine.push_back(d);
  }
  out.insert(out.end(), mine.begin(), mine.end());
  return true;
}
