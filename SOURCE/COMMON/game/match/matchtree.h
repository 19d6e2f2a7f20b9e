#pragma once
#include <cstdint>

// The match tree: which state runs under which (the picture is ARCHITECTURE.md's "The match
// tree"). The GUI definition holds the states as script objects; its depth-first id order
// cannot put 2154 under 2168 or 2132 under 1031, so the match container's create pass names
// every parent from this table, as the main state does for the start-up flow. The GUI
// writers author the state objects from the same rows.
struct MatchTreeRow {
  int32_t first, last;  // the states first..last
  int32_t parent;
};

inline constexpr MatchTreeRow kMatchTree[] = {
    {2132, 2133, 1031}, {2134, 2134, 2133}, {2135, 2139, 2132}, {2140, 2140, 2134}, {2141, 2141, 2132},
    {2142, 2144, 2141}, {2148, 2153, 2141}, {2154, 2155, 2168}, {2156, 2160, 2155}, {2163, 2163, 2155}, {2164, 2167, 2172}, {2168, 2168, 2153}, {2171, 2171, 2132},
    {2172, 2172, 2168}, {2173, 2173, 2153}, {2174, 2174, 2132}, {2175, 2178, 2155}, {2179, 2179, 2132},
    {2180, 2180, 2153}, {2181, 2185, 2180}, {2186, 2186, 2132}, {2189, 2189, 2132}, {2190, 2190, 2155},
    {2191, 2191, 2132}, {2192, 2201, 2191}, {2202, 2215, 2132}, {2246, 2246, 2132}, {2247, 2247, 2248}, {2248, 2249, 2132}, {2250, 2251, 2132},
    {2252, 2253, 2132}, {2318, 2318, 2311}, {2319, 2336, 2318},
    {2337, 2337, 2311}, {2338, 2347, 2337},
    // The HUD: its panels and containers under the group 2289, each container's inner state
    // under it; the announcements' parents under the group 2311.
    {2289, 2289, 1031}, {2255, 2258, 2289}, {2259, 2259, 2258}, {2262, 2262, 2289}, {2263, 2263, 2262},
    {2267, 2267, 2289}, {2268, 2268, 2267}, {2269, 2269, 2289}, {2270, 2270, 2269}, {2274, 2274, 2289},
    {2275, 2275, 2274}, {2276, 2281, 2289},
    {2282, 2282, 2281}, {2283, 2285, 2289}, {2290, 2291, 2289}, {2310, 2310, 2289},
    {2350, 2351, 2289}, {2352, 2352, 2351}, {2378, 2378, 2289}, {2379, 2379, 2378}, {2380, 2381, 2289},
    {2302, 2302, 2291}, {2305, 2305, 2291}, {2309, 2309, 2291},
    {2311, 2311, 1031}, {2312, 2312, 2311}, {2313, 2317, 2312},
    // The ball basket's group runs beside the HUD's panels.
    {2254, 2254, 2289},
};

// The parent the table names for a state; 0 for an id outside the tree.
constexpr int32_t MatchTreeParent(int32_t id) {
  for (const MatchTreeRow& r : kMatchTree)
    if (id >= r.first && id <= r.last) return r.parent;
  return 0;
}
