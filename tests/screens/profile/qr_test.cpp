/*
 * Runs the QR gifting screen and its prize reveal frame by frame, with camera codes injected and
 * server calls answered by hand. A test usually opens the screen, which sends a first code
 * request, then scans a code, answers the oldest pending call and looks at the active states,
 * object texts and recorded calls. The suite set-up fills the shared lists of states, objects and
 * handlers, and these must be ready before the base fixture's SetUp runs. A real GL context is
 * kept for the suite, because the drawn code is read back from its texture.
 */
#include "../popupfixture.h"

#include "HOST/camera.h"
#include "HOST/egl.h"
#include "backendpeer/backendpeer.h"
#include "backendpeer/replies_shots.h"
#include "engine/mem.h"
#include "engine/str.h"
#include "game/data/gamedata.h"
#include "game/data/globalvalues.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/appear.h"
#include "gui/gametext.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "net/backend/shots.h"
#include "render/dyntex.h"
#include "render/gl.h"
#include "render/qr.h"
#include "render/render.h"
#include "engine/plat.h"
#include "screens/profile/qr.h"
#include "testkit/callanswer.h"

#include <GLES2/gl2.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
using namespace popupfixture;
using namespace qrgift;

constexpr int32_t kTrack = 200;  // width of the card's fill track
// Index into the five ball rows made in SetUp; the one owned entry and the prize of the reveal use
// the same set.
constexpr int32_t kBallSet = 3;

