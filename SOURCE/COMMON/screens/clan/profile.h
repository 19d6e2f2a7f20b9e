#pragma once
#include <cstdint>
#include <span>

#include "game/data/clansummary.h"

// The clan profile pop-up (2021): one clan's look, members and medals, and whether the
// player may join it, ask to join it, or is shown why not.
namespace clanprofile {

// Words of 2021's block (the openers write the own-clan flag and the trigger type code).
enum ProfileWord : int32_t {
  kRefreshWord = 10,
  kClanIdWord = 11,  // DynString
  kDivisionWord = 13,
  kMinimumLevelWord = 14,
  kOwnClanWord = 15,
  kJoinTypeWord = 16,
  kPlaceIdWord = 17,
  kPlaceKindWord = 18,
  kMemberCountWord = 19,
  kJoinReasonWord = 20,
  kTriggerWord = 21,
  kRequestReasonWord = 22,
  kJoinProgressWord = 23,
  kNameWord = 24,     // DynString
  kInviteeWord = 26,  // DynString
  kMemberOpenedWord = 28,
  kLookWord = 29,  // bg, fg, fgc, bgc, style
  kButtonShownWord = 34,
  kProfileWords = 40,
};

// Objects the rules and tests address.
constexpr int32_t kPopupRoot = 28762, kPanelBody = 28763, kInviteeButton = 28775, kJoinTypeText = 28837,
                  kMemberCountText = 28841, kJoinButton = 28842, kJoinLabel = 28850, kLeaveRow = 28851,
                  kLeaveButton = 28852;

// What the join rules look at.
struct JoinFacts {
  int32_t joinType = 0;        // 1 open, 2 on request, 3 closed
  bool ownClan = false;
  bool banned = false;         // the profile reply's banned-from-clan flag
  bool inClan = false;         // the player belongs to a clan
  int32_t userDivision = 1;    // the player's current division
  int32_t highestDivision = 0; // the player's highest achieved division
  int32_t minimumDivision = 0; // the clan's minimum required level
  int32_t memberCount = 0;
  int32_t maxMembers = 0, maxOpenRequests = 0, requestsAllowed = 0, joinDivision = 0;  // Settings 49, 50, 55, 59
  bool kind7 = false, kind8 = false, kind9 = false, kind10 = false, kind13 = false;  // live messages about the clan
  int32_t ownRequests = 0;   // the player's live kind-8 messages
  bool matchRunning = false; // state 2133
  bool areaActive = false;   // the clan area root 1634
  bool enter = false;        // the enter pass's variant of the rules
  bool inboxPending = false;
};
struct JoinDecision {
  int32_t joinReason = 0, requestReason = 0;
  bool shown = false, disabled = true;
  int32_t typeText = 0, labelText = 0;  // 28837, 28850 (0: unchanged)
  float touchWidth = 0, buttonX = 0;    // 0: unchanged
};
JoinDecision DecideJoin(const JoinFacts& facts);
// The box that explains a reason (0 none).
int32_t ReasonBox(int32_t reason);

// Members by points descending, ties by role ascending (a stable order); positions follow.
// count entries at most; the indexes into rows written to order, their count returned.
int32_t OrderMembers(std::span<const ClanMemberRow> rows, int32_t* order, int32_t count);
// Medals by their ClanMedals row's priority descending, then its division's order
// descending, then rank ascending; the same contract.
int32_t OrderMedals(std::span<const ClanBadgeRow> medals, int32_t* order, int32_t count);

constexpr int32_t kMaxMembers = 100, kMaxMedals = 64;
}  // namespace clanprofile
