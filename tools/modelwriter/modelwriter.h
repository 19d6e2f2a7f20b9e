#pragma once
// Writer of the model files (".bdl", ".bsh" with ".bs2", ".bnm", ".bpn") for tests, the
// fuzz corpus and the sample bundle. The layout is the engine's own (render/mdlformat.h),
// so writer and reader share every offset; a test damages a count or an offset by
// patching the built bytes at the offsets named there (Patch32, Patch16).

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace modelwriter {

using Bytes = std::vector<uint8_t>;
using Matrix = std::array<float, 16>;
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
// A node matrix that only moves by (x, y, z).
constexpr Matrix At(float x, float y, float z) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1}; }

void Patch32(Bytes* bytes, uint32_t at, uint32_t value);
void Patch16(Bytes* bytes, uint32_t at, uint16_t value);
void PatchFloat(Bytes* bytes, uint32_t at, float value);

struct Property {
  Property(std::string n, float v, std::string t = {}) : name(std::move(n)), value(v), text(std::move(t)) {}
  std::string name;  // up to 19 bytes
  float value = 0;
  std::string text;  // when set, the value is this text (up to 79 bytes) instead
};

struct Node {
  std::string name;
  std::string mesh;    // ".msh" name, empty for none
  int32_t parent = -1;  // counted without the root; -1: child of the root
  Matrix matrix = kIdentity;
  std::vector<std::pair<int32_t, int32_t>> pairs;
  std::vector<Property> properties;
};

// ".bdl". Node 0 is the root.
struct Model {
  std::vector<Node> nodes;
  std::vector<int16_t> bones;
  int32_t incremental = 0;  // stored flag
  Bytes Build() const;
};

struct SubMesh {
  bool skinned = false;
  std::vector<float> positions;  // 3 per vertex
  std::vector<float> normals;    // 3 per vertex when the group has normals
  std::array<std::vector<float>, 4> uv;  // 2 per vertex, as many sets as the group has
  std::vector<uint32_t> colours;
  std::vector<float> weights;      // 4 per vertex when skinned
  std::vector<int32_t> boneIndices;  // 4 per vertex when skinned
  std::vector<uint16_t> triangles;  // 3 per triangle
  // When set, the sub-mesh is a collision strip instead of the list above: its length goes
  // in the strip word, its triangle count is what the strip yields (degenerate triples
  // skipped) and the indices fill the first slots of the 3 x count index array; a strip
  // longer than the slots is cut there (a damaged form) with its full length in the word.
  std::vector<uint16_t> strip;
  std::vector<float> morphBase;    // 3 per vertex when the mesh has targets
  std::vector<float> morphTargets;  // 3 per vertex per target
  uint16_t morphDeltas = 0;
  uint32_t Vertices() const { return static_cast<uint32_t>(positions.size() / 3); }
  uint32_t Triangles() const;
};

// Triangles a strip yields: one per index from the third on, except degenerate triples.
uint32_t StripTriangles(const std::vector<uint16_t>& strip);

struct Group {
  std::array<std::string, 8> textures;
  std::string material;
  uint8_t uvSets = 0;
  bool normals = false;
  bool colours = false;
  uint8_t tangents = 0;
  uint8_t shading = 0;
  bool diffuseMap = false;  // the material samples texture 0; without it a part draws untextured
  uint8_t surfaceId = 0;    // collision parts: SurfaceTypes id and flag
  uint8_t surfaceFlag = 0;
  std::vector<SubMesh> subMeshes;
};

// ".bsh" (version 110).
struct Mesh {
  int32_t version = 110;
  std::vector<Group> groups;
  std::vector<std::string> morphTargets;  // names, up to 63 bytes
  bool companion = false;                 // header byte 88
  Bytes Build() const;
  // The same bytes cut in two at the first group's data: the ".bsh" and its ".bs2".
  std::pair<Bytes, Bytes> BuildSplit() const;
};

