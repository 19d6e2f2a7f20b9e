#pragma once

#include "engine/frame.h"

// The fixed 60 Hz tick: clock -> network -> pre-update -> draw -> update -> game step.

void tvFrame_Step(EngineSettings* settings);
void tvFrame_PreUpdate();
void tvFrame_Update();
void tvFrame_GameStep(EngineSettings* settings);
