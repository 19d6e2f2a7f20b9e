// The sample definition's clan chat boxes: the clan dialog box's frame (37195-37278, its
// root a button over the canvas that starts hidden, every part in the scaled body 37196),
// the share hub (2089 in its panel 2088, objects 37155-37194), the share box's panel 2086
// and the clan tournament member card (1904 in its body panel 1903, objects 28013-28096:
// the round tabs 28044, 28056 and 28068 are the group 28042's buttons, each tab's label
// at its id + 10). The chat-ban box 2081 stays among the boxes of the panel 2041; the recording
// notice 2091 hangs in the dialog box's panel 2090 (ids in depth-first order allow no other).
#include "guiwriter/guiwriter.h"

#include "net/backend/share.h"
#include "screens/clan/boxes.h"
#include "screens/clan/clanscreens.h"
#include "screens/clan/share.h"
#include "screens/clan/sharebox.h"
#include "screens/tournament/membercard.h"

namespace guiwriter {
namespace {
namespace cb = clanboxes;
namespace cs = clanshare;
namespace mc = membercard;
namespace bx = sharebox;
constexpr uint8_t kCcPlain = 1, kCcXform = 2, kCcImage = 3, kCcText = 4, kCcTouch = 5, kCcState = 7;
constexpr uint8_t kCcNoClass = 0, kCcStateClass = 1, kCcButton = 2;
constexpr int32_t kCcInputLock = 1734, kBoxLast = 37278, kHubLast = 37194, kCardLast = 28096;
constexpr int32_t kBoxShade = 37197, kCloseLook = 37210, kHubShade = 37157, kHubCloseLook = 37167,
                  kRecordBack = 37179, kChatBack = 37188, kCardShade = 28015, kCardFrame = 28016, kCardCloseLook = 28029,
                  kShareBack = 28090;
// The share box's frame, field back, send button's look and close look (37388-37428).
constexpr int32_t kBoxFrame = 37391, kFieldBack = 37422, kSendBack = 37413, kSendLabel = 37414, kBoxCloseLook = 37401,
                  kBoxLastId = 37428;
// The round tabs where the scorecard's tables put them, the group's first object before them.
constexpr int32_t kTabs[] = {kScorecardTabBase, kScorecardTabBase + kScorecardTabStride,
                             kScorecardTabBase + 2 * kScorecardTabStride},
                  kTabLabels[] = {mc::TabTitle(0), mc::TabTitle(1), mc::TabTitle(2)}, kTabsFirstChild = mc::kTabs + 1;
static_assert(kTabs[0] == 28044 && kTabLabels[0] == 28054 && kTabLabels[2] == 28078 && kTabsFirstChild == 28043);
constexpr uint32_t kCcPanel = 0xFF1C3A56u, kCcInner = 0xFF12283Cu, kCcButtonColour = 0xFF2E9E44u,
                   kCcWhite = 0xFFFFFFFFu, kCcSoft = 0xFFB0C8E0u, kCcClose = 0xFFE05040u, kCcShade = 0xB0000000u,
                   kCcStrip = 0xFF2E5E86u, kCcTab = 0xFF2E5E86u;

struct CcRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};

// Later rows win.
constexpr CcRow kCcRows[] = {
    // States.
    {mc::kBodyPanel, mc::kBodyPanel, kCcInputLock, kCcState, kCcStateClass},
    {mc::kCard, mc::kCard, mc::kBodyPanel, kCcState, kCcStateClass},
    {cs::kShareBoxPanel, cs::kShareBoxPanel, kCcInputLock, kCcState, kCcStateClass},
    {bx::kShareBox, bx::kShareBox, cs::kShareBoxPanel, kCcState, kCcStateClass},
    {cs::kHubPanel, cs::kHubPanel, kCcInputLock, kCcState, kCcStateClass},
    {share::kShareHub, share::kShareHub, cs::kHubPanel, kCcState, kCcStateClass},
    {clanscreens::kBoxPanel2090, clanscreens::kBoxPanel2090, kCcInputLock, kCcState, kCcStateClass},
    {cb::kRecordingNotice, cb::kRecordingNotice, clanscreens::kBoxPanel2090, kCcState, kCcStateClass},
    // The clan dialog box: every part in the body.
    {cb::kRoot, cb::kRoot, 0, kCcTouch, kCcButton},
    {cb::kPanelBody, kBoxLast, cb::kPanelBody, kCcPlain, kCcNoClass},
    {cb::kPanelBody, cb::kPanelBody, cb::kRoot, kCcXform, kCcNoClass},
    {kBoxShade, kBoxShade, cb::kPanelBody, kCcImage, kCcNoClass},
    {cb::kFrame, cb::kFrame, cb::kPanelBody, kCcImage, kCcNoClass},
    {cb::kInnerPanel, cb::kInnerPanel, cb::kPanelBody, kCcImage, kCcNoClass},
    {cb::kClose, cb::kClose, cb::kPanelBody, kCcTouch, kCcButton},
    {kCloseLook, kCloseLook, cb::kPanelBody, kCcText, kCcNoClass},
    {cb::kTitle, cb::kTitle, cb::kPanelBody, kCcText, kCcNoClass},
    {cb::kBody, cb::kBody, cb::kPanelBody, kCcText, kCcNoClass},
    {cb::kStrip, cb::kStrip, cb::kPanelBody, kCcImage, kCcNoClass},
    {cb::kHelp, cb::kHelp, cb::kPanelBody, kCcTouch, kCcButton},
    {cb::kStripText, cb::kStripText, cb::kPanelBody, kCcText, kCcNoClass},
    {cb::kSpareText, cb::kSpareText, cb::kPanelBody, kCcText, kCcNoClass},
    {cb::kOneButton, cb::kOneButton, cb::kPanelBody, kCcTouch, kCcButton},
    {cb::kOneButton + 1, cb::kOneButton + 1, cb::kPanelBody, kCcImage, kCcNoClass},
    {cb::kOneLabel, cb::kOneLabel, cb::kPanelBody, kCcText, kCcNoClass},
    {cb::kLeftButton, cb::kLeftButton, cb::kPanelBody, kCcTouch, kCcButton},
    {cb::kLeftLabel, cb::kLeftLabel, cb::kPanelBody, kCcText, kCcNoClass},
    {cb::kRightButton, cb::kRightButton, cb::kPanelBody, kCcTouch, kCcButton},
    {cb::kRightLabel, cb::kRightLabel, cb::kPanelBody, kCcText, kCcNoClass},
    {cb::kThirdButton, cb::kThirdButton, cb::kPanelBody, kCcTouch, kCcButton},
    {cb::kThirdLabel, cb::kThirdLabel, cb::kPanelBody, kCcText, kCcNoClass},
    // The kick box's progress bar, shown by its box: the fill and the count in it.
    {cb::kBar, cb::kBarText, cb::kBar, kCcPlain, kCcNoClass},
    {cb::kBar, cb::kBar, cb::kPanelBody, kCcPlain, kCcNoClass},
    {cb::kBarFill, cb::kBarFill, cb::kBar, kCcImage, kCcNoClass},
    {cb::kBarText, cb::kBarText, cb::kBar, kCcText, kCcNoClass},
    // The share hub.
    {cs::kHubRoot, cs::kHubRoot, 0, kCcTouch, kCcButton},
    {cs::kHubBody, kHubLast, cs::kHubBody, kCcPlain, kCcNoClass},
    {cs::kHubBody, cs::kHubBody, cs::kHubRoot, kCcXform, kCcNoClass},
    {kHubShade, kHubShade, cs::kHubBody, kCcImage, kCcNoClass},
    {cs::kHubTitle, cs::kHubTitle, cs::kHubBody, kCcText, kCcNoClass},
    {cs::kHubClose, cs::kHubClose, cs::kHubBody, kCcTouch, kCcButton},
    {kHubCloseLook, kHubCloseLook, cs::kHubBody, kCcText, kCcNoClass},
    {cs::kRecordButton, cs::kRecordButton, cs::kHubBody, kCcTouch, kCcButton},
    {kRecordBack, kRecordBack, cs::kHubBody, kCcImage, kCcNoClass},
    {cs::kRecordLabel, cs::kRecordLabel, cs::kHubBody, kCcText, kCcNoClass},
    {cs::kChatButton, cs::kChatButton, cs::kHubBody, kCcTouch, kCcButton},
    {kChatBack, kChatBack, cs::kHubBody, kCcImage, kCcNoClass},
    {cs::kChatLabel, cs::kChatLabel, cs::kHubBody, kCcText, kCcNoClass},
    // The share box: every part in the scaled body.
    {cs::kShareBoxRoot, cs::kShareBoxRoot, 0, kCcTouch, kCcButton},
    {cs::kShareBoxRoot + 1, kBoxLastId, cs::kShareBoxBody, kCcPlain, kCcNoClass},
    {cs::kShareBoxRoot + 1, cs::kShareBoxRoot + 1, cs::kShareBoxRoot, kCcPlain, kCcNoClass},
    {cs::kShareBoxBody, cs::kShareBoxBody, cs::kShareBoxRoot, kCcXform, kCcNoClass},
    {kBoxFrame, kBoxFrame, cs::kShareBoxBody, kCcImage, kCcNoClass},
    {bx::kTitle, bx::kTitle, cs::kShareBoxBody, kCcText, kCcNoClass},
    {bx::kClose, bx::kClose, cs::kShareBoxBody, kCcTouch, kCcButton},
    {kBoxCloseLook, kBoxCloseLook, cs::kShareBoxBody, kCcText, kCcNoClass},
    {bx::kSend, bx::kSend, cs::kShareBoxBody, kCcTouch, kCcButton},
    {kSendBack, kSendBack, cs::kShareBoxBody, kCcImage, kCcNoClass},
    {kSendLabel, kSendLabel, cs::kShareBoxBody, kCcText, kCcNoClass},
    {bx::kCaption, bx::kCaption, cs::kShareBoxBody, kCcText, kCcNoClass},
    {bx::kFieldButton, bx::kFieldButton, cs::kShareBoxBody, kCcTouch, kCcButton},
    {kFieldBack, kFieldBack, cs::kShareBoxBody, kCcImage, kCcNoClass},
    {bx::kField, bx::kField, cs::kShareBoxBody, kCcText, kCcNoClass},
    {bx::kPlaceholder, bx::kPlaceholder, cs::kShareBoxBody, kCcText, kCcNoClass},
    {bx::kCounter, bx::kCounter, cs::kShareBoxBody, kCcText, kCcNoClass},
    // The member card.
    {mc::kCardShown, mc::kCardShown, 0, kCcTouch, kCcButton},
    {mc::kBody, kCardLast, mc::kBody, kCcPlain, kCcNoClass},
    {mc::kBody, mc::kBody, mc::kCardShown, kCcXform, kCcNoClass},
    {kCardShade, kCardFrame, mc::kBody, kCcImage, kCcNoClass},
    {mc::kName, mc::kName, mc::kBody, kCcText, kCcNoClass},
    {mc::kClanButton, mc::kClanButton, mc::kBody, kCcTouch, kCcButton},
    {mc::kClanButton + 1, mc::kClanName, mc::kClanButton, kCcPlain, kCcNoClass},
    {mc::kClanBadge, mc::kClanBadge, mc::kClanButton, kCcXform, kCcNoClass},
    {mc::kClanName, mc::kClanName, mc::kClanButton, kCcText, kCcNoClass},
    {mc::kClose, mc::kClose, mc::kBody, kCcTouch, kCcButton},
    {kCardCloseLook, kCardCloseLook, mc::kBody, kCcText, kCcNoClass},
    {mc::kProfileButton, mc::kProfileButton, mc::kBody, kCcTouch, kCcButton},
    {mc::kPicture, mc::kPicture, mc::kBody, kCcImage, kCcNoClass},
    {mc::kTabs, mc::kTabs, mc::kBody, kCcTouch, kCcButton},
    {mc::kShareArea, mc::kShareArea, mc::kBody, kCcImage, kCcNoClass},
    {mc::kScorecardParent, mc::kScorecardParent, mc::kBody, kCcXform, kCcNoClass},
    {mc::kRoundsLabel, mc::kRoundsLabel, mc::kBody, kCcText, kCcNoClass},
    {mc::kShareRow, mc::kShareRow, mc::kBody, kCcXform, kCcNoClass},
    {mc::kShareButton, mc::kShareLabel, mc::kShareRow, kCcPlain, kCcNoClass},
    {mc::kShareButton, mc::kShareButton, mc::kShareRow, kCcTouch, kCcButton},
    {kShareBack, kShareBack, mc::kShareRow, kCcImage, kCcNoClass},
    {mc::kShareLabel, mc::kShareLabel, mc::kShareRow, kCcText, kCcNoClass},
};
}  // namespace

