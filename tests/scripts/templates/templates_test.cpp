/*
 * Runs the script templates on a small made-up screen and checks what each handler does to its
 * object and its state words. The Templates fixture turns kScreenRows into handler declarations,
 * installs them, loads an object tree whose ids match those rows, resets the state and creates the
 * tree from S. A frame is then an event 0 pass, a turn for the test's own writes, and an event 1
 * pass in which handlers react. Most tests steer the handlers through button B's words for
 * pressed, selected and changed, which its elements read as their owner's. The tests after the
 * fixture's work on tables alone: instance blocks, copy groups, refused tables and name lookup.
 * Whoever installs handler tables must remove them again, since they are global.
 */
#include "scripts/templates/templates.h"

#include "engine/frame.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "gui/behaviour.h"
#include "gui/button.h"
#include "gui/buttonface.h"
#include "gui/gui.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "gui/style.h"
#include "guiwriter/guiwriter.h"
#include "testkit/engineinit.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The test screen: S a screen button; B its child button (a touch area 100 x 45 at
// 10, 20) with elements; P a panel under B whose elements lay out on it; G a growing
// tab button under B; 36 a linear curve (value = progress).
enum : int32_t {
  // These values are the positions at which SetUp adds the objects, counted from the root node at
  // 0. Adding, removing or moving an object there shifts the ids after it, so the two lists have
  // to change together.
  kRoot = 1, S = 2, B = 3,
  F = 4,    // framed to the owner, -4, -4, 8, 8, standard gate
  O = 5,    // fitted to the owner, owner gate
  N = 6,    // fitted to the owner, new-owner gate
  H = 7,    // framed to the owner, -4, -4, 8, 20 - owner word 24 / 2
  P = 8,    // panel 50 x 61 (no handler)
  E = 9,    // under P: fitted to the parent 6, 6, -12, -2 - height / 2
  Q = 10,   // under P: fitted to the parent, owner gate
  X = 11,   // under P: fitted to object 9999, which does not exist
  Sp = 12,  // press spring 1.0 / 1.1
  V = 13,   // shown while selected
  U = 14,   // shown while not selected
  Tg = 15,  // slide tag
  Fd = 16,  // fade glow
  Pb = 17,  // progress bar: frame 18, fill 19
  Face = 20,
  G = 21,   // growing tab button 128 -> 160
  Kn = 22,  // pan-zoom view (vertical, 2000)
  Lb = 23,  // tab label: text box on the owner, colours and scale by selection
  Ag = 24,  // fitted to B while word 7 of B (found by its class) is set
  Spn = 25, // spinner on P's word 5
  Sh = 26,  // shine sweep on P's word 6
  Sz = 27,  // badge placed at half the owner's width, minus its height
  Knob = 28,
  kCurve = 36,
};
// Large enough for the ids 2429 and 2433 named by the button templates to be real objects, and
// small enough for 9999 and 99999 to be missing ones.
constexpr int32_t kObjects = 2460;
constexpr float kStep = 1.0f / 60.0f;

constexpr TplButton kScreenButton{2429};
// The curve is linear, so the height moves evenly between 128 and 160.
constexpr TplButton kGrow{2433, -1, TplGrow::kAnimate, false, kCurve, 128.0f, 160.0f};
// This element and the next two lay out on the same owner and differ in their gate, so which of
// them refits tells which gate an event opened.
constexpr TplElement kFramed{{}, {TplFit::kRect, {TplRef::kOwner}, -4, -4, 8, 8}};
constexpr TplElement kOwnerGated{{}, {TplFit::kRect, {TplRef::kOwner}, 0, 0, 0, 0, TplHeight::kFixed, TplGate::kOwner}};
constexpr TplElement kNewGated{{}, {TplFit::kRect, {TplRef::kOwner}, 0, 0, 0, 0, TplHeight::kFixed, TplGate::kNewOwner}};
// The height change is 20 less half the owner's height: B is 45 high, which gives 20 - 22.5, cut
// to -2.
constexpr TplElement kHalfOwner{{}, {TplFit::kRect, {TplRef::kOwner}, -4, -4, 8, 20, TplHeight::kHalfOwner}};
constexpr TplElement kHalfParent{{}, {TplFit::kRect, {TplRef::kParent}, 6, 6, -12, -2, TplHeight::kHalfReference}};
constexpr TplElement kParentOwnerGated{{}, {TplFit::kRect, {TplRef::kParent}, 0, 0, 0, 0, TplHeight::kFixed, TplGate::kOwner}};
constexpr TplElement kMissing{{}, {TplFit::kRect, {TplRef::kFixed, 9999}, 0, 0, 0, 0}};
constexpr TplPress kSpring{TplPressKind::kSpringScale, 1.0f, 1.1f};
constexpr TplPress kFace{TplPressKind::kFace};
constexpr TplElement kShownSelected{.show = TplShow::kOwnerSelected};
constexpr TplElement kShownUnselected{.show = TplShow::kOwnerUnselected};
constexpr TplTween kSlide{TplTweenKind::kSlide};
constexpr TplTween kFade{TplTweenKind::kFadePressed, TplTweenSource::kOwner, kCurve, 0, 0, 0, 0, true};
constexpr TplValue kProgress{TplValueKind::kProgressFill};
constexpr TplScroll kPanY{TplScrollKind::kPanZoom, false, 2000.0f};
// The flag makes a default relative to the row's own id: for Pb, 17, word 5 becomes 18 and word 6
// becomes 19, the frame and fill objects that SetUp adds right after it.
constexpr TplDefault kBarParts[] = {{5, true, 1}, {6, true, 2}};
constexpr TplElement kTabLabel{{-1, -1, 208}, {TplFit::kTextBox, {TplRef::kOwner}, 16, 8, -32, -48}, TplShow::kNone, false,
                               TplTextSelection::kColoursScaled};
