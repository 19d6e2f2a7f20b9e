// The sample scene hole: visible textured ground that is also the collision, and every
// marker node the hole scene set-up reads.
#include "coursewriter/coursewriter.h"
#include "render/mdlformat.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace coursewriter {

using modelwriter::Group;
using modelwriter::Matrix;
using modelwriter::Mesh;
using modelwriter::Node;
using modelwriter::Property;
using modelwriter::SubMesh;

namespace {

// A flat look: part gives the texture file's name through SceneTextureName and rgba its colour. A
// part passed to SceneLook needs an entry in the table below, or its group names a texture that
// SceneTextures does not make; the cup and the balls borrow "green" and "flag".
struct SceneSurface {
  const char* part;
  uint32_t rgba;  // 0xRRGGBBAA
};
constexpr SceneSurface kSceneSurfaces[] = {{"tee", 0x5FA040FFu},    {"fairway", 0x4C9A3CFFu},
                                           {"rough", 0x2F6B2AFFu},  {"fringe", 0x5DB04AFFu},
                                           {"green", 0x78C85AFFu},  {"sky", 0x8EC0F0FFu},
                                           {"flag", 0xE03030FFu},   {"rock", 0x8A8070FFu}};

// The balls' spheres: fine enough to read as round at the few dozen pixels a ball draws at.
constexpr int kBallRings = 12, kBallSegments = 16;

std::string SceneTextureName(const char* part) { return std::string("tex/courses/sample/") + part + ".png"; }

// A part drawn with its flat texture, lit from above.
Group SceneLook(Group g, const char* part) {
  g.textures[0] = SceneTextureName(part);
  g.diffuseMap = true;
  g.normals = true;
  for (SubMesh& s : g.subMeshes) {
    // The shape's own normals are dropped and every vertex gets straight up, so cup walls, box
    // sides and spheres shade like flat ground.
    s.normals.clear();
    for (uint32_t v = 0; v < s.Vertices(); ++v) s.normals.insert(s.normals.end(), {0.0f, 0.0f, 1.0f});
  }
  return g;
}

Group SceneGroup(const char* part, std::vector<SubMesh> subs) {
  Group g;
  g.material = part;
  g.uvSets = 1;
  g.subMeshes = std::move(subs);
  return SceneLook(g, part);
}

// A closed box whose faces look in: the sky seen from inside.
SubMesh InsideBox(float half, float bottom) {
  // Box takes its centre, so bottom + half puts the lower face at bottom: the sky's 900 and -100
  // give z from -100 to 1700.
  SubMesh s = Box(0, 0, bottom + half, half, half, half);
  // Swapping two corners reverses a triangle's winding and so the side it faces. This relies on
  // Box giving a list of three indices a triangle, not a strip.
  for (size_t t = 0; t + 2 < s.triangles.size(); t += 3) std::swap(s.triangles[t + 1], s.triangles[t + 2]);
  return s;
}

}  // namespace

Property Floats(const std::string& name, std::vector<float> values) {
  // Raw float bytes, 4 per value, so r, g, b takes 12. The string is sized first because floats
  // contain zero bytes (1.0f has two) and must not be cut at them.
  std::string bytes(values.size() * 4, '\0');
  memcpy(bytes.data(), values.data(), bytes.size());
  return Property(name, 0, bytes);
}

Node KeyedLight(const std::string& name, float percent, float r, float g, float b, const Matrix& matrix) {
  Node n{name, "", -1, matrix, {}, {}};
  // The order of the list fixes the keys: percent gets 2, then r, g and b get 3, 4 and 5. Pairs
  // hold integers, so 40.0f goes in as its bits, 0x42200000.
  int32_t key = 2;
  for (float v : {percent, r, g, b}) n.pairs.push_back({key++, std::bit_cast<int32_t>(v)});
  return n;
}

