#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/ids.h"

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
  // Moves an object (with its subtree) to the end of its parent's children, so that it is
  // drawn over its siblings. A first child stays: the loader wants it right after its parent.
  void LinkLast(int32_t id);
  // Moves an object (with its subtree) under another parent as its last child, once every
  // object is added: the ids stay, so that parent's children no longer lie in one id range
  // (the loader follows the links; it only wants a first child right after its parent).
  void Adopt(int32_t id, int32_t parent);
  void SetInstanceSlots(int32_t n) { instanceSlots_ = n; }
  int32_t InstanceSlots() const { return instanceSlots_; }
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

  // Makes an existing object one of another type with that type's creation defaults,
  // keeping its header (links, class code, flags, visibility) and its children.
  void SetType(int32_t id, uint8_t type);
  uint8_t Type(int32_t id) const;

  // Fields by name, checked against the object's type (see FieldNames). A particle
  // definition (type 9) names each key of a definition text at its place; a pair key is
  // two fields, key + "min" and key + "max" ("startsizexmin", "startsizexmax"; SetPair
  // sets both). An emitter (type 10) has "frame" (8), "particleDef" (60), "speed" (64),
  // "space" (68) and its 11 modulation channels at 156 + 12k by channel name (alpha, red,
  // green, blue, x, y, z, offset, sizeX, sizeY, rotation) + "Curve", "Min", "Max".
  void Set(int32_t id, const std::string& field, float value);
  void SetPair(int32_t id, const std::string& key, float minimum, float maximum);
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
  // A curve sampled at equal steps over x = 0..1 (first value at 0, last at 1, flat
  // outside), without keys.
  void SetSampledCurve(int32_t id, const std::vector<float>& values);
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
  // Unlinks an object (with its subtree) from its parent's children and links it last
  // under parent.
  void Relink(int32_t id, int32_t parent);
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

