/*
 * Judges frames from their pixels and composes a labelled contact sheet from several of them. Each
 * probe scans an image for runs of a wanted colour, measures the geometry it finds and hands a
 * verdict and a detail text to Result, which makes the printed line. ComposeSheet halves the
 * frames, measures the labels with a Writer, sizes the canvas from both and only then draws.
 * Pixels are RGBA bytes addressed as (y * width + x) * 4, with the index widened to size_t before
 * multiplying. Writer must be opened successfully before it measures or draws.
 */
#include "runsheet/runsheet.h"

#include "HOST/image.h"
#include "fontfix/fontfix.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace runsheet {

namespace {

int Channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xFF); }

// The tolerance is exclusive and applies to each channel alone: with 12, a channel may be off by
// 11 but not by 12, however well the other two match.
bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {16, 8, 0})
    if (std::abs(Channel(a, shift) - Channel(b, shift)) >= tolerance) return false;
  return true;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  // vsnprintf cuts the text at 511 characters, so a long detail is shortened rather than
  // overrunning the buffer.
  char buf[512];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  return buf;
}

ProbeResult Result(bool ok, const std::string& name, const std::string& detail) {
  return {ok, name + " probe: " + detail + (ok ? " ok" : " FAILED")};
}

// Runs along row y of pixels that `match`, at least `least` long: (first, last) pairs.
template <typename Match>
std::vector<std::pair<int, int>> RowRuns(const Image& img, int y, int least, Match match) {
  std::vector<std::pair<int, int>> runs;
  // The loop head has no increment: either a non-matching pixel steps x, or the inner loop leaves
  // x just past the run. A run that reaches the right edge is closed by the width test.
  for (int x = 0; x < img.width;) {
    if (!match(img.Rgb(x, y))) {
      ++x;
      continue;
    }
    const int start = x;
    while (x < img.width && match(img.Rgb(x, y))) ++x;
    // Both ends of a pair are inclusive, so a run's width is second - first + 1.
    if (x - start >= least) runs.emplace_back(start, x - 1);
  }
  return runs;
}

Image HalfSize(const Image& src) {
  // Halving rounds down, so a 5-pixel width gives 2 and the last column is dropped; the floor of 1
  // keeps a one-pixel side from vanishing. Blank has already set alpha to 255, which is why only
  // three channels are averaged.
  Image out = Blank(std::max(1, src.width / 2), std::max(1, src.height / 2), 0);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      for (int c = 0; c < 3; ++c) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            // The clamp matters when a side is one pixel long: the second sample would lie outside
            // the source, so the only row or column is read twice.
            const int sx = std::min(src.width - 1, x * 2 + dx), sy = std::min(src.height - 1, y * 2 + dy);
            sum += src.rgba[(static_cast<size_t>(sy) * src.width + sx) * 4 + c];
          }
        // Adding 2 rounds the mean to nearest: 10, 11, 11, 11 sum to 43, and 45 / 4 gives 11 where
        // plain division would give 10.
        out.rgba[(static_cast<size_t>(y) * out.width + x) * 4 + c] = static_cast<uint8_t>((sum + 2) / 4);
      }
  return out;
}

void Blit(Image* dst, const Image& src, int x0, int y0) {
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) {
      const int dx = x0 + x, dy = y0 + y;
      // Pixels that fall outside the destination are skipped one by one, so a partly overlapping
      // source, even at a negative offset, is clipped.
      if (dx < 0 || dy < 0 || dx >= dst->width || dy >= dst->height) continue;
      std::copy_n(&src.rgba[(static_cast<size_t>(y) * src.width + x) * 4], 4,
                  &dst->rgba[(static_cast<size_t>(dy) * dst->width + dx) * 4]);
    }
}

