// The clan chat's message list: the layout on its own (who is listed, the sizes, the
// divider, the result cards' heights), the texts it shows and sends, and in the game over
// the sample GUI a history of every kind drawn, the sender menu and its report.
#include "screens/clan/chatpanel.h"

#include "coldstart/coldstart.h"
#include "engine/doc.h"
#include "engine/handler.h"
#include "engine/mem.h"
#include "engine/str.h"
#include "game/data/clansummary.h"
#include "game/data/stateblock.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/state.h"
#include "net/backend/backend.h"
#include "net/backend/startup.h"
#include "net/clan/clanchat.h"
#include "screens/clan/boxes.h"
#include "screens/clan/clanscreens.h"
#include "screens/profile/profile.h"
#include "testkit/engineinit.h"
#include "testkit/handlerpass.h"
#include "testkit/logcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
namespace cp = clanchatpanel;
namespace cs = clanscreens;
using cp::Kind;

void StringHeap() {
  if (!tvMem_MainPool()) testkit::InitEngineServices(64u << 20);
  if (!tvStringHeap) tvStr_CreateHeap();
}

// A message as a member writes it.
struct Msg {
  const char* id;
  const char* name;
  int32_t kind = 0;
  int32_t epoch = 100;
  const char* text = "hi";
  int32_t holes = 0;
};
void Fill(ClanChatEntry& e, const Msg& m) {
  tvStr_Assign(&e.id, m.id);
  tvStr_Assign(&e.sName, m.name);
  tvStr_Assign(&e.msg, m.text);
  e.mType = m.kind;
  e.epoch = m.epoch;
  e.holeCount = m.holes;
}
void Free(ClanChatEntry& e) {
  for (DynString* s : {&e.id, &e.sName, &e.msg, &e.fbId, &e.oId, &e.oName, &e.oFbId, &e.rId, &e.oCName}) tvStr_Free(s);
  std::memset(&e, 0, sizeof e);
}
struct History {
  std::vector<ClanChatEntry> entries;
  explicit History(const std::vector<Msg>& msgs) : entries(msgs.size()) {
    StringHeap();
    for (ClanChatEntry& e : entries) std::memset(&e, 0, sizeof e);
    for (size_t i = 0; i < msgs.size(); ++i) Fill(entries[i], msgs[i]);
  }
  ~History() {
    for (ClanChatEntry& e : entries) Free(e);
  }
};

// 20 units a byte, as many lines as the wrap width needs, 40 a line.
cp::Measured FakeMeasure(void*, const char* text, float wrap) {
  const float w = 20.0f * static_cast<float>(std::strlen(text));
  cp::Measured m;
  m.lines = std::max(1, static_cast<int32_t>((w + wrap - 1.0f) / wrap));
  m.widest = std::min(w, wrap);
  m.lineHeight = 40.0f;
  m.height = 40.0f * static_cast<float>(m.lines);
  return m;
}
int32_t HolesOfMessage(const ClanChatEntry& e) { return e.holeCount; }

cp::Layout LayOut(const History& h, const char* user = "user-000001", int32_t lastSeen = 0) {
  cp::LayoutEnv env;
  env.entries = h.entries;
  env.userId = user;
  env.lastSeen = lastSeen;
  env.measure = FakeMeasure;
  env.resultHoles = HolesOfMessage;
  cp::Layout lay;
  cp::LayoutMessages(env, lay);
  return lay;
}

// Game texts for the formatter tests, put back afterwards.
class GameTexts {
 public:
  explicit GameTexts(std::initializer_list<std::pair<int32_t, const char*>> texts) : saved_(tvLocalizedTexts) {
    table_.assign(3000, "");
    for (const auto& [id, t] : texts) table_[static_cast<size_t>(id)] = t;
    tvLocalizedTexts = {table_.data(), static_cast<int32_t>(table_.size())};
  }
  ~GameTexts() { tvLocalizedTexts = saved_; }

 private:
  LocalizedTextTable saved_;
  std::vector<const char*> table_;
};

