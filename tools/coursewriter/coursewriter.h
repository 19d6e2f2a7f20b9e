#pragma once
// Writer of course folders for the course collision loader: a scene model (".bdl") whose
// "floor" and "holetop" nodes name collision meshes "<stem>_<node>.bsh", pin and bounds
// nodes, loose "_phys"/"_drg" object meshes in the same folder and the nodes that place
// them. Collision parts are mesh groups carrying their surface bytes; sub-meshes are lists
// or strips (render/mdlformat.h). Shapes are made in code, so a test knows every triangle.

#include "modelwriter/modelwriter.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace coursewriter {

using modelwriter::Bytes;
using Files = std::vector<std::pair<std::string, Bytes>>;

// SurfaceTypes ids the sample courses use.
enum Surface : uint8_t {
  kTee = 2,
  kFairway = 3,
  kFringe = 4,
  kGreen = 5,
  kRough = 6,
  kBunker = 9,
  kWater = 10,
};

// Shapes. Every vertex carries a texture pair whose second value is the vertex attribute
// the loader keeps (1.0 unless given). Faces point up (+z) seen from above.
// A rectangle [x0, x1] x [y0, y1] of nx x ny cells, height z0 + sx (x - x0) + sy (y - y0).
modelwriter::SubMesh Slope(float x0, float y0, float x1, float y1, float z0, float sx, float sy, int nx, int ny,
                           float attribute = 1.0f);
// The same surface as one strip, rows joined by degenerate triples.
modelwriter::SubMesh SlopeStrip(float x0, float y0, float x1, float y1, float z0, float sx, float sy, int nx, int ny,
                                float attribute = 1.0f);
// A flat ring about (cx, cy) at height z from radius inner to outer; with square, the
// outer edge is the square of half side outer instead of the circle.
modelwriter::SubMesh Ring(float cx, float cy, float z, float inner, float outer, int segments, bool square = false,
                          float attribute = 1.0f);
// A flat disc (the hole top over a cup mouth).
modelwriter::SubMesh Disc(float cx, float cy, float z, float radius, int segments);
// A cup: its wall from z down to z - depth, facing in, and its bottom.
modelwriter::SubMesh Cup(float cx, float cy, float z, float radius, float depth, int segments);
// A closed box about (cx, cy, cz) with half sizes hx, hy, hz, faces out.
modelwriter::SubMesh Box(float cx, float cy, float cz, float hx, float hy, float hz);
// A closed sphere about the origin of the given radius, faces out: rings of latitude from
// pole to pole, segments round each.
modelwriter::SubMesh Sphere(float radius, int rings, int segments);

// A collision part: a group named name (the loader welds parts named "green").
modelwriter::Group Part(const std::string& name, uint8_t surface, uint8_t flag, std::vector<modelwriter::SubMesh> subs);
// A mesh of one part per entry.
modelwriter::Mesh CollisionMesh(std::vector<modelwriter::Group> parts);

struct Course {
  std::string folder;  // below "files/", for example "mdl/hole1"
  std::string stem;    // the model's name: "<folder>/<stem>.bdl"
  // Nodes after the root: collision nodes ("floor", "holetop", numbered ones), whose mesh
  // is written as "<stem>_<lower-case name>.bsh"; any node without a mesh (pins, bounds).
  std::vector<std::pair<modelwriter::Node, modelwriter::Mesh>> collision;
  std::vector<modelwriter::Node> nodes;
  // Loose object meshes "<name>.bsh" (name ends in "_phys" or "_drg") and their placing
  // nodes (second text "<name>.msh").
  std::vector<std::pair<std::string, modelwriter::Mesh>> loose;
  std::vector<modelwriter::Node> placements;
  std::string ModelPath() const { return folder + "/" + stem + ".bdl"; }
  Files Build() const;
};

// A node that only marks a point (pins, bounds, placements).
modelwriter::Node Marker(const std::string& name, float x, float y, float z, const std::string& mesh = {});

// The sample bundle's playable hole "mdl/hole1/hole1": tee, fairway (a strip), roughs on
// slopes, bunker, water, fringe, a green with its cup, a hole top, out-of-bounds ground
// (flag 1), the pin, bounds, a "_phys" tree and a "_drg" bush.
namespace hole1 {
constexpr float kPinX = 0.0f, kPinY = 180.0f;
constexpr float kCupRadius = 0.054f, kCupDepth = 0.1f, kGreenRadius = 10.0f;
constexpr float kTeeX = 0.0f, kTeeY = -5.0f, kTeeZ = 0.2f;
constexpr float kTreeX = -25.0f, kTreeY = 60.0f, kBushX = 25.0f, kBushY = 120.0f;
}  // namespace hole1
Course SampleHole();
// Numbered pins and floors for the pin selector: the collision nodes of kPinCourseNodes,
// each a 4 x 4 square at x = 10 k (k its place there) with surface 20 + k, then "Pin",
// "Pin01" to "Pin03" (at x = 10 k + 1) and "rock", a node of neither class.
constexpr const char* kPinCourseNodes[] = {"floor", "floor02", "floor03", "holetop02", "holetop03", "floorholetop"};
Course PinCourse();
// About 200,000 triangles over 1000 x 400 m: ten 100 x 100-cell tiles of 2 m, lists and
// strips in turn, on rolling ground.
constexpr int kDenseTiles = 10, kDenseCells = 100;
constexpr uint32_t kDenseTriangles = kDenseTiles * kDenseCells * kDenseCells * 2;
Course DenseCourse();
// Floors and a hole top for ground decals, "mdl/decal/decal.bdl": one triangle
// (1, 1) (15, 1) (8, 15) that reaches into four 8 m cells, a vertical triangle in x = 9
// from y = 7 to 9, a hole-top disc of radius 0.5 at (6, 6), all at height 0, and
// kDecalDenseTriangles floor triangles in the 6 x 6 m square from (100, 100).
constexpr int kDecalDenseCells = 100;
constexpr uint32_t kDecalDenseTriangles = kDecalDenseCells * kDecalDenseCells * 2;
Course DecalCourse();

