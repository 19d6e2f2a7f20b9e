// The clan inbox: the list's rows by kind (heights, which messages show), the reported ids,
// and on the sample bundle against the local backend peer the compose button's boxes, the
// custom message editor, a full clan's approve and the report bubble, with the approve,
// reject and report bodies exact when the texts carry quotes and backslashes.
#include "screens/clan/inbox.h"

#include "backendpeer/replies_claninbox.h"
#include "backendpeer/replies_clansearch.h"
#include "coldstart/coldstart.h"
#include "datawriter/datawriter.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/user.h"
#include "gui/button.h"
#include "gui/calc.h"
#include "gui/gametext.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/style.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/clans.h"
#include "net/clan/clanmessages.h"
#include "screens/clan/clanscreens.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <bit>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {
namespace bp = backendpeer;
namespace ci = claninbox;
namespace cs = clanscreens;

constexpr int kBudgetMs = 60'000;
constexpr int32_t kAreaPanel = 1633, kMenuRoot = 1114, kConsent = 1977, kBubbleBack = 28734;
constexpr int32_t kAreaInboxTimerWord = 14, kAreaInboxIntervalWord = 15;  // of the area's block

// ---- The list's pieces ----

TEST(ClanInboxList, EntryHeightsByKind) {
  struct Case {
    int32_t kind, characters;
    float textHeight, height;
  } cases[] = {
      {1, 0, 0, 400},   {2, 0, 100, 298}, {2, 0, 0, 198},   {3, 0, 0, 250},   {4, 0, 0, 360},  {11, 0, 0, 360},
      {14, 0, 0, 285},  {15, 36, 0, 298}, {15, 35, 0, 248}, {15, 71, 0, 348}, {16, 0, 0, 425}, {17, 0, 0, 425},
      {18, 0, 0, 250},  {7, 0, 0, 250},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ci::EntryHeight(c.kind, c.characters, c.textHeight), c.height) << c.kind << " " << c.characters;
}

TEST(ClanInboxList, CharactersAndSettingsPhrases) {
  EXPECT_EQ(ci::CharacterCount("\xC3\xA9\xC3\xA0\xC3\xBC"), 3);  // three two-byte letters
  EXPECT_EQ(ci::CharacterCount("a\xE2\x82\xAC"), 2);
  EXPECT_EQ(ci::CharacterCount(""), 0);
  EXPECT_EQ(ci::CharacterCount(nullptr), 0);
  struct Case {
    const char* details;
    int32_t role, format;
    std::vector<int32_t> phrases;
  } cases[] = {
      {"Name", 2, 2582, {2607}},
      {"Background,Stroke,Foreground", 1, 2582, {2608}},  // the badge's parts make one phrase
      {"Type,Region,Name", 3, 2584, {2607, 2609, 2611}},
      {"Name,Foreground,Description,Location,PlayerLevel,Type", 99, 2890, {2607, 2608, 2610, 2609, 2612, 2611}},
      {"nothing known", 2, 0, {}},
  };
  for (const Case& c : cases) {
    int32_t phrases[6] = {}, n = -1;
    EXPECT_EQ(ci::SettingsChangedPhrases(c.details, c.role, phrases, &n), c.format) << c.details;
    EXPECT_EQ(std::vector<int32_t>(phrases, phrases + n), c.phrases) << c.details;
  }
}

// ---- On the sample bundle ----

// The player's inbox: an invitation, a join request and a custom message from a member;
// the texts carry quotes and backslashes.
constexpr const char* kRequester = "req \"1\" \\ x";
constexpr const char* kRequesterName = "Ann \"A\" \\ B";
constexpr const char* kCustomId = "m-custom \"2\"";
constexpr const char* kCustomSender = "member-2";
constexpr const char* kCustomName = "Bo \"Q\" \\ B";
constexpr const char* kCustomText = "Hi \"all\" \\ bye";
enum Entry : int32_t { kInviteEntry = 0, kRequestEntry = 1, kCustomEntry = 2 };

int32_t Word(int32_t id, int32_t word) {
  const int32_t* b = tvHandler_StateAtLeast(id, word + 1);
  return b ? b[word] : -999;
}
void SetWord(int32_t id, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(id, word + 1)) b[word] = value;
}