bool ClanChatBoxesShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  bool mine = false;
  for (const CcRow& r : kCcRows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass, mine = true;
  // The round tabs: the group's first object a plain node, then the tab buttons, each with
  // its back and its label over the tab's ids (the last tab's end at its label, before the
  // plate).
  if (id == kTabsFirstChild) *parent = mc::kTabs, *type = kCcPlain, *scriptClass = kCcNoClass, mine = true;
  for (int32_t k = 0; k < 3; ++k) {
    const int32_t end = k < 2 ? kTabs[k] + kScorecardTabStride - 1 : kTabLabels[k];
    if (id == kTabs[k]) *parent = mc::kTabs, *type = kCcTouch, *scriptClass = kCcButton, mine = true;
    if (id > kTabs[k] && id <= end) *parent = kTabs[k], *type = kCcPlain, *scriptClass = kCcNoClass, mine = true;
    if (id == kTabs[k] + 1) *type = kCcImage;
    if (id == kTabLabels[k]) *type = kCcText;
  }
  if (!mine) return false;
  // Shown by their states: the roots, the ban box's strip and the kick box's bar.
  *visible = id != cb::kRoot && id != cs::kHubRoot && id != mc::kCardShown && id != cs::kShareBoxRoot &&
             id != cb::kStrip && id != cb::kBar;
  return true;
}

