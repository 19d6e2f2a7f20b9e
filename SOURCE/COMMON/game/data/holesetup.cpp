/*
 * Builds the 3D scene of a golf hole from its model. RequestHoleModels comes first: it drops the
 * requests for the previous hole's models, picks the flag and asks for the new models.
 * SetupHoleScene then attaches them, loads the collision and walks the model's nodes, where
 * HsReadMarkerNode sorts them by name and hands them to readers for snow, fog, coronas, emitters,
 * animations and nested instances. The readers leave their results in the hole's row, the scene
 * environment and tvHoleScene, and later steps take them from there, so the order of the steps
 * matters.
 */
#include "game/data/holesetup.h"

#include "engine/blk.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/util.h"
#include "game/data/aim.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/matchplayer.h"
#include "game/sim/courseenv.h"
#include "game/sim/courseload.h"
#include "game/sim/ground.h"
#include "game/sim/holescene.h"
#include "game/sim/sceneactors.h"
#include "gui/appear.h"
#include "gui/calc.h"
#include "gui/check.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "render/actor.h"
#include "render/anim.h"
#include "render/dyntex.h"
#include "render/mdlnode.h"
#include "render/mdlobj.h"
#include "render/mdlservice.h"
#include "render/mesh.h"
#include "render/sceneenv.h"
#include "render/snow.h"
#include "render/view.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <strings.h>

HoleSceneGlobals tvHoleScene;

