/*
 * Divides atlas pages into rectangles kept in a fixed array of records, whose index is the handle
 * callers hold. A record's state names the linked list it is on: splitting a free rectangle takes
 * records from the spare list, and merging gives them back. After tvRectPack_Alloc the caller
 * marks the rectangle used with tvRectPack_SetRectState, which also keeps the area totals; later
 * it sets it free and may merge it with its neighbours. tvRectPack_PickVictim proposes a used
 * rectangle to give up.
 */
#include "render/rectpack.h"

#include "engine/frame.h"
#include "engine/log.h"
#include "engine/mem.h"
#include "render/dyntex.h"

#include <algorithm>

namespace {

bool PackValid(const RectPacker* p, int32_t i) { return p && i >= 0 && i < p->capacity; }

// Relies on r.state naming the list the record is on, so the state may change only after the
// unlink, in PackPushFront.
void PackUnlink(RectPacker* p, int32_t i) {
  PackRect& r = p->rects[i];
  const int32_t list = r.state;
  if (r.prev >= 0) p->rects[r.prev].next = r.next;
  else p->head[list] = r.next;
  if (r.next >= 0) p->rects[r.next].prev = r.prev;
  else p->tail[list] = r.prev;
  r.prev = r.next = -1;
}

void PackPushFront(RectPacker* p, int32_t i, uint8_t list) {
  PackRect& r = p->rects[i];
  r.state = list;
  r.prev = -1;
  r.next = p->head[list];
  if (r.next >= 0) p->rects[r.next].prev = static_cast<int16_t>(i);
  else p->tail[list] = static_cast<int16_t>(i);
  p->head[list] = static_cast<int16_t>(i);
}

void PackMove(RectPacker* p, int32_t i, uint8_t list) {
  PackUnlink(p, i);
  PackPushFront(p, i, list);
  if (list == kRectSpare) ++p->spareCount;
}

// The head of the spare list, moved onto the free list.
int32_t PackTakeSpare(RectPacker* p) {
  int32_t i = p->head[kRectSpare];
  if (i < 0) return -1;
  PackUnlink(p, i);
  PackPushFront(p, i, kRectFree);
  --p->spareCount;
  // Keeps the lowest spare count since the last reset, which shows how close the pool came to
  // running out.
  p->spareLow = std::min(p->spareLow, p->spareCount);
  return i;
}

int32_t PackW(const PackRect& r) { return r.x1 - r.x0; }
int32_t PackH(const PackRect& r) { return r.y1 - r.y0; }
int32_t PackArea(const PackRect& r) { return PackW(r) * PackH(r); }

void PackAddFree(RectPacker* p, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t page) {
  int32_t i = PackTakeSpare(p);
  if (i < 0) return;  // never: allocation keeps more than three spares
  PackRect& r = p->rects[i];
  r.x0 = static_cast<int16_t>(x0), r.y0 = static_cast<int16_t>(y0);
  r.x1 = static_cast<int16_t>(x1), r.y1 = static_cast<int16_t>(y1);
  r.page = page;
  r.stamp = 0;
}

}  // namespace

RectPacker* tvRectPack_Create(int32_t capacity, int32_t pages, int32_t firstPageId, int32_t pageWidth,
                              int32_t pageHeight) {
  // Indices are stored as int16_t and page numbers as uint8_t, which sets the upper limits. Each
  // page takes one record and tvRectPack_Alloc wants more than three spares, hence pages + 4: with
  // 4 pages, 8 records leave 4.
  if (capacity < 8 || capacity > 32767 || pages < 1 || pages > 255 || capacity < pages + 4 || pageWidth < 1 ||
      pageWidth > 32767 || pageHeight < 1 || pageHeight > 32767)
    return nullptr;
  auto* p = static_cast<RectPacker*>(tvMem_Alloc(tvMem_MainPool(), sizeof(RectPacker)));
  if (!p) return nullptr;
  p->capacity = capacity;
  p->pages = pages;
  p->rects = static_cast<PackRect*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(capacity) * sizeof(PackRect)));
  p->pageTable = static_cast<int32_t*>(tvMem_Alloc(tvMem_MainPool(), static_cast<uint32_t>(pages) * 12));
  if (!p->rects || !p->pageTable) {
    tvRectPack_Destroy(p);
    return nullptr;
  }
  for (int32_t k = 0; k < pages; ++k) {
    p->pageTable[k * 3] = firstPageId + k;
    p->pageTable[k * 3 + 1] = pageWidth;
    p->pageTable[k * 3 + 2] = pageHeight;
  }
  tvRectPack_Reset(p);
  return p;
}