class QrTest : public PopupFixture {
 protected:
  static void SetUpTestSuite() {
    // Each pair is a state and the one it sits under. The four message pop-ups share
    // kQrMessagePanel, which is why Open and CloseMessage can watch that one panel whichever
    // message is up.
    pfExtraStates = {{kQrScreenPanel, kInputLock}, {kQrGiftingScreen, kQrScreenPanel},
                     {kQrScreenSlideIn, kQrGiftingScreen}, {kQrGifting, kQrGiftingScreen},
                     {kQrMessagePanel, kQrGifting}, {kQrGiftClaimed, kQrMessagePanel}, {kQrGiftUnknown, kQrMessagePanel},
                     {kQrGiftWait, kQrMessagePanel}, {kQrGiftError, kQrMessagePanel},
                     {kQrScreenSlideOut, kQrGiftingScreen}, {kQrPrizeScene, kQrGiftingScreen},
                     {kQrPrizeAnimation, kQrPrizeScene}, {kQrPrizeWait, kQrPrizeScene}, {kQrPrizeClose, kQrPrizeScene}};
    auto add = [](std::initializer_list<int32_t> ids, uint8_t type) {
      for (int32_t id : ids) pfExtraObjects.push_back({id, type, 0});
    };
    add({30226, 30301, 30305, 30315, 30327, 30329, 30334, 30337, 30338, 30340, 30341, 30343, 30347, 30367, 30368,
         30370, 30376, 30381, 30384, 30388, 30392, 30397, 30399, 37660, 30230, 30231, 30245, 30293, 30294, 30296,
         37661, 37667, 37668, 37669, 37673, 37674, 37685, 37686, 37688, 37690, 37678, 37680, 37682},
        1);
    add({30228}, kObjMaterial);
    add({30322, 30344, 30345, 30369, 30389, 30390, 30400, 30401, 30298, 30241, 37897, 37671, 37687, 37689, 37691},
        kObjTransform);
    add({30325, 30336, kOwnCodeImage, 30386, 30402, kCardTrack, kCardFillBar, 30239}, kObjImage);
    add({30321, 30328, 30331, 30332, 30366, 30371, 30382, 30383, kMessageTitle, kMessageBody, 30428, 30244,
         kCardCountStart, kCardCount, kCardGift, 30299, 30300, 30398},
        kObjText);
    pfExtraObjects.push_back({kCountdown, 1, 0});
    // The countdown's text and mesh name kCountdown in their third field, where the objects added
    // above have 0.
    pfExtraObjects.push_back({kCountdownText, kObjText, kCountdown});
    pfExtraObjects.push_back({kCountdownText + 1, kObjMesh, kCountdown});
    pfExtraButtons = {30226, 30399, kCloseButton, kHelpButton, kMessageClose};
    // Sized in full before the pointers are taken, since growing the vector afterwards could move
    // the characters they point to.
    texts_.assign(2000, {});
    for (size_t i = 0; i < texts_.size(); ++i) texts_[i] = "t" + std::to_string(i);
    // The wait notice needs a place for the other player's name, so that a test can look for "Ann"
    // in the message body.
    texts_[1541] = "Wait for %s";
    for (const std::string& t : texts_) textPointers_.push_back(t.c_str());
    tvLocalizedTexts = {textPointers_.data(), static_cast<int32_t>(textPointers_.size())};
    QrGifting_Decls(pfStandIns);
    QrPrize_Decls(pfStandIns);
    int32_t n = 0;
    const HandlerDecl* shots = Shot_Decls(&n);
    // Of the shot handlers just the gift code poller is added, the one these tests need to get
    // from an answered call to the screen's reaction.
    for (int32_t i = 0; i < n; ++i)
      if (shots[i].id == kGiftCodePollerId) pfStandIns.push_back(shots[i]);
    context_ = host::Gl_CreateContext();
  }
  static void TearDownTestSuite() {
    tvLocalizedTexts = {};
    pfExtraStates.clear();
    pfExtraObjects.clear();
    pfExtraButtons.clear();
    pfStandIns.clear();
    if (context_) host::Gl_DestroyContext(context_);
  }
  void SetUp() override {
    ASSERT_NE(context_, nullptr) << host::Gl_LastError();
    // The context is made current first, so that GL calls in the set-up below have one to work on.
    ASSERT_TRUE(host::Gl_MakeCurrent(context_));
    PopupFixture::SetUp();
    tvDynTex_Init();
    // Has to follow the base SetUp, which prepares the objects; the fill bar is measured against
    // this width.
    tvPlace_SetWidth(kCardTrack, static_cast<float>(kTrack));
    tvGameData.balls.rows.assign(5, BallRow{});
    tvGameData.balls.count = 5;
    tvGameData.balls.rows[kBallSet].ballPackQuantity = 10;
    tvGameData.balls.rows[kBallSet].rarity = 2;
    // One owned entry with quantity 0. The user record borrows the fixture's array, so TearDown
    // must take the pointer back before the fixture is destroyed.
    owned_[0] = {kBallSet, 0};
    tvUser.ownedBalls = owned_;
    tvUser.ownedBallCount = 1;
  }
  void TearDown() override {
    tvUser.ownedBalls = nullptr;
    tvUser.ownedBallCount = 0;
    tvGameData.balls.rows.clear();
    tvGameData.balls.count = 0;
    tvGlobalValue_Clear();
    Plat_CloseQrScanner(0);
    tvDynTex_DestroyAll();
    PopupFixture::TearDown();
  }

