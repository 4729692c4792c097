// READ BUFFER: the maker's drives keep a build code in their sector buffer.
#pragma once

#include <string>

#include "storage/commands/ata/ata_command_base.h"

namespace ostrivan {

class ATAReadBuffer : public ATACommandBase {
public:
    using ATACommandBase::ATACommandBase;

    // Each of the code's eight nibbles becomes a decimal number, so one above 9 gives two digits.
    void ReadBuffer(std::string& text);

private:
    void _DoReadBuffer(Bytes& buffer);
};

}  // namespace ostrivan
