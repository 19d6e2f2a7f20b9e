// The announcement pop-ups on the match rig, as a player sees and hears them: the badge's
// timeline, a pop-up replacing another, the turn messages' captions and the two-stage
// closest-to-the-pin message.
#include "matchrig/matchrig.h"

#include "engine/handler.h"
#include "engine/sound.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/data/ids.h"
#include "game/data/matchplayer.h"
#include "game/data/rootstate.h"
#include "game/data/vecproj.h"
#include "game/match/announce.h"
#include "gui/gui.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using matchrig::Rig;
using namespace announce;

constexpr int32_t kSoundBase = 1000;  // the bank's slot k plays sound kSoundBase + k
constexpr int32_t kSwoosh00 = 100, kSwoosh01 = 101;

struct Play {
  int32_t slot;
  float delay, volume, pitch;
};
std::vector<Play> g_plays;
// Object checks a pop-up's set-up raises when the GUI lacks what it draws with: a caption
// that is no text, a badge that is no transform, an image that is none, a frame whose look
// does not fit the caption.
std::vector<int32_t> g_errors;
constexpr int32_t kLookErrors[] = {14, 17, 25, 26};

// The badge's own transform field (rotation, scale or position).
Vec3 BadgeField(uint32_t offset) {
  GuiObject* o = tvGui_Object(kBadge);
  Vec3 v{};
  if (o && o->type == kObjTransform) std::memcpy(&v, tvGui_Bytes(o) + offset, sizeof v);
  return v;
}
float BadgeTurn() { return BadgeField(objfield::kXformRotation).z; }

class MatchAnnounce : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(rig_.Start());
    int32_t* bank = tvHandler_StateById(kSoundBankId);
    ASSERT_NE(bank, nullptr);
    for (int32_t k = 0; k < kSoundBankSlots; ++k) bank[k] = kSoundBase + k;
    g_plays.clear();
    tvSound_SetPlayObserver([](int32_t sound, int32_t, float delay, float volume, float pitch) {
      if (sound >= kSoundBase && sound < kSoundBase + kSoundBankSlots)
        g_plays.push_back({sound - kSoundBase, delay, volume, pitch});
    });
  }
  void TearDown() override {
    tvSound_SetPlayObserver(nullptr);
    tvHandler_SetErrorObserver(nullptr);
  }

  void Open(int32_t parent, int32_t member) {
    tvState_RequestSwitch(parent, member);
    rig_.Frame();
  }
  // Frames until the member has shown for the seconds given (its own clock), at most 600.
  void RunTo(int32_t member, float seconds) {
    for (int32_t f = 0; f < 600 && Rig::Current(Announcement_Row(member)->parent) == member &&
                        Rig::Float(member, kAnTime) < seconds - 1e-4f;
         ++f)
      rig_.Frame();
  }
  Rig rig_;
};

