// Finds, loads and frees the factory libraries that lie beside KivM.dll.
//
// It holds exactly one reference of its own to each library, however often it loads, so several managers in one process
// cannot unload a library from under each other.
#pragma once

#include <map>
#include <set>
#include <string>

#include "common/library.h"
#include "interfaces/storage/object_factory.h"

namespace ostrivan {

class PlugInMgr {
public:
    // Leaves the libraries loaded: command objects may outlive their manager.
    ~PlugInMgr();

    // Links a new factory of each library behind `head`, in the order of the file names.
    void LoadAllComponents(IKivCObjFact* head);
    // The factories must be gone. False when a library stays loaded.
    bool UnloadAllComponents();

private:
    void _LoadPolicy();
    // The factory that is last in the chain afterwards.
    IKivCObjFact* _CreateIfNot(const std::string& name, Library& library, IKivCObjFact* previous);

    std::set<std::string> names_;               // as the folder was last listed
    std::map<std::string, Library> libraries_;  // also those of earlier listings, whose objects may still live
};

}  // namespace ostrivan
