#include "backendpeer.h"
#include "replies.h"

namespace backendpeer {

void ShotAnswers(Peer&) {}

}  // namespace backendpeer
