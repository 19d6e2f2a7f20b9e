#include "game/match/match.h"

void ClearMatchWords() {}
