#pragma once
#include <cstdint>

#include "engine/handler.h"

// The realtime match's network script: every 0.1 s of play it reads the room server's
// event 64 and the opponent's event 80 on slot 0, steps the local match status, sends the
// local state as event 80 and steps the matchmaking phases (connect, search or join a room,
// rejoin, fall back to TCP). Its values are tvMatchNetValues and 843's block
// (game/match/netphase.h); the match states, the login and the screens reach it by id
// (realtime:: in game/data/ids.h). Main thread only.

// 843: the per-frame driver (one 0.1 s step at most per frame).
void UpdateMatchNetwork();
// 844: clears both player blocks, the notice list and the set-up's leftovers.
void ResetMatchBuffers();
// 850: matchmaking starts over (phase 50, status 100).
void StartMatchmakingOver();
// 851: a rejoin starts (phase 53, status 50).
void ResetMatchNetPhase();
// 852: the local aim's 37 words (sent as keys 170-206).
void SnapshotLocalAim();
// 854: the shown opponent aim eases toward the received one.
void SmoothOpponentAim();
// 855: leaves the room, clears the stored rejoin keys and disconnects on the next step.
void LeaveMatchRoom();

// The hold-off of the disconnect handling, in frames: UpdateMatchNetwork lowers it by one
// a frame; the connection pop-ups keep it raised while they retry.
void MatchNet_SetHoldOff(int32_t frames);
int32_t MatchNet_HoldOff();

// A recorded replay item's key as the live message carries it. flags keeps what the walk
// has seen (bit 0: key 40, bit 1: key 10); start it at 0 for each item. -1: not a key.
int32_t MatchNet_ReplayKey(int32_t key, int32_t* flags);

// The handlers 842-855 of this script (853 is the set-up readers').
const HandlerDecl* MatchNet_Decls(int32_t* count);
