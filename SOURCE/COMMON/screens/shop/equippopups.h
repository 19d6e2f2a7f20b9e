#pragma once
#include <cstdint>
#include <vector>

struct HandlerDecl;

// Two equipment pop-ups of the pop-up layer 1732 that show clubs as club cards.
// 1874, the club info: one club's card, name and the boost rule of its rarity, with a
// band sweeping over the title; its button opens the club upgrade 1823. The opener writes
// the club id into word 10 (the club overview's boost action does).
// 1880, the featured equipment: clubs 73-77 as cards and ball 33; a tap opens the club
// overview 1845 or the ball set pop-up 1849 over it.
constexpr int32_t kClubInfoId = 1874, kFeaturedEquipmentId = 1880;

namespace clubinfo {
enum Word : int32_t {
  kWClub = 10,
  kWStats = 11,  // the ClubStats record, words 11-37
  kWSweep = 38,  // float seconds, wraps at 4
  kWords = 40,
};
constexpr int32_t kRoot = 34084, kTitle = 34092, kTitleShadow = 34093, kClose = 34095, kSweep = 34106, kCard = 34108,
                  kRuleTitle = 34170, kRuleCount = 34171, kRuleLead = 34172, kRuleDuration = 34173, kName = 34174,
                  kUpgrade = 34176, kUpgradeLabel = 34183;
}  // namespace clubinfo

namespace featured {
enum Word : int32_t { kWords = 16 };
constexpr int32_t kRoot = 31015, kTitle = 31022, kClose = 31024, kCardParent = 31032, kBallButton = 31280,
                  kBallTitle = 31289, kBallColourA = 31290, kBallColourB = 31291, kBallIcon = 31294, kBallName = 31297,
                  kBallNameShadow = 31299;
constexpr int32_t kClubs[] = {73, 74, 75, 76, 77};
constexpr int32_t kCards[] = {31033, 31082, 31131, 31180, 31229};
constexpr int32_t kCardSpan = 49;  // ids from one card object to the next
constexpr int32_t kBall = 33;
}  // namespace featured

// A club card's record parts, as offsets from its card object, for cards whose record no
// element table fills: touch area, face, icon, name, type name, status, the two rarity
// colours and the rarity name. The card object's block is the record.
namespace equipcard {
enum Part : int32_t {
  kButton = 1,
  kFace = 2,
  kIcon = 3,
  kName = 4,
  kTypeName = 5,
  kStatus = 6,
  kRarityB = 7,
  kRarityC = 8,
  kRarityName = 9,
  kParts = 10,
};
}  // namespace equipcard

void EquipPopups_Decls(std::vector<HandlerDecl>& out);
