#pragma once
// The second seat of the end-to-end tests: a kit client that plays the room server's phases
// as the game does (event 80 statuses every 100 ms, aim words while aiming, the 48 shot
// words), and the listener that keeps the room's events as it last got them.
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "EGTime.h"
#include "LbTestSupport.h"
#include "Relay/eventrecord.h"
#include "game/data/aim.h"
#include "game/data/matchplayer.h"
#include "game/sim/shotinput.h"
#include "integrity.h"

namespace kitmember {
using namespace LbTest;

// The integrity value of a received record, worked as the game does over keys 0-254.
inline std::uint32_t IntegrityOf(const Params& data) {
  EventIntegrity sum;
  for (int key = 0; key < 255; ++key) {
    const Object* v = data.getValue(static_cast<nByte>(key));
    if (!v) continue;
    if (v->getType() == TypeCode::INTEGER) sum.Int(ValueObject<int>(*v).getDataCopy());
    else if (v->getType() == TypeCode::FLOAT) sum.Float(ValueObject<float>(*v).getDataCopy());
    else if (v->getType() == TypeCode::STRING) {
      const std::string t = narrow(ValueObject<JString>(*v).getDataCopy());
      sum.Text(t.data(), t.size());
    }
  }
  return sum.value;
}

struct MemberListener : RecordingListener {
  void customEventAction(int number, nByte code, const Object& content) override {
    RecordingListener::customEventAction(number, code, content);
    const Params got = ValueObject<Params>(content).getDataCopy();
    last[code] = got;
    ++counts[code];
    if (code == 80) {
      arrivals80.push_back(getTimeMilliseconds());
      const Object* status = got.getValue(1);
      const int s = status ? ValueObject<int>(*status).getDataCopy() : 0;
      if (statuses.empty() || statuses.back() != s) statuses.push_back(s);
      if (s == 107 && got.getValue(110) && shot107.getSize() == 0) shot107 = got;  // the first shot
      const Object* field = got.getValue(255);
      if (!field || static_cast<std::uint32_t>(ValueObject<int>(*field).getDataCopy()) != IntegrityOf(got)) ++badIntegrity;
    }
  }
  int Int(int code, int key) const {
    const auto e = last.find(code);
    const Object* v = e == last.end() ? nullptr : e->second.getValue(static_cast<nByte>(key));
    return v && v->getType() == TypeCode::INTEGER ? ValueObject<int>(*v).getDataCopy() : 0;
  }
  std::map<int, Params> last;
  std::map<int, int> counts;
  std::vector<int> statuses;  // the game's event-80 statuses, each change once
  std::vector<int> arrivals80;
  Params shot107;
  int badIntegrity = 0;  // events 80 without a right field 255
};

// The other seat: a kit client that plays the room's phases as the game does. Its shots:
// the driver 60 % of the way to the pin, then the putter aimed at the pin (short).
constexpr float kAimOffset = 12.0f;

struct Member {
  explicit Member(bool udp = true)
      : client(listener, JString(L"app1"), JString(L"1.0"),
               udp ? RelayKit::Relay::ConnectionProtocol::UDP : RelayKit::Relay::ConnectionProtocol::TCP, false,
               RegionSelectionMode::FIRST_LISTED) {}
  MemberListener listener;
  Client client;
  int seat = 1;
  // In the room before the set-up, as the game is once its slot stands in one (101): never
  // 0, which the room script reads as a member that left.
  int status = 101;
  int lastSent = 0;
  bool everSent = false;
  int aimTicks = 0;
  int shots = 0;       // played on this hole
  int launchTurn = -1;  // the shot's words are made once a turn
  ShotInput shot{};
  float aim[3] = {};  // the aim point its aim words carry
  std::vector<int32_t> aimWords = std::vector<int32_t>(37, 0);
  bool tamperNext = false, omitIntegrityNext = false;
  int statusOverride = 0;  // a status sent in place of the played one
  int aimShownFrames = 0;  // frames the game has shown this seat aiming (its view of status 105)
  int aimShownBefore = -1;  // it shoots once aimShownFrames is above this (-1: at once)
  int32_t driverClub = 2, putterClub = 1;  // the sample's Club rows
  int sent = 0;

