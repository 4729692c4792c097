// The usage control (Sarnel.dll): turns the UI manager's usage events into requests to the usage feature, and that
// feature's replies into notifications.
//
// The UI manager owns the object: SetNotifier, Init, then sends from any thread. It deletes the object only after the
// router has stopped dispatching. A send only posts its request; true says no more than that.
#pragma once

#include <string>

#include "interfaces/abi.h"
#include "interfaces/service/message_handler.h"

namespace ostrivan {

struct IFITC {
    virtual void* DeletingDestructor(unsigned flags) = 0;

    virtual void SetNotifier(INotifyUIM* listener) = 0;
    virtual void Init(MsgHandler* router) = 0;

    virtual bool SendPing() = 0;  // always false
    virtual bool SendTimeChangedEvent() = 0;
    virtual bool SendInformation() = 0;
    virtual bool SendUninstall() = 0;
    virtual bool SendUpdateSmartData() = 0;
    virtual void RequestFeatureUsage() = 0;
    // Takes the text over and leaves the caller's string empty.
    virtual void SendFeatureUsage(std::string& usage) = 0;
    virtual void SendNotify() = 0;

protected:
    ~IFITC() = default;
};

// Leaves `*out` as it was when memory runs out.
extern "C" void CreateNew_FIT(IFITC** out);

}  // namespace ostrivan