namespace {

using namespace holescene;

// StripPathLevels keeps its copy in its block.
constexpr uint32_t kHsStripBytes = 512;
// More properties than this on one node is no course model's: the rest are not read.
constexpr int32_t kHsMaxProperties = 4096;

void HsEmptyRoundHookHandler(int32_t, const void*) { RunEmptyRoundHook(); }

// The last number is the size in bytes of a function's state block. The three functions that have
// one ask for it in 32-bit words, hence the factors of 4.
const HandlerDecl kHoleSetupDecls[] = {
    {kRunEmptyRoundHookId, HsEmptyRoundHookHandler, nullptr, 0},
    {kRequestHoleModelsId, nullptr, nullptr, 0},
    {kSetupHoleSceneId, nullptr, nullptr, kHoleSceneWords * 4},
    {kHideCollisionNodesId, nullptr, nullptr, 0},
    {kSetupSceneInstanceId, nullptr, nullptr, kSceneInstanceEntries * kSceneInstanceValues * 4},
    {kSetObjectColourFromARGBId, nullptr, nullptr, 0},
    {kStripPathLevelsId, nullptr, nullptr, kHsStripBytes},
    {kMakeModelFilePathId, nullptr, nullptr, 0},
    {kGetPathFileNameId, nullptr, nullptr, 0},
    {kMatchNumberedPropertyId, nullptr, nullptr, 0},
};

// Model floats come from update packs: what is not finite reads 0.
float HsFinite(float v) { return std::isfinite(v) ? v : 0.0f; }
// The bits are taken over as they are: 0x3F800000 gives 1.0, where a plain conversion would give
// 1065353216.
float HsBitsFloat(int32_t bits) { return HsFinite(std::bit_cast<float>(bits)); }

bool HsContainsNoCase(const char* text, const char* part) {
  if (!text) return false;
  const size_t n = strlen(part);
  for (const char* at = text; *at; ++at)
    if (strncasecmp(at, part, n) == 0) return true;
  return false;
}

// Bounds the property loops of the readers: a negative count becomes 0, and one above the limit is
// logged and cut.
int32_t HsPropertyCount(int32_t node) {
  const int32_t n = tvModelNode_GetPropCount(node);
  if (n > kHsMaxProperties) {
    tvLog_Printf("hole scene: node %s has %d properties, the first %d read", tvModelNode_GetName(node), n,
                 kHsMaxProperties);
    return kHsMaxProperties;
  }
  return std::max(n, 0);
}

// A property's value read as a float.
float HsPropFloat(int32_t node, int32_t k) { return HsBitsFloat(tvModelNode_GetPropInt(node, k)); }

// Colour channels in 0..1 as a byte, x 255 truncated.
uint32_t HsChannel(float v) {
  // The finite test comes before the clamp because a clamp lets NaN through, and turning NaN into
  // an integer is undefined. 0.5 gives 127, as 127.5 is truncated.
  const float c = std::clamp(HsFinite(v), 0.0f, 1.0f) * 255.0f;
  return static_cast<uint32_t>(c);
}

// Four floats r, g, b, a of a property, packed 0xAARRGGBB.
uint32_t HsPropColour4(int32_t node, int32_t k) {
  uint8_t raw[16];
  tvModelNode_GetPropPair(raw, node, k);
  float f[4];
  memcpy(f, raw, sizeof f);
  // The property has alpha last while the packed colour has it on top: the floats 1, 0.5, 0, 1
  // become 0xFFFF7F00.
  return HsChannel(f[3]) << 24 | HsChannel(f[0]) << 16 | HsChannel(f[1]) << 8 | HsChannel(f[2]);
}

uint32_t HsPropColour3(int32_t node, int32_t k) {
  int32_t raw[3];
  tvModelNode_GetPropVec(raw, node, k);
  // The property has no alpha, so the colour is made opaque: 1, 0, 0 gives 0xFFFF0000.
  return 0xFF000000u | HsChannel(std::bit_cast<float>(raw[0])) << 16 | HsChannel(std::bit_cast<float>(raw[1])) << 8 |
         HsChannel(std::bit_cast<float>(raw[2]));
}

// Float to int for values of a model: clamped, NaN 0.
int32_t HsTruncate(float v) {
  if (!std::isfinite(v)) return 0;
  // 2147483520 is the largest float below 2^31. The int limit 2147483647 would round up to 2^31 as
  // a float and no longer fit the result. An infinite value does not reach the clamp and gives 0.
  return static_cast<int32_t>(std::clamp(v, -2147483520.0f, 2147483520.0f));
}

// On means exactly 1; a missing row or another number, 2 for instance, is off.
bool HsSwitchOn(int32_t id) {
  float v = 0;
  return tvGlobalValue_Find(id, &v) && v == 1.0f;
}

// A particle definition's name goes into "FILES/PRT/%s.xml": a bare name only.
bool HsBareName(const char* name) {
  // The count stops at 64, so a longer name is refused without reading it to its end.
  const size_t n = strnlen(name, 64);
  if (n < 3 || n > 63) return false;
  return !strchr(name, '/') && !strchr(name, '\\') && !strstr(name, "..");
}

// A scene instance's folder: relative, inside the bundle.
bool HsRelativeFolder(const char* path) {
  const size_t n = strnlen(path, 256);
  if (n == 0 || n >= 256) return false;
  // The ".." test looks anywhere in the path, so a folder named "a..b" is refused as well.
  return path[0] != '/' && !strchr(path, '\\') && !strstr(path, "..");
}

// Fills nine values: callers take 0 to 2 as the turn and 6 to 8 as the position.
void HsNodeWorld(float out[9], int32_t modelObject, int32_t node) {
  Mat44 m;
  tvModelNode_GetWorldMatrix(&m, modelObject, node);
  tvCalc_AxesToEuler(out, m);
  for (int i = 0; i < 9; ++i) out[i] = HsFinite(out[i]);
}

// On false the output is untouched, so the caller has to supply its own fallback.
bool HsNodePosition(float out[3], int32_t modelObject, const char* name) {
  const int32_t node = tvModel_FindNode(modelObject, name);
  if (node < 0) return false;
  float t[9];
  HsNodeWorld(t, modelObject, node);
  out[0] = t[6], out[1] = t[7], out[2] = t[8];
  return true;
}

// What a corona node gives carries over to the next corona node of one set-up.
struct HsCoronaCarry {
  char texture[80] = {};
  uint32_t colour = 0;
  float size = 0, distanceScale = 0, flickerMin = 0, flickerMax = 0, flickerScale = 0, flickerDim = 0, offset = 0;
};

struct HsSceneRead {
  // Points into the hole table, so what the fog reader stores changes the table's row itself.
  HoleRow* row;
  bool golden;
  int32_t snowTexture = -1;  // the last texture an earlier snow node found
  HsCoronaCarry corona;
};

// Sets the defaults first and lets the node's properties override them, so a second snow node
// starts from the defaults again, apart from the texture carried over in HsSceneRead.
void HsReadSnowNode(HsSceneRead& s, int32_t node) {
  tvSnowSettings& snow = tvSnow_Settings();
  snow.on = 1;
  snow.spacing = 0.4f;
  snow.spinFrequency = 0.5f;
  snow.size0 = 0.04f, snow.size1 = 0.06f;
  snow.swayFrequency = 0.5f, snow.swayAmplitude = 0.1f;
  snow.fallSpeed = 1.0f;
  snow.rampEnd = 10.0f, snow.rampStart = -2.0f;
  snow.drift = 1.0f;
  snow.windMultiplier = 1.0f;
  snow.cubeTexture = -1;
  snow.snowTexture = s.snowTexture;
  // The view number is the first word of the world view's state block; 6 stands in when there is
  // no such block.
  const int32_t* world = tvHandler_StateWords(kWorldViewSetupId) > 0 ? tvHandler_StateById(kWorldViewSetupId) : nullptr;
  snow.view = world ? world[0] : 6;
  struct FloatKey {
    const char* name;
    float tvSnowSettings::*field;
  };
  // Each property name is paired with the field it sets, so a new float setting needs just one
  // more entry here.
  static constexpr FloatKey kKeys[] = {
      {"fx_separation", &tvSnowSettings::spacing},   {"fx_rotSpeed", &tvSnowSettings::spinFrequency},
      {"fx_sizeMin", &tvSnowSettings::size0},        {"fx_sizeMax", &tvSnowSettings::size1},
      {"fx_wobbleFrq", &tvSnowSettings::swayFrequency}, {"fx_wobbleAmp", &tvSnowSettings::swayAmplitude},
      {"fx_fallSpeed", &tvSnowSettings::fallSpeed},  {"fx_fadeDistMax", &tvSnowSettings::rampEnd},
      {"fx_fadeDistMin", &tvSnowSettings::rampStart}, {"fx_windMul", &tvSnowSettings::windMultiplier},
  };
  const int32_t n = HsPropertyCount(node);
  for (int32_t k = 0; k < n; ++k) {
    const char* name = tvModelNode_GetPropName(node, k);
    for (const FloatKey& key : kKeys)
      if (strcmp(name, key.name) == 0) snow.*key.field = HsPropFloat(node, k);
    const bool cube = strcmp(name, "fx_cubemap") == 0;
    if (cube || strcmp(name, "fx_texturemap") == 0) {
      const int32_t texture = tvTex_Resolve(tvTex_FindByName(tvModelNode_GetPropText(node, k)));
      if (cube) {
        snow.cubeTexture = texture;
      } else {
        snow.snowTexture = texture;
        // Kept for later snow nodes that name no texture; the cube texture is not carried over.
        s.snowTexture = texture;
      }
    }
    // The value is truncated first, so 0.5 counts as 0 and leaves the flag unset.
    if (strcmp(name, "fx_nocull") == 0 && HsTruncate(HsPropFloat(node, k)) != 0) tvModelNode_SetMeshFlag(node, 1);
  }
  // A spacing near 0 would ask for an unbounded field of flakes.
  snow.spacing = std::max(snow.spacing, 0.1f);
}

// Just the sun colour is cleared beforehand. A fog value that the node does not name keeps what
// the row already held. HsSetFogLayer applies the row at the end of the set-up.
void HsReadFogNode(HsSceneRead& s, int32_t node) {
  HoleRow* row = s.row;
  row->fogSunColour = 0;
  const int32_t n = HsPropertyCount(node);
  for (int32_t k = 0; k < n; ++k) {
    const char* name = tvModelNode_GetPropName(node, k);
    if (strcmp(name, "fx_fogColor") == 0) {
      row->fogColour = HsPropColour4(node, k);
      // A later corona node that names no colour takes the fog's colour, so the order of the nodes
      // matters here.
      s.corona.colour = row->fogColour;
    } else if (strcmp(name, "fx_fogColorSun") == 0) {
      row->fogSunColour = HsPropColour4(node, k);
    } else if (strcmp(name, "fx_distMin") == 0) {
      row->fogStart = HsPropFloat(node, k);
    } else if (strcmp(name, "fx_distMax") == 0) {
      row->fogEnd = HsPropFloat(node, k);
    } else if (strcmp(name, "fx_distMid") == 0) {
      row->fogMiddle = HsPropFloat(node, k);
    } else if (strcmp(name, "fx_useMid") == 0) {
      row->fogUseMiddle = HsTruncate(HsPropFloat(node, k));
    }
  }
}

void HsReadCoronaNode(HsSceneRead& s, int32_t node) {
  HsCoronaCarry& c = s.corona;
  const int32_t n = HsPropertyCount(node);
  for (int32_t k = 0; k < n; ++k) {
    const char* name = tvModelNode_GetPropName(node, k);
    if (strcmp(name, "fx_texture") == 0) {
      // Names longer than 79 characters are cut to fit the buffer.
      snprintf(c.texture, sizeof c.texture, "%s", tvModelNode_GetPropText(node, k));
    } else if (strcmp(name, "fx_color") == 0) {
      c.colour = HsPropColour3(node, k);
    } else {
      static constexpr std::pair<const char*, float HsCoronaCarry::*> kFloats[] = {
          {"fx_size", &HsCoronaCarry::size},
          {"fx_distScale", &HsCoronaCarry::distanceScale},
          {"fx_flkrMin", &HsCoronaCarry::flickerMin},
          {"fx_flkrMax", &HsCoronaCarry::flickerMax},
          {"fx_flickerScale", &HsCoronaCarry::flickerScale},
          {"fx_flickerDim", &HsCoronaCarry::flickerDim},
          {"fx_offset", &HsCoronaCarry::offset}};
      for (const auto& [key, field] : kFloats)
        if (strcmp(name, key) == 0) c.*field = HsPropFloat(node, k);
    }
  }
  // The random part covers the span from minimum to maximum: with 2 and 5 it is 2 plus a random
  // share of 3.
  const float flicker = c.flickerMin + tvCalc_RandomFloat(c.flickerMax - c.flickerMin);
  tvFx_SpawnCorona(c.texture, c.colour, c.size, c.distanceScale, HsFinite(flicker), c.flickerScale, c.flickerDim,
                   c.offset, node, tvHoleScene.effectActor, 0, tvHoleScene.effectActor, 0);
}

// Each accepted "fx_partDef" property spawns its own emitter, so one node can carry several.
void HsReadEmitterNode(int32_t node) {
  const int32_t n = HsPropertyCount(node);
  for (int32_t k = 0; k < n; ++k) {
    if (strcmp(tvModelNode_GetPropName(node, k), "fx_partDef") != 0) continue;
    const char* def = tvModelNode_GetPropText(node, k);
    // Names under three characters are passed over without a log line, unlike names that hold a
    // path.
    if (strlen(def) < 3) continue;
    if (!HsBareName(def)) {
      tvLog_Printf("hole scene: node %s: particle name is not a bare name, skipped", tvModelNode_GetName(node));
      continue;
    }
    tvFx_SpawnNodeEmitter(def, kHoleModel, node, 0.0f, 0.0f, tvHoleScene.effectActor);
    // The node just marks the place, so it is hidden once its emitter has been asked for; with a
    // refused name it stays as it was.
    tvModelNode_SetVisible(node, 0);
  }
}

// One node may hold several animations and instances. A refused folder skips that property and the
// rest are still read.
void HsReadOtherNode(int32_t node) {
  const int32_t n = HsPropertyCount(node);
  for (int32_t k = 0; k < n; ++k) {
    const char* name = tvModelNode_GetPropName(node, k);
    const bool loop = strcmp(name, "fx_anim") == 0;
    if (loop || strcmp(name, "fx_anim_noloop") == 0) {
      tvAnim_Play(kHoleModel, tvModelNode_GetPropText(node, k), loop ? 1 : 0, 0.0f, 1);
    } else if (strcmp(name, "fx_instance") == 0) {
      const char* folder = tvModelNode_GetPropText(node, k);
      if (!HsRelativeFolder(folder)) {
        tvLog_Printf("hole scene: node %s: instance folder is not a relative folder, skipped",
                     tvModelNode_GetName(node));
        continue;
      }
      SetupSceneInstance(node, folder);
    }
  }
}

void HsReadMarkerNode(HsSceneRead& s, int32_t node) {
  const char* name = tvModelNode_GetName(node);
  if (!name) return;
  // Tested first, on a part of the name and in any case, so "floorTee" and "Floor01" both end
  // here. With several floor nodes, the last one read sets the parents in the environment.
  if (HsContainsNoCase(name, "floor")) {
    SceneEnvironment& env = tvSceneEnv();
    env.floorParent = tvModelNode_GetParent(node);
    // A floor node without a parent has no grandparent to ask for, so -1 is stored.
    env.floorGrandparent = env.floorParent >= 0 ? tvModelNode_GetParent(env.floorParent) : -1;
    tvModelNode_SetProjectorByte(kHoleModel, node, 3, 1);
    tvModelNode_SetProjectorByte(kHoleModel, node, 0, s.golden ? 1 : 0);
    tvModelNode_SetProjectorByte(kHoleModel, node, 2, s.golden ? 1 : tvHoleScene.debugMatch);
    return;
  }
  // Named nodes that are not floors get the three bytes cleared, which leaves them set on floor
  // nodes alone.
  for (int32_t b : {0, 3, 2}) tvModelNode_SetProjectorByte(kHoleModel, node, b, 0);
  // Nothing is read from this node, but without the test it would fall through to HsReadOtherNode
  // at the end.
  if (strcmp(name, "fx_world") == 0) return;
  if (strcmp(name, "fx_global") == 0) {
    const int32_t n = HsPropertyCount(node);
    for (int32_t k = 0; k < n; ++k)
      if (strcmp(tvModelNode_GetPropName(node, k), "fx_version") == 0)
        tvHoleScene.effectVersion = static_cast<float>(HsTruncate(HsPropFloat(node, k)));
    return;
  }
  if (strcmp(name, "fx_snow") == 0) return HsReadSnowNode(s, node);
  if (strcmp(name, "fx_fog") == 0) return HsReadFogNode(s, node);
  if (strcmp(name, "fx_sky") == 0) {
    float t[9];
    HsNodeWorld(t, kHoleModel, node);
    tvObj_SetRotation(kSkyTurn, t[0], t[1], t[2]);
    tvSceneEnv().skyHeading = t[2];
    return;
  }
  if (strcmp(name, "fx_corona") == 0) {
    // The return below does not depend on the switch, so a corona node that is switched off is not
    // read as an ordinary node either.
    if (HsSwitchOn(kCoronaAndEmitterSwitch)) HsReadCoronaNode(s, node);
    return;
  }
  if (strstr(name, "part_")) {
    if (HsSwitchOn(kCoronaAndEmitterSwitch)) HsReadEmitterNode(node);
    return;
  }
  if (HsSwitchOn(kAnimationSwitch)) HsReadOtherNode(node);
}

// The pin index counts from 0 and the node names from 1. Pin 2 shows HoleMark03 and floor03 and
// hides FloorCap03; for the other three numbers the cap is shown and the mark and floor are
// hidden. HoleTop is hidden for all four.
void HsSetPinVariants(int32_t pin) {
  // A model with a plain "pin" node needs no numbered variants for pin 0, so the missing-node
  // messages below are avoided too.
  if (pin == 0 && tvModel_FindNode(kHoleModel, "pin") >= 0) {
    tvModelNode_SetVisible(tvModel_FindNode(kHoleModel, "holetop"), 0);
    return;
  }
  static constexpr const char* kPatterns[4] = {"FloorCap%02i", "HoleTop%02i", "HoleMark%02i", "floor%02i"};
  for (int32_t n = 1; n <= 4; ++n) {
    int32_t nodes[4];
    for (int32_t p = 0; p < 4; ++p) {
      char name[32];
      snprintf(name, sizeof name, kPatterns[p], n);
      nodes[p] = tvModel_FindNode(kHoleModel, name);
      if (nodes[p] < 0) {
        char line[48];
        snprintf(line, sizeof line, "%s is missing", name);
        tvLog_Printf("%s", line);
      }
    }
    const bool chosen = n - 1 == pin;
    // A missing node is -1, which the node setters pass over.
    tvModelNode_SetVisible(nodes[1], 0);
    tvModelNode_SetVisible(nodes[0], chosen ? 0 : 1);
    tvModelNode_SetVisible(nodes[2], chosen ? 1 : 0);
    tvModelNode_SetVisible(nodes[3], chosen ? 1 : 0);
  }
}

// Has to run after the node walk, because a fog node may replace the values in the row. A fog
// colour of 0 means that the hole has no fog.
void HsSetFogLayer(const HoleRow& row) {
  if (row.fogColour == 0) {
    tvObj_SetLayerTex(kFogLayer, 0, 0.0f);
    tvSceneEnv().sunFog = SunFogRecord{};
    return;
  }
  SetObjectColourFromARGB(kFogLayer, row.fogColour, 0);
  // A hole without a sun colour gets an empty record, so the previous hole's sun fog does not
  // stay.
  tvSceneEnv().sunFog = row.fogSunColour != 0 ? SunFogRecord{1, row.fogColour, row.fogSunColour} : SunFogRecord{};
  tvObj_SetLayerE(kFogLayer, 0, HsFinite(row.fogStart));
  tvObj_SetLayerG(kFogLayer, 0, HsFinite(row.fogEnd));
  tvObj_SetLayerTex(kFogLayer, 0, 1.0f);
  if (row.fogUseMiddle) {
    tvObj_SetLayerTex2(kFogLayer, 0, 10.0f);
    tvObj_SetLayerF(kFogLayer, 0, HsFinite(row.fogMiddle));
  } else {
    // The middle distance is not written in this case; this number is what tells the layer's two
    // fog forms apart.
    tvObj_SetLayerTex2(kFogLayer, 0, 9.0f);
  }
}

// Both cases write the environment, so an ordinary match after a golden shot finds the values back
// at 0.
void HsSetGoldenShotTargets(bool golden) {
  SceneEnvironment& env = tvSceneEnv();
  if (golden) {
    for (int32_t i = 0; i < 2; ++i) {
      tvTex_CreateTarget(kGoldenShotTargets[i], kGoldenShotSizes[i], kGoldenShotSizes[i], 0);
      // View numbers outside 0 to 31 are passed over; the target itself has been created all the
      // same.
      const int32_t view = env.goldenShotViews[i];
      if (view >= 0 && view < 32) tvView_SetRenderTarget(static_cast<uint32_t>(view), 1, kGoldenShotTargets[i]);
    }
    // The object may be missing or of another type, and the texture is meant for a mesh, so both
    // are checked first.
    if (tvGui_Object(kGoldenShotMesh) && tvObj_GetType(kGoldenShotMesh) == kObjMesh)
      tvObj_MeshSetTexture(kGoldenShotMesh, kGoldenShotTargets[0]);
    env.goldenShot[0] = 1.0f, env.goldenShot[1] = 2.0f;
  } else {
    env.goldenShot[0] = env.goldenShot[1] = 0.0f;
  }
  env.goldenShotWords[0] = env.goldenShotWords[1] = 0;
}

// Tee places come from nodes of the hole model, so the model has to be attached first. The values
// go into the table's row, and the pro tees also into the state block if there is one.
void HsSetTees(HoleRow& row) {
  if (!HsNodePosition(row.tee, kHoleModel, "floorTee")) row.tee[0] = row.tee[1] = row.tee[2] = 0.0f;
  int32_t* block = tvHandler_StateAtLeast(kSetupHoleSceneId, kHoleSceneWords);
  for (int32_t i = 0; i < 9; ++i) {
    char name[24];
    // The first name has no number and the others count from 02, so i = 1 looks for
    // "floorTeePro02" and i = 8 for "floorTeePro09".
    if (i == 0)
      snprintf(name, sizeof name, "floorTeePro");
    else
      snprintf(name, sizeof name, "floorTeePro%02i", i + 1);
    float* tee = row.proTees[i];
    // A missing pro tee clears its own slot (the hole's tee stays).
    if (!HsNodePosition(tee, kHoleModel, name)) {
      tee[0] = tee[1] = tee[2] = 0.0f;
      continue;
    }
    // The floats are stored by their bits, three words a tee: the y of i = 2 lies 3 * 2 + 1 = 7
    // words after the first.
    if (block)
      for (int32_t a = 0; a < 3; ++a) block[kHoleSceneProTeeWord + 3 * i + a] = std::bit_cast<int32_t>(tee[a]);
  }
}

}  // namespace

