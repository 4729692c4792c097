#pragma once

namespace ostrivan {

// The whole run of the tool, from the disclaimer to the exit banner. The model list is looked for beside programPath.
// Returns the exit status: 0 when a drive was erased, -1 otherwise.
int RunDialogue(const char* programPath);

}  // namespace ostrivan
