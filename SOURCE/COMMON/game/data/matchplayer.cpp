#include "game/data/matchplayer.h"

#include "game/data/cardframe.h"
#include "game/data/clansummary.h"

#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "game/data/equipment.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/ids.h"
#include "game/data/matchrecords.h"
#include "game/data/rootstate.h"
#include "game/data/user.h"
#include "game/data/wind.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "gui/objhelp.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/query.h"
#include "render/actor.h"
#include "render/mdlobj.h"
#include "render/mdlservice.h"
#include "game/sim/balleffects.h"
#include "game/sim/defaultclub.h"
#include "game/sim/shotresult.h"
#include "game/sim/surfacephysics.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

MatchPlayerRecord tvMatchPlayers[3];
MatchValues tvMatch;
RoomPlayerData tvRoomPlayers[3];
ActiveBag tvActiveBag;

namespace {

// The HUD's current club card: its frame subtree and the image its boosted look draws.
constexpr int32_t kMatchCardFrame = 2921, kMatchCardImage = 2918;

// The look text is unescaped into this much room; a longer one reads as no look.
constexpr size_t kClanLookBytes = 8000;

// The current ball's model in the HUD's ball view and on the ball marker.
constexpr int32_t kMpBallModelHud = 3074, kMpBallModelMarker = 2963;
// The wind read-out: its text, the ball's wind icon beside it and the cut it gives.
constexpr int32_t kMpWindText = 38127, kMpWindIcon = 38128, kMpWindCut = 38129;
constexpr uint32_t kMpTextOffsetX = 120;  // a text record's horizontal text offset (float)
constexpr float kMpWindTextOffset = 40.0f;
constexpr uint32_t kMpWhite = 0xFFFFFFFFu;
// The wind icons' text colours, 0xAARRGGBB, by the icon's file name.
struct MpWindColour {
  const char* file;
  uint32_t colour;
};
constexpr MpWindColour kMpWindColours[] = {
    {"TEX/cache/icons/ballAttributes/windResistance1.tga", 0xFF64E6A0u},
    {"TEX/cache/icons/ballAttributes/windResistance2.tga", 0xFF7090FFu},
    {"TEX/cache/icons/ballAttributes/windResistance3.tga", 0xFFFFB440u},
    {"TEX/cache/icons/ballAttributes/windResistance4.tga", 0xFFF060FFu},
    {"TEX/cache/icons/ballAttributes/windResistance5.tga", 0xFFFF5064u},
};

// 0 for an icon without a colour of its own.
uint32_t MpWindTextColour(const char* icon) {
  for (const MpWindColour& c : kMpWindColours)
    if (icon && strcasecmp(icon, c.file) == 0) return c.colour;
  return 0;
}

// The model a ball shows: the preset ball's while one is set, else its row's; -1 (with a
// log line) when the GUI does not list it.
int32_t MpBallModel(const BallRow& row) {
  const char* path = tvPresetBallModel && *tvPresetBallModel ? tvPresetBallModel : tvStr_Text(&row.modelPath);
  if (!*path) return -1;
  const int32_t model = tvMdl_FindByName(path);
  if (model < 0) {
    tvLog_Printf("ball model %s is not in the model list", path);
    return -1;
  }
  tvMdl_Request(path, 1);
  return model;
}

int32_t MpChild(int32_t parent, int32_t n) {
  int32_t id = tvObj_GetFirstChild(parent);
  for (int32_t i = 0; i < n && id > 0; ++i) id = tvObj_GetNextSibling(id);
  return id;
}

void MpHide(int32_t id) {
  if (id > 0) tvObj_Show(id, 0);
}

bool MpValidPlayer(int32_t player) { return player >= 0 && player < 3; }

bool MpIsBallRow(int32_t ball) { return ball >= 1 && ball < tvGameData.balls.count; }
bool MpIsClubRow(int32_t club) { return club >= 1 && club < tvGameData.clubs.count; }

int32_t MpBagSlotOfType(int32_t type) {
  const ClubTypeRow* t = tvGameData.clubTypes.Get(type);
  return t && type < tvGameData.clubTypes.count ? t->bagSlot : -1;
}

int32_t MpFindEntry(const MatchPlayerRecord& p, int32_t ball) {
  for (int32_t i = 0; i < kMatchBallEntries; ++i)
    if (p.inventory[i].ballId == ball) return i;
  return -1;
}

// One JSON array and nothing else: a peer's text may then stand as a value in a document
// of ours without adding members to it.
bool MpIsOneJsonArray(const std::string& text) {
  if (text.find('\0') != std::string::npos) return false;
  size_t i = text.find_first_not_of(" \t\r\n");
  if (i == std::string::npos || text[i] != '[') return false;
  int32_t depth = 0;
  bool inString = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    if (c == '"') inString = true;
    else if (c == '[' || c == '{') ++depth;
    else if (c == ']' || c == '}') {
      if (--depth == 0) break;
    }
  }
  if (depth != 0 || inString || i >= text.size()) return false;
  return text.find_first_not_of(" \t\r\n", i + 1) == std::string::npos;
}

