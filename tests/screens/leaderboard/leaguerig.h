#pragma once
// The league screens in the menu-screen rig: five divisions (1 lowest .. 5 highest), their
// prize rows, the user's previous and current league records, the texts the screens show
// and the League board answered with rows.
#include "screenrig/screenrig.h"
#include "testkit/callanswer.h"

#include "engine/sound.h"
#include "game/data/divisions.h"
#include "game/data/stateblock.h"
#include "game/data/user.h"
#include "gui/gametext.h"
#include "net/backend/backend.h"
#include "net/backend/leaderboards.h"
#include "net/backend/startup.h"
#include "net/backend/wallet.h"
#include "screens/leaderboard/leaderboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace leaguerig {

constexpr int32_t kPreviousInterval = 41, kCurrentInterval = 42;
constexpr const char* kUserId = "u-7";
constexpr int32_t kHost = 1112, kPopupHost = 1732, kRequested = 13;

// Division names are texts 951..955; 916/917/918 the change texts.
inline std::string DivisionName(int32_t division) { return "Division " + std::to_string(division); }

class LeagueRig : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = tvLocalizedTexts;
    texts_.assign(1400, nullptr);
    names_.clear();
    for (int32_t d = 1; d <= 5; ++d) names_.push_back(DivisionName(d));
    for (int32_t d = 1; d <= 5; ++d) texts_[static_cast<size_t>(950 + d)] = names_[static_cast<size_t>(d - 1)].c_str();
    texts_[180] = "Requesting";
    texts_[181] = "No rows";
    texts_[910] = "Continue";
    texts_[916] = "Promoted";
    texts_[917] = "Relegated";
    texts_[918] = "Stayed";
    texts_[1379] = "Collect";
    tvLocalizedTexts = {texts_.data(), static_cast<int32_t>(texts_.size())};
    // Five ranked divisions with the zones of 30 rows worked in the tests: x2 5 %,
    // promotion 12 %, relegation 17 %; prize set 2.
    tvDivisions.divisions.rows.assign(6, DivisionRow{});
    tvDivisions.divisions.count = 6;
    for (int32_t d = 1; d <= 5; ++d) {
      DivisionRow& r = tvDivisions.divisions.rows[static_cast<size_t>(d)];
      r.name = 950 + d;
      r.divisionOrder = d;
      r.x2PromotionCoefficient = 5.0f;
      r.promotionCoefficient = 12.0f;
      r.relegationCoefficient = 17.0f;
      r.bonusCards = d == 3 ? 1.25f : 1.0f;
      r.divisionPrizeSet = 2;
    }
    tvDivisions.order = {1, 2, 3, 4, 5};
    // Prize rows: 0 unused, 1 percentile 1 of set 2 (chest 9), 2 percentile 2 (chest 0),
    // 3 a set row with chest 7, 4 a set row without a chest.
    tvDivisions.prizes.rows = {{0, 0, 0}, {1, 9, 2}, {2, 0, 2}, {50, 7, 3}, {60, 0, 4}};
    tvDivisions.prizes.count = 5;
    ASSERT_TRUE(rig.Start());
    Startup_SetUserId(kUserId);
    SetLeagues({kPreviousInterval, 2, 0, 0, 3, 0, 4, 30, 0, 0}, {kCurrentInterval, 3, 0, 0, 0, 0, 0, 30, 0, 0});
    tvSound_SetPlayObserver(CountPlay);
    plays = 0;
  }
  void TearDown() override {
    tvSound_SetPlayObserver(nullptr);
    tvUser.leagues = nullptr;
    tvUser.leagueCount = 0;
    tvUser.currentLeague = tvUser.previousLeague = -1;
    tvUserPoll.uncollectedLeaguePrizes = 0;
    tvDivision_Reset();
    tvLocalizedTexts = saved_;
    Startup_SetUserId("0");
  }

  void SetLeagues(const LeagueRow& previous, const LeagueRow& current) {
    leagues_[0] = previous;
    leagues_[1] = current;
    tvUser.leagues = leagues_;
    tvUser.leagueCount = 2;
    tvUser.previousLeague = 0;
    tvUser.currentLeague = 1;
  }
  LeagueRow& Previous() { return leagues_[0]; }

  void Open(int32_t screen) {
    stateblock::RequestScreen(screen);
    for (int32_t f = 0; f < 120 && !screenrig::Rig::Active(screen); ++f) rig.Frame();
    ASSERT_TRUE(screenrig::Rig::Active(screen)) << screen;
  }
  // Runs frames until the state is entered; false when it never is.
  bool RunUntilActive(int32_t state, int32_t frames = 120) {
    for (int32_t f = 0; f < frames && !screenrig::Rig::Active(state); ++f) rig.Frame();
    return screenrig::Rig::Active(state);
  }
  void Click(int32_t button) {
    rig.SetWord(button, 6, 1);
    rig.Frame();
    rig.SetWord(button, 6, 0);
  }
  // The League board's outstanding requests answered with n rows, the user's at own.
  void AnswerBoard(int32_t n, int32_t own) {
    std::string rows = "{\"LeaderboardUsers\":[";
    for (int32_t i = 0; i < n; ++i)
      rows += std::string(i ? "," : "") + "{\"Id\":\"" + (i == own ? std::string(kUserId) : "p" + std::to_string(i)) +
              "\",\"Name\":\"Player " + std::to_string(i) + "\",\"Rank\":" + std::to_string(i + 1) +
              ",\"Winnings\":" + std::to_string(1000 * (n - i)) + "}";
    rows += "]}";
    const auto* s = reinterpret_cast<const LeaderboardPollState*>(
        tvHandler_StateAtLeast(kPollLeaderboardId, sizeof(LeaderboardPollState) / 4));
    ASSERT_NE(s, nullptr);
    for (int32_t i = 0; i < s->pendingCount; ++i) testkit::AnswerCall(s->pendingIds[i], 200, rows);
    rig.Frames(2);
  }

  static void CountPlay(int32_t, int32_t, float, float, float) { ++plays; }
  static inline int32_t plays = 0;

  screenrig::Rig rig;

 private:
  LocalizedTextTable saved_{};
  std::vector<const char*> texts_;
  std::vector<std::string> names_;
  LeagueRow leagues_[2]{};
};

}  // namespace leaguerig