// Writes the bytes to the file; false, with a line on stderr, when it cannot.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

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
// coin model; and the effect objects (AddEffectObjects) that its coin burst uses. Ids and
// places in samplescreen:: and effectobjects::.
Definition SampleScreen();
// SampleScreen().Build(), built once.
const std::vector<uint8_t>& SampleScreenFile();
namespace samplescreen {
constexpr int32_t kRootState = 1, kMainState = 1001;
constexpr int32_t kScreen = 38138, kScript = 38139, kImage = 38140, kPanel = 38141, kQr = 38142, kMesh = 38143,
                  kText = 38144;
constexpr int32_t kCameraNode = 38151, kCamera = 38152;  // view 0's camera
// The start-up's loading text (a text element) and the panel holding it, which the flow
// shows while a download runs and hides when it ends.
constexpr int32_t kLoadingPanel = 38072, kLoadingText = 38073;
constexpr int32_t kLastObject = 38273;  // the highest id a view set-up names
// Instances take the ids after the authored objects: past every handler slot, as in the
// game's definition, so that no copy takes a slot whose block the catalogue declares.
constexpr int32_t kFirstInstanceId = 38276;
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

// The match HUD under the match layer's view root and root button (view 13 draws the root;
// the root state creates the button's tree): the players' bars, the hole banner, the spin
// group and the share group, with the prototypes their element tables copy and curve 36.
// Places are canvas units (y down) relative to each group's root, which the match states
// place by the canvas size; until they run, the roots stand where a 1920-wide canvas puts
// them. Buttons are touch areas (script class 2), their elements script class 3.
namespace matchhud {
constexpr int32_t kViewRoot = 3105, kRootButton = 3106;
constexpr int32_t kFirst = 3107, kLast = 5629;  // the root button's subtree
// Players' bars: the second bar's ids are the first's + kBarStride.
constexpr int32_t kTopBar = 3548, kBarSlide = 3550, kBarBack = 3551, kBarTitle = 3558, kLeftBar = 3559,
                  kRightBar = 3587, kBarExtraA = 3615, kBarExtraB = 3618, kLiveText = 3622;
constexpr int32_t kBarStride = 28;
constexpr int32_t kPlayerButton = 3561, kPlayerSpring = 3562, kPlayerFace = 3563, kPlayerScaled = 3564,
                  kPicture = 3565, kStrokes = 3570, kChipScaled = 3572, kChip = 3573, kChipNumber = 3574,
                  kName = 3578, kMarker = 3583, kMarkerSpring = 3584, kMarkerFace = 3585, kMarkerLook = 3586;
// Hole banner.
constexpr int32_t kBanner = 3623, kBannerSlide = 3626, kBannerBack = 3627, kBannerText = 3628, kBagButton = 3629,
                  kBagSpring = 3630, kBagLook = 3631, kBagFlash = 3633, kBagNumber = 3635;
// Centre message (shown by the match states only).
constexpr int32_t kMessage = 3541, kMessageText = 3547;
// Spin group and share group: closed (hidden) until their states open them.
constexpr int32_t kSpinGroup = 5531, kSpinSlide = 5534, kSpinButton = 5536, kSpinLabel = 5538, kSpinSpringA = 5539,
                  kSpinFlash = 5541, kSpinSpringB = 5542, kSpinPad = 5543, kSpinPadButton = 5553,
                  kSpinBallName = 5568;
// The spin pad's ball: the node whose scale is the ball's radius in canvas pixels and the
// ball's model under it; in the spin view (4) the node the view scales to half that radius
// and the ball's model under it.
constexpr int32_t kSpinBall = 5545, kSpinBallModel = 5551;
constexpr float kSpinBallRadius = 200.0f;
constexpr int32_t kSpinViewBall = 38206, kSpinViewBallModel = 38210;
constexpr int32_t kShareGroup = 5619, kShareScaled = 5621, kShareButton = 5623, kShareSpring = 5624,
                  kShareFace = 5625, kShareText = 5628, kShareHolder = 5629;
constexpr int32_t kChatRoot = 5581, kChatSlide = 5583;  // the chat bubbles' holder and slide
// The announcement pop-ups' caption panel, root, badge and badge image.
constexpr int32_t kCaptionPanel = 6120, kPopupRoot = 6121, kBadge = 6122, kBadgeImage = 6124;
constexpr float kBadgeRestY = -300;
// The chat bubbles (the right one's ids are the left one's + kBubbleStride).
constexpr int32_t kBubbleRoot = 5584, kBubbleScaled = 5585, kTextBubble = 5586, kBubbleText = 5590,
                  kIconBubble = 5591, kBubbleIcon = 5596, kBubbleStride = 16;
// The quick-chat bar and the picker it grows into (top level: no view of the sample draws
// them); its two grids' cells.
constexpr int32_t kChatBar = 6156, kChatHolder = 6157, kChatBarSlide = 6158, kChatButton = 6159,
                  kChatClose = 6160, kChatIcon = 6166, kChatCover = 6167, kIconFrame = 6168, kIconView = 6170,
                  kIconPan = 6171, kIconList = 6172, kPhraseFrame = 6333, kPhraseView = 6335, kPhrasePan = 6336,
                  kPhraseList = 6337, kChatLast = 6458;
constexpr int32_t kIconCellsFirst = 6173, kPhraseCellsFirst = 6338, kPickerCellStride = 10, kIconCells = 16,
                  kPhraseCells = 12;
// The clan-chat button's group (top level until the root button adopts it): root, slide,
// button, its spring (face after it), look, label and the clan's badge; the unread badge and
// its count.
constexpr int32_t kClanButtonRoot = 6143, kClanButtonSlide = 6145, kClanButton = 6146, kClanButtonSpring = 6147,
                  kClanButtonLook = 6149, kClanButtonLabel = 6150, kClanBadge = 6151, kUnreadBadge = 6152,
                  kUnreadCount = 6155, kClanButtonLast = 6155;
// The live-stream prompt (top level): panel, slide, its three sprung buttons (label at +4)
// and the streaming indicator.
constexpr int32_t kLivePanel = 37761, kLiveSlide = 37763, kLiveCheck = 37776, kLiveIndicator = 37781,
                  kLiveFaceTime = 37783, kLiveBroadcast = 37790, kLiveLast = 37794;
// The spin panel's read-outs (on the club and ball panel) and the ball's rim.
constexpr int32_t kSpinPanel = 3636, kClubIcon = 4556, kClubName = 4558, kUpperTrack = 4559, kLowerTrack = 4569,
                  kSideTrack = 4578, kSpinRim = 5545, kSpinAnchor = 4553,
                  kSpinPreviewTitle = 4615, kAttributeButtons = 4596, kSpinTip = 5569, kSpinTipText = 5580;
constexpr int32_t kAxisTexts[] = {4568, 4577, 4594};
// The bag panel; its step dots are kBagDotCount bag tab records of kBagDotIds ids each from
// kBagDotFirst under kBagDots (root, node, button, ring, spring, face, tile, glow, number,
// lock).
constexpr int32_t kBagRoot = 5205, kBagHolder = 5207, kBagScaled = 5208, kBagBack = 5210, kBagTitle = 5215,
                  kBagClose = 5217, kBagDots = 5468, kBagDotFirst = 5469, kBagDotIds = 10, kBagDotCount = 5,
                  kBagBubble = 5519, kBagArea = 5527, kBagFrame = 5528, kBagMessage = 5530;
// Its club cards: kBagCardCount roots of kBagCardIds ids each from kBagCardFirst under kBagCards.
constexpr int32_t kBagCards = 5229, kBagCardFirst = 5230, kBagCardIds = 29, kBagCardCount = 8;
constexpr int32_t kCurveSlide = 36;
// Sizes: the bar across the canvas top, the banner below its right end.
constexpr float kDesignWidth = 1920;
constexpr float kBarHeight = 140;
constexpr float kPlayerW = 560, kPlayerH = 120, kPlayerX = 310;  // button centre from the bar's edge
constexpr float kBannerW = 560, kBannerH = 110, kBannerY = 160;  // top below the bar, right edge at the root
}  // namespace matchhud
// The ball drawer under the HUD's root button: the club and ball panel (its strip closed)
// and ball list A's 24 cards of 36 ids, filled by the drawer grid. The panel's origin is
// the canvas's bottom centre, where the spin container puts it on a screen change; its
// body stands 531 above that (the drawer's layout), its origin the list's top-left corner,
// near the canvas's left edge: the back and header above the list, the list below, the
// spin pad's anchor on the right. All of it within 1,080 rows of the bottom, so it shows
// in both orientations (1,920 wide in both).
namespace balldrawer {
constexpr int32_t kPanel = 3636, kBody = 3637, kBack = 3638, kCatcher = 3639, kTitle = 3660, kStrip = 3663;
constexpr int32_t kListArea = 3681, kListView = 3682, kListRows = 3683;
constexpr int32_t kCardsFirst = 3684, kCardStride = 36, kCards = 24;
constexpr float kPanelX = 960, kPanelY = 1080;
constexpr float kBodyX = 40 - kPanelX, kBodyY = -531;
// The back's top edge (its y in the drawer's layout) and height (the catcher's); the list
// fills the back below the body's origin.
constexpr float kBackTop = -371, kBackH = 742;
constexpr float kListW = 1040, kListH = kBackTop + kBackH;
// The ball icons the sample Ball rows name (the first is the grid's fallback).
constexpr const char* kIcons[] = {"tex/cache/icons/balls/amateur.tga", "tex/cache/icons/balls/red.tga",
                                  "tex/cache/icons/balls/blue.tga", "tex/cache/icons/balls/gold.tga"};
constexpr uint32_t kIconColours[] = {0xFFF4F4F4u, 0xFFE05040u, 0xFF3A8FD8u, 0xFFF2C230u};  // 0xAARRGGBB
constexpr int32_t kIconSide = 16;
// Ball list B: the frame the ball list panel centres (4616), its scaled body, the list's
// touch area, pan view and the container of its 16 cards, and the title. The same card as
// list A with its stock parts before its out-of-stock group.
constexpr int32_t kListB = 4616, kListBBody = 4617, kListBArea = 4622, kListBView = 4624, kListBRows = 4625,
                  kListBTitle = 5204;
constexpr int32_t kListBCardsFirst = 4626, kListBCards = 16;
constexpr float kListBW = 1040, kListBH = 840;
}  // namespace balldrawer
bool BallDrawerShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddBallDrawerLooks(Definition& d, int32_t font);
// A ball icon's pixels (RGBA): a disc of the colour on a clear ground.
std::vector<uint8_t> BallIconRgba(uint32_t colour, int32_t side);

// The HUD's tree and its prototypes while SampleScreen adds ids in order: false for an id
// that is neither; else its parent, type, script class and whether it starts shown.
bool MatchHudShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
// Places, sizes, colours and texts of the HUD, its prototypes' looks and curve 36.
void AddMatchHudLooks(Definition& d, int32_t font);

// The match tree (game/match/matchtree.h) as script objects of class 1, and the objects the
// match states address: the aim marker under the aim marker's view root 2876, the ball's
// markers, rings, arcs and the swing area under the ball's view root 2888, the golden-shot
// ring slots, the green view's box, the screen panels, texts and clocks, and ease curves
// 38, 40-42, 44, 45 and 73, and the flight cameras' slow motion 47 (curves 36, 39, 43 and 46
// are the HUD's, the effects' and the camera's). Touch areas are ground rectangles (world units) round their markers.
namespace matchtree {
constexpr int32_t kAimRoot = 2876, kAimMarker = 2877, kAimMarkerArea = 2884;
constexpr int32_t kBallRoot = 2888, kBallMarker = 2959, kBallArea = 2968, kSwingArea = 3023;
constexpr int32_t kInnerArcMarker = 2891, kInnerArc = 2892, kOuterArcMarker = 2893, kOuterArc = 2894,
                  kBonusText = 2934;
constexpr int32_t kRingOutlines = 2704, kRingIcons = 2729, kRingBoards = 2760, kRingSlots = 10;
// The putting guide: its ribbon, the distance markers' group (three objects a marker
// after it), the screen holder with the warning glow.
constexpr int32_t kGuideRibbon = 2887, kGuideMarkers = 2845, kGuideMarkerCount = 10, kGuideScreen = 6125,
                  kGuideGlow = 6127;
constexpr int32_t kGreenArea = 2828;
// The players' balls (2663 and 2668, each over four levels to its model) under 2662; the
// current ball's model on the ball marker (2963, under the silhouette 2962 that takes the
// ball's scale while the course hides the ball) and in the ball view (3074).
constexpr int32_t kBalls = 2662, kBallSilhouette = 2962, kMarkerBallModel = 2963, kViewBallModel = 3074;
constexpr int32_t kWindText = 38127, kWindIcon = 38128, kWindCut = 38129;
// The fluttering flag element, the wind arrow's turning node and the node that copies its turn.
constexpr int32_t kFlutterFlag = 38117, kArrowCopy = 38118, kArrowTurn = 38120;
// The sample Ball rows' models (the ball drawer's icon names), in the model list.
constexpr const char* kBallModels[] = {"mdl/balls/amateur/amateur.bdl", "mdl/balls/red/red.bdl",
                                       "mdl/balls/blue/blue.bdl", "mdl/balls/gold/gold.bdl"};
constexpr float kBallAreaSide = 1.2f, kAimMarkerAreaSide = 3.0f;
// The swing area: behind the ball from 0.6 to 5.6 (-y), 6 wide.
constexpr float kSwingAreaY = -3.1f, kSwingAreaW = 6.0f, kSwingAreaH = 5.0f;
// The flight cameras' slow motion: the time scale from 1 down to this at the curve's end.
constexpr int32_t kSlowMotionCurve = 47;
constexpr float kSlowMotionLow = 0.25f;
// The authored replay path (a path with its key markers as children) and its keys.
constexpr int32_t kReplayPath = 2839, kReplayKeys = 2840;
}  // namespace matchtree
// Called for each id after the other shapes: a plain object the match names takes its
// type (and its parent when no other shape placed it); false when it leaves the id alone.
bool MatchTreeShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddMatchTreeLooks(Definition& d, int32_t font);
// The ball basket's model (in the model list after the others) on its two model objects.
namespace ballbasketlook {
constexpr const char* kModelPath = "MDL/golfBallBasket/golfBallBasket.bdl";
}
void AddBallBasketLooks(Definition& d);

// The match result panel under the HUD's root button (hidden until the result state shows
// it): a tint over the whole panel (its first child, layer 0 white), the frame its places
// are in and the body that drops in, with the two players' halves (the opponent's ids the
// player's + kHalfStride), scores, trophy rows, prizes, pots, the result banner, the
// reward box row and the leave and rematch buttons; the hole-name pop-up beside it; and the
// curves the reveal widgets use that the sample had none of. Places are canvas units (y
// down) on a 1920 x 1080 canvas, relative to each object's parent.
namespace resultpanel {
constexpr int32_t kParentButton = 3106;
constexpr int32_t kRoot = 3172, kTint = 3173, kFrame = 3174, kBody = 3175, kPlate = 3176, kLast = 3395;
constexpr int32_t kHoleLine = 3184, kCoursePicture = 3187, kTourLogo = 3189, kForfeit = 3190;
constexpr int32_t kLocalHalf = 3200, kOpponentHalf = 3237, kHalfStride = 37;
// In a half (from its root): the slide 1, the star 3 and its emitter 4, spinners 5 and 8,
// name 10, clan badge 12 and name 13, the picture's frame 14 with its glow layers 15 and 19
// and picture 17, the trophy group 21 with ribbon 23, squash 24, count 25 and pop 26, and
// the notice pop-in 28 with its text 33.
constexpr int32_t kTrophies = 3282, kBanner = 3346, kBoxRow = 3349, kBottomBar = 3377;
constexpr int32_t kLeaveButton = 3379, kRematchHolder = 3387, kRematchButton = 3388;
constexpr int32_t kPopup = 3460, kPopupLast = 3540;
// Curves: 37 the banner's ease out, 50 a bump 0 -> kBumpHeight -> 0 (sin), 63 straight
// 0 -> 1, 65 and 67 eases 0 -> 1 (smoothstep); each sampled at 21 equal steps (63 at 2).
constexpr int32_t kCurveBanner = 37, kCurveBump = 50, kCurveRowRise = 63, kCurveSlideB = 65, kCurveScaleB = 67;
constexpr float kBumpHeight = 0.25f;
constexpr float kDesignWidth = 1920, kDesignHeight = 1080;
// The frame sits above the centre; the places below are in it.
constexpr float kFrameY = -300;
constexpr float kPlateY = 270, kPlateW = 1500, kPlateH = 880;
constexpr float kHalfX = 260, kPictureY = 120, kPictureSide = 200, kFrameScale = 0.9f, kNameX = -230;
constexpr float kScoreY = 400, kTrophyY = 470, kPrizeY = 540, kClanPrizeY = 610;
constexpr float kRowStartX = -100, kRowEndX = 100;  // the trophy rows fly from the badge to the row start
constexpr float kBannerY = -20, kPotY = 250, kClanPotY = 330;
constexpr float kBoxRowX = -560, kBoxRowY = 580, kBottomBarY = 500, kRematchY = 580;
constexpr float kButtonX = 560, kButtonW = 300, kButtonH = 64;
}  // namespace resultpanel
bool ResultPanelShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddResultPanelLooks(Definition& d, int32_t font);

// The start-up layer under the loading screen's root 37911 (view 20): the centred
// transform 37912 and the screen-space one 37913, the layer's root button 37915 and the loading bar 38064 (of object
// 2497's class) with its frame, back, fill, clip, clip frame and percentage.
namespace startuplayer {
constexpr int32_t kLayerRoot = 37911, kCentre = 37912, kRoot = 37915, kLastId = 38101;
constexpr int32_t kBar = 38064, kBarFrame = 38065, kBarBack = 38066, kBarFill = 38067, kBarClip = 38068;
constexpr int32_t kBarClipFrame = 38069, kBarPercent = 38071, kBarClassObject = 2497;
constexpr int16_t kBarClass = 2497;
constexpr float kBarWidth = 800, kBarHeight = 48;
constexpr uint32_t kTrackColour = 0xFF303030u, kBackColour = 0xFFE8E8E8u, kFillColour = 0xFF2E9E44u;  // AARRGGBB
}  // namespace startuplayer
bool StartupLayerShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass);
void AddStartupLayerLooks(Definition& d, int32_t font);

