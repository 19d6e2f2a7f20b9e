/*
 * Builds the text of JSON game data files for samples and tests, from tables of rows whose cells
 * already hold their text. The small value makers fill cells, MakeRow and Table collect them in
 * file order, and Write turns the tables into the document without sorting or checking anything.
 * The sample functions give a base set of tables, and fixtures for clubs, tournaments, the shop
 * and clans replace whole tables of it by name. The remaining functions make damaged files and
 * large pseudo-random documents, and WriteSample saves the basic files. No changeable state is
 * shared: a call rebuilds what it returns.
 */
#include "datawriter/datawriter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace datawriter {

// The number becomes decimal text at once, so Write has only to paste it, and 64-bit values keep
// all their digits.
Value Int(int64_t v) { return {Value::Kind::Number, std::to_string(v)}; }

// Nine significant digits are enough to read a 32-bit float back exactly. %g drops trailing zeros,
// so Float(1) is written as 1 and Float(0.5) as 0.5: a whole number looks the same as one from
// Int. The value must be finite, since JSON has no form for NaN or infinity.
Value Float(double v) {
  char b[40];
  snprintf(b, sizeof b, "%.9g", v);
  return {Value::Kind::Number, b};
}

// The digits of Int, but in quotes. Some sample columns mix both forms, for instance WageringTier
// in the Box table, so a reader has to take either.
Value IntText(int64_t v) { return {Value::Kind::Text, std::to_string(v)}; }
Value Text(const std::string& text) { return {Value::Kind::Text, text}; }

// Eight upper-case hex digits with alpha first and leading zeros kept, as quoted text: 0x00FF8000
// gives "00FF8000".
Value Colour(uint32_t argb) {
  char b[12];
  snprintf(b, sizeof b, "%08X", argb);
  return {Value::Kind::Text, b};
}

// The document goes in as a string value: Write escapes its quotes, so a reader gets the inner
// JSON only after decoding the outer string, and has to parse it a second time.
Value JsonText(const std::string& json) { return {Value::Kind::Text, json}; }
// Goes into the file byte for byte, without quotes or escapes. The caller answers for the syntax,
// and DamagedFiles uses this to write what the other makers cannot, such as a broken escape.
Value Raw(const std::string& bytes) { return {Value::Kind::Raw, bytes}; }

// The id is kept apart from the columns and is a number here. A row with a quoted or malformed id
// has to be built as a Row directly, as DamagedFiles does.
Row MakeRow(int64_t id, std::vector<std::pair<std::string, Value>> columns) { return {Int(id), std::move(columns)}; }

