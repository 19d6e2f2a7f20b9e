#include "../popupfixture.h"

#include "HOST/gamecenter.h"
#include "HOST/recorder.h"
#include "HOST/settings.h"
#include "HOST/thread.h"
#include "IPH/IOSClasses/GameCenterManager.h"
#include "game/data/feedbacktrigger.h"
#include "game/data/globalvalues.h"
#include "gui/appear.h"
#include "gui/obj.h"
#include "gui/objxform.h"
#include "net/backend/backend.h"

#include <string>

namespace {
using namespace popupfixture;

constexpr int32_t kSocial = 1977, kSocialNotNow = 37449, kSocialContinue = 37456;
constexpr int32_t kFeedback = 2001, kFollowUp = 29919;
constexpr int32_t kRows[] = {29924, 29925, 29926}, kRowButtons[] = {29930, 29931, 29932};
constexpr int32_t kAds = 1973, kTerms = 1975, kChoice = 1999, kGameCenter = 2004, kRating = 1894, kRatingAlt = 1896;
constexpr int32_t kAdsNotNow = 35165, kAdsContinue = 35172, kAdsTickArea = 35158, kAdsTick = 35159;
constexpr int32_t kTermsOk = 35288, kChoiceNo = 29891, kChoiceYes = 29900, kGcClose = 35393, kGcSignIn = 35382;
constexpr int32_t kRate = 35211, kRateLater = 35220, kRateAlt = 35247;

void AddObjects(std::initializer_list<int32_t> ids, uint8_t type) {
  for (int32_t id : ids) pfExtraObjects.push_back({id, type, 0});
}

class AccountPromptsTest : public PopupFixture {
 protected:
  static void SetUpTestSuite() {
    pfExtraStates = {{1893, kInputLock}, {kRating, 1893},  {1895, kInputLock}, {kRatingAlt, 1895},
                     {1972, kInputLock}, {kAds, 1972},     {1974, kInputLock}, {kTerms, 1974},
                     {1976, kInputLock}, {kSocial, 1976},
                     {1998, kInputLock}, {kChoice, 1998},  {2000, kInputLock}, {kFeedback, 2000},  {2003, kInputLock}, {kGameCenter, 2003}};
    AddObjects({29908, 29919, 29923, 29949, 29954, 29960, 29966, 29930, 29931, 29932, 29955, 29961, 29967}, 1);
    AddObjects({29909}, kObjMaterial);
    AddObjects({29916, 29921}, kObjTransform);
    AddObjects({29951, 29920, 29969, 29959, 29965}, kObjText);
    for (int32_t row : kRows) pfExtraObjects.push_back({row, 1, 29923});
    AddObjects({37429, 37441, 37445, 37449, 37456}, 1);
    AddObjects({37430}, kObjMaterial);
    AddObjects({35148, 35264, 29881, 35370, 35178, 35183, 35186, 35191, 35202, 35228, 35238, 29888, 29889}, 1);
    AddObjects({35149, 35265, 29882}, kObjMaterial);
    AddObjects({35371, 35179, 35197, 35208, 35229}, kObjTransform);
    AddObjects({35159}, kObjImage);
    AddObjects({35158, 35276, 35280, 35284}, kObjTouch);
    AddObjects({35161, 35162, 35163, 35170, 35177, 35273, 35274, 35278, 35282, 35286, 35293, 29887, 29898, 29907,
                35185, 35190, 35201, 35209, 35218, 35237, 35254, 35263, 35245},
               kObjText);
    pfExtraButtons = {35148, 35264, 29881, 35370, kAdsNotNow, kAdsContinue, kTermsOk, kChoiceNo, kChoiceYes,
                      kGcClose,  kGcSignIn, kRate, kRateLater, kRateAlt, 35256, 37429, 37441, 37445, kSocialNotNow,
                      kSocialContinue, 29908, 29955, 29961, 29967};
    pfExtraButtons.insert(pfExtraButtons.end(), std::begin(kRows), std::end(kRows));
    pfExtraButtons.insert(pfExtraButtons.end(), std::begin(kRowButtons), std::end(kRowButtons));
  }
  static void TearDownTestSuite() {
    pfExtraStates.clear();
    pfExtraObjects.clear();
    pfExtraButtons.clear();
  }
  void SetUp() override {
    PopupFixture::SetUp();
    for (int32_t b : pfExtraButtons) ASSERT_NE(tvHandler_StateById(b), nullptr) << b;
    tvAnalyticsEnabled = 1.0f;
    tvClientData.GAdA = 0;
    host::ClearRecordedCalls();
  }
  void TearDown() override {
    host::GameCenter::WaitIdle();
    host::MainQueue_Drain();
    host::GameCenter::SetEarned({});  // signs the stand-in player out
    GameCenter_ResetShared();
    tvClientData.GAdA = 0;
    tvClientData.sCD = 0;
    tvFeedbackTriggerType = 0;
    tvGlobalValue_Clear();
    host::ClearRecordedCalls();
    tvBackend_Reset();
    PopupFixture::TearDown();
  }
  // A touch area hit for one frame, with buttons clicked in the same frame.
  void TapArea(int32_t area, std::initializer_list<int32_t> buttons = {}) {
    for (int32_t b : buttons) Word(b, kBtnClicked) = 1;
    tvObj_SetField<int32_t>(tvGui_Object(area), objfield::kTouchState0, 1);
    Step(1);
    tvObj_ClearTouched(area);
  }
  static bool Visible(int32_t id) { return tvGui_Object(id)->visible != 0; }
  static bool Blocked(int32_t button) { return Word(button, kBtnBlocked) != 0; }
};

// Opens unticked with continue blocked; ticking unblocks it; accepting raises "GAdA" by 2
// only from 0 or 1 and starts the ads only then.
TEST_F(AccountPromptsTest, AdsConsentNeedsTheTickAndRaisesConsentOnce) {
  const struct {
    int32_t before, after;
  } cases[] = {{0, 2}, {1, 3}, {2, 2}, {3, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    tvClientData.GAdA = c.before;
    RequestPopup(kAds, 40);
    ASSERT_EQ(Current(kInputLock), 1972);
    EXPECT_FALSE(Visible(kAdsTick));
    EXPECT_TRUE(Blocked(kAdsContinue));
    Click(kAdsContinue, 1);  // not ticked: nothing happens
    EXPECT_TRUE(Active(kAds));
    EXPECT_EQ(tvClientData.GAdA, c.before);
    TapArea(kAdsTickArea);
    EXPECT_TRUE(Visible(kAdsTick));
    EXPECT_FALSE(Blocked(kAdsContinue));
    TapArea(kAdsTickArea);
    EXPECT_TRUE(Blocked(kAdsContinue));
    TapArea(kAdsTickArea);
    Click(kAdsContinue, 40);
    EXPECT_FALSE(Active(kAds));
    EXPECT_EQ(tvClientData.GAdA, c.after);
    const std::string calls = Calls();
    EXPECT_NE(calls.find("\"buttonLabel\":\"Continue\""), std::string::npos) << calls;
    EXPECT_EQ(calls.find("User/Update") != std::string::npos, c.before <= 1) << calls;  // saved only when raised
    tvBackend_Reset();
  }
  // Not now always works and changes nothing.
  tvClientData.GAdA = 0;
  RequestPopup(kAds, 40);
  Click(kAdsNotNow, 40);
  EXPECT_FALSE(Active(kAds));
  EXPECT_EQ(tvClientData.GAdA, 0);
}

// OK sets "GAdA" 1 and closes; a link tapped in the same frame still opens its document,
// and a link alone leaves the dialog open.
TEST_F(AccountPromptsTest, TermsConsentLinksOpenEvenWithOk) {
  const struct {
    int32_t area;
    const char* faq;
  } links[] = {{35276, "showSingleFaq[1033]"}, {35280, "showSingleFaq[434]"}, {35284, "showSingleFaq[433]"}};
  for (const auto& l : links) {
    SCOPED_TRACE(l.faq);
    tvClientData.GAdA = 0;
    RequestPopup(kTerms, 40);
    TapArea(l.area);
    EXPECT_TRUE(Active(kTerms));
    EXPECT_EQ(tvClientData.GAdA, 0);
    EXPECT_NE(Recorded().find(l.faq), std::string::npos) << Recorded();
    host::ClearRecordedCalls();
    TapArea(l.area, {kTermsOk});
    EXPECT_EQ(tvClientData.GAdA, 1);
    EXPECT_NE(Recorded().find(l.faq), std::string::npos) << Recorded();
    Step(40);
    EXPECT_FALSE(Active(kTerms));
    host::ClearRecordedCalls();
  }
}

// The opener reads 1 only after the yes button; no, or any other way out, gives 0.
TEST_F(AccountPromptsTest, ChoiceReportsNoUnlessYes) {
  const struct {
    int32_t button;  // 0: the layer is closed from outside
    int32_t answer;
  } cases[] = {{kChoiceYes, 1}, {kChoiceNo, 0}, {0, 0}, {kChoiceYes, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    RequestPopup(kChoice, 40);
    ASSERT_TRUE(Active(kChoice));
    EXPECT_EQ(Word(kChoice, 11), 0);
    if (c.button) Click(c.button, 40);
    else RequestPopup(0, 40);
    EXPECT_FALSE(Active(kChoice));
    EXPECT_EQ(Word(kChoice, 11), c.answer);
  }
}

// An action reports the chosen answer + 2, or 1 without one; once an answer is chosen the
// others are blocked, until the prompt opens again.
TEST_F(AccountPromptsTest, FeedbackReportsAnswerAndAction) {
  const struct {
    int32_t answer;  // row clicked first, -1 none
    int32_t action, faqs;
    const char* data;
  } cases[] = {
      {-1, 29961, 0, "{\"customerFeedbackResponse\":1 ,\"triggerType\":35,\"postFeedbackAction\":2}"},
      {-1, 29955, 1, "{\"customerFeedbackResponse\":1 ,\"triggerType\":35,\"postFeedbackAction\":1}"},
      {2, 29967, 0, "{\"customerFeedbackResponse\":4 ,\"triggerType\":35,\"postFeedbackAction\":0}"},
      {0, 29961, 0, "{\"customerFeedbackResponse\":2 ,\"triggerType\":35,\"postFeedbackAction\":2}"},
  };
  tvFeedbackTriggerType = 35;
  for (size_t i = 0; i < std::size(kRows); ++i) Word(kRows[i], 2) = kRowButtons[i];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.data);
    RequestPopup(kFeedback, 40);
    ASSERT_TRUE(Active(kFeedback));
    EXPECT_FALSE(Visible(kFollowUp));
    for (int32_t b : kRowButtons) EXPECT_EQ(Word(b, kButtonBlockWord), 0) << b;  // the last answer's block is gone
    if (c.answer >= 0) {
      Click(kRowButtons[c.answer], 60);
      EXPECT_TRUE(Visible(kFollowUp));
      const int32_t other = kRowButtons[(c.answer + 1) % 3];
      EXPECT_NE(Word(other, kButtonBlockWord), 0);
      Click(other, 1);  // blocked: the answer stays
    }
    Click(c.action, 40);
    EXPECT_FALSE(Active(kFeedback));
    const std::string calls = Calls();
    EXPECT_NE(calls.find(c.data), std::string::npos) << calls;
    EXPECT_EQ(Recorded().find("SupportDesk.showFaqs") != std::string::npos, c.faqs == 1) << Recorded();
    tvBackend_Reset();
    host::ClearRecordedCalls();
  }
}

// Signing in starts the login; the prompt closes once the player is signed in.
TEST_F(AccountPromptsTest, GameCenterPromptClosesOnceSignedIn) {
  RequestPopup(kGameCenter, 40);
  ASSERT_TRUE(Active(kGameCenter));
  EXPECT_TRUE(Visible(35370));
  Step(5);
  EXPECT_TRUE(Active(kGameCenter));  // nothing started: stays
  Click(kGcClose, 40);
  EXPECT_FALSE(Active(kGameCenter));
  EXPECT_FALSE(Visible(35370));

  RequestPopup(kGameCenter, 40);
  Click(kGcSignIn, 1);
  EXPECT_NE(Recorded().find("GameCenter.authenticate()"), std::string::npos) << Recorded();
  host::GameCenter::WaitIdle();
  host::MainQueue_Drain();
  Step(40);
  EXPECT_FALSE(Active(kGameCenter));
}

// Continue records the consent and asks for what the opener wanted; not now records nothing.
TEST_F(AccountPromptsTest, SocialDataConsentOpensWhatAsked) {
  const struct {
    int32_t button, followUp;
    int32_t host, requested;  // the host and its request word after the answer
  } cases[] = {{kSocialContinue, 3, kPopupContainerStateId, 2036},
               {kSocialContinue, 1, kScreenHostId, 1680},
               {kSocialNotNow, 3, kPopupContainerStateId, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.followUp);
    tvClientData.sCD = 0;
    RequestPopup(kSocial, 40);
    ASSERT_TRUE(Active(kSocial));
    Word(kSocial, 10) = c.followUp;
    Click(c.button, 1);
    EXPECT_EQ(tvClientData.sCD, c.button == kSocialContinue ? 1 : 0);
    EXPECT_EQ(Word(c.host, kHostRequestedPanel), c.requested);
    Word(kScreenHostId, kHostRequestedPanel) = -1;
    RequestPopup(0, 40);
    EXPECT_FALSE(Active(kSocial));
  }
}

// Global 116 lays 1894 out; with fewer than 117 globals it counts as 0, 3 closes at once
// without texts, 4 hands over to 1896.
TEST_F(AccountPromptsTest, RatingRewardLayoutByGlobal) {
  const struct {
    int32_t count;  // globals in the table
    float value;
    int32_t current;  // the pop-up layer's after opening
    bool text, top;
  } cases[] = {{100, 0.0f, kRating, true, true}, {117, 0.0f, kRating, true, true}, {117, 1.0f, kRating, true, false},
               {117, 3.0f, 0, false, false},     {117, 4.0f, kRatingAlt, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " " << c.value);
    tvGlobalValue_Clear();
    tvGlobalValue_Set(c.count - 1, 0.0f);
    if (c.count > 116) tvGlobalValue_Set(116, c.value);
    tvObj_SetText(35201, "", 0);
    tvObj_Show(35183, 0.0f);
    RequestPopup(kRating, 40);
    EXPECT_EQ(Active(kRating), c.current == kRating);
    EXPECT_EQ(Active(kRatingAlt), c.current == kRatingAlt);
    EXPECT_EQ(Visible(35183), c.top);
    const char* text = tvObj_Text(tvGui_Object(35201));  // the promised coins
    EXPECT_EQ(text && *text, c.text);
    RequestPopup(0, 40);
  }
}

// The rate buttons open the store page and ask for the reward; the alternative says
// which platform.
TEST_F(AccountPromptsTest, RateOpensStoreAndCollects) {
  for (const auto [popup, button, android] : {std::tuple{kRating, kRate, false}, std::tuple{kRatingAlt, kRateAlt, true}}) {
    SCOPED_TRACE(popup);
    RequestPopup(popup, 40);
    Click(button, 40);
    EXPECT_FALSE(Active(popup));
    const std::string calls = Calls();
    EXPECT_NE(calls.find("User/CollectRatingReward"), std::string::npos) << calls;
    EXPECT_EQ(calls.find("\"Platform\":\"Android\"") != std::string::npos, android) << calls;
    EXPECT_NE(Recorded().find("System.openURL("), std::string::npos) << Recorded();
    EXPECT_GT(tvUserPoll.callId, 0);
    tvUserPoll.callId = 0;
    tvBackend_Reset();
    host::ClearRecordedCalls();
  }
  RequestPopup(kRating, 40);
  Click(kRateLater, 40);
  EXPECT_FALSE(Active(kRating));
  EXPECT_EQ(Calls().find("CollectRatingReward"), std::string::npos);
}
}  // namespace
