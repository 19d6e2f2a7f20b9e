#include "blockfix/shaper.h"

#include "gui/behaviour.h"
#include "gui/button.h"
#include "gui/objrecord.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>

namespace blockfix {

namespace {

constexpr TplButton kShaperHolder{kBhvNone, -1};
constexpr TplRow kShaperHolderRow{0, TplKind::kButton, &kShaperHolder, kButtonStateWords};
constexpr Rect kShaperCanvas{0, 0, 2048, 1536};
constexpr int32_t kShaperColumns = 16, kShaperRows = 12;

uint8_t ShaperElementType(const TplElement& e) {
  if (e.layout.fit == TplFit::kClip) return kObjClip;
  bool text = e.layout.fit == TplFit::kTextBox || e.look.textStyle >= 0 || e.look.textColours >= 0 ||
              e.textSelection != TplTextSelection::kNone;
  return text ? kObjText : kObjImage;
}

// How many image objects below a masked image its mask source needs: its parent (1), its
// grandparent (2, the parent an image too) or the object two ids below (-2). 0: none.
int32_t ShaperMaskDepth(const HandlerDecl& d) {
  // The sweeps mask their grandparent unless they name a fixed mask.
  if (d.params && d.fn == tvTpl_Motion) {
    const auto& m = *static_cast<const TplMotion*>(d.params);
    bool sweep = m.kind == TplMotionKind::kShineSweep || m.kind == TplMotionKind::kCycleScroll ||
                 m.kind == TplMotionKind::kCycleSweep;
    return sweep && m.target <= 0 ? 2 : 0;
  }
  if (!d.params || (d.fn != tvTpl_Element && d.fn != tvTpl_ElementLayout && d.fn != tvTpl_ElementStandardFit))
    return 0;
  switch (static_cast<const TplElement*>(d.params)->look.mask.ref) {
    case TplRef::kParent: return 1;
    case TplRef::kGrandparent: return 2;
    case TplRef::kSelfMinus2: return -2;
    default: return 0;
  }
}

// The fixed object an image's mask names (0: none).
int32_t ShaperFixedMask(const HandlerDecl& d) {
  if (!d.params || (d.fn != tvTpl_Element && d.fn != tvTpl_ElementLayout && d.fn != tvTpl_ElementStandardFit))
    return 0;
  const TplTarget& mask = static_cast<const TplElement*>(d.params)->look.mask;
  return mask.ref == TplRef::kFixed ? mask.id : 0;
}

}  // namespace

uint8_t ShapeType(const HandlerDecl& d) {
  if (d.fn == tvTpl_Button) return kObjTouch;
  const HandlerFn library[] = {tvTpl_Element, tvTpl_ElementLayout, tvTpl_ElementStandardFit, tvTpl_Sizer,
                               tvTpl_Press,   tvTpl_Tween,         tvTpl_Value,              tvTpl_Scroll,
                               tvTpl_Motion};
  // The blocks' own functions are read-outs and toggles of texts.
  if (!d.params || std::find(std::begin(library), std::end(library), d.fn) == std::end(library)) return kObjText;
  if (d.fn == tvTpl_Element || d.fn == tvTpl_ElementLayout || d.fn == tvTpl_ElementStandardFit)
    return ShaperElementType(*static_cast<const TplElement*>(d.params));
  if (d.fn == tvTpl_Press) {
    auto k = static_cast<const TplPress*>(d.params)->kind;
    return k == TplPressKind::kFace || k == TplPressKind::kFaceGlow ? kObjMaterial : kObjTransform;
  }
  if (d.fn == tvTpl_Tween) {
    auto k = static_cast<const TplTween*>(d.params)->kind;
    return k == TplTweenKind::kSlide || k == TplTweenKind::kScale ? kObjTransform : kObjImage;
  }
  if (d.fn == tvTpl_Value) {
    switch (static_cast<const TplValue*>(d.params)->kind) {
      case TplValueKind::kProgressFill:
      case TplValueKind::kSegmentBar:
      case TplValueKind::kRandomBursts: return kObjImage;
      case TplValueKind::kCentreTwoRows: return kObjNode;
      default: return kObjTransform;
    }
  }
  if (d.fn == tvTpl_Motion) {
    switch (static_cast<const TplMotion*>(d.params)->kind) {
      case TplMotionKind::kShineSweep:
      case TplMotionKind::kCycleScroll:
      case TplMotionKind::kCycleSweep: return kObjImage;
      case TplMotionKind::kHeaderStack:
      case TplMotionKind::kHeaderStackPlain: return kObjNode;
      default: return kObjTransform;
    }
  }
  if (d.fn == tvTpl_Sizer) return kObjNode;
  return kObjTransform;  // scrollers move their content
}

namespace {
// The holders' buttons and declarations; holderOf: a block's first id -> its holder.
void ShaperHolders(std::span<const int32_t> firsts, std::span<const int32_t> holders, ShapedBlocks& out,
                   std::map<int32_t, int32_t>& holderOf, std::set<int32_t>& holderIds) {
  for (size_t b = 0; b < firsts.size(); ++b) {
    holderOf[firsts[b]] = holders[b];
    if (!holderIds.insert(holders[b]).second) continue;
    const TplTable holderTable{"shaper holder", {holders[b], 0, 1}, &kShaperHolderRow, 1};
    tvTpl_BuildDecls(holderTable, out.decls);
    out.rows.push_back({holders[b], kObjTouch, 0, Role::kButton, kShaperCanvas});
  }
}
void ShaperShape(ShapedBlocks& out, size_t fromBlocks, const std::map<int32_t, int32_t>& holderOf,
                 const std::set<int32_t>& holderIds);
}  // namespace

ShapedBlocks ShapeBlocks(std::span<const TplBlock> blocks, std::span<const int32_t> holders) {
  ShapedBlocks out;
  if (holders.size() != blocks.size()) return out;
  std::map<int32_t, int32_t> holderOf;
  std::set<int32_t> holderIds;
  std::vector<int32_t> firsts;
  for (const TplBlock& b : blocks) firsts.push_back(b.first);
  ShaperHolders(firsts, holders, out, holderOf, holderIds);
  size_t fromBlocks = out.decls.size();
  out.refused = tvTpl_BuildBlocks(blocks, out.decls);
  ShaperShape(out, fromBlocks, holderOf, holderIds);
  return out;
}

ShapedBlocks ShapeDecls(std::span<const HandlerDecl> decls, std::span<const ShapeRange> ranges) {
  ShapedBlocks out;
  std::map<int32_t, int32_t> holderOf;
  std::set<int32_t> holderIds;
  std::vector<int32_t> firsts, holders;
  for (const ShapeRange& r : ranges) firsts.push_back(r.first), holders.push_back(r.holder);
  ShaperHolders(firsts, holders, out, holderOf, holderIds);
  size_t fromBlocks = out.decls.size();
  for (const HandlerDecl& d : decls)
    for (const ShapeRange& r : ranges)
      if (d.id >= r.first && d.id <= r.last && !holderIds.count(d.id)) {
        out.decls.push_back(d);
        break;
      }
  ShaperShape(out, fromBlocks, holderOf, holderIds);
  return out;
}

namespace {
void ShaperShape(ShapedBlocks& out, size_t fromBlocks, const std::map<int32_t, int32_t>& holderOf,
                 const std::set<int32_t>& holderIds) {
  std::vector<HandlerDecl> sorted(out.decls.begin() + static_cast<std::ptrdiff_t>(fromBlocks), out.decls.end());
  std::sort(sorted.begin(), sorted.end(), [](const HandlerDecl& a, const HandlerDecl& b) { return a.id < b.id; });

  std::set<int32_t> declared;
  for (const HandlerDecl& d : sorted) declared.insert(d.id);
  // The ids without handlers that a masked image's source takes: images under the content.
  auto free = [&](int32_t id) { return id > 0 && !declared.count(id) && !holderIds.count(id); };
  std::set<int32_t> imageAt;  // ids already placed as images
  std::set<int32_t> underImage;  // images whose parent is an image: a grandparent mask's parents
  // A declared element right before a grandparent-masked one goes under an image itself.
  std::set<int32_t> wantsImageParent;
  for (const HandlerDecl& d : sorted)
    if (ShaperMaskDepth(d) == 2 && declared.count(d.id - 1)) wantsImageParent.insert(d.id - 1);
  int32_t holder = 0, button = 0, content = 0;
  for (const HandlerDecl& d : sorted) {
    if (holderIds.count(d.id)) continue;
    // Entering another block's holder: nothing of the last block owns what follows.
    auto block = holderOf.upper_bound(d.id);
    int32_t mine = block == holderOf.begin() ? 0 : std::prev(block)->second;
    if (mine != holder) holder = button = content = mine;
    uint8_t type = ShapeType(d);
    ObjectRow row{d.id, type, content, Role::kElement};
    // A record without a handler (a list row's record) is no controller.
    if (!d.fn) row = {d.id, kObjNode, content, Role::kPlain};
    if (d.fn == tvTpl_Button) {
      int32_t k = out.buttons++;
      float x = static_cast<float>(k % kShaperColumns) * 128.0f;
      float y = static_cast<float>((k / kShaperColumns) % kShaperRows) * 128.0f;
      row.parent = holder;
      row.role = Role::kButton;
      row.rect = {x, y, 112, 60};
      button = content = d.id;
    } else {
      ++out.elements;
      row.rect = {0, 0, 40, 20};
      // The mask source: a free id below takes an image, or an image element there serves.
      int32_t depth = ShaperMaskDepth(d);
      auto image = [&](int32_t id, int32_t parent) {
        if (imageAt.count(id)) return id > content;
        if (id <= content || !free(id)) return false;
        out.rows.push_back({id, kObjImage, parent, Role::kPlain, row.rect});
        imageAt.insert(id);
        if (imageAt.count(parent)) underImage.insert(id);
        return true;
      };
      if (depth == 1 && image(d.id - 1, content)) row.parent = d.id - 1;
      if (depth == 2 && imageAt.count(d.id - 1) && underImage.count(d.id - 1)) row.parent = d.id - 1;
      else if (depth == 2 && image(d.id - 2, content) && !imageAt.count(d.id - 1) && image(d.id - 1, d.id - 2))
        row.parent = d.id - 1;
      if (depth == 0 && type == kObjImage && wantsImageParent.count(d.id) && image(d.id - 1, content)) {
        row.parent = d.id - 1;
        underImage.insert(d.id);
      }
      if (depth == -2) image(d.id - 2, content);
      if (const int32_t fixed = ShaperFixedMask(d); fixed > 0) image(fixed, content);
      if (type == kObjImage) imageAt.insert(d.id);
      // A row without an element's three words is an object the runtime must not run.
      if (d.stateBytes < 12) row.role = Role::kPlain;
      if (type == kObjTransform && content == button && button != holder) content = d.id;
    }
    out.rows.push_back(row);
    // A dimmed spring tints its first child's layer 0: a layered material there.
    if (d.fn == tvTpl_Press && d.params && static_cast<const TplPress*>(d.params)->dimmed && free(d.id + 1)) {
      out.rows.push_back({d.id + 1, kObjMaterial, d.id, Role::kPlain, row.rect});
      declared.insert(d.id + 1);
    }
  }
  // A stat bar lays out and colours the parts its words 13-24 name: images under its frame
  // (word 12), after the frame.
  for (const HandlerDecl& d : sorted) {
    const bool bar = d.fn == tvTpl_Value && d.params &&
                     static_cast<const TplValue*>(d.params)->kind == TplValueKind::kSegmentBar;
    if (!bar || !d.defaultsAt || d.stateBytes < 26 * 4) continue;
    std::vector<int32_t> w(d.stateBytes / 4, 0);
    d.defaultsAt(w.data(), d.id, d.defaultsData);
    auto frame = std::find_if(out.rows.begin(), out.rows.end(), [&w](const ObjectRow& r) { return r.id == w[12]; });
    if (frame == out.rows.end()) continue;
    for (int32_t k = 13; k <= 24; ++k) {
      const int32_t part = w[static_cast<size_t>(k)];
      if (!free(part) || imageAt.count(part)) continue;
      frame = std::find_if(out.rows.begin(), out.rows.end(), [&w](const ObjectRow& r) { return r.id == w[12]; });
      auto at = std::find_if(frame, out.rows.end(), [part](const ObjectRow& r) { return r.id > part; });
      out.rows.insert(at, ObjectRow{part, kObjImage, w[12], Role::kPlain, Rect{0, 0, 40, 20}});
      imageAt.insert(part);
    }
  }
}
}  // namespace

}  // namespace blockfix
