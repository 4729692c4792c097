// The portable-drive feature: answers the user interface's requests through the portable-drive manager, and announces
// the drives that arrive and leave.
//
// Requests run one at a time on the command thread. An arrival is examined on a scan thread, which exists only while
// there are arrivals to examine and has a storage manager of its own, since the service has not rescanned yet.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "common/feature_base.h"
#include "common/library.h"
#include "common/owned.h"
#include "common/portable_manager.h"
#include "common/request_context.h"
#include "common/thread.h"
#include "features/portable/module/messages.h"
#include "interfaces/storage/kiv_manager.h"

namespace ostrivan {

class IOmbrel : public FeatCommonBaseObj {
public:
    // What ProcessCmdImp answers. Only the first two end the feature's job; kReply and kUnreadable send the reply text.
    enum Outcome : int {
        kReply = 1,
        kNoReply = 12,
        kUnknownCommand = 0,
        kRefused = 2,
        kUnreadableNotice = 3,
        kUnreadable = 4
    };

    virtual int ProcessCmdImp(const char* json) = 0;

protected:
    using FeatCommonBaseObj::FeatCommonBaseObj;
};

class Ombrel : public IOmbrel {
public:
    Ombrel();
    ~Ombrel();

    int ProcessCmd(const char* json) override;
    const char* GetResponse() override { return replyText_.c_str(); }
    int ProcessCmdImp(const char* json) override;

private:
    // A drive that has arrived, which requests can name by its path.
    struct ScannedDevice {
        std::string model;
        std::string serial;
        std::string path;
        std::shared_ptr<Library> storageLibrary;  // holds the code of the list
        Owned<IKivDevIndexList> devIndexList;
    };

    // ombrel.cpp
    bool LoadPSSDManager();
    static bool LoadKivManager(Library* module, Owned<IKivManager>* manager);

    // commands.cpp
    int ProcessCmdImp_GetState(const PSSDPresMsg& request);
    int ProcessCmdImp_SetPassword(const PSSDPresMsg& request);
    int ProcessCmdImp_Unlock(const PSSDPresMsg& request);
    int ProcessCmdImp_RemovePassword(const PSSDPresMsg& request);
    int ProcessCmdImp_FP_Enroll_Start(const PSSDPresMsg& request);
    int ProcessCmdImp_FP_Enroll_State(const PSSDPresMsg& request);
    int ProcessCmdImp_FP_Enroll_Cancel(const PSSDPresMsg& request);
    int ProcessCmdImp_FP_Remove(const PSSDPresMsg& request);
    int ProcessCmdImp_FP_SetName(const PSSDPresMsg& request);
    int ProcessCmdImp_ChangePassword(const PSSDPresMsg& request);
    int ProcessCmdImp_SetNameNoPwd(const PSSDPresMsg& request);
    int ProcessCmdImp_SetNameWithPwd(const PSSDPresMsg& request);
    int ProcessCmdImp_TCG_Revert(const PSSDPresMsg& request);
    int ProcessCmdImp_ValidatePwd(const PSSDPresMsg& request);
    template <class Param, class Call>
    int Answer(const LogSite& site, const PSSDPresMsg& request, const wchar_t* failureText, Call call);

    // arrival.cpp
    int ProcessCmdImp_DeviceArrived(const PSSDPresMsg& request);
    void QueueArrival(std::string path);
    // A path that arrived, with the binding of the thread that queued it: the scan works for whom each arrival is.
    struct Arrival {
        std::string path;
        ThreadBinding queuedFor;
    };
    void ScanThreadFn();
    std::optional<Arrival> NextArrival();
    void ExamineArrival(const LogSite& site, const std::shared_ptr<Library>& module, IKivManager& storage,
                        const std::string& path);
    void Announce(uint8_t mode, const PSSDCommon::DevInfo& device);
    IKivDevIndex* GetDevIndexByPath(const std::string& devPath);

    // departure.cpp
    int ProcessCmdImp_DeviceLeft(const PSSDPresMsg& request);
    std::optional<PSSDCommon::DevInfo> Forget(const std::string& path);

    // ombrel.cpp; paths are in lower case.
    static bool IsPortableDevicePath(const std::string& path);
    static bool IsPortableNvmeDiskPath(const std::string& path);
    void SendDeviceEvent(PSSDCommon::Kind kind, const std::string& model, const std::string& serial,
                         const std::string& path);

    // user_interface.cpp
    static bool IsUIProcessRunning();
    static void StartUserInterface(const wchar_t* sequence, const PSSDCommon::DevInfo& device);

    // ombrel.cpp
    std::string* LastReplyOf(const RequestContext& asker);

    std::string replyText_;
    // The reply that "CMD_TYPE" 1 repeats is the asking user's own: by the user as the host knows it, while a client
    // of that user is there (its presence); where the host did not say, by the client, of which only the
    // kMostClientReplies that asked last are kept, since the service never learns that such a client has gone. Where
    // the service does not know who asked, all such requests share one.
    static constexpr ptrdiff_t kMostClientReplies = 64;
    struct LastReply {
        uint64_t presence = 0;  // a user's
        uint64_t asked = 0;     // a client's: when it last asked
        std::string text;
    };
    std::map<std::pair<UserKey, ClientKey>, LastReply> lastReplies_;
    uint64_t clientAsks_ = 0;
    uint32_t commandType_ = 0;
    PortableManager manager_;

    // Guards the three members below. Only the command thread removes a scanned device, so its index stays valid for
    // the request that looked it up.
    std::mutex queueLock_;
    std::list<Arrival> arrivalQueue_;
    std::list<ScannedDevice> scannedDevices_;
    bool scanRunning_ = false;

    Thread scanThread_;
};

}  // namespace ostrivan
