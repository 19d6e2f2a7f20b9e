// The clan badge composer on the pop-up layer: the clamp on enter, Apply blocked until
// something changed, close discarding, Apply writing into the running opener, re-tinting
// after a new colour, recycled cells under a scroll, and the style previews against the
// badge drawing itself.
#include "../popupfixture.h"

#include "datawriter/datawriter.h"
#include "engine/doc.h"
#include "game/data/clanbadge.h"
#include "game/data/clantables.h"
#include "game/data/matchplayer.h"
#include "gui/appear.h"
#include "gui/check.h"
#include "gui/gametext.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "gui/style.h"
#include "screens/clan/clanforms.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/composer.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace popupfixture;
namespace cs = clanscreens;
namespace cc = clancomposer;

constexpr int32_t kCreateForm = 10 + static_cast<int32_t>(sizeof(NewClanForm) / 4);
constexpr int32_t kSettingsForm = 10 + static_cast<int32_t>(sizeof(ClanSettingsForm) / 4);
// A badge drawn by ShowClanBadge itself, its parts built in place as on the style cells.
constexpr int32_t kReference = 36020;
constexpr float kFrameWidth = 1000, kFrameHeight = 240;

// Finds a list by its id. An unknown id yields the first list instead of failing, so a mistyped id
// shows up only through wrong rows.
const cc::ListSpec& Spec(int32_t id) {
  for (const cc::ListSpec& s : cc::kLists)
    if (s.id == id) return s;
  return cc::kLists[0];
}
int32_t Row(const cc::ListSpec& s, int32_t r) { return s.firstRow + r * s.parts->stride; }

// A badge's parts under holder (root, glow, two outlines, two colour holders with their
// elements, detail), as ShowClanBadge finds them.
void AddBadge(int32_t holder) {
  // The ids must run on without gaps: part k of a badge is holder + 1 + k, which the preview test
  // uses to compare two badges part by part. The elements hang from the colour holders, root + 5
  // under root + 4 and root + 7 under root + 6.
  const int32_t root = holder + 1;
  pfExtraObjects.insert(pfExtraObjects.end(), {{root, kObjNode, holder},
                                               {root + 1, kObjImage, root},
                                               {root + 2, kObjImage, root},
                                               {root + 3, kObjImage, root},
                                               {root + 4, kObjMaterial, root},
                                               {root + 5, kObjImage, root + 4},
                                               {root + 6, kObjMaterial, root},
                                               {root + 7, kObjImage, root + 6},
                                               {root + 8, kObjImage, root}});
}

