// Fuzzes the element templates over a block whose GUI definition the input shapes: the
// type, place in the tree, class code, visibility and rectangle of every object. The
// first byte chooses the block: a fixed table that gives every template form a slot (its
// script class follows the table: buttons 2-4, elements the rest), or one of the game's
// screen blocks with its installed tables (script classes from its rows, the look
// prototypes and curves there or missing as the input says; see blockinput.h); the block
// is created and run for two frames.
// An update pack can carry any such definition, so no template may read or write past
// a record or a block, loop, or leave the handler stack unbalanced.
#include "scripts/templates/templates.h"

#include "blockinput.h"

#include "engine/frame.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "guiwriter/guiwriter.h"
#include "testkit/bytecursor.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// Turns fuzz bytes into a GUI definition and runs the template handlers on it. Start-up builds one
// handler catalogue for the fixed table and one per screen block; each input then picks a
// catalogue, has its definition built, gets the catalogue installed if another was in place, and
// goes to FzRun. One cursor passes through all these steps, so the bytes left after the definition
// set the step time and the button words. The definition is built before the catalogue changes, so
// an input the writer rejects leaves the engine untouched. The installed choice carries over from
// one input to the next.
constexpr int32_t kBlockObjects = 48;

// The parameter sets from here on need static storage, because the constexpr rows of kFzRows hold
// their addresses.
constexpr TplButton kFzScreen{2429}, kFzSound{2436, 2449};
constexpr TplButton kFzGrow{2433, -1, TplGrow::kSnapWhenNew, false, 36, 128.0f, 160.0f};
constexpr TplElement kFzFramed{{136, 102}, {TplFit::kRect, {TplRef::kOwner}, -4, -4, 8, 8}};
constexpr TplElement kFzHalfOwner{{147, 105}, {TplFit::kRect, {TplRef::kOwner}, -4, -4, 8, 20, TplHeight::kHalfOwner}};
constexpr TplElement kFzHalfRef{{}, {TplFit::kRect, {TplRef::kGreatGrandparent}, 6, 6, -12, -2, TplHeight::kHalfReference}};
constexpr TplElement kFzText{{-1, -1, 208, 220}, {TplFit::kTextBox, {TplRef::kParent}, 0, 0, 0, 0, TplHeight::kFixed, TplGate::kNewOwner}};
constexpr TplElement kFzClip{{}, {TplFit::kClip, {TplRef::kParent}, 0, -64, 0, 128}};
constexpr TplElement kFzAncestor{{.ancestorGateModel = 2497}, {TplFit::kRect, {TplRef::kParent}, -2, -2, 4, 4, TplHeight::kFixed, TplGate::kAncestor}};
constexpr TplElement kFzMaskSelf2{{.mask = {TplRef::kSelfMinus2}, .maskMode = 1}};
constexpr TplElement kFzMaskSibling{{.mask = {TplRef::kPrevSiblingFirstChild}, .maskMode = 1}};
constexpr TplElement kFzHolder{{.imageStyle = 93, .imageSourceHolder = 5}, {TplFit::kRect, {TplRef::kOwner}, -4, -4, 8, 4}};
constexpr TplElement kFzStyled{{-1, -1, 208, 230, false, false, {}, 0, {}, 0, 0, true, true}};
constexpr TplElement kFzVisible{.show = TplShow::kOwnerSelected};
constexpr TplSizer kFzSizer{true};
constexpr TplPress kFzFace{TplPressKind::kFace}, kFzGlow{TplPressKind::kFaceGlow};
constexpr TplPress kFzDim{TplPressKind::kSpringScale, 1.0f, 1.1f, true}, kFzLift{TplPressKind::kSpringY, 0.0f, 8.0f};
constexpr TplTween kFzSlide{TplTweenKind::kSlide}, kFzScaleRow{TplTweenKind::kScale, TplTweenSource::kRow, 36, 0, 0, 0.0625f, 4};
constexpr TplTween kFzFade{TplTweenKind::kFadePressed, TplTweenSource::kOwner, 36, 0, 0, 0, 0, true};
constexpr TplTween kFzPulse{TplTweenKind::kFadePressedOrSelected, TplTweenSource::kReference, 36, 0, 0, 0, 0, true};
constexpr TplValue kFzProgress{TplValueKind::kProgressFill}, kFzSegment{TplValueKind::kSegmentBar};
constexpr TplValue kFzBursts{TplValueKind::kRandomBursts}, kFzTwoRows{TplValueKind::kCentreTwoRows};
constexpr TplValue kFzKeyboard{TplValueKind::kKeepAboveKeyboard}, kFzGap{TplValueKind::kGapOffset};
constexpr TplScroll kFzKineticX{TplScrollKind::kKineticX}, kFzKineticY{TplScrollKind::kKineticY};
constexpr TplScroll kFzPan{TplScrollKind::kPanZoom, true, 4000.0f}, kFzKnob{TplScrollKind::kSwitchKnob};
constexpr TplMotion kFzSpinner{TplMotionKind::kSpinner, 1, 0, -360.0f};
constexpr TplMotion kFzShine{TplMotionKind::kShineSweep, 1, 0, 0.125f};
constexpr TplMotion kFzScroll{TplMotionKind::kCycleScroll, 0, 0, 1, 0, 0, 4.0f};
constexpr TplMotion kFzSweep{TplMotionKind::kCycleSweep, 0, 0, 1, 1.0f, 1.5f, 8.0f, 47};
constexpr TplMotion kFzLoop{TplMotionKind::kLoopSlideY, 0, 0, 1, 0.5f};
constexpr TplMotion kFzSpring{TplMotionKind::kSpringSlideY}, kFzCentre{TplMotionKind::kCentreOnNext};
constexpr TplMotion kFzFollow{TplMotionKind::kFollowX, 0, 0, 1, 0, 0, 0, 41}, kFzStack{TplMotionKind::kHeaderStack};
constexpr TplElement kFzEvery{{}, {TplFit::kRect, {TplRef::kGrandparent}, 0, 0, 0, 0, TplHeight::kFixed, TplGate::kStandard, TplPass::kEveryPass},
                               TplShow::kOwnerNotPressed, true, TplTextSelection::kColoursScaled, {0, 0}, 160.0f};
