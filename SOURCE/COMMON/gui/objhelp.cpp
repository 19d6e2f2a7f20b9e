/*
 * Walks the GUI object tree through its parent, firstChild and nextSibling links to show, fade,
 * count or find objects, and copies or sets text colours straight in the records. The child
 * operations share one bounded walk that hands each child to a callback. Changes then go through
 * the object setters, which skip values already in place. List rows are recycled by giving a row a
 * new data index and moving it among its siblings.
 */
#include "gui/objhelp.h"

#include "engine/maths.h"
#include "gui/calc.h"
#include "gui/check.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/objxform.h"
#include "gui/style.h"

#include <cmath>

namespace {

constexpr uint32_t kHelpTextColour = 192;       // colour pair +192, +196
constexpr uint32_t kHelpTextColour2 = 200;      // second pair +200, +204
constexpr uint32_t kHelpTextSecondFlag = 174;

// Calls fn(child) for each direct child; the walk takes at most as many steps as there
// are ids, so a damaged sibling chain cannot hold it.
template <typename Fn>
void HelpForEachChild(int32_t parent, Fn&& fn) {
  const GuiObject* p = tvGui_Object(parent);
  if (!p) return;
  int32_t steps = tvGui_IdLimit();
  for (int32_t c = p->firstChild; c != -1 && steps-- > 0;) {
    const GuiObject* o = tvGui_Object(c);
    if (!o) return;
    // Read before fn runs, so a callback may relink or move the child without diverting the walk.
    int32_t next = o->nextSibling;
    fn(c);
    c = next;
  }
}

}  // namespace

void tvObj_CopyTextColours(int32_t destination, int32_t templateId) {
  if (destination < 0 || templateId < 0) return;
  GuiObject* d = tvObj_RecordOfType(destination, kObjText, "tvObj_CopyTextColours");
  const GuiObject* t = tvObj_RecordOfType(templateId, kObjText, "tvObj_CopyTextColours");
  if (!d || !t) return;
  const uint8_t* tb = reinterpret_cast<const uint8_t*>(t);
  uint8_t* db = tvGui_Bytes(d);
  memcpy(db + kHelpTextColour, tb + kHelpTextColour, 8);
  db[kHelpTextSecondFlag] = tb[kHelpTextSecondFlag];
  // With the flag at 0 the destination's old second pair stays in its bytes.
  if (tb[kHelpTextSecondFlag]) memcpy(db + kHelpTextColour2, tb + kHelpTextColour2, 8);
}

void tvObj_SetTextColour(int32_t id, uint32_t colour) {
  GuiObject* o = id >= 0 ? tvObj_RecordOfType(id, kObjText, "tvObj_SetTextColour") : nullptr;
  if (!o || tvObj_Field<uint32_t>(o, kHelpTextColour) == colour) return;
  tvObj_SetField<uint32_t>(o, kHelpTextColour, colour);
  tvObj_MarkChanged(id);
}

void tvObj_SetChildrenVisible(int32_t parent, int32_t on) {
  HelpForEachChild(parent, [on](int32_t c) { tvObj_Show(c, static_cast<float>(on)); });
}

void tvObj_SetChildrenAlpha(int32_t parent, float alpha) {
  HelpForEachChild(parent, [alpha](int32_t c) {
    const GuiObject* o = tvGui_Object(c);
    // No null test is needed: the walk resolved this same id just before the call.
    if (o->type == kObjImage) {
      tvObj_SetImageColour(c, tvCalc_ColourSetAlpha(tvObj_GetImageColour(c, 0), alpha));
    } else if (o->type == kObjText) {
      tvObj_SetTextColour(c, tvCalc_ColourSetAlpha(tvObj_Field<uint32_t>(o, kHelpTextColour), alpha));
    }
  });
}

int32_t tvObj_CountChildren(int32_t parent) {
  int32_t n = 0;
  HelpForEachChild(parent, [&n](int32_t) { ++n; });
  return n;
}

void tvObj_ShowOnlyAmongSiblings(int32_t id, int32_t on) {
  const GuiObject* o = tvGui_Object(id);
  if (!o) return;
  // on must be exactly 0 or 1, as it is compared with the match result; a 2 would equal neither
  // and hide all the children.
  HelpForEachChild(o->parent, [id, on](int32_t c) { tvObj_Show(c, ((c == id ? 1 : 0) == on) ? 1.0f : 0.0f); });
}

int32_t tvObj_FindAncestorWithName(int32_t id, int32_t reference) {
  if (!tvGui_Object(reference)) return -1;
  int32_t code = tvObj_GetClassCode(reference);
  int32_t steps = tvGui_IdLimit();
  for (int32_t at = id; at != -1 && steps-- > 0;) {
    const GuiObject* o = tvGui_Object(at);
    if (!o) return -1;
    // The search starts at id itself, so an object of the wanted class is its own answer.
    if (o->classCode == code) return at;
    at = o->parent;
  }
  return -1;
}

int32_t tvObj_RecycleListRow(int32_t row, int32_t low, int32_t high, int32_t lowestShown, int32_t highestShown,
                             int32_t* index, int32_t* moved, int32_t forward) {
  const GuiObject* o = tvGui_Object(row);
  if (!o) return -1;
  int32_t next = o->nextSibling;
  // Neighbours of the shown range are taken in 64 bits, the limits as floats; the result
  // comes back saturated, so an extreme range cannot overflow.
  auto F = [](int64_t v) { return static_cast<float>(v); };
  // An index inside low..high leaves index and moved untouched, so the caller clears moved
  // beforehand.
  int32_t i = *index;
  int32_t mode = -1;  // 0 to the end, 1 to the front
  if (forward) {
    if (i > high) {
      i = tvMath_Floor(std::fmin(F(int64_t{highestShown} - 1), F(high)));
      mode = 0;
    } else if (i < low) {
      i = tvMath_Floor(std::fmax(F(int64_t{lowestShown} + 1), F(low)));
      mode = 1;
    }
  } else {
    if (i < low) {
      // With low 5, high 12 and highestShown 11, a row at 4 becomes max(12, 5) = 12 and goes to
      // the end. After a jump to low 50 it becomes max(12, 50) = 50 instead.
      i = tvMath_Floor(std::fmax(F(int64_t{highestShown} + 1), F(low)));
      mode = 0;
    } else if (i > high) {
      i = tvMath_Floor(std::fmin(F(int64_t{lowestShown} - 1), F(high)));
      mode = 1;
    }
  }
  if (mode >= 0) {
    *index = i;
    tvObj_Reparent(row, o->parent, mode, 0);
    *moved = 1;
  }
  return next;
}
