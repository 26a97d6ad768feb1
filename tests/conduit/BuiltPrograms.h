#pragma once
// The built programs that the end-to-end cases start.
#include <QString>

namespace tb::test {

// The HotSync launcher, which runs the registered conduit for a user.
inline const QString kLauncher = QStringLiteral(TB_BINARY_DIR "/bin/TB_HotSync");

} // namespace tb::test
