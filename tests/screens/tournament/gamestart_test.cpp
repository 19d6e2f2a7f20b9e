// The tournament game-start pop-up: the ball-set grid's rows and pack maths, the bag
// choice (the current bag, an owned one, a locked one with its bubble), Play's checks in
// their order with the match start words, and the bag panel button's division gate.
#include "screens/tournament/gamestart.h"

#include "blockfix/minigui.h"
#include "engine/globals.h"
#include "engine/handler.h"
#include "engine/str.h"
#include "game/data/clantables.h"
#include "game/data/gamedata.h"
#include "game/data/matchplayer.h"
#include "game/data/popup.h"
#include "game/data/schedule.h"
#include "game/data/tours.h"
#include "game/data/user.h"
#include "engine/doc.h"
#include "gui/appear.h"
#include "gui/button.h"
#include "gui/gametext.h"
#include "gui/gui.h"
#include "gui/ids.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/panzoom.h"
#include "gui/place.h"
#include "net/backend/backend.h"
#include "screens/account/account.h"
#include "screens/shop/bagstrip.h"
#include "screens/tournament/schedule.h"
#include "screens/tournament/tournament.h"
#include "testkit/engineinit.h"
#include "testkit/handlerpass.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {
using blockfix::ObjectRow;
using blockfix::Role;

constexpr uint8_t kNode = 1, kXform = 2, kImage = 3, kText = 4, kTouch = 5;
constexpr int32_t kPopup = 1934, kGrid = 1936;
constexpr int32_t kPanelButton = 31310, kBallsTab = 31340, kStrip = 31936, kBubble = 31987, kBubbleText = 31998,
                  kClansButton = 32000, kView = 32011, kScroll = 32012, kContent = 32013, kPlay = 32527;
constexpr int32_t kTabBase = 31937, kTabStride = 10, kTabs = 5;
constexpr int32_t kCellBase = 32014, kCellStride = 31, kCells = 8;
constexpr float kBarW = 200.0f, kViewH = 300.0f;
constexpr int64_t kBig = int64_t{1} << 40;
constexpr int32_t kPlayedTour = 1, kSelectedTour = 2;

int32_t Tab(int32_t k) { return kTabBase + kTabStride * k; }
int32_t Cell(int32_t k) { return kCellBase + kCellStride * k; }

std::vector<ObjectRow> Rows() {
  std::vector<ObjectRow> r = {
      {31300, kNode},   {31301, kXform},  {31305, kXform},  {kPanelButton, kTouch, 0, Role::kButton},
      {31316, kText},   {31317, kText},   {31319, kTouch, 0, Role::kButton}, {31328, kTouch, 0, Role::kButton},
      {31338, kText}, {kBallsTab, kTouch, 0, Role::kButton}, {31350, kText}, {31356, kNode}, {31358, kNode},
      {kStrip, kTouch, 0, Role::kButton},
  };
  // A bag tab: its node, the placed transform with the button, mark, tile, number, lock.
  const std::vector<ObjectRow> tab = {
      {0, kNode, -1}, {1, kXform, 0}, {2, kTouch, 1, Role::kButton}, {3, kNode, 1}, {4, kNode, 1}, {5, kNode, 1},
      {6, kImage, 1}, {7, kNode, 1},  {8, kText, 1},  {9, kNode, 1}};
  for (ObjectRow o : tab) {
    o.parent = o.parent < 0 ? kStrip : kTabBase + o.parent;
    o.id += kTabBase;
    o.copies = kTabs;
    o.stride = kTabStride;
    r.push_back(o);
  }
  for (const ObjectRow& o : std::vector<ObjectRow>{{kBubble, kXform}, {31995, kXform}, {kBubbleText, kText},
                                                   {kClansButton, kTouch, 0, Role::kButton}, {32007, kText},
                                                   {32008, kNode}, {kView, kTouch, 0, Role::kButton},
                                                   {kScroll, kNode}, {kContent, kNode}})
    r.push_back(o);
  // A ball-set cell: the root, the placed transform, the button, texts, images and the bar
  // (frame, fill) with its count text; the other ids are plain nodes.
  for (int32_t o = 0; o < kCellStride; ++o) {
    ObjectRow c{kCellBase + o, kNode, kCellBase + 1};
    if (o == 0) c.parent = kContent;
    if (o == 1) c.type = kXform, c.parent = kCellBase;
    if (o == 2) c.type = kTouch, c.role = Role::kButton, c.rect = {0, 0, 238, 340};
    if (o == 7 || o == 8 || o == 10 || o == 22) c.type = kText;
    if (o == 11 || o == 12 || o == 14) c.type = kImage, c.rect = {0, 0, 10, 10};
    if (o == 18) c.type = kImage, c.rect = {0, 0, kBarW, 35};
    if (o == 19) c.type = kImage, c.parent = kCellBase + 18, c.rect = {0, 0, 10, 35};
    if (o > 19) c.parent = kCellBase + 1;
    c.copies = kCells;
    c.stride = kCellStride;
    r.push_back(c);
  }
  for (const ObjectRow& o : std::vector<ObjectRow>{{32514, kImage, 0, Role::kPlain, {0, 0, 10, 10}}, {32515, kText},
                                                   {32522, kText}, {32523, kText}, {32524, kText}, {32525, kText},
                                                   {kPlay, kTouch, 0, Role::kButton}, {32534, kText}})
    r.push_back(o);
  return r;
}

