#pragma once
// The backend's states laid out as the game lays them, once per benchmark program, for the
// reply pollers' benchmarks.
#include "engine/globals.h"
#include "engine/handler.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "testkit/engineinit.h"

namespace pollerbench {

inline void InstallBackendStates() {
  static bool done = [] {
    testkit::InitEngineServices(64u << 20);
    int32_t n = 0;
    const HandlerDecl* decls = tvBackend_StateDecls(&n);
    tvHandler_SetCatalogue(decls, n);
    tvHandler_InstallTables();
    tvGlobals_BuildProgram();
    tvGlobals_Reset();
    tvState_Reset();
    tvBackend_OnRestart();
    return true;
  }();
  (void)done;
}

}  // namespace pollerbench
