// The report's description of the simulated computer. Here a bar stands for a tab, a tilde for a blank at the end of a
// line, and a line feed for CR LF.
#pragma once

namespace ostrivan::test {

inline constexpr char kExpectedSystemReport[] = R"report(

System Information:

|Computer:
||Computer Name|SIMULATED-PC
||User Name|Zoë

|Operating System:
||Name|Windows 10 Pro
||Version|10.0.19045
||Architecture|64-bit
||Locale|1033
||Language|en-US
||Serial Number|00000-11111-22222-AAAAA
||Service Pack|None
||OS Root|C:\Windows
||Is Debug|0
||Kernel Type|Multiprocessor Free


|High Definition Audio Device:
||Manufacturer|Tessaly Computers
||Device Description|Onboard audio
||Bus Type|HDAUDIO
||Hardware ID|HDAUDIO\FUNC_01&VEN_F0A4


|Network Adapters:
||Tessaly Gigabit Ethernet:
|||Type|Ethernet 802.3
|||Hardware Address|02:00:00:12:34:56
|||Network Adapter Addresses:
|||IP Subnet Mask|255.255.255.0
|||Gateway|N/A
|||IP|192.0.2.11
|||DNS List|192.0.2.53
|||DHCP|Enabled
|||Manufacturer|Tessaly Computers


|DMI:
||BIOS:
|||Vendor|Tessaly Firmware
|||Version|1.40
|||Serial Number|FW-000456
||SYSTEM:
|||Manufacturer|Tessaly Computers
|||Product|Tessaly Tower
|||UUID|5EED0000-0000-4000-8000-000000000001
|||Version|Rev A
|||Serial Number|TT-000789
|||SKU Number|TT-700
|||Type|x64-based PC


|Motherboard:
||Name|Tessaly TB-700
||Chipset|Tessaly T7
||SerialNo|TB7-000123


||Processor:
|||Name|Tessaly Octa 3600
|||Frequency|3.60 GHz
|||External Clock|100 MHz
|||Maximum Clock|4800 MHz
|||Current Clock|3600 MHz
|||Voltage|1.1 V
|||Type|Central Processor
|||Status|Enabled
|||Socket Designation|CPU0
|||Number Of Cores|8
|||Data Width|64


||Cache:
|||L2 Cache
||||Type|Unified
||||Location|Internal
||||Status|Enabled
||||Operational Mode|Write Back
||||Maximum Size|4096 KB
||||Installed Size|2048 KB
||||Supported SRAM|Synchronous
||||Current SRAM|Pipeline Burst
||||Socket Designation|L2


||System Memory:
|||Physical:
||||Total|16384 MB
||||Used|4096 MB
||||Free|12288 MB
||||Utilization|25
|||Virtual:
||||Total|20480 MB
||||Used|6144 MB
||||Free|14336 MB
||||Utilization|30
|||Swap:
||||Total|4096 MB
||||Used|2048 MB
||||Free|2048 MB
||||Utilization|50
|||Paging:
||||File|C:\pagefile.sys
||||Max Size|8192 MB
||||Initial Size|1024 MB
||||Current Size|4096 MB
||||Current Usage|410 MB
||||Peak Usage|900 MB
||||Utilization|10
|||Physical Address Extension:
||||Supported by CPU|1
||||Supported by OS|0


|Display:
||Video Adapters:
|||Tessaly Graphics 70
|||Ram|1024 MB
|||Description|Integrated graphics
|||Chip Type|TG70
|||DAC Type|Internal
|||Driver|tg70.sys
|||Driver Version|31.0.1.2
|||Driver Provider|Tessaly Computers
|||INF File|tg70.inf
|||Hardware ID|PCI\VEN_F0A5&DEV_0070
|||Location Information|PCI bus 0, device 2, function 0
|||Device ID|VideoController1


||Desktop:
|||Resolution|1920 x 1080
|||Color Depth|32 bits
|||Color Planes|1
|||Font Resolution|96 dpi
|||Vertical Refresh Rate|60 Hz


|Storage:
||IDE Controllers:
|||Standard SATA AHCI Controller:
|||Manufacturer|(Standard storage controllers)
|||Location|PCI bus 0, device 23, function 0
|||Driver Description|Standard SATA AHCI Controller driver
|||Driver Version|10.0.19041.1
|||Driver Provider|Windows
|||INF File|storahci.inf
|||PNP DeviceID|PCI\VEN_F0A3&DEV_7C03\3&11583659&0


||SCSI Controllers:
||Optical Drives:
|||Tessaly DVD-RW 24
|||Firmware|1.02
|||Manufacturer|(Standard CD-ROM drives)
|||Device Type|DVD Writer
|||Description|CD-ROM Drive


||USB Controllers:
|||USB xHCI Compliant Host Controller:
|||Hardware ID|PCI\VEN_F0A6&DEV_0032
|||Bus Type|PCI
|||Location Info|PCI bus 0, device 20, function 0
|||DriverDescription|USB 3.2 host controller
|||DriverVersion|10.0.19041.1
|||DriverProvider|Windows
|||INFFile|usbxhci.inf
~~~~~~~~~~

|Disk Drives:
)report";

}  // namespace ostrivan::test
