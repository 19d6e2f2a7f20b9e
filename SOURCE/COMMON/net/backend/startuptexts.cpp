// Start-up texts, the game language and the text helpers (least forms).
#include "net/backend/startup.h"

#include "engine/handler.h"

void LoadStartupTexts() {}
int32_t GetStartupTextLanguage() { return 0; }
const char* GetStartupText(int32_t) { return ""; }
void SetObjectStartupText(int32_t, int32_t) {}
void SelectGameLanguage() {}
void ShowLanguageLogo() {}
const char* GameTextNameKey(int32_t) { return "Name"; }
const char* FormatOrdinal(int32_t) { return ""; }
void TruncateTextChars(char*, int32_t) {}
void InsertTextAt(char*, int32_t, const char*, int32_t) {}
int32_t CountTextChars(const char*) { return 0; }
int32_t IsBlankText(const char*) { return 1; }
void ParseVec3Text(float* record, const char*) { record[0] = record[1] = record[2] = 0; }
const char* GetPathTail(const char* text, int32_t) { return text ? text : ""; }

const HandlerDecl* Startup_TextDecls(int32_t* count) {
  *count = 0;
  return nullptr;
}
