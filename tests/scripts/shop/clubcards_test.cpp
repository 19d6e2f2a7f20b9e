// The card templates' element tables (club card 1379-1456, ball card 1466-1525): the
// catalogue's members per id, and a club card that grows 300 -> 476, pops its buttons in at
// 0.0625 s and 0.125 s and slides its equipped tag in over 0.25 s; the quarter-second step.
#include "blockfix/checker.h"
#include "blockfix/driver.h"
#include "blockfix/minigui.h"

#include "engine/frame.h"
#include "engine/handler.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/tween.h"
#include "screens/catalogue/catalogue.h"
#include "scripts/shop/shop.h"
#include "scripts/templates/bagforms.h"
#include "scripts/templates/templates.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <set>
#include <vector>

namespace {

using blockfix::Driver;
using blockfix::ObjectRow;
using blockfix::Role;

const HandlerDecl* Find(const std::vector<HandlerDecl>& decls, int32_t id) {
  for (const HandlerDecl& d : decls)
    if (d.id == id) return &d;
  return nullptr;
}
std::vector<HandlerDecl> CardDecls() {
  std::vector<HandlerDecl> out;
  for (std::span<const TplTable> list : {ShopClubCardTables(), ShopBallCardTables()})
    for (const TplTable& t : list) EXPECT_TRUE(tvTpl_BuildDecls(t, out)) << t.name;
  return out;
}

TEST(CardTemplates, TheCatalogueInstallsEachMemberOnceUnderBothIds) {
  testkit::LogCapture log;
  const std::span<const HandlerDecl> all = GameCatalogue_Build({});
  EXPECT_FALSE(log.Contains("refused"));
  const std::vector<HandlerDecl> club = blockfix::DeclsIn(all, 1379, 1456), ball = blockfix::DeclsIn(all, 1466, 1525);
  // The section's three, the card record and its 34 members; the ball card's 36.
  EXPECT_EQ(club.size(), 3u + 1u + 34u);
  EXPECT_EQ(ball.size(), 36u);
  std::set<int32_t> ids;
  for (const auto* list : {&club, &ball})
    for (const HandlerDecl& d : *list) EXPECT_TRUE(ids.insert(d.id).second) << d.id;

  const std::vector<HandlerDecl> decls = CardDecls();
  // The forms by id: the card grows 300 <-> 476 over 0.375 s, the pop-ins start at 0.0625 s
  // and 0.125 s, both tags slide from the card record (the nearest 1383 above).
  const struct {
    int32_t club, ball;
    TplKind kind;
    const void* form;
  } cases[] = {
      {1385, 1466, TplKind::kButton, &bagform::kExpandingRow}, {1437, 1508, TplKind::kTween, &bagform::kPopA},
      {1446, 1517, TplKind::kTween, &bagform::kPopB},          {1390, 1471, TplKind::kTween, &bagform::kTagFromRow},
      {1438, 1509, TplKind::kButton, &tplform::kListPush},     {1447, 1518, TplKind::kButton, &tplform::kListPush},
      {1444, 1515, TplKind::kElement, &bagform::kCardShine},   {0, 1488, TplKind::kElement, &bagform::kCardParentClip},
  };
  for (const auto& c : cases) {
    for (int32_t id : {c.club, c.ball}) {
      if (id == 0) continue;
      const HandlerDecl* d = Find(decls, id);
      ASSERT_NE(d, nullptr) << id;
      EXPECT_EQ(d->params, c.form) << id;
      EXPECT_EQ(d->fn, tvTpl_Function(c.kind, c.form)) << id;
    }
  }
  const auto& grow = bagform::kExpandingRow;
  EXPECT_EQ(grow.closedHeight, 300.0f);
  EXPECT_EQ(grow.openHeight, 476.0f);
  EXPECT_EQ(bagform::kPopA.windowStart, 0.0625f);
  EXPECT_EQ(bagform::kPopB.windowStart, 0.125f);
  // Both tags' blocks start with the 0.25 s duration (word 14) and the card model.
  for (int32_t id : {1390, 1471}) {
    const HandlerDecl* d = Find(decls, id);
    ASSERT_NE(d, nullptr);
    std::vector<int32_t> block(d->stateBytes / 4, 0);
    if (d->defaultsAt) d->defaultsAt(block.data(), id, d->defaultsData);
    EXPECT_EQ(std::bit_cast<float>(block[14]), 0.25f) << id;
    EXPECT_EQ(block[16], 1383) << id;
  }
  const HandlerDecl* record = Find(decls, 1383);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->stateBytes, clubcard::kWords * 4u) << "the card record the clubs screen fills";
}

