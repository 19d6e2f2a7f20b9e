/*
 * Holds the shared callback table; each install replaces it whole, null entries included.
 */
#include "game/match/relaydoor.h"

namespace {
RelayNetDoor g_door;
}

void tvRelayDoor_Install(const RelayNetDoor& door) { g_door = door; }
const RelayNetDoor& tvRelayDoor() { return g_door; }
