#pragma once
#include <cstdint>
#include <span>
#include <string>

// Bytes as Base64 text (standard alphabet, '=' fill, no line breaks), as the purchase
// bridge sends receipts.
std::string Base64StringFromData(std::span<const uint8_t> data);
