/*
 * Turns a 192-bit shader key into shader source text. tvGL_LoadShaders first loads the two
 * templates, and tvShader_PrepareTemplates cuts them into segments and numbered snippets kept in
 * tvShaderBuilder. tvShader_BuildSource then writes a header of defines from the key, appends the
 * segments and the snippets the key asks for, and passes the whole through UnIfDef, which resolves
 * the conditionals and drops the unused lines. UnIfDef keeps its define table and conditional
 * stack in the same shared builder, so builds must run one at a time.
 */
#include "render/shader.h"

#include "engine/plat.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "engine/xfile.h"
#include "render/gl.h"
#include "render/render.h"

#include <GLES2/gl2.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

ShaderBuilder tvShaderBuilder;

// Nothing to prepare before the templates load with the GL resources.
void tvShaderSrc_Init() {}

namespace {

// A text block with its capacity: every append is checked before it writes.
struct ShdText {
  char* data;
  int32_t length;
  // Counts the terminator too, while length does not.
  int32_t capacity;
  // Once set, later appends do nothing, so the text stops after the last piece that fitted whole.
  bool overflow;
};

// Appends all n bytes or none. With capacity 10 and length 6, three bytes fit because 6 + 3 + 1 =
// 10; four would leave no room for the terminator.
void ShdAppend(ShdText& t, const char* s, int32_t n) {
  if (t.overflow || n < 0) return;
  if (t.length + n + 1 > t.capacity) {
    t.overflow = true;
    return;
  }
  memcpy(t.data + t.length, s, static_cast<size_t>(n));
  t.length += n;
  t.data[t.length] = 0;
}

void ShdLine(ShdText& t, const char* format, ...) TV_PRINTF(2, 3);
void ShdLine(ShdText& t, const char* format, ...) {
  char line[256];
  va_list ap;
  va_start(ap, format);
  int n = vsnprintf(line, sizeof line, format, ap);
  va_end(ap);
  if (n < 0) return;
  // vsnprintf returns the length it wanted, which can exceed the buffer; the line is cut to the
  // 255 characters really there.
  if (n > static_cast<int>(sizeof line) - 1) n = sizeof line - 1;
  ShdAppend(t, line, n);
  ShdAppend(t, "\r\n", 2);
}

// The mask-channel lines end with LF alone.
void ShdLineLf(ShdText& t, const char* text) {
  ShdAppend(t, text, static_cast<int32_t>(strlen(text)));
  ShdAppend(t, "\n", 1);
}

uint32_t ShdF(const uint32_t key[6], int32_t offset, int32_t width) {
  return tvShader_ReadKeyField(key, offset, width);
}

struct ShdBitName {
  int32_t bit;
  const char* name;
};
// Maps single key bits to define names. A set bit missing from this table produces no define.
constexpr ShdBitName kShdBits[] = {
    {0, "USEDIFFUSELIGHTING"}, {1, "DIFFUSEMAPENABLE"}, {2, "USENORMALMAP"}, {3, "USEPHONG"},
    {4, "SHADOWMAPENABLE"}, {5, "USEREFLECTION"}, {6, "USESPECULAR"}, {7, "USEEMISSIVE"},
    {20, "USEEMISSIVEMAP"}, {21, "U2_DIFFUSE2MASKVERTCOLOR"}, {22, "U2_OVERLAYENABLE"},
    {23, "USEEARLYALPHATEST"}, {66, "USELIGHTMATERIAL"}, {67, "DIFFUSEALPHASEPARATE"},
    {72, "PREMULCOLENABLE"}, {73, "PREHIGHLIGHTENABLE"}, {75, "FASTSPEC"}, {76, "USESNOW"},
    {77, "USEROTATEREFLECTION"}, {78, "NEWOVERLAY"}, {80, "USEGRASSBLEND"}, {81, "USEGRASSGREEN"},
    {82, "USECLIPBALL"}, {83, "GRASSBLENDABLE"}, {84, "USEROTREFLEC"}, {85, "VSUSEWIND"},
    {86, "USEGREENFRESNEL"}, {87, "USESCROLLU0"}, {188, "DEBUGGRASSBLEND"}, {189, "DEBUGGRASSCLIP"},
    {190, "USESURFACETYPE"}, {191, "KILLWS"},
};

void ShdBit(ShdText& t, const uint32_t key[6], int32_t bit) {
  if (!ShdF(key, bit, 1)) return;
  for (const ShdBitName& b : kShdBits)
    if (b.bit == bit) ShdLine(t, "#define %s", b.name);
}

// Emits the defines in the order listed, not in bit order.
void ShdBits(ShdText& t, const uint32_t key[6], std::initializer_list<int32_t> bits) {
  for (int32_t b : bits) ShdBit(t, key, b);
}

// Finds needle ignoring case; null when absent.
const char* ShdFindNoCase(const char* hay, const char* end, const char* needle) {
  size_t n = strlen(needle);
  for (const char* p = hay; p && p + n <= end; ++p)
    if (strncasecmp(p, needle, n) == 0) return p;
  return nullptr;
}

// Returns an empty string in a block from the main pool, or null when the allocation fails. The
// caller frees it with tvMem_Free.
char* ShdAllocText(int32_t bytes) {
  auto* p = static_cast<char*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(bytes)));
  if (p) p[0] = 0;
  return p;
}