class ClanInboxPopup : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.bundleFonts = true;
    rig.extraSettings = {{"screen.width_points", "568"}, {"screen.height_points", "320"}, {"device.orientation", "3"}};
    std::string why;
    ASSERT_TRUE(rig.Up(&why)) << why;
    now = static_cast<int64_t>(::time(nullptr));
    store = bp::ServeClanSearchFixture(rig.peer, now);
    store->RemoveMessages([](const bp::StoredInboxMessage&) { return true; });
    bp::StoredInboxMessage request{.id = "m-request", .kind = 4, .senderId = kRequester, .senderName = kRequesterName,
                                   .expiresAt = now + 86400, .sentAt = now - 60, .senderRole = 4};
    bp::StoredInboxMessage custom{.id = kCustomId, .kind = 2, .senderId = kCustomSender, .senderName = kCustomName,
                                  .body = kCustomText, .sentAt = now - 30, .senderRole = 3};
    bp::StoredInboxMessage invite{.id = "m-invite", .kind = 11, .senderId = "leader-1", .senderName = "Leader",
                                  .clanId = bp::clansearchfix::kOpen, .expiresAt = now + 86400, .sentAt = now - 10};
    for (const auto& m : {invite, request, custom}) store->AddMessage(m);
    bp::ServeClanInbox(rig.peer, store);
    rig.Restart();
    ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); },
                             kBudgetMs));
    ASSERT_EQ(rig.AlertMessage(), "");
    // The area runs the clan pollers: its panel under the menu root, as the game's tree has it.
    tvState_AttachToParent(kAreaPanel, kMenuRoot);
    SetWord(kScreenHostId, kHostRequestedPanel, cs::kClanSearch);
    ASSERT_TRUE(rig.RunUntil([&] { return rig.StateActive(cs::kClanSearch); }, kBudgetMs));
    // The sample globals give no inbox interval (the area asks again after every reply): an
    // hour, as a server would set it.
    SetWord(cs::kClanArea, kAreaInboxTimerWord, 0);
    SetWord(cs::kClanArea, kAreaInboxIntervalWord, std::bit_cast<int32_t>(3600.0f));
  }
  void TearDown() override {
    tvStr_Free(&tvUserClan.clanId);
    tvUserClan.inClan = 0;
    tvUserClan.memberDetailCount = 0;
  }
  // A member of a clan with the member role, who may write.
  static void Member(int32_t consent, int32_t lastSent) {
    tvUserClan.inClan = 1;
    tvUserClan.ownRole = 4;
    tvClientData.sCD = consent;
    tvClientData.CusMSent = lastSent;
  }
  // Opens the inbox and waits for its reply's entries and the panel to stand open.
  ::testing::AssertionResult Open(int32_t entries) {
    coldstart::Rig::OpenPopup(cs::kInbox);
    if (!rig.RunUntil([&] { return rig.StateActive(cs::kInbox); }, kBudgetMs))
      return ::testing::AssertionFailure() << "no inbox";
    if (!rig.RunUntil([&] { return Word(cs::kInboxList, ci::kEntryCountWord) == entries && ClanInbox()->callId == 0; },
                      kBudgetMs))
      return ::testing::AssertionFailure() << "entries " << Word(cs::kInboxList, ci::kEntryCountWord);
    for (int f = 0; f < 45; ++f) rig.Frame();
    return ::testing::AssertionSuccess();
  }
  bool Opened(int32_t popup) {
    return rig.RunUntil([&] { return rig.StateActive(popup); }, 5'000);
  }
  void Close(int32_t popup) {
    coldstart::Rig::OpenPopup(0);
    ASSERT_TRUE(rig.RunUntil([&] { return !rig.StateActive(popup) && !rig.StateActive(cs::kInbox); }, kBudgetMs));
  }
  // The drawn row showing an entry; 0 when none.
  static int32_t RowOf(int32_t entry) {
    for (int32_t k = 0; k < ci::kRows; ++k) {
      const int32_t row = ci::kFirstRow + k * ci::kRowStride;
      if (Word(row, ci::kRowItem) == entry && tvObj_IsVisible(row) != 0.0f) return row;
    }
    return 0;
  }
  // The raw body of the last call of a service ("" when none).
  std::string LastBody(const std::string& service) {
    const auto calls = rig.peer.CallsOf(service);
    return calls.empty() ? "" : calls.back().rawData;
  }
  bool Called(const std::string& service, size_t times) {
    return rig.RunUntil([&] { return rig.peer.CallsOf(service).size() >= times; }, kBudgetMs);
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
  std::shared_ptr<bp::ClanSearchStore> store;
  int64_t now = 0;
};

// Which messages list: expired ones never, expiry 0 always, custom messages only once the
// player consented, kinds outside the table or without a row of their own never.
TEST_F(ClanInboxPopup, SelectsLiveKnownMessages) {
  const int32_t t = GetServerTime();
  struct Message {
    int32_t kind, expiresAt;
  } messages[] = {{3, 0}, {3, t - 1}, {3, t + 100}, {2, 0}, {9, 0}, {99, 0}, {0, 0}, {-4, 0}, {18, t}};
  std::vector<ClanInboxMessage> rows(std::size(messages));
  for (size_t i = 0; i < rows.size(); ++i) rows[i].kind = messages[i].kind, rows[i].expiresAt = messages[i].expiresAt;
  std::vector<int32_t> out(rows.size());
  int32_t n = ci::SelectEntries(rows, t, false, out);
  EXPECT_EQ(std::vector<int32_t>(out.begin(), out.begin() + n), (std::vector<int32_t>{0, 2}));
  n = ci::SelectEntries(rows, t, true, out);
  EXPECT_EQ(std::vector<int32_t>(out.begin(), out.begin() + n), (std::vector<int32_t>{0, 2, 3}));
  // A list shorter than the messages takes what fits.
  EXPECT_EQ(ci::SelectEntries(rows, t, true, std::span<int32_t>(out.data(), 1)), 1);

  // The reported ids: at 50 only the newest 25 stay, then the new one.
  std::vector<int32_t> list(ci::kListWords, 0);
  for (int i = 0; i < 50; ++i) EXPECT_TRUE(ci::AddReported(list.data(), ("id" + std::to_string(i)).c_str()));
  EXPECT_FALSE(ci::AddReported(list.data(), "id7"));
  EXPECT_TRUE(ci::AddReported(list.data(), "id50"));
  EXPECT_EQ(list[ci::kReportedCountWord], 26);
  EXPECT_FALSE(ci::IsReported(list.data(), "id24"));
  EXPECT_TRUE(ci::IsReported(list.data(), "id25"));
  EXPECT_TRUE(ci::IsReported(list.data(), "id50"));
  for (int i = 0; i < ci::kReportedMax; ++i)
    tvStr_Free(reinterpret_cast<DynString*>(list.data() + ci::kReportedWord + 2 * i));
}

// Outside a clan there is nothing to compose; inside, a tap on the drawn button opens what
// the player's state allows: the cooldown's box, the consent (for the custom message), the
// editor, or the box of a role that may not write.
TEST_F(ClanInboxPopup, ComposeOpensWhatThePlayerMay) {
  ASSERT_TRUE(Open(2));  // the custom message waits for consent
  EXPECT_EQ(tvObj_IsVisible(ci::kComposeButton), 0.0f);
  Close(0);
  struct Case {
    const char* name;
    int32_t consent, role;
    bool cooling;
    int32_t opens;
  } cases[] = {
      {"cooling", 1, 4, true, 2079},
      {"no consent", 0, 4, false, kConsent},
      {"consented", 1, 4, false, cs::kCustomMessage},
      {"a role without the Message right", 1, 0, false, 2080},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Member(c.consent, c.cooling ? GetServerTime() - 10 : 0);
    tvUserClan.ownRole = c.role;
    SetWord(kConsent, 10, 0);
    ASSERT_TRUE(Open(c.consent ? 3 : 2));
    EXPECT_NE(tvObj_IsVisible(ci::kComposeButton), 0.0f);
    EXPECT_EQ(Word(ci::kComposeButton, kBtnBlocked), c.opens == cs::kCustomMessage || c.opens == kConsent ? 0 : 1);
    ASSERT_TRUE(rig.Tap(ci::kComposeButton));
    if (c.opens == kConsent) {
      // The sample has no consent pop-up of its own: its mode word is written, the editor
      // stays closed.
      EXPECT_EQ(Word(kConsent, 10), 3);
      EXPECT_FALSE(Opened(cs::kCustomMessage));
    } else {
      EXPECT_TRUE(Opened(c.opens));
    }
    Close(c.opens);
  }
}

// The editor counts characters, not bytes; a text of blanks and tabs is not sent and the
// editor stays; a real one goes out and closes it.
TEST_F(ClanInboxPopup, TheEditorCountsCharactersAndSendsNoBlankText) {
  Member(1, 0);
  auto openEditor = [&] {
    ASSERT_TRUE(Open(3));
    ASSERT_TRUE(rig.Tap(ci::kComposeButton));
    ASSERT_TRUE(Opened(cs::kCustomMessage));
    for (int f = 0; f < 45; ++f) rig.Frame();
    ASSERT_TRUE(rig.RunUntil([&] { return Word(cs::kCustomMessage, ci::kEditingWord) == 1; }, 5'000));
  };
  openEditor();
  ASSERT_TRUE(rig.Type(" \t  ", false));
  rig.Frame();
  ASSERT_TRUE(rig.Tap(ci::kSendButton));
  for (int f = 0; f < 20; ++f) rig.Frame();
  EXPECT_TRUE(rig.peer.CallsOf("Clan/SendCustomMessage").empty());
  EXPECT_TRUE(rig.StateActive(cs::kCustomMessage));
  Close(cs::kCustomMessage);

  openEditor();
  ASSERT_TRUE(rig.Type("\xC3\xA9\xC3\xA0\xC3\xBC", false));
  rig.Frame();
  EXPECT_EQ(Word(cs::kCustomMessage, ci::kCountWord), 3);
  EXPECT_EQ(coldstart::ObjectText(ci::kCounter), "3/" + std::to_string(datawriter::clanfix::kMaxMessageChars));
  ASSERT_TRUE(rig.Tap(ci::kSendButton));
  ASSERT_TRUE(Called("Clan/SendCustomMessage", 1));
  EXPECT_EQ(LastBody("Clan/SendCustomMessage"), "{\"Message\":\"\xC3\xA9\xC3\xA0\xC3\xBC\"}");
  EXPECT_TRUE(rig.RunUntil([&] { return !rig.StateActive(cs::kCustomMessage); }, kBudgetMs));
}

// A full clan's approve opens box 2064 and sends nothing; with room it goes out with the
// requester's id escaped, and the unban box's field names him; a reject of the request and
// of the invitation send their bodies.
TEST_F(ClanInboxPopup, ApproveAndRejectSendTheirBodies) {
  Member(1, 0);
  ASSERT_TRUE(Open(3));
  const int32_t row = RowOf(kRequestEntry);
  ASSERT_NE(row, 0);
  EXPECT_NE(tvObj_IsVisible(ci::RowPart(row, ci::kRowAccept)), 0.0f);
  EXPECT_EQ(coldstart::ObjectText(ci::RowPart(row, ci::kRowSender)), kRequesterName);

  tvUserClan.memberDetailCount = static_cast<int32_t>(datawriter::clanfix::kMaxMembers);
  ASSERT_TRUE(rig.Tap(ci::RowPart(row, ci::kRowAccept)));
  EXPECT_TRUE(Opened(2064));
  for (int f = 0; f < 10; ++f) rig.Frame();
  EXPECT_TRUE(rig.peer.CallsOf("Clan/ApproveJoinRequest").empty());
  coldstart::Rig::OpenPopup(cs::kInbox);
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.StateActive(2064) && rig.StateActive(cs::kInbox); }, kBudgetMs));
  for (int f = 0; f < 45; ++f) rig.Frame();

  tvUserClan.memberDetailCount = 0;
  ASSERT_TRUE(rig.Tap(ci::RowPart(row, ci::kRowAccept)));
  ASSERT_TRUE(Called("Clan/ApproveJoinRequest", 1));
  EXPECT_EQ(LastBody("Clan/ApproveJoinRequest"), R"({"RequesterUserId":"req \"1\" \\ x"})");
  // The unban box's field, once the member-action boxes declare its block.
  if (const int32_t* unban = tvHandler_StateAtLeast(2082, 12))
    EXPECT_STREQ(tvStr_Text(reinterpret_cast<const DynString*>(unban + 10)), kRequester);
  // The answer ends the action; then the request is rejected.
  ASSERT_TRUE(rig.RunUntil([] { return ClanReplies()->callId == 0; }, kBudgetMs));
  ASSERT_TRUE(rig.Tap(ci::RowPart(row, ci::kRowReject)));
  ASSERT_TRUE(Called("Clan/RejectJoinRequest", 1));
  EXPECT_EQ(LastBody("Clan/RejectJoinRequest"), R"({"RequesterUserId":"req \"1\" \\ x"})");

  ASSERT_TRUE(rig.RunUntil([] { return ClanReplies()->callId == 0; }, kBudgetMs));
  const int32_t invite = RowOf(kInviteEntry);
  ASSERT_NE(invite, 0);
  ASSERT_TRUE(rig.Tap(ci::RowPart(invite, ci::kRowReject)));
  ASSERT_TRUE(Called("Clan/DeleteMessage", 1));
  EXPECT_EQ(LastBody("Clan/DeleteMessage"), R"({"MessageId":"m-invite"})");
}

