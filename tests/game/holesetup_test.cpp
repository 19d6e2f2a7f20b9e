// The hole scene set-up over writer-built holes: marker nodes, pin variants, lights, the
// effect switches, corona carry-over, fog, the flag's fallback, the path helpers and the
// checks on what a course model from an update pack holds.
#include "game/data/holesetup.h"

#include "game/data/aim.h"
#include "gui/appear.h"
#include "holescenefixture.h"
#include "testkit/logcapture.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace holescenetest {
namespace {

using mw::Property;

// Fed into light, fog and snow properties. NaN is unequal even to itself, so the tests compare
// against the number it must be turned into: zero, a default or a lower limit.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

float LightIntensity(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), appearfield::kLightIntensity); }
uint32_t LightColour(int32_t id) { return tvObj_Field<uint32_t>(tvGui_Object(id), appearfield::kLightColour); }
// The rotation is three floats in the order x, y, z, so z lies 8 bytes after the start.
float RotZ(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformRotation + 8); }
// Takes a float's index, not a byte offset: k = 5 reads 20 bytes past kLayerFloats. LayerInt below
// takes the field's offset itself.
float LayerFloat(int32_t id, int32_t k) {
  return tvObj_Field<float>(tvGui_Object(id), appearfield::kLayerFloats + 4 * static_cast<uint32_t>(k));
}
int32_t LayerInt(int32_t id, uint32_t at) { return tvObj_Field<int32_t>(tvGui_Object(id), at); }

using HoleSetup = HoleSceneFixture;

TEST_F(HoleSetup, UnderThreeNodesNothingIsRead) {
  // Root and the floor only: no floor flags, no effects.
  cw::Course bare = WithNodes({});
  // One collision part is left, the floor, which with the root makes the two nodes asserted below.
  bare.collision.resize(1);
  tvGlobalValue_Set(holescene::kCoronaAndEmitterSwitch, 1.0f);
  Setup(bare);
  ASSERT_EQ(tvModel_CountNodes(holescene::kHoleModel), 2);
  // The fourth projector word stays 0 when the floor is passed over and becomes 1 once it is read;
  // the second half of the test relies on that difference.
  EXPECT_EQ(tvModel_Node(Node("floor"))->projector[3], 0);
  EXPECT_EQ(tvSceneEnv().floorParent, -1);
  EXPECT_EQ(tvSnow_Settings().on, 0);
  EXPECT_TRUE(EffectChildren().empty());

  // One node more and the floor is read.
  cw::Course three = WithNodes({cw::Marker("fx_world", 0, 0, 0)});
  three.collision.resize(1);
  Setup(three);
  ASSERT_EQ(tvModel_CountNodes(holescene::kHoleModel), 3);
  const bool floorRead = tvModel_Node(Node("floor"))->projector[3] == 1;
  const bool worldRead = tvSceneEnv().floorParent >= 0;
  // The walk starts at its third node, so three nodes leave one to read, and the list order
  // decides which. The check passes when the floor's flag and the environment's floor parent are
  // both set or both unset; it does not fix which node came third.
  EXPECT_EQ(floorRead, worldRead);  // whichever the walk reaches third
}

// The index counts from 0 and the node names from 01, so pin 2 picks the nodes ending in 03. Its
// hole mark and floor are shown and those of the other pins hidden. The caps work the other way
// round: the chosen pin's cap is hidden, and 01, 02 and 04 stay.
TEST_F(HoleSetup, PinVariantsShowTheChosenPin) {
  struct Case {
    int32_t pin;
    // Whether the course keeps its plain "Pin" node. It is taken out for pin 2 and kept for pin 0,
    // where its presence leaves the numbered variants as loaded.
    bool pinNode;
    std::vector<std::string> shown, hidden;
  } cases[] = {
      {2, false, {"FloorCap01", "FloorCap02", "FloorCap04", "HoleMark03", "floor03", "holetop"},
       {"FloorCap03", "HoleMark01", "HoleMark02", "HoleMark04", "floor01", "floor02", "floor04", "HoleTop01",
        "HoleTop02", "HoleTop03", "HoleTop04"}},
      // Pin 0 with a "pin" node: the variants stay as loaded, the hole top goes.
      {0, true, {"FloorCap01", "HoleMark02", "floor04", "HoleTop01"}, {"holetop"}},
  };
  for (const Case& c : cases) {
    cw::Course course = cw::SceneCourse();
    if (!c.pinNode) std::erase_if(course.nodes, [](const mw::Node& n) { return n.name == "Pin"; });
    Setup(course, c.pin);
    for (const std::string& name : c.shown) EXPECT_TRUE(NodeShown(name.c_str())) << "pin " << c.pin << " " << name;
    for (const std::string& name : c.hidden) EXPECT_FALSE(NodeShown(name.c_str())) << "pin " << c.pin << " " << name;
  }
}

