#pragma once

// The renderer's side of the file table: its texture table is built from the file list.

// Gives every image entry (.bmp .jpg .png .tga) a texture slot, in table order.
void tvXFile_BuildTextureIndex();
