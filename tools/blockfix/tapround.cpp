/*
 * Puts a shaped block through one round on a driver, from load to scribbled reset, then judges the
 * clicks it counted. RunTapRound fills a TapRound stage by stage; ClickFaults works from that
 * result alone and needs no driver.
 */
#include "blockfix/tapround.h"

#include "gui/button.h"
#include "testkit/errorcapture.h"
#include "testkit/logcapture.h"

namespace blockfix {

bool TapRound::Logged(const std::string& fragment) const {
  for (const std::string& line : log)
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}

TapRound RunTapRound(Driver& driver, const ShapedBlocks& shaped, int32_t holder, std::optional<TapRoundDrag> drag) {
  TapRound round;
  testkit::ErrorCapture errors;
  testkit::LogCapture log;
  round.loaded = driver.LoadBlock(shaped.rows, shaped.decls);
  if (round.loaded) {
    round.defaults = DefaultsDiffer(shaped.decls);
    driver.Create();
    for (const ObjectRow& r : shaped.rows)
      if (r.role == Role::kButton && r.id != holder) round.buttons.push_back({r.id});
    std::vector<TappedButton>& buttons = round.buttons;
    // The callback adds to the buttons inside round by reference, so the list has to be complete
    // before this and the callback unset before round is returned.
    driver.SetBetween([&buttons] {
      for (TappedButton& b : buttons)
        if (const int32_t* w = Driver::Words(b.id)) b.clicks += w[kBtnClicked];
    });
    size_t next = 0;
    while (driver.FrameCount() < kTapRoundFrames) {
      // Without buttons the modulo below would divide by zero.
      if (buttons.empty()) {
        driver.Frame();
        continue;
      }
      TappedButton& tapped = buttons[next++ % buttons.size()];
      ++tapped.taps;
      driver.Tap(tapped.id, 3);
      // next is already past the tapped button here: with three buttons the third tap goes to
      // index 2 and its drag starts from 3 % 3 = 0.
      if (drag) driver.Drag(buttons[next % buttons.size()].id, drag->dx, drag->dy, 3);
    }
    driver.SetBetween(nullptr);
    // Read before the reset below, which scribbles over the state words.
    for (TappedButton& b : buttons)
      if (const int32_t* w = Driver::Words(b.id)) b.behaviour = w[0];
    round.reset = driver.ResetFromScribbled(shaped.decls);
  }
  round.errors = errors.Codes();
  round.log = log.Lines();
  return round;
}

std::string ClickFaults(const TapRound& round, bool pressablesMustClick) {
  std::string out;
  for (const TappedButton& b : round.buttons) {
    const std::string id = std::to_string(b.id);
    if (b.behaviour == kBehaviourGroup && b.clicks > 0) {
      out += "group " + id + " clicked " + std::to_string(b.clicks) + " times\n";
    } else if (pressablesMustClick && (b.behaviour == kBehaviourPush || b.behaviour == kBehaviourBack) &&
               b.clicks == 0) {
      out += "button " + id + " (" + std::to_string(b.behaviour) + ") never clicked in " + std::to_string(b.taps) +
             " taps\n";
    }
  }
  return out;
}

}  // namespace blockfix