// 100 messages: the oldest listed first; a sender id of five characters, an empty name and a
// kind outside 0-9 are not listed. Rows stack 16 apart; one-line texts take their width
// (plus 40) or the kind's minimum, longer ones the wrap width, wider for the user's own.
TEST(ClanChatLayout, HundredMessagesListedOldestFirstBadSendersSkipped) {
  std::vector<Msg> msgs(100, Msg{"member-000002", "Bo"});
  msgs[5].id = "12345";
  msgs[7].name = "";
  msgs[9].kind = 12;
  msgs[10].kind = -1;
  const std::string longText(100, 'x');
  msgs[20].text = longText.c_str();
  msgs[21] = {"user-000001", "Me", 0, 100, longText.c_str()};
  const std::string thirty(30, 'y');  // 600 wide on one line
  msgs[22].text = thirty.c_str();
  History h(msgs);
  const cp::Layout lay = LayOut(h);
  ASSERT_EQ(lay.count, 96);
  EXPECT_EQ(lay.slots[0], 0);
  EXPECT_EQ(lay.slots[95], 99);
  for (int32_t i = 0; i < lay.count; ++i)
    for (int32_t bad : {5, 7, 9, 10}) EXPECT_NE(lay.slots[i], bad);
  EXPECT_EQ(lay.tops[0], 16.0f);
  EXPECT_EQ(lay.heights[0], 140.0f);  // 100 + one line of 40
  EXPECT_EQ(lay.tops[1], lay.tops[0] + lay.heights[0] + 16.0f);
  EXPECT_EQ(lay.total + 16.0f, lay.tops[95] + lay.heights[95]);  // no gap after the newest
  auto itemOf = [&](int32_t slot) {
    for (int32_t i = 0; i < lay.count; ++i)
      if (lay.slots[i] == slot) return i;
    return -1;
  };
  EXPECT_EQ(lay.widths[itemOf(0)], 530.0f);
  EXPECT_EQ(lay.widths[itemOf(22)], 640.0f);
  EXPECT_EQ(lay.widths[itemOf(20)], 775.0f);
  EXPECT_EQ(lay.widths[itemOf(21)], 915.0f);
  EXPECT_EQ(lay.heights[itemOf(20)], 100.0f + 3 * 40.0f);
}

// Sizes and heights by kind: events, a text about a hole, a shared shot and results on a
// 9-hole and an 18-hole round (110 taller); holes past 50 count as 50.
TEST(ClanChatLayout, KindsSizeTheirBubbles) {
  History h({{"member-000002", "Bo", 4}, {"member-000002", "Bo", 7}, {"member-000002", "Bo", 8, 100, "hi", 9},
             {"member-000002", "Bo", 8, 100, "hi", 18}, {"member-000002", "Bo", 8, 100, "hi", 900}});
  h.entries[0].cId = 0;
  const cp::Layout lay = LayOut(h);
  ASSERT_EQ(lay.count, 5);
  EXPECT_EQ(lay.widths[0], 590.0f);
  EXPECT_EQ(lay.heights[1], 40.0f + 340.0f);
  EXPECT_EQ(lay.widths[2], 770.0f);
  EXPECT_EQ(lay.heights[2], 40.0f + 270.0f);
  EXPECT_EQ(lay.heights[3] - lay.heights[2], 110.0f);
  EXPECT_EQ(lay.heights[4], 40.0f + 5 * 110.0f + 270.0f);
  float minW = 0, wrap = 0;
  h.entries[0].mType = 0, h.entries[0].cId = 3, h.entries[0].hId = 12;
  cp::SizeRule(h.entries[0], false, &minW, &wrap);
  EXPECT_EQ(minW, 770.0f);
  EXPECT_EQ(wrap, 775.0f);
}

