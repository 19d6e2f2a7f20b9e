/*
 * Runs the element templates: a constant record describes an object's look, fit, visibility and
 * selection colours, and these handlers apply it. An entry point enters the handler, takes the
 * object's state block and branches on ElementEvent: -1 applies the look, 1 runs the update pass.
 * Steps share the block: word 2 is read as a shown flag, and word 3 holds a colour id, an
 * ancestor's id or a size, depending on the record. Selection and visibility are read from the
 * owner's state words. Two slimmer entry points serve records whose passes only lay out.
 */
#include "scripts/templates/templates.h"

#include "engine/log.h"
#include "engine/maths.h"
#include "game/data/rootstate.h"
#include "gui/appear.h"
#include "gui/gui.h"
#include "gui/objhelp.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/place.h"
#include "gui/style.h"

#include <cstring>

namespace {
constexpr uint32_t kCountWords = 201;  // word 0 the count; the rest unused

// The owner's button words that these templates read go up to word 24.
const int32_t* TplElementOwnerWords() { return tvTpl_Words(ElementOwner, 25); }

// A negative id means none, so 0 is copied as a real id. It runs either once at initialise or on
// each update pass, as textEveryUpdate decides.
void TplElementTextCopies(const TplLook& k, int32_t self) {
  if (k.textStyle >= 0) tvObj_CopyTextStyle(self, k.textStyle);
  if (k.textColours >= 0) tvObj_CopyTextColours(self, k.textColours);
}

void TplElementInit(const TplElement& e, int32_t self, int32_t* own) {
  const TplLook& k = e.look;
  // Word 3 must be filled before the initialise event, for instance by a row default. At 0 or
  // below nothing is copied, and imageColours is not used instead.
  if (k.coloursFromOwnWord3) {
    if (own[3] > 0) tvObj_CopyImageColours(self, own[3]);
  } else if (k.imageColours >= 0) {
    tvObj_CopyImageColours(self, k.imageColours);
  }
  if (k.imageStyle >= 0) tvObj_CopyImageStyle(self, k.imageStyle);
  if (k.imageSourceHolder > 0) {
    int32_t holder = tvTpl_Resolve({TplRef::kAncestorLike, k.imageSourceHolder}, self);
    const int32_t* hw = tvTpl_Words(holder, 6);
    if (hw) {
      tvObj_SetImageSource(self, hw[5]);
    } else {
      tvLog_Printf("element %d: no ancestor like %d holds its picture, it keeps its own", self, k.imageSourceHolder);
    }
  }
  // This comes after the holder's picture, so when both are given and found this source is the
  // last one set. An unresolved source changes neither picture nor mask mode.
  if (k.imageSource.ref != TplRef::kNone) {
    int32_t source = tvTpl_Resolve(k.imageSource, self);
    if (source >= 0) {
      tvObj_SetImageSource(self, source);
      if (k.maskMode) tvObj_SetMaskMode(self, k.maskMode);
    }
  }
  if (k.mask.ref != TplRef::kNone) {
    int32_t mask = tvTpl_Resolve(k.mask, self);
    if (mask >= 0) {
      tvObj_SetMaskObject(self, mask);
      if (k.maskMode) tvObj_SetMaskMode(self, k.maskMode);
    } else {
      tvLog_Printf("element %d: no mask object, its mask is left as it was", self);
    }
  }
  if (!k.textEveryUpdate) TplElementTextCopies(k, self);
  // Word 3 is overwritten here, so any colours taken from it must already have been copied above.
  // A failed search leaves -1 in it.
  if (k.ancestorGateModel > 0) {
    own[3] = tvTpl_Resolve({TplRef::kAncestorLike, k.ancestorGateModel}, self);
    // Logged once here: the fit it gates is skipped every pass without a word.
    if (own[3] < 0) tvLog_Printf("element %d: no ancestor like %d, its gated fit is skipped", self, k.ancestorGateModel);
  }
  if (k.countCreated) CountElementCreated();
}

// Without an owner block the object keeps the visibility it had. kOwnerSelected passes owner word
// 5 on as it is, while the other two modes pass exactly 1 or 0.
void TplElementShow(TplShow show, int32_t self) {
  if (show == TplShow::kNone) return;
  const int32_t* o = TplElementOwnerWords();
  if (!o) return;
  float on = 0.0f;
  switch (show) {
    case TplShow::kOwnerSelected: on = static_cast<float>(o[5]); break;
    case TplShow::kOwnerUnselected: on = o[5] == 0 ? 1.0f : 0.0f; break;
    case TplShow::kOwnerNotPressed: on = o[4] == 0 ? 1.0f : 0.0f; break;
    case TplShow::kNone: break;
  }
  tvObj_Show(self, on);
}

// Labels and frames that follow their owner's selection change only on the pass the
// selection changed (owner word 5 against 14) or the owner is new.
void TplElementSelection(const TplElement& e, int32_t self, int32_t* own) {
  const int32_t* o = TplElementOwnerWords();
  // With word 5 at 1 and word 14 at 0 the work is done; with both at 1 it is done only while word
  // 10 is nonzero. A button's defaults set word 10 to 1, so the first pass after a reset counts as
  // a change.
  if (!o || (o[5] == o[14] && o[10] == 0)) return;
  bool selected = o[5] != 0;
  if (e.selectedFrame[0] > 0) {
    own[3] = selected ? e.selectedFrame[0] : e.selectedFrame[1];
    tvObj_CopyImageColours(self, own[3]);
  }
  switch (e.textSelection) {
    case TplTextSelection::kNone: break;
    case TplTextSelection::kColours: tvObj_CopyTextColours(self, selected ? 224 : 225); break;
    case TplTextSelection::kColoursStored:
      own[3] = selected ? 220 : 221;
      tvObj_CopyTextColours(self, own[3]);
      break;
    case TplTextSelection::kColoursScaled: {
      tvObj_CopyTextColours(self, selected ? 224 : 225);
      GuiObject* r = tvGui_Object(self);
      if (!r || r->type != kObjText) break;
      // A nonzero word 3 is the object's own unselected colour and goes over the one just copied
      // from 225, so it must be written after that copy. Zero keeps the copied colour.
      if (!selected && own[3] != 0) tvObj_SetField<int32_t>(r, objfield::kTextColour, own[3]);
      tvObj_SetField<float>(r, objfield::kTextScale, selected ? 0.7f : 0.45f);
      break;
    }
  }
}

void TplElementUpdate(const TplElement& e, int32_t self, int32_t* own) {
  if (e.look.textEveryUpdate) TplElementTextCopies(e.look, self);
  if (e.showBeforeFit) TplElementShow(e.show, self);
  // These two cases store the chosen id in word 3, and do so before the layout step is handed the
  // same block. The other text modes run after the fit.
  bool selectionFirst = e.textSelection == TplTextSelection::kColoursStored || e.selectedFrame[0] > 0;
  if (selectionFirst) TplElementSelection(e, self, own);
  tvTpl_LayoutStep(e.layout, self, own);
  if (!selectionFirst && e.textSelection != TplTextSelection::kNone) TplElementSelection(e, self, own);
  if (!e.showBeforeFit) TplElementShow(e.show, self);
  // This follows the layout step so that the fixed height replaces the fitted one. Other object
  // types keep the height from the fit.
  if (e.heightWhenShown > 0 && own[2] != 0) {
    GuiObject* r = tvGui_Object(self);
    if (r && (r->type == kObjImage || r->type == kObjTouch)) tvPlace_SetHeight(self, e.heightWhenShown);
  }
  if (e.look.markChangedWhenShown && own[2] != 0) tvObj_MarkChanged(self);
}
}  // namespace