// Member 2313 (end 2.5 s, entry from 1.0 s, shrink from 2.25 s): the badge holds the spin's
// start for a second, spins in over 0.75 s, holds, shrinks over 0.25 s and closes at 2.5 s.
// The sample's curves: 36 is 1 - (1 - p)^3, 39 is p, 43 is p^2 (3 - 2p).
TEST_F(MatchAnnounce, ShotPraiseTimeline) {
  // As an earlier pop-up cut short in its hold leaves the badge.
  tvObj_SetScale(kBadge, 1.0f, 1.0f, 1.0f);
  tvObj_SetRotZ(kBadge, 90.0f);
  Open(hud::kPraiseGroup, 2313);
  ASSERT_EQ(Rig::Current(hud::kPraiseGroup), 2313);
  EXPECT_TRUE(Rig::Shown(kBadge));
  EXPECT_TRUE(Rig::Shown(kBadgeImage));
  EXPECT_EQ(Rig::Text(kCaptionPanel), "Perfect shot!");
  struct Sample {
    float t;           // the clock the update saw
    float scale, turn; // badge scale and turn (degrees) it left
  } samples[] = {
      {0.5f, 0.0f, 0.0f},        {0.95f, 0.0f, 0.0f},
      {1.3f, 0.784f, 144.0f},    // p = 0.4
      {1.6f, 0.992f, 288.0f},    // p = 0.8
      {2.0f, 1.0f, 360.0f},      {2.2f, 1.0f, 360.0f},
      {2.35f, 0.648f, 360.0f},   // shrink p = 0.4
      {2.45f, 0.104f, 360.0f},   // shrink p = 0.8
  };
  for (const Sample& s : samples) {
    // The update that sees clock t leaves its look; the clock then reads t + one step.
    RunTo(2313, s.t);
    ASSERT_NEAR(Rig::Float(2313, kAnTime), s.t, 1e-3f) << s.t;
    rig_.Frame();
    EXPECT_NEAR(Rig::Scale(kBadge), s.scale, 2e-3f) << "at " << s.t << " s";
    EXPECT_NEAR(BadgeTurn(), s.turn, 0.5f) << "at " << s.t << " s";
    EXPECT_EQ(Rig::Current(hud::kPraiseGroup), 2313) << "still open at " << s.t << " s";
  }
  RunTo(2313, 2.5f);
  for (int32_t f = 0; f < 3 && Rig::Float(2313, kAnTime) < 2.5f; ++f) rig_.Frame();
  EXPECT_EQ(Rig::Float(2313, kAnTime), 2.5f) << "the clock stops at the end";
  EXPECT_EQ(Rig::Current(hud::kPraiseGroup), 2313);
  rig_.Frame();
  EXPECT_EQ(Rig::Current(hud::kPraiseGroup), 0) << "closed at 2.5 s";
  EXPECT_FALSE(Rig::Shown(kBadge));
  EXPECT_FALSE(Rig::Shown(kBadgeImage));
  // The voice line a second in, one of the two.
  ASSERT_EQ(g_plays.size(), 1u);
  EXPECT_TRUE(g_plays[0].slot == 32 || g_plays[0].slot == 33) << g_plays[0].slot;
  EXPECT_FLOAT_EQ(g_plays[0].delay, 1.0f);
}

// A second member under the same parent replaces the running one: its exit hides the badge
// (seen when the parent is closed from outside), the new one shows it with its own caption,
// clock and sounds.
TEST_F(MatchAnnounce, ASecondMemberReplacesTheFirst) {
  struct Case {
    int32_t parent, first, second;
    const char* caption;
    std::vector<int32_t> sounds;  // of the second
  } cases[] = {
      {hud::kPraiseGroup, 2313, 2315, "Good shot", {}},
      {hud::kLandingGroup, 2324, 2333, "Water", {kSwoosh00}},
      {hud::kBannerGroup, 2339, 2342, "Out of time!", {kSwoosh00}},
  };
  for (const Case& c : cases) {
    Open(c.parent, c.first);
    rig_.Frames(20);
    g_plays.clear();
    Open(c.parent, c.second);
    EXPECT_EQ(Rig::Current(c.parent), c.second) << c.second;
    EXPECT_EQ(Rig::Entries(c.first), 1) << c.first;
    EXPECT_EQ(Rig::Entries(c.second), 1) << c.second;
    EXPECT_FALSE(Rig::Active(c.first)) << c.first;
    EXPECT_TRUE(Rig::Shown(kBadge)) << c.second;
    EXPECT_TRUE(Rig::Shown(kBadgeImage)) << c.second;
    EXPECT_EQ(Rig::Text(kCaptionPanel), c.caption);
    EXPECT_LT(Rig::Float(c.second, kAnTime), 0.05f) << "its own clock";
    std::vector<int32_t> slots;
    for (const Play& p : g_plays) slots.push_back(p.slot);
    EXPECT_EQ(slots, c.sounds) << c.second;
    tvState_RequestSwitch(c.parent, 0);
    rig_.Frame();
    EXPECT_FALSE(Rig::Shown(kBadge)) << "hidden by " << c.second << "'s exit";
    EXPECT_FALSE(Rig::Shown(kBadgeImage)) << c.second;
  }
}

