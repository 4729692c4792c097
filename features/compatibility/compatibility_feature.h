// Delvor.dll: describes the computer and its disks to the user interface, and exports that as a text file, which it
// writes as the user who asked for it.
#pragma once

#include <string>

#include "common/active_user.h"
#include "common/feature_base.h"
#include "features/compatibility/messages.h"

namespace ostrivan::compatibility {

class IDelvor : public FeatCommonBaseObj {
public:
    // Carries a request out and keeps its reply, without the arbiter.
    virtual int ProcessSCCmd(const char* json) = 0;

protected:
    using FeatCommonBaseObj::FeatCommonBaseObj;
};

class Delvor : public IDelvor {
public:
    Delvor();

    int ProcessCmd(const char* json) override;
    const char* GetResponse() override { return response_.c_str(); }
    int RequestToCompleteJobToVintrel() override;
    int ProcessSCCmd(const char* json) override;

private:
    // A reply's text, or nothing for a command that failed.
    using ReplyText = std::optional<std::string>;

    void SendErrorReply(const char* json);
    ReplyText Execute(const SCPresMsg& request);
    SysInfoRecord CopySystemInfo() const;

    ReplyText _ReqSystemInfo() const;
    ReplyText _ReqSimpleDiskList() const;

    // An export's two steps write one file: the first makes it, as the user who asked, in the folder of the path,
    // and the second appends to it.
    ReplyText _ExportReport(const std::string& path);
    bool _ExportSMARTReport(const ActiveUser& user, const Handle& folder, Handle& file) const;
    bool _ExportSystemInformation(const Handle& file) const;

    std::string response_;
    std::wstring exportPath_;
};

}  // namespace ostrivan::compatibility
