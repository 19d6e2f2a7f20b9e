// The sample definition's event cards screen (state 1124): its root with the back button,
// the sizer, the pan view and the carousel content with the golden-shot, tours, friends and
// two feature cards, and the tournament card template (1134) that the screen clones once
// per tournament type, with its button, elements and sub-templates (stage timer 1192,
// download fill 1208, sign 1216). The template's objects carry their own id as class, so
// that their copies take copies of their state blocks. Drawn with the menus, on layer 1.
#include "guiwriter/guiwriter.h"

#include <tuple>

namespace guiwriter {
namespace {

constexpr uint8_t kEvPlain = 1, kEvXform = 2, kEvImage = 3, kEvText = 4, kEvTouch = 5, kEvScript = 7;
constexpr uint8_t kEvNoClass = 0, kEvState = 1, kEvButton = 2, kEvElement = 3;
constexpr int32_t kEvState1124 = 1124, kEvTemplate = 1134, kEvTemplateLast = 1221;
constexpr int32_t kEvRoot = 12303, kEvLast = 12472, kEvContent = 12311;
constexpr uint32_t kEvBackdrop = 0xFF16324Au, kEvCardColour = 0xFF2E5E86u, kEvGoldColour = 0xFFD8A020u,
                   kEvTextColour = 0xFFFFFFFFu;

struct EvRow {
  int32_t first, last, parent;
  uint8_t type, scriptClass;
};

// Later rows win: each region's plain fill first, then the objects.
constexpr EvRow kEvRows[] = {
    {kEvTemplate + 1, kEvTemplateLast, 1137, kEvPlain, kEvNoClass},
    {kEvTemplate, kEvTemplate, 0, kEvXform, kEvNoClass},
    {1135, 1135, kEvTemplate, kEvPlain, kEvNoClass},
    {1136, 1136, kEvTemplate, kEvTouch, kEvButton},
    {1137, 1137, 1136, kEvXform, kEvElement},
    {1138, 1138, 1137, kEvImage, kEvElement},
    {1143, 1143, 1137, kEvImage, kEvElement},
    {1144, 1147, 1137, kEvText, kEvElement},
    {1154, 1163, 1137, kEvImage, kEvElement},
    {1156, 1156, 1137, kEvPlain, kEvNoClass},
    {1159, 1159, 1137, kEvPlain, kEvNoClass},
    {1161, 1161, 1137, kEvPlain, kEvNoClass},
    {1164, 1164, 1137, kEvImage, kEvNoClass},
    {1165, 1165, 1137, kEvText, kEvElement},
    {1169, 1169, 1137, kEvPlain, kEvElement},
    {1170, 1170, 1137, kEvText, kEvElement},
    {1178, 1178, 1137, kEvPlain, kEvElement},
    {1183, 1183, 1137, kEvPlain, kEvElement},
    {1188, 1188, 1137, kEvPlain, kEvElement},
    {1192, 1192, 1137, kEvPlain, kEvNoClass},
    {1193, 1196, 1192, kEvImage, kEvNoClass},
    {1197, 1197, 1192, kEvText, kEvElement},
    {1198, 1205, 1137, kEvPlain, kEvNoClass},
    {1206, 1207, 1137, kEvText, kEvElement},
    {1208, 1208, 1137, kEvImage, kEvElement},
    {1209, 1209, 1208, kEvImage, kEvNoClass},
    {1210, 1211, 1208, kEvImage, kEvElement},
    {1212, 1212, 1208, kEvImage, kEvNoClass},
    {1213, 1214, 1208, kEvImage, kEvElement},
    {1215, 1215, 1137, kEvPlain, kEvElement},
    {1216, 1216, 1137, kEvPlain, kEvNoClass},
    {1217, 1221, 1216, kEvXform, kEvNoClass},
    // The screen.
    {kEvRoot + 1, kEvLast, kEvRoot, kEvPlain, kEvNoClass},
    {kEvRoot, kEvRoot, 0, kEvXform, kEvNoClass},
    {12304, 12304, kEvRoot, kEvTouch, kEvButton},
    {12308, 12309, kEvRoot, kEvImage, kEvNoClass},
    {12310, kEvLast, 12310, kEvPlain, kEvNoClass},
    {12310, 12310, kEvRoot, kEvPlain, kEvNoClass},
    {kEvContent, kEvLast, kEvContent, kEvPlain, kEvNoClass},
    {kEvContent, kEvContent, 12310, kEvXform, kEvNoClass},
    {12314, 12369, 12314, kEvPlain, kEvNoClass},
    {12314, 12314, kEvContent, kEvTouch, kEvButton},
    {12331, 12331, 12314, kEvImage, kEvNoClass},
    {12333, 12333, 12314, kEvImage, kEvNoClass},
    {12335, 12335, 12314, kEvImage, kEvNoClass},
    {12343, 12344, 12314, kEvText, kEvNoClass},
    {12345, 12345, 12314, kEvImage, kEvNoClass},
    {12352, 12352, 12314, kEvText, kEvNoClass},
    {12366, 12366, 12314, kEvXform, kEvNoClass},
    {12367, 12367, 12366, kEvImage, kEvNoClass},
    {12369, 12369, 12314, kEvText, kEvNoClass},
    {12370, 12371, kEvContent, kEvXform, kEvNoClass},
    {12372, 12388, 12372, kEvPlain, kEvNoClass},
    {12372, 12372, kEvContent, kEvTouch, kEvButton},
    {12373, 12373, 12372, kEvImage, kEvNoClass},
    {12384, 12384, 12372, kEvText, kEvNoClass},
    {12389, 12425, 12389, kEvPlain, kEvNoClass},
    {12389, 12389, kEvContent, kEvTouch, kEvButton},
    {12390, 12390, 12389, kEvImage, kEvNoClass},
    {12401, 12401, 12389, kEvText, kEvNoClass},
    {12403, 12403, 12389, kEvText, kEvNoClass},
    {12421, 12421, 12389, kEvText, kEvNoClass},
    {12426, 12442, 12426, kEvPlain, kEvNoClass},
    {12426, 12426, kEvContent, kEvTouch, kEvButton},
    {12427, 12427, 12426, kEvImage, kEvNoClass},
    {12438, 12438, 12426, kEvText, kEvNoClass},
    {12443, kEvLast, 12443, kEvPlain, kEvNoClass},
    {12443, 12443, kEvContent, kEvTouch, kEvButton},
    {12444, 12444, 12443, kEvImage, kEvNoClass},
    {12455, 12455, 12443, kEvText, kEvNoClass},
    {12472, 12472, 12443, kEvText, kEvNoClass},
};

}  // namespace

bool EventScreenShape(int32_t id, int32_t* parent, uint8_t* type, uint8_t* scriptClass, bool* visible) {
  if (id == kEvState1124) {
    *parent = 0;  // the main state names its parent (1114), above it
    *type = kEvScript, *scriptClass = kEvState, *visible = true;
    return true;
  }
  const bool inTemplate = id >= kEvTemplate && id <= kEvTemplateLast;
  if (!inTemplate && (id < kEvRoot || id > kEvLast)) return false;
  for (const EvRow& r : kEvRows)
    if (id >= r.first && id <= r.last) *parent = r.parent, *type = r.type, *scriptClass = r.scriptClass;
  // Shown by the state: the screen's root; the template is only ever copied.
  *visible = id != kEvRoot && id != kEvTemplate;
  return true;
}

void AddEventScreenLooks(Definition& d, int32_t font) {
  for (int32_t id = kEvTemplate; id <= kEvTemplateLast; ++id) {
    d.SetInt(id, "layer", 1);
    d.SetClassCode(id, static_cast<int16_t>(id));
  }
  for (int32_t id = kEvRoot; id <= kEvLast; ++id) d.SetInt(id, "layer", 1);
  // The screen in the middle of the run's canvas; the carousel's cards 520 x 760.
  d.Set(kEvRoot, "x", 960);
  d.Set(kEvRoot, "y", 541);
  SampleRect(d, 12308, 0, 0, 1920, 1082, kEvBackdrop);
  SampleRect(d, 12309, 0, 0, 1920, 1082, 0);
  SampleRect(d, 12304, -880, -460, 120, 120, kEvCardColour);
  for (const auto& [button, look, label, text] :
       {std::tuple{12372, 12373, 12384, "Tours"}, std::tuple{12389, 12390, 12401, "Friends"},
        std::tuple{12426, 12427, 12438, "Closest To Pin"}, std::tuple{12443, 12444, 12455, "Debug"}}) {
    SampleRect(d, button, 0, 0, 520, 760, 0);
    SampleRect(d, look, 0, 0, 520, 760, kEvCardColour);
    SampleText(d, font, label, 0, -300, 480, 80, text, kEvTextColour);
  }
  SampleRect(d, 12314, 0, 0, 520, 760, 0);
  SampleRect(d, 12331, 0, 0, 520, 760, kEvGoldColour);
  SampleText(d, font, 12369, 0, 250, 480, 80, "", kEvTextColour);
  // The template: button and backdrop, title, status and fee.
  SampleRect(d, 1136, 0, 0, 520, 760, 0);
  SampleRect(d, 1164, 0, 0, 520, 760, kEvCardColour);
  SampleText(d, font, 1165, 0, -300, 480, 80, "", kEvTextColour);
  SampleText(d, font, 1144, 0, -200, 480, 60, "", kEvTextColour);
  SampleText(d, font, 1147, 0, 250, 480, 80, "", kEvTextColour);
  SampleText(d, font, 1145, 0, 320, 480, 60, "", kEvTextColour);
  SampleRect(d, 1208, 0, 180, 400, 40, 0);
  SampleRect(d, 1209, 0, 0, 400, 40, 0xFF0C1C2Au);
  SampleRect(d, 1212, 0, 0, 400, 40, kEvGoldColour);
  d.SetVisible(1208, false);
}

}  // namespace guiwriter