// The divider stands above the first unread message of someone else (never the oldest),
// makes 100 of room there, and a later line of the user's takes it down again.
TEST(ClanChatLayout, DividerAboveFirstUnreadFromOthersUntilTheUserAnswers) {
  constexpr const char* kMe = "user-000001";
  constexpr const char* kBo = "member-000002";
  const struct Case {
    const char* name;
    std::vector<Msg> msgs;
    int32_t divider;
  } cases[] = {
      {"first unread of others", {{kBo, "Bo", 0, 10}, {kBo, "Bo", 0, 60}, {kBo, "Bo", 0, 70}}, 1},
      {"the user's own unread line is passed over", {{kBo, "Bo", 0, 10}, {kMe, "Me", 0, 60}, {kBo, "Bo", 0, 70}}, 2},
      {"answered by the user", {{kBo, "Bo", 0, 10}, {kBo, "Bo", 0, 60}, {kMe, "Me", 0, 70}}, -1},
      {"answered, then more from others", {{kBo, "Bo", 0, 10}, {kBo, "Bo", 0, 60}, {kMe, "Me", 0, 70}, {kBo, "Bo", 0, 80}},
       -1},
      {"unread from the oldest on: nothing to mark", {{kBo, "Bo", 0, 60}, {kBo, "Bo", 0, 70}}, -1},
      {"all read", {{kBo, "Bo", 0, 10}, {kBo, "Bo", 0, 50}}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    History h(c.msgs);
    const cp::Layout lay = LayOut(h, kMe, 50);
    EXPECT_EQ(lay.dividerItem, c.divider);
    if (c.divider > 0) {
      const int32_t d = c.divider;
      EXPECT_EQ(lay.tops[d], lay.tops[d - 1] + lay.heights[d - 1] + 16.0f + 100.0f);
      EXPECT_EQ(lay.dividerY, lay.tops[d] - 50.0f);
    } else {
      for (int32_t i = 1; i < lay.count; ++i) EXPECT_EQ(lay.tops[i], lay.tops[i - 1] + lay.heights[i - 1] + 16.0f);
    }
  }
}

// Consecutive user messages of one sender are grouped; events and other senders are not.
TEST(ClanChatLayout, GroupedSenders) {
  History h({{"member-000002", "Bo"}, {"member-000002", "Bo", 7}, {"member-000002", "Bo", 4},
             {"member-000002", "Bo"}, {"member-000003", "Cy"}});
  EXPECT_TRUE(cp::GroupedWithAbove(h.entries, 1, 0));
  EXPECT_FALSE(cp::GroupedWithAbove(h.entries, 3, 2));  // an event between them
  EXPECT_FALSE(cp::GroupedWithAbove(h.entries, 2, 1));
  EXPECT_FALSE(cp::GroupedWithAbove(h.entries, 4, 3));
  EXPECT_FALSE(cp::GroupedWithAbove(h.entries, 0, -1));
  EXPECT_FALSE(cp::GroupedWithAbove(h.entries, 9, 0));
}

// The shot's line names the shooter and the score by "myShot"; event texts and the info
// text go through the checked formatter (a hostile text is shown, never a format); a text
// is cut at a whole character; a send time in the future shows 0.
TEST(ClanChatTexts, ShotLinesEventsAndCuts) {
  GameTexts texts({{658, "%s: %i"}, {2605, "%s is now %s"}, {2315, "%s joined %s %n"}, {2322, "%s left"}});
  History h({{"member-000002", "Bo", 7}});
  ClanChatEntry& e = h.entries[0];
  tvStr_Assign(&e.oName, "Opp");
  e.sNumP0 = 3, e.sNumP1 = 7;
  char line[256];
  const struct {
    int32_t myShot;
    const char* line;
  } shots[] = {{0, "Opp - : 3"}, {1, "Bo - : 7"}, {2, "Opp - : 7"}, {3, "Bo - : 3"}};
  for (const auto& s : shots) {
    e.myShot = s.myShot;
    cp::ShotLine(e, line);
    EXPECT_STREQ(line, s.line) << s.myShot;
  }
  e.mType = 3;
  cp::MessageText(e, line);
  EXPECT_STREQ(line, "Opp left");
  e.mType = 4;  // a text whose conversions do not match: shown as it is
  cp::MessageText(e, line);
  EXPECT_STREQ(line, "%s joined %s %n");
  e.mType = 1;
  e.outcome = 99;  // no such role
  cp::MessageText(e, line);
  EXPECT_STREQ(line, "Opp is now ");
  // 1,023 bytes and a three-byte character across the cut: the character goes whole.
  std::string text(1023, 'a');
  text += "\xE2\x82\xAC";
  e.mType = 0;
  tvStr_Assign(&e.msg, text.c_str());
  char big[2048];
  cp::MessageText(e, big);
  EXPECT_EQ(std::strlen(big), 1023u);
  EXPECT_EQ(cp::MessageAge(1000, 2000), 0);
  EXPECT_EQ(cp::MessageAge(1000, 400), 600);
}

// The report's data: every outside text through the escaper, and it parses back.
TEST(ClanChatTexts, ReportDataParsesBack) {
  History h({{"member-\"2\"", "Bo \"Q\" \\ B\n", 0, 100, "Hi \"all\" \\ bye\n"}});
  const std::string data = cp::ReportData(h.entries[0], "en\"");
  EXPECT_EQ(data,
            R"("ReportedText":"Hi \"all\" \\ bye\n","ReportedUserId":"member-\"2\"",)"
            R"("ReportedUserDisplayName":"Bo \"Q\" \\ B\n","ReportingReason":"vulgar","Language":"en\"",)"
            R"("TriggerTypeCode":59)");
  const std::string body = "{" + data + "}";
  EXPECT_TRUE(tvDoc_LoadText(0, body.c_str()));
  tvDoc_Close(0);
  const std::string look = cp::ClanLookJson("A \"b\"", "c\\d", 1, 2, 3, 4, 5);
  EXPECT_EQ(look, R"({"cn":"A \"b\"","cId":"c\\d","bg":1,"fg":2,"bgc":3,"fgc":4,"st":5,"cip":0})");
  EXPECT_TRUE(tvDoc_LoadText(0, look.c_str()));
  tvDoc_Close(0);
  // A hostile text and name of quotes and control bytes, each at the shown limit: escaping
  // grows them several times over and nothing is cut; the call-data setter refuses what
  // is too long for a call, and nothing goes out.
  const std::string quotes(1024, '"'), controls(1024, '\x01');
  History hostile({{"member-000002", controls.c_str(), 0, 100, quotes.c_str()}});
  const std::string big = cp::ReportData(hostile.entries[0], "en");
  EXPECT_EQ(big.size(), 2048u + 6144u + std::string(R"("ReportedText":"","ReportedUserId":"member-000002",)"
                                                     R"("ReportedUserDisplayName":"","ReportingReason":"vulgar",)"
                                                     R"("Language":"en","TriggerTypeCode":59)").size());
  EXPECT_TRUE(tvDoc_LoadText(0, ("{" + big + "}").c_str()));
  tvDoc_Close(0);
  EXPECT_FALSE(SetCallData("%s", big.c_str()));
  EXPECT_STREQ(tvBackend.CallDataBuffer, "");
  History fits({{"member-000002", "Bo", 0, 100, quotes.c_str()}});
  EXPECT_TRUE(SetCallData("%s", cp::ReportData(fits.entries[0], "en").c_str()));
  tvBackend.CallDataBuffer[0] = 0;
  const std::string bigLook = cp::ClanLookJson(controls.c_str(), "c", 1, 2, 3, 4, 5);
  EXPECT_EQ(bigLook.size(), 6144u + std::string(R"({"cn":"","cId":"c","bg":1,"fg":2,"bgc":3,"fgc":4,"st":5,"cip":0})").size());
  EXPECT_TRUE(tvDoc_LoadText(0, bigLook.c_str()));
  tvDoc_Close(0);
}

