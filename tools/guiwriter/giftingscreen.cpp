// The sample definition's gifting screen: the panel 1351 > screen 1352 > tabs 1353, 1354,
// 1359, 1364 (states, parents named by the main state), and the objects 7842-8547 as the
// screen addresses them: the root with the backdrop, the title band and the hub button, the
// body with the tab bar, the pages (received: the player's card, the request rows, the
// heart, the WhatsApp, collect and invite buttons; send: the search field, select all,
// the friend picker's cells and the send button; invite: its text and button), the notes,
// and the connect prompt. Objects draw in id order, the last on top, so a plate or frame
// comes before what stands on it. Drawn with the menus, on layer 1; the root, the pages
// and the prompt start hidden.
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace {

constexpr uint8_t kGfPlain = 1, kGfXform = 2, kGfImage = 3, kGfText = 4, kGfTouch = 5, kGfScript = 7;
constexpr uint8_t kGfNoClass = 0, kGfState = 1, kGfButton = 2;
constexpr int32_t kGfRoot = 7842, kGfLast = 8547;
constexpr int32_t kGfStates[] = {1351, 1352, 1353, 1354, 1359, 1364};
constexpr int32_t kGfRowFirst = 8299, kGfRowStride = 10, kGfRowCount = 3;  // the rows that stand whole between the bars
constexpr int32_t kGfCellFirst = 7941, kGfCellStride = 7, kGfCells = 6;
constexpr uint32_t kGfBackdrop = 0xFF123048u, kGfBand = 0xFF1C3A56u, kGfPanel = 0xFF21496Eu, kGfRow = 0xFF2E5E86u,
                   kGfButtonColour = 0xFF2E9E44u, kGfTab = 0xFF3A6F9Au, kGfGold = 0xFFF2C230u, kGfHeart = 0xFFE04050u,
                   kGfRing = 0x80FF8090u, kGfWhite = 0xFFFFFFFFu, kGfPicture = 0xFF3A8FD8u;

// The containers, each over the ids of its subtree (the definition is depth first): an
// id's parent is the innermost container that holds it.
struct GfBox {
  int32_t id, first, last;
};
constexpr GfBox kGfBoxes[] = {
    {kGfRoot, kGfRoot + 1, kGfLast}, {7854, 7855, kGfLast}, {7856, 7857, 7899}, {7900, 7901, 8512},
    {7901, 7902, 7904},              {7905, 7906, 7906},    {7907, 7908, 8290}, {8291, 8292, 8510},
    {8513, 8514, kGfLast},
};
// Types and classes; an id no row names is plain.
struct GfRow {
  int32_t first, last;
  uint8_t type, scriptClass;
};
constexpr GfRow kGfRows[] = {
    {kGfRoot, kGfRoot, kGfXform, kGfNoClass},
    // The backdrop, the corner, the hub button with its plate and label, the title band.
    {7843, 7843, kGfImage, kGfNoClass},      {7844, 7844, kGfXform, kGfNoClass},
    {7845, 7845, kGfTouch, kGfButton},       {7846, 7847, kGfImage, kGfNoClass},
    {7848, 7849, kGfText, kGfNoClass},       {7854, 7854, kGfXform, kGfNoClass},
    // The tab bar: four tabs with their plates and labels.
    {7856, 7856, kGfXform, kGfNoClass},      {7859, 7862, kGfTouch, kGfButton},
    {7864, 7867, kGfImage, kGfNoClass},      {7868, 7868, kGfText, kGfNoClass},
    {7870, 7870, kGfText, kGfNoClass},       {7882, 7882, kGfText, kGfNoClass},
    {7894, 7894, kGfText, kGfNoClass},
    // The pages: invite (its plate, with the button, label and text), send, and the send
    // page's content.
    {7900, 7900, kGfXform, kGfNoClass},      {7901, 7901, kGfImage, kGfNoClass},
    {7902, 7902, kGfTouch, kGfButton},
    {7903, 7904, kGfText, kGfNoClass},       {7905, 7905, kGfXform, kGfNoClass},
    {7907, 7907, kGfXform, kGfNoClass},      {7908, 7908, kGfTouch, kGfButton},
    {7909, 7909, kGfImage, kGfNoClass},      {7910, 7910, kGfText, kGfNoClass},
    {7911, 7911, kGfImage, kGfNoClass},      {7912, 7912, kGfText, kGfNoClass},
    {7913, 7913, kGfTouch, kGfButton},       {7916, 7916, kGfText, kGfNoClass},
    {7925, 7925, kGfText, kGfNoClass},       {7929, 7929, kGfImage, kGfNoClass},
    {7930, 7930, kGfText, kGfNoClass},       {7931, 7931, kGfTouch, kGfButton},
    {7938, 7938, kGfText, kGfNoClass},       {7939, 7939, kGfTouch, kGfNoClass},
    {7940, 7940, kGfXform, kGfNoClass},
    // The received page: the list's frame first, then what stands on it.
    {8291, 8291, kGfXform, kGfNoClass},      {8292, 8292, kGfText, kGfNoClass},
    {8294, 8294, kGfImage, kGfNoClass},      {8295, 8295, kGfText, kGfNoClass},
    {8298, 8298, kGfXform, kGfNoClass},      {8461, 8461, kGfXform, kGfNoClass},
    {8466, 8466, kGfText, kGfNoClass},       {8467, 8468, kGfImage, kGfNoClass},
    {8469, 8471, kGfTouch, kGfButton},       {8472, 8472, kGfXform, kGfNoClass},
    {8478, 8479, kGfImage, kGfNoClass},      {8481, 8483, kGfImage, kGfNoClass},
    {8484, 8486, kGfText, kGfNoClass},       {8490, 8490, kGfText, kGfNoClass},
    {8493, 8493, kGfImage, kGfNoClass},      {8495, 8495, kGfText, kGfNoClass},
    {8501, 8501, kGfImage, kGfNoClass},      {8511, 8512, kGfText, kGfNoClass},
    // The connect prompt: its panel first.
    {8513, 8513, kGfXform, kGfNoClass},      {8514, 8514, kGfImage, kGfNoClass},
    {8516, 8517, kGfText, kGfNoClass},       {8518, 8519, kGfTouch, kGfButton},
    {8520, 8520, kGfText, kGfNoClass},       {8521, 8522, kGfImage, kGfNoClass},
    {8523, 8524, kGfText, kGfNoClass},       {8531, 8531, kGfText, kGfNoClass},
    {8533, 8533, kGfImage, kGfNoClass},      {8534, 8536, kGfText, kGfNoClass},
    {8547, 8547, kGfText, kGfNoClass},
};

// A received row: its plain root, the body the list moves, then the frame, the picture, the
// button with its plate, and the name, status, button label and amount.
constexpr uint8_t kGfRowTypes[kGfRowStride] = {kGfPlain, kGfXform, kGfImage, kGfImage, kGfTouch,
                                               kGfImage, kGfText,  kGfText,  kGfText,  kGfText};
// A picker cell: root, body, frame, picture, tick, button, name.
constexpr uint8_t kGfCellTypes[kGfCellStride] = {kGfPlain, kGfXform, kGfImage, kGfImage, kGfImage, kGfTouch, kGfText};

bool InPool(int32_t id, int32_t first, int32_t stride, int32_t count, const uint8_t* types, int32_t pool,
            int32_t* parent, uint8_t* type, uint8_t* scriptClass) {
  if (id < first || id >= first + stride * count) return false;
  const int32_t at = (id - first) % stride, root = id - at;
  *parent = at == 0 ? pool : (at == 1 ? root : root + 1);
  *type = types[at];
  *scriptClass = at == 4 && stride == kGfRowStride ? kGfButton : (at == 5 && stride == kGfCellStride ? kGfButton : kGfNoClass);
  return true;
}

bool HiddenAtStart(int32_t id) {
  for (int32_t hidden : {kGfRoot, 7900, 7901, 7905, 7907, 8291, 8513})
    if (id == hidden) return true;
  return false;
}

}  // namespace