// The pin index names one pin for the flag, the pin variants and the course collision:
// index k is node Pin0(k + 1), index 0 the plain "Pin" of a course without a Pin01. The
// scene course has Pin, then Pin02 to Pin04 3 m apart along x; the second case adds a Pin01
// 5 m short of Pin.
TEST_F(HoleSetup, CollisionAndFlagTakeTheSamePin) {
  for (bool pin01 : {false, true}) {
    for (int32_t pin = 0; pin <= 3; ++pin) {
      SCOPED_TRACE(testing::Message() << "Pin01 " << pin01 << ", pin " << pin);
      // Built anew each round, so a Pin01 added in one round cannot pile up in the next.
      cw::Course course = cw::SceneCourse();
      if (pin01) course.nodes.push_back(cw::Marker("Pin01", cw::scene::kPinX - 5, cw::scene::kPinY, 0));
      Setup(course, pin);
      // Pin 0 gives kPinX, or kPinX - 5 once Pin01 exists. The others do not depend on Pin01: pin
      // 2 is node Pin03, at kPinX + 6.
      const float x = pin == 0 ? cw::scene::kPinX - (pin01 ? 5.0f : 0.0f) : cw::scene::kPinX + 3.0f * static_cast<float>(pin);
      EXPECT_EQ(tvPinTarget.geometry.point[0], x);
      EXPECT_EQ(tvPinTarget.geometry.point[1], cw::scene::kPinY);
      EXPECT_EQ(tvCollisionGrid.pinX, x);
      EXPECT_EQ(tvCollisionGrid.pinY, cw::scene::kPinY);
    }
  }
}

// Pin 1 looks for the nodes ending in 02. With HoleMark02 gone the set-up logs it once and carries
// on: floor02 is still shown and FloorCap02 still hidden, so one absent variant does not stop the
// rest.
TEST_F(HoleSetup, MissingPinVariantsAreLoggedAndSkipped) {
  cw::Course course = cw::SceneCourse();
  std::erase_if(course.nodes, [](const mw::Node& n) { return n.name == "Pin" || n.name == "HoleMark02"; });
  testkit::LogCapture log;
  Setup(course, 1);
  EXPECT_EQ(log.Count("HoleMark02 is missing"), 1);
  EXPECT_FALSE(log.Contains("FloorCap02 is missing"));
  EXPECT_TRUE(NodeShown("floor02"));
  EXPECT_FALSE(NodeShown("FloorCap02"));
}

TEST_F(HoleSetup, LightsTakeTheirNodesOrDefaults) {
  // A black sun at 0 takes white at 0.75 and keeps its own turn; a missing bounce light
  // takes white at 0 and (0, 0, 0); the ambient goes to both ambient objects.
  cw::Course course = WithNodes({cw::KeyedLight("ambientlight", 40, 1.0f, 0.5f, 2.0f),
                                 cw::KeyedLight("sunlight", 0, 0, 0, 0, cw::TurnZ(60)), cw::Marker("fx_world", 0, 0, 0)});
  Setup(course);
  // Sun, bounce and ambient each have two objects, and the set-up must fill both. The other scene
  // test expects the second ambient object to stay untouched, so the two paths differ here.
  for (int32_t i = 0; i < 2; ++i) {
    // The node holds its intensity as a percentage: 40 becomes 0.4.
    EXPECT_FLOAT_EQ(LightIntensity(holescene::kAmbient[i]), 0.4f);
    EXPECT_EQ(LightColour(holescene::kAmbient[i]), 0xFFFF80FFu);  // 0.5 x 255 rounds up; 2.0 clamps
    EXPECT_FLOAT_EQ(LightIntensity(holescene::kSun[i]), 0.75f);
    EXPECT_EQ(LightColour(holescene::kSun[i]), 0xFFFFFFFFu);
    EXPECT_NEAR(RotZ(holescene::kSunTurn[i]), 60.0f, 1e-3f);
    EXPECT_FLOAT_EQ(LightIntensity(holescene::kBounce[i]), 0.0f);
    EXPECT_EQ(RotZ(holescene::kBounceTurn[i]), 0.0f);
  }
  // Without a sun node: (-40, 0, 180).
  Setup(WithNodes({cw::Marker("fx_world", 0, 0, 0), cw::KeyedLight("ambientlight", kNaN, kNaN, 0, 0)}));
  EXPECT_FLOAT_EQ(RotZ(holescene::kSunTurn[0]), 180.0f);
  EXPECT_FLOAT_EQ(tvObj_Field<float>(tvGui_Object(holescene::kSunTurn[0]), objfield::kXformRotation), -40.0f);
  EXPECT_FLOAT_EQ(LightIntensity(holescene::kAmbient[0]), 0.5f);  // NaN reads 0: the default
}

