/*
 * Small functions called directly by game states, with their lasting values kept in handler blocks
 * instead of globals. Each setter or getter asks for its block and copes with getting none, so a
 * missing block reads as a cleared flag or an empty text. The alert is put together in the shared
 * text buffer, which the next formatted text overwrites.
 */
#include "game/data/scriptfns.h"

#include "engine/handler.h"
#include "engine/log.h"
#include "engine/plat.h"
#include "engine/settings.h"

#include <cstring>
#include <iterator>

namespace {
char g_sharedText[kSharedTextBytes];
// Null until installed; CommonText turns that, and a null result, into "".
const char* (*g_commonText)(int32_t) = nullptr;

constexpr const char* kClearedKeys[] = {"roomname", "roomactor", "roomregion", "boughtball", "selectedBall"};
constexpr int32_t kAlertTitleText = 1, kAlertButtonText = 4;

const char* CommonText(int32_t index) {
  const char* text = g_commonText ? g_commonText(index) : nullptr;
  return text ? text : "";
}

void SetAlertSwitch(int32_t* block) { block[0] = 1; }

void SelectFrameIntervalHandler(int32_t, const void*) { SelectFrameInterval(); }

constexpr int32_t kPathTailBytes = 512;

// Sizes are in bytes: 4 is the single word these functions use. Only the first entry has a
// handler, a wrapper that ignores its arguments.
const HandlerDecl kScriptFnDecls[] = {
    {kSelectFrameIntervalId, SelectFrameIntervalHandler, nullptr, 4},
    {kStoreMatchStateTagId, nullptr, nullptr, 4},
    {kShowMissingFileAlertId, nullptr, nullptr, 4, SetAlertSwitch},
    {kGetPathTailId, nullptr, nullptr, kPathTailBytes},
};
}  // namespace

const char* SharedText() { return g_sharedText; }

int32_t SharedText_FormatArgs(const char* format, std::span<const FormatArg> args) {
  return tvStr_FormatArgs(std::span<char>(g_sharedText), format, args);
}

void SharedText_Append(const char* text) {
  if (!text) return;
  // Measured before appending, because a cut can no longer be detected from the result.
  const size_t used = strnlen(g_sharedText, kSharedTextBytes);
  const size_t want = strlen(text);
  tvStr_SafeCat(std::span<char>(g_sharedText), text);
  // The terminator needs a byte too: 8000 bytes used plus 96 wanted reaches 8096, so one byte is
  // lost and the cut is logged.
  if (used + want >= kSharedTextBytes)
    tvLog_Printf("shared text: %zu bytes cut to %zu", used + want, strlen(g_sharedText));
}

void SelectFrameInterval() {
  HandlerScope scope(kSelectFrameIntervalId);
  const int32_t* w = tvHandler_StateAtLeast(kSelectFrameIntervalId, 1);
  // Without a block the interval is 2.0, as with a cleared flag.
  tvSettings.frameInterval = w && w[0] != 0 ? 1.0f : 2.0f;
}

// Only stores the flag; tvSettings.frameInterval changes at the next SelectFrameInterval.
void SetFullFrameRate(int32_t on) {
  if (int32_t* w = tvHandler_StateAtLeast(kSelectFrameIntervalId, 1)) w[0] = on;
}

void StoreMatchStateTag(int32_t value) {
  HandlerScope scope(kStoreMatchStateTagId);
  if (int32_t* w = tvHandler_StateAtLeast(kStoreMatchStateTagId, 1)) w[0] = value;
}

int32_t MatchStateTag() {
  const int32_t* w = tvHandler_StateAtLeast(kStoreMatchStateTagId, 1);
  return w ? w[0] : 0;
}

void ShowMissingFileAlert(int32_t code, const char* text) {
  HandlerScope scope(kShowMissingFileAlertId);
  const int32_t* w = tvHandler_StateAtLeast(kShowMissingFileAlertId, 1);
  if (w && w[0] != 0) {
    // Format replaces the old text, then the message is appended as plain text, so percent signs
    // in it are not taken as format codes.
    SharedText_Format("(#%d) ", code);
    SharedText_Append(text);
    Plat_ShowAlert(CommonText(kAlertTitleText), g_sharedText, CommonText(kAlertButtonText), nullptr);
    for (const char* key : kClearedKeys) Plat_SetStoredString(key, "");
  }
}

void ShowMissingFileAlert_SetCommonTexts(const char* (*commonText)(int32_t)) { g_commonText = commonText; }

const HandlerDecl* ScriptFns_Decls(int32_t* count) {
  *count = static_cast<int32_t>(std::size(kScriptFnDecls));
  return kScriptFnDecls;
}

const char* GetPathTail(const char* text, int32_t count) {
  HandlerScope scope(kGetPathTailId);
  if (!text) return "";
  // The result is a tail of the argument, so the whole text is searched and only the
  // tail has to fit the handler's buffer.
  const char* tail = nullptr;
  int32_t seen = 0;
  // For "a/b/c/d" a count of 2 gives "c/d" and a count of 9 gives "d". A count of 0 or below never
  // matches, so it also gives the part after the last slash.
  for (const char* p = std::strchr(text, '/'); p; p = std::strchr(p + 1, '/')) {
    tail = p + 1;
    if (++seen == count) break;
  }
  if (!tail) tail = text;
  // The block is requested in 4-byte words, so 512 bytes are 128 words.
  char* buffer = reinterpret_cast<char*>(tvHandler_StateAtLeast(kGetPathTailId, kPathTailBytes / 4));
  if (!buffer) return "";
  if (std::strlen(tail) >= static_cast<size_t>(kPathTailBytes))
    tvLog_Printf("GetPathTail: a tail of %zu bytes cut to the buffer", std::strlen(tail));
  tvStr_SafeCopy(std::span<char>(buffer, kPathTailBytes), tail);
  return buffer;
}
