// The environment values that the content updater fills, the environment command and the
// selected environment's name; the server work behind them is the backend's.
#include "gui/env.h"

#include "engine/update.h"

#include <cstdio>
#include <strings.h>

namespace {
const EnvCommandDoor* g_envDoor = nullptr;
char g_envName[256];
}  // namespace

// The updater's table is the one store of the values.
const char* tvGlobalData_Get(const char* name) { return tvUpdate_GetEnvValue(name); }
void tvGlobalData_Set(const char* name, const char* value) { tvUpdate_SetEnvValue(name, value); }
void tvGlobalData_Clear() { tvUpdate_ClearEnvValues(); }

void tvEnv_SetCommandDoor(const EnvCommandDoor* door) { g_envDoor = door; }

void tvEnv_Command(const char* word, const char* value) {
  if (!word || !g_envDoor) return;
  if (strcasecmp(word, "parseenvvars") == 0)
    g_envDoor->applyOverrides();
  else if (strcasecmp(word, "env") == 0)
    g_envDoor->select(value);
  else
    g_envDoor->setUrl(word, value);
}

const char* SelectedEnvironmentName() { return g_envName; }

void tvEnv_SetSelectedName(const char* name) {
  snprintf(g_envName, sizeof g_envName, "%s", name ? name : "");
  tvUpdate_SetEnvironmentTarget(g_envName);
}

void tvEnv_GetName(char* dest, int32_t capacity) {
  if (!dest || capacity <= 0) return;
  snprintf(dest, static_cast<size_t>(capacity), "%s", SelectedEnvironmentName());
}
