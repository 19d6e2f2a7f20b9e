#pragma once
#include <cstdint>

// The developer's hole starter (1287), its panel (1288) and the tour-and-hole picker (1289):
// built only with TV_DEBUG_TOOLS and acting only while the engine's debug flag is set. A
// build without the option declares none of them.

constexpr int32_t kDebugMenu = 1287, kDebugPanel = 1288, kDebugPicker = 1289;

// Words of 1287.
enum DebugMenuWord : int32_t {
  kDbgBackBlocked = 8,
  kDbgHole = 10,       // HoleRow id, 0 none
  kDbgTee = 11,        // 0-2
  kDbgMode = 12,       // 4 pass and play, 5 tournament, 6 golden shot
  kDbgLevel = 13,      // golden-shot level: 0 free, 1, 2
  kDbgPin = 15,        // 0-3
  kDbgCourse = 16,     // course row, 0 all courses
  kDbgHoleSlot = 18,   // slot in the course, 0-8
  kDbgField = 19,      // open text field, 0 none
  kDbgNumberA = 53, kDbgNumberB = 54,  // -1: none entered
  kDbgTour = 55,       // tour row, 0 all tours
  kDbgCourseSlot = 57, // slot in the tour, 0-5
  kDbgDownloadOpen = 58,
  kDbgDownloadFailed = 59,
  kDbgWords = 60,
};
// Words of 1289: the hole and tour, the tour's hole ids, the cursor and the count.
enum DebugPickerWord : int32_t {
  kPickerHole = 10, kPickerTour = 11, kPickerHoles = 12, kPickerCursor = 112, kPickerCount = 113, kPickerFlag = 114, kPickerWords = 115,
};
constexpr int32_t kPickerMaxHoles = 100;

// What the debug start leaves for the match flow, beside the match values it sets itself.
struct DebugMatchSetup {
  int32_t debugMatch;  // 1: the match was started from the debug menu
  int32_t mode, tour, hole, pin, tee, teeOnly;
  int32_t gameType;    // 11 golden shot, 4 tournament, 8 pass and play
  int32_t level, shotType;
};
extern DebugMatchSetup tvDebugMatch;

// The debug menu's objects.
constexpr int32_t kDbgInput = 18898, kDbgBack = 18899, kDbgRoot = 18900;
constexpr int32_t kDbgModeButton = 18904, kDbgModeText = 18908, kDbgTourPrev = 18912, kDbgTourNext = 18919;
constexpr int32_t kDbgTourText = 18930, kDbgCoursePrev = 18934, kDbgCourseNext = 18941, kDbgCourseText = 18952;
constexpr int32_t kDbgHolePrev = 18956, kDbgHoleNext = 18963, kDbgHoleText = 18974, kDbgStart = 18976;
constexpr int32_t kDbgStartText = 18980, kDbgTeeOnly = 18982, kDbgTeeOnlyText = 18986, kDbgTeeButton = 18988;
constexpr int32_t kDbgTeeText = 18992, kDbgPinButton = 18994, kDbgPinText = 18998, kDbgLevelButton = 19000;
constexpr int32_t kDbgLevelText = 19004, kDbgDownload = 19006, kDbgDownloadText = 19010, kDbgArtTest = 19012;
constexpr int32_t kDbgArtText = 19016, kDbgFieldA = 19017, kDbgFieldAButton = 19019, kDbgFieldAText = 19021;
constexpr int32_t kDbgFieldB = 19023, kDbgFieldBButton = 19025, kDbgFieldBText = 19027;
constexpr int32_t kDbgArrowTexts[] = {18960, 18967, 18916, 18923, 18938, 18945};
constexpr int32_t kDbgArtHole = 146;
