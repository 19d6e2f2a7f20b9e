#pragma once
#include <cstdint>
#include <vector>

struct HandlerDecl;

// 1553, the rewarded video: plays one video of an ad source that has one ready and, once
// the source reports it watched, registers the impression with the backend (the reward);
// then the front end goes home. Without a ready source it shows pop-up 1785.
constexpr int32_t kVideoStateId = 1553;
namespace videostate {
enum Word : int32_t {
  kState = 10,  // -1 finished, 0 the second source plays, 1 the first plays, 2 none was ready
  kOpen = 11,   // the video-open flag, set from enter to exit
  kWords = 64,
};
constexpr int32_t kFinished = -1, kSecondSource = 0, kFirstSource = 1, kNoVideo = 2;
constexpr int32_t kNoVideoPopup = 1785, kHome = 1118;
constexpr int32_t kHiddenObject = 12299;
}  // namespace videostate
void VideoState_Decls(std::vector<HandlerDecl>& out);
