/*
 * Keeps one process-wide copy of the game's entries, so the caller's record need not outlive the
 * call.
 */
#include "PlatGameDoor.h"

namespace {
PlatGameDoor g_gameDoor{};
}

void Plat_SetGameDoor(const PlatGameDoor* door) { g_gameDoor = door ? *door : PlatGameDoor{}; }

const PlatGameDoor& Plat_GameDoor() { return g_gameDoor; }
