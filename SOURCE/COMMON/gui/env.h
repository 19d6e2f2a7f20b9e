#pragma once
#include <cstdint>

// Environment values: the name/value pairs that the content updater reads from
// "envvars.txt"; names compared ignoring case, an absent one reads "".
const char* tvGlobalData_Get(const char* name);
// The updater's store (also tests): set or replace a value; clear all.
void tvGlobalData_Set(const char* name, const char* value);
void tvGlobalData_Clear();

// The backend's side of the environment command: selecting a server and overriding its
// addresses are networking, so the backend installs them at start-up.
struct EnvCommandDoor {
  void (*applyOverrides)();
  bool (*select)(const char* name);
  void (*setUrl)(const char* name, const char* value);
};
// Null uninstalls; the command then does nothing, as with no backend.
void tvEnv_SetCommandDoor(const EnvCommandDoor* door);

// The environment command: "parseenvvars", "env" (select), "serverurl"; words compared
// ignoring case, any other does nothing.
void tvEnv_Command(const char* word, const char* value);

// The selected environment's name, "" before the first selection; the backend's
// selection writes it, the game's tour tables read it.
const char* SelectedEnvironmentName();
void tvEnv_SetSelectedName(const char* name);
// Copies the selected environment's name into dest (capacity bytes).
void tvEnv_GetName(char* dest, int32_t capacity);