void Configure() {
  pfExtraStates = {{cs::kComposerPanel, kInputLock},
                   {cs::kBadgeComposer, cs::kComposerPanel},
                   {cs::kClanSettingsPanel, kInputLock},
                   {cs::kClanSettings, cs::kClanSettingsPanel}};
  pfExtraObjects = {{cc::kRoot, kObjNode, 0}, {cc::kBody, kObjTransform, cc::kRoot}, {cc::kBody + 1, kObjMaterial, cc::kBody}};
  for (int32_t t : {cc::kTitle, cc::kForegroundTitle, cc::kBackgroundTitle, cc::kStyleTitle, cc::kApplyLabel})
    pfExtraObjects.push_back({t, kObjText, 0});
  for (int32_t b : {cc::kClose, cc::kApply}) pfExtraObjects.push_back({b, kObjTouch, 0});
  for (const cc::ListSpec& s : cc::kLists) {
    pfExtraObjects.insert(pfExtraObjects.end(),
                          {{s.frame, kObjImage, 0}, {s.panView, kObjNode, 0}, {s.group, kObjTransform, s.panView}});
    // Each cell is a node, then a transform that carries its x, then the touch button, on
    // consecutive ids. The scroll test steps back one id from the button to read the position.
    for (int32_t r = 0; r < s.rows; ++r) {
      const int32_t row = Row(s, r);
      pfExtraObjects.push_back({row, kObjNode, s.group});
      pfExtraObjects.push_back({row + 1, kObjTransform, row});
      pfExtraObjects.push_back({row + 2, kObjTouch, row + 1});
      // Component type 0 is the style list, whose cells hold a whole badge: with the button at row
      // + 2 as holder, the badge root is row + 3. Other cells hold two images and a tint holder.
      if (s.componentType == 0) {
        AddBadge(row + 2);
      } else {
        pfExtraObjects.insert(pfExtraObjects.end(),
                              {{row + 3, kObjImage, row + 2}, {row + 4, kObjMaterial, row + 2}, {row + 5, kObjImage, row + 4}});
      }
    }
  }
  pfExtraObjects.push_back({kReference, kObjNode, 0});
  AddBadge(kReference);
  ClanBadgeComposer_Decls(pfStandIns);
  pfStandIns.push_back({cs::kCreateClan, nullptr, nullptr, kCreateForm * 4});
  pfStandIns.push_back({cs::kClanSettingsPanel, tvState_RunCurrentChildren, nullptr, 16 * 4});
  pfStandIns.push_back({cs::kClanSettings, tvState_RunCurrentChildren, nullptr, kSettingsForm * 4});
  pfTextures.clear();
  // Registers the names the sample icons use, skipping empty ones, and then the twenty that only
  // the scrolling test's own icon table refers to.
  for (const datawriter::clanfix::ClanIconFix& i : datawriter::clanfix::kClanIcons)
    for (const char* t : {i.element, i.stroke, i.detail})
      if (*t) pfTextures.push_back(t);
  for (int32_t n = 1; n <= 20; ++n) pfTextures.push_back("tex/fg" + std::to_string(n) + ".png");
}