bool GiftingScreenShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  for (int32_t s : kGfStates)
    if (id == s) {
      *parent = 0;  // the main state names the parents
      *type = kGfScript, *scriptClass = kGfState, *visible = true;
      return true;
    }
  if (id < kGfRoot || id > kGfLast) return false;
  *visible = !HiddenAtStart(id);
  if (InPool(id, kGfRowFirst, kGfRowStride, kGfRowCount, kGfRowTypes, 8298, parent, type, scriptClass)) return true;
  if (InPool(id, kGfCellFirst, kGfCellStride, kGfCells, kGfCellTypes, 7940, parent, type, scriptClass)) return true;
  *parent = 0;
  int32_t span = kGfLast + 1;
  for (const GfBox& b : kGfBoxes)
    if (id >= b.first && id <= b.last && b.last - b.first < span) *parent = b.id, span = b.last - b.first;
  *type = kGfPlain, *scriptClass = kGfNoClass;
  for (const GfRow& r : kGfRows)
    if (id >= r.first && id <= r.last) *type = r.type, *scriptClass = r.scriptClass;
  return true;
}

void AddGiftingScreenLooks(Definition& d, int32_t font) {
  for (int32_t id = kGfRoot; id <= kGfLast; ++id) d.SetInt(id, "layer", 1);
  const auto text = [&](int32_t id, float x, float y, float w, float h, const char* t, uint32_t colour = kGfWhite) {
    SampleText(d, font, id, x, y, w, h, t, colour);
  };
  const auto rect = [&](int32_t id, float x, float y, float w, float h, uint32_t colour) {
    SampleRect(d, id, x, y, w, h, colour);
  };
  const auto place = [&](int32_t id, float x, float y) {
    d.Set(id, "x", x);
    d.Set(id, "y", y);
  };
  // The root in the canvas's middle; everything is placed from it.
  place(kGfRoot, 960, 541);
  rect(7843, 0, 0, 1920, 1082, kGfBackdrop);
  rect(7846, 0, -470, 1920, 140, kGfBand);
  text(7848, 0, -470, 800, 70, "Gifts");
  place(7844, -960, -541);
  // The hub button at the tab bar's end (the front end's top bar covers the band).
  rect(7845, 800, -350, 220, 90, 0);
  rect(7847, 800, -350, 220, 90, kGfButtonColour);
  text(7849, 800, -350, 200, 60, "Hub");
  place(7854, 0, 40);
  // The tab bar, just under the front end's top bar (whose bottom is 400 above the middle;
  // its bottom bar's top is 420 below it: everything stands between the two).
  place(7856, -120, -390);
  const float tabX[] = {-600, -280, 40, 360};
  const int32_t tabLabels[] = {7868, 7870, 7882, 7894};
  for (int32_t t = 0; t < 4; ++t) {
    rect(7859 + t, tabX[t], 0, 300, 90, 0);
    rect(7864 + t, tabX[t], 0, 300, 90, kGfTab);
    text(tabLabels[t], tabX[t], 0, 280, 60, t == 0 ? "Home" : "");
  }
  text(8511, 800, 330, 300, 40, "");
  text(8512, -800, 330, 300, 40, "");
  // Invite page: the page is the invite button's plate, its text and label stand on it.
  rect(7901, 0, 200, 360, 110, kGfButtonColour);
  text(7904, 0, -100, 1400, 160, "");
  rect(7902, 0, 200, 360, 110, 0);
  text(7903, 0, 200, 340, 70, "Invite");
  // Send page: captions, the search field, select all, the picker, send.
  text(7916, 800, -240, 300, 40, "");
  text(7925, 800, -190, 300, 40, "");
  rect(7929, 0, -240, 760, 64, kGfRow);
  text(7930, 0, -240, 700, 52, "");
  rect(7931, 0, -240, 760, 64, 0);
  text(7938, 0, -185, 1000, 36, "");
  rect(7908, 800, -20, 260, 80, 0);
  rect(7909, 800, -20, 260, 80, kGfTab);
  text(7910, 800, -20, 240, 56, "All");
  rect(7911, 800, 140, 260, 100, kGfButtonColour);
  text(7912, 800, 140, 240, 64, "Send");
  rect(7913, 800, 140, 260, 100, 0);
  // The picker: its frame from (-500, -160), two columns of three rows of cells.
  rect(7939, 0, 80, 1000, 480, 0);
  place(7940, -500, -160);
  for (int32_t c = 0; c < kGfCells; ++c) {
    const int32_t cell = kGfCellFirst + c * kGfCellStride;
    rect(cell + 2, 0, 0, 456, 128, kGfRow);
    rect(cell + 3, -170, 0, 96, 96, kGfPicture);
    rect(cell + 4, 190, -30, 44, 44, kGfGold);
    rect(cell + 5, 0, 0, 456, 128, 0);
    text(cell + 6, 40, 0, 280, 50, "");
  }
  // Received page: the player's card, the title, the list's frame under it down to the
  // bottom bar. The rows (192 apart, the first 134 below the rows' node) start under the
  // title, so that three whole rows stand in the frame.
  rect(8493, -820, -295, 80, 80, kGfPicture);
  text(8495, -560, -295, 400, 50, "");
  text(8466, 60, -295, 640, 50, "");
  text(8490, 560, -295, 300, 50, "");
  text(8292, 0, -235, 1200, 40, "");
  rect(8294, -120, 79, 1300, 582, kGfPanel);
  text(8295, -120, 0, 1000, 80, "");
  place(8298, -770, -256);
  for (int32_t r = 0; r < kGfRowCount; ++r) {
    const int32_t row = kGfRowFirst + r * kGfRowStride;
    rect(row + 2, 0, 0, 1260, 176, kGfRow);
    rect(row + 3, -560, 0, 120, 120, kGfPicture);
    rect(row + 4, 480, 0, 240, 110, 0);
    rect(row + 5, 480, 0, 240, 110, kGfButtonColour);
    text(row + 6, -220, -35, 560, 50, "");
    text(row + 7, -220, 30, 560, 40, "");
    text(row + 8, 480, 0, 220, 60, "");
    text(row + 9, 180, 0, 240, 60, "");
  }
  // The heart's parts stand beside its node, which the page shows with them.
  place(8461, -120, 110);
  for (int32_t glow : {8468, 8479}) rect(glow, -120, 110, 260, 260, kGfRing);
  for (int32_t ring : {8467, 8478}) rect(ring, -120, 110, 220, 220, kGfRing);
  rect(8501, -120, 110, 160, 160, kGfHeart);
  // WhatsApp, collect and invite down the right side.
  const float buttonY[] = {-100, 60, 220};
  const char* labels[] = {"WhatsApp", "Collect", "Invite"};
  for (int32_t b = 0; b < 3; ++b) {
    rect(8469 + b, 800, buttonY[b], 260, 100, 0);
    rect(8481 + b, 800, buttonY[b], 260, 100, kGfButtonColour);
    text(8484 + b, 800, buttonY[b], 240, 60, labels[b]);
  }
  place(8472, 800, 60);
  // The connect prompt.
  rect(8514, 0, 20, 1300, 700, kGfPanel);
  text(8516, 0, -280, 1200, 60, "");
  text(8520, 0, -215, 1200, 44, "");
  text(8531, 0, -160, 1200, 44, "");
  text(8534, 0, -105, 1200, 44, "");
  text(8517, 0, -50, 1200, 44, "");
  text(8535, 0, -50, 1200, 44, "");
  rect(8533, 0, 60, 140, 140, kGfGold);
  for (int32_t b = 0; b < 2; ++b) {
    const float x = b ? 260.0f : -260.0f;
    rect(8518 + b, x, 210, 360, 100, 0);
    rect(8521 + b, x, 210, 360, 100, kGfButtonColour);
    text(8523 + b, x, 210, 340, 64, "Connect");
  }
  text(8536, -260, 300, 400, 40, "");
  text(8547, 260, 300, 400, 40, "");
}

}  // namespace guiwriter