// A club card in its section's button: the record object 1383 (its class found by the
// tag), the card button and three of its elements.
constexpr int16_t kCardClass = 41;
constexpr int32_t kSectionButton = 1380, kCard = 1383, kButton = 1385, kTag = 1390, kPopIn = 1437, kPopInB = 1446;
float Height() { return tvPlace_Height(kButton); }
bool Shown(int32_t id) { return tvObj_IsShown(id) != 0.0f; }
float Y(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformPosition + 4); }

TEST(CardTemplates, AClubCardGrowsPopsInTurnAndSlidesItsTagOverAQuarterSecond) {
  testkit::ErrorCapture errors;
  const std::vector<ObjectRow> rows = {
      {.id = kSectionButton, .type = 5, .role = Role::kButton, .rect = {0, 0, 2048, 1536}},
      {.id = kCard, .type = 1, .parent = kSectionButton, .classCode = kCardClass},
      {.id = kButton, .type = 5, .parent = kCard, .role = Role::kButton, .rect = {100, 100, 238, 300}},
      {.id = kTag, .type = 2, .parent = kButton, .role = Role::kElement},
      {.id = kPopIn, .type = 2, .parent = kButton, .role = Role::kElement},
      {.id = kPopInB, .type = 2, .parent = kButton, .role = Role::kElement},
  };
  std::vector<HandlerDecl> decls;
  for (const HandlerDecl& d : CardDecls())
    if (d.id == kSectionButton || d.id == kCard || d.id == kButton || d.id == kTag || d.id == kPopIn || d.id == kPopInB) decls.push_back(d);
  ASSERT_EQ(decls.size(), 6u);
  Driver d;
  ASSERT_TRUE(d.LoadBlock(rows, decls));
  d.Create();
  EXPECT_EQ(Driver::Words(kTag)[16], kCard) << "the tag finds its card";
  d.Frames(2);
  EXPECT_EQ(Height(), 300.0f);

  d.SetBetween([] { Driver::Words(kButton)[kBtnSelected] = 1; });
  float t = 0, firstA = -1, firstB = -1;
  while (t < 0.5f) {
    d.Frame();
    const float clock = Driver::Float(kButton, 75) - d.FrameTime();
    if (Shown(kPopIn) && firstA < 0) firstA = clock;
    if (Shown(kPopInB) && firstB < 0) firstB = clock;
    t += d.FrameTime();
  }
  EXPECT_EQ(Height(), 476.0f);
  EXPECT_GT(firstA, 0.0625f);
  EXPECT_LT(firstA, 0.0625f + 2 * d.FrameTime());
  EXPECT_GT(firstB, 0.125f);
  EXPECT_LT(firstB, 0.125f + 2 * d.FrameTime());
  EXPECT_FALSE(Shown(kTag)) << "the selection does not move the equipped tag";

  // Equipped (the card record's word 11): the tag reaches -130 after 0.25 s, not before.
  Driver::Words(kCard)[clubcard::kEquipped] = 1;
  int32_t frames = 0;
  while (Y(kTag) != -130.0f && frames < 60) {
    d.Frame();
    ++frames;
  }
  EXPECT_TRUE(Shown(kTag));
  EXPECT_NEAR(static_cast<float>(frames) * d.FrameTime(), 0.25f, 2.5f * d.FrameTime());
  d.SetBetween([] { Driver::Words(kButton)[kBtnSelected] = 0; });
  d.Frames(40);
  EXPECT_EQ(Height(), 300.0f);
  EXPECT_FALSE(Shown(kPopIn) || Shown(kPopInB));
  EXPECT_TRUE(errors.Codes().empty()) << testing::PrintToString(errors.Codes());
}

TEST(CardTemplates, StepQuarterSecondTweenOpensOverAQuarterSecond) {
  EXPECT_EQ(StepQuarterSecondTween(nullptr), 0.0f);
  Driver d;
  ASSERT_TRUE(d.LoadBlock(std::vector<ObjectRow>{{.id = kCard, .type = 1}}, std::vector<HandlerDecl>{}));
  d.Create();
  OpenCloseTween tween{};
  tween.target = 1;
  tween.duration = 3.0f;  // set to 0.25 s by the step
  float opened = -1, clock = 0;
  d.SetBetween([&] {
    clock += d.FrameTime();
    if (StepQuarterSecondTween(&tween) >= 1.0f && opened < 0) opened = clock;
  });
  d.Frames(40);
  EXPECT_EQ(tween.duration, 0.25f);
  EXPECT_EQ(tween.state, kTweenOpen);
  EXPECT_NEAR(opened, 0.25f + d.FrameTime(), 2 * d.FrameTime());
}

}  // namespace