class ClanComposer : public PopupFixture {
 protected:
  void SetUp() override {
    // The lists are filled before the base set-up and emptied only after the base tear-down, so
    // they hold for the fixture's whole life.
    Configure();
    PopupFixture::SetUp();
    const std::string main = datawriter::ClanMainFile();
    // The tables are read out of document slot 0, which is closed again at once; the scrolling
    // test goes through the same three steps to put its own icons in place.
    ASSERT_TRUE(tvDoc_LoadText(0, main.c_str()));
    LoadClanTables();
    tvDoc_Close(0);
    ASSERT_EQ(ClanIconRowCount(), datawriter::clanfix::kClanIconRows);
    for (const cc::ListSpec& s : cc::kLists) {
      // The scrolling test derives the list's end position from this same width, so the frames and
      // kFrameWidth must stay in agreement.
      tvPlace_SetWidth(s.frame, kFrameWidth);
      tvPlace_SetHeight(s.frame, kFrameHeight);
    }
  }
  void TearDown() override {
    tvClanTables_Reset();
    PopupFixture::TearDown();
    pfExtraStates.clear();
    pfExtraObjects.clear();
    pfStandIns.clear();
    pfTextures.clear();
  }
  // The step clears the clicked words of the fixture's buttons only.
  void Press(int32_t button, int32_t frames = 1) {
    // The click lasts exactly one step. frames counts that step too, so 40 means one step with the
    // click and 39 without, and it must be at least 1.
    Word(button, kBtnClicked) = 1;
    Step(1);
    Word(button, kBtnClicked) = 0;
    Step(frames - 1);
  }
  // A reference into the composer's own block, so tests both preset and read its words through it.
  static int32_t& C(int32_t word) { return Word(cs::kBadgeComposer, word); }
  // Opens the composer over the create screen (its record says it is in its update pass)
  // with the form's look copied in, as the screen does.
  void OpenOverCreate(std::initializer_list<int32_t> look) {
    NewClanForm* f = NewClanFormBlock();
    ASSERT_NE(f, nullptr);
    const int32_t* v = look.begin();
    // The look is always foreground, background, foreground colour, background colour, style, and
    // it must have all five values because they are read by index.
    f->foreground = v[0], f->background = v[1], f->foregroundColour = v[2], f->backgroundColour = v[3], f->stroke = v[4];
    tvState_Record(cs::kCreateClan)->active = kPhaseUpdate;
    Open(look);
  }
  void Open(std::initializer_list<int32_t> look) {
    int32_t word = cc::kForeground;
    // The five words lie one after another from kForeground, in the order of the look. They are
    // written before the pop-up is requested because entering clamps whatever it finds there.
    for (int32_t v : look) C(word++) = v;
    RequestPopup(cs::kBadgeComposer, 40);
    ASSERT_TRUE(Active(cs::kBadgeComposer));
  }
  // The row showing a position, 0 when none.
  static int32_t RowShowing(const cc::ListSpec& s, int32_t position) {
    // A matching position word is not enough: a hidden row may hold the same number, 0 for
    // instance, so the row must be visible as well.
    for (int32_t r = 0; r < s.rows; ++r)
      if (Word(Row(s, r), cc::kRowPosition) == position && tvObj_IsVisible(Row(s, r)) != 0.0f) return Row(s, r);
    return 0;
  }
  // Takes a place in the list's order, not an icon number, and only a position that a visible row
  // shows at the moment. The second step lets a rebuild caused by the click happen before the
  // caller looks.
  void PickPosition(int32_t list, int32_t position) {
    const int32_t row = RowShowing(Spec(list), position);
    ASSERT_NE(row, 0) << "list " << list << " position " << position;
    Press(Word(row, cc::kRowButton), 2);
  }
  static bool ApplyBlocked() { return Word(cc::kApply, kBtnDisabled) == 1 && Word(cc::kApply, kBtnBlocked) == 1; }
  // Layer 0 of a layered object as 0xAARRGGBB.
  static uint32_t LayerColour(int32_t id) {
    // The floats lie as red, green, blue, alpha, while the result has alpha on top. For FF102030
    // the red float is 16/255, which gives 16 again and lands at bit 16. Rounding matters, since a
    // product just under 16 would be cut to 15.
    const uint8_t* b = tvGui_Bytes(tvGui_Object(id)) + appearfield::kLayerFloats;
    auto channel = [b](int k, int shift) {
      float v;
      std::memcpy(&v, b + 4 * k, 4);
      return static_cast<uint32_t>(std::lround(v * 255.0f)) << shift;
    };
    return channel(3, 24) | channel(0, 16) | channel(1, 8) | channel(2, 0);
  }
  static float PosX(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformPosition); }
  // An icon number is used directly as the row index, so the caller must pass one that lies within
  // the table.
  static uint32_t Swatch(int32_t icon) { return ClanIconRows()[static_cast<size_t>(icon)].colourSwatch; }
};

