#pragma once
// Reply builders of the wallet family: the changed user object of a purchase or collect
// and the reward inbox list. Every text goes through JsonQuoted.
#include <cstdint>
#include <string>
#include <vector>

namespace backendpeer {

// The user node of a wallet reply ("User" of User/CollectReward, User/PurchaseBox, ...).
class WalletUserBuilder {
 public:
  WalletUserBuilder& Coins(int64_t total);
  WalletUserBuilder& Gems(int64_t total);
  WalletUserBuilder& Club(int id, int level, int quantity);
  WalletUserBuilder& Ball(int id, int quantity);
  WalletUserBuilder& WonBox(int boxId, int64_t unlockStartedAt, int slotId);
  WalletUserBuilder& EmptyWonBox();
  WalletUserBuilder& Badge(int id, int badgeType, int rank, int total, int tournamentId, int stageId);
  WalletUserBuilder& Multibuy(int bundleId, int level);
  WalletUserBuilder& Name(const std::string& name);
  WalletUserBuilder& FreeBoxTimestamp(int64_t at);
  WalletUserBuilder& PinChest(int64_t availableAt, int pinCount);
  // The user object alone, and a reply data object {"User": ...}.
  std::string UserJson() const;
  std::string Json() const;

 private:
  bool hasCoins_ = false, hasGems_ = false;
  int64_t coins_ = 0, gems_ = 0;
  std::vector<std::string> clubs_, balls_, boxes_, badges_, multibuy_;
  std::string name_, extra_;
  bool hasName_ = false;
};

// The reward inbox: {"Rewards":[...]}.
class RewardListBuilder {
 public:
  RewardListBuilder& Reward(int id, int textId, int rewardType, int typeId, int quantity, int64_t awardedAt,
                            int64_t collectedAt = 0);
  std::string Json() const;
  size_t Count() const { return rewards_.size(); }

 private:
  std::vector<std::string> rewards_;
};

// The fixture answers: the reward list of three, and a collect that gains coins.
std::string FixtureRewardList();
std::string FixtureCollectReply();

}  // namespace backendpeer