class GameStart : public ::testing::Test {
 protected:
  void SetUp() override {
    testkit::InitEngineServices();
    Tournament_Decls(decls_);
    const std::vector<ObjectRow> rows = Rows();
    for (const ObjectRow& o : rows)
      for (int32_t k = 0; o.role == Role::kButton && k < o.copies; ++k)
        decls_.push_back({o.id + k * o.stride, nullptr, nullptr, kButtonStateWords * 4});
    for (int32_t k = 0; k < kTabs; ++k) decls_.push_back({Tab(k), nullptr, nullptr, 7 * 4});
    for (int32_t k = 0; k < kCells; ++k) decls_.push_back({Cell(k), nullptr, nullptr, 26 * 4});
    decls_.push_back({kScroll, nullptr, nullptr, (3 + sizeof(PanZoomState) / 4) * 4});
    decls_.push_back({1, nullptr, nullptr, 8 * 4});
    for (int32_t id : {kPopupContainerStateId, kScreenHostId, matchoptions::kCurrency, kTournamentBannerId, 1845, 1530})
      decls_.push_back({id, nullptr, nullptr, 32 * 4});
    for (int32_t id : {1734, 1844, 1848}) decls_.push_back({id, nullptr, nullptr, 16 * 4});
    decls_.push_back({1849, nullptr, nullptr, 48 * 4});
    decls_.push_back({459, nullptr, nullptr, 91 * 4});
    decls_.push_back({843, nullptr, nullptr, 620 * 4});
    decls_.push_back({972, nullptr, nullptr, 8 * 4});
    decls_.push_back({2215, nullptr, nullptr, 48 * 4});
    tvHandler_SetCatalogue(decls_.data(), static_cast<int32_t>(decls_.size()));
    tvHandler_InstallTables();
    tvGlobals_Reset();
    tvBackend_Reset();
    ASSERT_TRUE(testkit::LoadGui(blockfix::Write(rows).Build()));
    for (int32_t k = 0; k < kTabs; ++k) {
      int32_t* t = Words(Tab(k));
      const int32_t b = Tab(k);
      t[1] = b + 1, t[2] = b + 2, t[3] = b + 8, t[4] = b + 6, t[5] = b + 9, t[6] = b + 3;
      Words(b + 2)[kBtnTransform] = b + 1;
    }
    for (int32_t k = 0; k < kCells; ++k) {
      int32_t* c = Words(Cell(k));
      c[0] = -1;
      for (int32_t part : {2, 7, 8, 10, 11, 12, 14, 17, 18, 19, 22}) c[part] = Cell(k) + part;
    }
    Words(kView)[kBtnSavedHeight] = static_cast<int32_t>(kViewH);

    savedTexts_ = tvLocalizedTexts;
    texts_.assign(3000, "");
    texts_[294] = "Par %i";
    texts_[1126] = "Game";
    texts_[309] = "caption";
    texts_[943] = "one pack";
    texts_[944] = "%i packs";
    texts_[975] = "default";
    texts_[2372] = "%s grants bag %i";
    texts_[2400] = "clans are off";
    texts_[2401] = "Gold";
    tvLocalizedTexts = {texts_.data(), static_cast<int32_t>(texts_.size())};

    tvTour_Reset();
    tvTours.tours.rows.resize(3);
    tvTours.tours.count = 3;
    tvTours.tours.rows[kSelectedTour].entryFee = 500;
    tvTours.tours.rows[kPlayedTour].entryFee = 100;
    tvTours.tournaments.rows.resize(3);
    tvTours.tournaments.count = 3;
    tvTours.tournaments.rows[1].tour = kPlayedTour;
    tvTours.tournaments.rows[2].tour = kSelectedTour;
    tvTours.channels.assign(1, TournamentChannelRecord{});
    // The game in play is of tournament 1 (entry 0), the selected one tournament 2 (entry 1).
    entries_[0].tournamentId = 1;
    entries_[1].tournamentId = 2;
    slot_ = {1, 1, 0, 0, -1, -1};
    tvUser.tournaments = entries_;
    tvUser.tournamentCount = 2;
    tvUser.tournamentTypes = &slot_;
    tvUser.tournamentTypeCount = 1;
    Word(kTournamentBannerId, kContextSelectedChannel) = 0;
    Word(kPickTournamentHoleId, kPickRecord) = 0;
    Word(kPickTournamentHoleId, kPickChannel) = 0;
    tvClientData.MaxBagLoad = 2;
    tvUser.selectedLocker = 0;
    tvUser.coins = kBig;
  }
  void TearDown() override {
    Run(kPhaseExit);
    tvLocalizedTexts = savedTexts_;
    tvUser.tournaments = nullptr;
    tvUser.tournamentTypes = nullptr;
    tvUser.tournamentCount = tvUser.tournamentTypeCount = 0;
    tvUser.ownedBalls = nullptr;
    tvUser.ownedBallCount = tvUser.ownedBallCapacity = 0;
    tvUser.coins = 0;
    tvUser.selectedLocker = 0;
    tvUser.maxAchievedDivisionId = 0;
    tvClientData.MaxBagLoad = 0;
    tvServiceNotices = {};
    tvGameData.balls = {};
    tvGameData.settings = {};
    tvMatch = {};
    tvMatchPlayers[0].playerCount = 0;
    tvClanTables_Reset();
    tvPopup_Request(0, 0);
    tvTour_Reset();
    tvBackend_Reset();
    tvPollers = {};
    tvGui_Unload();
  }
  static int32_t* Words(int32_t id) { return tvHandler_StateAtLeast(id, 1); }
  static int32_t& Word(int32_t id, int32_t word) {
    return tvHandler_StateAtLeast(id, static_cast<uint32_t>(word) + 1u)[word];
  }
  static void Run(int32_t phase) {
    testkit::RunPass(kPopup, phase);
  }
  // A click as the button runtime leaves it for the game logic of one pass.
  static void Click(int32_t button) {
    Word(button, kBtnClicked) = 1;
    Run(kPhaseUpdate);
    Word(button, kBtnClicked) = 0;
  }
  static void ChooseBag(int32_t k) {
    Word(kStrip, kBtnClickedId) = Tab(k) + 2;
    Run(kPhaseUpdate);
    Word(kStrip, kBtnClickedId) = -1;
  }
  static std::string TextOf(int32_t id) {
    const char* t = tvObj_Text(tvGui_Object(id));
    return t ? t : "";
  }
  static bool Shown(int32_t id) { return tvObj_IsVisible(id) != 0.0f; }
  static float X(int32_t id) { return tvObj_Field<float>(tvGui_Object(id), objfield::kXformPosition); }
  static PanZoomState* Pan() { return reinterpret_cast<PanZoomState*>(Words(kScroll) + 3); }
  static int32_t RequestedPopup() { return Word(kPopupContainerStateId, kHostRequestedPanel); }
  void Balls(std::vector<BallRow> rows, std::vector<OwnedBallList> owned) {
    tvGameData.balls.rows = std::move(rows);
    tvGameData.balls.count = static_cast<int32_t>(tvGameData.balls.rows.size());
    owned_ = std::move(owned);
    tvUser.ownedBalls = owned_.data();
    tvUser.ownedBallCount = tvUser.ownedBallCapacity = static_cast<int32_t>(owned_.size());
  }
  // Enters, opens the panel and shows the balls tab.
  static void OpenBalls() {
    Run(kPhaseEnter);
    Click(kPanelButton);
    Click(kBallsTab);
  }