void AddClanChatBoxesLooks(Definition& d, int32_t font) {
  // The box: its body's origin a little above the canvas's middle; the frame grows down.
  SampleRect(d, cb::kRoot, 960, 541, 1920, 1082, 0);
  d.Set(cb::kPanelBody, "x", 960);
  d.Set(cb::kPanelBody, "y", 500);
  SampleRect(d, kBoxShade, 0, 0, 1920, 1200, kCcShade);
  SampleRect(d, cb::kFrame, 0, 50, 900, 550, kCcPanel);
  SampleRect(d, cb::kInnerPanel, 0, -20, 820, 320, kCcInner);
  SampleRect(d, cb::kClose, 400, -210, 80, 80, 0);
  SampleText(d, font, kCloseLook, 400, -210, 80, 80, "X", kCcClose);
  SampleText(d, font, cb::kTitle, 0, -200, 700, 70, "", kCcWhite);
  SampleText(d, font, cb::kBody, 0, -40, 760, 260, "", kCcSoft);
  SampleRect(d, cb::kStrip, 0, 160, 820, 80, kCcStrip);
  SampleRect(d, cb::kHelp, 360, 160, 80, 70, 0);
  SampleText(d, font, cb::kStripText, -20, 160, 700, 60, "", kCcWhite);
  SampleText(d, font, cb::kSpareText, 0, 120, 700, 60, "", kCcSoft);
  SampleRect(d, cb::kOneButton, 0, 270, 286, 90, 0);
  SampleRect(d, cb::kOneButton + 1, 0, 270, 286, 90, kCcButtonColour);
  SampleText(d, font, cb::kOneLabel, 0, 270, 260, 70, "", kCcWhite);
  SampleRect(d, cb::kLeftButton, -170, 270, 286, 90, 0);
  SampleText(d, font, cb::kLeftLabel, -170, 270, 260, 70, "", kCcSoft);
  SampleRect(d, cb::kRightButton, 170, 270, 286, 90, 0);
  SampleText(d, font, cb::kRightLabel, 170, 270, 260, 70, "", kCcButtonColour);
  SampleRect(d, cb::kThirdButton, -170, 270, 286, 90, 0);
  SampleText(d, font, cb::kThirdLabel, -170, 270, 260, 70, "", kCcSoft);
  SampleRect(d, cb::kBarFill, 0, 200, 600, 30, kCcButtonColour);
  SampleText(d, font, cb::kBarText, 0, 200, 200, 40, "", kCcWhite);
  for (int32_t b : {cb::kOneButton + 1, cb::kOneLabel, cb::kLeftLabel, cb::kRightLabel, cb::kThirdLabel, cb::kStripText})
    d.LinkLast(b);

  // The hub: title, two wide buttons, a close corner.
  SampleRect(d, cs::kHubRoot, 960, 541, 1920, 1082, 0);
  d.Set(cs::kHubBody, "x", 960);
  d.Set(cs::kHubBody, "y", 541);
  SampleRect(d, kHubShade, 0, 0, 760, 520, kCcPanel);
  SampleText(d, font, cs::kHubTitle, 0, -190, 600, 70, "", kCcWhite);
  SampleRect(d, cs::kHubClose, 320, -190, 80, 80, 0);
  SampleText(d, font, kHubCloseLook, 320, -190, 80, 80, "X", kCcClose);
  SampleRect(d, cs::kRecordButton, 0, -40, 560, 110, 0);
  SampleRect(d, kRecordBack, 0, -40, 560, 110, kCcStrip);
  SampleText(d, font, cs::kRecordLabel, 0, -40, 520, 80, "", kCcWhite);
  SampleRect(d, cs::kChatButton, 0, 120, 560, 110, 0);
  SampleRect(d, kChatBack, 0, 120, 560, 110, kCcButtonColour);
  SampleText(d, font, cs::kChatLabel, 0, 120, 520, 80, "", kCcWhite);
  for (int32_t b : {kRecordBack, cs::kRecordLabel, kChatBack, cs::kChatLabel}) d.LinkLast(b);

  // The share box: title, the field with its placeholder and count, the caption, send and a
  // close corner.
  SampleRect(d, cs::kShareBoxRoot, 960, 541, 1920, 1082, 0);
  d.Set(cs::kShareBoxBody, "x", 960);
  d.Set(cs::kShareBoxBody, "y", 541);
  SampleRect(d, kBoxFrame, 0, 0, 900, 560, kCcPanel);
  SampleText(d, font, bx::kTitle, 0, -220, 700, 70, "", kCcWhite);
  SampleRect(d, bx::kClose, 400, -220, 80, 80, 0);
  SampleText(d, font, kBoxCloseLook, 400, -220, 80, 80, "X", kCcClose);
  SampleRect(d, bx::kFieldButton, 0, -40, 760, 200, 0);
  SampleRect(d, kFieldBack, 0, -40, 760, 200, kCcWhite);  // the box writes its message dark
  SampleText(d, font, bx::kField, 0, -40, 720, 180, "", kCcWhite);
  SampleText(d, font, bx::kPlaceholder, 0, -40, 720, 180, "", kCcSoft);
  SampleText(d, font, bx::kCounter, 320, 90, 120, 50, "", kCcSoft);
  SampleText(d, font, bx::kCaption, 0, 130, 760, 50, "", kCcSoft);
  SampleRect(d, bx::kSend, 0, 215, 286, 90, 0);
  SampleRect(d, kSendBack, 0, 215, 286, 90, kCcButtonColour);
  SampleText(d, font, kSendLabel, 0, 215, 260, 70, "Send", kCcWhite);

  // The card: picture, name and clan at the top, the rounds' tabs, the scorecard, the
  // share row at the bottom (its frame grows to hold it).
  SampleRect(d, mc::kCardShown, 960, 541, 1920, 1082, 0);
  d.Set(mc::kBody, "x", 960);
  d.Set(mc::kBody, "y", 541);
  SampleRect(d, kCardShade, 0, 0, 1920, 1200, kCcShade);
  SampleRect(d, kCardFrame, 0, 0, 1040, 800, kCcPanel);
  // The share area sizes the card for its own frame; the sample's frame is drawn first.
  SampleRect(d, mc::kShareArea, 0, 0, 1040, 670, 0);
  SampleRect(d, mc::kClose, 470, -290, 80, 80, 0);
  SampleText(d, font, kCardCloseLook, 470, -290, 80, 80, "X", kCcClose);
  SampleRect(d, mc::kProfileButton, -400, -230, 130, 130, 0);
  SampleRect(d, mc::kPicture, -400, -230, 120, 120, kCcWhite);
  SampleText(d, font, mc::kName, -40, -270, 560, 60, "", kCcWhite);
  // Touch areas place no children: every part stands in the body's frame.
  SampleRect(d, mc::kClanButton, -40, -200, 560, 60, 0);
  d.Set(mc::kClanBadge, "x", -260);
  d.Set(mc::kClanBadge, "y", -200);
  SampleText(d, font, mc::kClanName, 20, -200, 440, 50, "", kCcSoft);
  SampleText(d, font, mc::kRoundsLabel, 0, -120, 600, 50, "", kCcSoft);
  SampleRect(d, mc::kTabs, 0, -55, 960, 70, 0);
  for (int32_t k = 0; k < 3; ++k) {
    const float x = -320.0f + 320.0f * static_cast<float>(k);
    SampleRect(d, kTabs[k], x, -55, 300, 70, 0);
    SampleRect(d, kTabs[k] + 1, x, -55, 300, 70, kCcTab);
    SampleText(d, font, kTabLabels[k], x, -55, 280, 56, "", kCcWhite);
  }
  d.Set(mc::kScorecardParent, "x", 0);
  d.Set(mc::kScorecardParent, "y", 10);
  d.Set(mc::kShareRow, "x", 0);
  d.Set(mc::kShareRow, "y", 330);
  SampleRect(d, mc::kShareButton, 0, 0, 420, 90, 0);
  SampleRect(d, kShareBack, 0, 0, 420, 90, kCcButtonColour);
  SampleText(d, font, mc::kShareLabel, 0, 0, 400, 70, "", kCcWhite);
  for (int32_t b : {kShareBack, mc::kShareLabel}) d.LinkLast(b);
}

}  // namespace guiwriter