// B serves as a model here: the ancestor is found by B's class code, which SetUp has to set for
// the lookup to succeed.
constexpr TplElement kAncestorGate{{.ancestorGateModel = B}, {TplFit::kRect, {TplRef::kParent}, -2, -2, 4, 4, TplHeight::kFixed, TplGate::kAncestor}};
// Reads its clock from word 5 of P and turns -360 degrees for a full unit of it.
constexpr TplMotion kSpinner{TplMotionKind::kSpinner, P, 5, -360.0f};
constexpr TplMotion kShine{TplMotionKind::kShineSweep, P, 6, 0.125f};
constexpr TplSizer kBadge{true};
constexpr TplScroll kKnob{TplScrollKind::kSwitchKnob, false, 0, 180.0f};

// The last number of a row is its block size in words, which must cover what its template keeps:
// the label and the ancestor gate use word 3 and so have four. P has no handler, but its eight
// words exist so that the spinner and the sweep can read words 5 and 6.
constexpr TplRow kScreenRows[] = {
    {S, TplKind::kButton, &kScreenButton, 66},
    {B, TplKind::kButton, &kScreenButton, 66},
    {F, TplKind::kElement, &kFramed, 3},
    {O, TplKind::kElement, &kOwnerGated, 3},
    {N, TplKind::kElement, &kNewGated, 3},
    {H, TplKind::kElement, &kHalfOwner, 3},
    {E, TplKind::kElement, &kHalfParent, 3},
    {Q, TplKind::kElement, &kParentOwnerGated, 3},
    {X, TplKind::kElement, &kMissing, 3},
    {Sp, TplKind::kPress, &kSpring, 4},
    {V, TplKind::kElement, &kShownSelected, 3},
    {U, TplKind::kElement, &kShownUnselected, 3},
    {Tg, TplKind::kTween, &kSlide, 17},
    {Fd, TplKind::kTween, &kFade, 15},
    {Pb, TplKind::kValue, &kProgress, 8, kBarParts, 2},
    {Face, TplKind::kPress, &kFace, 11},
    {G, TplKind::kButton, &kGrow, 73},
    {Kn, TplKind::kScroll, &kPanY, 3 + static_cast<uint16_t>(sizeof(PanZoomState) / 4)},
    {P, TplKind::kPlain, nullptr, 8},
    {Lb, TplKind::kElement, &kTabLabel, 4},
    {Ag, TplKind::kElement, &kAncestorGate, 4},
    {Spn, TplKind::kMotion, &kSpinner, 3},
    {Sh, TplKind::kMotion, &kShine, 3},
    {Sz, TplKind::kSizer, &kBadge, 4},
    {Knob, TplKind::kScroll, &kKnob, 7},
};
// With an empty copy group the row ids are used as they stand, as object ids.
constexpr TplTable kScreen{"test screen", {}, kScreenRows, static_cast<int32_t>(std::size(kScreenRows))};

// Enters and leaves so that the handler stack stays balanced; the root is there only for its four
// state words.
void RootEmpty(int32_t id, const void*) {
  tvHandler_Enter(id);
  tvHandler_Leave();
}

// The state words are integers that may hold a float's bits, so this reinterprets the word and
// does not convert its value.
float F32(const int32_t* w, int32_t i) { return std::bit_cast<float>(w[i]); }

// A test starts with the tree created but no frame run, so its first Frame() is the first update
// pass after a reset.
class Templates : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    // Clears leftover touches, so that a press comes only from what a test writes into the words.
    tvInput_Init();
    tvInput_ClearTouches();
    tvInput_Update();
    decls_.clear();
    ASSERT_TRUE(tvTpl_BuildDecls(kScreen, decls_));
    decls_.push_back({kRoot, RootEmpty, nullptr, 16});
    int32_t n = 0;
    const HandlerDecl* b = tvBehaviour_Decls(&n);
    decls_.insert(decls_.end(), b, b + n);
    // The pointer is taken after the last append, because a growing vector can move its array. The
    // declarations live in a member so that the array lasts until TearDown.
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    tvGlobals_BuildProgram();

    guiwriter::Definition d;
    d.Add(kObjNode, -1);
    d.Add(kObjScript, 0);  // 1
    // The script class marks an object as a button or a controller; objects added without one,
    // such as P and the bar's frame and fill, are plain.
    auto button = [&d](uint8_t type, int32_t parent) {
      int32_t id = d.Add(type, parent);
      d.SetScriptClass(id, kScriptClassButton);
      return id;
    };
    auto element = [&d](uint8_t type, int32_t parent) {
      int32_t id = d.Add(type, parent);
      d.SetScriptClass(id, kScriptClassController);
      return id;
    };
    button(kObjNode, 0);  // S
    button(kObjTouch, S);  // B
    Rect(d, B, 10, 20, 100, 45);
    for (int i = F; i <= H; ++i) element(kObjImage, B);
    d.Add(kObjImage, B);  // P
    Rect(d, P, 0, 0, 50, 61);
    // These sit under P while their owner is still B, so a layout on the parent and one on the
    // owner give different results.
    for (int i = E; i <= X; ++i) element(kObjImage, P);
    element(kObjTransform, B);  // Sp
    element(kObjImage, B);      // V
    element(kObjImage, B);      // U
    element(kObjTransform, B);  // Tg
    element(kObjImage, B);      // Fd
    element(kObjImage, B);      // Pb
    d.Add(kObjImage, Pb);       // its frame
    Rect(d, Pb + 1, 0, 0, 200, 20);
    d.Add(kObjImage, Pb);       // its fill
    element(kObjMaterial, B);   // Face
    button(kObjTouch, B);       // G
    Rect(d, G, 0, 0, 80, 128);
    element(kObjTransform, B);  // Kn
    element(kObjText, B);       // Lb
    element(kObjImage, B);      // Ag
    // Without this code the ancestor gate could not recognise B as the ancestor it looks for.
    d.SetClassCode(B, 7);
    element(kObjTransform, B);  // Spn
    element(kObjImage, B);      // Sh
    element(kObjTransform, B);  // Sz
    d.Add(kObjTransform, B);    // Knob: created by hand, a knob drives its owner's first child button
    while (d.Count() < kCurve) d.Add(kObjScript, 0);
    // The filler objects just before bring the count to exactly 36, so the curve gets the id that
    // the templates name.
    d.Add(kObjCurve, 0);
    d.SetCurve(kCurve, {0.0f, 1.0f}, {});
    while (d.Count() < kObjects) d.Add(kObjScript, 0);
    ASSERT_TRUE(testkit::LoadGui(d.Build()));
    // The defaults go in after the tables and the objects are loaded and before anything is
    // created, because creation starts from the default words.
    tvGlobals_SetDefaults();
    tvObj_PropagateShown(0, 1, 0);
    tvFrame.startFlag = 0;
    tvFrame.stepTime = 1;
    // The time step is kept as float bits in the root's word 1, and is written after the defaults
    // so that they cannot overwrite it.
    W(kRoot)[1] = std::bit_cast<int32_t>(kStep);
    tvButton_CreateTree(S, 0, 0, 0, 0, 0);
  }
  void TearDown() override { tvHandler_RemoveTables(); }

  static void Rect(guiwriter::Definition& d, int32_t id, float x, float y, float w, float h) {
    d.Set(id, "x", x);
    d.Set(id, "y", y);
    d.Set(id, "width", w);
    d.Set(id, "height", h);
  }
  static int32_t* W(int32_t id) { return tvHandler_StateById(id); }
  // One frame: input pass, the screen script's turn, update pass.
  static void Frame(const std::function<void()>& script = [] {}) {
    // Something the script changes is seen by the update pass of the same frame, while a write
    // made between two Frame() calls goes through the event 0 pass first.
    tvButton_RunEvent(S, 0);
    script();
    tvButton_RunEvent(S, 1);
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // 999 is a marker that no layout in this screen produces, so an x that is still 999 means that
  // the element's layout step did not run.
  static void Misplace(int32_t id) { tvPlace_SetX(id, 999.0f); }
  static bool Placed(int32_t id) { return tvPlace_X(id) != 999.0f; }
  static float ScaleX(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformScale); }
  static float PosY(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformPosition + 4); }

  std::vector<HandlerDecl> decls_;
};

