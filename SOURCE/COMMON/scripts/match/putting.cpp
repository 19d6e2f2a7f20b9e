#include "scripts/match/matchblocks.h"
#include "scripts/match/puttreadouts.h"
#include "scripts/templates/tplforms.h"

#include "game/match/puttsettings.h"

#include <cstddef>
#include <iterator>

// The putting view's strip of switches and the putt tuning panel. Every control is a
// push button whose colour toggle (the image inside it, its controller) shows its
// selected word (switches) or its pressed word (one-shot and step buttons); the putting
// state reads the clicks and writes the selected words. The read-outs show the live
// settings. Pairs are copy groups over the buttons' ids: button at 0, toggle at 1.
namespace {
using tplform::kButtonWords, tplform::kElementWords;

constexpr ColourToggleParams kPuttToggleSelected{5}, kPuttTogglePressed{4};
// A plain row's block gets no intrinsic defaults: word 2 = 1 makes the first pass draw.
constexpr TplDefault kPuttJustShown[] = {{2, false, 1}};
constexpr TplRow PuttPlain(int32_t id, HandlerFn fn, const void* params) {
  return {id, TplKind::kPlain, params, kPuttControllerWords, kPuttJustShown, 1, fn, kPuttControllerWords};
}
constexpr TplRow kPuttSwitchRows[] = {
    {0, TplKind::kButton, &tplform::kPush, kButtonWords},
    PuttPlain(1, ColourToggle, &kPuttToggleSelected),
};
constexpr TplRow kPuttPressRows[] = {
    {0, TplKind::kButton, &tplform::kPush, kButtonWords},
    PuttPlain(1, ColourToggle, &kPuttTogglePressed),
};
// A step row: up button and its toggle, down button (+5) and its toggle.
constexpr TplRow kPuttStepRows[] = {
    kPuttPressRows[0], kPuttPressRows[1],
    {5, TplKind::kButton, &tplform::kPush, kButtonWords},
    PuttPlain(6, ColourToggle, &kPuttTogglePressed),
};

// The strip: panel switch, two world objects, two world-view switches, the match flow's
// debug switch.
constexpr int32_t kPuttStripSwitches[] = {puttbtn::kPanelSwitch, 5716, 5721, 5726, 5731, puttbtn::kDebugSwitch};
constexpr TplRow kPuttStripRows[] = {
    {5707, TplKind::kButton, &tplform::kGroup, kButtonWords},  // the strip's container
    {5718, TplKind::kElement, &tplform::kEmpty, kElementWords},
    {puttbtn::kRestart, TplKind::kButton, &tplform::kPush, kButtonWords},
    PuttPlain(puttbtn::kRestart + 1, ColourToggle, &kPuttTogglePressed),
};

// Panel presses: reload, save, add, copy, paste, revert, next, previous; random putt;
// the three texture buttons.
constexpr int32_t kPuttPanelPresses[] = {
    puttbtn::kReload, puttbtn::kSave,     puttbtn::kAdd,          puttbtn::kCopy,         puttbtn::kPaste, puttbtn::kRevert,
    puttbtn::kNext,   puttbtn::kPrevious, puttbtn::kPracticeBall, puttbtn::kTexPowerRing, puttbtn::kTexA,  puttbtn::kTexB};
// Panel switches: the eight guide switches, the fade mode, the fade ring, the scroll clamp.
constexpr int32_t kPuttPanelSwitches[] = {
    puttbtn::kFresnel,    puttbtn::kPath,    puttbtn::kProjection, puttbtn::kPlume,    puttbtn::kPowerWarning,
    puttbtn::kPowerRing,  puttbtn::kPowerSonar, puttbtn::kMarkers, puttbtn::kFadeMode, puttbtn::kFadeRing,
    puttbtn::kScrollClampB};
constexpr int32_t kPuttStepBases[] = {
    puttbtn::kStepFadeRad,     puttbtn::kStepFadeLen,      puttbtn::kStepFadeLenMin,  puttbtn::kStepPinLift,
    puttbtn::kStepScrollSpeedB, puttbtn::kStepWidthA,      puttbtn::kStepWidthB,      puttbtn::kStepAlphaA,
    puttbtn::kStepAlphaB,      puttbtn::kStepTilesA,       puttbtn::kStepTilesB,      puttbtn::kStepFresnelBias,
    puttbtn::kStepFresnelPower, puttbtn::kStepFresnelRed,  puttbtn::kStepFresnelGrn,  puttbtn::kStepFresnelBlu};

constexpr PuttSettingField PuttField(size_t offset) { return {static_cast<int32_t>(offset / 4)}; }
constexpr PuttSettingField kPuttFadeRad = PuttField(offsetof(PuttSettingsRecord, pathFadeRad));
constexpr PuttSettingField kPuttFadeLen = PuttField(offsetof(PuttSettingsRecord, pathFadeLen));
constexpr PuttSettingField kPuttFadeLenMin = PuttField(offsetof(PuttSettingsRecord, pathFadeLenMin));
constexpr PuttSettingField kPuttPinLift = PuttField(offsetof(PuttSettingsRecord, pinLiftRadius));
constexpr PuttSettingField kPuttScrollSpeedB = PuttField(offsetof(PuttSettingsRecord, ProjectionScrollSpeedB));
constexpr PuttSettingField kPuttWidthA = PuttField(offsetof(PuttSettingsRecord, ProjectionWidthPerMeterA));
constexpr PuttSettingField kPuttWidthB = PuttField(offsetof(PuttSettingsRecord, ProjectionWidthPerMeterB));
constexpr PuttSettingField kPuttTilesA = PuttField(offsetof(PuttSettingsRecord, ProjectionTilesPerMeterA));
constexpr PuttSettingField kPuttTilesB = PuttField(offsetof(PuttSettingsRecord, ProjectionTilesPerMeterB));
constexpr PuttSettingField kPuttFresnelBias = PuttField(offsetof(PuttSettingsRecord, fresnelBias));
constexpr PuttSettingField kPuttFresnelPower = PuttField(offsetof(PuttSettingsRecord, fresnelPower));
constexpr PuttSettingField kPuttFresnelRed = PuttField(offsetof(PuttSettingsRecord, fresnelRed));
constexpr PuttSettingField kPuttFresnelGrn = PuttField(offsetof(PuttSettingsRecord, fresnelGrn));
constexpr PuttSettingField kPuttFresnelBlu = PuttField(offsetof(PuttSettingsRecord, fresnelBlu));
// The projection alphas are shown as the path projection objects' layers hold them.
constexpr LayerReadoutParams kPuttAlphaA{38217}, kPuttAlphaB{38219};

constexpr TplRow kPuttPanelRows[] = {
    PuttPlain(5793, PuttSettingIndexReadout, nullptr),
    {5796, TplKind::kButton, &tplform::kHeldPush, kButtonWords},  // read by no state
    PuttPlain(5797, ColourToggle, &kPuttTogglePressed),
    PuttPlain(5855, PathFadeModeText, nullptr),
    PuttPlain(5871, PuttSettingReadout, &kPuttFadeRad),
    PuttPlain(5886, PuttSettingReadout, &kPuttFadeLen),
    PuttPlain(5901, PuttSettingReadout, &kPuttFadeLenMin),
    PuttPlain(5921, PuttSettingReadout, &kPuttPinLift),
    PuttPlain(5937, PuttSettingReadout, &kPuttScrollSpeedB),
    PuttPlain(5952, PuttSettingReadout, &kPuttWidthA),
    PuttPlain(5967, PuttSettingReadout, &kPuttWidthB),
    PuttPlain(5982, LayerReadout, &kPuttAlphaA),
    PuttPlain(5997, LayerReadout, &kPuttAlphaB),
    PuttPlain(6012, PuttSettingReadout, &kPuttTilesA),
    PuttPlain(6027, PuttSettingReadout, &kPuttTilesB),
    PuttPlain(6058, PuttSettingReadout, &kPuttFresnelBias),
    PuttPlain(6073, PuttSettingReadout, &kPuttFresnelPower),
    PuttPlain(6088, PuttSettingReadout, &kPuttFresnelRed),
    PuttPlain(6103, PuttSettingReadout, &kPuttFresnelGrn),
    PuttPlain(6118, PuttSettingReadout, &kPuttFresnelBlu),
};

template <size_t N>
constexpr TplGroup PuttBases(const int32_t (&bases)[N]) {
  return {0, 0, 0, bases, static_cast<int32_t>(N)};
}
constexpr TplTable kPuttTables[] = {
    {"putting strip", {}, kPuttStripRows, static_cast<int32_t>(std::size(kPuttStripRows))},
    {"putting strip switches", PuttBases(kPuttStripSwitches), kPuttSwitchRows, 2},
    {"putt panel presses", PuttBases(kPuttPanelPresses), kPuttPressRows, 2},
    {"putt panel switches", PuttBases(kPuttPanelSwitches), kPuttSwitchRows, 2},
    {"putt panel step rows", PuttBases(kPuttStepBases), kPuttStepRows, 4},
    {"putt panel read-outs", {}, kPuttPanelRows, static_cast<int32_t>(std::size(kPuttPanelRows))},
};
}  // namespace

std::span<const TplTable> MatchPuttTables() { return kPuttTables; }