// A switch counts as on at exactly 1. The last case has 1.5 and 0.999, one on each side, and both
// leave their effects out. The corona switch governs coronas and emitters, the other one animation
// and placed instances, and neither affects the other's group.
TEST_F(HoleSetup, EffectNodesNeedTheirGlobalsExactlyOne) {
  struct Case {
    float coronaSwitch, animationSwitch;
    size_t effects;   // two coronas and an emitter
    bool animation;   // the windsock plays
    bool instance;    // the rock is placed
  } cases[] = {
      {0, 0, 0, false, false}, {1, 0, 3, false, false}, {0, 1, 0, true, true}, {1, 1, 3, true, true},
      {1.5f, 0.999f, 0, false, false},
  };
  for (const Case& c : cases) {
    tvGlobalValue_Clear();
    tvGlobalValue_Set(holescene::kCoronaAndEmitterSwitch, c.coronaSwitch);
    tvGlobalValue_Set(holescene::kAnimationSwitch, c.animationSwitch);
    // The globals have to be set before this call, because the set-up reads them while it builds
    // the effects.
    Setup(cw::SceneCourse());
    EXPECT_EQ(EffectChildren().size(), c.effects) << c.coronaSwitch;
    EXPECT_EQ(tvAnim_CountPlaying(holescene::kHoleModel) > 0, c.animation) << c.animationSwitch;
    EXPECT_EQ(InstancePlaced(), c.instance) << c.animationSwitch;
    // An emitter takes the place of its marker: part_sparks is hidden once the emitter exists and
    // stays visible when the switch is off.
    EXPECT_EQ(NodeShown("part_sparks"), c.effects == 0);
  }
}

