/*
 * Gives a texture's width (axis 0) or height (axis 1) from its file entry, or 0 when an index or
 * axis is out of range.
 */
#include "game/data/texdim.h"

#include "engine/xfile.h"
#include "gui/gui.h"

int32_t GetTextureDimension(int32_t texture, int32_t axis) {
  const GuiDefinition* g = tvGuiDefinition;
  if (!g || texture < 0 || texture >= g->textureCount || (axis != 0 && axis != 1)) return 0;
  int32_t file = g->textures[texture].fileIndex;
  if (file < 0 || file >= tvFileTable.count) return 0;
  const FileEntry& e = tvFileTable.entries[file];
  int32_t size = axis == 0 ? e.width : e.height;
  // An odd hValue doubles the stored size: 512 is returned as 1024.
  return (e.hValue & 1) ? size * 2 : size;
}