// One position, rotation or scale part of a track: its key-index mode and keys, and the
// frame map under mode 1 (written with 8-bit entries up to 256 keys, 16-bit above).
struct Track {
  uint16_t frames = 1;
  uint8_t posMode = 15, rotMode = 15, rotKind = 3, scaleMode = 15;
  std::array<float, 3> base{}, range{};
  std::vector<std::array<uint16_t, 3>> positions;
  std::vector<uint16_t> posMap;
  // Per kind: 3 angles (radians), a quaternion (x, y, z, w), or 9 matrix floats.
  std::vector<std::array<float, 9>> rotations;
  std::vector<uint16_t> rotMap;
  std::vector<std::array<float, 3>> scales;
  std::vector<uint16_t> scaleMap;
};

struct Channel {
  std::string node;
  Bytes block;  // attached block
  Track track;
};

struct MorphChannel {
  std::string name;
  std::vector<float> weights;  // one per animation frame
};

struct Morph {
  std::string mesh;
  std::vector<MorphChannel> channels;
};

// ".bnm".
struct Anim {
  std::string name;
  uint32_t frames = 1;
  float rate = 30.0f;
  std::vector<Channel> channels;
  std::vector<Morph> morphs;
  Bytes Build() const;
};

// ".bpn" (version 110) with its opaque data.
Bytes Bpn(const Bytes& data, int32_t version = 110);

// A small skinned, animated mesh: one group of two sub-meshes (a quad and a triangle).
Mesh SampleMesh();
Anim SampleAnim(uint32_t frames);

// The sample bundle's coin, "mdl/coin/" below "files/": a skinned disc (group "Gold", 16
// segments, radius 1) with a small unskinned "Glint" quad beside it (x 2.25-2.75), its
// coarser levels 1 (8 segments) and 2 (4 segments, both without the glint) and a looping
// spin. Names relative to "files/".
namespace coin {
constexpr int32_t kSegments[3] = {16, 8, 4};  // full mesh, levels 1 and 2
constexpr float kGlintX = 2.5f, kGlintHalf = 0.25f;
}  // namespace coin
std::vector<std::pair<std::string, Bytes>> CoinFolder();
// The texture the coin's groups sample ("tex/coin.png"): a gold face, lighter towards the
// top-left, as kCoinTextureSide x kCoinTextureSide RGBA bytes (the caller packs it).
constexpr int32_t kCoinTextureSide = 16;
Bytes CoinTextureRgba();

// The reward bursts' other pieces, below "files/": a gem ("mdl/gem/gem.bdl", a disc of 6
// segments) and a clan point ("mdl/clanPoint/clanPoint.bdl", 5 segments), radius 1 like
// the coin, without levels or animation, each textured with its own flat colour (the
// texture names and their RGBA bytes come with the files, packed by the caller).
struct PieceTexture {
  const char* name;
  uint32_t rgba;  // 0xRRGGBBAA
};
std::vector<std::pair<std::string, Bytes>> PieceFolder(const std::string& name, int32_t segments,
                                                       const std::string& texture);
// A flat texture's RGBA bytes: kFlatTextureSide texels square in the piece's colour.
constexpr int32_t kFlatTextureSide = 4;
Bytes FlatTextureRgba(const PieceTexture& texture);
constexpr PieceTexture kGemTexture{"tex/gem.png", 0x40C8F0FFu};
constexpr PieceTexture kClanPointTexture{"tex/clanPoint.png", 0xE04040FFu};
// The clan search screen's backdrop, "mdl/clanbackground/clanbackground.bdl": a piece of
// 24 segments in a deep blue; the screen scales and turns it.
constexpr int32_t kClanBackgroundSegments = 24;
constexpr PieceTexture kClanBackgroundTexture{"tex/clanbackground.png", 0x1E3A5CFFu};

