#pragma once
#include <cstdint>

// Tournament entries and event data: the user data's tournament reader (878) and the
// pollers of the tournament entry (904), another user's tournaments (908, 909) and the
// golden-shot wind (910).

void ApplyUserTournamentData(int32_t node);
void PollTournamentEntryReply();
void RequestOtherUserData(const char* userId);
void PollTournamentsReply();
void PollGoldenShotWindReply();

struct HandlerDecl;
const HandlerDecl* Tournament_Decls(int32_t* count);
