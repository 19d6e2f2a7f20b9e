// End to end: a clan leader, started cold against the local backend peer, opens the clan
// settings editor on the sample GUI: it shows the clan; the join type and level arrows
// enable Save, whose Clan/UpdateSettings carries the clan's texts escaped; the peer's
// answer brings the clan back with the new settings and closes the editor.
#include "coldstart/coldstart.h"
#include "../shop/shope2e.h"

#include "backendpeer/replies_clans.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "game/data/clansummary.h"
#include "game/data/divisions.h"
#include "game/data/gamedata.h"
#include "gui/button.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "screens/clan/clanforms.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/settings.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {
namespace bp = backendpeer;
namespace cs = clanscreens;
namespace st = clansettings;

constexpr int32_t kButtons[] = {st::kRoot, st::kClose,         st::kNameButton, st::kBadgeButton, st::kPlaceButton,
                                st::kDescriptionButton, st::kJoinBack, st::kJoinForward, st::kLevelBack,
                                st::kLevelForward,  st::kSave};

// The peer's fixture clan as the user's own, the user its leader.
void JoinFixtureClan() {
  const std::string doc = "{\"Clan\":" + bp::ClanObjectJson(bp::FixtureClan()) + "}";
  ASSERT_EQ(tvDoc_LoadText(0, doc.c_str()), 1);
  ParseUserClanInfo(tvDoc_FindChild(0, 0, "Clan"));
  tvDoc_Close(0);
  tvUserClan.ownRole = 1;
  ASSERT_EQ(tvUserClan.inClan, 1);
  tvClanScreens.mode = 2;  // the clan area is open
}

TEST(ClanSettingsE2e, ALeaderChangesTheJoinTypeAndLevelAndSaves) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  rig.bundleFonts = true;
  rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
  for (int32_t b : kButtons) rig.extraDecls.push_back({b, nullptr, nullptr, kButtonStateWords * 4});
  ASSERT_TRUE(shope2e::StartAtMenus(rig, log));
  JoinFixtureClan();
  const bp::ClanFacts clan = bp::FixtureClan();
  coldstart::Rig::OpenPopup(cs::kClanSettings);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(cs::kClanSettings); }, shope2e::kBudgetMs))
      << coldstart::MissingStates({cs::kClanSettings});
  for (int32_t f = 0; f < 40; ++f) rig.Frame();  // the panel's opening
  EXPECT_EQ(coldstart::ObjectText(st::kNameReadOnlyText), clan.name);
  EXPECT_EQ(coldstart::ObjectText(st::kDescriptionText), clan.description);
  EXPECT_EQ(coldstart::ObjectText(st::kDescriptionCount), "16/" + std::to_string(static_cast<int>(tvSetting(64))));
  ASSERT_NE(ClanSettingsFormBlock(), nullptr);
  EXPECT_EQ(tvButton_Words(st::kSave)[kBtnDisabled], 1);  // nothing changed yet
  EXPECT_TRUE(coldstart::WritePicture("clansettings.png"));

  // Join type 0 (read from the clan) steps forward to 2; the level steps back.
  ASSERT_TRUE(rig.Click(st::kJoinForward));
  ASSERT_TRUE(rig.Click(st::kLevelBack));
  rig.Frame();
  const int32_t levels = static_cast<int32_t>(tvDivisions.order.size());
  ASSERT_GE(levels, 1);
  const int32_t level = clan.minimumRequiredPlayerLevel <= 1 ? levels : clan.minimumRequiredPlayerLevel - 1;
  EXPECT_EQ(ClanSettingsFormBlock()->joinType, 2);
  EXPECT_EQ(ClanSettingsFormBlock()->minimumLevel, level);
  EXPECT_EQ(tvButton_Words(st::kSave)[kBtnDisabled], 0);
  EXPECT_TRUE(coldstart::WritePicture("clansettings_changed.png"));
  ASSERT_TRUE(rig.Click(st::kSave));
  ASSERT_TRUE(rig.RunUntil([&] { return rig.peer.CallsOf("Clan/UpdateSettings").size() == 1; }, shope2e::kBudgetMs));
  // The fixture clan's location (3) is no row of the sample's tables: its own region goes
  // beside it.
  const std::string body = rig.peer.CallsOf("Clan/UpdateSettings")[0].data;
  EXPECT_EQ(body, "{\"Name\":\"Fixture \\\"Eagles\\\"\",\"Location\":3,\"Region\":2,\"Description\":\"Tee off\\\\together\","
                  "\"JoinType\":2,\"MinimumRequiredPlayerLevel\":" + std::to_string(level) +
                  ",\"Foreground\":3,\"Background\":1,\"ForegroundColour\":3,\"BackgroundColour\":2,\"Stroke\":1}");

  // The answer is the clan with the new settings, and the editor closes.
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.StateActive(cs::kClanSettings); }, shope2e::kBudgetMs))
      << "the editor stayed open";
  EXPECT_EQ(tvUserClan.joinType, 2);
  EXPECT_EQ(tvUserClan.minimumRequiredPlayerLevel, level);
  EXPECT_EQ(ClanReplies()->callId, 0);
}

}  // namespace