bool ShotReplayTestSetting() {
  // Zeroed, so a setting that writes nothing into it reads as off.
  char on[8] = {};
  Plat_GetSetting("engine.shot_replay_test", on, sizeof on);
  return strcmp(on, "1") == 0;
}

void tvHoleScene_Reset() {
  // Freed before the struct is overwritten, as its handle would otherwise be lost while the text
  // is still held.
  tvStr_Free(&tvHoleScene.flagModelPath);
  tvHoleScene = HoleSceneGlobals{};
}

void RunEmptyRoundHook() { HandlerScope scope(kRunEmptyRoundHookId); }

// Has to run before SetupHoleScene, which uses the flag path chosen here. The row of the hole
// being left is found through g.holeIndex, so that index must not be changed elsewhere in between.
void RequestHoleModels(int32_t hole) {
  HandlerScope scope(kRequestHoleModelsId);
  HoleSceneGlobals& g = tvHoleScene;
  if (g.effectActor > 0) linkRemove(g.effectActor);
  g.effectActor = -1;
  const HoleRow* previous = tvGameData.holes.Get(g.holeIndex);
  // Asking for the same hole again keeps its models requested and leaves the snow as it is.
  if (previous && g.holeIndex != hole) {
    tvSnow_Settings().on = 0;
    // The old flag path is used here, before the new one is assigned below. A model that both
    // holes share is dropped here and requested again further down.
    for (const DynString* name : {&previous->libraryPath, &previous->skyBox, static_cast<const DynString*>(&g.flagModelPath)})
      if (const char* text = tvStr_Text(name)) tvMdl_Request(text, 0);
  }
  // Stored before the row is checked, so an unknown hole still becomes the current index.
  g.holeIndex = hole;
  g.course = FindCourseOfHole(hole);
  const HoleRow* row = tvGameData.holes.Get(hole);
  if (!row) {
    tvLog_Printf("RequestHoleModels: no hole row %d", hole);
    return;
  }
  const char* path = tvStr_Text(&row->libraryPath);
  // Looks for a flag of the course's own, in a flag folder found from the library path less two
  // levels. The text is copied into a string at once because StripPathLevels reuses its block.
  std::string flag = std::string(StripPathLevels(path ? path : "", 2)) + "/flag/flag.bdl";
  // Falls back to the common flag when no model of that name is listed.
  if (tvMdl_FindByName(flag.c_str()) < 0) flag = "MDL/flag/flag.bdl";
  tvStr_Assign(&g.flagModelPath, flag.c_str());
  // The shot replay test does without the sky; SetupHoleScene leaves it out under the same
  // setting.
  if (!ShotReplayTestSetting())
    if (const char* sky = tvStr_Text(&row->skyBox)) tvMdl_Request(sky, 1);
  if (path) tvMdl_Request(path, 1);
  for (const char* model : {"MDL/ball/ball.bdl", "mdl/tee/tee.bdl", "MDL/golfBallBasket/golfBallBasket.bdl",
                            "MDL/Arc/Arc.bdl", flag.c_str(), "MDL/wind/windArrow/windArrow.bdl",
                            "MDL/wind/windArrowShadow/windArrowShadow.bdl", "MDL/wind/windPlate/windPlate.bdl"})
    tvMdl_Request(model, 1);
}

