#pragma once
#include <cstdint>

#include "game/data/user.h"

// Tournament entries and event data: the user data's tournament reader (878) and the
// pollers of the tournament entry (904), another user's tournaments (908, 909) and the
// golden-shot wind (910).

constexpr int32_t kTournamentEntryPollerId = 904, kOtherTournamentsPollerId = 908;
constexpr int32_t kGoldenWindPollerId = 910;

// State of 904. The sender of User/EnterTournament stores the call id in word 0 and the
// tournament kind it enters (0..4) in word 2; the poller hands both to the tournament
// leaderboard poller, which reads the board the same reply carries.
struct TournamentEntryPollState {
  int32_t callId, failed, kind;
};
static_assert(sizeof(TournamentEntryPollState) == 3 * 4);
// State of 908: the latest tournament of another user, only its stages filled.
struct OtherTournamentsPollState {
  int32_t callId, failed;
  TournamentEntry entry;
};
static_assert(sizeof(OtherTournamentsPollState) == 8 + 21064);
// State of 910 (the pump stores the call id of its golden-shot request's wind call).
struct GoldenWindPollState {
  int32_t callId, failed;
};
static_assert(sizeof(GoldenWindPollState) == 2 * 4);

// The message kind of the matchmaking message pop-up (1 the error text, 2 the stage timed
// out, 3 no connection).
constexpr int32_t kMatchMessagePopupId = 1794, kMatchMessageKindWord = 10;

// Reads the tournament members of a user data node of document slot 0.
void ApplyUserTournamentData(int32_t node);
void PollTournamentEntryReply();
void RequestOtherUserData(const char* userId);
void PollTournamentsReply();
void PollGoldenShotWindReply();

struct HandlerDecl;
const HandlerDecl* Tournament_Decls(int32_t* count);

// Starts the friend match waiting on a tour (friend index, number, tour index, text id);
// 0 when it cannot start. Nothing starts one yet: it logs and returns 0.
int32_t StartFriendMatchOnTour(int32_t friendIndex, int32_t number, int32_t tour, int32_t text);
