#pragma once
#include <cstdint>

// The turn's shot clock as pure steps (turn.cpp), and the club questions the turn and the
// camera flights share. Private to game/match.

// What the clock ring and the countdown show at r seconds left of a clock of full seconds.
struct TurnClockLook {
  float elapsed;      // fraction of the ring emptied, 0..1
  int32_t countdown;  // the countdown text shows (r <= 11)
  float pulse;        // curve 43 at the second's fraction while counting down, else 0
  float scale;        // 1 + pulse
  float volume;       // ticking volume, 0..1
  uint32_t colour;    // ring colour: black, flashing toward red from 6 s
};
TurnClockLook TurnClock_Look(float remaining, float full);

// The opponent's clock in seconds from its milliseconds: non-finite reads 0, and it is held
// to 0..full so that a peer can neither stretch nor freeze a turn.
float TurnClock_OpponentSeconds(float milliseconds, float full);

// One step of the shown time of a realtime turn toward the opponent's clock.
float TurnClock_StepRealtime(float shown, float opponent, float full, float frameTime);

// The current player's club is of the type held in bag slot 0 of the enabled types (it
// aims without curve or random miss).
bool TurnClub_IsSlot0Type();
// The current club's level is above its rarity's top upgrade level (rarities below 6).
bool TurnClub_Boosted();
