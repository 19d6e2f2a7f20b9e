#pragma once
#include <cstdint>

// The paged view (controller 2456): its owner button is dragged across pages on the
// enabled axes and settles on whole pages. It moves no object: the displayed offsets and
// the page numbers are its outputs for the handlers that place the pages.

// Twenty words from word 3 of the controller's block; ints unless marked.
struct PagerState {
  int32_t enabledX, enabledY;    // P0, P1
  int32_t pageW, pageH;          // P2, P3
  int32_t targetX, targetY;      // P4, P5: kept within 0 .. count - 1
  int32_t countX, countY;        // P6, P7
  int32_t unused8;               // P8
  int32_t mode;                  // P9: 0 idle, 1 touched, 2 dragging, 3 settling
  int32_t floorX, floorY;        // P10, P11: whole part of the displayed fractional page
  float offsetX, offsetY;        // P12, P13: 0 shows page 0, page k lies at -k x page size
  float velocityX, velocityY;    // P14, P15: per engine step
  float displayedX, displayedY;  // P16, P17: the offset with rubber-band edges
  int32_t thresholdX, thresholdY;  // P18, P19: drag start; 0 means 12
};
static_assert(sizeof(PagerState) == 20 * 4);

enum PagerOpId : int32_t { kCtlPager = 2456, kOpPagerUpdate = 2457 };

void tvCtrl_Pager(int32_t id, const void* params);
// Works on the PagerState of CurrentController, the button ElementOwner and the event
// ElementEvent.
void tvPager_Update();
