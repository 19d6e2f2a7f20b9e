#pragma once
// Reply builders of the wallet family: the changed user object of a purchase or collect
// and the reward inbox list. Every text goes through JsonQuoted.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace backendpeer {

class Peer;

// The user node of a wallet reply ("User" of User/CollectReward, User/PurchaseBox, ...).
class WalletUserBuilder {
 public:
  WalletUserBuilder& Coins(int64_t total);
  WalletUserBuilder& Gems(int64_t total);
  WalletUserBuilder& Club(int id, int level, int quantity, int64_t boostEndsAt = 0);
  WalletUserBuilder& Ball(int id, int quantity);
  WalletUserBuilder& WonBox(int boxId, int64_t unlockStartedAt, int slotId);
  WalletUserBuilder& EmptyWonBox();
  WalletUserBuilder& Badge(int id, int badgeType, int rank, int total, int tournamentId, int stageId);
  WalletUserBuilder& Multibuy(int bundleId, int level);
  WalletUserBuilder& Name(const std::string& name);
  WalletUserBuilder& FreeBoxTimestamp(int64_t at);
  WalletUserBuilder& PinChest(int64_t availableAt, int pinCount);
  WalletUserBuilder& SessionId(const std::string& id);
  // The rewarded videos watched: "VideoReward" {"Count", "CollectedAt"}.
  WalletUserBuilder& VideoReward(int count, int64_t collectedAt);
  // "Stats" and "ClientData" travel as JSON texts inside a string.
  WalletUserBuilder& Stats(int totalGames, int gamesWon);
  WalletUserBuilder& ClientData(const std::string& objectJson);
  // unlocked: "Unlocked" "true" (the server's word for a tour the player has opened).
  WalletUserBuilder& TourTrophy(int tourId, int count, bool unlocked = false);
  // Members added to the user object as they are (comma-separated, no braces).
  WalletUserBuilder& Members(const std::string& members);
  // Members added to "UserData" as they are (comma-separated, no braces).
  WalletUserBuilder& UserDataMembers(const std::string& members);
  // An offer of the shop's "ClubCards" (the builder writes at most the six a shop holds).
  WalletUserBuilder& ClubCardOffer(int rarity, int priceTier, int price, int clubId);
  // The user object alone, and a reply data object {"User": ...}.
  std::string UserJson() const;
  std::string Json() const;

 private:
  bool hasCoins_ = false, hasGems_ = false;
  int64_t coins_ = 0, gems_ = 0;
  std::vector<std::string> clubs_, balls_, boxes_, badges_, multibuy_, trophies_, offers_;
  std::string name_, extra_, dataMembers_;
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
// A collect's body as the gift hub sends it: {"Id":N} (N above 0), {"Interval":N} for
// User/CollectLeaguePrize, nothing for User/CollectSocialReward.
bool CollectBodyOk(const std::string& service, const std::string& data);

// The home screen's player at server time now: the free box stamped at freeBoxAt, a pin
// chest of 3 pins available since a minute, four won-box slots (one unlocking, one
// empty), 42 games and a tour trophy (the tutorial is done), two active offers (5 and 6)
// in the client data (its tutorial stages done), and multi-buy level 1 of offer 6. A whole user object, login-ready.
std::string HomeFixtureUser(int64_t now, int64_t freeBoxAt);
// The same player on the tours road (the program's --returning): trophies in tours 1-4,
// all four unlocked (datawriter::tourroad::kTrophies), and a tour fee buy-back offer for
// tour kBuyBackTour made a minute before now ("bbSt", "bbEp" in the client data, with the
// customisation model's offer duration of a day), in place of the single tour trophy.
std::string TourRoadUser(int64_t now, int64_t freeBoxAt);
constexpr int kBuyBackOfferSeconds = 86400;
// The "Bundle" table around now: 5 and 6 live in multi-buy group 1 (6 started later), 7
// ended, 8 a live tour offer.
// tourRoad adds the tours road's tour offers (datawriter::TourRoadBundles: tours 3-6).
std::string HomeFixtureBundles(int64_t now, bool tourRoad = false);
// A golden-shot hole entry of the user data's "GoldenShotHoles" (Marker -1: it may be played).
struct GoldenShotHoleSpec {
  int priority = 1, marker = -1, shotType = 2, difficulty = 1, holeId = 2, param1 = 0, param2 = 0;
};
// The members "GoldenShotHoles":[...] (no braces), for WalletUserBuilder::UserDataMembers.
std::string GoldenShotHolesMembers(const std::vector<GoldenShotHoleSpec>& holes);
// The entries User/GetGoldenShotHole answers with: the sample's scene hole (2) for shot type
// 2 and difficulty 1, and one already played.
std::vector<GoldenShotHoleSpec> FixtureGoldenShotHoles();
// The coins of the wallet a golden-shot attempt's validation answers with.
constexpr int64_t kGoldenShotValidatedCoins = 123456789412;
// The message of a golden-shot attempt refused for want of credits.
constexpr const char* kNotEnoughCredits = "Not enough credits for the golden shot.";

// A chest's rewards as its open or collect reply brings them to the home fixture's player
// (HomeFixtureUser): 500 coins and 20 gems more (kChestCoins, kChestGems), club 11 from 7
// cards to 10 (a rise of 3) and the new club 12 with 2 cards, 5 more of ball 21 (9 to 14)
// and the player's first badge (tournament 1's, stage 1, rank 1 of 30). Clan points are no
// part of a wallet reply: the tournament prize collection writes them.
std::string ChestOpenReply();
constexpr int64_t kChestCoins = 123456789012 + 500, kChestGems = 345 + 20;
constexpr int kChestBadgeId = 77, kChestBadgeTournament = 1;
// The calls that open a chest (User/CollectWonBox, User/InstantCollectWonBox,
// User/UnlockWonBox, User/CollectFreeBox, User/CollectPinChest) answered with those
// rewards, or all refused with status 500 and kChestRefused; either way the login's data
// tables are the clubs fixture's (ServeClubTables), which hold clubs 11 and 12.
enum class ChestReply { kRewards, kFailure };
void ChestAnswers(Peer& peer, ChestReply reply);
constexpr const char* kChestRefused = "The chest could not be opened.";

// The wallet the home fixture's collects answer with.
constexpr int64_t kHomeCollectCoins = 123456789512, kHomeCollectGems = 350;

// User/PurchaseBox: the body is {"Id":N} of a box of the peer's Box table, bought in the
// currency its price shows (gems when PriceHard > 0, else coins) and charged in that one
// only, from the wallet of the peer's user (taken when the user is set); anything else, or
// too little of that currency, is refused with status 400.
struct BoxPrices {
  int64_t hard = 0, soft = 0;
};
struct BoxWallet {
  int64_t coins = 0, gems = 0;
};
// The prices of a "Box" table (a JSON array of rows), and the wallet of a user object.
std::map<int64_t, BoxPrices> BoxPricesOf(const std::string& boxTableJson);
BoxWallet WalletOfUser(const std::string& userJson);
// The reply of a purchase: the wallet after it, and the box's clubs and balls.
std::string BoxPurchaseReply(const BoxWallet& wallet);
bool ChargeBoxPurchase(const std::string& data, const std::map<int64_t, BoxPrices>& prices, BoxWallet& wallet,
                       int* code, std::string* message);
// A purchase body that is exactly {"Id":N}: N, or false for any other body.
bool PurchaseIdOf(const std::string& data, int64_t* id);

}  // namespace backendpeer