  // The QR screen opened as the menu asks for it, with its first code request answered.
  void OpenScreen() {
    // Opening the screen sends a code request of its own. It is answered here with "QR-12", so
    // that the next pending call in a test is the one the test caused and AnswerPending does not
    // hit the wrong one.
    RequestPopup(kQrScreenSlideIn, 1);
    for (int32_t f = 0; f < 90 && !Active(kQrGifting); ++f) Step();
    ASSERT_TRUE(Active(kQrGifting));
    ASSERT_EQ(GiftCodes()->pendingCount, 1);
    AnswerPending(200, backendpeer::GiftCodeReplyBuilder().Code(12, "QR-12").Json());
    Step(2);
  }
  // Answers the oldest outstanding gift call.
  static void AnswerPending(int32_t status, const std::string& reply = "", const std::string& error = "") {
    GiftCodeState* s = GiftCodes();
    ASSERT_GT(s->pendingCount, 0);
    // The error message is stored as JSON-escaped text without its outer quotes: a"b is quoted to
    // "a\"b" and then cut to a\"b. It is in place before the call is answered, so whoever handles
    // the failure can read it.
    const std::string escaped = backendpeer::JsonQuoted(error);
    std::snprintf(tvBackend.server.Error.message, sizeof tvBackend.server.Error.message, "%s",
                  escaped.substr(1, escaped.size() - 2).c_str());
    testkit::AnswerCall(s->ids[0], status, reply);
  }
  // The flush delivers the injected code before any frame is stepped; the frames then let the
  // screen pick it up and act on it.
  void Scan(const std::string& code, int32_t frames = 3) {
    host::Camera::InjectMetadata({{"org.iso.QRCode", code}});
    host::Camera::Flush();
    Step(frames);
  }
  // Counts the quoted method name, so a longer name that merely begins alike does not match. The
  // result is a running total, which is why some tests subtract an earlier count.
  static int32_t CallsOf(const std::string& method) { return Count(Calls(), "\"User/" + method + "\""); }
  static int32_t Count(const std::string& text, const std::string& part) {
    int32_t n = 0;
    // The search goes on one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  static std::string Text(int32_t id) {
    // The text is copied out before the DynString is freed, and an object without text gives an
    // empty string.
    DynString s{};
    tvObj_GetTextStr(&s, id);
    std::string out = tvStr_Text(&s) ? tvStr_Text(&s) : "";
    tvStr_Free(&s);
    return out;
  }
  // Closes whichever message is open and waits for the screen to be uncovered.
  void CloseMessage() {
    Click(kMessageClose, 1);
    for (int32_t f = 0; f < 60 && Active(kQrMessagePanel); ++f) Step();
    ASSERT_FALSE(Active(kQrMessagePanel));
  }
  // A message counts as open when both its own state and the shared panel are active.
  static bool Open(int32_t popup) { return Active(popup) && Active(kQrMessagePanel); }
  static bool Shown(int32_t id) { return tvObj_IsVisible(id) != 0.0f; }

  static inline host::GLContext* context_ = nullptr;
  static inline std::vector<std::string> texts_;
  static inline std::vector<const char*> textPointers_;
  OwnedBallList owned_[1] = {};
};

// The texture's texels, row by row, read through a framebuffer of its own.
std::vector<uint8_t> Texels(int32_t slot, int32_t side) {
  // OpenGL ES 2 cannot read a texture directly, so it is attached to a temporary framebuffer and
  // read from there. The side must be the texture's own, as pixels outside the framebuffer are
  // undefined. Texel (row, column) starts at byte (row * side + column) * 4.
  GLuint fb = 0;
  glGenFramebuffers(1, &fb);
  glBindFramebuffer(GL_FRAMEBUFFER, fb);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tvDynTextures[slot].tex.name, 0);
  std::vector<uint8_t> p(static_cast<size_t>(side) * side * 4);
  glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDeleteFramebuffers(1, &fb);
  return p;
}

TEST_F(QrTest, OwnCodeImageDecodesBackOnAPowerOfTwoTexture) {
  const std::string longCode(120, 'Z');
  // A short code, one with a quote, a backslash and a two-byte letter, and one of 120 characters,
  // which needs a larger matrix.
  for (const std::string& text : {std::string("QR-12"), std::string("ab\"c\\d-\xC3\xA9"), longCode}) {
    uint8_t* matrix = nullptr;
    const int32_t n = tvQr_EncodeText(text.c_str(), &matrix);
    ASSERT_GT(n, 0) << text;
    const QrImage image = ShowQrCodeImage(text.c_str(), kOwnCodeImage, kOwnCodeModule, kOwnCodeSlot);
    ASSERT_EQ(image.modules, n) << text;
    // The side: the smallest power of two holding n x 4 pixels.
    EXPECT_GE(image.side, n * 4);
    // Together with the line above this pins the smallest power of two: 21 modules would need 84
    // pixels, giving a side of 128 because 64 is too small, and uMax would be 84 / 128 = 0.65625.
    EXPECT_LT(image.side / 2, n * 4);
    EXPECT_EQ(image.side & (image.side - 1), 0);
    EXPECT_FLOAT_EQ(image.uMax, static_cast<float>(n * 4) / image.side);
    EXPECT_EQ(tvObj_GetImage(kOwnCodeImage), kDynTexIdBase + kQrTextureBase + kOwnCodeSlot);
    const GuiObject* o = tvGui_Object(kOwnCodeImage);
    EXPECT_FLOAT_EQ(tvObj_Field<float>(o, 128 + 8), image.uMax);  // the rectangle's right and bottom
    EXPECT_FLOAT_EQ(tvObj_Field<float>(o, 128 + 12), image.vMax);
    // Every module's centre texel reads back as the matrix says; the margin stays white.
    const std::vector<uint8_t> px = Texels(kQrTextureBase + kOwnCodeSlot, image.side);
    int32_t wrong = 0;
    for (int32_t r = 0; r < n; ++r)
      for (int32_t k = 0; k < n; ++k) {
        // A module covers 4 x 4 texels, so offset 2 lies well inside it: row 1, column 2 is read
        // at texel row 6, column 10. A dark red channel has to agree with bit 0 of the matrix
        // entry.
        const uint8_t v = px[(static_cast<size_t>(r * 4 + 2) * image.side + k * 4 + 2) * 4];
        wrong += (v < 128) != ((matrix[r * n + k] & 1) != 0);
      }
    EXPECT_EQ(wrong, 0) << text;
    // The last texel lies outside the code only if the texture is larger than the code; with equal
    // sizes there is no margin to look at.
    if (image.side > n * 4) {
      EXPECT_EQ(px[(static_cast<size_t>(image.side - 1) * image.side + image.side - 1) * 4], 255);
    }
    // The encoder hands over a malloc'ed matrix, which the caller frees.
    std::free(matrix);
  }
}

