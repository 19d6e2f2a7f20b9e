// Profile pictures and avatars: downloaded pictures share one atlas of 64 cells.
#include "render/profilepic.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "gui/appear.h"
#include "gui/check.h"
#include "gui/texdim.h"
#include "render/pic.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr int32_t kLoadProfilePictureId = 818;
constexpr int32_t kShowDefaultProfilePictureId = 819;
constexpr int32_t kShowProfilePictureSlotId = 820;
constexpr int32_t kShowAvatarPictureId = 821;
constexpr int32_t kDefaultPictureObject = 822;
constexpr int32_t kCellsPerColumn = 8;
// A float, so that the texture coordinates computed from it are fractions and not integer
// divisions.
constexpr float kAtlasSide = 1024.0f;
// A shorter source is no picture.
constexpr size_t kMinSourceChars = 6;
// The longest user id another player's record may name (64-bit ids have 20 digits).
constexpr size_t kMaxPlayerIdChars = 20;

const HandlerDecl kPictureDecls[] = {
    {kLoadProfilePictureId, nullptr, nullptr, 0},
    {kShowDefaultProfilePictureId, nullptr, nullptr, 0},
    {kShowProfilePictureSlotId, nullptr, nullptr, 0},
    {kShowAvatarPictureId, nullptr, nullptr, 0},
};

// Cells fill the atlas column by column, eight to a column.
int32_t CellX(int32_t cell) { return cell / kCellsPerColumn * kPicSide; }
// Cell 19 lies in column 19 / 8 = 2 and row 19 % 8 = 3, so its corner is (256, 384).
int32_t CellY(int32_t cell) { return cell % kCellsPerColumn * kPicSide; }

}  // namespace

// Requests the picture for the cell and points the object at it at once, before the loader has
// fetched anything. A negative cell does nothing, not even the default picture; a cell of 64 or
// more is logged and leaves the object as it was.
void LoadProfilePicture(int32_t cell, const char* source, int32_t objectId) {
  HandlerScope scope(kLoadProfilePictureId);
  if (cell < 0) return;
  if (source && std::strlen(source) >= kMinSourceChars) {
    if (cell >= kPicCells) {
      tvLog_Printf("Facebook Slot Offset too large!");
      return;
    }
    tvPic_RequestSlot(cell, source, CellX(cell), CellY(cell), kPicSide, kPicSide);
    if (objectId != -1) ShowProfilePictureSlot(cell, objectId);
  } else if (objectId > 0) {
    ShowDefaultProfilePicture(objectId);
  }
}

bool ProfilePictureIdValid(const char* id) {
  if (!id) return false;
  const size_t length = std::strlen(id);
  if (length < kMinSourceChars || length > kMaxPlayerIdChars) return false;
  // Compares characters directly, so the result doesn't depend on the locale and bytes above 127
  // are refused.
  return std::all_of(id, id + length, [](char c) { return c >= '0' && c <= '9'; });
}

void LoadPlayerProfilePicture(int32_t cell, const char* id, int32_t objectId) {
  if (ProfilePictureIdValid(id)) LoadProfilePicture(cell, id, objectId);
  else ShowDefaultProfilePicture(objectId);
}

void ShowDefaultProfilePicture(int32_t objectId) {
  HandlerScope scope(kShowDefaultProfilePictureId);
  if (objectId <= 0) return;
  // The default picture is whatever image object 822 carries at the time of the call.
  tvObj_SetImage(objectId, tvObj_GetImage(kDefaultPictureObject));
  // Resets the rectangle to the full texture, since the object may still have the small one of an
  // atlas cell.
  tvObj_SetImageTexRect(objectId, 0.0f, 0.0f, 1.0f, 1.0f);
}

void ShowProfilePictureSlot(int32_t cell, int32_t objectId) {
  HandlerScope scope(kShowProfilePictureSlotId);
  if (cell < 0 || cell >= kPicCells || objectId == -1) return;
  const float x = static_cast<float>(CellX(cell)), y = static_cast<float>(CellY(cell));
  tvObj_SetImage(objectId, kProfileAtlasTextureId);
  // Cell 19 starts at (256, 384), which gives 0.25, 0.375 to 0.375, 0.5.
  tvObj_SetImageTexRect(objectId, x / kAtlasSide, y / kAtlasSide, (x + kPicSide) / kAtlasSide,
                        (y + kPicSide) / kAtlasSide);
}

void ShowAvatarPicture(int32_t index, int32_t objectId) {
  HandlerScope scope(kShowAvatarPictureId);
  if (objectId == -1) return;
  const int32_t first = tvTex_FindByName("tex/cache/general/profilepic00.tga");
  if (first < 0) {
    // Without the first avatar the index would name an unrelated texture.
    tvLog_Printf("ShowAvatarPicture: no avatar textures");
    return;
  }
  // The index is an offset from the first avatar's texture id, so the avatars must have
  // consecutive ids and the caller must keep the index within them.
  tvObj_SetImage(objectId, first + index);
  tvObj_SetImageTexRect(objectId, 0.0f, 0.0f, 1.0f, 1.0f);
}

bool ProfilePictureSourceAllowed(const char* url) {
  if (!url || strncasecmp(url, "https://", 8) != 0) return false;
  const char* host = url + 8;
  // The host ends at a port, path, query or fragment. The search for @ below runs on past the
  // colon, because user information may itself contain one.
  const size_t length = strcspn(host, ":/?#");
  // User information before the host could make a listed name read as another host.
  if (length == 0 || memchr(host, '@', strcspn(host, "/?#")) != nullptr) return false;
  // strtok_r writes terminators into the text it splits, so it works on this local copy.
  char list[1024];
  Plat_GetSetting("social.picture_hosts", list, sizeof list);
  // Lengths must match before the names are compared, ignoring case, so neither a prefix nor a
  // subdomain of a listed host passes. A list without names allows nothing.
  for (char *save = nullptr, *item = strtok_r(list, ", ", &save); item; item = strtok_r(nullptr, ", ", &save))
    if (strlen(item) == length && strncasecmp(item, host, length) == 0) return true;
  return false;
}

const HandlerDecl* ProfilePicture_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kPictureDecls));
  return kPictureDecls;
}