// Labels in DejaVu Sans at `px` pixels, baseline at y, clipped to the image.
class Writer {
 public:
  // The face goes first because FT_Done_FreeType also destroys the library's faces, after which
  // face_ would dangle. The null checks cover a Writer whose Open stopped early.
  ~Writer() {
    if (face_) FT_Done_Face(face_);
    if (lib_) FT_Done_FreeType(lib_);
  }
  bool Open(std::string* error) {
    const std::string path = fontfix::SystemFontPath("DejaVuSans.ttf");
    if (path.empty()) return *error = "DejaVuSans.ttf is not installed (fonts-dejavu-core)", false;
    // The short circuit keeps FT_New_Face from running on a library that failed to initialise;
    // both failures give the same message.
    if (FT_Init_FreeType(&lib_) != 0 || FT_New_Face(lib_, path.c_str(), 0, &face_) != 0)
      return *error = "cannot read " + path, false;
    return true;
  }
  // Sums the same whole-pixel advances that Draw steps by, so the layout can reserve the room a
  // label will take. It leaves the face set to px, which is harmless as Draw sets its own size.
  int Width(int px, const std::string& text) {
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(px));
    int w = 0;
    // Iterating as unsigned char keeps bytes above 0x7F from turning negative. A multi-byte UTF-8
    // character counts as one question mark for each byte.
    for (unsigned char ch : text)
      if (FT_Load_Char(face_, ch >= 0x20 && ch < 0x7F ? ch : '?', FT_LOAD_DEFAULT) == 0)
        w += static_cast<int>(face_->glyph->advance.x >> 6);
    return w;
  }
  void Draw(Image* img, int x, int y, int px, uint32_t rgb, const std::string& text) {
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(px));
    for (unsigned char ch : text) {
      // Labels are our own ASCII; anything else shows as a question mark.
      const FT_ULong code = ch >= 0x20 && ch < 0x7F ? ch : '?';
      // A glyph that fails to load is skipped without moving x, and Width adds nothing for it
      // either, so the two stay in step.
      if (FT_Load_Char(face_, code, FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot g = face_->glyph;
      for (unsigned row = 0; row < g->bitmap.rows; ++row)
        for (unsigned col = 0; col < g->bitmap.width; ++col) {
          // Rows are stepped by pitch, not width, since FreeType may pad a bitmap row.
          const int cover = g->bitmap.buffer[row * g->bitmap.pitch + col];
          // bitmap_top is the distance from the baseline up to the bitmap's first row, hence the
          // subtraction from y, which grows downwards.
          const int dx = x + g->bitmap_left + static_cast<int>(col), dy = y - g->bitmap_top + static_cast<int>(row);
          if (cover == 0 || dx < 0 || dy < 0 || dx >= img->width || dy >= img->height) continue;
          uint8_t* p = &img->rgba[(static_cast<size_t>(dy) * img->width + dx) * 4];
          // Blends ink over the existing pixel by coverage, with 127 added to round: ink 240 over
          // 32 at coverage 128 gives 34911 / 255, so 136. Alpha is left as it was.
          for (int c = 0; c < 3; ++c)
            p[c] = static_cast<uint8_t>((Channel(rgb, 16 - 8 * c) * cover + p[c] * (255 - cover) + 127) / 255);
        }
      x += static_cast<int>(g->advance.x >> 6);
    }
  }

 private:
  FT_Library lib_ = nullptr;
  FT_Face face_ = nullptr;
};

}  // namespace

// resize leaves the pixels zeroed, alpha included; FillRect then writes both the colour and the
// opaque alpha.
Image Blank(int width, int height, uint32_t rgb) {
  Image img;
  img.width = width;
  img.height = height;
  img.rgba.resize(static_cast<size_t>(width) * height * 4);
  FillRect(&img, 0, 0, width, height, rgb);
  return img;
}

void FillRect(Image* img, int x, int y, int w, int h, uint32_t rgb) {
  // The bounds are clamped to the image, so a rectangle may start at a negative position or run
  // past an edge, and an empty one draws nothing.
  for (int yy = std::max(0, y); yy < std::min(img->height, y + h); ++yy)
    for (int xx = std::max(0, x); xx < std::min(img->width, x + w); ++xx) {
      uint8_t* p = &img->rgba[(static_cast<size_t>(yy) * img->width + xx) * 4];
      p[0] = static_cast<uint8_t>(rgb >> 16), p[1] = static_cast<uint8_t>(rgb >> 8), p[2] = static_cast<uint8_t>(rgb);
      p[3] = 255;
    }
}

// An image with an empty side counts as unreadable, so callers that go on after true have at least
// one pixel.
bool ReadPng(const std::string& path, Image* out) {
  return host::Image_ReadPng(path, &out->width, &out->height, &out->rgba) && out->width > 0 && out->height > 0;
}

bool WritePng(const std::string& path, const Image& img) {
  return host::Image_WriteOpaquePng(path, img.width, img.height, img.rgba.data(), false);
}

ProbeResult ProbeLoadingBar(const Image& img, double share) {
  // The start-up layer's fill and back colours (tools/guiwriter), closely: a course's grass
  // behind the bar is green too.
  auto green = [](uint32_t p) { return Near(p, 0x2E9E44, 12); };
  auto grey = [](uint32_t p) { return Near(p, 0xE8E8E8, 10); };
  // A bar is longer than a fiftieth of the frame on either side of the fill's end.
  const int least = std::max(4, img.width / 50);
  // Rows are searched from the top and the first row with long enough runs decides the verdict,
  // pass or fail; later rows are not tried.
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x + 1 < img.width; ++x) {
      if (!green(img.Rgb(x, y)) || !grey(img.Rgb(x + 1, y))) continue;
      // Starting from the green-to-grey boundary, the bar is grown both ways until the colour
      // changes: left ends on the first fill pixel, right on the last grey one.
      int left = x, right = x + 1;
      while (left > 0 && green(img.Rgb(left - 1, y))) --left;
      while (right + 1 < img.width && grey(img.Rgb(right + 1, y))) ++right;
      if (x - left < least || right - x < least) continue;
      // Both ends are inclusive, hence the added ones: a fill of 100..649 in a bar of 100..1099 is
      // 550 / 1000, so 0.55.
      const double got = static_cast<double>(x + 1 - left) / (right + 1 - left);
      return Result(std::fabs(got - share) < 0.02, "loading bar",
                    Format("row %d, fill %d..%d of %d..%d, %.0f%% (wanted %.0f%%)", y, left, x, left, right, got * 100,
                           share * 100));
    }
  return Result(false, "loading bar", "no loading bar fill found");
}