constexpr TplElement kFzRefGate{{.coloursFromOwnWord3 = true}, {TplFit::kRectB, {TplRef::kFixed, 3}, 0, 0, 0, 0, TplHeight::kOwnerDifference, TplGate::kRefStandard},
                                 TplShow::kNone, false, TplTextSelection::kColoursStored, {136, 144}};
// In these three lists the largest first number stays under the word count of the rows that use
// them: 6 under 8, 24 under 26, 16 under 17.
constexpr TplDefault kFzBarParts[] = {{5, true, 1}, {6, true, 2}};
constexpr TplDefault kFzSegmentParts[] = {{12, true, 1}, {13, true, 2}, {17, true, 3}, {23, true, 4}, {24, true, 5}};
constexpr TplDefault kFzRowWords[] = {{0, false, -1}, {11, false, 1}, {16, true, 1}};

constexpr uint16_t kFzPanWords = 54, kFzScrollWords = 3 + 36;
// Ids run from 2 to 47 without 36. Id 1 belongs to the root state, added at start-up. FzDefinition
// repeats these id ranges when it sets script classes, and kBlockObjects must stay above the
// highest id, so a new row means changing all three together.
constexpr TplRow kFzRows[] = {
    {2, TplKind::kButton, &kFzScreen, 66},       {3, TplKind::kButton, &kFzSound, 66},
    {4, TplKind::kButton, &kFzGrow, 73},         {5, TplKind::kElement, &kFzFramed, 8},
    {6, TplKind::kElement, &kFzHalfOwner, 3},    {7, TplKind::kElement, &kFzHalfRef, 3},
    {8, TplKind::kElement, &kFzText, 3},         {9, TplKind::kElement, &kFzClip, 3},
    {10, TplKind::kElement, &kFzAncestor, 4},    {11, TplKind::kElement, &kFzMaskSelf2, 3},
    {12, TplKind::kElement, &kFzMaskSibling, 3}, {13, TplKind::kElement, &kFzHolder, 3},
    {14, TplKind::kElement, &kFzStyled, 3},      {15, TplKind::kElement, &kFzVisible, 3},
    {16, TplKind::kSizer, &kFzSizer, 4},         {17, TplKind::kPress, &kFzFace, 11},
    {18, TplKind::kPress, &kFzGlow, 11},         {19, TplKind::kPress, &kFzDim, 4},
    {20, TplKind::kPress, &kFzLift, 4},          {21, TplKind::kTween, &kFzSlide, 17},
    {22, TplKind::kTween, &kFzScaleRow, 17},     {23, TplKind::kTween, &kFzFade, 15},
    {24, TplKind::kTween, &kFzPulse, 17, kFzRowWords + 2, 1},
    {25, TplKind::kValue, &kFzProgress, 8, kFzBarParts, 2},
    {26, TplKind::kValue, &kFzSegment, 26, kFzSegmentParts, 5},
    {27, TplKind::kValue, &kFzBursts, 5},        {28, TplKind::kValue, &kFzTwoRows, 3},
    {29, TplKind::kValue, &kFzKeyboard, 3},      {30, TplKind::kValue, &kFzGap, 3},
    {31, TplKind::kScroll, &kFzKineticX, kFzScrollWords}, {32, TplKind::kScroll, &kFzKineticY, kFzScrollWords},
    {33, TplKind::kScroll, &kFzPan, kFzPanWords}, {34, TplKind::kScroll, &kFzKnob, 7},
    {35, TplKind::kMotion, &kFzSpinner, 3},      {37, TplKind::kMotion, &kFzShine, 3},
    {38, TplKind::kMotion, &kFzScroll, 4},       {39, TplKind::kMotion, &kFzSweep, 13},
    {40, TplKind::kMotion, &kFzLoop, 14},        {41, TplKind::kMotion, &kFzSpring, 4},
    {42, TplKind::kMotion, &kFzCentre, 3},       {43, TplKind::kMotion, &kFzFollow, 3},
    {44, TplKind::kMotion, &kFzStack, 3},        {45, TplKind::kElement, &kFzEvery, 4},
    {46, TplKind::kElement, &kFzRefGate, 4},     {47, TplKind::kPlain, nullptr, 17, kFzRowWords, 3},
};
constexpr TplTable kFzTable{"fuzz block", {}, kFzRows, static_cast<int32_t>(std::size(kFzRows))};

