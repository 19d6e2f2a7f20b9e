#pragma once
#include <cstdint>

// 1555: 1 when a rewarded video may be offered now (the server allows videos, today's cap is
// not reached and an enabled ad source has one ready), else 0. At the cap it reports the cap
// to analytics (event 229) once after a video was shown, not on every check.
constexpr int32_t kCanShowRewardedVideoId = 1555;
namespace videocount {
// The block of 1555: the videos watched today (the user reply's "VideoReward") and the
// cap-report flag, which the video state sets when it shows a video.
enum Word : int32_t { kWatchedToday = 0, kCapReport, kWords };
}  // namespace videocount
int32_t CanShowRewardedVideo();

// Registers a watched video with the backend, which grants the reward: category is the ad
// source's "CreditSourceCategory". The call becomes the user data poller's pending call,
// which the screens test before they refresh the club cards. The call id, 0 when nothing
// was sent.
int32_t SendRegisterVideoAdImpression(const char* category);
