#pragma once
#include <cstdint>

struct HandlerDecl;

// Render-target features of the hole view: the world snapshot (the course beyond a split
// distance, or the whole world, drawn once into target 16448 and shown as a picture), the
// item preview (a 3D item drawn through view 19 into a target sized to its panel) and the
// full-screen fade overlay 6130.

constexpr int32_t kSnapshotTarget = 0x4000 | 64, kPreviewTarget = 0x4000 | 65;  // 16448, 16449
constexpr int32_t kFadeOverlay = 6130;

constexpr int32_t kFramePopupItemPreviewId = 347, kFrameFullScreenItemPreviewId = 348, kTogglePreviewHolderId = 349,
                  kUpdateWorldSnapshotId = 350, kWorldSnapshotFullId = 351, kWorldSnapshotCopiesId = 352,
                  kWorldSnapshotSplitId = 353, kShowWorldSnapshotQuadId = 354, kUpdateScreenFadeId = 369;

// Words of the snapshot handlers' blocks (351-353); the split handler also keeps the last
// activation's near and split distances and the pin's depth.
enum SnapshotWord : int32_t {
  kSnapReady = 1, kSnapActive = 2, kSnapScreen = 3, kSnapNear = 6, kSnapSplit = 7, kSnapPinDepth = 8,
  kSnapWords = 6, kSnapSplitWords = 9,
};
// Words of the fade's block (369): level and target in seconds of fade, the window, the
// fully-faded level (the duration) and a screen-size record.
enum FadeWord : int32_t { kFadeLevel = 0, kFadeTarget = 1, kFadeWindow = 3, kFadeDuration = 12, kFadeScreen = 13,
                          kFadeWords = 16 };

void UpdateWorldSnapshot(int32_t on);
void WorldSnapshotSplit(int32_t on, int32_t show);
void WorldSnapshotFull(int32_t on);
void WorldSnapshotCopies(int32_t on, int32_t show);
void ShowWorldSnapshotQuad(int32_t on);
void FramePopupItemPreview(int32_t panel, int32_t target);
void FrameFullScreenItemPreview(int32_t panel);
void TogglePreviewHolder();
void UpdateScreenFade();
// Forgets the sizes of the last split activation (a restart, tests).
void Snapshot_Reset();

const HandlerDecl* Snapshot_Decls(int32_t* count);