TEST_F(Templates, FirstPassAfterAResetLaysOutTheStandardGatedOnly) {
  Frame();
  // B has x 10 and width 100, so its left edge is at -40, and the frame's offset of -4 puts F at
  // -44. The width is 100 + 8.
  EXPECT_EQ(tvPlace_X(F), 10.0f - 50.0f - 4.0f);  // the area is centred on its x
  EXPECT_EQ(tvPlace_Width(F), 108.0f);
  // Created and so new: the owner-gated ones fitted too; then gates close.
  for (int32_t id : {F, O, N, E, Q}) Misplace(id);
  // Nothing has changed since the first frame, so every gate must be shut and the markers must
  // stay.
  Frame();
  for (int32_t id : {F, O, N, E, Q}) EXPECT_FALSE(Placed(id)) << id;
}

// Each case pushes the five elements out of place, sets off one event and checks which are laid
// out again. An element in `kept` matters as much as one in `refit`, since it shows that its gate
// ignored the event.
TEST_F(Templates, GatesOpenOnTheirOwnEvents) {
  struct Case {
    const char* name;
    // An empty function marks the case that needs two frames, hiding and then showing P, in place
    // of one change inside a frame.
    std::function<void()> act;  // before the frame's update pass
    std::vector<int32_t> refit, kept;
  };
  const std::vector<Case> cases = {
      {"owner moved", [] { tvPlace_SetX(B, 30.0f); }, {F, O, E, Q}, {N}},
      {"owner new", [] { W(B)[kBtnChanged] = 1; }, {F, O, N, E, Q}, {}},
      {"parent shown", nullptr, {E}, {F, O, N, Q}},
  };
  Frame();
  for (const Case& c : cases) {
    for (int32_t id : {F, O, N, E, Q}) Misplace(id);
    if (c.act) {
      Frame(c.act);
    } else {
      // P is hidden for a whole frame and the elements are displaced again after it, so that a
      // refit can only come from the frame in which P reappears. E answers because its standard
      // gate reacts to being shown; Q, under the same parent, has the owner gate and stays.
      tvObj_Show(P, 0.0f);
      Frame();
      for (int32_t id : {F, O, N, E, Q}) Misplace(id);
      tvObj_Show(P, 1.0f);
      Frame();
    }
    for (int32_t id : c.refit) EXPECT_TRUE(Placed(id)) << c.name << " " << id;
    for (int32_t id : c.kept) EXPECT_FALSE(Placed(id)) << c.name << " " << id;
  }
}

// The rule is k - h / 2 with the fraction dropped: 20 and 41 give -0.5 and so 0, -2 and 61 give
// -32.5 and so -32, 40 and 45 give 17.5 and so 17. NaN gives 0, and a result below the int range
// gives INT32_MIN.
TEST_F(Templates, DerivedHeightsTruncateTowardZero) {
  struct Case {
    int32_t k;
    float h;
    int32_t dh;
  } cases[] = {{20, 41, 0},  {20, 45, -2}, {20, 100, -30}, {-2, 61, -32}, {4, 13, -2}, {40, 45, 17},
               {20, NAN, 0}, {0, 1e20f, INT32_MIN}};
  for (const Case& c : cases) EXPECT_EQ(tvTpl_HalfHeight(c.k, c.h), c.dh) << c.k << " " << c.h;
  Frame();
  EXPECT_EQ(tvPlace_Height(H), 43.0f);  // owner 45 high: dh -2
  EXPECT_EQ(tvPlace_Height(E), 61.0f - 32.0f);
  // An update pack's rectangle may be NaN: the owner's whole-number words take 0.
  tvPlace_SetHeight(B, NAN);
  // Turning NaN straight into an integer is undefined in C++, so the saved height needs a defined
  // result, which is 0 here.
  Frame();
  EXPECT_EQ(W(B)[kBtnSavedHeight], 0);
}

