# Runs in the virtual machine, as root, with the shipped tool in /tool. Every line that starts with "==>" is for the
# host, which finds the verdict in the last one.
set -u
cd /tool

fail() {
    echo "==> FAILED: $*"
    echo "==> what the tool wrote:"
    cat /tmp/screen 2>/dev/null
    exit 1
}

holds_data() {
    [ "$(tr -d '\000' <"$1" | head -c 1 | wc -c)" -gt 0 ]
}

# Waits until the tool has written the text, or has ended.
wait_for() {
    waited=0
    while ! grep -q "$1" /tmp/screen && kill -0 "$tool" 2>/dev/null && [ $waited -lt 600 ]; do
        sleep 0.1
        waited=$((waited + 1))
    done
    grep -q "$1" /tmp/screen || fail "the tool never wrote '$1'"
}

# The number of the disk list's row whose serial number begins with the text.
row_of() {
    sed -n "s/^|\([0-9]*\)|[^|]*| *$1[^|]*|.*/\1/p" /tmp/screen
}

# Runs the tool and answers: the disclaimer, the first drive of the given serial number, the confirmation. Between the
# list and the confirmation, it runs the given command.
erase() {
    rm -f /tmp/keys /tmp/screen
    mkfifo /tmp/keys
    ./SecureEraseTool </tmp/keys >/tmp/screen 2>&1 &
    tool=$!
    exec 3>/tmp/keys
    echo y >&3
    wait_for "Select a Disk Number"
    row=$(row_of "$1" | head -n 1)
    [ -n "$row" ] || fail "$1 is not listed"
    echo "$row" >&3
    wait_for "Perform Secure Erase on the selected drive"
    $2
    echo y >&3
    wait_for "Press any key to EXIT"
    echo k >&3
    exec 3>&-
    wait "$tool"
    status=$?
}

# The node of the NVMe namespace of the given size in MiB.
namespace_of_size() {
    for disk in /sys/class/block/nvme*n*; do
        case ${disk##*/} in *c*) continue ;; esac  # a path of a namespace that has a node of its own
        [ "$(cat "$disk/size")" = $(($1 * 2048)) ] && echo "/dev/${disk##*/}"
    done
}

# The NVMe controllers whose serial number begins with the text, in the order of the tool's list.
controllers_of() {
    for controller in /sys/class/nvme/nvme*; do
        case $(cat "$controller/serial") in "$1"*) echo "${controller##*/}" ;; esac
    done
}

# The size in MiB of the namespace that the controller has attached.
namespace_size_of() {
    for disk in /sys/class/nvme/"$1"/nvme*n*; do
        echo $(($(cat "$disk/size") / 2048))
    done
}

# Between the list and the confirmation, the controller of the other NVMe drive takes the chosen one's node.
swap_nodes() {
    mv /dev/nvme0 /dev/nvme0-listed
    mknod /dev/nvme0 c $(tr ':' ' ' </sys/class/nvme/nvme1/dev)
}

./MakeModelList models.xml SEML.enc >/tmp/screen 2>&1 || fail "MakeModelList failed"
holds_data /dev/nvme0n1 && holds_data /dev/nvme1n1 || fail "the NVMe drives hold no data to begin with"

erase NVME-CHOSEN swap_nodes
for serial in SATA-ON-AHCI SATA-ON-IDE NVME-OTHER; do
    [ -n "$(row_of $serial)" ] || fail "$serial is not listed"
done
[ $status = 255 ] || fail "the erase of a swapped drive ended with $status"
grep -q "ERROR (31)" /tmp/screen || fail "the erase of a swapped drive was not refused"
holds_data /dev/nvme0n1 && holds_data /dev/nvme1n1 || fail "the swapped drive lost data"
echo "==> a drive swapped after the list was refused"
rm /dev/nvme0
mv /dev/nvme0-listed /dev/nvme0

