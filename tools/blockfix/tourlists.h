#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"

// The tournament lists' objects for their tests and fuzzer: the prizes tab list (ten
// rows), the standings list (eight rows and tie markers) and the stages list (four rows)
// with their pan views, view frames, row buttons and row records, under the ids the
// lists address; everything else a plain object under the root.
namespace blockfix::tourlists {
constexpr int32_t kLastObject = 18900;
constexpr int32_t kPrizeRows = 17672, kPrizeStride = 47, kPrizeCount = 10;
constexpr int32_t kStandRows = 17451, kStandMarkers = 17610, kStandStride = 17, kStandCount = 8;
constexpr int32_t kStageRows = 18149, kStageStride = 43, kStageCount = 4;
constexpr int32_t kPrizePan = 17671, kPrizeView = 17668, kStandPan = 17438, kStandView = 17435;
constexpr int32_t kStagePan = 18148, kStageView = 18146, kStageMarker = 18322;
constexpr int32_t kPlayLabel = 18390, kPlayButton = 18383, kLine = 17446, kZoneBox = 17443, kTiePopup = 17588;
constexpr int32_t kStandModule = 17429, kStandModuleEnd = 17660, kFooterFirst = 18373, kFooterLast = 18400;
// The round result's standings module: the hub's, kRoundShift ids higher.
constexpr int32_t kRoundShift = 987, kRoundRows = kStandRows + kRoundShift, kRoundMarkers = kStandMarkers + kRoundShift;
constexpr int32_t kRoundPan = kStandPan + kRoundShift, kRoundView = kStandView + kRoundShift;
constexpr int32_t kRoundTiePopup = kTiePopup + kRoundShift;
constexpr float kViewHeight = 700;

inline int32_t PrizeRow(int32_t k) { return kPrizeRows + 1 + kPrizeStride * k; }
inline int32_t StandRow(int32_t k) { return kStandRows + 1 + kStandStride * k; }
inline int32_t Marker(int32_t k) { return kStandMarkers + 1 + 6 * k; }
inline int32_t RoundRow(int32_t k) { return StandRow(k) + kRoundShift; }
inline int32_t RoundMarker(int32_t k) { return Marker(k) + kRoundShift; }
inline int32_t StageRow(int32_t k) { return kStageRows + 1 + kStageStride * k; }

// `extra` plain blocks of 64 words, then the installed tournament tables' declarations.
void AddDecls(std::vector<HandlerDecl>& out, const std::vector<int32_t>& extra);
// The definition's bytes.
std::vector<uint8_t> Gui();
// After the GUI loaded: view heights and the standings rows' records.
void Preset();
// The standings lists' button trees (the hub's, and the round result's unless `round` is
// false) over the installed tables' rows and markers: created (after a reset), then one pass
// of each created tree (event 0 input, 1 update) as the frame step runs them around the
// screen states.
void CreateStandingsTrees(bool round = true);
void RunStandingsTrees(int32_t event);
}  // namespace blockfix::tourlists
