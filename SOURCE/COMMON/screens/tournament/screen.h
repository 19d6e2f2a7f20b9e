#pragma once
#include <cstdint>

// The tournament screen (1592): the difficulty tabs of one channel, fee, prize, division
// requirement, stage timer, the tour's rules with their pop-up and the maintenance
// countdown; it drives the prize list (1596).

// Words of its block.
enum TournamentScreenWord : int32_t {
  kScreenCleared = 10,       // only ever cleared here
  kScreenLeft = 11,          // the closing notice was sent (once per visit)
  kScreenMaintenanceClosed = 12,  // the front end was asked to close (once per visit)
  kScreenMaintenance = 14,   // maintenance seconds last shown
  kScreenTournament = 15,
  kScreenTab = 16,
  kScreenTabApplied = 17,
  kScreenRefresh = 18,
  kScreenTour = 19,
  kScreenDivision = 20,
  kScreenDivisionOrder = 21,
  kScreenTitles = 22,        // 22-26
  kScreenIcons = 27,         // 27-31
  kScreenButtons = 32,       // 32-36
  kScreenTabCount = 37,
  kScreenChannel = 38,
  kScreenRules = 39,         // 39-48: rule kinds in grid order
  kScreenRuleCount = 49,
  kScreenRuleOpen = 50,      // -1 none
  kScreenRuleWindow = 51,    // 51-59: TimeWindow
  kScreenRuleClock = 60,     // float seconds
  kScreenWords = 61,
};

// Rule kinds of the grid.
enum TournamentRuleKind : int32_t { kRuleTee = 1, kRuleWind = 2, kRulePuttingGuide = 3, kRuleNeedle = 4, kRuleSpin = 5 };

// Objects the screen reads or that other code and tests address.
constexpr int32_t kTournamentTabPager = 16865, kTournamentRulesGrid = 17013, kTournamentRulePopup = 17051;
constexpr int32_t kTournamentEnterButton = 17362, kTournamentBackButton = 18875, kTournamentMaintenanceText = 27849;
constexpr int32_t kTournamentTimerGroup = 17371, kTournamentStartedMark = 17361;
