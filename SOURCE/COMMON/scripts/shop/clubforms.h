#pragma once
#include <array>
#include <cstdint>

#include "scripts/templates/tplforms.h"

// The part ids of a four-value stat bar (words 12-24 of its SegmentBarState), relative to
// the bar: the GUI lays a bar's parts out after its frame in one order, the frame, two
// outlines, the fourth-value fill, [masked third-value copy], the third-value fill, the
// gain segment, [masked boost copy], the boost segment, the second- and first-value fills,
// the shade and the inner frame. Short bars have no masked copies (words 16 and 21 keep 0).
namespace statbar {

constexpr std::array<TplDefault, 13> Parts(int32_t frame, bool masked) {
  const int32_t m = masked ? 1 : 0;
  return {{
      {12, true, frame},
      {13, true, frame + 1},
      {14, true, frame + 2},
      {15, true, frame + 3},
      {16, masked, masked ? frame + 4 : 0},
      {17, true, frame + 4 + m},
      {18, true, frame + 7 + 2 * m},
      {19, true, frame + 8 + 2 * m},
      {20, true, frame + 5 + m},
      {21, masked, masked ? frame + 7 : 0},
      {22, true, frame + 6 + 2 * m},
      {23, true, frame + 9 + 2 * m},
      {24, true, frame + 10 + 2 * m},
  }};
}

// The bar's frame the next id; the long form's frame three ids on (a label between).
inline constexpr auto kShort = Parts(1, false);
inline constexpr auto kLong = Parts(1, true);
inline constexpr auto kLongAfterLabel = Parts(3, true);
constexpr int32_t kPartCount = static_cast<int32_t>(kShort.size());
constexpr uint16_t kWords = 26;

}  // namespace statbar

// Forms the club pop-ups and screens share: the pop-up column and its gap offset, the
// panel plates, the close button's edges and the stat rows' bars and gain texts.
namespace clubform {
inline constexpr TplValue kColumn{TplValueKind::kCentreTwoRows};
inline constexpr TplValue kGapOffset{TplValueKind::kGapOffset};
inline constexpr TplValue kBar{TplValueKind::kSegmentBar};
inline constexpr TplButton kPushClick{2433, 2452};
inline constexpr TplElement kPanelInner = tplform::Framed(183, 90, TplRef::kParent, -4, -4, 8, 8);
inline constexpr TplElement kCloseEdge = tplform::Fitted(TplFit::kRect, TplRef::kOwner, -2, -2, 4, 4);
inline constexpr TplElement kGainText = tplform::Styled(-1, 219);
}  // namespace clubform
