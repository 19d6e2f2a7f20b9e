#include "HOST/store.h"

#include "HOST/recorder.h"
#include "HOST/settings.h"

namespace host::Store {
namespace {
bool g_answered = false;
}

void AddTransactionObserver() { Record("Store.addTransactionObserver()"); }
bool CanMakePayments() { return Settings_GetInt("store.can_make_payments", 1) != 0; }
bool HasProductAnswer() { return g_answered; }
void SetProductAnswer(bool answered) { g_answered = answered; }
void RequestProducts() { Record("Store.requestProducts()"); }

}  // namespace host::Store
