#pragma once

// Clears the match's shot words and further match words on a restart.
void ClearMatchWords();
