/*
 * Asks the delete question and turns a missing answer into no.
 */
#include "commands/confirm.h"

#include "ui/prompt.h"

namespace commands {

bool confirm_deletion() {
  return ui::confirm("Are you absolutely sure?", /*default_no=*/true).value_or(false);
}

}  // namespace commands