// ---- In the game, over the sample GUI ----

constexpr int kBudgetMs = 60'000;
constexpr int32_t kHomeContainer = 7394, kClanHomeCorner = 22667, kClanHomeBody = 23279, kChatScreenPart = 23379;

int32_t Word(int32_t id, int32_t word) {
  const int32_t* b = tvHandler_StateAtLeast(id, word + 1);
  return b ? b[word] : 0;
}
void SetWord(int32_t id, int32_t word, int32_t value) {
  if (int32_t* b = tvHandler_StateAtLeast(id, word + 1)) b[word] = value;
}

class ClanChatPanelInGame : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    rig.bundleFonts = true;
    ASSERT_TRUE(rig.Up(&why)) << why;
    rig.Restart();
    ASSERT_TRUE(rig.RunUntil([&] { return log.Count("menu root: entered") > 0 || !rig.AlertMessage().empty(); },
                             kBudgetMs));
    ASSERT_EQ(rig.AlertMessage(), "");
    tvUserClan.inClan = 1;
    tvStr_Assign(&tvUserClan.clanId, "clan-000042");
    tvStr_Assign(&tvUserClan.name, "Fixture Clan");
    user = Startup_UserId();
  }
  void TearDown() override {
    testkit::UnderPhase(kPhaseExit, [] { RunClanChatPanel(0); });
    ClearClanChatList();
    tvStr_Free(&tvUserClan.clanId);
    tvUserClan.inClan = 0;
  }
  // A history of every kind, oldest first: texts from others (two in a row), the user's
  // own, an event, a shared shot and a tournament result; the last read before the fourth.
  // Written again before each pass: without a connected chat the menu root's chat upkeep
  // empties the list every frame (the rows keep what they drew).
  static constexpr int32_t kMessages = 8, kFirstSlot = kClanChatEntries - kMessages;
  // The slot of the fixture's i-th message.
  static int32_t Slot(int32_t i) { return kFirstSlot + i; }
  void History() {
    ClanChatState* c = ClanChat();
    ASSERT_NE(c, nullptr);
    if (fullFrom >= 0) {
      for (int32_t i = 0; i < kClanChatEntries; ++i) {
        const std::string text = "Message " + std::to_string(fullFrom + i);
        Fill(c->entries[i], {"member-000002", "Bo", 0, 1000 + fullFrom + i, text.c_str()});
      }
      c->entryCount = kClanChatEntries;
      tvClientData.lastCM = 1'000'000;
      return;
    }
    const std::vector<Msg> msgs = {
        {"member-000002", "Bo", 0, 1000, "Good morning, clan!"},
        {"member-000002", "Bo", 0, 1010, "Anyone up for the tournament today?"},
        {user.c_str(), "Me", 0, 1020, "Count me in."},
        {"member-000003", "Cy", 0, 5000, "Me too - this line is long enough to wrap onto a second line in its bubble."},
        {"member-000003", "Cy", 4, 5010},
        {"member-000003", "Cy", 7, 5020, ""},
        {"member-000004", "Di", 8, 5030, "", 9},
        {"member-000004", "Di", 0, 5040, "Nice round!"},
    };
    // At the list's end, as the chat keeps them; the slots before stay empty.
    for (int32_t i = 0; i < kFirstSlot; ++i) Free(c->entries[i]);
    for (size_t i = 0; i < msgs.size(); ++i) Fill(c->entries[Slot(static_cast<int32_t>(i))], msgs[i]);
    ClanChatEntry& shot = c->entries[Slot(5)];
    tvStr_Assign(&shot.oName, "Opponent");
    tvStr_Assign(&shot.rId, "replay-0001");
    shot.myShot = 2, shot.sNumP0 = 3, shot.sNumP1 = 4;
    c->entryCount = static_cast<int32_t>(msgs.size());
    tvClientData.lastCM = 2000;
  }
  void Update(int frames = 1) {
    for (int f = 0; f < frames; ++f) {
      History();
      testkit::UnderPhase(kPhaseUpdate, [] { RunClanChatPanel(0); });
      rig.Frame();
    }
  }
  void Enter() {
    tvObj_Show(kHomeContainer, 0.0f);  // the chat screen covers the home screen
    tvObj_Show(kClanHomeBody, 1.0f);    // the clan screen's body (its panel shows it), which holds
    tvObj_Show(kChatScreenPart, 1.0f);  // the list's holder, which the chat screen shows
    tvObj_Show(cp::ObjectsOf(0)->listView, 1.0f);
    History();
    testkit::UnderPhase(kPhaseEnter, [] { RunClanChatPanel(0); });
    Update(5);
  }
  // The row object showing a message slot, 0 when none does.
  static int32_t RowShowing(int32_t slot) {
    const int32_t* w = tvHandler_StateAtLeast(kChatPanelId, cp::kPanelWords);
    const cp::PanelObjects* o = cp::ObjectsOf(0);
    for (int32_t k = 0; k < o->rowCount; ++k) {
      const int32_t row = o->firstRow + k * o->rowStride;
      const int32_t item = Word(row, cp::kRowItem);
      if (w && tvObj_IsVisible(row) != 0.0f && item >= 0 && item < w[cp::kItemCount] && w[cp::kItems + item] == slot)
        return row;
    }
    return 0;
  }
  static int32_t Part(int32_t row, int32_t word) { return Word(row, word); }
  // A press as the button runtime reports it, read by one pass (no frame: the list stays).
  void Click(int32_t button) {
    History();
    SetWord(button, kBtnClicked, 1);
    testkit::UnderPhase(kPhaseUpdate, [] { RunClanChatPanel(0); });
    SetWord(button, kBtnClicked, 0);
  }
  testkit::LogCapture log;
  coldstart::Rig rig;
  std::string user;
  int32_t fullFrom = -1;  // at 0 or above: a full list of texts, this message the oldest
};

