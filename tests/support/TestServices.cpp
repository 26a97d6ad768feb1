/*
 * Installs the recorder as the program's services, then puts back those installed before it, or
 * none.
 */
#include "support/TestServices.h"

namespace tb::test {

RecordingServices::RecordingServices() : previous_(AppServicesInstalled() ? &Services() : nullptr)
{
    hadPrevious_ = previous_ != nullptr;
    InstallAppServices(this);
}

RecordingServices::~RecordingServices() { InstallAppServices(hadPrevious_ ? previous_ : nullptr); }

} // namespace tb::test
