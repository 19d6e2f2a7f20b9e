#pragma once

// Web-view slots.
void tvWeb_InitTable();
void tvWeb_UpdateAll();
void tvWeb_PlaceLikeButton();
void tvWeb_CloseAll();
