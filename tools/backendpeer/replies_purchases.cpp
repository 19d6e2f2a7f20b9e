#include "backendpeer.h"
#include "replies.h"

namespace backendpeer {

void PurchaseAnswers(Peer&) {}

}  // namespace backendpeer
