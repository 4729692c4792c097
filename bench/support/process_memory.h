// What a Windows benchmark's process holds, for the lines that measure what a leak makes grow.
#pragma once

namespace ostrivan::bench {

// The memory that the process has committed for itself, in MiB.
double PrivateMebibytes();

}  // namespace ostrivan::bench