char* ShdCopy(const char* start, int32_t length) {
  char* p = ShdAllocText(length + 1);
  if (!p) return nullptr;
  memcpy(p, start, static_cast<size_t>(length));
  p[length] = 0;
  return p;
}

}  // namespace

// Reads a field of the six-word key: offset 100 with width 4 is word 3, shifted down by 4. A field
// out of range is logged and reads as 0.
uint32_t tvShader_ReadKeyField(const uint32_t key[6], int32_t offset, int32_t width) {
  if (offset < 0 || width <= 0 || offset >= 192 || width > 32) {
    tvLog_Printf("Ugh boundary exception");
    return 0;
  }
  // A field that crosses a word is reported and read from its first word only.
  if ((offset % 32) + width > 32) tvLog_Printf("Ugh boundary exception");
  uint32_t w = key[offset / 32] >> (offset % 32);
  // Shifting a 32-bit value by 32 is undefined, so the full width needs its own case.
  return width == 32 ? w : w & ((1u << width) - 1u);
}

// Writes a field that must lie inside one word; otherwise it logs and leaves the key alone. The
// value is ORed in, so the field has to be zero beforehand: writing 1 and then 2 would leave 3.
void tvShader_SetKeyField(uint32_t key[6], uint32_t value, int32_t offset, int32_t width) {
  if (offset < 0 || width <= 0 || offset + width > 192 || (offset % 32) + width > 32) {
    tvLog_Printf("Ugh boundary exception");
    return;
  }
  uint32_t max = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1u;
  // Too large a value becomes the field's maximum instead of spilling into its neighbours: 5 in a
  // two-bit field is stored as 3.
  if (value > max) value = max;
  key[offset / 32] |= value << (offset % 32);
}