TEST_F(Templates, MissingReferencesSkipTheStepAndTouchNothing) {
  Frame();
  // X refers to object 9999, which is not loaded, so its layout is skipped and its x keeps the 0
  // it was loaded with.
  EXPECT_EQ(tvPlace_X(X), 0.0f);
  // A stray owner id (-1 too) skips every step that needs the owner.
  for (int32_t owner : {-1, 99999}) {
    Misplace(F);
    // The owner and the event reach a handler through globals, so a handler can be called directly
    // with an owner that the tree would not give it.
    ElementOwner = owner;
    ElementEvent = 1;
    for (int32_t id : {F, Sp, V, Tg, Fd}) tvHandler_CallById(id);
    EXPECT_FALSE(Placed(F)) << owner;
    // A step that is skipped must still leave the handler, or the stack would grow by one with
    // each such call.
    EXPECT_EQ(tvHandlerStack.depth, 0);
  }
  // From E the parents run P, B, S and then 0, so the fourth one up is object 0; from F, one level
  // higher, the walk runs out and gives -1. Sp's previous sibling is P, because E, Q and X are P's
  // children, and P's first child is E.
  struct Case {
    TplTarget target;
    int32_t self, expected;
  } cases[] = {
      {{TplRef::kParent}, E, P},
      {{TplRef::kGrandparent}, E, B},
      {{TplRef::kGreatGreatGrandparent}, E, 0},
      {{TplRef::kGreatGreatGrandparent}, F, -1},
      {{TplRef::kParent}, 0, -1},
      {{TplRef::kSelfMinus2}, 1, -1},
      {{TplRef::kFixed, 9999}, F, -1},
      {{TplRef::kFixed, -1}, F, -1},
      {{TplRef::kAncestorLike, 9999}, F, -1},
      {{TplRef::kPrevSiblingFirstChild}, E, -1},
      {{TplRef::kPrevSiblingFirstChild}, Sp, E},
  };
  for (const Case& c : cases) EXPECT_EQ(tvTpl_Resolve(c.target, c.self), c.expected) << c.self;
}

// The value 2 shows that any non-zero word counts as selected, and the order 2, 0, 1 makes both
// elements switch in each direction.
TEST_F(Templates, OwnerVisibilityFollowsWordFive) {
  struct Case {
    int32_t selected;
    bool v, u;
  } cases[] = {{2, true, false}, {0, false, true}, {1, true, false}};
  for (const Case& c : cases) {
    Frame([&c] { W(B)[kBtnSelected] = c.selected; });
    EXPECT_EQ(tvObj_IsVisible(V) != 0, c.v) << c.selected;
    EXPECT_EQ(tvObj_IsVisible(U) != 0, c.u) << c.selected;
  }
}

TEST_F(Templates, PressSpringJumpsThenLandsExactlyOnRest) {
  Frame();
  // The press takes the scale to 1.1 within one frame; only the way back is animated.
  Frame([] { W(B)[kBtnPressed] = 1; });
  EXPECT_FLOAT_EQ(ScaleX(Sp), 1.1f);
  W(B)[kBtnPressed] = 0;
  // The limit of 600 frames, ten seconds, keeps the loop from running for good if the spring does
  // not settle.
  int frames = 0;
  while (ScaleX(Sp) != 1.0f && frames < 600) Frame(), ++frames;
  // An exact comparison on purpose: the spring has to finish on 1.0 and not merely come close.
  // More than five frames shows that it did not simply snap back.
  EXPECT_EQ(ScaleX(Sp), 1.0f);
  EXPECT_GT(frames, 5);
}

TEST_F(Templates, FaceAndGlowFadeOverTheirDurations) {
  Frame();
  Frame([] { W(B)[kBtnPressed] = 1; });
  // The face's state follows the handler's three words.
  auto faceProgress = [] { return reinterpret_cast<FaceState*>(W(Face) + 3)->tween.progress; };
  // The colour is one packed word with its alpha in the top byte, hence the shift by 24.
  auto glowAlpha = [] { return tvObj_Field<uint32_t>(tvGui_Object(Fd), 108) >> 24; };
  EXPECT_EQ(faceProgress(), 1.0f);
  EXPECT_EQ(glowAlpha(), 255u);
  W(B)[kBtnPressed] = 0;
  // Both values must be strictly between their ends here, which rules out a fade that switches at
  // once. With the next 13 frames the total is 24, or 0.4 s.
  Frames(11);  // about 0.18 s
  EXPECT_GT(faceProgress(), 0.0f);
  EXPECT_LT(faceProgress(), 1.0f);
  EXPECT_GT(glowAlpha(), 0u);
  EXPECT_LT(glowAlpha(), 255u);
  Frames(13);  // past 0.375 s
  EXPECT_EQ(faceProgress(), 0.0f);
  EXPECT_EQ(glowAlpha(), 0u);
}

TEST_F(Templates, GrowingButtonRunsFrom128To160InAQuarterSecond) {
  Frame();
  EXPECT_EQ(W(G)[kBtnBehaviour], 2433);
  EXPECT_EQ(tvPlace_Height(G), 128.0f);
  W(G)[kBtnSelected] = 1;
  // Eight frames are about 0.13 s, part of the way; sixteen are about 0.27 s, past the quarter
  // second, so the height must be exactly 160.
  Frames(8);
  EXPECT_GT(tvPlace_Height(G), 128.0f);
  EXPECT_LT(tvPlace_Height(G), 160.0f);
  Frames(8);
  EXPECT_EQ(tvPlace_Height(G), 160.0f);
  W(G)[kBtnSelected] = 0;
  Frames(16);
  EXPECT_EQ(tvPlace_Height(G), 128.0f);
}

