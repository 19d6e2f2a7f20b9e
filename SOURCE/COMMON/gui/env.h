#pragma once
#include <cstdint>

struct WebRequest;

// Environment values: the name/value pairs that the content updater reads from
// "envvars.txt"; names compared ignoring case, an absent one reads "".
const char* tvGlobalData_Get(const char* name);
// The updater's store (also tests): set or replace a value; clear all.
void tvGlobalData_Set(const char* name, const char* value);
void tvGlobalData_Clear();

// The environment command: "parseenvvars", "env" (select), "serverurl"; words compared
// ignoring case, any other does nothing.
void tvEnv_Command(const char* word, const char* value);
// Copies the selected environment's name into dest (capacity bytes).
void tvEnv_GetName(char* dest, int32_t capacity);
// Selects the environment and moves both channels' paths to the new servers.
void tvEnv_SelectAndRebase(const char* name);
void tvEnv_Select(const char* name);
void tvEnv_RebaseUrl(WebRequest* endpoint);