// Writes the defines that steer the templates, as a new block the caller frees, or null without
// memory. They must stand ahead of the template text, because UnIfDef works from top to bottom and
// knows just the defines it has passed.
char* tvShader_MakeHeader(int32_t programType, const uint32_t key[6]) {
  ShdText t{ShdAllocText(kShaderHeaderBytes), 0, kShaderHeaderBytes, false};
  if (!t.data) return nullptr;
  ShdLine(t, "#define MAXMODELLIGHTS %d", 4);
  ShdLine(t, "#define PLATFORM_IPH");
  // These two types need position alone and no lights, so the rest of the key is not looked at.
  if (programType == 1 || programType == 2) {
    if (programType == 2) ShdLine(t, "#define PROGRAMTYPE_SHADOWMAP");
    ShdLine(t, "#define PROGRAMTYPE_DEFAULT");
    ShdLine(t, "#define VSUSEPOSITION");
    ShdLine(t, "#define NUMLIGHTSTOUSE 0");
    return t.data;
  }
  // Twelve flag bits saying which vertex attributes the shader reads.
  const uint32_t vf = ShdF(key, 32, 12);
  constexpr struct {
    uint32_t flag;
    const char* name;
  } kVf[] = {{0x1, "VSUSEPOSITION"}, {0x100, "VSUSECOLOUR"}, {0x10, "VSUSETEX1"}, {0x20, "VSUSETEX2"},
             {0x40, "VSUSETEX3"},    {0x80, "VSUSETEX4"},    {0x8, "VSUSEVCOLOUR"}, {0x200, "VSUSEBONES"},
             {0x2, "VSUSENORMAL"},   {0x4, "VSUSETANGENTS"}};
  for (const auto& v : kVf)
    if (vf & v.flag) ShdLine(t, "#define %s", v.name);
  ShdLine(t, "#define PROGRAMTYPE_BUILD");

  for (int32_t i = 0; i < 4; ++i) {
    // Two bits per overlay from bit 24: overlay 2 sits in bits 28 and 29. Zero means it is absent.
    uint32_t ov = ShdF(key, 24 + 2 * i, 2);
    if (!ov) continue;
    ShdLine(t, "#define USEOVERLAY%d", i);
    if (ov == 3) ShdLine(t, "#define USEOVERLAYTARGET%d", i);
    if (ov == 2) ShdLine(t, "#define USEOVERLAYADD%d", i);
    if (ov == 1) {
      ShdLine(t, "#define USEOVERLAYCOLORIZE%d", i);
      // Two overlays in this mode define these names twice; UnIfDef turns the repeats into
      // comments.
      ShdLine(t, "#define SHADERFUNC_COLORIZE");
      ShdLine(t, "#define SHADERFUNC_BLEND");
    }
  }
  ShdBits(t, key, {23, 82, 72, 73, 78, 67});

  static const char* const kBlend[18] = {
      nullptr, "TEXBLEND2D_T1", "TEXBLEND2D_T1_X_C1", "TEXBLEND2D_T1_X_T2", "TEXBLEND2D_T1_X_C1_MASK",
      "TEXBLEND2D_C1", "TEXBLEND2D_T1_X_C1_RA", "TEXBLEND2D_T1_X_C1_GA", "TEXBLEND2D_T1_X_C2",
      "TEXBLEND2D_UBER", "TEXBLEND2D_T1_X_C1_SNOW", "TEXBLEND2D_T1_X_C1", "TEXBLEND2D_T1_X_C1_MULTIPLY",
      "TEXBLEND2D_T1_X_C1_SCREEN", "TEXBLEND2D_T1_X_C1", "TEXBLEND2D_SPEEDTEST", "TEXBLEND2D_T1_X_C1_RA_T2",
      "TEXBLEND2D_T1_X_C1_GA_T2"};
  uint32_t blend = ShdF(key, 90, 6);
  if (blend >= 1 && blend <= 17) {
    ShdLine(t, "#define %s", kBlend[blend]);
    // Modes 11 and 14 share the define of mode 2 and are told apart by an extra one.
    if (blend == 11) ShdLine(t, "#define TEXBLENDDIVALPHA");
    if (blend == 14) ShdLine(t, "#define TEXBLENDLIGHTMAP");
  }
  ShdAppend(t, "\r\n", 2);

  ShdBits(t, key, {66, 84, 85, 76, 77, 87, 5, 1, 4, 6, 75, 7, 20});
  if (ShdF(key, 16, 2)) ShdLine(t, "#define USEEMISSIVEMASK");
  ShdBit(t, key, 2);
  if (ShdF(key, 12, 2)) ShdLine(t, "#define USESPECULARMASK");
  if (ShdF(key, 14, 2)) ShdLine(t, "#define USEREFLECTIONMASK");
  ShdBits(t, key, {3, 86, 190, 21});

  if (ShdF(key, 18, 2)) {
    ShdLine(t, "#define USEDIFFUSE2MASK");
    // The grass bits count just when this one is set; otherwise the two diffuse maps are blended
    // without them.
    if (ShdF(key, 79, 1)) {
      ShdLine(t, "#define USEGRASSSHADER");
      ShdBits(t, key, {83, 188, 189, 80, 81});
    } else {
      ShdLine(t, "#define USEBLENDDIFFMAPS");
    }
  }
  ShdBit(t, key, 0);

  uint32_t special = ShdF(key, 68, 4);
  static const char* const kSpecial[6] = {"USESPECIAL_BEACH", "USESPECIAL_SHALLOW", "USESPECIAL_OCEAN",
                                          "USESPECIAL_GLASS", "USESPECIAL_AURORA", "USESPECIAL_AUTUMN"};
  if (special >= 1 && special <= 6) {
    ShdLine(t, "#define USESPECIAL");
    ShdLine(t, "#define %s", kSpecial[special - 1]);
    // Kinds 1 to 5 need reflection even when key bit 5 is clear. If the bit is set as well,
    // UnIfDef comments out the repeat.
    if (special <= 5) ShdLine(t, "#define USEREFLECTION");
  }
  bool fast = special >= 1 && special <= 3 && ShdF(key, 74, 1);
  if (fast) ShdLine(t, "#define FASTSHADER");
  ShdBit(t, key, 191);

  for (int32_t i = 0; i < 4; ++i)
    if (ShdF(key, 48 + i, 1)) ShdLine(t, "#define USELIGHT%d", i);
  for (int32_t i = 0; i < 4; ++i)
    if (ShdF(key, 52 + i, 1)) ShdLine(t, "#define USESPECULAR%d", i);
  for (int32_t i = 0; i < 4; ++i)
    if (ShdF(key, 56 + i, 1)) ShdLine(t, "#define USEPOINT%d", i);

  // Counts texture coordinate sets without a gap from the first: flags 0x30 give 2, while 0x50
  // gives 1 because the second set is missing.
  int32_t u = 0;
  if ((vf & 0x10) && (vf & 0x20)) u = (vf & 0x40) ? ((vf & 0x80) ? 4 : 3) : 2;
  else if (vf & 0x10) u = 1;
  auto uvSet = [&](int32_t offset) {
    int32_t f = static_cast<int32_t>(ShdF(key, offset, 2));
    // A set the mesh lacks falls back to its last one: with two sets, a request for 3 gives 1.
    // With no sets the result is -1.
    return f < u ? f : u - 1;
  };
  constexpr struct {
    const char* name;
    int32_t offset;
  } kUv[] = {{"lightMaterial_uShadowUVSet", 130},   {"lightMaterial_uDiffuseUVSet", 132},
             {"lightMaterial_uSpecularIntensityUVSet", 136}, {"lightMaterial_uNormalUVSet", 138},
             {"lightMaterial_uEmissiveUVSet", 140}, {"lightMaterial_uDiffuse2UVSet", 134},
             {"lightMaterial_uReflectionIntensityUVSet", 128}, {"lightMaterial_uDiffuse2MaskUVSet", 144}};
  for (const auto& e : kUv) ShdLine(t, "#define %s %d", e.name, uvSet(e.offset));
  ShdAppend(t, "\r\n", 2);

  if (fast && !t.overflow) {
    // Switches Phong lighting off: the define no longer names anything the templates test.
    if (char* p = const_cast<char*>(ShdFindNoCase(t.data, t.data + t.length, "USEPHONG"))) *p = 'i';
  }

  if (ShdF(key, 64, 2)) {
    ShdLine(t, "#define UBERSHADERVERSION2");
    ShdLine(t, "#define U2_ALPHAMASKUVSET %d", uvSet(146));
    ShdLine(t, "#define U2_OVERLAYUVSET %d", uvSet(148));
    ShdLine(t, "#define U2_OVERLAYMASKUVSET %d", uvSet(150));
    ShdLine(t, "#define U2_EMISSIVEMASKUVSET %d", uvSet(142));
    for (int32_t k = 0; k < 4; ++k) {
      uint32_t a = ShdF(key, 176 + 2 * k, 2);
      if (!a) continue;
      ShdLine(t, "#define U2_UVSET%dANIM %u", k, a);
      if (a == 2) ShdLine(t, "#define U2_UVSET%dANIMSCROLL %d", k, 2);
      if (a == 1) ShdLine(t, "#define U2_UVSET%dANIMFRAMES %d", k, 1);
    }
    static const char* const kAnim[4] = {"USEOVERLAYANIM", "USEDIFFUSEANIM", "USEALPHAMASKANIM",
                                         "USEEMISSIVEANIM"};
    bool anyAnim = false;
    // The comma keeps both actions under the if, so anyAnim records whether one of the four names
    // was written.
    for (int32_t i = 0; i < 4; ++i)
      if (ShdF(key, 184 + i, 1)) ShdLine(t, "#define %s", kAnim[i]), anyAnim = true;
    if (anyAnim) ShdLine(t, "#define USEANIMATEDUVS");
    if (ShdF(key, 8, 2)) ShdLine(t, "#define U2_USEALPHAMASK");
    if (ShdF(key, 10, 2)) ShdLine(t, "#define U2_USEOVERLAYMASK");
    if (ShdF(key, 22, 1)) ShdLine(t, "#define U2_OVERLAYENABLE");
    static const char* const kWs[9] = {"U2_REFLECTIONMASKWSUVS", "U2_DIFFUSEWSUVS", "U2_DIFFUSE2WSUVS",
                                       "U2_SPECULARMASKWSUVS",   "U2_EMISSIVEWSUVS", "U2_DIFFUSE2MASKWSUVS",
                                       "U2_ALPHAMASKWSUVS",      "U2_OVERLAYWSUVS",  "U2_OVERLAYMASKWSUVS"};
    bool anyWs = false;
    for (int32_t i = 0; i < 9; ++i)
      if (ShdF(key, 160 + i, 1)) ShdLine(t, "#define %s", kWs[i]), anyWs = true;
    if (anyWs) ShdLine(t, "#define USEWORLDSCALE");
    static const char* const kInv[6] = {"U2_ALPHAMASKINVERT",      "U2_OVERLAYMASKINVERT",
                                        "U2_SPECULARMASKINVERT",   "U2_REFLECTIONMASKINVERT",
                                        "U2_EMISSIVEMASKINVERT",   "U2_DIFFUSE2MASKINVERT"};
    for (int32_t i = 0; i < 6; ++i)
      if (ShdF(key, 152 + i, 1)) ShdLine(t, "#define %s", kInv[i]);
    constexpr struct {
      const char* name;
      int32_t offset;
    } kMask[] = {{"REFLECTION", 14}, {"DIFFUSE2", 18}, {"OVERLAY", 10},
                 {"SPECULAR", 12},   {"ALPHA", 8},     {"EMISSIVE", 16}};
    static const char* const kChannel[4] = {nullptr, "RED", "GRN", "BLU"};
    // The two-bit value picks the mask's colour channel: 2 for REFLECTION writes
    // U2_REFLECTIONMASKGRN. Zero means no mask.
    for (const auto& m : kMask) {
      uint32_t c = ShdF(key, m.offset, 2);
      if (!c) continue;
      char line[64];
      snprintf(line, sizeof line, "#define U2_%sMASK%s", m.name, kChannel[c]);
      ShdLineLf(t, line);
    }
  }
  ShdLine(t, "#define NUMLIGHTSTOUSE %u", ShdF(key, 60, 4));

  static const char* const kEff[12] = {nullptr,
                                       "USESHADEREFFMULCOL",  "USESHADEREFFADDCOL",   "USESHADEREFFSATURATE",
                                       "USESHADEREFFBLENDCOL", "USESHADEREFFCOLORIZE", "USESHADEREFFHUESHIFT",
                                       "USESHADEREFFCONTRAST", "USESHADEREFFADDCOLPROP", "USESHADEREFFFOG",
                                       "USESHADEREFFFOG2",    "USESHADEREFFOVERLAY"};
  bool seen[12] = {};
  // Eight effect kinds of four bits each from bit 96, the same packing as effectMask in the render
  // state. The slot number ends the name, so kind 1 in slot 3 gives USESHADEREFFMULCOL3.
  for (int32_t i = 0; i < 8; ++i) {
    uint32_t kind = ShdF(key, 96 + 4 * i, 4);
    if (kind < 1 || kind > 11) continue;
    seen[kind] = true;
    ShdLine(t, "#define %s%d", kEff[kind], i);
  }
  // Helper functions are asked for after the loop, so several effects of one kind do not repeat
  // the define. Kind 6 needs lighten, blend, saturate and hue shift together.
  if (seen[6]) ShdLine(t, "#define SHADERFUNC_LIGHTEN");
  if (seen[5] || seen[6]) ShdLine(t, "#define SHADERFUNC_BLEND");
  if (seen[3] || seen[6]) ShdLine(t, "#define SHADERFUNC_SATURATE");
  if (seen[6]) ShdLine(t, "#define SHADERFUNC_HUESHIFT");
  if (seen[5]) ShdLine(t, "#define SHADERFUNC_COLORIZE");
  if (seen[11]) ShdLine(t, "#define SHADERFUNC_OVERLAY");
  ShdAppend(t, "\r\n", 2);
  if (t.overflow) tvLog_Printf("Shader header longer than %d bytes", kShaderHeaderBytes);
  return t.data;
}