Matrix TurnZ(float degrees, float x, float y, float z) {
  const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
  // The first four values are the turned x axis and the last four the move: at 90 degrees x points
  // along +y, and z stays upright whatever the angle.
  return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

Course SceneCourse() {
  using namespace scene;
  Course c;
  c.folder = "mdl/courses/sample/scene";
  c.stem = "scene";
  // Up +y: tee at y -10..0, fairway to 105, green round the pin. The vertex attribute g is
  // the terrain's grass thinning: 0 keeps the tufts and patches whole (1 thins them all away).
  constexpr float g = 0.0f;
  // The parts meet edge to edge: the fringe's outer square spans x -15..15 and y 105..135, where
  // the fairway ends and the far rough begins. Rings, cup and hole top all use 48 segments, so the
  // circles they share have the same corners. Changing a size or a segment count in one part alone
  // opens gaps.
  Mesh floor = CollisionMesh({
      SceneLook(Part("tee", kTee, 0, {Slope(-5, -10, 5, 0, kTeeZ, 0, 0, 2, 2, g)}), "tee"),
      SceneLook(Part("fairway", kFairway, 0, {Slope(-15, 0, 15, 105, 0, 0, 0, 6, 21, g)}), "fairway"),
      SceneLook(Part("rough", kRough, 0,
                     {Slope(-60, -20, -15, 150, 0, 0, 0, 6, 17, g), Slope(15, -20, 60, 150, 0, 0, 0, 6, 17, g),
                      Slope(-15, -20, 15, -10, 0, 0, 0, 3, 1, g), Slope(-15, 135, 15, 150, 0, 0, 0, 3, 1, g)}),
                "rough"),
      SceneLook(Part("fringe", kFringe, 0, {Ring(kPinX, kPinY, 0, 10, 15, 48, true, g)}), "fringe"),
      SceneLook(Part("green", kGreen, 0, {Ring(kPinX, kPinY, 0, hole1::kCupRadius, 10, 48, false, g)}), "green"),
      SceneLook(Part("cup", kGreen, 0, {Cup(kPinX, kPinY, 0, hole1::kCupRadius, hole1::kCupDepth, 48)}), "green"),
  });
  Mesh holetop = CollisionMesh({SceneLook(Part("holetop", kGreen, 0, {Disc(kPinX, kPinY, 0, hole1::kCupRadius, 48)}), "green")});
  c.collision = {{{"floor", "", -1, modelwriter::kIdentity, {}, {}}, floor},
                 {{"holetop", "", -1, modelwriter::kIdentity, {}, {}}, holetop}};
  std::vector<Node>& n = c.nodes;
  n.push_back(Marker("Pin", kPinX, kPinY, 0));
  // Pin variants: pin k + 1 stands 3 m further along x.
  for (int k = 1; k <= 4; ++k) {
    char name[24];
    const float x = kPinX + 3.0f * static_cast<float>(k - 1);
    // Pin 1 is the plain "Pin" added above, though its caps and marks below do carry 01. Pin04
    // stands at x = 9, still within the green's radius of 10.
    if (k > 1) {
      snprintf(name, sizeof name, "Pin%02d", k);
      n.push_back(Marker(name, x, kPinY, 0));
    }
    for (const char* pattern : {"FloorCap%02d", "HoleTop%02d", "HoleMark%02d", "floor%02d"}) {
      snprintf(name, sizeof name, pattern, k);
      n.push_back(Marker(name, x, kPinY, 0));
    }
  }
  n.push_back(KeyedLight("ambientlight", 40, 0.9f, 0.95f, 1.0f));
  n.push_back(KeyedLight("sunlight", 90, 1.0f, 0.95f, 0.8f, TurnZ(135, 0, 0, 50)));
  n.push_back(KeyedLight("bouncelight", 20, 0.5f, 0.7f, 0.4f));
  Node fog = Marker("fx_fog", 0, 0, 0);
  // The same colours as kFogColour and kFogSunColour, which pack alpha first: 0xFFB0C8E0 is B0,
  // C8, E0 and alpha 1 here. Change them together.
  fog.properties = {Floats("fx_fogColor", {0xB0 / 255.0f, 0xC8 / 255.0f, 0xE0 / 255.0f, 1.0f}),
                    Floats("fx_fogColorSun", {1.0f, 0xE0 / 255.0f, 0xA0 / 255.0f, 1.0f}),
                    Property("fx_distMin", 80.0f), Property("fx_distMax", 700.0f), Property("fx_distMid", 300.0f),
                    Property("fx_useMid", 1.0f)};
  n.push_back(fog);
  n.push_back({"fx_sky", "", -1, TurnZ(kSkyTurn), {}, {}});
  Node global = Marker("fx_global", 0, 0, 0);
  global.properties = {Property("fx_version", 2.0f)};
  n.push_back(global);
  Node snow = Marker("fx_snow", 0, 0, 0);
  snow.properties = {Property("fx_separation", 0.5f), Property("fx_sizeMin", 0.03f), Property("fx_sizeMax", 0.05f),
                     Property("fx_fallSpeed", 0.8f), Property("fx_windMul", 0.5f)};
  n.push_back(snow);
  // Two lamps by the green, each naming its own texture, colour and size: the node walk
  // reaches the second first, with no earlier lamp to carry a colour over.
  Node lampA = Marker("fx_corona", -12, kPinY + 8, 4);
  lampA.properties = {Property("fx_texture", 0, kCoronaTexture), Floats("fx_color", {1.0f, 0.9f, 0.6f}),
                      Property("fx_size", 2.0f), Property("fx_distScale", 0.01f), Property("fx_flkrMin", 0.5f),
                      Property("fx_flkrMax", 1.5f), Property("fx_flickerScale", 0.8f),
                      Property("fx_flickerDim", 0.7f), Property("fx_offset", 0.5f)};
  n.push_back(lampA);
  Node lampB = Marker("fx_corona", 12, kPinY + 8, 4);
  // Leaves out the flicker, distance and offset values that lampA sets, so the scene also has a
  // corona that must get them from elsewhere.
  lampB.properties = {Property("fx_texture", 0, kCoronaTexture), Floats("fx_color", {1.0f, 0.8f, 0.5f}),
                      Property("fx_size", 3.0f)};
  n.push_back(lampB);
  Node sparks = Marker("part_sparks", 0, kPinY + 14, 1);
  // The definition is named without folder or ending; SceneFiles does not include
  // "prt/scenesparks.xml", so its caller has to add it.
  sparks.properties = {Property("fx_partDef", 0, kParticle), Property("fx_windMult", 1.0f)};
  n.push_back(sparks);
  Node windsock = Marker("windsock", -8, 60, 0);
  windsock.properties = {Property("fx_anim", 0, kAnimation)};
  n.push_back(windsock);
  Node rock = Marker("rockspot", 20, 40, 0);
  rock.properties = {Property("fx_instance", 0, kRockFolder)};
  n.push_back(rock);
  n.push_back(Marker("DriverTarget", kDriverX, kDriverY, 0));
  n.push_back(Marker("floorTee", kTeeX, kTeeY, kTeeZ));
  n.push_back(Marker("floorTeePro", kTeeX, kTeeY - 4, kTeeZ));
  n.push_back(Marker("floorTeePro02", kTeeX + 2, kTeeY - 4, kTeeZ));
  n.push_back(Marker(kCamAnimNode, kCamAnimFrom[0], kCamAnimFrom[1], kCamAnimFrom[2]));
  return c;
}

Files SceneFiles() {
  using namespace scene;
  Files files = SceneCourse().Build();
  // The windsock sways about z, a quarter turn each way.
  modelwriter::Anim sway;
  sway.name = kAnimation;
  sway.frames = 8;
  sway.rate = 8.0f;
  modelwriter::Channel ch;
  ch.node = "windsock";
  ch.track.frames = 8;
  ch.track.rotMode = mdlfmt::kKeyPerFrame;
  ch.track.rotKind = mdlfmt::kRotQuat;
  for (int f = 0; f < 8; ++f) {
    // A quaternion holds half the angle, so 0.25 means a largest turn of 0.5 radians, about 29
    // degrees, reached at frame 2. Dividing by the frame count leaves out a repeat of frame 0, so
    // the loop closes without a held frame.
    const float half = 0.25f * std::sin(6.2831853f * static_cast<float>(f) / 8.0f);
    ch.track.rotations.push_back({0, 0, std::sin(half), std::cos(half)});
  }
  sway.channels = {ch};
  files.emplace_back("mdl/courses/sample/scene/scene_sway.bnm", sway.Build());
  // The intro camera's flight: its node moves in a straight line, frame by frame.
  modelwriter::Anim camera;
  camera.name = kCamAnim;
  camera.frames = kCamAnimFrames;
  camera.rate = kCamAnimRate;
  modelwriter::Channel path;
  path.node = kCamAnimNode;
  path.track.frames = kCamAnimFrames;
  path.track.posMode = mdlfmt::kKeyPerFrame;
  for (int i = 0; i < 3; ++i) {
    path.track.base[i] = kCamAnimFrom[i];
    // A key q stands for base + range * q, so range is one step of 65535 and the key 65535 lands
    // on kCamAnimTo.
    path.track.range[i] = (kCamAnimTo[i] - kCamAnimFrom[i]) / 65535.0f;
  }
  for (uint16_t f = 0; f < kCamAnimFrames; ++f) {
    // Frame 0 gives 0, frame 15 gives 32767 (y about -37.5, z about 24) and frame 30 gives 65535.
    // Sharing q between the axes keeps the path straight and its speed even. The division needs at
    // least two frames.
    const auto q = static_cast<uint16_t>(f * 65535 / (kCamAnimFrames - 1));
    path.track.positions.push_back({q, q, q});
  }
  path.track.rotMode = mdlfmt::kKeyConstant;
  path.track.rotKind = mdlfmt::kRotQuat;
  path.track.rotations = {{0, 0, 0, 1}};
  path.track.scaleMode = mdlfmt::kKeyConstant;
  path.track.scales = {{1, 1, 1}};
  camera.channels = {path};
  files.emplace_back("mdl/courses/sample/scene/scene_camanim.bnm", camera.Build());

  // Adds a model with one mesh. Its node is named after the stem and refers to
  // "<stem>_<stem>.msh", while the file itself ends in ".bsh". The flag's wave finds its node by
  // that name, "flag".
  auto simple = [&files](const std::string& folder, const std::string& stem, const char* part, SubMesh shape) {
    modelwriter::Model model;
    model.nodes = {{"root", "", -1, modelwriter::kIdentity, {}, {}}, {stem, stem + "_" + stem + ".msh", -1, modelwriter::kIdentity, {}, {}}};
    Mesh mesh;
    mesh.groups = {SceneGroup(part, {std::move(shape)})};
    files.emplace_back(folder + "/" + stem + ".bdl", model.Build());
    files.emplace_back(folder + "/" + stem + "_" + stem + ".bsh", mesh.Build());
  };
  simple("mdl/courses/sample/sky", "sky", "sky", InsideBox(900, -100));
  // The pole rises from the origin to 2.5 and the cloth runs from the pole's axis to x = 0.6, so a
  // turn about z swings it round the pole.
  SubMesh flag = Box(0, 0, 1.25f, 0.02f, 0.02f, 1.25f);
  const SubMesh cloth = Box(0.3f, 0, 2.3f, 0.3f, 0.01f, 0.2f);
  // Must be taken before the cloth's vertices are appended: the cloth's indices count from 0 and
  // have to move past the pole's.
  const uint16_t base = static_cast<uint16_t>(flag.Vertices());
  flag.positions.insert(flag.positions.end(), cloth.positions.begin(), cloth.positions.end());
  flag.uv[0].insert(flag.uv[0].end(), cloth.uv[0].begin(), cloth.uv[0].end());
  for (uint16_t i : cloth.triangles) flag.triangles.push_back(static_cast<uint16_t>(base + i));
  simple("mdl/courses/sample/flag", "flag", "flag", flag);
  // The flag sways about its pole, a few degrees each way over the wave's frames.
  modelwriter::Anim wave;
  wave.name = kFlagWave;
  wave.frames = kFlagWaveFrames;
  wave.rate = 30.0f;
  modelwriter::Channel swing;
  swing.node = "flag";
  swing.track.frames = kFlagWaveFrames;
  swing.track.rotMode = mdlfmt::kKeyPerFrame;
  swing.track.rotKind = mdlfmt::kRotQuat;
  for (int f = 0; f < kFlagWaveFrames; ++f) {
    // Again half the angle: the flag turns at most 0.1 radians, about 6 degrees.
    const float half = 0.05f * std::sin(6.2831853f * static_cast<float>(f) / kFlagWaveFrames);
    swing.track.rotations.push_back({0, 0, std::sin(half), std::cos(half)});
  }
  wave.channels = {swing};
  files.emplace_back("mdl/courses/sample/flag/flag_wave.bnm", wave.Build());
  simple(kRockFolder, "rock", "rock", Box(0, 0, 0.8f, 1.5f, 1.2f, 0.8f));
  for (const char* ball : kBallNames)
    simple(std::string("mdl/balls/") + ball, ball, "flag", Sphere(kBallModelRadius, kBallRings, kBallSegments));
  return files;
}

std::vector<SceneTexture> SceneTextures() {
  std::vector<SceneTexture> out;
  for (const SceneSurface& s : kSceneSurfaces) {
    Bytes rgba(4 * 4 * 4);
    // Red is the top byte, so 0x5FA040FF becomes 5F, A0, 40, FF in each pixel.
    for (size_t p = 0; p < rgba.size(); p += 4)
      for (int b = 0; b < 4; ++b) rgba[p + static_cast<size_t>(b)] = static_cast<uint8_t>(s.rgba >> (24 - 8 * b));
    out.push_back({SceneTextureName(s.part), 4, rgba});
  }
  // The corona: white, its alpha falling from the middle to 0 at the rim.
  constexpr int32_t kSide = 32;
  Bytes glow(kSide * kSide * 4);
  for (int32_t y = 0; y < kSide; ++y)
    for (int32_t x = 0; x < kSide; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / kSide * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / kSide * 2 - 1;
      // Corner pixels lie about 1.37 from the middle, so the clamp keeps alpha from going
      // negative, which has no defined value as a byte. The middle falls between pixels, so the
      // brightest alpha is 243, not 255.
      const float a = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
      uint8_t* p = &glow[static_cast<size_t>(4 * (y * kSide + x))];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(255.0f * a);
    }
  out.push_back({scene::kCoronaTexture, kSide, glow});
  return out;
}

}  // namespace coursewriter
