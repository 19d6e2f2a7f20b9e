#include "engine/frame.h"

FrameState tvFrame;

void tvFrame_RequestRedraw() {
  if (tvFrame.drawing == 0) tvFrame.redrawRequested = 1;
}
