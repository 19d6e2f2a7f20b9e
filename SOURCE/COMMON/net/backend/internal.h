#pragma once
#include <cstdint>
#include <string>

// Shared between the backend client's own files only.

// The next call id (the pump's own requests draw from the same sequence), slot released.
int32_t tvBackend_DrawCallId();
// Frees the batch at the head of the queue and moves the rest down.
void tvBackend_DropHeadBatch();
// Frees every waiting batch but the one on its way (the head while a request is in flight).
void tvBackend_DropWaitingBatches();
// Sets a word of another state's block when that state has one (the login flow's states
// are not always laid out, in tests for instance).
void tvBackend_SetStateWord(int32_t objectId, int32_t word, int32_t value);
int32_t tvBackend_GetStateWord(int32_t objectId, int32_t word);
// A text escaped for the inside of a JSON string, whole (null counts as "").
std::string tvBackend_JsonEscaped(const char* text);
// The texts' case-insensitive search.
bool tvBackend_ContainsNoCase(const char* text, const char* pattern);

struct DynString;
// A text member of a reply into a string, its JSON escapes undone; unchanged when absent.
void tvBackend_ReadText(int32_t docSlot, int32_t node, const char* name, DynString* string);
