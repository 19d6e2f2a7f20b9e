#pragma once

// a wrapped into [low, high): low + (high - low) x frac((a - low) / (high - low)).
float WrapToRange(float a, float low, float high);
