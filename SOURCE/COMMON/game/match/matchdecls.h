#pragma once
#include <vector>

#include "engine/handler.h"

// Each file of the match states adds its declarations; MatchStates_Decls gathers them.
void IntroStates_Decls(std::vector<HandlerDecl>& out);     // intro.cpp: 847, 2148-2152
void RingStates_Decls(std::vector<HandlerDecl>& out);      // rings.cpp: 2146, 2147
void AimingStates_Decls(std::vector<HandlerDecl>& out);    // aiming.cpp: 2165-2171
void TurnStates_Decls(std::vector<HandlerDecl>& out);      // turn.cpp: 2153, 2173, 2174
void BallBasket_Decls(std::vector<HandlerDecl>& out);     // ballbasket.cpp: 2254, 2287, 2288
void CameraStates_Decls(std::vector<HandlerDecl>& out);    // camflights.cpp: 2157-2164, 2832
void GestureStates_Decls(std::vector<HandlerDecl>& out);   // gestures.cpp: 2155, 2156, 2175-2178
void AimHudStates_Decls(std::vector<HandlerDecl>& out);    // aimhud.cpp: 2180-2185, 2188, 2190
void ViewControl_Decls(std::vector<HandlerDecl>& out);     // viewcontrol.cpp: 2154, 2296, 2294, 2295
void HoleViewStates_Decls(std::vector<HandlerDecl>& out);  // holeview.cpp: 2140
void TurnSetUpStates_Decls(std::vector<HandlerDecl>& out); // turnsetup.cpp: 2141-2144
void RoadStates_Decls(std::vector<HandlerDecl>& out);      // road.cpp: 2134-2139
void FlightStates_Decls(std::vector<HandlerDecl>& out);    // ballflight.cpp: 2191
void GoldenShotStates_Decls(std::vector<HandlerDecl>& out); // goldenshot.cpp: 2189, 2205, 2208-2210
void LeaveStates_Decls(std::vector<HandlerDecl>& out);      // leave.cpp: 2250, 2251
void ReplayShooter_Decls(std::vector<HandlerDecl>& out);    // replayround.cpp: 1564
void ShotEndStates_Decls(std::vector<HandlerDecl>& out);    // shotend.cpp: 2202-2204, 2211, 2213
void ResultStates_Decls(std::vector<HandlerDecl>& out);     // result.cpp: 2206, 2207, 2212, 2214, 2215
void FlightCamStates_Decls(std::vector<HandlerDecl>& out);  // flightcams.cpp: 2192-2195
void CineCamStates_Decls(std::vector<HandlerDecl>& out);    // cinecams.cpp: 2196-2201, 2844
void AnnouncementStates_Decls(std::vector<HandlerDecl>& out); // announce.cpp: 2313-2347 and their parents
void PuttGuideStates_Decls(std::vector<HandlerDecl>& out); // puttguide.cpp: 2291, 2297-2309
void QuickChatStates_Decls(std::vector<HandlerDecl>& out);  // quickchat.cpp: 2350-2352, 2380, 2381
void LiveStreamStates_Decls(std::vector<HandlerDecl>& out); // livestream.cpp: 2378, 2379
// spinbag.cpp: 2268, 2270 and the block of 2272 (declared in spinbag.h).
// replay.cpp: 1561-1563, 1565 (declared in replay.h).
void MatchStubStates_Decls(std::vector<HandlerDecl>& out); // matchstubs.cpp: the states still to come, holders, HUD blocks
