#pragma once
#include <cstdint>
#include <string>

#include "engine/str.h"

// Shot, profile, identity and gift-code replies (896-914). Each poller's state block lies
// in the handler region word for word as the screens read it; list pointers are 32-bit
// tracked-block handles.

// ---- Object ids ----
constexpr int32_t kShotsPollerId = 896, kShotDetailPollerId = 897, kShotDetailParserId = 898;
constexpr int32_t kProfilePollerId = 901, kCompactShotsPollerId = 902, kIdentityPollerId = 903;
constexpr int32_t kPlayerIdPollerId = 906, kNewGuidPollerId = 907, kGiftCodePollerId = 911;
constexpr int32_t kRenamePollerId = 914;
// The QR gift screen: words 10 (the gifted ball id) and 11 (the amount received).
constexpr int32_t kQrGiftScreenId = 1989, kQrGiftBallWord = 10, kQrGiftAmountWord = 11;
// The gift-code pop-ups: an old or expired code, an unknown code, a handshake wait, others.
constexpr int32_t kPopupGiftClaimed = 1984, kPopupGiftUnknown = 1985, kPopupGiftWait = 1986,
                  kPopupGiftError = 1987;
constexpr int32_t kProfilePopupId = 1757, kOwnProfilePopupId = 1741, kProfileContextWord = 11;
// The share screen and its re-enter request, raised when a shot update finishes.
constexpr int32_t kShareScreenId = 2248, kShareReenterWord = 16;

// ---- State blocks ----
struct ShotsPollState {  // 896
  int32_t callId, failed;
  int32_t newFavourites;  // favourites newer than the client data's "rFavsV"
  int32_t refreshFlags;   // 1, 2: the replay screens; 4: the event hub
};
static_assert(sizeof(ShotsPollState) == 4 * 4);

constexpr int32_t kShotUpdateCalls = 128;
struct ShotDetailState {  // 897
  int32_t ids[kShotUpdateCalls];  // pending Shot/Update calls
  int32_t updateFailed, replayWanted;
  int32_t replayFile;  // shot row + 1 whose replay file is fetched or kept, 0 none
  int32_t pendingCount;
  int32_t refreshFlags;  // 1, 2: the replay screens
};
static_assert(sizeof(ShotDetailState) == (kShotUpdateCalls + 5) * 4);

struct ShotDetailParseState {  // 898
  int32_t playFlag;
};

#pragma pack(push, 4)
struct ViewedProfile {  // 901
  int32_t callId, failed;
  DynString facebookId, name;
  int32_t rank, trophies;
  DynString stats;  // the member "Stats" as text
  int64_t gems, coins;
  int32_t badges;  // handle of the UserBadge list
  int32_t badgeCount, divisionId;
  DynString clanId, clanName;
  int32_t spare;
  int32_t bg, fg, fgc, bgc, st;  // -1 each without "ClanIcon"
  int32_t maxAchievedDivisionId, bannedFromClan, aibFlag;
  int32_t refreshFlags;  // the four profile screens, one bit each
};
#pragma pack(pop)
static_assert(sizeof(ViewedProfile) == 31 * 4);

struct CompactShots {  // 902
  int32_t callId, failed;
  int32_t rows;  // handle of rows in the ShotRow layout
  int32_t rowCount;
};
static_assert(sizeof(CompactShots) == 4 * 4);

struct IdentityPollState {  // 903
  int32_t callId, failed;
  int32_t oauthFailure;  // the failure named "(OAuthException - #"
  int32_t isNew;
};
static_assert(sizeof(IdentityPollState) == 4 * 4);

struct TextCallState {  // 906 and 907: act while callId is not 0
  int32_t state;         // 0 answered, 1 failed, 2 failed with 500
  int32_t callId;
  DynString text;        // "PlayerId" (906) or "Guid" (907)
};
static_assert(sizeof(TextCallState) == 4 * 4);

