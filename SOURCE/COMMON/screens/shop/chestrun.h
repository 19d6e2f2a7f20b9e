#pragma once

// The chest run of a headless run ("debug.chest_run = 1"): once the home screen runs, the
// first won box of the player is collected as the home's won-box row does (the collect
// call, 1809's chest and the pop-up 1810), the chest is tapped open and through its
// reveals; the log marks the chest screen ("chest run: chest screen open") and the second
// club card ("chest run: second club card"). Called once a frame by the front end's
// stand-in script.
void ChestRun_Step();
