// The base of the command objects that reach their drive with ATA commands, and the guard of their operations.
#pragma once

#include "interfaces/storage/ata_transfer.h"
#include "storage/commands/ata/command_error.h"
#include "storage/commands/factory/command_object_over.h"

namespace ostrivan {

template <class Interface>
using AtaObject = CommandObjectOver<Interface, IAtaXfer>;

}  // namespace ostrivan
