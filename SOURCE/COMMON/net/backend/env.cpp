// The environment command's server work: selection, address overrides and rebasing the
// request channels onto the selected servers.
#include "net/backend/env.h"

#include "net/backend/backend.h"

namespace {
constexpr EnvCommandDoor kBackendEnvDoor = {ApplyEnvironmentOverrides, SelectEnvironment, SetEnvironmentUrl};
}  // namespace

void tvBackend_InstallEnvDoor() { tvEnv_SetCommandDoor(&kBackendEnvDoor); }

void tvEnv_SelectAndRebase(const char* name) {
  SelectEnvironment(name);
  tvEnv_RebaseUrl(&tvMainChannel);
  tvEnv_RebaseUrl(&tvSecondChannel);
}

void tvEnv_Select(const char* name) { tvEnv_SelectAndRebase(name); }

void tvEnv_RebaseUrl(WebRequest* endpoint) {
  if (endpoint) RebaseRequestUrl(endpoint);
}
