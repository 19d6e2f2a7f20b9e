#pragma once
#include <cstdint>

struct HandlerDecl;

// Run by id for the object ForEachObjectOfType visits: a text element's line-breaking
// byte follows the selected language.
constexpr int32_t kSetTextDirectionForLanguageId = 760;
constexpr float kTextLanguage9Balance = 0.35f;

// The byte for the selected language: 2 (between characters, Japanese rules) for
// language 9, else 1 (at spaces).
uint8_t TextWrapModeForLanguage();
void SetTextDirectionForLanguage(int32_t id, const void* params);
// The last steps of the texts' load: the partner-font switch and balance factor for the
// language, then every text element of the tree, hidden ones included, gets its byte.
void ApplyTextLanguage();

const HandlerDecl* TextLanguage_Decls(int32_t* count);
