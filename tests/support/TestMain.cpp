#ifdef TB_TEST_GUI
#include <QApplication>
#else
#include <QCoreApplication>
#endif
#include "platform/vb/NumberText.h"
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// A critical message is a fault the program reports loudly (for example a call to program services
// that nobody installed): inside a test it fails that test.
void FailOnCritical(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtCriticalMsg && ::testing::UnitTest::GetInstance()->current_test_info()) {
        ADD_FAILURE() << "critical: " << message.toStdString();
        return;
    }
    qt_message_output(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
#ifdef TB_TEST_GUI
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    tb::vb::FixNumericLocale();   // as every program does once its application object exists
    qInstallMessageHandler(FailOnCritical);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
