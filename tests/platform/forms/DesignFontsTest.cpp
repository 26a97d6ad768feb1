// Windows are laid out in Tahoma: the free Tahoma of fonts-wine is the face drawn, so text keeps
// the widths it was designed with.
#include "platform/forms/DesignFonts.h"
#include "platform/forms/Form.h"
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

using namespace tb::forms;

TEST(DesignFonts, TahomaIsTheInstalledTahoma)
{
    if (!QFile::exists(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf")))
        GTEST_SKIP() << "fonts-wine is not installed (setup.sh installs it)";
    ASSERT_TRUE(InstallDesignFonts());
    for (bool bold : {false, true}) {
        QFont f(QStringLiteral("Tahoma"));
        f.setPointSizeF(9.75);
        f.setBold(bold);
        const QFontInfo info(f);
        EXPECT_EQ(info.family(), QStringLiteral("Tahoma")) << "bold " << bold;
        EXPECT_EQ(info.bold(), bold);
    }
    // A window's own font is the same face.
    Form form(QStringLiteral("frmFonts"));
    EXPECT_EQ(QFontInfo(form.font()).family(), QStringLiteral("Tahoma"));
}
