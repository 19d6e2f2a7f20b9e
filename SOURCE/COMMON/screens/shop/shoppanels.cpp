/*
 * Describes the shop's panels as one table of rows and supplies the extra steps that some of them
 * run beside the shared opening motion. ShopPanels_Decls passes the table to the panel builder,
 * which fills the caller's list of handler declarations. A step is given its row, the panel's
 * block of state words and a phase; it reads the open window's progress from the block, puts it
 * through an animation curve and writes the result as an alpha, a scale or a position. These
 * writes happen only on updates where the window is marked changed, so a resting panel costs
 * little. The header and the backdrop also lay themselves out again when the screen size changes.
 */
#include "screens/shop/shoppanels.h"

#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"
#include "game/data/gamedata.h"
#include "game/data/purchaseflow.h"
#include "gui/anim.h"
#include "gui/ids.h"
#include "gui/layercolour.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panel.h"
#include "gui/place.h"
#include "gui/style.h"
#include "gui/tween.h"
#include "net/backend/startup.h"
#include "render/element.h"

#include <algorithm>
#include <cstring>

// Positions are measured from the middle of the canvas with y growing downwards, so the top left
// corner is minus half the width and minus half the height. The bands are stacked from the top: on
// a canvas 900 high they start at about -450, -150 and 150, each about 300 high. The holder is put
// at the origin first, and an id of 0 or below leaves it out; the band and pattern ids have no
// such check.
void LayOutScreenBands(int32_t holder, const int32_t (&bands)[3], int32_t pattern, float tile) {
  const float width = tvSettings.canvasWidth, height = tvSettings.canvasHeight;
  if (holder > 0) tvObj_SetPosition(holder, 0.0f, 0.0f, 0.0f);
  float y = -0.5f * height;
  for (int32_t band : bands) {
    tvPlace_SetWidth(band, width);
    tvPlace_SetHeight(band, 0.333333f * height);
    tvPlace_SetX(band, -0.5f * width);
    tvPlace_SetY(band, y);
    y += 0.333333f * height;
  }
  tvPlace_SetWidth(pattern, width);
  tvPlace_SetHeight(pattern, height);
  // A tile size of 0 or below keeps the pattern's present texture repeat, and also keeps the
  // divisions below away from zero.
  if (tile <= 0.0f) return;
  if (GuiObject* o = tvObj_RecordOfType(pattern, kObjImage, "LayOutScreenBands")) {
    // The repeat count is the canvas size over the tile size, so a canvas 1000 wide with a tile of
    // 250 gives 4 across. Deriving both counts from the same tile keeps it square whatever the
    // canvas's shape.
    tvObj_SetField<float>(o, imgfield::kUv + 8, width / tile);
    tvObj_SetField<float>(o, imgfield::kUv + 12, height / tile);
    tvObj_MarkChanged(pattern);
  }
}

