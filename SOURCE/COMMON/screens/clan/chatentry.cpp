#include "screens/clan/chatentry.h"

#include "engine/log.h"
#include "engine/plat.h"
#include "engine/utf8.h"
#include "gui/gametext.h"
#include "net/clan/clanchat.h"
#include "net/clan/clanmessages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace chatentry {

bool StepTap(int32_t* active, float* seconds, bool began, bool held, float dt) {
  if (!std::isfinite(*seconds)) *seconds = 0.0f;
  if (began) {
    *active = 1;
    *seconds = 0.0f;
  }
  if (*active == 0) {
    *seconds = 0.0f;
    return false;
  }
  if (std::isfinite(dt) && dt > 0.0f) *seconds += dt;
  if (held) return false;
  *active = 0;
  const bool shortTap = *seconds < kShortTapSeconds;
  *seconds = 0.0f;
  return shortTap;
}

void CutWhole(char* text, size_t capacity) {
  if (!text || capacity == 0) return;
  // A copy into the buffer may already have cut a character short before its NUL.
  const size_t n = std::min(strnlen(text, capacity), capacity - 1);
  text[tvUtf8_WholePrefix(text, n)] = 0;
}

void OpenField(const char* typed, int32_t maxLength, int32_t object, int32_t flags, int32_t promptText) {
  Plat_CloseKeyboard();
  Plat_OpenTextEntry(typed ? typed : "", maxLength > 0 ? maxLength : 0, object, 0, 0, kFieldFontSize, flags,
                     tvGameText(promptText));
}

void CloseField() {
  Plat_CloseKeyboard();
  Plat_CloseTextEntry();
}

Line ReadAndSend(char* typed, size_t capacity) {
  if (!typed || capacity == 0) return Line::kNone;
  const bool sent = Plat_ReadTextEntry(typed, capacity) != 0;
  CutWhole(typed, capacity);
  if (!sent) return Line::kNone;
  if (IsBlankClanText(typed)) {
    Plat_CloseKeyboard();
    typed[0] = 0;
    return Line::kEmpty;
  }
  // Only a subscribed chat takes the line now; a queued line would go out later while the
  // field still held it, and a second send would post it twice.
  if (GetChatClientState() == 3 && PostClanMessage(typed, 0) == 1) {
    typed[0] = 0;
    return Line::kSent;
  }
  // The field emptied itself on the send: the line goes back so that it can be sent again.
  tvLog_Printf("clan chat: the chat is not ready, the typed line stays in the field");
  Plat_SetTextEntryText(typed);
  return Line::kUnsent;
}

}  // namespace chatentry
