/*
 * Prepares right-to-left text in two steps that stand on either side of line breaking. Shaping
 * replaces Arabic letters by the forms they take next to their neighbours and works on the whole
 * text. Reordering then takes each finished line and writes its runs from last to first, so that
 * drawing from left to right shows them correctly. Results go into buffers of the TextSystem and
 * the work tables are static, so one text is handled at a time and the next one overwrites it.
 */
#include "engine/log.h"
#include "gui/text.h"
#include "engine/utf8.h"

#include <cstdio>
#include <cstring>

namespace {

// A form of 0 does not exist. A letter without initial and medial forms, such as 0x0627, does not
// join the letter after it.
struct ArabicForms {
  uint16_t letter, isolated, initial, medial, final;
};
constexpr ArabicForms kArabicForms[] = {
    {0x0621, 0xFE80, 0, 0, 0},           {0x0622, 0xFE81, 0, 0, 0xFE82},      {0x0623, 0xFE83, 0, 0, 0xFE84},
    {0x0624, 0xFE85, 0, 0, 0xFE86},      {0x0625, 0xFE87, 0, 0, 0xFE88},      {0x0626, 0xFE89, 0xFE8B, 0xFE8C, 0xFE8A},
    {0x0627, 0xFE8D, 0, 0, 0xFE8E},      {0x0628, 0xFE8F, 0xFE91, 0xFE92, 0xFE90}, {0x0629, 0xFE93, 0, 0, 0xFE94},
    {0x062A, 0xFE95, 0xFE97, 0xFE98, 0xFE96}, {0x062B, 0xFE99, 0xFE9B, 0xFE9C, 0xFE9A}, {0x062C, 0xFE9D, 0xFE9F, 0xFEA0, 0xFE9E},
    {0x062D, 0xFEA1, 0xFEA3, 0xFEA4, 0xFEA2}, {0x062E, 0xFEA5, 0xFEA7, 0xFEA8, 0xFEA6}, {0x062F, 0xFEA9, 0, 0, 0xFEAA},
    {0x0630, 0xFEAB, 0, 0, 0xFEAC},      {0x0631, 0xFEAD, 0, 0, 0xFEAE},      {0x0632, 0xFEAF, 0, 0, 0xFEB0},
    {0x0633, 0xFEB1, 0xFEB3, 0xFEB4, 0xFEB2}, {0x0634, 0xFEB5, 0xFEB7, 0xFEB8, 0xFEB6}, {0x0635, 0xFEB9, 0xFEBB, 0xFEBC, 0xFEBA},
    {0x0636, 0xFEBD, 0xFEBF, 0xFEC0, 0xFEBE}, {0x0637, 0xFEC1, 0xFEC3, 0xFEC4, 0xFEC2}, {0x0638, 0xFEC5, 0xFEC7, 0xFEC8, 0xFEC6},
    {0x0639, 0xFEC9, 0xFECB, 0xFECC, 0xFECA}, {0x063A, 0xFECD, 0xFECF, 0xFED0, 0xFECE}, {0x0640, 0x0640, 0, 0, 0},
    {0x0641, 0xFED1, 0xFED3, 0xFED4, 0xFED2}, {0x0642, 0xFED5, 0xFED7, 0xFED8, 0xFED6}, {0x0643, 0xFED9, 0xFEDB, 0xFEDC, 0xFEDA},
    {0x0644, 0xFEDD, 0xFEDF, 0xFEE0, 0xFEDE}, {0x0645, 0xFEE1, 0xFEE3, 0xFEE4, 0xFEE2}, {0x0646, 0xFEE5, 0xFEE7, 0xFEE8, 0xFEE6},
    {0x0647, 0xFEE9, 0xFEEB, 0xFEEC, 0xFEEA}, {0x0648, 0xFEED, 0, 0, 0xFEEE},      {0x0649, 0xFEEF, 0, 0, 0xFEF0},
    {0x064A, 0xFEF1, 0xFEF3, 0xFEF4, 0xFEF2},
};
static_assert(sizeof kArabicForms / sizeof kArabicForms[0] == 37);

const ArabicForms* ArabicFormsOf(uint32_t c) {
  for (const ArabicForms& f : kArabicForms)
    if (f.letter == c) return &f;
  return nullptr;
}

// Marks that sit on a letter. They are skipped when looking for neighbours, so that a vowel sign
// between two letters does not stop them from joining.
bool ArabicIsTransparent(uint32_t c) {
  return c == 0x0610 || (c >= 0x0612 && c <= 0x0615) || (c >= 0x064B && c <= 0x0658) || c == 0x0670 ||
         (c >= 0x06D6 && c <= 0x06DC) || (c >= 0x06DF && c <= 0x06E4) || c == 0x06E7 || c == 0x06E8 ||
         (c >= 0x06EA && c <= 0x06ED);
}

// Lam followed by one of these alefs: isolated and final ligature.
uint32_t ArabicLamAlef(uint32_t alef, bool final) {
  switch (alef) {
    case 0x0622: return final ? 0xFEF6 : 0xFEF5;
    case 0x0623: return final ? 0xFEF8 : 0xFEF7;
    case 0x0625: return final ? 0xFEFA : 0xFEF9;
    case 0x0627: return final ? 0xFEFC : 0xFEFB;
    // 0 doubles as the answer to whether lam and this character form a ligature at all.
    default: return 0;
  }
}

}  // namespace

