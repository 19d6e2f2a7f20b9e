#pragma once
#include <cstdint>

#include "gui/env.h"

struct WebRequest;

// Selects the environment and moves both channels' paths to the new servers.
void tvEnv_SelectAndRebase(const char* name);
void tvEnv_Select(const char* name);
void tvEnv_RebaseUrl(WebRequest* endpoint);
