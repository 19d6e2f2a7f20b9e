// The support desk's inbox: the body preview's cut, and the screen 1322 on the sample GUI,
// started cold against the local backend peer: an empty inbox shows its caption and no
// row, the desk's messages show their titles and previews, a tap opens a message and the
// delete button deletes one while the rows stay until the next visit.
#include "coldstart/coldstart.h"

#include "HOST/recorder.h"
#include "HOST/supportdesk.h"

#include "blockfix/probes.h"
#include "game/data/globalvalues.h"
#include "gui/ids.h"
#include "gui/scroll.h"
#include "screens/home/home.h"
#include "screens/inbox/support.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using P = blockfix::Probes;
namespace si = supportinbox;
constexpr int kBudgetMs = 60'000;

TEST(SupportInboxPreview, CutsAfterThe55thCharacterNeverInsideOne) {
  const std::string a55(55, 'a'), a54(54, 'a'), zhe = "\xD0\x96", trophy = "\xF0\x9F\x8F\x86";
  auto times = [](const std::string& s, int n) {
    std::string out;
    for (int k = 0; k < n; ++k) out.append(s);
    return out;
  };
  auto cat = [](std::string a, const std::string& b) { return a.append(b); };
  struct Case {
    const char* name;
    std::string body, shown;
  };
  const Case cases[] = {
      {"55 bytes whole", a55, a55},
      {"56 bytes cut", cat(a55, "b"), cat(a55, " ...")},
      {"55 characters in 56 bytes whole", cat(a54, "\xC3\xA9"), cat(a54, "\xC3\xA9")},
      {"the 56th character cut, the 55th kept whole", cat(a54, "\xC3\xA9x"), cat(a54, "\xC3\xA9 ...")},
      {"40 two-byte characters whole", times(zhe, 40), times(zhe, 40)},
      {"60 two-byte characters", times(zhe, 60), cat(times(zhe, 55), " ...")},
      {"60 four-byte characters", times(trophy, 60), cat(times(trophy, 55), " ...")},
      {"a sequence cut short at the end", cat(a55, "\xE2\x82"), cat(a55, " ...")},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SupportInboxPreview(c.body.c_str()), c.shown) << c.name;
  EXPECT_EQ(SupportInboxPreview(nullptr), "");
}

int32_t Row(int32_t k) { return si::kFirstRow + k * si::kRowStride; }

bool Recorded(const std::string& call) {
  const std::vector<std::string> calls = host::RecordedCalls();
  return std::find(calls.begin(), calls.end(), call) != calls.end();
}