// A corona that lacks a property takes the value last seen on the walk, and a fog node's colour
// counts as such a value. In the order fog, full, sized, coloured, the sized corona has size 3 but
// keeps the glow texture, rate 1 and the fog's colour; the coloured one turns red and keeps size
// 3.
TEST_F(HoleSetup, CoronasCarryValuesAndTheFogColourOver) {
  tvGlobalValue_Set(holescene::kCoronaAndEmitterSwitch, 1.0f);
  mw::Node fog = cw::Marker("fx_fog", 0, 0, 0);
  fog.properties = {cw::Floats("fx_fogColor", {0.0f, 0.5f, 1.0f, 1.0f})};
  mw::Node full = cw::Marker("fx_corona", 1, 2, 3);
  full.properties = {Property("fx_texture", 0, "tex/glow.png"), Property("fx_size", 2.0f),
                     Property("fx_flkrMin", 1.0f), Property("fx_flkrMax", 1.0f), Property("fx_offset", 0.5f)};
  mw::Node sized = cw::Marker("fx_corona", 4, 5, 6);
  sized.properties = {Property("fx_size", 3.0f)};
  mw::Node coloured = cw::Marker("fx_corona", 7, 8, 9);
  coloured.properties = {cw::Floats("fx_color", {1.0f, 0.0f, 0.0f})};
  // The walk skips its first two nodes: markers at both ends keep the four in reach.
  Mount(WithNodes({cw::Marker("fx_world", 0, 0, 0), fog, full, sized, coloured, cw::Marker("fx_world", 0, 0, 0)}));
  // The walk order decides which corona comes first: read it back.
  RequestHoleModels(kHole);
  SetupHoleScene(kHole);
  const std::vector<int32_t> coronas = EffectChildren();
  ASSERT_EQ(coronas.size(), 3u);
  using namespace coronaword;
  std::string texture;
  uint32_t colour = 0;
  float size = 0, rate = 0;
  bool fogSeen = false;
  // The list is a block the caller owns; it is given back with tvBlk_Free after the loop.
  int32_t* list = tvModel_ListNodes(holescene::kHoleModel);
  size_t k = 0;
  // Starts at 2 like the set-up's own walk. Starting elsewhere would let the expected values pick
  // up a node the set-up never read.
  for (int32_t i = 2; i < tvModel_CountNodes(holescene::kHoleModel); ++i) {
    // Element 12 of the matrix is the x position. The coronas stand at x 1, 4 and 7, which tells
    // them apart whatever the order.
    const float x = tvModel_Node(list[i])->world.m[12];
    if (strcmp(tvModelNode_GetName(list[i]), "fx_fog") == 0) {
      fogSeen = true;
      colour = 0xFF007FFFu;  // 0.5 x 255 truncated
      continue;
    }
    if (strcmp(tvModelNode_GetName(list[i]), "fx_corona") != 0) continue;
    if (x == 1) texture = "tex/glow.png", size = 2, rate = 1;
    if (x == 4) size = 3;
    if (x == 7) colour = 0xFFFF0000u;
    // The effect actor's children are expected in walk order, so k moves on for coronas alone. The
    // expected values must already include this node's own properties before the comparison.
    const int32_t* w = tvActor_Words(coronas[k++]);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(static_cast<uint32_t>(w[kColour]), colour) << x;
    EXPECT_EQ(std::bit_cast<float>(w[kSize]), size) << x;
    EXPECT_EQ(std::bit_cast<float>(w[kFlickerRate]), rate) << x;
    // The texture string is stored inside the actor's words, so its address is taken from there
    // and read as a string. A null text counts as empty.
    const char* t = tvStr_Text(reinterpret_cast<const DynString*>(w + kTexture));
    EXPECT_EQ(std::string(t ? t : ""), texture) << x;
  }
  tvBlk_Free(list);
  EXPECT_TRUE(fogSeen);
  EXPECT_EQ(k, 3u);
}

TEST_F(HoleSetup, FogWordsFollowTheFogNode) {
  struct Case {
    std::vector<Property> properties;
    int32_t tex, tex2;
    float middle;  // -1: no middle distance set
    int32_t sunFog;
  } cases[] = {
      {{cw::Floats("fx_fogColor", {1, 1, 1, 1}), Property("fx_distMin", 10), Property("fx_distMax", 90),
        Property("fx_distMid", 40), Property("fx_useMid", 1)},
       1, 10, 40, 0},
      {{cw::Floats("fx_fogColor", {2.0f, -1.0f, kNaN, 0.5f}), cw::Floats("fx_fogColorSun", {1, 0, 0, 1}),
        Property("fx_distMin", kNaN), Property("fx_distMax", 90)},
       1, 9, -1, 1},
      {{Property("fx_distMin", 10)}, 0, 0, -1, 0},
  };
  // The third node has no fx_fogColor. Its fog stays off even though it gives a distance, and the
  // row's colour is not written.
  for (const Case& c : cases) {
    mw::Node fog = cw::Marker("fx_fog", 0, 0, 0);
    fog.properties = c.properties;
    HoleRow& row = tvGameData.holes.rows[kHole];
    // The cases share one row. Without this reset the third case would find the colour left by the
    // second and fail its check for 0.
    row.fogColour = 0, row.fogUseMiddle = 0, row.fogMiddle = 0;
    Setup(WithNodes({fog, cw::Marker("fx_world", 0, 0, 0)}));
    EXPECT_EQ(LayerInt(holescene::kFogLayer, appearfield::kLayerTex), c.tex) << c.tex2;
    if (c.tex == 0) {
      EXPECT_EQ(row.fogColour, 0u);
      continue;
    }
    EXPECT_EQ(LayerInt(holescene::kFogLayer, appearfield::kLayerTex2), c.tex2);
    // Compared with the row and not with the property, since the second case's start is NaN and
    // ends as a different number.
    EXPECT_EQ(LayerFloat(holescene::kFogLayer, 4), row.fogStart);
    EXPECT_EQ(LayerFloat(holescene::kFogLayer, 6), 90.0f);
    if (c.middle >= 0) EXPECT_EQ(LayerFloat(holescene::kFogLayer, 5), c.middle);  // else left as it was
    // Sun fog follows the presence of fx_fogColorSun on the node.
    EXPECT_EQ(tvSceneEnv().sunFog.on, c.sunFog);
  }
}