// The peer refuses an approve whose request is gone ("approve request failed"): the box
// that names the requester opens.
TEST_F(ClanInboxPopup, ARefusedApproveOpensTheBoxNamingTheRequester) {
  Member(1, 0);
  ASSERT_TRUE(Open(3));
  const int32_t row = RowOf(kRequestEntry);
  ASSERT_NE(row, 0);
  store->RemoveMessages([](const bp::StoredInboxMessage& m) { return m.kind == 4; });
  ASSERT_TRUE(rig.Tap(ci::RowPart(row, ci::kRowAccept)));
  // The pop-up layer is asked for the box: it opens where the member-action boxes declare
  // it, and a layer without it drops the request with its line.
  EXPECT_TRUE(rig.RunUntil([&] { return rig.StateActive(2082) || log.Count("no state 2082") > 0; }, kBudgetMs));
  EXPECT_EQ(LastBody("Clan/ApproveJoinRequest"), R"({"RequesterUserId":"req \"1\" \\ x"})");
  EXPECT_EQ(ClanReplies()->failed, 1);
  if (const int32_t* unban = tvHandler_StateAtLeast(2082, 12)) {
    EXPECT_STREQ(tvStr_Text(reinterpret_cast<const DynString*>(unban + 10)), kRequester);
  }
}

