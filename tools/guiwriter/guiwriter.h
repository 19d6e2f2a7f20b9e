#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace guiwriter {

// Record size in the file by object type (1..20), 0 otherwise.
int32_t RecordSize(uint8_t type);

// A path point as the file stores it.
struct Point {
  float x, y, z, w;
};

// A GUI definition described in code: objects by id, parent and type, written in the
// byte layout the loader reads (depth-first, a first child right after its parent).
// Objects start with their type's creation defaults; bad use throws std::invalid_argument.
class Definition {
 public:
  Definition();
  // Adds an object under parent (-1 only for the root, id 0) and returns its id.
  // Children must be added in depth-first order.
  int32_t Add(uint8_t type, int32_t parent, uint8_t flags = 0);
  void SetInstanceSlots(int32_t n) { instanceSlots_ = n; }
  void SetPerFrameCapacity(int32_t n) { perFrameCapacity_ = n; }
  // Raw access to an object's record bytes (for fields a test wants to set).
  uint8_t* Record(int32_t id);
  std::vector<uint8_t> Build() const;
  int32_t Count() const { return static_cast<int32_t>(records_.size()); }

  // Common header fields.
  void SetVisible(int32_t id, bool visible);
  void SetFlags(int32_t id, uint8_t flags);
  void SetClassCode(int32_t id, int16_t classCode);
  void SetScriptClass(int32_t id, uint8_t scriptClass);

  // Fields by name, checked against the object's type (see FieldNames).
  void Set(int32_t id, const std::string& field, float value);
  void SetInt(int32_t id, const std::string& field, int32_t value);
  float Get(int32_t id, const std::string& field) const;
  int32_t GetInt(int32_t id, const std::string& field) const;
  // Names usable on an object of the type.
  static std::vector<std::string> FieldNames(uint8_t type);

  // Raw fields by offset (little-endian).
  void Put32(int32_t id, uint32_t offset, int32_t value);
  void PutFloat(int32_t id, uint32_t offset, float value);
  void Put16(int32_t id, uint32_t offset, int16_t value);
  void Put8(int32_t id, uint32_t offset, uint8_t value);
  int32_t Get32(int32_t id, uint32_t offset) const;

  // Text of a text element (type 4); the string block carries it.
  void SetText(int32_t id, const std::string& text);
  // Payload of an animation curve (type 13): values and 28-byte keys.
  void SetCurve(int32_t id, const std::vector<float>& values, const std::vector<std::vector<uint8_t>>& keys);
  // Points of a path (type 14); the default is ten points (i, 0, 0).
  void SetPath(int32_t id, const std::vector<Point>& points, bool smooth = false);
  // Names in the string block; each returns the table index.
  int32_t AddTexture(const std::string& name);
  int32_t AddFont(const std::string& name);
  int32_t AddModel(const std::string& name);

  // Where the parts of the built file start (for tests that damage one).
  uint32_t RecordOffset(int32_t id) const;
  uint32_t PayloadOffset() const;
  uint32_t StringBlockOffset() const;

 private:
  void Check(int32_t id) const;
  std::vector<std::vector<uint8_t>> records_;
  std::vector<int32_t> lastChild_;
  std::vector<std::string> texts_;                // by id; used for type 4 only
  std::vector<std::vector<uint8_t>> payloads_;    // by id; types 13 and 14
  std::vector<std::string> textures_, fonts_, models_;
  int32_t instanceSlots_ = 0;
  int32_t perFrameCapacity_ = -1;  // -1: the object count
};

// Writes a 32-bit word into built bytes (for damaging a file in tests).
void Patch32(std::vector<uint8_t>& bytes, uint32_t offset, int32_t value);

// A first-child chain: the root and objects - 1 objects of the type, each under the one
// before (the deepest tree that many objects make).
Definition Chain(int32_t objects, uint8_t type = 1);

// Definitions whose child, sibling and parent links do not make a tree, as a damaged
// update pack may carry them (for tests and fuzz seeds), each with the object whose id
// the loader's refusal names. chainObjects sizes the deep chain among them.
struct DamagedTree {
  const char* name;
  std::vector<uint8_t> bytes;
  int32_t object;
};
std::vector<DamagedTree> DamagedTrees(int32_t chainObjects);

// A small sample screen: root, transform, image, text, touch area, curve, path, clip,
// with textures, a font and a model named.
Definition SampleDefinition();

// The sample bundle's GUI: the objects that the root state (object 1, a per-frame script)
// and the view set-ups address, under their ids, with the sample screen under view 0's
// root. The screen, drawn once its script object (a per-frame object) has made the
// textures: a four-colour image, a nine-slice panel, a QR image, a dynamic mesh and a
// text in the bundle's font (fnt/main.t3t) with colour markup and an emoji; beside it the
// coin model. Ids and places in samplescreen::.
Definition SampleScreen();
namespace samplescreen {
constexpr int32_t kRootState = 1, kMainState = 1001;
constexpr int32_t kScreen = 38138, kScript = 38139, kImage = 38140, kPanel = 38141, kQr = 38142, kMesh = 38143,
                  kText = 38144;
constexpr int32_t kCameraNode = 38151, kCamera = 38152;  // view 0's camera
constexpr int32_t kLastObject = 38273;  // the highest id a view set-up names
// The coin model (mdl/coin/coin.bdl) beside the screen in view 0: a transform placing it
// near the camera, so that it draws at full detail, scaled up to show as a disc of
// kCoinRadius pixels round (kCoinX, kCoinY) on the canvas.
constexpr int32_t kCoinPlace = 38145, kCoin = 38146;
constexpr float kCoinX = 440, kCoinY = 180, kCoinRadius = 60;
constexpr float kCoinDepth = 90;  // from the camera, 1,024 in front of the canvas plane
constexpr int32_t kImageTexture = 0x4001, kPanelTexture = 0x4002, kQrTexture = 0x4003, kBackgroundTexture = 0x4004;
// The screen is an image under everything it holds: a light background over the canvas.
constexpr float kBackgroundSide = 4096;
// Top-left corners and sizes on the canvas.
constexpr float kImageX = 32, kImageY = 32, kImageSide = 64;
constexpr float kPanelX = 128, kPanelY = 32, kPanelW = 128, kPanelH = 64;
constexpr float kQrX = 32, kQrY = 128, kQrSide = 128;
constexpr float kTextX = 16, kTextY = 260, kTextW = 288, kTextH = 56;
constexpr float kTextOutline = 2.0f;
// A white word in the element's colours (its outline black), then a word and a trophy
// emoji after a yellow colour tag (AARRGGBB; the tag colours the outline too).
constexpr const char* kTextMarkup = "Tee [#ffffd020]off \xF0\x9F\x8F\x86";
// A standard button unit run from a template table, a top-level tree of its own (view 0's
// second root) in ids no view set-up names: holder button, touch area button, framed
// panel, label and press spring, each element placed where its fit puts it.
constexpr int32_t kUnitHolder = 38250, kUnitArea = 38251, kUnitFrame = 38252, kUnitLabel = 38253,
                  kUnitSpring = 38254;
constexpr float kUnitX = 32, kUnitY = 336, kUnitW = 256, kUnitH = 72;
constexpr float kUnitFrameMargin = 4, kUnitLabelInset = 8;
constexpr const char* kUnitText = "Play";
}  // namespace samplescreen

}  // namespace guiwriter