constexpr int32_t kGiftCodeCalls = 100;
constexpr int32_t kGiftCounters = 10;
constexpr int32_t kGiftKindReadQr = 2;  // User/SendReadQrCode; other kinds are offer-code requests
struct GiftCodeState {  // 911
  int32_t failed;
  int32_t ids[kGiftCodeCalls];
  int32_t kinds[kGiftCodeCalls];
  int32_t pendingCount;
  int32_t giftErrorShown, firstScanStored;
  DynString otherName;  // the other side of a QR handshake
  int32_t waitEnd;      // server time when the handshake wait is over
  int32_t giftBallIds[kGiftCounters];
  int32_t giftAmounts[kGiftCounters];
  int32_t countersInUse;  // 10 when unset
};
static_assert(sizeof(GiftCodeState) == (1 + 2 * kGiftCodeCalls + 3 + 2 + 1 + 2 * kGiftCounters + 1) * 4);

struct RenameState {  // 914
  int32_t callId;
  DynString text;  // "Response"; a list's fragments one a line
  int32_t accepted, rejected, failed;
};
static_assert(sizeof(RenameState) == 6 * 4);

// ---- Pollers ----
void PollShotsReply();
void PollShotDetailReplies();
// Reads a Shot/Update or replay-share reply into the shot rows. False when the text does
// not parse as a JSON object (nothing read).
bool ApplyShotDetail(const char* replyText, int32_t play);
void PollUserProfileReply();
void PollCompactShotsReply();
// Sends User/GetUserData (no data, reply wanted) for the compact-shots poller.
void SendCompactShotsRequest();
void PollIdentityReply();
void PollPlayerIdReply();
void PollNewGuidReply();
void PollGiftCodeReplies();
// Copies the quoted value that follows label (case-insensitive) in text into out (outBytes
// with the NUL, cut at a whole UTF-8 character); out unchanged when label or a quote is
// missing.
void ExtractQuotedValue(char* out, int32_t outBytes, const char* text, const char* label);
void PollRenameReply();

// ---- Senders and replay services the pollers work with ----
// Starts the replay file of shot row shotIndex from the replay storage (the settings
// "replay.host", "replay.bucket" and the environment's "replay.prefix_qa", "_dev",
// "_staging" or "_uat"): prefix + bucket + "/" + Id + ".json". The detail poller then waits
// for it. The match tier becomes the row's, and the course's pack is fetched when missing.
// A refused Id or address fetches nothing (log line). True when the fetch started.
bool FetchReplayShotFile(int32_t shotIndex);
// A shot Id may enter an address: 1-64 letters, digits, '-' or '_'.
constexpr size_t kReplayShotIdMax = 64;
bool ReplayShotIdAllowed(const char* id);
// The setting that holds the prefix of an environment name, null for none.
const char* ReplayPrefixKey(const char* environment);
// The replay file's address for an Id in an environment; "" (log line) when refused.
std::string ReplayShotFileUrl(const char* id, const char* environment);
// Sends Shot/Update with the row's id, the state and the user's description; false (log
// line, nothing sent) for a row outside the list or when 128 updates already wait.
bool SendShotStateUpdate(int32_t shotIndex, int32_t shotState);
// Opens the profile pop-up: the user's own, or another user's after User/GetProfile.
void OpenPlayerProfile(const char* userId, int32_t context);
// User/GetProfile of another user (the id escaped) for the profile poller, replacing a
// request still waiting there; the viewed profile's badges are counted out. Its call id
// (0 when the batch refused it), -1 when there is no profile block or the id does not fit.
int32_t RequestPlayerProfile(const char* userId);
// Sends User/SendReadQrCode (kind 2) or User/RequestCodeForOffer (other kinds) with the
// call data already written (keepData 1) or none, for the gift-code poller; its id, or 0
// (log line, nothing sent, the written data dropped) when 100 calls already wait.
int32_t SendGiftCodeCall(int32_t kind, int32_t keepData);

// The state blocks, null when the catalogue did not lay them out.
ShotsPollState* ShotsState();
ShotDetailState* ShotDetail();
ViewedProfile* ViewedProfileState();
CompactShots* CompactShotsState();
IdentityPollState* IdentityState();
GiftCodeState* GiftCodes();
RenameState* RenameStateBlock();
// The player-id (906) and new-guid (907) call records.
TextCallState* PlayerIdCall();
TextCallState* NewGuidCall();

struct ShotRow;
// Frees the texts of count shot rows (the user record's reset, the compact rows).
void FreeShotRowTexts(ShotRow* rows, int32_t count);
// Frees the texts the pollers' blocks hold (restart; the global reset then clears them).
void ResetShotPollers();

struct HandlerDecl;
const HandlerDecl* Shot_Decls(int32_t* count);
