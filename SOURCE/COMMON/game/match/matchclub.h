#pragma once
#include <cstdint>

#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"

// The current player's club in its current bag slot, as every match state reads it (the
// turn, the camera flights, the aiming and the aim HUD). Private to game/match.
struct MatchClub {
  MatchPlayerRecord* player = nullptr;
  int32_t slot = -1, club = 0, dataRow = 0, level = 0;
  const ClubRow* row = nullptr;       // null: no player, no slot or no club row
  const ClubTypeRow* type = nullptr;  // null without its type row
  const ClubDataRow* data = nullptr;  // null without its data row
  bool slot0Type = false;  // of the type held in bag slot 0 of the enabled types: no curve, no random miss
  bool overMax = false;    // its level is above its rarity's top upgrade level
  bool boosted = false;    // over the top level with a rarity below 6

  // The rows with missing ones reading as zeros.
  const ClubTypeRow& Type() const;
  const ClubDataRow& Data() const;
};
MatchClub CurrentMatchClub();
