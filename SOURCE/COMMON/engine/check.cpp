/*
 * Forwards a failed check's code, as a plain integer, to the handler runtime.
 */
#include "engine/check.h"

#include "engine/handler.h"

void tvCheck_Raise(RuntimeError code) { tvHandler_RaiseError(static_cast<int32_t>(code), 0, 0); }
