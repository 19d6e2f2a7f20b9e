// The flight as text: the compact shot path the opponent replays and the flight JSON the
// golden-shot validation sends.
#include "engine/blk.h"
#include "engine/handler.h"
#include "engine/log.h"
#include "engine/str.h"
#include "game/data/aim.h"
#include "game/sim/shotinput.h"
#include "game/sim/shotphysics.h"
#include "gui/file.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kStShotTextBytes = 1u << 20;

// Appends formatted pieces at the engine's append cursor; remembers a cut.
class ShotTextOut {
 public:
  explicit ShotTextOut(std::span<char> buffer) : buffer_(buffer) {
    // Resets the cursor that the engine's append calls share, so two of these writers must not be
    // in use at the same time.
    tvStr_AppendAtOffset({}, nullptr);
    if (!buffer_.empty()) buffer_[0] = '\0';
  }
  template <class... A>
  void operator()(const char* format, A... args) {
    // After a cut nothing more is appended, so the text stays a clean prefix with no piece missing
    // from its middle.
    if (cut_ || buffer_.empty()) return;
    char piece[128];
    int n;
    if constexpr (sizeof...(A) == 0)
      n = snprintf(piece, sizeof piece, "%s", format);
    else
      n = snprintf(piece, sizeof piece, format, args...);
    // snprintf returns the length it needed, so a value of 128 or more means the piece was
    // shortened; it is then dropped whole.
    if (n < 0 || static_cast<size_t>(n) >= sizeof piece) {
      cut_ = true;  // a float too wide for its piece: never a finite flight value
      return;
    }
    // The cursor must advance by the whole piece; a smaller step means the buffer is full.
    const int32_t before = tvStr_GetAppendOffset();
    if (tvStr_AppendAtOffset(buffer_, piece) - before != n) cut_ = true;
  }
  bool cut() const { return cut_; }

 private:
  std::span<char> buffer_;
  bool cut_ = false;
};

// Bounds the loops to the frame array. The texts still write the record's own frameCount in their
// headers.
int32_t StFrameCount() {
  const int32_t n = tvShotPhysics.frameCount;
  return n < 0 ? 0 : n > kFlightMaxFrames ? kFlightMaxFrames : n;
}

double StD(float f) { return static_cast<double>(f); }

// Writes one flat array of numbers, counts and states included, as floats. The launch values and
// the pin come first, then the flight as runs of frames. Each run opens with its state, first
// frame and length, which tell a reader how to take the values after it.
void StPathText(ShotTextOut& out) {
  const ShotPhysics& p = tvShotPhysics;
  const int32_t n = StFrameCount();
  const float* pin = tvPinTarget.geometry.point;
  out("{\"Data\":[");
  out("\r\n");
  out("%f,", StD(static_cast<float>(p.frameCount)));
  out("\r\n");
  out("%f,%f,", StD(p.sideFadeVelocity[0]), StD(p.sideFadeVelocity[1]));
  out("\r\n");
  out("%f,%f,", StD(p.sideFadeAcceleration[0]), StD(p.sideFadeAcceleration[1]));
  out("\r\n");
  out("%f,%f,", StD(p.wind[0]), StD(p.wind[1]));
  out("\r\n");
  out("%f,%f,%f,", StD(p.addVelocity[0]), StD(p.addVelocity[1]), StD(p.addVelocity[2]));
  out("\r\n");
  out("%f,%f,%f,", StD(pin[0]), StD(pin[1]), StD(pin[2]));
  out("\r\n");
  out("\r\n");
  // A run goes on while the state stays and no course or object contact ends the frame.
  for (int32_t s = 0; s < n;) {
    const int32_t t = p.frames[s].state;
    int32_t e = s;
    while (e + 1 < n && p.frames[e + 1].state == t && (p.frames[e].contactFlags & (kContactCourseInAir | kContactObject)) == 0)
      ++e;
    const FlightFrame& first = p.frames[s];
    const FlightFrame& last = p.frames[e];
    out("%f,%f,%f,", StD(static_cast<float>(t)), StD(static_cast<float>(s)), StD(static_cast<float>(e + 1 - s)));
    out("%f,%f,%f,", StD(first.start[0]), StD(first.start[1]), StD(first.start[2]));
    out("\r\n");
    // An air run stores its first velocity and one height per frame, a rolling run one x,y
    // velocity pair per frame. Other states have only the state, first frame, length and start
    // position.
    if (t == kBallInAir) {
      out("%f,%f,%f,", StD(first.velocity[0]), StD(first.velocity[1]), StD(first.velocity[2]));
      out("\r\n");
      out("%f,%f,%f,", StD(last.end[0]), StD(last.end[1]), StD(last.end[2]));
      out("\r\n");
      out("%f,", StD(static_cast<float>(last.contactFlags)));
      out("\r\n");
      for (int32_t i = s; i <= e; ++i) out("%f,", StD(p.frames[i].airHeight));
      out("\r\n");
    } else if (t == kBallRolling) {
      out("%f,%f,%f,", StD(last.end[0]), StD(last.end[1]), StD(last.end[2]));
      out("\r\n");
      for (int32_t i = s; i <= e; ++i) out("%f,%f,", StD(p.frames[i].velocity[0]), StD(p.frames[i].velocity[1]));
      out("\r\n");
    }
    out("\r\n");
    s = e + 1;
  }
  out("]}");
}

