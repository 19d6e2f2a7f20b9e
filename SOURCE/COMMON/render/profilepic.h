#pragma once
#include <cstdint>

struct HandlerDecl;

// Profile pictures and avatars on GUI images: downloaded pictures share one atlas of 64
// cells (render/pic.h); the default picture and the avatars are textures of the bundle.

constexpr int32_t kProfileAtlasTextureId = 16418;  // 0x4000 + dynamic texture 34

// Fetches source (a user id or an address) into an atlas cell and shows the cell on the
// object (-1: none); sources of five characters or fewer show the default picture.
void LoadProfilePicture(int32_t cell, const char* source, int32_t objectId);
void ShowDefaultProfilePicture(int32_t objectId);
// Another player's picture id (from a board or a reply): only 6 to 20 ASCII digits are a
// user id; anything else could be fetched as an address.
bool ProfilePictureIdValid(const char* id);
// LoadProfilePicture for another player's id that passes ProfilePictureIdValid, else the
// default picture on the object.
void LoadPlayerProfilePicture(int32_t cell, const char* id, int32_t objectId);
void ShowProfilePictureSlot(int32_t cell, int32_t objectId);
void ShowAvatarPicture(int32_t index, int32_t objectId);

// Whether an address that another player sent may be fetched: https to a host that the
// setting "social.picture_hosts" lists (commas or spaces between names).
bool ProfilePictureSourceAllowed(const char* url);

// The slots 818-821, for the game's catalogue.
const HandlerDecl* ProfilePicture_Decls(int32_t* count);
