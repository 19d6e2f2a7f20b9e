/*
 * Walks the file table twice: a first pass counts the image entries to size the texture table, and
 * a second fills one slot per image and links slot and entry by index in both directions.
 */
#include "render/xfiletex.h"

#include "engine/util.h"
#include "engine/xfile.h"
#include "render/loader.h"
#include "render/tex.h"

#include <strings.h>

void tvXFile_BuildTextureIndex() {
  FileTable& t = tvFileTable;
  int32_t n = 0;
  for (int32_t i = 0; i < t.count; ++i) n += tvPath_IsImageFile(t.entries[i].name) ? 1 : 0;
  tvLoader_Flush();
  tvXFile_SetLoaderFlush(tvLoader_Flush);
  tvTex_AllocTable(&tvTextures, n);
  int32_t slot = 0;
  for (int32_t i = 0; i < t.count; ++i) {
    FileEntry& e = t.entries[i];
    // Stays -1 for entries that are no image and for images that find the table full.
    e.textureSlot = -1;
    if (!tvPath_IsImageFile(e.name) || slot >= tvTextures.capacity) continue;
    TextureSlot& s = tvTextures.slots[slot];
    s.fileIndex = i;
    s.plainFlag = tvStr_FindNoCase(e.name, "system7") ? 0 : 1;
    bool cached = tvStr_EqualNoCase(e.name, "files/tex/a_blank.tga") || tvStr_EqualNoCase(e.name, "files/tex/a_purple.tga") ||
                  strncasecmp(e.name, "files/tex/cache/", 16) == 0;
    // Needs both a listed path and at most 256 on each side: a 512 x 256 image under
    // files/tex/cache/ gets 0.
    s.cachedFlag = cached && e.width <= 256 && e.height <= 256 ? 1 : 0;
    s.width = e.width;
    s.height = e.height;
    s.hValue = e.hValue;
    s.flagC = 32;
    s.flagD = 0;
    e.textureSlot = slot++;
  }
  tvTextures.count = slot;
}