// A tap on another member's custom message shows the report bubble; its report goes out
// with every text escaped, and the same message cannot be reported again.
TEST_F(ClanInboxPopup, AMessageIsReportedOnce) {
  Member(1, 0);
  ASSERT_TRUE(Open(3));
  const int32_t row = RowOf(kCustomEntry);
  ASSERT_NE(row, 0);
  EXPECT_EQ(coldstart::ObjectText(ci::RowPart(row, ci::kRowBody)), kCustomText);
  ASSERT_TRUE(rig.Tap(ci::RowPart(row, ci::kRowTouch)));
  ASSERT_NE(tvObj_IsVisible(ci::kBubble), 0.0f);
  EXPECT_EQ(Word(ci::kBubbleButton, kBtnBlocked), 0);
  EXPECT_EQ(coldstart::ObjectText(ci::kBubbleText), tvGameText(2535));
  // It fades in over a quarter second: its back and text still clear, then opaque.
  const auto alphas = [] {
    return std::pair(tvCalc_ColourAlpha(tvObj_GetImageColour(kBubbleBack, 0)),
                     tvCalc_ColourAlpha(tvObj_Field<uint32_t>(tvGui_Object(ci::kBubbleText), objfield::kTextColour)));
  };
  EXPECT_LT(alphas().first, 128);
  EXPECT_LT(alphas().second, 128);
  for (int f = 0; f < 20; ++f) rig.Frame();
  EXPECT_EQ(alphas(), std::pair(255, 255));
  ASSERT_TRUE(rig.Tap(ci::kBubbleButton));
  ASSERT_TRUE(Called("Clan/ReportChat", 1));
  const std::string lang = tvBackend_JsonEscaped(tvStr_Text(&tvClientData.Lang));
  EXPECT_EQ(LastBody("Clan/ReportChat"),
            std::string(R"({"ReportedText":"Hi \"all\" \\ bye","ReportedUserId":"member-2",)") +
                R"("ReportedUserDisplayName":"Bo \"Q\" \\ B","ReportingReason":"vulgar","Language":")" + lang +
                R"(","TriggerTypeCode":60})");
  EXPECT_EQ(Word(ci::kBubbleButton, kBtnBlocked), 1);
  EXPECT_EQ(coldstart::ObjectText(ci::kBubbleText), tvGameText(2710));

  // Shown again: the reported text and a disabled button; its tap sends nothing.
  ASSERT_TRUE(rig.Tap(ci::RowPart(row, ci::kRowTouch)));
  EXPECT_EQ(Word(ci::kBubbleButton, kBtnBlocked), 1);
  EXPECT_TRUE(ci::IsReported(tvHandler_StateAtLeast(cs::kInboxList, ci::kListWords), kCustomId));
  for (int f = 0; f < 20; ++f) rig.Frame();
  ASSERT_TRUE(rig.Tap(ci::kBubbleButton));
  for (int f = 0; f < 30; ++f) rig.Frame();
  EXPECT_EQ(rig.peer.CallsOf("Clan/ReportChat").size(), 1u);
}

}  // namespace