TEST_F(Templates, SlideTagJumpsWhenNewAndSlidesOnSelection) {
  Frames(2);
  EXPECT_EQ(tvObj_IsVisible(Tg), 0.0f);
  // Shown again already selected: the tag takes its end place at once.
  Frame([] { W(B)[kBtnSelected] = 1, W(B)[kBtnChanged] = 1; });
  // The tag's places are -80 at rest and -130 when selected. A changed owner skips the slide, so a
  // button that appears already selected does not animate.
  EXPECT_FLOAT_EQ(PosY(Tg), -130.0f);
  EXPECT_NE(tvObj_IsVisible(Tg), 0.0f);
  W(B)[kBtnSelected] = 0;
  Frames(8);
  // Eight frames after deselection the tag is still on its way and must still be visible; it is
  // hidden only once it is back at -80, which eighteen frames are enough for.
  EXPECT_GT(PosY(Tg), -130.0f);
  EXPECT_NE(tvObj_IsVisible(Tg), 0.0f);
  Frames(10);
  EXPECT_FLOAT_EQ(PosY(Tg), -80.0f);
  EXPECT_EQ(tvObj_IsVisible(Tg), 0.0f);
}

TEST_F(Templates, ProgressFillClampsAndWaitsWhileHidden) {
  Frame();
  ProgressState* p = reinterpret_cast<ProgressState*>(W(Pb) + 3);
  EXPECT_EQ(p->frame, Pb + 1);
  EXPECT_EQ(p->fill, Pb + 2);
  // A request above 1 is cut to 1 and written back into the request as well. The fill then has the
  // full 200 of its frame.
  p->requested = 1.7f;
  Frame();
  EXPECT_EQ(p->applied, 1.0f);
  EXPECT_EQ(p->requested, 1.0f);
  EXPECT_EQ(tvPlace_Width(Pb + 2), 200.0f);
  // While the bar is hidden a new request is not applied, so the applied value stays at 1.0
  // although 0.5 is waiting.
  tvObj_Show(Pb, 0.0f);
  p->requested = 0.5f;
  Frame();
  EXPECT_EQ(p->applied, 1.0f);
}

// No frame is run, so these values come from creation alone. The view is B's 100 x 45; the content
// is as wide as the view and takes its height from the template's 2000.
TEST_F(Templates, PanZoomViewTakesTheOwnersSizeAtCreation) {
  const auto* r = reinterpret_cast<const PanZoomState*>(W(Kn) + 3);
  EXPECT_EQ(r->panX, 0);
  EXPECT_EQ(r->panY, 1);
  EXPECT_EQ(r->viewW, 100.0f);
  EXPECT_EQ(r->viewH, 45.0f);
  EXPECT_EQ(r->contentW, 100.0f);
  EXPECT_EQ(r->contentH, 2000.0f);
  EXPECT_EQ(F32(W(Kn) + 3, 38), 1.0f);
  EXPECT_EQ(F32(W(Kn) + 3, 41), 1.0f);
}

TEST_F(Templates, TabLabelRestylesOnlyWhenTheSelectionChanges) {
  auto scale = [] { return tvObj_Field<float>(tvGui_Object(Lb), objfield::kTextScale); };
  auto colour = [] { return tvObj_Field<uint32_t>(tvGui_Object(Lb), objfield::kTextColour); };
  // Word 3 holds the colour for the unselected label. It is set before the first frame, because
  // that is when the first styling happens.
  W(Lb)[3] = static_cast<int32_t>(0xFF102030u);
  // The steps depend on their order. The third writes a scale of 2.0 and expects it to survive,
  // which shows that the label is not restyled in a frame without a change of selection.
  struct Step {
    const char* name;
    std::function<void()> act;
    float scale;
  } steps[] = {
      {"new owner, unselected", [] {}, 0.45f},
      {"selected", [] { W(B)[kBtnSelected] = 1; }, 0.7f},
      {"screen rescales, no change", [] { tvObj_SetField<float>(tvGui_Object(Lb), objfield::kTextScale, 2.0f); }, 2.0f},
      {"deselected", [] { W(B)[kBtnSelected] = 0; }, 0.45f},
  };
  for (const Step& s : steps) {
    Frame(s.act);
    EXPECT_FLOAT_EQ(scale(), s.scale) << s.name;
  }
  EXPECT_EQ(colour(), 0xFF102030u);
}

TEST_F(Templates, AncestorGateFitsOnlyWhileTheAncestorsWordSevenIsSet) {
  // The ancestor is looked up at creation and its id is kept in word 3, so later frames only have
  // to read the ancestor's word.
  EXPECT_EQ(W(Ag)[3], B);
  Frame();
  Misplace(Ag);
  Frame([] { W(B)[7] = 0; });
  EXPECT_FALSE(Placed(Ag));
  Frame([] { W(B)[7] = 1; });
  EXPECT_TRUE(Placed(Ag));
}

TEST_F(Templates, ClocksDriveSpinnerAndSweep) {
  auto rotZ = [] { return tvObj_Field<float>(tvGui_Object(Spn), objfield::kXformRotation + 8); };
  // Offsets 132 and 140 are the two edges of the image's window that the sweep moves; they stay
  // exactly 1 apart.
  auto top = [] { return tvObj_Field<float>(tvGui_Object(Sh), 132); };
  struct Case {
    float phase, cycleTime, rot, top;
  } cases[] = {{0.25f, 0.5f, -90.0f, 0.5f}, {0.5f, 4.0f, -180.0f, 1.0f}, {0.0f, 8.5f, 0.0f, 0.5f}, {0.75f, 9.0f, -270.0f, 1.0f}};
  // The spinner's angle is the phase times -360, so 0.25 gives -90. For the sweep, 8.5 gives the
  // same 0.5 as 0.5 does, so it starts again after 8, the inverse of its rate 0.125; in between it
  // holds at 1, as 4.0 shows.
  for (const Case& c : cases) {
    W(P)[5] = std::bit_cast<int32_t>(c.phase);
    W(P)[6] = std::bit_cast<int32_t>(c.cycleTime);
    Frame();
    EXPECT_FLOAT_EQ(rotZ(), c.rot) << c.phase;
    EXPECT_FLOAT_EQ(top(), c.top) << c.cycleTime;
    EXPECT_FLOAT_EQ(tvObj_Field<float>(tvGui_Object(Sh), 140), c.top + 1.0f) << c.cycleTime;
  }
}