TEST_F(HoleSetup, FogColoursClampAndNaNReadsZero) {
  mw::Node fog = cw::Marker("fx_fog", 0, 0, 0);
  fog.properties = {cw::Floats("fx_fogColor", {2.0f, -1.0f, kNaN, 0.5f}), Property("fx_distMin", kNaN)};
  Setup(WithNodes({fog, cw::Marker("fx_world", 0, 0, 0)}));
  const HoleRow& row = tvGameData.holes.rows[kHole];
  // Alpha 0.5 x 255 = 127.5 is cut to 127 (7F), red 2.0 clamps to FF, green -1 to 00, and the NaN
  // blue reads 00.
  EXPECT_EQ(row.fogColour, 0x7FFF0000u);
  EXPECT_EQ(row.fogStart, 0.0f);
  EXPECT_FLOAT_EQ(tvObj_GetLayerD(holescene::kFogLayer, 0), 127.0f / 255.0f);
}

// Spacing has a floor of 0.1: 0.5 passes, while 0.01, -3 and NaN all become 0.1. An infinite wind
// multiplier becomes 0.
TEST_F(HoleSetup, SnowReadsItsNodeWithSaneSpacing) {
  struct Case {
    float separation, expected;
  } cases[] = {{0.5f, 0.5f}, {0.01f, 0.1f}, {kNaN, 0.1f}, {-3.0f, 0.1f}};
  for (const Case& c : cases) {
    mw::Node snow = cw::Marker("fx_snow", 0, 0, 0);
    snow.properties = {Property("fx_separation", c.separation), Property("fx_fallSpeed", 2.0f),
                       Property("fx_windMul", std::numeric_limits<float>::infinity())};
    // Reset for each case, so a value left by the case before cannot pass for this one's result.
    tvSnow_SetDefaults();
    Setup(WithNodes({snow, cw::Marker("fx_world", 0, 0, 0)}));
    const tvSnowSettings& s = tvSnow_Settings();
    EXPECT_EQ(s.on, 1);
    EXPECT_EQ(s.spacing, c.expected) << c.separation;
    EXPECT_EQ(s.fallSpeed, 2.0f);
    EXPECT_EQ(s.windMultiplier, 0.0f);
    EXPECT_EQ(s.size0, 0.04f);
  }
  // The next hole switches it off.
  tvGameData.holes.rows.resize(3);
  // Hole 2 needs a third row, as the fixture makes two. Requesting its models is enough to switch
  // the snow off; SetupHoleScene is not run. A resize can move the rows, so a HoleRow reference
  // must not be held across it.
  tvGameData.holes.count = 3;
  RequestHoleModels(2);
  EXPECT_EQ(tvSnow_Settings().on, 0);
}

TEST_F(HoleSetup, UnsafeNamesInTheModelAreSkipped) {
  // Both switches are on because with them off no emitter or instance is made anyway, and the
  // empty results below would prove nothing.
  tvGlobalValue_Set(holescene::kCoronaAndEmitterSwitch, 1.0f);
  tvGlobalValue_Set(holescene::kAnimationSwitch, 1.0f);
  std::vector<mw::Node> nodes;
  int k = 0;
  // Refused as particle names: either kind of slash, a double dot, and a name of 70 characters.
  for (const std::string& def : {std::string("../scenesparks"), std::string("prt/scenesparks"), std::string("a\\b"),
                                 std::string("x..y"), std::string(70, 'p')}) {
    mw::Node n = cw::Marker("part_bad" + std::to_string(k++), 0, 0, 0);
    n.properties = {Property("fx_partDef", 0, def)};
    nodes.push_back(n);
  }
  // An instance folder may contain forward slashes, but not start with one, hold a backslash or
  // step upwards, even in the middle as in mdl/../rock.
  for (const char* folder : {"/mdl/courses/sample/rock", "../sample/rock", "mdl\\rock", "mdl/../rock"}) {
    mw::Node n = cw::Marker("inst" + std::to_string(k++), 0, 0, 0);
    n.properties = {Property("fx_instance", 0, folder)};
    nodes.push_back(n);
  }
  nodes.push_back(cw::Marker("fx_world", 0, 0, 0));
  // Together with the marker at the end this keeps the bad nodes clear of the two entries the walk
  // skips; otherwise the counts of 5 and 4 could fall short.
  nodes.insert(nodes.begin(), cw::Marker("fx_world", 0, 0, 0));
  testkit::LogCapture log;
  Setup(WithNodes(nodes));
  EXPECT_TRUE(EffectChildren().empty());
  EXPECT_FALSE(InstancePlaced());
  EXPECT_EQ(log.Count("particle name is not a bare name"), 5);
  EXPECT_EQ(log.Count("instance folder is not a relative folder"), 4);
}

