#include "game/match/matchstates.h"

#include "game/match/matchdecls.h"

// Least forms until this file's states land.
SwingTuning tvSwingTuning;
float AimSwipeCurve(float angle, float, float) { return angle; }
float InvertAimSwipeCurve(float x, float, float) { return x; }
void AimingStates_Decls(std::vector<HandlerDecl>&) {}
