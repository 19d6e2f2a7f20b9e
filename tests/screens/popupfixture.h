#pragma once
// A small state tree for the pop-up layer's tests: 1 -> 1001 -> 1112 (a stand-in screen
// host over the requested screens' empty rows) and 1732 -> 1733 -> 1734 with the notices,
// the relay and the match option pop-ups, the shop's pop-up panels with stand-in pop-ups
// and the waiting spinner; 2132 (the match container) with a sub-state;
// the objects and button blocks that those states address; curves 36, 37, 39, 43 and 44
// linear. One frame is tvState_RunFrame(1001) after the step time is written into the
// root's word 1.
#include "gui/panel.h"
#include "gui/state.h"

#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/input.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/button.h"
#include "gui/objrecord.h"
#include "gui/place.h"
#include "guiwriter/guiwriter.h"
#include "game/data/matchplayer.h"
#include "net/backend/backend.h"
#include "net/backend/wallet.h"
#include "HOST/recorder.h"
#include "screens/account/account.h"
#include "screens/panels/panels.h"
#include "screens/shop/cardoffer.h"
#include "screens/shop/clubs.h"
#include "screens/shop/shoppanels.h"
#include "scripts/dialogs/dialogs.h"
#include "scripts/shop/shop.h"
#include "testkit/engineinit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <string>
#include <vector>

