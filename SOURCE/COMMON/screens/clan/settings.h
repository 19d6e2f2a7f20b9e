#pragma once
#include <cstdint>

#include "net/backend/clans.h"
#include "screens/clan/clanforms.h"

// The clan settings editor (2040 in its panel 2039): the player's clan as the form holds
// it, the changed test against the clan and the request Save sends.
namespace clansettings {

// Objects of the editor.
constexpr int32_t kRoot = 35449, kBody = 35450, kClose = 35462, kNameGroup = 35476, kNameButton = 35477,
                  kNameText = 35480, kNamePlaceholder = 35482, kNameReadOnly = 35483, kNameReadOnlyText = 35484,
                  kBadge = 35487, kBadgeButton = 35489, kPlaceButton = 35500, kPlaceText = 35510,
                  kPlaceFlag = 35513, kDescriptionButton = 35518, kDescriptionText = 35521,
                  kDescriptionPlaceholder = 35523, kDescriptionCount = 35524, kJoinText = 35531, kJoinBack = 35533,
                  kJoinForward = 35542, kLevelText = 35554, kLevelBack = 35556, kLevelForward = 35565,
                  kSave = 35574, kCostText = 35581, kCostShown = 35582, kCostBar = 35583, kGems = 35585;
constexpr int32_t kFirstObject = 35449, kLastObject = 35585;

constexpr int32_t kRenameCostSetting = 54, kDescriptionSetting = 64;
constexpr int32_t kNotEnoughGemsBox = 2045;  // opened with its panel 2041 under the editor
// Word 13 of the clan chat screen (1680): its text entry opens again after the editor.
constexpr int32_t kClanChatScreen = 1680, kChatEntryStateWord = 13;
// The composer's look words (2006): foreground, background, foreground colour, background
// colour, style.
constexpr int32_t kComposerLookWord = 10;
// The editing flag of the name and description editors (2047, 2052).
constexpr int32_t kEditorEditingWord = 10;
constexpr const char* kMissingDetails = "clan details not found??";

// Whether the form differs from the clan (the Save button's test).
bool SettingsChanged(const ClanSettingsForm& f, const UserClanInfo& clan);
// The form as UpdateSettings sends it; a location outside the table sends the clan's
// region beside it.
ClanSettingsRequest SettingsRequest(const ClanSettingsForm& f);
// Join type 1 -> 2 -> 3 -> 1 forward (step 1), 3 -> 2 -> 1 -> 3 back; any other value
// counts as 1.
int32_t StepJoinType(int32_t joinType, int32_t step);
// The form from the player's clan (a fresh start): texts cut at a whole character, the
// level and look taken into their tables.
void LoadClanSettings(ClanSettingsForm& f, const UserClanInfo& clan);

}  // namespace clansettings
