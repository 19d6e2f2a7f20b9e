/*
 * Remembers the selected server environment: a name that matches a listed one exactly is copied
 * into a static buffer, while null or an unknown name raises handler error 105 and leaves the
 * earlier selection standing.
 */
#include "net/backend/backend.h"

#include "engine/handler.h"

#include <cstdio>
#include <cstring>

namespace {
char g_selected[64] = {};
const char* const kEnvironments[] = {"GAMETARGET_LIVE"};
}  // namespace

void BuildEnvironmentIndex() {}

bool SelectEnvironment(const char* name) {
  for (const char* env : kEnvironments) {
    if (name && strcmp(env, name) == 0) {
      snprintf(g_selected, sizeof g_selected, "%s", env);
      return true;
    }
  }
  tvHandler_RaiseError(105, 0, 0);
  return false;
}

const char* SelectedEnvironmentName() { return g_selected; }

void StartWebThreads() {}