// Does no work of its own; its declaration gives object 1 a state block, where FzRun stores the
// frame time.
void FzRoot(int32_t id, const void*) {
  tvHandler_Enter(id);
  tvHandler_Leave();
}

// Filled once at start-up and left alone afterwards, as FzInstall hands out a pointer to its
// elements.
std::vector<HandlerDecl> g_fzDecls;
// The screen blocks' catalogues, ids moved down to the screen base, the root state last.
std::vector<fzblock::ScreenBlock> g_fzScreens;
// Runs parallel to g_fzScreens: entry k belongs to screen block k and is picked by choice k + 1.
std::vector<std::vector<HandlerDecl>> g_fzScreenDecls;
// Starts at -1, which matches no choice, so the first FzInstall call goes through.
int32_t g_fzInstalled = -1;  // 0 the fixed table, k screen block k - 1

using FzCursor = testkit::ByteCursor;

std::vector<uint8_t> FzDefinition(FzCursor& in) {
  guiwriter::Definition d;
  d.Add(kObjNode, -1);
  std::vector<int32_t> path = {0};  // the last object's ancestors: where the next may go
  for (int32_t id = 1; id < kBlockObjects; ++id) {
    // The modulo makes any byte a valid type: 13 % 10 = 3 gives kObjText.
    uint8_t type = fzblock::kFzTypes[in.Byte() % std::size(fzblock::kFzTypes)];
    // The type byte has already been read, so forcing the type here does not shift the bytes of
    // later objects.
    if (id == 1) type = kObjScript;  // the root state that keeps the frame time
    uint8_t up = in.Byte();
    // Climbs at most three levels and never drops object 0, so path.back() is valid. With path {0,
    // 1, 5} and up = 6, 6 % 4 = 2 entries go and the parent is 0; up = 0 puts the object under the
    // one added just before.
    size_t keep = path.size() - std::min<size_t>(up % 4, path.size() - 1);
    path.resize(keep);
    int32_t parent = path.back();
    uint8_t flags = in.Byte();
    int32_t o = d.Add(type, parent);
    // Follows kFzRows: 2-4 are buttons, 5-46 without 36 are controllers, and 1, 36 and the plain
    // row 47 get no class.
    d.SetScriptClass(o, static_cast<uint8_t>(o >= 2 && o <= 4 ? kScriptClassButton
                                             : o >= 5 && o < 47 && o != 36 ? kScriptClassController
                                                                 : 0));
    d.SetVisible(o, (flags & 4) == 0);
    // Two bits give a class code from 0 to 3: flags 0x1C hides the object and sets code 3.
    d.SetClassCode(o, static_cast<int16_t>((flags >> 3) & 3));
    // Text objects get no rectangle here and read no floats for one, unlike in FzScreenDefinition.
    if (type == kObjImage || type == kObjTouch || type == kObjClip) {
      for (const char* f : {"x", "y", "width", "height"}) d.Set(o, f, in.Float());
    }
    if (type == kObjCurve) d.SetCurve(o, {0.0f, in.Float()}, {});
    path.push_back(o);
  }
  return d.Build();
}

