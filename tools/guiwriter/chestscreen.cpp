// The sample definition's chest screen: the states 1808-1819 under the pop-up layer's input
// lock 1734 (the panel 1808 > the screen 1809 > land 1810, closed 1811, opened idle 1812,
// opening 1813, the reveals 1814-1818 and the summary 1819), the screen's overlay
// 30555-30710 in the menus' tree (backdrop, the card with its faces, rows, bar, counter,
// labels, badges and note) and the chest scene 37565-37659 (glows, rays, dashed arcs, the
// chest holder with its model and emitters, the badge card with the badge model, the
// lights). The reveal states are authored under 1809 (the depth-first order puts 1813
// before them); 1809's create pass names their parent 1812. The states place, scale and
// colour the objects; the looks here give them sizes and colours to draw with.
#include "guiwriter/guiwriter.h"

#include <map>

namespace guiwriter {
namespace chestscreen {
namespace {
constexpr uint8_t kPlain = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5, kState = 7, kEmitter = 10, kMesh = 11,
                  kModel = 16, kLight = 17;
constexpr uint8_t kNoClass = 0, kStateClass = 1, kButton = 2, kElement = 3;
constexpr int32_t kInputLock = 1734, kMenusRoot = 7366;

struct Shape {
  int32_t parent;
  uint8_t type;
  uint8_t scriptClass = kNoClass;
  bool visible = true;
};

void Fill(std::map<int32_t, Shape>& m, int32_t first, int32_t last, int32_t parent) {
  for (int32_t id = first; id <= last; ++id) m[id] = {parent, kPlain};
}

std::map<int32_t, Shape> States() {
  std::map<int32_t, Shape> m;
  m[kPanel] = {kInputLock, kState, kStateClass};
  m[kScreen] = {kPanel, kState, kStateClass};
  for (int32_t id = kLand; id <= kSummary; ++id) m[id] = {kScreen, kState, kStateClass};
  return m;
}

std::map<int32_t, Shape> Overlay() {
  std::map<int32_t, Shape> m;
  constexpr int32_t kContent = 30562, kLayer = 30563;
  // A transform, so that the backdrop and the content, which the states place about 0,
  // stand about the canvas's middle (a touch area places no children).
  m[kRoot] = {0, kXform, kButton, false};
  m[30556] = {kRoot, kXform};
  m[30557] = {30556, kImage};
  for (int32_t band : {30558, 30559, 30560, 30561}) m[band] = {30556, kImage};
  m[kContent] = {kRoot, kXform};
  m[kLayer] = {kContent, kXform};
  Fill(m, 30564, 30710, kLayer);
  for (int32_t id : {30564, 30568, 30569, 30572, 30573}) m[id] = {kLayer, kImage};
  // The ball's icon and the upgrade marker wait hidden for the states that show them.
  for (int32_t id : {30591, 30592}) m[id] = {kLayer, kImage, kNoClass, false};
  m[30576] = {kLayer, kXform};
  m[30577] = {30576, kText, kElement};
  m[30578] = {kLayer, kXform};
  // The club row with the card frame, the flight's sparks and the rarity part.
  m[30579] = {kLayer, kXform, kNoClass, false};  // shown by the club card's state
  m[30580] = {30579, kImage};
  m[30581] = {30579, kEmitter};
  m[30582] = {30579, kImage};
  for (int32_t row : {30588, 30589, 30590}) m[row] = {kLayer, kXform};
  for (int32_t text : {30599, 30601, 30603, 30604, 30607, 30696, 30708}) m[text] = {kLayer, kText, kElement};
  m[30605] = {kLayer, kXform, kNoClass, false};
  m[30606] = {30605, kImage};
  m[30608] = {kLayer, kXform, kNoClass, false};
  m[30609] = {30608, kText, kElement};
  m[30610] = {kLayer, kXform, kNoClass, false};
  Fill(m, 30611, 30613, 30610);
  m[30611] = {30610, kImage};
  m[30614] = {30610, kText, kElement};
  // The flying card: its back and the reward-kind panel over it.
  m[kCard] = {kLayer, kXform, kNoClass, false};
  m[30616] = {kCard, kImage};
  m[kKindPanel] = {kCard, kXform};
  Fill(m, 30618, 30663, kKindPanel);
  for (int32_t id : kKindImages) m[id] = {kKindPanel, kImage};
  // The flight's sparks go with the card; the third face and the amount wait where it lands.
  m[30664] = {kCard, kEmitter};
  m[30665] = {kLayer, kXform, kNoClass, false};
  m[30666] = {30665, kPlain};
  m[30667] = {30665, kImage};
  m[30668] = {30665, kText, kElement};
  // The badge's titles: the tour's icon and the banner each in a node the layout places.
  m[30669] = {kLayer, kXform, kNoClass, false};
  m[30670] = {30669, kXform};
  m[30671] = {30670, kImage};
  m[30672] = {30669, kXform};
  m[30673] = {30672, kImage};
  m[30674] = {kLayer, kXform, kNoClass, false};
  m[30675] = {30674, kPlain};
  m[30676] = {30674, kImage};
  m[30677] = {30674, kText, kElement};
  // The note badge and its button; the two gem-note variants; the zoomed note.
  m[30678] = {kLayer, kXform, kNoClass, false};
  m[30679] = {30678, kTouch, kButton};
  Fill(m, 30680, 30682, 30679);
  m[30680] = {30679, kImage};
  m[30683] = {kLayer, kXform};
  m[30684] = {kLayer, kXform};
  m[30697] = {kLayer, kXform};
  Fill(m, 30698, 30707, 30697);
  m[30698] = {30697, kImage};
  return m;
}

std::map<int32_t, Shape> Scene() {
  std::map<int32_t, Shape> m;
  Fill(m, kSceneRoot + 1, kSceneLast, kSceneRoot);
  m[kSceneRoot] = {kMenusRoot, kXform, kNoClass, false};
  m[37566] = {kSceneRoot, kImage};
  for (int32_t id : {37569, 37571, 37573, 37577, 37578, 37581}) m[id] = {kSceneRoot, kXform};
  m[37572] = {37571, kImage};
  m[37574] = {37573, kImage};
  for (int32_t id : {37576, 37579, 37589}) m[id] = {kSceneRoot, kImage};
  for (int32_t id : kArcs) m[id] = {kSceneRoot, kMesh};
  m[37592] = {kSceneRoot, kEmitter};
  // The chest: its model holder, the backdrop behind it, the holder the drop moves, the
  // model and the landing and opening emitters.
  m[kChestModel] = {kSceneRoot, kXform};
  m[37594] = {kChestModel, kImage};
  Fill(m, 37595, 37608, kHolder);
  m[37595] = {kChestModel, kPlain};
  m[37596] = {kChestModel, kPlain};
  m[kHolder] = {kChestModel, kXform};
  for (int32_t id : {37599, 37603, 37605, 37607}) m[id] = {kHolder, kEmitter};
  m[kChestInstance] = {kHolder, kModel};
  m[37609] = {kSceneRoot, kLight};
  // The badge card: its holder (under the list holder 37610), the flash, the stage's name,
  // the scaled glow with the badge model, and the icon node with the badge's holder.
  m[37610] = {kSceneRoot, kXform};
  m[37611] = {37610, kXform, kNoClass, false};
  m[37612] = {37611, kPlain};
  m[37613] = {37611, kXform};
  m[37614] = {37613, kImage};
  m[37615] = {37611, kPlain};
  m[37616] = {37611, kText, kElement};
  m[37617] = {37611, kXform};
  m[kBadgeModel] = {37617, kModel};
  m[37619] = {37611, kXform, kNoClass, false};
  m[37620] = {37619, kXform};
  for (int32_t id : kLights) m[id] = {kSceneRoot, kLight};
  return m;
}
}  // namespace
}  // namespace chestscreen

bool ChestScreenShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  namespace c = chestscreen;
  // The scene's camera rig: the node the screen's enter places.
  if (id == c::kSceneCameraNode) {
    *type = c::kXform;
    return true;
  }
  static const std::map<int32_t, c::Shape> states = c::States(), overlay = c::Overlay(), scene = c::Scene();
  for (const auto* m : {&states, &overlay, &scene}) {
    const auto it = m->find(id);
    if (it == m->end()) continue;
    *parent = it->second.parent;
    *type = it->second.type;
    *scriptClass = it->second.scriptClass;
    *visible = it->second.visible;
    return true;
  }
  return false;
}

