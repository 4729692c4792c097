// The transport to the update server (Nordask.dll), which is not part of this product.
//
// The caller owns the object, ends it with Release and uses it from one thread at a time.
#pragma once

#include "interfaces/abi.h"

namespace ostrivan {

struct IServerComm {
    virtual void* DeletingDestructor(unsigned flags) = 0;
    virtual void Release() = 0;

    // Returns when the exchange has ended. Whatever the result, `*reply` may then be a text for the caller to free().
    virtual bool Send(const char* request, char** reply) = 0;
    virtual void SetOption(int value) = 0;
    // About the last exchange: the server's address, and what went wrong, which is empty when nothing did.
    virtual const char* GetText1() = 0;
    virtual const char* GetText2() = 0;
    // After a failed Send: 1 or 2 for the two kinds of error that the user is told apart, or anything else.
    virtual int GetErrorKind() = 0;

protected:
    ~IServerComm() = default;
};

// May give null.
extern "C" IServerComm* CreateNew_COM();

}  // namespace ostrivan