namespace popupfixture {
using namespace popuplayer;
using namespace matchoptions;
constexpr float kDt = 1.0f / 60.0f;
constexpr int32_t kMatchSubState = 2133;
// The shop's sliding pop-up body (a row of the shop's table, opened here on its own).
constexpr int32_t kShopSlidePanel = 1873, kShopSlideButton = 34084, kShopSlideBody = 34085;

// The purchase frame's contents beside the box (1854): ball pack, gem pack, store item.
inline constexpr int32_t kFrameItems[] = {1859, 1860, 1861};
// The shop's pop-up panels, each with a stand-in pop-up; the club details' panel stands
// under the waiting spinner, so that it covers the spinner's panel.
struct ShopPopupRow {
  int32_t panel, popup, parent, button;
};
inline constexpr ShopPopupRow kShopPopups[] = {
    {1820, 1821, kInputLock, 30555}, {1822, 1823, kInputLock, 34184}, {1844, 1845, kInputLock, 32535},
    {1848, 1849, kInputLock, 32750}, {1850, 1851, kInputLock, 32922}, {1852, 1853, kInputLock, 33099},
    {1855, 1856, kInputLock, 35408}, {1862, 1863, kInputLock, 33280}, {1864, 1865, kInputLock, 30429},
    {1866, 1867, kInputLock, 33476}, {1869, 1870, kInputLock, 0},    {1871, 1872, 1870, 33671}};
struct PfObject {
  int32_t id;
  uint8_t type;
  int32_t parent;
};
// Their objects: moved bodies, dimmed layers (a first child where the colour goes there),
// the spinner's texts and wheel.
inline constexpr PfObject kShopPopupObjects[] = {
    // The reveals' card, count bar, count and packs texts.
    {30569, kObjImage, 0}, {30572, kObjImage, 0}, {30577, kObjText, 0}, {30603, kObjText, 0}, {30615, kObjTransform, 0},
    {30430, kObjTransform, 0}, {30556, 1, 0},  {30557, kObjMaterial, 30556}, {30562, kObjTransform, 0},
    {32536, kObjTransform, 0}, {32537, kObjMaterial, 0}, {32751, kObjTransform, 0}, {32923, kObjTransform, 0},
    {33100, kObjTransform, 0}, {33101, kObjTransform, 0}, {33102, kObjImage, 0}, {33200, 1, 0},
    {33258, 1, 0}, {33267, kObjText, 0}, {33270, kObjText, 0}, {33271, kObjTransform, 0}, {33279, kObjText, 0}, {33281, kObjTransform, 0}, {33282, kObjMaterial, 33281}, {33477, kObjTransform, 0},
    {33672, kObjTransform, 0}, {33673, kObjMaterial, 0}, {34186, 1, 0}, {34187, kObjMaterial, 34186},
    {34192, kObjTransform, 0}, {34698, 1, 0}, {34699, kObjTransform, 0}, {34700, kObjMaterial, 34699},
    {34706, kObjText, 0}, {34708, kObjTransform, 0}, {34710, 1, 0}, {34717, 1, 0}, {34724, 1, 0},
    {35409, kObjTransform, 0},
    // The club overview's title, action face, status, shimmer and first two rows' value and
    // delta.
    {32544, kObjText, 0}, {32624, kObjText, 0}, {32626, kObjText, 0}, {32635, kObjText, 0}, {32666, kObjText, 0},
    {32667, kObjText, 0}, {32557, kObjImage, 0}, {32682, kObjText, 0}, {32683, kObjText, 0},
    // The club details' title, both cards' action faces and status texts.
    {33680, kObjText, 0}, {33760, kObjText, 0}, {33762, kObjText, 0}, {33846, kObjText, 0}, {33848, kObjText, 0},
    // The club upgrade's first row's delta and value, the third row's delta, its shimmer, its
    // first attribute
    // row's style elements and name, and its card's count text.
    {34193, kObjImage, 0}, {34215, kObjText, 0}, {34217, kObjText, 0}, {34249, kObjText, 0}, {34311, kObjImage, 0},
    {34312, kObjImage, 0}, {34321, kObjText, 0}, {34360, kObjText, 0}};
// Colour prototypes the pop-ups copy from: images 136, 137, 142, 143, 178-180; texts 212,
// 214, 218-227, 235.
inline constexpr PfObject kPrototypeObjects[] = {{136, kObjImage, 1}, {137, kObjImage, 1}, {142, kObjImage, 1},
                                                 {143, kObjImage, 1}, {178, kObjImage, 1}, {179, kObjImage, 1},
                                                 {180, kObjImage, 1}, {212, kObjText, 1}, {214, kObjText, 1}, {218, kObjText, 1},
                                                 {219, kObjText, 1}, {220, kObjText, 1}, {227, kObjText, 1},
                                                 {235, kObjText, 1}};

inline void PfGroup(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseCreate) tvHandler_State()[0] = kStateGroup;
  else tvState_RunChildren(id);
  tvHandler_Leave();
}
inline void PfHost(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseUpdate) tvState_RunPendingSwitch(id);
  if (HandlerPhase != kPhaseCreate) tvState_RunChildren(id);
  tvHandler_Leave();
}
inline void PfContainer(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (HandlerPhase == kPhaseCreate) tvHandler_State()[8] = kMatchSubState;
  else tvState_RunChildren(id);
  tvHandler_Leave();
}
// The purchase frame's content (1854) stand-in: when asked, it sizes the frame's panel on
// enter, as a content state does, and to 50 more on every update after that.
inline float pfContentHeight = 0.0f;
inline void PfPurchaseContent(int32_t id, const void*) {
  tvHandler_Enter(id);
  if (pfContentHeight > 0.0f && HandlerPhase == kPhaseEnter) tvPlace_SetHeight(33102, pfContentHeight);
  if (pfContentHeight > 0.0f && HandlerPhase == kPhaseUpdate) tvPlace_SetHeight(33102, pfContentHeight + 50.0f);
  tvHandler_Leave();
}
// What a test program adds before SetUp: pop-up states (id, parent; ascending, between the
// shop's sliding panel and the match container), objects and button blocks.
struct PfState {
  int32_t id, parent;
};
inline std::vector<PfState> pfExtraStates;
inline std::vector<PfObject> pfExtraObjects;
inline std::vector<int32_t> pfExtraButtons;
// Blocks for states a test program needs that its branch may not declare yet (skipped
// when declared; they take the place of the fixture's own stand-ins).
inline std::vector<HandlerDecl> pfStandIns;
// The chest screen's states (1808 under the input lock, 1809 under it with 1810-1818), for
// the chest's tests, which move the reveals 1814-1818 under 1812 (ids in depth-first order
// cannot hold them there).
inline bool pfChestStates = false;
// Texture names the definition lists (found by name; nothing loaded).
inline std::vector<std::string> pfTextures;

inline void PfHostDefaults(int32_t* w) { w[kHostRequestedPanel] = w[kHostAcceptedPanel] = -1; }

// Blocks the pop-ups read as the shop's element tables install them: the club card
// screen's close and action buttons and its second bar, the bundle offer's root.
inline constexpr int32_t kPfInstalled[] = {32546, 32628, 32670, 30429};

inline constexpr int32_t kButtons[] = {kMatchButtons, kHomeButtons, kOptionsRoot, kOptionsClose, kSoundSwitch,
                                       kLeaveButton, kLeaveRoot, kLeaveClose, kLeaveConfirm, kCurrencyRoot,
                                       kCurrencyMain, kCurrencyClose};

