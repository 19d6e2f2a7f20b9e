#pragma once
// The clan welcome reveal (2110) and its exit (2111) on a small tree of their own: the
// overlay 2092 over both, a screen host 1114 with the members screen 1683, the clan screen
// panel's block 1678, the reveal's objects (the rays: G0 > D0 > U0, V0; G1 > D1 > U1, V1;
// G2 bare; G3 > D3 > U3 without V) and its curves, all linear (curve at p = p), so that a
// step's values at a time can be worked by hand. For the tests, the benchmark and the
// fuzz target: one rig at a time.
#include "engine/doc.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/clantables.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/state.h"
#include "guiwriter/guiwriter.h"
#include "screens/clan/clanscreens.h"
#include "testkit/engineinit.h"

#include <bit>
#include <string>
#include <vector>

namespace revealfix {
namespace cs = clanscreens;

constexpr float kDt = 1.0f / 60.0f;
constexpr int32_t kHost = 1114, kMembers = 1683, kClanScreenPanel = 1678, kPanelTweenStateWord = 12;
constexpr int32_t kTimeWord = 10;
constexpr int32_t kCurves[] = {36, 39, 42, 43, 44, 45, 67, 68};
constexpr int32_t kBgStroke = 37546, kBgElement = 37550, kFgStroke = 37547, kFgElement = 37553, kFgDetail = 37554;
constexpr int32_t kTitle = 37556, kSubtitle = 37558, kName = 37560, kHalfA = 37548, kHalfB = 37551, kGroup = 37543;
constexpr int32_t kSpin = 37504, kStar = 37561, kStarImage = 37562, kFlare = 37559, kRevealLayer = 37542;
constexpr int32_t kPopB = 37557;
constexpr int32_t kRays = 37508, kG0 = 37509, kD0 = 37510, kU0 = 37511, kV0 = 37512, kG1 = 37513, kD1 = 37514,
                  kU1 = 37515, kG2 = 37517, kG3 = 37518, kD3 = 37519, kU3 = 37520;

struct ObjRow {
  int32_t id;
  uint8_t type;
  int32_t parent;
};
inline constexpr ObjRow kObjects[] = {
    {37464, kObjMaterial, 0}, {37503, kObjMesh, 0},  {kSpin, kObjTransform, 0}, {37505, kObjMesh, 0},
    {37507, kObjEmitter, 0},  {kRays, kObjTransform, 0},
    {kG0, kObjTransform, kRays}, {kD0, kObjTransform, kG0}, {kU0, kObjImage, kD0}, {kV0, kObjImage, kD0},
    {kG1, kObjTransform, kRays}, {kD1, kObjTransform, kG1}, {kU1, kObjImage, kD1}, {37516, kObjImage, kD1},
    {kG2, kObjTransform, kRays}, {kG3, kObjTransform, kRays}, {kD3, kObjTransform, kG3}, {kU3, kObjImage, kD3},
    {kRevealLayer, kObjMaterial, 0}, {kGroup, kObjTransform, 0}, {37544, kObjTransform, 0}, {37545, kObjMesh, 0},
    {kBgStroke, kObjImage, 0}, {kFgStroke, kObjImage, 0}, {kHalfA, kObjTransform, 0}, {37549, kObjMaterial, 0},
    {kBgElement, kObjImage, 0}, {kHalfB, kObjTransform, 0}, {37552, kObjMaterial, 0}, {kFgElement, kObjImage, 0},
    {kFgDetail, kObjImage, 0}, {37555, kObjTransform, 0}, {kTitle, kObjText, 0}, {kPopB, kObjTransform, 0},
    {kSubtitle, kObjText, 0}, {kFlare, kObjTransform, 0}, {kName, kObjText, 0}, {kStar, kObjTransform, 0},
    {kStarImage, kObjImage, 0}, {37563, kObjTransform, 0}, {37564, kObjImage, 0},
};

// Icons 1 and 3 name their textures, icon 2 none (the fallbacks).
inline constexpr const char* kIcons = R"({"ClanIcons": [
  {"id": 1, "Stroke": "tex/bgs1.tga", "Element": "tex/bg1.tga", "Detail": "tex/fgd1.tga", "ColourSwatch": "FF2040C0"},
  {"id": 2, "Stroke": "", "Element": "", "Detail": "", "ColourSwatch": "80FF8000"},
  {"id": 3, "Stroke": "tex/fgs3.tga", "Element": "tex/fg3.tga", "Detail": "tex/fgd3.tga", "ColourSwatch": "FF00C060"}
]})";

