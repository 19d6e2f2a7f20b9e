#include "blockfix/tourlists.h"

#include "blockfix/probes.h"
#include "blockfix/shaper.h"
#include "gui/button.h"
#include "gui/objrecord.h"
#include "gui/place.h"
#include "guiwriter/guiwriter.h"
#include "scripts/tournament/tourblocks.h"
#include "scripts/tournament/tourrecords.h"

namespace blockfix::tourlists {

void AddDecls(std::vector<HandlerDecl>& out, const std::vector<int32_t>& extra) {
  for (int32_t id : extra) out.push_back({id, nullptr, nullptr, 64 * 4});
  // The installed tournament tables: the hub's standings, prize page, stage list and footer,
  // and the details; their reset presets the row records.
  tvTpl_BuildBlocks(TournamentBlocks(), out);
}

// Rows under their list, each row's parts under its body (a transform the list places; the
// standings rows' under their button), each marker's parts in a chain ending in its text.
std::vector<uint8_t> Gui() {
  std::vector<int32_t> parent(kLastObject + 1, 0);
  std::vector<uint8_t> type(kLastObject + 1, kObjText);
  auto rows = [&](int32_t list, int32_t stride, int32_t count) {
    type[list] = kObjNode;
    for (int32_t k = 0; k < count; ++k) {
      const int32_t r = list + 1 + stride * k;
      parent[r] = list, type[r] = kObjNode;
      parent[r + 1] = r, type[r + 1] = kObjTransform;
      for (int32_t o = 2; o < stride; ++o) parent[r + o] = r + 1;
    }
  };
  rows(kPrizeRows, kPrizeStride, kPrizeCount);
  rows(kStandRows, kStandStride, kStandCount);
  rows(kRoundRows, kStandStride, kStandCount);
  rows(kStageRows, kStageStride, kStageCount);
  // Both standings modules alike: the hub's and the round result's.
  for (int32_t shift : {0, kRoundShift}) {
    type[kStandMarkers + shift] = kObjNode;
    for (int32_t k = 0; k < kStandCount; ++k) {
      const int32_t m = Marker(k) + shift;
      parent[m] = kStandMarkers + shift, type[m] = kObjTransform;
      parent[m + 1] = m, parent[m + 2] = m + 1, parent[m + 3] = m + 1, parent[m + 4] = m + 3, parent[m + 5] = m + 4;
      type[m + 1] = type[m + 2] = type[m + 3] = type[m + 4] = kObjNode;
    }
    // A standings row's parts lie under its button, as the row's face and frames must.
    for (int32_t k = 0; k < kStandCount; ++k)
      for (int32_t o = 3; o < kStandStride; ++o)
        parent[static_cast<size_t>(StandRow(k) + shift + o)] = StandRow(k) + shift + 2;
  }
  for (int32_t id : {kLine, kStageMarker, kTiePopup}) type[id] = kObjTransform;
  for (int32_t id : {kLine, kTiePopup}) type[static_cast<size_t>(id + kRoundShift)] = kObjTransform;
  // The standings lists' buttons and elements as the installed tables act on them, so that
  // the button runtime can run their passes: buttons touch areas, faces and frames their
  // kinds; the rest stay texts for the lists' writes.
  std::vector<uint8_t> scriptClass(kLastObject + 1, 0);
  std::vector<HandlerDecl> tables;
  tvTpl_BuildBlocks(TournamentBlocks(), tables);
  for (const HandlerDecl& d : tables) {
    const int32_t hub = d.id >= kRoundRows ? d.id - kRoundShift : d.id;  // the round module's as the hub's
    const bool lists = hub >= kStandRows && hub <= kStandModuleEnd && (hub < kTiePopup || hub >= kStandMarkers);
    if (!lists || !d.fn) continue;
    const uint8_t shaped = ShapeType(d);
    const bool element = d.fn == tvTpl_Element || d.fn == tvTpl_ElementLayout || d.fn == tvTpl_ElementStandardFit;
    const bool frame = element && shaped == kObjImage && static_cast<const TplElement*>(d.params)->look.imageStyle >= 0;
    if (shaped == kObjTouch || shaped == kObjMaterial || frame) type[static_cast<size_t>(d.id)] = shaped;
    scriptClass[static_cast<size_t>(d.id)] = d.fn == tvTpl_Button ? 2 : 3;
  }
  // Row backgrounds and the row prototypes take image colours.
  for (int32_t k = 0; k < kPrizeCount; ++k) type[static_cast<size_t>(PrizeRow(k) + 4)] = kObjImage;
  for (int32_t k = 0; k < kStandCount; ++k)
    type[static_cast<size_t>(StandRow(k) + 4)] = type[static_cast<size_t>(RoundRow(k) + 4)] = kObjImage;
  type[132] = type[138] = kObjImage;
  for (int32_t id : {kPrizeView, kStandView, kRoundView, kStageView}) type[id] = kObjTouch;
  guiwriter::Definition d;
  d.Add(1, -1);
  for (int32_t id = 1; id <= kLastObject; ++id) {
    d.Add(type[static_cast<size_t>(id)], parent[static_cast<size_t>(id)]);
    if (scriptClass[static_cast<size_t>(id)]) d.SetScriptClass(id, scriptClass[static_cast<size_t>(id)]);
  }
  return d.Build();
}

void Preset() {
  for (int32_t view : {kPrizeView, kStandView, kRoundView, kStageView}) tvPlace_SetHeight(view, kViewHeight);
}

namespace {
std::vector<int32_t> g_standingsTrees;  // the lists the last CreateStandingsTrees built
}  // namespace

void CreateStandingsTrees(bool round) {
  g_standingsTrees = {kStandRows, kStandMarkers};
  if (round) g_standingsTrees.insert(g_standingsTrees.end(), {kRoundRows, kRoundMarkers});
  for (int32_t list : g_standingsTrees) tvButton_CreateTree(list, 0, 0, 0, 0, 0);
}

void RunStandingsTrees(int32_t event) {
  const int32_t saved = ElementEvent;
  for (int32_t list : g_standingsTrees) {
    ElementEvent = event;
    tvHandler_CallById(list);
  }
  ElementEvent = saved;
}

}  // namespace blockfix::tourlists
