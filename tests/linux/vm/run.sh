#!/usr/bin/env bash
# Boots Debian's own kernel under software emulation, with six NVMe drives, three SATA disks on an AHCI controller and
# one on an IDE controller, and runs the shipped tool from the given folder there (see checks.sh). Of the NVMe drives,
# one has two controllers, each with a namespace of its own, one has a namespace that is attached to no controller, and
# two share a serial number: one has a subsystem of its own, the other none, and their namespaces have different
# numbers. Two of the SATA disks, on adjacent ports, share a model and serial number but not their World Wide Names.
# The kernel and the rest of the machine's first files come from scripts/setup.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../../scripts/common.sh"

if ! command -v qemu-system-x86_64 >/dev/null; then
    echo "skipped: this machine has no qemu-system-x86_64, so the tool was not tried on a real kernel"
    exit 77
fi
vm=$cache/vm
[[ -f $vm/vmlinuz && -f $vm/base.cpio ]] || die "the virtual machine's kernel is missing: run scripts/setup.sh linux32"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/root/tool"
cp "$1/SecureEraseTool" "$1/MakeModelList" "$here/models.xml" "$work/root/tool/"
cp "$here/init.sh" "$work/root/init"
cp "$here/checks.sh" "$work/root/"
chmod +x "$work/root/init"
# The kernel unpacks one archive after the other into the same root.
(cd "$work/root" && find . | cpio --create --format=newc --quiet) | cat "$vm/base.cpio" - >"$work/initramfs"

# The virtual machine tells the namespaces of the last four NVMe drives by their sizes in MiB (see checks.sh).
for disk in nvme-chosen:8 nvme-other:8 pair-first:9 pair-second:10 lone-attached:11 lone-detached:12 twin-first:13 \
    twin-second:14; do
    dd if=/dev/urandom of="$work/${disk%:*}.img" bs=1M count="${disk#*:}" status=none
done
truncate --size=16M "$work/ahci.img" "$work/ide.img" "$work/wwn-first.img" "$work/wwn-second.img"

drive() { echo "file=$work/$1.img,if=none,id=$1,format=raw"; }
sata_model="model=Velmora SSD S410 500GB"
# Two disks of one model and serial number, each with a World Wide Name of its own (checks.sh).
wwn_first=0x502e5a7001b2c301 wwn_second=0x502e5a7001b2c302
status=0
timeout 300 qemu-system-x86_64 -machine pc,accel=tcg -cpu max -smp 1 -m 512 -nographic -no-reboot \
    -kernel "$vm/vmlinuz" -initrd "$work/initramfs" -append "console=ttyS0 panic=-1 quiet" \
    -drive "$(drive nvme-chosen)" -device nvme,drive=nvme-chosen,serial=NVME-CHOSEN \
    -drive "$(drive nvme-other)" -device nvme,drive=nvme-other,serial=NVME-OTHER \
    -device nvme-subsys,id=pair,nqn=velmora-pair \
    -device nvme,id=pair0,serial=NVME-PAIR,subsys=pair -device nvme,id=pair1,serial=NVME-PAIR,subsys=pair \
    -drive "$(drive pair-first)" -device "nvme-ns,drive=pair-first,bus=pair0,nsid=1,shared=off" \
    -drive "$(drive pair-second)" -device "nvme-ns,drive=pair-second,bus=pair1,nsid=2,shared=off" \
    -device nvme-subsys,id=lone,nqn=velmora-lone -device nvme,id=lone0,serial=NVME-LONE,subsys=lone \
    -drive "$(drive lone-attached)" -device "nvme-ns,drive=lone-attached,bus=lone0,nsid=1" \
    -drive "$(drive lone-detached)" -device "nvme-ns,drive=lone-detached,bus=lone0,nsid=2,detached=on" \
    -device nvme-subsys,id=twin,nqn=velmora-twin -device nvme,id=twin0,serial=NVME-TWIN,subsys=twin \
    -drive "$(drive twin-first)" -device "nvme-ns,drive=twin-first,bus=twin0,nsid=1" \
    -device nvme,id=twin1,serial=NVME-TWIN \
    -drive "$(drive twin-second)" -device "nvme-ns,drive=twin-second,bus=twin1,nsid=2" \
    -drive "$(drive ahci)" -device ahci,id=ahci -device "ide-hd,drive=ahci,bus=ahci.0,$sata_model,serial=SATA-ON-AHCI" \
    -drive "$(drive wwn-first)" -device "ide-hd,drive=wwn-first,bus=ahci.1,$sata_model,serial=SATA-WWN,wwn=$wwn_first" \
    -drive "$(drive wwn-second)" -device "ide-hd,drive=wwn-second,bus=ahci.2,$sata_model,serial=SATA-WWN,wwn=$wwn_second" \
    -drive "$(drive ide)" -device "ide-hd,drive=ide,bus=ide.0,$sata_model,serial=SATA-ON-IDE" \
    </dev/null >"$work/console" 2>&1 || status=$?

# The tool's screens may leave terminal codes on the console before a line.
grep --text --only-matching '==> .*' "$work/console" || true
if ! grep --text --quiet '==> all checks passed' "$work/console"; then
    echo "the virtual machine ended with status $status; its console:" >&2
    tail -n 60 "$work/console" >&2
    exit 1
fi