  std::vector<HandlerDecl> decls_;
  std::vector<const char*> texts_;
  LocalizedTextTable savedTexts_{};
  TournamentEntry entries_[2]{};
  TournamentTypeSlot slot_{};
  std::vector<OwnedBallList> owned_;
};

TEST_F(GameStart, AnEmptyBallListHasOneRowAndHidesEveryCell) {
  Balls({BallRow{}}, {});
  OpenBalls();
  EXPECT_EQ(Word(kGrid, kSetsListed), 0);
  EXPECT_EQ(Word(kGrid, kSetsRows), 1);
  EXPECT_EQ(Word(kGrid, kSetsPoolSize), kCells);
  EXPECT_GE(Pan()->contentH, 488.0f);
  for (int32_t k = 0; k < kCells; ++k) EXPECT_FALSE(Shown(Cell(k))) << k;
}

struct PackCase {
  int32_t owned;  // -1: not in the owned list
  const char* packs;
  const char* bar;
  float fill;  // of the bar's 200
};

// Listed priced sets by wagering tier and rarity, each with its packs beyond the current one and the
// current one's balls of 5; a free set not owned and a disabled one stay out.
TEST_F(GameStart, EachListedSetShowsItsPacksAndTheCurrentPacksBar) {
  const PackCase cases[] = {
      {10, "one pack", "5/5", kBarW},  // two whole packs: one beyond the current, full
      {5, "0 packs", "5/5", kBarW},
      {11, "2 packs", "1/5", kBarW / 5},
      {0, "0 packs", "0/5", 0.0f},
      {-1, "0 packs", "0/5", 0.0f},
  };
  // The table holds them last first; wagering tier, then rarity put them back in order.
  std::vector<BallRow> rows(1);
  std::vector<OwnedBallList> owned;
  for (int32_t t = 4; t >= 0; --t) {
    BallRow r{};
    r.enabled = 1;
    r.ballPackQuantity = 5;
    r.costSoftCurrency = 100;
    r.wageringTier = t / 2;
    r.rarity = t % 2;
    if (cases[t].owned >= 0) owned.push_back({static_cast<int32_t>(rows.size()), cases[t].owned});
    rows.push_back(r);
  }
  BallRow free{};
  free.enabled = 1;
  rows.push_back(free);
  BallRow disabled{};
  disabled.costSoftCurrency = 100;
  rows.push_back(disabled);
  Balls(rows, owned);
  OpenBalls();
  ASSERT_EQ(Word(kGrid, kSetsListed), 5);
  EXPECT_EQ(Word(kGrid, kSetsRows), 2);
  EXPECT_GE(Pan()->contentH, 188.0f + 404.0f + 300.0f);
  for (int32_t t = 0; t < 5; ++t) {
    const PackCase& c = cases[t];
    const int32_t cell = Cell(kCells - 1 - t);  // the pool is a ring from its end
    SCOPED_TRACE(t);
    EXPECT_TRUE(Shown(cell));
    EXPECT_EQ(TextOf(cell + 10), c.packs);
    EXPECT_EQ(TextOf(cell + 22), c.bar);
    EXPECT_FLOAT_EQ(tvPlace_Width(cell + 19), c.fill);
    EXPECT_FLOAT_EQ(X(cell + 1), static_cast<float>(t % 4 * 254 - 381));
  }
  for (int32_t k = 0; k < kCells - 5; ++k) EXPECT_FALSE(Shown(Cell(k))) << k;
  // A tap asks for the ball set pop-up with the set.
  Click(Cell(kCells - 1 - 1) + 2);
  EXPECT_EQ(Word(1849, 10), 4);  // the second listed is the table's fourth
  EXPECT_EQ(Word(1849, 30), 1);
  EXPECT_EQ(Word(1849, 43), 1);
}

