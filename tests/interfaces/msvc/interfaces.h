// The interfaces as a library built for the Windows C++ ABI declares them, with the virtual destructors where their
// callers expect them. Written from the slot tables that outside callers get, not from this system's headers.
#pragma once

struct IKivDevIndex {
    virtual ~IKivDevIndex() {}
    virtual int GetType() const = 0;
    virtual const char* GetPath() const = 0;
    virtual const char* GetDetail() const = 0;
    virtual int GetPhyDriveNum() const = 0;
};

struct IKivDevIndexList {
    virtual ~IKivDevIndexList() {}
    virtual void Release() = 0;
    virtual unsigned Count() const = 0;
    virtual int At(IKivDevIndex** out, unsigned index) const = 0;
};

struct IKivManager {
    virtual ~IKivManager() {}
    virtual void Release() = 0;
    virtual int LoadComponents() = 0;
    virtual int UnloadComponents() = 0;
    virtual int Scan(IKivDevIndexList** out) = 0;
    virtual int ScanWithPath(IKivDevIndexList** out, const char* path) = 0;
    virtual int CreateObject(void** out, IKivDevIndex* device, const char* id) = 0;
};

// A command object, of which only the first slots are used here.
struct IKivDevInfo {
    virtual ~IKivDevInfo() {}
    virtual void Release() = 0;
    virtual int Execute() = 0;
    virtual const char* GetSerialNumber() = 0;
    virtual const char* GetModelName() = 0;
    virtual const char* GetFirmwareRevision() = 0;
};

// A vector of bytes as both compilers lay it out.
struct ByteList {
    unsigned char* first;
    unsigned char* last;
    unsigned char* end;
};

// The receiving half of a TCG exchange, whose payload comes back as a class by value.
struct IKivTcgPSIDRevertReceive {
    virtual ~IKivTcgPSIDRevertReceive() {}
    virtual void Release() = 0;
    virtual int Execute(int protocol) = 0;
    virtual void SetComID(unsigned short comId) = 0;
    virtual ByteList GetPayload() const = 0;
};

struct IFeatBehaviorManager {
    virtual ~IFeatBehaviorManager() {}
    virtual void SetBusy(const char* featureGuid, int busy) = 0;
    virtual bool CanStart(const char* featureGuid) = 0;
    virtual bool CanCompleteJob() = 0;
};

struct IFeatCommonObjs {
    virtual ~IFeatCommonObjs() {}
    virtual IFeatBehaviorManager* GetVintrel() = 0;
    virtual void* GetDIM() = 0;
    virtual void* GetSIM() = 0;
    virtual IKivManager* GetKivManager() = 0;
    virtual IKivDevIndexList* GetDevIndexList() = 0;
};

using FeatureCallback = int (*)(const char* featureGuid, const char* text);

struct IFeatCommonObj {
    virtual ~IFeatCommonObj() {}
    virtual void SetCallback(FeatureCallback callback) = 0;
    virtual int InvokeCallback(const char* featureGuid, const char* text) = 0;
    virtual int ProcessCmd(const char* json) = 0;
    virtual void Release() = 0;
    virtual const char* GetFeatID() = 0;
    virtual const char* GetResponse() = 0;
    virtual bool IsFeatEnabled() = 0;
    virtual void SetFeatCommonObjs(IFeatCommonObjs* objects) = 0;
};

// What the base class of every feature module adds, and the command slot of the benchmark module's own interface.
struct IFeatCommonBase : IFeatCommonObj {
    virtual int RequestToCompleteJobToVintrel() = 0;
    virtual int SendResponseToPentrak() = 0;
    virtual int AskToVintrel() = 0;
};

struct IQuenlo : IFeatCommonBase {
    virtual int ProcessPBCmd(const char* json) = 0;
};

// A vector of 32-bit integers as both compilers lay it out.
struct IndexList {
    unsigned* first;
    unsigned* last;
    unsigned* end;
};

// The disk-information manager, with the list of the disks that the user is shown in its last three slots.
struct IDIM {
    virtual ~IDIM() {}
    virtual void Release() = 0;
    virtual void SetSources(void* devices, IKivManager* storage) = 0;
    virtual void SetSysInfoManager(void* systemInfo) = 0;
    virtual int ClaimDisk(unsigned char disk, void** claim) = 0;
    virtual int ReleaseDisk(unsigned char disk) = 0;
    virtual int LockAllDev(void** owner) = 0;
    virtual int UnlockAllDev() = 0;
    virtual int UpdateDiskInfo() = 0;
    virtual int UpdateDiskInfoHome() = 0;
    virtual int UpdateOneDiskInfo(unsigned char disk) = 0;
    virtual int UpdateSMARTInfo(unsigned char disk) = 0;
    virtual int UpdateFreeSpace(unsigned char disk, const void* path, long long bytes) = 0;
    virtual int GetDiskCount() = 0;
    virtual void* GetNewDiskInfo_Common(int disk) = 0;
    virtual void* GetDiskInfo_Common(int disk) = 0;
    virtual void* GetNewDiskInfo_ExtNVMe(int disk) = 0;
    virtual void* GetNewDiskInfo_ExtSata(int disk) = 0;
    virtual void* GetNewDiskInfo_ExtUSB(int disk) = 0;
    virtual void* GetNewSmartInfo_Common(int disk) = 0;
    virtual int GetIntfTypeOfDev(int disk) = 0;
    virtual const char* GetDevPath(int disk) = 0;
    virtual const char* GetDetail(int disk) = 0;
    virtual void SetMarked(int disk, unsigned char flag) = 0;
    virtual void PushDiskIndex(unsigned value) = 0;
    virtual void ClearDiskIndexList() = 0;
    // A class returned from a member function: the room for it is passed after `this`.
    virtual IndexList GetDiskIndexList() = 0;
};

// The outside libraries whose stand-ins are built for this ABI.
struct IServerComm {
    virtual ~IServerComm() {}
    virtual void Release() = 0;
    virtual bool Send(const char* request, char** reply) = 0;
    virtual void SetOption(int value) = 0;
    virtual const char* GetText1() = 0;
    virtual const char* GetText2() = 0;
    virtual int GetErrorKind() = 0;
};

struct IBrenvik {
    virtual ~IBrenvik() {}
    virtual void Release() = 0;
    virtual void Initialize() = 0;
    virtual int GetServiceState() = 0;
    virtual int GetEnableState() = 0;
    virtual int EnableOnDrive(const char* model, const char* serial, const char* capacity, int physicalDrive,
                              int kind) = 0;
    virtual int PrepareEnable() = 0;
    virtual void Disable() = 0;
    virtual unsigned char GetResponseCode() = 0;
    virtual unsigned GetErrorCode() = 0;
    virtual unsigned char GetStateCode() = 0;
    virtual const wchar_t* GetDriveModel() = 0;
    virtual const wchar_t* GetDriveSerial() = 0;
};

struct ICrestol {
    virtual ~ICrestol() {}
    virtual void Release() = 0;
    virtual unsigned char UsesImageSet() = 0;
    virtual void SetManagers(IKivManager* kivManager, IKivDevIndexList* devIndexList) = 0;
    virtual int FlashFirmware(int diskIndex, const unsigned char* image, unsigned imageSize, const char* idText) = 0;
};