// Expects RequestHoleModels to have run for the same hole. Without a row it returns before
// anything in the scene is touched.
void SetupHoleScene(int32_t hole) {
  HandlerScope scope(kSetupHoleSceneId);
  HoleRow* row = tvGameData.holes.Get(hole);
  if (!row) {
    tvLog_Printf("SetupHoleScene: no hole row %d", hole);
    return;
  }
  HoleSceneGlobals& g = tvHoleScene;
  // Clamped before its first use, since the collision, the pin variants and the pin position below
  // must agree on one pin from 0 to 3.
  g.pinIndex = std::clamp(g.pinIndex, 0, 3);
  HsSceneRead s{row, tvMatch.matchType == kGoldenShotMatchType, -1, {}};
  // 1: the models.
  // A model the GUI does not list leaves its part of the scene out.
  auto model = [](const char* what, const DynString* path) {
    const int32_t index = tvMdl_FindByStr(path);
    if (index < 0) tvLog_Printf("SetupHoleScene: no %s model %s", what, tvStr_Text(path) ? tvStr_Text(path) : "");
    return index;
  };
  if (!ShotReplayTestSetting()) tvObj_SetModel(kSkyModel, model("sky", &row->skyBox));
  // The turn is cleared before the nodes are read, so a hole without an "fx_sky" node does not
  // keep the last hole's heading.
  tvObj_SetRotation(kSkyTurn, 0, 0, 0);
  tvSceneEnv().skyHeading = 0;
  tvObj_SetModelOption(kHoleModel, 1);
  tvObj_SetModel(kFlagModel, model("flag", &g.flagModelPath));
  tvObj_SetModel(kHoleModel, model("hole", &row->libraryPath));
  // 2: the collision and its bounds.
  CoursePinSelector = static_cast<float>(tvAim_PinSelector(g.pinIndex));
  Course_LoadCollisionForModel(kHoleModel);
  // Read after the load above, so that the bounds belong to this hole.
  const CourseSurfaceBounds& b = tvCourseSurfaceBounds;
  if (tvGui_Object(kCourseBounds) && tvObj_GetType(kCourseBounds) == kObjClip) {
    tvObj_SetClipX(kCourseBounds, b.minX);
    tvObj_SetClipY(kCourseBounds, b.minY);
    // The clip object takes a size, not a far edge: bounds from -50 to 150 give a width of 200.
    tvObj_SetClipW(kCourseBounds, b.maxX - b.minX);
    tvObj_SetClipH(kCourseBounds, b.maxY - b.minY);
  }
  // 3: collision nodes hidden; the actor every effect hangs under.
  HideCollisionNodes(kHoleModel);
  // Must exist before the node walk, where coronas and emitters are spawned under it.
  // RequestHoleModels removes it when the next hole is asked for.
  g.effectActor = tvFx_SpawnPlainActor(kHoleModel, 0, kRewardActorRoot, 0);
  // 4: the marker nodes, from the third on.
  const int32_t count = tvModel_CountNodes(kHoleModel);
  if (count >= 3) {
    // The list is a block that this function owns and has to free after the walk.
    int32_t* nodes = tvModel_ListNodes(kHoleModel);
    if (!nodes) {
      tvLog_Printf("SetupHoleScene: no block for %d nodes", count);
    } else {
      for (int32_t i = 2; i < count; ++i) HsReadMarkerNode(s, nodes[i]);
      tvBlk_Free(nodes);
    }
  }
  // 5: golden-shot targets.
  HsSetGoldenShotTargets(s.golden);
  // 6-7: pin variants and lights.
  HsSetPinVariants(g.pinIndex);
  float intensities[3];
  ApplyHoleLights(kHoleModel, true, intensities);
  // 8: the course environment and the pin.
  const char* path = tvStr_Text(&row->libraryPath);
  SetCourseEnvironment(path ? path : "");
  // Must come before the driver target and the camera bounds, which are worked out from the pin's
  // point.
  SetPinPosition(g.pinIndex);
  // 9: driver target.
  const float* pin = tvPinTarget.geometry.point;
  // Without the node the target lies four fifths of the way from the origin to the pin: a pin at
  // 200, 50, 10 gives 160, 40, 8, which is then dropped to the ground.
  if (!HsNodePosition(row->driverTarget, kHoleModel, "DriverTarget"))
    DropPointToGround(row->driverTarget, pin[0] * 0.8f, pin[1] * 0.8f, pin[2] * 0.8f, 0.0f);
  // 10: tees.
  HsSetTees(*row);
  // 11: the camera's bounds hold tee (the origin) and pin with 100 to spare.
  g.cameraBounds[0] = std::min(0.0f, pin[0]) - 100.0f;
  // With the pin at x = -30 the bounds in x are -130 and 100.
  g.cameraBounds[1] = std::max(0.0f, pin[0]) + 100.0f;
  g.cameraBounds[2] = std::min(0.0f, pin[1]) - 100.0f;
  g.cameraBounds[3] = std::max(0.0f, pin[1]) + 100.0f;
  // 12: fog.
  HsSetFogLayer(*row);
  // Counts set-ups that ran to their end; a missing row returns earlier.
  ++g.setUps;
}

