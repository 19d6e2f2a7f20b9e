#include "game/match/matchstates.h"

#include "game/match/matchdecls.h"

// Least forms until this file's states land.
void ComputeGreenViewCamera(Vec3* out) { *out = {}; }
void CameraStates_Decls(std::vector<HandlerDecl>&) {}
