#pragma once
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/str.h"

struct HandlerDecl;

// Small script functions that game states call directly, each at its own handler slot.
constexpr int32_t kSelectFrameIntervalId = 38241;  // word 0: the full-rate flag
constexpr int32_t kStoreMatchStateTagId = 38243;   // word 0: the match phase tag
constexpr int32_t kShowMissingFileAlertId = 38275; // word 0: the alert switch, 1 after the reset
constexpr int32_t kGetPathTailId = 815;            // its block holds the last tail

// The scratch text of the global record that alerts are formatted into. Writers go through
// the two calls below, which stay within its bytes and cut at a whole UTF-8 character.
constexpr size_t kSharedTextBytes = 8096;
const char* SharedText();
// Replaces the text with the checked format's result; returns the bytes written.
int32_t SharedText_FormatArgs(const char* format, std::span<const FormatArg> args);
template <class... A>
int32_t SharedText_Format(const char* format, A... args) {
  const FormatArg list[sizeof...(A) + 1] = {FormatArg(args)..., FormatArg(0)};
  return SharedText_FormatArgs(format, std::span<const FormatArg>(list, sizeof...(A)));
}
// Appends; a text that does not fit is cut, with a log line.
void SharedText_Append(const char* text);

// tvSettings.frameInterval = 1.0 while the full-rate flag is set, else 2.0.
void SelectFrameInterval();
// Word 0 of 38241's block: 1 while the match play state runs (full rate).
void SetFullFrameRate(int32_t on);
void StoreMatchStateTag(int32_t value);
// The text after the count-th '/' (after the last one when there are fewer, the whole text
// without one), copied into the function's block: valid until its next call.
const char* GetPathTail(const char* text, int32_t count);
int32_t MatchStateTag();
// The alert for a hole whose course files are missing: "(#code) " and the text under
// common texts 1 and 4, then the five room and ball keys stored empty. Nothing when the
// switch is 0.
void ShowMissingFileAlert(int32_t code, const char* text);
// The common texts of the device language live with the start-up texts above this layer;
// until the door is installed the alert's title and button are empty.
void ShowMissingFileAlert_SetCommonTexts(const char* (*commonText)(int32_t index));

const HandlerDecl* ScriptFns_Decls(int32_t* count);
