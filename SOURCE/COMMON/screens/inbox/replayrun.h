#pragma once

// The replay run's step (debug.replay_run = 1), once a frame beside the other runs.
void ReplayRun_Step();