void CountElementCreated() {
  HandlerScope scope(kCountElementCreatedId);
  // The count is in word 0 of the counter's own block, not in that of the element being
  // initialised. If there is no block of at least one word, the creation goes uncounted.
  if (int32_t* w = tvHandler_StateAtLeast(kCountElementCreatedId, 1)) ++w[0];
}

namespace {
// Called by id it counts as well; the reset clears its block.
void CountElementCreatedHandler(int32_t, const void*) { CountElementCreated(); }
// The size is in bytes: 201 words of 4 make 804.
const HandlerDecl kCountDecl[] = {{kCountElementCreatedId, CountElementCreatedHandler, nullptr, kCountWords * 4}};
}  // namespace

const HandlerDecl* CountElementCreated_Decls(int32_t* count) {
  *count = 1;
  return kCountDecl;
}

void tvTpl_Element(int32_t id, const void* params) {
  tvHandler_Enter(id);
  int32_t* own = tvHandler_State();
  const auto& e = *static_cast<const TplElement*>(params);
  int32_t event = ElementEvent;
  if (own) {
    int32_t self = tvHandler_CurrentId();
    if (event == -1) {
      TplElementInit(e, self, own);
    } else if (event == 1) {
      TplElementUpdate(e, self, own);
    } else {
      // The update pass lays out whatever the record's pass setting; other events do so only for
      // kEveryPass.
      if (e.layout.pass == TplPass::kEveryPass) tvTpl_LayoutStep(e.layout, self, own);
      // A picture shown again is redrawn from the input pass on, not one pass late.
      if (e.look.markChangedWhenShown && own[2] != 0) tvObj_MarkChanged(self);
    }
  }
  // Leave stands outside the block test, so that Enter is matched even when the object has no
  // state.
  tvHandler_Leave();
}