// Appends the template to the text already in destination, putting light, effect and overlay
// snippets between the segments. Returns 1 when all of it fitted, else 0.
int32_t tvShader_AssembleBody(char* destination, int32_t capacity, const uint32_t key[6], int32_t stage) {
  const ShaderBuilder& b = tvShaderBuilder;
  int32_t length = static_cast<int32_t>(strnlen(destination, static_cast<size_t>(capacity)));
  // Without a terminator inside the capacity the text counts as full from the start, and nothing
  // is appended.
  ShdText t{destination, length, capacity, length >= capacity};
  auto segment = [&](const ShaderSegment& s) {
    if (s.start) ShdAppend(t, s.start, s.length);
  };
  auto snippet = [&](const char* s) {
    if (s) ShdAppend(t, s, static_cast<int32_t>(strlen(s)));
  };
  auto lights = [&] {
    // Tests the same bits as the USELIGHT defines, so a light's code and its define come together.
    for (int32_t i = 0; i < 4; ++i)
      if (ShdF(key, 48 + i, 1)) snippet(b.lights[i]);
  };
  if (stage == kShaderStageVertex) {
    segment(b.vert[0]);
    lights();
    segment(b.vert[1]);
  } else {
    segment(b.frag[0]);
    lights();
    segment(b.frag[1]);
    for (int32_t i = 0; i < 8; ++i)
      if (ShdF(key, 96 + 4 * i, 4)) snippet(b.effects[i]);
    segment(b.frag[2]);
    for (int32_t i = 0; i < 4; ++i)
      if (ShdF(key, 24 + 2 * i, 2)) snippet(b.overlays[i]);
    segment(b.frag[3]);
  }
  if (t.overflow) tvLog_Printf("Shader body longer than %d bytes", capacity);
  return t.overflow ? 0 : 1;
}

