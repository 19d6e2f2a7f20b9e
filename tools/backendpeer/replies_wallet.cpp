#include "replies_wallet.h"

#include "backendpeer.h"
#include "replies.h"

namespace backendpeer {

namespace {

std::string WalletJoin(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
  return out + "]";
}


// The fixture user's wallet: a collect adds 500 coins to it.
constexpr int64_t kWalletFixtureCoins = 123456789012, kWalletFixtureGems = 345;

}  // namespace

WalletUserBuilder& WalletUserBuilder::Coins(int64_t total) {
  hasCoins_ = true;
  coins_ = total;
  return *this;
}
WalletUserBuilder& WalletUserBuilder::Gems(int64_t total) {
  hasGems_ = true;
  gems_ = total;
  return *this;
}
WalletUserBuilder& WalletUserBuilder::Club(int id, int level, int quantity) {
  clubs_.push_back("{\"Id\":" + std::to_string(id) + ",\"Level\":" + std::to_string(level) + ",\"Quantity\":" + std::to_string(quantity) + ",\"b\":0}");
  return *this;
}
WalletUserBuilder& WalletUserBuilder::Ball(int id, int quantity) {
  balls_.push_back("{\"Id\":" + std::to_string(id) + ",\"Quantity\":" + std::to_string(quantity) + "}");
  return *this;
}
WalletUserBuilder& WalletUserBuilder::WonBox(int boxId, int64_t unlockStartedAt, int slotId) {
  boxes_.push_back("{\"BoxId\":" + std::to_string(boxId) + ",\"UnlockStartedAt\":" + std::to_string(unlockStartedAt) + ",\"Id\":" + std::to_string(slotId) +
                   "}");
  return *this;
}
WalletUserBuilder& WalletUserBuilder::EmptyWonBox() {
  boxes_.push_back("{}");
  return *this;
}
WalletUserBuilder& WalletUserBuilder::Badge(int id, int badgeType, int rank, int total, int tournamentId, int stageId) {
  badges_.push_back("{\"Id\":" + std::to_string(id) + ",\"BadgeType\":" + std::to_string(badgeType) + ",\"Data\":{\"Rank\":" + std::to_string(rank) +
                    ",\"Total\":" + std::to_string(total) + ",\"TournamentId\":" + std::to_string(tournamentId) +
                    ",\"StageId\":" + std::to_string(stageId) + "}}");
  return *this;
}
WalletUserBuilder& WalletUserBuilder::Multibuy(int bundleId, int level) {
  multibuy_.push_back(JsonQuoted(std::to_string(bundleId)) + ":" + std::to_string(level));
  return *this;
}
WalletUserBuilder& WalletUserBuilder::Name(const std::string& name) {
  hasName_ = true;
  name_ = name;
  return *this;
}
WalletUserBuilder& WalletUserBuilder::FreeBoxTimestamp(int64_t at) {
  extra_ += ",\"FreeBoxTimestamp\":" + std::to_string(at);
  return *this;
}
WalletUserBuilder& WalletUserBuilder::PinChest(int64_t availableAt, int pinCount) {
  extra_ += ",\"PinChest\":{\"AvailableAt\":" + std::to_string(availableAt) + ",\"PinCount\":" + std::to_string(pinCount) + "}";
  return *this;
}

std::string WalletUserBuilder::UserJson() const {
  std::string out = "{\"Wallet\":{";
  if (hasCoins_) out += "\"Coins\":{\"Total\":" + std::to_string(coins_) + "}";
  if (hasGems_) out += std::string(hasCoins_ ? "," : "") + "\"Gems\":{\"Total\":" + std::to_string(gems_) + "}";
  out += "}";
  if (!clubs_.empty()) out += ",\"ClubSets\":" + WalletJoin(clubs_);
  if (!balls_.empty()) out += ",\"BallSets\":" + WalletJoin(balls_);
  if (!boxes_.empty()) out += ",\"WonBoxes\":" + WalletJoin(boxes_);
  if (!multibuy_.empty()) {
    std::string levels = "{";
    for (size_t i = 0; i < multibuy_.size(); ++i) levels += (i ? "," : "") + multibuy_[i];
    out += ",\"MultibuyBundles\":{\"b\":" + levels + "}}";
  }
  out += extra_;
  if (hasName_ || !badges_.empty()) {
    out += ",\"UserData\":{";
    if (hasName_) out += "\"Name\":" + JsonQuoted(name_);
    if (!badges_.empty()) out += std::string(hasName_ ? "," : "") + "\"Badges\":" + WalletJoin(badges_);
    out += "}";
  }
  return out + "}";
}

std::string WalletUserBuilder::Json() const { return "{\"User\":" + UserJson() + "}"; }

RewardListBuilder& RewardListBuilder::Reward(int id, int textId, int rewardType, int typeId, int quantity,
                                             int64_t awardedAt, int64_t collectedAt) {
  rewards_.push_back("{\"Id\":" + std::to_string(id) + ",\"TextId\":" + std::to_string(textId) + ",\"RewardType\":" + std::to_string(rewardType) +
                     ",\"TypeId\":" + std::to_string(typeId) + ",\"Quantity\":" + std::to_string(quantity) + ",\"AwardedAt\":" +
                     std::to_string(awardedAt) + ",\"CollectedAt\":" + std::to_string(collectedAt) + "}");
  return *this;
}

std::string RewardListBuilder::Json() const { return "{\"Rewards\":" + WalletJoin(rewards_) + "}"; }

std::string FixtureRewardList() {
  return RewardListBuilder()
      .Reward(901, 1201, 1, 0, 500, 1700000100)
      .Reward(902, 1202, 2, 0, 20, 1700000200)
      .Reward(903, 1203, 4, 21, 3, 1700000300)
      .Json();
}

std::string FixtureCollectReply() {
  return WalletUserBuilder().Coins(kWalletFixtureCoins + 500).Json();
}

void WalletAnswers(Peer& peer) {
  peer.SetAnswer("User/GetRewards", FixtureRewardList());
  peer.SetAnswer("User/CollectReward", FixtureCollectReply());
  // The purchase and collect calls of the wallet poller: the fixture user with a box's worth.
  std::string box = WalletUserBuilder()
                        .Coins(kWalletFixtureCoins)
                        .Gems(kWalletFixtureGems - 45)
                        .Club(11, 3, 9)
                        .Club(12, 2, 5)
                        .Ball(21, 12)
                        .Json();
  for (const char* service : {"User/PurchaseBox", "User/CollectWonBox", "User/InstantCollectWonBox",
                              "User/UnlockWonBox", "User/CollectFreeBox", "User/CollectPinChest"})
    peer.SetAnswer(service, box);
}

}  // namespace backendpeer