TEST_F(QrTest, ScreenDrawsTheServersCodeAndSendsAScanOnceEscaped) {
  OpenScreen();
  EXPECT_EQ(CallsOf("RequestCodeForOffer"), 1);
  EXPECT_NE(Calls().find("\"Data\":{}"), std::string::npos);  // the first request carries no data
  EXPECT_EQ(tvObj_GetImage(kOwnCodeImage), kDynTexIdBase + kQrTextureBase);
  EXPECT_EQ(Word(kQrGifting, kScannerOpen), 1);

  // One character is no code: read again, nothing sent.
  Scan("x");
  EXPECT_EQ(CallsOf("SendReadQrCode"), 0);
  Scan("QR-\"7\\");
  // Thirty more frames with the call still unanswered must not send the same code a second time.
  Step(30);
  EXPECT_EQ(CallsOf("SendReadQrCode"), 1);
  EXPECT_NE(Calls().find("\"QrCode\":\"QR-\\\"7\\\\\",\"hasCamera\":\"true\",\"givenCameraPermission\":\"true\""),
            std::string::npos)
      << Calls();
  EXPECT_EQ(Word(kQrViewfinderAnim, kAnimFlash), 1);
}

TEST_F(QrTest, CodesThatMayNotGoShowTheUnknownCodeNoticeWithoutACall) {
  OpenScreen();
  // A control byte, DEL, a non-ASCII letter and 129 characters are refused, while 128 characters
  // still go out. The first literal is split because the hex escape would otherwise take the
  // following c and d as digits.
  struct Case {
    std::string code;
    bool sent;
  } cases[] = {
      {"ab\x01" "cd", false}, {"ab\x7F", false}, {"caf\xC3\xA9", false}, {std::string(129, 'a'), false},
      {std::string(128, 'a'), true},
  };
  for (const Case& c : cases) {
    const int32_t before = CallsOf("SendReadQrCode");
    Scan(c.code, 30);
    EXPECT_EQ(CallsOf("SendReadQrCode") - before, c.sent ? 1 : 0) << c.code.size();
    if (c.sent) {
      EXPECT_FALSE(Open(kQrGiftUnknown));
      // The code that was sent gets an error reply, so that this case also ends with a message for
      // CloseMessage to close.
      AnswerPending(400, "", backendpeer::QrClaimedMessage());
      Step(30);
      EXPECT_TRUE(Open(kQrGiftClaimed));
    } else {
      EXPECT_TRUE(Open(kQrGiftUnknown)) << c.code.size();
    }
    CloseMessage();
    // Closing the message must empty the scanned code, or the screen would not be ready for the
    // next one.
    EXPECT_EQ(Word(kQrGifting, kScannedCode), 0);
  }
}

