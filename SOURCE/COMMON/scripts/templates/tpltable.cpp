/*
 * Expands template tables into handler declarations and supplies the defaults that fill their
 * state blocks. tvTpl_BuildBlocks hands tables one at a time to tvTpl_BuildDecls, which makes a
 * declaration for each row of each copy, checks it against tvTpl_MinStateWords and picks its
 * function with tvTpl_Function. The declarations keep pointers to the rows and their parameters,
 * so those must outlive them.
 */
#include "scripts/templates/templates.h"

#include "engine/log.h"
#include "gui/buttonknob.h"
#include "gui/panzoom.h"
#include "gui/scroll.h"

#include <algorithm>
#include <bit>
#include <unordered_set>

namespace {
// Keeps the float's bits in the int word; a reader must turn them back the same way, not convert
// the number.
void TplTableSetF(int32_t* w, int32_t i, float v) { w[i] = std::bit_cast<int32_t>(v); }

// The defaults a template's block always has; a row adds its own (part ids) after.
void TplTableIntrinsic(TplKind kind, const void* params, int32_t* w) {
  // Word 10 of a button and word 2 of the other templates start at 1, which opens the test in
  // tvTpl_ElementStandardFit on the first pass. Nothing here checks the block's size: the highest
  // word written for a kind must stay below its tvTpl_MinStateWords.
  switch (kind) {
    case TplKind::kPlain: return;
    case TplKind::kButton: w[10] = 1; return;
    default: w[2] = 1; break;
  }
  if (kind == TplKind::kTween) {
    auto t = static_cast<const TplTween*>(params)->kind;
    bool fade = t == TplTweenKind::kFadePressed || t == TplTweenKind::kFadePressedOrSelected;
    TplTableSetF(w, 14, fade ? 0.375f : 0.25f);
  } else if (kind == TplKind::kValue) {
    auto v = static_cast<const TplValue*>(params)->kind;
    if (v == TplValueKind::kProgressFill) {
      TplTableSetF(w, 3, -1.0f);
      w[7] = 1;
    } else if (v == TplValueKind::kSegmentBar) {
      for (int32_t i : {3, 5, 7, 9}) TplTableSetF(w, i, -1.0f);
      w[25] = 1;
    }
  }
}

void TplTableDefaults(int32_t* block, int32_t id, const void* data) {
  const auto* row = static_cast<const TplRow*>(data);
  // The template's own defaults go first so that a row can override them. A relative default is an
  // offset from the object: value 7 for id 5000 stores 5007.
  TplTableIntrinsic(row->kind, row->params, block);
  for (int32_t i = 0; i < row->defaultCount; ++i) {
    const TplDefault& d = row->defaults[i];
    if (d.word >= 0 && d.word < row->stateWords) block[d.word] = d.relative ? id + d.value : d.value;
  }
}

// A list of bases takes precedence: when it is present, count, base and stride are ignored.
int32_t TplTableGroupSize(const TplGroup& g) { return g.bases ? g.baseCount : g.count; }
// Wide: a stride times the count may pass the int range; such ids are refused as outside.
int64_t TplTableGroupBase(const TplGroup& g, int32_t k) {
  // Base 3000 with stride 40 puts copy 2 at 3080.
  return g.bases ? g.bases[k] : int64_t{g.base} + int64_t{k} * g.stride;
}

// Three words come before the state struct: one of 40 bytes needs 3 + 10 = 13. The division drops
// a remainder, so the struct's size should be a multiple of 4.
template <typename T>
uint16_t TplTableWordsOf() {
  return static_cast<uint16_t>(3 + sizeof(T) / 4);
}
}  // namespace

