// The service's side of the disk clean-up. Windows' handlers must run in the user's session, so a helper program
// runs them there. The operations and their results are those of ITamsel.
//
// The operations take turns. StopCleanHandlers may come from another thread while one of them waits for the helper:
// it ends that wait at once.
#pragma once

#include <mutex>

#include "features/drive_details/manager/clean/helper_pipe.h"
#include "interfaces/feature/request_context.h"

namespace ostrivan::drive_details {

class ZammetMgr {
public:
    int InitCleanHandlers(const std::wstring& volume, const RequestContext& asker) {
        return app_.InitCleanHandlers(volume, asker);
    }
    int ScanCleanHandlers(std::vector<CleanHandlerInfo>& handlers) { return app_.ScanCleanHandlers(handlers); }
    int PurgeCleanHandlers(const std::vector<CleanSelInfo>& selections, std::vector<VolCleanSize>& results) {
        return app_.PurgeCleanHandlers(selections, results);
    }
    int ShowCleanHandlerProperties(const std::wstring& name) { return app_.ShowCleanHandlerProperties(name); }
    int StopCleanHandlers() { return app_.StopCleanHandlers(); }

private:
    // One helper process and the pipe to it.
    class ZammetApp {
    public:
        ~ZammetApp() { Reset(); }

        int InitCleanHandlers(const std::wstring& volume, const RequestContext& asker);
        int ScanCleanHandlers(std::vector<CleanHandlerInfo>& handlers);
        int PurgeCleanHandlers(const std::vector<CleanSelInfo>& selections, std::vector<VolCleanSize>& results);
        int ShowCleanHandlerProperties(const std::wstring& name);
        int StopCleanHandlers();

    private:
        struct Answer {
            int result = kCleanFailed;
            uint8_t count = 0;  // of the records that wait to be read
        };

        // helper_start.cpp
        // As the asker's user, in that user's session.
        bool _ConnectNamedPipe(const RequestContext& asker);
        void Reset();

        // exchanges.cpp. A failure is logged.
        Answer Exchange(clean::Op op, const std::vector<clean::Frame>& records, platform::Milliseconds limit);
        bool ReceiveSizes(uint8_t count, std::vector<VolCleanSize>& sizes);
        int Refuse(const wchar_t* reason);
        bool _SendRequest(clean::ZammetRequest request);
        bool _SendData(const clean::Frame& record);
        std::optional<clean::ZammetResponse> _ReceiveResponce(platform::Milliseconds limit);
        std::optional<clean::Frame> _ReceiveData();
        // What the four above share; the failure is logged under the caller's name.
        bool Send(const LogSite& site, const clean::Frame& frame);
        std::optional<clean::Frame> Receive(const LogSite& site, platform::Milliseconds limit);

        std::mutex turn_;
        HelperPipe pipe_;
        Handle helper_;
    };

    ZammetApp app_;
};

}  // namespace ostrivan::drive_details
