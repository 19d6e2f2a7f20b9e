#include "backendpeer.h"
#include "replies.h"

namespace backendpeer {

void LeaderboardAnswers(Peer&) {}

}  // namespace backendpeer
