#pragma once
// Clan/Create against the player's gems and the names already taken: a founding that the
// wallet cannot pay or whose name another clan took since the check is refused with the
// server's error text; otherwise the player founds the clan, pays the price and the
// reply's user data carries the new clan.
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace backendpeer {

class Peer;

namespace clancreatefix {
constexpr const char* kCreatedClanId = "created-clan-0001";
constexpr const char* kNoFunds = "Not enough gems to create a clan.";
}  // namespace clancreatefix

class ClanCreateStore {
 public:
  ClanCreateStore(int64_t gems, int64_t price) : gems_(gems), price_(price) {}
  void SetGems(int64_t gems);
  int64_t Gems() const;
  // A name another clan took (compared without case, as the service does).
  void TakeName(const std::string& name);
  // The raw "Data" of every Create received, in order.
  std::vector<std::string> Bodies() const;
  // The name of the clan founded, "" while none.
  std::string Founded() const;
  std::string Answer(const std::string& data, int* code, std::string* message);

 private:
  mutable std::mutex mutex_;
  int64_t gems_, price_;
  std::set<std::string> taken_;
  std::vector<std::string> bodies_;
  std::string founded_;
};

// Installs Clan/Create on the peer (in place of the fixture clan's answer).
std::shared_ptr<ClanCreateStore> ServeClanCreate(Peer& peer, int64_t gems, int64_t price);

}  // namespace backendpeer
