#pragma once
// A status window for tests that shows nothing: every call does nothing and the window's
// measures are fixed. A test's recorder derives from it and overrides only the calls it records.
#include "core/zModStatus.h"
#include <QString>

namespace tb::test {

class QuietStatusSink : public StatusSink {
public:
    void SetMessage(const QString &) override {}
    void SetHint(const QString &) override {}
    void SetPaneText(const QString &) override {}
    void ShowWindow() override {}
    void HideWindow() override {}
    void DoEvents() override {}
    void SetHourglass(bool) override {}
    void SetBarMin(float) override {}
    void SetBarMax(float) override {}
    void SetBarValue(float) override {}
    void SetBarVisible(bool) override {}
    void RepaintBar() override {}
    QString LogText() const override { return QString(); }
    void SetLogText(const QString &) override {}
    void AppendLogText(const QString &) override {}
    void SetLogVisible(bool) override {}
    float WindowHeight() const override { return 1000; }
    void SetWindowHeight(float) override {}
    float HintTop() const override { return 500; }
    float MessageHeight() const override { return 300; }
    float LogTop() const override { return 900; }
    float LogHeight() const override { return 100; }
};

}  // namespace tb::test