HandlerFn tvTpl_Function(TplKind kind, const void* params) {
  switch (kind) {
    case TplKind::kElement: {
      const auto* e = static_cast<const TplElement*>(params);
      if (!e || !tvTpl_ElementLayoutOnly(*e)) return tvTpl_Element;
      const TplLayout& l = e->layout;
      // The standard handler has this gate and pass built in, so all three conditions must hold. A
      // record with no fit goes to tvTpl_ElementLayout, which does nothing for it after
      // initialise.
      bool standard = l.fit != TplFit::kNone && l.gate == TplGate::kStandard && l.pass == TplPass::kUpdate;
      return standard ? tvTpl_ElementStandardFit : tvTpl_ElementLayout;
    }
    case TplKind::kSizer: return tvTpl_Sizer;
    case TplKind::kButton: return tvTpl_Button;
    case TplKind::kPress: return tvTpl_Press;
    case TplKind::kTween: return tvTpl_Tween;
    case TplKind::kValue: return tvTpl_Value;
    case TplKind::kScroll: return tvTpl_Scroll;
    case TplKind::kMotion: return tvTpl_Motion;
    case TplKind::kPlain: return nullptr;
  }
  return nullptr;
}

// The smallest block a template may have: the highest word it uses plus one. Raise the number here
// when a handler starts to use a further word, or tvTpl_BuildDecls will accept blocks that are too
// short. Apart from kPlain and kSizer the parameters are read without a null test, so the caller
// must check them first.
uint16_t tvTpl_MinStateWords(TplKind kind, const void* params) {
  switch (kind) {
    case TplKind::kPlain: return 0;
    case TplKind::kElement: {
      const auto& e = *static_cast<const TplElement*>(params);
      // The ancestor gate reads the id in word 3 whether or not this record finds it.
      bool word3 = e.look.ancestorGateModel > 0 || e.look.coloursFromOwnWord3 || e.selectedFrame[0] > 0 ||
                   e.layout.gate == TplGate::kAncestor ||
                   e.textSelection == TplTextSelection::kColoursScaled ||
                   e.textSelection == TplTextSelection::kColoursStored;
      return word3 ? 4 : 3;
    }
    case TplKind::kSizer: return 4;
    case TplKind::kButton:
      switch (static_cast<const TplButton*>(params)->grow) {
        case TplGrow::kNone: return 66;
        case TplGrow::kRow: return kTplRowButtonWords;
        default: return 73;
      }
    case TplKind::kPress: {
      auto k = static_cast<const TplPress*>(params)->kind;
      return k == TplPressKind::kFace || k == TplPressKind::kFaceGlow ? 11 : 4;
    }
    case TplKind::kTween: {
      // A row source is stored in word 16 at initialise, whatever the kind.
      const auto& t = *static_cast<const TplTween*>(params);
      // Slides and pops read words 3-15; a row or reference source word 16 too.
      if (t.source != TplTweenSource::kOwner) return 17;
      bool slide = t.kind == TplTweenKind::kSlide || t.kind == TplTweenKind::kScale;
      return slide ? 16 : 15;
    }
    case TplKind::kValue:
      switch (static_cast<const TplValue*>(params)->kind) {
        case TplValueKind::kProgressFill: return 8;
        case TplValueKind::kSegmentBar: return 26;
        case TplValueKind::kRandomBursts: return 5;
        default: return 3;
      }
    case TplKind::kScroll:
      switch (static_cast<const TplScroll*>(params)->kind) {
        case TplScrollKind::kPanZoom: return TplTableWordsOf<PanZoomState>();
        case TplScrollKind::kSwitchKnob: return TplTableWordsOf<SwitchState>();
        default: return TplTableWordsOf<ScrollState>();
      }
    case TplKind::kMotion:
      switch (static_cast<const TplMotion*>(params)->kind) {
        case TplMotionKind::kCycleSweep: return 13;
        case TplMotionKind::kLoopSlideY: return 14;
        case TplMotionKind::kCycleScroll:
        case TplMotionKind::kSpringSlideY: return 4;
        default: return 3;
      }
  }
  return 3;
}

