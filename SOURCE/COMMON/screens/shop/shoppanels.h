#pragma once
#include <cstdint>
#include <vector>

#include "engine/handler.h"

// The shop share's child panels: the store, bag and clan sub-screens of the front end
// (1533, 1552, 1556) and the body panels of its pop-ups (1873-1937).
void ShopPanels_Decls(std::vector<HandlerDecl>& out);

// The shop's pop-ups that run under the pop-up layer 1732.
// 1870, the waiting spinner: word 10 counts its updates (the wheel turns 6 degrees each).
constexpr int32_t kWaitSpinnerId = 1870, kWaitSpinnerCount = 10, kWaitSpinnerWords = 16;
void ShopPopups_Decls(std::vector<HandlerDecl>& out);
// 1853, the purchase pop-ups' frame: no words of its own; its content states are its children.
constexpr int32_t kPurchaseFrameId = 1853, kPurchaseFrameWords = 10;
void PurchaseFrame_Decls(std::vector<HandlerDecl>& out);
