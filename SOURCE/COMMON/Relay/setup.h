#pragma once
#include <cstdint>
#include <vector>

struct HandlerDecl;

// The match set-up handlers the match network calls by id while two players set up a
// match: the room's set-up event (event 64) into both profiles and the settings, the
// badges of both players, the local profile published for the exchange, and the
// opponent's ball and bag.
namespace matchsetup {
constexpr int32_t kStartMatchProfileExchange = 845, kApplyMatchSetupEvent = 846, kParseMatchBadges = 848,
                  kApplyCurrentPlayerEquipment = 853;
constexpr int32_t kSetupEventCode = 64;

// 846's block. The caller writes the source slot (0, or -1 for a replay's record) into
// kSourceSlotWord before calling by id.
enum SetupWord : int32_t {
  kChangedWord = 0,
  kSetupCodeWord = 1,         // key 10 (player 0) or 11 (player 1); 105 and 106 are acted on
  kSettingsChangedWord = 2,   // keys 62-64, 70, 71; the set-up and match states clear it
  kSourceSlotWord = 10,
  kSetupWords = 11,
};
// 853's block: the opponent's 37 aim words (AimSnapshot), words 6-8 its aim point, word 10 the spin
// panel's open flag.
constexpr int32_t kEquipWords = 37, kSpinOpenWord = 10, kAimPointWord = 6;

// The longest profile text kept from a peer (equipment, stats, balls, badges, clan look).
constexpr size_t kLongTextBytes = 64 * 1024;
}  // namespace matchsetup

void ApplyMatchSetupEvent(int slot);
void StartMatchProfileExchange();
void ParseMatchBadges();
void ApplyCurrentPlayerEquipment();

void MatchSetup_Decls(std::vector<HandlerDecl>& out);