class PopupFixture : public ::testing::Test {
 protected:
  // The service calls sent so far (the queued batches, then the open one).
  static std::string Calls() {
    std::string all;
    for (int32_t i = 0; i < tvBackend.server.NumMessages; ++i) all += tvBackend.server.BatchQueue[i];
    return all + tvBackend.server.OpenBatch;
  }
  // The host calls recorded so far, one a line.
  static std::string Recorded() {
    std::string all;
    for (const std::string& c : host::RecordedCalls()) all += c + "\n";
    return all;
  }
  void SetUp() override {
    testkit::InitEngineServices();
    decls_ = {
        {1, nullptr, nullptr, 64},
        {1001, PfGroup, nullptr, 40},
        {kScreenHostId, PfHost, nullptr, kPanelHostWords * 4, PfHostDefaults},
        {kMatchContainer, PfContainer, nullptr, 40},
        {kMatchSubState, tvState_RunCurrentChildren, nullptr, 40},
        {kMatchScreenState, nullptr, nullptr, 32 * 4},
        {kHomeScreen, tvState_RunCurrentChildren, nullptr, 64 * 4},  // the home screen's stand-in
    };
    for (int32_t b : kButtons) decls_.push_back({b, nullptr, nullptr, kButtonStateWords * 4});
    for (int32_t b : pfExtraButtons) decls_.push_back({b, nullptr, nullptr, kButtonStateWords * 4});
    decls_.push_back({kWalletReplyId, nullptr, nullptr, sizeof(WalletReplyState)});  // the won balls' gain list
    AccountScreens_Decls(decls_);
    ShopPanels_Decls(decls_);
    ShopPopups_Decls(decls_);
    ClubCardOffer_Decls(decls_);
    FrontEndPanels_Decls(decls_);
    // Stand-ins for the shop's pop-ups not built yet, their root buttons and the coin
    // screens' refresh words.
    auto standIn = [this](HandlerDecl d) {
      for (const HandlerDecl& e : decls_)
        if (e.id == d.id) return;
      decls_.push_back(d);
    };
    // The club and box pop-ups' element tables: their buttons and card records as the game
    // declares them.
    std::vector<HandlerDecl> clubTables;
    for (std::span<const TplTable> tables :
         {ShopCardOfferTables(), ShopClubScreenTables(), ShopUpgradePopupTables(), ShopUpgradeScreenTables(),
          ShopPurchasePopupTables(), ShopWonBoxTables(), DialogBoxDetailsTables()})
      for (const TplTable& t : tables) tvTpl_BuildDecls(t, clubTables);
    for (const HandlerDecl& d : clubTables) standIn(d);
    for (const HandlerDecl& d : pfStandIns) standIn(d);  // before the fixture's own stand-ins
    {
      std::vector<HandlerDecl> installed;
      tvTpl_BuildBlocks(ShopBlocks(), installed);
      for (const HandlerDecl& d : installed)
        if (std::find(std::begin(kPfInstalled), std::end(kPfInstalled), d.id) != std::end(kPfInstalled)) standIn(d);
    }
    standIn({kShopSlideButton, nullptr, nullptr, kButtonStateWords * 4});  // the club info's root button
    standIn({1821, tvState_RunCurrentChildren, nullptr, 32 * 4});  // the card reveal's club is word 30
    for (const ShopPopupRow& r : kShopPopups) {
      standIn({r.popup, tvState_RunCurrentChildren, nullptr, 16 * 4});
      if (r.button > 0) standIn({r.button, nullptr, nullptr, kButtonStateWords * 4});
    }
    standIn({1854, PfPurchaseContent, nullptr, 16 * 4});  // word 12: the box information's row to open
    for (int32_t item : kFrameItems) standIn({item, tvState_RunCurrentChildren, nullptr, 16 * 4});
    standIn({1540, nullptr, nullptr, 8 * 4});  // the purchase state's record
    for (int32_t refresh : {1361, 1369}) standIn({refresh, nullptr, nullptr, 16 * 4});
    standIn({kInlineIconsId, nullptr, nullptr, 8 * 8});  // the inline icon texts
    standIn({1544, nullptr, nullptr, 16 * 4});  // the store list's refresh word
    standIn({1534, tvState_RunCurrentChildren, nullptr, 32 * 4});  // the store's input words
    standIn({kClubsScreenId, tvState_RunCurrentChildren, nullptr, clubs::kWords * 4});  // words the club pop-ups set
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvState_Reset();
    tvBackend_Reset();
    ASSERT_TRUE(testkit::LoadGui(Build().Build()));
    // The purchase frame's item contents come after 1855's subtree in id order.
    for (int32_t item : kFrameItems) tvState_AttachToParent(item, 1853);
    tvTouch.began = 0;
    tvState_Start(1001);
  }
  void TearDown() override {
    tvTouch.began = 0;
    pfContentHeight = 0.0f;
    tvGui_Unload();
  }

