/*
 * Encodes a text with libqrencode and copies the modules to plain memory, so callers never handle
 * the library's QRcode object.
 */
#include "render/qr.h"

#include "engine/log.h"

#include <qrencode.h>

#include <cstdlib>
#include <cstring>

int32_t tvQr_EncodeText(const char* text, uint8_t** outMatrix) {
  *outMatrix = nullptr;
  if (!text) return 0;
  QRcode* code = QRcode_encodeString(text, 0, QR_ECLEVEL_H, QR_MODE_8, 1);
  if (!code) {
    tvLog_Printf("QR text of %u bytes does not fit a code", static_cast<unsigned>(strlen(text)));
    return 0;
  }
  int32_t width = code->width;
  // The symbol is square, so a width of 21 takes 441 bytes.
  size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(width);
  auto* matrix = static_cast<uint8_t*>(malloc(bytes));
  if (!matrix) {
    QRcode_free(code);
    return 0;
  }
  memcpy(matrix, code->data, bytes);
  QRcode_free(code);
  *outMatrix = matrix;
  return width;
}
