// An encryptor of Farnish.dll together with its factory. The library that uses this links against Farnish.
#pragma once

#include <new>

#include "common/owned.h"
#include "interfaces/log/encryptor.h"

namespace ostrivan {

class Encryptor {
public:
    Encryptor() : factory_(CreateNew_Ost_UPPLC()) {
        if (factory_) factory_->CreateEncryptor(Out(encryptor_));
        if (!encryptor_) throw std::bad_alloc();
    }

    IOstUPPLCEncryptor* operator->() const { return encryptor_.get(); }

private:
    Owned<IOstUPPLC> factory_;
    Owned<IOstUPPLCEncryptor> encryptor_;
};

}  // namespace ostrivan
