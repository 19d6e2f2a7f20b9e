#pragma once

// Content updater.
void tvUpdate_Start();
void tvUpdate_Abort();
