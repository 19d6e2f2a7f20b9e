#pragma once
// The equipment fixture: the shop fixture's player with ball packs of w, w + 1 and 2w
// balls, three bags in its locker and client data naming three usable bags; clan
// divisions granting golf bags 0-9 (two of equal order granting 2), the bag screens'
// texts, and User/SelectBag.
#include <cstdint>
#include <string>

namespace backendpeer {
class Peer;

namespace equipfix {
// The owned ball sets: ball 2 (pack of 10) full, ball 3 (pack of 5) one more than a pack,
// ball 5 (pack of 10) two packs.
constexpr int kFullPackBall = 2, kFullPackCount = 10, kPlusOneBall = 3, kPlusOneCount = 6, kTwoPackBall = 5,
              kTwoPackCount = 20;
constexpr int kBags = 3;
// ClanDivisions ids 1-10 grant PerkGolfBags id - 1 at DivisionOrder id; id 11 grants 2 at
// order 3 too (id 3 comes first). Their names are texts kDivisionText + id.
constexpr int kDivisions = 11, kDivisionText = 9100;
}  // namespace equipfix

std::string EquipmentFixtureUser(int64_t now);
// User/SelectBag: data {"BagId":n} with n 1-5 and nothing else answers the locker with bag
// n selected; anything else is refused with code 400.
std::string SelectBagAnswer(const std::string& data, int* code, std::string* message);
// The shop fixture (ServeShopFixture) with this player, its divisions, texts and SelectBag.
void ServeEquipmentFixture(Peer& peer, int64_t now);

}  // namespace backendpeer