void FzInstall(int32_t choice) {
  // Inputs that stay on the same block skip the reinstall.
  if (choice == g_fzInstalled) return;
  const std::vector<HandlerDecl>& d = choice == 0 ? g_fzDecls : g_fzScreenDecls[static_cast<size_t>(choice - 1)];
  tvHandler_SetCatalogue(d.data(), static_cast<int32_t>(d.size()));
  tvHandler_InstallTables();
  g_fzInstalled = choice;
}

// A screen block's definition: the look objects kept or left out, then the block's
// objects as the input shapes them; tops gets the buttons with no button above them.
std::vector<uint8_t> FzScreenDefinition(FzCursor& in, const fzblock::ScreenBlock& block,
                                        const std::vector<HandlerDecl>& decls, std::vector<int32_t>& tops) {
  using namespace fzblock;
  uint32_t keep = static_cast<uint32_t>(in.Byte()) | static_cast<uint32_t>(in.Byte()) << 8;
  const int32_t span = block.last - block.first + 1;
  // Indexed by offset from kFzScreenBase; an object without a handler keeps class 0.
  std::vector<uint8_t> scriptClass(static_cast<size_t>(span), 0);
  for (const HandlerDecl& h : decls) {
    int32_t at = h.id - kFzScreenBase;
    // The handler function decides the class. The bounds check also drops the root state, whose id
    // 1 gives offset -239.
    if (at >= 0 && at < span) scriptClass[static_cast<size_t>(at)] = h.fn == tvTpl_Button ? kScriptClassButton : kScriptClassController;
  }
  guiwriter::Definition d;
  d.Add(kObjNode, -1);
  d.Add(kObjScript, 0);  // the root state
  // Every path through this loop adds exactly one object, so the id the writer hands out stays
  // equal to the loop's id and the block starts at kFzScreenBase. A path that added none or two
  // would shift every later object away from its handler.
  for (int32_t id = 2; id < kFzScreenBase; ++id) {
    // The bit tested for a prototype is 2 plus its run: id 90 is in run 0 and uses bit 2, id 237
    // is in run 147 * 14 / 148 = 13 and uses bit 15.
    bool prototype = id >= kFzFirstPrototype && id <= kFzLastPrototype;
    if (id == kFzCurveA || id == kFzCurveB) {
      if (keep & (id == kFzCurveA ? 1u : 2u)) {
        d.Add(kObjCurve, 0);
        d.SetCurve(id, {0.0f, 0.75f, 1.0f}, {});
        continue;
      }
    } else if (prototype && (keep & (4u << PrototypeRun(id)))) {
      // Kept prototypes are hidden; those from 208 up are texts, the lower ones images.
      d.SetVisible(d.Add(id >= kFzFirstTextPrototype ? kObjText : kObjImage, 0), false);
      continue;
    }
    // A look object left out still takes up its id, but as a hidden script object, so a template
    // that refers to it finds the wrong type instead of a gap.
    d.SetVisible(d.Add(kObjScript, 0), false);
  }
  std::vector<int32_t> path = {0};
  std::vector<int32_t> parentOf(static_cast<size_t>(span), 0);
  for (int32_t at = 0; at < span; ++at) {
    uint8_t type = kFzTypes[in.Byte() % std::size(kFzTypes)];
    uint8_t up = in.Byte();
    path.resize(path.size() - std::min<size_t>(up % 4, path.size() - 1));
    int32_t parent = path.back();
    uint8_t flags = in.Byte();
    int32_t o = d.Add(type, parent);
    // The class comes from the object's place in the block, whatever type the input chose, so a
    // button handler may sit on a curve or a text.
    d.SetScriptClass(o, scriptClass[static_cast<size_t>(at)]);
    d.SetVisible(o, (flags & 4) == 0);
    d.SetClassCode(o, static_cast<int16_t>((flags >> 3) & 3));
    if (type == kObjText) {
      // Texts take their four floats at record offsets 120, 124, 128 and 132 and not through the
      // named fields. HasRect is true for texts too, so this test has to come first.
      for (uint32_t k = 0; k < 4; ++k) d.PutFloat(o, 120 + 4 * k, in.Float());
    } else if (HasRect(type)) {
      for (const char* f : {"x", "y", "width", "height"}) d.Set(o, f, in.Float());
    }
    if (type == kObjCurve) d.SetCurve(o, {0.0f, in.Float()}, {});
    path.push_back(o);
    // Parents are added before their children, so the walk below finds each ancestor's entry
    // already filled.
    parentOf[static_cast<size_t>(at)] = parent;
    if (scriptClass[static_cast<size_t>(at)] != kScriptClassButton) continue;
    bool nested = false;
    // Climbs until it meets a button or leaves the block at object 0. With button 240, element 241
    // under it and button 242 under 241, the walk from 242 passes 241 and stops at 240, so only
    // 240 goes into tops.
    for (int32_t p = parent; p >= kFzScreenBase && !nested; p = parentOf[static_cast<size_t>(p - kFzScreenBase)])
      nested = scriptClass[static_cast<size_t>(p - kFzScreenBase)] == kScriptClassButton;
    if (!nested) tops.push_back(o);
  }
  return d.Build();
}