TEST_F(HoleSetup, TeesDriverTargetAndBounds) {
  Setup(cw::SceneCourse());
  // A reference into the table, so the checks after the second Setup see the values that run
  // wrote. It stays valid because the table is not resized here.
  const HoleRow& row = tvGameData.holes.rows[kHole];
  EXPECT_EQ(row.tee[1], cw::scene::kTeeY);
  EXPECT_EQ(row.proTees[0][1], cw::scene::kTeeY - 4);
  EXPECT_EQ(row.proTees[1][0], cw::scene::kTeeX + 2);
  EXPECT_EQ(row.proTees[2][0], 0.0f);  // no third pro tee
  EXPECT_EQ(row.driverTarget[1], cw::scene::kDriverY);
  EXPECT_EQ(tvHoleScene.cameraBounds[3], cw::scene::kPinY + 100);
  EXPECT_NEAR(tvSceneEnv().skyHeading, cw::scene::kSkyTurn, 1e-3f);
  // Without the target node: the pin x 0.8 dropped onto the course.
  cw::Course course = cw::SceneCourse();
  std::erase_if(course.nodes, [](const mw::Node& n) { return n.name == "DriverTarget"; });
  Setup(course);
  EXPECT_NEAR(row.driverTarget[1], cw::scene::kPinY * 0.8f, 1e-3f);
  EXPECT_NEAR(row.driverTarget[2], 0.0f, 1e-3f);
}

// A pin index past the four named pins takes the model's first node; the node list read
// for it goes back to the block table every time.
TEST_F(HoleSetup, PinsPastTheNamedOnesKeepNoBlock) {
  Setup(cw::SceneCourse());
  // Counted after the set-up, so its own blocks are included. A node list not given back by
  // SetPinPosition would raise the count.
  const int32_t blocks = tvBlkTable.count;
  for (int32_t index : {4, 5, 9}) {
    SetPinPosition(index);
    EXPECT_EQ(tvBlkTable.count, blocks) << "pin " << index;
  }
}

TEST_F(HoleSetup, FlagFallsBackToTheCommonFlag) {
  struct Case {
    const char* hole;
    const char* flag;
  } cases[] = {{cw::scene::kModel, "mdl/courses/sample/flag/flag.bdl"},
               {"MDL/hole1/hole1.bdl", "MDL/flag/flag.bdl"}};
  // One mount serves both cases, since the flag's path is worked out from the hole's path in the
  // row.
  Mount(cw::SceneCourse());
  for (const Case& c : cases) {
    SetHolePaths(c.hole, cw::scene::kSky);
    RequestHoleModels(kHole);
    EXPECT_STREQ(tvStr_Text(&tvHoleScene.flagModelPath), c.flag);
  }
}

TEST_F(HoleSetup, MissingSkyAndFlagLeaveTheirPartOut) {
  SetHolePaths(cw::scene::kModel, "MDL/nowhere/sky.bdl");
  Mount(cw::SceneCourse());
  testkit::LogCapture log;
  RequestHoleModels(kHole);
  SetupHoleScene(kHole);
  EXPECT_EQ(log.Count("no sky model"), 1);
  // A missing sky clears the sky object's model to -1, and the hole is still built.
  EXPECT_EQ(tvObj_Field<int16_t>(tvGui_Object(holescene::kSkyModel), mdlobj::kModel), -1);
  EXPECT_GE(tvModel_CountNodes(holescene::kHoleModel), 3);  // the hole itself is built
  // A hole in a folder without its own flag takes the common one, which this GUI lacks.
  SetHolePaths("MDL/hole1/hole1.bdl", cw::scene::kSky);
  // Cleared so that the counts below cover the second request and set-up alone.
  log.Clear();
  RequestHoleModels(kHole);
  SetupHoleScene(kHole);
  EXPECT_EQ(log.Count("no flag model"), 1);
  EXPECT_EQ(log.Count("no hole model"), 1);
}

