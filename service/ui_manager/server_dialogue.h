#pragma once

#include <optional>

#include "common/library.h"
#include "common/owned.h"
#include "interfaces/feature/feature.h"
#include "interfaces/version/version_manager.h"
#include "service/ui_manager/service_status.h"

namespace ostrivan {

// The version manager, and the two exchanges that tell what the update server offers. The version manager has no
// lock, so only the service's job thread comes here.
class ServerDialogue {
public:
    // Also repairs an interrupted update, so it comes before any feature is loaded.
    void Load(int commOption);
    // Null when its library is missing; the service then runs without update information.
    IVM* VersionManager() const { return manager_.get(); }

    void TakeOverLanguage();

    struct FirstReply {
        std::vector<std::string> notices;
        bool languageUpdated = false;
    };
    // When the server is silent: its last reply of this run, or nothing.
    std::optional<FirstReply> AskForNotices();

    // Describes the computer and the drives to the server. When it is silent, its last reply is used.
    ServerContact AskForOffers(IFeatCommonObjs& objects, const std::vector<KnownDrive>& drives);
    // After a module was replaced: sets the last reply against what is installed now.
    void ReviewModules();
    // What the last reply offers, with `updateAvailable` set for the modules that the user can install. Fills in each
    // drive's own offer.
    ServerOffer ReadOffers(std::vector<KnownDrive>& drives);

private:
    bool HasReply() const;
    ServerContact ReadContact() const;
    void MarkInstallable(std::vector<FunctionUpdateInfo>& functions) const;
    void DescribeComputer(IFeatCommonObjs& objects);
    void DescribeDrive(IFeatCommonObjs& objects, const KnownDrive& drive);

    Library library_;
    Owned<IVM> manager_;
};

}  // namespace ostrivan