// Writes at most count characters plus a closing 0, since a ligature makes the text shorter and
// nothing makes it longer. out must not be the input buffer, because earlier input is read again
// to find the previous neighbour.
int32_t tvText_ShapeArabic(uint32_t* out, const uint32_t* text, int32_t count) {
  int32_t n = 0;
  for (int32_t i = 0; i < count; ++i) {
    uint32_t c = text[i];
    const ArabicForms* forms = ArabicFormsOf(c);
    if (c == 0) continue;  // a consumed alef
    if (!forms) {
      out[n++] = c;
      continue;
    }
    int32_t p = i - 1;
    while (p >= 0 && ArabicIsTransparent(text[p])) --p;
    const ArabicForms* pf = p >= 0 ? ArabicFormsOf(text[p]) : nullptr;
    // The letter before joins this one if it has a form that connects onwards. An alef taken into
    // a ligature has none, so the letter after it starts anew.
    bool prevJoins = pf && (pf->initial || pf->medial);
    int32_t q = i + 1;
    while (q < count && ArabicIsTransparent(text[q])) ++q;
    uint32_t next = q < count ? text[q] : 0;
    const ArabicForms* nf = ArabicFormsOf(next);
    // 0x0640 has no joined forms in the table, so it is named here to make the letter before it
    // connect.
    bool nextJoins = (nf && (nf->medial || nf->final)) || next == 0x0640;
    if (c == 0x0644 && ArabicLamAlef(next, false)) {
      // The final form is used when the letter before lam joins it: 0x0633 0x0644 0x0627 becomes
      // 0xFEB3 0xFEFC.
      out[n++] = ArabicLamAlef(next, prevJoins);
      // The alef is the character taken into the ligature; marks between stay.
      if (q == i + 1) {
        ++i;
      } else {
        for (int32_t k = i + 1; k < q; ++k) out[n++] = text[k];
        i = q;
      }
      continue;
    }
    uint32_t form;
    // Falls through to the best form the letter has. Three times 0x0628 gives 0xFE91, 0xFE92,
    // 0xFE90; a 0x0627 between two joining letters has no medial form and takes its final one.
    if (prevJoins && nextJoins && forms->medial) form = forms->medial;
    else if (prevJoins && forms->final) form = forms->final;
    else if (nextJoins && forms->initial) form = forms->initial;
    else form = forms->isolated;
    out[n++] = form;
  }
  out[n] = 0;
  return n;
}

// The result lies in ts->shaped and lasts until the next call. Characters without Arabic forms,
// and with them the markup of ordinary tags, pass through unchanged. Null counts as an empty text.
const char* tvText_ShapeText(TextSystem* ts, const char* utf8) {
  int32_t count = 0;
  const char* p = utf8 ? utf8 : "";
  while (*p) {
    if (count == kTextShapeMax) {
      tvLog_Printf("Text too long to shape, cut at %d characters\r\n", kTextShapeMax);
      break;
    }
    int32_t len = 0;
    uint32_t packed = tvUtf8_Next(p, &len);
    ts->shapeIn[count++] = tvUtf8_ToCodepoint(packed);
    p += len;
  }
  int32_t n = tvText_ShapeArabic(ts->shapeOut, ts->shapeIn, count);
  char* o = ts->shaped;
  for (int32_t i = 0; i < n; ++i) o += tvUtf8_WritePacked(tvUtf8_FromCodepoint(ts->shapeOut[i]), o);
  *o = 0;
  return ts->shaped;
}

// ---- Right-to-left reordering.

