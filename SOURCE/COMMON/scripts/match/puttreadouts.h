#pragma once
#include <cstdint>

// The putt tuning panel's own controllers: a colour toggle beside each button and the
// read-outs of the live putt settings. Each is a plain handler over a parameter record,
// acts only on the update pass and keeps the value it last showed in own word 3 (block
// of 4 words, word 2 the just-shown flag): it redraws when the value differs or it was
// just shown. A record or block that is missing skips the step.

// Owner word to show: 4 pressed (one-shot and step buttons), 5 selected (switches).
struct ColourToggleParams {
  int32_t ownerWord;
  bool operator==(const ColourToggleParams&) const = default;
};
// A float field of the live settings, as its word in PuttSettingsRecord.
struct PuttSettingField {
  int32_t word;
  bool operator==(const PuttSettingField&) const = default;
};
// The layered image whose layer 0 alpha is shown.
struct LayerReadoutParams {
  int32_t object;
  bool operator==(const LayerReadoutParams&) const = default;
};

constexpr uint16_t kPuttControllerWords = 4;
constexpr uint32_t kColourToggleOn = 0xFFFFFFFFu, kColourToggleOff = 0xFF808080u;

// White while the owner's word is non-zero, grey otherwise (the image's colour word).
void ColourToggle(int32_t id, const void* params);
// The field as "%.2f"; a NaN never equals what was shown, so it is written every pass.
void PuttSettingReadout(int32_t id, const void* params);
// Layer 0 alpha of the object as "%.2f", read anew every pass.
void LayerReadout(int32_t id, const void* params);
// PuttPresetIndex as "%i" (no parameters).
void PuttSettingIndexReadout(int32_t id, const void* params);
// The path fade mode's name; a mode outside 0..2 leaves the text (no parameters).
void PathFadeModeText(int32_t id, const void* params);
