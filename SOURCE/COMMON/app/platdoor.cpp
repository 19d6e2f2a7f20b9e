/*
 * Gives the platform layer its way into the game as one table of function pointers. Some entries
 * point straight at engine functions; the Door functions adapt the others, adding engine state
 * such as tvGlDevice or tvWebViews that the platform code then need not know. tvPlatDoor_Install
 * fills the table and hands it over in a single call.
 */
#include "app/platdoor.h"

#include "IPH/IOSClasses/PlatGameDoor.h"
#include "app/app.h"
#include "gui/obj.h"
#include "gui/objrecord.h"
#include "gui/text.h"
#include "gui/web.h"
#include "net/backend/backend.h"
#include "render/dyntex.h"
#include "render/gl.h"
#include "render/image.h"
#include "render/loader.h"
#include "render/tex.h"

#include <cstring>

namespace {

void DoorBeginRenderTargetPass(int renderTarget, int clearColour, int clearDepth) {
  tvGL_BeginPass(&tvGlDevice, 1, renderTarget, clearColour, clearDepth);
}

void DoorSetGLCaps(float wholeBufferUpload, float vaoSupport) {
  tvGlDevice.wholeBufferUpload = wholeBufferUpload;
  tvGlDevice.vaoSupport = vaoSupport;
}

int32_t DoorDecodeImage(const uint8_t* data, uint32_t size, const char* name, int32_t* width, int32_t* height,
                        uint8_t** pixels) {
  // Zeroed first, because the outputs below are copied out whether or not decoding succeeded. The
  // pixel pointer is passed on without being freed here.
  ImageData image{};
  const int32_t ok = tvImage_DecodeBytes(data, size, &image, name);
  *width = image.width;
  *height = image.height;
  *pixels = image.pixels;
  return ok;
}

void DoorOpenCameraTexture() {
  // Opening again while the texture is live does nothing.
  if (!tvDynTextures[kCamFrameTexture].live) tvDynTex_Create(kCamFrameTexture, 1024, 1024, 32, 0);
}

void DoorCloseCameraTexture() {
  if (tvDynTextures[kCamFrameTexture].live) {
    // Queued uploads and the camera frame state go before the texture, so that none is left aimed
    // at a destroyed one.
    tvDynTex_DropQueuedUpload(kCamFrameTexture);
    tvCamFrame_Reset();
    tvDynTex_Destroy(kCamFrameTexture);
  }
}

// The array parameter is really a pointer, so the size is taken from the source; the caller must
// provide that much room.
void DoorWebCloseFrame(float frame[4]) { memcpy(frame, tvWebViews.closeFrame, sizeof tvWebViews.closeFrame); }

const char* DoorObjectText(int32_t objectId) {
  GuiObject* o = tvGui_Object(objectId);
  // Null for an unknown object as well as for one that is not text.
  return o && o->type == kObjText ? tvObj_Text(o) : nullptr;
}

void DoorStripUndrawable(char* text, uint32_t entryFlags) {
  tvText_StripUndrawable(tvTextUndrawable, tvTextEmoji, text, entryFlags);
}

void DoorUnescapeText(std::span<char> dest, const char* src) { (void)tvText_Unescape(dest, src); }

}  // namespace

void tvPlatDoor_Install() {
  PlatGameDoor door{};
  door.setScreenSize = tvApp_SetScreenSize;
  door.frame = tvApp_Frame;
  door.appEvent = tvApp_OnAppEvent;
  door.buildEnvironmentIndex = BuildEnvironmentIndex;
  door.flushLoader = tvLoader_Flush;
  door.evictTextures = tvTex_EvictUnflagged;
  door.refreshTextures = tvTex_RequestRefresh;
  door.beginRenderTargetPass = DoorBeginRenderTargetPass;
  door.setGLCaps = DoorSetGLCaps;
  door.decodeImage = DoorDecodeImage;
  door.resizeImage = tvImage_ResizeBilinear;
  door.openCameraTexture = DoorOpenCameraTexture;
  door.closeCameraTexture = DoorCloseCameraTexture;
  door.postCameraFrame = tvCamFrame_Post;
  door.webCloseFrame = DoorWebCloseFrame;
  door.webSetEvent = tvWeb_SetEvent;
  door.objectText = DoorObjectText;
  door.stripUndrawable = DoorStripUndrawable;
  door.unescapeText = DoorUnescapeText;
  // The table is a local, so whatever the platform needs from it has to be taken during this call.
  Plat_SetGameDoor(&door);
}