// Every member's caption and sounds as the player hears them: the swoosh first, then one of
// the voice lines.
TEST_F(MatchAnnounce, EveryMemberCaptionAndSounds) {
  constexpr int32_t kSwooshA = kSwoosh01, kSwooshB = kSwoosh00;
  struct Case {
    int32_t id;
    const char* caption;
    int32_t swoosh;               // -1: none
    std::vector<int32_t> voices;  // the lines one is chosen from
    float voiceDelay;
  } cases[] = {
      {2313, "Perfect shot!", -1, {32, 33}, 1.0f},   {2314, "Great shot!", -1, {21, 22, 23}, 1.0f},
      {2315, "Good shot", -1, {}, 0},                {2316, "Nice", -1, {}, 0},
      {2317, "Well played", -1, {}, 0},              {2319, "Great shot!", kSwooshA, {21, 22, 23}, 1.0f},
      {2320, "In the hole!", kSwooshA, {24, 25}, 0.75f}, {2321, "Albatross!", kSwooshA, {12}, 0.75f},
      {2322, "Eagle!", kSwooshA, {19, 20}, 0.75f},   {2323, "Birdie!", kSwooshA, {13, 14}, 0.75f},
      {2324, "Par", kSwooshA, {30, 31}, 0.75f},      {2325, "Bogey", kSwooshA, {15, 16}, 0.75f},
      {2326, "Double bogey", kSwooshA, {17, 18}, 0.75f}, {2327, "Triple bogey", kSwooshA, {34, 35}, 0.75f},
      {2328, "Fairway", kSwooshB, {}, 0},            {2329, "Rough", kSwooshB, {}, 0},
      {2330, "Out of bounds", kSwooshB, {28, 29}, 0}, {2331, "Bunker", kSwooshB, {}, 0},
      {2332, "Nice on!", kSwooshB, {26, 27}, 0},     {2333, "Water", kSwooshB, {}, 0},
      {2334, "Fringe", kSwooshB, {}, 0},             {2335, "Rough", kSwooshB, {}, 0},
      {2336, "Rough", kSwooshB, {}, 0},              {2339, "Tie! Closest to the pin decides", kSwooshB, {}, 0},
      {2342, "Out of time!", kSwooshB, {}, 0},       {2343, "Opponent on the green", kSwooshB, {}, 0},
      {2344, "Opponent holed out", kSwooshB, {}, 0}, {2345, "On the green", kSwooshB, {}, 0},
      {2346, "Near the pin", kSwooshB, {}, 0},       {2347, "Golden Shot!", kSwooshB, {}, 0},
  };
  g_errors.clear();
  tvHandler_SetErrorObserver([](int32_t code) {
    if (std::find(std::begin(kLookErrors), std::end(kLookErrors), code) != std::end(kLookErrors)) g_errors.push_back(code);
  });
  for (const Case& c : cases) {
    const AnnouncementRow* row = Announcement_Row(c.id);
    ASSERT_NE(row, nullptr) << c.id;
    g_plays.clear();
    Open(row->parent, c.id);
    EXPECT_TRUE(g_errors.empty()) << c.id << " raised " << (g_errors.empty() ? 0 : g_errors[0]);
    g_errors.clear();
    ASSERT_EQ(Rig::Current(row->parent), c.id);
    EXPECT_EQ(Rig::Text(kCaptionPanel), c.caption) << c.id;
    size_t k = 0;
    if (c.swoosh >= 0) {
      ASSERT_GT(g_plays.size(), k) << c.id;
      EXPECT_EQ(g_plays[k].slot, c.swoosh) << c.id;
      EXPECT_FLOAT_EQ(g_plays[k].delay, 0.0f) << c.id;
      EXPECT_FLOAT_EQ(g_plays[k].volume, c.swoosh == kSwooshA ? 1.0f : 0.5f) << c.id;
      EXPECT_FLOAT_EQ(g_plays[k].pitch, c.swoosh == kSwooshA ? 1.0f : 0.75f) << c.id;
      ++k;
    }
    if (!c.voices.empty()) {
      ASSERT_GT(g_plays.size(), k) << c.id;
      EXPECT_NE(std::find(c.voices.begin(), c.voices.end(), g_plays[k].slot), c.voices.end())
          << c.id << " said " << g_plays[k].slot;
      EXPECT_FLOAT_EQ(g_plays[k].delay, c.voiceDelay) << c.id;
      EXPECT_FLOAT_EQ(g_plays[k].volume, 1.0f) << c.id;
      ++k;
    }
    EXPECT_EQ(g_plays.size(), k) << c.id;
    tvState_RequestSwitch(row->parent, 0);
    rig_.Frame();
  }
}