void tvRectPack_Reset(RectPacker* p) {
  if (!p) return;
  for (int32_t l = 0; l < 3; ++l) p->head[l] = p->tail[l] = -1;
  p->spareCount = 0;
  // Pushed in reverse so that record 0 ends up at the head; the pages below then take records 0,
  // 1, 2 in order.
  for (int32_t i = p->capacity - 1; i >= 0; --i) {
    p->rects[i] = PackRect{0, 0, 0, 0, 0, kRectSpare, -1, -1, 0};
    PackPushFront(p, i, kRectSpare);
    ++p->spareCount;
  }
  p->spareLow = p->spareCount;
  p->protectedRect = kRectNoProtect;
  for (int32_t k = 0; k < p->pages; ++k)
    PackAddFree(p, 0, 0, p->pageTable[k * 3 + 1], p->pageTable[k * 3 + 2], static_cast<uint8_t>(k));
  p->totalArea = p->pages * p->pageTable[1] * p->pageTable[2];
  p->usedArea = 0;
  p->fill = 0;
}

void tvRectPack_Destroy(RectPacker* p) {
  if (!p) return;
  tvMem_Free(p->pageTable);
  tvMem_Free(p->rects);
  tvMem_Free(p);
}

// Mark the result used before the next call, or it can be handed out again. It is not stamped here
// either, so without tvRectPack_Touch it may soon be picked as a victim.
int32_t tvRectPack_Alloc(RectPacker* p, int32_t w, int32_t h) {
  if (!p || w <= 0 || h <= 0 || p->spareCount <= 3) return -1;
  int32_t best = -1, bestScore = 0;
  for (int32_t i = p->head[kRectFree]; i >= 0; i = p->rects[i].next) {
    const PackRect& r = p->rects[i];
    if (PackW(r) < w || PackH(r) < h) continue;
    const int32_t dw = PackW(r) - w, dh = PackH(r) - h;
    // The larger leftover weighs a hundredfold: for a 30x20 request, a 64x20 hole scores 3400 and
    // a 40x30 hole 1010, so the second wins.
    const int32_t score = std::min(dw, dh) + 100 * std::max(dw, dh);
    if (best < 0 || score < bestScore) best = i, bestScore = score;
    if (score == 0) break;
  }
  if (best < 0) return -1;
  PackRect& r = p->rects[best];
  const int32_t x0 = r.x0, y0 = r.y0, x1 = r.x1, y1 = r.y1;
  const int32_t dw = x1 - x0 - w, dh = y1 - y0 - h;
  r.x1 = static_cast<int16_t>(x0 + w);
  r.y1 = static_cast<int16_t>(y0 + h);
  // Cuts so that the strip on the side with more left over stays whole. Taking 30x40 from 100x50
  // leaves 70 and 10, so the right strip is (30,0)-(100,50) and the bottom one only
  // (0,40)-(30,50).
  if (dw < dh) {
    if (dw > 0) PackAddFree(p, x0 + w, y0, x1, y0 + h, r.page);
    if (dh > 0) PackAddFree(p, x0, y0 + h, x1, y1, r.page);
  } else {
    if (dh > 0) PackAddFree(p, x0, y0 + h, x0 + w, y1, r.page);
    if (dw > 0) PackAddFree(p, x0 + w, y0, x1, y1, r.page);
  }
  return best;
}

void tvRectPack_SetRectState(RectPacker* p, int32_t i, int32_t state) {
  if (!PackValid(p, i) || (state != kRectFree && state != kRectUsed)) return;
  PackRect& r = p->rects[i];
  if (r.state == state || r.state == kRectSpare) return;
  // Uses the present size, so a used rectangle must not be resized before it is freed, or usedArea
  // drifts.
  p->usedArea += state == kRectUsed ? PackArea(r) : -PackArea(r);
  p->fill = p->totalArea > 0 ? static_cast<float>(p->usedArea) / static_cast<float>(p->totalArea) : 0.0f;
  PackMove(p, i, static_cast<uint8_t>(state));
}