namespace {

constexpr uint8_t kRtlLtr = 0, kRtlRtl = 1;

// One unit to be moved as a whole. offset and length are bytes in the line, so characters of
// several bytes stay intact when their order is reversed.
struct RtlChar {
  uint32_t packed;
  int32_t offset, length;
  uint8_t dir;
  uint8_t tag;   // a markup tag (as one unit); image tags count as text
};

// Direction of every character: a space takes the run it stands in, but one ending a
// left-to-right run before a right-to-left character goes with the right-to-left run.
void RtlResolveSpaces(RtlChar* cs, int32_t n) {
  // In "abc X", with X right-to-left, the space goes with X. Spaces at the start take the
  // direction of what follows, those at the end of what precedes. Neighbouring spaces are skipped
  // in the search, so the result does not depend on those already resolved.
  for (int32_t i = 0; i < n; ++i) {
    if (cs[i].packed != ' ' || cs[i].tag) continue;
    int32_t p = i - 1, q = i + 1;
    while (p >= 0 && (cs[p].packed == ' ' || cs[p].tag)) --p;
    while (q < n && (cs[q].packed == ' ' || cs[q].tag)) ++q;
    if (p < 0) cs[i].dir = q < n ? cs[q].dir : kRtlLtr;
    else if (cs[p].dir == kRtlLtr && q < n && cs[q].dir == kRtlRtl) cs[i].dir = kRtlRtl;
    else cs[i].dir = cs[p].dir;
  }
}

int32_t RtlSplit(const char* s, int32_t length, RtlChar* cs, int32_t cap, bool markup) {
  int32_t n = 0;
  for (int32_t at = 0; at < length && n < cap;) {
    RtlChar& c = cs[n];
    c.offset = at;
    c.tag = 0;
    if (markup && s[at] == '[') {
      const void* close = memchr(s + at, ']', static_cast<size_t>(length - at));
      if (close) {
        c.length = static_cast<int32_t>(static_cast<const char*>(close) - (s + at)) + 1;
        c.packed = '[';
        // An image tag is a picture in the text, read in the order of the text.
        c.tag = s[at + 1] != '!';
        // Final for an image tag; other tags get theirs from the loop at the end.
        c.dir = kRtlLtr;
        ++n;
        at += c.length;
        continue;
      }
    }
    int32_t len = 0;
    c.packed = tvUtf8_Next(s + at, &len);
    if (len <= 0) break;
    // Keeps a character cut off by the end of the line from reaching into the bytes behind it.
    if (at + len > length) len = length - at;
    c.length = len;
    // Characters whose packed value fits in one byte, among them ASCII letters, digits and
    // brackets, run left-to-right, the rest right-to-left.
    c.dir = c.packed > 255 ? kRtlRtl : kRtlLtr;
    ++n;
    at += len;
  }
  // Tags take the direction of the character after them (left-to-right at the end).
  for (int32_t i = n - 1; i >= 0; --i)
    if (cs[i].tag) cs[i].dir = i + 1 < n ? cs[i + 1].dir : kRtlLtr;
  return n;
}

// Appends pieces up to cap. A piece that does not fit is left out whole and full stays set, but a
// shorter one may still go in afterwards, so the output has gaps once full is true.
struct RtlWriter {
  char* out;
  int32_t cap, used;
  bool full;
  void Put(const char* s, int32_t n) {
    if (used + n > cap) {
      full = true;
      return;
    }
    memcpy(out + used, s, static_cast<size_t>(n));
    used += n;
  }
};

// Brackets have to face the other way once the runs are in reverse order. Going byte by byte does
// no harm in UTF-8, where the bytes of longer characters are all 0x80 or more.
void RtlSwapParens(char* s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    if (s[i] == '(') s[i] = ')';
    else if (s[i] == ')') s[i] = '(';
  }
}

// A plain line in place.
void RtlReorderPlain(char* s, int32_t length) {
  static RtlChar cs[kTextMaxBytes];
  static char scratch[kTextMaxBytes];
  int32_t n = RtlSplit(s, length, cs, kTextMaxBytes, false);
  bool anyRtl = false;
  for (int32_t i = 0; i < n; ++i) anyRtl |= cs[i].dir == kRtlRtl;
  // A line without right-to-left characters is left as it is, brackets included.
  if (!anyRtl) return;
  RtlResolveSpaces(cs, n);
  // Reordering keeps the number of bytes, so the line's own length is room enough and the result
  // can be copied back over it.
  RtlWriter w{scratch, length, 0, false};
  int32_t end = n;
  // Takes the runs from last to first, reversing the characters of right-to-left ones. "ab XYZ",
  // with XYZ right-to-left, has the runs "ab" and " XYZ" and becomes "ZYX ab".
  while (end > 0) {
    int32_t start = end - 1;
    while (start > 0 && cs[start - 1].dir == cs[end - 1].dir) --start;
    int32_t first = start;
    // A run opening with "( " carries that pair to its end.
    bool rotate = end - start >= 2 && cs[start].packed == '(' && cs[start + 1].packed == ' ';
    if (rotate) first = start + 2;
    if (cs[start].dir == kRtlRtl) {
      if (rotate) {
        w.Put(s + cs[start + 1].offset, 1);
        w.Put(s + cs[start].offset, 1);
      }
      for (int32_t i = end - 1; i >= first; --i) w.Put(s + cs[i].offset, cs[i].length);
    } else {
      for (int32_t i = first; i < end; ++i) w.Put(s + cs[i].offset, cs[i].length);
      // Both are single bytes standing side by side, hence one write of two. "( abc" is written as
      // "abc( " and ends as "abc) " after the brackets are swapped.
      if (rotate) w.Put(s + cs[start].offset, 2);
    }
    end = start;
  }
  RtlSwapParens(scratch, w.used);
  memcpy(s, scratch, static_cast<size_t>(w.used));
}

}  // namespace