// Names the launch values, then writes ten numbers per frame into one flat array, so frame i
// begins at element 10 * i. Unlike the path text it keeps every frame apart and has no pin.
void StFlightJson(ShotTextOut& out) {
  const ShotPhysics& p = tvShotPhysics;
  const int32_t n = StFrameCount();
  out("{");
  out("\"NumFrames\":%d,", static_cast<int>(p.frameCount));
  out("\"SideFadeVelX\":%f,", StD(p.sideFadeVelocity[0]));
  out("\"SideFadeVelY\":%f,", StD(p.sideFadeVelocity[1]));
  out("\"SideFadeAccelX\":%f,", StD(p.sideFadeAcceleration[0]));
  out("\"SideFadeAccelY\":%f,", StD(p.sideFadeAcceleration[1]));
  out("\"WindValX\":%f,", StD(p.wind[0]));
  out("\"WindValY\":%f,", StD(p.wind[1]));
  out("\"AddVelX\":%f,", StD(p.addVelocity[0]));
  out("\"AddVelY\":%f,", StD(p.addVelocity[1]));
  out("\"AddVelZ\":%f,", StD(p.addVelocity[2]));
  out("\"Data\":[");
  for (int32_t i = 0; i < n; ++i) {
    const FlightFrame& f = p.frames[i];
    // The last frame goes without its comma so that the array closes correctly; with no frames the
    // array is empty.
    out(i + 1 < n ? "%d,%f,%f,%f,%f,%f,%f,%d,%d,%f," : "%d,%f,%f,%f,%f,%f,%f,%d,%d,%f", static_cast<int>(i),
        StD(f.start[0]), StD(f.start[1]), StD(f.start[2]), StD(f.velocity[0]), StD(f.velocity[1]), StD(f.velocity[2]),
        static_cast<int>(f.state), static_cast<int>(f.contactFlags), StD(f.airHeight));
  }
  out("]");
  out("}");
}

// With a buffer, into it; without, into a block saved as the debug file.
void StWriteText(std::span<char> buffer, void (*write)(ShotTextOut&), const char* what) {
  char* block = nullptr;
  if (buffer.empty()) {
    block = static_cast<char*>(tvBlk_Alloc(kStShotTextBytes));
    if (!block) {
      tvLog_Printf("error - no block for the %s, not saved", what);
      return;
    }
    buffer = {block, kStShotTextBytes};
  }
  ShotTextOut out(buffer);
  write(out);
  if (out.cut()) tvLog_Printf("error - the %s does not fit %zu bytes and is cut", what, buffer.size());
  if (block) {
    // The append offset is the text's length, so one more byte saves the terminator too. It must
    // be read before anything else moves the cursor.
    if (tvFile_Save("shotvalid.txt", block, tvStr_GetAppendOffset() + 1) == 0)
      tvLog_Printf("error - shotvalid.txt not saved");
    tvBlk_Free(block);
  }
}

}  // namespace

void WriteShotPathText(std::span<char> out) {
  HandlerScope scope(kWriteShotPathTextId);
  StWriteText(out, StPathText, "shot path text");
}

void WriteFlightJson(std::span<char> out) {
  HandlerScope scope(kWriteFlightJsonId);
  StWriteText(out, StFlightJson, "flight JSON");
}