TEST_F(QrTest, ErrorRepliesOpenTheirMessages) {
  OpenScreen();
  const int64_t now = GetServerTime();
  // The handshake case lies 100 s back, so a cool-down of 600 s leaves 500 s. An expired code
  // shares the notice of a claimed one, and an unrecognised message falls through to the general
  // error.
  tvGlobalValue_Set(83, 600.0f);  // the handshake cool-down
  struct Case {
    std::string message;
    int32_t popup;
  } cases[] = {
      {backendpeer::QrClaimedMessage(), kQrGiftClaimed},
      {"Ball Gift Error: code has expired", kQrGiftClaimed},
      {backendpeer::QrUnknownMessage(), kQrGiftUnknown},
      {backendpeer::QrHandshakeMessage(now - 100, "u1", "Ann", "me", "Me"), kQrGiftWait},
      {"something else", kQrGiftError},
  };
  for (const Case& c : cases) {
    Scan("QR-99", 3);
    // The scan's call must be the one outstanding, since AnswerPending takes the oldest.
    ASSERT_EQ(GiftCodes()->pendingCount, 1) << c.message;
    AnswerPending(400, "", c.message);
    Step(40);
    EXPECT_TRUE(Open(c.popup)) << c.message;
    if (c.popup == kQrGiftWait) {
      EXPECT_TRUE(Shown(kCountdown));
      EXPECT_FALSE(Text(kCountdownText).empty());
      EXPECT_NE(Text(kMessageBody).find("Ann"), std::string::npos) << Text(kMessageBody);
      Step(60);
      EXPECT_TRUE(Open(kQrGiftWait));  // 500 s still to wait
    }
    CloseMessage();
  }
}

TEST_F(QrTest, CoolDownClosesItselfOnlyOnceFullyOpen) {
  OpenScreen();
  GiftCodes()->waitEnd = GetServerTime();  // nothing left to wait
  // Requests the wait notice straight from the host, without an error reply, so its end time is
  // the one set above.
  Word(kHost, kHostRequestedPanel) = kQrGiftWait;
  Step(10);  // 1/6 s of a 0.5 s opening
  EXPECT_TRUE(Open(kQrGiftWait));
  // The wait is already over, yet the notice may not ask to close while it is still opening; the
  // next 60 frames cover the rest of the opening and the closing.
  EXPECT_EQ(Word(kQrGiftWait, 12), 0);  // not asked to close yet
  Step(60);
  EXPECT_FALSE(Active(kQrGiftWait));
  EXPECT_TRUE(Active(kQrGifting));
}

TEST_F(QrTest, RenewalsStopWhileCoveredAndAnimationsPlayBack) {
  OpenScreen();
  // At 60 frames a second the 40 frames last about 0.67 s, room for two intervals of 0.25 s. Just
  // one renewal goes out, because the next has to wait for its answer.
  stateblock::SetF(tvHandler_StateById(kQrGifting), kRenewInterval, 0.25f);
  Step(40);  // one renewal, which waits for its answer
  EXPECT_EQ(CallsOf("RequestCodeForOffer"), 2);
  EXPECT_EQ(Count(Calls(), "\"givenCameraPermission\":\"true\""), 1);  // the renewal carries the camera
  EXPECT_EQ(Word(kQrCodePanelAnim, kAnimGo), 1);
  Word(kHost, kHostRequestedPanel) = kQrGiftError;
  Step(10);
  ASSERT_TRUE(Open(kQrGiftError));
  // With the renewal answered, an outstanding call no longer holds back the next one. If the count
  // stays at 2 over the following 110 frames, it is the covering message that stops it.
  AnswerPending(200, backendpeer::GiftCodeReplyBuilder().Code(13, "QR-13").Json());
  Step(110);
  EXPECT_EQ(CallsOf("RequestCodeForOffer"), 2);
  EXPECT_EQ(Word(kQrViewfinderAnim, kAnimGo), 0);
  EXPECT_EQ(Word(kQrCodePanelAnim, kAnimGo), 0);
  // The word holds the bits of a float, so it is cast back before comparing.
  EXPECT_EQ(std::bit_cast<float>(Word(kQrCodePanelAnim, kAnimPlayTime)), 0.0f);  // played back
  CloseMessage();
  Step(30);
  EXPECT_EQ(CallsOf("RequestCodeForOffer"), 3);
}

