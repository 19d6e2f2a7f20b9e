#pragma once

// The reset's driver: the full reset before a GUI reload, from the top because it
// unloads the render cache and the GUI as well as the kernel's state blocks.
void tvGlobals_ResetAll();