// Hides nodes whose name has "_phys" or "_drg" anywhere, in any case. They are just made invisible
// and stay in the model.
void HideCollisionNodes(int32_t modelObject) {
  HandlerScope scope(kHideCollisionNodesId);
  const int32_t count = tvModel_CountNodes(modelObject);
  if (count <= 0) return;
  int32_t* nodes = tvModel_ListNodes(modelObject);
  if (!nodes) return;
  for (int32_t i = 0; i < count; ++i) {
    const char* name = tvModelNode_GetName(nodes[i]);
    if (HsContainsNoCase(name, "_phys") || HsContainsNoCase(name, "_drg")) tvModelNode_SetVisible(nodes[i], 0);
  }
  tvBlk_Free(nodes);
}

// Puts another model in the place of a marker node: a transform object under the hole model
// carries the node's world turn and position, and a model object under that shows the model. Then
// the animations named on the instance's own nodes are started.
void SetupSceneInstance(int32_t node, const char* folder) {
  HandlerScope scope(kSetupSceneInstanceId);
  char path[512] = {};
  // snprintf returns the length it wanted to write, so a result of 512 or more means that the
  // folder was cut and would name another model.
  if (!folder || snprintf(path, sizeof path, "%s", folder) >= static_cast<int>(sizeof path) ||
      !MakeModelFilePath(path, sizeof path)) {
    tvLog_Printf("SetupSceneInstance: folder too long, skipped");
    return;
  }
  const int32_t place = tvObj_New(kObjTransform, kHoleModel);
  const int32_t object = place >= 1 ? tvObj_New(kObjModel, place) : -1;
  if (object < 1) {
    tvLog_Printf("SetupSceneInstance: no free object for %s", path);
    return;
  }
  tvObj_SetModel(object, tvMdl_FindByName(path));
  tvMdl_Request(path, 1);
  float t[9];
  HsNodeWorld(t, kHoleModel, node);
  tvObj_SetTransform(place, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7], t[8]);
  // The instance now stands in the node's place.
  tvModelNode_SetVisible(node, 0);

  const int32_t count = tvModel_CountNodes(object);
  if (count < 3) return;
  int32_t* nodes = tvModel_ListNodes(object);
  if (!nodes) return;
  // The order must match the kSi indices, because the values are stored by position here and read
  // back by those indices.
  static constexpr const char* kValueNames[kSceneInstanceValues] = {
      "fx_anim1min", "fx_anim1max", "fx_anim1randoms", "fx_windanim1min", "fx_windanim1max", "fx_windanim1ran",
      "fx_windanim1dir"};
  for (int32_t i = 2; i < count; ++i) {
    int32_t* block = tvHandler_StateAtLeast(kSetupSceneInstanceId, kSceneInstanceEntries * kSceneInstanceValues);
    // Cleared for each node, so ranges do not pass from one node to the next. The first index is
    // the digit from the property name, 1 to 9, so the array needs at least ten entries and entry
    // 0 stays unused.
    float values[kSceneInstanceEntries][kSceneInstanceValues] = {};
    const int32_t inst = nodes[i];
    const int32_t n = HsPropertyCount(inst);
    // All numbers are gathered before any animation starts, since a range may be listed after the
    // animation it belongs to.
    for (int32_t k = 0; k < n; ++k) {
      const char* name = tvModelNode_GetPropName(inst, k);
      for (int32_t v = 0; v < kSceneInstanceValues; ++v) {
        // "fx_anim3max" matches "fx_anim1max" as entry 3, so its value lands in the row of
        // animation 3.
        const int32_t entry = MatchNumberedProperty(name, kValueNames[v]);
        if (entry == 0) continue;
        float value = HsPropFloat(inst, k);
        // These three are switches: truncated, 0.9 becomes 0 and counts as off.
        if (v == kSiAnimRandom || v == kSiWindRandom || v == kSiWindDirection)
          value = static_cast<float>(HsTruncate(value));
        values[entry][v] = value;
      }
    }
    if (block) memcpy(block, values, sizeof values);
    for (int32_t k = 0; k < n; ++k) {
      const char* name = tvModelNode_GetPropName(inst, k);
      // The lengths must agree, so "fx_anim3" is taken as an animation while "fx_anim3max" is not.
      int32_t entry = MatchNumberedProperty(name, "fx_anim1");
      const bool wind = entry == 0;
      if (wind) entry = MatchNumberedProperty(name, "fx_windanim1");
      if (entry == 0) continue;
      const float* e = values[entry];
      const float lo = wind ? e[kSiWindMin] : e[kSiAnimMin], hi = wind ? e[kSiWindMax] : e[kSiAnimMax];
      const bool random = (wind ? e[kSiWindRandom] : e[kSiAnimRandom]) != 0.0f;
      const int32_t channel =
          tvAnim_Play(object, GetPathFileName(tvModelNode_GetPropText(inst, k)), 1, random ? -1.0f : 0.0f, 1);
      // The speed is the low bound plus a random share of the span. An entry without bounds has 0
      // for both, so its speed is set to 0. A negative channel means that there is nothing to set
      // a speed on.
      if (channel >= 0) tvAnim_SetSpeed(object, channel, HsFinite(lo + tvCalc_RandomFloat(hi - lo)));
      // The flag node is given the opposite of the instance's own turn, so 30 becomes -30 and the
      // two cancel out. Its place is kept by passing on the position from its local matrix.
      if (wind && e[kSiWindDirection] != 0.0f) {
        const int32_t flag = tvModel_FindNode(object, "ghostShip_flag");
        const ModelNodeInstance* f = tvModel_Node(flag);
        if (f)
          tvObj_SetNodeTransform(object, flag, 0, 0, -t[2], 1, 1, 1, f->local.m[12], f->local.m[13], f->local.m[14]);
      }
    }
  }
  tvBlk_Free(nodes);
}