# Two SATA disks of one model and serial number, each with a World Wide Name of its own, one after the other.
set -- $(row_of SATA-WWN)
[ $# = 2 ] || fail "the two SATA disks of one serial number and different World Wide Names are not listed twice"
[ "$2" = $(($1 + 1)) ] || fail "the two SATA disks of one serial number are not one after the other in the list"
wwn_nodes=$(sed -n 's/^|[0-9]*| [^|]*(\(\/dev\/sd[a-z]*\)) *| *SATA-WWN .*/\1/p' /tmp/screen)
[ "$(echo "$wwn_nodes" | sort -u | wc -l)" = 2 ] || fail "the rows of the two disks of one serial number read the same"
wwids=$(for node in $wwn_nodes; do cat "/sys/block/${node#/dev/}/device/wwid"; done)
[ "$(echo "$wwids" | grep -c '^naa\.')" = 2 ] && [ "$(echo "$wwids" | sort -u | wc -l)" = 2 ] ||
    fail "the kernel does not see two World Wide Names on the disks of one serial number: $wwids"
echo "==> two SATA disks of one serial number and different World Wide Names were both listed, each with its node"

erase NVME-CHOSEN true
[ $status = 0 ] || fail "the erase of the NVMe drive ended with $status"
grep -q "Secure Erase Completed" /tmp/screen || fail "the erase did not say that it was completed"
echo 3 >/proc/sys/vm/drop_caches
! holds_data /dev/nvme0n1 || fail "the erased namespace still holds data"
holds_data /dev/nvme1n1 || fail "the other NVMe drive lost data"
echo "==> the NVMe drive was erased, and its namespace is all zero"

pair_first=$(namespace_of_size 9)
pair_second=$(namespace_of_size 10)
lone=$(namespace_of_size 11)
[ -n "$pair_first" ] && [ -n "$pair_second" ] && [ -n "$lone" ] || fail "a namespace of NVME-PAIR or NVME-LONE is missing"
holds_data "$pair_first" && holds_data "$pair_second" && holds_data "$lone" || fail "NVME-PAIR or NVME-LONE holds no data"

erase NVME-PAIR true
[ "$(row_of NVME-PAIR | wc -l)" = 1 ] || fail "the drive with two controllers is not listed once"
[ $status = 0 ] || fail "the erase of the drive with two controllers ended with $status"
grep -q "Secure Erase Completed" /tmp/screen || fail "the erase of the drive with two controllers was not completed"
echo 3 >/proc/sys/vm/drop_caches
! holds_data "$pair_first" || fail "the namespace of the first controller still holds data"
! holds_data "$pair_second" || fail "the namespace of the second controller still holds data"
holds_data "$lone" || fail "another NVMe drive lost data"
echo "==> the NVMe drive with two controllers was listed once and erased through both"

erase NVME-LONE true
[ $status = 255 ] || fail "the erase of a drive with a namespace attached to no controller ended with $status"
grep -q "ERROR (32)" /tmp/screen || fail "the erase did not say that a namespace is attached to no controller"
echo 3 >/proc/sys/vm/drop_caches
! holds_data "$lone" || fail "the attached namespace still holds data"
echo "==> the NVMe drive with a namespace attached to no controller was erased but for that one, and said so"

set -- $(controllers_of NVME-TWIN)
[ $# = 2 ] || fail "NVME-TWIN has $# controllers, not 2"
twin_chosen=$(namespace_of_size "$(namespace_size_of "$1")")
twin_other=$(namespace_of_size "$(namespace_size_of "$2")")
[ -n "$twin_chosen" ] && [ -n "$twin_other" ] || fail "a namespace of NVME-TWIN is missing"
holds_data "$twin_chosen" || fail "the chosen NVME-TWIN holds no data"
other_before=$(md5sum <"$twin_other")

erase NVME-TWIN true
[ $status = 0 ] || fail "the erase of a drive that shares its serial number ended with $status"
grep -q "Secure Erase Completed" /tmp/screen || fail "the erase of a drive that shares its serial was not completed"
echo 3 >/proc/sys/vm/drop_caches
! holds_data "$twin_chosen" || fail "the chosen drive of a shared serial number still holds data"
[ "$(md5sum <"$twin_other")" = "$other_before" ] || fail "the other drive of the same serial number was changed"
[ "$(row_of NVME-TWIN | wc -l)" = 2 ] || fail "the two drives of one serial number are not listed twice"
[ "$(sed -n 's/^|[0-9]*|\([^|]*| *NVME-TWIN.*\)/\1/p' /tmp/screen | sort -u | wc -l)" = 2 ] ||
    fail "the rows of the two drives of one serial number read the same"
echo "==> of two drives with one serial number, both were listed, and only the chosen one was erased"

# Between the list and the confirmation, the second controller of NVME-PAIR answers at another node, and the controller
# of NVME-OTHER at its old one, as the kernel may number them after a reset or a rescan.
set -- $(controllers_of NVME-PAIR)
[ $# = 2 ] || fail "NVME-PAIR has $# controllers, not 2"
pair_moved=$2
other_controller=$(controllers_of NVME-OTHER)
move_second_controller() {
    mv "/dev/$pair_moved" /dev/nvme99
    mknod "/dev/$pair_moved" c $(tr ':' ' ' <"/sys/class/nvme/$other_controller/dev")
}
for namespace in "$pair_first" "$pair_second"; do
    dd if=/dev/urandom of="$namespace" bs=1M count=1 conv=fsync status=none
done
other_before=$(md5sum </dev/nvme1n1)

erase NVME-PAIR move_second_controller
[ $status = 0 ] || fail "the erase of a drive whose controller answers at another node ended with $status"
echo 3 >/proc/sys/vm/drop_caches
! holds_data "$pair_first" || fail "the namespace of the first controller still holds data"
! holds_data "$pair_second" || fail "the namespace of the controller at another node still holds data"
[ "$(md5sum </dev/nvme1n1)" = "$other_before" ] || fail "the drive at the old node of the moved controller was changed"
rm "/dev/$pair_moved"
mv /dev/nvme99 "/dev/$pair_moved"
echo "==> a controller that answered at another node after the list was found there, and the drive erased through both"

# Between the list and the confirmation, the second controller of NVME-PAIR goes away with its namespace.
pair_gone=$pair_moved
remove_second_controller() {
    echo 1 >"/sys/class/nvme/$pair_gone/device/remove"
}
dd if=/dev/urandom of="$pair_first" bs=1M count=1 conv=fsync status=none
first_before=$(md5sum <"$pair_first")

erase NVME-PAIR remove_second_controller
[ $status = 255 ] || fail "the erase of a drive whose controller went away ended with $status"
echo 3 >/proc/sys/vm/drop_caches
[ "$(md5sum <"$pair_first")" = "$first_before" ] || fail "the drive whose controller went away was changed"
grep -q "ERROR (29)" /tmp/screen || fail "the erase of a drive whose controller went away did not end with error 29"
echo "==> a drive one of whose controllers went away after the list was refused, and nothing was formatted"