bool MpIsJsonObject(const std::string& text) {
  size_t i = text.find_first_not_of(" \t\r\n");
  return i != std::string::npos && text[i] == '{' && text.find('\0') == std::string::npos;
}

void MpClearLook(MatchPlayerRecord& p) {
  tvStr_SetEmpty(&p.clanName);
  tvStr_SetEmpty(&p.clanId);
  p.look.background = p.look.foreground = p.look.foregroundColour = p.look.backgroundColour = p.look.style = -1;
}

void MpFillDefaultBag(MatchPlayerRecord& p, int32_t flag) {
  const GameDataTables& g = tvGameData;
  for (int32_t type : g.enabledClubTypesBySlot) {
    if (type <= 0) continue;
    int32_t slot = MpBagSlotOfType(type);
    if (slot < 0 || slot >= kMatchBagSlots) continue;
    for (int32_t id = 0; id < g.clubs.count && id < static_cast<int32_t>(g.clubs.rows.size()); ++id) {
      const ClubRow& c = g.clubs.rows[static_cast<size_t>(id)];
      if (c.clubType != type || c.isDefault != flag) continue;
      p.clubs[slot] = id;
      p.levels[slot] = 1;
      ++p.clubCount;
      break;
    }
  }
}

void MpFixedBag(MatchPlayerRecord& p, const int32_t (&clubs)[5], const int32_t (&levels)[5], int32_t ball) {
  for (int32_t k = 0; k < 5; ++k) {
    p.clubs[3 + k] = clubs[k];
    p.levels[3 + k] = levels[k];
  }
  // The fixed ball comes from the content's Ball table like any other: one it does not hold
  // is no ball, and the turn's ball check gives the default one.
  if (!MpIsBallRow(ball)) {
    tvLog_Printf("fixed bag: ball %i is not in the Ball table", ball);
    p.selectedBall = -1;
    return;
  }
  p.selectedBall = ball;
  p.inventory[0] = {ball, 1};
}

void MpOwnEquipment(MatchPlayerRecord& p) {
  for (int32_t slot = 0; slot < kMatchBagSlots; ++slot) {
    int32_t club = tvActiveBag.clubs[slot];
    if (club <= 0) continue;
    int32_t owned = tvActiveBag.owned[slot];
    p.clubs[slot] = club;
    p.levels[slot] = owned >= 0 && owned < tvUser.ownedClubCount && tvUser.ownedClubs ? tvUser.ownedClubs[owned].level : 1;
  }
  p.selectedBall = tvActiveBag.selectedBall;
  int32_t n = tvUser.ownedBalls ? tvUser.ownedBallCount : 0;
  for (int32_t i = 0; i < n && i < kMatchBallEntries; ++i)
    p.inventory[i] = {tvUser.ownedBalls[i].ballId, tvUser.ownedBalls[i].quantity};
  tvStr_AssignStr(&p.clanId, &tvUserClan.clanId);
  tvStr_AssignStr(&p.clanName, &tvUserClan.name);
  p.look.background = tvUserClan.bg;
  p.look.foreground = tvUserClan.fg;
  p.look.foregroundColour = tvUserClan.fgc;
  p.look.backgroundColour = tvUserClan.bgc;
  p.look.style = tvUserClan.st;
}