  int Phase() const { return listener.Int(64, 0); }
  int Turn() const { return listener.Int(64, 62); }

  // The shot from where the game shows this seat's ball.
  void MakeShot() {
    const MatchPlayerRecord& p = tvMatchPlayers[seat];
    const float* pin = tvPinTarget.geometry.point;
    const float power = shots == 0 ? 0.6f : 1.0f;
    shot = ShotInput{};
    for (int k = 0; k < 3; ++k) {
      shot.ball[k] = p.position[k];
      shot.target[k] = p.position[k] + (pin[k] - p.position[k]) * power;
    }
    shot.lieSurface = p.lieSurface;
    shot.clubId = shots == 0 ? driverClub : putterClub;
    shot.ballId = 1;
    // The aim it shows while aiming stands off the line the hole's first aim takes, so a
    // view that follows it is told from one that does not.
    for (int k = 0; k < 3; ++k) aim[k] = shot.target[k] + (k == 0 ? kAimOffset : 0.0f);
    for (int k = 0; k < 3; ++k) aimWords[static_cast<size_t>(6 + k)] = std::bit_cast<int32_t>(aim[k]);
    aimWords[16] = 1;
  }

  // The status the game would hold in this phase.
  void Step() {
    const int phase = Phase();
    const bool mine = Turn() == seat;
    switch (phase) {
      case 201:
        status = 102;
        break;
      case 203:
        status = 103;
        break;
      case 205:
        status = 104;
        aimTicks = 0;
        break;
      case 206:
        if (!mine) {
          status = 106;
        } else if (status == 104 || status == 105) {
          // Aims for a second (as 105 with its aim words) and until the game has shown the
          // aim for a while (the rig's frames outrun the 10 Hz events), then shoots.
          if (aimTicks == 0) MakeShot();
          status = ++aimTicks > 60 && aimShownFrames > aimShownBefore ? 107 : 105;
        }
        break;
      case 209:
        if (status == 107) ++shots;
        if (status == 107 || status == 106) status = 110;
        else if (status == 110) status = 111;
        break;
      case 212:
        status = 112;
        break;
      case 213:
        status = 113;
        break;
      default:
        break;
    }
  }

  // Event 80 every 100 ms as the game sends it, field 255 over keys 0-254 in key order.
  void Send(int nowMs) {
    if ((everSent && nowMs - lastSent < 100) || client.getState() != ClientState::InRoom) return;
    everSent = true;
    lastSent = nowMs;
    std::map<int, int32_t> fields = {{0, seat}, {1, statusOverride ? statusOverride : status}, {2, 0}, {3, 1}, {5, 0}, {6, 0}, {7, 211}};
    if (status == 105)
      for (int k = 0; k < 37; ++k) fields[170 + k] = aimWords[static_cast<size_t>(k)];
    if (status == 107) {
      int32_t words[48];
      std::memcpy(words, &shot, sizeof words);
      for (int k = 0; k < 48; ++k) fields[110 + k] = words[k];
    }
    if (status == 110) {
      fields[54] = shots;
      fields[58] = 0;
    }
    Params data;
    EventIntegrity sum;
    for (const auto& [key, value] : fields) {
      data.put(static_cast<nByte>(key), ValueObject<int>(value));
      sum.Int(value);
    }
    if (!omitIntegrityNext) data.put(kIntegrityKey, ValueObject<int>(static_cast<int>(sum.value) + (tamperNext ? 1 : 0)));
    tamperNext = omitIntegrityNext = false;
    sent += client.opRaiseEvent(false, data, 80) ? 1 : 0;
  }
};

}  // namespace kitmember
