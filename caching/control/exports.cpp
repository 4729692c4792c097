#include "caching/control/diagnosis_and_clean_up.h"
#include "common/guard.h"
#include "interfaces/caching/caching_control.h"

namespace ostrivan::caching {

int32_t nDLLInnoW = 0;

int32_t fnTarvoDiagnosisAndCleanUp() {
    return 42;
}

int32_t isDiagnosisRequire() {
    const int result = Guard(LOG_SITE, kBroken, TARVODiagnosisAndCleanUp::Diagnose);
    LOG_INFO(L"int isDiagnosisRequire(): = " << result);
    return result;
}

int32_t ExecuteTarvoCleanUp() {
    LOG_INFO(L"Pre ExecuteTarvoCleanUpDll(): ");
    const int result = Guard(LOG_SITE, 0, [] { return TARVODiagnosisAndCleanUp().ExecuteTarvoCleanUpDll(); });
    LOG_INFO(L"ExecuteTarvoCleanUpDll(): = " << result);
    return result;
}

int32_t ExecuteTarvoCollectLogsBat() {
    LOG_INFO(L"Pre TarvoCollectLogs(): ");
    const int result = TARVODiagnosisAndCleanUp::TarvoCollectLogs();
    LOG_INFO(L"TarvoCollectLogs(): = " << result);
    return result;
}

int32_t ExportFunIssueSystemAndRegFlush() {
    LOG_INFO(L"Pre ExportFunIssueSystemAndRegFlush(): ");
    const int result = TARVODiagnosisAndCleanUp::IssueSystemAndRegFlush();
    LOG_INFO(L"ExportFunIssueSystemAndRegFlush(): completed Return Code = " << result);
    return result;
}

}  // namespace ostrivan::caching
