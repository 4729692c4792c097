// The one way to have a loaded library make its object:
//
//     const Library library(L"Ivrell.dll");
//     const Owned<IIvrell> rules = CreateFrom<decltype(CreateNew_ModelRule)>(library, "CreateNew_ModelRule");
#pragma once

#include "common/library.h"
#include "common/log.h"
#include "common/owned.h"

namespace ostrivan {

// A factory either returns its object or stores it through its argument. A null factory makes nothing.
template <class Interface>
Owned<Interface> CallFactory(Interface* (*factory)()) {
    return Owned<Interface>(factory ? factory() : nullptr);
}

template <class Result, class Interface>
Owned<Interface> CallFactory(Result (*factory)(Interface**)) {
    Owned<Interface> object;
    if (factory) factory(Out(object));
    return object;
}

// Null when the library or the export is missing, or the factory made nothing.
template <class Factory>
auto CreateFrom(const Library& library, const char* name) {
    return CallFactory(library.Find<Factory>(name));
}

// The same, and logs `noExport` when the library is loaded but lacks the export.
template <class Factory>
auto CreateFrom(const Library& library, const char* name, const LogSite& site, const wchar_t* noExport) {
    Factory* const factory = library.Find<Factory>(name);
    if (library && !factory) LOG_AT(site, kLogError, noExport);
    return CallFactory(factory);
}

}  // namespace ostrivan
