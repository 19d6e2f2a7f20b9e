#pragma once
#include <cstdint>

// Where the realtime wrapper (Relay) and the backend client (net) meet: siblings that do
// not include each other. tvApp_InitSystems installs both sides. Uninstalled, texts are
// empty, no token is held (a connect fails as a refused token does) and nothing starts.
struct RelayNetDoor {
  // net's side.
  const char* (*environmentText)(const char* tag) = nullptr;  // "PAID", "PADD": "" when none
  const char* (*lobbyToken)() = nullptr;   // the lobby token while one is held, else null (asked)
  void (*forgetLobbyToken)() = nullptr;    // the relay refused it
  bool (*lobbyTokenFailed)() = nullptr;    // the backend's last answer held no token
  // Wants the content packs of a tour row's courses and starts their download (the match
  // set-up's hole lies on a course the user lacks).
  void (*wantTourBundles)(int32_t tourRow) = nullptr;
  const char* (*playerId)() = nullptr;     // the logged-in player's id text ("" when none)
  // Relay's side.
  void (*setEventFilter)(int slot, int32_t value) = nullptr;  // the start-up's reset
};
void tvRelayDoor_Install(const RelayNetDoor& door);
const RelayNetDoor& tvRelayDoor();
