// The name of every simulated call: a fault or a completion plan is armed by the name of
// the call it is for, and a name that no call uses is refused, so that a misspelt name
// fails its test instead of arming nothing.
#pragma once

#include <string_view>

namespace quillon::sim {

// Whether a simulated call of this build counts and fails under name: one of the table's
// names, or a per-class form ("DllGetActivationFactory:Windows.Storage.StorageFile") of a
// simulated class. The Wine build simulates only the provider's calls, not the runtime's
// flat functions, COM or the system (Wine's own there): their names are no call's there.
// A call itself may name any class in its per-class form (a class that nobody provides is
// asked for, and counted, too): anyClass says so.
bool IsCallName(std::string_view name, bool anyClass = false) noexcept;

// Ends the process with a message unless name is a call's: what arming does first.
void RequireCallName(std::string_view name, const char* arming) noexcept;

}  // namespace quillon::sim