TEST_F(Templates, BadgeAndKnobSetUp) {
  Frame();
  // Half of B's width of 100 across, and B's height of 45 upward.
  EXPECT_FLOAT_EQ(tvObj_Field<float>(tvGui_Object(Sz), objfield::kXformPosition), 50.0f);
  EXPECT_FLOAT_EQ(PosY(Sz), -45.0f);
  // SetUp gave the knob no script class, so its handler is called here by hand with event -1, as
  // the creation pass would. Word 4 then holds the 180 from its template.
  ElementOwner = B;
  ElementEvent = -1;
  tvHandler_CallById(Knob);
  EXPECT_EQ(F32(W(Knob), 4), 180.0f);
}

// The observer is a free function with nowhere to keep state, so the codes go into a global that
// the test clears first.
std::vector<int32_t> g_errors;
void RecordError(int32_t code) { g_errors.push_back(code); }

TEST_F(Templates, AHundredFramesOfPressesAndSelectionsRaiseNoRuntimeError) {
  g_errors.clear();
  tvHandler_SetErrorObserver(RecordError);
  for (int i = 0; i < 100; ++i) {
    // The words flip every 3, 7 and 11 frames and the owner is marked changed every 17, so the
    // events meet in many different combinations over the hundred frames.
    Frame([i] {
      W(B)[kBtnPressed] = (i / 3) % 2;
      W(B)[kBtnSelected] = (i / 7) % 2;
      W(G)[kBtnSelected] = (i / 11) % 2;
      if (i % 17 == 0) W(B)[kBtnChanged] = 1;
    });
    if (i % 23 == 0) tvObj_Show(P, static_cast<float>(i % 2));
  }
  // Removed before the checks, so that later errors are not sent to this test's list.
  tvHandler_SetErrorObserver(nullptr);
  // The message is built only when the check fails, so front() is not reached with an empty list.
  EXPECT_TRUE(g_errors.empty()) << g_errors.size() << " errors, first " << g_errors.front();
  EXPECT_EQ(tvHandlerStack.depth, 0);
}

// An instance's block has its class's size, which need not be its source's: another
// object's words are read only within the instance's own block.
TEST(TemplateWords, AnInstanceIsReadWithinItsOwnBlock) {
  testkit::InitEngineServices();
  static constexpr TplRow kOwnerRow[] = {{1, TplKind::kButton, &kScreenButton, 66}};
  std::vector<HandlerDecl> decls;
  ASSERT_TRUE(tvTpl_BuildDecls({"owner", {}, kOwnerRow, 1}, decls));
  tvHandler_SetCatalogue(decls.data(), static_cast<int32_t>(decls.size()));
  tvHandler_InstallTables();
  guiwriter::Definition d;
  d.Add(kObjNode, -1);
  d.Add(kObjTouch, 0);  // 1: the source, class 0
  d.SetClassCode(1, 0);
  d.SetInstanceSlots(2);
  ASSERT_TRUE(testkit::LoadGui(d.Build()));
  tvGui_SetStateTable(tvStateTable);
  tvObj_CreateTreePool();
  tvObj_BuildTypeLists();
  // The class has 8 bytes, two words, while the source's own block has 66. This gap is what the
  // test is about.
  static constexpr int32_t kClassBytes[] = {8};
  tvObj_SetClassSizes(kClassBytes, 1);
  int32_t instance = tvObj_CloneInstance(1, 0);
  // Object 1 is the last one loaded, so an instance has to get a higher id.
  ASSERT_GT(instance, 1);
  EXPECT_EQ(tvHandler_StateWords(instance), 2u);
  EXPECT_NE(tvTpl_WordsOfInstance(instance, 2), nullptr);
  // 29 words would fit in the source's block but not in the instance's two, so the caller gets
  // nullptr and not a pointer it would read past.
  EXPECT_EQ(tvTpl_WordsOfInstance(instance, 29), nullptr);
  // The instances go first, while the class sizes and the state table they were made with are
  // still in place; then those globals are cleared for the tests that follow.
  tvObj_FreeAllInstances();
  tvObj_SetClassSizes(nullptr, 0);
  tvGui_SetStateTable(nullptr);
  tvHandler_RemoveTables();
}

// A copy group: a push-button unit at three bases, with a row item whose part ids are
// relative defaults.
constexpr TplButton kUnitButton{2436, 2449};
// The entries are word, relative flag and value. In the unit at 30010, word 0 is -1 as written,
// word 1 is 30011 and word 2 is 30013.
constexpr TplDefault kRowItem[] = {{0, false, -1}, {1, true, 1}, {2, true, 3}};
constexpr TplValue kSegmentBar{TplValueKind::kSegmentBar};
// These count from the bar's own id, base + 5, and not from the unit's base: 6 and 9 give base +
// 11 and base + 14, as checked below.
constexpr TplDefault kSegmentParts[] = {{12, true, 6}, {24, true, 9}};
constexpr TplRow kUnitRows[] = {
    {0, TplKind::kPlain, nullptr, 3, kRowItem, 3},
    {1, TplKind::kButton, &kUnitButton, 66},
    {2, TplKind::kPress, &kSpring, 4},
    {3, TplKind::kPress, &kFace, 11},
    {4, TplKind::kElement, &kFramed, 3},
    {5, TplKind::kValue, &kSegmentBar, 26, kSegmentParts, 2},
};
// First base, step and number of copies: units at 30000, 30010 and 30020. Six rows in three units
// make the 18 declarations expected.
constexpr TplTable kUnits{"units", {30000, 10, 3}, kUnitRows, 6};

