#pragma once

// Built-ins whose state the restart clears.
void tvSys_CloseScriptFiles();
void tvPool_FreeAll();
void tvBlk_FreeAll();
