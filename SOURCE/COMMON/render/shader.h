#pragma once
#include <cstdint>

struct GlDevice;

// Shader source builder: a #define header from the program type and the ShaderKey, the
// template body with numbered snippets pasted in, and the line preprocessor UnIfDef.
// Main thread only.

constexpr int32_t kShaderHeaderBytes = 32 * 1024;
constexpr int32_t kShaderBodyBytes = 256 * 1024;
constexpr int32_t kUnIfDefDefines = 512;
constexpr int32_t kUnIfDefDefineChars = 128;
constexpr int32_t kUnIfDefLines = 8192;
constexpr int32_t kUnIfDefLineChars = 1024;
constexpr int32_t kUnIfDefDepth = 64;

struct ShaderSegment {
  const char* start;
  int32_t length;
};

struct ShaderBuilder {
  char* fragText;  // templates, held until tvGL_DeletePrograms
  char* vertText;
  ShaderSegment frag[4];
  ShaderSegment vert[2];
  char* lightSnippet;
  char* effectSnippet;
  char* overlaySnippet;
  char* lights[4];
  char* effects[8];
  char* overlays[4];
  // UnIfDef's define table and conditional stack.
  char defineNames[kUnIfDefDefines][kUnIfDefDefineChars];
  int32_t defineLengths[kUnIfDefDefines];
  int32_t defineCount;
  int32_t depth;
  struct {
    int32_t result, line, active;
  } stack[kUnIfDefDepth];
};
extern ShaderBuilder tvShaderBuilder;

// Stages of tvShader_BuildSource.
enum : int32_t { kShaderStageVertex = 2, kShaderStageFragment = 3 };

// Reads the templates ("files/shd/frag.txt" and "files/shd/vert.txt", else the bundle
// resources "%svert" and "%sfrag" of type "txt"), prepares them and builds programs 1 and 2.
void tvGL_LoadShaders(GlDevice* dev, const char* prefix);
// A new main-pool text with the final source of one stage; the caller frees it.
char* tvShader_BuildSource(int32_t programType, const uint32_t key[6], int32_t stage);
char* tvShader_MakeHeader(int32_t programType, const uint32_t key[6]);
// Appends the stage's body to destination (capacity bytes); 0 when it does not fit.
int32_t tvShader_AssembleBody(char* destination, int32_t capacity, const uint32_t key[6], int32_t stage);
char* UnIfDef(ShaderBuilder* context, char* text);
// Takes ownership of both texts (main-pool blocks).
void tvShader_PrepareTemplates(ShaderBuilder* context, char* fragText, char* vertText);
char* tvShader_InstanceSnippet(const char* snippet, int32_t n);
void tvShader_FreeSnippets(ShaderBuilder* context);
void tvShader_FreeTemplates(ShaderBuilder* context);

// ---- The ShaderKey and the program cache ----

// The field at (bit offset, width); logs "Ugh boundary exception" when it would cross a
// word and then gives the bits of the first word only (0 outside the key).
uint32_t tvShader_ReadKeyField(const uint32_t key[6], int32_t offset, int32_t width);
// ORs min(value, 2^width - 1) into the key at the offset.
void tvShader_SetKeyField(uint32_t key[6], uint32_t value, int32_t offset, int32_t width);

struct ShaderCache {
  int16_t buckets[256];  // first program entry of each hash bucket, -1 none
  int32_t warmPosition;
  int32_t resetRequested;
  int32_t loaded;        // the templates and the fixed programs are built
};
extern ShaderCache tvShaderCache;

// The program index of the key, building it on a miss; -1 when the table is full.
int32_t tvShader_FindProgram(const uint32_t key[6]);
void tvShader_InitCache();
void tvShader_ResetCache();
// Builds the next of the warm-up keys (once per frame before drawing).
void tvShader_WarmUp();
constexpr int32_t kShaderWarmUpKeys = 62;
extern const char* const kShaderWarmUpKeys_[kShaderWarmUpKeys];
// Parses a warm-up key text ("w5-w4-w3-w2-w1-w0", eight hex digits each).
void tvShader_ParseKeyText(const char* text, uint32_t key[6]);
uint32_t tvHex_Parse8(const char* text);

// The ShaderKey as the render state packs it: six words, bit b in word b / 32.
struct ShaderKey {
  uint32_t w[6];
};
// Key field access under the render state's names (the same readers as above).
uint32_t tvShaderKey_GetBits(ShaderKey key, int32_t start, int32_t width);
void tvShaderKey_PutBits(uint32_t* words, uint32_t value, int32_t start, int32_t width);
// Packs the key of tvRenderState (render/rstate.h) into key.
void tvShader_PackKey(ShaderKey* key);
// The program of the render state's key; -1 when the program table refused it (full).
int32_t tvShader_SelectProgram();
// The program of a key, compiled on its first use; -1 when the table is full.
int32_t tvShader_FindOrCompile(uint32_t k0, uint32_t k1, uint32_t k2, uint32_t k3, uint32_t k4, uint32_t k5);