void MpRoomClubs(MatchPlayerRecord& p, const std::string& text) {
  if (text.size() <= 4) return;
  if (!MpIsJsonObject(text) || tvDoc_LoadText(0, text.c_str()) != 1) {
    tvLog_Printf("room club sets: not a JSON object");
    return;
  }
  int32_t sets = tvDoc_FindChild(0, 0, "ClubSets");
  for (int32_t item = sets >= 0 ? tvDoc_GetFirstChild(0, sets) : -1; item >= 0; item = tvDoc_GetNextSibling(0, item)) {
    int32_t club = tvDoc_GetChildInt(0, item, "Id");
    int32_t level = tvDoc_GetChildInt(0, item, "Level");
    int32_t slot = MpIsClubRow(club) ? MpBagSlotOfType(tvGameData.clubs.rows[static_cast<size_t>(club)].clubType) : -1;
    if (slot < 0 || slot >= kMatchBagSlots || level < 1) {
      tvLog_Printf("room club %i at level %i: not in the tables", club, level);
      continue;
    }
    p.clubs[slot] = club;
    p.levels[slot] = level;
  }
  int32_t ball = tvDoc_GetChildInt(0, 0, "SelectedBallSetId");
  if (ball < 1)
    p.selectedBall = tvMatch_DefaultBall();
  else if (MpIsBallRow(ball))
    p.selectedBall = ball;
  else
    tvLog_Printf("room ball %i: not in the Ball table", ball);
  tvDoc_Close(0);
}

void MpRoomBalls(MatchPlayerRecord& p, const std::string& text) {
  if (text.size() <= 4) return;
  if (!MpIsOneJsonArray(text)) {
    tvLog_Printf("room ball list: not one JSON array");
    return;
  }
  std::string doc = "{\"ball\":" + text + "}";
  if (tvDoc_LoadText(0, doc.c_str()) != 1) return;
  int32_t list = tvDoc_FindChild(0, 0, "ball");
  int32_t n = 0;
  for (int32_t item = list >= 0 ? tvDoc_GetFirstChild(0, list) : -1; item >= 0 && n < kMatchBallEntries;
       item = tvDoc_GetNextSibling(0, item)) {
    int32_t ball = tvDoc_GetChildInt(0, item, "Id");
    int32_t quantity = tvDoc_GetChildInt(0, item, "Quantity");
    if (!MpIsBallRow(ball) || quantity < 0) {
      tvLog_Printf("room ball %i x %i: not in the tables", ball, quantity);
      continue;
    }
    p.inventory[n++] = {ball, quantity};
  }
  tvDoc_Close(0);
}

}  // namespace

int32_t tvMatch_DefaultBall() {
  float v = 0;
  tvGlobalValue_Find(41, &v);
  return std::isfinite(v) && std::fabs(v) < 2e9f ? static_cast<int32_t>(v) : 0;
}

MatchPlayerRecord* tvMatch_CurrentRecord() {
  const int32_t n = tvMatch.currentPlayer;
  return n >= 0 && n < 3 ? &tvMatchPlayers[n] : nullptr;
}

void InitPlayerEquipment() {
  HandlerScope scope(kInitPlayerEquipmentId);
  const GameDataTables& g = tvGameData;
  if (tvSettings.debugFlag != 0.0f && g.balls.count >= 141) tvLog_Printf("need to increase MAXBALLSPERPLAYER");
  if (tvMatch.realtimeMatch == 0) tvMatch.turnPlayer = tvMatch.currentPlayer = 0;
  int32_t slotCount = 0;
  for (int32_t type : g.enabledClubTypesBySlot) slotCount += type > 0;
  for (int32_t n = 0; n < 2; ++n) {
    MatchPlayerRecord& p = tvMatchPlayers[n];
    p.holed = 0;
    if (tvMatch.holesPlayed <= 0) p.matchStrokes = 0;
    p.holeStrokes = 0;
    p.lieSurface = 0;
    p.reserved[0] = p.reserved[1] = p.reserved[2] = 0;
    p.position[0] = p.position[1] = p.position[2] = 0;
    p.markerObject = MpChild(2946, n);
    p.shadowObject = MpChild(2673, n);
    p.ballObject = MpChild(2662, n);
    p.ballChild1 = p.ballObject > 0 ? tvObj_GetFirstChild(p.ballObject) : 0;
    p.ballChild2 = p.ballChild1 > 0 ? tvObj_GetFirstChild(p.ballChild1) : 0;
    int32_t below = p.ballChild2 > 0 ? tvObj_GetFirstChild(p.ballChild2) : 0;
    p.ballModel = below > 0 ? tvObj_GetFirstChild(below) : 0;
    MpHide(p.markerObject);
    MpHide(p.shadowObject);
    MpHide(p.ballObject);
    if (n >= tvMatchPlayers[0].playerCount || tvMatch.holesPlayed > 0) continue;

    p.clubCount = 0;
    p.slotCount = slotCount;
    // Slots the bag leaves empty must not keep the previous match's clubs.
    for (int32_t s = 0; s < kMatchBagSlots; ++s) p.clubs[s] = -1, p.levels[s] = 0;
    // A ball the room names outside the table leaves this, and the default ball follows.
    p.selectedBall = -1;
    MpFillDefaultBag(p, tvMatch.bagSource == -1 ? 1 : 2);
    memset(p.inventory, 0, sizeof p.inventory);
    if (!tvMatch.ballKept) p.ballInPlay = -1;
    if (tvMatch.bagSource == -1) {
      if (!tvMatch.realtimeMatch && tvMatch.matchType == 7) {
        MpFixedBag(p, {36, 26, 22, 16, 8}, {7, 6, 7, 7, 5}, 30);
      } else if (!tvMatch.realtimeMatch && tvMatch.matchType == 6) {
        MpFixedBag(p, {77, 76, 75, 74, 73}, {1, 1, 1, 1, 1}, 33);
      } else if (!tvMatch.realtimeMatch) {
        MpOwnEquipment(p);
      } else {
        MpRoomClubs(p, tvRoomPlayers[n].clubSets);
        MpRoomBalls(p, tvRoomPlayers[n].balls);
        ParsePlayerClanLook(n);
      }
    }
    if (p.selectedBall == -1) p.selectedBall = tvMatch_DefaultBall();
    // Every slot that holds a club: the fixed and received bags fill slots past the count.
    for (int32_t s = 0; s < kMatchBagSlots; ++s) {
      if (p.clubs[s] < 0) continue;
      int32_t row = FindClubDataRow(p.clubs[s], p.levels[s]);
      if (row >= 0)
        p.clubData[s] = row;
      else
        tvLog_Printf("no data for club %i at level %i", p.clubs[s], p.levels[s]);
    }
    // Any club of the tables may go into the bag later; the limit is their row count.
    p.clubLimit = g.clubs.count;
  }
  if (int32_t* own = tvHandler_StateAtLeast(kInitPlayerEquipmentId, 1)) own[0] = 1;
}

