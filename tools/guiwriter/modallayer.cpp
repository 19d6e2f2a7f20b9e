// The sample definition's main menu bar, modal pop-up layer and message box: their trees
// (ModalLayerShape, asked for each id in order while the definition is built) and their
// places (AddModalLayerLooks). The three roots start hidden: the home screen shows the bar
// and the pop-up layer shows the layer and the box.
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace modalshape {
namespace ml = modallayer;

constexpr uint8_t kMlPlain = 1, kMlXform = 2, kMlImage = 3, kMlText = 4, kMlTouch = 5, kMlMaterial = 19;
constexpr uint8_t kMlNoClass = 0, kMlButton = 2, kMlElement = 3;

// Ids first..last hang under parent as that type and script class; later rows win.
struct ModalRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};

// A bar button b (tab or further button) up to `last`: the touch area, its spring and
// face, the rest under the spring.
#define MODAL_BUTTON(b, last)                             \
  {(b), (b), ml::kTabGroup, kMlTouch, kMlButton},                 \
      {(b) + 1, (last), (b) + 1, kMlPlain, kMlNoClass},       \
      {(b) + 1, (b) + 1, (b), kMlXform, kMlElement},          \
      {(b) + 2, (b) + 2, (b) + 1, kMlMaterial, kMlElement}
// A tab: the same button in its holder at b - 1, the strip's label object for the tab.
#define MODAL_TAB(b, last)                                \
  {(b) - 1, (b) - 1, ml::kTabGroup, kMlXform, kMlNoClass},      \
      {(b), (b), (b) - 1, kMlTouch, kMlButton},                 \
      {(b) + 1, (last), (b) + 1, kMlPlain, kMlNoClass},         \
      {(b) + 1, (b) + 1, (b), kMlXform, kMlElement},            \
      {(b) + 2, (b) + 2, (b) + 1, kMlMaterial, kMlElement}
// A tab label at l: its holder image at l - 1 under the spring s, two frames and the text.
#define MODAL_LABEL(l, s)                               \
  {(l) - 1, (l) - 1, (s), kMlImage, kMlNoClass},            \
      {(l), (l) + 1, (l) - 1, kMlImage, kMlElement},        \
      {(l) + 2, (l) + 2, (l) - 1, kMlText, kMlElement}
// A badge at g under the spring s: two background pieces and the count.
#define MODAL_BADGE(g, s)                                \
  {(g), (g), (s), kMlPlain, kMlElement},                     \
      {(g) + 1, (g) + 2, (g), kMlImage, kMlNoClass},         \
      {(g) + 3, (g) + 3, (g), kMlText, kMlNoClass}

constexpr ModalRow kModalRows[] = {
    // The bar: group, its placed node, the sliding node and the tabs' radio group.
    {ml::kBarGroup, ml::kBarGroup, 0, kMlTouch, kMlButton},
    {ml::kBarGroup + 1, 28004, ml::kBarGroup, kMlPlain, kMlNoClass},
    {ml::kBarPlace, ml::kBarPlace, ml::kBarGroup, kMlXform, kMlNoClass},
    {ml::kBarPlace + 1, 28004, ml::kBarPlace, kMlPlain, kMlNoClass},
    {ml::kBarSlide, ml::kBarSlide, ml::kBarPlace, kMlXform, kMlNoClass},
    {ml::kBarSlide + 1, 28004, ml::kBarSlide, kMlPlain, kMlNoClass},
    {ml::kBarScale, ml::kBarScale, ml::kBarSlide, kMlXform, kMlNoClass},
    {ml::kBarBand, ml::kBarBand, ml::kBarScale, kMlImage, kMlNoClass},
    {ml::kTabGroup, ml::kTabGroup, ml::kBarSlide, kMlTouch, kMlButton},
    {ml::kTabGroup + 1, 28004, ml::kTabGroup, kMlPlain, kMlNoClass},
    MODAL_TAB(27884, 27903),
    MODAL_BADGE(27888, 27885),
    MODAL_LABEL(27901, 27885),
    MODAL_TAB(27905, 27932),
    MODAL_BADGE(27909, 27906),
    MODAL_BADGE(27913, 27906),
    MODAL_BADGE(27917, 27906),
    MODAL_LABEL(27930, 27906),
    MODAL_TAB(27934, 27937),
    MODAL_TAB(27939, 27954),
    MODAL_LABEL(27952, 27940),
    MODAL_TAB(27956, 27980),
    MODAL_BADGE(27964, 27957),
    MODAL_LABEL(27977, 27957),
    MODAL_BUTTON(27981, 27985),
    MODAL_BUTTON(27986, 27990),
    MODAL_BUTTON(27991, 27995),
    MODAL_BUTTON(27996, 28000),
    MODAL_BUTTON(28001, 28004),
    // The modal layer: its root, the centred anchor, the backdrop and the pop-ups' holder.
    {ml::kLayerRoot, ml::kLayerRoot, 0, kMlTouch, kMlButton},
    {ml::kLayerCentre, 28011, ml::kLayerRoot, kMlPlain, kMlNoClass},
    {ml::kLayerCentre, ml::kLayerCentre, ml::kLayerRoot, kMlXform, kMlNoClass},
    {ml::kBackdrop, ml::kBackdrop, ml::kLayerCentre, kMlImage, kMlNoClass},
    {ml::kLayerHolder, 28011, ml::kLayerCentre, kMlPlain, kMlNoClass},
    {ml::kLayerHolder + 1, 28011, ml::kLayerHolder, kMlPlain, kMlNoClass},
    // The message box: body, panel with its frame pieces, title, message and buttons.
    {ml::kBoxRoot, ml::kBoxRoot, 0, kMlTouch, kMlButton},
    {ml::kBoxRoot + 1, 33603, ml::kBoxRoot, kMlPlain, kMlNoClass},
    {ml::kBoxBody, ml::kBoxBody, ml::kBoxRoot, kMlXform, kMlNoClass},
    {ml::kBoxBody + 1, 33603, ml::kBoxBody, kMlPlain, kMlNoClass},
    {ml::kBoxAnchor, ml::kBoxAnchor, ml::kBoxBody, kMlXform, kMlNoClass},
    {ml::kBoxAnchor + 1, 33603, ml::kBoxAnchor, kMlPlain, kMlNoClass},
    {ml::kBoxPanel, ml::kBoxPanel, ml::kBoxAnchor, kMlImage, kMlNoClass},
    {33581, 33584, ml::kBoxPanel, kMlImage, kMlElement},
    {ml::kBoxTitle, ml::kBoxTitle, ml::kBoxAnchor, kMlText, kMlElement},
    {ml::kBoxMessage, ml::kBoxMessage, ml::kBoxAnchor, kMlText, kMlElement},
    {ml::kBoxButtons, ml::kBoxButtons, ml::kBoxAnchor, kMlXform, kMlNoClass},
    {ml::kBoxButtons + 1, 33603, ml::kBoxButtons, kMlPlain, kMlNoClass},
    {ml::kBoxMain, ml::kBoxMain, ml::kBoxButtons, kMlTouch, kMlButton},
    {ml::kBoxMain + 1, 33595, ml::kBoxMain, kMlPlain, kMlNoClass},
    {33591, 33591, ml::kBoxMain, kMlMaterial, kMlElement},
    {33592, 33592, ml::kBoxMain, kMlImage, kMlElement},
    {33593, 33593, ml::kBoxMain, kMlXform, kMlElement},
    {33594, 33594, 33593, kMlImage, kMlElement},
    {33595, 33595, 33593, kMlText, kMlElement},
    {ml::kBoxSecondGroup, ml::kBoxSecondGroup, ml::kBoxButtons, kMlPlain, kMlNoClass},
    {ml::kBoxSecond, ml::kBoxSecond, ml::kBoxSecondGroup, kMlTouch, kMlButton},
    {ml::kBoxSecond + 1, 33603, ml::kBoxSecond, kMlPlain, kMlNoClass},
    {33598, 33598, ml::kBoxSecond, kMlXform, kMlElement},
    {33599, 33599, 33598, kMlMaterial, kMlElement},
    {33600, 33603, 33598, kMlPlain, kMlNoClass},
    {33601, 33603, 33598, kMlImage, kMlElement},
};
#undef MODAL_BUTTON
#undef MODAL_TAB
#undef MODAL_LABEL
#undef MODAL_BADGE
}  // namespace modalshape