// The hole scores fly in from where the pin shows, turning once and growing (2323 and 2324
// from a quarter), to 300 above the centre less the arc's lift (the sample's curve 63 rises
// straight to 1); 2322 shrinks back along the grow curve, the others along curve 43.
TEST_F(MatchAnnounce, HoleScoresFlyInFromThePin) {
  const float* pin = tvPinTarget.geometry.point;
  Vec3 screen{};
  ProjectWorldToScreen(&screen, pin[0], pin[1], pin[2]);
  constexpr float kCentreX = 960, kCentreY = 540;  // the sample's pop-up root
  struct Case {
    int32_t id;
    float startScale;
    float shrinkAt04;  // scale 0.4 into the shrink
  } cases[] = {{2320, 0.0f, 0.648f}, {2322, 0.0f, 0.936f}, {2323, 0.25f, 0.648f}, {2327, 0.0f, 0.648f}};
  for (const Case& c : cases) {
    Open(hud::kLandingGroup, c.id);
    for (int32_t f = 0; f < 2 && Rig::Float(c.id, kAnTime) == 0.0f; ++f) rig_.Frame();
    Vec3 at = BadgeField(objfield::kXformPosition);
    EXPECT_NEAR(at.x, screen.x - kCentreX, 0.01f) << c.id;
    EXPECT_NEAR(at.y, screen.y - kCentreY, 0.01f) << c.id;
    EXPECT_NEAR(Rig::Scale(kBadge), c.startScale, 1e-4f) << c.id;
    RunTo(c.id, 0.8f);
    rig_.Frame();
    at = BadgeField(objfield::kXformPosition);
    EXPECT_NEAR(at.x, 0.0f, 0.01f) << c.id;
    EXPECT_NEAR(at.y, -300.0f - 500.0f, 0.01f) << c.id;
    EXPECT_NEAR(Rig::Scale(kBadge), 1.0f, 1e-4f) << c.id;
    EXPECT_NEAR(BadgeTurn(), 360.0f, 0.01f) << c.id;
    RunTo(c.id, 1.35f);  // 0.4 into the shrink
    rig_.Frame();
    EXPECT_NEAR(Rig::Scale(kBadge), c.shrinkAt04, 2e-3f) << c.id;
    tvState_RequestSwitch(hud::kLandingGroup, 0);
    rig_.Frame();
  }
}