// Damaged forms: a course whose "floor" mesh is damaged as named, beside a sound
// "holetop" mesh that still loads.
struct Damaged {
  std::string name;
  std::string model;      // the course's model path
  std::string floorFile;  // the damaged mesh
  Files files;            // the whole folder
};
// "vertex_count_past_file": a sub-mesh's vertex count runs its arrays past the file end;
// "triangle_count_past_file": likewise its triangle count;
// "group_count_past_file": the header names more groups than the file holds;
// "strip_past_slots": a strip word longer than the sub-mesh's 3t index slots;
// "index_outside_sub_mesh": an index of the second sub-mesh beyond its own vertices (but
//   inside the group's);
// "strip_index_outside": a strip index beyond its sub-mesh's vertices;
// "non_finite_positions": NaN and infinite positions in the second part.
std::vector<Damaged> DamagedForms();

// The sample bundle's scene hole, "mdl/courses/sample/scene/scene.bdl": ground drawn with
// flat-coloured textures (tee, fairway, rough, fringe, green) that is also its collision,
// a hole top, and marker nodes with the properties and keyed values the hole scene set-up
// reads: pins 1-4 with their floor caps, hole tops, marks and floors, the three lights,
// fog, sky, snow, two coronas (one takes the flicker of the other), a "part_" emitter,
// an animated windsock, a placed rock instance, tees, pro tees, the driver target and the
// intro camera's node with its animation.
// Beside it in "mdl/courses/sample/": the sky box, the flag with its wave and the rock; and
// the sample balls' models.
namespace scene {
constexpr const char* kModel = "mdl/courses/sample/scene/scene.bdl";
constexpr const char* kSky = "mdl/courses/sample/sky/sky.bdl";
constexpr const char* kFlag = "mdl/courses/sample/flag/flag.bdl";
constexpr const char* kRockFolder = "mdl/courses/sample/rock";
constexpr const char* kRock = "mdl/courses/sample/rock/rock.bdl";
constexpr const char* kModels[] = {kModel, kSky, kFlag, kRock};
constexpr const char* kCoronaTexture = "tex/courses/sample/corona.png";
constexpr const char* kParticle = "scenesparks";  // the node emitter reads "prt/scenesparks.xml"
constexpr const char* kAnimation = "sway";         // the windsock's loop
constexpr const char* kFlagWave = "wave";          // the flag's wave, whose frame the wind sets
constexpr int32_t kFlagWaveFrames = 20;
// The sample balls' models, "mdl/balls/<name>/<name>.bdl" (the Ball rows' ModelPath). A
// ball's model has unit radius: whatever shows it scales it to the size it draws it at
// (the root state the players' balls to the ball's radius and a margin, the HUD its preview).
constexpr const char* kBallNames[] = {"amateur", "red", "blue", "gold"};
constexpr float kBallModelRadius = 1.0f;
constexpr float kPinX = 0.0f, kPinY = 120.0f;
constexpr float kTeeX = 0.0f, kTeeY = -5.0f, kTeeZ = 0.2f;
constexpr float kDriverX = 2.0f, kDriverY = 90.0f;
// The intro camera's node and its animation: from high behind the tee down to the tee's
// aiming height over kCamAnimFrames frames at kCamAnimRate a second.
constexpr const char* kCamAnimNode = "DummyCamAnim";
constexpr const char* kCamAnim = "CamAnim";
constexpr float kCamAnimFrom[3] = {0.0f, -60.0f, 40.0f}, kCamAnimTo[3] = {0.0f, -15.0f, 8.0f};
constexpr uint16_t kCamAnimFrames = 31;
constexpr float kCamAnimRate = 10.0f;
constexpr uint32_t kFogColour = 0xFFB0C8E0u, kFogSunColour = 0xFFFFE0A0u;
constexpr float kSkyTurn = 30.0f;  // the sky node's turn about z, degrees
}  // namespace scene
// A property holding floats (colours: r, g, b[, a] in 0..1).
modelwriter::Property Floats(const std::string& name, std::vector<float> values);
// A light node: keyed values 2 (intensity, percent) and 3-5 (red, green, blue, 0..1),
// stored as float bits.
modelwriter::Node KeyedLight(const std::string& name, float percent, float r, float g, float b,
                             const modelwriter::Matrix& matrix = modelwriter::kIdentity);
// A matrix turned about z by degrees and moved.
modelwriter::Matrix TurnZ(float degrees, float x = 0, float y = 0, float z = 0);
Course SceneCourse();
// The scene hole with its sky box, flag, rock and the windsock's and flag's animations, and
// the ball models.
Files SceneFiles();
// Textures of the scene below "files/", RGBA side x side (the caller packs them).
struct SceneTexture {
  std::string name;
  int32_t side;
  Bytes rgba;
};
std::vector<SceneTexture> SceneTextures();

}  // namespace coursewriter
