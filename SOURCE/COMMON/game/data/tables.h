#pragma once

// Fills the configuration tables from "language.txt", "mainFile.txt" and "globals.txt" in
// their fixed order. Called by the login flow's loading state and the shot replay test.
void LoadGameDataTables();
