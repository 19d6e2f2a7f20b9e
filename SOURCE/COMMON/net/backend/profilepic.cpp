// Profile pictures and avatars (least forms).
#include "net/backend/startup.h"

#include "engine/handler.h"

// Gives picture loading and display empty bodies, so calls to them change nothing, and reports
// zero handlers to startup.
void LoadProfilePicture(int32_t, const char*, int32_t) {}
void ShowDefaultProfilePicture(int32_t) {}
void ShowProfilePictureSlot(int32_t, int32_t) {}
void ShowAvatarPicture(int32_t, int32_t) {}

const HandlerDecl* Startup_PictureDecls(int32_t* count) {
  *count = 0;
  return nullptr;
}