void ParsePlayerClanLook(int32_t player) {
  HandlerScope scope(kParsePlayerClanLookId);
  if (!MpValidPlayer(player)) {
    tvLog_Printf("more than 2 player game!");
    return;
  }
  if (!tvMatch.realtimeMatch) return;
  MatchPlayerRecord& p = tvMatchPlayers[player];
  const std::string& text = tvRoomPlayers[player].look;
  MpClearLook(p);
  if (text.size() < 7 || text.find('\0') != std::string::npos) return;
  static char work[kClanLookBytes];
  TextWriteResult r = tvStr_JsonUnescape(work, text.c_str());
  if (r.truncated) {
    tvLog_Printf("clan look of player %i: longer than %zu bytes", player, kClanLookBytes);
    return;
  }
  if (tvDoc_LoadText(0, work) != 1) return;
  tvDoc_GetChildString(0, 0, "cn", &p.clanName);
  if (strcasecmp(tvStr_Text(&p.clanName), "null") == 0) tvStr_SetEmpty(&p.clanName);
  tvDoc_GetChildString(0, 0, "cId", &p.clanId);
  p.look.background = tvDoc_GetChildInt(0, 0, "bg");
  p.look.foreground = tvDoc_GetChildInt(0, 0, "fg");
  p.look.backgroundColour = tvDoc_GetChildInt(0, 0, "bgc");
  p.look.foregroundColour = tvDoc_GetChildInt(0, 0, "fgc");
  p.look.style = tvDoc_GetChildInt(0, 0, "st");
  p.clanCip = tvDoc_GetChildInt(0, 0, "cip") == 0;
  char aib[16] = {};
  tvDoc_GetChildText(0, 0, "aib", aib);
  p.clanAib = strcasecmp(aib, "true") == 0;
  tvDoc_Close(0);
}

