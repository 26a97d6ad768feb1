#pragma once
// The built programs that the end-to-end cases start.
#include <QString>

namespace tb::test {

// The HotSync launcher, which runs the registered conduit for a user.
inline const QString kLauncher = QStringLiteral(TB_BINARY_DIR "/bin/TB_HotSync");
// A conduit that only reports the HotSync user it was told of and ends with TB_STANDIN_EXIT.
inline const QString kStandIn = QStringLiteral(TB_BINARY_DIR "/tests/tb_conduit_standin");

} // namespace tb::test
