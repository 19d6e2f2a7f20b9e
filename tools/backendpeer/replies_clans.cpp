#include "backendpeer.h"
#include "replies.h"

namespace backendpeer {

void ClanAnswers(Peer&) {}

}  // namespace backendpeer
