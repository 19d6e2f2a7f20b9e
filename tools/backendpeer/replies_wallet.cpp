#include "backendpeer.h"
#include "replies.h"

namespace backendpeer {

void WalletAnswers(Peer&) {}

}  // namespace backendpeer
