#pragma once

// The round's watch over a replay, every update of the round (2134): it names the screen
// the replay leaves for and leaves when the recorded stream ends before its shot flies.
void ReplayRound_Step();
