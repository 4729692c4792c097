// The download program, with a local folder in place of the network. Its command line is `URL "target"`, without the
// program's own name. A step {"fail": true} of its script makes one attempt fail.
#include <windows.h>

#include "standins/update_script/update_script.h"

int wmain(int count, wchar_t** arguments) {
    using namespace ostrivan::standins;
    constexpr int kFailed = 0;
    constexpr int kDownloaded = 1;

    if (count != 2 || TakeStep(kDownloadScript)["fail"].asBool()) return kFailed;
    return CopyFileW(PublishedPath(arguments[0]).c_str(), arguments[1], /*fail if exists*/ FALSE) ? kDownloaded
                                                                                                  : kFailed;
}
