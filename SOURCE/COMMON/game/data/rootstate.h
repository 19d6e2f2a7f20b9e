#pragma once
#include <cstdint>

#include "gui/ids.h"

struct HandlerDecl;

// The root state (object 1): run by the engine in every game step. The start step (the
// engine's start flag) resets the scene and builds the button trees; the first ordinary
// step loads the sound bank and starts the main state tree; every later step fits the
// views, runs the touch tracker, the button trees and the main state tree.

constexpr int32_t kPresetBallModeId = 2;
constexpr int32_t kPreloadMenuTexturesId = 3;  // word 0: low-memory mode
constexpr int32_t kPreloadTextureGroupId = 4;
constexpr int32_t kSetupAllViewsId = 327;
constexpr int32_t kFitViewsId = 346;
constexpr int32_t kSetRingColoursId = 422;
constexpr int32_t kLoadSoundBankId = 444;
constexpr int32_t kSetVec3Id = 671;
constexpr int32_t kSetTextureByNameId = 704;
// FitViewsToCanvas's own words: the pixel distance (the camera distance at which one canvas
// pixel is one unit), the game camera's lens and node, the world view's near and far.
enum RootFitWord : int32_t {
  kFitFieldOfView = 2, kFitDistance = 3, kFitLens = 4, kFitCamera = 5, kFitWord6 = 6, kFitNear = 7, kFitFar = 8,
  kFitWords = 12,
};

// Scene words the start step resets and the hole's environment replaces.
struct SceneWords {
  int32_t environmentMode;
  float modelCulling, environmentScalar;
  float worldScaleK;  // the simulation's world scale
  float environmentVector[4];
  float terrainDetailView;  // the view the course terrain detail draws in
  float terrainDetailOn;
  float fieldOfView;  // degrees, from the world views' fit
};
extern SceneWords tvSceneWords;

constexpr int32_t kSoundBankSlots = 145;
// The named sound slots' file names ("wav/" + name + ".wav"); null: the slot has no sound.
const char* SoundBank_Name(int32_t slot);
// A slot's sound index, -1 when its file was missing or the slot is outside the bank.
int32_t SoundBank_Get(int32_t slot);

// The canvas for a screen: the long side 1920 or wider, the short side 1080 or taller, each
// even; the safe-area insets (left, bottom) in canvas pixels.
struct CanvasFit {
  float width, height;
  int32_t insetLeft, insetBottom;
};
// Pixel and point sizes as the game view reports them; insets in points (left, bottom).
// notchPreview (debug builds) puts the notched phone's insets on a 1125-pixel-high screen.
CanvasFit FitCanvasToScreen(float pixelWidth, float pixelHeight, float pointHeight, float insetLeft,
                            float insetBottom, bool notchPreview = false);

void RootState(int32_t id, const void* params);
void ApplyPresetBallMode(int32_t id, const void* params);
// The preset ball's model path that EquipBallForPlayer shows in place of a ball's own;
// "" while the preset-ball setting is off.
extern const char* tvPresetBallModel;
// Resolves every named slot; the number of sounds found.
int32_t LoadSoundBank();
// Mipmaps for model and clan-icon textures; large menu and chest backgrounds at half size
// on devices under 700 MiB.
void PreloadMenuTextures();
void SetRingColours();
// The hooks the login flow's loading state runs on entry, in their order; forReplay stops
// after hook 605 and leaves out the hole-table hook, as the shot replay test wants.
void RunStartupHooks(bool forReplay);
// Resets the 32 views, runs every view set-up, then fits them to the canvas.
void SetupAllViews();
// Extents, depth ranges and cameras of the canvas and world views from the canvas size.
void FitViewsToCanvas();
// The hover and pressed variants of the five button style templates from their base.
void DeriveButtonStyleColours();
// The eight inline icon texts (coin, gem, ...) as texture markup.
void BuildInlineIconTexts();
// An inline icon's markup, "" outside 0..7 or before it is built.
const char* InlineIconText(int32_t icon);
// The coin and gem icons' markup, the suffixes of prices.
inline const char* CoinIconMarkup() { return InlineIconText(0); }
inline const char* GemIconMarkup() { return InlineIconText(1); }
// Keep-list prefixes of a named texture group ("main", "openbox"; any case).
void PreloadTextureGroup(const char* group, int32_t keep);
// The start step's texture marks (menu textures, the "main" group) again: a pack
// registration rebuilds the texture slots, which drops them.
void ReloadPreloadedAssets();
void SetVec3(float* out, float x, float y, float z);
// 1 when a texture was set; names shorter than 6 characters count as missing.
int32_t SetObjectTextureByName(int32_t object, const char* name, const char* fallback, int32_t applySize,
                               float scale);
// Inline texture markup into slot 0..9 (others do nothing); the slot's text.
const char* FormatTexCodeMarkup(int32_t slot, int32_t texture, int32_t jy, int32_t dx, int32_t dy, int32_t sx,
                                int32_t sy, float u1, float v1, float u2, float v2, float dk);

// The root state's handlers and blocks (1, 2, the safe-area record, the sound bank, the
// touch tracker) for the game's catalogue.
const HandlerDecl* RootState_Decls(int32_t* count);
