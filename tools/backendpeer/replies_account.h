#pragma once
// The account services: recovery media (e-mail type 1, phone type 2, Facebook type 3),
// the codes sent to them, identities, profiles and device guids, from one store of players.
#include "backendpeer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace backendpeer {

constexpr int kMediumEmail = 1, kMediumPhone = 2, kMediumFacebook = 3;
// The server's message when a medium has had its codes for the day.
constexpr const char* kDailyLimitMessage = "Daily limit has been reached";
constexpr size_t kMediumMaxBytes = 254, kCodeMaxBytes = 64;

// Players, their media and the codes sent. Shared by the answers (under the peer's lock)
// and the test or fixture that reads it: it has its own lock.
class AccountStore {
 public:
  void AddPlayer(const std::string& id, const std::string& name);
  // A confirmed medium of a player: a Facebook access token for type 3.
  void AddMedium(const std::string& playerId, int type, const std::string& medium);
  // Codes a medium may be sent per server day (default 3).
  void SetDailyLimit(int codes);
  // The last code sent to the medium; empty when none.
  std::string LastCode(const std::string& medium) const;
  // The player a medium belongs to; empty when none.
  std::string OwnerOf(int type, const std::string& medium) const;
  bool HasPlayer(const std::string& id) const;
  int RatingRewards(const std::string& playerId) const;

  // The answers: each returns the data object, or sets *code (500 or 400) and *message.
  std::string RecoverUsingMedium(const Call& call, int* code, std::string* message);
  std::string SaveRecoveryMedium(const Call& call, int* code, std::string* message);
  std::string ConfirmRecoveryMedium(const Call& call, int* code, std::string* message);
  std::string ValidateRecovery(const Call& call, int* code, std::string* message);
  std::string ConnectWithFacebook(const Call& call, int* code, std::string* message);
  std::string CognitoId(const Call& call, int* code, std::string* message);
  std::string Profile(const Call& call, int* code, std::string* message);
  std::string NewGuid(const Call& call, int* code, std::string* message);
  std::string CollectRatingReward(const Call& call, int* code, std::string* message);
  std::string Login(const Call& call, int* code, std::string* message);

  // The user object the login and the rating reward answer with.
  void SetUserJson(const std::string& json);

 private:
  struct Medium {
    std::string playerId;
    int type = 0;
    std::string medium;
  };
  struct SentCode {
    std::string playerId, medium, code;
    int type = 0;
    bool toConfirm = false;  // a new medium of playerId, not yet confirmed
    bool used = false;       // presented at a login or a connect
  };
  const Medium* FindMediumLocked(int type, const std::string& medium) const;
  bool SendCodeLocked(const std::string& playerId, int type, const std::string& medium, bool toConfirm,
                      int* code, std::string* message);
  // The unused code of that type and text, for playerId when it is not empty.
  SentCode* FindCodeLocked(int type, const std::string& code, const std::string& playerId);
  std::string NewIdentityLocked();

  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, std::string>> players_;  // id, name
  std::vector<Medium> media_;
  std::vector<SentCode> codes_;
  std::map<std::string, int> sentToday_;  // medium + day
  std::map<std::string, int> ratingRewards_;
  std::string user_ = "{}";
  int dailyLimit_ = 3;
  int identities_ = 0, guids_ = 0, codesSent_ = 0;
};

// Answers the account services and the login from the store (the login takes a presented
// recovery code once). Takes the peer's user object as it is now; the login then no longer
// follows SetLoginIsNew, and its new identities are the store's own.
void ServeAccounts(Peer& peer, std::shared_ptr<AccountStore> store);

// The account fixture: two players, the first with an e-mail address, a phone number and a
// Facebook token, the second with none.
constexpr const char* kAccountFixturePlayer = "us-east-1:a0000000-0000-4000-8000-00000000f001";
constexpr const char* kAccountFixtureOther = "us-east-1:a0000000-0000-4000-8000-00000000f002";
constexpr const char* kAccountFixtureEmail = "found.player@example.com";
constexpr const char* kAccountFixturePhone = "+447700900123";
constexpr const char* kAccountFixtureToken = "fb-token-found-player";
std::shared_ptr<AccountStore> ServeAccountFixture(Peer& peer);

}  // namespace backendpeer
