// Tournament entries and event data replies.
#include "net/backend/tournaments.h"

#include "engine/handler.h"

// The tournament entries of the user data; every user-data read calls this.
void ApplyUserTournamentData(int32_t) {}
void PollTournamentEntryReply() {}
void RequestOtherUserData(const char*) {}
void PollTournamentsReply() {}
void PollGoldenShotWindReply() {}

const HandlerDecl* Tournament_Decls(int32_t* count) {
  *count = 0;
  return nullptr;
}