// A history of every kind drawn: the divider above the first unread line of others, the
// shot's score of "myShot" 2, grouped senders without tail and avatar; a bubble opens the
// menu, whose report goes out escaped once and is refused the second time.
TEST_F(ClanChatPanelInGame, AHistoryIsDrawnAndAMessageIsReportedOnce) {
  History();
  Enter();
  // The picture as the chat screen shows the list, in the clan screen's body, without the
  // clan home's corner, which the menus show in every frame of this rig (the frame draws
  // before its handlers). (A first picture makes the view's context current, so the next
  // frame draws into it.)
  EXPECT_TRUE(coldstart::WritePicture("clan_chat_panel.png"));
  tvObj_Show(kClanHomeCorner, 0.0f);
  rig.Frame();
  ASSERT_NE(tvObj_IsShown(kClanHomeBody), 0.0f);
  EXPECT_TRUE(coldstart::WritePicture("clan_chat_panel.png"));
  const int32_t* w = tvHandler_StateAtLeast(kChatPanelId, cp::kPanelWords);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w[cp::kItemCount], 8);
  EXPECT_EQ(w[cp::kDividerItem], 3);
  EXPECT_NE(tvObj_IsVisible(cp::ObjectsOf(0)->divider), 0.0f);
  EXPECT_EQ(w[cp::kStickToBottom], 1);
  // The newest rows are in view; the shot's line shows "sNumP1" and the opponent.
  const int32_t shotRow = RowShowing(Slot(5));
  ASSERT_NE(shotRow, 0);
  EXPECT_EQ(coldstart::ObjectText(Part(shotRow, cp::kRowShotLine)).rfind("Opponent - ", 0), 0u);
  EXPECT_NE(coldstart::ObjectText(Part(shotRow, cp::kRowShotLine)).find('4'), std::string::npos)
      << coldstart::ObjectText(Part(shotRow, cp::kRowShotLine));
  // Di's text under Di's result: grouped, no tail and no avatar.
  const int32_t grouped = RowShowing(Slot(7)), result = RowShowing(Slot(6));
  ASSERT_NE(grouped, 0);
  ASSERT_NE(result, 0);
  EXPECT_EQ(tvObj_IsShown(Part(grouped, cp::kRowTail)), 0.0f);
  EXPECT_EQ(tvObj_IsShown(Part(grouped, cp::kRowAvatar)), 0.0f);
  EXPECT_NE(tvObj_IsShown(Part(result, cp::kRowTail)), 0.0f);
  EXPECT_NE(tvObj_IsShown(Part(result, cp::kRowAvatar)), 0.0f);
  EXPECT_EQ(coldstart::ObjectText(Part(grouped, cp::kRowText)), "Nice round!");

  // The bubble opens the menu; the report goes out once; opened again while it is under
  // way, the menu refuses a second (2710, disabled) and a press sends nothing.
  const cp::PanelObjects& o = *cp::ObjectsOf(0);
  Click(Part(grouped, cp::kRowBubble));
  EXPECT_EQ(w[cp::kMenuOpen], 1);
  EXPECT_EQ(w[cp::kMenuMessage], Slot(7));
  EXPECT_EQ(coldstart::ObjectText(o.reportText), tvGameText(2535));
  EXPECT_EQ(Word(o.reportButton, kBtnBlocked), 0);
  Click(o.reportButton);
  EXPECT_EQ(Word(o.reportButton, kBtnBlocked), 1);
  SetWord(kChatPanelId, cp::kMenuOpen, 0);
  Click(Part(grouped, cp::kRowBubble));
  EXPECT_EQ(coldstart::ObjectText(o.reportText), tvGameText(2710));
  EXPECT_EQ(Word(o.reportButton, kBtnBlocked), 1);
  Click(o.reportButton);
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.peer.CallsOf("Clan/ReportChat").empty(); }, kBudgetMs));
  Update(10);
  const auto calls = rig.peer.CallsOf("Clan/ReportChat");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NE(calls[0].data.find(R"("ReportedText":"Nice round!","ReportedUserId":"member-000004")"), std::string::npos)
      << calls[0].data;
  EXPECT_TRUE(tvDoc_LoadText(0, calls[0].data.c_str()));
  tvDoc_Close(0);

  // The profile button, for a sender who is no member: the player profile pop-up names the
  // sender, and an invitation from it is marked as coming from the chat.
  SetWord(kChatPanelId, cp::kMenuOpen, 0);
  Click(Part(RowShowing(Slot(7)), cp::kRowBubble));
  ASSERT_EQ(w[cp::kMenuOpen], 1);
  Click(o.profileButton);
  EXPECT_EQ(w[cp::kMenuOpen], 0);
  const int32_t* profile = tvHandler_StateAtLeast(kPlayerProfile, kPlayerIdWord + 2);
  ASSERT_NE(profile, nullptr);
  EXPECT_STREQ(tvStr_Text(reinterpret_cast<const DynString*>(profile + kPlayerIdWord)), "member-000004");
  EXPECT_EQ(Word(cs::kInviteConfirm, clanboxes::kInviteTriggerWord), 62);
}