// The golf camera's objects, the world snapshot's, the item preview's and the fade overlay
// under their ids (the camera node 2833 is the sample's).
namespace cameraobjects {
constexpr int32_t kPitchCurve = 46, kPin = 2628, kShotCamera = 2833, kShake = 2834, kSnapCamera = 2837;
constexpr int32_t kSnapHolder = 2621, kSnapCarrier = 2622, kSnapImage = 2623;
constexpr int32_t kFade = 6130, kAnchor1 = 37873, kAnchor2 = 37875;
constexpr int32_t kQuad = 38130, kQuadCentre = 38131, kQuadImage = 38132;
constexpr int32_t kPreviewHolder = 38133, kPreviewFrame = 38135, kPreviewCameraNode = 38136, kPreviewCamera = 38137;
}  // namespace cameraobjects
bool CameraObjectShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddCameraObjectLooks(Definition& d);

// The main menu bar (27850-28004), the modal pop-up layer (28005-28011) and the message
// box (33576-33603), the bar's placed node and the other roots hidden until their states
// show them.
namespace modallayer {
constexpr int32_t kBarGroup = 27850, kBarPlace = 27851, kBarSlide = 27853, kBarScale = 27854, kBarBand = 27855,
                  kTabGroup = 27882;
constexpr int32_t kLayerRoot = 28005, kLayerCentre = 28006, kBackdrop = 28007, kLayerHolder = 28008;
constexpr int32_t kBoxRoot = 33576, kBoxBody = 33577, kBoxAnchor = 33579, kBoxPanel = 33580, kBoxTitle = 33586,
                  kBoxMessage = 33588, kBoxButtons = 33589, kBoxMain = 33590, kBoxSecondGroup = 33596,
                  kBoxSecond = 33597;
}  // namespace modallayer
bool ModalLayerShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddModalLayerLooks(Definition& d, int32_t font);
// The match pop-ups' two panels: connection error (33631-33650) and match ended
// (33651-33670), roots hidden until their states show them.
namespace matchpopups {
constexpr int32_t kConnectionRoot = 33631, kConnectionScaled = 33632, kConnectionLast = 33650;
constexpr int32_t kEndedRoot = 33651, kEndedScaled = 33652, kEndedLast = 33670;
}  // namespace matchpopups
bool MatchPopupShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddMatchPopupLooks(Definition& d, int32_t font);
// The front-end overlay (27706-27815): the side panels' group with the four offer panels,
// and the top bar with its coin and gem counters. The bar's state places its root.
namespace frontend {
// The ids the menus' root takes in after the home layer's: the overlay, the tab bar, the
// pop-up layer, the club pop-ups and the clan pop-ups and overlay, and the objects between
// them (drawn on layer 1 by the
// menus' canvas view).
constexpr int32_t kFirstMenuId = 7842, kLastMenuId = 37564;
constexpr int32_t kBarGroup = 27781, kBarRoot = 27782, kBarSlide = 27783, kBarBand = 27785;
constexpr int32_t kCoinGroup = 27786, kCoinPlate = 27787, kCoinText = 27789, kCoinAdd = 27791, kCoinIcon = 27798,
                  kCoinGlow = 27800;
constexpr int32_t kGemGroup = 27801, kGemPlate = 27802, kGemText = 27804, kGemAdd = 27806, kGemIcon = 27813,
                  kGemGlow = 27815;
constexpr uint32_t kBandColour = 0xFF1C3A56u, kPlateColour = 0xFF10283Cu, kCoinColour = 0xFFF2C230u;
constexpr uint32_t kGemColour = 0xFF40C8F0u, kGlowColour = 0x80FFFFFFu;  // AARRGGBB
}  // namespace frontend
bool FrontEndShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddFrontEndLooks(Definition& d, int32_t font);
// Places the counters' icons, after the effect objects have placed the coin counter.
void PlaceFrontEndIcons(Definition& d);
// The club overview's and the club upgrade's pop-ups: their objects' ranges.
namespace clubpopups {
constexpr int32_t kOverviewRoot = 32535, kOverviewLast = 32749, kUpgradeRoot = 34184, kUpgradeLast = 34422;
}  // namespace clubpopups
bool ClubPopupShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddClubPopupLooks(Definition& d, int32_t font);
// The equipment frame (9135-10702) the bag 1375, clubs 1376 and balls 1528 screens share
// (equipframe.cpp); the states 1375 and 1528 hang under 1114 beside 1376.
namespace equipframe {
constexpr int32_t kBagState = 1375, kBallsState = 1528;
constexpr int32_t kRoot = 9135, kLast = 10702;
constexpr int32_t kBack = 9136, kCentre = 9137, kHolder = 9138, kCorner = 9139, kClip = 9140, kDragArea = 9141,
                  kPanView = 9142, kHead = 9143, kTitle = 9146, kTabGroup = 9147, kClubsTab = 9149,
                  kBallsTab = 9161, kTabPlate = 9172, kContent = 9174;
constexpr int32_t kClubsPage = 9177, kClubRowsNode = 9178, kClubRows = 9179, kSlotsNode = 9180, kClubSlotGroup = 9181;
constexpr int32_t kClubSlotCardBase = 9182, kClubSlotCardStride = 72, kClubSlotCards = 8;
constexpr int32_t kBagBarNode = 9758, kBagTabBar = 9760, kBagTabBase = 9761, kBagTabStride = 10, kBagTabs = 5;
constexpr int32_t kTipNode = 9818, kTipFrame = 9819, kTipText = 9822, kClanButton = 9824, kTipCaption = 9831;
constexpr int32_t kBallsPage = 9832, kBallsNode = 9833, kBallCards = 9834;
constexpr int32_t kBallCardBase = 9835, kBallCardStride = 31, kBallCardCount = 28;
constexpr float kCentreX = 960, kCentreY = 541;
}  // namespace equipframe
bool EquipFrameShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddEquipFrameLooks(Definition& d, int32_t font);
// The clubs page 1376's templates, which it clones onto the frame's clubs page (clubspage.cpp):
// the section 1379-1382 and the club card 1383-1454.
namespace clubspage {
constexpr int32_t kState = 1376, kFirst = 1379, kLast = 1454;
constexpr int32_t kSectionTemplate = 1379, kSectionButton = 1380, kSectionTitle = 1381, kSectionNote = 1382;
constexpr int32_t kCardTemplate = 1383;
constexpr int32_t kInstanceSlots = 8192;  // eight club types' sections of twelve cards, and the rest
}  // namespace clubspage
bool ClubsPageShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddClubsPageLooks(Definition& d, int32_t font);
// The store page 1534 (objects 10703-12298) and its sections' blocks.
namespace storepage {
constexpr int32_t kState = 1534, kFirst = 10703, kLast = 12298;
constexpr int32_t kSectionBlocks[] = {1536, 1544, 1548, 1549, 1550, 1551};
constexpr int32_t kBack = 10704, kContentRoot = 10705, kCorner = 10706, kClip = 10707, kDragArea = 10708, kLayer = 10709;
constexpr int32_t kTitle = 10713, kCountdown = 10715, kPagerArea = 11420, kPager = 11421;
}  // namespace storepage
bool StorePageShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddStorePageLooks(Definition& d, int32_t font);
// The store's bundle panel and the bundle offer pop-up 1865 in its panel 1864 (bundleobjects.cpp).
bool BundleObjectShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddBundleObjectLooks(Definition& d, int32_t font);
// The box pop-ups: the purchase frame 1852 > 1853 > 1854, the won box 1866 > 1867 and
// its empty state 1868 under the input lock 1734, and their objects.
bool BoxPopupShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddBoxPopupLooks(Definition& d, int32_t font);
// The box contents information: its panel 1855 under the input lock 1734, the pop-up 1856
// under it, and its objects.
namespace boxinfolooks {
constexpr int32_t kFirst = 35408, kLast = 35448;
}  // namespace boxinfolooks
bool BoxInfoShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddBoxInfoLooks(Definition& d, int32_t font);
// The golden-shot prize screen and the free-box countdown: panels 1875 and 1877 under the
// input lock 1734 with the pop-ups 1876 and 1878, their objects 30709-31014 and
// 34423-34454, and the ring view's meshes under 38186 (goldenprizes.cpp).
bool GoldenPrizeShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddGoldenPrizeLooks(Definition& d, int32_t font);
// The rename chain: its panel 1747 under the input lock 1734, the pop-ups 1748-1753 under
// it, and the frame's objects 35309-35369 (renamepopups.cpp).
bool RenamePopupShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddRenamePopupLooks(Definition& d, int32_t font);
// The clan name and description editors: panels 2046 and 2051 (under the box panel 2041
// in the definition, under the input lock 1734 in the game) with their pop-ups (2047-2050, 2052), and their frames' objects 37279-37376
// (clannameeditors.cpp).
bool ClanNameEditorShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddClanNameEditorLooks(Definition& d, int32_t font);
// The account pop-ups' states: each panel under the input lock 1734, its pop-up under it.
bool AccountPopupShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass);
// The clan screens' states: the area's chain from its panel 1633 (at the root) to the
// search screen 1638, and the clan pop-ups and boxes under the input lock 1734.
bool ClanAreaScreenShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass);
// The clan settings editor: its panel 2039 and state 2040 under the input lock 1734 and
// its objects 35449-35585 (clansettings.cpp).
bool ClanSettingsShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddClanSettingsLooks(Definition& d, int32_t font);
bool ClanMemberViewShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);  // clanmemberview.cpp
void AddClanMemberViewLooks(Definition& d, int32_t font);
// The clan overlay's states 2092-2109 and its objects 37462-37502 (clanoverlay.cpp).
bool ClanOverlayShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddClanOverlayLooks(Definition& d, int32_t font);
// The tournament card's states and objects with its standings tab and list (ids in
// tournamentscreens:: and tourrun::sample::) and its prize page with ten rows, the details
// screen's states with its carousel, the round result's stage results (18681-18862: view
// frame, pan view, four stage rows of 43 ids and the player's marker), the row colour
// prototypes 132 and 138 and the tie markers' pulse curve 70.
namespace tournamentscreens {
constexpr int32_t kCardPanel = 1597, kCard = 1598, kStandingsTab = 1599, kStagesTab = 1601;
constexpr int32_t kFirst = 17377, kCardRoot = 17377, kLast = 18878;
// The details screen's panel 1591 > screen 1592 > carousel 1594 (1593, 1595 and the prize
// list 1596 are no states), and its frame with the carousel's four cards.
constexpr int32_t kDetailsPanel = 1591, kDetailsScreen = 1592, kCarousel = 1594, kLastDetailsState = 1596;
constexpr int32_t kDetailsFirst = 16659, kDetailsLast = 16862;
constexpr int32_t kRowPrototype = 132, kOwnRowPrototype = 138, kPulseCurve = 70;
}  // namespace tournamentscreens
bool TournamentScreenShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddTournamentScreenLooks(Definition& d, int32_t font);
// The rank screens after a match (rankscreens.cpp): the states 1326-1333 and the objects
// 22223-22587, roots hidden.
namespace rankscreens {
constexpr int32_t kFirstState = 1326, kLastState = 1333, kFirst = 22223, kLast = 22587;
}  // namespace rankscreens
bool RankScreenShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddRankScreenLooks(Definition& d, int32_t font);
// The feature match screen (states 1345 > 1346) and its carousel 27619-27696 (eventshub.cpp).
bool EventsHubShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddEventsHubLooks(Definition& d, int32_t font);
// The gift hub 1365 with its sections page 1366 and the sections' objects 8556-8663 and
// 8923-9134 (gifthub.cpp).
bool GiftHubShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddGiftHubLooks(Definition& d, int32_t font);
// The league results (1309 > 1310), promotion (1313 > 1314) and division change (1315 >
// 1316) screens and their objects 19680-20231 (leagueresults.cpp).
namespace leaguelooks {
constexpr int32_t kFirst = 19680, kLast = 20231, kPoolRows = 4;
constexpr int32_t kResultsButton = 19680, kResultsRoot = 19683, kStandingsContainer = 19715, kStandingsRow = 19716,
                  kStandingsStride = 13;
constexpr int32_t kPromotionButton = 19936, kPromotionRoot = 19937;
constexpr int32_t kChangeButton = 19997, kChangeRoot = 20000, kLadderContainer = 20038, kLadderRow = 20039,
                  kLadderStride = 12;
}  // namespace leaguelooks
bool LeagueResultsShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddLeagueResultsLooks(Definition& d, int32_t font);
// The event cards screen (1124) with its carousel and the tournament card template 1134.
bool EventScreenShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddEventScreenLooks(Definition& d, int32_t font);
// The tours screen (1231) with its four tour rows and the celebration's sign (toursscreen.cpp).
bool ToursScreenShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddToursScreenLooks(Definition& d, int32_t font);
// The stored shots screen (1556 > 1557 > 1558, 1559) with its rows, and its pop-ups 1881-1886
// (storedshots.cpp).
bool StoredShotsShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddStoredShotsLooks(Definition& d, int32_t font);
// The gift hub's rewards section (8664-8922) and the support inbox 1321, 1322 with its
// objects 22063-22216 (inboxscreens.cpp).
bool InboxScreensShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddInboxScreensLooks(Definition& d, int32_t font);
// The match start room's states 1256-1262, its pop button 1253 with label 1254 and its
// objects 19029-19157 (matchroom.cpp).
bool MatchRoomShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddMatchRoomLooks(Definition& d, int32_t font);
// The practice screen (1281) with its tour pager and six card rows (practice.cpp).
bool PracticeScreenShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddPracticeScreenLooks(Definition& d, int32_t font);
// The leaderboards screen's states 1292-1298 and objects 19158-19679
// (leaderboardscreens.cpp; ids in screens/leaderboard/objects.h).
bool LeaderboardScreenShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddLeaderboardScreenLooks(Definition& d, int32_t font);
// The achievements pop-up 1742 > 1743, its frame-only variant 1762 > 1763 and their objects
// 29200-29299 and 29475 (achievementspopup.cpp).
bool AchievementsPopupShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddAchievementsPopupLooks(Definition& d, int32_t font);
// The settings menu 1769, the language pop-up 1771 and the settings toggles 1776 in their
// panels, and their objects 29611-29809 and 29989-30225 (settingspopups.cpp).
bool SettingsPopupShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddSettingsPopupLooks(Definition& d, int32_t font);
// The clan badge composer's panel 2005 and pop-up 2006 (states) and its objects
// 35589-36014 (clancomposer.cpp).
bool ClanComposerShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddClanComposerLooks(Definition& d, int32_t font);
// The clan inbox: panels 2033 and 2035 under the input lock 1734 with the inbox 2034 and the
// custom message 2036, and their objects 28097-28760 and 37114-37154 (claninbox.cpp).
bool ClanInboxShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddClanInboxLooks(Definition& d, int32_t font);
// The clan chat boxes: the clan dialog box's frame, the share hub and the clan tournament
// member card (clanchatboxes.cpp).
bool ClanChatBoxesShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddClanChatBoxesLooks(Definition& d, int32_t font);
// The profile pop-ups' panels and states 1740/1741, 1756/1757, 1760/1761 and their element
// block 29031-29201 (profilepopups.cpp).
bool ProfilePopupShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddProfilePopupLooks(Definition& d, int32_t font);
// The QR gifting screen's states 1978-1997, its objects 30226-30428 and 30577 and the prize
// view's 37660-37698 (qrscreens.cpp).
bool QrScreenShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddQrScreenLooks(Definition& d, int32_t font);
// The clan welcome reveal's objects 37503-37564 under the clan overlay's root and its exit
// stage 2111 (clanreveal.cpp).
bool ClanRevealShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
// The clan league, divisions, season result and champions league screens (clanleague.cpp).
bool ClanLeagueShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddClanLeagueLooks(Definition& d, int32_t font);
void AddClanRevealLooks(Definition& d, int32_t font);
// The badge icon template 546-556 and the badge viewers' states 1764-1767 and objects
// 29483-29610 (badgeviewers.cpp).
// The chest screen (chestscreen.cpp): the states 1808-1819 under the pop-up layer's input
// lock (the reveals 1814-1818 authored under 1809, which names their parent 1812 at run
// time), the overlay 30555-30710 and the chest scene 37565-37659; 37897 a transform.
namespace chestscreen {
constexpr int32_t kPanel = 1808, kScreen = 1809, kLand = 1810, kSummary = 1819;
constexpr int32_t kRoot = 30555, kOverlayLast = 30710, kCard = 30615, kKindPanel = 30617;
// The reward tile's parts that its club card record (30617) names: words 43, 44 and 46.
constexpr int32_t kKindColourA = 30630, kKindColourB = 30631, kKindIcon = 30633;
constexpr int32_t kKindImages[] = {kKindColourA, kKindColourB, kKindIcon};
constexpr int32_t kSceneRoot = 37565, kSceneLast = 37659, kChestModel = 37593, kHolder = 37597,
                  kChestInstance = 37600, kBadgeModel = 37618, kSceneCameraNode = 37897;
constexpr int32_t kArcs[] = {37583, 37585, 37587};
constexpr int32_t kLights[] = {37649, 37652, 37655, 37657, 37659};
}  // namespace chestscreen
bool ChestScreenShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddChestScreenLooks(Definition& d, int32_t font);
// The club info 1874 (under the sliding panel 1873) and the featured equipment 1880 (in its
// panel 1879), the ball set pop-up's states 1848 > 1849, and their objects 34084-34183 and
// 31015-31299 (equippopups.cpp).
bool EquipPopupShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
// The tour unlocked screen 1320, the tour fee buy-back 1335 and the match connection
// pop-ups 1898, 1900 and 1902 with their panels and objects (tourpopups.cpp).
bool TourPopupShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddEquipPopupLooks(Definition& d, int32_t font);
// The gifting screen 1352 in its panel 1351 with its tabs and objects 7842-8547.
bool GiftingScreenShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddGiftingScreenLooks(Definition& d, int32_t font);
bool BadgeViewerShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddBadgeViewerLooks(Definition& d, int32_t font);
// The create clan screen 1637 with the clan area's root button 22665 and the screen's
// objects 22732-22840 (clancreate.cpp).
bool ClanCreateShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddClanCreateLooks(Definition& d, int32_t font);
// The clan season's end: the results screen 1670 in its panel 1669, the medal award 1675-1677
// and their objects (clanseason.cpp).
bool ClanSeasonShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddClanSeasonLooks(Definition& d, int32_t font);
// The clan members screen 1683 (under the clan screen 1679) with its list's block 1684,
// the header's objects 23295-23348 and the screen's objects 24248-24731 (clanmembers.cpp).
bool ClanMembersShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddClanMembersLooks(Definition& d, int32_t font);
// The clan screen 1679 with its panel 1678, the corner's button holders and the screen's
// body 23279 (clanhome.cpp).
bool ClanHomeShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddClanHomeLooks(Definition& d, int32_t font);
// The clan chat screen 1680 (clanchat.cpp), after the members screen's range, which holds 1680.
bool ClanChatShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddClanChatLooks(Definition& d, int32_t font);
// The chat's part in the clan screen's body (whose origin rests at the canvas top): the marker
// 23379 at the list's top-left corner, its scale, and the list's width in its units.
constexpr float kChatMarkerX = 40, kChatMarkerY = 150, kChatScale = 0.7f, kChatListW = 1000;
// The clan chat's message lists: the chat screen's 23396-24247 and the match chat's
// 6459-7333, each with ten rows of eighty objects (clanchatpanel.cpp).
bool ClanChatPanelShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddClanChatPanelLooks(Definition& d, int32_t font);
// The badges' textures (the sample BadgeSet and Badges rows name them; set 2's ribbon tip
// has none) and the viewers' models, at the end of the texture and model lists.
namespace badgelooks {
constexpr const char* kTextures[] = {
    "tex/cache/icons/badges/ribbon1.png",     "tex/cache/icons/badges/ribbon2.png",
    "tex/cache/icons/badges/ribbontrim1.png", "tex/cache/icons/badges/ribbontrim2.png",
    "tex/cache/icons/badges/ribbontip1.png",  "tex/cache/icons/badges/logotrim1.png",
    "tex/cache/icons/badges/logotrim2.png",   "tex/cache/icons/badges/stars.png",
    "tex/cache/icons/badges/logo1.png",       "tex/cache/icons/badges/logo2.png",
    "tex/cache/icons/badges/logo3.png",       "tex/cache/icons/badges/logo4.png"};
constexpr uint32_t kColours[] = {0xC03030FFu, 0x3050C0FFu, 0xF0D060FFu, 0xD0D0D0FFu, 0x802020FFu, 0xF0D060FFu,
                                 0xD0D0D0FFu, 0xFFFFFFFFu, 0x40A040FFu, 0xE08020FFu, 0x8040C0FFu, 0x20A0C0FFu};
constexpr int32_t kSide = 32;
constexpr const char* kModels[] = {"MDL/BadgeRibbon/BadgeRibbon.bdl", "MDL/BadgeIcon/BadgeIcon.bdl",
                                   "MDL/clanRibbon/clanRibbon.bdl", "MDL/clanIcon/clanIcon.bdl",
                                   "MDL/BadgeStar/BadgeStar.bdl"};
// Texture i's pixels: a flat square of kSide, RGBA bytes (the caller packs them).
std::vector<uint8_t> TextureRgba(size_t i);
}  // namespace badgelooks
// The chest models (modelwriter's kChests: the wooden stand-in and the sample's BoxType row
// 2), at the end of the model list.
constexpr const char* kChestModels[] = {"MDL/ChestWood/ChestWood.bdl", "MDL/ChestGold/ChestGold.bdl"};
// Looks the sample's layers share: a rectangle (an image's four corner colours when it is
// one) and a text in a box, both centred on (x, y).
void SampleRect(Definition& d, int32_t id, float x, float y, float w, float h, uint32_t colour);
void SampleText(Definition& d, int32_t font, int32_t id, float x, float y, float w, float h, const char* text,
                uint32_t colour);
