#pragma once
// Reply builders of the purchase family: coin request lists and purchase validations.
#include <cstdint>
#include <string>
#include <vector>

namespace backendpeer {

struct CoinRequestItem {
  int amount = 10;
  int64_t id = 0;
  int status = 1;  // 1 waiting, 2 answered
  std::string byUserId, forUserId;
  int applicationId = 1;
  int64_t timestamp = 0;
};

// {"CoinRequests":[...]} with, when asked, the "User" wallet the server sends along.
class CoinRequestListBuilder {
 public:
  CoinRequestListBuilder& Add(const CoinRequestItem& item);
  // A request received from a user, or sent to one, by the fixture user ("user-1").
  CoinRequestListBuilder& Received(const std::string& from, int64_t id, int status, int64_t timestamp, int amount = 10);
  CoinRequestListBuilder& Sent(const std::string& to, int64_t id, int status, int64_t timestamp, int amount = 10);
  CoinRequestListBuilder& UserCoins(int64_t total);
  // No "CoinRequests" member at all (a reply that carries only the user).
  CoinRequestListBuilder& WithoutList();
  std::string Json() const;

 private:
  std::vector<CoinRequestItem> items_;
  bool coins_ = false, list_ = true;
  int64_t coinTotal_ = 0;
};

// A User/ValidateTransaction reply: the "User" node with its wallet and the clubs and
// balls the purchase gave.
class ValidationReplyBuilder {
 public:
  ValidationReplyBuilder& Coins(int64_t total);
  ValidationReplyBuilder& Gems(int64_t total);
  ValidationReplyBuilder& Club(int id, int level, int quantity);
  ValidationReplyBuilder& Ball(int id, int quantity);
  ValidationReplyBuilder& MultibuyLevel(int bundleId, int level);
  std::string Json() const;

 private:
  int64_t coins_ = -1, gems_ = -1;
  std::vector<std::string> clubs_, balls_, levels_;
};

}  // namespace backendpeer