namespace {
// Short forms for the rows of kShopPanels: the pop-up host, the usual hide rule and the button
// block's word.
constexpr int32_t kPop = kPopupContainerStateId;
constexpr int32_t kSafeHeaderSetting = 74;
constexpr PanelChanges kHC = kPanelHiddenCovered;
constexpr int16_t kB = kButtonBlockWord;

// A view into the panel's own block, not a copy, so the row must ask for enough words to hold the
// record. The two steps that use it, for 1875 and 1937, sit in rows with kPanelWordsWithLayout.
ScreenSizeRecord* SpScreen(int32_t* w) { return reinterpret_cast<ScreenSizeRecord*>(w + kPanelScreenSize); }
const TimeWindow& SpOpen(const int32_t* w) { return *reinterpret_cast<const TimeWindow*>(w + kPanelOpenWindow); }

bool SpSafeHeader() {
  // The setting is a number used as a switch: a missing row or a value of 0 means off.
  const SettingsRow* row = tvGameData.settings.Get(kSafeHeaderSetting);
  return row && row->value != 0.0f;
}
float SpTopInset() {
  // Starting from zeros means the inset reads as 0 if the platform call writes nothing.
  float insets[4] = {};
  Plat_GetSafeAreaInsets(insets);
  return insets[1];
}

// 1875: a header that follows the safe area and slides down from above the screen.
void SafeHeaderStep(const PanelRow&, int32_t* w, int32_t phase) {
  if (phase == kPhaseEnter) w[12] = 0;
  if (phase != kPhaseUpdate) return;
  const float width = tvSettings.canvasWidth, height = tvSettings.canvasHeight, inset = SpTopInset();
  // The size check stands first so that it runs on every update, even with the setting off. The y
  // written here is the header's resting place, the same value the slide below ends on, so a
  // resize while the panel is at rest still puts it right.
  if (tvGui_ScreenSizeChanged(SpScreen(w)) && SpSafeHeader()) {
    tvPlace_SetWidth(30712, width);
    tvPlace_SetWidth(30713, width);
    tvPlace_SetHeight(30713, inset);
    tvPlace_SetY(30711, inset - 0.5f * height);
  }
  if (SpOpen(w).changed && SpSafeHeader()) {
    // The slide starts one header height above the screen's top edge and ends just under the
    // inset. With a canvas 1000 high, a header of 100 and an inset of 40 it runs from -600 to
    // -460, and a curve value of 0.5 gives -530. Both ends are worked out afresh on each change,
    // so a resize during the slide is followed.
    const float from = -0.5f * height - tvPlace_Height(30712), to = -0.5f * height + inset;
    tvPlace_SetY(30711, from + (to - from) * tvObj_EvalAnim(39, SpOpen(w).progress));
  }
}

// 1937: three bands and a tiled pattern across the whole screen, faded in with the body.
void BackdropStep(const PanelRow&, int32_t* w, int32_t phase) {
  // This check is made in every phase, not only on update, so the bands can be laid out before the
  // first fade step. The tile of 0 leaves the pattern's texture repeat as it is.
  if (tvGui_ScreenSizeChanged(SpScreen(w))) LayOutScreenBands(34627, {34629, 34630, 34631}, 34632, 0.0f);
  if (phase == kPhaseUpdate && SpOpen(w).changed) {
    const float a = tvObj_EvalAnim(kPanelCurveFade, SpOpen(w).progress) * 255.0f;
    SetChildLayerColourARGB(34627, static_cast<uint32_t>(static_cast<int32_t>(a)) << 24 | 0xFFFFFFu);
  }
}

// 1820 and 1822: the reveal's backdrop fades in (layer 0 of the first child of objects[0])
// while objects[1] grows; the reward reveal's card stays whole while it is opening or open
// and only shrinks as it closes.
void FadeAndGrow(const PanelRow& row, const int32_t* w, bool holdWhole) {
  // Rows that use this have PanelMotion::kNone and must fill both objects[0] and objects[1], since
  // the fade and the growth are driven from here.
  const float progress = SpOpen(w).progress;
  // The curve is data: an alpha outside 0..255 would spill into the colour.
  const float a = std::clamp(tvObj_EvalAnim(kPanelCurveFade, progress) * 255.0f, 0.0f, 255.0f);
  // Alpha goes in the top byte over white, so the fade leaves the layer's tint white. A curve
  // value of 0.5 gives 127.5, cut to 127, and the colour 0x7FFFFFFF.
  SetChildLayerColourARGB(row.objects[0], static_cast<uint32_t>(a) << 24 | 0xFFFFFFu);
  // The test relies on the order of the tween states: opening and the states after it count as
  // whole, those before it follow the curve. The state is needed because progress alone can't tell
  // opening from closing.
  const bool whole = holdWhole && tvPanel_Transition(row.id).state >= kTweenOpening;
  const float scale = whole ? 1.0f : tvObj_EvalAnim(kPanelCurveScale, progress);
  tvObj_SetScale(row.objects[1], scale, scale, 1.0f);
}
// Step of 1820, whose card must not grow on opening.
void RevealOpenStep(const PanelRow& row, int32_t* w, int32_t phase) {
  if (phase == kPhaseUpdate && SpOpen(w).changed) FadeAndGrow(row, w, true);
}
// Step of 1822: the same fade, but the object follows the scale curve both on opening and on
// closing.
void UpgradeOpenStep(const PanelRow& row, int32_t* w, int32_t phase) {
  if (phase == kPhaseUpdate && SpOpen(w).changed) FadeAndGrow(row, w, false);
}

// 1864: the bundle offer opens only once the personalised bundle order has come (or failed).
bool BundleOrderPending() { return tvCustomBundleCallId >= 1; }
// It also asks the store check once on enter, quietly: the offer's purchase alerts for itself.
void BundleOfferStep(const PanelRow&, int32_t*, int32_t phase) {
  // Nothing here waits for the check; the opening is held by BundleOrderPending, which the row of
  // 1864 names in its last field.
  if (phase == kPhaseEnter) CheckStoreReady(0);
}
// Curve for 1855, which opens in 0.25 seconds, faster than the other rows of the table.
constexpr int32_t kCurveQuick = 37;

// Panel, host, open and cover seconds, motion, curve, moved objects, slide, dim, counts,
// shown on enter, hidden on exit, own step, block words.
constexpr PanelRow kShopPanels[] = {
    {1533, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {10705}, 0, 0, 0, PanelDim::kNone, 0, {{10703, kB, kHC}}, 0, 0, nullptr, kPanelWords},
    {1552, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {12300}, 0, 0, 0, PanelDim::kNone, 0, {{12299, kB, kHC}}, 0, 0, nullptr, kPanelWords},
    {1556, kScreenHostId, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {20234}, 0, 0, 0, PanelDim::kNone, 0, {{20232, kB, kHC}, {27781, kB, kPanelHidden}}, 0, 0, nullptr, kPanelWords},
    // The shop's pop-ups.
    {chest::kPanelId, kPop, 0.75f, 0.25f, PanelMotion::kNone, kPanelCurveScale, {}, 0, 0, 0, PanelDim::kNone, 0, {{30555, kB, kHC}}, 0, 0, chest::ChestPanelStep, kPanelWords},
    {1820, kPop, 0.5f, 0.25f, PanelMotion::kNone, kPanelCurveScale, {30556, 30562}, 0, 0, 0, PanelDim::kNone, 0, {{30555, kB, kHC}}, 0, 0, RevealOpenStep, kPanelWords},
    {1822, kPop, 0.5f, 0.25f, PanelMotion::kNone, kPanelCurveScale, {34186, 34192}, 0, 0, 0, PanelDim::kNone, 0, {{34184, kB, kHC}}, 0, 0, UpgradeOpenStep, kPanelWords},
    {1844, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {32536}, 0, 0, 0, PanelDim::kLayer0, 32537, {{32535, kB, kHC}}, 0, 0, nullptr, kPanelWords},
    {1848, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {32751}, 0, 0, 0, PanelDim::kNone, 0, {{32750, kB, kHC}}, 0, 0, nullptr, kPanelWords},
    {1850, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {32923}, 0, 0, 0, PanelDim::kNone, 0, {{32922, kB, kHC}}, 0, 0, nullptr, kPanelWords},
    {1852, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {33100}, 0, 0, 0, PanelDim::kNone, 0, {{33099, kB, kHC}}, 0, 0, nullptr, kPanelWords},
    {1855, kPop, 0.25f, 0.25f, PanelMotion::kScale, kCurveQuick, {35409}, 0, 0, 0, PanelDim::kNone, 0, {{35408, kB, kHC}}, 0, 0, nullptr, kPanelWords},
    {1862, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {33281}, 0, 0, 0, PanelDim::kFirstChild, 33281, {{33280, kB, kHC}}, 0, 0, nullptr, kPanelWords},
    {1864, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {30430}, 0, 0, 0, PanelDim::kNone, 0, {{30429, kB, kHC}}, 0, 0, BundleOfferStep, kPanelWords, BundleOrderPending},
    {1866, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {33477}, 0, 0, 0, PanelDim::kNone, 0, {{33476, kB, kHC}}, 0, 0, nullptr, kPanelWords},
    {1869, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {34699}, 0, 0, 0, PanelDim::kFirstChild, 34699, {}, 0, 0, nullptr, kPanelWords},
    {1871, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {33672}, 0, 0, 0, PanelDim::kLayer0, 33673, {{33671, kB, kHC}}, 0, 0, nullptr, kPanelWords},
    {1873, kPop, 0.375f, 0.25f, PanelMotion::kSlideY, kPanelCurveFade, {34085}, 520.0f, 0.75f, 520.0f, PanelDim::kNone, 0, {{34084, kB, kHC}}, 0, 0, nullptr, kPanelWords},
    {1875, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {30741, 30720, 30986, 30977, 30995, 31004, 30732}, 0, 0, 0, PanelDim::kLayer0, 30710, {{30709, kB, kHC}}, 0, 0, SafeHeaderStep, kPanelWordsWithLayout},
    {1877, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {34424}, 0, 0, 0, PanelDim::kNone, 0, {{34423, kB, kHC}}, 34423, 34423, nullptr, kPanelWords},
    {1879, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {31016}, 0, 0, 0, PanelDim::kLayer0, 31017, {{31015, kB, kHC}}, 0, 0, nullptr, kPanelWords},
    {1881, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {34456}, 0, 0, 0, PanelDim::kNone, 0, {{34455, kB, kHC}}, 0, 0, nullptr, kPanelWords},
    {1883, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {34480}, 0, 0, 0, PanelDim::kNone, 0, {{34479, kB, kHC}}, 0, 0, nullptr, kPanelWords},
    {1885, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {34496}, 0, 0, 0, PanelDim::kNone, 0, {{34494, kB, kHC}}, 0, 0, nullptr, kPanelWords},
    {1887, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {34526}, 0, 0, 0, PanelDim::kNone, 0, {{34525, kB, kHC}}, 0, 0, nullptr, kPanelWords},
    {1889, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {34551}, 0, 0, 0, PanelDim::kNone, 0, {{34550, kB, kHC}}, 0, 0, nullptr, kPanelWords},
    {1891, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {35295}, 0, 0, 0, PanelDim::kNone, 0, {{35294, kB, kHC}}, 0, 0, nullptr, kPanelWords},
    {1893, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {35179}, 0, 0, 0, PanelDim::kNone, 0, {}, 0, 0, nullptr, kPanelWords},
    {1895, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {35229}, 0, 0, 0, PanelDim::kNone, 0, {}, 0, 0, nullptr, kPanelWords},
    {1897, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {37853}, 0, 0, 0, PanelDim::kNone, 0, {}, 0, 0, nullptr, kPanelWords},
    {1901, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {37845}, 0, 0, 0, PanelDim::kNone, 0, {}, 0, 0, nullptr, kPanelWords},
    {1903, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {28014}, 0, 0, 0, PanelDim::kFirstChild, 28014, {{28013, kB, kHC}}, 0, 0, nullptr, kPanelWords},
    {1933, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {31303}, 0, 0, 0, PanelDim::kLayer0, 31302, {{31300, kB, kHC}}, 0, 0, nullptr, kPanelWords},
    {1937, kPop, 0.5f, 0.25f, PanelMotion::kScale, kPanelCurveScale, {34633}, 0, 0, 0, PanelDim::kFirstChild, 34633, {{34626, kB, kHC}}, 34626, 34626, BackdropStep, kPanelWordsWithLayout},
};
}  // namespace

// The list is passed on without being cleared here, so it may already hold other declarations. A
// refused table is only logged: the function returns nothing, so the caller has to look in the log
// to learn of it.
void ShopPanels_Decls(std::vector<HandlerDecl>& out) {
  if (!tvPanel_BuildDecls("shop panels", kShopPanels, out)) tvLog_Printf("shop: panel table refused");
}
