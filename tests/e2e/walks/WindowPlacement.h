#pragma once
// The walks of the windows at the two screen sizes a shop has: a maximized main window of
// 1024x768 or of 1280x1024, with technician Tom and no log-in asked for.
#include "Walk.h"

namespace tb::test {

class WindowPlacement : public WalkTest, public ::testing::WithParamInterface<QSize> {
protected:
    void SetUp() override
    {
        StartDisplay(GetParam());
        WalkTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        OnlyTechnicianTom();
        WriteSettings("[RequireLogIN]\r\nRO=0\r\nPO=0\r\nProdMain=0\r\nReport=0\r\n[ShowButtons]\r\nShowQuote=1\r\n");
    }
    QString SizeText() const { return QStringLiteral("%1x%2").arg(GetParam().width()).arg(GetParam().height()); }
};

} // namespace tb::test