// Runs the whole build for one stage and frees the two working blocks. The caller owns the
// returned text; null means an allocation failed.
char* tvShader_BuildSource(int32_t programType, const uint32_t key[6], int32_t stage) {
  char* header = tvShader_MakeHeader(programType, key);
  if (!header) return nullptr;
  char* block = ShdAllocText(kShaderBodyBytes);
  if (!block) {
    tvMem_Free(header);
    return nullptr;
  }
  size_t n = strnlen(header, kShaderHeaderBytes - 1);
  // The copy itself makes no size check: it relies on the body block being at least as large as
  // the header block.
  memcpy(block, header, n);
  block[n] = 0;
  tvMem_Free(header);
  tvShader_AssembleBody(block, kShaderBodyBytes, key, stage);
  char* out = UnIfDef(&tvShaderBuilder, block);
  tvMem_Free(block);
  return out;
}

namespace {

bool ShdStartsNoCase(const char* line, const char* prefix) {
  return strncasecmp(line, prefix, strlen(prefix)) == 0;
}

// The name from position `from` of the line buffer to the next space (or the end).
int32_t ShdName(const char* line, int32_t from, const char** name) {
  int32_t n = static_cast<int32_t>(strlen(line));
  // A line that ends right after its directive yields an empty name instead of a pointer past the
  // terminator.
  if (from > n) from = n;
  *name = line + from;
  const char* space = strchr(*name, ' ');
  return space ? static_cast<int32_t>(space - *name) : n - from;
}

// Conditionals match names without regard to case, whereas the check for repeated defines below is
// exact.
bool ShdDefinedNoCase(const ShaderBuilder* c, const char* name, int32_t length) {
  for (int32_t i = 0; i < c->defineCount; ++i)
    if (c->defineLengths[i] == length && strncasecmp(c->defineNames[i], name, static_cast<size_t>(length)) == 0)
      return true;
  return false;
}

bool ShdDefinedExact(const ShaderBuilder* c, const char* name, int32_t length) {
  for (int32_t i = 0; i < c->defineCount; ++i)
    if (c->defineLengths[i] == length && strncmp(c->defineNames[i], name, static_cast<size_t>(length)) == 0)
      return true;
  return false;
}

}  // namespace

