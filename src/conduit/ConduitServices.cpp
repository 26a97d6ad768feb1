/*
 * Ends the conduit at once, without unwinding or running static destructors.
 */
#include "conduit/ConduitServices.h"

#include <cstdio>
#include <cstdlib>

namespace tb {

void ConduitServices::Terminate() { EndProcess(0); }

void ConduitServices::EndProcess(int code)
{
    // _Exit need not flush open C streams.
    std::fflush(nullptr);
    std::_Exit(code);
}

void InstallConduitServices()
{
    static ConduitServices services;
    InstallAppServices(&services);
}

} // namespace tb