// Works on a copy, so the given path stays as it is. The result lies in the function's state block
// and the next call overwrites it; a caller that needs it longer has to copy it.
const char* StripPathLevels(const char* path, int32_t count) {
  HandlerScope scope(kStripPathLevelsId);
  auto* copy = reinterpret_cast<char*>(tvHandler_StateAtLeast(kStripPathLevelsId, kHsStripBytes / 4));
  if (!copy) {
    tvLog_Printf("StripPathLevels: no state block");
    return "";
  }
  if (!path || strnlen(path, kHsStripBytes) >= kHsStripBytes) {
    // Cut short, the levels counted would be others.
    tvLog_Printf("StripPathLevels: path too long");
    copy[0] = 0;
    return copy;
  }
  memcpy(copy, path, strlen(path) + 1);
  // Stops early when the text is used up, so a count larger than the path's depth gives an empty
  // text.
  for (int32_t i = 0; i < count && copy[0]; ++i) tvPath_StripFileName(copy);
  return copy;
}

// Extends the folder in place to the model file named after it: "a/ship" becomes
// "a/ship/ship.bdl". On false the path is unchanged.
bool MakeModelFilePath(char* path, uint32_t capacity) {
  HandlerScope scope(kMakeModelFilePathId);
  if (!path || capacity == 0) return false;
  const size_t length = strnlen(path, capacity);
  // No ending zero within the capacity, so the text cannot be read as a path.
  if (length >= capacity) return false;
  const char* slash = strrchr(path, '/');
  const std::string name = slash ? slash + 1 : path;
  // The end zero needs a byte as well: "a/ship" comes to 6 + 1 + 4 + 4 = 15 characters, so a
  // capacity of 16 is enough and 15 is not.
  if (length + 1 + name.size() + 4 >= capacity) return false;
  std::string result = std::string(path) + "/" + name + ".bdl";
  memcpy(path, result.c_str(), result.size() + 1);
  return true;
}