ProbeResult ProbeUndrawnBands(const Image& img) {
  auto clear = [&](int x, int y) { return img.Rgb(x, y) == 0; };
  // Along an edge line: whether it is clear all along, and its longest clear run.
  struct Line {
    bool full;
    int run;
  };
  // Measures a row or a column through one body: `at` fixes the line and i walks along it. A
  // negative `to` means the whole line.
  auto line = [&](bool row, int at, int from = 0, int to = -1) {
    const int n = row ? img.width : img.height;
    if (to < 0) to = n;
    int run = 0, best = 0;
    for (int i = from; i < to; ++i) {
      run = clear(row ? i : at, row ? at : i) ? run + 1 : 0;
      best = std::max(best, run);
    }
    // `full` compares with the whole line's length, so it is meaningful only for calls without a
    // range; the ranged calls below read just `run`.
    return Line{best == n, best};
  };
  // The bottom count stops where the top one ended, and the right where the left ended, so an
  // all-black frame is charged once to the top and once to the left.
  int depth[4] = {0, 0, 0, 0};  // full clear lines from the top, bottom, left, right
  while (depth[0] < img.height && line(true, depth[0]).full) ++depth[0];
  while (depth[1] < img.height - depth[0] && line(true, img.height - 1 - depth[1]).full) ++depth[1];
  while (depth[2] < img.width && line(false, depth[2]).full) ++depth[2];
  while (depth[3] < img.width - depth[2] && line(false, img.width - 1 - depth[3]).full) ++depth[3];
  // A part of an edge left clear (a corner no layer reaches) is a band too, once it is a
  // twentieth of the edge: a dark picture rarely touches the edge in pure black that long.
  // Edge lines outside the full bands, so that a band is not counted again on its sides.
  const int x0 = depth[2], x1 = img.width - depth[3], y0 = depth[0], y1 = img.height - depth[1];
  const int runs[4] = {line(true, 0, x0, x1).run, line(true, img.height - 1, x0, x1).run,
                       line(false, 0, y0, y1).run, line(false, img.width - 1, y0, y1).run};
  static const char* const kEdges[4] = {"top", "bottom", "left", "right"};
  bool ok = true;
  std::string partial;
  for (int e = 0; e < 4; ++e) {
    const int length = e < 2 ? img.width : img.height;
    if (depth[e] > 0) ok = false;
    // Partial runs are judged only on edges without a full band. On a 1080-pixel edge 54 clear
    // pixels fail, since 54 * 20 reaches 1080, and 53 pass.
    if (depth[e] == 0 && runs[e] * 20 >= length) {
      ok = false;
      partial += Format(", %d of the %s edge's %d pixels clear", runs[e], kEdges[e], length);
    }
  }
  return Result(ok, "undrawn band",
                Format("%dx%d frame, clear black rows top %d bottom %d, columns left %d right %d%s", img.width,
                       img.height, depth[0], depth[1], depth[2], depth[3], partial.c_str()));
}

ProbeResult ProbeTabBar(const Image& img) {
  constexpr uint32_t kBar = 0x10283C;
  // One unbroken run of two fifths is enough, 432 pixels of 1080, so things drawn over the bar may
  // interrupt the rest of the row.
  const int least = img.width * 2 / 5;
  int first = -1, last = -1;
  for (int y = 0; y < img.height; ++y) {
    if (RowRuns(img, y, least, [](uint32_t p) { return Near(p, kBar, 8); }).empty()) continue;
    if (first < 0) first = y;
    last = y;
  }
  if (first < 0) return Result(false, "tab bar", "no band of the bar's colour across the frame");
  // The height spans the first to the last matching row, including rows between them that did not
  // match.
  const int tall = last - first + 1;
  // Its drawn height follows the canvas (thinner on a tall portrait canvas): twenty rows
  // tell a bar from a stray line of its colour.
  const bool ok = tall >= 20 && first * 2 >= img.height;
  return Result(ok, "tab bar", Format("rows %d..%d of %d", first, last, img.height));
}