// Resolves the conditionals of text against the defines met on the way down and returns the
// surviving lines in a new block the caller frees. The input is cut up in place, so it cannot be
// used as one string afterwards. Null input or a failed allocation returns null.
char* UnIfDef(ShaderBuilder* c, char* text) {
  if (!text) return nullptr;
  c->defineCount = 0;
  c->depth = 0;
  const int32_t textLength = static_cast<int32_t>(strlen(text));
  // Output can outgrow the input: a lone LF becomes CR LF and a repeated define gains five
  // characters. The spare bytes cover that and the terminator.
  const int32_t capacity = textLength + 1025;
  ShdText out{ShdAllocText(capacity), 0, capacity, false};
  auto** lines = static_cast<char**>(tvMem_Alloc(tvMem_MainPool(), kUnIfDefLines * sizeof(char*)));
  if (!out.data || !lines) {
    tvMem_Free(out.data);
    tvMem_Free(lines);
    return nullptr;
  }
  // Split in place; the table's size is checked before each entry is written.
  int32_t lineCount = 0;
  bool tooMany = false;
  for (char* p = text; *p;) {
    // Checked before the write, so a longer text loses its tail rather than running past the
    // table.
    if (lineCount == kUnIfDefLines) {
      tooMany = true;
      break;
    }
    lines[lineCount++] = p;
    while (*p && *p != '\r' && *p != '\n') ++p;
    if (!*p) break;
    *p++ = 0;
    while (*p == '\n') ++p;
  }
  if (tooMany) tvLog_Printf("UnIfDef: more than %d lines, the rest is dropped", kUnIfDefLines);

  bool active = true, inComment = false, depthWarned = false, defineWarned = false;
  int32_t overflowDepth = 0;  // conditionals opened past the stack, which only count
  char line[kUnIfDefLineChars];
  for (int32_t i = 0; i < lineCount; ++i) {
    const char* src = lines[i];
    while (*src == ' ' || *src == '\t') ++src;
    // The test copy is cut to the buffer; output uses the source line.
    int32_t k = 0;
    // Tabs become spaces because ShdName ends a name at a space.
    for (; src[k] && k < kUnIfDefLineChars - 1; ++k) line[k] = src[k] == '\t' ? ' ' : src[k];
    line[k] = 0;

    bool redefined = false, isDefine = false;
    const char* name;
    if (ShdStartsNoCase(line, "#define ")) {
      isDefine = true;
      // Defines inside a block that is switched off do not count.
      if (active) {
        int32_t n = ShdName(line, 8, &name);
        // Looked up before the name goes into the table, or it would find itself. The name alone
        // is compared, so a repeat with another value is commented out too and the first value
        // stands.
        redefined = ShdDefinedExact(c, name, n);
        if (c->defineCount < kUnIfDefDefines && n < kUnIfDefDefineChars) {
          memcpy(c->defineNames[c->defineCount], name, static_cast<size_t>(n));
          c->defineNames[c->defineCount][n] = 0;
          c->defineLengths[c->defineCount++] = n;
        } else if (!defineWarned) {
          defineWarned = true;
          tvLog_Printf("UnIfDef: define table full or name too long at line %d", i);
        }
      }
    } else if (ShdStartsNoCase(line, "#ifdef ") || ShdStartsNoCase(line, "#ifndef ") ||
               ShdStartsNoCase(line, "#if ")) {
      bool isIfdef = ShdStartsNoCase(line, "#ifdef "), isIfndef = ShdStartsNoCase(line, "#ifndef ");
      // The expression after a plain #if is not evaluated: its block is kept whenever the
      // surrounding one is.
      bool result = true;
      int32_t opened = i;
      if (isIfdef || isIfndef) {
        int32_t n = ShdName(line, isIfdef ? 7 : 8, &name);
        bool found = ShdDefinedNoCase(c, name, n);
        result = isIfdef ? found : !found;
        if (isIfndef && found) opened = -1;
      }
      if (c->depth < kUnIfDefDepth) {
        c->stack[c->depth].result = result ? 1 : 0;
        c->stack[c->depth].line = opened;
        // A block is active just when its own test and the enclosing state both hold, so a true
        // test inside a block that is switched off stays off.
        c->stack[c->depth].active = (result && active) ? 1 : 0;
        active = c->stack[c->depth].active != 0;
        ++c->depth;
      } else {
        // Past the stack's depth the conditional's result is ignored and the current state goes
        // on. Counting it lets its #endif be matched without popping an outer entry.
        ++overflowDepth;
        if (!depthWarned) tvLog_Printf("UnIfDef: conditionals nested deeper than %d", kUnIfDefDepth);
        depthWarned = true;
      }
    } else if (ShdStartsNoCase(line, "#endif")) {
      if (overflowDepth > 0) {
        --overflowDepth;
      } else if (c->depth > 0) {
        --c->depth;
        // Goes back to the state of the enclosing block; outside all conditionals lines are
        // active.
        active = c->depth > 0 ? c->stack[c->depth - 1].active != 0 : true;
      }
      continue;  // dropped in any state
    }
    // Output decision with the state at this line (a conditional line is dropped anyway).
    bool lineActive = active;
    // The prefix covers #if, #ifdef and #ifndef; none of them reaches the output.
    if (ShdStartsNoCase(line, "#if")) continue;
    if (!lineActive) continue;
    if (inComment) {
      if (strncmp(line, "*/", 2) == 0) inComment = false;
      continue;
    }
    if (strncmp(line, "/*", 2) == 0) {
      inComment = true;
      continue;
    }
    if (strncmp(line, "//", 2) == 0 || line[0] == 0) continue;
    // Turns the repeated define into a comment, which avoids defining one macro twice with
    // different values.
    if (isDefine && redefined) ShdAppend(out, "//DD ", 5);
    ShdAppend(out, lines[i], static_cast<int32_t>(strlen(lines[i])));
    ShdAppend(out, "\r\n", 2);
  }
  tvMem_Free(lines);
  if (out.overflow) tvLog_Printf("Overwritten memory in UnIfDef - %d>%d", out.length, capacity);
  return out.data;
}