TEST(TemplateTables, ACopyGroupInstallsAndAResetRestoresItsDefaults) {
  testkit::InitEngineServices();
  std::vector<HandlerDecl> decls;
  ASSERT_TRUE(tvTpl_BuildDecls(kUnits, decls));
  ASSERT_EQ(decls.size(), 18u);
  tvHandler_SetCatalogue(decls.data(), static_cast<int32_t>(decls.size()));
  tvHandler_InstallTables();
  tvGlobals_SetDefaults();
  int32_t* rowBlocks[3];
  for (int k = 0; k < 3; ++k) {
    int32_t base = 30000 + 10 * k;
    EXPECT_EQ(tvHandlerTable->slots[base + 1].fn, &tvTpl_Button);
    EXPECT_EQ(tvHandlerTable->slots[base + 4].params, &kFramed);
    // A plain row installs no function, but its state block exists and gets its defaults.
    EXPECT_EQ(tvHandlerTable->slots[base].fn, nullptr);
    rowBlocks[k] = tvStateTable->blocks[base];
    EXPECT_EQ(rowBlocks[k][0], -1);
    EXPECT_EQ(rowBlocks[k][1], base + 1);
    EXPECT_EQ(rowBlocks[k][2], base + 3);
    // A button starts marked as changed with word 2 at 0, while elements and springs start with
    // word 2 at 1.
    EXPECT_EQ(tvStateTable->blocks[base + 1][kBtnChanged], 1);
    EXPECT_EQ(tvStateTable->blocks[base + 1][2], 0);
    EXPECT_EQ(tvStateTable->blocks[base + 4][2], 1);
    EXPECT_EQ(tvStateTable->blocks[base + 2][2], 1);
    const int32_t* bar = tvStateTable->blocks[base + 5];
    for (int w : {3, 5, 7, 9}) EXPECT_EQ(F32(bar, w), -1.0f) << w;
    EXPECT_EQ(bar[25], 1);
    EXPECT_EQ(bar[12], base + 11);
    EXPECT_EQ(bar[24], base + 14);
  }
  // Changes a word in the second unit and one in the third (30024 is the framed element at base +
  // 4). The next reset must restore both in the same blocks, as the saved pointer is read again.
  rowBlocks[1][0] = 7;
  tvStateTable->blocks[30024][2] = 0;
  tvGlobals_SetDefaults();
  EXPECT_EQ(rowBlocks[1][0], -1);
  EXPECT_EQ(tvStateTable->blocks[30024][2], 1);
  tvHandler_RemoveTables();
}

TEST(TemplateTables, RefusesBadTablesWithOneLine) {
  testkit::InitEngineServices();
  // An explicit list of bases in place of a step. Row 5 lands on 105, 205 and 105 again, which is
  // the repeat to be refused.
  static constexpr int32_t kBases[] = {100, 200, 100};
  static constexpr TplRow kTooSmall[] = {{5, TplKind::kTween, &kSlide, 15}};
  static constexpr TplRow kOne[] = {{5, TplKind::kElement, &kFramed, 3}};
  // The defaults write words 5 and 6, but the block ends after word 2.
  static constexpr TplRow kBadDefault[] = {{5, TplKind::kElement, &kFramed, 3, kBarParts, 2}};
  // Gated by an ancestor it does not look up itself, and a fade told its row: both keep a word past the usual block.
  static constexpr TplElement kGatedOnly{{}, {TplFit::kRect, {TplRef::kParent}, 0, 0, 0, 0, TplHeight::kFixed, TplGate::kAncestor}};
  static constexpr TplTween kRowFade{TplTweenKind::kFadePressed, TplTweenSource::kRow};
  static constexpr TplRow kGateTooSmall[] = {{5, TplKind::kElement, &kGatedOnly, 3}};
  static constexpr TplRow kRowFadeTooSmall[] = {{5, TplKind::kTween, &kRowFade, 15}};
  // In the second case the first two copies fit and only the third, at kHandlerSlots + 5, falls
  // outside, so every copy has to be checked. The stride case would overflow a 32-bit sum at its
  // second copy and must be refused, not wrapped round to a usable id.
  struct Case {
    const char* name;
    TplTable table;
    const char* line;
  } cases[] = {
      {"id twice by base", {"a", {0, 0, 0, kBases, 3}, kOne, 1}, "id 105 twice"},
      {"outside the slots", {"b", {kHandlerSlots - 20, 10, 3}, kOne, 1}, "outside the slots"},
      {"negative", {"c", {-100, 0, 1}, kOne, 1}, "outside the slots"},
      {"negative count", {"c2", {100, 10, -1}, kOne, 1}, "bad group or row count"},
      {"stride past the int range", {"c3", {1, INT32_MAX, 2}, kOne, 1}, "outside the slots"},
      {"block too small", {"d", {}, kTooSmall, 1}, "needs 16"},
      {"ancestor gate in a 3-word block", {"d2", {}, kGateTooSmall, 1}, "needs 4"},
      {"row-sourced fade in a 15-word block", {"d3", {}, kRowFadeTooSmall, 1}, "needs 17"},
      {"default outside the block", {"e", {}, kBadDefault, 1}, "default outside its 3-word block"},
      {"already declared", {"f", {}, kOne, 1}, "id 5 twice"},
  };
  for (const Case& c : cases) {
    std::vector<HandlerDecl> out;
    // This case starts with id 5 already in the list, so the repeat is between two tables and not
    // within one.
    if (std::string(c.name) == "already declared") out.push_back({5, nullptr});
    size_t before = out.size();
    testkit::LogCapture log;
    EXPECT_FALSE(tvTpl_BuildDecls(c.table, out)) << c.name;
    // A refused table must add nothing, so a caller's list is not left with half of a table in it.
    EXPECT_EQ(out.size(), before) << c.name;
    EXPECT_TRUE(log.Contains(c.line)) << c.name;
    EXPECT_EQ(log.Lines().size(), 1u) << c.name;
  }
}

