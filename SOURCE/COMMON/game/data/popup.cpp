#include "game/data/popup.h"

#include "game/data/stateblock.h"

PendingPopupRequest tvPendingPopup;

void tvPopup_Request(int32_t stateId, int32_t argument) { tvPendingPopup = {stateId, argument}; }

// The tour message reads its tour from word 10 and opens through the pop-up layer.
void OpenTourMessagePopup(int32_t tour) {
  tvPopup_Request(kTourMessagePopupId, tour);
  stateblock::SetWord(kTourMessagePopupId, kTourMessageTourWord, tour);
  stateblock::RequestPopup(kTourMessagePopupId);
}
