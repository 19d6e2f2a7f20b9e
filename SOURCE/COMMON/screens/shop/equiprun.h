#pragma once

// The equipment run of a headless run ("debug.equipment_run = 1"): once the home screen
// runs, the clubs screen 1376, the balls screen 1528 and the bag screen 1375 are opened in
// turn through the screen host, as the home's bag tab and the bag frame's tabs ask for
// them, each shown for a few seconds. The log marks each picture's moment ("equipment run:
// clubs picture", "... balls picture", "... bags picture") and each screen that opened
// ("equipment run: clubs screen open", ...). Called once a frame by the front end's
// stand-in script.
void EquipmentRun_Step();