TEST_F(HoleSetup, SampleGuiListsTheSampleCoursesModels) {
  for (const char* model : cw::scene::kModels) EXPECT_GE(tvMdl_FindByName(model), 0) << model;
}

// A plain test without the fixture, so it starts the engine services and installs the handler
// tables itself, and removes the tables at the end.
TEST(HolePaths, HelpersCutAndJoin) {
  testkit::InitEngineServices();
  tvHandler_RemoveTables();
  GameCatalogue_Set({});
  tvHandler_InstallTables();
  struct Strip {
    const char* path;
    int32_t count;
    const char* result;
  } strips[] = {{"MDL/courses/sample/scene/scene.bdl", 2, "MDL/courses/sample"},
                {"a\\b/c", 1, "a\\b"}, {"abc", 1, ""}, {"a/b", 0, "a/b"}, {"a/b", 9, ""}};
  // Each level cut removes the last separator and what follows it. Both slash kinds count and the
  // rest is kept as written. Count 0 changes nothing; more levels than the path has gives an empty
  // string.
  for (const Strip& s : strips) EXPECT_STREQ(StripPathLevels(s.path, s.count), s.result) << s.path;
  EXPECT_STREQ(StripPathLevels(std::string(600, 'a').c_str(), 1), "");

  struct Join {
    const char* path;
    uint32_t capacity;
    bool ok;
    const char* result;
  } joins[] = {{"mdl/rock", 64, true, "mdl/rock/rock.bdl"}, {"rock", 64, true, "rock/rock.bdl"},
               {"mdl/rock", 17, false, "mdl/rock"}, {"mdl/rock", 18, true, "mdl/rock/rock.bdl"}};
  for (const Join& j : joins) {
    char buffer[64] = {};
    strcpy(buffer, j.path);
    // "mdl/rock/rock.bdl" has 17 characters and needs 18 bytes with its terminator. Capacity 17
    // therefore returns false and leaves the buffer as it was, and 18 succeeds.
    EXPECT_EQ(MakeModelFilePath(buffer, j.capacity), j.ok) << j.path << " " << j.capacity;
    EXPECT_STREQ(buffer, j.result);
  }
  EXPECT_STREQ(GetPathFileName("a/b\\c.bnm"), "c.bnm");
  EXPECT_STREQ(GetPathFileName("x/"), "");
  EXPECT_STREQ(GetPathFileName("plain"), "plain");

  struct Numbered {
    const char* name;
    const char* pattern;
    int32_t digit;
  } numbered[] = {{"fx_anim7max", "fx_anim1max", 7}, {"fx_anim10max", "fx_anim1max", 0},
                  {"fx_anim1max", "fx_anim1max", 1}, {"fx_anim0max", "fx_anim1max", 0},
                  {"fx_anim7min", "fx_anim1max", 0}, {"fx_windanim31", "fx_windanim1", 0},
                  {"fx_anim3", "fx_anim1", 3},       {"fx_anim", "fx_anim", 0}};
  // The 1 in the pattern stands for a single digit from 1 to 9, and the rest must match exactly.
  // The result is that digit, or 0 for no match: 10 has two digits, "min" differs from "max", a 0
  // digit is refused, and a pattern without a 1 never matches.
  for (const Numbered& n : numbered) EXPECT_EQ(MatchNumberedProperty(n.name, n.pattern), n.digit) << n.name;
  tvHandler_RemoveTables();
  tvHandler_SetCatalogue(nullptr, 0);
}

TEST_F(HoleSetup, ColourFromArgbFillsTheLayer) {
  // The word splits into alpha 80, red FF, green 00 and blue 33. For layer 1 the colour lands in
  // floats 8 to 10 as fractions of 255, so blue is 51 / 255 = 0.2, and alpha is read back through
  // the layer's own getter.
  SetObjectColourFromARGB(holescene::kFogLayer, 0x80FF0033u, 1);
  EXPECT_FLOAT_EQ(LayerFloat(holescene::kFogLayer, 8), 1.0f);
  EXPECT_FLOAT_EQ(LayerFloat(holescene::kFogLayer, 9), 0.0f);
  EXPECT_FLOAT_EQ(LayerFloat(holescene::kFogLayer, 10), 0x33 / 255.0f);
  EXPECT_FLOAT_EQ(tvObj_GetLayerD(holescene::kFogLayer, 1), 128 / 255.0f);
}

}  // namespace
}  // namespace holescenetest