// Loads the definition, resets the blocks, creates the trees and runs two frames in which
// the screen presses, selects and marks the first buttons as the input says.
void FzRun(std::vector<uint8_t>& bytes, FzCursor& in, int32_t create, const std::vector<int32_t>& roots,
           const std::vector<int32_t>& marked) {
  // The engine works on its own copy, so nothing it does to the image reaches the caller's vector.
  auto* image = static_cast<uint8_t*>(tvMem_AllocTemp(static_cast<uint32_t>(bytes.size())));
  memcpy(image, bytes.data(), bytes.size());
  tvGui_Attach(image, static_cast<uint32_t>(bytes.size()));
  if (tvGui_Load()) {
    // Uses the table that FzInstall filled, so the catalogue must be installed before FzRun is
    // called.
    tvGui_InstallHandlerTable(tvHandlerTable);
    tvGlobals_SetDefaults();
    tvObj_PropagateShown(0, 1, 0);
    // Gives 1 to 10 steps, never zero: byte 0 gives 1, byte 13 gives 4.
    tvFrame.stepTime = 1 + in.Byte() % 10;
    // State words are integers, so the frame time of 1/60 second is stored as its float bits. The
    // write comes before the trees are created, so handlers can read it from their first call.
    if (int32_t* root = tvHandler_StateById(1)) root[1] = std::bit_cast<int32_t>(1.0f / 60.0f);
    tvButton_CreateTree(create, 0, 0, 0, 0, 0);
    // Each frame runs event 0 on all roots, then changes the button words, then runs event 1, so
    // the second event meets states the first did not leave.
    for (int frame = 0; frame < 2; ++frame) {
      for (int32_t t : roots) tvButton_RunEvent(t, 0);
      // The screen's turn: press, select and mark the buttons as the input says.
      for (int32_t b : marked) {
        // A button without a state block reads no byte, so the next button gets the byte it would
        // have had.
        if (int32_t* w = tvHandler_StateById(b)) {
          uint8_t v = in.Byte();
          // Bit 0 is pressed, bits 1-2 are selected (0 to 3) and bit 3 is changed: v = 13 gives
          // pressed 1, selected 2, changed 1.
          w[kBtnPressed] = v & 1, w[kBtnSelected] = (v >> 1) & 3, w[kBtnChanged] = (v >> 3) & 1;
        }
      }
      for (int32_t t : roots) tvButton_RunEvent(t, 1);
    }
    // A handler that enters without leaving shows up as a depth other than zero; the abort makes
    // the fuzzer report that input.
    if (tvHandlerStack.depth != 0) abort();
  }
  // Reached after a failed load as well, so the next input starts from an unloaded GUI.
  tvGui_Unload();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  testkit::InitEngineServices(64u * 1024u * 1024u);
  if (!tvTpl_BuildDecls(kFzTable, g_fzDecls)) abort();
  // The 16 bytes make four words, which covers word 1, where FzRun puts the frame time.
  g_fzDecls.push_back({1, FzRoot, nullptr, 16});
  g_fzScreens = fzblock::ScreenBlocks();
  for (const fzblock::ScreenBlock& b : g_fzScreens) {
    std::vector<HandlerDecl> moved = b.decls;
    // Changes a copy, so g_fzScreens keeps the block's own ids. In a block that starts at 1000, id
    // 1003 becomes 243.
    for (HandlerDecl& d : moved) d.id = d.id - b.first + fzblock::kFzScreenBase;
    moved.push_back({1, FzRoot, nullptr, 16});
    g_fzScreenDecls.push_back(std::move(moved));
  }
  FzInstall(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  FzCursor in{data, size};
  // With three screen blocks, byte 6 gives 6 % 4 = 2, the second of them. One byte can reach at
  // most 255 blocks besides the fixed table.
  int32_t choice = in.Byte() % static_cast<int32_t>(1 + g_fzScreens.size());
  std::vector<uint8_t> bytes;
  std::vector<int32_t> tops;
  try {
    if (choice == 0) {
      bytes = FzDefinition(in);
    } else {
      size_t k = static_cast<size_t>(choice - 1);
      bytes = FzScreenDefinition(in, g_fzScreens[k], g_fzScreenDecls[k], tops);
    }
  } catch (const std::invalid_argument&) {
    return 0;
  }
  FzInstall(choice);
  if (choice == 0) {
    // Marked ids have to be buttons, since FzRun writes the button words into their state; ids 2
    // to 4 are the table's button rows.
    FzRun(bytes, in, 2, {2}, {2, 3, 4});  // one tree from the fixed block's screen button
    return 0;
  }
  // Every tree of the block from the root; the first top buttons take the screen's words.
  std::vector<int32_t> marked(tops.begin(), tops.begin() + std::min<size_t>(tops.size(), fzblock::kFzTopsRun));
  // All top buttons are run but at most kFzTopsRun are marked, so a frame reads no more than eight
  // bytes.
  FzRun(bytes, in, 0, tops, marked);
  return 0;
}
