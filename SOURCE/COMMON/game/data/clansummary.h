#pragma once
#include <cstdint>

#include "engine/str.h"

// The user's own clan summary, which the clan replies, the user data and the match read.

struct UserClanInfo {
  int32_t inClan;  // 1 while the user belongs to a clan
  DynString clanId, name;
  int32_t bg, fg, fgc, bgc, st;  // the clan's badge look
  int32_t ownRole, ownPoints;
  DynString description;
  int32_t location, region, joinType, minimumRequiredPlayerLevel, memberCount, divisionId;
  int32_t clanPoints;  // "p" of the full form; the members' sum after a member parse
  int32_t s, joinedAt;
  int32_t replaysWatched, replaysShared, scorecardsShared;
  float divisionBonus;  // the clan division's bonus factor, 0 for none
  int32_t leagueId;     // the current clan league's id
};
extern UserClanInfo tvUserClan;

// Reads a "Clan" object of document slot 0 into the summary; nothing for node -1.
void ParseUserClanInfo(int32_t node);
// Forgets the user's clan; showSearch 1 also asks for the clan search (the clan screens').
void ResetUserClanInfo(int32_t showSearch);