void AddChestScreenLooks(Definition& d, int32_t font) {
  namespace c = chestscreen;
  auto is = [&d](int32_t id, uint8_t type) { return id < d.Count() && d.Type(id) == type; };
  constexpr uint32_t kWhite = 0xFFFFFFFFu, kPanel = 0xFF1C3A56u, kBand = 0xFF24486Au, kGold = 0xFFF2C230u,
                     kCard = 0xFF2E5E86u, kBar = 0xFF2E9E44u, kDark = 0xC0000000u;
  // The overlay stands at the canvas's middle and draws on the menus' layer (the screen's
  // enter moves its effects and the scene to the chest's layers).
  d.Set(c::kRoot, "x", 960);
  d.Set(c::kRoot, "y", 540);
  for (int32_t id = c::kRoot; id <= c::kOverlayLast; ++id) d.SetInt(id, "layer", 1);
  for (int32_t id = c::kSceneRoot; id <= c::kSceneLast; ++id) d.SetInt(id, "layer", 1);
  SampleRect(d, 30557, 0, 0, 1920, 1080, kDark);
  for (int32_t band : {30558, 30559, 30560}) SampleRect(d, band, -960, -540 + 360 * (band - 30558), 1920, 360, kBand);
  SampleRect(d, 30561, -960, -540, 1920, 1080, kPanel);
  // The states lay the bands and the pattern out from their top-left corners.
  for (int32_t band : {30558, 30559, 30560, 30561}) {
    d.Put8(band, 84, 0);
    d.Put8(band, 85, 0);
  }
  // The card: a face and frame 300 by 420, the amount under the kind's image.
  SampleRect(d, 30616, 0, 0, 300, 420, kCard);
  SampleRect(d, 30564, 0, 0, 300, 420, kCard);
  // The landing face draws over the card: a tint, so that the kind's names and icon show.
  SampleRect(d, 30667, 0, 0, 280, 400, 0x402E5E86u);
  SampleRect(d, 30580, 0, 0, 320, 440, kGold);
  // The kind's image at the top, the amount lowest.
  for (int32_t id : c::kKindImages) SampleRect(d, id, 0, -90, 160, 160, kWhite);
  SampleText(d, font, 30668, 0, 170, 280, 60, "", kGold);
  d.Set(30665, "y", -40);
  // The bar under the card with its count; the title above, the labels below.
  SampleRect(d, 30569, -200, 300, 400, 40, kPanel);
  SampleRect(d, 30573, -200, 300, 400, 40, kBand);
  SampleRect(d, 30572, -200, 300, 0, 40, kBar);
  for (int32_t id : {30569, 30572, 30573}) d.Put8(id, 84, 0);  // grown from the left edge
  SampleRect(d, 30568, 0, 300, 400, 40, kWhite);
  d.Set(30576, "y", 300);
  SampleText(d, font, 30577, 0, 0, 300, 40, "", kWhite);
  SampleText(d, font, 30599, 0, -420, 1200, 80, "", kGold);
  SampleText(d, font, 30601, 0, -350, 800, 50, "", kWhite);
  SampleText(d, font, 30603, 0, 370, 800, 50, "", kWhite);
  SampleText(d, font, 30604, 0, 420, 800, 50, "", kWhite);
  SampleText(d, font, 30607, 0, -480, 800, 50, "", kWhite);
  SampleRect(d, 30592, 240, 300, 60, 60, kGold);
  SampleRect(d, 30591, 0, -40, 160, 160, kWhite);
  SampleRect(d, 30606, 0, 0, 120, 60, kGold);
  d.Set(30605, "y", -260);
  d.Set(30578, "x", -760);
  d.Set(30578, "y", -460);
  // The badges: the second one's message, the rewards left, the note.
  d.Set(30608, "y", 420);
  SampleText(d, font, 30609, 0, 0, 1200, 60, "", kWhite);
  d.Set(30610, "x", 700);
  SampleRect(d, 30611, 0, 0, 90, 90, kGold);
  SampleText(d, font, 30614, 0, 0, 90, 60, "", kWhite);
  d.Set(30678, "x", 600);
  d.Set(30678, "y", 200);
  SampleRect(d, 30679, 0, 0, 120, 120, 0);
  SampleRect(d, 30680, 0, 0, 120, 120, kGold);
  SampleText(d, font, 30696, 600, 300, 500, 50, "", kWhite);
  SampleText(d, font, 30708, 600, 250, 500, 50, "", kGold);
  SampleRect(d, 30698, 0, 0, 900, 500, kPanel);
  // The badge's titles.
  d.Set(30669, "y", -300);
  SampleRect(d, 30671, -300, 0, 100, 100, kWhite);
  SampleRect(d, 30673, 0, 0, 500, 80, kGold);
  d.Set(30674, "y", 330);
  SampleRect(d, 30676, -300, 0, 100, 100, kWhite);
  SampleText(d, font, 30677, 0, 0, 900, 60, "", kWhite);
  // The emitters start from the sample's sparkle.
  for (int32_t id : {30581, 30664, 37592, 37599, 37603, 37605, 37607})
    if (is(id, chestscreen::kEmitter)) d.SetInt(id, "particleDef", effectobjects::kSparkle);
  // The scene stands about the canvas's middle too (its states place its parts about 0).
  d.Set(c::kSceneRoot, "x", 960);
  d.Set(c::kSceneRoot, "y", 540);
  // The scene: glows and rays as squares at the chest.
  // (faint, so that the chest shows through them)
  for (int32_t id : {37566, 37572, 37574, 37576, 37579, 37589}) SampleRect(d, id, 0, 0, 400, 400, 0x30FFFFFFu);
  // The chest's models are a unit across and the menus' camera shows canvas units: the
  // chest's view is drawn 40 times as large (the states move it, they do not scale it), its
  // backdrop a 40th of the canvas to cover it.
  constexpr float kChestScale = 40;
  for (const char* axis : {"scaleX", "scaleY", "scaleZ"}) d.Set(c::kChestModel, axis, kChestScale);
  SampleRect(d, 37594, 0, 0, 1920 / kChestScale, 1080 / kChestScale, kDark);
  SampleRect(d, 37614, 0, 0, 200, 200, kWhite);
  SampleText(d, font, 37616, 0, 0, 600, 60, "", kWhite);
  // (The chest's and the badge's models are set by the chest data's set-up and the badge
  // drawing at run time.)
}

}  // namespace guiwriter
