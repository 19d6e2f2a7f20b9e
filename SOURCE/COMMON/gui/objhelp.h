#pragma once
#include <cstdint>

// Small object-tree helpers that the game's handlers share: text colours from a
// template, showing one child among siblings, counting children, finding an ancestor of
// the same class and recycling the row objects of scrolling lists. Absent ids do nothing
// (or give 0 / -1).

// Colour pair and second-pair flag; the second pair too when the template uses it.
void tvObj_CopyTextColours(int32_t destination, int32_t templateId);
// A text's first colour (0xAARRGGBB); the text is laid out again only when it changes.
void tvObj_SetTextColour(int32_t id, uint32_t colour);
void tvObj_SetChildrenVisible(int32_t parent, int32_t on);
// The alpha (0..255) of the images (their first colour word, to all four) and the texts
// (their first colour) directly under parent, so a group fades without a material.
void tvObj_SetChildrenAlpha(int32_t parent, float alpha);
int32_t tvObj_CountChildren(int32_t parent);
// on = 1 shows only the object among its parent's children; on = 0 hides only it.
void tvObj_ShowOnlyAmongSiblings(int32_t id, int32_t on);
// The object itself or its nearest ancestor with the reference's class code; -1 none.
int32_t tvObj_FindAncestorWithName(int32_t id, int32_t reference);
// A list shows data rows low..high through a fixed set of row objects. A row whose data
// index ran off one end takes the next index at the other end and moves to the end
// (or front) of its parent's children; then moved = 1. Returns the row's next sibling as
// it was before any move.
int32_t tvObj_RecycleListRow(int32_t row, int32_t low, int32_t high, int32_t lowestShown, int32_t highestShown,
                             int32_t* index, int32_t* moved, int32_t forward);