// Adds a whole table or nothing: declarations collect in a local list, and a refusal at any row
// leaves out as it was.
bool tvTpl_BuildDecls(const TplTable& table, std::vector<HandlerDecl>& out) {
  const char* name = table.name ? table.name : "?";
  int32_t copies = TplTableGroupSize(table.group);
  // A group of zero copies is accepted even without rows, and adds nothing.
  if (copies < 0 || table.rowCount < 0 || (copies > 0 && !table.rows)) {
    tvLog_Printf("template table %s refused: bad group or row count", name);
    return false;
  }
  std::unordered_set<int32_t> seen;
  seen.reserve(out.size() + static_cast<size_t>(table.rowCount) * static_cast<size_t>(copies));
  // Ids from tables built earlier count as taken, so a clash between two tables refuses the later
  // one.
  for (const HandlerDecl& d : out) seen.insert(d.id);
  std::vector<HandlerDecl> mine;
  mine.reserve(static_cast<size_t>(table.rowCount) * copies);
  for (int32_t k = 0; k < copies; ++k) {
    int64_t base = TplTableGroupBase(table.group, k);
    for (int32_t r = 0; r < table.rowCount; ++r) {
      const TplRow& row = table.rows[r];
      int64_t id = base + row.offset;
      // The test is made on the 64-bit id, before it is narrowed to an int. Id 0 is refused as
      // well.
      if (id <= 0 || id >= kHandlerSlots) {
        tvLog_Printf("template table %s refused: id %lld outside the slots", name, static_cast<long long>(id));
        return false;
      }
      if (!seen.insert(static_cast<int32_t>(id)).second) {
        tvLog_Printf("template table %s refused: id %d twice", name, static_cast<int32_t>(id));
        return false;
      }
      // Must come before the size check and tvTpl_Function, which read through the parameters.
      if (row.kind != TplKind::kPlain && !row.params) {
        tvLog_Printf("template table %s refused: id %d has no parameters", name, static_cast<int32_t>(id));
        return false;
      }
      // A plain row has no template to ask, so it states its own minimum.
      uint16_t need = row.kind == TplKind::kPlain ? row.minWords : tvTpl_MinStateWords(row.kind, row.params);
      // A negative count is treated as an empty list, in line with the loop in TplTableDefaults.
      bool defaultsFit = std::all_of(row.defaults, row.defaults + std::max(row.defaultCount, 0),
                                     [&row](const TplDefault& d) { return d.word >= 0 && d.word < row.stateWords; });
      if (!defaultsFit) {
        tvLog_Printf("template table %s refused: id %d has a default outside its %u-word block", name,
                     static_cast<int32_t>(id), static_cast<unsigned>(row.stateWords));
        return false;
      }
      if (row.stateWords < need) {
        tvLog_Printf("template table %s refused: id %d has a %u-word block, its template needs %u", name,
                     static_cast<int32_t>(id), static_cast<unsigned>(row.stateWords), static_cast<unsigned>(need));
        return false;
      }
      HandlerDecl d;
      d.id = static_cast<int32_t>(id);
      // A plain row may bring a function of its own, or none when it only needs a block.
      d.fn = row.kind == TplKind::kPlain ? row.fn : tvTpl_Function(row.kind, row.params);
      d.params = row.params;
      d.stateBytes = row.stateWords * 4u;
      if (row.stateWords > 0) {
        d.defaultsAt = TplTableDefaults;
        // Points into the table's row array, not at a copy; TplTableDefaults reads the row through
        // it at reset.
        d.defaultsData = &row;
      }
      mine.push_back(d);
    }
  }
  out.insert(out.end(), mine.begin(), mine.end());
  return true;
}

// Returns how many tables were refused, 0 when all were taken. A refused table doesn't stop the
// ones after it, so out may hold only part of a block.
int32_t tvTpl_BuildBlocks(std::span<const TplBlock> blocks, std::vector<HandlerDecl>& out) {
  int32_t refused = 0;
  for (const TplBlock& b : blocks) {
    if (!b.tables) continue;
    for (const TplTable& t : b.tables())
      if (!tvTpl_BuildDecls(t, out)) ++refused;
  }
  return refused;
}