// The home layer under the menus' root 7366 (drawn by view 15 on layer 1): the layer root,
// the menu containers (hidden until the menu root shows them), the home container (hidden
// until the home state shows it) with the top bar, the won box row, a three-page pager and
// the large button.
namespace homelayer {
constexpr int32_t kMenusRoot = 7366, kLastId = 7841, kLayerRoot = 7369, kMenuContainer = 7380, kMenuCentre = 7381;
constexpr int32_t kHomeMenuContainer = 7391, kHomeCentre = 7392, kHomeContainer = 7394, kBackdrop = 7395;
constexpr int32_t kWonBoxRow = 7401, kTopBarSlide = 7601, kPlayerCard = 7602, kTopBarBand = 7600;
constexpr int32_t kPicture = 7611, kTrophies = 7615;
constexpr int32_t kLargePlace = 7744, kLargeButton = 7745, kLargeLabel = 7752;
constexpr int32_t kSwipeArea = 7756, kPager = 7757, kPageStrip = 7758, kFirstPage = 7759, kPages = 3;
constexpr float kTopBarY = -400, kPagerY = -170, kWonBoxY = 80, kLargeY = 330, kSlotSide = 200, kSlotPitch = 240;
constexpr uint32_t kBackdropColour = 0xFF9CC7E8u, kTopBarColour = 0xFF1C3A56u, kPictureColour = 0xFF3A8FD8u;
constexpr uint32_t kSlotColour = 0xFF2E5E86u, kLargeColour = 0xFF2E9E44u;  // AARRGGBB
constexpr uint32_t kPageColours[kPages] = {0xFFF2C230u, 0xFFE05040u, 0xFF7A50C0u};
}  // namespace homelayer
bool HomeLayerShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible);
void AddHomeLayerLooks(Definition& d, int32_t font);
// The objects that effect actors and reward bursts copy, evaluate and aim at, under
// their ids: the actor templates, the card objects, the flight curves, the glow image,
// the sparkle definition, the viewpoint, the counters and buttons the bursts fly to and
// press, the effects layer and the reward chain's root. Without other objects placed,
// the counters, viewpoint and layer stand on the sample screen's canvas (pixels, y down).
namespace effectobjects {
// Actor templates: plain, then burst and piece of each kind.
constexpr int32_t kPlainTemplate = 2519;
constexpr int32_t kRewardRoot = 2528;  // its state block is the catalogue's
constexpr int32_t kCoinBurst = 2533, kCoinPiece = 2534, kGemBurst = 2542, kGemPiece = 2543;
constexpr int32_t kBallBurst = 2549, kBallPiece = 2550, kClanPointBurst = 2585, kClanPointPiece = 2586;
constexpr int32_t kCardBurst = 2594, kCardPiece = 2595;
constexpr int32_t kTemplates[] = {kPlainTemplate, kCoinBurst, kCoinPiece, kGemBurst, kGemPiece, kBallBurst,
                                  kBallPiece, kClanPointBurst, kClanPointPiece, kCardBurst, kCardPiece};
constexpr int32_t kCardFrame = 2597, kCardBack = 2598;  // images copied under a card piece
// Flight curves over t = 0..1: eases 0 -> 1 (43 depth, 56 x, 57 y), sideways bumps
// 0 -> 1 -> 0 (59 x, 53 y), scales 0 -> 1 holding then shrinking (54, 55), spin in turns (39:
// one turn, 0 -> 1, as the flight cameras also blend their angles and lens by it).
constexpr int32_t kCurveSpin = 39, kCurveEaseZ = 43, kCurveBumpY = 53, kCurveScale = 54, kCurveScaleB = 55,
                  kCurveEaseX = 56, kCurveEaseY = 57, kCurveBumpX = 59;
constexpr int32_t kCurves[] = {kCurveSpin, kCurveEaseZ, kCurveBumpY, kCurveScale,
                               kCurveScaleB, kCurveEaseX, kCurveEaseY, kCurveBumpX};
constexpr float kSpinTurns = 1;
constexpr int32_t kGlowImage = 194;  // its texture is the pieces' glow
constexpr int32_t kSparkle = 241;    // particle definition of the pieces' emitters
constexpr int32_t kViewpoint = 37891;  // transform whose z the clan-point depth layering divides by
constexpr int32_t kRelativeTo = 26593;  // the clan-point piece B's reference space
constexpr int32_t kCoinCounter = 27798, kClanPointCounter = 27961;  // transforms the pieces fly to
constexpr int32_t kBallButton = 27905, kClanPointButton = 27956;    // buttons pressed on arrival
constexpr int32_t kEffectsLayer = 37871;  // identity transform the bursts are placed under
constexpr int32_t kLastId = kViewpoint;
constexpr const char* kSparkleTexture = "tex/fx/sparkle.png";
constexpr const char* kGlowTexture = "tex/fx/glow.png";
constexpr const char* kBlankTexture = "tex/a_blank.tga";  // white; the engine's blank
// Where they stand: the counters and the viewpoint on the sample screen's view 0 (camera
// at (512, 512, -1024), one unit a pixel on the canvas plane z = 0, y down). Bursts fly at
// kBurstZ, where one unit is kBurstPixelsPerUnit canvas pixels, so that a piece scaled by
// 128 shows as a coin of about 32 pixels and its sideways swing of 300 as 75.
constexpr float kBurstPixelsPerUnit = 0.25f;
constexpr float kBurstZ = 1024 / kBurstPixelsPerUnit - 1024;
// The world point at kBurstZ that shows at canvas pixel (x, y).
constexpr float BurstX(float canvasX) { return 512 + (canvasX - 512) / kBurstPixelsPerUnit; }
constexpr float BurstY(float canvasY) { return 512 + (canvasY - 512) / kBurstPixelsPerUnit; }
// Canvas pixels, top right of what a phone's screen shows of view 0 (640 wide).
constexpr float kCoinCounterX = 560, kCoinCounterY = 56;
constexpr float kClanPointCounterX = 560, kClanPointCounterY = 120;
constexpr float kViewpointZ = -1024;
constexpr int32_t kMinInstanceSlots = 1024;  // a burst of 25 makes 7 objects a piece
}  // namespace effectobjects