// True when TplElementUpdate would do nothing but the layout step. A new field that acts on the
// update pass must be tested here too, or tvTpl_Function will choose a handler that ignores it.
// Fields used only at initialise don't matter, since the slim handlers call TplElementInit as
// well.
bool tvTpl_ElementLayoutOnly(const TplElement& e) {
  return !e.look.textEveryUpdate && !e.look.markChangedWhenShown && e.show == TplShow::kNone &&
         e.textSelection == TplTextSelection::kNone && e.selectedFrame[0] <= 0 && e.heightWhenShown <= 0;
}

// The same template for a record whose passes only lay out (most elements): a closed
// gate costs the gate's word reads and nothing more.
void tvTpl_ElementLayout(int32_t id, const void* params) {
  tvHandler_Enter(id);
  int32_t* own = tvHandler_State();
  const auto& e = *static_cast<const TplElement*>(params);
  int32_t event = ElementEvent;
  if (own) {
    if (event == -1) {
      TplElementInit(e, tvHandler_CurrentId(), own);
    } else if (event == 1 || e.layout.pass == TplPass::kEveryPass) {
      const TplLayout& l = e.layout;
      // A kRefStandard gate needs the resolved reference, so it is left to tvTpl_LayoutStep. Other
      // gates are tested here with -1 as the reference, and again inside that step.
      if (l.fit != TplFit::kNone &&
          (l.gate == TplGate::kRefStandard || tvTpl_Gate(l.gate, own, ElementOwner, -1) > 0))
        tvTpl_LayoutStep(l, tvHandler_CurrentId(), own);
    }
  }
  tvHandler_Leave();
}

// The commonest of them: fitted on the update pass under the standard gate.
void tvTpl_ElementStandardFit(int32_t id, const void* params) {
  tvHandler_Enter(id);
  int32_t* own = tvHandler_State();
  int32_t event = ElementEvent;
  if (own) {
    if (event == 1) {
      // Word 28 is the highest one read, hence 29. This test must let through whatever the
      // standard gate in tvTpl_Gate would, or fits are lost; letting through more costs only time,
      // as tvTpl_LayoutStep asks the gate again.
      const int32_t* o = tvTpl_Words(ElementOwner, 29);
      if (o && (o[28] != 0 || o[10] != 0 || own[2] != 0))
        tvTpl_LayoutStep(static_cast<const TplElement*>(params)->layout, tvHandler_CurrentId(), own);
    } else if (event == -1) {
      TplElementInit(*static_cast<const TplElement*>(params), tvHandler_CurrentId(), own);
    }
  }
  tvHandler_Leave();
}

void tvTpl_Sizer(int32_t id, const void* params) {
  tvHandler_Enter(id);
  int32_t* own = tvHandler_State();
  const auto& s = *static_cast<const TplSizer*>(params);
  if (own && ElementEvent == 1) {
    int32_t self = tvHandler_CurrentId();
    const int32_t* o = TplElementOwnerWords();
    if (s.place && o) {
      float v[3];
      // Owner words 23 and 24 at 200 and 80 give the position (100, -80, 0).
      SetVec3(v, static_cast<float>(o[23]) * 0.5f, -static_cast<float>(o[24]), 0.0f);
      tvObj_SetPosition(self, v[0], v[1], v[2]);
    }
    // A sizer that places itself skips the sizing too when the owner has no block; one that
    // doesn't place itself needs no owner.
    if (!s.place || o) {
      // Word 3 carries the last size between passes as the bits of a float, so it is copied
      // bytewise; a plain assignment would convert the number.
      float last;
      memcpy(&last, &own[3], 4);
      float w = tvObj_SizeFromThirdChild(self, last);
      memcpy(&own[3], &w, 4);
    }
  }
  tvHandler_Leave();
}
