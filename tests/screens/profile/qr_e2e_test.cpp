// End to end: the fixture player, logged in against the local backend peer, opens the QR
// gifting screen as the menu asks for it (the pop-up layer requested at its slide-in). The
// peer's code is drawn as the own QR image; a code the camera reads goes out as
// User/SendReadQrCode, the peer credits three balls of the player's set 21 (nine owned,
// boxes of ten) and the reveal's card counts 9/10 up to 12/10. A used code shows its notice.
#include "coldstart/coldstart.h"
#include "../shop/shope2e.h"

#include "HOST/application.h"
#include "HOST/camera.h"
#include "HOST/egl.h"
#include "HOST/image.h"
#include "IPH/IOSClasses/EAGLView.h"
#include "IPH/IOSClasses/TovrinAppDelegate.h"
#include "backendpeer/replies.h"
#include "backendpeer/replies_shots.h"
#include "gui/appear.h"
#include "gui/objxform.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "game/data/globalvalues.h"
#include "net/backend/backend.h"
#include "render/gl.h"
#include "render/anim.h"
#include "screens/profile/qr.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {
using namespace qrgift;

void Scan(const std::string& code) {
  host::Camera::InjectMetadata({{"org.iso.QRCode", code}});
  host::Camera::Flush();
}

TEST(QrE2e, ScannedCodeGoesOutAndTheRevealCountsTheGift) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  rig.bundleFonts = true;
  rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
  ASSERT_TRUE(shope2e::StartAtMenus(rig, log, [](coldstart::Rig&) {}));
  // The other player's code brings three balls of set 21, which the fixture player owns nine of.
  rig.peer.SetAnswerFn("User/SendReadQrCode", [](const backendpeer::Call&) {
    return backendpeer::GiftCodeReplyBuilder().Code(12, "QR-12").Ball(21, 12).Json();
  });

  coldstart::Rig::OpenPopup(kQrScreenSlideIn);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kQrGifting); }, shope2e::kBudgetMs))
      << coldstart::MissingStates({kQrScreenPanel, kQrGiftingScreen, kQrScreenSlideIn, kQrGifting});
  ASSERT_TRUE(rig.RunUntil([] { return tvObj_GetImage(kOwnCodeImage) == kDynTexIdBase + kQrTextureBase; },
                           shope2e::kBudgetMs))
      << "the own code was never drawn";
  EXPECT_GE(rig.peer.CallsOf("User/RequestCodeForOffer").size(), 1u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&tvHandler_StateById(kQrGifting)[kOwnCode])), "QR-12");
  for (int32_t f = 0; f < 90; ++f) rig.Frame();  // the code panel's animation plays
  EXPECT_TRUE(coldstart::WritePicture("qr.png"));

  Scan("QR-FRIEND-1");
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.peer.CallsOf("User/SendReadQrCode").empty(); }, shope2e::kBudgetMs));
  const auto sent = rig.peer.CallsOf("User/SendReadQrCode");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NE(sent[0].data.find("\"QrCode\":\"QR-FRIEND-1\""), std::string::npos) << sent[0].data;
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kQrPrizeAnimation); }, shope2e::kBudgetMs));
  // The prize model from the bundle: its ball and camera nodes, and three balls' animation.
  const int32_t* scene = tvHandler_StateById(kQrPrizeScene);
  for (int32_t i = 0; i < 4; ++i) EXPECT_GE(scene[kPrizeNodes + i], 0) << i;
  EXPECT_GT(tvAnim_CountPlaying(37671), 0);
  EXPECT_EQ(coldstart::ObjectText(kCardCountStart), "9/10");
  EXPECT_EQ(coldstart::ObjectText(kCardGift), "X3");
  ASSERT_TRUE(rig.RunUntil([&] { return coldstart::ObjectText(kCardCount) == "12/10"; }, shope2e::kBudgetMs)) << coldstart::ObjectText(kCardCount);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kQrPrizeWait); }, shope2e::kBudgetMs));
  EXPECT_TRUE(coldstart::WritePicture("qrprize.png"));
  EXPECT_EQ(rig.peer.CallsOf("User/SendReadQrCode").size(), 1u);

  // Back on the screen, a used code shows its notice.
  coldstart::Rig::OpenPopup(kQrScreenSlideIn);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kQrGifting); }, shope2e::kBudgetMs));
  EXPECT_EQ(tvHandler_StateById(kQrPrizeScene)[kPrizeBallSet], -1);
  rig.peer.ClearAnswer("User/SendReadQrCode");
  backendpeer::ShotAnswers(rig.peer);
  for (int32_t f = 0; f < 5; ++f) rig.Frame();
  Scan(backendpeer::kQrUsedCode);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kQrGiftClaimed); }, shope2e::kBudgetMs));
  for (int32_t f = 0; f < 40; ++f) rig.Frame();
  EXPECT_TRUE(coldstart::WritePicture("qrused.png"));
  // Closed, an unknown code and a handshake too soon with the same player show theirs (the
  // handshake's cool-down of 10 minutes, of which the peer's handshake a minute ago leaves 9).
  tvGlobalValue_Set(83, 600.0f);
  struct Case {
    const char* code;
    int32_t popup;
  } cases[] = {{backendpeer::kQrUnknownCode, kQrGiftUnknown}, {backendpeer::kQrWaitCode, kQrGiftWait}};
  for (const Case& c : cases) {
    ASSERT_TRUE(rig.Click(kMessageClose));
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.StateActive(kQrMessagePanel); }, shope2e::kBudgetMs));
    Scan(c.code);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(c.popup); }, shope2e::kBudgetMs)) << c.code;
  }
  // The peer's handshake was a minute ago: the wait's countdown shows what is left of it.
  for (int32_t f = 0; f < 40; ++f) rig.Frame();
  EXPECT_FALSE(coldstart::ObjectText(kCountdownText).empty());
  EXPECT_TRUE(coldstart::WritePicture("qrwait.png"));
}

}  // namespace