ProbeResult ProbeWonBoxRow(const Image& img) {
  constexpr uint32_t kSlot = 0x2E5E86;
  auto slot = [](uint32_t p) { return Near(p, kSlot, 12); };
  const int least = std::max(4, img.width / 100);
  for (int y = 0; y < img.height; ++y) {
    const auto runs = RowRuns(img, y, least, slot);
    // Rows with another number of runs are passed over; the first row with exactly four settles
    // the result.
    if (runs.size() != 4) continue;
    // Four slots of one width, each about as tall as it is wide (measured near its left
    // edge: a slot's texts sit across its middle).
    int narrow = img.width, wide = 0;
    bool square = true;
    std::string slots;
    for (const auto& [a, b] : runs) {
      // The column probed lies a tenth of the width in: a slot at 100..299 is 200 wide and is
      // measured at x = 120.
      const int w = b - a + 1, mid = a + std::max(1, w / 10);
      narrow = std::min(narrow, w), wide = std::max(wide, w);
      int y1 = y;
      while (y1 + 1 < img.height && slot(img.Rgb(mid, y1 + 1))) ++y1;
      int y0 = y;
      while (y0 > 0 && slot(img.Rgb(mid, y0 - 1))) --y0;
      const int h = y1 - y0 + 1;
      // Height may differ from width by 15 % in integer arithmetic, so a slot 200 wide passes from
      // 170 to 230 tall.
      if (h * 100 < w * 85 || h * 100 > w * 115) square = false;
      slots += Format("%s%d..%d", slots.empty() ? "" : " ", a, b);
    }
    // The last end is inclusive, so 1 is added: slots from 100 to 979 centre on 540, the exact
    // middle of a 1080-pixel frame.
    const double centre = (runs.front().first + runs.back().second + 1) / 2.0;
    const bool same = wide * 100 <= narrow * 115;
    const bool centred = std::fabs(centre - img.width / 2.0) <= img.width * 0.05;
    return Result(same && square && centred, "won box",
                  Format("row %d, slots %s, centre %.0f of %d%s%s", y, slots.c_str(), centre, img.width,
                         same ? "" : ", slots of different widths", square ? "" : ", slots not square"));
  }
  return Result(false, "won box", "no row of four slots found");
}

bool ComposeSheet(const std::string& title, const std::vector<Stage>& stages, Image* out, std::string* error) {
  Writer writer;
  if (!writer.Open(error)) return false;
  constexpr int kMargin = 16, kTitle = 44, kLabel = 30;
  constexpr uint32_t kBackdrop = 0x202428, kInk = 0xF0F0F0, kBorder = 0x6A7078;
  std::vector<Image> halves;
  // Starting at 1 keeps the cell sizes positive when there are no stages; the sheet then has zero
  // rows and shows just the title.
  int cellW = 1, cellH = 1, labelW = 1;
  for (const Stage& s : stages) {
    halves.push_back(HalfSize(s.frame));
    cellW = std::max(cellW, halves.back().width);
    cellH = std::max(cellH, halves.back().height);
    labelW = std::max(labelW, writer.Width(18, s.label));
  }
  // Orientation is taken before labels widen the cell; otherwise a long label could make portrait
  // frames count as landscape and get two columns.
  const bool landscape = cellW > cellH;
  cellW = std::max(cellW, labelW);
  const int columns = std::max<int>(1, std::min<int>(static_cast<int>(stages.size()), landscape ? 2 : 4));
  // Rounds up so that a part-filled last row gets its space: 5 stages in 4 columns make (5 + 3) /
  // 4 = 2 rows.
  const int rows = (static_cast<int>(stages.size()) + columns - 1) / columns;
  // The second operand widens the sheet when the title is longer than the row of cells, so that it
  // is not clipped.
  const int width = std::max(kMargin + columns * (cellW + kMargin), 2 * kMargin + writer.Width(24, title));
  const int height = kMargin + kTitle + rows * (kLabel + cellH + kMargin);
  *out = Blank(width, height, kBackdrop);
  writer.Draw(out, kMargin, kMargin + 24, 24, kInk, title);
  for (size_t i = 0; i < stages.size(); ++i) {
    const int x = kMargin + static_cast<int>(i % columns) * (cellW + kMargin);
    const int y = kMargin + kTitle + static_cast<int>(i / columns) * (kLabel + cellH + kMargin);
    writer.Draw(out, x, y + 20, 18, kInk, stages[i].label);
    const Image& h = halves[i];
    // The border is a filled rectangle one pixel larger on each side; the frame must be blitted
    // after it, leaving just the rim visible.
    FillRect(out, x - 1, y + kLabel - 1, h.width + 2, h.height + 2, kBorder);
    Blit(out, h, x, y + kLabel);
  }
  return true;
}

}  // namespace runsheet