TEST(SupportInboxE2e, ListsOpensAndDeletesTheDesksMessages) {
  testkit::LogCapture log;
  coldstart::Rig rig;
  rig.bundleFonts = true;
  rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
  std::string why;
  ASSERT_TRUE(rig.Up(&why)) << why;
  rig.Restart();
  ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); }, kBudgetMs))
      << "no menu root; frames " << rig.Frames();
  ASSERT_EQ(rig.AlertMessage(), "");
  const int32_t tabBarCount = P::Word(kTabBarId, kBarCovered), topBarCount = P::Word(kCurrencyBarId, kBarCovered);
  const auto open = [&] {
    P::SetWord(kScreenHostId, kHostRequestedPanel, kSupportInboxScreen);
    EXPECT_TRUE(rig.RunUntil([&] { return rig.StateActive(kSupportInboxScreen); }, kBudgetMs))
        << coldstart::MissingStates({kSupportInboxPanel, kSupportInboxScreen});
    for (int f = 0; f < 40; ++f) rig.Frame();  // the panel's opening
  };
  const auto leave = [&] {
    ASSERT_TRUE(rig.Click(si::kBackButton));
    ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(kHomeScreenId) && !rig.StateActive(kSupportInboxScreen); },
                             kBudgetMs));
  };

  // Empty: the caption and no row.
  host::SupportDesk::SetInboxMessages({});
  open();
  EXPECT_TRUE(P::Shown(si::kRoot));
  EXPECT_EQ(P::Text(si::kCaption), "Nothing here yet");
  EXPECT_FALSE(P::Shown(Row(0)));
  EXPECT_EQ(P::Word(kTabBarId, kBarCovered), tabBarCount + 1);
  EXPECT_EQ(P::Word(kCurrencyBarId, kBarCovered), topBarCount + 1);
  leave();
  EXPECT_EQ(P::Word(kTabBarId, kBarCovered), tabBarCount);
  EXPECT_EQ(P::Word(kCurrencyBarId, kBarCovered), topBarCount);

  // The sample's three messages, a body of exactly 55 bytes first; deleting allowed.
  std::vector<host::SupportDesk::InboxMessage> messages = host::SupportDesk::SampleInboxMessages();
  const std::string exact = "Exactly fifty-five bytes long, so it is shown in whole.";
  ASSERT_EQ(exact.size(), 55u);
  messages.insert(messages.begin(), {"exact-0", "Exactly", exact});
  host::SupportDesk::SetInboxMessages(messages);
  tvGlobalValue_Set(132, 1.0f);
  open();
  EXPECT_EQ(P::Text(si::kCaption), "");
  EXPECT_EQ(P::Text(si::kHeadingA), "Messages");
  for (int32_t k = 0; k < 4; ++k) {
    ASSERT_TRUE(P::Shown(Row(k))) << k;
    EXPECT_EQ(P::Text(Row(k) + si::kRowTitlePart), messages[static_cast<size_t>(k)].title) << k;
    EXPECT_EQ(P::Text(Row(k) + si::kRowTextPart), SupportInboxPreview(messages[static_cast<size_t>(k)].body.c_str()))
        << k;
    EXPECT_TRUE(P::Shown(Row(k) + si::kRowDeletePart)) << k;
  }
  EXPECT_FALSE(P::Shown(Row(4)));
  EXPECT_EQ(P::Text(Row(0) + si::kRowTextPart), exact);
  const std::string cut = P::Text(Row(2) + si::kRowTextPart);
  EXPECT_EQ(cut.substr(cut.size() - 4), " ...") << cut;
  // Rows sit a pitch apart.
  float y0 = 0, y1 = 0, x = 0;
  P::Position(Row(0) + si::kRowBodyPart, &x, &y0);
  P::Position(Row(1) + si::kRowBodyPart, &x, &y1);
  EXPECT_NEAR(y1 - y0, si::kRowPitch, 0.01f);
  EXPECT_TRUE(coldstart::WritePicture("supportinbox.png"));

  // A tap on the second row opens its message; the fourth's delete button deletes it, and
  // its row stays until the screen is entered again.
  host::ClearRecordedCalls();
  ASSERT_TRUE(rig.Tap(Row(1) + si::kRowOpenPart));
  EXPECT_TRUE(Recorded("SupportDesk.showInboxMessage(" + messages[1].identifier + ")"));
  ASSERT_TRUE(rig.Click(Row(3) + si::kRowDeletePart));
  rig.Frame();
  EXPECT_TRUE(Recorded("SupportDesk.deleteInboxMessage(" + messages[3].identifier + ")"));
  EXPECT_TRUE(P::Shown(Row(3)));
  EXPECT_EQ(P::Text(Row(3) + si::kRowTitlePart), messages[3].title);
  leave();
  open();
  EXPECT_FALSE(P::Shown(Row(3)));
  EXPECT_EQ(host::SupportDesk::FetchInboxMessages().size(), 3u);

  // Twelve messages without the global: no delete buttons; scrolled down by 1,000 the
  // rows show messages 4-9 (the first visible row is (1,000 - 134) / 192 down).
  leave();
  tvGlobalValue_Set(132, 0.0f);
  messages.clear();
  for (int k = 0; k < 12; ++k) messages.push_back({"m" + std::to_string(k), "Title " + std::to_string(k), "Body"});
  host::SupportDesk::SetInboxMessages(messages);
  open();
  EXPECT_FALSE(P::Shown(Row(0) + si::kRowDeletePart));
  ScrollState* scroll = tvScroll_OfPanel(si::kView);
  ASSERT_NE(scroll, nullptr);
  tvScroll_Init(scroll, 0.0f, -1000.0f, 0.0f);
  rig.Frame();
  std::vector<std::string> shown;
  for (int32_t k = 0; k < si::kRows; ++k)
    if (P::Shown(Row(k))) shown.push_back(P::Text(Row(k) + si::kRowTitlePart));
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::string>{"Title 4", "Title 5", "Title 6", "Title 7", "Title 8", "Title 9"}));
  host::SupportDesk::SetInboxMessages({});
}

}  // namespace
