#pragma once

// Fills the platform's door to the game (IPH/IOSClasses/PlatGameDoor.h) with the real
// functions. The program calls it before the delegate launches, tests that drive the
// game through the platform in their set-up.
void tvPlatDoor_Install();