struct BagCase {
  const char* name;
  int32_t chosen;
  bool clansOff;
  int32_t current;   // after
  bool sent;
  bool bubble;
  const char* text;  // of the bubble
  bool clansButton;
};

// The current bag again does nothing; an owned bag is chosen and sent; a locked one sends
// nothing and shows the bubble at its tab, naming the division that first grants it, or
// the clan notice while clans are off or when no division grants that many bags.
TEST_F(GameStart, TheBagChoiceSendsOnlyAnOwnedOtherBag) {
  ASSERT_TRUE(tvDoc_LoadText(0, "{\"ClanDivisions\":[{\"id\":1,\"TextIDName\":2401,\"DivisionOrder\":2,\"PerkGolfBags\":3},"
                                "{\"id\":2,\"TextIDName\":2400,\"DivisionOrder\":5,\"PerkGolfBags\":4},"
                                "{\"id\":3,\"TextIDName\":2400,\"DivisionOrder\":2,\"PerkGolfBags\":3}]}"));
  LoadClanTables();
  tvDoc_Close(0);
  const BagCase cases[] = {
      {"current", 0, false, 0, false, false, "", true},
      {"owned", 1, false, 1, true, false, "", true},
      {"locked", 2, false, 0, false, true, "Gold grants bag 3", true},
      {"locked, clans off", 2, true, 0, false, true, "clans are off", false},
      {"no division grants it", 4, false, 0, false, true, "clans are off", false},
  };
  for (const BagCase& c : cases) {
    SCOPED_TRACE(c.name);
    tvBackend_Reset();
    tvPollers = {};
    tvUser.selectedLocker = 0;
    tvServiceNotices = {};
    tvServiceNotices.clanDisabled = c.clansOff ? 1 : 0;
    tvServiceNotices.clanFallbackText = 2400;
    Run(kPhaseEnter);
    Click(kPanelButton);
    ChooseBag(c.chosen);
    EXPECT_EQ(tvUser.selectedLocker, c.current);
    EXPECT_EQ(tvPollers.equipmentCount, c.sent ? 1 : 0);
    const std::string batch = tvBackend.server.OpenBatch;
    EXPECT_EQ(batch.find("SelectBag") != std::string::npos, c.sent) << batch;
    if (c.sent) {
      EXPECT_NE(batch.find("\"BagId\":2"), std::string::npos) << batch;
    }
    // The strip lays out again in the same pass: the mark follows the current bag.
    for (int32_t k = 0; k < kTabs; ++k) EXPECT_EQ(Shown(Tab(k) + 3), k == c.current) << k;
    EXPECT_EQ(Word(kPopup, kStartBubbleWanted), c.bubble ? 1 : 0);
    if (c.bubble) {
      EXPECT_EQ(TextOf(kBubbleText), c.text);
      EXPECT_FLOAT_EQ(X(kBubble), 104.0f * static_cast<float>(c.chosen) - 208.0f);
      EXPECT_EQ(Shown(kClansButton), c.clansButton);
    }
    Run(kPhaseExit);
  }
}