TEST_F(ClanComposer, ClampsTheLookOnEnterAndShowsStyleZeroAsOne) {
  // The row count is the first number out of range, so past becomes 1 while past - 1, the last
  // row, is kept.
  const int32_t past = datawriter::clanfix::kClanIconRows;
  struct Case {
    const char* what;
    std::vector<int32_t> look, shown;  // foreground, background, fg colour, bg colour, style
  } cases[] = {
      {"in range stays", {4, 2, 8, 12, 2}, {4, 2, 8, 12, 2}},
      {"below 1 and past the rows become 1", {0, past, -3, past - 1, 1}, {1, 1, 1, past - 1, 1}},
      {"style 0 shows as 1", {5, 3, 9, 11, 0}, {5, 3, 9, 11, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t word = cc::kForeground;
    for (int32_t v : c.look) C(word++) = v;
    RequestPopup(cs::kBadgeComposer, 40);
    ASSERT_TRUE(Active(cs::kBadgeComposer));
    for (int32_t w = 0; w < 5; ++w) EXPECT_EQ(C(cc::kForeground + w), c.shown[static_cast<size_t>(w)]) << "word " << 10 + w;
    // The style list marks the shown style as chosen.
    const int32_t row = RowShowing(Spec(2013), c.shown[4]);
    ASSERT_NE(row, 0);
    // In the style list the position equals the style, so a shown style of 2 is looked up at
    // position 2.
    EXPECT_EQ(Word(Word(row, cc::kRowButton), kBtnSelected), 1);
    Press(cc::kClose, 40);
    EXPECT_FALSE(Active(cs::kBadgeComposer));
  }
}

TEST_F(ClanComposer, ApplyIsBlockedUntilAChangeAndCloseDiscards) {
  // The style is already 1 here, so the clamp on enter alters nothing and Apply starts out
  // blocked; a style of 0 would count as a change.
  OpenOverCreate({5, 1, 7, 11, 1});
  EXPECT_TRUE(ApplyBlocked());
  // A stray click on the blocked button writes nothing and stays open.
  Press(cc::kApply, 2);
  EXPECT_TRUE(Active(cs::kBadgeComposer));
  // The background colour list lists 11, 12, 13: position 1 is 12.
  PickPosition(2012, 1);
  EXPECT_EQ(C(cc::kBackgroundColour), 12);
  EXPECT_FALSE(ApplyBlocked());
  PickPosition(2012, 0);  // back to the form's own
  // Apply depends on comparing the look with the form, not on whether anything was clicked: going
  // from 11 to 12 and back to 11 blocks it again.
  EXPECT_TRUE(ApplyBlocked());
  // Leaves 13 chosen in the composer, so that closing has a real change to discard; the form must
  // still say 11 and its refresh word must stay 0.
  PickPosition(2012, 2);
  Press(cc::kClose, 40);
  EXPECT_FALSE(Active(cs::kBadgeComposer));
  const NewClanForm* f = NewClanFormBlock();
  EXPECT_EQ(f->backgroundColour, 11);
  EXPECT_EQ(f->refresh, 0);
}

TEST_F(ClanComposer, ApplyWritesIntoTheRunningOpenerAndSetsItsRefresh) {
  // The foreground list is by Order: 5, 4, 6.
  struct Case {
    const char* what;
    bool settings;
  } cases[] = {{"create screen", false}, {"settings editor", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The two forms are different types, so pointers to the four checked fields let one set of
    // expectations serve both cases.
    int32_t* fg;
    int32_t* bg;
    int32_t* style;
    int32_t* refresh;
    if (c.settings) {
      // The first case left the create screen marked as running. That mark is removed and the
      // composer's panel moved under the settings editor, so that the editor is the running
      // opener.
      tvState_Record(cs::kCreateClan)->active = 0;
      tvState_AttachToParent(cs::kComposerPanel, cs::kClanSettings);
      ClanSettingsForm* f = ClanSettingsFormBlock();
      ASSERT_NE(f, nullptr);
      *f = {};
      f->foreground = 4, f->background = 2, f->foregroundColour = 8, f->backgroundColour = 12, f->stroke = 0;
      fg = &f->foreground, bg = &f->background, style = &f->stroke, refresh = &f->refresh;
      Open({4, 2, 8, 12, 0});
      ASSERT_TRUE(Active(cs::kClanSettings));
    } else {
      OpenOverCreate({4, 2, 8, 12, 0});
      NewClanForm* f = NewClanFormBlock();
      fg = &f->foreground, bg = &f->background, style = &f->stroke, refresh = &f->refresh;
    }
    // The clamp alone (style 0 shown as 1) is a change from the form.
    EXPECT_FALSE(ApplyBlocked());
    // Position 2 in the order 5, 4, 6 is icon 6, the value expected in the form below.
    PickPosition(2009, 2);
    Press(cc::kApply, 40);
    EXPECT_FALSE(Active(cs::kBadgeComposer));
    EXPECT_EQ(*fg, 6);
    // The background was not touched and keeps its 2, but the style arrives as 1 although nobody
    // picked it: Apply writes the clamped look, not just the clicked part.
    EXPECT_EQ(*bg, 2);
    EXPECT_EQ(*style, 1);
    EXPECT_EQ(*refresh, 1);
  }
}

TEST_F(ClanComposer, ANewForegroundColourRetintsTheForegroundIconsAndRebuildsTheStyles) {
  OpenOverCreate({5, 1, 7, 11, 1});
  // Each foreground icon is tinted with the look's foreground colour, at first 7, and not with a
  // colour of its own.
  const cc::ListSpec& icons = Spec(2009);
  for (int32_t p = 0; p < cc::EntryCount(icons); ++p) {
    const int32_t row = RowShowing(icons, p);
    ASSERT_NE(row, 0);
    EXPECT_EQ(LayerColour(Word(row, cc::kRowTint)), Swatch(7)) << p;
  }
  PickPosition(2010, 2);  // foreground colours by Order: 7, 8, 9, 10
  // Position 2 of 7, 8, 9, 10 is colour 9. The click's step sets the colour and the following one
  // rebuilds the cells, which is why the tints can be checked right away.
  ASSERT_EQ(C(cc::kForegroundColour), 9);
  EXPECT_EQ(Word(2009, cc::kRebuild), 0);  // taken by the next pass
  for (int32_t p = 0; p < cc::EntryCount(icons); ++p)
    EXPECT_EQ(LayerColour(Word(RowShowing(icons, p), cc::kRowTint)), Swatch(9)) << p;
  // The background icons keep the background colour.
  EXPECT_EQ(LayerColour(Word(RowShowing(Spec(2011), 0), cc::kRowTint)), Swatch(11));
  // The styles show the new foreground colour in their foreground holders (root + 6).
  for (int32_t style = 0; style < cc::kStyleCount; ++style)
    EXPECT_EQ(LayerColour(Word(RowShowing(Spec(2013), style), cc::kRowBadge) + 1 + 6), Swatch(9)) << style;
}

TEST_F(ClanComposer, StylePreviewsAreTheBadgeOfTheSameLook) {
  OpenOverCreate({4, 3, 10, 13, 2});
  for (int32_t style = 0; style < cc::kStyleCount; ++style) {
    SCOPED_TRACE(style);
    // ClanLook takes the background before the foreground, the reverse of the composer's words: 3
    // and then 4 here, against 4 and then 3 in the look opened above. The style comes from the
    // loop, since each cell previews its own style and not the chosen 2.
    const ClanLook look{0, 3, 4, 10, 13, style};
    ShowClanBadge(kReference, &look, 1.0f, 0);
    const int32_t preview = Word(RowShowing(Spec(2013), style), cc::kRowBadge);
    // Root + 1..8: glow, outlines, holders with their elements, detail.
    for (int32_t part = 1; part <= 8; ++part) {
      const int32_t a = preview + 1 + part, b = kReference + 1 + part;
      EXPECT_EQ(tvObj_IsVisible(a), tvObj_IsVisible(b)) << part;
      // Images are compared by texture and colour. The other parts are the two colour holders,
      // parts 4 and 6, whose colour lies in their layer floats.
      if (tvGui_Object(a)->type == kObjImage) {
        EXPECT_EQ(tvObj_GetImage(a), tvObj_GetImage(b)) << part;
        EXPECT_EQ(tvObj_GetImageColour(a, 0), tvObj_GetImageColour(b, 0)) << part;
      } else {
        EXPECT_EQ(LayerColour(a), LayerColour(b)) << part;
      }
    }
    // And the look's own textures and colours are there.
    ASSERT_GE(tvTex_FindByName("tex/cache/icons/badges/logo3.png"), 0);
    // Root + 5 is the background's element, here of icon 3. The check before it matters because
    // two failed lookups could otherwise compare equal.
    EXPECT_EQ(tvObj_GetImage(preview + 1 + 5), tvTex_FindByName("tex/cache/icons/badges/logo3.png"));
    EXPECT_EQ(LayerColour(preview + 1 + 6), Swatch(10));
  }
}

TEST_F(ClanComposer, ScrollingRecyclesTheCells) {
  // Twenty foreground icons, each with textures of its own.
  std::string icons = R"({"ClanIcons": [)";
  // Icons 1 to 16 get component type 2 and fill the foreground list; 17 to 20 get type 3 and serve
  // as its colours. Hence the look opened below picks foreground 16 and colour 17.
  for (int32_t n = 1; n <= 20; ++n) {
    const std::string t = "tex/fg" + std::to_string(n) + ".png";
    icons += (n > 1 ? "," : "") + std::string(R"({"id": )") + std::to_string(n) + R"(, "Order": )" +
             std::to_string(n) + R"(, "Standard": 1, "Element": ")" + t + R"(", "Stroke": ")" + t +
             R"(", "ColourSwatch": "FF102030", "ComponentType": )" + (n <= 16 ? "2" : "3") + "}";
  }
  icons += "]}";
  ASSERT_TRUE(tvDoc_LoadText(0, icons.c_str()));
  LoadClanTables();
  tvDoc_Close(0);
  Open({16, 1, 17, 1, 1});
  const cc::ListSpec& s = Spec(2009);
  ASSERT_EQ(cc::EntryCount(s), 16);
  // Cell centres lie one pitch apart, the first one spacing and half a cell in. With a cell of 100
  // and spacing of 10, the pitch is 110 and firstX 60; sixteen cells then take 2 * 60 + 15 * 110 =
  // 1770, and the end is 1000 - 1770 = -770.
  const float pitch = s.cellW + s.spacingX, firstX = s.spacingX + s.cellW / 2;
  // The last icon was chosen: the list opened scrolled to its end.
  const float end = kFrameWidth - (2 * firstX + pitch * 15);
  auto* pan = reinterpret_cast<PanZoomState*>(tvHandler_StateById(s.panView) + cc::kPanWord);
  EXPECT_FLOAT_EQ(pan->applied[0], end);
  // The stops jump both ways and by several cells at once, so rows have to take over positions far
  // from the ones they showed before.
  for (float scroll : {end, -3.5f * pitch, 0.0f, -7.0f * pitch}) {
    SCOPED_TRACE(scroll);
    *pan = SetScrollPosition(*pan, scroll, 0, 0);
    Step(1);
    // The last cell whose centre is at or left of the frame's left edge. With pitch 110 and firstX
    // 60, a scroll of -385 gives 325 / 110, so position 2; a scroll of 0 gives -1, raised to 0.
    const int32_t first = std::max(0, static_cast<int32_t>(std::floor((-scroll - firstX) / pitch)));
    for (int32_t p = first; p < std::min(first + s.rows, 16); ++p) {
      const int32_t row = RowShowing(s, p);
      ASSERT_NE(row, 0) << "position " << p;
      const std::string t = "tex/fg" + std::to_string(p + 1) + ".png";
      ASSERT_GE(tvTex_FindByName(t.c_str()), 0);
      EXPECT_EQ(tvObj_GetImage(Word(row, cc::kRowElement)), tvTex_FindByName(t.c_str())) << p;
      // The cell's x is its place within the group and does not depend on the scroll; the group
      // alone is moved, as checked after the loop.
      EXPECT_EQ(PosX(Word(row, cc::kRowButton) - 1), firstX + pitch * static_cast<float>(p)) << p;
      // The radio value has to follow the position on every reuse, or a click on a recycled cell
      // would choose the icon it showed earlier.
      EXPECT_EQ(Word(Word(row, cc::kRowButton), kBtnRadioValue), p);
      // Only icon 16, at position 15, is chosen, so a cell that showed it must lose the mark when
      // it is reused for another position.
      EXPECT_EQ(Word(Word(row, cc::kRowButton), kBtnSelected), p == 15 ? 1 : 0);
    }
    EXPECT_EQ(PosX(s.group), scroll);
  }
}

}  // namespace