inline void Group(int32_t id, const void*) {
  HandlerScope scope(id);
  if (HandlerPhase == kPhaseCreate) tvHandler_State()[0] = kStateGroup;
  else tvState_RunChildren(id);
}

inline guiwriter::Definition Build() {
  guiwriter::Definition d;
  d.Add(1, -1);
  d.Add(1, 0);  // the root script: word 1 of its block is the step time
  auto fill = [&d](int32_t id, int32_t parent) {
    while (d.Count() < id) d.Add(1, parent);
  };
  for (int32_t c : kCurves) {
    fill(c, 1);
    d.Add(13, 1);
    d.SetSampledCurve(c, {0.0f, 1.0f});
  }
  auto state = [&](int32_t id, int32_t parent) {
    fill(id, parent);
    d.Add(7, parent);
    d.SetScriptClass(id, 1);
  };
  state(1001, 1);
  state(kHost, 1001);
  fill(kClanScreenPanel, kHost);
  d.Add(1, kHost);
  state(kMembers, kHost);
  state(cs::kClanOverlay, 1001);
  state(cs::kWelcomeReveal, cs::kClanOverlay);
  state(cs::kRevealExit, cs::kClanOverlay);
  for (const ObjRow& o : kObjects) {
    fill(o.id, 0);
    d.Add(o.type, o.parent);
  }
  d.Add(1, 0);
  return d;
}

// The catalogue, the GUI and the state tree started; texts 2460, 2462, 2463.
struct Rig {
  std::vector<HandlerDecl> decls;
  std::vector<std::string> texts;
  std::vector<const char*> textPtrs;

  bool Start() {
    testkit::InitEngineServices();
    decls = {{1, nullptr, nullptr, 64},
             {1001, Group, nullptr, 40},
             {kHost, tvState_RunCurrentChildren, nullptr, 64},
             {kMembers, tvState_RunCurrentChildren, nullptr, 64},
             {kClanScreenPanel, nullptr, nullptr, 44 * 4},
             {cs::kClanOverlay, tvState_RunCurrentChildren, nullptr, 64}};
    ClanReveal_Decls(decls);
    tvHandler_SetCatalogue(decls.data(), static_cast<int32_t>(decls.size()));
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvState_Reset();
    if (!testkit::LoadGui(Build().Build())) return false;
    tvState_Start(1001);
    texts.assign(3000, "");
    texts[2460] = "Welcome";
    texts[2462] = "You lead";
    texts[2463] = "You joined";
    textPtrs.clear();
    for (const std::string& t : texts) textPtrs.push_back(t.c_str());
    tvLocalizedTexts = {textPtrs.data(), static_cast<int32_t>(textPtrs.size())};
    return true;
  }
  void Stop() {
    tvLocalizedTexts = {nullptr, 0};
    ClearUserClanInfo();
    tvClanTables_Reset();
    tvGui_Unload();
  }
  // The ClanIcons rows of a document; false when it does not load.
  static bool LoadIcons(const char* doc) {
    tvClanTables_Reset();
    if (tvDoc_LoadText(0, doc) != 1) return false;
    LoadClanTables();
    tvDoc_Close(0);
    return true;
  }
  static void Look(int32_t bg, int32_t fg, int32_t bgc, int32_t fgc, int32_t style) {
    tvUserClan.bg = bg, tvUserClan.fg = fg, tvUserClan.bgc = bgc, tvUserClan.fgc = fgc, tvUserClan.st = style;
  }
  static void Frame(int32_t n = 1) {
    for (int32_t i = 0; i < n; ++i) {
      tvHandler_StateById(1)[1] = std::bit_cast<int32_t>(kDt);
      tvState_RunFrame(1001);
    }
  }
  // The reveal asked for as the founding does (from the overlay), entered in one frame.
  static bool Open() {
    tvState_RequestSwitch(cs::kClanOverlay, cs::kWelcomeReveal);
    Frame();
    return Active(cs::kWelcomeReveal);
  }
  static void Close() {
    tvState_RequestSwitch(cs::kClanOverlay, 0);
    Frame();
  }
  // One update of the reveal at the time given.
  static void At(float time) {
    tvHandler_StateById(cs::kWelcomeReveal)[kTimeWord] = std::bit_cast<int32_t>(time);
    Frame();
  }
  static bool Active(int32_t id) { return tvState_Record(id) && tvState_Record(id)->active != 0; }
};

}  // namespace revealfix