// 2338 names whose turn it is: game text 54 once a stroke was taken on the hole or in the
// fixed-bag match, 53 offline, 51 ("your turn") for the local player online, 52 otherwise.
// A name is an argument of the text, never a format.
TEST_F(MatchAnnounce, TurnMessageCaptions) {
  struct Case {
    const char* name;
    int32_t matchType, strokes, realtime, localSeat, current, turn;
    const char* opponentName;
    const char* caption;
  } cases[] = {
      {"a stroke taken", 0, 1, 1, 0, 0, 1, "Ben", "Ben's shot"},
      {"fixed-bag match", 7, 0, 0, 0, 0, 0, "Ben", "Ann's shot"},
      {"offline, no strokes", 0, 0, 0, 0, 1, 1, "Ben", "Ben to play"},
      {"online, local player's turn", 0, 0, 1, 1, 1, 1, "Ben", "Your turn!"},
      {"online, opponent's turn", 0, 0, 1, 0, 1, 1, "Ben", "Ben's turn"},
      {"a name with format marks", 0, 0, 1, 0, 1, 1, "%s%n%d", "%s%n%d's turn"},
  };
  for (const Case& c : cases) {
    tvMatch.matchType = c.matchType;
    tvMatchPlayers[0].holeStrokes = 0;
    tvMatchPlayers[1].holeStrokes = c.strokes;
    tvMatch.realtimeMatch = c.realtime;
    tvMatch.localSeat = c.localSeat;
    tvMatch.currentPlayer = c.current;
    tvMatch.turnPlayer = c.turn;
    tvStr_Assign(&tvMatchPlayers[1].name, c.opponentName);
    Open(hud::kBannerGroup, hud::kTurnBanner);
    EXPECT_EQ(Rig::Text(kCaptionPanel), c.caption) << c.name;
    EXPECT_FLOAT_EQ(BadgeTurn(), 0.0f) << c.name;
    tvState_RequestSwitch(hud::kBannerGroup, 0);
    rig_.Frame();
  }
}

// 2341 shows game text 70 for 1.75 s, then game text 74 for as long again with a second
// swoosh, and only then closes.
TEST_F(MatchAnnounce, ClosestMessageHasASecondStage) {
  Open(hud::kBannerGroup, hud::kClosestPopup);
  EXPECT_EQ(Rig::Text(kCaptionPanel), "Closest to the pin!");
  RunTo(hud::kClosestPopup, 1.75f);
  rig_.Frame();
  EXPECT_EQ(Rig::Current(hud::kBannerGroup), hud::kClosestPopup) << "still open after the first 1.75 s";
  EXPECT_EQ(Rig::Word(hud::kClosestPopup, kAnStage), 1);
  EXPECT_EQ(Rig::Text(kCaptionPanel), "Nearest wins the hole");
  EXPECT_TRUE(Rig::Shown(kBadge));
  ASSERT_EQ(g_plays.size(), 2u);
  for (const Play& p : g_plays) {
    EXPECT_EQ(p.slot, kSwoosh00);
    EXPECT_FLOAT_EQ(p.volume, 0.5f);
    EXPECT_FLOAT_EQ(p.pitch, 0.75f);
  }
  RunTo(hud::kClosestPopup, 1.6f);
  rig_.Frame();
  EXPECT_EQ(Rig::Current(hud::kBannerGroup), hud::kClosestPopup);
  RunTo(hud::kClosestPopup, 1.75f);
  for (int32_t f = 0; f < 3 && Rig::Float(hud::kClosestPopup, kAnTime) < 1.75f; ++f) rig_.Frame();
  rig_.Frame();
  EXPECT_EQ(Rig::Current(hud::kBannerGroup), 0) << "closed after the second stage";
  EXPECT_EQ(Rig::Entries(hud::kClosestPopup), 1);
}

// 2340 names the player whose index its opener wrote into word 30; only two players exist,
// so any other value names player 0 and says so once.
TEST_F(MatchAnnounce, NamedPlayerMessage) {
  struct Case {
    int32_t index;
    const char* caption;
    bool logged;
  } cases[] = {{0, "Ann plays next", false}, {1, "Ben plays next", false}, {2, "Ann plays next", true},
               {-1, "Ann plays next", true}, {1 << 30, "Ann plays next", true}};
  for (const Case& c : cases) {
    rig_.ClearLog();
    Rig::SetWord(hud::kNamedPlayerBanner, hud::kNamedPlayerWord, c.index);
    Open(hud::kBannerGroup, hud::kNamedPlayerBanner);
    EXPECT_EQ(Rig::Text(kCaptionPanel), c.caption) << c.index;
    int32_t lines = 0;
    for (const std::string& line : rig_.Log()) lines += line.find("is no player") != std::string::npos;
    EXPECT_EQ(lines, c.logged ? 1 : 0) << c.index;
    tvState_RequestSwitch(hud::kBannerGroup, 0);
    rig_.Frame();
  }
}

}  // namespace