// Grows a over free neighbours on its page that share a whole edge; a keeps its index and the
// swallowed records become spare. From (0,0)-(32,16) and a neighbour (32,0)-(48,16), a becomes
// (0,0)-(48,16). Meant for free rectangles: growing a used one would leave usedArea behind.
void tvRectPack_MergeFree(int32_t a, RectPacker* p) {
  if (!PackValid(p, a) || a == p->protectedRect) return;
  PackRect& A = p->rects[a];
  for (int32_t b = p->head[kRectFree]; b >= 0;) {
    PackRect& B = p->rects[b];
    const int32_t next = B.next;
    bool merged = false;
    if (b != a && B.page == A.page) {
      if (B.y0 == A.y0 && B.y1 == A.y1) {
        if (B.x0 == A.x1) A.x1 = B.x1, merged = true;
        else if (B.x1 == A.x0) A.x0 = B.x0, merged = true;
      } else if (B.x0 == A.x0 && B.x1 == A.x1) {
        if (B.y0 == A.y1) A.y1 = B.y1, merged = true;
        else if (B.y1 == A.y0) A.y0 = B.y0, merged = true;
      }
    }
    if (merged) {
      PackMove(p, b, kRectSpare);
      b = p->head[kRectFree];  // the grown rectangle may now touch earlier ones
    } else {
      b = next;
    }
  }
}

// Moves the cut between two free rectangles that form an L when that gives one of them a longer
// short side than either had. Total area and lists stay the same. Example: q (10,0)-(40,20) above
// r (0,20)-(40,30) has a best short side of 20; recut, q is (10,0)-(40,30) with 30 and r is
// (0,20)-(10,30).
void tvRectPack_Rebalance(RectPacker* p) {
  if (!p) return;
  auto sq = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1) { return std::min(x1 - x0, y1 - y0); };
  for (int32_t qi = p->head[kRectFree]; qi >= 0; qi = p->rects[qi].next) {
    for (int32_t ri = p->head[kRectFree]; ri >= 0; ri = p->rects[ri].next) {
      PackRect& q = p->rects[qi];
      PackRect& r = p->rects[ri];
      if (ri == qi || r.page != q.page) continue;
      const int32_t v = std::max(sq(q.x0, q.y0, q.x1, q.y1), sq(r.x0, r.y0, r.x1, r.y1));
      int32_t nq[4], nr[4];
      bool shape = true;
      // The first four cases have r directly below q with one side edge in common, the last four r
      // directly right of q with a common top or bottom. Mirrored positions need no case, because
      // the loops also visit each pair with the roles exchanged.
      if (r.y0 == q.y1 && r.x1 == q.x1 && r.x0 < q.x0) {
        nq[0] = q.x0, nq[1] = q.y0, nq[2] = q.x1, nq[3] = r.y1, nr[0] = r.x0, nr[1] = r.y0, nr[2] = q.x0, nr[3] = r.y1;
      } else if (r.y0 == q.y1 && r.x1 == q.x1 && q.x0 < r.x0) {
        nq[0] = q.x0, nq[1] = q.y0, nq[2] = r.x0, nq[3] = q.y1, nr[0] = r.x0, nr[1] = q.y0, nr[2] = r.x1, nr[3] = r.y1;
      } else if (r.y0 == q.y1 && r.x0 == q.x0 && r.x1 < q.x1) {
        nq[0] = r.x1, nq[1] = q.y0, nq[2] = q.x1, nq[3] = q.y1, nr[0] = r.x0, nr[1] = q.y0, nr[2] = r.x1, nr[3] = r.y1;
      } else if (r.y0 == q.y1 && r.x0 == q.x0 && q.x1 < r.x1) {
        nq[0] = q.x0, nq[1] = q.y0, nq[2] = q.x1, nq[3] = r.y1, nr[0] = q.x1, nr[1] = r.y0, nr[2] = r.x1, nr[3] = r.y1;
      } else if (r.x0 == q.x1 && r.y1 == q.y1 && r.y0 < q.y0) {
        nq[0] = q.x0, nq[1] = q.y0, nq[2] = r.x1, nq[3] = q.y1, nr[0] = r.x0, nr[1] = r.y0, nr[2] = r.x1, nr[3] = q.y0;
      } else if (r.x0 == q.x1 && r.y1 == q.y1 && q.y0 < r.y0) {
        nq[0] = q.x0, nq[1] = q.y0, nq[2] = q.x1, nq[3] = r.y0, nr[0] = q.x0, nr[1] = r.y0, nr[2] = r.x1, nr[3] = r.y1;
      } else if (r.x0 == q.x1 && r.y0 == q.y0 && r.y1 < q.y1) {
        nq[0] = q.x0, nq[1] = r.y1, nq[2] = q.x1, nq[3] = q.y1, nr[0] = q.x0, nr[1] = r.y0, nr[2] = r.x1, nr[3] = r.y1;
      } else if (r.x0 == q.x1 && r.y0 == q.y0 && q.y1 < r.y1) {
        nq[0] = q.x0, nq[1] = q.y0, nq[2] = r.x1, nq[3] = q.y1, nr[0] = r.x0, nr[1] = q.y1, nr[2] = r.x1, nr[3] = r.y1;
      } else {
        shape = false;
      }
      if (!shape || std::max(sq(nq[0], nq[1], nq[2], nq[3]), sq(nr[0], nr[1], nr[2], nr[3])) <= v) continue;
      q.x0 = static_cast<int16_t>(nq[0]), q.y0 = static_cast<int16_t>(nq[1]);
      q.x1 = static_cast<int16_t>(nq[2]), q.y1 = static_cast<int16_t>(nq[3]);
      r.x0 = static_cast<int16_t>(nr[0]), r.y0 = static_cast<int16_t>(nr[1]);
      r.x1 = static_cast<int16_t>(nr[2]), r.y1 = static_cast<int16_t>(nr[3]);
    }
  }
}

