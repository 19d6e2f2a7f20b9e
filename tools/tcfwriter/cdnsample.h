// The sample CDN of the run command and the sample bundle's own manifest.
#pragma once

#include "tcfwriter/cdnwriter.h"

namespace tcfwriter {

// The sample CDN against the sample bundle: data version 101 (the bundle's is 100), pack 1
// with a changed "files/tex/coin.png" and a new "files/tex/coin_silver.png", pack 20 with a
// new model "files/mdl/coin2/"; with the bundle's container, its other files are listed in
// pack 0 as the bundle's manifest lists them.
constexpr int32_t kSampleBundleDataVersion = 100;
constexpr int32_t kSampleCdnDataVersion = 101;
constexpr int32_t kSampleBuildVersion = 1;
CdnTree SampleCdnTree(const Layout* bundle);

}  // namespace tcfwriter