namespace ml = modallayer;

// Text colours of the box's message (235) and the connection error's code line (222).
constexpr int32_t kModalTextProtos[] = {222, 235};

bool ModalLayerShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  bool found = false;
  for (int32_t proto : kModalTextProtos)
    if (id == proto) *parent = 0, *type = modalshape::kMlText, *scriptClass = modalshape::kMlNoClass, found = true;
  for (const modalshape::ModalRow& r : modalshape::kModalRows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass, found = true;
  // The tab bar's state shows its placed node; the layer and the box start hidden.
  if (found) *visible = id != ml::kBarPlace && id != ml::kLayerRoot && id != ml::kBoxRoot;
  return found;
}

void AddModalLayerLooks(Definition& d, int32_t font) {
  auto area = [&d](int32_t id, float x, float y, float w, float h) {
    d.Set(id, "x", x);
    d.Set(id, "y", y);
    d.Set(id, "width", w);
    d.Set(id, "height", h);
  };
  for (int32_t proto : kModalTextProtos) {
    d.SetInt(proto, "font", font);
    d.Put32(proto, 192, static_cast<int32_t>(proto == 235 ? 0xFF1C3A56u : 0xFFE05040u));
  }
  // The layer and the box cover the canvas; the bar sits along its bottom, the box's body
  // a little above its middle.
  d.Set(ml::kBarPlace, "x", 512);
  d.Set(ml::kBarPlace, "y", 1024);
  d.Set(ml::kBoxBody, "x", 512);
  d.Set(ml::kBoxBody, "y", 212);
  area(ml::kLayerRoot, 0, 0, 1024, 1024);
  // Centred on the layer's centre, which the pop-up layer puts at the canvas's middle and
  // sizes the backdrop to the canvas.
  area(ml::kBackdrop, 0, 0, 1024, 1024);
  area(ml::kBarGroup, 0, 864, 1024, 160);
  area(ml::kTabGroup, -512, -160, 1024, 160);
  SampleRect(d, ml::kBarBand, 0, -121, 1080, 242, 0xFF10283Cu);
  const int32_t buttons[] = {27884, 27905, 27934, 27939, 27956, 27981, 27986, 27991, 27996, 28001};
  for (int32_t k = 0; k < 10; ++k) area(buttons[k], -500.0f + 100.0f * static_cast<float>(k), -150, 96, 140);
  area(ml::kBoxRoot, 0, 0, 1024, 1024);
  area(ml::kBoxPanel, -300, 0, 600, 600);
  area(ml::kBoxMain, -150, 480, 300, 90);
  area(ml::kBoxSecond, 240, 20, 60, 60);
  for (int32_t text : {27903, 27932, 27954, 27979, 27891, 27912, 27916, 27920, 27967, ml::kBoxTitle, ml::kBoxMessage, 33595})
    d.SetInt(text, "font", font);
}

}  // namespace guiwriter
