// The environment values that the content updater fills, the environment command and the
// selected environment's name; the server work behind them is the backend's.
#include "gui/env.h"

#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

namespace {
struct EnvValuePair {
  std::string name, value;
};
std::vector<EnvValuePair> g_envValues;
const EnvCommandDoor* g_envDoor = nullptr;
char g_envName[256];
}  // namespace

const char* tvGlobalData_Get(const char* name) {
  if (!name) return "";
  for (const EnvValuePair& p : g_envValues)
    if (strcasecmp(p.name.c_str(), name) == 0) return p.value.c_str();
  return "";
}

void tvGlobalData_Set(const char* name, const char* value) {
  if (!name) return;
  for (EnvValuePair& p : g_envValues)
    if (strcasecmp(p.name.c_str(), name) == 0) {
      p.value = value ? value : "";
      return;
    }
  g_envValues.push_back({name, value ? value : ""});
}

void tvGlobalData_Clear() { g_envValues.clear(); }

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

void tvEnv_SetSelectedName(const char* name) { snprintf(g_envName, sizeof g_envName, "%s", name ? name : ""); }

void tvEnv_GetName(char* dest, int32_t capacity) {
  if (!dest || capacity <= 0) return;
  snprintf(dest, static_cast<size_t>(capacity), "%s", SelectedEnvironmentName());
}
