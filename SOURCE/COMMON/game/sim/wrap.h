#pragma once
#include "game/sim/scalar.h"