  static guiwriter::Definition Build() {
    guiwriter::Definition d;
    d.Add(1, -1);
    auto fill = [&d](int32_t id, int32_t parent) {
      while (d.Count() < id) d.Add(1, parent);
    };
    auto state = [&](int32_t id, int32_t parent) {
      fill(id, parent);
      d.Add(7, parent);
      d.SetScriptClass(id, 1);
    };
    d.Add(1, 0);  // the root script: word 1 of its block is the step time
    fill(36, 1);
    d.Add(13, 1);
    d.SetSampledCurve(36, {0.0f, 1.0f});
    d.Add(13, 1);  // 37, the quick panels' curve
    d.SetSampledCurve(37, {0.0f, 1.0f});
    fill(39, 1);
    d.Add(13, 1);  // 39 and 44, the club bars' curves
    d.SetSampledCurve(39, {0.0f, 1.0f});
    fill(43, 1);
    d.Add(13, 1);
    d.SetSampledCurve(43, {0.0f, 1.0f});
    d.Add(13, 1);
    d.SetSampledCurve(44, {0.0f, 1.0f});
    for (const PfObject& o : kPrototypeObjects) {
      fill(o.id, 1);
      d.Add(o.type, o.parent);
    }
    state(1001, 1);
    state(kScreenHostId, 1001);
    state(kHomeScreen, kScreenHostId);
    state(kShopScreen, kScreenHostId);
    state(kHost, 1001);
    state(kDim, kHost);
    state(kInputLock, kDim);
    state(kRelay, kInputLock);
    state(kMatchNoticePanel, kInputLock);
    state(kMatchNotice, kMatchNoticePanel);
    state(kStateNoticePanel, kInputLock);
    state(kStateNotice, kStateNoticePanel);
    state(kOptionsPanel, kInputLock);
    state(kOptions, kOptionsPanel);
    state(kLeavePanel, kOptions);
    state(kLeave, kLeavePanel);
    state(kCurrencyPanel, kInputLock);
    state(kCurrency, kCurrencyPanel);
    if (pfChestStates) {
      state(1808, kInputLock);
      state(1809, 1808);
      for (int32_t id = 1810; id <= 1818; ++id) state(id, 1809);
    }
    state(1819, kInputLock);  // the won balls' reveal, without a panel of its own here
    for (const ShopPopupRow& r : kShopPopups) {
      state(r.panel, r.parent);
      state(r.popup, r.panel);
      if (r.popup == 1853) state(1854, 1853);
      if (r.popup == 1856) for (int32_t item : kFrameItems) state(item, kInputLock);  // moved under 1853 below
    }
    state(kShopSlidePanel, kInputLock);
    for (const PfState& s : pfExtraStates) state(s.id, s.parent);
    state(kMatchContainer, 1001);
    state(kMatchSubState, kMatchContainer);
    std::vector<PfObject> objects = {
        {kDimImage, kObjImage, 0},         {kNoticeA, 1, 0},          {kOptionsRoot, 1, 0},
        {kOptionsBody, kObjMaterial, 0},   {kLeaveRoot, 1, 0},        {kLeaveBody, kObjMaterial, 0},
        {kStakeLabel, kObjText, 0},        {kStakeCoins, kObjText, 0}, {kStakeTrophies, kObjText, 0},
        {kLeaveText, kObjText, 0},         {kCurrencyRoot, 1, 0},     {kCurrencyBody, kObjMaterial, 0},
        {kShopSlideBody, kObjTransform, 0}};
    objects.insert(objects.end(), std::begin(kShopPopupObjects), std::end(kShopPopupObjects));
    objects.insert(objects.end(), pfExtraObjects.begin(), pfExtraObjects.end());
    std::sort(objects.begin(), objects.end(), [](const PfObject& a, const PfObject& b) { return a.id < b.id; });
    for (const PfObject& o : objects) {
      fill(o.id, 0);
      d.Add(o.type, o.parent);
    }
    fill(objects.back().id + 1, 0);
    for (const std::string& t : pfTextures) d.AddTexture(t);
    return d;
  }

  void Step(int32_t frames = 1) {
    for (int32_t i = 0; i < frames; ++i) {
      tvHandler_StateById(1)[1] = std::bit_cast<int32_t>(kDt);
      tvState_RunFrame(1001);
      tvTouch.began = 0;
      for (int32_t b : kButtons) Word(b, kBtnClicked) = 0;
      for (int32_t b : pfExtraButtons) Word(b, kBtnClicked) = 0;
    }
  }
  static int32_t& Word(int32_t id, int32_t word) { return tvHandler_StateById(id)[word]; }
  void RequestPopup(int32_t popup, int32_t frames) {
    Word(kHost, kHostRequestedPanel) = popup;
    Step(frames);
  }
  void Click(int32_t button, int32_t frames) {
    Word(button, kBtnClicked) = 1;
    Step(frames);
  }
  void Tap(int32_t frames) {
    tvTouch.began = 1.0f;
    Step(frames);
  }
  static int32_t Current(int32_t id) { return tvState_Record(id)->current; }
  static bool Active(int32_t id) { return tvState_Record(id)->active != 0; }

  std::vector<HandlerDecl> decls_;
};
}  // namespace popupfixture