TEST(TemplateNames, EveryCitedNameResolves) {
  // Family, name and variant as the blocks cite them.
  struct Cite {
    int32_t family;
    const char* name;
    const char* variant;
  };
  // The same name can appear in several families and need not mean the same template in each, so
  // the family is part of the key. An empty variant asks for the plain form.
  const Cite cites[] = {
      {151, "EmptyElement", ""}, {151, "ButtonElement", ""}, {151, "PressSpring", "disabled tint"},
      {151, "ButtonFace", ""}, {151, "FramedElement", ""}, {151, "FittedElement", ""}, {151, "StyledText", ""},
      {151, "StyledImage", ""}, {151, "LinkedImage", "fitted"}, {151, "ShowHideTween", "slide"},
      {151, "FadeTween", "form A"}, {151, "FadeTween", "form B"}, {151, "CountedElement", ""},
      {151, "PanZoomView", "x"}, {151, "PanZoomView", "y"},
      {152, "FittedText", ""}, {152, "FittedClip", ""}, {152, "StretchedFrame", "owner"},
      {152, "StretchedFrame", "reference"}, {152, "ButtonFace", "glow"}, {152, "OwnerWordVisibility", "inverse"},
      {152, "ShowHideTween", "scale"}, {152, "ShowHideTween", "slide row"}, {152, "ShowHideTween", "slide reference"},
      {152, "ThreePartBar", ""}, {152, "ToggleSlideButton", ""}, {152, "StateColourText", "A"},
      {152, "StateColourText", "B"}, {152, "CyclePulse", "scroll"}, {152, "CyclePulse", "sweep"},
      {152, "CyclePulse", "home clock"}, {152, "PanZoomView", "horizontal"},
      {171, "OwnerVisible", "set"}, {171, "OwnerVisible", "clear"}, {171, "AncestorGate", ""},
      {171, "ChildSizer", ""}, {171, "GrowButton", ""}, {171, "PressSpring", "dimming"}, {171, "ShowHideTween", ""},
      {171, "FadeTween", ""}, {171, "SelectHighlight", ""}, {171, "ProgressFill", ""}, {171, "RandomBursts", ""},
      {171, "KineticScroller", "horizontal initialise only"}, {171, "KineticScroller", "vertical initialise only"},
      {191, "BounceButton", ""}, {191, "SelectionShow", ""}, {191, "SelectionHide", ""}, {191, "TabLabel", "scaled"},
      {191, "PulseFrame", ""}, {191, "ButtonFaceGlow", ""}, {191, "ImageStyleOnly", ""}, {191, "CentredBadge", ""},
      {191, "SpringSlideY", ""}, {191, "LoopSlideY", ""}, {191, "CentreOnParentY", ""}, {191, "CountCreated", ""},
      {191, "KineticScroller", ""}, {191, "LinkedImage", "ancestor image"}, {191, "FittedElement", "progress gate"},
      {201, "ShowHideTween", "variant A"}, {201, "ShowHideTween", "variant B"}, {201, "SelectedShow", "inverse"},
      {201, "Spinner", ""}, {201, "ShineSweep", ""}, {201, "CentreFollower", "next sibling"},
      {201, "ThirdChildSizer", ""}, {201, "FittedElement", "ancestor gate"},
      {221, "FittedElement", "clip"}, {221, "FittedElement", "new or shown"}, {221, "PressSpring", "y"},
      {221, "ImageStyle", ""},
      {221, "BadgeSizeElement", ""}, {221, "HeaderStack", "plain"}, {221, "SwitchKnobElement", ""},
      {221, "KnobFollowerElement", ""}, {221, "GrowingTabButton", ""}, {221, "SelectedOnlyElement", ""},
      {221, "UnselectedOnlyElement", ""}, {221, "SelectionColouredText", ""}, {221, "DimmedPressSpring", ""},
      {221, "SegmentBarElement", ""}, {221, "CentredColumn", ""}, {221, "GapOffsetElement", ""},
      {221, "PressShadow", ""}, {221, "FixedHeightFrame", ""}, {221, "KineticScroller", ""},
      {231, "PressSpring", "lift"}, {231, "FramedElement", "by selection"}, {231, "SegmentBar", ""},
      {231, "KeyboardPanel", ""}, {231, "TwoRowColumn", ""}, {231, "HalfScreenY", ""},
      {231, "ShowWhenSelected", "not"}, {231, "SwitchKnob", ""}, {231, "FollowX", ""}, {231, "TwoChildRow", ""},
  };
  for (const Cite& c : cites) {
    const TplName* n = tvTpl_FindName(c.family, c.name, c.variant);
    // An assertion that ends the test, since the next line reads through the pointer.
    ASSERT_NE(n, nullptr) << c.family << " " << c.name << " / " << c.variant;
    EXPECT_NE(tvTpl_Function(n->kind, nullptr), nullptr) << c.name;
  }
  // The same name, two templates: the growing button in one family, the slide in another.
  EXPECT_EQ(tvTpl_FindName(201, "ShowHideTween", "")->kind, TplKind::kButton);
  EXPECT_EQ(tvTpl_FindName(171, "ShowHideTween", "")->kind, TplKind::kTween);
  // An unknown name gives nullptr and is not matched to a similar one.
  EXPECT_EQ(tvTpl_FindName(171, "NoSuchTemplate", ""), nullptr);
}

}  // namespace
