#!/usr/bin/env bash
# Installs a build's files to ship into a folder, stripped, with the same bytes at every run: the strip writes the
# present time into every Windows file's header, which the build itself links with none.
#
#   scripts/install-package.sh BUILD_FOLDER PREFIX
set -euo pipefail
source "$(dirname "$0")/common.sh"
build=$1 prefix=$2

cmake --install "$build" --strip --prefix "$prefix" >/dev/null
# Clears the time stamp of the file header, which the DOS header's last field points to, and sets the optional
# header's check sum anew: 16-bit words added with their carries folded back in, without the sum itself, plus the size.
find "$prefix" -type f -iregex '.*\.\(dll\|exe\|node\)' -print0 | xargs -0r perl -e '
    for my $path (@ARGV) {
        open(my $file, "+<:raw", $path) or die "$path: $!\n";
        my $bytes = do { local $/; <$file> };
        my $header = unpack("V", substr($bytes, 60, 4));
        substr($bytes, $header, 4) eq "PE\0\0" or die "$path is no Windows program or library\n";
        my $sum_at = $header + 24 + 64;
        substr($bytes, $header + 8, 4) = "\0" x 4;
        substr($bytes, $sum_at, 4) = "\0" x 4;
        my $sum = 0;
        for my $word (unpack("v*", $bytes . "\0")) { $sum += $word; $sum = ($sum & 0xffff) + ($sum >> 16); }
        substr($bytes, $sum_at, 4) = pack("V", $sum + length($bytes));
        seek($file, 0, 0) and print $file $bytes or die "$path: $!\n";
        close($file) or die "$path: $!\n";
    }'