// Copies a snippet with its number filled in. For n = 2, <n> becomes 2, <m> becomes 5 (n + 3), and
// [n] becomes [2]. Null in gives null out; the caller frees the copy.
char* tvShader_InstanceSnippet(const char* snippet, int32_t n) {
  if (!snippet) return nullptr;
  int32_t length = static_cast<int32_t>(strlen(snippet));
  char* p = ShdCopy(snippet, length);
  if (!p) return nullptr;
  for (int32_t i = 0; i + 3 <= length; ++i) {
    char* s = p + i;
    if (s[0] == '<' && (s[1] == 'n' || s[1] == 'm') && s[2] == '>') {
      // One digit and two spaces replace three characters, so the length stays the same and the
      // copy is edited in place.
      s[0] = static_cast<char>('0' + n + (s[1] == 'm' ? 3 : 0));
      s[1] = ' ';
      s[2] = ' ';
    } else if ((s[0] == '[' && s[1] == 'n' && s[2] == ']') || (s[0] == '(' && s[1] == 'n' && s[2] == ')')) {
      s[1] = static_cast<char>('0' + n);
    }
  }
  return p;
}

// Pointers are nulled as they are freed, so the builder keeps no address of a released block.
void tvShader_FreeSnippets(ShaderBuilder* c) {
  for (char*& s : c->lights) tvMem_Free(s), s = nullptr;
  for (char*& s : c->effects) tvMem_Free(s), s = nullptr;
  for (char*& s : c->overlays) tvMem_Free(s), s = nullptr;
  for (char** s : {&c->lightSnippet, &c->effectSnippet, &c->overlaySnippet}) tvMem_Free(*s), *s = nullptr;
}

void tvShader_FreeTemplates(ShaderBuilder* c) {
  tvMem_Free(c->fragText);
  tvMem_Free(c->vertText);
  c->fragText = c->vertText = nullptr;
  // Segments point into the texts just freed, so they are emptied with them.
  for (ShaderSegment& s : c->frag) s = {};
  for (ShaderSegment& s : c->vert) s = {};
}