void SelectClubSlot(int32_t slot) {
  HandlerScope scope(kSelectClubSlotId);
  MatchPlayerRecord& p = tvMatchPlayers[tvMatch.currentPlayer & 1];
  if (slot == p.currentSlot) return;
  if (slot < -1 || slot >= kMatchBagSlots) {
    tvLog_Printf("bag slot %i out of range", slot);
    return;
  }
  p.currentSlot = slot;
  const ClubRow* club = slot >= 0 && MpIsClubRow(p.clubs[slot]) ? tvGameData.clubs.Get(p.clubs[slot]) : nullptr;
  if (!club) return;
  tvObj_SetTextC(2931, tvGameText(club->textId));
  const ClubTypeRow* type = tvGameData.clubTypes.Get(club->clubType);
  if (type) tvObj_SetTextC(2930, tvGameText(type->textId));
  SetObjectTextureByName(2916, tvStr_Text(&club->icon), "tex/cache/icons/clubs/ui_golfiron.tga", 1, 0.5f);
  // The card frame: a club above its rarity's maximum level plays boosted (rarities
  // from 6 on have no boost).
  const int32_t level = p.levels[slot];
  const RarityRow* rarity = tvGameData.rarities.Get(club->rarity);
  const bool boosted = club->rarity < 6 && rarity && level > rarity->maxUpgradeLevel;
  ShowClubCardFrame(kMatchCardFrame, club->rarity, level, kMatchCardImage, boosted ? 1 : 0);
  // The spin chosen before stays within what the new club can give.
  const ClubDataRow* data = tvGameData.clubData.Get(p.clubData[slot]);
  int32_t* spin = tvHandler_StateAtLeast(hud::kSpinContainer, hud::kSpinContainerWords);
  if (data && spin) {
    const float vertical = std::bit_cast<float>(spin[hud::kSpinVerticalWord]);
    const float clamped = tvCalc_Clamp(vertical, data->minSpin / 100.0f, data->maxSpin / 100.0f);
    spin[hud::kSpinVerticalWord] = std::bit_cast<int32_t>(clamped);
  }
}

void SetPlayerBagClub(int32_t player, int32_t slot, int32_t club) {
  HandlerScope scope(kSetPlayerBagClubId);
  if (!MpValidPlayer(player) || slot < 0 || slot >= kMatchBagSlots) {
    tvLog_Printf("invalid player bag slot %i of player %i", slot, player);
    return;
  }
  MatchPlayerRecord& p = tvMatchPlayers[player];
  if (club < -1 || club >= p.clubLimit) {
    tvLog_Printf("invalid player clubId (out of range)");
    return;
  }
  if (p.clubs[slot] >= 0) {
    p.clubs[slot] = -1;
    --p.clubCount;
  }
  if (club >= 0) {
    p.clubs[slot] = club;
    ++p.clubCount;
  }
}

int32_t BallModelOf(int32_t ball) {
  return MpIsBallRow(ball) ? MpBallModel(tvGameData.balls.rows[static_cast<size_t>(ball)]) : -1;
}

