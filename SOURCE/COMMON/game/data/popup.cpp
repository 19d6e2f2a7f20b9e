#include "game/data/popup.h"

PendingPopupRequest tvPendingPopup;

void tvPopup_Request(int32_t stateId, int32_t argument) { tvPendingPopup = {stateId, argument}; }

void OpenTourMessagePopup(int32_t tour) { tvPopup_Request(kTourMessagePopupId, tour); }
