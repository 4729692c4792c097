// The business object of the outside library Skorva.dll, which carries usage statistics and feedback to the maker.
//
// The usage feature and the feedback feature each own one, call it from their command thread and end it with Release.
// Until that returns, the object may use the holder and the two callbacks from threads of its own.
//
// Its operations pass std::string, std::vector and std::function, so the library must be built with this system's C++
// runtime (MinGW's g++, libstdc++ linked dynamically); its stand-in is.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "interfaces/abi.h"
#include "interfaces/result.h"

namespace ostrivan {

struct IDIM;
struct ISysInfoManager;

enum class eFEAT_Err : int { Success = 1, Refused = 2 };

// Lends the service's managers.
struct IDIMHolder {
    virtual IDIM* GetDIM() = 0;
    virtual ISysInfoManager* GetSIM() = 0;
    virtual void* DeletingDestructor(unsigned flags) = 0;

protected:
    ~IDIMHolder() = default;
};

// Belongs to its business object.
struct IFITUsage {
    virtual void UpdateSmartData() = 0;
    virtual void SetDIMHolder(IDIMHolder* holder) = 0;
    // Returned in g++'s order, the room for the string before `this`, not in the Windows C++ ABI's: a string cannot be
    // shared with the other compiler's library at all, which is why this library must be built with ours.
    virtual std::string GetFeatureUsage() = 0;
    // May change the text.
    virtual void SetFeatureUsage(std::string& usage) = 0;
    virtual void Notify() = 0;

    // Asks the job arbiter for a job in the usage feature's name, and marks the feature busy when it is granted.
    std::function<eFEAT_Err()> claimCallback;
    // Marks the usage feature busy or idle.
    std::function<eFEAT_Err(bool busy)> busyCallback;

protected:
    ~IFITUsage() = default;
};

// Results are kSuccess or a code of the library's own.
struct IFITBusiness {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;

    virtual int ReportInformation() = 0;
    virtual int ReportUninstall() = 0;
    // Two operations that we never call. They keep the later ones in their places.
    virtual void Unused1() = 0;
    virtual void Unused2() = 0;
    virtual int OnSystemTimeChanged() = 0;
    virtual int SendFeedback(std::vector<std::string>& serialNumbers, std::string& opinion, int32_t score) = 0;
    virtual IFITUsage* GetUsage() = 0;

protected:
    ~IFITBusiness() = default;
};

// kSuccess with a new object in `*out`.
extern "C" int GetNewFIT(IFITBusiness** out);

}  // namespace ostrivan
