// The environment command and the environment values that the content updater fills.
#include "gui/env.h"

#include "net/backend/backend.h"

#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

namespace {
struct EnvValuePair {
  std::string name, value;
};
std::vector<EnvValuePair> g_envValues;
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

void tvEnv_Command(const char* word, const char* value) {
  if (!word) return;
  if (strcasecmp(word, "parseenvvars") == 0)
    ApplyEnvironmentOverrides();
  else if (strcasecmp(word, "env") == 0)
    SelectEnvironment(value);
  else
    SetEnvironmentUrl(word, value);
}

void tvEnv_GetName(char* dest, int32_t capacity) {
  if (!dest || capacity <= 0) return;
  snprintf(dest, static_cast<size_t>(capacity), "%s", SelectedEnvironmentName());
}

void tvEnv_SelectAndRebase(const char* name) {
  SelectEnvironment(name);
  tvEnv_RebaseUrl(&tvMainChannel);
  tvEnv_RebaseUrl(&tvSecondChannel);
}

void tvEnv_Select(const char* name) { tvEnv_SelectAndRebase(name); }

void tvEnv_RebaseUrl(WebRequest* endpoint) {
  if (endpoint) RebaseRequestUrl(endpoint);
}