struct PlayCase {
  const char* name;
  int32_t maintFromNow;  // the played tour's "Maint" from now
  int32_t changedAfterDownload, needsData;
  int64_t coins;
  int32_t popup;       // requested pop-up, -1 none
  int32_t tourMessage;  // the pending tour message's tour, 0 none
  int32_t shortfall;
  bool selected = true;  // a selected tournament; without one the played tour's fee counts
};

// Maintenance first, then the data stamp, then the coins against the selected tour's fee;
// only then the match start words. The checks look at the tour of the game in play.
TEST_F(GameStart, PlayChecksMaintenanceThenDataThenCoinsThenStartsTheMatch) {
  const PlayCase cases[] = {
      {"maintenance", 100, 1, 1, 0, kTourMessagePopupId, kPlayedTour, 0},
      {"stale data", -100, 1, 1, 0, 1969, 0, 0},
      {"stale data not needed", -100, 1, 0, 499, matchoptions::kCurrency, 0, 1},
      {"short of the selected fee", -100, 0, 1, 100, matchoptions::kCurrency, 0, 400},
      {"far short", -100, 0, 0, -kBig, matchoptions::kCurrency, 0, INT32_MAX},
      {"no selected tournament", -100, 0, 1, 99, matchoptions::kCurrency, 0, 1, false},
      {"enough", -100, 0, 1, 500, 0, 0, 0},
  };
  tvUser.updatedAt = 0;
  for (const PlayCase& c : cases) {
    SCOPED_TRACE(c.name);
    TourRow& t = tvTours.tours.rows[kPlayedTour];
    t.maintenance = GetServerTime() + c.maintFromNow;
    t.localDataTime = 1000;
    t.contentChangedAt = 1000 + c.changedAfterDownload;
    t.needsData = c.needsData;
    tvUser.coins = c.coins;
    tvPopup_Request(0, 0);
    Word(kPopupContainerStateId, kHostRequestedPanel) = -1;
    Word(kScreenHostId, kHostRequestedPanel) = -1;
    Word(459, 23) = Word(459, 3) = Word(972, 0) = Word(843, 616) = Word(2215, 43) = 0;
    Word(matchoptions::kCurrency, matchoptions::kMissing) = 0;
    slot_.state = c.selected ? 1 : 0;
    Run(kPhaseEnter);
    EXPECT_EQ(Word(kPopup, kStartTour), c.selected ? kSelectedTour : -1);
    Click(kPlay);
    EXPECT_EQ(RequestedPopup(), c.popup);
    EXPECT_EQ(tvPendingPopup.argument, c.tourMessage);
    EXPECT_EQ(Word(matchoptions::kCurrency, matchoptions::kMissing), c.shortfall);
    const bool started = c.popup == 0;
    EXPECT_EQ(Word(459, 23), started ? 5 : 0);
    EXPECT_EQ(Word(459, 3), started ? kPlayedTour : 0);
    EXPECT_EQ(Word(843, 616), started ? 1 : 0);
    EXPECT_EQ(Word(972, 0), started ? 4 : 0);
    EXPECT_EQ(Word(2215, 43), started ? 10 : 0);
    EXPECT_EQ(Word(kScreenHostId, kHostRequestedPanel), started ? 1257 : -1);
    EXPECT_EQ(tvMatchPlayers[0].playerCount, started ? 2 : 0);
    Run(kPhaseExit);
  }
}

// Below the division of Settings row 59 the bag panel cannot be opened; Play still works.
TEST_F(GameStart, ThePanelButtonShowsFromTheSettingsDivision) {
  tvGameData.settings.rows.resize(60);
  tvGameData.settings.count = 60;
  tvGameData.settings.rows[59].value = 3.0f;
  const struct {
    int32_t division;
    bool shown;
  } cases[] = {{2, false}, {3, true}, {9, true}};
  for (const auto& c : cases) {
    tvUser.maxAchievedDivisionId = c.division;
    Run(kPhaseEnter);
    EXPECT_EQ(Shown(kPanelButton), c.shown) << c.division;
    Run(kPhaseExit);
  }
  Run(kPhaseEnter);
  Click(kPlay);
  EXPECT_EQ(Word(459, 23), 5);
}
}  // namespace
