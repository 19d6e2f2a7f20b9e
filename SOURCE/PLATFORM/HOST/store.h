#pragma once

// Store stand-in: the payment queue's transaction observer and product requests.
namespace host::Store {

void AddTransactionObserver();
bool CanMakePayments();  // setting "store.can_make_payments"
bool HasProductAnswer();
void SetProductAnswer(bool answered);
void RequestProducts();

}  // namespace host::Store