bool tvRectPack_CanGrowPage(const RectPacker* p, int32_t page, int32_t height) {
  return p && page >= 0 && page < p->pages && height <= 32767 && height > p->pageTable[page * 3 + 2] &&
         p->spareCount > 3;
}

bool tvRectPack_GrowPage(RectPacker* p, int32_t page, int32_t height) {
  if (!tvRectPack_CanGrowPage(p, page, height)) return false;
  const int32_t w = p->pageTable[page * 3 + 1], h = p->pageTable[page * 3 + 2];
  PackAddFree(p, 0, h, w, height, static_cast<uint8_t>(page));
  p->pageTable[page * 3 + 2] = height;
  p->totalArea += w * (height - h);
  p->fill = p->totalArea > 0 ? static_cast<float>(p->usedArea) / static_cast<float>(p->totalArea) : 0.0f;
  // PackAddFree put the new strip at the front of the free list, so the head is that strip. It
  // joins a free rectangle that spans the full width down to the old bottom edge.
  tvRectPack_MergeFree(p->head[kRectFree], p);
  return true;
}

int32_t tvRectPack_PickVictim(RectPacker* p) {
  if (!p) return -1;
  // Not used in this frame or the one before.
  const int64_t limit = static_cast<int64_t>(tvFrame.renderFrame) - 1;
  int32_t best = -1;
  for (int32_t i = p->head[kRectUsed]; i >= 0; i = p->rects[i].next) {
    const PackRect& r = p->rects[i];
    // In frame 100 the limit is 99, so stamps 99 and 100 are spared and 98 can go. In frame 0 the
    // signed limit is -1 and nothing with a stamp of 0 or more qualifies.
    if (i == p->protectedRect || r.stamp >= limit) continue;
    if (best < 0 || r.stamp < p->rects[best].stamp) best = i;
  }
  return best;
}

void tvRectPack_Touch(RectPacker* p, int32_t i) {
  if (PackValid(p, i)) p->rects[i].stamp = static_cast<int32_t>(tvFrame.renderFrame);
}

void tvRectPack_ClearRect(RectPacker* p, int32_t i) {
  if (!PackValid(p, i)) return;
  const PackRect& r = p->rects[i];
  if (r.page >= p->pages) return;
  tvDynTex_ClearRectTiled(p->pageTable[r.page * 3] & ~0x4000, r.x0, r.y0, r.x1, r.y1);
}
