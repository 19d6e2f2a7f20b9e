// End to end: at the menus of the whole game on the sample GUI and tables, the matchmaking
// screen's search gave up (failure kind 3) with an error left on connection slot 0. The
// connection-error pop-up opens in its panel with its texts and "(Error #125)", the slot's
// error is gone, and the picture shows it. The sample's texts lack the pop-up's title and
// body: the test lends them.
#include "coldstart/coldstart.h"
#include "../shop/shope2e.h"

#include "Relay/connection.h"
#include "Relay/slots.h"
#include "engine/handler.h"
#include "game/data/stateblock.h"
#include "gui/gametext.h"
#include "gui/panel.h"
#include "gui/tween.h"
#include "screens/account/messages.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace mb = messagebox;

TEST(MatchPopupsE2e, ASearchThatGaveUpShowsTheConnectionErrorWithItsNumber) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  rig.bundleFonts = true;
  rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
  ASSERT_TRUE(shope2e::StartAtMenus(rig, log));

  const LocalizedTextTable sample = tvLocalizedTexts;
  std::vector<const char*> texts(sample.texts, sample.texts + sample.count);
  if (texts.size() < 1300) texts.resize(1300, "");
  texts[1228] = "Connection failed";
  texts[1229] = "We could not find you an opponent. Please try again.";
  tvLocalizedTexts = {texts.data(), static_cast<int32_t>(texts.size())};

  ConnectionSlot* slot = tvRelay_Slot(0);
  ASSERT_NE(slot, nullptr);
  slot->errorCode = 32760;
  std::strcpy(slot->errorText, "no match found");
  int32_t* words = tvHandler_StateAtLeast(mb::kConnectionFailedId, mb::kFailureKindWord + 1);
  ASSERT_NE(words, nullptr);
  words[mb::kFailureKindWord] = 3;
  stateblock::RequestPopup(mb::kConnectionFailedId);
  ASSERT_TRUE(rig.RunUntil(
      [&] { return rig.StateActive(mb::kConnectionFailedId) && tvPanel_Transition(mb::kConnectionPanelId).state == kTweenOpen; },
      shope2e::kBudgetMs));
  for (int32_t f = 0; f < 10; ++f) rig.Frame();

  EXPECT_EQ(coldstart::ObjectText(mb::kConnectionNumber), "(Error #125)");
  EXPECT_EQ(coldstart::ObjectText(mb::kConnectionTitle), tvGameText(1228));
  EXPECT_EQ(coldstart::ObjectText(mb::kConnectionBody), tvGameText(1229));
  EXPECT_EQ(coldstart::ObjectText(mb::kConnectionCaption), tvGameText(265));
  char text[64] = "left";
  EXPECT_EQ(TakeConnectionError(0, text, sizeof text), 0) << "the pop-up read the slot's error";
  EXPECT_STREQ(text, "");
  EXPECT_EQ(coldstart::ObjectText(mb::kConnectionTitle), "Connection failed");
  EXPECT_TRUE(coldstart::WritePicture("match_connection_error.png"));
  tvLocalizedTexts = sample;
}

}  // namespace
