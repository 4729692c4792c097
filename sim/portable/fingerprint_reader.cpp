/*
 * Plays back scripted status words: a command loads the script for its kind, and each poll reports
 * the next word. An enrolment stays pending between the two, and its print is stored by the poll
 * that reports success.
 */
#include "sim/portable/fingerprint_reader.h"

namespace ostrivan::sim::portable {
namespace {

constexpr size_t kCancelSize = 512;

}  // namespace

bool FingerprintReader::Handle(const SecurityCommand& command) {
    if (command.specific == kStatus && command.dataIn.size() == sizeof(uint32_t)) {
        ByteWriter(command.dataIn).Le32(0, Poll());
        return true;
    }
    if (command.specific == kCancel && command.dataOut.size() == kCancelSize) {
        enrolling_.reset();
        statuses = afterCancel;
        return true;
    }

    // The size is tested before the slot is read; slots run from 0 to 3.
    if (command.dataOut.size() != sizeof(uint32_t) || command.dataOut.Le32(0) >= prints.size()) return false;
    const size_t slot = command.dataOut.Le32(0);
    if (command.specific == kEnroll) {
        enrolling_ = slot;
        statuses = afterEnroll;
    } else if (command.specific == kRemove) {
        // Drops a pending enrolment, or the kDone of this removal would store its print.
        enrolling_.reset();
        prints[slot] = false;
        statuses = afterRemove;
    } else {
        return false;
    }
    return true;
}

uint32_t FingerprintReader::Poll() {
    // A script needs at least one word; on an empty one at() throws.
    const uint32_t status = statuses.at(0);
    if (statuses.size() > 1) statuses.pop_front();
    if (enrolling_ && (status == kEnrolled || status == kDone)) {
        prints[*enrolling_] = true;
        enrolling_.reset();
    }
    return status;
}

}  // namespace ostrivan::sim::portable