void EquipBallForPlayer(int32_t player, int32_t ball) {
  HandlerScope scope(kEquipBallForPlayerId);
  if (ball < 1) return;
  // A replay plays the recorded ball out of the Ball table's spare row.
  const bool spare = tvMatch.replayActive != 0 && ball == tvGameData.balls.count &&
                     static_cast<size_t>(ball) < tvGameData.balls.rows.size();
  if (!MpValidPlayer(player) || (!MpIsBallRow(ball) && !spare)) {
    tvLog_Printf("ball %i for player %i: not in the Ball table", ball, player);
    return;
  }
  MatchPlayerRecord& p = tvMatchPlayers[player];
  int32_t local = tvMatch.realtimeMatch ? tvMatch.localSeat : 0;
  if (player == local && tvMatch.realtimeMatch && !tvMatch.replayActive) tvActiveBag.selectedBall = ball;
  const BallRow& row = tvGameData.balls.rows[static_cast<size_t>(ball)];
  const int32_t model = MpBallModel(row);
  if (model >= 0 && p.ballModel > 0) tvObj_SetModel(p.ballModel, model);
  p.selectedBall = ball;
  p.inventoryIndex = MpFindEntry(p, ball);
  if (p.inventoryIndex < 0 && player != local) {
    // A lent ball takes a free entry; 99 only when none is free.
    int32_t entry = MpFindEntry(p, 0);
    if (entry < 0) entry = kMatchLentBallEntry;
    p.inventory[entry] = {ball, 1};
    p.inventoryIndex = entry;
  }
  if (player != (tvMatch.currentPlayer & 1)) return;
  // The old ball's effects go with everything they spawned; the new ball's hang on its
  // ball object and run in the hole scene's effect chain (the reward chain without one).
  RemoveBallEffects(player);
  if (tvMatch.trailEffects) {
    const int32_t root = tvFx_EffectsRoot();
    const int32_t actor = tvFx_SpawnBallEffects(player, ball, p.ballObject, 0, root > 0 ? root : kRewardActorRoot, 0);
    p.effectActor = actor > 0 ? actor : 0;
  }
  if (model >= 0) {
    tvObj_SetModel(kMpBallModelHud, model);
    tvObj_SetModel(kMpBallModelMarker, model);
  }
  tvObj_SetTextC(5568, tvGameText(row.textId));
  // Physics already loaded for a shot are reloaded with the new ball, which may change
  // the club for the aim and the power bar.
  const SurfacePhysicsCache cache = tvSurfacePhysicsCache;
  if (cache.surface >= 1) {
    LoadSurfacePhysics(cache.surface, cache.clubDataRow, ball);
    SelectDefaultClub();
    ComputePowerMeterZones();
  }
  // The last wind attribute of the ball sets the factor of the wind text and its icon;
  // the last range attribute the attribute icon.
  float factor = -1;
  const SecondaryAttributeRow* windIcon = nullptr;
  const SecondaryAttributeRow* attributeIcon = nullptr;
  for (int32_t id : row.secondaryAttributes) {
    const SecondaryAttributeRow* a = tvGameData.secondaryAttributes.Get(id);
    if (id < 1 || !a) continue;
    if (a->attributeEffect == 6) factor = a->attributeRating, windIcon = a;
    if (a->attributeEffect == 12) attributeIcon = a;
  }
  if (attributeIcon) SetObjectTextureByName(2933, tvStr_Text(&attributeIcon->icon), nullptr, 1, 0.65f);
  if (windIcon) {
    const char* icon = tvStr_Text(&windIcon->icon);
    SetObjectTextureByName(kMpWindIcon, icon, nullptr, 1, 0.55f);
    tvObj_Show(kMpWindIcon, 1);
    tvObj_Show(kMpWindCut, 1);
    // The text moves aside for the icon and takes its colour; another icon keeps the colour.
    tvPlace_StoreField(kMpWindText, kMpTextOffsetX, kMpWindTextOffset);
    if (const uint32_t colour = MpWindTextColour(icon)) tvObj_SetTextColour(kMpWindText, colour);
  }
  char text[48];
  if (factor < 0) {
    MpHide(kMpWindIcon);
    MpHide(kMpWindCut);
    tvPlace_StoreField(kMpWindText, kMpTextOffsetX, 0.0f);
    tvObj_SetTextColour(kMpWindText, kMpWhite);
    snprintf(text, sizeof text, "%.1f", static_cast<double>(tvWind.strength));
  } else {
    snprintf(text, sizeof text, "%.1f", static_cast<double>(factor * tvWind.strength));
    char cut[24];
    snprintf(cut, sizeof cut, "-%i%%", static_cast<int32_t>(std::floor(100.0f * (1.0f - factor) + 0.5f)));
    tvObj_SetTextC(kMpWindCut, cut);
  }
  tvObj_SetTextC(kMpWindText, text);
}

void ConsumeBallForShot(int32_t player) {
  HandlerScope scope(kConsumeBallForShotId);
  if (!MpValidPlayer(player)) return;
  MatchPlayerRecord& p = tvMatchPlayers[player];
  if (p.ballInPlay != -1 || p.inventoryIndex < 0 || p.inventoryIndex >= kMatchBallEntries) return;
  BallInventoryEntry& e = p.inventory[p.inventoryIndex];
  int32_t before = e.quantity;
  e.quantity = before - 1;
  p.ballInPlay = e.ballId;
  if (before > 0) return;
  int32_t fallback = tvMatch_DefaultBall();
  if (e.ballId == fallback) {
    // The default ball never runs out.
    const BallRow* row = MpIsBallRow(fallback) ? tvGameData.balls.Get(fallback) : nullptr;
    e.quantity = row ? row->ballPackQuantity : 0;
  } else {
    p.selectedBall = fallback;
    if (int32_t entry = MpFindEntry(p, fallback); entry >= 0) p.inventoryIndex = entry;
  }
}

void tvMatchPlayers_Reset() {
  // A player's ball effects go with their actors: a record cleared over them would leave
  // them running in the hole's effect chain with nothing to remove them.
  for (int32_t player = 0; player < 3; ++player) RemoveBallEffects(player);
  for (MatchPlayerRecord& p : tvMatchPlayers) {
    tvStr_Free(&p.name);
    tvStr_Free(&p.clanId);
    tvStr_Free(&p.clanName);
    memset(&p, 0, sizeof p);
    p.currentSlot = p.ballInPlay = p.inventoryIndex = -1;
  }
  tvMatch = {};
  tvMatch.bagSource = -1;
  for (RoomPlayerData& r : tvRoomPlayers) r = {};
  tvActiveBag = {};
  tvMatchRecords_Reset();
}