// A full list of 100 takes one more and drops its oldest: the count and the newest slot stay,
// yet the view follows the bottom and the newest row pops in. A rebuild without a new
// message moves nothing.
TEST_F(ClanChatPanelInGame, AMessageAtAFullListFollowsTheBottom) {
  fullFrom = 0;
  Enter();
  int32_t* w = tvHandler_StateAtLeast(kChatPanelId, cp::kPanelWords);
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w[cp::kItemCount], 100);
  ASSERT_EQ(w[cp::kStickToBottom], 1);
  const auto tween = [&] { return stateblock::F(w, cp::kTweenTime); };
  const auto pop = [&] { return stateblock::F(w, cp::kPopScale); };
  EXPECT_LT(tween(), 0.0f);
  w[cp::kRebuild] = 1;
  Update();
  EXPECT_LT(tween(), 0.0f) << "the same newest message is no arrival";
  EXPECT_EQ(pop(), 1.0f);
  fullFrom = 1;
  w[cp::kRebuild] = 1;
  Update();
  EXPECT_EQ(w[cp::kItemCount], 100);
  EXPECT_GE(tween(), 0.0f) << "the view follows the new bottom";
  EXPECT_LT(pop(), 1.0f) << "the newest row pops in";
  const int32_t newest = RowShowing(99);
  ASSERT_NE(newest, 0);
  Update(30);
  EXPECT_LT(tween(), 0.0f);
  EXPECT_EQ(pop(), 1.0f);
  EXPECT_EQ(coldstart::ObjectText(Part(RowShowing(99), cp::kRowText)), "Message 100");
}

}  // namespace