// Puts the lines of the last layout into drawing order, so it must follow tvText_BreakLines. Plain
// lines are changed in place. Lines with tags grow, as tags are repeated, so they are written to
// ts->reorder and the lines are pointed there. The measured widths stay as they were.
void tvText_ReorderRtl(TextSystem* ts, const TextElement* e) {
  bool markup = ts->shapingSwitch != 0.0f && !e->markupAsText && strchr(ts->text, '[') != nullptr;
  if (!markup) {
    for (int32_t l = 0; l < ts->lineCount; ++l) {
      TextLine& line = ts->lines[l];
      // Lines point into the text system's own copy of the text.
      RtlReorderPlain(const_cast<char*>(line.start), line.length);
    }
    return;
  }
  static RtlChar cs[kTextRtlLineMax];
  char line[kTextRtlLineMax * 4 + 16];
  RtlWriter w{ts->reorder, kTextReorderBytes, 0, false};
  for (int32_t l = 0; l < ts->lineCount; ++l) {
    TextLine& tl = ts->lines[l];
    // Each line opens with the element's own colour as a tag of 11 characters. It counts as the
    // first tag of the line, so runs moved to the front get this colour before any later colour
    // tag applies.
    int32_t head = snprintf(line, sizeof line, "[#%08x]", e->colour);
    int32_t take = tl.length;
    if (head + take > kTextRtlLineMax) {
      take = static_cast<int32_t>(tvUtf8_WholePrefix(tl.start, static_cast<size_t>(kTextRtlLineMax - head)));
      tvLog_Printf("Right-to-left line cut at %d characters\r\n", kTextRtlLineMax);
    }
    memcpy(line + head, tl.start, static_cast<size_t>(take));
    int32_t len = head + take;
    int32_t n = RtlSplit(line, len, cs, kTextRtlLineMax, true);
    RtlResolveSpaces(cs, n);
    int32_t lineStart = w.used;
    int32_t end = n;
    while (end > 0) {
      int32_t start = end - 1;
      while (start > 0 && cs[start - 1].dir == cs[end - 1].dir) --start;
      // A run is written before text that used to precede it, so the tags ahead of it are written
      // again first to give it the state it had.
      auto tagsBefore = [&](int32_t upto) {
        for (int32_t i = 0; i < upto; ++i)
          if (cs[i].tag) w.Put(line + cs[i].offset, cs[i].length);
      };
      tagsBefore(start);
      if (cs[start].dir == kRtlLtr) {
        for (int32_t i = start; i < end; ++i) w.Put(line + cs[i].offset, cs[i].length);
      } else {
        // Pieces cut at the run's tags, last piece first, each tag then its characters
        // reversed; the piece before the first tag takes the tags before the run again.
        int32_t pieceEnd = end;
        // With X and Y right-to-left, the run "[a]X[b]Y" is written as "[b]Y[a]X": each piece
        // keeps its own tag in front while the pieces and their characters are reversed.
        for (int32_t i = end - 1; i >= start; --i) {
          if (!cs[i].tag && i != start) continue;
          if (cs[i].tag) w.Put(line + cs[i].offset, cs[i].length);
          else if (pieceEnd < end) tagsBefore(start);
          int32_t from = cs[i].tag ? i + 1 : i;
          for (int32_t k = pieceEnd - 1; k >= from; --k) w.Put(line + cs[k].offset, cs[k].length);
          pieceEnd = i;
        }
      }
      end = start;
    }
    // A line that did not fit is dropped whole together with those after it, and used goes back to
    // where it began, so no half-written line is drawn.
    if (w.full) {
      tvLog_Printf("Right-to-left text too long, %d lines kept\r\n", l);
      ts->lineCount = l;
      w.used = lineStart;
      break;
    }
    tl.start = ts->reorder + lineStart;
    tl.length = w.used - lineStart;
  }
  ts->reorderUsed = w.used;
}