// The result points into the given path, so it lasts just as long as that text. A path that ends
// in a separator gives an empty name.
const char* GetPathFileName(const char* path) {
  HandlerScope scope(kGetPathFileNameId);
  if (!path) return "";
  const char* last = path;
  for (const char* at = path; *at; ++at)
    if (*at == '/' || *at == '\\') last = at + 1;
  return last;
}

// The first '1' of the pattern stands for any digit from 1 to 9, and that digit is the result:
// "fx_anim4max" against "fx_anim1max" gives 4. 0 means no match, which is why a '0' in that place
// is not accepted.
int32_t MatchNumberedProperty(const char* name, const char* pattern) {
  HandlerScope scope(kMatchNumberedPropertyId);
  if (!name || !pattern) return 0;
  const char* one = strchr(pattern, '1');
  if (!one) return 0;
  const size_t at = static_cast<size_t>(one - pattern);
  const size_t length = strlen(pattern);
  // Equal lengths are checked first, which rules out two-digit numbers and makes sure that the
  // name has a character at the digit's place.
  if (strlen(name) != length || strncmp(name, pattern, at) != 0 || strcmp(name + at + 1, one + 1) != 0) return 0;
  const char digit = name[at];
  return digit >= '1' && digit <= '9' ? digit - '0' : 0;
}

