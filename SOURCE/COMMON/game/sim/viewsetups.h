#pragma once
#include <cstdint>

struct HandlerDecl;

// The set-ups of the render views 0-6 and 10-20: each gives its view roots, camera,
// depth settings, viewport, extent, projection and the id lists of what it draws, and
// keeps its view number in word 0 of its block (word 1 a distance or the orthographic
// flag, word 2 the camera object, word 3 the layer). SetupAllViews runs them once per
// start on freshly reset views.

enum ViewSetupWord : int32_t { kVsView = 0, kVsDistance = 1, kVsCamera = 2, kVsLayer = 3, kViewSetupWords = 4 };

// The handler id of a view's set-up, 0 for views without one (7, 8, 9, 21-31).
int32_t ViewSetup_Id(int32_t view);
// Runs the set-ups in the order of their view numbers.
void ViewSetup_RunAll();
// One set-up, run for view number view (its handler owns the block).
void ViewSetup_Run(int32_t id, int32_t view);
// The world view's set-up (view 6), also run again by the main state's debug buttons.
void SetupWorldView(int32_t view);

// The set-ups' handlers with their blocks and defaults, for the game's catalogue.
const HandlerDecl* ViewSetup_Decls(int32_t* count);