struct Reveal {
  // The owned count already includes the gift, so the reveal starts from the difference: 11 owned
  // after a gift of 3 starts at "8/10".
  int32_t ownedAfter, gift, box;
  std::vector<std::string> counts;  // the card's count texts in the order shown
  bool fullBar;
};

TEST_F(QrTest, RevealCountsFromBeforeToAfterAndLeavingClearsThePrize) {
  const Reveal cases[] = {
      {11, 3, 10, {"8/10", "9/10", "10/10", "11/10"}, true},
      {5, 2, 10, {"3/10", "4/10", "5/10"}, false},
      {12, 4, 10, {"8/10", "9/10", "10/10", "11/10", "12/10"}, true},  // no ball animation for 4
      {7, 1, 0, {"7/7"}, true},                                        // no box size: full
  };
  for (const Reveal& c : cases) {
    SCOPED_TRACE(c.counts.back());
    // Each case needs a fresh rig. The fixture is already set up when the loop starts, so it is
    // torn down first, and the framework's own TearDown ends the last one.
    TearDown();
    SetUp();
    OpenScreen();
    // Set after SetUp, which puts the box size back to 10.
    tvGameData.balls.rows[kBallSet].ballPackQuantity = c.box;
    owned_[0].quantity = c.ownedAfter;
    // Writing the prize's set and count starts the reveal without a scan; -1 in the set word means
    // there is no prize.
    Word(kQrPrizeScene, kPrizeBallSet) = kBallSet;
    Word(kQrPrizeScene, kPrizeCount) = c.gift;
    Step(2);
    ASSERT_TRUE(Active(kQrPrizeAnimation));
    EXPECT_EQ(Text(kCardCountStart), c.counts.front());
    EXPECT_EQ(Text(kCardGift), "X" + std::to_string(c.gift));
    // The three ball objects lie two ids apart. A gift of 2 shows the first two, and a gift above
    // 3 shows none.
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(Shown(37686 + 2 * i), i < c.gift && c.gift <= 3) << i;
    std::vector<std::string> seen;
    float widest = 0.0f;
    for (int32_t f = 0; f < 240 && !Active(kQrPrizeWait); ++f) {
      Step();
      // Records a text only when it changes, so the list can be compared with the expected steps
      // however many frames each one stays.
      if (seen.empty() || seen.back() != Text(kCardCount)) seen.push_back(Text(kCardCount));
      // The widest value over all frames also catches a bar that overshoots the track and comes
      // back, as could happen when the count passes 10/10.
      widest = std::max(widest, tvPlace_Width(kCardFillBar));
    }
    EXPECT_EQ(seen, c.counts);
    EXPECT_LE(widest, static_cast<float>(kTrack));
    if (c.fullBar) {
      EXPECT_FLOAT_EQ(tvPlace_Width(kCardFillBar), static_cast<float>(kTrack));
    }
    ASSERT_TRUE(Active(kQrPrizeWait));
    Tap(1);
    for (int32_t f = 0; f < 120 && !Active(kQrGifting); ++f) Step();
    EXPECT_TRUE(Active(kQrGifting));
    EXPECT_EQ(Word(kQrPrizeScene, kPrizeBallSet), -1);
    EXPECT_EQ(Word(kQrPrizeScene, kPrizeCount), 0);
    // With the prize words cleared, the scene must end and not start over.
    Step(5);
    EXPECT_FALSE(Active(kQrPrizeScene));
  }
}

TEST_F(QrTest, CloseButtonSlidesOutAndClosesThePopup) {
  OpenScreen();
  Click(kCloseButton, 1);
  bool slid = false;
  for (int32_t f = 0; f < 60 && Active(kQrScreenPanel); ++f) {
    // The slide-out is active for a few frames only, so it is looked for before every step; after
    // the loop it would be gone.
    slid = slid || Active(kQrScreenSlideOut);
    Step();
  }
  EXPECT_TRUE(slid);
  EXPECT_FALSE(Active(kQrScreenPanel));
}

}  // namespace
