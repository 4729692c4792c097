// What every NVMe command object is built from: the base that owns its transport, and the guard of its operations.
#pragma once

#include "storage/commands/factory/command_object_over.h"
#include "storage/commands/nvme/command_guard.h"
