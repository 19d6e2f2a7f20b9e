// The sample definition's gifting screen: the panel 1351 > screen 1352 > tabs 1353, 1354,
// 1359, 1364 (states, parents named by the main state), and the objects 7842-8547 as the
// screen addresses them: the root with the title band and the corner's hub button, the
// body with the tab bar, the pages (received: the player's card, the request rows, the
// heart, the WhatsApp, collect and invite buttons; send: the search field, select all,
// the friend picker's cells and the send button; invite: its text and button), the notes,
// and the connect prompt. Objects of one parent draw in id order, the first on top, so a
// label comes before its plate and a row's parts before its frame. Drawn with the menus,
// on layer 1; the root, the pages and the prompt start hidden.
#include "guiwriter/guiwriter.h"

namespace guiwriter {
namespace {

constexpr uint8_t kGfPlain = 1, kGfXform = 2, kGfImage = 3, kGfText = 4, kGfTouch = 5, kGfScript = 7;
constexpr uint8_t kGfNoClass = 0, kGfState = 1, kGfButton = 2;
constexpr int32_t kGfRoot = 7842, kGfLast = 8547;
constexpr int32_t kGfStates[] = {1351, 1352, 1353, 1354, 1359, 1364};
constexpr int32_t kGfRowFirst = 8299, kGfRowStride = 10, kGfRowCount = 4;
constexpr int32_t kGfCellFirst = 7941, kGfCellStride = 7, kGfCells = 8;
constexpr uint32_t kGfBackdrop = 0xFF123048u, kGfBand = 0xFF1C3A56u, kGfPanel = 0xFF21496Eu, kGfRow = 0xFF2E5E86u,
                   kGfButtonColour = 0xFF2E9E44u, kGfTab = 0xFF3A6F9Au, kGfGold = 0xFFF2C230u, kGfHeart = 0xFFE04050u,
                   kGfRing = 0x80FF8090u, kGfWhite = 0xFFFFFFFFu, kGfPicture = 0xFF3A8FD8u;

struct GfRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};

// Later rows win: the plain fill under the root first, then the objects.
constexpr GfRow kGfRows[] = {
    {kGfRoot + 1, kGfLast, kGfRoot, kGfPlain, kGfNoClass},
    {kGfRoot, kGfRoot, 0, kGfXform, kGfNoClass},
    // The corner with the hub button, the title band, the body.
    {7844, 7844, kGfRoot, kGfXform, kGfNoClass},
    {7845, 7845, 7844, kGfTouch, kGfButton},
    {7849, 7849, 7844, kGfText, kGfNoClass},
    {7850, 7850, 7844, kGfImage, kGfNoClass},
    {7846, 7846, kGfRoot, kGfImage, kGfNoClass},
    {7848, 7848, kGfRoot, kGfText, kGfNoClass},
    {7854, 7854, kGfRoot, kGfXform, kGfNoClass},
    // The tab bar: the tab group, four tabs with their labels and plates.
    {7856, 7856, 7854, kGfXform, kGfNoClass},
    {7858, 7858, 7856, kGfPlain, kGfNoClass},
    {7859, 7862, 7856, kGfTouch, kGfButton},
    {7863, 7863, 7856, kGfText, kGfNoClass},
    {7870, 7870, 7856, kGfText, kGfNoClass},
    {7882, 7882, 7856, kGfText, kGfNoClass},
    {7894, 7894, 7856, kGfText, kGfNoClass},
    {7895, 7898, 7856, kGfImage, kGfNoClass},
    // The pages and the notes they share.
    {7900, 7900, 7854, kGfXform, kGfNoClass},
    {8511, 8512, 7900, kGfText, kGfNoClass},
    // Invite page.
    {7901, 7901, 7900, kGfXform, kGfNoClass},
    {7902, 7902, 7901, kGfTouch, kGfButton},
    {7903, 7904, 7901, kGfText, kGfNoClass},
    {7913, 7913, 7901, kGfImage, kGfNoClass},
    {7925, 7925, 7901, kGfText, kGfNoClass},
    // Send page: send and select-all buttons, the search field, the caption.
    {7905, 7905, 7900, kGfXform, kGfNoClass},
    {7906, 7906, 7905, kGfTouch, kGfButton},
    {7908, 7908, 7905, kGfTouch, kGfButton},
    {7909, 7909, 7905, kGfText, kGfNoClass},
    {7910, 7910, 7905, kGfImage, kGfNoClass},
    {7911, 7911, 7905, kGfText, kGfNoClass},
    {7912, 7912, 7905, kGfImage, kGfNoClass},
    {7916, 7916, 7905, kGfText, kGfNoClass},
    {7930, 7930, 7905, kGfText, kGfNoClass},
    {7931, 7931, 7905, kGfTouch, kGfButton},
    {7932, 7932, 7905, kGfImage, kGfNoClass},
    // The picker: note, frame (a touch area: its size places the cells), the cells' parent.
    {7907, 7907, 7900, kGfXform, kGfNoClass},
    {7938, 7938, 7907, kGfText, kGfNoClass},
    {7939, 7939, 7907, kGfTouch, kGfNoClass},
    {7940, 7940, 7907, kGfXform, kGfNoClass},
    // Received page: the player's card, title, the list frame and rows, the heart, buttons.
    {8291, 8291, 7900, kGfXform, kGfNoClass},
    {8292, 8292, 8291, kGfText, kGfNoClass},
    {8294, 8294, 8291, kGfTouch, kGfNoClass},
    {8295, 8295, 8291, kGfText, kGfNoClass},
    {8298, 8298, 8291, kGfXform, kGfNoClass},
    {8461, 8461, 8291, kGfXform, kGfNoClass},
    {8466, 8466, 8291, kGfText, kGfNoClass},
    {8467, 8468, 8461, kGfImage, kGfNoClass},
    {8469, 8471, 8291, kGfTouch, kGfButton},
    {8472, 8472, 8291, kGfXform, kGfNoClass},
    {8478, 8479, 8461, kGfImage, kGfNoClass},
    {8481, 8483, 8291, kGfText, kGfNoClass},
    {8484, 8486, 8291, kGfImage, kGfNoClass},
    {8487, 8487, 8291, kGfImage, kGfNoClass},
    {8490, 8490, 8291, kGfText, kGfNoClass},
    {8493, 8493, 8291, kGfImage, kGfNoClass},
    {8495, 8495, 8291, kGfText, kGfNoClass},
    {8501, 8501, 8461, kGfImage, kGfNoClass},
    // The connect prompt.
    {8513, 8513, 7854, kGfXform, kGfNoClass},
    {8516, 8517, 8513, kGfText, kGfNoClass},
    {8518, 8519, 8513, kGfTouch, kGfButton},
    {8520, 8522, 8513, kGfText, kGfNoClass},
    {8523, 8524, 8513, kGfImage, kGfNoClass},
    {8531, 8531, 8513, kGfText, kGfNoClass},
    {8533, 8533, 8513, kGfImage, kGfNoClass},
    {8534, 8536, 8513, kGfText, kGfNoClass},
    {8538, 8538, 8513, kGfImage, kGfNoClass},
    {8546, 8546, kGfRoot, kGfImage, kGfNoClass},
    {8547, 8547, 8513, kGfText, kGfNoClass},
};

// A received row: its plain root, the body the list moves, then name, status, the button,
// its label, the amount, the picture, the button's plate and the row's frame.
constexpr uint8_t kGfRowTypes[kGfRowStride] = {kGfPlain, kGfXform, kGfText,  kGfText,  kGfTouch,
                                               kGfText,  kGfText,  kGfImage, kGfImage, kGfImage};
// A picker cell: root, body, name, tick, picture, button, frame.
constexpr uint8_t kGfCellTypes[kGfCellStride] = {kGfPlain, kGfXform, kGfText, kGfImage, kGfImage, kGfTouch, kGfImage};

bool InPool(int32_t id, int32_t first, int32_t stride, int32_t count, const uint8_t* types, int32_t pool,
            int32_t* parent, uint8_t* type, uint8_t* scriptClass) {
  if (id < first || id >= first + stride * count) return false;
  const int32_t at = (id - first) % stride, root = id - at;
  *parent = at == 0 ? pool : root + 1;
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
  for (const GfRow& r : kGfRows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass;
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
  rect(8546, 0, 0, 1920, 1082, kGfBackdrop);
  rect(7846, 0, -470, 1920, 140, kGfBand);
  text(7848, 0, -470, 800, 70, "Gifts");
  place(7844, -960, -541);
  rect(7845, 150, 70, 240, 100, 0);
  text(7849, 150, 70, 220, 60, "Hub");
  rect(7850, 150, 70, 240, 100, kGfTab);
  place(7854, 0, 40);
  // The tab bar.
  place(7856, 0, -330);
  const float tabX[] = {-540, -180, 180, 540};
  const int32_t tabLabels[] = {7863, 7870, 7882, 7894};
  for (int32_t t = 0; t < 4; ++t) {
    rect(7859 + t, tabX[t], 0, 340, 100, 0);
    text(tabLabels[t], tabX[t], 0, 320, 60, t == 0 ? "Home" : "");
    rect(7895 + t, tabX[t], 0, 340, 100, kGfTab);
  }
  text(8511, 0, 430, 1400, 50, "");
  text(8512, 0, 380, 1400, 50, "");
  // Invite page.
  text(7925, 0, -230, 1200, 60, "");
  text(7904, 0, -60, 1400, 160, "");
  rect(7902, 0, 220, 360, 110, 0);
  text(7903, 0, 220, 340, 70, "Invite");
  rect(7913, 0, 220, 360, 110, kGfButtonColour);
  // Send page.
  text(7916, 0, -270, 1200, 50, "");
  text(7930, -200, -210, 700, 60, "");
  rect(7931, -200, -210, 760, 80, 0);
  rect(7932, -200, -210, 760, 80, kGfRow);
  rect(7908, 520, -210, 240, 80, 0);
  text(7911, 520, -210, 220, 60, "All");
  rect(7912, 520, -210, 240, 80, kGfTab);
  rect(7906, 0, 330, 320, 100, 0);
  text(7909, 0, 330, 300, 70, "Send");
  rect(7910, 0, 330, 320, 100, kGfButtonColour);
  // The picker: its frame from (-500, -160), two columns of cells.
  text(7938, 0, -150, 1200, 40, "");
  rect(7939, 0, 70, 1000, 440, 0);
  place(7940, -500, -150);
  for (int32_t c = 0; c < kGfCells; ++c) {
    const int32_t cell = kGfCellFirst + c * kGfCellStride;
    text(cell + 2, 40, 0, 280, 50, "");
    rect(cell + 3, 190, -30, 44, 44, kGfGold);
    rect(cell + 4, -170, 0, 96, 96, kGfPicture);
    rect(cell + 5, 0, 0, 456, 128, 0);
    rect(cell + 6, 0, 0, 456, 128, kGfRow);
  }
  // Received page: the player's card, the title, the list from (-650, -180).
  text(8495, -560, -250, 400, 50, "");
  rect(8493, -820, -250, 90, 90, kGfPicture);
  text(8466, 100, -250, 700, 50, "");
  text(8490, 560, -250, 300, 50, "");
  text(8292, 0, -200, 1200, 40, "");
  rect(8294, 0, 100, 1300, 560, 0);
  place(8298, -650, -180);
  for (int32_t r = 0; r < kGfRowCount; ++r) {
    const int32_t row = kGfRowFirst + r * kGfRowStride;
    text(row + 2, -220, -35, 560, 50, "");
    text(row + 3, -220, 30, 560, 40, "");
    rect(row + 4, 480, 0, 240, 110, 0);
    text(row + 5, 480, 0, 220, 60, "");
    text(row + 6, 180, 0, 240, 60, "");
    rect(row + 7, -560, 0, 120, 120, kGfPicture);
    rect(row + 8, 480, 0, 240, 110, kGfButtonColour);
    rect(row + 9, 0, 0, 1260, 176, kGfRow);
  }
  text(8295, 0, 0, 1000, 80, "");
  place(8461, 0, 60);
  rect(8501, 0, 0, 160, 160, kGfHeart);
  for (int32_t ring : {8467, 8478}) rect(ring, 0, 0, 220, 220, kGfRing);
  for (int32_t glow : {8468, 8479}) rect(glow, 0, 0, 260, 260, kGfRing);
  const float buttonX[] = {-500, 0, 500};
  const char* labels[] = {"WhatsApp", "Collect", "Invite"};
  for (int32_t b = 0; b < 3; ++b) {
    rect(8469 + b, buttonX[b], 330, 320, 100, 0);
    text(8481 + b, buttonX[b], 330, 300, 70, labels[b]);
    rect(8484 + b, buttonX[b], 330, 320, 100, kGfButtonColour);
  }
  place(8472, 0, 330);
  rect(8487, 0, 100, 1400, 600, kGfPanel);
  // The connect prompt.
  text(8516, 0, -250, 1200, 70, "");
  text(8520, 0, -170, 1200, 50, "");
  text(8531, 0, -100, 1200, 50, "");
  text(8534, 0, -30, 1200, 50, "");
  text(8517, 0, 40, 1200, 50, "");
  text(8535, 0, 40, 1200, 50, "");
  rect(8533, 0, 160, 160, 160, kGfGold);
  for (int32_t b = 0; b < 2; ++b) {
    const float x = b ? 260.0f : -260.0f;
    rect(8518 + b, x, 320, 360, 110, 0);
    text(8521 + b, x, 320, 340, 70, "Connect");
    rect(8523 + b, x, 320, 360, 110, kGfButtonColour);
  }
  text(8536, -260, 410, 400, 40, "");
  text(8547, 260, 410, 400, 40, "");
  rect(8538, 0, 40, 1300, 860, kGfPanel);
}

}  // namespace guiwriter