// The hole scene's objects: the sky turn and sky model under the sky view's root (2612),
// the fog layer, hole model and flag under the world view's root (2624), the lights of
// both view sets with their turning nodes, the golden-shot mesh, the course height mesh,
// the course bounds (a clip) and the templates of the node emitter, corona and ball
// effect actors.
namespace holesceneobjects {
constexpr int32_t kSkyRoot = 2612, kWorldRoot = 2624;
constexpr int32_t kSkyTurn = 2613, kSkyModel = 2614, kFogLayer = 2625, kHoleModel = 2626, kFlagModel = 2631;
constexpr int32_t kWindArrow = 2627;  // raised and lowered by the wind indicator
constexpr int32_t kAmbient[2] = {2604, 38267}, kSun[2] = {2607, 38270}, kSunTurn[2] = {2605, 38268};
constexpr int32_t kBounce[2] = {2610, 38273}, kBounceTurn[2] = {2608, 38271};
constexpr int32_t kGoldenShotMesh = 2701, kHeightMesh = 2824, kCourseBounds = 2830;
// Node emitter and corona; ball effects, carrier, particles and sound.
constexpr int32_t kActorTemplates[] = {2577, 2581, 2558, 2559, 2560, 2561};
// The sample course's models (tools/coursewriter's scene names), in the model list.
constexpr const char* kModels[] = {"mdl/courses/sample/scene/scene.bdl", "mdl/courses/sample/sky/sky.bdl",
                                   "mdl/courses/sample/flag/flag.bdl", "mdl/courses/sample/rock/rock.bdl"};
// The texture the course's coronas name, in the texture list.
constexpr const char* kCoronaTexture = "tex/courses/sample/corona.png";
}  // namespace holesceneobjects
// The scene's tree while SampleScreen adds ids in order: false for another id; else its
// parent and type.
bool HoleSceneShape(int32_t id, int32_t* parent, uint8_t* type, bool* visible);
// Light kinds, the templates' class and the models.
void AddHoleSceneLooks(Definition& d);
// A definition of only the hole scene's objects (with the camera pin, the effect objects
// and the scene's looks) over every handler slot, for the scene's tests and fuzzer; a
// non-zero cameraFrame is a transform holding the camera object camera.
Definition HoleSceneDefinition(int32_t cameraFrame, int32_t camera);