// The QR gift's prize, "mdl/QRScanPrize/QRScanPrize.bdl": a box piece (its own flat
// colour), the camera node "dummy_cam", the ball nodes "Dummy_Ball1".."Dummy_Ball3" and
// the light nodes "amb", "dir01", "dir02", with the animations "oneBall", "twoBalls" and
// "threeBalls" that turn the balls coming out.
std::vector<std::pair<std::string, Bytes>> QrScanPrizeFolder();
constexpr PieceTexture kQrPrizeTexture{"tex/qrprize.png", 0xD04A8CFFu};
// The badge viewers' four models (the names the badge drawing requests, below "files/"):
// ribbon and icon, profile and clan, each with "dummys", the icon's node "dummyIcon", a
// disc per part and per material source (the sample's BadgeSet rows name them), and the
// animations "rollDown" (once) and "idle" (looped) of "dummyIcon". One flat texture.
constexpr PieceTexture kBadgeModelTexture{"tex/badgemodel.png", 0xD8B040FFu};
std::vector<std::pair<std::string, Bytes>> BadgeModelFolder(const std::string& path, const std::vector<std::string>& parts,
                                                            const std::string& texture);
std::vector<std::pair<std::string, Bytes>> BadgeModels();

// The badge star, "MDL/BadgeStar/BadgeStar.bdl", which the chest's badge reveal loads with
// the other two: "dummys", "dummyIcon" and a "star" disc, the same animations.
std::vector<std::pair<std::string, Bytes>> BadgeStarModel();

// A chest model: a "body" and a "lid" disc, the light nodes "ambient" and "bottom" (no
// "main") whose keyed values are 2 the intensity in percent and 3-5 red, green and blue in
// 0..1, and the animations the chest screens play by name ("idleClose", "chestEnter",
// "land", "open", "tap", "idleOpen"). The bottom light stands below the chest, turned a
// quarter about x.
struct ChestLight {
  float intensity, red, green, blue;
};
struct ChestSpec {
  const char* path;  // below "files/"
  PieceTexture texture;  // flat
  ChestLight ambient, bottom;
};
// The wooden chest (the stand-in of a type without a model) and the gold chest of the
// sample's BoxType row 2.
constexpr ChestSpec kWoodenChest{"MDL/ChestWood/ChestWood.bdl", {"tex/chestwood.png", 0x8A5A2EFFu},
                                 {50, 1.0f, 0.5f, 0.0f}, {80, 0.25f, 0.5f, 1.0f}};
constexpr ChestSpec kGoldChest{"MDL/ChestGold/ChestGold.bdl", {"tex/chestgold.png", 0xE0B030FFu},
                               {70, 1.0f, 0.85f, 0.3f}, {120, 1.0f, 0.6f, 0.2f}};
constexpr ChestSpec kChests[] = {kWoodenChest, kGoldChest};
constexpr float kChestBottomZ = -3.0f;
std::vector<std::pair<std::string, Bytes>> ChestModelFolder(const ChestSpec& chest);
// Both chests' model files (their textures: FlatTextureRgba of each kChests texture).
std::vector<std::pair<std::string, Bytes>> ChestModels();
// The ball basket, "MDL/golfBallBasket/golfBallBasket.bdl": a basket disc (flat colour) and
// the slot nodes "position_00".."position_09", two layers of five in a ring, each scaled to
// the ball's radius (a ball model has unit radius; the basket's disc too).
constexpr PieceTexture kBasketTexture{"tex/ballbasket.png", 0x8C5A2EFFu};
constexpr float kBasketBallRadius = 0.09f;
std::vector<std::pair<std::string, Bytes>> BallBasketFolder();

// Seeds of the model readers' fuzzer: the first byte picks the reader (0 ".bdl", 1 ".bsh",
// 2 ".bnm", 3 ".bpn"; 0x81 a ".bsh" read for drawing), the rest is the file.
std::vector<std::pair<std::string, Bytes>> FuzzSeeds();

}  // namespace modelwriter