// Takes over both texts: the builder keeps them and a later call frees them, so they must come
// from the pool allocator and must not be the ones it already holds. Either may be null.
void tvShader_PrepareTemplates(ShaderBuilder* c, char* fragText, char* vertText) {
  tvShader_FreeSnippets(c);
  tvShader_FreeTemplates(c);
  c->fragText = fragText;
  c->vertText = vertText;
  const char* fragEnd = fragText ? fragText + strlen(fragText) : nullptr;
  struct {
    const char* marker;
    const char* missing;
    char** snippet;
  } cuts[] = {{"/*<DirectionalLight>", "No Directional Light insert in shader", &c->lightSnippet},
              {"/*<ShaderEff>", "No ShaderEff insert in shader", &c->effectSnippet},
              {"/*<Overlay>", "No Overlay insert in shader", &c->overlaySnippet}};
  for (auto& cut : cuts) {
    const char* m = fragText ? ShdFindNoCase(fragText, fragEnd, cut.marker) : nullptr;
    const char* start = m ? m + strlen(cut.marker) + 1 : nullptr;
    if (start && start > fragEnd) start = fragEnd;
    const char* end = start ? strstr(start, "*/") : nullptr;
    if (!m || !end) {
      tvLog_Printf("%s", cut.missing);
      *cut.snippet = ShdCopy("", 0);
      continue;
    }
    *cut.snippet = ShdCopy(start, static_cast<int32_t>(end - start));
  }
  // Copies are numbered once here, so putting a shader together later is plain appending.
  for (int32_t n = 0; n < 4; ++n) c->lights[n] = tvShader_InstanceSnippet(c->lightSnippet, n);
  for (int32_t n = 0; n < 8; ++n) c->effects[n] = tvShader_InstanceSnippet(c->effectSnippet, n);
  for (int32_t n = 0; n < 4; ++n) c->overlays[n] = tvShader_InstanceSnippet(c->overlaySnippet, n);

  for (char* t : {fragText, vertText})
    for (char* p = t; p && *p; ++p)
      if (*p == '\t') *p = ' ';

  // A missing segment marker leaves its segment empty and logs the marker.
  auto mark = [](const char* text, const char* end, const char* marker) {
    const char* p = strstr(text, marker);
    if (!p || p > end) {
      tvLog_Printf("No %s in shader", marker);
      return end;
    }
    return p;
  };
  if (fragText) {
    // Text from this line on belongs to no segment. The snippets above were searched for in the
    // whole text, so they may stand behind it.
    const char* end = strstr(fragText, "#ifdef PASTEINCODE");
    if (!end) end = fragEnd;
    // Each search starts where the last one ended, so the markers must come in the order lights,
    // effects, overlays. If the first is missing, l is the end: frag[0] takes all the text and the
    // other three are empty.
    const char* l = mark(fragText, end, "//<#INSERTLIGHTS#>");
    const char* e = mark(l, end, "//<#INSERTSHADEREFFS#>");
    const char* o = mark(e, end, "//<#INSERTOVERLAY#>");
    c->frag[0] = {fragText, static_cast<int32_t>(l - fragText)};
    // A segment starts with its own marker, so inserted snippets land just before that marker.
    c->frag[1] = {l, static_cast<int32_t>(e - l)};
    c->frag[2] = {e, static_cast<int32_t>(o - e)};
    c->frag[3] = {o, static_cast<int32_t>(end - o)};
  }
  if (vertText) {
    const char* end = vertText + strlen(vertText);
    const char* l = mark(vertText, end, "//<#INSERTLIGHTS#>");
    c->vert[0] = {vertText, static_cast<int32_t>(l - vertText)};
    c->vert[1] = {l, static_cast<int32_t>(end - l)};
  }
}

// Loads the templates and builds the first two programs. The packed files are tried first;
// whichever text is still missing then comes from the platform's loader, with prefix in front of
// its name.
void tvGL_LoadShaders(GlDevice* dev, const char* prefix) {
  char* frag = nullptr;
  char* vert = nullptr;
  if (tvXFile_FindIndex("files/shd/frag.txt") >= 0) {
    uint32_t size = 0;
    frag = static_cast<char*>(tvXFile_NewAlloc("files/shd/frag.txt", &size));
    vert = static_cast<char*>(tvXFile_NewAlloc("files/shd/vert.txt", &size));
  }
  char name[256];
  if (!vert) {
    snprintf(name, sizeof name, "%svert", prefix ? prefix : "");
    vert = Plat_LoadShaderSource(name, "txt");
  }
  if (!frag) {
    snprintf(name, sizeof name, "%sfrag", prefix ? prefix : "");
    frag = Plat_LoadShaderSource(name, "txt");
  }
  // Source is put together from the builder, so the templates have to be in place before the
  // programs below are built.
  tvShader_PrepareTemplates(&tvShaderBuilder, frag, vert);
  uint32_t key[6] = {};
  // Position is the one field set; both programs are built from this key and record it.
  tvShader_SetKeyField(key, kVtxPosition, 32, 12);
  tvGL_BuildProgram(dev, key, 1, 1);
  tvGL_BuildProgram(dev, key, 2, 2);
  for (int32_t i = 1; i <= 2; ++i) memcpy(tvGlShader.programs[i].key, key, sizeof key);
  // Counts index 0 along with the two programs built here.
  tvGlShader.programCount = 3;
}