// Gives the inside of a JSON string without the surrounding quotes, which the caller adds. It
// works on bytes and does not check that the text is valid UTF-8.
std::string Escape(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  // The unsigned type matters: where char is signed, the bytes of an accented letter would be
  // negative, pass the test for control characters below and come out as escapes instead of UTF-8.
  for (unsigned char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          char b[8];
          snprintf(b, sizeof b, "\\u%04x", c);
          out += b;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

namespace {

// Number and Raw are both pasted as they are; the difference between them is only in what their
// makers promise. Text is the one kind that gets quotes and escapes.
void AppendValue(std::string& out, const Value& v) {
  switch (v.kind) {
    case Value::Kind::Number:
    case Value::Kind::Raw:
      out += v.text;
      break;
    case Value::Kind::Text:
      out += '"';
      out += Escape(v.text);
      out += '"';
      break;
  }
}

// Start times by tournament type, stored as side text 218 of the globals. Type 1 has to stay
// first: TournamentRunGlobals replaces the first start time it finds.
std::string Side218() {
  return R"([{"tournamentTypeId":1,"startEpoch":1700000000,"enabled":1},)"
         R"({"tournamentTypeId":2,"startEpoch":2000000000,"enabled":1}])";
}

// In the first 41 rows an even id holds ten times itself as text and an odd id half of itself as a
// number: id 4 gives "40", id 5 gives 2.5. The loop starts at 0 and leaves no gap, so a row's
// index equals its id, which the change to rows[17] relies on.
Table SampleSettings() {
  Table t{"Settings", {}};
  // Ids 0-40: the largest id 40 gives 44 rows.
  for (int64_t id = 0; id <= 40; ++id)
    t.rows.push_back(MakeRow(id, {{"Name", Text("setting" + std::to_string(id))},
                                  {"Value", id % 2 ? Float(0.5 * static_cast<double>(id)) : IntText(id * 10)}}));
  // 17 is the swing factor: at 1 the overpower widens the needle up to the club's
  // OverpowerArcAngle (larger values saturate it at once).
  t.rows[17].columns[1].second = Float(1);
  // 45 and 46: the shortest and longest player name; 48 the longest words of a share into the
  // clan chat; 52 the gems a clan costs, 54 a clan's rename, 60 and 61 the shortest and longest
  // clan name, 62 the longest clan chat line, 64 the longest clan description.
  const std::pair<int64_t, int64_t> profileSettings[] = {{45, 3},  {46, 16},  {48, 150}, {52, kSampleClanPrice},
                                                         {54, 100}, {60, 3},  {61, 20}, {62, 200}, {64, 150}};
  // From here on index and id part, because the added ids have gaps. Code that changes one of
  // these rows has to look for its id.
  for (const auto& [id, value] : profileSettings)
    t.rows.push_back(MakeRow(id, {{"Name", Text("setting" + std::to_string(id))}, {"Value", Int(value)}}));
  return t;
}

// MaxTrophyCount is (id - 1) x 100, so the rows hold 0, 100 and 600. ShopTables takes a copy of
// this table and overwrites the three box columns, which it finds by name.
Table SampleTrophies() {
  Table t{"Trophies", {}};
  // The ids jump from 2 to 7, so a reader cannot take the row number for the id.
  const int64_t ids[] = {1, 2, 7};
  for (int64_t id : ids)
    t.rows.push_back(MakeRow(id, {{"MaxTrophyCount", Int((id - 1) * 100)}, {"GoldBoxType", Int(2)},
                                  {"PlatinumBoxType", IntText(3)}, {"KingBoxType", Int(4)},
                                  {"PlayerLevel", Int(id)}}));
  return t;
}

}  // namespace

// Puts one row on a line and keeps tables, rows and columns in the order given. An empty table
// becomes an empty array and an empty list an empty object, both valid. Two tables of one name, or
// two rows of one id, are both written.
std::string Write(const std::vector<Table>& tables) {
  std::string out = "{\n";
  // Table and column names are escaped like values, so a name with a quote in it cannot break the
  // document.
  for (size_t t = 0; t < tables.size(); ++t) {
    out += "  \"" + Escape(tables[t].name) + "\": [\n";
    const std::vector<Row>& rows = tables[t].rows;
    for (size_t r = 0; r < rows.size(); ++r) {
      // The id comes first and has no comma before it. Each column brings its own leading comma,
      // so a row without columns is still valid: {"id": 2}.
      out += "    {\"id\": ";
      AppendValue(out, rows[r].id);
      for (const auto& [name, value] : rows[r].columns) {
        out += ", \"" + Escape(name) + "\": ";
        AppendValue(out, value);
      }
      // JSON allows no comma after the last element, so the separator hangs on the closing brace
      // and is left out for the last row. The closing bracket of a table does the same below.
      out += r + 1 < rows.size() ? "},\n" : "}\n";
    }
    out += t + 1 < tables.size() ? "  ],\n" : "  ]\n";
  }
  return out + "}\n";
}

// A language file is a single table named Texts, with each string in a column called Name.
// Repeated ids are not merged, so a caller that wants to replace a text must remove the old entry
// first, as SampleLanguageWith does.
std::string WriteTexts(const std::vector<std::pair<int64_t, std::string>>& texts) {
  Table t{"Texts", {}};
  for (const auto& [id, text] : texts) t.rows.push_back(MakeRow(id, {{"Name", Text(text)}}));
  return Write({t});
}

// The values keep the kind they were made with, so numbers, quoted numbers and whole JSON
// documents can stand side by side in the Value column.
Table GlobalTable(const std::vector<std::pair<int64_t, Value>>& values) {
  Table t{"Global", {}};
  for (const auto& [id, value] : values) t.rows.push_back(MakeRow(id, {{"Value", value}}));
  return t;
}

namespace {
// The base list for all the language files. Its order follows the screens, not the ids, and Write
// keeps it. Callers get their own copy and may append to it or remove entries. The ids of the
// boxes, divisions, clubs and balls in the tables below point into this list.
std::vector<std::pair<int64_t, std::string>> SampleTexts() {
  // Some literals with accented letters are split in two, as in "Fran\xC3\xA7" "ais". A hex escape
  // takes in all the hex digits that follow it, so without the split the letter a would become
  // part of the escape.
  return {
      {0, "OK"},
      {1, "Cancel"},
      {2, "Loading..."},
      {3, "NULL"},
      {4, "Line one\nLine two \"quoted\" \\ back\tslash"},
      {5, "Caf\xC3\xA9 \xE2\x9B\xB3 100%s %d"},  // a text with printf marks is still only a text
      {96, "d"},
      {97, "h"},
      {98, "m"},
      {99, "s"},
      {290, "Connection lost"},
      {592, "Downloading"},
      {681, "Ready"},
      {688, "Play"},
      {963, "Play now"},
      {702, "Ready"},
      {758, "Your rewards"},
      {764, "OK"},
      {777, "Your session has ended."},
      {778, "The service is closed for maintenance."},
      {309, "In play"},
      {943, "+1 pack"},
      {944, "+%i packs"},
      {975, "Free"},
      {976, "Sold out"},
      {977, "Balls"},
      {320, "Your balls"},
      {1010, "Checking for updates"},
      {1110, "Club"},
      {1111, "Swift"},
      {1112, "Glide"},
      {1113, "Tempest"},
      // The chests' names and reminders.
      {chestfix::kNameOf[1], "Wooden Chest"},
      {chestfix::kNameOf[2], "Gold Chest"},
      {138, "Your pinned chest is ready!"},
      {139, "Your free chest is ready!"},
      {140, "Your %s is unlocked!"},
      {141, "Your chests are waiting: come back and open them!"},
      {1114, "Ember"},
      {1115, "Frost"},
      {1116, "Marsh"},
      {1117, "Comet"},
      {1118, "Golden"},
      {1141, "%i Swift balls"},
      {1142, "Glide balls"},
      // The gift hub's rewards section and the support desk's inbox.
      {317, "Reward"},
      {784, "For inviting your friends"},
      {921, "%s"},
      {1480, "Rewards"},
      {1481, "A reward for you"},
      {1482, "%i coins"},
      {1483, "%i gems"},
      {674, "Nothing here yet"},
      {1267, "Messages"},
      {1268, "News from the support team"},
      {2639, "Notice"},
      // The club pop-ups' title, overview title, six stat rows and maximum mark.
      {632, "Upgrade"},
      {669, "%s"},
      {276, "Power"},
      {277, "Accuracy"},
      {652, "Top spin"},
      {653, "Back spin"},
      {757, "Curve"},
      {408, "Bounce"},
      {691, "Max"},
      {709, "m"},  // the derived distance's unit
      {738, "Side spin"},
      // The club info and featured equipment pop-ups, and the duration words they use.
      {2905, "Club boost"},
      {2919, "Boost this club"},
      {2920, "with the cards of its rarity:"},
      {2948, "%i cards"},
      {2867, "Boost"},
      {1494, "Featured equipment"},
      {1493, "Featured ball"},
      // The equipment screens: the club cards' labels and states, the bag screen's title,
      // toggle tab and clan button, its notes and the locked-bag bubble.
      {274, "Upgrade"},
      {275, "Info"},
      {280, "Starter"},
      {281, "Not owned"},
      {660, "Equip"},
      {1508, "Special"},
      {948, "Your bag"},
      {2407, "Your bags"},
      {287, "Clubs"},
      {2452, "Clans"},
      {2410, "Bag %i unlocked!"},
      {2411, "Bag %i is locked again: reach %s to win it back."},
      {2372, "Reach %s to unlock bag %i."},
      {1120, "Putter"},
      {1121, "Driver"},
      {1122, "Flatstick"},
      {1123, "Big Stick"},
      {2881, "d"},
      {2882, "hr"},
      {2883, "min"},
      {2884, "sec"},
      // The match: the flight's landing line, the turn banners' stroke counts, the corner
      // notice and the share prompt.
      {412, "%s m"},
      {442, "In the hole!"},
      {946, "%.1f m to the pin"},
      {657, "%i strokes"},
      {1433, "%i stroke"},
      {1045, "Get ready"},
      {1000, "Nice shot! Share the replay?"},
      {1044, "Recording"},
      // The hole's result panel: its line, winner or tie title, button, forfeit marks, share
      // offer and rematch notices.
      {656, "Hole %i - Par %i"},
      {655, "Winner!"},
      {72, "Tie! Closest to the pin decides"},
      {996, "Continue"},
      {830, "Forfeit"},
      {965, "Share"},
      {314, "Rematch asked"},
      {315, "Your opponent wants a rematch!"},
      {316, "Rematch closed"},
      // The golden shot: its alerts, hole pop-up and result lines ("Open!" also marks a box
      // or chest that is ready on the home screen).
      {1426, "Golden Shot"},
      {763, "Something went wrong. Please try again later."},
      {826, "Close"},
      {265, "OK"},
      {910, "OK"},  // the pop-ups' and screens' confirm button
      {1424, "Hit a ring to win a box"},
      {1423, "You won"},
      {1425, "No ring this time"},
      {86, "Open!"},
      // The announcements: turn messages (a name in place of %s), landing and shot praise.
      {51, "Your turn!"},
      {52, "%s's turn"},
      {53, "%s to play"},
      {54, "%s's shot"},
      {73, "%s plays next"},
      {70, "Closest to the pin!"},
      {74, "Nearest wins the hole"},
      {71, "Out of time!"},
      {751, "Near the pin"},
      {752, "On the green"},
      {753, "Opponent holed out"},
      {754, "Opponent on the green"},
      {1502, "Golden Shot!"},
      {56, "Albatross!"},
      {57, "Eagle!"},
      {58, "Birdie!"},
      {59, "Par"},
      {60, "Bogey"},
      {61, "Double bogey"},
      {62, "Triple bogey"},
      {63, "Fairway"},
      {64, "Rough"},
      {65, "Out of bounds"},
      {66, "Bunker"},
      {67, "Nice on!"},
      {68, "Water"},
      {69, "Fringe"},
      {747, "Great shot!"},
      {129, "Perfect shot!"},
      {130, "Great shot!"},
      {131, "Good shot"},
      {132, "Nice"},
      {133, "Well played"},
      // The events hub: its round countdown and the feature match's four opponents.
      {829, "Round ends in %s"},
      {2854, "Ace Anders"},
      {2855, "Birdie Brook"},
      {2856, "Condor Cruz"},
      {2857, "Divot Dale"},
      // The gift hub: its title, the gifts section's states and names, the QR, support and
      // recent games sections.
      {2698, "Gifts"},
      {1467, "Gifts for you"},
      {1468, "Send coins to your friends"},
      {1520, "From %s"},
      {1469, "From %s and %i more"},
      {1507, "%s"},
      {1518, "%s and %i more"},
      {1470, "Invite"},
      {1466, "Play with your friends"},
      {1471, "Ball gifting"},
      {1472, "Scan a friend's code"},
      {2707, "Messages"},
      {2715, "No messages"},
      {2645, "Recent games"},
      {591, "Recent"},
      {594, "Favourites"},
      {1166, "No games yet"},
      {31, "Daily"},
      {298, "Collect all"},
      {308, "Send all"},
      // The gifting screen: its tabs, the received rows' states and button, the notes, the
      // search, the connect prompt and the invitation (a coin amount and its icon after it).
      {301, "Received"},
      {302, "Accepted"},
      {303, "Expired"},
      {304, "Tap a friend to leave them out"},
      {305, "Search friends"},
      {405, "Invite"},
      {406, "Gift coins"},
      {407, "Free every day"},
      {296, "Gifts from your friends"},
      {297, "Tap Collect all to take them"},
      {299, "Invite more friends"},
      {295, "Here are some coins for you!"},
      {312, "Invite a friend and get %i%s"},
      {2739, "Come and play golf with me!"},
      {710, "No friends found"},
      {711, "Unknown player"},
      {712, "Connect with your friends"},
      {783, "Collect"},
      {801, "Your gifts"},
      // The stored shots screen and its pop-ups: the game rows' title ("vs" and the
      // opponent), a shot's line (the shooter's name and score), the selection and removal.
      {258, "vs"},
      {658, "%s, score %i"},
      // The clan screen and its chat: the tabs and header labels, the chat's title, divider,
      // menu, status lines and field prompt, the clan events (the member's name, and the
      // role's for promotions), a shared shot's and a tournament result's cards (the round
      // stages 1-4 after 2849), and the share hub's labels.
      {2279, "Chat"},
      {2280, "Members"},
      {2281, "League"},
      {2313, "Members"},
      {2626, "Clan medals"},
      {2405, "Clan chat"},
      {2458, "New messages"},
      {2534, "View profile"},
      {2535, "Report"},
      {2710, "Reported"},
      {828, "Please wait..."},
      {2602, "Connecting to the clan chat..."},
      {2603, "Joining the clan's channel..."},
      {2604, "No messages yet: say hello!"},
      {2325, "Type a message"},
      {2605, "%s was promoted to %s"},
      {2606, "%s was demoted to %s"},
      {2322, "%s was removed from the clan"},
      {2315, "%s left the clan"},
      {2316, "%s joined the clan"},
      {2320, "%s was invited to the clan"},
      {2649, "Welcome to the clan, %s!"},
      {79, "Hole"},
      {1001, "Replay"},
      {2850, "Qualifier:"},
      {2851, "Quarter-final:"},
      {2852, "Semi-final:"},
      {2853, "Final:"},
      {2488, "Your clan's results in %s"},
      {1002, "Share"},
      {2387, "Share in clan chat"},
      {2577, "Shared in clan chat"},
      {306, "Select none"},
      {307, "Select all"},
      {2231, "Remove"},
      {593, "Cancel"},
      {708, "Describe your shot"},
      {2731, "Tap to add a description"},
      {728, "Your favourites are full: remove one to keep this shot."},
      {729, "Remove this shot from your favourites?"},
      {2234, "Remove all your favourites?"},
      {2235, "Remove %i favourites?"},
      // The leaderboards: tabs, title, captions, the lists' notes and the gap in the ranks
      // (a count with separators in place of %s), the Friends invitation.
      {897, "League"},
      {167, "Friends"},
      {169, "Global"},
      {171, "Leaderboards"},
      {172, "Player"},
      {898, "Winnings"},
      {899, "Top players"},
      {900, "This season"},
      {180, "Loading..."},
      {181, "Nobody here yet"},
      {904, "1 skipped"},
      {905, "%s skipped"},
      {878, "Play with your friends"},
      {782, "Connect"},
      {1884, "Invite friends"},
      {1883, "Both of you get a chest"},
      {300, "Reward"},
      {721, "Free chest"},
      // The abbreviated numbers' suffixes (thousands up to trillions).
      {176, "K"},
      {177, "M"},
      {178, "B"},
      {179, "T"},
      // The League tab: the standings' caption and zone banners, the ladder's captions, the
      // division view's title and back label, and the sample divisions' names.
      {901, "Your division"},
      {906, "Double promotion"},
      {907, "Promotion"},
      {908, "Relegation"},
      {909, "Card bonus"},
      {945, "Divisions"},
      // The clan season's end: its title, the skip and continue labels, the points sign after
      // a gain, the award's season and rank lines and the inbox's times.
      {2375, "Season results"},
      {920, "Skip"},
      {83, "pts"},
      {2601, "Season %i"},
      {2416, "Rank %i"},
      {1458, "%s"},
      // A player's activity, chosen by its status code.
      {583, "Online"},
      {584, "In a match"},
      {585, "In the menus"},
      {586, "Away"},
      {587, "Offline"},
      {588, "Busy"},
      {589, "Watching a match"},
      {590, "Idle"},
      {678, "Searching for a match"},
      {679, "In a tournament"},
      {680, "In the clan area"},
      {1401, "Seen recently"},
      {30, "Back"},
      {2630, "Extra cards in every chest"},
      {2631, "Wood"},
      {2632, "Stone"},
      {2633, "Bronze"},
      {2634, "Silver"},
      {2635, "Gold"},
      {2636, "Platinum"},
      {2637, "Diamond"},
      {2638, "Champion"},
      // The settings menu's and the language pop-up's titles and buttons, the version line
      // and the languages' names.
      {1823, "Settings"},
      {42, "Language"},
      {1682, "OK"},
      {87, "Version %i"},
      {38, "Close"},
      {283, "Help"},
      {694, "Tutorial"},
      {2782, "English"},
      {2783, "Fran\xC3\xA7" "ais"},
      {2784, "Deutsch"},
      {2785, "Italiano"},
      {2786, "Espa\xC3\xB1ol"},
      {2787, "Portugu\xC3\xAAs"},
      {2788, "Japanese"},
      {2789, "Korean"},
      {2790, "Russian"},
      {2791, "Thai"},
      {2792, "T\xC3\xBCrk\xC3\xA7" "e"},
      {2793, "Chinese (Simplified)"},
      {2794, "Chinese (Traditional)"},
      {2795, "Bahasa Indonesia"},
      {2796, "Ti\xE1\xBA\xBFng Vi\xE1\xBB\x87t"},
      {2797, "Arabic"},
      // The match start room: the search's lines, the found line, the hole's place and par,
      // and the search steps (a band's trophy limits, a tournament band, the wider searches).
      {88, "Searching..."},
      {89, "Opponent found"},
      {294, "Par %i"},
      {1443, "Hole %i"},
      {1676, "Players with %i - %i trophies"},
      {1677, "Players in band %i"},
      {1678, "Still looking"},
      {1679, "Nearby players (%i s)"},
      {1680, "All players (%i s)"},
  };
}
}  // namespace

// The sample game's clan tables name their regions, divisions and roles in the clan texts.
std::string SampleLanguage() {
  // The temporary list from ClanTexts lives until the loop ends, so its strings can be moved out
  // instead of copied.
  std::vector<std::pair<int64_t, std::string>> texts = SampleTexts();
  for (auto& text : ClanTexts()) texts.push_back(std::move(text));
  return WriteTexts(texts);
}

// Adds the labels of the clan creation form to the sample's texts, but not the names from
// ClanTexts. None of the ids added is in SampleTexts, so no text appears twice.
std::string ClanCreateLanguage() {
  std::vector<std::pair<int64_t, std::string>> texts = SampleTexts();
  const std::pair<int64_t, const char*> create[] = {
      {2263, "Location"},      {2266, "Join type"},   {2270, "Name"},
      {2271, "Badge"},          {2272, "Description"},   {2273, "Rename"},      {2274, "Open"},
      {2275, "Request"},        {2276, "Invite only"},   {2373, "Create for"},  {2374, "Minimum level"},
      {2489, "Tap to edit"},    {2627, "Enter a clan name"}, {2628, "Describe your clan"},
      {2187, "Anywhere"}};
  for (const auto& [id, text] : create) texts.emplace_back(id, text);
  return WriteTexts(texts);
}

// Replaces texts instead of only adding them: each id in extra ends up in the file once. If extra
// itself repeats an id, its last entry stays.
std::string SampleLanguageWith(const std::vector<std::pair<int64_t, std::string>>& extra) {
  std::vector<std::pair<int64_t, std::string>> texts = SampleTexts();
  for (const auto& [id, text] : extra) {
    // Removes the old entry before the new one goes to the end, so a replaced text changes its
    // place in the file. The capture id = id makes an ordinary variable of the structured binding,
    // which not every compiler lets a lambda capture directly.
    std::erase_if(texts, [id = id](const auto& t) { return t.first == id; });
    texts.emplace_back(id, text);
  }
  return WriteTexts(texts);
}

// The shop's texts follow the sample's without removing any. For text 1, which both lists have,
// the shop's row is therefore the later one in the file.
std::string ShopLanguage() {
  std::vector<std::pair<int64_t, std::string>> texts = SampleTexts();
  for (auto& text : ShopTexts()) texts.push_back(std::move(text));
  return WriteTexts(texts);
}

namespace {

// ClubTables starts from these two rows and appends its own clubs, so the ids of the fixture's
// clubs must stay clear of 1 and 2. The text ids 1122 and 1123 are names in SampleTexts.
Table SampleClubs() {
  return {"Club", {MakeRow(1, {{"TextId", Int(1122)}, {"ClubType", Int(1)}, {"Enabled", Int(1)}, {"Default", Int(1)},
                               {"BallPathColour", Colour(0xFFFFFFFFu)}}),
                   MakeRow(2, {{"TextId", Int(1123)}, {"ClubType", Int(2)}, {"Enabled", Int(1)}, {"Default", Int(1)}})}};
}

// Club 1 is the putter (its type takes bag slot 0), club 2 the driver, which reaches the
// scene hole's pin from its tee, curves up to 31.5 degrees (limit = CurveModifier x 22.5 x
// Curve / 100) and has overpower; the golden shot flies with its loft.
Table SampleClubData() {
  // One row for each club and upgrade level, tied to the club by the Club column and not by the
  // row id. The first row leaves out the loft, curve and arc columns, so a reader also meets
  // absent values.
  return {"ClubData", {MakeRow(1, {{"Club", Int(1)}, {"ClubUpgradeLevel", Int(1)}, {"ClubPower", Float(100)},
                                   {"Accuracy", Int(90)}, {"NeedleSpeedMod", Float(0.5)}}),
                       MakeRow(2, {{"Club", Int(2)}, {"ClubUpgradeLevel", Int(1)}, {"ClubPower", Float(100)},
                                   {"Accuracy", Int(70)}, {"LoftAngle", Float(14)}, {"Curve", Float(140)},
                                   {"DefaultArcAngle", Float(30)}, {"OverpowerArcAngle", Float(45)},
                                   {"OverPowerMeters", Float(20)}, {"NeedleSpeedMod", Float(1)}})}};
}

// Divisions 1-8 in rank order, each with the zones of a league board: a twelve-player
// board splits into 1 x2, 3 promotion, 5 stay and 3 relegation rows. Only division 2 has a
// card bonus (+25%): the fixture user's division adds no cards to the boxes it opens. Orders
// run 10 apart: no promotion from the fixture user's previous division (6) leads to its
// current one (8), so no league result is due at its login.
Table SampleDivisions() {
  // Division 3, for example, gets name text 2633 and order 30. SampleTexts has division names for
  // 2631 to 2638, and 2639 is already another text, so a ninth division would need a different
  // range.
  Table t{"Divisions", {}};
  for (int64_t id = 1; id <= samplematch::kLeagueDivisions; ++id)
    t.rows.push_back(MakeRow(id, {{"Name", Int(2630 + id)}, {"DivisionOrder", Int(10 * id)}, {"PromotionCoefficient", Float(20)},
                                  {"x2PromotionCoefficient", Float(10)}, {"RelegationCoefficient", Float(25)},
                                  {"BonusRewardText", Int(2630)}, {"BonusCards", Float(id == 2 ? 1.25 : 1.0)},
                                  {"divisionPrizeSet", Int(samplematch::kLeaguePrizeSet)}}));
  return t;
}

// The league prizes of set 1: the first three places and the 13th percentile (the fourth
// of twelve) win a chest, the rest nothing.
Table SampleDivisionPrizes() {
  // Row ids count up in list order and mean nothing by themselves. A division finds its prizes
  // through DivisionPrizeSet, which has to match the value SampleDivisions writes.
  Table t{"DivisionPrizes", {}};
  const int64_t prizes[][2] = {{1, 3}, {2, 2}, {3, 1}, {13, 1}};
  int64_t id = 1;
  for (const auto& [percentile, chest] : prizes)
    t.rows.push_back(MakeRow(id++, {{"PositionPercentile", Int(percentile)}, {"Chest", Int(chest)},
                                    {"DivisionPrizeSet", Int(samplematch::kLeaguePrizeSet)}}));
  return t;
}

// Gives the tables in file order. Their names are unique, which the lookups in SampleMainFileWith
// and ShopTables depend on: both stop at the first table with a matching name.
std::vector<Table> SampleMainTables() {
  std::vector<Table> tables;
  tables.push_back(SampleSettings());
  tables.push_back(SampleTrophies());
  // Boxes 4-6 are the scene hole's golden-shot prizes, the cup's the richest.
  namespace sm = samplematch;
  // The three golden-shot boxes carry 500, 200 and 50 coins. Columns that do not apply to a box
  // are left out instead of being written as 0, and the tier of box 2 is quoted.
  tables.push_back({"Box", {MakeRow(1, {{"BoxType", Int(1)}, {"WageringTier", Int(1)}, {"PriceSoft", Int(100)}}),
                            MakeRow(2, {{"BoxType", Int(1)}, {"WageringTier", IntText(2)}, {"PriceSoft", Int(250)}}),
                            MakeRow(3, {{"BoxType", Int(2)}, {"WageringTier", Int(1)}, {"PriceHard", Int(30)},
                                        {"TotalBalls", Float(2.5)}}),
                            MakeRow(sm::kCupPrizeBox, {{"BoxType", Int(2)}, {"WageringTier", Int(1)},
                                                       {"SoftCurrencyRewardMinInclusive", Int(500)},
                                                       {"TotalBalls", Float(3)}}),
                            MakeRow(sm::kInnerPrizeBox, {{"BoxType", Int(1)}, {"WageringTier", Int(1)},
                                                         {"SoftCurrencyRewardMinInclusive", Int(200)}}),
                            MakeRow(sm::kOuterPrizeBox, {{"BoxType", Int(1)}, {"WageringTier", Int(1)},
                                                         {"SoftCurrencyRewardMinInclusive", Int(50)}}),
                            // The box that rewards of an unknown box fall back to; its tier
                            // is no tour's, so that no search by type and tier finds it.
                            MakeRow(70, {{"BoxType", Int(2)}, {"WageringTier", Int(9)},
                                         {"SoftCurrencyRewardMinInclusive", Int(100)}})}});
  // The gift hub's bundles: 90 gives box 3, 91 only coins (no box: the fallback box 70).
  tables.push_back({"BundleItem", {MakeRow(1, {{"bundleID", Int(90)}, {"BoxId", Int(3)}, {"BoxIdMax", Int(3)}}),
                                   MakeRow(2, {{"bundleID", Int(91)}, {"Coins", Int(500)}})}});
  // The text ids point into SampleTexts. Text 4 is the one with a line break, quotes, a backslash
  // and a tab, so the second tip shows whether escapes survive the way from file to screen.
  tables.push_back({"Tip", {MakeRow(1, {{"gametextid", Int(2)}, {"Image", Text("TEX/tips/tip01.tga")}}),
                            MakeRow(2, {{"gametextid", IntText(4)}, {"Image", Text("")}})}});
  tables.push_back({"TipSet", {MakeRow(1, {{"trophyBandId", Int(1)}, {"MaxTrophyBandId", Int(7)}, {"tipId", Int(1)}})}});
  tables.push_back(TourRoadTours());
  // The ids 1 and 2 are the ones to which Side218 gives start times; a new type needs an entry
  // there as well.
  tables.push_back({"TournamentType",
                    {MakeRow(1, {{"Name", Text("Weekly")}, {"enabled", Int(1)}, {"channel", Int(0)},
                                 {"priority", Int(1)}, {"Background", Text("TEX/menuBackTournamentWeekly")}}),
                     MakeRow(2, {{"Name", Text("Weekend")}, {"enabled", Int(1)}, {"channel", Int(1)},
                                 {"priority", Int(2)}, {"Background", Text("")}})}});
  tables.push_back({"Tournament",
                    {MakeRow(1, {{"Name", Text("Weekly Cup")}, {"Tour", Int(1)}, {"Difficulty", Int(1)},
                                 {"TournamentType", Int(1)}, {"EntryFeeCoins", Int(100)}}),
                     MakeRow(2, {{"Name", Text("Weekly Cup Pro")}, {"Tour", Int(2)}, {"Difficulty", Int(2)},
                                 {"TournamentType", Int(1)}, {"EntryFeeGems", Int(5)}}),
                     MakeRow(3, {{"Name", Text("Weekend Open")}, {"Tour", Int(1)}, {"Difficulty", Int(1)},
                                 {"TournamentType", Int(2)}})}});
  // Side text 226 of the globals carries a RoundDuration for stage 1 as well, so the length of
  // that round stands in two files.
  tables.push_back({"TournamentStage",
                    {MakeRow(1, {{"Name", Text("Round 1")}, {"NumberOfGames", Int(3)}, {"MaxPlayers", Int(50)},
                                 {"PromotionCoefficient", Float(0.25)}, {"RoundDuration", Int(86400)},
                                 {"TournamentType", Int(1)}}),
                     MakeRow(2, {{"Name", Text("Final")}, {"ParentRoundId", Int(1)}, {"NumberOfGames", Int(3)},
                                 {"MaxPlayers", Int(10)}, {"RoundDuration", Int(86400)}, {"TournamentType", Int(1)}})}});
  // Holes of the tours road share one model, sky and fog colour and differ only in id, name and
  // par.
  auto tourHole = [](int64_t id, const char* name, int64_t par) {
    return MakeRow(id, {{"Name", Text(name)}, {"LibraryPath", Text("mdl/courses/sample/scene/scene.bdl")},
                        {"SkyBox", Text("mdl/courses/sample/sky/sky.bdl")}, {"Par", Int(par)},
                        {"FogColour", Colour(0xFFB0C8E0u)}});
  };
  // The Course rows further down refer to these ids. Only the scene hole has the two golden-shot
  // columns, whose values are the set numbers that group the GoldenShot rows.
  tables.push_back({"Hole",
                    {MakeRow(sm::kParFourHole, {{"Name", Text("Meadow 1")}, {"LibraryPath", Text("MDL/hole1/hole1.bdl")},
                                 {"Par", Int(4)}, {"FogColour", Colour(0xFFB0C8E0u)},
                                 {"FogStartDistance", Float(100)}, {"FogEndDistance", Float(900)}}),
                     // The scene hole (tools/coursewriter's scene course), which the hole run shows,
                     // with its golden shot's free and premium ring sets.
                     MakeRow(sm::kSceneHole, {{"Name", Text("Meadow 2")},
                                 {"LibraryPath", Text("mdl/courses/sample/scene/scene.bdl")},
                                 {"SkyBox", Text("mdl/courses/sample/sky/sky.bdl")}, {"Par", IntText(3)},
                                 {"FogColour", Colour(0xFFB0C8E0u)}, {"GoldenShotFree", Int(sm::kFreeRingSet)},
                                 {"GoldenShotPremium", Int(sm::kPremiumRingSet)}}),
                     // The tours road's holes: the scene hole's model at par 3, 4 and 5.
                     tourHole(tourroad::kParThreeHole, "Canyon 1", 3), tourHole(tourroad::kParFourHole, "Canyon 2", 4),
                     tourHole(tourroad::kParFiveHole, "Canyon 3", 5), tourHole(tourroad::kLinksParFiveHole, "Links 1", 5),
                     tourHole(tourroad::kLinksParFourHole, "Links 2", 4)}});
  // The rings, in file order (not by id): the free set in ring order, the premium set out of
  // it, so that its list must be sorted. Ring order 0 is the cup (its radius is the cup's).
  auto ring = [](int64_t id, int64_t set, int64_t order, int64_t box, double radius) {
    // The BoxType column takes the row id of a box, such as kCupPrizeBox, and not the kind that
    // the Box table keeps under the same column name.
    return MakeRow(id, {{"GoldenShotID", Int(set)}, {"RingOrder", Int(order)}, {"BoxType", Int(box)},
                        {"RingRadius", Float(radius)}});
  };
  // In file order the premium set has ring orders 3, 0, 2 and 1. Sorted, its radii rise as 0.2,
  // 2.5, 6 and 12; unsorted, the first ring found would be the widest.
  tables.push_back({"GoldenShot",
                    {ring(1, sm::kFreeRingSet, 0, sm::kCupPrizeBox, 0.2), ring(2, sm::kFreeRingSet, 1, sm::kInnerPrizeBox, 4),
                     ring(3, sm::kFreeRingSet, 2, sm::kOuterPrizeBox, 10),
                     ring(7, sm::kPremiumRingSet, 3, sm::kOuterPrizeBox, 12),
                     ring(4, sm::kPremiumRingSet, 0, sm::kCupPrizeBox, 0.2),
                     ring(6, sm::kPremiumRingSet, 2, sm::kInnerPrizeBox, 6),
                     ring(5, sm::kPremiumRingSet, 1, sm::kCupPrizeBox, 2.5)}});
  // The surfaces the sample hole's parts carry (tools/coursewriter), by the game's ids.
  auto surface = [](int64_t id, const char* name, double roll, double bounceHeight, double bounceLength, double needle,
                    double arc, int64_t clubSet) {
    // The friction for speed is always a tenth of the roll friction, so 0.3 for the fairway gives
    // 0.03. The texture path is made from the name, so renaming a surface changes its path too.
    return MakeRow(id, {{"Name", Text(name)}, {"RollFriction", Float(roll)}, {"RollFrictionSpeed", Float(roll / 10)},
                        {"BounceHeight", Float(bounceHeight)}, {"BounceLength", Float(bounceLength)},
                        {"SpinMultiBounce", Float(1)}, {"SpinFrictionSpeed", Float(2)}, {"SpinForce", Float(1)},
                        {"SpinVelocityAddBounce", Float(0)}, {"ModNeedleSpeed", Float(needle)},
                        {"ModArcWidth", Float(arc)}, {"SurfaceClubSet", Int(clubSet)},
                        {"TextureIdent", Text(std::string("TEX/surface/") + name)}});
  };
  // The ids skip 7 and 8. Needle and arc factors are 1 except on the rough and in the bunker,
  // where both are larger. The last argument names a SurfaceClubSet row: 2 for fringe and green, 1
  // for the others.
  tables.push_back({"SurfaceTypes",
                    {surface(2, "Tee", 0.3, 0.35, 0.7, 1, 1, 1), surface(3, "Fairway", 0.3, 0.35, 0.7, 1, 1, 1),
                     surface(4, "Fringe", 0.45, 0.3, 0.6, 1, 1, 2), surface(5, "Green", 0.15, 0.2, 0.8, 1, 1, 2),
                     surface(6, "Rough", 0.8, 0.2, 0.4, 1.3, 1.4, 1), surface(9, "Bunker", 2.5, 0.05, 0.2, 1.5, 1.6, 1),
                     surface(10, "Water", 9, 0, 0, 1, 1, 1)}});
  tables.push_back({"SurfaceClubSet", {MakeRow(1, {{"ClubType1", Int(1)}, {"ClubType2", Int(1)}}),
                                       MakeRow(2, {{"ClubType2", Int(1)}})}});
  // Both types enabled, so that a bag holds a putter in slot 0 and a driver in slot 1.
  tables.push_back({"ClubType", {MakeRow(1, {{"MinRange", Float(1)}, {"SmallestMaxRange", Float(20)},
                                             {"MaxRange", Float(30)}, {"BagSlot", Int(0)}, {"Enabled", Int(1)},
                                             {"TextId", Int(1120)}}),
                                 MakeRow(2, {{"MinRange", Float(60)}, {"SmallestMaxRange", Float(150)},
                                             {"MaxRange", Float(200)}, {"BagSlot", Int(1)}, {"Enabled", Int(1)}, {"TextId", Int(1121)},
                                             {"CurveModifier", Float(1)}, {"accuracyErrorAngleMin", Float(2)},
                                             {"accuracyErrorAngleMax", Float(8)}})}});
  tables.push_back(SampleClubs());
  tables.push_back(SampleClubData());
  // The ball drawer's sets: ball 1 is the free ball (global 41), 21 the fixture user's own
  // (nine balls, unpriced) and 22 the one its locker names; 7-20 are switched off.
  auto ball = [](int64_t id, int64_t name, int64_t rarity, int64_t pack, int64_t soft, int64_t hard, int64_t tier,
                 const char* icon) {
    // The icon name serves three times: "red" gives the model mdl/balls/red/red.bdl, where it is
    // both folder and file, and the picture tex/cache/icons/balls/red.tga. Two balls can share
    // one, as balls 2 and 5 do.
    return MakeRow(id, {{"TextId", Int(name)}, {"Enabled", Int(1)}, {"Rarity", Int(rarity)},
                        {"BallPackQuantity", Int(pack)}, {"CostSoftCurrency", Int(soft)},
                        {"CostHardCurrency", Int(hard)}, {"WageringTier", Int(tier)},
                        {"ModelPath", Text(std::string("mdl/balls/") + icon + "/" + icon + ".bdl")},
                        {"Icon", Text(std::string("tex/cache/icons/balls/") + icon + ".tga")}});
  };
  // These six rows have ids 1 to 6, so a ball's index is its id less one. The two lines that add
  // plural names depend on it: balls[1] is ball 2 and balls[2] is ball 3.
  std::vector<Row> balls = {ball(1, 1110, 1, 10, 0, 0, 1, "amateur"), ball(2, 1111, 2, 10, 100, 0, 1, "red"),
                            ball(3, 1112, 1, 5, 250, 0, 2, "blue"),    ball(4, 1113, 3, 5, 0, 20, 2, "gold"),
                            ball(5, 1114, 1, 10, 400, 0, 3, "red"),    ball(6, 1115, 2, 10, 0, 40, 3, "blue")};
  // Plural names: ball 2's counts itself ("%i"), ball 3's takes the count before it.
  balls[1].columns.push_back({"TextIDPlural", Int(1141)});
  balls[2].columns.push_back({"TextIDPlural", Int(1142)});
  // Switched-off rows keep the ids free of gaps and hold the Enabled column alone. ShopTables
  // tells them from real balls by that single column, so a second column here would make them
  // count as enabled.
  for (int64_t id = 7; id <= 20; ++id) balls.push_back(MakeRow(id, {{"Enabled", Int(0)}}));
  balls.push_back(ball(21, 1116, 3, 10, 0, 0, 1, "gold"));
  balls.push_back(ball(22, 1117, 4, 10, 150, 0, 1, "missing"));  // no such icon: the amateur one stands in
  // The featured ball 33: not sold, so listed only where the player owns it.
  for (int64_t id = 23; id <= 32; ++id) balls.push_back(MakeRow(id, {{"Enabled", Int(0)}}));
  // Costs of 0 in both currencies mean that the ball has no price, as for balls 1 and 21.
  balls.push_back(ball(33, 1118, 5, 1, 0, 0, 4, "gold"));
  tables.push_back({"Ball", balls});
  // Tour 1 plays it in its first course slot: Hole 1 (par 4), then the scene hole (par 3).
  namespace tr = tourroad;
  // A course has as many Hole columns as it has holes, from one for Pitch to three for Canyon. The
  // hole ids must exist in the Hole table above. Canyon is the only course with a BundleId.
  tables.push_back({"Course", {MakeRow(sm::kCourse, {{"Name", Text("Meadow")}, {"Hole1", Int(sm::kParFourHole)},
                                                     {"Hole2", Int(sm::kSceneHole)}}),
                               MakeRow(tr::kCanyonCourse, {{"Name", Text("Canyon")}, {"Hole1", Int(tr::kParThreeHole)},
                                                           {"Hole2", Int(tr::kParFourHole)}, {"Hole3", Int(tr::kParFiveHole)},
                                                           {"BundleId", Int(tr::kCanyonPack)}}),
                               MakeRow(tr::kLinksCourse, {{"Name", Text("Links")}, {"Hole1", Int(tr::kLinksParFiveHole)},
                                                          {"Hole2", Int(tr::kLinksParFourHole)}}),
                               MakeRow(tr::kPitchCourse, {{"Name", Text("Pitch")}, {"Hole1", Int(tr::kParThreeHole)}})}});
  tables.push_back(TourRoadBundles());
  tables.push_back(SampleDivisions());
  tables.push_back(SampleDivisionPrizes());
  tables.push_back(SampleBadgeSets());
  tables.push_back(SampleBadges());
  tables.push_back(SampleBoxTypes());
  tables.push_back(SampleWeeklyPrizes());
  tables.push_back({"LayoutMods", {MakeRow(1, {{"ObjectTypeID", Int(1)}, {"scale", Float(1.5)},
                                               {"Filepath", Text("TEX/layout/banner.tga")}})}});
  // The definition files that particlewriter_sample writes to "files/prt/".
  tables.push_back({"ParticleDefinitions",
                    {MakeRow(1, {{"Name", Text("CoinSparkle")}, {"Path", Text("PRT/coinsparkle.txt")}}),
                     MakeRow(2, {{"Name", Text("BallTrail")}, {"Path", Text("PRT/balltrail.txt")}})}});
  // Achievements: group 1's three tiers and group 2's two, each tier shown once the one
  // before it is collected, and group 3's one shown only with progress (a target of 0).
  // Group 2 is the tours': its tiers are the tours (3 and 4) whose practice they open.
  auto achievement = [](int64_t id, int64_t group, int64_t tier, int64_t shown, int64_t target, int64_t gems,
                        const char* gcId, bool crown) {
    // All achievements share title text 2 and description text 4. Only the group, tier, target,
    // reward, outside id and icon tell them apart.
    return MakeRow(id, {{"GroupId", Int(group)}, {"TextId", Int(2)}, {"DisplayedByDefault", Int(shown)},
                        {"Requirements", Int(target)}, {"Rewards", Int(gems)}, {"GCid", Text(gcId)},
                        {"GoogleID", Text("")}, {"DescriptionTextId", Int(4)}, {"TierId", Int(tier)},
                        {"Icon", Text(crown ? "tex/cache/icons/crown.tga" : "")}});
  };
  tables.push_back({"Achievement",
                    {achievement(1, 1, 1, 1, 10, 5, "ach.putts.1", true), achievement(2, 1, 2, 0, 50, 15, "ach.putts.2", false),
                     achievement(3, 1, 3, 0, 200, 40, "ach.putts.3", false), achievement(4, 2, 3, 1, 5, 10, "", true),
                     achievement(5, 2, 4, 0, 25, 20, "", false), achievement(6, 3, 1, 2, 0, 3, "", true)}});
  // The golden-shot prize screen's two credit packs.
  Table payments{"Payments", {}};
  // The row id is also the price tier. Coins, Gems and BundleID are all 0, so the number of
  // credits a pack gives is not in its row; the two packs are told apart by id and product.
  for (int32_t k = 0; k < 2; ++k)
    payments.rows.push_back(MakeRow(sm::kGoldenPackRows[k],
                                    {{"Name", Text(k == 0 ? "Golden credits" : "Golden credits x10")},
                                     {"ProductId", Text(sm::kGoldenPackProducts[k])}, {"Coins", Int(0)},
                                     {"Gems", Int(0)}, {"ExtraItems", Int(0)}, {"Icon", Text("")},
                                     {"BundleID", Int(0)}, {"CurrencyPriceTier", Int(sm::kGoldenPackRows[k])}}));
  tables.push_back(std::move(payments));
  // The gift hub's sections (gifts, QR, rewards, shots, support): the shots and the support
  // messages share a priority, so the table's order keeps them.
  tables.push_back({"GiftHub", {MakeRow(1, {{"Priority", Int(2)}, {"Live", Int(1)}}),
                                MakeRow(2, {{"Priority", Int(5)}, {"Live", Int(1)}}),
                                MakeRow(3, {{"Priority", Int(3)}, {"Live", Int(1)}}),
                                MakeRow(4, {{"Priority", Int(4)}, {"Live", Int(1)}}),
                                MakeRow(5, {{"Priority", Int(4)}, {"Live", Int(1)}})}});
  // The server's file ends with the clan tables, the medals last: the start-up takes the
  // data for usable only with medal rows.
  tables.push_back({"ClanDivisions", {MakeRow(1, {{"Name", Text("Wood")}, {"TextIDName", Int(2631)}}),
                                      MakeRow(2, {{"Name", Text("Stone")}, {"TextIDName", Int(2632)}})}});
  // The Badge values 1 and 2 refer to rows of the Badges table. PriorityOrder follows the row ids.
  tables.push_back({"ClanMedals", {MakeRow(1, {{"ClanDivision", Int(1)}, {"Rank", Int(1)}, {"Badge", Int(1)},
                                               {"PriorityOrder", Int(1)}}),
                                   MakeRow(2, {{"ClanDivision", Int(2)}, {"Rank", Int(1)}, {"Badge", Int(2)},
                                               {"PriorityOrder", Int(2)}})}});
  tables.push_back(ClanIconsTable());
  return tables;
}

}  // namespace

std::string SampleMainFile() { return Write(SampleMainTables()); }

// Image paths are numbered with the set's id, so the files for set 2 end in 2. The stars picture
// is the same for all sets.
Table SampleBadgeSets() {
  using namespace badgefix;
  Table t{"BadgeSet", {}};
  for (const BadgeSetFix& s : kBadgeSets) {
    const std::string n = std::to_string(s.id);
    // A set without trim still names a trim picture; only its trim material is left empty. The
    // std::string around the first literal makes + join strings even where the folder name is a
    // plain character pointer.
    t.rows.push_back(MakeRow(s.id, {{"PriorityOrder", Int(s.priority)}, {"TextId", Int(s.textId)},
                                    {"LogoTrimPath", Text(kTextureDir + std::string("logotrim") + n + ".png")},
                                    {"RibbonPath", Text(kTextureDir + std::string("ribbon") + n + ".png")},
                                    {"RibbonTrimPath", Text(kTextureDir + std::string("ribbontrim") + n + ".png")},
                                    {"RibbonTipPath", Text(s.tip)},
                                    {"StarsPath", Text(kTextureDir + std::string("stars.png"))},
                                    {"RibbonMaterialObj", Text(kRibbonMaterialNode)},
                                    {"RibbonTrimMaterialObj", Text(s.trimmed ? kRibbonTrimMaterialNode : "")},
                                    {"RibbonTipMaterialObj", Text(kRibbonTipMaterialNode)},
                                    {"LogoTrimMaterialObj", Text(kLogoTrimMaterialNode)}}));
  }
  return t;
}

// BadgeSet ties a badge to a row of SampleBadgeSets, so each set number used in kBadges must exist
// there. The logo picture is numbered by the badge's own id, not by its set.
Table SampleBadges() {
  using namespace badgefix;
  Table t{"Badges", {}};
  for (const BadgeFix& b : kBadges)
    t.rows.push_back(MakeRow(b.id, {{"LogoPath", Text(kTextureDir + std::string("logo") + std::to_string(b.id) + ".png")},
                                    {"LogoMaterialObj", Text(kClanLogoMaterialNode)},
                                    {"TextId", Int(b.textId)}, {"BadgeSet", Int(b.set)}}));
  return t;
}

// The type id is the index into the four arrays for time, model, icon and name. A new type
// therefore needs an entry in each of them, and its name text needs a line in SampleTexts.
Table SampleBoxTypes() {
  using namespace chestfix;
  Table t{"BoxType", {}};
  for (int64_t id : {kWoodType, kGoldType})
    t.rows.push_back(MakeRow(id, {{"UnlockTimeSeconds", Int(kUnlockSecondsOf[id])}, {"ModelId", Text(kModelOf[id])},
                                  {"IconId", Text(kIconOf[id])}, {"TextId", Int(kNameOf[id])}}));
  return t;
}

// The rows go out in the order of kWeeklyPrizes. RewardBox refers to a box by number, so a main
// file that uses this table needs a matching box.
Table SampleWeeklyPrizes() {
  Table t{"WeeklyPrizes", {}};
  for (const chestfix::WeeklyPrizeFix& p : chestfix::kWeeklyPrizes)
    t.rows.push_back(MakeRow(p.id, {{"MinPercentile", Float(p.minPercentile)}, {"RewardBox", Int(p.rewardBox)}}));
  return t;
}

// The tours' numbers come from kTourRows; what is set here is the same for all of them, such as
// title text 2 and the production flag.
Table TourRoadTours() {
  Table t{"Tour", {}};
  for (const tourroad::TourFix& r : tourroad::kTourRows) {
    // The fee of tour 2 is written in quotes and those of the others as plain numbers, so one
    // column holds both forms.
    std::vector<std::pair<std::string, Value>> c = {
        {"Name", Text(r.name)}, {"TextId", Int(2)}, {"EntryFee", r.id == 2 ? IntText(r.entryFee) : Int(r.entryFee)},
        {"Prize", Int(r.prize)}, {"ProductionEnabled", Int(1)}, {"TrophiesToUnlock", Int(r.trophiesToUnlock)},
        {"TrophiesMax", Int(r.trophiesMax)}, {"TrophiesWon", Int(r.trophiesWon)}, {"TrophiesLost", Int(r.trophiesLost)},
        {"MinWind", Int(r.minWind)}, {"MaxWind", Int(r.maxWind)}, {"PuttingGuideOnOff", Int(r.guideOnOff)},
        {"PuttingGuideMaxPower", Int(r.guideMaxPower)}, {"PuttingGuidePlume", Int(r.guidePlume)},
        {"NeedleArcAngleIncrease", Int(r.needleArc)}, {"NeedleSpeedModifier", Int(r.needleSpeed)},
        {"HiddenSpin", Int(r.hiddenSpin)}, {"TeeLevel", Int(r.teeLevel)},
        // Global 30 (30.0 in the sample): the search steps count down from 20 s.
        {"GhostDelayID", Int(30)}, {"ClanPoints", Int(r.clanPoints)}, {"TabFontColour", Colour(r.tabFontColour)},
        {"Icon", Text(r.icon)}, {"Background", Text(r.background)}, {"BuyBackPrice", Int(r.buyBackPrice)},
        {"BuyBackPriceOriginal", Int(r.buyBackPriceOriginal)}, {"PercentDiscount", Int(r.percentDiscount)}};
    // Only slots with a course get a column, and the column keeps the slot's number: courses in
    // slots 0 and 2 give Course1 and Course3, with no Course2. A reader must not stop at the first
    // column it misses.
    for (int k = 0; k < 6; ++k)
      if (r.courses[k] > 0) c.push_back({"Course" + std::to_string(k + 1), Int(r.courses[k])});
    t.rows.push_back(MakeRow(r.id, std::move(c)));
  }
  return t;
}

// There is one offer for each tour from 3 on; tours 1 and 2 have none. Tour 3 gets the id
// kFirstTourBundle, tour 4 the one after it. Each offer stays on display for 86400 seconds, one
// day, within a much longer window.
Table TourRoadBundles() {
  Table t{"Bundle", {}};
  for (int64_t tour = 3; tour <= tourroad::kTours; ++tour)
    t.rows.push_back(MakeRow(tourroad::kFirstTourBundle + tour - 3,
                             {{"Name", Text("Tour " + std::to_string(tour) + " offer")}, {"TourLevel", Int(tour)},
                              {"EpochStart", Int(1700000000)}, {"EpochEnd", Int(2100000000)},
                              {"BundleDisplayDuration", Int(86400)}}));
  return t;
}

// Times of change are hexadecimal texts: 0x6553f100 is 1700000000, the start time that Side218
// gives to tournament type 1. Maint holds 0 or the time at which the maintenance ends, not a plain
// flag. Neighbouring raw literals are joined before + is applied.
std::string TourRoadCdnTimes() {
  using namespace tourroad;
  return R"({"cdntimes":[{"tourid":1,"ChangedAt":"0x6553f100","NeedsData":0,"Maint":0},)"
         R"({"tourid":)" + std::to_string(kNeedsDataTour) + R"(,"ChangedAt":"0x6553f100","NeedsData":1,"Maint":0},)"
         R"({"tourid":)" + std::to_string(kMaintenanceTour) + R"(,"ChangedAt":"0","NeedsData":0,"Maint":)" +
         std::to_string(kMaintenanceEnd) + "}]}";
}

// Both the upgrade table and the callers take the card counts from here, so they cannot drift
// apart. For rarity 2 and level 3 the answer is kRare[1], which is 3.
int64_t ClubCardsToLevel(int64_t rarity, int64_t level) {
  // Cards for levels 2, 3 and 4 at wagering tier 1.
  static constexpr int64_t kCommon[] = {2, 4, 10}, kRare[] = {1, 3, 6}, kEpic[] = {1, 2, 4};
  // No cards lead to level 1, and none beyond the top level, so both give -1. The check also
  // guards the index below: the arrays have three entries, for levels 2 to 4, and a higher
  // kMaxLevel would need longer ones.
  if (level < 2 || level > clubfix::kMaxLevel) return -1;
  // Rarity 3 and those from 6 up share the epic counts. Whatever is left, 4 and 5 included, uses
  // the common ones.
  const int64_t* cards = rarity == 2 ? kRare : rarity == 3 || rarity >= 6 ? kEpic : kCommon;
  return cards[level - 2];
}

// Gives six tables. Club and ClubData contain the sample's rows followed by the fixture's, so they
// can take the place of the sample's tables without losing its two clubs.
std::vector<Table> ClubTables() {
  using namespace clubfix;
  struct Club {
    int64_t id, rarity, textId;
    // Leaving a level out is how a club without data for that level is made; kNoDataRow, for
    // example, has 1, 2, 4 and 5 but not 3.
    std::vector<int64_t> levels;  // the levels with a ClubData row
  };
  // Level 5 lies beyond the levels that cards can buy. The list noBoost leaves it out, which is
  // the only difference between the two.
  const std::vector<int64_t> all = {1, 2, 3, 4, 5}, noBoost = {1, 2, 3, 4};
  std::vector<Club> clubs = {
      {kUpgradable, 1, 1111, all}, {kShort, 1, 1112, all},          {kNotOwned, 1, 1113, all},
      {kBoostable, 1, 1114, all},  {kMaxedNoBoost, 2, 1115, noBoost}, {kBoosted, 1, 1116, all},
      {kSpecial, 6, 1117, all},    {kNoDataRow, 1, 1111, {1, 2, 4, 5}}, {kEpic, 3, 1112, all},
  };
  // These clubs have rarity 6 and a single data row, for level 1.
  for (int64_t id = kFirstUncovered; id <= kLastUncovered; ++id) clubs.push_back({id, 6, 1113, {1}});

  // Starting from the sample's tables keeps the putter and the driver, which fill the first two
  // bag slots, in each main file built from this fixture.
  Table club = SampleClubs(), data = SampleClubData();
  // Numbering goes on after the sample's data rows: there are two of them, so the first new row
  // gets id 3. The ids then run through all clubs without a break.
  int64_t dataId = static_cast<int64_t>(data.rows.size()) + 1;
  for (const Club& c : clubs) {
    club.rows.push_back(MakeRow(c.id, {{"TextId", Int(c.textId)}, {"ClubType", Int(1)}, {"Enabled", Int(1)},
                                       {"Default", Int(0)}, {"Rarity", Int(c.rarity)}, {"WageringTier", Int(1)},
                                       {"Icon", Text("tex/cache/icons/clubs/ui_golfdriver.tga")}}));
    // The stats are straight lines in the level. Level 3 gives accuracy 55, loft 15, power 84,
    // arcs of 24 and 39 degrees and a needle factor of 0.85, so a screen that compares two levels
    // can be checked by hand.
    for (int64_t level : c.levels) {
      const double l = static_cast<double>(level);
      // The first secondary attribute belongs to clubs of rarity 3 and up at any level. The second
      // appears only on rows above kMaxLevel. A value of 0 stands where there is none.
      data.rows.push_back(MakeRow(
          dataId++, {{"Club", Int(c.id)}, {"ClubUpgradeLevel", Int(level)}, {"Accuracy", Int(40 + 5 * level)},
                     {"LoftAngle", Float(12 + l)}, {"ClubPower", Float(60 + 8 * l)}, {"OverPowerMeters", Float(10 + l)},
                     {"DefaultArcAngle", Float(30 - 2 * l)}, {"OverpowerArcAngle", Float(45 - 2 * l)},
                     {"OverpowerPinSpeed", Float(1 + 0.1 * l)}, {"MaxSpin", Float(2 + 0.25 * l)},
                     {"MinSpin", Float(-1 - 0.25 * l)}, {"NeedleSpeedMod", Float(1 - 0.05 * l)},
                     {"pathBounceLength", Float(0.5 + 0.1 * l)}, {"Curve", Float(0.5)},
                     {"SecondaryAttribute1", Int(c.rarity >= 3 ? 1 : 0)},
                     {"SecondaryAttribute2", Int(level > kMaxLevel ? 2 : 0)}}));
    }
  }
  Table rarity{"Rarity", {}};
  // Indexed by rarity less one. The loop below visits 1, 2, 3 and 6, so the two zeros in the
  // middle are never read and only keep rarity 6 at index 5.
  const int64_t boostCards[] = {kBoostCards, 10, 5, 0, 0, 5};
  for (int64_t r : {1, 2, 3, 6})
    rarity.rows.push_back(MakeRow(r, {{"TextId", Int(1110 + r)}, {"MaxUpgradeLevel", Int(kMaxLevel)},
                                      {"BoostClubsQuantity", Int(boostCards[r - 1])},
                                      {"BoostDuration", Int(kBoostSeconds)}}));
  // One row for each rarity and each level from 2 up, with ids that count through all of them.
  // Level 1 has no row because nobody upgrades to it.
  Table upgrades{"ClubUpgradeLevel", {}};
  int64_t upgradeId = 1;
  for (int64_t r : {1, 2, 3, 6})
    for (int64_t level = 2; level <= kMaxLevel; ++level)
      upgrades.rows.push_back(MakeRow(upgradeId++, {{"LevelNumber", Int(level)}, {"WageringTier", Int(1)},
                                                    {"QuantityToUpgrade", Int(ClubCardsToLevel(r, level))},
                                                    {"Rarity", Int(r)}, {"UpgradeCost", Int(ClubCoinsToLevel(level))}}));
  // Names use texts 1111 to 1113 and descriptions 1114 to 1116; the ratings are 1.1, 1.2 and 1.3.
  // Only attribute 3 is tied to a surface, number 6, which is the rough in the sample's
  // SurfaceTypes.
  Table secondary{"SecondaryAttribute", {}};
  for (int64_t id = 1; id <= 3; ++id)
    secondary.rows.push_back(MakeRow(id, {{"TextId", Int(1110 + id)}, {"DescriptionTextId", Int(1113 + id)},
                                          {"AttributeEffect", Int(id)}, {"SurfaceType", Int(id == 3 ? 6 : 0)},
                                          {"AttributeRating", Float(1 + 0.1 * static_cast<double>(id))},
                                          {"Icon", Text("tex/cache/icons/attributes/attr" + std::to_string(id) + ".tga")}}));
  // Three common tiers, two rare, one epic: each tier the price of the next card bought.
  Table prices{"StoreCardPurchasePrice",
               {MakeRow(1, {{"Common", Int(10)}, {"NewCommon", Int(20)}, {"Rare", Int(30)}, {"NewRare", Int(60)},
                            {"Epic", Int(100)}, {"NewEpic", Int(200)}}),
                MakeRow(2, {{"Common", Int(20)}, {"NewCommon", Int(40)}, {"Rare", Int(60)}, {"NewRare", Int(120)}}),
                MakeRow(3, {{"Common", Int(40)}, {"NewCommon", Int(80)}})}};
  // Club and ClubData replace tables of the sample. The sample has no table by the other four
  // names, so SampleMainFileWith adds those at the end in this order.
  return {club, data, rarity, upgrades, secondary, prices};
}

namespace {
// The sample main file with a fixture's tables in place of the sample's of the same name.
std::string SampleMainFileWith(std::vector<Table> fixture) {
  // A replaced table keeps its place in the file. It is exchanged as a whole and not merged row by
  // row, so a fixture must bring the sample's rows along if they are still needed.
  std::vector<Table> tables = SampleMainTables();
  for (Table& t : fixture) {
    // The search also covers tables added by earlier turns of the loop. If a fixture holds two
    // tables of one name, the later one wins and the file still has a single table of that name.
    auto same = std::find_if(tables.begin(), tables.end(), [&](const Table& s) { return s.name == t.name; });
    if (same != tables.end())
      *same = std::move(t);
    else
      tables.push_back(std::move(t));
  }
  return Write(tables);
}
}  // namespace

// Adds clubs of one type in id order, with tiers and rarities deliberately out of order and some
// pairs repeated, such as tier 1 with rarity 3. Equal pairs leave it to the sort's further rules
// which club comes first.
std::vector<Table> ClubSortTables() {
  std::vector<Table> tables = ClubTables();
  // Id: wagering tier, rarity.
  const std::pair<int64_t, int64_t> kTierRarity[] = {{2, 2}, {1, 3}, {1, 2}, {1, 3}, {0, 6}, {2, 1}, {1, 2},
                                                     {3, 2}, {2, 2}, {0, 2}, {4, 1}, {3, 1}, {5, 6}};
  // The ids are turned into indexes by subtracting kFirst, so the list needs exactly one entry for
  // each id in the range. A change to the range stops the build here instead of reading past the
  // end.
  static_assert(std::size(kTierRarity) == clubsortfix::kLast - clubsortfix::kFirst + 1);
  for (Table& t : tables) {
    if (t.name != "Club") continue;
    for (int64_t id = clubsortfix::kFirst; id <= clubsortfix::kLast; ++id) {
      const auto [tier, rarity] = kTierRarity[id - clubsortfix::kFirst];
      // Only Club rows are added. These clubs have no ClubData rows, so they have no stats at any
      // level.
      t.rows.push_back(MakeRow(id, {{"TextId", Int(1111)}, {"ClubType", Int(clubsortfix::kType)}, {"Enabled", Int(1)},
                                    {"Default", Int(0)}, {"Rarity", Int(rarity)}, {"WageringTier", Int(tier)},
                                    {"Icon", Text("tex/cache/icons/clubs/ui_golfdriver.tga")}}));
    }
  }
  return tables;
}

std::string ClubMainFile() { return SampleMainFileWith(ClubTables()); }

// The Bundle table made here takes the place of the tours road's offers when the main file is
// built, and the stages and tournaments replace the sample's shorter lists. The tables refer to
// each other by the constants in tourfix.
std::vector<Table> TournamentTables() {
  namespace fix = tourfix;
  Table types{"TournamentType",
              {MakeRow(fix::kWeeklyType, {{"Name", Text("Weekly")}, {"enabled", Int(1)}, {"channel", Int(0)},
                                          {"priority", Int(1)}, {"TournamentTextId", Int(2)},
                                          {"Background", Text("TEX/menuBackTournamentWeekly")}}),
               MakeRow(fix::kWeekendType, {{"Name", Text("Weekend")}, {"enabled", Int(1)}, {"channel", Int(1)},
                                           {"priority", Int(2)}, {"Background", Text("")}})}};
  // A row has at most one of the two fee columns, for coins or for gems. kFreeOpen has neither, so
  // a reader must take a missing fee as 0. The prize set must be one of the two filled in below.
  Table tournaments{
      "Tournament",
      {MakeRow(fix::kCoinCup, {{"Name", Text("Weekly Cup")}, {"Tour", Int(1)}, {"Difficulty", Int(1)},
                               {"TournamentType", Int(fix::kWeeklyType)}, {"EntryFeeCoins", Int(fix::kCoinFee)},
                               {"PrizeStructure", Int(fix::kLongPrizeSet)}}),
       MakeRow(fix::kGemCup, {{"Name", Text("Weekly Cup Pro")}, {"Tour", Int(2)}, {"Difficulty", Int(2)},
                              {"TournamentType", Int(fix::kWeeklyType)}, {"EntryFeeGems", Int(fix::kGemFee)},
                              {"PrizeStructure", Int(fix::kLongPrizeSet)}}),
       MakeRow(fix::kDearCup, {{"Name", Text("Weekly Cup Elite")}, {"Tour", Int(2)}, {"Difficulty", Int(3)},
                               {"TournamentType", Int(fix::kWeeklyType)}, {"EntryFeeCoins", Int(fix::kDearFee)},
                               {"PrizeStructure", Int(fix::kShortPrizeSet)}}),
       MakeRow(fix::kFreeOpen, {{"Name", Text("Weekend Open")}, {"Tour", Int(1)}, {"Difficulty", Int(1)},
                                {"TournamentType", Int(fix::kWeekendType)}, {"PrizeStructure", Int(fix::kShortPrizeSet)}}),
       MakeRow(fix::kMasterCup, {{"Name", Text("Weekly Cup Master")}, {"Tour", Int(1)}, {"Difficulty", Int(4)},
                                 {"TournamentType", Int(fix::kWeeklyType)}, {"EntryFeeGems", Int(fix::kGemFee)},
                                 {"PrizeStructure", Int(fix::kLongPrizeSet)}}),
       MakeRow(fix::kLegendCup, {{"Name", Text("Weekly Cup Legend")}, {"Tour", Int(2)}, {"Difficulty", Int(5)},
                                 {"TournamentType", Int(fix::kWeeklyType)}, {"EntryFeeCoins", Int(fix::kDearFee)},
                                 {"PrizeStructure", Int(fix::kShortPrizeSet)}})}};
  // Each stage names the one that follows it; the last names none.
  Table stages{"TournamentStage", {}};
  const char* const names[3] = {"Qualifier", "Semi-final", "Final"};
  // The sizes agree with the promotion share of 0.2 written below: 250 x 0.2 is 50 players for the
  // second stage, and 50 x 0.2 is 10 for the final.
  const int64_t players[3] = {250, 50, 10};
  for (const int64_t type : {fix::kWeeklyType, fix::kWeekendType}) {
    for (int s = 0; s < 3; ++s) {
      // Both types have three stages, with ids from separate arrays of the same layout. The index
      // s therefore means the same stage in names, players and ids.
      const int64_t* ids = type == fix::kWeeklyType ? fix::kWeeklyStages : fix::kWeekendStages;
      // The weekend final alone gets a duration of 0, so one stage in the file has no length of
      // its own.
      const bool zeroFinal = type == fix::kWeekendType && s == 2;
      // The final writes 0 for the following stage and for promotion. The number of rounds comes
      // from the weekly list for both types.
      stages.rows.push_back(MakeRow(ids[s], {{"Name", Text(names[s])},
                                             {"ParentRoundId", Int(s < 2 ? ids[s + 1] : 0)},
                                             {"NumberOfGames", Int(3)}, {"MaxPlayers", Int(players[s])},
                                             {"PromotionCoefficient", Float(s < 2 ? 0.2 : 0)},
                                             {"RoundDuration", Int(zeroFinal ? 0 : fix::kRoundSeconds)},
                                             {"NumberOfRounds", Int(fix::kWeeklyRounds[s])},
                                             {"TournamentType", Int(type)}}));
    }
  }
  // The prize lists show the prizes of a tournament's final stage.
  Table prizes{"TournamentPrizes", {}};
  // The counter runs on through both loops, which keeps row ids unique over the two prize sets.
  int64_t prizeId = 1;
  // Percentiles rise in steps of 5. The whole-number division gives chest 1 to rows 1 to 7, chest
  // 2 to rows 8 to 14, and so on. At row 20 the percentile reaches 100 and the clan points 0, so a
  // longer list would need other steps.
  for (int64_t p = 1; p <= fix::kLongPrizeRows; ++p)
    prizes.rows.push_back(MakeRow(prizeId++, {{"PositionPercentile", Int(5 * p)}, {"Chest", Int(1 + (p - 1) / 7)},
                                              {"Badge", Int(p <= 3 ? p : 0)}, {"TournamentPrizeSet", Int(fix::kLongPrizeSet)},
                                              {"TournamentStage", Int(fix::kWeeklyStages[2])}, {"ClanPoints", Int(100 - 5 * p)}}));
  // Steps of 20 percent fill 100 with five rows, where the points, 50 - 10p, come down to 0. The
  // first two rows give chest 2 and the others chest 1.
  for (int64_t p = 1; p <= fix::kShortPrizeRows; ++p)
    prizes.rows.push_back(MakeRow(prizeId++, {{"PositionPercentile", Int(20 * p)}, {"Chest", Int(p < 3 ? 2 : 1)},
                                              {"Badge", Int(0)}, {"TournamentPrizeSet", Int(fix::kShortPrizeSet)},
                                              {"TournamentStage", Int(fix::kWeekendStages[2])}, {"ClanPoints", Int(50 - 10 * p)}}));
  auto offer = [](int64_t id, int64_t stage, int64_t round, int64_t pass) {
    // Such offers hang on a stage and a result: FailOrPass is 1 for kPassBundle and 0 for the two
    // others. Only kFailRound2Bundle names a round; the rest leave RoundNumber at 0.
    return MakeRow(id, {{"Name", Text("Tournament offer " + std::to_string(id))}, {"TourID", Int(1)},
                        {"TournamentStageId", Int(stage)}, {"RoundNumber", Int(round)}, {"FailOrPass", Int(pass)},
                        {"BundleDisplayDuration", Int(3600)}});
  };
  Table bundles{"Bundle",
                {offer(fix::kPassBundle, fix::kWeeklyStages[0], 0, 1), offer(fix::kFailRound2Bundle, fix::kWeeklyStages[0], 2, 0),
                 offer(fix::kFailSemiBundle, fix::kWeeklyStages[1], 0, 0)}};
  return {types, tournaments, stages, prizes, bundles};
}

std::string TournamentMainFile() { return SampleMainFileWith(TournamentTables()); }

// Offsets from the base have fixed meanings that ShopTables repeats: 1 to 4 are the chests by box
// type, 10 plus the item id the coin packs, 21 to 30 the bundles and 40 plus the ball id the
// plural names. Moving a text means changing both functions.
std::vector<std::pair<int64_t, std::string>> ShopTexts() {
  const int64_t t = shopfix::kShopTextBase;
  // Most of these are printf formats, so a percent sign to be shown is doubled: "+%i%%" with 25
  // reads +25%. The number and order of the marks must suit the code that fills them in.
  std::vector<std::pair<int64_t, std::string>> texts = {
      // The box contents information: the tours a box draws from, its balls and clubs.
      {1727, "Tours %i-%i"},
      {1744, "Tour %i"},
      {1728, "Possible balls"},
      {1729, "%i balls"},
      {1730, "+%i more balls"},
      {1731, "%i balls and a %i%% chance of one more"},
      {1732, "%i%% chance of a ball"},
      {1733, "Guaranteed"},
      {1734, "Common %i%%  Rare %i%%  Epic %i%%"},
      {1735, "Random clubs"},
      {1736, "%i clubs"},
      {1737, "Chance of a club you do not own"},
      {1738, "New club"},
      {1739, "%i%% chance of a new epic club"},
      {1740, "%i%% chance of a new rare club"},
      {1741, "%i balls"},
      {1742, "A chance of a ball"},
      // The store page: its title and headings, the daily offers' countdown and labels,
      // the coin packs' bonus badge. Its prices read "<number> gems" (text 1 after the price).
      {1, " gems"},
      {14, "Coins"},
      {15, "Gems"},
      {288, "Chests"},
      {289, "Daily offers"},
      {313, "Ball sets"},
      {922, "Store"},
      {923, "Free"},
      {924, "New club!"},
      {925, "Special offers"},
      {947, "Fetching today's offers..."},
      {949, "New offers in %s"},
      {819, "+%i%%"},
      // The bundles: countdown, a price the store has not given, page counter, one purchase.
      {1014, "Ends in"},
      {282, "Unavailable"},
      {1418, "%i/%i"},
      {1018, "One per player"},
      {t + 1, "Silver chest"},      {t + 2, "Gold chest"},       {t + 3, "Platinum chest"},
      {t + 4, "King's chest"},      {t + 11, "Handful of coins"}, {t + 12, "Sack of coins"},
      {t + 13, "Vault of coins"},   {t + 21, "Starter Pack"},    {t + 22, "Everything to get going"},
      {t + 23, "Worth 3x the price"}, {t + 24, "Course Pack"},   {t + 25, "Fresh artwork"},
      {t + 26, "Coins and clubs"},  {t + 27, "Old Deal"},        {t + 28, "Coming Soon"},
      {t + 29, "Club Deal"},        {t + 30, "A club you lack"}};
  // The sample's balls in the plural, formatted with a quantity.
  const std::pair<int64_t, const char*> balls[] = {{1, "%i Club balls"},    {2, "%i Swift balls"},
                                                   {3, "%i Glide balls"},   {4, "%i Tempest balls"},
                                                   {5, "%i Ember balls"},   {6, "%i Frost balls"},
                                                   {21, "%i Marsh balls"},  {22, "%i Comet balls"}};
  // Ball 21 gets offset 61 by this rule, the same sum that ShopTables uses for TextIDPlural.
  for (const auto& [ball, text] : balls) texts.push_back({t + 40 + ball, text});
  return texts;
}

// Gives the club tables and nine tables of the shop. Boxes, trophies, balls and layout changes
// begin as copies of the sample's tables and are then extended or altered; the others are built
// from nothing. The club tables are needed because two bundles contain clubs of that fixture.
std::vector<Table> ShopTables() {
  namespace fix = shopfix;
  const int64_t t = fix::kShopTextBase;
  Table payments{"Payments", {}};
  auto payment = [&](int64_t id, const std::string& name, const std::string& product, int64_t gems, int64_t bundle,
                     const std::string& icon) {
    // A gem pack has gems and bundle 0; a bundle's payment has 0 gems and the bundle's id. The
    // price tier repeats the row id.
    payments.rows.push_back(MakeRow(id, {{"Name", Text(name)}, {"ProductId", Text(product)}, {"Coins", Int(0)},
                                         {"Gems", Int(gems)}, {"ExtraItems", Int(0)}, {"Icon", Text(icon)},
                                         {"BundleID", Int(bundle)}, {"CurrencyPriceTier", Int(id)}}));
  };
  payment(fix::kSmallGems, "Pile of gems", fix::kProductOf[1], fix::kGemsOf[1], 0, "tex/cache/icons/store/gems1.tga");
  payment(fix::kMediumGems, "Bag of gems", fix::kProductOf[2], fix::kGemsOf[2], 0, "tex/cache/icons/store/gems2.tga");
  payment(fix::kLargeGems, "Chest of gems", fix::kProductOf[3], fix::kGemsOf[3], 0, "tex/cache/icons/store/nosuch.tga");
  payment(fix::kStarterPayment, "Starter Pack", fix::kStarterProduct, 0, fix::kStarterBundle, "");
  payment(fix::kEmptyProduct, "No product", "", 10, 0, "");
  payment(fix::kUndefinedProduct, "Undefined product", "undefined", 10, 0, "");
  // Passed through Text, so the file holds the quoted word null. It is neither a JSON null nor a
  // missing column, and the row before it does the same with the word undefined.
  payment(fix::kNullProduct, "Null product", "null", 10, 0, "");
  payment(fix::kPackPayment, "Course Pack", "tv.bundle.course", 0, fix::kPackBundle, "");
  payment(fix::kClubPayment, "Club Deal", "tv.bundle.club", 0, fix::kClubBundle, "");

  Table storeItems{"StoreItem", {}};
  // The item id is used as an index into the gem costs and coin amounts, and gives the text and
  // picture numbers as well. The bonus pack alone has no picture path.
  for (int64_t id : {fix::kSmallCoins, fix::kMediumCoins, fix::kBonusCoins})
    storeItems.rows.push_back(MakeRow(id, {{"TextId", Int(t + 10 + id)}, {"GemCost", Int(fix::kGemCostOf[id])},
                                           {"CoinsGiven", Int(fix::kCoinsGivenOf[id])},
                                           {"Icon", Text(id == fix::kBonusCoins ? "" : "tex/cache/icons/store/coins" +
                                                                                        std::to_string(id) + ".tga")}}));

  // The sample's boxes 1-6 (the golden shot's prizes among them) stay as they are.
  std::vector<Table> sample = SampleMainTables();
  // Returns a copy, so changing it leaves the sample list as it was. A name the sample does not
  // have gives an empty table instead of an error.
  auto sampleTable = [&](const char* name) {
    auto at = std::find_if(sample.begin(), sample.end(), [&](const Table& s) { return s.name == name; });
    return at != sample.end() ? *at : Table{name, {}};
  };
  Table boxes = sampleTable("Box");
  // The rows below fill the fields by position, so inserting a field here means editing each of
  // them. The four number pairs for balls come as id and quantity, and 0 for both means no
  // guaranteed ball.
  struct Box {
    int64_t id, type, minTier, tier, hard, soft, random, rare, epic, coins;
    int64_t ball, ballQty, ball2, ball2Qty;
    double total;
    int64_t common, rareBalls, epicBalls, legendary, master;  // percent of the draw
  };
  // The five draw shares add up to 100, for instance 70, 20 and 10 for kBothBox; the king's box
  // draws no balls and has 0 throughout. The totals 2.5, 0.25, 3 and 0 cover a number with a
  // remainder, a bare chance, a whole number and none.
  const Box rows[] = {
      {fix::kCoinBox, 1, 1, 1, 0, fix::kCoinBoxCoins, 4, 1, 0, 100, 2, 3, 0, 0, 2.5, 60, 40, 0, 0, 0},
      {fix::kGemBox, 2, 1, 2, fix::kGemBoxGems, 0, 6, 2, 1, 300, 4, 1, 6, 2, 0.25, 0, 0, 100, 0, 0},
      {fix::kBothBox, 3, 2, 3, fix::kBothBoxGems, fix::kBothBoxCoins, 10, 3, 1, 500, 0, 0, 0, 0, 3.0, 70, 0, 0, 20, 10},
      {fix::kKingBox, 4, 3, 3, fix::kKingBoxGems, 0, 20, 5, 2, 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  // Unlike the sample's boxes, these write all columns, with 0 where a price or ball does not
  // apply.
  for (const Box& b : rows)
    boxes.rows.push_back(MakeRow(
        b.id, {{"BoxType", Int(b.type)}, {"MinWageringTier", Int(b.minTier)}, {"WageringTier", Int(b.tier)},
               {"PriceHard", Int(b.hard)}, {"PriceSoft", Int(b.soft)}, {"RandomClubs", Int(b.random)},
               {"RareClubs", Int(b.rare)}, {"EpicClubs", Int(b.epic)},
               {"SoftCurrencyRewardMinInclusive", Int(b.coins)}, {"GuaranteedBallTypeId", Int(b.ball)},
               {"GuaranteedBallQuantity", Int(b.ballQty)}, {"GuaranteedBallTypeId2", Int(b.ball2)},
               {"GuaranteedBallQuantity2", Int(b.ball2Qty)}, {"TotalBalls", Float(b.total)},
               {"CommonBalls", Int(b.common)}, {"RareBalls", Int(b.rareBalls)}, {"EpicBalls", Int(b.epicBalls)},
               {"LegendaryBalls", Int(b.legendary)}, {"MasterBalls", Int(b.master)}}));

  // Takes the place of the table from SampleBoxTypes, so the shop's files have these four types
  // and not the wooden and gold ones of chestfix.
  Table boxTypes{"BoxType", {}};
  // Type ids start at 1, and the empty first entry lets the id serve as the index.
  const char* const kinds[5] = {"", "Silver", "Gold", "Platinum", "King"};
  for (int64_t id = 1; id <= 4; ++id) {
    // The king's chest gets an icon path that does not follow its name, while its model path does.
    // The others use one name for both, such as chestGold.
    const std::string icon = id == 4 ? "tex/cache/icons/boxes/chestNoSuch.tga"
                                     : std::string("tex/cache/icons/boxes/chest") + kinds[id] + ".tga";
    boxTypes.rows.push_back(MakeRow(id, {{"UnlockTimeSeconds", Int(fix::kUnlockSecondsOf[id])},
                                         {"ModelId", Text(std::string("mdl/boxes/chest") + kinds[id] + ".bdl")},
                                         {"IconId", Text(icon)}, {"TextId", Int(t + id)}}));
  }

  Table trophies = sampleTable("Trophies");
  for (Row& r : trophies.rows) {
    // Cells hold text, even for numbers, so the id is compared with "1". That row gets one set of
    // chests and all the other rows the second set.
    const bool first = r.id.text == "1";
    const int64_t chests[3] = {first ? fix::kGoldBox : fix::kGemBox, first ? fix::kPlatinumBox : fix::kKingBox,
                               first ? fix::kKingBandBox : fix::kNoSuchBox};
    const char* const names[3] = {"GoldBoxType", "PlatinumBoxType", "KingBoxType"};
    // Columns are found by name, so their order in SampleTrophies is free. The whole cell is
    // exchanged: the sample's quoted PlatinumBoxType becomes a plain number here.
    for (auto& [name, value] : r.columns)
      for (int k = 0; k < 3; ++k)
        if (name == names[k]) value = Int(chests[k]);
  }

  Table balls = sampleTable("Ball");
  for (Row& r : balls.rows) {
    // This is a count of columns, not a look at the Enabled value, and works because
    // SampleMainTables gives its disabled balls nothing else.
    const bool enabled = r.columns.size() > 1;  // the switched-off rows carry Enabled alone
    if (!enabled) continue;
    // The shop's own plural texts take the place of the sample's.
    std::erase_if(r.columns, [](const auto& c) { return c.first == "TextIDPlural"; });
    // The id is read back from its text: "3" gives base + 43. The old column is removed first,
    // since otherwise balls 2 and 3 would have the key twice.
    r.columns.push_back({"TextIDPlural", Int(t + 40 + std::stoll(r.id.text))});
  }

  Table bundles{"Bundle", {}};
  struct Bundle {
    // The field text is an offset from kShopTextBase and not a text id. The times start and end
    // bound the offer, while seconds is how long it is shown to a player.
    int64_t id, start, end, seconds, cdn, chest, group, multi, text;
    const char* name;
    const char* logo;
  };
  // Three offers are open during the common window. kEndedBundle closes an hour after the window
  // begins and kLaterBundle opens when it ends, so a clock set well inside the window finds one
  // offer past and one still to come.
  const Bundle offers[] = {
      {fix::kStarterBundle, fix::kWindowStart, fix::kWindowEnd, fix::kStarterSeconds, 0, fix::kGemBox, 1, 3, 21,
       "Starter Pack", "tex/bundles/starterlogo.tga"},
      {fix::kPackBundle, fix::kWindowStart, fix::kWindowEnd, fix::kPackSeconds, fix::kPackCdnId, fix::kCoinBox, 1, 0,
       24, "Course Pack", ""},
      {fix::kEndedBundle, fix::kWindowStart, fix::kWindowStart + 3600, 3600, 0, fix::kCoinBox, 0, 0, 27, "Old Deal", ""},
      {fix::kLaterBundle, fix::kWindowEnd, fix::kWindowEnd + 3600, 3600, 0, fix::kCoinBox, 0, 0, 28, "Coming Soon", ""},
      {fix::kClubBundle, fix::kWindowStart, fix::kWindowEnd, fix::kClubSeconds, 0, fix::kBothBox, 2, 0, 29,
       "Club Deal", ""},
  };
  for (const Bundle& b : offers) {
    const bool three = b.id == fix::kStarterBundle || b.id == fix::kPackBundle;  // title, name and info texts
    // A bundle with three texts uses consecutive offsets: for the starter pack, 21 is the title,
    // 22 the name and 23 the information. The others use their one text as title and name and
    // write 0 for the information and value texts.
    bundles.rows.push_back(MakeRow(
        b.id, {{"Name", Text(b.name)}, {"TourLevel", Int(0)}, {"EpochStart", Int(b.start)}, {"EpochEnd", Int(b.end)},
               {"BundleIcon", Text("tex/bundles/icon" + std::to_string(b.id) + ".tga")},
               {"TextId", Int(t + b.text + (three ? 1 : 0))}, {"TextIdTitle", Int(t + b.text)},
               {"TextIdInfo", Int(three ? t + b.text + 2 : 0)}, {"ValueTextID", Int(three ? t + 23 : 0)},
               {"BundleBackgroundPath", Text("tex/bundles/back" + std::to_string(b.id) + ".tga")},
               {"BundleLogoPath", Text(b.logo)}, {"BundleDisplayDuration", Int(b.seconds)},
               {"CDNBundleID", Int(b.cdn)}, {"DefaultChestId", Int(b.chest)}, {"BundleNameShort", Int(t + b.text)},
               {"BundleSlideInImage", Text("tex/bundles/slidein" + std::to_string(b.id) + ".tga")},
               {"BundleSlideInIcon", Text("tex/bundles/slideicon" + std::to_string(b.id) + ".tga")},
               {"Multipurchase", Int(b.multi)}, {"Group", Int(b.group)}}));
  }

  Table items{"BundleItem", {}};
  int64_t itemId = 1;
  // Callers give only the columns that make up the content, and the bundle's id is put in front of
  // them. Row ids follow the order of the calls, so inserting an item renumbers those after it.
  auto item = [&](int64_t bundle, std::vector<std::pair<std::string, Value>> columns) {
    columns.insert(columns.begin(), {"bundleID", Int(bundle)});
    items.rows.push_back(MakeRow(itemId++, std::move(columns)));
  };
  // The two box columns differ here, from kCoinBox up to kBothBox, while the other box items in
  // these fixtures name the same box in both.
  item(fix::kStarterBundle, {{"BoxId", Int(fix::kCoinBox)}, {"BoxIdMax", Int(fix::kBothBox)}});
  item(fix::kStarterBundle, {{"Gems", Int(fix::kStarterItemGems)}, {"Icon", Text("tex/cache/icons/store/gems2.tga")}});
  item(fix::kStarterBundle, {{"Coins", Int(fix::kStarterItemCoins)}});
  item(fix::kStarterBundle, {{"Ball", Int(fix::kStarterItemBall)}, {"BallQuantity", Int(fix::kStarterItemBalls)}});
  item(fix::kPackBundle, {{"Coins", Int(5000)}});
  // This club comes from ClubTables and does not exist in the plain sample, so the bundle only
  // makes sense together with those tables.
  item(fix::kPackBundle, {{"Club", Int(clubfix::kEpic)}, {"ClubQuantity", Int(3)}});
  item(fix::kEndedBundle, {{"Coins", Int(100)}});
  item(fix::kLaterBundle, {{"Coins", Int(100)}});
  item(fix::kClubBundle, {{"Club", Int(clubfix::kNotOwned)}, {"ClubQuantity", Int(2)}});
  item(fix::kClubBundle, {{"BoxId", Int(fix::kGemBox)}, {"BoxIdMax", Int(fix::kGemBox)}});

  Table layout = sampleTable("LayoutMods");
  // Pairs a layout row with the type of object it changes. The rows are added after the sample's
  // own layout row, and all three apply to the starter bundle.
  const std::pair<int64_t, int64_t> mods[] = {
      {fix::kLogoLayoutRow, 17}, {fix::kItemColourLayoutRow, 18}, {fix::kSlideInLayoutRow, 19}};
  // PosXY and Colour pack two values into one text with a comma between them, so a reader has to
  // split them. The picture path is numbered by the object type and not by the row id.
  for (const auto& [id, type] : mods)
    layout.rows.push_back(MakeRow(id, {{"ObjectTypeID", Int(type)}, {"PosXY", Text("10,-20")}, {"scale", Float(1.25)},
                                       {"TournamentType", Int(0)}, {"Bundle", Int(fix::kStarterBundle)},
                                       {"Colour", Text("FF102030,FF405060")},
                                       {"Filepath", Text("tex/bundles/layout" + std::to_string(type) + ".tga")}}));

  std::vector<Table> tables = ClubTables();
  // The loop goes over pointers because the elements of an initializer list are constant: listing
  // the tables themselves would copy each one twice. After it the named tables are empty shells
  // and must not be used.
  for (Table* s : {&payments, &storeItems, &boxes, &boxTypes, &trophies, &balls, &bundles, &items, &layout})
    tables.push_back(std::move(*s));
  return tables;
}

std::string ShopMainFile() { return SampleMainFileWith(ShopTables()); }

// The offsets are grouped: 1 to 4 regions, 11 to 19 places, 100 and up clan divisions, 200 and up
// player divisions, 301 and 302 the invitation, 400 and up roles, 500 and up messages. ClanTables
// works out its text ids from the same offsets.
std::vector<std::pair<int64_t, std::string>> ClanTexts() {
  using namespace clanfix;
  std::vector<std::pair<int64_t, std::string>> texts = {
          {kClanTextBase + 1, "Europe"},         {kClanTextBase + 2, "Americas"},
          {kClanTextBase + 3, "Asia Pacific"},   {kClanTextBase + 4, "Africa"},
          {kClanTextBase + 11, "Scotland"},      {kClanTextBase + 12, "Ireland"},
          {kClanTextBase + 13, "Japan"},         {kClanTextBase + 14, "Brazil"},
          {kClanTextBase + 15, "Kenya"},         {kClanTextBase + 16, "Australia"},
          {kClanTextBase + 17, "Atlantis"},      {kClanTextBase + 18, "United Kingdom"},
          {kClanTextBase + 19, "United States"}, {kClanTextBase + 101, "Bronze League"},
          {kClanTextBase + 102, "Silver League"}, {kClanTextBase + 103, "Gold League"},
          {kClanTextBase + 104, "Platinum League"}, {kClanTextBase + 105, "Diamond League"},
          {kClanTextBase + 201, "Rookie"},       {kClanTextBase + 202, "Amateur"},
          {kClanTextBase + 203, "Pro"},          {kClanTextBase + 204, "Legend"},
          {kClanTextBase + 301, "Invitation sent"}, {kClanTextBase + 302, "You can invite %s again in %s"},
          {kClanTextBase + 117, "Champions League"}, {kClanTextBase + 401, "Leader"},
          {kClanTextBase + 402, "Co-Leader"},    {kClanTextBase + 403, "Elder"},
          {kClanTextBase + 404, "Member"}};
  // Titles sit at 500 plus the kind and bodies at 520 plus the kind, so kind 2 uses 502 and 522.
  // This leaves room for 20 kinds; the title of kind 21 would fall on the body of kind 1. The
  // invitation is skipped because it has texts of its own.
  for (int64_t kind = 1; kind <= kMessageKinds; ++kind) {
    if (kind == kInviteKind) continue;
    texts.push_back({kClanTextBase + 500 + kind, "Clan message " + std::to_string(kind)});
    texts.push_back({kClanTextBase + 520 + kind, "About clan message " + std::to_string(kind)});
  }
  return texts;
}

// Gives eight tables for the clan screens. Settings and Divisions replace the sample's tables of
// those names, so the league columns of SampleDivisions are not in a clan main file.
std::vector<Table> ClanTables() {
  using namespace clanfix;
  const int64_t t = kClanTextBase;
  Table regions{"ClanRegions", {}};
  // Indexed by region id less one. The array's size is kRegions, so an added region without a name
  // here would leave a null pointer for Text to read.
  const char* regionFlags[kRegions] = {"flag_europe", "flag_americas", "flag_asiapacific", "none"};
  for (int64_t id = 1; id <= kRegions; ++id)
    regions.rows.push_back(MakeRow(id, {{"TextId", Int(t + id)}, {"Flag", Text(regionFlags[id - 1])}}));
  struct Place {
    // The field text is an offset from the base and differs from the id: place 1 uses text 11.
    // Enabled is 0 for kDisabledLocation and 1 for the others.
    int64_t id, text, region, enabled;
    const char* flag;
    const char* abbreviation;
  };
  // Kenya has no abbreviation; "USA" is found by its abbreviation only.
  const Place places[] = {{1, 11, 1, 1, "flag_sco", "SCO"},  {2, 12, 1, 1, "flag_irl", "IRL"},
                          {3, 13, 3, 1, "flag_jpn", "JPN"},  {4, 14, 2, 1, "flag_bra", "BRA"},
                          {5, 15, 4, 1, "flag_ken", ""},     {6, 16, 3, 1, "flag_aus", "AUS"},
                          {kDisabledLocation, 17, 1, 0, "flag_atl", "ATL"},
                          {kUnitedKingdom, 18, 1, 1, "flag_gbr", "GB"}, {kUnitedStates, 19, 2, 1, "flag_usa", "USA"}};
  Table locations{"ClanLocations", {}};
  for (const Place& p : places)
    locations.rows.push_back(MakeRow(p.id, {{"TextId", Int(t + p.text)}, {"Region", Int(p.region)},
                                            {"Enabled", Int(p.enabled)}, {"Flag", Text(p.flag)},
                                            {"Abbreviation", Text(p.abbreviation)}}));
  Table clanDivisions{"ClanDivisions", {}};
  for (int64_t id = 1; id <= kClanDivisions; ++id) {
    // Enabled holds a point in time rather than a yes or no. Division 1 has 1, long past, the
    // closed one its own opening time, and the rest 1600000000, so whether a division is open
    // depends on the clock.
    const int64_t opens = id == kClosedDivision ? kClosedDivisionOpensAt : id == 1 ? 1 : 1600000000;
    const std::string n = std::to_string(id);
    clanDivisions.rows.push_back(
        MakeRow(id, {{"TextIDName", Int(t + 100 + id)}, {"DivisionOrder", Int(id)},
                     {"RibbonPath", Text("tex/cache/icons/division/clanribbon" + n + ".png")},
                     {"IconPath", Text("tex/cache/icons/division/clan" + n + ".png")}, {"Enabled", Int(opens)}}));
  }
  // Added apart from the loop because its id does not follow the others. The pictures carry the
  // number 17 in their names and ClanTexts has its name at offset 117, so all three must change
  // together with the constant.
  clanDivisions.rows.push_back(MakeRow(
      kChampionsDivision, {{"TextIDName", Int(t + 100 + kChampionsDivision)}, {"DivisionOrder", Int(kChampionsDivision)},
                           {"RibbonPath", Text("tex/cache/icons/division/clanribbon17.png")},
                           {"IconPath", Text("tex/cache/icons/division/clan17.png")}, {"Enabled", Int(1)}}));
  Table roles{"ClanRoles", {}};
  // The rights come from kClanRoles, while the cooldown after a removal is the same for all roles.
  // The name text is 400 plus the role's id, 401 for the leader.
  for (const ClanRoleFix& r : kClanRoles)
    roles.rows.push_back(MakeRow(r.id, {{"TextId", Int(t + 400 + r.id)}, {"Settings", Int(r.settings)},
                                        {"Promotion", Int(r.promotion)}, {"Demotion", Int(r.demotion)},
                                        {"Kick", Int(r.kick)}, {"KickBan", Int(r.kickBan)},
                                        {"KickCooldownSecs", Int(kKickCooldown)}, {"Invite", Int(r.invite)},
                                        {"Message", Int(r.message)}, {"ClanName", Int(r.clanName)},
                                        {"TournamentNudge", Int(r.nudge)}}));
  Table divisions{"Divisions", {}};
  // These divisions are ranked by their id, without the steps of ten that SampleDivisions uses,
  // and have no promotion columns. The names are texts 201 and up.
  for (int64_t id = 1; id <= kDivisions; ++id)
    divisions.rows.push_back(MakeRow(id, {{"Name", Int(t + 200 + id)}, {"DivisionOrder", Int(id)},
                                          {"Icon", Text("tex/cache/icons/division/div" + std::to_string(id) + ".png")},
                                          {"divisionPrizeSet", Int(samplematch::kLeaguePrizeSet)}}));
  Table messageTypes{"ClanMessageTypes", {}};
  for (int64_t id = 1; id <= kMessageKinds; ++id) {
    // The invitation uses texts 301 and 302 instead of the numbered pairs, shows when it expires
    // and cannot be deleted. The continue keeps the general rule from writing a second row for it.
    if (id == kInviteKind) {
      messageTypes.rows.push_back(MakeRow(kInviteKind, {{"TextIdTitle", Int(t + 301)}, {"TextIdBody", Int(t + 302)},
                                                        {"LocalExpirySecs", Int(kInviteExpirySecs)},
                                                        {"GlobalExpirySecs", Int(kInviteExpirySecs)},
                                                        {"DisplayExpiry", Int(1)}, {"Delete", Int(0)}}));
      continue;
    }
    const bool request = id == 1 || id == 4 || id == 11;
    // The three requests, kinds 1, 4 and 11, run out after kRequestExpirySecs and kind 2 after its
    // own time. The rest get 0. Both expiry columns take the same value. Kind 4 also goes without
    // the delete mark.
    const int64_t expiry = request ? kRequestExpirySecs : id == 2 ? kCustomExpirySecs : 0;
    messageTypes.rows.push_back(MakeRow(id, {{"TextIdTitle", Int(t + 500 + id)}, {"TextIdBody", Int(t + 520 + id)},
                                             {"LocalExpirySecs", Int(expiry)}, {"GlobalExpirySecs", Int(expiry)},
                                             {"DisplayExpiry", Int(request ? 1 : 0)}, {"Delete", Int(id == 4 ? 0 : 1)}}));
  }
  Table settings = SampleSettings();
  // These rows come after those of SampleSettings. For ids 52, 54, 60, 61 and 64, which the sample
  // sets too, the clan fixture's row is therefore the later one in the table.
  const std::pair<int64_t, int64_t> clanSettings[] = {{49, kMaxMembers},      {50, kMaxJoinRequests},
                                                      {52, kClanPrice},       {53, kMessageCooldown},
                                                      {54, kRenameCost},      {55, kJoinRequestsOn},
                                                      {59, kJoinDivision},    {60, kMinNameChars},
                                                      {61, kMaxNameChars},    {64, kMaxDescriptionChars},
                                                      {63, kMaxMessageChars}, {65, kNudgeStart},
                                                      {66, kNudgeStartLimit}, {67, kNudgeStageA},
                                                      {68, kNudgeStageB},     {69, kNudgeCooldown},
                                                      {70, kTournamentGrace}, {71, kStatusRetries}};
  for (const auto& [id, value] : clanSettings)
    settings.rows.push_back(MakeRow(id, {{"Name", Text("setting" + std::to_string(id))}, {"Value", Int(value)}}));
  // The sample's two medals, and the champions league's first three places.
  Table medals{"ClanMedals", {}};
  const int64_t medalRows[][3] = {{1, 1, 1}, {2, 1, 2}, {kChampionsDivision, 1, 1}, {kChampionsDivision, 2, 2},
                                  {kChampionsDivision, 3, 2}};
  for (const auto& m : medalRows) {
    // The number of rows so far plus one serves as id and as priority, so both follow the list:
    // the champions league's first place is 3.
    const auto n = static_cast<int64_t>(medals.rows.size() + 1);
    medals.rows.push_back(MakeRow(n, {{"ClanDivision", Int(m[0])}, {"Rank", Int(m[1])}, {"Badge", Int(m[2])},
                                      {"PriorityOrder", Int(n)}}));
  }
  return {regions, locations, clanDivisions, divisions, messageTypes, roles, settings, medals};
}

// The rows keep the order of kClanIcons, and the Order column carries the order for display
// separately. ComponentType tells which part of a badge the picture belongs to.
Table ClanIconsTable() {
  using namespace clanfix;
  Table icons{"ClanIcons", {}};
  for (const ClanIconFix& r : kClanIcons)
    icons.rows.push_back(MakeRow(r.id, {{"Order", Int(r.order)}, {"Standard", Int(1)}, {"Element", Text(r.element)},
                                        {"Stroke", Text(r.stroke)}, {"Detail", Text(r.detail)},
                                        {"ColourSwatch", Text(r.swatch)}, {"ComponentType", Int(r.componentType)}}));
  return icons;
}

std::string ClanMainFile() { return SampleMainFileWith(ClanTables()); }

// The sample main file has no table of this name, so a caller adds it as a fixture. The row id and
// the effect's id are separate numbers, and LayeringOrder is 0 in every row.
Table BallVfxTable(const std::vector<BallVfx>& rows) {
  Table t{"BallVFX", {}};
  for (const BallVfx& r : rows)
    t.rows.push_back(MakeRow(r.id, {{"BallVFXId", Int(r.vfxId)}, {"Type", Int(r.type)}, {"LayeringOrder", Int(0)},
                                    {"MinVelocityParticleId", Int(r.minParticle)},
                                    {"MaxVelocityParticleId", Int(r.maxParticle)},
                                    {"WindMultiplier", Float(r.windMultiplier)}, {"CameraOffset", Float(r.cameraOffset)}}));
  return t;
}

// Like BallVfxTable, with separate numbers for row and sound. Each sound is written as attached;
// loop, delay and the ranges for loudness and pitch come from the caller.
Table BallSfxTable(const std::vector<BallSfx>& rows) {
  Table t{"BallSFX", {}};
  for (const BallSfx& r : rows)
    t.rows.push_back(MakeRow(r.id, {{"BallSFXId", Int(r.sfxId)}, {"Path", Text(r.path)}, {"Type", Int(r.type)},
                                    {"Attached", Int(1)}, {"Loop", Int(r.loop)}, {"Delay", Float(r.delay)},
                                    {"AmpMin", Float(r.ampMin)}, {"AmpMax", Float(r.ampMax)},
                                    {"frqMin", Float(r.frqMin)}, {"frqMax", Float(r.frqMax)}}));
  return t;
}

// Texts keyed by the id of the global that carries them. Most are JSON documents, but 51 is a bare
// list of numbers. The ids lie outside 1 to 40 and differ from the single globals set in
// SampleGlobalValues, so none appears twice.
std::vector<std::pair<int64_t, std::string>> SampleSideTexts() {
  return {
      {218, Side218()},
      {221, R"({"bundles":[{"bundleid":1,"EpochStart":1700000000,"EpochEnd":2000000000,"BundleDisplayDuration":86400}]})"},
      {51, "3,3,3,3"},
      {222, TourRoadCdnTimes()},
      {226, "{\"stages\":[{\"stageid\":1,\"RoundDuration\":" + std::to_string(kSampleStageOneRoundSeconds) + "}]}"},
      {242, R"({"clan":{"disable":0,"epoch":0,"textEpoch":0,"fallbackText":0},)"
            R"("chat":{"disable":0,"epoch":0,"textEpoch":0,"fallbackText":0,"titleText":0,"fallbackTitleText":0}})"},
      {254, R"({"AllowedApiTypes":[1,2,5]})"},
  };
}

namespace {
std::vector<std::pair<int64_t, Value>> SampleGlobalValues() {
  // Ids that divide by 3 are written as text and the others as numbers: 3 gives "3" and 4 gives 4.
  // The list starts at id 1, so an entry's index is its id less one.
  std::vector<std::pair<int64_t, Value>> values;
  // Numbers for ids 1-40 (more than 19: the start-up checks want them), texts for the
  // side-text ids.
  for (int64_t id = 1; id <= 40; ++id) values.push_back({id, id % 3 ? Float(static_cast<double>(id)) : IntText(id)});
  values[4].second = Float(180);  // id 5: the shot physics' spin scale (200 before the globals)
  values.push_back({41, Int(1)});   // the free ball
  values.push_back({45, Int(40)});  // stored shots: games listed below row 40
  values.push_back({46, Int(10)});  // stored shots: at most 10 favourites
  values.push_back({68, Int(0)});   // no maintenance
  values.push_back({162, IntText(5)});
  values.push_back({187, Int(1)});  // the hole scene's animations and instances on
  values.push_back({188, Int(1)});  // the hole scene's coronas and emitters on
  values.push_back({238, Int(clanfix::kActivityPollSeconds)});  // the clan screen's activity asks
  // JsonText makes each side text a string cell, so its quotes appear escaped in the globals file.
  // Searching the finished file for a quoted key would find nothing.
  for (const auto& [id, text] : SampleSideTexts()) values.push_back({id, JsonText(text)});
  return values;
}
}  // namespace

std::string SampleGlobals() { return Write({GlobalTable(SampleGlobalValues())}); }

std::string ShopGlobals() {
  namespace fix = shopfix;
  std::vector<std::pair<int64_t, Value>> values = SampleGlobalValues();
  // Changes a global in place or adds it at the end, so an id never appears twice. The shop needs
  // both: 6 to 17 are already in the sample's numbers, while 58, 72, 135, 215 and 231 are new.
  auto set = [&](int64_t id, Value v) {
    auto at = std::find_if(values.begin(), values.end(), [&](const auto& e) { return e.first == id; });
    if (at != values.end())
      at->second = std::move(v);
    else
      values.push_back({id, std::move(v)});
  };
  // Two curves of four points each: globals 6 to 9 hold the seconds and 10 to 13 the gems at the
  // same position. The new cell replaces kind and text, so globals that were quoted in the sample,
  // such as 6, become numbers.
  for (int k = 0; k < 4; ++k) {
    set(6 + k, Float(fix::kCurveSeconds[k]));
    set(10 + k, Float(fix::kCurveGems[k]));
  }
  set(15, Float(fix::kCommonShare));
  set(16, Float(fix::kRareShareTo));
  set(17, Float(fix::kEpicShareTo));
  set(72, Float(fix::kNewClubWeight));
  set(58, Int(fix::kVideosOn));
  set(135, Int(fix::kVideoCapNonPayer));
  set(231, Int(fix::kVideoCapPayer));
  set(215, Int(fix::kBoxLayout));
  return Write({GlobalTable(values)});
}

// The three settings can simply be appended because the sample's globals have none of these ids.
std::string RealtimeGlobals() {
  std::vector<std::pair<int64_t, Value>> values = SampleGlobalValues();
  // The realtime connection's resend settings: without them a command resent once ends the
  // connection (the allowance 0), which a busy machine's late acknowledgement trips.
  values.push_back({79, Int(0)});      // early resends before the interval doubles
  values.push_back({80, Int(10)});     // resends before the connection gives up
  values.push_back({81, Int(60000)});  // a dropped player's room time to live, ms (a rejoin)
  return Write({GlobalTable(values)});
}

// Moves the start of the weekly tournament by editing the finished text, so everything else stays
// the same as in SampleGlobals.
std::string TournamentRunGlobals(int64_t weeklyStart) {
  std::string globals = SampleGlobals();
  // The side text is escaped inside the globals' JSON: the number is found after its key.
  const std::string epoch = "1700000000";
  // The first match lies in side text 218, whose first entry is tournament type 1. The bundles in
  // text 221 spell their key EpochStart and do not match.
  const size_t key = globals.find("startEpoch");
  // A missing key is passed on as npos, and the text then comes back unchanged. Starting the
  // search at the key skips any equal number that stands before it.
  const size_t at = key == std::string::npos ? key : globals.find(epoch, key);
  if (at != std::string::npos) globals.replace(at, epoch.size(), std::to_string(weeklyStart));
  return globals;
}

// Pairs a short description with the bytes of a file. Some cases are not JSON at all, others are
// valid JSON with the wrong shape or with values out of range. Several put a good row after the
// bad one, which shows whether a reader goes on.
std::vector<Damaged> DamagedFiles() {
  const std::string main = SampleMainFile();
  std::string deep;
  // Four thousand opened arrays and not one closed: a parser that calls itself for each level
  // needs a depth limit to get through this.
  for (int i = 0; i < 4000; ++i) deep += '[';
  std::string manyIds = "{\"AllowedApiTypes\":[";
  // Writes the 405 multiples of 7 from -35 to 2793, each followed by a comma. The final 1 takes
  // the place after the last comma, so the list is long and has negative numbers but is still
  // valid JSON.
  for (int i = -5; i < 400; ++i) manyIds += std::to_string(i * 7) + ",";
  manyIds += "1]}";
  // Of the huge numbers, 1e400 is beyond a double, while -9e99 fits a double but no 64-bit
  // integer, so the two fail at different points of a conversion.
  return {
      {"empty", ""},
      {"not a document", "garbage \x01\x02"},
      {"cut in half", main.substr(0, main.size() / 2)},
      {"byte-order mark", "\xEF\xBB\xBF" + SampleLanguage()},
      {"negative id", Write({{"Trophies", {MakeRow(-5, {{"PlayerLevel", Int(9)}}), MakeRow(2)}}})},
      {"id beyond the limit", Write({{"Settings", {MakeRow(70000, {{"Value", Int(1)}}), MakeRow(3)}}})},
      {"id as text", Write({{"Trophies", {Row{Text("7x"), {{"PlayerLevel", Int(1)}}}, Row{Text("2"), {}}}}})},
      {"table as an object", "{\"Trophies\": {\"id\": 3}, \"Tour\": 12}"},
      {"rows as numbers", "{\"Trophies\": [1, 2, 3], \"Tour\": [[], {}]}"},
      {"deep nesting", "{\"Tour\": " + deep + "}"},
      {"bad escapes", Write({{"Texts", {MakeRow(1, {{"Name", Raw(R"("\u12\uD800\q")")}})}}})},
      {"huge numbers", Write({{"Tour", {Row{Raw("1e400"), {}}, MakeRow(1, {{"EntryFee", Raw("-9e99")}})}}})},
      {"broken side text", Write({GlobalTable({{1, Int(1)}, {218, JsonText("[{\"tournamentTypeId\":")},
                                               {254, JsonText(manyIds)}, {51, JsonText("99999999999,-3,,x")}})})},
  };
}

namespace {

// 32-bit draws, so that they print with %u.
struct Rng {
  // The C++ standard fixes the sequence of this generator for a given seed. Draws are cut down
  // with % because the results of the standard distributions may differ between libraries.
  std::mt19937 gen;
  explicit Rng(uint32_t seed) : gen(seed) {}
  // The generator's result type may be wider than 32 bits, which would not suit %u in the format
  // strings.
  unsigned operator()() { return static_cast<unsigned>(gen()); }
};

// The draws are taken one statement at a time (in the order the texts were first written
// with), so that every compiler writes the same bytes.
std::string RecordName(Rng& rng, const char* stem) {
  static const char* const kTails[] = {"", " Pro", " \\\"Gold\\\"", " caf\xC3\xA9", " XL", " \\u00e9t\xC3\xA9"};
  const unsigned tail = rng() % 6;
  const unsigned number = rng() % 1000;
  return std::string(stem) + " " + std::to_string(number) + kTails[tail];
}

// Draws modulo each of mods, the last one first.
template <size_t N>
std::array<unsigned, N> DrawBackwards(Rng& rng, const unsigned (&mods)[N]) {
  std::array<unsigned, N> d{};
  // A divisor of 0 means the full 32-bit draw and avoids a division by zero. The test k-- > 0
  // lowers the index before the body runs, so k goes from N - 1 down to 0 without wrapping inside
  // the loop.
  for (size_t k = N; k-- > 0;) d[k] = mods[k] ? rng() % mods[k] : rng();
  return d;
}

}  // namespace

// Makes a large document with line breaks and indentation. The seed is fixed, so the same target
// gives the same bytes. Changing the number or order of draws changes everything after that point.
std::string IndentedRecords(size_t target) {
  Rng rng(20240607);
  static const char* const kTables[] = {"clubs", "balls", "surfaces", "holes", "courses", "tours", "trophies",
                                        "badges", "divisions", "chests", "payments", "achievements"};
  std::string s = "{\n";
  int id = 1;
  // The size is checked once per round, after 12 tables of 40 records. The result is at least
  // target bytes long and can exceed it by up to a whole round, 480 records.
  for (int round = 0; s.size() < target; ++round) {
    for (const char* table : kTables) {
      // At the start s holds just the brace and a line break, two characters, so the first table
      // gets no comma before it.
      if (s.size() > 2) s += ",\n";
      // The round number makes the names differ, clubs0 and then clubs1, so that no key appears
      // twice in the object.
      s += "  \"" + std::string(table) + std::to_string(round) + "\": [\n";
      for (int r = 0; r < 40; ++r, ++id) {
        // One divisor for each value used in the format below, 14 in all, in the order of the
        // arguments. The last is drawn first, and the name is drawn after all of them.
        static constexpr unsigned kMods[] = {100000, 100, 2, 50000, 500, 9, 99, 999, 9999, 99999, 9, 99, 999, 32};
        const auto v = DrawBackwards(rng, kMods);
        const std::string name = RecordName(rng, table);
        char rec[1024];
        // Dividing by 7 gives numbers with real decimals: a draw of 100 prints 14.286. A record
        // must fit the buffer, since snprintf cuts a longer one short without a sign.
        snprintf(rec, sizeof rec,
                 "    {\n      \"id\": %d,\n      \"name\": \"%s\",\n      \"power\": %.3f,\n"
                 "      \"accuracy\": %u,\n      \"unlocked\": %s,\n      \"price\": {\"coins\": %u, \"gems\": %u},\n"
                 "      \"levels\": [%u, %u, %u, %u, %u, %u, %u, %u],\n      \"texture\": \"mdl/textures/%s_%02u.png\"\n    }%s\n",
                 id, name.c_str(), v[0] / 7.0, v[1], v[2] ? "true" : "false", v[3], v[4], v[5], v[6], v[7], v[8],
                 v[9], v[10], v[11], v[12], table, v[13], r + 1 < 40 ? "," : "");
        s += rec;
      }
      s += "  ]";
    }
  }
  return s + "\n}\n";
}

// The counterpart to IndentedRecords: a server-like reply on one line without spaces between its
// parts, with nested objects and a leaderboard that grows to the wanted size.
std::string CompactReply(size_t target) {
  Rng rng(77);
  std::string s = "{\"Data\":[{\"Id\":12,\"Status\":200,\"Reply\":{\"Leaderboard\":[";
  // Stops about 200 bytes early to leave room for the last record and the closing text, so the
  // length comes close to target without matching it. The target must be at least 200: below that
  // the unsigned subtraction wraps to a huge number.
  for (int rank = 1; s.size() < target - 200; ++rank) {
    // The groups are drawn from the end of the record to its start: badge, clan, scores, player,
    // id. Each must stay a statement of its own, because C++ does not fix the order in which
    // function arguments are evaluated.
    static constexpr unsigned kTail[] = {40, 40, 40, 2};
    const auto badge = DrawBackwards(rng, kTail);
    const std::string clan = RecordName(rng, "Clan");
    static constexpr unsigned kMiddle[] = {100000, 5000, 9999};
    const auto score = DrawBackwards(rng, kMiddle);
    const std::string player = RecordName(rng, "Player");
    // The 0 asks for a full 32-bit number, printed as eight hex digits; 65536 limits the second
    // part to the four digits that follow the dash.
    static constexpr unsigned kHead[] = {0, 65536};
    const auto id = DrawBackwards(rng, kHead);
    char rec[512];
    snprintf(rec, sizeof rec,
             "%s{\"Rank\":%d,\"PlayerId\":\"%08x-%04x\",\"Name\":\"%s\",\"Score\":%u,\"Trophies\":%u,"
             "\"Clan\":{\"Id\":%u,\"Name\":\"%s\",\"Badge\":[%u,%u,%u]},\"Online\":%s}",
             rank > 1 ? "," : "", rank, id[0], id[1], player.c_str(), score[0], score[1], score[2], clan.c_str(),
             badge[0], badge[1], badge[2], badge[3] ? "true" : "false");
    s += rec;
  }
  // Closes the first reply and adds a second, empty one, so a reader has to find its reply by Id
  // and not take the last.
  return s + "]}},{\"Id\":13,\"Status\":200,\"Reply\":{}}],\"Time\":1717750000,\"GlobalTimestamp\":4711}";
}

// Builds all three texts before it opens a file. The folder must exist, since fopen creates none.
// The first failure ends the run and leaves the files written before it in place. error may be
// null.
bool WriteSample(const std::string& dir, std::string* error, bool clubs) {
  const std::pair<const char*, std::string> files[] = {{"language.txt", SampleLanguage()},
                                                       {"mainFile.txt", clubs ? ClubMainFile() : SampleMainFile()},
                                                       {"globals.txt", SampleGlobals()}};
  for (const auto& [name, text] : files) {
    std::string path = dir + "/" + name;
    // Binary mode keeps line ends as written; in text mode Windows would turn each one into two
    // bytes.
    FILE* f = fopen(path.c_str(), "wb");
    bool ok = f && fwrite(text.data(), 1, text.size(), f) == text.size();
    // The file is closed even after a short write. The close comes first in the expression so that
    // it always runs, and its result counts because buffered data may reach the disk only then,
    // for example on a full drive.
    if (f) ok = fclose(f) == 0 && ok;
    if (!ok) {
      if (error) *error = path + ": " + strerror(errno);
      return false;
    }
  }
  return true;
}

}  // namespace datawriter
