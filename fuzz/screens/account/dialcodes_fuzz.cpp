// Fuzzes the country dialling-code list: "telephoneCodes" rows from the input go through
// the list's build and its recycling at scroll offsets from the input, and every row and
// a few outside the table through the row text.
// Input: a byte of row objects' scroll steps, then rows: a 2-byte little-endian id, a
// flags byte (1 country given, 2 phone given, 4 id written as text), then the country
// and phone texts, each a length byte and its bytes.
#include "mediumrig.h"

#include "datawriter/datawriter.h"
#include "engine/handler.h"
#include "screens/account/dialcodes.h"
#include "testkit/bytecursor.h"
#include "testkit/engineinit.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {
mediumrig::MediumRig* g_rig = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  testkit::QuietStdout();
  mediumrig::Configure(6);
  g_rig = new mediumrig::MediumRig();
  g_rig->SetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  testkit::ByteCursor in{data, size};
  if (in.left == 0) return 0;
  const uint8_t steps = in.Byte();
  std::vector<datawriter::Row> rows;
  while (rows.size() < 300 && in.left >= 3) {
    const uint8_t lo = in.Byte(), hi = in.Byte(), flags = in.Byte();
    const int64_t id = lo | (hi << 8);
    datawriter::Row row = datawriter::MakeRow(id);
    if (flags & 4) row.id = datawriter::IntText(id);
    const std::string country = in.Text(), phone = in.Text();
    if (flags & 1) row.columns.push_back({"CountryCode", datawriter::Text(country)});
    if (flags & 2) row.columns.push_back({"Phone", datawriter::Text(phone)});
    rows.push_back(row);
  }
  mediumrig::MediumRig::LoadCodes(datawriter::Write({{"telephoneCodes", rows}}));
  const int32_t saved = HandlerPhase;
  HandlerPhase = kPhaseEnter;
  RunDialCodeList();
  HandlerPhase = kPhaseUpdate;
  for (int32_t i = 0; i <= (steps & 15); ++i) {
    mediumrig::MediumRig::Pan()->applied[1] = -static_cast<float>(i * (steps | 1)) * 37.0f;
    RunDialCodeList();
  }
  HandlerPhase = saved;
  const int32_t count = static_cast<int32_t>(tvAchievements.telephoneCodes.rows.size());
  for (int32_t row = -2; row < count + 2; ++row) ShowDialCode(mediumrig::kCountryText, row);
  tvAchievement_Reset();
  return 0;
}
