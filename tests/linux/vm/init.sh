#!/bin/busybox sh
# The first process of the virtual machine: it loads the drivers that the emulated disks need, runs the checks and
# powers the machine off.
/bin/busybox mkdir -p /proc /sys /dev /tmp /sbin /usr/bin /usr/sbin
/bin/busybox --install -s
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
for module in $(cat /modules/order); do
    insmod "/modules/$module.ko"
done

# Seven NVMe namespaces (an eighth is attached to no controller) and four SATA disks.
waited=0
while [ "$(ls /dev | grep -cE '^(nvme[0-9]+n[0-9]+|sd[a-z])$')" -lt 11 ] && [ $waited -lt 60 ]; do
    sleep 1
    waited=$((waited + 1))
done

if sh /checks.sh; then
    echo "==> all checks passed"
fi
poweroff -f
