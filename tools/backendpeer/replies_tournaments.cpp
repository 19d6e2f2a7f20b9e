#include "backendpeer.h"
#include "replies.h"

namespace backendpeer {

void TournamentAnswers(Peer&) {}

}  // namespace backendpeer