// Sets the ambient, sun and bounce lights from three named nodes of a model, or from defaults
// where a node is missing, and returns the three intensities used.
void ApplyHoleLights(int32_t modelObject, bool ambientToBoth, float intensities[3]) {
  struct Light {
    const char* node;
    float defaultIntensity;
    const int32_t* objects;
    const int32_t* turns;  // null: no rotation
    float missingTurn[3];
  };
  const Light kLights[3] = {{"ambientlight", 0.5f, kAmbient, nullptr, {0, 0, 0}},
                            {"sunlight", 0.75f, kSun, kSunTurn, {-40.0f, 0.0f, 180.0f}},
                            {"bouncelight", 0.0f, kBounce, kBounceTurn, {0, 0, 0}}};
  for (int32_t l = 0; l < 3; ++l) {
    const Light& light = kLights[l];
    const int32_t node = tvModel_FindNode(modelObject, light.node);
    float intensity = light.defaultIntensity;
    uint32_t colour = 0xFFFFFFFFu;
    float turn[3] = {light.missingTurn[0], light.missingTurn[1], light.missingTurn[2]};
    if (node >= 0) {
      // Keyed values: 2 the intensity in percent, 3-5 red, green, blue in 0..1.
      const float found = HsBitsFloat(tvModelNode_GetKeyedValue(node, 2)) / 100.0f;
      uint32_t rgb = 0;
      for (int32_t key = 3; key <= 5; ++key) {
        const float c = std::clamp(HsBitsFloat(tvModelNode_GetKeyedValue(node, key)) * 255.0f, 0.0f, 255.0f);
        // Rounds to the nearest, unlike HsChannel: 0.5 gives 127.5 and so 128. The shift moves
        // earlier channels up, which leaves red on top.
        rgb = rgb << 8 | static_cast<uint32_t>(std::floor(c + 0.5f));
      }
      // Intensity 0 together with black counts as not set, and the defaults stay. If either is
      // given, both are taken, so a coloured light with intensity 0 is dark.
      if (found != 0.0f || rgb != 0) intensity = found, colour = 0xFF000000u | rgb;
      float t[9];
      HsNodeWorld(t, modelObject, node);
      // The node's turn is used even when its intensity and colour were left at the defaults.
      turn[0] = t[0], turn[1] = t[1], turn[2] = t[2];
    }
    intensities[l] = intensity;
    // The second ambient light is left alone unless the caller asks for both; sun and bounce set
    // their two lights in either case.
    const int32_t lights = l == 0 && !ambientToBoth ? 1 : 2;
    for (int32_t i = 0; i < lights; ++i) {
      tvObj_SetLightColour(light.objects[i], colour);
      tvObj_SetLightIntensity(light.objects[i], intensity);
      if (light.turns) tvObj_SetRotation(light.turns[i], turn[0], turn[1], turn[2]);
    }
  }
}

const HandlerDecl* HoleSetup_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kHoleSetupDecls));
  return kHoleSetupDecls;
}