// The glow texture's pixels (kGlowTexture): white, its alpha falling from the middle to 0
// at the rim of the inscribed circle; side x side RGBA bytes.
std::vector<uint8_t> GlowRgba(int32_t side);
constexpr int32_t kGlowSide = 32;

// The default profile picture: the image object whose texture the cards of players without
// a picture of their own copy, and that texture (a grey figure on blue, side x side RGBA).
namespace defaultpicture {
constexpr int32_t kObject = 822, kSide = 32;
constexpr const char* kTexture = "tex/cache/general/profiledefault.png";
}  // namespace defaultpicture
std::vector<uint8_t> DefaultPictureRgba(int32_t side);

// Puts the effect objects into the definition under their ids: a definition with fewer
// objects is filled with plain objects under the root up to effectobjects::kLastId; the
// objects at those ids become what the effects need (their children stay). Names the
// sparkle and glow textures, and raises the instance slots to kMinInstanceSlots.
void AddEffectObjects(Definition& d);

// The course environment's objects under their ids (types and the trees below the map and
// overview roots); a definition with fewer objects is filled with plain objects first.
namespace courseenvobjects {
constexpr int32_t kMapRoot = 38249, kMapPlacement = 38251, kMapCamera = 38252, kEnvModel = 38255;
constexpr int32_t kOverviewRoot = 38256, kOverviewImage = 38259;
constexpr int32_t kMarkerCamera = 38260, kMarkerMin = 38262, kMarkerMax = 38264;
constexpr int32_t kAmbientLight = 38267, kSunLight = 38270, kBounceLight = 38273;
constexpr int32_t kLastId = kBounceLight;
}  // namespace courseenvobjects
void AddCourseEnvObjects(Definition& d);

}  // namespace guiwriter
