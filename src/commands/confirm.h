#pragma once

namespace commands {

// "Are you absolutely sure?" with the default no, asked on standard error before every
// permanent delete. Only an explicit yes is yes: a question that cannot be shown or answered
// counts as no, at once, without waiting for input.
bool confirm_deletion();

}  // namespace commands
